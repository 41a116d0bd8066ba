/*
 * Reads dialog fields as expressions, writes numbers back into them, and makes focus and a
 * variables menu follow the mouse. Both the float and the integer getters go through Evaluate,
 * which hands the field's text to Imperial_Evaluate, and a rejected text can end in Feedback.
 * InstallMyEditdEventHandler puts UTIL_EditFieldWndProc on a window and remembers its handler in a
 * window property, so installing must come before removing. The digit functions turn a caret into
 * a power of ten and back, working on the text alone, so that a caller can step one digit and
 * select it again.
 */
#include "windowing/editfield.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "platform/text.h"
#include "platform/windows.h"
#include "windowing/clipboard.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell/variables.h"
#include "windowing/evaluator.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

namespace {

std::map<const plat::Control*, int32_t> g_reference;

bool IsTextField(ControlRef c) {
    plat::ControlKind k = plat::GetControlKind(c);
    return k == plat::ControlKind::Edit || k == plat::ControlKind::TextArea;
}

std::string FieldText(ControlRef c) {
    char buffer[kFieldBufferSize];
    Edit_GetTextCtl(c, buffer, sizeof buffer);
    return buffer;
}

// A comma wins even when a dot stands before it: in "1.234,5" the answer is 5, the comma, and not
// 1. The answer is -1 when there is neither.
int DecimalPoint(const std::string& t) {
    size_t k = t.find(',');
    if (k == std::string::npos) k = t.find('.');
    return k == std::string::npos ? -1 : int(k);
}

// Right and bottom edges are outside, so two controls that touch do not both claim the shared
// edge. Where controls overlap, the first in the window's order is taken.
ControlRef ControlAt(HWND window, const plat::PointF& local) {
    for (ControlRef c : plat::WindowControls(window)) {
        plat::Rect b = plat::GetControlBounds(c);
        if (local.x >= b.left && local.x < b.right && local.y >= b.top && local.y < b.bottom) return c;
    }
    return nullptr;
}

void Feedback(HWND window, ControlRef field) {
    Sound(1);
    UTIL_ShakeWindow(window);
    UTIL_BlinkField(window, field, 5);
}

// Zero from the evaluator means the text was rejected; the caller's value is then left as it was.
// A metric of 1 asks for metric reading, whatever the user displays.
bool Evaluate(ControlRef field, uint8_t metric, double* value) {
    std::string text = FieldText(field);
    double v = 0;
    int r = Imperial_Evaluate(text.c_str(), &pVar, &iNbVar, &v, iWorldUnitCode, metric);
    if (r == 0) return false;
    *value = v;
    return true;
}

// Shared by both integer getters. A value out of range is corrected and still counts as success;
// only a missing field or a rejected text gives false, and a missing field gives no feedback. For
// example "-2.7" becomes -2, and with a minimum of 0 it becomes 0.
bool GetIntFrom(HWND window, ControlRef field, int* out, int minimum, int maximum, uint8_t feedback) {
    double v = 0;
    if (!field || !Evaluate(field, 1, &v)) {
        if (field && feedback) Feedback(window, field);
        return false;
    }
    double t = std::trunc(v);
    // The limits are applied while the value is still a double, because converting a double
    // outside the range of int is undefined.
    int i = t > 2147483647.0 ? 2147483647 : t < -2147483648.0 ? int(-2147483647 - 1) : int(t);
    // The maximum is applied last, so it wins if the caller passes a minimum above it.
    if (i < minimum) i = minimum;
    if (i > maximum) i = maximum;
    if (out) *out = i;
    return true;
}

}  // namespace

// ---- Reference values ---------------------------------------------------------------------------------------------

int32_t UTIL_GetControlReference(ControlRef control) {
    if (!control) return 0;
    auto it = g_reference.find(control);
    if (it != g_reference.end()) return it->second;
    // A control without the attribute, or with one that does not start with a number, counts as 0,
    // which lets it take variables.
    std::string attr = plat::GetControlAttribute(control, "refcon");
    return attr.empty() ? 0 : std::atoi(attr.c_str());
}

