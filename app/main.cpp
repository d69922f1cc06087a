// quillora's entry point: reads the command line (`quillora [FILE]`) before anything needs the
// window system, sets up the runtime's user interface (Chinese texts, a font that covers Chinese),
// creates the main window and runs its start-up, then the event loop.
#include <QApplication>

#include "app/CommandLine.h"
#include "app/Settings.h"
#include "app/frmmain.h"
#include "platform/forms/FirstPaintExit.h"
#include "platform/forms/UiSetup.h"

int main(int argc, char** argv) {
    // --help, --version and a malformed line end the program here, with or without a display.
    const CommandLine::StartUp line = CommandLine::ReadBeforeWindowSystem(argc, argv);
    if (line.exitCode >= 0) return line.exitCode;
    QApplication app(argc, argv);
    if (line.allHelp) CommandLine::ShowAllHelp(app);
    Settings::Init();
    forms::InstallRuntimeUi(app);
    forms::ExitAfterFirstPaintIfAsked();  // for the start-up benchmark only
    frmmain window;
    window.ProgramFolder = QCoreApplication::applicationDirPath();
    window.StartupFile = line.file;
    window.EnableRecovery();  // copies of unsaved drawings, offered back after a crash
    window.Form_Load();
    return app.exec();
}
