// The area tools of frmmain: the flood fill (tool 12) at the press, with the drawing colour or the
// texture ImgPatten as a pattern brush tiled from the canvas origin, and the gradient rectangle
// (tool 20): a black outline while dragging, the Color1-to-Color2 fill at the release.
#include <QComboBox>
#include <cmath>

#include "app/frmmain.h"
#include "platform/raster/Gdi.h"
#include "tools/ImageToolsGradient.h"

namespace {
constexpr int kFillSolid = 0;
constexpr int kFillTypeTexture = 1;
constexpr forms::OleColor kOutlineBlack = 0;

int nearest(float v) {
    return static_cast<int>(std::nearbyint(v));
}
}  // namespace

void frmmain::FloodFillAtPress() {
    SrcDc.SetFillStyle(kFillSolid);
    SrcDc.SetFillColor(SrcDc.ForeColor());
    raster::HDC dc = SrcDc.hDC();
    // Without a texture no pattern brush can be made: the solid drawing colour stays selected.
    const bool texture = cboFillType->currentIndex() == kFillTypeTexture && !ImgPatten.empty();
    raster::Brush own;
    if (texture) own = raster::SelectBrush(dc, raster::CreatePatternBrush(ImgPatten.shared()));
    const raster::COLORREF seed = SrcDc.Point(LastX, LastY);
    // A seed outside the canvas has no colour and fills nothing.
    if (seed != raster::CLR_INVALID)
        raster::ExtFloodFill(dc, nearest(LastX), nearest(LastY), seed, raster::FLOODFILLSURFACE);
    if (texture) raster::SelectBrush(dc, own);
    SrcDc.flushScreen();
}

void frmmain::GradientPreview(float X, float Y) {
    SrcDc.Refresh();
    SrcDc.Box(LastX, LastY, X, Y, kOutlineBlack);
}

void frmmain::GradientRelease(float X, float Y) {
    // The vertices go in press-release order: the press corner keeps Color1 whichever way the
    // drag ran (the platform fill accepts the corners in either order).
    ImageTools::FillGradientRect(SrcDc.hDC(), nearest(LastX), nearest(LastY), nearest(X), nearest(Y),
                                 PaletteColor1(), PaletteColor2(),
                                 static_cast<std::uint32_t>(cboGrade->currentIndex()));
    SrcDc.flushScreen();
}