// ---- The handler ---------------------------------------------------------------------------------------------------

void InstallMyEditdEventHandler(HWND window, int install) {
    // The window property doubles as the mark that the handler is there, so a second install adds
    // no second handler. The pointer and focus are placed again on each install call.
    if (!window) return;
    uint64_t ref = 0;
    bool has = plat::GetWindowPropertyValue(window, kXWKR, kPropEditField, &ref);
    if (install) {
        if (!has) {
            plat::HandlerRef h = plat::InstallEventHandler(
                plat::GetWindowEventTarget(window),
                {{plat::kEventClassMouse, plat::kEventMouseDown}, {plat::kEventClassMouse, plat::kEventMouseMoved}},
                UTIL_EditFieldWndProc, window);
            // The handler reference is kept as an integer because the later removal has no other
            // way to find it.
            plat::SetWindowPropertyValue(window, kXWKR, kPropEditField, uint64_t(uintptr_t(h)));
        }
        UTIL_ExploreControlChildren(window, nullptr);
    } else if (has) {
        plat::RemoveEventHandler(reinterpret_cast<plat::HandlerRef>(uintptr_t(ref)));
        plat::RemoveWindowProperty(window, kXWKR, kPropEditField);
    }
}

// Answering eventNotHandledErr passes the event on; noErr ends it here. The mouse location must be
// in the event, else nothing is done.
plat::OSStatus UTIL_EditFieldWndProc(plat::HandlerCall* /*next*/, plat::Event& event, void* user) {
    HWND window = static_cast<HWND>(user);
    plat::PointF local;
    if (!event.get(plat::kParamWindowMouseLocation, local)) return plat::eventNotHandledErr;
    ControlRef c = ControlAt(window, local);
    if (!c) {
        SetCursorArrow();
        return plat::eventNotHandledErr;
    }
    if (!IsTextField(c)) return plat::eventNotHandledErr;
    bool locked = !plat::IsControlEnabled(c);
    int32_t ref = UTIL_GetControlReference(c);
    if (event.eventKind() == plat::kEventMouseDown) {
        uint32_t mods = event.value<uint32_t>(plat::kParamKeyModifiers, 0);
        uint32_t button = event.value<uint32_t>(plat::kParamMouseButton, 1);
        // A plain click is passed on so that the field can place its caret itself. The menu needs
        // the Control key or button 2, an enabled field and a reference other than -1.
        if (locked || ref == -1 || !((mods & plat::kModControl) || button == 2)) return plat::eventNotHandledErr;
        UTIL_EditFieldVariablesMenu(window, c, event.value<plat::PointF>(plat::kParamMouseLocation),
                                    (mods & plat::kModShift) ? 1 : 0, mods);
        return plat::noErr;
    }
    if (event.eventKind() == plat::kEventMouseMoved) {
        if (locked) return plat::eventNotHandledErr;
        if (ref == -1)
            SetCursorArrow();
        else
            SetCursor(hCurCONTEXTUAL ? hCurCONTEXTUAL : nullptr);
        // Done only on entering a field that lacks the focus. Without this test each small move
        // inside the field would select the whole text again and undo the user's own selection.
        if (plat::GetKeyboardFocus(window) != c) {
            plat::BringToFront(window);
            plat::SetKeyboardFocus(window, c);
            plat::SetControlSelection(c, -1, -1);
        }
        return plat::noErr;
    }
    return plat::eventNotHandledErr;
}

