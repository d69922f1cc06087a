// PictureBoxWidget: shows a PictureBox on screen and turns Qt's pointer, key and focus events into
// the box's events with the runtime's arguments.
//
// The widget's size follows the box's Width x Height (the box is the authority; resizing the
// widget from outside does not resize the box). The inner area starts after the border. Painting
// wraps the box's screen layer in a QImage without copying and paints only the rectangles the
// box reported as changed.
//
// Zoom: at a zoom other than 1 the inner area shows the screen layer resampled (raster/Zoom.h:
// sharp blocks zoomed in, area averages zoomed out) and pointer positions are handed to the box in
// box pixels (fractional when zoomed in). Only what is on screen is resampled, in tiles kept until
// they scroll far away; a changed box rectangle re-samples only its own part of the tiles. At zoom
// 1 the widget behaves exactly as without zoom. The pixel grid, when on, is drawn from 800 % up.
//
// Pointer: Button 1 left, 2 right, 4 middle; Shift 1 Shift, 2 Ctrl, 4 Alt; X, Y float pixels of
// the inner area. A press captures the pointer until the release, so moves and the release
// outside the widget arrive with coordinates outside the area. A double-click is delivered as
// press, release, double-click, release: the second press of the pair raises DblClick only.
// Click follows the release of the left button over the widget (not after a double-click).
// Keys: KeyDown/KeyUp with the runtime's key codes (Delete 46, A..Z 65..90, F1 112, ...) and the
// shift state; KeyPress with the character code.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include <QImage>
#include <QRegion>
#include <QWidget>

#include "platform/forms/PictureBox.h"

namespace forms {

// The runtime's key code of a Qt key (0 for keys it has no code for). `keypad` is true for keys
// of the numeric keypad (Qt::KeypadModifier), which have codes of their own.
int RuntimeKeyCode(int qtKey, bool keypad = false);
int RuntimeShift(Qt::KeyboardModifiers modifiers);
int RuntimeButton(Qt::MouseButton button);
int RuntimeButtons(Qt::MouseButtons buttons);
// The Qt cursor of a MousePointerShape (kPointerCustom uses `icon` when it is not empty).
QCursor RuntimeCursor(int shape, const Picture& icon);

class PictureBoxWidget : public QWidget, private PictureBoxView {
    Q_OBJECT
  public:
    // A widget with a box of its own of the given size.
    explicit PictureBoxWidget(QWidget* parent = nullptr, int width = 0, int height = 0);
    // A widget showing `box`, which it does not own. If the box is destroyed first, the widget
    // shows nothing and raises no events.
    explicit PictureBoxWidget(PictureBox& box, QWidget* parent = nullptr);
    ~PictureBoxWidget() override;

    // The box shown (nullptr only after an outside box was destroyed).
    PictureBox* box() { return m_box; }
    // The widget position of the inner area's pixel (0, 0).
    QPoint innerOrigin() const;
    QSize sizeHint() const override;

    // The zoom factor (1 = one box pixel per widget pixel). The widget's size follows it: the
    // border stays as it is, the inner area becomes ZoomedLength of the box's inner size.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // The pixel grid: a one-pixel line at each box pixel's top and left edge, from zoom 8 up.
    bool pixelGrid() const { return m_grid; }
    void setPixelGrid(bool on);
    static constexpr double kGridMinZoom = 8.0;
    // Inner-area widget position <-> box position (box pixel centres land on the centres of the
    // widget pixels that show them; identity at zoom 1).
    QPointF toBox(QPointF inner) const;
    // The inner-area widget position of the top-left of box pixel (x, y).
    QPoint fromBox(int x, int y) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void screenChanged(const raster::RECT& r) override;
    void stateChanged() override;
    void boxDestroyed() override;
    void init();
    QPointF innerPosition(const QMouseEvent* event) const;
    void paintBorder(QPainter& painter);
    void paintZoomed(QPainter& painter, const QRegion& region);
    void paintGrid(QPainter& painter, const QRect& part);
    // The tile of the zoomed inner area holding inner pixel (tx * kTile, ty * kTile), its part
    // `need` (inner-area pixels) resampled where it is not yet.
    const QImage& zoomTile(int tx, int ty, const QRegion& need);
    void dropTiles();
    void fitSize();

    struct Tile {
        QImage pixels;
        QRegion valid;  // inner-area pixels of the tile that show the box as it is
        std::uint64_t used = 0;
    };
    static constexpr int kTile = 512;

    std::unique_ptr<PictureBox> m_owned;
    PictureBox* m_box = nullptr;
    bool m_afterDoubleClick = false;  // the release that ends a double-click raises no Click
    bool m_lastVisible = true;
    double m_zoom = 1.0;
    bool m_grid = false;
    std::unordered_map<std::uint64_t, Tile> m_tiles;
    std::uint64_t m_paintCount = 0;
    const void* m_tilesOf = nullptr;  // the screen pixels the tiles were sampled from
    QSize m_tilesSize;
};

}  // namespace forms
