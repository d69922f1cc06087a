// The desktop clipboard within one process (the offscreen platform's clipboard), with the test in
// the other program's place: what Copy and Cut offer, which picture Paste takes, and pictures that
// are refused.
#include <QApplication>
#include <QClipboard>
#include <QImageReader>
#include <QMimeData>

#include "tests/forms/picture_fixtures.h"
#include "tests/tools/DesktopClipboardFixture.h"

namespace {
using namespace testing_app;
using raster::RGB;

QImage Offered(const char* type) {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(type)) return QImage();
    return QImage::fromData(data->data(type)).convertToFormat(QImage::Format_RGB32);
}
// Another program puts `bytes` on the clipboard as `type`.
void PutForeign(const QByteArray& bytes, const char* type = "image/png") {
    auto* data = new QMimeData;
    data->setData(type, bytes);
    QApplication::clipboard()->setMimeData(data);
}

TEST_F(DesktopClipboardTest, CopyAndCutOfferThePictureAsPngAndBitmap) {
    CopyRegion(10, 20, 39, 34);  // 30 x 15
    for (const char* type : {"image/png", "image/bmp"}) {
        SCOPED_TRACE(type);
        const QImage offered = Offered(type);
        ASSERT_EQ(offered.size(), QSize(30, 15));
        EXPECT_EQ(DiffersFromCanvasAt(offered, 10, 20), 0);
    }
    const QImage before = Offered("image/png");
    SelectTool(kToolSelect);
    Gesture(forms::kLeftButton, {{100, 100}, {104, 101}});
    window->mnuCut->trigger();
    EXPECT_EQ(Offered("image/png").size(), QSize(5, 2));
    EXPECT_EQ(Offered("image/bmp").pixel(0, 0), qRgb(100 % 251, 100 % 241, 1000 % 239));
    EXPECT_NE(Offered("image/png"), before);
}

TEST_F(DesktopClipboardTest, PasteTakesAnotherProgramsPictureOnlyWhenItCameAfterTheLastCopy) {
    const QImage foreign = Pattern(21, 11);
    // Put there by another program before any copy here: pasted, centred on the click.
    PutForeign(Png(foreign));
    PasteAt(200, 100);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(DiffersFromCanvasAt(foreign, 190, 95), 0);
    // A copy here afterwards wins over it.
    CopyRegion(0, 0, 3, 3);
    const raster::Surface copied = window->pSrc21.Image();
    PasteAt(300, 300);
    EXPECT_EQ(DiffersFromCanvasAt(Offered("image/png"), 298, 298), 0);
    EXPECT_EQ(Pixel(298, 298), raster::FromPixel(copied.at(0, 0)));
    // Text put by another program is no picture: the program's own clipboard picture again.
    auto* text = new QMimeData;
    text->setText("words");
    QApplication::clipboard()->setMimeData(text);
    PasteAt(400, 300);
    EXPECT_EQ(Pixel(398, 298), raster::FromPixel(copied.at(0, 0)));
    // A bitmap from another program after that copy is taken; the pending paste works as ever,
    // the transparent tick keying out the canvas colour.
    QImage keyed = Pattern(6, 6);
    keyed.setPixel(0, 0, qRgb(255, 255, 255));
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        keyed.save(&buffer, "BMP");
    }
    PutForeign(bmp, "image/bmp");
    window->MnuDQue->setChecked(true);
    const raster::COLORREF under = Pixel(47, 47);
    PasteAt(50, 50);
    EXPECT_EQ(Pixel(47, 47), under);
    EXPECT_EQ(Pixel(48, 47),
              RGB(qRed(keyed.pixel(1, 0)), qGreen(keyed.pixel(1, 0)), qBlue(keyed.pixel(1, 0))));
    EXPECT_TRUE(errors.empty());
}

TEST_F(DesktopClipboardTest, PicturesTooLargeOrUnreadableAreRefused) {
    const std::vector<std::uint8_t> small = [] {
        const QByteArray png = Png(Pattern(4, 4));
        return std::vector<std::uint8_t>(png.begin(), png.end());
    }();
    const std::vector<std::uint8_t> huge = fixtures::PngWithSize(small, 100000, 100000);
    // One row longer than a canvas may be (a bitmap: PNG writers refuse such widths).
    const int longSide = (1 << 20) + 1;
    const std::vector<std::uint8_t> longRow = fixtures::Bmp(
        longSide, 1, 24, 0, {}, std::vector<std::uint8_t>(std::size_t((longSide * 3 + 3) / 4 * 4), 0x80));
    auto bytes = [](const std::vector<std::uint8_t>& b) {
        return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
    };
    const struct {
        const char* label;
        QByteArray bytes;
        const char* type;
        const char* code;
    } cases[] = {
        {"declares 100000 x 100000", bytes(huge), "image/png", "错误代码:7"},
        {"a side beyond the canvas's", bytes(longRow), "image/bmp", "错误代码:7"},
        {"no picture inside", QByteArray("not a picture"), "image/png", "错误代码:481"},
    };
    window->CurrentTool = kToolNone;  // the clicks below only place a paste
    const raster::Surface canvas = window->SrcDc.Image();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        errors.clear();
        PutForeign(c.bytes, c.type);
        window->mnuPaste->trigger();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], QString::fromUtf8(c.code));
        EXPECT_FALSE(window->PasteMode);
        Gesture(forms::kLeftButton, {{100, 100}});
        EXPECT_TRUE(window->SrcDc.Image() == canvas);
    }
}

}  // namespace
