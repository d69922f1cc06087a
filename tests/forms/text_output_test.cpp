// Text output: colour and position of TextOutA, the transparent background, one line, the font
// attributes, code-page conversion of Chinese text and unpaired surrogates, measurement, clipping
// at the surface edge and PictureBox::Print.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <QString>

#include "platform/forms/PictureBox.h"
#include "platform/forms/TextOutput.h"

namespace {

using raster::COLORREF;
using raster::RGB;

// The two colours differ in all three channels, so a blended edge pixel can be told from both the
// background and full ink.
constexpr COLORREF kBack = RGB(0, 0, 160);
constexpr COLORREF kInk = RGB(255, 40, 0);

struct Ink {
    raster::RECT box;  // pixels that differ from the background
    int exact = 0;     // pixels exactly of the ink colour
    int count = 0;
};

// Scans the whole surface. Pixel (x, y) enters the box as {x, y, x + 1, y + 1}, so right and
// bottom are exclusive. The union relies on the empty starting box adding nothing; otherwise each
// result would reach back to (0, 0).
Ink Inspect(const raster::Surface& s) {
    Ink ink;
    const std::uint32_t back = raster::ToPixel(kBack);
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            if (s.at(x, y) == back) continue;
            ++ink.count;
            if (s.at(x, y) == raster::ToPixel(kInk)) ++ink.exact;
            ink.box = raster::Union(ink.box, raster::RECT{x, y, x + 1, y + 1});
        }
    return ink;
}

raster::FontSpec Font(double points, bool bold = false) {
    raster::FontSpec f;
    f.face = "DejaVu Sans";
    f.sizePoints = points;
    f.bold = bold;
    return f;
}

struct Canvas {
    // The surface has to stay declared before the context: members are initialised in declaration
    // order, and the context is built on the surface's address.
    raster::Surface surface{160, 60, kBack};
    raster::DeviceContext dc{&surface};
    explicit Canvas(const raster::FontSpec& font) {
        dc.font = font;
        dc.textColor = kInk;
    }
};

TEST(TextOutput, ColourPositionAndTransparentBackground) {
    const raster::FontSpec font = Font(20, /*bold=*/true);
    const forms::TextSize size = forms::TextExtent(font, "HI");
    Canvas at0(font);
    ASSERT_TRUE(forms::TextOutA(&at0.dc, 0, 0, "HI"));
    const Ink ref = Inspect(at0.surface);
    ASSERT_GT(ref.count, 0);
    EXPECT_GT(ref.exact, 0) << "solid stems are exactly the text colour";
    EXPECT_GE(ref.box.left, 0);
    // One pixel of slack is allowed to the right of the measured width.
    EXPECT_LE(ref.box.right, size.cx + 1);
    EXPECT_LE(ref.box.bottom, size.cy);
    // Every other position gives the same pixels, shifted: (x, y) is the top-left of the cell.
    struct Pos {
        int x, y;
    };
    for (const Pos p : {Pos{7, 3}, Pos{40, 20}}) {
        Canvas c(font);
        forms::TextOutA(&c.dc, p.x, p.y, "HI");
        // The bounds keep the shifted coordinates on the surface. For (40, 20) this compares a
        // region of 120 by 40 pixels with the same region of the reference.
        for (int y = 0; y + p.y < c.surface.height(); ++y)
            for (int x = 0; x + p.x < c.surface.width(); ++x)
                ASSERT_EQ(c.surface.at(x + p.x, y + p.y), at0.surface.at(x, y))
                    << "text at (" << p.x << ", " << p.y << "), pixel (" << x + p.x << ", " << y + p.y << ")";
        // An intersection equal to the ink box means the box lies inside the dirty rectangle,
        // which may be larger.
        EXPECT_TRUE(raster::Intersect(c.dc.dirty, Inspect(c.surface).box) == Inspect(c.surface).box)
            << "the dirty rectangle covers the text";
    }
}

