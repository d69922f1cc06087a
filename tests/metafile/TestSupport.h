// Helpers of the metafile tests: rendering, pixel expectations that say where and what was
// expected, the "无效图片" check, and a text drawer that records what it was asked to draw.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MetafileWriter.h"
#include "platform/forms/RuntimeError.h"
#include "platform/metafile/Metafile.h"

namespace mftest {

// Passes a RuntimeError on to the caller, so a test that expects a failure asks Outcome instead.
// Limits stay at RenderMetafile's own default.
inline raster::Surface Render(const Bytes& b, const metafile::TextDrawer* text = nullptr) {
    return metafile::RenderMetafile(b.data(), b.size(), text);
}

struct Px {
    int x, y;
    raster::COLORREF color;
};

inline std::string ColorText(raster::COLORREF c) {
    char buf[32];
    // A COLORREF keeps red in its low byte, so 0x0000FF prints as RGB(255,0,0). The longest text,
    // RGB(255,255,255), takes 17 bytes with its terminator.
    std::snprintf(buf, sizeof buf, "RGB(%d,%d,%d)", raster::GetRValue(c), raster::GetGValue(c),
                  raster::GetBValue(c));
    return buf;
}

inline ::testing::AssertionResult HasPixels(const raster::Surface& s, const std::vector<Px>& expect) {
    std::string failures;
    for (const Px& p : expect) {
        // Checked before s.at reads the pixel; a point outside becomes one more reported failure
        // and the remaining points are still compared.
        if (p.x < 0 || p.y < 0 || p.x >= s.width() || p.y >= s.height()) {
            failures += "  (" + std::to_string(p.x) + "," + std::to_string(p.y) + ") outside the picture\n";
            continue;
        }
        // The surface stores pixels in another channel order than COLORREF, so the value is
        // converted before it is compared.
        const raster::COLORREF got = raster::FromPixel(s.at(p.x, p.y));
        if (got != p.color)
            failures += "  (" + std::to_string(p.x) + "," + std::to_string(p.y) + ") expected " +
                        ColorText(p.color) + ", got " + ColorText(got) + "\n";
    }
    if (failures.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "on a " << s.width() << "x" << s.height() << " picture:\n"
                                         << failures;
}

// Renders and reports how it failed: "" when it rendered, "481 无效图片" or another error.
inline std::string Outcome(const std::uint8_t* data, std::size_t size,
                           const metafile::RenderLimits& limits = metafile::RenderLimits{}) {
    try {
        // The surface is dropped, since just the error counts here. Exceptions of other types than
        // RuntimeError leave this function and fail the test.
        metafile::RenderMetafile(data, size, nullptr, limits);
        return "";
    } catch (const forms::RuntimeError& e) {
        return std::to_string(e.number()) + " " + e.description();
    }
}
inline std::string Outcome(const Bytes& b) {
    return Outcome(b.data(), b.size());
}
constexpr const char* kInvalid = "481 无效图片";

class RecordingTextDrawer : public metafile::TextDrawer {
  public:
    void drawText(raster::Surface&, const metafile::MetafileText& t) const override { runs.push_back(t); }
    // Mutable because drawText is const in the interface. The runs keep the order of the calls,
    // and nothing is drawn on the surface.
    mutable std::vector<metafile::MetafileText> runs;
};

}  // namespace mftest
