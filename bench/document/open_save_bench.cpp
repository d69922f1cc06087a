// The open and save-as commands of the real main window on a 4000 x 3000 picture, each beside its
// reference in the same run:
//   open_jpeg_4000x3000/ours    the open menu item in a fresh, shown window (its 500 x 400 start
//                               canvas): load by content, the canvas takes it, grips and layout,
//                               the history's commit, and the paint of the window, the file dialog
//                               answered at once
//   open_jpeg_4000x3000/loadpicture  the loader alone (LoadPicture), the decoding part of the open
//   open_jpeg_4000x3000/qt      decoding the same file with Qt's image reader alone
//   open_jpeg_16384x16384/ours  the same on the largest canvas, with the process's resident memory
//                               afterwards (VmRSS) against the canvas's bytes as counters
//   save_canvas_4000x3000/ours  mnuSave_Click writing the canvas as a bitmap (atomic replacement)
//   save_canvas_4000x3000/floor a plain open / write() / fsync / close of the same number of bytes,
//                               the fsync being what the save's atomic replacement does as well
//   open_png_4000x3000/ours     the open menu item as above, of a PNG of the same picture
//   open_png_4000x3000/floor    decoding that PNG with Qt's image reader alone
//   export_png_4000x3000/ours   the export menu item writing the canvas as PNG (atomic and synced)
//   export_png_4000x3000/floor  Qt's PNG writer alone, writing the same pixels to a file
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/frmmain.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/Picture.h"
#include "tests/support/OwnHome.h"
#include "tests/support/ResidentMemory.h"

namespace {

constexpr int kW = 4000;
constexpr int kH = 3000;
constexpr int kLargest = 16384;

const QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

// A photo-like w x h JPEG of our own: smooth gradients with a fine pattern, quality 90.
QString MakeJpeg(int w, int h, const QString& name) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qRgb(int(std::int64_t{x} * 255 / w), int(std::int64_t{y} * 255 / h),
                          ((x ^ y) & 0x3F) + int((std::int64_t{x} + y) * 128 / (w + h)));
    }
    const QString p = Folder().path() + "/" + name;
    image.save(p, "JPEG", 90);
    return p;
}

QString JpegFile() {
    static const QString path = MakeJpeg(kW, kH, QStringLiteral("photo.jpg"));
    return path;
}

// The main window after its start-up (the new-canvas dialog cancelled); its file dialogs answer
// with `answer`.
struct Window {
    Window() {
        forms::ScopedModalRunner cancel([](QDialog& form, QWidget*) {
            form.reject();
            return form.result();
        });
        w = std::make_unique<frmmain>();
        w->ProgramFolder = Folder().path();
        w->Form_Load();
        forms::SetFileDialogDriver([this](const forms::FileDialogRequest&) {
            return forms::FileDialogAnswer{true, answer, 1};
        });
    }
    ~Window() { forms::SetFileDialogDriver({}); }
    std::unique_ptr<frmmain> w;
    QString answer;
};

// Each open goes into a fresh, shown window (made outside the timing), through the menu item, so
// that its commit runs; the window then paints.
void OpenIntoFreshWindow(benchmark::State& state, const QString& path, int side) {
    std::size_t resident = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>();
        window->answer = path;
        window->w->show();
        QApplication::processEvents();
        state.ResumeTiming();
        window->w->mnuOpen->trigger();
        QApplication::processEvents();  // the paint
        state.PauseTiming();
        if (window->w->SrcDc.ScaleWidth() != side) state.SkipWithError("the picture did not open");
        resident = testing_support::ResidentBytes();
        window.reset();
        state.ResumeTiming();
    }
    const double canvas = double(side) * side * 4;
    state.counters["resident_bytes"] = double(resident);
    state.counters["resident_per_canvas"] = double(resident) / canvas;
}

void OpenOurs(benchmark::State& state) {
    OpenIntoFreshWindow(state, JpegFile(), kW);
}

