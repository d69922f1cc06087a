// The quick start: the real program reaches its first window without loading the web engine (its
// module comes with the first browser window, with the OpenGL context it shares), and the browser
// window then has its embedded view when the module is built.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QOpenGLContext>
#include <QProcess>
#include <QTemporaryDir>

#include "app/Fm1.h"
#include "app/WebViewModule.h"

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore\nleak:libfontconfig\nleak:libudev\n";
}

namespace {

QString MappedFiles() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(maps.readAll());
}

// The program, started on the offscreen platform, ends itself after its first window has painted;
// the dynamic loader lists every library it opened on the way.
TEST(QuickStartTest, TheProgramReachesItsFirstWindowWithoutTheWebEngine) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("PELMORA_EXIT_AFTER_FIRST_PAINT", "1");
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    environment.insert("XDG_RUNTIME_DIR", home.path());
    environment.insert("LD_DEBUG", "files");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUILLORA_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished(60000));
    const QString loads = QString::fromUtf8(program.readAllStandardError());
    ASSERT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(loads.contains("libQt6Widgets")) << "the loader's list is missing";
    EXPECT_FALSE(loads.contains("WebEngine"));
    EXPECT_FALSE(loads.contains("quillora_webview"));
}

TEST(QuickStartTest, TheFirstBrowserWindowLoadsTheWebViewModule) {
    EXPECT_FALSE(WebViewModule::IsLoaded());
    EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr);
    EXPECT_FALSE(MappedFiles().contains("libQt6WebEngineCore"));

    Fm1::SetEmbeddedViewAllowed(true);
    Fm1& browser = Fm1::Instance(nullptr);
    browser.show();
    if (QUILLORA_WEBVIEW_BUILT) {
        EXPECT_TRUE(WebViewModule::IsLoaded());
        EXPECT_TRUE(browser.HasEmbeddedView());
        EXPECT_NE(QOpenGLContext::globalShareContext(), nullptr);
        EXPECT_TRUE(MappedFiles().contains("libQt6WebEngineCore"));
        browser.Navigate(QStringLiteral("about:blank"));
        EXPECT_EQ(browser.WebBrowser1->property("url").toUrl(), QUrl("about:blank"));
    } else {
        EXPECT_FALSE(browser.HasEmbeddedView());  // the address panel
    }
    delete &browser;
}

}  // namespace
