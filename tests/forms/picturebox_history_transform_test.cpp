// PictureBoxHistory with the image's buffer put aside: a transform of every pixel (and a replaced
// or opened image) becomes a step that keeps the old buffer, whole when every tile changed and as
// tiles when only some did; writes of every kind after it copy the shared tiles out before they
// change, so undo and redo restore every state; a transform that changes nothing records nothing;
// the buffer of a dropped whole step is reused by the next transform; and a seeded run mixes
// transforms with every other action.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/forms/PictureBox.h"
#include "platform/forms/PictureBoxHistory.h"
#include "platform/raster/Gdi.h"
#include "tests/forms/HistorySnapshot.h"

namespace {

using forms::PictureBox;
using history_test::Matches;
using history_test::Snapshot;
using history_test::Take;
using forms::PictureBoxHistory;
using Result = PictureBoxHistory::CommitResult;
using raster::RGB;

constexpr int kW = 150, kH = 130;  // edge tiles are smaller
constexpr std::size_t kWhole = std::size_t{kW} * kH * 4;

// A box whose pixels all differ from their neighbours, so that a lost tile cannot hide.
void Prepare(PictureBox& box) {
    box.SetBackColor(static_cast<forms::OleColor>(RGB(255, 255, 255)));
    box.SetForeColor(static_cast<forms::OleColor>(RGB(200, 0, 0)));
    auto image = box.WriteImage();
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x) image->at(x, y) = RGB(x * 7 % 256, y * 5 % 256, (x + y) % 256);
}

// A row function from a rule on one pixel, flagging its runs as the contract asks.
raster::PixelRowFunction EachPixel(std::function<std::uint32_t(std::size_t x, std::uint32_t p)> rule) {
    return [rule](const std::uint32_t* from, std::uint32_t* to, std::size_t n, std::uint8_t* changed) {
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t old = from[i];
            to[i] = rule(i, old);
            if (to[i] != old) changed[i / raster::kTransformRun] = 1;
        }
    };
}

const raster::PixelRowFunction Invert = EachPixel([](std::size_t, std::uint32_t p) { return p ^ 0x00FFFFFFu; });

TEST(PictureBoxHistoryTransform, WholeTransformIsOneStepHoldingTheOldBuffer) {
    PictureBox box(kW, kH);
    Prepare(box);
    PictureBoxHistory history(box);
    const Snapshot before = Take(box);
    const std::uint32_t* oldPixels = box.Image().data();
    box.TransformImage(Invert);
    const Snapshot after = Take(box);
    EXPECT_EQ(after.image.at(3, 4), before.image.at(3, 4) ^ 0x00FFFFFFu);
    ASSERT_EQ(history.Commit(), Result::kRecorded);
    EXPECT_EQ(history.stepBytes(), kWhole) << "counted as the tiles it changed";
    EXPECT_EQ(history.baselineBytes(), 0u) << "the baseline shares the image's pixels";
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(Matches(box, before));
    EXPECT_EQ(box.Image().data(), oldPixels) << "undo gives the old buffer back, uncopied";
    ASSERT_TRUE(history.Redo());
    EXPECT_TRUE(Matches(box, after));
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(Matches(box, before));
}

TEST(PictureBoxHistoryTransform, PartialTransformKeepsOnlyTheChangedTiles) {
    PictureBox box(kW, kH);
    Prepare(box);
    PictureBoxHistory history(box);
    const Snapshot before = Take(box);
    // Only the pixels left of x = 70 change: the tiles of columns 0 and 1.
    box.TransformImage(EachPixel([](std::size_t x, std::uint32_t p) { return x < 70 ? p & 0x007F7F7Fu : p; }));
    const std::vector<int> recorded = box.takeImageChanges();
    // Put the record back by committing what the transform changed: columns 0 and 1 of 3 rows.
    EXPECT_EQ(recorded.size(), 6u) << "only the tiles that changed are recorded";
    box.ImageChanged(raster::RECT{0, 0, 128, kH});
    ASSERT_EQ(history.Commit(), Result::kRecorded);
    EXPECT_EQ(history.stepBytes(), std::size_t{128} * kH * 4);
    const Snapshot after = Take(box);
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(Matches(box, before));
    ASSERT_TRUE(history.Redo());
    EXPECT_TRUE(Matches(box, after));
}

