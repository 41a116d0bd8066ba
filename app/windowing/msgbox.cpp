/*
 * Builds alerts, notices and small attention signals out of the platform's alert, notice and
 * window calls. Mac Roman entry points convert their texts with Utf8 and hand over to UTF-8 twins
 * that do the work. MessageBox flags are first turned into an alert description, which is then run
 * or shown as a sheet. The error reports end in RunAlert and hold the caller until it answers. The
 * black box and the mouse label outlive the call that shows them, so each is remembered in a
 * variable through which a later call can remove it.
 */
#include "windowing/msgbox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/alerts.h"
#include "platform/files.h"
#include "platform/overlay.h"
#include "shell/globals.h"
#include "platform/system.h"
#include "platform/text.h"
#include "windowing/files.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

namespace {

// A null text becomes an empty one, which is why the Mac Roman entry points accept null for their
// texts.
std::string Utf8(const char* macRoman) { return macRoman ? plat::MacRomanToUtf8(macRoman) : std::string(); }

// Waits that many ticks (sixtieths of a second) while the event loop runs.
void WaitTicks(int ticks) { plat::RunLoopFor(ticks / 60.0); }

}  // namespace

MESSAGEBOXHEADINGPROC pfnMessageBoxHeading = nullptr;

plat::AlertSpec MessageBox_Spec(const char* text, const char* caption, uint32_t flags) {
    return MessageBox_TextSpec(Utf8(text), Utf8(caption), flags);
}

plat::AlertSpec MessageBox_TextSpec(const std::string& text, const std::string& caption, uint32_t flags) {
    plat::AlertSpec spec;
    spec.kind = plat::AlertKind::Caution;
    // The caption is the alert's message and the text its explanation below. The caption also
    // stays when the heading procedure answers null or an empty name, so the message can end up
    // empty.
    spec.message = caption;
    // An alert headed by nothing, or by the program's name alone, is headed by the command it comes from.
    if ((caption.empty() || caption == Utf8(LS(7))) && pfnMessageBoxHeading)
        if (const char* heading = pfnMessageBoxHeading(); heading && *heading) spec.message = Utf8(heading);
    spec.explanation = text;
    bool sheet = flags & MB_SHEET;
    // An alert asked for without buttons gets the single OK button: a button without a text answers nothing.
    if ((flags & MB_ONEBUTTON) || !(flags & (MB_TWOBUTTONS | MB_THREEBUTTONS | MB_THREEOTHER))) {
        spec.buttons = {"OK"};  // the platform's own single button
        spec.defaultButton = 1;
        // 0 stands for no cancelling button.
        spec.cancelButton = 0;
    } else {
        // With several button bits set, the first match here wins: two buttons, then three, then
        // the other three.
        if (flags & MB_TWOBUTTONS)
            spec.buttons = {Utf8(LS(61)), Utf8(LS(62))};
        else if (flags & MB_THREEBUTTONS)
            spec.buttons = {Utf8(LS(61)), Utf8(LS(62)), Utf8(LS(63))};
        else
            spec.buttons = {Utf8(LS(906)), Utf8(LS(907)), Utf8(LS(908))};
        // Buttons count from 1. MB_THREEBUTTONS gives default 2 and cancel 3, in a sheet or not;
        // MB_THREEOTHER gives default 1 and cancel 2, but cancel 3 in a sheet. A change in the
        // order of the buttons above must be carried into these numbers.
        spec.defaultButton = (flags & MB_THREEOTHER) ? 1 : 2;
        // Escape answers the cancelling button: the third of three in a sheet, else Cancel.
        if (sheet)
            spec.cancelButton = (flags & MB_TWOBUTTONS) ? 2 : spec.buttons.size() >= 3 ? 3 : 0;
        else if (flags & (MB_TWOBUTTONS | MB_THREEOTHER))
            spec.cancelButton = 2;
        else
            spec.cancelButton = 3;
    }
    if (flags & MB_TINTRED)
        spec.background = {0xFFFF, 0x9999, 0x9999};
    else if (flags & MB_TINTGREEN)
        spec.background = {0x9999, 0xFFFF, 0x9999};
    return spec;
}

int MessageBox(HWND window, const char* text, const char* caption, uint32_t flags) {
    return MessageBoxText(window, Utf8(text), Utf8(caption), flags);
}

