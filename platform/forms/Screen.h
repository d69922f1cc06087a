// The screen as the runtime describes it: twips per pixel, its size in twips, its fonts.
// The factors are read from the primary screen's logical dpi the first time they are asked for
// (1440 / dpi: 15 at 96 dpi) and stay fixed for the run. Needs a QGuiApplication.
#pragma once
#include <QStringList>

namespace forms {

float TwipsPerPixelX();
float TwipsPerPixelY();

// Size of the primary screen in twips (pixels times the factor).
float ScreenWidthTwips();
float ScreenHeightTwips();

// Conversions through the factors; pixels from twips truncate towards zero like the runtime's
// integer pixel geometry, and a negative result (a minimised window) clamps at 0.
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
double PixelsToTwipsX(double pixels);
double PixelsToTwipsY(double pixels);

// The font families installed on the system, in the order the system lists them (not sorted), each
// family once under its plain name (without the foundry Qt adds when several provide it).
QStringList ScreenFonts();

}  // namespace forms
