// The program's colours to and from QColor.
#include "platform/forms/QtColor.h"

namespace forms {

// Converts colours both ways; the unsigned form is cast to the signed one so that both share one
// system-colour lookup, and FromQColor converts other colour models to RGB first.
QColor ToQColor(raster::COLORREF color) {
    return OleToQColor(static_cast<std::int32_t>(color));
}

QColor OleToQColor(std::int32_t oleColor) {
    raster::COLORREF rgb = 0;
    if (!raster::OleTranslateColor(oleColor, &rgb)) rgb = 0;
    return QColor(raster::GetRValue(rgb), raster::GetGValue(rgb), raster::GetBValue(rgb));
}

raster::COLORREF FromQColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return raster::RGB(rgb.red(), rgb.green(), rgb.blue());
}

}  // namespace forms
