// The EMF player: the header record (size and reference device) and the records, played
// through a Canvas. Record fields are read at their byte offsets from the record's start.
#include <array>
#include <cmath>
#include <optional>

#include "Canvas.h"
#include "Charset.h"
#include "Players.h"

namespace metafile::detail {
namespace {

// Read as a little-endian 32-bit number, the bytes 20 45 4D 46 in file order, a space and then
// EMF; ReadHeader expects it at offset 40.
constexpr std::uint32_t kSignature = 0x464D4520u;  // " EMF"
// ReadHeader reads fields up to offset 84, and the last of them is four bytes long, so a header
// shorter than 88 bytes cannot hold them all.
constexpr std::size_t kMinHeaderSize = 88;

// The values are the record type numbers stored in the file, so they must not be renumbered. A
// type that play() has no case for is skipped there, which means that adding a name here draws
// nothing by itself.
enum EmfType : std::uint32_t {
    EMR_HEADER = 1,
    EMR_POLYBEZIER = 2,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYBEZIERTO = 5,
    EMR_POLYLINETO = 6,
    EMR_POLYPOLYLINE = 7,
    EMR_POLYPOLYGON = 8,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10,
    EMR_SETVIEWPORTEXTEX = 11,
    EMR_SETVIEWPORTORGEX = 12,
    EMR_SETBRUSHORGEX = 13,
    EMR_EOF = 14,
    EMR_SETPIXELV = 15,
    EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_MOVETOEX = 27,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SCALEVIEWPORTEXTEX = 31,
    EMR_SCALEWINDOWEXTEX = 32,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SETWORLDTRANSFORM = 35,
    EMR_MODIFYWORLDTRANSFORM = 36,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ANGLEARC = 41,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_ROUNDRECT = 44,
    EMR_ARC = 45,
    EMR_CHORD = 46,
    EMR_PIE = 47,
    EMR_LINETO = 54,
    EMR_ARCTO = 55,
    EMR_POLYDRAW = 56,
    EMR_SETARCDIRECTION = 57,
    EMR_BEGINPATH = 59,
    EMR_ENDPATH = 60,
    EMR_CLOSEFIGURE = 61,
    EMR_FILLPATH = 62,
    EMR_STROKEANDFILLPATH = 63,
    EMR_STROKEPATH = 64,
    EMR_ABORTPATH = 68,
    EMR_FILLRGN = 71,
    EMR_FRAMERGN = 72,
    EMR_INVERTRGN = 73,
    EMR_PAINTRGN = 74,
    EMR_EXTSELECTCLIPRGN = 75,
    EMR_BITBLT = 76,
    EMR_STRETCHBLT = 77,
    EMR_MASKBLT = 78,
    EMR_PLGBLT = 79,
    EMR_SETDIBITSTODEVICE = 80,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTA = 83,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYBEZIER16 = 85,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYBEZIERTO16 = 88,
    EMR_POLYLINETO16 = 89,
    EMR_POLYPOLYLINE16 = 90,
    EMR_POLYPOLYGON16 = 91,
    EMR_POLYDRAW16 = 92,
    EMR_CREATEMONOBRUSH = 93,
    EMR_CREATEDIBPATTERNBRUSHPT = 94,
    EMR_EXTCREATEPEN = 95,
    EMR_ALPHABLEND = 114,
    EMR_TRANSPARENTBLT = 116,
    EMR_GRADIENTFILL = 118,
};

// gradientFill() rejects modes with a single comparison against GRADIENT_FILL_TRIANGLE, so that
// must stay the highest value.
enum GradientMode : std::uint32_t {
    GRADIENT_FILL_RECT_H = 0,
    GRADIENT_FILL_RECT_V = 1,
    GRADIENT_FILL_TRIANGLE = 2
};
constexpr std::uint8_t AC_SRC_ALPHA = 1;

enum WorldTransformMode : std::uint32_t {
    MWT_IDENTITY = 1,
    MWT_LEFTMULTIPLY = 2,
    MWT_RIGHTMULTIPLY = 3,
    MWT_SET = 4
};
// The two ways of combining a clip region that selectClipRegion() carries out; a record with
// another mode leaves the clip as it was.
constexpr std::uint32_t RGN_AND = 1, RGN_COPY = 5;
constexpr std::uint32_t PS_GEOMETRIC = 0x00010000u;
// Marks a handle as a stock object instead of an entry of the file's own object table: 0x80000005
// selects stock object 5, while 5 selects table entry 5.
constexpr std::uint32_t kStockFlag = 0x80000000u;

// Turns one record at a time into Canvas calls. play() stores the record in m_r and picks a
// handler by type; the handler reads its fields from m_r at fixed offsets, where 0 is the record's
// type field and 8 the first byte after its size. What lasts from record to record (current point,
// selected objects, transforms, clip) lives in the Canvas, so records must be played in file
// order.
class EmfPlayer {
  public:
    EmfPlayer(Canvas& c, const Affine& device, const RenderLimits& limits)
        : m_c(c), m_device(device), m_limits(limits) {}
    void play(std::uint32_t type, ByteSpan record);