TEST(TextOutput, OneLineAndNothingForEmptyText) {
    const raster::FontSpec font = Font(12);
    Canvas one(font);
    forms::TextOutA(&one.dc, 2, 2, "A\nB\r\nC");
    const Ink ink = Inspect(one.surface);
    // The text starts at y = 2, so its ink must end within one cell height below that.
    EXPECT_LE(ink.box.bottom, 2 + forms::TextExtent(font, "A").cy) << "line breaks start no new line";
    EXPECT_EQ(forms::TextExtent(font, "A\nB").cy, forms::TextExtent(font, "AB").cy);

    Canvas none(font);
    // Empty text counts as success but leaves no trace, either in the pixels or in the dirty
    // rectangle.
    EXPECT_TRUE(forms::TextOutA(&none.dc, 2, 2, ""));
    EXPECT_EQ(Inspect(none.surface).count, 0);
    EXPECT_TRUE(none.dc.dirty.empty());
    // A negative length and a null context are refused with false.
    EXPECT_FALSE(forms::TextOutA(&none.dc, 0, 0, "x", -1));
    EXPECT_FALSE(forms::TextOutA(nullptr, 0, 0, "x"));
}

TEST(TextOutput, ClipsAtTheSurfaceEdge) {
    Canvas c(Font(20));
    struct Pos {
        int x, y;
    };
    // The first two positions cross the lower-right and upper-left edges; the other two lie far
    // outside the 160 by 60 surface. Text that can't be seen still returns true.
    for (const Pos p : {Pos{150, 50}, Pos{-15, -10}, Pos{100000, 5}, Pos{-100000, -100000}}) {
        // The canvas is shared by all positions, so the rectangle is cleared to judge each call by
        // itself.
        c.dc.dirty = raster::RECT{};
        EXPECT_TRUE(forms::TextOutA(&c.dc, p.x, p.y, "WWWW"));
        // Equality holds only if the dirty rectangle doesn't reach past the surface.
        EXPECT_TRUE(raster::Intersect(c.dc.dirty, c.surface.bounds()) == c.dc.dirty);
    }
}

TEST(TextOutput, DrawsBeyondThePainterCoordinateLimit) {
    // QPainter clamps coordinates at 32767; text far out on a wide surface is drawn all the same.
    raster::Surface wide(40100, 30, kBack);
    raster::DeviceContext dc(&wide);
    dc.font = Font(14, /*bold=*/true);
    dc.textColor = kInk;
    forms::TextOutA(&dc, 40000, 2, "HI");
    // Ten pixels are left for glyph edges to the left of x = 40000. Text drawn at a clamped
    // coordinate would give a far smaller left edge.
    EXPECT_GE(dc.dirty.left, 39990);
    int inked = 0;
    // Each comparison adds 0 or 1, so this counts the changed pixels in the last 100 columns.
    for (int y = 0; y < 30; ++y)
        for (int x = 40000; x < 40100; ++x) inked += wide.at(x, y) != raster::ToPixel(kBack);
    EXPECT_GT(inked, 20);
}

TEST(TextOutput, FontAttributesChangeTheGlyphs) {
    const raster::FontSpec plain = Font(14);
    struct Case {
        const char* name;
        raster::FontSpec font;
    };
    // Each copy differs from the plain font in one attribute, so a changed picture can be traced
    // to that attribute.
    raster::FontSpec bold = plain, italic = plain, underline = plain;
    bold.bold = true;
    italic.italic = true;
    underline.underline = true;
    Canvas ref(plain);
    forms::TextOutA(&ref.dc, 4, 4, "Hello");
    const Ink refInk = Inspect(ref.surface);
    for (const Case& c : {Case{"bold", bold}, Case{"italic", italic}, Case{"underline", underline}}) {
        Canvas other(c.font);
        forms::TextOutA(&other.dc, 4, 4, "Hello");
        EXPECT_FALSE(other.surface == ref.surface) << c.name;
        if (std::string(c.name) == "underline") {
            EXPECT_GT(Inspect(other.surface).box.bottom, refInk.box.bottom) << "the underline lies below";
        }
        if (std::string(c.name) == "bold") {
            EXPECT_GT(Inspect(other.surface).count, refInk.count) << "bold strokes cover more";
        }
    }
    // 72 points make an inch. At 96 dpi, 14 points are 18.67 pixels, which rounds to 19.
    EXPECT_EQ(forms::FontPixelSize(plain), static_cast<int>(std::lround(14 * forms::ScreenDpi() / 72.0)));
    EXPECT_GT(forms::TextExtent(Font(24), "Hello").cx, forms::TextExtent(plain, "Hello").cx);
}

