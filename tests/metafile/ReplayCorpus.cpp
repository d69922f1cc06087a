// Replays every file of the given folders through the metafile player: each must render or fail
// with "无效图片" (481). The folders hold the fuzzing seeds and every input that once failed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/forms/RuntimeError.h"
#include "platform/metafile/Metafile.h"

int main(int argc, char** argv) {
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
                metafile::RenderMetafile(bytes.data(), bytes.size());
            } catch (const forms::RuntimeError& e) {
                if (e.number() == forms::kErrInvalidPicture) continue;
                std::fprintf(stderr, "%s: error %d %s\n", entry.path().c_str(), e.number(),
                             e.description().c_str());
                ++failures;
            }
        }
        if (ec) {
            std::fprintf(stderr, "%s: %s\n", argv[i], ec.message().c_str());
            ++failures;
        }
    }
    std::printf("%d files replayed, %d failures\n", files, failures);
    return failures == 0 && files > 0 ? 0 : 1;
}
