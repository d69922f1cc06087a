// The commands of the colour, effects and canvas menus on the real frmmain: each item runs its
// operation on the canvas and refreshes it, the prompts and dialogs feed them, and none of them
// touches the caption or the status bar. The operations' own pixel rules are tested in
// tests/imaging; here the reference is the operation applied to a copy of the canvas.
#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "app/CanvasLimits.h"
#include "app/Globals.h"
#include "dialogs/frmBright.h"
#include "dialogs/frmRgb.h"
#include "dialogs/frmScale.h"
#include "dialogs/frmStroke.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageTools.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/PictureBoxWidget.h"
#include "platform/forms/Rnd.h"
#include "platform/forms/RuntimeError.h"
#include "tests/tools/MainWindowFixture.h"

namespace {
using namespace testing_app;
using raster::RGB;

// A record of one window that a command opened. The fixture uses it in two ways: for message
// windows the text is their labels, for input boxes it is the prompt and the default value with a
// bar between them.
struct Message {
    QString title;
    QString text;  // every label of the window, joined by new lines
};

// A window of the pattern below: every pixel differs from its neighbours.
raster::COLORREF PatternColor(int x, int y) {
    // The three channels use different factors, and x squared and x times y make the pattern
    // uneven, so a flip or a shift is visible. Example: pixel (2, 1) is red 74 + 11 = 85, green 53
    // + 28 = 81, blue 58 + 90 = 148.
    return RGB((37 * x + 11 * y) % 256, (53 * y + 7 * x * x) % 256, (x * y * 29 + 90) % 256);
}

// Runs menu commands without a user. SetUp starts the window, installs a runner that receives the
// modal dialogs, and notes the caption and panels; a test sets `answer` and triggers an action;
// TearDown then checks that caption and panels are unchanged and the canvas refreshed, for every
// test of this fixture.
class ImageMenuTest : public MainWindowTest {
  protected:
    void SetUp() override {
        Start();
        // These globals outlive the window, so a value left by an earlier test would carry over.
        // The stronger sharpen reuses SharpenValue without asking, and 2 is the DialogResult that
        // the commands are expected to leave behind.
        Globals::SharpenValue = 0.0f;
        Globals::DialogResult = 2;
        // The command's own dialog goes to `answer`; message and error windows are recorded and closed.
        m_runner = std::make_unique<forms::ScopedModalRunner>([this](QDialog& form, QWidget*) {
            const bool commandDialog = dynamic_cast<QInputDialog*>(&form) || dynamic_cast<frmRgb*>(&form) ||
                                       dynamic_cast<frmBright*>(&form) || dynamic_cast<frmScale*>(&form) ||
                                       dynamic_cast<frmStroke*>(&form);
            // A command dialog for which no answer is set falls through and is treated like a
            // message: recorded, then rejected. An unexpected dialog therefore shows up in
            // `messages` and does not block the test.
            if (commandDialog && answer) return answer(form);
            QStringList texts;
            for (const QLabel* label : form.findChildren<QLabel*>()) texts << label->text();
            messages.push_back({form.windowTitle(), texts.join('\n')});
            form.reject();
            return form.result();
        });
        caption = window->windowTitle();
        for (int i = 1; i <= 3; ++i) panels << window->PanelText(i);
    }
    void TearDown() override {
        // The runner's lambda uses this fixture's members, so it is removed before anything else
        // is torn down. The colour driver goes as well, because a test may have given it
        // references to its own local variables, which are gone by now.
        m_runner.reset();
        forms::SetColorDialogDriver({});
        if (window) {
            EXPECT_EQ(window->windowTitle(), caption) << "image commands leave the caption";
            for (int i = 1; i <= 3; ++i) EXPECT_EQ(window->PanelText(i), panels[i - 1]) << "panel " << i;
            // Screen() is what is shown and Image() is what is drawn. They must agree at the end,
            // so a test that writes pixels directly has to call Refresh itself or it fails here.
            EXPECT_EQ(window->SrcDc.Screen(), window->SrcDc.Image()) << "the canvas was refreshed";
        }
        MainWindowTest::TearDown();
    }

