// The cost of the drawing tools through the real frmmain's canvas handlers:
//   - a flood fill of the whole 4000 x 3000 canvas with the fill tool, the whole gesture (the fill
//     at the press, the release with its refresh and the history's commit), beside OpenCV's
//     4-connected cv::floodFill of the same pixels and a plain memory pass over them; and the press
//     alone, to show what the release adds;
//   - one pointer move of the rubber band, the paste preview and the clone stamp on a 4000 x 3000
//     and on a 500 x 400 canvas, the same pixels touched on both, the window painting what changed:
//     a move must cost the same whatever the canvas size.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/ShapeOverlay.h"
#include "app/frmmain.h"
#include "platform/raster/Gdi.h"
#include "tests/support/OwnHome.h"

#ifdef PELMORA_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {
constexpr int kW = 4000;
constexpr int kH = 3000;
constexpr raster::COLORREF kA = raster::RGB(250, 250, 250);
constexpr raster::COLORREF kB = raster::RGB(20, 90, 200);

// A shown frmmain with a w x h canvas of colour kA and the tool chosen.
std::unique_ptr<frmmain> MakeWindow(int w, int h, int tool) {
    auto window = std::make_unique<frmmain>();
    window->SrcDc.SetSize(w, h);
    window->SrcDc.WriteImage()->fill(kA);
    window->SrcDc.Refresh();
    window->cmdtool_Click(tool);
    window->show();
    QApplication::processEvents();
    return window;
}

// The fill happens at the press; `withRelease` also times the release (the modified marker, the
// refresh and the commit of the undo step), which is common to every tool.
void FillThroughTheTool(benchmark::State& state, bool withRelease) {
    auto window = MakeWindow(kW, kH, kToolFill);
    raster::COLORREF to = kB, from = kA;
    for (auto _ : state) {
        window->SetPaletteColor1(static_cast<forms::OleColor>(to));
        window->SrcDc.RaiseMouseDown(forms::kLeftButton, 0, 10, 10);
        if (!withRelease) state.PauseTiming();
        window->SrcDc.RaiseMouseUp(forms::kLeftButton, 0, 10, 10);
        if (!withRelease) state.ResumeTiming();
        std::swap(from, to);
    }
    if (raster::FromPixel(window->SrcDc.Image().at(kW - 1, kH - 1)) != from)
        state.SkipWithError("not filled");
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK_CAPTURE(FillThroughTheTool, gesture, true)
    ->Name("fill_tool_4000x3000/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FillThroughTheTool, press, false)
    ->Name("fill_tool_4000x3000/press_only")
    ->Unit(benchmark::kMillisecond);

void FillFloor(benchmark::State& state) {
    raster::Surface s(kW, kH, kA);
    std::uint32_t value = raster::ToPixel(kB);
    for (auto _ : state) {
        std::fill(s.data(), s.data() + static_cast<std::ptrdiff_t>(kW) * kH, value);
        benchmark::ClobberMemory();
        value ^= 0x00FFFFFFu;
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(FillFloor)->Name("fill_tool_4000x3000/floor")->Unit(benchmark::kMillisecond);

#ifdef PELMORA_HAVE_OPENCV
void FillOpenCv(benchmark::State& state) {
    cv::setNumThreads(1);
    // The same 32-bit pixels as the canvas.
    cv::Mat m(kH, kW, CV_32SC1, cv::Scalar(static_cast<std::int32_t>(raster::ToPixel(kA))));
    double to = static_cast<std::int32_t>(raster::ToPixel(kB));
    double from = static_cast<std::int32_t>(raster::ToPixel(kA));
    for (auto _ : state) {
        benchmark::DoNotOptimize(cv::floodFill(m, cv::Point(10, 10), cv::Scalar(to), nullptr, cv::Scalar(0),
                                               cv::Scalar(0), 4 | cv::FLOODFILL_FIXED_RANGE));
        std::swap(from, to);
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(FillOpenCv)->Name("fill_tool_4000x3000/opencv")->Unit(benchmark::kMillisecond);
#endif

// The pointer circles around (250, 200), the same path on every canvas size.
struct Path {
    int step = 0;
    std::pair<float, float> next() {
        const float x = 250.0f + static_cast<float>((step * 7) % 180) - 90.0f;
        const float y = 200.0f + static_cast<float>((step * 13) % 160) - 80.0f;
        ++step;
        return {x, y};
    }
};

// Moves with the button held after a press at (250, 200); `prepare` runs before the press.
template <typename Prepare>
void Moves(benchmark::State& state, int w, int h, int tool, Prepare prepare) {
    auto window = MakeWindow(w, h, tool);
    prepare(*window);
    forms::PictureBox& box = window->SrcDc;
    box.RaiseMouseDown(forms::kLeftButton, 0, 250, 200);
    Path path;
    for (auto _ : state) {
        const auto [x, y] = path.next();
        box.RaiseMouseMove(forms::kLeftButton, 0, x, y);
        QApplication::processEvents();  // the window paints what changed
    }
    box.RaiseMouseUp(forms::kLeftButton, 0, 250, 200);
}

void RubberBandMove(benchmark::State& state, int w, int h) {
    Moves(state, w, h, kToolFilledEllipse, [](frmmain&) {});
}

void PastePreviewMove(benchmark::State& state, int w, int h) {
    Moves(state, w, h, kToolNone, [](frmmain& window) {
        // A 64 x 64 clipboard picture, pasted with the transparent tick on.
        window.SrcDc.WriteImage({0, 0, 64, 32})->fillRect({0, 0, 64, 32}, kB);
        window.shpSelect->setGeometry(0, 0, 63, 63);
        window.shpSelect->show();
        window.mnuCopy_Click();
        if (!window.MnuDQue->isChecked()) window.MnuDQue_Click();
        window.mnuPaste_Click();
    });
}

void CloneMove(benchmark::State& state, int w, int h) {
    Moves(state, w, h, kToolClone, [](frmmain& window) {
        window.SelectListEntry(window.cboCloneSize, 29);  // 30 x 30 patches
        window.SrcDc.RaiseMouseDown(forms::kLeftButton, forms::kAltMask, 150, 150);
        window.SrcDc.RaiseMouseUp(forms::kLeftButton, forms::kAltMask, 150, 150);
        // The press of the measured gesture is at (250, 200); its first move takes the offset.
        window.SrcDc.RaiseMouseDown(forms::kLeftButton, 0, 250, 200);
        window.SrcDc.RaiseMouseMove(forms::kLeftButton, 0, 250, 200);
        window.SrcDc.RaiseMouseUp(forms::kLeftButton, 0, 250, 200);
    });
}

}  // namespace

// The program's settings and state written by the benchmarked commands (recent files, recovery
// copies) go to a home folder of this run's own, never to the user's.
const testing_support::OwnHome kOwnHome __attribute__((init_priority(101)));

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    QApplication app(argc, argv);
    struct Work {
        const char* name;
        void (*run)(benchmark::State&, int, int);
    };
    for (const Work& work : {Work{"rubber_band_move", RubberBandMove},
                             Work{"paste_preview_move", PastePreviewMove}, Work{"clone_move", CloneMove}}) {
        for (const auto& [w, h] : {std::pair{kW, kH}, std::pair{500, 400}}) {
            const std::string name =
                std::string(work.name) + "_" + std::to_string(w) + "x" + std::to_string(h) + "/ours";
            benchmark::RegisterBenchmark(name.c_str(), work.run, w, h)->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