  private:
    // Widens a signed 32-bit field to double, which holds each such value exactly, so handlers can
    // add, subtract and scale coordinates without integer overflow.
    double i(std::size_t at) const { return m_r.i32(at); }
    PointD point(std::size_t at) const { return PointD{i(at), i(at + 4)}; }
    Figure points(std::size_t at, std::size_t count, bool small) const;
    void poly(std::uint32_t type, bool small);
    void polyPoly(std::uint32_t type, bool small);
    void polyDraw(bool small);
    std::optional<DibView> dib(std::size_t offInfo, std::size_t offBits, bool paletteIndices) const;
    void blit(std::uint32_t type);
    void composedBlit(std::uint32_t type);
    void maskBlit();
    void parallelogramBlit();
    void gradientFill();
    std::vector<Canvas::RegionRect> region(std::size_t sizeAt, std::size_t dataAt) const;
    void regionRecord(std::uint32_t type);
    void text(bool wide);
    void createFont();
    void createPatternBrush(bool mono);
    void worldTransform(bool modify);
    void selectClipRegion();

    Canvas& m_c;
    // Maps reference-device pixels to output pixels. Handlers apply it themselves to the values
    // that bypass the logical transforms: the brush origin and the clip region's bounds.
    Affine m_device;
    // Held by reference, like the canvas, so both must outlive the player.
    const RenderLimits& m_limits;
    // The record being played. The handlers and the field readers above work on it implicitly, so
    // it is valid only during a play() call.
    ByteSpan m_r;
};

// Reads `count` points starting at `at`, each either two 16-bit or two 32-bit signed coordinates,
// into one common form, so that callers need not care which size the record used.
Figure EmfPlayer::points(std::size_t at, std::size_t count, bool small) const {
    const std::size_t size = small ? 4 : 8;
    // Bounds the count by what the whole record could hold, before it is multiplied or used to
    // reserve memory. In a 60-byte record, at most 15 small or 7 large points pass; sub() then
    // deals with the exact range.
    if (count > m_r.size() / size) Invalid();
    ByteSpan d = m_r.sub(at, count * size);
    Figure f;
    f.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        if (small)
            f.push_back(PointD{double(d.i16(4 * k)), double(d.i16(4 * k + 2))});
        else
            f.push_back(PointD{double(d.i32(8 * k)), double(d.i32(8 * k + 4))});
    }
    return f;
}

// Handles the five record kinds with one run of points: the count at 24, the points from 28. The
// To variants continue from the current point. The default branch is taken as EMR_POLYLINETO, so
// play() must pass no other type here.
void EmfPlayer::poly(std::uint32_t type, bool small) {
    const Figure f = points(28, m_r.u32(24), small);
    switch (type) {
        case EMR_POLYBEZIER:
        case EMR_POLYBEZIER16:
            m_c.polyBezier(f, false);
            break;
        case EMR_POLYGON:
        case EMR_POLYGON16:
            m_c.polygon(f);
            break;
        case EMR_POLYLINE:
        case EMR_POLYLINE16:
            m_c.polyline(f);
            break;
        case EMR_POLYBEZIERTO:
        case EMR_POLYBEZIERTO16:
            m_c.polyBezier(f, true);
            break;
        default:
            m_c.polylineTo(f);
            break;
    }
}

// The layout is the number of figures at 24, the total number of points at 28, one count for each
// figure from 32, then the points of all figures in one run. With counts 3 and 4, the first figure
// takes points 0 to 2 and the second 3 to 6.
void EmfPlayer::polyPoly(std::uint32_t type, bool small) {
    const std::uint32_t n = m_r.u32(24), total = m_r.u32(28);
    // Four bytes per count is the least a figure needs. Checking this first keeps a huge n from
    // being used as a length; widening n to size_t keeps the products below from wrapping at 32
    // bits.
    if (n > m_r.size() / 4) Invalid();
    ByteSpan counts = m_r.sub(32, std::size_t{n} * 4);
    const Figure all = points(32 + std::size_t{n} * 4, total, small);
    std::vector<Figure> figures;
    std::size_t at = 0;
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint32_t count = counts.u32(4 * k);
        // `at` never exceeds all.size(), because each count is checked before it is added, so the
        // subtraction cannot wrap. Comparing against the remainder also avoids the overflow that
        // at + count might have. Points left over after the last figure are ignored.
        if (count > all.size() - at) Invalid();
        figures.emplace_back(all.begin() + at, all.begin() + at + count);
        at += count;
    }
    if (type == EMR_POLYPOLYGON || type == EMR_POLYPOLYGON16)
        m_c.polyPolygon(figures);
    else
        m_c.polyPolyline(figures);
}

// Points with a type byte each: move to, line to, three Bézier points, optionally closing.
void EmfPlayer::polyDraw(bool small) {
    enum : std::uint8_t { PT_CLOSEFIGURE = 1, PT_LINETO = 2, PT_BEZIERTO = 4, PT_MOVETO = 6 };
    const std::uint32_t count = m_r.u32(24);
    const Figure pts = points(28, count, small);
    // The type bytes follow the last point, so where they start depends on the point size: with 3
    // small points at 28 + 12 = 40, with 3 large ones at 28 + 24 = 52.
    ByteSpan types = m_r.sub(28 + std::size_t{count} * (small ? 4 : 8), count);
    // The point a closing line returns to. Until the record makes its own move, that is the
    // position left by earlier records.
    PointD start = m_c.state().current;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint8_t type = types.u8(k);
        // PT_MOVETO is 6, the bits of PT_LINETO and PT_BEZIERTO together, so it must be tested
        // with the full mask and before the Bézier bit; otherwise a move would be taken for a
        // curve.
        if ((type & PT_MOVETO) == PT_MOVETO) {
            m_c.moveTo(pts[k]);
            start = pts[k];
        } else if (type & PT_BEZIERTO) {
            // A curve uses this point and the next two, so both must exist. In a record of 5
            // points, a curve may start at index 2 but not at 3.
            if (k + 2 >= count) Invalid();
            m_c.polyBezier(Figure{pts[k], pts[k + 1], pts[k + 2]}, /*fromCurrent=*/true);
            // Steps to the curve's last point; the loop's own increment then passes it. The close
            // test below therefore reads the flag of the end point: for types 6, 4, 4, 5, the
            // curve starts at index 1 and the 5 at index 3 closes the figure.
            k += 2;
        } else {
            m_c.lineTo(pts[k]);
        }
        if (types.u8(k) & PT_CLOSEFIGURE) {
            m_c.lineTo(start);
            m_c.closeFigure();
        }
    }
}

