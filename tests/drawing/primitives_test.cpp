// The Win32-style drawing calls: pens, the pen swap, raster codes, palette entries, images and regions, frames.
#include <cstdlib>

#include "draw_env.h"
#include "platform/interface.h"
#include "windowing/dialog.h"
#include "panels/palette.h"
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
    PEN* pen = CreatePen(0, 4, &COLOR_RED);
    SelectPen(b, pen);
    EXPECT_EQ(GetPort(), b);
    EXPECT_EQ(b->penSize.h, 4);
    EXPECT_EQ(b->fore.red, 0xFFFF);
    SelectPen(b, pen);  // the same record again: pen, colour and port as before the first call
    EXPECT_EQ(GetPort(), a);
    EXPECT_EQ(b->penSize.h, 1);
    EXPECT_EQ(b->fore.red, 0);
    EXPECT_EQ(pen->penSize.h, 4);
    DeletePen(pen);
    SetPort(nullptr);
    DisposeGWorld(a);
    DisposeGWorld(b);
}

TEST_F(Primitives, ColoursAndPaletteEntries) {
    RGBColor c = RGB(255, 128, 0);
    EXPECT_EQ(c.red, 0xFFFF);
    EXPECT_EQ(c.green, 0x8080);
    EXPECT_EQ(c.blue, 0);
    // A palette's entries as 4-byte records, out and in; the fourth byte is neither written nor read.
    PALETTEOBJECT pal = Palette_New();
    pal[1] = PALETTEENTRY{255, 128, 0, 7};
    uint8_t e[2][4] = {{9, 9, 9, 42}, {9, 9, 9, 43}};
    GetPaletteEntries(pal, 1, 1, e);
    EXPECT_EQ(e[0][0], 255);
    EXPECT_EQ(e[0][1], 128);
    EXPECT_EQ(e[0][2], 0);
    EXPECT_EQ(e[0][3], 42);  // the fourth byte is left alone
    EXPECT_EQ(e[1][0], 9);   // only count entries
    uint8_t in[2][4] = {{1, 2, 3, 99}, {4, 5, 6, 99}};
    SetPaletteEntries(pal, 2, 2, in);
    EXPECT_EQ(pal[2].green, 2);
    EXPECT_EQ(pal[3].blue, 6);
    EXPECT_EQ(pal[2].flags, 0);  // the fourth byte ignored
    EXPECT_EQ(pal[1].red, 255);
    Palette_Dispose(pal);
}

TEST_F(Primitives, RasterCodesAndTheOpColour) {
    struct Case {
        uint32_t code;
        plat::TransferMode mode;
        bool op;
    };
    for (Case c : {Case{0x880000, plat::TransferMode::SrcOr, false}, Case{0x880001, plat::TransferMode::Blend, true},
                   Case{0x880002, plat::TransferMode::NotSrcCopy, false},
                   Case{0x8800C6, plat::TransferMode::AddOver, false},
                   Case{0xEE0086, plat::TransferMode::NotSrcOr, false},
                   Case{0xCC0020, plat::TransferMode::SrcCopy, false}}) {
        bool op = true;
        EXPECT_EQ(TransferModeOfRasterCode(c.code, &op), c.mode) << std::hex << c.code;
        EXPECT_EQ(op, c.op);
    }
    // An unknown code copies and leaves the op colour as it was.
    rgbOpColor = RGBColor{1, 2, 3};
    GWorldPtr src = NewGWorld(Rect{0, 0, 2, 2}), dst = NewGWorld(Rect{0, 0, 4, 4});
    plat::ErasePixelMap(GetGWorldPixMap(src), {1, 0, 0, 1});
    BitBlt(dst, 1, 1, 2, 2, GetGWorldPixMap(src), 0, 0, 0x12345);
    EXPECT_EQ(rgbOpColor.red, 1);
    EXPECT_EQ(Rgb(GetGWorldPixMap(dst), 1, 1), 0xFF0000u);
    EXPECT_EQ(Rgb(GetGWorldPixMap(dst), 0, 0), 0xFFFFFFu);
    BitBlt(dst, 0, 0, 2, 2, GetGWorldPixMap(src), 0, 0, BLEND_CODE);
    EXPECT_EQ(rgbOpColor.red, COLOR_BLENDCOLOR.red);
    // The tinted copy takes its own op colour for a blend, and keeps the last one for any other mode.
    const RGBColor op{0x1111, 0x2222, 0x3333};
    BitBltColored(dst, 2, 2, 2, 2, GetGWorldPixMap(src), 0, 0, int(plat::TransferMode::Blend), COLOR_BLACK,
                  COLOR_WHITE, op);
    EXPECT_EQ(rgbOpColor.green, 0x2222);
    BitBltColored(dst, 0, 0, 2, 2, GetGWorldPixMap(src), 0, 0, int(plat::TransferMode::SrcCopy), COLOR_BLACK,
                  COLOR_WHITE, COLOR_WHITE);
    EXPECT_EQ(rgbOpColor.green, 0x2222);
    EXPECT_EQ(Rgb(GetGWorldPixMap(dst), 0, 0), 0xFF0000u);
    DisposeGWorld(src);
    DisposeGWorld(dst);
}

