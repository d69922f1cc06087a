// The program's settings: one QSettings store under the organisation "Pelmora" and the
// application "quillora" (set once, by Settings::Init), holding the web addresses the help menu,
// the about window, the error window and the new-canvas dialog open, and the place of the draft
// file. Every value has a default of our own; a value the user put in the store wins.
#pragma once
#include <QString>
#include <QStringList>
#include <cstddef>

namespace Settings {

// The pages the program links to, one setting each.
enum class Link : int {
    SohuBlog,         // help menu "官方微博(搜狐)(&S)"
    TencentBlog,      // help menu "官方微博(腾讯)(&T)"
    UpdatePost,       // help menu "检查更新(&U)...": the web-log post that announces versions
    BannerPost,       // new-canvas banner: the same web-log post (a setting of its own)
    BrowserDownload,  // new-canvas promotional line: the download page of the advertised browser
    HomePage,         // about window picture: the personal home page
    Feedback,         // error window "我要反馈": the feedback forum
};
constexpr int kLinkCount = 7;

// Sets the organisation and application names (QCoreApplication) the first time it is called;
// later calls change nothing. Every other function here calls it.
void Init();

// The address of `link`: the stored value under "links/<key>", or the default.
QString LinkAddress(Link link);
// The key under which `link` is stored ("links/sohuBlog", ...) and its default address.
QString LinkKey(Link link);
QString DefaultLinkAddress(Link link);

// The draft file written by the close confirmation: the stored value under "draft/file", or
// autosave.bmp in the program's folder (Pelmora/quillora) under the XDG state directory
// ($XDG_STATE_HOME when it is an absolute path, otherwise ~/.local/state).
QString DraftFile();
// Stores `path` as the draft file; "" removes the stored value, so the default applies again.
void SetDraftFile(const QString& path);

// The most bytes the canvas's undo steps may hold: the stored value under "history/capBytes"
// (a whole number of bytes), or 256 MiB. The history's baseline copy of the canvas comes on top.
std::size_t HistoryCapBytes();

// Whether the canvas shows its pixel grid when zoomed far in: "view/pixelGrid", off by default.
bool PixelGrid();
void SetPixelGrid(bool on);

// The quality (0..100) the export writes JPEG and WebP pictures with: the stored value under
// "export/quality", clamped to 0..100, or 92.
int ExportQuality();

// The recovery copies: the folder holding one folder per running instance (recovery/ in the
// program's folder under the XDG state directory, or "recovery/folder"), how long the canvas must
// be idle before a copy is taken ("recovery/idleMs", 2000) and the longest time between copies
// while work goes on ("recovery/intervalMs", 30000). Milliseconds from 1 to 65535.
QString RecoveryFolder();
int RecoveryIdleMs();
int RecoveryIntervalMs();

// The files last opened or saved, most recent first, as full paths: "recent/files". How many the
// list keeps: "recent/max", 0..50, or 8.
QStringList RecentFiles();
void SetRecentFiles(const QStringList& files);
int RecentFilesMax();

}  // namespace Settings