// Builds a view from two offset and size pairs in the record: header with colour table at offInfo,
// pixel bytes at offBits. The offsets count from the start of the record. An empty result means a
// bitmap that is not drawn, while a malformed one throws. Uncompressed pixels are not copied, so
// the view depends on the file's bytes staying in memory.
std::optional<DibView> EmfPlayer::dib(std::size_t offInfo, std::size_t offBits, bool paletteIndices) const {
    const std::uint32_t infoAt = m_r.u32(offInfo), infoSize = m_r.u32(offInfo + 4);
    const std::uint32_t bitsAt = m_r.u32(offBits), bitsSize = m_r.u32(offBits + 4);
    return DibView::Parse(m_r.sub(infoAt, infoSize), m_r.sub(bitsAt, bitsSize), paletteIndices,
                          m_limits.maxPixels);
}

// Handles two layouts: EMR_BITBLT and EMR_STRETCHBLT share the first, with the raster operation at
// 40; the two DIB records share the second, with the source rectangle at 32.
void EmfPlayer::blit(std::uint32_t type) {
    if (type == EMR_BITBLT || type == EMR_STRETCHBLT) {
        const double x = i(24), y = i(28), w = i(32), h = i(36);
        const std::uint32_t rop = m_r.u32(40);
        const double sx = i(44), sy = i(48);
        const bool pal = m_r.u32(80) == 1;
        // EMR_BITBLT has no source size of its own and copies one to one, so the destination size
        // stands in for it; only the stretching record goes on to hold one at 100.
        double sw = w, sh = h;
        if (type == EMR_STRETCHBLT) sw = i(100), sh = i(104);
        // A header size of zero means that the raster operation works without a source, for
        // instance a plain fill. This must be tested before dib(), which would try to parse an
        // empty header.
        if (m_r.u32(88) == 0) return m_c.blit(x, y, w, h, nullptr, 0, 0, 0, 0, rop);  // no source bitmap
        auto d = dib(84, 92, pal);
        if (d && d->hasColors()) m_c.blit(x, y, w, h, &*d, sx, sy, sw, sh, rop);
        return;
    }
    const double x = i(24), y = i(28), sx = i(32), sy = i(36), sw = i(40), sh = i(44);
    const bool pal = m_r.u32(64) == 1;
    if (type == EMR_SETDIBITSTODEVICE) {
        const std::uint32_t start = m_r.u32(68), scans = m_r.u32(72);
        ByteSpan info = m_r.sub(m_r.u32(48), m_r.u32(52));
        // The height is needed before the bitmap is parsed. A 12-byte header keeps it as 16 bits
        // at 6, a longer one as a signed 32-bit number at 8, negative for top-down rows. Widening
        // before abs() covers the lowest 32-bit value, which has no positive counterpart in 32
        // bits. For a height of 64, the record is drawn with start 0 and at least 64 scans.
        const std::int64_t dibHeight = info.u32(0) == 12 ? info.u16(6) : std::abs(std::int64_t{info.i32(8)});
        if (start != 0 || scans < dibHeight) return;  // banded transfers are not drawn
        auto d = dib(48, 56, pal);
        if (!d || !d->hasColors()) return;
        // In a bottom-up DIB, sy counts from the lowest row, whereas the canvas counts from the
        // top: with height 100, sy 10 and sh 20, the rectangle starts at row 100 - 10 - 20 = 70.
        const double top = d->topDown() ? sy : d->height() - sy - sh;
        // This record carries no raster operation and no separate destination size, so a fixed
        // operation is used and the source size serves for both.
        return m_c.blit(x, y, sw, sh, &*d, sx, top, sw, sh, 0x00CC0020u);
    }
    // EMR_STRETCHDIBITS
    const std::uint32_t rop = m_r.u32(68);
    const double w = i(72), h = i(76);
    // As in the first layout, no bitmap header means an operation without a source, so it still
    // reaches the canvas instead of being dropped.
    if (m_r.u32(52) == 0) return m_c.blit(x, y, w, h, nullptr, 0, 0, 0, 0, rop);
    auto d = dib(48, 56, pal);
    if (!d || !d->hasColors()) return;
    // The source rectangle of a bottom-up DIB counts rows from the bottom.
    const double top = d->topDown() ? sy : d->height() - sy - sh;
    m_c.blit(x, y, w, h, &*d, sx, top, sw, sh, rop);
}

