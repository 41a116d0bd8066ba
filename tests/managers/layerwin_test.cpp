// The layer window's repaint keeps a picture of each icon and copies it on later repaints: the pixels must be those
// of every icon drawn in full, whatever the icons' looks, overlaps, places and the pixels under wide numbers. A
// repaint draws the icons it has no picture of and the pictures are made afterwards, when the program is idle: as
// here after each repaint unless a case says otherwise.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "managers/combination.h"
#include "managers/layerwin.h"
#include "model/layer.h"
#include "panels/palette.h"
#include "platform/graphics.h"
#include "shell/globals.h"
#include "view/selection.h"
#include "windowing/gdi.h"

namespace {

constexpr int kWidth = 500, kHeight = 2100;

std::vector<uint32_t> paint(bool thenPictures = true) {
    plat::PixelMap* map = plat::NewPixelMap(kWidth, kHeight);
    plat::Context* c = plat::BeginContext(map);
    LAY_PaintAll(c, kWidth, kHeight);
    plat::EndContext(c);
    if (thenPictures) LAY_MakeIconPictures();
    const uint32_t* bits = plat::PixelMapBits(map);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kHeight; ++y)
        pixels.insert(pixels.end(), bits + y * plat::PixelMapRowBytes(map) / 4,
                      bits + y * plat::PixelMapRowBytes(map) / 4 + kWidth);
    plat::DisposePixelMap(map);
    return pixels;
}

// The first pixel (x, y) where two pictures differ, or "same".
std::string firstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "(%zu, %zu): %08x, drawn %08x", i % kWidth, i / kWidth, a[i], b[i]);
            return text;
        }
    return "same";
}

class LayerWindowPaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(LAY_InitTable(), 1);
        Pal_AllDelete(0);
        Pal_Init();
        Combinaison_AllDelete();
        iFirstLayerIconPosX = 30, iFirstLayerIconPosY = kHeight - 21, iThrashIconPosY = kHeight - 21;
        iFirstLayerStackIconPosY = kHeight - 64;
        // Every look: hidden, locked, temporarily locked, with and without nodes, numbers of one to four digits.
        for (int n = 0; n < 2000; ++n) {
            LAYER* l = LAY_Create(n, 0, 0);
            ASSERT_NE(l, nullptr);
            l->iColor = n % 256;
            l->iNbNode = n % 5 == 0 ? 3 : 0;
            if (n % 3 == 0) l->wFlags &= uint16_t(~LAYER_VISIBLE);
            else l->wFlags |= LAYER_VISIBLE;
            if (n % 200 == 7) l->wFlags |= LAYER_LOCKED;
            if (n % 150 == 11) l->wFlags |= LAYER_TEMPLOCKED;
            l->iIconX = int16_t(23 * (n % 20));
            l->iIconY = int16_t(-20 * (n / 20));
        }
        LAY_ChangeCur(LAY_GetPtr(1001), 0);
        for (int k = 0; k < 5; ++k) {
            COMBINAISON c = Combinaison_New();
            c.layers = {k, k + 1};
            c.iconX = int16_t(5 + 33 * k), c.iconY = 0;
            Combinaison_Add(c);
        }
    }
    void TearDown() override {
        LAY_KeepIconPictures(true);
        Combinaison_AllDelete();
        LAY_FreeTable();
    }
};

