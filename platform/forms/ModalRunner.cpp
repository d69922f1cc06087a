// The modal runner: exec() by default, replaceable by tests.
#include "platform/forms/ModalRunner.h"

#include <QDialog>
#include <QWidget>

namespace forms {
namespace {

ModalRunnerFn& currentRunner() {
    static ModalRunnerFn runner;
    return runner;
}

}  // namespace

int ShowModal(QDialog& form, QWidget* owner) {
    if (owner && !form.parentWidget()) form.setParent(owner, form.windowFlags() | Qt::Dialog);
    // Copy the runner: a runner may show a nested dialog that installs a runner of its own.
    const ModalRunnerFn runner = currentRunner();
    if (runner) return runner(form, owner);
    return form.exec();
}

void SetModalRunner(ModalRunnerFn runner) {
    currentRunner() = std::move(runner);
}

ScopedModalRunner::ScopedModalRunner(ModalRunnerFn runner) : m_previous(currentRunner()) {
    currentRunner() = std::move(runner);
}

ScopedModalRunner::~ScopedModalRunner() {
    currentRunner() = std::move(m_previous);
}

}  // namespace forms
