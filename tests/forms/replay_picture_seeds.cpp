// Decodes every file of the given folders with DecodePicture, as the loader's fuzz target does:
// each must give a picture of at least 1 x 1 pixels (the seeds are all good pictures). Prints
// the files that fail and ends non-zero when any does or when there are none.
#include <QGuiApplication>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/forms/Picture.h"
#include "platform/forms/RuntimeError.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int files = 0, failures = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i], ec)) {
            if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                  std::istreambuf_iterator<char>());
            ++files;
            try {
                const forms::Picture p = forms::DecodePicture(bytes.data(), bytes.size());
                if (p.Width() >= 1 && p.Height() >= 1) continue;
                std::fprintf(stderr, "%s: an empty picture\n", entry.path().c_str());
            } catch (const forms::RuntimeError& e) {
                std::fprintf(stderr, "%s: error %d %s\n", entry.path().c_str(), e.number(),
                             e.description().c_str());
            }
            ++failures;
        }
        if (ec) {
            std::fprintf(stderr, "%s: %s\n", argv[i], ec.message().c_str());
            ++failures;
        }
    }
    std::printf("%d files decoded, %d failures\n", files, failures);
    return failures == 0 && files > 0 ? 0 : 1;
}
