// The registry: a tree of keys, each with named values (strings or 32-bit numbers; the name "" is
// the key's default value), kept in one text file. Key and value names compare without regard to
// letter case and keep the case they were created with; a path separates keys with '\'.
//
// The file is read whole by load() and written whole by save(), atomically: a temporary file in the
// same folder is written, flushed and renamed over the old one, so a failed write never leaves a
// half-written registry. A malformed file is refused with RegistryError and never overwritten by a
// registry that failed to load. The output is canonical (keys and values sorted by name), so the
// same contents always give the same bytes.
//
// File form:   [HKEY_CLASSES_ROOT\CLSID\{...}]      a key (every key has its line, empty ones too)
//              @="default value"                    its default value
//              "Name"="text"  /  "Name"=dword:0000001f
// Strings are quoted with \\ \" \n \r \t escapes; '#' starts a comment line.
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
    // Reads the file; a missing file is an empty registry. Throws RegistryError (with the line) on an
    // unreadable or malformed file and keeps the previous contents.
    void load();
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
    Key* find(const std::string& path) const;
    std::string m_path;
    std::unique_ptr<Key> m_root;
};

}  // namespace com
