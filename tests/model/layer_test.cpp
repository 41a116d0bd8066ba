/*
 * Checks the layer table: the working slots, numbering, lookup by name, stepping, the stored
 * record, bulk deletion and the growth of a layer's arrays. The seven working layers fill slots 0
 * to 6, so the user layers a test creates begin at slot 7, and many checks index pLayer on that
 * basis. The tests change the global table, flags and scope directly and rely on the fixture to
 * build them anew.
 */
#include "fixture.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "documents/endian.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/vector.h"
#include "windowing/statusbar.h"

using LayerTest = ModelTest;

TEST_F(LayerTest, WorkingLayers)
{
    static const char* names[] = {"LAYER_WORKING", "LAYER_GHOST", "LAYER_OBJECTBIB", "LAYER_COTATION",
                                  "LAYER_INSTANCE", "LAYER_LIGHTS", "LAYER_SCULPTOR"};
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(pLayer[i], nullptr);
        EXPECT_EQ(pLayer[i]->iNum, 10000 + i);
        EXPECT_STREQ(pLayer[i]->szName, names[i]);
        EXPECT_EQ(pLayer[i]->iSize, 328);
        EXPECT_EQ(pLayer[i]->wFlags, 0);
    }
    EXPECT_EQ(pLayer[5]->iPenWidth, 1);
    EXPECT_EQ(iFirstLayer, 7);
    // With no user layer the last slot lies one before the first, so a loop from iFirstLayer to
    // iLastLayer runs zero times.
    EXPECT_EQ(iLastLayer, 6);
    EXPECT_EQ(LAY_CountLayers(), 0);
    EXPECT_EQ(LAY_GetPtr(10001), pLayer[1]);
    for (int scope : {505, 506, 507}) {
        iLayerAction = scope;
        EXPECT_TRUE(LAY_Ok(pLayer[1]));
    }
}

TEST_F(LayerTest, CreationDefaultsAndNumbers)
{
    LAYER* l9 = LAY_Create(9, 0, 0);
    ASSERT_NE(l9, nullptr);
    EXPECT_EQ(pLayerCur, l9);    // the only user layer becomes current
    EXPECT_EQ(l9->iColor, 167);
    // The icon's x is 23 per column: number 9 gives 9 * 23 = 207, while 45 further down gives 5 *
    // 23 = 115 on another row, at y -40.
    EXPECT_EQ(l9->iIconX, 207);
    EXPECT_EQ(l9->iIconY, 0);
    EXPECT_EQ(l9->iPenWidth, 1);
    EXPECT_EQ(l9->iThickness, 20);
    EXPECT_EQ(l9->wFlags, LAYER_VISIBLE);
    uint32_t bits;
    std::memcpy(&bits, &l9->flAngle, 4);
    // Compared as raw bits, so the default must match to the last bit; the same four bytes come
    // back in StoredRecordBytes.
    EXPECT_EQ(bits, 0x3fa78d36u);
    LAYER* l45 = LAY_Create(45, 0, 0);
    EXPECT_EQ(l45->iIconX, 115);
    EXPECT_EQ(l45->iIconY, -40);
    EXPECT_EQ(pLayerCur, l9);
}

TEST_F(LayerTest, FirstFreeNumberAndLimits)
{
    LAY_Create(0, 0, 0);
    LAY_Create(1, 0, 0);
    LAY_Create(3, 0, 0);
    // Number -1 asks for the lowest free one: 0, 1 and 3 are taken, so the layer becomes 2, and
    // the next search finds 4.
    EXPECT_EQ(LAY_Create(-1, 0, 0)->iNum, 2);
    EXPECT_EQ(LAY_FindNewNum(0), 4);
    EXPECT_EQ(LAY_FindNewNum(3), 4);
    EXPECT_EQ(LAY_Create(2000, 0, 0), nullptr);
    for (int n = 4; n <= 1999; ++n)
        ASSERT_NE(LAY_Create(n, 0, 0), nullptr);
    // Numbers 0 to 1999 are now all in use, so an automatic number has nothing left to take.
    EXPECT_EQ(LAY_Create(-1, 1, 0), nullptr);
    EXPECT_EQ(iNbLayer, 2000);
    EXPECT_EQ(LAY_FindHighest(nullptr), 1999);
}

