/*
 * Checks what the drag helpers hand to the platform: flavours, flags, image, offsets and item
 * bounds. Each test starts drags from a made-up mouse-down event, then takes the recorded requests
 * and compares them with numbers worked out from the window position. Taking the record also
 * empties it, so the set-up does this once to drop drags left by earlier tests. The responder
 * decides how a drag ends, and the tear-down removes it again.
 */
#include <cstring>

#include "platform/drag.h"
#include "platform/graphics.h"
#include "win_env.h"
#include "windowing/drag.h"

// Gives each test a window, a mouse-down in it and a small image whose pixels can be told apart.
class DragTest : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        plat::TakeDragRecord();
        window = CreateWindow(kClassDraw, "Draw", 0, 100, 200, 300, 200, nullptr, 0, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        content = plat::GetWindowContentBounds(window);
        down = plat::Event(plat::kEventClassMouse, plat::kEventMouseDown);
        // The mouse is 40 across and 50 down in the content, given in global coordinates. The
        // offsets expected in the tests are measured from this point.
        down.set(plat::kParamMouseLocation, plat::PointF{double(content.left + 40), double(content.top + 50)});
        image.width = 4;
        image.height = 2;
        // The red value of a pixel is its index, row times 4 plus column, so one byte of a cropped
        // image tells which source pixel it came from.
        for (int i = 0; i < 8; ++i) image.rgba.insert(image.rgba.end(), {uint8_t(i), 0, 0, 255});
    }
    void TearDown() override {
        plat::SetDragResponder({});
        DestroyWindow(window);
        WinTest::TearDown();
    }
    HWND window = nullptr;
    plat::Rect content;
    plat::Event down;
    DragImage image;
};

TEST_F(DragTest, OneItemOneSenderOnlyFlavourWithTheImageAtTheItemsCorner) {
    // Lets the drag end as a success, so the helper is expected to return noErr.
    plat::SetDragResponder([](const plat::DragRequest&) { return plat::noErr; });
    const char data[] = "ATOB-blob";
    Point topLeft{30, 20};  // v, h
    Rect source{0, 1, 2, 3};  // top, left, bottom, right: columns 1-2 of both rows
    Rect region{10, 10, 80, 90};
    plat::PixelMap* map = plat::PixelMapFromRGBA(image.rgba.data(), image.width, image.height);
    // The length 9 covers the text without its closing zero, and the flavour must hold exactly
    // these bytes.
    EXPECT_EQ(UTIL_MyDoDrag(down, window, &topLeft, map, &source, 0, 0, 0, plat::FourCC("ATOB"), data, 9, &region),
              plat::noErr);
    // A source rectangle reaching beyond the map gives the part within it.
    Rect beyond{1, 2, 9, 9};
    EXPECT_EQ(UTIL_MyDoDrag(down, window, &topLeft, map, &beyond, 0, 0, 0, plat::FourCC("ATOB"), data, 9, nullptr),
              plat::noErr);
    plat::DisposePixelMap(map);
    auto drags = plat::TakeDragRecord();
    ASSERT_EQ(drags.size(), 2u);
    // The rectangle starts at row 1, column 2 and is cut to the 4 by 2 map, which leaves columns 2
    // and 3 of one row.
    EXPECT_EQ(drags[1].imageWidth, 2);
    EXPECT_EQ(drags[1].imageHeight, 1);
    EXPECT_EQ(drags[1].imageRGBA[0], 6);  // row 1, column 2
    EXPECT_EQ(drags[1].imageRGBA[3], 255);
    const plat::DragRequest& d = drags[0];
    ASSERT_EQ(d.flavours.size(), 1u);
    EXPECT_EQ(d.flavours[0].type, plat::FourCC("ATOB"));
    EXPECT_EQ(d.flavours[0].flags, plat::kFlavorSenderOnly);
    EXPECT_EQ(std::string(d.flavours[0].data.begin(), d.flavours[0].data.end()), "ATOB-blob");
    EXPECT_EQ(d.imageWidth, 2);
    EXPECT_EQ(d.imageHeight, 2);
    EXPECT_EQ(d.imageRGBA[0], 1);   // row 0, column 1
    // The cropped image is 2 pixels wide at 4 bytes each, so byte 8 starts its second row. The
    // source index there is 1 times 4 plus 1.
    EXPECT_EQ(d.imageRGBA[8], 5);   // row 1, column 1
    EXPECT_EQ(d.offsetX, 20 - 40);  // item corner less the mouse
    EXPECT_EQ(d.offsetY, 30 - 50);
    EXPECT_TRUE(d.darker);
    // The item at the global corner joined with the region.
    EXPECT_EQ(d.itemBounds, (plat::Rect{content.left + 10, content.top + 10, content.left + 90, content.top + 80}));
}

