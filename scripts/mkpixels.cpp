// Writes the pixels of the bundle's pictures that are shown while the program starts in the form that is shown
// without decoding (platform/plainpixels.h): each picture is decoded here, as the program would decode it, into
// 8-bit RGBA.
//
// usage: vornik_mkpixels OUTPUT_FOLDER PICTURE...   (each PICTURE, a PNG or JPEG file, is written to the folder
//                                                     under its own name with the extension ".pixels")
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/plainpixels.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vornik_mkpixels OUTPUT_FOLDER PICTURE...\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const QString source = QString::fromLocal8Bit(argv[i]);
        QImageReader reader(source);
        QImage image;
        if (!reader.read(&image)) {
            std::fprintf(stderr, "vornik_mkpixels: %s: %s\n", argv[i], reader.errorString().toLocal8Bit().constData());
            return 1;
        }
        image = image.convertToFormat(QImage::Format_RGBA8888);
        std::vector<uint8_t> rgba(size_t(image.width()) * size_t(image.height()) * 4);
        for (int y = 0; y < image.height(); ++y)
            std::copy_n(image.constScanLine(y), size_t(image.width()) * 4, rgba.data() + size_t(y) * image.width() * 4);
        const std::vector<uint8_t> out = plat::EncodePlainPixels(rgba.data(), image.width(), image.height());
        if (out.empty()) {
            std::fprintf(stderr, "vornik_mkpixels: %s: the picture is larger than the form allows\n", argv[i]);
            return 1;
        }
        const std::string path = (folder + "/" + QFileInfo(source).completeBaseName() + ".pixels").toStdString();
        FILE* f = std::fopen(path.c_str(), "wb");
        const bool written = f && std::fwrite(out.data(), 1, out.size(), f) == out.size();
        if (f && std::fclose(f) != 0) f = nullptr;
        if (!f || !written) {
            std::fprintf(stderr, "vornik_mkpixels: %s could not be written\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
