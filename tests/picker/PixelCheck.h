// Pixel checks for rings drawn over widgets: a list of expected pixels, checked on a rendering of
// the widget, each failure naming where and what was expected.
#pragma once
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/raster/Color.h"

struct ExpectedPixel {
    int x, y;
    raster::COLORREF color;  // 0x00BBGGRR
};

// The widget's own painting (without its child widgets when `children` is false).
inline QImage renderWidget(QWidget* w, bool children = true) {
    QPixmap pm(w->size());
    pm.fill(Qt::black);
    w->render(&pm, QPoint(), QRegion(),
              children ? QWidget::RenderFlags(QWidget::DrawWindowBackground | QWidget::DrawChildren)
                       : QWidget::RenderFlags(QWidget::DrawWindowBackground));
    return pm.toImage();
}

inline void expectPixels(const QImage& img, const std::vector<ExpectedPixel>& pixels,
                         const std::string& what) {
    for (const auto& p : pixels) {
        const raster::COLORREF got = raster::FromPixel(img.pixel(p.x, p.y));
        EXPECT_EQ(got, p.color) << what << ": pixel (" << p.x << ", " << p.y << ") is 0x" << std::hex << got
                                << ", expected 0x" << p.color;
    }
}
