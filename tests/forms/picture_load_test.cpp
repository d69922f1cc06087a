// LoadPicture: every format from fixtures made here (BMP 24/8-bit, RLE8 and RLE4 with absolute
// runs and deltas, JPEG, GIF with transparency, ICO and CUR over white), detection by content,
// "无效图片" for what is no picture, the size limit, file errors, and the decoder registry.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "picture_fixtures.h"
#include "platform/forms/Picture.h"
#include "platform/forms/PictureBmp.h"
#include "platform/forms/RuntimeError.h"

namespace {

using fixtures::Bytes;
using fixtures::Rgb;

constexpr Rgb W{255, 255, 255}, R{255, 0, 0}, G{0, 255, 0}, B{0, 0, 255}, K{0, 0, 0};
const std::vector<Rgb> kPalette = {W, R, G, B};

using Rows = std::vector<std::vector<Rgb>>;

// Compares every pixel and names the first that differs.
void ExpectPixels(const forms::Picture& pic, const Rows& rows, int tolerance = 0) {
    ASSERT_FALSE(pic.empty());
    ASSERT_EQ(pic.Height(), static_cast<int>(rows.size()));
    ASSERT_EQ(pic.Width(), static_cast<int>(rows.front().size()));
    for (int y = 0; y < pic.Height(); ++y)
        for (int x = 0; x < pic.Width(); ++x) {
            const raster::COLORREF c = raster::FromPixel(pic.surface().at(x, y));
            const Rgb e = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            const bool same = std::abs(raster::GetRValue(c) - e.r) <= tolerance &&
                              std::abs(raster::GetGValue(c) - e.g) <= tolerance &&
                              std::abs(raster::GetBValue(c) - e.b) <= tolerance;
            ASSERT_TRUE(same) << "pixel (" << x << ", " << y << ") is RGB(" << raster::GetRValue(c) << ", "
                              << raster::GetGValue(c) << ", " << raster::GetBValue(c) << "), expected RGB("
                              << int(e.r) << ", " << int(e.g) << ", " << int(e.b) << ")";
        }
}

int ErrorOf(const std::string& path) {
    try {
        forms::LoadPicture(path);
    } catch (const forms::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

Bytes Jpeg(int w, int h, QColor colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG", 100);
    return Bytes(out.begin(), out.end());
}

struct FormatCase {
    const char* name;
    const char* file;  // the name says nothing true about the content on purpose in some cases
    Bytes bytes;
    Rows expect;
    forms::PictureType type;
};

std::vector<FormatCase> FormatCases() {
    const Rows three = {{R, R, G, B}, {G, G, G, G}, {B, W, W, R}};
    std::vector<FormatCase> cases;
    cases.push_back({"24-bit bottom-up", "a.bmp", fixtures::Bmp24(three), three, forms::PictureType::Bitmap});
    cases.push_back(
        {"24-bit top-down", "b.bmp", fixtures::Bmp24(three, true), three, forms::PictureType::Bitmap});
    cases.push_back({"8-bit palette", "c.bmp",
                     fixtures::Bmp(4, 3, 8, 0, kPalette, {3, 0, 0, 1, 2, 2, 2, 2, 1, 1, 2, 3}), three,
                     forms::PictureType::Bitmap});
    cases.push_back({"1-bit palette",
                     "c1.bmp",
                     fixtures::Bmp(3, 2, 1, 0, {W, B}, {0x20, 0, 0, 0, 0xA0, 0, 0, 0}),
                     {{B, W, B}, {W, W, B}},
                     forms::PictureType::Bitmap});
    cases.push_back({"4-bit palette",
                     "c4.bmp",
                     fixtures::Bmp(3, 2, 4, 0, kPalette, {0x30, 0x10, 0, 0, 0x12, 0x30, 0, 0}),
                     {{R, G, B}, {B, W, R}},
                     forms::PictureType::Bitmap});
    cases.push_back({"32-bit, fourth byte unused",
                     "c32.bmp",
                     fixtures::Bmp(2, 1, 32, 0, {}, {0, 0, 255, 0x77, 0, 255, 0, 0}),
                     {{R, G}},
                     forms::PictureType::Bitmap});
    // RLE8: encoded runs, end of line, and an absolute run of four.
    cases.push_back(
        {"RLE8 runs", "d.bmp",
         fixtures::Bmp(4, 3, 8, 1, kPalette, {1, 3, 2, 0, 1, 1, 0, 0, 4, 2, 0, 0, 0, 4, 1, 1, 2, 3, 0, 1}),
         three, forms::PictureType::Bitmap});
    // RLE8: an odd absolute run (padded), then a delta right 1 and up a row, a run, end of bitmap.
    // Pixels the stream skips take palette entry 0.
    cases.push_back({"RLE8 delta",
                     "e.bmp",
                     fixtures::Bmp(5, 2, 8, 1, kPalette, {0, 3, 1, 2, 3, 0, 0, 2, 1, 1, 1, 2, 0, 1}),
                     {{W, W, W, W, G}, {R, G, B, W, W}},
                     forms::PictureType::Bitmap});
    // RLE4: an alternating run of five, end of line, an absolute run of five nibbles (padded).
    cases.push_back({"RLE4",
                     "f.bmp",
                     fixtures::Bmp(5, 2, 4, 2, kPalette, {5, 0x12, 0, 0, 0, 5, 0x12, 0x31, 0x20, 0, 0, 1}),
                     {{R, G, B, R, G}, {R, G, R, G, R}},
                     forms::PictureType::Bitmap});
    cases.push_back({"GIF with a transparent index",
                     "g.gif",
                     fixtures::Gif(3, 2, {B, R, G, {0, 0, 0}}, {1, 2, 3, 0, 3, 1}, /*transparent=*/3),
                     {{R, G, W}, {B, W, R}},
                     forms::PictureType::Bitmap});
    // Icons: alpha and the AND mask over white; of two images the larger is the picture.
    const fixtures::IconImage small{1, 1, {0xFF000000u}, {}};
    const fixtures::IconImage large{
        2, 2, {0xFFFF0000u, 0x00000000u, 0xFF0000FFu, 0xFF00FF00u}, {false, true, false, false}};
    const Rows iconRows = {{R, W}, {B, G}};
    cases.push_back(
        {"ICO", "h.ico", fixtures::Ico({small, large}, false), iconRows, forms::PictureType::Icon});
    cases.push_back({"CUR", "i.cur", fixtures::Ico({large}, true), iconRows, forms::PictureType::Icon});
    cases.push_back(
        {"BMP content named .jpg", "j.jpg", fixtures::Bmp24(three), three, forms::PictureType::Bitmap});
    cases.push_back({"GIF content without extension",
                     "k",
                     fixtures::Gif(1, 1, kPalette, {2}),
                     {{G}},
                     forms::PictureType::Bitmap});
    return cases;
}

TEST(LoadPicture, EveryFormatByContent) {
    fixtures::Scratch dir;
    for (const FormatCase& c : FormatCases()) {
        SCOPED_TRACE(c.name);
        forms::Picture pic;
        try {
            pic = forms::LoadPicture(dir.write(c.file, c.bytes));
        } catch (const forms::RuntimeError& e) {
            ADD_FAILURE() << "error " << e.number() << " " << e.description();
            continue;
        }
        ExpectPixels(pic, c.expect);
        EXPECT_EQ(pic.type(), c.type);
    }
}

TEST(LoadPicture, MalformedRleStreamsHaveOneDefinedResult) {
    fixtures::Scratch dir;
    const struct {
        const char* name;
        int bpp;
        std::vector<Rgb> palette;
        Bytes stream;
        Rows expect;
    } cases[] = {
        {"no end of bitmap", 8, kPalette, {2, 1}, {{W, W}, {R, R}}},
        {"run longer than the row does not wrap", 8, kPalette, {9, 1, 0, 1}, {{W, W}, {R, R}}},
        {"index beyond the palette is black", 8, {W, R}, {2, 5, 0, 1}, {{W, W}, {K, K}}},
        {"absolute run cut by the end of data", 8, kPalette, {0, 4, 3}, {{W, W}, {B, W}}},
        {"delta beyond the bitmap", 8, kPalette, {1, 2, 0, 2, 200, 200, 1, 3}, {{W, W}, {G, W}}},
        {"RLE4 absolute run cut short", 4, kPalette, {0, 4, 0x32}, {{W, W}, {B, G}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = fixtures::Bmp(2, 2, c.bpp, c.bpp == 8 ? 1 : 2, c.palette, c.stream);
        ExpectPixels(forms::LoadPicture(dir.write("rle.bmp", file)), c.expect);
    }
    // Top-down rows are not allowed with RLE.
    EXPECT_EQ(ErrorOf(dir.write("td.bmp", fixtures::Bmp(2, -2, 8, 1, kPalette, {2, 1, 0, 1}))), 481);
    // Run-length compression with the wrong depth.
    EXPECT_EQ(ErrorOf(dir.write("depth.bmp", fixtures::Bmp(2, 2, 4, 1, kPalette, {2, 1, 0, 1}))), 481);
}

TEST(LoadPicture, JpegAlsoUnderABmpName) {
    fixtures::Scratch dir;
    const Rows orange(8, std::vector<Rgb>(16, Rgb{200, 100, 50}));
    for (const char* name : {"photo.jpg", "photo.bmp"}) {
        SCOPED_TRACE(name);
        ExpectPixels(forms::LoadPicture(dir.write(name, Jpeg(16, 8, QColor(200, 100, 50)))), orange, 3);
    }
}

// Colour JPEGs decode straight into the picture's pixels, grey ones through a conversion: either
// way the picture equals what Qt's reader makes of the same bytes.
TEST(LoadPicture, JpegPixelsEqualQtsOwnDecoding) {
    fixtures::Scratch dir;
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_Grayscale8}) {
        SCOPED_TRACE(format);
        QImage img(37, 21, format);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) img.setPixelColor(x, y, QColor(x * 6, y * 12, (x ^ y) * 4));
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "JPEG", 90);
        const QImage expected = QImage::fromData(out, "JPEG").convertToFormat(QImage::Format_RGB32);
        const forms::Picture pic = forms::LoadPicture(dir.write("p.jpg", Bytes(out.begin(), out.end())));
        ASSERT_EQ(pic.Width(), expected.width());
        ASSERT_EQ(pic.Height(), expected.height());
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                ASSERT_EQ(pic.surface().at(x, y), expected.pixel(x, y)) << "pixel (" << x << ", " << y << ")";
    }
}

TEST(LoadPicture, HalfTransparentIconPixelIsBlendedWithWhite) {
    fixtures::Scratch dir;
    const fixtures::IconImage half{1, 1, {0x80FF0000u}, {}};
    const forms::Picture pic = forms::LoadPicture(dir.write("half.ico", fixtures::Ico({half}, false)));
    ExpectPixels(pic, {{Rgb{255, 127, 127}}}, 2);
}

// The loader keeps the opacity of pictures with transparent parts (a GIF's transparent index, an
// icon's alpha) so that the box taking them composes them; opaque ones keep none.
TEST(LoadPicture, TransparentPicturesKeepTheirOpacity) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<int> alpha;  // per pixel, row by row; empty: an opaque picture
    };
    const fixtures::IconImage masked{2, 1, {0xFFFF0000u, 0x0000FF00u}, {false, true}};
    const fixtures::IconImage opaque{1, 1, {0xFF0000FFu}, {}};
    const std::vector<Case> cases = {
        {"GIF with a transparent index",
         fixtures::Gif(3, 1, kPalette, {1, 3, 2}, /*transparent=*/3),
         {255, 0, 255}},
        {"GIF without one", fixtures::Gif(2, 1, kPalette, {1, 2}), {}},
        {"icon with alpha", fixtures::Ico({masked}, false), {255, 0}},
        {"opaque icon", fixtures::Ico({opaque}, false), {}},
        {"24-bit bitmap", fixtures::Bmp24({{R, G}}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const forms::Picture pic = forms::DecodePicture(c.bytes.data(), c.bytes.size());
        ASSERT_EQ(pic.transparent(), !c.alpha.empty());
        if (c.alpha.empty()) continue;
        ASSERT_EQ(static_cast<std::size_t>(pic.Width() * pic.Height()), c.alpha.size());
        for (std::size_t i = 0; i < c.alpha.size(); ++i)
            EXPECT_EQ(pic.alpha()[i], c.alpha[i]) << "pixel " << i;
    }
}

TEST(LoadPicture, EmptyPathGivesAnEmptyPicture) {
    const forms::Picture pic = forms::LoadPicture("");
    EXPECT_TRUE(pic.empty());
    EXPECT_EQ(pic.Width(), 0);
    EXPECT_EQ(pic.type(), forms::PictureType::None);
}

TEST(LoadPicture, WhatIsNoPictureIsInvalidPicture) {
    fixtures::Scratch dir;
    Bytes xbm;
    {
        QImage img(2, 2, QImage::Format_Mono);
        img.fill(0);
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "XBM");
        xbm.assign(out.begin(), out.end());
    }
    Bytes truncated = fixtures::Bmp24(Rows(20, std::vector<Rgb>(20, R)));
    truncated.resize(80);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"text.bmp", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}},
        {"empty.bmp", Bytes{}},
        {"truncated.bmp", truncated},
        {"just-BM.bmp", Bytes{'B', 'M'}},
        {"xbm.bmp", xbm},  // a format Qt reads but the loader does not take
        {"xpm.bmp", Bytes{'/', '*', ' ', 'X', 'P', 'M', ' ', '*', '/', '\n'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            forms::LoadPicture(dir.write(c.name, c.bytes));
            ADD_FAILURE() << "loaded";
        } catch (const forms::RuntimeError& e) {
            EXPECT_EQ(e.number(), 481);
            EXPECT_EQ(e.description(), "无效图片");
        }
    }
}