TEST(PictureBoxHistoryTransform, TransformThatChangesNothingRecordsNothingAndKeepsRedo) {
    PictureBox box(kW, kH);
    Prepare(box);
    PictureBoxHistory history(box);
    box.PSet(5, 5);
    ASSERT_EQ(history.Commit(), Result::kRecorded);
    ASSERT_TRUE(history.Undo());
    box.TransformImage(EachPixel([](std::size_t, std::uint32_t p) { return p; }));
    EXPECT_TRUE(box.takeImageChanges().empty());
    EXPECT_EQ(history.Commit(), Result::kUnchanged);
    EXPECT_TRUE(history.CanRedo());
}

TEST(PictureBoxHistoryTransform, WritesPendingBeforeATransformJoinItsStep) {
    PictureBox box(kW, kH);
    Prepare(box);
    PictureBoxHistory history(box);
    const Snapshot before = Take(box);
    box.PSet(10, 10);
    box.TransformImage(Invert);
    box.PSet(100, 100);
    ASSERT_EQ(history.Commit(), Result::kRecorded);
    EXPECT_EQ(history.undoCount(), 1u);
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(Matches(box, before));
}

// What a transform found changed holds only until the next write: a write in the same step that
// puts a tile back as it was leaves that tile out of the step.
TEST(PictureBoxHistoryTransform, AWriteAfterATransformIsComparedAgain) {
    PictureBox box(kW, kH);
    Prepare(box);
    PictureBoxHistory history(box);
    box.TransformImage(Invert);
    ASSERT_EQ(history.Commit(), Result::kRecorded);  // the baseline shares the image from here
    const Snapshot before = Take(box);
    box.TransformImage(Invert);
    {
        const raster::RECT first{0, 0, 64, 64};
        auto image = box.WriteImage(first);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) image->at(x, y) = before.image.at(x, y);
    }
    ASSERT_EQ(history.Commit(), Result::kRecorded);
    EXPECT_EQ(history.stepBytes(), kWhole + (kWhole - 64 * 64 * 4)) << "the first tile left out";
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(Matches(box, before));
}

// After a transform every baseline tile is shared: each kind of write must copy out what it is
// about to change, so that the step it makes undoes to the transformed image and the one before
// that to the original.
TEST(PictureBoxHistoryTransform, EveryWriteAfterATransformIsUndoneExactly) {
    const struct {
        const char* name;
        std::function<void(PictureBox&)> write;
    } writes[] = {
        {"dot", [](PictureBox& b) { b.PSet(70, 70); }},
        {"thick line", [](PictureBox& b) {
             b.SetDrawWidth(9);
             b.Line(-5, 20, 140, 120);
         }},
        {"circle", [](PictureBox& b) { b.Circle(75, 65, 40); }},
        {"text", [](PictureBox& b) { b.Print("Wg"); }},
        {"set pixel through hDC", [](PictureBox& b) { raster::SetPixel(b.hDC(), 130, 129, RGB(1, 2, 3)); }},
        {"rectangle through hDC", [](PictureBox& b) { raster::Rectangle(b.hDC(), 60, 60, 149, 129); }},
        {"flood fill through hDC",
         [](PictureBox& b) {
             raster::SelectBrush(b.hDC(), raster::CreateSolidBrush(RGB(9, 9, 9)));
             raster::ExtFloodFill(b.hDC(), 3, 3, raster::GetPixel(b.hDC(), 3, 3), raster::FLOODFILLSURFACE);
         }},
        {"blit within the image", [](PictureBox& b) { raster::BitBlt(b.hDC(), 40, 30, 90, 80, b.hDC(), 0, 0); }},
        {"write handle", [](PictureBox& b) { const raster::RECT r{65, 0, 70, 130};
             b.WriteImage(r)->fillRect(r, RGB(0, 0, 0)); }},
        {"whole write handle", [](PictureBox& b) { b.WriteImage()->fillRect(raster::RECT{1, 1, 2, 2}, 0); }},
        {"another transform", [](PictureBox& b) { b.TransformImage(Invert); }},
        {"replaced image", [](PictureBox& b) { b.ReplaceImage(raster::Surface(kW, kH, RGB(4, 5, 6))); }},
        {"back colour", [](PictureBox& b) { b.SetBackColor(static_cast<forms::OleColor>(RGB(0, 0, 90))); }},
        {"clear", [](PictureBox& b) { b.Cls(); }},
        {"grow", [](PictureBox& b) { b.SetSize(300, 140); }},
        {"shrink", [](PictureBox& b) { b.SetSize(30, 200); }},
    };
    for (const auto& c : writes) {
        SCOPED_TRACE(c.name);
        PictureBox box(kW, kH);
        Prepare(box);
        PictureBoxHistory history(box);
        const Snapshot original = Take(box);
        box.TransformImage(Invert);
        ASSERT_EQ(history.Commit(), Result::kRecorded);
        const Snapshot transformed = Take(box);
        c.write(box);
        const Snapshot written = Take(box);
        ASSERT_EQ(history.Commit(), Result::kRecorded);
        ASSERT_TRUE(history.Undo());
        EXPECT_TRUE(Matches(box, transformed));
        ASSERT_TRUE(history.Undo());
        EXPECT_TRUE(Matches(box, original));
        ASSERT_TRUE(history.Redo());
        ASSERT_TRUE(history.Redo());
        EXPECT_TRUE(Matches(box, written));
    }
}

