// The WMF player: the optional placeable header, the standard header, and the records, played
// through a Canvas. Parameters of most records are stored last-first (y before x, bottom before
// top); the accessors below name them in that order.
#include <cmath>
#include <optional>

#include "Canvas.h"
#include "Charset.h"
#include "Players.h"

namespace metafile::detail {
namespace {

// Plays a Windows metafile onto a new surface by turning each record into calls on a Canvas.
// PlayWmf checks the headers, then scans the records once for the first window and for mapping
// records, which also rejects a broken record chain before a surface is allocated. The picture
// size comes from the placeable box, else from the first window extent, else from a trial run
// without a surface. Each run has its own Canvas and WmfPlayer, and WmfPlayer::play stores the
// record's parameters in m_p, which its helper methods read.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kHeaderSize = 18;
constexpr double kDpi = 96;

enum WmfFunction : std::uint16_t {
    META_EOF = 0x0000,
    META_SAVEDC = 0x001E,
    META_REALIZEPALETTE = 0x0035,
    META_CREATEPALETTE = 0x00F7,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETROP2 = 0x0104,
    META_SETPOLYFILLMODE = 0x0106,
    META_SETSTRETCHBLTMODE = 0x0107,
    META_RESTOREDC = 0x0127,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPATTERNBRUSH = 0x01F9,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_SETVIEWPORTORG = 0x020D,
    META_SETVIEWPORTEXT = 0x020E,
    META_OFFSETWINDOWORG = 0x020F,
    META_OFFSETVIEWPORTORG = 0x0211,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_SCALEWINDOWEXT = 0x0410,
    META_SCALEVIEWPORTEXT = 0x0412,
    META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_SETPIXEL = 0x041F,
    META_TEXTOUT = 0x0521,
    META_POLYPOLYGON = 0x0538,
    META_ROUNDRECT = 0x061C,
    META_PATBLT = 0x061D,
    META_CREATEREGION = 0x06FF,
    META_ARC = 0x0817,
    META_PIE = 0x081A,
    META_CHORD = 0x0830,
    META_DIBBITBLT = 0x0940,
    META_EXTTEXTOUT = 0x0A32,
    META_DIBSTRETCHBLT = 0x0B41,
    META_SETDIBTODEV = 0x0D33,
    META_STRETCHDIB = 0x0F43,
};

struct Record {
    std::uint16_t function = 0;
    std::uint32_t words = 0;  // the record's size in 16-bit words, header included
    ByteSpan params;
};

// Walks the records from `at` to the end record; throws on a record that does not fit, or when
// the data ends without an end record.
template <typename Fn>
void ForEachRecord(ByteSpan file, std::size_t at, Fn fn) {
    for (;;) {
        // Four bytes of size and two of function code must be present before either is read; data
        // that stops without an end record fails here.
        if (!file.has(at, 6)) Invalid();
        // Held in 64 bits so that doubling cannot wrap: 0x80000000 words would double to 0 in 32
        // bits and pass the size test below.
        const std::uint64_t words = file.u32(at);
        const std::uint16_t function = file.u16(at + 4);
        // A size under 3 words would make the parameter length below wrap, and a size of 0 would
        // never advance `at`.
        if (words < 3 || words * 2 > file.size() - at) Invalid();
        // The end record has to pass the size test as well, but fn does not see it, and whatever
        // follows it is ignored.
        if (function == META_EOF) return;
        fn(Record{function, static_cast<std::uint32_t>(words), file.sub(at + 6, words * 2 - 6)});
        at += words * 2;
    }
}

// Translates one record at a time. The canvas and the limits are held by reference and must
// outlive the player; m_p belongs to the record being played, so the private methods make sense
// only when called from play.
class WmfPlayer {
  public:
    WmfPlayer(Canvas& c, const RenderLimits& limits) : m_c(c), m_limits(limits) {}
    void play(const Record& r);

  private:
    double w(int k) const { return m_p.i16(2 * k); }  // parameter word k as a signed value
    Figure points(std::size_t at, std::size_t count) const;
    void polyPolygon();
    void createFont();
    void createPatternBrush();
    void text(bool extended);
    void dibBlit(const Record& r);

