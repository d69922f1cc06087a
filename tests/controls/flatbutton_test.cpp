// dFlatButton: layout rules, faces and frames per style, the icon, caption placement and the
// disabled caption, the focus rectangle, the events in their order, and the persisted properties.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QTest>

#include "ControlTestSupport.h"
#include "controls/ControlFaces.h"
#include "controls/ControlSupport.h"
#include "controls/EdgeDrawing.h"
#include "controls/StateText.h"
#include "controls/dFlatButton.h"
#include "platform/forms/PropertyStore.h"
#include "platform/forms/RuntimeError.h"
#include "platform/forms/Screen.h"

using namespace controls;
using controls_test::At;
using controls_test::PixelIs;
using controls_test::SameSurface;
using raster::COLORREF;
using raster::RGB;

namespace {

// The button is driven by setters, synthetic mouse and focus events or input through its window,
// and is judged by the pixels of surface(), by the log its event handlers fill, and by the
// property bag it writes. The pure layout functions are checked first, without a widget, and the
// later pixel tests rely on the same numbers. Drawing happens in two stages that several tests
// depend on: pressing and releasing change the surface at once, while the switch between normal
// and active face shows only after a repaint. Tests therefore call Repaint exactly where that
// second stage is meant, and copy the surface when they need an earlier state.
COLORREF Sys(raster::SystemColor i) {
    return raster::GetSysColor(i);
}

// A 20 x 20 icon: magenta except a red 4 x 4 block at (1, 1) and a green column at x 17 (outside
// the 16 x 16 that is shown) and a blue row at y 3.
forms::Picture TestIcon() {
    raster::Surface s(20, 20, raster::kMagenta);
    s.fillRect(raster::RECT{1, 1, 5, 5}, RGB(200, 0, 0));
    s.fillRect(raster::RECT{17, 0, 18, 20}, RGB(0, 200, 0));
    // Right and bottom are exclusive, so this covers x 8 to 11 in the single row 3.
    s.fillRect(raster::RECT{8, 3, 12, 4}, RGB(0, 0, 200));
    return forms::Picture(std::move(s));
}

// Paints pending repaints now, as the event loop would.
void Repaint(dFlatButton& b) {
    b.repaint();
}

}  // namespace

TEST(ControlsFlatButtonLayout, CaptionLeftIconTopAndFrameEdge) {
    // Worked through for a text 24 wide: centred is (113 - 24) / 2 = 44, with an icon (113 - 24 +
    // 6) / 2 = 47; right is 113 - 24 - 6 = 83 with or without an icon; left is 22 beside an icon
    // and 6 without. An alignment outside 0 to 2 gives 0. The narrow button gives (20 - 31) / 2 =
    // -5.
    const struct {
        int alignment;
        bool icon;
        int width, textWidth, left;
    } captions[] = {
        {1, true, 113, 24, 47}, {1, false, 113, 24, 44}, {0, true, 113, 24, 22}, {0, false, 113, 24, 6},
        {2, true, 113, 24, 83}, {2, false, 113, 24, 83}, {3, true, 113, 24, 0},  {-1, false, 113, 24, 0},
        {1, false, 20, 31, -5},  // a caption wider than the button: truncated toward zero
    };
    for (const auto& c : captions)
        EXPECT_EQ(FlatButtonCaptionLeft(c.alignment, c.icon, c.width, c.textWidth), c.left)
            << "alignment " << c.alignment << " icon " << c.icon << " width " << c.width;

    // The top is (height - 16) / 2 in whole numbers: 9 / 2 = 4, 1 / 2 = 0, -6 / 2 = -3. It may be
    // negative, which leaves the clipping to the drawing code.
    const struct { int height, top; } icons[] = {{25, 4}, {16, 0}, {17, 0}, {10, -3}, {0, -8}};
    for (const auto& c : icons) EXPECT_EQ(FlatButtonIconTop(c.height), c.top) << "height " << c.height;

    // The numbers are DrawEdge flags: 5 and 10 are the two-ring EDGE_RAISED and EDGE_SUNKEN, 4 and
    // 2 the single-ring BDR_RAISEDINNER and BDR_SUNKENOUTER, and 0 draws nothing. Styles outside
    // the known ones get no frame.
    const struct {
        int style;
        unsigned up, down;
    } frames[] = {{0, 5, 10}, {1, 4, 2}, {2, 0, 0}, {7, 0, 0}, {-1, 0, 0}};
    for (const auto& c : frames) {
        EXPECT_EQ(FlatButtonFrameEdge(c.style, false), c.up) << "style " << c.style;
        EXPECT_EQ(FlatButtonFrameEdge(c.style, true), c.down) << "style " << c.style;
    }
}

