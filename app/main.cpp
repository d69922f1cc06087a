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
    // `quillora [FILE]`; --help and --version print and end the program here.
    const QString startupFile = CommandLine::StartupFile(app);
    frmmain window;
    window.ProgramFolder = QCoreApplication::applicationDirPath();
    window.StartupFile = startupFile;
    window.Form_Load();
    return app.exec();
}
