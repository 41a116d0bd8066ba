// The recolouring dialog of an OBJ import: the materials in a list, the colour of the selection in a swatch,
// a new palette colour for the selected materials or their import colour back, every change shown on the model.
#include <algorithm>
#include <vector>

#include "display/scene.h"
#include "drawing/drawwin.h"
#include "exchange/obj.h"
#include "model/layer.h"
#include "panels/palette.h"
#include "platform/interface.h"
#include "view/zoom.h"
#include "windowing/dialog.h"
#include "windowing/window.h"

namespace {

constexpr uint32_t kSigList = plat::FourCC("List");
constexpr uint32_t kSigSwatch = plat::FourCC("MCol");
constexpr uint32_t kSigBack = plat::FourCC("CBak");
constexpr int kNone = -2;
constexpr int kImportedSlot = 7;

struct Dialog {
    HWND window = nullptr;
    BILLOFMATERIAL* original = nullptr;
    std::vector<int32_t> chosen;  // each material's palette index as the user has chosen it so far
    int swatch = kNone;
    std::vector<int32_t> importColours;  // of the imported layer's facets, as the import left them
};

// Every facet that the import gave colour `from` (or an index that is no palette index) takes `to`.
void Recolour(const std::vector<int32_t>& importColours, LAYER* imported, int from, int to)
{
    const int n = std::min(int(importColours.size()), imported->iNbFacet);
    for (int j = 0; j < n; ++j) {
        const int c = importColours[size_t(j)];
        if (c == from || c > 255)
            imported->pFacet[j].iColor = to;
    }
}

void ShowSwatch(Dialog& d)
{
    ControlRef swatch = GrabCRef(d.window, kSigSwatch, 0);
    if (!swatch)
        return;
    // None or several materials: a grey pattern; one: its colour.
    if (d.swatch == kNone) {
        RGBColor black{0, 0, 0};
        Static_SetTextColor(swatch, &black, 0);
        plat::SetControlText(swatch, "\u2591\u2591\u2591\u2591\u2591");
    } else {
        RGBColor c;
        PALETTEINDEX(d.swatch, &c);
        Static_SetTextColor(swatch, &c, 0);
        plat::SetControlText(swatch, "\u2588\u2588\u2588\u2588\u2588");
    }
}

std::vector<int> SelectedRows(Dialog& d)
{
    std::vector<int> rows;
    ControlRef list = GrabCRef(d.window, kSigList, 0);
    if (list)
        rows = plat::ListSelectedRows(list);
    return rows;
}

void AfterChange()
{
    tvScene.built = 0;
    Model_SetView(4);
}

void OnCommand(Dialog& d, uint32_t signature)
{
    if (signature == kSigList) {
        std::vector<int> rows = SelectedRows(d);
        d.swatch = rows.size() == 1 && size_t(rows[0]) < d.chosen.size() ? d.chosen[size_t(rows[0])] : kNone;
        ShowSwatch(d);
    } else if (signature == kSigSwatch) {
        int picked = Palette_Display(d.window, 1, hPalette, d.swatch, 0, nullptr);
        if (picked == -1)
            return;
        d.swatch = picked;
        ShowSwatch(d);
        std::vector<int> rows = SelectedRows(d);
        OBJ_RecolorMaterials(d.original, d.chosen, d.importColours, pLayer[kImportedSlot], rows.data(),
                             int(rows.size()), picked);
        AfterChange();
    } else if (signature == kSigBack) {
        std::vector<int> rows = SelectedRows(d);
        if (rows.empty())
            return;
        OBJ_RestoreMaterials(d.original, d.chosen, d.importColours, pLayer[kImportedSlot], rows.data(),
                             int(rows.size()));
        d.swatch = rows.size() == 1 && size_t(rows[0]) < d.chosen.size() ? d.chosen[size_t(rows[0])] : kNone;
        ShowSwatch(d);
        AfterChange();
    } else if (signature == kSigOK || signature == kSigCancel) {
        UTIL_EndModalDialog(d.window, signature == kSigOK ? 1 : 2);
    }
}

}  // namespace

