/*
 * Drives a single preview window through a LAYERPREVIEW record kept with its 'LIma' control.
 * Preparing the window stores a fresh record; updates and button commands read it back, change its
 * point of view and store it again, and they stop when there is none. Hiding keeps the window for
 * later, while disposing forgets it at once and leaves the freeing to a timer.
 */
#include "managers/layerpreview.h"

#include <cstdio>

#include "managers/layerinfo.h"
#include "managers/objectmanager.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "view/depthfilter.h"
#include "view/selection.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/strings.h"
#include "windowing/window.h"

HWND hWndDisplayLayer = nullptr;

namespace {

plat::HandlerRef g_handler = nullptr;

ControlRef preview(HWND w) { return GrabCRef(w, plat::FourCC("LIma"), 0); }

plat::OSStatus handler(plat::HandlerCall*, plat::Event& e, void* user) {
    HWND w = static_cast<HWND>(user);
    if (e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowClose) {
        DisplayLayer_Dispose();
        return plat::noErr;
    }
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature, 0);
    // A secondary click is a click with the Ctrl key (or the Control key of a Mac keyboard) held.
    DisplayLayer_OnCommand(w, sig, (plat::CurrentModifiers() & (plat::kModCmd | plat::kModControl)) ? 2 : 1);
    return plat::noErr;
}

// Takes the window as its argument because hWndDisplayLayer is already null, or names a newer
// window, when the timer fires.
void closeLater(plat::TimerRef, void* window) {
    HWND w = static_cast<HWND>(window);
    LAY_InfoForgetWindow(w);
    DialogItems_Forget(w);
    plat::DisposeWindow(w);
}

}  // namespace

void DisplayLayer_StartManage(HWND parent) {
    // An existing window is left alone, even a hidden one. The global is set only after the dialog
    // has loaded, so a failed load can be tried again.
    if (hWndDisplayLayer) return;
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_LayerEdit", "DisplayLayer", &w)) return;
    hWndDisplayLayer = w;
    g_handler = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                          {{plat::kEventClassControl, plat::kEventControlHit},
                                           {plat::kEventClassWindow, plat::kEventWindowClose}},
                                          handler, w);
    LAY_InfoInstallPainters(w);
    CenterDialog(w, parent);
    ShowWindowWithFade(w);
    plat::ReportDialogShown(w);
}

void DisplayLayer_On(HWND parent) {
    if (hWndDisplayLayer && plat::IsWindowVisible(hWndDisplayLayer)) return;
    if (hWndDisplayLayer) {
        ShowWindowWithFade(hWndDisplayLayer);
        plat::BringToFront(hWndDisplayLayer);
        return;
    }
    DisplayLayer_StartManage(parent);
}

void DisplayLayer_Off() {
    if (DisplayLayer_IsVisible()) HideWindowWithFade(hWndDisplayLayer);
}

void DisplayLayer_Dispose() {
    HWND w = hWndDisplayLayer;
    if (!w) return;
    // With the handler removed and the global cleared before the timer runs, a second call returns
    // at once and DisplayLayer_StartManage can build a new window while the old one awaits
    // disposal.
    if (g_handler) plat::RemoveEventHandler(g_handler);
    g_handler = nullptr;
    hWndDisplayLayer = nullptr;
    plat::HideWindow(w);
    plat::InstallTimer(0, 0, closeLater, w);  // not disposed inside its own event
}

bool DisplayLayer_IsOn() { return hWndDisplayLayer != nullptr; }
bool DisplayLayer_IsVisible() { return hWndDisplayLayer && plat::IsWindowVisible(hWndDisplayLayer); }

void DisplayLayer_WindowPrepare(LAYER* l, HWND w) {
    if (!l || !w) return;
    plat::SetWindowTitle(w, "(" + std::to_string(l->iNum) + ") " + LAY_NameUtf8(l));
    LAYERPREVIEW record;
    record.layer = l->iNum;
    // The copy into the working layer is tried last, only for a layer with nodes and when there is
    // a current view. If any test fails the record is still stored, holding just the layer number,
    // and replaces the previous layer's.
    if (l->iNbNode > 0 && pCurPov && LAY_CopyIntoWorkingLayer({l->iNum}, l)) {
        record.pov = *pCurPov;
        record.pov.iRenderType = 0;
        // Kinds 1 to 8 are kept; anything else, such as 0 or 9, becomes 1.
        record.pov.iViewKind = l->iViewKind >= 1 && l->iViewKind <= 8 ? l->iViewKind : 1;
        record.content = 1;
    }
    LAY_InfoStoreRecord(preview(w), record);
}

void DisplayLayer_WindowUpdate(HWND w) {
    LAYERPREVIEW record;
    if (!w || !pCurPov || !LAY_InfoGetRecord(preview(w), &record)) return;
    record.pov = *pCurPov;
    LAY_InfoStoreRecord(preview(w), record);
}

void DisplayLayer_OnCommand(HWND w, uint32_t control, int button) {
    ControlRef c = preview(w);
    LAYERPREVIEW r;
    if (!LAY_InfoGetRecord(c, &r)) return;
    const bool primary = button == 1;
    auto is = [control](const char (&s)[5]) { return control == plat::FourCC(s); };
    if (is("Left")) Pov_Change(&r.pov, 338, 1.0f);
    else if (is("Up__")) Pov_Change(&r.pov, 339, 1.0f);
    else if (is("Rigt")) Pov_Change(&r.pov, 341, 1.0f);
    else if (is("Down")) Pov_Change(&r.pov, 340, 1.0f);
    else if (is("VTop")) r.pov.iViewKind = primary ? 1 : 6;
    else if (is("VRit")) r.pov.iViewKind = primary ? 2 : 7;
    else if (is("VFrt")) r.pov.iViewKind = primary ? 8 : 3;
    else if (is("VPrs")) {
        // Pov_Propose runs with the layer range and current layer pointed at the working slot, the
        // one DisplayLayer_WindowPrepare copies into. The two UTIL_SavDrawParam calls bracket
        // these changes to the globals.
        UTIL_SavDrawParam(0);
        iFirstLayer = iLastLayer = LAYER_SLOT_WORKING;
        if (pLayer) pLayerCur = pLayer[LAYER_SLOT_WORKING];
        iLayerAction = LAYERACTION_CURRENT;
        iSelMode = 0;
        const plat::Rect b = plat::GetControlBounds(c);
        const MODELRECT area{0, 0, int16_t(b.height()), int16_t(b.width())};
        Pov_Propose(&r.pov, &area);
        UTIL_SavDrawParam(1);
        bIgnoreResetNeeded = 0;
        r.pov.iViewKind = 4;
    } else {
        // An unknown signature, such as the handler's default of 0, leaves the stored record
        // untouched.
        return;
    }
    LAY_InfoStoreRecord(c, r);
}