class ControlsFlatButton : public testing::Test {
  protected:
    void SetUp() override {
        // A new button has the caption "FlatButton", which would cover face pixels that the tests
        // compare.
        btn.SetCaption(QString());
        btn.show();
        // The order counts: a hidden widget is not repainted, and focus works only in an active
        // window. A failed ASSERT here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&btn));
        QApplication::setActiveWindow(&btn);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&btn));
        // Activation may have given the button the focus, so it is taken away and the picture
        // redrawn; every test then starts unfocused.
        btn.clearFocus();
        Repaint(btn);
        btn.events.Click = [this] { log.push_back("Click"); };
        btn.events.DblClick = [this] { log.push_back("DblClick"); };
        btn.events.MouseDown = [this](std::int16_t& b, std::int16_t&, float&, float&) {
            log.push_back("MouseDown " + std::to_string(b));
            // Most tests leave the hook empty, and calling an empty std::function throws.
            if (onMouseDown) onMouseDown();
        };
        btn.events.MouseUp = [this](std::int16_t& b, std::int16_t&, float&, float&) {
            log.push_back("MouseUp " + std::to_string(b));
        };
    }
    dFlatButton btn;
    std::vector<std::string> log;
    // Runs inside the MouseDown handler, so a test can look at the button at that very moment.
    std::function<void()> onMouseDown;
};

TEST_F(ControlsFlatButton, NewButtonDrawsNormalFaceAndThinFrame) {
    EXPECT_EQ(btn.width(), 113);
    EXPECT_EQ(btn.height(), 25);
    EXPECT_EQ(btn.ButtonStyle(), 1);
    EXPECT_EQ(btn.CaptionAlignment(), 1);
    EXPECT_TRUE(btn.ShowFocusRect());
    EXPECT_FALSE(btn.ActiveFaceShown());
    const raster::Surface& s = btn.surface();
    // Rows 0 and 24 are left out because the frame covers them.
    for (int y = 1; y < 24; ++y) ASSERT_TRUE(PixelIs(s, 50, y, NormalFaceRow(y)));
    EXPECT_TRUE(PixelIs(s, 0, 0, Sys(raster::COLOR_BTNHIGHLIGHT)));
    // The top-right corner belongs to the dark right-hand line, so the light top line ends at x
    // 111.
    EXPECT_TRUE(PixelIs(s, 111, 0, Sys(raster::COLOR_BTNHIGHLIGHT)));
    EXPECT_TRUE(PixelIs(s, 112, 0, Sys(raster::COLOR_BTNSHADOW)));
    EXPECT_TRUE(PixelIs(s, 0, 24, Sys(raster::COLOR_BTNSHADOW)));
    EXPECT_TRUE(PixelIs(s, 112, 24, Sys(raster::COLOR_BTNSHADOW)));
}

