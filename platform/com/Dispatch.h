// The dispatch interface: members called by dispatch id, ids looked up by member name, arguments and
// results in a small VARIANT (empty, 32-bit integer, Boolean, UTF-8 string, OLE colour). An error
// raised inside a call comes back as DISP_E_EXCEPTION with an ExcepInfo (number, source,
// description); the caller-side helpers turn it into the runtime error forms::RuntimeError.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/Unknown.h"

namespace com {

inline const IID IID_IDispatch = GuidFromLiteral("{00020400-0000-0000-C000-000000000046}");

using DISPID = std::int32_t;
constexpr DISPID DISPID_UNKNOWN = -1;

enum DispatchFlags : std::uint16_t {
    DISPATCH_METHOD = 1,
    DISPATCH_PROPERTYGET = 2,
    DISPATCH_PROPERTYPUT = 4,
};

enum class VarType { Empty, I4, Bool, BStr, Color };

struct Variant {
    VarType vt = VarType::Empty;
    std::int32_t lVal = 0;  // I4, and Color (the 0x00BBGGRR value, top bit = system colour)
    bool boolVal = false;   // Bool
    std::string bstrVal;    // BStr (UTF-8)

    static Variant I4(std::int32_t v) { return {VarType::I4, v, false, {}}; }
    static Variant Bool(bool v) { return {VarType::Bool, 0, v, {}}; }
    static Variant Str(std::string v) { return {VarType::BStr, 0, false, std::move(v)}; }
    static Variant Color(std::int32_t v) { return {VarType::Color, v, false, {}}; }

    friend bool operator==(const Variant&, const Variant&) = default;
};

// Converts `in` to type `to` where the runtime would: integers and colours into each other,
// Booleans from integers (non-zero = True) and back (True = -1), strings from and to numbers in
// decimal. Returns DISP_E_TYPEMISMATCH (and leaves *out alone) otherwise.
HRESULT ChangeType(const Variant& in, VarType to, Variant* out);

// A readable form for logs: "I4 5", "Bool True", "BStr \"x\"", "Color &H000000FF&", "Empty".
std::string ToString(const Variant& v);

struct ExcepInfo {
    HRESULT scode = 0;  // the error number
    std::string source;
    std::string description;
};

class IDispatch : public IUnknown {
  public:
    // The dispatch id of member `name` (letter case ignored), or DISP_E_UNKNOWNNAME.
    virtual HRESULT GetIDOfName(const std::string& name, DISPID* id) = 0;
    // Calls member `id`. A property put takes its value as the last argument. `result` may be null.
    // On DISP_E_EXCEPTION `excep` (if given) says what was raised.
    virtual HRESULT Invoke(DISPID id, std::uint16_t flags, const std::vector<Variant>& args, Variant* result,
                           ExcepInfo* excep) = 0;
};

// Caller side: late-bound calls by member name. Every failure is thrown as forms::RuntimeError: an
// exception raised inside the object keeps its number, source and description; a failing HRESULT
// becomes the error with that number.
class Dispatcher {
  public:
    explicit Dispatcher(ComPtr<IDispatch> object) : m_object(std::move(object)) {}

    Variant get(const std::string& name) const;
    void put(const std::string& name, const Variant& value) const;
    Variant call(const std::string& name, const std::vector<Variant>& args = {}) const;
    DISPID idOf(const std::string& name) const;
    IDispatch* object() const { return m_object.get(); }

  private:
    Variant invoke(const std::string& name, std::uint16_t flags, const std::vector<Variant>& args) const;
    ComPtr<IDispatch> m_object;
};

// Throws forms::RuntimeError for a failing `hr` (with `excep` when hr is DISP_E_EXCEPTION).
void ThrowIfFailed(HRESULT hr, const ExcepInfo& excep = {}, const std::string& what = {});

}  // namespace com
