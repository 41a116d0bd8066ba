/*
 * Runs a modal dialog that edits one value in the caller's buffer. StdDlg_DialogMain copies its
 * arguments into file-level variables, because the handlers receive just a window and a control;
 * StdDlg_OnInitDialog then fills the controls from the buffer before the window is shown. While
 * the modal loop runs, StdDlg_WndProc hands control hits to StdDlg_OnCommand, which checks the
 * input, writes the buffer and ends the loop. That one set of variables serves one dialog at a
 * time, so a second call made during the loop would replace the first one's arguments.
 */
#include "windowing/stddlg.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/interface.h"
#include "platform/text.h"
#include "windowing/editfield.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

int iUnderMouse = -1;
const char* pszCaption = nullptr;
char szCaption[500] = {};
const char* pszStatic = nullptr;
char szStatic[500] = {};
int iDataType = 0;
void* pBuffer = nullptr;
float flMin = 0, flMax = 0;

namespace {

// Length limit of the two text kinds; a negative value means none, and the size of a field's
// buffer then sets the limit.
int g_longest = -1;

// The destination must hold 500 bytes: at most 499 characters are taken and a zero is added. A
// null source gives an empty text.
void CopyText(char* destination, const char* source) {
    size_t n = source ? strnlen(source, 499) : 0;
    if (n) std::memcpy(destination, source, n);
    destination[n] = 0;
}

// Leaves the dialog open: the callers return right after it, before the modal loop is ended, so
// the user can correct the number.
void Reject(HWND window, ControlRef field) {
    Sound(1);
    UTIL_BlinkField(window, field, 5);
}

}  // namespace

int StdDlg_DialogMain(int underMouse, const char* caption, const char* prompt, int dataType, void* buffer,
                      int longest, float minimum, float maximum) {
    iUnderMouse = underMouse;
    CopyText(szCaption, caption);
    CopyText(szStatic, prompt);
    pszCaption = szCaption;
    pszStatic = szStatic;
    iDataType = dataType;
    pBuffer = buffer;
    g_longest = longest;
    flMin = minimum;
    flMax = maximum;
    // Without a buffer there is nothing to edit, so the answer is that of Cancel and no window is
    // made.
    if (!buffer) return 2;

    // The common modal state is entered only when no other dialog holds it, and only the call that
    // entered it leaves it again, on the failure path too.
    bool opened = !CommonDialog_IsModal();
    if (opened) CommonDialog_DialogBox(1);
    HWND window = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_StdDlog", "StdDlog", &window)) {
        if (opened) CommonDialog_DialogBox(0);
        return 2;
    }
    // The answer is kept in the window and starts as Cancel, so a loop that ends without OK gives
    // 2.
    plat::SetWindowRefCon(window, 2);
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(window),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}},
                                                   StdDlg_WndProc, window);
    if (dataType == STDDLG_INT || dataType == STDDLG_FLOAT) InstallMyEditdEventHandler(window, 1);

    bool focus = StdDlg_OnInitDialog(window);
    ShowWindowWithFade(window);
    plat::BringToFront(window);
    // True only for the kinds with an edit field; the check box needs no caret.
    if (focus) {
        ControlRef m = GrabCRef(window, kSigMessage, 0);
        plat::SetKeyboardFocus(window, m);
        plat::SetControlSelection(m, -1, -1);
    }
    UTIL_RunModalDialog(window);
    HideWindowWithFade(window);
    // The answer lives in the window, so it is read before DestroyWindow.
    int result = int(int64_t(plat::GetWindowRefCon(window)));
    InstallMyEditdEventHandler(window, 0);
    plat::RemoveEventHandler(h);
    DestroyWindow(window);
    if (opened) CommonDialog_DialogBox(0);
    // StdDlg_OnCommand returns at once on a null buffer, so a late event can't write into memory
    // that the caller may have given up.
    pBuffer = nullptr;
    return result == 1 ? 1 : 2;
}

plat::OSStatus StdDlg_WndProc(plat::HandlerCall* /*next*/, plat::Event& event, void* user) {
    uint64_t ref = 0;
    if (event.get(plat::kParamControlRef, ref)) StdDlg_OnCommand(static_cast<HWND>(user), reinterpret_cast<ControlRef>(uintptr_t(ref)));
    // Answered even after the hit was used, so that the event still reaches the other handlers of
    // the window.
    return plat::eventNotHandledErr;
}

