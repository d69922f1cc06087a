// Module Bitmap's filters and ImageTools' flips and stretch on a 4000 x 3000 canvas, single-threaded,
// each beside its reference in this binary: `<work>/floor` is a plain pass over the same memory (an
// in-place read-modify-write for the per-pixel operations, memcpy for the blur, the generator's
// draws alone for noise and diffuse), `<work>/opencv` the OpenCV operation doing the same work
// (cv::setNumThreads(1)). The filters run with the machine's widest vector unit; the `_sse2_` ones are
// limited to the x86-64 baseline.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/ImageTools.h"
#include "imaging/VectorUnit.h"
#include "platform/forms/Rnd.h"

#if defined(PELMORA_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kW = 4000;
constexpr int kH = 3000;

// A picture with smooth areas, edges and noise, made once.
const raster::Surface& Picture() {
    static const raster::Surface picture = [] {
        raster::Surface s(kW, kH);
        std::mt19937 rng(42);
        std::uniform_int_distribution<int> jitter(0, 31);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const int r = (x * 255 / kW + jitter(rng)) & 0xFF;
                const int g = ((x / 64 + y / 64) % 2 ? 200 : 40) + jitter(rng);
                const int b = (y * 255 / kH) ^ (x & 0x0F);
                s.at(x, y) = 0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g & 0xFF) << 8) |
                             std::uint32_t(b & 0xFF);
            }
        }
        return s;
    }();
    return picture;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * std::int64_t{kW} * kH * 4);
}