TEST(LoadPicture, SizesAboveTheLimitAreRefusedBeforeAllocating) {
    fixtures::Scratch dir;
    // A header that claims 40000 x 40000 pixels (1.6e9, above 2^30) over a few bytes of data.
    Bytes huge = fixtures::Bmp(40000, 40000, 24, 0, {}, Bytes(64, 0));
    EXPECT_EQ(ErrorOf(dir.write("huge.bmp", huge)), forms::kErrOutOfMemory);
    // Run-length data may legitimately leave most of a picture unset, so a kilobyte can declare
    // any size: one pixel more than the largest picture is refused, not allocated.
    Bytes rle = fixtures::Bmp(16385, 16384, 8, 1, kPalette, {0, 1});
    EXPECT_EQ(ErrorOf(dir.write("rle.bmp", rle)), forms::kErrOutOfMemory);
}

TEST(LoadPicture, PicturesAboveQtsDefaultAllocationLimitLoad) {
    // 6000 x 6000 decodes to 144 MB of 32-bit pixels, more than Qt's default 128 MiB cap.
    fixtures::Scratch dir;
    const forms::Picture pic = forms::LoadPicture(dir.write("big.jpg", Jpeg(6000, 6000, QColor(10, 20, 30))));
    ASSERT_EQ(pic.Width(), 6000);
    ASSERT_EQ(pic.Height(), 6000);
    const raster::COLORREF c = raster::FromPixel(pic.surface().at(5999, 5999));
    EXPECT_NEAR(raster::GetBValue(c), 30, 3);
}

