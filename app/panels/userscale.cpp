/*
 * Keeps one table of user and document scales and serves it to the shared scale menu, the document
 * chunk, the preference bytes and the editing dialog. A combo choice arrives at
 * AideNum_ComboNotify, which classes the item by its position and lets chooseScale write the ratio
 * into the current view. Position is the only link between menu and table, so the list of texts,
 * the item kinds and the index arithmetic in chooseScale must change together. The dialog edits a
 * private copy reached through g_scales and replaces the table only on OK.
 */
#include "panels/userscale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "documents/byteorder.h"
#include "documents/docrecords.h"
#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "platform/interface.h"
#include "windowing/interface.h"
#include "shell/bigendian.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell/variables.h"
#include "view/projection.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/evaluator.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

// Until something else is loaded the table holds one scale of the user's own, ratio 2, which is
// menu item 24.
USERSCALETABLE tabUserScales = {1, {{1, {0, 0, 0}, 2.0f}}};
const int32_t tabEchelle[21] = {1,    2,    5,    10,    20,    25,    50,     100,    150,    200,   250,
                                500,  1000, 2000, 2500,  5000,  10000, 50000,  100000, 150000, 200000};
int32_t iNumCurScale = 1;
float flLastScale = 1.0f;

namespace {

// The format must take an int precision followed by a double, as %.*f does; text beyond 63
// characters is cut.
std::string format(const char* f, int decimals, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, decimals, v);
    return b;
}

// The current scale of the view: "1:%.*f" of 1 / scale when it is 1 or less, else "%.*f".
std::string currentText() {
    const float s = pCurPov ? pCurPov->flOrthoScale : 1.0f;
    // The negated test catches a NaN scale along with zero and negatives, before the division.
    if (!(s > 0)) return "1:?";
    // Exactly 1 takes the first form here, 1:1.00 with two decimals, whereas UserScale_Text shows
    // the same ratio as 1.00.
    return s <= 1 ? format("1:%.*f", iNbDecimales, 1.0 / s) : format("%.*f", iNbDecimales, s);
}

// A parallel-projection camera view takes a scale too.
bool takesAScale() {
    return Model_IsOrthoView(iLastShow) || (pCurPov && (pCurPov->dwFlags & POV_FACADE));
}

void redrawDrawing() {
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
}

// Chooses item `item` of the standard or user kind: the view's scale and its redraw.
void chooseScale(int item, ScaleItem kind) {
    if (!pCurPov) return;
    // The refusal comes before iNumCurScale is touched, so the combo goes back to the item it
    // showed before.
    if (!takesAScale()) {
        Sound(1);
        return;
    }
    iNumCurScale = item;
    // Saved before flOrthoScale is overwritten, since the pan correction below divides by the old
    // scale.
    flLastScale = pCurPov->flOrthoScale;
    // Item 5 gives 1 / 20 = 0.05 and item 25 reads tabUserScales.scale[1]. The kind must come from
    // AideNum_MenuItemKind, which keeps both indices in range.
    const float scale = kind == ScaleItem::Standard ? 1.0f / float(tabEchelle[item - 1])
                                                    : tabUserScales.scale[item - 24].ratio;
    if (!(scale > 0)) return;
    pCurPov->flOrthoScale = scale;
    flLastSelectedScale = scale;
    if (!Model_IsOrthoView(iLastShow)) {
        // In a camera view the scale acts through the focal length, which is set before Pov_Calcul
        // and Model_SetView so that both see the new value.
        pCurPov->flFocal = flCurrentModelUnitToCm * flHPixPerCm * scale * pCurPov->flDistance;
        Pov_Calcul(pCurPov, 0x40);
        Model_SetView(4);
    } else {
        // The pan follows the scale to hold the same part of the model in place: from 1:100 to
        // 1:50 the factor is 0.02 / 0.01 = 2, and a pan of 30 becomes 60. An old scale of zero
        // leaves the pan alone.
        if (flLastScale > 0) {
            pCurPov->flPanX *= scale / flLastScale;
            pCurPov->flPanY *= scale / flLastScale;
        }
        Model_Calcul(4, &rectDrawWin);
        Model_AddToZoomLevel();
    }
    redrawDrawing();
}

}  // namespace

