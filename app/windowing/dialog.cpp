/*
 * Gives dialogs an interface of item numbers, Mac Roman strings and per-entry data on top of the
 * platform's controls. A dialog is loaded, run through UTIL_ShowModalDialog until
 * UTIL_EndModalDialog ends its loop, read while its window still exists, and then closed with
 * UTIL_CloseModalDialog. Item numbers are positions in the window's control order, and looking one
 * up through GETDITEM also records it in shared globals. Data of popup entries and list cells
 * lives beside the controls in g_data, keyed by control address, so it must be kept in step with
 * the rows and forgotten before the controls go.
 */
#include "windowing/dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/controlstyle.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "windowing/editfield.h"
#include "windowing/messages.h"
#include "windowing/sound.h"

// These three describe the item last looked up. NoteItem rewrites them at each GETDITEM, so any
// helper here that takes an item number replaces them; copy them if they are needed for longer.
int16_t itemType = 0;
ControlRef itemHandle = nullptr;
Rect itemRect;
MODALSTATEPROC pfnToolkitModalState = nullptr;
TRUECLIENTRECTPROC pfnTrueClientRect = nullptr;

namespace {

constexpr uint32_t kPropWheelAxes = plat::FourCC("WAxs");
constexpr int kListDataLimit = 32768;

// When set, it is handed each modal dialog once its loop has started, in place of the default
// below.
std::function<void(HWND)> g_responder;

// Runs once, just after a modal loop starts, and gives the dialog to the responder if there is
// one. With neither a responder nor a display, it presses OK, else Cancel, else ends the loop with
// -1, so that a run without a screen doesn't wait for a user.
void StartResponder(plat::TimerRef timer, void* user) {
    // The timer removes itself first, so the early returns below can't leave it installed.
    plat::RemoveTimer(timer);
    HWND w = static_cast<HWND>(user);
    // The window may have gone, or its loop ended, before the timer fired.
    if (!plat::IsValidWindow(w) || !plat::IsInModalLoop(w)) return;
    if (g_responder) {
        g_responder(w);
        return;
    }
    if (plat::HasDisplay()) return;
    ControlRef b = plat::FindControl(w, kSigOK, 0);
    if (!b) b = plat::FindControl(w, kSigCancel, 0);
    if (b)
        plat::PressControl(b);
    else
        UTIL_EndModalDialog(w, -1);
}

// What the layer keeps beside a control: the data of popup entries and of list cells.
struct EntryData {
    // Tells a stored 0 from nothing stored, for which ComboBox_GetItemData answers 1.
    bool has = false;
    uint64_t value = 0;
    std::vector<uint8_t> bytes;
};
struct ListCell {
    uint32_t data = 0;
};
struct ControlData {
    std::vector<EntryData> entries;           // popup entries
    std::vector<std::vector<ListCell>> rows;  // list rows
};
// Keyed by address, so entries must be erased before their controls are destroyed; a later control
// at the same address would otherwise inherit them. As a second guard, the functions that add
// entries or rows drop old data when the control is empty.
std::map<const plat::Control*, ControlData> g_data;

// Creates the record at first use. References into a std::map survive the insertion of other
// controls.
ControlData& DataOf(const plat::Control* c) { return g_data[c]; }

std::string Utf8(const char* macRoman) { return macRoman ? plat::MacRomanToUtf8(macRoman) : std::string(); }
std::string MacRoman(const std::string& utf8) {
    std::string out;
    plat::Utf8ToMacRoman(utf8, out);
    return out;
}

// Copies at most size - 1 bytes and terminates; answers the length copied.
int CopyBounded(const std::string& text, char* buffer, size_t size) {
    // Without a buffer nothing is written. Otherwise a terminator always fits: a text of 10 bytes
    // in a buffer of 8 leaves 7 bytes and the zero.
    if (!buffer || size == 0) return 0;
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return int(n);
}

Rect ToRect(const plat::Rect& r) {
    Rect o;
    _SetRect(&o, r.left, r.top, r.right, r.bottom);
    return o;
}

// Null resets all three globals, so a failed lookup doesn't leave the previous item's values
// standing.
void NoteItem(ControlRef c) {
    itemHandle = c;
    itemType = c ? int16_t(plat::GetControlKind(c)) : 0;
    itemRect = c ? ToRect(plat::GetControlBounds(c)) : Rect{};
}

// Adds up the text of all cells in Mac Roman bytes, the unit of kListDataLimit. An accented letter
// counts 1 here though it takes 2 bytes in UTF-8.
int ListDataSize(const plat::Control* list) {
    int size = 0;
    int rows = plat::ListRowCount(list), cols = std::max(1, plat::ListColumnCount(list));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) size += int(MacRoman(plat::ListGetCell(list, r, c)).size());
    return size;
}