int MessageBoxText(HWND window, const std::string& text, const std::string& caption, uint32_t flags) {
    plat::AlertSpec spec = MessageBox_TextSpec(text, caption, flags);
    // An owner that has been closed meanwhile is dropped, so the alert still appears, only without
    // a window to belong to.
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
    // An answer that names no button counts as the default one: 0 from a two-button alert becomes
    // 2. Callers therefore get 1 to 3 from an alert that was run.
    if (hit < 1 || hit > 3) hit = spec.defaultButton;
    return hit;
}

HWND MyOverlayWindow = nullptr;

HWND MessageBlackBox(int show, HWND window, const char* first, const char* second) {
    return MessageBlackBoxText(show, window, Utf8(first), Utf8(second));
}

HWND MessageBlackBoxText(int show, HWND window, const std::string& first, const std::string& second) {
    if (!show) {
        // Hiding works on the given window first and falls back to the remembered one. The
        // remembered handle is cleared even if its window was already gone, so a later hide does
        // not act on it again.
        HWND w = window ? window : MyOverlayWindow;
        if (!w) return nullptr;
        if (plat::IsValidWindow(w)) {
            // The shortest fade still seen as one: six frames at 60 a second.
            if (bUseGenieEffectOnWindows) plat::FadeOutWindow(w, 0.1);
            plat::DisposeWindow(w);
        }
        if (w == MyOverlayWindow) MyOverlayWindow = nullptr;
        return nullptr;
    }
    // Without a usable window the notice covers the available part of the main screen. The
    // rectangles below are measured from the top left of this area, not of the screen.
    plat::Rect area = window && plat::IsValidWindow(window) ? plat::GetWindowContentBounds(window)
                                                            : plat::MainScreenAvailableBounds();
    std::string one = first, two = second;
    if (one.size() > 254) {
        // one[cut] is the first byte to be dropped. If it is a UTF-8 continuation byte (10xxxxxx),
        // the cut moves back to the start of its letter: a two-byte letter at 253 and 254 moves
        // the cut to 253 and goes as a whole.
        size_t cut = 254;
        while (cut > 0 && (uint8_t(one[cut]) & 0xC0) == 0x80) --cut;  // never in the middle of a letter
        one.resize(cut);
    }
    double w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    plat::MeasureNoticeText(one, "Arial", 36, false, &w1, &h1);
    if (!two.empty()) plat::MeasureNoticeText(two, "Arial", 36, false, &w2, &h2);
    double cx = area.width() / 2.0, cy = area.height() / 2.0;
    plat::RectF r1{cx - w1 / 2, cy - h1 / 2, cx + w1 / 2, cy + h1 / 2};
    // The first text keeps the centre and the second hangs below it. With both 40 high, the first
    // spans -20 to 20 around cy and the second 30 to 70, a gap of 10; with the padding of 20 the
    // box runs from -40 to 90.
    plat::RectF r2{cx - w2 / 2, cy - h2 / 2 + h1 + 10, cx + w2 / 2, cy + h2 / 2 + h1 + 10};
    plat::RectF box = r1;
    if (!two.empty())
        box = plat::RectF{std::min(r1.left, r2.left), std::min(r1.top, r2.top), std::max(r1.right, r2.right),
                          std::max(r1.bottom, r2.bottom)};
    box = plat::RectF{box.left - 20, box.top - 20, box.right + 20, box.bottom + 20};
    plat::Notice n;
    n.bounds = area;
    plat::NoticeBox b;
    b.rect = box;
    b.radius = 10;  // elliptical corners of 20 by 20
    b.fill = plat::NoticeColour{0, 0, 0, 0.75};
    b.shadowX = 16;
    b.shadowY = 16;  // below right, y downward
    b.shadowBlur = 8;
    b.strokes = {{plat::NoticeColour{0, 0, 0, 0.75}, 4}, {plat::NoticeColour{1, 1, 1, 0.85}, 2}};
    n.boxes.push_back(b);
    n.texts.push_back(plat::NoticeText{one, "Arial", 36, false, r1, plat::NoticeColour{1, 1, 1, 1}});
    if (!two.empty()) n.texts.push_back(plat::NoticeText{two, "Arial", 31, false, r2, plat::NoticeColour{1, 1, 1, 1}});
    MyOverlayWindow = plat::ShowNotice(n);
    return MyOverlayWindow;
}

