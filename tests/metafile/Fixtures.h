// Representative metafiles made with the test writer: one file per family of records. The
// robustness tests cut and corrupt them; the seed generator writes them as the fuzzing seeds.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "MetafileWriter.h"

namespace mftest {

// Builds complete metafiles in memory by chaining record calls on a WMF or EMF writer and
// returning its bytes. The fixtures share the colours and the small Quad bitmap but no writer, so
// one can change without disturbing the others. AllFixtures pairs the results with file names,
// which the seed generator uses to write them to disk. Within a fixture the order of calls
// matters, since objects must exist before they are selected and state carries over to later
// records.
constexpr raster::COLORREF kRed = raster::RGB(255, 0, 0);
constexpr raster::COLORREF kGreen = raster::RGB(0, 255, 0);
constexpr raster::COLORREF kBlue = raster::RGB(0, 0, 255);
constexpr raster::COLORREF kWhite = raster::RGB(255, 255, 255);
constexpr raster::COLORREF kBlack = raster::RGB(0, 0, 0);
constexpr raster::COLORREF kYellow = raster::RGB(255, 255, 0);

// 2 x 2: red, green on top; blue, yellow below.
inline Bytes Quad() {
    return Dib24(2, 2,
                 [](int x, int y) { return y == 0 ? (x == 0 ? kRed : kGreen) : (x == 0 ? kBlue : kYellow); });
}

inline Bytes WmfShapes() {
    WmfWriter w;
    w.windowOrg(0, 0).windowExt(40, 30).mapMode(8);
    // WMF creation records carry no index: a new object takes the lowest free slot. The pen
    // therefore becomes 0 and the brush 1, and swapping the two calls would swap what the
    // selections mean.
    w.pen(0, 1, kBlue).brush(0, kRed).select(0).select(1);
    w.rectangle(1, 1, 10, 8).ellipse(12, 1, 20, 9).roundRect(22, 1, 32, 9, 4, 4);
    w.arcLike(0x0817, 1, 10, 9, 18, 9, 14, 5, 10).arcLike(0x081A, 11, 10, 19, 18, 19, 14, 15, 10);
    w.arcLike(0x0830, 21, 10, 29, 18, 29, 14, 25, 10);
    w.poly(0x0324, {{1, 20}, {8, 20}, {5, 28}}).poly(0x0325, {{10, 20}, {15, 28}, {18, 20}});
    // The inner square lies wholly inside the outer one and runs the same way round, so the fill
    // mode decides the result: alternate leaves a hole, winding fills it.
    w.polyPolygon({{{20, 20}, {28, 20}, {28, 28}, {20, 28}}, {{22, 22}, {26, 22}, {26, 26}, {22, 26}}});
    w.moveTo(30, 20).lineTo(38, 28).setPixel(39, 29, kGreen);
    // Restoring first puts the earlier brush back, so object 2 is no longer selected when it is
    // removed. The removal frees slot 2, which the font on the next line takes.
    w.save().brush(2, kGreen, 4).select(2).rectangle(30, 1, 39, 9).restore(-1).remove(2);
    // Text in this WMF record is bytes in the font's character set, hence the escapes; EmfShapes
    // passes UTF-16 instead.
    w.font(-12, 700, 134, "\xCB\xCE\xCC\xE5").select(2).textOut(2, 2, "\xB2\xE2\xCA\xD4");
    return w.bytes();
}

inline Bytes WmfBlits() {
    WmfWriter w;
    w.windowExt(16, 8);
    w.stretchDib(0, 0, 4, 4, 0, 0, 2, 2, Quad()).dibBitBlt(5, 0, 2, 2, 0, 0, Quad());
    w.stretchDib(8, 0, 4, 4, 0, 0, 2, 2, DibRle8({kRed, kBlue}, {{0, 1}, {1, 0}}));
    // WMF stores these parameters last first: height 2, width 2, y 6, x 12. The block is (12,
    // 6)..(14, 8), inside the 16 x 8 window.
    w.rec(0x061D, Out().u32(0x00F00021u).i16(2).i16(2).i16(6).i16(12).b);  // PatBlt with the brush
    return w.bytes();
}

inline Bytes PlaceableWmf() {
    WmfWriter w;
    w.windowOrg(0, 0).windowExt(1440, 720).brush(0, kBlue).select(0).ellipse(0, 0, 1440, 720);
    // At 1440 units to the inch the picture is 1 inch wide and half an inch high.
    return w.placeable(0, 0, 1440, 720, 1440);
}

inline Bytes EmfShapes() {
    EmfWriter e(0, 0, 300, 200);
    // EMF objects are created under an explicit handle, starting at 1 because 0 stands for the
    // metafile itself.
    e.brush(1, 0, kRed).select(1).pen(2, 0, 2, kBlue).select(2);
    e.rectangle(1, 1, 10, 8).ellipse(12, 1, 20, 9).ints(44, {22, 1, 29, 9, 3, 3});
    e.poly16(86, {{1, 12}, {9, 12}, {5, 19}}).poly16(87, {{10, 12}, {15, 19}, {19, 12}});
    e.moveTo(0, 0).lineTo(29, 19).ints(47, {0, 0, 10, 10, 10, 5, 5, 0});
    // Ten logical units make one pixel here, so the rectangle lands on (20, 10)..(25, 15). The
    // mapping mode is then set back for the records that follow.
    e.mapMode(8).windowExt(100, 100).viewportExt(10, 10).rectangle(200, 100, 250, 150).mapMode(1);
    // Scaled by 2, the rectangle covers (24, 12)..(28, 16). The state is saved before and restored
    // after, so the scale stops here.
    e.ints(33, {}).worldTransform(2, 0, 0, 2, 0, 0).rectangle(12, 6, 14, 8).ints(34, {-1});
    e.ints(59, {}).moveTo(20, 12).lineTo(28, 12).lineTo(24, 19).ints(61, {}).ints(60, {}).ints(62,
                                                                                               {0, 0, 0, 0});
    e.stretchDiBits(24, 0, 6, 6, 0, 0, 2, 2, Quad());
    // Bounds (16 bytes), the count, four 16-bit points (16 bytes) and one type byte per point make
    // 40 bytes, a multiple of four as EMF requires. Another point count would need padding.
    e.rec(92, Out()
                  .i32(0)
                  .i32(0)
                  .i32(0)
                  .i32(0)
                  .u32(4)
                  .i16(1)
                  .i16(25)
                  .i16(5)
                  .i16(20)
                  .i16(9)
                  .i16(28)
                  .i16(13)
                  .i16(22)
                  .u8(6)
                  .u8(4)
                  .u8(4)
                  .u8(4 | 1)
                  .b);  // PolyDraw16: move, one closed Bézier
    e.font(3, -10, 400, u"Sans").select(3).textW(2, 2, u"测试");
    return e.bytes();
}

inline Bytes EmfBlits() {
    EmfWriter e(0, 0, 200, 100);
    e.bitBlt(0, 0, 2, 2, 0, 0, Quad()).bitBlt(2, 0, 4, 4, 0, 0, Quad(), 0x00CC0020u, 2, 2);
    e.setDiBitsToDevice(6, 0, 0, 0, 2, 2, 2, Quad());
    e.patternBrush(1, Quad()).select(1).rectangle(8, 0, 12, 4);
    // A monochrome pattern has no colours of its own and takes them from the drawing state, so the
    // red is set before the brush is used.
    e.ints(24, {static_cast<int>(kRed)})
        .patternBrush(2, Dib1(8, 8, [](int x, int y) { return (x + y) & 1; }), true);
    // No source bitmap: this operation draws with the selected brush alone, like the PatBlt in
    // WmfBlits.
    e.select(2).rectangle(12, 0, 16, 4).bitBlt(16, 0, 3, 3, 0, 0, Bytes{}, 0x00F00021u);
    return e.bytes();
}

// The records that compose with the picture: alpha, transparent, masked and parallelogram blits,
// gradients and regions.
inline Bytes EmfCompose() {
    EmfWriter e(0, 0, 200, 100);
    const Bytes pair = Dib24(2, 1, [](int x, int) { return x ? kRed : raster::RGB(255, 0, 255); });
    const Bytes mask = Dib1(2, 1, [](int x, int) { return x; });
    e.composedBlit(114, 0, 0, 2, 2, 0, 0, 2, 1, 0x00800000u, pair);
    e.composedBlit(114, 2, 0, 2, 1, 0, 0, 2, 1, 0x01FF0000u, Dib32(2, 1, {0x00000000u, 0x80800000u}));
    // The key colour equals the left pixel of the pair, so only the red right half is drawn.
    e.composedBlit(116, 4, 0, 2, 2, 0, 0, 2, 1, raster::RGB(255, 0, 255), pair);
    e.maskBlt(6, 0, 2, 1, 0, 0, pair, 0, 0, mask, 0xAACC0020u);
    e.plgBlt({{12, 0}, {12, 4}, {8, 0}}, 0, 0, 2, 1, pair, mask);
    e.gradientFill(0, {{0, 4, kRed}, {8, 8, kBlue}}, {{0, 1}});
    e.gradientFill(2, {{8, 4, kRed}, {16, 4, kBlue}, {8, 10, raster::RGB(0, 255, 0)}}, {{0, 1, 2}});
    // The fill names brush 1 by handle without selecting it; the paint record below has no handle
    // and needs the selection.
    e.brush(1, 0, kBlue).regionRecord(71, {{0, 8, 4, 10}, {2, 9, 6, 10}}, 1);
    e.regionRecord(72, {{6, 8, 10, 10}}, 0x80000004u, 1, 1);
    e.regionRecord(73, {{10, 8, 12, 10}});
    e.select(1).regionRecord(74, {{12, 8, 14, 10}});
    return e.bytes();
}

// A placeable WMF whose own viewport is in its own units, fitted onto the picture.
inline Bytes PlaceableOwnViewport() {
    WmfWriter w;
    w.mapMode(8).windowOrg(0, 0).windowExt(2794, 2159).viewportOrg(0, 0).viewportExt(2794, 2159);
    w.brush(0, kRed).select(0).rectangle(0, 0, 1397, 1080).ellipse(1397, 1080, 2794, 2159);
    return w.placeable(0, 0, 2794, 2159, 2540);
}

inline std::vector<std::pair<std::string, Bytes>> AllFixtures() {
    // The names become file names in one folder, so they must stay distinct or a later seed
    // overwrites an earlier one.
    return {{"wmf_shapes.wmf", WmfShapes()},
            {"wmf_blits.wmf", WmfBlits()},
            {"placeable.wmf", PlaceableWmf()},
            {"emf_shapes.emf", EmfShapes()},
            {"emf_blits.emf", EmfBlits()},
            {"emf_compose.emf", EmfCompose()},
            {"placeable_own_viewport.wmf", PlaceableOwnViewport()}};
}

}  // namespace mftest