TEST_F(ControlsFlatButton, FramesPerStyleNotPressedAndPressed) {
    const COLORREF light3d = Sys(raster::COLOR_3DLIGHT), dark3d = Sys(raster::COLOR_3DDKSHADOW);
    const COLORREF hi = Sys(raster::COLOR_BTNHIGHLIGHT), sh = Sys(raster::COLOR_BTNSHADOW);
    const COLORREF top = NormalFaceRow(0), inner = NormalFaceRow(1), bottom = NormalFaceRow(24);
    // Style 0 has two rings, so all four sample points are frame colours. Style 1 has one, so (1,
    // 1) and (111, 23) show the face rows 1 and 23. Styles 2 and 7 show the face everywhere, even
    // while pressed.
    const struct {
        int style;
        bool pressed;
        // (0,0), (1,1), (112,24), (111,23)
        COLORREF outerTL, innerTL, outerBR, innerBR;
    } cases[] = {
        {0, false, light3d, hi, dark3d, sh},
        {0, true, sh, dark3d, hi, light3d},
        {1, false, hi, inner, sh, NormalFaceRow(23)},
        {1, true, sh, inner, hi, NormalFaceRow(23)},
        {2, false, top, inner, bottom, NormalFaceRow(23)},
        {2, true, top, inner, bottom, NormalFaceRow(23)},
        {7, true, top, inner, bottom, NormalFaceRow(23)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style) + (c.pressed ? " pressed" : ""));
        dFlatButton b;  // a fresh button each time: a release would turn the face active
        b.SetCaption(QString());
        b.SetButtonStyle(c.style);
        if (c.pressed) controls_test::Press(b, Qt::LeftButton, QPointF(50, 10));
        const raster::Surface& s = b.surface();
        EXPECT_TRUE(PixelIs(s, 0, 0, c.outerTL));
        EXPECT_TRUE(PixelIs(s, 1, 1, c.innerTL));
        EXPECT_TRUE(PixelIs(s, 112, 24, c.outerBR));
        EXPECT_TRUE(PixelIs(s, 111, 23, c.innerBR));
    }
}

TEST_F(ControlsFlatButton, RightPressDrawsNoPressedLook) {
    // A copy, so that the press cannot change what it is compared with.
    const raster::Surface before = btn.surface();
    controls_test::Press(btn, Qt::RightButton, QPointF(50, 10));
    EXPECT_TRUE(SameSurface(btn.surface(), before));
}

TEST_F(ControlsFlatButton, IconShowsTopLeft16x16WithMagentaSeeThrough) {
    // Style 2 has no frame, so every pixel is face or icon.
    btn.SetButtonStyle(2);
    btn.SetPicture(TestIcon());
    const raster::Surface& s = btn.surface();
    const int top = 4;  // (25 - 16) / 2
    // The icon's corner is at x 5, y 4, so the picture's pixel (1, 1) appears at (6, 5).
    EXPECT_TRUE(PixelIs(s, 5 + 1, top + 1, RGB(200, 0, 0)));
    EXPECT_TRUE(PixelIs(s, 5 + 4, top + 4, RGB(200, 0, 0)));
    EXPECT_TRUE(PixelIs(s, 5 + 8, top + 3, RGB(0, 0, 200)));
    EXPECT_TRUE(PixelIs(s, 5 + 0, top + 0, NormalFaceRow(top))) << "magenta is see-through";
    EXPECT_TRUE(PixelIs(s, 5 + 10, top + 10, NormalFaceRow(top + 10)));
    EXPECT_EQ(controls_test::CountColor(s, RGB(0, 200, 0)), 0) << "column 17 of the picture is not shown";
    EXPECT_EQ(controls_test::CountColor(s, raster::kMagenta), 0);

    // A button 10 high puts the icon at -3: its top rows are clipped.
    btn.resize(113, 10);
    Repaint(btn);
    // With the icon at -3 the picture's row 3 lands on row 0, which holds both the blue run and
    // part of the red block.
    EXPECT_TRUE(PixelIs(btn.surface(), 5 + 8, 0, RGB(0, 0, 200)));
    EXPECT_TRUE(PixelIs(btn.surface(), 5 + 1, 0, RGB(200, 0, 0)));
    // The red block has rows 1 to 4; rows 1 and 2 are cut off, which leaves 2 rows of 4 pixels.
    EXPECT_EQ(controls_test::CountColor(btn.surface(), RGB(200, 0, 0)), 8);
}

