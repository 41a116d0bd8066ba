#include "shell/cmdfacets.h"

#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/facetqd.h"
#include "managers/objectmanager.h"
#include "model/facet.h"
#include "model/facetmerge.h"
#include "model/facetsplit.h"
#include "display/scene.h"
#include "documents/filestate.h"
#include "modelling/delaunaynodes.h"
#include "exchange/ifctags.h"
#include "modelling/faceprops.h"
#include "modelling/facetopts.h"
#include "modelling/patch.h"
#include "model/layer.h"
#include "panels/linestyle.h"
#include "shell/cmdmesh.h"
#include "shell/command.h"
#include "managers/layerbrowser.h"
#include "model/vector.h"
#include "view/check.h"
#include "platform/alerts.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "view/selection.h"
#include "view/zoom.h"
#include "windowing/msgbox.h"
#include "windowing/stddlg.h"
#include "windowing/strings.h"
#include "view/clip.h"
#include "view/undo.h"
#include "viewpoints/pov.h"

namespace {

using Outcome = CommandOutcome;

bool anyUserLayer(bool (*test)(const LAYER*)) {
    if (!pLayer) return false;
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (const LAYER* l = pLayer[i]; l && test(l)) return true;
    return false;
}
bool unlockedWithSelectedFacets(const LAYER* l) { return !LAY_IsLocked(l) && l->selFacet.iNb > 0; }
bool unlockedWithSelectedNodes(const LAYER* l) { return !LAY_IsLocked(l) && l->selNode.iNb > 0; }
bool withSelectedNodes(const LAYER* l) { return l->selNode.iNb > 0; }

// The test passed by some user layer, or why not: what the command needs of the selection.
int32_t gate(bool (*test)(const LAYER*)) {
    if (anyUserLayer(test)) return 0;
    if (test == unlockedWithSelectedFacets) return Command_Off("no facet of an unlocked layer is selected");
    if (test == unlockedWithSelectedNodes) return Command_Off("no node of an unlocked layer is selected");
    return Command_Off("no node is selected");
}

// Every unlocked layer with selected facets is recorded (facets and selection); answers whether the current
// layer is among them.
bool recordSelectedFacetLayers(int32_t command) {
    int step = 0;
    bool current = false;
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (LAYER* l = pLayer[i]; l && unlockedWithSelectedFacets(l)) {
            Undo_AddToUndo(l->iNum, ++step, command, 1, 36);
            current = current || l == pLayerCur;
        }
    return current;
}

void redrawDrawing(int flags) {
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, flags);
}
int renderType() { return pCurPov ? pCurPov->iRenderType : 0; }

// Outside facet mode a command on the facets works on those the node selection spans (when `build`), and the
// facet selection is dropped again after.
struct NodeSpannedFacets {
    explicit NodeSpannedFacets(bool build = true) {
        if (build && iSelMode != 1) Facet_CreateSelectionWithNodeSelection();
    }
    ~NodeSpannedFacets() {
        if (iSelMode != 1) Facet_SelectionFree(nullptr);
    }
};

int32_t invert(COMMANDCALL& call) {
    if (Command_Gate(call, gate(unlockedWithSelectedNodes))) return call.state;
    NodeSpannedFacets facets;
    recordSelectedFacetLayers(437);
    Facet_SelectionInvert();
    redrawDrawing(14);
    Facet_SelectionShowNormale();
    return Command_Finish(call, Outcome::ActedRedraw);
}

int32_t pickColour(COMMANDCALL& call) {
    if (Command_Gate(call, gate(unlockedWithSelectedFacets))) return call.state;
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (const LAYER* l = pLayer[i]; l && unlockedWithSelectedFacets(l)) {
            iFrontColor = l->pFacet[l->selFacet.pList[0]].iColor;
            break;
        }
    return Command_Finish(call, Outcome::ActedRedraw);
}

