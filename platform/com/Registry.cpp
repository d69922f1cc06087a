// The registry tree, its file form kept line for line, and its atomic save.
#include "platform/com/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <unordered_map>

#include "platform/com/AtomicFile.h"

namespace com {
namespace {

// Holds a tree of keys and values and saves it so that untouched lines of the file stay as they
// were. load builds two views of the same text: the Key tree, which lookups and edits use, and the
// Document, a list of lines that edits leave alone apart from its id counter. serialize merges the
// two: it walks the old lines, drops those whose key or value is gone, rewrites changed values and
// adds what is new. Key ids tie the views together. Changes reach the disk only when save is
// called.
constexpr const char* kNewFileComment = "# Pelmora registry";

// Makes names match without regard to case. Only A to Z change; other bytes, such as those of
// UTF-8 letters, are compared as they are.
std::string lower(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// Empty parts are kept rather than skipped, so that checkKeyPath can refuse them: two backslashes
// in a row give an empty part between them, and the empty path gives one empty part.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : path) {
        if (c == '\\') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

bool validKeyName(const std::string& name) {
    return !name.empty() && name.find_first_of("[]\n\r") == std::string::npos;
}

void checkKeyPath(const std::string& path) {
    for (const auto& p : splitPath(path))
        if (!validKeyName(p)) throw RegistryError("invalid registry key path \"" + path + "\"");
}

std::string formatValue(const std::string& name, const RegValue& v) {
    std::string out;
    if (name.empty()) {
        out = "@";
    } else {
        out += '"';
        out += EscapeText(name);
        out += '"';
    }
    if (v.type == RegValue::Type::Dword) {
        char buf[20];
        // The padding gives the eight digits parseValueLine insists on: 255 becomes
        // dword:000000ff.
        std::snprintf(buf, sizeof buf, "=dword:%08x", v.dword);
        return out + buf;
    }
    return out + "=\"" + EscapeText(v.str) + "\"";
}

}  // namespace

struct Registry::Key {
    std::string name;
    std::uint64_t id = 0;
    // True when the key was created in its own right or had a header line in the file. A key that
    // merely lies on the way to another stays false and gets no line while it has no values.
    bool ownLine = false;
    std::map<std::string, std::pair<std::string, RegValue>> values;  // lower-cased name -> (name, value)
    std::map<std::string, std::unique_ptr<Key>> children;            // lower-cased name -> key