// While the baseline holds every pixel itself (after a reset) a transform rewrites the image in
// place and its step takes the baseline's tiles; from then on the baseline shares the image, and
// each transform fills a buffer of its own while the old one becomes the step.
TEST(PictureBoxHistoryTransform, FirstTransformRunsInPlaceLaterOnesKeepTheOldBuffer) {
    PictureBox box(kW, kH);
    Prepare(box);
    PictureBoxHistory history(box);
    const Snapshot original = Take(box);
    const std::uint32_t* first = box.Image().data();
    box.TransformImage(Invert);
    EXPECT_EQ(box.Image().data(), first) << "rewritten in place";
    ASSERT_EQ(history.Commit(), Result::kRecorded);
    EXPECT_EQ(history.baselineBytes(), 0u) << "the step took the baseline's tiles";
    const Snapshot once = Take(box);
    box.TransformImage(Invert);
    EXPECT_NE(box.Image().data(), first) << "a buffer of its own";
    ASSERT_EQ(history.Commit(), Result::kRecorded);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(box.Image().data(), first) << "undo gives the old buffer back";
    EXPECT_TRUE(Matches(box, once));
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(Matches(box, original));
}

// With room for one step, each new transform pushes the previous one out: the buffer of a dropped
// whole step becomes the spare the next transform fills, so repeated transforms cycle through the
// same memory.
TEST(PictureBoxHistoryTransform, RepeatedTransformsReuseTheBufferOfTheDroppedStep) {
    PictureBox box(kW, kH);
    Prepare(box);
    PictureBoxHistory history(box, kWhole + kWhole / 2);
    std::vector<const std::uint32_t*> buffers;
    for (int i = 0; i < 8; ++i) {
        box.TransformImage(Invert);
        ASSERT_EQ(history.Commit(), Result::kRecorded);
        EXPECT_EQ(history.undoCount(), 1u);
        EXPECT_LE(history.stepBytes(), history.capBytes());
        buffers.push_back(box.Image().data());
    }
    EXPECT_EQ(history.spareBytes(), kWhole);
    // The first runs in place and the next two take new buffers; from then on the image lives in
    // one of the three buffers in turn.
    for (std::size_t k = 5; k < buffers.size(); ++k) EXPECT_EQ(buffers[k], buffers[k - 3]) << k;
    history.Reset();
    EXPECT_EQ(history.spareBytes(), 0u);
}

