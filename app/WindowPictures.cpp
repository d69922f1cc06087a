// The window pictures, painted with QPainter onto pixmaps of their fixed sizes.
#include "app/WindowPictures.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace WindowPictures {
namespace {

// A pixmap made by size alone starts with undefined pixels, so the fill has to come before any
// painting. The default transparent fill also gives the picture an alpha channel, so whatever lies
// behind it shows around the shape.
QPixmap blank(int w, int h, const QColor& fill = Qt::transparent) {
    QPixmap p(w, h);
    p.fill(fill);
    return p;
}

}  // namespace

QPixmap ErrorSign(int size) {
    QPixmap p = blank(size, size);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(200, 30, 30));
    g.setPen(QPen(QColor(120, 10, 10), 1.5));
    // The pen is centred on the outline and reaches 0.75 pixel beyond it, so the one-pixel inset
    // keeps the antialiased rim inside the pixmap: at size 40 it ends at 39.75.
    g.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::white);
    // The bar scales with the disc and stays centred, as 0.42 plus half of 0.16 is 0.5. At size 40
    // it is 24 x 6.4 at (8, 16.8); only its corner radius is fixed.
    g.drawRoundedRect(QRectF(size * 0.2, size * 0.42, size * 0.6, size * 0.16), 2, 2);
    return p;
}

QPixmap ErrorStripe(int w, int h) {
    QPixmap p = blank(w, h);
    QPainter g(&p);
    QLinearGradient band(0, 0, w, 0);
    band.setColorAt(0, QColor(255, 236, 236));
    // Alpha 0 at the right end lets the band fade into the window behind it instead of stopping at
    // an edge.
    band.setColorAt(1, QColor(255, 255, 255, 0));
    g.fillRect(0, 0, w, h, band);
    return p;
}

QPixmap Attention(int size) {
    QPixmap p = blank(size, size);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath tri;
    // Dividing by 2.0 keeps the half pixel of an odd size, so the tip stays midway between the
    // base corners. Size 28 gives (14, 1), (27, 26) and (1, 26).
    tri.moveTo(size / 2.0, 1);
    tri.lineTo(size - 1, size - 2);
    tri.lineTo(1, size - 2);
    tri.closeSubpath();
    g.setPen(QPen(QColor(150, 110, 0), 1.5));
    g.setBrush(QColor(255, 205, 40));
    g.drawPath(tri);
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::black);
    // The mark's width is fixed while its height follows the size: at 28 it covers x 12.5 to 15.5
    // and y 8.96 to 19.04, and the dot starts below it at y 21.
    g.drawRect(QRectF(size / 2.0 - 1.5, size * 0.32, 3, size * 0.36));
    g.drawEllipse(QRectF(size / 2.0 - 1.8, size * 0.75, 3.6, 3.6));
    return p;
}

QPixmap Shredder() {
    QPixmap p = blank(42, 43);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The sheet going in, with a folded corner and lines of text.
    g.setPen(QPen(QColor(90, 90, 90), 1));
    g.setBrush(Qt::white);
    QPainterPath sheet;
    sheet.moveTo(10, 2);
    sheet.lineTo(26, 2);
    sheet.lineTo(32, 8);
    sheet.lineTo(32, 20);
    sheet.lineTo(10, 20);
    sheet.closeSubpath();
    g.drawPath(sheet);
    for (int y = 8; y <= 16; y += 4) g.drawLine(13, y, 28, y);
    // The shredder's body.
    g.setBrush(QColor(70, 90, 130));
    g.setPen(QPen(QColor(30, 40, 70), 1));
    // Painted after the sheet, so the body covers the sheet's last rows (y 18 to 20) and the paper
    // seems to enter it.
    g.drawRoundedRect(QRectF(3, 18, 36, 12), 3, 3);
    g.setBrush(QColor(230, 60, 40));
    g.drawEllipse(QRectF(32, 21, 4, 4));
    // The strips coming out below.
    g.setPen(QPen(QColor(110, 110, 110), 2));
    // x runs 9, 13, 17 and so on to 33, and x % 8 alternates between 1 and 5, so neighbouring
    // strips lean in opposite directions.
    for (int x = 9; x <= 33; x += 4) g.drawLine(x, 31, x + (x % 8 == 1 ? 1 : -1), 41);
    return p;
}

QPixmap DeleteHighlight() {
    QPixmap p = blank(75, 29);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(220, 40, 40, 200), 2));
    g.setBrush(QColor(255, 200, 200, 90));
    // Half of the 2-pixel pen lies outside the rectangle, so the frame's outer edge falls exactly
    // on the 75 x 29 border without being cut.
    g.drawRoundedRect(QRectF(1, 1, 73, 27), 5, 5);
    return p;
}

