// Undo and redo on the real frmmain: every kind of change of the canvas (each tool, each menu
// command with its dialog, the grips, new canvas, open, delete picture) is undone to the state
// before (pixels, size, grips, scroll bars, size text) and redone to the state after, from the Edit
// menu's items; a cancelled dialog adds no step; the memory cap drops the oldest steps; a step
// beyond the cap leaves nothing to undo and the history usable; a new step drops the redo branch.
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QInputDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <cctype>
#include <functional>
#include <string>

#include "app/Globals.h"
#include "app/Settings.h"
#include "app/ShapeOverlay.h"
#include "app/WindowPictures.h"
#include "app/errbox.h"
#include "app/warndywtd.h"
#include "dialogs/frmBright.h"
#include "dialogs/frmMask.h"
#include "dialogs/frmRgb.h"
#include "dialogs/frmScale.h"
#include "dialogs/frmStroke.h"
#include "document/frmNew.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/PictureBoxWidget.h"
#include "platform/forms/Screen.h"
#include "tests/tools/MainWindowFixture.h"
#include "tools/frmText.h"

namespace {
using namespace testing_app;
using raster::RGB;

// The settings this program reads and writes live in the test location, never in the user's.
const bool kIsolatedSettings = [] {
    // Runs during static initialisation, before main and so before any test can open the settings.
    // The constant lets a test assert that this has happened.
    QStandardPaths::setTestModeEnabled(true);
    return true;
}();

// The canvas is no multiple of 64 on purpose of coverage: 300 x 200 spans 5 x 4 squares of 64
// pixels, the last column 44 wide and the last row 8 high.
constexpr int kW = 300, kH = 200;
// 16384 bytes, one square of 64 x 64 pixels at four bytes each; the cap tests count their limits
// in this unit.
constexpr std::size_t kTileBytes = 64 * 64 * 4;

// Every pixel differs from its neighbours, so that every filter changes the canvas.
raster::COLORREF PatternColor(int x, int y) {
    // Red alone already separates neighbours: a step in x adds 37 and a step in y adds 11, modulo
    // 256. Pixel (0, 0) is RGB(0, 0, 90) and (1, 0) is RGB(37, 7, 90).
    return RGB((37 * x + 11 * y) % 256, (53 * y + 7 * x * x) % 256, (x * y * 29 + 90) % 256);
}

// What the user sees of the canvas.
struct View {
    // A snapshot taken before a change must still hold the old pixels after it, so the picture is
    // kept by value.
    raster::Surface image;
    int width, height;
    QPoint cornerGrip;
    int hMax, vMax;
    QString sizeText;  // the size as panel 3 writes it
};

// Gives each test a window with a known picture and an empty history, and answers the dialogs the
// commands open. A test takes snapshots with Look, makes changes through Trigger, Tool or
// DragGrip, and compares the window with a snapshot through Shows.
class UndoTest : public MainWindowTest {
  protected:
    void SetUp() override {
        // A brush for the brush tool, a texture for the fill.
        Start({{"brushs", "dot.bmp", MakeBitmap(5, 5, RGB(255, 0, 255), {{2, 2, 0}, {1, 2, 0}, {2, 1, 0}})},
               {"pattens", "checks.bmp", MakeBitmap(2, 2, RGB(0, 0, 200), {{0, 0, RGB(250, 250, 0)}})}});
        // Installed after Start, so Answer sees only the dialogs that the tests themselves open.
        m_runner = std::make_unique<forms::ScopedModalRunner>(
            [this](QDialog& form, QWidget*) { return Answer(form); });
        // The path is read when the dialog is requested, so a test sets openPath before it
        // triggers the command. An empty path counts as a cancelled dialog.
        forms::SetFileDialogDriver([this](const forms::FileDialogRequest&) {
            forms::FileDialogAnswer a;
            a.accepted = !cancel && !openPath.isEmpty();
            a.path = openPath;
            return a;
        });
        window->SrcDc.SetSize(kW, kH);
        {
            // The write handle lives only in this block and is gone before the grips and scroll
            // bars are laid out.
            auto image = window->SrcDc.WriteImage();
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) image->at(x, y) = raster::ToPixel(PatternColor(x, y));
        }
        // The canvas was resized directly, not through a command, so grips, scroll ranges and size
        // text are brought up to date by hand. Otherwise the first snapshot would hold stale
        // values that undo could not reproduce.
        window->PlaceGrips();
        window->Form_Resize();
        window->WriteCanvasSizeText();
        // Comes after all preparation, so that the test picture is the state where undo stops and
        // the first change of a test is step number one.
        window->ResetHistory();
        // These globals outlive the window, so they are reset here to keep one test's dialogs from
        // influencing the next.
        Globals::DialogResult = 2;
        Globals::SharpenValue = 0.0f;
    }
    void TearDown() override {
        // The driver and the runner both capture this fixture, so they are removed before the
        // window and the fixture go away.
        forms::SetFileDialogDriver({});
        m_runner.reset();
        EXPECT_EQ(errorWindows, 0) << "no error window was expected";
        MainWindowTest::TearDown();
    }

