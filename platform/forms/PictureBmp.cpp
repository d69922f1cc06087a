// The Windows bitmap format for pictures: header checks, the RLE4 / RLE8 decoder, the decoder of
// pixels by colour masks and the 24-bit writer.
#include "platform/forms/PictureBmp.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "platform/forms/Picture.h"
#include "platform/forms/RuntimeError.h"

namespace forms {
namespace {

// Turns the bytes of a bitmap file into pixel surfaces and writes surfaces back as 24-bit files.
// ReadBmpHeader runs first and fills a BmpHeader with sizes, offsets and masks; its rle(),
// IsPlainBmp and IsMaskedBmp then tell which of the three decoders takes the data. Each decoder
// tests that choice again and raises on a header it does not handle. Offsets and lengths are kept
// in 64 bits, so sums of 32-bit fields from the file cannot wrap before they are compared with the
// file size. Pixels are held as alpha, red, green, blue from the top byte down.
[[noreturn]] void RaiseInvalid() {
    throw RuntimeError(kErrInvalidPicture, StandardDescription(kErrInvalidPicture), "LoadPicture");
}

// Reads byte by byte, so p may have any alignment: 0x28 0x01 gives 0x0128. The caller must have
// checked that the bytes exist; there is no bounds check here or in GetU32.
std::uint32_t GetU16(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
}

std::uint32_t GetU32(const std::uint8_t* p) {
    return GetU16(p) | GetU16(p + 2) << 16;
}

void PutU16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(std::uint8_t* p, std::uint32_t v) {
    PutU16(p, v & 0xFFFF);
    PutU16(p + 2, v >> 16);
}

// Returns opaque pixels, ready to store. A colour count of 0 means a full table, so 4 bits give 16
// entries. The count is limited to 256 before the table's end is computed, and the table must end
// both before the pixel data and inside the file. Entries are blue, green, red; a fourth byte,
// where there is one, is skipped through paletteEntrySize.
std::vector<std::uint32_t> ReadPalette(const std::uint8_t* data, std::size_t size, const BmpHeader& h) {
    const std::uint64_t count = h.colours != 0 ? h.colours : (std::uint64_t{1} << h.bpp);
    if (count > 256) RaiseInvalid();
    const std::uint64_t end = h.paletteOffset + count * h.paletteEntrySize;
    if (end > h.offBits || end > size) RaiseInvalid();
    std::vector<std::uint32_t> palette;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint8_t* e = data + h.paletteOffset + i * h.paletteEntrySize;
        palette.push_back(0xFF000000u | std::uint32_t{e[2]} << 16 | std::uint32_t{e[1]} << 8 | e[0]);
    }
    return palette;
}

// Writes decoded indices into the surface, clipped to the rows and columns it has.
class RleTarget {
  public:
    RleTarget(raster::Surface& s, std::vector<std::uint32_t> palette)
        : m_s(s), m_palette(std::move(palette)) {}
    void put(std::int64_t x, std::int64_t fileRow, unsigned index) {
        // Neither value needs a test against zero: the decoder starts at 0 and only adds to them.
        // A run or a delta may carry them past the edge, and such pixels are dropped here.
        if (x >= m_s.width() || fileRow >= m_s.height()) return;
        // File rows count from the bottom, surface rows from the top: with height 10, file row 0
        // lands in row 9.
        const int y = m_s.height() - 1 - static_cast<int>(fileRow);
        m_s.at(static_cast<int>(x), y) = index < m_palette.size() ? m_palette[index] : 0xFF000000u;
    }

