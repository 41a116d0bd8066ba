#include "shell/cmdselops.h"

#include "dimensions/cotops.h"
#include "dimensions/cotsel.h"
#include "documents/filestate.h"
#include "display/scene.h"
#include "drawing/retained.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "hulls/packaging.h"
#include "managers/objectmanager.h"
#include "model/block.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/objsearch.h"
#include "modelling/areareport.h"
#include "modelling/explode.h"
#include "modelling/isolate.h"
#include "modelling/levelcurves.h"
#include "modelling/polygon.h"
#include "modelling/wrap.h"
#include "shell/cmdmodelling.h"
#include "shell/cmdmesh.h"
#include "shell/command.h"
#include "managers/objectbloctab.h"
#include "model/hierarchy.h"
#include "model/object.h"
#include "shell/globals.h"
#include "view/edition.h"
#include "view/extrema.h"
#include "view/optimize.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/selzone.h"
#include "view/undo.h"
#include "view/zoom.h"
#include "windowing/clipboard.h"
#include "windowing/msgbox.h"
#include "windowing/stddlg.h"
#include "windowing/strings.h"

namespace {

using Outcome = CommandOutcome;

bool anyLayerWithSelectedNodes(int atLeast) {
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (pLayer[i] && pLayer[i]->selNode.iNb >= atLeast) return true;
    return false;
}

bool anySelectedDimension() {
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (pLayer[i] && pLayer[i]->selCotation.iNb > 0) return true;
    return false;
}

// Area and perimeter of the loop of the current layer's selected nodes, shown and copied to the clipboard.
int32_t loopArea(COMMANDCALL& call) {
    const bool none = !pLayerCur || pLayerCur->selNode.iNb <= 0;
    if (Command_Gate(call, none ? kCmdDisabled : 0)) return call.state;
    Polygon_Surface(pLayerCur, pLayerCur->selNode.iNb, pLayerCur->selNode.pList, 1);
    return Command_Finish(call, Outcome::Acted);
}

// The view fitted to the selection inside a margin of 5 pixels.
int32_t fitSelection(COMMANDCALL& call) {
    if (Command_Gate(call, Selection_IsEmpty() ? kCmdDisabled : 0)) return call.state;
    const MODELRECT inner{5, 5, int16_t(rectDrawWin.bottom - 5), int16_t(rectDrawWin.right - 5)};
    Model_FitInWindow(&inner, 1);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    return Command_Finish(call, Outcome::Acted);
}

int32_t vectorDimensions(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    Cotation_FastVectorCotation();
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    return Command_Finish(call, Outcome::Acted);
}

int32_t facetsFromDimensions(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | (anySelectedDimension() ? 0 : Command_Off("no dimension is selected"))))
        return call.state;
    Cotation_CreateFacetsWithSelection();
    return Command_Finish(call, Outcome::Acted);
}

// Boxes around the selection (892 both, 893 the hull, 894 the box) added to the current layer.
int32_t boxes(COMMANDCALL& call) {
    const int32_t off = anyLayerWithSelectedNodes(3) ? 0 : Command_Off("fewer than three nodes of a layer are selected");
    if (Command_Gate(call, Command_PaperGate() | off)) return call.state;
    Packaging_Command(call.id);
    return Command_Finish(call, Outcome::Acted);
}

bool unlockedWith(const LAYER* l, int atLeast) { return l && !LAY_IsLocked(l) && l->selNode.iNb >= atLeast; }

bool anyUnlockedWith(int atLeast) {
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (unlockedWith(pLayer[i], atLeast)) return true;
    return false;
}

int32_t twoSelectedGate() {
    return anyUnlockedWith(2) ? 0 : Command_Off("fewer than two nodes of an unlocked layer are selected");
}

bool anyLayerWithNodes(int atLeast, bool inScope) {
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (pLayer[i] && pLayer[i]->iNbNode >= atLeast && (!inScope || LAY_Ok(pLayer[i]))) return true;
    return false;
}