    // The dialogs of the commands, answered as a user confirming (or, with `cancel`, cancelling).
    int Answer(QDialog& form) {
        // Counted before the cancel branch, so an error window is noticed in both modes; TearDown
        // then fails the test. The box itself matches no branch below and is simply rejected.
        if (dynamic_cast<errbox*>(&form)) ++errorWindows;
        if (cancel) {
            if (auto* w = dynamic_cast<warndywtd*>(&form)) w->Command1->click();
            form.reject();
            return form.result();
        }
        if (auto* d = dynamic_cast<QInputDialog*>(&form)) {
            d->accept();  // the proposed value (noise 16, sharpen 1.2)
        } else if (auto* d = dynamic_cast<frmRgb*>(&form)) {
            // A value has to move before OK is clicked, since a case whose command leaves the
            // canvas as it was fails its own check.
            d->sbRgb[0]->setValue(40);
            d->cmdOK->click();
        } else if (auto* d = dynamic_cast<frmBright*>(&form)) {
            d->sBar->setValue(60);
            d->cmdOK->click();
        } else if (auto* d = dynamic_cast<frmScale*>(&form)) {
            // One side shrinks from 300 to 170 and the other grows from 200 to 260, so undo has to
            // restore both directions at once.
            d->txtWidth->setText("170");
            d->txtHeight->setText("260");
            d->cmdOK->click();
        } else if (auto* d = dynamic_cast<frmStroke*>(&form)) {
            d->txtWidth->setText("3");
            d->cmdok->click();
        } else if (auto* d = dynamic_cast<frmText*>(&form)) {
            d->txtText->setPlainText("Ab");
            d->cmdOK->click();
        } else if (auto* d = dynamic_cast<frmNew*>(&form)) {
            d->txtWidth->setText("120");
            d->txtHeight->setText("90");
            d->cboColor->setCurrentIndex(1);
            d->cmdOK->click();
        } else if (auto* d = dynamic_cast<frmMask*>(&form)) {
            d->txtFilename->setText(maskPath);
            d->cmdOK->click();
        } else if (auto* d = dynamic_cast<warndywtd*>(&form)) {
            d->Image2->Click();
            d->Command2->click();
        } else {
            // A dialog with no answer of its own is closed, as nobody is there to end its modal
            // loop.
            form.reject();
        }
        return form.result();
    }

    // Collects the values from the live widgets, so a snapshot tells what the window shows and not
    // only what the canvas holds. Grip 1 sits at the canvas's lower right corner and so depends on
    // both sides.
    View Look() const {
        const frmmain& w = *window;
        return View{w.SrcDc.Image(),
                    w.SrcDc.Width(),
                    w.SrcDc.Height(),
                    w.pGripView[1]->pos(),
                    w.hBar->maximum(),
                    w.vBar->maximum(),
                    QStringLiteral("宽 %1 高 %2").arg(w.SrcDc.ScaleWidth()).arg(w.SrcDc.ScaleHeight())};
    }
    ::testing::AssertionResult Shows(const View& v) {
        // The sizes are compared first because the loops read both pictures at the same
        // coordinates. Only the first difference is reported.
        const View now = Look();
        if (now.width != v.width || now.height != v.height)
            return ::testing::AssertionFailure() << "size " << now.width << "x" << now.height << ", expected "
                                                 << v.width << "x" << v.height;
        for (int y = 0; y < v.image.height(); ++y)
            for (int x = 0; x < v.image.width(); ++x)
                if (now.image.at(x, y) != v.image.at(x, y))
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << "): expected 0x"
                           << Hex(raster::FromPixel(v.image.at(x, y))) << " got 0x"
                           << Hex(raster::FromPixel(now.image.at(x, y)));
        // The shown copy is compared apart from the picture: an undo that restored the pixels
        // without repainting would pass the loop above.
        if (!(window->SrcDc.Screen() == now.image))
            return ::testing::AssertionFailure() << "screen not refreshed";
        if (now.cornerGrip != v.cornerGrip) return ::testing::AssertionFailure() << "corner grip misplaced";
        if (now.hMax != v.hMax || now.vMax != v.vMax) return ::testing::AssertionFailure() << "scroll ranges";
        // The panel has more text around the size, so it is searched and not compared as a whole.
        if (!window->PanelText(3).contains(v.sizeText))
            return ::testing::AssertionFailure() << "panel 3: " << window->PanelText(3).toStdString();
        return ::testing::AssertionSuccess();
    }

