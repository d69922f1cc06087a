// The module quillora_webview: the one function the browser window calls to make its embedded
// Qt WebEngine view. Loaded by the program the first time a link opens (app/WebViewModule.h).
#include <unistd.h>

#include <QWebEngineView>

namespace {
// The web engine refuses to start as root with its sandbox on; the sandbox goes off for root only.
void prepareWebEngine() {
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}
}  // namespace

extern "C" Q_DECL_EXPORT QWidget* quillora_create_web_view(QWidget* parent) {
    prepareWebEngine();
    return new QWebEngineView(parent);
}
