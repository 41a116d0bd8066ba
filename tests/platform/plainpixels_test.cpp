// The stored form of pixels shown without decoding: what is written reads back the same, and any other bytes are
// refused, leaving the pixels held before alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/plainpixels.h"

namespace {

using plat::DecodePlainPixels;
using plat::EncodePlainPixels;

// Three by two pixels, each byte different.
std::vector<uint8_t> smallPicture() {
    std::vector<uint8_t> rgba(3 * 2 * 4);
    // Steps of 11 modulo 256 do not repeat within the 24 bytes, though the last one wraps: i = 23
    // gives 260, stored as 4. A swapped channel, row or pixel therefore shows up as a difference.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(7 + 11 * i);
    return rgba;
}

void putLittleEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    // Overwrites four bytes in place, lowest first, so the bytes must already reach at + 4: 2
    // written at 8 gives 2, 0, 0, 0 in the width field, and 12 is the height field.
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

}  // namespace

TEST(PlainPixels, WrittenPixelsReadBackWithTheirSize) {
    const std::vector<uint8_t> rgba = smallPicture();
    const std::vector<uint8_t> file = EncodePlainPixels(rgba.data(), 3, 2);
    ASSERT_EQ(file.size(), plat::kPlainPixelsHeader + rgba.size());
    // The layout is fixed: the name, then the width and height little-endian.
    EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "VRKPIXEL");
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 8, file.begin() + 16),
              (std::vector<uint8_t>{3, 0, 0, 0, 2, 0, 0, 0}));
    std::vector<uint8_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(DecodePlainPixels(file.data(), file.size(), back, &w, &h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(back, rgba);
    // Taken out of the file's own bytes: the same pixels.
    std::vector<uint8_t> moved;
    // Cleared so that the sizes left by the first decoding cannot satisfy the checks below.
    w = h = 0;
    // The argument is a temporary copy, which the decoder may consume while file stays whole.
    ASSERT_TRUE(DecodePlainPixels(std::vector<uint8_t>(file), moved, &w, &h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(moved, rgba);
}

TEST(PlainPixels, OtherBytesAreRefusedAndThePixelsHeldStay) {
    const std::vector<uint8_t> rgba = smallPicture();
    const std::vector<uint8_t> good = EncodePlainPixels(rgba.data(), 3, 2);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
    };
    const Case cases[] = {
        {"no bytes", [](std::vector<uint8_t>& b) { b.clear(); }},
        {"the header cut short", [](std::vector<uint8_t>& b) { b.resize(plat::kPlainPixelsHeader - 1); }},
        {"another name", [](std::vector<uint8_t>& b) { b[3] = 'Q'; }},
        {"the last pixel cut short", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"a byte after the pixels", [](std::vector<uint8_t>& b) { b.push_back(0); }},
        {"no width", [](std::vector<uint8_t>& b) { putLittleEndian(b, 8, 0); }},
        {"no height", [](std::vector<uint8_t>& b) { putLittleEndian(b, 12, 0); }},
        {"a width past the bound", [](std::vector<uint8_t>& b) { putLittleEndian(b, 8, plat::kPlainPixelsSide + 1); }},
        {"a size past the bounds both ways", [](std::vector<uint8_t>& b) {
             // Multiplied together and by four bytes a pixel, these sides overflow 64 bits, so a
             // length check on the bare product would compare against a wrapped number.
             putLittleEndian(b, 8, 0xFFFFFFFFu);
             putLittleEndian(b, 12, 0xFFFFFFFFu);
         }},
        {"a size its pixels do not fill", [](std::vector<uint8_t>& b) {
             // Both sides are within the bounds, but 2 x 4 pixels need 32 bytes and the file
             // carries 24, so only the comparison with the length can refuse it.
             putLittleEndian(b, 8, 2);
             putLittleEndian(b, 12, 4);
         }},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so one change cannot hide behind another.
        std::vector<uint8_t> bytes = good;
        c.change(bytes);
        std::vector<uint8_t> held{1, 2, 3};
        int w = -1, h = -1;
        EXPECT_FALSE(DecodePlainPixels(bytes.data(), bytes.size(), held, &w, &h)) << c.what;
        EXPECT_EQ(held, (std::vector<uint8_t>{1, 2, 3})) << c.what;
        EXPECT_EQ(w, -1) << c.what;
        EXPECT_EQ(h, -1) << c.what;
        // Refused, the file's bytes are left as they were.
        std::vector<uint8_t> file = bytes;
        EXPECT_FALSE(DecodePlainPixels(std::move(file), held, &w, &h)) << c.what;
        // Reading file after std::move is deliberate: the move is only a cast, and a refusal must
        // come before the buffer is taken.
        EXPECT_EQ(file, bytes) << c.what;
        EXPECT_EQ(held, (std::vector<uint8_t>{1, 2, 3})) << c.what;
    }
}

TEST(PlainPixels, SizesOutsideTheBoundsAreNotWritten) {
    // Sixteen bytes hold four pixels, far fewer than the widest case asks for, so that size has to
    // be refused before any pixel is read.
    const std::vector<uint8_t> rgba(16, 0);
    const int sizes[][2] = {{0, 1}, {1, 0}, {-1, 1}, {int(plat::kPlainPixelsSide) + 1, 1}};
    for (const auto& s : sizes) EXPECT_TRUE(EncodePlainPixels(rgba.data(), s[0], s[1]).empty()) << s[0] << "x" << s[1];
    // The size is valid here, so the null pointer alone must give the empty result.
    EXPECT_TRUE(EncodePlainPixels(nullptr, 1, 1).empty());
}
