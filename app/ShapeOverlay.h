// ShapeOverlay: the runtime's rectangle shape as an overlay on a widget (the canvas): a dotted
// one-pixel outline in a fixed colour, never part of the image below it and transparent to the
// pointer. Position and size are canvas pixels: on a zoomed canvas view the overlay sits at the
// zoomed place of that rectangle (its outline stays one screen pixel wide); on any other parent
// they are the parent's pixels. The outline fills the whole rectangle.
#pragma once
#include <QColor>
#include <QRect>
#include <QWidget>

class ShapeOverlay : public QWidget {
  public:
    explicit ShapeOverlay(QWidget* parent, const QColor& outline);
    QColor outlineColor() const { return m_outline; }

    // The geometry in canvas pixels (these hide QWidget's own, which are the screen geometry).
    QRect geometry() const { return m_canvas; }
    QPoint pos() const { return m_canvas.topLeft(); }
    QSize size() const { return m_canvas.size(); }
    int x() const { return m_canvas.x(); }
    int y() const { return m_canvas.y(); }
    int width() const { return m_canvas.width(); }
    int height() const { return m_canvas.height(); }
    void setGeometry(const QRect& r);
    void setGeometry(int x, int y, int w, int h) { setGeometry(QRect(x, y, w, h)); }
    void move(int x, int y) { setGeometry(QRect(QPoint(x, y), m_canvas.size())); }
    void move(const QPoint& p) { move(p.x(), p.y()); }
    void resize(int w, int h) { setGeometry(QRect(m_canvas.topLeft(), QSize(w, h))); }
    void resize(const QSize& s) { resize(s.width(), s.height()); }
    // Puts the widget at the zoomed place of its canvas rectangle again (after a zoom change).
    void placeOnCanvas();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor m_outline;
    QRect m_canvas;
};
