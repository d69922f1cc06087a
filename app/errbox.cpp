// The error window: its layout, the five beeps when it is created, the hint timer and its buttons.
#include "app/errbox.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "app/Fm1.h"
#include "app/WindowPictures.h"
#include "platform/forms/Beep.h"

namespace {
constexpr int kClientWidth = 550;
constexpr int kClientHeight = 199;
constexpr int kBeeps = 5;
constexpr int kHintInterval = 500;

// The label belongs to its parent, which deletes it. Text wraps within the given rectangle, but
// the rectangle does not grow, so lines beyond its height are cut off.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setWordWrap(true);
    return l;
}

// Needs the final size of w, so it is called after setFixedSize. For the 550 x 199 window on a
// free area of 1920 x 1080 at the origin it moves to (959 - 274, 539 - 99) = (685, 440). Without a
// screen the position is left alone.
void centreOnScreen(QWidget* w) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
}
}  // namespace

errbox::errbox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Timer1(this) {
    setObjectName(QStringLiteral("errbox"));
    setWindowTitle(QStringLiteral("Vantoro提醒您:错误"));
    setFixedSize(kClientWidth, kClientHeight);

    // Created before the labels because later siblings stack above earlier ones; made after them,
    // the band would cover their text.
    Image1 = new QLabel(this);  // the band behind the lines
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(64, 8, 480, 150);
    Image1->setPixmap(WindowPictures::ErrorStripe(480, 150));
    Image2 = new QLabel(this);  // the error sign
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(16, 16, 40, 40);
    Image2->setPixmap(WindowPictures::ErrorSign(40));
    Image3 = new QLabel(this);  // a small sign beside the hint line
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(40, 104, 16, 16);
    Image3->setPixmap(WindowPictures::InfoSmall());

    QFont bold = font();
    bold.setBold(true);
    Label1 = label(this, "Label1", QStringLiteral("发生错误!"), QRect(72, 16, 112, 25));
    Label1->setFont(bold);
    Label2 = label(this, "Label2", QString(), QRect(192, 16, 329, 25));
    Label3 = label(this, "Label3", QStringLiteral("错误原因"), QRect(72, 56, 465, 49));
    Label4 = label(this, "Label4", QString(), QRect(72, 104, 465, 49));

    Command2 = new QPushButton(QStringLiteral("我要反馈"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(16, 168, 121, 25);
    // Buttons in a dialog are auto-default, so with the focus here Enter would press this one.
    // Switched off, Enter stays with Command1.
    Command2->setAutoDefault(false);
    Command1 = new QPushButton(QStringLiteral("我知道啦!"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(424, 168, 121, 25);
    Command1->setDefault(true);
    Command1->setFocus();
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    Timer1.setInterval(kHintInterval);
    Timer1.OnTimer = [this] { Timer1_Timer(); };
    centreOnScreen(this);
    // Runs inside the constructor, so the beeps belong to creating the window, not to showing it;
    // another call would beep again.
    Form_Load();
}

void errbox::Form_Load() {
    // The window has no icon of its own (an empty icon; the platform may still show its default).
    setWindowIcon(QIcon());
    for (int i = 0; i < kBeeps; ++i) forms::Beep();
}

// Polls because the reason is written into Label3 after construction. While the reason matches
// exactly, each tick writes the hint again and replaces other text in Label4; a later change of
// the reason does not clear it.
void errbox::Timer1_Timer() {
    if (Label3->text() == kInvalidPictureReason) Label4->setText(kInvalidPictureHint);
}

void errbox::Command1_Click() {
    done(QDialog::Accepted);
}

void errbox::Command2_Click() {
    // Hiding alone would leave the dialog's result at its default, so done() still follows and
    // gives the same Accepted as Command1.
    hide();
    // The window handed on is the parent's top-level window, not this dialog, which is about to
    // close; without a parent it is null.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    OpenLink(Settings::Link::Feedback, owner);
    done(QDialog::Accepted);
}
