// The controls' drawing routines (DrawEdge, DrawFocusRect, state text) and their face pictures.
#include <gtest/gtest.h>
#include <QFont>

#include "ControlTestSupport.h"
#include "controls/ControlFaces.h"
#include "controls/EdgeDrawing.h"
#include "controls/StateText.h"
#include "platform/raster/Color.h"

using namespace controls;
using controls_test::At;
using controls_test::PixelIs;
using controls_test::Rgb;
using controls_test::SameSurface;
using raster::COLORREF;
using raster::RGB;

namespace {

// The tests draw into small surfaces filled with one known colour, then compare them with a
// picture built pixel by pixel, or count the colours in them. System colours are looked up when
// needed, so expectations follow the current palette instead of fixed numbers. ExpectedEdge is an
// independent model of DrawEdge, driven by the EdgeCase table, while the face tests hold the
// finished bitmaps against their row functions. This marker has two roles: it fills the surface,
// so it shows pixels left alone, and in the table it says that a ring is absent.
constexpr COLORREF kMarker = RGB(10, 200, 30);

COLORREF Sys(raster::SystemColor i) {
    return raster::GetSysColor(i);
}

struct EdgeCase {
    const char* name;
    unsigned edge;
    // Light and dark colour of each ring, outermost first; a ring with light == kMarker is absent.
    COLORREF ring[2][2];
};

// Ring k of a w x h rectangle is the outline k pixels in; its bottom and right lines (which hold
// the top-right and bottom-left corners) are dark, the rest light.
raster::Surface ExpectedEdge(int w, int h, const EdgeCase& c) {
    raster::Surface s(w, h, kMarker);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance to the nearest side. In a 7 x 6 rectangle (3, 2) gives min(3, 2, 3, 3) = 2,
            // which is inside both rings and stays marker.
            const int k = std::min({x, y, w - 1 - x, h - 1 - y});
            // The k > 1 test has to stand first, because ring has two entries only.
            if (k > 1 || c.ring[k][0] == kMarker) continue;
            // For 7 x 6 and k = 0 the dark lines are x 6 and y 5, so (6, 0) and (0, 5) are dark
            // and (0, 0) is light; for k = 1 they are x 5 and y 4.
            const bool dark = x == w - 1 - k || y == h - 1 - k;
            s.at(x, y) = raster::ToPixel(c.ring[k][dark ? 1 : 0]);
        }
    return s;
}

}  // namespace

TEST(ControlsEdge, BordersPerEdgeKind) {
    const EdgeCase cases[] = {
        {"raised",
         EDGE_RAISED,
         {{Sys(raster::COLOR_3DLIGHT), Sys(raster::COLOR_3DDKSHADOW)},
          {Sys(raster::COLOR_BTNHIGHLIGHT), Sys(raster::COLOR_BTNSHADOW)}}},
        {"sunken",
         EDGE_SUNKEN,
         {{Sys(raster::COLOR_BTNSHADOW), Sys(raster::COLOR_BTNHIGHLIGHT)},
          {Sys(raster::COLOR_3DDKSHADOW), Sys(raster::COLOR_3DLIGHT)}}},
        // An inner border given alone lies on the edge pixels.
        {"raised inner",
         BDR_RAISEDINNER,
         {{Sys(raster::COLOR_BTNHIGHLIGHT), Sys(raster::COLOR_BTNSHADOW)}, {kMarker, kMarker}}},
        {"sunken outer",
         BDR_SUNKENOUTER,
         {{Sys(raster::COLOR_BTNSHADOW), Sys(raster::COLOR_BTNHIGHLIGHT)}, {kMarker, kMarker}}},
        {"none", 0, {{kMarker, kMarker}, {kMarker, kMarker}}},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Two rings leave a 3 x 2 middle, so the comparison also shows that BF_RECT alone does not
        // fill the inside.
        raster::Surface s(7, 6, kMarker);
        raster::DeviceContext dc(&s);
        const raster::RECT r{0, 0, 7, 6};
        ASSERT_TRUE(DrawEdge(&dc, &r, c.edge, BF_RECT));
        EXPECT_TRUE(SameSurface(s, ExpectedEdge(7, 6, c)));
    }
}

TEST(ControlsEdge, ClipsAndRejectsNull) {
    raster::Surface s(4, 4, kMarker);
    raster::DeviceContext dc(&s);
    // The right and bottom sides are exclusive, so the rings lie on lines -3, -2, 8 and 9, while
    // the surface ends at 3. Being clipped away entirely still counts as success; only the null
    // arguments below return false.
    const raster::RECT r{-3, -3, 10, 10};
    EXPECT_TRUE(DrawEdge(&dc, &r, EDGE_RAISED, BF_RECT));  // every line outside: nothing drawn
    EXPECT_EQ(controls_test::CountColor(s, kMarker), 16);
    EXPECT_FALSE(DrawEdge(nullptr, &r, EDGE_RAISED, BF_RECT));
    EXPECT_FALSE(DrawEdge(&dc, nullptr, EDGE_RAISED, BF_RECT));
}

