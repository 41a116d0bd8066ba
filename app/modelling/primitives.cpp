#include "modelling/primitives.h"

#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "panels/palette.h"
#include "view/extrema.h"

void Primitives_Boite3DInit() {
    if (!pLayer || !pLayer[LAYER_SLOT_WORKING]) return;
    LAYER* box = pLayer[LAYER_SLOT_WORKING];
    LAY_HandleDispose(box);
    RGBColor sepia{0x7000, 0x4200, 0x1400};
    box->iColor = Palette_GetNearestPaletteIndex(hPalette ? hPalette : peMillion, &sepia);
    static const int kEdges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                      {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->iNbNode <= 0 || !LAY_Ok(l)) continue;
        Model_CalculLayerGeometryExtrema(l, 0);
        const MODELEXTREMA& e = l->extrema;
        int corner[8];
        bool ok = true;
        for (int i = 0; i < 8 && ok; ++i) {
            ok = Node_AddLone(box, (i & 1) ? e.xMax : e.xMin, (i & 2) ? e.yMax : e.yMin, (i & 4) ? e.zMax : e.zMin,
                              0) != 0;
            corner[i] = box->iNbNode - 1;
        }
        if (!ok) return;  // out of memory: the boxes made so far are drawn
        for (const auto& edge : kEdges) Vector_Add(box, corner[edge[0]], corner[edge[1]], 0, nullptr, 0, 0);
    }
}
