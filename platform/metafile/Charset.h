// Text of the metafile records to UTF-8: 8-bit strings in the code page of the font's character
// set (text without a declared set is read in the Simplified-Chinese code page, the home code
// page of the pictures this program opens), and UTF-16LE strings. Bytes that do not decode become
// U+FFFD; nothing here fails.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace metafile::detail {

std::string EightBitToUtf8(const std::uint8_t* data, std::size_t size, int charset);
// `units` UTF-16 code units, little-endian; a NUL ends the text early.
std::string Utf16ToUtf8(const std::uint8_t* data, std::size_t units);

}  // namespace metafile::detail