int32_t changeColour(COMMANDCALL& call) {
    if (Command_Gate(call, gate(unlockedWithSelectedFacets))) return call.state;
    NodeSpannedFacets facets(false);
    const bool current = recordSelectedFacetLayers(439);
    Facet_SelectionChangeColor(iFrontColor);
    if (renderType() != 0) redrawDrawing(6);
    if (current) ObjectManager_ResetNeeded(1);
    return Command_Finish(call, Outcome::ActedRedraw);
}

// The largest number of sides of a piece when the selected facets are split.
int iFacetDivideNbCotes = 4;

int32_t split(COMMANDCALL& call) {
    if (Command_Gate(call, gate(unlockedWithSelectedFacets))) return call.state;
    if (StdDlg_DialogMain(-1, LS(481), LS(482), STDDLG_INT, &iFacetDivideNbCotes, -1, 3.0f, 2147483648.0f) == 2)
        return call.state;
    // The buttons say what becomes of a facet that cannot be split that finely; Cancel (and Escape) splits nothing.
    HWND owner = (pCurPov && pCurPov->iWindowMode == 322) ? plat::FrontWindow() : hwndMain;
    plat::AlertSpec question = MessageBox_Spec(LS(3900), LS(483), MB_THREEBUTTONS);
    question.buttons = {plat::MacRomanToUtf8(LS(3901)), plat::MacRomanToUtf8(LS(3902)), plat::MacRomanToUtf8(LS(62))};
    question.defaultButton = 1;
    question.cancelButton = 3;
    question.owner = owner && plat::IsValidWindow(owner) ? owner : nullptr;
    const int answer = plat::RunAlert(question);
    if (answer != 1 && answer != 2) return call.state;
    const bool stop = answer == 1;
    recordSelectedFacetLayers(440);
    int slot = -1, facet = -1;
    if (Facet_SelectionDivide(iFacetDivideNbCotes, stop ? 1 : 0, &slot, &facet) == 1) {
        Facet_CreateSelectionWithNodeSelection();
        Selection_Draw(-1);
    } else if (slot >= 0 && pLayer[slot]) {
        // The facet that could not be split is shown: selected, the perspective fitted on it, its data given.
        LAYER* layer = pLayer[slot];
        Selection_Free(nullptr);
        double planarity = 0;
        Facet_AddToSelection(layer, facet, 1, 0, 0, &planarity);
        Pov_Propose(pCurPov, &rectDrawWin);
        Model_SetView(4);
        const MODELRECT inner{50, 50, int16_t(rectDrawWin.bottom - 50), int16_t(rectDrawWin.right - 50)};
        Model_FitInWindow(&inner, 1);
        Model_FitInWindow(&inner, 1);
        redrawDrawing(6);
        Facet_ShowNumber(layer, facet, &planarity);
    }
    return Command_Finish(call, Outcome::ActedRedraw);
}

int32_t showNormals(COMMANDCALL& call) {
    if (Command_Gate(call, gate(withSelectedNodes))) return call.state;
    NodeSpannedFacets facets;
    Facet_SelectionShowNormale();
    return Command_Finish(call, Outcome::ActedRedraw);
}

// The one unlocked layer with three selected nodes or more that a facet is made of; null (the command disabled)
// when a layer with selected nodes has fewer, or when two have enough.
LAYER* facetSourceLayer() {
    LAYER* found = nullptr;
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i) {
        LAYER* l = pLayer[i];
        if (!l || !unlockedWithSelectedNodes(l)) continue;
        if (l->selNode.iNb < 3 || found) return nullptr;
        found = l;
    }
    return found;
}

// A facet from the selected nodes of one layer; four nodes make one quadrangle in a non-crossing order.
int32_t facetFromNodes(COMMANDCALL& call) {
    LAYER* l = facetSourceLayer();
    if (Command_Gate(call, l ? 0 : Command_Off("select three or more nodes of one unlocked layer"))) return call.state;
    Undo_AddToUndo(l->iNum, 1, 434, 1, 36);
    Facet_SelectionFree(nullptr);
    const unsigned char triangles = bFacetTriangle;
    bFacetTriangle = 0;
    Facet_CheckSelection();
    Facet_CreateWithNodeSelection(0, 0);
    bFacetTriangle = triangles;
    if (iSelMode != 1) Facet_CreateSelectionWithNodeSelection();
    if (renderType() != 0) {
        Model_DisposePriorityList();
        redrawDrawing(6);
    } else if (hwndDraw) {
        Facet_DrawSelection(nullptr, nullptr);
        Facet_SelectionShowNormale();
    }
    if (iSelMode != 1) Facet_SelectionFree(nullptr);
    if (l == pLayerCur) ObjectManager_ResetNeeded(1);
    return Command_Finish(call, Outcome::ActedRedraw);
}

