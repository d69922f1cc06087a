// BitBlt, StretchBlt (nearest and area averaging) and TransparentBlt.
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/raster/Gdi.h"
#include "platform/raster/Resample.h"
#include "platform/raster/SurfaceAccess.h"

namespace raster {
namespace detail {

// Copies pixels between the surfaces of two device contexts: one to one, stretched, or stretched
// with one colour left out. The stretching calls first turn each signed start and length into a
// StretchAxis with positive lengths and a mirror flag, then clip the destination to its surface.
// If both contexts share a surface, the source part is copied aside before the writable surface is
// requested, so no pixel is read after being overwritten. Once the pixels are written, the clipped
// rectangle is passed to touch.
bool NormaliseAxis(std::int64_t d, std::int64_t dLen, std::int64_t s, std::int64_t sLen, StretchAxis& out) {
    if (dLen == 0 || sLen == 0) return false;
    out = StretchAxis{};
    if (dLen < 0) {
        // A negative length runs back from the start pixel and includes it: start 10 with length
        // -4 covers pixels 7 to 10.
        out.dst0 = d + dLen + 1;
        out.dstLen = -dLen;
        out.mirror = !out.mirror;
    } else {
        out.dst0 = d;
        out.dstLen = dLen;
    }
    if (sLen < 0) {
        // On the source side the start pixel is not included: start 10 with length -4 covers 6 to
        // 9.
        out.src0 = s + sLen;
        out.srcLen = -sLen;
        // Toggles instead of setting, so two negative lengths cancel and the image is not
        // mirrored.
        out.mirror = !out.mirror;
    } else {
        out.src0 = s;
        out.srcLen = sLen;
    }
    return true;
}

// Works out the source column for each destination column once and reuses the list for every row.
// `clip` must be non-empty and lie within dst. Destination pixels whose source falls outside src
// keep their old value.
void NearestStretch(Surface& dst, const RECT& clip, const Surface& src, const StretchAxis& ax,
                    const StretchAxis& ay, bool useKey, std::uint32_t keyPixel) {
    std::vector<int> columns(static_cast<std::size_t>(clip.width()));
    bool allInside = true;
    for (int x = clip.left; x < clip.right; ++x) {
        const std::int64_t sx = ax.src0 + NearestIndex(ax, x - ax.dst0);
        const bool in = sx >= 0 && sx < src.width();
        // -1 marks a column outside the source; only the general loop below tests for it, because
        // the two faster paths require allInside.
        columns[static_cast<std::size_t>(x - clip.left)] = in ? static_cast<int>(sx) : -1;
        allInside = allInside && in;
    }
    // With equal lengths, no mirroring, no key and all columns inside, the source columns are
    // consecutive, so a whole row can be copied at once.
    const bool identity = allInside && !useKey && !ax.mirror && ax.srcLen == ax.dstLen;
    // The key is compared on the low 24 bits only, so the top byte of a pixel does not affect the
    // match, though it is copied with the pixel.
    const std::uint32_t key = keyPixel & 0x00FFFFFFu;
    const int n = clip.width();
    for (int y = clip.top; y < clip.bottom; ++y) {
        const std::int64_t sy = ay.src0 + NearestIndex(ay, y - ay.dst0);
        if (sy < 0 || sy >= src.height()) continue;
        const std::uint32_t* in = src.row(static_cast<int>(sy));
        std::uint32_t* out = dst.row(y) + clip.left;
        if (identity) {
            // memcpy needs rows that do not overlap; this holds because the callers pass a
            // detached copy when source and destination are the same surface.
            std::memcpy(out, in + columns[0], static_cast<std::size_t>(n) * 4);
        } else if (allInside && !useKey) {
            for (int i = 0; i < n; ++i) out[i] = in[columns[static_cast<std::size_t>(i)]];
        } else {
            for (int i = 0; i < n; ++i) {
                const int c = columns[static_cast<std::size_t>(i)];
                if (c < 0) continue;
                const std::uint32_t p = in[c];
                if (useKey && (p & 0x00FFFFFFu) == key) continue;
                out[i] = p;
            }
        }
    }
}

}  // namespace detail

namespace {

bool Usable(HDC dc) {
    return dc != nullptr && dc->target() != nullptr;
}

// The destination rectangle of two normalised axes, clipped to the destination surface.
RECT ClipDestination(const Surface& dst, const detail::StretchAxis& ax, const detail::StretchAxis& ay) {
    // Start plus length is a 64-bit sum that can exceed an int, for example a start near
    // INT32_MAX; clamping keeps the edge at the limit instead of letting it wrap to the other
    // side.
    const auto lo = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    return Intersect(RECT{lo(ax.dst0), lo(ay.dst0), lo(ax.dst0 + ax.dstLen), lo(ay.dst0 + ay.dstLen)},
                     dst.bounds());
}

// When the source is the destination surface, a copy of the source rectangle to read from, so
// the result is that of reading the unchanged source. Adjusts the axes to the copy.
std::optional<Surface> DetachSource(const Surface& dst, const Surface& src, detail::StretchAxis& ax,
                                    detail::StretchAxis& ay) {
    if (&dst != &src) return std::nullopt;
    // Only the part of the source rectangle that lies on the surface is copied, which limits the
    // copy to pixels that exist.
    const RECT s =
        Intersect(RECT{static_cast<int>(std::clamp<std::int64_t>(ax.src0, INT32_MIN, INT32_MAX)),
                       static_cast<int>(std::clamp<std::int64_t>(ay.src0, INT32_MIN, INT32_MAX)),
                       static_cast<int>(std::clamp<std::int64_t>(ax.src0 + ax.srcLen, INT32_MIN, INT32_MAX)),
                       static_cast<int>(std::clamp<std::int64_t>(ay.src0 + ay.srcLen, INT32_MIN, INT32_MAX))},
                  src.bounds());
    Surface copy(s.width(), s.height(), RGB(0, 0, 0));
    for (int y = s.top; y < s.bottom; ++y)
        std::memcpy(copy.row(y - s.top), src.row(y) + s.left, static_cast<std::size_t>(s.width()) * 4);
    // Moves the axes into the copy's coordinates. A start of 30 with s.left 30 becomes 0, while a
    // start of -5 with s.left 0 stays -5 and still counts as outside.
    ax.src0 -= s.left;
    ay.src0 -= s.top;
    return copy;
}

}  // namespace

// Supports SRCCOPY alone and returns false for other operations or an unusable context. An empty
// size, or nothing left after clipping, is a success that writes nothing. Overlapping copies need
// no detached source here, because the row order and memmove handle them.
bool BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int xSrc, int ySrc, std::uint32_t rop) {
    if (!Usable(dst) || !Usable(src) || rop != SRCCOPY) return false;
    if (cx <= 0 || cy <= 0) return true;
    const Surface& d = *dst->target();
    const Surface& s = *src->target();
    // Clip the destination to both surfaces (the source rectangle moved to destination space).
    const std::int64_t ox = std::int64_t{x} - xSrc, oy = std::int64_t{y} - ySrc;
    // ox is where source column 0 falls in the destination: x = 10 with xSrc = 4 gives 6, so
    // destination column 10 reads source column 10 - 6 = 4. The 64-bit type keeps sums such as x +
    // cx from overflowing.
    std::int64_t l = std::max<std::int64_t>({x, 0, 0 + ox});
    std::int64_t t = std::max<std::int64_t>({y, 0, 0 + oy});
    std::int64_t r = std::min<std::int64_t>({std::int64_t{x} + cx, d.width(), s.width() + ox});
    std::int64_t b = std::min<std::int64_t>({std::int64_t{y} + cy, d.height(), s.height() + oy});
    if (l >= r || t >= b) return true;
    const RECT to{static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)};
    // Requested only once there is something to write, so calls that are clipped away leave the
    // destination alone.
    Surface& out = *SurfaceAccess::Writable(dst, to);
    const auto bytes = static_cast<std::size_t>(r - l) * 4;
    // Same surface, destination below the source: copy bottom-up so no source row is overwritten
    // before it is read (memmove handles overlap within a row).
    const bool bottomUp = &d == &s && oy > 0;
    for (std::int64_t i = 0; i < b - t; ++i) {
        const int dy = static_cast<int>(bottomUp ? b - 1 - i : t + i);
        std::memmove(out.row(dy) + l, s.row(static_cast<int>(dy - oy)) + (l - ox), bytes);
    }
    dst->touch(to);
    return true;
}

