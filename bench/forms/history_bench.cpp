// The canvas history on a 4000 x 3000 picture box: what a short pencil stroke's step holds and
// what its commit costs, and what a commit that finds nothing costs (both against a plain
// comparison pass over the canvas); a pointer move of the pencil with a history attached and
// without one (moves do no history work); and an undo of a whole-canvas change against a memcpy
// of the canvas.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/forms/PictureBox.h"
#include "platform/forms/PictureBoxHistory.h"

namespace {

constexpr int kW = 4000, kH = 3000;

std::unique_ptr<forms::PictureBox> MakeCanvas() {
    auto box = std::make_unique<forms::PictureBox>(kW, kH);
    box->SetBackColor(static_cast<forms::OleColor>(raster::RGB(255, 255, 255)));
    box->SetForeColor(static_cast<forms::OleColor>(raster::RGB(200, 0, 0)));
    return box;
}

// A short stroke: 24 pointer moves over about 150 x 60 pixels, as the pencil draws them.
void Stroke(forms::PictureBox& box, float x0, float y0) {
    float x = x0, y = y0;
    for (int i = 0; i < 24; ++i) {
        const float nx = x + 6.0f, ny = y0 + static_cast<float>((i * 37) % 60);
        box.Line(x, y, nx, ny);
        x = nx;
        y = ny;
    }
}

void PencilStrokeStep(benchmark::State& state) {
    auto box = MakeCanvas();
    forms::PictureBoxHistory history(*box);
    std::size_t bytes = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::size_t held = history.stepBytes();
        Stroke(*box, static_cast<float>(100 + (n * 211) % 3700), static_cast<float>(100 + (n * 97) % 2800));
        ++n;
        state.ResumeTiming();
        history.Commit();
        state.PauseTiming();
        bytes += history.stepBytes() - held;
        history.SetCapBytes(0);  // drop the step again, so every stroke starts alike
        history.SetCapBytes(forms::PictureBoxHistory::kDefaultCapBytes);
        state.ResumeTiming();
    }
    state.counters["step_bytes"] = static_cast<double>(bytes) / static_cast<double>(n);  // mean
    state.counters["canvas_bytes"] = static_cast<double>(box->Image().byteCount());
    state.counters["baseline_bytes"] = static_cast<double>(history.baselineBytes());
}

// The floor of a commit: one comparison pass of the canvas with a copy of it.
void ComparePassFloor(benchmark::State& state) {
    auto box = MakeCanvas();
    const raster::Surface copy = box->Image();
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::memcmp(box->Image().data(), copy.data(), copy.byteCount()));
    }
}

// A commit that finds nothing changed: the pass that also opens every undo and redo.
void CommitUnchanged(benchmark::State& state) {
    auto box = MakeCanvas();
    forms::PictureBoxHistory history(*box);
    for (auto _ : state) benchmark::DoNotOptimize(history.Commit());
}

void PencilMove(benchmark::State& state, bool withHistory) {
    auto box = MakeCanvas();
    std::unique_ptr<forms::PictureBoxHistory> history;
    if (withHistory) history = std::make_unique<forms::PictureBoxHistory>(*box);
    float x = 2000.0f, y = 1500.0f;
    int i = 0;
    for (auto _ : state) {
        const float nx = 2000.0f + static_cast<float>((i * 7) % 300) - 150.0f;
        const float ny = 1500.0f + static_cast<float>((i * 13) % 200) - 100.0f;
        box->Line(x, y, nx, ny);  // the pencil's move: a line into the image, then the screen
        x = nx;
        y = ny;
        ++i;
    }
    benchmark::DoNotOptimize(box->Screen().data());
}

// Undo and redo of a change that touched every pixel, alternately (the same work each way).
void UndoWholeCanvas(benchmark::State& state) {
    auto box = MakeCanvas();
    forms::PictureBoxHistory history(*box);
    {
        auto image = box->WriteImage();
        for (std::size_t i = 0; i < static_cast<std::size_t>(kW) * kH; ++i) image->data()[i] ^= 0x00FFFFFF;
    }
    history.Commit();
    bool undo = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(undo ? history.Undo() : history.Redo());
        undo = !undo;
    }
    state.counters["step_bytes"] = static_cast<double>(history.stepBytes());
}

void MemcpyFloor(benchmark::State& state) {
    std::vector<std::uint32_t> from(static_cast<std::size_t>(kW) * kH, 0xFF123456), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
    }
}

}  // namespace

BENCHMARK(PencilStrokeStep)->Name("commit_pencil_stroke_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ComparePassFloor)->Name("commit_pencil_stroke_4000x3000/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(CommitUnchanged)->Name("commit_unchanged_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ComparePassFloor)->Name("commit_unchanged_4000x3000/floor")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PencilMove, ours, true)->Name("pencil_move_4000x3000/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PencilMove, no_history, false)
    ->Name("pencil_move_4000x3000/no_history")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(UndoWholeCanvas)->Name("undo_whole_canvas_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyFloor)->Name("undo_whole_canvas_4000x3000/floor")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
