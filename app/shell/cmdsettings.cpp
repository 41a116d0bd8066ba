#include "shell/cmdsettings.h"

#include "drawing/drawwin.h"
#include "drawing/nodes.h"
#include "panels/aidenum.h"
#include "panels/grid.h"
#include "panels/prefer.h"
#include "shell/acceldlg.h"
#include "shell/command.h"
#include "windowing/messages.h"
#include "viewpoints/pov.h"
#include "windowing/tbmanager.h"

namespace {

using Outcome = CommandOutcome;

int32_t acted(COMMANDCALL& call) { return Command_Finish(call, Outcome::Acted); }

int32_t preferences(COMMANDCALL& call) {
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
    if (Command_Gate(call, AideNum_IsVisible() ? kCmdChecked : 0)) return call.state;
    if (AideNum_IsVisible()) {
        AideNum_Off();
    } else if (AideNum_On()) {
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

// The colour and style of the drawn nodes; the view is redrawn when it shows them.
int32_t nodeStyle(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    if (Node_DialogMain() == 1 && hwndDraw && pCurPov && (pCurPov->dwFlags & POV_SHOWNODES))
        RedrawWindow(hwndDraw, nullptr, 0, 6);
    return Command_Finish(call, Outcome::ActedRedraw);
}

}  // namespace

void Command_InstallSettingsHandlers() {
    Command_SetHandler(641, nodeStyle);
    Command_SetHandler(391, preferences);
    Command_SetHandler(532, preferences);
    Command_SetHandler(389, accelerators);
    Command_SetHandler(541, gridDialog);
    Command_SetHandler(591, gridDialog);
    Command_SetHandler(588, gridFit);
    Command_SetHandler(529, toolBarManager);
    Command_SetHandler(530, toolBarManager);
    Command_SetHandler(367, numericEntryBar);
    AideNum_Install();
    for (int32_t id = 573; id <= 575; ++id) Command_SetHandler(id, numericField);
}
