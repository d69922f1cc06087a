// frmRgb: layout, slider handlers and the live thumbnail of the red/green/blue dialog.
#include "dialogs/frmRgb.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "app/Globals.h"
#include "dialogs/DialogFrame.h"
#include "imaging/Bitmap.h"
#include "platform/forms/PictureBoxWidget.h"
#include "platform/raster/Gdi.h"

namespace {
// Previews red, green and blue offsets on a small copy of the canvas and returns the chosen ones
// through Globals. The pixels pass through three stages: m_fresh keeps the unadjusted thumbnail,
// m_thumb is the copy that takes the offsets, and pView shows it. Channels go by index (0 red, 1
// green, 2 blue) in these tables, the control arrays and the handlers, so a new order has to
// change them together.
constexpr int kLabelY[3] = {16, 40, 69};
constexpr int kSliderY[3] = {15, 39, 66};
constexpr int kValueY[3] = {16, 41, 68};
const char* const kChannelNames[3] = {"红色:", "绿色:", "蓝色:"};
}  // namespace

frmRgb::frmRgb(forms::PictureBox& canvas, QWidget* parent)
    : QDialog(parent), pView(336, 80), m_canvas(canvas) {
    dialogs::SetUpFixedDialog(*this, QStringLiteral("红/蓝/绿 调整"), 354, 222);
    for (int i = 0; i < 3; ++i) {
        lblrgb[i] = new QLabel(QString::fromUtf8(kChannelNames[i]), this);
        lblrgb[i]->move(16, kLabelY[i]);
        lblrgb[i]->adjustSize();
        sbRgb[i] = new QScrollBar(Qt::Horizontal, this);
        sbRgb[i]->setGeometry(53, kSliderY[i], 272, 17);
        sbRgb[i]->setRange(-100, 100);
        sbRgb[i]->setSingleStep(1);
        sbRgb[i]->setPageStep(1);
        sbRgb[i]->setValue(0);
        lblValue[i] = new QLabel(QStringLiteral("0"), this);
        lblValue[i]->move(336, kValueY[i]);
        lblValue[i]->adjustSize();
    }
    pViewWidget = dialogs::PlaceFramedBox(pView, this, 8, 96);
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setGeometry(176, 192, 78, 23);
    cmdOK->setDefault(true);
    CmdCancel = new QPushButton(QStringLiteral("取消"), this);
    CmdCancel->setGeometry(264, 192, 78, 23);

    // valueChanged covers both the drag (tracking) and the release or a click in the track.
    for (int i = 0; i < 3; ++i)
        connect(sbRgb[i], &QScrollBar::valueChanged, this, [this, i] { sbRgb_Change(i); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
    Form_Load();
}

frmRgb::~frmRgb() {
    // The widget shows pView, a member destroyed before the base class deletes the children.
    delete pViewWidget;
}

void frmRgb::Form_Load() {
    DrawPreview();
    ShowThumbnail();
}

void frmRgb::DrawPreview() {
    if (m_fresh.empty()) {
        m_fresh = raster::Surface(kThumbSize, kThumbSize);
        // Draws off screen into m_fresh; pView is not touched until ShowThumbnail.
        raster::DeviceContext fresh(&m_fresh);
        raster::SetStretchBltMode(&fresh, raster::HALFTONE);
        raster::StretchBlt(&fresh, 0, 0, kThumbSize, kThumbSize, m_canvas.hDC(), 0, 0, m_canvas.ScaleWidth(),
                           m_canvas.ScaleHeight(), raster::SRCCOPY);
    }
    // Drops the offsets of the previous change. AdjustRGB works in place on m_thumb, so without
    // this copy a red offset of 10 followed by 20 would add up.
    m_thumb = m_fresh;
}

void frmRgb::ShowThumbnail() {
    raster::DeviceContext thumb(&m_thumb);
    // Covers x 0 to 79 of the 336-pixel box.
    raster::BitBlt(pView.hDC(), 0, 0, kThumbSize, kThumbSize, &thumb, 0, 0, raster::SRCCOPY);
    pView.Refresh();
}

void frmRgb::sbRgb_Change(int Index) {
    DrawPreview();
    lblValue[Index]->setText(QString::number(sbRgb[Index]->value()));
    // No layout manages the label, so it has to be resized when its text grows, for instance from
    // "0" to "-100".
    lblValue[Index]->adjustSize();
    // Takes all three sliders, not just Index, because DrawPreview has dropped the other two
    // offsets as well: with red at 20, moving green to -10 applies (20, -10, 0).
    Bitmap::AdjustRGB(m_thumb, static_cast<std::int16_t>(sbRgb[0]->value()),
                      static_cast<std::int16_t>(sbRgb[1]->value()),
                      static_cast<std::int16_t>(sbRgb[2]->value()));
    ShowThumbnail();
}

void frmRgb::cmdOK_Click() {
    Globals::RedDelta = sbRgb[0]->value();
    Globals::GreenDelta = sbRgb[1]->value();
    Globals::BlueDelta = sbRgb[2]->value();
    Globals::DialogResult = 1;
    accept();
}

void frmRgb::CmdCancel_Click() {
    Globals::DialogResult = 2;
    reject();
}

void frmRgb::keyPressEvent(QKeyEvent* event) {
    // Stopped here because QDialog would call reject() on Escape.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
