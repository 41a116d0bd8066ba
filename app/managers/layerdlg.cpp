/*
 * Runs the modal dialogs that edit the current layer, make new layers, shift layer numbers and
 * name a new stack, and does the work their OK buttons ask for. A dialog function loads its
 * window, installs a control-hit handler and blocks in UTIL_ShowModalDialog until the handler, or
 * a timer for the stack name, ends it with a result code; the handler is removed before the window
 * is closed. The handlers check the fields first and change no layer while an entry does not read.
 * Block making, number shifting and stack placing are separate functions that work on the global
 * layer table and pCombinaison without needing a dialog.
 */
#include "managers/layerdlg.h"
#include "managers/layermenu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>

#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "drawing/editline.h"
#include "exchange/ifctags.h"
#include "managers/combination.h"
#include "managers/layerwin.h"
#include "model/layer.h"
#include "panels/palette.h"
#include "platform/interface.h"
#include "platform/text.h"
#include "platform/tracking.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "view/undo.h"
#include "windowing/colorctl.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

HWND hwndGroupEditor = nullptr;

namespace {

const int kNewLayerColours[7] = {39, 52, 167, 87, 103, 119, 21};

// The array type of `sig` accepts only four characters and their ending zero, so a signature of
// another length does not compile.
ControlRef control(HWND w, const char (&sig)[5]) { return GrabCRef(w, plat::FourCCFromText(sig), 0); }

// A text as written (UTF-8) cut to at most `bytes` bytes between two letters.
std::string cutBetweenLetters(const std::string& utf8, size_t bytes) {
    // One byte over the limit leaves room for a terminating zero; the string then shrinks to the
    // length StoreUtf8Name returns.
    std::string cut(bytes + 1, '\0');
    cut.resize(plat::StoreUtf8Name(cut.data(), cut.size(), utf8));
    return cut;
}

// A field's text as written (UTF-8) without its leading and trailing blanks, cut to `limit` bytes between letters.
std::string trimmedText(ControlRef field, size_t limit) {
    // A missing control reads as an empty text, so callers treat it like a blank field.
    std::string s = field ? plat::GetControlText(field) : std::string();
    const size_t a = s.find_first_not_of(" \t");
    // A text of blanks has no first letter; without this return, substr would be given npos and
    // throw.
    if (a == std::string::npos) return std::string();
    // For two blanks, "Wall" and one blank, the first letter is at 2 and the last at 5, so 5 - 2 +
    // 1 = 4 bytes are kept.
    return cutBetweenLetters(s.substr(a, s.find_last_not_of(" \t") - a + 1), limit);
}

// The OK and Cancel buttons of the layer dialogs: Cancel ends the dialog with 0 (noErr); 1 for OK; any other
// control is not handled.
plat::OSStatus okOrCancel(HWND w, plat::Event& e) {
    const int item = DialogItemOfControlEvent(w, e);
    if (item < 1) return plat::eventNotHandledErr;
    ControlRef hit = GETDITEM(w, item);
    if (hit == GrabCRef(w, kSigCancel, 0)) {
        UTIL_EndModalDialog(w, 0);
        return plat::noErr;
    }
    // The 1 is a private answer and not a status: the calling handler goes on with its own OK
    // work, and hands any other value back as its result.
    return hit == GrabCRef(w, kSigOK, 0) ? 1 : plat::eventNotHandledErr;
}

// Reads the edit dialog into pLayerCur. The name and the thickness are both checked before the
// first write, so a refused entry leaves the layer as it was; the closing result 1 is what
// RenameLayer_DialogMain takes as accepted.
plat::OSStatus editHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    HWND w = static_cast<HWND>(user);
    // The building-type button pops its menu up; the type chosen there is what the button shows.
    if (ControlRef ifc = control(w, "ITyp"); ifc && DialogItemOfControlEvent(w, e) == GETDITEMFROMCONTROL(w, ifc)) {
        IFC_ChooseIFCtypeFromCombo(ifc);
        return plat::noErr;
    }
    if (const plat::OSStatus other = okOrCancel(w, e); other != 1) return other;
    LAYER* l = pLayerCur;
    const std::string name = trimmedText(control(w, "LNam"), LAYER_NAMELEN - 1);
    // A blank name, or no current layer, gives a sound and keeps the dialog open.
    if (name.empty() || !l) {
        Sound(2);
        return plat::noErr;
    }
    // Nothing is stored while the dialog stays open for a thickness that does not read.
    int thickness = 0;
    if (!Edit_GetIntCtrl(w, control(w, "Lthk"), &thickness, 1, 1000, 1)) return plat::noErr;
    LAY_SetNameUtf8(l, name);
    l->iThickness = thickness;
    RGBColor colour;
    int32_t index = -1;
    // A layer stores a palette index, so the RGB value is matched to the nearest entry of
    // hPalette, or of peMillion while hPalette is null. Without a colour, or with index -1, the
    // layer keeps the colour it has.
    if (UTIL_GetColorControl(control(w, "Lclr"), &colour, &index) && index != -1)
        l->iColor = Palette_GetNearestPaletteIndex(hPalette ? hPalette : peMillion, &colour);
    const int type = ComboBox_GetCurSel(control(w, "Ltyp"));
    // The list position is the line type itself, because the list was filled with the solid line
    // at 0 and the numbered styles from 1. A negative position means no choice and keeps the old
    // type.
    if (type >= 0) l->iLineType = type;
    if (ControlRef ifc = control(w, "ITyp")) l->cIFCType = int8_t(IFC_GetIFCtypeOfCombo(ifc));
    // The box is the reverse of the flag: checked clears LAYER_XRAY, unchecked sets it.
    // RenameLayer_DialogMain fills it with the same reversal, and the two must stay in step.
    if (Button_GetCheckCtl(control(w, "XRay")) == 1) l->wFlags &= uint16_t(~LAYER_XRAY);
    else l->wFlags |= LAYER_XRAY;
    File_FileNeedSave(1);
    UTIL_EndModalDialog(w, 1);
    return plat::noErr;
}

}  // namespace

