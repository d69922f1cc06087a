// The registry tree, its file form, and its atomic save.
#include "platform/com/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/com/AtomicFile.h"

namespace com {
namespace {

std::string lower(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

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

void checkKeyName(const std::string& name, const std::string& path) {
    if (name.empty() || name.find_first_of("[]\n\r") != std::string::npos)
        throw RegistryError("invalid registry key path \"" + path + "\"");
}

}  // namespace

struct Registry::Key {
    std::string name;
    std::map<std::string, std::pair<std::string, RegValue>> values;  // lower-cased name -> (name, value)
    std::map<std::string, std::unique_ptr<Key>> children;            // lower-cased name -> key

    Key* child(const std::string& n) const {
        const auto it = children.find(lower(n));
        return it == children.end() ? nullptr : it->second.get();
    }
    Key* ensureChild(const std::string& n) {
        auto& slot = children[lower(n)];
        if (!slot) {
            slot = std::make_unique<Key>();
            slot->name = n;
        }
        return slot.get();
    }
};

std::string Registry::DefaultPath() {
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

Registry::Registry(std::string path) : m_path(std::move(path)), m_root(std::make_unique<Key>()) {}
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

bool Registry::keyExists(const std::string& path) const {
    return !path.empty() && find(path) != nullptr;
}

void Registry::createKey(const std::string& path) {
    const auto parts = splitPath(path);
    for (const auto& p : parts) checkKeyName(p, path);
    Key* k = m_root.get();
    for (const auto& p : parts) k = k->ensureChild(p);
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
    createKey(path);
    find(path)->values[lower(name)] = {name, value};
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
    std::string out = "# Pelmora registry\n";
    // Depth first, keys in name order, each key's values in name order.
    struct Writer {
        static void key(const Key& k, const std::string& path, std::string* out) {
            *out += "[" + path + "]\n";
            for (const auto& [l, nv] : k.values) {
                if (nv.first.empty()) {
                    *out += '@';
                } else {
                    *out += '"';
                    *out += EscapeText(nv.first);
                    *out += '"';
                }
                if (nv.second.type == RegValue::Type::Dword) {
                    char buf[20];
                    std::snprintf(buf, sizeof buf, "=dword:%08x\n", nv.second.dword);
                    *out += buf;
                } else {
                    *out += "=\"" + EscapeText(nv.second.str) + "\"\n";
                }
            }
            for (const auto& [l, c] : k.children) key(*c, path + "\\" + c->name, out);
        }
    };
    for (const auto& [l, top] : m_root->children) Writer::key(*top, top->name, &out);
    return out;
}

namespace {

// Reads a quoted string at line[pos] ('"' expected); on success pos is just past the closing quote.
bool readQuoted(const std::string& line, std::size_t* pos, std::string* out) {
    if (*pos >= line.size() || line[*pos] != '"') return false;
    std::size_t i = *pos + 1;
    std::string raw;
    for (; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            raw += line[i];
            raw += line[++i];
        } else if (line[i] == '"') {
            break;
        } else {
            raw += line[i];
        }
    }
    if (i >= line.size()) return false;
    *pos = i + 1;
    return UnescapeText(raw, out);
}

bool parseValueLine(const std::string& line, std::string* name, RegValue* value) {
    std::size_t pos = 0;
    if (line[0] == '@') {
        name->clear();
        pos = 1;
    } else if (!readQuoted(line, &pos, name)) {
        return false;
    }
    if (pos >= line.size() || line[pos] != '=') return false;
    ++pos;
    if (line.compare(pos, 6, "dword:") == 0) {
        const std::string hex = line.substr(pos + 6);
        if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        *value = RegValue::Dword(static_cast<std::uint32_t>(std::strtoul(hex.c_str(), nullptr, 16)));
        return true;
    }
    std::string s;
    if (!readQuoted(line, &pos, &s) || pos != line.size()) return false;
    *value = RegValue::String(std::move(s));
    return true;
}

}  // namespace

void Registry::load() {
    std::string text, error;
    if (!ReadWholeFile(m_path, &text, &error)) {
        if (!error.empty()) throw RegistryError(error);
        m_root = std::make_unique<Key>();
        return;
    }
    Registry fresh(m_path);
    std::istringstream in(text);
    std::string line, current;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto fail = [&](const char* why) {
            throw RegistryError(m_path + ":" + std::to_string(lineNo) + ": " + why);
        };
        if (line[0] == '[') {
            if (line.back() != ']' || line.size() < 3) fail("malformed key line");
            current = line.substr(1, line.size() - 2);
            try {
                fresh.createKey(current);
            } catch (const RegistryError&) {
                fail("invalid key path");
            }
            continue;
        }
        std::string name;
        RegValue value;
        if (current.empty()) fail("value outside a key");
        if (!parseValueLine(line, &name, &value)) fail("malformed value line");
        fresh.setValue(current, name, value);
    }
    m_root = std::move(fresh.m_root);
}

void Registry::save() const {
    std::string error;
    if (!WriteFileAtomically(m_path, serialize(), &error)) throw RegistryError(error);
}

}  // namespace com
