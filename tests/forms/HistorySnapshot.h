// The state of a picture box that undo and redo must give back (image, outer size, back colour),
// and the comparison of a box with it that also checks the screen shows the image, naming the
// first pixel that differs. Shared by the history's tests.
#pragma once
#include <gtest/gtest.h>

#include "platform/forms/PictureBox.h"

namespace history_test {

struct Snapshot {
    raster::Surface image;
    int width, height;
    forms::OleColor back;
};

inline Snapshot Take(const forms::PictureBox& box) {
    return Snapshot{box.Image(), box.Width(), box.Height(), box.BackColor()};
}

// Compares the box with a snapshot; names the first differing pixel.
inline ::testing::AssertionResult Matches(forms::PictureBox& box, const Snapshot& s) {
    if (box.Width() != s.width || box.Height() != s.height)
        return ::testing::AssertionFailure() << "size " << box.Width() << "x" << box.Height() << ", expected "
                                             << s.width << "x" << s.height;
    if (box.BackColor() != s.back) return ::testing::AssertionFailure() << "back colour " << box.BackColor();
    const raster::Surface& got = box.Image();
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.at(x, y) != s.image.at(x, y))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << "): expected " << std::hex << s.image.at(x, y)
                       << " got " << got.at(x, y);
    if (!(box.Screen() == got)) return ::testing::AssertionFailure() << "the screen does not show the image";
    return ::testing::AssertionSuccess();
}

}  // namespace history_test
