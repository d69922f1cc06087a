// The tool palette and the option panels of the real frmmain: the buttons' captions, tooltips and
// places, the panel shown for each tool, the hint box, and the reactions of the option lists.
#include <QComboBox>
#include <QLabel>

#include "app/ShapeOverlay.h"
#include "controls/dFlatButton.h"
#include "tests/tools/MainWindowFixture.h"

namespace {
using namespace testing_app;

// Drives the started main window through its tool buttons and option lists, then reads the outcome
// back from widget geometry, visibility flags and the canvas settings in SrcDc. SetUp runs Start()
// before each test body, and the bodies dereference window straight away. State builds up within a
// test: the loops click tool after tool on one window, so a click must also undo what the previous
// tool left showing.
class ToolPaletteTest : public MainWindowTest {
  protected:
    void SetUp() override { Start(); }
};

TEST_F(ToolPaletteTest, ButtonsStandInTheStripInTheirOrder) {
    struct Place {
        int index;
        const char* caption;
        int top;
    };
    // Buttons are 25 high but up to index 17 stand 24 apart, so neighbours share one pixel row:
    // index 12 is at 12 * 24 = 288. Below that the spacing varies, and index order is not screen
    // order: 21 stands above 20.
    const Place places[] = {{0, "选择", 0},      {1, "铅笔", 24},      {12, "纹理填充NEW", 288},
                            {16, "魔术袋", 384}, {17, "橡皮", 408},    {19, "克隆", 434},
                            {21, "文本", 460},   {20, "渐变图形", 484}};
    for (const Place& p : places) {
        const controls::dFlatButton* b = window->cmdtool[p.index];
        SCOPED_TRACE(p.index);
        EXPECT_EQ(b->parentWidget(), window->pTools);
        EXPECT_EQ(b->geometry(), QRect(0, p.top, 113, 25));
        EXPECT_EQ(b->Caption(), QString::fromUtf8(p.caption));
        EXPECT_EQ(b->ButtonStyle(), 2);
        EXPECT_EQ(b->Picture().Width(), 16);
        EXPECT_EQ(b->Picture().Height(), 16);
    }
    EXPECT_EQ(window->cmdtool[1]->ToolTipText(), "用指定宽度和色彩的像素线宽画任意形状的线条");
    // This button is a child of client, not of the strip, so its geometry is in client
    // coordinates.
    const controls::dFlatButton* pick = window->cmdtool[kToolPickColor];
    EXPECT_EQ(pick->parentWidget(), window->client);
    EXPECT_EQ(pick->geometry(), QRect(260, 7, 24, 24));
    EXPECT_EQ(pick->Caption(), "");
    EXPECT_EQ(pick->ToolTipText(), "取色");
    // Every icon is our own 16 x 16 picture whose corner is the magenta key.
    for (const controls::dFlatButton* b : window->cmdtool)
        EXPECT_EQ(raster::FromPixel(b->Picture().surface().at(0, 15)), raster::kMagenta)
            << b->Caption().toStdString();
}

TEST_F(ToolPaletteTest, EachToolShowsItsOwnPanel) {
    frmmain& w = *window;
    QWidget* const panels[] = {w.pFillType, w.pDrawWidth, w.pErase,    w.pBrush,
                               w.pClone,    w.pGrad,      w.pTextStyle};
    auto expectedPanels = [&](int tool) -> std::vector<QWidget*> {
        switch (tool) {
            case kToolSelect:
            case kToolPickColor:
                return {};
            case kToolFill:
                return {w.pFillType};
            case kToolBrush:
                return {w.pBrush};
            case kToolEraser:
                return {w.pErase, w.pDrawWidth};
            case kToolClone:
                return {w.pClone};
            case kToolGradient:
                return {w.pGrad};
            case kToolText:
                return {w.pTextStyle};
            // A tool without a case of its own is expected to show the line panel alone.
            default:
                return {w.pDrawWidth};
        }
    };
    for (int tool = 0; tool < kToolCount; ++tool) {
        SCOPED_TRACE(tool);
        w.cmdtool_Click(tool);
        EXPECT_EQ(w.CurrentTool, tool);
        const std::vector<QWidget*> shown = expectedPanels(tool);
        for (QWidget* p : panels) {
            const bool expected = std::find(shown.begin(), shown.end(), p) != shown.end();
            // isHidden() reads the widget's own flag; isVisible() would also depend on whether its
            // parents are on screen.
            EXPECT_EQ(!p->isHidden(), expected) << p->objectName().toStdString();
        }
        // Checked for every tool, even those whose line panel is hidden: the style list is hidden
        // for these two tools only.
        const bool widthOnly = tool == kToolPencil || tool == kToolFreeCurve;
        EXPECT_EQ(w.cboStyle->isHidden(), widthOnly);
        EXPECT_EQ(w.lblStyle->isHidden(), widthOnly);
    }
    // The eraser panel lies in front of the line panel, at the same place.
    EXPECT_EQ(w.pErase->geometry().topLeft(), w.pDrawWidth->geometry().topLeft());
    // Qt paints siblings in child-list order, so a higher index lies in front.
    const QObjectList& stack = w.pTop->children();
    EXPECT_GT(stack.indexOf(w.pErase), stack.indexOf(w.pDrawWidth));
    EXPECT_GT(stack.indexOf(w.pTextStyle), stack.indexOf(w.pGrad));
}

TEST_F(ToolPaletteTest, ChoosingAToolResetsOverlaysAndShowsItsHint) {
    frmmain& w = *window;
    struct HintCase {
        int tool;
        const char* hint;  // nullptr: hidden
    };
    const HintCase cases[] = {
        {kToolClone, "按Alt+鼠标左键,定义新克隆的范围"},
        {kToolText, "请先在上方主面板选择文字样式,然后单击需要放置文字的区域开始设置"},
        {kToolPencil, nullptr},
        {kToolSelect, nullptr},
    };
    // The state is dirtied before each click, so a cleared flag or hidden overlay can only come
    // from that click. The pencil case follows the text case, which proves that a shown hint is
    // taken away again.
    for (const HintCase& c : cases) {
        w.shpSelect->show();
        w.shpClone->show();
        w.CloneSourcePending = true;
        w.PolygonOpen = true;
        w.PasteMode = true;
        w.cmdtool_Click(c.tool);
        SCOPED_TRACE(c.tool);
        EXPECT_TRUE(w.shpSelect->isHidden());
        EXPECT_TRUE(w.shpClone->isHidden());
        EXPECT_FALSE(w.CloneSourcePending);
        EXPECT_TRUE(w.PolygonOpen);  // an open polygon chain survives a tool change
        EXPECT_TRUE(w.PasteMode);    // so does a pending paste
        EXPECT_EQ(w.HintVisible(), c.hint != nullptr);
        if (c.hint) {
            EXPECT_EQ(w.Label7->text(), QString::fromUtf8(c.hint));
        }
    }
}

TEST_F(ToolPaletteTest, ClickingAButtonSelectsItsTool) {
    // Goes through the button's own click event, so the wiring to the tool is tested too.
    window->cmdtool[kToolSpray]->events.Click();
    EXPECT_EQ(window->CurrentTool, kToolSpray);
}

TEST_F(ToolPaletteTest, ListChoicesSetTheCanvasOrOnlyTheirTool) {
    frmmain& w = *window;
    w.cboDW->setCurrentIndex(6);  // "7", as a user's choice changes the index
    EXPECT_EQ(w.SrcDc.DrawWidth(), 7);
    w.cboWidth->setCurrentIndex(6);
    EXPECT_EQ(w.SrcDc.DrawWidth(), 7);
    // EraserDab reads this list itself at each dab, so the canvas needs no copy of the size.
    w.cboWidth->setCurrentIndex(19);  // the eraser size never touches the line width
    EXPECT_EQ(w.SrcDc.DrawWidth(), 7);
    for (int style = 0; style < 5; ++style) {
        w.SelectListEntry(w.cboStyle, style);
        EXPECT_EQ(w.SrcDc.DrawStyle(), style);
    }
    // Index 89 gives 90 pixels; CloneMove copies a patch of exactly the overlay's size.
    w.cboCloneSize->setCurrentIndex(89);
    EXPECT_EQ(w.shpClone->size(), QSize(90, 90));
    // Choosing the entry that is already current still runs the reaction.
    w.SrcDc.SetDrawWidth(50);
    // cboDW still stands at index 6, where setCurrentIndex would emit no change signal. The width
    // was moved to 50 first, so reading 7 proves the reaction ran.
    w.SelectListEntry(w.cboDW, 6);
    EXPECT_EQ(w.SrcDc.DrawWidth(), 7);
}

}  // namespace
