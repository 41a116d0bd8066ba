// The Win32-style drawing calls: pens, the pen swap, colours, encoded images, text style.
#include <cstdlib>
#include <vector>

#include "draw_env.h"
#include "platform/images.h"
#include "platform/interface.h"
#include "windowing/gdi.h"

class Primitives : public DrawTest {};

TEST_F(Primitives, PensAndTheirSwap) {
    for (int size : {0, -3}) {
        PEN* p = Create1Pen(0, size, nullptr);
        EXPECT_EQ(p->penSize.h, 1);
        EXPECT_EQ(p->penSize.v, 1);
        EXPECT_EQ(p->colour.red, 0);
        EXPECT_EQ(p->colour.blue, 0);
    }
    EXPECT_EQ(Create1Pen(0, 2, nullptr), Create1Pen(1, 5, &COLOR_RED));  // the one static pen, overwritten
    GWorldPtr a = NewGWorld(Rect{0, 0, 10, 10}), b = NewGWorld(Rect{0, 0, 10, 10});
    SetPort(a);
    PenSize(3, 3);
    RGBForeColor(&COLOR_BLUE);
    PEN* pen = Create1Pen(0, 4, &COLOR_RED);
    SelectPen(b, pen);
    EXPECT_EQ(GetPort(), b);
    EXPECT_EQ(b->penSize.h, 4);
    EXPECT_EQ(b->fore.red, 0xFFFF);
    SelectPen(b, pen);  // the same record again: pen, colour and port as before the first call
    EXPECT_EQ(GetPort(), a);
    EXPECT_EQ(b->penSize.h, 1);
    EXPECT_EQ(b->fore.red, 0);
    EXPECT_EQ(pen->penSize.h, 4);
    SetPort(nullptr);
    DisposeGWorld(a);
    DisposeGWorld(b);
}

TEST_F(Primitives, ColoursFromEightBitComponents) {
    RGBColor c = RGB(255, 128, 0);
    EXPECT_EQ(c.red, 0xFFFF);
    EXPECT_EQ(c.green, 0x8080);
    EXPECT_EQ(c.blue, 0);
}

TEST_F(Primitives, ImagesFlattenToJpeg) {
    int len = 7;
    EXPECT_EQ(UTIL_FlattenCGImage(nullptr, &len), nullptr);
    EXPECT_EQ(len, 0);
    CGImageRef small = plat::NewPixelMap(100, 75);
    plat::ErasePixelMap(small, {0, 0.5, 1, 1});
    uint8_t* jpeg = UTIL_FlattenCGImage(small, &len);
    ASSERT_NE(jpeg, nullptr);
    EXPECT_GT(len, 100);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(plat::DecodeImage(jpeg, size_t(len), rgba, &w, &h));
    CGImageRef back = plat::PixelMapFromRGBA(rgba.data(), w, h);
    ASSERT_NE(back, nullptr);
    RGBColor px;
    UTIL_GetCPixel(back, 50, 30, &px);
    EXPECT_NEAR(px.blue, 0xFFFF, 0x0800);
    EXPECT_NEAR(px.green, 0x8080, 0x0800);
    EXPECT_FALSE(plat::DecodeImage(jpeg, 10, rgba, &w, &h));  // cut short: not an image
    std::free(jpeg);
    for (plat::PixelMap* x : {small, back}) plat::DisposePixelMap(x);
}

TEST_F(Primitives, TextStyleIsRestored) {
    GWorldPtr w = NewGWorld(Rect{0, 0, 20, 20});
    SetPort(w);
    UTIL_SetWindowTextStyle(w, true, 24, 10, 1, &COLOR_DKRED, -1);
    EXPECT_EQ(w->txFont, 24);
    EXPECT_EQ(w->fore.red, COLOR_DKRED.red);
    UTIL_RestoreWindowTextStyle(w);
    EXPECT_EQ(w->txFont, 0);
    EXPECT_EQ(w->txSize, 12);
    EXPECT_EQ(w->fore.red, 0);
    // Text drawn at the pen advances it by its width.
    MoveTo(1, 15);
    DrawString("Ab");
    EXPECT_EQ(w->penLoc.h, 1 + TextWidth("Ab"));
    SetPort(nullptr);
    DisposeGWorld(w);
}
