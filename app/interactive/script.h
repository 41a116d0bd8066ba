// The tool engine: a tool is a table of steps that the interpreter runs until a step has to wait for a pick in
// the drawing window; the drawing window resumes it (command 576), validate (571) leaves the current loop and
// cancel (572) moves it to its epilogue, whose end undoes everything the tool recorded.
#pragma once

#include <cstdint>

// One step. The parameters hold numbers, flag masks, or the address of a global, a function or another script;
// on this machine every parameter is pointer-sized so that an address fits whole.
struct SCRIPT {
    uint32_t iClass;     // loop class (LC_*)
    uint32_t iOpcode;    // DO_* (0 ends the script)
    int64_t i64Param;    // main parameter
    int64_t i64Param1;   // first extra parameter
    int64_t i64Param2;   // second extra parameter (a width, a click index, a scanner)
};
static_assert(sizeof(SCRIPT) == 32, "a step is five fixed fields");

// Loop classes.
enum : uint32_t {
    LC_MOUSELOOP = 1,  // consecutive class-1 steps repeat until validated (once in one-shot or polish mode)
    LC_INNERLOOP = 2,  // consecutive class-2 steps always repeat
    LC_EPILOGUE = 3,   // where cancel and finish continue
    LC_PLAIN = 4,
    LC_LOOPSTART = 5,  // a plain step that marks the mouse-loop start
    LC_LOOPBACK = 6,   // a plain step after which the script goes back to the mouse-loop start
};

// Opcodes.
enum : uint32_t {
    DO_END = 0,
    DO_SET_CURSOR = 1,
    DO_MESSAGE = 2,
    DO_GET_VECTOR = 3,
    DO_SET_GHOST = 4,
    DO_GET_NODE = 5,
    DO_CALL = 6,
    DO_CLEAR_SELECTION = 7,
    DO_KEEP_PICKED = 9,
    DO_PUSH_VIEW = 10,
    DO_POP_VIEW = 11,
    DO_SET_PLANE = 12,
    DO_SET_CONSTRAINT = 13,
    DO_SET_DEPTH = 14,
    DO_REDRAW = 15,
    DO_IF_NO_SELECTION_RUN = 17,
    DO_SET_SHOT = 18,
    DO_SOUND = 19,
    DO_NUMERIC_ON = 20,
    DO_NUMERIC_RESTORE = 21,
    DO_DROP_FIRST_PICKED = 22,
    DO_QUESTION = 23,
    DO_RUN = 24,
    DO_IF_ANSWER1_RUN = 25,
    DO_IF_ANSWER2_RUN = 26,
    DO_IF_ANSWER3_RUN = 27,
    DO_SET_VIEW = 28,
    DO_SET_RENDER = 29,
    DO_MAKE_FACET = 30,
    DO_MAKE_OBJECT = 31,
    DO_AUTO_PICK = 32,
    DO_ENDIF = 33,
    DO_REPICK = 34,
    DO_SPLINE_GHOST = 35,
    DO_NEXT = 36,
    DO_SELECT_LAST_PICKED = 37,
    DO_SWAP_PICKED = 38,
    DO_DUPLICATE_SELECTION = 39,
    DO_COPY_GLOBAL = 40,
    DO_COUNT_SELECTED = 41,
    DO_READ_MODIFIERS = 42,
    DO_CALCUL = 43,
    DO_JUMP = 44,
    DO_DRAW_SELECTION = 45,
    DO_FINISH = 46,
    DO_SET_CLICK_TIME = 47,
    DO_ADD_GLOBAL = 48,
    DO_SET_GLOBAL = 49,
    DO_PICK_SELECTION = 50,
    DO_CALL_STORE = 51,
    DO_ADD_NODE_AT_PICK = 52,
    DO_DROP_PREVIOUS_PICKED = 54,
    DO_ADD_RETAINED_GHOST = 57,
    DO_REMOVE_RETAINED_GHOST = 58,
    DO_CLEAR_RETAINED_GHOSTS = 59,
    DO_STATUS_MESSAGE = 60,
    DO_GET_EXISTING_VECTOR = 61,
    DO_SAVE_MATCH = 62,
    DO_RESTORE_MATCH = 63,
    DO_IF_LONG_CLICK = 101,
    DO_IF_SHORT_CLICK = 102,
    DO_IF_EQUAL = 103,
    DO_IF_NOT_EQUAL = 104,
    DO_IF_LESS = 105,
    DO_IF_GREATER = 106,
    DO_IF_FREE_POINT = 107,
};

