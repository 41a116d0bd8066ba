// The model side of the boolean kernel and its driver.
#include "booleans/kernel/driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "booleans/bsp/csgentry.h"
#include "booleans/kernel/boolobject.h"
#include "booleans/kernel/options.h"
#include "booleans/kernel/orient.h"
#include "view/undo.h"
#include "model/facet.h"
#include "model/facetmerge.h"
#include "model/layer.h"
#include "model/object.h"
#include "view/selection.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "shell/command.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "drawing/drawwin.h"
#include "windowing/strings.h"
#include "windowing/window.h"

// A run takes its request from this global and not from a parameter, so code that needs a run of
// its own saves and restores it, as NotClosed and Booleen_ContenanceForDim do.
int32_t Action;
int16_t CodeErreur = KERR_OK;
// Repeats CodeErreur after a failed run, unless a more specific code was set first. After a
// successful run it is 0 or KERR_FOURVECTORS.
int32_t ErrBuck;
unsigned char SwappedObjects;
unsigned char InvertOutput;
// Freed at the start of each run, so a result must be used before the next one, even a mere
// closure test or volume.
uint8_t* ObjOut;
// Written only by a volume run that succeeds. After other runs it holds an older value, so
// CodeErreur has to be checked first.
KVOLUME Vol;
int32_t idOrientMat;

namespace {

void Release(uint8_t** a, uint8_t** b)
{
    BoolObject_Free(a);
    BoolObject_Free(b);
}

// Releases both operands, whichever of them exist, so the caller can return at once. The number
// shown is 1 for the first operand and 3 for the second.
void ConversionFailed(int which, uint8_t** a, uint8_t** b)
{
    char title[32];
    std::snprintf(title, sizeof title, "Erreur interne %d", which);
    MessageBox(hwndMain, "Boolean_ObjectToBoolObject", title, 0x80);
    Release(a, b);
}

// The closure test of an operand (Action 12): 1 when the kernel finds it not closed.
int NotClosed(uint8_t** operand)
{
    const int32_t saved = Action;
    Action = KACT_CLOSURE;
    Boolean_Intersect3D(operand, nullptr);
    Action = saved;
    return CodeErreur == KERR_ANOTCLOSED;
}

// Asked before the conversion so that the user gets the message about too many nodes; FromNodes
// would only report a failed conversion.
int TooManyNodes(int layerSlot, int object)
{
    const LAYER* layer = pLayer[layerSlot];
    return layer->pObject[object].iNbNode > BOOLOBJECT_MAXNODES;
}

}  // namespace

int Booleen_ActionOfOperation(int operation)
{
    static const int actions[7] = {KACT_UNION, KACT_INTERSECTION, KACT_AMINUSB, KACT_AOUTSIDE, KACT_AINSIDE,
                                   KACT_LINES, KACT_XOR};
    // An unknown operation gives 0, which Boolean_Intersect3D turns down with KERR_BADACTION.
    return operation >= 0 && operation < 7 ? actions[operation] : 0;
}

