// A real frmmain started the way the program starts it (Form_Load), with a program folder of the
// test's own making: Data/brushs and Data/pattens hold small bitmaps written by the test. Also the
// helpers the pointer tests share: canvas pixels, a pointer gesture, and a printable pixel check.
#pragma once
#include <gtest/gtest.h>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "app/frmmain.h"
#include "platform/forms/ModalRunner.h"
#include "platform/raster/Color.h"

namespace testing_app {

struct BitmapFile {
    std::string folder;  // "brushs" or "pattens"
    std::string name;
    QImage image;  // a null image writes a file that holds no picture
};

// A w x h picture of one colour with the given pixels set (x, y, COLORREF).
struct PixelSpec {
    int x, y;
    raster::COLORREF color;
};
inline QImage MakeBitmap(int w, int h, raster::COLORREF fill, const std::vector<PixelSpec>& pixels = {}) {
    auto q = [](raster::COLORREF c) {
        return QColor(raster::GetRValue(c), raster::GetGValue(c), raster::GetBValue(c));
    };
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(q(fill));
    for (const PixelSpec& p : pixels) image.setPixelColor(p.x, p.y, q(p.color));
    return image;
}

// Writes the files under <dir>/Data/<folder>/<name> as BMP.
inline void WriteDataFiles(const QString& programFolder, const std::vector<BitmapFile>& files) {
    for (const BitmapFile& f : files) {
        const QString folder = programFolder + "/Data/" + QString::fromStdString(f.folder);
        QDir().mkpath(folder);
        const QString path = folder + "/" + QString::fromStdString(f.name);
        if (f.image.isNull()) {  // a file that is no picture
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << f.name;
            file.write("not a picture");
        } else {
            ASSERT_TRUE(f.image.save(path, "BMP")) << f.name;
        }
    }
}

class MainWindowTest : public ::testing::Test {
  protected:
    // Starts the window over a program folder holding `files` (none: no Data folder at all); the
    // program folder is `sub` inside a fresh temporary folder.
    void Start(const std::vector<BitmapFile>& files = {}, const QString& sub = QStringLiteral("bin")) {
        ASSERT_TRUE(m_dir.isValid());
        const QString program = m_dir.path() + "/" + sub;
        ASSERT_TRUE(QDir().mkpath(program));
        WriteDataFiles(program, files);
        window = std::make_unique<frmmain>();
        window->ProgramFolder = program;
        // The start-up's new-canvas dialog: answered by startupDialog, or cancelled.
        forms::ScopedModalRunner runner(startupDialog ? startupDialog : [](QDialog& form, QWidget*) {
            form.reject();
            return form.result();
        });
        window->Form_Load();
    }
    // Runs the modal dialogs shown during Start() (the new-canvas dialog); empty: cancel them.
    forms::ModalRunnerFn startupDialog;
    void TearDown() override {
        if (window) window->hide();
        window.reset();
    }

    raster::COLORREF Pixel(int x, int y) const {
        const raster::Surface& s = window->SrcDc.Image();
        if (x < 0 || y < 0 || x >= s.width() || y >= s.height()) return raster::CLR_INVALID;
        return raster::FromPixel(s.at(x, y));
    }
    // Fills the whole canvas image with one colour.
    void PaintCanvas(raster::COLORREF c) {
        window->SrcDc.WriteImage()->fill(c);
        window->SrcDc.Refresh();
    }
    // Press at the first point, a move to each further point, release at the last, with `button`
    // held, through the canvas's own events.
    void Gesture(int button, const std::vector<std::pair<float, float>>& points) {
        forms::PictureBox& box = window->SrcDc;
        box.RaiseMouseDown(button, 0, points.front().first, points.front().second);
        for (std::size_t i = 1; i < points.size(); ++i)
            box.RaiseMouseMove(button, 0, points[i].first, points[i].second);
        box.RaiseMouseUp(button, 0, points.back().first, points.back().second);
    }
    void SelectTool(int tool) { window->cmdtool_Click(tool); }

    std::unique_ptr<frmmain> window;
    QTemporaryDir m_dir;
};

inline std::string Hex(raster::COLORREF c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", c);
    return buf;
}

// Checks one canvas pixel; on failure prints where and what was expected.
#define EXPECT_PIXEL(x, y, expected)                                                       \
    do {                                                                                   \
        const raster::COLORREF got_ = Pixel((x), (y));                                     \
        EXPECT_EQ(got_, (expected)) << "pixel (" << (x) << ", " << (y) << "): expected 0x" \
                                    << ::testing_app::Hex(expected) << " got 0x"           \
                                    << ::testing_app::Hex(got_);                           \
    } while (0)

}  // namespace testing_app
