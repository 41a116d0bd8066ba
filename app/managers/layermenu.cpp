#include "managers/layermenu.h"

#include <algorithm>
#include <cstdio>

#include "drawing/drawwin.h"
#include "managers/layerbrowser.h"
#include "windowing/dialogbar.h"
#include "windowing/interface.h"
#include "platform/menus.h"
#include "platform/system.h"
#include "shell/globals.h"
#include "windowing/strings.h"
#include "windowing/toolbar.h"

namespace {

constexpr uint32_t kPLAY = plat::FourCC("PLAY");

std::vector<int> g_menuLayers;  // the layer numbers of the items of the menu built last

bool isLayer(intptr_t value) {
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
        if (reinterpret_cast<intptr_t>(pLayer[s]) == value) return true;
    return false;
}

}  // namespace

std::vector<LAYER*> LAY_MenuOrder() {
    std::vector<LAYER*> layers;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) layers.push_back(pLayer[s]);
    if (bLayerListOrderAlpha == 1) {
        std::vector<std::string> names;
        for (const LAYER* l : layers) names.push_back(LAY_NameUtf8(l));
        const std::vector<int> rank = plat::RankTextsForPeople(names);
        std::vector<size_t> order(layers.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return rank[a] != rank[b] ? rank[a] < rank[b] : layers[a]->iNum < layers[b]->iNum;
        });
        std::vector<LAYER*> sorted;
        for (size_t k : order) sorted.push_back(layers[k]);
        return sorted;
    }
    std::sort(layers.begin(), layers.end(), [](const LAYER* a, const LAYER* b) { return a->iNum < b->iNum; });
    return layers;
}

std::string LAY_MenuItemText(const LAYER* l) {
    char number[16];
    std::snprintf(number, sizeof number, "%03i - ", l->iNum);
    return number + LAY_NameUtf8(l);
}

int LAY_BuildMenu(plat::Menu* menu) {
    if (!menu || !pLayer || iLastLayer < iFirstLayer) return 1;
    plat::DeleteMenuItems(menu, 0, -1);
    g_menuLayers.clear();
    for (const LAYER* l : LAY_MenuOrder()) {
        if (l->wFlags & LAYER_ANYLOCK) continue;
        // Shown literally: the menu's one metacharacter doubled.
        const int at = plat::AppendMenuItem(menu, plat::MenuLiteral(LAY_MenuItemText(l)), 0);
        plat::SetMenuItemProperty(menu, at, kPLAY, l->iNum);
        if (l == pLayerCur) plat::SetMenuItemStyle(menu, at, 4);
        g_menuLayers.push_back(l->iNum);
    }
    return plat::MenuItemCount(menu);
}

LAYER* LAY_MenuLayer(int index) {
    return index >= 0 && index < int(g_menuLayers.size()) ? LAY_GetPtr(g_menuLayers[size_t(index)]) : nullptr;
}

int LAY_ComboMenu(plat::Menu* menu) {
    LAY_BuildMenu(menu);
    for (size_t k = 0; k < g_menuLayers.size(); ++k)
        if (pLayerCur && g_menuLayers[k] == pLayerCur->iNum) return int(k);
    return -1;
}

namespace {

// Every toolbar combo of the layers shows that layer: the item of its number in the menu as built now. The current
// layer is shown as the current one, whatever item it comes to be: the items move with every layer made, renamed,
// locked or deleted, and the layer made current in many places.
void showLayer(const LAYER* l) {
    if (l && l == pLayerCur) {
        XControl_ShowComboValue(kComboMenuLayers, 0);
        return;
    }
    plat::Menu* menu = plat::NewMenu();
    if (!menu) return;
    LAY_BuildMenu(menu);
    plat::DisposeMenu(menu);
    for (size_t k = 0; l && k < g_menuLayers.size(); ++k)
        if (g_menuLayers[k] == l->iNum) {
            XControl_ShowComboValue(kComboMenuLayers, int(k) + 1);
            return;
        }
}

}  // namespace

bool LAY_ComboNotify(const CTRLNOTIFY& n) {
    switch (n.code) {
        case XCN_COMBOSELECT: {
            // A choice in a combo's menu carries the item's position; a layer made current elsewhere, the layer.
            if (!isLayer(n.value)) {
                LAYER* l = n.value >= 1 && n.extra == n.value - 1 ? LAY_MenuLayer(int(n.extra)) : nullptr;
                if (!l || l == pLayerCur || (l->wFlags & LAYER_ANYLOCK)) return true;
                LAY_ChangeCur(l, 1);
                if (hwndLayer) RedrawWindow(hwndLayer, nullptr, 0, 6);
                Info_UpdateFromExternalCommand(1);
            }
            showLayer(isLayer(n.value) ? reinterpret_cast<const LAYER*>(n.value) : pLayerCur);
            XToolBar_AllRedraw();
            return true;
        }
        case XCN_COMBOSETVALUE:
            if (isLayer(n.value)) showLayer(reinterpret_cast<const LAYER*>(n.value));
            XToolBar_AllRedraw();
            return true;
        case XCN_COMBOREFILL:
            XToolBar_AllRedraw();
            return true;
        case XCN_COMBOCREATE:
        case XCN_COMBOMEASURE:
            return true;
        default:
            return false;
    }
}