    // Takes a pointer to member, so that tables can name a menu item before any window exists; it
    // is resolved against the current window at the call.
    void Trigger(QAction* frmmain::*item) { (window.get()->*item)->trigger(); }
    void Tool(int tool, const std::vector<std::pair<float, float>>& points, int button = forms::kLeftButton) {
        SelectTool(tool);
        Gesture(button, points);
    }
    // The press is at (3, 3), the middle of the 6 x 6 square, and only the distance from there
    // counts: DragGrip(1, 40, 25) takes the canvas from 300 x 200 to 340 x 225.
    void DragGrip(int index, float dx, float dy) {
        forms::PictureBox& grip = *window->pGrip[index];
        grip.RaiseMouseDown(forms::kLeftButton, 0, 3, 3);
        grip.RaiseMouseMove(forms::kLeftButton, 0, 3 + dx, 3 + dy);
        grip.RaiseMouseUp(forms::kLeftButton, 0, 3 + dx, 3 + dy);
    }

    // While true, Answer rejects every form and the file dialog driver reports no choice, whatever
    // openPath holds.
    bool cancel = false;
    QString openPath;
    QString maskPath;  // the picture the background dialog chooses
    int errorWindows = 0;

  private:
    // A pointer, so that the runner can be created after Start and dropped before the base class
    // tears the window down.
    std::unique_ptr<forms::ScopedModalRunner> m_runner;
};

// Declared ahead because the two types need each other: a case holds a function taking the
// fixture, and the fixture has the case as its parameter type.
class UndoEveryChange;
struct ChangeCase {
    const char* name;
    std::function<void(UndoEveryChange&)> change;
};

// Found by gtest when it prints a parameter; without it the failure text would show the raw bytes
// of the struct.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

// The tests reach the fixture's protected helpers through this.
class UndoEveryChange : public UndoTest, public ::testing::WithParamInterface<ChangeCase> {
  public:
    using UndoTest::DragGrip;
    using UndoTest::Gesture;
    using UndoTest::m_dir;
    using UndoTest::maskPath;
    using UndoTest::openPath;
    using UndoTest::SelectTool;
    using UndoTest::Tool;
    using UndoTest::Trigger;
    using UndoTest::window;
};

using T = UndoEveryChange;
// Freehand tools follow the four points of kStroke; kDrag serves the tools that span a shape from
// a press to a release.
const std::vector<std::pair<float, float>> kStroke = {{20, 20}, {60, 40}, {90, 30}, {140, 80}};
const std::vector<std::pair<float, float>> kDrag = {{30, 30}, {80, 60}, {150, 120}};

