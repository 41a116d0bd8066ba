/*
 * Handles the mesh commands by number: the sculpt, subdivision, ring cut and pipe palettes, the
 * mesh scripts, freezing, connecting and the cage commands. Each handler joins its conditions with
 * a bitwise or, where 0 means no objection, and hands them to Command_Gate; when that returns true
 * the handler leaves with call.state and touches nothing. Otherwise it acts and ends with
 * Command_Finish. The tests must come first because several handlers then read pLayerCur without
 * checking it. The palettes work on shared tool objects such as SubDiv3D and Pipe3D, and their
 * open state feeds back into the gates of other commands.
 */
#include "shell/cmdmesh.h"

#include <string>

#include "display/scene.h"
#include "drawing/cursor.h"
#include "drawing/drawwin.h"
#include "managers/objectmanager.h"
#include "model/facet.h"
#include "model/facetsearch.h"
#include "model/layer.h"
#include "model/objsearch.h"
#include "sculpt/beveltool.h"
#include "sculpt/insetprofile.h"
#include "sculpt/manualcut.h"
#include "sculpt/meshdraw.h"
#include "sculpt/meshfreeze.h"
#include "sculpt/pipetool.h"
#include "interactive/script.h"
#include "sculpt/pushtool.h"
#include "sculpt/quadconnect.h"
#include "sculpt/ringcut.h"
#include "sculpt/sculpt3d.h"
#include "sculpt/sculpttool.h"
#include "sculpt/subdivtool.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "view/selection.h"
#include "view/seltransform.h"
#include "view/undo.h"
#include "viewpoints/pov.h"

namespace {

using Outcome = CommandOutcome;

int32_t toolsGate() { return Command_ToolsGate(); }
int32_t multiGate()
{
    return Selection_IsMultiLayer(0, nullptr, nullptr) ? Command_Off("the selection spans several layers: select in one")
                                                       : 0;
}
// Also refuses when there is no current layer, so a handler that passed this gate may use
// pLayerCur. The search answers -1 when it finds no facet; any other answer lifts the objection.
int32_t noMeshGate()
{
    return !pLayerCur || Facet_IsSomeFacetInNodeSelection(pLayerCur, nullptr, 0) == -1
               ? Command_Off("no facet of the current layer has all its nodes selected")
               : 0;
}

// Facets are selected, or (in node selection mode) some facet has all its nodes selected.
int32_t noFacetSelectionGate()
{
    // Covers every layer, not just the current one as noMeshGate does. A missing layer table ends
    // the loop at once and empty slots are skipped, so both lead to the refusal below.
    for (int l = iFirstLayer; pLayer && l <= iLastLayer; ++l)
        if (pLayer[l] && (pLayer[l]->selFacet.iNb > 0 || Facet_IsSomeFacetInNodeSelection(pLayer[l], nullptr, 0) != -1))
            return 0;
    return Command_Off("no facet is selected");
}

void redraw(int flags)
{
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, flags);
}

