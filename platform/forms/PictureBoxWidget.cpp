// PictureBoxWidget: painting of a PictureBox's screen layer and its border, and the mapping of
// Qt's pointer, key and focus events onto the box's events.
#include "platform/forms/PictureBoxWidget.h"

#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include "platform/forms/QtColor.h"
#include "platform/raster/Zoom.h"

namespace forms {
namespace {

// One table row. Several Qt keys can share a code (Return and Enter both give 13), so the table
// can be read from Qt key to code but not back. Letters, plain digits and function keys have no
// rows; RuntimeKeyCode computes them before it searches here.
struct KeyCode {
    int qt;
    int code;
};

// Keys whose runtime code is not their character code. Shifted punctuation maps to the code of
// its key on the US layout, as the key-code events report keys, not characters.
constexpr KeyCode kKeys[] = {
    {Qt::Key_Backspace, 8},      {Qt::Key_Tab, 9},          {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},         {Qt::Key_Return, 13},      {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},         {Qt::Key_Control, 17},     {Qt::Key_Alt, 18},
    {Qt::Key_AltGr, 18},         {Qt::Key_Pause, 19},       {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},        {Qt::Key_Space, 32},       {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},      {Qt::Key_End, 35},         {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},          {Qt::Key_Up, 38},          {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},          {Qt::Key_Select, 41},      {Qt::Key_Print, 42},
    {Qt::Key_Execute, 43},       {Qt::Key_SysReq, 44},      {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},        {Qt::Key_Help, 47},        {Qt::Key_Meta, 91},
    {Qt::Key_Menu, 93},          {Qt::Key_NumLock, 144},    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186},    {Qt::Key_Colon, 186},      {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},         {Qt::Key_Comma, 188},      {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},        {Qt::Key_Underscore, 189}, {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},      {Qt::Key_Slash, 191},      {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},    {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},    {Qt::Key_Backslash, 220},  {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},     {Qt::Key_Exclam, 49},      {Qt::Key_At, 50},
    {Qt::Key_NumberSign, 51},    {Qt::Key_Dollar, 52},      {Qt::Key_Percent, 53},
    {Qt::Key_AsciiCircum, 54},   {Qt::Key_Ampersand, 55},   {Qt::Key_Asterisk, 56},
    {Qt::Key_ParenLeft, 57},     {Qt::Key_ParenRight, 48},
};

// Keypad keys have codes of their own: digits 96..105 and the operators.
int KeypadCode(int qtKey) {
    // Relies on Qt numbering its digit keys in sequence: keypad 5 gives 96 + 5 = 101.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
    switch (qtKey) {
        case Qt::Key_Asterisk:
            return 106;
        case Qt::Key_Plus:
            return 107;
        case Qt::Key_Minus:
            return 109;
        case Qt::Key_Period:
            return 110;
        case Qt::Key_Comma:
            return 110;
        case Qt::Key_Slash:
            return 111;
        default:
            // 0 sends RuntimeKeyCode on to the ordinary lookup, so keypad Enter still becomes 13
            // and a keypad arrow keeps its code from 37 to 40.
            return 0;
    }
}

}  // namespace

// Turns a Qt key into the code the key events carry, or 0 when there is none, in which case the
// key handlers raise no KeyDown or KeyUp. The keypad must be tried first because Qt gives both
// digit blocks the same key values: Key_5 is 101 with the keypad flag and 53 without it.
int RuntimeKeyCode(int qtKey, bool keypad) {
    if (keypad) {
        if (const int code = KeypadCode(qtKey)) return code;
    }
    // Qt reports the same key for a letter with or without Shift, so c and C both give 67; the
    // difference shows only in the shift mask and in KeyPress.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 65 + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 48 + (qtKey - Qt::Key_0);
    // F1 gives 112 and F24 gives 135.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    for (const KeyCode& k : kKeys)
        if (k.qt == qtKey) return k.code;
    return 0;
}

// Folds the modifiers into one bit mask. Others, such as Meta or the keypad flag, are left out.
int RuntimeShift(Qt::KeyboardModifiers modifiers) {
    int shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= kShiftMask;
    if (modifiers & Qt::ControlModifier) shift |= kCtrlMask;
    if (modifiers & Qt::AltModifier) shift |= kAltMask;
    return shift;
}

// Maps the single button that caused a press or release. 0 stands for a button the box does not
// know, and the press and release handlers then raise nothing.
int RuntimeButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return kLeftButton;
        case Qt::RightButton:
            return kRightButton;
        case Qt::MiddleButton:
            return kMiddleButton;
        default:
            return 0;
    }
}

