// The commands of the Layers menu that work on layers as wholes, the layer window's toggle and the commands the
// layer window sends (the rubber band, trash, copy, a layer made current or shown alone).
#include <cstdio>

#include "drawing/drawwin.h"
#include "managers/combination.h"
#include "managers/layerbrowser.h"
#include "managers/layerdlg.h"
#include "panels/notebook.h"
#include "view/check.h"
#include "managers/layerslices.h"
#include "managers/layerwin.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "managers/desk.h"
#include "managers/objectbloctab.h"
#include "view/clip.h"
#include "windowing/dialogbar.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "windowing/toolbar.h"
#include "windowing/clipboard.h"
#include "view/selection.h"
#include "view/undo.h"

uint8_t bPoubelleFermee = 0;

namespace {

constexpr int kBarWidth = 500, kBarHeight = 130;

bool barShown() { return hwndLayerDialogbar && XDialog_IsVisible(hwndLayerDialogbar) == 1; }

// The layer window follows every layer command.
int32_t done(COMMANDCALL& call, bool redraw = true) {
    if (hwndLayer) RedrawWindow(hwndLayer, nullptr, 0, RDW_INVALIDATE);
    return Command_Finish(call, redraw ? CommandOutcome::ActedRedraw : CommandOutcome::Acted);
}

int32_t toggleBar(COMMANDCALL& call) {
    if (Command_Gate(call, barShown() ? kCmdChecked : 0)) return call.state;
    XDialog_ToggleBar(hwndLayerDialogbar, call.p2, XDialog_CreatorOf(kLayerBarId), kLayerBarId, kDbKeepInside,
                      kBarWidth, kBarHeight);
    return Command_Finish(call, CommandOutcome::Acted);
}

// 505, 506, 507: the scope of the commands over layers.
int32_t scope(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | (iLayerAction == call.id ? kCmdChecked : 0))) return call.state;
    Model_DisposePriorityList();
    LAY_ChangeGroupage(call.id);
    return done(call);
}

int32_t protect(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | kCmdSecondText | (bProtectLayer == 1 ? kCmdChecked : 0)))
        return call.state;
    bProtectLayer = bProtectLayer == 0 ? 1 : 0;
    return done(call);
}

// Why the current layer cannot be locked (for now with `forNow`), or 0.
int32_t unlockable(bool forNow) {
    if (!pLayerCur) return Command_Off("no layer is current");
    if (pLayerCur->iNum == 0) return Command_Off("layer 0 cannot be locked: make another layer current");
    if (pLayerCur->wFlags & (forNow ? LAYER_TEMPLOCKED : LAYER_LOCKED | LAYER_TEMPLOCKED))
        return Command_Off("the current layer is locked already");
    return 0;
}

int32_t lock(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | unlockable(false))) return call.state;
    LAY_Lock(pLayerCur);
    return done(call);
}

int32_t nextLayer(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    LAY_Next(call.id);
    return done(call, false);
}

int32_t selectGroup(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | (barShown() ? kCmdChecked : 0))) return call.state;
    const bool changed = LAY_SelectGroup();
    return done(call, changed);
}

int32_t showAlone(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    LAY_Show(int(int32_t(call.p2)));
    return done(call);
}

// 566: p2 names the layer by its number (a posted command carries no address).
int32_t makeCurrent(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    if (LAYER* wanted = LAY_GetPtr(int(call.p2)); wanted && LAY_GetPos(wanted) >= iFirstLayer) LAY_ChangeCur(wanted, 1);
    return done(call);
}

int32_t newLayers(COMMANDCALL& call) {
    const bool full = LAY_FindNewNum(-1) < 0;
    if (Command_Gate(call, Command_PaperGate() | (hwndGroupEditor || full ? kCmdDisabled : 0))) return call.state;
    NewLayer_DialogMain();
    return done(call);
}

int32_t putInTrash(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | (hwndGroupEditor ? kCmdDisabled : 0))) return call.state;
    LAY_PutInTrash();
    return done(call);
}

int32_t copyLayer(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    LAY_Copy();
    return done(call);
}

