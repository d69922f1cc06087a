// frmMask: layout, the file choice, the composed preview and the confirmation of the background
// picture dialog.
#include "dialogs/frmMask.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <new>

#include "app/ErrorReport.h"
#include "app/Globals.h"
#include "dialogs/DialogFrame.h"
#include "platform/forms/Picture.h"
#include "platform/forms/PictureBoxWidget.h"
#include "platform/forms/RuntimeError.h"
#include "platform/raster/Color.h"
#include "platform/raster/Gdi.h"

namespace {

constexpr auto kKey = static_cast<forms::OleColor>(raster::kMagenta);

// A hidden scratch box: borderless, magenta, nothing shown.
void SetUpScratch(forms::PictureBox& box, bool autoSize) {
    box.SetBackColor(kKey);
    box.SetAutoSize(autoSize);
    box.SetVisible(false);
}

// The error window over `owner` for error `number`, with the standard description of that number
// (not the text the failing call gave), as the dialog reports every failed file choice.
void ReportNumber(QWidget* owner, int number) {
    ErrorReport::Report(owner, number, QString::fromStdString(forms::StandardDescription(number)));
}

}  // namespace

frmMask::frmMask(forms::PictureBox& canvas, QWidget* parent)
    : QDialog(parent),
      pView(kViewSize, kViewSize),
      pTmp(kViewSize, kViewSize),
      pMask(1, 1),
      m_canvas(canvas) {
    dialogs::SetUpFixedDialog(*this, QStringLiteral("图片背景"), 264, 230);
    lblMask = new QLabel(QStringLiteral("图片背景文件:"), this);
    lblMask->move(10, 11);
    lblMask->adjustSize();
    txtFilename = new QLineEdit(this);
    txtFilename->setGeometry(9, 28, 210, 23);
    cmdOpen = new QPushButton(QStringLiteral("..."), this);
    cmdOpen->setGeometry(226, 26, 32, 23);
    pViewWidget = dialogs::PlaceFramedBox(pView, this, 9, 61);
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setGeometry(176, 64, 78, 23);
    cmdReset = new QPushButton(QStringLiteral("复位"), this);
    cmdReset->setGeometry(176, 96, 78, 23);
    CmdCancel = new QPushButton(QStringLiteral("取消"), this);
    CmdCancel->setGeometry(176, 128, 78, 23);
    SetUpScratch(pTmp, /*autoSize=*/false);
    SetUpScratch(pMask, /*autoSize=*/true);

    connect(cmdOpen, &QPushButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdReset, &QPushButton::clicked, this, [this] { cmdReset_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
    Form_Load();
}

frmMask::~frmMask() {
    // The widget shows pView, a member destroyed before the base class deletes the children.
    delete pViewWidget;
}

void frmMask::Form_Load() {
    DrawPreview();
    pView.Refresh();
}

void frmMask::DrawPreview() {
    // The document itself (the canvas's persistent image), whatever mode the canvas draws in.
    raster::SetStretchBltMode(pView.hDC(), raster::HALFTONE);
    raster::StretchBlt(pView.hDC(), 0, 0, kViewSize, kViewSize, m_canvas.ImageDC(), 0, 0,
                       m_canvas.ScaleWidth(), m_canvas.ScaleHeight(), raster::SRCCOPY);
}

void frmMask::ComposePreview() {
    pTmp.SetSize(pView.ScaleWidth(), pView.ScaleHeight());
    // pTmp keeps its context's default stretch mode: nearest pixel, no smoothing.
    raster::StretchBlt(pTmp.hDC(), 0, 0, kViewSize, kViewSize, pMask.hDC(), 0, 0, pMask.ScaleWidth(),
                       pMask.ScaleHeight(), raster::SRCCOPY);
    raster::TransparentBlt(pView.hDC(), 0, 0, kViewSize, kViewSize, pTmp.hDC(), 0, 0, kViewSize, kViewSize,
                           raster::kMagenta);
    pView.Refresh();
    pTmp.SetPicture(forms::Picture());
    pMask.SetPicture(forms::Picture());
}

void frmMask::cmdOpen_Click() {
    try {
        CD1.DialogTitle = QStringLiteral("Open");
        CD1.Filter = QString();
        CD1.CancelError = true;
        CD1.ShowOpen();
        // Shown before the load, so a file that fails to load is still named in the field.
        txtFilename->setText(CD1.FileName);
        pMask.SetPicture(forms::LoadPicture(CD1.FileName.toStdString()));
        ComposePreview();
    } catch (const forms::RuntimeError& e) {
        ReportNumber(this, e.number());
    } catch (const std::bad_alloc&) {
        ReportNumber(this, forms::kErrOutOfMemory);
    }
}

void frmMask::cmdReset_Click() {
    DrawPreview();
    pView.Refresh();
}

void frmMask::cmdOK_Click() {
    Globals::PictureLayerFile = txtFilename->text();
    Globals::DialogResult = 1;
    accept();
}

void frmMask::CmdCancel_Click() {
    Globals::DialogResult = 2;
    reject();
}

void frmMask::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
