// The settings store: QSettings under fixed organisation and application names, with defaults.
#include "app/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

#include "platform/forms/PictureExport.h"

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

// The enum value is the index, without a range check, so kLinks must keep the order of Link and
// grow together with it and kLinkCount.
const LinkInfo& info(Link link) {
    return kLinks[static_cast<int>(link)];
}

}  // namespace

void Init() {
    // The static's initialiser runs once, even with several threads calling. It has to come before
    // a default-constructed QSettings, which finds its store by these two names.
    static const bool done = [] {
        QCoreApplication::setOrganizationName(QStringLiteral("Pelmora"));
        QCoreApplication::setApplicationName(QStringLiteral("quillora"));
        return true;
    }();
    (void)done;
}

// Changing a key in the table leaves a value stored under the old key unread.
QString LinkKey(Link link) {
    return QStringLiteral("links/") + QString::fromLatin1(info(link).key);
}

QString DefaultLinkAddress(Link link) {
    return QString::fromLatin1(info(link).address);
}

QString LinkAddress(Link link) {
    Init();
    QSettings store;
    // The default covers a missing key; a stored empty string counts as a value and is returned.
    return store.value(LinkKey(link), DefaultLinkAddress(link)).toString();
}

namespace {

// The program's folder under the XDG state directory (QStandardPaths of this Qt has no state
// location of its own; the base directory rules are the XDG ones).
QString stateFolder() {
    // Callers run Init first, because the organisation and application names form the end of the
    // path.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is treated as unset, as the XDG rules ask; otherwise the folder
    // would depend on the current directory.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + QStringLiteral("/.local/state");
    return base + QLatin1Char('/') + QCoreApplication::organizationName() + QLatin1Char('/') +
           QCoreApplication::applicationName();
}

const QString kDraftKey = QStringLiteral("draft/file");

}  // namespace

QString DraftFile() {
    Init();
    QSettings store;
    return store.value(kDraftKey, stateFolder() + QStringLiteral("/autosave.bmp")).toString();
}

void SetDraftFile(const QString& path) {
    Init();
    QSettings store;
    // The key is removed rather than set to "", since DraftFile would return a stored empty string
    // in place of its default.
    if (path.isEmpty())
        store.remove(kDraftKey);
    else
        store.setValue(kDraftKey, path);
}

std::size_t HistoryCapBytes() {
    Init();
    // 256 shifted left by 20 is 268435456 bytes; the 64-bit type is also the one the stored value
    // is read as.
    constexpr qulonglong kDefault = qulonglong{256} << 20;
    QSettings store;
    bool ok = false;
    const qulonglong stored = store.value(QStringLiteral("history/capBytes"), kDefault).toULongLong(&ok);
    // Text that is no whole number, such as "abc" or "-1", clears ok and gives the default. A
    // stored 0 is a valid number and is returned as the cap.
    return static_cast<std::size_t>(ok ? stored : kDefault);
}

int ExportQuality() {
    Init();
    constexpr int kDefault = forms::kDefaultExportQuality;
    QSettings store;
    bool ok = false;
    const int stored = store.value(QStringLiteral("export/quality"), kDefault).toInt(&ok);
    // A number out of range moves to the nearest limit, 150 to 100 and -5 to 0, while text that is
    // no number gives the default.
    return ok ? std::clamp(stored, 0, 100) : kDefault;
}

QStringList RecentFiles() {
    Init();
    // A missing key gives an empty list.
    return QSettings().value(QStringLiteral("recent/files")).toStringList();
}

// Replaces the whole stored list; order and length are the caller's to settle, as RecentFilesMax
// is not applied here.
void SetRecentFiles(const QStringList& files) {
    Init();
    QSettings().setValue(QStringLiteral("recent/files"), files);
}

int RecentFilesMax() {
    Init();
    constexpr int kDefault = 8;
    bool ok = false;
    const int stored = QSettings().value(QStringLiteral("recent/max"), kDefault).toInt(&ok);
    // 0 is allowed and means a list that keeps nothing; a stored 80 becomes 50.
    return ok ? std::clamp(stored, 0, 50) : kDefault;
}

}  // namespace Settings

namespace Settings {

bool PixelGrid() {
    Init();
    return QSettings().value(QStringLiteral("view/pixelGrid"), false).toBool();
}

void SetPixelGrid(bool on) {
    Init();
    QSettings().setValue(QStringLiteral("view/pixelGrid"), on);
}

}  // namespace Settings

namespace Settings {
namespace {
int milliseconds(const char* key, int fallback) {
    Init();
    bool ok = false;
    const int stored = QSettings().value(QLatin1String(key), fallback).toInt(&ok);
    // Unlike the clamped settings, a number out of range falls back to the default: an idle time
    // of 0 or 70000 gives 2000, not 1 or 65535.
    return ok && stored >= 1 && stored <= 65535 ? stored : fallback;
}
}  // namespace

QString RecoveryFolder() {
    Init();
    // A stored folder is returned as written, without being made absolute or created here.
    return QSettings().value(QStringLiteral("recovery/folder"), stateFolder() + QStringLiteral("/recovery")).toString();
}

int RecoveryIdleMs() {
    return milliseconds("recovery/idleMs", 2000);
}

int RecoveryIntervalMs() {
    return milliseconds("recovery/intervalMs", 30000);
}

}  // namespace Settings