TEST_F(Primitives, ImagesRegionsAndEncodedForms) {
    CGImageRef img = UTIL_CreateBitmapContextForImage(400, 300);
    ASSERT_NE(img, nullptr);
    int h = 0;
    CGImageRef small = UTIL_ChangeSizeOfCGImageFixedWidth(img, 100, &h);
    EXPECT_EQ(h, 75);
    EXPECT_EQ(plat::PixelMapHeight(small), 75);
    int w = 0;
    CGImageRef narrow = UTIL_ChangeSizeOfCGImageFixedHeight(img, 150, &w);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(plat::PixelMapWidth(narrow), 200);
    EXPECT_EQ(UTIL_ChangeSizeOfCGImageFixedHeight(img, 0, &w), nullptr);
    plat::DisposePixelMap(narrow);
    int len = 7;
    EXPECT_EQ(UTIL_FlattenCGImage(nullptr, &len), nullptr);
    EXPECT_EQ(len, 0);
    plat::ErasePixelMap(small, {0, 0.5, 1, 1});
    uint8_t* jpeg = UTIL_FlattenCGImage(small, &len);
    ASSERT_NE(jpeg, nullptr);
    EXPECT_GT(len, 100);
    CGImageRef back = UTIL_UnFlattenCGImage(jpeg, len);
    ASSERT_NE(back, nullptr);
    RGBColor px;
    UTIL_GetCPixel(back, 50, 30, &px);
    EXPECT_NEAR(px.blue, 0xFFFF, 0x0800);
    EXPECT_NEAR(px.green, 0x8080, 0x0800);
    EXPECT_EQ(UTIL_UnFlattenCGImage(jpeg, 10), nullptr);  // not an image
    std::free(jpeg);
    // The part of a map as a new world, and the region of its white pixels framed.
    plat::PixelMap* m = plat::NewPixelMap(10, 10);
    plat::Context* c = plat::BeginContext(m);
    plat::FillRect(c, {0, 0, 5, 10});  // black left half
    plat::EndContext(c);
    GWorldPtr part = nullptr;
    Rect r{0, 3, 10, 8};  // columns 3 .. 7
    PixMapHandle pm = UTIL_ExtractPixMapFromPixMat(m, &r, &part);
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(plat::PixelMapWidth(pm), 5);
    EXPECT_EQ(Rgb(pm, 1, 5), 0u);
    EXPECT_EQ(Rgb(pm, 3, 5), 0xFFFFFFu);
    RgnHandle rgn = UTIL_PixMapToRegion(0, m, &r, false);
    EXPECT_TRUE(plat::PointInRegion(rgn, 3, 5));   // white source pixel
    EXPECT_FALSE(plat::PointInRegion(rgn, 1, 5));  // black source pixel
    EXPECT_TRUE(plat::PointInRegion(rgn, 0, 0));   // the frame
    RgnHandle inv = UTIL_PixMapToRegion(0, m, &r, true);
    EXPECT_TRUE(plat::PointInRegion(inv, 1, 5));
    EXPECT_FALSE(plat::PointInRegion(inv, 0, 0));
    for (plat::Region* x : {rgn, inv}) plat::DisposeRegion(x);
    for (plat::PixelMap* x : {img, small, back, m}) plat::DisposePixelMap(x);
    DisposeGWorld(part);
}

