// dColorPallete: geometry and initial look, presses and double-clicks (with handlers changing the
// by-reference arguments), the colour dialog, SwapColors and the persisted properties.
#include <vector>

#include <gtest/gtest.h>
#include <QString>
#include <QTest>

#include "ControlTestSupport.h"
#include "controls/dColorPallete.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/PropertyStore.h"
#include "platform/forms/RuntimeError.h"
#include "platform/forms/Screen.h"

using controls::dColorPallete;
using controls_test::PixelIs;
using raster::COLORREF;
using raster::RGB;

namespace {

// Typed as std::int32_t because Color1() and Color2() return that type, so the expectations
// compare without a cast. Raster colours are COLORREF and need one.
constexpr std::int32_t kBlack = 0x000000;
constexpr std::int32_t kWhite = 0xFFFFFF;
// Taken from the system colour at start-up rather than written as a number, because the cell and
// tile borders are expected to follow the button face colour.
const COLORREF kFace = raster::GetSysColor(raster::COLOR_BTNFACE);

// The centre of the swatch holding entry `index`.
QPointF SwatchCentre(int index) {
    // Entries run down each column before moving right: even indexes are the top row, odd ones the
    // bottom. The grid starts at x = 32 with 16-pixel cells, so entry 27 is column 13, bottom row,
    // centred on (248, 24).
    return QPointF(32 + 16 * (index / 2) + 8, 16 * (index % 2) + 8);
}

// Records the colour dialogs asked for and answers them with a fixed answer.
struct DialogDriver {
    std::vector<forms::ColorDialogRequest> requests;
    bool accept = true;
    COLORREF answer = 0;
    // The driver is installed through a free function, so it is shared by the whole process: keep
    // one DialogDriver alive at a time. The lambda reads accept and answer when a dialog is asked
    // for, so a test may set them after construction.
    DialogDriver() {
        forms::SetColorDialogDriver([this](const forms::ColorDialogRequest& r) {
            requests.push_back(r);
            forms::ColorDialogAnswer a;
            a.accepted = accept;
            a.color = answer;
            return a;
        });
    }
    // The installed lambda holds `this`, so it has to be replaced before the object goes away;
    // otherwise a later dialog request would call into a dead object.
    ~DialogDriver() { forms::SetColorDialogDriver({}); }
};

// Shows a palette whose ItemClick events are logged and then passed to an optional per-test
// handler. The log keeps what the control raised, together with both colours as they stood at that
// moment.
class ControlsPalette : public testing::Test {
  protected:
    void SetUp() override {
        pal.events.ItemClick = [this](std::int32_t& button, std::int32_t& color) {
            // Logged before onItemClick runs, because that handler may change button and color
            // through the references. The entry must hold the values as raised.
            log.push_back({button, color, pal.Color1(), pal.Color2()});
            if (onItemClick) onItemClick(button, color);
        };
        pal.show();
    }
    // Field order matters: the event handler fills this with a braced list of button, color,
    // Color1 and Color2.
    struct Raised {
        std::int32_t button, color, color1Before, color2Before;
    };
    dColorPallete pal;
    std::vector<Raised> log;
    std::function<void(std::int32_t&, std::int32_t&)> onItemClick;
};

}  // namespace

TEST(ControlsPaletteGeometry, WidthIs240PixelsPlus240Twips) {
    // 240 twips at 15 twips per pixel are 16 pixels, giving 240 + 16 = 256. At 12 they are 20
    // pixels, and at 10 they are 24.
    EXPECT_EQ(dColorPallete::WidthForTwipsPerPixel(15), 256);
    EXPECT_EQ(dColorPallete::WidthForTwipsPerPixel(12), 260);  // 120 dpi
    EXPECT_EQ(dColorPallete::WidthForTwipsPerPixel(10), 264);  // 144 dpi
    dColorPallete pal;
    // Compared with the computed width, not a fixed 256, so the test holds at whatever screen
    // scale it runs on.
    EXPECT_EQ(pal.width(), dColorPallete::WidthForTwipsPerPixel(forms::TwipsPerPixelX()));
    EXPECT_EQ(pal.height(), 32);
    pal.resize(500, 80);  // the size is fixed
    EXPECT_EQ(pal.height(), 32);
    EXPECT_EQ(pal.width(), dColorPallete::WidthForTwipsPerPixel(forms::TwipsPerPixelX()));
}