    Canvas& m_c;
    const RenderLimits& m_limits;
    ByteSpan m_p;
};

// `at` is a byte offset into the parameters, not a word index. Points are stored x first, unlike
// most parameters, at four bytes each.
Figure WmfPlayer::points(std::size_t at, std::size_t count) const {
    ByteSpan data = m_p.sub(at, count * 4);
    Figure f;
    f.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        f.push_back(PointD{double(data.i16(4 * i)), double(data.i16(4 * i + 2))});
    return f;
}

// The layout is the number of polygons, one 16-bit count for each, then the points of all polygons
// back to back. With counts 3 and 4 the points start at byte 6, and the second polygon starts at
// byte 6 + 3 * 4 = 18.
void WmfPlayer::polyPolygon() {
    const std::size_t n = m_p.u16(0);
    ByteSpan counts = m_p.sub(2, n * 2);
    std::size_t at = 2 + n * 2;
    std::vector<Figure> polys;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t count = counts.u16(2 * i);
        polys.push_back(points(at, count));
        at += count * 4;
    }
    m_c.polyPolygon(polys);
}

// Fields are read by byte offset because the record mixes words with single bytes: words up to
// byte 9, then the three flags and the charset as bytes 10 to 13.
void WmfPlayer::createFont() {
    FontObject f;
    f.height = m_p.i16(0);
    f.escapement = m_p.i16(4);
    f.weight = m_p.i16(8);
    f.italic = m_p.u8(10) != 0;
    f.underline = m_p.u8(11) != 0;
    f.strikeout = m_p.u8(12) != 0;
    f.charset = m_p.u8(13);
    // A record of 18 bytes or fewer carries no face name, and f.face then keeps its default.
    if (m_p.size() > 18) {
        ByteSpan face = m_p.from(18);
        // The name ends at a zero byte, after 32 bytes or with the record, whichever comes first,
        // so a name without a terminator is accepted. It is decoded with the font's own charset,
        // which therefore has to be read earlier.
        std::size_t n = 0;
        while (n < face.size() && n < 32 && face.u8(n) != 0) ++n;
        f.face = EightBitToUtf8(face.data(), n, f.charset);
    }
    m_c.create(f);
}

// Starts from a BS_NULL brush and upgrades it only if the bitmap can be used, so a brush is
// created in either case and the object table keeps its numbering.
void WmfPlayer::createPatternBrush() {
    const int style = m_p.u16(0);
    const bool paletteIndices = m_p.u16(2) == 1;
    BrushObject b{BS_NULL, 0, 0, nullptr, false};
    if (auto dib = DibView::ParsePacked(m_p.from(4), paletteIndices, m_limits.maxPixels)) {
        b.style = BS_DIBPATTERN;
        // A monochrome bitmap counts as two-coloured when the record's style is BS_PATTERN or when
        // it has no colours of its own. A bitmap that is neither two-coloured nor has colours
        // falls back to BS_NULL below.
        b.twoColor = dib->monochrome() && (style == BS_PATTERN || !dib->hasColors());
        if (b.twoColor || dib->hasColors())
            b.pattern = std::make_shared<const DibView>(*dib);
        else
            b.style = BS_NULL;
    }
    m_c.create(b);
}

// Serves two layouts. The plain record holds length, string, y, x; the extended one holds y, x,
// length, options, an optional rectangle and then the string.
void WmfPlayer::text(bool extended) {
    std::size_t length, at;
    double x, y;
    unsigned options = 0;
    double rect[4];
    if (!extended) {
        length = static_cast<std::uint16_t>(m_p.i16(0));
        at = 2;
        // The string fills whole words: a length of 5 is padded to 6, which puts y at byte 8 and x
        // at byte 10.
        const std::size_t padded = (length + 1) & ~std::size_t{1};
        y = m_p.i16(at + padded);
        x = m_p.i16(at + padded + 2);
    } else {
        y = w(0);
        x = w(1);
        length = m_p.u16(4);
        options = m_p.u16(6);
        at = 8;
        // The rectangle is stored only when one of these options is set; its four words then move
        // the string from byte 8 to byte 16.
        if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
            for (int i = 0; i < 4; ++i) rect[i] = m_p.i16(8 + 2 * i);
            at = 16;
        }
    }
    ByteSpan s = m_p.sub(at, length);
    // Repeats the condition under which rect was filled, so the array is not handed on
    // uninitialised.
    const bool hasRect = extended && (options & (ETO_OPAQUE | ETO_CLIPPED));
    // The bytes are decoded with the charset of the font selected at this moment, so the same
    // string can give different text after another font is selected.
    m_c.text(PointD{x, y}, EightBitToUtf8(s.data(), s.size(), m_c.state().font.charset), options,
             hasRect ? rect : nullptr);
}

