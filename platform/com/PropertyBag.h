// Persisted properties: the property bag a host offers a control for its design-time settings, the
// control's side of loading and saving them, and a bag of the host's own kept in memory and in a text
// file. Reads take a default (returned when the name is not stored); a write of a value equal to its
// default removes the name, so only values that differ from their defaults are stored.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "platform/com/Dispatch.h"

namespace com {

inline const IID IID_IPropertyBag = GuidFromLiteral("{55272A00-42CB-11CE-8135-00AA004BB851}");
inline const IID IID_IPersistPropertyBag = GuidFromLiteral("{37D84F60-42CB-11CE-8135-00AA004BB851}");

class IPropertyBag : public IUnknown {
  public:
    // E_INVALIDARG when `name` is not stored (the caller then uses its default).
    virtual HRESULT Read(const std::string& name, Variant* value) = 0;
    virtual HRESULT Write(const std::string& name, const Variant& value) = 0;
    // Removes `name` (S_FALSE when it was not stored).
    virtual HRESULT Remove(const std::string& name) = 0;
};

class IPersistPropertyBag : public IUnknown {
  public:
    virtual HRESULT InitNew() = 0;
    virtual HRESULT Load(IPropertyBag* bag) = 0;
    virtual HRESULT Save(IPropertyBag* bag, bool clearDirty, bool saveAll) = 0;
};

// Control side. ReadProperty gives the stored value converted to the type of `def`, or `def` when
// the name is not stored or does not convert. WriteProperty stores `value`, or removes the name when
// `value` equals `def`.
Variant ReadProperty(IPropertyBag* bag, const std::string& name, const Variant& def);
HRESULT WriteProperty(IPropertyBag* bag, const std::string& name, const Variant& value, const Variant& def);

// Host side: an in-memory bag with a text form, one "name=type:value" a line (types I4, Bool, BStr,
// Color; strings escaped with \\ \n \r), names in their stored order of first write.
class PropertyBag final : public IPropertyBag {
  public:
    static PropertyBag* Create();  // one reference, owned by the caller

    HRESULT QueryInterface(const IID& iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override;
    HRESULT Read(const std::string& name, Variant* value) override;
    HRESULT Write(const std::string& name, const Variant& value) override;
    HRESULT Remove(const std::string& name) override;

    bool contains(const std::string& name) const;
    std::size_t size() const { return m_values.size(); }
    void clear() { m_values.clear(); }

    std::string serialize() const;
    // Replaces the contents; on a malformed text returns false, sets *error (line and reason) and
    // keeps the previous contents.
    bool parse(const std::string& text, std::string* error);
    // Atomic write (a temporary file renamed over the target); false + *error on failure, the old
    // file untouched.
    bool saveFile(const std::string& path, std::string* error) const;
    bool loadFile(const std::string& path, std::string* error);

  private:
    PropertyBag() = default;
    std::vector<std::pair<std::string, Variant>> m_values;
    std::uint32_t m_refs = 1;
};

}  // namespace com
