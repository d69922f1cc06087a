// The message box: a modal message with an icon and the runtime's button sets, shown through the
// modal runner; answers with the runtime's button values.
#pragma once
#include <QString>

class QWidget;

namespace forms {

// `buttons` of MsgBox: one button set + one icon + one default button, added together.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};
// What MsgBox returns: the button the user chose.
enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7
};

// Shows `prompt` under `title` (empty: the application's name). The Escape key and the close box
// choose the set's Cancel button where it has one and OK for vbOKOnly; for the sets without either,
// Qt's own choice of escape button applies (No for Yes/No, Abort for Abort/Retry/Ignore).
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = {},
           QWidget* owner = nullptr);

}  // namespace forms
