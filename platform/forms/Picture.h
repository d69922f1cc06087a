// Pictures of the form runtime: the Picture value (a loaded image, shared and immutable),
// LoadPicture (format chosen by the file's content, never by its name) and SavePicture (always an
// uncompressed 24-bit Windows bitmap, written atomically under exactly the name given).
//
// Sizes are in pixels. Pixels are raster::Surface pixels (0xFFRRGGBB). A picture with transparent
// parts (icons, cursors, GIFs, bitmaps with an alpha channel) also keeps its opacity, and is
// composed over the backdrop of whatever takes it by DrawPicture, the one place where that
// happens: a picture box composes it over its back colour, so a box keyed on magenta lets its
// transparent parts through. surface() is the picture composed over white.
//
// Errors are forms::RuntimeError:
//   kErrFileNotFound (53)      the file does not exist
//   kErrPathNotFound (76)      a folder of the path does not exist (or is not a folder)
//   kErrPermissionDenied (70)  the file or its folder may not be read / written
//   kErrDiskFull (61)          the device ran out of space while writing
//   kErrPathFileAccess (75)    the path names a folder, or another I/O failure
//   kErrInvalidPicture (481)   "无效图片": the content is no picture we can read
//   kErrOutOfMemory (7)        the picture is larger than kMaxPicturePixels, or cannot be allocated
// A failed save leaves any existing file under that name untouched.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/raster/Surface.h"

namespace forms {

// The largest picture the loaders decode: 2^28 pixels (16384 x 16384, 1 GiB of pixels), the size of
// the largest canvas. A header that declares more is refused (7) before any pixel memory is taken,
// so a small file can never make the program allocate more than that.
constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 28;

enum class PictureType : int { None = 0, Bitmap = 1, Metafile = 2, Icon = 3, EnhancedMetafile = 4 };

// A picture: empty (no picture) or an image of at least 1 x 1 pixels, opaque or with an opacity
// per pixel. Copies share the pixels, which never change after construction.
class Picture {
  public:
    Picture() = default;
    // An opaque picture; takes the surface (an empty surface gives an empty picture).
    explicit Picture(raster::Surface surface, PictureType type = PictureType::Bitmap);
    // A picture from straight (not premultiplied) colours with the opacity in the top byte,
    // 0xAARRGGBB, as decoders produce them. When every pixel is opaque the picture is an opaque one
    // and keeps no opacity. The surface's pixels become the picture's (over white).
    static Picture FromArgb(raster::Surface argb, PictureType type = PictureType::Bitmap);

    bool empty() const { return !m_surface; }
    // True when some pixel is not fully opaque.
    bool transparent() const { return m_alpha != nullptr; }
    PictureType type() const { return m_surface ? m_type : PictureType::None; }
    int Width() const { return m_surface ? m_surface->width() : 0; }
    int Height() const { return m_surface ? m_surface->height() : 0; }
    // The pixels composed over white; an empty surface for an empty picture.
    const raster::Surface& surface() const;
    std::shared_ptr<const raster::Surface> shared() const { return m_surface; }
    // The opacity of each pixel, row by row (Width() x Height() bytes, 255 opaque); nullptr for an
    // opaque picture.
    const std::uint8_t* alpha() const { return m_alpha ? m_alpha->data() : nullptr; }
    // The pixels composed over white for a new owner: moved out when this picture is their only
    // holder (no copy), copied otherwise. The picture is empty afterwards.
    raster::Surface TakeSurface() &&;

  private:
    std::shared_ptr<const raster::Surface> m_surface;
    std::shared_ptr<const std::vector<std::uint8_t>> m_alpha;
    PictureType m_type = PictureType::None;
};

// Draws the part `r` of the picture (clipped to the picture and the target) into `target` at the
// same coordinates, composed over `backdrop`: opaque pixels are copied, fully transparent ones
// become the backdrop exactly, and a partly transparent pixel of colour c and opacity a becomes
// round(c * a / 255) + round(backdrop * (255 - a) / 255) per channel (over white: surface()).
// Every picture with transparent parts is resolved here and nowhere else.
void DrawPicture(const Picture& picture, raster::COLORREF backdrop, raster::Surface& target,
                 const raster::RECT& r);

// Loads the picture in the file at `path` (UTF-8). "" gives an empty picture. The format is found
// from the content: BMP (also RLE4 / RLE8 compressed), JPEG, GIF (first frame), ICO and CUR (the
// largest image), WMF and EMF (played at their natural size on white), PNG (8 and 16 bits a
// channel), WebP, TIFF, TGA (true colour, grey and colour-mapped, also run-length encoded, with or
// without the footer), PBM, PGM and PPM, and every format registered with
// RegisterPictureLoader. Other formats (XPM, XBM, ...) are no pictures here: 481.
Picture LoadPicture(const std::string& path);

// Decodes a picture held in memory, with the same rules as LoadPicture (errors 481 and 7 only).
Picture DecodePicture(const std::uint8_t* data, std::size_t size);

// Writes the image as an uncompressed 24-bit bottom-up BMP to exactly `path` (no extension added,
// whatever extension it has). The file is replaced atomically; on any error it is left as it was.
void SavePicture(const raster::Surface& image, const std::string& path);
void SavePicture(const Picture& picture, const std::string& path);

// Extra decoders (metafiles and the like), tried before the built-in ones. `sniff` says from the
// first bytes of a file whether the decoder takes it; `decode` turns the whole content into a
// picture or throws RuntimeError (kErrInvalidPicture for unreadable content). Registering a name
// again replaces that decoder. Not thread-safe; register at start-up.
using PictureSniffer = std::function<bool(const std::uint8_t* data, std::size_t size)>;
using PictureDecoder = std::function<Picture(const std::uint8_t* data, std::size_t size)>;
void RegisterPictureLoader(const std::string& name, PictureSniffer sniff, PictureDecoder decode);
void UnregisterPictureLoader(const std::string& name);

}  // namespace forms
