// Moving the selected nodes: translation, rotation about an axis, scaling.
#pragma once

void Selection_Translate(float dx, float dy, float dz);
void Selection_Rotate(float angle, float ax, float ay, float az, float bx, float by, float bz,
                      unsigned char followDimensions);
// Copies the selected part of every unlocked layer and reads it back so that the copy becomes the selection: into
// the layers it came from, or through the layer map (objects left out of the copy on request). 0 (nothing changed) when nothing could be copied.
struct LAYERMAP;
int Selection_Duplicate(const LAYERMAP* map = nullptr, bool skipObjects = false);
void Selection_Scale(unsigned char centroid, float sx, float sy, float sz, float cx, float cy, float cz);
struct LAYER;
struct OBJECT;

// Instance tests: whole instances, partly selected instances, any touched instance.
int Selection_ContainsInstances();
int Selection_ContainsPartialInstances();
int Selection_ContainsFullOrPartialInstances();
// The one layer with a selection and its first instance holding every selected node; null when there is none.
LAYER* Selection_ContainsSingleLayerInstance(OBJECT** outInstance);
// The layer of the single instance that the selection partly covers without its snap nodes, with the instance.
LAYER* Selection_IsPartialSingleInstance(OBJECT** outInstance);
int Selection_CanBeModified();
// 1 when a layer holding a node selection has a subdivision cage whose nodes are all selected.
int Selection_ContainsAnyCage();

// Asks for a count and one or two offsets and adds that many translated copies of the selection, with undo.
void Selection_MultiCopy();
// The measured distances the multiple copy starts from.
extern float flMesureX, flMesureY, flMesureZ;

// 1 when more than one user layer has a node selection; with the list flag, a new heap array of those layers.
int Selection_IsMultiLayer(unsigned char list, void*** outLayers, int* outCount);