    // A w x h canvas holding the pattern.
    void PatternCanvas(int w, int h) {
        window->SrcDc.SetSize(w, h);
        {
            // The inner block ends the write handle's life before Refresh is called, so the
            // refresh sees the finished pixels.
            auto image = window->SrcDc.WriteImage();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) image->at(x, y) = raster::ToPixel(PatternColor(x, y));
        }
        window->SrcDc.Refresh();
    }
    // This is a reference to the live picture, not a snapshot. A test that needs the state before
    // a command has to copy it into a Surface of its own, otherwise it would compare the canvas
    // with itself.
    const raster::Surface& Canvas() { return window->SrcDc.Image(); }

    // Answers an input box with `text`, or cancels it when `cancel`.
    void AnswerInputBox(const QString& text, bool cancel = false) {
        // Text and cancel flag are captured by value because the lambda runs later, after this
        // function has returned. Any dialog other than an input box makes the reference cast
        // throw.
        answer = [this, text, cancel](QDialog& form) {
            auto& box = dynamic_cast<QInputDialog&>(form);
            // The record is made before the new text is set, so it holds the default value offered
            // by the command, such as 16 for noise, and not the answer typed by the test.
            prompts.push_back({box.windowTitle(), box.labelText() + "|" + box.textValue()});
            box.setTextValue(text);
            cancel ? box.reject() : box.accept();
            return box.result();
        };
    }

    // Stays in force until it is replaced, so one answer can serve several commands. While it is
    // empty, every dialog is recorded and closed.
    std::function<int(QDialog&)> answer;
    std::vector<Message> messages;
    std::vector<Message> prompts;  // input boxes shown: title, prompt|default text
    QString caption;
    QStringList panels;

  private:
    std::unique_ptr<forms::ScopedModalRunner> m_runner;
};

// Printable comparison of two surfaces: the first differing pixel.
::testing::AssertionResult SameImage(const raster::Surface& got, const raster::Surface& want) {
    // Sizes are compared first so that the loops below can read both surfaces with the same
    // coordinates. Otherwise a smaller expected picture would be read outside its bounds.
    if (got.width() != want.width() || got.height() != want.height())
        return ::testing::AssertionFailure() << "size " << got.width() << "x" << got.height() << ", expected "
                                             << want.width() << "x" << want.height();
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.at(x, y) != want.at(x, y))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << "): expected 0x"
                                                     << Hex(raster::FromPixel(want.at(x, y))) << " got 0x"
                                                     << Hex(raster::FromPixel(got.at(x, y)));
    return ::testing::AssertionSuccess();
}

