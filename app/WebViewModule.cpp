// Loading the web view module (QLibrary) and preparing what the engine needs from the program
// before it loads: the OpenGL context shared with every window.
#include "app/WebViewModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>
#include <QWidget>

#ifndef PELMORA_WEBVIEW_FROM_PROGRAM
#error "PELMORA_WEBVIEW_FROM_PROGRAM must be defined by the build"
#endif

// QtGui's global share context, the one Qt::AA_ShareOpenGLContexts makes when it is set before the
// application. Exported by QtGui (its declaration is in a private header); the engine reads it.
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace WebViewModule {
namespace {

using CreateFunction = QWidget* (*)(QWidget*);

struct Module {
    bool tried = false;
    CreateFunction create = nullptr;
};

Module& module() {
    static Module m;
    return m;
}

// The context the engine shares its surfaces through, made as the attribute would have made it at
// start: set even when it cannot be created (no OpenGL here), as the engine reads its format
// either way and then draws in software. It lives as long as the process, as the engine holds it
// until its own end.
void ProvideShareContext() {
    if (qt_gl_global_share_context()) return;
    auto* context = new QOpenGLContext;
    context->create();
    qt_gl_set_global_share_context(context);
}

CreateFunction Load() {
    Module& m = module();
    if (m.tried) return m.create;
    m.tried = true;
    const QString path = QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                                         FolderFromProgram() + QStringLiteral("/quillora_webview.so"));
    if (!QFileInfo::exists(path)) return nullptr;  // built or installed without the engine
    ProvideShareContext();
    QLibrary library(path);
    if (!library.load()) return nullptr;  // stays loaded for the rest of the process
    m.create = reinterpret_cast<CreateFunction>(library.resolve("quillora_create_web_view"));
    return m.create;
}

}  // namespace

QString FolderFromProgram() {
    return QStringLiteral(PELMORA_WEBVIEW_FROM_PROGRAM);
}

QWidget* CreateView(QWidget* parent) {
    const CreateFunction create = Load();
    return create ? create(parent) : nullptr;
}

bool IsLoaded() {
    return module().create != nullptr;
}

void Navigate(QWidget* view, const QUrl& url) {
    view->setProperty("url", url);
}

}  // namespace WebViewModule
