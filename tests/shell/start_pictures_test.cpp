// The pictures shown while the program starts: the bundle holds their pixels as the build wrote them, and those are
// the pixels of the pictures themselves, decoded.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/images.h"
#include "platform/plainpixels.h"
#include "platform/system.h"

TEST(StartPictures, TheBundlesPixelsAreThoseOfItsPictures) {
    for (const char* name : {"Welcome.png", "Splash.jpg"}) {
        const std::string file = name;
        const std::string picture = plat::BundleResourcePath("images/" + file);
        const std::string pixels = plat::BundleResourcePath("images/" + file.substr(0, file.rfind('.')) + ".pixels");
        ASSERT_FALSE(picture.empty()) << name;
        ASSERT_FALSE(pixels.empty()) << "the bundle has no pixels of " << name;
        std::vector<uint8_t> bytes, decoded, stored;
        int16_t err = 0;
        int dw = 0, dh = 0, sw = 0, sh = 0;
        ASSERT_TRUE(plat::ReadWholeFile(picture, bytes, &err)) << name;
        ASSERT_TRUE(plat::DecodeImage(bytes.data(), bytes.size(), decoded, &dw, &dh)) << name;
        ASSERT_TRUE(plat::ReadWholeFile(pixels, bytes, &err)) << name;
        ASSERT_TRUE(plat::DecodePlainPixels(bytes.data(), bytes.size(), stored, &sw, &sh)) << name;
        EXPECT_EQ(sw, dw) << name;
        EXPECT_EQ(sh, dh) << name;
        EXPECT_TRUE(stored == decoded) << name << ": the stored pixels differ from the picture's";
    }
}
