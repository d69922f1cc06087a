// The close confirmation `save` on the real main window: when the closing check opens it, its
// layout and texts, the beep and the blink, "保存" (Enter, the dialog's request, the bitmap written
// under exactly the chosen name and the program ended; a cancelled dialog or a failed write keeping
// the window open), the slider (back to 0 unless released at 3, the draft at 3 with its folder
// created, a failed draft not reported and an earlier one kept), and the close box.
// The program's end is recorded, never carried out.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <deque>
#include <functional>

#include "app/ProgramEnd.h"
#include "app/Settings.h"
#include "app/errbox.h"
#include "document/save.h"
#include "platform/forms/Beep.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/Picture.h"
#include "tests/tools/MainWindowFixture.h"

namespace {
using raster::RGB;

// The settings store and the state directory of this test binary, set before the first QSettings.
QTemporaryDir& Home() {
    static QTemporaryDir dir;
    return dir;
}
const bool kHomeSet = [] {
    qputenv("XDG_CONFIG_HOME", (Home().path() + "/config").toUtf8());
    qputenv("XDG_STATE_HOME", (Home().path() + "/state").toUtf8());
    return true;
}();

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct SeenError {
    QString code, reason;
    QWidget* owner;
};

// The main window with a drawing on its untitled canvas. Closing it hands the confirmation window
// to the test's script (none: the close box); error windows are recorded and closed; the file
// dialog answers from a queue ("" cancels); ProgramEnd records its codes.
class SaveConfirmTest : public testing_app::MainWindowTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(kHomeSet);
        ASSERT_TRUE(m_files.isValid());
        StartAndDraw();
        forms::ResetBeepCount();
        ProgramEnd::SetHandler([this](int code) { ends.push_back(code); });
        runner = std::make_unique<forms::ScopedModalRunner>([this](QDialog& form, QWidget* owner) {
            if (auto* box = dynamic_cast<errbox*>(&form)) {
                errors.push_back({box->Label2->text(), box->Label3->text(), owner});
                box->Command1->click();
            } else if (auto* confirm = dynamic_cast<save*>(&form)) {
                ++shown;
                EXPECT_EQ(owner, window.get());
                confirm->show();
                if (script) script(*confirm);
                if (confirm->isVisible()) confirm->close();  // what is left: the close box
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
        ProgramEnd::SetHandler({});
        Settings::SetDraftFile(QString());
        MainWindowTest::TearDown();
    }
    // A fresh main window with a red stroke on its untitled canvas.
    void StartAndDraw() {
        Start();
        window->SetPaletteColor1(RGB(200, 30, 40));
        Gesture(forms::kLeftButton, {{20, 20}, {120, 60}});
        ASSERT_EQ(window->windowTitle(), kCaptionModified);
    }
    QString Path(const QString& name) const { return m_files.path() + "/" + name; }
    // Closes the main window as its close box does, with `steps` run in the confirmation window.
    void CloseWith(std::function<void(save&)> steps) {
        script = std::move(steps);
        window->close();
    }
    // The file holds a bitmap of the canvas as it is.
    void ExpectCanvasBitmap(const QString& path) {
        const QByteArray bytes = ReadFile(path);
        ASSERT_TRUE(bytes.startsWith("BM")) << path.toStdString() << " is no bitmap";
        const forms::Picture picture = forms::LoadPicture(path.toStdString());
        EXPECT_TRUE(picture.surface() == window->SrcDc.Image())
            << path.toStdString() << " differs from the canvas";
        EXPECT_EQ(picture.surface().at(70, 40), window->SrcDc.Image().at(70, 40));
        EXPECT_EQ(raster::FromPixel(picture.surface().at(70, 40)), RGB(200, 30, 40))
            << "the stroke is in the file";
    }

    QTemporaryDir m_files;
    std::unique_ptr<forms::ScopedModalRunner> runner;
    std::function<void(save&)> script;
    int shown = 0;
    std::vector<int> ends;
    std::vector<SeenError> errors;
    std::vector<forms::FileDialogRequest> requests;
    std::deque<QString> answers;
};

TEST_F(SaveConfirmTest, OpensOnlyForAModifiedUntitledDocumentWithItsLayoutAndOneBeep) {
    CloseWith([this](save& w) {
        EXPECT_EQ(forms::BeepCount(), 1);
        EXPECT_EQ(w.windowTitle(), "Vantoro提醒您确认");
        EXPECT_EQ(w.size(), QSize(406, 119));
        EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(w.Label1->text(), "是否保存对于\"新文件1\"的修改?");
        EXPECT_EQ(w.Label3->text(), "向右移动右侧滑动条的滑块即为不保存");
        EXPECT_EQ(w.Label2->text(), "如果选择\"不保存'将自动保存草稿,下次关闭时会被删除。");
        EXPECT_EQ(w.Label3->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        EXPECT_EQ(w.Label2->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        EXPECT_EQ(w.Image1->geometry(), QRect(16, 16, 28, 28));
        EXPECT_EQ(w.Label1->pos(), QPoint(64, 16));
        EXPECT_EQ(w.Label3->pos(), QPoint(64, 40));
        EXPECT_EQ(w.Label2->pos(), QPoint(64, 64));
        EXPECT_EQ(w.Command1->text(), "保存");
        EXPECT_EQ(w.Command1->geometry(), QRect(16, 88, 81, 25));
        EXPECT_TRUE(w.Command1->isDefault());
        EXPECT_EQ(w.HScroll1->geometry(), QRect(102, 88, 257, 25));
        EXPECT_EQ(w.HScroll1->minimum(), 0);
        EXPECT_EQ(w.HScroll1->maximum(), 3);
        EXPECT_EQ(w.HScroll1->value(), 0);
        EXPECT_EQ(w.Image2->geometry(), QRect(368, 84, 32, 29));
        EXPECT_FALSE(w.Image1->pixmap().isNull());
        EXPECT_FALSE(w.Image2->pixmap().isNull());
    });
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(ends.empty()) << "the close box ends nothing itself";

    // An untouched untitled document and a modified named one close unasked.
    for (const auto& [caption, name] : {std::pair{kCaption, kUntitledDocument},
                                        std::pair{kCaptionModified, QStringLiteral("/home/u/a.bmp")}}) {
        shown = 0;
        Start();
        window->setWindowTitle(caption);
        window->SetPanelText(1, name);
        window->close();
        EXPECT_EQ(shown, 0) << caption.toStdString() << " " << name.toStdString();
    }
}

TEST_F(SaveConfirmTest, HintPictureBlinksAtEveryTick) {
    CloseWith([](save& w) {
        EXPECT_EQ(w.Timer1.Interval(), 2000);
        EXPECT_TRUE(w.Timer1.isRunning());
        EXPECT_TRUE(w.Image2->isVisible());
        for (const bool visible : {false, true, false}) {
            w.Timer1.fire();
            EXPECT_EQ(w.Image2->isVisible(), visible);
        }
    });
}

// Enter runs "保存": the window's own dialog ("Save", the filter with qrlx, no start folder), the
// canvas written as a bitmap under exactly the name typed (no extension added), the program ended.
TEST_F(SaveConfirmTest, EnterSavesUnderTheChosenNameAndEndsTheProgram) {
    const QString path = Path("drawing without extension");
    answers = {path};
    CloseWith([](save& w) { QTest::keyClick(&w, Qt::Key_Return); });
    ASSERT_EQ(requests.size(), 1u);
    const forms::FileDialogRequest& r = requests[0];
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.title, "Save");
    EXPECT_TRUE(r.initDir.isEmpty());
    EXPECT_EQ(r.flags, forms::cdlOFNOverwritePrompt) << "asks before replacing a file, as save-as does";
    EXPECT_EQ(r.filterIndex, 1);
    ASSERT_EQ(r.filters.size(), 8u);
    EXPECT_EQ(r.filters[1].description, "Vantoro通用(*.qrlx)");
    EXPECT_EQ(r.filters[1].patterns, QStringList{"*.qrlx"});
    EXPECT_TRUE(r.filters[0].patterns.contains("*.qrlx"));
    EXPECT_EQ(r.filters[7].description, "图元文件(*.wmf;*.emf)");
    ExpectCanvasBitmap(path);
    EXPECT_EQ(ends, std::vector<int>{0});
    EXPECT_TRUE(errors.empty());
}

// Cancelling the file dialog returns to the window (nothing written, the program still running);
// a second "保存" starts in no folder again, and the next choice saves and ends.
TEST_F(SaveConfirmTest, CancelledFileDialogReturnsToTheWindow) {
    const QString path = Path("second try.bmp");
    answers = {"", path};
    CloseWith([&](save& w) {
        w.Command1->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(ends.empty());
        EXPECT_TRUE(QDir(m_files.path()).isEmpty());
        w.Command1->click();
    });
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[1].initDir.isEmpty());
    ExpectCanvasBitmap(path);
    EXPECT_EQ(ends, std::vector<int>{0});
}

// A write that fails: the error window over this window with the error's number and description;
// the window stays, the program runs on, and a later save remembers the folder of the failed one.
TEST_F(SaveConfirmTest, FailedWriteShowsTheErrorWindowAndTheWindowStays) {
    ASSERT_EQ(chmod(QFile::encodeName(m_files.path()).constData(), 0755), 0);
    const QString locked = Path("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0555), 0);
    answers = {locked + "/picture.bmp"};
    save* seen = nullptr;
    CloseWith([&](save& w) {
        seen = &w;
        // Root may write anywhere: the save runs as an unprivileged user.
        const bool asRoot = geteuid() == 0;
        if (asRoot) {
            ASSERT_EQ(seteuid(65534), 0);
        }
        w.Command1->click();
        if (asRoot) {
            ASSERT_EQ(seteuid(0), 0);
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, "错误代码:70");
        EXPECT_FALSE(errors[0].reason.isEmpty());
        EXPECT_EQ(errors[0].owner, &w);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.LastFolder, locked);
    });
    chmod(QFile::encodeName(locked).constData(), 0755);
    EXPECT_NE(seen, nullptr);
    EXPECT_FALSE(QFile::exists(locked + "/picture.bmp"));
    EXPECT_TRUE(QDir(locked).isEmpty()) << "no temporary left";
    EXPECT_TRUE(ends.empty());
}

// Only the thumb released at the right end writes the draft and ends; anywhere else the slider
// walks back to 0 a step at a time. Moving without releasing does nothing.
TEST_F(SaveConfirmTest, SliderReturnsToZeroUnlessReleasedAtTheEnd) {
    const QString draft = Path("drafts/new folder/autosave.bmp");  // its folders do not exist yet
    Settings::SetDraftFile(draft);
    struct Case {
        int releasedAt;
        bool ends;
        int changes;  // change events raised by the release, the walk back included
    };
    for (const Case c : {Case{1, false, 2}, Case{2, false, 3}, Case{3, true, 1}}) {
        SCOPED_TRACE(c.releasedAt);
        if (c.releasedAt > 1) StartAndDraw();
        int changes = 0;
        CloseWith([&](save& w) {
            QObject::connect(w.HScroll1, &QScrollBar::valueChanged, [&] { ++changes; });
            w.HScroll1->setSliderDown(true);
            w.HScroll1->setSliderPosition(c.releasedAt);
            EXPECT_EQ(changes, 0) << "no change while the thumb is held";
            w.HScroll1->setSliderDown(false);
            EXPECT_EQ(changes, c.changes);
            EXPECT_EQ(w.isVisible(), !c.ends);
            if (!c.ends) {
                EXPECT_EQ(w.HScroll1->value(), 0);
                EXPECT_FALSE(QFile::exists(draft));
            }
        });
        EXPECT_EQ(ends, c.ends ? std::vector<int>{0} : std::vector<int>{});
    }
    ExpectCanvasBitmap(draft);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(requests.empty());
}

// The draft's default place is the program's folder under the XDG state directory, created when
// missing; arrow steps (each a change of their own) walk back as a released thumb does.
TEST_F(SaveConfirmTest, DraftDefaultsToTheStateDirectory) {
    const QString draft = Home().path() + "/state/Pelmora/quillora/autosave.bmp";
    EXPECT_EQ(Settings::DraftFile(), draft);
    QDir(Home().path() + "/state").removeRecursively();
    CloseWith([&](save& w) {
        w.HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(w.HScroll1->value(), 0);
        EXPECT_TRUE(ends.empty());
        w.HScroll1->setValue(3);
    });
    ExpectCanvasBitmap(draft);
    EXPECT_EQ(ends, std::vector<int>{0});
}

// A draft that cannot be written (a file-size limit makes the write fail part way, as a full disk
// would) is not reported, an earlier draft stays whole, and the program still ends.
TEST_F(SaveConfirmTest, FailedDraftKeepsTheEarlierOneAndStillEnds) {
    const QString folder = Path("drafts");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString draft = folder + "/autosave.bmp";
    {
        QFile f(draft);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier draft");
    }
    Settings::SetDraftFile(draft);
    CloseWith([](save& w) {
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        w.HScroll1->setValue(3);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    });
    EXPECT_EQ(ReadFile(draft), "earlier draft");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary left";
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(ends, std::vector<int>{0});
}

// A named pipe nobody reads as the draft's place: the draft is refused at once instead of waiting
// for a reader, the pipe stays a pipe, and the program ends. The alarm ends the test process
// rather than letting a blocked draft hang it.
TEST_F(SaveConfirmTest, DraftOntoAPipeEndsWithoutWaiting) {
    const QString pipe = Path("autosave.bmp");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    Settings::SetDraftFile(pipe);
    CloseWith([](save& w) {
        alarm(10);
        w.HScroll1->setValue(3);
        alarm(0);
    });
    struct stat st {};
    ASSERT_EQ(lstat(QFile::encodeName(pipe).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(ends, std::vector<int>{0});
}

// The close box: no file, no draft, no end from the window; the main window finishes closing.
TEST_F(SaveConfirmTest, CloseBoxClosesWithoutAnyFile) {
    Settings::SetDraftFile(Path("draft.bmp"));
    CloseWith({});
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(QDir(m_files.path()).isEmpty());
    EXPECT_TRUE(ends.empty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(requests.empty());
}

}  // namespace
