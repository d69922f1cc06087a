// The TGA format for pictures: header checks and the decoder of uncompressed and run-length
// encoded true-colour, grey and colour-mapped pixels.
#include "platform/forms/PictureTga.h"

#include <array>
#include <new>

#include "platform/forms/RuntimeError.h"
#include "platform/raster/Surface.h"

namespace forms {
namespace {

constexpr std::size_t kHeaderBytes = 18;
constexpr std::uint32_t kOpaque = 0xFF000000u;

[[noreturn]] void RaiseInvalid() {
    throw RuntimeError(kErrInvalidPicture, StandardDescription(kErrInvalidPicture), "LoadPicture");
}

std::uint32_t GetU16(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
}

struct TgaHeader {
    unsigned idLength = 0, mapType = 0, imageType = 0;
    unsigned mapFirst = 0, mapLength = 0, mapEntryBits = 0;
    unsigned width = 0, height = 0, depth = 0, descriptor = 0;

    bool rle() const { return imageType >= 9; }
    bool mapped() const { return imageType == 1 || imageType == 9; }
    bool grey() const { return imageType == 3 || imageType == 11; }
    unsigned attributeBits() const { return descriptor & 0x0Fu; }
    bool rightToLeft() const { return (descriptor & 0x10u) != 0; }
    bool topDown() const { return (descriptor & 0x20u) != 0; }
    unsigned pixelBytes() const { return (depth + 7) / 8; }
    unsigned mapEntryBytes() const { return (mapEntryBits + 7) / 8; }
    std::uint64_t mapBytes() const { return mapType == 1 ? std::uint64_t{mapLength} * mapEntryBytes() : 0; }
    std::uint64_t pixels() const { return std::uint64_t{width} * height; }
};

TgaHeader ReadHeader(const std::uint8_t* d) {
    TgaHeader h;
    h.idLength = d[0];
    h.mapType = d[1];
    h.imageType = d[2];
    h.mapFirst = GetU16(d + 3);
    h.mapLength = GetU16(d + 5);
    h.mapEntryBits = d[7];
    h.width = GetU16(d + 12);
    h.height = GetU16(d + 14);
    h.depth = d[16];
    h.descriptor = d[17];
    return h;
}

bool ColourDepth(unsigned bits) {
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

bool Decodable(const TgaHeader& h) {
    if (h.mapType > 1 || (h.descriptor & 0xC0u) != 0 || h.attributeBits() > 8) return false;
    if (h.width == 0 || h.height == 0) return false;
    // A colour map, when present, has entries of a colour depth (true-colour and grey files may
    // carry one they do not use).
    if (h.mapType == 1 && !ColourDepth(h.mapEntryBits)) return false;
    if (h.mapped()) return h.mapType == 1 && h.mapLength > 0 && h.depth == 8;
    if (h.grey()) return h.depth == 8;
    return (h.imageType == 2 || h.imageType == 10) && ColourDepth(h.depth);
}

// Widens a 5-bit channel to 8 bits, so that 31 gives 255.
std::uint32_t Widen5(std::uint32_t v) {
    return v << 3 | v >> 2;
}

// Turns stored pixels (or colour-map entries) into 0xAARRGGBB: B, G, R (and A) bytes, or 16 bits
// of 1-5-5-5, whose top bit is opacity only when the header declares an attribute bit.
class ColourReader {
  public:
    ColourReader(unsigned bits, unsigned attributeBits)
        : m_bytes((bits + 7) / 8), m_alpha16(bits == 16 && attributeBits >= 1) {}
    unsigned bytes() const { return m_bytes; }
    // Whether the colours carry an opacity of their own.
    bool alpha() const { return m_bytes == 4 || m_alpha16; }
    std::uint32_t operator()(const std::uint8_t* p) const {
        switch (m_bytes) {
            case 2: {
                const std::uint32_t v = GetU16(p);
                const std::uint32_t a = !m_alpha16 || (v & 0x8000u) ? kOpaque : 0u;
                return a | Widen5(v >> 10 & 31u) << 16 | Widen5(v >> 5 & 31u) << 8 | Widen5(v & 31u);
            }
            case 3:
                return kOpaque | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
            default:
                return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 |
                       p[0];
        }
    }

  private:
    unsigned m_bytes;
    bool m_alpha16;
};

// Turns one stored pixel into 0xAARRGGBB: a colour, a grey level or an index into the colour map.
class PixelReader {
  public:
    PixelReader(const TgaHeader& h, const std::uint8_t* map)
        : m_colour(h.mapped() ? h.mapEntryBits : h.depth, h.attributeBits()),
          m_grey(h.grey()),
          m_mapped(h.mapped()) {
        if (!m_mapped) return;
        m_palette.fill(kOpaque);
        for (unsigned k = 0; k < h.mapLength && h.mapFirst + k < m_palette.size(); ++k)
            m_palette[h.mapFirst + k] = m_colour(map + std::size_t{k} * m_colour.bytes());
    }
    unsigned bytes() const { return m_mapped || m_grey ? 1 : m_colour.bytes(); }
    bool alpha() const { return !m_grey && m_colour.alpha(); }
    std::uint32_t operator()(const std::uint8_t* p) const {
        if (m_mapped) return m_palette[*p];
        if (m_grey) return kOpaque | std::uint32_t{*p} * 0x010101u;
        return m_colour(p);
    }

  private:
    ColourReader m_colour;
    bool m_grey;
    bool m_mapped;
    std::array<std::uint32_t, 256> m_palette{};
};

// Places pixels in the order the file stores them: row by row from the origin's corner.
class PixelTarget {
  public:
    PixelTarget(raster::Surface& s, const TgaHeader& h)
        : m_s(s), m_topDown(h.topDown()), m_rightToLeft(h.rightToLeft()), m_left(h.pixels()) {
        StartRow();
    }
    std::uint64_t left() const { return m_left; }
    void put(std::uint32_t pixel) {
        m_rowStart[m_x] = pixel;
        m_anyAlpha |= pixel;
        m_x += m_step;
        --m_left;
        if (--m_inRow == 0 && m_left > 0) {
            ++m_fileRow;
            StartRow();
        }
    }
    // The opacity bits of every pixel put, or-ed together.
    std::uint32_t anyAlpha() const { return m_anyAlpha >> 24; }

  private:
    void StartRow() {
        m_rowStart = m_s.row(m_topDown ? m_fileRow : m_s.height() - 1 - m_fileRow);
        m_x = m_rightToLeft ? m_s.width() - 1 : 0;
        m_step = m_rightToLeft ? -1 : 1;
        m_inRow = m_s.width();
    }

    raster::Surface& m_s;
    bool m_topDown, m_rightToLeft;
    std::uint64_t m_left;
    std::uint32_t* m_rowStart = nullptr;
    int m_fileRow = 0, m_x = 0, m_step = 1, m_inRow = 0;
    std::uint32_t m_anyAlpha = 0;
};

void DecodeUncompressed(const std::uint8_t* p, const PixelReader& read, PixelTarget& out) {
    const unsigned step = read.bytes();
    while (out.left() > 0) {
        out.put(read(p));
        p += step;
    }
}

// Packets of a count byte (top bit: a run of one pixel repeated; else that many stored pixels)
// and 1 to 128 pixels. Packets may cross rows; one that runs past the last pixel, or data that
// ends before it, is malformed.
void DecodeRle(const std::uint8_t* data, std::size_t size, std::size_t at, const PixelReader& read,
               PixelTarget& out) {
    const unsigned step = read.bytes();
    while (out.left() > 0) {
        if (at >= size) RaiseInvalid();
        const unsigned head = data[at++];
        const std::uint64_t count = (head & 0x7Fu) + 1;
        if (count > out.left()) RaiseInvalid();
        const std::uint64_t stored = head & 0x80u ? 1 : count;
        if ((size - at) / step < stored) RaiseInvalid();
        if (head & 0x80u) {
            const std::uint32_t pixel = read(data + at);
            for (std::uint64_t k = 0; k < count; ++k) out.put(pixel);
        } else {
            for (std::uint64_t k = 0; k < count; ++k) out.put(read(data + at + k * step));
        }
        at += static_cast<std::size_t>(stored * step);
    }
}

// The fewest bytes of pixel data that can fill the image: every pixel stored, or for run-length
// data one packet of a single pixel per 128.
std::uint64_t LeastPixelBytes(const TgaHeader& h, unsigned pixelBytes) {
    if (!h.rle()) return h.pixels() * pixelBytes;
    return (h.pixels() + 127) / 128 * (1 + pixelBytes);
}

}  // namespace

bool LooksLikeTga(const std::uint8_t* data, std::size_t size) {
    return size >= kHeaderBytes && Decodable(ReadHeader(data));
}

Picture DecodeTga(const std::uint8_t* data, std::size_t size) {
    if (!LooksLikeTga(data, size)) RaiseInvalid();
    const TgaHeader h = ReadHeader(data);
    if (static_cast<std::int64_t>(h.pixels()) > kMaxPicturePixels) Raise(kErrOutOfMemory);
    const std::uint64_t mapAt = kHeaderBytes + h.idLength;
    const std::uint64_t pixelsAt = mapAt + h.mapBytes();
    if (pixelsAt > size) RaiseInvalid();
    const PixelReader read(h, data + mapAt);
    if (LeastPixelBytes(h, read.bytes()) > size - pixelsAt) RaiseInvalid();
    raster::Surface s;
    try {
        // Every pixel is written below, or the decoding fails.
        s = raster::Surface::ForOverwrite(static_cast<int>(h.width), static_cast<int>(h.height));
    } catch (const std::bad_alloc&) {
        Raise(kErrOutOfMemory);
    }
    PixelTarget out(s, h);
    if (h.rle())
        DecodeRle(data, size, static_cast<std::size_t>(pixelsAt), read, out);
    else
        DecodeUncompressed(data + pixelsAt, read, out);
    if (read.alpha() && out.anyAlpha() != 0) return Picture::FromArgb(std::move(s), PictureType::Bitmap);
    // No opacity, or one that is zero everywhere: opaque.
    if (read.alpha())
        for (int y = 0; y < s.height(); ++y)
            for (std::uint32_t* p = s.row(y); p != s.row(y) + s.width(); ++p) *p |= kOpaque;
    return Picture(std::move(s), PictureType::Bitmap);
}

}  // namespace forms
