// The command line (`quillora [FILE]`, read without printing, and the real program answering it
// without a display) and where the program finds its data folder in the build tree and in an
// installed tree.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "app/CommandLine.h"
#include "app/InstallLayout.h"

namespace {

// Feeds argument lists, program name first, to the in-process parser and to the filter that drops
// window-system options, then compares the results row by row. The same kinds of line then go to
// the real executable as a child process, whose exit status and two output streams are checked.
// The last test builds small folder trees in a temporary directory and asks which data folder
// belongs to a given program folder.
TEST(CommandLineTest, FileAndMalformedLines) {
    // Relative names are resolved against this folder, which is passed in, so the results don't
    // depend on where the test runs. "../画.jpg" drops the last part and gives /home/user/画.jpg.
    const QString here = QStringLiteral("/home/user/图片");
    struct Case {
        QStringList arguments;  // after the program name
        QString file;
        bool error;
    };
    // After "--" a leading dash belongs to a file name, so "-dash.bmp" is accepted, while "-x"
    // without it is rejected as an unknown option.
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
        // Only the presence of a message is compared here; two of the texts are checked on the
        // real program below.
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
    // "quillora " is nine characters long, so the rest from index 9 must be the bare version. The
    // next check is needed because two empty versions would also compare equal.
    EXPECT_EQ(text.mid(9), QCoreApplication::applicationVersion());
    EXPECT_FALSE(QCoreApplication::applicationVersion().isEmpty());
}

TEST(CommandLineTest, WindowSystemOptionsAreLeftToQt) {
    struct Case {
        QStringList arguments, kept;  // after the program name
    };
    // An option that takes a value takes the next argument with it ("-display" and ":9") unless
    // the value is joined by "=". "-platformx" stays because a matching prefix is not enough, and
    // a last "-style" without its value is simply dropped.
    const Case cases[] = {
        {{"-platform", "offscreen", "a.bmp"}, {"a.bmp"}},
        {{"--platform", "offscreen", "--version"}, {"--version"}},
        {{"-style=fusion", "-reverse", "-display", ":9", "--help"}, {"--help"}},
        {{"-stylesheet", "s.qss", "--", "b.bmp"}, {"--", "b.bmp"}},
        {{"-x", "-platformx", "a.bmp"}, {"-x", "-platformx", "a.bmp"}},
        {{"-style"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(CommandLine::WithoutWindowSystemOptions(QStringList{"quillora"} + c.arguments),
                  QStringList{"quillora"} + c.kept);
    }
}

// The real program with no display to connect to: the line is answered before the window system is
// needed, with the same texts and statuses as with one.
TEST(CommandLineTest, HelpVersionAndErrorsNeedNoDisplay) {
    struct Case {
        QStringList arguments;
        int status;
        QString out, err;  // text each stream must hold
    };
    const Case cases[] = {
        {{"--help"}, 0, "--version", ""},
        {{"-h"}, 0, "[文件]", ""},
        {{"--version"}, 0, CommandLine::VersionText() + "\n", ""},
        {{"-platform", "offscreen", "-v"}, 0, CommandLine::VersionText(), ""},
        {{"a.bmp", "b.bmp"}, 1, "", "只能打开一个文件。"},
        {{"--no-such-option"}, 1, "", "[文件]"},
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed from the child's copy only. Left in, a developer's own display or platform setting
    // would let a program that needs one pass.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QUILLORA_PROGRAM), c.arguments);
        // False also when the program could not be started. The assertion then ends the whole
        // test, later rows included.
        ASSERT_TRUE(program.waitForFinished(30000));
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString err = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(program.exitCode(), c.status) << err.toStdString();
        EXPECT_TRUE(out.contains(c.out)) << out.toStdString();
        EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
        // Finding the expected text does not rule out extra output, so a successful run must also
        // leave the error stream silent.
        if (c.status == 0) {
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        }
    }
}

TEST(InstallLayoutTest, DataFolderBesideTheProgramThenTheInstalledOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    // The installed location is a path relative to the program's folder; cleaning folds its upward
    // steps before the comparison.
    const QString installed =
        QDir::cleanPath(root + "/inst/bin/" + InstallLayout::InstalledDataFromProgram());
    // The installed folder lies under the data directory, not beside the program.
    EXPECT_EQ(installed, root + "/inst/share/quillora/Data");
    ASSERT_TRUE(QDir().mkpath(root + "/build/bin/Data"));
    ASSERT_TRUE(QDir().mkpath(installed));
    // This tree has both candidates, so its row shows that the folder beside the program wins.
    ASSERT_TRUE(QDir().mkpath(root + "/both/bin/Data"));
    ASSERT_TRUE(QDir().mkpath(root + "/both/share/quillora/Data"));
    ASSERT_TRUE(QDir().mkpath(root + "/none/bin"));
    struct Case {
        QString program, expected;
    };
    // A trailing slash on the program's folder is not doubled, and the result ends in one slash.
    // With neither folder present the answer is still the path beside the program.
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
