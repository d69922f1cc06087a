// Device-independent bitmaps inside metafile records: the header and colour table are parsed and
// checked once; uncompressed pixels are then read in place from the record (no copy), RLE4 and
// RLE8 pixels are decoded into a buffer bounded by the render limits.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ByteSpan.h"

namespace metafile::detail {

class DibView {
  public:
    // Parses a DIB whose BITMAPINFO (header + masks + colour table) is `info` and whose pixel
    // rows are `bits`. Returns nothing for a valid DIB this player does not draw (an empty one,
    // JPEG or PNG compression, palette-index colours); throws Invalid() for a malformed one:
    // a header or colour table out of its span, fewer pixel bytes than the rows need, a decoded
    // size above maxPixels.
    // `paletteIndices` (DIB_PAL_COLORS) says the colour table holds 16-bit indices into a logical
    // palette, which this player does not keep: such a view has no colours (see hasColors()).
    static std::optional<DibView> Parse(ByteSpan info, ByteSpan bits, bool paletteIndices,
                                        std::int64_t maxPixels);
    // A packed DIB: BITMAPINFO immediately followed by the pixel rows, as WMF records hold it.
    static std::optional<DibView> ParsePacked(ByteSpan packed, bool paletteIndices, std::int64_t maxPixels);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool monochrome() const { return m_bitCount == 1; }
    bool topDown() const { return m_topDown; }
    // False when the colour table names palette indices: pixel() is then meaningless.
    bool hasColors() const { return !m_paletteIndices || m_bitCount > 8; }
    // The pixel at (x, y), rows counted from the top, as 0xFFRRGGBB. Requires 0 <= x < width and
    // 0 <= y < height.
    std::uint32_t pixel(int x, int y) const;
    // The fourth byte of an uncompressed 32-bit pixel (its alpha where the record uses one); 255
    // for every other depth. Same requirements as pixel().
    unsigned alpha(int x, int y) const;
    // For a 1-bit DIB: the bit at (x, y) (0 or 1); pattern brushes of two colours use it.
    int bit(int x, int y) const;

  private:
    const std::uint8_t* rowBytes(int y) const;

    int m_width = 0;
    int m_height = 0;
    bool m_topDown = false;
    int m_bitCount = 0;
    bool m_paletteIndices = false;
    std::size_t m_stride = 0;
    const std::uint8_t* m_bits = nullptr;
    std::uint32_t m_masks[3] = {0, 0, 0};
    int m_shifts[3] = {0, 0, 0};
    int m_maxValue[3] = {0, 0, 0};
    std::vector<std::uint32_t> m_palette;
    // Decoded RLE pixels (palette indices, top-down rows), shared by copies of the view.
    std::shared_ptr<const std::vector<std::uint8_t>> m_decoded;
};

}  // namespace metafile::detail
