// frmmain's menu bar: every menu and item with its caption, access key and shortcut, and the
// handlers of the shell's own items (exit, the transparent-paste tick). Items served by commands
// that are not built yet are present and enabled but do nothing when chosen.
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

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

void frmmain::BuildMenuBar() {
    QMenuBar* bar = menuBar();

    mnuFile = submenu(bar, "mnuFile", "文件(&F)");
    mnuNew = item(mnuFile, "mnuNew", "新建(&N)...", "Ctrl+N");
    mnuOpen = item(mnuFile, "mnuOpen", "打开(&O)...", "Ctrl+O");
    mnuSave = item(mnuFile, "mnuSave", "另存为(&S)...", "Ctrl+S");
    separator(mnuFile, "hstaepa");
    mnuExit = item(mnuFile, "mnuExit", "退出(&X)");

    mnuEdit = submenu(bar, "mnuEdit", "编辑(&E)");
    mnuCut = item(mnuEdit, "mnuCut", "剪切(&T)", "Ctrl+X");
    mnuCopy = item(mnuEdit, "mnuCopy", "复制(&C)", "Ctrl+C");
    mnuPaste = item(mnuEdit, "mnuPaste", "粘贴(&P)", "Ctrl+V");
    MnuDQue = item(mnuEdit, "MnuDQue", "透明(&D)");
    separator(mnuEdit, "fgx1");
    mnuClear = item(mnuEdit, "mnuClear", "删除(&D)...");
    mnuCut->setEnabled(false);
    mnuCopy->setEnabled(false);
    // Ticked when the window is created; the start-up toggles it once.
    MnuDQue->setCheckable(true);
    MnuDQue->setChecked(true);

    mnuImage = submenu(bar, "mnuImage", "画布(&I)");
    mnuScale = item(mnuImage, "mnuScale", "拉伸(&S)", "Ctrl+W");
    separator(mnuImage, "sapa");
    mnuFlip = submenu(mnuImage, "mnuFlip", "翻转(&F)");
    mnuFlipHoz = item(mnuFlip, "mnuFlipHoz", "垂直翻转(&V)");
    mnuFlipV = item(mnuFlip, "mnuFlipV", "水平翻转(&H)");
    mnuBoth = item(mnuFlip, "mnuBoth", "双向翻转(&B)");
    mnuStroke = item(mnuImage, "mnuStroke", "边框(&S)");
    backcolor = submenu(mnuImage, "backcolor", "背景(&S)");
    mnuMask = item(backcolor, "mnuMask", "来自图片(&M)...");

    mnuFilter = submenu(bar, "mnuFilter", "特效(&F)");
    mnuMirror = item(mnuFilter, "mnuMirror", "镜像(&M)");
    mnuAddNoise = item(mnuFilter, "mnuAddNoise", "噪声(&A)");
    mnuSoft = submenu(mnuFilter, "mnuSoft", "羽化(&B)");
    mnuBlur = item(mnuSoft, "mnuBlur", "模糊(&B)");
    mnuBlureMore = item(mnuSoft, "mnuBlureMore", "更强模糊");
    mnuSharp = submenu(mnuFilter, "mnuSharp", "锐化(&S)");
    mnuSharpen = item(mnuSharp, "mnuSharpen", "锐化(&S)");
    mnuSharpMore = item(mnuSharp, "mnuSharpMore", "更强锐化");
    mnuPixel = item(mnuFilter, "mnuPixel", "像素化(&P)");
    mnuDiffuse = item(mnuFilter, "mnuDiffuse", "扩散(&D)");

    mnuColor = submenu(bar, "mnuColor", "颜色(&C)");
    mnuAdjust = item(mnuColor, "mnuAdjust", "调整红/绿/蓝(RGB调整)(&A)...");
    mnuBright = item(mnuColor, "mnuBright", "亮度调节...");
    mnuInvert = item(mnuColor, "mnuInvert", "反色(&I)", "Ctrl+I");
    mnuGray = item(mnuColor, "mnuGray", "灰度(&G)");
    mnuRemove = submenu(mnuColor, "mnuRemove", "移除(&R)");
    mnuRed = item(mnuRemove, "mnuRed", "红");
    mnuGreen = item(mnuRemove, "mnuGreen", "绿");
    mnuBlue = item(mnuRemove, "mnuBlue", "蓝");

    bz2 = submenu(bar, "bz2", "帮助(&H)");
    upd = item(bz2, "upd", "检查更新(&U)...");
    gsf = item(bz2, "gsf", "官方微博(搜狐)(&S)");
    myemail = item(bz2, "myemail", "官方微博(腾讯)(&T)");
    separator(bz2, "sepa6");
    mnuAbout = item(bz2, "mnuAbout", "关于 Pelmora2012(&A)...");

    connect(mnuExit, &QAction::triggered, this, [this] { mnuExit_Click(); });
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
    QCoreApplication::exit(0);
}

void frmmain::MnuDQue_Click() {
    MnuDQue->setChecked(!MnuDQue->isChecked());
}
