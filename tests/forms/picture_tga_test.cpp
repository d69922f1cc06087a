// TGA pictures made byte by byte: true colour of 16, 24 and 32 bits, grey and colour-mapped,
// uncompressed and run-length encoded, with and without the footer, every origin corner, opacity
// kept or (all zero) ignored, checked pixel for pixel; and the files that must be refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picture_fixtures.h"
#include "platform/forms/Picture.h"
#include "platform/forms/RuntimeError.h"

namespace {

using fixtures::Bytes;
using Argb = std::uint32_t;                   // 0xAARRGGBB
using Rows = std::vector<std::vector<Argb>>;  // the picture's rows, top row first

constexpr Argb kR = 0xFFFF0000u, kG = 0xFF00FF00u, kB = 0xFF0000FFu, kW = 0xFFFFFFFFu, kK = 0xFF000000u;
constexpr Argb kGrey = 0xFF848484u;  // representable in 5 bits a channel (16 widens to 0x84)
constexpr unsigned kTopDown = 0x20, kRightToLeft = 0x10;

struct Header {
    unsigned type = 2, depth = 24, descriptor = 0;
    unsigned mapType = 0, mapFirst = 0, mapLength = 0, mapBits = 0;
    Bytes id{};
    Bytes map{};
};

void AppendFooter(Bytes& b) {
    b.insert(b.end(), 8, 0);  // no extension area, no developer directory
    for (char c : std::string("TRUEVISION-XFILE.")) b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(0);
}

Bytes Tga(int w, int h, const Header& hd, const Bytes& pixels, bool footer = false) {
    Bytes b;
    fixtures::U8(b, static_cast<unsigned>(hd.id.size()));
    fixtures::U8(b, hd.mapType);
    fixtures::U8(b, hd.type);
    fixtures::U16(b, hd.mapFirst);
    fixtures::U16(b, hd.mapLength);
    fixtures::U8(b, hd.mapBits);
    fixtures::U32(b, 0);  // x and y origin of the screen, unused
    fixtures::U16(b, static_cast<unsigned>(w));
    fixtures::U16(b, static_cast<unsigned>(h));
    fixtures::U8(b, hd.depth);
    fixtures::U8(b, hd.descriptor);
    fixtures::Append(b, hd.id);
    fixtures::Append(b, hd.map);
    fixtures::Append(b, pixels);
    if (footer) AppendFooter(b);
    return b;
}

// The pixels in the order a file with this descriptor stores them.
std::vector<Argb> FileOrder(const Rows& rows, unsigned descriptor) {
    std::vector<Argb> out;
    const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows.front().size());
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const int y = descriptor & kTopDown ? r : h - 1 - r;
            const int x = descriptor & kRightToLeft ? w - 1 - c : c;
            out.push_back(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
        }
    return out;
}

// One pixel as stored: B, G, R (and A) bytes, 1-5-5-5 bits, or a grey level (the blue byte).
void Store(Bytes& b, Argb p, unsigned depth) {
    const unsigned r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, bl = p & 0xFF, a = p >> 24;
    if (depth == 8) {
        fixtures::U8(b, bl);
    } else if (depth == 15 || depth == 16) {
        fixtures::U16(b, (a >= 128 ? 0x8000u : 0) | (r >> 3) << 10 | (g >> 3) << 5 | bl >> 3);
    } else {
        b.insert(b.end(),
                 {static_cast<std::uint8_t>(bl), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r)});
        if (depth == 32) fixtures::U8(b, a);
    }
}

Bytes Stored(const std::vector<Argb>& pixels, unsigned depth) {
    Bytes b;
    for (Argb p : pixels) Store(b, p, depth);
    return b;
}

// Run-length packets: repeats of a pixel as one run packet, the rest as raw packets, each at most
// 128 pixels, crossing rows wherever the file order has them.
Bytes RunLength(const std::vector<Argb>& pixels, unsigned depth) {
    Bytes b;
    std::size_t i = 0;
    while (i < pixels.size()) {
        std::size_t run = 1;
        while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) ++run;
        if (run > 1) {
            fixtures::U8(b, 0x80u | static_cast<unsigned>(run - 1));
            Store(b, pixels[i], depth);
            i += run;
            continue;
        }
        std::size_t raw = 1;
        while (i + raw < pixels.size() && raw < 128 &&
               (i + raw + 1 >= pixels.size() || pixels[i + raw] != pixels[i + raw + 1]))
            ++raw;
        fixtures::U8(b, static_cast<unsigned>(raw - 1));
        for (std::size_t k = 0; k < raw; ++k) Store(b, pixels[i + k], depth);
        i += raw;
    }
    return b;
}

Bytes Encode(const Rows& rows, const Header& hd, bool footer = false) {
    const std::vector<Argb> order = FileOrder(rows, hd.descriptor);
    const Bytes pixels = hd.type >= 9 ? RunLength(order, hd.depth) : Stored(order, hd.depth);
    return Tga(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), hd, pixels, footer);
}

