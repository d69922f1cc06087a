// The fixed face pictures of the two controls, generated row by row:
// - the flat button's normal (light grey) and active (blue, with a small white arrow head near the
//   right edge) faces, both 113 x 25 pixels;
// - the colour palette's face, a light neutral-grey vertical ramp from level 246 on the top row to
//   242 on the bottom row.
#pragma once
#include "platform/forms/Picture.h"
#include "platform/raster/Color.h"
#include "platform/raster/Surface.h"

namespace controls {

constexpr int kFaceWidth = 113;
constexpr int kFaceHeight = 25;

// Row colours of the two button faces (row 0 at the top).
raster::COLORREF NormalFaceRow(int row);
raster::COLORREF ActiveFaceRow(int row);

// Arrow head of the active face: for each of its rows the first and last column it covers.
struct ArrowRow {
    int row;
    int firstX;
    int lastX;
};
inline constexpr ArrowRow kArrowRows[] = {{9, 104, 106},  {10, 104, 107}, {11, 104, 108},
                                          {12, 104, 108}, {13, 104, 107}, {14, 104, 106}};

// The faces as 113 x 25 surfaces. The arrow is white except its right-most pixel in each row (the
// point and the slanted edges), which is the white averaged with the row's blue.
raster::Surface MakeNormalFace();
raster::Surface MakeActiveFace();
// The same as shared pictures, built once.
const forms::Picture& NormalFacePicture();
const forms::Picture& ActiveFacePicture();

// The palette face, `width` x `height` pixels: grey level 246 + (242 - 246) * y / (height - 1),
// rounded half to even, on row y.
raster::Surface MakePaletteFace(int width, int height);

}  // namespace controls
