// A small metafile writer for the tests: builds WMF (plain or placeable) and EMF byte streams
// record by record, and DIBs to put in them. It writes what it is told, so tests can also build
// broken files on purpose.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/raster/Color.h"

namespace mftest {

using Bytes = std::vector<std::uint8_t>;

// Little-endian appenders.
class Out {
  public:
    // Keeps the low eight bits and drops the rest. Like the other appenders it returns the writer
    // itself, so fields can be chained in file order.
    Out& u8(unsigned v) {
        b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    // The low byte goes first: 0x1234 is stored as 34 12.
    Out& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    // Negative values are stored as two's complement, so -2 becomes FE FF. A value outside 16 bits
    // wraps without an error.
    Out& i16(int v) { return u16(static_cast<std::uint16_t>(v)); }
    Out& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Out& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    // Copies the bit pattern and does not convert the number: 1.0f is stored as 00 00 80 3F.
    Out& f32(float f) {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        return u32(v);
    }
    // The argument must be a different buffer from b, because a vector may not insert a range of
    // itself.
    Out& raw(const Bytes& more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
    // Counts from the start of this buffer, not from the start of a record or row, so callers rely
    // on what came before being aligned. The multiple must not be zero.
    Out& pad(std::size_t multiple) {
        while (b.size() % multiple) b.push_back(0);
        return *this;
    }
    // Public so that a record body can be built in one expression and passed on as Out()...b; the
    // temporary lives until the call is finished.
    Bytes b;
};

// A bottom-up (or top-down) 24-bit DIB: BITMAPINFOHEADER then rows; colour(x, y) with y from the top.
inline Bytes Dib24(int w, int h, const std::function<raster::COLORREF(int, int)>& colour,
                   bool topDown = false) {
    Out o;
    // The 40-byte header. A negative height is what marks the rows as top-down, and a zero count
    // of used colours means there is no colour table at 24 bits.
    o.u32(40).i32(w).i32(topDown ? -h : h).u16(1).u16(24).u32(0).u32(0).i32(0).i32(0).u32(0).u32(0);
    for (int r = 0; r < h; ++r) {
        // Bottom-up files store the last row first: with h = 3 the first row written is y = 2.
        const int y = topDown ? r : h - 1 - r;
        for (int x = 0; x < w; ++x) {
            const raster::COLORREF c = colour(x, y);
            // DIB pixels are stored blue, green, red.
            o.u8(raster::GetBValue(c)).u8(raster::GetGValue(c)).u8(raster::GetRValue(c));
        }
        // Rows must fill whole 4-byte units. Padding the whole buffer does this because the header
        // is 40 bytes and earlier rows are already padded: two pixels take 6 bytes plus 2.
        o.pad(4);
    }
    return o.b;
}

// A top-down 32-bit DIB of pixels 0xAARRGGBB given row by row from the top (alpha in the fourth byte).
inline Bytes Dib32(int w, int h, const std::vector<std::uint32_t>& argb) {
    Out o;
    o.u32(40).i32(w).i32(-h).u16(1).u16(32).u32(0).u32(0).i32(0).i32(0).u32(0).u32(0);
    // Little-endian order turns 0xAARRGGBB into the bytes BB GG RR AA. Rows need no padding at
    // four bytes a pixel. The vector must hold w * h values, as the count is not checked.
    for (std::uint32_t p : argb) o.u32(p);
    return o.b;
}

// A 1-bit DIB with a two-colour palette; bit(x, y) with y from the top.
inline Bytes Dib1(int w, int h, const std::function<int(int, int)>& bit, raster::COLORREF c0 = 0,
                  raster::COLORREF c1 = raster::RGB(255, 255, 255)) {
    Out o;
    o.u32(40).i32(w).i32(h).u16(1).u16(1).u32(0).u32(0).i32(0).i32(0).u32(2).u32(0);
    // Palette entries take four bytes, blue first, with the last one zero. A bit of 0 shows c0 and
    // a bit of 1 shows c1.
    for (raster::COLORREF c : {c0, c1})
        o.u8(raster::GetBValue(c)).u8(raster::GetGValue(c)).u8(raster::GetRValue(c)).u8(0);
    for (int r = 0; r < h; ++r) {
        const int y = h - 1 - r;
        std::size_t start = o.b.size();
        for (int x = 0; x < w; x += 8) {
            unsigned byte = 0;
            // The leftmost pixel takes the highest bit. With w = 10 the second byte uses just bits
            // 7 and 6, and two zero bytes then complete the 4-byte row.
            for (int k = 0; k < 8 && x + k < w; ++k) byte |= (bit(x + k, y) & 1) << (7 - k);
            o.u8(byte);
        }
        while ((o.b.size() - start) % 4) o.u8(0);
    }
    return o.b;
}

// An 8-bit RLE8 DIB (bottom-up) with a palette; each row is given top-down as palette indices.
inline Bytes DibRle8(const std::vector<raster::COLORREF>& palette,
                     const std::vector<std::vector<int>>& rows) {
    // At least one row is needed, because the width is taken from the first. The other rows should
    // have the same length.
    const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows.front().size());
    Out bits;
    for (int r = h - 1; r >= 0; --r) {
        for (int v : rows[r]) bits.u8(1).u8(v);  // runs of one pixel
        bits.u8(0).u8(0);                        // end of line
    }
    bits.u8(0).u8(1);  // end of bitmap
    Out o;
    // Compression 1 is RLE8. The size of the pixel data is stated because it cannot be worked out
    // from width and height: a 2 x 2 picture takes two rows of 6 bytes plus 2 for the end, 14 in
    // all.
    o.u32(40).i32(w).i32(h).u16(1).u16(8).u32(1).u32(bits.b.size()).i32(0).i32(0).u32(palette.size()).u32(0);
    for (raster::COLORREF c : palette)
        o.u8(raster::GetBValue(c)).u8(raster::GetGValue(c)).u8(raster::GetRValue(c)).u8(0);
    return o.raw(bits.b).b;
}

// Size of the BITMAPINFO part (header + colour table) of a DIB made above.
inline std::size_t DibInfoSize(const Bytes& dib) {
    // The fields are read at their fixed header offsets, so the DIB must be at least 36 bytes
    // long.
    std::uint32_t header = dib[0] | (dib[1] << 8);
    std::uint32_t bits = dib[14] | (dib[15] << 8);
    std::uint32_t used = dib[32] | (dib[33] << 8) | (dib[34] << 16) | (dib[35] << 24);
    // A zero count means a full table for depths up to 8 bits, such as 256 entries at 8 bits. At
    // 24 or 32 bits it means no table.
    if (used == 0 && bits <= 8) used = 1u << bits;
    // Four bytes an entry: Dib1 gives 40 + 2 * 4 = 48, and Dib24 gives 40.
    return header + used * 4;
}

// Builds a WMF by appending finished records in call order; headers are made when bytes() or
// placeable() is called. Both are const, so one writer can give several files or be extended
// afterwards. The object count and the longest record are tracked along the way because the
// standard header states them.
class WmfWriter {
  public:
    // A record with its parameter words in file order.
    WmfWriter& rec(std::uint16_t function, std::initializer_list<int> words) {
        Out o;
        for (int w : words) o.i16(w);
        return rec(function, o.b);
    }
    WmfWriter& rec(std::uint16_t function, const Bytes& params) {
        Out o;
        // The size counts 16-bit words and includes the three words of size and function. An odd
        // number of parameter bytes is rounded up to match the padding: 5 bytes make 3 + 3 = 6
        // words.
        o.u32(static_cast<std::uint32_t>(3 + (params.size() + 1) / 2)).u16(function).raw(params).pad(2);
        m_records.insert(m_records.end(), o.b.begin(), o.b.end());
        // The header gives the longest record in words, hence the division by two.
        m_maxRecord = std::max<std::uint32_t>(m_maxRecord, static_cast<std::uint32_t>(o.b.size() / 2));
        return *this;
    }
    // Drawing helpers in the natural argument order.
    WmfWriter& windowOrg(int x, int y) { return rec(0x020B, {y, x}); }
    // WMF stores these parameters last first, so y precedes x: windowExt(30, 20) writes 20 and
    // then 30.
    WmfWriter& windowExt(int x, int y) { return rec(0x020C, {y, x}); }
    WmfWriter& mapMode(int m) { return rec(0x0103, {m}); }
    WmfWriter& viewportOrg(int x, int y) { return rec(0x020D, {y, x}); }
    WmfWriter& viewportExt(int x, int y) { return rec(0x020E, {y, x}); }
    WmfWriter& moveTo(int x, int y) { return rec(0x0214, {y, x}); }
    WmfWriter& lineTo(int x, int y) { return rec(0x0213, {y, x}); }
    // The same reversal puts the bottom right corner before the top left one.
    WmfWriter& rectangle(int l, int t, int r, int b) { return rec(0x041B, {b, r, t, l}); }
    WmfWriter& ellipse(int l, int t, int r, int b) { return rec(0x0418, {b, r, t, l}); }
    WmfWriter& roundRect(int l, int t, int r, int b, int w, int h) { return rec(0x061C, {h, w, b, r, t, l}); }
    // Serves the records that share this layout and differ just in their function number. The end
    // point comes first, then the start point, then the box.
    WmfWriter& arcLike(std::uint16_t fn, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
        return rec(fn, {ye, xe, ys, xs, b, r, t, l});
    }
    // The colour is a 32-bit value ahead of the coordinates, so the body is built from fields of
    // different widths.
    WmfWriter& setPixel(int x, int y, raster::COLORREF c) {
        return rec(0x041F, Out().u32(c).i16(y).i16(x).b);
    }
    // Unlike the single coordinates above, points in a list are stored x first, after their count.
    WmfWriter& poly(std::uint16_t fn, const std::vector<std::pair<int, int>>& pts) {
        Out o;
        o.i16(static_cast<int>(pts.size()));
        for (auto [x, y] : pts) o.i16(x).i16(y);
        return rec(fn, o.b);
    }
    // The point counts of the polygons stand together before the first point, so two passes are
    // needed.
    WmfWriter& polyPolygon(const std::vector<std::vector<std::pair<int, int>>>& polys) {
        Out o;
        o.u16(static_cast<unsigned>(polys.size()));
        for (auto& p : polys) o.u16(static_cast<unsigned>(p.size()));
        for (auto& p : polys)
            for (auto [x, y] : p) o.i16(x).i16(y);
        return rec(0x0538, o.b);
    }
    // The width is stored as a point whose y is not used, hence the zero after it. The record
    // carries no object index; a reader numbers objects as they are created, so the order of these
    // calls fixes what select() means.
    WmfWriter& pen(int style, int width, raster::COLORREF c) {
        ++m_objects;
        return rec(0x02FA, Out().u16(style).i16(width).i16(0).u32(c).b);
    }
    WmfWriter& brush(int style, raster::COLORREF c, int hatch = 0) {
        ++m_objects;
        return rec(0x02FC, Out().u16(style).u32(c).u16(hatch).b);
    }
    // The face name is written byte by byte as given, so the caller must encode it to match the
    // charset. A zero byte ends it, and its length is not limited here.
    WmfWriter& font(int height, int weight, int charset, const std::string& face) {
        ++m_objects;
        Out o;
        o.i16(height).i16(0).i16(0).i16(0).i16(weight).u8(0).u8(0).u8(0).u8(charset).u8(0).u8(0).u8(0).u8(0);
        for (char ch : face) o.u8(static_cast<unsigned char>(ch));
        o.u8(0);
        return rec(0x02FB, o.b);
    }
    WmfWriter& select(int index) { return rec(0x012D, {index}); }
    // The object count is left alone, so the header still covers the slots used so far.
    WmfWriter& remove(int index) { return rec(0x01F0, {index}); }
    WmfWriter& save() { return rec(0x001E, Bytes{}); }
    WmfWriter& restore(int n) { return rec(0x0127, {n}); }
    // The length counts the bytes of the string without the padding. Padding keeps y and x on a
    // word boundary: "abc" takes 2 + 3 bytes and gets one more.
    WmfWriter& textOut(int x, int y, const std::string& s) {
        Out o;
        o.i16(static_cast<int>(s.size()));
        for (char ch : s) o.u8(static_cast<unsigned char>(ch));
        o.pad(2).i16(y).i16(x);
        return rec(0x0521, o.b);
    }
    // The source extent and origin precede the target extent and origin, each with the vertical
    // value first. The DIB follows directly, header included.
    WmfWriter& stretchDib(int x, int y, int w, int h, int sx, int sy, int sw, int sh, const Bytes& dib,
                          std::uint32_t rop = 0x00CC0020u) {
        Out o;
        o.u32(rop).u16(0).i16(sh).i16(sw).i16(sy).i16(sx).i16(h).i16(w).i16(y).i16(x).raw(dib);
        return rec(0x0F43, o.b);
    }
    // Has no source extent, so source and target share w and h.
    WmfWriter& dibBitBlt(int x, int y, int w, int h, int sx, int sy, const Bytes& dib) {
        Out o;
        o.u32(0x00CC0020u).i16(sy).i16(sx).i16(h).i16(w).i16(y).i16(x).raw(dib);
        return rec(0x0940, o.b);
    }
    // Overrides the count for the header. Objects created later still add to it, so call this last
    // to state an exact number.
    WmfWriter& objects(int n) {
        m_objects = n;
        return *this;
    }