namespace {

// The selected materials take `to`, or (to -1) their import colour back.
void SetMaterials(const BILLOFMATERIAL* original, std::vector<int32_t>& chosen,
                  const std::vector<int32_t>& importColours, LAYER* imported, const int* rows, int nbRows, int to)
{
    if (!original || !imported)
        return;
    const int count = std::min(original->count, int(chosen.size()));
    for (int k = 0; k < nbRows; ++k) {
        int i = rows[k];
        if (i < 0 || i >= count)
            continue;
        int h = original->entries[i].iPaletteIndex;
        int index = to < 0 ? h : to;
        Recolour(importColours, imported, h, index);
        chosen[size_t(i)] = index;
    }
}

}  // namespace

void OBJ_RecolorMaterials(const BILLOFMATERIAL* original, std::vector<int32_t>& chosen,
                          const std::vector<int32_t>& importColours, LAYER* imported, const int* rows, int nbRows,
                          int newIndex)
{
    SetMaterials(original, chosen, importColours, imported, rows, nbRows, newIndex);
}

void OBJ_RestoreMaterials(const BILLOFMATERIAL* original, std::vector<int32_t>& chosen,
                          const std::vector<int32_t>& importColours, LAYER* imported, const int* rows, int nbRows)
{
    SetMaterials(original, chosen, importColours, imported, rows, nbRows, -1);
}

int OBJ_MaterialRecolorize(BILLOFMATERIAL* bill)
{
    if (!bill || !pLayer[kImportedSlot])
        return 0;
    Dialog d;
    if (!UTIL_GetDialogFromNIB("VRKNib_OBJColorizer", "OBJColorizer", &d.window))
        return 0;
    d.original = bill;
    // Only the palette indices change while the dialog runs: the names stay in the bill.
    d.chosen.resize(size_t(std::max(0, bill->count)));
    for (size_t i = 0; i < d.chosen.size(); ++i)
        d.chosen[i] = bill->entries[i].iPaletteIndex;
    if (hwndDraw)
        CenterDialog(d.window, hwndDraw);
    CommonDialog_DialogBox(1);
    ControlRef list = GrabCRef(d.window, kSigList, 0);
    if (list) {
        std::vector<const char*> names(size_t(std::max(0, bill->count)));
        for (size_t i = 0; i < names.size(); ++i)
            names[i] = bill->entries[i].name;
        ListBox_AddStrings(list, names);
        if (bill->count > 0)
            ListBox_SetCurSel(list, 0);
    }
    d.swatch = bill->count > 0 ? bill->entries[0].iPaletteIndex : kNone;
    ShowSwatch(d);
    // The colours the import gave each facet tell the materials' facets apart while the choices change them.
    const LAYER* imported = pLayer[kImportedSlot];
    d.importColours.resize(size_t(std::max(0, imported->iNbFacet)));
    for (size_t j = 0; j < d.importColours.size(); ++j)
        d.importColours[j] = imported->pFacet[j].iColor;
    // The imported layer as read, kept in the working slot for Cancel to put back. Without that copy (no memory for
    // it) the dialog is not offered: the import keeps its own colours, as after OK with nothing chosen.
    const bool kept = LAY_CopyWithIndex(kImportedSlot, LAYER_SLOT_WORKING) == 1;
    plat::InstallEventHandler(
        plat::GetWindowEventTarget(d.window), {{plat::kEventClassControl, plat::kEventControlHit}},
        [](plat::HandlerCall*, plat::Event& e, void* user) -> plat::OSStatus {
            OnCommand(*static_cast<Dialog*>(user), e.value<uint32_t>(plat::kParamControlSignature));
            return plat::noErr;
        },
        &d);
    int result = 1;
    if (kept) {
        ShowWindowWithFade(d.window);
        result = UTIL_RunModalDialog(d.window);
    }
    DialogItems_Forget(d.window);
    plat::DisposeWindow(d.window);
    CommonDialog_DialogBox(0);
    if (result == 2) {
        LAY_CopyWithIndex(LAYER_SLOT_WORKING, kImportedSlot);
        LAY_HandleDispose(pLayer[LAYER_SLOT_WORKING]);
        AfterChange();
        return 0;
    }
    LAY_HandleDispose(pLayer[LAYER_SLOT_WORKING]);
    for (size_t i = 0; i < d.chosen.size(); ++i)
        bill->entries[i].iPaletteIndex = d.chosen[i];
    return 1;
}