TEST(ControlsFocusRect, InvertsAlternateOutlinePixelsAndUndoesItself) {
    raster::Surface s(12, 9, RGB(200, 100, 50));
    raster::DeviceContext dc(&s);
    const raster::Surface before = s;
    const raster::RECT r{2, 1, 9, 7};
    ASSERT_TRUE(DrawFocusRect(&dc, &r));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) {
            // With exclusive ends at 9 and 7 the last column is 8 and the last row 6. The
            // contains() test is needed because x == 2 alone would also match rows above and below
            // the rectangle.
            const bool outline = r.contains(x, y) && (x == 2 || x == 8 || y == 1 || y == 6);
            // Inverting takes each channel from 255: 200, 100, 50 becomes 55, 155, 205. The
            // pattern goes by x + y, so corner (2, 1) with sum 3 stays and (3, 1) with sum 4 is
            // flipped.
            const COLORREF want = outline && (x + y) % 2 == 0 ? RGB(55, 155, 205) : RGB(200, 100, 50);
            ASSERT_TRUE(PixelIs(s, x, y, want));
        }
    ASSERT_TRUE(DrawFocusRect(&dc, &r));
    EXPECT_TRUE(SameSurface(s, before));
    // Partly outside the surface: clipped, still its own inverse.
    const raster::RECT wide{-5, 3, 30, 40};
    DrawFocusRect(&dc, &wide);
    DrawFocusRect(&dc, &wide);
    EXPECT_TRUE(SameSurface(s, before));
}

