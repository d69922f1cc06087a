// The background picture command on the real main window: frmMask's layout and thumbnail, pictures
// composed over the preview (two in a row, magenta see-through, nearest stretch), reset, the error
// window for a cancelled or unreadable choice, and ApplyPictureLayer's result on the canvas
// (HALFTONE to the canvas size, the key skipped) with the document state left alone.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <deque>
#include <functional>

#include "DialogTestSupport.h"
#include "app/Globals.h"
#include "app/errbox.h"
#include "dialogs/frmMask.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/PictureBoxWidget.h"
#include "platform/forms/RuntimeError.h"
#include "tests/forms/picture_fixtures.h"
#include "tests/tools/MainWindowFixture.h"

namespace {
using raster::COLORREF;
using raster::RECT;
using raster::RGB;
using testing_app::MakeBitmap;
using testing_app::PixelSpec;

const COLORREF kKey = raster::kMagenta;
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kGreen = RGB(0, 160, 0);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// Checks every pixel of `r` in `s`; reports the first that differs.
void ExpectRect(const raster::Surface& s, const RECT& r, COLORREF expected, const char* what) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF got = raster::FromPixel(s.at(x, y));
            if (got != expected) {
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") expected 0x"
                              << dialog_tests::Hex(expected) << " got 0x" << dialog_tests::Hex(got);
                return;
            }
        }
}

// A picture of w x h in `fill` with the rectangle `figure` in `ink`.
QImage Figure(int w, int h, COLORREF fill, RECT figure, COLORREF ink) {
    std::vector<PixelSpec> pixels;
    for (int y = figure.top; y < figure.bottom; ++y)
        for (int x = figure.left; x < figure.right; ++x) pixels.push_back({x, y, ink});
    return MakeBitmap(w, h, fill, pixels);
}

struct SeenError {
    QString code, reason;
    QWidget* owner;
};

// The main window with the canvas painted: red left half, blue right half (500 x 400). The modal
// runner hands frmMask to the test's script, records every error window and closes it; the file
// dialog answers from a queue ("" cancels).
class MaskTest : public testing_app::MainWindowTest {
  protected:
    void SetUp() override {
        Start();
        ASSERT_TRUE(m_files.isValid());
        window->SrcDc.WriteImage()->fillRect(RECT{0, 0, 250, 400}, kRed);
        window->SrcDc.WriteImage()->fillRect(RECT{250, 0, 500, 400}, kBlue);
        window->SrcDc.Refresh();
        before = window->SrcDc.Image();
        Globals::DialogResult = 2;
        Globals::PictureLayerFile = QStringLiteral("earlier");
        runner = std::make_unique<forms::ScopedModalRunner>([this](QDialog& form, QWidget* owner) {
            if (auto* box = dynamic_cast<errbox*>(&form)) {
                errors.push_back({box->Label2->text(), box->Label3->text(), owner});
                box->Command1->click();
            } else if (auto* dialog = dynamic_cast<frmMask*>(&form); dialog && script) {
                script(*dialog);
            } else {
                form.reject();
            }
            return form.result();
        });
        forms::SetFileDialogDriver([this](const forms::FileDialogRequest& request) {
            requests.push_back(request);
            forms::FileDialogAnswer answer;
            if (!answers.empty()) {
                answer.path = answers.front();
                answers.pop_front();
                answer.accepted = !answer.path.isEmpty();
            }
            return answer;
        });
    }
    void TearDown() override {
        forms::SetFileDialogDriver({});
        runner.reset();
        MainWindowTest::TearDown();
    }
    QString Write(const QString& name, const QImage& image) {
        const QString path = m_files.path() + "/" + name;
        EXPECT_TRUE(image.save(path, "BMP")) << name.toStdString();
        return path;
    }
    // Runs the command with `steps` inside the dialog, then checks the document state is as it was.
    void RunCommand(std::function<void(frmMask&)> steps) {
        script = std::move(steps);
        const QString caption = window->windowTitle();
        const QString name = window->PanelText(1), size = window->PanelText(3);
        window->mnuMask->trigger();
        EXPECT_EQ(Globals::DialogResult, 2);
        EXPECT_EQ(window->windowTitle(), caption);
        EXPECT_EQ(window->PanelText(1), name);
        EXPECT_EQ(window->PanelText(3), size);
        EXPECT_EQ(window->SrcDc.ScaleWidth(), before.width());
        EXPECT_EQ(window->SrcDc.ScaleHeight(), before.height());
    }
    const raster::Surface& Canvas() const { return window->SrcDc.Image(); }

    QTemporaryDir m_files;
    raster::Surface before;
    std::unique_ptr<forms::ScopedModalRunner> runner;
    std::function<void(frmMask&)> script;
    std::vector<SeenError> errors;
    std::vector<forms::FileDialogRequest> requests;
    std::deque<QString> answers;
};

