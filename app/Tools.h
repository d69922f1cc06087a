// Module Tools: path helpers. Both accept "/" and "\" as separators and produce the platform's
// separator ("/") where they add one.
#pragma once
#include <QString>

namespace Tools {

// The path unchanged if its last character is a separator ("/" or "\"), otherwise the path
// followed by "/". An empty path gives "/".
QString AddBackslash(const QString& path);
// The characters of the path before its last separator ("/" or "\"); the path unchanged if it
// holds none. "/a/b.bmp" gives "/a"; "/a.bmp" gives "".
QString GetFolder(const QString& path);

}  // namespace Tools
