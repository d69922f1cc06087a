// The text tool of the real frmmain, driven through the canvas's events with the real frmText
// answered by a test runner: the dialog at every release, the text drawn at the release point in
// the pressed button's colour with the canvas font of the chosen style, the ghost pass, a cancelled
// dialog, line breaks and characters the code page cannot carry. Each canvas is compared pixel for
// pixel with a plain rendering of the expected passes.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "app/Globals.h"
#include "platform/forms/TextOutput.h"
#include "tests/tools/MainWindowFixture.h"
#include "tools/frmText.h"

namespace {
using namespace testing_app;
using raster::RGB;

constexpr raster::COLORREF kWhite = RGB(255, 255, 255);
constexpr raster::COLORREF kRed = RGB(255, 0, 0);
constexpr raster::COLORREF kBlue = RGB(0, 0, 255);
constexpr raster::COLORREF kBlack = RGB(0, 0, 0);
constexpr raster::COLORREF kGrey = RGB(160, 160, 160);
constexpr int kNormal = 0;
constexpr int kGhost = 1;

// What the test's user does in the dialog.
struct Answer {
    QString text;
    int style = 0;  // cboStyle index
    QString size = "24";
    bool confirm = true;
};

// One pass of text as the canvas should show it.
struct Pass {
    int x, y;
    raster::COLORREF color;
};

class TextPlacementTest : public MainWindowTest {
  protected:
    void SetUp() override {
        Globals::TextFontName.clear();
        Globals::TextFontSize = 0;
        Globals::TextString.clear();
        Globals::TextFontStyle = 0;
        Start();
        PaintCanvas(kWhite);
        SelectTool(kToolText);
    }

    // Runs `gesture` with the dialog answered by `answer`; records each opening.
    void WithDialog(const Answer& answer, const std::function<void()>& gesture) {
        forms::ScopedModalRunner runner([&](QDialog& form, QWidget* owner) {
            auto* dialog = dynamic_cast<frmText*>(&form);
            EXPECT_NE(dialog, nullptr);
            if (!dialog) return 0;
            ++openings;
            EXPECT_EQ(owner, window.get());
            EXPECT_TRUE(window->IsMouseDown) << "the release waits for the dialog";
            canvasAtOpening = window->SrcDc.Image();
            const int face = FindListIndex(dialog->cboFont, "DejaVu Sans");
            dialog->cboFont->setCurrentIndex(face);
            dialog->cboSize->setCurrentIndex(dialog->cboSize->findText(answer.size));
            dialog->cboStyle->setCurrentIndex(answer.style);
            dialog->txtText->setPlainText(answer.text);
            (answer.confirm ? dialog->cmdOK : dialog->cmdCancel)->click();
            return dialog->result();
        });
        gesture();
    }
    void Click(int button, float x, float y) { Gesture(button, {{x, y}}); }

    // The canvas as it should look: white with the passes drawn one after the other.
    raster::Surface Expected(const QString& text, int points, bool bold, bool italic,
                             const std::vector<Pass>& passes) const {
        const raster::Surface& canvas = window->SrcDc.Image();
        raster::Surface s(canvas.width(), canvas.height());
        s.fill(kWhite);
        raster::DeviceContext dc(&s);
        dc.font.face = Globals::TextFontName.toStdString();
        dc.font.sizePoints = points;
        dc.font.bold = bold;
        dc.font.italic = italic;
        for (const Pass& p : passes) {
            dc.textColor = p.color;
            forms::TextOutA(&dc, p.x, p.y, forms::ToSystemCodePage(text));
        }
        return s;
    }
    // "" when the canvas equals `want`, else the first differing pixel.
    std::string CanvasDiffers(const raster::Surface& want) const {
        const raster::Surface& got = window->SrcDc.Image();
        if (got.width() != want.width() || got.height() != want.height()) return "size differs";
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x)
                if (got.at(x, y) != want.at(x, y))
                    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + "): expected 0x" +
                           Hex(raster::FromPixel(want.at(x, y))) + " got 0x" +
                           Hex(raster::FromPixel(got.at(x, y)));
        return "";
    }
    // Every pixel that is not white.
    std::vector<std::pair<int, int>> Ink() const {
        std::vector<std::pair<int, int>> out;
        const raster::Surface& s = window->SrcDc.Image();
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                if (raster::FromPixel(s.at(x, y)) != kWhite) out.push_back({x, y});
        return out;
    }

    int openings = 0;
    raster::Surface canvasAtOpening;
};

