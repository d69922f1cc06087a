// quillora's entry point: starts the application and shows the main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Pelmora2012");
    window.resize(892, 582);
    window.show();
    return app.exec();
}
