// libFuzzer target of the picture loader on bytes: DecodePicture (LoadPicture without the file)
// either gives a picture of at least 1 x 1 pixels or fails with "无效图片" (481) or out of memory
// (7). When the loader does not take metafiles itself, the metafile player is registered the way
// the program registers it, so that every format is reached by content.
//
// Run: picture_fuzzer <work corpus folder> fuzz/forms/seeds   (seeds: made by picture_make_seeds)
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

#include "platform/forms/Picture.h"
#include "platform/forms/RuntimeError.h"
#include "platform/metafile/Metafile.h"

namespace {

// A placeable metafile of 1 x 1 pixels that draws nothing.
const std::uint8_t kTinyMetafile[] = {
    0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0,  0, 0, 0, 1, 0, 1, 0, 96, 0, 0, 0, 0, 0, 0x71, 0x57,  // placeable header
    1,    0,    9,    0,    0, 3, 12, 0, 0, 0, 0, 0, 3, 0, 0,  0, 0, 0,                    // standard header
    3,    0,    0,    0,    0, 0,                                                          // end record
};

bool LoaderTakesMetafiles() {
    try {
        return !forms::DecodePicture(kTinyMetafile, sizeof kTinyMetafile).empty();
    } catch (const forms::RuntimeError&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The program always runs with an application object: Qt's image plugins and the fonts of
    // metafile text are found through it. No display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    if (!LoaderTakesMetafiles()) {
        forms::RegisterPictureLoader(
            "metafile",
            [](const std::uint8_t* d, std::size_t n) { return metafile::LooksLikeMetafile(d, n); },
            [](const std::uint8_t* d, std::size_t n) {
                static const metafile::RenderLimits kLimits{1024, std::int64_t{1} << 20};
                return forms::Picture(metafile::RenderMetafile(d, n, nullptr, kLimits),
                                      forms::PictureType::Metafile);
            });
        if (!LoaderTakesMetafiles()) std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const forms::Picture p = forms::DecodePicture(data, size);
        if (p.empty() || p.Width() < 1 || p.Height() < 1) std::abort();
    } catch (const forms::RuntimeError& e) {
        if (e.number() != forms::kErrInvalidPicture && e.number() != forms::kErrOutOfMemory) std::abort();
    }
    return 0;
}
