// Centring a window on its owner in a real X server with a window manager (run by
// owner_centring_x11.sh): the window's frame ends centred on the owner's frame, also when the
// window manager frames or places the window only after its first paint, as it does when busy.
#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <cstdlib>

#include "platform/forms/OwnerCentring.h"

namespace {

// Waits until the window manager has framed the window (its outer size differs from its client
// size).
bool waitForFrame(const QWidget& window) {
    QElapsedTimer clock;
    clock.start();
    while (window.frameGeometry().size() == window.size() && clock.elapsed() < 5000) QTest::qWait(20);
    return window.frameGeometry().size() != window.size();
}

// Twice the offset of the window's frame centre from the owner's (whole numbers for odd sizes).
QPoint doubledCentreOffset(const QWidget& window, const QWidget& owner) {
    const QRect w = window.frameGeometry(), o = owner.frameGeometry();
    return QPoint(2 * w.left() + w.width() - (2 * o.left() + o.width()),
                  2 * w.top() + w.height() - (2 * o.top() + o.height()));
}

TEST(OwnerCentringX11Test, FrameEndsCentredEvenWhenPlacedElsewhereAfterTheFirstPaint) {
    for (const bool movedAfterPaint : {false, true}) {
        SCOPED_TRACE(movedAfterPaint ? "moved right after the first paint" : "left alone");
        QWidget owner;
        owner.setGeometry(200, 150, 640, 480);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        ASSERT_TRUE(waitForFrame(owner)) << "no window manager frame";

        QDialog dialog(&owner);
        dialog.setFixedSize(300, 200);
        forms::CentreOnOwnerWhenShown(dialog);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // A placing that lands after the first paint: what a busy window manager's own does.
        if (movedAfterPaint) dialog.move(10, 10);
        ASSERT_TRUE(waitForFrame(dialog)) << "no window manager frame";
        QTest::qWait(1000);

        const QPoint off = doubledCentreOffset(dialog, owner);
        EXPECT_LE(std::abs(off.x()), 2) << "off by " << off.x() << ", " << off.y() << " (half pixels)";
        EXPECT_LE(std::abs(off.y()), 2) << "off by " << off.x() << ", " << off.y() << " (half pixels)";
    }
}

}  // namespace