// Each branch reads its own fixed layout, and the bitmap begins right after the last parameter
// word: 8 words put it at byte 16, 10 at byte 20, 11 at byte 22 and 9 at byte 18.
void WmfPlayer::dibBlit(const Record& r) {
    // In a META_SETDIBTODEV record these four bytes are the usage and the scan count, so that case
    // leaves rop unused and passes a constant instead.
    const std::uint32_t rop = m_p.u32(0);
    // The high byte of the function code is the number of parameter words in the form without a
    // bitmap, and the header adds 3. For META_DIBBITBLT, 0x0940, that is 9 + 3 = 12 words.
    const bool noBitmap = r.words == static_cast<std::uint32_t>(r.function >> 8) + 3;
    if (r.function == META_DIBBITBLT) {
        // rop, ySrc, xSrc, [reserved,] height, width, yDest, xDest, DIB
        const int o = noBitmap ? 1 : 0;
        // The form without a bitmap has a reserved word after the source position, so `o` moves
        // the later indices by one: the height is word 4 with a bitmap and word 5 without.
        const double sy = w(2), sx = w(3), h = w(4 + o), wd = w(5 + o), y = w(6 + o), x = w(7 + o);
        // Without a bitmap the call takes the same shape as for META_PATBLT: a null source and an
        // empty source rectangle.
        if (noBitmap) return m_c.blit(x, y, wd, h, nullptr, 0, 0, 0, 0, rop);
        auto dib = DibView::ParsePacked(m_p.from(16), false, m_limits.maxPixels);
        if (dib) m_c.blit(x, y, wd, h, &*dib, sx, sy, wd, h, rop);
        return;
    }
    if (r.function == META_DIBSTRETCHBLT) {
        // rop, srcHeight, srcWidth, ySrc, xSrc, [reserved,] destHeight, destWidth, yDest, xDest, DIB
        const int o = noBitmap ? 1 : 0;
        const double sh = w(2), sw = w(3), sy = w(4), sx = w(5);
        const double h = w(6 + o), wd = w(7 + o), y = w(8 + o), x = w(9 + o);
        if (noBitmap) return m_c.blit(x, y, wd, h, nullptr, 0, 0, 0, 0, rop);
        auto dib = DibView::ParsePacked(m_p.from(20), false, m_limits.maxPixels);
        if (dib) m_c.blit(x, y, wd, h, &*dib, sx, sy, sw, sh, rop);
        return;
    }
    if (r.function == META_STRETCHDIB) {
        // rop, usage, srcHeight, srcWidth, ySrc, xSrc, destHeight, destWidth, yDest, xDest, DIB
        const bool pal = m_p.u16(4) == 1;
        const double sh = w(3), sw = w(4), sy = w(5), sx = w(6), h = w(7), wd = w(8), y = w(9), x = w(10);
        auto dib = DibView::ParsePacked(m_p.from(22), pal, m_limits.maxPixels);
        if (!dib || !dib->hasColors()) return;
        // The source rectangle of a bottom-up DIB counts rows from the bottom.
        const double top = dib->topDown() ? sy : dib->height() - sy - sh;
        m_c.blit(x, y, wd, h, &*dib, sx, top, sw, sh, rop);
        return;
    }
    // META_SETDIBTODEV: usage, scanCount, startScan, yDib, xDib, height, width, yDest, xDest, DIB
    const bool pal = m_p.u16(0) == 1;
    const unsigned scans = m_p.u16(2), start = m_p.u16(4);
    const double sy = w(3), sx = w(4), h = w(5), wd = w(6), y = w(7), x = w(8);
    ByteSpan packed = m_p.from(18);
    // The height is needed before the bitmap is parsed. A 12-byte header keeps it as an unsigned
    // word at byte 6, the larger ones as a signed 32-bit value at byte 8, negative for top-down
    // rows. Widening to 64 bits first keeps abs defined for the lowest 32-bit value.
    const std::int64_t dibHeight =
        packed.u32(0) == 12 ? packed.u16(6) : std::abs(std::int64_t{packed.i32(8)});
    if (start != 0 || scans < dibHeight) return;  // banded transfers are not drawn
    auto dib = DibView::ParsePacked(packed, pal, m_limits.maxPixels);
    if (!dib || !dib->hasColors()) return;
    // For a bottom-up bitmap of height 100, sy = 10 and h = 20 give a top row of 100 - 10 - 20 =
    // 70.
    const double top = dib->topDown() ? sy : dib->height() - sy - h;
    m_c.blit(x, y, wd, h, &*dib, sx, top, wd, h, 0x00CC0020u);
}

