// The status bar control: panel layout, painting, keyboard states and the clock.
#include "platform/forms/StatusBar.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include "platform/forms/RuntimeError.h"

#ifdef PELMORA_HAVE_XCB_XKB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
// xkb.h names a structure member "explicit"; rename it while the C header is read.
#define explicit xcb_explicit
#include <xcb/xkb.h>
#undef explicit
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#endif

namespace forms {
namespace {

// Runtime error number that panel() raises for an index outside 1..panelCount(); the accessors
// that take an index go through that one check.
constexpr int kInvalidIndex = 35600;
constexpr int kGap = 2;      // pixels between panels
constexpr int kPadding = 4;  // text inset inside a panel's bevel
constexpr int kClockMs = 1000;

// The date and time panels format through this fixed locale rather than the process default, so
// their text does not follow the user's settings. It is built on the first call and reused on
// later ticks.
const QLocale& chineseLocale() {
    static const QLocale locale(QLocale::Chinese, QLocale::China);
    return locale;
}

#ifdef PELMORA_HAVE_XCB_XKB
// Whether the X server's keyboard indicator `name` ("Caps Lock", ...) is lit; nullopt when unknown.
std::optional<bool> xkbIndicator(xcb_connection_t* c, const char* name) {
    // Atoms live as long as the server; the program has one connection, so they are looked up once.
    static std::map<std::string, xcb_atom_t> atoms;
    auto it = atoms.find(name);
    if (it == atoms.end()) {
        // The reply is allocated by xcb and belongs to the caller, so it is freed once its atom is
        // copied out. Waiting for it costs a round trip to the server, which the map saves on
        // later calls.
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, /*only_if_exists=*/1, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr);
        // A failed request is not cached, so the next refresh asks again.
        if (!atom) return std::nullopt;
        it = atoms.emplace(name, atom->atom).first;
        std::free(atom);
    }
    const xcb_atom_t a = it->second;
    // With only_if_exists set, the server answers XCB_ATOM_NONE for a name nobody has interned.
    // The caller then keeps its own tracked state instead of reading the lock as off.
    if (a == XCB_ATOM_NONE) return std::nullopt;
    xcb_xkb_get_named_indicator_reply_t* r = xcb_xkb_get_named_indicator_reply(
        c,
        xcb_xkb_get_named_indicator(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_LED_CLASS_DFLT_XI_CLASS,
                                    XCB_XKB_ID_DFLT_XI_ID, a),
        nullptr);
    if (!r) return std::nullopt;
    const bool on = r->found && r->on;
    std::free(r);
    return on;
}

// Returns null when there is no application object or when Qt runs on a platform other than X11;
// readKeyStates() then stays with the tracked states. The connection belongs to Qt and must not be
// closed here.
xcb_connection_t* x11Connection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
#endif

QString fixedText(PanelStyle style) {
    switch (style) {
        case PanelStyle::Caps:
            return QStringLiteral("CAPS");
        case PanelStyle::Num:
            return QStringLiteral("NUM");
        case PanelStyle::Ins:
            return QStringLiteral("Ins");
        case PanelStyle::Scroll:
            return QStringLiteral("SCRL");
        default:
            return QString();
    }
}

}  // namespace

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {
    m_keys = m_tracked;
    connect(&m_tick, &QTimer::timeout, this, &StatusBar::refreshState);
    m_tick.start(kClockMs);
    // The bar does not normally hold the keyboard focus, so it watches key presses through a
    // filter on the application object.
    qApp->installEventFilter(this);
    refreshState();
}

StatusBar::~StatusBar() {
    // qApp is null when the bar outlives the application object, and then there is no filter left
    // to remove.
    if (qApp) qApp->removeEventFilter(this);
}

int StatusBar::addPanel(PanelStyle style, PanelAutoSize autoSize, int width, int minWidth) {
    // The initialisers follow the field order of Panel. The rectangle stays empty until relayout()
    // below fills it in.
    m_panels.push_back({style, autoSize, width, minWidth, QString(), QRect()});
    relayout();
    update();
    return panelCount();
}

// Turns the 1-based index into a vector position after the range check: with three panels, 1 to 3
// are valid, while 0 and 4 throw.
const StatusBar::Panel& StatusBar::panel(int index) const {
    if (index < 1 || index > panelCount()) throw RuntimeError(kInvalidIndex, "索引超出范围");
    return m_panels[static_cast<size_t>(index - 1)];
}