void OpenLargest(benchmark::State& state) {
    static const QString path = MakeJpeg(kLargest, kLargest, QStringLiteral("largest.jpg"));
    OpenIntoFreshWindow(state, path, kLargest);
}

// The loader alone (LoadPicture), the part of the open that decodes.
void OpenLoader(benchmark::State& state) {
    const std::string path = JpegFile().toStdString();
    for (auto _ : state) benchmark::DoNotOptimize(forms::LoadPicture(path).Width());
}

void OpenQt(benchmark::State& state) {
    const QString path = JpegFile();
    for (auto _ : state) {
        QImageReader reader(path);
        QImage image = reader.read();
        benchmark::DoNotOptimize(image.bits());
    }
}

std::size_t BitmapBytes() {
    return 54 + static_cast<std::size_t>(kW) * 3 * kH;
}

void SaveOurs(benchmark::State& state) {
    Window window;
    window.answer = JpegFile();
    window.w->mnuOpen_Click();  // a 4000 x 3000 canvas with a picture on it
    window.answer = Folder().path() + "/saved.bmp";
    for (auto _ : state) window.w->mnuSave_Click();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BitmapBytes()));
}

void SaveFloor(benchmark::State& state) {
    const std::vector<char> bytes(BitmapBytes(), 'x');
    const std::string path = (Folder().path() + "/floor.bmp").toStdString();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        benchmark::DoNotOptimize(::fsync(fd));
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BitmapBytes()));
}

QString PngFile() {
    static const QString path = [] {
        const QString p = Folder().path() + "/photo.png";
        QImage(JpegFile()).save(p, "PNG");
        return p;
    }();
    return path;
}

void OpenPngOurs(benchmark::State& state) {
    OpenIntoFreshWindow(state, PngFile(), kW);
}

void OpenPngFloor(benchmark::State& state) {
    const QString path = PngFile();
    for (auto _ : state) {
        QImageReader reader(path);
        QImage image = reader.read();
        benchmark::DoNotOptimize(image.bits());
    }
}

// A window whose canvas holds the 4000 x 3000 photo.
std::unique_ptr<Window> PhotoWindow() {
    auto window = std::make_unique<Window>();
    window->answer = JpegFile();
    window->w->mnuOpen_Click();
    return window;
}

void ExportPngOurs(benchmark::State& state) {
    const auto window = PhotoWindow();
    window->answer = Folder().path() + "/exported.png";  // the driver chooses the first entry, PNG
    for (auto _ : state) window->w->mnuExport->trigger();
    if (QImageReader(window->answer).size() != QSize(kW, kH)) state.SkipWithError("no PNG was exported");
}

void ExportPngFloor(benchmark::State& state) {
    const auto window = PhotoWindow();
    const raster::Surface& pixels = window->w->SrcDc.Image();
    const QImage same(reinterpret_cast<const uchar*>(pixels.data()), pixels.width(), pixels.height(),
                      static_cast<qsizetype>(pixels.stride()) * 4, QImage::Format_RGB32);
    const QString path = Folder().path() + "/qt.png";
    for (auto _ : state) {
        QImageWriter writer(path, "png");
        benchmark::DoNotOptimize(writer.write(same));
    }
}

}  // namespace

BENCHMARK(OpenOurs)->Name("open_jpeg_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenLoader)->Name("open_jpeg_4000x3000/loadpicture")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenQt)->Name("open_jpeg_4000x3000/qt")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenLargest)->Name("open_jpeg_16384x16384/ours")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(SaveOurs)->Name("save_canvas_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(SaveFloor)->Name("save_canvas_4000x3000/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenPngOurs)->Name("open_png_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenPngFloor)->Name("open_png_4000x3000/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(ExportPngOurs)->Name("export_png_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ExportPngFloor)->Name("export_png_4000x3000/floor")->Unit(benchmark::kMillisecond);

// The program's settings and state written by the benchmarked commands (recent files, recovery
// copies) go to a home folder of this run's own, never to the user's.
const testing_support::OwnHome kOwnHome __attribute__((init_priority(101)));

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
