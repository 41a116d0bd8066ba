// Menu items of the document's points of view and static cameras.
#include "viewpoints/povmenu.h"

#include <cstring>
#include <string>

#include "platform/events.h"
#include "platform/menus.h"
#include "platform/text.h"
#include "viewpoints/povarray.h"
#include "viewpoints/povfolder.h"
#include "windowing/messages.h"
#include "windowing/interface.h"
#include "windowing/strings.h"
#include "windowing/toolbar.h"

namespace {

const uint32_t kIndex = plat::FourCC("INDX");
const uint32_t kRunning = plat::FourCC("MIDX");

int g_comboSelection = 0;  // the entry the combos show

void appendItem(plat::Menu* m, const std::string& text, const char* command, int32_t index, int32_t running) {
    const int at = plat::AppendMenuItem(m, text, plat::FourCCFromText(command));
    plat::SetMenuItemProperty(m, at, kIndex, index);
    plat::SetMenuItemProperty(m, at, kRunning, running);
}

}  // namespace

std::string PovMenu_LiteralName(const char* name, size_t size) {
    std::string text = plat::StoredFieldToUtf8(name, size);
    const std::string out = plat::MenuLiteral(text);
    return out.empty() ? " " : out;
}

plat::Menu* PovMenu_AppendFolder(plat::Menu* m, const std::string& text, bool hasNames) {
    const int at = plat::AppendMenuItem(m, text, 0);
    plat::SetMenuItemStyle(m, at, 3);
    plat::SetMenuItemFolderIcon(m, at);
    if (!hasNames) {
        plat::EnableMenuItem(m, at, false);
        return nullptr;
    }
    plat::Menu* sub = plat::NewMenu();
    if (sub) plat::SetMenuItemSubmenuOwned(m, at, sub);
    return sub;
}

void PovMenu_AppendStaticCameras(plat::Menu* m, int32_t* running) {
    for (int k = 1; k <= 4; ++k) {
        if (StaticCam[size_t(k - 1)].empty()) continue;
        const auto name = Pov_StaticCameraName(k);
        appendItem(m, PovMenu_LiteralName(name.data(), name.size()), "SPOV", k, (*running)++);
    }
}

void PovMenu_AppendPointsOfView(plat::Menu* m, int32_t* running) {
    for (const POVF& f : pPovFolders) {
        const int32_t mine = (*running)++;
        plat::Menu* sub = PovMenu_AppendFolder(m, PovMenu_LiteralName(f.name, sizeof f.name), !f.names.empty());
        if (!sub) continue;
        for (const auto& name : f.names) {
            const int index = POVFOLDER_GetPOVIndexFromPOVName(pPov, name.data());
            if (index >= 0) appendItem(sub, PovMenu_LiteralName(name.data(), name.size()), "RPOV", index, mine);
        }
    }
    for (size_t i = 0; i < pPov.size(); ++i) {
        if (POVFOLDER_IsPOVInAFolder(pPovFolders, pPov[i].pov, nullptr) != -1) continue;
        appendItem(m, PovMenu_LiteralName(pPov[i].pov.szName, sizeof pPov[i].pov.szName), "RPOV", int32_t(i), (*running)++);
    }
}

void PovMenu_AppendViewMenuSection(plat::Menu* m) {
    int32_t running = 0;
    if (Pov_CountStaticCameras() > 0) {
        plat::AppendMenuItem(m, "-", 0);
        PovMenu_AppendStaticCameras(m, &running);
    }
    if (!pPov.empty() || !pPovFolders.empty()) {
        plat::AppendMenuItem(m, "-", 0);
        PovMenu_AppendPointsOfView(m, &running);
    }
}

int PovMenu_BuildComboMenu(plat::Menu* m, bool staticCameras) {
    if (!m) return -1;
    plat::DeleteMenuItems(m, 0, -1);
    // The running numbers count the static cameras first in every menu, listed or not, so that a choice names the
    // same entry whichever menu it was made in.
    int32_t running = Pov_CountStaticCameras();
    if (staticCameras && running > 0) {
        running = 0;
        PovMenu_AppendStaticCameras(m, &running);
        plat::AppendMenuItem(m, "-", 0);
    }
    if (pPov.empty()) {
        const std::string none = UTIL_MacRomanToUtf8(LS(627));
        plat::EnableMenuItem(m, plat::AppendMenuItem(m, none, 0), false);
        return plat::MenuItemCount(m) - 1;
    }
    PovMenu_AppendPointsOfView(m, &running);
    const int cameras = Pov_CountStaticCameras();
    return staticCameras && cameras > 0 && g_comboSelection >= 0 ? g_comboSelection + cameras + 1 : g_comboSelection;
}

int PovMenu_ComboSelection() { return g_comboSelection; }

int PovMenu_EntryCount() {
    if (pPov.empty()) return 0;
    int n = int(pPovFolders.size());
    for (const POVENTRY& e : pPov)
        if (POVFOLDER_IsPOVInAFolder(pPovFolders, e.pov, nullptr) == -1) ++n;
    return n;
}

int32_t PovMenu_EntryOfPov(int index) {
    if (index < 0 || size_t(index) >= pPov.size()) return -1;
    const int folder = POVFOLDER_IsPOVInAFolder(pPovFolders, pPov[size_t(index)].pov, nullptr);
    if (folder != -1) return folder;
    int32_t at = int32_t(pPovFolders.size());
    for (int i = 0; i < index; ++i)
        if (POVFOLDER_IsPOVInAFolder(pPovFolders, pPov[size_t(i)].pov, nullptr) == -1) ++at;
    return at;
}

bool Povlist_ComboNotify(const CTRLNOTIFY& n) {
    switch (n.code) {
        case XCN_COMBOSELECT: {
            // The chosen entry's running number: the static cameras come first, then the entries of the combos. A
            // camera leaves no saved point of view current; a number past the entries (the list window's, which
            // has set the current one itself) changes nothing. The combos then show the current entry.
            const int32_t cameras = Pov_CountStaticCameras(), e = int32_t(n.extra);
            if (e >= 0 && e < cameras) iNumCurPov = -1;
            else if (e >= cameras && e < cameras + PovMenu_EntryCount()) iNumCurPov = e - cameras;
            g_comboSelection = iNumCurPov;
            break;
        }
        case XCN_COMBOREFILL:
            g_comboSelection = iNumCurPov;
            break;
        case XCN_COMBOSETVALUE:
            g_comboSelection = int(n.value) - 1;
            break;
        case XCN_COMBOCREATE:
            g_comboSelection = 0;
            break;
        case XCN_COMBOMEASURE:
            return true;
        default:
            return false;
    }
    // Every toolbar combo of the points of view shows that entry (none: the one the menu marks).
    XControl_ShowComboValue(kComboMenuPovs, g_comboSelection + 1);
    XToolBar_AllRedraw();
    return true;
}
