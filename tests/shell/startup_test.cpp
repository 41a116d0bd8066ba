// The whole start-up in this process, then the shell's events as the running program meets them: the first posted
// commands, the order of posted commands, the dispatcher's refusals, the menus' enabling, keys and alternates, the
// help text of the highlighted item, documents handed to the program, and the quit paths.
#include <gtest/gtest.h>

#include "documents/filestate.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/events.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "drawing/drawwin.h"
#include "meshlib/nusko.h"
#include "model/layer.h"
#include "model/model.h"
#include "model/node.h"
#include "panels/grid.h"
#include "shell/accel.h"
#include "shell/appevents.h"
#include "shell/command.h"
#include "shell/menucodes.h"
#include "shell/globals.h"
#include "shell/menus.h"
#include "shell/run.h"
#include "shell/stock.h"
#include "view/projection.h"
#include "view/selection.h"
#include "viewpoints/pov.h"
#include "windowing/window.h"
#include "windowing/dialog.h"
#include "windowing/messages.h"
#include "windowing/statusbar.h"
#include "windowing/toolbar.h"

#include "../scratch.h"

namespace {

std::vector<std::string> g_trace;
std::vector<std::string> g_executed;
std::string g_home;
// The commands run inside start-up, then those the loop's first turn ran (start-up posts its first commands).
std::vector<std::string> g_ranInStartup, g_ranFirst;

int32_t traceHandler(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    g_trace.push_back(std::to_string(call.id) + ":" + std::to_string(call.p1) + ":" + std::to_string(call.p2));
    return Command_Finish(call, CommandOutcome::Acted, true);  // its runs are repeatable
}

// Identifiers of the table that no part of the program serves: the tests give them handlers of their own.
// An identifier of the second stage with a menu code of its own that nothing serves (0 when every one is served).
int32_t unservedId(int32_t after = 0) {
    for (int32_t id = std::max(1002, after + 1); id <= 1205; ++id)
        if (!Command_HasHandler(id) && Main_ConvertCommandToID(Main_ConvertIDToCommand(id)) == id &&
            (Command_CommandAndState(nullptr, id, 0, 0, 0, 0) & kCmdDisabled))
            return id;
    return 0;
}

std::vector<int32_t> spareIds() {
    std::vector<int32_t> out;
    for (int i = 0; i < iNbFunc; ++i)
        if (std::strcmp(pFunc[i].szName, "Reserved") == 0) out.push_back(pFunc[i].iId);
    return out;
}

int32_t g_first = 0, g_second = 0, g_third = 0;

// Runs its own command, posts the two others and notes that it ended before they ran.
int32_t postingHandler(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    g_trace.push_back("start");
    Command_Post(g_second, 1, 2);
    Command_Post(g_third, 3, 4);
    g_trace.push_back("end");
    return Command_Finish(call, CommandOutcome::Acted);
}

int itemOf(plat::Menu* m, const char* code) {
    for (int i = 0; i < plat::MenuItemCount(m); ++i)
        if (plat::MenuItemAt(m, i).command == plat::FourCCFromText(code)) return i;
    return -1;
}

class Shell : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static const ScratchFolder home("vornik-shell");
        ASSERT_FALSE(home.path().empty());
        g_home = home.path();
        setenv("XDG_CONFIG_HOME", (g_home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (g_home + "/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (g_home + "/state").c_str(), 1);
        // The commands run are traced from the start.
        g_executed.clear();
        Command_SetTrace([](int32_t id, uint32_t p1, uint32_t p2) {
            g_executed.push_back(std::to_string(id) + ":" + std::to_string(p1) + ":" + std::to_string(p2));
        });
        static char name[] = "vornik";
        static char* argv[] = {name, nullptr};
        ASSERT_EQ(Shell_Startup(1, argv), 0);
        g_ranInStartup = g_executed;
        plat::ProcessPendingEvents();
        g_ranFirst = g_executed;
    }
    static void TearDownTestSuite() { Shell_Shutdown(); }
};

// A menu command chosen as the menu bar delivers it, run once the loop turns.
void choose(const char* code) {
    plat::Event ev(plat::kEventClassCommand, plat::kEventCommandProcess);
    ev.set(plat::kParamDirectObject, plat::FourCCFromText(code));
    ev.set(plat::kParamKeyModifiers, uint32_t(0));
    plat::PostEventToTarget(ev, plat::ApplicationTarget());
    plat::ProcessPendingEvents();
}

}  // namespace

TEST_F(Shell, StartsWithItsWindowsAndRunsTheFirstCommandsAsTheLoopsFirstEvents) {
    ASSERT_TRUE(plat::IsWindowVisible(hwndMain));
    ASSERT_TRUE(plat::IsValidWindow(hwndDraw));
    EXPECT_EQ(bApplicationOK, 1);
    EXPECT_TRUE(g_ranInStartup.empty());  // posted, not run inside start-up
    ASSERT_GE(g_ranFirst.size(), 2u);
    EXPECT_EQ(g_ranFirst[0], "358:0:0");
    EXPECT_EQ(g_ranFirst[1], "527:0:0");
    // The log of the run names the mesh library's version once the program is ready.
    std::ifstream log(g_home + "/state/vornik/vornik.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(std::string("Nusko ") + NkGetVersionString() + " is cooking..."), std::string::npos);
}

TEST_F(Shell, PostedCommandsRunAfterTheCurrentHandlerInPostingOrder) {
    std::vector<int32_t> spare = spareIds();
    ASSERT_GE(spare.size(), 3u);
    g_first = spare[0], g_second = spare[1], g_third = spare[2];
    Command_SetHandler(g_first, postingHandler);
    Command_SetHandler(g_second, traceHandler);
    Command_SetHandler(g_third, traceHandler);
    g_trace.clear();
    Command_OnCommand(hwndMain, g_first, 0, 0);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"start", "end"}));
    plat::ProcessPendingEvents();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"start", "end", std::to_string(g_second) + ":1:2",
                                                 std::to_string(g_third) + ":3:4"}));
    // The repeatable run is remembered with its parameters.
    EXPECT_EQ(redolast.id, g_third);
    EXPECT_EQ(redolast.p1, 3);
    EXPECT_EQ(redolast.p2, 4);
}

