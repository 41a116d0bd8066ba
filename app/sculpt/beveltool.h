// The bevel tool: bevels cut along the edges of the selected facets of the current layer. The facets become a cage
// of the mesh library, which shrinks every facet by the width and fills the edge bands ("BEVE") and corner patches;
// a palette sets the width, the angle under which edges stay smooth and the flatness of polygon merging, and what
// the ghost shows. On validation the result replaces the selected facets in the layer.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "windowing/window.h"

struct MESH;
struct SCRIPT;

struct BEVEL3D {
    HWND window;  // the open palette
    int16_t rect[4];
    float width;  // model units
    float angle;  // degrees: edges whose facet normals differ by less stay smooth
    MESH* cage;   // the cage of the selected facets while the palette is open
    uint8_t showBevelFaces, showInsetFaces, showUnchangedFaces, showNodes;
    uint8_t hideVectors, hideVirtualEdges, mergePolygons, sameMaker;
    int8_t widthDigit, angleDigit, toleranceDigit;  // powers of ten the wheel steps
};

// The stored form kept by the preferences: 44 bytes, big-endian numbers, empty slots for the window and the cage.
constexpr int BEVEL3D_STOREDSIZE = 44;
void BEVEL3D_Store(const BEVEL3D& settings, uint8_t out[BEVEL3D_STOREDSIZE]);
bool BEVEL3D_Load(BEVEL3D* settings, const uint8_t* bytes, int size);

extern BEVEL3D Bevel3D;
extern struct SCRIPT scriptBevelMesh[16];

void BEVEL3D_Init(BEVEL3D* settings);
// The tool script's service entry: code in the step's first extra parameter (2 open, 6 generate, 4 close).
uint8_t BEVEL3D_Bevel3DServices(const SCRIPT* step);
// The cage of the current layer's selected facets; 0 (with the reason told when `tell`) when none can be made.
// *told, when given, is set when the user was told why there is none.
int BEVEL3D_BuildCage(BEVEL3D* settings, LAYER* layer, bool tell, bool* told = nullptr);
uint8_t BEVEL3D_DrawGhost(int);
// Writes the bevel into the layer (recorded for undo, command 850); 0.
int BEVEL3D_Generate(BEVEL3D* settings, LAYER* layer);
// A wheel step in one of the palette's fields ("Bord", "Angl", "Plan"): the value it gives, kept in range.
double BEVEL3D_WheelValue(double value, int step, int8_t digit, uint32_t field);
void BEVEL3D_InstallScripts();