TEST_F(ControlsPalette, NewInstanceShowsPaletteTilesAndFace) {
    const raster::Surface& s = pal.surface();
    EXPECT_EQ(pal.Color1(), kBlack);
    EXPECT_EQ(pal.Color2(), kWhite);
    EXPECT_TRUE(pal.OpenFullColorDLG());
    // Entry 8 (237, 28, 36) is column 4, top row: cell at (96, 0), colour on pixels 2..13.
    EXPECT_TRUE(PixelIs(s, 96 + 2, 2, RGB(237, 28, 36)));
    EXPECT_TRUE(PixelIs(s, 96 + 13, 13, RGB(237, 28, 36)));
    // Pixels 1 and 14 of the 16-pixel cell lie just outside the colour area of 2 to 13, so they
    // pin both of its edges.
    EXPECT_TRUE(PixelIs(s, 96 + 1, 5, kFace));
    EXPECT_TRUE(PixelIs(s, 96 + 14, 5, kFace));
    // Entry 27 (181, 165, 213): column 13, bottom row.
    EXPECT_TRUE(PixelIs(s, 32 + 13 * 16 + 7, 16 + 7, RGB(181, 165, 213)));
    // Color1 (black) tile at (10, 11) in front of the Color2 (white) tile at (3, 4).
    EXPECT_TRUE(PixelIs(s, 10 + 2, 11 + 2, RGB(0, 0, 0)));
    EXPECT_TRUE(PixelIs(s, 10 + 12, 11 + 12, RGB(0, 0, 0)));
    EXPECT_TRUE(PixelIs(s, 10 + 1, 11 + 1, kFace));
    EXPECT_TRUE(PixelIs(s, 3 + 2, 4 + 2, RGB(255, 255, 255)));
    // Sampled at (15, 9), above the front tile's top edge at y = 11. An offset of 12 in both
    // directions would land on (15, 16), which the Color1 tile covers.
    EXPECT_TRUE(PixelIs(s, 3 + 12, 4 + 5, RGB(255, 255, 255)));
    EXPECT_TRUE(PixelIs(s, 3 + 1, 4 + 1, kFace));
    // The face around the tiles.
    EXPECT_TRUE(PixelIs(s, 0, 0, RGB(246, 246, 246)));
    // The surround is not one flat colour: it is 246 grey in the top left corner and 242 here near
    // the bottom of the tile area.
    EXPECT_TRUE(PixelIs(s, 30, 31, RGB(242, 242, 242)));
    for (int i = 0; i < dColorPallete::kEntryCount; ++i)
        EXPECT_EQ(pal.PaletteColor(i), dColorPallete::kInitialPalette[static_cast<std::size_t>(i)]);
}