TEST_F(Shell, TheDispatcherRefusesWhatItCannotServe) {
    int beeps = plat::BeepCount(), refused = Command_NotHandledCount();
    // Not a command: 0, silently, query or not.
    EXPECT_EQ(Command_CommandAndState(nullptr, 299, 0, 0, 0, 0), 0);
    EXPECT_EQ(Command_OnCommand(hwndMain, 299, 0, 0), 0);
    EXPECT_EQ(plat::BeepCount(), beeps);
    // A command without a handler: disabled, and a choice of it is refused with two beeps.
    const int32_t unserved = unservedId();
    ASSERT_GT(unserved, 0);
    EXPECT_EQ(Command_CommandAndState(nullptr, unserved, 0, 0, 0, 0), kCmdDisabled);
    EXPECT_EQ(Command_CommandAndState(nullptr, unserved, 0, 0, 0, kCmdChecked | 1), kCmdDisabled | kCmdChecked | 1);
    EXPECT_EQ(Command_OnCommand(hwndMain, unserved, 0, 0), kCmdDisabled);
    EXPECT_EQ(plat::BeepCount(), beeps + 2);
    EXPECT_EQ(Command_NotHandledCount(), refused + 1);
    // Identifiers that the second stage serves without a handler of their own answer their state, query or not,
    // silently.
    for (int32_t id : {1000, 1001, 1050, 1207, 20000}) {
        EXPECT_EQ(Command_CommandAndState(nullptr, id, 0, 0, 0, 0), 0) << id;
        EXPECT_EQ(Command_CommandAndState(nullptr, id, 0, 0, 0, kCmdChecked), kCmdChecked) << id;
        EXPECT_EQ(Command_OnCommand(hwndMain, id, 0, 0), 0) << id;
    }
    EXPECT_EQ(plat::BeepCount(), beeps + 2);
    EXPECT_EQ(Command_NotHandledCount(), refused + 1);
    // While a modal dialog is up, a command its record does not allow is refused without a sound.
    std::vector<int32_t> spare = spareIds();
    ASSERT_FALSE(spare.empty());
    const int32_t served = spare[0];
    Command_SetHandler(served, traceHandler);
    g_trace.clear();
    bFlag[5] = 1;
    EXPECT_FALSE(Command_IsValid(served));
    EXPECT_EQ(Command_OnCommand(hwndMain, served, 0, 0), kCmdDisabled);
    bFlag[5] = 0;
    EXPECT_TRUE(g_trace.empty());
    EXPECT_EQ(plat::BeepCount(), beeps + 2);
    EXPECT_EQ(Command_OnCommand(hwndMain, served, 0, 0), 0);
    EXPECT_EQ(g_trace.size(), 1u);
}

