// The Windows bitmap format for pictures: header checks done before any decoder runs, our own
// RLE4 / RLE8 decoder (so that every stream, also a malformed one, has one defined result), our
// own decoder of 16- and 32-bit pixels by colour masks, and the uncompressed 24-bit writer of
// SavePicture.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/forms/Picture.h"
#include "platform/forms/PictureFile.h"
#include "platform/raster/Surface.h"

namespace forms {

enum BmpCompression : std::uint32_t {
    kBiRgb = 0,
    kBiRle8 = 1,
    kBiRle4 = 2,
    kBiBitfields = 3,
    kBiAlphaBitfields = 6,
};

// The colour masks of 16- and 32-bit pixels, in the order red, green, blue, alpha. A zero alpha
// mask means the pixels carry no opacity.
struct BmpMasks {
    std::uint32_t red = 0, green = 0, blue = 0, alpha = 0;
};

struct BmpHeader {
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: rows stored top-down
    std::uint32_t bpp = 0;
    std::uint32_t compression = kBiRgb;
    std::uint64_t offBits = 0;  // start of the pixel data in the file
    std::uint64_t paletteOffset = 0;
    std::uint32_t paletteEntrySize = 4;  // 3 in the old 12-byte header form
    std::uint64_t colours = 0;           // palette entries used (0: 2^bpp for bpp <= 8)
    BmpMasks masks;  // with bit-field compression: the masks of the header; else the defaults
    bool rle() const { return compression == kBiRle8 || compression == kBiRle4; }
    bool bitfields() const { return compression == kBiBitfields || compression == kBiAlphaBitfields; }
};

// False for content that does not start with "BM". For BMP content, checks the headers: a size
// above kMaxPicturePixels raises 7; headers that do not fit the file, a zero size, an
// unknown depth or uncompressed pixel data shorter than the headers promise raise 481.
bool ReadBmpHeader(const std::uint8_t* data, std::size_t size, BmpHeader* header);

// Decodes RLE8 / RLE4 pixel data (header.rle() must hold). Runs, absolute runs (padded to 16 bits),
// end of line, delta and end of bitmap are followed; pixels beyond a row's end are dropped, pixels
// the stream never sets take palette entry 0, indices beyond the palette give black, and the end
// of the data ends the bitmap. Top-down RLE and a palette outside the file raise 481.
raster::Surface DecodeBmpRle(const std::uint8_t* data, std::size_t size, const BmpHeader& header);

// True when DecodeBmpUncompressed takes the header: no compression at 1, 4, 8, 24 or 32 bits.
bool IsPlainBmp(const BmpHeader& header);
// Decodes uncompressed pixel data (IsPlainBmp must hold; ReadBmpHeader has checked its length).
// Rows bottom-up or top-down by the sign of the height; the fourth byte of 32-bit pixels is not
// used; indices beyond the palette give black.
raster::Surface DecodeBmpUncompressed(const std::uint8_t* data, std::size_t size, const BmpHeader& header);

// True when DecodeBmpMasked takes the header: 16 bits uncompressed (5-5-5) or 16 and 32 bits
// with bit-field masks.
bool IsMaskedBmp(const BmpHeader& header);
// Decodes 16- and 32-bit pixels through their masks (IsMaskedBmp must hold; ReadBmpHeader has
// checked the length). Each channel is widened to 8 bits by repeating its bits from the top, so a
// full channel of any width is 255 (5-bit 31 gives 255, 6-bit 32 gives 130). With an alpha mask
// the picture keeps its opacity, except when every pixel's alpha is 0: such a bitmap is opaque.
Picture DecodeBmpMasked(const std::uint8_t* data, std::size_t size, const BmpHeader& header);

// The image as an uncompressed 24-bit bottom-up BMP with a 40-byte info header at 96 dpi.
void WriteBmp(const raster::Surface& image, const ChunkWriter& write);

}  // namespace forms
