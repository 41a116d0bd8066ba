// The palette of the thick-polyline tool, and the same window as its modal settings dialog: the two widths, the
// elevation, the joint angle and the two options, applied at every keystroke, with the ghost redrawn at once.
#include <cstring>

#include "drawing/drawwin.h"
#include "drawing/cursor.h"
#include "drawing/ghost.h"
#include "drawing/match.h"
#include "drawing/overlay.h"
#include "interactive/thickpoly.h"
#include "panels/grid.h"
#include "platform/interface.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "view/projection.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/msgbox.h"
#include "windowing/window.h"

namespace {

// Two fields share the signature "Side" and are told apart by their number: 0 is the start width,
// 1 the end width. The other signatures are used with number 0.
constexpr uint32_t kSide = plat::FourCC("Side"), kElev = plat::FourCC("Elev"), kJoin = plat::FourCC("Join"),
                   kSwap = plat::FourCC("Swap"), kRacA = plat::FourCC("RacA"), kGrid = plat::FourCC("Grid");

HWND g_window = nullptr;  // the palette or the modal dialog (ThickPoly.hwnd flags that it exists)
bool g_modal = false;

ControlRef control(uint32_t signature, int number) { return g_window ? GrabCRef(g_window, signature, number) : nullptr; }

// Sends the start width to the clicked nodes by the same route as a script step: a step built on
// the stack, with service 5 and the record's address as its parameters. The service writes it into
// the last click, from which the next segment leaves.
void applyStartWidth(THICKPOLY* r) {
    SCRIPT step;
    Interactive_ScripInit(&step, 0, DO_CALL, 0, 0, 5, int64_t(reinterpret_cast<intptr_t>(r)));
    THICKPOLY_ThickPolyServices(&step);
}

// The band redrawn in the ghost layer of the drawing window's overlay, at the mouse.
void redrawGhost(const THICKPOLY* r) {
    if (!hwndDraw) return;
    plat::Context* c = OVERLAY_GetOverlayContext(hwndDraw, 1);
    if (!c) return;
    // Erased before the test and flushed after it, so an old band also disappears when the tool is
    // idle or has no click yet.
    OVERLAY_EraseOverlayOfWindow(hwndDraw, 1);
    if (bInteractive && inNbNode > 0) {
        // Where the ghost was last drawn.
        CLICKNODE m = *DRAW_GetMouseUse();
        // Written into a copy, so the mouse record itself keeps its values. The settings are full
        // widths and the nodes carry halves: a width of 3 gives 1.5 on either side of the path.
        m.flHalfWidth[0] = r->flWidthStart / 2, m.flHalfWidth[1] = r->flWidthEnd / 2;
        DRAW_ThickPolyGhost(c, &m, r->flWidthStart, r->flWidthEnd, r->flElevation);
    }
    OVERLAY_FlushOverlayOfWindow(hwndDraw, 1);
}

// A field read as a length; on failure the window shakes again and the field blinks.
bool readField(uint32_t signature, int number, float* out, int blinks) {
    ControlRef field = control(signature, number);
    double v = 0;
    if (!field) return false;
    // On failure the output is left alone, so the record keeps its last readable value while the
    // user is still typing.
    if (!Edit_GetFloat(field, -1, &v, 1, 1)) {
        UTIL_ShakeWindow(g_window);
        UTIL_BlinkField(g_window, field, blinks);
        return false;
    }
    *out = float(v);
    return true;
}

void storeBounds(THICKPOLY* r) {
    Rect b;
    if (!g_window || !GetWindowRect(g_window, &b)) return;
    // The order is top, left, bottom, right, each cut to 16 bits as in the stored form.
    // THICKPOLY_DialogShow relies on this order when it puts the palette back.
    r->rectWindow[0] = int16_t(b.top), r->rectWindow[1] = int16_t(b.left);
    r->rectWindow[2] = int16_t(b.bottom), r->rectWindow[3] = int16_t(b.right);
}

void close(THICKPOLY* r) {
    if (!g_window) return;
    // The edit handler is removed while the window still exists, and g_window is cleared only
    // after the destruction. From then on control() returns null and THICKPOLY_DialogShow builds a
    // new window.
    InstallMyEditdEventHandler(g_window, 0);
    HideWindowWithFade(g_window);
    DestroyWindow(g_window);
    g_window = nullptr;
    r->hwnd = 0;
}

plat::OSStatus wndProc(plat::HandlerCall* next, plat::Event& e, void* user) {
    auto* r = static_cast<THICKPOLY*>(user);
    if (e.eventClass() == plat::kEventClassControl) {
        // The control's address travels in the event as a 64-bit number and is turned back into a
        // reference here.
        THICKPOLY_OnCommand(r, g_window,
                            reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef))));
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassWindow) {
        // Of the window events only the change of bounds is registered, so this keeps the last
        // position in the record, ready to be stored with it.
        storeBounds(r);
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassMouse) {
        // The wheel over a field steps its value; elsewhere it is not this window's.
        const plat::PointF at = e.value<plat::PointF>(plat::kParamWindowMouseLocation);
        for (plat::Control* c : plat::WindowControls(g_window)) {
            const plat::Rect b = plat::GetControlBounds(c);
            // Left and top belong to the control, right and bottom do not, so a point on the edge
            // between two neighbours falls in one of them. Disabled controls are passed over.
            if (!plat::IsControlEnabled(c) || at.x < b.left || at.x >= b.right || at.y < b.top || at.y >= b.bottom)
                continue;
            THICKPOLY_OnWheelMove(r, g_window, e.value<uint32_t>(plat::kParamWheelAxis),
                                  e.value<int32_t>(plat::kParamWheelDelta), c,
                                  e.value<uint32_t>(plat::kParamKeyModifiers));
            return plat::noErr;
        }
        return plat::eventNotHandledErr;
    }
    // A key goes to its field first; then the focused field applies at once.
    plat::CallNextEventHandler(next, e);
    // The key has to be handled before this, or the field would be read without the character just
    // typed. g_window is tested after that call in case the window went away meanwhile.
    if (g_window) THICKPOLY_OnCommand(r, g_window, plat::GetKeyboardFocus(g_window));
    return plat::noErr;
}

}  // namespace

