// BitBlt, StretchBlt (nearest and HALFTONE, mirrors) and TransparentBlt, against brute-force
// references on seeded random images.
#include <gtest/gtest.h>

#include <random>

#include "RasterTestUtil.h"
#include "platform/raster/Gdi.h"

using namespace raster;
using rastertest::At;
using rastertest::RandomSurface;
using rastertest::SameSurface;

namespace {

// Reference copy: every destination pixel whose source lies on the (unchanged) source surface.
void ReferenceBlt(Surface& dst, int x, int y, int cx, int cy, const Surface& src, int xs, int ys) {
    const Surface from = src;  // read the source as it was
    for (int j = 0; j < cy; ++j)
        for (int i = 0; i < cx; ++i) {
            const int dx = x + i, dy = y + j, sx = xs + i, sy = ys + j;
            // A pixel that falls off either surface is skipped, so the destination keeps its old
            // colour there; it is not cleared.
            if (dst.bounds().contains(dx, dy) && from.bounds().contains(sx, sy))
                dst.at(dx, dy) = from.at(sx, sy);
        }
}

// One direction of a stretch after normalisation: first destination pixel and count, first source
// pixel and count. With nonzero input both counts are positive, and mirror is set when exactly one
// of the two extents was negative.
struct Axis {
    long d0, dn, s0, sn;
    bool mirror;
};

// Normalisation written out: a negative destination extent covers x+w+1 .. x, a negative source
// extent xs+ws .. xs-1.
Axis MakeAxis(long d, long dl, long s, long sl) {
    Axis a{d, dl, s, sl, false};
    // Example: a 7 pixel flip passes d = 6, dl = -7, which becomes d0 = 6 - 7 + 1 = 0 and dn = 7,
    // mirrored.
    if (dl < 0) a = Axis{d + dl + 1, -dl, s, sl, !a.mirror};
    // There is no + 1 on the source side: s = 7, sl = -7 gives s0 = 0 and sn = 7. The flag is
    // toggled, not set, so two negative extents cancel and the picture comes out upright.
    if (sl < 0) a = Axis{a.d0, a.dn, s + sl, -sl, !a.mirror};
    return a;
}

// Reference nearest stretch: each destination pixel takes the source pixel under its centre.
void ReferenceNearest(Surface& dst, int x, int y, int w, int h, const Surface& srcIn, int xs, int ys, int ws,
                      int hs, bool useKey = false, COLORREF key = 0) {
    // Callers may pass the same surface as source and destination, so the pixels are read from a
    // copy that the writes below cannot change.
    const Surface src = srcIn;
    const Axis ax = MakeAxis(x, w, xs, ws), ay = MakeAxis(y, h, ys, hs);
    for (long j = 0; j < ay.dn; ++j)
        for (long i = 0; i < ax.dn; ++i) {
            // Mirroring reverses the index into the source and leaves the destination position
            // alone: with dn = 7, destination pixel 0 samples as if it were pixel 6.
            const long ki = ax.mirror ? ax.dn - 1 - i : i, kj = ay.mirror ? ay.dn - 1 - j : j;
            // Stretching 8 pixels to 12, destination pixels 0, 1 and 2 have their centres at 0.33,
            // 1.0 and 1.67 in the source and take source pixels 0, 1 and 1. The values are not
            // negative, so the conversion to long rounds down.
            const double u = (ki + 0.5) * double(ax.sn) / double(ax.dn),
                         v = (kj + 0.5) * double(ay.sn) / double(ay.dn);
            const long sx = ax.s0 + long(u), sy = ay.s0 + long(v);
            const long dx = ax.d0 + i, dy = ay.d0 + j;
            if (!dst.bounds().contains(int(dx), int(dy)) || !src.bounds().contains(int(sx), int(sy)))
                continue;
            // The key is compared with the source pixel chosen for this position, and a match
            // leaves the destination as it was.
            if (useKey && At(src, int(sx), int(sy)) == key) continue;
            dst.at(int(dx), int(dy)) = src.at(int(sx), int(sy));
        }
}

// Reference area average: every source pixel of the source rectangle weighted by its overlap
// with the destination pixel's footprint, in exact integers, rounded half up.
void ReferenceHalftone(Surface& dst, int x, int y, int w, int h, const Surface& srcIn, int xs, int ys, int ws,
                       int hs) {
    const Surface src = srcIn;
    const Axis ax = MakeAxis(x, w, xs, ws), ay = MakeAxis(y, h, ys, hs);
    // Both pixels are measured on an axis of sn * dn units, where destination pixel k covers k*sn
    // to (k+1)*sn and source pixel j covers j*dn to (j+1)*dn. For sn = 3 and dn = 2, destination
    // pixel 0 covers 0 to 3, so source pixel 0 weighs 2 and source pixel 1 weighs 1. Pixels that
    // do not meet give 0, not a negative weight.
    const auto overlap = [](long k, long j, long sn, long dn) {
        return std::max(0L, std::min((k + 1) * sn, (j + 1) * dn) - std::max(k * sn, j * dn));
    };
    for (long j = 0; j < ay.dn; ++j)
        for (long i = 0; i < ax.dn; ++i) {
            const long dx = ax.d0 + i, dy = ay.d0 + j;
            if (!dst.bounds().contains(int(dx), int(dy))) continue;
            const long ki = ax.mirror ? ax.dn - 1 - i : i, kj = ay.mirror ? ay.dn - 1 - j : j;
            unsigned long sum[3] = {0, 0, 0}, total = 0;
            for (long sj = 0; sj < ay.sn; ++sj)
                for (long si = 0; si < ax.sn; ++si) {
                    // The area shared by two rectangles is the product of the overlaps along each
                    // axis.
                    const long wgt = overlap(ki, si, ax.sn, ax.dn) * overlap(kj, sj, ay.sn, ay.dn);
                    const int px = int(ax.s0 + si), py = int(ay.s0 + sj);
                    // Source pixels off the surface add neither colour nor weight, so the average
                    // is over the pixels that exist and does not darken towards the edge.
                    if (wgt == 0 || !src.bounds().contains(px, py)) continue;
                    const COLORREF c = At(src, px, py);
                    sum[0] += wgt * GetRValue(c), sum[1] += wgt * GetGValue(c), sum[2] += wgt * GetBValue(c);
                    total += wgt;
                }
            // The footprint lies wholly off the source: the destination pixel stays as it was, and
            // the division below is never by zero.
            if (total == 0) continue;
            // Adding half the total rounds halves up. Four equal weights over values 0, 0, 0 and 2
            // give (2 + 2) / 4 = 1.
            const auto ch = [&](int k) { return int((sum[k] + total / 2) / total); };
            dst.at(int(dx), int(dy)) = ToPixel(RGB(ch(0), ch(1), ch(2)));
        }
}

}  // namespace

