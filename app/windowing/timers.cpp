/*
 * Runs the program's numbered timers through one expiry procedure. SetTimer files a platform timer
 * under its id; when it fires, ExpireTimerProc reads the id back from the user data and runs the
 * installed action, forwards an event or fades a bar. References, actions and attached windows sit
 * in file-level tables indexed by id, and a timer that depends on an action does nothing until
 * TIMER_SetAction has installed one. Dialog bars attached with UTIL_AttachAutoFade start and stop
 * timers 20 to 31 from their mouse exit and enter events.
 */
#include "windowing/timers.h"

#include "platform/events.h"
#include "platform/system.h"
#include "shell/globals.h"
#include "windowing/messages.h"
#include "windowing/statusbar.h"

plat::TimerRef AutoSaveTimerRef = nullptr;
double Autosave_Date_Started = 0;
double AutoSave_remaining_seconds = 0;
HWND HwndBar = nullptr;
AUTOSAVEREADYPROC pfnAutoSaveReady = nullptr;
uint8_t bAutoFadeDialogBars = 1;
int32_t iAutoFadeDelay = 5000;

namespace {

constexpr int kFirstFade = 20, kLastFade = 31;


// One reference per id of the plan (1 and 10 share AutoSaveTimerRef).
plat::TimerRef ClicTimeTimerRef = nullptr, RepeatTimerRef = nullptr, AutoRepeatTimerRef = nullptr,
               InternetUpdateTimerRef = nullptr, LAYOUTTimeToRedrawTimerRef = nullptr;
plat::TimerRef g_fadeRef[kLastFade - kFirstFade + 1] = {};
HWND g_fadeWindow[kLastFade - kFirstFade + 1] = {};
// Indexed by id 0 to 9; id 10 shares slot 1, and an empty slot makes the expiry do nothing.
TIMERACTION g_action[10] = {};

bool IsFade(int id) { return id >= kFirstFade && id <= kLastFade; }

// Gives the place where an id's reference is kept, so that KillTimer and TimerIsSet can test or
// clear it in one way. Null means the id is not in the plan, as for 2 or 32.
plat::TimerRef* RefOf(int id) {
    switch (id) {
        case 1: case 10: return &AutoSaveTimerRef;
        case 3: return &ClicTimeTimerRef;
        case 4: return &RepeatTimerRef;
        case 5: return &AutoRepeatTimerRef;
        case 6: return &InternetUpdateTimerRef;
        case 9: return &LAYOUTTimeToRedrawTimerRef;
        default: return IsFade(id) ? &g_fadeRef[id - kFirstFade] : nullptr;
    }
}

// The number itself travels in the pointer, which is not dereferenced; ExpireTimerProc casts it
// back.
void* IdData(int id) { return reinterpret_cast<void*>(intptr_t(id)); }

// Milliseconds read as unsigned 32-bit; 0xFFFFFFFF (about 49.7 days) is in effect never.
double Seconds(uint32_t ms) { return double(ms) * 0.001; }

void RunAction(int id, HWND window) {
    int slot = id == 10 ? 1 : id;
    if (slot >= 0 && slot < 10 && g_action[slot]) g_action[slot](id, window);
}

// The fade runs to its end inside this call: from 1.0 down in steps of 0.0003 while at least 0.6,
// which makes some 1,330 changes of alpha.
void FadeBar(int id) {
    HWND w = g_fadeWindow[id - kFirstFade];
    // The bar may have been destroyed since it was attached.
    if (!w || !plat::IsValidWindow(w)) return;
    plat::SetWindowAlpha(w, 1.0);
    if (!bAutoFadeDialogBars) return;
    float a = 1.0f;
    do {
        plat::SetWindowAlpha(w, a);
        a = a - 0.0003f;
    } while (a >= 0.6f);
}

}  // namespace

void TIMER_SetAction(int id, TIMERACTION action) {
    if (id == 10) id = 1;
    if (id >= 0 && id < 10) g_action[id] = action;
}

void SetTimer(HWND window, int id, uint32_t milliseconds) {
    double period = Seconds(milliseconds);
    switch (id) {
        case 1:
            // A running autosave is left as it is, whether 1 or 10 started it, so a new period
            // needs KillTimer first.
            if (AutoSaveTimerRef) return;
            AutoSaveTimerRef = plat::InstallTimer(0, period, ExpireTimerProc, IdData(1));
            Autosave_Date_Started = plat::AbsoluteTime();
            return;
        case 10:
            if (AutoSaveTimerRef) return;
            // User data is 1 here as well, so both ids expire alike. With 90 seconds remaining and
            // a period of 600000 ms it fires after 90 s and then at intervals of 600 s.
            AutoSaveTimerRef = plat::InstallTimer(AutoSave_remaining_seconds, period, ExpireTimerProc, IdData(1));
            return;
        case 4:
            RepeatTimerRef = plat::InstallTimer(0, period, ExpireTimerProc, IdData(4));
            HwndBar = window;
            return;
        case 5:
            // Delay first and interval 0: this one fires once, while timer 4 repeats.
            AutoRepeatTimerRef = plat::InstallTimer(period, 0, ExpireTimerProc, IdData(5));
            HwndBar = window;
            return;
        case 3: case 6: case 9:
            *RefOf(id) = plat::InstallTimer(milliseconds == 0xFFFFFFFFu ? plat::kDurationForever : period, 0,
                                            ExpireTimerProc, IdData(id));
            return;
        default:
            if (IsFade(id)) g_fadeRef[id - kFirstFade] = plat::InstallTimer(period, 0, ExpireTimerProc, IdData(id));
            return;
    }
}

