// The settings store: QSettings under fixed organisation and application names, with defaults.
#include "app/Settings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

namespace Settings {
namespace {

struct LinkInfo {
    const char* key;
    const char* address;
};

// By Link. All pages lie under the project's own domain.
const LinkInfo kLinks[kLinkCount] = {
    {"sohuBlog", "https://pelmora.example.org/microblog/sohu"},
    {"tencentBlog", "https://pelmora.example.org/microblog/tencent"},
    {"updatePost", "https://pelmora.example.org/blog/versions"},
    {"bannerPost", "https://pelmora.example.org/blog/versions"},
    {"browserDownload", "https://pelmora.example.org/browser/download"},
    {"homePage", "https://pelmora.example.org/home"},
    {"feedback", "https://pelmora.example.org/forum/feedback"},
};

const LinkInfo& info(Link link) {
    return kLinks[static_cast<int>(link)];
}

}  // namespace

void Init() {
    static const bool done = [] {
        QCoreApplication::setOrganizationName(QStringLiteral("Pelmora"));
        QCoreApplication::setApplicationName(QStringLiteral("quillora"));
        return true;
    }();
    (void)done;
}

QString LinkKey(Link link) {
    return QStringLiteral("links/") + QString::fromLatin1(info(link).key);
}

QString DefaultLinkAddress(Link link) {
    return QString::fromLatin1(info(link).address);
}

QString LinkAddress(Link link) {
    Init();
    QSettings store;
    return store.value(LinkKey(link), DefaultLinkAddress(link)).toString();
}

QString DraftFile() {
    Init();
    QSettings store;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return store.value(QStringLiteral("draft/file"), folder + QStringLiteral("/file/autosave.bmp"))
        .toString();
}

std::size_t HistoryCapBytes() {
    Init();
    constexpr qulonglong kDefault = qulonglong{256} << 20;
    QSettings store;
    bool ok = false;
    const qulonglong stored = store.value(QStringLiteral("history/capBytes"), kDefault).toULongLong(&ok);
    return static_cast<std::size_t>(ok ? stored : kDefault);
}

}  // namespace Settings
