// Facets of a layer: triangles, quadrangles and polygons over its nodes.
#pragma once

#include <cstdint>

#include "model/model.h"

extern double flPlanarityCoeff;      // degrees
extern int iFacetAuto;
extern unsigned char bFacetTriangle;

// Room for n more facets; 0 after a report when memory fails or the array would pass the largest heap block.
int Facet_AddNb(LAYER* layer, int n);
int Facet_Add(LAYER* layer, unsigned char colorFlag, int color, int n, uint32_t n1, uint32_t n2, uint32_t n3,
              uint32_t n4, uint32_t* polygonList, unsigned char reserved, unsigned char reverse);
int Facet_Add4ou23(LAYER* layer, unsigned char colorFlag, int color, uint32_t n1, uint32_t n2, uint32_t n3,
                   uint32_t n4, void* unused, unsigned char reserved, unsigned char reverse, unsigned char split);
int Facet_CreateWithNodeSelection(unsigned char ask, unsigned char reverse);
void Facet_Del(LAYER* layer, int facet, unsigned char shrink);
void Facet_DeleteFacetList(LAYER* layer, const int32_t* list, int count);
void Facet_DelSelection();
void Facet_DelSelectionColor();
void Facet_DelSelectionNoColor();
void Facet_DelSelectionNoColorInLayer(LAYER* layer, int color);
void Facet_DisposeHandle(LAYER* layer);
// The layer of the facet that the layer's facet was cut from, for the pieces of the ghost layer; null for any
// other facet. With originFacet, that facet's place in its layer as well.
LAYER* Facet_PieceOrigin(const LAYER* layer, int facet, int32_t* originFacet = nullptr);
// Notes the facet that the layer's facet was cut from, its layer and its place there (null: none); 0 when memory
// ran out.
int Facet_SetPieceOrigin(LAYER* layer, int facet, LAYER* origin, int32_t originFacet);
int Facet_DelNode(LAYER* layer, const int32_t* map, int which);
// The crease weights of the layer's facet (all 0 for a facet the layer keeps none for).
FACETCREASE Facet_Creases(const LAYER* layer, int facet);
// Gives the layer's facet these weights; 0 when memory ran out (the weights as they were). A layer keeps weights
// beside its facets only once one of them is not 0.
int Facet_SetCreases(LAYER* layer, int facet, const FACETCREASE& weights);
// The facets from `from` on have no weights (all 0); from 0, the layer keeps none.
void Facet_DropCreasesFrom(LAYER* layer, int from);
// The spare fields of the layer's facet (all 0 for a facet the layer keeps none for).
FACETSPARE Facet_Spare(const LAYER* layer, int facet);
// Gives the layer's facet these spare fields; 0 when memory ran out (the fields as they were). A layer keeps them
// beside its facets only once one of them is not 0.
int Facet_SetSpare(LAYER* layer, int facet, const FACETSPARE& spare);
// The facets from `from` on have neither weights nor spare fields (all 0); from 0, the layer keeps neither table.
void Facet_DropSidesFrom(LAYER* layer, int from);
// Whether the weights, or the spare fields, are all 0: what a layer keeps no table entry for.
bool Facet_NoneIn(const FACETCREASE& weights);
bool Facet_NoneIn(const FACETSPARE& spare);

void Facet_GetNormale(const LAYER* layer, int facet, float* x, float* y, float* z);
void Facet_GetNormalePF(const LAYER* layer, const FACET* f, double* x, double* y, double* z);
void Facet_GetBarycentre(const LAYER* layer, int facet, float* x, float* y, float* z);
void Facet_GetBarycentrePF(const LAYER* layer, const FACET* f, XYZ* out);
int Facet_IsPlanar(LAYER* layer, int facet, double* deviation);
// Asks a new planarity tolerance, shown and entered as a percentage of a right angle; the value in degrees.
double FacetGetPlanarityCoeff();
void Facet_Invert(LAYER* layer, FACET* f);
void Facet_SelectionInvert();
void Facet_Orient(LAYER* layer, int facet);
void Facet_OrientOnView(LAYER* layer, int facet);
// The visible facets of the priority list (the hidden ones pruned first) turned to face the viewer, locked layers
// left alone.
void Facet_ViewOrient();

void Facet_SetAttributs(int kind, int value);
void Facet_CloneAttributs(const FACET* source, FACET* target, unsigned char shape);

int Facet_FindNodePairInFacet(const FACET* f, int a, int b);
// 1 when inserted (or the node is not in the facet); 0 when memory fails or the facet has FACET_MAXNODES
// nodes already (message 497).
int Facet_InsertNewNode(FACET* f, int after, uint32_t word);
void Facet_InsertNodeInFacetList(LAYER* layer, const int32_t* list, int count, int a, int b, int node);
void Facet_InsertNodeListInFacetList(LAYER* layer, const int32_t* facets, int nbFacets, const int32_t* nodes,
                                     int nbNodes, int a, int b);
// A new heap list of the facets whose nodes all belong to the node list, and its count; null when there is none.
int32_t* Facet_FacetListFromNodeList(const LAYER* layer, const int32_t* nodes, int count, int* outCount);
void Facet_CheckSelection();

int Facet_AddToSelection(LAYER* layer, int facet, unsigned char selectNodes, unsigned char toggle,
                         unsigned char check, double* deviation);
// The facets of the list added to the layer's selection as Facet_AddToSelection adds each one unchecked and
// without its nodes, the list grown once; 0 when memory refused (the selection unchanged).
int Facet_AddListToSelection(LAYER* layer, const int32_t* facets, int count);
void Facet_SelectionFree(LAYER* layer);
int Facet_SelectionCount();
void Facet_SelectionFlagFacets();
void Facet_SelectionChangeColor(int color);
void Facet_ShowByColor();
int Facet_IsInSel(int slot, int facet, int* outPosition);
void Facet_CreateSelectionWithNodeSelection();
int Facet_SelectionCreateWithNodeSelectionForLayer(LAYER* layer);
void Facet_NodeSelectionFromFacetSelection();
void Facet_NodeSelectionFromFacetSelectionForLayer(LAYER* layer);

// Shows a facet's number, colour, node count and planarity (when a deviation is given) in the status bar, and
// offers its layer as the current layer. An index past the facets gives the alert sound.
void Facet_ShowNumber(LAYER* layer, int facet, const double* deviation = nullptr);