// EMR_ALPHABLEND and EMR_TRANSPARENTBLT: the layout of EMR_STRETCHBLT with the blend function or
// the transparent colour in place of the raster operation.
void EmfPlayer::composedBlit(std::uint32_t type) {
    // Both records carry a source size at 100, so the source can be scaled to the destination.
    const double x = i(24), y = i(28), w = i(32), h = i(36), sx = i(44), sy = i(48), sw = i(100), sh = i(104);
    if (m_r.u32(88) == 0) return;  // no source bitmap: nothing to compose
    auto d = dib(84, 92, m_r.u32(80) == 1);
    if (!d || !d->hasColors()) return;
    // The four bytes at 40 are the transparent colour here; for the blend they are separate bytes,
    // of which 42 is the constant alpha and 43 says whether the pixels have their own alpha.
    if (type == EMR_TRANSPARENTBLT) return m_c.transparentBlit(x, y, w, h, *d, sx, sy, sw, sh, m_r.u32(40));
    m_c.alphaBlend(x, y, w, h, *d, sx, sy, sw, sh, m_r.u8(42), (m_r.u8(43) & AC_SRC_ALPHA) != 0);
}

// Draws a source through an optional mask. A missing source is allowed and passed on as null, but
// a source that is present and cannot be drawn ends the record; a mask that cannot be used is
// dropped and the drawing goes on without it.
void EmfPlayer::maskBlit() {
    const double x = i(24), y = i(28), w = i(32), h = i(36), sx = i(44), sy = i(48);
    std::optional<DibView> src, mask;
    if (m_r.u32(88) != 0) {
        src = dib(84, 92, m_r.u32(80) == 1);
        if (!src || !src->hasColors()) return;
    }
    // Only a monochrome mask decides anything; any other is no mask.
    if (m_r.u32(116) != 0) mask = dib(112, 120, m_r.u32(108) == 1);
    if (mask && !mask->monochrome()) mask.reset();
    // The pointers refer to the local optionals and are valid only during this call. The mask has
    // an origin of its own, at 100 and 104, independent of the source origin.
    m_c.maskBlit(x, y, w, h, src ? &*src : nullptr, sx, sy, mask ? &*mask : nullptr, i(100), i(104),
                 m_r.u32(40));
}

void EmfPlayer::parallelogramBlit() {
    // Three corners define the destination, so the source may be rotated or sheared as well as
    // scaled.
    const std::array<PointD, 3> dest{point(24), point(32), point(40)};
    // Unlike maskBlit(), which passes a missing source on, this record draws nothing without one.
    if (m_r.u32(100) == 0) return;
    auto src = dib(96, 104, m_r.u32(92) == 1);
    if (!src || !src->hasColors()) return;
    std::optional<DibView> mask;
    if (m_r.u32(128) != 0) mask = dib(124, 132, m_r.u32(120) == 1);
    if (mask && !mask->monochrome()) mask.reset();
    m_c.parallelogramBlit(dest, *src, i(48), i(52), i(56), i(60), mask ? &*mask : nullptr, i(112), i(116));
}

// Vertices (position and 16-bit channels), then the rectangles (two indices) or triangles (three).
void EmfPlayer::gradientFill() {
    const std::uint32_t vertices = m_r.u32(24), shapes = m_r.u32(28), mode = m_r.u32(32);
    if (mode > GRADIENT_FILL_TRIANGLE) return;
    // Each vertex takes 16 bytes; the limit keeps the reservation below in proportion to the
    // record, whatever count it claims.
    if (vertices > m_r.size() / 16) Invalid();
    ByteSpan v = m_r.sub(36, std::size_t{vertices} * 16);
    std::vector<GradientVertex> points;
    points.reserve(vertices);
    for (std::size_t k = 0; k < vertices; ++k) {
        const std::size_t at = 16 * k;
        // Shifting keeps the high byte of each 16-bit channel, giving 0 to 255: 0x8000 becomes 128
        // and 0xFF00 becomes 255. The vertex's last two bytes, at 14, are not read.
        points.push_back(GradientVertex{PointD{double(v.i32(at)), double(v.i32(at + 4))},
                                        double(v.u16(at + 8) >> 8), double(v.u16(at + 10) >> 8),
                                        double(v.u16(at + 12) >> 8)});
    }
    // Number of vertex indices per shape: a rectangle is given by two corners, a triangle by
    // three. It sets both the limit on shapes and the length of the index block.
    const std::size_t per = mode == GRADIENT_FILL_TRIANGLE ? 3 : 2;
    if (shapes > m_r.size() / (4 * per)) Invalid();
    // The indices start right after the last vertex, at 36 + 16 * vertices. Their values are
    // handed on as read, without a check here against the number of vertices.
    ByteSpan idx = m_r.sub(36 + std::size_t{vertices} * 16, std::size_t{shapes} * 4 * per);
    if (mode == GRADIENT_FILL_TRIANGLE) {
        std::vector<std::array<std::uint32_t, 3>> triangles;
        for (std::size_t k = 0; k < shapes; ++k)
            triangles.push_back({idx.u32(12 * k), idx.u32(12 * k + 4), idx.u32(12 * k + 8)});
        return m_c.gradientTriangles(points, triangles);
    }
    std::vector<std::array<std::uint32_t, 2>> rects;
    for (std::size_t k = 0; k < shapes; ++k) rects.push_back({idx.u32(8 * k), idx.u32(8 * k + 4)});
    m_c.gradientRectangles(points, rects, mode == GRADIENT_FILL_RECT_V);
}

