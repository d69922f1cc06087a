// frmRgb: the red/green/blue adjustment dialog with its live thumbnail of the canvas.
//
// Three sliders (-100..100, step 1) choose a red, green and blue offset. Every change redraws the
// 80 x 80 HALFTONE thumbnail of the whole canvas and applies the three current offsets to it
// (Bitmap::AdjustRGB), so the preview always shows the fresh thumbnail with the current offsets,
// never an accumulation. The part of the preview box right of the thumbnail stays plain: the
// adjustment runs on the thumbnail alone.
//
// The canvas is only read. Results go back through Globals: OK sets RedDelta, GreenDelta,
// BlueDelta and DialogResult = 1; Cancel sets DialogResult = 2; the close box leaves DialogResult
// as it was (2 at rest). The dialog is meant to be created fresh for each opening.
#pragma once
#include <QDialog>
#include <array>

#include "platform/forms/PictureBox.h"
#include "platform/raster/Surface.h"

class QKeyEvent;
class QLabel;
class QPushButton;
class QScrollBar;
namespace forms {
class PictureBoxWidget;
}

class frmRgb : public QDialog {
  public:
    // `canvas` must outlive the dialog.
    explicit frmRgb(forms::PictureBox& canvas, QWidget* parent = nullptr);
    ~frmRgb() override;

    void Form_Load();
    // A change of slider Index (0 red, 1 green, 2 blue), while dragging or on release or a click.
    void sbRgb_Change(int Index);
    void cmdOK_Click();
    void CmdCancel_Click();

    static constexpr int kThumbSize = 80;

    std::array<QLabel*, 3> lblrgb{};
    std::array<QScrollBar*, 3> sbRgb{};
    std::array<QLabel*, 3> lblValue{};
    forms::PictureBox pView;  // 336 x 80; the thumbnail at its top-left
    forms::PictureBoxWidget* pViewWidget = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;

  protected:
    // Escape does nothing: the dialog has no cancel button bound to it.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // The fresh HALFTONE thumbnail of the whole canvas, in m_thumb. The canvas cannot change while
    // this modal dialog is open, so the resampling runs once and later calls copy its result.
    void DrawPreview();
    // Copies m_thumb to the preview box's top-left and repaints it.
    void ShowThumbnail();

    forms::PictureBox& m_canvas;
    raster::Surface m_thumb;
    raster::Surface m_fresh;  // the unadjusted thumbnail, once made
};
