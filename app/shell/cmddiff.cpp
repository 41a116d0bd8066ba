// The dispatcher's handlers of the differential dimension commands: resolving a pair (move the shared node, or add
// the ideal point) and the ideal points of the selected dimensions.
#include "dimensions/cotation.h"
#include "dimensions/cotdiff.h"
#include "dimensions/cotops.h"
#include "dimensions/cotsel.h"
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
    if (Command_Gate(call, resolvablePair(&a, &b) ? 0 : kCmdDisabled)) return call.state;
    double ra = 0, rb = 0;
    Cotation_HasADifferentialValue(a, nullptr, &ra);
    Cotation_HasADifferentialValue(b, nullptr, &rb);
    const bool done = Cotation_ResolveDifferential(a, b, ra, rb, call.id == 871);
    return Command_Finish(call, done ? CommandOutcome::ActedRedraw : CommandOutcome::Declined);
}

int32_t idealPoints(COMMANDCALL& call)
{
    if (Command_Gate(call, perspective() || Cotation_IsSelMultiple() < 1 ? kCmdDisabled : 0)) return call.state;
    const bool done = Cotation_CreateDifferentialIdealPoints();
    return Command_Finish(call, done ? CommandOutcome::ActedRedraw : CommandOutcome::Declined);
}

}  // namespace

void Command_InstallDifferentialHandlers()
{
    Command_SetHandler(870, resolve);
    Command_SetHandler(871, resolve);
    Command_SetHandler(872, idealPoints);
}
