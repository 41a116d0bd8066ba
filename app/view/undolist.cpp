// The step menu and the step list of the undo and redo journals: the user picks how many steps to take back (or
// forward) at once.
#include <cstdio>
#include <string>
#include <vector>

#include "drawing/drawwin.h"
#include "platform/databrowser.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/stock.h"
#include "view/undo.h"
#include "windowing/dialog.h"
#include "windowing/messages.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

uint8_t bSiUndo = 1;

namespace {

// "(layer) command" of a step, as the menu and the list show it.
std::string stepText(const UNDOSTEP& step) {
    const FUNC* f = step.command < 1000 ? Func_ById(step.command) : nullptr;
    char text[300];
    std::snprintf(text, sizeof text, "(%03i) %s", int(step.layerNum), f ? f->szName : "* Extra Func *");
    return text;
}

// The identifier of the command that takes `count` steps of the journal shown.
int32_t stepsCommand(int count) { return (bSiUndo ? 12999 : 13999) + count; }

struct ListState {
    HWND dialog = nullptr;
    std::vector<UNDOSTEP> steps;
};
ListState* g_list = nullptr;

ControlRef listControl() { return GrabCRef(g_list->dialog, plat::FourCC("ULst"), 0); }

void endWithSelection() {
    const uint32_t row = plat::DataBrowserSelected(listControl());
    if (row == 0 || row > g_list->steps.size()) return;  // OK with nothing selected does nothing
    UTIL_EndModalDialog(g_list->dialog, stepsCommand(int(row)));
}

plat::OSStatus listHandler(plat::HandlerCall*, plat::Event& e, void*) {
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature, 0);
    if (sig == plat::FourCC("OK__")) {
        endWithSelection();
        return plat::noErr;
    }
    if (sig == plat::FourCC("Canc")) {
        UTIL_EndModalDialog(g_list->dialog, -1);
        return plat::noErr;
    }
    return plat::eventNotHandledErr;
}

}  // namespace

int32_t UNDO_GetList(UNDOSYSTEM* s) {
    ListState state;
    state.steps = UNDO_Steps(s, bSiUndo ? 1 : 2);
    if (state.steps.empty()) return -1;
    if (!UTIL_GetDialogFromNIB("VRKNib_UndoByDialog", "UndoByDialog", &state.dialog)) return -1;
    ListState* outer = g_list;
    g_list = &state;
    plat::SetWindowTitle(state.dialog, UTIL_MacRomanToUtf8(LS(bSiUndo ? 490 : 491)));
    ControlRef list = listControl();
    plat::DataBrowserProcs procs;
    procs.look = [](uint32_t id, plat::DataBrowserItemLook* look) {
        if (!g_list || id == 0 || id > g_list->steps.size()) return false;
        look->text = UTIL_MacRomanToUtf8(stepText(g_list->steps[id - 1]).c_str());
        return true;
    };
    // A double click on a row chooses it as OK does.
    procs.notify = [](uint32_t, uint32_t message, uint32_t) {
        if (message == plat::kDataBrowserItemDoubleClicked && g_list) endWithSelection();
    };
    plat::DataBrowserInstall(list, procs);
    for (uint32_t k = 1; k <= state.steps.size(); ++k) plat::DataBrowserAddItem(list, 0, k);
    // The newest step is chosen to begin with, so that the selection is never empty.
    plat::DataBrowserSetSelected(list, 1);
    plat::SetKeyboardFocus(state.dialog, list);
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(state.dialog),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}}, listHandler,
                                                   state.dialog);
    if (hwndDraw) CenterDialog(state.dialog, hwndDraw);
    const int result = UTIL_ShowModalDialog(state.dialog, false);
    plat::RemoveEventHandler(h);
    UTIL_CloseModalDialog(state.dialog, false);
    g_list = outer;
    return result >= 13000 && result < 15000 ? result : -1;
}

void UNDO_Popup(UNDOSYSTEM* s, int undoFlag) {
    bSiUndo = undoFlag ? 1 : 0;
    const std::vector<UNDOSTEP> steps = UNDO_Steps(s, bSiUndo ? 1 : 2);
    if (steps.empty()) {
        Sound(1);
        return;
    }
    // A long journal (or the Command key held) is shown as a list rather than a menu; the step chosen there runs
    // as a command of its own, after the dialog has gone.
    if (int(steps.size()) >= iMaxItemPopupMenu || (plat::CurrentModifiers() & plat::kModCmd)) {
        const int32_t chosen = UNDO_GetList(s);
        if (chosen > 0) ForwardMessage(HWND_APPLICATION, kEventClassMZLT, 2, uint32_t(chosen), 0, 0);
        return;
    }
    plat::Menu* menu = plat::NewMenu();
    plat::SetMenuTitle(menu, LS(bSiUndo ? 490 : 491));
    for (const UNDOSTEP& step : steps) plat::AppendMenuItem(menu, stepText(step).c_str(), 0);
    const plat::PointF mouse = plat::GetGlobalMouse();
    const int chosen = plat::PopUpMenuObjectAt(menu, int(mouse.x) - 50, int(mouse.y), 0);
    plat::DisposeMenu(menu);
    if (chosen >= 0) Command_OnCommand(hwndMain, stepsCommand(chosen + 1), 0, 0);
}
