// Where a metafile's drawing lands whatever mapping it sets: its window maps onto the whole
// picture, WMF and EMF, placeable or not, isotropic or anisotropic, with or without viewport
// records of its own. Each case fills the top-left quarter of the window (in logical units) and
// checks the red area's bounding box on the picture.
#include <functional>
#include <optional>

#include "TestSupport.h"

namespace mftest {
namespace {

constexpr raster::COLORREF kRed = raster::RGB(255, 0, 0);
constexpr int kNullPen = 5;

// The bounding box of the pixels of colour c, or nothing.
std::optional<raster::RECT> BoundsOf(const raster::Surface& s, raster::COLORREF c) {
    std::optional<raster::RECT> box;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            if (raster::FromPixel(s.at(x, y)) != c) continue;
            if (!box) box = raster::RECT{x, y, x + 1, y + 1};
            box->left = std::min(box->left, x);
            box->top = std::min(box->top, y);
            box->right = std::max(box->right, x + 1);
            box->bottom = std::max(box->bottom, y + 1);
        }
    return box;
}

struct MappingCase {
    const char* name;
    std::function<Bytes()> file;
    int width, height;    // the picture
    raster::RECT expect;  // where the quarter lands
};

// A placeable WMF of 27940 x 21590 units at 2540 an inch (11 x 8.5 inches: 1056 x 816 pixels),
// the quarter of its window filled after `mapping`.
Bytes Placeable(const std::function<void(WmfWriter&)>& mapping) {
    WmfWriter w;
    w.pen(kNullPen, 0, 0).select(0).brush(0, kRed).select(1);
    mapping(w);
    return w.rectangle(0, 0, 13970, 10795).placeable(0, 0, 27940, 21590, 2540);
}

// A plain WMF whose first window is 200 x 100 units at (10, 20).
Bytes PlainWmf(const std::function<void(WmfWriter&)>& mapping) {
    WmfWriter w;
    w.windowOrg(10, 20).windowExt(200, 100);
    w.pen(kNullPen, 0, 0).select(0).brush(0, kRed).select(1);
    mapping(w);
    return w.rectangle(10, 20, 110, 70).bytes();
}

// An EMF with a frame of 20 x 10 mm on a device of 10 pixels a millimetre (200 x 100 pixels),
// its window 1000 x 500 units when the case sets one.
Bytes Emf(const std::function<void(EmfWriter&)>& mapping, int quarterW = 500, int quarterH = 250) {
    EmfWriter e(0, 0, 2000, 1000);
    e.pen(1, kNullPen, 0, 0).select(1).brush(2, 0, kRed).select(2);
    mapping(e);
    return e.rectangle(0, 0, quarterW, quarterH).bytes();
}

const raster::RECT kPlaceableQuarter{0, 0, 528, 408};
const raster::RECT kSmallQuarter{0, 0, 100, 50};

const MappingCase kCases[] = {
    {"placeable, no mapping records", [] { return Placeable([](WmfWriter&) {}); }, 1056, 816,
     kPlaceableQuarter},
    {"placeable, anisotropic, viewport in the file's own units",
     [] {
         return Placeable([](WmfWriter& w) {
             w.mapMode(8).windowOrg(0, 0).windowExt(27940, 21590).viewportOrg(0, 0).viewportExt(27940, 21590);
         });
     },
     1056, 816, kPlaceableQuarter},
    {"placeable, anisotropic, an arbitrary viewport",
     [] {
         return Placeable([](WmfWriter& w) { w.mapMode(8).windowExt(27940, 21590).viewportExt(500, 250); });
     },
     1056, 816, kPlaceableQuarter},
    {"placeable, isotropic, viewport in the file's units",
     [] {
         return Placeable(
             [](WmfWriter& w) { w.mapMode(7).windowExt(27940, 21590).viewportExt(27940, 21590); });
     },
     1056, 816, kPlaceableQuarter},
    {"placeable, isotropic, a square viewport",
     [] {
         return Placeable([](WmfWriter& w) { w.mapMode(7).windowExt(27940, 21590).viewportExt(1000, 1000); });
     },
     1056, 816, kPlaceableQuarter},
    {"placeable, text mapping mode", [] { return Placeable([](WmfWriter& w) { w.mapMode(1); }); }, 1056, 816,
     kPlaceableQuarter},
    {"placeable, viewport turned upside down",
     [] {
         return Placeable([](WmfWriter& w) {
             w.mapMode(8).windowExt(27940, 21590).viewportOrg(0, 21590).viewportExt(27940, -21590);
         });
     },
     1056, 816, raster::RECT{0, 408, 528, 816}},
    {"plain WMF, no viewport", [] { return PlainWmf([](WmfWriter&) {}); }, 200, 100, kSmallQuarter},
    {"plain WMF, anisotropic, viewport ten times the window",
     [] { return PlainWmf([](WmfWriter& w) { w.mapMode(8).viewportExt(2000, 1000); }); }, 200, 100,
     kSmallQuarter},
    {"plain WMF, isotropic, a small square viewport",
     [] { return PlainWmf([](WmfWriter& w) { w.mapMode(7).viewportOrg(7, 7).viewportExt(50, 50); }); }, 200,
     100, kSmallQuarter},
    {"EMF, text mapping mode", [] { return Emf([](EmfWriter&) {}, 100, 50); }, 200, 100, kSmallQuarter},
    {"EMF, anisotropic window without a viewport",
     [] { return Emf([](EmfWriter& e) { e.mapMode(8).windowExt(1000, 500); }); }, 200, 100, kSmallQuarter},
    {"EMF, anisotropic window and viewport",
     [] { return Emf([](EmfWriter& e) { e.mapMode(8).windowExt(1000, 500).viewportExt(200, 100); }); }, 200,
     100, kSmallQuarter},
    {"EMF, isotropic window without a viewport",
     [] { return Emf([](EmfWriter& e) { e.mapMode(7).windowExt(1000, 500); }); }, 200, 100, kSmallQuarter},
    {"EMF, isotropic window and viewport",
     [] { return Emf([](EmfWriter& e) { e.mapMode(7).windowExt(1000, 500).viewportExt(200, 100); }); }, 200,
     100, kSmallQuarter},
    {"EMF, window origin without a viewport",
     [] { return Emf([](EmfWriter& e) { e.mapMode(8).windowOrg(-500, 0).windowExt(1000, 500); }); }, 200, 100,
     raster::RECT{100, 0, 200, 50}},
};

void PrintTo(const MappingCase& c, std::ostream* os) {
    *os << c.name;
}

class MetafileWindowMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(MetafileWindowMapping, TheWindowMapsOntoThePicture) {
    const MappingCase& c = GetParam();
    const raster::Surface s = Render(c.file());
    ASSERT_EQ(s.width(), c.width);
    ASSERT_EQ(s.height(), c.height);
    const std::optional<raster::RECT> box = BoundsOf(s, kRed);
    ASSERT_TRUE(box) << "nothing of the drawing is on the picture";
    EXPECT_NEAR(box->left, c.expect.left, 1);
    EXPECT_NEAR(box->top, c.expect.top, 1);
    EXPECT_NEAR(box->right, c.expect.right, 1);
    EXPECT_NEAR(box->bottom, c.expect.bottom, 1);
}

INSTANTIATE_TEST_SUITE_P(Mappings, MetafileWindowMapping, ::testing::ValuesIn(kCases));

// Mapping records after the first drawing compose with the fit: a viewport moved by half its
// extent moves the next drawing by half the picture.
TEST(MetafileWindowMapping, LaterViewportRecordsCompose) {
    WmfWriter w;
    w.mapMode(8).windowExt(100, 100).viewportExt(1000, 1000);
    w.pen(kNullPen, 0, 0).select(0).brush(0, kRed).select(1).rectangle(0, 0, 50, 50);
    w.brush(0, raster::RGB(0, 0, 255)).select(2).viewportOrg(500, 500).rectangle(0, 0, 50, 50);
    const raster::Surface s = Render(w.placeable(0, 0, 100, 100, 96));
    const std::optional<raster::RECT> red = BoundsOf(s, kRed), blue = BoundsOf(s, raster::RGB(0, 0, 255));
    ASSERT_TRUE(red && blue);
    EXPECT_EQ(*red, (raster::RECT{0, 0, 50, 50}));
    EXPECT_EQ(*blue, (raster::RECT{50, 50, 100, 100}));
}

}  // namespace
}  // namespace mftest