TEST_F(ImageMenuTest, EachDirectCommandRunsItsOperation) {
    using Op = std::function<void(raster::Surface&)>;
    struct Case {
        const char* name;
        QAction* frmmain::*item;
        Op reference;
    };
    // The reference is applied to a plain surface, so a failure points to the wiring of the menu
    // item: wrong operation, wrong channel, wrong flip direction or a wrong number of passes.
    const Case cases[] = {
        {"invert", &frmmain::mnuInvert, Bitmap::InvertImage},
        {"grey", &frmmain::mnuGray, Bitmap::GrayImage},
        {"remove red", &frmmain::mnuRed, [](raster::Surface& s) { Bitmap::RemoveChannel(s, 0); }},
        {"remove green", &frmmain::mnuGreen, [](raster::Surface& s) { Bitmap::RemoveChannel(s, 1); }},
        {"remove blue", &frmmain::mnuBlue, [](raster::Surface& s) { Bitmap::RemoveChannel(s, 2); }},
        {"mirror", &frmmain::mnuMirror, Bitmap::MirrorImage},
        {"blur", &frmmain::mnuBlur, Bitmap::BlurImage},
        {"stronger blur: three passes", &frmmain::mnuBlureMore,
         [](raster::Surface& s) {
             // Each pass works on the result of the one before, so this differs from a single blur
             // with a larger strength.
             for (int i = 0; i < 3; ++i) Bitmap::BlurImage(s);
         }},
        {"pixelate", &frmmain::mnuPixel, Bitmap::PixelateImage},
        {"diffuse", &frmmain::mnuDiffuse, Bitmap::DiffuseImage},
        {"垂直翻转: upside down", &frmmain::mnuFlipHoz,
         [](raster::Surface& s) { ImageTools::FlipCanvas(s, ImageTools::kFlipUpsideDown); }},
        {"水平翻转: left-right", &frmmain::mnuFlipV,
         [](raster::Surface& s) { ImageTools::FlipCanvas(s, ImageTools::kFlipLeftRight); }},
        {"双向翻转", &frmmain::mnuBoth,
         [](raster::Surface& s) { ImageTools::FlipCanvas(s, ImageTools::kFlipBoth); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PatternCanvas(9, 7);
        raster::Surface expected = Canvas();
        // The random sequence is restarted before the reference and again before the command, so
        // an operation that draws random numbers gets the same ones both times. With a single
        // reset, the command would go on where the reference stopped and the pictures would
        // differ.
        forms::ResetRnd();
        c.reference(expected);
        forms::ResetRnd();
        (window.get()->*c.item)->trigger();
        EXPECT_TRUE(SameImage(Canvas(), expected));
        EXPECT_EQ(window->SrcDc.Screen(), Canvas()) << "refreshed";
    }
    // No answer is set in this test, so a dialog opened by one of these commands would have been
    // recorded here. An empty list proves that they all run without asking.
    EXPECT_TRUE(messages.empty());
}

TEST_F(ImageMenuTest, FlipsTwiceRestoreAndBothWaysIsTheTwoFlips) {
    PatternCanvas(8, 5);
    const raster::Surface original = Canvas();
    for (QAction* flip : {window->mnuFlipHoz, window->mnuFlipV, window->mnuBoth}) {
        // The first flip must change the picture; without that check, a command that did nothing
        // would pass the "twice" check below. After the second flip the original is back, so the
        // next action starts from the same picture.
        flip->trigger();
        EXPECT_FALSE(SameImage(Canvas(), original)) << flip->objectName().toStdString();
        flip->trigger();
        EXPECT_TRUE(SameImage(Canvas(), original)) << flip->objectName().toStdString() << " twice";
    }
    window->mnuFlipHoz->trigger();
    window->mnuFlipV->trigger();
    const raster::Surface twoFlips = Canvas();
    PatternCanvas(8, 5);
    window->mnuBoth->trigger();
    EXPECT_TRUE(SameImage(Canvas(), twoFlips));
}

TEST_F(ImageMenuTest, NoisePromptAndLevels) {
    struct Case {
        QString typed;
        bool cancel;
        std::int16_t level;
        bool error;  // a level the filter cannot take: a message, the canvas unchanged
    };
    // The prompt reads a leading number and ignores the rest: " 3abc" gives 3, "abc" gives 0 and
    // 2.5 gives 2. Cancelling counts as 0. 70000 is beyond a 16-bit integer; 20000 would fit in
    // one but is refused as well.
    const Case cases[] = {
        {"", true, 0, false},      {" 3abc", false, 3, false}, {"abc", false, 0, false},
        {"2.5", false, 2, false},  {"16", false, 16, false},   {"70000", false, 0, true},
        {"20000", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        PatternCanvas(6, 5);
        raster::Surface expected = Canvas();
        forms::ResetRnd();
        // For a refused level, `expected` stays the untouched copy, so the comparison below checks
        // that the canvas was not changed even in part.
        if (!c.error) Bitmap::AddNoise(expected, c.level);
        forms::ResetRnd();
        prompts.clear();
        messages.clear();
        AnswerInputBox(c.typed, c.cancel);
        window->mnuAddNoise->trigger();
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].title, "噪点");
        EXPECT_EQ(prompts[0].text, "输入噪点值,噪点效果随噪点值的增大而增大|16");
        EXPECT_TRUE(SameImage(Canvas(), expected));
        ASSERT_EQ(messages.size(), c.error ? 1u : 0u);
        if (c.error) {
            EXPECT_EQ(messages[0].title, "噪点");
            EXPECT_TRUE(messages[0].text.contains(QString::fromStdString(forms::StandardDescription(6))));
        }
    }
}

// White is the highest value of each channel, so noise of any strength could only darken a pixel.
// An unchanged white canvas shows that cancelling adds no noise at all.
TEST_F(ImageMenuTest, NoiseLevelZeroOnWhiteStaysWhite) {
    PaintCanvas(RGB(255, 255, 255));
    const raster::Surface white = Canvas();
    AnswerInputBox("", /*cancel=*/true);
    window->mnuAddNoise->trigger();
    EXPECT_TRUE(SameImage(Canvas(), white));
}

TEST_F(ImageMenuTest, SharpenPromptStoresTheAmountOrReportsTheError) {
    // Columns black, dark, dark, then white: a large amount sharpens column 1 to white and then
    // overflows on the strong edge at (3, 1), so column 1 shows the partial result.
    window->SrcDc.SetSize(6, 6);
    {
        auto canvas = window->SrcDc.WriteImage();
        canvas->fill(RGB(255, 255, 255));
        canvas->fillRect(raster::RECT{0, 0, 1, 6}, RGB(0, 0, 0));
        canvas->fillRect(raster::RECT{1, 0, 3, 6}, RGB(10, 10, 10));
    }
    window->SrcDc.Refresh();
    const raster::Surface original = Canvas();
    struct Case {
        QString typed;
        bool cancel;
        float stored;       // SharpenValue afterwards (it starts at 0.5)
        const char* error;  // the message's text, or null
        float applied;      // the amount applied (when no conversion error)
    };
    // The table below keeps bare pointers into these two strings, so both have to live until the
    // loop is done.
    const std::string mismatch = forms::StandardDescription(forms::kErrTypeMismatch);
    const std::string overflow = forms::StandardDescription(forms::kErrOverflow);
    // Unlike the noise prompt, this one takes no text with a number in front: "1,2" is a type
    // mismatch and the old 0.5 stays. 300 does convert, so it is stored even though the filter
    // then overflows.
    const Case cases[] = {
        {"2", false, 2.0f, nullptr, 2.0f},
        {" 1.2 ", false, 1.2f, nullptr, 1.2f},
        {"abc", false, 0.5f, mismatch.c_str(), 0.0f},
        {"1,2", false, 0.5f, mismatch.c_str(), 0.0f},
        {"", true, 0.5f, mismatch.c_str(), 0.0f},
        {"300", false, 300.0f, overflow.c_str(), 300.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        window->SrcDc.ReplaceImage(original);
        window->SrcDc.Refresh();
        Globals::SharpenValue = 0.5f;
        raster::Surface expected = original;
        // A stored value other than the starting 0.5 is the sign that the text was converted. A
        // case that types 0.5 would be taken for a failed one, so it needs another starting value.
        const bool converted = c.stored != 0.5f;
        if (converted) {
            // The exception is swallowed on purpose: `expected` keeps the pixels written before
            // the overflow, and the command must leave exactly the same partial picture on the
            // canvas.
            try {
                Bitmap::SharpenImage(expected, c.applied);  // the partial result when it overflows
            } catch (const forms::RuntimeError&) {
            }
        }
        prompts.clear();
        messages.clear();
        AnswerInputBox(c.typed, c.cancel);
        window->mnuSharpen->trigger();
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].title, "锐化");
        EXPECT_EQ(prompts[0].text, "请输入锐化值.|1.2");
        EXPECT_EQ(Globals::SharpenValue, c.stored);
        EXPECT_TRUE(SameImage(Canvas(), expected));
        if (c.error) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].title, "锐化");
            EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8(c.error)))
                << messages[0].text.toStdString();
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
    // The last case overflowed: the pixels before (3, 1) in column order are written, the rest not.
    EXPECT_PIXEL(1, 4, RGB(255, 255, 255));
    EXPECT_PIXEL(2, 4, RGB(10, 10, 10));
    EXPECT_PIXEL(3, 1, RGB(255, 255, 255));
}