// m_p has to be set before anything else, because w() and the helper methods read from it. Simple
// attributes are written straight into the canvas state, while extents, drawing and object
// handling go through Canvas methods.
void WmfPlayer::play(const Record& r) {
    m_p = r.params;
    DcState& s = m_c.state();
    switch (r.function) {
        case META_SETBKMODE:
            s.bkMode = m_p.u16(0) == TRANSPARENT ? TRANSPARENT : OPAQUE;
            break;
        case META_SETMAPMODE:
            // A mode outside the range from MM_TEXT to MM_ANISOTROPIC is ignored and the current
            // one stays.
            if (const int m = m_p.u16(0); m >= MM_TEXT && m <= MM_ANISOTROPIC) s.mapMode = m;
            break;
        case META_SETPOLYFILLMODE:
            s.polyFillMode = m_p.u16(0) == WINDING ? WINDING : ALTERNATE;
            break;
        case META_SETTEXTALIGN:
            s.textAlign = m_p.u16(0);
            break;
        case META_SETBKCOLOR:
            s.bkColor = m_p.u32(0);
            break;
        case META_SETTEXTCOLOR:
            s.textColor = m_p.u32(0);
            break;
        case META_SETWINDOWORG:
            s.winOrg = PointD{w(1), w(0)};
            break;
        case META_SETWINDOWEXT:
            m_c.setWindowExt(w(1), w(0));
            break;
        case META_SETVIEWPORTORG:
            s.vpOrg = PointD{w(1), w(0)};
            break;
        case META_SETVIEWPORTEXT:
            m_c.setViewportExt(w(1), w(0));
            break;
        case META_OFFSETWINDOWORG:
            s.winOrg = PointD{s.winOrg.x + w(1), s.winOrg.y + w(0)};
            break;
        case META_OFFSETVIEWPORTORG:
            s.vpOrg = PointD{s.vpOrg.x + w(1), s.vpOrg.y + w(0)};
            break;
        case META_SCALEWINDOWEXT:
        case META_SCALEVIEWPORTEXT: {
            // yDenom, yNum, xDenom, xNum
            if (w(0) == 0 || w(2) == 0) break;
            PointD& ext = r.function == META_SCALEWINDOWEXT ? s.winExt : s.vpExt;
            // Multiplies before dividing and cuts toward zero, keeping extents whole: 100 scaled
            // by 1/3 becomes 33, and -100 becomes -33. A zero denominator has already left the
            // extent as it was.
            const double x = std::trunc(ext.x * w(3) / w(2)), y = std::trunc(ext.y * w(1) / w(0));
            if (r.function == META_SCALEWINDOWEXT)
                m_c.setWindowExt(x, y);
            else
                m_c.setViewportExt(x, y);
            break;
        }
        case META_LINETO:
            m_c.lineTo(PointD{w(1), w(0)});
            break;
        case META_MOVETO:
            m_c.moveTo(PointD{w(1), w(0)});
            break;
        case META_INTERSECTCLIPRECT:
            // The record holds bottom, right, top, left in words 0 to 3, so counting down gives
            // left, top, right, bottom. The rectangle and ellipse records below use the same
            // order.
            m_c.intersectClip(w(3), w(2), w(1), w(0));
            break;
        case META_RECTANGLE:
            m_c.rectangle(w(3), w(2), w(1), w(0));
            break;
        case META_ELLIPSE:
            m_c.ellipse(w(3), w(2), w(1), w(0));
            break;
        case META_ROUNDRECT:
            // The corner height and width occupy words 0 and 1, which moves the box to words 2 to
            // 5.
            m_c.roundRect(w(5), w(4), w(3), w(2), w(1), w(0));
            break;
        case META_SETPIXEL:
            // The colour takes the first two words, so y and x are words 2 and 3.
            m_c.setPixel(PointD{w(3), w(2)}, m_p.u32(0));
            break;
        case META_ARC:
        case META_PIE:
        case META_CHORD: {
            const auto kind = r.function == META_ARC   ? Canvas::ArcKind::Arc
                              : r.function == META_PIE ? Canvas::ArcKind::Pie
                                                       : Canvas::ArcKind::Chord;
            // Words 0 and 1 hold the end point, 2 and 3 the start point and 4 to 7 the box.
            // Swapping the two points would draw the complementary arc.
            m_c.arc(kind, w(7), w(6), w(5), w(4), PointD{w(3), w(2)}, PointD{w(1), w(0)});
            break;
        }
        case META_POLYGON:
        case META_POLYLINE: {
            // The count is signed. A negative one is refused before the conversion to size_t,
            // where -1 would become an enormous count.
            const int n = m_p.i16(0);
            if (n < 0) Invalid();
            const Figure f = points(2, static_cast<std::size_t>(n));
            if (r.function == META_POLYGON)
                m_c.polygon(f);
            else
                m_c.polyline(f);
            break;
        }
        case META_POLYPOLYGON:
            polyPolygon();
            break;
        case META_TEXTOUT:
            text(false);
            break;
        case META_EXTTEXTOUT:
            text(true);
            break;
        case META_SAVEDC:
            m_c.save();
            break;
        case META_RESTOREDC:
            // Read as signed because RestoreDC takes a negative value as relative to the current
            // state, -1 being the latest save, and a positive one as a particular saved level.
            m_c.restore(m_p.i16(0));
            break;
        case META_SELECTOBJECT:
            m_c.select(m_p.u16(0));
            break;
        case META_DELETEOBJECT:
            m_c.destroy(m_p.u16(0));
            break;
        case META_CREATEPENINDIRECT: {
            const int style = m_p.u16(0), width = m_p.i16(2);
            // The mask keeps only the line style and drops cap and join bits. A width of -3 is
            // taken as 3, and a width of 0 is reported through the separate flag. The colour
            // starts at byte 6 because the width is stored as a point whose second word is not
            // used.
            m_c.create(PenObject{style & PS_STYLE_MASK, double(std::abs(width)), width == 0, m_p.u32(6)});
            break;
        }
        case META_CREATEBRUSHINDIRECT: {
            int style = m_p.u16(0);
            if (style != BS_SOLID && style != BS_HATCHED) style = BS_NULL;  // no pattern without a bitmap
            m_c.create(BrushObject{style, m_p.u32(2), m_p.u16(6), nullptr, false});
            break;
        }
        case META_CREATEFONTINDIRECT:
            createFont();
            break;
        case META_DIBCREATEPATTERNBRUSH:
            createPatternBrush();
            break;
        case META_CREATEPALETTE:
        case META_CREATEPATTERNBRUSH:
        case META_CREATEREGION:
            // Later select and delete records name objects by table index, so leaving out a
            // creation would make them hit the wrong object.
            m_c.create(std::monostate{});
            break;  // not drawn, but they take a slot
        case META_PATBLT:
            m_c.blit(w(5), w(4), w(3), w(2), nullptr, 0, 0, 0, 0, m_p.u32(0));
            break;
        case META_DIBBITBLT:
        case META_DIBSTRETCHBLT:
        case META_STRETCHDIB:
        case META_SETDIBTODEV:
            dibBlit(r);
            break;
        default:
            break;  // records we do not draw (palettes, regions, escapes, ...) are skipped
    }
}

