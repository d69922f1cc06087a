// The picture named on the command line, opened by the real frmmain's start-up: it ends in the
// state the open command reaches after choosing the same file in its dialog (canvas, caption,
// document name, size text, tool, LastFolder, the error window), with no new-canvas dialog; a file
// that cannot be opened shows its error window and then the new-canvas dialog, and the start
// goes on as without a file.
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/Globals.h"
#include "app/errbox.h"
#include "document/frmNew.h"
#include "platform/forms/CommonDialog.h"
#include "tests/tools/MainWindowFixture.h"

namespace {
using namespace testing_app;

// What a person sees after the start-up or the command: the modal windows in their order, then
// the document state.
struct Seen {
    std::vector<std::string> windows;  // "<code> | <reason> | <hint>" of an error window, or "new-canvas"
    std::string caption, name, sizeText, lastFolder;
    int tool = 0;
    bool transparentTick = true;
    raster::Surface image;
};

class StartupFileTest : public MainWindowTest {
  protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override {
        forms::SetFileDialogDriver({});
        MainWindowTest::TearDown();
    }
    QString Fixture(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.path() + "/图片/" + name;
        QDir().mkpath(m_dir.path() + "/图片");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
        return path;
    }
    static QByteArray Encoded(const QImage& image, const char* format) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, format)) << format;
        return data;
    }
    // The modal windows: the error window is read (after its hint timer) and closed with its
    // button; the new-canvas dialog runs `onNew` (none: cancelled).
    forms::ModalRunnerFn Recorder(Seen& seen) {
        return [this, &seen](QDialog& form, QWidget*) {
            if (auto* box = dynamic_cast<errbox*>(&form)) {
                box->Timer1.fire();
                seen.windows.push_back(
                    (box->Label2->text() + " | " + box->Label3->text() + " | " + box->Label4->text())
                        .toStdString());
                box->Command1->click();
            } else if (auto* dialog = dynamic_cast<frmNew*>(&form)) {
                seen.windows.push_back("new-canvas");
                if (onNew)
                    onNew(*dialog);
                else
                    form.reject();
            } else {
                form.reject();
            }
            return form.result();
        };
    }
    void Read(Seen& seen) const {
        seen.caption = window->windowTitle().toStdString();
        seen.name = window->PanelText(1).toStdString();
        seen.sizeText = window->PanelText(3).toStdString();
        seen.lastFolder = window->LastFolder.toStdString();
        seen.tool = window->CurrentTool;
        seen.transparentTick = window->MnuDQue->isChecked();
        seen.image = window->SrcDc.Image();
    }
    void NewWindow() {
        window.reset();
        window = std::make_unique<frmmain>();
        window->ProgramFolder = m_dir.path() + "/bin";
    }
    // The program started with `file` on its command line.
    Seen StartWith(const QString& file) {
        Seen seen;
        NewWindow();
        window->StartupFile = file;
        forms::ScopedModalRunner runner(Recorder(seen));
        window->Form_Load();
        Read(seen);
        return seen;
    }
    // The program started without a file (new-canvas dialog cancelled), then the open command
    // choosing `file`; only the windows of the command are recorded.
    Seen OpenByMenu(const QString& file) {
        Seen seen;
        NewWindow();
        {
            forms::ScopedModalRunner cancel([](QDialog& form, QWidget*) {
                form.reject();
                return form.result();
            });
            window->Form_Load();
        }
        forms::SetFileDialogDriver([file](const forms::FileDialogRequest&) {
            forms::FileDialogAnswer answer;
            answer.path = file;
            answer.accepted = true;
            return answer;
        });
        forms::ScopedModalRunner runner(Recorder(seen));
        window->mnuOpen_Click();
        Read(seen);
        return seen;
    }
    static void ExpectSame(const Seen& a, const Seen& b) {
        EXPECT_EQ(a.windows, b.windows);
        EXPECT_EQ(a.caption, b.caption);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.sizeText, b.sizeText);
        EXPECT_EQ(a.lastFolder, b.lastFolder);
        EXPECT_EQ(a.tool, b.tool);
        EXPECT_EQ(a.transparentTick, b.transparentTick);
        EXPECT_TRUE(a.image == b.image) << "canvas " << a.image.width() << " x " << a.image.height()
                                        << " against " << b.image.width() << " x " << b.image.height();
    }
    std::function<void(frmNew&)> onNew;
};

// Left third red, the rest blue, so a mirrored or shifted load shows.
QImage Thirds(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, x < w / 3 ? qRgb(230, 20, 30) : qRgb(20, 60, 240));
    return image;
}

