// The middle button (pan while held, or a pan mode after a click without moving) and the context menu of the
// right button, chosen by what lies under the pointer: a vector, a dimension, a selected facet, or the view.
#include <cstdio>
#include <initializer_list>
#include <string>

#include "dimensions/cotation.h"
#include "dimensions/cotops.h"
#include "dimensions/cotsel.h"
#include "dimensions/cotstyle.h"
#include "drawing/cursor.h"
#include "drawing/ctxmenu.h"
#include "drawing/match.h"
#include "drawing/mouse.h"
#include "exchange/quantity.h"
#include "model/facet.h"
#include "model/facetsearch.h"
#include "model/layer.h"
#include "model/vector.h"
#include "platform/menus.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell/stock.h"
#include "view/selection.h"
#include "viewpoints/povmenu.h"
#include "windowing/capture.h"
#include "windowing/dialog.h"
#include "windowing/messages.h"
#include "windowing/strings.h"

std::string sLastDrawContextMenu;

void DRAW_OnMButtonDown(HWND window, int x, int y, uint32_t modifiers) {
    if (bFlag[4] == 1) {
        bFlag[4] = 0;
        iCurCursorMode = iCursorModeBeforePan;
        bPanning = bPanningMoved = 0;
        ReleaseCapture();
        plat::PointF g = plat::GetGlobalMouse();
        ForwardMessage(window, kEventClassMZLT, kMZLT_MouseMove, uint32_t(int32_t(g.x)), uint32_t(int32_t(g.y)),
                       modifiers);
        return;
    }
    bFlag[4] = 1;
    iCursorModeBeforePan = iCurCursorMode;
    iCurCursorMode = 8;
    bPanning = 1;
    bPanningMoved = 1;  // the pan belongs to the middle button
    bPanStartedInALayoutView = DRAW_PressInLayoutView(x, y) ? 1 : 0;
    panningX = x, panningY = y;
    panningLastX = panningLastY = 0;
    SetCapture(window);
    ForwardMessage(hwndDraw, kEventClassMZLT, kMZLT_Cursor, 0, 1, 0);
}

namespace {

// A selected facet among those stacked under the point, visited from the front.
bool selectedFacetUnder(int x, int y) {
    if (iSelMode != 1 || Facet_SelectionCount() <= 0) return false;
    int firstSlot = -1, firstFacet = -1;
    for (int guard = 0; guard < 10000; ++guard) {
        int slot = -1, facet = -1;
        if (!Facet_Search(x, y, &slot, &facet)) return false;
        if (guard == 0) firstSlot = slot, firstFacet = facet;
        else if (slot == firstSlot && facet == firstFacet) return false;
        int pos;
        if (Facet_IsInSel(slot, facet, &pos)) return true;
    }
    return false;
}

int showMenu(const char* name, int gx, int gy, int left, int initial, void (*fill)(plat::Menu*)) {
    sLastDrawContextMenu = name;
    plat::Menu* m = UTIL_GetMenuFromNIB("VRKNibRes", name, nullptr);
    if (!m) return -1;
    if (fill) fill(m);
    int chosen = plat::PopUpMenuObjectAt(m, gx - left, gy, initial);
    plat::DisposeMenu(m);
    return chosen;
}

}  // namespace