// Expected surface() (composed over white) and opacity of a straight-colour pixel.
std::uint32_t OverWhite(Argb p) {
    const std::uint32_t a = p >> 24;
    std::uint32_t out = 0xFF000000u;
    for (int shift : {16, 8, 0}) out |= ((((p >> shift) & 0xFF) * a + 127) / 255 + (255 - a)) << shift;
    return out;
}

struct Case {
    const char* name;
    Bytes file;
    Rows expect;  // straight colours; any opacity below 255 must be kept
};

std::vector<Case> Cases() {
    const Rows colours = {{kR, kG, kB}, {kW, kK, kGrey}};
    const Rows asymmetric = {{kR, kR, kG}, {kB, kW, kW}, {kK, kR, kGrey}};
    const Rows alpha = {{0xFFFF0000u, 0x8000FF00u, 0x000000FFu}, {0x40FFFFFFu, kK, 0xC0102030u}};
    const Rows greys = {{0xFF000000u, 0xFF808080u, 0xFFFFFFFFu}, {0xFF101010u, 0xFF202020u, 0xFF202020u}};
    const Rows runs = {{kR, kR, kR, kR, kG}, {kG, kG, kB, kW, kW}, {kW, kW, kW, kR, kK}};
    std::vector<Case> cases = {
        {"24-bit, no footer", Encode(colours, {}), colours},
        {"24-bit with the footer", Encode(colours, {}, true), colours},
        {"24-bit top-down", Encode(asymmetric, {.descriptor = kTopDown}), asymmetric},
        {"24-bit right-to-left", Encode(asymmetric, {.descriptor = kRightToLeft}), asymmetric},
        {"24-bit top-down right-to-left", Encode(asymmetric, {.descriptor = kTopDown | kRightToLeft}),
         asymmetric},
        {"32-bit opaque", Encode(colours, {.depth = 32, .descriptor = 8}), colours},
        {"32-bit opacity kept", Encode(alpha, {.depth = 32, .descriptor = 8}), alpha},
        {"32-bit opacity kept, footer, top-down",
         Encode(alpha, {.depth = 32, .descriptor = 8 | kTopDown}, true), alpha},
        {"16-bit without attribute bit", Encode(colours, {.depth = 16}), colours},
        {"15-bit", Encode(colours, {.depth = 15}), colours},
        {"8-bit grey", Encode(greys, {.type = 3, .depth = 8}), greys},
        {"run-length 24-bit", Encode(runs, {.type = 10}), runs},
        {"run-length 24-bit top-down, footer", Encode(runs, {.type = 10, .descriptor = kTopDown}, true),
         runs},
        {"run-length 32-bit opacity kept", Encode(alpha, {.type = 10, .depth = 32, .descriptor = 8}), alpha},
        {"run-length 16-bit", Encode(runs, {.type = 10, .depth = 16}), runs},
        {"run-length grey", Encode(greys, {.type = 11, .depth = 8}), greys},
    };
    // Opacity of 16-bit pixels in their top bit, when the header declares one attribute bit.
    const Rows oneBit = {{kR, 0x0000FF00u}, {kB, 0x00FFFFFFu}};
    cases.push_back({"16-bit with an attribute bit", Encode(oneBit, {.depth = 16, .descriptor = 1}), oneBit});
    // Fourth bytes that are zero everywhere carry no opacity.
    cases.push_back({"32-bit, opacity zero everywhere",
                     Tga(2, 1, {.depth = 32, .descriptor = 8}, {0, 0, 255, 0, 255, 0, 0, 0}),
                     {{kR, kB}}});
    // A run that crosses from the bottom row into the next, then a raw packet.
    cases.push_back({"a run across rows",
                     Tga(3, 2, {.type = 10}, {0x83, 0, 0, 255, 0x01, 0, 255, 0, 255, 0, 0}),
                     {{kR, kG, kB}, {kR, kR, kR}}});
    // Colour maps starting at index 1: index 0 lies outside the map and gives black.
    const Header mapped{.type = 1,
                        .depth = 8,
                        .mapType = 1,
                        .mapFirst = 1,
                        .mapLength = 3,
                        .mapBits = 24,
                        .map = {0, 0, 255, 0, 255, 0, 255, 0, 0}};
    cases.push_back({"colour-mapped", Tga(2, 2, mapped, {3, 0, 1, 2}), {{kR, kG}, {kB, kK}}});
    Header mappedRle = mapped;
    mappedRle.type = 9;
    cases.push_back({"colour-mapped run-length", Tga(3, 1, mappedRle, {0x81, 2, 0x00, 3}), {{kG, kG, kB}}});
    Header mapped32 = mapped;
    mapped32.mapBits = 32;
    mapped32.map = {0, 0, 255, 255, 0, 255, 0, 0x80, 255, 0, 0, 255};
    cases.push_back({"colour map with opacity", Tga(2, 1, mapped32, {2, 3}), {{0x8000FF00u, kB}}});
    // An image id and a colour map a true-colour file does not use are skipped.
    cases.push_back(
        {"id and an unused colour map",
         Tga(1, 1, {.mapType = 1, .mapLength = 2, .mapBits = 16, .id = {'h', 'i', '!'}, .map = {1, 2, 3, 4}},
             {255, 0, 0}),
         {{kB}}});
    return cases;
}

