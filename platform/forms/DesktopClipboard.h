// The desktop clipboard for pictures, shared with other programs: putting a picture there (offered
// as image/png and image/bmp, encoded only when a program asks for it) and taking one another
// program has put there. Window thread only.
#pragma once
#include "platform/forms/Picture.h"
#include "platform/raster/Surface.h"

namespace forms {

// Puts a copy of `image` on the desktop clipboard; it stays there until something else is put.
void PutPictureOnDesktop(const raster::Surface& image);

// True when the desktop clipboard holds a picture that this program did not put there: another
// program put it after this program's last PutPictureOnDesktop (or before it ever put one).
bool DesktopHasForeignPicture();

// That picture, decoded by the picture loader's rules (its size refused before allocation, 7, and
// unreadable content 481). An empty picture when there is none.
Picture TakeDesktopPicture();

}  // namespace forms
