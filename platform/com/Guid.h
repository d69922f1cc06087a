// GUIDs: the 128-bit identifiers of classes, interfaces and type libraries. Parsed from and formatted
// to the registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper-case hex on output; either case
// and braces optional on input), compared by value. Pure C++.
#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace com {

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    friend bool operator==(const GUID&, const GUID&) = default;
    friend auto operator<=>(const GUID&, const GUID&) = default;
};
using IID = GUID;
using CLSID = GUID;

constexpr GUID GUID_NULL{};

// Parses "{8-4-4-4-12}" hex digits, braces optional (both or neither). Nothing else is accepted:
// no blanks, no missing digits, no trailing characters.
std::optional<GUID> ParseGuid(std::string_view text);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case, with braces.
std::string FormatGuid(const GUID& guid);

// A GUID from its text in code; the text must be valid (checked at run time, std::abort otherwise).
GUID GuidFromLiteral(std::string_view text);

}  // namespace com
