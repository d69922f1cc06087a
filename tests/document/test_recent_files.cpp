// The recent-files list: merging by canonical path and its length (a table over the list value),
// and on the real main window the submenu across restarts, opening from it, and a file that has
// gone. The settings live in a folder of this test's own.
#include <unistd.h>

#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>

#include "app/Settings.h"
#include "document/RecentFiles.h"
#include "tests/document/DocumentFixture.h"

namespace {
using namespace testing_document;
using raster::RGB;

// Each test gets two fresh temporary folders, one for pictures and one for settings. SetUp starts
// no window itself: the window tests call Start once their files exist, and the table test needs
// none.
class RecentFilesTest : public DocumentTest {
  protected:
    void SetUp() override {
        DocumentTest::SetUp();
        Settings::Init();
        // The path is process-wide and applies only to QSettings objects made afterwards, so it is
        // set before the clear below and before a window is started.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QSettings().clear();
    }
    // Writes a 3 x 2 picture of one colour and returns its path; distinct colours let a test tell
    // which file was opened. The check is EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    QString File(const QString& name, QRgb colour = qRgb(10, 20, 30)) {
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_files.path() + "/" + name;
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // The submenu as the user sees it when it opens: the paths of its entries.
    QStringList Shown() {
        emit window->mnuRecent->aboutToShow();
        QStringList paths;
        // The "(无)" entry of an empty list is disabled, so skipping disabled entries turns that
        // menu into an empty result.
        for (QAction* a : window->mnuRecent->actions())
            if (a->isEnabled()) paths.append(a->data().toString());
        return paths;
    }
    // Counts disabled entries too, so index 0 reaches "(无)". An index past the end gives null,
    // which the callers do not check.
    QAction* Entry(int index) {
        emit window->mnuRecent->aboutToShow();
        return window->mnuRecent->actions().value(index);
    }
    void Restart() {
        // The old window is destroyed first, while the settings folder stays.
        window.reset();
        Start();
    }
    QTemporaryDir m_files, m_settings;
};

TEST_F(RecentFilesTest, TheListMergesByCanonicalPathAndKeepsItsLength) {
    const QString a = File("a.png"), b = File("b.png"), c = File("c.png");
    ASSERT_EQ(symlink(QFile::encodeName(a).constData(),
                      QFile::encodeName(m_files.path() + "/link.png").constData()),
              0);
    // Neither sub here nor x in the table is ever created, so the dots must be collapsed as text.
    const QString gone = m_files.path() + "/sub/../gone.png";
    // Each row gives the list before, the path added, the maximum and the expected order. In the
    // last row c goes in front of a, b, and the cut to 2 drops b.
    const struct {
        const char* label;
        QStringList list;
        QString added;
        int max;
        QStringList expected;
    } cases[] = {
        {"into an empty list", {}, a, 8, {a}},
        {"most recent first", {a, b}, c, 8, {c, a, b}},
        {"again moves to the top", {a, b, c}, c, 8, {c, a, b}},
        {"through a link is the same file", {b, a}, m_files.path() + "/link.png", 8, {a, b}},
        {"through dots is the same file", {a, b}, m_files.path() + "/x/../b.png", 8, {b, a}},
        {"a missing file by its clean path", {a}, gone, 8, {m_files.path() + "/gone.png", a}},
        {"the oldest falls off", {a, b}, c, 2, {c, a}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.label);
        EXPECT_EQ(RecentFiles::With(t.list, t.added, t.max), t.expected);
    }
    // The link resolves to a, so a is the entry removed although its own path is never passed.
    EXPECT_EQ(RecentFiles::Without({a, b, c}, m_files.path() + "/link.png"), (QStringList{b, c}));
}

TEST_F(RecentFilesTest, OpenedAndSavedFilesAreListedAcrossRestarts) {
    const QString a = File("a.png", qRgb(255, 0, 0)), b = File("b.png", qRgb(0, 0, 255));
    const QString saved = m_files.path() + "/saved.bmp";
    Start();
    EXPECT_EQ(Shown(), QStringList{});
    EXPECT_EQ(Entry(0)->text(), "(无)");
    // One answer per dialog, in the order of the triggers below. The list grows as a; b, a; saved,
    // b, a; and opening a again gives a, saved, b.
    answers = {a, b, saved, a};
    window->mnuOpen->trigger();
    window->mnuOpen->trigger();
    window->mnuSave->trigger();
    window->mnuOpen->trigger();
    ASSERT_TRUE(errors.empty());
    EXPECT_EQ(Shown(), (QStringList{a, saved, b}));
    // The number shown counts from 1, so index 1 carries 2; the ampersand makes that digit the
    // menu's shortcut key.
    EXPECT_EQ(Entry(1)->text(), "&2 " + saved);
    // A cancelled dialog adds nothing.
    answers = {""};
    window->mnuOpen->trigger();
    EXPECT_EQ(Shown(), (QStringList{a, saved, b}));

    Restart();
    EXPECT_EQ(Shown(), (QStringList{a, saved, b}));
    Entry(2)->trigger();  // b, through the open command's own steps
    EXPECT_EQ(window->SrcDc.Image(), raster::Surface(3, 2, RGB(0, 0, 255)));
    EXPECT_EQ(window->PanelText(1), b);
    EXPECT_EQ(window->windowTitle(), kCaption);
    EXPECT_EQ(window->LastFolder, m_files.path());
    EXPECT_EQ(Shown(), (QStringList{b, a, saved}));

    // The length is a setting.
    QSettings().setValue("recent/max", 2);
    // The list is b, a, saved at this point. Opening saved moves it to the top and the cut to 2
    // drops a, with no restart in between.
    answers = {saved};
    window->mnuOpen->trigger();
    EXPECT_EQ(Shown(), (QStringList{saved, b}));
}

TEST_F(RecentFilesTest, AFileThatHasGoneShowsTheErrorAndLeavesTheList) {
    const QString a = File("a.png"), b = File("b.png");
    Start();
    // Opening b before a puts b at index 1 and leaves a as the current document.
    answers = {b, a};
    window->mnuOpen->trigger();
    window->mnuOpen->trigger();
    ASSERT_TRUE(QFile::remove(b));
    // A colour that neither file contains, so the image check below would notice if the failed
    // open replaced or cleared the canvas.
    PaintCanvas(RGB(1, 2, 3));
    Entry(1)->trigger();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, "错误代码:53");
    EXPECT_EQ(window->SrcDc.Image(), raster::Surface(3, 2, RGB(1, 2, 3)));
    EXPECT_EQ(window->PanelText(1), a);
    // Only the entry that failed is dropped; a keeps its place.
    EXPECT_EQ(Shown(), QStringList{a});
}

}  // namespace