TEST_F(ControlsFlatButton, CaptionIsPlacedByAlignmentAndDrawnThere) {
    btn.SetButtonStyle(2);
    btn.SetForeColor(RGB(0, 0, 0));
    const QString text = QStringLiteral("Pen&cil");
    btn.SetCaption(text);
    // The width includes the "&" although it is not drawn, and the positions expected below are
    // reckoned with it.
    const int tw = TextWidth(btn.Font(), text);
    const struct {
        int alignment;
        bool icon;
        int left;
    } cases[] = {
        {0, true, 22},
        {0, false, 6},
        {1, true, (113 - tw + 6) / 2},
        {1, false, (113 - tw) / 2},
        {2, true, 113 - tw - 6},
        {2, false, 113 - tw - 6},
        {9, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("alignment " + std::to_string(c.alignment) + (c.icon ? " with icon" : ""));
        // The empty Picture takes away the icon that an earlier case may have set.
        btn.SetPicture(c.icon ? TestIcon() : forms::Picture());
        btn.SetCaptionAlignment(c.alignment);
        EXPECT_EQ(btn.CaptionOrigin().x, c.left);
        EXPECT_EQ(btn.CaptionOrigin().y, 6);
        // The expected picture below holds face and caption only, so with an icon just the
        // position is checked.
        if (c.icon) continue;
        // Exactly the face with the caption drawn at that place.
        raster::Surface expected = MakeNormalFace();
        // No text colour is set because the context's default is black, the same as the ForeColor
        // chosen above.
        raster::DeviceContext dc(&expected);
        DrawStateText(&dc, btn.Font(), text, c.left, 6, DST_PREFIXTEXT);
        EXPECT_TRUE(SameSurface(btn.surface(), expected));
    }
}

TEST_F(ControlsFlatButton, DisabledCaptionIsEmbossedWhateverTheForeColour) {
    btn.SetButtonStyle(2);
    btn.SetCaption(QStringLiteral("Brush"));
    btn.SetForeColor(RGB(255, 0, 0));
    // Shows that red is really drawn while enabled; without it the zero count below would prove
    // little.
    EXPECT_GT(controls_test::CountColor(btn.surface(), RGB(255, 0, 0)), 10);
    btn.SetEnabled(false);
    EXPECT_FALSE(btn.Enabled());
    EXPECT_EQ(controls_test::CountColor(btn.surface(), RGB(255, 0, 0)), 0);
    EXPECT_GT(controls_test::CountColor(btn.surface(), Sys(raster::COLOR_BTNSHADOW)), 10);
    // The disabled button hears no pointer input.
    QTest::mouseClick(&btn, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    // The handlers from SetUp would have logged the click, so an empty log means neither
    // MouseDown, MouseUp nor Click was raised.
    EXPECT_TRUE(log.empty());
}

TEST_F(ControlsFlatButton, FocusRectangleOnlyAtLeftReleaseAndWipedByTheRepaint) {
    const raster::Surface idle = btn.surface();
    btn.setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(btn.HasFocus());
    Repaint(btn);
    EXPECT_TRUE(SameSurface(btn.surface(), idle)) << "focus by Tab draws no rectangle";

    controls_test::Click(btn, Qt::LeftButton, QPointF(40, 12));
    // A copy, because the test draws on it below.
    raster::Surface withRect = btn.surface();
    EXPECT_FALSE(SameSurface(withRect, idle));
    raster::DeviceContext dc(&withRect);
    // Three pixels in from each side of the 113 x 25 button, with right and bottom exclusive.
    const raster::RECT focus{3, 3, 110, 22};
    // The rectangle is its own inverse, so drawing it again must bring back the idle picture
    // exactly. Anything else the release had changed, the active face included, would remain
    // visible.
    DrawFocusRect(&dc, &focus);
    EXPECT_TRUE(SameSurface(withRect, idle)) << "the release drew exactly the focus rectangle";

    Repaint(btn);  // the repaint after the face change
    EXPECT_TRUE(btn.ActiveFaceShown());
    // Column 3 and row 3 are where the left and top lines of the rectangle were, so leftover
    // inverted pixels would show here.
    for (int y = 1; y < 24; ++y) ASSERT_TRUE(PixelIs(btn.surface(), 3, y, ActiveFaceRow(y)));
    for (int x = 3; x < 110; ++x) ASSERT_TRUE(PixelIs(btn.surface(), x, 3, ActiveFaceRow(3)));
}

TEST_F(ControlsFlatButton, NoFocusRectangleWhenSwitchedOffOrWithoutFocus) {
    btn.SetShowFocusRect(false);
    Repaint(btn);
    const raster::Surface idle = btn.surface();
    controls_test::Click(btn, Qt::LeftButton, QPointF(40, 12));
    // The click did turn the face active, but that waits for a repaint, so without a focus
    // rectangle the surface is unchanged.
    EXPECT_TRUE(SameSurface(btn.surface(), idle));

    dFlatButton other;
    other.setFocusPolicy(Qt::NoFocus);  // never takes the focus
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    Repaint(other);
    const raster::Surface otherIdle = other.surface();
    controls_test::Click(other, Qt::LeftButton, QPointF(40, 12));
    EXPECT_FALSE(other.HasFocus());
    EXPECT_TRUE(SameSurface(other.surface(), otherIdle));
}

TEST_F(ControlsFlatButton, EventsInTheirOrder) {
    using Steps = std::vector<std::string>;
    // Buttons are logged as 1 left, 2 right and 4 middle. The whole list is compared, so an extra
    // event fails a case just as a missing one does.
    const struct {
        const char* name;
        std::function<void(dFlatButton&)> input;
        Steps events;
    } cases[] = {
        {"left click",
         [](dFlatButton& b) {
             controls_test::Click(b, Qt::LeftButton, {30, 10});
         },
         Steps{"MouseDown 1", "MouseUp 1", "Click"}},
        {"right click",
         [](dFlatButton& b) {
             controls_test::Click(b, Qt::RightButton, {30, 10});
         },
         Steps{"MouseDown 2", "MouseUp 2"}},
        {"middle click",
         [](dFlatButton& b) {
             controls_test::Click(b, Qt::MiddleButton, {30, 10});
         },
         Steps{"MouseDown 4", "MouseUp 4"}},
        {"left double-click",
         [](dFlatButton& b) {
             // The second press arrives as a double-click event, so it logs DblClick and no second
             // MouseDown, and its release logs no second Click.
             controls_test::DoubleClick(b, Qt::LeftButton, {30, 10});
         },
         Steps{"MouseDown 1", "MouseUp 1", "Click", "DblClick", "MouseUp 1"}},
        {"release outside",
         [](dFlatButton& b) {
             controls_test::Press(b, Qt::LeftButton, {30, 10});
             // x 300 is beyond the width of 113: the release is still reported, but it is not a
             // click.
             controls_test::Release(b, Qt::LeftButton, {300, 10});
         },
         Steps{"MouseDown 1", "MouseUp 1"}},
        {"chord ending on the right button",
         [](dFlatButton& b) {
             // Once the right button has been pressed in between, the last left release gives
             // MouseUp without Click.
             controls_test::Press(b, Qt::LeftButton, {30, 10});
             controls_test::SendMouse(b, QEvent::MouseButtonPress, Qt::RightButton, {30, 10});
             controls_test::Release(b, Qt::RightButton, {30, 10});
             controls_test::Release(b, Qt::LeftButton, {30, 10});
         },
         Steps{"MouseDown 1", "MouseDown 2", "MouseUp 2", "MouseUp 1"}},
        {"Enter and Space",
         [](dFlatButton& b) {
             b.setFocus();
             QTest::keyClick(&b, Qt::Key_Return);
             QTest::keyClick(&b, Qt::Key_Space);
         },
         Steps{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one button, so only the log starts afresh; face and focus carry over
        // from the case before.
        log.clear();
        c.input(btn);
        EXPECT_EQ(log, c.events);
    }
}

TEST_F(ControlsFlatButton, DoubleClickThroughTheWindowRaisesNoSecondPress) {
    // Goes in at the window, so Qt itself recognises the double-click, whereas DoubleClick() sends
    // the finished event to the widget. Both ways must give the same log.
    QTest::mouseDClick(btn.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    EXPECT_EQ(log, (std::vector<std::string>{"MouseDown 1", "MouseUp 1", "Click", "DblClick", "MouseUp 1"}));
}

TEST_F(ControlsFlatButton, PressedLookIsDrawnBeforeMouseDown) {
    bool sunken = false;
    // Sampled inside the handler, since after Press returns the corner would be shadow-coloured
    // whichever came first. With the default style the corner is highlight when up and shadow when
    // down.
    onMouseDown = [&] { sunken = At(btn.surface(), 0, 0) == Sys(raster::COLOR_BTNSHADOW); };
    controls_test::Press(btn, Qt::LeftButton, QPointF(30, 10));
    EXPECT_TRUE(sunken);
}

TEST_F(ControlsFlatButton, MouseMoveForwardsButtonsHeld) {
    std::vector<int> buttons;
    btn.events.MouseMove = [&](std::int16_t& b, std::int16_t&, float& x, float&) {
        buttons.push_back(b);
        // The half pixel must survive, so positions may not be rounded to whole pixels on the way.
        EXPECT_FLOAT_EQ(x, 20.5f);
    };
    // A move has no button that caused it; the ones held are passed separately, and left 1 plus
    // right 2 arrive as 3.
    QMouseEvent move(QEvent::MouseMove, QPointF(20.5, 7), btn.mapToGlobal(QPointF(20.5, 7)), Qt::NoButton,
                     Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&btn, &move);
    // Comparing the list also proves that the handler ran, and ran once; otherwise the check
    // inside it could be skipped unnoticed.
    EXPECT_EQ(buttons, std::vector<int>{3});
}

TEST_F(ControlsFlatButton, ActiveFaceStaysUntilTheFocusIsLost) {
    // Through the window, as the platform delivers it: the press gives the focus.
    QTest::mouseClick(btn.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    EXPECT_TRUE(btn.HasFocus());
    EXPECT_TRUE(btn.ActiveFaceShown());
    EXPECT_EQ(log, (std::vector<std::string>{"MouseDown 1", "MouseUp 1", "Click"}));
    controls_test::Click(btn, Qt::LeftButton, QPointF(30, 10));
    EXPECT_TRUE(btn.ActiveFaceShown());
    controls_test::Click(btn, Qt::RightButton, QPointF(30, 10));
    EXPECT_TRUE(btn.ActiveFaceShown());

    // The window losing activation or a menu opening is no focus change of the control.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        // Sent by hand, so Qt's own focus does not move. HasFocus() therefore shows what the
        // control made of the event, and for these two reasons it must ignore it.
        QApplication::sendEvent(&btn, &out);
        EXPECT_TRUE(btn.ActiveFaceShown());
        EXPECT_TRUE(btn.HasFocus());
    }
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&btn, &out);
    // Now false although Qt still regards the widget as focused: the control goes by the focus
    // events it receives.
    EXPECT_FALSE(btn.HasFocus());
    EXPECT_FALSE(btn.ActiveFaceShown());
    Repaint(btn);
    for (int y = 1; y < 24; ++y) ASSERT_TRUE(PixelIs(btn.surface(), 50, y, NormalFaceRow(y)));
}

TEST_F(ControlsFlatButton, RightClickTurnsTheFaceActiveWithoutClick) {
    controls_test::Click(btn, Qt::RightButton, QPointF(30, 10));
    EXPECT_TRUE(btn.ActiveFaceShown());
    // The state is already active after the release, but the pixels follow only with the repaint.
    Repaint(btn);
    EXPECT_TRUE(PixelIs(btn.surface(), 50, 12, ActiveFaceRow(12)));
    EXPECT_EQ(log, (std::vector<std::string>{"MouseDown 2", "MouseUp 2"}));
}

TEST_F(ControlsFlatButton, LargerButtonShowsBackColourBeyondTheFace) {
    btn.SetButtonStyle(2);
    btn.SetBackColor(RGB(10, 20, 30));
    btn.resize(130, 30);
    Repaint(btn);
    // The face stays 113 x 25 whatever the button's size, so at 130 x 30 there are 17 columns on
    // the right and 5 rows below left for BackColor.
    EXPECT_TRUE(PixelIs(btn.surface(), 120, 5, RGB(10, 20, 30)));
    EXPECT_TRUE(PixelIs(btn.surface(), 5, 27, RGB(10, 20, 30)));
    EXPECT_TRUE(PixelIs(btn.surface(), 100, 5, NormalFaceRow(5)));
    btn.SetBackColor(raster::SystemColorValue(raster::COLOR_BTNFACE));
    // No Repaint here: the setter has to bring the surface up to date by itself. The stored value
    // names a system colour, and the pixel shows the colour it stands for.
    EXPECT_TRUE(PixelIs(btn.surface(), 120, 5, Sys(raster::COLOR_BTNFACE)));
}

TEST(ControlsFlatButtonProperties, NewInstanceStoresOnlyItsWindowBackColour) {
    dFlatButton btn;
    forms::PropertyBag bag;
    btn.WriteProperties(bag);
    // WriteProperties leaves out values equal to their defaults. A new button starts with the
    // window colour, while the stored default is the button face colour, so BackColor alone
    // differs.
    EXPECT_EQ(bag.names(), QStringList{"BackColor"});
    EXPECT_EQ(bag.ReadInt("BackColor", 0), raster::SystemColorValue(raster::COLOR_WINDOW));
    EXPECT_EQ(btn.Caption(), QStringLiteral("FlatButton"));
}

TEST(ControlsFlatButtonProperties, ReadOrderAndWriteOrder) {
    QFont font(QStringLiteral("DejaVu Sans"), 13);
    font.setBold(true);
    // Each value put in below differs from the default given as third argument, so that the bag
    // keeps it.
    forms::PropertyBag saved;
    // Written in a scrambled order: reading must not depend on the stored order.
    saved.WriteProperty("ButtonStyle", 0, 1);
    saved.WriteProperty("Enabled", false, true);
    saved.WriteProperty("Picture", PictureToText(TestIcon()), QString());
    saved.WriteProperty("ShowFocusRect", false, true);
    saved.WriteProperty("Caption", QStringLiteral("铅笔"), QStringLiteral("FlatButton"));
    saved.WriteProperty("MousePointer", 2, 0);
    saved.WriteProperty("ForeColor", static_cast<std::int32_t>(RGB(1, 2, 3)), 0);
    saved.WriteProperty("Font", font.toString(), QString());
    saved.WriteProperty("BackColor", static_cast<std::int32_t>(RGB(4, 5, 6)), 0);
    saved.WriteProperty("CaptionAlignment", 2, 1);

    dFlatButton btn;
    QStringList reported;
    btn.SetPropertyStore(&saved);
    // Installed after the bag was filled and before the reading, so that it records only what
    // ReadProperties reports.
    saved.setPropertyChangedHandler([&](const QString& name) { reported << name; });
    btn.ReadProperties(saved);
    // MouseIcon is reported although the bag holds none, so the report does not depend on a stored
    // value. The order is that of reading, not that of the bag.
    EXPECT_EQ(reported, (QStringList{"MouseIcon", "Picture", "ButtonStyle"}));
    EXPECT_EQ(btn.CaptionAlignment(), 2);
    EXPECT_EQ(btn.BackColor(), static_cast<std::int32_t>(RGB(4, 5, 6)));
    EXPECT_EQ(btn.Font().pointSize(), 13);
    EXPECT_TRUE(btn.Font().bold());
    EXPECT_EQ(btn.ForeColor(), static_cast<std::int32_t>(RGB(1, 2, 3)));
    EXPECT_EQ(btn.MousePointer(), 2);
    EXPECT_EQ(btn.Caption(), QStringLiteral("铅笔"));
    EXPECT_FALSE(btn.ShowFocusRect());
    EXPECT_TRUE(SameSurface(btn.Picture().surface(), TestIcon().surface()));
    EXPECT_FALSE(btn.Enabled());
    EXPECT_EQ(btn.ButtonStyle(), 0);

    forms::PropertyBag written;
    btn.WriteProperties(written);
    // The order is fixed by WriteProperties and owes nothing to the scrambled bag. MouseIcon is
    // missing because it was left at its default.
    EXPECT_EQ(written.names(),
              (QStringList{"CaptionAlignment", "BackColor", "Font", "ForeColor", "MousePointer", "Caption",
                           "ShowFocusRect", "Picture", "Enabled", "ButtonStyle"}));

    // Nothing stored: every default.
    dFlatButton plain;
    // Reading an empty bag is not the same as doing nothing: it replaces the window back colour of
    // a new button by the default.
    plain.ReadProperties(forms::PropertyBag());
    EXPECT_EQ(plain.BackColor(), raster::SystemColorValue(raster::COLOR_BTNFACE));
    EXPECT_EQ(plain.ForeColor(), raster::SystemColorValue(raster::COLOR_BTNTEXT));
    EXPECT_EQ(plain.ButtonStyle(), 1);
    EXPECT_EQ(plain.CaptionAlignment(), 1);
    EXPECT_EQ(plain.Caption(), QStringLiteral("FlatButton"));
    EXPECT_TRUE(plain.Picture().empty());
    forms::PropertyBag none;
    plain.WriteProperties(none);
    // With BackColor now at its default too, nothing is left to store, unlike for a new instance.
    EXPECT_TRUE(none.names().isEmpty());
}

TEST(ControlsFlatButtonProperties, BadValuesReachTheCaller) {
    dFlatButton btn;
    try {
        btn.SetMousePointer(16);
        // FAIL() returns from the test and throws nothing, so the catch below cannot swallow it.
        FAIL() << "pointer 16 accepted";
    } catch (const forms::RuntimeError& e) {
        EXPECT_EQ(e.number(), 380);
    }
    forms::PropertyBag bag;
    // The bag takes any text; the picture is decoded, and refused, only when the button reads it.
    bag.WriteProperty("Picture", QStringLiteral("not a picture"), QString());
    try {
        btn.ReadProperties(bag);
        FAIL() << "damaged picture accepted";
    } catch (const forms::RuntimeError& e) {
        EXPECT_EQ(e.number(), forms::kErrInvalidPicture);
    }
}

TEST(ControlsFlatButtonProperties, SizeTakesTwips) {
    dFlatButton btn;
    btn.Size(1695, 375);  // 113 x 25 at 15 twips per pixel
    // Worked out from the screen's own ratio, so the test holds at other resolutions. At 12 twips
    // per pixel, 1695 / 12 = 141.25 gives a width of 141 and 375 / 12 = 31.25 a height of 31.
    EXPECT_EQ(btn.width(), static_cast<int>(1695 / forms::TwipsPerPixelX()));
    EXPECT_EQ(btn.height(), static_cast<int>(375 / forms::TwipsPerPixelY()));
}