// Each case changes the model; the window painted from the pictures kept from the case before (with the pixels
// under the wide numbers changed), again, and from no pictures must equal the window drawn icon by icon.
TEST_F(LayerWindowPaintTest, PicturesGiveTheIconsDrawnInFull) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"the grid as laid out", [] {}},
        {"icons over one another and over wide numbers",
         [] {
             for (int n = 0; n < 2000; n += 7) LAY_GetPtr(n)->iIconX = int16_t(LAY_GetPtr(n)->iIconX - 9);
             for (int n = 3; n < 2000; n += 11) LAY_GetPtr(n)->iIconY = int16_t(LAY_GetPtr(n)->iIconY + 5);
         }},
        {"icons across the window's edges",
         [] {
             for (int n = 0; n < 2000; n += 20) LAY_GetPtr(n)->iIconX = -40;
             for (int n = 19; n < 2000; n += 20) LAY_GetPtr(n)->iIconX = 460;
             LAY_GetPtr(0)->iIconY = 15;
         }},
        {"another current layer, hidden and shown layers",
         [] {
             LAY_ChangeCur(LAY_GetPtr(1500), 0);
             for (int n = 2; n < 2000; n += 9) LAY_GetPtr(n)->wFlags ^= LAYER_VISIBLE;
         }},
        {"a palette colour changed in place",
         [] {
             peMillion[5].red = uint8_t(peMillion[5].red ^ 0x80);
             peMillion[1234 % 256].green = uint8_t(peMillion[1234 % 256].green ^ 0x40);
         }},
        {"a lighter background under the wide numbers", [] { bInterLayerSelect = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const std::vector<uint32_t> kept = paint(), again = paint();
        LAY_KeepIconPictures(false);
        const std::vector<uint32_t> drawn = paint();
        LAY_KeepIconPictures(true);
        EXPECT_EQ(firstDifference(kept, drawn), "same") << "from the pictures kept";
        EXPECT_EQ(firstDifference(again, drawn), "same") << "repainted";
        EXPECT_EQ(firstDifference(paint(), drawn), "same") << "from no pictures";
    }
    bInterLayerSelect = 0;
}

// Pictures left waiting by a repaint are made after the model changed: the layers' looks, their places and their
// numbers, the table itself. Those of looks no longer shown (or shown by another layer) must not be taken: each
// change is made twice, the second bringing back the looks whose pictures waited.
TEST_F(LayerWindowPaintTest, PicturesMadeAfterTheLayersChangedGiveTheIconsDrawnInFull) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"hidden, shown, locked and coloured",
         [] {
             for (int n = 1; n < 2000; n += 3) LAY_GetPtr(n)->wFlags ^= LAYER_VISIBLE;
             for (int n = 0; n < 2000; n += 13) LAY_GetPtr(n)->wFlags ^= LAYER_LOCKED;
             for (int n = 5; n < 2000; n += 4) LAY_GetPtr(n)->iColor ^= 1;
         }},
        {"another current layer",
         [] { LAY_ChangeCur(LAY_GetPtr(pLayerCur == LAY_GetPtr(7) ? 1001 : 7), 0); }},
        {"numbers swapped between layers",
         [] {
             for (int n = 0; n + 1 < 2000; n += 10) std::swap(LAY_GetPtr(n)->iNum, LAY_GetPtr(n + 1)->iNum);
         }},
        {"moved over one another", [] {
             for (int n = 0; n < 2000; n += 3) LAY_GetPtr(n)->iIconX = int16_t(LAY_GetPtr(n)->iIconX ^ 8);
         }},
        {"the table made again with fewer layers",
         [] {
             LAY_FreeTable();
             ASSERT_EQ(LAY_InitTable(), 1);
             for (int n = 0; n < 300; ++n) {
                 LAYER* l = LAY_Create(n, 0, 0);
                 ASSERT_NE(l, nullptr);
                 l->iColor = (n * 7) % 256;
                 l->wFlags |= LAYER_VISIBLE;
                 l->iIconX = int16_t(23 * (n % 20));
                 l->iIconY = int16_t(-20 * (n / 20));
             }
             LAY_ChangeCur(LAY_GetPtr(3), 0);
         }},
    };
    auto drawnInFull = [] {
        LAY_KeepIconPictures(false);
        const std::vector<uint32_t> drawn = paint();
        LAY_KeepIconPictures(true);
        return drawn;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LAY_KeepIconPictures(false);
        LAY_KeepIconPictures(true);
        paint(false);  // its pictures wait
        c.change();
        LAY_MakeIconPictures();
        const std::vector<uint32_t> changed = paint();
        c.change();
        const std::vector<uint32_t> back = paint();
        // The windows drawn in full (which drops the pictures), the model left as it was changed back.
        EXPECT_EQ(firstDifference(back, drawnInFull()), "same") << "changed back";
        c.change();
        EXPECT_EQ(firstDifference(changed, drawnInFull()), "same") << "changed";
        c.change();
    }
}