// The picture's box in the file's own units. Right may be less than left, or bottom less than top;
// PlayWmf uses the absolute difference for the size and the signed one for the window extent.
struct Placeable {
    double left, top, right, bottom, unitsPerInch;
};

Placeable ReadPlaceable(ByteSpan file) {
    ByteSpan h = file.sub(0, kPlaceableSize);
    if (h.u32(0) != kPlaceableKey) Invalid();
    std::uint16_t sum = 0;
    // The checksum is the XOR of the first ten words, key included, and is stored in the eleventh
    // at byte 20.
    for (std::size_t i = 0; i < 10; ++i) sum ^= h.u16(2 * i);
    if (sum != h.u16(20)) Invalid();
    Placeable p{double(h.i16(6)), double(h.i16(8)), double(h.i16(10)), double(h.i16(12)), double(h.u16(14))};
    // PlayWmf divides by this value to get the size in pixels.
    if (p.unitsPerInch == 0) Invalid();
    return p;
}

// Checks the standard header at `at`; returns where the records start and the table size.
std::size_t ReadHeader(ByteSpan file, std::size_t at, std::uint32_t* objects) {
    ByteSpan h = file.sub(at, kHeaderSize);
    const std::uint16_t type = h.u16(0), words = h.u16(2), version = h.u16(4);
    // The header states its own size in words, and 9 words are the 18 bytes of kHeaderSize that
    // the return value skips.
    if ((type != 1 && type != 2) || words != 9 || (version != 0x0100 && version != 0x0300)) Invalid();
    *objects = h.u16(10);
    return at + kHeaderSize;
}

