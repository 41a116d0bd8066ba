// With VORNIK_LAYER_DOC_DIR set: leaves "layers.vrx" (and "blocks.vrx", the same with two blocks and two layouts
// "Plan" and "Elevation", "door.pkob", the blob of a library object "Door" of layer 1's lines, and "closer.vrx",
// the same with a saved point of view "Closer", the document's view zoomed in twice) there for the running program, three layers of lines in three
// bands one above the other (0 "Ground", 1 "Walls", 2 "Roof"), each in its own colour, layer 0 current, and
// the commands working in the visible layers, and "colours.txt", one line per layer: its number and the red, green and blue of its colour (0 to 255). Without it the
// same document is saved and read back. "faulty.vrx" holds one layer "Faulty" whose lines are damaged and whose
// dimension has a colour outside the palette (below); "oldnames.vrx" is "layers.vrx" with layer 1 named in an older
// document's Mac Roman, "Café".
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>
#include <string>

#include "dimensions/cotops.h"
#include "dimensions/cotstyle.h"
#include "documents/byteorder.h"
#include "documents/filemerge.h"
#include "drawing/drawwin.h"
#include "documents/natif.h"
#include "managers/desk.h"
#include "managers/objectbib.h"
#include "managers/combination.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "panels/palette.h"
#include "viewpoints/pov.h"
#include "viewpoints/povarray.h"
#include "viewpoints/layout.h"
#include "viewpoints/layoutedit.h"
#include "viewpoints/print.h"