// A key without a printing character shows in the menu by its name: a function key the user gave a command (its
// character 16 and its virtual key), an arrow, the return key.
TEST_F(Shell, MenusShowFunctionKeysAndNamedKeys) {
    plat::Menu* file = plat::MenuBarMenu(200);
    ASSERT_NE(file, nullptr);
    const int save = itemOf(file, "save");
    ASSERT_GE(save, 0);
    const int index = Func_IndexOf(Main_ConvertCommandToID(plat::MenuItemAt(file, save).command));
    ASSERT_GE(index, 0);
    ASSERT_NE(pAccel, nullptr);
    const ACCELERATOR kept = pAccel[index];
    const struct {
        int32_t keyCap, virtualKey;
        uint32_t flags;
        const char* shown;
    } cases[] = {
        {16, 96, ACC_COMMAND, "Ctrl+F5"},   {16, 111, ACC_SHIFT | ACC_COMMAND, "Ctrl+Shift+F12"},
        {28, -1, ACC_COMMAND, "Ctrl+Left"}, {13, -1, ACC_COMMAND, "Ctrl+Return"},
        {'S', -1, ACC_COMMAND, "Ctrl+S"},   {16, 50, ACC_COMMAND, ""},  // a function key the menus do not know
    };
    for (const auto& c : cases) {
        pAccel[index].iKeyCap = c.keyCap;
        pAccel[index].iVirtualKey = c.virtualKey;
        pAccel[index].uFlags = c.flags;
        Main_SetAcceleratorsInMenu(file, 0);
        EXPECT_EQ(plat::MenuItemKeyText(file, save), c.shown) << c.keyCap << " " << c.virtualKey;
    }
    pAccel[index] = kept;
    Main_SetAcceleratorsInMenu(file, 0);
    EXPECT_EQ(plat::MenuItemKeyText(file, save), "Ctrl+S");
}

