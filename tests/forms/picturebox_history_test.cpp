// PictureBoxHistory: every way of writing the image becomes a step that undo and redo restore
// exactly (pixels, size, back colour, screen), transient drawing records nothing, the step holds
// only the tiles that changed, the byte cap drops the oldest steps, an oversized step leaves the
// history empty and usable, and a new step drops the redo branch.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/PictureBox.h"
#include "platform/forms/PictureBoxHistory.h"

namespace {

using forms::PictureBox;
using forms::PictureBoxHistory;
using Result = PictureBoxHistory::CommitResult;
using raster::RGB;

constexpr std::size_t kTileBytes = 64 * 64 * 4;
constexpr int kW = 150, kH = 130;  // not a multiple of the tile size: edge tiles are smaller

struct Snapshot {
    raster::Surface image;
    int width, height;
    forms::OleColor back;
};

Snapshot Take(const PictureBox& box) {
    return Snapshot{box.Image(), box.Width(), box.Height(), box.BackColor()};
}

// Compares the box with a snapshot; names the first differing pixel.
::testing::AssertionResult Matches(PictureBox& box, const Snapshot& s) {
    if (box.Width() != s.width || box.Height() != s.height)
        return ::testing::AssertionFailure() << "size " << box.Width() << "x" << box.Height() << ", expected "
                                             << s.width << "x" << s.height;
    if (box.BackColor() != s.back) return ::testing::AssertionFailure() << "back colour " << box.BackColor();
    const raster::Surface& got = box.Image();
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.at(x, y) != s.image.at(x, y))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << "): expected " << std::hex << s.image.at(x, y)
                       << " got " << got.at(x, y);
    if (!(box.Screen() == got)) return ::testing::AssertionFailure() << "the screen does not show the image";
    return ::testing::AssertionSuccess();
}

void Prepare(PictureBox& box) {
    box.SetBackColor(static_cast<forms::OleColor>(RGB(255, 255, 255)));
    box.SetForeColor(static_cast<forms::OleColor>(RGB(200, 0, 0)));
}

struct ChangeCase {
    const char* name;
    std::function<void(PictureBox&)> change;
    std::size_t bytes;  // pixel bytes the step holds; 0: a size step (the whole old image)
};

// Tiles of the 150 x 130 box: 64 x 64 inside, 22 wide on the right, 2 high at the bottom.
constexpr std::size_t kRightTile = 22 * 64 * 4, kCornerTile = 22 * 2 * 4, kWhole = kW * kH * 4;

TEST(PictureBoxHistory, EveryKindOfWriteIsUndoneAndRedone) {
    const ChangeCase cases[] = {
        {"dot", [](PictureBox& b) { b.PSet(10, 10); }, kTileBytes},
        {"line across two tiles", [](PictureBox& b) { b.Line(40, 5, 90, 5); }, 2 * kTileBytes},
        {"dot in the small corner tile", [](PictureBox& b) { b.PSet(130, 129); }, kCornerTile},
        {"through hDC",
         [](PictureBox& b) {
             raster::SetPixel(b.hDC(), 70, 70, RGB(18, 52, 86));
             b.flushScreen();
         },
         kTileBytes},
        {"Image() without ImageChanged", [](PictureBox& b) { b.Image().at(130, 3) = 0xFF010203; },
         kRightTile},
        {"Image() replaced whole",
         [](PictureBox& b) {
             b.Image() = raster::Surface(kW, kH, RGB(1, 2, 3));
             b.ImageChanged(b.Image().bounds());
         },
         kWhole},
        {"back colour", [](PictureBox& b) { b.SetBackColor(static_cast<forms::OleColor>(RGB(0, 0, 90))); },
         kWhole},
        // The picture's tile and the other four tiles of the diagonal, which the picture clears.
        {"picture",
         [](PictureBox& b) { b.SetPicture(forms::Picture(raster::Surface(20, 20, RGB(9, 9, 9)))); },
         3 * kTileBytes + kRightTile + kCornerTile},
        {"grow", [](PictureBox& b) { b.SetSize(300, 140); }, 0},
        {"shrink", [](PictureBox& b) { b.SetSize(30, 200); }, 0},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        PictureBox box(kW, kH);
        Prepare(box);
        box.Line(0, 0, kW, kH);  // something to keep
        PictureBoxHistory history(box);
        const Snapshot before = Take(box);
        c.change(box);
        const Snapshot after = Take(box);
        ASSERT_EQ(history.Commit(), Result::kRecorded);
        EXPECT_EQ(history.stepBytes(), c.bytes ? c.bytes : before.image.byteCount());
        ASSERT_TRUE(history.Undo());
        EXPECT_TRUE(Matches(box, before));
        EXPECT_EQ(history.lastChangedSize(), c.bytes == 0);
        EXPECT_FALSE(history.CanUndo());
        ASSERT_TRUE(history.Redo());
        EXPECT_TRUE(Matches(box, after));
        EXPECT_FALSE(history.CanRedo());
        EXPECT_TRUE(history.CanUndo());
    }
}