int RenameLayer_DialogMain() {
    LAYER* l = pLayerCur;
    if (!l) return 0;
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_LayerEdit", "RenameLayer", &w)) return 0;
    char title[kFieldBufferSize] = {};
    // The label's own text is read first because it serves as the pattern into which the layer's
    // name is put.
    Static_GetTextCtrl(control(w, "LRen"), title, sizeof title);
    plat::SetControlText(control(w, "LRen"), UTIL_ShownParamText(title, LAY_NameUtf8(l)));
    plat::SetControlText(control(w, "LNam"), LAY_NameUtf8(l));
    Edit_SetIntCtrl(control(w, "Lthk"), l->iThickness);
    const RGBColor colour = PALETTEINDEX(l->iColor);
    UTIL_InstallColorControl(w, control(w, "Lclr"), &colour, l->iColor);
    ControlRef types = control(w, "Ltyp");
    // The list is rebuilt at each opening from the current number of styles. With iNbLineStyle at
    // 3 it holds "Solid" at 0 and "Line type 1" to "Line type 3" at 1 to 3.
    ComboBox_PurgeMenu(types, -1, 0);
    ComboBox_AddString(types, "Solid");
    for (int k = 1; k <= iNbLineStyle; ++k) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "Line type %i", k);
        ComboBox_AddString(types, entry);
    }
    // A type outside the table shows the nearest entry: type 7 with 5 styles selects entry 5, and
    // OK then stores the entry shown.
    ComboBox_SetCurSel(types, std::clamp(l->iLineType, 0, iNbLineStyle));
    IFC_AppendIFCtypeToCombo(control(w, "ITyp"), l->cIFCType);
    Button_SetCheckCtl(control(w, "XRay"), (l->wFlags & LAYER_XRAY) ? 0 : 1);
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}}, editHandler, w);
    if (hwndDraw) CenterDialog(w, hwndDraw);
    plat::SetKeyboardFocus(w, control(w, "LNam"));
    const int result = UTIL_ShowModalDialog(w, true);
    // The handler and what is kept for the building-type control go while the window still exists,
    // as both refer to it.
    plat::RemoveEventHandler(h);
    IFC_ForgetCombo(control(w, "ITyp"));
    UTIL_CloseModalDialog(w, true);
    // Sent after OK and Cancel alike; only the redraws below depend on the result.
    XControl_Notify(109, 387, reinterpret_cast<intptr_t>(pLayerCur), 0);
    if (result == 1) {
        if (hwndLayer) RedrawWindow(hwndLayer, nullptr, 0, RDW_INVALIDATE);
        if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    }
    return result == 1 ? 1 : 0;
}