int32_t trash(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | kCmdSecondText | (bPoubelleFermee == 1 ? kCmdChecked : 0)))
        return call.state;
    if (bPoubelleFermee == 1) {
        bPoubelleFermee = 0;
        LAY_OpenPoubelle();
    } else {
        bPoubelleFermee = 1;
        LAY_ClosePoubelle();
    }
    return done(call);
}

int32_t editLayer(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | (hwndGroupEditor || !pLayerCur ? kCmdDisabled : 0)))
        return call.state;
    RenameLayer_DialogMain();
    return done(call);
}

// 736: the names of every layer to the clipboard, and into the notebook's project pane, shown.
int32_t copyNames(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    const std::string names = LAY_NamesText();
    PutUtf8StringToScrap(names);
    NoteBook_ActivatePane(NoteBook.hwndBar, 2);
    Model_SetNoteBookStyle_Normal();
    NoteBook_DisplayUtf8TextinPane(NoteBook.hwndBar, names, 0, 0, 2, 1);
    NoteBook_On();
    return Command_Finish(call, CommandOutcome::Acted);
}

// 1071: the numbers from a given one shifted up; the undo journals no longer fit the renumbered layers.
int32_t shiftNumbers(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    // OK goes on (Return too); Cancel and Escape stop before anything moves.
    plat::AlertSpec question = MessageBox_Spec(LS(547), LS(874), MB_TWOBUTTONS);
    question.defaultButton = 1;
    question.owner = hwndMain;
    if (plat::RunAlert(question) == 1 && MoveHI_DialogMain() == 1 && pUndoSystem)
        UNDO_Reset(pUndoSystem);
    return done(call);
}

// 704: a stack named in the sheet, placed where the next click in the layer window falls.
int32_t newStack(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | (barShown() ? 0 : Command_Off("the layer window is not shown"))))
        return call.state;
    char name[50] = {};
    if (STACK_DialogMain(name) == 1) STACK_DropInLayerWindow(name);
    return done(call);
}

int32_t combinationEditor(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | (hwndGroupEditor ? kCmdDisabled : 0))) return call.state;
    Combinaison_DialogMain();
    return done(call);
}

int32_t showStacks(COMMANDCALL& call) {
    if (Command_Gate(call, bDisplayGroupsOnDesk ? kCmdChecked : 0)) return call.state;
    bDisplayGroupsOnDesk = bDisplayGroupsOnDesk ? 0 : 1;
    if (hwndLayer) RedrawWindow(hwndLayer, nullptr, 0, 14);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

// 789: the layers themselves are always on the desk: the item is never offered.
int32_t showLayersOnDesk(COMMANDCALL& call) {
    call.state |= Command_Off("the layers are always on the desk");
    return call.state;
}

// 791 to 796: which kinds of objects the desk shows; 791 to 794 checked while their kind is shown.
int32_t deskKinds(COMMANDCALL& call) {
    uint8_t* const switches[] = {&bDisplayBlocksOnDesk, &bDisplayObjsOnDesk, &bDisplayPalsOnDesk, &bDisplayButsOnDesk};
    const bool one = call.id >= 791 && call.id <= 794;
    if (Command_Gate(call, one && *switches[call.id - 791] ? kCmdChecked : 0)) return call.state;
    if (one) {
        uint8_t& s = *switches[call.id - 791];
        s = s ? 0 : 1;
    } else {
        const uint8_t on = call.id == 795 ? 1 : 0;
        for (uint8_t* s : switches) *s = on;
        bDisplayGroupsOnDesk = on;
    }
    if (call.id != 792 && call.id != 793 && call.id != 794) ObjectBib_Block_UpdateFromExternalCommand(2);
    if (hwndLayer) RedrawWindow(hwndLayer, nullptr, 0, 14);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

// 512, 642, 716: the icons laid out again, by number or closed up, with or without the desk.
int32_t align(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    LAY_Align(call.id != 512, call.id != 642);
    return done(call, false);
}

// 534: the empty layers deleted and the others renumbered from 0, once the user agrees.
int32_t optimise(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    // Its own question (the shift of the numbers asks whether to move the layers).
    if (MessageBox(hwndMain, "Delete the empty layers and number the others again from 0?", LS(7), 18) == 1) {
        LAY_Optimize();
        Combinaison_CheckAll();
        Info_UpdateFromExternalCommand(1);
    }
    return done(call, false);
}

int32_t alphabetical(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | (bLayerListOrderAlpha == 1 ? kCmdChecked : 0))) return call.state;
    bLayerListOrderAlpha = bLayerListOrderAlpha == 1 ? 0 : 1;
    return done(call, false);
}

