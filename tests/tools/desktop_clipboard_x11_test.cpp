// The desktop clipboard against another program in a real X server (xclip): a selection copied
// here is read there as image/png, and a PNG put there is pasted here. The binary starts its own
// Xvfb and stops it, and every xclip it starts, by process id.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>

#include "platform/forms/DesktopClipboard.h"
#include "tests/support/XvfbServer.h"
#include "tests/tools/DesktopClipboardFixture.h"

namespace {
using namespace testing_app;

bool HaveX11AndXclip() {
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           std::filesystem::exists("/usr/bin/xclip");
}

// Runs xclip to its end while this program goes on answering the X server (the clipboard's owner
// must answer the other program's request); its standard output.
QByteArray RunXclip(const QStringList& args) {
    QProcess xclip;
    xclip.start(QStringLiteral("/usr/bin/xclip"), args);
    QElapsedTimer clock;
    clock.start();
    while (xclip.state() != QProcess::NotRunning && clock.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        xclip.waitForFinished(10);
    }
    if (xclip.state() != QProcess::NotRunning) {
        xclip.kill();
        xclip.waitForFinished();
    }
    return xclip.readAllStandardOutput();
}

class DesktopClipboardX11 : public DesktopClipboardTest {
  protected:
    void SetUp() override {
        if (!HaveX11AndXclip()) GTEST_SKIP() << "no X server or no xclip for this test";
        DesktopClipboardTest::SetUp();
    }
};

TEST_F(DesktopClipboardX11, CopiedHereReadThereAsPng) {
    CopyRegion(30, 40, 69, 64);  // 40 x 25
    const QByteArray png =
        RunXclip({QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                  QStringLiteral("image/png"), QStringLiteral("-o")});
    const QImage there = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(there.size(), QSize(40, 25)) << png.size() << " bytes";
    EXPECT_EQ(DiffersFromCanvasAt(there, 30, 40), 0);
    // What the other program is offered.
    const QByteArray targets =
        RunXclip({QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                  QStringLiteral("TARGETS"), QStringLiteral("-o")});
    EXPECT_TRUE(targets.contains("image/png")) << targets.toStdString();
    EXPECT_TRUE(targets.contains("image/bmp")) << targets.toStdString();
}

TEST_F(DesktopClipboardX11, PutThereAndPastedHere) {
    QTemporaryDir dir;
    const QImage picture = Pattern(33, 17);
    const QString file = dir.path() + "/there.png";
    ASSERT_TRUE(picture.save(file, "PNG"));
    // xclip in the foreground holds the clipboard until it is stopped.
    QProcess xclip;
    xclip.start(QStringLiteral("/usr/bin/xclip"),
                {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                 QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-i"), file});
    ASSERT_TRUE(xclip.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    while (!forms::DesktopHasForeignPicture() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(forms::DesktopHasForeignPicture());
    window->CurrentTool = kToolNone;
    PasteAt(250, 150);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(DiffersFromCanvasAt(picture, 250 - 16, 150 - 8), 0);
    xclip.kill();
    xclip.waitForFinished();
}

}  // namespace

int main(int argc, char** argv) {
    return testing_x11::RunTestsOnOwnServer(argc, argv);
}
