// The clone stamp of frmmain (tool 19): an Alt press marks the source point (MarkX, MarkY) and shows
// the overlay shpClone around it; the next move takes the offset from source to pointer, and every
// later move copies a patch of the canvas from (pointer - offset) to the pointer, onto itself.
#include <cmath>

#include "app/ShapeOverlay.h"
#include "app/frmmain.h"
#include "platform/raster/Gdi.h"

namespace {
int nearest(float v) {
    return static_cast<int>(std::nearbyint(v));
}
}  // namespace

void frmmain::CloneMarkSource(float X, float Y) {
    CloneSourcePending = true;
    MarkX = X;
    MarkY = Y;
    // Centred on the press point; the patch size is the overlay's size (the clone size list).
    shpClone->move(nearest(X - static_cast<float>(shpClone->width() / 2)),
                   nearest(Y - static_cast<float>(shpClone->height() / 2)));
    shpClone->show();
}

void frmmain::CloneMove(float X, float Y) {
    if (CloneSourcePending) {
        CloneOffsetX = X - MarkX;
        CloneOffsetY = Y - MarkY;
        CloneSourcePending = false;
        return;  // nothing is drawn at the move that takes the offset
    }
    SrcDc.SetAutoRedraw(true);
    raster::HDC dc = SrcDc.hDC();
    // The destination's top-left is the pointer. BitBlt reads the unchanged source where source and
    // destination overlap; the part of a patch beyond the canvas edge is clipped away.
    raster::BitBlt(dc, nearest(X), nearest(Y), shpClone->width(), shpClone->height(), dc,
                   nearest(X - CloneOffsetX), nearest(Y - CloneOffsetY));
    // The overlay frames the source patch (it stays hidden after a tool change).
    shpClone->move(nearest(X - CloneOffsetX), nearest(Y - CloneOffsetY));
    SrcDc.Refresh();
}
