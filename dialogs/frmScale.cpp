// frmScale: layout, the size check and the size error window of the stretch dialog.
#include "dialogs/frmScale.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "app/CanvasLimits.h"
#include "app/ErrorReport.h"
#include "app/Globals.h"
#include "dialogs/DialogFrame.h"
#include "platform/forms/NumericReading.h"
#include "platform/forms/RuntimeError.h"

namespace {

// The field's leading number rounded half to even; empty when it does not fit 32 bits.
std::optional<std::int32_t> ReadSize(const QLineEdit* field) {
    try {
        // Val takes the number and CLng rounds it: "1.5" and "2.5" both give 2, while "0.5" gives
        // 0, which Acceptable then refuses.
        return forms::CLng(forms::Val(field->text().toStdString()));
    } catch (const forms::RuntimeError&) {
        return std::nullopt;
    }
}

// An empty value fails the first test, so it is not dereferenced. Both limits are valid sizes: 1
// and kMaxCanvasSide pass.
bool Acceptable(std::optional<std::int32_t> side) {
    return side && *side >= 1 && *side <= kMaxCanvasSide;
}

}  // namespace

void ReportStretchSizeError(QWidget* owner) {
    ErrorReport::Report(owner, QStringLiteral("Ne12"), QStringLiteral("图片的像素值必须大于零的阿拉伯数字!"));
}

// Form_Load runs at the end of construction and fills the fields from Globals, so the opener has
// to store the current size there before it creates the dialog, not merely before it shows it.
frmScale::frmScale(QWidget* parent) : QDialog(parent) {
    dialogs::SetUpFixedDialog(*this, QStringLiteral("图像拉伸"), 190, 107);
    lblWidth = new QLabel(QStringLiteral("宽度:"), this);
    lblWidth->move(8, 24);
    lblWidth->adjustSize();
    txtWidth = new QLineEdit(this);
    txtWidth->setGeometry(48, 13, 125, 23);
    lblheight = new QLabel(QStringLiteral("高度:"), this);
    lblheight->move(8, 48);
    lblheight->adjustSize();
    txtHeight = new QLineEdit(this);
    txtHeight->setGeometry(48, 40, 125, 23);
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setGeometry(8, 80, 82, 23);
    // Enter in either field presses this button.
    cmdOK->setDefault(true);
    CmdCancel = new QPushButton(QStringLiteral("取消"), this);
    CmdCancel->setGeometry(104, 80, 78, 23);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
    Form_Load();
}

void frmScale::Form_Load() {
    txtWidth->setText(QString::number(Globals::CanvasWidth));
    txtHeight->setText(QString::number(Globals::CanvasHeight));
}

// Each field that can be read reaches Globals even when the pair is refused: "0" and "50" store 0
// and 50, then the error window appears. A number beyond 32 bits leaves its global as it was.
// Callers therefore have to go by DialogResult, not by the stored size.
void frmScale::cmdOK_Click() {
    const std::optional<std::int32_t> width = ReadSize(txtWidth);
    const std::optional<std::int32_t> height = ReadSize(txtHeight);
    // Stored before the check; the stretch command applies nothing unless DialogResult is 1.
    if (width) Globals::CanvasWidth = *width;
    if (height) Globals::CanvasHeight = *height;
    if (!Acceptable(height) || !Acceptable(width)) {
        ReportStretchSizeError(this);
        // Without accept() the dialog stays open for another try.
        return;
    }
    Globals::DialogResult = 1;
    accept();
}

void frmScale::CmdCancel_Click() {
    Globals::DialogResult = 2;
    reject();
}

void frmScale::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
