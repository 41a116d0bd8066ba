#include "modelling/primdlg.h"

#include <cstdio>
#include <string>

#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "interactive/constools.h"
#include "interactive/script.h"
#include "model/layer.h"
#include "model/object.h"
#include "modelling/primitives.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/messages.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

namespace {

ControlRef hitControl(plat::Event& e) {
    return reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
}

int runModal(HWND dialog, plat::HandlerProc proc, void* state) {
    if (hwndDraw) CenterDialog(dialog, hwndDraw);
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(dialog),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}}, proc, state);
    const int result = UTIL_ShowModalDialog(dialog, true);
    plat::RemoveEventHandler(h);
    UTIL_CloseModalDialog(dialog, true);
    return result;
}

struct SizesState {
    HWND dialog;
    float* size[3];
};

plat::OSStatus sizesHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* st = static_cast<SizesState*>(user);
    const int item = GETDITEMFROMCONTROL(st->dialog, hitControl(e));
    if (item == 2) {
        UTIL_EndModalDialog(st->dialog, 2);
    } else if (item == 1) {
        // In order; the first field that does not evaluate keeps the dialog open, the values before it are kept.
        for (int k = 0; k < 3; ++k) {
            double v = 0;
            if (!Edit_GetFloat(st->dialog, 7 + k, &v, 1, 1)) return plat::noErr;
            *st->size[k] = float(v);
        }
        UTIL_EndModalDialog(st->dialog, 1);
    } else {
        return plat::eventNotHandledErr;
    }
    return plat::noErr;
}

struct SetupState {
    HWND dialog;
    int* count;
    int *facette;
    uint8_t *creux, *inter, *cub3Pts;
    int command;
};

// The facet-kind pair follows the facets box, and is never offered for the cone (its sides are triangles).
void facetKindState(const SetupState& st) {
    const bool on = st.command != 558 && Button_GetCheck(st.dialog, 9) == 1;
    Button_SetState(st.dialog, 10, on);
    Button_SetState(st.dialog, 11, on);
}

plat::OSStatus setupHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* st = static_cast<SetupState*>(user);
    HWND d = st->dialog;
    const int item = GETDITEMFROMCONTROL(d, hitControl(e));
    switch (item) {
    case 1: {
        if (st->count) {
            int n = 1;
            if (!Edit_GetInt(d, 7, &n, 1, 2147483647, 1)) return plat::noErr;
            *st->count = n;
        }
        *st->creux = Button_GetCheck(d, 8) == 1 ? 1 : 0;
        *st->inter = Button_GetCheck(d, 4) == 1 ? 1 : 0;
        *st->cub3Pts = Button_GetCheck(d, 12) == 1 ? 1 : 0;
        *st->facette = Button_GetCheck(d, 9) != 1 ? -1 : Button_GetCheck(d, 10) == 1 ? 3 : 4;
        UTIL_EndModalDialog(d, 1);
        return plat::noErr;
    }
    case 2: UTIL_EndModalDialog(d, 2); return plat::noErr;
    case 4: case 5: CheckRadioButton(d, 4, 2, item); return plat::noErr;
    case 10: case 11: CheckRadioButton(d, 10, 2, item); return plat::noErr;
    case 9: facetKindState(*st); return plat::noErr;
    default: return plat::eventNotHandledErr;
    }
}

}  // namespace

int BiblioDlg_MainDlg(const char* caption, float* x, float* y, float* z) {
    HWND dialog = nullptr;
    if (!x || !y || !z || !UTIL_GetDialogFromNIB("VRKNib_PrimitiveSizes", "PrimitiveSizes", &dialog)) return 2;
    char title[100];
    std::snprintf(title, sizeof title, "%s - %s", LS(566), caption ? caption : "");
    plat::SetWindowTitle(dialog, UTIL_MacRomanToUtf8(title));
    Edit_SetFloat(dialog, 7, *x, 1, 8);
    Edit_SetFloat(dialog, 8, *y, 1, 8);
    Edit_SetFloat(dialog, 9, *z, 1, 8);
    plat::SetKeyboardFocus(dialog, GETDITEM(dialog, 7));
    SizesState st{dialog, {x, y, z}};
    return runModal(dialog, sizesHandler, &st) == 1 ? 1 : 2;
}