TEST(ControlsStateText, PrefixParsing) {
    // underline is an index into display, or -1 for none. In "&&&x" the first two give a literal
    // "&" and the third marks x, index 1 of "&x". In "&a&b" the first mark wins, and in "ab&" a
    // mark with nothing after it is dropped. The Chinese case shows that the index counts
    // characters, not UTF-8 bytes.
    struct Case {
        const char* text;
        const char* display;
        int underline;
    } cases[] = {
        {"&File", "File", 0}, {"a&&b", "a&b", -1}, {"ab&", "ab", -1},    {"&&&x", "&x", 1},
        {"&a&b", "ab", 0},    {"", "", -1},        {"铅&笔", "铅笔", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const PrefixText t = ParsePrefixText(QString::fromUtf8(c.text));
        EXPECT_EQ(t.display, QString::fromUtf8(c.display));
        EXPECT_EQ(t.underline, c.underline);
    }
}

TEST(ControlsStateText, EnabledTextUsesTextColourAndDisabledIsEmbossed) {
    const QFont font(QStringLiteral("DejaVu Sans"), 9);
    const COLORREF back = RGB(120, 160, 90);
    const COLORREF red = RGB(255, 0, 0);

    raster::Surface enabled(60, 20, back);
    raster::DeviceContext dc(&enabled);
    dc.textColor = red;
    ASSERT_TRUE(DrawStateText(&dc, font, QStringLiteral("Wq"), 3, 2, DST_PREFIXTEXT));
    const int redPixels = controls_test::CountColor(enabled, red);
    EXPECT_GT(redPixels, 10);
    // The two colours must add up to all 1200 pixels; one blended edge pixel would make the sum
    // fall short.
    EXPECT_EQ(redPixels + controls_test::CountColor(enabled, back), 60 * 20) << "text is not aliased";

    raster::Surface disabled(60, 20, back);
    raster::DeviceContext ddc(&disabled);
    ddc.textColor = red;
    ASSERT_TRUE(DrawStateText(&ddc, font, QStringLiteral("Wq"), 3, 2, DST_PREFIXTEXT | DSS_DISABLED));
    const int shadow = controls_test::CountColor(disabled, Sys(raster::COLOR_BTNSHADOW));
    const int light = controls_test::CountColor(disabled, Sys(raster::COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(controls_test::CountColor(disabled, red), 0);
    // Equality also fixes the drawing order: a highlight laid over the shadow would cover some of
    // its pixels and lower this count.
    EXPECT_EQ(shadow, redPixels) << "the shadow pass is the text itself";
    EXPECT_GT(light, 0);
    EXPECT_EQ(shadow + light + controls_test::CountColor(disabled, back), 60 * 20);
    // The highlight pass sits one pixel down and right of the shadow pass.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            if (At(disabled, x, y) == Sys(raster::COLOR_BTNHIGHLIGHT)) {
                // Checked in this direction only, since highlight pixels hidden beneath the shadow
                // cannot be seen.
                EXPECT_EQ(At(enabled, x - 1, y - 1), red) << "highlight at (" << x << "," << y << ")";
            }
}

TEST(ControlsStateText, AccessKeyIsUnderlinedAndNullContextDrawsNothing) {
    const QFont font(QStringLiteral("DejaVu Sans"), 9);
    raster::Surface plain(40, 20, RGB(255, 255, 255));
    raster::Surface marked(40, 20, RGB(255, 255, 255));
    // Neither context is given a text colour, so the black expected below is the default of a new
    // DeviceContext.
    raster::DeviceContext a(&plain), b(&marked);
    DrawStateText(&a, font, QStringLiteral("ab"), 2, 1, DST_PREFIXTEXT);
    DrawStateText(&b, font, QStringLiteral("&ab"), 2, 1, DST_PREFIXTEXT);
    int extra = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            if (plain.at(x, y) != marked.at(x, y)) {
                // The "&" itself is not drawn, so both surfaces hold the same letters and whatever
                // differs is the underline.
                ++extra;
                EXPECT_EQ(At(marked, x, y), RGB(0, 0, 0));
                // The text starts at x 2, so the first letter ends at 2 plus its width.
                EXPECT_LT(x, 2 + TextWidth(font, QStringLiteral("a")))
                    << "underline only under the first letter";
            }
    EXPECT_GT(extra, 2);
    EXPECT_FALSE(DrawStateText(nullptr, font, QStringLiteral("ab"), 0, 0, DST_PREFIXTEXT));
    // Measuring counts the raw caption, "&" included.
    EXPECT_GT(TextWidth(font, QStringLiteral("&ab")), TextWidth(font, QStringLiteral("ab")));
}

TEST(ControlsFaces, NormalFaceRows) {
    const raster::Surface face = MakeNormalFace();
    ASSERT_EQ(face.width(), 113);
    ASSERT_EQ(face.height(), 25);
    const struct {
        int row;
        COLORREF color;
    } rows[] = {{0, RGB(255, 255, 255)},  {4, RGB(255, 255, 255)},  {5, RGB(254, 254, 254)},
                {7, RGB(252, 252, 252)},  {11, RGB(248, 248, 248)}, {14, RGB(241, 241, 241)},
                {15, RGB(240, 239, 240)}, {19, RGB(231, 229, 231)}, {24, RGB(220, 217, 220)}};
    // Compared as text so that a failure prints the three channels instead of one packed number.
    for (const auto& r : rows) EXPECT_EQ(Rgb(NormalFaceRow(r.row)), Rgb(r.color)) << "row " << r.row;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 113; ++x) ASSERT_TRUE(PixelIs(face, x, y, NormalFaceRow(y)));
}

TEST(ControlsFaces, ActiveFaceRowsAndArrow) {
    const raster::Surface face = MakeActiveFace();
    ASSERT_EQ(face.width(), 113);
    ASSERT_EQ(face.height(), 25);
    EXPECT_EQ(ActiveFaceRow(0), RGB(0, 172, 237));
    EXPECT_EQ(ActiveFaceRow(12), RGB(0, 157, 226));
    EXPECT_EQ(ActiveFaceRow(24), RGB(0, 139, 213));
    for (int y = 0; y < 25; ++y) {
        // Values for a row without an entry in kArrowRows: every x is below 1000, so the whole row
        // has to be blue.
        int firstX = 1000, lastX = -1;
        for (const ArrowRow& a : kArrowRows) {
            if (a.row == y) firstX = a.firstX, lastX = a.lastX;
        }
        for (int x = 0; x < 113; ++x) {
            const COLORREF blue = ActiveFaceRow(y);
            if (x < firstX || x > lastX) {
                ASSERT_TRUE(PixelIs(face, x, y, blue));
            } else if (x < lastX) {
                ASSERT_TRUE(PixelIs(face, x, y, RGB(255, 255, 255)));
            } else {  // the edge pixel lies between white and the row's blue
                const COLORREF c = At(face, x, y);
                // Blue rows have red 0 and the arrow has red 255, so a red strictly in between
                // shows a mix of both.
                EXPECT_GT(raster::GetRValue(c), 0);
                EXPECT_LT(raster::GetRValue(c), 255);
                EXPECT_GT(raster::GetGValue(c), raster::GetGValue(blue)) << "row " << y;
            }
        }
    }
}

TEST(ControlsFaces, PaletteFaceRamp) {
    const raster::Surface face = MakePaletteFace(256, 32);
    EXPECT_TRUE(PixelIs(face, 0, 0, RGB(246, 246, 246)));
    EXPECT_TRUE(PixelIs(face, 255, 31, RGB(242, 242, 242)));
    // Starts at 1 because each row is compared with the one above: grey, never brighter further
    // down, and the same at columns 0 and 200.
    for (int y = 1; y < 32; ++y) {
        const COLORREF c = At(face, 0, y);
        EXPECT_EQ(raster::GetRValue(c), raster::GetBValue(c));
        EXPECT_EQ(raster::GetRValue(c), raster::GetGValue(c));
        EXPECT_LE(raster::GetRValue(c), raster::GetRValue(At(face, 0, y - 1))) << "row " << y;
        EXPECT_EQ(At(face, 0, y), At(face, 200, y));
    }
}
