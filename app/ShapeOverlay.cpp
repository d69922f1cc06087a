// ShapeOverlay: a dotted rectangle outline drawn over its parent widget.
#include "app/ShapeOverlay.h"

#include <QPainter>

ShapeOverlay::ShapeOverlay(QWidget* parent, const QColor& outline) : QWidget(parent), m_outline(outline) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void ShapeOverlay::paintEvent(QPaintEvent*) {
    // Every other pixel of the outline, starting at each corner, as a dotted one-pixel pen gives.
    QPainter p(this);
    const int w = width(), h = height();
    if (w <= 0 || h <= 0) return;
    for (int x = 0; x < w; x += 2) {
        p.fillRect(x, 0, 1, 1, m_outline);
        p.fillRect(x, h - 1, 1, 1, m_outline);
    }
    for (int y = 0; y < h; y += 2) {
        p.fillRect(0, y, 1, 1, m_outline);
        p.fillRect(w - 1, y, 1, 1, m_outline);
    }
}
