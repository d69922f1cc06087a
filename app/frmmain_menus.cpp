// frmmain's menu bar: every menu and item with its caption, access key and shortcut, the handlers
// of the shell's own items (exit, the transparent-paste tick), and the wiring of every other item
// to its handler in the file of its concern.
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include "app/ProgramEnd.h"
#include "app/frmmain.h"

namespace {

QAction* item(QMenu* menu, const char* name, const QString& caption, const char* shortcut = nullptr) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    return a;
}

QMenu* submenu(QWidget* parentMenuOrBar, const char* name, const QString& caption) {
    QMenu* m = nullptr;
    if (auto* bar = qobject_cast<QMenuBar*>(parentMenuOrBar))
        m = bar->addMenu(caption);
    else
        m = static_cast<QMenu*>(parentMenuOrBar)->addMenu(caption);
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    return m;
}

void separator(QMenu* menu, const char* name) {
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

}  // namespace

namespace {

void buildFileMenu(frmmain& w, QMenuBar* bar) {
    w.mnuFile = submenu(bar, "mnuFile", "文件(&F)");
    w.mnuNew = item(w.mnuFile, "mnuNew", "新建(&N)...", "Ctrl+N");
    w.mnuOpen = item(w.mnuFile, "mnuOpen", "打开(&O)...", "Ctrl+O");
    w.mnuSave = item(w.mnuFile, "mnuSave", "另存为(&S)...", "Ctrl+S");
    w.mnuExport = item(w.mnuFile, "mnuExport", "导出(&E)...", "Ctrl+Shift+S");
    w.mnuRecent = submenu(w.mnuFile, "mnuRecent", "最近的文件(&R)");  // filled as it opens
    separator(w.mnuFile, "hstaepa");
    w.mnuExit = item(w.mnuFile, "mnuExit", "退出(&X)");
}

void buildEditMenu(frmmain& w, QMenuBar* bar) {
    w.mnuEdit = submenu(bar, "mnuEdit", "编辑(&E)");
    w.mnuCut = item(w.mnuEdit, "mnuCut", "剪切(&T)", "Ctrl+X");
    w.mnuCopy = item(w.mnuEdit, "mnuCopy", "复制(&C)", "Ctrl+C");
    w.mnuPaste = item(w.mnuEdit, "mnuPaste", "粘贴(&P)", "Ctrl+V");
    w.MnuDQue = item(w.mnuEdit, "MnuDQue", "透明(&D)");
    separator(w.mnuEdit, "fgx1");
    w.mnuClear = item(w.mnuEdit, "mnuClear", "删除(&D)...");
    w.mnuCut->setEnabled(false);
    w.mnuCopy->setEnabled(false);
    // Ticked when the window is created; the start-up toggles it once.
    w.MnuDQue->setCheckable(true);
    w.MnuDQue->setChecked(true);
}

void buildImageMenu(frmmain& w, QMenuBar* bar) {
    w.mnuImage = submenu(bar, "mnuImage", "画布(&I)");
    w.mnuScale = item(w.mnuImage, "mnuScale", "拉伸(&S)", "Ctrl+W");
    separator(w.mnuImage, "sapa");
    w.mnuFlip = submenu(w.mnuImage, "mnuFlip", "翻转(&F)");
    w.mnuFlipHoz = item(w.mnuFlip, "mnuFlipHoz", "垂直翻转(&V)");
    w.mnuFlipV = item(w.mnuFlip, "mnuFlipV", "水平翻转(&H)");
    w.mnuBoth = item(w.mnuFlip, "mnuBoth", "双向翻转(&B)");
    w.mnuStroke = item(w.mnuImage, "mnuStroke", "边框(&S)");
    w.backcolor = submenu(w.mnuImage, "backcolor", "背景(&S)");
    w.mnuMask = item(w.backcolor, "mnuMask", "来自图片(&M)...");
}

void buildFilterMenu(frmmain& w, QMenuBar* bar) {
    w.mnuFilter = submenu(bar, "mnuFilter", "特效(&F)");
    w.mnuMirror = item(w.mnuFilter, "mnuMirror", "镜像(&M)");
    w.mnuAddNoise = item(w.mnuFilter, "mnuAddNoise", "噪声(&A)");
    w.mnuSoft = submenu(w.mnuFilter, "mnuSoft", "羽化(&B)");
    w.mnuBlur = item(w.mnuSoft, "mnuBlur", "模糊(&B)");
    w.mnuBlureMore = item(w.mnuSoft, "mnuBlureMore", "更强模糊");
    w.mnuSharp = submenu(w.mnuFilter, "mnuSharp", "锐化(&S)");
    w.mnuSharpen = item(w.mnuSharp, "mnuSharpen", "锐化(&S)");
    w.mnuSharpMore = item(w.mnuSharp, "mnuSharpMore", "更强锐化");
    w.mnuPixel = item(w.mnuFilter, "mnuPixel", "像素化(&P)");
    w.mnuDiffuse = item(w.mnuFilter, "mnuDiffuse", "扩散(&D)");
}

void buildColorMenu(frmmain& w, QMenuBar* bar) {
    w.mnuColor = submenu(bar, "mnuColor", "颜色(&C)");
    w.mnuAdjust = item(w.mnuColor, "mnuAdjust", "调整红/绿/蓝(RGB调整)(&A)...");
    w.mnuBright = item(w.mnuColor, "mnuBright", "亮度调节...");
    w.mnuInvert = item(w.mnuColor, "mnuInvert", "反色(&I)", "Ctrl+I");
    w.mnuGray = item(w.mnuColor, "mnuGray", "灰度(&G)");
    w.mnuRemove = submenu(w.mnuColor, "mnuRemove", "移除(&R)");
    w.mnuRed = item(w.mnuRemove, "mnuRed", "红");
    w.mnuGreen = item(w.mnuRemove, "mnuGreen", "绿");
    w.mnuBlue = item(w.mnuRemove, "mnuBlue", "蓝");
}

void buildHelpMenu(frmmain& w, QMenuBar* bar) {
    w.bz2 = submenu(bar, "bz2", "帮助(&H)");
    w.upd = item(w.bz2, "upd", "检查更新(&U)...");
    w.gsf = item(w.bz2, "gsf", "官方微博(搜狐)(&S)");
    w.myemail = item(w.bz2, "myemail", "官方微博(腾讯)(&T)");
    separator(w.bz2, "sepa6");
    w.mnuAbout = item(w.bz2, "mnuAbout", "关于 Pelmora2012(&A)...");
}

}  // namespace

