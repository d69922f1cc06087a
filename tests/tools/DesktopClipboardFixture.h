// The main window with a canvas of distinct pixels, for the desktop clipboard's tests: a selection
// copied through Edit > Copy, the error window recorded, a picture pasted and placed at a point,
// and pictures of the tests' own making as PNG bytes.
#pragma once
#include <QAction>
#include <QBuffer>
#include <QDialog>
#include <QImage>
#include <QLabel>

#include <memory>
#include <vector>

#include "app/errbox.h"
#include "platform/forms/ModalRunner.h"
#include "tests/tools/MainWindowFixture.h"

namespace testing_app {

class DesktopClipboardTest : public MainWindowTest {
  protected:
    void SetUp() override {
        Start();
        window->SrcDc.SetBackColor(static_cast<forms::OleColor>(raster::RGB(255, 255, 255)));
        {
            auto s = window->SrcDc.WriteImage();
            for (int y = 0; y < s->height(); ++y)
                for (int x = 0; x < s->width(); ++x) s->at(x, y) = raster::ToPixel(Unique(x, y));
        }
        window->SrcDc.Refresh();
        runner = std::make_unique<forms::ScopedModalRunner>([this](QDialog& form, QWidget*) {
            if (auto* box = dynamic_cast<errbox*>(&form)) errors.push_back(box->Label2->text());
            form.reject();
            return form.result();
        });
    }
    void TearDown() override {
        runner.reset();
        MainWindowTest::TearDown();
    }
    static raster::COLORREF Unique(int x, int y) {
        return raster::RGB(x % 251, y % 241, (x * 7 + y * 3) % 239);
    }
    // Selects (left, top) .. (right, bottom), both edges included, and copies it.
    void CopyRegion(int left, int top, int right, int bottom) {
        SelectTool(kToolSelect);
        Gesture(forms::kLeftButton, {{float(left), float(top)}, {float(right), float(bottom)}});
        window->mnuCopy->trigger();
    }
    // Paste, then a click at (x, y) places the picture centred there.
    void PasteAt(float x, float y) {
        window->mnuPaste->trigger();
        if (window->PasteMode) Gesture(forms::kLeftButton, {{x, y}});
    }
    // How many pixels of `picture` differ from the canvas at (left, top); prints the first few.
    int DiffersFromCanvasAt(const QImage& picture, int left, int top) {
        int wrong = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                const raster::COLORREF want = raster::RGB(qRed(p), qGreen(p), qBlue(p));
                if (Pixel(left + x, top + y) != want && wrong++ < 4) EXPECT_PIXEL(left + x, top + y, want);
            }
        return wrong;
    }
    // A w x h picture of its own pattern.
    static QImage Pattern(int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(200 - x * 3, 40 + y * 5, (x * y) % 256));
        return image;
    }
    static QByteArray Png(const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    std::unique_ptr<forms::ScopedModalRunner> runner;
    std::vector<QString> errors;
};

}  // namespace testing_app
