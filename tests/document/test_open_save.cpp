// Open and save-as of the real main window: the file dialog's request (filter, titles, start
// folder), every picture format opened by its content from fixtures made here, the error window for
// unreadable files, cancel paths, LastFolder, and saving a bitmap under exactly the typed name.
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app/ShapeOverlay.h"
#include "document/open_save.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/Picture.h"
#include "platform/forms/UiSetup.h"
#include "tests/document/DocumentFixture.h"
#include "tests/forms/picture_fixtures.h"
#include "tests/metafile/MetafileWriter.h"

namespace {
using namespace testing_document;
using raster::RGB;
using Bytes = std::vector<std::uint8_t>;

void WriteFile(const QString& path, const Bytes& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
Bytes Encoded(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return Bytes(data.begin(), data.end());
}
// A w x h picture: left half red, right half blue.
QImage Halves(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, x < w / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return image;
}
// A 16 x 16 icon image: an opaque green square in the middle, the rest transparent.
fixtures::IconImage GreenSquareIcon() {
    fixtures::IconImage im{16, 16, {}, {}};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 4 && x < 12 && y >= 4 && y < 12;
            im.argb.push_back(inside ? 0xFF00FF00u : 0x00000000u);
            im.masked.push_back(!inside);
        }
    return im;
}

// A w x h grey picture: left half grey 76, right half grey 200.
QImage GreyHalves(int w, int h) {
    QImage image(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.scanLine(y)[x] = x < w / 2 ? 76 : 200;
    return image;
}
// A 2 x 2 picture with an alpha channel: opaque red, half-transparent red, transparent, opaque blue.
QImage AlphaQuad() {
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(255, 0, 0, 128));
    image.setPixel(0, 1, qRgba(0, 0, 0, 0));
    image.setPixel(1, 1, qRgba(0, 0, 255, 255));
    return image;
}
// A 3 x 1 picture of 16 bits a channel: orange, mid grey, white.
QImage Deep16() {
    QImage image(3, 1, QImage::Format_RGBX64);
    image.setPixelColor(0, 0, QColor::fromRgba64(0xFFFF, 0x8080, 0x0000));
    image.setPixelColor(1, 0, QColor::fromRgba64(0x7F7F, 0x7F7F, 0x7F7F));
    image.setPixelColor(2, 0, QColor::fromRgba64(0xFFFF, 0xFFFF, 0xFFFF));
    return image;
}
// An uncompressed 24-bit TGA of w x h, bottom-up rows, red left half and blue right half, with or
// without the footer of the format's later version (many writers leave it out).
Bytes TgaHalves(int w, int h, bool footer = true) {
    Bytes b(12, 0);
    b[2] = 2;  // uncompressed true colour, no colour map
    fixtures::U16(b, static_cast<unsigned>(w));
    fixtures::U16(b, static_cast<unsigned>(h));
    b.insert(b.end(), {24, 0});  // bits a pixel; rows bottom-up
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool left = x < w / 2;
            b.insert(b.end(), {static_cast<std::uint8_t>(left ? 0 : 255), 0,
                               static_cast<std::uint8_t>(left ? 255 : 0)});
        }
    if (!footer) return b;
    b.insert(b.end(), 8, 0);  // no extension area, no developer directory
    for (char c : std::string("TRUEVISION-XFILE.")) b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(0);
    return b;
}

struct PixelCheck {
    int x, y;
    raster::COLORREF color;
    int tolerance;  // per channel (lossy formats)
};
struct FormatCase {
    const char* label;
    const char* name;
    std::function<Bytes()> bytes;
    int width, height;
    std::vector<PixelCheck> pixels;
};