TEST_F(ControlsPalette, PressesPickForegroundOrBackground) {
    // Positions are rounded to whole pixels before the hit test. 47.5 becomes 48, and (48 - 32) /
    // 16 is column 1, so entry 2 is hit; 31.4 becomes 31, left of the grid. A y of 31.5 becomes
    // 32, one past the last row.
    struct Case {
        const char* name;
        Qt::MouseButton button;
        QPointF pos;
        int index;  // -1: not on a swatch
        // Not read when index is -1, since such a press must leave both colours alone.
        bool setsColor1;
    } cases[] = {
        {"left on entry 1", Qt::LeftButton, {40, 20}, 1, true},
        {"right on entry 1", Qt::RightButton, {40, 20}, 1, false},
        {"middle on entry 8", Qt::MiddleButton, {100, 3}, 8, false},
        {"left on the last entry", Qt::LeftButton, {255, 31}, 27, true},
        {"31.6 rounds into column 0", Qt::LeftButton, {31.6, 5}, 0, true},
        {"47.5 rounds to 48, column 1", Qt::LeftButton, {47.5, 5}, 2, true},
        {"46.5 stays in column 0", Qt::RightButton, {46.5, 17}, 1, false},
        {"current-colour tiles", Qt::LeftButton, {20, 10}, -1, false},
        {"31.4 stays in the tile area", Qt::LeftButton, {31.4, 5}, -1, false},
        {"31.5 rounds to 32, below the grid", Qt::LeftButton, {100, 31.5}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both colours are reset to distinct known values for every case, so the one a press must
        // not touch can be checked too.
        pal.SetColor1(RGB(1, 2, 3));
        pal.SetColor2(RGB(4, 5, 6));
        log.clear();
        controls_test::Press(pal, c.button, c.pos);
        EXPECT_EQ(pal.PressedIndex(), c.index);
        // A press off the grid raises no event and changes neither colour; the checks below need a
        // real entry index.
        if (c.index < 0) {
            EXPECT_TRUE(log.empty());
            EXPECT_EQ(pal.Color1(), static_cast<std::int32_t>(RGB(1, 2, 3)));
            EXPECT_EQ(pal.Color2(), static_cast<std::int32_t>(RGB(4, 5, 6)));
            continue;
        }
        const std::int32_t colour = dColorPallete::kInitialPalette[static_cast<std::size_t>(c.index)];
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].color, colour);
        // The event reports the left button as 1, right as 2 and middle as 4. Only 1 selects
        // Color1; the middle button sets Color2 just as the right one does.
        EXPECT_EQ(log[0].button, c.button == Qt::LeftButton ? 1 : c.button == Qt::RightButton ? 2 : 4);
        EXPECT_EQ(pal.Color1(), c.setsColor1 ? colour : static_cast<std::int32_t>(RGB(1, 2, 3)));
        EXPECT_EQ(pal.Color2(), c.setsColor1 ? static_cast<std::int32_t>(RGB(4, 5, 6)) : colour);
        // The tiles show the new colours.
        const raster::Surface& s = pal.surface();
        EXPECT_TRUE(PixelIs(s, 10 + 6, 11 + 6, static_cast<COLORREF>(pal.Color1())));
        // Pixel (6, 7) belongs to the part of the rear tile left of and above the front tile at
        // (10, 11), so Color2 is visible there.
        EXPECT_TRUE(PixelIs(s, 3 + 3, 4 + 3, static_cast<COLORREF>(pal.Color2())));
    }
}

TEST_F(ControlsPalette, ItemClickComesBeforeTheColourChanges) {
    controls_test::Press(pal, Qt::LeftButton, SwatchCentre(8));
    ASSERT_EQ(log.size(), 1u);
    // The log entry was made inside the handler, so black here shows that the control assigns
    // Color1 only after ItemClick returns. That order lets a handler alter the outcome.
    EXPECT_EQ(log[0].color1Before, kBlack);
    EXPECT_EQ(pal.Color1(), dColorPallete::kInitialPalette[8]);
}

TEST_F(ControlsPalette, PressOffTheGridKeepsTheLastButton) {
    controls_test::Press(pal, Qt::RightButton, SwatchCentre(3));
    EXPECT_EQ(pal.PressedButton(), 2);
    controls_test::Press(pal, Qt::LeftButton, QPointF(5, 5));
    // A press at (5, 5) resets the index but leaves the button from the previous press, so
    // PressedButton() alone does not tell whether the latest press hit a swatch.
    EXPECT_EQ(pal.PressedIndex(), -1);
    EXPECT_EQ(pal.PressedButton(), 2);
}

