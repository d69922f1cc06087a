// Metafile pictures for LoadPicture: the content sniff and the decoding through platform/metafile,
// whose text records are drawn here with Qt's fonts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/forms/Picture.h"

namespace forms {

// True when the content starts like a WMF, placeable WMF or EMF file.
bool LooksLikeMetafilePicture(const std::uint8_t* data, std::size_t size);
// Plays the metafile onto white at its natural size; errors as metafile::RenderMetafile (481, 7).
Picture DecodeMetafilePicture(const std::uint8_t* data, std::size_t size);

}  // namespace forms
