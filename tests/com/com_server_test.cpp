// Object creation through the registry: ProgID to class id, dlopen of the server, the class
// factory, calls through dispatch, and the unloading of a library once DllCanUnloadNow agrees.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Registry.h"
#include "platform/com/Server.h"
#include "platform/forms/RuntimeError.h"

using namespace com;

namespace {

// The fixture writes a throwaway registry with three ProgIDs, and the creation functions under
// test find that file through the environment variable it sets. Only comtest.Counter leads to a
// working server; the other two break at the library and at the class id. Objects arrive in ComPtr
// and are used by name through Dispatcher, and their lifetime decides whether the server library
// may be unloaded. This class id has to equal the one the test server compares in
// DllGetClassObject, or the class is refused.
const char* kClsid = "{1809E6A8-194A-4378-8CBE-B52EF3D12FCC}";

class ComServer : public ::testing::Test {
  protected:
    void SetUp() override {
        // Has to come before DefaultPath() is asked, or the entries would go to another file than
        // the one in dir.
        setenv(kRegistryEnv, dir.file("registry.reg").c_str(), 1);
        Registry reg(Registry::DefaultPath());
        reg.setValue("HKEY_CLASSES_ROOT\\comtest.Counter\\CLSID", "", RegValue::String(kClsid));
        reg.setValue(std::string("HKEY_CLASSES_ROOT\\CLSID\\") + kClsid + "\\InprocServer32", "",
                     RegValue::String(COMTEST_SERVER_PATH));
        reg.setValue("HKEY_CLASSES_ROOT\\comtest.Missing\\CLSID", "",
                     RegValue::String("{DDB6D255-5A4C-48EB-B03C-33EAE0F24B01}"));
        reg.setValue("HKEY_CLASSES_ROOT\\CLSID\\{DDB6D255-5A4C-48EB-B03C-33EAE0F24B01}\\InprocServer32", "",
                     RegValue::String(dir.file("no-such-library.so")));
        // Has no CLSID key, and needs none: the id text cannot be parsed, so the lookup stops
        // before any library is looked for.
        reg.setValue("HKEY_CLASSES_ROOT\\comtest.Garbled\\CLSID", "", RegValue::String("{not a guid}"));
        reg.save();
    }
    void TearDown() override {
        // The ComPtr locals of the test body are gone by now, so no Counter of theirs keeps the
        // server loaded into the next test.
        CoFreeUnusedLibraries();
        unsetenv(kRegistryEnv);
    }
    TempDir dir;
};

}  // namespace

TEST_F(ComServer, CreatesByProgIdAndCallsThroughDispatch) {
    ComPtr<IDispatch> obj;
    ASSERT_EQ(CoCreateInstanceByProgID("comtest.Counter", IID_IDispatch, obj.put()), S_OK)
        << LastServerLoadError();
    Dispatcher d(obj);
    d.put("Value", Variant::I4(41));
    EXPECT_EQ(d.get("Value"), Variant::I4(41));
    try {
        d.call("Fail");
        FAIL() << "no error raised";
    } catch (const forms::RuntimeError& e) {
        // The three fields are those Counter::Invoke puts into ExcepInfo for id 2, carried over
        // into the exception.
        EXPECT_EQ(e.number(), kObjectError + 7);
        EXPECT_EQ(e.source(), "comtest.Counter");
        EXPECT_EQ(e.description(), "counter failed");
    }
}

TEST_F(ComServer, LookupFailuresTable) {
    struct Case {
        const char* progId;
        HRESULT hr;
    } cases[] = {
        {"comtest.Unknown", REGDB_E_CLASSNOTREG},
        {"comtest.Missing", CO_E_DLLNOTFOUND},
        {"comtest.Garbled", CO_E_CLASSSTRING},
        {"", CO_E_CLASSSTRING},
    };
    for (const auto& c : cases) {
        ComPtr<IUnknown> out;
        EXPECT_EQ(CoCreateInstanceByProgID(c.progId, IID_IUnknown, out.put()), c.hr) << c.progId;
        EXPECT_FALSE(out) << c.progId;
    }
    ComPtr<IUnknown> wrongIid;
    // Here class and library are found; it is the Counter that refuses, as its QueryInterface
    // knows only IUnknown and IDispatch.
    EXPECT_EQ(CoCreateInstanceByProgID("comtest.Counter", IID_IClassFactory, wrongIid.put()), E_NOINTERFACE);
}

TEST_F(ComServer, UnreadableRegistryIsReported) {
    {
        // Mode "w" discards the entries from SetUp, and the fclose below flushes the text before
        // the lookup reads the file.
        std::FILE* f = std::fopen(Registry::DefaultPath().c_str(), "w");
        std::fputs("garbage\n", f);
        std::fclose(f);
    }
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID("comtest.Counter", &clsid), REGDB_E_READREGDB);
}

TEST_F(ComServer, LibraryUnloadsOnlyWhenUnused) {
    ComPtr<IDispatch> obj;
    ASSERT_EQ(CoCreateInstanceByProgID("comtest.Counter", IID_IDispatch, obj.put()), S_OK);
    EXPECT_TRUE(IsServerLoaded(COMTEST_SERVER_PATH));
    EXPECT_EQ(CoFreeUnusedLibraries(), 0);  // an object is alive
    obj.reset();
    EXPECT_EQ(CoFreeUnusedLibraries(), 1);
    EXPECT_FALSE(IsServerLoaded(COMTEST_SERVER_PATH));
    // RTLD_NOLOAD gives a handle only for a library already in the process, so null shows that it
    // really left, not merely that the loader's own list forgot it.
    EXPECT_EQ(dlopen(COMTEST_SERVER_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr);
    // Loads again on the next creation.
    ASSERT_EQ(CoCreateInstanceByProgID("comtest.Counter", IID_IDispatch, obj.put()), S_OK);
    // The value is 0 because this is a new Counter.
    EXPECT_EQ(Dispatcher(obj).get("Value"), Variant::I4(0));
}
