// The main window after its start-up, its menu bar, the caption marker, the closing check and the
// "x" key, on the offscreen platform with the real frmmain.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include "app/Globals.h"
#include "app/ShapeOverlay.h"
#include "controls/dColorPallete.h"
#include "controls/dFlatButton.h"
#include "platform/forms/PictureBoxWidget.h"
#include "platform/forms/StatusBar.h"
#include "tests/tools/MainWindowFixture.h"

namespace {
using namespace testing_app;
using raster::RGB;

// The fixture adds nothing of its own; each test calls Start() itself because the brush and
// texture files and the program folder are its arguments and must exist before the window reads
// them. Until that call, `window` is not to be used.
class StartupTest : public MainWindowTest {};

TEST_F(StartupTest, DocumentStateAndCanvasAfterCancelledNewCanvas) {
    Start();
    frmmain& w = *window;
    EXPECT_EQ(w.windowTitle(), "Pelmora2012");
    EXPECT_EQ(w.PanelText(1), "未保存的新文档");
    EXPECT_EQ(w.PanelText(2), "");
    EXPECT_EQ(w.PanelText(3), "画布:宽 500 高 400");
    EXPECT_EQ(w.sbar1->panelCount(), 9);
    EXPECT_EQ(w.SrcDc.ScaleWidth(), 500);
    EXPECT_EQ(w.SrcDc.ScaleHeight(), 400);
    EXPECT_EQ(w.SrcDc.BackColor(), raster::SystemColorValue(raster::COLOR_WINDOW));
    // The whole picture is compared, not a sample: all 500 x 400 pixels must hold the resolved
    // window colour, while BackColor above is compared with the system colour's own value. A stray
    // mark left by start-up would fail here.
    EXPECT_EQ(w.SrcDc.Image(), raster::Surface(500, 400, raster::GetSysColor(raster::COLOR_WINDOW)));
    EXPECT_EQ(w.SrcDcView->pos(), QPoint(3, 2));
    EXPECT_EQ(w.SrcDc.MousePointer(), forms::kPointerCrosshair);
    EXPECT_TRUE(w.SrcDc.AutoRedraw());
    EXPECT_EQ(w.client->size(), QSize(892, 582));
    EXPECT_EQ(w.pTop->geometry(), QRect(0, 0, 892, 43));
    // The panels' edges are not flush. The tool panel covers columns 0 to 111, so the holder at x
    // = 113 leaves column 112 free; the top panel covers rows 0 to 42, so the holder at y = 42
    // shares its last row.
    EXPECT_EQ(w.pTools->geometry().topLeft(), QPoint(0, 43));
    EXPECT_EQ(w.pTools->width(), 112);
    EXPECT_EQ(w.pHolder->geometry().topLeft(), QPoint(113, 42));
    EXPECT_EQ(w.dColorPallete1->geometry().topLeft(), QPoint(4, 6));
    EXPECT_EQ(w.LastFolder, w.ProgramFolder + "/");
    EXPECT_EQ(Globals::DataFolder, w.ProgramFolder + "/Data/");
    EXPECT_EQ(Globals::DialogResult, 2);
    EXPECT_TRUE(w.shpSelect->isHidden());
    EXPECT_TRUE(w.shpClone->isHidden());
    EXPECT_FALSE(w.HintVisible());
}

TEST_F(StartupTest, OptionListsAndDefaults) {
    Start();
    frmmain& w = *window;
    struct ListCase {
        QComboBox* list;
        int count;
        const char* first;
        const char* last;
        const char* selected;
    };
    // Each row gives the item count, the first and last texts and the text selected at start. The
    // drawing state checked after the loop follows from the selected texts, so a changed default
    // has to be changed in both places.
    const ListCase cases[] = {
        {w.cboDW, 200, "1", "200", "3"},
        {w.cboWidth, 200, "1", "200", "10"},
        {w.cboCloneSize, 90, "1", "90", "10"},
        {w.cboFillType, 2, "纯色", "纹理", "纯色"},
        {w.cboStyle, 5, "\u2014", "- . .", "\u2014"},
        {w.cboEraseType, 2, "正方形", "圆形", "正方形"},
        {w.cboGrade, 2, "从左到右", "从上到下", "从左到右"},
        {w.cboTextStyle, 2, "正常", "3D 重影特效", "正常"},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.list->objectName().toStdString());
        // This has to be an ASSERT: the last item is read at count - 1 (index 199 for a list of
        // 200), which means nothing when the list is shorter. A failure ends the whole test, so
        // later lists are then not checked.
        ASSERT_EQ(c.list->count(), c.count);
        EXPECT_EQ(c.list->itemText(0), QString::fromUtf8(c.first));
        EXPECT_EQ(c.list->itemText(c.count - 1), QString::fromUtf8(c.last));
        EXPECT_EQ(c.list->currentText(), QString::fromUtf8(c.selected));
        EXPECT_FALSE(c.list->isEditable());
    }
    EXPECT_EQ(w.cboStyle->itemText(1), "- -");
    EXPECT_EQ(w.cboStyle->itemText(2), ".");
    EXPECT_EQ(w.cboStyle->itemText(3), "- .");
    // The reactions of the defaults: line width 3, solid, a 10 x 10 clone patch.
    EXPECT_EQ(w.SrcDc.DrawWidth(), 3);
    EXPECT_EQ(w.SrcDc.DrawStyle(), 0);
    EXPECT_EQ(w.shpClone->size(), QSize(10, 10));
    // Pencil current, its line panel without the style list; the transparent tick cleared.
    EXPECT_EQ(w.CurrentTool, kToolPencil);
    EXPECT_FALSE(w.pDrawWidth->isHidden());
    // isHidden reads the widget's own hidden state, not whether it can be seen on screen, so a
    // parent that is not shown does not change the answer.
    EXPECT_TRUE(w.cboStyle->isHidden());
    EXPECT_FALSE(w.MnuDQue->isChecked());
    EXPECT_TRUE(w.MnuDQue->isCheckable());
    EXPECT_FALSE(w.mnuCut->isEnabled());
    EXPECT_FALSE(w.mnuCopy->isEnabled());
}