template <class F>
void RunInPlace(benchmark::State& state, F filter) {
    raster::Surface s = Picture();
    for (auto _ : state) {
        filter(s);
        benchmark::DoNotOptimize(s.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

// The plain in-place read-modify-write pass over the canvas.
void ReadModifyWrite(benchmark::State& state) {
    raster::Surface s = Picture();
    std::uint32_t mask = 0x00010101u;
    benchmark::DoNotOptimize(mask);
    for (auto _ : state) {
        std::uint32_t* p = s.data();
        const std::size_t n = std::size_t{kW} * kH;
        for (std::size_t i = 0; i < n; ++i) p[i] ^= mask;
        benchmark::DoNotOptimize(p);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

void Memcpy(benchmark::State& state) {
    const raster::Surface& src = Picture();
    raster::Surface dst(kW, kH);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.byteCount());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

#define PER_PIXEL(name, call)                                                             \
    void name##_ours(benchmark::State& state) {                                           \
        RunInPlace(state, [](raster::Surface& s) { call; });                              \
    }                                                                                     \
    BENCHMARK(name##_ours)->Name(#name "_4000x3000/ours")->Unit(benchmark::kMillisecond); \
    BENCHMARK(ReadModifyWrite)->Name(#name "_4000x3000/floor")->Unit(benchmark::kMillisecond);

PER_PIXEL(invert, Bitmap::InvertImage(s))
PER_PIXEL(gray, Bitmap::GrayImage(s))
PER_PIXEL(removechannel, Bitmap::RemoveChannel(s, 1))
PER_PIXEL(brightness, Bitmap::AdjustBrightness(s, 37))
PER_PIXEL(rgb, Bitmap::AdjustRGB(s, 60, -20, 5))
PER_PIXEL(mirror, Bitmap::MirrorImage(s))

void BlurOurs(benchmark::State& state) {
    RunInPlace(state, [](raster::Surface& s) { Bitmap::BlurImage(s); });
}
void SharpenOurs(benchmark::State& state) {
    RunInPlace(state, [](raster::Surface& s) { Bitmap::SharpenImage(s, 1.2f); });
}
// 0.3 is an amount whose products lie just off halves: single precision alone cannot resolve them.
void SharpenExactOurs(benchmark::State& state) {
    RunInPlace(state, [](raster::Surface& s) { Bitmap::SharpenImage(s, 0.3f); });
}
// The same with the filters limited to SSE2, the figure of a machine without AVX2.
template <class F>
void RunOnSse2(benchmark::State& state, F filter) {
    const Bitmap::VectorUnit widest = Bitmap::ActiveVectorUnit();
    Bitmap::LimitVectorUnit(Bitmap::VectorUnit::kSse2);
    RunInPlace(state, filter);
    Bitmap::LimitVectorUnit(widest);
}
void SharpenSse2Ours(benchmark::State& state) {
    RunOnSse2(state, [](raster::Surface& s) { Bitmap::SharpenImage(s, 1.2f); });
}
void GraySse2Ours(benchmark::State& state) {
    RunOnSse2(state, [](raster::Surface& s) { Bitmap::GrayImage(s); });
}
void NoiseOurs(benchmark::State& state) {
    forms::ResetRnd();
    RunInPlace(state, [](raster::Surface& s) { Bitmap::AddNoise(s, 16); });
}
void DiffuseOurs(benchmark::State& state) {
    forms::ResetRnd();
    RunInPlace(state, [](raster::Surface& s) { Bitmap::DiffuseImage(s); });
}
// The generator alone: the draws a noise (3 a pixel) or diffuse (1 a pixel) pass takes, its floor.
template <int PerPixel>
void DrawsOnly(benchmark::State& state) {
    forms::ResetRnd();
    for (auto _ : state) {
        float sum = 0;
        for (std::int64_t i = 0; i < std::int64_t{kW} * kH * PerPixel; ++i) sum += forms::Rnd();
        benchmark::DoNotOptimize(sum);
    }
    SetBytes(state);
}
void PixelateOurs(benchmark::State& state) {
    RunInPlace(state, [](raster::Surface& s) { Bitmap::PixelateImage(s); });
}
template <int Mode>
void FlipOurs(benchmark::State& state) {
    RunInPlace(state, [](raster::Surface& s) { ImageTools::FlipCanvas(s, Mode); });
}
void StretchHalfOurs(benchmark::State& state) {
    const raster::Surface& canvas = Picture();
    for (auto _ : state) {
        raster::Surface half = ImageTools::StretchCanvas(canvas, kW / 2, kH / 2);
        benchmark::DoNotOptimize(half.data());
    }
    SetBytes(state);
}

BENCHMARK(BlurOurs)->Name("blur3x3_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Memcpy)->Name("blur3x3_4000x3000/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(SharpenOurs)->Name("sharpen_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(SharpenExactOurs)->Name("sharpen_amount0.3_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(SharpenSse2Ours)->Name("sharpen_sse2_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(GraySse2Ours)->Name("gray_sse2_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(FlipOurs<0>)->Name("flip_leftright_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(FlipOurs<1>)->Name("flip_upsidedown_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(FlipOurs<2>)->Name("flip_both_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(StretchHalfOurs)->Name("stretch_half_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(NoiseOurs)->Name("noise_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(DrawsOnly<3>)->Name("noise_4000x3000/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(DiffuseOurs)->Name("diffuse_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(DrawsOnly<1>)->Name("diffuse_4000x3000/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(PixelateOurs)->Name("pixelate_4000x3000/ours")->Unit(benchmark::kMillisecond);

#if defined(PELMORA_HAVE_OPENCV)
cv::Mat Wrap(const raster::Surface& s) {
    return cv::Mat(s.height(), s.width(), CV_8UC4, const_cast<std::uint32_t*>(s.data()));
}

template <class F>
void RunOpenCv(benchmark::State& state, F op) {
    const cv::Mat src = Wrap(Picture());
    cv::Mat dst(kH, kW, CV_8UC4);
    for (auto _ : state) {
        op(src, dst);
        benchmark::DoNotOptimize(dst.data);
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

void BlurOpenCv(benchmark::State& state) {
    RunOpenCv(state, [](const cv::Mat& s, cv::Mat& d) { cv::blur(s, d, cv::Size(3, 3)); });
}
// The same two taps as the sharpen: (1 + a) * P - a * Q with Q the upper-left neighbour.
void SharpenOpenCv(benchmark::State& state) {
    const float a = 1.2f;
    const cv::Mat kernel = (cv::Mat_<float>(3, 3) << -a, 0, 0, 0, 1 + a, 0, 0, 0, 0);
    RunOpenCv(state, [&](const cv::Mat& s, cv::Mat& d) { cv::filter2D(s, d, -1, kernel); });
}
// OpenCV limited to its baseline build (no run-time dispatch to wider units), beside our SSE2 forms.
void SharpenBaselineOpenCv(benchmark::State& state) {
    cv::setUseOptimized(false);
    SharpenOpenCv(state);
    cv::setUseOptimized(true);
}
template <int Code>
void FlipOpenCv(benchmark::State& state) {
    RunOpenCv(state, [](const cv::Mat& s, cv::Mat& d) { cv::flip(s, d, Code); });
}
// A new result each time, as the canvas's stretch allocates its own.
void StretchHalfOpenCv(benchmark::State& state) {
    const cv::Mat src = Wrap(Picture());
    for (auto _ : state) {
        cv::Mat dst;
        cv::resize(src, dst, cv::Size(kW / 2, kH / 2), 0, 0, cv::INTER_AREA);
        benchmark::DoNotOptimize(dst.data);
    }
    SetBytes(state);
}

BENCHMARK(BlurOpenCv)->Name("blur3x3_4000x3000/opencv")->Unit(benchmark::kMillisecond);
BENCHMARK(SharpenOpenCv)->Name("sharpen_4000x3000/opencv")->Unit(benchmark::kMillisecond);
BENCHMARK(SharpenBaselineOpenCv)->Name("sharpen_sse2_4000x3000/opencv")->Unit(benchmark::kMillisecond);
BENCHMARK(FlipOpenCv<1>)->Name("flip_leftright_4000x3000/opencv")->Unit(benchmark::kMillisecond);
BENCHMARK(FlipOpenCv<0>)->Name("flip_upsidedown_4000x3000/opencv")->Unit(benchmark::kMillisecond);
BENCHMARK(FlipOpenCv<-1>)->Name("flip_both_4000x3000/opencv")->Unit(benchmark::kMillisecond);
BENCHMARK(StretchHalfOpenCv)->Name("stretch_half_4000x3000/opencv")->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
#if defined(PELMORA_HAVE_OPENCV)
    cv::setNumThreads(1);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
