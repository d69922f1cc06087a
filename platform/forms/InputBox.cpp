// The input box on QInputDialog, shown through the modal runner.
#include "platform/forms/InputBox.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>

#include "platform/forms/ModalRunner.h"

namespace forms {

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, QWidget* owner) {
    // With a null owner the box is a top-level window; it lives on the stack and is gone on
    // return.
    QInputDialog box(owner);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    // An empty result is ambiguous: confirming an empty field returns the same as cancelling.
    if (ShowModal(box, owner) != QDialog::Accepted) return QString();
    return box.textValue();
}

}  // namespace forms