TEST_F(ControlsPalette, HandlerChangesToTheArgumentsAreWhatThePressUses) {
    // A changed colour becomes the swatch entry and the picked colour; the cell is not redrawn.
    onItemClick = [](std::int32_t&, std::int32_t& color) { color = RGB(9, 99, 199); };
    controls_test::Press(pal, Qt::RightButton, SwatchCentre(10));
    EXPECT_EQ(pal.PaletteColor(10), static_cast<std::int32_t>(RGB(9, 99, 199)));
    EXPECT_EQ(pal.Color2(), static_cast<std::int32_t>(RGB(9, 99, 199)));
    EXPECT_TRUE(PixelIs(pal.surface(), 32 + 5 * 16 + 5, 5, RGB(255, 126, 0))) << "cell keeps its old colour";

    // A button changed to 1 makes a right press set Color1.
    onItemClick = [](std::int32_t& button, std::int32_t&) { button = 1; };
    controls_test::Press(pal, Qt::RightButton, SwatchCentre(4));
    EXPECT_EQ(pal.Color1(), dColorPallete::kInitialPalette[4]);
    // The value written by the handler is kept, so PressedButton() gives 1 although the right
    // button was pressed.
    EXPECT_EQ(pal.PressedButton(), 1);

    // And a left press turned into a right one sets Color2.
    onItemClick = [](std::int32_t& button, std::int32_t&) { button = 2; };
    controls_test::Press(pal, Qt::LeftButton, SwatchCentre(6));
    EXPECT_EQ(pal.Color2(), dColorPallete::kInitialPalette[6]);
    // Color1 still holds entry 4 from the press before, showing that the redirected left press
    // touched Color2 only.
    EXPECT_EQ(pal.Color1(), dColorPallete::kInitialPalette[4]);
}

TEST_F(ControlsPalette, DoubleClickConfirmedReplacesTheSwatch) {
    struct Case {
        const char* name;
        Qt::MouseButton button;
        bool full;
        bool setsColor1;
        // Each case has its own entry, so a colour chosen in an earlier case cannot stand where
        // the initial palette colour is expected.
        int index;
    } cases[] = {
        {"right button, full dialog", Qt::RightButton, true, false, 13},
        {"left button, compact dialog", Qt::LeftButton, false, true, 2},
        {"middle button", Qt::MiddleButton, true, false, 22},
    };
    const COLORREF chosen = RGB(12, 34, 56);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created inside the loop so that requests starts empty for each case and the driver is
        // removed before the next one is installed.
        DialogDriver dialog;
        dialog.answer = chosen;
        pal.SetOpenFullColorDLG(c.full);
        log.clear();
        controls_test::DoubleClick(pal, c.button, SwatchCentre(c.index));
        EXPECT_EQ(log.size(), 1u) << "the double-click raises no second press";
        ASSERT_EQ(dialog.requests.size(), 1u);
        const forms::ColorDialogRequest& r = dialog.requests[0];
        EXPECT_EQ(r.initial, static_cast<COLORREF>(dColorPallete::kInitialPalette[c.index]));
        // The two modes differ only in bit 0x2, which is set when OpenFullColorDLG is true.
        EXPECT_EQ(r.flags, c.full ? 0x183 : 0x181);
        EXPECT_EQ(pal.PaletteColor(c.index), static_cast<std::int32_t>(chosen));
        const QPointF centre = SwatchCentre(c.index);
        // Confirming the dialog repaints the cell, unlike a colour changed by an ItemClick
        // handler, which leaves the old colour on screen.
        EXPECT_TRUE(PixelIs(pal.surface(), int(centre.x()), int(centre.y()), chosen)) << "grid redrawn";
        EXPECT_EQ(c.setsColor1 ? pal.Color1() : pal.Color2(), static_cast<std::int32_t>(chosen));
        pal.ReadProperties(forms::PropertyBag());  // back to black and white for the next case
    }
}

TEST_F(ControlsPalette, DoubleClickCancelledKeepsTheSwatchButThePressCounted) {
    DialogDriver dialog;
    dialog.accept = false;
    controls_test::DoubleClick(pal, Qt::LeftButton, SwatchCentre(20));
    EXPECT_EQ(dialog.requests.size(), 1u);
    EXPECT_EQ(pal.PaletteColor(20), dColorPallete::kInitialPalette[20]);
    // The press that begins the double-click has already set Color1 to entry 20, and cancelling
    // the dialog does not undo it.
    EXPECT_EQ(pal.Color1(), dColorPallete::kInitialPalette[20]);
    EXPECT_EQ(pal.Color2(), kWhite);
}

