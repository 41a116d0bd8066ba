// The command dispatcher: every menu choice, toolbar button, accelerator and posted command ends in
// Command_OnCommand, and Command_CommandAndState answers for any identifier whether its command is disabled,
// checked or shown with its second text.
//
// Each command has one handler that works out its state, returns it when queried, refuses a disabled command
// with the refusal feedback, and otherwise acts and ends with one of the outcomes below. A command that has no
// handler yet is disabled: a query answers bit 8 and an execution is refused and logged as not handled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windowing/window.h"

// State bits.
constexpr int32_t kCmdChecked = 2;     // check mark, button drawn pressed
constexpr int32_t kCmdDisabled = 8;    // item disabled, execution refused
constexpr int32_t kCmdSecondText = 16; // the item shows its second text (chosen by bit 2)

// The last repeatable command performed (identifier -1: none), replayed by the repeat command.
struct REDOLAST {
    int32_t id = -1;
    int32_t p1 = 0;
    int32_t p2 = 0;
};
extern REDOLAST redolast;

// execute 0 answers the state; 1 performs the command unless it is disabled. The state starts as initialState.
int32_t Command_CommandAndState(HWND window, int32_t id, uint32_t p1, uint32_t p2, int execute, int32_t initialState);
// Command_CommandAndState(window, id, p1, p2, 1, 0).
int32_t Command_OnCommand(HWND window, int32_t id, uint32_t p1, uint32_t p2);

// True when the command has a FUNC record and, for every mode flag bFlag[i] that is 1, its permission word i is
// not 0.
bool Command_IsValid(int32_t id);

// ---- For the handlers.

// What the handler of one call sees: the call's arguments and the state worked out by the frame.
struct COMMANDCALL {
    HWND window;
    int32_t id;
    uint32_t p1, p2;
    int execute;
    int32_t state;       // the frame's state: the initial state plus bit 8 when Command_IsValid refuses
    bool repeatable;     // the FUNC record makes the run repeatable
};
enum class CommandOutcome { Acted, ActedRedraw, Declined };

// A handler answers the state when the call is a query or the command is refused, else performs the command and
// answers its outcome through Command_Finish.
using COMMANDHANDLER = int32_t (*)(COMMANDCALL& call);

// Installs the handler of an identifier (one per identifier; a later one replaces the earlier).
void Command_SetHandler(int32_t id, COMMANDHANDLER handler);
// A command's name as a heading or a prompt's lead (Mac Roman): its name in the table of functions, else its item's in
// the menu bar, without the ellipsis of an item that opens a dialog; empty for none.
std::string Command_Heading(int32_t id);
// The command being run, named as its item of the menu bar shows it (else as the table of functions names it),
// without the ellipsis: the title of a dialog that several commands open. UTF-8; empty while no command runs.
std::string Command_RunningName();
// True when a handler of its own or of a range takes the identifier.
bool Command_HasHandler(int32_t id);
// Every identifier that a handler takes, in increasing order.
std::vector<int32_t> Command_HandledIds();
// The handler of a range of identifiers of the second stage (first to last, both included).
void Command_SetRangeHandler(int32_t first, int32_t last, COMMANDHANDLER handler);

// The steps every handler shares. Command_Gate adds the handler's own bits to the call's state and answers true
// when the handler must stop here (a query, or a refused execution, whose refusal feedback has been given); the
// answer to return is then call.state.
bool Command_Gate(COMMANDCALL& call, int32_t ownBits);
// The plain cause of a refusal, said by the enabling test that finds it: answers kCmdDisabled (for Command_Gate's own
// bits) and keeps `why` as the reason of the command being asked for its state, unless a cause was said first. `why`
// is a phrase in lower case without a full stop, in the program's character set ("nothing to undo: no change has
// been made").
int32_t Command_Off(const std::string& why);
// Why the command is disabled now, as its enabling test said it through Command_Off; empty when it is enabled or
// said nothing.
std::string Command_DisabledWhy(int32_t id);
// The end of a command that acted or declined: answers 0 after the common completion (which records redolast for
// a repeatable command), or the state for a declined one. ActedRedraw repaints every toolbar first, so that their
// buttons show the states the command changed. (The layer browser and the show/hide-layers window, which the
// completion also refreshes, are not part of this build.)
int32_t Command_Finish(COMMANDCALL& call, CommandOutcome outcome, bool repeat = false);
// The state bits of a command that paper space refuses: disabled while the layout editor's paper space is shown.
int32_t Command_PaperGate();
// The refusal feedback: silent while a modal dialog is up; otherwise the object manager shakes when it shows its
// snap or database tab, and two beeps.
void Command_Refuse();

// Posts command id with its parameters to the application (MZLT kind 2); it runs on a later turn of the loop.
void Command_Post(int32_t id, uint32_t p1 = 0, uint32_t p2 = 0);

// Observes every execution as it enters the dispatcher (the log of commands run; tests follow the order with it).
using COMMANDTRACEPROC = void (*)(int32_t id, uint32_t p1, uint32_t p2);
void Command_SetTrace(COMMANDTRACEPROC proc);

// Counts of executions refused because no handler exists (the log names each one).
int Command_NotHandledCount();
