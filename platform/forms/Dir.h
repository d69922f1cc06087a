// Folder listing as the runtime's Dir has it: file names (no folders) in one folder that match a
// wildcard, compared without regard to letter case, in the folder's own order (not sorted).
// Hidden files (names starting with ".") are not listed, as ordinary listings leave hidden files out.
#pragma once
#include <QString>
#include <QStringList>

namespace forms {

// Whether `name` matches `pattern` ignoring letter case. "*" matches any run of characters
// (also none), "?" exactly one character; "*.*" matches every name, also one without a dot.
bool WildcardMatch(const QString& pattern, const QString& name);

// The bare names of the regular files in `folder` matching `pattern`, in the folder's own order.
// A missing or unreadable folder gives an empty list.
QStringList DirList(const QString& folder, const QString& pattern);

// The stateful pair: Dir(pathPattern) starts a listing and returns its first name ("" when none);
// Dir() returns the next name of the same listing, "" once it is exhausted (and keeps returning "").
// pathPattern is "folder/pattern" with either separator ("/" or "\"); its last part is the pattern,
// so "data/brushs/*.bmp" lists the bitmaps, "data/a.bmp" gives "a.bmp" if that file exists, and a
// path ending in a separator lists every file. A pattern without a folder lists the current folder.
// The names are taken when Dir(pathPattern) is called.
QString Dir(const QString& pathPattern);
QString Dir();

}  // namespace forms