// Brings the data rows to the control's row and column counts, with new cells at 0. It grows and
// cuts at the end only, so a change in the middle of a list must be made in d.rows as well, at the
// same index.
void SyncRows(ControlData& d, const plat::Control* list) {
    size_t rows = size_t(std::max(0, plat::ListRowCount(list)));
    size_t cols = size_t(std::max(1, plat::ListColumnCount(list)));
    d.rows.resize(rows);
    for (auto& r : d.rows) r.resize(cols);
}

// Swallows wheel events by the window's filter value: 0 passes everything, 1 drops the horizontal
// axis, 2 the vertical, 3 both. Answering noErr without calling the next handler is what drops an
// event.
plat::OSStatus WheelFilter(plat::HandlerCall* next, plat::Event& e, void* user) {
    HWND w = static_cast<HWND>(user);
    uint64_t filter = 0;
    // Read anew at each event, so StopMouseWheeling can change the filter without touching the
    // handler.
    plat::GetWindowPropertyValue(w, kXWKR, kPropWheelAxes, &filter);
    if (filter == 0) return CallNextHandler(next, e);
    if (filter == 3) return plat::noErr;
    uint32_t axis = e.value<uint32_t>(plat::kParamWheelAxis, 1);  // 0 horizontal, 1 vertical
    if ((filter == 1 && axis == 0) || (filter == 2 && axis == 1)) return plat::noErr;
    return CallNextHandler(next, e);
}

}  // namespace

// ---- Dialogs and placement -------------------------------------------------------------------------------------

bool UTIL_GetDialogFromNIB(const char* file, const char* name, HWND* out) {
    if (!file || !name || !out) return false;
    // *out is written only after the window was created; on failure the caller's value stays.
    HWND w = plat::CreateWindowFromInterface(file, name);
    if (!w) return false;
    *out = w;
    return true;
}

MenuRef UTIL_GetMenuFromNIB(const char* file, const char* name, MenuRef* out) {
    if (!file || !name) return nullptr;
    MenuRef m = plat::MenuFromInterface(file, name);
    if (m && out) *out = m;
    return m;
}

int GetMenuItemCount(MenuRef menu) { return plat::MenuItemCount(menu); }

// Marks that a modal dialog is up and tells the hook, which gets the opposite sense: 0 on
// entering, 1 on leaving. The mark is a flag and not a count, so the last call decides.
void CommonDialog_DialogBox(int enter) {
    bFlag[5] = enter ? 1 : 0;
    if (pfnToolkitModalState) pfnToolkitModalState(enter ? 0 : 1);
    SetCursorArrow();
}

bool CommonDialog_IsModal() { return bFlag[5] != 0; }

