// Extreme arguments: every operation with coordinates and extents at the ends of int stays within
// the surface, finishes at once (cost follows the pixels touched) and, under the sanitizers,
// overflows nothing. Each case also checks what lands on the surface where that is clear.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

#include "RasterTestUtil.h"
#include "platform/raster/Gdi.h"
#include "platform/raster/PictureBoxPrimitives.h"

using namespace raster;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(200, 0, 0);

}  // namespace

TEST(RasterExtremes, HugeArgumentsStayInsideAndFinish) {
    constexpr int kMin = INT_MIN, kMax = INT_MAX;
    // Pen and fill share one colour, so a filled figure that covers the surface leaves the same
    // ink whether its outline or its interior lands there.
    LineAttributes wide;
    wide.color = kInk;
    wide.width = 200;
    wide.fillStyle = 0;
    wide.fillColor = kInk;
    const struct {
        const char* name;
        std::function<void(HDC, HDC)> draw;
        // False does not mean that nothing is painted, just that the result is not checked beyond
        // the dirty rectangle.
        bool paintsAll;  // the whole 16 x 12 surface ends up inked
    } cases[] = {
        {"line across", [&](HDC d, HDC) { PBLine(d, kMin, kMin, kMax, kMax, wide); }, false},
        {"line far away", [&](HDC d, HDC) { PBLine(d, kMax, kMax, kMax - 5, kMax, wide); }, false},
        {"thin line across",
         [&](HDC d, HDC) {
             // The ends are 4294967295 columns apart, which does not fit in an int, so even their
             // difference needs a wider type.
             PBLine(d, kMin, 3, kMax, 3, LineAttributes{kInk, 1, 0, 1, 0});
         },
         false},
        {"box around", [&](HDC d, HDC) { PBFilledBox(d, kMin, kMin, kMax, kMax, wide); }, true},
        {"circle around", [&](HDC d, HDC) { PBCircle(d, 8, 6, kMax, wide); }, false},
        {"filled circle around", [&](HDC d, HDC) { PBCircle(d, 8, 6, 1 << 20, wide); }, true},
        {"dot far away", [&](HDC d, HDC) { PBPSet(d, kMin, kMax, wide); }, false},
        {"ellipse around",
         [&](HDC d, HDC) {
             d->brush = CreateSolidBrush(kInk);
             Ellipse(d, kMin, kMin, kMax, kMax);
         },
         true},
        {"round rect around",
         [&](HDC d, HDC) {
             d->brush = CreateSolidBrush(kInk);
             // The corner sizes are extreme as well, one of them negative, and the surface must
             // still be covered.
             RoundRect(d, kMin, kMin, kMax, kMax, kMax, kMin);
         },
         true},
        {"gradient around",
         [&](HDC d, HDC) {
             TRIVERTEX v[2];
             v[0].x = kMin, v[0].y = kMin, v[1].x = kMax, v[1].y = kMax;
             // Vertex channels are 16 bits wide with the 8-bit value in the high byte, so 200 << 8
             // is the red of kInk. Both ends carry the same red, so it stays level across the
             // ramp.
             v[0].Red = v[1].Red = 200 << 8;
             const GRADIENT_RECT r{0, 1};
             GradientFill(d, v, 2, &r, 1, GRADIENT_FILL_RECT_H);
         },
         true},
        {"blit", [&](HDC d, HDC s) { BitBlt(d, kMin, kMin, kMax, kMax, s, kMax, kMax); }, false},
        {"stretch",
         [&](HDC d, HDC s) {
             SetStretchBltMode(d, HALFTONE);
             // The destination starts at kMax with extent kMin, and kMax + kMin + 1 = 0, so
             // mirrored it covers the surface from pixel 0 on. Negating kMin gives 2147483648,
             // which an int cannot hold.
             StretchBlt(d, kMax, kMax, kMin, kMin, s, kMin, kMin, kMax, kMax);
             SetStretchBltMode(d, COLORONCOLOR);
             StretchBlt(d, kMin, kMin, kMax, kMax, s, 0, 0, kMin, kMin);
         },
         false},
        {"keyed stretch",
         [&](HDC d, HDC s) { TransparentBlt(d, kMin, kMin, kMax, kMax, s, kMin, 0, kMax, kMax, 0); }, false},
        {"line to",
         [&](HDC d, HDC) {
             d->pen = CreatePen(PS_DOT, 1, kInk);
             // The pen position is kept in the context between the two calls, so LineTo starts
             // from here. The dotted pattern must be worked out where the line meets the surface,
             // as stepping along from the start would take over four billion steps.
             MoveToEx(d, kMin, kMin, nullptr);
             LineTo(d, kMax, kMax);
         },
         false},
    };
    for (const auto& c : cases) {
        Surface s(16, 12, kWhite), src(5, 4, kInk);
        DeviceContext dc(&s), sc(&src);
        c.draw(&dc, &sc);
        // Cutting a rectangle to the surface leaves it unchanged just when it already lies inside,
        // so this is a containment test.
        EXPECT_TRUE(Intersect(dc.dirty, s.bounds()) == dc.dirty) << c.name;
        if (c.paintsAll) {
            EXPECT_TRUE(rastertest::Painted(s, kWhite) == s.bounds()) << c.name;
        }
    }
}