// ---- New layers.

int NewLayer_MakeBlock(const NEWLAYERBLOCK& b) {
    // A step shorter than a run would make runs overlap: with 5 layers per run and a step of 3,
    // runs 0 and 1 would both ask for first + 3.
    if (b.first < 0 || b.perRun < 1 || b.runs < 1 || b.step < b.perRun) return 0;
    // One flag per number from 0 to LAYER_MAXNUM; a layer numbered outside that range is passed
    // over, since it would index past the array.
    bool used[LAYER_MAXNUM + 1] = {};
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
        if (pLayer[s]->iNum >= 0 && pLayer[s]->iNum <= LAYER_MAXNUM) used[pLayer[s]->iNum] = true;
    // Every number is checked before the first layer is made, so that a refusal leaves nothing
    // behind. First 10, 3 per run, 2 runs and a step of 10 need 10 to 12 and 20 to 22. The limit
    // is tested before used[n] is read, which keeps the index inside the array.
    for (int s = 0; s < b.runs; ++s)
        for (int k = 0; k < b.perRun; ++k) {
            const long n = long(b.first) + long(s) * b.step + k;
            if (n > LAYER_MAXNUM || used[n]) return 0;
        }
    std::string base = b.name;
    // A blank name takes a text from the string table, one for single-layer runs and another for
    // longer runs.
    if (base.empty()) base = LS(b.perRun == 1 ? 29 : 874);
    int made = 0;
    for (int s = 0; s < b.runs; ++s) {
        std::vector<int> run;
        for (int k = 0; k < b.perRun; ++k) {
            const int n = b.first + s * b.step + k;
            run.push_back(n);
            LAYER* l = LAY_Create(n, 0, 1);
            if (!l) break;
            // The name as written, its base cut between letters to leave room for the number.
            const auto cut = [&](size_t bytes) { return cutBetweenLetters(base, bytes); };
            char name[80];
            // A lone layer keeps the plain name and gets its number only when that name exists
            // already. In a block the name ends with the run and the place in the run, both from
            // 0: base "Floor", run 1, layer 2 gives "Floor 1-2".
            if (b.runs == 1 && b.perRun == 1) {
                const std::string whole = cut(34);
                int other = 0;
                if (LAY_NameExists(whole.c_str(), &other)) std::snprintf(name, sizeof name, "%s %i", whole.c_str(), n);
                else std::snprintf(name, sizeof name, "%s", whole.c_str());
            } else {
                std::snprintf(name, sizeof name, "%s %i-%i", cut(29).c_str(), s, k);
            }
            LAY_SetNameUtf8(l, name);
            // Dividing by RAND_MAX + 1 keeps the quotient below 1, so a random index runs from 0
            // to 254. The sum is done in double because RAND_MAX + 1 can overflow an int.
            l->iColor = b.colour >= 0 ? b.colour : int(double(std::rand()) * 255 / (double(RAND_MAX) + 1));
            // The count goes on across the runs, 1 for the first layer, 2 for the next, which
            // makes the block one undo step.
            Undo_AddToUndo(n, made + 1, kCommandNewLayer, 1, 0);
            ++made;
        }
        if (b.combine) {
            COMBINAISON c = Combinaison_New();
            c.layers = run;
            // The suffix is the layer's number when a run is one layer, else the run's index from
            // 0. Its length is taken off the room for the base before the cut, so that a long base
            // does not push the number out.
            const std::string number = " " + std::to_string(b.perRun == 1 ? run.front() : s);
            Combinaison_SetNameUtf8(&c, cutBetweenLetters(base, sizeof c.name - 1 - number.size()) + number);
            Combinaison_Add(c);
        }
    }
    if (hwndLayer) RedrawWindow(hwndLayer, nullptr, 0, RDW_INVALIDATE);
    return made;
}

