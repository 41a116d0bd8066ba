// The ring-cut palette: a loop of new edges across a band of quadrangles of the current layer. The user takes
// two selected nodes as the start edge, places the cut on it by a ratio or a distance from its start node, sees
// the loop drawn over the view, and writes it into the layer with Cut; the palette keeps a journal of its own so
// that undo steps through its cuts, and closing it by OK keeps them, by Cancel takes them all back.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "windowing/dialog.h"

struct MESH;

// The palette's record (also the manual cut's, one per run). Lives in memory only.
struct RINGCUT3D {
    HWND window = nullptr;
    int16_t rect[4] = {0, 0, 0, 0};
    MESH* cage = nullptr;        // the working cage, owned
    float ratio = 0.5f;          // k: the cut point's place along the start edge, 0 at its start node
    int32_t nodeA = -1;          // the start edge's nodes in the current layer, both -1 when none
    int32_t nodeB = -1;
    float edgeLength = 0;
    float cutPoint[3] = {0, 0, 0};
    float distance = 1.0f;       // from nodeA, in model units
    uint8_t vectorsOnNewEdges = 1;  // a hidden side between two new nodes gets a vector too
    uint8_t showFacets = 1;
    uint8_t showEdges = 0;
    uint8_t cageViewFlag = 1;
    int32_t object = -1;         // the object whose nodes were the selection at opening; new nodes join it
    uint8_t reverseEdge = 0;     // the manual cut: a snapped edge starts at its higher-numbered node
    int8_t distanceDigit = 1;    // the digit the wheel steps in the distance and ratio fields
    int8_t ratioDigit = -1;
};

extern RINGCUT3D RingCut3D;

void RINGCUT_Init(RINGCUT3D* record);
// Opens the palette on the current layer (the dispatcher has recorded the layer in the main journal); when it is
// open, asks it to close as its Cancel does.
void RINGCUT_DialogMain(RINGCUT3D* record);
bool RINGCUT_DialogIsOpen();
// The palette's controls by signature, as a click on them (or an edit of the field) does.
void RINGCUT_OnCommand(RINGCUT3D* record, uint32_t signature);
// The wheel over a palette field ('TVal', 'DVal'); axis 1 steps by delta, axis 0 by -delta.
void RINGCUT_OnWheelMove(RINGCUT3D* record, uint32_t axis, int32_t delta, ControlRef control);

// True when the start edge is an edge of a working facet (the facets of the current layer without the excluded
// mark); the edge is then turned to run as that facet runs, and its length, cut point and distance refreshed.
bool RINGCUT_IsEdgeValid(RINGCUT3D* record);
// Rebuilds the cage from the working facets (with their neighbours, inactive); unless noPreview is 1 the cut of
// the present settings is made on it and drawn.
void RINGCUT_RegenCageWithMarkedFacet(RINGCUT3D* record, int noPreview);
// After an outside change of the geometry (undo, redo): the cage rebuilt, the cut made again when the edge is
// still there, else the edge forgotten.
void RINGCUT_RegenCage(RINGCUT3D* record);
// Drops the library's levels above the cage and cuts the ring at the record's edge and point; 1 on success.
int RINGCUT_Cut(const RINGCUT3D* record);
// The preview over the view; false when nothing was drawn.
bool RINGCUT_DrawGhost(RINGCUT3D* record);
// The library's last level into the layer in place of the working facets, recorded for undo under `command`
// (852 in the palette, 854 for the manual cut) in the journal in force. False when there was nothing to write.
bool RINGCUT_Generate(RINGCUT3D* record, LAYER* layer, int command);
// k from the distance (clamped to [0, 1], the distance following the clamp) or the distance from k, the cut
// point refreshed from the nodes; false without an edge.
bool RINGCUT_Get_K_FromDistance(RINGCUT3D* record);
bool RINGCUT_Get_DistanceFrom_K(RINGCUT3D* record);
// The ratio of a preset of the palette's pop-up (1 to 6); 0 for any other item.
float RINGCUT_PresetRatio(int item);

namespace plat {
struct Context;
}
// The new edges of a cut level (its hidden sides, on triangles with a new node and on every quadrangle) stroked in
// the contrast colour; the mesh's nodes must hold their screen places.
void RINGCUT_StrokeCutLines(plat::Context* c, const MESH* mesh);