// Maps the set of buttons held down, for move events: left and right together give both bits, and
// no button gives 0.
int RuntimeButtons(Qt::MouseButtons buttons) {
    int mask = 0;
    if (buttons & Qt::LeftButton) mask |= kLeftButton;
    if (buttons & Qt::RightButton) mask |= kRightButton;
    if (buttons & Qt::MiddleButton) mask |= kMiddleButton;
    return mask;
}

// Picks the cursor for a pointer shape. An unknown shape, or a custom one whose icon is empty,
// falls back to the arrow, so the caller need not check either.
QCursor RuntimeCursor(int shape, const Picture& icon) {
    switch (shape) {
        case kPointerArrow:
            return QCursor(Qt::ArrowCursor);
        case kPointerCrosshair:
            return QCursor(Qt::CrossCursor);
        case kPointerIBeam:
            return QCursor(Qt::IBeamCursor);
        case kPointerIcon:
            return QCursor(Qt::ArrowCursor);
        case kPointerSize:
            return QCursor(Qt::SizeAllCursor);
        case kPointerSizeNESW:
            return QCursor(Qt::SizeBDiagCursor);
        case kPointerSizeNS:
            return QCursor(Qt::SizeVerCursor);
        case kPointerSizeNWSE:
            return QCursor(Qt::SizeFDiagCursor);
        case kPointerSizeWE:
            return QCursor(Qt::SizeHorCursor);
        case kPointerUpArrow:
            return QCursor(Qt::UpArrowCursor);
        case kPointerHourglass:
            return QCursor(Qt::WaitCursor);
        case kPointerNoDrop:
            return QCursor(Qt::ForbiddenCursor);
        case kPointerArrowHourglass:
            return QCursor(Qt::BusyCursor);
        case kPointerArrowQuestion:
            return QCursor(Qt::WhatsThisCursor);
        case kPointerSizeAll:
            return QCursor(Qt::SizeAllCursor);
        case kPointerCustom: {
            if (icon.empty()) return QCursor(Qt::ArrowCursor);
            const raster::Surface& s = icon.surface();
            // The image only wraps the icon's pixels, and the pixmap made from it below takes its
            // own copy, so the cursor does not depend on the icon's surface afterwards. The stride
            // counts pixels, hence the factor 4 for bytes. RGB32 ignores the top byte, so the
            // cursor is an opaque rectangle with its hot spot at the top left pixel.
            const QImage img(reinterpret_cast<const uchar*>(s.data()), s.width(), s.height(),
                             static_cast<qsizetype>(s.stride()) * 4, QImage::Format_RGB32);
            return QCursor(QPixmap::fromImage(img), 0, 0);
        }
        default:
            return QCursor(Qt::ArrowCursor);
    }
}

// Makes a box of its own. m_box is read from m_owned, so m_owned must stay declared before m_box
// in the class: members are initialised in the order of declaration.
PictureBoxWidget::PictureBoxWidget(QWidget* parent, int width, int height)
    : QWidget(parent), m_owned(std::make_unique<PictureBox>(width, height)), m_box(m_owned.get()) {
    init();
}

// Shows a box that belongs to someone else; m_owned stays empty and the destructor only detaches
// from the box.
PictureBoxWidget::PictureBoxWidget(PictureBox& box, QWidget* parent) : QWidget(parent), m_box(&box) {
    init();
}

// Detaches only while this widget is still the box's view, so a view attached later is left in
// place. This runs before the members are destroyed, so an owned box is still alive here.
PictureBoxWidget::~PictureBoxWidget() {
    if (m_box && m_box->view() == this) m_box->attachView(nullptr);
}

void PictureBoxWidget::init() {
    m_box->attachView(this);
    // Qt no longer erases the background before a paint, so paintEvent has to fill it itself once
    // the box is gone.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is down, and the box would miss plain
    // MouseMove events.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    stateChanged();
}

// Top left of the screen layer within the widget. The border keeps its thickness at every zoom, so
// this offset is added after zooming and taken off before unzooming.
QPoint PictureBoxWidget::innerOrigin() const {
    const int b = m_box && m_box->BorderStyle() == kBorderFixedSingle ? kBorderThickness : 0;
    return QPoint(b, b);
}

