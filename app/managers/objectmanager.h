// The object manager: a palette (dialog bar 1601) whose first panel lists the named objects of the current layer as
// a tree mirroring the object hierarchy (a son is listed under every father that holds it), and whose second panel
// shows the current object library.
//
// Tree rows are named by 32-bit ids: bits 0-19 the object's index + 1, bits 20-31 the occurrence (0 for the first
// row of an object, then 1, 2... for its further fathers). Only root objects are inserted at a rebuild; a branch's
// rows are inserted when it opens, and the objects' expanded flag (0x10) remembers which branches were open across
// rebuilds, layer switches and documents. The model's selection shows in the tree as bold names; a click on a row
// selects that object's nodes in the drawing.
//
// Every model change keeps the tree current through ObjectManager_ResetNeeded: 0xffff (objects added, removed,
// renamed or re-parented) posts one deferred rebuild, however many requests come before the event loop turns;
// 4 (selection changed) re-syncs at once; 6 appends the layer's last object at the top level; 8 empties the tree.
// Nothing happens while the palette is hidden (but for 8), while bIgnoreResetNeeded is 1, or while the layer scope
// is narrowed to the object-library working layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows.h"
#include "windowing/window.h"

struct LAYER;
struct OBJECT;

// While 1, resets do nothing (callers set it around bulk model operations).
extern unsigned char bIgnoreResetNeeded;
// The palette's window, null while it does not exist.
extern HWND hwndObjectManager;
// The current panel: 0 objects, 1 library.
extern int iCurrentPanel;
// Object index of the row last clicked or double-clicked.
extern int SelecteditemID;
// The colour well: -1 nothing, -2 mixed, else a palette index.
extern int iObjectColor;
// The command that opened the name field (1015 rename, 1027 find), 0 when closed.
extern int iObjectManagerEdit;

constexpr int32_t kObjectManagerBarId = 1601;
constexpr uint32_t kObjectManagerRebuild = 2025;  // the deferred rebuild's message

// Row ids.
constexpr uint32_t kTreeIndexMask = 0xFFFFFu;
inline uint32_t ObjectManager_ItemId(int index, int occurrence)
{
    return (uint32_t(occurrence & 0xFFF) << 20) | (uint32_t(index + 1) & kTreeIndexMask);
}
inline int ObjectManager_ItemIndex(uint32_t id) { return int(id & kTreeIndexMask) - 1; }

// ---- The reset protocol.

int ObjectManager_ResetNeeded(int flags);
void ObjectManager_Reset(int flags);

// ---- The tree.

// Inserts a row of object `index` under `parent` (0 the top level); answers its id (0 when it cannot be added).
uint32_t TreeView_InsertItem(uint32_t parent, int index);
void ObjectManager_TreeViewFill();
void ObjectManager_TreeViewResetSelection(uint8_t reveal, uint8_t openParents);
void ObjectManager_SetSelectionInfo();
int ObjectManager_TreeViewCountItems();
int ObjectManager_TreeViewGetFirstSelectedItem();
OBJECT* ObjectManager_TreeViewGetFirstSelectedItemObjPtr();
// Opens a row with all its descendants, or (toggle) closes it when it is open.
void ObjectManager_TreeViewToggleItem(uint32_t id);
void ObjectManager_TreeViewExpandItem(uint32_t id);
void TreeView_OpenSameObjects(uint32_t id);
void TreeView_CloseSameObjects(uint32_t id);
// Clears the expanded flag of every object of the layer and sets it again for every open row.
void ObjectManager_TreeViewFlagExpandedObject();
// The user's actions on rows, as the tree reports them (also what the tests replay).
void ObjectManager_OnItemClicked(uint32_t id, uint32_t modifiers);
void ObjectManager_OnItemDoubleClicked(uint32_t id);
// A secondary click on a row (0: beside the rows): the row becomes the tree's chosen one and the menu of the object
// commands pops up.
void ObjectManager_OnContextualClick(uint32_t id);
// The text the information line shows.
std::string ObjectManager_InfoText();
// The row of an object's first occurrence on the screen (global coordinates), empty when it is not shown.
struct ObjectManagerRowPlace {
    int left = 0, top = 0, right = 0, bottom = 0;
};
ObjectManagerRowPlace ObjectManager_RowPlace(uint32_t id);
// The ids of the rows, all levels, in display order.
std::vector<uint32_t> ObjectManager_TreeItems();
bool ObjectManager_RowIsOpen(uint32_t id);

// 1 when object b lies under object a in the layer's hierarchy (the answer also goes to *found, which the caller
// sets to 0). A broken hierarchy (a child index out of range, an object among its own descendants) is reported
// once and answers 0.
int ObjectManager_IsParentOf(int a, int b, LAYER* layer, uint8_t* found);

// ---- Commands.

// One command of the palette: a control's index in the control table (0 to 89), or a command id (897, 1014 to
// 1050, 1158, 1163, 1176, 1188, 1203 to 1205); code is the control's part code, modifiers or a key.
void ObjectManager_OnCommand(int id, int code);
void ObjectManager_BeginEdit(int command);
void ObjectManager_EndEdit(int index);   // 10 confirms, anything else cancels
void ObjectManager_Delete(int command);
void ObjectManager_DeleteChildren(LAYER* layer, int object);
void ObjectManager_RecursiveMarkAllChildren(LAYER* layer, int object);
// "------------------\n<LS 393> "<layer>"\n------------------\n", then a tab and each root's name and a carriage
// return, its descendants indented one tab more per level; in UTF-8, the layer's name as written. No terminating zero.
std::string ObjectManager_MakeExportList(LAYER* layer);
std::string ObjectManager_MakeGroupExportList();
struct OBJECTNAMEENTRY {
    int32_t index;   // in the layer's object array
    int32_t depth;   // 0 for a root
};
std::vector<OBJECTNAMEENTRY> ObjectManager_MakeNameListOfSelected(LAYER* layer);

// The building type of the object chosen in the tree, or (with "All selected" on) of every fully selected object
// of the tree; an object that is no closed volume cannot take the type that wants one (the user is told). One
// undo step.
constexpr int32_t kIFCTypeNeedsClosedVolume = 123;
void ObjectManager_SetIFCType(int32_t type);

// Starts the tool in which a selected node of the current layer is picked: it becomes the first (hot) node of the
// object chosen in the tree (its node list rotated) and the first selected node. A pick outside the selection
// starts the tool again; a node the object does not hold changes nothing.
void Object_ChangeHotNode();
void Object_ChangeHotNodeScriptProc();

// ---- The palette.

void ObjectManager_On();
void ObjectManager_Off();
bool ObjectManager_IsVisible();
// Makes the palette (hidden) when it does not exist; answers its window.
HWND ObjectManager_CreateBar();
// Gives the palette's controls their help tags.
void ObjectManager_ToolTipInit(HWND window);
void ObjectManager_Object_UpdateFromExternalCommand(int flags);
// The panel switch of the tab control (tab value = panel + 1).
void ObjectManager_SwitchPanel(int tabValue);
// The palette's height as documents store it: read back, it is given to the palette (kept for a palette made
// later); a height outside what the palette can take is brought within it.
uint32_t ObjectManager_StoredHeight();
void ObjectManager_SetStoredHeight(uint32_t height);
// Lays the objects panel out for new content bounds: the tree and the tabs grow with the palette, the controls
// under the tree move with its bottom and stay centred, the layer popup stays centred.
void ObjectManager_MoveObjectTabControls(const plat::Rect& before, const plat::Rect& after);
// The palette's creator and its commands.
void ObjectManager_Install();
