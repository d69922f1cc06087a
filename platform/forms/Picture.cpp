// Picture values, LoadPicture, DecodePicture and SavePicture: the decoder table (registered
// decoders, metafiles, our BMP and TGA decoders, then Qt's readers for the other formats), the
// one composition of transparent pictures over a backdrop (DrawPicture), and the uncompressed
// 24-bit BMP writer.
#include "platform/forms/Picture.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "platform/forms/PictureBmp.h"
#include "platform/forms/PictureFile.h"
#include "platform/forms/PictureTga.h"
#include "platform/forms/RuntimeError.h"

#ifdef PELMORA_HAVE_METAFILE
#include "platform/forms/PictureMetafile.h"
#endif

namespace forms {

Picture::Picture(raster::Surface surface, PictureType type) : m_type(type) {
    // Made non-const and handed out as const: TakeSurface may then move the pixels out.
    if (!surface.empty()) m_surface = std::make_shared<raster::Surface>(std::move(surface));
}

raster::Surface Picture::TakeSurface() && {
    m_alpha.reset();
    if (!m_surface) return raster::Surface();
    std::shared_ptr<const raster::Surface> held = std::move(m_surface);
    if (held.use_count() > 1) return *held;
    return std::move(const_cast<raster::Surface&>(*held));
}

namespace {

// One channel of colour c at opacity a over backdrop b. The two terms are rounded apart, so that
// the picture over white (kept as surface()) gives back the premultiplied colour exactly and any
// other backdrop is composed from it without the straight colour.
std::uint32_t OverWhite(std::uint32_t c, std::uint32_t a) {
    return (c * a + 127u) / 255u + (255u - a);
}

std::uint32_t Premultiplied(std::uint32_t overWhite, std::uint32_t a) {
    return overWhite - (255u - a);
}

std::uint32_t Backdrop(std::uint32_t b, std::uint32_t a) {
    return (b * (255u - a) + 127u) / 255u;
}

std::uint32_t ComposeOver(std::uint32_t overWhite, std::uint32_t a, std::uint32_t backdrop) {
    if (a == 255u) return overWhite;
    std::uint32_t out = 0xFF000000u;
    for (const int shift : {16, 8, 0}) {
        const std::uint32_t c = Premultiplied((overWhite >> shift) & 0xFFu, a);
        out |= (c + Backdrop((backdrop >> shift) & 0xFFu, a)) << shift;
    }
    return out;
}

}  // namespace

Picture Picture::FromArgb(raster::Surface argb, PictureType type) {
    Picture picture;
    if (argb.empty()) return picture;
    const std::size_t count =
        static_cast<std::size_t>(argb.width()) * static_cast<std::size_t>(argb.height());
    std::vector<std::uint8_t> alpha(count);
    std::uint32_t* pixels = argb.data();
    bool opaque = true;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        const std::uint32_t a = p >> 24;
        alpha[i] = static_cast<std::uint8_t>(a);
        opaque = opaque && a == 255u;
        pixels[i] = 0xFF000000u | OverWhite((p >> 16) & 0xFFu, a) << 16 |
                    OverWhite((p >> 8) & 0xFFu, a) << 8 | OverWhite(p & 0xFFu, a);
    }
    picture.m_type = type;
    picture.m_surface = std::make_shared<raster::Surface>(std::move(argb));  // see TakeSurface
    if (!opaque) picture.m_alpha = std::make_shared<const std::vector<std::uint8_t>>(std::move(alpha));
    return picture;
}

const raster::Surface& Picture::surface() const {
    static const raster::Surface kEmpty;
    return m_surface ? *m_surface : kEmpty;
}

void DrawPicture(const Picture& picture, raster::COLORREF backdrop, raster::Surface& target,
                 const raster::RECT& r) {
    const raster::Surface& from = picture.surface();
    const raster::RECT c = raster::Intersect(raster::Intersect(r, from.bounds()), target.bounds());
    if (c.empty()) return;
    const std::uint8_t* alpha = picture.alpha();
    const std::uint32_t back = raster::ToPixel(backdrop);
    const std::size_t n = static_cast<std::size_t>(c.width());
    for (int y = c.top; y < c.bottom; ++y) {
        const std::uint32_t* src = from.row(y) + c.left;
        std::uint32_t* dst = target.row(y) + c.left;
        if (!alpha) {
            std::memcpy(dst, src, n * sizeof(std::uint32_t));
            continue;
        }
        const std::uint8_t* a = alpha + static_cast<std::size_t>(y) * static_cast<std::size_t>(from.width()) +
                                static_cast<std::size_t>(c.left);
        for (std::size_t x = 0; x < n; ++x) dst[x] = a[x] == 0 ? back : ComposeOver(src[x], a[x], back);
    }
}

