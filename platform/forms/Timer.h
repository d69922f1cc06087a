// The runtime's timer control: raises its Timer event every Interval milliseconds while Enabled and
// Interval > 0. Runs on the window thread's event loop (a QTimer); tests can raise the event with fire().
#pragma once
#include <functional>

#include <QObject>
#include <QTimer>

namespace forms {

class Timer : public QObject {
    Q_OBJECT
  public:
    explicit Timer(QObject* parent = nullptr);

    // Milliseconds between events, 0 to 65535; 0 stops the timer. Setting it restarts the count.
    // A value outside the range throws RuntimeError 380 ("无效的属性值") and changes nothing.
    int Interval() const { return m_interval; }
    void setInterval(int ms);
    // Enabled (true at creation, as the runtime's timer). Setting it restarts the count.
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Whether the underlying timer is counting (Enabled and Interval > 0).
    bool isRunning() const { return m_timer.isActive(); }

    // The Timer event handler.
    std::function<void()> OnTimer;

    // Raises the Timer event now, as if the interval had elapsed (whether or not the timer runs).
    void fire();

  private:
    void restart();

    QTimer m_timer;
    int m_interval = 0;
    bool m_enabled = true;
};

}  // namespace forms
