// GoogleTest entry point for tests that need a QApplication. The offscreen platform is the default,
// so the tests (and CTest's discovery, which runs the binary) need no display.
// Every test process gets a home folder of its own, made before any test's statics.
#include <gtest/gtest.h>
#include <QApplication>
#include <cstdlib>

#include "tests/support/OwnHome.h"

namespace {
const testing_support::OwnHome kOwnHome __attribute__((init_priority(101)));
}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    int status = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    return status;
}