  private:
    raster::Surface& m_s;
    std::vector<std::uint32_t> m_palette;
};

// The masks of a bit-field bitmap: inside a header of 52 bytes or more (alpha from 56 on), else
// right after the header, where they come before the palette.
void ReadMasks(const std::uint8_t* data, std::size_t size, std::uint32_t headerSize, BmpHeader* h) {
    // With a 40-byte header the masks start at 14 + 40 = 54, the same place as in a larger header,
    // but there they lie outside the header. The palette offset then has to move past them, from
    // 54 to 66 for three masks.
    const bool inHeader = headerSize >= 52;
    const std::uint64_t at = inHeader ? 54 : 14 + std::uint64_t{headerSize};
    const unsigned count =
        inHeader ? (headerSize >= 56 ? 4 : 3) : (h->compression == kBiAlphaBitfields ? 4 : 3);
    if (at + 4 * count > size) RaiseInvalid();
    h->masks = BmpMasks{GetU32(data + at), GetU32(data + at + 4), GetU32(data + at + 8),
                        count == 4 ? GetU32(data + at + 12) : 0};
    if (!inHeader) h->paletteOffset += 4 * count;
}

BmpMasks DefaultMasks(std::uint32_t bpp) {
    if (bpp == 16) return BmpMasks{0x7C00, 0x03E0, 0x001F, 0};
    return BmpMasks{0xFF0000, 0xFF00, 0xFF, 0};
}

// One colour channel of a masked pixel: where its bits are and how many, widened to 8 bits.
class MaskChannel {
  public:
    // The mask 0x7C00 gives shift 10 and 5 bits. The width runs from the lowest to the highest set
    // bit. A zero mask is handled apart, giving 0 bits, which present() reports as a missing
    // channel.
    explicit MaskChannel(std::uint32_t mask)
        : m_mask(mask),
          m_shift(mask ? std::countr_zero(mask) : 0),
          m_bits(mask ? std::bit_width(mask >> m_shift) : 0) {}
    bool present() const { return m_bits > 0; }
    std::uint32_t operator()(std::uint32_t pixel) const {
        if (m_bits == 0) return 0;  // a channel without bits is dark
        const std::uint32_t v = (pixel & m_mask) >> m_shift;
        // Wide channels keep their top 8 bits: a 10-bit 1023 becomes 1023 >> 2 = 255.
        if (m_bits >= 8) return v >> (m_bits - 8);
        // Fewer than 8 bits: the value repeated from the top, so all ones widen to 255.
        std::uint32_t out = 0;
        // The 5-bit value 16 is appended twice, giving 528 in 10 bits; dropping the 2 surplus bits
        // leaves 132.
        int filled = 0;
        for (; filled < 8; filled += m_bits) out = out << m_bits | v;
        return (out >> (filled - 8)) & 0xFFu;
    }

  private:
    std::uint32_t m_mask;
    int m_shift;
    int m_bits;
};

}  // namespace

