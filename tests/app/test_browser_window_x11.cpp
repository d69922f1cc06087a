// The browser window in a real X server with a window manager (run by browser_window_x11.sh), with
// the address panel and with the web view module: its first layout already fills the window at its
// final size, the frame the window manager adds included, before any resize (no grey strip along
// the right and bottom).
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>

#include "app/Fm1.h"
#include "platform/forms/Screen.h"

// The web engine and the libraries under it keep allocations for the life of the process, some in
// libraries already unloaded when the sanitizer build's leak check runs at exit, where no
// suppression by library name can match them. This test checks a layout, not memory: the leak
// check is off for it (the address checks stay on).
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace {

// Where the web view lies for the window's outer size: 125 twips narrower, 400 twips lower.
QRect expectedView(const QRect& outer) {
    const double tx = forms::TwipsPerPixelX(), ty = forms::TwipsPerPixelY();
    const int w = std::max(0, static_cast<int>((outer.width() * tx - 125) / tx));
    const int h = std::max(0, static_cast<int>((outer.height() * ty - 400) / ty));
    return QRect(0, 0, w, h);
}

// Waits until the window manager has framed the window (its outer size differs from its client
// size), then a little longer for the events that follow.
bool waitForFrame(QWidget& window) {
    QElapsedTimer clock;
    clock.start();
    while (window.frameGeometry().size() == window.size() && clock.elapsed() < 5000) QTest::qWait(20);
    QTest::qWait(300);
    return window.frameGeometry().size() != window.size();
}

TEST(BrowserWindowX11Test, FirstLayoutFillsTheFramedWindow) {
    for (const bool embedded : {false, true}) {
        Fm1::SetEmbeddedViewAllowed(embedded);
        Fm1::SetExternalOpener([](const QUrl&) {});
        Fm1& browser = Fm1::Instance(nullptr);
        SCOPED_TRACE(browser.HasEmbeddedView() ? "embedded view" : "address panel");
        EXPECT_EQ(browser.HasEmbeddedView(), embedded && QUILLORA_WEBVIEW_BUILT);
        browser.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
        ASSERT_TRUE(waitForFrame(browser)) << "no window manager frame";
        EXPECT_EQ(browser.size(), QSize(928, 468));
        const QRect view = browser.WebBrowser1->geometry(), expected = expectedView(browser.frameGeometry());
        EXPECT_EQ(view, expected) << view.width() << "x" << view.height() << " in place of "
                                  << expected.width() << "x" << expected.height();
        delete &browser;
    }
}

}  // namespace
