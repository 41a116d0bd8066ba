// Line styles, the pen table and its stored form, pen transposition and the selection by style.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "documents/byteorder.h"
#include "model/bloc.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "panels/linestyle.h"
#include "platform/interface.h"
#include "shell/metrics.h"
#include "view/selection.h"
#include "windowing/dialog.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each pen gets a flag byte of 1 and the given width, in list order, so a pen's index is its place
// in the list. Nothing checks the length: keep the list within the 16 pens that a table holds.
USERPENSIZE Pens(std::initializer_list<float> widths)
{
    // Zeroing sets iNb to 0, and the loop uses iNb as both the write index and the count.
    USERPENSIZE t{};
    for (float w : widths)
        t.pen[t.iNb++] = USERPEN{1, {}, w};
    return t;
}

// Builds a stored table: a big-endian count, then 8 bytes a pen. The declared count n and the
// number of records really written are separate, so a test can make a table that ends too early.
// Widths run 10, 20, 30 and so on.
Bytes Upen(int32_t n, int stored)
{
    Bytes b(4 + 8 * size_t(stored), 0);
    Endian_PutBE32(b.data(), uint32_t(n));
    for (int k = 0; k < stored; ++k) {
        float w = float(10 * (k + 1));
        uint32_t bits;
        // The float's bits are copied into an integer because the big-endian writer takes a
        // uint32_t; a plain conversion would store the rounded number instead.
        std::memcpy(&bits, &w, 4);
        // Record k starts at 4 + 8k with its flag byte; three zero bytes follow, and the width
        // sits at 8 + 8k. For k = 1 that is byte 12 and byte 16.
        b[4 + 8 * k] = 1;
        Endian_PutBE32(b.data() + 8 + 8 * k, bits);
    }
    return b;
}

// The pen table is a global that the tests change freely, so the fixture keeps a copy, starts each
// test from the default pens and an empty layer table, and puts the copy back afterwards.
class LineStyleTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the defaults are set, or the copy would hold the defaults.
        kept_ = tabUserPens;
        LineStyle_SetDefaultSizes(&tabUserPens, 1);
        ASSERT_EQ(LAY_InitTable(), 1);
    }
    void TearDown() override
    {
        tabUserPens = kept_;
        LAY_FreeTable();
    }
    // Vector i joins nodes 2i and 2i + 1, which the selection test relies on when it looks for
    // nodes by number. The layer belongs to the layer table, so the pointer is dead once
    // LAY_FreeTable has run.
    LAYER* LayerWithVectors(const std::vector<uint32_t>& styles)
    {
        LAYER* l = LAY_Create(0, 0, 0);
        for (size_t i = 0; i < styles.size(); ++i) {
            Node_AddLone(l, float(i), 0, 0, 0);
            Node_AddLone(l, float(i), 1, 0, 0);
            Vector_Add(l, int(2 * i), int(2 * i + 1), 0, nullptr, 0, 0);
            // Written after Vector_Add, straight into the newest vector, so the style word is
            // exactly the one the test gave.
            l->pVector[l->iNbVector - 1].dwStyle = styles[i];
        }
        return l;
    }
    USERPENSIZE kept_{};
};

}  // namespace

TEST_F(LineStyleTest, NearestPenAndTheDefaults)
{
    USERPENSIZE empty{};
    // An empty table also answers 0, so the index alone does not prove that a pen exists.
    EXPECT_EQ(LineStyle_FindNearest(22, &empty), 0);
    USERPENSIZE two = Pens({20, 25});
    // 22.5 is 2.5 away from both pens; the tie goes to the lower index.
    EXPECT_EQ(LineStyle_FindNearest(22.5f, &two), 0);
    EXPECT_EQ(LineStyle_FindNearest(500, &two), 1);
    ASSERT_EQ(tabUserPens.iNb, 8);
    EXPECT_EQ(tabUserPens.pen[7].bSystemPen, 0);
    EXPECT_FLOAT_EQ(tabUserPens.pen[7].flWidth, 20);
    LineStyle_RemoveNonSystemUserPens(&tabUserPens);
    ASSERT_EQ(tabUserPens.iNb, 7);
    EXPECT_FLOAT_EQ(tabUserPens.pen[6].flWidth, 80);
    LINESTYLE s{};
    LineStyle_SetDefaultStyle(&s);
    EXPECT_EQ(s.iPen, 4);
    EXPECT_EQ(s.iKind, 1);
    EXPECT_EQ(s.iLayerStyle, 1);
    EXPECT_EQ(s.dwFlags, 1u);
}