void CenterDialog(HWND dialog, HWND parent) {
    if (!dialog) return;
    // The screen that holds the parent window: the main screen on this platform.
    (void)parent;
    Rect screen, frame;
    UTIL_GetUsableScreenRect(&screen);
    GetWindowRect(dialog, &frame);
    UTIL_CenterRectInRect(&screen, &frame);
    SetWindowPos(dialog, 1, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
}

// Moves the window so that the control's centre lies under the pointer. With the pointer at (400,
// 300) and the centre at (350, 280), the window shifts by (50, 20). Keeping it inside the visible
// area comes last and may pull the control away from the pointer again.
void UTIL_MoveDialogWindowUnderMouse(HWND window, ControlRef control) {
    if (!window || !control) return;
    plat::PointF mouse = plat::GetGlobalMouse();
    plat::Rect cb = plat::GetControlBounds(control);
    plat::Rect content = plat::GetWindowContentBounds(window);
    int cx = content.left + (cb.left + cb.right) / 2, cy = content.top + (cb.top + cb.bottom) / 2;
    int dx = int(mouse.x) - cx, dy = int(mouse.y) - cy;
    plat::MoveWindowTo(window, content.left + dx, content.top + dy);
    UTIL_MoveDialogWindowWithinVisibleArea(window);
}

void UTIL_MoveDialogWindowWithinArea(HWND window, const Rect* area) {
    if (!window || !area) return;
    Rect f;
    GetWindowRect(window, &f);
    int w = f.right - f.left, h = f.bottom - f.top;
    int top = f.top, left = f.left;
    // Bottom and right are corrected before top and left, so a window larger than the area keeps
    // its upper left corner in view. In an area from 0 to 500, a window 600 high is first put at
    // -100 and then at 0.
    if (top + h > area->bottom) top = area->bottom - h;
    if (top < area->top) top = area->top;
    if (left + w > area->right) left = area->right - w;
    if (left < area->left) left = area->left;
    // A window that already fits gets no call at all.
    if (top != f.top || left != f.left) SetWindowPos(window, 1, left, top, w, h);
}

void UTIL_MoveDialogWindowWithinVisibleArea(HWND window) {
    Rect area;
    // The area is the hook's if one is installed, else the main window's client area, else the
    // usable screen, in each case drawn in by 2 on all sides.
    if (pfnTrueClientRect)
        pfnTrueClientRect(&area);
    else if (hwndMain)
        GetClientRectGlobal(hwndMain, &area);
    else
        UTIL_GetUsableScreenRect(&area);
    area.top = int16_t(area.top + 2);
    area.left = int16_t(area.left + 2);
    area.bottom = int16_t(area.bottom - 2);
    area.right = int16_t(area.right - 2);
    UTIL_MoveDialogWindowWithinArea(window, &area);
}

// The button that cancels a dialog: 'Canc', else item 2 of the old numbering or the drawing-area dialog's own,
// else the one way out of a dialog without a cancel ('OK__'); shown and enabled.
ControlRef CancelButtonOf(HWND dialog) {
    // The order is the priority: all controls are searched for one signature before the next is
    // tried. An id of -1 accepts any id.
    const std::pair<uint32_t, int> order[] = {{kSigCancel, -1}, {plat::FourCC("ITEM"), 2}, {plat::FourCC("DwCa"), -1},
                                              {kSigOK, -1}};
    for (const auto& [sig, id] : order)
        for (ControlRef c : plat::WindowControls(dialog))
            if (plat::GetControlSignature(c) == sig && (id < 0 || plat::GetControlId(c) == id) &&
                plat::GetControlKind(c) == plat::ControlKind::PushButton && plat::IsControlEnabled(c) &&
                plat::IsControlVisible(c))
                return c;
    return nullptr;
}

namespace {
// While a dialog's loop runs, its close box and Escape press its cancel button (without one, the loop ends with -1).
plat::OSStatus CloseAsCancel(plat::HandlerCall*, plat::Event&, void* user) {
    ControlRef b = CancelButtonOf(static_cast<HWND>(user));
    // Unless a button was found and pressed, the event goes on unhandled.
    return b && plat::PressControl(b) ? plat::noErr : plat::eventNotHandledErr;
}
}  // namespace

int UTIL_RunModalDialog(HWND window) {
    if (!window) return -1;
    // Installed before the loop because RunModalLoop returns only when the dialog is over; with no
    // delay, it fires once the loop runs.
    plat::InstallTimer(0, 0, StartResponder, window);
    plat::HandlerRef close = plat::InstallEventHandler(plat::GetWindowEventTarget(window),
                                                       {{plat::kEventClassWindow, plat::kEventWindowClose}},
                                                       CloseAsCancel, window);
    const int result = plat::RunModalLoop(window);
    // The dialog may have been destroyed during its loop; its handler is then left alone.
    if (plat::IsValidWindow(window)) plat::RemoveEventHandler(close);
    return result;
}

// Marks the modal state, prepares the edit fields if asked, shows the window and runs its loop.
// The window still exists on return, so the caller can read the items before
// UTIL_CloseModalDialog, which needs the same editFields.
int UTIL_ShowModalDialog(HWND dialog, bool editFields) {
    CommonDialog_DialogBox(1);
    if (editFields) InstallMyEditdEventHandler(dialog, 1);
    ShowWindowWithFade(dialog);
    return UTIL_RunModalDialog(dialog);
}

void UTIL_CloseModalDialog(HWND dialog, bool editFields) {
    if (editFields) InstallMyEditdEventHandler(dialog, 0);
    HideWindowWithFade(dialog);
    // Has to come before the window is disposed of, because it finds the data through the window's
    // controls.
    DialogItems_Forget(dialog);
    plat::DisposeWindow(dialog);
    CommonDialog_DialogBox(0);
}

void UTIL_EndModalDialog(HWND window, int result) {
    if (!window) return;
    // The result is also left on the window. Widening it through int64_t keeps the sign, so -1
    // reads back as -1.
    plat::SetWindowRefCon(window, uint64_t(int64_t(result)));
    plat::QuitModalLoop(window, result);
}

// Replaces the responder for the dialogs that follow; an empty function brings back the default
// behaviour of StartResponder.
void SetModalDialogResponder(std::function<void(HWND)> responder) { g_responder = std::move(responder); }

// Items count from 1 in the window's control order, so item 3 is all[2]. An item out of range
// gives null and still goes through NoteItem, which clears the globals.
ControlRef GETDITEM(HWND dialog, int item) {
    ControlRef c = nullptr;
    if (dialog && item >= 1) {
        auto all = plat::WindowControls(dialog);
        if (size_t(item) <= all.size()) c = all[size_t(item) - 1];
    }
    NoteItem(c);
    return c;
}

// The inverse of GETDITEM, with -1 for a control not in the dialog. It leaves the item globals as
// they are.
int GETDITEMFROMCONTROL(HWND dialog, ControlRef control) {
    if (!dialog || !control) return -1;
    auto all = plat::WindowControls(dialog);
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == control) return int(i) + 1;
    return -1;
}