class OpenSaveTest : public DocumentTest {
  protected:
    QString Path(const QString& name) const { return m_files.path() + "/" + name; }
    // Draws, marks modified and selects a tool, so that an open has something to replace.
    void Scribble() {
        PaintCanvas(RGB(50, 60, 70));
        window->setWindowTitle(kCaptionModified);
        window->cmdtool_Click(kToolLine);
        window->MnuDQue->setChecked(true);
        window->shpSelect->show();
    }
    void ExpectClose(const PixelCheck& p) {
        const raster::COLORREF got = Pixel(p.x, p.y);
        const auto near = [&](int a, int b) { return std::abs(a - b) <= p.tolerance; };
        EXPECT_TRUE(near(raster::GetRValue(got), raster::GetRValue(p.color)) &&
                    near(raster::GetGValue(got), raster::GetGValue(p.color)) &&
                    near(raster::GetBValue(got), raster::GetBValue(p.color)))
            << "pixel (" << p.x << ", " << p.y << "): expected 0x" << testing_app::Hex(p.color) << " got 0x"
            << testing_app::Hex(got);
    }
    QTemporaryDir m_files;
};

TEST_F(OpenSaveTest, FileDialogRequests) {
    Start();
    answers = {"", ""};
    window->mnuOpen->trigger();
    window->mnuSave->trigger();
    ASSERT_EQ(requests.size(), 2u);
    const char* descriptions[] = {
        "所有支持的格式(*.qrl;*.bmp;*.dib:*.rle;*.jpg;*.jpeg;*.jpe;*.gif;*.ico;*.cur;*.wmf;*.emf)",
        "Vantoro通用(*.qrl)",
        "位图(*.bmp;*.dib:*.rle)",
        "JPEG图像(*.jpg;*.jpeg;*.jpe)",
        "GIF图片(*.gif)",
        "图标(*.ico)",
        "光标(*.cur)",
        "图元文件(*.wmf;*.emf)",
        "其他图像(*.png;*.webp;*.tif;*.tiff;*.tga;*.pbm;*.pgm;*.ppm;*.pnm)",
    };
    for (const auto& r : requests) {
        ASSERT_EQ(r.filters.size(), std::size(descriptions));
        for (std::size_t i = 0; i < r.filters.size(); ++i)
            EXPECT_EQ(r.filters[i].description, QString::fromUtf8(descriptions[i]));
        EXPECT_EQ(r.filters[0].patterns.size(), 21);
        EXPECT_EQ(r.filters.back().patterns, r.filters[0].patterns.mid(12));
        EXPECT_EQ(r.filters[2].patterns, QStringList({"*.bmp", "*.dib", "*.rle"}));
        EXPECT_EQ(r.filterIndex, 1);
        EXPECT_EQ(r.initDir, window->ProgramFolder + "/");
        EXPECT_EQ(r.fileName, "");
    }
    EXPECT_EQ(requests[0].flags, 0);
    EXPECT_EQ(requests[1].flags, forms::cdlOFNOverwritePrompt) << "save-as asks before replacing a file";
    EXPECT_FALSE(requests[0].save);
    EXPECT_EQ(requests[0].title, "Open");
    EXPECT_TRUE(requests[1].save);
    EXPECT_EQ(requests[1].title, "另存为");
    // Patterns match whatever the letter case.
    for (const char* name :
         {"a.JPG", "B.Bmp", "c.qrl", "d.EMF", "e.Cur", "f.png", "g.WebP", "h.tif", "i.PPM"})
        EXPECT_TRUE(forms::MatchesFilter(requests[0].filters[0].patterns, name)) << name;
    EXPECT_FALSE(forms::MatchesFilter(requests[0].filters[0].patterns, "j.xpm"));
}