// The margin is a total for both sides, half of it on each. A text of 50 by 14 with margin 8 gives
// a box of 58 by 22. With above set, x 100, y 10 and offset 4, the box starts at x 67 and y -15;
// as that lies over the top edge, y becomes 13, below the point.
CGRect DISPLAY_TEXT_NEAR_MOUSE_Box(double textWidth, double textHeight, double x, double y, double viewWidth,
                                   int above, double offset, double margin) {
    CGRect box;
    box.width = textWidth + margin;
    box.height = textHeight + margin;
    box.x = x - margin / 2;
    box.y = y - margin / 2;
    if (above) {
        box.x = x - margin / 2 - box.width / 2;
        box.y = y - box.height - 1 - offset / 2;
        if (box.y < 0) box.y = std::max(0.0, y + 1 + offset / 2);  // no room above: below the point
    } else {
        box.x = x;
        box.y = y;
    }
    // A box past the right edge is pushed back to end there: 58 wide at x 170 in a view of 200, it
    // moves to 142.
    if (box.x + box.width > viewWidth)
        box.x = viewWidth - box.width;
    else if (box.x < 0)
        box.x = 0;
    return box;
}

namespace {
HWND g_mouseLabel = nullptr;
HWND g_mouseLabelOwner = nullptr;  // the window it is shown over
}

void DISPLAY_TEXT_NEAR_MOUSE_Erase(HWND window) {
    // A null window matches whichever label is shown. A label shown without a window has a null
    // owner, so only a null argument removes it.
    if (!g_mouseLabel || (window && window != g_mouseLabelOwner)) return;
    if (plat::IsValidWindow(g_mouseLabel)) plat::DisposeWindow(g_mouseLabel);
    g_mouseLabel = nullptr;
    g_mouseLabelOwner = nullptr;
}

HWND DISPLAY_TEXT_NEAR_MOUSE(HWND window, const char* text, float x, float y, float opacity, float red, float green,
                             float blue, float alpha, float viewX, float viewY, float viewWidth, float /*viewHeight*/,
                             int above, float offset, int /*ignored*/, float margin) {
    // The old label goes before the text is looked at, which is how a call with an empty text
    // serves as a removal.
    DISPLAY_TEXT_NEAR_MOUSE_Erase(nullptr);
    std::string t = Utf8(text);
    if (t.empty()) return nullptr;
    double w = 0, h = 0, dl = 0;
    plat::MeasureNoticeText(t, "", 11, false, &w, &h, &dl);
    h += 2 * dl;
    CGRect box = DISPLAY_TEXT_NEAR_MOUSE_Box(w, h, x, y, viewWidth, above, offset, margin);
    // The label's window covers the box and its shadow (offset 6, 6 and blur 4).
    plat::Rect origin = window && plat::IsValidWindow(window) ? plat::GetWindowContentBounds(window) : plat::Rect{};
    // The position is rounded down and the size up to whole pixels, so the window is never smaller
    // than the box drawn from its corner. At 67.4 with a width of 58.2, it spans 67 to 138: 59 for
    // the box and 12 for the shadow.
    int left = origin.left + int(std::floor(viewX + box.x)), top = origin.top + int(std::floor(viewY + box.y));
    plat::Notice n;
    n.bounds = plat::Rect{left, top, left + int(std::ceil(box.width)) + 12, top + int(std::ceil(box.height)) + 12};
    plat::NoticeBox b;
    b.rect = plat::RectF{0, 0, box.width, box.height};
    b.radius = margin;
    b.fill = plat::NoticeColour{0, 0, 0, opacity};
    b.shadowX = 6;
    b.shadowY = 6;
    b.shadowBlur = 4;
    b.strokes = {{plat::NoticeColour{0, 0, 0, opacity}, 0.1}};
    n.boxes.push_back(b);
    // The text frame is the box less half the margin on each side, which gives back the measured
    // text size.
    plat::RectF frame{margin / 2, margin / 2, box.width - margin / 2, box.height - margin / 2};
    n.texts.push_back(plat::NoticeText{t, "", 11, false, frame, plat::NoticeColour{red, green, blue, alpha}});
    g_mouseLabel = plat::ShowNotice(n);
    g_mouseLabelOwner = g_mouseLabel ? window : nullptr;
    return g_mouseLabel;
}

int GeneralError(const char* text) { return GeneralErrorText(Utf8(text)); }

