// Parsing and reading of device-independent bitmaps held in metafile records.
#include "Dib.h"

#include <bit>

namespace metafile::detail {
namespace {

enum Compression : std::uint32_t {
    BI_RGB = 0,
    BI_RLE8 = 1,
    BI_RLE4 = 2,
    BI_BITFIELDS = 3,
    BI_JPEG = 4,
    BI_PNG = 5
};

// Width and height are 64-bit so that negating the smallest 32-bit height, or multiplying the two,
// does not overflow.
struct Header {
    std::uint32_t size = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    int bitCount = 0;
    std::uint32_t compression = BI_RGB;
    std::uint64_t colorsUsed = 0;
    std::uint32_t masks[3] = {0, 0, 0};
    std::size_t tableOffset = 0;  // where the colour table starts in the info
    std::size_t entrySize = 4;    // bytes per colour table entry
};

Header ReadHeader(ByteSpan info) {
    Header h;
    h.size = info.u32(0);
    // The 12-byte header has unsigned 16-bit dimensions, so its height cannot be negative and such
    // a picture is bottom-up. Its colour entries take three bytes instead of four.
    if (h.size == 12) {
        h.width = info.u16(4);
        h.height = info.u16(6);
        h.bitCount = info.u16(10);
        h.entrySize = 3;
        h.tableOffset = 12;
        return h;
    }
    if (h.size < 40 || h.size > info.size()) Invalid();
    h.width = info.i32(4);
    h.height = info.i32(8);
    h.bitCount = info.u16(14);
    h.compression = info.u32(16);
    h.colorsUsed = info.u32(32);
    h.tableOffset = h.size;
    if (h.compression == BI_BITFIELDS) {
        // A plain 40-byte header is followed by the three masks; later headers hold them.
        std::size_t at = 40;
        // The masks start at offset 40 in both layouts. After a plain header they take 12 more
        // bytes and push the colour table to 52.
        if (h.size == 40) h.tableOffset = 52;
        for (auto& m : h.masks) {
            m = info.u32(at);
            at += 4;
        }
    }
    return h;
}

// Shift and largest value of a contiguous colour mask.
void MaskShape(std::uint32_t mask, int* shift, int* maxValue) {
    // Counting the trailing zeros of 0 gives 32, and shifting by that is undefined. A largest
    // value of 0 tells pixel() to skip the channel.
    if (mask == 0) {
        *shift = 0;
        *maxValue = 0;
        return;
    }
    *shift = std::countr_zero(mask);
    // Mask 0x07E0 gives shift 5 and largest value 63. The cap at 0xFFFF keeps the multiplication
    // by 255 in pixel() within 32 bits.
    std::uint32_t m = mask >> *shift;
    *maxValue = static_cast<int>(m > 0xFFFFu ? 0xFFFFu : m);
}

// Decodes RLE8 / RLE4 into top-down palette indices. Runs that leave the picture are cut off.
std::vector<std::uint8_t> DecodeRle(ByteSpan bits, int width, int height, bool rle4) {
    // Pixels that no run reaches keep index 0. Parse checks the pixel count against its limit
    // before this allocation.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height, 0);
    std::int64_t x = 0, y = 0;  // y counts bottom-up rows
    std::size_t at = 0;
    auto put = [&](int index) {
        // `x` advances even when the pixel is dropped, so the position stays right for later
        // codes. Row 0 of the data goes to the last output row.
        if (x < width && y < height) out[static_cast<std::size_t>(height - 1 - y) * width + x] = index;
        ++x;
    };
    while (bits.has(at, 2)) {
        int count = bits.u8(at), value = bits.u8(at + 1);
        at += 2;
        if (count > 0) {
            // In RLE4 the two nibbles alternate, high one first: count 3 with value 0x12 gives 1,
            // 2, 1.
            for (int i = 0; i < count && x < width; ++i)
                put(rle4 ? ((i & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // delta
            x += bits.u8(at);
            y += bits.u8(at + 1);
            at += 2;
        } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
            // Five RLE4 pixels occupy 3 bytes and the position moves on by 4; five RLE8 pixels
            // occupy 5 and it moves on by 6.
            std::size_t bytes = rle4 ? (value + 1) / 2 : value;
            ByteSpan run = bits.sub(at, bytes);
            for (int i = 0; i < value; ++i)
                put(rle4 ? ((i & 1) ? run.u8(i / 2) & 0x0F : run.u8(i / 2) >> 4) : run.u8(i));
            at += (bytes + 1) & ~std::size_t{1};
        }
        if (y >= height) break;
    }
    return out;
}

}  // namespace

std::optional<DibView> DibView::Parse(ByteSpan info, ByteSpan bits, bool paletteIndices,
                                      std::int64_t maxPixels) {
    Header h = ReadHeader(info);
    switch (h.bitCount) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            Invalid();
    }
    // An embedded JPEG or PNG, like an empty picture below, yields no view; contradictory headers
    // go to Invalid() instead.
    if (h.compression == BI_JPEG || h.compression == BI_PNG) return std::nullopt;
    const bool rle = h.compression == BI_RLE8 || h.compression == BI_RLE4;
    if (h.compression > BI_BITFIELDS || (h.compression == BI_RLE8 && h.bitCount != 8) ||
        (h.compression == BI_RLE4 && h.bitCount != 4) ||
        (h.compression == BI_BITFIELDS && h.bitCount != 16 && h.bitCount != 32))
        Invalid();
    if (h.width < 0) Invalid();
    const bool topDown = h.height < 0;
    const std::int64_t height = topDown ? -h.height : h.height;
    if (rle && topDown) Invalid();
    // A height of -2^31 turns into 2^31, which does not fit the int it is cast to below.
    if (height > 0x7FFFFFFF) Invalid();
    if (h.width == 0 || height == 0) return std::nullopt;

    DibView v;
    v.m_width = static_cast<int>(h.width);
    v.m_height = static_cast<int>(height);
    v.m_topDown = topDown;
    v.m_bitCount = h.bitCount;
    v.m_paletteIndices = paletteIndices;

    std::uint64_t entries = h.colorsUsed;
    if (entries == 0 && h.bitCount <= 8) entries = std::uint64_t{1} << h.bitCount;
    const std::size_t entrySize = paletteIndices ? 2 : h.entrySize;
    // Checked by division before the multiplication, so a huge colour count cannot overflow the
    // table size.
    if (entries > info.size() / entrySize) Invalid();
    ByteSpan table = info.sub(h.tableOffset, static_cast<std::size_t>(entries) * entrySize);
    if (h.bitCount <= 8 && !paletteIndices) {
        const std::size_t kept = std::min<std::uint64_t>(entries, std::uint64_t{1} << h.bitCount);
        // The palette gets a full 2^bitCount entries whatever the table holds, so an index read
        // from the pixels stays in range. Missing entries are opaque black and surplus ones are
        // ignored.
        v.m_palette.resize(std::size_t{1} << h.bitCount, 0xFF000000u);
        for (std::size_t i = 0; i < kept; ++i) {
            const std::size_t at = i * entrySize;
            // Table entries are stored blue, green, red.
            v.m_palette[i] = 0xFF000000u | (table.u8(at + 2) << 16) | (table.u8(at + 1) << 8) | table.u8(at);
        }
    }

    if (h.bitCount == 16 || h.bitCount == 32) {
        if (h.compression == BI_BITFIELDS) {
            for (int i = 0; i < 3; ++i) v.m_masks[i] = h.masks[i];
        } else if (h.bitCount == 16) {
            v.m_masks[0] = 0x7C00;
            v.m_masks[1] = 0x03E0;
            v.m_masks[2] = 0x001F;
        } else {
            v.m_masks[0] = 0xFF0000;
            v.m_masks[1] = 0x00FF00;
            v.m_masks[2] = 0x0000FF;
        }
        for (int i = 0; i < 3; ++i) MaskShape(v.m_masks[i], &v.m_shifts[i], &v.m_maxValue[i]);
    }

    if (rle) {
        // A few RLE bytes can declare an enormous picture, so the limit has to apply before
        // DecodeRle allocates. Uncompressed pictures are bounded by the data they must bring
        // along.
        if (h.width * height > maxPixels) Invalid();
        v.m_decoded = std::make_shared<const std::vector<std::uint8_t>>(
            DecodeRle(bits, v.m_width, v.m_height, h.compression == BI_RLE4));
        return v;
    }
    // Rows are padded to 32 bits: 5 pixels of 24 bits make 120 bits, stored in 16 bytes.
    const std::int64_t stride = ((h.width * h.bitCount + 31) / 32) * 4;
    if (height > static_cast<std::int64_t>(bits.size()) / stride) Invalid();
    v.m_stride = static_cast<std::size_t>(stride);
    // The view points into the caller's bytes without copying, so they must outlive it. An RLE
    // view holds its own decoded indices instead.
    v.m_bits = bits.data();
    return v;
}

std::optional<DibView> DibView::ParsePacked(ByteSpan packed, bool paletteIndices, std::int64_t maxPixels) {
    Header h = ReadHeader(packed);
    std::uint64_t entries = h.colorsUsed;
    if (entries == 0 && h.bitCount <= 8) entries = std::uint64_t{1} << h.bitCount;
    const std::size_t entrySize = paletteIndices ? 2 : h.entrySize;
    if (entries > packed.size() / entrySize) Invalid();
    // The pixels follow directly after the table: a 40-byte header with 256 four-byte entries puts
    // them at 40 + 1024 = 1064.
    const std::size_t bitsAt = h.tableOffset + static_cast<std::size_t>(entries) * entrySize;
    if (bitsAt > packed.size()) Invalid();
    return Parse(packed.sub(0, bitsAt), packed.from(bitsAt), paletteIndices, maxPixels);
}

// For uncompressed pictures only, since the RLE path sets no m_bits. In a bottom-up picture of
// height 10, row 0 is stored as row 9.
const std::uint8_t* DibView::rowBytes(int y) const {
    const int stored = m_topDown ? y : m_height - 1 - y;
    return m_bits + static_cast<std::size_t>(stored) * m_stride;
}

int DibView::bit(int x, int y) const {
    if (m_decoded) return (*m_decoded)[static_cast<std::size_t>(y) * m_width + x] & 1;
    // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
    return (rowBytes(y)[x >> 3] >> (7 - (x & 7))) & 1;
}

unsigned DibView::alpha(int x, int y) const {
    if (m_decoded || m_bitCount != 32) return 255;
    return rowBytes(y)[static_cast<std::size_t>(x) * 4 + 3];
}

// Does no range check on x and y; callers must keep them inside the picture, as ForEachSample
// does.
std::uint32_t DibView::pixel(int x, int y) const {
    if (m_decoded) {
        if (m_palette.empty()) return 0xFF000000u;
        // The palette size is a power of two, so the mask keeps the index within it.
        return m_palette[(*m_decoded)[static_cast<std::size_t>(y) * m_width + x] & (m_palette.size() - 1)];
    }
    const std::uint8_t* row = rowBytes(y);
    switch (m_bitCount) {
        case 1:
            return m_palette.empty() ? 0xFF000000u : m_palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
        case 4:
            // An even x takes the high nibble, an odd x the low one.
            return m_palette.empty() ? 0xFF000000u : m_palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
        case 8:
            return m_palette.empty() ? 0xFF000000u : m_palette[row[x]];
        case 24: {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
            return 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
        }
        default:
            break;
    }
    std::uint32_t value;
    if (m_bitCount == 16) {
        value = row[x * 2] | (row[x * 2 + 1] << 8);
    } else {
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
        value = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }
    std::uint32_t out = 0xFF000000u;
    for (int i = 0; i < 3; ++i) {
        if (m_maxValue[i] == 0) continue;
        const std::uint32_t c =
            ((value & m_masks[i]) >> m_shifts[i]) & static_cast<std::uint32_t>(m_maxValue[i]);
        // Scales the channel to 0..255 with rounding: 16 out of 31 gives (4080 + 15) / 31 = 132.
        // The shift puts masks 0, 1 and 2 at red, green and blue.
        out |= ((c * 255 + m_maxValue[i] / 2) / m_maxValue[i]) << (16 - 8 * i);
    }
    return out;
}

}  // namespace metafile::detail
