// The canvas's history and the process's memory on the real main window: re-opening one picture
// again and again keeps the history within its cap and the resident memory flat, and a cap of 0
// keeps no step at all.
#include <QImage>
#include <QTemporaryDir>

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
    EXPECT_LT(ResidentBytes(), settled + kCanvasBytes);
}

}  // namespace
