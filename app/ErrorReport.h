// The error report every part of quillora uses: a fresh error window (errbox) with the code line
// "错误代码:" followed by the error number in decimal or the program's own code ("Ne1"), and the
// reason line, shown modally over the reporting window (through the modal runner). The call
// returns when the window has been closed; the window is destroyed then.
#pragma once
#include <QString>
#include <new>

#include "platform/forms/RuntimeError.h"

class QWidget;

namespace ErrorReport {

// The code line for a number or an own code: "错误代码:481", "错误代码:Ne1".
QString CodeLine(const QString& code);

// Shows the error window with code line CodeLine(code) and reason `reason`, owned by `owner`.
void Report(QWidget* owner, const QString& code, const QString& reason);
// The same for an error number and its description.
void Report(QWidget* owner, int number, const QString& description);
// The same for a trapped runtime error (its number and description).
void Report(QWidget* owner, const forms::RuntimeError& error);

// Runs `steps`, a command's steps; a runtime error (or memory running out) stops them where it
// happens and is reported over `owner`.
template <typename Steps>
void Trapped(QWidget* owner, Steps steps) {
    try {
        steps();
    } catch (const forms::RuntimeError& e) {
        Report(owner, e);
    } catch (const std::bad_alloc&) {
        Report(owner, forms::kErrOutOfMemory,
               QString::fromStdString(forms::StandardDescription(forms::kErrOutOfMemory)));
    }
}

}  // namespace ErrorReport