int BiblioSetup_DialogMain(int* count, int* facette, uint8_t* creux, uint8_t* inter, uint8_t* cub3Pts, int command) {
    HWND d = nullptr;
    if (!facette || !creux || !inter || !cub3Pts ||
        !UTIL_GetDialogFromNIB("VRKNib_PrimitiveSettings", "PrimitiveSettings", &d))
        return 2;
    CheckRadioButton(d, 4, 2, *inter == 1 ? 4 : 5);
    Edit_SetText(d, 6, LS(565));
    if (count) Edit_SetInt(d, 7, *count);
    Button_SetState(d, 6, count != nullptr);
    Button_SetState(d, 7, count != nullptr);
    Button_SetCheck(d, 8, *creux == 1 ? 1 : 0);
    Button_SetCheck(d, 9, *facette != -1 ? 1 : 0);
    CheckRadioButton(d, 10, 2, *facette == 3 ? 10 : 11);
    Button_SetCheck(d, 12, *cub3Pts == 1 ? 1 : 0);
    Button_SetState(d, 12, command == 553 || command == 556);
    SetupState st{d, count, facette, creux, inter, cub3Pts, command};
    facetKindState(st);
    return runModal(d, setupHandler, &st) == 1 ? 1 : 2;
}

void Biblio_NumericCorners(int command, const float c[3], float x, float y, float z, float lo[3], float hi[3]) {
    const float s[3] = {x, y, z};
    for (int k = 0; k < 3; ++k) {
        switch (command) {
        case 483: lo[k] = c[k], hi[k] = c[k] + s[k]; break;  // the click is the first corner
        case 484: lo[k] = c[k] - s[k], hi[k] = c[k] + s[k]; break;  // the centre; the sizes are the radii
        case 487:  // the centre of the base; the sizes are the base's sides and the height
            lo[k] = k == 2 ? c[k] : float(double(c[k]) - double(s[k]) / 2);
            hi[k] = k == 2 ? c[k] + s[k] : float(double(c[k]) + double(s[k]) / 2);
            break;
        default:  // the centre of the base; radii across, the height up
            lo[k] = k == 2 ? c[k] : c[k] - s[k];
            hi[k] = c[k] + s[k];
            break;
        }
    }
}

void Biblio_VolumeNum(int command) {
    static float flX = 1.0f, flY = 1.0f, flZ = 1.0f;
    if (command < 483 || command > 488 || !pLayerCur) return;
    char caption[50];
    std::snprintf(caption, sizeof caption, "%s", LS(567 + command - 483));
    if (BiblioDlg_MainDlg(caption, &flX, &flY, &flZ) != 1) return;
    Undo_AddToUndo(pLayerCur->iNum, 1, command, 1, 47);
    Selection_Free(nullptr);
    const float c[3] = {clic[0].x, clic[0].y, clic[0].z};
    float a[3], b[3];
    Biblio_NumericCorners(command, c, flX, flY, flZ, a, b);
    switch (command) {
    case 483: Biblio_Cube(pLayerCur, a[0], a[1], a[2], b[0], b[1], b[2]); break;
    case 484: Biblio_Sphere(pLayerCur, a[0], a[1], a[2], b[0], b[1], b[2], 4 * iBiblioSetup_Nbc); break;
    case 485: Biblio_Hemisphere(pLayerCur, a[0], a[1], a[2], b[0], b[1], b[2], 4 * iBiblioSetup_Nbc); break;
    case 486: Biblio_Cylindre(pLayerCur, a[0], a[1], a[2], b[0], b[1], b[2], iDDPolyStep); break;
    case 487: Biblio_Pyramide(pLayerCur, a[0], a[1], a[2], b[0], b[1], b[2]); break;
    default: Biblio_Cone(pLayerCur, a[0], a[1], a[2], b[0], b[1], b[2], iDDPolyStep); break;
    }
    Object_CreateFromSelection(pLayerCur, LS(156 + command - 483), 1, 1);
    Selection_Draw(-1);
    if (bPolish) return;
    // The new volume follows the mouse from the click until a click places it. The click's place on the screen
    // is where it lies in the view as it is now (the view may have moved since, and before any click there is
    // none), so that the volume's ghost is drawn under the pointer. Cancelling the placing leaves the volume
    // where it was made: its making is an undo step of its own.
    mouse = clic[0];
    float at[5] = {mouse.x, mouse.y, mouse.z, 0, 0};
    Model_GetScreenCoord(at, nullptr, &rectDrawWin);
    mouse.xs = at[3], mouse.ys = at[4];
    Interactive_PlayScript(scriptTranslateDirect, 1, 454, 0);
    // The point of the volume that the sizes were laid out from is the one under the pointer: the prompt says which.
    char prompt[200];
    std::snprintf(prompt, sizeof prompt, LS(3894), caption,
                  LS(command == 483 ? 3895 : command == 484 ? 3896 : 3897));
    SBAR_Action(0x801000, 3, prompt, 0, &COLOR_TIPYELLOW, 0, nullptr);
    if (hwndDraw) {
        const plat::PointF g = plat::GetGlobalMouse();
        ForwardMessage(hwndDraw, kEventClassMZLT, kMZLT_MouseMove, uint32_t(int32_t(g.x)), uint32_t(int32_t(g.y)),
                       plat::CurrentModifiers());
    }
}
