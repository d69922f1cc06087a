// The canvas's history and the process's memory on the real main window: re-opening one picture
// again and again keeps the history within its cap and the resident memory flat, a cap of 0 keeps
// no step at all, and the largest canvas, opened, drawn on and undone, takes little more than its
// own bytes.
#include <QImage>
#include <QTemporaryDir>

#include "app/Tools.h"
#include "tests/document/DocumentFixture.h"
#include "tests/support/ResidentMemory.h"

namespace {
using namespace testing_document;
using testing_support::ResidentBytes;

constexpr int kW = 4000, kH = 3000;
constexpr std::size_t kCanvasBytes = std::size_t{kW} * kH * 4;

class HistoryMemoryTest : public DocumentTest {
  protected:
    void SetUp() override {
        DocumentTest::SetUp();
        Start();
        ASSERT_TRUE(m_files.isValid());
        // Detail in every tile. Re-opening it leaves every pixel as it was, so each open's step
        // holds little more than the picture it replaced: the bytes the cap must count.
        QImage picture(kW, kH, QImage::Format_RGB32);
        for (int y = 0; y < kH; ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < kW; ++x) row[x] = qRgb(x % 256, y % 256, (x ^ y) % 256);
        }
        m_path = m_files.path() + "/big.jpg";
        ASSERT_TRUE(picture.save(m_path, "JPEG", 90));
    }
    void Open() {
        answers.push_back(m_path);
        window->mnuOpen->trigger();
        ASSERT_TRUE(errors.empty()) << errors.front().reason.toStdString();
        ASSERT_EQ(window->SrcDc.ScaleWidth(), kW);
    }
    QTemporaryDir m_files;
    QString m_path;
};

TEST_F(HistoryMemoryTest, ReopeningOnePictureKeepsTheHistoryInItsCapAndMemoryFlat) {
    auto& history = window->SrcDcHistory;
    ASSERT_GE(history.capBytes(), 2 * kCanvasBytes) << "the default cap holds an open";
    std::size_t settled = 0;
    for (int i = 0; i < 60; ++i) {
        Open();
        ASSERT_LE(history.stepBytes(), history.capBytes()) << "open " << i;
        if (i == 9) settled = ResidentBytes();
    }
    EXPECT_TRUE(history.CanUndo());
    if (!testing_support::kResidentBytesMeaningful)
        GTEST_SKIP() << "resident memory is not the program's own here";
    ASSERT_GT(settled, 0u);
    // Fifty more opens of 48 MB each may not leave more behind than one canvas's worth.
    EXPECT_LT(ResidentBytes(), settled + kCanvasBytes)
        << "resident " << ResidentBytes() / (1 << 20) << " MiB, after ten opens " << settled / (1 << 20)
        << " MiB";
}

TEST_F(HistoryMemoryTest, ZeroCapKeepsNoStep) {
    window->SrcDcHistory.SetCapBytes(0);
    Open();
    const std::size_t settled = ResidentBytes();
    for (int i = 0; i < 10; ++i) {
        Open();
        EXPECT_FALSE(window->SrcDcHistory.CanUndo());
        EXPECT_EQ(window->SrcDcHistory.stepBytes(), 0u);
    }
    if (!testing_support::kResidentBytesMeaningful)
        GTEST_SKIP() << "resident memory is not the program's own here";
    EXPECT_LT(ResidentBytes(), settled + kCanvasBytes);
}

// The largest canvas: open, a pencil stroke and its undo each leave the process within 2.2 times
// the canvas's bytes (the image, the history's baseline and the program itself).
class LargestCanvasMemoryTest : public DocumentTest {
  protected:
    static constexpr int kSide = 16384;
    static constexpr double kLimit = 2.2 * double(kSide) * kSide * 4;

    void SetUp() override {
        DocumentTest::SetUp();
        if (!testing_support::kResidentBytesMeaningful)
            GTEST_SKIP() << "resident memory is not the program's own here";
    }
    // Writes a JPEG of the largest canvas and opens it through the menu in a started window.
    void OpenLargest() {
        ASSERT_TRUE(m_files.isValid());
        const QString path = m_files.path() + "/largest.jpg";
        {
            QImage picture(kSide, kSide, QImage::Format_RGB32);
            ASSERT_FALSE(picture.isNull());
            for (int y = 0; y < kSide; ++y) {
                auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
                for (int x = 0; x < kSide; ++x) row[x] = qRgb(x >> 6, y >> 6, 128);
            }
            ASSERT_TRUE(picture.save(path, "JPEG", 50));
        }
        Start();
        answers.push_back(path);
        window->mnuOpen->trigger();
        ASSERT_TRUE(errors.empty());
        ASSERT_EQ(window->SrcDc.ScaleWidth(), kSide);
    }
    // A pencil stroke across the canvas, with its release.
    void StrokeAcross() {
        SelectTool(kToolPencil);
        Gesture(forms::kLeftButton, {{100, 100}, {3000, 9000}, {16000, 200}});
    }

    QTemporaryDir m_files;
};

TEST_F(LargestCanvasMemoryTest, OpenDrawAndUndoStayWithinTheLimit) {
    ASSERT_NO_FATAL_FAILURE(OpenLargest());
    EXPECT_LE(double(ResidentBytes()), kLimit) << "opened: " << (ResidentBytes() >> 20) << " MiB";

    StrokeAcross();
    ASSERT_TRUE(window->SrcDcHistory.CanUndo());
    EXPECT_LE(double(ResidentBytes()), kLimit) << "drawn: " << (ResidentBytes() >> 20) << " MiB";

    window->mnuUndo->trigger();
    EXPECT_EQ(window->SrcDcHistory.redoCount(), 1u);
    EXPECT_LE(double(ResidentBytes()), kLimit) << "undone: " << (ResidentBytes() >> 20) << " MiB";
}

// Whole-canvas filters on the largest canvas, one after another: the first rewrites the canvas in
// place, the next ones fill a buffer of their own while the old one is kept (here only as the
// spare: a step of the whole canvas is beyond the default cap). Each leaves the process within the
// same limit, as does a stroke and its undo after them.
TEST_F(LargestCanvasMemoryTest, RepeatedFiltersStayWithinTheLimit) {
    ASSERT_NO_FATAL_FAILURE(OpenLargest());
    const std::uint32_t before = window->SrcDc.Image().at(5000, 7000);
    for (int i = 0; i < 3; ++i) {
        window->mnuInvert->trigger();
        EXPECT_LE(double(ResidentBytes()), kLimit) << "invert " << i << ": " << (ResidentBytes() >> 20) << " MiB";
    }
    EXPECT_EQ(window->SrcDc.Image().at(5000, 7000), (before ^ 0x00FFFFFFu) | 0xFF000000u);
    StrokeAcross();
    ASSERT_TRUE(window->SrcDcHistory.CanUndo());
    window->mnuUndo->trigger();
    EXPECT_LE(double(ResidentBytes()), kLimit) << "drawn and undone: " << (ResidentBytes() >> 20) << " MiB";
}

}  // namespace