TEST(RasterBitBlt, OverlappingCopiesReadTheUnchangedSource) {
    std::mt19937 rng(7);
    // On the 16 x 12 surface the copies shift diagonally, sideways and vertically, each in both
    // directions, so a copy loop running in one fixed order would overwrite source pixels before
    // reading them. One case copies onto itself, and the last two run over the edges.
    const struct {
        int x, y, cx, cy, xs, ys;
    } cases[] = {
        {3, 2, 10, 8, 0, 0}, {0, 0, 10, 8, 3, 2},    {4, 0, 12, 9, 0, 0},
        {0, 0, 12, 9, 4, 0}, {0, 3, 16, 9, 0, 0},    {0, 0, 16, 9, 0, 3},
        {1, 1, 5, 5, 1, 1},  {-3, -2, 20, 20, 2, 1}, {5, 4, 20, 20, -2, -3},
    };
    for (const auto& c : cases) {
        // A new picture for each case, with ref copied before the blit so that both start out the
        // same.
        Surface s = RandomSurface(rng, 16, 12);
        Surface ref = s;
        DeviceContext dc(&s);
        EXPECT_TRUE(BitBlt(&dc, c.x, c.y, c.cx, c.cy, &dc, c.xs, c.ys));
        ReferenceBlt(ref, c.x, c.y, c.cx, c.cy, ref, c.xs, c.ys);
        EXPECT_TRUE(SameSurface(ref, s))
            << c.x << "," << c.y << " " << c.cx << "x" << c.cy << " from " << c.xs << "," << c.ys;
    }
}