std::string UserScale_Text(float ratio) {
    if (!(ratio > 0)) return "?";
    return ratio < 1 ? format("1:%.*f", iNbDecimales, 1.0 / ratio) : format("%.*f", iNbDecimales, ratio);
}

std::vector<std::string> AideNum_MenuTexts() {
    std::vector<std::string> t;
    // The order of these texts fixes the item numbers: 1 to 21 standard, 22 a separator, 23 the
    // edit item, user scales from 24, then a separator and the current scale. With three user
    // scales the last two are items 27 and 28.
    for (int32_t d : tabEchelle) t.push_back("1:" + std::to_string(d));
    t.push_back("-");
    t.push_back(LS(87));
    for (int i = 0; i < tabUserScales.count; ++i) t.push_back(UserScale_Text(tabUserScales.scale[i].ratio));
    t.push_back("-");
    t.push_back(currentText());
    return t;
}

ScaleItem AideNum_MenuItemKind(int item) {
    const int users = tabUserScales.count;
    if (item >= 1 && item <= iNbScale) return ScaleItem::Standard;
    if (item == 23) return ScaleItem::Edit;
    if (item >= 24 && item < 24 + users) return ScaleItem::User;
    if (item == 25 + users) return ScaleItem::Current;
    // Items 22 and 24 + users end here, and so does a number outside the menu; the combo does
    // nothing for them.
    return ScaleItem::Separator;
}

int AideNum_BuildMenu(plat::Menu* menu) {
    if (!menu) return 0;
    // Emptied first, so that a second call on the same menu does not append a second set.
    plat::DeleteMenuItems(menu, 0, -1);
    for (const std::string& t : AideNum_MenuTexts()) plat::AppendMenuItem(menu, UTIL_MacRomanToUtf8(t.c_str()), t == "-" ? 0 : plat::FourCC("SCAL"));
    return plat::MenuItemCount(menu);
}

bool AideNum_ComboNotify(const CTRLNOTIFY& n) {
    // The number of texts is also the position of the current-scale item, 25 plus the number of
    // user scales.
    const int last = int(AideNum_MenuTexts().size());
    switch (n.code) {
        case XCN_COMBOSELECT: {
            const int item = int(n.value);
            switch (AideNum_MenuItemKind(item)) {
                case ScaleItem::Current:
                    iNumCurScale = item;
                    Model_Calcul(4, &rectDrawWin);
                    redrawDrawing();
                    break;
                case ScaleItem::Edit:
                    UserScale_DialogMain();
                    // Counted again instead of using `last`, because OK in the dialog may have
                    // changed the number of user scales and so moved the final item.
                    iNumCurScale = int(AideNum_MenuTexts().size());
                    break;
                case ScaleItem::Standard: chooseScale(item, ScaleItem::Standard); break;
                case ScaleItem::User: chooseScale(item, ScaleItem::User); break;
                default: return true;
            }
            XControl_ShowComboValue(kComboMenuScales, iNumCurScale);  // a refused scale shows the one in force
            return true;
        }
        case XCN_COMBOREFILL:
        case XCN_COMBOSETVALUE:
            // The menu is built afresh wherever a combo shows it; the current-scale item is the last.
            if (n.code == XCN_COMBOSETVALUE) {
                // The code 'aech' stands for the current-scale item wherever it now lies; another
                // value is taken as the item number itself.
                iNumCurScale = n.value == intptr_t(plat::FourCC("aech")) ? last : int(n.value);
                XControl_ShowComboValue(kComboMenuScales, iNumCurScale);
            }
            return true;
        case XCN_COMBOCREATE:
        case XCN_COMBOMEASURE:
            return true;
        default: return false;
    }
}

