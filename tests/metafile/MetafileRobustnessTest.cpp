// Malformed metafiles: every prefix of every fixture, corrupted counts, lengths and offsets, and
// sizes too large to draw. Each must end in "无效图片" (or, for a harmless prefix, a picture),
// never in a crash, and a refused size must not allocate its pixels.
#include <atomic>
#include <cstdlib>
#include <new>

#include "Fixtures.h"
#include "TestSupport.h"

// The largest single allocation since the last reset: shows that a refused size never asked
// for its pixel memory.
static std::atomic<std::size_t> g_largestAllocation{0};

// Replaces the allocator of the whole test program, so allocations made inside the player are
// counted too. The size is noted before malloc is tried, so a request that fails still shows.
// Direct malloc calls and over-aligned new do not pass through here.
void* operator new(std::size_t size) {
    std::size_t seen = g_largestAllocation.load();
    // A failed exchange reloads seen, so the loop ends once this size is stored or another thread
    // has stored one at least as large.
    while (size > seen && !g_largestAllocation.compare_exchange_weak(seen, size)) {
    }
    // malloc(0) may return null, which would look like exhaustion, while new has to return a
    // pointer even for size 0.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // The exception has to be caught here: leaving a noexcept function with it would end the
    // program.
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
// The replaced new takes its memory from malloc, so each form of delete has to give it back with
// free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// The compiler may choose the sized forms, so they are replaced as well; free does not need the
// size.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace mftest {
namespace {

// Cuts run from 0 bytes to one short of the whole file. An empty outcome means the prefix
// rendered. The loop tolerates that and only counts it, so that a wrong message is reported with
// its length; the check after the loop then demands a count of zero.
TEST(MetafileRobustness, EveryPrefixOfEveryFixtureRendersOrIsInvalid) {
    for (const auto& [name, bytes] : AllFixtures()) {
        int rendered = 0;
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            // A copy of exactly n bytes, so that reading past it is caught by the sanitizers.
            const Bytes prefix(bytes.begin(), bytes.begin() + n);
            const std::string outcome = Outcome(prefix.data(), prefix.size());
            if (outcome.empty())
                ++rendered;
            else
                ASSERT_EQ(outcome, kInvalid) << name << " cut to " << n << " bytes";
        }
        EXPECT_EQ(rendered, 0) << name << ": a cut file has no end record";
    }
}

// Replaces 2 or 4 bytes at `at` (little-endian).
Bytes Patch16(Bytes b, std::size_t at, unsigned v) {
    // The file is taken by value, so the caller's copy stays as it was, and at() throws if an
    // offset lies outside it.
    b.at(at) = v & 0xFF;
    b.at(at + 1) = (v >> 8) & 0xFF;
    return b;
}
// The low half goes first: 0x464D4521 becomes the bytes 21 45 4D 46.
Bytes Patch32(Bytes b, std::size_t at, std::uint32_t v) {
    return Patch16(Patch16(std::move(b), at, v & 0xFFFF), at + 2, v >> 16);
}

constexpr std::size_t kWmfFirstRecord = 18;      // after the standard header
constexpr std::size_t kWmfFirstParams = 18 + 6;  // the first record's parameters
// The EMF header is 88 bytes here, and each record starts with 4 bytes of type and 4 of size,
// hence the 8 added for the body.
constexpr std::size_t kEmfFirstRecord = 88;
constexpr std::size_t kEmfFirstBody = 88 + 8;

Bytes OneWmf(const std::function<void(WmfWriter&)>& f) {
    WmfWriter w;
    f(w);
    return w.bytes();
}

// The frame is in hundredths of a millimetre, so 100 x 100 is one millimetre, or 10 x 10 pixels on
// the writer's device.
Bytes OneEmf(const std::function<void(EmfWriter&)>& f) {
    EmfWriter e(0, 0, 100, 100);
    f(e);
    return e.bytes();
}

// The window record stays in front of the bitmap record; kDibAt counts its 10 bytes.
Bytes StretchDibWith(const Bytes& dib) {
    return OneWmf([&](WmfWriter& w) { w.windowExt(8, 8).stretchDib(0, 0, 2, 2, 0, 0, 2, 2, dib); });
}

// Offset of the DIB inside StretchDibWith's file: header, window extent record (10 bytes),
// record prefix (6) and the STRETCHDIB fixed parameters (22).
constexpr std::size_t kDibAt = 18 + 10 + 6 + 22;

// The file is built only when its test runs, so a make that throws fails that one case.
struct Corruption {
    const char* name;
    std::function<Bytes()> make;
};

// Most cases build a valid file and spoil one field. WMF record sizes count 16-bit words: 2 is
// less than the 3-word prefix, and 0xFFFFFFFF no longer fits 32 bits once doubled to bytes. Within
// a bitmap header the patched offsets are 0 for its size, 4 for width, 8 for height, 14 for bits
// per pixel and 32 for the colour count.
const Corruption kCorruptions[] = {
    {"WmfRecordShorterThanItsHeader",
     [] { return Patch32(OneWmf([](WmfWriter& w) { w.windowExt(8, 8); }), kWmfFirstRecord, 2); }},
    {"WmfRecordLongerThanTheFile",
     [] { return Patch32(OneWmf([](WmfWriter& w) { w.windowExt(8, 8); }), kWmfFirstRecord, 1000); }},
    {"WmfRecordSizeOverflowing",
     [] { return Patch32(OneWmf([](WmfWriter& w) { w.windowExt(8, 8); }), kWmfFirstRecord, 0xFFFFFFFFu); }},
    {"WmfWithoutEndRecord",
     [] {
         Bytes b = OneWmf([](WmfWriter& w) { w.windowExt(8, 8); });
         // The end record is just a prefix, 6 bytes without parameters.
         b.resize(b.size() - 6);
         return b;
     }},
    {"WmfHeaderVersion", [] { return Patch16(OneWmf([](WmfWriter& w) { w.windowExt(8, 8); }), 4, 0x0200); }},
    {"WmfPolygonCountBeyondItsPoints",
     [] {
         return Patch16(OneWmf([](WmfWriter& w) {
                            // The polygon is written before the window so that it is the first
                            // record and its point count sits at kWmfFirstParams.
                            w.poly(0x0324, {{1, 1}, {5, 5}, {1, 5}}).windowExt(8, 8);
                        }),
                        kWmfFirstParams, 32767);
     }},
    {"WmfPolygonNegativeCount",
     [] {
         // Read as a signed 16-bit number, 0x8000 is -32768.
         return Patch16(OneWmf([](WmfWriter& w) {
                            w.poly(0x0324, {{1, 1}, {5, 5}, {1, 5}}).windowExt(8, 8);
                        }),
                        kWmfFirstParams, 0x8000);
     }},
    {"WmfPolyPolygonCountsBeyondThePoints",
     [] {
         // The first parameter is the number of polygons and the next one the first polygon's
         // point count, hence the + 2.
         return Patch16(OneWmf([](WmfWriter& w) {
                            w.polyPolygon({{{1, 1}, {5, 5}, {1, 5}}}).windowExt(8, 8);
                        }),
                        kWmfFirstParams + 2, 60000);
     }},
    {"WmfPolyPolygonManyPolygons",
     [] {
         return Patch16(OneWmf([](WmfWriter& w) {
                            w.polyPolygon({{{1, 1}, {5, 5}, {1, 5}}}).windowExt(8, 8);
                        }),
                        kWmfFirstParams, 65535);
     }},
    {"WmfTextLongerThanItsRecord",
     [] {
         // The text length is the first parameter: 4000 is claimed where three characters follow.
         return Patch16(OneWmf([](WmfWriter& w) { w.textOut(1, 1, "abc").windowExt(8, 8); }), kWmfFirstParams,
                        4000);
     }},
    {"WmfFontRecordCut",
     [] { return OneWmf([](WmfWriter& w) {
              w.windowExt(8, 8).rec(0x02FB, {12, 0, 0});
          }); }},
    {"WmfPenRecordCut", [] { return OneWmf([](WmfWriter& w) { w.windowExt(8, 8).rec(0x02FA, {0}); }); }},
    {"DibHeaderSizeBeyondTheRecord", [] { return Patch32(StretchDibWith(Quad()), kDibAt, 4000); }},
    {"DibHeaderSizeTiny", [] { return Patch32(StretchDibWith(Quad()), kDibAt, 20); }},
    {"DibBitCountUnknown", [] { return Patch16(StretchDibWith(Quad()), kDibAt + 14, 7); }},
    {"DibRowsBeyondItsBits", [] { return Patch32(StretchDibWith(Quad()), kDibAt + 8, 3000); }},
    {"DibHeightMostNegative", [] { return Patch32(StretchDibWith(Quad()), kDibAt + 8, 0x80000000u); }},
    {"DibWidthHuge", [] { return Patch32(StretchDibWith(Quad()), kDibAt + 4, 0x7FFFFFFFu); }},
    {"DibWidthNegative", [] { return Patch32(StretchDibWith(Quad()), kDibAt + 4, 0xFFFFFFFEu); }},
    {"DibColourTableBeyondTheRecord",
     [] { return Patch32(StretchDibWith(Quad()), kDibAt + 32, 0x40000000u); }},
    {"DibRleDecodedSizeAbsurd",
     [] {
         Bytes b = StretchDibWith(DibRle8({kRed, kBlue}, {{0, 1}, {1, 0}}));
         // Run-length data has no fixed row size to compare with the height, so the decoded size
         // itself, 100000 x 100000 or ten billion pixels, has to be refused.
         return Patch32(Patch32(b, kDibAt + 4, 100000), kDibAt + 8, 100000);
     }},
    {"DibRleWithoutItsBits",
     [] {
         Bytes dib = DibRle8({kRed, kBlue}, {{0, 1}, {1, 0}});
         // Keeps the header and the colour table and leaves two bytes of pixel data.
         dib.resize(DibInfoSize(dib) + 2);
         dib[DibInfoSize(dib)] = 0;
         dib[DibInfoSize(dib) + 1] = 2;  // a delta with its two bytes missing
         return StretchDibWith(dib);
     }},
    {"EmfHeaderTooShort", [] { return Patch32(OneEmf([](EmfWriter&) {}), 4, 80); }},
    {"EmfHeaderLongerThanTheFile", [] { return Patch32(OneEmf([](EmfWriter&) {}), 4, 100000); }},
    {"EmfSignature", [] { return Patch32(OneEmf([](EmfWriter&) {}), 40, 0x464D4521u); }},
    {"EmfRecordSizeBelowItsPrefix",
     [] { return Patch32(OneEmf([](EmfWriter& e) { e.rectangle(0, 0, 5, 5); }), kEmfFirstRecord + 4, 4); }},
    {"EmfRecordSizeBeyondTheFile",
     [] {
         // 0xFFFFFFF0 is a multiple of 4, so an alignment check alone would pass it, and added to
         // the record's offset 88 in 32 bits it wraps round to 72.
         return Patch32(OneEmf([](EmfWriter& e) { e.rectangle(0, 0, 5, 5); }), kEmfFirstRecord + 4,
                        0xFFFFFFF0u);
     }},
    {"EmfWithoutEndRecord",
     [] {
         Bytes b = OneEmf([](EmfWriter& e) { e.rectangle(0, 0, 5, 5); });
         // The end record of an EMF takes 20 bytes.
         b.resize(b.size() - 20);
         return b;
     }},
    {"EmfRectangleCut", [] { return OneEmf([](EmfWriter& e) {
                                 e.ints(43, {1, 2});
                             }); }},
    {"EmfPolygonCountBeyondItsPoints",
     [] {
         // The point count follows the 16 bytes of bounds. At 4 bytes a point, 0x40000000 points
         // come to exactly 2^32 bytes, which is 0 in 32 bits.
         return Patch32(OneEmf([](EmfWriter& e) {
                            e.poly16(86, {{1, 1}, {5, 5}, {1, 5}});
                        }),
                        kEmfFirstBody + 16, 0x40000000u);
     }},
    {"EmfPolyPolygonCountsBeyondTheTotal",
     [] {
         // After the bounds come one polygon, two points in total, and a first polygon that claims
         // nine.
         return OneEmf([](EmfWriter& e) {
             e.rec(91, Out().i32(0).i32(0).i32(0).i32(0).u32(1).u32(2).u32(9).i16(1).i16(1).i16(2).i16(2).b);
         });
     }},
    {"EmfPolyPolygonManyPolygons",
     [] {
         return OneEmf(
             [](EmfWriter& e) { e.rec(91, Out().i32(0).i32(0).i32(0).i32(0).u32(0x7FFFFFFFu).u32(0).b); });
     }},
    {"EmfStretchDiBitsInfoOffsetBeyond",
     [] {
         // Offset 40 of the body holds the position of the bitmap header, and offset 52, used by
         // the next two cases, the size of the pixel data.
         return Patch32(OneEmf([](EmfWriter& e) { e.stretchDiBits(0, 0, 2, 2, 0, 0, 2, 2, Quad()); }),
                        kEmfFirstBody + 40, 0xFFFFFF00u);
     }},
    {"EmfStretchDiBitsBitsSizeBeyond",
     [] {
         return Patch32(OneEmf([](EmfWriter& e) { e.stretchDiBits(0, 0, 2, 2, 0, 0, 2, 2, Quad()); }),
                        kEmfFirstBody + 52, 0x7FFFFFFFu);
     }},
    {"EmfStretchDiBitsBitsTooFew",
     [] {
         return Patch32(OneEmf([](EmfWriter& e) { e.stretchDiBits(0, 0, 2, 2, 0, 0, 2, 2, Quad()); }),
                        kEmfFirstBody + 52, 8);
     }},
    {"EmfTextCountBeyondTheRecord",
     [] {
         return Patch32(OneEmf([](EmfWriter& e) { e.textW(1, 1, u"ab"); }), kEmfFirstBody + 36, 0x40000000u);
     }},
    {"EmfTextOffsetBeyondTheRecord",
     [] {
         // The two characters take 4 bytes, and 0xFFFFFFFC + 4 wraps to 0 in 32 bits, so a check
         // on the sum alone would let it through.
         return Patch32(OneEmf([](EmfWriter& e) { e.textW(1, 1, u"ab"); }), kEmfFirstBody + 40, 0xFFFFFFFCu);
     }},
    {"EmfFontRecordCut", [] { return OneEmf([](EmfWriter& e) {
                                  e.ints(82, {1, -12});
                              }); }},
    {"EmfPatternBrushDibOutside",
     [] { return OneEmf([](EmfWriter& e) {
              // The header is said to be at 500 and the bits at 540, while the whole record is 32
              // bytes long.
              e.ints(94, {1, 0, 500, 40, 540, 12});
          }); }},
};

void PrintTo(const Corruption& c, std::ostream* os) {
    *os << c.name;
}

class MetafileCorrupted : public ::testing::TestWithParam<Corruption> {};

// One bad record condemns the whole file, even where the records before it are sound, as with the
// cut pen and font.
TEST_P(MetafileCorrupted, IsInvalidPicture) {
    const Bytes b = GetParam().make();
    EXPECT_EQ(Outcome(b.data(), b.size()), kInvalid);
}

INSTANTIATE_TEST_SUITE_P(Cases, MetafileCorrupted, ::testing::ValuesIn(kCorruptions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MetafileRobustness, HarmlessOddRecordsStillPlay) {
    // Objects that do not exist, stock numbers out of range, zero extents, restore beyond the
    // stack, a deleted selected object: all ignored.
    WmfWriter w;
    // The two raw records set a window extent of zero and scale the window by a zero denominator.
    w.windowExt(8, 8)
        .select(40)
        .remove(40)
        .restore(-5)
        .restore(3)
        .rec(0x020C, {0, 0})
        .rec(0x0410, {0, 1, 0, 1});
    // The brush is removed while selected and the rectangle must still be red. (1, 1) is checked
    // because the default pen outlines the edge in black.
    w.brush(0, kRed).select(0).remove(0).rectangle(0, 0, 4, 4);
    EXPECT_TRUE(HasPixels(Render(w.bytes()), {{1, 1, kRed}}));
    EmfWriter e(0, 0, 100, 100);
    // An all-zero matrix would collapse every point onto (1, 1) if it were accepted; the other
    // transform record carries the unknown mode 9.
    e.select(70000).select(0x80000000u | 99).worldTransform(0, 0, 0, 0, 1, 1).ints(36, {0, 0, 0, 0, 0, 0, 9});
    e.ints(34, {-100}).ints(34, {7}).rectangle(0, 0, 4, 4);
    EXPECT_TRUE(HasPixels(Render(e.bytes()), {{0, 0, kBlack}, {1, 1, kWhite}}));
}

// The window shrinks to 1 x 1 unit, so the end points lie tens of thousands of window widths
// outside the picture. Only completion is checked, not pixels: stepping along such lines pixel by
// pixel would take far too long.
TEST(MetafileRobustness, HugeCoordinatesAreClippedNotWalked) {
    WmfWriter w;
    w.windowExt(8, 8).rec(0x020E, {32767, 32767}).rec(0x0103, {8}).rec(0x020C, {1, 1});
    w.moveTo(-32768, -32768).lineTo(32767, 32767).ellipse(-32768, -32768, 32767, 32767);
    w.pen(0, 32767, kRed).select(0).lineTo(-32768, 32767);
    EXPECT_EQ(Outcome(w.bytes()), "");
}

TEST(MetafileRobustness, TooLargeSizeRefusedBeforeAllocating) {
    // The sizes come from different places: the placeable box, the window (16385 is one over the
    // limit), the drawing's own extent, the EMF frame (170000 is 17000 pixels) and, with an empty
    // frame, the EMF bounds.
    const Bytes cases[] = {
        WmfWriter().placeable(0, 0, 20000, 10, 96),
        WmfWriter().windowExt(16385, 2).bytes(),
        WmfWriter().rectangle(0, 0, 30000, 30000).bytes(),
        EmfWriter(0, 0, 170000, 10).bytes(),
        EmfWriter(0, 0, 0, 0).bounds(0, 0, 20000, 20000).bytes(),
    };
    for (const Bytes& b : cases) {
        // Reset after the files are built, so that only the rendering attempt is measured.
        g_largestAllocation = 0;
        EXPECT_EQ(Outcome(b.data(), b.size()), kInvalid);
        // The ceiling is 1 MiB; 30000 x 30000 pixels at 4 bytes each would ask for 3.6 billion
        // bytes.
        EXPECT_LT(g_largestAllocation.load(), std::size_t{1} << 20);
    }
    // The largest size is allowed (and its pixels are seen by the allocation watch).
    const Bytes wide = WmfWriter().windowExt(16384, 1).bytes();
    g_largestAllocation = 0;
    EXPECT_EQ(Render(wide).width(), 16384);
    EXPECT_GE(g_largestAllocation.load(), std::size_t{16384} * 4);
    // Smaller limits refuse by area as well.
    const metafile::RenderLimits small{64, 1000};
    // Both sides fit the limit of 64, but 40 x 40 is 1600 pixels, over the 1000 allowed; 30 x 30
    // below is 900 and passes.
    const Bytes b = WmfWriter().windowExt(40, 40).bytes();
    EXPECT_EQ(Outcome(b.data(), b.size(), small), kInvalid);
    const Bytes ok = WmfWriter().windowExt(30, 30).bytes();
    EXPECT_EQ(Outcome(ok.data(), ok.size(), small), "");
}

}  // namespace
}  // namespace mftest
