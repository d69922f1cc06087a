// frmBright: the brightness dialog with its live thumbnail of the canvas.
//
// One vertical slider, -100 at the top to 100 at the bottom (step 1): moving it down brightens.
// Every change redraws the 130 x 130 HALFTONE thumbnail of the whole canvas, which fills the
// preview box, and applies Bitmap::AdjustBrightness with the current value to it.
//
// The canvas is only read. OK sets DialogResult = 6 (this dialog's confirming value, not 1) and
// BrightValue; Cancel sets DialogResult = 2; the close box leaves DialogResult as it was.
// The dialog is meant to be created fresh for each opening.
#pragma once
#include <QDialog>

#include "platform/forms/PictureBox.h"

class QKeyEvent;
class QLabel;
class QPushButton;
class QScrollBar;
namespace forms {
class PictureBoxWidget;
}

class frmBright : public QDialog {
  public:
    // `canvas` must outlive the dialog.
    explicit frmBright(forms::PictureBox& canvas, QWidget* parent = nullptr);
    ~frmBright() override;

    void Form_Load();
    // A change of sBar, while dragging or on release or a click.
    void sBar_Change();
    void cmdOK_Click();
    void CmdCancel_Click();

    static constexpr int kThumbSize = 130;
    static constexpr int kConfirmed = 6;

    QLabel* lblBrightness = nullptr;
    QLabel* lblValue = nullptr;
    forms::PictureBox pView;  // 130 x 130, the thumbnail fills it
    forms::PictureBoxWidget* pViewWidget = nullptr;
    QScrollBar* sBar = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;

  protected:
    // Escape does nothing: the dialog has no cancel button bound to it.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Stretches the whole canvas into the preview box (HALFTONE, 130 x 130). The canvas cannot
    // change while this modal dialog is open, so the resampling runs once and later calls copy its
    // result.
    void DrawPreview();

    forms::PictureBox& m_canvas;
    raster::Surface m_fresh;  // the unadjusted thumbnail, once made
};
