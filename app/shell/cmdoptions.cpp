// The yes/no options and the switches of the tools: object choice, profile-only cuts, the current layer that
// follows the pick, the automatic scale, polish mode, repeating tools, the layer-position lock, the object
// manager's second switch, and the Window items that stand for no window of their own.
#include "shell/cmdoptions.h"

#include "model/layer.h"
#include "shell/cmdmesh.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "windowing/stddlg.h"
#include "windowing/strings.h"

namespace {

using Outcome = CommandOutcome;

struct YesNoOption {
    int32_t id;
    int caption, prompt;
    uint8_t* value;
    bool underTools;  // also refused while a mesh tool window is open
};

const YesNoOption kOptions[] = {
    {603, 429, 430, &bObjectChoise, false},
    {612, 484, 485, &bProfilOnly, false},
    {638, 486, 487, &bAutoChangeLayerCur, true},
    {668, 473, 473, &bAutoScale, false},
};

// 603, 612, 638, 668: the option asked by the one-value dialog's check box; Cancel leaves it as it was.
int32_t yesNoOption(COMMANDCALL& call) {
    const YesNoOption* o = nullptr;
    for (const YesNoOption& each : kOptions)
        if (each.id == call.id) o = &each;
    if (Command_Gate(call, Command_PaperGate() | (o->underTools ? Command_ToolsGate() : 0))) return call.state;
    StdDlg_DialogMain(1, LS(o->caption), LS(o->prompt), STDDLG_CHECK, o->value, 0, 0.0f, 0.0f);
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 637: polish mode of the tools, checked while on.
int32_t polishMode(COMMANDCALL& call) {
    if (Command_Gate(call, bPolish == 1 ? kCmdChecked : 0)) return call.state;
    bPolish = bPolish == 0 ? 1 : 0;
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 644: the tools start again after each use, checked while they do (the one-shot flag clear).
int32_t repeatTools(COMMANDCALL& call) {
    if (Command_Gate(call, bInteractiveShot == 0 ? kCmdChecked : 0)) return call.state;
    bInteractiveShot = bInteractiveShot == 1 ? 0 : 1;
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 868: picking an entity makes its layer current, checked while on.
int32_t automaticCurrentLayer(COMMANDCALL& call) {
    const int32_t own = Command_ToolsGate() | Command_PaperGate() | (bAutoChangeLayerCur == 1 ? kCmdChecked : 0);
    if (Command_Gate(call, own)) return call.state;
    bAutoChangeLayerCur = bAutoChangeLayerCur ? 0 : 1;
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 1195: the layer icons locked in their places; the item shows its second text.
int32_t lockLayerPositions(COMMANDCALL& call) {
    const int32_t own = Command_PaperGate() | kCmdSecondText | (bLayerPositionLocked == 1 ? kCmdChecked : 0);
    if (Command_Gate(call, own)) return call.state;
    bLayerPositionLocked = bLayerPositionLocked ? 0 : 1;
    return Command_Finish(call, Outcome::ActedRedraw);
}

// 368 and 531 stand for windows that are not of their own: 368 is what a dialog bar sends when it closes itself
// (each bar has its own item), and the layer combinations are the stacks of the layer window. Their items are
// disabled, their help texts say where to look; a bar's own 368 passes quietly.
int32_t noWindowOfItsOwn(COMMANDCALL& call) {
    call.state |= Command_Off(call.id == 368 ? "each dialog bar has its own item in this menu"
                                             : "the layer combinations are the stacks of the layer window");
    return call.state;
}

}  // namespace

void Command_InstallOptionHandlers() {
    Command_SetHandler(368, noWindowOfItsOwn);
    Command_SetHandler(531, noWindowOfItsOwn);
    for (const YesNoOption& o : kOptions) Command_SetHandler(o.id, yesNoOption);
    Command_SetHandler(637, polishMode);
    Command_SetHandler(644, repeatTools);
    Command_SetHandler(868, automaticCurrentLayer);
    Command_SetHandler(1195, lockLayerPositions);
}
