// The registry file: values, letter case, new keys in name order, a hand-written file kept line for
// line through changes, refusal of malformed files with line and reason, atomic saves through
// symbolic links keeping the mode, and the default path.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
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

TEST(ComRegistry, NewKeysAreWrittenInNameOrder) {
    // Keys that only lead to others (the root, b.Prog) have no line of their own.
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
              "[HKEY_CLASSES_ROOT\\a.Prog]\n"
              "\"N\"=dword:0000001f\n"
              "\"Quote\"=\"say \\\"hi\\\"\\\\ \\n next\"\n"
              "[HKEY_CLASSES_ROOT\\a.Prog\\Empty]\n"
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
        try {
            reg.load();
        } catch (const RegistryError& e) {
            // "path:line: reason", the line being the last of the text.
            const std::string where =
                path + ":" + std::to_string(std::count(text, text + std::strlen(text), '\n')) + ": ";
            EXPECT_EQ(std::string(e.what()).rfind(where, 0), 0u) << e.what();
            EXPECT_GT(std::strlen(e.what()), where.size() + 10) << "no reason given: " << e.what();
        }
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

namespace {
// A registry as a person writes it: comments, blank lines, keys out of order, an empty key, a
// duplicate value and CRLF line ends.
const char kHandWritten[] =
    "# my registry\r\n"
    "\r\n"
    "[HKEY_CLASSES_ROOT\\zz.Last]\r\n"
    "@=\"last\"\r\n"
    "# about aa\r\n"
    "[HKEY_CLASSES_ROOT\\aa.First]\r\n"
    "\"Count\"=dword:00000002\r\n"
    "\"count\"=dword:00000003\r\n"
    "[HKEY_CLASSES_ROOT\\Empty]\r\n"
    "[HKEY_CLASSES_ROOT\\CLSID]\r\n"
    "# the end\r\n";
}  // namespace

TEST(ComRegistry, HandWrittenFileKeepsItsForm) {
    TempDir dir;
    const std::string path = dir.file("registry.reg");
    std::ofstream(path, std::ios::binary) << kHandWritten;
    Registry reg(path);
    ASSERT_TRUE(reg.load());
    EXPECT_EQ(reg.value("HKEY_CLASSES_ROOT\\aa.First", "COUNT"), RegValue::Dword(3));  // the last one counts
    EXPECT_EQ(reg.serialize(), kHandWritten);
    // Additions, then removing exactly them, give back the same bytes.
    reg.setValue("HKEY_CLASSES_ROOT\\CLSID\\{X}\\InprocServer32", "", RegValue::String("/x.so"));
    reg.setValue("HKEY_CLASSES_ROOT\\zz.Last", "New", RegValue::String("n"));
    reg.createKey("HKEY_CLASSES_ROOT\\b.Prog");
    reg.save();
    EXPECT_EQ(readFile(path),
              "# my registry\r\n\r\n"
              "[HKEY_CLASSES_ROOT\\zz.Last]\r\n@=\"last\"\r\n\"New\"=\"n\"\r\n"
              "# about aa\r\n"
              "[HKEY_CLASSES_ROOT\\aa.First]\r\n\"Count\"=dword:00000002\r\n\"count\"=dword:00000003\r\n"
              "[HKEY_CLASSES_ROOT\\Empty]\r\n[HKEY_CLASSES_ROOT\\CLSID]\r\n# the end\r\n"
              "[HKEY_CLASSES_ROOT\\b.Prog]\r\n"
              "[HKEY_CLASSES_ROOT\\CLSID\\{X}\\InprocServer32]\r\n@=\"/x.so\"\r\n");
    Registry again(path);
    again.load();
    again.deleteKey("HKEY_CLASSES_ROOT\\CLSID\\{X}");
    again.deleteKey("HKEY_CLASSES_ROOT\\b.Prog");
    again.deleteValue("HKEY_CLASSES_ROOT\\zz.Last", "new");
    again.save();
    EXPECT_EQ(readFile(path), kHandWritten);
    // A changed value is rewritten where it stands; a deleted key takes its comment lines along.
    again.setValue("HKEY_CLASSES_ROOT\\zz.Last", "", RegValue::String("changed"));
    again.deleteKey("HKEY_CLASSES_ROOT\\zz.Last");
    again.setValue("HKEY_CLASSES_ROOT\\aa.First", "count", RegValue::Dword(9));
    EXPECT_EQ(again.serialize(),
              "# my registry\r\n\r\n"
              "[HKEY_CLASSES_ROOT\\aa.First]\r\n\"Count\"=dword:00000002\r\n\"count\"=dword:00000009\r\n"
              "[HKEY_CLASSES_ROOT\\Empty]\r\n[HKEY_CLASSES_ROOT\\CLSID]\r\n# the end\r\n");
    // A last line without a line end stays so while nothing is added after it.
    std::ofstream(path, std::ios::binary) << "[K]\n@=\"v\"";
    Registry open(path);
    open.load();
    open.setValue("K", "", RegValue::String("w"));
    EXPECT_EQ(open.serialize(), "[K]\n@=\"w\"");
}

TEST(ComRegistry, SaveWritesThroughALinkAndKeepsTheMode) {
    TempDir dir;
    const std::string target = dir.file("real.reg"), link = dir.file("link.reg");
    std::ofstream(target) << "[K]\n";
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    ASSERT_EQ(symlink("real.reg", link.c_str()), 0);  // relative, as people make them
    Registry reg(link);
    reg.load();
    reg.setValue("K", "v", RegValue::Dword(1));
    reg.save();
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    EXPECT_EQ(readFile(target), "[K]\n\"v\"=dword:00000001\n");
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // A dangling link: its target is created.
    const std::string dangling = dir.file("dangling.reg");
    ASSERT_EQ(symlink(dir.file("made.reg").c_str(), dangling.c_str()), 0);
    Registry fresh(dangling);
    fresh.setValue("K", "v", RegValue::Dword(2));
    fresh.save();
    ASSERT_EQ(lstat(dangling.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readFile(dir.file("made.reg")), "# Pelmora registry\n[K]\n\"v\"=dword:00000002\n");
}
