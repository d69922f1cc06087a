// The message box on QMessageBox, shown through the modal runner.
#include "platform/forms/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include <vector>

#include "platform/forms/ModalRunner.h"

namespace forms {
namespace {

struct ButtonMap {
    QMessageBox::StandardButton qt;
    MsgBoxResult runtime;
};

// The order of the entries matters, because MsgBox picks the default button by its position here.
// Every case returns at least one entry, which the front() and index 0 accesses rely on.
std::vector<ButtonMap> buttonSet(int set) {
    using B = QMessageBox;
    switch (set) {
        case vbOKCancel:
            return {{B::Ok, vbOK}, {B::Cancel, vbCancel}};
        case vbAbortRetryIgnore:
            return {{B::Abort, vbAbort}, {B::Retry, vbRetry}, {B::Ignore, vbIgnore}};
        case vbYesNoCancel:
            return {{B::Yes, vbYes}, {B::No, vbNo}, {B::Cancel, vbCancel}};
        case vbYesNo:
            return {{B::Yes, vbYes}, {B::No, vbNo}};
        case vbRetryCancel:
            return {{B::Retry, vbRetry}, {B::Cancel, vbCancel}};
        // Values without a case of their own also get the single OK button.
        default:
            return {{B::Ok, vbOK}};
    }
}

QMessageBox::Icon iconOf(int style) {
    // Only bits 4 to 6 choose the icon, so the button set and default button bits in the same
    // number do not disturb the match.
    switch (style & 0x70) {
        case vbCritical:
            return QMessageBox::Critical;
        case vbQuestion:
            return QMessageBox::Question;
        case vbExclamation:
            return QMessageBox::Warning;
        case vbInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// The answer of a box closed without a button: its Cancel, its only button, or the button Qt takes for
// Escape in the other sets (No of Yes/No, Abort of Abort/Retry/Ignore).
MsgBoxResult escapeAnswer(const std::vector<ButtonMap>& set) {
    for (const ButtonMap& b : set)
        if (b.runtime == vbCancel) return vbCancel;
    if (set.size() == 1) return set.front().runtime;
    // Only the two sets without Cancel that have several buttons get this far, and their first
    // entry tells them apart.
    return set.front().runtime == vbYes ? vbNo : vbAbort;
}

}  // namespace

int MsgBox(const QString& prompt, int buttons, const QString& title, QWidget* owner) {
    QMessageBox box(owner);
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    box.setText(prompt);
    box.setIcon(iconOf(buttons));
    const std::vector<ButtonMap> set = buttonSet(buttons & 0x7);
    QMessageBox::StandardButtons standard;
    for (const ButtonMap& b : set) standard |= b.qt;
    // The buttons must exist before the default and escape buttons are chosen, since both are
    // looked up among those already in the box.
    box.setStandardButtons(standard);
    // Bits 8 and 9 hold a zero-based position: 0x100 gives 1, which is No in a Yes/No box. A
    // position past the end of the set falls back to the first button.
    const size_t defaultIndex = static_cast<size_t>((buttons >> 8) & 0x3);
    box.setDefaultButton(set[defaultIndex < set.size() ? defaultIndex : 0].qt);
    // Yes/No and Abort/Retry/Ignore get no explicit escape button here.
    for (const ButtonMap& b : set)
        if (b.runtime == vbCancel || set.size() == 1) box.setEscapeButton(b.qt);

    ShowModal(box, owner);
    // The answer comes from the clicked button, not from the result of ShowModal. Without a
    // clicked button this is NoButton, which matches no entry, so escapeAnswer decides.
    const QMessageBox::StandardButton chosen = box.standardButton(box.clickedButton());
    for (const ButtonMap& b : set)
        if (b.qt == chosen) return b.runtime;
    return escapeAnswer(set);
}

}  // namespace forms