// Deletes the selected facets of the current colour (435) or of the other colours (436).
int32_t deleteByColour(COMMANDCALL& call) {
    if (Command_Gate(call, gate(unlockedWithSelectedFacets))) return call.state;
    const bool current = recordSelectedFacetLayers(call.id);
    if (call.id == 435) Facet_DelSelectionColor();
    else Facet_DelSelectionNoColor();
    if (renderType() != 0) redrawDrawing(6);
    else Selection_Draw(-1);
    if (current) ObjectManager_ResetNeeded(1);
    return Command_Finish(call, Outcome::ActedRedraw);
}

int32_t selectByColour(COMMANDCALL& call) {
    if (Command_Gate(call, iSelMode != 1 ? Command_Off("only in facet selection mode") : 0)) return call.state;
    Facet_ShowByColor();
    return Command_Finish(call, Outcome::ActedRedraw);
}

// The face properties of the selected facets, in facet selection mode: Cancel takes back what Apply did and
// leaves what could be redone before; the journal of redo is emptied only when the dialog's changes are kept.
int32_t faceProperties(COMMANDCALL& call) {
    if (Command_Gate(call, iSelMode != 1 ? Command_Off("only in facet selection mode") : 0)) return call.state;
    int step = 0;
    bool current = false;
    const int wasChanged = bFileNeedSave;
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        if (LAYER* layer = pLayer[l]; layer && layer->selFacet.iNb > 0 && !LAY_IsLocked(layer)) {
            Undo_AddToUndo(layer->iNum, ++step, 444, 0, 36);
            current |= layer == pLayerCur;
        }
    const int result = FacetEdit_DialogMain();
    if (result == 2) {
        if (step > 0) UNDO_Undo(pUndoSystem, 0);
        File_FileNeedSave(wasChanged);  // the facets are as they were, and so is the document
        return Command_Finish(call, Outcome::ActedRedraw);
    }
    if (step > 0) UNDO_ClearRedo(pUndoSystem);
    // The third button keeps what Apply did and opens the face types.
    if (result == 3) IFC_TagDictionaryManager(hwndDraw ? hwndDraw : hwndMain, 2);
    if (pCurPov && pCurPov->iRenderType == 11) Tavrel_DestroyScene(&tvScene, 1);
    if (current) ObjectManager_ResetNeeded(1);
    if (step > 0) File_FileNeedSave(1);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, RDW_ERASENOW | RDW_INVALIDATE | RDW_UPDATENOW);
    return Command_Finish(call, Outcome::ActedRedraw);
}

int32_t showContour(COMMANDCALL& call) {
    if (Command_Gate(call, gate(unlockedWithSelectedFacets))) return call.state;
    Facet_SelectionShowContour();
    return Command_Finish(call, Outcome::ActedRedraw);
}

// Vectors on the edges of the selected facets.
int32_t facetEdges(COMMANDCALL& call) {
    if (Command_Gate(call, gate(unlockedWithSelectedFacets))) return call.state;
    int step = 0;
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (LAYER* l = pLayer[i]; l && unlockedWithSelectedNodes(l)) Undo_AddToUndo(l->iNum, ++step, 682, 1, 34);
    FacetMerge_MakeFacetEdges();
    redrawDrawing(6);
    return Command_Finish(call, Outcome::ActedRedraw);
}

int32_t planarity(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    flPlanarityCoeff = FacetGetPlanarityCoeff();
    return Command_Finish(call, Outcome::ActedRedraw);
}