// Item 4 needs a two-node dimension of a type that measures between them; items 12 and 13 need it to be the only
// selected one of its layer, 12 a type that can change, 13 a chain; 16 and 17 act on a single dimension.
void DRAW_FillDimensionMenu(plat::Menu* m) {
    const LAYER* layer = pLayer[iNumLayerOfPopUp];
    const COTATION& d = layer->pCotation[iNumDimOfPopUp];
    const int t = d.iType, n = d.iNbNode, s = layer->selCotation.iNb;
    auto among = [t](std::initializer_list<int> types) {
        for (int k : types)
            if (k == t) return true;
        return false;
    };
    plat::EnableMenuItem(m, 4, !(among({3, 6, 7, 8, 10, 12}) || n > 2));
    plat::EnableMenuItem(m, 14, true);
    if (s == 1) {
        plat::EnableMenuItem(m, 12, !among({8, 9, 10, 12}));
        plat::EnableMenuItem(m, 13, !((among({6, 7, 10}) && n < 4) || among({8, 9, 12}) || (t < 4 && n < 3)));
    } else {
        plat::EnableMenuItem(m, 12, false);
        plat::EnableMenuItem(m, 13, false);
    }
    if (Cotation_IsSelMultiple() > 1) {
        plat::EnableMenuItem(m, 16, false);
        plat::EnableMenuItem(m, 17, false);
    }
    // The dimension's link, shown as an item of its own that opens it.
    szCotationLink[0] = 0;
    const char* text = Cotation_GetText(&d);
    if (text && *text && DRAW_CotationLink(text, szCotationLink, sizeof szCotationLink) && szCotationLink[0]) {
        AppendMenuItem(m, "-", 0);
        AppendMenuItem(m, szCotationLink, plat::FourCC("WWWB"));   // as written
    }
    // The measured value, then the quantities of the selection, whose report goes to the clipboard at once.
    CDS style{};
    if (Cotation_CotationToCDS(&d, &style, 0)) {
        float value = 0;
        if (Quantitatif_GetDimensionValue(&d, &style, layer, &value)) {
            const int unit = style.Text.iUnit >= 0 && style.Text.iUnit < 14 ? style.Text.iUnit : 0;
            char item[256];
            std::snprintf(item, sizeof item, "%s %s %.10s%s", LS(649), FloatToString(value, 1, style.Text.iDecimals),
                          szWorldUnit[unit], style.iType == 7 ? "2" : " ");
            AppendMenuItem(m, "-", 0);
            AppendMenuItem(m, UTIL_MacRomanToUtf8(item), 0);
        }
        AppendMenuItem(m, "-", 0);
        const int quantities = AppendMenuItem(m, UTIL_MacRomanToUtf8(LS(672)), plat::FourCC("cQua"));
        int selected = 0;
        for (int l = iFirstLayer; l <= iLastLayer; ++l)
            if (pLayer[l]) selected += pLayer[l]->selCotation.iNb;
        if (selected == 1 && !Cotation_HasATrueMeasurement(&style))
            plat::EnableMenuItem(m, quantities, false);
        Cotation_CDSFree(&style);
    }
    Quantitatif_Export(1, 1, 1);
}

namespace {

// The dimension under P in selection mode 2: selected (alone unless Shift is held) when it was not, and its menu.
bool dimensionMenu(int x, int y, int gx, int gy) {
    int slot = -1, index = -1;
    if (iSelMode != 2 || !Cotation_Search(x, y, &slot, &index) || slot < 0 || !pLayer[slot]) return false;
    int position;
    if (!Cotation_IsInSel(slot, index, &position)) {
        if (!(plat::CurrentModifiers() & plat::kModShift)) Selection_Free(nullptr);
        Cotation_AddToSelection(pLayer[slot], index, true, false);
        Selection_Draw(-1);
    }
    iNumLayerOfPopUp = slot;
    iNumDimOfPopUp = index;
    plat::Menu* m = UTIL_GetMenuFromNIB("VRKNibRes", "PopUpCotations", nullptr);
    sLastDrawContextMenu = "PopUpCotations";
    if (!m) return true;
    DRAW_FillDimensionMenu(m);
    const int chosen = plat::PopUpMenuObjectAt(m, gx - 20, gy, 1);
    if (chosen >= 0 && plat::MenuItemAt(m, chosen).command == plat::FourCC("WWWB"))
        DRAW_OpenCotationLink(szCotationLink);
    plat::DisposeMenu(m);
    return true;
}

void fillViewMenu(plat::Menu* m) {
    char text[256];
    std::snprintf(text, sizeof text, "%s : %i x %i", LS(69), int(rectDrawWin.right - rectDrawWin.left),
                  int(rectDrawWin.bottom - rectDrawWin.top));
    AppendMenuItem(m, text, plat::FourCC("RSIZ"));
    PovMenu_AppendViewMenuSection(m);
}

// The menu while a tool runs: first the items that end the tool's step and cancel it (by their command names), then
// those of the view menu. Answers the chosen item, and which of them are the tool's two.
int showToolViewMenu(int gx, int gy, int* validateItem, int* cancelItem) {
    sLastDrawContextMenu = "PopUpDrawWin";
    plat::Menu* m = plat::NewMenu();
    const FUNC* validate = Func_ById(571);
    const FUNC* cancel = Func_ById(572);
    *validateItem = AppendMenuItem(m, validate ? validate->szName : "", 0);
    *cancelItem = AppendMenuItem(m, cancel ? cancel->szName : "", 0);
    AppendMenuItem(m, "-", 0);
    if (plat::Menu* view = UTIL_GetMenuFromNIB("VRKNibRes", "PopUpDrawWin", nullptr)) {
        for (int i = 0; i < plat::MenuItemCount(view); ++i)
            AppendMenuItem(m, plat::MenuItemAt(view, i).title, plat::MenuItemAt(view, i).command);
        plat::DisposeMenu(view);
    }
    fillViewMenu(m);
    const int chosen = plat::PopUpMenuObjectAt(m, gx - 10, gy, *validateItem);
    plat::DisposeMenu(m);
    return chosen;
}

}  // namespace

