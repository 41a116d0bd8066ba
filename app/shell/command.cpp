// The dispatcher frame: validity, state bits, the handler of each identifier, refusal and the common completion.
#include "shell/command.h"

#include "drawing/dispatch.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/menus.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/menucodes.h"
#include "shell/globals.h"
#include "interactive/script.h"
#include "managers/layerbrowser.h"
#include "managers/objectmanager.h"
#include "shell/stock.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/toolbar.h"

REDOLAST redolast;

namespace {

std::unordered_map<int32_t, COMMANDHANDLER>& handlers() {
    static std::unordered_map<int32_t, COMMANDHANDLER> table;
    return table;
}

struct Range {
    int32_t first, last;
    COMMANDHANDLER handler;
};
std::vector<Range> g_ranges;

int g_notHandled = 0;

// The identifiers that have no handler of their own and that no group of the second stage takes (the object
// manager's, the layer-combination and status-bar commands and the desk, image pool, facet, object and style
// commands have theirs): they answer their state.
bool answersItsState(int32_t id) {
    if (id >= 1203) return id > 1205;
    static const int32_t ranges[][2] = {
        {335, 335}, {363, 364}, {366, 366}, {477, 477}, {501, 501}, {503, 503},
        {519, 519}, {578, 582}, {595, 595}, {605, 606}, {613, 613}, {615, 615}, {617, 617},
        {633, 633}, {647, 648}, {656, 656}, {671, 671}, {769, 769}, {778, 778}, {818, 844}, {899, 1001},
        {1050, 1050},
    };
    for (const auto& r : ranges)
        if (id >= r[0] && id <= r[1]) return true;
    return false;
}

COMMANDTRACEPROC g_trace = nullptr;

}  // namespace

namespace {

int32_t g_running = 0;  // the command being executed, 0 when none

// A command's item in the menu bar, as it shows (UTF-8); empty for a command of no item.
std::string menuItemName(int32_t id) {
    // Its four-character code, or its digits padded with blanks ("672 ") for a command without a code of its own.
    const uint32_t code = Main_ConvertIDToCommand(id);
    if (!code) return {};
    const uint32_t digits = plat::FourCCFromText(std::to_string(id));
    for (plat::Menu* m : plat::MenuBarMenus())
        for (int i = 0; i < plat::MenuItemCount(m); ++i)
            if (const uint32_t c = plat::MenuItemAt(m, i).command; c && (c == code || c == digits))
                return plat::MenuItemShownTitle(m, i);
    return {};
}

// A command's name as a heading (Mac Roman): its name in the table of functions, else its item's in the menu bar
// (the commands past the table), without the ellipsis of an item that opens a dialog.
std::string headingOf(int32_t id, const FUNC* f) {
    std::string name;
    if (f) name = f->szName;
    else plat::Utf8ToMacRoman(menuItemName(id), name);
    if (!name.empty() && uint8_t(name.back()) == 0xC9) name.pop_back();
    else if (name.size() > 3 && name.compare(name.size() - 3, 3, "...") == 0) name.resize(name.size() - 3);
    return name;
}

// The heading of an alert without one: the command being executed, else the running tool's; the commands that
// step a tool (Validate, Resume the Tool, its numeric entries…) leave it to the tool's.
const char* alertHeading() {
    constexpr int32_t kToolSteps = 22;  // the class of the commands that step the running tool
    static std::string heading;
    int32_t id = g_running;
    const FUNC* f = id ? Func_ById(id) : nullptr;
    const INTERACTIVESTATE tool = Interactive_State();
    if ((!f || f->iClass == kToolSteps) && tool.running) {
        id = tool.command;
        f = Func_ById(id);
    }
    heading = id ? headingOf(id, f) : std::string();
    return heading.empty() ? nullptr : heading.c_str();
}

}  // namespace

std::string Command_Heading(int32_t id) { return id > 0 ? headingOf(id, Func_ById(id)) : std::string(); }

std::string Command_RunningName() {
    if (!g_running) return {};
    std::string name = menuItemName(g_running);
    if (name.empty())
        if (const FUNC* f = Func_ById(g_running)) name = plat::MacRomanToUtf8(f->szName);
    for (const char* ellipsis : {"\u2026", "..."})
        if (name.size() > std::strlen(ellipsis) && name.compare(name.size() - std::strlen(ellipsis), std::string::npos, ellipsis) == 0)
            name.resize(name.size() - std::strlen(ellipsis));
    return name;
}

void Command_SetHandler(int32_t id, COMMANDHANDLER handler) {
    handlers()[id] = handler;
    pfnMessageBoxHeading = alertHeading;
}
bool Command_HasHandler(int32_t id) {
    if (handlers().count(id) != 0) return true;
    for (const Range& r : g_ranges)
        if (id >= r.first && id <= r.last) return true;
    return false;
}
std::vector<int32_t> Command_HandledIds() {
    std::vector<int32_t> ids;
    for (const auto& [id, handler] : handlers()) ids.push_back(id);
    for (const Range& r : g_ranges)
        for (int32_t id = r.first; id <= r.last; ++id) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}