namespace {

int firstUnused() { return LAY_FindNewNum(-1); }

// Called at opening and again after each block made: the next free number is proposed and the name
// emptied, while the counts, the step and the colour keep what the user set.
void initNewLayer(HWND w, bool combine) {
    char text[16];
    const int n = firstUnused();
    std::snprintf(text, sizeof text, "%u", unsigned(n < 0 ? 0 : n));
    Edit_SetTextCtl(control(w, "LFrm"), text);
    Edit_SetTextCtl(control(w, "LNam"), "");
    Button_SetCheckCtl(control(w, "LCmb"), combine ? 1 : 0);
}

// Turns the fields into a NEWLAYERBLOCK and has it made. OK leaves this dialog open whether or not
// layers were made; Cancel ends it through okOrCancel.
plat::OSStatus newHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    HWND w = static_cast<HWND>(user);
    if (const plat::OSStatus other = okOrCancel(w, e); other != 1) return other;
    const std::string first = trimmedText(control(w, "LFrm"), 15);
    if (Edit_GetTextLength(control(w, "LFrm")) == 0) {
        Sound(2);
        return plat::noErr;
    }
    char* end = nullptr;
    const long n = std::strtol(first.c_str(), &end, 10);
    // The whole field must be one number: for "12a" strtol stops at the letter and *end is not
    // zero. The empty test is needed because an empty text would otherwise pass as 0.
    if (first.empty() || *end || n < 0 || n > LAYER_MAXNUM || LAY_GetPtr(int(n))) return plat::noErr;
    NEWLAYERBLOCK b;
    b.first = int(n);
    if (!Edit_GetIntCtrl(w, control(w, "LNbr"), &b.perRun, 1, 100, 1)) return plat::noErr;
    if (!Edit_GetIntCtrl(w, control(w, "LSli"), &b.runs, 1, 20, 1)) return plat::noErr;
    // perRun must be read before this line, as it is the lower limit of the step: 5 layers per run
    // take a step from 5 to 100.
    if (!Edit_GetIntCtrl(w, control(w, "LInc"), &b.step, b.perRun, 100, 1)) return plat::noErr;
    b.name = trimmedText(control(w, "LNam"), LAYER_NAMELEN - 1);
    b.combine = Button_GetCheckCtl(control(w, "LCmb")) == 1;
    RGBColor colour;
    int32_t index = -1;
    b.colour = UTIL_GetColorControl(control(w, "LClr"), &colour, &index)
                   ? Palette_GetNearestPaletteIndex(hPalette ? hPalette : peMillion, &colour)
                   : kNewLayerColours[0];
    // Overrides the colour just read; NewLayer_MakeBlock takes -1 as a random colour for each
    // layer.
    if (Button_GetCheckCtl(control(w, "Rand")) == 1) b.colour = -1;
    // The first number was tested above, but a later one of the block can still be used or too
    // high. The entries stay in the dialog so that the user can change them.
    if (NewLayer_MakeBlock(b) == 0) {
        MessageBox(w, LS(844), LS(839), 1217);
        return plat::noErr;
    }
    initNewLayer(w, false);
    return plat::noErr;
}

}  // namespace

