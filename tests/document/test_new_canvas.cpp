// The new-canvas dialog and command of the real main window: the size readings, the Ne1 refusal
// (also beyond the canvas maximum), the colour list, the links, the start-up with the dialog, and
// the canvas rebuild with the document state it leaves.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>

#include "app/Globals.h"
#include "app/Settings.h"
#include "app/ShapeOverlay.h"
#include "platform/forms/PictureBoxWidget.h"
#include "tests/document/DocumentFixture.h"

namespace {
using namespace testing_document;
using raster::RGB;

TEST(SizeFieldTest, LeadingNumberRoundedHalfToEven) {
    const std::pair<const char*, int> cases[] = {
        {"500", 500}, {"8 0 0", 800}, {"12abc", 12},   {"0.6", 1},         {"0.5", 0},   {"1.5", 2},
        {"2.5", 2},   {"0", 0},       {"-5", -5},      {"&H20", 32},       {"&O17", 15}, {"", 0},
        {"abc", 0},   {"1e3", 1000},  {" \t640", 640}, {"99999999999", 0}, {"1D400", 0},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(ReadSizeField(QString::fromUtf8(text)), value) << text;
}

class NewCanvasTest : public DocumentTest {};

TEST_F(NewCanvasTest, DialogLayoutAndStartingValues) {
    Start();
    // The checks below run inside the callback, so they would pass unnoticed if the dialog never
    // opened; this flag proves that it did.
    bool seen = false;
    onNew = [&](frmNew& d) {
        seen = true;
        EXPECT_EQ(d.windowTitle(), "欢迎");
        EXPECT_EQ(d.size(), QSize(564, 225));
        EXPECT_EQ(d.txtWidth->text(), "500");
        EXPECT_EQ(d.txtHeight->text(), "400");
        EXPECT_EQ(d.txtWidth->toolTip(), "像素");
        EXPECT_EQ(d.txtHeight->toolTip(), "像素");
        EXPECT_EQ(d.cmdOK->text(), "开始绘画>");
        EXPECT_TRUE(d.cmdOK->isDefault());
        EXPECT_EQ(d.cmdCancel->text(), "取消");
        EXPECT_EQ(d.Image1->geometry(), QRect(0, 0, 565, 154));
        EXPECT_EQ(d.Image1->cursor().shape(), Qt::PointingHandCursor);
        const QStringList colours = {"白色",   "黑色",   "中国红",       "健康绿",
                                     "梦幻蓝", "靓丽黄", "配色板前景色", "配色板背景色"};
        // A wrong count leaves the callback here, before itemText is asked for entries that do not
        // exist.
        ASSERT_EQ(d.cboColor->count(), colours.size());
        for (int i = 0; i < colours.size(); ++i) EXPECT_EQ(d.cboColor->itemText(i), colours[i]);
        EXPECT_EQ(d.cboColor->currentIndex(), 0);
        // Tab order: width, height, colour, OK, cancel, then round again.
        std::vector<QWidget*> order;
        QWidget* w = d.txtWidth;
        // Six steps over five controls: the sixth entry must be the width field again, which
        // proves that the order wraps.
        for (int i = 0; i < 6; ++i) {
            order.push_back(w);
            // The focus chain also holds the dialog itself and widgets that Tab does not reach;
            // these are stepped over.
            do w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus) || w == &d);
        }
        const std::vector<QWidget*> expected = {d.txtWidth, d.txtHeight, d.cboColor,
                                                d.cmdOK,    d.cmdCancel, d.txtWidth};
        EXPECT_EQ(order, expected);
        d.txtWidth->setText("9");  // the next opening starts from "500" again
        d.CmdCancel_Click();
    };
    window->mnuNew->trigger();
    ASSERT_TRUE(seen);
    onNew = [](frmNew& d) {
        EXPECT_EQ(d.txtWidth->text(), "500");
        d.reject();
    };
    window->mnuNew->trigger();
}

