// Text output on raster surfaces through Qt's font engine: the code-page conversion, font sizing
// at the screen's resolution, measurement, and drawing over a window of the surface that covers
// only the text.
#include "platform/forms/TextOutput.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include "platform/forms/QtColor.h"
#include "platform/raster/SurfaceAccess.h"

namespace forms {

double ScreenDpi() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0.0 ? dpi : 96.0;
}

int FontPixelSize(const raster::FontSpec& font) {
    const double px = std::lround(font.sizePoints * ScreenDpi() / 72.0);
    return static_cast<int>(std::clamp(px, 1.0, 8192.0));
}

QFont ToQFont(const raster::FontSpec& font) {
    QFont f(QString::fromStdString(font.face));
    f.setPixelSize(FontPixelSize(font));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeout);
    return f;
}

std::string ToSystemCodePage(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

QString FromSystemCodePage(const char* bytes, int byteCount) {
    if (!bytes || byteCount <= 0) return QString();
    return QString::fromLocal8Bit(bytes, byteCount);
}

TextSize TextExtent(const raster::FontSpec& font, const std::string& text) {
    const QFontMetrics fm(ToQFont(font));
    const QString s = FromSystemCodePage(text.data(), static_cast<int>(text.size()));
    return TextSize{fm.horizontalAdvance(s), fm.height()};
}

raster::RECT TextPaintBounds(const QFontMetrics& fm, const QString& s, int x, int y) {
    const QRect tight = fm.boundingRect(s);
    const int baseline = y + fm.ascent();
    const int left = std::min(x, x + tight.left()) - 1;
    const int right = std::max(x + fm.horizontalAdvance(s), x + tight.right() + 1) + 1;
    const int top = std::min(y, baseline + tight.top()) - 1;
    const int bottom = std::max(y + fm.height(), baseline + tight.bottom() + 1) + 1;
    return raster::RECT{left, top, right, bottom};
}

bool TextOutA(raster::HDC dc, int x, int y, const char* bytes, int byteCount) {
    if (!dc || !dc->target() || byteCount < 0 || (byteCount > 0 && !bytes)) return false;
    if (byteCount == 0 || dc->target()->empty()) return true;
    // One line: line breaks are no layout commands here, so they are shown as glyphs would be.
    QString s = FromSystemCodePage(bytes, byteCount);
    for (QChar& c : s)
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == u'\v' || c == u'\f') c = QChar(0x20);
    const QFont font = ToQFont(dc->font);
    const QFontMetrics fm(font);
    const raster::RECT area = raster::Intersect(TextPaintBounds(fm, s, x, y), dc->target()->bounds());
    if (area.empty()) return true;
    raster::Surface& surface = *raster::SurfaceAccess::Writable(dc, area);
    // A QImage over just the covered window of the surface: no copy, no 32767 coordinate limit,
    // cost proportional to the text.
    QImage window(reinterpret_cast<uchar*>(surface.row(area.top) + area.left), area.width(), area.height(),
                  static_cast<qsizetype>(surface.stride()) * 4, QImage::Format_RGB32);
    {
        QPainter painter(&window);
        painter.setFont(font);
        painter.setPen(ToQColor(dc->textColor));
        painter.drawText(QPointF(x - area.left, y - area.top + fm.ascent()), s);
    }
    dc->touch(area);
    return true;
}

bool TextOutA(raster::HDC dc, int x, int y, const std::string& text) {
    return TextOutA(dc, x, y, text.data(), static_cast<int>(std::min<std::size_t>(text.size(), 0x7FFFFFFF)));
}

}  // namespace forms
