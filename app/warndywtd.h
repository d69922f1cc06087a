// warndywtd: the confirmation before the whole picture is deleted. Client area 400 x 149, centred
// on the screen. Deleting takes two clicks: the shredder picture (Image2), which shows the "删除"
// button, then "删除". "取消" (also Esc and the close box) closes without deleting.
//
// It is handed the canvas it clears. Also frmmain::mnuClear_Click, in warndywtd.cpp.
#pragma once
#include <QDialog>

namespace forms {
class PictureBox;
}
class QLabel;
class QPushButton;
class ClickImage;

class warndywtd : public QDialog {
  public:
    explicit warndywtd(forms::PictureBox& canvas, QWidget* parent = nullptr);

    void Form_Load();
    void Image2_Click();    // the shredder: shows "删除" and its highlight
    void Command1_Click();  // "取消"
    void Command2_Click();  // "删除": clears the canvas to its back colour, size unchanged

    QLabel* Image1 = nullptr;  // attention sign
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;  // the instruction line (dark red)
    ClickImage* Image2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Image4 = nullptr;
    QLabel* Label2 = nullptr;

  private:
    forms::PictureBox& m_canvas;
};
