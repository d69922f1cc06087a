// EncodePicture and ExportPicture: Qt's writers fed with a QImage over the surface's own pixels
// (no copy), their output streamed through a device of ours into the atomic file writer.
#include "platform/forms/PictureExport.h"

#include <QBuffer>
#include <QIODevice>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <exception>
#include <new>

#include "platform/forms/PictureBmp.h"
#include "platform/forms/PictureFile.h"
#include "platform/forms/RuntimeError.h"

namespace forms {
namespace {

// A write-only sequential device that hands what Qt's writer produces to a ChunkWriter in pieces of
// about a mebibyte (the writers make many small writes). A failure of the chunk writer is kept and
// reported to the writer as a failed write, so it never unwinds through the codec's C code;
// rethrowFailure() raises it afterwards.
class ChunkDevice : public QIODevice {
  public:
    explicit ChunkDevice(const ChunkWriter& write) : m_write(write) {
        m_pending.reserve(kChunk);
        open(QIODevice::WriteOnly);
    }
    bool isSequential() const override { return true; }
    // Hands on what is still held; false when a write failed.
    bool flushPending() {
        if (!m_failure && !m_pending.empty()) pass(m_pending.data(), m_pending.size());
        m_pending.clear();
        return !m_failure;
    }
    void rethrowFailure() const {
        if (m_failure) std::rethrow_exception(m_failure);
    }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (m_failure) return -1;
        const auto n = static_cast<std::size_t>(size);
        if (m_pending.size() + n > kChunk && !flushPending()) return -1;
        if (n >= kChunk) {
            pass(data, n);
        } else {
            m_pending.insert(m_pending.end(), data, data + n);
        }
        return m_failure ? -1 : size;
    }

  private:
    static constexpr std::size_t kChunk = std::size_t{1} << 20;
    void pass(const char* data, std::size_t size) {
        try {
            m_write(data, size);
        } catch (...) {
            m_failure = std::current_exception();  // raised again by rethrowFailure
        }
    }
    const ChunkWriter& m_write;
    std::vector<char> m_pending;
    std::exception_ptr m_failure;
};

const char* QtFormat(ExportFormat format) {
    switch (format) {
        case ExportFormat::Png:
            return "png";
        case ExportFormat::Jpeg:
            return "jpeg";
        case ExportFormat::WebP:
            return "webp";
        case ExportFormat::Tiff:
            return "tiff";
        case ExportFormat::Bitmap:
            break;
    }
    return "bmp";
}

// The surface's pixels seen as an opaque Qt image, without a copy; valid while the surface lives.
QImage View(const raster::Surface& image) {
    return QImage(reinterpret_cast<const uchar*>(image.data()), image.width(), image.height(),
                  static_cast<qsizetype>(image.stride()) * 4, QImage::Format_RGB32);
}

void WriteWithQt(const raster::Surface& image, ExportFormat format, int quality, QIODevice* device) {
    QImageWriter writer(device, QtFormat(format));
    if (format == ExportFormat::Jpeg || format == ExportFormat::WebP)
        writer.setQuality(std::clamp(quality, 0, 100));
    if (!writer.write(View(image))) Raise(kErrPathFileAccess);
}

// Produces the encoded picture through `write`. TIFF's writer seeks in its output, so it is made
// in memory first; the others stream.
void Produce(const raster::Surface& image, ExportFormat format, int quality, const ChunkWriter& write) {
    if (image.empty()) Raise(kErrInvalidPicture);
    if (format == ExportFormat::Bitmap) return WriteBmp(image, write);
    if (format == ExportFormat::Tiff) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        WriteWithQt(image, format, quality, &buffer);
        return write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    ChunkDevice device(write);
    try {
        WriteWithQt(image, format, quality, &device);
    } catch (const RuntimeError&) {
        device.rethrowFailure();  // the file's own error explains the writer's failure
        throw;
    }
    device.flushPending();
    device.rethrowFailure();
}

}  // namespace

std::vector<std::uint8_t> EncodePicture(const raster::Surface& image, ExportFormat format, int quality) {
    std::vector<std::uint8_t> bytes;
    try {
        Produce(image, format, quality, [&bytes](const void* data, std::size_t size) {
            const auto* p = static_cast<const std::uint8_t*>(data);
            bytes.insert(bytes.end(), p, p + size);
        });
    } catch (const std::bad_alloc&) {
        Raise(kErrOutOfMemory);
    }
    return bytes;
}

void ExportPicture(const raster::Surface& image, const std::string& path, ExportFormat format, int quality) {
    if (image.empty()) Raise(kErrInvalidPicture);
    try {
        WriteFileAtomically(path, [&](const ChunkWriter& write) { Produce(image, format, quality, write); });
    } catch (const std::bad_alloc&) {
        Raise(kErrOutOfMemory);
    }
}

}  // namespace forms
