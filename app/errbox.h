// errbox: the error window. Fixed client area of 550 x 199, centred on the screen, no minimise or
// maximise box. Created fresh for every report (ErrorReport.h fills and shows it) and destroyed
// when it closes, so each report starts with an empty hint line.
//
// Creating it runs Form_Load: five beeps. Its timer checks every 500 ms whether the reason line
// reads exactly "无效图片" and then shows the hint for unreadable pictures.
#pragma once
#include <QDialog>

#include "platform/forms/Timer.h"

class QLabel;
class QPushButton;
class ClickImage;

// The hint shown under an "无效图片" reason.
inline const QString kInvalidPictureHint =
    QStringLiteral("请确认该文件是支持的图片文件,且没有被损坏,请确保cur光标是2色的,ico不得超过256色!");
inline const QString kInvalidPictureReason = QStringLiteral("无效图片");

class errbox : public QDialog {
  public:
    explicit errbox(QWidget* parent = nullptr);

    void Form_Load();
    void Timer1_Timer();
    void Command1_Click();  // "我知道啦!": closes the window
    void Command2_Click();  // "我要反馈": hides, opens the feedback page, closes

    QLabel* Label1 = nullptr;  // "发生错误!"
    QLabel* Label2 = nullptr;  // the code line
    QLabel* Label3 = nullptr;  // the reason line
    QLabel* Label4 = nullptr;  // the hint line
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    forms::Timer Timer1;
};
