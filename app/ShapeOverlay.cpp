// ShapeOverlay: a dotted rectangle outline drawn over its parent widget, placed by canvas pixels.
#include "app/ShapeOverlay.h"

#include <QPainter>

#include "platform/forms/PictureBoxWidget.h"

ShapeOverlay::ShapeOverlay(QWidget* parent, const QColor& outline) : QWidget(parent), m_outline(outline) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    m_canvas = QWidget::geometry();
    hide();
}

void ShapeOverlay::setGeometry(const QRect& r) {
    m_canvas = r;
    placeOnCanvas();
}

void ShapeOverlay::placeOnCanvas() {
    const auto* view = qobject_cast<const forms::PictureBoxWidget*>(parentWidget());
    if (!view || view->zoom() == 1.0) {
        QWidget::setGeometry(m_canvas);
        return;
    }
    const QPoint topLeft = view->fromBox(m_canvas.left(), m_canvas.top());
    const QPoint end = view->fromBox(m_canvas.left() + m_canvas.width(), m_canvas.top() + m_canvas.height());
    QWidget::setGeometry(QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())));
}

void ShapeOverlay::paintEvent(QPaintEvent*) {
    // Every other pixel of the outline, starting at each corner, as a dotted one-pixel pen gives.
    QPainter p(this);
    const int w = QWidget::width(), h = QWidget::height();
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
