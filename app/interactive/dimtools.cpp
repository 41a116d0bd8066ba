// The dimension tools' scripts and the two commands that play them.
#include "interactive/dimtools.h"

#include <cstring>
#include <tuple>
#include <vector>

#include "dimensions/cotops.h"
#include "dimensions/cotsel.h"
#include "dimensions/cotstyle.h"
#include "drawing/cursor.h"
#include "drawing/ghost.h"
#include "drawing/match.h"
#include "drawing/mouse.h"
#include "drawing/retained.h"
#include "interactive/tools.h"
#include "dimensions/cotation.h"
#include "model/layer.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "windowing/sound.h"

// Builds step tables for the drawing tools that create and edit dimensions, and answers the
// commands that play them. DimTools_Install fills the tables once through small builder functions,
// then registers handlers that check the command's state and hand a table to
// Interactive_PlayScript. A playing script collects clicks as picks in pinNode and inNbNode, and
// its call steps lead back to the Interactive_ functions here, which read those picks from the
// last one backwards. The numeric dimension type links the palette, the script choice and the
// enabling tests, so the switches over it have to agree.
SCRIPT scriptCotationAddHoriz[kDimScriptRoom], scriptCotationAddVert[kDimScriptRoom],
    scriptCotationAddReal[kDimScriptRoom], scriptCotationAddProj[kDimScriptRoom],
    scriptCotationAddRefHoriz[kDimScriptRoom], scriptCotationAddRefVert[kDimScriptRoom],
    scriptCotationAddRefReal[kDimScriptRoom], scriptCotationAddHachures[kDimScriptRoom],
    scriptCotationAddSurface[kDimScriptRoom], scriptCotationAddAngle[kDimScriptRoom],
    scriptCotationAdd3PtAngle[kDimScriptRoom], scriptCotationAddText[kDimScriptRoom],
    scriptCotationAddImage[kDimScriptRoom], scriptCotationSetStyle[kDimScriptRoom],
    scriptCotationAddPointInDim[kDimScriptRoom], scriptCotationRemovePointFromDim[kDimScriptRoom];
SCRIPT scriptTranslateCotationDirect[16], scriptTranslateCotationTextDirect[16];