namespace {

struct Loader {
    std::string name;
    PictureSniffer sniff;
    PictureDecoder decode;
};

std::vector<Loader>& Loaders() {
    static std::vector<Loader> loaders;
    return loaders;
}

[[noreturn]] void RaiseInvalid() {
    throw RuntimeError(kErrInvalidPicture, StandardDescription(kErrInvalidPicture), "LoadPicture");
}

// The formats of Qt's readers that LoadPicture accepts: the bitmap formats of the runtime, and
// PNG, WebP, TIFF and the PBM/PGM/PPM family (WebP and TIFF come from Qt's image format plugins).
// TGA is decoded by our own reader, never by Qt's. Others Qt could read (XPM, XBM, ...) are no
// pictures here.
bool AcceptedFormat(const QByteArray& format) {
    static const char* const kFormats[] = {"bmp",  "dib",  "jpeg", "jpg", "gif", "ico", "cur", "png",
                                           "webp", "tiff", "tif",  "pbm", "pgm", "ppm"};
    for (const char* f : kFormats)
        if (format == f) return true;
    return false;
}

// Whether content Qt's readers identified as `format` and that has a TGA header is read as TGA:
// when no accepted reader took it (Qt's TGA reader takes only files with the later version's
// footer), or when the icon reader did, for the same first bytes are an icon or cursor directory
// of zero images, which no icon file is.
bool TakenForTga(const QByteArray& format, const std::uint8_t* data) {
    if (!AcceptedFormat(format)) return true;
    return (format == "ico" || format == "cur") && data[4] == 0 && data[5] == 0;
}

void RaiseAllocationLimit() {
    // Qt refuses images above 128 MiB by default; our own limit is the picture maximum, checked
    // before each read, so Qt's limit is raised to cover a 32-bit image of that size.
    static const bool once = [] {
        QImageReader::setAllocationLimit(static_cast<int>((kMaxPicturePixels * 4) >> 20) + 1);
        return true;
    }();
    (void)once;
}

void CheckSize(const QSize& size) {
    if (!size.isValid()) return;
    if (static_cast<std::int64_t>(size.width()) * size.height() > kMaxPicturePixels) Raise(kErrOutOfMemory);
}

raster::Surface NewSurface(int width, int height) {
    try {
        return raster::Surface(width, height);
    } catch (const std::bad_alloc&) {
        Raise(kErrOutOfMemory);
    }
}

// The decoded image as a picture: opaque images move their pixels into a Surface, images with an
// alpha channel keep their opacity (Picture::FromArgb).
Picture ToPicture(const QImage& decoded, PictureType type) {
    CheckSize(decoded.size());
    const bool alpha = decoded.hasAlphaChannel();
    const QImage img = decoded.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (img.isNull()) Raise(kErrOutOfMemory);
    raster::Surface s = NewSurface(img.width(), img.height());
    const int width = img.width();
    const std::uint32_t opaque = alpha ? 0u : 0xFF000000u;
    for (int y = 0; y < img.height(); ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
        std::uint32_t* dst = s.row(y);
        for (int x = 0; x < width; ++x) dst[x] = src[x] | opaque;
    }
    return alpha ? Picture::FromArgb(std::move(s), type) : Picture(std::move(s), type);
}

// Reads one picture. The reader is handed a QImage over a Surface's own pixels: Qt's decoders
// reuse an image of the right size and format (opaque RGB32, as JPEG and most bitmaps decode), so
// the picture lands in the Surface without a copy. Any other result (grey, indexed, with alpha)
// comes back in an image of Qt's and is converted as usual.
Picture ReadPicture(QImageReader& reader, PictureType type) {
    const QSize size = reader.size();
    if (size.isValid() && !size.isEmpty()) {
        // Left unfilled: a decoder that takes the image writes every scanline of it, and any other
        // result is converted into a surface of its own below.
        raster::Surface s;
        try {
            s = raster::Surface::ForOverwrite(size.width(), size.height());
        } catch (const std::bad_alloc&) {
            Raise(kErrOutOfMemory);
        }
        QImage target(reinterpret_cast<uchar*>(s.data()), s.width(), s.height(), s.stride() * 4,
                      QImage::Format_RGB32);
        if (!reader.read(&target)) RaiseInvalid();
        if (target.constBits() == reinterpret_cast<const uchar*>(s.data()))
            return Picture(std::move(s), type);
        return ToPicture(target, type);
    }
    const QImage img = reader.read();
    if (img.isNull()) RaiseInvalid();
    return ToPicture(img, type);
}

// Icons and cursors hold several images; the largest (the last of equal size) is the picture.
QImage ReadLargest(QImageReader& reader, const QByteArray& bytes) {
    QImage best;
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QImageReader one(&buffer);
        one.setDecideFormatFromContent(true);
        if (i > 0 && !one.jumpToImage(i)) break;
        CheckSize(one.size());
        QImage img = one.read();
        if (img.isNull()) continue;
        if (best.isNull() ||
            std::int64_t{img.width()} * img.height() >= std::int64_t{best.width()} * best.height())
            best = img;
    }
    return best;
}

