// Device contexts: direct painting inside a window's routed WM_PAINT, overlay recording outside it;
// pens and GDI-style lines (end point excluded).
#include "platform/subclass/Dc.h"

#include <QPainter>
#include <cstdlib>
#include <set>

#include "platform/subclass/Router.h"

namespace subclass {

// Lets callers draw pen lines on a widget through a handle taken with GetDC, used with
// SelectObject, MoveToEx and LineTo, and given back with ReleaseDC. A Dc holds either the painter
// of a running WM_PAINT or the window's overlay image, fixed when it is created, and plot sends
// each pixel to the one it has. Overlay changes gather in the Dc and reach the router for
// repainting at ReleaseDC. The functions that take a handle first look it up in the set of live
// Dcs.
class Dc {
  public:
    Dc(HWND hwnd, QPainter* painter, QImage* overlay, QSize size)
        : m_hwnd(hwnd), m_painter(painter), m_overlay(overlay), m_size(size) {
        m_selected = &m_stockPen;
    }
    HWND hwnd() const { return m_hwnd; }
    GdiObject* select(GdiObject* o) { return std::exchange(m_selected, o); }
    bool isSelected(const GdiObject* o) const { return m_selected == o; }
    void moveTo(int x, int y, POINT* prev) {
        if (prev) *prev = m_pos;
        m_pos = {x, y};
    }
    void lineTo(int x, int y);
    void finish() {
        if (m_overlay) Router::get().overlayChanged(m_hwnd, m_changed);
    }

  private:
    void plot(int x, int y, QRgb rgb, QRect* touched);
    // COLORREF keeps red in the low byte, so 0x0000FF gives qRgb(255, 0, 0). A selected object
    // that is not a Pen draws black.
    QRgb penColor() const {
        const auto* pen = dynamic_cast<const Pen*>(m_selected);
        const COLORREF c = pen ? pen->color : 0;
        return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    }

    HWND m_hwnd;
    QPainter* m_painter;
    QImage* m_overlay;
    QSize m_size;
    Pen m_stockPen;
    GdiObject* m_selected;
    POINT m_pos;
    QRegion m_changed;
};

namespace {
std::set<Dc*>& liveDcs() {
    static std::set<Dc*> s;
    return s;
}
}  // namespace

void Dc::plot(int x, int y, QRgb rgb, QRect* touched) {
    if (x < 0 || y < 0 || x >= m_size.width() || y >= m_size.height()) return;
    if (m_painter) {
        m_painter->fillRect(x, y, 1, 1, QColor(rgb));
        return;
    }
    // A pixel that already has this colour does not count as changed, so drawing the same line
    // again asks for no repaint. A fresh overlay is transparent, so even opaque black differs from
    // it.
    if (m_overlay->pixel(x, y) == rgb) return;
    m_overlay->setPixel(x, y, rgb);
    *touched = touched->united(QRect(x, y, 1, 1));
}

void Dc::lineTo(int x1, int y1) {
    // Bresenham from the current position; the end point itself is not drawn.
    int x = m_pos.x, y = m_pos.y;
    // From (0, 0) to (3, 1), dx = 3, dy = -1 and err = 2: the loop plots (0, 0), (1, 0) and (2,
    // 1), then stops on (3, 1). Equal ends plot nothing.
    const int dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
    const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
    int err = dx + dy;
    const QRgb rgb = penColor();
    QRect touched;
    while (x != x1 || y != y1) {
        plot(x, y, rgb, &touched);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    // The bounding box of the changed pixels is added, so a long diagonal repaints its whole box.
    if (!touched.isNull()) m_changed += touched;
    m_pos = {x1, y1};
}

HDC GetDC(HWND hwnd) {
    Router& r = Router::get();
    QWidget* w = r.widgetOf(hwnd);
    if (!w) return nullptr;
    QPainter* painter = r.activePainter(hwnd);
    Dc* dc = new Dc(hwnd, painter, painter ? nullptr : r.overlay(hwnd), w->size());
    liveDcs().insert(dc);
    return dc;
}

int ReleaseDC(HWND, HDC dc) {
    if (!liveDcs().erase(dc)) return 0;
    dc->finish();
    delete dc;
    return 1;
}

HPEN CreatePen(int style, int width, COLORREF color) {
    auto* p = new Pen();
    p->style = style;
    p->width = width;
    p->color = color & 0xFFFFFFu;
    return p;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (!liveDcs().count(dc) || !object) return nullptr;
    return dc->select(object);
}

bool DeleteObject(HGDIOBJ object) {
    if (!object) return false;
    // A Dc reads its selected object again at the next line, so deleting it here would leave a
    // dangling pointer.
    for (Dc* dc : liveDcs())
        if (dc->isSelected(object)) return false;
    delete object;
    return true;
}

bool MoveToEx(HDC dc, int x, int y, POINT* previous) {
    if (!liveDcs().count(dc)) return false;
    dc->moveTo(x, y, previous);
    return true;
}

bool LineTo(HDC dc, int x, int y) {
    if (!liveDcs().count(dc)) return false;
    dc->lineTo(x, y);
    return true;
}

bool HasOverlay(HWND hwnd) {
    return Router::get().hasOverlay(hwnd);
}

void SetRect(RECT* r, int left, int top, int right, int bottom) {
    *r = {left, top, right, bottom};
}
void CopyRect(RECT* dst, const RECT& src) {
    *dst = src;
}
void InflateRect(RECT* r, int dx, int dy) {
    *r = {r->left - dx, r->top - dy, r->right + dx, r->bottom + dy};
}
void OffsetRect(RECT* r, int dx, int dy) {
    *r = {r->left + dx, r->top + dy, r->right + dx, r->bottom + dy};
}

}  // namespace subclass
