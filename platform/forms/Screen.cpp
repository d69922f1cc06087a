// Twips per pixel, screen size and screen fonts.
#include "platform/forms/Screen.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace forms {
namespace {

constexpr double kTwipsPerInch = 1440.0;

struct Factors {
    float x = 15.0f;
    float y = 15.0f;
};

// Read once: the runtime's factors do not change while the program runs.
const Factors& factors() {
    static const Factors f = [] {
        Factors r;
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen) {
            const double dx = screen->logicalDotsPerInchX(), dy = screen->logicalDotsPerInchY();
            if (dx > 0) r.x = static_cast<float>(kTwipsPerInch / dx);
            if (dy > 0) r.y = static_cast<float>(kTwipsPerInch / dy);
        }
        return r;
    }();
    return f;
}

int toPixels(double twips, float factor) {
    const double px = std::trunc(twips / factor);
    return px > 0 ? static_cast<int>(px) : 0;
}

}  // namespace

float TwipsPerPixelX() {
    return factors().x;
}
float TwipsPerPixelY() {
    return factors().y;
}

float ScreenWidthTwips() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<float>(screen->size().width()) * TwipsPerPixelX() : 0.0f;
}

float ScreenHeightTwips() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<float>(screen->size().height()) * TwipsPerPixelY() : 0.0f;
}

int TwipsToPixelsX(double twips) {
    return toPixels(twips, TwipsPerPixelX());
}
int TwipsToPixelsY(double twips) {
    return toPixels(twips, TwipsPerPixelY());
}
double PixelsToTwipsX(double pixels) {
    return pixels * TwipsPerPixelX();
}
double PixelsToTwipsY(double pixels) {
    return pixels * TwipsPerPixelY();
}

QStringList ScreenFonts() {
    // Qt names a family that several foundries provide "Family [Foundry]". A font is chosen by its
    // family name alone, so the list shows that name once, where the family first appears.
    QStringList fonts;
    for (const QString& family : QFontDatabase::families()) {
        const qsizetype bracket = family.lastIndexOf(QStringLiteral(" ["));
        const QString name = bracket > 0 && family.endsWith(QLatin1Char(']')) ? family.left(bracket) : family;
        if (!fonts.contains(name)) fonts.append(name);
    }
    return fonts;
}

}  // namespace forms
