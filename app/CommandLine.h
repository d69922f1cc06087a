// quillora's command line: `quillora [FILE]`, with --help and --version. FILE is the picture the
// program opens at start-up in place of the new-canvas dialog (frmmain::StartupFile).
#pragma once
#include <QString>
#include <QStringList>

class QCoreApplication;

namespace CommandLine {

// "quillora <version>", the text --version prints (the application name and version that
// Settings::Init and ApplyVersion set).
QString VersionText();

// Sets the application version (the project's version) once; idempotent.
void ApplyVersion();

struct Request {
    QString file;   // the picture to open at start-up, made absolute; "" for none
    QString error;  // why the line is malformed; "" when it is sound
};

// Reads `arguments` (the program name first, Qt's own options already removed) without printing
// or exiting: a relative FILE is taken from `currentFolder`. --help and --version are left to
// StartupFile.
Request Parse(const QStringList& arguments, const QString& currentFolder);

// What the command line asks of the start-up: the picture to open (made absolute, "" for none),
// or, with exitCode 0 or above, to end the program at once with that status. allHelp: --help-all,
// whose list of Qt's own options only the full application can print (ShowAllHelp).
struct StartUp {
    QString file;
    int exitCode = -1;
    bool allHelp = false;
};

// `arguments` without the options that QGuiApplication and QApplication take for themselves
// (-platform NAME, -style NAME or -style=NAME, -display NAME, -reverse, ...; one dash or two), as
// those remove them before a widget program reads its line.
QStringList WithoutWindowSystemOptions(const QStringList& arguments);

// Reads the program's command line (`arguments` as the application holds them, Qt's own options
// removed). --help and --version print to standard output (status 0); a malformed line prints its
// error with the usage to standard error (status 1). Needs an application object of any kind (the
// usage line names the program from it). The caller ends the program by returning from main.
StartUp ReadStartUp(const QStringList& arguments);

// Reads the command line of main's argc and argv before any window-system connection exists, with
// an application object of its own that is gone on return: --help, --version and a malformed line
// are answered without a display.
StartUp ReadBeforeWindowSystem(int& argc, char** argv);

// Prints the help with Qt's own options and ends the process (status 0), as Qt's handling does.
[[noreturn]] void ShowAllHelp(const QCoreApplication& app);

}  // namespace CommandLine
