// Recovery copies: the files of one instance (written, listed by another start, read back, damaged
// copies listed as such), the keeper on the real main window (when copies are taken and removed,
// a failing folder said once), and the start-up offer "恢复未保存的绘画" with its three answers.
#include <sys/stat.h>
#include <unistd.h>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/Settings.h"
#include "document/RecoveryKeeper.h"
#include "document/frmRecover.h"
#include "platform/forms/RuntimeError.h"
#include "tests/document/DocumentFixture.h"

namespace {

using recovery::Entry;
using recovery::InstanceFolder;

raster::Surface Drawing(int w, int h) {
    raster::Surface s(w, h, raster::RGB(255, 255, 255));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x * 7 + y * 3) % 11 == 0) s.at(x, y) = 0xFF000000u | (x * 2654435761u + y);
    return s;
}

recovery::Description Named(const QString& name) {
    recovery::Description d;
    d.untitled = name.isEmpty();
    d.name = name;
    d.time = QDateTime::currentDateTimeUtc();
    return d;
}

// A copy left behind as by an instance that was killed: written, then its lock dropped without
// cleaning up. Returns the folder.
QString LeaveCopy(const QString& root, const raster::Surface& canvas, const QString& name = QString()) {
    std::unique_ptr<InstanceFolder> folder = InstanceFolder::Create(root);
    folder->Write(canvas, Named(name));
    const QString path = folder->path();
    folder.reset();
    return path;
}

QString OnlyFile(const QString& folder, const QString& pattern) {
    const QStringList files = QDir(folder).entryList({pattern}, QDir::Files);
    return files.size() == 1 ? folder + "/" + files[0] : QString();
}

class RecoveryStoreTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString root() const { return dir.path() + "/recovery"; }
};

TEST_F(RecoveryStoreTest, AnEndedInstancesCopyIsListedAndReadsBackExactly) {
    const raster::Surface canvas = Drawing(300, 200);
    LeaveCopy(root(), canvas, "/home/u/pic.bmp");
    std::vector<Entry> entries = recovery::ListEnded(root(), QString());
    ASSERT_EQ(entries.size(), 1u);
    const Entry& e = entries[0];
    EXPECT_FALSE(e.damaged) << e.problem.toStdString();
    EXPECT_EQ(e.description.name, "/home/u/pic.bmp");
    EXPECT_FALSE(e.description.untitled);
    EXPECT_EQ(e.description.width, 300);
    EXPECT_EQ(e.description.height, 200);
    EXPECT_EQ(e.thumbnail.size(), QSize(128, 85));
    EXPECT_EQ(recovery::ReadCanvas(e), canvas);
    // While this start holds the entry, another start does not see it.
    EXPECT_TRUE(recovery::ListEnded(root(), QString()).empty());
}

TEST_F(RecoveryStoreTest, RunningInstancesKeepTheirCopies) {
    auto a = InstanceFolder::Create(root());
    auto b = InstanceFolder::Create(root());
    a->Write(Drawing(20, 10), Named(""));
    b->Write(Drawing(30, 10), Named(""));
    EXPECT_NE(a->path(), b->path());
    EXPECT_TRUE(recovery::ListEnded(root(), a->path()).empty()) << "b still runs";
    a.reset();  // a ends without cleaning up
    const std::vector<Entry> seenByB = recovery::ListEnded(root(), b->path());
    ASSERT_EQ(seenByB.size(), 1u);
    EXPECT_EQ(seenByB[0].description.width, 20);
    // A clean end leaves nothing.
    b->Remove();
    EXPECT_FALSE(QFileInfo::exists(b->path()));
}

