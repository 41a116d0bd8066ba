// The boolean tool's table, its two actions and the commands of the booleans and of the facet orientation.
#include "interactive/booltools.h"

#include "booleans/bsp/csgentry.h"
#include "booleans/kernel/driver.h"
#include "drawing/cursor.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "drawing/mouse.h"
#include "managers/objectmanager.h"
#include "modelling/polylink.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "interactive/drawtools.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "windowing/window.h"

// Builds the two script tables that let the user combine or link two picked objects, and the
// command handlers that play them. Installation fills the tables; a command then passes its gate
// and plays one, whose steps pick an operand, call the first-object action, pick the other operand
// and call the tool's own action. The first operand travels between the actions in
// iLayerPosFirstObject and iNumFirstObject, the second is located from the selection when it is
// needed. Facet orientation uses no table and works on the selection at once.
SCRIPT scriptBoolean[kBoolToolSteps], scriptLinkTwoCurves[kLinkToolSteps];
int32_t iLayerPosFirstObject = -1, iNumFirstObject = -1;

namespace {

constexpr uint32_t P = LC_PLAIN, I = LC_INNERLOOP, S = LC_LOOPSTART, E = LC_LOOPBACK, X = LC_EPILOGUE;
constexpr int64_t kObjectPick = SP_OBJECTNODE | SP_NODECONSULTMUSTALLREADYEXIST;

// Steps hold the address of a global, not its value, so a table filled once at start-up sees the
// value current when the step runs. The variables passed must outlive the table.
template <class T> int64_t A(T* p) { return ScriptAddr(p); }

// Appends steps to a table; the entry after the last one written stays the end step.
class Table {
public:
    template <size_t N> explicit Table(SCRIPT (&t)[N]) : t_(t), n_(N)
    {
        for (SCRIPT& s : t)
            s = SCRIPT{0, DO_END, 0, 0, 0};
    }
    void operator()(uint32_t cls, uint32_t op, int64_t p = 0, int64_t p1 = 0, int64_t p2 = 0)
    {
        // A step too many is dropped without notice, since the last entry must stay DO_END; check
        // the sizes when adding steps. The boolean tool writes 48 steps of the 51 that fit in 52
        // entries, the link tool 34 of 39.
        if (i_ + 1 < n_)
            t_[i_++] = SCRIPT{cls, op, p, p1, p2};
    }

private:
    SCRIPT* t_;
    size_t n_, i_ = 0;
};

// The two-object tools: the first object by its click record in polish mode, else clicked with the node snap on;
// the first-object action; the second object the same way; then the tool's action on the pair, the loop for the
// next pair, and the snap given back however the tool ends. pickOperand(first) adds the steps of one clicked
// operand.
template <class Pick> void fillTwoObjectTool(Table& step, int32_t undoParts, Pick pickOperand, uint8_t (*action)(const SCRIPT*))
{
    step(P, DO_SET_GLOBAL, A(&bPolishAllowed), 1, 1);
    step(P, DO_SET_GLOBAL, A(&iInteractiveUndoLevel), undoParts, 4);
    step(P, DO_CLEAR_SELECTION);
    step(P, DO_SET_CURSOR, 0x15);
    step(S, DO_IF_EQUAL, A(&binPolish), 1, 1);
    step(P, DO_GET_NODE, kObjectPick, 1);
    step(P, DO_ENDIF);
    step(P, DO_IF_EQUAL, A(&binPolish), 0, 1);
    // Saves the user's node snap before forcing it on. This runs again for every clicked pair,
    // which works because the snap is given back before the action: otherwise the second round
    // would save the forced 1 as the user's setting.
    step(P, DO_COPY_GLOBAL, A(&bSaveBool), A(&match.bMatchNodes), 1);
    step(P, DO_SET_GLOBAL, A(&match.bMatchNodes), 1, 1);
    step(P, DO_SET_GLOBAL, A(&bSelectFatherObjectFirst), 1, 1);
    pickOperand(true);
    step(P, DO_ENDIF);
    step(P, DO_CALL, ScriptAddr(Interactive_BooleanFirstObject));
    step(P, DO_IF_EQUAL, A(&binPolish), 1, 1);
    step(P, DO_GET_NODE, kObjectPick, 0);
    step(P, DO_ENDIF);
    step(P, DO_IF_EQUAL, A(&binPolish), 0, 1);
    step(P, DO_SET_GLOBAL, A(&bSelectFatherObjectFirst), 1, 1);
    pickOperand(false);
    step(P, DO_COPY_GLOBAL, A(&match.bMatchNodes), A(&bSaveBool), 1);
    step(P, DO_ENDIF);
    // Without a picked node there is nothing to act on, so the tool finishes before the action is
    // called.
    step(P, DO_IF_LESS, A(&inNbNode), 1);
    step(P, DO_FINISH);
    step(P, DO_ENDIF);
    // The actions count the undo step themselves, and only when one was written: a refused or cancelled
    // operation must not let the tool's cancel undo the user's earlier work.
    step(P, DO_CALL, ScriptAddr(action), A(&iCommand));
    step(E, DO_KEEP_PICKED, 0);
    // A tool cancelled while the snap is forced on gets the user's setting back here; after a
    // completed pair the same value is written again.
    step(X, DO_IF_EQUAL, A(&binPolish), 0, 1);
    step(X, DO_COPY_GLOBAL, A(&match.bMatchNodes), A(&bSaveBool), 1);
    step(X, DO_ENDIF);
    step(X, DO_SET_CURSOR, 0);
    step(X, DO_MESSAGE, 445);
}

// bObjectChoise is tested when the steps run, so the table holds both ways of picking and a
// changed setting needs no refill.
void fillBoolean()
{
    Table step(scriptBoolean);
    // One operand clicked, and confirmed by validate when the user asks to confirm each choice.
    fillTwoObjectTool(step, -17, [&step](bool first) {
        step(P, DO_IF_EQUAL, A(&bObjectChoise), 1, 1);
        step(P, DO_MESSAGE, first ? 561 : 563);
        step(I, DO_GET_NODE, kObjectPick, 0);
        step(I, DO_JUMP, -1);
        step(P, DO_ENDIF);
        step(P, DO_IF_EQUAL, A(&bObjectChoise), 0, 1);
        step(P, DO_MESSAGE, first ? 562 : 564);
        step(P, DO_GET_NODE, kObjectPick, 0);
        step(P, DO_ENDIF);
    }, Interactive_Boolean);
}

// The link tool: one click per curve.
void fillLinkTwoCurves()
{
    Table step(scriptLinkTwoCurves);
    fillTwoObjectTool(step, 39, [&step](bool first) {
        step(P, DO_MESSAGE, first ? 562 : 564);
        step(P, DO_GET_NODE, kObjectPick, 0);
    }, Interactive_LinkTwoCurves);
}

// Inter-layer selection or two objects in the current layer, and two objects in the user layers together.
bool twoObjects()
{
    if (!pLayer)
        return false;
    if (!bInterLayerSelect && !(pLayerCur && pLayerCur->iNbObject >= 2))
        return false;
    int sum = 0;
    // Counting stops once two objects are found. With inter-layer selection on, one object in each
    // of two layers is enough; with it off, the current layer must already hold two by itself.
    for (int i = iFirstLayer; i <= iLastLayer && sum < 2; ++i)
        if (pLayer[i])
            sum += pLayer[i]->iNbObject;
    return sum >= 2;
}

bool unlockedLayerWithSelectedNode()
{
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (LAYER* l = pLayer[i]; l && !LAY_IsLocked(l) && l->selNode.iNb > 0)
            return true;
    return false;
}

int32_t booleanCommand(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate() |
                               (twoObjects() ? 0 : Command_Off("the current layer holds fewer than two objects"))))
        return call.state;
    ObjectManager_ResetNeeded(16);
    Interactive_PlayScript(scriptBoolean, bInteractiveShot, call.id, bPolish);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