// The merge of coplanar facets among the selected ones. With virtual edges the layers' vectors are recorded too,
// since the shared edges become virtual vectors.
int32_t mergeFacets(COMMANDCALL& call) {
    if (Command_Gate(call, gate(unlockedWithSelectedFacets))) return call.state;
    const int parts = MergeOptions.virtualEdges ? 38 : 36;
    int step = 0;
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (LAYER* l = pLayer[i]; l && unlockedWithSelectedFacets(l)) Undo_AddToUndo(l->iNum, ++step, 680, 1, parts);
    FacetMerge_MergeFacetsOfSelection(MergeOptions.edgeChoice, MergeOptions.virtualEdges,
                                      MergeOptions.respectAttributes, MergeOptions.tolerance, 1);
    if (MergeOptions.virtualEdges) redrawDrawing(6);
    return Command_Finish(call, Outcome::ActedRedraw);
}

// The options are edited on a copy, kept only when the dialog is confirmed.
int32_t mergeOptions(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    FACETMERGEOPTIONS copy = MergeOptions;
    if (FacetMerge_DialogMain(&copy) == 1) MergeOptions = copy;
    return Command_Finish(call, Outcome::ActedRedraw);
}

// Vectors added or deleted on the edges shared by the selected facets by their fold angle; outside facet mode
// on the facets the node selection spans.
int32_t contourAuto(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | gate(unlockedWithSelectedNodes))) return call.state;
    int step = 0;
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (LAYER* l = pLayer[i]; l && unlockedWithSelectedNodes(l)) Undo_AddToUndo(l->iNum, ++step, 696, 0, 34);
    bool wentOn = true;
    {
        NodeSpannedFacets facets;
        wentOn = Facet_SelectionContourAuto(1);
    }
    if (!wentOn) {
        // Stopped at its question before anything changed: no step is left to undo, and what could be redone
        // before still can.
        UNDO_Undo(pUndoSystem, 0);
        return Command_Finish(call, Outcome::Declined);
    }
    UNDO_ClearRedo(pUndoSystem);
    redrawDrawing(14);
    return Command_Finish(call, Outcome::ActedRedraw);
}

int32_t contourSettings(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    ContourAuto_DialogMain();
    return Command_Finish(call, Outcome::ActedRedraw);
}

int32_t wireframeSettings(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    if (FilairePlusFacet_DialogMain() == 1 && renderType() == 10) bDisplayImage = 0;
    redrawDrawing(6);
    return Command_Finish(call, Outcome::Acted);
}

int32_t patchSettings(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    DecoupeAuto_DialogMain(&iDecoupeAuto_PasX, &iDecoupeAuto_PasY, &bDecoupeAuto_Liaison, &iDecoupeAuto_Facette);
    return Command_Finish(call, Outcome::Acted);
}

// The facet attributes of the facets the selection designates: transparency, wireframe, shading and finish.
struct FacetAttribute {
    int32_t id;
    int kind, value;
};
constexpr FacetAttribute kFacetAttributes[] = {{1077, 2, 1}, {1078, 2, 0}, {1079, 4, 1}, {1080, 4, 0}, {1081, 5, 0},
                                               {1082, 5, 1}, {1083, 3, 0}, {1084, 3, 1}, {1085, 3, 2}, {1086, 3, 3}};

int32_t facetAttribute(COMMANDCALL& call) {
    Facet_SelectionFlagFacets();
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (LAYER* l = pLayer[i]; l && unlockedWithSelectedFacets(l)) Undo_AddToUndo(l->iNum, 1, 439, 1, 36);
    for (const FacetAttribute& a : kFacetAttributes)
        if (a.id == call.id) Facet_SetAttributs(a.kind, a.value);
    ObjectManager_ResetNeeded(1);
    File_FileNeedSave(1);
    return Command_Finish(call, Outcome::Acted, true);
}

// 446: the current layer's nodes (its selected nodes, when some are) covered with a Delaunay triangulation.
int32_t triangulateNodes(COMMANDCALL& call) {
    const LAYER* l = pLayerCur;
    const bool offered = l && l->iNbNode >= 3 && (l->selNode.iNb == 0 || l->selNode.iNb >= 3);
    const int32_t off = offered ? 0 : Command_Off("the current layer needs three nodes, all or three of them selected");
    if (Command_Gate(call, Command_PaperGate() | off)) return call.state;
    Delaunay_MakeDelaunay(pLayerCur);  // records its undo step once the user chose to go on
    return Command_Finish(call, Outcome::ActedRedraw);
}