// Out of place, a transform that throws leaves the image as it was; in place it leaves a partly
// rewritten image that the next commit records and undo takes back.
TEST(PictureBoxHistoryTransform, ATransformThatThrowsLosesNothing) {
    PictureBox box(kW, kH);
    Prepare(box);
    PictureBoxHistory history(box);
    const Snapshot original = Take(box);
    int calls = 0;
    const auto failing = [&calls](const std::uint32_t* from, std::uint32_t* to, std::size_t n,
                                  std::uint8_t* changed) {
        if (++calls == 40) throw std::runtime_error("stop");
        Invert(from, to, n, changed);
    };
    EXPECT_THROW(box.TransformImage(failing), std::runtime_error);  // in place
    EXPECT_FALSE(Matches(box, original));
    ASSERT_EQ(history.Commit(), Result::kRecorded);
    const Snapshot partly = Take(box);
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(Matches(box, original));
    ASSERT_TRUE(history.Redo());
    EXPECT_TRUE(Matches(box, partly));
    box.TransformImage(Invert);  // every tile: the baseline shares the image from here
    ASSERT_EQ(history.Commit(), Result::kRecorded);
    const Snapshot shared = Take(box);
    calls = 0;
    EXPECT_THROW(box.TransformImage(failing), std::runtime_error);  // out of place now
    EXPECT_TRUE(Matches(box, shared));
    EXPECT_EQ(history.Commit(), Result::kUnchanged);
}

// Transforms, replaced and opened images mixed with the other writes, undos and redos; every state
// on the way must come back exactly.
TEST(PictureBoxHistoryTransform, SeededRunWithTransforms) {
    for (std::uint32_t seed : {3u, 99u, 4096u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        PictureBox box(kW, kH);
        Prepare(box);
        PictureBoxHistory history(box);
        auto next = [&seed](int n) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
        };
        std::vector<Snapshot> states{Take(box)};
        std::size_t at = 0;
        for (int i = 0; i < 200; ++i) {
            const int w = box.ScaleWidth(), h = box.ScaleHeight();
            const int action = next(11);
            if (action == 0 && at > 0) {
                ASSERT_TRUE(history.Undo());
                ASSERT_TRUE(Matches(box, states[--at])) << "undo at action " << i;
                continue;
            }
            if (action == 1 && at + 1 < states.size()) {
                ASSERT_TRUE(history.Redo());
                ASSERT_TRUE(Matches(box, states[++at])) << "redo at action " << i;
                continue;
            }
            switch (action) {
                case 2:
                case 3:
                    box.TransformImage(Invert);
                    break;
                case 4:
                    box.SetSize(20 + next(200), 20 + next(200));
                    break;
                case 5:
                    box.SetDrawWidth(1 + next(9));
                    box.Line(next(w), next(h), next(w), next(h));
                    break;
                case 6: {
                    const raster::RECT r{next(w), next(h), w, h};
                    box.WriteImage(r)->fillRect(r, RGB(next(256), 0, 0));
                    break;
                }
                case 7:
                    box.ReplaceImage(raster::Surface(w, h, RGB(next(256), 1, 1)));
                    break;
                case 8:
                    box.OpenImage(raster::Surface(20 + next(150), 20 + next(150), RGB(1, next(256), 1)),
                                  static_cast<forms::OleColor>(RGB(255, 255, 255)));
                    break;
                case 9:
                    // Two actions in one step: a transform after a dot.
                    box.PSet(next(w), next(h));
                    box.TransformImage(Invert);
                    break;
                default:
                    box.PSet(next(w), next(h));
                    break;
            }
            const Result r = history.Commit();
            ASSERT_NE(r, Result::kTooLarge);
            ASSERT_NE(r, Result::kFailed);
            if (r == Result::kRecorded) {
                states.resize(at + 1);
                states.push_back(Take(box));
                ++at;
            }
            ASSERT_TRUE(Matches(box, states[at])) << "after action " << i;
            ASSERT_EQ(history.undoCount(), at);
        }
        while (history.Undo()) ASSERT_TRUE(Matches(box, states[--at]));
        EXPECT_EQ(at, 0u);
    }
}

}  // namespace
