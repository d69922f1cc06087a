// The write path to a device context's surface, for drawing functions only. A drawing function
// takes the surface here, declaring the rectangle it is about to change (the context's write watch
// hears of it first), changes its pixels and records the rectangle it changed with
// DeviceContext::touch, so the context's owner knows every pixel that changed. Everything else
// reads the surface through DeviceContext::target().
#pragma once
#include "platform/raster/Gdi.h"

namespace raster {

struct SurfaceAccess {
    // The surface `dc` draws on, writable, once its watch knows that pixels inside `willWrite`
    // are about to change; null for a null context or one without a surface.
    static Surface* Writable(HDC dc, const RECT& willWrite) {
        if (dc == nullptr || dc->m_surface == nullptr) return nullptr;
        if (dc->m_watch != nullptr) {
            const RECT r = Intersect(willWrite, dc->m_surface->bounds());
            if (!r.empty()) dc->m_watch->beforeWrite(r);
        }
        return dc->m_surface;
    }
};

}  // namespace raster
