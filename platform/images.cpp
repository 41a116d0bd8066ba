// Image encoding and decoding through Qt's image plugins.
#include "platform/images.h"

#include <QBuffer>
#include <QImage>

#include <cstring>

namespace plat {

std::vector<uint8_t> EncodeImage(const uint8_t* rgba, int width, int height, const char* format, int quality) {
    std::vector<uint8_t> out;
    if (!rgba || width <= 0 || height <= 0 || !format) return out;
    QImage image(rgba, width, height, width * 4, QImage::Format_RGBA8888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return out;
    // JPEG has no alpha: the pixels are flattened first.
    QImage source = std::strcmp(format, "JPEG") == 0 ? image.convertToFormat(QImage::Format_RGB888) : image;
    if (!source.save(&buffer, format, quality)) return out;
    out.assign(bytes.begin(), bytes.end());
    return out;
}

bool DecodeImage(const uint8_t* bytes, size_t size, std::vector<uint8_t>& rgba, int* width, int* height) {
    if (!bytes || size == 0 || size > size_t(INT32_MAX)) return false;
    QImage image;
    if (!image.loadFromData(bytes, int(size))) return false;
    QImage converted = image.convertToFormat(QImage::Format_RGBA8888);
    rgba.resize(size_t(converted.width()) * size_t(converted.height()) * 4);
    for (int y = 0; y < converted.height(); ++y)
        std::memcpy(rgba.data() + size_t(y) * size_t(converted.width()) * 4, converted.constScanLine(y),
                    size_t(converted.width()) * 4);
    if (width) *width = converted.width();
    if (height) *height = converted.height();
    return true;
}

}  // namespace plat
