/*
 * Redirects mouse events to one capturing window by hanging a forwarding handler on the layer's
 * other windows, and ends that by taking the handlers off again. SetCapture and ReleaseCapture
 * walk LayerWindows() as a pair, and the handler consults the shared WindowRefCaptured at each
 * event. The remaining functions place the pointer over a control or window, wait for a single
 * mouse event and report it in the coordinates of a chosen port, and show the puff.
 */
#include "windowing/capture.h"

#include "platform/interface.h"
#include "platform/system.h"
#include "platform/overlay.h"
#include "platform/tracking.h"
#include "windowing/messages.h"
#include "windowing/statusbar.h"

HWND WindowRefCaptured = nullptr;

namespace {

// Marks the capturer's descriptor, which has no handler of its own. Unhook must tell it from a
// real reference before removing anything.
constexpr uintptr_t kCapturer = uintptr_t(-1);

// Installs the forwarding handler on one window and keeps its reference where Unhook looks for it:
// in the descriptor if there is one, else in a window property.
void Hook(HWND w) {
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                                   {{plat::kEventClassMouse, plat::kEventMouseDown},
                                                    {plat::kEventClassMouse, plat::kEventMouseUp},
                                                    {plat::kEventClassMouse, plat::kEventMouseMoved},
                                                    {plat::kEventClassMouse, plat::kEventMouseDragged},
                                                    {kEventClassMZLT, kMZLT_MouseMove}},
                                                   SetCaptureEventHandler, w);
    if (DbInfoBar* d = GetWindowDescriptor(w))
        d->lCapture = uintptr_t(h);
    else
        plat::SetWindowPropertyValue(w, kXWKR, kPropCapture, uint64_t(uintptr_t(h)));
}

void Unhook(HWND w) {
    if (DbInfoBar* d = GetWindowDescriptor(w)) {
        // Neither 0 (not hooked) nor -1 (the capturer) is a handler reference, so both are only
        // reset.
        if (d->lCapture && d->lCapture != kCapturer) plat::RemoveEventHandler(reinterpret_cast<plat::HandlerRef>(d->lCapture));
        d->lCapture = 0;
        return;
    }
    uint64_t ref = 0;
    if (plat::GetWindowPropertyValue(w, kXWKR, kPropCapture, &ref)) {
        if (ref) plat::RemoveEventHandler(reinterpret_cast<plat::HandlerRef>(uintptr_t(ref)));
        plat::RemoveWindowProperty(w, kXWKR, kPropCapture);
    }
}

}  // namespace

void SetCapture(HWND window) {
    // A capture still held is ended before new hooks go in. Otherwise the new references would
    // overwrite the stored ones and the old handlers could no longer be removed.
    if (WindowRefCaptured) {
        SBAR_Action(0x801000, 2, "Unpaired ReleaseCapture", 0, &COLOR_TIPYELLOW, 0, nullptr);
        plat::Beep();
        ReleaseCapture();
    }
    // A null window has ended the held capture by now and starts no new one.
    if (!window) return;
    WindowRefCaptured = window;
    for (HWND w : LayerWindows()) {
        if (w == window) {
            if (DbInfoBar* d = GetWindowDescriptor(w)) d->lCapture = kCapturer;
            continue;
        }
        Hook(w);
    }
}

void ReleaseCapture() {
    if (!WindowRefCaptured) return;
    for (HWND w : LayerWindows()) Unhook(w);
    WindowRefCaptured = nullptr;
}

plat::OSStatus SetCaptureEventHandler(plat::HandlerCall* /*next*/, plat::Event& event, void* /*window*/) {
    // With the capturing window gone, the event is left to the window it arrived in.
    if (!WindowRefCaptured || !plat::IsValidWindow(WindowRefCaptured)) return plat::eventNotHandledErr;
    // The captured window reads the position in its own content: a mouse event that arrived in another window
    // carries that window's local position, taken again from the global one.
    plat::PointF global, local;
    if (event.eventClass() == plat::kEventClassMouse && event.get(plat::kParamMouseLocation, global) &&
        event.get(plat::kParamWindowMouseLocation, local)) {
        // With the global position (500, 300) and content starting at (420, 250), the event
        // carries (80, 50).
        const plat::Rect c = plat::GetWindowContentBounds(WindowRefCaptured);
        event.set(plat::kParamWindowMouseLocation, plat::PointF{global.x - c.left, global.y - c.top});
    }
    // The event counts as handled whatever the target answers.
    plat::SendEventToTarget(event, plat::GetWindowEventTarget(WindowRefCaptured));
    return plat::noErr;
}