TEST_F(RecoveryStoreTest, DamagedCopiesAreListedAsDamagedOrSkipped) {
    struct Case {
        const char* what;
        std::function<void(const QString& folder)> spoil;
        bool listed, damagedAtListing, readFails;
    };
    const Case cases[] = {
        {"canvas truncated", [](const QString& f) { QFile(OnlyFile(f, "canvas-*")).resize(5000); }, true,
         true, true},
        {"a pixel changed",
         [](const QString& f) {
             QFile file(OnlyFile(f, "canvas-*"));
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.seek(100);
             file.write("\x55", 1);
         },
         true, false, true},
        {"description garbage",
         [](const QString& f) {
             QFile file(f + "/description");
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write("\x01\x02width=-4\n");
         },
         true, true, true},
        {"a size beyond the largest canvas",
         [](const QString& f) {
             QFile file(f + "/description");
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             QByteArray text = file.readAll().replace("width=64", "width=20000");
             file.close();
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(text);
         },
         true, true, true},
        {"thumbnail garbage (still recoverable)",
         [](const QString& f) {
             QFile file(OnlyFile(f, "thumb-*"));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write("BMnonsense");
         },
         true, false, false},
        {"no description (first copy incomplete)",
         [](const QString& f) { QFile::remove(f + "/description"); }, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(root()).removeRecursively();
        const QString folder = LeaveCopy(root(), Drawing(64, 64));
        c.spoil(folder);
        std::vector<Entry> entries = recovery::ListEnded(root(), QString());
        ASSERT_EQ(entries.size(), c.listed ? 1u : 0u);
        if (!c.listed) {
            EXPECT_FALSE(QFileInfo::exists(folder)) << "an empty folder of an ended instance is removed";
            continue;
        }
        EXPECT_EQ(entries[0].damaged, c.damagedAtListing);
        if (c.readFails) {
            try {
                (void)recovery::ReadCanvas(entries[0]);
                ADD_FAILURE() << "read back a damaged copy";
            } catch (const forms::RuntimeError& e) {
                EXPECT_EQ(e.number(), forms::kErrInvalidPicture);
            }
        } else {
            EXPECT_EQ(recovery::ReadCanvas(entries[0]), Drawing(64, 64));
        }
    }
}

// ---- On the real main window -------------------------------------------------------------------

class RecoveryWindowTest : public testing_document::DocumentTest {
  protected:
    void SetUp() override {
        DocumentTest::SetUp();
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
        qputenv("XDG_STATE_HOME", (home.path() + "/state").toUtf8());
    }
    void TearDown() override {
        DocumentTest::TearDown();
        qunsetenv("XDG_STATE_HOME");
        qunsetenv("XDG_CONFIG_HOME");
    }
    QString Root() const { return Settings::RecoveryFolder(); }
    // Starts the window as the program does, with recovery on; `offer` answers the offer window.
    void StartWithRecovery() {
        window = std::make_unique<frmmain>();
        window->ProgramFolder = m_dir.path();
        window->EnableRecovery();
        forms::ScopedModalRunner runner([this](QDialog& form, QWidget*) {
            if (auto* o = dynamic_cast<frmRecover*>(&form)) {
                ++offers;
                if (offer) offer(*o);
            } else {
                ++newCanvasDialogs;
                form.reject();
            }
            return form.result();
        });
        window->Form_Load();
    }
    // Takes the copy that is due and waits for the writer.
    void Settle() {
        window->Recovery->TakeCopy();
        window->Recovery->writer().Flush();
        QCoreApplication::processEvents();
    }
    QString OwnFolder() const { return window->Recovery->writer().Folder(); }
    bool HasCopy() const { return !OwnFolder().isEmpty() && QFileInfo::exists(OwnFolder() + "/description"); }

    QTemporaryDir home;
    std::function<void(frmRecover&)> offer;
    int offers = 0;
    int newCanvasDialogs = 0;
};

TEST_F(RecoveryWindowTest, ChangesAreCopiedWhenIdleAndTheCopyGoesWhenTheDocumentMatchesItsFile) {
    StartWithRecovery();
    EXPECT_EQ(offers, 0);
    EXPECT_EQ(newCanvasDialogs, 1);
    RecoveryKeeper& keeper = *window->Recovery;
    EXPECT_EQ(keeper.idle.Interval(), 2000);
    EXPECT_EQ(keeper.interval.Interval(), 30000);
    EXPECT_FALSE(keeper.idle.isRunning()) << "nothing changed yet";

    // A stroke: both timers run; a move with the button held starts the idle delay again but not the
    // interval.
    window->SrcDc.RaiseMouseDown(forms::kLeftButton, 0, 5, 5);
    window->SrcDc.RaiseMouseMove(forms::kLeftButton, 0, 40, 5);
    EXPECT_TRUE(keeper.idle.isRunning());
    EXPECT_TRUE(keeper.interval.isRunning());
    window->SrcDc.RaiseMouseUp(forms::kLeftButton, 0, 40, 5);
    keeper.idle.fire();
    window->Recovery->writer().Flush();
    QCoreApplication::processEvents();
    ASSERT_TRUE(HasCopy());
    EXPECT_FALSE(keeper.interval.isRunning()) << "the copy was taken: the interval starts at the next change";
    std::vector<Entry> none = recovery::ListEnded(Root(), QString());
    EXPECT_TRUE(none.empty()) << "a running instance's copy is not offered";

    // A filter is a change too; save-as makes the document match its file: the copy goes.
    window->mnuInvert->trigger();
    EXPECT_TRUE(keeper.idle.isRunning());
    answers = {m_dir.path() + "/saved.bmp"};
    window->mnuSave->trigger();
    EXPECT_FALSE(keeper.idle.isRunning());
    window->Recovery->writer().Flush();
    EXPECT_FALSE(HasCopy());

    // A change after the save copies again; a clean close leaves no recovery file at all.
    window->mnuInvert->trigger();
    Settle();
    EXPECT_TRUE(HasCopy());
    const QString folder = OwnFolder();
    window->close();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QDir(Root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(RecoveryWindowTest, OfferRecoversWithNameAndMarkerDeletesOrKeepsForLater) {
    const raster::Surface untitled = Drawing(120, 90);
    const QString keptFolder = LeaveCopy(Root(), untitled);

    // Later: the copy stays, and the start goes on to the new-canvas dialog.
    offer = [](frmRecover& o) {
        ASSERT_EQ(o.lstCopies->count(), 1);
        EXPECT_TRUE(o.lstCopies->item(0)->text().contains("120 x 90"));
        EXPECT_TRUE(o.lstCopies->item(0)->text().contains(kUntitledDocument));
        EXPECT_FALSE(o.lstCopies->item(0)->icon().isNull());
        o.cmdLater->click();
    };
    StartWithRecovery();
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(newCanvasDialogs, 1);
    window.reset();
    ASSERT_TRUE(QFileInfo::exists(keptFolder + "/description"));

    // Recover: the picture on the canvas, untitled with the marker, so closing would ask; no
    // new-canvas dialog; the copy now belongs to this instance.
    offers = newCanvasDialogs = 0;
    offer = [](frmRecover& o) { o.cmdRecover->click(); };
    StartWithRecovery();
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(newCanvasDialogs, 0);
    EXPECT_EQ(window->SrcDc.Image(), untitled);
    EXPECT_EQ(window->windowTitle(), kCaptionModified);
    EXPECT_EQ(window->PanelText(1), kUntitledDocument);
    EXPECT_TRUE(window->CloseNeedsConfirmation());
    EXPECT_EQ(window->PanelText(3), "画布大小:宽 120 高 90(32位色元)");
    window->Recovery->writer().Flush();
    EXPECT_FALSE(QFileInfo::exists(keptFolder));
    EXPECT_TRUE(HasCopy()) << "killed right now, the drawing would still be offered";
    // Drawing on and saving: the saved file holds the recovered pixels.
    const QString saved = m_dir.path() + "/recovered.bmp";
    answers = {saved};
    window->mnuSave->trigger();
    EXPECT_EQ(forms::LoadPicture(saved.toStdString()).surface(), untitled);
    window.reset();

    // Delete, with a named and a damaged copy listed: the chosen one goes, the window stays for
    // the other; a damaged one cannot be recovered.
    LeaveCopy(Root(), Drawing(10, 10), "/home/u/named.bmp");
    const QString damaged = LeaveCopy(Root(), Drawing(10, 10));
    QFile(OnlyFile(damaged, "canvas-*")).resize(20);
    offers = newCanvasDialogs = 0;
    offer = [](frmRecover& o) {
        ASSERT_EQ(o.lstCopies->count(), 2);
        for (int row : {0, 1}) {
            o.lstCopies->setCurrentRow(row);
            const bool isDamaged = o.lstCopies->item(row)->text().contains("已损坏");
            EXPECT_EQ(o.cmdRecover->isEnabled(), !isDamaged);
        }
        o.cmdDelete->click();
        EXPECT_EQ(o.lstCopies->count(), 1);
        o.cmdDelete->click();
    };
    StartWithRecovery();
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(newCanvasDialogs, 1);
    EXPECT_TRUE(recovery::ListEnded(Root(), OwnFolder()).empty());
}

TEST_F(RecoveryWindowTest, LargestCanvasIsRecoveredOntoTheCanvas) {
    std::uint64_t sum = 0;
    {
        raster::Surface canvas(16384, 16384, raster::RGB(255, 255, 255));
        for (int y = 0; y < 16384; y += 97) canvas.row(y)[(y * 31) % 16384] = 0xFF123456u;
        canvas.row(16383)[16383] = 0xFF654321u;
        sum = recovery::CanvasCheckSum(canvas);
        LeaveCopy(Root(), canvas, "/home/u/huge.bmp");
    }
    offer = [](frmRecover& o) {
        ASSERT_EQ(o.lstCopies->count(), 1);
        EXPECT_TRUE(o.lstCopies->item(0)->text().contains("16384 x 16384"));
        o.cmdRecover->click();
    };
    StartWithRecovery();
    EXPECT_EQ(offers, 1);
    const raster::Surface& image = window->SrcDc.Image();
    ASSERT_EQ(image.width(), 16384);
    ASSERT_EQ(image.height(), 16384);
    EXPECT_EQ(recovery::CanvasCheckSum(image), sum);
    EXPECT_EQ(window->PanelText(1), "/home/u/huge.bmp");
    EXPECT_EQ(window->windowTitle(), kCaptionModified);
    EXPECT_TRUE(errors.empty());
}

TEST_F(RecoveryWindowTest, ReadOnlyStateFolderIsSaidOnceAndTheProgramWorks) {
    // Root may write anywhere: the writes then run as an unprivileged user.
    const bool asRoot = geteuid() == 0;
    ASSERT_EQ(chmod(QFile::encodeName(home.path()).constData(), 0755), 0);
    QDir().mkpath(home.path() + "/state");
    ASSERT_EQ(chmod(QFile::encodeName(home.path() + "/state").constData(), 0555), 0);
    StartWithRecovery();
    if (asRoot) {
        ASSERT_EQ(seteuid(65534), 0);
    }
    for (int i = 0; i < 3; ++i) {
        Gesture(forms::kLeftButton, {{5.0f + i, 5}, {30, 5}});
        Settle();
        if (i == 0) {
            EXPECT_TRUE(window->PanelText(2).startsWith("无法写入恢复副本"))
                << window->PanelText(2).toStdString();
        } else {
            EXPECT_FALSE(window->PanelText(2).startsWith("无法写入恢复副本")) << "said once";
        }
    }
    EXPECT_TRUE(window->Recovery->interval.isRunning()) << "tried again later";
    // Everything else goes on: the drawing is there and saves.
    EXPECT_EQ(window->windowTitle(), kCaptionModified);
    const QString saved = m_dir.path() + "/still.bmp";
    if (asRoot) {
        ASSERT_EQ(seteuid(0), 0);
    }
    answers = {saved};
    window->mnuSave->trigger();
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_TRUE(errors.empty());
    chmod(QFile::encodeName(home.path() + "/state").constData(), 0755);
}

}  // namespace
