// The tables of the construction and transform tools and the commands that start them.
#include "drawing/cursor.h"
#include "drawing/ghostsel.h"
#include "drawing/match.h"
#include "interactive/constools.h"
#include "interactive/tools.h"
#include "drawing/retained.h"
#include "model/bloc.h"
#include "model/heap.h"
#include "model/layer.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "modelling/pathdup.h"
#include "modelling/tube.h"
#include "view/edition.h"

// Builds the step lists that drive the construction and transform tools and ties them to command
// numbers. ConsTools_Install runs the fill functions, which write the arrays through the Table
// builder, then makes playTool the handler of the commands in kCommands. On a command, playTool
// finds the array, prepares what the tool must know beforehand (iSymmetryMode,
// pdwHorseDuplicateMode) and hands it to Interactive_PlayScript. The picks of a run gather in one
// list, so the order of pick and swap steps must match the positions that the Interactive_
// functions read back from it.
CONSTOOLTABLE scriptWarningSectionEmpty, scriptTranslate, scriptDuplicate, scriptHorseTranslate,
    scriptHorseDuplicAndTranslate, scriptTranslateDirect, scriptTranslateBibObject, scriptRotateOn2DAxis,
    scriptRotateOn3DAxis, scriptRotateBySnap, scriptScaleOnBarycenter, scriptScaleOnNode, scriptSymmetryNode,
    scriptSymmetryLine, scriptAlignOnDir, scriptAlignOnCoord, scriptInterCircleCircle, scriptInterCircleLine,
    scriptInterCircleTangent, scriptInter2CircleTangent, scriptIntersectionDroitePlan, scriptPerpendiculairePlan,
    scriptMesureDistance, scriptMesureAngle, scriptVolumeGravite, scriptMoveGrid, scriptAddPlan, scriptAddProj, scriptPatch4Points, scriptDupliquerParcours, scriptTubage;