bool UTIL_EditFieldVariablesMenu(HWND window, ControlRef field, plat::PointF mouse, int values, uint32_t modifiers) {
    std::vector<std::string> texts = Variable_PopupTexts(values), items;
    // Two parallel lists: the converted texts are shown, while the unconverted ones are what goes
    // into the field. They must keep the same order, since the chosen index is used on the second.
    for (const std::string& t : texts) items.push_back(plat::MacRomanToUtf8(t));
    int chosen = plat::PopUpMenuAt(items, int(mouse.x), int(mouse.y));
    if (chosen < 0 || chosen >= int(texts.size())) return false;
    // The selection goes to the clipboard and the entry takes its place.
    std::string text = FieldText(field);
    int start = 0, end = 0;
    plat::GetControlSelection(field, &start, &end);
    // The start is brought inside the text first and the end then kept at or after it, so the
    // substr calls below cannot go out of range. With "12+3", selection 3 to 4 and the entry
    // "width", the text becomes "12+width" and the caret goes to 8.
    start = std::clamp(start, 0, int(text.size()));
    end = std::clamp(end, start, int(text.size()));
    // With nothing selected the clipboard keeps its content.
    if (end > start) PutStringToScrap(text.substr(size_t(start), size_t(end - start)).c_str());
    std::string entry = texts[size_t(chosen)];
    text = text.substr(0, size_t(start)) + entry + text.substr(size_t(end));
    Edit_SetTextCtl(field, text.c_str());
    int caret = start + int(entry.size());
    plat::SetControlSelection(field, caret, caret);
    // The dialog reacts as to a click in the field.
    plat::Event hit(plat::kEventClassControl, plat::kEventControlHit);
    hit.set(plat::kParamControlRef, uint64_t(reinterpret_cast<uintptr_t>(field)));
    hit.set(plat::kParamControlSignature, plat::GetControlSignature(field));
    hit.set(plat::kParamControlId, uint32_t(plat::GetControlId(field)));
    hit.set(plat::kParamControlPart, uint32_t(5));
    hit.set(plat::kParamKeyModifiers, modifiers);
    plat::PostEventToTarget(hit, plat::GetWindowEventTarget(window));
    return true;
}

bool UTIL_ExploreControlChildren(HWND window, ControlRef /*control*/) {
    if (!window) return true;
    for (ControlRef c : plat::WindowControls(window)) {
        bool field = IsTextField(c);
        bool ok = false;
        if (!field && plat::GetControlKind(c) == plat::ControlKind::PushButton) {
            // Exactly two letters in either case, so a longer title that merely begins with OK
            // does not match.
            std::string t = plat::GetControlText(c);
            ok = t.size() == 2 && (t[0] == 'O' || t[0] == 'o') && (t[1] == 'K' || t[1] == 'k');
        }
        if (!field && !ok) continue;
        plat::Rect b = plat::GetControlBounds(c), content = plat::GetWindowContentBounds(window);
        // Control bounds count from the window's content, the pointer from the screen, so the
        // content's origin is added. With content at 100 and a control from 20 to 80, the pointer
        // goes to 150.
        plat::MovePointerTo(content.left + (b.left + b.right) / 2.0, content.top + (b.top + b.bottom) / 2.0);
        plat::SetKeyboardFocus(window, c);
        return false;
    }
    return true;
}

void UTIL_EditFielSelectAll(HWND window, ControlRef field) {
    if (!field || Edit_GetTextLength(field) == 0) return;
    plat::SetControlSelection(field, -1, -1);
    if (window) plat::InvalidateWindow(window);
}

// ---- Digit selection -----------------------------------------------------------------------------------------------

int EditField_DigitIndex(const char* text, int8_t power) {
    // In "123.45" the point is at 3, so power 0 gives 2, power 2 gives 0 and power -1 gives 4. In
    // "123", without a point, power 0 is the last character and a negative power gives -1.
    std::string t = text ? text : "";
    if (t.empty()) return -1;
    int len = int(t.size());
    int k = DecimalPoint(t);
    if (k < 0) return power >= 0 && len - 1 - power >= 0 ? len - 1 - power : -1;
    if ((k == 0 && power >= 0) || (k == len - 1 && power < 0)) return -1;
    int i = power >= 0 ? k - 1 - power : k - power;
    return i >= 0 && i < len ? i : -1;
}

