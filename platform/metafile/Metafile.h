// Windows metafiles (WMF, placeable WMF and EMF) played onto a raster::Surface: the content sniff
// used by the picture loader and the player. Pure C++; text is drawn through a callback so that
// this layer needs no font engine.
//
// Natural size of a picture:
//   placeable WMF   its bounding box in its own units, at its units-per-inch, on a 96 dpi device;
//   plain WMF       the window extent of its first SetWindowExt record in pixels, or, without one,
//                   the extent of what it draws (from the origin) in MM_TEXT;
//   EMF             its frame (0.01 mm) on its reference device, or its bounds when the frame is empty.
// The picture is drawn on white at that size. A size above kMaxMetafileDimension in either
// direction is refused before any pixel memory is allocated.
//
// Errors are forms::RuntimeError: 481 "无效图片" for anything that is not a well-formed metafile
// (wrong header, truncated data, a length, count or offset out of range, no end record, an
// empty or absurd size), 7 when the surface cannot be allocated.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/raster/Color.h"
#include "platform/raster/Geometry.h"
#include "platform/raster/Surface.h"

namespace metafile {

// The largest width and height of a picture this player renders.
constexpr int kMaxMetafileDimension = 16384;

// Text alignment flags as the records carry them (combinable: one horizontal, one vertical).
enum TextAlign : unsigned {
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_HORIZONTAL_MASK = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
    TA_VERTICAL_MASK = 24,
};

// One piece of text to draw, in output pixels.
struct MetafileText {
    std::string face;         // UTF-8 face name, as the font record gives it
    double height = 0;        // pixels; 0 = the drawer's default size
    bool cellHeight = false;  // true: height is the cell height (ascent + descent), false: the em size
    int weight = 400;         // 100..900, 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    double escapement = 0;  // degrees, counter-clockwise
    raster::COLORREF color = raster::RGB(0, 0, 0);
    double x = 0;  // the reference point, meaning set by `align`
    double y = 0;
    unsigned align = TA_LEFT | TA_TOP;
    bool opaque = false;  // the text cell is filled with `background` first
    raster::COLORREF background = raster::RGB(255, 255, 255);
    raster::RECT clip;  // draw only inside this rectangle (right/bottom exclusive)
    std::string text;   // UTF-8
};

// Draws text onto the picture being played. Supplied by the layer that owns fonts.
class TextDrawer {
  public:
    virtual ~TextDrawer() = default;
    virtual void drawText(raster::Surface& target, const MetafileText& text) const = 0;
};

// Limits of one rendering; the defaults are the program's. Smaller limits serve tests and fuzzing.
struct RenderLimits {
    int maxDimension = kMaxMetafileDimension;
    std::int64_t maxPixels = std::int64_t{kMaxMetafileDimension} * kMaxMetafileDimension;
};

enum class MetafileKind { None, Wmf, PlaceableWmf, Emf };

// What the first bytes say: a placeable header (key 0x9AC6CDD7), a standard WMF header, or EMF
// record 1 with the " EMF" signature. Looks at no more than the first 44 bytes.
MetafileKind SniffMetafile(const std::uint8_t* data, std::size_t size);
bool LooksLikeMetafile(const std::uint8_t* data, std::size_t size);

// Plays the whole metafile onto a new white surface of its natural size. Without a text drawer,
// text records are skipped. Unknown records are skipped. Throws as described above.
raster::Surface RenderMetafile(const std::uint8_t* data, std::size_t size, const TextDrawer* text = nullptr);
raster::Surface RenderMetafile(const std::uint8_t* data, std::size_t size, const TextDrawer* text,
                               const RenderLimits& limits);

}  // namespace metafile
