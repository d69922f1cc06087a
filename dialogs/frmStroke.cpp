// frmStroke: layout, the swatch's colour chooser and the width field of the border dialog.
#include "dialogs/frmStroke.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <cmath>
#include <limits>

#include "app/Globals.h"
#include "dialogs/DialogFrame.h"
#include "platform/forms/NumericReading.h"
#include "platform/forms/QtColor.h"
#include "platform/forms/RuntimeError.h"
#include "platform/raster/Color.h"

namespace {

// The width field's leading number rounded half to even, clamped to the 32-bit range: past the
// canvas every larger border looks the same, and every negative one draws nothing.
std::int32_t ReadWidth(const QString& text) {
    // Examples: "2.5" gives 2, "-3" gives -3, and "99999999999" gives 2147483647.
    const std::string utf8 = text.toStdString();
    double value = 0.0;
    try {
        value = forms::Val(utf8);
    } catch (const forms::RuntimeError&) {  // beyond the double range: the sign decides the end
        // An infinite value of the right sign lets the range checks below pick the end, so
        // "-1e400" becomes the 32-bit minimum.
        value = text.trimmed().startsWith('-') ? -HUGE_VAL : HUGE_VAL;
    }
    // Both comparisons are made on the double, before the conversion, so CLng gets no value
    // outside its range and has no overflow to raise.
    if (value <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (value >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return forms::CLng(value);
}

}  // namespace

frmStroke::frmStroke(QWidget* parent) : QDialog(parent) {
    dialogs::SetUpFixedDialog(*this, QStringLiteral("图像边框"), 217, 108);
    lblColor = new QLabel(QStringLiteral("边框颜色:"), this);
    lblColor->move(9, 15);
    lblColor->adjustSize();
    pColor = new QLabel(this);
    pColor->setGeometry(80, 10, 121, 21);
    pColor->setFrameShape(QFrame::Box);
    pColor->setLineWidth(1);
    // Without this the label would not paint its Window colour, which is how SetSwatch shows the
    // choice.
    pColor->setAutoFillBackground(true);
    // QLabel has no clicked signal, so eventFilter turns mouse releases on the swatch into
    // pColor_Click.
    pColor->installEventFilter(this);
    Label1 = new QLabel(QStringLiteral("边框宽度:"), this);
    Label1->move(9, 42);
    Label1->adjustSize();
    txtWidth = new QLineEdit(QStringLiteral("1"), this);
    txtWidth->setGeometry(80, 38, 121, 21);
    txtWidth->installEventFilter(this);
    cmdok = new QPushButton(QStringLiteral("确定"), this);
    cmdok->setGeometry(8, 80, 102, 23);
    cmdok->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setGeometry(112, 80, 102, 23);
    connect(cmdok, &QPushButton::clicked, this, [this] { cmdok_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Makes a cancelled chooser raise a RuntimeError, which pColor_Click catches.
    CD2.CancelError = true;
    Form_Load();
}

void frmStroke::Form_Load() {
    SetSwatch(0);
}

// Keeps the stored colour and the visible one in step: cmdok_Click reads m_color, while the
// palette is for display. In 0x00BBGGRR order pure red is 0x000000FF.
void frmStroke::SetSwatch(std::int32_t color) {
    m_color = color;
    QPalette p = pColor->palette();
    p.setColor(QPalette::Window, forms::OleToQColor(color));
    pColor->setPalette(p);
}

void frmStroke::pColor_Click() {
    try {
        if (CD2.ShowColor()) SetSwatch(CD2.Color);
    } catch (const forms::RuntimeError&) {
        // Cancelling the chooser (error 32755) or any failure of it changes nothing, shows nothing.
    }
}

// Tests the number before rounding, so "0" and "abc" become "1" while "0.4" and "-2" stay as
// typed.
void frmStroke::txtWidth_LostFocus() {
    double value = 1.0;
    try {
        value = forms::Val(txtWidth->text().toStdString());
    } catch (const forms::RuntimeError&) {
        return;  // beyond the double range: certainly not 0
    }
    if (value == 0.0) txtWidth->setText(QStringLiteral("1"));
}

void frmStroke::cmdok_Click() {
    Globals::BorderColor = m_color;
    Globals::BorderWidth = ReadWidth(txtWidth->text());
    Globals::DialogResult = 1;
    accept();
}

void frmStroke::cmdCancel_Click() {
    Globals::DialogResult = 2;
    reject();
}

// The focus loss is observed and passed on, since the line edit needs the event too; a click on
// the swatch is consumed.
bool frmStroke::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtWidth && event->type() == QEvent::FocusOut) txtWidth_LostFocus();
    if (watched == pColor && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The release goes to the label that was pressed even when the pointer has left it.
        // Checking the position lets the user drag off the swatch to call off the click.
        if (mouse->button() == Qt::LeftButton && pColor->rect().contains(mouse->position().toPoint())) {
            pColor_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmStroke::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        // Goes through the Cancel handler because QDialog's own Escape handling would close the
        // dialog without setting DialogResult to 2.
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}
