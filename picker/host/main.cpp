// zandrel-host [--progid ID] [--properties FILE] [--check]
// zandrel-host --help
//
// Shows a form with a control created by its ProgID (default "zandrel.ColorPick") beside a few
// standard controls; its events and dispatch calls are logged in the form and on standard output.
// The properties file (default pelmora/zandrel-host.properties under the XDG data folder) is loaded
// at start when it exists, and written by "Save".
//
// --check runs a fixed session without a user and exits: set Color and Text through dispatch,
// make the control flat, open the drop-down and choose the blue swatch, save the properties,
// reload them into a fresh instance, read them back, release the controls and unload the library.
// Exit status 0 when the control could be created, 1 otherwise.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "HostForm.h"
#include "platform/com/Server.h"

namespace {

// Clicks the named button of the drop-down panel once the panel is on the screen, logging where the
// panel stands and where the control's combo box ends.
void clickOnPanelWhenShown(HostForm& form, const QString& buttonName) {
    auto* poll = new QTimer();
    QObject::connect(poll, &QTimer::timeout, poll, [&form, poll, buttonName] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() != QLatin1String("frmDown") || !top->isVisible()) continue;
            auto* b = top->findChild<QAbstractButton*>(buttonName);
            if (!b) continue;
            poll->deleteLater();
            poll->stop();
            if (auto* combo = form.controlWidget()->findChild<QWidget*>(QStringLiteral("CoB"))) {
                // The panel's outer corner, the size of its client area (inside its frame), and its
                // outer size.
                const QPoint below = combo->mapToGlobal(QPoint(0, combo->height()));
                const QWidget* client = top->findChild<QWidget*>(QStringLiteral("client"));
                const QSize inner = client ? client->size() : top->size();
                form.log(QStringLiteral("panel at %1,%2 %3x%4; combo bottom-left at %5,%6; framed %7x%8")
                             .arg(top->x())
                             .arg(top->y())
                             .arg(inner.width())
                             .arg(inner.height())
                             .arg(below.x())
                             .arg(below.y())
                             .arg(top->width())
                             .arg(top->height()));
            }
            b->click();
            return;
        }
    });
    poll->start(20);
}

int runCheck(HostForm& form) {
    if (!form.createControl()) return 1;
    form.setColor(0x0000FF);
    form.setText(QStringLiteral("hello"));
    form.makeFlat();
    form.logProperties();
    clickOnPanelWhenShown(form, QStringLiteral("picColor9"));
    form.openDropDown();  // returns once the panel is closed
    form.logProperties();
    form.saveProperties();
    form.releaseControl();
    if (!form.createControl()) return 1;
    form.logProperties();
    form.reloadProperties();
    form.logProperties();
    form.releaseControl();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    form.log(QStringLiteral("unloaded %1 libraries").arg(com::CoFreeUnusedLibraries()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before the application object exists, so it needs no display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "usage: zandrel-host [--progid ID] [--properties FILE] [--check]\n"
                "Hosts a control created by its ProgID (default zandrel.ColorPick) and logs its\n"
                "events and dispatch calls; --check runs a fixed session without a user.\n");
            return 0;
        }
    }
    QApplication app(argc, argv);
    std::string progId = "zandrel.ColorPick";
    QString properties = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/pelmora/zandrel-host.properties");
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0)
            check = true;
        else if (std::strcmp(argv[i], "--progid") == 0 && i + 1 < argc)
            progId = argv[++i];
        else if (std::strcmp(argv[i], "--properties") == 0 && i + 1 < argc)
            properties = QString::fromLocal8Bit(argv[++i]);
        else {
            std::fprintf(stderr, "usage: zandrel-host [--progid ID] [--properties FILE] [--check]\n");
            return 2;
        }
    }
    HostForm form(progId, properties);
    form.show();
    if (check) return runCheck(form);
    if (form.createControl() && QFile::exists(properties)) form.reloadProperties();
    return app.exec();
}