TEST(LoadPicture, FileErrorsHaveTheirOwnNumbers) {
    fixtures::Scratch dir;
    const std::string file = dir.write("plain.txt", std::string("x"));
    ASSERT_EQ(::mkfifo(dir.path("pipe").c_str(), 0600), 0);
    const struct {
        const char* name;
        std::string path;
        int number;
    } cases[] = {
        {"missing file", dir.path("nothing.bmp"), forms::kErrFileNotFound},
        {"missing folder", dir.path("no/such/folder/a.bmp"), forms::kErrPathNotFound},
        {"parent is a file", file + "/a.bmp", forms::kErrPathNotFound},
        {"a folder", dir.path(""), forms::kErrPathFileAccess},
        {"a pipe (must not hang)", dir.path("pipe"), forms::kErrPathFileAccess},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf(c.path), c.number) << c.name;
    }
    if (::geteuid() != 0) {
        const std::string locked = dir.write("locked.bmp", fixtures::Bmp24({{R}}));
        ::chmod(locked.c_str(), 0);
        EXPECT_EQ(ErrorOf(locked), forms::kErrPermissionDenied);
    }
}

TEST(LoadPicture, RegisteredDecodersComeFirst) {
    fixtures::Scratch dir;
    const std::string path = dir.write("probe.wmf", std::string("PRB1 rest"));
    EXPECT_EQ(ErrorOf(path), 481);
    forms::RegisterPictureLoader(
        "probe",
        [](const std::uint8_t* d, std::size_t n) { return n >= 4 && std::memcmp(d, "PRB1", 4) == 0; },
        [](const std::uint8_t*, std::size_t n) {
            return forms::Picture(raster::Surface(static_cast<int>(n), 1, raster::RGB(0, 0, 255)),
                                  forms::PictureType::Metafile);
        });
    const forms::Picture pic = forms::LoadPicture(path);
    EXPECT_EQ(pic.Width(), 9);
    EXPECT_EQ(pic.type(), forms::PictureType::Metafile);
    EXPECT_EQ(forms::LoadPicture(dir.write("still.bmp", fixtures::Bmp24({{G}}))).type(),
              forms::PictureType::Bitmap);
    forms::UnregisterPictureLoader("probe");
    EXPECT_EQ(ErrorOf(path), 481);
}

}  // namespace

