// frmmain's recent files: the submenu "最近的文件(&R)" of the File menu with the files last opened
// or saved (the stored list of app/Settings, most recent first, as many as its setting keeps),
// and opening one of them through the open command's own steps.
#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "app/Settings.h"
#include "app/Tools.h"
#include "app/frmmain.h"
#include "document/RecentFiles.h"

namespace {
// "&1 /home/me/a.png": the number is the access key; an "&" of the path shows as itself.
QString entryCaption(int number, const QString& path) {
    QString shown = path;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(shown)
                       : QStringLiteral("%1 %2").arg(number).arg(shown);
}
}  // namespace

bool frmmain::OpenAsChosen(const QString& path) {
    LastFolder = Tools::GetFolder(path);
    return OpenChosenFile(path);
}

void frmmain::FillRecentMenu() {
    mnuRecent->clear();
    const QStringList files = Settings::RecentFiles();
    if (files.isEmpty()) {
        mnuRecent->addAction(QStringLiteral("(无)"))->setEnabled(false);
        return;
    }
    int number = 0;
    for (const QString& path : files) {
        QAction* entry = mnuRecent->addAction(entryCaption(++number, path));
        entry->setObjectName(QStringLiteral("mnuRecentFile"));
        entry->setData(path);
        connect(entry, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
    }
}

void frmmain::AddRecentFile(const QString& path) {
    Settings::SetRecentFiles(RecentFiles::With(Settings::RecentFiles(), path, Settings::RecentFilesMax()));
}

void frmmain::OpenRecentFile(const QString& path) {
    // The open reports a vanished file itself (its error window, 53); only then does it leave.
    const bool vanished = !QFileInfo::exists(path);
    OpenAsChosen(path);
    if (vanished) Settings::SetRecentFiles(RecentFiles::Without(Settings::RecentFiles(), path));
}
