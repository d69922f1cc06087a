// The canvas pointer handlers of frmmain: press, move and release dispatch on CurrentTool, the
// double-click and the key release, the pointer position in status-bar panel 2 and the hint box
// that trails the pointer. The freehand tools are drawn by tools/freehand.cpp, the shapes and the
// polygon by tools/shapes.cpp, fill and gradient by tools/fill_gradient.cpp, selection and paste by
// tools/selection_clipboard.cpp, the clone stamp by tools/clone.cpp and the text placement by
// tools/text_placement.cpp.
#include <QAction>
#include <QWidget>
#include <charconv>
#include <cmath>

#include "app/ShapeOverlay.h"
#include "app/frmmain.h"
#include "platform/forms/PictureBoxWidget.h"

namespace {
constexpr int kKeyDelete = 46;
constexpr int kAltOnly = forms::kAltMask;
const QString kSelectHint = QStringLiteral("选择一个区域,按Del可删除或可在菜单栏里选择功能");

// The shortest decimal form of a pointer coordinate ("120", "-3", "0.5").
QString shortest(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, static_cast<qsizetype>(r.ptr - buf));
}

// The canvas pixel shown under a pointer at canvas coordinate v of a zoomed view: rounding to
// nearest names it. The small allowance sends a point on a pixel edge, whatever the float
// rounding, to the pixel the view shows there.
int pixelUnder(float v) {
    return static_cast<int>(std::floor(static_cast<double>(v) + 0.5 + 1.0 / 256));
}
}  // namespace

void frmmain::SrcDc_MouseDown(int Button, int Shift, float X, float Y) {
    // Drawing colour from the button: left Color1, right Color2, others keep it.
    if (Button == forms::kLeftButton) SrcDc.SetForeColor(PaletteColor1());
    if (Button == forms::kRightButton) SrcDc.SetForeColor(PaletteColor2());
    // The stroke starts here.
    LastX = X;
    LastY = Y;
    IsMouseDown = true;
    // The pencil draws its first dot now.
    if (CurrentTool == kToolPencil) SrcDc_MouseMove(Button, Shift, X, Y);
    if (CurrentTool == kToolFill) FloodFillAtPress();
    // One spray burst, one eraser dab, one brush stamp.
    if (CurrentTool == kToolSpray || CurrentTool == kToolEraser || CurrentTool == kToolBrush)
        SrcDc_MouseMove(Button, Shift, X, Y);
    if (CurrentTool == kToolFreeCurve) {
        CurveStartX = X;
        CurveStartY = Y;
    }
    if (CurrentTool == kToolPickColor) PickColor(Button, X, Y);
    if (CurrentTool == kToolPolygon) PolygonPress(X, Y);
    // Alt alone (any button) marks the clone source.
    if (Shift == kAltOnly && CurrentTool == kToolClone) CloneMarkSource(X, Y);
    // A new selection starts without the old frame.
    if (CurrentTool == kToolSelect) shpSelect->hide();
    // Rubber-band previews draw transiently from here on.
    SrcDc.SetAutoRedraw(false);
    SrcDc.SetFillStyle(1);
}

void frmmain::SrcDc_MouseMove(int Button, int /*Shift*/, float X, float Y) {
    if (IsMouseDown) {
        if (PasteMode) PastePreview(X, Y);
        switch (CurrentTool) {
            case kToolSelect:
                SelectionRubberBand(X, Y);
                break;
            case kToolPencil:
                PencilMove(X, Y);
                break;
            case kToolStar:
                StarMove(X, Y);
                break;
            case kToolSpray:
                SprayMove(X, Y);
                break;
            case kToolFreeCurve:
                PencilMove(X, Y);
                break;
            case kToolBrush:
                BrushStamp(X, Y);
                break;
            case kToolEraser:
                EraserDab(X, Y);
                break;
            case kToolPickColor:
                PickColor(Button, X, Y);
                break;
            case kToolLine:
            case kToolRectangle:
            case kToolFilledRectangle:
            case kToolCircle:
            case kToolFilledCircle:
            case kToolEllipse:
            case kToolFilledEllipse:
            case kToolRoundRect:
            case kToolFilledRoundRect:
            case kToolPolygon:
                ShapeRubberBand(X, Y);
                break;
            case kToolClone:
                CloneMove(X, Y);
                break;
            case kToolGradient:
                GradientPreview(X, Y);
                break;
            default:
                break;
        }
    }
    // Zoomed, the point is fractional; the panel names the pixel under the pointer instead.
    if (Zoom() == 1.0)
        SetPanelText(2, shortest(X) + u',' + shortest(Y));
    else
        SetPanelText(2, QString::number(pixelUnder(X)) + u',' + QString::number(pixelUnder(Y)));
    if (CurrentTool == kToolSelect) ShowHint(kSelectHint);
    if (HintVisible()) MoveHintBox(X, Y);
}

void frmmain::SrcDc_MouseUp(int /*Button*/, int /*Shift*/, float X, float Y) {
    // Every release marks the document, whatever the tool did.
    MarkModified();
    // Cut and copy are offered while a selection frame is shown.
    const bool selection = !shpSelect->isHidden();
    mnuCut->setEnabled(selection);
    mnuCopy->setEnabled(selection);
    // Previews end: what follows draws for good.
    HideHint();
    SrcDc.SetFillStyle(1);
    SrcDc.SetAutoRedraw(true);
    if (PasteMode) PastePlace(X, Y);
    // The tool finishes its shape.
    switch (CurrentTool) {
        case kToolLine:
        case kToolRectangle:
        case kToolFilledRectangle:
        case kToolCircle:
        case kToolFilledCircle:
        case kToolEllipse:
        case kToolFilledEllipse:
        case kToolRoundRect:
        case kToolFilledRoundRect:
            ShapeRelease(X, Y);
            break;
        case kToolFreeCurve:
            FreeCurveRelease(X, Y);
            break;
        case kToolPolygon:
            PolygonRelease(X, Y);
            break;
        case kToolGradient:
            GradientRelease(X, Y);
            break;
        case kToolText:
            TextRelease(X, Y);
            break;
        default:
            break;
    }
    PasteMode = false;
    IsMouseDown = false;
    SrcDc.Refresh();
}

void frmmain::SrcDc_DblClick() {
    PolygonOpen = false;
}

void frmmain::SrcDc_KeyUp(int KeyCode, int /*Shift*/) {
    // Delete with a visible selection is Cut: the deleted area goes to the clipboard picture too.
    if (KeyCode == kKeyDelete && !shpSelect->isHidden()) mnuCut_Click();
}

void frmmain::MoveHintBox(float X, float Y) {
    if (Zoom() != 1.0) {
        // Zoomed: beside the pointer's place on the screen.
        const QPointF onView((X + 0.5) * Zoom() - 0.5, (Y + 0.5) * Zoom() - 0.5);
        Picture1->move(SrcDcView->mapTo(client, onView.toPoint()) + QPoint(10, 10));
        return;
    }
    // Window pixels: the strip's width and the top bar's height stand for the canvas's offset.
    const int x = static_cast<int>(std::nearbyint(pTools->width() + X + 10));
    const int y = static_cast<int>(std::nearbyint(pTop->height() + Y + 10));
    Picture1->move(x, y);
}
