// ShapeOverlay: the runtime's rectangle shape as an overlay on a widget (the canvas): a dotted
// one-pixel outline in a fixed colour, never part of the image below it and transparent to the
// pointer. Position and size are pixels of the parent widget; the outline fills the whole rectangle.
#pragma once
#include <QColor>
#include <QWidget>

class ShapeOverlay : public QWidget {
  public:
    explicit ShapeOverlay(QWidget* parent, const QColor& outline);
    QColor outlineColor() const { return m_outline; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor m_outline;
};