Picture DecodeWithQt(const std::uint8_t* data, std::size_t size) {
    RaiseAllocationLimit();
    BmpHeader bmp;
    if (ReadBmpHeader(data, size, &bmp)) {
        if (bmp.rle()) return Picture(DecodeBmpRle(data, size, bmp));
        if (IsPlainBmp(bmp)) return Picture(DecodeBmpUncompressed(data, size, bmp));
        if (IsMaskedBmp(bmp)) return DecodeBmpMasked(data, size, bmp);
    }
    if (size > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max())) RaiseInvalid();
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QByteArray view = bytes;
    QBuffer buffer(&view);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (LooksLikeTga(data, size) && TakenForTga(reader.format(), data)) return DecodeTga(data, size);
    const QByteArray format = reader.format();
    if (!AcceptedFormat(format)) RaiseInvalid();
    CheckSize(reader.size());
    if (format == "ico" || format == "cur") {
        const QImage img = ReadLargest(reader, bytes);
        if (img.isNull()) RaiseInvalid();
        return ToPicture(img, PictureType::Icon);
    }
    return ReadPicture(reader, PictureType::Bitmap);
}

}  // namespace

void RegisterPictureLoader(const std::string& name, PictureSniffer sniff, PictureDecoder decode) {
    UnregisterPictureLoader(name);
    Loaders().push_back(Loader{name, std::move(sniff), std::move(decode)});
}

void UnregisterPictureLoader(const std::string& name) {
    auto& loaders = Loaders();
    loaders.erase(
        std::remove_if(loaders.begin(), loaders.end(), [&](const Loader& l) { return l.name == name; }),
        loaders.end());
}

Picture DecodePicture(const std::uint8_t* data, std::size_t size) {
    if (!data || size == 0) RaiseInvalid();
    try {
        for (const Loader& loader : Loaders())
            if (loader.sniff && loader.sniff(data, size)) return loader.decode(data, size);
#ifdef PELMORA_HAVE_METAFILE
        if (LooksLikeMetafilePicture(data, size)) return DecodeMetafilePicture(data, size);
#endif
        return DecodeWithQt(data, size);
    } catch (const std::bad_alloc&) {
        Raise(kErrOutOfMemory);
    }
}

Picture LoadPicture(const std::string& path) {
    if (path.empty()) return Picture();
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    try {
        return DecodePicture(bytes.data(), bytes.size());
    } catch (const RuntimeError& e) {
        throw RuntimeError(e.number(), e.description(), "LoadPicture");
    }
}

void SavePicture(const raster::Surface& image, const std::string& path) {
    if (image.empty())
        throw RuntimeError(kErrInvalidPicture, StandardDescription(kErrInvalidPicture), "SavePicture");
    try {
        WriteFileAtomically(path, [&](const ChunkWriter& write) { WriteBmp(image, write); });
    } catch (const std::bad_alloc&) {
        Raise(kErrOutOfMemory);
    }
}

void SavePicture(const Picture& picture, const std::string& path) {
    SavePicture(picture.surface(), path);
}

}  // namespace forms