// Each entry runs on a fresh fixture. It must change the picture and must end as exactly one step,
// however many gestures or dialogs it takes, because the test below asserts both.
const ChangeCase kChanges[] = {
    {"pencil", [](T& t) { t.Tool(kToolPencil, kStroke); }},
    {"pencil right button", [](T& t) { t.Tool(kToolPencil, kStroke, forms::kRightButton); }},
    {"star", [](T& t) { t.Tool(kToolStar, kStroke); }},
    {"spray", [](T& t) { t.Tool(kToolSpray, kStroke); }},
    {"free curve", [](T& t) { t.Tool(kToolFreeCurve, kStroke); }},
    {"brush", [](T& t) { t.Tool(kToolBrush, kStroke); }},
    {"eraser", [](T& t) { t.Tool(kToolEraser, kStroke); }},
    {"line", [](T& t) { t.Tool(kToolLine, kDrag); }},
    {"rectangle", [](T& t) { t.Tool(kToolRectangle, kDrag); }},
    {"filled rectangle", [](T& t) { t.Tool(kToolFilledRectangle, kDrag); }},
    {"circle", [](T& t) { t.Tool(kToolCircle, kDrag); }},
    {"filled ellipse", [](T& t) { t.Tool(kToolFilledEllipse, kDrag); }},
    {"filled round rectangle", [](T& t) { t.Tool(kToolFilledRoundRect, kDrag); }},
    {"polygon segment", [](T& t) { t.Tool(kToolPolygon, kDrag); }},
    {"fill",
     [](T& t) {
         // A single point is a click without a drag.
         t.Tool(kToolFill, {{10, 10}});
     }},
    {"gradient", [](T& t) { t.Tool(kToolGradient, kDrag); }},
    {"clone",
     [](T& t) {
         t.SelectTool(kToolClone);
         // The Alt click picks the place to copy from and the gesture after it paints. The click
         // must add no step of its own, or the count of one would fail.
         t.window->SrcDc.RaiseMouseDown(forms::kLeftButton, forms::kAltMask, 40, 40);
         t.window->SrcDc.RaiseMouseUp(forms::kLeftButton, forms::kAltMask, 40, 40);
         t.Gesture(forms::kLeftButton, {{150, 100}, {151, 100}, {160, 110}, {175, 120}});
     }},
    {"text",
     [](T& t) {
         t.Tool(kToolText, {{50, 60}});
     }},
    {"cut",
     [](T& t) {
         // Selecting adds no step, so the one step counted is the cut.
         t.Tool(kToolSelect, {{20, 20}, {70, 90}});
         t.Trigger(&frmmain::mnuCut);
     }},
    {"delete key",
     [](T& t) {
         t.Tool(kToolSelect, {{20, 20}, {70, 90}});
         // Key code 46 is Delete; the handler is reached through key up.
         t.window->SrcDc.RaiseKeyUp(46, 0);
     }},
    {"paste",
     [](T& t) {
         // The paste and the gesture that follows must together make a single step.
         t.Trigger(&frmmain::mnuPaste);
         t.Gesture(forms::kLeftButton, {{100, 100}, {120, 110}});
     }},
    {"mirror", [](T& t) { t.Trigger(&frmmain::mnuMirror); }},
    {"noise", [](T& t) { t.Trigger(&frmmain::mnuAddNoise); }},
    {"blur", [](T& t) { t.Trigger(&frmmain::mnuBlur); }},
    {"stronger blur", [](T& t) { t.Trigger(&frmmain::mnuBlureMore); }},
    {"sharpen", [](T& t) { t.Trigger(&frmmain::mnuSharpen); }},
    {"stronger sharpen",
     [](T& t) {
         // SetUp leaves the amount at 0, so the case supplies one as if a sharpen had run before.
         Globals::SharpenValue = 1.2f;  // the amount of the last sharpen
         t.Trigger(&frmmain::mnuSharpMore);
     }},
    {"pixelate", [](T& t) { t.Trigger(&frmmain::mnuPixel); }},
    {"diffuse", [](T& t) { t.Trigger(&frmmain::mnuDiffuse); }},
    {"adjust rgb", [](T& t) { t.Trigger(&frmmain::mnuAdjust); }},
    {"brightness", [](T& t) { t.Trigger(&frmmain::mnuBright); }},
    {"invert", [](T& t) { t.Trigger(&frmmain::mnuInvert); }},
    {"grey", [](T& t) { t.Trigger(&frmmain::mnuGray); }},
    {"remove red", [](T& t) { t.Trigger(&frmmain::mnuRed); }},
    {"remove green", [](T& t) { t.Trigger(&frmmain::mnuGreen); }},
    {"remove blue", [](T& t) { t.Trigger(&frmmain::mnuBlue); }},
    {"stretch", [](T& t) { t.Trigger(&frmmain::mnuScale); }},
    {"stretch by the S button", [](T& t) { t.window->pSpacer->click(); }},
    {"flip upside down", [](T& t) { t.Trigger(&frmmain::mnuFlipHoz); }},
    {"flip left-right", [](T& t) { t.Trigger(&frmmain::mnuFlipV); }},
    {"flip both", [](T& t) { t.Trigger(&frmmain::mnuBoth); }},
    {"border", [](T& t) { t.Trigger(&frmmain::mnuStroke); }},
    {"corner grip", [](T& t) { t.DragGrip(1, 40, 25); }},
    {"right grip shrinks", [](T& t) { t.DragGrip(0, -120, 0); }},
    {"bottom grip", [](T& t) { t.DragGrip(2, 0, 60); }},
    {"new canvas", [](T& t) { t.Trigger(&frmmain::mnuNew); }},
    {"open",
     [](T& t) {
         t.openPath = t.m_dir.path() + "/picture.bmp";
         // A failed ASSERT leaves only this lambda, not the test; the test then stops at its own
         // check that the picture has changed.
         ASSERT_TRUE(MakeBitmap(37, 23, RGB(10, 200, 30), {{3, 4, RGB(1, 2, 3)}}).save(t.openPath, "BMP"));
         t.Trigger(&frmmain::mnuOpen);
     }},
    {"delete picture", [](T& t) { t.Trigger(&frmmain::mnuClear); }},
    {"background picture",
     [](T& t) {
         // Set before the command runs, because Answer copies it into the dialog's file name field
         // while the dialog is open.
         t.maskPath = t.m_dir.path() + "/layer.bmp";
         const QImage layer =
             MakeBitmap(8, 8, RGB(255, 0, 255), {{1, 1, RGB(0, 90, 0)}, {6, 5, RGB(5, 5, 5)}});
         ASSERT_TRUE(layer.save(t.maskPath, "BMP"));
         t.Trigger(&frmmain::mnuMask);
     }},
};

