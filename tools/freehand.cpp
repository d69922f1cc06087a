// The freehand tools of frmmain, drawn straight into the canvas image: pencil and free curve
// (lines that follow the pointer), star (rays from the press point), spray gun (bursts of 11 dots),
// brush stamp (the brush bitmap tinted in the drawing colour, magenta see-through), eraser (square
// or circle in the canvas back colour) and colour pick-up.
#include <QComboBox>
#include <cmath>

#include "app/frmmain.h"
#include "platform/forms/Rnd.h"
#include "platform/raster/Gdi.h"

namespace {
constexpr int kSprayDots = 11;
constexpr int kEraseSquare = 0;
constexpr int kEraseCircle = 1;

int nearest(float v) {
    return static_cast<int>(std::nearbyint(v));
}

// The whole number the list's text reads as (the lists hold "1" .. "200").
int listNumber(const QComboBox* list) {
    return list->currentText().toInt();
}
}  // namespace

void frmmain::PencilMove(float X, float Y) {
    SrcDc.SetAutoRedraw(true);
    SrcDc.Line(LastX, LastY, X, Y);
    LastX = X;
    LastY = Y;
}

void frmmain::StarMove(float X, float Y) {
    // LastX/LastY stay at the press point, so the drag leaves a fan of rays.
    SrcDc.SetAutoRedraw(true);
    SrcDc.Line(LastX, LastY, X, Y);
}

void frmmain::FreeCurveRelease(float X, float Y) {
    // Closes the outline from the release point back to where the stroke began.
    SrcDc.Line(CurveStartX, CurveStartY, X, Y);
}

void frmmain::SprayMove(float X, float Y) {
    SrcDc.SetAutoRedraw(true);
    const float width = static_cast<float>(SrcDc.DrawWidth());
    for (int i = 0; i < kSprayDots; ++i) {
        const float r1 = forms::Rnd();
        const float r2 = forms::Rnd();
        const float dx = std::floor(r1 * width * 10.0f) - 5.0f;
        const float dy = std::floor(r2 * width * 10.0f) - 5.0f;
        SrcDc.PSet(LastX + dx, LastY + dy);
        // Inside the loop on purpose: the first dot of a burst scatters around the previous
        // position, the other ten around the current one.
        LastX = X;
        LastY = Y;
    }
}

void frmmain::TintBrush() {
    SrcBrush2.SetPicture(SrcBrush1.GetPicture());
    const std::uint32_t ink = raster::ToPixel(0);
    const std::uint32_t tint = raster::ToPixel(raster::ResolveOleColor(SrcDc.ForeColor()));
    {
        auto image = SrcBrush2.WriteImage();
        for (int y = 0; y < image->height(); ++y) {
            std::uint32_t* row = image->row(y);
            for (int x = 0; x < image->width(); ++x)
                if (row[x] == ink) row[x] = tint;
        }
    }
    SrcBrush2.Refresh();
}

void frmmain::BrushStamp(float X, float Y) {
    SrcDc.SetAutoRedraw(true);
    TintBrush();
    const int w = SrcBrush2.ScaleWidth();
    const int h = SrcBrush2.ScaleHeight();
    if (w > 0 && h > 0) {
        raster::TransparentBlt(SrcDc.hDC(), nearest(X - static_cast<float>(w / 2)),
                               nearest(Y - static_cast<float>(h / 2)), w, h, SrcBrush2.hDC(), 0, 0, w, h,
                               raster::kMagenta);
    }
    SrcDc.Refresh();
}

void frmmain::EraserDab(float X, float Y) {
    const int w = listNumber(cboWidth);
    const int half = w / 2;
    SrcDc.SetAutoRedraw(true);
    MarkX = X - static_cast<float>(half);
    MarkY = Y - static_cast<float>(half);
    const forms::OleColor back = SrcDc.BackColor();
    const int shape = cboEraseType->currentIndex();
    if (shape == kEraseSquare) SrcDc.FilledBox(MarkX, MarkY, MarkX + w, MarkY + w, back);
    if (shape == kEraseCircle) {
        // Radius w around the pointer: twice as wide as the square of the same size value.
        SrcDc.SetFillStyle(0);
        SrcDc.SetFillColor(back);
        SrcDc.Circle(MarkX + half, MarkY + half, static_cast<float>(w), back);
    }
}

void frmmain::PickColor(int Button, float X, float Y) {
    const raster::COLORREF c = SrcDc.Point(X, Y);
    if (c == raster::CLR_INVALID) return;  // outside the canvas: nothing is picked
    if (Button == forms::kLeftButton) SetPaletteColor1(static_cast<forms::OleColor>(c));
    if (Button == forms::kRightButton) SetPaletteColor2(static_cast<forms::OleColor>(c));
}