TEST_F(Shell, MenusEnableFromTheStateAndShowKeysAndAlternates) {
    plat::Menu* file = plat::MenuBarMenu(200);
    ASSERT_NE(file, nullptr);
    plat::PrepareMenuForShow(file);
    int quit = itemOf(file, "quit"), save = itemOf(file, "save"), saveAs = itemOf(file, "svas");
    ASSERT_GE(quit, 0);
    ASSERT_GE(save, 0);
    ASSERT_EQ(saveAs, save + 1);
    EXPECT_TRUE(plat::MenuItemAt(file, quit).enabled);
    EXPECT_TRUE(plat::MenuItemAt(file, itemOf(file, "new ")).enabled);
    EXPECT_TRUE(plat::MenuItemAt(file, itemOf(file, "Prst")).enabled);
    // A command of the menus that no handler takes is disabled. Every item of the menu bar has a handler: an item
    // added to the Window menu with the code of an unserved command stands for one.
    plat::Menu* menu = plat::MenuBarMenu(211);
    ASSERT_NE(menu, nullptr);
    const int32_t spare = unservedId(unservedId());
    ASSERT_GT(spare, 0);
    const int unhandled = plat::AppendMenuItem(menu, "Unserved", Main_ConvertIDToCommand(spare));
    plat::PrepareMenuForShow(menu);
    EXPECT_FALSE(plat::MenuItemAt(menu, unhandled).enabled);
    EXPECT_EQ(plat::MenuItemKeyText(file, quit), "Ctrl+Q");
    EXPECT_EQ(plat::MenuItemKeyText(file, save), "Ctrl+S");
    // Save As is an item of its own after Save, shown whatever the modifiers, with its own key.
    EXPECT_EQ(plat::MenuItemAlternate(file, saveAs), 0u);
    EXPECT_EQ(plat::MenuItemKeyText(file, saveAs), "Ctrl+Shift+S");
    plat::UpdateMenuAlternates(file, 0);
    EXPECT_TRUE(plat::IsMenuItemVisible(file, save));
    EXPECT_TRUE(plat::IsMenuItemVisible(file, saveAs));
    // The editing commands have an Edit menu of their own, after the File menu.
    plat::Menu* edit = plat::MenuBarMenu(213);
    ASSERT_NE(edit, nullptr);
    for (const char* code : {"undo", "redo", "cut ", "copy", "past", "clea", "sall"}) {
        EXPECT_GE(itemOf(edit, code), 0) << code;
        EXPECT_LT(itemOf(file, code), 0) << code;
    }
    std::vector<plat::Menu*> bar = plat::MenuBarMenus();
    ASSERT_GE(bar.size(), 3u);
    EXPECT_EQ(plat::GetMenuId(bar[0]), 200);
    EXPECT_EQ(plat::GetMenuId(bar[1]), 213);
    // Every command is found once in the menu bar, and no item of the File menu has a check box.
    std::set<uint32_t> seen;
    for (plat::Menu* m : bar)
        for (int i = 0; i < plat::MenuItemCount(m); ++i) {
            const plat::MenuItemInfo item = plat::MenuItemAt(m, i);
            if (item.command) { EXPECT_TRUE(seen.insert(item.command).second) << item.title; }
            if (m == file) { EXPECT_FALSE(item.checkable) << item.title; }
        }
    // Once the menu closes, every item's key reaches the dispatcher again (which refuses what it cannot serve).
    plat::Event closed(plat::kEventClassMenu, plat::kEventMenuClosed);
    closed.set(plat::kParamMenuId, int32_t(200));
    closed.set(plat::kParamMenuRef, uint64_t(reinterpret_cast<uintptr_t>(file)));
    plat::SendEventToTarget(closed, plat::ApplicationTarget());
    EXPECT_TRUE(plat::MenuItemAt(file, itemOf(file, "new ")).enabled);

    // A command that comes to be served is enabled the next time its menu opens, and checked from its state: the
    // unserved item found above.
    plat::Menu* help = plat::MenuBarMenu(212);
    ASSERT_NE(help, nullptr);
    plat::PrepareMenuForShow(help);
    EXPECT_TRUE(plat::MenuItemAt(help, itemOf(help, "habo")).enabled);
    const int32_t served = spare;
    Command_SetHandler(served, [](COMMANDCALL& call) -> int32_t {
        call.state |= kCmdChecked;
        if (Command_Gate(call, 0)) return call.state;
        return Command_Finish(call, CommandOutcome::Acted);
    });
    plat::PrepareMenuForShow(menu);
    EXPECT_TRUE(plat::MenuItemAt(menu, unhandled).enabled);
    EXPECT_TRUE(plat::MenuItemAt(menu, unhandled).checked);
    plat::DeleteMenuItems(menu, unhandled, 1);
}

// Every command that a handler performs has a way in for the user: an item of the menu bar (or of one of its
// submenus) or of a context menu, a button of a toolbar class, or a key of its own. The ones that have none are
// listed; each must be one of those below, which are reached another way (said on each line).
const std::map<int32_t, const char*> kReachedOtherwise = {
    {740, "the snap box's own controls; the accelerator dialog binds keys to 740 to 762"},
    {775, "the line style bar's pick button"},
    {779, "the Layouts menu's list of layouts, an item for each layout"}, {776, "the line style bar"}, {777, "the line style bar's filter"},
    {1009, "the status bar's own size buttons (1009 to 1013)"},
    {1090, "the dimension context menu's quantities item, added when it opens"},
    {1178, "the start window's Reorganise button"},
    {515, "a key bound in the accelerator dialog: the Draw menu's Thick Polyline Settings item (815) opens the same settings"},
    {630, "a key bound in the accelerator dialog: the object manager's second switch, the Window menu has 629"},
};
void menuCommands(plat::Menu* menu, std::set<int32_t>& ids) {
    plat::PrepareMenuForShow(menu);
    for (int i = 0; i < plat::MenuItemCount(menu); ++i) {
        if (plat::Menu* sub = plat::MenuItemSubmenu(menu, i)) {
            menuCommands(sub, ids);
            continue;
        }
        const uint32_t code = plat::MenuItemAt(menu, i).command;
        if (!code) continue;
        int32_t id = Main_ConvertCommandToID(code);
        if (id <= 0) id = std::atoi(plat::FourCCText(code).c_str());  // an item that carries its digits ("539 ")
        if (id > 0) ids.insert(id);
    }
}