// The rectangles of the region data whose byte count is at `sizeAt` and which starts at `dataAt`:
// a 32-byte header (its count of rectangles at 8), then the rectangles.
std::vector<Canvas::RegionRect> EmfPlayer::region(std::size_t sizeAt, std::size_t dataAt) const {
    ByteSpan data = m_r.sub(dataAt, m_r.u32(sizeAt));
    const std::uint32_t count = data.u32(8);
    // Each rectangle takes 16 bytes, so this bounds the reservation; the 32-byte header is left to
    // the sub() call that follows.
    if (count > data.size() / 16) Invalid();
    ByteSpan rects = data.sub(32, std::size_t{count} * 16);
    std::vector<Canvas::RegionRect> out;
    out.reserve(count);
    for (std::size_t k = 0; k < count; ++k)
        out.push_back(Canvas::RegionRect{double(rects.i32(16 * k)), double(rects.i32(16 * k + 4)),
                                         double(rects.i32(16 * k + 8)), double(rects.i32(16 * k + 12))});
    return out;
}

// The byte count of the region is at 24 in each of these records, but the data starts later where
// a brush handle (28) or frame sizes (32 and 36) come first.
void EmfPlayer::regionRecord(std::uint32_t type) {
    switch (type) {
        case EMR_FILLRGN:
            return m_c.fillRegion(region(24, 32), m_r.u32(28));
        case EMR_FRAMERGN:
            return m_c.frameRegion(region(24, 40), m_r.u32(28), i(32), i(36));
        case EMR_INVERTRGN:
            return m_c.invertRegion(region(24, 28));
        default:
            return m_c.paintRegion(region(24, 28));
    }
}

void EmfPlayer::text(bool wide) {
    const PointD at = point(36);
    const std::uint32_t chars = m_r.u32(44), offset = m_r.u32(48), options = m_r.u32(52);
    double rect[4] = {i(56), i(60), i(64), i(68)};
    // Bytes per code unit. The record counts units, not bytes, so 10 wide characters take 20 bytes
    // at `offset`.
    const std::size_t unit = wide ? 2 : 1;
    if (chars > m_r.size() / unit) Invalid();
    ByteSpan s = m_r.sub(offset, std::size_t{chars} * unit);
    // Eight-bit text has no encoding of its own: it is decoded by the charset of the font selected
    // at this moment, so the record that selects the font must have been played before.
    const std::string utf8 =
        wide ? Utf16ToUtf8(s.data(), chars) : EightBitToUtf8(s.data(), s.size(), m_c.state().font.charset);
    // The rectangle matters only for an opaque background or for clipping; without either option,
    // null tells the canvas that there is none.
    m_c.text(at, utf8, options, (options & (ETO_OPAQUE | ETO_CLIPPED)) ? rect : nullptr);
}

void EmfPlayer::createFont() {
    FontObject f;
    f.height = m_r.i32(12);
    f.escapement = m_r.i32(20);
    f.weight = m_r.i32(28);
    f.italic = m_r.u8(32) != 0;
    f.underline = m_r.u8(33) != 0;
    f.strikeout = m_r.u8(34) != 0;
    f.charset = m_r.u8(35);
    // The face name is a fixed field of 32 UTF-16 units, hence 64 bytes, whatever the length of
    // the name.
    ByteSpan face = m_r.sub(40, 64);
    f.face = Utf16ToUtf8(face.data(), 32);
    m_c.createAt(m_r.u32(8), f);
}

void EmfPlayer::createPatternBrush(bool mono) {
    const bool pal = m_r.u32(12) == 1;
    // Starts as a null brush and stays one if the bitmap cannot be drawn. It is stored either way,
    // so the handle refers to this brush and not to whatever the slot held before.
    BrushObject b{BS_NULL, 0, 0, nullptr, false};
    if (auto d = dib(16, 24, pal)) {
        // A 1-bit DIB without colours is still usable, because its bits alone choose between two
        // colours; a deeper one whose table holds palette indices is not, unless the record itself
        // asks for a mono brush.
        b.twoColor = mono || (d->monochrome() && !d->hasColors());
        if (b.twoColor || d->hasColors()) {
            b.style = BS_DIBPATTERNPT;
            // The brush shares ownership of the view and may be used by later records, but
            // uncompressed pixels still lie in this record, so the file's bytes must remain in
            // memory for the whole playback.
            b.pattern = std::make_shared<const DibView>(*d);
        }
    }
    m_c.createAt(m_r.u32(8), b);
}

// The six matrix elements start at 8. EMR_SETWORLDTRANSFORM replaces the world transform with
// them; the modifying record adds a mode at 32, and an unknown mode changes nothing.
void EmfPlayer::worldTransform(bool modify) {
    const Affine x{m_r.f32(8), m_r.f32(12), m_r.f32(16), m_r.f32(20), m_r.f32(24), m_r.f32(28)};
    if (!modify) return m_c.setWorldTransform(x);
    const Affine& world = m_c.state().world;
    switch (m_r.u32(32)) {
        case MWT_IDENTITY:
            m_c.setWorldTransform(Affine{});
            break;
        case MWT_LEFTMULTIPLY:
            // The order matters: here the new matrix acts on a point before the existing one,
            // below it acts after. For a doubling and an existing shift by 10, x = 5 gives 5 * 2 +
            // 10 = 20 this way and (5 + 10) * 2 = 30 the other way.
            m_c.setWorldTransform(x.then(world));
            break;
        case MWT_RIGHTMULTIPLY:
            m_c.setWorldTransform(world.then(x));
            break;
        case MWT_SET:
            m_c.setWorldTransform(x);
            break;
        default:
            break;
    }
}

