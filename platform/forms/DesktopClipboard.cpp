// The desktop clipboard through QClipboard: our own mime data, which encodes the picture when a
// format is asked for, recognised again by its address while the clipboard still holds it.
#include "platform/forms/DesktopClipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QStringList>

#include <map>
#include <memory>
#include <new>

#include "platform/forms/PictureExport.h"
#include "platform/forms/RuntimeError.h"

namespace forms {
namespace {

const QString kPng = QStringLiteral("image/png");
const QString kBmp = QStringLiteral("image/bmp");

// The picture formats taken from other programs, in the order they are preferred: lossless first.
const char* const kTaken[] = {"image/png",      "image/bmp",  "image/x-bmp",
                              "image/x-ms-bmp", "image/tiff", "image/webp",
                              "image/gif",      "image/jpeg", "image/x-portable-pixmap"};

// This program's picture on the clipboard. The pixels are kept; each format is encoded the first
// time a program asks for it.
class PictureMime : public QMimeData {
  public:
    explicit PictureMime(const raster::Surface& image) : m_image(std::make_shared<raster::Surface>(image)) {}
    QStringList formats() const override { return {kPng, kBmp}; }
    bool hasFormat(const QString& type) const override { return type == kPng || type == kBmp; }

  protected:
    QVariant retrieveData(const QString& type, QMetaType) const override {
        if (!hasFormat(type)) return QVariant();
        auto it = m_encoded.find(type);
        if (it == m_encoded.end()) {
            std::vector<std::uint8_t> bytes;
            try {
                bytes = EncodePicture(*m_image, type == kPng ? ExportFormat::Png : ExportFormat::Bitmap);
            } catch (const RuntimeError&) {
                return QVariant();  // the asking program gets nothing; our own copy is unaffected
            }
            it = m_encoded
                     .emplace(type, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<qsizetype>(bytes.size())))
                     .first;
        }
        return it->second;
    }

  private:
    std::shared_ptr<const raster::Surface> m_image;
    mutable std::map<QString, QByteArray> m_encoded;
};

// The mime data this program put last; null once the clipboard has let go of it.
QPointer<QMimeData>& ours() {
    static QPointer<QMimeData> data;
    return data;
}

const QMimeData* foreignData() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || (ours() && data == ours().data())) return nullptr;
    return data;
}

}  // namespace

void PutPictureOnDesktop(const raster::Surface& image) {
    if (image.empty()) return;
    PictureMime* data = nullptr;
    try {
        data = new PictureMime(image);
    } catch (const std::bad_alloc&) {
        return;  // no memory for the copy: the desktop clipboard keeps what it had
    }
    ours() = data;
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);  // the clipboard owns it
}

bool DesktopHasForeignPicture() {
    const QMimeData* data = foreignData();
    if (!data) return false;
    for (const char* type : kTaken)
        if (data->hasFormat(QLatin1String(type))) return true;
    return false;
}

Picture TakeDesktopPicture() {
    const QMimeData* data = foreignData();
    if (!data) return Picture();
    for (const char* type : kTaken) {
        if (!data->hasFormat(QLatin1String(type))) continue;
        const QByteArray bytes = data->data(QLatin1String(type));
        return DecodePicture(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                             static_cast<std::size_t>(bytes.size()));
    }
    return Picture();
}

}  // namespace forms
