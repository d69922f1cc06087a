// Files dropped on the real main window: one picture opens exactly as the open dialog's choice
// would have left the window, several open the first local one, and a drop of nothing local or of
// a file that holds no picture behaves as the open command does.
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "app/ShapeOverlay.h"
#include "tests/document/DocumentFixture.h"

namespace {
using namespace testing_document;
using raster::RGB;

struct WindowState {
    raster::Surface image;
    QString caption, name, size, lastFolder;
    int tool;
    bool transparentTick, outline;
    bool operator==(const WindowState&) const = default;
};

class DropOpenTest : public DocumentTest {
  protected:
    QString Picture(const QString& name, QRgb colour) {
        QImage image(7, 5, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_files.path() + "/" + name;
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    void Scribble() {
        PaintCanvas(RGB(50, 60, 70));
        window->MarkModified();
        window->cmdtool_Click(kToolLine);
        window->MnuDQue->setChecked(true);
        window->shpSelect->show();
    }
    WindowState State() const {
        return {window->SrcDc.Image(),        window->windowTitle(),
                window->PanelText(1),         window->PanelText(3),
                window->LastFolder,           window->CurrentTool,
                window->MnuDQue->isChecked(), !window->shpSelect->isHidden()};
    }
    // Drops `urls` on the window as a file manager would, and lets the open that follows run.
    bool Drop(const QList<QUrl>& urls, const QString& text = QString()) {
        QMimeData data;
        if (!urls.isEmpty()) data.setUrls(urls);
        if (!text.isEmpty()) data.setText(text);
        QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &drop);
        QApplication::processEvents();
        return enter.isAccepted() && drop.isAccepted();
    }
    QTemporaryDir m_files;
};

TEST_F(DropOpenTest, ADroppedPictureOpensAsTheOpenDialogsChoice) {
    const QString path = Picture("red.png", qRgb(255, 0, 0));
    Start();
    Scribble();
    answers = {path};
    window->mnuOpen->trigger();
    const WindowState chosen = State();
    ASSERT_EQ(chosen.image, raster::Surface(7, 5, RGB(255, 0, 0)));
    window->LastFolder = window->ProgramFolder;
    Scribble();
    ASSERT_TRUE(Drop({QUrl::fromLocalFile(path)}));
    EXPECT_TRUE(State() == chosen);
    EXPECT_EQ(window->LastFolder, m_files.path());
    EXPECT_TRUE(errors.empty());
}

TEST_F(DropOpenTest, SeveralFilesOpenTheFirstLocalOneAndNothingLocalIsRefused) {
    const QString green = Picture("green.png", qRgb(0, 255, 0));
    const QString blue = Picture("blue.png", qRgb(0, 0, 255));
    Start();
    Scribble();
    ASSERT_TRUE(
        Drop({QUrl("https://example.org/a.png"), QUrl::fromLocalFile(green), QUrl::fromLocalFile(blue)}));
    EXPECT_EQ(window->SrcDc.Image(), raster::Surface(7, 5, RGB(0, 255, 0)));
    EXPECT_EQ(window->PanelText(1), green);
    // No file at all, or only addresses and text: refused, the window as it was.
    Scribble();
    const WindowState before = State();
    EXPECT_FALSE(Drop({}, "some text"));
    EXPECT_FALSE(Drop({QUrl("https://example.org/b.png")}));
    EXPECT_TRUE(State() == before);
    EXPECT_TRUE(errors.empty());
}

TEST_F(DropOpenTest, ADroppedFileThatIsNoPictureShowsTheOpensErrorWindow) {
    const QString path = m_files.path() + "/notes.png";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just text\n");
    }
    Start();
    Scribble();
    window->SetPanelText(3, "size");
    const raster::Surface before = window->SrcDc.Image();
    ASSERT_TRUE(Drop({QUrl::fromLocalFile(path)}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, "错误代码:481");
    EXPECT_EQ(errors[0].reason, "无效图片");
    EXPECT_EQ(errors[0].owner, window.get());
    EXPECT_EQ(window->SrcDc.Image(), before);
    EXPECT_EQ(window->windowTitle(), kCaptionModified);
    EXPECT_EQ(window->PanelText(1), kUntitledDocument);
    EXPECT_EQ(window->PanelText(3), "size");
}

}  // namespace
