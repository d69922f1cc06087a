// The input box: a modal prompt with one line of text, OK and Cancel, shown through the modal runner.
#pragma once
#include <QString>

class QWidget;

namespace forms {

// Shows `prompt` (may span several lines) under `title` (empty: the application's name) with the
// text field set to `defaultText` and fully selected. Returns the text as confirmed, or an empty
// string when the user cancels or closes the box.
QString InputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {},
                 QWidget* owner = nullptr);

}  // namespace forms
