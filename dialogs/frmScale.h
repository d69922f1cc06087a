// frmScale: the stretch dialog, asking for the canvas's new width and height.
//
// Opens with Globals::CanvasWidth and CanvasHeight (the opener writes the current size there). OK
// reads both fields by their leading number, rounded half to even, into CanvasWidth and
// CanvasHeight; a width or height below 1, above kMaxCanvasSide, or beyond the 32-bit range gets
// the Ne12 error window and the dialog stays open with the typed texts and DialogResult unchanged.
// Otherwise DialogResult = 1 and the dialog closes. Cancel sets DialogResult = 2; the close box
// leaves it as it was. The dialog is meant to be created fresh for each opening.
#pragma once
#include <QDialog>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

class frmScale : public QDialog {
  public:
    explicit frmScale(QWidget* parent = nullptr);

    void Form_Load();
    void cmdOK_Click();
    void CmdCancel_Click();

    QLabel* lblWidth = nullptr;
    QLineEdit* txtWidth = nullptr;
    QLabel* lblheight = nullptr;
    QLineEdit* txtHeight = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;

  protected:
    // Escape does nothing: the dialog has no cancel button bound to it.
    void keyPressEvent(QKeyEvent* event) override;
};

// The stretch's size error: the error window with "错误代码:Ne12" and its reason, owned by `owner`.
// The stretch command uses it too when the new size cannot be allocated.
void ReportStretchSizeError(QWidget* owner);