TEST_F(MaskTest, LayoutAndThumbnailOfTheCanvas) {
    frmMask dialog(window->SrcDc, window.get());
    EXPECT_EQ(dialog.windowTitle(), "图片背景");
    EXPECT_EQ(dialog.size(), QSize(264, 230));
    EXPECT_TRUE(dialog.windowIcon().pixmap(16, 16).toImage().pixelColor(8, 8).alpha() == 0)
        << "no window icon";
    EXPECT_EQ(dialog.lblMask->text(), "图片背景文件:");
    EXPECT_EQ(dialog.lblMask->pos(), QPoint(10, 11));
    struct Placed {
        QWidget* widget;
        const char* text;
        QRect geometry;
    };
    for (const Placed& p : std::vector<Placed>{{dialog.txtFilename, "", {9, 28, 210, 23}},
                                               {dialog.cmdOpen, "...", {226, 26, 32, 23}},
                                               {dialog.cmdOK, "确定", {176, 64, 78, 23}},
                                               {dialog.cmdReset, "复位", {176, 96, 78, 23}},
                                               {dialog.CmdCancel, "取消", {176, 128, 78, 23}}}) {
        EXPECT_EQ(p.widget->geometry(), p.geometry) << p.text;
        if (auto* button = qobject_cast<QPushButton*>(p.widget)) {
            EXPECT_EQ(button->text(), p.text);
        }
    }
    // The preview's inner area is 160 x 160 at (9, 61), its thin frame just outside.
    EXPECT_EQ(dialog.pViewWidget->mapTo(&dialog, QPoint(0, 0)), QPoint(9, 61));
    ASSERT_EQ(dialog.pView.ScaleWidth(), 160);
    ASSERT_EQ(dialog.pView.ScaleHeight(), 160);
    EXPECT_FALSE(dialog.pTmp.Visible());
    EXPECT_FALSE(dialog.pMask.Visible());
    // HALFTONE of two flat halves: exactly the two colours, split at column 80.
    ExpectRect(dialog.pView.Screen(), RECT{0, 0, 80, 160}, kRed, "thumbnail left");
    ExpectRect(dialog.pView.Screen(), RECT{80, 0, 160, 160}, kBlue, "thumbnail right");
    EXPECT_EQ(Canvas(), before);
}

// Two files composed over each other in the preview by nearest stretch, magenta see-through; reset
// brings back the plain thumbnail but keeps the name, and OK applies the named (second) file.
TEST_F(MaskTest, TwoFilesComposeThenResetAndOkAppliesTheNamedFile) {
    const QString first = Write("first.bmp", Figure(4, 4, kKey, RECT{0, 0, 2, 2}, kWhite));
    const QString second = Write("second.bmp", Figure(8, 8, kKey, RECT{4, 4, 8, 8}, kGreen));
    answers = {first, second};
    RunCommand([&](frmMask& d) {
        d.cmdOpen->click();
        EXPECT_EQ(d.txtFilename->text(), first);
        const raster::Surface& view = d.pView.Screen();
        ExpectRect(view, RECT{0, 0, 80, 80}, kWhite, "first picture's figure");
        ExpectRect(view, RECT{0, 80, 80, 160}, kRed, "thumbnail under the key (left)");
        ExpectRect(view, RECT{80, 0, 160, 160}, kBlue, "thumbnail under the key (right)");
        d.cmdOpen->click();
        EXPECT_EQ(d.txtFilename->text(), second);
        ExpectRect(d.pView.Screen(), RECT{0, 0, 80, 80}, kWhite, "first picture stays under the second");
        ExpectRect(d.pView.Screen(), RECT{80, 80, 160, 160}, kGreen, "second picture's figure");
        ExpectRect(d.pView.Screen(), RECT{80, 0, 160, 80}, kBlue, "thumbnail between the figures");
        d.cmdReset->click();
        ExpectRect(d.pView.Screen(), RECT{0, 0, 80, 160}, kRed, "reset thumbnail left");
        ExpectRect(d.pView.Screen(), RECT{80, 0, 160, 160}, kBlue, "reset thumbnail right");
        EXPECT_EQ(d.txtFilename->text(), second);
        EXPECT_TRUE(errors.empty());
        d.cmdOK->click();
    });
    ASSERT_EQ(requests.size(), 2u);
    for (const forms::FileDialogRequest& r : requests) {
        EXPECT_FALSE(r.save);
        EXPECT_EQ(r.title, "Open");
        EXPECT_TRUE(r.filters.empty()) << "no file-type filter";
    }
    EXPECT_EQ(requests[1].fileName, first) << "the second choice starts from the first";
    EXPECT_EQ(Globals::PictureLayerFile, second);
    // Only the second picture lands on the canvas: its quarter at the bottom right.
    ExpectRect(Canvas(), RECT{250, 200, 500, 400}, kGreen, "figure on the canvas");
    ExpectRect(Canvas(), RECT{0, 0, 250, 400}, kRed, "canvas left, under the key");
    ExpectRect(Canvas(), RECT{250, 0, 500, 200}, kBlue, "canvas right, under the key");
    EXPECT_TRUE(window->pMask.GetPicture().empty());
    EXPECT_TRUE(window->SrcBrush2.GetPicture().empty());
}

