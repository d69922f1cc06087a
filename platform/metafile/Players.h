// The two record players behind RenderMetafile, and the checked allocation of their surface.
#pragma once
#include "ByteSpan.h"
#include "platform/metafile/Metafile.h"

namespace metafile::detail {

// A white surface of w x h after checking the size against the limits (481 for an empty or too
// large size, 7 when memory runs out); nothing is allocated for a refused size.
raster::Surface NewSurface(double width, double height, const RenderLimits& limits);

raster::Surface PlayWmf(ByteSpan file, bool placeable, const TextDrawer* text, const RenderLimits& limits);
raster::Surface PlayEmf(ByteSpan file, const TextDrawer* text, const RenderLimits& limits);

}  // namespace metafile::detail