TEST_F(ImageMenuTest, StrongerSharpenReusesTheStoredAmountWithoutPrompt) {
    PatternCanvas(7, 6);
    const raster::Surface original = Canvas();
    // SetUp put the stored amount at 0, and sharpening by 0 leaves each pixel as it was. This call
    // must therefore come before the prompt stores 0.5.
    window->mnuSharpMore->trigger();  // before any sharpen prompt: amount 0
    EXPECT_TRUE(SameImage(Canvas(), original));
    AnswerInputBox("0.5");
    window->mnuSharpen->trigger();
    prompts.clear();
    window->mnuSharpMore->trigger();
    EXPECT_TRUE(prompts.empty());
    raster::Surface expected = original;
    Bitmap::SharpenImage(expected, 0.5f);
    // The second pass works on the result of the first, as on the canvas, where the prompted
    // sharpen runs first and the stronger one adds its own pass.
    Bitmap::SharpenImage(expected, 0.5f);
    EXPECT_TRUE(SameImage(Canvas(), expected));
    // A stored amount that overflows is reported like the sharpen command reports it.
    Globals::SharpenValue = 1e6f;
    window->mnuSharpMore->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "锐化");
}

}  // namespace

namespace {

// Sets the sliders and clicks the given button of the colour dialogs.
std::function<int(QDialog&)> RgbAnswer(int r, int g, int b, bool confirm) {
    // The values are copied into the lambda because it runs only when the dialog opens. Clicking
    // the dialog's own buttons sends the slider values through its normal handlers, so these are
    // tested too.
    return [=](QDialog& form) {
        auto& dialog = dynamic_cast<frmRgb&>(form);
        dialog.sbRgb[0]->setValue(r);
        dialog.sbRgb[1]->setValue(g);
        dialog.sbRgb[2]->setValue(b);
        (confirm ? dialog.cmdOK : dialog.CmdCancel)->click();
        return dialog.result();
    };
}

TEST_F(ImageMenuTest, RgbAdjustmentAppliesOnlyTheConfirmedOffsets) {
    PaintCanvas(RGB(200, 10, 50));
    answer = RgbAnswer(0, 0, 0, /*confirm=*/true);  // confirmed untouched: rewritten unchanged
    window->mnuAdjust->trigger();
    EXPECT_EQ(Globals::RedDelta, 0);
    EXPECT_PIXEL(0, 0, RGB(200, 10, 50));
    answer = RgbAnswer(100, 0, -100, /*confirm=*/false);
    window->mnuAdjust->trigger();
    EXPECT_PIXEL(0, 0, RGB(200, 10, 50));
    EXPECT_EQ(Globals::DialogResult, 2);
    answer = [](QDialog& form) {  // the close box
        form.close();
        return form.result();
    };
    window->mnuAdjust->trigger();
    EXPECT_PIXEL(0, 0, RGB(200, 10, 50));
    answer = RgbAnswer(100, 0, -100, /*confirm=*/true);
    window->mnuAdjust->trigger();
    // The offsets are added per channel and held within 0 to 255: red 200 + 100 = 300 becomes 255,
    // green 10 + 0 stays 10, blue 50 - 100 = -50 becomes 0.
    EXPECT_PIXEL(0, 0, RGB(255, 10, 0));
    EXPECT_PIXEL(499, 399, RGB(255, 10, 0));
    EXPECT_EQ(Globals::DialogResult, 2) << "set back after the command";
}

TEST_F(ImageMenuTest, BrightnessAppliesOnSix) {
    PaintCanvas(RGB(200, 100, 0));
    answer = [](QDialog& form) {
        auto& dialog = dynamic_cast<frmBright&>(form);
        dialog.sBar->setValue(100);
        dialog.CmdCancel->click();
        return dialog.result();
    };
    window->mnuBright->trigger();
    EXPECT_PIXEL(3, 3, RGB(200, 100, 0));
    answer = [](QDialog& form) {
        auto& dialog = dynamic_cast<frmBright&>(form);
        dialog.sBar->setValue(100);
        dialog.cmdOK->click();
        return dialog.result();
    };
    window->mnuBright->trigger();
    // The slider stood at 100 in the cancelled run too, so only the OK button makes the
    // difference. The same amount goes to each channel: 200 + 100 is cut to 255, 100 becomes 200
    // and 0 becomes 100.
    EXPECT_PIXEL(3, 3, RGB(255, 200, 100));
    EXPECT_EQ(Globals::BrightValue, 100);
    EXPECT_EQ(Globals::DialogResult, 2);
}

// Types the size into the stretch dialog and presses OK; when the size is refused, cancels.
std::function<int(QDialog&)> ScaleAnswer(const QString& w, const QString& h, QStringList* opened) {
    // `opened` is kept as a pointer, so the caller's list must exist for as long as the answer can
    // be used. The size shown is noted before the new one is typed.
    return [=](QDialog& form) {
        auto& dialog = dynamic_cast<frmScale&>(form);
        *opened << dialog.txtWidth->text() + "x" + dialog.txtHeight->text();
        dialog.txtWidth->setText(w);
        dialog.txtHeight->setText(h);
        dialog.cmdOK->click();
        // A refused size leaves the dialog open without an accepted result. Cancelling then ends
        // it, so the command gets control back and the test can look at the message.
        if (dialog.result() != QDialog::Accepted) dialog.CmdCancel->click();
        return dialog.result();
    };
}

TEST_F(ImageMenuTest, StretchDownAndBackKeepsTheClipboardCopy) {
    // Left half black, right half white on the 500 x 400 canvas.
    PaintCanvas(RGB(255, 255, 255));
    window->SrcDc.WriteImage()->fillRect(raster::RECT{0, 0, 250, 400}, RGB(0, 0, 0));
    window->SrcDc.Refresh();
    // What the clipboard buffer holds (a copied selection) must survive the stretch.
    window->pSrc21.SetSize(5, 4);
    window->pSrc21.WriteImage()->fill(RGB(1, 2, 3));
    const raster::Surface clipboard = window->pSrc21.Image();

    QStringList opened;
    const QPoint cornerGrip = window->pGripView[1]->pos();
    answer = ScaleAnswer("250", "200", &opened);
    window->mnuScale->trigger();
    ASSERT_EQ(window->SrcDc.ScaleWidth(), 250);
    ASSERT_EQ(window->SrcDc.ScaleHeight(), 200);
    // Half the width puts the edge at 250 / 2 = 125, so column 124 is the last black one and 125
    // the first white one. A stretch that is off by one column or mixes colours at the edge fails
    // here.
    EXPECT_PIXEL(124, 100, RGB(0, 0, 0));
    EXPECT_PIXEL(125, 100, RGB(255, 255, 255));
    EXPECT_EQ(window->pGripView[1]->pos(), cornerGrip - QPoint(250, 200)) << "the corner grip follows";
    answer = ScaleAnswer("500", "400", &opened);
    window->pSpacer->click();  // the "S" button runs the same command
    ASSERT_EQ(window->SrcDc.ScaleWidth(), 500);
    ASSERT_EQ(window->SrcDc.ScaleHeight(), 400);
    EXPECT_PIXEL(0, 0, RGB(0, 0, 0));
    EXPECT_PIXEL(499, 399, RGB(255, 255, 255));
    EXPECT_EQ(opened, QStringList({"500x400", "250x200"})) << "the dialog opens with the current size";
    EXPECT_EQ(window->pGripView[1]->pos(), cornerGrip);
    EXPECT_EQ(window->pSrc21.Image(), clipboard) << "the clipboard keeps its copy";
    EXPECT_EQ(Globals::DialogResult, 2);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ImageMenuTest, StretchBeyondTheViewportEnablesTheScrollBars) {
    // The 500 x 400 canvas must fit at first. If the scroll bars were already enabled, finding
    // them enabled after the stretch would prove nothing.
    ASSERT_FALSE(window->hBar->isEnabled());
    QStringList opened;
    answer = ScaleAnswer("3000", "2500", &opened);
    window->mnuScale->trigger();
    ASSERT_EQ(window->SrcDc.ScaleWidth(), 3000);
    EXPECT_TRUE(window->hBar->isEnabled());
    EXPECT_TRUE(window->vBar->isEnabled());
    EXPECT_GT(window->hBar->maximum(), 0);
}

TEST_F(ImageMenuTest, StretchToTheSameSizeKeepsThePicture) {
    PatternCanvas(40, 30);
    const raster::Surface original = Canvas();
    QStringList opened;
    // The new size equals the old one, so each pixel must map to itself. Neighbouring pixels of
    // the pattern differ, so smoothing or a shift by one would be found.
    answer = ScaleAnswer("40", "30", &opened);
    window->mnuScale->trigger();
    EXPECT_TRUE(SameImage(Canvas(), original));
}

TEST_F(ImageMenuTest, StretchRefusesSizesBeyondTheMaximum) {
    PatternCanvas(20, 10);
    const raster::Surface original = Canvas();
    QStringList opened;
    // Only the width is refused, by the smallest possible excess of one; the height of 10 is
    // valid. Both conditions must hold for a size, and a refusal must not change the picture.
    answer = ScaleAnswer(QString::number(kMaxCanvasSide + 1), "10", &opened);
    window->mnuScale->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains("错误代码:Ne12")) << messages[0].text.toStdString();
    EXPECT_TRUE(SameImage(Canvas(), original));
    EXPECT_EQ(Globals::DialogResult, 2);
}

}  // namespace

