// GUID parsing and formatting.
#include "platform/com/Guid.h"

#include <cstdio>
#include <cstdlib>

namespace com {
namespace {

// Turns GUID text into a GUID value and back. ParseGuid settles the length, braces and hyphens
// first, which makes the fixed offsets it passes to readHex valid, and readHex checks each digit
// through hexValue. GuidFromLiteral wraps ParseGuid for constants in code, and FormatGuid writes
// the braced form that ParseGuid reads back.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads `digits` hex digits at text[pos]; false if any is not a hex digit.
bool readHex(std::string_view text, std::size_t pos, int digits, std::uint64_t* out) {
    std::uint64_t v = 0;
    for (int i = 0; i < digits; ++i) {
        const int h = hexValue(text[pos + i]);
        if (h < 0) return false;
        // Each digit shifts the earlier ones up by four bits: "1F" gives 1, then 1 * 16 + 15 = 31.
        v = (v << 4) | static_cast<std::uint64_t>(h);
    }
    *out = v;
    return true;
}

}  // namespace

std::optional<GUID> ParseGuid(std::string_view text) {
    // 38 is 36 characters plus two braces; text with a single brace has 37 and fails the length
    // check below.
    if (text.size() == 38) {
        if (text.front() != '{' || text.back() != '}') return std::nullopt;
        text = text.substr(1, 36);
    }
    if (text.size() != 36) return std::nullopt;
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return std::nullopt;
    GUID g;
    std::uint64_t v = 0;
    if (!readHex(text, 0, 8, &v)) return std::nullopt;
    g.Data1 = static_cast<std::uint32_t>(v);
    if (!readHex(text, 9, 4, &v)) return std::nullopt;
    g.Data2 = static_cast<std::uint16_t>(v);
    if (!readHex(text, 14, 4, &v)) return std::nullopt;
    g.Data3 = static_cast<std::uint16_t>(v);
    // The offsets step over the hyphen at 23, so the last group starts at 24.
    const std::size_t bytePos[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (int i = 0; i < 8; ++i) {
        if (!readHex(text, bytePos[i], 2, &v)) return std::nullopt;
        g.Data4[i] = static_cast<std::uint8_t>(v);
    }
    return g;
}

std::string FormatGuid(const GUID& g) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                  g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                  g.Data4[7]);
    return buf;
}

GUID GuidFromLiteral(std::string_view text) {
    const auto g = ParseGuid(text);
    if (!g) std::abort();
    return *g;
}

}  // namespace com