namespace {

// A plain WMF of 20 x 10 units: a red-filled rectangle over the left half and the text "Hi" at
// (12, 0), in the default font and colour.
Bytes SmallWmf() {
    Bytes b;
    auto u16 = [&](unsigned v) { fixtures::U16(b, v); };
    auto record = [&](unsigned words, unsigned function) {
        fixtures::U32(b, words);
        u16(function);
    };
    u16(1), u16(9), u16(0x0300), fixtures::U32(b, 42), u16(1), fixtures::U32(b, 7), u16(0);
    record(5, 0x020C), u16(10), u16(20);                              // SetWindowExt: height, width
    record(7, 0x02FC), u16(0), u16(0x00FF), u16(0), u16(0);           // CreateBrushIndirect: solid red
    record(4, 0x012D), u16(0);                                        // SelectObject 0
    record(7, 0x041B), u16(10), u16(10), u16(0), u16(0);              // Rectangle: bottom, right, top, left
    record(7, 0x0521), u16(2), u16('H' | 'i' << 8), u16(0), u16(12);  // TextOut: count, text, y, x
    record(3, 0x0000);                                                // end of file
    return b;
}

TEST(LoadPicture, MetafilesArePlayedWithText) {
    fixtures::Scratch dir;
    forms::Picture pic;
    try {
        pic = forms::LoadPicture(dir.write("small.bmp", SmallWmf()));
    } catch (const forms::RuntimeError& e) {
        FAIL() << "error " << e.number() << " " << e.description();
    }
    EXPECT_EQ(pic.type(), forms::PictureType::Metafile);
    ASSERT_EQ(pic.Width(), 20);
    ASSERT_EQ(pic.Height(), 10);
    EXPECT_EQ(raster::FromPixel(pic.surface().at(5, 5)), raster::RGB(255, 0, 0)) << "inside the rectangle";
    int inked = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 12; x < 20; ++x) inked += pic.surface().at(x, y) != 0xFFFFFFFFu;
    EXPECT_GT(inked, 0) << "the text record was drawn";
    Bytes cut = SmallWmf();
    cut.resize(40);
    EXPECT_EQ(ErrorOf(dir.write("cut.wmf", cut)), 481);
}

}  // namespace