TEST_F(OpenSaveTest, OpensEveryFormatByItsContent) {
    const raster::COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), white = RGB(255, 255, 255);
    const raster::COLORREF green = RGB(0, 255, 0);
    const FormatCase cases[] = {
        {"bitmap",
         "halves.bmp",
         [] { return Encoded(Halves(6, 3), "BMP"); },
         6,
         3,
         {{0, 0, red, 0}, {5, 2, blue, 0}}},
        {"own format (a bitmap)",
         "picture.qrl",
         [] { return Encoded(Halves(7, 2), "BMP"); },
         7,
         2,
         {{2, 1, red, 0}, {6, 0, blue, 0}}},
        {"dib name", "p.DIB", [] { return Encoded(Halves(4, 4), "BMP"); }, 4, 4, {{3, 3, blue, 0}}},
        {"JPEG under a .bmp name",
         "photo.bmp",
         [] { return Encoded(Halves(64, 32), "JPEG"); },
         64,
         32,
         {{8, 16, red, 40}, {56, 16, blue, 40}}},
        {"JPEG under a .qrl name",
         "photo.qrl",
         [] { return Encoded(Halves(1024, 768), "JPEG"); },
         1024,
         768,
         {{100, 100, red, 40}, {900, 700, blue, 40}}},
        {"GIF",
         "anim.gif",
         [] {
             return fixtures::Gif(4, 2, {{255, 0, 0}, {0, 0, 255}, {0, 0, 0}, {0, 0, 0}},
                                  {0, 0, 1, 1, 1, 1, 0, 0});
         },
         4,
         2,
         {{0, 0, red, 0}, {3, 0, blue, 0}, {0, 1, blue, 0}}},
        {"icon with transparency",
         "app.ico",
         [] { return fixtures::Ico({GreenSquareIcon()}, /*cursor=*/false); },
         16,
         16,
         {{0, 0, white, 0}, {8, 8, green, 0}, {15, 15, white, 0}}},
        {"cursor with transparency",
         "hand.cur",
         [] { return fixtures::Ico({GreenSquareIcon()}, /*cursor=*/true); },
         16,
         16,
         {{1, 1, white, 0}, {5, 5, green, 0}}},
        {"PNG with an alpha channel, over white",
         "alpha.png",
         [] { return Encoded(AlphaQuad(), "PNG"); },
         2,
         2,
         {{0, 0, red, 0}, {1, 0, RGB(255, 127, 127), 1}, {0, 1, white, 0}, {1, 1, blue, 0}}},
        {"PNG of 16 bits a channel",
         "deep.png",
         [] { return Encoded(Deep16(), "PNG"); },
         3,
         1,
         {{0, 0, RGB(255, 128, 0), 0}, {1, 0, RGB(127, 127, 127), 0}, {2, 0, white, 0}}},
        {"PNG under a .bmp name",
         "png.bmp",
         [] { return Encoded(Halves(5, 2), "PNG"); },
         5,
         2,
         {{4, 1, blue, 0}}},
        {"WebP",
         "photo.webp",
         [] { return Encoded(Halves(32, 16), "WEBP"); },
         32,
         16,
         {{4, 8, red, 40}, {28, 8, blue, 40}}},
        {"TIFF",
         "scan.tif",
         [] { return Encoded(Halves(9, 3), "TIFF"); },
         9,
         3,
         {{0, 2, red, 0}, {8, 0, blue, 0}}},
        {"TGA", "old.tga", [] { return TgaHalves(6, 2); }, 6, 2, {{0, 0, red, 0}, {5, 1, blue, 0}}},
        {"TGA without the footer",
         "plain.tga",
         [] { return TgaHalves(6, 2, /*footer=*/false); },
         6,
         2,
         {{0, 0, red, 0}, {5, 1, blue, 0}}},
        {"PPM",
         "p.ppm",
         [] { return Encoded(Halves(4, 2), "PPM"); },
         4,
         2,
         {{0, 0, red, 0}, {3, 1, blue, 0}}},
        {"PGM",
         "p.pgm",
         [] { return Encoded(GreyHalves(4, 2), "PGM"); },
         4,
         2,
         {{0, 0, RGB(76, 76, 76), 0}, {3, 1, RGB(200, 200, 200), 0}}},
        {"PBM",
         "p.pbm",
         [] {
             return Encoded(GreyHalves(4, 2).convertToFormat(QImage::Format_Mono, Qt::ThresholdDither),
                            "PBM");
         },
         4,
         2,
         {{0, 0, 0, 0}, {3, 1, white, 0}}},
        {"placeable metafile",
         "shape.wmf",
         [] { return mftest::WmfWriter().rectangle(0, 0, 720, 360).placeable(0, 0, 1440, 720, 1440); },
         96,
         48,
         {{0, 0, 0, 0}, {60, 30, white, 0}}},
        {"enhanced metafile",
         "shape.emf",
         [] { return mftest::EmfWriter(0, 0, 399, 199).rectangle(0, 0, 20, 10).bytes(); },
         -1,
         -1,
         {}},
    };
    Start();
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = Path(QString::fromUtf8(c.name));
        WriteFile(path, c.bytes());
        Scribble();
        answers = {path};
        window->mnuOpen->trigger();
        ASSERT_TRUE(errors.empty()) << errors.front().code.toStdString() << " "
                                    << errors.front().reason.toStdString();
        // The canvas is exactly the picture the loader reads from the file.
        const forms::Picture loaded = forms::LoadPicture(path.toStdString());
        EXPECT_EQ(window->SrcDc.Image(), loaded.surface());
        if (c.width > 0) {
            EXPECT_EQ(window->SrcDc.ScaleWidth(), c.width);
            EXPECT_EQ(window->SrcDc.ScaleHeight(), c.height);
        }
        for (const PixelCheck& p : c.pixels) ExpectClose(p);
        EXPECT_EQ(window->PanelText(3),
                  QStringLiteral("画布大小:宽 %1 高 %2(32位色元)").arg(loaded.Width()).arg(loaded.Height()));
        EXPECT_EQ(window->PanelText(1), path);
        EXPECT_EQ(window->windowTitle(), kCaption);
        EXPECT_EQ(window->CurrentTool, kToolNone);
        EXPECT_FALSE(window->MnuDQue->isChecked());
        EXPECT_TRUE(window->shpSelect->isHidden());
        EXPECT_EQ(window->SrcDc.BackColor(), 0xFFFFFF);
        EXPECT_EQ(window->pGripView[0]->x(), loaded.Width());
    }
}