// Fills a local header and copies it out at the end, so the caller's header is untouched when a
// check raises or the content is not a bitmap. The order of the checks matters: a length test
// comes before the reads that need it, and the pixel limit before the row arithmetic.
bool ReadBmpHeader(const std::uint8_t* data, std::size_t size, BmpHeader* header) {
    if (size < 2 || data[0] != 'B' || data[1] != 'M') return false;
    if (size < 18) RaiseInvalid();
    BmpHeader h;
    h.offBits = GetU32(data + 10);
    const std::uint32_t headerSize = GetU32(data + 14);
    // The short form has 16-bit sizes and no compression or colour count, so those two keep their
    // defaults: uncompressed and a full palette. Any other header below 40 bytes is refused.
    if (headerSize == 12 && size >= 26) {
        h.width = GetU16(data + 18);
        h.height = static_cast<std::int16_t>(GetU16(data + 20));
        h.bpp = GetU16(data + 24);
        h.paletteEntrySize = 3;
    } else if (headerSize >= 40 && size >= 14 + std::uint64_t{headerSize}) {
        h.width = static_cast<std::int32_t>(GetU32(data + 18));
        h.height = static_cast<std::int32_t>(GetU32(data + 22));
        h.bpp = GetU16(data + 28);
        h.compression = GetU32(data + 30);
        h.colours = GetU32(data + 46);
    } else {
        RaiseInvalid();
    }
    h.paletteOffset = 14 + std::uint64_t{headerSize};
    h.masks = DefaultMasks(h.bpp);
    // Runs after paletteOffset is set, because ReadMasks may add to it, and after the default
    // masks, which it replaces.
    if (h.bitfields()) ReadMasks(data, size, headerSize, &h);
    // The height came from at most 32 bits and is held in 64, so negating the lowest 32-bit value
    // is well defined. For the same reason width times rows below cannot overflow.
    const std::int64_t rows = h.height < 0 ? -h.height : h.height;
    if (h.width <= 0 || rows == 0) RaiseInvalid();
    if (h.width * rows > kMaxPicturePixels) Raise(kErrOutOfMemory);
    if (h.offBits >= size) RaiseInvalid();
    // Run-length data has no length that follows from the size, so only the depth is checked here;
    // DecodeBmpRle itself stops at the end of the data.
    if (h.compression == kBiRle8 && h.bpp != 8) RaiseInvalid();
    if (h.compression == kBiRle4 && h.bpp != 4) RaiseInvalid();
    if (h.compression == kBiAlphaBitfields && h.bpp != 16 && h.bpp != 32) RaiseInvalid();
    if (h.compression == kBiRgb || h.bitfields()) {
        if (h.bpp != 1 && h.bpp != 4 && h.bpp != 8 && h.bpp != 16 && h.bpp != 24 && h.bpp != 32)
            RaiseInvalid();
        // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words,
        // so 16 bytes.
        const std::uint64_t rowBytes = ((static_cast<std::uint64_t>(h.width) * h.bpp + 31) / 32) * 4;
        if (h.offBits + rowBytes * static_cast<std::uint64_t>(rows) > size) RaiseInvalid();
    }
    *header = h;
    return true;
}

