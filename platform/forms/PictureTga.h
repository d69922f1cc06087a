// The TGA format for pictures: our own decoder of true-colour, grey and colour-mapped images,
// uncompressed or run-length encoded, with or without the footer of the later format version.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/forms/Picture.h"

namespace forms {

// Whether the first 18 bytes are a TGA header we decode: colour map type 0 or 1, image type 1, 2,
// 3, 9, 10 or 11 with a depth that type allows (8-bit indices into a colour map of 15, 16, 24 or
// 32-bit entries; 15, 16, 24 or 32-bit true colour; 8-bit grey), both sides non-zero, and no
// interleaving. TGA has no signature, so the loader asks this only of content no other reader
// takes.
bool LooksLikeTga(const std::uint8_t* data, std::size_t size);

// Decodes a TGA file (LooksLikeTga must hold, else 481). Rows are bottom-up unless the header's
// top-down bit is set, and right-to-left when its right-to-left bit is. A declared size above
// kMaxPicturePixels raises 7 before any pixel memory is taken; data too short for the declared
// pixels (also run-length data that ends early), a run past the last pixel or a colour map
// outside the file raise 481. Indices outside the colour map give black. 32-bit pixels (and
// 32-bit map entries) keep their fourth byte as opacity, 16-bit pixels their top bit when the
// header declares one attribute bit; an opacity channel that is zero everywhere is taken as
// opaque, as many writers leave it so.
Picture DecodeTga(const std::uint8_t* data, std::size_t size);

}  // namespace forms
