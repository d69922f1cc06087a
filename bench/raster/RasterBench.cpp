// platform/raster on 4000 x 3000 surfaces: flood fill of a uniform surface and of a serpentine
// corridor (the worst case of a scanline fill: every row of every corridor a run of its own), a
// HALFTONE halving, and a 1000-pixel line at width 200. Each `<work>/ours` runs beside
// `<work>/opencv` (single-threaded) on the same pixels in 32-bit form.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/raster/Gdi.h"
#include "platform/raster/PictureBoxPrimitives.h"

#ifdef PELMORA_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using namespace raster;

constexpr int kW = 4000, kH = 3000;
constexpr COLORREF kA = RGB(250, 250, 250), kB = RGB(10, 20, 30), kWall = RGB(0, 0, 0);

// Vertical corridors one pixel wide at even columns, walls at odd columns, each wall open at the
// top or the bottom in turn, so the free pixels form one path up and down across the surface.
void Serpentine(Surface& s) {
    s.fill(kA);
    for (int x = 1; x < kW; x += 2) {
        const int gap = (x / 2) % 2 == 0 ? kH - 1 : 0;
        for (int y = 0; y < kH; ++y)
            if (y != gap) s.at(x, y) = ToPixel(kWall);
    }
}

// Alternates the fill colour so every iteration refills the whole region.
void FillOurs(benchmark::State& state, Surface& s) {
    DeviceContext dc(&s);
    COLORREF from = kA, to = kB;
    for (auto _ : state) {
        dc.brush = CreateSolidBrush(to);
        benchmark::DoNotOptimize(ExtFloodFill(&dc, 0, 0, from, FLOODFILLSURFACE));
        std::swap(from, to);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void BM_FloodUniformOurs(benchmark::State& state) {
    Surface s(kW, kH, kA);
    FillOurs(state, s);
}
BENCHMARK(BM_FloodUniformOurs)->Name("floodfill_uniform_4000x3000/ours")->Unit(benchmark::kMillisecond);

void BM_FloodSerpentineOurs(benchmark::State& state) {
    Surface s(kW, kH, kA);
    Serpentine(s);
    FillOurs(state, s);
}
BENCHMARK(BM_FloodSerpentineOurs)->Name("floodfill_serpentine_4000x3000/ours")->Unit(benchmark::kMillisecond);

void BM_HalftoneOurs(benchmark::State& state) {
    Surface src(kW, kH), dst(kW / 2, kH / 2);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) src.at(x, y) = ToPixel(RGB(x * 7, y * 3, x ^ y));
    DeviceContext ds(&src), dd(&dst);
    SetStretchBltMode(&dd, HALFTONE);
    for (auto _ : state) {
        StretchBlt(&dd, 0, 0, kW / 2, kH / 2, &ds, 0, 0, kW, kH);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_HalftoneOurs)->Name("halftone_4000x3000_to_2000x1500/ours")->Unit(benchmark::kMillisecond);

// The live preview's thumbnail: a ratio that is not a whole number (the general weighted path).
void BM_HalftoneThumbOurs(benchmark::State& state) {
    Surface src(kW, kH), dst(130, 130);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) src.at(x, y) = ToPixel(RGB(x * 7, y * 3, x ^ y));
    DeviceContext ds(&src), dd(&dst);
    SetStretchBltMode(&dd, HALFTONE);
    for (auto _ : state) {
        StretchBlt(&dd, 0, 0, 130, 130, &ds, 0, 0, kW, kH);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_HalftoneThumbOurs)->Name("halftone_4000x3000_to_130x130/ours")->Unit(benchmark::kMillisecond);

// From (1000, 1000) to (1800, 1600): 1000 pixels long.
void BM_WideLineOurs(benchmark::State& state) {
    Surface s(kW, kH, kA);
    DeviceContext dc(&s);
    LineAttributes a;
    a.width = 200;
    int k = 0;
    for (auto _ : state) {
        a.color = (++k % 2) ? kB : kWall;
        PBLine(&dc, 1000, 1000, 1800, 1600, a);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_WideLineOurs)->Name("line_1000_width200_4000x3000/ours")->Unit(benchmark::kMillisecond);

// A pointer-move's worth of drawing (a short width-3 segment and a dot) costs the same on a small
// and on a huge canvas: the work follows the pixels touched, not the surface.
void BM_StrokeStep(benchmark::State& state) {
    Surface s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), kA);
    DeviceContext dc(&s);
    LineAttributes a;
    a.width = 3;
    for (auto _ : state) {
        PBLine(&dc, 100, 100, 130, 112, a);
        PBPSet(&dc, 130, 112, a);
        benchmark::DoNotOptimize(dc.takeDirty());
    }
}
BENCHMARK(BM_StrokeStep)->Name("stroke_step_w3/canvas")->Args({500, 400})->Args({8000, 8000});

#ifdef PELMORA_HAVE_OPENCV

cv::Scalar Cv(COLORREF c) {
    return cv::Scalar(GetBValue(c), GetGValue(c), GetRValue(c), 255);
}

// cv::floodFill takes 1- or 3-channel 8-bit, or 1-channel 32-bit images: the 32-bit pixel as
// one CV_32SC1 value is the same memory and the same comparisons as our surface.
cv::Mat AsCv32(const Surface& s) {
    cv::Mat m(s.height(), s.width(), CV_32SC1);
    std::memcpy(m.data, s.data(), s.byteCount());
    return m;
}

void FillOpenCv(benchmark::State& state, cv::Mat& m) {
    cv::setNumThreads(1);
    double from = static_cast<std::int32_t>(ToPixel(kA)), to = static_cast<std::int32_t>(ToPixel(kB));
    for (auto _ : state) {
        benchmark::DoNotOptimize(cv::floodFill(m, cv::Point(0, 0), cv::Scalar(to), nullptr, cv::Scalar(0),
                                               cv::Scalar(0), 4 | cv::FLOODFILL_FIXED_RANGE));
        std::swap(from, to);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void BM_FloodUniformCv(benchmark::State& state) {
    cv::Mat m = AsCv32(Surface(kW, kH, kA));
    FillOpenCv(state, m);
}
BENCHMARK(BM_FloodUniformCv)->Name("floodfill_uniform_4000x3000/opencv")->Unit(benchmark::kMillisecond);

void BM_FloodSerpentineCv(benchmark::State& state) {
    Surface s(kW, kH, kA);
    Serpentine(s);
    cv::Mat m = AsCv32(s);
    FillOpenCv(state, m);
}
BENCHMARK(BM_FloodSerpentineCv)->Name("floodfill_serpentine_4000x3000/opencv")->Unit(benchmark::kMillisecond);

void BM_HalftoneCv(benchmark::State& state) {
    cv::setNumThreads(1);
    cv::Mat src(kH, kW, CV_8UC4), dst;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) src.at<std::uint32_t>(y, x) = ToPixel(RGB(x * 7, y * 3, x ^ y));
    for (auto _ : state) {
        cv::resize(src, dst, cv::Size(kW / 2, kH / 2), 0, 0, cv::INTER_AREA);
        benchmark::DoNotOptimize(dst.data);
    }
}
BENCHMARK(BM_HalftoneCv)->Name("halftone_4000x3000_to_2000x1500/opencv")->Unit(benchmark::kMillisecond);

void BM_HalftoneThumbCv(benchmark::State& state) {
    cv::setNumThreads(1);
    cv::Mat src(kH, kW, CV_8UC4), dst;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) src.at<std::uint32_t>(y, x) = ToPixel(RGB(x * 7, y * 3, x ^ y));
    for (auto _ : state) {
        cv::resize(src, dst, cv::Size(130, 130), 0, 0, cv::INTER_AREA);
        benchmark::DoNotOptimize(dst.data);
    }
}
BENCHMARK(BM_HalftoneThumbCv)->Name("halftone_4000x3000_to_130x130/opencv")->Unit(benchmark::kMillisecond);

void BM_WideLineCv(benchmark::State& state) {
    cv::setNumThreads(1);
    cv::Mat m(kH, kW, CV_8UC4, Cv(kA));
    int k = 0;
    for (auto _ : state) {
        cv::line(m, cv::Point(1000, 1000), cv::Point(1800, 1600), Cv((++k % 2) ? kB : kWall), 200,
                 cv::LINE_8);
        benchmark::DoNotOptimize(m.data);
    }
}
BENCHMARK(BM_WideLineCv)->Name("line_1000_width200_4000x3000/opencv")->Unit(benchmark::kMillisecond);

#endif

// The console output, followed by the ratio our time / OpenCV time of every `<work>/ours` that has
// a `<work>/opencv` beside it in this run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const std::string ours = "/ours";
        for (const auto& [name, time] : m_times) {
            if (name.size() <= ours.size() || name.compare(name.size() - ours.size(), ours.size(), ours) != 0)
                continue;
            const std::string work = name.substr(0, name.size() - ours.size());
            const auto peer = m_times.find(work + "/opencv");
            if (peer == m_times.end() || peer->second <= 0) continue;
            std::fprintf(stdout, "%-40s ours/opencv = %.2f\n", work.c_str(), time / peer->second);
        }
        std::fflush(stdout);
    }

  private:
    std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