// The icon font and its digits readied before the first repaint: the same icons.
TEST_F(LayerWindowPaintTest, ReadiedBeforeTheFirstRepaintTheIconsAreTheSame) {
    LAY_KeepIconPictures(false);
    const std::vector<uint32_t> drawn = paint();
    LAY_KeepIconPictures(true);
    LAY_PrewarmIcons();
    EXPECT_EQ(firstDifference(paint(false), drawn), "same") << "the first repaint";
    LAY_MakeIconPictures();
    EXPECT_EQ(firstDifference(paint(), drawn), "same") << "from its pictures";
    LAY_PrewarmIcons();
    EXPECT_EQ(firstDifference(paint(), drawn), "same") << "readied again over the pictures";
}

}  // namespace

// A stack with a layer shown is its picture, white sheets outlined in black; one with none shown is its ink tinted
// dark grey over the window; the trash is its picture, and its ink tinted while it is closed.
TEST_F(LayerWindowPaintTest, StacksAndTheTrashAreTheirPicturesOrTheirInkTinted) {
    // Both right of the layers' icons, over the window's background.
    pCombinaison[0].state = COMBI_SHOWN;
    pCombinaison[1].state = 0;
    pCombinaison[0].iconX = pCombinaison[1].iconX = 470;
    pCombinaison[0].iconY = -100, pCombinaison[1].iconY = -200;
    const uint32_t dark = 0xFF000000u | uint32_t(COLOR_DKGRAY.red >> 8) << 16 | uint32_t(COLOR_DKGRAY.green >> 8) << 8 |
                          uint32_t(COLOR_DKGRAY.blue >> 8);
    auto at = [](const std::vector<uint32_t>& p, int x, int y) { return p[size_t(y) * kWidth + size_t(x)] | 0xFF000000u; };
    // What lies under the stack and in the trash: the window painted without them.
    pCombinaison[1].state = COMBI_ICONHIDDEN;
    const int trashY = iThrashIconPosY;
    iThrashIconPosY = -100;
    const std::vector<uint32_t> under = paint();
    iThrashIconPosY = trashY;
    pCombinaison[1].state = 0;
    for (unsigned char closed : {0, 1}) {
        pPoubelleMemo = closed;
        const std::vector<uint32_t> p = paint();
        LAYERRECT shown, none, trash;
        LAY_IconStackGetRect(&pCombinaison[0], &shown);
        LAY_IconStackGetRect(&pCombinaison[1], &none);
        // The front sheet: its left edge and a point inside it.
        EXPECT_EQ(at(p, shown.left, shown.top + 15), 0xFF000000u);
        EXPECT_EQ(at(p, shown.left + 15, shown.top + 12), 0xFFFFFFFFu);
        EXPECT_EQ(at(p, none.left, none.top + 15), dark);
        EXPECT_EQ(at(p, none.left + 15, none.top + 12), at(under, none.left + 15, none.top + 12));
        LAY_IconGetRect(reinterpret_cast<const LAYER*>(uintptr_t(1)), &trash);
        // The can's left edge and its body beside it.
        EXPECT_EQ(at(p, trash.left + 1, trash.bottom - 3), closed ? dark : 0xFF000000u) << int(closed);
        if (closed) {
            EXPECT_EQ(at(p, trash.left + 2, trash.bottom - 3), at(under, trash.left + 2, trash.bottom - 3));
        } else {
            EXPECT_NE(at(p, trash.left + 2, trash.bottom - 3), at(under, trash.left + 2, trash.bottom - 3));
        }
    }
    pPoubelleMemo = 0;
}