void StatusBar::setText(int index, const QString& text) {
    // Reuses the range check of the const accessor. Casting const away is legal because this
    // method is not const, so m_panels itself is mutable here.
    Panel& p = const_cast<Panel&>(panel(index));
    if (p.text == text) return;
    p.text = text;
    // Only a Contents panel takes its width from the text; for the other sizes the rectangles stay
    // as they are and a repaint is enough.
    if (p.autoSize == PanelAutoSize::Contents) relayout();
    update();
}

QString StatusBar::text(int index) const {
    return panel(index).text;
}
PanelStyle StatusBar::style(int index) const {
    return panel(index).style;
}
QRect StatusBar::panelRect(int index) const {
    return panel(index).rect;
}

QString StatusBar::displayText(int index) const {
    const Panel& p = panel(index);
    // The injected clock, when set, replaces the system time for both date and time panels.
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    switch (p.style) {
        case PanelStyle::Text:
            return p.text;
        case PanelStyle::Date:
            return chineseLocale().toString(now.date(), QLocale::ShortFormat);
        case PanelStyle::Time:
            return chineseLocale().toString(now.time(), QLocale::ShortFormat);
        default:
            return fixedText(p.style);
    }
}

bool StatusBar::isEnabled(int index) const {
    switch (panel(index).style) {
        case PanelStyle::Caps:
            return m_keys.caps;
        case PanelStyle::Num:
            return m_keys.num;
        case PanelStyle::Ins:
            return m_keys.insert;
        case PanelStyle::Scroll:
            return m_keys.scroll;
        default:
            return true;
    }
}

void StatusBar::setKeyStateSource(std::function<KeyStates()> source) {
    m_keySource = std::move(source);
    refreshState();
}

void StatusBar::setClock(std::function<QDateTime()> clock) {
    m_clock = std::move(clock);
    refreshState();
}

// An injected source decides all four states. Otherwise the states tracked from key events are the
// starting point, and each X indicator that could be read overrides its own field. Insert has no
// indicator here, so it comes from the tracked toggle.
KeyStates StatusBar::readKeyStates() const {
    if (m_keySource) return m_keySource();
    KeyStates k = m_tracked;
#ifdef PELMORA_HAVE_XCB_XKB
    if (xcb_connection_t* c = x11Connection()) {
        k.caps = xkbIndicator(c, "Caps Lock").value_or(k.caps);
        k.num = xkbIndicator(c, "Num Lock").value_or(k.num);
        k.scroll = xkbIndicator(c, "Scroll Lock").value_or(k.scroll);
    }
#endif
    return k;
}

