// Metafile pictures: the sniff and player of platform/metafile, and the text drawer that gives the
// player Qt's fonts (size, weight, slant, lines, escapement, alignment, opaque cell, clipping).
#include "platform/forms/PictureMetafile.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "platform/forms/QtColor.h"
#include "platform/forms/TextOutput.h"
#include "platform/metafile/Metafile.h"

namespace forms {
namespace {

// The requested height is used as a pixel size, at least 1 because Qt rejects a pixel size of zero
// or less; the weight is clamped to 100..900 before the cast to Qt's enum.
QFont MetafileFont(const metafile::MetafileText& t) {
    raster::FontSpec font;
    font.face = t.face.empty() ? "Arial" : t.face;
    QFont f = ToQFont(font);
    // A height of zero or less falls back to the pixel size of the default FontSpec.
    const double wanted = t.height > 0 ? t.height : FontPixelSize(font);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(wanted))));
    f.setWeight(static_cast<QFont::Weight>(std::clamp(t.weight, 100, 900)));
    f.setItalic(t.italic);
    f.setUnderline(t.underline);
    f.setStrikeOut(t.strikeout);
    if (t.cellHeight && t.height > 0) {
        // The height names the whole cell (ascent + descent): shrink the em size to fit it.
        const QFontMetricsF fm(f);
        const double cell = fm.ascent() + fm.descent();
        // The metrics were taken at the wanted size, so scaling by wanted / cell fits the cell:
        // wanted 20 with a cell of 25 gives 16 pixels, whose cell is about 20.
        if (cell > 0) f.setPixelSize(std::max(1, static_cast<int>(std::lround(wanted * wanted / cell))));
    }
    return f;
}

class QtTextDrawer : public metafile::TextDrawer {
  public:
    void drawText(raster::Surface& target, const metafile::MetafileText& t) const override {
        // Clipping to the surface's bounds first keeps the window's start address and its rows
        // inside the surface's memory.
        const raster::RECT clip = raster::Intersect(t.clip, target.bounds());
        if (clip.empty() || t.text.empty() || !std::isfinite(t.x) || !std::isfinite(t.y)) return;
        // A window of the surface over the clip rectangle: the painter cannot leave it.
        QImage window(reinterpret_cast<uchar*>(target.row(clip.top) + clip.left), clip.width(), clip.height(),
                      static_cast<qsizetype>(target.stride()) * 4, QImage::Format_RGB32);
        QPainter painter(&window);
        const QFont font = MetafileFont(t);
        const QFontMetricsF fm(font);
        const QString s = QString::fromUtf8(t.text.data(), static_cast<qsizetype>(t.text.size()));
        const double advance = fm.horizontalAdvance(s);
        // Shift along the text line from the reference point: an advance of 60 gives -30 centred
        // and -60 right-aligned.
        double dx = 0;
        if ((t.align & metafile::TA_HORIZONTAL_MASK) == metafile::TA_CENTER)
            dx = -advance / 2;
        else if ((t.align & metafile::TA_HORIZONTAL_MASK) == metafile::TA_RIGHT)
            dx = -advance;
        // Baseline offset from the reference point, y growing downwards: ascent 12 and descent 3
        // give 12 for top, 0 for baseline and -3 for bottom.
        double baseline = fm.ascent();  // TA_TOP
        if ((t.align & metafile::TA_VERTICAL_MASK) == metafile::TA_BASELINE)
            baseline = 0;
        else if ((t.align & metafile::TA_VERTICAL_MASK) == metafile::TA_BOTTOM)
            baseline = -fm.descent();
        // Moving the origin to the reference point before rotating makes the text turn about that
        // point; the clip corner is subtracted because the window starts there.
        painter.translate(t.x - clip.left, t.y - clip.top);
        // Qt turns clockwise for positive degrees, so the negation makes a positive escapement
        // turn counter-clockwise.
        if (t.escapement != 0 && std::isfinite(t.escapement)) painter.rotate(-t.escapement);
        // Filled before the text, which it would otherwise cover, and under the same rotation.
        if (t.opaque)
            painter.fillRect(QRectF(dx, baseline - fm.ascent(), advance, fm.ascent() + fm.descent()),
                             ToQColor(t.background));
        painter.setFont(font);
        painter.setPen(ToQColor(t.color));
        painter.drawText(QPointF(dx, baseline), s);
    }
};

}  // namespace

bool LooksLikeMetafilePicture(const std::uint8_t* data, std::size_t size) {
    return metafile::LooksLikeMetafile(data, size);
}

Picture DecodeMetafilePicture(const std::uint8_t* data, std::size_t size) {
    // One drawer serves every call; it has no fields, so nothing carries over between pictures.
    static const QtTextDrawer drawer;
    const metafile::MetafileKind kind = metafile::SniffMetafile(data, size);
    raster::Surface s = metafile::RenderMetafile(data, size, &drawer);
    // Any kind other than Emf is labelled a plain Metafile.
    return Picture(std::move(s), kind == metafile::MetafileKind::Emf ? PictureType::EnhancedMetafile
                                                                     : PictureType::Metafile);
}

}  // namespace forms
