// The runtime's timer control over QTimer.
#include "platform/forms/Timer.h"

#include "platform/forms/RuntimeError.h"

namespace forms {

namespace {
constexpr int kInvalidPropertyValue = 380;
constexpr int kMaxInterval = 65535;
}  // namespace

Timer::Timer(QObject* parent) : QObject(parent) {
    connect(&m_timer, &QTimer::timeout, this, &Timer::fire);
}

void Timer::setInterval(int ms) {
    // The range check comes before the assignment, so a rejected value leaves the old interval and
    // the running count alone.
    if (ms < 0 || ms > kMaxInterval) Raise(kInvalidPropertyValue);
    m_interval = ms;
    restart();
}

void Timer::setEnabled(bool enabled) {
    m_enabled = enabled;
    restart();
}

void Timer::fire() {
    // Calling an empty std::function would throw, so a timer without a handler does nothing.
    if (OnTimer) OnTimer();
}

void Timer::restart() {
    m_timer.stop();
    if (m_enabled && m_interval > 0) m_timer.start(m_interval);
}

}  // namespace forms