int32_t invertGroup(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    LAY_GroupInvert();
    return done(call);
}

int32_t deleteEmpty(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    LAY_DeleteEmpty(1);
    Combinaison_CheckAll();
    Info_UpdateFromExternalCommand(1);
    return done(call);
}

int32_t groupFromSelection(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | (Selection_IsEmpty() ? Command_Off("nothing is selected") : 0)))
        return call.state;
    LAY_GroupFromSelection();
    return done(call);
}

// 698, 699: the current layer locked until unlocked, and unlocked.
int32_t lockForNow(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | unlockable(true))) return call.state;
    LAY_LockTemporarily(pLayerCur);
    return done(call);
}

int32_t unlock(COMMANDCALL& call) {
    const bool refused = !pLayerCur || pLayerCur->iNum == 0 || !(pLayerCur->wFlags & LAYER_TEMPLOCKED);
    if (Command_Gate(call, Command_PaperGate() | (refused ? Command_Off("the current layer is not locked for now") : 0)))
        return call.state;
    LAY_UnLock(pLayerCur, 0);
    return done(call);
}

// ---- The stack of the last right click in the layer window.

// Its index, -1 when it is none of the combinations; its layers gone, it is gone too.
int activeStack() {
    const int n = Combinaison_GetCombinaisonID(pCombinaisonActive);
    if (n < 0) return -1;
    if (!Combinaison_Check(n)) {
        pCombinaisonActive = nullptr;
        return -1;
    }
    pCombinaisonActive = &pCombinaison[size_t(n)];
    return n;
}

void invalLayerIcon(const LAYER* l) {
    LAYERRECT r;
    LAY_IconGetRect(l, &r);
    LAY_InvalRect(r);
}

// 1002, 1003: the stack's layers folded into it, or laid out among the layer icons again.
int32_t stackLayers(COMMANDCALL& call) {
    if (Command_Gate(call, bFlag[5] == 1 ? kCmdDisabled : 0)) return call.state;
    const int n = activeStack();
    if (n < 0) return call.state;
    COMBINAISON& c = pCombinaison[size_t(n)];
    const bool stack = call.id == 1002;
    for (int number : c.layers) {
        LAYER* l = LAY_GetPtr(number);
        if (!l) continue;
        if (l == pLayerCur && !(c.state & COMBI_COLLAPSED)) {
            if (LAYER* zero = LAY_GetPtr(0); zero && zero != l) {
                pLayerCur = zero;
                invalLayerIcon(zero);
                XControl_Notify(109, 387, reinterpret_cast<intptr_t>(pLayerCur), 0);
            }
        }
        if (stack) l->wFlags |= LAYER_ICONHIDDEN;
        else l->wFlags &= uint16_t(~LAYER_ICONHIDDEN);
        invalLayerIcon(l);
    }
    if (stack) c.state |= COMBI_COLLAPSED;
    else c.state &= uint8_t(~COMBI_COLLAPSED);
    LAY_IconStackSynchronize();
    return done(call, false);
}

// 1004, 1005: the stack's layers hidden or shown; 1008: shown alone.
int32_t stackVisibility(COMMANDCALL& call) {
    if (Command_Gate(call, bFlag[5] == 1 ? kCmdDisabled : 0)) return call.state;
    const int n = activeStack();
    if (n < 0) return call.state;
    if (call.id == 1008) Combinaison_Show(n, true);
    else Combinaison_SetStackVisibility(n, call.id == 1005);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 5);
    return done(call, false);
}