int DialogItemOfControlEvent(HWND dialog, const plat::Event& e) {
    // Other event classes are turned away before the control parameter is read.
    if (e.eventClass() != plat::kEventClassControl) return -1;
    return GETDITEMFROMCONTROL(dialog, reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef))));
}

ControlRef UTIL_ControlUnderMouse(HWND window, const plat::Event& e) {
    if (!window) return nullptr;
    const plat::PointF at = e.value<plat::PointF>(plat::kParamWindowMouseLocation);
    // The innermost control: a field on a tab lies inside the tab control, which holds the point too.
    ControlRef best = nullptr;
    long bestArea = 0;
    // The smallest enabled and visible control that holds the point wins; of two with equal area,
    // the earlier one. Right and bottom edges are outside, so neighbours that share an edge don't
    // both match.
    for (plat::Control* c : plat::WindowControls(window)) {
        const plat::Rect b = plat::GetControlBounds(c);
        const long area = long(b.right - b.left) * long(b.bottom - b.top);
        if (plat::IsControlEnabled(c) && plat::IsControlVisible(c) && at.x >= b.left && at.x < b.right &&
            at.y >= b.top && at.y < b.bottom && (!best || area < bestArea))
            best = c, bestArea = area;
    }
    return best;
}

ControlRef GrabCRef(HWND window, uint32_t signature, int number) {
    return window ? plat::FindControl(window, signature, number) : nullptr;
}

void UTIL_SetItemVisibility(HWND dialog, int item, bool visible) {
    if (ControlRef c = GETDITEM(dialog, item)) plat::ShowControl(c, visible);
}

void UTIL_SetItemVisibilityCtrl(ControlRef control, bool visible) {
    if (control) plat::ShowControl(control, visible);
}

// Last is included. Numbers without an item are passed over.
void UTIL_SetItemRangeVisibility(HWND dialog, int first, int last, bool visible) {
    for (int i = first; i <= last; ++i) UTIL_SetItemVisibility(dialog, i, visible);
}

// Replaces the items behind the first baseItems with those of one panel, counted from 1. The last
// item that stays, number baseItems, is the tab control itself. The resource gives the panel count
// at byte 4 and then one item list number for each panel.
void UTIL_TabPanelShow(HWND dialog, int baseItems, int16_t resId, int panel) {
    if (!dialog || baseItems < 1 || panel < 1) return;
    std::string path = plat::BundleResourcePath("rsrc/tab*/" + std::to_string(resId) + ".bin");
    if (path.empty()) return;
    std::vector<uint8_t> b;
    int16_t err = 0;
    if (!plat::ReadWholeFile(path, b, &err)) return;
    if (b.size() < 6) return;
    // Numbers are 16 bits, high byte first: bytes 0 and 3 mean 3 panels.
    int count = (b[4] << 8) | b[5];
    // The whole table must be present before an entry is read from it.
    if (panel > count || b.size() < size_t(6 + 2 * count)) return;
    // Panel 2 reads bytes 8 and 9; the values 0 and 140 there lead to DITL_140.
    int16_t list = int16_t((b[6 + 2 * (panel - 1)] << 8) | b[7 + 2 * (panel - 1)]);
    std::string file = "DITL_" + std::to_string(list);
    // Checked before anything is removed, so a missing panel leaves the current one standing.
    if (plat::BundleResourcePath("interface/" + file + ".ui").empty()) return;
    std::vector<plat::Control*> all = plat::WindowControls(dialog);
    // The old panel's data is erased while its controls still exist, since their addresses are the
    // keys.
    for (size_t i = size_t(baseItems); i < all.size(); ++i) g_data.erase(all[i]);
    plat::RemoveControlsAfter(dialog, baseItems);
    plat::AppendControlsFromInterface(dialog, file, "Items");
    plat::InvalidateWindow(dialog);
    if (ControlRef tab = GETDITEM(dialog, baseItems)) plat::SetControlValue(tab, panel);
}

// Sets which wheel axes WheelFilter drops in a window. The handler goes in with the first call;
// later calls only change the value, and 0 lets everything through again.
void StopMouseWheeling(HWND window, int filter) {
    if (!window) return;
    uint64_t old = 0;
    // The property's presence, not its value, tells whether the handler is in. A second handler
    // would be installed at each call without this test.
    bool installed = plat::GetWindowPropertyValue(window, kXWKR, kPropWheelAxes, &old);
    plat::SetWindowPropertyValue(window, kXWKR, kPropWheelAxes, uint64_t(filter));
    if (!installed)
        plat::InstallEventHandler(plat::GetWindowEventTarget(window),
                                  {{plat::kEventClassMouse, plat::kEventMouseWheelMoved}}, WheelFilter, window);
}

// ---- Buttons and values -----------------------------------------------------------------------------------------

