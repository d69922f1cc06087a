// Variant conversion and the caller-side dispatch helpers.
#include "platform/com/Dispatch.h"

#include <charconv>
#include <cstdio>

#include "platform/forms/RuntimeError.h"

namespace com {

// On a mismatch *out is left as it was. Numbers, colours and Booleans convert through a common
// 32-bit integer.
HRESULT ChangeType(const Variant& in, VarType to, Variant* out) {
    if (in.vt == to) {
        *out = in;
        return S_OK;
    }
    auto asInt = [&](std::int32_t* v) -> bool {
        switch (in.vt) {
            case VarType::I4:
            case VarType::Color:
                *v = in.lVal;
                return true;
            // True becomes -1, the Automation convention, not 1.
            case VarType::Bool:
                *v = in.boolVal ? -1 : 0;
                return true;
            case VarType::BStr: {
                const char* b = in.bstrVal.data();
                const char* e = b + in.bstrVal.size();
                // The whole text must be one decimal number in range: "12" gives 12, while "12a",
                // " 12", "+12" and "" are mismatches.
                auto r = std::from_chars(b, e, *v);
                return r.ec == std::errc() && r.ptr == e && b != e;
            }
            default:
                return false;
        }
    };
    std::int32_t v = 0;
    switch (to) {
        case VarType::I4:
        case VarType::Color:
            if (!asInt(&v)) return DISP_E_TYPEMISMATCH;
            *out = to == VarType::I4 ? Variant::I4(v) : Variant::Color(v);
            return S_OK;
        // Text counts only as a number here: "-1" gives True, "0" gives False, and "True" is a
        // mismatch.
        case VarType::Bool:
            if (!asInt(&v)) return DISP_E_TYPEMISMATCH;
            *out = Variant::Bool(v != 0);
            return S_OK;
        // A colour becomes plain decimal text, so 0x0000FF gives "255", unlike the hexadecimal
        // form in ToString. Empty has no text form and is a mismatch.
        case VarType::BStr:
            if (in.vt == VarType::Bool)
                *out = Variant::Str(in.boolVal ? "True" : "False");
            else if (in.vt == VarType::I4 || in.vt == VarType::Color)
                *out = Variant::Str(std::to_string(in.lVal));
            else
                return DISP_E_TYPEMISMATCH;
            return S_OK;
        case VarType::Empty:
            *out = Variant{};
            return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

std::string ToString(const Variant& v) {
    char buf[32];
    switch (v.vt) {
        case VarType::I4:
            return "I4 " + std::to_string(v.lVal);
        case VarType::Bool:
            return v.boolVal ? "Bool True" : "Bool False";
        case VarType::BStr:
            return "BStr \"" + v.bstrVal + "\"";
        case VarType::Color:
            // The cast prints negative values as their 32-bit pattern: 255 gives &H000000FF& and
            // -1 gives &HFFFFFFFF&.
            std::snprintf(buf, sizeof buf, "Color &H%08X&", static_cast<unsigned>(v.lVal));
            return buf;
        case VarType::Empty:
            break;
    }
    return "Empty";
}

// Success codes other than S_OK, such as S_FALSE, also pass without a throw. For DISP_E_EXCEPTION
// the object's own code, description and source are used and `what` is dropped; any other failure
// reports the HRESULT in hexadecimal, after `what` when it is given.
void ThrowIfFailed(HRESULT hr, const ExcepInfo& excep, const std::string& what) {
    if (SUCCEEDED(hr)) return;
    if (hr == DISP_E_EXCEPTION) throw forms::RuntimeError(excep.scode, excep.description, excep.source);
    char buf[64];
    std::snprintf(buf, sizeof buf, "call failed with 0x%08X", static_cast<unsigned>(hr));
    throw forms::RuntimeError(hr, what.empty() ? std::string(buf) : what + ": " + buf);
}

DISPID Dispatcher::idOf(const std::string& name) const {
    DISPID id = DISPID_UNKNOWN;
    // This also protects invoke, which calls idOf before it touches m_object.
    if (!m_object) ThrowIfFailed(E_POINTER, {}, name);
    ThrowIfFailed(m_object->GetIDOfName(name, &id), {}, "unknown member " + name);
    return id;
}

Variant Dispatcher::invoke(const std::string& name, std::uint16_t flags,
                           const std::vector<Variant>& args) const {
    // The name is looked up on every call and no id is cached, so an unknown member throws before
    // Invoke is reached.
    const DISPID id = idOf(name);
    Variant result;
    ExcepInfo excep;
    ThrowIfFailed(m_object->Invoke(id, flags, args, &result, &excep), excep, name);
    return result;
}

Variant Dispatcher::get(const std::string& name) const {
    return invoke(name, DISPATCH_PROPERTYGET, {});
}
// The new value travels as the only argument; the empty result is discarded, and a failure still
// throws from invoke.
void Dispatcher::put(const std::string& name, const Variant& value) const {
    invoke(name, DISPATCH_PROPERTYPUT, {value});
}
Variant Dispatcher::call(const std::string& name, const std::vector<Variant>& args) const {
    return invoke(name, DISPATCH_METHOD, args);
}

}  // namespace com