// Clears the previous result, orders the operands, runs the kernel on mesh copies and packs its
// output into ObjOut. Both operands come back emptied but still allocated, and possibly exchanged,
// so the caller must free both variables and not rely on which is which.
void Boolean_Intersect3D(uint8_t** first, uint8_t** second)
{
    BoolObject_Free(&ObjOut);
    const bool single = Action == KACT_VOLUME || Action == KACT_CLOSURE;
    // The empty object also serves as the sign that a result is wanted: without it the kernel gets
    // no output mesh. If the run fails it stays in ObjOut and the caller frees it.
    if (second && *second && !single)
        ObjOut = BoolObject_NewEmpty();
    CodeErreur = KERR_OK;
    ErrBuck = 0;
    SwappedObjects = 0;
    // Local copies, so that exchanging the operands leaves the user's options as they were set.
    unsigned char aOpen = ANotClosed, bOpen = BNotClosed;
    int action = Action;
    if (single) {
        // The options belong to a boolean of two objects and must not influence a volume or
        // closure run.
        aOpen = 0;
        if (second)
            KillObj(second);
    } else if (second && BoolObject_FacetCount(*first) < BoolObject_FacetCount(*second)) {
        // The operand with more facets is loaded first.
        std::swap(*first, *second);
        // Each flag must follow its operand, or the wrong object would be taken as the open one.
        std::swap(aOpen, bOpen);
        SwappedObjects = 1;
        // Codes whose meaning depends on the order change with it: 3 and 4, 6 and 7, 8 and 9 trade
        // places and the rest map to themselves. A request under 3 thus runs as 4, while the
        // global Action keeps 3.
        static const int swapped[14] = {0, 1, 2, 4, 3, 5, 7, 6, 9, 8, 10, 11, 12, 13};
        if (action >= 0 && action <= 13)
            action = swapped[action];
    }
    InvertOutput = action == KACT_UNION || action == KACT_XOR;
    if (action < 1 || action > KACT_LAST) {
        CodeErreur = ErrBuck = KERR_BADACTION;
        // The operands are emptied on this path too, so callers can treat them alike after any
        // run.
        KillObj(first);
        KillObj(second);
        return;
    }
    KMESH a, b, out;
    if (!BoolObject_ToMesh(*first, &a) || (second && !single && !BoolObject_ToMesh(*second, &b))) {
        CodeErreur = KERR_TOOMANYNODES;
    } else {
        KVOLUME v;
        CodeErreur = BoolKernel_Run(action, a, (second && !single) ? &b : nullptr, aOpen, bOpen,
                                    ObjOut ? &out : nullptr, &v);
        if (action == KACT_VOLUME && CodeErreur == KERR_OK)
            Vol = v;
    }
    KillObj(first);
    KillObj(second);
    // The codes of an open operand name the object as the user gave it, not as it was loaded.
    if (SwappedObjects && (CodeErreur == KERR_ANOTCLOSED || CodeErreur == KERR_BNOTCLOSED))
        CodeErreur = CodeErreur == KERR_ANOTCLOSED ? KERR_BNOTCLOSED : KERR_ANOTCLOSED;
    if (CodeErreur == KERR_OK && ObjOut) {
        int dropped = 0;
        uint8_t* result = nullptr;
        // The result is built apart and replaces the empty object only once it is complete.
        CodeErreur = BoolObject_FromMesh(out, &result, &dropped);
        // A dropped vector is a warning: CodeErreur stays KERR_OK and only ErrBuck tells of it.
        if (dropped)
            ErrBuck = KERR_FOURVECTORS;
        if (CodeErreur == KERR_OK) {
            BoolObject_Free(&ObjOut);
            ObjOut = result;
        }
    }
    if (CodeErreur != KERR_OK && ErrBuck == 0)
        ErrBuck = CodeErreur;
}

void Boolean_MeasureVolumeForDim(uint8_t** operand)
{
    Boolean_Intersect3D(operand, nullptr);
}

// The magnitude is never negative, so -1.0 cannot be mistaken for a volume. The caller's Action is
// put back before the outcome is looked at.
int Booleen_ContenanceForDim(LAYER* layer, const int32_t* nodes, int count, double* volumeOut)
{
    uint8_t* operand = nullptr;
    if (!Boolean_NodeListToBoolObject(layer, nodes, count, &operand)) {
        *volumeOut = -1.0;
        return 0;
    }
    const int32_t saved = Action;
    Action = KACT_VOLUME;
    Boolean_MeasureVolumeForDim(&operand);
    Action = saved;
    BoolObject_Free(&operand);
    if (CodeErreur == KERR_OK) {
        *volumeOut = std::fabs(Vol.volume);
        return 1;
    }
    *volumeOut = -1.0;
    return 0;
}