TEST_P(UndoEveryChange, UndoGivesTheStateBeforeAndRedoTheStateAfter) {
    // Both snapshots come from the window itself, so a case needs no expected picture: undo must
    // lead back to the first and redo forward to the second.
    const View before = Look();
    GetParam().change(*this);
    const View after = Look();
    ASSERT_FALSE(after.image == before.image) << "the change changed nothing: the case tests nothing";
    ASSERT_TRUE(window->mnuUndo->isEnabled());
    EXPECT_FALSE(window->mnuRedo->isEnabled());
    EXPECT_EQ(window->SrcDcHistory.undoCount(), 1u) << "one action, one step";

    // The change may already have marked the title as modified. It is put back, so that the mark
    // seen after the undo can only come from the undo.
    window->setWindowTitle(kCaption);
    // Read after the change, because a command such as open may set a new name; undo gives back
    // the pixels but leaves that name.
    const QString document = window->PanelText(1);
    window->mnuUndo->trigger();
    EXPECT_TRUE(Shows(before));
    EXPECT_EQ(window->windowTitle(), kCaptionModified);
    EXPECT_EQ(window->PanelText(1), document) << "undo keeps the document's name";
    // The only step is now on the redo side, so the two items have swapped their states.
    EXPECT_FALSE(window->mnuUndo->isEnabled());
    EXPECT_TRUE(window->mnuRedo->isEnabled());

    window->mnuRedo->trigger();
    EXPECT_TRUE(Shows(after));
    EXPECT_TRUE(window->mnuUndo->isEnabled());
    EXPECT_FALSE(window->mnuRedo->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Changes, UndoEveryChange, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) {
                             // gtest allows only letters, digits and underscores in these names
                             // and needs them unique: "flip left-right" becomes "flip_left_right".
                             // Two names differing only in punctuation would clash.
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p) n += std::isalnum(*p) ? *p : '_';
                             return n;
                         });

