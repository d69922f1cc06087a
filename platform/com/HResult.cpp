// Descriptions of the status codes this layer and its servers return.
#include "platform/com/HResult.h"

namespace com {

// Looks a status code up in a fixed table and gives its sentence as a new string. The search
// compares the numbers alone and stops at the first match; a code without an entry gives an empty
// string, which the caller has to be ready for.
std::string HResultDescription(HRESULT hr) {
    struct Entry {
        HRESULT hr;
        const char* text;
    };
    // The order matters only for codes with equal numbers, where the first entry wins.
    // CONNECT_E_NOCONNECTION and CONNECT_E_NOCONNECTIONPOINT are both 0x80040200, so the one entry
    // serves both.
    static constexpr Entry kTable[] = {
        {S_OK, "success"},
        {S_FALSE, "success, nothing to do"},
        {E_NOTIMPL, "not implemented"},
        {E_NOINTERFACE, "the object does not have that interface"},
        {E_POINTER, "a required pointer is null"},
        {E_FAIL, "unspecified failure"},
        {E_UNEXPECTED, "the object is no longer usable (its widget is gone or its host released it)"},
        {E_OUTOFMEMORY, "out of memory"},
        {E_INVALIDARG, "an argument is not valid"},
        {DISP_E_MEMBERNOTFOUND, "no such member, or not callable that way"},
        {DISP_E_TYPEMISMATCH, "an argument has the wrong type"},
        {DISP_E_UNKNOWNNAME, "no member of that name"},
        {DISP_E_EXCEPTION, "the object raised an error (see the exception information)"},
        {DISP_E_BADPARAMCOUNT, "wrong number of arguments"},
        {CLASS_E_NOAGGREGATION, "the class does not support aggregation"},
        {CLASS_E_CLASSNOTAVAILABLE, "the library does not serve that class"},
        {REGDB_E_CLASSNOTREG, "the class is not registered"},
        {REGDB_E_WRITEREGDB, "the registry cannot be written"},
        {REGDB_E_READREGDB, "the registry cannot be read or is malformed"},
        {CO_E_NOTINITIALIZED,
         "the process has no QApplication: create one (on the thread that owns the windows) before "
         "creating a control"},
        {RPC_E_WRONG_THREAD, "called from a thread other than the application's window thread"},
        {CO_E_CLASSSTRING, "the class id or ProgID is not valid"},
        {CO_E_DLLNOTFOUND, "the server library cannot be loaded"},
        {CO_E_ERRORINDLL, "the server library lacks its entry points"},
        {CONNECT_E_NOCONNECTION, "no such connection or event interface"},
        {CONNECT_E_CANNOTCONNECT, "the sink has neither the event interface nor IDispatch"},
        {SELFREG_E_CLASS, "the server could not update the registry"},
    };
    // Object errors share the range of some entries: kObjectError + 0x154 is 0x80040154 and gets
    // the text of REGDB_E_CLASSNOTREG, while kObjectError + 5 has no entry.
    for (const auto& e : kTable)
        if (e.hr == hr) return e.text;
    return {};
}

}  // namespace com
