// The drawing functions above platform/raster tell the context's write watch of each pixel before
// they change it, like those of the raster layer: text output, the controls' edges, focus
// rectangles and state text, on surfaces of random content (the check of WriteWatchCheck.h).
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPainter>

#include "RasterTestUtil.h"
#include "WriteWatchCheck.h"
#include "controls/EdgeDrawing.h"
#include "controls/StateText.h"
#include "platform/forms/TextOutput.h"

using raster::HDC;
using raster::RECT;
using raster::RGB;
using raster::Surface;
using rastertest::Bound;
using rastertest::NoWriteEscapes;

namespace {

// Puts text, edges, focus rectangles and captions through NoWriteEscapes, then checks that the
// rectangle announced for a caption does not cut off its glyphs. Cases() returns closures that set
// the context's font and colour themselves and then draw, so each needs only a context. The
// captions come from one table that both tests read, so a new row is covered by both.
raster::FontSpec Font(double points, bool bold, bool italic, bool lines = false) {
    raster::FontSpec f;
    f.face = "DejaVu Sans";
    f.sizePoints = points;
    f.bold = bold;
    f.italic = italic;
    f.underline = lines;
    f.strikeout = lines;
    return f;
}

struct Case {
    std::string name;
    std::function<void(HDC)> draw;
    Bound bound;  // what the announcements must lie in
};

// The size is set in pixels rather than points, so it does not depend on the device's resolution.
QFont StateFont(bool italic) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(15);
    f.setItalic(italic);
    return f;
}

// A caption of the controls: text, flags, position and font.
struct StateTextCase {
    const char* text;
    unsigned flags;
    int x, y;
    bool italic;
};
// Covers an ampersand with and without DST_PREFIXTEXT, plain and disabled text, and upright and
// italic fonts. Two captions start at x = -2 and x = 40, so that they meet the edges of the 64 x
// 48 surface.
const StateTextCase kStateTexts[] = {
    {"Caption", 0, 3, 5, false},
    {"&File", controls::DST_PREFIXTEXT | controls::DSS_DISABLED, 0, 0, false},
    {"&jolly fjord", controls::DST_PREFIXTEXT, -2, 30, true},
    {"Wide & tall", controls::DSS_DISABLED, 40, 36, true},
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    const auto text = [](raster::FontSpec font, int x, int y, std::string s) {
        // Captures by copy, since the closure runs after Cases() and its arguments are gone.
        return [=](HDC dc) {
            dc->font = font;
            dc->textColor = RGB(1, 2, 3);
            forms::TextOutA(dc, x, y, s);
        };
    };
    cases.push_back({"TextOutA bold", text(Font(20, true, false), 2, 4, "Hello"), Bound::Dirty});
    cases.push_back(
        {"TextOutA italic over the left edge", text(Font(18, false, true), -3, 10, "fjord"), Bound::Dirty});
    cases.push_back({"TextOutA Chinese over the right edge", text(Font(16, false, false), 40, 20, "中文字"),
                     Bound::Dirty});
    cases.push_back({"TextOutA underlined and struck out", text(Font(14, false, false, true), 10, 28, "Ab"),
                     Bound::Dirty});
    const auto edge = [](RECT r, unsigned edge, unsigned sides) {
        // The address passed on is that of the closure's own copy of the rectangle, which lives as
        // long as the case does.
        return [=](HDC dc) { controls::DrawEdge(dc, &r, edge, sides); };
    };
    cases.push_back(
        {"DrawEdge raised", edge({2, 2, 40, 30}, controls::EDGE_RAISED, controls::BF_RECT), Bound::Dirty});
    // Of this rectangle only the top side, at y = 20, falls on the surface; the other three lie
    // beyond it.
    cases.push_back({"DrawEdge sunken over the edges",
                     edge({-5, 20, 70, 60}, controls::EDGE_SUNKEN, controls::BF_RECT), Bound::Dirty});
    cases.push_back({"DrawEdge inner, top and left",
                     edge({6, 8, 30, 40}, controls::BDR_RAISEDINNER, controls::BF_TOP | controls::BF_LEFT),
                     Bound::Dirty});
    const auto focus = [](RECT r) { return [=](HDC dc) { controls::DrawFocusRect(dc, &r); }; };
    cases.push_back({"DrawFocusRect", focus({2, 2, 40, 30}), Bound::Dirty});
    // Only the right side, near x = 20, is visible, so a single dotted column remains to be
    // announced.
    cases.push_back({"DrawFocusRect over the edges", focus({-3, -3, 20, 70}), Bound::Dirty});
    for (const StateTextCase& t : kStateTexts)
        cases.push_back({std::string("DrawStateText ") + t.text,
                         [t](HDC dc) {
                             dc->textColor = RGB(1, 2, 3);
                             controls::DrawStateText(dc, StateFont(t.italic), QString::fromUtf8(t.text), t.x,
                                                     t.y, t.flags);
                         },
                         Bound::Dirty});
    return cases;
}

}  // namespace

TEST(WriteWatchText, TextEdgesAndCaptionsAnnounceWhatTheyWriteBeforeWritingIt) {
    std::mt19937 rng(11);
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Surface s = rastertest::RandomSurface(rng, 64, 48);
        raster::DeviceContext dc(&s);
        const Surface before = s;
        // Setting the font and colour happens under the watch too, which does no harm because it
        // writes no pixels.
        EXPECT_TRUE(NoWriteEscapes(
            dc, [&] { c.draw(&dc); }, c.bound));
        EXPECT_FALSE(s == before) << "the case changes pixels, so there is something to announce";
    }
}

TEST(WriteWatchText, StateTextHeldToItsAnnouncedRectangleDrawsAllItsPixels) {
    // DrawStateText paints only inside the rectangle it announces: the same caption painted
    // without that limit gives the same pixels, so the rectangle holds all the glyphs.
    std::mt19937 rng(12);
    for (const StateTextCase& t : kStateTexts) {
        SCOPED_TRACE(t.text);
        // `free` is copied before anything is drawn, so both captions are painted over the same
        // random background, which matters for blended glyph edges.
        Surface s = rastertest::RandomSurface(rng, 64, 48), free = s;
        raster::DeviceContext dc(&s);
        dc.textColor = RGB(1, 2, 3);
        controls::DrawStateText(&dc, StateFont(t.italic), QString::fromUtf8(t.text), t.x, t.y, t.flags);
        // The image paints straight into the memory of `free` without copying it, so `free` must
        // outlive it. The stride counts pixels, hence the 4 bytes each, and RGB32 matches the
        // layout of Surface.
        QImage image(reinterpret_cast<uchar*>(free.data()), free.width(), free.height(), free.stride() * 4,
                     QImage::Format_RGB32);
        {
            // The inner block ends the painter before the pixels are compared and before the image
            // it paints on is destroyed.
            QPainter p(&image);
            // The colour must equal the dc.textColor set above, or the two captions would differ
            // for a reason unrelated to the rectangle.
            controls::PaintStateText(p, StateFont(t.italic), QString::fromUtf8(t.text), t.x, t.y, t.flags,
                                     RGB(1, 2, 3));
        }
        EXPECT_TRUE(rastertest::SameSurface(free, s));
    }
}
