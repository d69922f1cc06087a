// Decoding and composing pictures with transparency, 4000 x 3000, each beside its floor (a plain
// copy of the same pixels):
//   decode_bmp32_alpha_4000x3000   a 32-bit bitmap with an alpha mask through DecodePicture (the
//                                  loader's masked decoder keeping the opacity)
//   compose_over_key_4000x3000     DrawPicture of a picture whose every other pixel is half
//                                  transparent over the magenta key, as a picture box takes it
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/forms/Picture.h"

namespace {

constexpr int kW = 4000;
constexpr int kH = 3000;

std::uint32_t Argb(int x, int y) {
    const std::uint32_t alpha = (x + y) % 2 ? 0x80u : 0xFFu;
    return alpha << 24 | ((x * 7u) & 0xFF) << 16 | ((y * 3u) & 0xFF) << 8 | ((x + y) & 0xFF);
}

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A top-down 32-bit bitmap with a 124-byte header holding the masks (alpha in the top byte).
std::vector<std::uint8_t> Bitmap32() {
    std::vector<std::uint8_t> b = {'B', 'M'};
    const std::uint32_t offset = 14 + 124, pixels = kW * kH * 4;
    Put32(b, offset + pixels);
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 124);
    Put32(b, kW);
    Put32(b, static_cast<std::uint32_t>(-kH));
    Put32(b, 1 | 32 << 16);  // planes, bits a pixel
    Put32(b, 3);             // bit fields
    Put32(b, pixels);
    for (int i = 0; i < 4; ++i) Put32(b, 0);  // resolution, colours used and important
    for (std::uint32_t mask : {0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u}) Put32(b, mask);
    b.resize(offset, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) Put32(b, Argb(x, y));
    return b;
}

void DecodeOurs(benchmark::State& state) {
    const std::vector<std::uint8_t> file = Bitmap32();
    for (auto _ : state)
        benchmark::DoNotOptimize(forms::DecodePicture(file.data(), file.size()).transparent());
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void DecodeFloor(benchmark::State& state) {
    const std::vector<std::uint8_t> file = Bitmap32();
    for (auto _ : state) {
        raster::Surface s(kW, kH);
        std::memcpy(s.data(), file.data() + 138, static_cast<std::size_t>(kW) * kH * 4);
        benchmark::DoNotOptimize(s.data());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

forms::Picture Transparent() {
    raster::Surface argb(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) argb.at(x, y) = Argb(x, y);
    return forms::Picture::FromArgb(std::move(argb));
}

void ComposeOurs(benchmark::State& state) {
    const forms::Picture picture = Transparent();
    raster::Surface target(kW, kH);
    for (auto _ : state) {
        forms::DrawPicture(picture, raster::RGB(255, 0, 255), target, target.bounds());
        benchmark::DoNotOptimize(target.data());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void ComposeFloor(benchmark::State& state) {
    const forms::Picture picture = Transparent();
    raster::Surface target(kW, kH);
    for (auto _ : state) {
        std::memcpy(target.data(), picture.surface().data(), picture.surface().byteCount());
        benchmark::DoNotOptimize(target.data());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

BENCHMARK(DecodeOurs)->Name("decode_bmp32_alpha_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeFloor)->Name("decode_bmp32_alpha_4000x3000/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(ComposeOurs)->Name("compose_over_key_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ComposeFloor)->Name("compose_over_key_4000x3000/floor")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
