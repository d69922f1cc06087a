// The export command of the real main window: the dialog it asks (title, filters, start folder,
// the replace question), each format written and read back with Qt's own reader, the filter's
// extension for a bare name, the quality setting, a write that fails keeping the old file, and the
// document left as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "app/Settings.h"
#include "document/open_save.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/UiSetup.h"
#include "tests/document/DocumentFixture.h"

namespace {
using namespace testing_document;
using raster::RGB;

class ExportTest : public DocumentTest {
  protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The settings of this test live in a folder of its own.
        Settings::Init();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QSettings().clear();
        // The export dialog answers with a path and the filter entry chosen (1-based).
        forms::SetFileDialogDriver([this](const forms::FileDialogRequest& request) {
            requests.push_back(request);
            forms::FileDialogAnswer answer;
            if (!choices.empty()) {
                std::tie(answer.path, answer.filterIndex) = choices.front();
                choices.pop_front();
                answer.accepted = !answer.path.isEmpty();
            }
            return answer;
        });
    }
    QString Path(const QString& name) const { return m_files.path() + "/" + name; }
    // A canvas with something to see in every corner: a gradient with a few sharp lines.
    void Draw() {
        window->SrcDc.SetBackColor(RGB(255, 255, 255));
        auto writer = window->SrcDc.WriteImage();
        raster::Surface& s = *writer;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                s.at(x, y) = raster::ToPixel(RGB(x * 255 / s.width(), y * 255 / s.height(), 128));
    }
    void Export(const QString& path, int filterIndex) {
        choices = {{path, filterIndex}};
        window->mnuExport->trigger();
    }
    std::deque<std::pair<QString, int>> choices;
    QTemporaryDir m_files, m_settings;
};

// The largest per-channel difference between the canvas and the picture Qt reads from `path`.
int Difference(const raster::Surface& canvas, const QString& path, QByteArray* format = nullptr) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (format) *format = reader.format();
    const QImage read = reader.read().convertToFormat(QImage::Format_RGB32);
    if (read.width() != canvas.width() || read.height() != canvas.height()) return 256;
    int worst = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const QRgb a = read.pixel(x, y);
            const raster::COLORREF b = raster::FromPixel(canvas.at(x, y));
            worst = std::max({worst, std::abs(qRed(a) - raster::GetRValue(b)),
                              std::abs(qGreen(a) - raster::GetGValue(b)),
                              std::abs(qBlue(a) - raster::GetBValue(b))});
        }
    return worst;
}

TEST_F(ExportTest, EachFormatReadsBackAndTheDocumentStaysAsItWas) {
    const struct {
        const char* typed;
        int filterIndex;
        const char* written;  // the name on disk
        const char* format;   // what Qt's reader finds in it
        int tolerance;
    } cases[] = {
        {"out.png", 1, "out.png", "png", 0},
        {"out.jpg", 2, "out.jpg", "jpeg", 12},
        {"out.webp", 3, "out.webp", "webp", 12},
        {"out.tiff", 4, "out.tiff", "tiff", 0},
        {"out.bmp", 5, "out.bmp", "bmp", 0},
        {"bare", 1, "bare.png", "png", 0},  // a bare name gets the entry's extension
        {"bare", 2, "bare.jpg", "jpeg", 12},
        {"bare", 4, "bare.tif", "tiff", 0},
        {"bare", 5, "bare.bmp", "bmp", 0},
        {"named.png", 2, "named.png", "jpeg", 12},  // the format follows the entry, not the name
        {"v1.2", 1, "v1.2", "png", 0},              // a name with an extension keeps it
    };
    Start();
    Draw();
    window->setWindowTitle(kCaptionModified);
    const QString lastFolder = window->LastFolder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        QFile::remove(Path(c.written));
        Export(Path(c.typed), c.filterIndex);
        ASSERT_TRUE(errors.empty()) << errors.front().code.toStdString()
                                    << errors.front().reason.toStdString();
        QByteArray format;
        EXPECT_LE(Difference(window->SrcDc.Image(), Path(c.written), &format), c.tolerance);
        EXPECT_EQ(format, c.format);
        // The document is still the untitled, modified one, and the other dialogs start where they did.
        EXPECT_EQ(window->windowTitle(), kCaptionModified);
        EXPECT_EQ(window->PanelText(1), kUntitledDocument);
        EXPECT_EQ(window->LastFolder, lastFolder);
    }
    EXPECT_FALSE(QFile::exists(Path("bare")));
    // What the dialog was asked: its title, the filters, PNG first, the replace question, and the
    // folder of the last export to start in.
    ASSERT_EQ(requests.size(), std::size(cases));
    const forms::FileDialogRequest& r = requests.back();
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.title, "导出");
    ASSERT_EQ(r.filters.size(), 5u);
    EXPECT_EQ(r.filters[0].patterns, QStringList{"*.png"});
    EXPECT_EQ(r.filters[4].patterns, QStringList{"*.bmp"});
    EXPECT_EQ(r.filterIndex, 1);
    EXPECT_TRUE(r.flags & forms::cdlOFNOverwritePrompt);
    EXPECT_EQ(requests.front().initDir, lastFolder);
    EXPECT_EQ(r.initDir, m_files.path());
}

