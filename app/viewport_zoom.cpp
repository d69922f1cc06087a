// frmmain's zoom: the View menu and its keys, the zoom panel beside the status bar, the canvas
// view's zoom anchored at a point, the wheel over the viewport (Ctrl zooms, Shift scrolls
// sideways) and Space+drag panning. Every scroll goes through hBar and vBar, so their ranges and
// positions stay the one truth of where the canvas is.
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "app/Settings.h"
#include "app/ShapeOverlay.h"
#include "app/frmmain.h"
#include "platform/forms/PictureBoxWidget.h"
#include "platform/forms/StatusBar.h"
#include "platform/raster/Zoom.h"

namespace {
constexpr int kBarThickness = 18;  // the scroll bars' thickness (app/viewport.cpp)
constexpr int kWheelNotch = 120;   // angle units of one wheel notch
constexpr int kLinePixels = 20;    // screen pixels of one scrolled line
constexpr int kZoomPanelWidth = 64;
// Levels compare with a margin, as 1/3 and 2/3 are not exact.
constexpr double kLevelEps = 1e-9;

QAction* viewItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// "100%", "33.3%", "6.25%": as many decimals as the level needs, at most one from 10 % up.
QString zoomText(double zoom) {
    const double percent = zoom * 100.0;
    QString text = QString::number(percent, 'f', percent >= 10.0 ? 1 : 2);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text + QLatin1Char('%');
}

}  // namespace

const std::array<double, 17>& frmmain::ZoomLevels() {
    static const std::array<double, 17> levels = {1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 3, 1.0 / 2, 2.0 / 3,
                                                  1.0,      1.5,     2.0,     3.0,     4.0,     6.0,
                                                  8.0,      12.0,    16.0,    24.0,    32.0};
    return levels;
}

void frmmain::BuildViewMenu(QMenuBar* bar) {
    mnuView = bar->addMenu(QStringLiteral("查看(&V)"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuView->menuAction()->setObjectName(QStringLiteral("mnuView"));
    mnuZoomIn = viewItem(mnuView, "mnuZoomIn", QStringLiteral("放大(&I)"));
    mnuZoomIn->setShortcuts({QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))});
    mnuZoomOut = viewItem(mnuView, "mnuZoomOut", QStringLiteral("缩小(&O)"));
    mnuZoomOut->setShortcut(QKeySequence(QStringLiteral("Ctrl+-")));
    mnuActualSize = viewItem(mnuView, "mnuActualSize", QStringLiteral("实际大小(&A)"));
    mnuActualSize->setShortcut(QKeySequence(QStringLiteral("Ctrl+0")));
    mnuFitWindow = viewItem(mnuView, "mnuFitWindow", QStringLiteral("适合窗口(&F)"));
    mnuView->addSeparator();
    mnuPixelGrid = viewItem(mnuView, "mnuPixelGrid", QStringLiteral("像素网格(&G)"));
    mnuPixelGrid->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    mnuPixelGrid->setCheckable(true);
    mnuPixelGrid->setChecked(Settings::PixelGrid());
    SrcDcView->setPixelGrid(mnuPixelGrid->isChecked());

    connect(mnuZoomIn, &QAction::triggered, this, [this] { mnuZoomIn_Click(); });
    connect(mnuZoomOut, &QAction::triggered, this, [this] { mnuZoomOut_Click(); });
    connect(mnuActualSize, &QAction::triggered, this, [this] { mnuActualSize_Click(); });
    connect(mnuFitWindow, &QAction::triggered, this, [this] { mnuFitWindow_Click(); });
    connect(mnuPixelGrid, &QAction::triggered, this, [this] { mnuPixelGrid_Click(); });
}

void frmmain::BuildZoomPanel() {
    sbZoom = new forms::StatusBar(client);
    sbZoom->setObjectName(QStringLiteral("sbZoom"));
    sbZoom->addPanel(forms::PanelStyle::Text, forms::PanelAutoSize::Spring, kZoomPanelWidth);
    sbZoom->setText(1, zoomText(1.0));
    sbZoom->resize(kZoomPanelWidth, sbZoom->sizeHint().height());
}

double frmmain::Zoom() const {
    return SrcDcView->zoom();
}

int frmmain::ZoomedCanvasWidth() const {
    return Zoom() == 1.0 ? SrcDc.Width() : raster::ZoomedLength(SrcDc.Width(), Zoom());
}

int frmmain::ZoomedCanvasHeight() const {
    return Zoom() == 1.0 ? SrcDc.Height() : raster::ZoomedLength(SrcDc.Height(), Zoom());
}

double frmmain::FitZoom() const {
    const int room = std::max(1, pHolder->width() - kBarThickness);
    const int roomY = std::max(1, pHolder->height() - kBarThickness);
    double zoom = std::min({1.0, double(room) / SrcDc.Width(), double(roomY) / SrcDc.Height()});
    // The zoomed size rounds up: step down until it fits for certain.
    while (zoom > 0 && (raster::ZoomedLength(SrcDc.Width(), zoom) > room ||
                        raster::ZoomedLength(SrcDc.Height(), zoom) > roomY))
        zoom = std::nextafter(zoom, 0.0) * (1.0 - 1e-6);
    return zoom;
}

void frmmain::SetZoom(double zoom) {
    SetZoom(zoom, QPoint(pHolder->width() / 2, pHolder->height() / 2));
}

