// libFuzzer target of the metafile player: any bytes either render or fail with "无效图片" (481)
// or out of memory (7); a crash, a sanitizer report or any other outcome is a finding. Text
// reaching the drawer must be valid UTF-8 and its clip inside the picture.
//
// Run: metafile_fuzzer <work corpus folder> fuzz/metafile/seeds   (seeds: made by metafile_make_seeds)
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/forms/RuntimeError.h"
#include "platform/metafile/Metafile.h"

namespace {

bool ValidUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= s.size()) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += extra + 1;
    }
    return true;
}

class CheckingTextDrawer : public metafile::TextDrawer {
  public:
    void drawText(raster::Surface& target, const metafile::MetafileText& t) const override {
        const raster::RECT& c = t.clip;
        if (!ValidUtf8(t.text) || !ValidUtf8(t.face)) std::abort();
        if (!c.empty() && (c.left < 0 || c.top < 0 || c.right > target.width() || c.bottom > target.height()))
            std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Small limits keep each run fast; the refusal of larger sizes is the same code path.
    static const metafile::RenderLimits kLimits{1024, std::int64_t{1} << 20};
    static const CheckingTextDrawer kDrawer;
    try {
        const raster::Surface s = metafile::RenderMetafile(data, size, &kDrawer, kLimits);
        if (s.width() < 1 || s.height() < 1 || s.width() > kLimits.maxDimension ||
            s.height() > kLimits.maxDimension)
            std::abort();
    } catch (const forms::RuntimeError& e) {
        if (e.number() != forms::kErrInvalidPicture && e.number() != forms::kErrOutOfMemory) std::abort();
        if (e.number() == forms::kErrInvalidPicture && e.description() != "无效图片") std::abort();
    }
    return 0;
}
