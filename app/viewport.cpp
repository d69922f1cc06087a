// frmmain's viewport: the layout of the panels when the window changes size (Form_Resize), the
// scroll bars and their ranges, scrolling (live while the thumb is dragged), the resize grips and
// marker squares around the canvas with the live grip drag, and the "S" button.
//
// Scroll ranges are plain ints (no 16-bit limit): a canvas of any allowed size scrolls to its end.
// Grip positions are viewport pixels taken with the viewport's origin as the canvas's top-left;
// grip pointer positions are in the grip's own twips. On a zoomed canvas the ranges and the grips
// follow the zoomed canvas's screen size, and a grip drag resizes by whole canvas pixels.
#include <cmath>
#include <new>

#include <QPushButton>
#include <QScrollBar>

#include "app/frmmain.h"
#include "document/frmNew.h"
#include "platform/forms/NumericReading.h"
#include "platform/forms/PictureBoxWidget.h"
#include "platform/forms/RuntimeError.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StatusBar.h"
#include "platform/raster/Zoom.h"

namespace {
constexpr int kBarThickness = 18;  // both scroll bars and the "S" button
constexpr int kGripSize = 6;
constexpr int kSmallStep = 1;
constexpr int kLargeStep = 1000;
const forms::OleColor kGripColor = raster::RGB(0, 0, 128);

// Which grips exist (pGrip is a control array with gaps) and their pointer shapes.
struct GripInfo {
    int index;
    int pointer;
};
const GripInfo kGrips[] = {
    {0, forms::kPointerSizeWE},  {1, forms::kPointerSizeNWSE}, {2, forms::kPointerSizeNS},
    {3, forms::kPointerDefault}, {5, forms::kPointerDefault},  {6, forms::kPointerDefault},
    {8, forms::kPointerDefault},
};

// The canvas size whose zoomed edge is nearest to screen position `edge` (the position itself at
// zoom 1), at least one pixel.
int CanvasPixelsAt(int edge, double zoom) {
    if (zoom == 1.0) return edge;
    return std::max(1, static_cast<int>(std::lround(edge / zoom)));
}

// (n - 6) divided by 2, the fraction dropped (towards zero).
int half(int n) {
    return (n - kGripSize) / 2;
}

void setLeft(QWidget* w, int x) {
    w->move(x, w->y());
}
void setTop(QWidget* w, int y) {
    w->move(w->x(), y);
}
// Size assignments that would be negative fail and are skipped (the layout carries on).
void setWidth(QWidget* w, int width) {
    if (width >= 0) w->resize(width, w->height());
}
void setHeight(QWidget* w, int height) {
    if (height >= 0) w->resize(w->width(), height);
}

}  // namespace

void frmmain::BuildViewport() {
    vBar = new QScrollBar(Qt::Vertical, pHolder);
    vBar->setObjectName(QStringLiteral("vBar"));
    hBar = new QScrollBar(Qt::Horizontal, pHolder);
    hBar->setObjectName(QStringLiteral("hBar"));
    for (QScrollBar* bar : {vBar, hBar}) {
        bar->setRange(0, 0);
        bar->setSingleStep(kSmallStep);
        bar->setPageStep(kLargeStep);
        bar->setEnabled(false);
        bar->hide();
    }
    vBar->setGeometry(0, 0, kBarThickness, kBarThickness);
    hBar->setGeometry(0, 0, kBarThickness, kBarThickness);
    connect(hBar, &QScrollBar::valueChanged, this, [this] { hBar_Change(); });
    connect(hBar, &QScrollBar::sliderMoved, this, [this] { hBar_Scroll(); });
    connect(vBar, &QScrollBar::valueChanged, this, [this] { vBar_Change(); });
    connect(vBar, &QScrollBar::sliderMoved, this, [this] { vBar_Scroll(); });

    pSpacer = new QPushButton(QStringLiteral("S"), pHolder);
    pSpacer->setObjectName(QStringLiteral("pSpacer"));
    pSpacer->setToolTip(QStringLiteral("拉伸"));
    pSpacer->setFocusPolicy(Qt::NoFocus);
    pSpacer->setGeometry(0, 0, kBarThickness, kBarThickness);
    connect(pSpacer, &QPushButton::clicked, this, [this] { pSpacer_Click(); });

    auto makeSquare = [this](std::unique_ptr<forms::PictureBox>& box, int pointer) {
        box = std::make_unique<forms::PictureBox>(kGripSize, kGripSize);
        box->SetBackColor(kGripColor);
        box->SetMousePointer(pointer);
        auto* view = new forms::PictureBoxWidget(*box, pHolder);
        view->move(0, 0);
        return view;
    };
    for (const GripInfo& g : kGrips) {
        pGripView[g.index] = makeSquare(pGrip[g.index], g.pointer);
        pGripView[g.index]->setObjectName(QStringLiteral("pGrip(%1)").arg(g.index));
        const int index = g.index;
        pGrip[index]->events.MouseDown = [this, index](int b, int s, float x, float y) {
            pGrip_MouseDown(index, b, s, x * forms::TwipsPerPixelX(), y * forms::TwipsPerPixelY());
        };
        pGrip[index]->events.MouseMove = [this, index](int b, int s, float x, float y) {
            pGrip_MouseMove(index, b, s, x * forms::TwipsPerPixelX(), y * forms::TwipsPerPixelY());
        };
    }
    itouchView[3] = makeSquare(itouch[3], forms::kPointerDefault);
    itouchView[3]->setObjectName(QStringLiteral("itouch(3)"));
    // The bars and the button stay above the squares where a grip reaches into the bars' strip.
    vBar->raise();
    hBar->raise();
    pSpacer->raise();
}

