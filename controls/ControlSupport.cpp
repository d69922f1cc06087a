// Picture text for the property bag, the pointer-shape check and surface painting.
#include "controls/ControlSupport.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "platform/forms/PictureBox.h"
#include "platform/forms/RuntimeError.h"

namespace controls {
namespace {

// Carries raster surfaces over to Qt by viewing their pixels as a QImage, which is then either
// saved as bitmap text or painted on a widget. The way back, from text to picture, decodes the
// base64 here and leaves the image format to the forms library.
QImage Wrap(const raster::Surface& s) {
    // The image borrows the pixels without copying, so the surface must outlive it. The stride
    // counts pixels and Qt wants bytes, hence the factor 4.
    return QImage(reinterpret_cast<const uchar*>(s.data()), s.width(), s.height(), s.stride() * 4,
                  QImage::Format_RGB32);
}

}  // namespace

QString PictureToText(const forms::Picture& picture) {
    if (picture.empty()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Wrap(picture.surface()).save(&buffer, "BMP");
    return QString::fromLatin1(bytes.toBase64());
}

forms::Picture TextToPicture(const QString& text) {
    if (text.isEmpty()) return {};
    // Strict decoding: by default Qt would skip stray characters and hand on altered bytes.
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) forms::Raise(forms::kErrInvalidPicture);
    return forms::DecodePicture(reinterpret_cast<const std::uint8_t*>(decoded.decoded.constData()),
                                static_cast<std::size_t>(decoded.decoded.size()));
}

bool ValidPointerShape(int shape) {
    return (shape >= forms::kPointerDefault && shape <= forms::kPointerSizeAll) ||
           shape == forms::kPointerCustom;
}

void PaintSurface(QWidget& widget, const raster::Surface& surface) {
    if (surface.empty()) return;
    QPainter painter(&widget);
    painter.drawImage(QPoint(0, 0), Wrap(surface));
}

}  // namespace controls
