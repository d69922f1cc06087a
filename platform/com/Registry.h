// The registry: a tree of keys, each with named values (strings or 32-bit numbers; the name "" is
// the key's default value), kept in one text file. Key and value names compare without regard to
// letter case and keep the case they were created with; a path separates keys with '\'.
//
// The file is read whole by load() and written whole by save(), atomically: a temporary file in the
// same folder as the file (through symbolic links: a link stays a link and its target is replaced)
// is written, flushed, given the old file's mode and renamed over it, so a failed write never leaves
// a half-written registry. A malformed file is refused with RegistryError (its line and the reason)
// and never overwritten by a registry that failed to load.
//
// The file keeps its form: save() writes the loaded text back line for line (comments, blank lines,
// order, line ends and empty keys included); a changed value is rewritten on its own line, a new
// value of a key goes after that key's last line, a deleted key takes its lines (and those of its
// subkeys) with it, and new keys are appended at the end in name order. So removing exactly what
// was added gives back the same bytes. A key has a line of its own when it was read with one, was
// created by createKey or holds values; a key that only leads to others (a parent created on the
// way) has none, as in the file form.
//
// File form:   # Pelmora registry                   '#' starts a comment line
//              [HKEY_CLASSES_ROOT\CLSID\{...}]      a key
//              @="default value"                    its default value
//              "Name"="text"  /  "Name"=dword:0000001f
// Strings are quoted with \\ \" \n \r \t and \xHH escapes. A new file starts with the comment line
// above.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace com {

constexpr const char* kRegistryEnv = "ZANDREL_REGISTRY";
constexpr const char* HKEY_CLASSES_ROOT = "HKEY_CLASSES_ROOT";

class RegistryError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct RegValue {
    enum class Type { String, Dword };
    Type type = Type::String;
    std::string str;
    std::uint32_t dword = 0;

    static RegValue String(std::string s) { return {Type::String, std::move(s), 0}; }
    static RegValue Dword(std::uint32_t d) { return {Type::Dword, {}, d}; }
    friend bool operator==(const RegValue&, const RegValue&) = default;
};

class Registry {
  public:
    // $ZANDREL_REGISTRY when set and not empty, otherwise $XDG_DATA_HOME/pelmora/registry.reg
    // (XDG_DATA_HOME defaulting to $HOME/.local/share).
    static std::string DefaultPath();

    explicit Registry(std::string path);
    ~Registry();
    Registry(Registry&&) noexcept;
    Registry& operator=(Registry&&) noexcept;

    const std::string& path() const { return m_path; }
    // Reads the file; a missing file is an empty registry (false is returned then, true when the
    // file was read). Throws RegistryError ("path:line: reason") on an unreadable or malformed file
    // and keeps the previous contents.
    bool load();
    // Throws RegistryError when the file cannot be written; the old file is then unchanged.
    void save() const;
    std::string serialize() const;

    bool keyExists(const std::string& path) const;
    // Creates the key and any missing parents. Throws RegistryError for an empty path or a key name
    // that is empty or holds '[', ']' or a line break.
    void createKey(const std::string& path);
    // Removes the key with everything under it; false when there was none.
    bool deleteKey(const std::string& path);
    // Removes the key if it has neither values nor subkeys; false otherwise.
    bool deleteKeyIfEmpty(const std::string& path);

    // Creates the key when needed.
    void setValue(const std::string& path, const std::string& name, const RegValue& value);
    std::optional<RegValue> value(const std::string& path, const std::string& name) const;
    // The string value, or nullopt when absent or not a string.
    std::optional<std::string> stringValue(const std::string& path, const std::string& name) const;
    bool deleteValue(const std::string& path, const std::string& name);

    std::vector<std::string> subKeys(const std::string& path) const;
    std::vector<std::string> valueNames(const std::string& path) const;

  private:
    struct Key;
    struct Document;
    Key* find(const std::string& path) const;
    Key* ensureKey(const std::string& path, bool ownLine);
    std::string m_path;
    std::unique_ptr<Key> m_root;
    std::unique_ptr<Document> m_doc;
};

}  // namespace com
