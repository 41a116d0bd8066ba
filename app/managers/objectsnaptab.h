// The snapshots panel of the object manager: one object, the one the selection designates or the current entry of
// the object library, isolated in the object-library working layer and shown alone while the panel is current; its
// snapshots (named frames of three of its nodes: origin, axis node, plane node) are listed, added, deleted,
// renamed, found and replaced and shown, and a library entry's hot spot (its first node) can be moved. Leaving the
// panel writes the snapshots back into the model object (one undo step) or stores the library entry again.
#pragma once

#include <string>
#include <vector>

struct OBJECT;
struct LAYER;

// The panel from which the snapshots panel was entered (0 tree, 1 library, 3 database, 4 blocks).
extern int iSnapFromTab;
// Slot and index of the model object isolated; -1 when a library entry is edited or nothing is.
extern int iSnapLayerPos, iSnapNumObject;
// Set by every change of the snapshots or of the hot spot.
extern unsigned char bSnapListModified;

// Entering the panel from `panelLeft`: 1 when an object was isolated, 0 when the panel was refused (the user was
// told why; *backTo receives the panel to show instead).
int ObjectBib_Snap_OnSnapTabSwitch(int panelLeft, int* backTo);
// Leaving it: the snapshots written back, the drawing state of before; 0 when there was nothing to leave.
int ObjectBib_Snap_OnExiTab(int fromTab);
// The panel's controls (29 to 39 and 73 of the palette's table) and type-to-select (1050, code the character).
void ObjectBib_Snap_OnCommand(int id, int code);
// The three nodes of snapshot `index` selected in the working layer and labelled beside them: "O" the origin,
// "X" and "Y" the other two ("U" and "V" for a texture frame).
void ObjectBib_Snap_SnapShow(int index);
struct SnapLabel {
    std::string text;
    int x, y;  // the label's top-left in the drawing window
};
// The labels drawn for the snapshot shown, empty when none is.
std::vector<SnapLabel> ObjectBib_Snap_Labels();
// Removes one snapshot (the last one takes its place).
void ObjectBib_SnapDelete(OBJECT* object, int index);
// Appends a snapshot of the three nodes to the object; false when a snapshot of that name is there already.
bool ObjectBib_SnapAppend(OBJECT* object, const char* name, int origin, int axis, int plane);
// Replaces the first occurrence of `find` in every snapshot name holding it (the result cut to 39 characters);
// answers how many names changed.
int ObjectBib_SnapReplaceInNames(OBJECT* object, const std::string& find, const std::string& by);

// Makes the object's texture frame "UV_snap" from the best box around its nodes (three new lone nodes of the
// layer, added to the object; an older "UV_snap" is renamed "UV_snap_NN"), or from its own nodes when no box is
// found. The map type the box suggests (1 planar, 2 cylindrical, 3 spherical), 1 without a box; -1 when nothing
// could be made.
int ObjectBib_Snap_BestUV(OBJECT* object, LAYER* layer);

// What the panel shows, for the tests of the running program.
std::vector<std::string> ObjectBib_Snap_Rows();
// The object edited in the working layer (null when none).
OBJECT* ObjectBib_Snap_Object();
