// Reading type descriptions out of library files.
#include "platform/com/TypeLibrary.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace com {
namespace {

// Finds the text block between the two markers in a file's bytes, splits each line into words and
// builds a TypeLibrary from them. LoadTypeLibrary reads the file and hands its bytes to
// ParseTypeLibrary, which passes the lines to readLine one at a time. Line order matters, because
// a member joins the interface declared last before it. The result is built in a local object and
// moved to the caller only when the whole block is good, so a failure leaves *out as it was.
constexpr std::string_view kBegin = "#typelib 1\n";
constexpr std::string_view kEnd = "#end\n";

// Folds only A to Z, independent of the locale; other bytes must be identical.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (low(a[i]) != low(b[i])) return false;
    }
    return true;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> r;
    std::istringstream in(line);
    for (std::string w; in >> w;) r.push_back(w);
    return r;
}

// Base 0 lets strtoll accept decimal and 0x hex, and also reads a leading 0 as octal: "010" is 8.
bool readId(const std::string& text, DISPID* id) {
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 0);
    // The range spans signed and unsigned 32-bit notation, so -520 and 0xFFFFFDF8 both pass and
    // give the same id through the uint32_t cast. Text too large for long long is clamped by
    // strtoll and fails here too.
    if (text.empty() || *end != '\0' || v < INT32_MIN || v > UINT32_MAX) return false;
    *id = static_cast<DISPID>(static_cast<std::uint32_t>(v));
    return true;
}

// One line of the description into `lib`; false with *why on a malformed line.
bool readLine(const std::vector<std::string>& w, TypeLibrary* lib, std::string* why) {
    // Needs at least one word; ParseTypeLibrary skips blank lines before calling.
    const std::string& what = w[0];
    auto guid = [&](const std::string& text, GUID* g) {
        const auto parsed = ParseGuid(text);
        if (parsed) *g = *parsed;
        return parsed.has_value();
    };
    // The word count is tested before guid() so that w[2] exists. A library id that does not parse
    // fails the condition and ends in the general error at the bottom.
    if (what == "library" && w.size() == 6 && guid(w[2], &lib->libid)) {
        lib->name = w[1];
        lib->version = w[3];
        lib->locale = std::atoi(w[4].c_str());
        lib->helpString = w[5].size() >= 2 && w[5].front() == '"' ? w[5].substr(1, w[5].size() - 2) : w[5];
        return true;
    }
    if (what == "coclass" && w.size() == 9 && w[3] == "progid" && w[5] == "default" && w[7] == "source") {
        TypeClass c{w[1], {}, w[4], w[6], w[8]};
        if (!guid(w[2], &c.clsid)) return *why = "bad class id", false;
        lib->classes.push_back(std::move(c));
        return true;
    }
    if (what == "dispinterface" && w.size() == 3) {
        TypeInterface i{w[1], {}, {}};
        if (!guid(w[2], &i.iid)) return *why = "bad interface id", false;
        lib->interfaces.push_back(std::move(i));
        return true;
    }
    const bool member = what == "property" || what == "method" || what == "event";
    // A property has two words more than a method or event: its type and its argument name.
    if (member && (w.size() == (what == "property" ? 5u : 3u))) {
        if (lib->interfaces.empty()) return *why = "a member before its dispinterface", false;
        TypeMember m{what, w[1], DISPID_UNKNOWN, {}, {}};
        if (!readId(w[2], &m.id)) return *why = "bad dispatch id", false;
        if (what == "property") m.type = w[3], m.argName = w[4];
        lib->interfaces.back().members.push_back(std::move(m));
        return true;
    }
    *why = "unknown or incomplete line";
    return false;
}

}  // namespace

const TypeMember* TypeInterface::find(std::string_view n) const {
    for (const auto& m : members)
        if (sameName(m.name, n)) return &m;
    return nullptr;
}

const TypeInterface* TypeLibrary::findInterface(std::string_view n) const {
    for (const auto& i : interfaces)
        if (sameName(i.name, n)) return &i;
    return nullptr;
}

bool ParseTypeLibrary(std::string_view text, TypeLibrary* out, std::string* error) {
    const std::size_t begin = text.find(kBegin);
    if (begin == std::string_view::npos) return *error = "no type description", false;
    // Searching from the opening marker ignores an end marker that stands earlier in the file.
    const std::size_t end = text.find(kEnd, begin);
    if (end == std::string_view::npos) return *error = "the type description has no end", false;
    TypeLibrary lib;
    // The body lies strictly between the markers: with begin at 100, end at 150 and an
    // 11-character opening marker, it is the 39 characters from 111 on.
    std::istringstream in(std::string(text.substr(begin + kBegin.size(), end - begin - kBegin.size())));
    int lineNo = 1;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        const auto w = words(line);
        if (w.empty()) continue;
        std::string why;
        if (!readLine(w, &lib, &why)) {
            *error = "line " + std::to_string(lineNo) + " of the type description: " + why;
            return false;
        }
    }
    // Words are never empty, so an empty name means that no library line was read.
    if (lib.name.empty()) return *error = "the type description names no library", false;
    *out = std::move(lib);
    return true;
}

bool LoadTypeLibrary(const std::string& path, TypeLibrary* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return *error = "cannot read " + path, false;
    // The whole file goes into one string, zero bytes included, since the block may sit anywhere
    // in a binary. An empty file ends as "no type description".
    std::ostringstream s;
    s << in.rdbuf();
    if (!ParseTypeLibrary(s.str(), out, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

}  // namespace com