bool inScopeWithTwoNodes(const LAYER* l) { return LAY_Ok(l) && l->iNbNode >= 2; }
int32_t modelCheckGate() { return Command_ToolsGate() | Command_PaperGate() | gate(inScopeWithTwoNodes); }

// 670: the facets turned to face the viewer, in the wireframe-and-facets rendering only.
int32_t orientToView(COMMANDCALL& call) {
    if (Command_Gate(call, renderType() == 10 ? 0 : kCmdDisabled)) return call.state;
    int step = 0;
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (LAYER* l = pLayer[i]; l && LAY_Ok(l) && !(l->wFlags & LAYER_LOCKED))
            Undo_AddToUndo(l->iNum, ++step, 670, 1, 36);
    Facet_ViewOrient();
    redrawDrawing(14);
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 718: the model's data checked (and repaired at the user's choice) by the check dialog.
int32_t checkModel(COMMANDCALL& call) {
    if (Command_Gate(call, modelCheckGate())) return call.state;
    Model_CheckDataBaseCommand();
    return Command_Finish(call, Outcome::Acted);
}

// 719: a new layer for each facet colour, holding that colour's facets.
int32_t layerPerColour(COMMANDCALL& call) {
    if (Command_Gate(call, modelCheckGate())) return call.state;
    LayerSplit_ByFaceColor();
    Info_UpdateFromExternalCommand(1);
    return Command_Finish(call, Outcome::Acted);
}

// 856 hides the selected vectors, 857 shows them again: one undo step over the layers whose vectors it may touch,
// taken back (with the document's mark as it was) when no vector changed.
int32_t vectorVisibility(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    const uint64_t begun = UNDO_StepsBegun();
    const int wasChanged = bFileNeedSave;
    int step = 0;
    for (int l = iFirstLayer; pLayer && l <= iLastLayer; ++l)
        if (LAYER* layer = pLayer[l]; layer && layer->selNode.iNb >= 2 && !(layer->wFlags & LAYER_LOCKED) &&
                                      layer->iNbVector > 0)
            Undo_AddToUndo(layer->iNum, ++step, call.id, 0, 2);
    Vector_SetSelectionVibility(call.id == 857 ? 1 : 0);
    if (!UNDO_SettleStep(pUndoSystem, begun, false)) File_FileNeedSave(wasChanged);
    redrawDrawing(13);
    return Command_Finish(call, Outcome::Acted);
}

}  // namespace

void Command_InstallFacetHandlers() {
    Command_SetHandler(670, orientToView);
    Command_SetHandler(718, checkModel);
    Command_SetHandler(719, layerPerColour);
    Command_SetHandler(856, vectorVisibility);
    Command_SetHandler(857, vectorVisibility);
    Command_SetHandler(434, facetFromNodes);
    Command_SetHandler(435, deleteByColour);
    Command_SetHandler(436, deleteByColour);
    Command_SetHandler(441, selectByColour);
    Command_SetHandler(444, faceProperties);
    Command_SetHandler(442, showContour);
    Command_SetHandler(682, facetEdges);
    Command_SetHandler(882, planarity);
    Command_SetHandler(680, mergeFacets);
    Command_SetHandler(681, mergeOptions);
    Command_SetHandler(696, contourAuto);
    Command_SetHandler(697, contourSettings);
    Command_SetHandler(662, wireframeSettings);
    Command_SetHandler(620, patchSettings);
    Command_SetHandler(437, invert);
    Command_SetHandler(438, pickColour);
    Command_SetHandler(439, changeColour);
    Command_SetHandler(440, split);
    Command_SetHandler(443, showNormals);
    for (const FacetAttribute& a : kFacetAttributes) Command_SetHandler(a.id, facetAttribute);
    Command_SetHandler(446, triangulateNodes);
}
