// Merging of adjacent coplanar facets, and the edge adjacency table of a layer's facets that other code reads.
#pragma once

#include <cstdint>

#include "model/model.h"

// One distinct undirected edge of the entered facets.
struct MERGEEDGE {
    int32_t iNext;          // next edge with the same lower node, -1 at the end
    int32_t iLower, iHigher;
    int32_t iPathLink;      // next edge of a shared-edge path, -1
    int32_t iNextAsc;       // next edge of the chain of the ascending facet
    int32_t iNextDesc;      // next edge of the chain of the descending facet
    int32_t iUseCount;      // facet sides entered on this edge
    int32_t iAscFacet;      // the facet walking the edge from the lower to the higher node, -1
    int32_t iDescFacet;     // the facet walking it from the higher to the lower node, -1
    int32_t iVirtual;       // 0 or NODEWORD_VIRTUAL, from the facet entered last
    uint8_t bVisited;
};

struct FACETSTUFF {
    int32_t iFacet;
    int32_t iMinusOne;
    int32_t iAscHead, iDescHead;
    uint8_t b0, b1;
    double nx, ny, nz;      // unit normal
    uint8_t bDubious;
    // Kept with the record for the merging pass: the ends and lengths of the two chains, and the facet that
    // absorbed this one (itself while it stands).
    int32_t iAscTail, iDescTail;
    int32_t iChainLength;
    int32_t iOwner;
    uint8_t bMerged;        // its loop was written by a merge: plain indices, no node twice
};

struct MERGEVECTOR {
    int32_t iNext, iLower, iHigher;
};

extern MERGEEDGE* pEdgesTable;
extern int32_t* pEdgesOrigin;
extern FACETSTUFF* pFacetStuff;
extern int32_t* pFacetsToDelete;
extern int iNbFacetsToDelete;
extern int iNextUsedEdge, iLastAllocEdge;
extern int iDubiousFacets, iDubiousEdges;
// Changes whenever the edge table is let go or made anew (entries are only ever added in between), so that what is
// worked out from the table can be known to be of the table as it stands.
extern uint32_t iEdgesTableStamp;
extern int32_t* pVectorOrigin;
extern MERGEVECTOR* pVectorTable;
extern int iNextUsedVector, iLastAllocVector;

void FacetMerge_ZapTables();
void FacetMerge_FlushTables();
void FacetMerge_CalculDNormale(const LAYER* layer, int facet, double* x, double* y, double* z);
int FacetMerge_MakeEdge(int a, int b);
void FacetMerge_EnterEdge(int facet, int from, int to, int32_t virtualBit);
void FacetMerge_EnterFacet(const LAYER* layer, int facet);
void FacetMerge_MakeVector(const VECTOR* vector);
void FacetMerge_SetSelectionVirtualFlag(LAYER* layer);
double FacetMerge_FacetNormalAngle(int i, int j);
int FacetMerge_FacetMergeable(LAYER* layer, int edge, int F, int G, int* pathHead, int* pathLength,
                              unsigned char onlyVirtual, unsigned char deleteVectors);
int FacetMerge_FacetMerge(LAYER* layer, int edge, int F, int G, int pathHead, int pathLength, int* absorbed,
                          int* kept);
void FacetMerge_MergeFacetsOfSelection(unsigned char onlyVirtual, unsigned char deleteVectors,
                                       unsigned char sameAttributes, double tolerance, unsigned char report);
void FacetMerge_MakeFacetEdges();
void FacetMerge_DeleteVirtualEdges(LAYER* layer);
// Adds or deletes vectors on the edges between selected facets by their fold angle and the contour settings;
// with the ask flag a layer with inconsistent facets asks whether to go on.
// False when, asked whether to go on over dubious edges or facets, the user stopped it before any layer changed.
bool Facet_SelectionContourAuto(unsigned char ask);

// Builds the edge table over the listed facets (all of them for a null list), entered from the last to the
// first, with their normals when asked. 1 on success; the caller ends with FacetMerge_FlushTables.
int FacetMerge_BuildTables(const LAYER* layer, const int32_t* facets, int count, unsigned char normals);