void frmmain::SetZoom(double zoom, QPoint anchor) {
    const double old = Zoom();
    if (!(zoom > 0) || zoom == old) return;
    // The canvas point under the anchor, in continuous canvas coordinates.
    const QPointF onCanvas = QPointF(anchor - SrcDcView->pos()) / old;
    SrcDcView->setZoom(zoom);
    ApplyZoomToViewport();
    const QPointF wanted = onCanvas * zoom - QPointF(anchor);
    hBar->setValue(static_cast<int>(std::lround(wanted.x())));
    vBar->setValue(static_cast<int>(std::lround(wanted.y())));
    // The canvas sits where the bars say, also when a value did not change.
    if (hBar->isEnabled()) hBar_Change();
    if (vBar->isEnabled()) vBar_Change();
    sbZoom->setText(1, zoomText(zoom));
}

// What follows the canvas view's size: the overlays, the grips, the scroll ranges.
void frmmain::ApplyZoomToViewport() {
    shpSelect->placeOnCanvas();
    shpClone->placeOnCanvas();
    PlaceGrips();
    UpdateScrollBars();
    ShowScrollBarsByState();
}

void frmmain::mnuZoomIn_Click() {
    for (double level : ZoomLevels())
        if (level > Zoom() + kLevelEps) return SetZoom(level);
}

void frmmain::mnuZoomOut_Click() {
    const auto& levels = ZoomLevels();
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        if (*it < Zoom() - kLevelEps) return SetZoom(*it);
}

void frmmain::mnuActualSize_Click() {
    SetZoom(1.0);
}

void frmmain::mnuFitWindow_Click() {
    SetZoom(FitZoom());
}

void frmmain::mnuPixelGrid_Click() {
    const bool on = mnuPixelGrid->isChecked();
    SrcDcView->setPixelGrid(on);
    Settings::SetPixelGrid(on);
}

void frmmain::ScrollViewportBy(int dx, int dy) {
    if (dx) hBar->setValue(hBar->value() + dx);
    if (dy) vBar->setValue(vBar->value() + dy);
}

bool frmmain::ViewportInputEvent(QObject* watched, QEvent* event) {
    NoteSpaceKey(watched, event);
    if (!SrcDcView || (watched != SrcDcView && watched != pHolder)) return false;
    if (event->type() == QEvent::Wheel) return WheelOverViewport(static_cast<QWheelEvent*>(event));
    if (watched == SrcDcView) return PanOverCanvas(event);
    return false;
}

bool frmmain::WheelOverViewport(QWheelEvent* event) {
    const QPoint angle = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        // A level per notch; a touchpad's small steps add up to a notch first.
        m_wheelZoomTurn += angle.y() ? angle.y() : angle.x();
        const QPoint anchor = pHolder->mapFromGlobal(event->globalPosition()).toPoint();
        while (std::abs(m_wheelZoomTurn) >= kWheelNotch) {
            const bool in = m_wheelZoomTurn > 0;
            m_wheelZoomTurn -= in ? kWheelNotch : -kWheelNotch;
            const double before = Zoom();
            double next = before;
            if (in) {
                for (double level : ZoomLevels())
                    if (level > before + kLevelEps) {
                        next = level;
                        break;
                    }
            } else {
                const auto& levels = ZoomLevels();
                for (auto it = levels.rbegin(); it != levels.rend(); ++it)
                    if (*it < before - kLevelEps) {
                        next = *it;
                        break;
                    }
            }
            SetZoom(next, anchor);
        }
        return true;
    }
    // Pixels as a touchpad reports them; otherwise lines of the desktop's setting per notch.
    QPoint pixels = event->pixelDelta();
    if (pixels.isNull()) pixels = angle * QApplication::wheelScrollLines() * kLinePixels / kWheelNotch;
    if (event->modifiers() & Qt::ShiftModifier) {
        // Shift turns the vertical wheel into a sideways one (some systems have swapped already).
        if (pixels.x() == 0) pixels = QPoint(pixels.y(), 0);
    }
    ScrollViewportBy(-pixels.x(), -pixels.y());
    return true;
}

// Space held anywhere in this window arms the pan, whichever control has the keyboard focus (right
// after a click on a tool's button it is that button). The key is only noted, never used up, so it
// reaches the focused control as before. The window losing the focus disarms it, since the release
// then goes elsewhere.
void frmmain::NoteSpaceKey(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            auto* widget = qobject_cast<QWidget*>(watched);
            if (key->key() != Qt::Key_Space || key->isAutoRepeat() || !widget || widget->window() != this)
                return;
            m_spaceHeld = event->type() == QEvent::KeyPress;
            return;
        }
        case QEvent::WindowDeactivate:
            if (watched == this) m_spaceHeld = false;
            return;
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window() == this &&
                (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason))
                m_spaceHeld = false;
            return;
        }
        default:
            return;
    }
}

bool frmmain::PanOverCanvas(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!m_spaceHeld || mouse->button() != Qt::LeftButton) return false;
            m_panning = true;
            m_panLast = mouse->globalPosition();
            SrcDcView->setCursor(Qt::ClosedHandCursor);
            return true;
        }
        case QEvent::MouseMove: {
            if (!m_panning) return false;
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPointF moved = mouse->globalPosition() - m_panLast;
            m_panLast = mouse->globalPosition();
            ScrollViewportBy(-static_cast<int>(std::lround(moved.x())),
                             -static_cast<int>(std::lround(moved.y())));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!m_panning) return false;
            m_panning = false;
            SrcDcView->setCursor(forms::RuntimeCursor(SrcDc.MousePointer(), SrcDc.MouseIcon()));
            return true;
        }
        default:
            return false;
    }
}