TEST_F(OpenSaveTest, UnreadableFilesAreReportedAndChangeNothing) {
    QDir().mkpath(Path("in"));
    WriteFile(Path("in/notes.bmp"), Bytes{'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't', '\n'});
    // A readable picture longer than a canvas may be: one row of kMaxPictureSide + 1 pixels.
    const int longSide = kMaxPictureSide + 1;
    WriteFile(Path("in/long.bmp"),
              fixtures::Bmp(longSide, 1, 24, 0, {},
                            Bytes(static_cast<std::size_t>((longSide * 3 + 3) / 4 * 4), 0x80)));
    struct Case {
        const char* label;
        QString path;
        const char* code;
        const char* reason;
        bool hint;
    };
    // A PNG cut off inside its pixel data, and one whose header declares 100000 x 100000 pixels
    // over a few bytes: refused before any pixel memory is taken.
    Bytes png = Encoded(Halves(64, 64), "PNG");
    WriteFile(Path("in/cut.png"),
              Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)));
    WriteFile(Path("in/huge.png"), fixtures::PngWithSize(png, 100000, 100000));
    const Case cases[] = {
        {"text named .bmp", Path("in/notes.bmp"), "错误代码:481", "无效图片", true},
        {"truncated PNG", Path("in/cut.png"), "错误代码:481", "无效图片", true},
        {"PNG declaring 100000 x 100000", Path("in/huge.png"), "错误代码:7", nullptr, false},
        {"missing file", Path("in/gone.jpg"), "错误代码:53", nullptr, false},
        {"beyond the canvas maximum", Path("in/long.bmp"), "错误代码:7", nullptr, false},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        errors.clear();
        Scribble();
        window->SetPanelText(3, "size");
        answers = {c.path};
        window->mnuOpen->trigger();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, QString::fromUtf8(c.code));
        if (c.reason) {
            EXPECT_EQ(errors[0].reason, QString::fromUtf8(c.reason));
        }
        EXPECT_FALSE(errors[0].reason.isEmpty());
        EXPECT_EQ(errors[0].hint, c.hint ? kInvalidPictureHint : QString());
        EXPECT_EQ(errors[0].owner, window.get());
        EXPECT_EQ(window->SrcDc.Image(), raster::Surface(500, 400, RGB(50, 60, 70)));
        EXPECT_EQ(window->windowTitle(), kCaptionModified);
        EXPECT_EQ(window->PanelText(1), kUntitledDocument);
        EXPECT_EQ(window->PanelText(3), "size");
        EXPECT_EQ(window->CurrentTool, kToolLine);
        EXPECT_TRUE(window->shpSelect->isHidden());
        EXPECT_EQ(window->LastFolder, Path("in"));  // already moved to the file's folder
    }
}

