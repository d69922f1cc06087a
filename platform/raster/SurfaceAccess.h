// The write path to a device context's surface, for drawing functions only. A drawing function
// takes the surface here, changes its pixels and records the rectangle it changed with
// DeviceContext::touch, so the context's owner knows every pixel that changed. Everything else
// reads the surface through DeviceContext::target().
#pragma once
#include "platform/raster/Gdi.h"

namespace raster {

struct SurfaceAccess {
    // The surface `dc` draws on, writable; null for a null context or one without a surface.
    static Surface* Writable(HDC dc) { return dc != nullptr ? dc->m_surface : nullptr; }
};

}  // namespace raster