TEST_F(Shell, EveryHandledCommandHasAWayIn) {
    std::set<int32_t> reached;
    for (plat::Menu* m : plat::MenuBarMenus()) menuCommands(m, reached);
    for (const char* popUp : {"PopUpVectors", "PopUpCotations", "PopUpFacets", "PopUpDrawWin"})
        if (plat::Menu* m = plat::MenuFromInterface("VRKNibRes", popUp)) menuCommands(m, reached);
    for (int c = 0; c < iNbButtonClass; ++c)
        for (const TBButton& b : XCustomize_ClassButtons(c))
            if (b.iIdm > 0) reached.insert(b.iIdm);
    std::string none, secondStage;
    for (int32_t id : Command_HandledIds()) {
        if (id >= 10000) break;  // the items the program makes as it goes (recent documents, points of view, steps)
        if (reached.count(id)) continue;
        const FUNC* f = id <= 999 ? Func_ById(id) : nullptr;
        if (f && f->iKey != 0) continue;
        if (f && std::strcmp(f->szName, "Reserved") == 0) continue;  // a spare record, lent to the tests above
        // The ranges of the snap box and the status bar are listed by their first identifier.
        const int32_t listed = id >= 740 && id <= 762 ? 740 : id >= 1009 && id <= 1013 ? 1009 : id;
        if (kReachedOtherwise.count(listed)) continue;
        // The second stage's commands (1000 upward) are mostly served by the windows that own them (the object
        // manager, the layout editor, the palettes): they are listed, not held to the menus.
        if (id >= 1000) {
            secondStage += " " + std::to_string(id);
            continue;
        }
        none += " " + std::to_string(id);
    }
    EXPECT_EQ(none, "");
    std::printf("Second-stage commands reached from their own windows:%s\n", secondStage.c_str());
}

// The other way round: every record of the command table, every item of the menus and every toolbar button has a
// handler (its own or its group's in the second stage), so that nothing the user can choose is refused for want of
// one. The ones listed here are served otherwise (said on each line).
const std::map<int32_t, const char*> kServedOtherwise = {};
TEST_F(Shell, EveryWayInHasAHandler) {
    std::set<int32_t> records, items, buttons;
    // Class 100 holds the identifiers of the toolbar's lists and of the ranges of recent documents and points of
    // view, which the lists and the ranges serve.
    for (int i = 0; i < iNbFunc; ++i)
        if (std::strcmp(pFunc[i].szName, "Reserved") != 0 && pFunc[i].iClass != 100) records.insert(pFunc[i].iId);
    for (plat::Menu* m : plat::MenuBarMenus()) menuCommands(m, items);
    for (const char* popUp : {"PopUpVectors", "PopUpCotations", "PopUpFacets", "PopUpDrawWin"})
        if (plat::Menu* m = plat::MenuFromInterface("VRKNibRes", popUp)) menuCommands(m, items);
    for (int c = 0; c < iNbButtonClass; ++c)
        for (const TBButton& b : XCustomize_ClassButtons(c))
            if (!(b.uFlags & 8))  // a list (its pop-up menu chooses)
                for (int32_t id : {b.iIdm, b.iIdmShift, b.iIdmOption, b.iIdmCommand, b.iIdmControl})
                    if (id > 0) buttons.insert(id);
    auto unhandled = [](const std::set<int32_t>& ids) {
        std::string out;
        for (int32_t id : ids)
            if (!Command_HasHandler(id) && !kServedOtherwise.count(id)) out += " " + std::to_string(id);
        return out;
    };
    EXPECT_EQ(unhandled(records), "") << "records";
    EXPECT_EQ(unhandled(items), "") << "menu items";
    EXPECT_EQ(unhandled(buttons), "") << "toolbar buttons";
}

TEST_F(Shell, TheHighlightedItemShowsItsHelpText) {
    plat::Menu* file = plat::MenuBarMenu(200);
    int quit = itemOf(file, "quit");
    plat::Event e(plat::kEventClassMenu, plat::kEventMenuTargetItem);
    e.set(plat::kParamMenuId, int32_t(200));
    e.set(plat::kParamMenuRef, uint64_t(reinterpret_cast<uintptr_t>(file)));
    e.set(plat::kParamMenuItem, uint32_t(quit));
    e.set(plat::kParamDirectObject, plat::FourCC("quit"));
    plat::SendEventToTarget(e, plat::ApplicationTarget());
    EXPECT_EQ(iLastMenuFuncSelected, 504);
    EXPECT_EQ(iLastItem, quit + 1);
    EXPECT_EQ(SBAR_PaneState(3)->text, Func_ById(504)->szHelp);
}

