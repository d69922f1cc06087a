// frmBright: layout, the slider handler and the live thumbnail of the brightness dialog.
#include "dialogs/frmBright.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "app/Globals.h"
#include "dialogs/DialogFrame.h"
#include "imaging/Bitmap.h"
#include "platform/forms/PictureBoxWidget.h"
#include "platform/raster/Gdi.h"

// Tries a brightness value on a thumbnail and hands the chosen one to the caller through Globals,
// leaving the canvas unchanged. The constructor builds the controls and ends with Form_Load, whose
// DrawPreview makes the thumbnail and keeps an unadjusted copy in m_fresh. Each slider move then
// restores that copy, adjusts it in place and repaints.
frmBright::frmBright(forms::PictureBox& canvas, QWidget* parent)
    : QDialog(parent), pView(kThumbSize, kThumbSize), m_canvas(canvas) {
    dialogs::SetUpFixedDialog(*this, QStringLiteral("白色"), 276, 168);
    lblBrightness = new QLabel(QStringLiteral("亮度"), this);
    lblBrightness->move(8, 10);
    lblBrightness->adjustSize();
    lblValue = new QLabel(QStringLiteral("0"), this);
    lblValue->move(48, 8);
    lblValue->adjustSize();
    pViewWidget = dialogs::PlaceFramedBox(pView, this, 9, 26);
    sBar = new QScrollBar(Qt::Vertical, this);  // minimum at the top
    sBar->setGeometry(144, 24, 16, 129);
    sBar->setRange(-100, 100);
    sBar->setSingleStep(1);
    sBar->setPageStep(1);
    sBar->setValue(0);
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setGeometry(192, 24, 70, 23);
    CmdCancel = new QPushButton(QStringLiteral("取消"), this);
    CmdCancel->setGeometry(192, 56, 70, 23);

    connect(sBar, &QScrollBar::valueChanged, this, [this] { sBar_Change(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
    Form_Load();
}

// Deleting the widget also takes it out of its parent frame, so the base class does not delete it
// a second time.
frmBright::~frmBright() {
    // The widget shows pView, a member destroyed before the base class deletes the children.
    delete pViewWidget;
}

void frmBright::Form_Load() {
    DrawPreview();
    pView.Refresh();
}

// Leaves the unadjusted thumbnail in pView without repainting; the callers refresh. The adjustment
// overwrites pixels, so a move from 10 to 20 has to start from m_fresh to show 20 and not both
// steps added.
void frmBright::DrawPreview() {
    if (m_fresh.empty()) {
        raster::HDC view = pView.hDC();
        raster::SetStretchBltMode(view, raster::HALFTONE);
        raster::StretchBlt(view, 0, 0, kThumbSize, kThumbSize, m_canvas.hDC(), 0, 0, m_canvas.ScaleWidth(),
                           m_canvas.ScaleHeight(), raster::SRCCOPY);
        // Taken before sBar_Change can alter the pixels of pView.
        m_fresh = pView.Image();
        return;
    }
    pView.ReplaceImage(m_fresh);
}

void frmBright::sBar_Change() {
    DrawPreview();
    lblValue->setText(QString::number(sBar->value()));
    lblValue->adjustSize();
    Bitmap::AdjustBrightness(*pView.WriteImage(), static_cast<std::int16_t>(sBar->value()));
    pView.Refresh();
}

void frmBright::cmdOK_Click() {
    Globals::DialogResult = kConfirmed;
    Globals::BrightValue = sBar->value();
    accept();
}

void frmBright::CmdCancel_Click() {
    Globals::DialogResult = 2;
    reject();
}

void frmBright::keyPressEvent(QKeyEvent* event) {
    // QDialog's own handler would answer Escape with reject() and close the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
