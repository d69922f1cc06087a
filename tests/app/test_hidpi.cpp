// The main window on a screen of device pixel ratio 2 (QT_SCALE_FACTOR=2, set before the
// application starts): the tool buttons' captions and icons are drawn at the screen's resolution,
// not magnified from the buttons' pixels, and the canvas at 100 % shows each canvas pixel as one sharp
// logical pixel (a uniform 2 x 2 block of device pixels).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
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

// The tool icons come drawn at twice the size: shown on the dense screen, each device pixel of the
// icon is the 32 x 32 bitmap's own (the magenta key lets the face through), so the shapes have
// edges between device pixels, unlike the 16 x 16 icon magnified.
TEST_F(HiDpiTest, ToolIconsAreDrawnAtDeviceResolution) {
    ASSERT_TRUE(kScaled);
    Start();
    window->show();
    for (const int tool : {kToolPencil, kToolLine, kToolCircle, kToolText}) {
        controls::dFlatButton* button = window->cmdtool[tool];
        const QString name = QStringLiteral(":/icons/tool%1@2x.bmp").arg(tool, 2, 10, QLatin1Char('0'));
        const QImage dense = QImage(name).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(dense.size(), QSize(32, 32)) << name.toStdString();
        const QImage shown = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint at(2 * controls::dFlatButton::kIconLeft,
                        2 * controls::FlatButtonIconTop(button->height()));
        int icon = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QRgb want = dense.pixel(x, y);
                if ((want & 0xFFFFFF) == 0xFF00FF) continue;
                ++icon;
                ASSERT_EQ(shown.pixel(at.x() + x, at.y() + y), want)
                    << name.toStdString() << " device pixel (" << x << ", " << y << ")";
            }
        EXPECT_GT(icon, 40) << name.toStdString();
        EXPECT_GT(MixedBlocks(shown, QRect(at, QSize(32, 32))), 4) << name.toStdString() << " is magnified";
    }
}

// The screen is smaller than the window in logical pixels: centring alone would push the window's
// left part and its menu off the screen, so its top-left stays on the screen.
TEST_F(HiDpiTest, AWindowLargerThanTheScreenStartsWithItsTopLeftOnTheScreen) {
    ASSERT_TRUE(kScaled);
    Start();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_GT(window->width(), area.width());
    EXPECT_EQ(window->pos(), QPoint(area.left(), window->pos().y()));
    EXPECT_GE(window->y(), area.top());
    window->show();
    EXPECT_GE(window->frameGeometry().left(), area.left());
    EXPECT_GE(window->frameGeometry().top(), area.top());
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
