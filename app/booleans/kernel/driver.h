// The model side of the boolean kernel: booleans of two objects, the volume of a closed node set for the
// dimensions, and the facet orientation pass of a layer.
#pragma once

#include <cstdint>
#include <functional>

#include "booleans/kernel/kernel.h"
#include "model/model.h"

extern int32_t Action;            // the Action of the current run (KACT_...)
extern int16_t CodeErreur;        // result of the last run: 1000 success
extern int32_t ErrBuck;           // 9 when a result vector had to be dropped
extern unsigned char SwappedObjects;
extern unsigned char InvertOutput;
extern uint8_t* ObjOut;           // result of the last run, owned by the caller of the run
extern KVOLUME Vol;               // volume of the last Action 11 run
extern int32_t idOrientMat;

// Commands of the boolean kernel.
constexpr int kCommandOrientCheck = 489;    // check and orient the facets of the selection
constexpr int kCommandOrientParts = 490;    // the same, and one object "CNX" per part
constexpr int kCommandOrientRepair = 491;   // the same, and remove the smaller of two clashing parts
constexpr int kCommandBooleanFirst = 492;   // 492 + operation number (0 union ... 6 symmetric difference)
constexpr int kCommandBooleanLast = 498;

// Booleen_Do operation numbers to Actions: 0 union, 1 intersection, 2 first minus second, 3 first's surface
// outside the second, 4 first's surface inside the second, 5 intersection lines, 6 symmetric difference.
int Booleen_ActionOfOperation(int operation);

// The boolean of two objects (layer slots and object indices) computed by the kernel, written as an object
// "BOOL" into the layer the user chooses in the options dialog, as one undo step under undoCommand. 1 on
// success; 0 with the reason shown to the user otherwise (the model is then unchanged).
int Booleen_Do(int operation, int layerSlotA, int objectA, int layerSlotB, int objectB, int undoCommand);
// The same without the options dialog: the options are the current globals (ANotClosed, BNotClosed,
// COptimized, iResultNumLayer). Used by Booleen_Do once confirmed, and by tool scripts that set the options.
int Booleen_DoWithOptions(int operation, int layerSlotA, int objectA, int layerSlotB, int objectB, int undoCommand);

// The same request handed to the other solid engines (the tree-based engine, or the planar booleans for the
// commands 876 to 879), whose operation codes are their own; always 1, the engine reports its own refusals.
int Booleen_Do_Alt(int operation, int layerSlotA, int objectA, int layerSlotB, int objectB, int command);

// One kernel run on two bool objects under the current Action; second is null for Actions 11 and 12. The
// operands are consumed (emptied). Results in CodeErreur, ObjOut (absent for Actions 11 and 12), Vol.
void Boolean_Intersect3D(uint8_t** first, uint8_t** second);
// An Action 11 run on one operand, without result object.
void Boolean_MeasureVolumeForDim(uint8_t** operand);
// The volume of a closed set of nodes of a layer: 1 and |volume| in *volumeOut, or 0 and -1.0.
int Booleen_ContenanceForDim(LAYER* layer, const int32_t* nodes, int count, double* volumeOut);

// The facet orientation pass on the layer in slot layerSlot: flagA makes one object per part, flagB repairs;
// beforeChange as COrientObject takes it.
void Booleen_OrientMat(int layerSlot, int flagA, int flagB, int command,
                       const std::function<void()>& beforeChange = {});
// The orientation commands 489 to 491 on every unlocked user layer that has selected nodes, as one undo step of the
// layers the pass changes (none, and the document stays unchanged, when nothing is turned, removed or made), then
// one report of every layer looked at (while bVerboseOrient).
void Selection_OrientMat(int command);