// Records after which the file's own mapping, not the player's, decides where the window lands.
bool SetsOwnMapping(std::uint16_t function) {
    // Window records are not listed: changing the window still maps it onto the viewport that
    // PlayWmf sets to the whole picture.
    switch (function) {
        case META_SETMAPMODE:
        case META_SETVIEWPORTORG:
        case META_SETVIEWPORTEXT:
        case META_OFFSETVIEWPORTORG:
        case META_SCALEVIEWPORTEXT:
            return true;
        default:
            return false;
    }
}

// The device transform that puts the place where the file's window first landed (as `played`
// saw it) onto the picture of `size` pixels. The identity when it already lands there (to within
// rounding) or when nothing was placed.
Affine FitWindow(const Canvas& played, PointD size) {
    double l, t, r, b;
    if (!played.firstWindowImage(&l, &t, &r, &b)) return Affine{};
    // A window that landed on (50, 20)-(150, 120) in a 200 by 200 picture gets scale 2 and offsets
    // -100 and -40, so its corners move to (0, 0) and (200, 200).
    const double sx = size.x / (r - l), sy = size.y / (b - t);
    // A landing place with no width or height gives an infinite scale and a reversed one a
    // negative scale; neither can be fitted, so the transform stays the identity.
    if (!std::isfinite(sx) || !std::isfinite(sy) || !(sx > 0) || !(sy > 0)) return Affine{};
    const Affine fit{sx, 0, 0, sy, -l * sx, -t * sy};
    // Finite scales can still overflow once multiplied by l or t.
    if (!fit.finite()) return Affine{};
    constexpr double kSame = 1e-9;
    if (std::abs(sx - 1) < kSame && std::abs(sy - 1) < kSame && std::abs(fit.dx) < kSame &&
        std::abs(fit.dy) < kSame)
        return Affine{};
    return fit;
}

}  // namespace