// ---- The chunk and the preference.

std::vector<uint8_t> UserScale_ChunkPayload() {
    // These are copies, so the in-place conversion below leaves the live table in the processor's
    // byte order.
    std::vector<USERSCALE> docs;
    for (int i = 0; i < tabUserScales.count; ++i)
        if (tabUserScales.scale[i].kind == 0) docs.push_back(tabUserScales.scale[i]);
    // Four bytes of count and eight per record: two scales make 20 bytes, none make 4.
    std::vector<uint8_t> out(4 + 8 * docs.size());
    BE_Put32(out.data(), uint32_t(docs.size()));
    if (!docs.empty()) {
        Endian_ConvertN(docs.data(), kLayoutUserScale, uint32_t(docs.size()), kToFile);
        std::memcpy(out.data() + 4, docs.data(), 8 * docs.size());
    }
    return out;
}

// Appends without clearing, so UserScale_PurgeDocumentScales has to run before another document's
// chunk is read, or the scales of both add up.
int UserScale_NatifLoadBytes(const uint8_t* p, size_t size) {
    if (!p || size < 4) return 0;
    const uint32_t n = BE_Get32(p);
    for (uint32_t k = 0; k < n; ++k) {
        // Tested before each record is read, so a large announced count stops at the first record
        // that does not fit: n = 3 in 20 bytes loads two and fails at k = 2, where 28 > 20.
        if (4 + 8 * size_t(k) + 8 > size) return 0;
        USERSCALE s;
        std::memcpy(&s, p + 4 + 8 * size_t(k), 8);
        Endian_ConvertN(&s, kLayoutUserScale, 1, kFromFile);
        // A ratio that is no positive number cannot be a scale: passed over.
        if (tabUserScales.count < kMaxUserScales && s.ratio > 0 && std::isfinite(s.ratio))
            tabUserScales.scale[tabUserScales.count++] = s;
    }
    // Records that find the table full are dropped, and the load still counts as a success.
    return 1;
}

void UserScale_PurgeDocumentScales() {
    // Packs the scales it keeps to the front in their order; `kept` never passes i, so no entry is
    // overwritten before it is read.
    int kept = 0;
    for (int i = 0; i < tabUserScales.count; ++i)
        if (tabUserScales.scale[i].kind == 1) tabUserScales.scale[kept++] = tabUserScales.scale[i];
    tabUserScales.count = kept;
}

std::vector<uint8_t> UserScale_PrefBytes() {
    std::vector<uint8_t> out(sizeof(USERSCALETABLE), 0);
    BE_Put32(out.data(), uint32_t(tabUserScales.count));
    // All 50 slots are written whatever the count, which gives the 4 + 50 * 8 = 404 bytes that
    // UserScale_FromPrefBytes insists on.
    USERSCALE s[kMaxUserScales];
    std::memcpy(s, tabUserScales.scale, sizeof s);
    Endian_ConvertN(s, kLayoutUserScale, kMaxUserScales, kToFile);
    std::memcpy(out.data() + 4, s, sizeof s);
    return out;
}

bool UserScale_FromPrefBytes(const uint8_t* b, size_t size) {
    if (!b || size != sizeof(USERSCALETABLE)) return false;
    const int32_t count = int32_t(BE_Get32(b));
    if (count < 0 || count > kMaxUserScales) return false;
    USERSCALE s[kMaxUserScales];
    std::memcpy(s, b + 4, sizeof s);
    Endian_ConvertN(s, kLayoutUserScale, kMaxUserScales, kFromFile);
    // Everything is checked on the local copy before the table changes. Only the first `count`
    // ratios are tested; the slots after them are copied as they are, and loops over the table
    // stop at the count.
    for (int i = 0; i < count; ++i)
        if (!(s[i].ratio > 0) || !std::isfinite(s[i].ratio)) return false;
    tabUserScales.count = count;
    std::memcpy(tabUserScales.scale, s, sizeof s);
    return true;
}