TEST_F(StartupTest, BrushAndTextureListsFollowTheFoldersCaseInsensitivelyUnderAChineseFolder) {
    // Each entry is a folder, a file name and a picture. The mixed-case extensions are found only
    // when case is ignored, and notes.txt must be left out, so three files in the brush folder
    // give two brushes.
    Start(
        {
            {"brushs", "dot.bmp", MakeBitmap(3, 5, raster::kMagenta, {{1, 1, 0}})},
            {"brushs", "BIG.BMP", MakeBitmap(7, 7, 0)},
            {"brushs", "notes.txt", QImage()},
            {"pattens", "tile.Bmp", MakeBitmap(4, 4, RGB(10, 20, 30))},
        },
        QStringLiteral("画图程序"));
    frmmain& w = *window;
    QStringList brushes;
    for (int i = 0; i < w.cboBrush->count(); ++i) brushes << w.cboBrush->itemText(i);
    // The order in which the folder is read is not fixed by this test, so the names are sorted
    // before they are compared. Capitals sort before small letters, which puts BIG.BMP ahead of
    // dot.bmp.
    brushes.sort();
    EXPECT_EQ(brushes, QStringList({"BIG.BMP", "dot.bmp"}));
    ASSERT_EQ(w.cboPatten->count(), 1);
    EXPECT_EQ(w.cboPatten->itemText(0), "tile.Bmp");
    // Item 0 of each list is chosen and loaded.
    EXPECT_EQ(w.cboBrush->currentIndex(), 0);
    // The expected width follows whichever brush came first in the unsorted list. The two bitmaps
    // have different widths, 3 and 7, so the check also shows that the loaded picture belongs to
    // the item that is selected.
    const int expectedWidth = w.cboBrush->itemText(0) == "dot.bmp" ? 3 : 7;
    EXPECT_EQ(w.SrcBrush1.GetPicture().Width(), expectedWidth);
    EXPECT_EQ(w.SrcBrush1.ScaleWidth(), expectedWidth);
    EXPECT_EQ(w.ImgPatten.Width(), 4);
    EXPECT_EQ(raster::FromPixel(w.ImgPatten.surface().at(0, 0)), RGB(10, 20, 30));
}

