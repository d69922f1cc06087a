// The gradient routines of ImageTools: colour translation, the 16-bit vertex fields and the
// rectangle gradient.
#include "tools/ImageToolsGradient.h"

namespace ImageTools {

raster::COLORREF ResolveColor(std::int32_t color, std::int32_t /*palette*/) {
    raster::COLORREF out = 0;
    if (!raster::OleTranslateColor(color, &out)) return kUntranslatedColor;
    return out;
}

std::uint16_t ToColor16(std::int32_t intensity) {
    // Only the low 16 bits are stored, unchanged: the field is a bit pattern, not a signed number
    // that could overflow.
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(intensity) & 0xFFFFu);
}

void SetVertexColor(raster::TRIVERTEX& vertex, raster::COLORREF color) {
    vertex.Red = ToColor16(static_cast<std::int32_t>((color & 0xFFu) * 256u));
    vertex.Green = ToColor16(static_cast<std::int32_t>(color & 0xFF00u));
    vertex.Blue = ToColor16(static_cast<std::int32_t>(((color >> 16) & 0xFFu) * 256u));
}

void FillGradientRect(raster::HDC dc, int left, int top, int right, int bottom, std::int32_t colorA,
                      std::int32_t colorB, std::uint32_t mode) {
    raster::TRIVERTEX vertices[2];
    vertices[0].x = left;
    vertices[0].y = top;
    SetVertexColor(vertices[0], ResolveColor(colorA, 0));
    vertices[0].Alpha = 0;
    vertices[1].x = right;
    vertices[1].y = bottom;
    SetVertexColor(vertices[1], ResolveColor(colorB, 0));
    vertices[1].Alpha = 0;
    const raster::GRADIENT_RECT rect{0, 1};
    // A failure of the platform fill is ignored: the rectangle is then left as it was.
    (void)raster::GradientFill(dc, vertices, 2, &rect, 1, mode);
}

}  // namespace ImageTools
