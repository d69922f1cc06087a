// quillora's entry point: sets up the runtime's user interface (Chinese texts, a font that covers
// Chinese), reads the command line (`quillora [FILE]`), creates the main window and runs its
// start-up, then the event loop.
#include <QApplication>

#include "app/CommandLine.h"
#include "app/Settings.h"
#include "app/frmmain.h"
#include "platform/forms/UiSetup.h"

int main(int argc, char** argv) {
    // The browser window's web engine shares OpenGL contexts; it must be said before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    Settings::Init();
    forms::InstallRuntimeUi(app);
    // `quillora [FILE]`; --help, --version and a malformed line end the program here.
    const CommandLine::StartUp line = CommandLine::ReadStartUp(app);
    if (line.exitCode >= 0) return line.exitCode;
    frmmain window;
    window.ProgramFolder = QCoreApplication::applicationDirPath();
    window.StartupFile = line.file;
    window.Form_Load();
    return app.exec();
}