TEST(RasterBitBlt, ClipsToBothSurfacesAndReportsDirty) {
    std::mt19937 rng(8);
    for (int iter = 0; iter < 300; ++iter) {
        // Positions reach well outside the 13 x 11 destination and the 9 x 7 source, and sizes
        // start at 0, so empty copies and copies clipped away entirely occur too.
        std::uniform_int_distribution<int> c(-12, 20), n(0, 25);
        Surface src = RandomSurface(rng, 9, 7), dst = RandomSurface(rng, 13, 11), ref = dst;
        DeviceContext ds(&src), dd(&dst);
        const int x = c(rng), y = c(rng), cx = n(rng), cy = n(rng), xs = c(rng), ys = c(rng);
        BitBlt(&dd, x, y, cx, cy, &ds, xs, ys);
        ReferenceBlt(ref, x, y, cx, cy, src, xs, ys);
        ASSERT_TRUE(SameSurface(ref, dst))
            << x << "," << y << " " << cx << "x" << cy << " from " << xs << "," << ys;
        // The expected area is the requested rectangle cut to the destination and to the source
        // surface moved into destination coordinates. With x = 4 and xs = -2, source column 0
        // lands on column 6, so columns 6 to 12 may change. Dirty has to equal this area, not just
        // contain it.
        const RECT changed = Intersect(RECT{x, y, x + cx, y + cy},
                                       Intersect(dst.bounds(), RECT{x - xs, y - ys, x - xs + 9, y - ys + 7}));
        ASSERT_TRUE(dd.dirty == changed) << rastertest::Str(dd.dirty);
    }
    Surface s(2, 2);
    DeviceContext dc(&s);
    EXPECT_FALSE(BitBlt(&dc, 0, 0, 1, 1, &dc, 0, 0, /*rop=*/0x00EE0086u));  // only SRCCOPY
}

TEST(RasterStretchBlt, FlipsAreExactMirrors) {
    const int W = 7, H = 5;
    std::mt19937 rng(3);
    const Surface original = RandomSurface(rng, W, H);
    // The first two flips use a negative destination extent and so start at the last pixel, W - 1
    // or H - 1. The third uses negative source extents, which start one past the end, at W and H.
    const struct {
        int x, y, w, h, xs, ys, ws, hs;
        bool mirrorX, mirrorY;
    } flips[] = {
        {W - 1, 0, -W, H, 0, 0, W, H, true, false},
        {0, H - 1, W, -H, 0, 0, W, H, false, true},
        {0, 0, W, H, W, H, -W, -H, true, true},
    };
    // HALFTONE must give exact mirrors as well: at one to one each footprint covers a single
    // source pixel, so there is nothing to average.
    for (int mode : {COLORONCOLOR, HALFTONE})
        for (const auto& f : flips) {
            Surface s = original;  // in place, on its own context, as the flips run
            DeviceContext dc(&s);
            SetStretchBltMode(&dc, mode);
            EXPECT_TRUE(StretchBlt(&dc, f.x, f.y, f.w, f.h, &dc, f.xs, f.ys, f.ws, f.hs));
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    ASSERT_EQ(s.at(f.mirrorX ? W - 1 - x : x, f.mirrorY ? H - 1 - y : y), original.at(x, y))
                        << "mode " << mode << " flip " << f.w << "," << f.h << " pixel " << x << "," << y;
        }
}

TEST(RasterStretchBlt, NearestMatchesReference) {
    std::mt19937 rng(11);
    // Extents run through negative values and zero, so mirrored and empty stretches are both
    // drawn.
    std::uniform_int_distribution<int> pos(-6, 14), ext(-20, 20);
    for (int iter = 0; iter < 1500; ++iter) {
        const Surface src = RandomSurface(rng, 11, 9);
        Surface dst = RandomSurface(rng, 15, 13), ref = dst;
        // The context takes a non-const surface, hence the cast; src serves just as the source of
        // the stretch.
        DeviceContext ds(const_cast<Surface*>(&src)), dd(&dst);
        const int x = pos(rng), y = pos(rng), w = ext(rng), h = ext(rng);
        const int xs = pos(rng), ys = pos(rng), ws = ext(rng), hs = ext(rng);
        SetStretchBltMode(&dd, COLORONCOLOR);
        StretchBlt(&dd, x, y, w, h, &ds, xs, ys, ws, hs);
        // A zero extent must leave the destination untouched. The guard is needed because with ws
        // = 0 the reference would still paint, taking the pixel at xs for each column.
        if (w != 0 && h != 0 && ws != 0 && hs != 0) ReferenceNearest(ref, x, y, w, h, src, xs, ys, ws, hs);
        ASSERT_TRUE(SameSurface(ref, dst))
            << x << "," << y << " " << w << "x" << h << " from " << xs << "," << ys << " " << ws << "x" << hs;
    }
}