TEST_F(UndoTest, EditMenuStartsWithUndoAndRedoApartFromTheOtherItems) {
    const QList<QAction*> items = window->mnuEdit->actions();
    ASSERT_GE(items.size(), 4);
    EXPECT_EQ(items[0], window->mnuUndo);
    EXPECT_EQ(items[0]->text(), QStringLiteral("撤销(&U)"));
    EXPECT_EQ(items[1], window->mnuRedo);
    EXPECT_EQ(items[1]->text(), QStringLiteral("重做(&R)"));
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3], window->mnuCut);
    EXPECT_EQ(window->mnuUndo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    // The lists are compared in order: Ctrl+Y has to come first, as the first shortcut is the
    // primary one.
    EXPECT_EQ(window->mnuRedo->shortcuts(),
              (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                   QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
    EXPECT_FALSE(window->mnuUndo->isEnabled()) << "nothing to undo after the start-up";
    EXPECT_FALSE(window->mnuRedo->isEnabled());
    // 256 << 20 is 268435456 bytes, the cap used when the settings hold none.
    EXPECT_EQ(window->SrcDcHistory.capBytes(), std::size_t{256} << 20);
}

TEST_F(UndoTest, KeysUndoAndRedo) {
    window->activateWindow();
    // Shortcuts are delivered only to an active window, which not every platform grants; the test
    // is skipped there and not failed.
    if (!QTest::qWaitForWindowActive(window.get())) GTEST_SKIP() << "the window could not be activated";
    const View before = Look();
    Tool(kToolPencil, kStroke);
    const View after = Look();
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Shows(before));
    QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(Shows(after));
    // Undone once more, so that the second redo shortcut, Ctrl+Shift+Z, has something to bring
    // back.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Shows(after));
}

TEST_F(UndoTest, CancelledDialogsAndPreviewsAddNoStep) {
    const View start = Look();
    // One real step comes first. A cancelled command that added a step would raise the count to
    // two, and the single undo below would no longer take back the stroke.
    Tool(kToolPencil, kStroke);
    const View drawn = Look();
    // (A cancelled noise prompt still runs the noise, at level 0: that is a step of its own.)
    cancel = true;
    // The file is never created. The path is filled in so that the refusal comes from the cancel
    // flag and not from an empty path.
    openPath = m_dir.path() + "/never-opened.bmp";
    for (QAction* frmmain::*item :
         {&frmmain::mnuSharpen, &frmmain::mnuAdjust, &frmmain::mnuBright, &frmmain::mnuScale,
          &frmmain::mnuStroke, &frmmain::mnuNew, &frmmain::mnuOpen, &frmmain::mnuClear, &frmmain::mnuMask})
        Trigger(item);
    // The text tool opens its dialog from the click on the canvas, so it needs a gesture instead
    // of a menu item.
    Tool(kToolText, {{50, 60}});
    cancel = false;
    // Gestures that only show something on the screen.
    Tool(kToolSelect, {{20, 20}, {70, 90}});
    Tool(kToolPickColor, {{5, 5}});
    EXPECT_TRUE(Shows(drawn));
    EXPECT_EQ(window->SrcDcHistory.undoCount(), 1u);
    window->mnuUndo->trigger();
    EXPECT_TRUE(Shows(start)) << "the one undo takes back the stroke";
    EXPECT_FALSE(window->mnuUndo->isEnabled());
}

TEST_F(UndoTest, UndoWaitsForTheGestureToEnd) {
    // The dot gives undo something to take back; with an empty history the request during the drag
    // would prove nothing.
    Tool(kToolPencil, {{10, 10}});
    SelectTool(kToolLine);
    window->SrcDc.RaiseMouseDown(forms::kLeftButton, 0, 100, 100);
    window->SrcDc.RaiseMouseMove(forms::kLeftButton, 0, 150, 120);
    // The line is still unfinished here. An undo now would remove the dot under it, so the request
    // must be ignored, not postponed: both steps are there after the release.
    window->mnuUndo->trigger();  // Ctrl+Z with the button held
    window->SrcDc.RaiseMouseUp(forms::kLeftButton, 0, 150, 120);
    EXPECT_EQ(window->SrcDcHistory.undoCount(), 2u) << "the dot and the line, both still there";
}

TEST_F(UndoTest, CapDropsTheOldestStep) {
    // Room for two tiles. The dots at (10, 10), (100, 10) and (10, 100) lie in three different
    // tiles, so the third step pushes out the first.
    window->SrcDcHistory.SetCapBytes(2 * kTileBytes);
    Tool(kToolPencil, {{10, 10}});
    const View first = Look();
    Tool(kToolPencil, {{100, 10}});
    Tool(kToolPencil, {{10, 100}});
    window->mnuUndo->trigger();
    window->mnuUndo->trigger();
    EXPECT_FALSE(window->mnuUndo->isEnabled()) << "the first dot's step was dropped";
    // A further request must change nothing: the first dot stays, since its step is gone.
    window->mnuUndo->trigger();
    EXPECT_TRUE(Shows(first));
}

TEST_F(UndoTest, StepBeyondTheCapLeavesNothingToUndoAndTheHistoryUsable) {
    // Four tiles are 65536 bytes, enough for a dot but not for an inversion: the canvas alone is
    // 300 x 200 x 4 = 240000 bytes.
    window->SrcDcHistory.SetCapBytes(4 * kTileBytes);
    Tool(kToolPencil, {{10, 10}});
    Trigger(&frmmain::mnuInvert);  // every tile
    // The dot's step is gone as well. It describes the picture before the inversion, and applying
    // it to the inverted one would mix two states.
    EXPECT_FALSE(window->mnuUndo->isEnabled());
    EXPECT_FALSE(window->mnuRedo->isEnabled());
    const View inverted = Look();
    window->mnuUndo->trigger();
    window->mnuRedo->trigger();
    EXPECT_TRUE(Shows(inverted));
    // A small step after the oversized one must be recorded as usual, with the inverted picture as
    // the state it returns to.
    Tool(kToolPencil, {{200, 150}});
    window->mnuUndo->trigger();
    EXPECT_TRUE(Shows(inverted));
}

TEST_F(UndoTest, NewStepAfterUndoLeavesNothingToRedo) {
    Tool(kToolPencil, {{10, 10}});
    window->mnuUndo->trigger();
    // Drawn elsewhere than the first dot, so a redo that wrongly brought the first one back would
    // show in the comparison.
    Tool(kToolPencil, {{100, 100}});
    const View now = Look();
    EXPECT_FALSE(window->mnuRedo->isEnabled());
    window->mnuRedo->trigger();
    EXPECT_TRUE(Shows(now));
}

}  // namespace

