// Helpers of the controls' tests: pixel comparison that says where and what, and pointer input
// sent straight to a widget with exact (fractional) positions.
#pragma once
#include <cstdint>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "platform/raster/Color.h"
#include "platform/raster/Surface.h"

namespace controls_test {

inline std::string Rgb(raster::COLORREF c) {
    std::ostringstream out;
    out << "(" << raster::GetRValue(c) << "," << raster::GetGValue(c) << "," << raster::GetBValue(c) << ")";
    return out.str();
}

inline raster::COLORREF At(const raster::Surface& s, int x, int y) {
    return raster::FromPixel(s.at(x, y));
}

inline testing::AssertionResult PixelIs(const raster::Surface& s, int x, int y, raster::COLORREF expected) {
    const raster::COLORREF got = At(s, x, y);
    if (got == expected) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "pixel (" << x << "," << y << ") is " << Rgb(got) << ", expected " << Rgb(expected);
}

// Equal surfaces, or the first differing pixel and how many differ.
inline testing::AssertionResult SameSurface(const raster::Surface& got, const raster::Surface& expected) {
    if (got.width() != expected.width() || got.height() != expected.height())
        return testing::AssertionFailure() << "size " << got.width() << "x" << got.height() << ", expected "
                                           << expected.width() << "x" << expected.height();
    int differing = 0;
    std::ostringstream first;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.at(x, y) != expected.at(x, y) && differing++ == 0)
                first << "first at (" << x << "," << y << "): " << Rgb(At(got, x, y)) << ", expected "
                      << Rgb(At(expected, x, y));
    if (differing == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << differing << " pixels differ, " << first.str();
}

inline int CountColor(const raster::Surface& s, raster::COLORREF color) {
    int n = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) n += At(s, x, y) == color ? 1 : 0;
    return n;
}

// Mouse events delivered straight to the widget, so the sequence is exactly the one given (the
// runtime's double-click is press, release, double-click, release).
inline void SendMouse(QWidget& w, QEvent::Type type, Qt::MouseButton button, QPointF pos,
                      Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Qt::MouseButtons held = (type == QEvent::MouseButtonRelease) ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, pos, w.mapToGlobal(pos), button, held, mods);
    QApplication::sendEvent(&w, &event);
}
inline void Press(QWidget& w, Qt::MouseButton b, QPointF p) {
    SendMouse(w, QEvent::MouseButtonPress, b, p);
}
inline void Release(QWidget& w, Qt::MouseButton b, QPointF p) {
    SendMouse(w, QEvent::MouseButtonRelease, b, p);
}
inline void Click(QWidget& w, Qt::MouseButton b, QPointF p) {
    Press(w, b, p);
    Release(w, b, p);
}
inline void DoubleClick(QWidget& w, Qt::MouseButton b, QPointF p) {
    Click(w, b, p);
    SendMouse(w, QEvent::MouseButtonDblClick, b, p);
    Release(w, b, p);
}

}  // namespace controls_test
