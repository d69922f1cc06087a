// PictureBoxHistory: every way of writing the image becomes a step that undo and redo restore
// exactly (pixels, size, back colour, screen), every write records the tiles it changed, transient
// drawing records nothing, the step holds only the tiles that changed, the byte cap drops the
// oldest steps and counts the pictures only steps keep, an oversized step leaves the history empty
// and usable, and a new step drops the redo branch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/forms/PictureBox.h"
#include "platform/forms/PictureBoxHistory.h"
#include "platform/forms/TextOutput.h"
#include "tests/forms/HistorySnapshot.h"

namespace {

using forms::PictureBox;
using history_test::Matches;
using history_test::Snapshot;
using history_test::Take;
using forms::PictureBoxHistory;
using Result = PictureBoxHistory::CommitResult;
using raster::RGB;

constexpr std::size_t kTileBytes = 64 * 64 * 4;
constexpr int kW = 150, kH = 130;  // not a multiple of the tile size: edge tiles are smaller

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
        {"write handle",
         [](PictureBox& b) {
             b.WriteImage({130, 3, 131, 4})->at(130, 3) = 0xFF010203;
         },
         kRightTile},
        {"image replaced whole", [](PictureBox& b) { b.ReplaceImage(raster::Surface(kW, kH, RGB(1, 2, 3))); },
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
                box.WriteImage()->fillRect(raster::RECT{next(w), next(h), w, h}, RGB(next(256), 0, 0));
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

// Every public way of writing the image records the tiles it changed: each pixel that differs
// afterwards lies in a tile the box reports from takeImageChanges.
TEST(PictureBoxHistory, EveryWriteRecordsTheTilesItChanged) {
    const std::function<void(PictureBox&)> writes[] = {
        [](PictureBox& b) { b.PSet(70, 70); },
        [](PictureBox& b) {
            b.SetDrawWidth(9);
            b.Line(5, 120, 145, 60);
        },
        [](PictureBox& b) {
            b.SetFillStyle(0);
            b.SetFillColor(static_cast<forms::OleColor>(RGB(0, 90, 0)));
            b.Box(66, 3, 140, 127);
        },
        [](PictureBox& b) { b.FilledBox(130, 70, 149, 129); },
        [](PictureBox& b) { b.Circle(100, 90, 40); },
        [](PictureBox& b) {
            b.SetCurrentX(80);
            b.SetCurrentY(100);
            b.Print("Wg");
        },
        [](PictureBox& b) { raster::SetPixel(b.hDC(), 140, 128, RGB(1, 2, 3)); },
        [](PictureBox& b) { raster::BitBlt(b.hDC(), 70, 66, 60, 60, b.hDC(), 0, 0); },
        [](PictureBox& b) {
            raster::SelectBrush(b.hDC(), raster::CreateSolidBrush(RGB(0, 0, 200)));
            raster::ExtFloodFill(b.hDC(), 140, 5, RGB(255, 255, 255), raster::FLOODFILLSURFACE);
        },
        [](PictureBox& b) {
            // The image's own context while the box draws transiently.
            b.SetAutoRedraw(false);
            raster::SetPixel(b.ImageDC(), 3, 100, RGB(4, 5, 6));
        },
        [](PictureBox& b) {
            b.WriteImage({64, 64, 65, 65})->at(64, 64) = 0xFF0000FF;
        },
        [](PictureBox& b) { b.ReplaceImage(raster::Surface(kW, kH, RGB(3, 3, 3))); },
        [](PictureBox& b) { b.SetBackColor(static_cast<forms::OleColor>(RGB(0, 0, 90))); },
        [](PictureBox& b) { b.SetPicture(forms::Picture(raster::Surface(20, 20, RGB(9, 9, 9)))); },
        [](PictureBox& b) { b.Cls(); },
        [](PictureBox& b) { b.SetSize(kW - 40, kH + 30); },
    };
    constexpr int t = PictureBox::kChangeTileSize;
    for (std::size_t k = 0; k < std::size(writes); ++k) {
        SCOPED_TRACE("write " + std::to_string(k));
        PictureBox box(kW, kH);
        Prepare(box);
        box.Line(0, 0, kW, kH);
        box.takeImageChanges();
        const raster::Surface before = box.Image();
        writes[k](box);
        const std::vector<int> recorded = box.takeImageChanges();
        const std::set<int> tiles(recorded.begin(), recorded.end());
        EXPECT_EQ(tiles.size(), recorded.size()) << "each tile once";
        const raster::Surface& after = box.Image();
        const int cols = (after.width() + t - 1) / t;
        bool changed = false;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) {
                const bool same =
                    x < before.width() && y < before.height() && before.at(x, y) == after.at(x, y);
                if (same) continue;
                changed = true;
                ASSERT_TRUE(tiles.count((y / t) * cols + x / t))
                    << "pixel (" << x << ", " << y << ") unrecorded";
            }
        EXPECT_TRUE(changed) << "the write changed nothing: the case tests nothing";
        EXPECT_TRUE(box.takeImageChanges().empty()) << "the record starts empty again";
    }
}

// Transient marks never reach the record.
TEST(PictureBoxHistory, TransientMarksRecordNoTile) {
    PictureBox box(kW, kH);
    Prepare(box);
    box.takeImageChanges();
    box.SetAutoRedraw(false);
    box.Line(0, 0, kW, kH);
    raster::SetPixel(box.hDC(), 5, 5, RGB(1, 1, 1));
    box.Refresh();
    EXPECT_TRUE(box.takeImageChanges().empty());
}

// A seeded random run of every kind of action (drawing, hDC, the write handle, clears, back
// colour, picture, resizes, transient marks) mixed with undos and redos and new steps that cut the
// redo branch; after every commit, undo and redo the box must match the state the run expects.
TEST(PictureBoxHistory, SeededRunThroughEveryState) {
    for (std::uint32_t seed : {1u, 77u, 2024u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        PictureBox box(kW, kH);
        Prepare(box);
        PictureBoxHistory history(box);
        auto next = [&seed](int n) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
        };
        std::vector<Snapshot> states{Take(box)};
        std::size_t at = 0;  // the state the box is in
        for (int i = 0; i < 160; ++i) {
            const int w = box.ScaleWidth(), h = box.ScaleHeight();
            const int action = next(12);
            if (action == 0 && at > 0) {
                ASSERT_TRUE(history.Undo());
                --at;
                ASSERT_TRUE(Matches(box, states[at])) << "undo at action " << i;
                continue;
            }
            if (action == 1 && at + 1 < states.size()) {
                ASSERT_TRUE(history.Redo());
                ++at;
                ASSERT_TRUE(Matches(box, states[at])) << "redo at action " << i;
                continue;
            }
            switch (action) {
                case 2:
                    box.SetSize(20 + next(200), 20 + next(200));
                    break;
                case 3:
                    box.SetForeColor(static_cast<forms::OleColor>(RGB(next(256), next(256), next(256))));
                    box.Line(next(w), next(h), next(w), next(h));
                    break;
                case 4:
                    box.SetDrawWidth(1 + next(9));
                    box.Circle(next(w), next(h), next(60));
                    break;
                case 5: {
                    const raster::RECT r{next(w), next(h), w, h};
                    box.WriteImage(r)->fillRect(r, RGB(next(256), 0, 0));
                    break;
                }
                case 6:
                    raster::SetPixel(box.hDC(), next(w), next(h), RGB(0, next(256), 0));
                    break;
                case 7:
                    box.SetBackColor(static_cast<forms::OleColor>(RGB(0, 0, next(256))));
                    break;
                case 8:
                    box.SetPicture(next(3) == 0 ? forms::Picture()
                                                : forms::Picture(raster::Surface(1 + next(90), 1 + next(90),
                                                                                 RGB(next(256), 9, 9))));
                    break;
                case 9:
                    box.SetAutoRedraw(false);
                    box.Line(next(w), next(h), next(w), next(h));
                    box.Refresh();
                    box.SetAutoRedraw(true);
                    break;
                case 10:
                    box.Cls();
                    break;
                default:
                    box.PSet(next(w), next(h));
                    break;
            }
            const Result r = history.Commit();
            ASSERT_NE(r, Result::kTooLarge);
            ASSERT_NE(r, Result::kFailed);
            if (r == Result::kRecorded) {
                states.resize(at + 1);  // the redo branch is gone
                states.push_back(Take(box));
                ++at;
            }
            ASSERT_TRUE(Matches(box, states[at])) << "after action " << i;
            ASSERT_EQ(history.undoCount(), at);
            ASSERT_EQ(history.redoCount(), states.size() - 1 - at);
        }
        while (history.Undo()) ASSERT_TRUE(Matches(box, states[--at]));
        EXPECT_EQ(at, 0u);
        EXPECT_TRUE(Matches(box, states[0]));
    }
}

// What the history keeps alive of pictures the box no longer shows: the pictures alive only
// through the steps, by their pixel bytes.
std::size_t PicturesOnlyKept(const std::vector<std::weak_ptr<const raster::Surface>>& pictures,
                             const PictureBox& box) {
    std::size_t bytes = 0;
    for (const auto& weak : pictures)
        if (auto p = weak.lock(); p && p != box.GetPicture().shared()) bytes += p->byteCount();
    return bytes;
}

// Opening a picture over and over (a new picture of the whole canvas each time) keeps the history
// within its cap, the pictures the old steps keep counted; a cap of 0 keeps no step and no picture.
TEST(PictureBoxHistory, PicturesTheStepsKeepCountAgainstTheCap) {
    constexpr std::size_t kImage = static_cast<std::size_t>(kW) * kH * 4;
    struct CapCase {
        std::size_t cap;
        std::size_t steps;  // steps left after many opens: each holds the whole image and a picture
    };
    for (const CapCase c : {CapCase{3 * kImage, 1}, CapCase{5 * kImage, 2}, CapCase{0, 0}}) {
        SCOPED_TRACE("cap " + std::to_string(c.cap));
        PictureBox box(kW, kH);
        Prepare(box);
        PictureBoxHistory history(box, c.cap);
        std::vector<std::weak_ptr<const raster::Surface>> opened;
        for (int i = 0; i < 60; ++i) {
            const forms::Picture picture(raster::Surface(kW, kH, RGB(i, 100, 200)));
            opened.push_back(picture.shared());
            box.SetPicture(picture);
            history.Commit();
            EXPECT_LE(history.stepBytes(), c.cap);
            EXPECT_LE(history.undoCount() * kImage + PicturesOnlyKept(opened, box), c.cap) << "open " << i;
        }
        EXPECT_EQ(history.undoCount(), c.steps);
        EXPECT_EQ(history.stepBytes(), history.undoCount() * kImage + PicturesOnlyKept(opened, box));
    }
}

// A cap of 0 keeps even a step that holds no pixels: the picture changed, the pixels did not.
TEST(PictureBoxHistory, ZeroCapKeepsAPictureOnlyStepNeither) {
    PictureBox box(kW, kH);
    Prepare(box);
    const raster::Surface white(kW, kH, RGB(255, 255, 255));
    box.SetPicture(forms::Picture(white));
    PictureBoxHistory history(box, 0);
    std::weak_ptr<const raster::Surface> first = box.GetPicture().shared();
    box.SetPicture(forms::Picture(white));
    EXPECT_EQ(history.Commit(), Result::kTooLarge);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(first.expired()) << "the old picture is let go";
}

}  // namespace
