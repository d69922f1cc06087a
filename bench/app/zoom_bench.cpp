// The zoomed canvas of the real frmmain in an 800 x 600 viewport, through the user's path (pointer
// events on the canvas widget, the menu command, the window's paint):
//   - a pencil move on a 16384 x 16384 canvas at 3200 % and at 6.25 % beside the same move at
//     100 % on a 500 x 400 canvas (the floor: what a move costs without zoom);
//   - repainting the whole viewport at each level after the level's first paint, beside the
//     same repaint at 100 % (the floor);
//   - switching to fit-to-window on 16384 x 16384 (the command and its paint) beside one plain
//     read pass over the canvas's pixels (the floor).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>

#include "app/frmmain.h"
#include "platform/forms/PictureBoxWidget.h"
#include "platform/forms/StatusBar.h"
#include "tests/support/OwnHome.h"

namespace {
constexpr int kBig = 16384;
constexpr int kViewW = 800, kViewH = 600;

// A shown frmmain whose viewport is 800 x 600, with a w x h canvas of a few bands of colour.
std::unique_ptr<frmmain> MakeWindow(int w, int h) {
    auto window = std::make_unique<frmmain>();
    window->SrcDc.SetSize(w, h);
    {
        auto image = window->SrcDc.WriteImage();
        for (int y = 0; y < h; ++y) {
            std::uint32_t* row = image->row(y);
            for (int x = 0; x < w; ++x)
                row[x] =
                    0xFF000000u | ((std::uint32_t(x >> 4) * 2654435761u ^ std::uint32_t(y >> 4)) & 0xFFFFFFu);
        }
    }
    window->SrcDc.Refresh();
    window->cmdtool_Click(kToolPencil);
    window->show();
    const int bar = window->sbar1->sizeHint().height();
    window->resize(112 + kViewW, 43 + kViewH + bar + window->menuBar()->sizeHint().height());
    window->client->resize(112 + kViewW, 43 + kViewH + bar);
    window->PlaceGrips();
    window->Form_Resize();
    QApplication::processEvents();
    return window;
}

// The 16384 x 16384 window, made once and shared by the benchmarks; main ends it before the
// application.
std::unique_ptr<frmmain> g_bigWindow;
frmmain& BigWindow() {
    if (!g_bigWindow) g_bigWindow = MakeWindow(kBig, kBig);
    return *g_bigWindow;
}

void SendMouse(frmmain& w, QEvent::Type type, QPointF canvas, Qt::MouseButton button, Qt::MouseButtons held) {
    const double z = w.Zoom();
    const QPointF at((canvas.x() + 0.5) * z - 0.5, (canvas.y() + 0.5) * z - 0.5);
    QMouseEvent e(type, at, w.SrcDcView->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w.SrcDcView, &e);
}

// Pencil moves on a small circle about `centre` (canvas pixels), kept inside the viewport at every
// level, the window painting what changed after each.
void PencilMoves(benchmark::State& state, frmmain& w, QPointF centre) {
    SendMouse(w, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        const double a = (step++ % 24) * (3.14159265358979 / 12);
        SendMouse(w, QEvent::MouseMove, centre + QPointF(6 * std::cos(a), 6 * std::sin(a)), Qt::NoButton,
                  Qt::LeftButton);
        QApplication::processEvents();
    }
    SendMouse(w, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
}

// The zoom set about the viewport's centre, the canvas point under it returned.
QPointF ZoomAtCentre(frmmain& w, double zoom) {
    w.SetZoom(zoom);
    QApplication::processEvents();
    const QPoint mid(w.pHolder->width() / 2, w.pHolder->height() / 2);
    return QPointF(mid - w.SrcDcView->pos()) / zoom;
}

void PencilBig(benchmark::State& state, double zoom) {
    frmmain& w = BigWindow();
    w.SetZoom(1.0);
    w.hBar->setValue(kBig / 2);
    w.vBar->setValue(kBig / 2);
    PencilMoves(state, w, ZoomAtCentre(w, zoom));
    w.SetZoom(1.0);
}

void PencilSmall(benchmark::State& state) {
    auto w = MakeWindow(500, 400);
    PencilMoves(state, *w, QPointF(250, 200));
}

// The whole viewport's canvas painted again (after the level's first paint).
void RepaintViewport(benchmark::State& state, double zoom) {
    frmmain& w = BigWindow();
    w.SetZoom(1.0);
    w.hBar->setValue(kBig / 3);
    w.vBar->setValue(kBig / 3);
    ZoomAtCentre(w, zoom);  // the level's first paint
    // The canvas's part of the viewport, beside the scroll bars: their own paint follows the size
    // of their thumbs (the style's gradients), not the canvas.
    const QRect room(w.SrcDcView->mapFrom(w.pHolder, QPoint(0, 0)),
                     QSize(w.pHolder->width() - 18, w.pHolder->height() - 18));
    for (auto _ : state) {
        w.SrcDcView->update(room);
        QApplication::processEvents();
    }
    w.SetZoom(1.0);
}

void FitSwitch(benchmark::State& state) {
    frmmain& w = BigWindow();
    for (auto _ : state) {
        w.mnuFitWindow->trigger();
        QApplication::processEvents();
        state.PauseTiming();
        w.SetZoom(1.0);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{kBig} * kBig * 4);
}

void ReadPassFloor(benchmark::State& state) {
    const raster::Surface& s = BigWindow().SrcDc.Image();
    for (auto _ : state) {
        const std::uint32_t* p = s.data();
        std::uint64_t sum = 0;
        for (std::size_t i = 0, n = std::size_t(s.width()) * s.height(); i < n; ++i) sum += p[i];
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{kBig} * kBig * 4);
}

}  // namespace

// The program's settings and state written by the benchmarked commands (recent files, recovery
// copies) go to a home folder of this run's own, never to the user's.
const testing_support::OwnHome kOwnHome __attribute__((init_priority(101)));

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("pencil_move@3200%_16384/ours", PencilBig, 32.0)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("pencil_move@6.25%_16384/ours", PencilBig, 1.0 / 16)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("pencil_move@100%_500x400/floor", PencilSmall)
        ->Unit(benchmark::kMicrosecond);
    struct Level {
        const char* name;
        double zoom;
    };
    for (const Level& l : {Level{"6.25%", 1.0 / 16}, Level{"33.3%", 1.0 / 3}, Level{"66.7%", 2.0 / 3},
                           Level{"150%", 1.5}, Level{"800%", 8.0}, Level{"3200%", 32.0}}) {
        const std::string name = std::string("repaint_viewport@") + l.name + "_16384/ours";
        benchmark::RegisterBenchmark(name.c_str(), RepaintViewport, l.zoom)->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("repaint_viewport@100%_16384/floor", RepaintViewport, 1.0)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("fit_window_16384/ours", FitSwitch)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("fit_window_16384/floor", ReadPassFloor)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_bigWindow.reset();
    return 0;
}