TEST(PictureBoxHistory, UndoneBackColourAndPictureGovernLaterClears) {
    PictureBox box(40, 30);
    Prepare(box);
    const forms::Picture picture(raster::Surface(5, 5, RGB(0, 200, 0)));
    box.SetPicture(picture);
    PictureBoxHistory history(box);
    box.SetPicture(forms::Picture());
    box.SetBackColor(static_cast<forms::OleColor>(RGB(0, 0, 0)));
    history.Commit();
    history.Undo();
    EXPECT_EQ(box.BackColor(), static_cast<forms::OleColor>(RGB(255, 255, 255)));
    EXPECT_EQ(box.GetPicture().shared(), picture.shared());
    box.SetSize(60, 30);  // new area in the back colour the box had
    EXPECT_EQ(raster::FromPixel(box.Image().at(55, 10)), RGB(255, 255, 255));
}

TEST(PictureBoxHistory, TransientDrawingAndNoChangeRecordNothing) {
    PictureBox box(kW, kH);
    Prepare(box);
    PictureBoxHistory history(box);
    box.SetAutoRedraw(false);
    box.Line(0, 0, 100, 100);
    box.Circle(50, 50, 30);
    EXPECT_EQ(history.Commit(), Result::kUnchanged);
    box.Refresh();
    box.SetAutoRedraw(true);
    // Writing the same colour again is no change either.
    box.PSet(3, 3, static_cast<forms::OleColor>(RGB(255, 255, 255)));
    EXPECT_EQ(history.Commit(), Result::kUnchanged);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.Undo());
}

TEST(PictureBoxHistory, UndoCommitsPendingChangesFirst) {
    PictureBox box(kW, kH);
    Prepare(box);
    PictureBoxHistory history(box);
    const Snapshot start = Take(box);
    box.PSet(10, 10);
    history.Commit();
    const Snapshot afterA = Take(box);
    box.PSet(100, 100);  // not committed
    const Snapshot afterB = Take(box);
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(Matches(box, afterA));
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(Matches(box, start));
    ASSERT_TRUE(history.Redo());
    ASSERT_TRUE(history.Redo());
    EXPECT_TRUE(Matches(box, afterB));
}

TEST(PictureBoxHistory, NewStepAfterUndoDropsTheRedoBranch) {
    PictureBox box(kW, kH);
    Prepare(box);
    PictureBoxHistory history(box);
    box.PSet(10, 10);
    history.Commit();
    history.Undo();
    box.PSet(100, 100);
    ASSERT_EQ(history.Commit(), Result::kRecorded);
    const Snapshot now = Take(box);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(history.Redo());
    EXPECT_TRUE(Matches(box, now));
    EXPECT_EQ(history.stepBytes(), kTileBytes);  // the dropped branch's bytes are given back
}

