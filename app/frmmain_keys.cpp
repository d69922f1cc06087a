// frmmain's key preview: typed characters reach Form_KeyPress before the focused control; a
// lower-case "x" swaps the palette colours. The key then goes on to the focused control unchanged.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "app/frmmain.h"

namespace {
constexpr int kLowerX = 120;
}

void frmmain::PreviewKeyPress(QObject* receiver, QKeyEvent* event) {
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget || widget->window() != this) return;
    // A key event travels up the parents when a control ignores it; preview it only once, at the
    // widget it was first sent to (the focused control, or the window when nothing has focus).
    QWidget* first = QApplication::focusWidget();
    if (first ? widget != first : widget != this) return;
    // Alt combinations are menu keys and type no character.
    if (event->modifiers() & Qt::AltModifier) return;
    const QString text = event->text();
    if (text.size() != 1) return;
    int keyAscii = text.front().unicode();
    Form_KeyPress(keyAscii);
}

void frmmain::Form_KeyPress(int& KeyAscii) {
    if (KeyAscii == kLowerX) SwapPaletteColors();
}