TEST_F(Shell, ChoosingAMenuItemReachesItsCommand) {
    // The about box, chosen from the Help menu, is shown and answered.
    int shown = 0;
    SetModalDialogResponder([&shown](HWND w) {
        ++shown;
        UTIL_EndModalDialog(w, 1);
    });
    plat::PrepareMenuForShow(plat::MenuBarMenu(212));
    ASSERT_TRUE(plat::TriggerMenuCommand(plat::FourCC("habo")));
    plat::ProcessPendingEvents();
    EXPECT_EQ(shown, 1);
    SetModalDialogResponder({});
    // The standard perspective from its menu code, after the top view.
    Command_OnCommand(hwndMain, 327, 0, 0);
    ASSERT_EQ(iLastShow, 1);
    choose("ppro");
    EXPECT_EQ(iLastShow, 4);
    // A menu command without a handler reaches the dispatcher, which logs it and refuses it: one of the
    // identifiers that have a code of their own and no handler yet.
    bool refusedOne = false;
    for (int32_t id = 1000; id < 1300 && !refusedOne; ++id) {
        const uint32_t code = Main_ConvertIDToCommand(id);
        if (code == plat::FourCC("unkn") || Main_ConvertCommandToID(code) != id || Command_HasHandler(id)) continue;
        const int refused = Command_NotHandledCount();
        choose(plat::FourCCText(code).c_str());
        refusedOne = Command_NotHandledCount() == refused + 1;
    }
    EXPECT_TRUE(refusedOne);
}

TEST_F(Shell, DocumentsHandedToTheProgramReachTheOpenHandler) {
    std::string doc = g_home + "/house.vrxx", other = g_home + "/garden.vrxx", text = g_home + "/notes.pdf";
    std::ofstream(doc) << "VRKY";
    std::ofstream(other) << "VRKY";
    std::ofstream(text) << "%PDF";
    int before = Main_OpenRequestCount();
    // Only the first document of a request counts.
    EXPECT_TRUE(Main_HandleOpenDocuments({doc, other}));
    EXPECT_EQ(Main_OpenRequestCount(), before + 1);
    EXPECT_EQ(Main_LastOpenRequest(), doc);
    EXPECT_EQ(ostFileSignature, plat::FourCC("YMDL"));
    // A file that is no document of the program is left alone.
    EXPECT_FALSE(Main_HandleOpenDocuments({text}));
    EXPECT_FALSE(Main_HandleOpenDocuments({g_home + "/missing.vrxx"}));
    // A pipe named like a document is not read (nothing would ever answer).
    std::string pipe = g_home + "/pipe.vrxx";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(Main_HandleOpenDocuments({pipe}));
    EXPECT_EQ(Main_OpenRequestCount(), before + 1);
    // During start-up the request waits, and start-up's end serves it.
    bApplicationOK = 0;
    EXPECT_TRUE(Main_HandleOpenDocuments({other}));
    EXPECT_EQ(bOdocPending, 1);
    EXPECT_EQ(Main_OpenRequestCount(), before + 1);
    bApplicationOK = 1;
    Main_OpenPendingDocument();
    EXPECT_EQ(bOdocPending, 0);
    EXPECT_EQ(Main_LastOpenRequest(), other);
}

TEST_F(Shell, DialogBarNotificationsSendTheirToggleCommands) {
    g_executed.clear();
    XControl_Notify(XCN_BARCLOSED, 1704, 0, 0);  // a bar that closed itself
    XControl_Notify(XCN_BARTOGGLE, 1704, 0, 0);  // the same bar asked to toggle
    XControl_Notify(XCN_BARTOGGLE, 1001, 0, 0);
    XControl_Notify(XCN_BARCLOSED, 9999, 0, 0);
    EXPECT_EQ(g_executed, (std::vector<std::string>{"368:0:8000", "632:0:8001", "386:0:8001", "368:0:8000"}));
}