TEST(TextOutput, SystemCodePageKeepsEveryScript) {
    struct Case {
        QString text;
        std::string bytes;
    };
    // The expected bytes are UTF-8, and an unpaired surrogate becomes U+FFFD, the bytes EF BF BD.
    // The literal for the German word is split before its last letter because a hex escape takes
    // in every hex digit that follows, and "e" is one.
    const Case cases[] = {
        {QString::fromUtf8("测试"), "\xE6\xB5\x8B\xE8\xAF\x95"},
        {QString::fromUtf8("Größe"),
         "Gr\xC3\xB6\xC3\x9F"
         "e"},
        {QString(QChar(0xD800)), "\xEF\xBF\xBD"},                   // lone high surrogate
        {QString::fromUtf16(u"a\xDC00z"), "a\xEF\xBF\xBDz"},        // lone low surrogate
        {QString::fromUtf16(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80"},  // a proper pair survives
    };
    for (const Case& c : cases) {
        EXPECT_EQ(forms::ToSystemCodePage(c.text), c.bytes);
    }
    EXPECT_EQ(forms::FromSystemCodePage("\xE6\xB5\x8B", 3), QString::fromUtf8("测"));
    // The byte FF can't occur in UTF-8. It turns into one U+FFFD while its neighbours survive, so
    // a bad byte doesn't swallow the text after it.
    EXPECT_EQ(forms::FromSystemCodePage("a\xFF"
                                        "b",
                                        3),
              QString::fromUtf16(u"a\xFFFD"
                                 "b"));
}

TEST(TextOutput, ChineseTextIsDrawnAndMeasured) {
    raster::FontSpec font = Font(16);
    font.face = "WenQuanYi Micro Hei";
    const std::string text = forms::ToSystemCodePage(QString::fromUtf8("中文"));
    Canvas c(font);
    forms::TextOutA(&c.dc, 0, 0, text);
    const Ink ink = Inspect(c.surface);
    EXPECT_GT(ink.count, 30);
    const forms::TextSize size = forms::TextExtent(font, text);
    // A full-width character is about as wide as the font is high. At 96 dpi, 16 points are 21
    // pixels, so two characters need at least 40 after the allowance of 2.
    EXPECT_GE(size.cx, 2 * forms::FontPixelSize(font) - 2) << "two full-width characters";
    EXPECT_LE(ink.box.right, size.cx + 1);
}

TEST(TextOutput, PictureBoxPrintAdvancesTheCurrentPosition) {
    forms::PictureBox box(200, 100);
    // Inspect() compares with kBack, so the box needs that very background; otherwise each blank
    // pixel would count as ink.
    box.SetBackColor(static_cast<forms::OleColor>(kBack));
    box.SetForeColor(static_cast<forms::OleColor>(kInk));
    box.SetFont(Font(12));
    box.SetCurrentX(10);
    box.SetCurrentY(5);
    box.Print("Vantoro");
    // Print ends the line: x returns to 0 rather than to the 10 it started from, and y moves down
    // by one text height.
    EXPECT_EQ(box.CurrentX(), 0.0f);
    EXPECT_EQ(box.CurrentY(), 5.0f + box.TextHeight("Vantoro"));
    const Ink ink = Inspect(box.Image());
    EXPECT_GE(ink.box.left, 10);
    EXPECT_GE(ink.box.top, 5);
    EXPECT_LE(ink.box.right, 10 + box.TextWidth("Vantoro") + 1);
    // The height comes from the font and not from the characters, so an empty string is as high as
    // a word but has no width.
    EXPECT_EQ(box.TextHeight(""), box.TextHeight("Vantoro"));
    EXPECT_EQ(box.TextWidth(""), 0);
    EXPECT_TRUE(box.Screen() == box.Image()) << "persistent text shows on screen";
}

}  // namespace
