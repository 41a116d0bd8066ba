// The engine's tool tables, filled once at start-up, and the commands that start them.
#include <cstring>
#include <tuple>

#include "drawing/ghost.h"
#include "drawing/match.h"
#include "interactive/tools.h"
#include "model/layer.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "windowing/toolbar.h"

// Each bound counts the closing entry, so a table of 16 holds 15 working steps. The tables are all
// zero until Interactive_ScripInitAll has run.
SCRIPT scriptAddNode[16], scriptAddVector[32], scriptDelVector[16], scriptHandleVectorsCrossingLine[16],
    scriptVectorSetStyle[16], scriptVectorChangeLength[32], scriptVectorChangeLengthNumeric[16],
    scriptVectorContraint[20], scriptVectorTriangulation[20];
SCRIPT scriptStandardGetANode[16];

namespace {

// Fills a table step by step.
class Filler {
public:
    explicit Filler(SCRIPT* t, size_t n) : t_(t), n_(n) { std::memset(t, 0, n * sizeof(SCRIPT)); }
    Filler& operator()(uint32_t cls, uint32_t op, int64_t param = 0, int64_t p1 = 0, int64_t p2 = 0) {
        // A step that finds no room is dropped silently: with n_ = 16, i_ stops at 15 and later
        // calls write nothing. Count the steps against the bound of the table whenever a tool
        // gains one.
        if (i_ + 1 < n_) t_[i_++] = SCRIPT{cls, op, param, p1, p2};  // the last entry stays the end step
        return *this;
    }
    Filler& end() { return (*this)(0, DO_END); }

private:
    SCRIPT* t_;
    size_t n_, i_ = 0;
};
// N is deduced from the array itself, so the bound follows the declaration. A table that has
// decayed to a pointer cannot be passed here and needs Filler with its size spelled out.
template <size_t N> Filler fill(SCRIPT (&t)[N]) { return Filler(t, N); }

constexpr uint32_t P = LC_PLAIN, M = LC_MOUSELOOP, E = LC_EPILOGUE;

// The common first steps: polish allowed or not, and the undo parts of the tool.
void prologue(Filler& f, uint8_t polish, int32_t undo) {
    f(P, DO_SET_GLOBAL, ScriptAddr(&bPolishAllowed), polish, 1)(P, DO_SET_GLOBAL, ScriptAddr(&iInteractiveUndoLevel),
                                                               undo, 4);
}
// Closing steps shared by the tools. The caller still has to add its own restoring steps, if it
// has some, and then end().
void idle(Filler& f) { f(E, DO_SET_CURSOR, 0)(E, DO_MESSAGE, 445); }

void fillNodeAndVectorScripts() {
    {
        Filler f = fill(scriptAddNode);
        prologue(f, 0, 33);
        // Numeric entry is switched on here without a test on binPolish, so the epilogue restores
        // it without one too. The two steps must stay a pair, with the same condition or none.
        f(P, DO_CLEAR_SELECTION)(P, DO_NUMERIC_ON)(P, DO_SET_CURSOR, 0x10)(P, DO_MESSAGE, 444);
        f(M, DO_GET_NODE, SP_NEWNODE)(M, DO_CALL, ScriptAddr(&Interactive_AddNode))(M, DO_KEEP_PICKED, 0);
        idle(f);
        f(E, DO_NUMERIC_RESTORE).end();
    }
    {
        Filler f = fill(scriptAddVector);
        prologue(f, 1, 35);
        f(P, DO_CLEAR_SELECTION)(P, DO_IF_EQUAL, ScriptAddr(&binPolish), 0, 1)(P, DO_NUMERIC_ON)(P, DO_ENDIF);
        f(P, DO_SET_CURSOR, 2);
        // The constraint goes back to 0 inside the mouse loop, so one vector's constraint is not
        // carried into the first pick of the next. The pushed view covers that first pick and is
        // popped before the ghost is chosen.
        f(M, DO_MESSAGE, 446)(M, DO_PUSH_VIEW)(M, DO_SET_CONSTRAINT, 0)(M, DO_GET_NODE, 0, 1)(M, DO_POP_VIEW);
        // One table serves three commands, told apart by iCommand while the script plays: 395 gets
        // the plain rubber band, 651 adds the ray and 652 adds GM_XLINE. A further command sharing
        // the table needs a block of its own here, or it sets no ghost.
        f(M, DO_IF_EQUAL, ScriptAddr(&iCommand), 395, 4)(M, DO_SET_GHOST, GM_RUBBERBAND)(M, DO_ENDIF);
        f(M, DO_IF_EQUAL, ScriptAddr(&iCommand), 651, 4)(M, DO_SET_GHOST, GM_RAY | GM_RUBBERBAND)(M, DO_ENDIF);
        f(M, DO_IF_EQUAL, ScriptAddr(&iCommand), 652, 4)(M, DO_SET_GHOST, GM_RUBBERBAND | GM_XLINE)(M, DO_ENDIF);
        f(M, DO_GET_NODE, 0, 0)(M, DO_CALL, ScriptAddr(&Interactive_AddVector))(M, DO_KEEP_PICKED, 0);
        idle(f);
        f(E, DO_IF_EQUAL, ScriptAddr(&binPolish), 0, 1)(E, DO_NUMERIC_RESTORE)(E, DO_ENDIF).end();
    }
    {
        Filler f = fill(scriptDelVector);
        prologue(f, 1, 34);
        f(P, DO_CLEAR_SELECTION)(P, DO_SET_CURSOR, 0x12);
        f(M, DO_MESSAGE, 447)(M, DO_GET_VECTOR, SP_NODECONSULTMUSTALLREADYEXIST | SP_NODEMUSTBEINSAMELAYER, 1, 0);
        f(M, DO_CALL, ScriptAddr(&Interactive_DelVector), 1)(M, DO_REDRAW)(M, DO_KEEP_PICKED, 0);
        idle(f);
        f.end();
    }
    {
        Filler f = fill(scriptHandleVectorsCrossingLine);
        prologue(f, 0, 34);
        // Command 774 starts from an empty selection, while 781, which shares the table, skips
        // this step and keeps the selection it finds.
        f(P, DO_IF_EQUAL, ScriptAddr(&iCommand), 774, 4)(P, DO_CLEAR_SELECTION)(P, DO_ENDIF)(P, DO_SET_CURSOR, 0x11);
        f(M, DO_MESSAGE, 447)(M, DO_GET_NODE, 0)(M, DO_SET_GHOST, GM_RUBBERBAND)(M, DO_GET_NODE, 0);
        // The address of iCommand is stored, not its value, because the table is filled once at
        // start-up, long before either command is chosen.
        f(M, DO_CALL, ScriptAddr(&Interactive_HandleVectorsCrossingLine), 0, ScriptAddr(&iCommand));
        f(M, DO_REDRAW)(M, DO_KEEP_PICKED, 0);
        idle(f);
        // The steps above already take the 15 writable entries, so end() is dropped here and the
        // zeroed sixteenth entry closes the script. One more step would push out the last message
        // of idle() unless the bound grows.
        f.end();
    }
    {
        Filler f = fill(scriptVectorSetStyle);
        prologue(f, 1, 2);
        f(M, DO_MESSAGE, 447)(M, DO_SET_CURSOR, 0x12);
        f(M, DO_GET_VECTOR, SP_NODECONSULTMUSTALLREADYEXIST | SP_NODEMUSTBEINSAMELAYER, 1, 0);
        f(M, DO_CALL, ScriptAddr(&Interactive_SetVectorStyle), 1)(M, DO_REDRAW);
        idle(f);
        f.end();
    }
    {
        Filler f = fill(scriptVectorChangeLength);
        prologue(f, 1, 33);
        f(P, DO_NUMERIC_ON);
        // Cleared in the loop rather than in the prologue, because each turn selects the vector it
        // picked; without this the vector of the previous turn would stay selected.
        f(M, DO_CLEAR_SELECTION)(M, DO_MESSAGE, 447)(M, DO_SET_CURSOR, 0x12);
        f(M, DO_GET_VECTOR, SP_CLICTIME | SP_NODEMUSTALLREADYEXIST | SP_NODEMUSTBEINSAMELAYER, 1, 0);
        f(M, DO_SELECT_LAST_PICKED)(M, DO_SET_CURSOR, 0xb);
        f(M, DO_IF_LONG_CLICK)(M, DO_REPICK, -1)(M, DO_ENDIF)(M, DO_IF_SHORT_CLICK)(M, DO_REPICK, -2)(M, DO_ENDIF);
        // The vector taken (clicked, or the one the drawing's menu was opened on), the tool asks for its new end.
        f(M, DO_SET_GHOST, GM_RUBBERBAND)(M, DO_SET_CURSOR, 2)(M, DO_MESSAGE, 3842);
        f(M, DO_GET_NODE, SP_FORCAGE_PARALLELE, 0x7fffffff, ScriptAddr(&Interactive_StretchScanner));
        f(M, DO_CALL, ScriptAddr(&Interactive_VectorChangeLength))(M, DO_KEEP_PICKED, 0)(M, DO_REDRAW);
        idle(f);
        f(E, DO_NUMERIC_RESTORE).end();
    }
    {
        Filler f = fill(scriptVectorChangeLengthNumeric);
        prologue(f, 1, 33);
        f(P, DO_SET_CURSOR, 0x12)(P, DO_MESSAGE, 447)(P, DO_CLEAR_SELECTION);
        f(M, DO_GET_VECTOR, SP_CLICTIME | SP_NODEMUSTALLREADYEXIST, 1, 0);
        f(M, DO_CALL, ScriptAddr(&Interactive_VectorChangeLengthNumeric))(M, DO_REDRAW);
        idle(f);
        f.end();
    }
    // The constrained vector and the triangle: one vector picked, then the numbers asked.
    for (auto [table, action, keep] :
         {std::tuple{scriptVectorContraint, &Interactive_VectorContraint, 0},
          std::tuple{scriptVectorTriangulation, &Interactive_VectorTriangulation, 2}}) {
        // In the tuple the arrays have become pointers, so the size cannot be deduced and 20 is
        // written out. It must match the declared bound of both tables; a larger number would
        // write past their end.
        Filler f(table, 20);
        prologue(f, 1, 35);
        f(P, DO_CLEAR_SELECTION)(P, DO_IF_EQUAL, ScriptAddr(&binPolish), 0, 1)(P, DO_NUMERIC_ON)(P, DO_ENDIF);
        f(P, DO_SET_CURSOR, 0x12)(P, DO_MESSAGE, 447);
        // The two tools differ only in the action called and in what is kept of the picks: 0 for
        // the constrained vector, 2 for the triangle.
        f(M, DO_GET_VECTOR, 0, 1, 0)(M, DO_CALL, ScriptAddr(action))(M, DO_KEEP_PICKED, keep);
        idle(f);
        // The same test as in the prologue, so that numeric entry is restored only where it was
        // switched on.
        f(E, DO_IF_EQUAL, ScriptAddr(&binPolish), 0, 1)(E, DO_NUMERIC_RESTORE)(E, DO_ENDIF).end();
    }
}

// ---- The commands that start the tools.

bool anyLayer(bool (*test)(const LAYER*)) {
    // Without a layer table the loop does not start and the answer is false; empty slots are
    // skipped. Both iFirstLayer and iLastLayer are included.
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (pLayer[i] && test(pLayer[i])) return true;
    return false;
}
bool hasVectors(const LAYER* l) { return l->iNbVector > 0; }
bool hasTwoNodes(const LAYER* l) { return l->iNbNode >= 2; }

// Starts a script: the user's one-shot setting, the polish setting unless forced, the command code given.
int32_t start(COMMANDCALL& call, int32_t ownBits, const SCRIPT* script, int32_t code, bool polishOn,
              CommandOutcome outcome = CommandOutcome::ActedRedraw) {
    // When the gate answers true, the call ends with its state and no script is played. The
    // callers put kCmdDisabled in ownBits when no layer holds what their tool works on.
    if (Command_Gate(call, ownBits)) return call.state;
    Interactive_PlayScript(script, bInteractiveShot, code, polishOn ? 1 : bPolish);
    return Command_Finish(call, outcome);
}

int32_t addNode(COMMANDCALL& c) { return start(c, 0, scriptAddNode, 394, false); }
// The id itself is passed on, not a fixed 395, since the table chooses its ghost by comparing
// iCommand with 395, 651 and 652.
int32_t addVector(COMMANDCALL& c) { return start(c, 0, scriptAddVector, c.id, false); }
int32_t delVector(COMMANDCALL& c) {
    // Both ids play under the code 396; 693 differs only by forcing polish on, where 396 follows
    // bPolish. The layers are examined again at each call, so the state follows the model.
    return start(c, anyLayer(hasVectors) ? 0 : kCmdDisabled, scriptDelVector, 396, c.id == 693);
}
int32_t changeLength(COMMANDCALL& c) {
    return start(c, anyLayer(hasTwoNodes) ? 0 : kCmdDisabled, scriptVectorChangeLength, 397, c.id == 694);
}
int32_t crossingLine(COMMANDCALL& c) {
    // The id is passed through because the table and its action both look at iCommand to tell 774
    // from 781.
    return start(c, anyLayer(hasVectors) ? 0 : kCmdDisabled, scriptHandleVectorsCrossingLine, c.id, true);
}
int32_t lengthNumeric(COMMANDCALL& c) { return start(c, 0, scriptVectorChangeLengthNumeric, 621, false); }
int32_t constrained(COMMANDCALL& c) { return start(c, 0, scriptVectorContraint, 398, false); }
int32_t triangle(COMMANDCALL& c) { return start(c, 0, scriptVectorTriangulation, 399, false); }
int32_t setStyle(COMMANDCALL& c) {
    return start(c, anyLayer(hasTwoNodes) ? 0 : kCmdDisabled, scriptVectorSetStyle, 775, c.id == 1183,
                 CommandOutcome::Acted);
}

}  // namespace

