#include "windowing/msgbox.h"

#include <cstdio>
#include <string>

#include "platform/alerts.h"
#include "platform/system.h"
#include "platform/text.h"
#include "windowing/files.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

namespace {

std::string Utf8(const char* macRoman) { return macRoman ? plat::MacRomanToUtf8(macRoman) : std::string(); }

// Waits that many ticks (sixtieths of a second) while the event loop runs.
void WaitTicks(int ticks) { plat::RunLoopFor(ticks / 60.0); }

}  // namespace

plat::AlertSpec MessageBox_Spec(const char* text, const char* caption, uint32_t flags) {
    plat::AlertSpec spec;
    spec.kind = plat::AlertKind::Caution;
    spec.message = Utf8(caption);
    spec.explanation = Utf8(text);
    bool sheet = flags & MB_SHEET;
    if (flags & MB_ONEBUTTON) {
        spec.buttons = {"OK"};  // the platform's own single button
        spec.defaultButton = 1;
        spec.cancelButton = 0;
    } else {
        if (flags & MB_TWOBUTTONS)
            spec.buttons = {Utf8(LS(61)), Utf8(LS(62))};
        else if (flags & MB_THREEBUTTONS)
            spec.buttons = {Utf8(LS(61)), Utf8(LS(62)), Utf8(LS(63))};
        else if (flags & MB_THREEOTHER)
            spec.buttons = {Utf8(LS(906)), Utf8(LS(907)), Utf8(LS(908))};
        else
            spec.buttons = {"", "", ""};
        spec.defaultButton = (flags & MB_THREEOTHER) ? 1 : 2;
        if (sheet)
            spec.cancelButton = spec.buttons.size() >= 3 ? 3 : 0;
        else if (flags & (MB_TWOBUTTONS | MB_THREEOTHER))
            spec.cancelButton = 2;
        else if (flags & MB_THREEBUTTONS)
            spec.cancelButton = 3;
        else
            spec.cancelButton = 0;
    }
    if (flags & MB_TINTRED)
        spec.background = {0xFFFF, 0x9999, 0x9999};
    else if (flags & MB_TINTGREEN)
        spec.background = {0x9999, 0xFFFF, 0x9999};
    return spec;
}

int MessageBox(HWND window, const char* text, const char* caption, uint32_t flags) {
    plat::AlertSpec spec = MessageBox_Spec(text, caption, flags);
    if (window && !plat::IsValidWindow(window)) window = nullptr;
    spec.owner = window;
    if (flags & MB_SHEET) {
        if (!(flags & MB_MODALSHEET)) {
            // Stays open on its window and closes itself when one of its buttons is pressed.
            plat::ShowSheet(spec, {});
            return MB_SHEETPENDING;
        }
    } else {
        spec.centerOnOwner = window && (flags & MB_CENTERONWINDOW);
        SetCursorArrow();
    }
    int hit = plat::RunAlert(spec);
    if (hit < 1 || hit > 3) hit = spec.defaultButton;
    return hit;
}

int GeneralError(const char* text) {
    plat::AlertSpec spec;
    spec.kind = plat::AlertKind::Stop;
    spec.message = Utf8(text);
    spec.buttons = {"OK"};
    spec.defaultButton = 1;
    plat::Beep();
    plat::RunAlert(spec);
    return 0;
}

int UTIL_FileError(FILEHANDLE file, const char* module, int line) {
    if (file != 0) CloseFile(file);
    char text[500];
    std::snprintf(text, sizeof text, "%s\n(%s line %i)\nError Code %i", LS(5), module ? module : "", line,
                  int(OSErrLast));
    return GeneralError(text);
}

int UTIL_ModuleError(const char* module, int line) {
    char text[500];
    std::snprintf(text, sizeof text, "%s (%s line %i)", "Module Error", module ? module : "", line);
    return GeneralError(text);
}

void UTIL_ShakeWindow(HWND window) {
    if (!window || !plat::IsValidWindow(window)) return;
    plat::Rect c = plat::GetWindowContentBounds(window);
    static const int offsets[] = {-10, 9, -8, 7, -6, 5, -4, 3, -2, 1, 0};
    for (int d : offsets) {
        plat::SetWindowContentBounds(window, plat::Rect{c.left + d, c.top, c.right + d, c.bottom});
        WaitTicks(3);
    }
}

void UTIL_BlinkField(HWND window, plat::Control* control, int count) {
    if (!window) return;
    plat::BringToFront(window);
    for (int i = 0; i < count && control; ++i) {
        plat::SetKeyboardFocus(window, nullptr);
        plat::ProcessPendingEvents();
        WaitTicks(2);
        plat::SetKeyboardFocus(window, control);
        plat::SetControlSelection(control, -1, -1);
        plat::ProcessPendingEvents();
        WaitTicks(5);
    }
}

void WriteToConsole(const char* text) { plat::LogLine(Utf8(text)); }

void KillTime() {}
