// Image files: encoding and decoding of RGBA pixels in the common formats (PNG, JPEG, TIFF where installed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Encodes RGBA pixels (8 bits each, top row first) as "PNG", "JPEG", ...; quality 0..100 (-1: the format's
// default). Empty on failure.
std::vector<uint8_t> EncodeImage(const uint8_t* rgba, int width, int height, const char* format, int quality = -1);
// Opaque pixels (their alpha is not written) with the density the file records (dots per inch: JPEG's JFIF
// density, PNG's pixels per metre, TIFF's resolution) and, when not empty, a description (PNG's text, TIFF's image
// description; JPEG keeps none).
std::vector<uint8_t> EncodeImageAtDensity(const uint8_t* rgba, int width, int height, const char* format,
                                          double dpi, const std::string& description);
// Decodes an image file's bytes into RGBA pixels, top row first; false when the bytes are not an image.
bool DecodeImage(const uint8_t* bytes, size_t size, std::vector<uint8_t>& rgba, int* width, int* height);

// The horizontal density in dots per inch that the first bytes of a PNG (pHYs in metres) or JPEG (JFIF in inches or
// centimetres) file record; 0 when they record none or are of another kind.
double ImageDensityOfHeader(const uint8_t* bytes, size_t size);
// What an image file's header tells without decoding its pixels: its size in pixels, its horizontal resolution
// (72 when the file gives none) and the file's size in bytes. False when no reader takes the file.
struct ImageFileInfo {
    int width = 0, height = 0;
    double dpiX = 72;
    int64_t dataSize = 0;
};
bool ReadImageFileInfo(const std::string& path, ImageFileInfo* info);
// Decodes an image file (or the bytes of one) straight to width x height RGBA pixels with smooth scaling; the
// readers that can (JPEG) decode at the smaller size, so the full image is never held. False when the file is not
// an image that decodes whole (a damaged file included).
bool DecodeImageFileScaled(const std::string& path, int width, int height, std::vector<uint8_t>& rgba);
bool DecodeImageScaled(const uint8_t* bytes, size_t size, int width, int height, std::vector<uint8_t>& rgba);

}  // namespace plat