// One node from the user, handed to the client procedure of the command that played the script; the ghost stays.
static void fillStandardGetANode() {
    Filler f = fill(scriptStandardGetANode);
    // Written out instead of calling prologue(), which would also set iInteractiveUndoLevel; this
    // script leaves the undo level as it stands.
    f(P, DO_SET_GLOBAL, ScriptAddr(&bPolishAllowed), 1, 1);
    f(P, DO_IF_EQUAL, ScriptAddr(&binPolish), 0, 1)(P, DO_NUMERIC_ON)(P, DO_ENDIF);
    // The pick is a plain step, not a mouse-loop one, so the script asks for a single node and
    // then goes on to its epilogue.
    f(P, DO_SET_CURSOR, 0x11)(P, DO_MESSAGE, 446)(P, DO_GET_NODE, SP_GHOST_NOT_CLEAR, 0);
    f(P, DO_CALL, ScriptAddr(&Interactive_StandardGetNode));
    f(E, DO_IF_EQUAL, ScriptAddr(&binPolish), 0, 1)(E, DO_NUMERIC_RESTORE)(E, DO_ENDIF).end();
}

// The tables are filled before the handlers are set, so that no command can start a script that is
// still all zeros.
void Interactive_ScripInitAll() {
    fillNodeAndVectorScripts();
    fillStandardGetANode();
    Ghost_InstallEngineFigures();
    Command_SetHandler(394, addNode);
    for (int32_t id : {395, 651, 652}) Command_SetHandler(id, addVector);
    for (int32_t id : {396, 693}) Command_SetHandler(id, delVector);
    for (int32_t id : {397, 694}) Command_SetHandler(id, changeLength);
    for (int32_t id : {774, 781}) Command_SetHandler(id, crossingLine);
    for (int32_t id : {775, 1183}) Command_SetHandler(id, setStyle);
    Command_SetHandler(621, lengthNumeric);
    Command_SetHandler(398, constrained);
    Command_SetHandler(399, triangle);
}