TEST(RasterStretchBlt, HalftoneHalvingIsTheAverageOfEachTwoByTwo) {
    std::mt19937 rng(12);
    // The second origin is odd in both directions, so the blocks must be counted from the source
    // rectangle's corner and not from even surface coordinates. Both rectangles of 16 x 12 fit
    // inside the 21 x 17 source.
    for (const POINT origin : {POINT{0, 0}, POINT{1, 3}}) {
        const Surface src = RandomSurface(rng, 21, 17);
        Surface dst(8, 6, 0);
        DeviceContext ds(const_cast<Surface*>(&src)), dd(&dst);
        SetStretchBltMode(&dd, HALFTONE);
        StretchBlt(&dd, 0, 0, 8, 6, &ds, origin.x, origin.y, 16, 12);
        EXPECT_TRUE(dd.dirty == dst.bounds());
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                int sum[3] = {0, 0, 0};
                for (int k = 0; k < 4; ++k) {
                    // k runs through the block row by row: k % 2 is the column and k / 2 the row,
                    // so k = 3 is the lower right pixel.
                    const COLORREF c = At(src, origin.x + 2 * x + k % 2, origin.y + 2 * y + k / 2);
                    sum[0] += GetRValue(c), sum[1] += GetGValue(c), sum[2] += GetBValue(c);
                }
                // Adding 2 rounds halves up, as the area reference does: a sum of 6 gives 2, a sum
                // of 5 gives 1.
                const COLORREF want = RGB((sum[0] + 2) / 4, (sum[1] + 2) / 4, (sum[2] + 2) / 4);
                ASSERT_EQ(At(dst, x, y), want)
                    << "pixel " << x << "," << y << " origin " << origin.x << "," << origin.y;
            }
    }
}

TEST(RasterStretchBlt, HalftoneOneToOneIsTheIdentity) {
    std::mt19937 rng(13);
    const Surface src = RandomSurface(rng, 19, 14);
    Surface dst(19, 14, 0);
    DeviceContext ds(const_cast<Surface*>(&src)), dd(&dst);
    SetStretchBltMode(&dd, HALFTONE);
    StretchBlt(&dd, 0, 0, 19, 14, &ds, 0, 0, 19, 14);
    EXPECT_TRUE(SameSurface(src, dst));
}

TEST(RasterStretchBlt, HalftoneMatchesReference) {
    std::mt19937 rng(14);
    std::uniform_int_distribution<int> pos(-4, 10), ext(-24, 24);
    for (int iter = 0; iter < 1200; ++iter) {
        const Surface src = RandomSurface(rng, 13, 11);
        Surface dst = RandomSurface(rng, 14, 12), ref = dst;
        DeviceContext ds(const_cast<Surface*>(&src)), dd(&dst);
        // Mix whole-number reductions (the fast paths) with arbitrary ratios.
        int ws = ext(rng), hs = ext(rng), w = ext(rng), h = ext(rng);
        // Each third iteration makes the source a whole multiple of the destination, 1 to 4 times
        // as wide and 1 to 3 times as high. The multiple keeps the sign of w and h, so these cases
        // are never mirrored; mirrors come from the other iterations.
        if (iter % 3 == 0 && w != 0 && h != 0) ws = w * (1 + iter % 4), hs = h * (1 + (iter / 3) % 3);
        const int x = pos(rng), y = pos(rng), xs = pos(rng), ys = pos(rng);
        SetStretchBltMode(&dd, HALFTONE);
        StretchBlt(&dd, x, y, w, h, &ds, xs, ys, ws, hs);
        if (w != 0 && h != 0 && ws != 0 && hs != 0) ReferenceHalftone(ref, x, y, w, h, src, xs, ys, ws, hs);
        ASSERT_TRUE(SameSurface(ref, dst))
            << x << "," << y << " " << w << "x" << h << " from " << xs << "," << ys << " " << ws << "x" << hs;
    }
}