int Booleen_DoWithOptions(int operation, int layerSlotA, int objectA, int layerSlotB, int objectB, int undoCommand)
{
    uint8_t* first = nullptr;
    uint8_t* second = nullptr;
    // Converts from the model afresh, since the closure tests in Booleen_Do have used up their own
    // copies.
    if (!Boolean_ObjectToBoolObject(layerSlotA, objectA, &first)) {
        ConversionFailed(1, &first, &second);
        return 0;
    }
    if (!Boolean_ObjectToBoolObject(layerSlotB, objectB, &second)) {
        ConversionFailed(3, &first, &second);
        return 0;
    }
    Hourglass(1, 1);
    Action = Booleen_ActionOfOperation(operation);
    Boolean_Intersect3D(&first, &second);
    // The operands are no longer needed, as the result is held separately in ObjOut.
    Release(&first, &second);
    if (CodeErreur != KERR_OK) {
        // The hourglass is switched off on each way out, and before a message is shown.
        Hourglass(0, 1);
        i3dglob_TraiteErreur(CodeErreur);
        BoolObject_Free(&ObjOut);
        return 0;
    }
    if (BoolObject_NodeCount(ObjOut) == 0) {
        // An empty result (disjoint operands intersected, a solid minus a larger one): nothing to write.
        Hourglass(0, 1);
        BoolObject_Free(&ObjOut);
        MessageBox(hwndMain, LS(3816), LS(3814), 0x80);
        return 0;
    }
    const int written = Boolean_BoolObjectToObject(iResultNumLayer, ObjOut, undoCommand);
    LAYER* layer = LAY_GetPtr(iResultNumLayer);
    if (written && layer) {
        FacetMerge_DeleteVirtualEdges(layer);
        if (COptimized) {
            // Boolean_BoolObjectToObject has left the new nodes as the selection. The facet
            // selection is made from it, which confines the merge to the result, and it is freed
            // again afterwards.
            Facet_CreateSelectionWithNodeSelection();
            FacetMerge_MergeFacetsOfSelection(1, 0, 0, 1e-7, 0);
            Facet_SelectionFree(layer);
        }
    }
    Hourglass(0, 1);
    BoolObject_Free(&ObjOut);
    // Shown only after the result is written, because the result stands even with a vector
    // missing.
    if (ErrBuck == KERR_FOURVECTORS)
        i3dglob_TraiteErreur(KERR_FOURVECTORS);
    if (layer) {
        ForwardMessage(HWND_APPLICATION, kEventClassMZLT, 2, 566, 0, uint32_t(layer->iNum));
        XControl_Notify(109, 387, layer->iNum, 0);
    }
    return written;
}

// The cheap refusals come first, then a closure test of each object whose outcome the options
// dialog can use, and the boolean itself only once the user confirms.
int Booleen_Do(int operation, int layerSlotA, int objectA, int layerSlotB, int objectB, int undoCommand)
{
    if (layerSlotA == layerSlotB && objectA == objectB) {
        MessageBox(hwndMain, LS(3815), LS(3814), 0xA1);
        return 0;
    }
    // The slots are tested before pLayer is indexed with them, so the order of these conditions
    // matters.
    if (layerSlotA < iFirstLayer || layerSlotA > iLastLayer || layerSlotB < iFirstLayer || layerSlotB > iLastLayer ||
        objectA < 0 || objectA >= pLayer[layerSlotA]->iNbObject || objectB < 0 ||
        objectB >= pLayer[layerSlotB]->iNbObject) {
        i3dglob_TraiteErreur(KERR_TWOOBJECTS);
        return 0;
    }
    if (TooManyNodes(layerSlotA, objectA) || TooManyNodes(layerSlotB, objectB)) {
        i3dglob_TraiteErreur(KERR_TOOMANYNODES);
        return 0;
    }
    uint8_t* first = nullptr;
    uint8_t* second = nullptr;
    if (!Boolean_ObjectToBoolObject(layerSlotA, objectA, &first)) {
        ConversionFailed(1, &first, &second);
        return 0;
    }
    // At most 39 characters of the name are kept.
    std::snprintf(szNameObjetA, sizeof szNameObjetA, "%.39s", pLayer[layerSlotA]->pObject[objectA].szName);
    const unsigned char aNotClosed = NotClosed(&first);
    // The test has emptied this operand. It is freed before the second is converted, so one block
    // is held at a time.
    BoolObject_Free(&first);
    if (!Boolean_ObjectToBoolObject(layerSlotB, objectB, &second)) {
        ConversionFailed(3, &first, &second);
        return 0;
    }
    std::snprintf(szNameObjetB, sizeof szNameObjetB, "%.39s", pLayer[layerSlotB]->pObject[objectB].szName);
    const unsigned char bNotClosed = NotClosed(&second);
    BoolObject_Free(&second);
    // Boolean_Intersect3D reads these two when the confirmed boolean runs. They are set before the
    // dialog opens, once both tests are done.
    ANotClosed = aNotClosed;
    BNotClosed = bNotClosed;
    if (Dialog_Saisie(hwndMain) != 1)
        return 0;
    return Booleen_DoWithOptions(operation, layerSlotA, objectA, layerSlotB, objectB, undoCommand);
}

