// Dimensions in their layers: visibility in the current view, the per-layer dimension selection, the hit test
// against the handle points and surfaces, and the node references (deletion, renumbering, edges of node loops).
#pragma once

#include <cstdint>

struct LAYER;
struct COTATION;
struct OBJECT;
namespace plat {
struct Context;
}

// The palette preview draws every dimension.
extern unsigned char bDrawPreview;

// Whether the dimension is shown in the current view (its view, the view flags of the current point of view, the
// view cone of camera views).
bool Cotation_IsVisible(const LAYER* layer, const COTATION* dimension);
// The selection overlay: the handle box of every visible selected dimension filled in translucent blue, and with
// bFillSelectedSurfDims the selected areas (the facets inside the loop for one that shows a volume). Into the
// drawing window's overlay when the context is null (nothing without one). Always 1.
int Cotation_DrawSelection(plat::Context* c);

// ---- Selection.
void Cotation_AddToSelection(LAYER* layer, int index, bool withNodes, bool toggle);
void Cotation_SelectionFree(LAYER* layer);
void Cotation_FlagBySelection(LAYER* layer);
int Cotation_SetSelectionPos(int command);
bool Cotation_Match(int x, int y, const LAYER* layer, const COTATION* dimension);
bool Cotation_MatchBySurface(int x, int y, const LAYER* layer, const COTATION* dimension);
bool Cotation_Search(int x, int y, int* layerIndex, int* dimensionIndex);
// The next search starts again from the first dimension (a layer it remembered is gone).
void Cotation_SearchRestart();
void Cotation_ShowNumber(LAYER* layer, int index);
void Cotation_CreateSelectionWithNodeSelection(bool visibleOnly);
// Whether the node selection holds a shown dimension whole (all its nodes selected).
bool Cotation_AnyInNodeSelection();
void Cotation_SelectNodeFromCotationSelection();
void Cotation_SelectNodeFromCotationSelectionForLayer(LAYER* layer);
bool Cotation_IsInSel(int layerIndex, int dimensionIndex, int* position);
int Cotation_IsSelMultiple();
// 1 when some user layer has at least `count` selected dimensions.
int Cotation_AnySelected(int count);

// ---- Node references.
void Cotation_Del(LAYER* layer, int index, bool withSelection);
void Cotation_DelSelection();
// The table is a sized heap block (AllocPtr2_) of one entry per node of the layer before the change: the node's
// new index, or 0x7fffffff for a deleted node.
int Cotation_DelNode(LAYER* layer, const int32_t* table, int which);
int Cotation_IsCotationInObject(const LAYER* layer, const COTATION* dimension, const OBJECT* object, uint8_t* table);
int Cotation_CotationFound(const LAYER* layer, int index, int a, int b, int* direction);
int Cotation_FindNodePairInCotation(const COTATION* dimension, int a, int b);
void Cotation_InsertNewNode(COTATION* dimension, int a, int newNode);
void Cotation_InsertNodeListInCotationList(LAYER* layer, const int* dimensions, int count, const int* nodes,
                                           int nodeCount, int a, int b);
