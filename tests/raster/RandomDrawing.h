// Seeded random calls of every drawing operation of platform/raster on a small surface, for the
// tests that check a property of every operation (what it records, what it announces).
#pragma once
#include <memory>
#include <random>

#include "platform/raster/Gdi.h"
#include "platform/raster/PictureBoxPrimitives.h"

namespace rastertest {

// Draws a fresh pen, brush and stretch mode from the generator for every call, then lets the
// switch pick one drawing function and fill its arguments from the same generator. Cases 0 to 13
// plus the default make the 15 operations, so 14 means SetPixel, as does any number without a
// case. A test cycles with `iter % kOperations`, so a new case needs this count raised with it.
constexpr int kOperations = 15;

// Runs operation `op` with random arguments around (and beyond) a 24 x 20 surface.
inline void RandomOperation(int op, std::mt19937& rng, raster::HDC dc, raster::HDC other) {
    using namespace raster;
    // On the 24 x 20 surface, -10 to 34 gives points on it and past each edge. Extents from `e`
    // may be zero or negative; those from `w` are at least 1.
    std::uniform_int_distribution<int> c(-10, 34), e(-30, 30), w(1, 12), style(0, 5), colour(0, 3);
    const auto col = [&] { return RGB(colour(rng) * 80, 0, 0); };
    LineAttributes a{col(), w(rng), style(rng), colour(rng) % 2, col()};
    dc->pen = CreatePen(style(rng), w(rng), col());
    // Of the four values, 0 gives no brush, 1 a 3 x 2 pattern, and 2 and 3 a solid one, so half
    // the calls fill solidly.
    switch (colour(rng)) {
        case 0:
            dc->brush = NullBrush();
            break;
        case 1:
            dc->brush = CreatePatternBrush(std::make_shared<const Surface>(3, 2, col()));
            break;
        default:
            dc->brush = CreateSolidBrush(col());
    }
    SetStretchBltMode(dc, colour(rng) % 2 ? HALFTONE : COLORONCOLOR);
    switch (op) {
        case 0:
            PBLine(dc, c(rng), c(rng), c(rng), c(rng), a);
            break;
        case 1:
            PBBox(dc, c(rng), c(rng), c(rng), c(rng), a);
            break;
        case 2:
            PBFilledBox(dc, c(rng), c(rng), c(rng), c(rng), a);
            break;
        case 3:
            PBCircle(dc, c(rng), c(rng), w(rng) * 2, a);
            break;
        case 4:
            PBPSet(dc, c(rng), c(rng), a);
            break;
        case 5:
            Rectangle(dc, c(rng), c(rng), c(rng), c(rng));
            break;
        case 6:
            Ellipse(dc, c(rng), c(rng), c(rng), c(rng));
            break;
        case 7:
            RoundRect(dc, c(rng), c(rng), c(rng), c(rng), w(rng), w(rng));
            break;
        case 8:
            MoveToEx(dc, c(rng), c(rng), nullptr);
            LineTo(dc, c(rng), c(rng));
            break;
        case 9:
            // One call in four copies the surface onto itself, where source and destination may
            // overlap.
            BitBlt(dc, c(rng), c(rng), e(rng), e(rng), colour(rng) ? other : dc, c(rng), c(rng));
            break;
        case 10:
            StretchBlt(dc, c(rng), c(rng), e(rng), e(rng), colour(rng) ? other : dc, c(rng), c(rng), e(rng),
                       e(rng));
            break;
        case 11:
            TransparentBlt(dc, c(rng), c(rng), w(rng) * 2, w(rng), other, c(rng), c(rng), w(rng), w(rng),
                           col());
            break;
        case 12: {
            TRIVERTEX v[2];
            v[0].x = c(rng), v[0].y = c(rng), v[1].x = c(rng), v[1].y = c(rng);
            v[0].Red = 0xFF00, v[1].Green = 0x8000;
            const GRADIENT_RECT r{0, 1};
            GradientFill(dc, v, 2, &r, 1, static_cast<std::uint32_t>(colour(rng) % 2));
            break;
        }
        case 13: {
            const int x = c(rng), y = c(rng);
            const COLORREF seed = GetPixel(dc, x, y);
            // A surface fill needs the start pixel to have the given colour, so half the calls
            // pass the colour really found there.
            ExtFloodFill(dc, x, y, colour(rng) % 2 ? seed : col(),
                         colour(rng) % 2 ? FLOODFILLSURFACE : FLOODFILLBORDER);
            break;
        }
        default:
            SetPixel(dc, c(rng), c(rng), col());
    }
}

}  // namespace rastertest