// ---- The dialog.

namespace {

// Lives on the stack of UserScale_DialogMain; g_scales points to it only while that function runs
// the dialog.
struct ScaleDialog {
    HWND w = nullptr;
    USERSCALETABLE copy{};
};
ScaleDialog* g_scales = nullptr;

constexpr int kValue = 4, kOwn = 6, kDocument = 7, kAdd = 8, kModify = 9, kDelete = 10, kList = 12;

ControlRef item(int i) { return GETDITEM(g_scales->w, i); }
int selectedRow() {
    std::vector<int> rows = plat::ListSelectedRows(item(kList));
    return rows.empty() ? -1 : rows[0];
}
void selectRow(int row) {
    ControlRef list = item(kList);
    for (int r = 0; r < plat::ListRowCount(list); ++r) plat::ListSetRowSelected(list, r, r == row);
}
void showKind(uint8_t kind) {
    Button_SetCheckCtl(item(kOwn), kind == 1);
    Button_SetCheckCtl(item(kDocument), kind != 1);
}

void setButtons() {
    char text[100];
    Edit_GetTextCtl(item(kValue), text, sizeof text);
    std::string t = text;
    // For a blank text both searches give npos: the first erase clears everything, and npos + 1
    // wraps to 0 for the second, so t ends up empty.
    t.erase(0, t.find_first_not_of(" \t"));
    t.erase(t.find_last_not_of(" \t") + 1);
    const bool row = selectedRow() >= 0;
    Control_SetState(item(kAdd), !t.empty() && g_scales->copy.count < kMaxUserScales);
    Control_SetState(item(kModify), !t.empty() && row);
    Control_SetState(item(kDelete), row);
}

// The value field's ratio; false when it does not evaluate or is not a positive number (no scale).
bool valueRead(double* v) {
    char text[100];
    Edit_GetTextCtl(item(kValue), text, sizeof text);
    if (!Imperial_Evaluate(text, &pVar, &iNbVar, v, iWorldUnitCode, bMetricDisplay)) return false;
    return *v > 0 && std::isfinite(*v);
}

void onCommand(int i) {
    ScaleDialog& d = *g_scales;
    USERSCALETABLE& t = d.copy;
    switch (i) {
        case 1:
            // OK marks the document as changed even when nothing was edited. The table itself is
            // replaced later, once the modal loop has returned.
            File_FileNeedSave(1);
            UTIL_EndModalDialog(d.w, 1);
            return;
        case 2: UTIL_EndModalDialog(d.w, 2); return;
        case kOwn:
        case kDocument: showKind(i == kOwn ? 1 : 0); return;
        case kAdd: {
            double v;
            if (t.count >= kMaxUserScales || !valueRead(&v)) return;
            char text[64];
            std::snprintf(text, sizeof text, "%f", v);
            Edit_SetTextCtl(item(kValue), text);
            // Row r of the list is entry r of the copy. Add, modify and delete change both sides
            // together to keep this true, because the selected row serves directly as the table
            // index.
            t.scale[t.count] = USERSCALE{uint8_t(Button_GetCheckCtl(item(kOwn)) == 1 ? 1 : 0), {0, 0, 0}, float(v)};
            ++t.count;
            plat::ListInsertRow(item(kList), -1, {UserScale_Text(float(v))});
            break;
        }
        case kModify: {
            const int row = selectedRow();
            double v;
            if (row < 0 || row >= t.count || !valueRead(&v)) return;
            t.scale[row] = USERSCALE{uint8_t(Button_GetCheckCtl(item(kOwn)) == 1 ? 1 : 0), {0, 0, 0}, float(v)};
            plat::ListSetCell(item(kList), row, 0, UserScale_Text(float(v)));
            selectRow(row);
            break;
        }
        case kDelete: {
            const int row = selectedRow();
            if (row < 0 || row >= t.count) return;
            // Closes the gap: deleting row 1 of 5 moves 3 entries down, and deleting the last row
            // moves none.
            std::memmove(&t.scale[row], &t.scale[row + 1], sizeof(USERSCALE) * size_t(t.count - row - 1));
            --t.count;
            plat::ListDeleteRow(item(kList), row);
            // The following scale takes the selection, or the previous one when the last row went.
            // With an empty list the argument is -1, which matches no row.
            selectRow(std::min(row, t.count - 1));
            break;
        }
        case kList: {
            const int row = selectedRow();
            if (row >= 0 && row < t.count) {
                const float r = t.scale[row].ratio;
                // The field gets a division, 1/50.00 for a ratio of 0.02 at two decimals, where
                // the list shows 1:50.00. The field's text is what valueRead hands to the
                // evaluator.
                const std::string text = r < 1 ? format("1/%.*f", iNbDecimales, 1.0 / r) : format("%.*f", iNbDecimales, r);
                Edit_SetTextCtl(item(kValue), text.c_str());
                showKind(t.scale[row].kind);
            }
            break;
        }
        default: break;
    }
    setButtons();
}

plat::OSStatus scaleHandler(plat::HandlerCall*, plat::Event& e, void*) {
    if (!g_scales) return plat::eventNotHandledErr;
    if (e.eventClass() == kEventClassNTFY && e.eventKind() == kNTFY_Deferred) {
        setButtons();
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassKeyboard) {
        // The buttons follow the value's text once the field has taken the key.
        if (plat::GetKeyboardFocus(g_scales->w) == item(kValue))
            ForwardMessage(g_scales->w, kEventClassNTFY, kNTFY_Deferred, kValue, 0, 0);
        // Left unhandled so that the key still goes on to the field; the deferred message then
        // reads the finished text.
        return plat::eventNotHandledErr;
    }
    const int i = DialogItemOfControlEvent(g_scales->w, e);
    if (i < 1) return plat::eventNotHandledErr;
    onCommand(i);
    return plat::noErr;
}

}  // namespace