// Reduces the region to its bounding rectangle, so an L-shaped region clips to the whole box
// around it.
void EmfPlayer::selectClipRegion() {
    const std::uint32_t size = m_r.u32(8), mode = m_r.u32(12);
    // A copy with no region data removes the clip; it has to be caught before the bounds are read
    // from an empty span.
    if (mode == RGN_COPY && size == 0) return m_c.resetClip();
    if (mode != RGN_COPY && mode != RGN_AND) return;  // other combinations are not modelled
    ByteSpan region = m_r.sub(16, size);
    // The region's bounding rectangle, in reference-device pixels.
    const PointD a = m_device.apply(PointD{double(region.i32(16)), double(region.i32(20))});
    const PointD b = m_device.apply(PointD{double(region.i32(24)), double(region.i32(28))});
    // Copying is done as a reset followed by an intersection. For RGN_AND the reset is left out,
    // so the new rectangle can only narrow the existing clip.
    if (mode == RGN_COPY) m_c.resetClip();
    m_c.intersectDeviceClip(a.x, a.y, b.x, b.y);
}

// Plays one record, whose span starts at its type field. Small records are handled right here,
// larger ones by the methods above.
void EmfPlayer::play(std::uint32_t type, ByteSpan record) {
    m_r = record;
    // Fetched anew for each record, so a save or restore by an earlier record cannot leave it
    // pointing at an older state.
    DcState& s = m_c.state();
    switch (type) {
        case EMR_POLYBEZIER:
        case EMR_POLYGON:
        case EMR_POLYLINE:
        case EMR_POLYBEZIERTO:
        case EMR_POLYLINETO:
            poly(type, false);
            break;
        case EMR_POLYBEZIER16:
        case EMR_POLYGON16:
        case EMR_POLYLINE16:
        case EMR_POLYBEZIERTO16:
        case EMR_POLYLINETO16:
            // Maps each 16-bit type to its 32-bit counterpart; the final `true` is what tells
            // poly() to read 16-bit coordinates.
            poly(type == EMR_POLYBEZIER16     ? EMR_POLYBEZIER
                 : type == EMR_POLYGON16      ? EMR_POLYGON
                 : type == EMR_POLYLINE16     ? EMR_POLYLINE
                 : type == EMR_POLYBEZIERTO16 ? EMR_POLYBEZIERTO
                                              : EMR_POLYLINETO,
                 true);
            break;
        case EMR_POLYPOLYLINE:
        case EMR_POLYPOLYGON:
            polyPoly(type, false);
            break;
        case EMR_POLYPOLYLINE16:
        case EMR_POLYPOLYGON16:
            polyPoly(type, true);
            break;
        case EMR_POLYDRAW:
            polyDraw(false);
            break;
        case EMR_POLYDRAW16:
            polyDraw(true);
            break;
        case EMR_SETWINDOWEXTEX:
            m_c.setWindowExt(i(8), i(12));
            break;
        case EMR_SETWINDOWORGEX:
            s.winOrg = point(8);
            break;
        case EMR_SETVIEWPORTEXTEX:
            m_c.setViewportExt(i(8), i(12));
            break;
        case EMR_SETVIEWPORTORGEX:
            m_c.setViewportOrg(point(8));
            break;
        case EMR_SETBRUSHORGEX:
            // Converted to output pixels at once, unlike the window origin above, which is stored
            // in the units of the file.
            s.brushOrg = m_device.apply(point(8));
            break;
        case EMR_SETPIXELV:
            m_c.setPixel(point(8), m_r.u32(16));
            break;
        case EMR_SETMAPMODE:
            // A mode outside the known range is ignored and the earlier one stays in force.
            if (const std::uint32_t m = m_r.u32(8); m >= MM_TEXT && m <= MM_ANISOTROPIC) s.mapMode = int(m);
            break;
        case EMR_SETBKMODE:
            s.bkMode = m_r.u32(8) == TRANSPARENT ? TRANSPARENT : OPAQUE;
            break;
        case EMR_SETPOLYFILLMODE:
            s.polyFillMode = m_r.u32(8) == WINDING ? WINDING : ALTERNATE;
            break;
        case EMR_SETTEXTALIGN:
            s.textAlign = m_r.u32(8);
            break;
        case EMR_SETTEXTCOLOR:
            s.textColor = m_r.u32(8);
            break;
        case EMR_SETBKCOLOR:
            s.bkColor = m_r.u32(8);
            break;
        case EMR_MOVETOEX:
            m_c.moveTo(point(8));
            break;
        case EMR_LINETO:
            m_c.lineTo(point(8));
            break;
        case EMR_INTERSECTCLIPRECT:
            m_c.intersectClip(i(8), i(12), i(16), i(20));
            break;
        case EMR_SCALEVIEWPORTEXTEX:
        case EMR_SCALEWINDOWEXTEX: {
            const double xNum = i(8), xDen = i(12), yNum = i(16), yDen = i(20);
            // A zero denominator skips the whole record, both axes included.
            if (xDen == 0 || yDen == 0) break;
            const PointD ext = type == EMR_SCALEWINDOWEXTEX ? s.winExt : m_c.viewportExt();
            // The product is formed before the division and the result is cut towards zero: an
            // extent of 300 scaled by 2/7 gives 85, and -300 gives -85.
            const double x = std::trunc(ext.x * xNum / xDen), y = std::trunc(ext.y * yNum / yDen);
            if (type == EMR_SCALEWINDOWEXTEX)
                m_c.setWindowExt(x, y);
            else
                m_c.setViewportExt(x, y);
            break;
        }
        case EMR_SAVEDC:
            m_c.save();
            break;
        case EMR_RESTOREDC:
            m_c.restore(m_r.i32(8));
            break;
        case EMR_SETWORLDTRANSFORM:
            worldTransform(false);
            break;
        case EMR_MODIFYWORLDTRANSFORM:
            worldTransform(true);
            break;
        case EMR_SELECTOBJECT: {
            const std::uint32_t h = m_r.u32(8);
            if (h & kStockFlag)
                m_c.selectStock(h & ~kStockFlag);
            else
                m_c.select(h);
            break;
        }
        case EMR_DELETEOBJECT:
            m_c.destroy(m_r.u32(8));
            break;
        case EMR_CREATEPEN: {
            const int width = m_r.i32(16);
            // The width is widened before abs(), as the lowest 32-bit value cannot be negated in
            // 32 bits. A width of 0 becomes a flag of its own, so that such a pen is not merely a
            // line of no thickness.
            m_c.createAt(m_r.u32(8),
                         PenObject{int(m_r.u32(12) & PS_STYLE_MASK), double(std::abs(std::int64_t{width})),
                                   width == 0, m_r.u32(24)});
            break;
        }
        case EMR_EXTCREATEPEN: {
            const std::uint32_t style = m_r.u32(28), width = m_r.u32(32), brushStyle = m_r.u32(36);
            int penStyle = int(style & PS_STYLE_MASK);
            // A pen whose brush is null leaves no mark, so it becomes a null pen whatever line
            // style it names.
            if (brushStyle == BS_NULL) penStyle = PS_NULL;
            // The stored width counts only for a geometric pen: style PS_GEOMETRIC with width 5
            // leaves the flag false, while width 5 without that bit, or width 0, sets it.
            m_c.createAt(m_r.u32(8), PenObject{penStyle, double(width), !(style & PS_GEOMETRIC) || width == 0,
                                               m_r.u32(40)});
            break;
        }
        case EMR_CREATEBRUSHINDIRECT: {
            int style = int(m_r.u32(12));
            // Styles other than solid and hatched draw nothing in this record; pattern brushes
            // arrive through createPatternBrush().
            if (style != BS_SOLID && style != BS_HATCHED) style = BS_NULL;
            m_c.createAt(m_r.u32(8),
                         BrushObject{style, m_r.u32(16), int(m_r.u32(20) & 0xFF), nullptr, false});
            break;
        }
        case EMR_CREATEMONOBRUSH:
            createPatternBrush(true);
            break;
        case EMR_CREATEDIBPATTERNBRUSHPT:
            createPatternBrush(false);
            break;
        case EMR_EXTCREATEFONTINDIRECTW:
            createFont();
            break;
        case EMR_ELLIPSE:
            m_c.ellipse(i(8), i(12), i(16), i(20));
            break;
        case EMR_RECTANGLE:
            m_c.rectangle(i(8), i(12), i(16), i(20));
            break;
        case EMR_ROUNDRECT:
            m_c.roundRect(i(8), i(12), i(16), i(20), i(24), i(28));
            break;
        case EMR_ARC:
        case EMR_CHORD:
        case EMR_PIE:
        case EMR_ARCTO: {
            const auto kind = type == EMR_ARC     ? Canvas::ArcKind::Arc
                              : type == EMR_CHORD ? Canvas::ArcKind::Chord
                              : type == EMR_PIE   ? Canvas::ArcKind::Pie
                                                  : Canvas::ArcKind::ArcTo;
            m_c.arc(kind, i(8), i(12), i(16), i(20), point(24), point(32));
            break;
        }
        case EMR_ANGLEARC:
            m_c.angleArc(point(8), double(m_r.u32(16)), m_r.f32(20), m_r.f32(24));
            break;
        case EMR_SETARCDIRECTION:
            s.arcDirection = m_r.u32(8) == AD_CLOCKWISE ? AD_CLOCKWISE : AD_COUNTERCLOCKWISE;
            break;
        case EMR_BEGINPATH:
            m_c.beginPath();
            break;
        case EMR_ENDPATH:
            m_c.endPath();
            break;
        case EMR_CLOSEFIGURE:
            m_c.closeFigure();
            break;
        case EMR_FILLPATH:
            m_c.fillPath();
            break;
        case EMR_STROKEANDFILLPATH:
            m_c.strokeAndFillPath();
            break;
        case EMR_STROKEPATH:
            m_c.strokePath();
            break;
        case EMR_ABORTPATH:
            m_c.abortPath();
            break;
        case EMR_EXTSELECTCLIPRGN:
            selectClipRegion();
            break;
        case EMR_BITBLT:
        case EMR_STRETCHBLT:
        case EMR_SETDIBITSTODEVICE:
        case EMR_STRETCHDIBITS:
            blit(type);
            break;
        case EMR_ALPHABLEND:
        case EMR_TRANSPARENTBLT:
            composedBlit(type);
            break;
        case EMR_MASKBLT:
            maskBlit();
            break;
        case EMR_PLGBLT:
            parallelogramBlit();
            break;
        case EMR_GRADIENTFILL:
            gradientFill();
            break;
        case EMR_FILLRGN:
        case EMR_FRAMERGN:
        case EMR_INVERTRGN:
        case EMR_PAINTRGN:
            regionRecord(type);
            break;
        case EMR_EXTTEXTOUTA:
            text(false);
            break;
        case EMR_EXTTEXTOUTW:
            text(true);
            break;
        default:
            break;  // records we do not draw (palettes, comments, colour management, ...) are skipped
    }
}

