/*
 * Edits, applies and serialises the list of slices in pAlignData, which the dialog changes in
 * place, so closing it with OK has nothing left to commit. The list control holds only row ids and
 * its callbacks read the vector by id, so a change in the number of slices must be followed by a
 * refill of the rows and by syncCount. Applying hands each slice to LAY_AlignBySlice in turn,
 * carrying the next free row and layer number along.
 */
#include "managers/layerslices.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/bigendian.h"
#include "drawing/drawwin.h"
#include "managers/layerbrowser.h"
#include "managers/layerwin.h"
#include "model/layer.h"
#include "platform/databrowser.h"
#include "platform/interface.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell/variables.h"
#include "windowing/dialog.h"
#include "windowing/dialogbar.h"
#include "windowing/evaluator.h"
#include "windowing/sound.h"

std::vector<LAYERSLICE> pAlignData;

namespace {

constexpr uint32_t kFirst = plat::FourCC("LFst"), kLast = plat::FourCC("LLst"), kPerRow = plat::FourCC("LNbr");

void syncCount() { iNbAlignData = int32_t(pAlignData.size()); }

// Set only while ALIGN_DialogMain runs; ctl, and with it fill and selectedRow, depends on it.
HWND g_dialog = nullptr;

ControlRef ctl(const char (&sig)[5]) { return GrabCRef(g_dialog, plat::FourCC(sig), 0); }

// Rows are the settings' places + 1.
void fill(int select) {
    ControlRef list = ctl("Slic");
    plat::DataBrowserRemoveAll(list);
    for (size_t k = 0; k < pAlignData.size(); ++k) plat::DataBrowserAddItem(list, 0, uint32_t(k) + 1);
    // A select of -1, as after the last slice is deleted, leaves no row selected.
    if (select >= 0 && select < int(pAlignData.size())) {
        plat::DataBrowserSetSelected(list, uint32_t(select) + 1);
        plat::DataBrowserReveal(list, uint32_t(select) + 1, false);
    }
}

int selectedRow() {
    const uint32_t id = plat::DataBrowserSelected(ctl("Slic"));
    // An id outside the list, 0 included, becomes -1, which the commands take as no selection.
    return id >= 1 && id <= pAlignData.size() ? int(id) - 1 : -1;
}

void redrawLayers() {
    if (hwndLayer) RedrawWindow(hwndLayer, nullptr, 0, 14);
}

plat::OSStatus slicesHandler(plat::HandlerCall*, plat::Event& e, void*) {
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature, 0);
    auto is = [sig](const char (&s)[5]) { return sig == plat::FourCC(s); };
    // Both are read before the list changes: after an append, the old count is the index of the
    // new slice.
    const int row = selectedRow();
    const int count = int(pAlignData.size());
    if (is("OK__")) {
        UTIL_EndModalDialog(g_dialog, 1);
    } else if (is("ADDA")) {
        // Without a selection the slice goes to the end; with row 1 selected it goes in at index
        // 2.
        const int at = row < 0 ? count : row + 1;
        pAlignData.insert(pAlignData.begin() + at, ALIGN_Default());
        fill(at);
    } else if (is("ADDB")) {
        const int at = row < 0 ? 0 : row;
        pAlignData.insert(pAlignData.begin() + at, ALIGN_Default());
        fill(row < 0 ? 0 : row);
    } else if (is("ADDE")) {
        pAlignData.push_back(ALIGN_Default());
        fill(count);
    } else if (is("DELE")) {
        if (row < 0 || count == 0) return plat::noErr;
        pAlignData.erase(pAlignData.begin() + row);
        // The row above the deleted one is selected: deleting row 2 selects row 1. Deleting row 0
        // selects the new first row, if there is one.
        fill(row > 0 ? row - 1 : (pAlignData.empty() ? -1 : 0));
    } else if (is("Tran")) {
        ALIGN_Apply(pAlignData);
        redrawLayers();
    } else if (is("Alig") || is("AliT") || is("Orga")) {
        // 'Alig' places icons by layer number, leaving gaps for missing numbers, and also lays out
        // the desk; 'AliT' closes the gaps but leaves the desk alone; 'Orga' does both.
        LAY_Align(!is("Alig"), !is("AliT"));
        redrawLayers();
    } else if (is("DelE")) {
        LAY_DeleteEmpty(1);
        Info_UpdateFromExternalCommand(1);
        redrawLayers();
    } else {
        return plat::eventNotHandledErr;
    }
    syncCount();
    return plat::noErr;
}

}  // namespace

LAYERSLICE ALIGN_Default() {
    LAYERSLICE s;
    // The highest number is looked up only when user layers exist, and a negative answer is raised
    // to 0.
    s.last = pLayer && iLastLayer >= iFirstLayer ? std::max(0, LAY_FindHighest(nullptr)) : 0;
    return s;
}

