// save: layout, the blink, "保存" with its own file dialog, the slider and the draft of the
// close-confirmation window.
#include "document/save.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <new>

#include "app/ErrorReport.h"
#include "app/ProgramEnd.h"
#include "app/Settings.h"
#include "app/Tools.h"
#include "app/WindowPictures.h"
#include "platform/forms/Beep.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/Picture.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/RuntimeError.h"

const QString kSaveConfirmFilter = QStringLiteral(
    "所有支持的格式(*.qrlx;*.bmp;*.dib:*.rle;*.jpg;*.jpeg;*.jpe;*.gif;*.ico;*.cur;*.wmf;*.emf)|"
    "*.qrlx;*.bmp;*.dib;*.rle;*.jpg;*.jpeg;*.jpe;*.gif;*.ico;*.cur;*.wmf;*.emf|"
    "Vantoro通用(*.qrlx)|*.qrlx|"
    "位图(*.bmp;*.dib:*.rle)|*.bmp;*.dib;*.rle|"
    "JPEG图像(*.jpg;*.jpeg;*.jpe)|*.jpg;*.jpeg;*.jpe|"
    "GIF图片(*.gif)|*.gif|"
    "图标(*.ico)|*.ico|"
    "光标(*.cur)|*.cur|"
    "图元文件(*.wmf;*.emf)|*.wmf;*.emf|");
const QString kSaveConfirmTitle = QStringLiteral("Save");

namespace {

constexpr int kClientWidth = 406;
constexpr int kClientHeight = 119;
constexpr int kBlinkMs = 2000;

// The hint at the slider's right end: a green arrow pointing right into a small bar, 32 x 29.
QPixmap SlideHint() {
    QPixmap p(32, 29);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(2, 11);
    arrow.lineTo(15, 11);
    arrow.lineTo(15, 4);
    arrow.lineTo(26, 14.5);
    arrow.lineTo(15, 25);
    arrow.lineTo(15, 18);
    arrow.lineTo(2, 18);
    arrow.closeSubpath();
    g.setPen(QPen(QColor(20, 100, 30), 1.2));
    g.setBrush(QColor(70, 180, 80));
    g.drawPath(arrow);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(20, 100, 30));
    g.drawRect(QRectF(28, 4, 2.5, 21));
    return p;
}

QLabel* TextLabel(QWidget* parent, const QString& text, int x, int y, const QColor& colour) {
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->move(x, y);
    label->adjustSize();
    return label;
}

}  // namespace

save::save(forms::PictureBox& canvas, forms::CommonDialog& CD1, QWidget* parent)
    : QDialog(parent), m_canvas(canvas), m_cd(CD1) {
    // No minimise or maximise box; a dialog over its owner, which window managers keep out of
    // the task bar.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Vantoro提醒您确认"));
    setFixedSize(kClientWidth, kClientHeight);

    Image1 = new QLabel(this);
    Image1->setGeometry(16, 16, 28, 28);
    Image1->setPixmap(WindowPictures::Attention(28));
    Label1 = TextLabel(this, QStringLiteral("是否保存对于\"新文件1\"的修改?"), 64, 16, Qt::black);
    Label3 = TextLabel(this, QStringLiteral("向右移动右侧滑动条的滑块即为不保存"), 64, 40, QColor(128, 0, 0));
    Label2 = TextLabel(this, QStringLiteral("如果选择\"不保存'将自动保存草稿,下次关闭时会被删除。"), 64, 64,
                       QColor(0, 0, 128));
    Command1 = new QPushButton(QStringLiteral("保存"), this);
    Command1->setGeometry(16, 88, 81, 25);
    Command1->setDefault(true);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setGeometry(102, 88, 257, 25);
    HScroll1->setRange(0, kSliderMax);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(1);
    HScroll1->setValue(0);
    // The change is raised when the thumb is released (or the value set by an arrow, a click in
    // the trough or a key), never while it is dragged: only a release at the end counts.
    HScroll1->setTracking(false);
    Image2 = new QLabel(this);
    Image2->setGeometry(368, 84, 32, 29);
    Image2->setPixmap(SlideHint());

    Timer1.OnTimer = [this] { Timer1_Timer(); };
    Timer1.setInterval(kBlinkMs);
    Timer1.setEnabled(true);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    Form_Load();
}

void save::Form_Load() {
    forms::Beep();
}

void save::Timer1_Timer() {
    Image2->setVisible(Image2->isHidden());
}

QString save::ShowFileDialog(bool OpenFlag, const QString& Filter, const QString& Title) {
    m_cd.CancelError = true;
    m_cd.DialogTitle = Title;
    m_cd.Filter = Filter;
    m_cd.FilterIndex = 1;
    m_cd.InitDir = LastFolder;
    m_cd.FileName = QString();
    // A save asks before it replaces a file (the dialog's own question, in its language); an open
    // sets no options.
    m_cd.Flags = OpenFlag ? 0 : forms::cdlOFNOverwritePrompt;
    try {
        const bool chosen = OpenFlag ? m_cd.ShowOpen() : m_cd.ShowSave();
        if (!chosen) return QString();
    } catch (const forms::RuntimeError&) {
        // Cancelled (32755) or the dialog failed: no file.
        return QString();
    }
    LastFolder = Tools::GetFolder(m_cd.FileName);
    return m_cd.FileName;
}

void save::Command1_Click() {
    const QString path = ShowFileDialog(/*OpenFlag=*/false, kSaveConfirmFilter, kSaveConfirmTitle);
    // No name chosen: back to this window, which still offers both ways out and the close box.
    if (path.isEmpty()) return;
    try {
        forms::SavePicture(m_canvas.Image(), path.toStdString());
    } catch (const forms::RuntimeError& e) {
        ErrorReport::Report(this, e);
        return;
    } catch (const std::bad_alloc&) {
        ErrorReport::Report(this, forms::kErrOutOfMemory,
                            QString::fromStdString(forms::StandardDescription(forms::kErrOutOfMemory)));
        return;
    }
    EndProgram();
}

void save::HScroll1_Change() {
    const int value = HScroll1->value();
    if (value == kSliderMax) {
        hide();
        WriteDraft();
        EndProgram();
    } else if (value > 0) {
        // Raises this handler again, so the thumb walks back to 0 one step at a time.
        HScroll1->setValue(value - 1);
    }
}

void save::WriteDraft() {
    const QString draft = Settings::DraftFile();
    // A failed draft is not reported and does not keep the program from ending: the user chose
    // not to save. The write is atomic, so an earlier draft survives a failure whole.
    try {
        QDir().mkpath(QFileInfo(draft).absolutePath());
        forms::SavePicture(m_canvas.Image(), draft.toStdString());
    } catch (const forms::RuntimeError&) {
    } catch (const std::bad_alloc&) {
    }
}

void save::EndProgram() {
    done(QDialog::Accepted);
    ProgramEnd::End(0);
}

void save::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void save::showEvent(QShowEvent* event) {
    // Centred on the screen (not on the owner, which may have been moved).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(event);
}
