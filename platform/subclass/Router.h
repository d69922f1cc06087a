// Internal to platform/subclass: the one object that knows every window handle, routes Qt events
// and synthetic messages to subclassers, runs the per-window timers and keeps the overlays that
// device contexts draw into outside painting.
#pragma once
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/subclass/Subclass.h"

class QPainter;

namespace subclass {

class Router final : public QObject {
    Q_OBJECT
  public:
    static Router& get();
    ~Router() override;

    HWND handleOf(QWidget* w);
    QWidget* widgetOf(HWND hwnd) const;

    bool attach(ISubclass* sink, HWND hwnd, UINT msg);
    bool detach(ISubclass* sink, HWND hwnd, UINT msg);
    int count(HWND hwnd, UINT msg) const;
    UINT currentMessage() const { return m_current; }
    // Delivers a message that has no Qt event (WM_TIMER, WM_COMMAND) to the window's subclassers.
    void deliver(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    bool setTimer(HWND hwnd, WPARAM id, UINT ms);
    bool killTimer(HWND hwnd, WPARAM id);
    bool timerRunning(HWND hwnd, WPARAM id) const;

    // The painter of the window's routed WM_PAINT while it runs, else nullptr.
    QPainter* activePainter(HWND hwnd) const;
    // The window's overlay sized to its widget (created transparent when missing or resized).
    QImage* overlay(HWND hwnd);
    void overlayChanged(HWND hwnd, const QRegion& region);
    bool hasOverlay(HWND hwnd) const {
        const Window* win = find(hwnd);
        return win && !win->overlay.isNull();
    }

    // The extended style last written; false when it was never written (the kind's default holds).
    bool exStyle(HWND hwnd, std::int32_t* value) const;
    void setExStyle(HWND hwnd, std::int32_t value);
    void applyFrame(HWND hwnd);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Window {
        QPointer<QWidget> widget;
        std::map<UINT, std::vector<ISubclass*>> hooks;
        std::map<WPARAM, std::unique_ptr<QTimer>> timers;
        QImage overlay;
        bool hasExStyle = false;
        std::int32_t exStyle = 0;
        std::int32_t edge = 0;  // the extended-style edge painted over the widget (0: none)
        bool tracking = false;  // mouse tracking was on before WM_MOUSEMOVE was attached
    };
    Router() = default;
    Window* find(HWND hwnd);
    const Window* find(HWND hwnd) const;
    void forget(HWND hwnd);
    void callSinks(HWND hwnd, UINT msg, const std::vector<ISubclass*>& sinks, WPARAM wParam, LPARAM lParam);
    bool stillAttached(HWND hwnd, UINT msg, ISubclass* sink) const;
    bool routeEvent(HWND hwnd, QWidget* w, QEvent* event);
    void paintDecorations(HWND hwnd, QWidget* w, QPainter& p);
    void watchCloseUp(HWND hwnd, QWidget* w);

    std::map<HWND, Window> m_windows;
    std::unordered_map<const QWidget*, HWND> m_handles;
    std::unordered_map<const QObject*, HWND> m_closeUpWatch;  // combo list container -> combo
    std::vector<QEvent*> m_passing;                           // events being re-sent to their widget
    std::map<HWND, QPainter*> m_painting;
    HWND m_next = 0x10010;
    UINT m_current = 0;
};

}  // namespace subclass
