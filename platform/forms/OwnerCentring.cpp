// Owner centring: an event filter on the window that places it at its showing and, where Qt knows
// the window's frame by its first paint, once more with that frame; then it removes itself.
#include "platform/forms/OwnerCentring.h"

#include <QEvent>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QWidget>

namespace forms {
namespace {

QMargins FrameMargins(const QWidget& w) {
    const QRect frame = w.frameGeometry(), client = w.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// Until the window is framed: the owner's title bar, and its side border on the other three sides
// (the owner's bottom edge may carry a resize handle that a fixed-size window does not get).
QMargins EstimatedMargins(const QWidget& owner) {
    const QMargins m = FrameMargins(owner);
    return {m.left(), m.top(), m.right(), m.left()};
}

// Places `window` with its client area inside a frame `margins` thick, that frame centred on the
// owner's frame. setGeometry places the client area whether or not Qt knows the frame yet.
void Centre(QWidget& window, const QWidget& owner, const QMargins& margins) {
    const QRect around = owner.frameGeometry();
    const int frameWidth = window.width() + margins.left() + margins.right();
    const int frameHeight = window.height() + margins.top() + margins.bottom();
    const int left = around.left() + (around.width() - frameWidth) / 2 + margins.left();
    const int top = around.top() + (around.height() - frameHeight) / 2 + margins.top();
    window.setGeometry(left, top, window.width(), window.height());
}

class OwnerCentring : public QObject {
  public:
    explicit OwnerCentring(QWidget& window) : QObject(&window), m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_window) return false;
        const QWidget* owner = m_window.parentWidget() ? m_window.parentWidget()->window() : nullptr;
        if (!owner) return false;
        const bool framed = !FrameMargins(m_window).isNull();
        if (event->type() == QEvent::Show) {
            if (framed) Done();  // first: the placing below must not come back here
            Centre(m_window, *owner, framed ? FrameMargins(m_window) : EstimatedMargins(*owner));
        } else if (event->type() == QEvent::Paint) {
            // Framed by now, if ever: the real frame corrects the estimate where Qt has learnt it.
            Done();
            if (framed) Centre(m_window, *owner, FrameMargins(m_window));
        }
        return false;
    }

  private:
    void Done() {
        m_window.removeEventFilter(this);
        deleteLater();
    }
    QWidget& m_window;
};

}  // namespace

void CentreOnOwnerWhenShown(QWidget& window) {
    window.installEventFilter(new OwnerCentring(window));
}

}  // namespace forms
