// Pixels stored as they are shown. The build writes this form of the bundle's pictures that are shown while the
// program starts (scripts/mkpixels.cpp), so that they are shown without being decoded. The layout, fixed:
//   bytes 0-7    "VRKPIXEL"
//   bytes 8-11   the width in pixels, 32-bit little-endian, 1 to kPlainPixelsSide
//   bytes 12-15  the height, the same
//   then         width x height pixels of 4 bytes (red, green, blue, alpha), row by row from the top
// and nothing after them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace plat {

inline constexpr char kPlainPixelsMagic[8] = {'V', 'R', 'K', 'P', 'I', 'X', 'E', 'L'};
inline constexpr size_t kPlainPixelsHeader = 16;
inline constexpr uint32_t kPlainPixelsSide = 8192;

// The file's bytes of `width` x `height` RGBA pixels; empty when the size is outside the layout's bounds.
inline std::vector<uint8_t> EncodePlainPixels(const uint8_t* rgba, int width, int height) {
    std::vector<uint8_t> out;
    if (!rgba || width < 1 || height < 1 || uint32_t(width) > kPlainPixelsSide || uint32_t(height) > kPlainPixelsSide)
        return out;
    const size_t pixels = size_t(width) * size_t(height) * 4;
    out.resize(kPlainPixelsHeader + pixels);
    std::memcpy(out.data(), kPlainPixelsMagic, sizeof kPlainPixelsMagic);
    for (int i = 0; i < 4; ++i) {
        out[8 + i] = uint8_t(uint32_t(width) >> (8 * i));
        out[12 + i] = uint8_t(uint32_t(height) >> (8 * i));
    }
    std::memcpy(out.data() + kPlainPixelsHeader, rgba, pixels);
    return out;
}

// The size of the pixels of a file of that layout; false for any other bytes (another kind of file, a size outside
// the bounds, a file cut short or longer than its pixels).
inline bool PlainPixelsSize(const uint8_t* bytes, size_t size, uint32_t* width, uint32_t* height) {
    if (!bytes || size < kPlainPixelsHeader || std::memcmp(bytes, kPlainPixelsMagic, sizeof kPlainPixelsMagic) != 0)
        return false;
    uint32_t w = 0, h = 0;
    for (int i = 0; i < 4; ++i) {
        w |= uint32_t(bytes[8 + i]) << (8 * i);
        h |= uint32_t(bytes[12 + i]) << (8 * i);
    }
    if (w < 1 || h < 1 || w > kPlainPixelsSide || h > kPlainPixelsSide) return false;
    if (size - kPlainPixelsHeader != size_t(w) * size_t(h) * 4) return false;
    *width = w;
    *height = h;
    return true;
}

// The pixels of a file of that layout; false, with `rgba` left alone, for any other bytes.
inline bool DecodePlainPixels(const uint8_t* bytes, size_t size, std::vector<uint8_t>& rgba, int* width,
                              int* height) {
    uint32_t w = 0, h = 0;
    if (!PlainPixelsSize(bytes, size, &w, &h)) return false;
    rgba.assign(bytes + kPlainPixelsHeader, bytes + size);
    if (width) *width = int(w);
    if (height) *height = int(h);
    return true;
}

// The same, the pixels taken out of the file's own bytes without a copy; `file` is left alone when it is refused.
inline bool DecodePlainPixels(std::vector<uint8_t>&& file, std::vector<uint8_t>& rgba, int* width, int* height) {
    uint32_t w = 0, h = 0;
    if (!PlainPixelsSize(file.data(), file.size(), &w, &h)) return false;
    file.erase(file.begin(), file.begin() + std::ptrdiff_t(kPlainPixelsHeader));
    rgba = std::move(file);
    if (width) *width = int(w);
    if (height) *height = int(h);
    return true;
}

}  // namespace plat
