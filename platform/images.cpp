// Image encoding and decoding through Qt's image plugins.
#include "platform/images.h"
#include "platform/files_internal.h"
#include "platform/images_internal.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cmath>
#include <cstring>


namespace plat {

namespace {

// Both public encoders come through here. An empty vector is the one sign of failure, so a null
// pointer, a size of zero or less, a missing format and a failed save all end the same way for the
// caller.
std::vector<uint8_t> encode(const uint8_t* rgba, int width, int height, const char* format, int quality, double dpi,
                            const std::string& text, bool opaque) {
    std::vector<uint8_t> out;
    if (!rgba || width <= 0 || height <= 0 || !format) return out;
    // The image wraps the caller's pixels without copying them, at a stride of exactly width * 4
    // bytes, so the rows must be packed and the memory must stay valid until the save is done.
    QImage image(rgba, width, height, width * 4, QImage::Format_RGBA8888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return out;
    // JPEG has no alpha: the pixels are flattened first.
    QImage source = opaque || std::strcmp(format, "JPEG") == 0 ? image.convertToFormat(QImage::Format_RGB888) : image;
    if (dpi > 0) {
        // Qt keeps density in whole dots per metre: 72 dpi gives 2834.65, stored as 2835. Zero or
        // less leaves the density alone.
        const int perMetre = int(std::lround(dpi * 39.37007933143675));
        source.setDotsPerMeterX(perMetre);
        source.setDotsPerMeterY(perMetre);
    }
    if (!text.empty()) source.setText("Description", QString::fromStdString(text));
    // Density and text must be set by now, since the save writes them with the pixels. On failure
    // whatever reached the buffer is dropped and out is still empty.
    if (!source.save(&buffer, format, quality)) return out;
    out.assign(bytes.begin(), bytes.end());
    return out;
}

}  // namespace

std::vector<uint8_t> EncodeImage(const uint8_t* rgba, int width, int height, const char* format, int quality) {
    // A density of 0 and an empty text switch both of those steps off in encode.
    return encode(rgba, width, height, format, quality, 0, std::string(), false);
}

std::vector<uint8_t> EncodeImageAtDensity(const uint8_t* rgba, int width, int height, const char* format,
                                          double dpi, const std::string& description) {
    return encode(rgba, width, height, format, -1, dpi, description, true);
}

void ChooseImageFormat(QImageReader& reader, QIODevice* device) {
    // Peeking leaves the device at its first byte, where the reader must start. Shorter input is
    // fine: under 8 bytes it cannot match PNG, and JPEG needs only three.
    const QByteArray head = device->peek(8);
    static const char png[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
    const char* format = head.size() == 8 && std::memcmp(head.constData(), png, 8) == 0 ? "png"
                         : head.startsWith("\xFF\xD8\xFF")                              ? "jpeg"
                                                                                        : nullptr;
    if (format) {
        reader.setFormat(format);
        reader.setAutoDetectImageFormat(false);
    } else {
        reader.setDecideFormatFromContent(true);
    }
}

QImage ReadImage(QIODevice* device) {
    QImageReader reader(device);
    ChooseImageFormat(reader, device);
    QImage image;
    // The reader's answer decides, not the image: a failed read may leave a partly filled one,
    // which must not pass for a picture.
    return reader.read(&image) ? image : QImage();
}

bool DecodeImage(const uint8_t* bytes, size_t size, std::vector<uint8_t>& rgba, int* width, int* height) {
    if (!bytes || size == 0 || size > size_t(INT32_MAX)) return false;
    // No copy is made of the bytes; they need to live only until this call returns.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(size));
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    const QImage image = ReadImage(&buffer);
    if (image.isNull()) return false;
    QImage converted = image.convertToFormat(QImage::Format_RGBA8888);
    // The output is first touched here, so a failed decode leaves the caller's vector, width and
    // height as they were.
    rgba.resize(size_t(converted.width()) * size_t(converted.height()) * 4);
    for (int y = 0; y < converted.height(); ++y)
        std::memcpy(rgba.data() + size_t(y) * size_t(converted.width()) * 4, converted.constScanLine(y),
                    size_t(converted.width()) * 4);
    if (width) *width = converted.width();
    if (height) *height = converted.height();
    return true;
}

namespace {

// Shared end of both scaled decoders; the reader must already have been through ChooseImageFormat.
// The output is changed only on success.
bool readScaled(QImageReader& reader, int width, int height, std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0) return false;
    // JPEG decodes straight at the smaller size; the other readers decode the whole image (within Qt's allocation
    // limit, so a huge one is refused), which is turned into 8-bit RGBA before it is scaled: scaling an indexed or
    // one-bit image would dither it.
    if (!reader.canRead()) return false;
    const bool jpeg = reader.format() == "jpeg" || reader.format() == "jpg";
    if (jpeg) {
        reader.setScaledSize(QSize(width, height));
        reader.setQuality(100);
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) return false;
    image = image.convertToFormat(QImage::Format_RGBA8888);
    // A JPEG normally arrives at the asked size and skips this; other kinds are stretched to it,
    // their proportions not kept.
    if (image.width() != width || image.height() != height)
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Smooth scaling may return another pixel format, while the copy below relies on four bytes a
    // pixel in RGBA order.
    if (image.format() != QImage::Format_RGBA8888) image = image.convertToFormat(QImage::Format_RGBA8888);
    rgba.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + size_t(y) * size_t(width) * 4, image.constScanLine(y), size_t(width) * 4);
    return true;
}

}  // namespace

double ImageDensityOfHeader(const uint8_t* b, size_t n) {
    if (!b) return 0;
    // Neither helper checks bounds: each caller first makes sure the bytes read lie within n.
    auto be32 = [b](size_t at) { return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]; };
    auto be16 = [b](size_t at) { return unsigned(b[at]) << 8 | b[at + 1]; };
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n >= 8 && std::memcmp(b, png, 8) == 0) {
        // The chunks up to the image data: pHYs gives pixels per metre when its unit is 1.
        for (size_t at = 8; at + 8 <= n;) {
            const uint32_t length = be32(at);
            if (std::memcmp(b + at + 4, "IDAT", 4) == 0 || std::memcmp(b + at + 4, "IEND", 4) == 0) break;
            if (std::memcmp(b + at + 4, "pHYs", 4) == 0) {
                if (length < 9 || at + 8 + 9 > n) break;
                const uint32_t perMetre = be32(at + 8);
                // The data holds two 4-byte densities and then the unit, at offset 16 from the
                // chunk's start. 2835 per metre gives 2835 * 0.0254, about 72.01 dpi.
                return b[at + 16] == 1 && perMetre > 0 ? perMetre * 0.0254 : 0;
            }
            // Subtracting from n, which the loop condition keeps from wrapping, avoids adding an
            // untested length to the offset. The last four bytes are the chunk's checksum.
            if (length > n - at - 8 || n - at - 8 - length < 4) break;
            // A 13-byte first chunk at 8 leads to 8 + 8 + 13 + 4 = 33.
            at += 8 + size_t(length) + 4;
        }
        return 0;
    }
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        // The segments before the scan: JFIF's density in dots per inch (unit 1) or per centimetre (unit 2).
        for (size_t at = 2; at + 4 <= n;) {
            if (b[at] != 0xFF) break;
            const uint8_t marker = b[at + 1];
            if (marker == 0xFF) {
                // Repeated FF bytes are padding before a marker: step by one until the marker
                // itself follows.
                ++at;
                continue;
            }
            if (marker == 0xDA || marker == 0xD9) break;
            const unsigned length = be16(at + 2);
            // The length counts its own two bytes, so less than 2 is malformed.
            if (length < 2 || at + 2 + length > n) break;
            if (marker == 0xE0 && length >= 16 && std::memcmp(b + at + 4, "JFIF\0", 5) == 0) {
                const uint8_t unit = b[at + 11];
                const unsigned x = be16(at + 12);
                if (x == 0) return 0;
                // 28 dots per centimetre give 71.12 dpi; any other unit states only a pixel ratio,
                // so no density is reported.
                return unit == 1 ? double(x) : unit == 2 ? x * 2.54 : 0;
            }
            at += 2 + length;
        }
    }
    return 0;
}

