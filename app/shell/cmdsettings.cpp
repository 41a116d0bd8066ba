/*
 * Runs the commands that change program-wide settings: preferences, accelerators, tool bars, the
 * grid, the numeric entry bar, the model origin, working planes and projections, working depth and
 * the look of nodes. The dispatcher looks a handler up by command number and calls it both to ask
 * the command's state and to run it. Each handler passes Command_Gate before it changes anything,
 * hands the work to a dialog or a module, and ends in Command_Finish. The handlers share no state
 * of their own; they read and write the program's globals, such as the current plane, the layers
 * and the grid step.
 */
#include "shell/cmdsettings.h"

#include "drawing/drawwin.h"
#include "drawing/dispatch.h"
#include "drawing/grids.h"
#include "drawing/match.h"
#include "model/layer.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "view/depthfilter.h"
#include "view/planemenu.h"
#include "view/planes.h"
#include "view/projection.h"
#include "windowing/sound.h"
#include "windowing/stddlg.h"
#include "windowing/strings.h"
#include "windowing/window.h"
#include "drawing/nodes.h"
#include "panels/aidenum.h"
#include "panels/grid.h"
#include "panels/prefer.h"
#include "shell/acceldlg.h"
#include "shell/command.h"
#include "windowing/messages.h"
#include "viewpoints/pov.h"
#include "windowing/tbmanager.h"
#include "platform/menus.h"
#include "platform/text.h"
#include "shell/stock.h"
#include "view/selection.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Outcome = CommandOutcome;

// Completes a command without redrawing the tool bars; the handlers that need that pass
// ActedRedraw instead. Either way a repeatable command is remembered and 0 is returned.
int32_t acted(COMMANDCALL& call) { return Command_Finish(call, Outcome::Acted); }

int32_t preferences(COMMANDCALL& call) {
    // Command_Gate returns true when only the state was asked, and also when a disabled command
    // was refused, so nothing below this line runs in either case.
    if (Command_Gate(call, 0)) return call.state;
    Prefer_Run(call.id == 532 ? 2 : 1);
    return acted(call);
}

int32_t accelerators(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    Accelerator_DialogMain();
    return acted(call);
}

int32_t gridDialog(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    Grille_RunDialog();
    return acted(call);
}

int32_t gridFit(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    Grille_WorldAuto();
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    return acted(call);
}

int32_t numericEntryBar(COMMANDCALL& call) {
    // The bar's visibility becomes the check mark, so asking the state is enough to show whether
    // the bar is on.
    if (Command_Gate(call, AideNum_IsVisible() ? kCmdChecked : 0)) return call.state;
    if (AideNum_IsVisible()) {
        AideNum_Off();
    } else if (AideNum_On()) {
        // The unit is set only once AideNum_On has reported success.
        AideNum_OnSetUnit();
    }
    return acted(call);
}

int32_t numericField(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    if (!AideNum_IsVisible()) AideNum_On();
    AideNum_Edit(call.id);
    return acted(call);
}

int32_t toolBarManager(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    if (call.id == 529) SetupToolBar();
    else CustomizeToolBar();
    return acted(call);
}

void redrawView() {
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
}

// Disables a command in paper space. Unlike Command_PaperGate it records no cause through
// Command_Off, so Command_DisabledWhy has no text for these commands.
int32_t paperGate() { return bPaperSpaceActive ? kCmdDisabled : 0; }

// 624: the grid centred on the point under the mouse, unless it lies on a vector.
int32_t gridOnMouse(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    if (!hwndDraw) return acted(call);
    const plat::PointF g = plat::GetGlobalMouse();
    // Point takes the vertical coordinate first, hence y before x.
    Point p{int16_t(g.y), int16_t(g.x)};
    ScreenToClient(hwndDraw, &p);
    float anchor[3];
    DRAW_CurrentAnchor(anchor);
    CLICKNODE hit;
    // Any result but 1 gives no usable point, and the grid stays where it is.
    if (DRAW_GetMouseWorldCoord(p.h, p.v, anchor, &hit) != 1) return acted(call);
    if (hit.iKind == 2) {
        Sound(1);
        return acted(call);
    }
    DRAW_GridChangeCenter(hit.x, hit.y, hit.z);
    DRAW_ResetMatchSystem();
    redrawView();
    return acted(call);
}