QSize PictureBoxWidget::sizeHint() const {
    if (!m_box) return QSize(0, 0);
    if (m_zoom == 1.0) return QSize(m_box->Width(), m_box->Height());
    const raster::Surface& s = m_box->screenPixels();
    // Outer size less inner size is what the border takes, and only the inner part is zoomed. An
    // outer width of 104 around 100 pixels at zoom 2 gives 104 - 100 + 200 = 204.
    return QSize(m_box->Width() - s.width() + raster::ZoomedLength(s.width(), m_zoom),
                 m_box->Height() - s.height() + raster::ZoomedLength(s.height(), m_zoom));
}

void PictureBoxWidget::fitSize() {
    const QSize wanted = sizeHint();
    if (size() != wanted) resize(wanted);
}

void PictureBoxWidget::setZoom(double zoom) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(zoom > 0.0) || zoom == m_zoom) return;
    m_zoom = zoom;
    // Tile keys do not carry the zoom, and two close zoom factors can round to the same zoomed
    // size, which paintZoomed would not notice. The tiles must therefore be dropped here.
    dropTiles();
    fitSize();
    update();
}

void PictureBoxWidget::setPixelGrid(bool on) {
    if (on == m_grid) return;
    m_grid = on;
    // Below the minimum zoom the grid is not drawn, so there is nothing to repaint; the setting is
    // kept and takes effect once the zoom is high enough.
    if (m_zoom >= kGridMinZoom) update();
}

// Takes a point relative to the inner area, with the border already removed, and keeps fractions
// of a box pixel.
QPointF PictureBoxWidget::toBox(QPointF inner) const {
    return QPointF(raster::ZoomedToSurface(inner.x(), m_zoom), raster::ZoomedToSurface(inner.y(), m_zoom));
}

QPoint PictureBoxWidget::fromBox(int x, int y) const {
    if (m_zoom == 1.0) return QPoint(x, y);
    return QPoint(raster::ZoomedStart(x, m_zoom), raster::ZoomedStart(y, m_zoom));
}

// Takes a rectangle in screen layer pixels and schedules the matching widget area for repainting.
// When zoomed it also marks that part stale in the cached tiles; a repaint alone would draw the
// old samples again.
void PictureBoxWidget::screenChanged(const raster::RECT& r) {
    const QPoint o = innerOrigin();
    if (m_zoom == 1.0) {
        update(QRect(r.left + o.x(), r.top + o.y(), r.width(), r.height()));
        return;
    }
    const raster::Surface& s = m_box->screenPixels();
    const raster::RECT z = raster::ZoomedRect(r, m_zoom, s.width(), s.height());
    if (z.empty()) return;
    const QRect changed(z.left, z.top, z.width(), z.height());
    // Tiles already made forget the changed part; it is resampled when it is next painted.
    for (auto& [key, tile] : m_tiles) {
        // Unpacks the key as zoomTile packs it: column in the low 32 bits, row in the high 32. Row
        // 1, column 2 is 0x100000002 and starts at (2 * kTile, kTile).
        const QRect tileRect(int(key & 0xFFFFFFFFu) * kTile, int(key >> 32) * kTile, tile.pixels.width(),
                             tile.pixels.height());
        // The valid region is kept in coordinates of the whole zoomed picture, not of the tile, so
        // the changed rectangle can be subtracted as it is.
        if (tileRect.intersects(changed)) tile.valid -= changed;
    }
    update(changed.translated(o));
}

// Brings size, visibility, enabled state and cursor in line with the box, then repaints
// everything.
void PictureBoxWidget::stateChanged() {
    if (!m_box) return;
    if (m_zoom == 1.0) {
        if (size() != QSize(m_box->Width(), m_box->Height())) resize(m_box->Width(), m_box->Height());
    } else {
        fitSize();
    }
    // Visibility follows the box only when the box changes it, so a widget waiting for its parent
    // to be shown is not turned into a shown window.
    if (m_box->Visible() != m_lastVisible) {
        // Stored before setVisible, which can run showEvent at once and raise Paint; if a handler
        // leads back here, the new value is already in place and visibility is not set twice.
        m_lastVisible = m_box->Visible();
        setVisible(m_lastVisible);
    }
    setEnabled(m_box->Enabled());
    setCursor(RuntimeCursor(m_box->MousePointer(), m_box->MouseIcon()));
    update();
}

// Clears the pointer that the handlers test. The widget itself lives on, ignores input and paints
// a plain background.
void PictureBoxWidget::boxDestroyed() {
    m_box = nullptr;
    update();
}