    Key* child(const std::string& n) const {
        const auto it = children.find(lower(n));
        return it == children.end() ? nullptr : it->second.get();
    }
};

// The file as it was read: every line with its own line end, and for key and value lines the key
// (by id, so a deleted key's lines are recognised) and the value they stand for.
struct Registry::Document {
    enum class Kind { Text, Header, Value };
    struct Line {
        Kind kind = Kind::Text;
        std::string text;
        std::string eol;        // "\n", "\r\n", or "" for a last line without one
        std::uint64_t key = 0;  // the key whose section holds the line; 0 before the first key
        std::string valueName;  // lower-cased, for value lines
        RegValue value;         // as read, for value lines
    };
    std::vector<Line> lines;
    bool fromFile = false;   // false: a registry never read from a file gets the comment line
    std::string eol = "\n";  // for new lines: the line end of the file's first line
    // Counts up from 1, as 0 means no key. Ids are not reused, so a key deleted and created again
    // is not taken for the owner of its old lines.
    std::uint64_t nextId = 1;
};

std::string Registry::DefaultPath() {
    // An empty variable counts as unset, and XDG_DATA_HOME is used only when it is an absolute
    // path. With HOME=/home/u and the others unset the result is
    // /home/u/.local/share/pelmora/registry.reg.
    if (const char* env = std::getenv(kRegistryEnv); env && *env) return env;
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = "/tmp";
    return base + "/pelmora/registry.reg";
}

Registry::Registry(std::string path)
    : m_path(std::move(path)), m_root(std::make_unique<Key>()), m_doc(std::make_unique<Document>()) {}
// The destructor and moves are defaulted here because the unique_ptr members need Key and Document
// to be complete. A moved-from Registry is left with null pointers, so it should only be destroyed
// or assigned to.
Registry::~Registry() = default;
Registry::Registry(Registry&&) noexcept = default;
Registry& Registry::operator=(Registry&&) noexcept = default;

Registry::Key* Registry::find(const std::string& path) const {
    Key* k = m_root.get();
    for (const auto& part : splitPath(path)) {
        k = k->child(part);
        if (!k) return nullptr;
    }
    return k;
}

// Creates the missing keys on the way, spelled as in this call; existing keys keep their first
// spelling. Only the last key can be given its own line, and a later call with ownLine false does
// not take that back.
Registry::Key* Registry::ensureKey(const std::string& path, bool ownLine) {
    checkKeyPath(path);
    Key* k = m_root.get();
    for (const auto& p : splitPath(path)) {
        auto& slot = k->children[lower(p)];
        if (!slot) {
            slot = std::make_unique<Key>();
            slot->name = p;
            slot->id = m_doc->nextId++;
        }
        k = slot.get();
    }
    if (ownLine) k->ownLine = true;
    return k;
}

bool Registry::keyExists(const std::string& path) const {
    return !path.empty() && find(path) != nullptr;
}

void Registry::createKey(const std::string& path) {
    ensureKey(path, /*ownLine=*/true);
}

bool Registry::deleteKey(const std::string& path) {
    auto parts = splitPath(path);
    const std::string last = parts.back();
    parts.pop_back();
    Key* parent = m_root.get();
    for (const auto& p : parts) {
        parent = parent->child(p);
        if (!parent) return false;
    }
    // Erasing the owning pointer frees the whole subtree. The lines stay in m_doc, and serialize
    // drops them because their key ids are no longer alive.
    return parent->children.erase(lower(last)) > 0;
}

bool Registry::deleteKeyIfEmpty(const std::string& path) {
    const Key* k = find(path);
    if (!k || !k->values.empty() || !k->children.empty()) return false;
    return deleteKey(path);
}

void Registry::setValue(const std::string& path, const std::string& name, const RegValue& value) {
    if (name.find_first_of("\n\r") != std::string::npos)
        throw RegistryError("invalid registry value name \"" + name + "\"");
    ensureKey(path, /*ownLine=*/false)->values[lower(name)] = {name, value};
}

std::optional<RegValue> Registry::value(const std::string& path, const std::string& name) const {
    const Key* k = find(path);
    if (!k) return std::nullopt;
    const auto it = k->values.find(lower(name));
    if (it == k->values.end()) return std::nullopt;
    return it->second.second;
}

std::optional<std::string> Registry::stringValue(const std::string& path, const std::string& name) const {
    const auto v = value(path, name);
    if (!v || v->type != RegValue::Type::String) return std::nullopt;
    return v->str;
}

bool Registry::deleteValue(const std::string& path, const std::string& name) {
    Key* k = find(path);
    return k && k->values.erase(lower(name)) > 0;
}

std::vector<std::string> Registry::subKeys(const std::string& path) const {
    std::vector<std::string> r;
    if (const Key* k = path.empty() ? m_root.get() : find(path))
        for (const auto& [l, c] : k->children) r.push_back(c->name);
    return r;
}

std::vector<std::string> Registry::valueNames(const std::string& path) const {
    std::vector<std::string> r;
    if (const Key* k = find(path))
        for (const auto& [l, v] : k->values) r.push_back(v.first);
    return r;
}

std::string Registry::serialize() const {
    using Kind = Document::Kind;
    const Document& doc = *m_doc;
    // The keys alive now, by id, and where each of them was written in the file.
    std::unordered_map<std::uint64_t, const Key*> alive;
    std::function<void(const Key&)> collect = [&](const Key& k) {
        for (const auto& [l, c] : k.children) {
            alive[c->id] = c.get();
            collect(*c);
        }
    };
    // The root itself is not collected, so id 0 is never in alive; lines before the first key
    // carry 0 and are tested for it separately.
    collect(*m_root);
    std::unordered_map<std::uint64_t, std::size_t> lastLineOfKey;
    std::map<std::pair<std::uint64_t, std::string>, std::size_t> lastLineOfValue;
    std::set<std::uint64_t> hasHeader;
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        const auto& line = doc.lines[i];
        // Blank and comment lines do not count towards the last line of a key, so new values go
        // above the blank lines that end a section.
        if (line.kind == Kind::Text) continue;
        lastLineOfKey[line.key] = i;
        if (line.kind == Kind::Header) hasHeader.insert(line.key);
        if (line.kind == Kind::Value) lastLineOfValue[{line.key, line.valueName}] = i;
    }