TEST_F(LineStyleTest, TheEffectiveStyleOfAVector)
{
    // A style word packs the colour from bit 8, the line type from bit 16 and the pen from bit 24.
    // Without VEC_EXPLICIT the vector follows its layer, as the first one does.
    LAYER* l = LayerWithVectors({0, VEC_EXPLICIT | (12u << 24) | (7u << 8) | (2u << 16),
                                 VEC_RAYFIRST | VEC_CONSTRUCTION, VEC_RAYFIRST | VEC_RAYSECOND | VEC_CONSTRUCTION,
                                 VEC_CONSTRUCTION | VEC_HIDDEN});
    l->iThickness = 32;
    l->iColor = 9;
    LINESTYLE s{};
    // A bit set beforehand shows that only bit 0 is rewritten: 0x10 becomes 0x11 for a vector that
    // is not hidden.
    s.dwFlags = 0x10;
    LineStyle_SetStyleFromVector(l, 0, &s);
    EXPECT_EQ(s.iLayerStyle, 1);
    EXPECT_EQ(s.iPen, 4);  // 30, nearest to the layer's 32
    EXPECT_EQ(s.iColor, 9);
    EXPECT_EQ(s.dwFlags, 0x11u);
    // A pen past the table reads as its last pen; the vector itself is not changed by reading it.
    LineStyle_SetStyleFromVector(l, 1, &s);
    EXPECT_EQ(s.iLayerStyle, 0);
    EXPECT_EQ(s.iPen, 7);
    EXPECT_EQ(s.iColor, 7);
    EXPECT_EQ(s.iLineType, 2);
    EXPECT_EQ((l->pVector[1].dwStyle & VEC_PENMASK) >> 24, 12u);
    // With no pens left the clamp stops at 0 and does not fall to -1. The fixture restores the
    // table.
    tabUserPens.iNb = 0;
    LineStyle_SetStyleFromVector(l, 1, &s);
    EXPECT_EQ(s.iPen, 0);
    LineStyle_SetStyleFromVector(l, 2, &s);
    EXPECT_EQ(s.iKind, 5);
    LineStyle_SetStyleFromVector(l, 3, &s);
    EXPECT_EQ(s.iKind, 6);
    // Construction without a ray stays kind 1; being hidden clears bit 0 of the flags.
    LineStyle_SetStyleFromVector(l, 4, &s);
    EXPECT_EQ(s.iKind, 1);
    EXPECT_EQ(s.dwFlags & 1u, 0u);
    // Index 9 is past the five vectors, so the style must be left alone; -5 is a mark that would
    // be overwritten otherwise.
    s.iColor = -5;
    LineStyle_SetStyleFromVector(l, 9, &s);
    EXPECT_EQ(s.iColor, -5);
}

TEST_F(LineStyleTest, TheStoredPenTable)
{
    USERPENSIZE t = Pens({1, 2, 3});
    const Bytes empty = Upen(0, 0);
    EXPECT_TRUE(LineStyle_NatifLoadBytes(empty.data(), empty.size(), &t));
    EXPECT_EQ(t.iNb, 0);
    const Bytes twenty = Upen(20, 20);
    EXPECT_TRUE(LineStyle_NatifLoadBytes(twenty.data(), twenty.size(), &t));
    // Only 16 pens fit; the other four are dropped and the load still succeeds. Pen 15 is 10 * 16
    // = 160.
    EXPECT_EQ(t.iNb, 16);
    EXPECT_FLOAT_EQ(t.pen[15].flWidth, 160);
    const Bytes cut = Upen(5, 3);
    // Five pens are announced and three are present: the load reports failure but keeps the three
    // whole records.
    EXPECT_FALSE(LineStyle_NatifLoadBytes(cut.data(), cut.size(), &t));
    EXPECT_EQ(t.iNb, 3);
    t = Pens({1});
    EXPECT_FALSE(LineStyle_NatifLoadBytes(cut.data(), 3, &t));
    EXPECT_EQ(t.iNb, 1);  // a short count leaves the table
    const Bytes saved = LineStyle_NatifSaveBytes(&tabUserPens);
    ASSERT_EQ(saved.size(), 4u + 8 * 8);
    USERPENSIZE back{};
    ASSERT_TRUE(LineStyle_NatifLoadBytes(saved.data(), saved.size(), &back));
    // Compares the count and the eight used records, 68 bytes, leaving the unused slots out.
    EXPECT_EQ(std::memcmp(&back, &tabUserPens, 4 + 8 * 8), 0);
}

