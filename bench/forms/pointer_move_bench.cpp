// The cost of one pointer move with a rubber band on the canvas: Refresh wipes the previous
// transient line, the new line is drawn transiently, and the shown widget repaints what changed.
// The same gesture on an 8000 x 8000 and a 500 x 400 picture box: the cost must not follow the
// box size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/forms/PictureBoxWidget.h"

namespace {

// Counts the widget's paint events, to show that every move was painted.
class PaintCounter : public QObject {
  public:
    long paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

void PointerMoveTransient(benchmark::State& state, int w, int h) {
    forms::PictureBoxWidget widget(nullptr, w, h);
    forms::PictureBox& box = *widget.box();
    box.SetBackColor(static_cast<forms::OleColor>(raster::RGB(255, 255, 255)));
    box.SetDrawWidth(3);
    widget.show();
    QApplication::processEvents();
    PaintCounter counter;
    widget.installEventFilter(&counter);
    // The press point and a pointer circling around it, the same pixels on both sizes.
    const float px = 250.0f, py = 200.0f;
    box.SetAutoRedraw(false);
    int step = 0;
    for (auto _ : state) {
        const float qx = px + static_cast<float>((step * 7) % 180) - 90.0f;
        const float qy = py + static_cast<float>((step * 13) % 160) - 80.0f;
        ++step;
        box.Refresh();
        box.Line(px, py, qx, qy);
        QApplication::processEvents();  // the widget paints the dirty rectangles
    }
    widget.removeEventFilter(&counter);
    box.SetAutoRedraw(true);
    state.counters["paints_per_move"] =
        benchmark::Counter(static_cast<double>(counter.paints) / static_cast<double>(state.iterations()));
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    QApplication app(argc, argv);
    for (const auto& [w, h] : {std::pair{8000, 8000}, std::pair{500, 400}}) {
        const std::string name = "pointer_move_transient/" + std::to_string(w) + "x" + std::to_string(h);
        benchmark::RegisterBenchmark(name.c_str(), PointerMoveTransient, w, h)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