    std::string out;
    bool open = false;  // the last line written has no line end yet
    auto emit = [&](const std::string& text, const std::string& eol) {
        // A last line read without a line end gets one as soon as something follows it; if nothing
        // follows, the file still ends without one.
        if (open) out += doc.eol;
        out += text;
        out += eol;
        open = eol.empty();
    };
    // Values of a key that have no line in the file yet, in name order.
    auto emitNewValues = [&](const Key& k) {
        for (const auto& [l, nv] : k.values)
            if (!lastLineOfValue.count({k.id, l})) emit(formatValue(nv.first, nv.second), doc.eol);
    };

    if (!doc.fromFile) emit(kNewFileComment, doc.eol);
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        const auto& line = doc.lines[i];
        const auto k = alive.find(line.key);
        if (line.key != 0 && k == alive.end()) continue;  // the line of a deleted key
        if (line.kind == Kind::Value) {
            const auto v = k->second->values.find(line.valueName);
            if (v == k->second->values.end()) continue;  // a deleted value
            // A name given twice under one key has two lines, and load kept the later value. Only
            // the last line is rewritten; the earlier one is copied as it was.
            const bool current = lastLineOfValue.at({line.key, line.valueName}) == i;
            // Comparing values rather than text keeps the spelling of the line: dword:000000FF
            // stays in upper case while the value is 255.
            if (current && v->second.second != line.value)
                emit(formatValue(v->second.first, v->second.second), line.eol);
            else
                emit(line.text, line.eol);
        } else {
            emit(line.text, line.eol);
        }
        // A key may have several sections in the file; its new values go after the last header or
        // value line of them all.
        if (line.key != 0 && lastLineOfKey.at(line.key) == i) emitNewValues(*k->second);
    }
    // Keys new to the file, depth first in name order.
    std::function<void(const Key&, const std::string&)> appendNew = [&](const Key& k,
                                                                        const std::string& path) {
        // A key with neither its own line nor values is not written: setting a value in A\B of an
        // empty registry gives only [A\B], which recreates A when read.
        if ((k.ownLine || !k.values.empty()) && !hasHeader.count(k.id)) {
            emit("[" + path + "]", doc.eol);
            emitNewValues(k);
        }
        for (const auto& [l, c] : k.children) appendNew(*c, path + "\\" + c->name);
    };
    for (const auto& [l, top] : m_root->children) appendNew(*top, top->name);
    return out;
}

namespace {

// Reads a quoted string at line[pos] ('"' expected); on success pos is just past the closing quote.
// On failure *why says what is wrong.
bool readQuoted(const std::string& line, std::size_t* pos, std::string* out, const char** why) {
    if (*pos >= line.size() || line[*pos] != '"') {
        *why = "a quoted name or string expected";
        return false;
    }
    std::size_t i = *pos + 1;
    std::string raw;
    for (; i < line.size(); ++i) {
        // The character after a backslash is copied without being examined, so an escaped quote
        // does not end the string. Escapes are decoded only once the closing quote has been found.
        if (line[i] == '\\' && i + 1 < line.size()) {
            raw += line[i];
            raw += line[++i];
        } else if (line[i] == '"') {
            break;
        } else {
            raw += line[i];
        }
    }
    if (i >= line.size()) {
        *why = "unterminated string (no closing '\"')";
        return false;
    }
    *pos = i + 1;
    if (!UnescapeText(raw, out)) {
        *why = "bad escape in a string (\\\\ \\\" \\n \\r \\t \\xHH are known)";
        return false;
    }
    return true;
}

bool parseValueLine(const std::string& line, std::string* name, RegValue* value, const char** why) {
    std::size_t pos = 0;
    if (line[0] == '@') {
        name->clear();
        pos = 1;
    } else if (!readQuoted(line, &pos, name, why)) {
        if (line[0] != '"') *why = "not a key, value or comment line (a value name is '@' or quoted)";
        return false;
    }
    if (pos >= line.size() || line[pos] != '=') {
        *why = "'=' expected after the value name";
        return false;
    }
    ++pos;
    if (line.compare(pos, 6, "dword:") == 0) {
        const std::string hex = line.substr(pos + 6);
        if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            *why = "a dword needs exactly 8 hexadecimal digits";
            return false;
        }
        *value = RegValue::Dword(static_cast<std::uint32_t>(std::strtoul(hex.c_str(), nullptr, 16)));
        return true;
    }
    std::string s;
    if (!readQuoted(line, &pos, &s, why)) return false;
    if (pos != line.size()) {
        *why = "text after the value";
        return false;
    }
    *value = RegValue::String(std::move(s));
    return true;
}

}  // namespace