TEST(RasterStretchBlt, SameSurfaceOverlapReadsTheUnchangedSource) {
    std::mt19937 rng(15);
    for (int mode : {COLORONCOLOR, HALFTONE}) {
        Surface s = RandomSurface(rng, 16, 16);
        Surface ref = s;
        DeviceContext dc(&s);
        SetStretchBltMode(&dc, mode);
        // The 8 x 8 source at the corner grows to 12 x 12 at (2, 2), so the two areas share pixels
        // 2 to 7 in each direction. Writing straight into the surface would spoil source pixels
        // that are still to be read.
        StretchBlt(&dc, 2, 2, 12, 12, &dc, 0, 0, 8, 8);
        if (mode == HALFTONE)
            ReferenceHalftone(ref, 2, 2, 12, 12, ref, 0, 0, 8, 8);
        else
            ReferenceNearest(ref, 2, 2, 12, 12, ref, 0, 0, 8, 8);
        EXPECT_TRUE(SameSurface(ref, s)) << "mode " << mode;
    }
}

TEST(RasterTransparentBlt, SkipsExactlyTheKey) {
    // Source: key, key +-1 in each channel, and plain colours; everything but the key arrives.
    Surface src(4, 2, kMagenta);
    // These three each differ from the key by one step in one channel, so a comparison with any
    // tolerance would wrongly drop them.
    src.at(1, 0) = ToPixel(RGB(254, 0, 255));
    src.at(2, 0) = ToPixel(RGB(255, 1, 255));
    src.at(3, 0) = ToPixel(RGB(255, 0, 254));
    src.at(0, 1) = ToPixel(RGB(0, 0, 0));
    const COLORREF bg = RGB(10, 20, 30);
    Surface dst(8, 4, bg);
    DeviceContext ds(&src), dd(&dst);
    EXPECT_TRUE(TransparentBlt(&dd, 0, 0, 8, 4, &ds, 0, 0, 4, 2, kMagenta));  // stretched 2x
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            // At exactly twice the size, halving the destination coordinates gives the source
            // pixel.
            const COLORREF s = At(src, x / 2, y / 2);
            EXPECT_EQ(At(dst, x, y), s == kMagenta ? bg : s) << x << "," << y;
        }
    // Unlike StretchBlt, a negative extent is refused here and does not mirror. A zero source
    // width is refused too.
    EXPECT_FALSE(TransparentBlt(&dd, 0, 0, -8, 4, &ds, 0, 0, 4, 2, kMagenta));
    EXPECT_FALSE(TransparentBlt(&dd, 0, 0, 8, 4, &ds, 0, 0, 0, 2, kMagenta));
}

TEST(RasterTransparentBlt, MatchesReference) {
    std::mt19937 rng(16);
    // Extents start at 1, because the empty and negative ones are refused, as the test above
    // shows. Positions still go off both surfaces.
    std::uniform_int_distribution<int> pos(-5, 12), ext(1, 22);
    for (int iter = 0; iter < 800; ++iter) {
        const Surface src = RandomSurface(rng, 10, 9, /*palette=*/3);
        Surface dst = RandomSurface(rng, 14, 12), ref = dst;
        DeviceContext ds(const_cast<Surface*>(&src)), dd(&dst);
        const int x = pos(rng), y = pos(rng), w = ext(rng), h = ext(rng);
        const int xs = pos(rng), ys = pos(rng), ws = ext(rng), hs = ext(rng);
        const COLORREF key = RGB(60, 0, 0);
        TransparentBlt(&dd, x, y, w, h, &ds, xs, ys, ws, hs, key);
        // The keyed blit is held to the nearest-pixel rule of the stretch, so an averaged colour
        // can neither match the key nor reach the destination.
        ReferenceNearest(ref, x, y, w, h, src, xs, ys, ws, hs, /*useKey=*/true, key);
        ASSERT_TRUE(SameSurface(ref, dst))
            << x << "," << y << " " << w << "x" << h << " from " << xs << "," << ys;
    }
}
