// The dispatcher's handlers of the differential dimension commands: resolving a pair (move the shared node, or add
// the ideal point), the ideal points of the selected dimensions, and the two display switches of dimension texts
// (the differential display and the texts hidden in area fills).
#include "dimensions/cotation.h"
#include "dimensions/cotdiff.h"
#include "dimensions/cotops.h"
#include "dimensions/cotpalette.h"
#include "dimensions/cotsel.h"
#include "dimensions/cottext.h"
#include "drawing/drawwin.h"
#include "drawing/dispatch.h"
#include "model/layer.h"
#include "shell/cmddims.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "viewpoints/pov.h"

namespace {

bool perspective() { return pCurPov && pCurPov->iViewKind == 4; }

// The two selected dimensions of the current layer when they form a resolvable pair: aligned, two nodes each,
// one node shared, both with a reference value.
bool resolvablePair(COTATION** a, COTATION** b)
{
    LAYER* l = pLayerCur;
    if (perspective() || bPaperSpaceActive || !l || l->selCotation.iNb != 2)
        return false;
    const int i = l->selCotation.pList[0], j = l->selCotation.pList[1];
    if (i < 0 || j < 0 || i >= l->iNbCotation || j >= l->iNbCotation)
        return false;
    *a = &l->pCotation[i], *b = &l->pCotation[j];
    for (const COTATION* d : {*a, *b})
        if (d->iType != COT_ALIGNED || d->iNbNode != 2 || !Cotation_HasADifferentialValue(d, nullptr, nullptr))
            return false;
    return Cotation_HaveCommonPoints(*a, *b) == 1;
}

int32_t resolve(COMMANDCALL& call)
{
    COTATION *a = nullptr, *b = nullptr;
    const bool pair = resolvablePair(&a, &b);
    if (Command_Gate(call, pair ? 0 : Command_Off("select two differential dimensions that share a node")))
        return call.state;
    double ra = 0, rb = 0;
    Cotation_HasADifferentialValue(a, nullptr, &ra);
    Cotation_HasADifferentialValue(b, nullptr, &rb);
    const bool done = Cotation_ResolveDifferential(a, b, ra, rb, call.id == 871);
    return Command_Finish(call, done ? CommandOutcome::ActedRedraw : CommandOutcome::Declined);
}

int32_t idealPoints(COMMANDCALL& call)
{
    int32_t bits = perspective() ? Command_Off("not in a perspective: choose a top, front or side view") : 0;
    if (!bits && Cotation_IsSelMultiple() < 1) bits = Command_Off("no differential dimension is selected");
    if (Command_Gate(call, bits)) return call.state;
    const bool done = Cotation_CreateDifferentialIdealPoints();
    return Command_Finish(call, done ? CommandOutcome::ActedRedraw : CommandOutcome::Declined);
}

// A display switch: checked while on; choosing it inverts it and redraws the drawing window.
int32_t toggle(COMMANDCALL& call, unsigned char* flag, int32_t gate)
{
    if (Command_Gate(call, gate | (*flag ? kCmdChecked : 0))) return call.state;
    *flag = !*flag;
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    return call.id == 1072 ? Command_Finish(call, CommandOutcome::Acted, true)
                           : Command_Finish(call, CommandOutcome::ActedRedraw);
}

// 869: the differential display; the dimension palette's check box and preview follow.
int32_t differentialDisplay(COMMANDCALL& call)
{
    const int32_t state = toggle(call, &bUseDiffentialDisplay, 0);
    if (call.execute && !(call.state & kCmdDisabled)) {
        Cotation_UpdateFromExternalCommand(1);
        Cotation_Preview_Redraw();
    }
    return state;
}

int32_t hideTextsInFills(COMMANDCALL& call)
{
    return toggle(call, &bHideTextInFills, bFlag[5] == 1 ? kCmdDisabled : 0);
}

}  // namespace

void Command_InstallDifferentialHandlers()
{
    Command_SetHandler(870, resolve);
    Command_SetHandler(871, resolve);
    Command_SetHandler(872, idealPoints);
    Command_SetHandler(869, differentialDisplay);
    Command_SetHandler(1072, hideTextsInFills);
}
