// The registry file: values, letter case, canonical file form, refusal of malformed files, atomic
// saves and the default path.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "platform/com/Registry.h"

using namespace com;

namespace {
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(ComRegistry, ValuesKeysAndLetterCase) {
    Registry reg("/nonexistent/never-written");
    reg.setValue("HKEY_CLASSES_ROOT\\CLSID\\{A}\\InprocServer32", "", RegValue::String("/x/lib.so"));
    reg.setValue("HKEY_CLASSES_ROOT\\CLSID\\{A}\\InprocServer32", "ThreadingModel",
                 RegValue::String("Apartment"));
    reg.setValue("HKEY_CLASSES_ROOT\\CLSID\\{A}", "Count", RegValue::Dword(7));
    EXPECT_EQ(reg.stringValue("hkey_classes_root\\clsid\\{a}\\inprocserver32", ""), "/x/lib.so");
    EXPECT_EQ(reg.value("HKEY_CLASSES_ROOT\\CLSID\\{A}", "count"), RegValue::Dword(7));
    EXPECT_FALSE(reg.stringValue("HKEY_CLASSES_ROOT\\CLSID\\{A}", "Count"));  // not a string
    EXPECT_EQ(reg.subKeys("HKEY_CLASSES_ROOT\\CLSID\\{A}"), std::vector<std::string>{"InprocServer32"});
    EXPECT_FALSE(reg.deleteKeyIfEmpty("HKEY_CLASSES_ROOT\\CLSID"));
    EXPECT_TRUE(reg.deleteKey("HKEY_CLASSES_ROOT\\CLSID\\{a}"));
    EXPECT_FALSE(reg.keyExists("HKEY_CLASSES_ROOT\\CLSID\\{A}\\InprocServer32"));
    EXPECT_TRUE(reg.deleteKeyIfEmpty("HKEY_CLASSES_ROOT\\CLSID"));
    EXPECT_THROW(reg.createKey("HKEY_CLASSES_ROOT\\\\x"), RegistryError);
    EXPECT_THROW(reg.createKey("HKEY_CLASSES_ROOT\\a]b"), RegistryError);
}

TEST(ComRegistry, FileRoundTripIsCanonical) {
    TempDir dir;
    const std::string path = dir.file("sub/registry.reg");  // the missing folder is created
    Registry reg(path);
    reg.setValue("HKEY_CLASSES_ROOT\\b.Prog\\CLSID", "", RegValue::String("{B}"));
    reg.setValue("HKEY_CLASSES_ROOT\\a.Prog", "Quote", RegValue::String("say \"hi\"\\ \n next"));
    reg.setValue("HKEY_CLASSES_ROOT\\a.Prog", "N", RegValue::Dword(0x1F));
    reg.createKey("HKEY_CLASSES_ROOT\\a.Prog\\Empty");
    reg.save();
    const std::string first = readFile(path);
    EXPECT_EQ(first,
              "# Pelmora registry\n"
              "[HKEY_CLASSES_ROOT]\n"
              "[HKEY_CLASSES_ROOT\\a.Prog]\n"
              "\"N\"=dword:0000001f\n"
              "\"Quote\"=\"say \\\"hi\\\"\\\\ \\n next\"\n"
              "[HKEY_CLASSES_ROOT\\a.Prog\\Empty]\n"
              "[HKEY_CLASSES_ROOT\\b.Prog]\n"
              "[HKEY_CLASSES_ROOT\\b.Prog\\CLSID]\n"
              "@=\"{B}\"\n");
    Registry again(path);
    again.load();
    EXPECT_EQ(again.stringValue("HKEY_CLASSES_ROOT\\a.Prog", "quote"), "say \"hi\"\\ \n next");
    EXPECT_TRUE(again.keyExists("HKEY_CLASSES_ROOT\\a.Prog\\Empty"));
    again.save();
    EXPECT_EQ(readFile(path), first);
}

TEST(ComRegistry, MalformedFilesAreRefusedAndKept) {
    TempDir dir;
    const std::string path = dir.file("registry.reg");
    const char* bad[] = {
        "\"x\"=\"value before any key\"\n",
        "[HKEY_CLASSES_ROOT\n",
        "[HKEY_CLASSES_ROOT]\n\"x\"=\"unterminated\n",
        "[HKEY_CLASSES_ROOT]\n\"x\"=dword:12\n",
        "[HKEY_CLASSES_ROOT]\n\"x\"=\"bad \\q escape\"\n",
        "[HKEY_CLASSES_ROOT\\\\gap]\n",
        "[HKEY_CLASSES_ROOT]\nnonsense\n",
    };
    for (const char* text : bad) {
        std::ofstream(path) << text;
        Registry reg(path);
        reg.setValue("K", "kept", RegValue::Dword(1));
        EXPECT_THROW(reg.load(), RegistryError) << text;
        EXPECT_EQ(reg.value("K", "kept"), RegValue::Dword(1)) << "contents replaced by a failed load";
        EXPECT_EQ(readFile(path), text);
    }
}

TEST(ComRegistry, FailedSaveLeavesTheOldFile) {
    // A parent that is a plain file blocks the write even for root.
    TempDir dir;
    const std::string blocker = dir.file("notadir");
    std::ofstream(blocker) << "x";
    Registry reg(blocker + "/registry.reg");
    reg.setValue("K", "v", RegValue::Dword(1));
    EXPECT_THROW(reg.save(), RegistryError);
    EXPECT_EQ(readFile(blocker), "x");
}

TEST(ComRegistry, DefaultPathHonoursTheOverride) {
    const char* old = std::getenv(kRegistryEnv);
    const std::string saved = old ? old : "";
    setenv(kRegistryEnv, "/tmp/some/reg.file", 1);
    EXPECT_EQ(Registry::DefaultPath(), "/tmp/some/reg.file");
    unsetenv(kRegistryEnv);
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(Registry::DefaultPath(), "/tmp/xdg/pelmora/registry.reg");
    unsetenv("XDG_DATA_HOME");
    if (old) setenv(kRegistryEnv, saved.c_str(), 1);
}