QPixmap InfoSmall() {
    QPixmap p = blank(16, 16);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(40, 100, 200));
    g.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    g.setBrush(Qt::white);
    g.drawEllipse(QRectF(7, 3, 2.2, 2.2));
    g.drawRect(QRectF(7, 6.5, 2.2, 6.5));
    return p;
}

QPixmap AboutBackground() {
    QPixmap p = blank(633, 339);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 339);
    sky.setColorAt(0, QColor(20, 40, 90));
    sky.setColorAt(1, QColor(70, 130, 190));
    g.fillRect(p.rect(), sky);
    // A few soft brush strokes of colour across the picture.
    const QColor strokes[] = {QColor(237, 28, 36, 150), QColor(255, 200, 40, 150), QColor(60, 200, 120, 150),
                              QColor(170, 90, 220, 150)};
    // The bound must match the number of colours in strokes. Each pass starts 40 pixels lower with
    // a pen 2 pixels thinner, from y 120 and width 14 to y 240 and width 8. No brush may be set
    // before this loop, or drawPath would fill the open curves as well.
    for (int i = 0; i < 4; ++i) {
        QPainterPath path;
        path.moveTo(40, 120 + i * 40);
        path.cubicTo(200, 60 + i * 50, 380, 220 + i * 20, 600, 110 + i * 45);
        g.setPen(QPen(strokes[i], 14 - i * 2, Qt::SolidLine, Qt::RoundCap));
        g.drawPath(path);
    }
    QFont title = g.font();
    title.setPointSize(30);
    title.setBold(true);
    g.setFont(title);
    g.setPen(QColor(255, 255, 255, 230));
    g.drawText(QRect(0, 40, 633, 70), Qt::AlignCenter, QStringLiteral("Pelmora"));
    return p;
}

QPixmap HomeLink() {
    QPixmap p = blank(82, 25);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(255, 255, 255, 200), 1));
    g.setBrush(QColor(255, 255, 255, 60));
    // The half-pixel offset puts the one-pixel pen on whole pixels, from 0 to 82 across, which
    // keeps the straight edges sharp under antialiasing.
    g.drawRoundedRect(QRectF(0.5, 0.5, 81, 24), 6, 6);
    g.setPen(Qt::white);
    g.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("主页"));
    return p;
}

QPixmap NewCanvasBanner() {
    QPixmap p = blank(565, 154);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wash(0, 0, 565, 154);
    wash.setColorAt(0, QColor(250, 245, 230));
    wash.setColorAt(1, QColor(200, 225, 250));
    g.fillRect(p.rect(), wash);
    // An easel-like canvas with a few dabs of paint.
    g.setPen(QPen(QColor(120, 80, 40), 3));
    g.drawLine(60, 140, 90, 20);
    g.drawLine(120, 140, 90, 20);
    g.setBrush(Qt::white);
    g.setPen(QPen(QColor(90, 90, 90), 1));
    // The opaque white sheet is painted over the legs and hides them between y 40 and 100, leaving
    // the peak and the feet visible.
    g.drawRect(QRectF(52, 40, 76, 60));
    const QColor dabs[] = {QColor(237, 28, 36), QColor(34, 177, 76), QColor(63, 72, 204),
                           QColor(255, 201, 14)};
    for (int i = 0; i < 4; ++i) {
        g.setPen(Qt::NoPen);
        g.setBrush(dabs[i]);
        // i % 2 drops every second dab by 18 pixels: (60, 55), (76, 73), (92, 55), (108, 73). The
        // last ends at (120, 85), still inside the sheet.
        g.drawEllipse(QRectF(60 + i * 16, 55 + (i % 2) * 18, 12, 12));
    }
    QFont big = g.font();
    big.setPointSize(24);
    big.setBold(true);
    g.setFont(big);
    g.setPen(QColor(40, 60, 110));
    g.drawText(QRect(160, 30, 390, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Pelmora2012"));
    QFont small = g.font();
    small.setPointSize(11);
    // The painter's font is the bold title font by now, so the copy must have bold switched off
    // again.
    small.setBold(false);
    g.setFont(small);
    g.setPen(QColor(70, 70, 70));
    g.drawText(QRect(162, 82, 390, 40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("新建一张画布,开始绘画"));
    return p;
}

}  // namespace WindowPictures

// Acts on the press, not the release. An empty Click is tested first because calling an empty
// std::function throws; such a press, like one of another button, gets QLabel's own handling. The
// event is accepted before Click runs, and nothing of the widget is used afterwards, as the
// handler may close the window.
void ClickImage::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && Click) {
        event->accept();
        Click();
        return;
    }
    QLabel::mousePressEvent(event);
}
