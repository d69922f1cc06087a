// Loading and saving a 4000 x 3000 bitmap through LoadPicture / SavePicture, each beside its floor:
// reading or writing the same number of bytes as a plain file operation (the save floor also syncs
// and renames, as the atomic save does).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/forms/Picture.h"

namespace {

constexpr int kW = 4000;
constexpr int kH = 3000;

// Each channel wraps at 256 and alpha is always full, so every run gets the same pixels: x = 40, y
// = 100 gives red 280 & 0xFF = 24, green 300 & 0xFF = 44, blue 140, or 0xFF182C8C.
raster::Surface Sample() {
    raster::Surface s(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            s.at(x, y) = 0xFF000000u | ((x * 7u) & 0xFF) << 16 | ((y * 3u) & 0xFF) << 8 | ((x + y) & 0xFF);
    return s;
}

// Created on the first call and shared by all four benchmarks; the folder and its files are
// removed when statics are destroyed, after main returns.
const QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

std::string PathOf(const char* name) {
    return Folder().path().toStdString() + "/" + name;
}

// The size of a 24-bit bitmap: 14 + 40 bytes of headers, then the rows, 54 + 12000 * 3000 =
// 36000054. Rows are padded to a multiple of 4 bytes, which 12000 already is; a width not
// divisible by 4 would need the padding added here.
std::size_t FileBytes() {
    return 54 + static_cast<std::size_t>(kW) * 3 * kH;
}

void SaveOurs(benchmark::State& state) {
    const raster::Surface image = Sample();
    const std::string path = PathOf("ours.bmp");
    for (auto _ : state) forms::SavePicture(image, path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FileBytes()));
}

void SaveFloor(benchmark::State& state) {
    const std::vector<char> bytes(FileBytes(), 'x');
    const std::string path = PathOf("floor.bmp");
    // Beside the target, so the rename stays within one file system and replaces the previous
    // pass's file.
    const std::string temp = path + ".tmp";
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::fsync(fd);
        ::close(fd);
        ::rename(temp.c_str(), path.c_str());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FileBytes()));
}

void LoadOurs(benchmark::State& state) {
    const std::string path = PathOf("load.bmp");
    // Writes its own input before the timed loop, so the benchmark also works when a filter runs
    // it alone.
    forms::SavePicture(Sample(), path);
    for (auto _ : state) benchmark::DoNotOptimize(forms::LoadPicture(path).Width());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FileBytes()));
}

void LoadFloor(benchmark::State& state) {
    const std::string path = PathOf("load.bmp");
    forms::SavePicture(Sample(), path);
    // Allocated once, so the floor times no allocation.
    std::vector<char> bytes(FileBytes());
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        benchmark::DoNotOptimize(::read(fd, bytes.data(), bytes.size()));
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FileBytes()));
}

BENCHMARK(SaveOurs)->Name("save_bmp_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(SaveFloor)->Name("save_bmp_4000x3000/floor")->Unit(benchmark::kMillisecond);
BENCHMARK(LoadOurs)->Name("load_bmp_4000x3000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(LoadFloor)->Name("load_bmp_4000x3000/floor")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before the application object, whose constructor picks the platform plugin; a
    // value already set is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