int GeneralErrorText(const std::string& text) {
    plat::AlertSpec spec;
    spec.kind = plat::AlertKind::Stop;
    spec.message = text;
    spec.buttons = {"OK"};
    spec.defaultButton = 1;
    // The beep comes first because RunAlert does not return until the alert is answered.
    plat::Beep();
    plat::RunAlert(spec);
    return 0;
}

// The handle is closed here, so the caller must not use or close it afterwards. A message longer
// than 499 characters is cut.
int UTIL_FileError(FILEHANDLE file, const char* module, int line) {
    if (file != 0) CloseFile(file);
    char text[500];
    std::snprintf(text, sizeof text, "%s\n(%s line %i)\nError Code %i", LS(5), module ? module : "", line,
                  int(OSErrLast));
    return GeneralError(text);
}

int UTIL_WriteFailedAlert(HWND owner, const std::string& what, int16_t err, const std::string& explanation,
                          bool offerSaveAs) {
    plat::AlertSpec spec;
    spec.kind = plat::AlertKind::Stop;
    spec.message = what + ": " + plat::WriteFailureReason(err) + ".";
    spec.explanation = explanation;
    if (offerSaveAs) {
        // Return takes Cancel: a failure that comes back at every try (no display, a key held) never runs Save As
        // over and over by itself.
        spec.buttons = {"Save As\u2026", "Cancel"};
        spec.cancelButton = 2;
        spec.defaultButton = 2;
    } else {
        spec.buttons = {"OK"};
        spec.defaultButton = 1;
    }
    // A null owner falls back to the main window; if that is null too, the alert is neither owned
    // nor centred.
    spec.owner = owner ? owner : hwndMain;
    spec.centerOnOwner = spec.owner != nullptr;
    plat::Beep();
    // Logged before the alert opens, so the failure is on record while the alert still waits for
    // its answer.
    plat::LogLine("Not written: " + spec.message);
    // The lone OK is button 1 as well, so offerSaveAs must be tested too, or dismissing a plain
    // report would read as a wish to save elsewhere.
    return plat::RunAlert(spec) == 1 && offerSaveAs ? 1 : 0;
}

int UTIL_FileNotSaved(const std::string& pathUtf8, int16_t err, bool kept, HWND owner) {
    // Only the part after the last slash is shown: "/a/b/Plan" gives "Plan", and a path without a
    // slash is shown whole.
    const size_t slash = pathUtf8.rfind('/');
    const std::string name = slash == std::string::npos ? pathUtf8 : pathUtf8.substr(slash + 1);
    // The caller's word is not enough: on a first save there is no earlier file, so the sentence
    // appears only if one exists at the path.
    const std::string before = kept && plat::FileExists(pathUtf8) ? "The file keeps what it held before. " : "";
    const std::string way = err == plat::kErrDiskFull ? "Free some space on the disk, or choose another place, and try again."
                                                      : "Choose another place and try again.";
    return UTIL_WriteFailedAlert(owner, "\u201c" + name + "\u201d could not be saved", err, before + way, false);
}

int UTIL_ModuleError(const char* module, int line) {
    char text[500];
    std::snprintf(text, sizeof text, "%s (%s line %i)", "Module Error", module ? module : "", line);
    return GeneralError(text);
}

void UTIL_ShakeWindow(HWND window) {
    if (!window || !plat::IsValidWindow(window)) return;
    plat::Rect c = plat::GetWindowContentBounds(window);
    // Each offset is applied to the starting bounds c, not to the last position, so the final 0
    // puts the window back exactly. Eleven steps of 3 ticks take about 0.55 seconds.
    static const int offsets[] = {-10, 9, -8, 7, -6, 5, -4, 3, -2, 1, 0};
    for (int d : offsets) {
        plat::SetWindowContentBounds(window, plat::Rect{c.left + d, c.top, c.right + d, c.bottom});
        WaitTicks(3);
    }
}

void UTIL_BlinkField(HWND window, plat::Control* control, int count) {
    if (!window) return;
    plat::BringToFront(window);
    // Each round takes the focus away for 2 ticks and gives it back for 5, so 3 rounds last about
    // 21 ticks and end with the focus on the control. Without a control the window only comes to
    // the front.
    for (int i = 0; i < count && control; ++i) {
        plat::SetKeyboardFocus(window, nullptr);
        // Pending events are handled before each wait so that the focus change can take effect
        // before the pause.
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