int Booleen_Do_Alt(int operation, int layerSlotA, int objectA, int layerSlotB, int objectB, int command)
{
    CSG_BooleanDo(operation, layerSlotA, objectA, layerSlotB, objectB, command);
    return 1;
}

void Booleen_OrientMat(int layerSlot, int flagA, int flagB, int command, const std::function<void()>& beforeChange)
{
    Hourglass(1, 1);
    idOrientMat = command;
    COrientObject(layerSlot, flagA, flagB, beforeChange);
    Hourglass(0, 1);
}

void Selection_OrientMat(int command)
{
    // Repair implies making parts: command 489 gives 0 and 0, 490 gives 1 and 0, 491 gives 1 and
    // 1.
    const int makeParts = command == kCommandOrientParts || command == kCommandOrientRepair;
    const int repair = command == kCommandOrientRepair;
    // Counts on across the layers, so the first changed layer is record 1, the next record 2, and
    // all fall into one undo step.
    int ordinal = 0;
    std::string report;
    bool doubt = false, open = false;
    for (int slot = iFirstLayer; slot <= iLastLayer; slot++) {
        LAYER* layer = pLayer[slot];
        if (!layer || LAY_IsLocked(layer) || layer->selNode.iNb <= 0)
            continue;
        // A layer is recorded in the step only when the pass changes it: a pass that turns nothing leaves the
        // document unchanged, with no undo step.
        Booleen_OrientMat(slot, makeParts, repair, command,
                          [&]() { Undo_AddToUndo(layer->iNum, ++ordinal, command, 1, UNDO_ALL); });
        // Checked after the pass, so a layer left without nodes or facets adds no line to the
        // report.
        if (layer->iNbNode <= 0 || layer->iNbFacet <= 0)
            continue;
        report += (report.empty() ? "" : "\n") + COrient_ReportLine(layer);
        // One doubtful layer is enough to mark the whole report, and the same holds for open
        // borders below.
        doubt = doubt || orientReport.dubiousFacets > 0 || orientReport.dubiousEdges > 0;
        open = open || orientReport.borderEdges > 0;
    }
    // In quiet mode the layers are still oriented, but the heading, the status text, the message
    // box and the closing message are all left out.
    if (!bVerboseOrient)
        return;
    // One report for every layer looked at, headed by the command.
    // Headed by the command; the one text every orientation command may give has one heading of its own.
    std::string heading = UTIL_MacRomanToUtf8(Command_Heading(command).c_str());
    // Commands 489 to 491 fall back on texts 3817 to 3819. The clamp keeps other commands within
    // these three, so a higher one gets 3819.
    if (heading.empty())
        heading = UTIL_MacRomanToUtf8(LS(3817 + std::clamp(command - kCommandOrientCheck, 0, 2)));
    if (report.empty()) {
        report = "The selection holds no facet: nothing was oriented.";
        heading = "Facet Orientation";
    }
    // The status pane gets the layers' lines joined by spaces, while the message box keeps one
    // line per layer.
    std::string line = report;
    std::replace(line.begin(), line.end(), '\n', ' ');
    SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 3, "", 0, &COLOR_TIPYELLOW, 0, nullptr);
    SBAR_SetPaneTextUtf8(3, line);
    MessageBoxText(hwndDraw ? hwndDraw : hwndMain, report, heading, doubt ? 0x8289 : 0x8309);
    if (open)
        ForwardMessage(HWND_APPLICATION, kEventClassMZLT, 2, 646, 0, 0);
}
