// The shape tools of frmmain: straight line, hollow and solid rectangles, circles, ellipses and
// rounded rectangles (tools 2, 4..11) with their rubber bands, and the polygon chain (tool 15)
// whose last vertex is (MarkX, MarkY) and which only a double-click on the canvas ends.
#include <cmath>

#include "app/frmmain.h"
#include "platform/raster/Gdi.h"

namespace {
constexpr int kFillSolid = 0;
constexpr int kCornerEllipse = 12;

int nearest(float v) {
    return static_cast<int>(std::nearbyint(v));
}

bool isSolidFigure(int tool) {
    return tool == kToolFilledCircle || tool == kToolFilledEllipse || tool == kToolFilledRoundRect;
}

// The shape of `tool` from P to Q on the canvas's current target, in the current pen and brush.
void drawShape(forms::PictureBox& canvas, int tool, float px, float py, float qx, float qy) {
    switch (tool) {
        case kToolLine:
        case kToolPolygon:
            canvas.Line(px, py, qx, qy);
            break;
        case kToolRectangle:
            canvas.Box(px, py, qx, qy);
            break;
        case kToolFilledRectangle:
            canvas.FilledBox(px, py, qx, qy);
            break;
        case kToolCircle:
        case kToolFilledCircle:
            canvas.Circle(px, py, std::sqrt((qy - py) * (qy - py) + (qx - px) * (qx - px)));
            break;
        case kToolEllipse:
        case kToolFilledEllipse:
            raster::Ellipse(canvas.hDC(), nearest(px), nearest(py), nearest(qx), nearest(qy));
            canvas.flushScreen();
            break;
        case kToolRoundRect:
        case kToolFilledRoundRect:
            raster::RoundRect(canvas.hDC(), nearest(px), nearest(py), nearest(qx), nearest(qy),
                              kCornerEllipse, kCornerEllipse);
            canvas.flushScreen();
            break;
        default:
            break;
    }
}
}  // namespace

void frmmain::ShapeRubberBand(float X, float Y) {
    if (isSolidFigure(CurrentTool)) {
        SrcDc.SetFillColor(SrcDc.ForeColor());
        SrcDc.SetFillStyle(kFillSolid);
    }
    SrcDc.Refresh();  // wipes the previous rubber band
    drawShape(SrcDc, CurrentTool, LastX, LastY, X, Y);
}

void frmmain::ShapeRelease(float X, float Y) {
    // The fill colour is still the drawing colour set by the last move.
    if (isSolidFigure(CurrentTool)) SrcDc.SetFillStyle(kFillSolid);
    drawShape(SrcDc, CurrentTool, LastX, LastY, X, Y);
}

void frmmain::PolygonPress(float X, float Y) {
    if (!PolygonOpen) {
        MarkX = X;
        MarkY = Y;
        SrcDc.PSet(MarkX, MarkY);
        PolygonOpen = true;
        return;
    }
    SrcDc.Line(MarkX, MarkY, X, Y);  // joins the chain's last vertex to the new press point
}

void frmmain::PolygonRelease(float X, float Y) {
    SrcDc.Line(LastX, LastY, X, Y);
    SrcDc.Line(LastX, LastY, MarkX, MarkY);  // repeats the joining segment of the press
    MarkX = X;
    MarkY = Y;
}
