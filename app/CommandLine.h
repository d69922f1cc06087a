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
// or, with exitCode 0 or above, to end the program at once with that status.
struct StartUp {
    QString file;
    int exitCode = -1;
};

// Reads the application's own command line. --help and --version print to standard output (status
// 0); a malformed line prints its error with the usage to standard error (status 1). The caller
// ends the program by returning from main, so everything is torn down in order.
StartUp ReadStartUp(const QCoreApplication& app);

}  // namespace CommandLine
