// The first-paint exit: an application-wide event filter that waits for the first paint of a
// window and ends the process on the next turn of the event loop, once that paint is flushed.
#include "platform/forms/FirstPaintExit.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace forms {
namespace {

class FirstPaintWatcher : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || m_seen || !watched->isWidgetType()) return false;
        if (!static_cast<QWidget*>(watched)->window()->isVisible()) return false;
        m_seen = true;
        // The paint runs after this filter and is flushed in the same pass; the timer comes after.
        QTimer::singleShot(0, [] {
            std::fflush(nullptr);
            std::_Exit(0);
        });
        return false;
    }

  private:
    bool m_seen = false;
};

}  // namespace

void ExitAfterFirstPaintIfAsked() {
    if (qEnvironmentVariable("PELMORA_EXIT_AFTER_FIRST_PAINT") != QLatin1String("1") || !qApp) return;
    qApp->installEventFilter(new FirstPaintWatcher(qApp));
}

}  // namespace forms