TEST_F(StartupFileTest, PictureOpensAsTheOpenCommandOpensItWithoutTheNewCanvasDialog) {
    struct Case {
        const char* name;
        QByteArray bytes;
        int width, height;
    };
    const Case cases[] = {
        {"画.bmp", Encoded(Thirds(300, 200), "BMP"), 300, 200},
        {"photo.qrl", Encoded(Thirds(64, 48), "JPG"), 64, 48},  // JPEG content under the program's own name
        {"mark.ico", Encoded(Thirds(40, 24), "ICO"), 40, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Fixture(QString::fromUtf8(c.name), c.bytes);
        const Seen started = StartWith(path);
        EXPECT_TRUE(started.windows.empty()) << started.windows.front();
        EXPECT_EQ(started.caption, "Pelmora2012");
        EXPECT_EQ(started.name, path.toStdString());
        EXPECT_EQ(started.sizeText,
                  QString("画布大小:宽 %1 高 %2(32位色元)").arg(c.width).arg(c.height).toStdString());
        EXPECT_EQ(started.lastFolder, (m_dir.path() + "/图片").toStdString());
        EXPECT_EQ(started.tool, kToolNone);
        EXPECT_FALSE(started.transparentTick);
        EXPECT_EQ(Globals::DialogResult, 2);
        ASSERT_EQ(started.image.width(), c.width);
        ASSERT_EQ(started.image.height(), c.height);
        // The rest of the start-up ran: option lists, their defaults.
        EXPECT_EQ(window->cboDW->count(), 200);
        EXPECT_EQ(window->cboDW->currentText(), "3");
        ExpectSame(started, OpenByMenu(path));
    }
    // The BMP's pixels on the canvas: red left third, blue after it.
    StartWith(m_dir.path() + "/图片/画.bmp");
    EXPECT_PIXEL(0, 0, raster::RGB(230, 20, 30));
    EXPECT_PIXEL(99, 199, raster::RGB(230, 20, 30));
    EXPECT_PIXEL(100, 0, raster::RGB(20, 60, 240));
    EXPECT_PIXEL(299, 199, raster::RGB(20, 60, 240));
}

TEST_F(StartupFileTest, UnopenableFileShowsTheOpenCommandsErrorThenTheNewCanvasDialog) {
    struct Case {
        const char* name;
        const char* content;  // nullptr: no such file
    };
    const Case cases[] = {
        {"notes.bmp", "this is a text, not a picture\n"},
        {"empty.jpg", ""},
        {"gone.bmp", nullptr},
        {"", nullptr},  // the folder itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(m_dir.path() + "/图片");
        const QString path = c.content ? Fixture(c.name, c.content)
                             : *c.name ? m_dir.path() + "/图片/" + c.name
                                       : m_dir.path() + "/图片";
        const Seen byMenu = OpenByMenu(path);
        ASSERT_EQ(byMenu.windows.size(), 1);
        const Seen started = StartWith(path);
        ASSERT_EQ(started.windows, std::vector<std::string>({byMenu.windows.front(), "new-canvas"}));
        EXPECT_EQ(started.windows.front().rfind("错误代码:", 0), 0u) << started.windows.front();
        // Then the start-up as without a file (the dialog cancelled); the folder moved as the
        // dialog's choice would have moved it.
        EXPECT_EQ(started.caption, "Pelmora2012");
        EXPECT_EQ(started.name, "未保存的新文档");
        EXPECT_EQ(started.sizeText, "画布:宽 500 高 400");
        EXPECT_EQ(started.lastFolder, byMenu.lastFolder);
        EXPECT_EQ(started.lastFolder, (c.name[0] ? m_dir.path() + "/图片" : m_dir.path()).toStdString());
        EXPECT_EQ(started.tool, kToolPencil);
        EXPECT_FALSE(started.transparentTick);
        EXPECT_EQ(started.image.width(), 500);
        EXPECT_EQ(started.image.height(), 400);
    }
    // The text file's window names the invalid picture.
    const Seen text = StartWith(m_dir.path() + "/图片/notes.bmp");
    ASSERT_FALSE(text.windows.empty());
    EXPECT_NE(text.windows.front().find(" | 无效图片 | "), std::string::npos) << text.windows.front();
}

TEST_F(StartupFileTest, NewCanvasConfirmedAfterTheErrorTakesItsSizeAndColour) {
    const QString path = Fixture("notes.bmp", "not a picture");
    onNew = [](frmNew& d) {
        d.txtWidth->setText("640");
        d.txtHeight->setText("480");
        d.cboColor->setCurrentIndex(1);
        d.cmdOK->click();
    };
    const Seen started = StartWith(path);
    ASSERT_EQ(started.windows.size(), 2);
    EXPECT_EQ(started.windows.back(), "new-canvas");
    EXPECT_EQ(started.sizeText, "画布:宽 640 高 480");
    EXPECT_EQ(started.image.width(), 640);
    EXPECT_EQ(started.image.height(), 480);
    EXPECT_EQ(window->SrcDc.BackColor(), Globals::CanvasBackColor);
    EXPECT_EQ(Globals::DialogResult, 2);
}

}  // namespace