TEST_F(LineStyleTest, PensAreTransposedByWidth)
{
    LAYER* l = LayerWithVectors({VEC_EXPLICIT | (3u << 24), VEC_EXPLICIT | (9u << 24), 3u << 24});
    USERPENSIZE source = Pens({10, 15, 20, 35});
    LineStyle_TransposePensOfLayer(l, &source, &tabUserPens);
    EXPECT_EQ((l->pVector[0].dwStyle & VEC_PENMASK) >> 24, 4u);  // 35 -> 30
    EXPECT_EQ((l->pVector[1].dwStyle & VEC_PENMASK) >> 24, 4u);  // past the source: its last pen, 35
    EXPECT_EQ((l->pVector[2].dwStyle & VEC_PENMASK) >> 24, 3u);  // follows its layer: untouched
    // An empty target table gives pen 0, the answer LineStyle_FindNearest has for no pens.
    USERPENSIZE none{};
    LineStyle_TransposePenOfVector(&l->pVector[0], &source, &none);
    EXPECT_EQ((l->pVector[0].dwStyle & VEC_PENMASK) >> 24, 0u);
}

TEST_F(LineStyleTest, SelectionByStyle)
{
    // Whole style: the bar on the layer's style selects every vector that follows its layer.
    LINESTYLE w{2, 2, 0, 1, 1, 1};
    // The fields run colour, pen, line type, kind, layer choice, flags.
    LINESTYLE layer{5, 4, 0, 1, 1, 1}, own{9, 2, 0, 1, 0, 1}, ownOther{9, 3, 0, 1, 0, 1};
    EXPECT_EQ(LineStyle_CompareStyles(&w, &layer, 0x10000000), 1);
    EXPECT_EQ(LineStyle_CompareStyles(&w, &own, 0x10000000), 0);
    w.iLayerStyle = 0;
    EXPECT_EQ(LineStyle_CompareStyles(&w, &own, 0x10000000), 1);  // another colour, same pen, type and rays
    EXPECT_EQ(LineStyle_CompareStyles(&w, &ownOther, 0x10000000), 0);
    EXPECT_EQ(LineStyle_CompareStyles(&w, &layer, 0x10000000), 0);
    w.iLayerStyle = 4;
    EXPECT_EQ(LineStyle_CompareStyles(&w, &ownOther, 0x10000000), 1);
    // Criteria: colour only; hidden only; none.
    w.iColor = 9;
    EXPECT_EQ(LineStyle_CompareStyles(&w, &ownOther, 0x08), 1);
    EXPECT_EQ(LineStyle_CompareStyles(&w, &layer, 0x08), 0);
    EXPECT_EQ(LineStyle_CompareStyles(&w, &layer, 0), 1);
    LAYER* l = LayerWithVectors({0, VEC_HIDDEN, VEC_EXPLICIT | (2u << 24)});
    l->wFlags |= LAYER_VISIBLE;
    // The fixture does not restore these two globals. The checks before the restoring lines are
    // EXPECTs, which do not leave the test early.
    const LINESTYLE keptStyle = csCurrentStyle;
    const int32_t keptCriteria = iLineStyleSelectCriteria;
    iLineStyleSelectCriteria = 0x20;
    LineStyle_SelectFromStyle();
    // Only vector 1 is hidden, so its end nodes 2 and 3 are the whole selection.
    EXPECT_EQ(l->selNode.iNb, 2);
    EXPECT_NE(Node_IsInSel(iFirstLayer, 2, nullptr), 0);
    EXPECT_NE(Node_IsInSel(iFirstLayer, 3, nullptr), 0);
    LineStyle_SelectFromStyle();  // already selected nodes stay selected once
    EXPECT_EQ(l->selNode.iNb, 2);
    csCurrentStyle = keptStyle;
    iLineStyleSelectCriteria = keptCriteria;
}

// A bloc that comes with its own pen table (library objects, blocks): its pens are read against that table and
// become the program's nearest pens by width, even past the program's pen count.
TEST_F(LineStyleTest, ABlocsOwnPensAreTransposedByWidth)
{
    LAYER* l = LayerWithVectors({VEC_EXPLICIT | (5u << 24)});
    l->wFlags |= LAYER_MARKED;
    int32_t* bloc = nullptr;
    const int size = Model_LayerToBloc(&bloc, 0);
    ASSERT_GT(size, 0);
    // Emptying the table makes layer 0 the one read back from the bloc; the earlier layer pointer
    // must not be used from here on.
    LAY_FreeTable();
    ASSERT_EQ(LAY_InitTable(), 1);
    tabUserPens = Pens({10, 50});
    USERPEN theirs[6];
    for (int i = 0; i < 6; ++i)
        theirs[i] = USERPEN{1, {}, float(10 * (i + 1))};  // pen 5: 60
    BLOCPARAM param;
    std::memset(&param, 0, sizeof param);
    param.bloc = bloc;
    param.blocSize = size;
    param.transposeStyles = 1;
    // The map has 512 entries and folds the upper half onto the lower: 300 becomes 44.
    for (int i = 0; i < 512; ++i)
        param.colourMap[i] = i & 255;
    param.sourceColourCount = 256;
    param.penCount = 6;
    param.pens = theirs;
    ASSERT_EQ(Model_BlocToLayer(&param, nullptr, 1, 0, 0), 1);
    LAYER* read = LAY_GetPtr(0);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->iNbVector, 1);
    EXPECT_EQ((read->pVector[0].dwStyle & VEC_PENMASK) >> 24, 1u);  // 60 is nearest to 50
    AllocPtr2_(&bloc, size, 0);
}