// 1006, 1007: the other shown stacks lined up to the right of the active one, or above it.
int32_t lineUpStacks(COMMANDCALL& call) {
    if (Command_Gate(call, bFlag[5] == 1 ? kCmdDisabled : 0)) return call.state;
    const int n = activeStack();
    if (n < 0) return done(call, false);
    LAY_IconInvalAllRect(2, 1);
    const COMBINAISON& a = pCombinaison[size_t(n)];
    int k = 0;
    for (size_t i = 0; i < pCombinaison.size(); ++i) {
        COMBINAISON& c = pCombinaison[i];
        if (int(i) == n || (c.state & COMBI_ICONHIDDEN)) continue;
        ++k;
        if (call.id == 1006) {
            c.iconX = int16_t(a.iconX + 33 * k), c.iconY = a.iconY;
        } else {
            c.iconX = a.iconX, c.iconY = int16_t(a.iconY - 27 * k);
        }
        LAYERRECT r;
        LAY_IconStackGetRect(&c, &r);
        LAY_InvalRect(r);
    }
    LAY_IconInvalAllRect(2, 1);
    return done(call, false);
}

// 1094: the layer window fitted to its icons, or back to its size.
int32_t zoomWindow(COMMANDCALL& call) {
    const int32_t own = Command_PaperGate() | (barShown() ? 0 : Command_Off("the layer window is not shown")) |
                        (LAY_WindowIsZoomed() ? kCmdChecked : 0);
    if (Command_Gate(call, own)) return call.state;
    LAY_WindowZoomInOrOut();
    return Command_Finish(call, CommandOutcome::Acted, true);
}

// 1187: the layout of the layer icons by slices of numbers.
int32_t slices(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    ALIGN_DialogMain();
    return done(call, false);
}

int activeStack();

// 514: the layer browser opened, or closed when open.
int32_t browser(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | (hWndInspectorDialog ? kCmdChecked : 0))) return call.state;
    Info_DialogMain();
    return done(call);
}

// 737: the names of the active combination's layers to the clipboard.
int32_t copyCombinationNames(COMMANDCALL& call) {
    const bool none = Combinaison_GetCombinaisonID(pCombinaisonActive) < 0;
    const int32_t off = none ? Command_Off("no layer stack is active: right-click one in the layer window") : 0;
    if (Command_Gate(call, Command_PaperGate() | off))
        return call.state;
    const int n = activeStack();
    if (n < 0) return call.state;  // its layers are gone, and so is it
    Combinaison_CopyNamesToScrap(&pCombinaison[size_t(n)]);
    return Command_Finish(call, CommandOutcome::Acted);
}

}  // namespace

void LAY_InstallWindow() {
    XDialog_RegisterCreator(kLayerBarId, LAY_CreateBar);
    Command_SetHandler(386, toggleBar);
    for (int id : {505, 506, 507}) Command_SetHandler(id, scope);
    Command_SetHandler(508, combinationEditor);
    Command_SetHandler(510, protect);
    Command_SetHandler(511, lock);
    Command_SetHandler(561, nextLayer);
    Command_SetHandler(562, nextLayer);
    Command_SetHandler(563, newLayers);
    Command_SetHandler(564, selectGroup);
    Command_SetHandler(565, showAlone);
    Command_SetHandler(566, makeCurrent);
    Command_SetHandler(567, putInTrash);
    Command_SetHandler(568, copyLayer);
    Command_SetHandler(596, trash);
    Command_SetHandler(604, editLayer);
    Command_SetHandler(704, newStack);
    Command_SetHandler(736, copyNames);
    Command_SetHandler(789, showLayersOnDesk);
    Command_SetHandler(790, showStacks);
    for (int id = 791; id <= 796; ++id) Command_SetHandler(id, deskKinds);
    Command_SetHandler(1071, shiftNumbers);
    for (int id : {512, 642, 716}) Command_SetHandler(id, align);
    Command_SetHandler(514, browser);
    Command_SetHandler(1187, slices);
    Command_SetHandler(1094, zoomWindow);
    for (int id : {1002, 1003}) Command_SetHandler(id, stackLayers);
    for (int id : {1004, 1005, 1008}) Command_SetHandler(id, stackVisibility);
    for (int id : {1006, 1007}) Command_SetHandler(id, lineUpStacks);
    Command_SetHandler(534, optimise);
    Command_SetHandler(683, alphabetical);
    Command_SetHandler(684, invertGroup);
    Command_SetHandler(685, deleteEmpty);
    Command_SetHandler(686, groupFromSelection);
    Command_SetHandler(698, lockForNow);
    Command_SetHandler(699, unlock);
    Command_SetHandler(737, copyCombinationNames);
}
