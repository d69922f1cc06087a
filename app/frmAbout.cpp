// The about window and the help menu's "关于 Pelmora2012(&A)..." handler.
#include "app/frmAbout.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "app/Fm1.h"
#include "app/WindowPictures.h"
#include "app/frmmain.h"
#include "platform/forms/ModalRunner.h"

namespace {
constexpr int kClientWidth = 633;
constexpr int kClientHeight = 339;
}  // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于 Pelmora"));
    setFixedSize(kClientWidth, kClientHeight);

    // Must stay the first child created: later siblings stack above it, and the version line, link
    // and button would otherwise vanish behind the picture.
    Background = new QLabel(this);
    Background->setObjectName(QStringLiteral("Background"));
    Background->setGeometry(0, 0, kClientWidth, kClientHeight);
    Background->setPixmap(WindowPictures::AboutBackground());

    lblVersion = new QLabel(QStringLiteral("版本:V2.1.0.7   2012.2"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->move(12, 6);
    // palette() returns a copy, so the white text colour takes effect only through setPalette.
    QPalette white = lblVersion->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    lblVersion->setPalette(white);
    // Only a position was given and no layout manages the label, so it has to take its size from
    // its text.
    lblVersion->adjustSize();

    Image1 = new ClickImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(12, 302, 82, 25);
    Image1->setPixmap(WindowPictures::HomeLink());
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->Click = [this] { Image1_Click(); };

    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(496, 302, 121, 25);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    // Relies on the fixed size set above: a free area of 1920 x 1080 at the origin gives (959 -
    // 316, 539 - 169) = (643, 370).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setWindowIcon(QIcon());
}

void frmAbout::cmdOK_Click() {
    accept();
}

void frmAbout::Image1_Click() {
    hide();
    // The browser gets the parent's top-level window as owner, or null without a parent, and not
    // this dialog, which closes below.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    Fm1& browser = Fm1::Instance(owner);
    browser.show();
    browser.Navigate(Settings::LinkAddress(Settings::Link::HomePage));
    accept();
    // Closing a dialog can bring its owner window forward, so the browser is shown and raised
    // again after accept().
    browser.show();
    browser.raise();
}

void frmmain::mnuAbout_Click() {
    // Lives on the stack, so every use of the menu item builds a new window that is destroyed when
    // the handler returns.
    frmAbout about;
    forms::ShowModal(about, this);
}