void frmmain::BuildMenuBar() {
    QMenuBar* bar = menuBar();
    buildFileMenu(*this, bar);
    buildEditMenu(*this, bar);
    BuildViewMenu(bar);  // zoom and pixel grid (app/viewport_zoom.cpp)
    buildImageMenu(*this, bar);
    buildFilterMenu(*this, bar);
    buildColorMenu(*this, bar);
    buildHelpMenu(*this, bar);

    connect(mnuExit, &QAction::triggered, this, [this] { mnuExit_Click(); });
    ConnectImageMenus();  // colour, effects and canvas commands (app/frmmain_image.cpp)
    connect(mnuMask, &QAction::triggered, this, [this] { mnuMask_Click(); });  // app/frmmain_mask.cpp
    // New canvas, open, save-as, delete, help links and about (document/, app/ message windows).
    connect(mnuNew, &QAction::triggered, this, [this] { mnuNew_Click(); });
    connect(mnuOpen, &QAction::triggered, this, [this] { mnuOpen_Click(); });
    connect(mnuSave, &QAction::triggered, this, [this] { mnuSave_Click(); });
    connect(mnuExport, &QAction::triggered, this, [this] { mnuExport_Click(); });  // document/export.cpp
    connect(mnuRecent, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });  // document/recent_files.cpp
    connect(mnuClear, &QAction::triggered, this, [this] { mnuClear_Click(); });
    connect(upd, &QAction::triggered, this, [this] { upd_Click(); });
    connect(gsf, &QAction::triggered, this, [this] { gsf_Click(); });
    connect(myemail, &QAction::triggered, this, [this] { myemail_Click(); });
    connect(mnuAbout, &QAction::triggered, this, [this] { mnuAbout_Click(); });
    // Cut, copy and paste with the clipboard picture (tools/selection_clipboard.cpp).
    ConnectEditCommands();
    connect(MnuDQue, &QAction::triggered, this, [this] {
        // QAction already flipped its own tick on the click; the handler owns the tick, so put it
        // back and let the handler toggle it.
        MnuDQue->setChecked(!MnuDQue->isChecked());
        MnuDQue_Click();
    });
}

void frmmain::mnuExit_Click() {
    close();  // runs the closing check and the unload
    // The program ends at once after the unload, whatever windows are still open.
    ProgramEnd::End(0);
}

void frmmain::MnuDQue_Click() {
    MnuDQue->setChecked(!MnuDQue->isChecked());
}