bool StdDlg_OnInitDialog(HWND window) {
    if (iUnderMouse != -1) UTIL_MoveDialogWindowUnderMouse(window, GrabCRef(window, kSigOK, 0));
    if (szCaption[0]) plat::SetWindowTitle(window, plat::MacRomanToUtf8(szCaption));
    ControlRef head = GrabCRef(window, kSigHead, 0), mesg = GrabCRef(window, kSigMessage, 0),
               check = GrabCRef(window, kSigCheck, 0);
    switch (iDataType) {
        case STDDLG_CHECK:
            UTIL_SetItemVisibilityCtrl(head, false);
            UTIL_SetItemVisibilityCtrl(mesg, false);
            if (szStatic[0]) Static_SetTextCtrl(check, szStatic);
            // Only the value 1 counts as checked; 0, 2 or 255 show an empty box.
            Button_SetCheckCtl(check, *static_cast<uint8_t*>(pBuffer) == 1 ? 1 : 0);
            return false;
        case STDDLG_TEXT:
        case STDDLG_UTF8TEXT:
        case STDDLG_INT:
        case STDDLG_FLOAT: {
            UTIL_SetItemVisibilityCtrl(check, false);
            if (szStatic[0]) Static_SetTextCtrl(head, szStatic);
            if (iDataType == STDDLG_FLOAT) {
                Edit_SetFloatCtrl(mesg, *static_cast<float*>(pBuffer), 1, 8);
            } else if (iDataType == STDDLG_INT) {
                Edit_SetIntCtrl(mesg, *static_cast<int32_t*>(pBuffer));
            } else if (iDataType == STDDLG_UTF8TEXT) {
                const size_t limit = g_longest >= 0 ? size_t(g_longest) : kFieldBufferSize - 1;
                plat::SetControlText(mesg, plat::FirstLetters(static_cast<const char*>(pBuffer), limit));
            } else {
                const char* t = static_cast<const char*>(pBuffer);
                size_t limit = g_longest >= 0 ? size_t(g_longest) : kFieldBufferSize - 1;
                // The strnlen bound keeps the read within the limit even when the buffer has no
                // zero there.
                Edit_SetTextCtl(mesg, std::string(t, strnlen(t, limit)).c_str());
            }
            return true;
        }
        default:
            return false;
    }
}

void StdDlg_OnCommand(HWND window, ControlRef control) {
    if (!window || !control || !pBuffer) return;
    uint32_t sig = plat::GetControlSignature(control);
    if (sig == kSigCancel) {
        UTIL_EndModalDialog(window, 2);
        return;
    }
    if (sig == kSigCheck) {
        // The byte in the buffer is the state and the control follows it: 1 becomes 0, any other
        // value becomes 1.
        auto* b = static_cast<uint8_t*>(pBuffer);
        *b = *b == 1 ? 0 : 1;
        Button_SetCheckCtl(control, *b);
        return;
    }
    if (sig != kSigOK) return;
    ControlRef mesg = GrabCRef(window, kSigMessage, 0);
    switch (iDataType) {
        case STDDLG_TEXT: {
            // Without a limit the text is cut to what a field holds, so that no caller's buffer is overrun.
            size_t limit = g_longest >= 0 ? size_t(g_longest) : kFieldBufferSize - 1;
            char text[kFieldBufferSize];
            Edit_GetTextCtl(mesg, text, sizeof text);
            // With a limit of 20, a typed text of 25 characters leaves 20 and a zero at index 20,
            // so the buffer needs limit + 1 bytes.
            size_t n = std::min(strnlen(text, sizeof text), limit);
            std::memcpy(pBuffer, text, n);
            static_cast<char*>(pBuffer)[n] = 0;
            break;
        }
        case STDDLG_UTF8TEXT: {
            const size_t limit = g_longest >= 0 ? size_t(g_longest) : kFieldBufferSize - 1;
            const std::string text = plat::FirstLetters(plat::GetControlText(mesg), limit);
            std::memcpy(pBuffer, text.c_str(), text.size() + 1);
            break;
        }
        case STDDLG_INT: {
            double v = 0;
            // An entry that can't be read as a number leaves the buffer untouched and the dialog
            // open.
            if (!Edit_GetFloat(mesg, -1, &v, 1, 1)) return;
            // Both bounds are included and fractions are refused: for 0 to 10, the entries 0 and
            // 10 pass while 2.5 and 11 are rejected.
            if (v != std::floor(v) || v < flMin || v > flMax) {
                Reject(window, mesg);
                return;
            }
            *static_cast<int32_t*>(pBuffer) = int32_t(v);
            break;
        }
        case STDDLG_FLOAT: {
            double v = 0;
            if (!Edit_GetFloat(mesg, -1, &v, 1, 1)) return;
            if (v < flMin || v > flMax) {
                Reject(window, mesg);
                return;
            }
            *static_cast<float*>(pBuffer) = float(v);
            break;
        }
        case STDDLG_CHECK:
            *static_cast<uint8_t*>(pBuffer) = Button_GetCheckCtl(GrabCRef(window, kSigCheck, 0)) == 1 ? 1 : 0;
            break;
        default:
            break;
    }
    // Reached only once the value has been accepted and stored.
    UTIL_EndModalDialog(window, 1);
}
