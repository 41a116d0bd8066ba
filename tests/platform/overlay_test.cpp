#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <string>

#include "platform/overlay.h"
#include "platform/windows_internal.h"

namespace {

// FNV-1a over the picture's rows (without their padding).
uint64_t hashOf(const QImage& img) {
    uint64_t h = 14695981039346656037ull;
    for (int y = 0; y < img.height(); ++y) {
        const uchar* row = img.constScanLine(y);
        for (int k = 0; k < img.width() * 4; ++k) h = (h ^ row[k]) * 1099511628211ull;
    }
    return h;
}

struct ShadowCase {
    const char* what;
    plat::RectF rect;
    double radius, alpha, shadowX, shadowY, blur;
    int width, height;  // the notice
    int atX, atY, imgW, imgH;
    uint64_t hash;
};

// The shadows' pixels as the notices have always shown them: the waiting message's box, a pointer label's, boxes
// whose blur is wider than the picture, a blur of one pixel, and a shadow pushed out of the notice.
const ShadowCase kShadows[] = {
    {"waiting message", {580, 420, 1020, 560}, 10, 0.75, 16, 16, 8, 1600, 1000, 582, 422, 468, 168,
     0x82103bf44c69f725ull},
    {"pointer label", {0, 0, 83.5, 17.25}, 6, 0.6, 6, 6, 4, 96, 30, 0, 0, 96, 30, 0x471ca76ddc5d0348ull},
    {"tiny box, wide blur", {1, 1, 3, 2}, 0, 1, 1, 0, 30, 5, 4, 0, 0, 5, 4, 0x9a5eecf9b654dce5ull},
    {"one pixel, wider blur", {0, 0, 1, 1}, 0, 1, 0, 0, 9, 1, 1, 0, 0, 1, 1, 0x4d25877f9dce30d8ull},
    {"blur of one", {3.5, 2.25, 20, 12}, 3, 1, -2, 1, 1, 30, 20, 0, 0, 23, 18, 0x5198e0cba9376eb8ull},
    {"odd blur, clipped", {10, 5, 70, 35}, 4, 0.9, 3, -4, 13, 64, 40, 0, 0, 64, 40, 0x46baba40d359b267ull},
    {"out of the notice", {0, 0, 10, 10}, 0, 1, 100, 100, 8, 20, 20, 0, 0, 1, 1, 0x4d25767f9dce13f5ull},
};

TEST(NoticeShadow, KeepsItsPixels) {
    for (const ShadowCase& c : kShadows) {
        SCOPED_TRACE(c.what);
        plat::NoticeBox b;
        b.rect = c.rect;
        b.radius = c.radius;
        b.fill = plat::NoticeColour{0, 0, 0, c.alpha};
        b.shadowX = c.shadowX;
        b.shadowY = c.shadowY;
        b.shadowBlur = c.blur;
        QPoint at;
        QImage img = plat::NoticeShadow(b, QSize(c.width, c.height), &at);
        EXPECT_EQ(at, QPoint(c.atX, c.atY));
        EXPECT_EQ(img.size(), QSize(c.imgW, c.imgH));
        EXPECT_EQ(hashOf(img), c.hash);
    }
}

// A notice's picture is painted from its premultiplied pixels, made once: the same pixels as the toolkit's own
// conversion of the picture's bytes, for opaque, half-covering and empty pixels, and none for a picture without
// all its bytes.
TEST(NoticePicture, GivesTheToolkitsPixels) {
    plat::NoticeImage picture;
    picture.width = 3;
    picture.height = 2;
    picture.rgba = {255, 0,   0, 255, /**/ 0,  255, 0,   128, /**/ 10, 20, 30, 0,
                    12,  200, 7, 1,   /**/ 90, 60,  255, 254, /**/ 0,  0,  0,  255};
    const QImage made = plat::NoticePicture(picture);
    const QImage toolkit = QImage(picture.rgba.data(), 3, 2, 12, QImage::Format_RGBA8888)
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(made.format(), QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(made.size(), toolkit.size());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(made.pixel(x, y), toolkit.pixel(x, y)) << x << "," << y;
    picture.rgba.pop_back();
    EXPECT_TRUE(plat::NoticePicture(picture).isNull());
    picture.width = 0;
    EXPECT_TRUE(plat::NoticePicture(picture).isNull());
}

}  // namespace