bool StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                std::uint32_t rop) {
    if (!Usable(dst) || !Usable(src) || rop != SRCCOPY) return false;
    detail::StretchAxis ax, ay;
    // A zero length on either side means there is nothing to draw, which counts as success.
    if (!detail::NormaliseAxis(x, w, xSrc, wSrc, ax) || !detail::NormaliseAxis(y, h, ySrc, hSrc, ay))
        return true;
    const RECT clip = ClipDestination(*dst->target(), ax, ay);
    if (clip.empty()) return true;
    // Must stay ahead of the write below. It also shifts ax and ay to match the copy, so from here
    // on they belong to `s` and not to the original source.
    const std::optional<Surface> detached = DetachSource(*dst->target(), *src->target(), ax, ay);
    const Surface& s = detached ? *detached : *src->target();
    Surface& d = *SurfaceAccess::Writable(dst, clip);
    // HALFTONE averages source pixels; every other stretch mode picks the nearest one.
    if (dst->stretchMode == HALFTONE) {
        detail::HalftoneStretch(d, clip, s, ax, ay);
    } else {
        detail::NearestStretch(d, clip, s, ax, ay, /*useKey=*/false, 0);
    }
    dst->touch(clip);
    return true;
}

// Stricter than StretchBlt: zero or negative lengths return false. NormaliseAxis therefore cannot
// fail below, its results need no test, and the image is never mirrored.
bool TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                    COLORREF key) {
    if (!Usable(dst) || !Usable(src) || w <= 0 || h <= 0 || wSrc <= 0 || hSrc <= 0) return false;
    detail::StretchAxis ax, ay;
    detail::NormaliseAxis(x, w, xSrc, wSrc, ax);
    detail::NormaliseAxis(y, h, ySrc, hSrc, ay);
    const RECT clip = ClipDestination(*dst->target(), ax, ay);
    if (clip.empty()) return true;
    const std::optional<Surface> detached = DetachSource(*dst->target(), *src->target(), ax, ay);
    const Surface& s = detached ? *detached : *src->target();
    Surface& d = *SurfaceAccess::Writable(dst, clip);
    // The top byte of the key is cleared before the conversion, so only its red, green and blue
    // parts decide which pixels are left out.
    detail::NearestStretch(d, clip, s, ax, ay, /*useKey=*/true, ToPixel(key & 0x00FFFFFFu));
    dst->touch(clip);
    return true;
}

}  // namespace raster