void Button_SetCheck(HWND dialog, int item, int16_t value) { Button_SetCheckCtl(GETDITEM(dialog, item), value); }

void Button_SetCheckCtl(ControlRef control, int32_t value) {
    if (control) plat::SetControlValue(control, value);
}

int16_t Button_GetCheck(HWND dialog, int item) { return int16_t(Button_GetCheckCtl(GETDITEM(dialog, item))); }

int32_t Button_GetCheckCtl(ControlRef control) { return control ? plat::GetControlValue(control) : 0; }

// Steps a three-state box from 0 to 1 to 2 and back to 0; any other value also goes to 0. Answers
// the new state.
int32_t Button_AdvanceCheckCtl(ControlRef control) {
    if (!control) return 0;
    int32_t v = plat::GetControlValue(control);
    int32_t next = v == 0 ? 1 : v == 1 ? 2 : 0;
    plat::SetControlValue(control, next);
    return next;
}

void Button_SetState(HWND dialog, int item, bool active) { Control_SetState(GETDITEM(dialog, item), active); }

void Control_SetState(ControlRef control, bool active) {
    if (control) plat::EnableControl(control, active);
}

void Control_SetSize(HWND dialog, int item, int16_t size) {
    if (ControlRef control = GETDITEM(dialog, item)) plat::SetControlSize(control, size);
}

// Clears count items from first on, then sets the chosen one. Chosen is an item number and not an
// offset: with first 5 and count 3, the middle button is 6.
void CheckRadioButton(HWND dialog, int first, int count, int chosen) {
    for (int i = 0; i < count; ++i) Button_SetCheck(dialog, first + i, 0);
    Button_SetCheck(dialog, chosen, 1);
}

// The same by control id under one signature; chosen is an id too.
void CheckRadioButtonCtl(HWND window, uint32_t signature, int first, int count, int chosen) {
    for (int i = 0; i < count; ++i) Button_SetCheckCtl(GrabCRef(window, signature, first + i), 0);
    Button_SetCheckCtl(GrabCRef(window, signature, chosen), 1);
}

// Answers the item number of the first button whose value is exactly 1, or -1. A mixed state of 2
// doesn't count as checked.
int GetCheckedRadioButton(HWND dialog, int first, int count) {
    for (int i = 0; i < count; ++i)
        if (Button_GetCheck(dialog, first + i) == 1) return first + i;
    return -1;
}

int GetCheckedRadioButtonCtl(HWND window, uint32_t signature, int first, int count) {
    for (int i = 0; i < count; ++i)
        if (Button_GetCheckCtl(GrabCRef(window, signature, first + i)) == 1) return first + i;
    return -1;
}

int16_t Slider_GetValue(HWND dialog, int item) { return int16_t(UTIL_GetValueCtrl(GETDITEM(dialog, item))); }

void Slider_SetValue(HWND dialog, int item, int32_t value) { UTIL_SetValueCtrl(GETDITEM(dialog, item), value); }

int32_t UTIL_GetValueCtrl(ControlRef control) { return control ? plat::GetControlValue(control) : 0; }

void UTIL_SetValueCtrl(ControlRef control, int32_t value) {
    if (!control) return;
    int32_t lo = 0, hi = 0;
    plat::GetControlMinMax(control, &lo, &hi);
    // The value is held within the control's range only when that range is a real one; with equal
    // or reversed limits it is set as given.
    if (lo < hi) value = std::clamp(value, lo, hi);
    plat::SetControlValue(control, value);
}

// Part 20 steps up and part 21 down; other parts do nothing. The step is the control's "incr"
// attribute, or 1 when that is missing, zero or not a number. The range is applied afterwards: at
// 98 with a step of 5 and a maximum of 100, the result is 100.
void UTIL_LittleArrowsControlAction(ControlRef control, int16_t part) {
    if (!control || (part != 20 && part != 21)) return;
    int32_t incr = 1;
    std::string attr = plat::GetControlAttribute(control, "incr");
    if (!attr.empty()) {
        int v = std::atoi(attr.c_str());
        if (v != 0) incr = v;
    }
    int32_t v = plat::GetControlValue(control);
    UTIL_SetValueCtrl(control, part == 20 ? v + incr : v - incr);
}

// ---- Texts ------------------------------------------------------------------------------------------------------

void Edit_SetText(HWND dialog, int item, const char* text) {
    if (ControlRef c = GETDITEM(dialog, item)) {
        plat::SetControlText(c, Utf8(text));
        if (dialog) plat::InvalidateWindow(dialog);
    }
}

int Edit_GetText(HWND dialog, int item, char* buffer, size_t size) {
    return Edit_GetTextCtl(GETDITEM(dialog, item), buffer, size);
}

void Edit_SetTextCtl(ControlRef control, const char* text) {
    if (control) plat::SetControlText(control, Utf8(text));
}

