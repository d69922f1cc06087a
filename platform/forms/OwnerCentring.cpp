// Owner centring: an object that watches a window from its showing until the window manager has
// framed it and left it where it belongs, placing it again whenever it is framed somewhere else;
// a short deadline ends the watch where no window manager frames it or its placing never holds.
#include "platform/forms/OwnerCentring.h"

#include <QEvent>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

namespace forms {
namespace {

// How often the watch looks again: the frame extents arrive without an event of their own.
constexpr int kRecheckMs = 50;
// How long the watch may last from the showing: long enough for a busy window manager, short
// enough that a move by the user afterwards is never undone.
constexpr int kWatchMs = 3000;
// Rechecks in a row that must find the framed window centred before the watch ends.
constexpr int kSteadyRechecks = 4;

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

// Where `window`'s client area goes for a frame `margins` thick, that frame centred on the
// owner's frame.
QPoint CentredClientTopLeft(const QWidget& window, const QWidget& owner, const QMargins& margins) {
    const QRect around = owner.frameGeometry();
    const int frameWidth = window.width() + margins.left() + margins.right();
    const int frameHeight = window.height() + margins.top() + margins.bottom();
    return {around.left() + (around.width() - frameWidth) / 2 + margins.left(),
            around.top() + (around.height() - frameHeight) / 2 + margins.top()};
}

class OwnerCentring : public QObject {
  public:
    explicit OwnerCentring(QWidget& window) : QObject(&window), m_window(window) {
        m_recheck.setInterval(kRecheckMs);
        connect(&m_recheck, &QTimer::timeout, this, [this] { Check(true); });
        m_deadline.setSingleShot(true);
        m_deadline.setInterval(kWatchMs);
        connect(&m_deadline, &QTimer::timeout, this, &OwnerCentring::Done);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_window) return false;
        switch (event->type()) {
            case QEvent::Show:
                if (!m_deadline.isActive()) Begin();
                break;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Paint:
                if (m_deadline.isActive()) Check(false);
                break;
            default:
                break;
        }
        return false;
    }

  private:
    // At the showing: placed with the real frame if Qt knows it already, else with the estimate;
    // setGeometry places the client area whether or not Qt knows the frame yet.
    void Begin() {
        m_deadline.start();
        m_recheck.start();
        const QWidget* owner = Owner();
        if (!owner) return;
        const QMargins margins = Framed() ? FrameMargins(m_window) : EstimatedMargins(*owner);
        Place(CentredClientTopLeft(m_window, *owner, margins));
    }

    // Once framed: anywhere but centred (an estimate that missed, or the window manager's own
    // placing) it is placed again with the real frame. Qt reports a placing as done before the
    // window manager has acted on it, so the watch ends only once the window has stayed centred
    // for a few rechecks in a row.
    void Check(bool recheck) {
        const QWidget* owner = Owner();
        if (!owner || !Framed() || m_placing) return;
        const QPoint wanted = CentredClientTopLeft(m_window, *owner, FrameMargins(m_window));
        if (m_window.geometry().topLeft() != wanted) {
            m_steadyRechecks = 0;
            Place(wanted);
        } else if (recheck && ++m_steadyRechecks >= kSteadyRechecks) {
            Done();
        }
    }

    void Place(const QPoint& clientTopLeft) {
        m_placing = true;  // the placing sends Move events back here
        m_window.setGeometry(QRect(clientTopLeft, m_window.size()));
        m_placing = false;
    }

    bool Framed() const { return !FrameMargins(m_window).isNull(); }

    const QWidget* Owner() const {
        return m_window.parentWidget() ? m_window.parentWidget()->window() : nullptr;
    }

    void Done() {
        m_recheck.stop();
        m_deadline.stop();
        m_window.removeEventFilter(this);
        deleteLater();
    }

    QWidget& m_window;
    QTimer m_recheck;
    QTimer m_deadline;
    int m_steadyRechecks = 0;
    bool m_placing = false;
};

}  // namespace

void CentreOnOwnerWhenShown(QWidget& window) {
    window.installEventFilter(new OwnerCentring(window));
}

}  // namespace forms
