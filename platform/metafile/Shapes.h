// Outlines of the curved figures as point lists: ellipses, rounded rectangles, elliptic arcs
// and cubic Bézier curves. Boxes are given as (x0, y0, x1, y1) with x0 <= x1, y0 <= y1, y down.
// The number of points follows the size, bounded so that absurd radii cost no more than a few
// thousand points.
#pragma once
#include "Scan.h"

namespace metafile::detail {

Figure EllipseOutline(double x0, double y0, double x1, double y1);
Figure RoundRectOutline(double x0, double y0, double x1, double y1, double cornerW, double cornerH);
// The arc of the box's ellipse from the ray through `start` to the ray through `end` (both seen
// from the centre), counter-clockwise on screen unless `clockwise`. Equal rays give the whole
// ellipse. The first and last points lie on the rays.
Figure ArcOutline(double x0, double y0, double x1, double y1, PointD start, PointD end, bool clockwise);
// Appends the flattened cubic from p0 through c1, c2 to p3 (p0 itself not appended).
void AppendBezier(Figure& out, PointD p0, PointD c1, PointD c2, PointD p3);

}  // namespace metafile::detail