void PictureBoxWidget::paintBorder(QPainter& painter) {
    // A sunken edge: grey and white outside, dark grey and light grey inside.
    const QRect r = rect();
    const QColor outer[2] = {OleToQColor(raster::SystemColorValue(raster::COLOR_BTNSHADOW)),
                             OleToQColor(raster::SystemColorValue(raster::COLOR_BTNHIGHLIGHT))};
    const QColor inner[2] = {OleToQColor(raster::SystemColorValue(raster::COLOR_3DDKSHADOW)),
                             OleToQColor(raster::SystemColorValue(raster::COLOR_3DLIGHT))};
    const QColor* rings[2] = {outer, inner};
    for (int i = 0; i < kBorderThickness && i < 2; ++i) {
        const QRect e = r.adjusted(i, i, -i - 1, -i - 1);
        painter.setPen(rings[i][0]);
        painter.drawLine(e.topLeft(), e.topRight());
        painter.drawLine(e.topLeft(), e.bottomLeft());
        // The light lines come second so that they win the two corners both colours share, bottom
        // left and top right.
        painter.setPen(rings[i][1]);
        painter.drawLine(e.bottomLeft(), e.bottomRight());
        painter.drawLine(e.topRight(), e.bottomRight());
    }
}

void PictureBoxWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (!m_box) {
        painter.fillRect(event->rect(), palette().window());
        return;
    }
    const QPoint o = innerOrigin();
    // An origin above 0 means there is a border. It is drawn whole, and Qt clips it to the area
    // being repainted.
    if (o.x() > 0) paintBorder(painter);
    const raster::Surface& s = m_box->screenPixels();
    if (s.empty()) return;
    if (m_zoom != 1.0) {
        paintZoomed(painter, event->region());
        return;
    }
    // The screen layer wrapped, not copied; only the parts asked for are drawn.
    const QImage screen(reinterpret_cast<const uchar*>(s.data()), s.width(), s.height(),
                        static_cast<qsizetype>(s.stride()) * 4, QImage::Format_RGB32);
    const QRect inner(o, QSize(s.width(), s.height()));
    for (const QRect& r : event->region()) {
        const QRect part = r.intersected(inner);
        if (part.isEmpty()) continue;
        // The widget position less the origin is the position in the screen layer, so no scaling
        // takes place.
        painter.drawImage(part.topLeft(), screen, part.translated(-o));
    }
}

void PictureBoxWidget::dropTiles() {
    m_tiles.clear();
    m_tilesOf = nullptr;
}

// Returns the cached tile with at least the needed region sampled. The reference points into
// m_tiles, so it must be used before paintZoomed drops old tiles at its end.
const QImage& PictureBoxWidget::zoomTile(int tx, int ty, const QRegion& need) {
    const raster::Surface& s = m_box->screenPixels();
    // Both numbers go through 32 bits unsigned first, so the column cannot spill into the row's
    // half of the key.
    const std::uint64_t key = std::uint64_t(std::uint32_t(ty)) << 32 | std::uint32_t(tx);
    auto [it, made] = m_tiles.try_emplace(key);
    Tile& tile = it->second;
    const QPoint at(tx * kTile, ty * kTile);
    if (made) {
        // Tiles at the right and bottom edges are cut to the picture. If kTile were 256, a zoomed
        // width of 600 would make the third tile 600 - 512 = 88 wide.
        const int w = std::min(kTile, raster::ZoomedLength(s.width(), m_zoom) - at.x());
        const int h = std::min(kTile, raster::ZoomedLength(s.height(), m_zoom) - at.y());
        // The new image's pixels are undefined. The valid region starts empty, so each part is
        // sampled before it is drawn.
        tile.pixels = QImage(w, h, QImage::Format_RGB32);
    }
    // Only what is asked for is resampled: a tile at the viewport's edge fills in as it scrolls in.
    const QRegion missing = need - tile.valid;
    for (const QRect& r : missing) {
        // Points at the rectangle's first pixel inside the tile, whose own top left is at. QRect's
        // right and bottom are inclusive while RECT's are exclusive, hence the + 1 below: left 10
        // and width 5 give right 14, passed as 15.
        auto* out = reinterpret_cast<std::uint32_t*>(tile.pixels.scanLine(r.top() - at.y())) + (r.left() - at.x());
        raster::RenderZoomed(s, m_zoom, raster::RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, out,
                             tile.pixels.bytesPerLine() / 4);
    }
    if (!missing.isEmpty()) tile.valid += need;
    tile.used = m_paintCount;
    return tile.pixels;
}

