// Text output on raster surfaces: the 8-bit text output of the device context (TextOutA), text
// measurement, and the conversions through the system code page.
//
// The system code page on Linux is UTF-8 (Qt 6 treats the local 8-bit encoding so, whatever the
// locale): every script survives the conversion; only what UTF-8 cannot carry (an unpaired
// surrogate) becomes U+FFFD, and bytes that are no valid UTF-8 are shown as U+FFFD.
//
// Fonts: raster::FontSpec; the size in points is turned into pixels at the screen's logical
// resolution (pixels = points * dpi / 72, rounded), as the runtime sizes fonts for the screen.
// A face that is not installed is replaced by Qt's substitute. Needs a QGuiApplication.
#pragma once
#include <string>

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include "platform/raster/Gdi.h"

namespace forms {

struct TextSize {
    int cx = 0;  // advance width in pixels
    int cy = 0;  // line height (ascent + descent) in pixels
};

// The logical dots per inch of the primary screen (96 when there is none).
double ScreenDpi();
// The font's em height in pixels at ScreenDpi() (at least 1).
int FontPixelSize(const raster::FontSpec& font);
QFont ToQFont(const raster::FontSpec& font);

// UTF-16 text to the system code page and back.
std::string ToSystemCodePage(const QString& text);
QString FromSystemCodePage(const char* bytes, int byteCount);

// Draws `byteCount` bytes of code-page text on dc's surface with the top-left of the first
// character cell at (x, y), in dc->textColor with dc->font. The background between the letters is
// left as it was; line breaks are not interpreted (one line). The changed rectangle is added to
// dc->dirty. Returns false (drawing nothing) for a null dc or surface or a negative count.
// The cost follows the text's extent, not the surface size.
bool TextOutA(raster::HDC dc, int x, int y, const char* bytes, int byteCount);
// Convenience form: the whole string (already in the code page, i.e. UTF-8).
bool TextOutA(raster::HDC dc, int x, int y, const std::string& text);

// The rectangle (surface coordinates, right/bottom exclusive) that text drawn with its cell's
// top-left at (x, y) in the metrics' font may paint: its advance box, widened by the glyphs'
// overhang on either side (italics, kerning), with a pixel to spare all round.
raster::RECT TextPaintBounds(const QFontMetrics& fm, const QString& s, int x, int y);

// Extent of code-page text in the font: advance width and line height.
TextSize TextExtent(const raster::FontSpec& font, const std::string& text);

}  // namespace forms
