// Pictures encoded in the formats other programs use: PNG, JPEG, WebP and TIFF through Qt's image
// writers, and the uncompressed bitmap SavePicture writes. EncodePicture gives the bytes in memory
// (for the desktop clipboard); ExportPicture writes them to a file the way SavePicture does: into a
// temporary file in the target's folder, synced, then renamed over the target, so a failure leaves
// an existing file as it was.
//
// The image's pixels are raster::Surface pixels (opaque); every format is written without alpha.
// Errors are forms::RuntimeError: the file errors of WriteFileAtomically (PictureFile.h), and
// kErrPathFileAccess (75) when Qt's writer for the format is missing or fails.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster/Surface.h"

namespace forms {

enum class ExportFormat : int { Png, Jpeg, WebP, Tiff, Bitmap };

// The quality JPEG and WebP are written with when no other is asked for.
constexpr int kDefaultExportQuality = 92;

// `quality` (0..100, clamped) applies to JPEG and WebP; the other formats are lossless.
std::vector<std::uint8_t> EncodePicture(const raster::Surface& image, ExportFormat format,
                                        int quality = kDefaultExportQuality);
void ExportPicture(const raster::Surface& image, const std::string& path, ExportFormat format,
                   int quality = kDefaultExportQuality);

}  // namespace forms