// Draws the exposed region from cached tiles, sampling what is missing, then lays the grid over it
// and trims the cache.
void PictureBoxWidget::paintZoomed(QPainter& painter, const QRegion& region) {
    const raster::Surface& s = m_box->screenPixels();
    const QSize zoomed(raster::ZoomedLength(s.width(), m_zoom), raster::ZoomedLength(s.height(), m_zoom));
    // Tiles sampled from other pixels (the box was resized or its layer replaced) are of no use.
    if (m_tilesOf != s.data() || m_tilesSize != zoomed) {
        // This test sees a new buffer or size only. Pixels changed within the same buffer are
        // handled by screenChanged, which takes them out of the tiles' valid regions.
        m_tiles.clear();
        m_tilesOf = s.data();
        m_tilesSize = zoomed;
    }
    // Raised before any tile is fetched, so the tiles of this paint carry the highest stamp and
    // are the last to be dropped.
    ++m_paintCount;
    const QPoint o = innerOrigin();
    // From here on the region is in zoomed picture coordinates without the border. Clipping it to
    // the picture also keeps the tile divisions below free of negative numbers.
    const QRegion wanted = region.intersected(QRect(o, zoomed)).translated(-o);
    if (wanted.isEmpty()) return;
    const QRect bounds = wanted.boundingRect();
    std::size_t touched = 0;
    // Bottom and right are inclusive, hence <=. If kTile were 256, bounds from 300 to 511 would
    // give tile 1 alone.
    for (int ty = bounds.top() / kTile; ty <= bounds.bottom() / kTile; ++ty) {
        for (int tx = bounds.left() / kTile; tx <= bounds.right() / kTile; ++tx) {
            const QPoint at(tx * kTile, ty * kTile);
            const QRegion need = wanted.intersected(QRect(at, QSize(kTile, kTile)));
            // The region may be ragged, so its bounding box can cover tiles that need no drawing;
            // skipping them avoids making and sampling them.
            if (need.isEmpty()) continue;
            const QImage& tile = zoomTile(tx, ty, need);
            // Rectangle by rectangle: a plain rectangular clip keeps the painter on its fast path.
            for (const QRect& piece : need) {
                painter.setClipRect(piece.translated(o));
                painter.drawImage(piece.topLeft() + o, tile, piece.translated(-at));
            }
            ++touched;
        }
    }
    // Without this the grid would be clipped to the last piece drawn.
    painter.setClipping(false);
    // The grid is painted over the tiles and never into them, so switching it needs a repaint but
    // no new sampling.
    if (m_grid && m_zoom >= kGridMinZoom)
        for (const QRect& part : wanted) paintGrid(painter, part.translated(o));
    // Keep what this paint used and as much again; drop the tiles unused the longest.
    const std::size_t keep = std::max<std::size_t>(16, 2 * touched);
    while (m_tiles.size() > keep) {
        auto oldest = m_tiles.begin();
        for (auto it = m_tiles.begin(); it != m_tiles.end(); ++it)
            if (it->second.used < oldest->second.used) oldest = it;
        m_tiles.erase(oldest);
    }
}

// Draws a line along the left and top edge of each box pixel that falls within part, which is
// given in widget coordinates.
void PictureBoxWidget::paintGrid(QPainter& painter, const QRect& part) {
    // Mid grey shows on black and on white alike.
    const QColor grid(128, 128, 128);
    const raster::Surface& s = m_box->screenPixels();
    const QPoint o = innerOrigin();
    const QRect local = part.translated(-o);
    const int x0 = raster::ZoomedSource(local.left(), m_zoom, s.width());
    const int x1 = raster::ZoomedSource(local.right(), m_zoom, s.width());
    for (int c = x0; c <= x1; ++c) {
        const int x = raster::ZoomedStart(c, m_zoom) + o.x();
        // The first pixel found may begin outside part. At zoom 8 a part starting at 20 finds
        // column 2, whose line at 16 is skipped, and the first line drawn is column 3's at 24.
        if (x >= part.left() && x <= part.right()) painter.fillRect(x, part.top(), 1, part.height(), grid);
    }
    const int y0 = raster::ZoomedSource(local.top(), m_zoom, s.height());
    const int y1 = raster::ZoomedSource(local.bottom(), m_zoom, s.height());
    for (int c = y0; c <= y1; ++c) {
        const int y = raster::ZoomedStart(c, m_zoom) + o.y();
        if (y >= part.top() && y <= part.bottom()) painter.fillRect(part.left(), y, part.width(), 1, grid);
    }
}

