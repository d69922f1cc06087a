// The largest canvas quillora makes: the new-canvas and the stretch dialogs refuse a width or a
// height above kMaxCanvasSide pixels (with their size error window) before anything is allocated.
// A canvas of the maximum size holds kMaxCanvasSide^2 = 2^28 pixels, within the surface limit
// raster::kMaxSurfacePixels; a size within the maximum that still cannot be allocated is refused
// the same way when the allocation fails.
#pragma once

inline constexpr int kMaxCanvasSide = 16384;