TEST_F(DragTest, NamedClippingCarriesPictTextAndName) {
    DragPicture pict;
    pict.data = {0x00, 0x0A, 0x11, 0x01};
    pict.image = image;
    Point topLeft{0, 0};
    Rect r{0, 0, 4, 8};
    UTIL_MyDoDragWithPict(down, window, &topLeft, &pict, &r, nullptr, kDragDarkerTranslucency, plat::FourCC("PKOB"),
                          "x", 1, nullptr, 0, "Chair", false);
    UTIL_MyDoDragWithPict(down, window, &topLeft, &pict, &r, nullptr, 0, plat::FourCC("PKOB"), "x", 1, nullptr,
                          plat::kFlavorSenderOnly, "Chair", false);
    auto drags = plat::TakeDragRecord();
    ASSERT_EQ(drags.size(), 2u);
    // The caller's own flavour comes first and three clipping flavours follow it, because this
    // drag may leave the program.
    ASSERT_EQ(drags[0].flavours.size(), 4u);
    EXPECT_EQ(drags[0].flavours[1].type, plat::FourCC("PICT"));
    EXPECT_EQ(drags[0].flavours[1].data, pict.data);
    EXPECT_EQ(drags[0].flavours[2].type, plat::FourCC("TEXT"));
    EXPECT_EQ(drags[0].flavours[2].data.size(), std::strlen(kClippingText));
    EXPECT_EQ(drags[0].flavours[3].type, plat::FourCC("clnm"));
    // A length byte and then the name with its prefix: 4 characters of prefix and 5 of "Chair"
    // make 9.
    std::vector<uint8_t> name = {9, 'V', 'R', 'K', '_', 'C', 'h', 'a', 'i', 'r'};
    EXPECT_EQ(drags[0].flavours[3].data, name);
    // The 4 by 2 image is scaled to the 8 by 4 rectangle, not cropped as a pixel map is.
    EXPECT_EQ(drags[0].imageWidth, 8);  // fitted to the rectangle
    EXPECT_EQ(drags[0].imageHeight, 4);
    EXPECT_TRUE(drags[0].darker);
    EXPECT_EQ(drags[1].flavours.size(), 1u);  // sender-only: no clipping flavours
    // A long name is cut so that the length byte and the text fit in 255 bytes.
    EXPECT_EQ(UTIL_ClippingName(std::string(400, 'a').c_str()).size(), 255u);
}

TEST_F(DragTest, ImageOffsetsOfTheCentredAndBarVariants) {
    Point topLeft{5, 5};
    Rect r{0, 0, 20, 40};
    UTIL_MyDoDragWithCGImage(down, window, &topLeft, &image, &r, nullptr, plat::FourCC("BUTN"), "b", 1, nullptr, 0,
                             false);
    UTIL_MyDoDragBarWithCGImage(down, window, &r, &image, &r, nullptr, 0, plat::FourCC("BUTN"), "b", 1, nullptr, 0,
                                false);
    auto drags = plat::TakeDragRecord();
    ASSERT_EQ(drags.size(), 2u);
    // Half of the 40 by 20 rectangle, negative because the image starts left of and above the
    // mouse. The corner passed in still sets the item bounds below.
    EXPECT_EQ(drags[0].offsetX, -20);  // centred on the mouse
    EXPECT_EQ(drags[0].offsetY, -10);
    EXPECT_EQ(drags[0].itemBounds, (plat::Rect{content.left + 5, content.top + 5, content.left + 45, content.top + 25}));
    plat::Rect frame = plat::GetWindowFrameBounds(window);
    EXPECT_EQ(drags[1].offsetX, -40);  // the mouse's place in the window, less the title bar above
    // The bar is measured from the window frame and the mouse from the content. With a title bar
    // 22 high the offset would be -72.
    EXPECT_EQ(drags[1].offsetY, -50 - (content.top - frame.top));
}

TEST_F(DragTest, WithoutAPersonTheDragIsNotDroppedAndSenderOnlyTokensStayHere) {
    if (!plat::HasDisplay()) {
        Point topLeft{0, 0};
        Rect r{0, 0, 2, 2};
        // With neither a display nor a responder the drag ends as cancelled. The null pixel map
        // shows that a drag can go without an image.
        EXPECT_EQ(UTIL_MyDoDrag(down, window, &topLeft, nullptr, &r, 0, 0, 0, plat::FourCC("ATOB"), "a", 1, nullptr),
                  plat::userCanceledErr);
    }
    // Bytes that are no token of a drag from this program must be refused, even with no place
    // given for the result.
    EXPECT_FALSE(plat::DraggedSenderOnlyData({1, 2, 3}, nullptr));
    EXPECT_EQ(plat::DragMimeType(plat::FourCC("ATOB")), "application/x-vornik-ATOB");
}