// Mouse position in box pixels, fractions included. It is not clamped: during a drag beyond the
// edge it can be negative or larger than the box.
QPointF PictureBoxWidget::innerPosition(const QMouseEvent* event) const {
    return toBox(event->position() - QPointF(innerOrigin()));
}

void PictureBoxWidget::mousePressEvent(QMouseEvent* event) {
    const int button = RuntimeButton(event->button());
    if (!m_box || button == 0) return;
    // A new press starts a new click, so a mark left by an earlier double click must not suppress
    // it.
    m_afterDoubleClick = false;
    const QPointF p = innerPosition(event);
    m_box->RaiseMouseDown(button, RuntimeShift(event->modifiers()), float(p.x()), float(p.y()));
}

void PictureBoxWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!m_box) return;
    const QPointF p = innerPosition(event);
    // A move has no button of its own, so the held buttons are passed as a mask.
    m_box->RaiseMouseMove(RuntimeButtons(event->buttons()), RuntimeShift(event->modifiers()), float(p.x()),
                          float(p.y()));
}

void PictureBoxWidget::mouseReleaseEvent(QMouseEvent* event) {
    const int button = RuntimeButton(event->button());
    if (!m_box || button == 0) return;
    const QPointF p = innerPosition(event);
    m_box->RaiseMouseUp(button, RuntimeShift(event->modifiers()), float(p.x()), float(p.y()));
    // Read and cleared together, so that only the release that ends a double click goes without
    // Click. The full order is MouseDown, MouseUp, Click, DblClick, MouseUp.
    const bool endsDoubleClick = m_afterDoubleClick;
    m_afterDoubleClick = false;
    // The box is tested again because a MouseUp handler may have destroyed it, which clears m_box.
    // Qt sends the release to the widget that got the press, so the position test drops the click
    // when the pointer was moved off first.
    if (m_box && button == kLeftButton && !endsDoubleClick && rect().contains(event->position().toPoint()))
        m_box->RaiseClick();
}

void PictureBoxWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends this in place of the second press. Only the left button double-clicks; for the
    // others the second press is an ordinary press.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    if (!m_box) return;
    // Tells the coming release not to raise a second Click. No MouseDown is raised for this press.
    m_afterDoubleClick = true;
    m_box->RaiseDblClick();
}

// Raises KeyDown for the key, then KeyPress for each UTF-16 unit of the text it typed. The A key
// gives KeyDown 65 and KeyPress 97, or with Shift KeyDown 65 and KeyPress 65. Keys without text
// raise KeyDown only.
void PictureBoxWidget::keyPressEvent(QKeyEvent* event) {
    if (!m_box) return;
    const int code = RuntimeKeyCode(event->key(), event->modifiers() & Qt::KeypadModifier);
    if (code != 0) m_box->RaiseKeyDown(code, RuntimeShift(event->modifiers()));
    const QString text = event->text();
    // The box is tested on each round because a KeyDown or KeyPress handler may destroy it.
    for (int i = 0; m_box && i < text.size(); ++i) {
        const char32_t c = text.at(i).unicode();
        if (c == 0x7F) continue;  // Delete raises no KeyPress
        m_box->RaiseKeyPress(static_cast<int>(c));
    }
}

// Qt delivers auto-repeat as pairs of release and press, so without the test below a held key
// would raise KeyUp again and again.
void PictureBoxWidget::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeat repeats KeyDown only.
    if (!m_box || event->isAutoRepeat()) return;
    const int code = RuntimeKeyCode(event->key(), event->modifiers() & Qt::KeypadModifier);
    if (code != 0) m_box->RaiseKeyUp(code, RuntimeShift(event->modifiers()));
}

void PictureBoxWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (m_box) m_box->RaiseGotFocus();
}

void PictureBoxWidget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (m_box) m_box->RaiseLostFocus();
}

// Raises Paint on each show the program asks for, so hiding and showing again raises it anew.
// Spontaneous shows, such as a window restored by the window system, are left out, as is a box
// with AutoRedraw on.
void PictureBoxWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first showing of a box without a persistent image asks its handler to draw.
    if (m_box && !m_box->AutoRedraw() && !event->spontaneous()) m_box->RaisePaint();
}

}  // namespace forms
