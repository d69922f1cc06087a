// The data folder of the build tree and of an installed tree.
#include "app/InstallLayout.h"

#include <QDir>
#include <QFileInfo>

#include "app/Tools.h"

#ifndef PELMORA_INSTALLED_DATA_FROM_PROGRAM
#error "PELMORA_INSTALLED_DATA_FROM_PROGRAM must be defined by the build"
#endif

namespace InstallLayout {

QString InstalledDataFromProgram() {
    return QStringLiteral(PELMORA_INSTALLED_DATA_FROM_PROGRAM);
}

QString DataFolderFor(const QString& programFolder) {
    const QString beside = Tools::AddBackslash(programFolder) + QStringLiteral("Data/");
    if (QFileInfo(beside).isDir()) return beside;
    const QString installed =
        QDir::cleanPath(Tools::AddBackslash(programFolder) + InstalledDataFromProgram()) + QLatin1Char('/');
    if (QFileInfo(installed).isDir()) return installed;
    return beside;
}

}  // namespace InstallLayout