void THICKPOLY_OnInitDialog(THICKPOLY* r) {
    Edit_SetFloatCtrl(control(kSide, 0), r->flWidthStart, 1, 4);
    Edit_SetFloatCtrl(control(kSide, 1), r->flWidthEnd, 1, 4);
    Edit_SetFloatCtrl(control(kElev, 0), r->flElevation, 1, 4);
    Edit_SetFloatCtrl(control(kJoin, 0), r->flJoinAngle, 1, 4);
    Button_SetCheckCtl(control(kSwap, 0), r->bChainWidths);
    Button_SetCheckCtl(control(kRacA, 0), r->bCrossLines);
}

void THICKPOLY_OnCommand(THICKPOLY* r, HWND window, ControlRef c) {
    // With no control, as when a key arrives while nothing has the focus, only the ghost is
    // redrawn, using the shared ThickPoly if no record came either.
    if (!r || !window || !c) {
        redrawGhost(r ? r : &ThickPoly);
        return;
    }
    const uint32_t signature = plat::GetControlSignature(c);
    const int number = plat::GetControlId(c);
    if (signature == kElev) {
        readField(kElev, 0, &r->flElevation, 3);
    } else if (signature == kJoin) {
        readField(kJoin, 0, &r->flJoinAngle, 3);
    } else if (signature == kGrid) {
        // The elevation is copied from flThirdCote, at the index of the plane of the view last
        // shown, and then written into its field.
        r->flElevation = flThirdCote[Model_PlaneIndexOfView(iLastShow)];
        Edit_SetFloatCtrl(control(kElev, 0), r->flElevation, 1, 4);
    } else if (signature == kSide) {
        // The width goes on to the clicked nodes only if the field could be read; a bad entry
        // leaves both the record and the nodes as they were.
        if (readField(kSide, number, number == 0 ? &r->flWidthStart : &r->flWidthEnd, 5)) applyStartWidth(r);
    } else if (signature == kSwap) {
        r->bChainWidths = Button_GetCheckCtl(c) ? 1 : 0;
        if (r->bChainWidths) {
            // Ticking the option aligns the start width at once: with start 2 and end 5, the start
            // becomes 5, and applyStartWidth then gives the last click an outgoing half width of
            // 2.5.
            r->flWidthStart = r->flWidthEnd;
            Edit_SetFloatCtrl(control(kSide, 0), r->flWidthStart, 1, 4);
        }
        applyStartWidth(r);
    } else if (signature == kRacA) {
        r->bCrossLines = Button_GetCheckCtl(c) ? 1 : 0;
    } else if (signature == kSigOK) {
        // Both widths must be readable before the dialog ends. The && stops at the first bad one,
        // so a single field blinks and the dialog stays open.
        if (readField(kSide, 0, &r->flWidthStart, 5) && readField(kSide, 1, &r->flWidthEnd, 5))
            UTIL_EndModalDialog(window, int(kSigOK));
    } else if (signature == kSigCancel) {
        UTIL_EndModalDialog(window, int(kSigCancel));
    }
    redrawGhost(r);
}

