// Ways of writing a picture box's pixels that bypass the record of changes; each WRITE_CASE must
// fail to compile. Case 0 writes through the recorded paths and must compile, so that a failure
// of the others is the const access and not the build line.
#include "platform/forms/PictureBox.h"

void Write(forms::PictureBox& box) {
#if WRITE_CASE == 0
    box.WriteImage()->at(0, 0) = 1;
    box.WriteImage({0, 0, 1, 1})->fill(0);
    box.ReplaceImage(raster::Surface(box.ScaleWidth(), box.ScaleHeight()));
    raster::SetPixel(box.hDC(), 0, 0, 0);
    (void)box.Image().at(0, 0);
    (void)box.hDC()->target()->at(0, 0);
    const raster::HDC plain = box.hDC();
    (void)plain->target()->at(0, 0);
    raster::BitBlt(box.hDC(), 0, 0, 1, 1, box.ImageDC(), 0, 0);
#elif WRITE_CASE == 1
    box.Image().at(0, 0) = 1;
#elif WRITE_CASE == 2
    box.Image().fill(0);
#elif WRITE_CASE == 3
    raster::Surface& image = box.Image();
    (void)image;
#elif WRITE_CASE == 4
    box.Image().row(0)[0] = 1;
#elif WRITE_CASE == 5
    box.Image() = raster::Surface(1, 1);
#elif WRITE_CASE == 6
    box.Screen().fill(0);
#elif WRITE_CASE == 7
    box.screenPixels().data()[0] = 1;
#elif WRITE_CASE == 8
    auto writer = box.WriteImage();
    auto copy = writer;  // a copy would record the rectangle twice, or after the box has moved on
#elif WRITE_CASE == 9
    box.hDC()->surface->at(0, 0) = 1;
#elif WRITE_CASE == 10
    box.ImageDC()->surface->fill(0);
#elif WRITE_CASE == 11
    raster::Surface* surface = box.hDC()->target();
    (void)surface;
#elif WRITE_CASE == 12
    raster::HDC dc = box.hDC();  // a plain context gives its surface out read-only as well
    dc->surface->at(0, 0) = 1;
#endif
}
