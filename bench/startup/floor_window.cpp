// The start-up benchmark's floor: a bare Qt main window (a menu bar, an empty central area and a
// status bar) at the main window's size, shown and run as quillora runs its own, with the same
// first-paint exit.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

#include "platform/forms/FirstPaintExit.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    forms::ExitAfterFirstPaintIfAsked();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.menuBar()->addMenu(QStringLiteral("文件"));
    window.statusBar()->showMessage(QStringLiteral("就绪"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