    // The standard header, the records and the end record.
    Bytes bytes() const {
        Out o;
        // Counted in words: 9 for the header, the records, and 3 for the end record. A writer
        // without records gives 12 words, or 24 bytes. The division is exact because rec() pads
        // records to whole words.
        const std::size_t words = (18 + m_records.size()) / 2 + 3;
        o.u16(1)
            .u16(9)
            .u16(0x0300)
            .u32(static_cast<std::uint32_t>(words))
            .u16(m_objects)
            .u32(m_maxRecord)
            .u16(0);
        o.raw(m_records);
        o.u32(3).u16(0);
        return o.b;
    }
    // With a placeable header: bounding box in units of `unitsPerInch`.
    Bytes placeable(int l, int t, int r, int b, int unitsPerInch, bool goodChecksum = true) const {
        Out h;
        // These fields make up 20 bytes, which are the ten words the checksum covers.
        h.u32(0x9AC6CDD7u).u16(0).i16(l).i16(t).i16(r).i16(b).u16(unitsPerInch).u32(0);
        std::uint16_t sum = 0;
        for (int i = 0; i < 10; ++i) sum ^= static_cast<std::uint16_t>(h.b[2 * i] | (h.b[2 * i + 1] << 8));
        // Flipping the lowest bit makes sure the stored sum differs from the right one.
        h.u16(goodChecksum ? sum : sum ^ 1);
        // The size stated in the standard header does not include the 22 bytes placed before it.
        return h.raw(bytes()).b;
    }

