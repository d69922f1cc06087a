// Internal to platform/raster: closed figures (rectangles, ellipses, rounded rectangles, circles)
// as one shape, a rounded rectangle, given by the path the pen follows.
//
// Coordinates are doubled so that every value is whole: pixel x has its centre at 2x + 1. A
// Figure is the rectangle [left2, right2] x [top2, bottom2] with corners rounded by quarter
// ellipses of semi-axes (a2, b2); an ellipse has a2 = half its width, a rectangle a2 = b2 = 0. A
// pixel belongs to a figure when its centre lies inside or on it (decided exactly in integers).
//
// Drawing a figure with a pen of width w: at w = 1 the outline is the set of pixels of the figure
// grown by half a pixel that have a 4-neighbour outside it (a clean 8-connected ring whose outer
// pixels are those of the path); at w >= 2 it is the figure grown by w/2 minus the figure shrunk by
// w/2 (the pen centred on the path). The interior (brush) is what lies inside the outline. Cosmetic
// dash styles at width 1 are counted in pixel steps along the path, clockwise from the left end
// of the top side.
#pragma once
#include <cstdint>

#include "platform/raster/Spans.h"

namespace raster::detail {

struct Figure {
    std::int64_t left2 = 0, top2 = 0, right2 = -1, bottom2 = -1;
    std::int64_t a2 = 0, b2 = 0;

    bool empty() const { return right2 < left2 || bottom2 < top2; }
    // The figure grown (by > 0) or shrunk (by < 0) by `by` doubled units; corner radii follow,
    // but a sharp-cornered figure keeps sharp corners.
    Figure offset(std::int64_t by) const;
    bool contains(std::int64_t x, std::int64_t y) const;
    // The pixels of row y inside the figure: x0..x1 inclusive; false when none.
    bool rowSpan(std::int64_t y, std::int64_t& x0, std::int64_t& x1) const;
    // Rows y0..y1 (inclusive) whose centres fall within the figure's height.
    void rows(std::int64_t& y0, std::int64_t& y1) const;
};

// Pen path of a GDI figure in the box [left, right) x [top, bottom) (normalised here): through the
// centres of its outermost pixels, corners rounded by an ellipse of ew x eh pixels (0 = sharp).
Figure BoxFigure(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                 std::int64_t ew, std::int64_t eh);
Figure EllipseFigure(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);
// Circle of radius r around the centre of pixel (cx, cy).
Figure CircleFigure(std::int64_t cx, std::int64_t cy, std::int64_t r);

// Draws the figure's interior with `brush` (when it paints) and its outline with `pen` (when it
// paints) at the given width and style; a null pen leaves the brush to cover the whole figure as
// a one-pixel pen would have drawn it.
void DrawFigure(SpanPainter& pen, SpanPainter& brush, const Figure& path, int width, int style, bool penNull);

}  // namespace raster::detail