// With no files there is no item 0 to choose, so start-up must skip the loading step and leave
// both pictures empty while the window still opens.
TEST_F(StartupTest, MissingDataFolderLeavesEmptyListsSilently) {
    Start();
    EXPECT_EQ(window->cboBrush->count(), 0);
    EXPECT_EQ(window->cboPatten->count(), 0);
    EXPECT_TRUE(window->SrcBrush1.GetPicture().empty());
    EXPECT_TRUE(window->ImgPatten.empty());
}

// Listing goes by the file name alone and the picture is read later, so a broken bitmap still
// counts as an item. The tools must therefore cope with a selected brush that has no picture.
TEST_F(StartupTest, UnreadableBrushIsListedButLeavesNoPicture) {
    Start({{"brushs", "broken.bmp", QImage()}, {"pattens", "broken.bmp", QImage()}});
    EXPECT_EQ(window->cboBrush->count(), 1);
    EXPECT_EQ(window->cboPatten->count(), 1);
    EXPECT_TRUE(window->SrcBrush1.GetPicture().empty());
    EXPECT_TRUE(window->ImgPatten.empty());
    // Stamping with it paints nothing.
    PaintCanvas(raster::RGB(1, 2, 3));
    // The canvas already has one known colour at this point, so a stamp at (20, 20) that changed a
    // single pixel would make the comparison with a plain surface fail.
    SelectTool(kToolBrush);
    Gesture(forms::kLeftButton, {{20, 20}});
    EXPECT_EQ(window->SrcDc.Image(), raster::Surface(500, 400, raster::RGB(1, 2, 3)));
}

// One expected menu entry: the action's object name, its caption in UTF-8 with the & mnemonic, and
// its main shortcut as portable text. An empty shortcut means the action must have none, because
// an empty key sequence also turns into an empty string.
struct MenuCase {
    const char* name;
    const char* caption;
    const char* shortcut;
};