  private:
    Bytes m_records;
    int m_objects = 0;
    // Starts at the size of the end record, which is in the file even when nothing else is.
    std::uint32_t m_maxRecord = 3;
};

// Builds an EMF in the same way: calls append 4-byte aligned records, and bytes() puts the header
// before them and the end record after them. Objects differ from WMF in that the caller chooses
// the index, and fields are stored in their natural order.
class EmfWriter {
  public:
    // Frame in 0.01 mm; reference device of devW x devH pixels on mmW x mmH millimetres. The
    // default device has 10 pixels a millimetre: one frame unit is a tenth of a pixel.
    EmfWriter(int frameL, int frameT, int frameR, int frameB, int devW = 1000, int devH = 1000, int mmW = 100,
              int mmH = 100)
        : m_frame{frameL, frameT, frameR, frameB}, m_dev{devW, devH}, m_mm{mmW, mmH} {}
    // Device pixels, with right and bottom included: 0 to 6 is 7 pixels wide.
    EmfWriter& bounds(int l, int t, int r, int b) {
        m_bounds[0] = l, m_bounds[1] = t, m_bounds[2] = r, m_bounds[3] = b;
        return *this;
    }
    // A record: type, then the body after the 8-byte type/size prefix.
    EmfWriter& rec(std::uint32_t type, const Bytes& body) {
        Out o;
        // The size is in bytes, includes the 8-byte prefix and is rounded up to a multiple of four
        // to match the padding. A 45-byte body gives 8 + 48 = 56.
        o.u32(type)
            .u32(static_cast<std::uint32_t>(8 + ((body.size() + 3) & ~std::size_t{3})))
            .raw(body)
            .pad(4);
        m_records.insert(m_records.end(), o.b.begin(), o.b.end());
        ++m_count;
        return *this;
    }
    EmfWriter& ints(std::uint32_t type, std::initializer_list<std::int32_t> v) {
        Out o;
        for (auto x : v) o.i32(x);
        return rec(type, o.b);
    }
    EmfWriter& rectangle(int l, int t, int r, int b) { return ints(43, {l, t, r, b}); }
    EmfWriter& ellipse(int l, int t, int r, int b) { return ints(42, {l, t, r, b}); }
    EmfWriter& moveTo(int x, int y) { return ints(27, {x, y}); }
    EmfWriter& lineTo(int x, int y) { return ints(54, {x, y}); }
    EmfWriter& mapMode(int m) { return ints(17, {m}); }
    EmfWriter& windowExt(int x, int y) { return ints(9, {x, y}); }
    EmfWriter& viewportExt(int x, int y) { return ints(11, {x, y}); }
    EmfWriter& windowOrg(int x, int y) { return ints(10, {x, y}); }
    EmfWriter& viewportOrg(int x, int y) { return ints(12, {x, y}); }
    // The index must be the one later passed to select(), and should stay below the handle count
    // in the header, 16 unless handles() changes it. Index 0 is reserved in EMF, so start at 1.
    EmfWriter& brush(std::uint32_t index, int style, raster::COLORREF c, int hatch = 0) {
        return ints(39, {static_cast<int>(index), style, static_cast<std::int32_t>(c), hatch});
    }
    EmfWriter& pen(std::uint32_t index, int style, int width, raster::COLORREF c) {
        return ints(38, {static_cast<int>(index), style, width, 0, static_cast<std::int32_t>(c)});
    }
    // The cast keeps the bits, so a stock object with its high bit set passes through unchanged.
    EmfWriter& select(std::uint32_t index) { return ints(37, {static_cast<std::int32_t>(index)}); }
    // The four zeros are the bounding box that precedes the point count. Points are 16 bits a
    // coordinate, unlike those in moveTo() and lineTo().
    EmfWriter& poly16(std::uint32_t type, const std::vector<std::pair<int, int>>& pts) {
        Out o;
        o.i32(0).i32(0).i32(0).i32(0).u32(static_cast<std::uint32_t>(pts.size()));
        for (auto [x, y] : pts) o.i16(x).i16(y);
        return rec(type, o.b);
    }
    // A point maps to x * m11 + y * m21 + dx and x * m12 + y * m22 + dy. With (2, 0, 0, 3, 1, 0)
    // the point (2, 2) goes to (5, 6).
    EmfWriter& worldTransform(float m11, float m12, float m21, float m22, float dx, float dy) {
        return rec(35, Out().f32(m11).f32(m12).f32(m21).f32(m22).f32(dx).f32(dy).b);
    }
    EmfWriter& stretchDiBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh, const Bytes& dib,
                             std::uint32_t rop = 0x00CC0020u) {
        const std::size_t info = DibInfoSize(dib);
        Out o;
        o.i32(0).i32(0).i32(0).i32(0).i32(x).i32(y).i32(sx).i32(sy).i32(sw).i32(sh);
        // Offsets count from the start of the record, prefix included: 8 bytes of prefix and 72 of
        // fixed fields make 80. With a 40-byte info part the pixels start at 120. Changing the
        // fields around this means changing the 80 too.
        o.u32(80)
            .u32(static_cast<std::uint32_t>(info))
            .u32(static_cast<std::uint32_t>(80 + info))
            .u32(static_cast<std::uint32_t>(dib.size() - info));
        // The target size comes last here, separated from the target position by the source
        // rectangle and the offsets.
        o.u32(0).u32(rop).i32(w).i32(h).raw(dib);
        return rec(81, o.b);
    }
    // EMR_BITBLT, or EMR_STRETCHBLT when sw and sh are given; an empty DIB gives no source.
    EmfWriter& bitBlt(int x, int y, int w, int h, int sx, int sy, const Bytes& dib,
                      std::uint32_t rop = 0x00CC0020u, int sw = 0, int sh = 0) {
        const bool stretch = sw != 0 || sh != 0;
        // The stretching form has two more fields, the source extent, so its DIB starts 8 bytes
        // later.
        const std::uint32_t fixed = stretch ? 108 : 100;
        // Without a source the info size, both offsets and the pixel size become zero;
        // DibInfoSize() must not be called then, as it reads the header.
        const std::size_t info = dib.empty() ? 0 : DibInfoSize(dib);
        Out o;
        o.i32(0).i32(0).i32(0).i32(0).i32(x).i32(y).i32(w).i32(h).u32(rop).i32(sx).i32(sy);
        // An identity transform for the source, followed by a zero background colour and colour
        // usage.
        o.f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).u32(0).u32(0);
        o.u32(dib.empty() ? 0 : fixed).u32(static_cast<std::uint32_t>(info));
        o.u32(dib.empty() ? 0 : static_cast<std::uint32_t>(fixed + info))
            .u32(static_cast<std::uint32_t>(dib.size() - info));
        if (stretch) o.i32(sw).i32(sh);
        o.raw(dib);
        return rec(stretch ? 77 : 76, o.b);
    }
    EmfWriter& setDiBitsToDevice(int x, int y, int sx, int sy, int w, int h, int scans, const Bytes& dib) {
        const std::size_t info = DibInfoSize(dib);
        Out o;
        o.i32(0).i32(0).i32(0).i32(0).i32(x).i32(y).i32(sx).i32(sy).i32(w).i32(h);
        o.u32(76)
            .u32(static_cast<std::uint32_t>(info))
            .u32(static_cast<std::uint32_t>(76 + info))
            .u32(static_cast<std::uint32_t>(dib.size() - info));
        // The first scan line is 0, and scans tells how many lines the DIB supplies. The fixed
        // part ends here at 76 bytes.
        o.u32(0).u32(0).u32(static_cast<std::uint32_t>(scans)).raw(dib);
        return rec(80, o.b);
    }
    // EMR_CREATEDIBPATTERNBRUSHPT, or EMR_CREATEMONOBRUSH when `mono`.
    EmfWriter& patternBrush(std::uint32_t index, const Bytes& dib, bool mono = false) {
        const std::size_t info = DibInfoSize(dib);
        Out o;
        // The DIB follows 32 bytes of prefix and fixed fields, and both record types use this
        // layout.
        o.u32(index)
            .u32(0)
            .u32(32)
            .u32(static_cast<std::uint32_t>(info))
            .u32(static_cast<std::uint32_t>(32 + info))
            .u32(static_cast<std::uint32_t>(dib.size() - info))
            .raw(dib);
        return rec(mono ? 93 : 94, o.b);
    }
    // EMR_ALPHABLEND (114) and EMR_TRANSPARENTBLT (116): the EMR_STRETCHBLT layout with `word`
    // (the blend function's four bytes, or the transparent colour) in place of the raster operation.
    EmfWriter& composedBlit(std::uint32_t type, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                            std::uint32_t word, const Bytes& dib) {
        const std::size_t info = DibInfoSize(dib);
        Out o;
        o.i32(0).i32(0).i32(0).i32(0).i32(x).i32(y).i32(w).i32(h).u32(word).i32(sx).i32(sy);
        o.f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).u32(0).u32(0);
        // The fixed part is 108 bytes, as in the stretching form of bitBlt(), with the source
        // extent after the sizes.
        o.u32(108).u32(static_cast<std::uint32_t>(info)).u32(static_cast<std::uint32_t>(108 + info));
        o.u32(static_cast<std::uint32_t>(dib.size() - info)).i32(sw).i32(sh).raw(dib);
        return rec(type, o.b);
    }
    // EMR_MASKBLT (78): source and 1-bit mask DIBs (an empty source: none).
    EmfWriter& maskBlt(int x, int y, int w, int h, int sx, int sy, const Bytes& src, int mx, int my,
                       const Bytes& mask, std::uint32_t rop4) {
        const std::size_t info = src.empty() ? 0 : DibInfoSize(src), maskInfo = DibInfoSize(mask);
        // The mask follows the source DIB, so its offset moves with the source size. With no
        // source it is 128, right after the fixed part.
        const std::uint32_t maskAt = static_cast<std::uint32_t>(128 + src.size());
        Out o;
        o.i32(0).i32(0).i32(0).i32(0).i32(x).i32(y).i32(w).i32(h).u32(rop4).i32(sx).i32(sy);
        o.f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).u32(0).u32(0);
        o.u32(src.empty() ? 0 : 128).u32(static_cast<std::uint32_t>(info));
        o.u32(static_cast<std::uint32_t>(128 + info)).u32(static_cast<std::uint32_t>(src.size() - info));
        o.i32(mx).i32(my).u32(0).u32(maskAt).u32(static_cast<std::uint32_t>(maskInfo));
        o.u32(static_cast<std::uint32_t>(maskAt + maskInfo))
            .u32(static_cast<std::uint32_t>(mask.size() - maskInfo));
        return rec(78, o.raw(src).raw(mask).b);
    }
    // EMR_PLGBLT (79): the source's top-left, top-right and bottom-left corners land on the three
    // points; an empty mask: none.
    EmfWriter& plgBlt(const std::vector<std::pair<int, int>>& corners, int sx, int sy, int sw, int sh,
                      const Bytes& src, const Bytes& mask = {}) {
        const std::size_t info = DibInfoSize(src), maskInfo = mask.empty() ? 0 : DibInfoSize(mask);
        const std::uint32_t maskAt = static_cast<std::uint32_t>(140 + src.size());
        Out o;
        o.i32(0).i32(0).i32(0).i32(0);
        // Exactly three corners are needed: the offset of 140 counts 24 bytes for them, and
        // another number would shift the fields that follow.
        for (auto [x, y] : corners) o.i32(x).i32(y);
        o.i32(sx).i32(sy).i32(sw).i32(sh).f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).u32(0).u32(0);
        o.u32(140).u32(static_cast<std::uint32_t>(info)).u32(static_cast<std::uint32_t>(140 + info));
        o.u32(static_cast<std::uint32_t>(src.size() - info)).i32(0).i32(0).u32(0);
        // With no mask its offset and sizes are zero, which is how a reader can tell that it is
        // absent.
        o.u32(mask.empty() ? 0 : maskAt).u32(static_cast<std::uint32_t>(maskInfo));
        o.u32(static_cast<std::uint32_t>(maskAt + maskInfo))
            .u32(static_cast<std::uint32_t>(mask.size() - maskInfo));
        return rec(79, o.raw(src).raw(mask).b);
    }
    // EMR_GRADIENTFILL (118): vertices (x, y, colour) and shapes of two or three vertex indices.
    struct Vertex {
        int x, y;
        raster::COLORREF colour;
    };
    EmfWriter& gradientFill(std::uint32_t mode, const std::vector<Vertex>& vertices,
                            const std::vector<std::vector<std::uint32_t>>& shapes) {
        Out o;
        o.i32(0).i32(0).i32(0).i32(0).u32(static_cast<std::uint32_t>(vertices.size()));
        o.u32(static_cast<std::uint32_t>(shapes.size())).u32(mode);
        // Channels are 16 bits wide, with the 8-bit value in the high byte: 255 is stored as
        // 0xFF00. The last field is alpha, left at zero.
        for (const Vertex& v : vertices)
            o.i32(v.x)
                .i32(v.y)
                .u16(raster::GetRValue(v.colour) << 8)
                .u16(raster::GetGValue(v.colour) << 8)
                .u16(raster::GetBValue(v.colour) << 8)
                .u16(0);
        // Indices are written without a count for each shape, so the shapes must have the number
        // of indices that the mode implies.
        for (const auto& shape : shapes)
            for (std::uint32_t index : shape) o.u32(index);
        return rec(118, o.b);
    }
    // Region records: EMR_FILLRGN (71, brush), EMR_FRAMERGN (72, brush and frame size),
    // EMR_INVERTRGN (73) and EMR_PAINTRGN (74), over the union of the rectangles (l, t, r, b).
    EmfWriter& regionRecord(std::uint32_t type, const std::vector<std::array<int, 4>>& rects,
                            std::uint32_t brush = 0, int frameW = 0, int frameH = 0) {
        // The region data is built first because the record states its size before it: a 32-byte
        // header plus 16 bytes a rectangle, so two rectangles take 64.
        Out data;
        data.u32(32)
            .u32(1)
            .u32(static_cast<std::uint32_t>(rects.size()))
            .u32(static_cast<std::uint32_t>(16 * rects.size()));
        data.i32(0).i32(0).i32(0).i32(0);
        for (const auto& r : rects) data.i32(r[0]).i32(r[1]).i32(r[2]).i32(r[3]);
        Out o;
        o.i32(0).i32(0).i32(0).i32(0).u32(static_cast<std::uint32_t>(data.b.size()));
        // The optional fields sit between the size and the region data, so writing them for the
        // wrong type would shift the region.
        if (type == 71 || type == 72) o.u32(brush);
        if (type == 72) o.i32(frameW).i32(frameH);
        return rec(type, o.raw(data.b).b);
    }
    EmfWriter& textW(int x, int y, const std::u16string& s, unsigned options = 0) {
        Out o;
        // The fixed part adds up to 76 bytes with the prefix, which is the string offset written
        // below. The final zero there gives no array of character spacings.
        o.i32(0).i32(0).i32(0).i32(0).u32(1).f32(1).f32(1);
        o.i32(x)
            .i32(y)
            .u32(static_cast<std::uint32_t>(s.size()))
            .u32(76)
            .u32(options)
            .i32(0)
            .i32(0)
            .i32(0)
            .i32(0)
            .u32(0);
        // The length written above counts UTF-16 units, so a character stored as a surrogate pair
        // counts as two.
        for (char16_t c : s) o.u16(c);
        return rec(84, o.b);
    }
    EmfWriter& font(std::uint32_t index, int height, int weight, const std::u16string& face) {
        Out o;
        o.u32(index).i32(height).i32(0).i32(0).i32(0).i32(weight).u8(0).u8(0).u8(0).u8(1).u32(0);
        // The face name fills a fixed field of 32 units. Shorter names are padded with zeros;
        // longer ones are cut, and a name of 32 units leaves no room for the ending zero.
        for (std::size_t i = 0; i < 32; ++i) o.u16(i < face.size() ? face[i] : 0);
        return rec(82, o.b);
    }
    EmfWriter& handles(int n) {
        m_handles = n;
        return *this;
    }

    Bytes bytes() const {
        Out eof;
        // The end record is 20 bytes with no palette entries, and repeats its own size in the last
        // field.
        eof.u32(14).u32(20).u32(0).u32(16).u32(20);
        Out o;
        // The total covers the 88-byte header, the records and the end record; without records it
        // is 108. The record count below adds 2 because m_count leaves out the header and the end
        // record.
        const std::uint32_t total = static_cast<std::uint32_t>(88 + m_records.size() + eof.b.size());
        o.u32(1).u32(88);
        for (int v : m_bounds) o.i32(v);
        for (int v : m_frame) o.i32(v);
        o.u32(0x464D4520u)
            .u32(0x10000)
            .u32(total)
            .u32(m_count + 2)
            .u16(m_handles)
            .u16(0)
            .u32(0)
            .u32(0)
            .u32(0);
        o.i32(m_dev[0]).i32(m_dev[1]).i32(m_mm[0]).i32(m_mm[1]);
        o.raw(m_records).raw(eof.b);
        return o.b;
    }

  private:
    int m_frame[4];
    // Right and bottom are inclusive, so -1 with an origin of 0 means empty bounds: -1 - 0 + 1 =
    // 0.
    int m_bounds[4] = {0, 0, -1, -1};
    int m_dev[2];
    int m_mm[2];
    Bytes m_records;
    std::uint32_t m_count = 0;
    // Written to the header as it stands; creating objects does not raise it.
    int m_handles = 16;
};

}  // namespace mftest
