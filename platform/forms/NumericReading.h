// Reading numbers typed by the user, as the runtime reads them: the leading-number reading `Val`,
// rounding half to even, and the strict conversions that accept nothing but a number.
// Pure C++ (no Qt, no locale): a decimal point is always ".", whatever the process locale.
#pragma once
#include <cstdint>
#include <string_view>

namespace forms {

// The leading numeric part of `text` (UTF-8) as a double:
// - blanks, tabs and line feeds are ignored anywhere (" 3 . 5" reads 3.5, "8 0 0" reads 800);
// - then an optional sign, digits, an optional decimal point with digits, an optional exponent
//   written E or D with an optional sign ("1D2" reads 100);
// - or "&H" followed by hexadecimal digits, "&O" (or just "&") followed by octal digits; a value
//   up to 0xFFFF is read as a 16-bit signed number ("&HFFFF" is -1, "&H8000" is -32768), a value up
//   to 0xFFFFFFFF as a 32-bit signed number ("&HFFFFFFFF" is -1, "&H10000" is 65536);
// - reading stops at the first character that cannot continue the number ("12abc" reads 12);
//   a text without a leading number reads 0 ("abc", "", "-", "&H").
// Throws RuntimeError kErrOverflow (6) for a decimal beyond the double range or a hexadecimal or
// octal value beyond 32 bits; nothing else throws.
double Val(std::string_view text);

// Rounds to the nearest integer, halves to the even neighbour (0.5 -> 0, 1.5 -> 2, 2.5 -> 2,
// -2.5 -> -2). Throws RuntimeError kErrOverflow (6) when the result does not fit (or for NaN).
std::int64_t RoundHalfEven(double value);
// The same into the 32-bit and 16-bit integer types of the runtime (its CLng and CInt); overflow (6)
// when the rounded value leaves the type's range.
std::int32_t CLng(double value);
std::int16_t CInt(double value);

// Strict conversion: the whole text, apart from leading and trailing blanks and tabs, must be one
// number: optional sign, digits with an optional decimal point (at least one digit), an optional
// E or D exponent, or an "&H"/"&O" literal as `Val` reads it. No blanks inside the number.
// Anything else, the empty text included, throws RuntimeError kErrTypeMismatch (13, "类型不匹配");
// a number beyond the range throws kErrOverflow (6).
double CDbl(std::string_view text);
// As CDbl into single precision; overflow (6) beyond the float range.
float CSng(std::string_view text);

}  // namespace forms
