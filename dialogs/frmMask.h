// frmMask: the background picture dialog ("图片背景"), which lets the user pick a picture file to
// lay over the whole canvas and shows the result on a 160 x 160 thumbnail of the canvas first.
//
// At load the thumbnail is the whole canvas stretched with HALFTONE into pView. "..." opens the
// dialog's own open-file dialog (title "Open", no filter, cancelling raised as error 32755), puts
// the chosen name into txtFilename, loads the picture into pMask (which takes the picture's size)
// and composes it over what pView shows: stretched by nearest pixel to 160 x 160 in pTmp, then
// copied onto pView skipping every pixel of exactly magenta (255, 0, 255). A second file composes
// over the first result. Any failure of "..." (cancel included) is shown in the error window owned
// by this dialog, with the code line "错误代码:" and the number and the standard description of that
// number; the preview stays as it was ("复位" brings back the plain thumbnail, txtFilename keeps
// its text).
//
// The canvas is only read. Results go back through Globals: OK stores the text of txtFilename in
// PictureLayerFile (an empty text too) and sets DialogResult = 1; Cancel sets DialogResult = 2; the
// close box leaves DialogResult as it was (2 at rest). The dialog is meant to be created fresh for
// each opening; within one opening the file dialog starts from the last chosen name.
#pragma once
#include <QDialog>

#include "platform/forms/CommonDialog.h"
#include "platform/forms/PictureBox.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
namespace forms {
class PictureBoxWidget;
}

class frmMask : public QDialog {
  public:
    // `canvas` must outlive the dialog.
    explicit frmMask(forms::PictureBox& canvas, QWidget* parent = nullptr);
    ~frmMask() override;

    void Form_Load();
    void cmdOpen_Click();
    void cmdReset_Click();
    void cmdOK_Click();
    void CmdCancel_Click();

    static constexpr int kViewSize = 160;

    QLabel* lblMask = nullptr;
    QLineEdit* txtFilename = nullptr;
    QPushButton* cmdOpen = nullptr;
    forms::PictureBox pView;  // 160 x 160, shown inside a thin frame
    forms::PictureBoxWidget* pViewWidget = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* CmdCancel = nullptr;
    // Hidden, borderless, magenta: the composition buffer and the loaded picture (auto-sized).
    forms::PictureBox pTmp;
    forms::PictureBox pMask;
    forms::CommonDialog CD1{this};

  protected:
    // Escape does nothing: the dialog has no cancel button bound to it.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // The plain HALFTONE thumbnail of the whole canvas in pView (not repainted here).
    void DrawPreview();
    // The picture in pMask composed over pView (magenta see-through), pView repainted, and the
    // loaded pictures of pTmp and pMask cleared.
    void ComposePreview();

    forms::PictureBox& m_canvas;
};