void Command_SetRangeHandler(int32_t first, int32_t last, COMMANDHANDLER handler) {
    for (Range& r : g_ranges)
        if (r.first == first && r.last == last) {
            r.handler = handler;
            return;
        }
    g_ranges.push_back({first, last, handler});
}
int Command_NotHandledCount() { return g_notHandled; }
void Command_SetTrace(COMMANDTRACEPROC proc) { g_trace = proc; }

bool Command_IsValid(int32_t id) {
    const FUNC* f = Func_ById(id);
    if (!f) return false;
    for (int i = 0; i < 13; ++i)
        if (bFlag[i] == 1 && f->iPermission[i] == 0) return false;
    return true;
}

void Command_Refuse() {
    if (bFlag[5] == 1) return;
    if ((bFlag[10] || bFlag[11]) && hwndObjectManager) UTIL_ShakeWindow(hwndObjectManager);
    Sound(1);
}

void Command_Post(int32_t id, uint32_t p1, uint32_t p2) {
    ForwardMessage(HWND_APPLICATION, kEventClassMZLT, kMZLT_Command, uint32_t(id), p1, p2);
}

bool Command_Gate(COMMANDCALL& call, int32_t ownBits) {
    call.state |= ownBits;
    if (!call.execute) return true;
    if (call.state & kCmdDisabled) {
        Command_Refuse();
        return true;
    }
    return false;
}

int32_t Command_Finish(COMMANDCALL& call, CommandOutcome outcome, bool repeat) {
    if (outcome == CommandOutcome::Declined) return call.state;
    if (outcome == CommandOutcome::ActedRedraw) XToolBar_AllRedraw();
    if (call.repeatable || repeat) redolast = REDOLAST{call.id, int32_t(call.p1), int32_t(call.p2)};
    Info_UpdateFromExternalCommand(255);  // the layer browser follows whatever the command changed
    return 0;
}

namespace {
std::string g_why;        // the cause said by the enabling test of the command being asked now
std::string g_lastWhy;    // the cause the last command asked said, once it answered
bool g_whySaid = false;
}  // namespace

int32_t Command_Off(const std::string& why) {
    if (!g_whySaid) g_why = why, g_whySaid = true;
    return kCmdDisabled;
}

std::string Command_DisabledWhy(int32_t id) {
    const int32_t state = Command_CommandAndState(nullptr, id, 0, 0, 0, 0);
    return (state & kCmdDisabled) ? g_lastWhy : std::string();
}

int32_t Command_CommandAndState(HWND window, int32_t id, uint32_t p1, uint32_t p2, int execute, int32_t initialState) {
    // The causes said while this command answers are its own: those of a command it asks in turn are kept apart.
    struct Causes {
        std::string why = std::move(g_why);
        bool said = g_whySaid;
        Causes() { g_why.clear(), g_whySaid = false; }
        ~Causes() { g_lastWhy = std::move(g_why), g_why = std::move(why), g_whySaid = said; }
    } causes;
    if (execute && g_trace) g_trace(id, p1, p2);
    if (id < 300) return 0;
    if (id <= 999 && id > iFuncIdMax) return 0;
    COMMANDCALL call{window, id, p1, p2, execute, initialState, false};
    if (id <= 999) {
        const FUNC* f = Func_ById(id);
        if (!f) return 0;
        if (!Command_IsValid(id)) call.state |= kCmdDisabled;
        call.repeatable = f->iPermission[2] == 1;
    }
    // While it runs, the command names the alerts that come without a heading of their own.
    struct Running {
        int32_t before = g_running;
        explicit Running(int32_t now, bool execute) { if (execute) g_running = now; }
        ~Running() { g_running = before; }
    } running(id, execute);
    auto it = handlers().find(id);
    if (it != handlers().end()) return it->second(call);
    for (const Range& r : g_ranges)
        if (id >= r.first && id <= r.last) return r.handler(call);
    if (answersItsState(id)) return call.state;

    // No handler exists for this command: it is disabled, and choosing it is refused.
    call.state |= kCmdDisabled;
    if (execute) {
        const FUNC* f = Func_ById(id);
        ++g_notHandled;
        plat::LogLine("Command " + std::to_string(id) + (f ? std::string(" \"") + f->szName + "\"" : std::string()) +
                      " not handled");
        Command_Refuse();
    }
    return call.state;
}

int32_t Command_OnCommand(HWND window, int32_t id, uint32_t p1, uint32_t p2) {
    return Command_CommandAndState(window, id, p1, p2, 1, 0);
}

int32_t Command_PaperGate() {
    return bPaperSpaceActive ? Command_Off("not in the layout editor: go back to the model first") : 0;
}
