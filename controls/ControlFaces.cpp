// Generators of the controls' face pictures (see ControlFaces.h).
#include "controls/ControlFaces.h"

#include <cmath>

namespace controls {
namespace {

using raster::RGB;

// Paints the face pictures one row at a time, each row a rectangle one pixel high. Button rows
// take their colour from the fixed tables below, while the palette face computes its grey from the
// row number. The two button faces are built once and shared as static pictures; a palette face is
// built anew for each call, at the size asked for.
constexpr int kNormalGrey[15] = {255, 255, 255, 255, 255, 254, 254, 252, 251, 251, 250, 248, 247, 244, 241};
// The lower ten rows carry a faint purple tint: red and blue equal, green lower.
constexpr int kNormalTinted[10][3] = {{240, 239, 240}, {237, 236, 237}, {235, 234, 235}, {233, 231, 233},
                                      {231, 229, 231}, {228, 226, 228}, {226, 224, 226}, {224, 222, 224},
                                      {221, 219, 221}, {220, 217, 220}};
// Green and blue per row; ActiveFaceRow supplies red as 0. If kFaceHeight grew without new entries
// here, the extra rows would be zero-filled and come out black.
constexpr int kActiveGreenBlue[kFaceHeight][2] = {{172, 237}, {171, 237}, {170, 236}, {170, 235}, {168, 234},
                                                  {167, 234}, {166, 233}, {165, 232}, {163, 231}, {162, 230},
                                                  {160, 228}, {159, 228}, {157, 226}, {156, 225}, {154, 224},
                                                  {152, 223}, {150, 221}, {149, 221}, {147, 219}, {146, 218},
                                                  {144, 217}, {143, 216}, {141, 215}, {140, 214}, {139, 213}};

// Average with halves rounded up: Mid(255, 162) = 418 / 2 = 209.
int Mid(int a, int b) {
    return (a + b + 1) / 2;
}

}  // namespace

// Unchecked: row must be 0..24. Row 15 is the first tinted one, and row 25 would read past the
// table.
raster::COLORREF NormalFaceRow(int row) {
    if (row < 15) return RGB(kNormalGrey[row], kNormalGrey[row], kNormalGrey[row]);
    const int* c = kNormalTinted[row - 15];
    return RGB(c[0], c[1], c[2]);
}

raster::COLORREF ActiveFaceRow(int row) {
    return RGB(0, kActiveGreenBlue[row][0], kActiveGreenBlue[row][1]);
}

raster::Surface MakeNormalFace() {
    raster::Surface face(kFaceWidth, kFaceHeight);
    for (int y = 0; y < kFaceHeight; ++y)
        face.fillRect(raster::RECT{0, y, kFaceWidth, y + 1}, NormalFaceRow(y));
    return face;
}

raster::Surface MakeActiveFace() {
    raster::Surface face(kFaceWidth, kFaceHeight);
    for (int y = 0; y < kFaceHeight; ++y)
        face.fillRect(raster::RECT{0, y, kFaceWidth, y + 1}, ActiveFaceRow(y));
    for (const ArrowRow& a : kArrowRows) {
        const raster::COLORREF blue = ActiveFaceRow(a.row);
        // The right bound is exclusive, so white stops before lastX: row 9 gets white at 104 and
        // 105, and its edge pixel at 106 is (128, 209, 243).
        face.fillRect(raster::RECT{a.firstX, a.row, a.lastX, a.row + 1}, RGB(255, 255, 255));
        const raster::COLORREF edge =
            RGB(Mid(255, raster::GetRValue(blue)), Mid(255, raster::GetGValue(blue)),
                Mid(255, raster::GetBValue(blue)));
        face.fillRect(raster::RECT{a.lastX, a.row, a.lastX + 1, a.row + 1}, edge);
    }
    return face;
}

const forms::Picture& NormalFacePicture() {
    static const forms::Picture picture(MakeNormalFace());
    return picture;
}

const forms::Picture& ActiveFacePicture() {
    static const forms::Picture picture(MakeActiveFace());
    return picture;
}

raster::Surface MakePaletteFace(int width, int height) {
    raster::Surface face(width, height);
    for (int y = 0; y < height; ++y) {
        // A single-row face would divide by zero, so it takes the top level, 246.
        const double t = height > 1 ? static_cast<double>(y) / (height - 1) : 0.0;
        // With height 25, row 3 gives 245.5 and becomes 246, while row 9 gives 244.5 and becomes
        // 244.
        const int level = static_cast<int>(std::nearbyint(246.0 - 4.0 * t));
        face.fillRect(raster::RECT{0, y, width, y + 1}, RGB(level, level, level));
    }
    return face;
}

}  // namespace controls
