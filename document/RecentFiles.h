// The list of recent files as a value: full paths, most recent first, no file twice. Two paths
// name the same file when their canonical paths (links resolved) are equal; a path of a file that
// no longer exists is compared as its cleaned absolute path.
#pragma once
#include <QString>
#include <QStringList>

namespace RecentFiles {

// The path as the list keeps it: canonical when the file exists, else cleaned and absolute.
QString Key(const QString& path);
// `list` with `path` at the top (any entry for the same file removed), at most `max` entries.
QStringList With(const QStringList& list, const QString& path, int max);
// `list` without the entries for `path`'s file.
QStringList Without(const QStringList& list, const QString& path);

}  // namespace RecentFiles
