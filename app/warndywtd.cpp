// The delete-picture confirmation and the Edit menu's "删除(&D)..." handler that opens it.
#include "app/warndywtd.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "app/Globals.h"
#include "app/WindowPictures.h"
#include "app/frmmain.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/PictureBox.h"

namespace {
constexpr int kClientWidth = 400;
constexpr int kClientHeight = 149;
const QString kFirstStep = QStringLiteral("要删除,先点击下面左边的文件粉碎图标");
const QString kSecondStep = QStringLiteral("然后点击右边的删除");

// The fixed-size dialog has no layout, so the label takes its size from its text here. Whoever
// changes the text later must call adjustSize() again.
QLabel* label(QWidget* parent, const char* name, const QString& text, QPoint at) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(at);
    l->adjustSize();
    return l;
}
// Dresses a label the caller has already made, so a plain QLabel and the clickable Image2 share
// it. The pixmap is stretched to the geometry, without keeping its proportions.
QLabel* picture(QLabel* l, const char* name, const QPixmap& pixmap, const QRect& geometry) {
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    l->setPixmap(pixmap);
    l->setScaledContents(true);
    return l;
}
}  // namespace

// Keeps only a reference to the canvas, which must outlive the dialog.
warndywtd::warndywtd(forms::PictureBox& canvas, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_canvas(canvas) {
    setObjectName(QStringLiteral("warndywtd"));
    setWindowTitle(QStringLiteral("Vantoro提醒您"));
    setFixedSize(kClientWidth, kClientHeight);

    Image1 = picture(new QLabel(this), "Image1", WindowPictures::Attention(28), QRect(16, 16, 28, 28));
    Label1 = label(this, "Label1", QStringLiteral("是否真的要删除当前整个图片?"), QPoint(64, 16));
    Label3 = label(this, "Label3", QString(), QPoint(64, 40));
    QPalette darkRed = Label3->palette();
    darkRed.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Label3->setPalette(darkRed);
    Image2 = new ClickImage(this);
    picture(Image2, "Image2", WindowPictures::Shredder(), QRect(16, 64, 42, 43));
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->Click = [this] { Image2_Click(); };

    Image3 = picture(new QLabel(this), "Image3", WindowPictures::DeleteHighlight(), QRect(317, 70, 75, 29));
    Image3->hide();
    Command1 = new QPushButton(QStringLiteral("取消"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(320, 24, 73, 25);
    Command2 = new QPushButton(QStringLiteral("删除"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(320, 72, 73, 25);
    // Dialog buttons are auto-default by default; without this, Enter could press the delete
    // button.
    Command2->setAutoDefault(false);
    // Hidden explicitly, or it would appear together with the dialog.
    Command2->hide();
    // The button overlaps Image3 and must stay above it to be clickable; the picture shows as a
    // rim, 3 pixels on the left (317 to 320) and 2 at the top (70 to 72).
    Command2->raise();
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    Image4 = picture(new QLabel(this), "Image4", WindowPictures::InfoSmall(), QRect(24, 120, 16, 16));
    Label2 =
        label(this, "Label2", QStringLiteral("如果您要删除一个区域,请先选择一个区域,然后按Delete(删除)键"),
              QPoint(48, 120));

    // With an available area of 1920 x 1080 at the origin, (959, 539) - (199, 74) puts the dialog
    // at (760, 465).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Comes last, as it needs Label3 to exist.
    Form_Load();
}

void warndywtd::Form_Load() {
    setWindowIcon(QIcon());
    Label3->setText(kFirstStep);
    Label3->adjustSize();
}

// Deletes nothing yet, and a repeated click changes nothing more.
void warndywtd::Image2_Click() {
    Label3->setText(kSecondStep);
    Label3->adjustSize();
    Command2->show();
    Image3->show();
}

// Leaves both the canvas and Globals::DialogResult untouched.
void warndywtd::Command1_Click() {
    reject();
}

void warndywtd::Command2_Click() {
    hide();
    // Removing the picture clears the canvas to its back colour; the size stays.
    m_canvas.SetPicture(forms::Picture());
    // Set before accept(), so it is in place when the modal call returns.
    Globals::DialogResult = 2;
    accept();
}

// No result is checked here, because the dialog clears SrcDc itself.
void frmmain::mnuClear_Click() {
    warndywtd confirm(SrcDc);
    forms::ShowModal(confirm, this);
}