TEST_F(NewCanvasTest, ConfirmedCanvasWithEveryListedColour) {
    Start();
    window->SetPaletteColor1(RGB(1, 2, 3));
    window->SetPaletteColor2(RGB(4, 5, 6));
    // After the swap colour 1 is (4, 5, 6) and colour 2 is (1, 2, 3), hence the order of the last
    // two expected values.
    window->SwapPaletteColors();  // as the "x" key does: the foreground entry reads the colour now shown
    const raster::COLORREF expected[] = {
        RGB(255, 255, 255), 0,           RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0),
        RGB(4, 5, 6),       RGB(1, 2, 3)};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        onNew = Confirm("30", "20", i);
        window->mnuNew_Click();
        EXPECT_EQ(Globals::CanvasBackColor, static_cast<forms::OleColor>(expected[i]));
        // Comparing the whole surface checks the size and the fill of every pixel together.
        EXPECT_EQ(window->SrcDc.Image(), raster::Surface(30, 20, expected[i]));
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(NewCanvasTest, NewCanvasReplacesThePictureAndKeepsTheDocumentState) {
    Start();
    // This and the next lines move the document away from its fresh state, so that what a new
    // canvas resets can be told from what it keeps.
    window->SrcDc.SetPicture(forms::Picture(raster::Surface(64, 48, RGB(9, 9, 9))));
    window->setWindowTitle(kCaptionModified);
    window->SetPanelText(1, "/tmp/some.bmp");
    window->MnuDQue->setChecked(true);
    window->shpSelect->show();
    window->cmdtool_Click(kToolLine);
    onNew = Confirm("800", "600", /*black*/ 1);
    window->mnuNew->trigger();
    EXPECT_EQ(window->SrcDc.Image(), raster::Surface(800, 600, 0));
    // The new canvas is only a filled surface; the picture set above must be gone, not merely
    // painted over.
    EXPECT_TRUE(window->SrcDc.GetPicture().empty());
    EXPECT_EQ(window->PanelText(3), "画布大小:宽 800 高 600(32位色元)");
    // Title, path text and tool survive the rebuild, while the checked menu entry and the
    // selection outline are cleared.
    EXPECT_EQ(window->windowTitle(), kCaptionModified);
    EXPECT_EQ(window->PanelText(1), "/tmp/some.bmp");
    EXPECT_FALSE(window->MnuDQue->isChecked());
    EXPECT_TRUE(window->shpSelect->isHidden());
    EXPECT_EQ(window->CurrentTool, kToolLine);
    EXPECT_EQ(window->pGripView[0]->x(), 800);
    // The stored result is 2 after a confirmed dialog just as after a cancelled one, so it does
    // not tell the two apart.
    EXPECT_EQ(Globals::DialogResult, 2);
}

TEST_F(NewCanvasTest, CancelRewritesTheSizeTextOnly) {
    Start();
    // A colour that a rebuild would wipe, so an unchanged image proves that cancelling left the
    // canvas alone.
    PaintCanvas(RGB(7, 7, 7));
    onNew = [](frmNew& d) { d.CmdCancel_Click(); };
    window->mnuNew->trigger();
    EXPECT_EQ(window->PanelText(3), "画布大小:宽 500 高 400(32位色元)");
    EXPECT_EQ(window->SrcDc.Image(), raster::Surface(500, 400, RGB(7, 7, 7)));
    EXPECT_EQ(Globals::DialogResult, 2);
}

TEST_F(NewCanvasTest, RefusedSizesShowNe1AndKeepTheDialogOpen) {
    struct Case {
        const char* width;
        const char* height;
    };
    // Both "0.5" and "0.4" round to 0, and "99999999999" does not fit an int and reads as 0, so
    // these fail as not positive; "16385" and "99999" are read correctly and fail as too large.
    const Case cases[] = {{"0", "400"}, {"500", "-5"},  {"", "400"},    {"abc", "1"},        {"0.5", "400"},
                          {"0.4", "9"}, {"16385", "1"}, {"1", "99999"}, {"99999999999", "5"}};
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // Cleared for each case, so that the count of one below belongs to this case alone.
        errors.clear();
        bool stillOpen = false;
        QString widthAfter;
        onNew = [&](frmNew& d) {
            // Without being shown the dialog could not count as visible, and the check that it
            // stays open would mean nothing.
            d.show();
            d.txtWidth->setText(c.width);
            d.txtHeight->setText(c.height);
            d.cmdOK->click();
            // Sampled before the reject below, which closes the dialog in any case.
            stillOpen = d.isVisible() && d.result() != QDialog::Accepted;
            widthAfter = d.txtWidth->text();
            d.reject();
        };
        window->mnuNew_Click();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, "错误代码:Ne1");
        EXPECT_EQ(errors[0].reason, "图片的像素值必须大于零的阿拉伯数字!");
        EXPECT_EQ(errors[0].hint, "");
        EXPECT_EQ(errors[0].ownerName, "frmNew") << "owned by the dialog";
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(widthAfter, c.width);
        EXPECT_EQ(window->SrcDc.ScaleWidth(), 500);
    }
    // The rejected values were stored before the test.
    EXPECT_EQ(Globals::CanvasWidth, 0);
    // These are the readings of the last case, "99999999999" by "5": the width reads as 0 and the
    // height as 5.
    EXPECT_EQ(Globals::CanvasHeight, 5);
}

