// The object browser: a modeless window listing the named objects of a chosen set of layers (the current layer, a
// layer by number, the visible layers, all layers or the objects of the selection), filtered by name, X-ray or
// colour and sorted, whose chosen rows select their objects in the model and are changed together: colour, X-ray
// display and a find-and-replace in their names, each change one undo step. Closing it makes every object name
// unique. Code that changes objects asks it to rebuild (0x20) through ObjectRename_UpdateFromExternalCommand; any
// number of requests in one command cost one rebuild.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windowing/window.h"

struct LAYER;

extern HWND hWndObjectInspector;

// One row.
struct OBJECTRENAMEENTRY {
    int32_t layerNum;
    int32_t layerIndex;   // slot in pLayer
    int32_t objectIndex;
    int32_t colour;       // the facets' common palette index, -1 mixed or none
    uint8_t xray;
    uint8_t mark;         // to be selected after sons were added
};

void ObjectRename_DialogMain();
bool ObjectRename_IsVisible();
void ObjectRename_Off();
void ObjectRename_UpdateFromExternalCommand(int flags);  // 0x20 rebuild, 0x40 close
// The rows as built now (the window's list follows them).
const std::vector<OBJECTRENAMEENTRY>& ObjectRename_Entries();

// The pieces, for the tests.
// A name with every occurrence of `find` (searched from the left, not overlapping; ASCII case aside unless
// matchCase) replaced; an empty `find` gives the name as it is.
std::string ObjectRename_ModifyName(const std::string& name, const std::string& find, const std::string& by,
                                    bool matchCase);
// Sort keys 1 layer, 2 name, 3 colour, 4 IFC type, 5 X-ray first; then by name.
int ObjectRename_CompareSortObject(const OBJECTRENAMEENTRY& a, const OBJECTRENAMEENTRY& b, int key);
struct OBJECTRENAMEFILTER {
    int scope = 1;          // 1 current layer, 2 layer number, 3 visible, 4 all, 5 the selection's objects
    int layerNumber = 0;
    int filter = 0;         // 0 name, 1 X-ray, 2 colour, 3 building type
    std::string pattern;
    bool contains = true;   // else begins with
    bool matchCase = false;
    int colour = -1;
    int32_t buildingType = 0;  // of the building-type filter
    int sortKey = 2;
};
std::vector<OBJECTRENAMEENTRY> ObjectRename_BuildObjectList(const OBJECTRENAMEFILTER& f);
