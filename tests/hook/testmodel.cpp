/*
 * Adds a floor and a box to layer 0, creating that layer if it is absent, then sets up the current
 * view to look at them. Facets name their nodes by index, so the nodes go in first and in a fixed
 * order. The view's eye and target are written before its derived values are computed, and the
 * scene is marked as not built last.
 */
#include "testmodel.h"

#include <cstdlib>

#include "display/scene.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "panels/palette.h"
#include "view/projection.h"
#include "viewpoints/pov.h"

namespace {

// The palette entry nearest to a grey level.
int greyIndex(int level) {
    // The strict comparison keeps the lowest index when two entries score the same.
    int best = 0, bestScore = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = peMillion[i];
        int score = std::abs(e.red - level) + std::abs(e.green - level) + std::abs(e.blue - level);
        if (score < bestScore) best = i, bestScore = score;
    }
    return best;
}

int node(LAYER* l, float x, float y, float z) {
    Node_AddLone(l, x, y, z, 0);
    return l->iNbNode - 1;
}

void quad(LAYER* l, int colour, int a, int b, int c, int d) {
    Facet_Add(l, 1, colour, 4, uint32_t(a), uint32_t(b), uint32_t(c), uint32_t(d), nullptr, 0, 0);
}

}  // namespace

LAYER* Tavrel_MakeBoxOnFloor() {
    LAYER* l = LAY_GetPtr(0);
    if (!l) l = LAY_Create(0, 0, 0);
    if (!l) return nullptr;
    const int floorColour = greyIndex(200), boxColour = greyIndex(230);
    // Later indices count on from here: in a layer without nodes the floor takes 0 to 3 and the
    // box 4 to 11.
    const int f0 = node(l, -4, -4, 0);
    Node_AddLone(l, 4, -4, 0, 0);
    Node_AddLone(l, 4, 4, 0, 0);
    Node_AddLone(l, -4, 4, 0, 0);
    quad(l, floorColour, f0, f0 + 1, f0 + 2, f0 + 3);
    // The box starts 0.001 above the floor, so that its bottom and the floor do not share a plane.
    const float lo = -1, hi = 1, z0 = 0.001f, z1 = 2;
    const int b = node(l, lo, lo, z0);
    Node_AddLone(l, hi, lo, z0, 0);
    Node_AddLone(l, hi, hi, z0, 0);
    Node_AddLone(l, lo, hi, z0, 0);
    Node_AddLone(l, lo, lo, z1, 0);
    Node_AddLone(l, hi, lo, z1, 0);
    Node_AddLone(l, hi, hi, z1, 0);
    Node_AddLone(l, lo, hi, z1, 0);
    // Corners run counter-clockwise seen from outside the box, which turns the facet normals
    // outward.
    quad(l, boxColour, b + 4, b + 5, b + 6, b + 7);  // top
    quad(l, boxColour, b + 0, b + 3, b + 2, b + 1);  // bottom
    quad(l, boxColour, b + 0, b + 1, b + 5, b + 4);  // south (y = -1)
    quad(l, boxColour, b + 1, b + 2, b + 6, b + 5);  // east (x = 1)
    quad(l, boxColour, b + 2, b + 3, b + 7, b + 6);  // north
    quad(l, boxColour, b + 3, b + 0, b + 4, b + 7);  // west
    POV* pov = pCurPov;
    pov->iViewKind = 4;
    pov->iRenderType = 11;
    pov->dwFlags = (pov->dwFlags | POV_SHADING | POV_SHADOWS) & ~uint32_t(POV_OUTLINES);
    pov->flTargetX = 0, pov->flTargetY = 0, pov->flTargetZ = 0.5f;
    pov->flEyeX = 9, pov->flEyeY = -12, pov->flEyeZ = 8;
    pov->flFocal = 700;
    Pov_Calcul(pov, POVCALC_FROMEYE | POVCALC_ROLL | POVCALC_EYE | POVCALC_PYRAMID);
    pov->iLightIntensity[0] = 10789;
    pov->iLightIntensity[4] = 9000;
    pov->flSunAzimuth = 120.0f;  // south-west: the light comes from (-0.35, -0.61, 0.71)
    pov->flSunElevation = 315.0f;
    iLastShow = 4;
    tvScene.built = 0;
    return l;
}