int32_t showSurfaces(COMMANDCALL& call)
{
    int32_t own = toolsGate() | Command_PaperGate();
    // The check mark follows the display bit of the current viewpoint, the same bit that the
    // command flips below.
    if (pCurPov && (pCurPov->wDisplayBits & POV_SHOWSURFACES))
        own |= kCmdChecked;
    if (Command_Gate(call, own))
        return call.state;
    if (pCurPov)
        pCurPov->wDisplayBits ^= POV_SHOWSURFACES;
    // The bit is flipped before the scene is destroyed and the window redrawn, so the redraw
    // already sees the new setting.
    Tavrel_DestroyScene(&tvScene, 0);
    redraw(14);
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 845: the sculpt palette; while it is open the command cancels it.
int32_t sculpt(COMMANDCALL& call)
{
    // A visible palette skips the other tests, so a selection that has changed since it opened
    // cannot keep the command from cancelling it.
    const int32_t gate = SCULPT3D_DialogIsVisible()
                             ? 0
                             : Command_PaperGate() | multiGate() |
                                   (bInteractive || SUBDIV3D_DialogIsOpen() || RINGCUT_DialogIsOpen() ? kCmdDisabled : 0);
    if (Command_Gate(call, gate))
        return call.state;
    SCULPT3D_DialogMain(&Sculpt3D);
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 852: the subdivision palette; a second call while it is open closes it.
int32_t subdivide(COMMANDCALL& call)
{
    // toolsGate is not used here because it also counts the subdivision palette itself, which
    // would bar the call that closes it.
    if (Command_Gate(call, Command_PaperGate() | noMeshGate() | multiGate() |
                               (SCULPT3D_DialogIsVisible() || RINGCUT_DialogIsOpen() ? kCmdDisabled : 0)))
        return call.state;
    // Closing comes before the undo code, so only an opening call records a step.
    if (SUBDIV3D_DialogIsOpen()) {
        SUBDIV3D_DialogMain(&SubDiv3D);  // closes it
        return Command_Finish(call, Outcome::ActedRedraw);
    }
    // The redo journal is kept until the palette's changes are: a palette that does not open, or is closed
    // without them, takes the step back.
    const uint64_t begun = UNDO_StepsBegun();
    Undo_AddToUndo(pLayerCur->iNum, 1, 852, 0, -1);
    // The step is one block: the journal's last block before it is the one below.
    const int32_t levelBefore = pUndoSystem ? pUndoSystem->undoLastIndex - 1 : -1;
    // The palette can still be open when this returns. If it is closed, the step is settled at
    // once against the count taken before it was recorded; if it is open, the palette is given the
    // level to go back to. With undoLastIndex at 7 after the step, that level is 6; without an
    // undo system it is -1.
    SUBDIV3D_DialogMain(&SubDiv3D);
    if (!SUBDIV3D_DialogIsOpen())
        UNDO_SettleStep(pUndoSystem, begun, true);
    else
        SUBDIV3D_SetLevelBeforeOpening(levelBefore);
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 860: the pipe palette on the selected facets of the current layer.
int32_t pipe(COMMANDCALL& call)
{
    // An open pipe palette disables its own command instead of being closed by it, so PIPE_Init
    // below never runs over a palette in use.
    const int32_t open = Command_ToolsGate() | (PIPE_DialogIsVisible(&Pipe3D) ? kCmdDisabled : 0);
    if (Command_Gate(call, Command_PaperGate() | noMeshGate() | multiGate() | open))
        return call.state;
    PIPE_Init(&Pipe3D);
    PIPE_DialogMain(&Pipe3D);
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 851: the ring-cut palette, the current layer recorded first; while it is open the command closes it.
int32_t ringCut(COMMANDCALL& call)
{
    // The test for a current layer is skipped only while the palette is open, and in that case no
    // undo step is recorded, so pLayerCur is not read.
    const int32_t gate = RINGCUT_DialogIsOpen()
                             ? 0
                             : Command_PaperGate() | noMeshGate() | multiGate() | toolsGate() |
                                   (bInteractive || Pipe3D.window ? kCmdDisabled : 0);
    if (Command_Gate(call, gate))
        return call.state;
    // The redo journal is kept until a cut is: a cancelled palette takes the step back.
    if (!RINGCUT_DialogIsOpen())
        Undo_AddToUndo(pLayerCur->iNum, 1, 851, 0, -1);
    RINGCUT_DialogMain(&RingCut3D);
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 854: the cut by hand, a tool over the facets whose nodes are all selected.
int32_t manualCut(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate() | noMeshGate() | multiGate() | toolsGate()))
        return call.state;
    Interactive_PlayScript(scriptManualCut, bInteractiveShot, 854, bPolish);
    return Command_Finish(call, Outcome::ActedRedraw);
}

int32_t push(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate() | noMeshGate() | multiGate()))
        return call.state;
    Interactive_PlayScript(scriptExtrudeMesh, bInteractiveShot, 849, bPolish);
    return Command_Finish(call, Outcome::ActedRedraw);
}

int32_t bevel(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate() | noMeshGate() | multiGate()))
        return call.state;
    Interactive_PlayScript(scriptBevelMesh, bInteractiveShot, 850, bPolish);
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 847, 848: the inset profile, plain or extruded, on the selected facets.
int32_t insetProfile(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate() | noFacetSelectionGate() | multiGate()))
        return call.state;
    // Set before the script starts: 848 gives 1 and 847 gives 0.
    InnerProfile.extrusionVariant = call.id == 848 ? 1 : 0;
    // Selected nodes stand for the facets they span.
    bool facets = false;
    for (int l = iFirstLayer; pLayer && l <= iLastLayer; ++l)
        facets = facets || (pLayer[l] && pLayer[l]->selFacet.iNb > 0);
    // The conversion runs only if no layer has a selected facet. A single selected facet, in
    // whatever layer, leaves the node selection unconverted.
    if (!facets)
        Facet_CreateSelectionWithNodeSelection();
    Interactive_PlayScript(scriptInnerProfile, bInteractiveShot, call.id, bPolish);
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 853: needs no selection, only that no mesh tool window is open and that the paper gate agrees.
int32_t freezeAll(COMMANDCALL& call)
{
    if (Command_Gate(call, toolsGate() | Command_PaperGate()))
        return call.state;
    MESH_FreezeMeshes();
    return Command_Finish(call, Outcome::ActedRedraw);
}