int32_t linkCommand(COMMANDCALL& call)
{
    const bool two = pLayerCur && pLayerCur->iNbObject >= 2;
    if (Command_Gate(call, Command_PaperGate() | (two ? 0 : Command_Off("the current layer holds fewer than two curves"))))
        return call.state;
    ObjectManager_ResetNeeded(16);
    Interactive_PlayScript(scriptLinkTwoCurves, bInteractiveShot, call.id, bPolish);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

int32_t orientCommand(COMMANDCALL& call)
{
    if (Command_Gate(call, Command_PaperGate() | (unlockedLayerWithSelectedNode()
                                                      ? 0 : Command_Off("no node of an unlocked layer is selected"))))
        return call.state;
    Selection_OrientMat(call.id);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

}  // namespace

uint8_t Interactive_BooleanFirstObject(const SCRIPT*)
{
    int slot = -1, index = -1;
    const int found = Object_Locate(&slot, &index);
    // Both globals go to -1 when nothing matches, so no operand of an earlier pair is left for the
    // second action.
    iLayerPosFirstObject = found ? slot : -1;
    iNumFirstObject = found ? index : -1;
    return found && slot >= 0 && index >= 0 ? 1 : 0;
}

uint8_t Interactive_Boolean(const SCRIPT* step)
{
    int slot = -1, index = -1;
    if (!Object_Locate(&slot, &index) || slot < 0 || index < 0)
        return 0;
    // The command number is read through the pointer when the step runs, which lets one table
    // serve all boolean commands.
    const int32_t command = step->i64Param1 ? *reinterpret_cast<const int32_t*>(intptr_t(step->i64Param1)) : 0;
    const uint32_t stepsBefore = pUndoSystem ? pUndoSystem->nbSteps : 0;
    int answer;
    // Each range is turned into an operation number counted from 0, so 874 and 877 both give 1;
    // the command is passed as well and tells the two ranges apart.
    if (command >= 873 && command <= 875)
        answer = Booleen_Do_Alt(command - 873, iLayerPosFirstObject, iNumFirstObject, slot, index, command);
    else if (command >= 876 && command <= 879)
        answer = Booleen_Do_Alt(command - 876, iLayerPosFirstObject, iNumFirstObject, slot, index, command);
    else
        answer = Booleen_Do(command - kCommandBooleanFirst, iLayerPosFirstObject, iNumFirstObject, slot, index,
                            command);
    if (pUndoSystem && pUndoSystem->nbSteps != stepsBefore)
        ++inNbUndo;
    if (answer == 1) {
        Model_Calcul(5, &rectDrawWin);
        if (hwndDraw)
            RedrawWindow(hwndDraw, nullptr, 0, 6);
    }
    // The engine's answer does not end the tool: 1 lets the script go on to the next pair even
    // after a refused operation.
    return 1;
}

uint8_t Interactive_LinkTwoCurves(const SCRIPT*)
{
    int slot = -1, index = -1;
    if (!Object_Locate(&slot, &index) || slot < 0 || index < 0)
        return 0;
    // 766 stays for curves in different layers or with different node counts; 583 is for the same
    // object picked twice or a kept index that does not fit the layer.
    int message = 766;
    if (slot == iLayerPosFirstObject) {
        message = 583;
        const LAYER* l = pLayer[slot];
        if (index != iNumFirstObject && iNumFirstObject >= 0 && iNumFirstObject < l->iNbObject) {
            if (l->pObject[index].iNbNode == l->pObject[iNumFirstObject].iNbNode) {
                // Undo is saved after all checks have passed and before the link changes the
                // layer, so a refusal leaves no undo step.
                Interactive_AddToUndo(pLayer[slot]);
                if (LINKPOLYLINES_Do(slot, iNumFirstObject, slot, index, bLinkTriangulate, bLinkWithFacets,
                                     bLinkWithEdges) == 1) {
                    Model_Calcul(5, &rectDrawWin);
                    if (hwndDraw)
                        RedrawWindow(hwndDraw, nullptr, 0, 6);
                }
                return 1;
            }
            message = 766;
        }
    }
    MessageBox(nullptr, LS(message), LS(582), 33);
    return 0;
}

void BoolTools_Install()
{
    fillBoolean();
    fillLinkTwoCurves();
    Command_SetHandler(782, linkCommand);
    for (int32_t id = kCommandBooleanFirst; id <= kCommandBooleanLast; ++id)
        Command_SetHandler(id, booleanCommand);
    for (int32_t id = 873; id <= 879; ++id)
        Command_SetHandler(id, booleanCommand);
    for (int32_t id = kCommandOrientCheck; id <= kCommandOrientRepair; ++id)
        Command_SetHandler(id, orientCommand);
}