void frmmain::Form_Resize() {
    if (!hBar) return;  // before the viewport is built
    const int SW = client->width(), SH = client->height();
    setWidth(pHolder, SW - pHolder->x());
    setHeight(pHolder, SH - sbar1->height() - pHolder->y());
    const int VW = pHolder->width(), VH = pHolder->height();
    setHeight(pTools, VH + 2);
    setLeft(vBar, VW - vBar->width());
    setHeight(vBar, VH - kBarThickness);
    setTop(hBar, VH - hBar->height());
    setWidth(hBar, VW - kBarThickness);
    setLeft(pSpacer, VW - pSpacer->width());
    setTop(pSpacer, VH - pSpacer->height());
    UpdateScrollBars();
    ShowScrollBarsByState();
}

void frmmain::ShowScrollBarsByState() {
    vBar->setVisible(vBar->isEnabled());
    hBar->setVisible(hBar->isEnabled());
}

void frmmain::UpdateScrollBars() {
    const int VW = pHolder->width(), VH = pHolder->height();
    // 64-bit arithmetic: no canvas size can overflow the range computation.
    const std::int64_t vMax = std::int64_t{ZoomedCanvasHeight()} - VH + kBarThickness;
    const std::int64_t hMax = std::int64_t{ZoomedCanvasWidth()} - VW + kBarThickness;
    // A maximum of zero or less disables the bar; its range is then empty at 0.
    vBar->setRange(0, static_cast<int>(std::max<std::int64_t>(0, vMax)));
    hBar->setRange(0, static_cast<int>(std::max<std::int64_t>(0, hMax)));
    hBar->setEnabled(hMax > 0);
    vBar->setEnabled(vMax > 0);
}

void frmmain::hBar_Change() {
    const int value = hBar->value();
    setLeft(SrcDcView, -value);
    for (int i : {5, 8, 6}) setLeft(pGripView[i], -value);
}
void frmmain::hBar_Scroll() {
    hBar_Change();
}

void frmmain::vBar_Change() {
    const int value = vBar->value();
    setTop(SrcDcView, -value);
    setTop(itouchView[3], -value);
    for (int i : {3, 5}) setTop(pGripView[i], -value);
}
void frmmain::vBar_Scroll() {
    vBar_Change();
}

void frmmain::PlaceGrips() {
    const int CW = ZoomedCanvasWidth(), CH = ZoomedCanvasHeight();
    pGripView[0]->move(CW, half(CH));
    pGripView[1]->move(CW, CH);
    pGripView[2]->move(half(CW), CH);
    setLeft(pGripView[3], pGripView[2]->x());
    setLeft(itouchView[3], CW);
    setTop(pGripView[6], CH);
    setTop(pGripView[8], half(CH));
}

void frmmain::pGrip_MouseDown(int /*Index*/, int Button, int /*Shift*/, float X, float Y) {
    if (Button != forms::kLeftButton) return;
    GripDownX = X;
    GripDownY = Y;
    GripDragging = true;
}

void frmmain::pGrip_MouseMove(int Index, int Button, int /*Shift*/, float X, float Y) {
    if ((Button & forms::kLeftButton) && GripDragging) {
        // Whole pixels moved since the press, in the grip's twips (positive = towards the origin).
        const auto dX = static_cast<int>(forms::RoundHalfEven(GripDownX - X) /
                                         forms::RoundHalfEven(forms::TwipsPerPixelX()));
        const auto dY = static_cast<int>(forms::RoundHalfEven(GripDownY - Y) /
                                         forms::RoundHalfEven(forms::TwipsPerPixelY()));
        QWidget* grip = pGripView[Index];
        int width = SrcDc.Width(), height = SrcDc.Height();
        if (Index == 0) {
            setLeft(grip, std::max(1, grip->x() - dX));
            width = CanvasPixelsAt(grip->x(), Zoom());
        } else if (Index == 1) {
            grip->move(std::max(1, grip->x() - dX), std::max(1, grip->y() - dY));
            width = CanvasPixelsAt(grip->x(), Zoom());
            height = CanvasPixelsAt(grip->y(), Zoom());
        } else if (Index == 2) {
            setTop(grip, std::max(1, grip->y() - dY));
            height = CanvasPixelsAt(grip->y(), Zoom());
        }
        ResizeCanvasByGrip(width, height);
        PlaceGrips();
        UpdateScrollBars();
        WriteCanvasSizeText();
    }
    ShowScrollBarsByState();
}

// The canvas follows the grip, anchored at the top-left, unless the new size is beyond the
// canvas maximum or cannot be allocated: then it keeps its size (and PlaceGrips puts the grip back).
void frmmain::ResizeCanvasByGrip(int width, int height) {
    if (width == SrcDc.Width() && height == SrcDc.Height()) return;
    if (!CanvasPixelsAllowed(width, height)) return;
    try {
        SrcDc.SetSize(width, height);
    } catch (const forms::RuntimeError&) {
        // too large to allocate: the step is skipped, as a failing layout step is
    } catch (const std::bad_alloc&) {
    }
}

void frmmain::pSpacer_Click() {
    // The stretch command, as the menu runs it (nothing happens while it is not connected).
    mnuScale->trigger();
}
