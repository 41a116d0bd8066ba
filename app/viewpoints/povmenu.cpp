// Menu items of the document's points of view and static cameras.
#include "viewpoints/povmenu.h"

#include <cstring>
#include <string>

#include "platform/events.h"
#include "platform/menus.h"
#include "viewpoints/povarray.h"
#include "viewpoints/povfolder.h"
#include "windowing/messages.h"
#include "windowing/strings.h"
#include "windowing/toolbar.h"

namespace {

const uint32_t kIndex = plat::FourCC("INDX");
const uint32_t kRunning = plat::FourCC("MIDX");
const uint32_t kRPOV = plat::FourCC("RPOV");

int g_comboSelection = 0;  // the entry the combos show

void appendItem(plat::Menu* m, const std::string& text, const char* command, int32_t index, int32_t running) {
    const int at = plat::AppendMenuItem(m, text, plat::FourCCFromText(command));
    plat::SetMenuItemProperty(m, at, kIndex, index);
    plat::SetMenuItemProperty(m, at, kRunning, running);
}

}  // namespace

std::string PovMenu_LiteralName(const char* name, size_t size) {
    std::string text = UTIL_MacRomanToUtf8(std::string(name, strnlen(name, size)).c_str());
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '&') out += '&';
    }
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
    int32_t running = 0;
    if (staticCameras && Pov_CountStaticCameras() > 0) {
        PovMenu_AppendStaticCameras(m, &running);
        plat::AppendMenuItem(m, "-", 0);
    }
    if (pPov.empty()) {
        const std::string none = UTIL_MacRomanToUtf8(LS(627));
        plat::EnableMenuItem(m, plat::AppendMenuItem(m, none, 0), false);
        return plat::MenuItemCount(m) - 1;
    }
    PovMenu_AppendPointsOfView(m, &running);
    return g_comboSelection;
}

int PovMenu_ComboSelection() { return g_comboSelection; }

bool Povlist_ComboNotify(const CTRLNOTIFY& n) {
    switch (n.code) {
        case XCN_COMBOSELECT: {
            // The toolbars' combos have no static cameras: the entry is the one chosen. Its item data, the running
            // number of a point of view at the top level (0 for any other entry), is what the menus show again.
            plat::Menu* m = plat::NewMenu();
            PovMenu_BuildComboMenu(m, false);
            const int e = int(n.extra);
            if (e >= 0 && e < plat::MenuItemCount(m)) {
                int32_t running = 0;
                const bool pov = plat::MenuItemAt(m, e).command == kRPOV && plat::GetMenuItemProperty(m, e, kRunning, &running);
                iNumCurPov = pov ? running : 0;
            }
            if (e >= 0 && e < plat::MenuItemCount(m)) g_comboSelection = e;
            plat::DisposeMenu(m);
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
    XToolBar_AllRedraw();
    return true;
}