// Stores the new key states, lays the panels out again and repaints as little as the outcome
// allows. It runs on the timer, on tracked key presses and after a source is replaced.
void StatusBar::refreshState() {
    const KeyStates k = readKeyStates();
    const bool keysChanged = k.caps != m_keys.caps || k.num != m_keys.num || k.scroll != m_keys.scroll ||
                             k.insert != m_keys.insert;
    m_keys = k;
    // A date or time sized to its contents may change width when the clock moves on.
    std::vector<QRect> before;
    // relayout() overwrites the rectangles, so the old ones are copied first for the comparison
    // below.
    for (const Panel& p : m_panels) before.push_back(p.rect);
    relayout();
    for (size_t i = 0; i < m_panels.size(); ++i) {
        // One moved panel usually shifts its neighbours and uncovers old pixels, so the whole bar
        // is repainted and the per-panel updates are skipped.
        if (m_panels[i].rect != before[i]) {
            update();
            return;
        }
    }
    // The clock panels are repainted on every tick, so they follow the clock without tracking it.
    for (int i = 1; i <= panelCount(); ++i) {
        const PanelStyle s = m_panels[static_cast<size_t>(i - 1)].style;
        if (s == PanelStyle::Date || s == PanelStyle::Time || (keysChanged && s != PanelStyle::Text))
            update(panelRect(i));
    }
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event) {
    // A key press reaches the window first and is then forwarded to the focus widget (and its parents):
    // counting it at the window counts each press once.
    if (event->type() == QEvent::KeyPress && qobject_cast<QWindow*>(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Holding a key down sends repeated presses; counting them would flip the toggle back and
        // forth.
        if (!key->isAutoRepeat()) {
            bool tracked = true;
            switch (key->key()) {
                case Qt::Key_CapsLock:
                    m_tracked.caps = !m_tracked.caps;
                    break;
                case Qt::Key_NumLock:
                    m_tracked.num = !m_tracked.num;
                    break;
                case Qt::Key_ScrollLock:
                    m_tracked.scroll = !m_tracked.scroll;
                    break;
                case Qt::Key_Insert:
                    m_tracked.insert = !m_tracked.insert;
                    break;
                default:
                    tracked = false;
            }
            if (tracked) refreshState();
        }
    }
    // The base class returns false, so the key press still reaches its receiver; the bar only
    // observes it.
    return QWidget::eventFilter(watched, event);
}

// Works in two passes: the first sets fixed and contents widths and counts the springs, the second
// shares the remaining width and places panels from left to right. At width 401 with fixed panels
// of 96 and 80 and two springs, fixed is 176, gaps are 8 and left is 217, so the springs get 109
// and 108.
void StatusBar::relayout() {
    const int h = height();
    int fixed = 0, springs = 0;
    std::vector<int> widths(m_panels.size());
    for (size_t i = 0; i < m_panels.size(); ++i) {
        const Panel& p = m_panels[i];
        if (p.autoSize == PanelAutoSize::Spring) {
            ++springs;
            widths[i] = p.minWidth;
        } else if (p.autoSize == PanelAutoSize::Contents) {
            // One pixel more than the advance: eliding measures the glyphs' extent, which can
            // reach a fraction beyond the advance, and a panel sized to its text must not clip it.
            const QString text = displayText(static_cast<int>(i) + 1);
            const int textWidth =
                std::max(fontMetrics().horizontalAdvance(text), fontMetrics().boundingRect(text).width());
            // paintEvent() takes kPadding off both sides again: an advance of 40 gives a panel of
            // 49 and leaves 41 pixels for the text.
            const int contents = textWidth + 1 + 2 * kPadding;
            widths[i] = std::max(p.minWidth, contents);
        } else {
            widths[i] = std::max(p.minWidth, p.width);
        }
        if (p.autoSize != PanelAutoSize::Spring) fixed += widths[i];
    }
    const int gaps = kGap * static_cast<int>(m_panels.size());
    const int left = width() - fixed - gaps;
    int springIndex = 0;
    int x = 0;
    for (size_t i = 0; i < m_panels.size(); ++i) {
        Panel& p = m_panels[i];
        // springs is at least 1 here because the first pass counted this panel, so the division is
        // defined. With nothing left over, a spring keeps its minimum width, and panels may then
        // run past the right edge.
        if (p.autoSize == PanelAutoSize::Spring && left > 0) {
            // Share what is left evenly; the first springs take the remainder pixels.
            const int share = left / springs + (springIndex++ < left % springs ? 1 : 0);
            widths[i] = std::max(p.minWidth, share);
        }
        // Panels start two pixels below the top edge; the maximum keeps the height from going
        // negative on a bar less than two pixels high.
        p.rect = QRect(x, 2, widths[i], std::max(0, h - 2));
        x += widths[i] + kGap;
    }
}

QSize StatusBar::sizeHint() const {
    // At this height a panel is the font height plus 6 and its text area the font height plus 4,
    // so one line fits. The width is nominal and does not depend on the panels.
    return QSize(200, fontMetrics().height() + 8);
}

void StatusBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Spring shares depend on the bar's width and panel heights on its height, so both go stale on
    // a resize.
    relayout();
}

void StatusBar::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    for (int i = 1; i <= panelCount(); ++i) {
        const QRect r = panelRect(i);
        // refreshState() often invalidates a single panel, so panels outside the exposed area are
        // skipped.
        if (!r.intersects(event->rect())) continue;
        // A sunken bevel: shadow on the top and left, light on the bottom and right.
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        // The light lines are drawn last and therefore own the bottom-left and top-right corner
        // pixels.
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
        const QRect inner = r.adjusted(kPadding, 1, -kPadding, -1);
        // The colour group follows the panel's key state, not whether the widget itself is
        // enabled.
        painter.setPen(
            palette().color(isEnabled(i) ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        const QString shown = fontMetrics().elidedText(displayText(i), Qt::ElideRight, inner.width());
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
}

}  // namespace forms
