// The browser window's embedded web view, loaded on demand: Qt WebEngine lives in a module of its
// own (quillora_webview, beside the program's libraries), opened the first time a view is asked
// for, so the program starts without the engine and without the OpenGL context the engine shares
// with the windows. Without the module (built without PELMORA_WEBENGINE, or not installed) no view
// is made and the caller shows its fallback.
#pragma once
#include <QString>
#include <QUrl>

class QWidget;

namespace WebViewModule {

// Where the module is looked for, relative to the program's folder ("../lib/quillora").
QString FolderFromProgram();

// A new web view child of `parent`, loading the module first (once); nullptr when the module cannot
// be loaded or has no view to give.
QWidget* CreateView(QWidget* parent);

// Whether the module has been loaded into this process.
bool IsLoaded();

// Points a view made by CreateView at `url`.
void Navigate(QWidget* view, const QUrl& url);

}  // namespace WebViewModule