namespace {

// The tag is the first field of a step and says how it takes part in the repetition. Two styles
// occur: many tables mark their repeated steps M, while the two horse tables put S on the step
// that starts a pass and E on the one that leads back, with P between.
constexpr uint32_t P = LC_PLAIN, M = LC_MOUSELOOP, I = LC_INNERLOOP, S = LC_LOOPSTART, E = LC_LOOPBACK,
                   X = LC_EPILOGUE;

// A stores where a global lives, not its value at install time, so a setting changed later is seen
// by the next run without filling the table again.
template <class T> int64_t A(T* p) { return ScriptAddr(p); }
int64_t F(INTERACTIVEACTION f) { return ScriptAddr(f); }

// Writes a table step after step; the end step closes it.
class Table {
public:
    explicit Table(SCRIPT* s) : s_(s)
    {
        // With every slot preset to an end step, a table is closed even without end(), and filling
        // the same array again leaves no old steps behind the new ones.
        for (int i = 0; i < kConsToolSteps; ++i)
            s_[i] = SCRIPT{0, DO_END, 0, 0, 0};
    }
    Table& operator()(uint32_t cls, uint32_t op, int64_t p = 0, int64_t p1 = 0, int64_t p2 = 0)
    {
        // The last slot is never written, so a DO_END remains there. Steps past kConsToolSteps - 1
        // are dropped silently, closing steps first, so a longer table needs a larger constant.
        if (n_ < kConsToolSteps - 1)
            s_[n_++] = SCRIPT{cls, op, p, p1, p2};
        return *this;
    }
    // The last parameter is the width of the global in bytes: 1 for the byte flags, 4 for 32-bit
    // integers. It must agree with the variable, as the stored address carries no type.
    Table& polish(uint8_t v) { return (*this)(P, DO_SET_GLOBAL, A(&bPolishAllowed), v, 1); }
    Table& undo(uint32_t cls, int32_t v) { return (*this)(cls, DO_SET_GLOBAL, A(&iInteractiveUndoLevel), v, 4); }
    Table& cursor(uint32_t cls, int mode) { return (*this)(cls, DO_SET_CURSOR, mode); }
    Table& prompt(uint32_t cls, int string, int number = 0) { return (*this)(cls, DO_MESSAGE, string, number); }
    // A test opens a block that needs its own endIf; blocks may nest, as in fillPatch. The tables
    // have no else step, so an alternative is written as a second test on the other value.
    Table& ifByte(uint32_t cls, uint8_t* global, int value) { return (*this)(cls, DO_IF_EQUAL, A(global), value, 1); }
    Table& ifInt(uint32_t cls, int32_t* global, int value) { return (*this)(cls, DO_IF_EQUAL, A(global), value, 4); }
    Table& endIf(uint32_t cls) { return (*this)(cls, DO_ENDIF); }
    Table& call(uint32_t cls, INTERACTIVEACTION f) { return (*this)(cls, DO_CALL, F(f)); }
    // Where a table sets bPolishAllowed to 1, click counts down over the picks of a pass and
    // reaches 0 at the last one: scriptRotateBySnap goes 5, 4, 3, 2, 1, 0. A DO_GET_VECTOR step
    // takes two numbers, one for each of its points. A pick added to such a table means
    // renumbering those before it.
    Table& node(uint32_t cls, int64_t flags, int64_t click = 0) { return (*this)(cls, DO_GET_NODE, flags, click); }
    Table& ghost(uint32_t cls, int64_t mask) { return (*this)(cls, DO_SET_GHOST, mask); }
    // The adjust handler (569, 570, 864, 865) of the step just added, which waits for a node.
    Table& scanner(INTERACTIVESCANNER f)
    {
        // Overwrites the third parameter of the step written last, so the call must follow its
        // node step directly; with another step between them, that step would receive the handler.
        if (n_ > 0) s_[n_ - 1].i64Param2 = ScriptAddr(f);
        return *this;
    }
    // The procedure goes in the second parameter and the first stays 0, the same layout that
    // DO_REMOVE_RETAINED_GHOST uses in scriptMesureAngle to name the guide it drops.
    Table& retain(uint32_t cls, RETAINEDGHOSTPROC f) { return (*this)(cls, DO_ADD_RETAINED_GHOST, 0, ScriptAddr(f)); }
    // The common closing steps: cursor 0, the idle prompt, the numeric bar back (when the bar was shown outside
    // polish mode only, under that test).
    Table& close(bool bar, bool barUnderPolishTest)
    {
        // The two flags must reflect how the table turned the bar on: true, true when
        // DO_NUMERIC_ON stood under the binPolish test, and true, false when it was unconditional.
        // The steps are tagged X, so they belong to the epilogue and are not repeated with the
        // passes.
        cursor(X, 0).prompt(X, 445);
        if (bar && barUnderPolishTest)
            ifByte(X, &binPolish, 0)(X, DO_NUMERIC_RESTORE).endIf(X);
        else if (bar)
            (*this)(X, DO_NUMERIC_RESTORE);
        return end();
    }
    Table& end() { return (*this)(0, DO_END); }
    // The rotation tools record the dimensions too when they turn with the geometry.
    Table& rotationUndo()
    {
        // The flag is tested when the tool starts, and Interactive_Rotate later passes the same
        // bRotateDims to Selection_Rotate, so the undo level fits what the rotation will touch.
        ifByte(P, &bRotateDims, 1).undo(P, 49).endIf(P);
        return ifByte(P, &bRotateDims, 0).undo(P, 33).endIf(P);
    }

private:
    SCRIPT* s_;
    int n_ = 0;
};

// The two-stage moves up to the placing pick: the base point puts the working depth through it and gets its
// axis along the view's depth, the second pick gives the direction; the duplicating form copies the selection at
// the start of each pass.
Table& horseBase(Table& t, bool moveOnly)
{
    // iHorseScannerState is a global that outlives a run, so it goes back to 0 before the first
    // pick.
    t.polish(0).undo(P, -1)(P, DO_SET_GLOBAL, A(&iHorseScannerState), 0, 4);
    t(P, DO_IF_NO_SELECTION_RUN, A(scriptWarningSectionEmpty))(P, DO_NUMERIC_ON);
    // The moving form records the layers once, ahead of the loop start. The copying form leaves
    // this to Interactive_HorseDuplicate, which records at each pass before it adds the copies.
    if (moveOnly)
        t.call(P, Interactive_HorseTranslateUndo);
    // S decides what a pass repeats. For the move it sits here, so each pass asks for a new base
    // point; for the copies it sits on the duplication further down, so base and direction are
    // picked once and serve for all the passes.
    t(moveOnly ? S : P, DO_PUSH_VIEW)(P, DO_SET_CONSTRAINT, 0).cursor(P, 0x11).prompt(P, 778).node(P, 0);
    // Interactive_RotateOrtho needs the base point as the last pick: it leaves two nodes in the
    // list, the axis point and then the base, before the direction is asked for.
    t(P, DO_SET_DEPTH, 0).call(P, Interactive_RotateOrtho).ghost(P, GM_RUBBERBAND).cursor(P, 0x11).prompt(P, 779);
    // The list now reads axis point, base, direction. The swap exchanges the last two, giving axis
    // point, direction, base, so that the base stands just before the placing pick.
    t.node(P, 0)(P, DO_POP_VIEW)(P, DO_SWAP_PICKED, -1);
    if (!moveOnly)
        t.call(S, Interactive_HorseDuplicate);
    return t.cursor(P, 0xb).ghost(P, GM_SELECTION_HORSE_TRANSLATE).prompt(P, 780);
}

void fillMoves()
{
    Table(scriptWarningSectionEmpty).prompt(P, 448)(P, DO_SOUND, 1).end();

    // A pass takes a base point and a destination, and DO_KEEP_PICKED 0 then empties the list so
    // that the next pass starts from a new base. The undo level and the selection test are P
    // steps, done once before the loop.
    Table(scriptTranslate)
        .polish(1)
        .undo(P, 33)(P, DO_IF_NO_SELECTION_RUN, A(scriptWarningSectionEmpty))
        .ifByte(P, &binPolish, 0)(P, DO_NUMERIC_ON)
        .endIf(P)
        .cursor(P, 0xb)
        .prompt(P, 446)
        .node(M, 0, 1)
        .ghost(M, GM_RUBBERBAND | GM_SELECTION_TRANSLATE)(M, DO_GET_NODE, 0, 0, 0)
        .scanner(Interactive_TranslateScanner)
        .call(M, Interactive_Translate)(M, DO_REDRAW)(M, DO_KEEP_PICKED, 0)
        .close(true, true);

    // The base is not asked for: the first node of the selection is picked automatically, which
    // gives Interactive_Translate its two nodes after a single click. The copy is made after that
    // click, so leaving at the prompt adds nothing to the model.
    Table(scriptDuplicate)
        .polish(0)
        .undo(P, -1)(P, DO_IF_NO_SELECTION_RUN, A(scriptWarningSectionEmpty))
        .cursor(P, 0xb)(P, DO_NUMERIC_ON)
        .prompt(P, 446)(M, DO_AUTO_PICK, SP_FIRST_NODE_OF_SELECTION)
        .ghost(M, GM_SELECTION_TRANSLATE)
        .node(M, 0)(M, DO_DUPLICATE_SELECTION)
        .call(M, Interactive_Translate)(M, DO_REDRAW)(M, DO_KEEP_PICKED, 0)
        .close(true, false);

    {
        // A pass is base, direction and placing pick, and the list is emptied at its end because
        // the next pass picks a new base.
        Table t(scriptHorseTranslate);
        horseBase(t, true)(P, DO_GET_NODE, 0, 0, 0).scanner(Interactive_HorseTranslateScanner);
        t.call(P, Interactive_HorseTranslate)(P, DO_REDRAW)(E, DO_KEEP_PICKED, 0).close(true, false);
    }
    Table t(scriptHorseDuplicAndTranslate);
    // Three picks survive each pass (axis point, direction, base), so the next one lacks just the
    // placing pick. As a pass begins by making its copy, an abort can leave one that has not been
    // placed; the epilogue therefore runs the undo when bUserAbort is 1, after
    // Interactive_HorseCleanUp has freed the layer map.
    horseBase(t, false)(P, DO_GET_NODE, SP_CLICTIME).scanner(Interactive_HorseTranslateScanner)(P, DO_IF_LONG_CLICK)(
        P, DO_NEXT)
        .endIf(P)(P, DO_KEEP_PICKED, 3)
        .call(P, Interactive_HorseTranslate)(E, DO_REDRAW)
        .cursor(X, 0)
        .prompt(X, 445)
        .call(X, Interactive_HorseCleanUp)
        .ifByte(X, &bUserAbort, 1)
        .call(X, Interactive_ExecuteUndo)
        .endIf(X)(X, DO_NUMERIC_RESTORE)(X, DO_REDRAW)
        .end();

    // The modifier state read into inRegA chooses between move and copy. The copy also sets
    // iCommand to 461: Interactive_Translate turns down a zero move for 454 alone, so a copy put
    // down on its original still goes through. The start is taken at the mouse, and if the list
    // holds just that node after the node step, a second automatic pick supplies the destination,
    // as Interactive_Translate does nothing with fewer than two.
    Table(scriptTranslateDirect)
        .polish(0)(P, DO_READ_MODIFIERS, 0x800, A(&inRegA))
        .ifInt(P, &inRegA, 0)
        .undo(P, 33)
        .endIf(P)(P, DO_IF_NOT_EQUAL, A(&inRegA), 0)
        .undo(P, -1)(P, DO_SET_GLOBAL, A(&iCommand), 461, 4)(P, DO_DUPLICATE_SELECTION)
        .endIf(P)
        .cursor(P, 0xb)(P, DO_NUMERIC_ON)(P, DO_AUTO_PICK, SP_MOUSE)
        .ifByte(X, &bBlockZinOrthoView, 1)(P, DO_PUSH_VIEW)(P, DO_SET_DEPTH, 0, 1)
        .endIf(P)
        .prompt(P, 446)
        .ghost(P, GM_SELECTION_TRANSLATE)
        .node(M, 0)
        .scanner(Interactive_TranslateScanner)
        .ifInt(P, &inNbNode, 1)(P, DO_AUTO_PICK, SP_MOUSE)
        .endIf(P)
        .call(P, Interactive_Translate)
        .ifByte(X, &bBlockZinOrthoView, 1)(P, DO_POP_VIEW)
        .endIf(P)(P, DO_REDRAW)
        .close(true, false);

    // The start point comes from the first snap when match.bSnapFrames is 1, otherwise from the
    // first node of the selection. On a user abort the epilogue calls
    // Interactive_DeleteLastObject, which takes back one undo step.
    Table(scriptTranslateBibObject)
        .polish(0)
        .undo(P, 0)
        .cursor(P, 0xb)(P, DO_NUMERIC_ON)
        .ifByte(P, &match.bSnapFrames, 1)(P, DO_AUTO_PICK, SP_FIRST_SNAP)
        .endIf(P)
        .ifByte(P, &match.bSnapFrames, 0)(P, DO_AUTO_PICK, SP_FIRST_NODE_OF_SELECTION)
        .endIf(P)
        .prompt(P, 446)
        .ghost(P, GM_SELECTION_TRANSLATE)
        .node(M, 0)
        .scanner(Interactive_TranslateScanner)
        .ifInt(P, &inNbNode, 1)(P, DO_AUTO_PICK, SP_MOUSE)
        .endIf(P)
        .call(P, Interactive_Translate)(P, DO_REDRAW)
        .cursor(X, 0)
        .prompt(X, 445)(X, DO_NUMERIC_RESTORE)
        .ifByte(X, &bUserAbort, 1)
        .call(P, Interactive_DeleteLastObject)(X, DO_REDRAW)
        .endIf(X)
        .end();
}

void fillRotations()
{
    // Interactive_Rotate reads the list from its end, so the order matters. The base pick becomes
    // axis point and base, the next pick is the reference, and the swap gives axis point,
    // reference, base before the angle pick. A long click on that pick asks for one more point;
    // the angle is then measured along the line of the last two picks instead of from the base.
    Table(scriptRotateOn2DAxis)
        .polish(0)
        .rotationUndo()(P, DO_IF_NO_SELECTION_RUN, A(scriptWarningSectionEmpty))(P, DO_NUMERIC_ON)
        .prompt(P, 446)(M, DO_PUSH_VIEW)(M, DO_SET_CONSTRAINT, 0)
        .cursor(M, 0x11)
        .node(M, 0)(M, DO_POP_VIEW)(M, DO_PUSH_VIEW)(M, DO_SET_DEPTH, 0)
        .call(M, Interactive_RotateOrtho)
        .ghost(M, GM_RUBBERBAND)
        .cursor(M, 0x11)
        .node(M, 0)
        .ghost(M, GM_ANGLE | GM_SELECTION_ROTATE)
        .prompt(M, 651)(M, DO_SWAP_PICKED, -1)
        .cursor(M, 3)
        .node(M, SP_CLICTIME)(M, DO_IF_LONG_CLICK)
        .ghost(M, GM_RUBBERBAND)
        .node(M, 0)
        .endIf(M)
        .call(M, Interactive_Rotate)(M, DO_POP_VIEW)(M, DO_REDRAW)(M, DO_KEEP_PICKED, 0)
        .close(true, false);

    // The axis is given by two picks here, so Interactive_RotateOrtho is not needed. After the
    // reference pick and the swap the list is first axis point, reference, second axis point, then
    // the angle pick: the same four places as in the 2D tool.
    Table(scriptRotateOn3DAxis)
        .polish(0)
        .rotationUndo()(P, DO_IF_NO_SELECTION_RUN, A(scriptWarningSectionEmpty))(P, DO_NUMERIC_ON)
        .prompt(P, 446)(M, DO_PUSH_VIEW)(M, DO_SET_CONSTRAINT, 0)
        .cursor(M, 0x11)
        .node(M, 0)(M, DO_POP_VIEW)(M, DO_PUSH_VIEW)
        .ghost(M, GM_RUBBERBAND)
        .cursor(M, 0x11)
        .node(M, 0)(M, DO_SET_DEPTH, 1)
        .ghost(M, GM_RUBBERBAND)
        .cursor(M, 0x11)
        .node(M, 0)
        .ghost(M, GM_ANGLE | GM_SELECTION_ROTATE)
        .prompt(M, 651)(M, DO_SWAP_PICKED, -1)
        .cursor(M, 3)
        .node(M, 0)
        .call(M, Interactive_Rotate)(M, DO_POP_VIEW)(M, DO_REDRAW)(M, DO_KEEP_PICKED, 0)
        .close(true, false);

    // Two groups of three picks, the source frame and then the target frame. The swap after the
    // second pick of a group puts its origin in the middle, so Interactive_RotateBySnaps finds the
    // origins at indices 1 and 4. The source plane is retained as a guide while the target is
    // picked.
    Table(scriptRotateBySnap)
        .polish(1)
        .undo(P, 33)
        .cursor(P, 0x11)(M, DO_CLEAR_RETAINED_GHOSTS)
        .prompt(M, 621)
        .ghost(M, GM_RUBBERBAND)
        .node(M, SP_GHOST_NOT_CLEAR, 5)
        .prompt(M, 622)
        .ghost(M, GM_RUBBERBAND)
        .node(M, SP_GHOST_NOT_CLEAR, 4)(M, DO_SWAP_PICKED, -1)
        .prompt(M, 623)
        .ghost(M, GM_GETPLANE)
        .node(M, SP_GHOST_NOT_CLEAR, 3)
        .call(M, Interactive_PlaneDrawGhost)
        .retain(M, Interactive_PlaneDrawGhost)
        .prompt(M, 624)
        .node(M, SP_GHOST_NOT_CLEAR, 2)
        .prompt(M, 625)
        .ghost(M, GM_RUBBERBAND)
        .node(M, SP_GHOST_NOT_CLEAR, 1)(M, DO_SWAP_PICKED, -1)
        .prompt(M, 626)
        .ghost(M, GM_GETPLANE)
        .node(M, SP_GHOST_NOT_CLEAR, 0)
        .call(M, Interactive_RotateBySnaps)(M, DO_KEEP_PICKED, 0)(X, DO_REMOVE_RETAINED_GHOST, 0, 0)
        .cursor(X, 0)
        .prompt(X, 445)(X, DO_REDRAW)
        .end();

    // One pick and no loop. Interactive_Scale recognises this tool by its ghost bit, so the ghost
    // step must stay in place before the call. Leaving without a pick still runs a recalculation,
    // through the test on inNbNode.
    Table(scriptScaleOnBarycenter)
        .polish(0)
        .undo(P, 33)(P, DO_IF_NO_SELECTION_RUN, A(scriptWarningSectionEmpty))(P, DO_NUMERIC_ON)
        .prompt(P, 558)
        .ghost(P, GM_SELECTION_SCALE_BARYCENTER)
        .cursor(P, 0x14)
        .node(P, 0)
        .call(P, Interactive_Scale)
        .ifInt(X, &inNbNode, 0)(X, DO_CALCUL, 5)
        .endIf(X)(X, DO_REDRAW)
        .close(true, false);

    // The centre is picked first and the scaling pick second, as Interactive_Scale takes the
    // centre from the place before the last. The cursor and the prompt change within a pass, so
    // both are set again at its start.
    Table(scriptScaleOnNode)
        .polish(0)
        .undo(P, 33)(P, DO_IF_NO_SELECTION_RUN, A(scriptWarningSectionEmpty))(P, DO_NUMERIC_ON)
        .prompt(M, 446)
        .cursor(M, 0x11)
        .node(M, 0)
        .prompt(M, 558)
        .ghost(M, GM_SELECTION_SCALE_ON_NODE)
        .cursor(M, 0x14)
        .node(M, 0)
        .call(M, Interactive_Scale)(M, DO_REDRAW)(M, DO_KEEP_PICKED, 0)
        .close(true, false);
}

// The one-pick tools that end after their call: the symmetries and the alignment on a direction.
void fillOnePick(SCRIPT* table, int32_t undo, int cursor, int promptString, bool vector, INTERACTIVEACTION action)
{
    Table t(table);
    t.polish(1).undo(P, undo).ifByte(P, &binPolish, 0)(P, DO_NUMERIC_ON).endIf(P).cursor(P, cursor).prompt(
        P, promptString);
    // The line tools need two points, which DO_GET_VECTOR collects in one step; the point mirror
    // manages with a single node.
    if (vector)
        t(P, DO_GET_VECTOR, 0, 1, 0);
    else
        t.node(P, 0, 0);
    t.call(P, action)(X, DO_REDRAW).close(true, true);
}

// The tools along a path: a reference node first when the setting asks for it, then the path's start node.
void alongPath(SCRIPT* table, uint8_t* byClick, INTERACTIVEACTION action)
{
    // The setting is tested through its address when the tool runs. The reference node must come
    // first: the functions called here take the path from the last pick and the reference from the
    // one before it.
    Table t(table);
    t.polish(1).undo(P, -17).cursor(P, 0x11).ifByte(P, byClick, 1).prompt(P, 556);
    t.node(P, SP_NODECONSULTMUSTALLREADYEXIST, 1).endIf(P).prompt(P, 557).node(P, SP_NODECONSULTMUSTALLREADYEXIST, 0);
    t.call(P, action).cursor(X, 0).prompt(X, 445).end();
}

void fillSymmetries()
{
    // The mirror tables serve several commands each. They hold no mode themselves; playTool puts
    // the command number in iSymmetryMode before the run, and Interactive_Symmetry decides from it
    // between copy and in-place mirror, point and line.
    fillOnePick(scriptSymmetryNode, -1, 0xd, 446, false, Interactive_Symmetry);
    fillOnePick(scriptSymmetryLine, -1, 0xc, 447, true, Interactive_Symmetry);
    fillOnePick(scriptAlignOnDir, 33, 0x12, 447, true, Interactive_AlignOnDir);

    alongPath(scriptDupliquerParcours, &bDupliquerParcours_Clic, Interactive_DupliquerParcours);
    alongPath(scriptTubage, &bTubage_Clic, Interactive_Tubage);

    // Unlike the tools of fillOnePick this one repeats, and it recalculates after each pick
    // because Interactive_AlignOnCoord does not do so itself.
    Table(scriptAlignOnCoord)
        .polish(1)
        .undo(P, 33)
        .ifByte(P, &binPolish, 0)(P, DO_NUMERIC_ON)
        .endIf(P)
        .cursor(M, 0x11)
        .prompt(M, 446)
        .node(M, 0, 0)
        .call(M, Interactive_AlignOnCoord)(M, DO_CALCUL, 5)(M, DO_REDRAW)
        .close(true, true);
}

// The first circle of the intersection and tangent tools: centre (no constraint), then a point on it.
Table& firstCircle(Table& t, int centreClick, int radiusClick, bool cursorInLoop)
{
    // The constraint is lifted for the centre alone: the pushed view state comes back before the
    // radius is picked.
    t(M, DO_PUSH_VIEW)(M, DO_SET_CONSTRAINT, 0);
    // Needed where the pass changes the cursor later, as the line and tangent tools do; otherwise
    // their second pass would start with the cursor of the last pick. The two-circle tools keep
    // one cursor and set it once before the loop.
    if (cursorInLoop)
        t.cursor(M, 0x13);
    t.node(M, 0, centreClick)(M, DO_POP_VIEW)
        .ghost(M, GM_CIRCLE_CENTER_RADIUS | GM_RUBBERBAND)
        .prompt(M, 462)
        .node(M, SP_GHOST_NOT_CLEAR, radiusClick)
        .call(M, Interactive_InterCircleCircleDrawGhost)
        .retain(M, Interactive_InterCircleCircleDrawGhost);
    return t;
}

// The second circle of the two-circle tools, its rubber band with the extra figure, its guide kept.
Table& secondCircle(Table& t, GHOSTMODE extra)
{
    // The picks here are numbered 1 and 0, so firstCircle must be given 3 and 2 ahead of it. The
    // constraint is again lifted for the centre pick alone.
    t.prompt(M, 461)(M, DO_PUSH_VIEW)(M, DO_SET_CONSTRAINT, 0).node(M, 0, 1)(M, DO_POP_VIEW);
    t.ghost(M, GM_CIRCLE_CENTER_RADIUS | extra | GM_RUBBERBAND).prompt(M, 462).node(M, SP_GHOST_NOT_CLEAR, 0);
    return t.retain(M, Interactive_InterCircleCircleDrawGhost2);
}

void fillCircles()
{
    {
        Table t(scriptInterCircleCircle);
        t.polish(1).undo(P, 33)(P, DO_CLEAR_SELECTION).cursor(P, 0x13).prompt(P, 461)(M, DO_CLEAR_RETAINED_GHOSTS);
        firstCircle(t, 3, 2, false);
        secondCircle(t, 0)
            .call(M, Interactive_InterCircleCircle)(M, DO_KEEP_PICKED, 0)(X, DO_CLEAR_RETAINED_GHOSTS)
            .cursor(X, 0)
            .prompt(X, 445)
            .end();
    }
    {
        // The line that follows the circle is one vector step with the numbers 1 and 0, so this
        // tool also makes four picks and starts its circle at 3.
        Table t(scriptInterCircleLine);
        t.polish(1).undo(P, 33)(P, DO_CLEAR_SELECTION).cursor(P, 0x13).prompt(M, 461)(M, DO_CLEAR_RETAINED_GHOSTS);
        firstCircle(t, 3, 2, true)
            .prompt(M, 447)
            .cursor(M, 0x12)(M, DO_GET_VECTOR, SP_GHOST_NOT_CLEAR, 1, 0)
            .retain(M, Interactive_InterCircleLineDrawGhost)
            .call(M, Interactive_InterCircleLine)(M, DO_KEEP_PICKED, 0)(X, DO_CLEAR_RETAINED_GHOSTS)
            .cursor(X, 0)
            .prompt(X, 445)
            .end();
    }
    {
        // A single point follows the circle, hence three picks numbered 2, 1, 0.
        Table t(scriptInterCircleTangent);
        t.polish(1).undo(P, 35)(P, DO_CLEAR_SELECTION).prompt(M, 461)(M, DO_CLEAR_RETAINED_GHOSTS);
        firstCircle(t, 2, 1, true)
            .prompt(M, 446)
            .cursor(M, 0x11)
            .ghost(M, GM_DUALTANGENTS)
            .node(M, SP_GHOST_NOT_CLEAR, 0)
            .call(M, Interactive_InterCircleTangent)
            .call(M, Interactive_InterCircleTangentDrawGhost)(M, DO_KEEP_PICKED, 0)(X, DO_REMOVE_RETAINED_GHOST, 0, 0)
            .cursor(X, 0)
            .prompt(X, 445)
            .end();
    }
    {
        Table t(scriptInter2CircleTangent);
        t.polish(1).undo(P, 35)(P, DO_CLEAR_SELECTION).cursor(P, 0x13).prompt(M, 461)(M, DO_CLEAR_RETAINED_GHOSTS);
        firstCircle(t, 3, 2, false);
        secondCircle(t, GM_EIGHTTANGENTS)
            .call(M, Interactive_Inter2CircleTangent)(M, DO_KEEP_PICKED, 0)(P, DO_CLEAR_RETAINED_GHOSTS)
            .cursor(X, 0)
            .prompt(X, 445)
            .end();
    }
}

// The plane of three picks with its guide, the first at click `first`.
Table& planePicks(Table& t, uint32_t cls, int first)
{
    // The three picks use the numbers first, first - 1 and first - 2. With first at 3 they are 3,
    // 2 and 1, which leaves 0 for the point picked afterwards. The guide is both drawn at once and
    // retained.
    t.prompt(cls, 498).cursor(cls, 0x11).node(cls, 0, first).prompt(cls, 499).ghost(cls, GM_RUBBERBAND);
    t.node(cls, SP_GHOST_NOT_CLEAR, first - 1).prompt(cls, 500).ghost(cls, GM_GETPLANE);
    t.node(cls, SP_GHOST_NOT_CLEAR, first - 2);
    return t.call(cls, Interactive_PlaneDrawGhost).retain(cls, Interactive_PlaneDrawGhost);
}

void fillPatch()
{
    Table t(scriptPatch4Points);
    t.polish(1).undo(P, -17)(P, DO_CLEAR_SELECTION)(P, DO_NUMERIC_ON).cursor(P, 0x11);
    t(P, DO_SET_GLOBAL, A(&inRegA), 0, 0);  // width 0: changes nothing, inRegA starts at 0
    // Corners 1 to 3 get the click numbers 3, 2, 1. The third one also asks for the click time,
    // because its length decides whether a fourth corner follows.
    for (int corner = 1; corner <= 3; ++corner)
        t.prompt(M, 553, corner).ghost(M, GM_RUBBERBAND).node(M, SP_GHOST_NOT_CLEAR | (corner == 3 ? int64_t(SP_CLICTIME) : 0),
                                                                3 - (corner - 1));
    // A short third click asks for the fourth corner, numbered 0. After a long one the patch is
    // made at once from three.
    t(M, DO_IF_SHORT_CLICK).prompt(M, 553, 4).ghost(M, GM_RUBBERBAND).node(M, 0, 0).endIf(M);
    // inRegA serves as a flag that a patch was made. It has to be set after the call and before
    // the next pass, as the closing test relies on it.
    t.call(M, Interactive_Patch)(M, DO_SET_GLOBAL, A(&inRegA), 1, 4)(M, DO_KEEP_PICKED, 0);
    // Left with three corners and no patch yet: the triangular patch of those three.
    t.ifInt(P, &inRegA, 0).ifInt(P, &inNbNode, 3).call(P, Interactive_Patch).endIf(P).endIf(P);
    t.cursor(X, 0).prompt(X, 445)(X, DO_NUMERIC_RESTORE).end();
}

void fillPlanes()
{
    {
        // Five picks make a pass: the plane takes 4, 3 and 2, and the vector step takes 1 and 0
        // for the line. The plane's guide is dropped at the start of each pass, before the new
        // plane is picked.
        Table t(scriptIntersectionDroitePlan);
        t.polish(1).undo(P, 33)(P, DO_CLEAR_SELECTION).prompt(M, 498)(M, DO_CLEAR_RETAINED_GHOSTS).cursor(M, 0x11);
        t.node(M, 0, 4).prompt(M, 499).ghost(M, GM_RUBBERBAND).node(M, SP_GHOST_NOT_CLEAR, 3).prompt(M, 500);
        t.ghost(M, GM_GETPLANE).node(M, SP_GHOST_NOT_CLEAR, 2).call(M, Interactive_PlaneDrawGhost);
        t.retain(M, Interactive_PlaneDrawGhost).prompt(M, 447).cursor(M, 0x12);
        t(M, DO_GET_VECTOR, SP_NOD_GET_PLANEINTERSECT, 1, 0).call(M, Interactive_IntersectionDroitePlan);
        t(M, DO_KEEP_PICKED, 0)(X, DO_REMOVE_RETAINED_GHOST, 0, 0).cursor(X, 0).prompt(X, 445).end();
    }
    {
        Table t(scriptPerpendiculairePlan);
        t.polish(1).undo(P, 35)(P, DO_CLEAR_SELECTION).ifByte(P, &binPolish, 0)(P, DO_NUMERIC_ON).endIf(P);
        // The plane is picked once; the loop then projects one point after the other onto it, the picked list
        // keeping the plane's three points.
        t.cursor(P, 0x11)(P, DO_CLEAR_RETAINED_GHOSTS);
        // The plane steps are tagged P and the steps after them M, which is what keeps the plane
        // out of the repetition.
        planePicks(t, P, 3)
            .prompt(M, 446)
            .ghost(M, GM_PERPENDICULAIRE_PLAN)
            .cursor(M, 2)
            .node(M, SP_CLICTIME, 0)
            .call(M, Interactive_PerpendiculairePointPlan)(M, DO_KEEP_PICKED, 3)(X, DO_REMOVE_RETAINED_GHOST, 0, 0)
            .ifByte(X, &binPolish, 0)(X, DO_NUMERIC_RESTORE)
            .endIf(X)
            .cursor(X, 0)
            .prompt(X, 445)
            .end();
    }
}

// The working plane of three picks, and the projection of a plane and a direction: named or the current one by
// the command.
void fillPlaneRecords()
{
    {
        Table t(scriptAddPlan);
        t.polish(1)(P, DO_CLEAR_SELECTION).ifByte(P, &binPolish, 0)(P, DO_NUMERIC_ON).endIf(P).cursor(P, 0x11);
        t.prompt(M, 498).ghost(M, GM_RUBBERBAND).node(M, SP_GHOST_NOT_CLEAR, 2).prompt(M, 499);
        t.ghost(M, GM_RUBBERBAND).node(M, SP_GHOST_NOT_CLEAR, 1).prompt(M, 500).ghost(M, GM_GETPLANE);
        t(M, DO_SWAP_PICKED, -1).node(M, SP_GHOST_NOT_CLEAR, 0)(M, DO_SWAP_PICKED, -2);
        // Commands 608 and 768 share this table, so the choice is made inside it from iCommand; a
        // further command on the same table needs its own test here.
        t.ifInt(M, &iCommand, 768).call(M, Interactive_AddCurrentPlan).endIf(M);
        t.ifInt(M, &iCommand, 608).call(M, Interactive_AddPlan).endIf(M)(M, DO_KEEP_PICKED, 0).close(true, true);
    }
    Table t(scriptAddProj);
    t.polish(1)(P, DO_CLEAR_SELECTION).ifByte(P, &binPolish, 0)(P, DO_NUMERIC_ON).endIf(P);
    t(M, DO_CLEAR_RETAINED_GHOSTS).cursor(M, 0x11).prompt(M, 498).node(M, 0, 4).prompt(M, 499);
    t.ghost(M, GM_RUBBERBAND).node(M, SP_GHOST_NOT_CLEAR, 3).prompt(M, 500).ghost(M, GM_GETPLANE);
    t.node(M, SP_GHOST_NOT_CLEAR, 2).call(M, Interactive_PlaneDrawGhost).retain(M, Interactive_PlaneDrawGhost);
    t.prompt(M, 501).cursor(M, 0x12)(M, DO_GET_VECTOR, SP_NOD_GET_PLANEINTERSECT, 1, 0);
    // As with the plane, iCommand separates the two commands, 812 and 610, that share the table.
    t.ifInt(M, &iCommand, 812).call(M, Interactive_AddCurrentProj).endIf(M);
    t.ifInt(M, &iCommand, 610).call(M, Interactive_AddProj).endIf(M)(M, DO_KEEP_PICKED, 0);
    t(X, DO_REMOVE_RETAINED_GHOST, 0, 0).close(true, true);
}

void fillMeasures()
{
    Table(scriptMesureDistance)
        .polish(1)
        .cursor(P, 0x12)
        .prompt(M, 447)(M, DO_GET_VECTOR, 0, 1, 0)
        .call(M, Interactive_MesureDistance)(M, DO_KEEP_PICKED, 0)
        .cursor(X, 0)
        .end();

    // The first line is drawn from the picked nodes and retained while the second is picked. That
    // guide is removed by name at the end of a pass, and the epilogue removes what is left when
    // the tool is quit in between.
    Table(scriptMesureAngle)
        .polish(1)
        .cursor(P, 0x12)
        .prompt(M, 456)(M, DO_GET_VECTOR, 0, 3, 2)
        .call(M, Interactive_RedrawPinNodePointsAsSegments)
        .retain(M, Interactive_RedrawPinNodePointsAsSegments)
        .prompt(M, 457)(M, DO_GET_VECTOR, 0, 1, 0)
        .call(M, Interactive_MesureAngle)
        .call(M, Interactive_RedrawPinNodePointsAsSegments)(M, DO_KEEP_PICKED, 0)(
            M, DO_REMOVE_RETAINED_GHOST, 0, F(Interactive_RedrawPinNodePointsAsSegments))(X, DO_REMOVE_RETAINED_GHOST, 0,
                                                                                          0)
        .cursor(X, 0)
        .end();

    // With bObjectChoise at 1 the jump of -1 returns to the node step, so objects are gathered
    // until the picking ends; at 0 a single object is taken. An empty list finishes the tool
    // before the calculation.
    Table(scriptVolumeGravite)
        .polish(0)
        .undo(P, 43)(P, DO_CLEAR_SELECTION)
        .cursor(P, 0x15)
        .ifByte(P, &bObjectChoise, 1)
        .prompt(P, 559)
        .node(I, SP_NODECONSULTMUSTALLREADYEXIST | SP_OBJECTNODE)(I, DO_JUMP, -1)
        .endIf(P)
        .ifByte(P, &bObjectChoise, 0)
        .prompt(P, 560)
        .node(P, SP_NODECONSULTMUSTALLREADYEXIST | SP_OBJECTNODE)
        .endIf(P)
        .ifInt(P, &inNbNode, 0)(P, DO_FINISH)
        .endIf(P)
        .call(P, Interactive_VolumeGravite)
        .cursor(X, 0)
        .end();

    Table(scriptMoveGrid)
        .polish(1)
        .ifByte(P, &binPolish, 0)(P, DO_NUMERIC_ON)
        .endIf(P)
        .cursor(P, 0x10)
        .prompt(P, 446)
        .node(P, 0, 0)
        .call(P, Interactive_MoveGrid)(P, DO_REDRAW)
        .close(true, true);
}

struct COMMANDSCRIPT {
    int32_t command;
    SCRIPT* script;
};
// Several commands may share a table. Where their effects differ, the tool tells them apart by
// iSymmetryMode (mirrors, alignment on a direction) or by iCommand (722 to 724, 608 and 768, 610
// and 812). The rows hold addresses of the arrays, so they stand before the arrays are filled.
const COMMANDSCRIPT kCommands[] = {
    {454, scriptTranslate},         {461, scriptDuplicate},        {807, scriptHorseTranslate},
    {808, scriptHorseDuplicAndTranslate}, {455, scriptRotateOn2DAxis}, {676, scriptRotateOn3DAxis},
    {767, scriptRotateBySnap},      {456, scriptScaleOnBarycenter}, {677, scriptScaleOnNode},
    {457, scriptSymmetryNode},      {458, scriptSymmetryNode},     {547, scriptSymmetryNode},
    {548, scriptSymmetryNode},      {459, scriptSymmetryLine},     {460, scriptSymmetryLine},
    {549, scriptSymmetryLine},      {550, scriptSymmetryLine},     {464, scriptAlignOnDir},
    {465, scriptAlignOnDir},        {722, scriptAlignOnCoord},     {723, scriptAlignOnCoord},
    {724, scriptAlignOnCoord},      {427, scriptInterCircleCircle}, {428, scriptInterCircleLine},
    {429, scriptInterCircleTangent}, {430, scriptInter2CircleTangent}, {431, scriptIntersectionDroitePlan},
    {643, scriptPerpendiculairePlan}, {478, scriptMesureDistance}, {714, scriptMesureDistance},
    {479, scriptMesureAngle},       {482, scriptVolumeGravite},    {639, scriptVolumeGravite},
    {355, scriptMoveGrid},          {608, scriptAddPlan},          {768, scriptAddPlan},
    {610, scriptAddProj},           {812, scriptAddProj},          {448, scriptPatch4Points},
    {691, scriptDupliquerParcours}, {453, scriptTubage},
};

// Starts the command's tool; the mirror and align tools learn their mode from the command first, and the
// duplicate-and-move tool asks for the destination layer and whether it repeats.
int32_t playTool(COMMANDCALL& call)
{
    if (Command_Gate(call, 0))
        return call.state;
    const SCRIPT* script = ConsTools_ScriptOfCommand(call.id);
    if (!script)
        return Command_Finish(call, CommandOutcome::Declined);
    uint8_t shot = bInteractiveShot;
    uint8_t polish = bPolish;
    // The direct move is command 454 with a special parameter. It replaces the table found by the
    // lookup and overrides the current settings: one run, polish off.
    if (call.id == 454 && call.p1 == kDirectMoveParam)
        script = scriptTranslateDirect, shot = 1, polish = 0;
    // Must be set before the script starts, since the called functions read the mode and not the
    // command. The arrays are compared by address.
    if (script == scriptSymmetryNode || script == scriptSymmetryLine || script == scriptAlignOnDir)
        iSymmetryMode = call.id;
    // While a tool is already interactive the question is skipped and the current layer map stays
    // in use.
    if (script == scriptHorseDuplicAndTranslate && !bInteractive) {
        uint8_t repeat = 0;
        uint32_t* map = Duplicate_DialogMain(&repeat);
        // A null map is not a cancel: the tool then runs and duplicates without a layer map. A
        // cancel is a map whose first entry is 0, and that map still has to be freed.
        if (map && map[0] == 0) {  // cancelled
            AllocPtr2_(&map, 0, 0);
            return Command_Finish(call, CommandOutcome::Declined);
        }
        // Copies sent to one layer by its number need that layer: one that does not exist yet is made now, or
        // the copies would have nowhere to go and the selection would be lost with them.
        if (map && (map[0] & 0xFFFF) == LAYERMAP_ALL) {
            // The upper half of an entry is the destination layer and the lower half the source,
            // so copies sent to layer 5 are (5 << 16) | LAYERMAP_ALL and the shift gives back 5.
            // The layer is created when it is neither the current one nor found, and a failed
            // creation declines the command before anything is copied.
            const int target = int(map[0] >> 16);
            if ((!pLayerCur || target != pLayerCur->iNum) && !LAY_GetPtr(target) && !LAY_Create(target, 0, 1)) {
                AllocPtr2_(&map, 0, 0);
                return Command_Finish(call, CommandOutcome::Declined);
            }
        }
        // The global owns the map from here on. An earlier one is freed first, and
        // Interactive_HorseCleanUp frees this one in the tool's epilogue.
        if (pdwHorseDuplicateMode)
            AllocPtr2_(&pdwHorseDuplicateMode, 0, 0);
        pdwHorseDuplicateMode = map;
        shot = repeat ? 0 : 1;
    }
    Interactive_PlayScript(script, shot, call.id, polish);
    return Command_Finish(call, CommandOutcome::Acted);
}

}  // namespace

const SCRIPT* ConsTools_ScriptOfCommand(int32_t command)
{
    // The first match wins, so a command must have a single row. A number without a row gives
    // null, which playTool answers by declining.
    for (const COMMANDSCRIPT& c : kCommands)
        if (c.command == command)
            return c.script;
    return nullptr;
}

void ConsTools_Install()
{
    // The tables are filled before the handlers are set, so a command cannot reach a table without
    // steps. The fill functions write separate arrays and may run in any order.
    fillMoves();
    fillRotations();
    fillSymmetries();
    fillCircles();
    fillPlanes();
    fillPatch();
    fillMeasures();
    fillPlaneRecords();
    GhostSel_Install();
    for (const COMMANDSCRIPT& c : kCommands)
        Command_SetHandler(c.command, playTool);
}
