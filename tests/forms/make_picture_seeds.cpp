// Writes the seed corpus of the picture loader's fuzz target into a folder: a few small files of
// every format LoadPicture reads, each with the structure a reader walks (bitmaps of every depth
// and compression, masks and alpha, GIF with and without transparency, icons and cursors, JPEG,
// the formats of Qt's writers, TGA with and without the footer, uncompressed and run-length
// encoded, and the metafile fixtures).
//
// Use: picture_make_seeds fuzz/forms/seeds
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "picture_fixtures.h"
#include "tests/metafile/Fixtures.h"

namespace {

using fixtures::Bytes;
using fixtures::Rgb;

constexpr Rgb W{255, 255, 255}, R{255, 0, 0}, G{0, 255, 0}, B{0, 0, 255};

// A small picture with a gradient and a transparent corner, for Qt's writers.
QImage Sample(QImage::Format format) {
    QImage image(6, 4, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(40 * x, 60 * y, 200 - 30 * x, x + y == 0 ? 0 : 255));
    return image.convertToFormat(format);
}

Bytes Encoded(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format)) return {};
    return Bytes(out.begin(), out.end());
}

// A true-colour TGA of 24 or 32 bits, bottom-up, uncompressed or run-length encoded (each row a
// run of two pixels and one stored pixel), with or without the footer of the later version.
Bytes Tga(int w, int h, int bpp, bool footer = true, bool rle = false) {
    Bytes b(12, 0);
    b[2] = rle ? 10 : 2;
    fixtures::U16(b, static_cast<unsigned>(w));
    fixtures::U16(b, static_cast<unsigned>(h));
    b.insert(b.end(), {static_cast<std::uint8_t>(bpp), static_cast<std::uint8_t>(bpp == 32 ? 8 : 0)});
    auto pixel = [&](int x, int y) {
        b.insert(b.end(), {static_cast<std::uint8_t>(50 * x), static_cast<std::uint8_t>(80 * y), 200});
        if (bpp == 32) b.push_back(static_cast<std::uint8_t>(x == 0 ? 0 : 255));
    };
    for (int y = 0; y < h; ++y) {
        if (rle) {
            b.push_back(0x81);  // a run of two
            pixel(0, y);
            for (int x = 2; x < w; ++x) {
                b.push_back(0x00);  // one stored pixel
                pixel(x, y);
            }
            continue;
        }
        for (int x = 0; x < w; ++x) pixel(x, y);
    }
    if (!footer) return b;
    b.insert(b.end(), 8, 0);
    for (char c : std::string("TRUEVISION-XFILE.")) b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(0);
    return b;
}