int UserScale_DialogMain() {
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_UserScales", "UserScales", &w)) {
        Sound(1);
        return 2;
    }
    ScaleDialog state;
    state.w = w;
    state.copy = tabUserScales;
    ScaleDialog* outer = g_scales;
    // Must be set before the first item() call, which finds the window through it. The previous
    // pointer is put back at the end.
    g_scales = &state;
    plat::DeliverInputOfInterfaceWindow(w);
    for (int i = 0; i < state.copy.count; ++i) plat::ListInsertRow(item(kList), -1, {UserScale_Text(state.copy.scale[i].ratio)});
    if (state.copy.count > 0) {
        selectRow(0);
        showKind(state.copy.scale[0].kind);
    } else {
        Button_SetCheckCtl(item(kOwn), 0);
        Button_SetCheckCtl(item(kDocument), 0);
    }
    setButtons();
    if (hwndDraw) CenterDialog(w, hwndDraw);
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                                   {{plat::kEventClassControl, plat::kEventControlHit},
                                                    {plat::kEventClassKeyboard, plat::kEventRawKeyDown},
                                                    {plat::kEventClassKeyboard, plat::kEventRawKeyRepeat},
                                                    {kEventClassNTFY, kNTFY_Deferred}},
                                                   scaleHandler, nullptr);
    const int result = UTIL_ShowModalDialog(w, true);
    plat::RemoveEventHandler(h);
    // Any result but 1 drops the copy and is answered as 2, the same as a dialog that could not be
    // loaded.
    if (result == 1) tabUserScales = state.copy;
    g_scales = outer;
    UTIL_CloseModalDialog(w, true);
    return result == 1 ? 1 : 2;
}