// The inverse of EditField_DigitIndex. It looks at the character before the caret, or at the first
// selected one: in "123.45" a caret at 5 follows the 4 and gives -1. On the point itself the
// answer is 0. A caret at the very start gives 3, one power above the first digit, for which
// EditField_DigitIndex answers -1.
int8_t EditField_DigitPower(const char* text, int caret, int selectionStart, int selectionEnd) {
    std::string t = text ? text : "";
    int c = selectionEnd > selectionStart ? selectionStart + 1 : caret;
    int d = c - 1;
    int k = DecimalPoint(t);
    if (k < 0) k = int(t.size());
    if (d < k) return int8_t(k - 1 - d);
    if (d > k) return int8_t(k - d);
    return 0;
}

void UTIL_EditFielSelectDigit(HWND window, ControlRef field, int8_t power) {
    if (!field) return;
    std::string t = FieldText(field);
    if (t.empty()) return;
    size_t a = t.find_first_not_of(" \t"), b = t.find_last_not_of(" \t");
    std::string trimmed = a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
    // The trimmed text goes back into the field before the index is worked out, so that the index
    // and the field's characters agree. This happens even when no digit of that power is found.
    Edit_SetTextCtl(field, trimmed.c_str());
    int i = EditField_DigitIndex(trimmed.c_str(), power);
    if (i < 0) return;
    plat::SetControlSelection(field, i, i + 1);
    if (window) plat::InvalidateWindow(window);
}

int8_t UTIL_EditFielGetDigitSelector(HWND /*window*/, ControlRef field) {
    if (!field) return 0;
    int s = 0, e = 0;
    plat::GetControlSelection(field, &s, &e);
    return EditField_DigitPower(FieldText(field).c_str(), e, s, e);
}

// ---- Values --------------------------------------------------------------------------------------------------------

bool Edit_GetFloat(ControlRef field, int /*item*/, double* out, uint8_t unitFlag, uint8_t feedback) {
    // A null field fails without feedback, which also covers the overload that looks the field up
    // by item number.
    if (!field) return false;
    double v = 0;
    if (Evaluate(field, unitFlag ? bMetricDisplay : uint8_t(1), &v)) {
        if (out) *out = v;
        return true;
    }
    if (feedback) Feedback(plat::GetControlWindow(field), field);
    return false;
}

bool Edit_GetFloat(HWND dialog, int item, double* out, uint8_t unitFlag, uint8_t feedback) {
    return Edit_GetFloat(GETDITEM(dialog, item), -1, out, unitFlag, feedback);
}

bool Edit_GetInt(HWND dialog, int item, int* out, int minimum, int maximum, uint8_t feedback) {
    return GetIntFrom(dialog, GETDITEM(dialog, item), out, minimum, maximum, feedback);
}

bool Edit_GetIntCtrl(HWND window, ControlRef field, int* out, int minimum, int maximum, uint8_t feedback) {
    return GetIntFrom(window ? window : plat::GetControlWindow(field), field, out, minimum, maximum, feedback);
}

void Edit_SetFloat(HWND dialog, int item, float value, uint8_t unitFlag, int precision) {
    Edit_SetText(dialog, item, FieldFloatText(value, unitFlag, precision));
}

void Edit_SetFloatCtrl(ControlRef field, float value, uint8_t unitFlag, int precision) {
    Edit_SetTextCtl(field, FieldFloatText(value, unitFlag, precision));
}

void Edit_SetInt(HWND dialog, int item, int value) {
    // The longest int, -2147483648, needs 12 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    Edit_SetText(dialog, item, text);
}

void Edit_SetIntCtrl(ControlRef field, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    Edit_SetTextCtl(field, text);
}
