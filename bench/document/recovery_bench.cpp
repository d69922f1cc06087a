// The window thread's part of a recovery copy on a 4000 x 3000 canvas of the real main window,
// beside its floor in the same run:
//   recovery_snapshot_4000x3000/ours   RecoveryKeeper::TakeCopy after a change: the snapshot of the
//                                      canvas into the reused buffer, the description, the hand-off
//                                      to the writer thread (the write itself runs on that thread
//                                      and is waited for outside the timing, as copies are seconds
//                                      apart in use)
//   recovery_snapshot_4000x3000/floor  a plain memcpy of the canvas's pixels into a buffer of
//                                      the same size
// Both start each pass with cold caches (see EvictCaches).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "app/frmmain.h"
#include "document/RecoveryKeeper.h"
#include "platform/forms/ModalRunner.h"
#include "tests/support/OwnHome.h"

namespace {

constexpr int kW = 4000;
constexpr int kH = 3000;

struct Window {
    QTemporaryDir state;
    std::unique_ptr<frmmain> w;
    Window() {
        qputenv("XDG_STATE_HOME", state.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (state.path() + "/config").toUtf8());
        forms::ScopedModalRunner cancel([](QDialog& form, QWidget*) {
            form.reject();
            return form.result();
        });
        w = std::make_unique<frmmain>();
        w->ProgramFolder = QCoreApplication::applicationDirPath();
        w->EnableRecovery();
        w->Form_Load();
        w->ResizeCanvasOrReport(kW, kH);
        w->mnuInvert->trigger();  // a changed canvas, as the copies follow
    }
};

// Copies are seconds apart in use, so each starts with the caches holding other data: both loops
// sweep a buffer larger than the caches between their timed passes.
void EvictCaches() {
    static std::vector<std::uint64_t> sweep(std::size_t{256} << 17, 1);  // 256 MiB
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < sweep.size(); i += 8) sum += sweep[i]++;
    benchmark::DoNotOptimize(sum);
}

Window& TheWindow() {
    static Window window;
    return window;
}

void Ours(benchmark::State& state) {
    frmmain& w = *TheWindow().w;
    RecoveryKeeper& keeper = *w.Recovery;
    for (auto _ : state) {
        keeper.NoteActivity();
        const auto start = std::chrono::steady_clock::now();
        keeper.TakeCopy();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        keeper.writer().Flush();
        QCoreApplication::processEvents();
        EvictCaches();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{kW} * kH * 4);
}

void Floor(benchmark::State& state) {
    const raster::Surface& canvas = TheWindow().w->SrcDc.Image();
    std::vector<std::uint32_t> buffer(canvas.byteCount() / 4, 1);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(buffer.data(), canvas.data(), canvas.byteCount());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        EvictCaches();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{kW} * kH * 4);
}

}  // namespace

BENCHMARK(Ours)->Name("recovery_snapshot_4000x3000/ours")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Floor)->Name("recovery_snapshot_4000x3000/floor")->UseManualTime()->Unit(benchmark::kMillisecond);

// The program's settings and state written by the benchmarked commands (recent files, recovery
// copies) go to a home folder of this run's own, never to the user's.
const testing_support::OwnHome kOwnHome __attribute__((init_priority(101)));

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TheWindow().w.reset();
    return 0;
}