namespace {

// The start-up's new canvas is where undo stops.
TEST_F(MainWindowTest, UndoStopsAtTheStartUpCanvas) {
    // Has to be set before Start, which runs the dialog. The cast to a reference throws if some
    // other form appears, so an unexpected dialog fails the test.
    startupDialog = [](QDialog& form, QWidget*) {
        auto& d = dynamic_cast<frmNew&>(form);
        d.txtWidth->setText("120");
        d.txtHeight->setText("90");
        d.cmdOK->click();
        return d.result();
    };
    Start();
    const raster::Surface blank = window->SrcDc.Image();
    // Shows that the dialog's answer took effect before the history is judged.
    ASSERT_EQ(blank.width(), 120);
    EXPECT_FALSE(window->mnuUndo->isEnabled());
    SelectTool(kToolPencil);
    Gesture(forms::kLeftButton, {{10, 10}, {50, 50}});
    window->mnuUndo->trigger();
    EXPECT_TRUE(window->SrcDc.Image() == blank);
    EXPECT_FALSE(window->mnuUndo->isEnabled());
}

// The cap is the setting "history/capBytes" when it holds a whole number of bytes.
TEST_F(MainWindowTest, CapComesFromTheSettings) {
    ASSERT_TRUE(kIsolatedSettings);
    Settings::Init();
    struct Case {
        QVariant stored;  // invalid: nothing stored
        std::size_t cap;
    };
    // A missing value and a text that is no number both fall back to 268435456; a stored number is
    // taken as it is.
    const Case cases[] = {
        {QVariant(), std::size_t{256} << 20},
        {QVariant(qulonglong{123456}), 123456},
        {QVariant(QStringLiteral("a lot")), std::size_t{256} << 20},
    };
    for (const Case& c : cases) {
        {
            // The store is closed at the end of this block, which writes its changes out before
            // the setting is read back.
            QSettings store;
            if (c.stored.isValid())
                store.setValue(QStringLiteral("history/capBytes"), c.stored);
            else
                store.remove(QStringLiteral("history/capBytes"));
        }
        EXPECT_EQ(Settings::HistoryCapBytes(), c.cap) << c.stored.toString().toStdString();
        // A new window for each case, built after the value is stored, shows that the setting
        // reaches the history.
        frmmain w;
        EXPECT_EQ(w.SrcDcHistory.capBytes(), c.cap);
    }
    // Leaves no cap behind for other tests, which expect the default.
    QSettings().remove(QStringLiteral("history/capBytes"));
}

}  // namespace
