// Conversion of record text to UTF-8 (iconv for the multi-byte code pages).
#include "Charset.h"

#include <iconv.h>

#include <cerrno>

namespace metafile::detail {
namespace {

// Splits the code point into a lead byte and continuation bytes of six bits each: 0x20AC becomes
// E2 82 AC. It does not check for surrogates or out-of-range values, so callers have to replace
// those first.
void AppendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

constexpr std::uint32_t kReplacement = 0xFFFD;

// Windows-1252 in 0x80..0x9F (0 = undefined); the rest of the page is Latin-1.
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// 0x80 maps through the table to 0x20AC, and 0x81 hits a zero entry and becomes the replacement
// character. Bytes outside 0x80..0x9F, such as 0xE9, already equal their code point.
std::uint32_t Cp1252(std::uint8_t b) {
    if (b >= 0x80 && b < 0xA0) return kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : kReplacement;
    return b;
}

// The name goes to iconv_open; nullptr makes EightBitToUtf8 use the built-in table without opening
// a converter.
const char* CodePageOf(int charset) {
    switch (charset) {
        case 1:
        case 134:
            return "CP936";  // DEFAULT_CHARSET, GB2312_CHARSET
        case 128:
            return "CP932";
        case 129:
            return "CP949";
        case 136:
            return "CP950";
        case 161:
            return "CP1253";
        case 162:
            return "CP1254";
        case 163:
            return "CP1258";
        case 177:
            return "CP1255";
        case 178:
            return "CP1256";
        case 186:
            return "CP1257";
        case 204:
            return "CP1251";
        case 222:
            return "CP874";
        case 238:
            return "CP1250";
        case 255:
            return "CP437";
        default:
            return nullptr;  // ANSI, symbol and the rest: Windows-1252
    }
}

}  // namespace

std::string EightBitToUtf8(const std::uint8_t* data, std::size_t size, int charset) {
    std::string out;
    const char* page = CodePageOf(charset);
    // iconv_open also returns -1 when it does not support the page, so that case shares the
    // Windows-1252 path, where there is no descriptor to close.
    iconv_t cd = page ? iconv_open("UTF-8", page) : reinterpret_cast<iconv_t>(-1);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (std::size_t i = 0; i < size; ++i) AppendUtf8(out, Cp1252(data[i]));
        return out;
    }
    char* in = reinterpret_cast<char*>(const_cast<std::uint8_t*>(data));
    std::size_t inLeft = size;
    char buffer[256];
    while (inLeft > 0) {
        char* o = buffer;
        std::size_t oLeft = sizeof buffer;
        // iconv advances `in` and lowers `inLeft` by what it consumed. When the 256-byte buffer
        // fills up it reports E2BIG, and the next turn carries on with an empty buffer.
        const std::size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buffer, o - buffer);
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // An invalid or cut-off sequence: one replacement character, then go on after it.
            AppendUtf8(out, kReplacement);
            // iconv leaves `in` at the start of the offending sequence. Stepping over one byte
            // ensures progress; without it the loop would meet the same error forever.
            ++in;
            --inLeft;
            // Puts the converter back into its initial state, so nothing from the broken sequence
            // affects the bytes after it.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

std::string Utf16ToUtf8(const std::uint8_t* data, std::size_t units) {
    std::string out;
    for (std::size_t i = 0; i < units; ++i) {
        // Built from single bytes, so `data` needs no 16-bit alignment.
        std::uint32_t c = data[2 * i] | (data[2 * i + 1] << 8);
        if (c == 0) break;
        // The check on i + 1 keeps the read of the second unit inside the text. D83D DE00 gives
        // 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
            const std::uint32_t low = data[2 * i + 2] | (data[2 * i + 3] << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            } else {
                // `i` stays put here, so the unit after an unpaired high surrogate is still
                // decoded in its own right.
                c = kReplacement;
            }
        } else if (c >= 0xD800 && c < 0xE000) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

}  // namespace metafile::detail
