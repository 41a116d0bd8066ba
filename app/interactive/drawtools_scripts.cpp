// The script tables of the drawing tools and the commands that start them.
#include "drawing/ghost.h"
#include "drawing/ghostfigures.h"
#include "drawing/match.h"
#include "interactive/drawtools.h"
#include "interactive/thickpoly.h"
#include "interactive/vectoractions.h"
#include "modelling/curve.h"
#include "modelling/curvehit.h"
#include "modelling/vectordlg.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "platform/windows.h"
#include "view/undo.h"

// Builds the step tables that the drawing tools play and starts the right table for each command.
// Each builder function fills its global SCRIPT arrays through a short-lived Table, whose
// destructor closes the list. DrawTools_Install fills the tables, installs the ghosts and then
// makes startTool the handler of each command in kTools. When a command arrives, startTool finds
// its row, runs the checks and hands the table to Interactive_PlayScript. The steps hold addresses
// of globals such as iCommand, binPolish and inRegA, so one table can serve several commands and
// settings, the choice being made while it plays.
uint8_t bSaveBool = 0;

// Global arrays of fixed size, so their addresses can stand in kTools before DrawTools_ScriptInit
// has written a single step into them.
SCRIPT scriptAddParalleleLine[kScriptRoom], scriptAddParalleleLineImmediat[kScriptRoom],
    scriptAddPerpendiculaireLine[kScriptRoom], scriptAddPerpendiculaireLineImmediat[kScriptRoom],
    scriptCreateVectorIntersection[kScriptRoom], scriptTrimVector[kScriptRoom], scriptOpenVector[kScriptRoom],
    scriptOpenVectorNumeric[kScriptRoom], scriptTruncVector[kScriptRoom], scriptCutVector[kScriptRoom],
    scriptAddPolygon[kScriptRoom], scriptWall[kScriptRoom], scriptThickPoly[kScriptRoom],
    scriptRectangle3Pts[kScriptRoom], scriptRectanglePerp2Points[kScriptRoom], scriptRectangle[kScriptRoom],
    scriptAddCircleCenterRadius[kScriptRoom], scriptAddCircleRadiusCenter[kScriptRoom],
    scriptAddCircleDiameter[kScriptRoom], scriptAddArcByCenter[kScriptRoom], scriptAddCircleBy3Pts[kScriptRoom],
    scriptAddArcBy3Pts[kScriptRoom], scriptAddCenterArcBy3Pts[kScriptRoom], scriptCreateConge[kScriptRoom],
    scriptAddSpline[kScriptRoom], scriptAddBezier[kScriptRoom], scriptSplitPoly[kScriptRoom],
    scriptInsertNodeInCurve[kScriptRoom];

