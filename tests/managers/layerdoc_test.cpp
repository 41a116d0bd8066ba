// With VORNIK_LAYER_DOC_DIR set: leaves "layers.vrx" there for the running program, three layers of lines in three
// bands one above the other (0 "Ground", 1 "Walls", 2 "Roof"), each in its own colour, layer 0 current, and
// the commands working in the visible layers, and "colours.txt", one line per layer: its number and the red, green and blue of its colour (0 to 255). Without it the
// same document is saved and read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "documents/natif.h"
#include "managers/combination.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "panels/palette.h"
#include "viewpoints/pov.h"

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
    if (FILE* f = std::fopen((base + "/colours.txt").c_str(), "w")) {
        std::fputs(table.c_str(), f);
        std::fclose(f);
    }
    ASSERT_EQ(LAY_InitTable(), 1);
    ASSERT_EQ(Natif_LoadFromPath(path), 1);
    ASSERT_NE(LAY_GetPtr(2), nullptr);
    EXPECT_STREQ(LAY_GetPtr(1)->szName, "Walls");
    EXPECT_EQ(LAY_GetPtr(2)->iNbVector, 8);
    LAY_FreeTable();
}