bool ReadImageFileInfo(const std::string& path, ImageFileInfo* info) {
    // Only a plain file is read: a path from a stored record may name a pipe or a device.
    PlainFileReader file(path);
    if (!file.isOpen()) return false;
    // The reader uses the file's device, so the file is declared first and outlives it; the same
    // order holds in the decoders below.
    QImageReader reader(file.device());
    ChooseImageFormat(reader, file.device());
    if (!reader.canRead()) return false;
    const QSize size = reader.size();
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0) return false;
    // With a null info the call only tests whether the file reads as an image.
    if (info) {
        info->width = size.width();
        info->height = size.height();
        info->dataSize = file.size();
        // The density the file's header records (PNG, JPEG); 72 dpi when it records none.
        info->dpiX = 72;
        // Reading the size has moved the device, so it goes back to the start. A density recorded
        // beyond the first 256 KiB is not found, and 72 stays.
        if (file.device()->seek(0)) {
            const QByteArray head = file.device()->read(256 * 1024);
            const double dpi = ImageDensityOfHeader(reinterpret_cast<const uint8_t*>(head.constData()), size_t(head.size()));
            if (dpi > 0) info->dpiX = dpi;
        }
    }
    return true;
}

bool DecodeImageFileScaled(const std::string& path, int width, int height, std::vector<uint8_t>& rgba) {
    PlainFileReader file(path);
    if (!file.isOpen()) return false;
    QImageReader reader(file.device());
    ChooseImageFormat(reader, file.device());
    return readScaled(reader, width, height, rgba);
}

bool DecodeImageScaled(const uint8_t* bytes, size_t size, int width, int height, std::vector<uint8_t>& rgba) {
    // Qt's byte array takes a signed size, and larger input is refused before the conversion.
    if (!bytes || size == 0 || size > size_t(INT32_MAX)) return false;
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(size));
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    QImageReader reader(&buffer);
    ChooseImageFormat(reader, &buffer);
    return readScaled(reader, width, height, rgba);
}

}  // namespace plat