TEST_F(StartupTest, MenuBarCaptionsAndShortcuts) {
    Start();
    // The order of the rows matters, since they are matched by position: a menu's title comes
    // first, then its items, with a submenu's items directly after the submenu. A new menu item
    // needs its row at the same place.
    const MenuCase cases[] = {
        {"mnuFile", "文件(&F)", ""},
        {"mnuNew", "新建(&N)...", "Ctrl+N"},
        {"mnuOpen", "打开(&O)...", "Ctrl+O"},
        {"mnuSave", "另存为(&S)...", "Ctrl+S"},
        {"mnuExport", "导出(&E)...", "Ctrl+Shift+S"},
        {"mnuRecent", "最近的文件(&R)", ""},
        {"mnuExit", "退出(&X)", ""},
        {"mnuEdit", "编辑(&E)", ""},
        {"mnuUndo", "撤销(&U)", "Ctrl+Z"},
        {"mnuRedo", "重做(&R)", "Ctrl+Y"},
        {"mnuCut", "剪切(&T)", "Ctrl+X"},
        {"mnuCopy", "复制(&C)", "Ctrl+C"},
        {"mnuPaste", "粘贴(&P)", "Ctrl+V"},
        {"MnuDQue", "透明(&D)", ""},
        {"mnuClear", "删除(&D)...", ""},
        {"mnuView", "查看(&V)", ""},
        {"mnuZoomIn", "放大(&I)", "Ctrl++"},
        {"mnuZoomOut", "缩小(&O)", "Ctrl+-"},
        {"mnuActualSize", "实际大小(&A)", "Ctrl+0"},
        {"mnuFitWindow", "适合窗口(&F)", ""},
        {"mnuPixelGrid", "像素网格(&G)", "Ctrl+G"},
        {"mnuImage", "画布(&I)", ""},
        {"mnuScale", "拉伸(&S)", "Ctrl+W"},
        {"mnuFlip", "翻转(&F)", ""},
        {"mnuFlipHoz", "垂直翻转(&V)", ""},
        {"mnuFlipV", "水平翻转(&H)", ""},
        {"mnuBoth", "双向翻转(&B)", ""},
        {"mnuStroke", "边框(&S)", ""},
        {"backcolor", "背景(&S)", ""},
        {"mnuMask", "来自图片(&M)...", ""},
        {"mnuFilter", "特效(&F)", ""},
        {"mnuMirror", "镜像(&M)", ""},
        {"mnuAddNoise", "噪声(&A)", ""},
        {"mnuSoft", "羽化(&B)", ""},
        {"mnuBlur", "模糊(&B)", ""},
        {"mnuBlureMore", "更强模糊", ""},
        {"mnuSharp", "锐化(&S)", ""},
        {"mnuSharpen", "锐化(&S)", ""},
        {"mnuSharpMore", "更强锐化", ""},
        {"mnuPixel", "像素化(&P)", ""},
        {"mnuDiffuse", "扩散(&D)", ""},
        {"mnuColor", "颜色(&C)", ""},
        {"mnuAdjust", "调整红/绿/蓝(RGB调整)(&A)...", ""},
        {"mnuBright", "亮度调节...", ""},
        {"mnuInvert", "反色(&I)", "Ctrl+I"},
        {"mnuGray", "灰度(&G)", ""},
        {"mnuRemove", "移除(&R)", ""},
        {"mnuRed", "红", ""},
        {"mnuGreen", "绿", ""},
        {"mnuBlue", "蓝", ""},
        {"bz2", "帮助(&H)", ""},
        {"upd", "检查更新(&U)...", ""},
        {"gsf", "官方微博(搜狐)(&S)", ""},
        {"myemail", "官方微博(腾讯)(&T)", ""},
        {"mnuAbout", "关于 Pelmora2012(&A)...", ""},
    };
    // Walk the bar in order: every action with a name, depth first, as the menus list them.
    std::vector<QAction*> order;
    // The type is written out as std::function because the lambda calls itself, which a lambda
    // declared with auto cannot do by name. Separators are skipped here and checked by index
    // further down.
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (a->isSeparator()) continue;
            order.push_back(a);
            if (a->menu()) walk(a->menu()->actions());
        }
    };
    walk(window->menuBar()->actions());
    // The loop below runs over `order` but reads `cases` at the same index, so unequal lengths
    // must stop the test before it reads past the table.
    ASSERT_EQ(order.size(), std::size(cases));
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(order[i]->objectName(), cases[i].name);
        EXPECT_EQ(order[i]->text(), QString::fromUtf8(cases[i].caption));
        EXPECT_EQ(order[i]->shortcut().toString(), cases[i].shortcut);
    }
    // Separators where the bar has them.
    EXPECT_EQ(window->mnuFile->actions().at(5)->objectName(), "hstaepa");
    // These indexes count separators too, unlike the walk above. In the File menu, New, Open,
    // Save, Export and Recent take 0 to 4, the separator 5 and Exit 6.
    EXPECT_TRUE(window->mnuFile->actions().at(5)->isSeparator());
    // Undo and redo stand apart at the top of the Edit menu; redo also answers Ctrl+Shift+Z.
    EXPECT_TRUE(window->mnuEdit->actions().at(2)->isSeparator());
    EXPECT_TRUE(window->mnuEdit->actions().at(7)->isSeparator());
    // Index 0 is the main shortcut checked in the table. value(1) gives an empty key sequence when
    // there is no second one, so a lost shortcut fails the comparison and does not read out of
    // range.
    EXPECT_EQ(window->mnuRedo->shortcuts().value(1).toString(), "Ctrl+Shift+Z");
    EXPECT_TRUE(window->mnuImage->actions().at(1)->isSeparator());
    EXPECT_TRUE(window->bz2->actions().at(3)->isSeparator());
}

TEST_F(StartupTest, TransparentItemTogglesItsTick) {
    Start();
    window->MnuDQue->trigger();
    EXPECT_TRUE(window->MnuDQue->isChecked());
    window->MnuDQue->trigger();
    EXPECT_FALSE(window->MnuDQue->isChecked());
}

// A drawing adds the star only when the caption is exactly the program name. An already marked
// caption stays as it is, and so does one with further text after the name, even though it has no
// star.
TEST_F(StartupTest, CaptionMarkerIsNeverDoubled) {
    Start();
    struct CaptionCase {
        const char* before;
        const char* after;
    };
    const CaptionCase cases[] = {
        {"Pelmora2012", "Pelmora2012*"},
        {"Pelmora2012*", "Pelmora2012*"},
        {"Pelmora2012 - x", "Pelmora2012 - x"},
    };
    for (const CaptionCase& c : cases) {
        window->setWindowTitle(c.before);
        Gesture(forms::kLeftButton, {{5, 5}});
        EXPECT_EQ(window->windowTitle(), c.after) << c.before;
    }
}