raster::Surface PlayWmf(ByteSpan file, bool placeable, const TextDrawer* text, const RenderLimits& limits) {
    std::optional<Placeable> box;
    if (placeable) box = ReadPlaceable(file);
    std::uint32_t objects = 0;
    const std::size_t records = ReadHeader(file, placeable ? kPlaceableSize : 0, &objects);

    // The first window origin and extent, and a check of the record structure before allocating.
    std::optional<PointD> firstOrg, firstExt;
    bool ownMapping = false;  // the file sets a mapping mode or a viewport of its own
    ForEachRecord(file, records, [&](const Record& r) {
        ownMapping = ownMapping || SetsOwnMapping(r.function);
        if (r.function == META_SETWINDOWORG && !firstOrg && r.params.size() >= 4)
            firstOrg = PointD{double(r.params.i16(2)), double(r.params.i16(0))};
        // An extent with a zero in either axis is passed over, so a later usable one can still set
        // the picture size. The length test comes first because short records do reach this scan.
        if (r.function == META_SETWINDOWEXT && !firstExt && r.params.size() >= 4 && r.params.i16(0) != 0 &&
            r.params.i16(2) != 0)
            firstExt = PointD{double(r.params.i16(2)), double(r.params.i16(0))};
    });

    // Plays all records on a fresh Canvas, so objects and state from a trial run do not carry over
    // into the drawing run. The canvas is returned so that the caller can ask where things landed.
    auto playOn = [&](raster::Surface* surface, PointD org, PointD ext, PointD size, const Affine& device) {
        const double pxPerMm = kDpi / 25.4;
        Canvas c(surface, text, pxPerMm, pxPerMm);
        c.setTableSize(objects);
        c.setDeviceTransform(device);
        DcState& s = c.state();
        // The starting mapping takes the window (org, ext) onto a viewport of `size`, and it holds
        // until the file's own records change it.
        s.mapMode = MM_ANISOTROPIC;
        s.winOrg = org;
        s.winExt = ext;
        s.vpExt = size;
        WmfPlayer player(c, limits);
        ForEachRecord(file, records, [&](const Record& r) { player.play(r); });
        return c;
    };

    // The window (the box, or the file's first window) maps onto the whole picture. A file with a
    // mapping of its own is played once without drawing to find where its window lands, and that
    // place is fitted onto the picture; its later mapping records compose with the fit.
    auto playSized = [&](double w, double h, PointD org, PointD ext) {
        raster::Surface out = NewSurface(w, h, limits);
        // The size is read back from the surface instead of taken from w and h, so the mapping
        // covers the pixels that really exist.
        const PointD size{double(out.width()), double(out.height())};
        Affine device;
        // The trial run must use the same origin, extent and size as the drawing run, with an
        // identity device transform; otherwise the fit would belong to another mapping.
        if (ownMapping) device = FitWindow(playOn(nullptr, org, ext, size, Affine{}), size);
        playOn(&out, org, ext, size, device);
        return out;
    };
    if (box) {
        // Units become inches and then pixels: a box 720 units wide at 1440 units per inch gives
        // 720 * 96 / 1440 = 48 pixels.
        const double w = std::abs(box->right - box->left) * kDpi / box->unitsPerInch;
        const double h = std::abs(box->bottom - box->top) * kDpi / box->unitsPerInch;
        // The differences keep their sign, so a reversed box stays mirrored. A zero is replaced by
        // 1 because the window extent is a divisor in the mapping.
        PointD ext{box->right - box->left, box->bottom - box->top};
        if (ext.x == 0) ext.x = 1;
        if (ext.y == 0) ext.y = 1;
        return playSized(w, h, PointD{box->left, box->top}, ext);
    }
    // Without a box, one logical unit becomes one pixel: an extent of (300, -200) gives a 300 by
    // 200 picture whose y axis stays flipped. The origin is (0, 0) if the file sets none.
    if (firstExt)
        return playSized(std::abs(firstExt->x), std::abs(firstExt->y), firstOrg.value_or(PointD{}),
                         *firstExt);
    // No extent anywhere: the picture is as large as what it draws, seen from the origin.
    Canvas measured = playOn(nullptr, PointD{}, PointD{1, 1}, PointD{1, 1}, Affine{});
    double l, t, r, b;
    // A file that draws nothing measurable has no size and is rejected.
    if (!measured.measured(&l, &t, &r, &b)) Invalid();
    // Left and top are not subtracted, so a figure spanning 10 to 50.2 gives a width of 51 with
    // its left margin kept. The drawing run below repeats the mapping of the measuring run, so
    // everything lands where it was measured.
    raster::Surface out = NewSurface(std::ceil(r), std::ceil(b), limits);
    playOn(&out, PointD{}, PointD{1, 1}, PointD{1, 1}, Affine{});
    return out;
}

}  // namespace metafile::detail
