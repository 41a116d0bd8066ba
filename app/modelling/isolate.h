// Isolating objects: an object gets nodes of its own. Objects of a layer share nodes (two walls share the nodes
// of their common edge; a facet or a dimension may run from an object to the rest of the layer). Every node the
// object shares with something outside it is copied, and everything outside the object (other objects, vectors,
// facets, dimensions, the selection) moves onto the copies while the object keeps its own nodes. Edges and faces
// of the object that also belong to a neighbouring object are copied for that neighbour, so that the neighbour
// stays closed.
#pragma once

struct LAYER;

// Isolates every object whose nodes are all selected (subs 1 also detaches the objects lying entirely inside
// each one). Answers the number of objects flagged (0: nothing done), or -1 when memory failed part-way (the
// layers recorded for undo are then to be taken back).
int Object_IsolateObjectsOfSelection(int subs);
// Isolates one object of the layer; false when memory failed.
bool Object_Isolate(int object, LAYER* layer, int subs);