// The header fields that playback needs. `size` is also the offset of the first record after the
// header; `bounds` is in device pixels and `frame` in hundredths of a millimetre, each as left,
// top, right, bottom.
struct Header {
    std::size_t size;
    std::uint32_t handles;
    double bounds[4];
    double frame[4];
    double device[2];
    double millimeters[2];
};

Header ReadHeader(ByteSpan file) {
    if (file.u32(0) != EMR_HEADER) Invalid();
    Header h;
    h.size = file.u32(4);
    // The size must cover the fields read below and fit in the file, since the walk over the
    // records starts at that offset.
    if (h.size < kMinHeaderSize || h.size > file.size() || file.u32(40) != kSignature) Invalid();
    for (int k = 0; k < 4; ++k) {
        h.bounds[k] = file.i32(8 + 4 * k);
        h.frame[k] = file.i32(24 + 4 * k);
    }
    h.handles = file.u16(56);
    h.device[0] = file.i32(72);
    h.device[1] = file.i32(76);
    h.millimeters[0] = file.i32(80);
    h.millimeters[1] = file.i32(84);
    return h;
}

}  // namespace

// Works in four steps: read the header, derive the picture's size, walk all records once to check
// their structure, then create the surface and play them. The order means that a truncated file is
// rejected before the surface is allocated.
raster::Surface PlayEmf(ByteSpan file, const TextDrawer* text, const RenderLimits& limits) {
    const Header h = ReadHeader(file);
    const bool referenceKnown =
        h.device[0] > 0 && h.device[1] > 0 && h.millimeters[0] > 0 && h.millimeters[1] > 0;
    // Reference pixels per millimetre, for instance 1000 px over 250 mm gives 4. If any of the
    // four sizes is not positive, 96 pixels per inch is assumed, an inch being 25.4 mm.
    const double pxPerMmX = referenceKnown ? h.device[0] / h.millimeters[0] : 96 / 25.4;
    const double pxPerMmY = referenceKnown ? h.device[1] / h.millimeters[1] : 96 / 25.4;

    // Natural size and the placement of the picture's rectangle on the output.
    double left, top, width, height;
    // The frame is preferred, but it needs a known reference device to be turned into pixels. At 4
    // px/mm, a frame from 0 to 5000 is 50 mm, or 200 pixels. An empty or inverted frame falls back
    // to the bounds.
    if (referenceKnown && h.frame[2] > h.frame[0] && h.frame[3] > h.frame[1]) {
        left = h.frame[0] / 100 * pxPerMmX;
        top = h.frame[1] / 100 * pxPerMmY;
        width = (h.frame[2] - h.frame[0]) / 100 * pxPerMmX;
        height = (h.frame[3] - h.frame[1]) / 100 * pxPerMmY;
    } else {
        if (h.bounds[2] < h.bounds[0] || h.bounds[3] < h.bounds[1]) Invalid();
        left = h.bounds[0];
        top = h.bounds[1];
        // Bounds from 0 to 99 give a width of 100, and a single pixel gives 1. Width and height
        // are therefore positive on both branches, which the divisions in the device transform
        // rely on.
        width = h.bounds[2] - h.bounds[0] + 1;  // bounds are inclusive
        height = h.bounds[3] - h.bounds[1] + 1;
    }

    // Check the record structure (and the end record) before any pixel memory is taken.
    auto forEach = [&](auto fn) {
        std::size_t at = h.size;
        for (;;) {
            if (!file.has(at, 8)) Invalid();
            const std::uint32_t type = file.u32(at), size = file.u32(at + 4);
            // A size below 8 would not even cover the type and size fields, and 0 would keep the
            // loop in place for ever. The has() check above ensures that the subtraction does not
            // wrap.
            if (size < 8 || size > file.size() - at) Invalid();
            if (type == EMR_EOF) return;
            fn(type, file.sub(at, size));
            at += size;
        }
    };
    // The empty callback makes this a check of the structure alone; a handler can still find bad
    // fields within a record during the second walk.
    forEach([](std::uint32_t, ByteSpan) {});

    raster::Surface out = NewSurface(width, height, limits);
    // Scales the picture's rectangle to the surface and moves its corner to the origin. With left
    // 10, width 200 and a surface 400 wide, the factor is 2 and the shift -20, so x = 10 lands on
    // 0 and x = 210 on 400.
    const Affine device{out.width() / width,         0, 0, out.height() / height, -left * out.width() / width,
                        -top * out.height() / height};
    Canvas c(&out, text, pxPerMmX, pxPerMmY);
    // The canvas has to be fully set up before the second walk, since the first record may already
    // create an object at a table index or draw.
    c.setTableSize(h.handles);
    c.setDeviceTransform(device);
    // A window set in the scaling modes maps onto the picture's rectangle until the file sets a
    // viewport of its own.
    c.setDefaultViewport(PointD{left, top}, PointD{width, height});
    EmfPlayer player(c, device, limits);
    forEach([&](std::uint32_t type, ByteSpan record) { player.play(type, record); });
    return out;
}

}  // namespace metafile::detail
