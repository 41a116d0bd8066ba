// The object database panel of the object manager: for the objects the selection designates, the rubrics (the
// top-level directories of each object's data store) and the text of the chosen one, the smoothing and texture
// mapping keys of the display engine ("TAVREL") and the IFC type and description ("IDIFC").
#pragma once

#include <string>
#include <vector>

#include "platform/drag.h"
#include "platform/graphics.h"
#include "windowing/dialog.h"
#include "windowing/files.h"

struct LAYER;
struct OBJECT;

// Builds the panel once, with the palette: the texture well's drawing, clicks and drops, the wheel on the number
// fields, the map type on planar.
void ObjectDB_OnInitDialog();

// Entering the panel: 1 when some object has all its nodes selected (then listed), 0 when refused (the user is
// told, nothing changes).
int ObjectBib_DB_OnDBTabSwitch(int currentPanel);
// Leaving it.
void ObjectBib_DB_OnExitTab();
// Shows the listed object of that row (its rubrics, the first one's text).
void ObjectBib_DB_OnSetRubrique(int row);
// Shows a rubric of the current object.
void ObjectBib_DB_OnSetDataOfRubrique(int row);
// Deletes the current rubric (with everything under it) from the current object; an emptied store is freed.
void ObjectBib_DB_OnDeleteRubrique();
// 'T' the IFC fields into the current object; '+' the texture fields into the current object; '*' into every
// listed object.
void ObjectBib_DB_Apply(int code);
// The panel's controls (indices of the palette's control table, 40 to 46 and 57 to 89).
void ObjectBib_DB_OnCommand(int id, int code);

// The file of a texture named `name`: the image pool's open entry of that name, else a file of that name in the
// document's folder or in the application's folder (then taken into the pool, *added set). 1 when found.
int ObjectBib_DB_LocateTexture(const char* name, FSRef* file, bool* added);
// A picture of the texture named `name` (the caller disposes of it): the thumbnail of the pool's image of that
// name; else the file `known` when it is there, a file of that name in the document's folder, or the one the user
// shows when asked (each taken into the pool); *foundFile gets the file. Null when there is none.
plat::PixelMap* ObjectBib_DB_GetTexturePreview(const char* name, const FSRef* known = nullptr,
                                               FSRef* foundFile = nullptr);
// Refreshes the panel after a change made elsewhere: 0x20000 the render-textures box.
void ObjectBib_DB_UpdateFromExternalCommand(uint32_t flags);
// A drop on the palette: taken by the texture well when it lands on it and carries a texture image.
plat::OSStatus ObjectBib_DB_ReceiveDrop(const plat::DropRequest& drop);
// The wheel over one of the number fields: one notch steps it by its digit and applies. True when taken.
bool ObjectBib_DB_OnWheel(ControlRef field, uint32_t axis, int32_t delta);
// The well's press (the platform's modifier bits): with the command key alone the texture goes, with the option
// key alone its file opens in the application the system gives it.
void ObjectBib_DB_WellPress(uint32_t modifiers);

// What the panel shows, for the tests of the running program.
struct ObjectDBTabState {
    std::vector<std::string> objects, rubrics;
    std::string dump, smoothing, angle, ifcType, ifcDescription, rotation, texture, textureFile, mapping;
    int textureMissing = 0, mapType = 0, renderTextures = 0;
};
ObjectDBTabState ObjectBib_DB_State();
// The object the panel shows, null when none.
OBJECT* ObjectBib_DB_CurrentObject();