TEST_F(LayerTest, DeleteKeepsSlotOrder)
{
    LAYER* a = LAY_Create(4, 0, 0);
    LAYER* b = LAY_Create(2, 0, 0);
    LAYER* c = LAY_Create(8, 0, 0);
    LAY_Delete(b, 0);
    EXPECT_EQ(iNbLayer, 2);
    EXPECT_EQ(iLastLayer, iFirstLayer + iNbLayer - 1);
    EXPECT_EQ(pLayer[7], a);
    // The slots close up behind the deleted layer: c moves from slot 9 to 8, and the table shrinks
    // to 7 + 2 = 9 pointers.
    EXPECT_EQ(pLayer[8], c);
    EXPECT_EQ(_msize(pLayer), 9 * static_cast<int>(sizeof(LAYER*)));
    LAY_Delete(pLayer[0], 0);   // a working layer is not among the user slots
    EXPECT_EQ(pLayer[0]->iNum, 10000);
}

TEST_F(LayerTest, NamesAndLists)
{
    LAYER* a = LAY_Create(3, 0, 0);
    LAYER* b = LAY_Create(5, 0, 0);
    std::strcpy(b->szName, "Walls");
    int num = -1;
    // Blanks around the searched name are ignored, but upper and lower case are told apart.
    EXPECT_TRUE(LAY_NameExists("  Walls ", &num));
    EXPECT_EQ(num, 5);
    EXPECT_FALSE(LAY_NameExists("walls", nullptr));
    LAYER* c = LAY_Create(7, 0, 0);
    c->wFlags &= ~LAYER_VISIBLE;
    LAY_ChangeCur(b, 0);
    int32_t* list = nullptr;
    // The current layer comes first whatever its number, so 5 precedes 3, and the hidden layer 7
    // is left out. The caller frees the list.
    ASSERT_EQ(LAY_GetSelectedList(&list, 0), 2);
    EXPECT_EQ(list[0], 5);
    EXPECT_EQ(list[1], 3);
    AllocPtr2_(&list, 0, 0);
    a->wFlags &= ~LAYER_VISIBLE;
    b->wFlags &= ~LAYER_VISIBLE;
    // With the current layer hidden as well nothing qualifies: the count is 0 and the list stays
    // null, so there is nothing to free.
    EXPECT_EQ(LAY_GetSelectedListForView(&list), 0);
    EXPECT_EQ(list, nullptr);
}

// Each name as the user reads it: ASCII, an older document's Mac Roman (0x8E is e acute there), letters of other
// scripts, and a name typed too long for the field. It is found by its typed form and named as read in the status
// bar's text of the current layer.
TEST_F(LayerTest, NamesAreMatchedAndShownAsRead)
{
    // Twenty letters of three bytes make 60 bytes, but only 39 are kept. The search below still
    // passes all 60, so it has to match the shortened name.
    std::string ideographs;
    for (int k = 0; k < 20; ++k) ideographs += "\u58c1";
    struct Case {
        const char* stored;  // as the record holds it (null: stored from the typed form)
        std::string typed, shown;
    } cases[] = {
        {"Walls", " Walls  ", "Walls"},
        {"Caf\x8E", "Caf\u00e9", "Caf\u00e9"},
        {nullptr, "\u0421\u0442\u0435\u043d\u044b \u58c1 \u0142", "\u0421\u0442\u0435\u043d\u044b \u58c1 \u0142"},
        {nullptr, ideographs, ideographs.substr(0, 39)},  // the field keeps 13 whole letters of three bytes
    };
    int number = 3;
    for (const Case& c : cases) {
        LAYER* l = LAY_Create(number, 0, 0);
        if (c.stored)
            std::strcpy(l->szName, c.stored);
        else
            LAY_SetNameUtf8(l, c.typed);
        int found = -1;
        EXPECT_TRUE(LAY_NameExists(c.typed.c_str(), &found)) << c.shown;
        EXPECT_EQ(found, number);
        LAY_ChangeCur(l, 0);
        LAY_SetPointCount();
        // Only the name and the four characters that follow it are compared; the counts after them
        // are left open.
        EXPECT_EQ(LAY_StatusText().substr(0, c.shown.size() + 4), c.shown + " (N:") << c.shown;
        ASSERT_NE(SBAR_PaneState(3), nullptr);
        EXPECT_EQ(SBAR_PaneState(3)->shown, LAY_StatusText());
        ++number;
    }
    EXPECT_FALSE(LAY_NameExists("caf\u00e9", nullptr));
    // The beginning of a stored name is not enough for a match.
    EXPECT_FALSE(LAY_NameExists("\u0421\u0442\u0435\u043d\u044b", nullptr));
}