// 700: the level curves of the selection with the stored settings.
int32_t levelCurves(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | twoSelectedGate())) return call.state;
    // One undo step with the check's repairs, the redo journal kept until the curves are there: a series that
    // fails, or cuts nothing, leaves undo and redo as they were.
    const uint64_t begun = UNDO_StepsBegun();
    const int wasChanged = bFileNeedSave;
    int step = 0;
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (unlockedWith(pLayer[i], 2)) Undo_AddToUndo(pLayer[i]->iNum, ++step, 700, 0, 47);
    if (bInsertCurves == 1) INSTANCE_UnIntanceObjectsInSelection(0);
    int failed = 0;
    const int optimise = LevelCurves_CutSelectionByPlanes(&failed, &step);
    const bool kept = UNDO_SettleStep(pUndoSystem, begun, failed != 0);
    if (!kept) File_FileNeedSave(wasChanged);
    if (failed) {
        // A series cut half-way is taken back whole.
        MessageBox(hwndMain,
                   isDirection == 4 ? "The working plane has no normal (its points are aligned): no level curve was cut."
                                    : "The level curves could not be finished for want of memory: the model is as it was "
                                      "before them.",
                   LS(7), MB_ONEBUTTON);
    } else if (kept && optimise == 1) {
        Selection_Draw(1);
        Selection_Free(nullptr);
        Model_Optimize(1, &step);
    }
    Model_Calcul(5, &rectDrawWin);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    ObjectManager_ResetNeeded(0xffff);
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 701: the settings of the level curves.
int32_t levelCurveSettings(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | twoSelectedGate())) return call.state;
    LevelCurves_DialogMain();
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 715: the selection inverted.
int32_t invertSelection(COMMANDCALL& call) {
    if (Command_Gate(call, anyLayerWithNodes(1, false) ? 0 : kCmdDisabled)) return call.state;
    Selection_Invert();
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 725: the wrapping onto a sphere, a cylinder or a cone, then a perspective of the result fitted in the window.
int32_t wrapping(COMMANDCALL& call) {
    const char* why = "the current layer needs two nodes, all or two of them selected";
    const int32_t off = WRAP_ShouldDisableIcone() ? Command_Off(why) : 0;
    if (Command_Gate(call, Command_PaperGate() | off)) return call.state;
    // The dialog only reads the model: a cancelled dialog leaves no undo step and the document as it was.
    if (WRAP_DialogMain() != kSigOK) return Command_Finish(call, Outcome::Declined);
    Undo_AddToUndo(pLayerCur->iNum, 1, 725, 1, 33);
    WRAP_DoWrapping(pLayerCur);
    Model_CalculLayerExtrema(pLayerCur);
    tvScene.built = 0;
    Command_Post(527);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    Command_Post(pLayerCur->selNode.iNb > 0 ? 650 : 318);
    return Command_Finish(call, Outcome::ActedRedraw);
}

bool optimisable() {
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i) {
        const LAYER* l = pLayer[i];
        if (l && l->selNode.iNb >= 2 && LAY_Ok(l) && l->selCotation.iNb <= 0) return true;
    }
    return false;
}

// 765: the nodes of the selection closer than the merge distance merged.
int32_t optimiseSelection(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | (optimisable() ? 0 : kCmdDisabled))) return call.state;
    if (StdDlg_DialogMain(1, LS(479), LS(480), STDDLG_FLOAT, &flEcartPtsOptimize, -1, 1e-5f, 3.4028235e38f) == 2)
        return call.state;
    Facet_SelectionFree(nullptr);
    Cotation_SelectionFree(nullptr);
    // Nodes too far apart to merge, or a failure, leave undo and redo as they were.
    const uint64_t begun = UNDO_StepsBegun();
    const int wasChanged = bFileNeedSave;
    const bool failed = Model_OptimizeSelection(1, flEcartPtsOptimize, nullptr, nullptr) != 1;
    if (!UNDO_SettleStep(pUndoSystem, begun, failed)) {
        File_FileNeedSave(wasChanged);
        if (failed) return Command_Finish(call, Outcome::Acted);
    }
    Model_Calcul(5, &rectDrawWin);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    ObjectManager_ResetNeeded(0xffff);
    Selection_Draw(-1);
    return Command_Finish(call, Outcome::Acted);
}

