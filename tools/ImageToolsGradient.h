// The gradient routines of the ImageTools module: a two-colour rectangle gradient drawn through the
// platform's GradientFill, with the colour translation and the 16-bit vertex colour fields it needs.
// No state; nothing here refreshes a picture box (the caller does).
#pragma once
#include <cstdint>

#include "platform/raster/Gdi.h"

namespace ImageTools {

// The colour 0xFFFF (yellow) that stands for a colour value that could not be translated.
constexpr raster::COLORREF kUntranslatedColor = 0xFFFFu;

// A colour value (0x00BBGGRR or a system colour) as a plain colour; `palette` is the palette handle
// of the translation (always 0 here). A value that does not translate gives kUntranslatedColor.
raster::COLORREF ResolveColor(std::int32_t color, std::int32_t palette);

// A 16-bit colour field from an intensity 0..65280 (the 8-bit value times 256). The field keeps the
// bit pattern of the value: 32768 and above are not an overflow (65280 is 0xFF00).
std::uint16_t ToColor16(std::int32_t intensity);

// Sets the red, green and blue fields of the vertex from a plain colour (alpha is left alone).
void SetVertexColor(raster::TRIVERTEX& vertex, raster::COLORREF color);

// Fills the rectangle (left, top) - (right, bottom), right and bottom exclusive, on `dc` with a
// gradient from colourA at the (left, top) corner's side to colourB at the (right, bottom) corner's
// side. The corners may come in either order: the colours follow the corners as given, so a
// rectangle given right-to-left has colourA on its right. mode 0 blends along x (every column one
// colour), 1 along y. A failing fill (another mode) draws nothing and is ignored.
void FillGradientRect(raster::HDC dc, int left, int top, int right, int bottom, std::int32_t colorA,
                      std::int32_t colorB, std::uint32_t mode);

}  // namespace ImageTools