// A GIF whose transparent index surrounds a blue square leaves a black canvas black around the
// square, in the preview and on the canvas: its transparent parts take the magenta key of the box
// that loads it, not white.
TEST_F(MaskTest, TransparentPartsOfAPictureLeaveTheCanvasVisible) {
    window->SrcDc.WriteImage()->fill(kBlack);
    window->SrcDc.Refresh();
    before = window->SrcDc.Image();
    std::vector<int> indices(100, 3);  // 10 x 10, index 3 transparent, a blue square of 4 x 4 at (3, 3)
    for (int y = 3; y < 7; ++y)
        for (int x = 3; x < 7; ++x) indices[static_cast<std::size_t>(y * 10 + x)] = 0;
    const fixtures::Bytes gif = fixtures::Gif(
        10, 10, {{0, 0, 255}, {255, 0, 0}, {0, 255, 0}, {255, 255, 255}}, indices, /*transparent=*/3);
    const QString file = m_files.path() + "/square.gif";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(gif.data()), static_cast<qint64>(gif.size()));
    }
    answers = {file};
    RunCommand([&](frmMask& d) {
        d.cmdOpen->click();
        ASSERT_TRUE(errors.empty());
        // Nearest stretch of 10 to 160: each picture pixel is 16 x 16 preview pixels.
        const raster::Surface& view = d.pView.Screen();
        ExpectRect(view, RECT{48, 48, 112, 112}, kBlue, "preview: the square");
        ExpectRect(view, RECT{0, 0, 160, 48}, kBlack, "preview above the square");
        ExpectRect(view, RECT{0, 112, 160, 160}, kBlack, "preview below the square");
        ExpectRect(view, RECT{0, 48, 48, 112}, kBlack, "preview left of the square");
        ExpectRect(view, RECT{112, 48, 160, 112}, kBlack, "preview right of the square");
        d.cmdOK->click();
    });
    ASSERT_TRUE(errors.empty());
    // HALFTONE to 500 x 400: each picture pixel is 50 x 40; one pixel of smoothing at the edges.
    ExpectRect(Canvas(), RECT{152, 122, 348, 278}, kBlue, "canvas: the square");
    ExpectRect(Canvas(), RECT{0, 0, 500, 118}, kBlack, "canvas above the square");
    ExpectRect(Canvas(), RECT{0, 282, 500, 400}, kBlack, "canvas below the square");
    ExpectRect(Canvas(), RECT{0, 0, 148, 400}, kBlack, "canvas left of the square");
    ExpectRect(Canvas(), RECT{352, 0, 500, 400}, kBlack, "canvas right of the square");
}

// What OK lays over the canvas, by picture: (canvas size, picture, pixels expected after).
struct ApplyCase {
    const char* label;
    int canvasW, canvasH;
    QImage picture;
    std::vector<std::pair<RECT, COLORREF>> expected;  // empty colour list: the canvas unchanged
};

