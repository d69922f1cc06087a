// The runtime's reading of typed numbers: Val, rounding half to even, and the strict conversions.
#include "platform/forms/NumericReading.h"

#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "platform/forms/RuntimeError.h"

namespace forms {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

int digitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    return v < base ? v : -1;
}

// Parses a decimal in the C locale whatever the process locale is.
double parseDecimal(const std::string& normalized) {
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    errno = 0;
    const double v = strtod_l(normalized.c_str(), nullptr, cLocale);
    if (errno == ERANGE && std::isinf(v)) Raise(kErrOverflow);
    return v;  // an underflow reads as the nearest representable value (0 or a denormal)
}

// An "&H"/"&O"/"&" literal starting at text[pos] ('&'). Consumes what it reads into *end.
// Returns nullopt when no digit follows.
std::optional<double> readRadix(std::string_view text, size_t pos, size_t* end) {
    size_t i = pos + 1;
    int base = 8;
    if (i < text.size() && (text[i] == 'H' || text[i] == 'h'))
        base = 16, ++i;
    else if (i < text.size() && (text[i] == 'O' || text[i] == 'o'))
        ++i;
    const size_t first = i;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int d = digitValue(text[i], base);
        if (d < 0) break;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        if (value > 0xFFFFFFFFull) Raise(kErrOverflow);
    }
    *end = i;
    if (i == first) return std::nullopt;
    // The runtime types the literal by its value: 16 bits while it fits, else 32 bits, both signed.
    if (value <= 0xFFFFull) return static_cast<double>(static_cast<std::int16_t>(value));
    return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

// A decimal number at the start of `text` (no blanks inside). Writes the normalized form
// "-123.45e-6" into *out and returns the characters consumed, or 0 when no digit starts it.
size_t readDecimal(std::string_view text, std::string* out) {
    size_t i = 0;
    out->clear();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') out->push_back('-');
        ++i;
    }
    size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits) out->push_back(text[i]);
    if (i < text.size() && text[i] == '.') {
        out->push_back('.');
        for (++i; i < text.size() && isDigit(text[i]); ++i, ++digits) out->push_back(text[i]);
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent.push_back(text[j++]);
        const size_t expStart = j;
        for (; j < text.size() && isDigit(text[j]); ++j) exponent.push_back(text[j]);
        if (j > expStart) {  // an exponent mark without digits is not part of the number
            *out += exponent;
            i = j;
        }
    }
    return i;
}

// Reads one number at the start of `text`; *consumed gets the characters used (0: none).
double readNumber(std::string_view text, size_t* consumed) {
    *consumed = 0;
    if (!text.empty() && text[0] == '&') {
        const auto v = readRadix(text, 0, consumed);
        if (!v) *consumed = 0;
        return v.value_or(0.0);
    }
    std::string normalized;
    *consumed = readDecimal(text, &normalized);
    return *consumed ? parseDecimal(normalized) : 0.0;
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

double Val(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (!isBlank(c)) compact.push_back(c);
    size_t consumed = 0;
    return readNumber(compact, &consumed);
}

std::int64_t RoundHalfEven(double value) {
    const double r = std::nearbyint(value);
    // 2^63 is exactly representable; everything at or above it (and NaN) does not fit.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) Raise(kErrOverflow);
    return static_cast<std::int64_t>(r);
}

std::int32_t CLng(double value) {
    const std::int64_t r = RoundHalfEven(value);
    if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
        Raise(kErrOverflow);
    return static_cast<std::int32_t>(r);
}

std::int16_t CInt(double value) {
    const std::int64_t r = RoundHalfEven(value);
    if (r < std::numeric_limits<std::int16_t>::min() || r > std::numeric_limits<std::int16_t>::max())
        Raise(kErrOverflow);
    return static_cast<std::int16_t>(r);
}

double CDbl(std::string_view text) {
    const std::string_view s = trimBlanks(text);
    size_t consumed = 0;
    const double v = readNumber(s, &consumed);
    if (consumed == 0 || consumed != s.size()) Raise(kErrTypeMismatch);
    return v;
}

float CSng(std::string_view text) {
    const double v = CDbl(text);
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) Raise(kErrOverflow);
    return static_cast<float>(v);
}

}  // namespace forms
