// The shell's message windows on the offscreen platform: the error window and the error report,
// the delete confirmation, the about window, the browser window with its one instance and layout,
// the help-menu links and the settings that hold their addresses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <vector>

#include "app/ErrorReport.h"
#include "app/Fm1.h"
#include "app/Globals.h"
#include "app/ProgramEnd.h"
#include "app/Settings.h"
#include "app/WindowPictures.h"
#include "app/errbox.h"
#include "app/frmAbout.h"
#include "app/warndywtd.h"
#include "platform/forms/Beep.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/Screen.h"
#include "tests/tools/MainWindowFixture.h"

// The web engine and the font library keep a few allocations of their own until the process ends;
// the leak checker of sanitizer builds is told to leave them alone.
extern "C" const char* __lsan_default_suppressions() {
    // The runtime finds this function by its fixed C name, hence the C linkage. Each line is one
    // pattern, and a leak is ignored when its allocation stack matches one of them, so a leak of
    // the program's own that passes through these libraries is ignored too.
    return "leak:libQt6WebEngineCore\nleak:libfontconfig\nleak:libudev\n";
}

namespace {
using namespace testing_app;

// Browser windows never reach the system browser from the tests; each test starts without one.
class BrowserGuard {
  public:
    BrowserGuard() {
        Fm1::SetEmbeddedViewAllowed(false);
        // The opener holds a pointer to this guard, so the guard must not move and must take the
        // opener away again before its list dies.
        Fm1::SetExternalOpener([this](const QUrl& url) { opened.push_back(url.toString()); });
        // Comes after the two switches, so nothing done while an old window goes can reach the
        // system browser. Deleting null does nothing, which covers the usual case of no window.
        delete Fm1::Existing();
    }
    // The window goes first, while the recorder is still in place; only then is the opener emptied
    // and the embedded view allowed again for later tests.
    ~BrowserGuard() {
        delete Fm1::Existing();
        Fm1::SetExternalOpener({});
        Fm1::SetEmbeddedViewAllowed(true);
    }
    std::vector<QString> opened;
};

// What the error window showed while it was open.
struct SeenError {
    // Both hints are read from Label4, before and after one tick of Timer1. A case without a hint
    // leaves both empty, and a null QString compares equal to "".
    QString caption, code, reason, hintAtOpen, hintAfterTick;
    int beeps = 0;
    bool defaultIsGotIt = false;
    QSize size;
};

// Runs every modal dialog through `handle`, typed as T (other dialogs fail the test).
template <typename T>
forms::ScopedModalRunner runAs(std::function<void(T&)> handle) {
    // The lambda keeps its own copy of `handle`, but what the test's handler captures by reference
    // must outlive the returned runner. Tests therefore declare their result variables before it.
    return forms::ScopedModalRunner([handle](QDialog& form, QWidget*) {
        T* typed = dynamic_cast<T*>(&form);
        EXPECT_NE(typed, nullptr) << "unexpected dialog " << form.objectName().toStdString();
        if (typed) handle(*typed);
        // Read after the handler has run, so the button it clicked decides the result that the
        // program sees.
        return form.result();
    });
}

// Reads the open box and fires its timer once by hand, so no test waits for the interval. It
// doesn't close the box; the calling handler has to click a button.
SeenError observe(errbox& box) {
    SeenError seen;
    seen.caption = box.windowTitle();
    seen.code = box.Label2->text();
    seen.reason = box.Label3->text();
    seen.hintAtOpen = box.Label4->text();
    // The counter runs on from one report to the next, so it must be reset before the report for
    // this to be the beeps of one window.
    seen.beeps = forms::BeepCount();
    seen.defaultIsGotIt = box.Command1->isDefault() && !box.Command2->isDefault();
    seen.size = box.size();
    EXPECT_TRUE(box.Timer1.isRunning());
    EXPECT_EQ(box.Timer1.Interval(), 500);
    box.Timer1.fire();
    seen.hintAfterTick = box.Label4->text();
    return seen;
}

TEST(ErrorReportTest, CodeReasonBeepsAndHintByReason) {
    struct Case {
        const char* label;
        std::function<void()> report;
        const char* code;
        const char* reason;
        bool hint;
    };
    // The cases go through the three forms of Report: a RuntimeError, a text code and a number
    // with text. The last has code 481 but a trailing space in its reason and expects no hint, so
    // the hint depends on the exact reason text and not on the number alone.
    const Case cases[] = {
        {"invalid picture", [] { ErrorReport::Report(nullptr, forms::RuntimeError(481, "无效图片")); },
         "错误代码:481", "无效图片", true},
        {"own code", [] { ErrorReport::Report(nullptr, QStringLiteral("Ne1"), QStringLiteral("原因")); },
         "错误代码:Ne1", "原因", false},
        {"number and text", [] { ErrorReport::Report(nullptr, 53, QStringLiteral("文件未找到")); },
         "错误代码:53", "文件未找到", false},
        {"near miss of the invalid-picture text",
         [] { ErrorReport::Report(nullptr, 481, QStringLiteral("无效图片 ")); }, "错误代码:481", "无效图片 ",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SeenError seen;
        int shown = 0;
        auto runner = runAs<errbox>([&](errbox& box) {
            ++shown;
            seen = observe(box);
            box.Command1->click();
        });
        forms::ResetBeepCount();
        c.report();
        // Stops here if no window or more than one came up; otherwise the checks below would
        // compare default values or only the last window.
        ASSERT_EQ(shown, 1);
        EXPECT_EQ(seen.caption, "Vantoro提醒您:错误");
        EXPECT_EQ(seen.code, QString::fromUtf8(c.code));
        EXPECT_EQ(seen.reason, QString::fromUtf8(c.reason));
        EXPECT_EQ(seen.beeps, 5);
        EXPECT_EQ(seen.hintAtOpen, "");
        EXPECT_EQ(seen.hintAfterTick, c.hint ? kInvalidPictureHint : QString());
        EXPECT_TRUE(seen.defaultIsGotIt);
        EXPECT_EQ(seen.size, QSize(550, 199));
    }
}

TEST(ErrorReportTest, SecondReportStartsWithoutTheFirstHint) {
    std::vector<QString> hintsAtOpen;
    auto runner = runAs<errbox>([&](errbox& box) {
        // Taken before the tick: the first window's tick then fills Label4, and that text must not
        // turn up when the second window opens.
        hintsAtOpen.push_back(box.Label4->text());
        box.Timer1.fire();
        box.Command1->click();
    });
    ErrorReport::Report(nullptr, 481, kInvalidPictureReason);
    ErrorReport::Report(nullptr, 75, QStringLiteral("路径/文件访问错误"));
    ASSERT_EQ(hintsAtOpen.size(), 2u);
    EXPECT_EQ(hintsAtOpen[1], "");
}

TEST(ErrorReportTest, HintArrivesFromTheRealTimerWithinHalfASecond) {
    QString hint;
    forms::ScopedModalRunner runner([&](QDialog& form, QWidget*) {
        auto& box = dynamic_cast<errbox&>(form);
        QEventLoop loop;
        // The runner stands in for the dialog's own event loop, so this local loop has to run for
        // the timer to fire. 650 ms leaves the 500 ms interval 150 ms of slack.
        QTimer::singleShot(650, &loop, &QEventLoop::quit);
        loop.exec();
        hint = box.Label4->text();
        box.Command1->click();
        return form.result();
    });
    ErrorReport::Report(nullptr, 481, kInvalidPictureReason);
    EXPECT_EQ(hint, kInvalidPictureHint);
}

TEST(ErrorReportTest, FeedbackButtonOpensTheForumAndCloses) {
    BrowserGuard browsers;
    // Starts as true so that a handler that never runs fails the test.
    bool visibleAfterClick = true;
    auto runner = runAs<errbox>([&](errbox& box) {
        // Without this the box would be invisible anyway, and the check after the click would
        // prove nothing.
        box.show();
        box.Command2->click();
        visibleAfterClick = box.isVisible();
    });
    ErrorReport::Report(nullptr, 481, kInvalidPictureReason);
    EXPECT_FALSE(visibleAfterClick);
    ASSERT_NE(Fm1::Existing(), nullptr);
    EXPECT_TRUE(Fm1::Existing()->isVisible());
    EXPECT_EQ(Fm1::Existing()->LocationURL(), Settings::LinkAddress(Settings::Link::Feedback));
    // Comparing the whole list also proves that the click opened one address and not two.
    EXPECT_EQ(browsers.opened, std::vector<QString>{Settings::LinkAddress(Settings::Link::Feedback)});
}

class MessageWindowsTest : public MainWindowTest {};

TEST_F(MessageWindowsTest, DeleteNeedsTheShredderThenDelete) {
    Start();
    // Deleting fills the canvas with the back color, so it is set apart from the painted red: 500
    // by 400 pixels of (200, 0, 0) must all become (10, 20, 30).
    window->SrcDc.SetBackColor(raster::RGB(10, 20, 30));
    PaintCanvas(raster::RGB(200, 0, 0));
    window->setWindowTitle(kCaptionModified);
    // Each flag starts at the opposite of what is expected, so none passes unless the handler sets
    // it.
    bool deleteVisibleBefore = true, deleteVisibleAfter = false, highlightAfter = false;
    QString before, after;
    auto runner = runAs<warndywtd>([&](warndywtd& w) {
        EXPECT_EQ(w.windowTitle(), "Vantoro提醒您");
        EXPECT_EQ(w.size(), QSize(400, 149));
        EXPECT_EQ(w.Label1->text(), "是否真的要删除当前整个图片?");
        EXPECT_EQ(w.Label2->text(), "如果您要删除一个区域,请先选择一个区域,然后按Delete(删除)键");
        EXPECT_EQ(w.Image2->geometry(), QRect(16, 64, 42, 43));
        // The handler doesn't show the form, so isVisible would be false for its children whatever
        // their state. isHidden tells whether a control itself was hidden.
        deleteVisibleBefore = !w.Command2->isHidden() || !w.Image3->isHidden();
        before = w.Label3->text();
        w.Image2->Click();
        deleteVisibleAfter = !w.Command2->isHidden();
        highlightAfter = !w.Image3->isHidden();
        after = w.Label3->text();
        w.Command2->click();
    });
    // Preset to another value, so the 2 at the end proves that the confirmed delete wrote it.
    Globals::DialogResult = 1;
    window->mnuClear->trigger();
    EXPECT_FALSE(deleteVisibleBefore);
    EXPECT_TRUE(deleteVisibleAfter);
    EXPECT_TRUE(highlightAfter);
    EXPECT_EQ(before, "要删除,先点击下面左边的文件粉碎图标");
    EXPECT_EQ(after, "然后点击右边的删除");
    EXPECT_EQ(window->SrcDc.Image(), raster::Surface(500, 400, raster::RGB(10, 20, 30)));
    EXPECT_EQ(window->windowTitle(), kCaptionModified);
    EXPECT_EQ(window->PanelText(1), kUntitledDocument);
    EXPECT_EQ(Globals::DialogResult, 2);
}

TEST_F(MessageWindowsTest, DeleteCancelledByEscOrCancelChangesNothing) {
    Start();
    PaintCanvas(raster::RGB(200, 0, 0));
    // The canvas is not repainted between the two ways, so a delete let through by the first would
    // show in the second as well.
    const std::function<void(warndywtd&)> ways[] = {
        [](warndywtd& w) {
            w.show();
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&w, &esc);
        },
        [](warndywtd& w) {
            w.Image2->Click();  // even after the first click
            w.Command1->click();
        },
    };
    for (const auto& way : ways) {
        auto runner = runAs<warndywtd>(way);
        window->mnuClear_Click();
        EXPECT_EQ(window->SrcDc.Image(), raster::Surface(500, 400, raster::RGB(200, 0, 0)));
    }
}

TEST_F(MessageWindowsTest, AboutWindowAndItsHomePageLink) {
    BrowserGuard browsers;
    Start();
    // Counts the openings: the first is closed with Esc, the second clicks the link picture.
    int shown = 0;
    auto runner = runAs<frmAbout>([&](frmAbout& about) {
        ++shown;
        EXPECT_EQ(about.windowTitle(), "关于 Pelmora");
        EXPECT_EQ(about.size(), QSize(633, 339));
        EXPECT_EQ(about.lblVersion->text(), "版本:V2.1.0.7   2012.2");
        EXPECT_EQ(about.lblVersion->pos(), QPoint(12, 6));
        EXPECT_EQ(about.lblVersion->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_EQ(about.cmdOK->text(), "确定(&O)");
        EXPECT_TRUE(about.cmdOK->isDefault());
        EXPECT_EQ(about.Image1->size(), QSize(82, 25));
        if (shown == 1) {
            about.show();
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&about, &esc);  // the cancel button's role
            EXPECT_FALSE(about.isVisible());
        } else {
            about.Image1->Click();
        }
    });
    window->mnuAbout->trigger();
    // Closing with Esc must not open the home page; the guard made sure that no window was left
    // from before.
    EXPECT_EQ(Fm1::Existing(), nullptr);
    window->mnuAbout->trigger();
    ASSERT_NE(Fm1::Existing(), nullptr);
    EXPECT_TRUE(Fm1::Existing()->isVisible());
    EXPECT_EQ(Fm1::Existing()->LocationURL(), Settings::LinkAddress(Settings::Link::HomePage));
}

TEST_F(MessageWindowsTest, HelpLinksShareOneBrowserWindow) {
    BrowserGuard browsers;
    Start();
    window->upd->trigger();
    Fm1* first = Fm1::Existing();
    ASSERT_NE(first, nullptr);
    window->upd->trigger();
    EXPECT_EQ(Fm1::Existing(), first);
    // Choosing the same link again navigates again in the same window: two clicks on upd give 2,
    // then gsf and myemail bring it to 4.
    EXPECT_EQ(first->NavigationCount(), 2);
    window->gsf->trigger();
    EXPECT_EQ(first->LocationURL(), Settings::LinkAddress(Settings::Link::SohuBlog));
    window->myemail->trigger();
    EXPECT_EQ(Fm1::Existing(), first);
    EXPECT_EQ(first->LocationURL(), Settings::LinkAddress(Settings::Link::TencentBlog));
    EXPECT_EQ(first->NavigationCount(), 4);
    EXPECT_EQ(browsers.opened.size(), 4u);
    EXPECT_EQ(first->windowTitle(), "Vantoro");
    EXPECT_EQ(first->parentWidget(), nullptr);  // outlives the main window
    EXPECT_TRUE(first->windowFlags() & Qt::WindowMaximizeButtonHint);
    // The main window stays usable: the browser window is not modal.
    EXPECT_FALSE(first->isModal());
    // Once closed, the next link opens a new one.
    first->close();
    // Closing only posts the deletion, and deferred deletes need to be sent by name outside a
    // running event loop. From here on `first` points to a destroyed window and may not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Fm1::Existing(), nullptr);
    window->upd->trigger();
    ASSERT_NE(Fm1::Existing(), nullptr);
    // A count of 1 shows a new window. Comparing pointers would not, since the new one may get the
    // old address.
    EXPECT_EQ(Fm1::Existing()->NavigationCount(), 1);
}

TEST_F(MessageWindowsTest, BrowserWindowOutlivesTheMainWindowAndExitEndsAtOnce) {
    BrowserGuard browsers;
    Start();
    window->gsf->trigger();
    Fm1* browser = Fm1::Existing();
    // A window of its own that counts for the program's end: closing or even destroying the main
    // window leaves it open, so the event loop goes on until it is closed too.
    EXPECT_EQ(browser->parentWidget(), nullptr);
    EXPECT_TRUE(browser->testAttribute(Qt::WA_QuitOnClose));
    window->close();
    window.reset();
    QApplication::processEvents();
    // Compares the pointers only, so `browser` is not touched if the window has gone.
    ASSERT_EQ(Fm1::Existing(), browser);
    EXPECT_TRUE(browser->isVisible());
    // The exit command ends the program at once, browser window or not.
    Start();
    std::vector<int> ends;
    // The handler takes the place of the real end, so the test can go on. It refers to the local
    // `ends` and is removed before that goes out of scope.
    ProgramEnd::SetHandler([&](int code) { ends.push_back(code); });
    window->mnuExit->trigger();
    ProgramEnd::SetHandler({});
    EXPECT_EQ(ends, std::vector<int>{0});
    EXPECT_TRUE(browser->isVisible());
}

TEST(BrowserWindowTest, WebViewKeepsItsTwipsMarginsOnResize) {
    for (const bool embedded : {false, true}) {
        BrowserGuard browsers;
        // Overrides the guard, which has just forbidden the embedded view. The guard is made anew
        // in each pass and deletes the window at its end, so Instance builds one under the new
        // setting.
        Fm1::SetEmbeddedViewAllowed(embedded);
        Fm1& browser = Fm1::Instance(nullptr);
        browser.show();
        // Named after what the window really has, since allowing the embedded view does not ensure
        // that there is one.
        SCOPED_TRACE(browser.HasEmbeddedView() ? "embedded view" : "address panel");
        if (browser.HasEmbeddedView()) {
            // The engine's sandbox is off for root only (it refuses to start as root otherwise).
            EXPECT_EQ(qEnvironmentVariable("QTWEBENGINE_DISABLE_SANDBOX") == "1", geteuid() == 0);
        }
        const double tx = forms::TwipsPerPixelX(), ty = forms::TwipsPerPixelY();
        for (const QSize size : {QSize(928, 468), QSize(1200, 700), QSize(300, 200), QSize(5, 20)}) {
            browser.resize(size);
            const QRect outer = browser.frameGeometry();
            // The margins are 125 twips across and 400 down, taken from the outer size with its
            // frame. At 15 twips per pixel an outer 928 by 468 gives 13795 / 15 = 919 and 6620 /
            // 15 = 441, fractions cut off. An outer 5 by 20 would come out negative and is held at
            // 0.
            const int w = std::max(0, static_cast<int>((outer.width() * tx - 125) / tx));
            const int h = std::max(0, static_cast<int>((outer.height() * ty - 400) / ty));
            EXPECT_EQ(browser.WebBrowser1->geometry(), QRect(0, 0, w, h))
                << size.width() << "x" << size.height();
        }
    }
}

TEST(SettingsTest, AddressesHaveDefaultsUnderOneDomainAndStoredValuesWin) {
    QTemporaryDir dir;
    // Must come before the first QSettings object, as the path does not affect existing ones. It
    // keeps the test out of the user's own settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    Settings::Init();
    EXPECT_EQ(QCoreApplication::organizationName(), "Pelmora");
    QStringList keys;
    // The cast relies on the links being numbered from 0 without gaps up to kLinkCount.
    for (int i = 0; i < Settings::kLinkCount; ++i) {
        const auto link = static_cast<Settings::Link>(i);
        EXPECT_TRUE(Settings::DefaultLinkAddress(link).startsWith("https://pelmora.example.org/"));
        EXPECT_EQ(Settings::LinkAddress(link), Settings::DefaultLinkAddress(link));
        keys << Settings::LinkKey(link);
    }
    // Two links with one key would overwrite each other's stored address; a shorter list after
    // this step reveals it.
    keys.removeDuplicates();
    EXPECT_EQ(keys.size(), Settings::kLinkCount);
    {
        // The inner scope ends this object, which writes the value out before LinkAddress looks it
        // up.
        QSettings store;
        store.setValue(Settings::LinkKey(Settings::Link::Feedback), "https://forum.pelmora.example.org/");
    }
    EXPECT_EQ(Settings::LinkAddress(Settings::Link::Feedback), "https://forum.pelmora.example.org/");
    // Removes the stored address so that a later test in this process finds the defaults again.
    QSettings().clear();
}

}  // namespace
