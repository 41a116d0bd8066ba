// The shell's commands of the palettes, the notebook and the line styles.
#include "panels/commands.h"

#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "model/layer.h"
#include "panels/linestyle.h"
#include "panels/notebook.h"
#include "panels/palette.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "view/selection.h"

namespace {

int32_t acted(COMMANDCALL& call) { return Command_Finish(call, CommandOutcome::Acted); }


// The front colour from the colour picker over the current palette; closed without a pick, nothing changes and the
// command declines.
int32_t pickFrontColour(COMMANDCALL& call, int large)
{
    const int picked = Palette_Display(call.window, large, hPalette, iFrontColor, 0, nullptr);
    if (picked == -1) return Command_Finish(call, CommandOutcome::Declined);
    iFrontColor = picked;
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

// The picker, large with the p2 bit of value 4 or by the user's choice.
int32_t frontColour(COMMANDCALL& call)
{
    if (Command_Gate(call, bPaperSpaceActive ? kCmdDisabled : 0)) return call.state;
    return pickFrontColour(call, (call.p2 & 4) ? 1 : bSmallPalette == 0 ? 1 : 0);
}

// The palette: with the p2 bit of value 4 the large picker for the front colour, else the palette editor.
int32_t palette(COMMANDCALL& call)
{
    if (Command_Gate(call, bPaperSpaceActive ? kCmdDisabled : 0)) return call.state;
    if (call.p2 & 4) return pickFrontColour(call, 1);
    if (Pal_DialogMain() == 0 && hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

int32_t notebook(COMMANDCALL& call)
{
    if (Command_Gate(call, NoteBook_IsVisible() ? kCmdChecked : 0)) return call.state;
    if (NoteBook_IsVisible() || call.p2 == 8000) NoteBook_Off();
    else NoteBook_On();
    return acted(call);
}

int32_t lineStyleBar(COMMANDCALL& call)
{
    if (Command_Gate(call, LineStyle_IsVisible() ? kCmdChecked : 0)) return call.state;
    if (LineStyle_IsVisible() || call.p2 == 8000) LineStyle_Off();
    else LineStyle_On();
    return acted(call);
}

int32_t applyStyle(COMMANDCALL& call)
{
    if (Command_Gate(call, 0)) return call.state;
    LineStyle_ApplyToSelection();
    return acted(call);
}

int32_t selectByStyle(COMMANDCALL& call)
{
    bool twoNodes = false;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer && !twoNodes; ++s)
        twoNodes = pLayer[s] && pLayer[s]->iNbNode >= 2;
    if (Command_Gate(call, twoNodes ? 0 : kCmdDisabled)) return call.state;
    // The vectors of the style make the selection alone: what was selected before is let go.
    Selection_Free(nullptr);
    LineStyle_SelectFromStyle();
    Selection_Draw(-1);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    return acted(call);
}

int32_t selectCriteria(COMMANDCALL& call)
{
    if (Command_Gate(call, 0)) return call.state;
    LineStyle_Filter_SelectFromStyle();
    return acted(call);
}

int32_t penSizes(COMMANDCALL& call)
{
    if (Command_Gate(call, 0)) return call.state;
    PenSize_DialogMain();
    return acted(call);
}

}  // namespace

void Command_InstallPanelHandlers()
{
    Command_SetHandler(634, palette);
    Command_SetHandler(388, frontColour);
    Command_SetHandler(587, notebook);
    NoteBook_Install();
    Command_SetHandler(710, lineStyleBar);
    LineStyle_Install();
    Command_SetHandler(653, applyStyle);
    Command_SetHandler(776, selectByStyle);
    Command_SetHandler(777, selectCriteria);
    Command_SetHandler(1063, penSizes);
}
