// Surface allocation, copies and resizing; colours, the system-colour table and single pixels.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "RasterTestUtil.h"
#include "platform/raster/Color.h"
#include "platform/raster/Gdi.h"
#include "platform/raster/Surface.h"

using namespace raster;
using rastertest::At;

// Pins down what the other raster tests rely on: how Surface stores, refuses, resizes and copies
// pixels, how OLE colour values become plain ones, and what GetPixel and SetPixel return. A
// COLORREF keeps red in its low byte while a stored pixel keeps blue there with 0xFF on top, so
// values pass through ToPixel and FromPixel between the two. Most tests build a small surface,
// change it and compare single pixels; the colour tests walk tables of cases instead.
TEST(RasterSurface, PixelLayoutIsRgb32) {
    Surface s(2, 1, RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(s.at(0, 0), 0xFF112233u);  // memory order B, G, R, X
    EXPECT_EQ(FromPixel(s.at(1, 0)), RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(s.byteCount(), 8u);
}

TEST(RasterSurface, RefusesBadSizesBeforeChanging) {
    EXPECT_THROW(Surface(-1, 4), std::length_error);
    EXPECT_THROW(Surface(1 << 16, 1 << 15), std::bad_alloc);  // 2^31 pixels, above the limit
    EXPECT_THROW(Surface(65536, 65536), std::bad_alloc);      // 32-bit product would wrap to 0

    // A refused resize must leave both size and pixels as they were, which the copy taken first
    // proves.
    Surface s(3, 2, RGB(1, 2, 3));
    const Surface before = s;
    EXPECT_THROW(s.resize(1 << 16, 1 << 15, 0), std::bad_alloc);
    EXPECT_THROW(s.resize(-5, 2, 0), std::length_error);
    EXPECT_TRUE(rastertest::SameSurface(before, s));
}

TEST(RasterSurface, EmptySizesAreValid) {
    Surface s(0, 7);
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.height(), 7);
    s.fill(RGB(1, 1, 1));
    // Clipped to a surface 0 wide, the 5 x 5 rectangle has no pixels left, so nothing may be
    // written.
    s.fillRect(RECT{0, 0, 5, 5}, 0);
    Surface copy = s;
    EXPECT_TRUE(copy == s);
}

TEST(RasterSurface, ResizeKeepsTopLeftAndFillsNewArea) {
    Surface s(2, 2, RGB(9, 9, 9));
    s.at(1, 1) = ToPixel(RGB(1, 2, 3));
    // Going from 2 x 2 to 3 x 1 keeps (0,0) and (1,0), drops row 1 and fills only the new column
    // 2.
    s.resize(3, 1, RGB(7, 7, 7));
    ASSERT_EQ(s.width(), 3);
    ASSERT_EQ(s.height(), 1);
    EXPECT_EQ(At(s, 0, 0), RGB(9, 9, 9));
    EXPECT_EQ(At(s, 2, 0), RGB(7, 7, 7));
    s.resize(3, 3, RGB(5, 5, 5));
    EXPECT_EQ(At(s, 1, 1), RGB(5, 5, 5));  // the old (1,1) was cut off by the first resize
}

TEST(RasterSurface, FillRectClipsAndCopiesAreDeep) {
    Surface s(4, 3, 0);
    // Columns -2 to 2 and rows 1 to 10 are cut to 0 to 2 and 1 to 3 on the 4 x 3 surface; right
    // and bottom are exclusive.
    s.fillRect(RECT{-2, 1, 2, 10}, RGB(255, 0, 0));
    EXPECT_EQ(rastertest::Str(rastertest::Painted(s, 0)), "[0,1 - 2,3)");
    Surface c = s;
    c.at(3, 0) = ToPixel(RGB(1, 1, 1));
    EXPECT_EQ(At(s, 3, 0), 0u);
    EXPECT_FALSE(c == s);
}

TEST(RasterColor, SystemTable) {
    const struct {
        int index;
        COLORREF rgb;
    } cases[] = {
        {COLOR_WINDOW, RGB(255, 255, 255)},        {COLOR_BTNFACE, RGB(240, 240, 240)},
        {COLOR_BTNSHADOW, RGB(160, 160, 160)},     {COLOR_BTNTEXT, RGB(0, 0, 0)},
        {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},  {COLOR_3DDKSHADOW, RGB(105, 105, 105)},
        {COLOR_3DLIGHT, RGB(227, 227, 227)},       {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
        {COLOR_GRAYTEXT, RGB(109, 109, 109)},      {COLOR_HIGHLIGHT, RGB(0, 120, 215)},
        {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)}, {COLOR_INFOBK, RGB(255, 255, 225)},
    };
    for (const auto& c : cases) {
        // No expected colour equals 1, so a call that returns true without storing a result still
        // fails.
        COLORREF out = 1;
        EXPECT_TRUE(OleTranslateColor(SystemColorValue(static_cast<SystemColor>(c.index)), &out)) << c.index;
        EXPECT_EQ(out, c.rgb) << "system colour " << c.index;
        EXPECT_EQ(GetSysColor(c.index), c.rgb);
    }
}

TEST(RasterColor, OleTranslation) {
    const struct {
        std::uint32_t ole;
        bool ok;
        COLORREF rgb;
    } cases[] = {
        {0x00123456u, true, 0x00123456u},  // plain colours translate to themselves
        {0x00000000u, true, 0},           {0x80000005u, true, RGB(255, 255, 255)},
        {0x8000001Fu, false, 0},                                    // index 31: outside the table
        {0x800000FFu, false, 0},          {0x80010005u, false, 0},  // bits between the flag and the index
        {0x01000005u, false, 0},                                    // a palette index, not a plain colour
        {0xFFFFFFFFu, false, 0},
    };
    for (const auto& c : cases) {
        COLORREF out = 0xABCDEFu;
        EXPECT_EQ(OleTranslateColor(static_cast<std::int32_t>(c.ole), &out), c.ok) << std::hex << c.ole;
        EXPECT_EQ(out, c.ok ? c.rgb : 0xABCDEFu) << std::hex << c.ole;  // untouched on failure
        // ResolveOleColor has no way to report failure: it gives black for the values that
        // OleTranslateColor refuses.
        EXPECT_EQ(ResolveOleColor(static_cast<std::int32_t>(c.ole)), c.ok ? c.rgb : 0u);
    }
    EXPECT_EQ(GetSysColor(-1), CLR_INVALID);
}

TEST(RasterPixels, GetAndSetInsideAndOutside) {
    Surface s(3, 2, RGB(10, 20, 30));
    DeviceContext dc(&s);
    EXPECT_EQ(GetPixel(&dc, 2, 1), RGB(10, 20, 30));
    // SetPixel returns the colour it has set, not the one it replaced.
    EXPECT_EQ(SetPixel(&dc, 1, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(&dc, 1, 0), RGB(1, 2, 3));
    // takeDirty also clears the rectangle; the check after the loop needs that to show that
    // refused pixels record nothing.
    EXPECT_TRUE(dc.takeDirty() == (RECT{1, 0, 2, 1}));
    // Each point lies one step beyond a different edge of the 3 x 2 surface.
    for (const POINT p : {POINT{-1, 0}, POINT{3, 0}, POINT{0, -1}, POINT{0, 2}}) {
        EXPECT_EQ(GetPixel(&dc, p.x, p.y), CLR_INVALID);
        EXPECT_EQ(SetPixel(&dc, p.x, p.y, 0), CLR_INVALID);
    }
    EXPECT_TRUE(dc.dirty.empty());
    DeviceContext none;
    EXPECT_EQ(GetPixel(&none, 0, 0), CLR_INVALID);
}
