// Ways of writing a context's surface without first declaring the rectangle about to change; each
// WRITE_CASE other than 0 must fail to compile. Case 0 writes through the declaring paths and must
// compile, so that a failure of the others is the missing declaration and not the build line.
#include "platform/raster/Spans.h"
#include "platform/raster/SurfaceAccess.h"

void Write(raster::HDC dc, raster::detail::SpanPainter& painter) {
#if WRITE_CASE == 0
    raster::SurfaceAccess::Writable(dc, raster::RECT{0, 0, 1, 1})->at(0, 0) = 1;
    raster::Surface& out = painter.writable(raster::RECT{0, 0, 1, 1});
    painter.plotUnchecked(out, 0, 0);
    (void)painter.surface().at(0, 0);
#elif WRITE_CASE == 1
    raster::SurfaceAccess::Writable(dc)->at(0, 0) = 1;  // the whole surface, undeclared
#elif WRITE_CASE == 2
    painter.surface().at(0, 0) = 1;
#elif WRITE_CASE == 3
    raster::Surface& s = painter.surface();
    (void)s;
#elif WRITE_CASE == 4
    painter.plotUnchecked(painter.surface(), 0, 0);
#endif
}