TEST(TgaPicture, DecodesEveryKindPixelForPixel) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        forms::Picture pic;
        try {
            pic = forms::DecodePicture(c.file.data(), c.file.size());
        } catch (const forms::RuntimeError& e) {
            ADD_FAILURE() << "error " << e.number();
            continue;
        }
        const int h = static_cast<int>(c.expect.size()), w = static_cast<int>(c.expect.front().size());
        ASSERT_EQ(pic.Width(), w);
        ASSERT_EQ(pic.Height(), h);
        EXPECT_EQ(pic.type(), forms::PictureType::Bitmap);
        bool translucent = false;
        for (const auto& row : c.expect)
            for (Argb p : row) translucent = translucent || (p >> 24) != 255;
        ASSERT_EQ(pic.transparent(), translucent);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Argb e = c.expect[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                EXPECT_EQ(pic.surface().at(x, y), OverWhite(e)) << "pixel (" << x << ", " << y << ")";
                if (translucent) {
                    EXPECT_EQ(pic.alpha()[y * w + x], e >> 24) << "opacity of (" << x << ", " << y << ")";
                }
            }
    }
}

TEST(TgaPicture, OpensFromAFileByContentWhateverItsName) {
    fixtures::Scratch dir;
    const Rows rows = {{kR, kG}, {kB, kW}};
    for (const char* name : {"a.tga", "b.bmp", "c"}) {
        SCOPED_TRACE(name);
        const forms::Picture pic = forms::LoadPicture(dir.write(name, Encode(rows, {.type = 10})));
        ASSERT_EQ(pic.Width(), 2);
        EXPECT_EQ(pic.surface().at(1, 0), kG);
        EXPECT_EQ(pic.surface().at(0, 1), kB);
    }
}

int ErrorOf(const Bytes& file) {
    try {
        forms::DecodePicture(file.data(), file.size());
    } catch (const forms::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

TEST(TgaPicture, MalformedFilesAreRefused) {
    const Rows rows = {{kR, kG, kB}, {kW, kK, kGrey}};
    Bytes shortByOne = Encode(rows, {});
    shortByOne.pop_back();
    Bytes rleCut = Encode(rows, {.type = 10});
    rleCut.pop_back();
    const Header mapped{.type = 1, .depth = 8, .mapType = 1, .mapLength = 200, .mapBits = 24};
    const struct {
        const char* name;
        Bytes file;
        int error;
    } cases[] = {
        {"pixels one byte short", shortByOne, 481},
        {"header only", Tga(3, 2, {}, {}), 481},
        {"run-length data ending early", rleCut, 481},
        {"run-length packets that stop short of the image", Tga(3, 2, {.type = 10}, {0x84, 0, 0, 255}), 481},
        {"a run past the last pixel", Tga(3, 2, {.type = 10}, {0x86, 0, 0, 255}), 481},
        {"a raw packet past the last pixel", Tga(2, 1, {.type = 10}, {0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9}), 481},
        {"a raw packet cut short", Tga(2, 1, {.type = 10}, {0x01, 1, 2, 3, 4, 5}), 481},
        {"a colour map beyond the end", Tga(1, 1, mapped, {0}), 481},
        {"an unknown depth", Tga(1, 1, {.depth = 12}, {1, 2}), 481},
        {"Huffman-coded type", Tga(1, 1, {.type = 32}, {1, 2, 3}), 481},
        {"zero width", Tga(0, 1, {}, {1, 2, 3}), 481},
        // Above the picture limit: refused by the header before any pixel memory is taken, both
        // for stored pixels (16385 x 16384 over three bytes) and run-length data.
        {"uncompressed above the limit", Tga(16385, 16384, {}, {1, 2, 3}), forms::kErrOutOfMemory},
        {"run-length at the largest size", Tga(65535, 65535, {.type = 10}, {0xFF, 1, 2, 3}),
         forms::kErrOutOfMemory},
        // Within the limit, run-length data far too short to fill 16384 x 16384 is refused
        // before the gigabyte is allocated.
        {"run-length far too short for its size", Tga(16384, 16384, {.type = 10}, {0xFF, 1, 2, 3}), 481},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.file), c.error) << c.name;
}

TEST(TgaPicture, MutatedFilesGiveAPictureOrAnErrorNeverACrash) {
    // Seeded byte flips and truncations of the decoded kinds (run under the sanitizers, this
    // checks that no length, count or offset is used unchecked).
    unsigned seed = 77;
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    int decoded = 0, refused = 0;
    for (const Case& c : Cases()) {
        for (int round = 0; round < 60; ++round) {
            Bytes b = c.file;
            const int flips = 1 + static_cast<int>(next() % 3);
            for (int i = 0; i < flips; ++i) b[next() % b.size()] = static_cast<std::uint8_t>(next());
            if (next() % 4 == 0) b.resize(next() % b.size() + 1);
            const int error = ErrorOf(b);
            EXPECT_TRUE(error == 0 || error == 481 || error == 7) << c.name << ": error " << error;
            ++(error == 0 ? decoded : refused);
        }
    }
    EXPECT_GT(decoded, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