namespace {

TEST_F(ImageMenuTest, BorderRingsWithTheCanvasPen) {
    const raster::COLORREF kRed = RGB(255, 0, 0);
    const raster::COLORREF kWhite = RGB(255, 255, 255);
    // Takes the place of the colour dialog and picks red at once. It holds references to this
    // test's locals, which is why TearDown removes the driver.
    forms::SetColorDialogDriver([&](const forms::ColorDialogRequest&) {
        forms::ColorDialogAnswer a;
        a.accepted = true;
        a.color = kRed;
        return a;
    });
    struct Case {
        const char* typed;
        int penWidth;
        int band;  // pixels closer than this to an edge become red
    };
    const Case cases[] = {
        {"1", 1, 1},  {"3", 1, 3},          {"0", 1, 0},
        {"-2", 1, 0}, {"4", 1, 4},                                  // 4 = half of 7 rounded up: all
        {"9", 1, 4},  {"2147483647", 1, 4}, {"99999999999", 1, 4},  // wider: nothing more to colour
        {"1", 3, 2},                                                // ring 0 and ring 1, 3 wide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " with pen " + std::to_string(c.penWidth));
        window->SrcDc.SetSize(9, 7);
        PaintCanvas(kWhite);
        window->SrcDc.SetDrawWidth(c.penWidth);
        answer = [&](QDialog& form) {
            auto& dialog = dynamic_cast<frmStroke&>(form);
            dialog.show();
            // Clicking the colour field asks for a colour, and the driver above answers. The
            // dialog is shown first so that the click meets a visible widget.
            QTest::mouseClick(dialog.pColor, Qt::LeftButton);
            dialog.txtWidth->setText(QString::fromUtf8(c.typed));
            dialog.cmdok->click();
            return dialog.result();
        };
        window->mnuStroke->trigger();
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) {
                // Distance to the nearest edge, 0 on the border itself. On 9 x 7 the largest is 3,
                // in the middle row, so a band of 4 colours everything and a band of 3 leaves only
                // (3, 3) to (5, 3) white.
                const int edge = std::min({x, y, 8 - x, 6 - y});
                EXPECT_PIXEL(x, y, edge < c.band ? kRed : kWhite);
            }
        EXPECT_EQ(Globals::DialogResult, 2);
    }
    window->SrcDc.SetDrawWidth(1);
}

TEST_F(ImageMenuTest, CancelledBorderDrawsNothing) {
    PaintCanvas(RGB(255, 255, 255));
    const raster::Surface original = Canvas();
    answer = [](QDialog& form) {
        auto& dialog = dynamic_cast<frmStroke&>(form);
        // A width that would colour the whole band is typed before Cancel, so an unchanged canvas
        // shows that the button, not an empty field, prevents the drawing.
        dialog.txtWidth->setText("5");
        dialog.cmdCancel->click();
        return dialog.result();
    };
    window->mnuStroke->trigger();
    EXPECT_TRUE(SameImage(Canvas(), original));
}

}  // namespace