void MoveMouseToMidOfControl(HWND window, ControlRef control) {
    if (!window || !control) return;
    plat::Rect b = plat::GetControlBounds(control), c = plat::GetWindowContentBounds(window);
    // The control's bounds are relative to the content, so its origin is added: content left 100
    // and a control from 20 to 51 give 135.5.
    plat::MovePointerTo(c.left + (b.left + b.right) / 2.0, c.top + (b.top + b.bottom) / 2.0);
    plat::BringToFront(window);
    plat::SetKeyboardFocus(window, control);
}

void MoveMouseToMidOfWindow(HWND window) {
    if (!window) return;
    plat::Rect c = plat::GetWindowContentBounds(window);
    plat::MovePointerTo((c.left + c.right) / 2.0, (c.top + c.bottom) / 2.0);
    plat::BringToFront(window);
}

HWND const PORT_GLOBAL = reinterpret_cast<HWND>(intptr_t(-1));

plat::OSStatus MyTrackMouseLocation(HWND port, Point* out, int16_t* result, int16_t* axis, int32_t* dx,
                                    int32_t* dy) {
    plat::TrackedMouse m = plat::WaitNextMouseEvent();
    int16_t code = -1;
    if (m.cancelled) {
        // On a cancel nothing but *result is written; the location, axis and deltas keep the
        // caller's values.
        if (result) *result = kMouseTrackingUserCancelled;
        return plat::noErr;
    }
    // The vertical coordinate comes first in a Point. The conversion to 16 bits drops fractions.
    Point p{int16_t(m.global.y), int16_t(m.global.x)};
    // PORT_GLOBAL is a marker and not a window, so it is sorted out before the value can be used
    // as one.
    HWND in = port == PORT_GLOBAL ? nullptr : port ? port : m.window;
    if (in && plat::IsValidWindow(in)) ScreenToClient(in, &p);
    if (out) *out = p;
    switch (m.kind) {
        case plat::kEventMouseDown: code = kMouseTrackingMouseDown; break;
        case plat::kEventMouseUp: code = kMouseTrackingMouseUp; break;
        case plat::kEventMouseExited: code = kMouseTrackingMouseExited; break;
        case plat::kEventMouseEntered: code = kMouseTrackingMouseEntered; break;
        case plat::kEventMouseDragged: code = kMouseTrackingMouseDragged; break;
        case plat::kEventMouseMoved: code = kMouseTrackingMouseMoved; break;
        case plat::kEventMouseWheelMoved: code = kMouseTrackingMouseWheel; break;
        default: break;
    }
    if (result) *result = code;
    if (code != kMouseTrackingMouseWheel) return plat::noErr;
    if (dx) *dx = 0;
    if (dy) *dy = 0;
    if (m.hasVertical && dy) *dy = m.deltaY;
    if (m.hasHorizontal && dx) *dx = m.deltaX;
    if (m.hasVertical && m.hasHorizontal) {
        if (axis) *axis = 2;
        return plat::noErr;
    }
    if (m.hasVertical) {
        if (axis) *axis = 1;
        return plat::noErr;
    }
    if (m.hasHorizontal && axis) *axis = 0;
    return plat::eventParameterNotFoundErr;
}

void PoofAnimation(int x, int y) {
    WinSize desk;
    UTIL_GetDeskTopSize(&desk);
    plat::HideCursor();
    // The vertical is turned over: on a desktop 1080 high, y 100 becomes 980.
    plat::ShowPuffAt(x, desk.height - y);
}