int Edit_GetTextCtl(ControlRef control, char* buffer, size_t size) {
    // Even without a control the buffer is terminated, so the caller reads an empty string.
    if (!control) return CopyBounded({}, buffer, size);
    return CopyBounded(MacRoman(plat::GetControlText(control)), buffer, size);
}

int Edit_GetTextLimitedCtl(ControlRef control, char* buffer, size_t size) { return Edit_GetTextCtl(control, buffer, size); }

// Counts Mac Roman bytes, as Edit_GetTextCtl copies them; a buffer needs one more for the
// terminator.
int Edit_GetTextLength(ControlRef control) {
    return control ? int(MacRoman(plat::GetControlText(control)).size()) : 0;
}

void Static_SetText(HWND dialog, int item, const char* text) {
    // At most 255 bytes are taken, and strnlen doesn't read beyond them. Static_SetTextCtl sets
    // the text at its full length.
    std::string t = text ? std::string(text, strnlen(text, 255)) : std::string();
    Edit_SetText(dialog, item, t.c_str());
}

void Static_SetTextCtl(HWND dialog, int item, const char* text) {
    if (ControlRef c = GETDITEM(dialog, item)) {
        plat::SetControlText(c, Utf8(text));
        if (dialog) plat::InvalidateWindow(dialog);
    }
}

void Static_SetTextCtrl(ControlRef control, const char* text) {
    if (!control) return;
    plat::SetControlText(control, Utf8(text));
    // No dialog is passed in, so the window to redraw is asked of the control.
    if (HWND w = plat::GetControlWindow(control)) plat::InvalidateWindow(w);
}

int Static_GetTextCtrl(ControlRef control, char* buffer, size_t size) { return Edit_GetTextCtl(control, buffer, size); }

void Static_SetIntCtl(ControlRef control, int value, bool pad, int width) {
    char text[64];
    if (pad)
        std::snprintf(text, sizeof text, "%0*i", std::clamp(width, 0, 40), value);
    else
        std::snprintf(text, sizeof text, "%d", value);
    Static_SetTextCtrl(control, text);
}

void Static_SetTextColor(ControlRef control, const RGBColor* colour, int16_t face) {
    if (!control || !colour) return;
    plat::ControlTextStyle style;
    style.useColour = style.useFace = true;
    style.red = colour->red;
    style.green = colour->green;
    style.blue = colour->blue;
    style.face = uint8_t(face);
    plat::SetControlTextStyle(control, style);
}

void Edit_SetTextColor(ControlRef control, const RGBColor* colour) {
    // An empty field is skipped, as the colour is set on the text that is there.
    if (!control || !colour || Edit_GetTextLength(control) == 0) return;
    plat::SetControlWholeTextColour(control, colour->red, colour->green, colour->blue);
}

// ---- Popup menus --------------------------------------------------------------------------------------------------

void ComboBox_PurgeMenu(ControlRef control, int first, int count) {
    if (!control) return;
    ControlData& d = DataOf(control);
    int n = plat::PopupItemCount(control);
    // A negative first empties the whole menu, whatever count says.
    if (first < 0) {
        plat::RemovePopupItems(control, 0, -1);
        d.entries.clear();
        return;
    }
    if (first >= n || count <= 0) return;
    count = std::min(count, n - first);
    plat::RemovePopupItems(control, first, count);
    // The data may be shorter than the menu, because entries grow only when needed. With 10 items,
    // 4 entries, first 2 and count 5, only entries 2 and 3 are erased.
    if (size_t(first) < d.entries.size())
        d.entries.erase(d.entries.begin() + first,
                        d.entries.begin() + std::min(d.entries.size(), size_t(first + count)));
}

int ComboBox_AddString(ControlRef control, const char* text) { return ComboBox_AddText(control, Utf8(text)); }

int ComboBox_AddText(ControlRef control, const std::string& textUtf8) {
    if (!control) return -1;
    ControlData& d = DataOf(control);
    if (plat::PopupItemCount(control) == 0) d.entries.clear();  // nothing kept from an earlier control here
    int index = plat::AddPopupItem(control, textUtf8);
    // Makes sure the new item has an entry, with nothing stored in it yet.
    if (index >= 0 && size_t(index) >= d.entries.size()) d.entries.resize(size_t(index) + 1);
    return index;
}

void ComboBox_SetItemData(ControlRef control, int index, uint64_t value) {
    if (!control || index < 0 || index >= plat::PopupItemCount(control)) return;
    ControlData& d = DataOf(control);
    if (size_t(index) >= d.entries.size()) d.entries.resize(size_t(index) + 1);
    d.entries[size_t(index)].has = true;
    d.entries[size_t(index)].value = value;
}