int ALIGN_Apply(const std::vector<LAYERSLICE>& slices) {
    int gap = 0, row = 0;
    for (const LAYERSLICE& s : slices) {
        // Each call also lays out the numbers between the previous slice and this one, and those
        // after it, which the next call places again. With slices 0..9 and 20..29, the second call
        // starts at number 10, so 10..19 get rows at the window's own width before the block of
        // 20..29.
        row = LAY_AlignBySlice(s.first, s.last, s.perRow, gap, row, true);
        gap = s.last + 1;
    }
    return row;
}

bool ALIGN_SetCell(LAYERSLICE* s, uint32_t column, const char* text) {
    if (!s || !text) return false;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    const bool integer = end != text;
    if (column == kFirst) {
        if (!integer || v < 0 || v > 2000) return Sound(1), false;
        s->first = int32_t(v);
        // Raising the first number past the last drags the last along: typing 12 into a slice 0..5
        // gives 12..13. A last number below the first is refused instead.
        if (s->last < s->first) s->last = s->first + 1;
        return true;
    }
    if (column == kLast) {
        if (!integer || v < 0 || v > 2000 || v < s->first) return Sound(1), false;
        s->last = int32_t(v);
        return true;
    }
    if (column == kPerRow) {
        // This cell takes an expression, and the result loses its fraction, so 7.9 stores 7.
        // Writing the test as !(value >= 1) refuses a NaN too.
        double value = 0;
        if (!Imperial_Evaluate(text, &pVar, &iNbVar, &value, iWorldUnitCode, bMetricDisplay) || !(value >= 1) ||
            value > 2000)
            return Sound(1), false;
        s->perRow = int32_t(value);
        return true;
    }
    return false;
}

std::vector<uint8_t> ALIGN_Payload() {
    // Twelve bytes a slice, big-endian, with no count in front; ALIGN_Load is given the count
    // separately.
    std::vector<uint8_t> b(pAlignData.size() * 12);
    for (size_t k = 0; k < pAlignData.size(); ++k) {
        BE_Put32(&b[k * 12], uint32_t(pAlignData[k].first));
        BE_Put32(&b[k * 12 + 4], uint32_t(pAlignData[k].last));
        BE_Put32(&b[k * 12 + 8], uint32_t(pAlignData[k].perRow));
    }
    return b;
}

void ALIGN_Load(const uint8_t* bytes, size_t size, int32_t count) {
    pAlignData.clear();
    // Only whole slices that are really present are read: 30 bytes with a count of 5 give 2. A
    // negative count gives none.
    const size_t n = std::min(size / 12, size_t(std::max(0, count)));
    for (size_t k = 0; k < n; ++k) {
        LAYERSLICE s;
        s.first = int32_t(BE_Get32(bytes + k * 12));
        s.last = int32_t(BE_Get32(bytes + k * 12 + 4));
        s.perRow = int32_t(BE_Get32(bytes + k * 12 + 8));
        // A damaged setting is put back in range rather than laid out wildly.
        s.first = std::clamp(s.first, 0, 2000);
        // The first number must be clamped before this, since it is the lower bound here: a stored
        // 50..10 becomes 50..50.
        s.last = std::clamp(s.last, s.first, 2000);
        s.perRow = std::clamp(s.perRow, 1, 2000);
        pAlignData.push_back(s);
    }
    syncCount();
}

void ALIGN_DialogMain() {
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_LayerBySlice", "BySlice", &w)) return;
    g_dialog = w;
    if (pAlignData.empty()) pAlignData.push_back(ALIGN_Default());
    syncCount();
    ControlRef list = ctl("Slic");
    plat::DataBrowserProcs procs;
    procs.cell = [](uint32_t id, uint32_t column, plat::DataBrowserItemLook* look) {
        // Ids are checked against the vector at each call, because its size changes while the
        // dialog is open.
        if (id < 1 || id > pAlignData.size()) return false;
        const LAYERSLICE& s = pAlignData[id - 1];
        look->text = std::to_string(column == kFirst ? s.first : column == kLast ? s.last : s.perRow);
        return true;
    };
    procs.edited = [](uint32_t id, uint32_t column, const std::string& text) {
        if (id >= 1 && id <= pAlignData.size()) ALIGN_SetCell(&pAlignData[id - 1], column, text.c_str());
    };
    procs.notify = [list](uint32_t id, uint32_t message, uint32_t) {
        if (message == plat::kDataBrowserItemDoubleClicked)
            plat::DataBrowserEditCell(list, id, plat::DataBrowserPressedColumn(list));
    };
    plat::DataBrowserInstall(list, procs);
    plat::DataBrowserSetColumns(list, {{kFirst, "First layer", 110, true},
                                       {kLast, "Last layer", 110, true},
                                       {kPerRow, "Icons a row", 110, true}});
    // Rows are added once the callbacks and columns are in place, as the cells get their text from
    // them.
    fill(0);
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}}, slicesHandler, w);
    if (hwndDraw) CenterDialog(w, hwndDraw);
    UTIL_ShowModalDialog(w, false);
    plat::RemoveEventHandler(h);
    UTIL_CloseModalDialog(w, false);
    g_dialog = nullptr;
    syncCount();
}