TEST(PictureBoxHistory, CapDropsTheOldestSteps) {
    PictureBox box(kW, kH);
    Prepare(box);
    PictureBoxHistory history(box, 2 * kTileBytes);
    box.PSet(10, 10);
    history.Commit();
    const Snapshot afterFirst = Take(box);
    box.PSet(70, 10);
    history.Commit();
    box.PSet(10, 70);
    history.Commit();
    EXPECT_EQ(history.undoCount(), 2u);
    EXPECT_LE(history.stepBytes(), history.capBytes());
    EXPECT_TRUE(history.Undo());
    EXPECT_TRUE(history.Undo());
    EXPECT_FALSE(history.Undo());
    EXPECT_TRUE(Matches(box, afterFirst));
    // A smaller cap drops at once, also from the redo side.
    history.SetCapBytes(kTileBytes);
    EXPECT_EQ(history.redoCount(), 1u);
    EXPECT_LE(history.stepBytes(), kTileBytes);
}

TEST(PictureBoxHistory, OversizedStepLeavesAnEmptyConsistentHistory) {
    PictureBox box(kW, kH);
    Prepare(box);
    PictureBoxHistory history(box, kTileBytes);
    box.PSet(10, 10);
    history.Commit();
    box.Line(0, 100, 149, 100);  // three tiles
    EXPECT_EQ(history.Commit(), Result::kTooLarge);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.stepBytes(), 0u);
    // The baseline followed the oversized change: the next step undoes to it.
    const Snapshot afterBig = Take(box);
    box.PSet(10, 10, static_cast<forms::OleColor>(RGB(0, 0, 255)));
    ASSERT_EQ(history.Commit(), Result::kRecorded);
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(Matches(box, afterBig));
    // An oversized size step as well.
    box.SetSize(400, 400);
    EXPECT_EQ(history.Commit(), Result::kTooLarge);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.baselineBytes(), box.Image().byteCount());
}

TEST(PictureBoxHistory, UndoOfAGrowthThatNoLongerFitsDropsTheRedo) {
    PictureBox box(10, 10);
    Prepare(box);
    PictureBoxHistory history(box, 10 * 10 * 4 * 2);
    const Snapshot small = Take(box);
    box.SetSize(100, 100);  // the step holds the 10 x 10 image
    ASSERT_EQ(history.Commit(), Result::kRecorded);
    ASSERT_TRUE(history.Undo());  // now it would hold the 100 x 100 one: beyond the cap
    EXPECT_TRUE(Matches(box, small));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_LE(history.stepBytes(), history.capBytes());
    EXPECT_EQ(history.Commit(), Result::kUnchanged);
}

// A seeded random run of draws and resizes, undone to the start and redone to the end, checking
// every state on the way.
TEST(PictureBoxHistory, RandomRunUndoesAndRedoesEveryState) {
    PictureBox box(kW, kH);
    Prepare(box);
    PictureBoxHistory history(box);
    std::uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    std::vector<Snapshot> states{Take(box)};
    for (int i = 0; i < 40; ++i) {
        const int w = box.ScaleWidth(), h = box.ScaleHeight();
        switch (next(5)) {
            case 0:
                box.SetSize(20 + next(200), 20 + next(200));
                break;
            case 1:
                box.SetForeColor(static_cast<forms::OleColor>(RGB(next(256), next(256), next(256))));
                box.Line(next(w), next(h), next(w), next(h));
                break;
            case 2:
                box.SetDrawWidth(1 + next(9));
                box.Circle(next(w), next(h), next(60));
                break;
            case 3:
                box.Image().fillRect(raster::RECT{next(w), next(h), w, h}, RGB(next(256), 0, 0));
                break;
            default:
                box.PSet(next(w), next(h));
                break;
        }
        if (history.Commit() == Result::kRecorded) states.push_back(Take(box));
    }
    ASSERT_GT(states.size(), 20u);
    for (std::size_t i = states.size() - 1; i-- > 0;) {
        ASSERT_TRUE(history.Undo());
        ASSERT_TRUE(Matches(box, states[i])) << "undo to state " << i;
    }
    EXPECT_FALSE(history.Undo());
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(history.Redo());
        ASSERT_TRUE(Matches(box, states[i])) << "redo to state " << i;
    }
    EXPECT_FALSE(history.Redo());
}

}  // namespace