// Answers 1 for a missing control, index or value, so a stored 1 can't be told from none. The
// lookup uses find and so doesn't create a record for a control that has none.
uint64_t ComboBox_GetItemData(ControlRef control, int index) {
    if (!control || index < 0) return 1;
    auto it = g_data.find(control);
    if (it == g_data.end() || size_t(index) >= it->second.entries.size() || !it->second.entries[size_t(index)].has)
        return 1;
    return it->second.entries[size_t(index)].value;
}

void ComboBox_SetItemBinaryData(ControlRef control, int index, const void* data, size_t size) {
    // Null data is accepted only with size 0, which empties the entry's block.
    if (!control || index < 0 || index >= plat::PopupItemCount(control) || (!data && size)) return;
    ControlData& d = DataOf(control);
    if (size_t(index) >= d.entries.size()) d.entries.resize(size_t(index) + 1);
    const auto* p = static_cast<const uint8_t*>(data);
    d.entries[size_t(index)].bytes.assign(p, p + size);
}

size_t ComboBox_GetItemBinaryData(ControlRef control, int index, void* buffer, size_t size) {
    if (!control || index < 0 || !buffer) return 0;
    auto it = g_data.find(control);
    if (it == g_data.end() || size_t(index) >= it->second.entries.size()) return 0;
    const auto& bytes = it->second.entries[size_t(index)].bytes;
    // Copies what fits and answers that number; a block longer than the buffer is cut without
    // further notice.
    size_t n = std::min(size, bytes.size());
    if (n) std::memcpy(buffer, bytes.data(), n);
    return n;
}

// The control counts from 1 with 0 for no selection, the callers from 0 with -1: a control value
// of 3 is index 2. ComboBox_SetCurSel does the reverse, so -1 clears the selection.
int ComboBox_GetCurSel(ControlRef control) { return control ? plat::GetControlValue(control) - 1 : -1; }

void ComboBox_SetCurSel(ControlRef control, int index) {
    if (control) plat::SetControlValue(control, index + 1);
}

void ComboBox_GetText(ControlRef control, char* buffer, size_t size) {
    int sel = ComboBox_GetCurSel(control);
    std::string t = (control && sel >= 0 && sel < plat::PopupItemCount(control)) ? MacRoman(plat::PopupItemText(control, sel))
                                                                                 : std::string();
    CopyBounded(t, buffer, size);
}

void ComboBox_GetLBText(ControlRef control, int index, char* buffer, size_t size) {
    std::string t = (control && index >= 0 && index < plat::PopupItemCount(control))
                        ? MacRoman(plat::PopupItemText(control, index))
                        : std::string();
    // The copy ends at 255 bytes and a zero even when the buffer is larger.
    CopyBounded(t, buffer, std::min<size_t>(size, 256));
}

int ComboBox_GetCount(ControlRef control) { return control ? plat::PopupItemCount(control) : 0; }

// ---- List boxes ------------------------------------------------------------------------------------------------------

ListHandle ListBox_GetHandle(HWND dialog, int item, ControlRef* control) {
    ControlRef c = GETDITEM(dialog, item);
    if (control) *control = c;
    return c;
}

ListHandle ListBox_GetHandleCtrl(HWND window, uint32_t signature, int number, ControlRef* control) {
    ControlRef c = GrabCRef(window, signature, number);
    if (control) *control = c;
    return c;
}

// Counts cells, not rows: 10 rows of 2 columns answer 20.
int ListBox_GetCount(ListHandle list) {
    if (!list) return 0;
    return plat::ListRowCount(list) * std::max(1, plat::ListColumnCount(list));
}

uint32_t ListBox_GetItemData(ListHandle list, int row, int column) {
    if (!list) return 0;
    ControlData& d = DataOf(list);
    // Synchronized first, so rows put into the control by other means read as 0 instead of falling
    // outside the data.
    SyncRows(d, list);
    if (row < 0 || size_t(row) >= d.rows.size() || column < 0 || size_t(column) >= d.rows[size_t(row)].size()) return 0;
    return d.rows[size_t(row)][size_t(column)].data;
}

void ListBox_SetItemData(ListHandle list, int row, int column, uint32_t value) {
    if (!list) return;
    ControlData& d = DataOf(list);
    SyncRows(d, list);
    if (row < 0 || size_t(row) >= d.rows.size() || column < 0 || size_t(column) >= d.rows[size_t(row)].size()) return;
    d.rows[size_t(row)][size_t(column)].data = value;
}

void ListBox_SetItemText(ListHandle list, int row, int column, const char* text) {
    if (list && row >= 0 && row < plat::ListRowCount(list)) plat::ListSetCell(list, row, column, Utf8(text));
}

void ListBox_GetText(ListHandle list, int row, char* buffer, size_t size) {
    std::string t = (list && row >= 0 && row < plat::ListRowCount(list)) ? MacRoman(plat::ListGetCell(list, row, 0))
                                                                         : std::string();
    CopyBounded(t, buffer, std::min<size_t>(size, 256));
}