void NewLayer_DialogMain() {
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_NewLayer", "NewLayer", &w)) return;
    initNewLayer(w, false);
    // The proposed colour goes round the seven entries with the current layer's number: layer 9
    // gives 9 % 7 = 2 and colour 167. A negative number has a negative remainder, hence the test
    // against 0 before indexing.
    const int start = pLayerCur ? pLayerCur->iNum % 7 : 0;
    const RGBColor colour = PALETTEINDEX(kNewLayerColours[start < 0 ? 0 : start]);
    UTIL_InstallColorControl(w, control(w, "LClr"), &colour, kNewLayerColours[start < 0 ? 0 : start]);
    // Only an empty field gets 1, so a value the dialog was loaded with stays. GrabCRef is called
    // directly because control() takes an array and not a pointer.
    for (const char* sig : {"LNbr", "LSli", "LInc"}) {
        ControlRef f = GrabCRef(w, plat::FourCCFromText(sig), 0);
        if (Edit_GetTextLength(f) == 0) Edit_SetIntCtrl(f, 1);
    }
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}}, newHandler, w);
    if (hwndDraw) CenterDialog(w, hwndDraw);
    plat::SetKeyboardFocus(w, control(w, "LNam"));
    UTIL_ShowModalDialog(w, true);
    plat::RemoveEventHandler(h);
    IFC_ForgetCombo(control(w, "ITyp"));
    UTIL_CloseModalDialog(w, true);
    XControl_Notify(109, 387, reinterpret_cast<intptr_t>(pLayerCur), 0);
}

// ---- The number shift.

int MoveHI_Apply(int first, int offset) {
    // Arguments out of range are refused without a sound, a refusal by LAY_MoveHI with one;
    // neither redraws the window.
    if (first < 0 || offset < 1 || offset > 50) return 0;
    if (!LAY_MoveHI(first, offset)) {
        Sound(1);
        return 0;
    }
    if (hwndLayer) RedrawWindow(hwndLayer, nullptr, 0, 14);
    return 1;
}

namespace {

// Goes by item numbers: 1 is OK, 2 Cancel, 3 the first number and 5 the offset. The first number
// is capped at LAYER_MAXNUM + 1 before the cast, so that an entry too large for an int does not
// turn into another number.
plat::OSStatus moveHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    HWND w = static_cast<HWND>(user);
    const int item = DialogItemOfControlEvent(w, e);
    if (item == 2) {
        UTIL_EndModalDialog(w, 2);
        return plat::noErr;
    }
    if (item != 1) return plat::eventNotHandledErr;
    if (Edit_GetTextLength(GETDITEM(w, 3)) == 0) {
        Sound(2);
        return plat::noErr;
    }
    const std::string first = trimmedText(GETDITEM(w, 3), 15), offset = trimmedText(GETDITEM(w, 5), 15);
    char* end = nullptr;
    const long n = std::strtol(first.c_str(), &end, 10);
    if (first.empty() || *end || n < 0) return plat::noErr;
    // `end` is set anew by this call, so the first number must have been tested before it.
    const long k = std::strtol(offset.c_str(), &end, 10);
    if (offset.empty() || *end || k < 1 || k > 50) {
        // An offset that cannot be used is replaced by the highest one allowed and blinks, and the
        // dialog waits for another OK.
        Edit_SetTextCtl(GETDITEM(w, 5), "50");
        UTIL_BlinkField(w, GETDITEM(w, 5), 5);
        return plat::noErr;
    }
    // A refused shift renumbered nothing: it ends as a cancel, so that the undo journals are kept.
    UTIL_EndModalDialog(w, MoveHI_Apply(int(std::min(n, long(LAYER_MAXNUM + 1))), int(k)) ? 1 : 2);
    return plat::noErr;
}

}  // namespace

int MoveHI_DialogMain() {
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_MoveHI", "MoveHI", &w)) return 2;
    char text[16];
    std::snprintf(text, sizeof text, "%u", unsigned(pLayerCur ? pLayerCur->iNum : 0));
    Edit_SetTextCtl(GETDITEM(w, 3), text);
    if (Edit_GetTextLength(GETDITEM(w, 5)) == 0) Edit_SetTextCtl(GETDITEM(w, 5), "1");
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}}, moveHandler, w);
    if (hwndDraw) CenterDialog(w, hwndDraw);
    plat::SetKeyboardFocus(w, GETDITEM(w, 3));
    const int result = UTIL_ShowModalDialog(w, true);
    plat::RemoveEventHandler(h);
    UTIL_CloseModalDialog(w, true);
    // 2 stands for Cancel, a refused shift and a dialog that could not be loaded, so a caller
    // needs to test only for 1.
    return result == 1 ? 1 : 2;
}

