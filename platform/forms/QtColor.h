// The program's colours (0x00BBGGRR, system colours with the top bit) to and from QColor.
#pragma once
#include <cstdint>

#include <QColor>

#include "platform/raster/Color.h"

namespace forms {

// An opaque QColor for a COLORREF; a value with the top bit set is resolved through the system-colour
// table (raster::OleTranslateColor); one that does not resolve gives black.
QColor ToQColor(raster::COLORREF color);
// The same for an OLE colour held in the runtime's 32-bit signed integer.
QColor OleToQColor(std::int32_t oleColor);
// The RGB of `color` as a COLORREF (alpha is dropped).
raster::COLORREF FromQColor(const QColor& color);

}  // namespace forms