// 640: whether the cursor cross snaps to the grid.
int32_t reticuleOnGrid(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    StdDlg_DialogMain(1, LS(476), LS(477), 3, &bReticuleOnGrid, 0, 0.0f, 0.0f);
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 528: the model origin moved, by its own dialog; only with nodes in an unlocked user layer.
int32_t modelOrigin(COMMANDCALL& call) {
    bool nodes = false;
    // Stops at the first layer that qualifies. Empty slots are skipped, and without a layer table
    // the loop does not run, which leaves the command disabled.
    for (int i = iFirstLayer; pLayer && i <= iLastLayer && !nodes; ++i)
        nodes = pLayer[i] && !LAY_IsLocked(pLayer[i]) && pLayer[i]->iNbNode > 0;
    if (Command_Gate(call, nodes ? 0 : kCmdDisabled)) return call.state;
    Model_SetOrigin();
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 609, 611: the current working plane or projection deleted (never the last one).
int32_t deletePlane(COMMANDCALL& call) {
    if (Command_Gate(call, paperGate())) return call.state;
    if (call.id == 609) {
        Plan_Del();
        // The index is read after the deletion, which may have changed it. The combo box counts
        // from 1, so plane 0 is sent as 1.
        XControl_Notify(XCN_COMBOSETVALUE, 363, iNumCurPlan + 1, 0);
    } else {
        Proj_Del();
        XControl_Notify(XCN_COMBOSETVALUE, 364, iNumCurProj + 1, 0);
    }
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 592, 559: the working planes or the projections in a menu at the mouse, the current one checked and under the
// pointer, followed by the commands that add and delete them. A chosen entry becomes current; a chosen command
// runs next.
int32_t planeMenu(COMMANDCALL& call) {
    if (Command_Gate(call, paperGate())) return call.state;
    const bool planes = call.id == 592;
    // A missing table counts as empty, so the menu then holds the commands alone.
    const int count = planes ? (pPlan ? iNbPlan : 0) : (pProj ? iNbProj : 0);
    const int current = planes ? iNumCurPlan : iNumCurProj;
    auto text = [](const char* s, size_t n) {
        // strnlen bounds the read, because a name that fills its field may have no terminating
        // zero.
        std::string t = plat::MacRomanToUtf8(std::string(s, strnlen(s, n)));
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
    };
    plat::Menu* menu = plat::NewMenu();
    const FUNC* self = Func_ById(call.id);
    if (self) plat::SetMenuTitle(menu, text(self->szName, sizeof self->szName));
    for (int i = 0; i < count; ++i) {
        plat::AppendMenuItem(menu, PlaneMenu_EntryText(planes ? pPlan[i].szName : pProj[i].szName, i), 0);
        // The entries come first in the menu, so an item's index is also the index of its plane or
        // projection.
        if (i == current) plat::CheckMenuItem(menu, i, true);
    }
    static const int32_t planeCommands[] = {608, 643, 609}, projCommands[] = {610, 611};
    const int32_t* commands = planes ? planeCommands : projCommands;
    const int nCommands = planes ? 3 : 2;
    // Index of the first command item, past the separator. With 3 planes, the entries are 0 to 2,
    // the separator is 3 and the commands start at 4; with none there is no separator and they
    // start at 0.
    const int first = count > 0 ? count + 1 : 0;
    if (count > 0) plat::AppendMenuItem(menu, "-", 0);
    for (int k = 0; k < nCommands; ++k) {
        const FUNC* f = Func_ById(commands[k]);
        plat::AppendMenuItem(menu, f ? text(f->szName, sizeof f->szName) : std::to_string(commands[k]), 0);
    }
    const plat::PointF g = plat::GetGlobalMouse();
    // A current index outside the list falls back to the first item.
    const int chosen = plat::PopUpMenuObjectAt(menu, int(g.x), int(g.y), current >= 0 && current < count ? current : 0);
    plat::DisposeMenu(menu);
    // A result in neither range, such as the separator's index, changes nothing. With 3 planes,
    // item 5 gives commands[1], which is 643.
    if (chosen >= 0 && chosen < count) {
        PlaneMenu_Choose(planes, chosen);
    } else if (chosen >= first && chosen < first + nCommands) {
        Command_Post(commands[chosen - first]);
    }
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 738, 739: the working depth of the view's plane one grid step further or back.
int32_t workingDepth(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    int plane = Model_PlaneIndexOfView(iLastShow);
    // When the last view has no plane of its own, the view before it is used directly as the
    // index. If that is not 0 to 2 either, no depth changes.
    if (plane < 0 || plane > 2) plane = iLastLastShow;
    // The step is the grid's third one, whichever plane is moved: with a step of 10, command 738
    // takes a depth of 0 to 10 and 739 takes it to -10.
    if (plane >= 0 && plane <= 2) flThirdCote[plane] += call.id == 738 ? flGridStep[2] : -flGridStep[2];
    redrawView();
    return Command_Finish(call, Outcome::ActedRedraw);
}

// The colour and style of the drawn nodes; the view is redrawn when it shows them.
int32_t nodeStyle(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    // The dialog comes first in the condition so that it opens even without a drawing window or a
    // point of view; those only decide whether a redraw is needed.
    if (Node_DialogMain() == 1 && hwndDraw && pCurPov && (pCurPov->dwFlags & POV_SHOWNODES))
        RedrawWindow(hwndDraw, nullptr, 0, 6);
    return Command_Finish(call, Outcome::ActedRedraw);
}

}  // namespace

// Fills the dispatcher's table. Setting a number again replaces its earlier handler. Where one
// function serves several numbers, it tells them apart by call.id when they behave differently, so
// a number added here may need a branch there.
void Command_InstallSettingsHandlers() {
    Command_SetHandler(641, nodeStyle);
    Command_SetHandler(391, preferences);
    Command_SetHandler(532, preferences);
    Command_SetHandler(389, accelerators);
    Command_SetHandler(541, gridDialog);
    Command_SetHandler(591, gridDialog);
    Command_SetHandler(588, gridFit);
    Command_SetHandler(624, gridOnMouse);
    Command_SetHandler(640, reticuleOnGrid);
    Command_SetHandler(528, modelOrigin);
    Command_SetHandler(609, deletePlane);
    Command_SetHandler(611, deletePlane);
    Command_SetHandler(592, planeMenu);
    Command_SetHandler(559, planeMenu);
    Command_SetHandler(738, workingDepth);
    Command_SetHandler(739, workingDepth);
    Command_SetHandler(529, toolBarManager);
    Command_SetHandler(530, toolBarManager);
    Command_SetHandler(367, numericEntryBar);
    AideNum_Install();
    // The three fields share one handler, which passes the command number on to AideNum_Edit to
    // say which field to edit.
    for (int32_t id = 573; id <= 575; ++id) Command_SetHandler(id, numericField);
}