TEST_F(OpenSaveTest, CancelledDialogs) {
    Start();
    Scribble();
    answers = {""};
    window->mnuOpen->trigger();
    EXPECT_EQ(window->windowTitle(), kCaptionModified);
    EXPECT_EQ(window->PanelText(1), kUntitledDocument);
    EXPECT_TRUE(window->CloseNeedsConfirmation());
    EXPECT_EQ(window->CurrentTool, kToolNone);
    EXPECT_TRUE(window->shpSelect->isHidden());
    EXPECT_EQ(window->PanelText(3), "画布大小:宽 500 高 400(32位色元)");
    EXPECT_EQ(window->SrcDc.Image(), raster::Surface(500, 400, RGB(50, 60, 70)));
    Scribble();
    window->SetPanelText(3, "size");
    answers = {""};
    window->mnuSave->trigger();
    EXPECT_EQ(window->windowTitle(), kCaptionModified);
    EXPECT_EQ(window->PanelText(1), kUntitledDocument);
    EXPECT_EQ(window->PanelText(3), "size");
    EXPECT_EQ(window->CurrentTool, kToolLine);
    EXPECT_EQ(window->LastFolder, window->ProgramFolder + "/");
    EXPECT_TRUE(errors.empty());
}

TEST_F(OpenSaveTest, LastFolderFollowsChosenFilesOnly) {
    QDir().mkpath(Path("A"));
    QDir().mkpath(Path("B"));
    WriteFile(Path("A/pic.bmp"), Encoded(Halves(4, 4), "BMP"));
    Start();
    answers = {Path("A/pic.bmp"), "", Path("B/out.bmp"), ""};
    window->mnuOpen->trigger();  // from A
    window->mnuSave->trigger();  // starts in A, cancelled
    window->mnuSave->trigger();  // starts in A, saved to B
    window->mnuOpen->trigger();  // starts in B
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[1].initDir, Path("A"));
    EXPECT_EQ(requests[2].initDir, Path("A"));
    EXPECT_EQ(requests[3].initDir, Path("B"));
    EXPECT_EQ(window->LastFolder, Path("B"));
}

TEST_F(OpenSaveTest, SavesABitmapUnderExactlyTheTypedName) {
    Start();
    window->SrcDc.SetBackColor(RGB(255, 255, 255));
    window->SrcDc.Line(10, 10, 100, 50, RGB(200, 30, 10));
    window->shpSelect->show();  // outlines are not part of the image
    const raster::Surface drawn = window->SrcDc.Image();
    for (const char* name : {"picture.jpg", "noextension", "图片.qrl"}) {
        SCOPED_TRACE(name);
        const QString path = Path(QString::fromUtf8(name));
        window->setWindowTitle(kCaptionModified);
        answers = {path};
        window->mnuSave->trigger();
        ASSERT_TRUE(errors.empty());
        EXPECT_TRUE(ReadFile(path).startsWith("BM"));
        EXPECT_EQ(window->windowTitle(), kCaption);
        EXPECT_EQ(window->PanelText(1), path);
        EXPECT_FALSE(window->CloseNeedsConfirmation());
        EXPECT_EQ(forms::LoadPicture(path.toStdString()).surface(), drawn);
    }
    EXPECT_EQ(QDir(m_files.path()).entryList(QDir::Files).size(), 3);  // no extension added anywhere
    // Reopening the saved file gives the drawing back.
    answers = {Path("picture.jpg")};
    window->mnuOpen->trigger();
    EXPECT_EQ(window->SrcDc.Image(), drawn);
}

