// Draws quillora's application icon for the hicolor icon theme: a wooden palette with four paint
// dabs and a pencil across it. One description of the shapes (in a 256 x 256 square) is written
// out both as the scalable SVG and, through QPainter, as PNG files of the fixed sizes, so every
// size shows the same picture.
//
// Usage: quillora_icon_generator <output folder> <icon name>
//   writes <folder>/scalable/apps/<name>.svg and <folder>/<N>x<N>/apps/<name>.png for each size.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cstdio>
#include <vector>

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr double kCanvas = 256.0;

struct Disc {
    double cx, cy, r;
    const char* fill;
};
struct Shape {  // a closed polygon in the pencil's own frame (tip at the origin, pointing left)
    std::vector<QPointF> points;
    const char* fill;
};

// The palette: an ellipse with a thumb hole, outlined.
constexpr double kPaletteCx = 122, kPaletteCy = 136, kPaletteRx = 110, kPaletteRy = 92;
constexpr Disc kThumbHole = {158, 182, 19, ""};
constexpr const char* kPaletteFill = "#E1BE82";
constexpr const char* kPaletteEdge = "#9C7440";
constexpr double kPaletteEdgeWidth = 7;

const Disc kDabs[] = {
    {62, 118, 20, "#ED1C24"},
    {112, 78, 20, "#4D6DF3"},
    {170, 92, 20, "#FFC90E"},
    {68, 178, 20, "#22B14C"},
};

// The pencil, drawn in its frame, then rotated about its tip and moved onto the palette.
constexpr double kPencilTipX = 96, kPencilTipY = 238, kPencilAngle = -50;
const Shape kPencil[] = {
    {{{40, -15}, {196, -15}, {196, 15}, {40, 15}}, "#F5A623"},    // body
    {{{196, -15}, {222, -15}, {222, 15}, {196, 15}}, "#E8828A"},  // eraser
    {{{0, 0}, {40, -15}, {40, 15}}, "#F3D7A7"},                   // sharpened wood
    {{{0, 0}, {15, -5.6}, {15, 5.6}}, "#333333"},                 // lead
};
constexpr const char* kPencilEdge = "#5A4020";
constexpr double kPencilEdgeWidth = 3;

QColor colour(const char* hex) {
    return QColor(QString::fromLatin1(hex));
}

QPainterPath palettePath() {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addEllipse(QPointF(kPaletteCx, kPaletteCy), kPaletteRx, kPaletteRy);
    path.addEllipse(QPointF(kThumbHole.cx, kThumbHole.cy), kThumbHole.r, kThumbHole.r);
    return path;
}

QImage render(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kCanvas, size / kCanvas);
    p.setPen(QPen(colour(kPaletteEdge), kPaletteEdgeWidth));
    p.setBrush(colour(kPaletteFill));
    p.drawPath(palettePath());
    p.setPen(Qt::NoPen);
    for (const Disc& d : kDabs) {
        p.setBrush(colour(d.fill));
        p.drawEllipse(QPointF(d.cx, d.cy), d.r, d.r);
    }
    p.translate(kPencilTipX, kPencilTipY);
    p.rotate(kPencilAngle);
    p.setPen(QPen(colour(kPencilEdge), kPencilEdgeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const Shape& s : kPencil) {
        p.setBrush(colour(s.fill));
        p.drawPolygon(QPolygonF(QList<QPointF>(s.points.begin(), s.points.end())));
    }
    p.end();
    return image;
}

QString svg() {
    QString out;
    const auto n = [](double v) { return QString::number(v, 'g', 6); };
    out += QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n");
    const auto ellipse = [&](double cx, double cy, double rx, double ry) {
        return QStringLiteral("M%1,%2 a%3,%4 0 1,0 %5,0 a%3,%4 0 1,0 %6,0 Z")
            .arg(n(cx - rx), n(cy), n(rx), n(ry), n(2 * rx), n(-2 * rx));
    };
    out += QStringLiteral(
               "  <path fill=\"%1\" fill-rule=\"evenodd\" stroke=\"%2\" stroke-width=\"%3\" d=\"%4 %5\"/>\n")
               .arg(QString::fromLatin1(kPaletteFill), QString::fromLatin1(kPaletteEdge),
                    n(kPaletteEdgeWidth), ellipse(kPaletteCx, kPaletteCy, kPaletteRx, kPaletteRy),
                    ellipse(kThumbHole.cx, kThumbHole.cy, kThumbHole.r, kThumbHole.r));
    for (const Disc& d : kDabs)
        out += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"/>\n")
                   .arg(n(d.cx), n(d.cy), n(d.r), QString::fromLatin1(d.fill));
    out += QStringLiteral(
               "  <g transform=\"translate(%1 %2) rotate(%3)\" stroke=\"%4\" stroke-width=\"%5\" "
               "stroke-linejoin=\"round\" stroke-linecap=\"round\">\n")
               .arg(n(kPencilTipX), n(kPencilTipY), n(kPencilAngle), QString::fromLatin1(kPencilEdge),
                    n(kPencilEdgeWidth));
    for (const Shape& s : kPencil) {
        QString points;
        for (const QPointF& pt : s.points)
            points += n(pt.x()) + QLatin1Char(',') + n(pt.y()) + QLatin1Char(' ');
        out += QStringLiteral("    <polygon fill=\"%1\" points=\"%2\"/>\n")
                   .arg(QString::fromLatin1(s.fill), points.trimmed());
    }
    out += QStringLiteral("  </g>\n</svg>\n");
    return out;
}

bool writeText(const QString& path, const QString& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray bytes = text.toUtf8();
    return f.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <output folder> <icon name>\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    bool ok = QDir().mkpath(root + QStringLiteral("/scalable/apps")) &&
              writeText(root + QStringLiteral("/scalable/apps/") + name + QStringLiteral(".svg"), svg());
    for (int size : kSizes) {
        const QString folder = root + QStringLiteral("/%1x%1/apps").arg(size);
        ok = QDir().mkpath(folder) &&
             render(size).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG") && ok;
    }
    if (!ok) std::fprintf(stderr, "cannot write the icons under %s\n", qPrintable(root));
    return ok ? 0 : 1;
}
