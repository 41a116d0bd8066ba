// Exploding objects: the sub-objects of an object pulled apart. Every object lying entirely inside the exploded
// one moves away from a centre by given percentages of the offset of its barycentre from that centre, separately
// along x, y and z. The centre is the middle of the object's bounding box, its barycentre or a picked point.
#pragma once

#include <cstdint>

struct LAYER;

struct OBJECTEXPLODEDATA {
    int32_t mode = 1;   // centre: 1 the middle of the bounding box, 2 the barycentre, 3 a picked point
    int32_t equal = 0;  // the Y and Z factors follow the X factor in the dialog
    float fx = 50, fy = 50, fz = 50;  // percent along x, y, z
    float px = 0, py = 0, pz = 0;     // the picked point (mode 3)
};
extern OBJECTEXPLODEDATA ObjectExplodeData;
constexpr int kObjectExplodeStoredSize = 32;

// The command: the dialog, then the explosion at once or after the user has picked the centre.
void Object_ExplodeSelectedObjects();
// 'OK__' or 'Canc'.
uint32_t Object_Explode_DialogMain();
// The pick of the centre (the client of the get-a-node script).
void Object_Explode_GetNodeScriptProc();
// Explodes every root object whose nodes are all selected, in the layers in scope: the number of objects flagged.
int Object_ExplodeObjectsOfSelection();
// Explodes one object of the layer.
void Object_Explode(int object, LAYER* layer, const OBJECTEXPLODEDATA& settings);

// The preference's stored form (big-endian), and its reading; false, the settings kept, for a bad record.
void ObjectExplode_Store(uint8_t out[kObjectExplodeStoredSize]);
bool ObjectExplode_Load(const uint8_t* in, int size);
