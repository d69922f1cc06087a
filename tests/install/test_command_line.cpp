// The command line (`quillora [FILE]`, read without printing) and where the program finds its
// data folder in the build tree and in an installed tree.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "app/CommandLine.h"
#include "app/InstallLayout.h"

namespace {

TEST(CommandLineTest, FileAndMalformedLines) {
    const QString here = QStringLiteral("/home/user/图片");
    struct Case {
        QStringList arguments;  // after the program name
        QString file;
        bool error;
    };
    const Case cases[] = {
        {{}, "", false},
        {{"a.bmp"}, "/home/user/图片/a.bmp", false},
        {{"../画.jpg"}, "/home/user/画.jpg", false},
        {{"/tmp/x.qrl"}, "/tmp/x.qrl", false},
        {{"./sub//b.gif"}, "/home/user/图片/sub/b.gif", false},
        {{"--", "-dash.bmp"}, "/home/user/图片/-dash.bmp", false},
        {{"a.bmp", "b.bmp"}, "", true},
        {{"--no-such-option"}, "", true},
        {{"-x", "a.bmp"}, "", true},
        {{""}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine::Request r = CommandLine::Parse(QStringList{"quillora"} + c.arguments, here);
        EXPECT_EQ(r.file, c.file);
        EXPECT_EQ(!r.error.isEmpty(), c.error) << r.error.toStdString();
    }
}

TEST(CommandLineTest, HelpAndVersionAreSoundLinesWithoutAFile) {
    for (const char* option : {"--help", "-h", "--version", "-v"}) {
        const CommandLine::Request r = CommandLine::Parse({"quillora", option}, "/tmp");
        EXPECT_TRUE(r.error.isEmpty()) << option;
        EXPECT_TRUE(r.file.isEmpty()) << option;
    }
}

TEST(CommandLineTest, VersionTextIsTheApplicationNameAndTheProjectVersion) {
    const QString text = CommandLine::VersionText();
    EXPECT_TRUE(text.startsWith("quillora ")) << text.toStdString();
    EXPECT_EQ(text.mid(9), QCoreApplication::applicationVersion());
    EXPECT_FALSE(QCoreApplication::applicationVersion().isEmpty());
}

TEST(InstallLayoutTest, DataFolderBesideTheProgramThenTheInstalledOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    const QString installed =
        QDir::cleanPath(root + "/inst/bin/" + InstallLayout::InstalledDataFromProgram());
    // The installed folder lies under the data directory, not beside the program.
    EXPECT_EQ(installed, root + "/inst/share/quillora/Data");
    ASSERT_TRUE(QDir().mkpath(root + "/build/bin/Data"));
    ASSERT_TRUE(QDir().mkpath(installed));
    ASSERT_TRUE(QDir().mkpath(root + "/both/bin/Data"));
    ASSERT_TRUE(QDir().mkpath(root + "/both/share/quillora/Data"));
    ASSERT_TRUE(QDir().mkpath(root + "/none/bin"));
    struct Case {
        QString program, expected;
    };
    const Case cases[] = {
        {root + "/build/bin", root + "/build/bin/Data/"},
        {root + "/build/bin/", root + "/build/bin/Data/"},
        {root + "/inst/bin", root + "/inst/share/quillora/Data/"},
        {root + "/both/bin", root + "/both/bin/Data/"},
        {root + "/none/bin", root + "/none/bin/Data/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstallLayout::DataFolderFor(c.program), c.expected) << c.program.toStdString();
}

}  // namespace