namespace {

constexpr uint32_t P = LC_PLAIN, I = LC_INNERLOOP, E = LC_EPILOGUE, S = LC_LOOPSTART, L = LC_LOOPBACK;

// Writes the steps of one table in order; the step after the last is the end step.
class Steps {
public:
    // The table given must have kDimScriptRoom entries, because all of them are cleared here
    // whatever the number of steps written later.
    explicit Steps(SCRIPT* s) : s_(s) { std::memset(s_, 0, sizeof(SCRIPT) * kDimScriptRoom); }
    Steps& operator()(uint32_t cls, uint32_t op, int64_t p = 0, int64_t p1 = 0, int64_t p2 = 0) {
        // The limit leaves the last entry zeroed, so a table of 48 takes at most 47 steps and
        // still has its end step. Steps beyond that are dropped without notice; count them when
        // lengthening a script.
        if (n_ < kDimScriptRoom - 1) s_[n_++] = SCRIPT{cls, op, p, p1, p2};
        return *this;
    }

private:
    SCRIPT* s_;
    int n_ = 0;
};

// How a linear dimension is placed after its measured nodes.
enum class Place { Line, Direction, Reference };

// The opening every dimension script shares: no polish mode, the undo parts, the loop start.
// (Undo parts: dimensions and selection, with the nodes for the kinds that add nodes.)
void opening(Steps& t, uint32_t cursor, int32_t undo = 48) {
    // The table holds the address of the global, not its value, so the write happens when the step
    // is played. The last number is the width in bytes and has to match the variable: 1 for the
    // flag, 4 for the 32-bit level. The same width ends the DO_IF_EQUAL and DO_COPY_GLOBAL steps
    // below.
    t(P, DO_SET_GLOBAL, ScriptAddr(&bPolishAllowed), 0, 1);
    t(P, DO_SET_GLOBAL, ScriptAddr(&iInteractiveUndoLevel), undo, 4);
    t(S, DO_SET_CURSOR, cursor);
}

// The add step with the measured-node count, the redraw, the picks emptied for the next one, the epilogue.
void closing(Steps& t) {
    // The address of inRegA is passed, so the count is read when the step runs. A builder that
    // asks for placing clicks after the measured nodes has to save the count there first, as
    // linear does.
    t(P, DO_CALL, ScriptAddr(Cotation_InteractiveAdd), ScriptAddr(&inRegA));
    t(P, DO_REDRAW);
    t(L, DO_KEEP_PICKED, 0);
    t(E, DO_SET_CURSOR, 0)(E, DO_MESSAGE, 445);
}

// By clicks (468): existing nodes until a long click, the ghost kept between the clicks, at least two; on the
// selection (469): the selected nodes of the current layer.
void measuredNodes(Steps& t) {
    // This condition stays open until the DO_ENDIF just before the 469 branch, so the clicking
    // steps and the two-node minimum are skipped when the command works on the selection.
    t(P, DO_IF_EQUAL, ScriptAddr(&iCommand), 468, 4)(P, DO_CLEAR_SELECTION)(P, DO_MESSAGE, 518);
    t(I, DO_GET_NODE, SP_CLICTIME | SP_NODEMUSTALLREADYEXIST | SP_GHOST_NOT_CLEAR);
    t(I, DO_SET_GHOST, GM_RUBBERBAND);
    t(I, DO_IF_LONG_CLICK)(I, DO_NEXT)(I, DO_ENDIF);
    // The two conditions choose the prompt by the number of picks so far: message 516 after
    // exactly one, 515 from the second on. They come after the long click test, so the click that
    // ends the picking changes no prompt.
    t(I, DO_IF_EQUAL, ScriptAddr(&inNbNode), 1, 4)(I, DO_MESSAGE, 516)(I, DO_ENDIF);
    t(I, DO_IF_GREATER, ScriptAddr(&inNbNode), 1)(I, DO_MESSAGE, 515)(I, DO_ENDIF);
    // With fewer than two picks there is nothing to measure, and the script finishes before it
    // reaches the add step.
    t(P, DO_IF_LESS, ScriptAddr(&inNbNode), 2)(P, DO_FINISH)(P, DO_ENDIF);
    t(P, DO_ENDIF);
    t(P, DO_IF_EQUAL, ScriptAddr(&iCommand), 469, 4)(P, DO_PICK_SELECTION)(P, DO_ENDIF);
}

void linear(SCRIPT* table, GHOSTMODE kind, Place place) {
    Steps t(table);
    opening(t, 0x11);
    measuredNodes(t);
    // Saved before the placing clicks, which are picks too and raise inNbNode. With three measured
    // nodes and Place::Line, inRegA stays 3 while inNbNode becomes 4, and the add step can tell
    // measured nodes from placing ones.
    t(P, DO_COPY_GLOBAL, ScriptAddr(&inRegA), ScriptAddr(&inNbNode), 4);
    // The placement decides how many picks follow the measured ones: one for Line, three for
    // Direction (two joined by a rubber band, then the position) and two for Reference. Changing a
    // number of clicks here changes what the add step finds after the first inRegA picks.
    switch (place) {
    case Place::Line:
        t(P, DO_SET_GHOST, kind)(P, DO_MESSAGE, 517)(P, DO_SET_CURSOR, 0x17)(P, DO_GET_NODE, 0);
        break;
    case Place::Direction:
        t(P, DO_MESSAGE, 519)(P, DO_GET_NODE, 0)(P, DO_SET_GHOST, GM_RUBBERBAND)(P, DO_MESSAGE, 520);
        t(P, DO_GET_NODE, 0)(P, DO_SET_GHOST, kind)(P, DO_MESSAGE, 517)(P, DO_SET_CURSOR, 0x17);
        t(P, DO_GET_NODE, 0);
        break;
    case Place::Reference:
        t(P, DO_SET_GHOST, kind)(P, DO_MESSAGE, 521)(P, DO_SET_CURSOR, 0x17)(P, DO_GET_NODE, SP_GHOST_NOT_CLEAR);
        t(P, DO_SET_GHOST, kind)(P, DO_MESSAGE, 522)(P, DO_GET_NODE, 0);
        break;
    }
    closing(t);
}

// A hatched region: its outline picked as measured nodes, added at once.
void hatches(SCRIPT* table) {
    Steps t(table);
    opening(t, 0x11);
    measuredNodes(t);
    closing(t);
}

// An area: the outline (closed under 469 by its first node repeated), then a leader when the label has a text.
void surface(SCRIPT* table) {
    Steps t(table);
    opening(t, 0x11);
    t(P, DO_IF_EQUAL, ScriptAddr(&iCommand), 468, 4)(P, DO_CLEAR_SELECTION);
    // The prompts are tested at the head of the loop here, before the click: message 446 while
    // there are fewer than two picks, 515 afterwards.
    t(I, DO_IF_LESS, ScriptAddr(&inNbNode), 2)(I, DO_MESSAGE, 446)(I, DO_ENDIF);
    t(I, DO_IF_GREATER, ScriptAddr(&inNbNode), 1)(I, DO_MESSAGE, 515)(I, DO_ENDIF);
    t(I, DO_SET_GHOST, GM_RUBBERBAND);
    t(I, DO_GET_NODE, SP_CLICTIME | SP_NODEMUSTALLREADYEXIST | SP_GHOST_NOT_CLEAR);
    t(I, DO_IF_LONG_CLICK)(I, DO_NEXT)(I, DO_ENDIF);
    t(P, DO_IF_LESS, ScriptAddr(&inNbNode), 2)(P, DO_FINISH)(P, DO_ENDIF);
    t(P, DO_ENDIF);
    // The repeated first node counts as a pick, and the count is saved only after this step: four
    // selected corners give inRegA 5.
    t(P, DO_IF_EQUAL, ScriptAddr(&iCommand), 469, 4)(P, DO_PICK_SELECTION)(P, DO_REPICK, 0)(P, DO_ENDIF);
    t(P, DO_COPY_GLOBAL, ScriptAddr(&inRegA), ScriptAddr(&inNbNode), 4);
    // The answer is kept in inRegB because conditions in a script compare a stored value. The
    // leader steps run when it is 0, that is when the current text is not empty.
    t(P, DO_CALL_STORE, ScriptAddr(&inRegB), ScriptAddr(Cotation_IsCurrentTextEmpty));
    t(P, DO_IF_EQUAL, ScriptAddr(&inRegB), 0, 4);
    t(P, DO_ADD_RETAINED_GHOST, 0, ScriptAddr(Interactive_RedrawPinNodePointsForSurfaceDim));
    t(P, DO_MESSAGE, 523)(P, DO_SET_CURSOR, 2);
    t(I, DO_GET_NODE, SP_GHOST_NOT_CLEAR | SP_CLICTIME);
    t(I, DO_CALL, ScriptAddr(Interactive_DrawGhostOnOverlayForSurfaceDim), ScriptAddr(&inRegA));
    t(I, DO_SET_GHOST, GM_RUBBERBAND);
    t(I, DO_IF_LONG_CLICK)(I, DO_NEXT)(I, DO_ENDIF);
    t(P, DO_ENDIF);
    // Placed after the closing DO_ENDIF, so the removal runs on both paths, with or without a
    // leader.
    t(P, DO_REMOVE_RETAINED_GHOST, 0, 0);
    closing(t);
}

// The angle between two vectors, placed by its arc's click.
void angle(SCRIPT* table) {
    Steps t(table);
    opening(t, 0x12);
    t(P, DO_IF_EQUAL, ScriptAddr(&iCommand), 468, 4)(P, DO_CLEAR_SELECTION);
    // This loop runs while the table is being built, not while it is played: it writes the same
    // three steps twice, one group for each vector to pick.
    for (int k = 0; k < 2; ++k)
        t(P, DO_MESSAGE, 447)(P, DO_SET_CURSOR, 0x12)(P, DO_GET_VECTOR, SP_NODEMUSTBEINSAMELAYER | SP_NODEMUSTALLREADYEXIST, 1, 0);
    t(P, DO_ENDIF);
    // On the selection the picks come from the loader instead of two vector clicks. The arc is
    // still placed by a click in both cases, since the steps after this condition are shared.
    t(P, DO_IF_EQUAL, ScriptAddr(&iCommand), 469, 4)(P, DO_CALL, ScriptAddr(Interactive_LoadPinnodeCotationAngle));
    t(P, DO_ENDIF);
    t(P, DO_SET_GHOST, GM_COTATION_ANGLE)(P, DO_MESSAGE, 524)(P, DO_SET_CURSOR, 0x17)(P, DO_GET_NODE, 0);
    closing(t);
}

// The angle at a vertex: the vertex, one end (the two then read end, vertex, vertex), the other end, the arc.
void angle3(SCRIPT* table) {
    Steps t(table);
    opening(t, 0x11);
    t(P, DO_IF_EQUAL, ScriptAddr(&iCommand), 468, 4)(P, DO_CLEAR_SELECTION);
    t(P, DO_MESSAGE, 525)(P, DO_SET_CURSOR, 0x11)(P, DO_GET_NODE, SP_NODEMUSTALLREADYEXIST);
    t(P, DO_SET_GHOST, GM_RUBBERBAND)(P, DO_MESSAGE, 526)(P, DO_SET_CURSOR, 0x11);
    // Worked through with vertex 8 and first end 5: the picks are 8, 5, the swap makes them 5, 8,
    // and the repeat gives 5, 8, 8. The next click, say 9, completes 5, 8, 8, 9, the order
    // Interactive_LoadPinnodeCotationAngle also produces from three selected nodes.
    t(P, DO_GET_NODE, SP_NODEMUSTALLREADYEXIST)(P, DO_SWAP_PICKED, -1)(P, DO_REPICK, -1);
    t(P, DO_MESSAGE, 527)(P, DO_SET_GHOST, GM_RUBBERBAND)(P, DO_GET_NODE, SP_NODEMUSTALLREADYEXIST);
    t(P, DO_ENDIF);
    t(P, DO_IF_EQUAL, ScriptAddr(&iCommand), 469, 4)(P, DO_CALL, ScriptAddr(Interactive_LoadPinnodeCotationAngle));
    t(P, DO_ENDIF);
    t(P, DO_SET_GHOST, GM_COTATION_ANGLE3PTS)(P, DO_MESSAGE, 524)(P, DO_SET_CURSOR, 0x17)(P, DO_GET_NODE, 0);
    closing(t);
}

// A text's leader: points clicked until a long click, the leader kept on screen as a retained ghost.
void textLeader(Steps& t) {
    // The retained ghost is added here but removed by the caller, after both of its branches, so a
    // new user of this helper has to write the removal step too.
    t(P, DO_ADD_RETAINED_GHOST, 0, ScriptAddr(Interactive_RedrawPinNodePointsForTextDim));
    t(P, DO_MESSAGE, 523)(P, DO_SET_CURSOR, 2);
    t(I, DO_GET_NODE, SP_GHOST_NOT_CLEAR | SP_CLICTIME);
    t(I, DO_CALL, ScriptAddr(Interactive_DrawGhostOnOverlayForTextDim));
    t(I, DO_IF_LONG_CLICK)(I, DO_NEXT)(I, DO_ENDIF);
    t(I, DO_SET_GHOST, GM_RUBBERBAND);
}

// A text (topographic point): its anchor always a node (one is added under a click off the nodes); a long click
// on the anchor draws a leader. On the selection the leader is always drawn.
void text(SCRIPT* table) {
    Steps t(table);
    opening(t, 0x11, 49);
    t(P, DO_IF_EQUAL, ScriptAddr(&iCommand), 468, 4)(P, DO_CLEAR_SELECTION)(P, DO_MESSAGE, 528);
    t(P, DO_GET_NODE, SP_CLICTIME);
    // At this point the anchor is the only click made, so the first pick is the free point itself.
    // Dropping it leaves the node just added as the anchor.
    t(P, DO_IF_FREE_POINT)(P, DO_ADD_NODE_AT_PICK, 1)(P, DO_DROP_FIRST_PICKED, 1);
    t(P, DO_IF_LONG_CLICK)(P, DO_REPICK, -1)(P, DO_SET_GHOST, GM_RUBBERBAND)(P, DO_ENDIF);
    t(P, DO_ENDIF);
    t(P, DO_IF_LONG_CLICK);
    textLeader(t);
    t(P, DO_ENDIF);
    t(P, DO_IF_LESS, ScriptAddr(&inNbNode), 1)(P, DO_FINISH)(P, DO_ENDIF);
    t(P, DO_ENDIF);
    // The selection is turned into picks before it is cleared; in the other order there would be
    // nothing left to pick.
    t(P, DO_IF_EQUAL, ScriptAddr(&iCommand), 469, 4)(P, DO_PICK_SELECTION)(P, DO_CLEAR_SELECTION);
    textLeader(t);
    t(P, DO_ENDIF);
    t(P, DO_REMOVE_RETAINED_GHOST, 0, 0);
    closing(t);
}

// An image: its corners, each click off the nodes adding a node, until a long click; one corner or three and more.
void image(SCRIPT* table) {
    Steps t(table);
    opening(t, 0x11, 49);
    t(P, DO_IF_EQUAL, ScriptAddr(&iCommand), 468, 4)(P, DO_CLEAR_SELECTION);
    t(I, DO_MESSAGE, 515)(I, DO_SET_GHOST, GM_RUBBERBAND)(I, DO_GET_NODE, SP_CLICTIME);
    // Earlier corners may already be picked, so the pick dropped is the previous one and not the
    // first, as it is for a text.
    t(I, DO_IF_FREE_POINT)(I, DO_ADD_NODE_AT_PICK, 1)(I, DO_DROP_PREVIOUS_PICKED)(I, DO_ENDIF);
    t(I, DO_IF_LONG_CLICK)(I, DO_NEXT)(I, DO_ENDIF);
    t(P, DO_IF_LESS, ScriptAddr(&inNbNode), 1)(P, DO_FINISH)(P, DO_ENDIF);
    // The nested tests refuse exactly two corners: 1 passes the outer test but not the inner one,
    // 2 passes both and finishes, 3 skips both. The case of no corner has ended just above.
    t(P, DO_IF_LESS, ScriptAddr(&inNbNode), 3)(P, DO_IF_EQUAL, ScriptAddr(&inNbNode), 2, 4)(P, DO_FINISH);
    t(P, DO_ENDIF)(P, DO_ENDIF);
    t(P, DO_ENDIF);
    t(P, DO_IF_EQUAL, ScriptAddr(&iCommand), 469, 4)(P, DO_PICK_SELECTION)(P, DO_CLEAR_SELECTION)(P, DO_ENDIF);
    t(P, DO_COPY_GLOBAL, ScriptAddr(&inRegA), ScriptAddr(&inNbNode), 4);
    closing(t);
}

// The palette's style given to each dimension clicked, until cancelled or validated.
void setStyle(SCRIPT* table) {
    Steps t(table);
    t(P, DO_SET_GLOBAL, ScriptAddr(&bPolishAllowed), 0, 1);
    t(P, DO_SET_GLOBAL, ScriptAddr(&iInteractiveUndoLevel), 48, 4);
    t(P, DO_SET_CURSOR, 0x1b)(P, DO_MESSAGE, 529);
    // The selection is emptied at the start of each round because Interactive_CotationSetStyle
    // adds the clicked dimension to it before modifying; otherwise dimensions from earlier rounds
    // would still be selected.
    t(LC_MOUSELOOP, DO_CLEAR_SELECTION)(LC_MOUSELOOP, DO_GET_NODE, 0);
    t(LC_MOUSELOOP, DO_CALL, ScriptAddr(Interactive_CotationSetStyle))(LC_MOUSELOOP, DO_REDRAW);
    t(LC_MOUSELOOP, DO_KEEP_PICKED, 0);
    t(E, DO_SET_CURSOR, 0)(E, DO_MESSAGE, 445);
}

int32_t setStyleTool(COMMANDCALL& call) {
    bool any = false;
    // One dimension in one layer of the range is enough to enable the tool. A null pLayer ends the
    // loop at once and leaves it disabled.
    for (int l = iFirstLayer; pLayer && l <= iLastLayer; ++l)
        if (pLayer[l] && pLayer[l]->iNbCotation > 0) any = true;
    if (Command_Gate(call, any ? 0 : Command_Off("the model has no dimension"))) return call.state;
    Interactive_PlayScript(scriptCotationSetStyle, bInteractiveShot, call.id, bPolish);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

// Inserting a node between two consecutive nodes of the selected dimension, removing one from it.
void editNodes(SCRIPT* table, bool insert) {
    Steps t(table);
    // Polish mode is allowed in these two scripts, while the other tables filled here switch it
    // off.
    t(P, DO_SET_GLOBAL, ScriptAddr(&bPolishAllowed), 1, 1);
    t(P, DO_SET_GLOBAL, ScriptAddr(&iInteractiveUndoLevel), 48, 4);
    t(S, DO_SET_CURSOR, 0x11)(P, DO_MESSAGE, 458)(P, DO_SET_CURSOR, 0x11);
    t(P, DO_GET_NODE, SP_NODECONSULTMUSTALLREADYEXIST, 0);
    if (insert) {
        t(P, DO_SET_GHOST, GM_RUBBERBAND)(P, DO_MESSAGE, 459)(P, DO_GET_NODE, SP_NODECONSULTMUSTALLREADYEXIST, 0);
        // Checked before the third click is asked for: a result of 0 cancels the tool, so the user
        // is not prompted for a node that has no place to go.
        t(P, DO_CALL, ScriptAddr(Interactive_CheckConsecutiveNodesInDim));
        t(P, DO_SET_GHOST, GM_ADD_NODE_IN_DIM)(P, DO_MESSAGE, 460);
        t(P, DO_GET_NODE, SP_NODECONSULTMUSTALLREADYEXIST, 0)(P, DO_CALL, ScriptAddr(Interactive_InsertNodeInDim));
    } else {
        t(P, DO_CALL, ScriptAddr(Interactive_RemoveNodeFmDim));
    }
    t(P, DO_REDRAW)(L, DO_KEEP_PICKED, 0);
    t(E, DO_SET_CURSOR, 0)(E, DO_MESSAGE, 445);
}

// The one selected dimension of the current layer; null when it has none or several.
COTATION* selectedDimension() {
    // The edits work on one dimension, so an empty selection and a multiple one are both refused.
    // The pointer returned points into the layer's pCotation array and is good only until that
    // array moves; callers fetch it again after recording undo.
    if (!pLayerCur || pLayerCur->selCotation.iNb != 1 || !pLayerCur->selCotation.pList) return nullptr;
    const int i = pLayerCur->selCotation.pList[0];
    return i >= 0 && i < pLayerCur->iNbCotation ? &pLayerCur->pCotation[i] : nullptr;
}

// The node of the current layer under the pick `back` places from the last; -1 for another layer's.
int pickedNode(int back) {
    // Counts from the end: with three picks, back 0 reads pinNode[2] and back 2 reads pinNode[0].
    // Too few picks, or a pick that is on no node, also give -1, so callers need only test for a
    // negative result.
    if (!pinNode || inNbNode < back + 1) return -1;
    const CLICKNODE& k = pinNode[inNbNode - 1 - back];
    return k.layer == pLayerCur && k.iNode >= 0 ? k.iNode : -1;
}

int32_t editNodesTool(COMMANDCALL& call) {
    if (Command_Gate(call, selectedDimension() ? 0 : Command_Off("no dimension of the current layer is selected")))
        return call.state;
    // Any id other than 687 plays the removal, so a further command given this handler would need
    // its own case.
    Interactive_PlayScript(call.id == 687 ? scriptCotationAddPointInDim : scriptCotationRemovePointFromDim,
                           bInteractiveShot, call.id, bPolish);
    return Command_Finish(call, CommandOutcome::Acted);
}

// The view class: 0 XY, 1 YZ, 2 XZ, 3 a view that is not orthographic.
int viewClass() {
    // Each orthographic class covers two values of iLastShow, for example 1 and 6 for class 0.
    // Every value not listed counts as class 3, and the callers here only compare with 3.
    switch (iLastShow) {
    case 1: case 6: return 0;
    case 2: case 7: return 1;
    case 3: case 8: return 2;
    default: return 3;
    }
}

// Command 469: the selected nodes of the current layer suit the type.
bool selectionSuits(int32_t type) {
    // An empty selection is refused before the type is looked at, so type 10, which accepts any
    // count, still needs one node.
    if (!pLayerCur || pLayerCur->selNode.iNb <= 0) return false;
    const int c = pLayerCur->selNode.iNb;
    const bool ortho = viewClass() != 3;
    switch (type) {
    case 0: case 1: case 5: return c >= 2 && ortho;
    case 2: case 3: return c >= 2;
    case 4: return c >= 3 && ortho;
    case 6: case 7: case 11: return c >= 3;
    // The counts are exact for the angles because each node has a fixed role: type 8 takes two
    // vectors of two nodes, type 12 an end, the vertex and the other end.
    case 8: return c == 4 && ortho;
    case 9: return c == 1;
    case 10: return true;
    case 12: return c == 3 && ortho;
    default: return false;
    }
}

int32_t createTool(COMMANDCALL& call) {
    if (Command_Gate(call, DimTools_CreateState(call.id))) return call.state;
    CDS style;
    // Zeroed first because Cotation_CDSFree runs on it below even when Cotation_GetStyle returns
    // false.
    std::memset(&style, 0, sizeof style);
    if (Cotation_GetStyle(&style)) {
        Cotation_CDSResetTristateToStandard(&style);
        Cotation_SetStyle(&style);
    }
    Cotation_CDSFree(&style);
    iCommandOriginal = Cotation_GetCurrentType();
    // Command 469 is forced to a single run, as its nodes come from one selection; 468 follows
    // bInteractiveShot. A type without a script plays nothing and the command still finishes
    // normally.
    if (const SCRIPT* script = DimTools_ScriptOfType(iCommandOriginal))
        Interactive_PlayScript(script, call.id == 469 ? 1 : bInteractiveShot, call.id, bPolish);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

}  // namespace

uint8_t Interactive_LoadPinnodeCotationAngle(const SCRIPT*) {
    if (!pLayerCur || !pLayerCur->selNode.pList) return 0;
    const int c = pLayerCur->selNode.iNb;
    if (c != 3 && c != 4) return 0;
    std::vector<int32_t> nodes(pLayerCur->selNode.pList, pLayerCur->selNode.pList + c);
    // Works on a copy, so the selection itself keeps its three entries. Nodes 5, 8, 9 become 5, 8,
    // 8, 9: two vectors that share the vertex. Four nodes are taken as they are.
    if (c == 3) nodes = {nodes[0], nodes[1], nodes[1], nodes[2]};
    for (int32_t node : nodes) {
        // An index outside the layer stops the loading with 0, which cancels the tool, so picks
        // already added are not used.
        if (node < 0 || node >= pLayerCur->iNbNode) return 0;
        DRAW_SaveNode(pLayerCur, node);
        Interactive_AddInNode(&clic[0]);
    }
    return 1;
}

uint8_t Interactive_CotationSetStyle(const SCRIPT*) {
    if (inNbNode < 1 || !pinNode) return 1;
    const CLICKNODE& k = pinNode[inNbNode - 1];
    int slot = -1, index = -1;
    // The dimension is looked up by the screen position of the last pick, in whichever layer it
    // lies, not just the current one. A dimension of a locked layer is treated like no dimension
    // at all.
    if (!Cotation_Search(int(k.xs), int(k.ys), &slot, &index) || slot < 0 || !pLayer[slot] ||
        LAY_IsLocked(pLayer[slot])) {
        // No dimension there: the next click is awaited, by a tool that runs once too.
        Sound(1);
        // In single-run mode the script would go on to its end after this step. Emptying the picks
        // and setting the position back to iLoopMS makes it wait for another click instead.
        if (bScriptShotMode) {
            Interactive_KeepPickedNodes(0, 0);
            iSubScriptNumber = iLoopMS;
        }
        return 1;
    }
    // Undo is recorded before anything changes. A result of 2 ends the tool with the dimension
    // untouched.
    if (Interactive_AddToUndo(pLayer[slot]) == 2) return 0;
    Cotation_AddToSelection(pLayer[slot], index, false, false);
    Cotation_Modify();
    return 1;
}

uint8_t Interactive_CheckConsecutiveNodesInDim(const SCRIPT*) {
    const COTATION* d = selectedDimension();
    // Only two picks exist at this stage, so the pair is at 1 and 0. Interactive_InsertNodeInDim
    // runs one click later and finds the same pair at 2 and 1.
    const int a = pickedNode(1), b = pickedNode(0);
    if (d && a >= 0 && b >= 0 && Cotation_FindNodePairInCotation(d, a, b) >= 0) return 1;
    Sound(1);
    return 0;
}

uint8_t Interactive_InsertNodeInDim(const SCRIPT*) {
    COTATION* d = selectedDimension();
    const int a = pickedNode(2), b = pickedNode(1), node = pickedNode(0);
    if (!d || a < 0 || b < 0 || node < 0) return 0;
    // The pair is searched again because the earlier check passes on only success or failure, not
    // the position where the new node goes.
    const int after = Cotation_FindNodePairInCotation(d, a, b);
    if (after < 0) return 0;
    if (Interactive_AddToUndo(pLayerCur) == 2) return 0;
    d = selectedDimension();  // the record of the layer may have moved
    Cotation_InsertNewNode(d, after, node);
    pLayerCur->wFlags |= LAYER_DIMSCHANGED;
    return 1;
}

uint8_t Interactive_RemoveNodeFmDim(const SCRIPT*) {
    COTATION* d = selectedDimension();
    const int node = pickedNode(0);
    if (!d || node < 0) return 0;
    int at = -1;
    // The two top bits of a stored entry are masked off before comparing, so an entry that carries
    // them still matches its node. The loop does not stop at a match: if the node occurs twice,
    // the later place is used.
    for (int i = 0; i < d->iNbNode; ++i)
        if ((d->piNode[i] & 0x3fffffff) == node) at = i;
    // A dimension keeps the nodes its kind needs: two, three for an outline.
    const int least = d->iType == 6 || d->iType == 7 ? 3 : 2;
    // A type 2 dimension of three nodes may lose one, a type 6 of three may not. Types 8, 9, 10
    // and 12 are refused whatever their count. Returning 1 after the beep leaves the tool running,
    // unlike the failed check for insertion.
    if (at < 0 || d->iNbNode <= least || d->iType == 8 || d->iType == 12 || d->iType == 9 || d->iType == 10) {
        Sound(1);
        return 1;
    }
    if (Interactive_AddToUndo(pLayerCur) == 2) return 0;
    // Fetched again for the same reason as in the insertion; the position found above stays valid
    // because it is an index, not a pointer.
    d = selectedDimension();
    // Closes the gap in place: removing position 1 from 4, 7, 9 gives 4, 9, 9, and the lower count
    // then hides the last entry. The array keeps its size.
    for (int i = at; i + 1 < d->iNbNode; ++i) d->piNode[i] = d->piNode[i + 1];
    --d->iNbNode;
    pLayerCur->wFlags |= LAYER_DIMSCHANGED;
    return 1;
}

// These numbers are the ones tested in selectionSuits, DimTools_CreateState and
// DimTools_DisabledReason; a new type needs a look at all four.
const SCRIPT* DimTools_ScriptOfType(int32_t type) {
    switch (type) {
    case 0: return scriptCotationAddHoriz;
    case 1: return scriptCotationAddVert;
    case 2: return scriptCotationAddReal;
    case 3: return scriptCotationAddProj;
    case 4: return scriptCotationAddRefHoriz;
    case 5: return scriptCotationAddRefVert;
    case 6: return scriptCotationAddHachures;
    case 7: return scriptCotationAddSurface;
    case 8: return scriptCotationAddAngle;
    case 9: return scriptCotationAddText;
    case 10: return scriptCotationAddImage;
    case 11: return scriptCotationAddRefReal;
    case 12: return scriptCotationAdd3PtAngle;
    default: return nullptr;
    }
}

int32_t DimTools_CreateState(int32_t command) {
    int32_t state = 0;
    const int32_t type = Cotation_GetCurrentType();
    if (command == 469 && !selectionSuits(type)) state |= kCmdDisabled;
    iCommandOriginal = type;
    // Types 9 and 10 are let through on a layer without nodes because their scripts add a node
    // under a click on a free point. The other types measure existing nodes.
    if (type == -1 || (type != 9 && type != 10 && (!pLayerCur || pLayerCur->iNbNode <= 0))) return state | kCmdDisabled;
    if (viewClass() == 3) {
        switch (type) {
        case 0: case 1: case 4: case 5: case 8: case 12: state |= kCmdDisabled; break;
        default: break;
        }
    }
    return state;
}

// Repeats the tests of DimTools_CreateState to find words for them, so a condition added there
// needs a sentence here. Unlike that function, it leaves iCommandOriginal alone.
std::string DimTools_DisabledReason(int32_t command) {
    if (command != 468 && command != 469) return {};
    const int32_t type = Cotation_GetCurrentType();
    if (type == -1) return "choose a kind of dimension in the dimension palette first";
    if (type != 9 && type != 10 && (!pLayerCur || pLayerCur->iNbNode <= 0))
        return std::string("the current layer") +
               (pLayerCur ? " \"" + LAY_NameUtf8(pLayerCur) + "\"" : std::string()) +
               " has no nodes, and a dimension measures nodes of its own layer: make the layer of the drawing "
               "current (its dimensions then belong to it)";
    // Tested before the selection, since selectionSuits also fails for these types in such a view;
    // the other order would tell the user to select nodes when the view is the obstacle.
    if (viewClass() == 3)
        switch (type) {
        case 0: case 1: case 4: case 5: case 8: case 12:
            return "this kind of dimension is drawn in a top, front or side view: choose one in the View menu";
        default: break;
        }
    if (command == 469 && !selectionSuits(type))
        return "select the nodes to measure in the current layer first (as many as the palette's kind of dimension "
               "needs)";
    return {};
}

void DimTools_ScriptInit() {
    linear(scriptCotationAddHoriz, GM_COTATION_HORIZONTALE, Place::Line);
    linear(scriptCotationAddVert, GM_COTATION_VERTICALE, Place::Line);
    linear(scriptCotationAddReal, GM_COTATION_REELLE, Place::Line);
    // Shares its ghost with the type above and differs only in placement: two more clicks give the
    // direction.
    linear(scriptCotationAddProj, GM_COTATION_REELLE, Place::Direction);
    linear(scriptCotationAddRefHoriz, GM_COTATION_HORIZONTALE, Place::Reference);
    linear(scriptCotationAddRefVert, GM_COTATION_VERTICALE, Place::Reference);
    linear(scriptCotationAddRefReal, GM_COTATION_REELLE, Place::Reference);
    hatches(scriptCotationAddHachures);
    surface(scriptCotationAddSurface);
    angle(scriptCotationAddAngle);
    angle3(scriptCotationAdd3PtAngle);
    text(scriptCotationAddText);
    image(scriptCotationAddImage);
    setStyle(scriptCotationSetStyle);
    editNodes(scriptCotationAddPointInDim, true);
    editNodes(scriptCotationRemovePointFromDim, false);
}

namespace {

// The move of a clicked selected dimension, or of its text: from the point clicked on it to the next click.
void fillDirectMoves() {
    for (auto [table, action, ghost] :
         {std::tuple{scriptTranslateCotationDirect, &Cotation_InteractiveTranslate, GM_COTATION_HANDLE | GM_RUBBERBAND},
          std::tuple{scriptTranslateCotationTextDirect, &Cotation_InteractiveTranslateText, GM_COTATION_HANDLE}}) {
        // These tables have 16 entries. The Steps class would clear kDimScriptRoom of them, 48,
        // and write past the end, hence the separate writer with its own limit of 15 steps.
        std::memset(table, 0, sizeof(SCRIPT) * 16);
        int n = 0;
        SCRIPT* const out = table;  // a structured binding is not captured by every compiler
        auto t = [&](uint32_t cls, uint32_t op, int64_t p = 0, int64_t p1 = 0, int64_t p2 = 0) {
            if (n < 15) out[n++] = SCRIPT{cls, op, p, p1, p2};
        };
        t(P, DO_SET_GLOBAL, ScriptAddr(&bPolishAllowed), 0, 1);
        t(P, DO_SET_GLOBAL, ScriptAddr(&iInteractiveUndoLevel), 48, 4);
        t(P, DO_SET_CURSOR, 0xb);
        // Takes the point under the mouse as the first pick without waiting for a click, so the
        // move starts where the dimension was clicked and the DO_GET_NODE below supplies its
        // destination.
        t(P, DO_AUTO_PICK, SP_MOUSE);
        t(P, DO_MESSAGE, 446);
        t(P, DO_SET_GHOST, int64_t(ghost));
        t(P, DO_GET_NODE, 0);
        t(P, DO_CALL, ScriptAddr(action));
        t(E, DO_REDRAW);
        t(E, DO_SET_CURSOR, 0);
        t(E, DO_MESSAGE, 445);
    }
}

}  // namespace

bool DimTools_StartDirectMove(int x, int y, uint32_t modifiers, bool start) {
    if (mouse.iKind != 4 || bInteractive || !Command_IsValid(454)) return false;
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i) {
        LAYER* l = pLayer[i];
        if (!l || LAY_IsLocked(l)) continue;
        // Layers and their selected dimensions are tried in order and the first match is taken, so
        // overlapping dimensions never start two moves.
        for (int k = 0; k < l->selCotation.iNb; ++k) {
            const int c = l->selCotation.pList[k];
            if (c < 0 || c >= l->iNbCotation) continue;
            const COTATION* d = &l->pCotation[c];
            if (d->iView != iLastShow || !Cotation_Match(x, y, l, d)) continue;
            // Without start this only answers whether a move could begin; no sound is made and no
            // script is played.
            if (!start) return true;
            const bool option = modifiers & plat::kModOption;
            // The beep still leads to a true result: the click is taken as handled. Without
            // Option, the text of a type 6 dimension moves like any other.
            if (option && d->iType == 6) Sound(1);  // a hatching moves with its nodes only
            else
                Interactive_PlayScript(option ? scriptTranslateCotationDirect : scriptTranslateCotationTextDirect,
                                       bInteractiveShot, 454, bPolish);
            return true;
        }
    }
    return false;
}

void DimTools_Install() {
    // The tables are filled before the handlers are registered, so no command can play an empty
    // one. Each builder clears its table first, which makes a second call harmless to the
    // contents.
    DimTools_ScriptInit();
    fillDirectMoves();
    Command_SetHandler(468, createTool);
    Command_SetHandler(469, createTool);
    Command_SetHandler(649, setStyleTool);
    Command_SetHandler(687, editNodesTool);
    Command_SetHandler(816, editNodesTool);
}