TEST_F(LayerTest, NextAndPreviousSkipLockedAndEnd)
{
    LAY_Create(2, 0, 0);
    LAYER* l5 = LAY_Create(5, 0, 0);
    LAYER* l9 = LAY_Create(9, 0, 0);
    iLayerAction = 505;
    LAY_ChangeCur(l9, 0);
    EXPECT_EQ(LAY_Next(561)->iNum, 2);
    // Going back from 9 gives 5. Had the call before moved the current layer to 2, this one would
    // wrap round to 9, so stepping only returns a layer and leaves pLayerCur alone.
    EXPECT_EQ(LAY_Next(562)->iNum, 5);
    l5->wFlags |= LAYER_LOCKED;
    EXPECT_EQ(LAY_Next(562)->iNum, 2);
    // Every other candidate locked: the search ends without a layer.
    pLayer[7]->wFlags |= LAYER_TEMPLOCKED;
    EXPECT_EQ(LAY_Next(562), nullptr);
    EXPECT_EQ(LAY_Next(561), nullptr);
}

TEST_F(LayerTest, StoredRecordBytes)
{
    LAYER* l = LAY_Create(12, 0, 0);
    std::strcpy(l->szName, "Roof");
    l->wFlags = LAYER_VISIBLE | LAYER_LOCKED | LAYER_VIEWCONE_PART;
    // Only the count is set, with no nodes behind it, to see it in the record; it goes back to 0
    // at the end, before the fixture frees the table.
    l->iNbNode = 3;
    l->iIconX = -2;
    l->iViewKind = 3;
    l->cIFCType = -2;
    uint8_t s[328];
    // The last argument gives the direction: 0 fills the record from the layer, 1 fills the layer
    // from the record. Numbers are stored high byte first, so the size 328 (0x148) becomes 0, 0,
    // 1, 0x48.
    LAY_ConvertEndian(l, s, 0);
    const uint8_t head[] = {0, 0, 1, 0x48, 0, 0, 0, 12, 'R', 'o', 'o', 'f', 0};
    EXPECT_EQ(std::memcmp(s, head, sizeof head), 0);
    EXPECT_EQ(s[268], 0xC8);
    EXPECT_EQ(s[269], 0);
    const uint8_t count[] = {0, 0, 0, 3};
    EXPECT_EQ(std::memcmp(s + 52, count, 4), 0);
    EXPECT_EQ(s[163], 119);   // 12 % 7 = 5
    const uint8_t icon[] = {0xff, 0xff, 0xff, 0xfe};
    EXPECT_EQ(std::memcmp(s + 276, icon, 4), 0);
    const uint8_t angle[] = {0x3f, 0xa7, 0x8d, 0x36};
    EXPECT_EQ(std::memcmp(s + 296, angle, 4), 0);
    EXPECT_EQ(s[308], 3);
    EXPECT_EQ(s[309], 0);
    EXPECT_EQ(s[310], 0xfe);
    for (int off : {48, 60, 68, 80, 88, 96, 104, 108, 116, 124, 132, 284})
        EXPECT_EQ(std::memcmp(s + off, "\0\0\0\0", 4), 0) << off;

    LAYER back = {};
    LAY_ConvertEndian(&back, s, 1);
    EXPECT_EQ(back.iNum, 12);
    EXPECT_STREQ(back.szName, "Roof");
    EXPECT_EQ(back.wFlags, l->wFlags);
    EXPECT_EQ(back.iColor, 119);
    EXPECT_EQ(back.iIconX, -2);
    EXPECT_EQ(back.flAngle, l->flAngle);
    EXPECT_EQ(back.iViewKind, 3);
    // The single byte 0xfe must be read back as signed, or it would give 254 instead of -2.
    EXPECT_EQ(back.cIFCType, -2);
    l->iNbNode = 0;
}