// The pen sizes dialog through its controls: a pen added in millimetres; a pen deleted keeps the widths of the
// vectors that used the pens after it.
TEST_F(LineStyleTest, ThePenSizesDialogAddsAndDeletesPens)
{
    // Typed widths are read in the current unit; 0.35 mm is held as 35.
    iWorldUnitCode = 1;  // millimetres
    // The responder plays the user, so it has to be set before the dialog is run and has to end by
    // pressing OK or Cancel.
    SetModalDialogResponder([](HWND w) {
        plat::SetControlText(GrabCRef(w, plat::FourCC("Widt"), 0), "0.35");
        plat::PressControl(GrabCRef(w, plat::FourCC("Add_"), 0));
        plat::PressControl(GrabCRef(w, plat::FourCC("OK__"), 0));
    });
    EXPECT_EQ(PenSize_DialogMain(), 1);
    ASSERT_EQ(tabUserPens.iNb, 9);
    EXPECT_NEAR(tabUserPens.pen[8].flWidth, 35, 0.01);
    LAYER* l = LayerWithVectors({VEC_EXPLICIT | (5u << 24)});  // 50
    SetModalDialogResponder([](HWND w) {
        ListBox_SetCurSel(GrabCRef(w, plat::FourCC("List"), 0), 0);
        plat::PressControl(GrabCRef(w, plat::FourCC("Dele"), 0));
        plat::PressControl(GrabCRef(w, plat::FourCC("OK__"), 0));
    });
    EXPECT_EQ(PenSize_DialogMain(), 1);
    ASSERT_EQ(tabUserPens.iNb, 8);
    EXPECT_FLOAT_EQ(tabUserPens.pen[0].flWidth, 15);
    // Deleting pen 0 moves the later pens down one place, so the vector's index goes from 5 to 4
    // to stay on width 50.
    EXPECT_EQ((l->pVector[0].dwStyle & VEC_PENMASK) >> 24, 4u);  // still 50
    // Cancel changes nothing.
    SetModalDialogResponder([](HWND w) {
        plat::PressControl(GrabCRef(w, plat::FourCC("Dflt"), 0));
        plat::PressControl(GrabCRef(w, plat::FourCC("Canc"), 0));
    });
    EXPECT_EQ(PenSize_DialogMain(), 2);
    // The default table has eight pens too, so the width check below is the one that can tell the
    // tables apart.
    EXPECT_EQ(tabUserPens.iNb, 8);
    EXPECT_FLOAT_EQ(tabUserPens.pen[0].flWidth, 15);
    // Clears the responder so that it does not answer a later test's dialog.
    SetModalDialogResponder({});
    iWorldUnitCode = 3;
}

// The bar shows a style and reads it back: rays with the construction box, the layer choice, the pen and colour.
TEST_F(LineStyleTest, TheBarShowsAndReadsBackAStyle)
{
    ASSERT_NE(LineStyle_CreateBar(), nullptr);
    // Kinds 5 and 6 are the two ray kinds with construction. There is no 4 here, since
    // construction without rays reads as 1.
    for (int rays : {1, 2, 3, 5, 6}) {
        const LINESTYLE shown{17, 3, 0, rays, rays == 2 ? 1 : 0, 1};
        LineStyle_SetStyle(&shown);
        LINESTYLE read{};
        LineStyle_GetStyle(&read);
        EXPECT_EQ(read.iKind, rays);
        EXPECT_EQ(read.iLayerStyle, shown.iLayerStyle) << rays;
        EXPECT_EQ(read.iPen, 3);
        EXPECT_EQ(read.iColor, 17);
    }
    // A pen past the table reads as none.
    const LINESTYLE past{2, 12, 0, 1, 1, 1};
    LineStyle_SetStyle(&past);
    LINESTYLE read{};
    LineStyle_GetStyle(&read);
    // Unlike reading from a vector, which clamps to the last pen, the bar gives -1 for pen 12 of
    // 8.
    EXPECT_EQ(read.iPen, -1);
}