int KillTimer(HWND /*window*/, int id) {
    plat::TimerRef* ref = RefOf(id);
    if (!ref || !*ref) return 0;
    // Clearing the reference afterwards is what lets SetTimer start an autosave again and makes
    // TimerIsSet answer false.
    plat::RemoveTimer(*ref);
    *ref = nullptr;
    return 1;
}

int ResetTimer(HWND /*window*/, int id, double delay) {
    if (id == 1) {
        if (!AutoSaveTimerRef) return 0;
        plat::SetTimerNextFireTime(AutoSaveTimerRef, delay);
        return 1;
    }
    if (id == 9) {
        if (!LAYOUTTimeToRedrawTimerRef) return 0;
        plat::SetTimerNextFireTime(LAYOUTTimeToRedrawTimerRef, delay * 0.001);
        return 1;
    }
    return 0;
}

bool TimerIsSet(int id) {
    plat::TimerRef* ref = RefOf(id);
    return ref && *ref;
}

void ExpireTimerProc(plat::TimerRef /*timer*/, void* user) {
    int id = int(reinterpret_cast<intptr_t>(user));
    switch (id) {
        case 1: case 10:
            // Never while a modal window is up: the first autosave asks for a name in a panel of its own, which
            // would come over the dialog or panel the user is typing in and take its keys. The next period
            // saves.
            if (pfnAutoSaveReady && pfnAutoSaveReady() && !bFlag[10] && !bFlag[11] && !bFlag[5] &&
                !plat::ModalWindowShown()) {
                SBAR_Action(0x801000, 3, "AutoSave time !!", 0, &COLOR_TIPYELLOW, 0, nullptr);
                RunAction(1, nullptr);
            }
            break;
        case 3: RunAction(3, nullptr); break;
        // HwndBar is read at expiry, so the toolbar that last started timer 4 or 5 is the one
        // served.
        case 4: case 5: RunAction(id, HwndBar); break;
        case 6: ForwardMessage(HWND_APPLICATION, kEventClassMZLT, kMZLT_CommandCode, plat::FourCC("Updt"), 0, 0); break;
        case 9: RunAction(9, nullptr); break;
        default:
            if (IsFade(id)) FadeBar(id);
            break;
    }
}

// ---- Auto-fade ------------------------------------------------------------------------------------------------

HWND AutoFade_Window(int id) { return IsFade(id) ? g_fadeWindow[id - kFirstFade] : nullptr; }

void UTIL_AttachAutoFade(HWND window, int id, int /*high*/) {
    if (!window) return;
    plat::SetWindowAlpha(window, bAutoFadeDialogBars ? 0.5 : 1.0);
    // An id outside 20 to 31 gets the alpha and nothing more: no window is recorded and no handler
    // installed.
    if (!IsFade(id)) return;
    g_fadeWindow[id - kFirstFade] = window;
    // The whole content is the tracking area: the window's own mouse entered and exited events carry the bar.
    plat::InstallEventHandler(plat::GetWindowEventTarget(window),
                              {{plat::kEventClassMouse, plat::kEventMouseEntered}, {plat::kEventClassMouse, plat::kEventMouseExited}},
                              UTILS_AutoFadeEventHandler, window);
}

// The bar's id is found from its window. The handler answers eventNotHandledErr even after it has
// acted, so the mouse event goes on to other handlers.
plat::OSStatus UTILS_AutoFadeEventHandler(plat::HandlerCall* /*next*/, plat::Event& event, void* user) {
    HWND window = static_cast<HWND>(user);
    if (event.eventClass() != plat::kEventClassMouse) return plat::eventNotHandledErr;
    int id = 0;
    for (int i = kFirstFade; i <= kLastFade; ++i)
        if (g_fadeWindow[i - kFirstFade] == window) id = i;
    if (!id) return plat::eventNotHandledErr;
    if (event.eventKind() == plat::kEventMouseExited) {
        SetTimer(window, id, uint32_t(iAutoFadeDelay));
    } else if (event.eventKind() == plat::kEventMouseEntered) {
        plat::SetWindowAlpha(window, 1.0);
        KillTimer(window, id);
    }
    return plat::eventNotHandledErr;
}
