// The layer table: seven working layers in slots 0 to 6, then the user layers in slots iFirstLayer to
// iLastLayer in creation order.
#pragma once

#include <string>
#include <vector>

#include <cstdint>

#include "model/model.h"

enum {
    LAYER_SLOT_WORKING = 0,
    LAYER_SLOT_GHOST = 1,
    LAYER_SLOT_OBJECTBIB = 2,
    LAYER_SLOT_COTATION = 3,
    LAYER_SLOT_INSTANCE = 4,
    LAYER_SLOT_LIGHTS = 5,
    LAYER_SLOT_SCULPTOR = 6,
    LAYER_NBWORKING = 7,
};

enum {
    LAYERACTION_GROUP = 505,     // the visible layers
    LAYERACTION_ALL = 506,
    LAYERACTION_CURRENT = 507,
};

constexpr int LAYER_MAXNUM = 1999;

extern LAYER** pLayer;
extern int iFirstLayer;
extern int iLastLayer;
extern int iNbLayer;
extern LAYER* pLayerCur;
extern int iLayerAction;
extern LAYER* pLayerObjectManager;
extern int iNbLayerParLigne;
extern int iFirstLayerIconPosX, iFirstLayerIconPosY;
extern int iThrashIconPosY;
struct LAYERPOINT {
    int16_t v, h;
};
extern LAYERPOINT pPoubelle;
extern unsigned char bAutoChangeLayerCur;

// Makes the table with its seven working layers and gives the layer globals their initial values;
// a table that exists is emptied first. 1 on success.
int LAY_InitTable();
// Frees every layer and the table.
void LAY_FreeTable();

LAYER* LAY_Create(int num, unsigned char soundOnFailure, unsigned char redrawIcon);
void LAY_Delete(LAYER* layer, unsigned char redrawIcon);
void LAY_AllDelete();
void LAY_DeleteEmpty(unsigned char redrawIcon);
void LAY_HandleDispose(LAYER* layer);
// Whether LAY_HandleDispose would leave the layer as it is: it holds nothing, and its dimensions are marked changed.
bool LAY_HoldsNothing(const LAYER* layer);
int LAY_Ok(const LAYER* layer);
int LAY_IsLocked(const LAYER* layer);
LAYER* LAY_GetPtr(int num);
int LAY_GetPos(const LAYER* layer);
int LAY_FindNewNum(int num);
// Whether a layer is named `name` (as written, UTF-8): the names are compared as read, without blanks at the ends.
int LAY_NameExists(const char* name, int* outNum);
// A layer's name as the user reads it (UTF-8): the name as written, or an older document's Mac Roman.
std::string LAY_NameUtf8(const LAYER* layer);
// Stores a name the user wrote (UTF-8) as the layer's name, cut to the name's field between two letters.
void LAY_SetNameUtf8(LAYER* layer, const std::string& utf8);
int LAY_CountLayers();
// What a layer holds, as a report shows it (nothing changes).
struct LAYERCOUNTS {
    int nodes = 0, vectors = 0, facets = 0, objects = 0, dimensions = 0, selectedNodes = 0, selectedFacets = 0;
};
LAYERCOUNTS LAY_Counts(const LAYER* layer);
// The user layers in creation order, and the counts summed over them (reports only).
std::vector<const LAYER*> LAY_UserLayers();
LAYERCOUNTS LAY_ModelCounts();
int LAY_FindHighest(LAYER** outLayer);
int LAY_FindFirstOfGroup(LAYER** outLayer);
int LAY_GetLayersMaxNode();
int LAY_GetLayersMaxFacet();
int LAY_GetMaxTriangles(const LAYER* layer);
int LAY_GetSelectedList(int32_t** outList, int flag);
int LAY_GetSelectedListForView(int32_t** outList);
void LAY_ChangeCur(LAYER* layer, unsigned char redraw);
// Offers the layer to become current when automatic layer change is on and no tool runs.
void LAY_AutoChangeCur(LAYER* layer);
// Moves to the previous (562) or next (other values) layer in scope; the chosen layer, or null when
// there is no other layer to go to.
LAYER* LAY_Next(int direction);
// The status text of the current layer (its name as written and its counts, UTF-8), as the status bar shows it.
std::string LAY_StatusText();
void LAY_SetPointCount();
void LAY_ResetStatusListName();
void LAY_SetLastShow(int viewKind);
struct LAYERRECT {
    int16_t top, left, bottom, right;
};
// The trash is passed as the layer pointer value 1.
void LAY_IconGetRect(const LAYER* layer, LAYERRECT* rect);

// Groups, locks, copies, renumbering and the trash.
extern LAYER* pLayerSelect;
extern LAYER* pLayerCopy;
extern unsigned char bSelectLayerGroup;
extern unsigned char bProtectLayer;
extern unsigned char pPoubelleMemo;

// The rubber band drawn in the layer window, and whether it hides (bit 0 of selectGroupage) or shows layers.
extern int selectX, selectY, selectXdown, selectYdown;
extern unsigned char selectGroupage;

LAYER* LAY_ToggleState(LAYER* layer);
// Hides or shows the layers whose icons the rubber band touches; 1 when something changed.
int LAY_SelectGroup();
void LAY_ChangeGroupage(int scope);
void LAY_GroupFromSelection();
void LAY_GroupInvert();
int LAY_Lock(LAYER* layer);
int LAY_LockTemporarily(LAYER* layer);
int LAY_UnLock(LAYER* layer, unsigned char bothLocks);
LAYER* LAY_Clone(int num, unsigned char sound, const LAYER* source);
// Renumbers the user layers 0, 1, 2 ... in the order of their numbers after deleting the empty ones; 1 when
// done, 0 when there is no layer 0.
int LAY_Optimize();
int LAY_MoveHI(int from, int shift);
// Renumbers the references to layer numbers outside the layer records (the points of view, the static cameras and
// the layer combinations) through an old-to-new map of h + 1 entries; entries above h are dropped. 1.
int LAY_RenumberDependencies(const int* map, int h);
// Copies pLayerSelect, or the visible layers with bSelectLayerGroup, into pLayerCopy, as one undo step.
void LAY_Copy();
// Replaces the contents of the target slot's layer by a copy of the source slot's layer; the reader's result.
int LAY_CopyWithIndex(int sourceSlot, int targetSlot);
// Puts the visible layers (LAY_PutInTrash) or the layer pLayerSelect, or the marked layers in group mode
// (LAY_PutInPoubelle), in the trash: recorded whole in one undo step and deleted.
void LAY_PutInTrash();
void LAY_PutInPoubelle();
void LAY_OpenPoubelle();
// Repaints the drawing window at once with only the layer of that number (-1: pLayerSelect) shown.
void LAY_Show(int num);
// One new layer per facet colour, holding a copy of the facets of that colour; the created layers.
int LayerSplit_ByFaceColor();
void LAY_ClosePoubelle();
