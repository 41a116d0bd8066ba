// The path system: closed node loops of one layer ("paths"), which of them lie inside which, each classified
// as an outer path holding holes, a hole or a free path, and the single node loop in which every hole of an
// outer path is reached over a bridge (a pair of coincident edges running out and back). Geometry is read in
// the plane of the current view (the axes XX and YY of Model_InitXYZ).
//
// Calling order: start (or clear) the system, add the paths, build the hierarchy, optionally free the
// containment matrix, make the bridged loop, then reset the hierarchy (to add paths and build again) or clear
// the system.
#pragma once

#include <cstdint>

#include "model/model.h"

enum : int32_t {
    PATH_OUTER = 1,   // holds holes
    PATH_HOLE = 2,
    PATH_FREE = 3,    // contains nothing and lies in nothing at an outer level
};

struct PATHBRIDGE {
    int32_t iOuterPos;   // position in the outer path's node list
    int32_t iHolePos;    // position in the hole's node list
    int32_t iHole;       // path index of the hole
};

struct PATHENTRY {
    int32_t iState;
    int32_t iNbNode;
    int32_t* pNodeList;        // owned
    float box[4];              // minimum along XX, maximum along YY, maximum along XX, minimum along YY
    int32_t iNbChild;
    int32_t* pChildList;       // owned: path indices of its holes
    int32_t iNbBridge;
    PATHBRIDGE* pBridgeList;   // owned
};

extern PATHENTRY* pPathTable;
extern int iNbPath;
extern int iNbPreAllocatedPath;
// iNbPath x iNbPath: (r, c) 1 when path r lies inside path c; (r, r) -1 when r lies inside another path.
extern int8_t* pSonTable;

void AFG_InitPathSystem();
// Appends a path; the table takes over the list (a heap block of AllocPtr2_). 0 when memory ran out.
int AFG_AddPNumNodeAsPath(int32_t* nodeList, int count, LAYER* layer);
void AFG_BuildPathHierarchy(LAYER* layer);
void AFG_ComputeSonMatrix(LAYER* layer);
// 0 on the path (within 1e-4), 1 inside, 2 outside.
int AFG_PointInPath(double x, double y, const LAYER* layer, int count, const int32_t* nodeList);
int AFG_ComputeBridgesForPath(PATHENTRY* entry, const LAYER* layer);
// The node loop of the first path that is not a hole, with its holes bridged in: a new heap block owned by the
// caller, its length in *outCount; null (and *outCount untouched) when there is none.
int32_t* AFG_MakepNumNodeUsingBridge(PATHENTRY* table, int count, const LAYER* layer, int* outCount);
void AFG_DisposeSonMatrix();
void AFG_ResetPathHierarchy();
void AFG_ClearPathSystem();
