// Draws every picture quillora ships: the 22 tool-button icons (16 x 16, magenta background, and
// the same shapes at 32 x 32 for screens of twice the density, "toolNN@2x.bmp"), the
// brush bitmaps (black ink on magenta) and the texture bitmaps, all as BMP files, and the window
// icon (PNG, transparent background). Everything is drawn
// with plain shapes and without anti-aliasing, so each pixel is exactly one of the colours named here
// (the magenta key and the black ink must stay exact for the keyed copies of the program).
//
// Usage: resource_generator <resources folder>   (writes icons/ and Data/brushs, Data/pattens)
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Serves as the background of the BMP pictures and also as a drawing colour: the leaf brush draws
// its vein in it to cut a line back out of the ink.
const QColor kKey(255, 0, 255);
const QColor kInk(0, 0, 0);

using Draw = std::function<void(QPainter&)>;

// One picture to write: `name` is the file name without folder or suffix, and `draw` paints it in
// unscaled coordinates, so the same entry serves every scale.
struct Item {
    const char* name;
    Draw draw;
};

bool writeBmp(const QImage& image, const QString& path) {
    // RGB888 stores just the three colour bytes of a pixel, without the unused fourth byte of the
    // RGB32 image that paint() returns.
    if (!image.convertToFormat(QImage::Format_RGB888).save(path, "BMP")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// A w x h picture drawn `scale` times as large (w * scale x h * scale pixels): the same shapes at a
// finer resolution, for screens with more pixels per point.
QImage paint(int w, int h, const QColor& background, const Draw& draw, int scale = 1) {
    // RGB32 has no transparency, and a new QImage starts with undefined pixels, so the fill must
    // come before any drawing.
    QImage image(w * scale, h * scale, QImage::Format_RGB32);
    image.fill(background);
    QPainter p(&image);
    // Blended edge pixels would be neither the key nor the ink, and a keyed copy would show them
    // as a coloured fringe.
    p.setRenderHint(QPainter::Antialiasing, false);
    // The callbacks keep drawing in w x h units; at scale 2 a 1 x 1 fillRect covers 2 x 2 pixels.
    p.scale(scale, scale);
    draw(p);
    return image;
}

// The painter's scale with no offset (shapes filled, rectangles).
void unshift(QPainter& p) {
    // Nothing here rotates or shears, so m11 is the plain scale even after pen() has moved the
    // origin. Replacing the transform, instead of translating back, keeps repeated pen() calls
    // from adding up their offsets.
    const double scale = p.transform().m11();
    p.setTransform(QTransform::fromScale(scale, scale));
}
void pen(QPainter& p, const QColor& c, int width = 1) {
    // An aliased pen of odd width covers the pixels right of and below its line, one of even width
    // both sides alike. Scaled, an odd pen becomes an even one, so it moves half a pixel to cover
    // the same place.
    unshift(p);
    // At scale 2 a vertical line of width 1 at x = 4 is centred on pixel edge 8 and would cover
    // columns 7 and 8. The shift centres it on 9, so it covers 8 and 9, the same place as column 4
    // at scale 1. The offset stays in force until the next pen() or fill().
    if (p.transform().m11() > 1 && width % 2) p.translate(0.5, 0.5);
    // Square caps keep the end points of a line painted, and mitred joins keep the corners of
    // rectangles and polygons sharp.
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // Drops the brush a preceding fill() may have left, so shapes drawn next are outlines only.
    p.setBrush(Qt::NoBrush);
}
// With no pen a shape covers just its own rectangle, while an outline of width 1 reaches one pixel
// further. That is why filled icons take larger sizes than their outlined partners: 12 x 10 in
// tool05 against 11 x 9 in tool04.
void fill(QPainter& p, const QColor& c) {
    unshift(p);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
}

// Goes round the centre in 2 * points equal steps, switching between the outer and inner radius,
// so each tip is followed by a notch. Five points give ten vertices.
QPolygon starPolygon(double cx, double cy, double outer, double inner, int points) {
    QPolygon poly;
    for (int i = 0; i < points * 2; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        // Starts at -90 degrees, which is straight up because y grows downwards. For the star
        // brush (16, 17, 15, 6, 5) vertex 0 is (16, 2); vertex 1, at -54 degrees with radius 6, is
        // (19.5, 12.1), rounded to (20, 12).
        const double a = -M_PI / 2 + i * M_PI / points;
        poly << QPoint(static_cast<int>(std::lround(cx + r * std::cos(a))),
                       static_cast<int>(std::lround(cy + r * std::sin(a))));
    }
    return poly;
}

// ---- tool icons, indexed by tool number ----
const QColor kDark(40, 40, 40);
const QColor kBlue(30, 90, 200);
const QColor kRed(200, 40, 40);
const QColor kGreen(40, 150, 60);
const QColor kYellow(240, 200, 40);

// Each name becomes part of a file name, so the number in it, not the position in the list, ties a
// picture to its tool. The callbacks capture nothing and can be run again for the second scale.
std::vector<Item> toolIcons() {
    return {
        {"tool00",
         [](QPainter& p) {  // rectangular selection: dotted frame
             // Steps of two leave a gap after each dot. The sides use i + 1, so at i = 1 the top
             // dot and the left dot are the same pixel, (1, 2).
             for (int i = 1; i < 15; i += 2) {
                 p.fillRect(i, 2, 1, 1, kDark), p.fillRect(i, 13, 1, 1, kDark);
                 p.fillRect(1, i + 1, 1, 1, kDark), p.fillRect(14, i + 1, 1, 1, kDark);
             }
         }},
        {"tool01",
         [](QPainter& p) {  // pencil
             pen(p, kYellow, 3);
             p.drawLine(4, 11, 11, 4);
             // fillRect brings its own colour but still follows the transform. Calling fill()
             // first removes the half-pixel shift of the width 3 pen, which would otherwise also
             // move the red end at scale 2.
             fill(p, kDark);
             p.drawPolygon(QPolygon({QPoint(2, 14), QPoint(2, 11), QPoint(5, 14)}));
             p.fillRect(12, 2, 2, 2, kRed);
         }},
        {"tool02", [](QPainter& p) { pen(p, kDark, 2), p.drawLine(2, 13, 13, 2); }},
        {"tool03",
         [](QPainter& p) {  // fan of rays
             pen(p, kBlue);
             for (QPoint q : {QPoint(14, 2), QPoint(14, 7), QPoint(14, 13), QPoint(9, 14), QPoint(4, 14)})
                 p.drawLine(2, 2, q.x(), q.y());
         }},
        {"tool04", [](QPainter& p) { pen(p, kDark), p.drawRect(2, 3, 11, 9); }},
        {"tool05", [](QPainter& p) { fill(p, kBlue), p.drawRect(2, 3, 12, 10); }},
        {"tool06", [](QPainter& p) { pen(p, kDark), p.drawEllipse(2, 2, 11, 11); }},
        {"tool07", [](QPainter& p) { fill(p, kBlue), p.drawEllipse(2, 2, 12, 12); }},
        {"tool08", [](QPainter& p) { pen(p, kDark), p.drawEllipse(1, 4, 13, 7); }},
        {"tool09", [](QPainter& p) { fill(p, kBlue), p.drawEllipse(1, 4, 14, 8); }},
        {"tool10", [](QPainter& p) { pen(p, kDark), p.drawRoundedRect(2, 3, 11, 9, 3, 3); }},
        {"tool11", [](QPainter& p) { fill(p, kBlue), p.drawRoundedRect(2, 3, 12, 10, 3, 3); }},
        {"tool12",
         [](QPainter& p) {  // bucket with a drop
             fill(p, kDark);
             p.drawPolygon(QPolygon({QPoint(3, 6), QPoint(9, 1), QPoint(14, 6), QPoint(8, 12)}));
             fill(p, kBlue);
             // Painted over the larger dark shape, which stays visible as a rim; the order of the
             // two matters.
             p.drawPolygon(QPolygon({QPoint(5, 6), QPoint(9, 3), QPoint(12, 6), QPoint(8, 10)}));
             p.fillRect(2, 8, 2, 5, kBlue);
         }},
        {"tool13",
         [](QPainter& p) {  // spray can and dots
             p.fillRect(2, 7, 5, 8, kDark);
             p.fillRect(3, 5, 3, 2, kRed);
             for (QPoint q : {QPoint(9, 3), QPoint(12, 2), QPoint(11, 5), QPoint(14, 4), QPoint(10, 8),
                              QPoint(13, 7), QPoint(14, 10), QPoint(9, 11)})
                 p.fillRect(q.x(), q.y(), 1, 1, kBlue);
         }},
        {"tool14",
         [](QPainter& p) {  // closed free curve
             pen(p, kDark);
             QPainterPath path(QPointF(3, 12));
             path.cubicTo(0, 2, 10, 0, 13, 5);
             // Ends on the starting point (3, 12), so the outline closes without closeSubpath().
             path.cubicTo(15, 10, 8, 15, 3, 12);
             p.drawPath(path);
         }},
        {"tool15",
         [](QPainter& p) {
             pen(p, kDark);
             // drawPolygon joins the last point to the first by itself, and pen() has removed the
             // brush, so the inside stays background.
             p.drawPolygon(
                 QPolygon({QPoint(2, 12), QPoint(5, 2), QPoint(13, 4), QPoint(10, 9), QPoint(14, 14)}));
         }},
        {"tool16",
         [](QPainter& p) {  // magic bag with a star
             fill(p, QColor(150, 90, 40));
             p.drawEllipse(2, 5, 12, 10);
             p.fillRect(6, 2, 4, 4, QColor(150, 90, 40));
             fill(p, kYellow);
             p.drawPolygon(starPolygon(8, 10, 4, 2, 5));
         }},
        {"tool17",
         [](QPainter& p) {  // eraser block
             fill(p, QColor(230, 120, 140));
             p.drawPolygon(QPolygon({QPoint(1, 10), QPoint(8, 3), QPoint(14, 8), QPoint(7, 15)}));
             fill(p, QColor(250, 250, 250));
             // Shares the corners (1, 10) and (7, 15) with the block above. The other two, (4, 7)
             // and (10, 12), lie on its edges, so the light part never sticks out.
             p.drawPolygon(QPolygon({QPoint(1, 10), QPoint(4, 7), QPoint(10, 12), QPoint(7, 15)}));
         }},
        {"tool18",
         [](QPainter& p) {  // eyedropper
             pen(p, kDark, 2);
             p.drawLine(3, 12, 10, 5);
             fill(p, kDark);
             p.drawEllipse(10, 1, 4, 4);
             p.fillRect(2, 13, 2, 2, kRed);
         }},
        {"tool19",
         [](QPainter& p) {  // stamp
             p.fillRect(6, 2, 4, 6, kDark);
             p.fillRect(3, 8, 10, 3, kDark);
             p.fillRect(2, 12, 12, 2, kRed);
         }},
        {"tool20",
         [](QPainter& p) {  // left-to-right gradient
             // The factors fit just this range: x = 1 gives (27, 52, 215) and x = 14 gives (248,
             // 208, 20). At x = 15 red would be 265, which is not a valid QColor component.
             for (int x = 1; x < 15; ++x)
                 p.fillRect(x, 3, 1, 10, QColor(10 + 17 * x, 40 + 12 * x, 230 - 15 * x));
         }},
        {"tool21",
         [](QPainter& p) {  // letter A
             pen(p, kDark, 2);
             p.drawLine(3, 14, 8, 2);
             p.drawLine(8, 2, 13, 14);
             // At y = 10 the legs are at about x = 4.7 and 11.3, so the bar runs from one to the
             // other.
             p.drawLine(5, 10, 11, 10);
         }},
    };
}

// ---- brushes: black ink on magenta, 32 x 32 ----
std::vector<Item> brushes() {
    return {
        {"star", [](QPainter& p) { fill(p, kInk), p.drawPolygon(starPolygon(16, 17, 15, 6, 5)); }},
        {"heart",
         [](QPainter& p) {
             fill(p, kInk);
             p.drawEllipse(3, 5, 14, 14);
             p.drawEllipse(15, 5, 14, 14);
             // The lobes overlap in columns 15 and 16; the triangle fills the space below them and
             // runs down to the point.
             p.drawPolygon(QPolygon({QPoint(4, 15), QPoint(28, 15), QPoint(16, 29)}));
         }},
        {"leaf",
         [](QPainter& p) {
             fill(p, kInk);
             QPainterPath path(QPointF(4, 28));
             path.cubicTo(2, 10, 14, 2, 29, 3);
             path.cubicTo(29, 18, 20, 29, 4, 28);
             p.drawPath(path);
             // Must follow the fill: the vein is made of background colour, so a keyed copy leaves
             // it open.
             pen(p, kKey, 1);
             p.drawLine(6, 26, 25, 7);
         }},
        {"paw",
         [](QPainter& p) {
             fill(p, kInk);
             p.drawEllipse(8, 15, 16, 13);
             for (QPoint q : {QPoint(3, 9), QPoint(10, 3), QPoint(18, 3), QPoint(25, 9)})
                 p.drawEllipse(q.x(), q.y(), 6, 8);
         }},
        {"snowflake",
         [](QPainter& p) {
             pen(p, kInk, 2);
             // Six arms 60 degrees apart, each with two twigs starting 9 units out and leaning 0.9
             // radians to either side. For i = 0 the tip is (30, 16), the twigs start at (25, 16),
             // and one ends near (27.5, 19.1).
             for (int i = 0; i < 6; ++i) {
                 const double a = i * M_PI / 3;
                 const QPointF c(16, 16), tip(16 + 14 * std::cos(a), 16 + 14 * std::sin(a));
                 p.drawLine(c, tip);
                 const QPointF mid(16 + 9 * std::cos(a), 16 + 9 * std::sin(a));
                 p.drawLine(mid, QPointF(mid.x() + 4 * std::cos(a + 0.9), mid.y() + 4 * std::sin(a + 0.9)));
                 p.drawLine(mid, QPointF(mid.x() + 4 * std::cos(a - 0.9), mid.y() + 4 * std::sin(a - 0.9)));
             }
         }},
        {"grass",
         [](QPainter& p) {
             pen(p, kInk, 2);
             const int tops[][2] = {{2, 8}, {7, 2}, {12, 10}, {16, 4}, {21, 12}, {25, 3}, {30, 9}};
             // The feet are evenly spaced and the tops come from the table: the first blade runs
             // from (3, 30) to (2, 8), the last from (27, 30) to (30, 9). The bound 7 must match
             // the number of rows.
             for (int i = 0; i < 7; ++i) p.drawLine(3 + 4 * i, 30, tops[i][0], tops[i][1]);
         }},
        {"splat",
         [](QPainter& p) {
             fill(p, kInk);
             p.drawEllipse(8, 8, 16, 16);
             for (QRect r :
                  {QRect(2, 4, 5, 5), QRect(25, 3, 4, 4), QRect(26, 22, 5, 5), QRect(3, 24, 4, 4),
                   QRect(15, 1, 3, 5), QRect(14, 26, 4, 5), QRect(1, 14, 5, 3), QRect(27, 14, 4, 3)})
                 p.drawEllipse(r);
         }},
        {"note",
         [](QPainter& p) {
             fill(p, kInk);
             p.drawEllipse(4, 21, 10, 8);
             p.drawEllipse(18, 18, 10, 8);
             p.fillRect(12, 4, 2, 21, kInk);
             p.fillRect(26, 2, 2, 20, kInk);
             p.drawPolygon(QPolygon({QPoint(12, 4), QPoint(28, 1), QPoint(28, 6), QPoint(12, 9)}));
         }},
        {"ring", [](QPainter& p) { pen(p, kInk, 4), p.drawEllipse(4, 4, 23, 23); }},
    };
}

// ---- textures: 32 x 32 colour tiles that repeat seamlessly ----
std::vector<Item> textures() {
    // Every entry covers the whole tile, so none of the magenta background given by main() is
    // left. Patterns must fit the 32 pixel period, or a seam shows where tiles meet.
    return {
        {"bricks",
         [](QPainter& p) {
             p.fillRect(0, 0, 32, 32, QColor(170, 60, 40));
             const QColor mortar(210, 200, 185);
             // There is no line at the bottom edge, because the next tile's row 0 supplies it. The
             // upright joints work the same way: 0 and 16 in even rows, 8 and 24 in odd ones.
             for (int y : {0, 8, 16, 24}) p.fillRect(0, y, 32, 1, mortar);
             for (int row = 0; row < 4; ++row)
                 for (int x : (row % 2 == 0) ? std::vector<int>{0, 16} : std::vector<int>{8, 24})
                     p.fillRect(x, row * 8, 1, 8, mortar);
         }},
        {"wood",
         [](QPainter& p) {
             for (int y = 0; y < 32; ++y)
                 for (int x = 0; x < 32; ++x) {
                     // The inner sine repeats after 32 columns and the outer one after 8 rows, so
                     // both fit the tile. With v from -1 to 1, k stays within -18 to 18 and the
                     // colour parts within range; at x = 0, y = 2, v is 1 and the colour is (178,
                     // 123, 64).
                     const double v = std::sin((y + 2.0 * std::sin(x * M_PI / 16)) * M_PI / 4);
                     const int k = static_cast<int>(v * 18);
                     p.fillRect(x, y, 1, 1, QColor(160 + k, 105 + k, 55 + k / 2));
                 }
         }},
        {"checker",
         [](QPainter& p) {
             // An even number of squares each way keeps the colours alternating across the tile
             // border.
             for (int y = 0; y < 4; ++y)
                 for (int x = 0; x < 4; ++x)
                     p.fillRect(x * 8, y * 8, 8, 8, (x + y) % 2 ? QColor(40, 40, 40) : QColor(235, 235, 235));
         }},
        {"weave",
         [](QPainter& p) {
             p.fillRect(0, 0, 32, 32, QColor(60, 90, 150));
             for (int y = 0; y < 4; ++y)
                 for (int x = 0; x < 4; ++x) {
                     // Odd cells hold an upright strand and even cells a level one, each 4 pixels
                     // thick with 2 pixels of ground on both sides. Cell (1, 0) paints columns 10
                     // to 13 over rows 0 to 7.
                     const QColor c = (x + y) % 2 ? QColor(200, 170, 90) : QColor(230, 210, 140);
                     if ((x + y) % 2)
                         p.fillRect(x * 8 + 2, y * 8, 4, 8, c);
                     else
                         p.fillRect(x * 8, y * 8 + 2, 8, 4, c);
                 }
         }},
        {"dots",
         [](QPainter& p) {
             p.fillRect(0, 0, 32, 32, QColor(250, 240, 200));
             fill(p, QColor(220, 60, 90));
             // The dots lie wholly inside the tile, and the second row is shifted by 8, half the
             // spacing of 16, which also holds across the border.
             for (QPoint q : {QPoint(2, 2), QPoint(18, 2), QPoint(10, 18), QPoint(26, 18)})
                 p.drawEllipse(q.x(), q.y(), 5, 5);
         }},
        {"stone",
         [](QPainter& p) {
             // The fixed seed makes the noise the same on every run; changing it, or the order of
             // the loops, changes the picture.
             unsigned s = 12345;
             for (int y = 0; y < 32; ++y)
                 for (int x = 0; x < 32; ++x) {
                     // Unsigned arithmetic wraps on overflow by definition, which this generator
                     // relies on. The low bits of such a sequence repeat quickly, so the next line
                     // takes the higher ones, giving k from 0 to 39.
                     s = s * 1103515245u + 12345u;
                     const int k = static_cast<int>((s >> 16) % 40);
                     p.fillRect(x, y, 1, 1, QColor(110 + k, 110 + k, 115 + k));
                 }
         }},
        {"waves",
         [](QPainter& p) {
             p.fillRect(0, 0, 32, 32, QColor(30, 120, 190));
             for (int band = 0; band < 4; ++band)
                 for (int x = 0; x < 32; ++x) {
                     // The sine completes one turn in 32 columns, so left and right edges meet. In
                     // band 0 y can be negative, and % keeps the sign in C++, hence the added 32
                     // below: at x = 24, y is -2 and becomes row 30.
                     const int y = band * 8 + static_cast<int>(std::lround(2 * std::sin(x * M_PI / 16)));
                     p.fillRect(x, (y + 32) % 32, 1, 2, QColor(200, 230, 250));
                 }
         }},
        {"scales",
         [](QPainter& p) {
             p.fillRect(0, 0, 32, 32, QColor(60, 140, 90));
             pen(p, QColor(20, 70, 40));
             for (int row = 0; row < 5; ++row)
                 for (int col = -1; col < 5; ++col) {
                     // Odd rows are shifted by half a scale. Column -1 then starts at x = -4 and
                     // supplies the right half of the scale that the right edge cuts off.
                     const int x = col * 8 + (row % 2) * 4;
                     // Angles are in sixteenths of a degree and run anticlockwise from the right,
                     // so this is the lower half of the circle, from its left end to its right
                     // end.
                     p.drawArc(x, row * 8 - 4, 8, 8, 180 * 16, 180 * 16);
                 }
         }},
        {"grid",
         [](QPainter& p) {
             p.fillRect(0, 0, 32, 32, QColor(255, 255, 255));
             for (int i = 0; i < 32; i += 8)
                 p.fillRect(i, 0, 1, 32, QColor(120, 160, 220)),
                     p.fillRect(0, i, 32, 1, QColor(120, 160, 220));
         }},
    };
}

// The window icon: a 32 x 32 palette with a pencil, on a transparent background.
QImage windowIcon() {
    // Needs an alpha channel, unlike the pictures from paint(), so it is drawn directly here and
    // not through an Item.
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    fill(p, QColor(225, 190, 130));
    p.drawEllipse(1, 4, 28, 24);
    fill(p, Qt::transparent);
    // Painting a transparent colour normally changes nothing; Clear mode makes the covered pixels
    // transparent, which cuts the thumb hole.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(17, 18, 6, 6);
    // Without this the dabs and the pencil would erase too.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QColor dabs[] = {kRed, kBlue, kGreen, kYellow};
    const QPoint at[] = {QPoint(6, 10), QPoint(13, 7), QPoint(6, 18), QPoint(20, 9)};
    // Colours and positions are paired by index, so both arrays need the same length and order.
    for (int i = 0; i < 4; ++i) fill(p, dabs[i]), p.drawEllipse(at[i].x(), at[i].y(), 5, 5);
    pen(p, kDark, 3);
    p.drawLine(12, 28, 29, 11);
    return image;
}

bool writeAll(const QString& folder, const std::vector<Item>& items, int w, int h, const QColor& bg,
              const char* suffix, int scale = 1) {
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
        return false;
    }
    // In the loop the write stands left of `&& ok`, so it runs even after a failure and each file
    // that cannot be written is reported.
    bool ok = true;
    for (const Item& item : items)
        ok = writeBmp(paint(w, h, bg, item.draw, scale), folder + "/" + item.name + suffix) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before the argument check because QGuiApplication takes Qt's own options, such as
    // -platform, out of argc and argv.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    bool ok = writeAll(root + "/icons", toolIcons(), 16, 16, kKey, ".bmp");
    // Here too the call stands before `&& ok`, so one failed group does not keep the later ones
    // from being written.
    ok = writeAll(root + "/icons", toolIcons(), 16, 16, kKey, "@2x.bmp", 2) && ok;
    // save() does not create folders; this relies on writeAll() having made icons/ above.
    ok = windowIcon().save(root + "/icons/quillora.png", "PNG") && ok;
    ok = writeAll(root + "/Data/brushs", brushes(), 32, 32, kKey, ".bmp") && ok;
    ok = writeAll(root + "/Data/pattens", textures(), 32, 32, kKey, ".bmp") && ok;
    return ok ? 0 : 1;
}
