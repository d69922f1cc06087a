// The open and save-as commands of the real main window on a 4000 x 3000 picture, each beside its
// reference in the same run:
//   open_jpeg_4000x3000/ours    mnuOpen_Click on a JPEG (load by content, the canvas takes it,
//                               grips and layout), the file dialog answered at once
//   open_jpeg_4000x3000/loadpicture  the loader alone (LoadPicture), the decoding part of the open
//   open_jpeg_4000x3000/qt      decoding the same file with Qt's image reader alone
//   save_canvas_4000x3000/ours  mnuSave_Click writing the canvas as a bitmap (atomic replacement)
//   save_canvas_4000x3000/floor a plain open / write() / close of the same number of bytes
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/frmmain.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/Picture.h"

namespace {

constexpr int kW = 4000;
constexpr int kH = 3000;

const QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

// A photo-like JPEG of our own: smooth gradients with a fine pattern, quality 90.
QString JpegFile() {
    static const QString path = [] {
        QImage image(kW, kH, QImage::Format_RGB32);
        for (int y = 0; y < kH; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < kW; ++x)
                row[x] = qRgb((x * 255) / kW, (y * 255) / kH, ((x ^ y) & 0x3F) + ((x + y) * 128) / (kW + kH));
        }
        const QString p = Folder().path() + "/photo.jpg";
        image.save(p, "JPEG", 90);
        return p;
    }();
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

void OpenOurs(benchmark::State& state) {
    Window window;
    window.answer = JpegFile();
    for (auto _ : state) {
        window.w->mnuOpen_Click();
        benchmark::DoNotOptimize(window.w->SrcDc.Image().width());
    }
    if (window.w->SrcDc.ScaleWidth() != kW) state.SkipWithError("the picture did not open");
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
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BitmapBytes()));
}

}  // namespace

BENCHMARK(OpenOurs)->Name("open_jpeg_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenLoader)->Name("open_jpeg_4000x3000/loadpicture")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenQt)->Name("open_jpeg_4000x3000/qt")->Unit(benchmark::kMillisecond);
BENCHMARK(SaveOurs)->Name("save_canvas_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(SaveFloor)->Name("save_canvas_4000x3000/floor")->Unit(benchmark::kMillisecond);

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
