// What a user's action costs as the canvas grows, through the real frmmain (its handlers, its
// history step and the window painting what changed), each beside its reference in the same run:
//   pencil_stroke_WxH/ours        a pencil stroke: press, 20 moves, release with its commit, on a
//                                 500 x 400, 4000 x 3000 and 16384 x 16384 canvas (the same pixels
//                                 drawn on each: a stroke must cost what it draws)
//   invert_command_WxH/ours       the invert command from its menu item, again and again: the filter,
//                                 the history step it ends in and the paint; at 500 x 400,
//                                 4000 x 3000, 8000 x 8000 and 16384 x 16384. The window has run
//                                 the command three times before the timing starts: the first
//                                 rewrites the canvas in place, the next two take fresh memory for
//                                 the new pixels (the kernel's first touch of every page), and
//                                 from then on each command reuses the buffer of the step the cap
//                                 pushes out, which is what a user repeating filters meets.
//   invert_command_8000x8000/floor  the invert filter alone on a surface of the same size
//   invert_first_command_8000x8000/ours  the first invert after the canvas is set up (a fresh
//                                 window each time, set up untimed and left 0.3 s to settle, as a
//                                 menu click comes well after an open: the kernel is still
//                                 releasing the last window's memory right after its close, which
//                                 would otherwise slow the pass down by half): the rewrite in place
//   undo_invert_8000x8000/ours    undo and redo of the whole-canvas invert from the Edit menu,
//                                 alternately (the same work each way), with the paint, once the
//                                 first undo and redo have given the baseline its own tiles
//   undo_invert_8000x8000/floor   a memcpy of the canvas's bytes
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "app/frmmain.h"
#include "imaging/Bitmap.h"
#include "tests/support/OwnHome.h"

namespace {

constexpr raster::COLORREF kPaper = raster::RGB(250, 250, 250);

// A shown frmmain with a w x h canvas of one colour, its history started on it.
std::unique_ptr<frmmain> MakeWindow(int w, int h) {
    auto window = std::make_unique<frmmain>();
    window->SrcDc.SetSize(w, h);
    window->SrcDc.WriteImage()->fill(kPaper);
    window->SrcDc.Refresh();
    window->ResetHistory();
    window->show();
    QApplication::processEvents();
    return window;
}

void PencilStroke(benchmark::State& state, int w, int h) {
    auto window = MakeWindow(w, h);
    window->cmdtool_Click(kToolPencil);
    forms::PictureBox& box = window->SrcDc;
    int n = 0;
    for (auto _ : state) {
        // Around (250, 200): inside the smallest canvas and its visible part on every size.
        const float x0 = 150.0f + static_cast<float>((n * 37) % 100),
                    y0 = 120.0f + static_cast<float>((n * 53) % 80);
        box.RaiseMouseDown(forms::kLeftButton, 0, x0, y0);
        for (int i = 1; i <= 20; ++i) {
            box.RaiseMouseMove(forms::kLeftButton, 0, x0 + static_cast<float>(i * 9),
                               y0 + static_cast<float>((i * 29) % 70));
            QApplication::processEvents();  // the window paints what changed
        }
        box.RaiseMouseUp(forms::kLeftButton, 0, x0 + 180.0f, y0);
        QApplication::processEvents();
        ++n;
    }
    if (!window->SrcDcHistory.CanUndo()) state.SkipWithError("the stroke made no step");
    state.counters["canvas_bytes"] = static_cast<double>(box.Image().byteCount());
}

void InvertCommand(benchmark::State& state, int w, int h) {
    auto window = MakeWindow(w, h);
    for (int i = 0; i < 3; ++i) {
        window->mnuInvert->trigger();
        QApplication::processEvents();
    }
    for (auto _ : state) {
        window->mnuInvert->trigger();
        QApplication::processEvents();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * w * h * 4);
    state.counters["step_bytes"] = static_cast<double>(window->SrcDcHistory.stepBytes());
}

void FirstInvertCommand(benchmark::State& state, int w, int h) {
    for (auto _ : state) {
        state.PauseTiming();
        auto window = MakeWindow(w, h);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        state.ResumeTiming();
        window->mnuInvert->trigger();
        QApplication::processEvents();
        state.PauseTiming();
        if (!window->SrcDcHistory.CanUndo()) state.SkipWithError("the invert made no step");
        window.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * w * h * 4);
}

void InvertFloor(benchmark::State& state, int w, int h) {
    raster::Surface canvas(w, h, kPaper);
    for (auto _ : state) {
        Bitmap::InvertImage(canvas);
        benchmark::DoNotOptimize(canvas.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * w * h * 4);
}

void UndoInvert(benchmark::State& state, int w, int h) {
    auto window = MakeWindow(w, h);
    window->mnuInvert->trigger();
    if (!window->SrcDcHistory.CanUndo()) state.SkipWithError("the invert made no step (beyond the cap?)");
    window->mnuUndo->trigger();
    window->mnuRedo->trigger();
    QApplication::processEvents();
    bool undo = true;
    for (auto _ : state) {
        (undo ? window->mnuUndo : window->mnuRedo)->trigger();
        QApplication::processEvents();
        undo = !undo;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * w * h * 4);
}

void MemcpyFloor(benchmark::State& state, int w, int h) {
    std::vector<std::uint32_t> from(static_cast<std::size_t>(w) * h, 0xFF123456), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * w * h * 4);
}

}  // namespace

BENCHMARK_CAPTURE(PencilStroke, small, 500, 400)
    ->Name("pencil_stroke_500x400/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PencilStroke, photo, 4000, 3000)
    ->Name("pencil_stroke_4000x3000/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PencilStroke, largest, 16384, 16384)
    ->Name("pencil_stroke_16384x16384/ours")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(InvertCommand, small, 500, 400)
    ->Name("invert_command_500x400/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(InvertCommand, photo, 4000, 3000)
    ->Name("invert_command_4000x3000/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(InvertCommand, large, 8000, 8000)
    ->Name("invert_command_8000x8000/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(InvertFloor, large, 8000, 8000)
    ->Name("invert_command_8000x8000/floor")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstInvertCommand, large, 8000, 8000)
    ->Name("invert_first_command_8000x8000/ours")
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(InvertCommand, largest, 16384, 16384)
    ->Name("invert_command_16384x16384/ours")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(UndoInvert, large, 8000, 8000)
    ->Name("undo_invert_8000x8000/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MemcpyFloor, large, 8000, 8000)
    ->Name("undo_invert_8000x8000/floor")
    ->Unit(benchmark::kMillisecond);

// The program's settings and state written by the benchmarked commands (recent files, recovery
// copies) go to a home folder of this run's own, never to the user's.
const testing_support::OwnHome kOwnHome __attribute__((init_priority(101)));

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