TEST_F(NewCanvasTest, LargestCanvasIsAcceptedAndAnUnallocatableOneRefused) {
    Start();
    // A height of 1 tests the longest side without needing the memory of a full square.
    onNew = Confirm(QString::number(kMaxCanvasSide), "1");
    window->mnuNew_Click();
    EXPECT_EQ(window->SrcDc.ScaleWidth(), kMaxCanvasSide);
    EXPECT_TRUE(errors.empty());
    // A size the canvas cannot take reaches the rebuild only by a program error; it is refused there
    // too, with the same window over the main window, and the canvas stays as it was.
    EXPECT_FALSE(window->ResizeCanvasOrReport(kMaxCanvasSide + 1, 10));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, "错误代码:Ne1");
    // Here the main window owns the error window, whereas a size refused in the dialog is reported
    // over the dialog.
    EXPECT_EQ(errors[0].owner, window.get());
    EXPECT_EQ(window->SrcDc.ScaleWidth(), kMaxCanvasSide);
}

TEST_F(NewCanvasTest, BannerAndLabelOpenTheirPagesAsACancel) {
    struct Case {
        const char* label;
        std::function<void(frmNew&)> click;
        Settings::Link page;
    };
    const Case cases[] = {
        {"banner", [](frmNew& d) { d.Image1->Click(); }, Settings::Link::BannerPost},
        {"promotional line", [](frmNew& d) { d.Label1->Click(); }, Settings::Link::BrowserDownload},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        bool closed = false;
        // Set before Start, which opens the dialog; the returned value stands for the result of
        // the modal run.
        startupDialog = [&](QDialog& form, QWidget*) {
            auto& d = dynamic_cast<frmNew&>(form);
            d.show();
            // A typed width that must be dropped: the canvas is still 500 wide afterwards.
            d.txtWidth->setText("900");
            c.click(d);
            closed = !d.isVisible();
            return d.result();
        };
        Start();
        EXPECT_TRUE(closed);
        // Stops here on null, since the following lines dereference the browser window.
        ASSERT_NE(Fm1::Existing(), nullptr);
        EXPECT_TRUE(Fm1::Existing()->isVisible());
        EXPECT_EQ(Fm1::Existing()->LocationURL(), Settings::LinkAddress(c.page));
        EXPECT_EQ(window->SrcDc.ScaleWidth(), 500);  // the design canvas
        // The start-up wording is shorter than the text the New command writes, which also gives
        // the colour depth.
        EXPECT_EQ(window->PanelText(3), "画布:宽 500 高 400");
        // Removed so that the next round examines a window opened by its own click.
        delete Fm1::Existing();
    }
    // If both links had one address, the check in the loop could not notice a click that opened
    // the wrong page.
    EXPECT_NE(Settings::LinkAddress(Settings::Link::BrowserDownload),
              Settings::LinkAddress(Settings::Link::BannerPost));
}

TEST_F(NewCanvasTest, StartUpWithTheDialogConfirmed) {
    startupDialog = [](QDialog& form, QWidget* owner) {
        auto& d = dynamic_cast<frmNew&>(form);
        EXPECT_NE(owner, nullptr);
        EXPECT_TRUE(owner->isVisible());  // the main window shows behind the dialog
        // Confirm builds a callback, which is applied at once to this dialog; index 1 is black,
        // hence the fill of 0 below.
        Confirm("800", "600", 1)(d);
        return d.result();
    };
    Start();
    EXPECT_EQ(window->SrcDc.Image(), raster::Surface(800, 600, 0));
    EXPECT_EQ(window->PanelText(3), "画布:宽 800 高 600");
    EXPECT_EQ(window->windowTitle(), "Pelmora2012");
    EXPECT_EQ(window->PanelText(1), "未保存的新文档");
    EXPECT_EQ(window->CurrentTool, kToolPencil);
    EXPECT_FALSE(window->MnuDQue->isChecked());
    // This grip sits at the bottom right corner of the canvas, so it must follow both the new
    // width and the new height.
    EXPECT_EQ(window->pGripView[1]->pos(), QPoint(800, 600));
    EXPECT_EQ(Globals::DialogResult, 2);
}

}  // namespace