// The image frame: a half-white fill, a wide white rounded frame and a thin black frame over it.
TEST_F(Primitives, TheImageFrame) {
    plat::PixelMap* m = plat::NewPixelMap(100, 100);
    plat::ErasePixelMap(m, {0, 0, 0, 1});
    plat::Context* c = plat::BeginContext(m);
    UTIL_ImageDrawFrame(0, c, 25, 25, 50, 50, true);
    plat::EndContext(c);
    const uint32_t centre = Rgb(m, 50, 50);
    EXPECT_NEAR(int(centre & 0xFF), 0x80, 2);  // white at half opacity over black
    EXPECT_EQ(Rgb(m, 27, 50), 0xFFFFFFu);       // the wide white frame
    EXPECT_LT(int(Rgb(m, 25, 50) & 0xFF), 0x90);  // the thin black frame on the rectangle's edge (antialiased)
    EXPECT_EQ(Rgb(m, 10, 50), 0u);              // outside: untouched
    UTIL_ImageDrawFrame(0, nullptr, 0, 0, 1, 1, false);  // no context: nothing
    plat::DisposePixelMap(m);
}

TEST_F(Primitives, FocusRectTwiceErasesItAndTextStyleIsRestored) {
    GWorldPtr w = NewGWorld(Rect{0, 0, 20, 20});
    SetPort(w);
    Rect r{2, 2, 12, 12};
    DrawFocusRect(0, &r);
    EXPECT_NE(Rgb(GetGWorldPixMap(w), 2, 5), 0xFFFFFFu);
    EXPECT_EQ(Rgb(GetGWorldPixMap(w), 6, 6), 0xFFFFFFu);  // only the frame
    DrawFocusRect(0, &r);
    EXPECT_EQ(Rgb(GetGWorldPixMap(w), 2, 5), 0xFFFFFFu);
    EXPECT_EQ(w->penSize.h, 1);  // pen state put back
    // A frame in the pen's colour, inside the rectangle, the inside left alone.
    FrameRect(&r);
    EXPECT_EQ(Rgb(GetGWorldPixMap(w), 2, 5), 0u);
    EXPECT_EQ(Rgb(GetGWorldPixMap(w), 11, 5), 0u);
    EXPECT_EQ(Rgb(GetGWorldPixMap(w), 6, 6), 0xFFFFFFu);
    TextFont(4);
    EXPECT_EQ(w->txFont, 4);
    TextFont(0);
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

TEST_F(Primitives, ControlImagesAndTheHighlightFrame) {
    HWND d = nullptr;
    ASSERT_TRUE(UTIL_GetDialogFromNIB("VRKNib_SizeDrawWin", "SizeDrawWin", &d));
    ControlRef c = GrabCRef(d, plat::FourCC("DwOK"), 0);
    plat::SetControlBounds(c, {40, 40, 120, 60});  // 20 high
    GWorldPtr world = nullptr;
    PixMapHandle m = UTIL_MakeControlImage(c, &world);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(plat::PixelMapHeight(m), 40);
    EXPECT_EQ(plat::PixelMapWidth(m), 80);
    EXPECT_EQ(Rgb(m, 40, 35), 0xFFFFFFu);  // below the control: erased white
    DisposeGWorld(world);
    // The highlight: the control's frame in black over a rounded band of the highlight colour; off, white again.
    plat::ErasePixelMap(plat::WindowPort(d), {1, 1, 1, 1});
    UTIL_HiliteFrame(c, d, true);
    plat::PixelMap* port = plat::WindowPort(d);
    EXPECT_NE(Rgb(port, 80, 40), 0xFFFFFFu);
    EXPECT_NE(Rgb(port, 80, 42), 0xFFFFFFu);
    EXPECT_EQ(Rgb(port, 80, 50), 0xFFFFFFu);  // the control itself is not filled
    EXPECT_EQ(Rgb(port, 80, 30), 0xFFFFFFu);  // nothing outside the control
    UTIL_HiliteFrame(c, d, false);
    EXPECT_EQ(Rgb(port, 80, 42), 0xFFFFFFu);
    // An image of a pixel map over a black mask.
    plat::PixelMap* t = plat::NewPixelMap(4, 4, true);
    CGImageRef img = nullptr;
    EXPECT_EQ(UTIL_CreateCGImageFromPixMaps(t, &img), 0);
    EXPECT_EQ(Rgb(img, 1, 1), 0u);
    EXPECT_EQ(Alpha(img, 1, 1), 255u);
    plat::DisposePixelMap(t);
    plat::DisposePixelMap(img);
    plat::DisposeWindow(d);
}