TEST_F(LayerTest, BulkDeletionAndCounts)
{
    LAYER* a = LAY_Create(3, 0, 0);
    LAYER* b = LayerWithNodes(5, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 0}});
    LAY_Create(8, 0, 0);
    LAY_ChangeCur(a, 0);
    uint32_t* list = nullptr;
    AllocPtr2_(&list, 0, 5 * 4);
    for (uint32_t i = 0; i < 5; ++i)
        list[i] = i;
    Facet_Add(b, 1, 1, 5, 0, 0, 0, 0, list, 0, 0);
    Facet_Add(b, 1, 1, 4, 0, 1, 3, 2, nullptr, 0, 0);
    // A polygon of n nodes counts as n - 2 triangles: 3 for the pentagon and 2 for the quadrangle.
    EXPECT_EQ(LAY_GetMaxTriangles(b), 5);
    EXPECT_EQ(LAY_GetLayersMaxNode(), 5);
    EXPECT_EQ(LAY_GetLayersMaxFacet(), 2);
    b->wFlags &= ~LAYER_VISIBLE;
    LAYER* first = nullptr;
    EXPECT_EQ(LAY_FindFirstOfGroup(&first), 3);
    EXPECT_EQ(first, a);
    // Only layer 8 goes: a is empty but current, and b is hidden but has nodes.
    LAY_DeleteEmpty(0);   // the empty current layer stays
    ASSERT_EQ(iNbLayer, 2);
    EXPECT_EQ(pLayer[7], a);
    EXPECT_EQ(pLayer[8], b);
    LAY_AllDelete();
    // The table is not left without a user layer: a single layer 0 remains and is current.
    ASSERT_EQ(iNbLayer, 1);
    EXPECT_EQ(pLayer[7]->iNum, 0);
    EXPECT_EQ(pLayerCur, pLayer[7]);
}

// Growth whose byte count passes the largest heap block is refused: the count of records times their size is
// reckoned in 64 bits (in 32 bits it wraps to a size that seems to fit, and the records are written past the
// block).
TEST_F(ModelTest, GrowthPastTheLargestBlockIsRefused)
{
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    ASSERT_EQ(Facet_Add(l, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0), 1);
    const FACET* facets = l->pFacet;
    // The quotient is the most records that fit in INT32_MAX bytes, so one more is the smallest
    // count to be refused. With records of 100 bytes, say, that is 21474837 records, or 2147483700
    // bytes against a limit of 2147483647.
    const int past = INT32_MAX / static_cast<int>(sizeof(FACET)) + 1;
    EXPECT_EQ(Facet_AddNb(l, past), 0);
    // Here even the number of records, 1 + INT32_MAX, no longer fits in 32 bits.
    EXPECT_EQ(Facet_AddNb(l, INT32_MAX), 0);
    // A refused growth must leave the old block and its count as they were, since the layer goes
    // on using them.
    EXPECT_EQ(l->pFacet, facets);
    EXPECT_EQ(l->iNbFacet, 1);
    EXPECT_EQ(Node_AddNb(l, INT32_MAX / static_cast<int>(sizeof(NODE)) + 1), 0);
    EXPECT_EQ(Vector_AddNb(l, INT32_MAX / static_cast<int>(sizeof(VECTOR)) + 1), 0);
    EXPECT_EQ(l->iNbNode, 3);
    // Growth that fits goes on as before.
    EXPECT_EQ(Facet_AddNb(l, 1000), 1);
    // Growth only makes room, here for the one facet present and 1000 more; iNbFacet rises when a
    // facet is really added.
    EXPECT_GE(_msize(l->pFacet), 1001 * static_cast<int>(sizeof(FACET)));
    EXPECT_EQ(Facet_Add(l, 1, 1, 3, 2, 1, 0, 0, nullptr, 1, 0), 1);
    EXPECT_EQ(l->iNbFacet, 2);
}