void THICKPOLY_OnWheelMove(THICKPOLY* r, HWND, uint32_t axis, int32_t delta, ControlRef c, uint32_t modifiers) {
    // Option wins over Command when both are held.
    const double step = (modifiers & plat::kModOption) ? 0.1 : (modifiers & plat::kModCmd) ? 1.0 : 0.05;
    // Axis 1 keeps the sign of delta and another axis turns it, and the step is then subtracted.
    // With axis 1, delta -2 and no modifier, a field at 1.0 becomes 1.0 + 0.05 * 2 = 1.1.
    const int d = axis == 1 ? delta : -delta;
    const uint32_t signature = c ? plat::GetControlSignature(c) : 0;
    float* value = nullptr;
    if (signature == kElev) value = &r->flElevation;
    else if (signature == kJoin) value = &r->flJoinAngle;
    else if (signature == kSide) value = plat::GetControlId(c) == 0 ? &r->flWidthStart : &r->flWidthEnd;
    double v = 0;
    if (value && Edit_GetFloat(c, -1, &v, 0, 0)) {
        *value = float(v - step * d);
        Edit_SetFloatCtrl(c, *value, 0, 2);
        applyStartWidth(r);
    }
    redrawGhost(r);
}

void THICKPOLY_DialogMain(THICKPOLY* r, bool modal) {
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_ThickPoly", modal ? "ThickPolyModal" : "ThickPoly", &w)) return;
    // Must be set before the fields are filled, because control() looks them up through g_window.
    g_window = w;
    g_modal = modal;
    r->hwnd = 1;
    plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                              {{plat::kEventClassControl, plat::kEventControlHit},
                               {plat::kEventClassWindow, plat::kEventWindowBoundsChanged},
                               {plat::kEventClassKeyboard, plat::kEventRawKeyDown},
                               {plat::kEventClassMouse, plat::kEventMouseWheelMoved}},
                              wndProc, r);
    THICKPOLY_OnInitDialog(r);
    if (!modal) {
        InstallMyEditdEventHandler(w, 1);
        ShowWindowWithFade(w);
        return;
    }
    UTIL_ShowModalDialog(w, true);
    // The dialog is torn down only if it is still the current window; close() may already have
    // destroyed it and cleared g_window.
    if (g_window == w) {
        UTIL_CloseModalDialog(w, true);
        g_window = nullptr;
        r->hwnd = 0;
    }
}

// One window serves both uses, so modal matters only when a new one has to be made. A visible
// window is left as it is.
void THICKPOLY_DialogShow(THICKPOLY* r, bool modal) {
    if (g_window) {
        if (plat::IsWindowVisible(g_window)) return;
        // Bounds of {100, 200, 300, 500} give x = 200, y = 100, a width of 300 and a height of
        // 200.
        SetWindowPos(g_window, 0, r->rectWindow[1], r->rectWindow[0], r->rectWindow[3] - r->rectWindow[1],
                     r->rectWindow[2] - r->rectWindow[0]);
        ShowWindowWithFade(g_window);
        return;
    }
    THICKPOLY_DialogMain(r, modal);
}

void THICKPOLY_DialogClose(THICKPOLY* r) { close(r); }

plat::Window* THICKPOLY_PaletteWindow() { return g_window; }

// Called by the services after a click, since chained widths may have changed the start width
// shown. Does nothing while there is no window.
void THICKPOLY_FillPalette(THICKPOLY* r) {
    if (g_window) THICKPOLY_OnInitDialog(r);
}

uint8_t THICKPOLY_ThickPolyScanner(const SCRIPT*, int32_t) {
    // A toggle: the palette is hidden, not destroyed, so the next call finds the same window and
    // shows it again at its stored place.
    if (g_window && plat::IsWindowVisible(g_window)) HideWindowWithFade(g_window);
    else THICKPOLY_DialogShow(&ThickPoly, false);
    return 1;
}

namespace {
int32_t settingsCommand(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    THICKPOLY_DialogShow(&ThickPoly, true);
    return Command_Finish(call, CommandOutcome::Acted);
}
}  // namespace

// 515 and 815: the settings of the thick polyline tool (814).
void THICKPOLY_InstallCommand() {
    Command_SetHandler(515, settingsCommand);
    Command_SetHandler(815, settingsCommand);
}
