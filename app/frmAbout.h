// frmAbout: the about window. Client area 633 x 339, centred on the screen, a full-window
// background picture, the version line in white, a small picture that opens the home page, and
// "确定(&O)", which is both the default (Enter) and the cancel (Esc) button.
// Also frmmain::mnuAbout_Click, in frmAbout.cpp.
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class ClickImage;

class frmAbout : public QDialog {
  public:
    explicit frmAbout(QWidget* parent = nullptr);

    void cmdOK_Click();
    void Image1_Click();  // hides, opens the home page, closes

    QLabel* Background = nullptr;
    QLabel* lblVersion = nullptr;
    ClickImage* Image1 = nullptr;
    QPushButton* cmdOK = nullptr;
};