// A user's session through the menus and posted commands: select all, copy, paste, undo, redo, zoom, fit, undo
// several steps and repeat, each with its effect on the model or the view.
TEST_F(Shell, ASessionOfCoreCommands) {
    auto post = [](int32_t id, uint32_t p1 = 0, uint32_t p2 = 0) {
        Command_Post(id, p1, p2);
        plat::ProcessPendingEvents();
    };
    auto enabled = [](int32_t id) { return (Command_CommandAndState(nullptr, id, 0, 0, 0, 0) & kCmdDisabled) == 0; };
    LAYER* layer = LAY_Create(1, 0, 0);
    ASSERT_NE(layer, nullptr);
    for (int i = 0; i < 3; ++i) Node_AddLone(layer, float(i), float(2 * i), 0, 0);
    LAY_ChangeCur(layer, 0);
    iSelMode = 0;
    bInterLayerSelect = 0;

    // (command, enabled before the step) for the gates the session passes through.
    EXPECT_FALSE(enabled(307));  // nothing selected to copy
    EXPECT_FALSE(enabled(306));
    EXPECT_TRUE(enabled(371));
    choose("sall");
    EXPECT_EQ(layer->selNode.iNb, 3);
    EXPECT_TRUE(enabled(307));
    EXPECT_TRUE(enabled(306));
    choose("copy");
    EXPECT_TRUE(enabled(308));
    EXPECT_TRUE(enabled(309));
    choose("past");
    EXPECT_EQ(layer->iNbNode, 6);
    EXPECT_TRUE(enabled(311));
    choose("undo");
    EXPECT_EQ(layer->iNbNode, 3);
    EXPECT_TRUE(enabled(312));
    choose("redo");
    EXPECT_EQ(layer->iNbNode, 6);

    // Zoom in and out change the view's scale; fit all frames the model again.
    iLastShow = 1;
    float before = pCurPov->flOrthoScale;
    post(315);
    EXPECT_GT(pCurPov->flOrthoScale, before * 1.01f);
    post(316);
    EXPECT_NEAR(pCurPov->flOrthoScale, before, before * 1e-3f);
    post(315);
    post(318);
    EXPECT_NE(pCurPov->flOrthoScale, 0.0f);

    // Delete in node mode removes the selected nodes; undoing two steps at once (13001) restores them.
    Selection_Free(nullptr);
    Selection_AddNode(layer, 0, 0, 0, 1);
    int nodes = layer->iNbNode;
    choose("clea");
    EXPECT_EQ(layer->iNbNode, nodes - 1);
    post(13001);
    EXPECT_EQ(layer->iNbNode, 3);

    // Toggles show their check marks.
    uint8_t grid = bGridVisible;
    post(354);
    EXPECT_NE(bGridVisible, grid);
    EXPECT_EQ(Command_CommandAndState(nullptr, 354, 0, 0, 0, 0) & kCmdChecked, bGridVisible ? kCmdChecked : 0);
    post(354);
    EXPECT_EQ(bGridVisible, grid);
    Selection_Free(nullptr);
}

// The loop ends with status 0 from the Quit item, then from the close box (the program itself is shut down once the
// suite is done).
TEST_F(Shell, QuitsFromTheMenuAndFromTheCloseBox) {
    // Nothing to save: the quit paths are what is tested here (the save question has tests of its own).
    File_FileNeedSave(0);
    bool hasQuit = false;
    for (auto& item : plat::MenuBarItems()) hasQuit |= item.command == plat::kCommandQuit;
    ASSERT_TRUE(hasQuit);
    plat::PrepareMenuForShow(plat::MenuBarMenu(200));
    // A safety net so that a broken quit path fails the test instead of hanging it.
    plat::TimerRef net =
        plat::InstallTimer(10.0, 0, [](plat::TimerRef, void*) { plat::QuitApplicationEventLoop(99); }, nullptr);
    plat::TimerRef quit = plat::InstallTimer(
        0.05, 0, [](plat::TimerRef, void*) { plat::TriggerMenuCommand(plat::kCommandQuit); }, nullptr);
    EXPECT_EQ(plat::RunApplicationEventLoop(), 0);
    plat::RemoveTimer(quit);
    plat::TimerRef close = plat::InstallTimer(
        0.05, 0, [](plat::TimerRef, void*) { plat::ClickCloseBox(hwndMain); }, nullptr);
    EXPECT_EQ(plat::RunApplicationEventLoop(), 0);
    plat::RemoveTimer(close);
    plat::RemoveTimer(net);
}
