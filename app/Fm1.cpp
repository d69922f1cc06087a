// The browser window Fm1, its one instance, its web view (Qt WebEngine or the fallback panel) and
// the help menu's link handlers of frmmain.
#include "app/Fm1.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/WebViewModule.h"
#include "app/frmmain.h"
#include "platform/forms/Screen.h"

namespace {
constexpr int kClientWidth = 928;
constexpr int kClientHeight = 468;
constexpr double kWidthMarginTwips = 125;
constexpr double kHeightMarginTwips = 400;

// The QPointer turns null when the window is destroyed, so a closed window is not handed out again
// and the next Instance call builds a new one.
QPointer<Fm1>& instance() {
    static QPointer<Fm1> window;
    return window;
}
bool& embeddedAllowed() {
    static bool allowed = true;
    return allowed;
}
Fm1::ExternalOpener& externalOpener() {
    static Fm1::ExternalOpener opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return opener;
}

}  // namespace

Fm1* Fm1::Existing() {
    return instance().data();
}

// The owner matters just for placing a new window; a window that is already open keeps its
// position, whoever asks for it.
Fm1& Fm1::Instance(QWidget* owner) {
    if (!instance()) instance() = new Fm1(owner);
    return *instance();
}

// Read in BuildWebView while a window is constructed, so a change leaves an open window's view as
// it is.
void Fm1::SetEmbeddedViewAllowed(bool allowed) {
    embeddedAllowed() = allowed;
}

void Fm1::SetExternalOpener(ExternalOpener opener) {
    // An empty function selects the default again; stored as it is, it would throw when called.
    externalOpener() = opener ? std::move(opener) : [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

Fm1::Fm1(QWidget* owner) : QWidget(nullptr, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Fm1"));
    setWindowTitle(QStringLiteral("Vantoro"));
    resize(kClientWidth, kClientHeight);
    // The view has to exist before Form_Resize runs below, because that sets its geometry without
    // a null test.
    BuildWebView();
    // Centred on the owner's window (or the screen when there is none).
    QRect around;
    if (owner) around = owner->window()->frameGeometry();
    if (around.isEmpty())
        if (const QScreen* screen = QGuiApplication::primaryScreen()) around = screen->availableGeometry();
    // Half the client size, 464 by 234 pixels, is taken from the centre point; the frame is not
    // counted. With neither an owner nor a screen the window is not moved.
    if (!around.isEmpty()) move(around.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    Form_Resize();
}

void Fm1::BuildWebView() {
    if (embeddedAllowed()) {
        WebBrowser1 = WebViewModule::CreateView(this);
        // A null view is no error: m_embedded stays false and the panel below is built, just as
        // when embedded views are not allowed.
        m_embedded = WebBrowser1 != nullptr;
    }
    if (!WebBrowser1) {
        // Without an embedded view: the address, and a button that opens it in the system browser.
        WebBrowser1 = new QWidget(this);
        auto* layout = new QVBoxLayout(WebBrowser1);
        m_addressLabel = new QLabel(WebBrowser1);
        m_addressLabel->setObjectName(QStringLiteral("address"));
        m_addressLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* open = new QPushButton(QStringLiteral("在浏览器中打开"), WebBrowser1);
        open->setObjectName(QStringLiteral("openInBrowser"));
        // The opener is looked up at each click, so one set later is used too. Before the first
        // navigation the address is empty and a click does nothing.
        connect(open, &QPushButton::clicked, this, [this] {
            if (!m_address.isEmpty()) externalOpener()(QUrl(m_address));
        });
        layout->addStretch();
        layout->addWidget(m_addressLabel, 0, Qt::AlignHCenter);
        layout->addWidget(open, 0, Qt::AlignHCenter);
        layout->addStretch();
    }
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->move(0, 0);
}

// The address is recorded and counted on both paths, before any page loads. In the fallback case
// the address goes to the external opener at once; the panel's button is there to open it again.
void Fm1::Navigate(const QString& address) {
    m_address = address;
    ++m_navigations;
    if (m_embedded) {
        WebViewModule::Navigate(WebBrowser1, QUrl(address));
        return;
    }
    m_addressLabel->setText(address);
    externalOpener()(QUrl(address));
}

void Fm1::Form_Resize() {
    // The window's outer size in twips, less the margins, back to pixels (0 at the least).
    const QRect outer = frameGeometry();
    // The margins are in twips, so their pixel size depends on the resolution: at 15 twips per
    // pixel, 125 is about 8.3 pixels and 400 about 26.7. They come off the outer size, frame
    // included.
    const int w = forms::TwipsToPixelsX(forms::PixelsToTwipsX(outer.width()) - kWidthMarginTwips);
    const int h = forms::TwipsToPixelsY(forms::PixelsToTwipsY(outer.height()) - kHeightMarginTwips);
    WebBrowser1->setGeometry(0, 0, w, h);
}

void Fm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Fm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Form_Resize();
}

void Fm1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    Form_Resize();  // the frame comes with the window manager's first placement
}

// raise() matters when the window is already open and lies behind others. The address is read from
// the store on each call, so a changed setting applies from the next link.
void OpenLink(Settings::Link link, QWidget* owner) {
    Fm1& browser = Fm1::Instance(owner);
    browser.show();
    browser.raise();
    browser.Navigate(Settings::LinkAddress(link));
}

// This and the next two handlers pass the main window as owner, which centres a new browser window
// on it.
void frmmain::upd_Click() {
    OpenLink(Settings::Link::UpdatePost, this);
}
void frmmain::gsf_Click() {
    OpenLink(Settings::Link::SohuBlog, this);
}
void frmmain::myemail_Click() {
    OpenLink(Settings::Link::TencentBlog, this);
}