// Inserts a row and an empty data row at the same index, and answers that index. A row below 0 or
// past the end means append. The new row is left unselected.
int ListBox_InsertString(ListHandle list, int row, const char* text) {
    if (!list) return -1;
    ControlData& d = DataOf(list);
    if (plat::ListRowCount(list) == 0) d.rows.clear();  // nothing kept from an earlier control here
    // Must come before the control's insertion; afterwards it would append a data row of its own
    // and the one below would be a second.
    SyncRows(d, list);
    int rows = plat::ListRowCount(list);
    if (row < 0 || row > rows) row = rows;
    int at = plat::ListInsertRow(list, row, {Utf8(text)});
    if (at >= 0) {
        size_t cols = size_t(std::max(1, plat::ListColumnCount(list)));
        d.rows.insert(d.rows.begin() + std::min(size_t(at), d.rows.size()), std::vector<ListCell>(cols));
        plat::ListSetRowSelected(list, at, false);
    }
    return at;
}

// Appends a row unless the list's text would pass 32768 bytes; then nothing is added and the
// answer is the size less the limit. With 32760 bytes held, a text of 20 is refused with -8.
int ListBox_AddString(ListHandle list, const char* text) {
    if (!list) return -1;
    int size = ListDataSize(list);
    int len = text ? int(std::strlen(text)) : 0;
    if (size + len > kListDataLimit) return size - kListDataLimit;
    return ListBox_InsertString(list, -1, text);
}

// Appends many rows while measuring the list just once; ListBox_AddString walks every cell for
// each text. Answers how many were added.
int ListBox_AddStrings(ListHandle list, const std::vector<const char*>& texts) {
    if (!list) return 0;
    ControlData& d = DataOf(list);
    if (plat::ListRowCount(list) == 0) d.rows.clear();  // nothing kept from an earlier control here
    SyncRows(d, list);
    const size_t cols = size_t(std::max(1, plat::ListColumnCount(list)));
    int size = ListDataSize(list), added = 0;
    for (const char* text : texts) {
        const int len = text ? int(std::strlen(text)) : 0;
        // A text that would pass the limit is left out, and a shorter one after it can still go
        // in.
        if (size + len > kListDataLimit) continue;
        const int at = plat::ListInsertRow(list, -1, {Utf8(text ? text : "")});
        if (at < 0) break;
        // The data row is added at the end, in step with the appended row.
        d.rows.emplace_back(cols);
        plat::ListSetRowSelected(list, at, false);
        size += len;
        ++added;
    }
    return added;
}

void ListBox_DeleteString(ListHandle list, int row) {
    if (!list || row < 0 || row >= plat::ListRowCount(list)) return;
    ControlData& d = DataOf(list);
    // Done while the row is still in the control. After the deletion it would cut the last data
    // row, and the erase below would then take a second one.
    SyncRows(d, list);
    plat::ListDeleteRow(list, row);
    if (size_t(row) < d.rows.size()) d.rows.erase(d.rows.begin() + row);
}

void ListBox_ResetContent(ListHandle list) {
    if (!list) return;
    while (plat::ListRowCount(list) > 0) plat::ListDeleteRow(list, plat::ListRowCount(list) - 1);
    DataOf(list).rows.clear();
}

void ListBox_DeselectAll(ListHandle list) {
    if (!list) return;
    for (int r : plat::ListSelectedRows(list)) plat::ListSetRowSelected(list, r, false);
}

// Clears the selection first, so a row out of range, such as -1, leaves nothing selected.
void ListBox_SetCurSel(ListHandle list, int row) {
    if (!list) return;
    ListBox_DeselectAll(list);
    if (row >= 0 && row < plat::ListRowCount(list)) plat::ListSetRowSelected(list, row, true);
}

int ListBox_GetCurSel(ListHandle list) {
    if (!list) return -1;
    auto rows = plat::ListSelectedRows(list);
    if (rows.empty()) return -1;
    // With several rows selected, the topmost counts.
    return *std::min_element(rows.begin(), rows.end());
}

bool ListBox_GetSel(ListHandle list, int row) { return list && plat::ListIsRowSelected(list, row); }

int ListBox_CountSelected(ListHandle list) {
    if (!list) return 0;
    return int(plat::ListSelectedRows(list).size());
}

void ListBox_Update(HWND dialog, int item) {
    if (GETDITEM(dialog, item) && dialog) plat::InvalidateWindow(dialog);
}

void ListBox_UpdateCtrl(HWND window, uint32_t signature, int number) {
    if (GrabCRef(window, signature, number) && window) plat::InvalidateWindow(window);
}

// Erases the data of all the window's controls. It has to be called while they still exist, as
// UTIL_CloseModalDialog does.
void DialogItems_Forget(HWND window) {
    if (!window) return;
    for (plat::Control* c : plat::WindowControls(window)) g_data.erase(c);
}
