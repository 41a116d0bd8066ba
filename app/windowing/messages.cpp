/*
 * Carries the program's messages as platform events along two routes. ForwardMessage queues an
 * event with three 32-bit parameters and returns; the receiver unpacks it with GetMessageParams.
 * SendMessage instead runs the receiver before it returns, calling the procedure
 * GetWindowEventProc finds or, without one, sending the event to the window's target, and
 * GetCommandMessage reads it there. That is what lets XControl_Notify pass a record from its own
 * stack.
 */
#include "windowing/messages.h"

#include <cstdio>

#include "platform/interface.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"

// While this is null, a tooltip window is still recognised by its property but yields no
// procedure, so SendMessage uses the platform's dispatch for it.
TOOLTIPPROCSPROC pfnToolTipProcs = nullptr;

void ForwardMessage(HWND target, uint32_t cls, uint32_t kind, uint32_t p1, uint32_t p2, uint32_t p3) {
    plat::EventTarget* t = nullptr;
    // HWND_APPLICATION is the value -1 and no real window, so it is sorted out before the handle
    // is given to the window calls.
    if (target == HWND_APPLICATION)
        t = plat::ApplicationTarget();
    else if (target && plat::IsValidWindow(target))
        t = plat::GetWindowEventTarget(target);
    if (!t) return;  // a lost posted event is simply not delivered
    plat::Event e(cls, kind);
    e.setTime(0);
    e.set(kParamP1TG, p1);
    e.set(kParamP2TG, p2);
    e.set(kParamP3TG, p3);
    plat::PostEventToTarget(e, t, plat::Priority::High);
}

MessageParams GetMessageParams(const plat::Event& event) {
    MessageParams m;
    m.p1 = event.value<uint32_t>(kParamP1TG, 0);
    m.p2 = event.value<uint32_t>(kParamP2TG, 0);
    m.p3 = event.value<uint32_t>(kParamP3TG, 0);
    return m;
}

bool IsDirectCall(const plat::HandlerCall* next) { return next == kDirectCallMarker || next == kRedrawCallMarker; }

plat::OSStatus CallNextHandler(plat::HandlerCall* next, plat::Event& event) {
    // The markers are made-up numbers such as 0xAAAA, not addresses of a call, so they must be
    // stopped here before the platform would use them as one.
    if (!next || IsDirectCall(next)) return plat::eventNotHandledErr;
    return plat::CallNextEventHandler(next, event);
}

bool GetCommandMessage(const plat::Event& event, CommandMessage* out) {
    if (event.eventClass() != plat::kEventClassCommand || event.eventKind() != plat::kEventCommandProcess) return false;
    CommandMessage m;
    m.id = event.value<uint32_t>(plat::kParamDirectObject, 0);
    m.param = event.value<uint64_t>(kParamMenuField, 0);
    uint64_t v64 = 0;
    uint32_t v32 = 0;
    // The 64-bit form is tried first because SendMessage stores the value that way; when neither
    // form can be read the value stays 0.
    if (event.get(plat::kParamKeyModifiers, v64))
        m.value = v64;
    else if (event.get(plat::kParamKeyModifiers, v32))
        m.value = v32;
    if (out) *out = m;
    return true;
}

// The answer tells whether the window has one of the two properties, not whether a procedure was
// found: it can be true with *proc still null, so callers must test both. Both outputs are cleared
// first and must not be null.
bool GetWindowEventProc(HWND window, WNDEVENTPROC* proc, uintptr_t* user) {
    *proc = nullptr;
    *user = 0;
    if (DbInfoBar* d = GetWindowDescriptor(window)) {
        *proc = d->pfnEvent;
        *user = d->lUserData;
        return true;
    }
    uint64_t tip = 0;
    if (plat::GetWindowPropertyValue(window, kXWKR, kPropToolTip, &tip) && tip) {
        ToolTipProcs procs;
        if (pfnToolTipProcs && pfnToolTipProcs(reinterpret_cast<const void*>(uintptr_t(tip)), &procs)) {
            *proc = procs.pfnEvent;
            *user = procs.lUserData;
        }
        return true;
    }
    return false;
}

plat::OSStatus SendMessage(HWND window, uint32_t message, uint64_t param, uint64_t value) {
    if (!window) return plat::eventNotHandledErr;
    plat::Event e(plat::kEventClassCommand, plat::kEventCommandProcess);
    e.set(kParamCommandAttributes, kCommandAttrUserEvent);
    e.set(plat::kParamDirectObject, message);
    e.set(kParamMenuField, param);
    e.set(plat::kParamKeyModifiers, value);

    WNDEVENTPROC proc = nullptr;
    uintptr_t user = 0;
    bool found = GetWindowEventProc(window, &proc, &user);
    if (proc) return proc(kDirectCallMarker, e, reinterpret_cast<void*>(user));
    // Error returns after its alert, so the event still goes on to the window's handlers below.
    if (!found) Error("Events", 175);
    if (!plat::IsValidWindow(window)) return plat::eventNotHandledErr;
    return plat::SendEventToTarget(e, plat::GetWindowEventTarget(window));
}

plat::OSStatus XControl_Notify(int32_t code, int32_t id, intptr_t value, intptr_t extra) {
    CTRLNOTIFY record;
    record.code = code;
    record.id = id;
    record.value = value;
    record.extra = extra;
    // The record's address travels as the message parameter and is good only until this call
    // returns; a handler that needs the fields later must copy them.
    return SendMessage(hwndMain, WM_XCONTROLNOTIFY, uint64_t(uintptr_t(&record)), 0);
}

int Error(const char* file, int line) {
    // snprintf cuts a longer message to 511 characters and still ends it with a zero.
    char text[512];
    // String 7 is the title of the program's questions and alerts; the internal error names itself.
    std::snprintf(text, sizeof text, "Internal error (%s - line %i)", file ? file : "", line);
    GeneralError(text);
    return 0;
}
