// The recent-files list: keys by canonical path, insertion at the top, removal.
#include "document/RecentFiles.h"

#include <QDir>
#include <QFileInfo>

namespace RecentFiles {

// Compares paths by key and builds new lists, so the caller's list is not altered; With relies on
// Without to drop the old entry before it adds the new one.
QString Key(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QStringList Without(const QStringList& list, const QString& path) {
    const QString key = Key(path);
    // Entries that stay keep their own spelling and order; an exact repeat is dropped too.
    QStringList kept;
    for (const QString& entry : list)
        if (Key(entry) != key && !kept.contains(entry)) kept.append(entry);
    return kept;
}

QStringList With(const QStringList& list, const QString& path, int max) {
    QStringList out = Without(list, path);
    out.prepend(Key(path));
    while (out.size() > max) out.removeLast();
    return out;
}

}  // namespace RecentFiles
