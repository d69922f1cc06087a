// What both controls share with their platform: pictures as property-bag text, the pointer-shape
// check, and showing a raster surface in a widget.
#pragma once
#include <QString>

#include "platform/forms/Picture.h"
#include "platform/raster/Surface.h"

class QWidget;

namespace controls {

// The runtime's "invalid property value" error, raised by property writes out of range.
constexpr int kErrInvalidPropertyValue = 380;

// A picture as the property bag stores it: its pixels as a Windows bitmap in base64; "" for no picture.
QString PictureToText(const forms::Picture& picture);
// The picture stored by PictureToText ("" gives no picture). Text that holds no picture raises
// RuntimeError 481 (invalid picture), as loading a damaged picture does.
forms::Picture TextToPicture(const QString& text);

// Whether `shape` is a pointer code of the runtime (0..15 or 99 for the custom icon).
bool ValidPointerShape(int shape);

// Paints the surface's pixels at the widget's top-left (call from paintEvent); the widget area the
// surface does not cover is left untouched.
void PaintSurface(QWidget& widget, const raster::Surface& surface);

}  // namespace controls