namespace {

// 16- and 32-bit bitmaps read through their colour masks: every channel widened so that full
// intensity is 255, and declared alpha that is all zero taken as opaque.
TEST(LoadPicture, MaskedBitmapsWidenEachChannelToFullIntensity) {
    struct Case {
        const char* name;
        Bytes bytes;
        Rgb expect;
    };
    const std::vector<std::uint32_t> k565 = {0xF800, 0x07E0, 0x001F};
    const std::vector<Case> cases = {
        {"white 5-6-5", fixtures::BmpMasked(1, 1, 16, 3, 40, k565, {0xFFFF}), W},
        {"white 5-5-5 without masks", fixtures::BmpMasked(1, 1, 16, 0, 40, {}, {0x7FFF}), W},
        {"white 5-6-5, masks in a 108-byte header", fixtures::BmpMasked(1, 1, 16, 3, 108, k565, {0xFFFF}), W},
        {"4-4-4-4 with alpha",
         fixtures::BmpMasked(1, 1, 16, 3, 56, {0x0F00, 0x00F0, 0x000F, 0xF000}, {0xF8A4}),
         Rgb{0x88, 0xAA, 0x44}},
        {"32-bit 10-10-10", fixtures::BmpMasked(1, 1, 32, 3, 40, {0x3FF00000, 0xFFC00, 0x3FF}, {0x3FF003FF}),
         Rgb{255, 0, 255}},
        {"a channel without a mask is 0",
         fixtures::BmpMasked(1, 1, 16, 3, 56, {0, 0x00F0, 0x000F, 0xF000}, {0xF0FF}), Rgb{0, 0xFF, 0xFF}},
        {"32-bit red, alpha mask, alpha all 0 (124-byte header)",
         fixtures::BmpMasked(2, 1, 32, 3, 124, {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                             {0x00FF0000, 0x00FF0000}),
         R},
        {"32-bit red, four masks after a 40-byte header, alpha all 0",
         fixtures::BmpMasked(1, 1, 32, 6, 40, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {0x00FF0000}), R},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forms::Picture pic;
        try {
            pic = forms::DecodePicture(c.bytes.data(), c.bytes.size());
        } catch (const forms::RuntimeError& e) {
            ADD_FAILURE() << "error " << e.number() << " " << e.description();
            continue;
        }
        EXPECT_FALSE(pic.transparent());
        ExpectPixels(pic, Rows(static_cast<std::size_t>(pic.Height()),
                               std::vector<Rgb>(static_cast<std::size_t>(pic.Width()), c.expect)));
    }
}

// Every 5-bit and 6-bit value widens to the value with its high bits repeated into the low ones.
TEST(LoadPicture, MaskedRampsWidenToTheReplicatedValues) {
    auto five = [](unsigned v) { return static_cast<std::uint8_t>(v << 3 | v >> 2); };
    auto six = [](unsigned v) { return static_cast<std::uint8_t>(v << 2 | v >> 4); };
    std::vector<std::uint32_t> ramp555, ramp565;
    Rows expect555(1), expect565(1);
    for (unsigned v = 0; v < 32; ++v) {
        ramp555.push_back(v << 10 | v << 5 | v);
        expect555[0].push_back(Rgb{five(v), five(v), five(v)});
    }
    for (unsigned v = 0; v < 64; ++v) {
        ramp565.push_back((v >> 1) << 11 | v << 5 | (31 - (v >> 1)));
        expect565[0].push_back(Rgb{five(v >> 1), six(v), five(31 - (v >> 1))});
    }
    const Bytes b555 = fixtures::BmpMasked(32, 1, 16, 0, 40, {}, ramp555);
    const Bytes b565 = fixtures::BmpMasked(64, 1, 16, 3, 40, {0xF800, 0x07E0, 0x001F}, ramp565);
    {
        SCOPED_TRACE("5-5-5");
        ExpectPixels(forms::DecodePicture(b555.data(), b555.size()), expect555);
    }
    {
        SCOPED_TRACE("5-6-5");
        ExpectPixels(forms::DecodePicture(b565.data(), b565.size()), expect565);
    }
}

// Real alpha in a 32-bit bitmap is kept for the box that takes the picture; the top row of the
// file is the bottom row of the picture.
TEST(LoadPicture, BitmapAlphaIsKept) {
    const Bytes file =
        fixtures::BmpMasked(3, 2, 32, 3, 124, {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                            {0xFF00FF00, 0x000000FF, 0x80FF0000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    const forms::Picture pic = forms::DecodePicture(file.data(), file.size());
    ASSERT_TRUE(pic.transparent());
    const std::vector<int> alpha = {255, 255, 255, 255, 0, 128};
    for (std::size_t i = 0; i < alpha.size(); ++i) EXPECT_EQ(pic.alpha()[i], alpha[i]) << "pixel " << i;
    ExpectPixels(pic, {{W, W, W}, {G, W, Rgb{255, 127, 127}}});
}

TEST(LoadPicture, PlainBitmapsAgreeWithQtsReader) {
    // Our decoder of uncompressed bitmaps against Qt's, on seeded random pixels at every depth.
    fixtures::Scratch dir;
    unsigned seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int bpp : {1, 4, 8, 24, 32}) {
        for (int w : {1, 5, 31, 33}) {
            SCOPED_TRACE("bpp " + std::to_string(bpp) + " width " + std::to_string(w));
            const int h = 3;
            std::vector<Rgb> palette;
            if (bpp <= 8)
                for (int i = 0; i < (1 << bpp); ++i)
                    palette.push_back(Rgb{static_cast<std::uint8_t>(next()),
                                          static_cast<std::uint8_t>(next()),
                                          static_cast<std::uint8_t>(next())});
            const std::size_t rowBytes = (static_cast<std::size_t>(w) * bpp + 31) / 32 * 4;
            Bytes data(rowBytes * h);
            for (auto& b : data) b = static_cast<std::uint8_t>(next());
            const Bytes file = fixtures::Bmp(w, h, bpp, 0, palette, data);
            const forms::Picture ours = forms::LoadPicture(dir.write("r.bmp", file));
            const QImage qt = QImage::fromData(file.data(), static_cast<int>(file.size()), "BMP")
                                  .convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(qt.size(), QSize(w, h));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(ours.surface().at(x, y), qt.pixel(x, y)) << "pixel (" << x << ", " << y << ")";
        }
    }
}

}  // namespace

namespace {

// The size a mutated file claims, as far as its headers say (0 when they say nothing).
std::int64_t ClaimedPixels(const Bytes& b) {
    forms::BmpHeader h;
    try {
        if (forms::ReadBmpHeader(b.data(), b.size(), &h))
            return h.width * (h.height < 0 ? -h.height : h.height);
    } catch (const forms::RuntimeError&) {
        return 0;
    }
    QByteArray bytes(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize s = reader.size();
    return s.isValid() ? std::int64_t{s.width()} * s.height() : 0;
}

TEST(LoadPicture, MutatedFilesGiveAPictureOrAnErrorNeverACrash) {
    // Seeded byte flips and truncations of every fixture; run under the sanitizers this checks
    // that no length, count or offset is used unchecked. Files claiming more than 4 Mpx are
    // skipped only to keep the test fast (the size limit itself is tested above).
    unsigned seed = 2024;
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    int decoded = 0, refused = 0;
    for (const FormatCase& c : FormatCases()) {
        for (int round = 0; round < 300; ++round) {
            Bytes b = c.bytes;
            const int flips = 1 + static_cast<int>(next() % 4);
            for (int i = 0; i < flips; ++i) b[next() % b.size()] = static_cast<std::uint8_t>(next());
            if (next() % 4 == 0) b.resize(next() % b.size() + 1);
            if (ClaimedPixels(b) > (4 << 20)) continue;
            try {
                const forms::Picture pic = forms::DecodePicture(b.data(), b.size());
                ASSERT_FALSE(pic.empty()) << c.name << " round " << round;
                ++decoded;
            } catch (const forms::RuntimeError& e) {
                EXPECT_TRUE(e.number() == 481 || e.number() == 7) << c.name << ": error " << e.number();
                ++refused;
            }
        }
    }
    EXPECT_GT(decoded, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