TEST_F(TextPlacementTest, ChoosingTheToolShowsItsHint) {
    EXPECT_TRUE(window->HintVisible());
    EXPECT_EQ(window->Label7->text(), "请先在上方主面板选择文字样式,然后单击需要放置文字的区域开始设置");
}

TEST_F(TextPlacementTest, TextDrawnAtTheReleasePointInTheButtonsColourAndStyle) {
    struct Case {
        const char* name;
        int button;
        int textStyle;  // cboTextStyle
        raster::COLORREF color1, color2;
        Answer answer;
        float x, y;
        bool bold, italic;
        std::vector<Pass> passes;
    };
    const Case cases[] = {
        // Left button, one pass in Color1; 30.5 rounds to the even 30.
        {"normal left",
         forms::kLeftButton,
         kNormal,
         kRed,
         kBlue,
         {"Ab测试", 0},
         30.5f,
         40.0f,
         false,
         false,
         {{30, 40, kRed}}},
        // Right button with the ghost: both passes in Color2, the ghost 2 right and 2 down.
        {"ghost right",
         forms::kRightButton,
         kGhost,
         kRed,
         kBlue,
         {"Ghost", 1},
         50.0f,
         60.0f,
         true,
         false,
         {{50, 60, kBlue}, {52, 62, kBlue}}},
        // Left button with the ghost: black text, the grey copy drawn over it.
        {"ghost left",
         forms::kLeftButton,
         kGhost,
         kBlack,
         kGrey,
         {"Wq", 3},
         20.0f,
         21.5f,
         true,
         true,
         {{20, 22, kBlack}, {22, 24, kGrey}}},
        {"italic",
         forms::kLeftButton,
         kNormal,
         kRed,
         kBlue,
         {"Italic", 2},
         5.0f,
         5.0f,
         false,
         true,
         {{5, 5, kRed}}},
        // The underlined styles are drawn regular: no underline, no bold, no italic.
        {"underline+bold",
         forms::kLeftButton,
         kNormal,
         kRed,
         kBlue,
         {"Under", 5},
         10.0f,
         10.0f,
         false,
         false,
         {{10, 10, kRed}}},
        {"underline+bold+italic",
         forms::kLeftButton,
         kNormal,
         kRed,
         kBlue,
         {"Under", 7},
         10.0f,
         10.0f,
         false,
         false,
         {{10, 10, kRed}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaintCanvas(kWhite);
        window->SetPaletteColor1(c.color1);
        window->SetPaletteColor2(c.color2);
        window->SelectListEntry(window->cboTextStyle, c.textStyle);
        WithDialog(c.answer, [&] { Click(c.button, c.x, c.y); });
        EXPECT_EQ(openings, 1);
        openings = 0;
        EXPECT_EQ(CanvasDiffers(Expected(c.answer.text, 24, c.bold, c.italic, c.passes)), "");
        EXPECT_FALSE(window->IsMouseDown);
        EXPECT_EQ(Globals::DialogResult, 2);
        EXPECT_EQ(window->SrcDc.Screen().at(c.passes[0].x + 3, c.passes[0].y + 10),
                  window->SrcDc.Image().at(c.passes[0].x + 3, c.passes[0].y + 10))
            << "the canvas is refreshed";
    }
}

TEST_F(TextPlacementTest, InkLiesBesideTheClickPointInColour1Only) {
    window->SetPaletteColor1(kRed);
    WithDialog({"Hello", 0}, [&] { Click(forms::kLeftButton, 40, 30); });
    const auto ink = Ink();
    ASSERT_FALSE(ink.empty());
    int left = 1 << 30, top = 1 << 30;
    bool solid = false;
    for (auto [x, y] : ink) {
        left = std::min(left, x);
        top = std::min(top, y);
        // Smoothed edges mix red into white: green and blue fall together, red stays full.
        const raster::COLORREF c = Pixel(x, y);
        ASSERT_EQ(raster::GetRValue(c), 255) << x << "," << y;
        ASSERT_EQ(raster::GetGValue(c), raster::GetBValue(c)) << x << "," << y;
        solid = solid || c == kRed;
    }
    EXPECT_TRUE(solid);
    EXPECT_GE(left, 39);  // "H" starts at the cell's left edge (a pixel of smoothing at most)
    EXPECT_LE(left, 44);
    EXPECT_GE(top, 30);  // the cell's top is the click row; the capital's top lies a little below
    EXPECT_LE(top, 40);
}

TEST_F(TextPlacementTest, GhostCoversPixelsTheFirstPassLeavesWhite) {
    window->SetPaletteColor1(kBlack);
    window->SetPaletteColor2(kGrey);
    window->SelectListEntry(window->cboTextStyle, kGhost);
    WithDialog({"I", 0, "36"}, [&] { Click(forms::kLeftButton, 20, 20); });
    const raster::Surface firstOnly = Expected("I", 36, false, false, {{20, 20, kBlack}});
    int ghostOnly = 0;
    for (auto [x, y] : Ink())
        if (raster::FromPixel(firstOnly.at(x, y)) == kWhite && Pixel(x, y) == kGrey) ++ghostOnly;
    EXPECT_GT(ghostOnly, 0) << "pure grey where only the ghost reaches";
    EXPECT_EQ(window->SrcDc.ForeColor(), static_cast<forms::OleColor>(kGrey))
        << "drawing colour after the ghost";
}

TEST_F(TextPlacementTest, CancelledDialogDrawsNothingButMarksTheDocument) {
    ASSERT_EQ(window->windowTitle(), kCaption);
    WithDialog({"never", 1, "24", /*confirm=*/false}, [&] { Click(forms::kLeftButton, 30, 30); });
    EXPECT_EQ(openings, 1);
    EXPECT_TRUE(Ink().empty());
    EXPECT_EQ(window->windowTitle(), kCaptionModified);
    EXPECT_EQ(Globals::DialogResult, 2);
    EXPECT_FALSE(window->IsMouseDown);
}

TEST_F(TextPlacementTest, DragOpensTheDialogOnceAtTheReleasePoint) {
    window->SetPaletteColor1(kRed);
    WithDialog({"Drag", 0}, [&] { Gesture(forms::kLeftButton, {{5, 5}, {40, 20}, {80, 50}}); });
    EXPECT_EQ(openings, 1);
    EXPECT_EQ(CanvasDiffers(Expected("Drag", 24, false, false, {{80, 50, kRed}})), "");
    // Press and moves drew nothing before the dialog opened.
    for (int y = 0; y < canvasAtOpening.height(); ++y)
        for (int x = 0; x < canvasAtOpening.width(); ++x)
            ASSERT_EQ(raster::FromPixel(canvasAtOpening.at(x, y)), kWhite) << x << "," << y;
    // Every release opens it again.
    WithDialog({"Again", 0}, [&] { Click(forms::kLeftButton, 10, 100); });
    EXPECT_EQ(openings, 2);
}

TEST_F(TextPlacementTest, TypingInTheDialogIsNoKeyOfTheMainWindow) {
    // A lower-case x typed on the main window swaps the palette colours; typed into the dialog's
    // text box it is only text.
    window->SetPaletteColor1(kRed);
    window->SetPaletteColor2(kBlue);
    forms::ScopedModalRunner runner([&](QDialog& form, QWidget*) {
        auto& dialog = dynamic_cast<frmText&>(form);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClicks(QApplication::focusWidget(), "xx x");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return dialog.result();
    });
    Click(forms::kLeftButton, 10, 10);
    EXPECT_EQ(Globals::TextString, "xx x");
    EXPECT_EQ(window->PaletteColor1(), static_cast<forms::OleColor>(kRed));
    EXPECT_EQ(window->PaletteColor2(), static_cast<forms::OleColor>(kBlue));
    EXPECT_FALSE(Ink().empty());
}

TEST_F(TextPlacementTest, LineBreaksAndUnrepresentableCharacters) {
    window->SetPaletteColor1(kBlack);
    struct Case {
        QString typed;
        QString drawnAs;  // what a single plain line shows
    };
    const Case cases[] = {
        {QStringLiteral("上\n下"), QStringLiteral("上 下")},
        {QStringLiteral("a\r\nb"), QStringLiteral("a  b")},
        // An unpaired surrogate cannot be converted: its replacement character is drawn.
        {QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y"), QStringLiteral("x\uFFFDy")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawnAs.toStdString());
        PaintCanvas(kWhite);
        forms::ScopedModalRunner runner([&](QDialog& form, QWidget*) {
            auto& dialog = dynamic_cast<frmText&>(form);
            dialog.cboFont->setCurrentIndex(FindListIndex(dialog.cboFont, "DejaVu Sans"));
            dialog.cboSize->setCurrentIndex(dialog.cboSize->findText("24"));
            dialog.cmdOK->click();
            // The text as the dialog hands it on, whatever the text box would make of it.
            Globals::TextString = c.typed;
            return dialog.result();
        });
        Click(forms::kLeftButton, 10, 10);
        EXPECT_EQ(CanvasDiffers(Expected(c.drawnAs, 24, false, false, {{10, 10, kBlack}})), "");
    }
}

}  // namespace
