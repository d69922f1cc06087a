// Property bags: the control-side read and write with defaults, and the host's in-memory bag with
// its text file.
#include "platform/com/PropertyBag.h"

#include <charconv>
#include <sstream>

#include "platform/com/AtomicFile.h"

namespace com {
namespace {

// Keeps named settings for a control and writes them as lines of text. A control goes through
// ReadProperty and WriteProperty, which put defaults on top of whatever bag it is given; the host
// owns a PropertyBag, a reference-counted list searched from the front. serialize and parse turn
// that list into text and back, and saveFile and loadFile add the disk. typeName and parseValue
// must agree on the type names, or saved text no longer loads.
const char* typeName(VarType t) {
    switch (t) {
        case VarType::I4:
            return "I4";
        case VarType::Bool:
            return "Bool";
        case VarType::BStr:
            return "BStr";
        case VarType::Color:
            return "Color";
        case VarType::Empty:
            break;
    }
    return "Empty";
}

bool parseInt(const std::string& s, std::int32_t* v) {
    const char* b = s.data();
    const char* e = b + s.size();
    // from_chars takes no leading blank or plus sign and reports a number outside 32 bits as an
    // error. The check on r.ptr refuses trailing text, so "12x" fails although 12 was read.
    const auto r = std::from_chars(b, e, *v);
    return b != e && r.ec == std::errc() && r.ptr == e;
}

bool parseValue(const std::string& type, const std::string& text, Variant* out) {
    std::int32_t v = 0;
    if (type == "I4" && parseInt(text, &v))
        *out = Variant::I4(v);
    else if (type == "Color" && parseInt(text, &v))
        *out = Variant::Color(v);
    else if (type == "Bool" && (text == "True" || text == "False"))
        *out = Variant::Bool(text == "True");
    else if (type == "BStr") {
        std::string s;
        if (!UnescapeText(text, &s)) return false;
        *out = Variant::Str(std::move(s));
    } else
        return false;
    return true;
}

}  // namespace

Variant ReadProperty(IPropertyBag* bag, const std::string& name, const Variant& def) {
    Variant stored;
    if (!bag || FAILED(bag->Read(name, &stored))) return def;
    Variant converted;
    // The value is converted because the bag may hold another type than the caller expects from
    // its default.
    if (FAILED(ChangeType(stored, def.vt, &converted))) return def;
    return converted;
}

HRESULT WriteProperty(IPropertyBag* bag, const std::string& name, const Variant& value, const Variant& def) {
    if (!bag) return E_POINTER;
    Variant asDefault;
    // The comparison is made in the default's type, but Write below stores the value in its own
    // type. The result of Remove is dropped, because a name that was not stored is as good as
    // removed.
    if (SUCCEEDED(ChangeType(value, def.vt, &asDefault)) && asDefault == def) {
        bag->Remove(name);
        return S_OK;
    }
    return bag->Write(name, value);
}

PropertyBag* PropertyBag::Create() {
    return new PropertyBag();
}

HRESULT PropertyBag::QueryInterface(const IID& iid, void** out) {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPropertyBag) {
        *out = static_cast<IPropertyBag*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t PropertyBag::Release() {
    // The count is copied first because m_refs is gone once the object has deleted itself.
    const std::uint32_t left = --m_refs;
    if (left == 0) delete this;
    return left;
}

HRESULT PropertyBag::Read(const std::string& name, Variant* value) {
    if (!value) return E_POINTER;
    for (const auto& [n, v] : m_values) {
        if (n == name) {
            *value = v;
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

HRESULT PropertyBag::Write(const std::string& name, const Variant& value) {
    // serialize writes names unescaped, so a name with '=' or a line break would be split
    // differently by parse.
    if (name.empty() || name.find_first_of("=\n\r") != std::string::npos) return E_INVALIDARG;
    // Empty is not a stored type: parseValue has no case for it, so writing it removes the name.
    if (value.vt == VarType::Empty) return Remove(name);
    for (auto& [n, v] : m_values) {
        if (n == name) {
            v = value;
            return S_OK;
        }
    }
    m_values.emplace_back(name, value);
    return S_OK;
}

HRESULT PropertyBag::Remove(const std::string& name) {
    for (auto it = m_values.begin(); it != m_values.end(); ++it) {
        if (it->first == name) {
            m_values.erase(it);
            return S_OK;
        }
    }
    return S_FALSE;
}

bool PropertyBag::contains(const std::string& name) const {
    for (const auto& e : m_values)
        if (e.first == name) return true;
    return false;
}

std::string PropertyBag::serialize() const {
    std::string out;
    for (const auto& [name, v] : m_values) {
        out += name + "=" + typeName(v.vt) + ":";
        switch (v.vt) {
            case VarType::I4:
            case VarType::Color:
                out += std::to_string(v.lVal);
                break;
            case VarType::Bool:
                out += v.boolVal ? "True" : "False";
                break;
            case VarType::BStr:
                out += EscapeText(v.bstrVal);
                break;
            case VarType::Empty:
                break;
        }
        out += "\n";
    }
    return out;
}

bool PropertyBag::parse(const std::string& text, std::string* error) {
    std::vector<std::pair<std::string, Variant>> values;
    std::istringstream in(text);
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        if (line.empty()) continue;
        const auto eq = line.find('=');
        // The colon is looked for after the '=', so a name may contain one and the value may
        // contain both signs: "Caption=BStr:a=b:c" gives the name Caption, the type BStr and the
        // text a=b:c.
        const auto colon = eq == std::string::npos ? eq : line.find(':', eq);
        Variant v;
        if (eq == 0 || colon == std::string::npos ||
            !parseValue(line.substr(eq + 1, colon - eq - 1), line.substr(colon + 1), &v)) {
            *error = "line " + std::to_string(lineNo) + ": not a property \"name=type:value\"";
            return false;
        }
        values.emplace_back(line.substr(0, eq), std::move(v));
    }
    m_values = std::move(values);
    return true;
}

bool PropertyBag::saveFile(const std::string& path, std::string* error) const {
    return WriteFileAtomically(path, serialize(), error);
}

bool PropertyBag::loadFile(const std::string& path, std::string* error) {
    std::string text;
    if (!ReadWholeFile(path, &text, error)) {
        // A failed read with no error text stands for a file that is not there, which counts as a
        // failure here.
        if (error->empty()) *error = "no such file: " + path;
        return false;
    }
    if (!parse(text, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

}  // namespace com