TEST_F(OpenSaveTest, SaveIntoAReadOnlyFolderKeepsTheOldFile) {
    // Root may write anywhere: the save then runs as an unprivileged user.
    const bool asRoot = geteuid() == 0;
    ASSERT_EQ(chmod(QFile::encodeName(m_files.path()).constData(), 0755), 0);
    const QString folder = Path("locked");
    QDir().mkpath(folder);
    const QString path = folder + "/old.bmp";
    WriteFile(path, Encoded(Halves(3, 3), "BMP"));
    const QByteArray before = ReadFile(path);
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0555), 0);
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0444), 0);
    Start();
    window->setWindowTitle(kCaptionModified);
    answers = {path};
    if (asRoot) {
        ASSERT_EQ(seteuid(65534), 0);
    }
    window->mnuSave->trigger();
    if (asRoot) {
        ASSERT_EQ(seteuid(0), 0);
    }
    chmod(QFile::encodeName(folder).constData(), 0755);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, "错误代码:70");
    EXPECT_FALSE(errors[0].reason.isEmpty());
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(window->windowTitle(), kCaptionModified);
    EXPECT_EQ(window->PanelText(1), kUntitledDocument);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary left
}

// A named pipe nobody reads as the chosen name: refused at once with 75 (an open for writing would
// wait for a reader), the pipe left a pipe and the document still untitled. The alarm ends the
// test process rather than letting a blocked save hang it.
TEST_F(OpenSaveTest, SaveOntoAPipeIsRefusedAtOnce) {
    const QString pipe = Path("pipe.bmp");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    Start();
    window->setWindowTitle(kCaptionModified);
    answers = {pipe};
    alarm(10);
    window->mnuSave->trigger();
    alarm(0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, "错误代码:75");
    EXPECT_FALSE(errors[0].reason.isEmpty());
    struct stat st {};
    ASSERT_EQ(lstat(QFile::encodeName(pipe).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(window->windowTitle(), kCaptionModified);
    EXPECT_EQ(window->PanelText(1), kUntitledDocument);
    EXPECT_EQ(
        QDir(m_files.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList{"pipe.bmp"});
}

// Save-as onto a file that exists, through the real file dialog: the dialog asks its own question
// in Chinese before anything is written. "No" returns to the dialog (cancelled here) and leaves the
// file and the document as they were; "Yes" replaces the file with the canvas.
TEST_F(OpenSaveTest, SaveAsOverAnExistingFileAsksFirst) {
    ASSERT_TRUE(forms::InstallRuntimeUi(*qApp).translationLoaded);
    const QString path = Path("keep me.bmp");
    WriteFile(path, Encoded(Halves(4, 4), "BMP"));
    const QByteArray before = ReadFile(path);
    Start();
    window->SrcDc.Line(5, 5, 60, 40, RGB(200, 30, 10));
    window->setWindowTitle(kCaptionModified);
    window->LastFolder = m_files.path();
    forms::SetFileDialogDriver({});  // the real dialog from here on
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::No ? "No" : "Yes");
        QString question;
        forms::ScopedModalRunner fileDialog([&](QDialog& form, QWidget*) {
            auto* fd = qobject_cast<QFileDialog*>(&form);
            if (!fd) {
                form.reject();
                return form.result();
            }
            fd->show();
            fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(path).fileName());
            // The question is a modal box of its own, in a loop of its own: answered from a timer.
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                question = box->text();
                box->button(answer)->click();
            });
            for (auto* buttons : fd->findChildren<QDialogButtonBox*>())
                if (QPushButton* b = buttons->button(QDialogButtonBox::Save)) b->click();
            if (fd->isVisible()) fd->reject();  // "No" leaves the dialog open: the user cancels
            return fd->result();
        });
        window->mnuSave->trigger();
        EXPECT_TRUE(question.contains(QFileInfo(path).fileName())) << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("替换")))
            << "asked in Chinese: " << question.toStdString();
        EXPECT_TRUE(errors.empty());
        if (answer == QMessageBox::No) {
            EXPECT_EQ(ReadFile(path), before);
            EXPECT_EQ(window->windowTitle(), kCaptionModified);
            EXPECT_EQ(window->PanelText(1), kUntitledDocument);
        } else {
            EXPECT_EQ(forms::LoadPicture(path.toStdString()).surface(), window->SrcDc.Image());
            EXPECT_EQ(window->windowTitle(), kCaption);
            EXPECT_EQ(window->PanelText(1), path);
        }
    }
}

}  // namespace
