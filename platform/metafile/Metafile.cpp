// Content sniffing and the entry point of the metafile player.
#include "platform/metafile/Metafile.h"

#include <cmath>
#include <new>

#include "ByteSpan.h"
#include "Players.h"
#include "platform/forms/RuntimeError.h"

namespace metafile {
namespace detail {

// Never returns: NewSurface and RenderMetafile end a branch or a non-void function with this call,
// so it has to throw on every path.
void Invalid() {
    throw forms::RuntimeError(forms::kErrInvalidPicture, "无效图片");
}

raster::Surface NewSurface(double width, double height, const RenderLimits& limits) {
    const double w = std::round(width), h = std::round(height);
    // The negated comparisons also refuse NaN, which a plain w < 1 would let through. A width of
    // 0.4 rounds to 0 and is refused, while 0.5 rounds to 1 and passes. The product is formed in
    // double, so it cannot overflow an int before the limits are tested, and the casts below stay
    // in range.
    if (!(w >= 1) || !(h >= 1) || w > limits.maxDimension || h > limits.maxDimension ||
        w * h > static_cast<double>(limits.maxPixels) ||
        w * h > static_cast<double>(raster::kMaxSurfacePixels))
        Invalid();
    try {
        return raster::Surface(static_cast<int>(w), static_cast<int>(h), raster::RGB(255, 255, 255));
    } catch (const std::bad_alloc&) {
        forms::Raise(forms::kErrOutOfMemory);
    }
}

}  // namespace detail

MetafileKind SniffMetafile(const std::uint8_t* data, std::size_t size) {
    detail::ByteSpan s(data, size);
    if (s.has(0, 4) && s.u32(0) == 0x9AC6CDD7u) return MetafileKind::PlaceableWmf;
    // This test comes before the plain WMF one, but the two cannot both match: a 32-bit 1 leaves
    // the second 16-bit word at 0, and a WMF header needs 9 there.
    if (s.has(0, 44) && s.u32(0) == 1 && s.u32(40) == 0x464D4520u) return MetafileKind::Emf;
    if (s.has(0, 18)) {
        const std::uint16_t type = s.u16(0), headerWords = s.u16(2), version = s.u16(4);
        if ((type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300))
            return MetafileKind::Wmf;
    }
    return MetafileKind::None;
}

bool LooksLikeMetafile(const std::uint8_t* data, std::size_t size) {
    return SniffMetafile(data, size) != MetafileKind::None;
}

raster::Surface RenderMetafile(const std::uint8_t* data, std::size_t size, const TextDrawer* text) {
    return RenderMetafile(data, size, text, RenderLimits{});
}

raster::Surface RenderMetafile(const std::uint8_t* data, std::size_t size, const TextDrawer* text,
                               const RenderLimits& limits) {
    const detail::ByteSpan file(data, size);
    // The sniff just selects the player from the leading bytes; everything after them is still
    // unchecked when the player receives the file.
    switch (SniffMetafile(data, size)) {
        case MetafileKind::PlaceableWmf:
            return detail::PlayWmf(file, /*placeable=*/true, text, limits);
        case MetafileKind::Wmf:
            return detail::PlayWmf(file, /*placeable=*/false, text, limits);
        case MetafileKind::Emf:
            return detail::PlayEmf(file, text, limits);
        case MetafileKind::None:
            break;
    }
    detail::Invalid();
}

}  // namespace metafile
