// The object database panel of the object manager: for the objects the selection designates, the rubrics (the
// top-level directories of each object's data store) and the text of the chosen one, the smoothing and texture
// mapping keys of the display engine ("TAVREL") and the IFC type and description ("IDIFC").
#pragma once

#include <string>
#include <vector>

struct LAYER;
struct OBJECT;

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

// What the panel shows, for the tests of the running program.
struct ObjectDBTabState {
    std::vector<std::string> objects, rubrics;
    std::string dump, smoothing, angle, ifcType, ifcDescription, rotation, texture;
};
ObjectDBTabState ObjectBib_DB_State();
// The object the panel shows, null when none.
OBJECT* ObjectBib_DB_CurrentObject();
