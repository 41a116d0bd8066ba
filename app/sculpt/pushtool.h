// The push tool: the selected facets of the current layer thickened (shell), pushed along a direction
// (push-pull) or extruded along their normals, previewed as a ghost while a palette sets the operation and the
// distance, and written on validation as a new body ("SKIN" for the moved faces, "WALL" for the side walls)
// welded to the layer's mesh. The tool script opens the palette, waits for validation and generates.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "windowing/window.h"

struct MESH;
struct SCRIPT;

struct PUSH3D {
    HWND window;        // the open palette
    int16_t rect[4];
    float distance;     // may be negative
    MESH* cage;
    int32_t mode;       // 1 shell, 2 push-pull, 3 extrusion
    double directionLength;
    double direction[3];
    int32_t* cageNodes;  // the cage's layer nodes, sorted (owned)
    int32_t cageNodeCount;
    uint8_t withNeighbours;   // the facets sharing a node with the selected ones take part, unchanged
    uint8_t withMovedFaces;   // "KERN" faces shown and written
    uint8_t withBorderWalls;  // "PA1M": walls along the mesh border
    uint8_t withInnerWalls;   // "PASF": walls inside the mesh
    uint8_t showNodes;        // the ghost rings the kept layer nodes
    uint8_t hideVectors;      // the view hides the layer's lines while the palette is open
    uint8_t hideVirtualEdges; // hidden edges stay hidden: not drawn in the ghost, their marks kept in the cage
    uint8_t mergePolygons;    // flat neighbouring faces of the result merged into polygons
    uint8_t sameMaker;        // only faces made by the same operation merged
    uint8_t weld;             // new nodes merged with coinciding cage nodes
    uint8_t removeBase;       // the selected facets go, the result keeps the library's winding
    int8_t distanceDigit, toleranceDigit, directionDigit;  // powers of ten the wheel steps
    int32_t wallColour;
};

// Which of the palette's two sizes is shown: 1 the larger, with the push-pull direction.
extern uint8_t bWinDeployed;

// The stored form kept by the preferences: 156 bytes, big-endian numbers, empty slots where the window, the cage
// and its node list were.
constexpr int PUSH3D_STOREDSIZE = 156;
void PUSH3D_Store(const PUSH3D& settings, uint8_t out[PUSH3D_STOREDSIZE]);
bool PUSH3D_Load(PUSH3D* settings, const uint8_t* bytes, int size);

extern PUSH3D Push3D;
extern struct SCRIPT scriptExtrudeMesh[24];

void PUSH3D_Init(PUSH3D* settings);
// The tool script's service entry: code in the step's first extra parameter (2 open, 3 the measure
// taken, 6 generate, 4 close).
uint8_t PUSH3D_Push3DServices(const SCRIPT* step);
uint8_t PUSH3D_DrawGhost(int);
// Writes the result into the layer (recorded for undo, command 849). 1 when written.
int PUSH3D_Generate(PUSH3D* settings, LAYER* layer);
// The last measured vector as the push direction, its length as the distance; a zero vector gives (1, 1, 1).
void PUSH3D_TakeMeasure(PUSH3D* settings);
// The cage of the layer's selection for the settings (without the neighbours when it cannot be made with them);
// 0 without a usable one.
int PUSH3D_BuildCage(PUSH3D* settings, LAYER* layer);
// A wheel step over one of the palette's fields ('Bord', 'Plan', 'On_X', 'On_Y', 'On_Z'): the value it gives.
double PUSH3D_WheelValue(double value, int step, int8_t digit, uint32_t field);
// The palette's controls by signature, as a click on them (or an edit of the field) does.
void PUSH3D_OnCommand(PUSH3D* settings, uint32_t signature);
void PUSH3D_FreeCage(PUSH3D* settings);
void PUSH3D_InstallScripts();