raster::Surface DecodeBmpRle(const std::uint8_t* data, std::size_t size, const BmpHeader& h) {
    if (!h.rle() || h.height <= 0) RaiseInvalid();
    std::vector<std::uint32_t> palette = ReadPalette(data, size, h);
    raster::Surface s(static_cast<int>(h.width), static_cast<int>(h.height));
    // Background for pixels that the stream skips. This has to read the palette before it is moved
    // into the target on the next line.
    s.fill(raster::FromPixel(palette.empty() ? 0xFF000000u : palette[0]));
    RleTarget out(s, std::move(palette));
    const bool four = h.compression == kBiRle4;
    std::size_t i = static_cast<std::size_t>(h.offBits);
    std::int64_t x = 0, row = 0;
    // A command takes two bytes, so a single byte left over ends the decoding. A delta or line end
    // that moves past the last row ends it too.
    while (i + 1 < size && row < h.height) {
        const unsigned count = data[i];
        const unsigned value = data[i + 1];
        i += 2;
        if (count > 0) {  // an encoded run
            // Four-bit runs alternate the two halves of the value, high half first: count 5 with
            // 0x12 gives 1, 2, 1, 2, 1. At the row's end x stops at the width and stays there
            // until a line end resets it.
            for (unsigned k = 0; k < count && x < h.width; ++k, ++x)
                out.put(x, row, four ? ((k & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++row;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // delta
            if (i + 1 >= size) break;
            x += data[i];
            row += data[i + 1];
            i += 2;
        } else {  // an absolute run of `value` pixels, its bytes padded to an even count
            // Five pixels take 3 bytes at 4 bits, or 5 bytes at 8 bits; the padding makes that 4
            // or 6 bytes in the stream.
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            // i is at most size here, so the subtraction cannot wrap. A run cut off by the end of
            // the data still gives the pixels whose bytes exist.
            const std::size_t available = std::min(bytes, size - i);
            for (unsigned k = 0; k < value; ++k, ++x) {
                const std::size_t at = four ? k / 2 : k;
                if (at >= available) break;
                const unsigned b = data[i + at];
                out.put(x, row, four ? ((k & 1) ? b & 0x0F : b >> 4) : b);
            }
            // Steps over the whole run, also when its pixels were clipped, so the next command is
            // read from the right place. Passing the end is harmless, as the loop condition then
            // fails.
            i += bytes + (bytes & 1);
        }
    }
    return s;
}

bool IsPlainBmp(const BmpHeader& h) {
    return h.compression == kBiRgb && (h.bpp == 1 || h.bpp == 4 || h.bpp == 8 || h.bpp == 24 || h.bpp == 32);
}

raster::Surface DecodeBmpUncompressed(const std::uint8_t* data, std::size_t size, const BmpHeader& h) {
    if (!IsPlainBmp(h)) RaiseInvalid();
    const std::vector<std::uint32_t> palette =
        h.bpp <= 8 ? ReadPalette(data, size, h) : std::vector<std::uint32_t>();
    const int w = static_cast<int>(h.width);
    const int rows = static_cast<int>(h.height < 0 ? -h.height : h.height);
    const std::uint64_t rowBytes = ((static_cast<std::uint64_t>(w) * h.bpp + 31) / 32) * 4;
    if (h.offBits + rowBytes * static_cast<std::uint64_t>(rows) > size) RaiseInvalid();
    raster::Surface s(w, rows);
    // Selects one index: 1, 15 or 255 for 1, 4 or 8 bits. The 24- and 32-bit branches do not use
    // it.
    const unsigned mask = (1u << (h.bpp <= 8 ? h.bpp : 1)) - 1;
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* src = data + h.offBits + rowBytes * static_cast<std::uint64_t>(r);
        std::uint32_t* dst = s.row(h.height < 0 ? r : rows - 1 - r);
        if (h.bpp == 24) {
            for (int x = 0; x < w; ++x, src += 3)
                dst[x] = 0xFF000000u | std::uint32_t{src[2]} << 16 | std::uint32_t{src[1]} << 8 | src[0];
        } else if (h.bpp == 32) {
            for (int x = 0; x < w; ++x, src += 4)
                dst[x] = 0xFF000000u | std::uint32_t{src[2]} << 16 | std::uint32_t{src[1]} << 8 | src[0];
        } else {
            const unsigned perByte = 8 / h.bpp;
            for (int x = 0; x < w; ++x) {
                // The leftmost pixel sits in the top bits. At 1 bit, pixel 10 is in byte 1 with
                // shift 8 - (1 + 2) = 5; at 4 bits, even pixels use shift 4 and odd ones 0.
                const unsigned shift = 8 - h.bpp * (1 + static_cast<unsigned>(x) % perByte);
                const unsigned index = (src[static_cast<unsigned>(x) / perByte] >> shift) & mask;
                dst[x] = index < palette.size() ? palette[index] : 0xFF000000u;
            }
        }
    }
    return s;
}

bool IsMaskedBmp(const BmpHeader& h) {
    return (h.compression == kBiRgb && h.bpp == 16) || (h.bitfields() && (h.bpp == 16 || h.bpp == 32));
}

Picture DecodeBmpMasked(const std::uint8_t* data, std::size_t size, const BmpHeader& h) {
    if (!IsMaskedBmp(h)) RaiseInvalid();
    const int w = static_cast<int>(h.width);
    const int rows = static_cast<int>(h.height < 0 ? -h.height : h.height);
    const std::uint64_t rowBytes = ((static_cast<std::uint64_t>(w) * h.bpp + 31) / 32) * 4;
    if (h.offBits + rowBytes * static_cast<std::uint64_t>(rows) > size) RaiseInvalid();
    const MaskChannel red(h.masks.red), green(h.masks.green), blue(h.masks.blue), alpha(h.masks.alpha);
    const unsigned step = h.bpp / 8;
    raster::Surface s(w, rows);
    std::uint32_t anyAlpha = 0;
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* src = data + h.offBits + rowBytes * static_cast<std::uint64_t>(r);
        std::uint32_t* dst = s.row(h.height < 0 ? r : rows - 1 - r);
        for (int x = 0; x < w; ++x, src += step) {
            const std::uint32_t p = step == 2 ? GetU16(src) : GetU32(src);
            const std::uint32_t a = alpha.present() ? alpha(p) : 0xFFu;
            // Collects the alpha bits of the whole image, so that one pass is enough to tell
            // whether any pixel has opacity.
            anyAlpha |= a;
            dst[x] = a << 24 | red(p) << 16 | green(p) << 8 | blue(p);
        }
    }
    if (!alpha.present()) return Picture(std::move(s), PictureType::Bitmap);
    // Alpha bytes that are all zero carry no opacity (many writers leave them so): opaque.
    if (anyAlpha == 0) {
        for (int y = 0; y < rows; ++y)
            for (std::uint32_t* p = s.row(y); p != s.row(y) + w; ++p) *p |= 0xFF000000u;
        return Picture(std::move(s), PictureType::Bitmap);
    }
    return Picture::FromArgb(std::move(s), PictureType::Bitmap);
}

void WriteBmp(const raster::Surface& image, const ChunkWriter& write) {
    // Width 5 needs 15 bytes, rounded up to 16.
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(image.width()) * 3 + 3) & ~std::uint64_t{3};
    const std::uint64_t pixelBytes = rowBytes * static_cast<std::uint64_t>(image.height());
    // Sizes that do not fit the 32-bit fields are written as 0, which readers take as "compute it".
    const std::uint64_t fileBytes = 54 + pixelBytes;
    std::uint8_t header[54] = {};
    header[0] = 'B';
    header[1] = 'M';
    PutU32(header + 2, fileBytes <= 0xFFFFFFFFu ? static_cast<std::uint32_t>(fileBytes) : 0);
    PutU32(header + 10, 54);
    PutU32(header + 14, 40);
    PutU32(header + 18, static_cast<std::uint32_t>(image.width()));
    PutU32(header + 22, static_cast<std::uint32_t>(image.height()));  // positive: bottom-up
    PutU16(header + 26, 1);
    PutU16(header + 28, 24);
    PutU32(header + 30, kBiRgb);
    PutU32(header + 34, pixelBytes <= 0xFFFFFFFFu ? static_cast<std::uint32_t>(pixelBytes) : 0);
    PutU32(header + 38, 3780);  // 96 dpi
    PutU32(header + 42, 3780);
    write(header, sizeof header);
    // Rows are gathered into blocks of about 1 MiB so that writes stay few on large images.
    const std::size_t rowsPerBlock =
        static_cast<std::size_t>(std::max<std::uint64_t>(1, (1u << 20) / rowBytes));
    // Zeroed once: the loop overwrites just the colour bytes, so the padding at each row's end
    // stays 0 when the block is used again. A row longer than 1 MiB gets a block of its own.
    std::vector<std::uint8_t> block(static_cast<std::size_t>(rowBytes) * rowsPerBlock, 0);
    std::size_t filled = 0;
    for (int y = image.height() - 1; y >= 0; --y) {
        std::uint8_t* out = block.data() + filled * rowBytes;
        const std::uint32_t* in = image.row(y);
        for (int x = 0; x < image.width(); ++x) {
            out[3 * x] = static_cast<std::uint8_t>(in[x]);            // blue
            out[3 * x + 1] = static_cast<std::uint8_t>(in[x] >> 8);   // green
            out[3 * x + 2] = static_cast<std::uint8_t>(in[x] >> 16);  // red
        }
        // The top row comes last in the file, so y == 0 also sends a block that is partly filled.
        if (++filled == rowsPerBlock || y == 0) {
            write(block.data(), filled * rowBytes);
            filled = 0;
        }
    }
}

}  // namespace forms