// 766: the nodes that no object holds optimised: the objects selected, the selection inverted, then 765.
int32_t optimiseOutsideObjects(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | (anyLayerWithNodes(2, true) ? 0 : kCmdDisabled))) return call.state;
    Selection_Free(nullptr);
    for (int32_t id : {382, 371, 379, 715, 765}) Command_Post(id);
    Selection_Draw(0);
    return Command_Finish(call, Outcome::Acted);
}

// 1179: the clipboard pasted into every layer, and the retained ghosts redrawn over the result.
int32_t pasteInAllLayers(COMMANDCALL& call) {
    // Like Paste, nothing to do without layers on the clipboard.
    const int32_t empty =
        IsClipboardFormatAvailable(kScrapFlavorLayerBlocs) ? 0 : Command_Off("the clipboard is empty: cut or copy first");
    if (Command_Gate(call, Command_PaperGate() | empty)) return call.state;
    Edition_PasteInAllLayers();
    pGeometryChangeSubscribers = RETAINEDGHOST_Draw(pGeometryChangeSubscribers);
    return Command_Finish(call, Outcome::ActedRedraw);
}

bool anyObjectFlagged() { return Object_ObjectFlagBySelection(0, nullptr, nullptr, 1) != 0; }
int32_t objectsGate() { return anyObjectFlagged() ? 0 : Command_Off("the selection holds no object"); }

// 1173 and 1174: the selected objects given nodes of their own (1174 detaches the objects inside them too).
int32_t isolateObjects(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | objectsGate()))
        return call.state;
    const uint64_t begun = UNDO_StepsBegun();
    const int wasChanged = bFileNeedSave;
    const bool failed = Object_IsolateObjectsOfSelection(call.id == 1174 ? 1 : 0) < 0;
    // Stopped half-way for want of memory the layers recorded are given back whole; objects that already had
    // nodes of their own leave undo and redo as they were.
    if (!UNDO_SettleStep(pUndoSystem, begun, failed)) File_FileNeedSave(wasChanged);
    if (failed) {
        MessageBox(hwndMain, "The objects could not be isolated for want of memory: the model is as it was before.",
                   LS(7), MB_ONEBUTTON);
    }
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    return Command_Finish(call, Outcome::Acted, true);
}

// 1175: the sub-objects of the selected objects pulled apart.
int32_t explodeObjects(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | objectsGate()))
        return call.state;
    Object_ExplodeSelectedObjects();
    return Command_Finish(call, Outcome::Acted, true);
}

OBJECT* treeObject() { return ObjectManager_TreeViewGetFirstSelectedItemObjPtr(); }

// 1148: a block made of the current layer's selected part.
int32_t blockFromSelection(COMMANDCALL& call) {
    const bool offered = pLayerCur && pLayerCur->selNode.iNb >= 3;
    const int32_t off = offered ? 0 : Command_Off("fewer than three nodes of the current layer are selected");
    if (Command_Gate(call, Command_PaperGate() | off)) return call.state;
    if (BLOCKS_CreateBlockFromSelection(nullptr, 1, nullptr)) ObjectBib_Block_UpdateFromExternalCommand(1);
    return Command_Finish(call, Outcome::Acted, true);
}

// 1153: a block made of the object chosen in the object manager.
int32_t blockFromTreeObject(COMMANDCALL& call) {
    const OBJECT* o = treeObject();
    const char* why = "no object of three nodes or more is chosen in the object manager";
    const int32_t off = o && o->iNbNode >= 3 ? 0 : Command_Off(why);
    if (Command_Gate(call, Command_PaperGate() | off)) return call.state;
    if (BLOCKS_CreateABlockFromObject(o, pLayerCur)) ObjectBib_Block_UpdateFromExternalCommand(1);
    return Command_Finish(call, Outcome::Acted, true);
}