TEST(LayerDocument, ThreeLayersInThreeColours) {
    ASSERT_EQ(LAY_InitTable(), 1);
    Pal_AllDelete(0);
    Pal_Init();
    Pov_Init(&povPers);
    pCurPov = &povPers;
    Combinaison_AllDelete();
    const char* names[3] = {"Ground", "Walls", "Roof"};
    const int colours[3] = {5, 34, 215};
    std::string table;
    for (int k = 0; k < 3; ++k) {
        LAYER* l = LAY_Create(k, 0, 0);
        ASSERT_NE(l, nullptr);
        std::snprintf(l->szName, sizeof l->szName, "%s", names[k]);
        l->iColor = colours[k];
        l->wFlags |= LAYER_VISIBLE;
        for (int j = 0; j < 8; ++j) {
            const float y = float(k * 100 + j * 8);
            const int a = l->iNbNode;
            Node_AddLone(l, 0, y, 0, 0);
            Node_AddLone(l, 300, y, 0, 0);
            Vector_Add(l, a, a + 1, 0, nullptr, 0, 0);
        }
        const RGBColor c = PALETTEINDEX(colours[k]);
        table += std::to_string(k) + " " + std::to_string(c.red >> 8) + " " + std::to_string(c.green >> 8) + " " +
                 std::to_string(c.blue >> 8) + "\n";
    }
    LAY_ChangeCur(LAY_GetPtr(0), 0);
    iLayerAction = LAYERACTION_GROUP;  // the commands work in the visible layers, which are the ones drawn
    const char* dir = std::getenv("VORNIK_LAYER_DOC_DIR");
    const std::string base = dir && *dir ? dir : testing::TempDir();
    const std::string path = base + "/layers.vrx";
    ASSERT_EQ(Natif_SaveToPath(path), 1);
    // "oldnames.vrx": the same with layer 1 named as an older document names it, in Mac Roman ("Caf\x8E", "Café").
    std::snprintf(LAY_GetPtr(1)->szName, sizeof LAY_GetPtr(1)->szName, "%s", "Caf\x8E");
    ASSERT_EQ(Natif_SaveToPath(base + "/oldnames.vrx"), 1);
    std::snprintf(LAY_GetPtr(1)->szName, sizeof LAY_GetPtr(1)->szName, "%s", names[1]);
    {
        POVENTRY closer;
        closer.pov = *pCurPov;
        std::memset(closer.pov.szName, 0, sizeof closer.pov.szName);
        std::snprintf(closer.pov.szName, sizeof closer.pov.szName, "Closer");
        closer.pov.flOrthoScale *= 2.0f;
        POV_LiveToStored(closer.pov, nullptr, closer.stored.data());
        closer.layers.push_back(0);
        pPov.push_back(closer);
        ASSERT_EQ(Natif_SaveToPath(base + "/closer.vrx"), 1);
        pPov.pop_back();
    }
    if (FILE* f = std::fopen((base + "/colours.txt").c_str(), "w")) {
        std::fputs(table.c_str(), f);
        std::fclose(f);
    }
    // Two layouts on A4, kept in the document read back below (which then has paper space of its own).
    Print_InitPrintEngin();
    PaperSpace_InitPaperSpace(&PaperSpace);
    PaperSpace_ResetDocument();
    for (const char* name : {"Plan", "Elevation"}) {
        PaperSpace_PushDraftTable();
        LAYOUT l;
        std::snprintf(l.name, sizeof l.name, "%s", name);
        plat::PageFormatForPaper("A4", &l.sheet.print.format);
        l.sheet.print.hasFormat = true;
        Layout_SheetFromPageFormat(&l.sheet);
        l.draft = Layout_CreateNewDraftLayer(-1);
        PaperSpace.current = -1;
        PaperSpace_AddOrUpdateLayout(&PaperSpace, &l, 0);
        PaperSpace_PopDraftTable();
    }
    const std::string withLayouts = base + "/layouts.vrx";
    ASSERT_EQ(Natif_SaveToPath(withLayouts), 1);
    PaperSpace_ResetDocument();
    ASSERT_EQ(LAY_InitTable(), 1);
    ASSERT_EQ(Natif_LoadFromPath(withLayouts), 1);
    ASSERT_NE(LAY_GetPtr(2), nullptr);
    EXPECT_STREQ(LAY_GetPtr(1)->szName, "Walls");
    EXPECT_EQ(LAY_GetPtr(2)->iNbVector, 8);
    ASSERT_EQ(PaperSpace.layouts.size(), 2u);
    PaperSpace_ResetDocument();
    // "blocks.vrx": the same document with its two layouts and two blocks, "Door" (layer 1's lines) and "Window"
    // (layer 2's), each with its picture, in "BLOC" chunks after the rest.
    std::ifstream in(withLayouts, std::ios::binary);
    std::vector<uint8_t> doc((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(doc.empty());
    for (int k : {1, 2}) {
        BIBOBJECT entry;
        ObjectBib_InitRecord(&entry, k == 1 ? "Door" : "Window", kBibKindBlock, 3, 1.0f, nullptr);
        ASSERT_TRUE(ObjectBib_LayerToEntryModel(LAY_GetPtr(k), &entry));
        EXPECT_TRUE(ObjectBib_ObjectCreatePicture(64, 64, &entry));  // as a block made in the program has its picture
        DeskObject block;
        block.kind = kDeskBLOK;
        block.width = block.height = 32;
        block.payloadSize = kBibEntrySize;
        block.payload = new std::vector<uint8_t>(ObjectBib_ObjectSerialize(entry));
        const std::vector<uint8_t> blob = ObjOnDesk_Serialize(&block);
        ObjOnDesk_PurgeBlocks(&block);
        ASSERT_FALSE(blob.empty());
        uint8_t head[12] = {'B', 'L', 'O', 'C'};
        Endian_PutBE32(head + 4, uint32_t(blob.size() + 4));
        Endian_PutBE32(head + 8, uint32_t(blob.size()));
        doc.insert(doc.end(), head, head + 12);
        doc.insert(doc.end(), blob.begin(), blob.end());
    }
    {
        BIBOBJECT door;
        ObjectBib_InitRecord(&door, "Door", kBibKindObject, 3, 1.0f, nullptr);
        ASSERT_TRUE(ObjectBib_LayerToEntryModel(LAY_GetPtr(1), &door));
        const std::vector<uint8_t> blob = ObjectBib_ObjectSerialize(door);
        std::ofstream(base + "/door.pkob", std::ios::binary).write(reinterpret_cast<const char*>(blob.data()),
                                                                   std::streamsize(blob.size()));
    }
    std::ofstream(base + "/blocks.vrx", std::ios::binary).write(reinterpret_cast<const char*>(doc.data()),
                                                                std::streamsize(doc.size()));
    FILEMERGEDATA merge;
    ASSERT_EQ(File_Merge_Prepare(&merge, base + "/blocks.vrx"), 1);
    EXPECT_EQ(merge.blocks, (std::vector<std::string>{"Door", "Window"}));
    EXPECT_EQ(merge.layouts, (std::vector<std::string>{"Plan", "Elevation"}));
    // The chosen layouts come in after those paper space holds, the one shown staying so.
    ASSERT_EQ(File_Merge_MergeLayouts(&merge, {1}), 1);
    ASSERT_EQ(File_Merge_MergeLayouts(&merge, {0, 1, 7}), 2);
    ASSERT_EQ(PaperSpace.layouts.size(), 3u);
    EXPECT_STREQ(PaperSpace.layouts[0].name, "Elevation");
    EXPECT_STREQ(PaperSpace.layouts[1].name, "Plan");
    EXPECT_STREQ(PaperSpace.layouts[2].name, "Elevation");
    EXPECT_EQ(PaperSpace.current, -1);
    PaperSpace_ResetDocument();
    // The preview of "Window" holds layer 2's lines; the two merged go onto the layer desk as blocks.
    ASSERT_EQ(File_Merge_PreviewBlock(&merge, 1), 1);
    EXPECT_EQ(pLayer[LAYER_SLOT_WORKING]->iNbNode, 16);
    EXPECT_STREQ(merge.szPreviewName, "Window");
    EXPECT_EQ(File_Merge_PreviewBlock(&merge, 2), 0);
    LAY_HandleDispose(pLayer[LAYER_SLOT_WORKING]);
    DESK* desk = ObjOnDesk_LayerDesk();
    ObjOnDesk_AllDelete(desk);
    EXPECT_EQ(File_Merge_MergeBlocks(&merge, {0, 1}), 2);
    ASSERT_EQ(desk->objects.size(), 2u);
    EXPECT_EQ(ObjOnDesk_FindBlock(desk, "Window"), 1);
    EXPECT_EQ(ObjOnDesk_FindBlock(desk, "Roof"), -1);
    // With Door on the desk, merging Door, Window and Door: the first replaces the desk's Door and the two others
    // wait for the user's next word; in the second round Window comes in, the last Door replaces the desk's again
    // and nothing is left waiting.
    ObjOnDesk_Delete(ObjOnDesk_FindBlock(desk, "Window"), desk);
    std::vector<int> waiting;
    EXPECT_EQ(File_Merge_MergeBlocks(&merge, {0, 1, 0}, &waiting), 1);
    EXPECT_EQ(waiting, (std::vector<int>{1, 0}));
    ASSERT_EQ(desk->objects.size(), 1u);
    EXPECT_EQ(File_Merge_MergeBlocks(&merge, waiting, &waiting), 2);
    EXPECT_TRUE(waiting.empty());
    EXPECT_EQ(desk->objects.size(), 2u);
    ObjOnDesk_AllDelete(desk);
    LAY_FreeTable();
}

// "faulty.vrx": one layer "Faulty" of four nodes in a row, the first three joined by two vectors, and a third
// vector that joins the third node to itself, and a dimension between the first two nodes whose text colour (300) lies outside the
// palette: a layer whose faults a merge repairs and whose colours it resets. Read back, it keeps both.
TEST(LayerDocument, FaultyLayerWithAColourOutsideThePalette) {
    ASSERT_EQ(LAY_InitTable(), 1);
    Pal_AllDelete(0);
    Pal_Init();
    Pov_Init(&povPers);
    pCurPov = &povPers;
    LAYER* l = LAY_Create(3, 0, 0);
    ASSERT_NE(l, nullptr);
    std::snprintf(l->szName, sizeof l->szName, "%s", "Faulty");
    l->wFlags |= LAYER_VISIBLE;
    for (int i = 0; i < 4; ++i) Node_AddLone(l, float(i * 100), 0, 0, 0);
    for (int i = 0; i < 3; ++i) Vector_Add(l, i, i + 1, 0, nullptr, 0, 0);
    ASSERT_EQ(l->iNbVector, 3);
    l->pVector[2].iNode2 = 2;
    std::vector<CLICKNODE> picks(3);
    for (int i = 0; i < 2; ++i) {
        picks[size_t(i)].x = l->pNode[i].x;
        picks[size_t(i)].y = l->pNode[i].y;
        picks[size_t(i)].iNode = i;
    }
    picks[2].y = 50;
    CDS style;
    Cotation_CDSInit(&style);
    ASSERT_EQ(Cotation_Add(l, 2, 0, 3, picks.data(), &style), 1);
    Cotation_CDSFree(&style);
    ASSERT_NE(l->pCotation[0].pData, nullptr);
    l->pCotation[0].pData->lin.TCote.Pen.iColor = 300;
    LAY_ChangeCur(l, 0);
    const char* dir = std::getenv("VORNIK_LAYER_DOC_DIR");
    const std::string path = std::string(dir && *dir ? dir : testing::TempDir()) + "/faulty.vrx";
    ASSERT_EQ(Natif_SaveToPath(path), 1);
    ASSERT_EQ(LAY_InitTable(), 1);
    ASSERT_EQ(Natif_LoadFromPath(path), 1);
    LAYER* back = LAY_GetPtr(3);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->iNbVector, 3);
    ASSERT_EQ(back->iNbCotation, 1);
    LAY_FreeTable();
}