namespace {

// The class of a step says which phase or loop it belongs to, apart from what it does. A loop
// boundary can therefore sit on an ordinary operation: the polygon's loop starts on a
// DO_SET_CURSOR and goes back on a DO_ENDIF.
constexpr uint32_t P = LC_PLAIN, M = LC_MOUSELOOP, I = LC_INNERLOOP, E = LC_EPILOGUE, S = LC_LOOPSTART,
                   L = LC_LOOPBACK;
// Writes the steps of one table in order; the step after the last is the end step.
class Table {
public:
    // Blanks the whole table first, so that filling it a second time leaves no steps behind from a
    // longer earlier content.
    explicit Table(SCRIPT* s) : s_(s) {
        for (int i = 0; i < kScriptRoom; ++i) s_[i] = SCRIPT{};
    }
    // The end step is written when the Table goes out of scope, which is why each builder gives
    // its Table a block or function of its own. n_ is at most kScriptRoom - 1 here, so the write
    // stays inside the array.
    ~Table() { s_[n_] = SCRIPT{}; }
    // Appends one step and returns the table, so that calls chain and read in playing order. The
    // three parameters default to 0, and their meaning depends on the operation.
    Table& operator()(uint32_t cls, uint32_t op, int64_t p = 0, int64_t p1 = 0, int64_t p2 = 0) {
        // The last slot is kept back for the end step of the destructor.
        if (n_ < kScriptRoom - 1) s_[n_++] = SCRIPT{cls, op, p, p1, p2};
        return *this;
    }
    // The usual settings: polish allowed or not, the undo parts.
    Table& begin(uint8_t polish, int32_t undo) {
        (*this)(P, DO_SET_GLOBAL, ScriptAddr(&bPolishAllowed), polish, 1);
        // The last parameter is the width of the global in bytes: 1 for the uint8_t flags, 4 for
        // the int32_t values. It must follow the type of the variable, or neighbouring memory
        // would be written too.
        return (*this)(P, DO_SET_GLOBAL, ScriptAddr(&iInteractiveUndoLevel), undo, 4);
    }
    // The numeric-entry bar shown, only when the nodes are not taken from the clicks.
    Table& barOnUnlessPolish() {
        (*this)(P, DO_IF_EQUAL, ScriptAddr(&binPolish), 0, 1);
        (*this)(P, DO_NUMERIC_ON);
        // A table that uses this must close with end(true), so that the bar is restored under the
        // same test that showed it. Tables that play DO_NUMERIC_ON without a test close with
        // end(false) or restore the bar themselves.
        return (*this)(P, DO_ENDIF);
    }
    // The usual epilogue: cursor back, idle prompt, bar restored (when it was shown).
    void end(bool polishTest) {
        (*this)(E, DO_SET_CURSOR, 0);
        (*this)(E, DO_MESSAGE, 445);
        // The test is a step, not a C++ condition on binPolish: it is decided when the script
        // ends, not when the table is built.
        if (polishTest) (*this)(E, DO_IF_EQUAL, ScriptAddr(&binPolish), 0, 1);
        (*this)(E, DO_NUMERIC_RESTORE);
        if (polishTest) (*this)(E, DO_ENDIF);
    }

private:
    // Not owned: points at one of the global arrays, which outlive the Table.
    SCRIPT* s_;
    // Number of steps written so far, and the index where the next one goes.
    int n_ = 0;
};

// One overload for each function type a step may hold, so that a function of another signature
// does not compile instead of being stored as a bare number.
int64_t A(INTERACTIVEACTION f) { return ScriptAddr(f); }
int64_t A(TOOLSCANNER f) { return ScriptAddr(f); }

// Parallel and perpendicular lines: the reference vector stays picked, each click adds a line.
void constructionLine(SCRIPT* table, bool parallel, bool immediate) {
    Table t(table);
    const uint32_t c0 = parallel ? P : E;  // the perpendicular tables open with two epilogue-class settings
    t(c0, DO_SET_GLOBAL, ScriptAddr(&bPolishAllowed), 1, 1);
    t(c0, DO_SET_GLOBAL, ScriptAddr(&iInteractiveUndoLevel), 35, 4);
    t(P, DO_CLEAR_SELECTION);
    if (immediate) {
        t(P, DO_NUMERIC_ON);
        // binPolish is parked in bSaveBool because the next steps force it to 1 for the vector
        // pick alone and then to 0 for the picks of the loop. Both immediate tables share this one
        // byte.
        t(P, DO_COPY_GLOBAL, ScriptAddr(&bSaveBool), ScriptAddr(&binPolish), 1);
        t(P, DO_SET_GLOBAL, ScriptAddr(&binPolish), 1, 1);
        t(P, DO_GET_VECTOR, SP_NODEMUSTALLREADYEXIST | SP_NODEMUSTBEINSAMELAYER, 1, 0);
        t(P, DO_SET_GLOBAL, ScriptAddr(&binPolish), 0, 1);
    } else {
        t.barOnUnlessPolish();
        t(P, DO_SET_CURSOR, 0x12);
        t(P, DO_MESSAGE, 447);
        // Played once, before the loop. The vector takes two pick numbers, 2 and 1, one for each
        // end, and leaves 0 for the point picked in the loop.
        t(P, DO_GET_VECTOR, 0, 2, 1);
        t(P, DO_SET_CURSOR, 2);
    }
    t(M, DO_STATUS_MESSAGE, 365);
    t(M, DO_SET_GHOST, parallel ? GM_PARALLEL_VECTOR : GM_PERPENDICULAIRE_VECTOR);
    // SP_CLICTIME goes with the short and long click tests below. A short click adds the line from
    // this one point; a long click asks for a second point under a rubber band and adds the vector
    // between picks.
    t(M, DO_GET_NODE, SP_CLICTIME, 0, parallel ? A(Interactive_ParalleleScanner) : 0);
    t(M, DO_IF_SHORT_CLICK);
    t(M, DO_CALL, parallel ? A(Interactive_AddParallelVector) : A(Interactive_AddPerpendiculaireVector));
    t(M, DO_ENDIF);
    t(M, DO_IF_LONG_CLICK);
    t(M, DO_SET_GHOST, GM_RUBBERBAND);
    t(M, DO_GET_NODE, parallel ? SP_FORCAGE_PARALLELE : SP_FORCAGE_PERPENDICULAIRE, 0);
    t(M, DO_CALL, A(Interactive_AddVector));
    t(M, DO_ENDIF);
    // The two picks kept are the ends of the reference vector, so the next turn can go straight to
    // its point.
    t(M, DO_KEEP_PICKED, 2);
    if (immediate) {
        t(E, DO_SET_CURSOR, 0);
        t(E, DO_MESSAGE, 445);
        // Gives binPolish back the value saved before the vector pick.
        t(P, DO_COPY_GLOBAL, ScriptAddr(&binPolish), ScriptAddr(&bSaveBool), 1);
        // No test on binPolish here, unlike end(true): this variant showed the bar whatever the
        // setting was.
        t(E, DO_NUMERIC_RESTORE);
    } else {
        t.end(true);
    }
}

void vectorEditing() {
    {
        Table t(scriptCreateVectorIntersection);
        t.begin(1, -1)(P, DO_CLEAR_SELECTION).barOnUnlessPolish();
        t(M, DO_SET_CURSOR, 0x12)(M, DO_MESSAGE, 456)(M, DO_GET_VECTOR, 0, 3, 2)(M, DO_MESSAGE, 457);
        // Commands 402 and 403 play the same steps; the action is called under either. 403 gets to
        // this table through startTool, when 402 is given with the Option key, since command 403
        // itself has scriptTrimVector.
        for (int32_t command : {402, 403}) {
            t(M, DO_IF_EQUAL, ScriptAddr(&iCommand), command, 4);
            t(M, DO_GET_VECTOR, 0, 1, 0)(M, DO_CALL, A(Interactive_CreateVectorIntersection))(M, DO_ENDIF);
        }
        // 509 shares the first vector pick and the prompts but wants existing nodes for the second
        // vector, and calls the prolongation instead.
        t(M, DO_IF_EQUAL, ScriptAddr(&iCommand), 509, 4);
        t(M, DO_GET_VECTOR, SP_NODEMUSTALLREADYEXIST, 1, 0)(M, DO_CALL, A(Interactive_VectorPrologation))(M, DO_ENDIF);
        t(M, DO_KEEP_PICKED, 2);
        t.end(true);
    }
    {
        Table t(scriptTrimVector);
        t.begin(1, -1)(P, DO_CLEAR_SELECTION).barOnUnlessPolish();
        // The reference vector is picked in plain steps, outside the loop, so one reference serves
        // for trimming several vectors in turn.
        t(P, DO_SET_CURSOR, 0x12)(P, DO_MESSAGE, 456)(P, DO_GET_VECTOR, 0, 3, 2);
        t(M, DO_MESSAGE, 457)(M, DO_GET_VECTOR, SP_NODEMUSTALLREADYEXIST, 1, 0);
        t(M, DO_CALL, A(Interactive_TrimVector))(M, DO_REDRAW)(M, DO_KEEP_PICKED, 2);
        t.end(true);
    }
    // Opening and shortening by clicks: the vector goes, its second end is repeated, then one timed point or two.
    auto openTable = [](SCRIPT* table, bool truncate) {
        // Opening and truncating share their order of steps and differ in the pick flags, the
        // ghosts and the actions. The bar is shown without a test here, hence end(false) at the
        // bottom.
        Table t(table);
        t.begin(0, -1)(P, DO_CLEAR_SELECTION)(P, DO_NUMERIC_ON)(P, DO_MESSAGE, 447);
        t(M, DO_SET_CURSOR, 0x12);
        t(M, DO_GET_VECTOR, (truncate ? SP_NODEMUSTALLREADYEXIST : SP_NODECONSULTMUSTALLREADYEXIST) |
                                SP_NODEMUSTBEINSAMELAYER, 0, 0);
        t(M, DO_CALL, A(Interactive_DelVector), 0, 1)(M, DO_REDRAW)(M, DO_REPICK, -1)(M, DO_MESSAGE, 446);
        t(M, DO_SET_GHOST, truncate ? GM_TRUNCVECTOR1 : GM_OPENVECTOR1)(M, DO_SET_CURSOR, 2);
        // This pick is timed because the steps after it branch on its length: a short click calls
        // the one-point action, a long click repeats the last pick, changes the ghost and takes a
        // second point for the two-point action.
        t(M, DO_GET_NODE, SP_CLICTIME | SP_FORCAGE_PARALLELE);
        t(M, DO_IF_SHORT_CLICK)(M, DO_CALL, truncate ? A(Interactive_TruncVector1) : A(Interactive_OpenVector1));
        t(M, DO_ENDIF)(M, DO_IF_LONG_CLICK)(M, DO_REPICK, -1);
        t(M, DO_SET_GHOST, truncate ? GM_TRUNCVECTOR2 : GM_OPENVECTOR2);
        t(M, DO_GET_NODE, SP_FORCAGE_PARALLELE);
        t(M, DO_CALL, truncate ? A(Interactive_TruncVector2) : A(Interactive_OpenVector2))(M, DO_ENDIF);
        // No pick is kept, as the vector that was picked has been deleted; the next turn begins
        // with a new one.
        t(M, DO_KEEP_PICKED, 0);
        t.end(false);
    };
    openTable(scriptOpenVector, false);
    openTable(scriptTruncVector, true);
    {
        // Plays for 712 and 713. There is no point to pick after the vector: the deletion is
        // followed directly by the action, and for 712 startTool has asked for the width and
        // distance beforehand.
        Table t(scriptOpenVectorNumeric);
        t.begin(1, -1)(P, DO_CLEAR_SELECTION).barOnUnlessPolish()(P, DO_SET_CURSOR, 0x12)(P, DO_MESSAGE, 447);
        t(M, DO_GET_VECTOR, SP_NODECONSULTMUSTALLREADYEXIST | SP_NODEMUSTBEINSAMELAYER, 1, 0);
        t(M, DO_CALL, A(Interactive_DelVector), 0, 1)(M, DO_REDRAW);
        t(M, DO_CALL, A(Interactive_OpenVectorSpecial))(M, DO_KEEP_PICKED, 0);
        t.end(true);
    }
    {
        Table t(scriptCutVector);
        t.begin(1, -1)(P, DO_CLEAR_SELECTION).barOnUnlessPolish()(P, DO_SET_CURSOR, 0x12)(P, DO_MESSAGE, 447);
        t(M, DO_GET_VECTOR, 0, 1, 0)(M, DO_CALL, A(Interactive_CutVectorSpecial))(M, DO_KEEP_PICKED, 0);
        t.end(true);
    }
}

void shapes() {
    {
        Table t(scriptAddPolygon);
        t.begin(0, -17)(P, DO_CLEAR_SELECTION)(P, DO_NUMERIC_ON);
        // Each turn starts from an empty selection, so that a polygon's facet and object hold its own nodes only.
        t(S, DO_SET_CURSOR, 2)(P, DO_MESSAGE, 446)(P, DO_CLEAR_SELECTION);
        // The view is pushed before the constraint is set to 0 and popped right after the pick, so
        // that the pair encloses the first point alone.
        t(P, DO_PUSH_VIEW)(P, DO_SET_CONSTRAINT, 0)(P, DO_GET_NODE);
        t(P, DO_POP_VIEW);
        t(I, DO_SET_GHOST, GM_RUBBERBAND)(I, DO_SET_CURSOR, 2)(I, DO_GET_NODE, SP_CLICTIME | SP_NODEAUTO);
        // A short click falls through and the inner loop takes the next leg; a long click plays
        // DO_NEXT, which leaves the loop with its leg already added.
        t(I, DO_CALL, A(Interactive_AddVector))(I, DO_IF_LONG_CLICK)(I, DO_NEXT)(I, DO_ENDIF);
        // A facet needs at least three nodes. With 2 selected, the test fails and both the turning
        // and the facet are skipped, but the object is still made because DO_MAKE_OBJECT stands
        // after the DO_ENDIF.
        t(P, DO_COUNT_SELECTED, ScriptAddr(&inRegA))(P, DO_IF_GREATER, ScriptAddr(&inRegA), 2);
        // The nodes are turned towards the viewer before DO_MAKE_FACET, so the facet is built from
        // the turned order.
        t(P, DO_IF_EQUAL, ScriptAddr(&bArchiMode), 1, 1)(P, DO_CALL, A(Interactive_ArchiMode))(P, DO_ENDIF);
        t(P, DO_MAKE_FACET)(P, DO_ENDIF)(P, DO_MAKE_OBJECT, 162);
        t(P, DO_IF_NOT_EQUAL, ScriptAddr(&iRenduLevel), 0)(P, DO_REDRAW)(L, DO_ENDIF);
        t.end(false);
    }
    {
        Table t(scriptWall);
        // The selection must be empty at the start: Interactive_AddWall takes all selected nodes
        // of the current layer, in list order, as the run of the wall.
        t.begin(0, -17)(P, DO_CLEAR_SELECTION)(P, DO_NUMERIC_ON)(P, DO_SET_CURSOR, 2)(P, DO_MESSAGE, 446);
        t(P, DO_PUSH_VIEW)(P, DO_SET_CONSTRAINT, 0)(P, DO_GET_NODE)(P, DO_POP_VIEW);
        // An inner loop, as the polygon's: each click adds a leg whatever the one-shot setting, until a long click
        // or the validate command leaves it.
        t(I, DO_SET_GHOST, GM_WALL)(I, DO_GET_NODE, SP_CLICTIME | SP_NODEAUTO)(I, DO_CALL, A(Interactive_AddVector));
        t(I, DO_IF_LONG_CLICK)(I, DO_NEXT)(I, DO_ENDIF);
        // The wall is built once, after the last leg, because the doubling works on the whole run.
        // The test on bUserAbort keeps an abandoned run from becoming a wall or an object.
        t(E, DO_IF_EQUAL, ScriptAddr(&bUserAbort), 0, 1)(E, DO_CALL, A(Interactive_AddWall))(E, DO_MAKE_OBJECT, 162);
        t(E, DO_ENDIF);
        t.end(false);
    }
    {
        Table t(scriptThickPoly);
        const int64_t settings = ScriptAddr(&ThickPoly);
        t.begin(0, 43)(P, DO_CLEAR_SELECTION)(P, DO_NUMERIC_ON)(P, DO_SET_CURSOR, 2);
        t(S, DO_MESSAGE, 446)(P, DO_CLEAR_SELECTION)(P, DO_PUSH_VIEW)(P, DO_SET_CONSTRAINT, 0)(P, DO_GET_NODE);
        // The tool keeps its state in ThickPoly, whose address goes with each service call.
        // Service 1 comes while the view is still pushed, 2 after it is popped, 3 once for each
        // leg, 6 when the outline ends without an abort, and 4 in the epilogue.
        t(P, DO_CALL, A(THICKPOLY_ThickPolyServices), 1, settings)(P, DO_POP_VIEW);
        t(P, DO_CALL, A(THICKPOLY_ThickPolyServices), 2, settings);
        t(I, DO_SET_GHOST, GM_THICKPOLY)(I, DO_GET_NODE, SP_CLICTIME, 0, A(THICKPOLY_ThickPolyScanner));
        t(I, DO_CALL, A(THICKPOLY_ThickPolyServices), 3, settings)(I, DO_IF_LONG_CLICK)(I, DO_NEXT)(I, DO_ENDIF);
        t(P, DO_IF_EQUAL, ScriptAddr(&bUserAbort), 0, 1)(P, DO_CALL, A(THICKPOLY_ThickPolyServices), 6, settings);
        t(P, DO_MAKE_OBJECT, 162)(P, DO_KEEP_PICKED, 0)(L, DO_ENDIF);
        // Written out instead of calling end(false), because service 4 has to be called within the
        // epilogue.
        t(E, DO_SET_CURSOR, 0)(E, DO_CALL, A(THICKPOLY_ThickPolyServices), 4, settings)(E, DO_MESSAGE, 445);
        t(E, DO_NUMERIC_RESTORE);
    }
    {
        Table t(scriptRectangle3Pts);
        t.begin(1, -17).barOnUnlessPolish()(P, DO_SET_CURSOR, 2)(P, DO_MESSAGE, 446);
        // The pick numbers run down to 0 at the last point: 2, 1, 0 for three points, and 1, 0 in
        // the two-corner tables.
        t(M, DO_PUSH_VIEW)(M, DO_SET_CONSTRAINT, 0)(M, DO_GET_NODE, 0, 2)(M, DO_POP_VIEW);
        t(M, DO_SET_GHOST, GM_RUBBERBAND)(M, DO_GET_NODE, 0, 1)(M, DO_REPICK, -1);
        t(M, DO_SET_GHOST, GM_RECTANGLE_BY_3_PTS)(M, DO_GET_NODE, SP_FORCAGE_PERPENDICULAIRE, 0);
        // The selection is emptied just before the action, so that the facet and object steps
        // after it do not take in nodes selected earlier.
        t(M, DO_CLEAR_SELECTION)(M, DO_CALL, A(Interactive_AddRectangleBy3Pts))(M, DO_MAKE_FACET);
        t(M, DO_MAKE_OBJECT, 155)(M, DO_KEEP_PICKED, 0);
        t(M, DO_IF_NOT_EQUAL, ScriptAddr(&iRenduLevel), 0)(M, DO_REDRAW)(M, DO_ENDIF);
        t.end(true);
    }
    // Two opposite corners: in the view's plane, or across it.
    auto twoCorners = [](SCRIPT* table, GHOSTMODE ghost, INTERACTIVEACTION action) {
        Table t(table);
        t.begin(1, -17).barOnUnlessPolish()(P, DO_SET_CURSOR, 2);
        t(M, DO_MESSAGE, 446)(M, DO_PUSH_VIEW)(M, DO_SET_CONSTRAINT, 0)(M, DO_GET_NODE, 0, 1)(M, DO_POP_VIEW);
        // Both rectangle actions read the last two picks and make nodes and sides but no facet,
        // which is why DO_MAKE_FACET follows.
        t(M, DO_SET_GHOST, ghost)(M, DO_GET_NODE, 0, 0)(M, DO_CLEAR_SELECTION)(M, DO_CALL, A(action));
        t(M, DO_MAKE_FACET)(M, DO_MAKE_OBJECT, 155)(M, DO_KEEP_PICKED, 0);
        t(M, DO_IF_NOT_EQUAL, ScriptAddr(&iRenduLevel), 0)(M, DO_REDRAW)(M, DO_ENDIF);
        t.end(true);
    };
    {
        Table t(scriptSplitPoly);
        t.begin(1, 43)(P, DO_CLEAR_SELECTION)(P, DO_SET_CURSOR, 0x10)(P, DO_MESSAGE, 176);
        // Plain steps with no loop, so the tool splits once per start. Interactive_SplitPoly reads
        // the first pick and gives up when it has no node, hence the flag that asks for an
        // existing one.
        t(P, DO_GET_NODE, SP_NODECONSULTMUSTALLREADYEXIST, 0, A(Interactive_SplitPolyScanner));
        t(P, DO_CALL, A(Interactive_SplitPoly))(E, DO_SET_CURSOR, 0);
    }
    twoCorners(scriptRectanglePerp2Points, GM_RECTANGLEPERP2POINTS, Interactive_RectanglePerp2Points);
    twoCorners(scriptRectangle, GM_RECTANGLE, Interactive_Rectangle);
}

void circles() {
    // The two-point circles: first point, then the second with the circle ghost.
    struct Two {
        SCRIPT* table;
        int32_t firstPrompt, secondPrompt;
        GHOSTMODE ghost;
        bool idleBeforePick;  // the centre-radius table shows prompt 446 before its first pick
    };
    // The three tables differ in prompts and ghost only in substance; centre-radius and
    // radius-centre show the same prompts, 461 and 462, in opposite order.
    for (const Two& c : {Two{scriptAddCircleCenterRadius, 461, 462, GM_CIRCLE_CENTER_RADIUS, true},
                         Two{scriptAddCircleRadiusCenter, 462, 461, GM_CIRCLE_RADIUS_CENTER, false},
                         Two{scriptAddCircleDiameter, 463, 464, GM_CIRCLE_DIAMETER, false}}) {
        Table t(c.table);
        t.begin(1, -17).barOnUnlessPolish()(P, DO_SET_CURSOR, 2);
        t(M, DO_MESSAGE, c.firstPrompt)(M, DO_PUSH_VIEW)(M, DO_SET_CONSTRAINT, 0);
        if (c.idleBeforePick) t(M, DO_MESSAGE, 446);
        // The ghost mode is more than a drawing aid: Interactive_AddCircle tests its bits to tell
        // which pick is the centre. With the radius-centre bit it is the last pick, with the
        // diameter bit the midpoint, otherwise the pick before the last. It must stay set until
        // the action has run.
        t(M, DO_GET_NODE, 0, 1)(M, DO_POP_VIEW)(M, DO_SET_GHOST, c.ghost | GM_RUBBERBAND);
        t(M, DO_MESSAGE, c.secondPrompt)(M, DO_GET_NODE, 0, 0, A(Interactive_CircleScanner));
        // There is no DO_MAKE_FACET step, because Interactive_AddCircle makes the facet itself
        // before it adds the centre node.
        t(M, DO_CLEAR_SELECTION)(M, DO_CALL, A(Interactive_AddCircle))(M, DO_MAKE_OBJECT, 163);
        t(M, DO_KEEP_PICKED, 0)(M, DO_IF_NOT_EQUAL, ScriptAddr(&iRenduLevel), 0)(M, DO_REDRAW)(M, DO_ENDIF);
        t.end(true);
    }
    {
        Table t(scriptAddArcByCenter);
        t.begin(1, -17).barOnUnlessPolish()(P, DO_SET_CURSOR, 2)(P, DO_MESSAGE, 446);
        t(M, DO_PUSH_VIEW)(M, DO_SET_CONSTRAINT, 0)(M, DO_GET_NODE, 0, 2)(M, DO_POP_VIEW);
        t(M, DO_SET_GHOST, GM_RUBBERBAND)(M, DO_GET_NODE, 0, 1)(M, DO_SET_GHOST, GM_ARC_BY_CENTER);
        t(M, DO_GET_NODE, 0, 0, A(Interactive_ArcScanner))(M, DO_CLEAR_SELECTION);
        t(M, DO_CALL, A(Interactive_AddArcByCenter))(M, DO_MAKE_FACET)(M, DO_MAKE_OBJECT, 164)(M, DO_KEEP_PICKED, 0);
        t(M, DO_IF_NOT_EQUAL, ScriptAddr(&iRenduLevel), 0)(M, DO_REDRAW)(M, DO_ENDIF);
        t.end(true);
    }
    // The three-point circle, arc and centre.
    struct Three {
        SCRIPT* table;
        GHOSTMODE ghost;
        TOOLSCANNER scanner;
        INTERACTIVEACTION action;
        int32_t name;
    };
    // The circle and the arc call the same action, which reads the ghost bit to choose between a
    // full turn and an arc. The centre table carries the arc ghost because its action adds the
    // centre node only when that bit is set.
    for (const Three& c :
         {Three{scriptAddCircleBy3Pts, GM_CIRCLE_BY_3_PTS, Interactive_CircleScanner, Interactive_AddCircleBy3Pts, 163},
          Three{scriptAddArcBy3Pts, GM_ARC_BY_3_PTS, Interactive_ArcScanner, Interactive_AddCircleBy3Pts, 164},
          Three{scriptAddCenterArcBy3Pts, GM_ARC_BY_3_PTS, Interactive_ArcScanner, Interactive_AddCircleCenterBy3Pts,
                164}}) {
        Table t(c.table);
        t.begin(1, -17).barOnUnlessPolish()(P, DO_SET_CURSOR, 2)(P, DO_MESSAGE, 446);
        t(M, DO_PUSH_VIEW)(M, DO_SET_CONSTRAINT, 0)(M, DO_GET_NODE, 0, 2)(M, DO_POP_VIEW);
        t(M, DO_SET_GHOST, GM_RUBBERBAND)(M, DO_GET_NODE, SP_GHOST_NOT_CLEAR, 1);
        t(M, DO_SET_GHOST, c.ghost | GM_RUBBERBAND)(M, DO_GET_NODE, 0, 0, A(c.scanner));
        t(M, DO_CLEAR_SELECTION)(M, DO_CALL, A(c.action))(M, DO_MAKE_OBJECT, c.name)(M, DO_KEEP_PICKED, 0);
        t(M, DO_IF_NOT_EQUAL, ScriptAddr(&iRenduLevel), 0)(M, DO_REDRAW)(M, DO_ENDIF);
        t.end(true);
    }
}

void curves() {
    {
        Table t(scriptAddSpline);
        t.begin(0, 41)(P, DO_PUSH_VIEW)(P, DO_SET_GLOBAL, ScriptAddr(&iObjectAuto), 1, 4)(P, DO_CLEAR_SELECTION);
        t(P, DO_NUMERIC_ON)(P, DO_SET_CURSOR, 2)(P, DO_MESSAGE, 446)(P, DO_GET_NODE, SP_CLICTIME);
        // inRegA remembers how the first point was clicked, 1 for short and 2 for long, since
        // later picks replace the click time.
        t(P, DO_IF_SHORT_CLICK)(P, DO_SET_GLOBAL, ScriptAddr(&inRegA), 1, 4)(P, DO_ENDIF);
        t(P, DO_IF_LONG_CLICK)(P, DO_SET_GLOBAL, ScriptAddr(&inRegA), 2, 4)(P, DO_ENDIF);
        t(P, DO_CALL, A(Interactive_AddNode));
        // The nodes are taken in an inner loop, which the single-shot mode does not cut short: a curve needs three.
        t(I, DO_IF_EQUAL, ScriptAddr(&iCommand), 413, 4)(I, DO_SET_GHOST, GM_SPLINE)(I, DO_ENDIF);
        t(I, DO_IF_EQUAL, ScriptAddr(&iCommand), 654, 4)(I, DO_SET_GHOST, GM_FITTEDSPLINE)(I, DO_ENDIF);
        t(I, DO_GET_NODE, SP_CLICTIME, ScriptAddr(&inRegA), A(Interactive_SplineScanner));
        t(I, DO_IF_EQUAL, ScriptAddr(&iCommand), 413, 4)(I, DO_SPLINE_GHOST)(I, DO_ENDIF);
        t(I, DO_CALL, A(Interactive_AddNode));
        t(I, DO_IF_EQUAL, ScriptAddr(&iCommand), 413, 4)(I, DO_SPLINE_GHOST)(I, DO_ENDIF);
        // Interactive_AddNode reads the last pick, so dropping the oldest one does not disturb it.
        t(I, DO_DROP_FIRST_PICKED, 1)(I, DO_IF_LONG_CLICK)(I, DO_NEXT)(I, DO_ENDIF);
        // With 2 in inRegA the click time is set to 2 ahead of the tests below, which choose the
        // object by it.
        t(P, DO_IF_EQUAL, ScriptAddr(&inRegA), 2, 4)(P, DO_SET_CLICK_TIME, 2)(P, DO_ENDIF);
        // Writes the object steps twice, under the long click and then the short one. Command 654
        // after a long click makes object 169, and 413 after a short click makes 165.
        for (uint32_t test : {uint32_t(DO_IF_LONG_CLICK), uint32_t(DO_IF_SHORT_CLICK)}) {
            const bool closed = test == DO_IF_LONG_CLICK;
            t(P, test);
            t(P, DO_IF_EQUAL, ScriptAddr(&iCommand), 413, 4)(P, DO_MAKE_OBJECT, closed ? 166 : 165)(P, DO_ENDIF);
            t(P, DO_IF_EQUAL, ScriptAddr(&iCommand), 654, 4)(P, DO_MAKE_OBJECT, closed ? 169 : 168)(P, DO_ENDIF);
            t(P, DO_ENDIF);
        }
        t(E, DO_POP_VIEW)(E, DO_NUMERIC_RESTORE)(E, DO_REDRAW)(E, DO_SET_CURSOR, 0)(E, DO_MESSAGE, 445);
    }
    {
        Table t(scriptAddBezier);
        t.begin(0, 41)(P, DO_PUSH_VIEW)(P, DO_SET_GLOBAL, ScriptAddr(&iObjectAuto), 1, 4)(P, DO_CLEAR_SELECTION);
        t(P, DO_NUMERIC_ON)(P, DO_SET_CURSOR, 2)(P, DO_MESSAGE, 446)(P, DO_GET_NODE);
        t(P, DO_CALL, A(Interactive_AddNode));
        t(M, DO_SET_GHOST, GM_BEZIER | GM_RUBBERBAND)(M, DO_GET_NODE, SP_BEZIER | SP_GHOST_NOT_CLEAR);
        t(M, DO_CALL, A(Interactive_AddNode))(M, DO_SET_GHOST, GM_BEZIER)(M, DO_GET_NODE, SP_CLICTIME);
        // The parameter 1 makes Interactive_AddNode create a node even when the pick is an
        // existing one. Repeating the pick gives two separate nodes at the same place, so each
        // full turn adds three: 1 node at the start, then 4, then 7.
        t(M, DO_CALL, A(Interactive_AddNode), 1)(M, DO_REPICK, -1)(M, DO_CALL, A(Interactive_AddNode), 1);
        t(M, DO_IF_LONG_CLICK)(M, DO_NEXT)(M, DO_ENDIF);
        t(P, DO_MAKE_OBJECT, 167);
        t(E, DO_POP_VIEW)(E, DO_NUMERIC_RESTORE)(E, DO_REDRAW)(E, DO_SET_CURSOR, 0)(E, DO_MESSAGE, 445);
    }
}

// Each click inserts a node into the curve under it.
void insertNodeInCurve() {
    Table t(scriptInsertNodeInCurve);
    t.begin(0, 41)(P, DO_CLEAR_SELECTION)(P, DO_SET_CURSOR, 2)(P, DO_MESSAGE, 446);
    // Keeps no pick, so each turn works from its own click.
    t(M, DO_GET_NODE)(M, DO_CALL, A(Curve_InsertNode))(M, DO_KEEP_PICKED, 0);
    t(E, DO_SET_CURSOR, 0)(E, DO_MESSAGE, 445);
}

void fillet() {
    Table t(scriptCreateConge);
    t.begin(1, -17)(P, DO_CLEAR_SELECTION);
    t(M, DO_MESSAGE, 456)(M, DO_SET_CURSOR, 0x12);
    // One of the two numberings is used, by binPolish. At 0 the vectors take 4, 3 and 2, 1,
    // leaving 0 for the point that follows; at 1 they take 3, 2 and 1, 0.
    t(M, DO_IF_EQUAL, ScriptAddr(&binPolish), 0, 1)(M, DO_GET_VECTOR, SP_NODEMUSTBEINSAMELAYER, 4, 3)(M, DO_ENDIF);
    t(M, DO_IF_EQUAL, ScriptAddr(&binPolish), 1, 1)(M, DO_GET_VECTOR, SP_NODEMUSTBEINSAMELAYER, 3, 2)(M, DO_ENDIF);
    t(M, DO_MESSAGE, 457);
    t(M, DO_IF_EQUAL, ScriptAddr(&binPolish), 0, 1)(M, DO_GET_VECTOR, SP_NODEMUSTBEINSAMELAYER, 2, 1)(M, DO_ENDIF);
    t(M, DO_IF_EQUAL, ScriptAddr(&binPolish), 1, 1)(M, DO_GET_VECTOR, SP_NODEMUSTBEINSAMELAYER, 1, 0);
    t(M, DO_SET_GLOBAL, ScriptAddr(&bPolishAllowed), 0, 1)(M, DO_ENDIF);
    // The last point is picked before the selection is emptied, and the action comes after, so
    // that the object made next does not hold nodes selected earlier.
    t(M, DO_MESSAGE, 450)(M, DO_SET_CURSOR, 0xa)(M, DO_GET_NODE, 0, 0)(M, DO_CLEAR_SELECTION);
    t(M, DO_CALL, A(Interactive_CreateConge));
    t(M, DO_MAKE_OBJECT, 164)(M, DO_KEEP_PICKED, 0)(M, DO_ENDIF);
    t(E, DO_REDRAW)(E, DO_SET_CURSOR, 0)(E, DO_MESSAGE, 445);
}

// ---- The commands.

struct TOOLCOMMAND {
    int32_t id;          // the command
    const SCRIPT* script;
    // May differ from id: 1155 plays its own table as 401, 713 runs as 712 and 695 as 407.
    int32_t asCommand;   // the command the tool runs as
    int polish;          // -1 the user's setting, else forced
};

// The single list behind both the handlers and the lookup: a new tool needs a row here and a
// builder that fills its table. Ids must stay distinct, as the search in startTool keeps the last
// match.
const TOOLCOMMAND kTools[] = {
    {400, scriptAddParalleleLine, 400, -1},
    {1154, scriptAddParalleleLineImmediat, 1154, -1},
    {401, scriptAddPerpendiculaireLine, 401, -1},
    {1155, scriptAddPerpendiculaireLineImmediat, 401, -1},
    {402, scriptCreateVectorIntersection, 402, -1},
    {509, scriptCreateVectorIntersection, 509, -1},
    {403, scriptTrimVector, 403, -1},
    {405, scriptOpenVector, 405, -1},
    {712, scriptOpenVectorNumeric, 712, -1},
    {713, scriptOpenVectorNumeric, 712, 1},
    {406, scriptTruncVector, 406, -1},
    {407, scriptCutVector, 407, -1},
    {695, scriptCutVector, 407, 1},
    {408, scriptAddPolygon, 408, -1},
    {410, scriptWall, 410, -1},
    {814, scriptThickPoly, 814, -1},
    {411, scriptRectangle3Pts, 411, -1},
    {688, scriptRectanglePerp2Points, 688, -1},
    {412, scriptRectangle, 412, -1},
    {419, scriptAddCircleCenterRadius, 419, -1},
    {420, scriptAddCircleRadiusCenter, 420, -1},
    {421, scriptAddCircleDiameter, 421, -1},
    {422, scriptAddArcByCenter, 422, -1},
    {423, scriptAddCircleBy3Pts, 423, -1},
    {424, scriptAddArcBy3Pts, 424, -1},
    {809, scriptAddCenterArcBy3Pts, 809, -1},
    {426, scriptCreateConge, 426, -1},
    {413, scriptAddSpline, 413, -1},
    {654, scriptAddSpline, 654, -1},
    {414, scriptAddBezier, 414, -1},
    {418, scriptInsertNodeInCurve, 418, -1},
    {678, scriptSplitPoly, 678, -1},
};

int32_t startTool(COMMANDCALL& call) {
    const TOOLCOMMAND* tool = nullptr;
    // DrawTools_Install sets this handler for the ids of kTools, so a call that comes that way
    // finds its row; an id without one is passed to the gate as disabled.
    for (const TOOLCOMMAND& t : kTools)
        if (t.id == call.id) tool = &t;
    if (Command_Gate(call, tool ? 0 : kCmdDisabled)) return call.state;
    // A layer that cannot be drawn in ends the command as done, without playing anything.
    if (!Interactive_CanDrawInCurrentLayer()) return Command_Finish(call, CommandOutcome::Acted);
    // The opening of a set width asks its settings first; it does not start when they are cancelled.
    if (call.id == 712 && VectorOpen_DialogMain(&bOpenVector_Centered, &flOpenVector_Width, &flOpenVector_Distance) != 1)
        return Command_Finish(call, CommandOutcome::Acted);
    // 402 given with the Option key held also splits the two vectors at their intersection.
    const int32_t as = call.id == 402 && (plat::CurrentModifiers() & plat::kModOption) ? 403 : tool->asCommand;
    // Rows 713 and 695 force 1; the others hold -1 and take the user's bPolish.
    const uint8_t polish = tool->polish < 0 ? bPolish : uint8_t(tool->polish);
    // The script is still the one of the row even when the command was changed: 402 with Option
    // plays the intersection table as 403.
    Interactive_PlayScript(tool->script, bInteractiveShot, as, polish);
    return Command_Finish(call, CommandOutcome::Acted);
}

}  // namespace

// Each builder writes its own tables and none reads another's, so the order of these calls is
// free.
void DrawTools_ScriptInit() {
    constructionLine(scriptAddParalleleLine, true, false);
    constructionLine(scriptAddParalleleLineImmediat, true, true);
    constructionLine(scriptAddPerpendiculaireLine, false, false);
    constructionLine(scriptAddPerpendiculaireLineImmediat, false, true);
    vectorEditing();
    shapes();
    circles();
    curves();
    insertNodeInCurve();
    fillet();
}

void DrawTools_Install() {
    // The tables are filled before any handler is set, so that a command cannot start an empty
    // one.
    DrawTools_ScriptInit();
    DrawTools_InstallConstructionGhosts();
    DrawTools_InstallCurveGhosts();
    DrawTools_InstallWallGhost();
    for (const TOOLCOMMAND& t : kTools) Command_SetHandler(t.id, startTool);
    Curve_InstallCommands();
    THICKPOLY_InstallCommand();
}