// Modes of Interactive_Script.
enum : int { SCRIPT_START = 0, SCRIPT_RESUME = 1, SCRIPT_ABORT = 2, SCRIPT_SUBSCRIPT = 3, SCRIPT_NEXT = 4 };

// Command identifiers of the protocol with the dispatcher and the drawing window.
constexpr int32_t kCommandValidateTool = 571;
constexpr int32_t kCommandCancelTool = 572;

// An action: takes its step, answers non-zero to go on, zero to cancel the tool (no sound; it reports its own
// error).
using INTERACTIVEACTION = uint8_t (*)(const SCRIPT* step);

// Building tables: the address of a global, a function or a script as a parameter.
template <class T> inline int64_t ScriptAddr(T* p) { return int64_t(reinterpret_cast<intptr_t>(p)); }
inline int64_t ScriptAddr(INTERACTIVEACTION f) { return int64_t(reinterpret_cast<intptr_t>(f)); }
// Stores one step: the main parameter is paramHigh in its upper and paramLow in its lower 32 bits.
void Interactive_ScripInit(SCRIPT* step, uint32_t cls, uint32_t opcode, uint32_t paramLow, uint32_t paramHigh,
                           int64_t param1, int64_t param2);

// The running tool's state (bInteractive, inNbNode: drawing/cursor.h; pinNode: drawing/match.h; bGhost:
// drawing/dispatch.h; i64nParam, i64nParam1, i64nGhostMode, bFlag: shell/globals.h).
extern const SCRIPT* pCurrentScript;
extern int32_t iSubScriptNumber, iLoopMS, iLoopIN, iDo;
extern int32_t iCommand;
extern uint8_t bScriptShotMode, binPolish, bPolishAllowed, bUserAbort;
extern int32_t iRenduLevel;
extern int32_t inRegA, inRegB;
extern int32_t inNbUndo, iInteractiveUndoLevel;
extern int32_t iQuestion;  // the button (1 = first) that answered the last DO_QUESTION
extern int32_t iPush;  // depth of the view-state stack (DO_PUSH_VIEW)
extern uint8_t bAideNumWasOff;  // DO_NUMERIC_ON had to show the numeric-entry bar

// The running tool as a report shows it (nothing changes): whether one runs, the command that started it and how
// many nodes it has picked (both 0 when none runs).
struct INTERACTIVESTATE {
    bool running = false;
    int32_t command = 0, picked = 0;
};
INTERACTIVESTATE Interactive_State();

// Starts a tool: 0 when the user refused to unlock the current layer, else the stepping loop's answer.
// Whether a drawing tool can add to the current layer: when there is none, or it is locked for good, the user is
// told why and the answer is false (the tool is not started).
bool Interactive_CanDrawInCurrentLayer();
// Choosing a tool while another runs ends the running one as its cancel does (what it recorded is undone, its
// epilogue runs) and starts the new one. The running tool is kept and the start refused with a beep when the call
// comes from one of its own steps, when the undo journal has taken a step since its last record (the new command
// recorded one of its own before starting), or when its epilogue waits for a click.
int Interactive_PlayScript(const SCRIPT* script, uint8_t shot, int32_t command, uint8_t polish);
// Leaving a tool's wait for its validation or its cancel: pending mouse and key events go, the capture is released
// and a wireframe render of the tool falls back to the drawing.
void Interactive_LeaveWait();
// The stepping loop; script and shot are read by SCRIPT_START and SCRIPT_SUBSCRIPT only.
int Interactive_Script(const SCRIPT* script, int mode, uint8_t shot);
// Interactive_Script(null, mode, 0): the dispatcher's entry.
int Interactive_ScriptAction(int mode);
// Executes one step: 1 continue, 0 the loop returns.
int Interactive_Do(const SCRIPT* step);

// Records a layer for undo once per tool with the tool's parts mask; the tool's records form one undo step.
int Interactive_AddToUndo(struct LAYER* layer);

// The screen positions of the picked nodes after a projection change.
void Interactive_RecalculNode();
// The step back inside the running tool (the polygon tool: its last pick goes).
uint8_t Interactive_IsUndoAllowed();
void Interactive_Undo();
// An action: undoes the running tool's undo step without keeping a redo (nothing when it recorded none).
uint8_t Interactive_ExecuteUndo(const SCRIPT* step);
// False only while the interactive dimension tool (468) runs.
bool Interactive_IsCurrentScriptNotForCotationAdd();
// A tool that takes its vector from the clicks made before it found none: its prompt goes and an alert says to
// click the vector's two nodes first.
void Interactive_TellVectorFirst();

// The validate (571), cancel (572) and resume (576) commands.
void Interactive_InstallHandlers();