std::vector<std::pair<std::string, Bytes>> Seeds() {
    const std::vector<Rgb> palette = {W, R, G, B};
    std::vector<std::pair<std::string, Bytes>> seeds = {
        {"bmp24.bmp", fixtures::Bmp24({{R, G, B}, {W, R, G}})},
        {"bmp24_topdown.bmp", fixtures::Bmp24({{R, G}, {B, W}}, /*topDown=*/true)},
        {"bmp8.bmp", fixtures::Bmp(4, 2, 8, 0, palette, {3, 0, 1, 2, 2, 1, 0, 3})},
        {"bmp4.bmp", fixtures::Bmp(3, 2, 4, 0, palette, {0x30, 0x10, 0, 0, 0x12, 0x30, 0, 0})},
        {"bmp1.bmp", fixtures::Bmp(3, 2, 1, 0, {W, B}, {0x20, 0, 0, 0, 0xA0, 0, 0, 0})},
        {"bmp_rle8.bmp",
         fixtures::Bmp(4, 3, 8, 1, palette, {1, 3, 2, 0, 1, 1, 0, 0, 4, 2, 0, 0, 0, 4, 1, 1, 2, 3, 0, 1})},
        {"bmp_rle8_delta.bmp",
         fixtures::Bmp(5, 2, 8, 1, palette, {0, 3, 1, 2, 3, 0, 0, 2, 1, 1, 1, 2, 0, 1})},
        {"bmp_rle4.bmp",
         fixtures::Bmp(5, 2, 4, 2, palette, {5, 0x12, 0, 0, 0, 5, 0x12, 0x31, 0x20, 0, 0, 1})},
        {"bmp16_555.bmp",
         fixtures::BmpMasked(3, 2, 16, 0, 40, {}, {0x7FFF, 0x7C00, 0x03E0, 0x001F, 0x4210, 0})},
        {"bmp16_565.bmp", fixtures::BmpMasked(3, 2, 16, 3, 40, {0xF800, 0x07E0, 0x001F},
                                              {0xFFFF, 0xF800, 0x07E0, 0x001F, 0x8410, 0})},
        {"bmp16_4444_v3.bmp", fixtures::BmpMasked(2, 2, 16, 3, 56, {0x0F00, 0x00F0, 0x000F, 0xF000},
                                                  {0xF8A4, 0x0FFF, 0x7000, 0xFFFF})},
        {"bmp32_alpha_v5.bmp", fixtures::BmpMasked(2, 2, 32, 3, 124, {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                                                   {0xFF00FF00, 0x000000FF, 0x80FF0000, 0xFFFFFFFF})},
        {"bmp32_alpha_zero_v4.bmp",
         fixtures::BmpMasked(2, 1, 32, 3, 108, {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                             {0x00FF0000, 0x000000FF})},
        {"bmp32.bmp", fixtures::Bmp(2, 1, 32, 0, {}, {0, 0, 255, 0x77, 0, 255, 0, 0})},
        {"gif.gif", fixtures::Gif(3, 2, palette, {1, 2, 3, 0, 3, 1})},
        {"gif_transparent.gif", fixtures::Gif(3, 2, palette, {1, 2, 3, 0, 3, 1}, /*transparent=*/3)},
        {"ico_two_images.ico",
         fixtures::Ico(
             {{1, 1, {0xFF000000u}, {}},
              {2, 2, {0xFFFF0000u, 0x00000000u, 0x800000FFu, 0xFF00FF00u}, {false, true, false, false}}},
             false)},
        {"cur.cur", fixtures::Ico({{2, 1, {0xFFFF0000u, 0x0000FF00u}, {false, true}}}, true)},
        {"tga24.tga", Tga(3, 2, 24)},
        {"tga32_alpha.tga", Tga(3, 2, 32)},
        {"tga24_no_footer.tga", Tga(3, 2, 24, /*footer=*/false)},
        {"tga32_rle_no_footer.tga", Tga(4, 3, 32, /*footer=*/false, /*rle=*/true)},
    };
    struct QtSeed {
        const char* name;
        const char* format;
        QImage::Format pixels;
    };
    for (const QtSeed& s :
         {QtSeed{"jpeg.jpg", "JPEG", QImage::Format_RGB32},
          QtSeed{"jpeg_grey.jpg", "JPEG", QImage::Format_Grayscale8},
          QtSeed{"png_rgba.png", "PNG", QImage::Format_ARGB32},
          QtSeed{"png_indexed.png", "PNG", QImage::Format_Indexed8},
          QtSeed{"webp.webp", "WEBP", QImage::Format_ARGB32},
          QtSeed{"tiff.tif", "TIFF", QImage::Format_ARGB32}, QtSeed{"ppm.ppm", "PPM", QImage::Format_RGB32},
          QtSeed{"pgm.pgm", "PGM", QImage::Format_Grayscale8},
          QtSeed{"pbm.pbm", "PBM", QImage::Format_Mono}}) {
        const Bytes bytes = Encoded(Sample(s.pixels), s.format);
        if (bytes.empty())
            std::fprintf(stderr, "no %s writer here: %s left out\n", s.format, s.name);
        else
            seeds.emplace_back(s.name, bytes);
    }
    for (auto& [name, bytes] : mftest::AllFixtures()) seeds.emplace_back(name, bytes);
    return seeds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // Qt's image plugins are found through it
    for (const auto& [name, bytes] : Seeds()) {
        std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return 1;
    }
    return 0;
}
