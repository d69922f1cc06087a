// The error report: creates the error window, fills its code and reason lines, shows it modally.
#include "app/ErrorReport.h"

#include <QLabel>

#include "app/errbox.h"
#include "platform/forms/ModalRunner.h"

namespace ErrorReport {

QString CodeLine(const QString& code) {
    return QStringLiteral("错误代码:") + code;
}

void Report(QWidget* owner, const QString& code, const QString& reason) {
    // Created here, so its Form_Load (the beeps) runs on the first access, as the report starts.
    errbox box;
    box.Label2->setText(CodeLine(code));
    box.Label3->setText(reason);
    forms::ShowModal(box, owner);
}

void Report(QWidget* owner, int number, const QString& description) {
    Report(owner, QString::number(number), description);
}

void Report(QWidget* owner, const forms::RuntimeError& error) {
    Report(owner, error.number(), QString::fromStdString(error.description()));
}

}  // namespace ErrorReport
