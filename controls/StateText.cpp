// Prefix parsing, text measuring and the (optionally embossed) text drawing of StateText.h.
#include "controls/StateText.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/forms/TextOutput.h"
#include "platform/raster/Color.h"
#include "platform/raster/SurfaceAccess.h"

namespace controls {
namespace {

QFont Aliased(const QFont& font) {
    QFont f = font;
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

QColor ToQColor(raster::COLORREF c) {
    return QColor(raster::GetRValue(c), raster::GetGValue(c), raster::GetBValue(c));
}

// The access-key underline of a pass drawn at (x, y) (t.underline >= 0).
QRect UnderlineRect(const QFontMetrics& fm, const PrefixText& t, int x, int y) {
    const int ux = x + fm.horizontalAdvance(t.display.left(t.underline));
    const int uw = fm.horizontalAdvance(t.display.mid(t.underline, 1));
    const int uy = y + fm.ascent() + std::max(1, fm.underlinePos());
    return QRect(ux, uy, uw, std::max(1, fm.lineWidth()));
}

// One pass of the text (and its access-key underline) in one colour.
void DrawPass(QPainter& p, const QFont& font, const PrefixText& t, int x, int y, raster::COLORREF color) {
    const QFontMetrics fm(font);
    const QColor c = ToQColor(color);
    p.setPen(c);
    p.drawText(QPoint(x, y + fm.ascent()), t.display);
    if (t.underline >= 0) p.fillRect(UnderlineRect(fm, t, x, y), c);
}

// The rectangle the passes of DrawStateText may paint (surface coordinates, right/bottom
// exclusive), from the aliased font.
raster::RECT PaintBounds(const QFont& aliased, const PrefixText& t, int x, int y, unsigned flags) {
    const QFontMetrics fm(aliased);
    raster::RECT r = forms::TextPaintBounds(fm, t.display, x, y);
    if (t.underline >= 0) {
        const QRect u = UnderlineRect(fm, t, x, y);
        r = raster::Union(r, raster::RECT{u.left(), u.top(), u.left() + u.width(), u.top() + u.height()});
    }
    // The embossed highlight pass lies one pixel down and right.
    if (flags & DSS_DISABLED) r = raster::Union(r, raster::RECT{r.left, r.top, r.right + 1, r.bottom + 1});
    return r;
}

}  // namespace

PrefixText ParsePrefixText(const QString& text) {
    PrefixText out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch != u'&') {
            out.display.append(ch);
            continue;
        }
        if (i + 1 >= text.size()) break;  // a lone trailing "&" marks nothing
        const QChar next = text.at(++i);
        if (next != u'&' && out.underline < 0) out.underline = static_cast<int>(out.display.size());
        out.display.append(next);
    }
    return out;
}

int TextWidth(const QFont& font, const QString& text) {
    return QFontMetrics(Aliased(font)).horizontalAdvance(text);
}

void PaintStateText(QPainter& p, const QFont& font, const QString& text, int x, int y, unsigned flags,
                    raster::COLORREF textColor) {
    PrefixText t;
    if (flags & DST_PREFIXTEXT)
        t = ParsePrefixText(text);
    else
        t.display = text;
    if (t.display.isEmpty()) return;
    const QFont f = Aliased(font);
    p.setFont(f);
    if (flags & DSS_DISABLED) {
        DrawPass(p, f, t, x + 1, y + 1, raster::GetSysColor(raster::COLOR_BTNHIGHLIGHT));
        DrawPass(p, f, t, x, y, raster::GetSysColor(raster::COLOR_BTNSHADOW));
    } else {
        DrawPass(p, f, t, x, y, textColor);
    }
}

bool DrawStateText(raster::HDC dc, const QFont& font, const QString& text, int x, int y, unsigned flags) {
    if (dc == nullptr || dc->target() == nullptr || dc->target()->empty()) return false;
    PrefixText t;
    if (flags & DST_PREFIXTEXT)
        t = ParsePrefixText(text);
    else
        t.display = text;
    if (t.display.isEmpty()) return true;

    const QFont f = Aliased(font);
    const raster::RECT area = raster::Intersect(PaintBounds(f, t, x, y, flags), dc->target()->bounds());
    if (!area.empty()) {
        raster::Surface& s = *raster::SurfaceAccess::Writable(dc, area);
        QImage image(reinterpret_cast<uchar*>(s.data()), s.width(), s.height(), s.stride() * 4,
                     QImage::Format_RGB32);
        QPainter p(&image);
        // Held to the rectangle announced, so the announcement is a bound by construction.
        p.setClipRect(QRect(area.left, area.top, area.width(), area.height()));
        PaintStateText(p, font, text, x, y, flags, dc->textColor);
    }
    // The text's box, and wherever glyphs reach beyond it (an italic overhang at the start, an
    // accent above the line): everything painted counts as changed.
    const QFontMetrics fm(f);
    dc->touch(raster::Union(raster::RECT{x, y, x + fm.horizontalAdvance(t.display) + 2, y + fm.height() + 2}, area));
    return true;
}

}  // namespace controls