void DRAW_OnRButtonDown(HWND ignored, int gx, int gy) {
    (void)ignored;
    if (bCtrlKeyState || !hwndDraw) return;
    if (DRAW_InteractivePerspectiveHere()) {
        ForwardMessage(HWND_APPLICATION, kEventClassMZLT, kMZLT_Command, 524, 0, 0);
        return;
    }
    if (iGridChange != 0) return;
    Point p{int16_t(gy), int16_t(gx)};
    ScreenToClient(hwndDraw, &p);
    const int x = p.h, y = p.v;
    LAY_InitNeedPaint(&rectDrawWin);  // the searches look at the layers in the window
    if (!bInteractive) {
        LAYER* layer = nullptr;
        int a = -1, b = -1;
        if (Vector_Find(x, y, &layer, &a, &b, 0, 1) && layer && !LAY_IsLocked(layer)) {
            DRAW_XorMatchVector(layer->pNode[a].xs, layer->pNode[a].ys, layer->pNode[b].xs, layer->pNode[b].ys, 0);
            DRAW_PushClic(DRAW_ClicFromNode(layer, a));
            DRAW_PushClic(DRAW_ClicFromNode(layer, b));
            showMenu("PopUpVectors", gx, gy, 20, 2, nullptr);
            return;
        }
        if (dimensionMenu(x, y, gx, gy)) return;
        if (selectedFacetUnder(x, y)) {
            showMenu("PopUpFacets", gx, gy, 20, 0, nullptr);
            return;
        }
    }
    // The view menu (the layout menus belong to paper space, which this window does not show).
    plat::Menu* probe = UTIL_GetMenuFromNIB("VRKNibRes", "PopUpDrawWin", nullptr);
    int initial = -1;
    if (probe) {
        for (int i = 0; i < plat::MenuItemCount(probe); ++i)
            if (plat::MenuItemAt(probe, i).command == plat::FourCC("vp3i")) initial = i;
        plat::DisposeMenu(probe);
    }
    if (!bInteractive) {
        showMenu("PopUpDrawWin", gx, gy, 10, initial, &fillViewMenu);
        return;
    }
    // A tool runs: the menu also ends the tool's step (as Return does) or cancels the tool (as Escape does).
    int validateItem = -1, cancelItem = -1;
    const int chosen = showToolViewMenu(gx, gy, &validateItem, &cancelItem);
    if (chosen >= 0 && chosen == validateItem) Command_Post(571);
    else if (chosen >= 0 && chosen == cancelItem) Command_Post(572);
}
