// Objects chosen from the node selection, their facets and vectors, picking at a screen point through the
// hierarchy, adding objects to the selection, and measures of closed objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/model.h"

struct OBJECT;

// Mark requests: 1 mark 1 (OBJ_FLAGGED), 2 mark 2 (OBJ_MARK2), 4 mark 3 (OBJ_MARK3).
int Object_ObjectFlagBySelection(int mode, int* slot, int* index, int request);
int Object_FlagInstanceBySelection(int* slot, int* index, int request);
int Object_FlagInstanceByName(const char* blockName, int request);
int Object_FlagFacetsBySelection();
int Object_FlagFacetOfObject(LAYER* layer, const OBJECT* object, int* nodeTotal, int* lastFacet);
void Object_FlagFacetOfCageObject(LAYER* layer, const OBJECT* cage, int which);
int Object_FlagVectorsOfAllCageObject(LAYER* layer);
void Object_SetFacetAttributes(int kind, int value);
int Object_isXRay(const OBJECT* object, LAYER* layer);
int Object_SetXRay(const OBJECT* object, LAYER* layer, int on);
int Object_GetObjectColor(const OBJECT* object, LAYER* layer, int* colour);
int Object_SetObjectColor(const OBJECT* object, LAYER* layer, int colour);
OBJECT* Object_GetSpecialObjectOfLayer(const LAYER* layer, int drawType);
int Object_CountType(const LAYER* layer, const char* typeName);
int Object_AnyCageInViewGroup();
int Object_AnyCageInLayer(const LAYER* layer);
int Object_GetDrawTypeBySelection(int alreadyMarked);
int Object_GetIFCTypeBySelection(int alreadyMarked);
int Object_GetFacetsColor(int* colour);
int Object_ObjectFound(const LAYER* layer, int index, int a, int b, int* direction);

extern int iLastLayerFound;
int Object_Search(int x, int y, int* slot, int* index);
int Object_SearchFatherObjectAtPoint(int x, int y, int* slot, int* index);
int Object_SearchNextSonAtPoint(int x, int y, int* slot, int* index);
int Object_SearchObjectAtDeepestLevel(int x, int y, int* slot, int* index, int* level);
int Object_SearchObjectAtGivenLevel(int x, int y, int* slot, int* index, int* level);
int Object_Locate(int* slot, int* index);
// Resumes a scan of the nodes under the point and the objects that hold them, from the given positions up to
// the last slot; 1 and the positions of the next find.
int Object_GetNextObject(int x, int y, int lastSlot, int* slot, int* node, int* object);
int Object_GetNearestObjectFromPoint(int x, int y, int* slot, int* node, int* object);

int Object_AddToSelection(LAYER* layer, int index, int toggle);
// The identity of an object: the status-bar text (layer, index, name, node count, IFC type) and the label shown
// near its first node (name, layer, IFC type); either may be null. UTF-8 (a layer's name is shown as written).
void Object_IdentityTexts(const LAYER* layer, int index, std::string* status, std::string* label);
// The object's identity on the status bar and as a label near its first node in the drawing window's transient
// overlay (gone when that overlay is erased); with makeCurrent its layer is offered as the current one. A bad
// layer or index beeps twice.
void Object_ShowNumber(LAYER* layer, int index, int makeCurrent);
int Object_AddpObjToSelection(LAYER* layer, const OBJECT* object, int toggle);
int Object_AddToSelectionWithoutCheck(LAYER* layer, int index);
void Object_AddFacetsToSelection();
int Object_ObjectEqual(LAYER* layer, int a, int b);
void Object_GetBarycentre(const LAYER* layer, const OBJECT* object, float* x, float* y, float* z);

// Results: -1 no facet, -2 no surface could be made, 0 not closed, 1 one closed piece, 2 several.
int Object_GetTopologyDataFromNodeList(LAYER* layer, const int32_t* nodes, int count, double* volume, float* area,
                                       float* centroid, MODELEXTREMA* extent);
int Object_GetVolumeForDim(LAYER* layer, const int32_t* nodes, int count, double* volume);
int Object_GetMeasures(int slot, int index, double* volume, float* area, float* centroid, MODELEXTREMA* extent);
