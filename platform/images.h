// Image files: encoding and decoding of RGBA pixels in the common formats (PNG, JPEG, TIFF where installed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Encodes RGBA pixels (8 bits each, top row first) as "PNG", "JPEG", ...; quality 0..100 (-1: the format's
// default). Empty on failure.
std::vector<uint8_t> EncodeImage(const uint8_t* rgba, int width, int height, const char* format, int quality = -1);
// Decodes an image file's bytes into RGBA pixels, top row first; false when the bytes are not an image.
bool DecodeImage(const uint8_t* bytes, size_t size, std::vector<uint8_t>& rgba, int* width, int* height);

}  // namespace plat