bool Registry::load() {
    using Kind = Document::Kind;
    std::string text, error;
    if (!ReadWholeFile(m_path, &text, &error)) {
        // An empty error means that there is no file: the registry becomes empty and load returns
        // false. Other read failures throw and leave the contents as they were.
        if (!error.empty()) throw RegistryError(error);
        m_root = std::make_unique<Key>();
        m_doc = std::make_unique<Document>();
        return false;
    }
    // Everything is read into a second registry and moved over at the end, so a bad line throws
    // without touching the current tree.
    Registry fresh(m_path);
    Document& doc = *fresh.m_doc;
    doc.fromFile = true;
    Key* current = nullptr;
    std::size_t start = 0;
    for (int lineNo = 1; start < text.size(); ++lineNo) {
        Document::Line line;
        const std::size_t nl = text.find('\n', start);
        line.text = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        start = nl == std::string::npos ? text.size() : nl + 1;
        // A '\r' counts as part of the line end only before a '\n'; on a last line without one it
        // stays in the text.
        const bool cr = nl != std::string::npos && !line.text.empty() && line.text.back() == '\r';
        if (cr) line.text.pop_back();
        line.eol.assign(cr ? "\r\n" : "\n", nl == std::string::npos ? 0 : cr ? 2 : 1);
        if (lineNo == 1 && !line.eol.empty()) doc.eol = line.eol;
        auto fail = [&](const std::string& why) {
            throw RegistryError(m_path + ":" + std::to_string(lineNo) + ": " + why);
        };
        const std::string& t = line.text;
        // Blank and comment lines belong to the section above them, so a comment just over a
        // header goes when the previous key is deleted.
        line.key = current ? current->id : 0;
        if (t.empty() || t[0] == '#') {
            line.kind = Kind::Text;
        } else if (t[0] == '[') {
            if (t.back() != ']' || t.size() < 3) fail("a key line ends with ']'");
            const std::string path = t.substr(1, t.size() - 2);
            for (const auto& p : splitPath(path))
                if (!validKeyName(p)) fail("empty or invalid key name in \"" + path + "\"");
            current = fresh.ensureKey(path, /*ownLine=*/true);
            line.kind = Kind::Header;
            line.key = current->id;
        } else {
            if (!current) fail("a value before the first key line");
            const char* why = "";
            if (!parseValueLine(t, &line.valueName, &line.value, &why)) fail(why);
            // Stored before the name is lower-cased below, because the tree keeps the spelling of
            // the file while the line needs the form used for lookups.
            current->values[lower(line.valueName)] = {line.valueName, line.value};
            line.valueName = lower(line.valueName);
            line.kind = Kind::Value;
        }
        doc.lines.push_back(std::move(line));
    }
    m_root = std::move(fresh.m_root);
    m_doc = std::move(fresh.m_doc);
    return true;
}

void Registry::save() const {
    std::string error;
    if (!WriteFileAtomically(m_path, serialize(), &error)) throw RegistryError(error);
}

}  // namespace com