// 1149: the instances of the chosen object's block in the current layer made plain objects.
int32_t unInstanceTreeBlock(COMMANDCALL& call) {
    const OBJECT* o = treeObject();
    const int32_t chosen = o && INSTANCE_isObjectAnInstance(o)
                               ? 0 : Command_Off("no instance of a block is chosen in the object manager");
    const int32_t own = Command_ToolsGate() | Command_PaperGate() | chosen;
    if (Command_Gate(call, own)) return call.state;
    if (pLayerCur->iNbObject > 0) Undo_AddToUndo(pLayerCur->iNum, 1, 1149, 1, 40);
    INSTANCE_UnIntanceObjectsSelectedInTreeView();
    ObjectManager_ResetNeeded(0xffff);
    return Command_Finish(call, Outcome::Acted, true);
}

// 1151 and 1152: the items that hold the block menus, offered while an instance is chosen in the object manager;
// a block chosen in their menu gives the instances that block.
int32_t reparentInstances(COMMANDCALL& call) {
    const OBJECT* o = treeObject();
    const int32_t chosen = o && INSTANCE_isObjectAnInstance(o)
                               ? 0 : Command_Off("no instance of a block is chosen in the object manager");
    const int32_t own = Command_ToolsGate() | Command_PaperGate() | chosen;
    if (Command_Gate(call, own)) return call.state;
    return Command_Finish(call, Outcome::Acted);
}

// 1150: the instances the selection touches made plain objects.
int32_t unInstanceSelection(COMMANDCALL& call) {
    if (Command_Gate(call, Command_ToolsGate() | Command_PaperGate())) return call.state;
    INSTANCE_UnIntanceObjectsInSelection(1);
    ObjectManager_ResetNeeded(0xffff);
    return Command_Finish(call, Outcome::Acted, true);
}

// 1166: the numbered names of the objects ("name#3") cleaned.
int32_t cleanObjectNames(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    Object_CleanNames();
    ObjectManager_ResetNeeded(0xffff);
    return Command_Finish(call, Outcome::Acted);
}

// 1167: the current layer's objects sorted by name.
int32_t sortObjects(COMMANDCALL& call) {
    if (Command_Gate(call, pLayerCur && pLayerCur->iNbObject > 0 ? 0 : Command_Off("the current layer has no object")))
        return call.state;
    Object_SortLayerObjects(pLayerCur);
    return Command_Finish(call, Outcome::Acted);
}

}  // namespace

void Command_InstallSelectionOperationHandlers() {
    Command_SetHandler(1148, blockFromSelection);
    Command_SetHandler(1149, unInstanceTreeBlock);
    Command_SetHandler(1150, unInstanceSelection);
    Command_SetHandler(1151, reparentInstances);
    Command_SetHandler(1152, reparentInstances);
    Command_SetHandler(1153, blockFromTreeObject);
    Command_SetHandler(1166, cleanObjectNames);
    Command_SetHandler(1167, sortObjects);
    Command_SetHandler(480, loopArea);
    AreaReport_InstallCommands();
    Command_SetHandler(650, fitSelection);
    Command_SetHandler(817, vectorDimensions);
    Command_SetHandler(898, facetsFromDimensions);
    for (int32_t id : {892, 893, 894}) Command_SetHandler(id, boxes);
    Command_SetHandler(700, levelCurves);
    Command_SetHandler(701, levelCurveSettings);
    Command_SetHandler(715, invertSelection);
    Command_SetHandler(725, wrapping);
    Command_SetHandler(765, optimiseSelection);
    Command_SetHandler(766, optimiseOutsideObjects);
    Command_SetHandler(1179, pasteInAllLayers);
    for (int32_t id : {1173, 1174}) Command_SetHandler(id, isolateObjects);
    Command_SetHandler(1175, explodeObjects);
    Command_InstallModellingHandlers();
}