TEST_F(ExportTest, QualityIsASetting) {
    Start();
    Draw();
    Export(Path("default.jpg"), 2);
    QSettings().setValue("export/quality", 10);
    Export(Path("low.jpg"), 2);
    ASSERT_TRUE(errors.empty());
    EXPECT_EQ(Settings::ExportQuality(), 10);
    EXPECT_LT(QFileInfo(Path("low.jpg")).size() * 2, QFileInfo(Path("default.jpg")).size());
    EXPECT_GT(Difference(window->SrcDc.Image(), Path("low.jpg")),
              Difference(window->SrcDc.Image(), Path("default.jpg")));
}

TEST_F(ExportTest, CancelWritesNothing) {
    Start();
    Export("", 1);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(QDir(m_files.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ExportTest, AFailedWriteKeepsTheOldFileAndShowsTheError) {
    // Root may write anywhere: the export then runs as an unprivileged user.
    const bool asRoot = geteuid() == 0;
    ASSERT_EQ(chmod(QFile::encodeName(m_files.path()).constData(), 0755), 0);
    const QString folder = Path("locked");
    QDir().mkpath(folder);
    const QString path = folder + "/old.png";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the old file");
    }
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0555), 0);
    Start();
    Draw();
    if (asRoot) {
        ASSERT_EQ(seteuid(65534), 0);
    }
    Export(path, 1);
    Export(folder + "/new", 1);
    if (asRoot) {
        ASSERT_EQ(seteuid(0), 0);
    }
    chmod(QFile::encodeName(folder).constData(), 0755);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].code, "错误代码:70");
    EXPECT_FALSE(errors[0].reason.isEmpty());
    EXPECT_EQ(errors[0].owner, window.get());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "the old file");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"old.png"});  // nothing left
}

// Through the real file dialog: a bare name typed over an existing "keep me.png" is asked about
// under that full name, in Chinese, before anything is written; "No" (then cancel) leaves the
// file, "Yes" replaces it with the canvas as PNG.
TEST_F(ExportTest, ReplacingAFileUnderTheAddedExtensionAsksFirst) {
    ASSERT_TRUE(forms::InstallRuntimeUi(*qApp).translationLoaded);
    const QString path = Path("keep me.png");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the old file");
    }
    Start();
    Draw();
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
            fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("keep me"));
            // The question is a modal box in a loop of its own: answered from a timer.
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
        window->mnuExport->trigger();
        EXPECT_TRUE(question.contains(QStringLiteral("keep me.png"))) << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("替换"))) << question.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        if (answer == QMessageBox::No) {
            EXPECT_EQ(f.readAll(), "the old file");
        } else {
            f.close();
            EXPECT_EQ(Difference(window->SrcDc.Image(), path), 0);
        }
    }
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(QFile::exists(Path("keep me")));
}

}  // namespace