// The question needs both signs at once: the star in the caption and the untitled text in panel 1.
// The four rows are all the combinations of the two, and just one of them asks.
TEST_F(StartupTest, ClosingCheckAsksOnlyForAModifiedUntitledDocument) {
    Start();
    struct CloseCase {
        const char* caption;
        const char* document;
        bool asks;
    };
    const CloseCase cases[] = {
        {"Pelmora2012*", "未保存的新文档", true},
        {"Pelmora2012", "未保存的新文档", false},
        {"Pelmora2012*", "/home/u/a.bmp", false},
        {"Pelmora2012", "/home/u/a.bmp", false},
    };
    for (const CloseCase& c : cases) {
        window->setWindowTitle(c.caption);
        window->SetPanelText(1, QString::fromUtf8(c.document));
        EXPECT_EQ(window->CloseNeedsConfirmation(), c.asks) << c.caption << " " << c.document;
    }
    // A first drawing on the untitled document is what makes it ask.
    window->MarkSaved("/tmp/x.bmp");
    EXPECT_FALSE(window->CloseNeedsConfirmation());
    // Caption and panel are put back by hand to a clean untitled document, so the star that makes
    // the next check true can only come from the drawing.
    window->setWindowTitle("Pelmora2012");
    window->SetPanelText(1, "未保存的新文档");
    Gesture(forms::kLeftButton, {{5, 5}});
    EXPECT_TRUE(window->CloseNeedsConfirmation());
    // The close itself is never cancelled, also when the close-confirmation window it opens is
    // closed with its close box; Exit unloads the window too.
    int confirmations = 0;
    {
        // While this object lives, modal windows go to the lambda and do not wait for a user.
        // Rejecting the form stands for its close box, and the counter proves that exactly one
        // window was opened.
        forms::ScopedModalRunner closeBox([&](QDialog& form, QWidget*) {
            ++confirmations;
            form.reject();
            return form.result();
        });
        EXPECT_TRUE(window->close());
    }
    EXPECT_EQ(confirmations, 1);
    // The close above hid the window. Without showing it again, the last check would pass even if
    // Exit did nothing.
    window->show();
    window->mnuExit->trigger();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(StartupTest, LowerCaseXSwapsColoursUpperCaseDoesNot) {
    Start();
    frmmain& w = *window;
    w.SetPaletteColor1(RGB(255, 0, 0));
    w.SetPaletteColor2(RGB(0, 0, 255));
    auto type = [&](Qt::Key key, Qt::KeyboardModifiers mods, const QString& text) {
        // Keys go to the widget with the focus, as they do from a real keyboard, and to the main
        // window when there is none. The target is looked up at each call, so the focus may change
        // between calls.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(target, &release);
    };
    struct KeyCase {
        Qt::KeyboardModifiers mods;
        const char* text;
        bool swaps;
    };
    // All rows send the same key code, so only the modifiers and the text tell them apart; "\x18"
    // is the control character that Ctrl+X produces. The swapping row is last, so the earlier ones
    // are checked against unswapped colours.
    const KeyCase cases[] = {
        {Qt::ShiftModifier, "X", false},
        {Qt::AltModifier, "x", false},
        {Qt::ControlModifier, "\x18", false},
        {Qt::NoModifier, "x", true},
    };
    raster::COLORREF c1 = RGB(255, 0, 0), c2 = RGB(0, 0, 255);
    for (const KeyCase& c : cases) {
        type(Qt::Key_X, c.mods, QString::fromLatin1(c.text));
        if (c.swaps) std::swap(c1, c2);
        EXPECT_EQ(w.PaletteColor1(), static_cast<forms::OleColor>(c1)) << c.text;
        EXPECT_EQ(w.PaletteColor2(), static_cast<forms::OleColor>(c2)) << c.text;
    }
    // Also when a list of the option panels has the focus.
    w.activateWindow();
    w.cboDW->setFocus();
    QApplication::processEvents();
    // If the list did not have the focus, the key would go elsewhere and the check would prove
    // nothing about lists. The loop left blue first and red second, so red in first place means
    // this key press swapped once more.
    ASSERT_EQ(QApplication::focusWidget(), w.cboDW);
    type(Qt::Key_X, Qt::NoModifier, "x");
    EXPECT_EQ(w.PaletteColor1(), RGB(255, 0, 0));
}

}  // namespace