TEST_F(MaskTest, ApplyStretchesWithHalftoneAndSkipsTheKey) {
    // 8 x 4 columns alternating magenta and white: halved to 4 x 2 each pixel averages one key
    // pixel with one white, (255, 128, 255), which is not the key and so covers the canvas.
    QImage stripes(8, 4, QImage::Format_RGB32);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 4; ++y) stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(255, 0, 255));
    const std::vector<ApplyCase> cases = {
        {"flat picture covers the canvas, any proportions",
         500,
         400,
         MakeBitmap(7, 3, kGreen),
         {{RECT{0, 0, 500, 400}, kGreen}}},
        {"magenta with a small figure",
         500,
         400,
         Figure(10, 10, kKey, RECT{4, 4, 6, 6}, kBlack),
         {{RECT{200, 160, 300, 240}, kBlack},
          {RECT{0, 0, 250, 160}, kRed},
          {RECT{0, 160, 200, 400}, kRed},
          {RECT{200, 240, 250, 400}, kRed},
          {RECT{250, 0, 300, 160}, kBlue},
          {RECT{300, 0, 500, 400}, kBlue},
          {RECT{250, 240, 300, 400}, kBlue}}},
        {"all magenta leaves the canvas",
         500,
         400,
         MakeBitmap(5, 5, kKey),
         {{RECT{0, 0, 250, 400}, kRed}, {RECT{250, 0, 500, 400}, kBlue}}},
        {"smoothed key edges are drawn", 4, 2, stripes, {{RECT{0, 0, 4, 2}, RGB(255, 128, 255)}}},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.label);
        window->SrcDc.SetSize(c.canvasW, c.canvasH);
        window->SrcDc.WriteImage()->fillRect(RECT{0, 0, c.canvasW / 2, c.canvasH}, kRed);
        window->SrcDc.WriteImage()->fillRect(RECT{c.canvasW / 2, 0, c.canvasW, c.canvasH}, kBlue);
        before = window->SrcDc.Image();
        const QString file = Write("case.bmp", c.picture);
        answers = {file};
        RunCommand([](frmMask& d) {
            d.cmdOpen->click();
            d.cmdOK->click();
        });
        for (const auto& [rect, colour] : c.expected) ExpectRect(Canvas(), rect, colour, c.label);
        EXPECT_TRUE(window->SrcDc.Screen() == Canvas()) << "the screen shows the result";
        EXPECT_TRUE(errors.empty());
    }
}

// Ways out that leave the canvas as it was: cancel and the close box after a choice, OK with an
// empty name, and OK on a file that went away after it was chosen (that one is reported).
TEST_F(MaskTest, CancelCloseBoxEmptyNameAndVanishedFileLeaveTheCanvas) {
    const QString picture = Write("cover.bmp", MakeBitmap(4, 4, kGreen));
    struct Case {
        const char* label;
        std::function<void(frmMask&)> steps;
        QString storedName;  // PictureLayerFile after the command
        QString errorCode;   // "" for no error window
    };
    const std::vector<Case> cases = {
        {"cancel after a choice",
         [](frmMask& d) {
             d.cmdOpen->click();
             d.CmdCancel->click();
         },
         "earlier", ""},
        {"close box after a choice",
         [](frmMask& d) {
             d.cmdOpen->click();
             d.show();
             d.close();
         },
         "earlier", ""},
        {"OK with an empty name", [](frmMask& d) { d.cmdOK->click(); }, "", ""},
        {"OK on a file gone since",
         [&](frmMask& d) {
             d.cmdOpen->click();
             QFile::remove(picture);
             d.cmdOK->click();
         },
         picture, "错误代码:53"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Globals::PictureLayerFile = QStringLiteral("earlier");
        errors.clear();
        if (!QFile::exists(picture)) Write("cover.bmp", MakeBitmap(4, 4, kGreen));
        answers = {picture};
        RunCommand(c.steps);
        EXPECT_EQ(Canvas(), before);
        EXPECT_EQ(Globals::PictureLayerFile, c.storedName);
        if (c.errorCode.isEmpty()) {
            EXPECT_TRUE(errors.empty());
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].code, c.errorCode);
            EXPECT_EQ(errors[0].owner, window.get());
        }
    }
}

// A cancelled file dialog and a file that is no picture: the error window over the dialog with
// the number and its standard description; the preview as it was, the dialog still usable.
TEST_F(MaskTest, FailedChoicesShowTheErrorWindowOverTheDialog) {
    const QString junk = m_files.path() + "/notes.bmp";
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no picture in here");
    }
    const QString good = Write("good.bmp", Figure(2, 2, kKey, RECT{0, 0, 1, 1}, kWhite));
    answers = {"", junk, good};
    RunCommand([&](frmMask& d) {
        d.cmdOpen->click();
        d.cmdOpen->click();
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_EQ(errors[0].code, "错误代码:32755");
        EXPECT_EQ(errors[0].reason, QString::fromStdString(forms::StandardDescription(forms::kErrCancel)));
        EXPECT_EQ(errors[1].code, "错误代码:481");
        EXPECT_EQ(errors[1].reason,
                  QString::fromStdString(forms::StandardDescription(forms::kErrInvalidPicture)));
        for (const SeenError& e : errors) EXPECT_EQ(e.owner, &d);
        EXPECT_EQ(d.txtFilename->text(), junk) << "the failed file is still named";
        ExpectRect(d.pView.Screen(), RECT{0, 0, 80, 160}, kRed, "preview left as it was");
        ExpectRect(d.pView.Screen(), RECT{80, 0, 160, 160}, kBlue, "preview right as it was");
        d.cmdOpen->click();  // still works after the failures
        ExpectRect(d.pView.Screen(), RECT{0, 0, 80, 80}, kWhite, "a good file after the failures");
        d.CmdCancel->click();
    });
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(Canvas(), before);
}

}  // namespace
