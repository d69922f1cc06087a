// The one modal runner: every modal form and dialog of the program is shown through ShowModal, so a
// test can replace the runner and drive the real dialog object (its real widgets and handlers)
// without a nested event loop.
#pragma once
#include <functional>

class QDialog;
class QWidget;

namespace forms {

// Receives the dialog to run and its owner; returns what exec() would (QDialog::result()).
using ModalRunnerFn = std::function<int(QDialog& form, QWidget* owner)>;

// Shows `form` modally over `owner` (may be null) and returns when it closes: with the default runner
// this is form.exec(). If `owner` is given and `form` has no parent yet, `form` is made a child window
// of `owner` first (keeping its window flags) so it centres on and stays above its owner. Ownership of
// `form` stays with the caller.
int ShowModal(QDialog& form, QWidget* owner);

// Replaces the runner (an empty function puts back the default exec() runner). A test runner
// typically sets widget values, clicks the dialog's real buttons and returns form.result().
void SetModalRunner(ModalRunnerFn runner);

// Installs a runner for the lifetime of the guard, then puts back the previous one.
class ScopedModalRunner {
  public:
    explicit ScopedModalRunner(ModalRunnerFn runner);
    ~ScopedModalRunner();
    ScopedModalRunner(const ScopedModalRunner&) = delete;
    ScopedModalRunner& operator=(const ScopedModalRunner&) = delete;

  private:
    ModalRunnerFn m_previous;
};

}  // namespace forms