int32_t quadrangulate(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate() | noMeshGate() | multiGate()))
        return call.state;
    QUAD_Quadrangulate(pLayerCur);
    return Command_Finish(call, Outcome::ActedRedraw);
}

int32_t connect(COMMANDCALL& call)
{
    // Exactly two: one or three selected facets are refused with the reason below.
    const bool two = pLayerCur && pLayerCur->selFacet.iNb == 2;
    const int32_t pair = two ? 0 : Command_Off("select two facets of the current layer");
    if (Command_Gate(call, toolsGate() | Command_PaperGate() | noMeshGate() | multiGate() | pair))
        return call.state;
    CONNECT_Connect(pLayerCur, &Connect3D);
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 862: edits the same Connect3D that command 861 passes to CONNECT_Connect.
int32_t connectSettings(COMMANDCALL& call)
{
    if (Command_Gate(call, toolsGate() | Command_PaperGate()))
        return call.state;
    CONNECT_DialogMain(&Connect3D);
    return Command_Finish(call, Outcome::ActedRedraw);
}

int32_t previewSettings(COMMANDCALL& call)
{
    if (Command_Gate(call, 0))
        return call.state;
    MESH_SetUpRawMeshDrawing();
    return Command_Finish(call, Outcome::ActedRedraw);
}

// Shared by the freezing of selected objects and the smoothing levels.
int32_t cageGate() { return Selection_ContainsAnyCage() ? 0 : Command_Off("no sculpt cage is selected"); }

int32_t freezeSelected(COMMANDCALL& call)
{
    if (Command_Gate(call, cageGate()))
        return call.state;
    Object_FreezeObjectsOfSelection();
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 1182: selects the cages of the current layer, then draws the selection and asks the object
// manager for a reset, in that order, so both follow the new selection.
int32_t selectCages(COMMANDCALL& call)
{
    if (Command_Gate(call, Object_AnyCageInLayer(pLayerCur) ? 0 : Command_Off("the current layer has no sculpt cage")))
        return call.state;
    Object_SelectCageTypeObjects(pLayerCur);
    Selection_Draw(-1);
    ObjectManager_ResetNeeded(4);
    return Command_Finish(call, Outcome::ActedRedraw);
}

int32_t smoothingLevel(COMMANDCALL& call)
{
    if (Command_Gate(call, cageGate()))
        return call.state;
    // The command number carries the level: 1189 gives 0 and 1194 gives 5. The range installed
    // below must move together with this offset.
    Object_SetObjectsSmoothingLevel(call.id - 1189);
    return Command_Finish(call, Outcome::ActedRedraw);
}

}  // namespace

int32_t Command_ToolsGate()
{
    // The name goes into the reason shown, for example "not while the Ring Cut window is open:
    // close it first".
    const char* tool = Command_OpenToolWindow();
    return tool ? Command_Off(std::string("not while the ") + tool + " window is open: close it first") : 0;
}

// The order of the tests decides which name is given when several windows are open: the first
// match wins.
const char* Command_OpenToolWindow()
{
    if (SUBDIV3D_DialogIsOpen())
        return "Subdivision";
    if (SCULPT3D_DialogIsVisible())
        return "Sculpt";
    if (RINGCUT_DialogIsOpen())
        return "Ring Cut";
    if (Pipe3D.window)
        return "Pipe";
    return nullptr;
}

// The numbers here must agree with those written inside the handlers, which use them for undo
// steps, scripts, the choice between 847 and 848 and the smoothing offset.
void Command_InstallMeshHandlers()
{
    Command_SetHandler(845, sculpt);
    Command_SetHandler(846, showSurfaces);
    Command_SetHandler(849, push);
    Command_SetHandler(850, bevel);
    Command_SetHandler(847, insetProfile);
    Command_SetHandler(848, insetProfile);
    Command_SetHandler(851, ringCut);
    Command_SetHandler(852, subdivide);
    Command_SetHandler(853, freezeAll);
    Command_SetHandler(854, manualCut);
    Command_SetHandler(855, quadrangulate);
    Command_SetHandler(859, previewSettings);
    Command_SetHandler(860, pipe);
    Command_SetHandler(861, connect);
    Command_SetHandler(862, connectSettings);
    Command_SetHandler(1181, freezeSelected);
    Command_SetHandler(1182, selectCages);
    for (int id = 1189; id <= 1194; ++id)
        Command_SetHandler(id, smoothingLevel);
    // Beyond the handlers, this also installs the mesh drawing and the tools' scripts.
    MESH_InstallDrawing();
    PUSH3D_InstallScripts();
    BEVEL3D_InstallScripts();
    INSIDEHOLE_InstallScripts();
    MANUALCUT_InstallScripts();
    SUBDIV3D_InstallScripts();
}
