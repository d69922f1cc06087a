// Caption text for the controls, drawn onto a raster DeviceContext the way the window system's
// state-drawing routine does it: access-key prefixes ("&x" underlines x, "&&" shows one "&") and an
// embossed look for disabled text. Glyphs come from Qt fonts and are drawn without antialiasing,
// so every text pixel is exactly the text colour (or one of the two emboss colours).
// Needs a QGuiApplication (fonts).
#pragma once
class QPainter;
#include <QFont>
#include <QString>

#include "platform/raster/Gdi.h"

namespace controls {

enum DrawStateFlag : unsigned {
    DST_PREFIXTEXT = 0x2,  // the text carries "&" access-key prefixes
    DSS_DISABLED = 0x20,   // embossed: highlight colour one pixel down-right, shadow colour on top
};

// A caption with its prefixes resolved: the text shown and the index in it of the underlined
// character (-1 for none). A lone "&" at the end is dropped.
struct PrefixText {
    QString display;
    int underline = -1;
};
PrefixText ParsePrefixText(const QString& text);

// Width in pixels of `text` as written, "&" characters included (the runtime's TextWidth measures
// the raw caption, not the text shown).
int TextWidth(const QFont& font, const QString& text);

// Draws `text` with the top-left of its line box at (x, y), over what is there (no background
// fill), in dc->textColor; with DSS_DISABLED in the system highlight colour at (x + 1, y + 1) and
// then the system shadow colour at (x, y), whatever the text colour. Without DST_PREFIXTEXT the
// text is drawn as written. Clipped to the surface; the touched box goes into dc->dirty.
// Returns false (drawing nothing) for a null context or one without a surface.
bool DrawStateText(raster::HDC dc, const QFont& font, const QString& text, int x, int y, unsigned flags);

// The same text drawn with `painter` in its own coordinates, in `textColor` (or embossed with
// DSS_DISABLED). On a widget of a high-density screen the glyphs come out at the screen's
// resolution rather than magnified from the control's pixels.
void PaintStateText(QPainter& painter, const QFont& font, const QString& text, int x, int y, unsigned flags,
                    raster::COLORREF textColor);

}  // namespace controls
