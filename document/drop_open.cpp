// frmmain's dropped files: a local file dropped anywhere on the main window opens through the open
// command's own steps (OpenAsChosen), as if it had been chosen in the open dialog. Of several
// files the first local one opens; a drop without a local file (web addresses, text) is refused.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "app/frmmain.h"

namespace {
QString firstLocalFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return QString();
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url.toLocalFile();
    return QString();
}
}  // namespace

void frmmain::dragEnterEvent(QDragEnterEvent* event) {
    if (!firstLocalFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void frmmain::dragMoveEvent(QDragMoveEvent* event) {
    if (!firstLocalFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void frmmain::dropEvent(QDropEvent* event) {
    const QString path = firstLocalFile(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Opened once the drop has been answered, so that the program that dragged is not kept
    // waiting while an error window is open.
    QTimer::singleShot(0, this, [this, path] { OpenAsChosen(path); });
}
