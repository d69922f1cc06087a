// Module Tools: AddBackslash and GetFolder with both separators.
#include <gtest/gtest.h>

#include "app/Tools.h"

namespace {

struct PathCase {
    const char* in;
    const char* addBackslash;
    const char* getFolder;
};

TEST(ToolsPaths, BothSeparatorsAccepted) {
    // AddBackslash appends "/" even to a path written with backslashes, and leaves a path ending
    // in either separator alone. GetFolder cuts at the last separator of either kind:
    // "mixed\sub/file.bmp" gives "mixed\sub", "/a.bmp" gives an empty folder, and "plain", with no
    // separator, comes back whole.
    const PathCase cases[] = {
        {"/opt/pelmora", "/opt/pelmora/", "/opt"},
        {"/opt/pelmora/", "/opt/pelmora/", "/opt/pelmora"},
        {"C:\\pics\\a.bmp", "C:\\pics\\a.bmp/", "C:\\pics"},
        {"dir\\", "dir\\", "dir"},
        {"mixed\\sub/file.bmp", "mixed\\sub/file.bmp/", "mixed\\sub"},
        {"plain", "plain/", "plain"},
        {"/a.bmp", "/a.bmp/", ""},
        {"", "/", ""},
        {"画布/图片.bmp", "画布/图片.bmp/", "画布"},
    };
    for (const PathCase& c : cases) {
        const QString in = QString::fromUtf8(c.in);
        EXPECT_EQ(Tools::AddBackslash(in), QString::fromUtf8(c.addBackslash)) << c.in;
        EXPECT_EQ(Tools::GetFolder(in), QString::fromUtf8(c.getFolder)) << c.in;
    }
}

}  // namespace
