#include "shell/cmdmodelling.h"

#include "drawing/drawwin.h"
#include "model/layer.h"
#include "model/block.h"
#include "modelling/cutplane.h"
#include "modelling/elevation.h"
#include "modelling/projection.h"
#include "modelling/revolution.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "view/planes.h"
#include "view/projection.h"
#include "view/undo.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"

namespace {

using Outcome = CommandOutcome;

bool unlockedWith(const LAYER* l, int atLeast) { return l && !LAY_IsLocked(l) && l->selNode.iNb >= atLeast; }

bool anyUnlockedWith(int atLeast)
{
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (unlockedWith(pLayer[i], atLeast))
            return true;
    return false;
}

// One undo step over every unlocked user layer with that many selected nodes, its blocks numbered from 1.
void recordUndo(int32_t command, int atLeast, int parts)
{
    int step = 0;
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (unlockedWith(pLayer[i], atLeast))
            Undo_AddToUndo(pLayer[i]->iNum, ++step, command, 1, parts);
}

void recomputeAndRedraw()
{
    Model_Calcul(5, &rectDrawWin);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
}

// 622: the extrusion settings; OK runs the extrusion with them.
int32_t extrusionSettings(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate()))
        return call.state;
    if (Elevation_DialogMain() == 1)
        Command_Post(449);
    return Command_Finish(call, Outcome::Acted);
}

// 449: the extrusion with the stored settings.
int32_t extrusion(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate() | (anyUnlockedWith(1) ? 0 : kCmdDisabled)))
        return call.state;
    recordUndo(449, 1, 47);
    Selection_Elevation(iElevation_NbEtages, flElevation_DX, flElevation_DY, flElevation_DZ, bElevation_Liaison,
                        iElevation_Facette != -1 ? 1 : 0);
    recomputeAndRedraw();
    return Command_Finish(call, Outcome::Acted, true);
}

// 451: the revolution. Its dialog comes first, so that a cancelled dialog leaves no empty undo step.
int32_t revolution(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate() | (anyUnlockedWith(1) ? 0 : kCmdDisabled)))
        return call.state;
    REVOLUTIONAXIS axis = Revolution_ProposedAxis();
    if (Revolution_DialogMain(&axis, &Revolution) != 1)
        return Command_Finish(call, Outcome::Declined);
    recordUndo(451, 1, 47);
    Selection_RevolutionRun(axis, Revolution);
    recomputeAndRedraw();
    return Command_Finish(call, Outcome::Acted, true);
}

const PLAN* workingPlane() { return pPlan && iNumCurPlan >= 0 && iNumCurPlan < iNbPlan ? &pPlan[iNumCurPlan] : nullptr; }

// An operation that stopped half-way (memory failed) is taken back whole, with a word to the user.
void takeBack(const char* what)
{
    UNDO_Undo(pUndoSystem, 0);
    MessageBox(hwndMain, what, LS(7), MB_ONEBUTTON);
}

// 432: the cut of the selection by the current working plane.
int32_t cutByPlane(COMMANDCALL& call)
{
    const bool offered = iNbPlan != 0 && anyUnlockedWith(2);
    if (Command_Gate(call, Command_PaperGate() | (offered ? 0 : kCmdDisabled)))
        return call.state;
    recordUndo(432, 2, 47);
    if (!bProfilOnly)
        INSTANCE_UnIntanceObjectsInSelection(0);
    if (!Selection_CutByPlane(workingPlane(), 1))
        takeBack("The cut could not be finished for want of memory: the model is as it was before it.");
    recomputeAndRedraw();
    return Command_Finish(call, Outcome::Acted, true);
}

// 433, 895 and 896: the projections onto the current projection plane.
int32_t projection(COMMANDCALL& call)
{
    const bool offered = iNbProj != 0 && anyUnlockedWith(1);
    if (Command_Gate(call, Command_PaperGate() | (offered ? 0 : kCmdDisabled)))
        return call.state;
    recordUndo(call.id, 1, 47);
    if (!Selection_ProjectionSurUnPlan(call.id))
        takeBack("The projection could not be finished for want of memory: the model is as it was before it.");
    recomputeAndRedraw();
    return Command_Finish(call, Outcome::Acted, true);
}

// 732: the selected vectors prolonged to the current working plane.
int32_t prolongToPlane(COMMANDCALL& call)
{
    const bool offered = iNbPlan != 0 && anyUnlockedWith(2);
    if (Command_Gate(call, Command_PaperGate() | (offered ? 0 : kCmdDisabled)))
        return call.state;
    recordUndo(732, 2, 47);
    Selection_ProlongateVectorsToPlane(workingPlane());
    recomputeAndRedraw();
    return Command_Finish(call, Outcome::Acted, true);
}

}  // namespace

void Command_InstallModellingHandlers()
{
    Command_SetHandler(622, extrusionSettings);
    Command_SetHandler(449, extrusion);
    Command_SetHandler(451, revolution);
    Command_SetHandler(432, cutByPlane);
    for (int32_t id : {433, 895, 896})
        Command_SetHandler(id, projection);
    Command_SetHandler(732, prolongToPlane);
}
