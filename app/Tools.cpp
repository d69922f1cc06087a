// Module Tools: the path helpers AddBackslash and GetFolder.
#include "app/Tools.h"

namespace Tools {

namespace {
bool isSeparator(QChar c) {
    return c == u'/' || c == u'\\';
}
}  // namespace

QString AddBackslash(const QString& path) {
    if (!path.isEmpty() && isSeparator(path.back())) return path;
    return path + u'/';
}

QString GetFolder(const QString& path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path[i])) return path.left(i);
    return path;
}

}  // namespace Tools
