// The main window on a screen of device pixel ratio 2 (QT_SCALE_FACTOR=2, set before the
// application starts): the tool buttons' captions are drawn at the screen's resolution, not
// magnified from the buttons' pixels, and the canvas at 100 % shows each canvas pixel as one sharp
// logical pixel (a uniform 2 x 2 block of device pixels).
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <cstdlib>

#include "app/frmmain.h"
#include "controls/dFlatButton.h"
#include "platform/forms/PictureBoxWidget.h"
#include "tests/tools/MainWindowFixture.h"

namespace {
using namespace testing_app;

// Runs before main creates the application.
const bool kScaled = [] { return setenv("QT_SCALE_FACTOR", "2", /*overwrite=*/1) == 0; }();

// Aligned 2 x 2 blocks of device pixels inside `r` (device pixels) that are not one colour.
int MixedBlocks(const QImage& image, const QRect& r) {
    int mixed = 0;
    for (int y = r.top() & ~1; y + 1 <= r.bottom(); y += 2)
        for (int x = r.left() & ~1; x + 1 <= r.right(); x += 2) {
            const QRgb p = image.pixel(x, y);
            if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p)
                ++mixed;
        }
    return mixed;
}

class HiDpiTest : public MainWindowTest {};

TEST_F(HiDpiTest, ToolCaptionsAreDrawnAtDeviceResolution) {
    ASSERT_TRUE(kScaled);
    Start();
    window->show();
    controls::dFlatButton* pencil = window->cmdtool[kToolPencil];
    ASSERT_EQ(pencil->devicePixelRatioF(), 2.0);
    const QImage shown = pencil->grab().toImage();
    ASSERT_EQ(shown.size(), pencil->size() * 2);
    // The caption's glyphs have edges between device pixels: blocks that a magnified drawing
    // would never have. The frame and the face are whole logical pixels, so they have none.
    const QRect caption(60, 10, shown.width() - 80, shown.height() - 20);
    EXPECT_GT(MixedBlocks(shown, caption), 20);
    int dark = 0;
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = caption.left(); x <= caption.right(); ++x) dark += qGray(shown.pixel(x, y)) < 80;
    EXPECT_GT(dark, 40) << "no caption drawn";
}

TEST_F(HiDpiTest, CanvasAt100PercentIsOneLogicalPixelPerCanvasPixel) {
    ASSERT_TRUE(kScaled);
    Start();
    window->show();
    {
        auto image = window->SrcDc.WriteImage();
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x)
                image->at(x, y) = ((x + y) % 2 ? 0xFF000000u : 0xFFFFFFFFu) | std::uint32_t(x * 3) << 8;
    }
    window->SrcDc.Refresh();
    const QImage shown = window->SrcDcView->grab(QRect(0, 0, 64, 48)).toImage();
    ASSERT_EQ(shown.size(), QSize(128, 96));
    EXPECT_EQ(MixedBlocks(shown, shown.rect()), 0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(shown.pixel(2 * x + 1, 2 * y + 1) | 0xFF000000u, window->SrcDc.Image().at(x, y))
                << "canvas pixel (" << x << ", " << y << ")";
}

}  // namespace