TEST_F(ControlsPalette, DoubleClickOnTheTilesOpensNoDialog) {
    DialogDriver dialog;
    // The point (12, 12) is left of the grid's start at x = 32, so there is no entry to edit.
    controls_test::DoubleClick(pal, Qt::LeftButton, QPointF(12, 12));
    EXPECT_TRUE(dialog.requests.empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(ControlsPalette, DialogCustomColoursAreLightenedCopies) {
    DialogDriver dialog;
    dialog.accept = false;
    // The press's handler turns the swatch into (250, 10, 10) before the dialog opens on it.
    onItemClick = [](std::int32_t&, std::int32_t& color) { color = RGB(250, 10, 10); };
    controls_test::DoubleClick(pal, Qt::LeftButton, SwatchCentre(0));
    ASSERT_EQ(dialog.requests.size(), 1u);
    const auto& custom = dialog.requests[0].customColors;
    // Custom colour i adds 15 * (i + 1) to each channel and stops at 255. From (250, 10, 10),
    // entry 0 gives 265 capped to 255 and 25, entry 1 gives 40, and entry 15 gives 10 + 240 = 250.
    EXPECT_EQ(custom[0], RGB(255, 25, 25));
    EXPECT_EQ(custom[1], RGB(255, 40, 40));
    EXPECT_EQ(custom[15], RGB(255, 250, 250));
    // The starting colour is the handler's colour itself, without the lightening used for the
    // custom colours.
    EXPECT_EQ(dialog.requests[0].initial, RGB(250, 10, 10));
}

TEST_F(ControlsPalette, QtDoubleClickOpensOneDialogAfterOnePress) {
    DialogDriver dialog;
    dialog.answer = RGB(1, 1, 1);
    // The events below go to the window handle, so the window has to be on screen first; ASSERT
    // stops the test if it never appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pal));
    // Through the window, as the platform delivers it: press, release, double-click, release.
    QTest::mouseDClick(pal.windowHandle(), Qt::LeftButton, Qt::NoModifier, SwatchCentre(5).toPoint());
    // The sequence contains two button-downs, but the second arrives as a double-click and must
    // not raise ItemClick again.
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(dialog.requests.size(), 1u);
    EXPECT_EQ(pal.Color1(), static_cast<std::int32_t>(RGB(1, 1, 1)));
}

TEST_F(ControlsPalette, SwapColors) {
    forms::PropertyBag store;
    QStringList reported;
    store.setPropertyChangedHandler([&](const QString& name) { reported << name; });
    pal.SetPropertyStore(&store);
    pal.SetColor1(RGB(10, 20, 30));
    // Drops whatever SetColor1 reported, so the list below holds only what the swap itself
    // reports.
    reported.clear();
    pal.SwapColors();
    EXPECT_EQ(pal.Color1(), kWhite);
    EXPECT_EQ(pal.Color2(), static_cast<std::int32_t>(RGB(10, 20, 30)));
    // A swap notifies the store about both properties, Color1 first.
    EXPECT_EQ(reported, (QStringList{"Color1", "Color2"}));
    EXPECT_TRUE(PixelIs(pal.surface(), 16, 17, RGB(255, 255, 255)));
    EXPECT_TRUE(PixelIs(pal.surface(), 6, 7, RGB(10, 20, 30)));
    pal.SwapColors();
    EXPECT_EQ(pal.Color1(), static_cast<std::int32_t>(RGB(10, 20, 30)));
    EXPECT_EQ(pal.Color2(), kWhite);
}

TEST_F(ControlsPalette, SystemColoursAreResolvedWhenDrawn) {
    pal.SetColor1(raster::SystemColorValue(raster::COLOR_BTNSHADOW));
    // The property is given a system colour value, not a plain RGB one, so the tile must show the
    // colour GetSysColor returns for it.
    EXPECT_TRUE(PixelIs(pal.surface(), 16, 17, raster::GetSysColor(raster::COLOR_BTNSHADOW)));
}

TEST(ControlsPaletteProperties, ReadOrderDefaultsAndWriteOrder) {
    // A new instance stores nothing: every value is its default.
    dColorPallete fresh;
    fresh.InitProperties();
    forms::PropertyBag empty;
    fresh.WriteProperties(empty);
    EXPECT_TRUE(empty.names().isEmpty());

    forms::PropertyBag saved;
    // The third argument is the default, and a value equal to it is not stored, so each one here
    // differs. They are saved in an order unlike the read order, so the reported order below must
    // come from ReadProperties and not from the bag.
    saved.WriteProperty("Enabled", false, true);
    saved.WriteProperty("OpenFullColorDLG", false, true);
    saved.WriteProperty("MousePointer", 2, 0);
    saved.WriteProperty("Color2", static_cast<std::int32_t>(RGB(7, 8, 9)), kWhite);
    saved.WriteProperty("Color1", static_cast<std::int32_t>(RGB(1, 2, 3)), kBlack);

    dColorPallete pal;
    QStringList reported;
    pal.SetPropertyStore(&saved);
    // Installed after the bag is filled, so the list covers only the reading. MouseIcon is
    // reported although the bag has no such entry, while MousePointer, OpenFullColorDLG and
    // Enabled are read without a report.
    saved.setPropertyChangedHandler([&](const QString& name) { reported << name; });
    pal.ReadProperties(saved);
    // Only the values read through the properties report a change, in the read order.
    EXPECT_EQ(reported, (QStringList{"Color1", "Color2", "MouseIcon"}));
    EXPECT_EQ(pal.Color1(), static_cast<std::int32_t>(RGB(1, 2, 3)));
    EXPECT_EQ(pal.Color2(), static_cast<std::int32_t>(RGB(7, 8, 9)));
    EXPECT_EQ(pal.MousePointer(), 2);
    EXPECT_FALSE(pal.OpenFullColorDLG());
    EXPECT_FALSE(pal.Enabled());

    forms::PropertyBag written;
    pal.WriteProperties(written);
    // The names come out in write order, whatever order they were saved in. MouseIcon is missing
    // because no icon was set, which is its default.
    EXPECT_EQ(written.names(),
              (QStringList{"Color1", "Color2", "MousePointer", "OpenFullColorDLG", "Enabled"}));
    dColorPallete copy;
    copy.ReadProperties(written);
    EXPECT_EQ(copy.Color1(), pal.Color1());
    EXPECT_EQ(copy.Color2(), pal.Color2());
    EXPECT_EQ(copy.MousePointer(), 2);
    EXPECT_FALSE(copy.Enabled());
}

TEST(ControlsPaletteProperties, MouseIconRoundTripsAndBadPointerIsRefused) {
    raster::Surface icon(3, 2, RGB(200, 0, 0));
    // One pixel differs from the rest and the sides are unequal, so a round trip that swapped
    // axes, rows or colour channels would fail the comparison.
    icon.at(1, 1) = raster::ToPixel(RGB(0, 0, 255));
    dColorPallete pal;
    pal.SetMouseIcon(forms::Picture(icon));
    forms::PropertyBag bag;
    pal.WriteProperties(bag);
    EXPECT_EQ(bag.names(), QStringList{"MouseIcon"});
    dColorPallete copy;
    copy.ReadProperties(bag);
    // ASSERT rather than EXPECT, so the surface of an empty picture is never compared.
    ASSERT_FALSE(copy.MouseIcon().empty());
    EXPECT_TRUE(controls_test::SameSurface(copy.MouseIcon().surface(), icon));

    try {
        pal.SetMousePointer(42);
        // Reached only if the setter returns normally; a refused value has to leave by exception.
        FAIL() << "pointer 42 accepted";
    } catch (const forms::RuntimeError& e) {
        EXPECT_EQ(e.number(), 380);
    }
    // The refused value was not stored: the pointer keeps its default of 0.
    EXPECT_EQ(pal.MousePointer(), 0);
}

TEST(ControlsPaletteProperties, DisabledControlIgnoresPresses) {
    dColorPallete pal;
    pal.show();
    pal.SetEnabled(false);
    int raised = 0;
    pal.events.ItemClick = [&](std::int32_t&, std::int32_t&) { ++raised; };
    // Entry 9 is centred on (104, 24), where a left press on an enabled control would raise
    // ItemClick and set Color1.
    QTest::mouseClick(&pal, Qt::LeftButton, Qt::NoModifier, SwatchCentre(9).toPoint());
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(pal.Color1(), kBlack);
}