std::string LAY_NamesText() {
    std::string text;
    for (const LAYER* l : LAY_MenuOrder()) text += LAY_MenuItemText(l) + "\r";
    return text;
}

// ---- Layer stacks.

namespace {

// Checks only that something was typed; STACK_DialogMain reads the text itself once the modal loop
// has ended.
plat::OSStatus stackHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    HWND w = static_cast<HWND>(user);
    const int item = DialogItemOfControlEvent(w, e);
    if (item == 2) {
        UTIL_EndModalDialog(w, 0);
        return plat::noErr;
    }
    if (item != 1) return plat::eventNotHandledErr;
    if (Edit_GetTextLength(GETDITEM(w, 4)) == 0) {
        Sound(2);
        return plat::noErr;
    }
    UTIL_EndModalDialog(w, 1);
    return plat::noErr;
}

// Gives the same result as Cancel, so an unanswered sheet makes no stack.
void stackTimeout(plat::TimerRef, void* user) { UTIL_EndModalDialog(static_cast<HWND>(user), 0); }

}  // namespace

int STACK_DialogMain(char name[50]) {
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Stack", "NewStack", &w)) return 0;
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}}, stackHandler, w);
    plat::TimerRef timeout = plat::InstallTimer(20.0, 0, stackTimeout, w);
    if (hwndLayer) CenterDialog(w, hwndLayer);
    plat::SetKeyboardFocus(w, GETDITEM(w, 4));
    const int result = UTIL_ShowModalDialog(w, true);
    // Removed straight after the modal loop, so that it cannot fire on a window that is being
    // closed.
    plat::RemoveTimer(timeout);
    std::string typed;
    // The text must be read before UTIL_CloseModalDialog takes the field away.
    if (result == 1) {
        char text[kFieldBufferSize] = {};
        Edit_GetTextCtl(GETDITEM(w, 4), text, sizeof text);
        typed = text;
    }
    plat::RemoveEventHandler(h);
    UTIL_CloseModalDialog(w, true);
    // Written after Cancel and the timeout too, which leave `name` empty.
    std::snprintf(name, 50, "%s", typed.substr(0, 39).c_str());
    return result == 1 && !typed.empty() ? 1 : 0;
}

int STACK_Place(const char* name, int x, int y) {
    COMBINAISON c = Combinaison_New();
    std::snprintf(c.name, sizeof c.name, "%s", name);
    // The position is kept relative to the origin of the stack icons, and 14 and 11 are taken off
    // so that the point becomes the icon's centre: with an origin of 10, x = 100 is stored as 76.
    c.iconX = int16_t(x - iFirstLayerStackIconPosX - 14);
    c.iconY = int16_t(y - iFirstLayerStackIconPosY - 11);
    const int index = Combinaison_Add(c);
    bDisplayGroupsOnDesk = 1;
    LAYERRECT r;
    LAY_IconStackGetRect(&pCombinaison[size_t(index)], &r);
    LAY_InvalRect(r);
    File_FileNeedSave(1);
    return index;
}

void STACK_DropInLayerWindow(const char* name) {
    if (!hwndLayer) return;
    RedrawWindow(hwndLayer, nullptr, 0, 14);
    plat::SetThemeCursor(plat::ThemeCursor::Cross);
    plat::TrackedMouse m;
    // Holds the program here until a press or a cancelled wait; mouse moves and other events are
    // passed over.
    do m = plat::WaitNextMouseEvent();
    while (!m.cancelled && m.kind != plat::kEventMouseDown);
    plat::SetThemeCursor(plat::ThemeCursor::Arrow);
    const plat::Rect client = plat::GetWindowContentBounds(hwndLayer);
    // From screen to client coordinates. The right and bottom edges are outside: a width of 300
    // accepts 0 to 299.
    const int x = int(m.global.x) - client.left, y = int(m.global.y) - client.top;
    if (m.cancelled || x < 0 || y < 0 || x >= client.width() || y >= client.height()) {
        Sound(1);
        return;
    }
    STACK_Place(name, x, y);
}
