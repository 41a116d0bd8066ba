/*
 * Two lists, the working planes and the projections, share one set of helpers here, told apart by
 * a boolean. A small snapshot of the list concerned, rebuilt at each use, feeds the pop-up menus,
 * the toolbar combos and the redraw. A choice in a combo arrives as a notification, makes the
 * entry current, redraws the selection and is then announced again, so that the combos follow.
 * Positions are 0-based inside the lists and 1-based in notifications.
 */
#include "view/planemenu.h"

#include <cstring>

#include "platform/menus.h"
#include "platform/text.h"
#include "view/planes.h"
#include "view/selection.h"
#include "viewpoints/pov.h"
#include "windowing/interface.h"
#include "windowing/messages.h"
#include "windowing/strings.h"
#include "windowing/toolbar.h"

namespace {

struct List {
    int count;
    int current;
    int32_t menuId;
    uint32_t shownFlag;  // the point of view's flag that draws the current entry with the selection
    int emptyText;
};

// A null list counts as empty whatever its counter says, so callers test only the count before
// indexing.
List planes() { return {pPlan ? iNbPlan : 0, iNumCurPlan, kComboMenuPlanes, POV_SHOWPLANE, 511}; }
List projections() { return {pProj ? iNbProj : 0, iNumCurProj, kComboMenuProjections, POV_SHOWPROJECTION, 512}; }

int fill(plat::Menu* m, bool ofPlanes) {
    if (!m) return -1;
    const List l = ofPlanes ? planes() : projections();
    if (l.count <= 0) {
        plat::EnableMenuItem(m, plat::AppendMenuItem(m, plat::MacRomanToUtf8(LS(l.emptyText)), 0), false);
        return 0;
    }
    for (int i = 0; i < l.count; ++i) {
        // Shown literally: the menu's one metacharacter doubled.
        const std::string text = PlaneMenu_EntryText(ofPlanes ? pPlan[i].szName : pProj[i].szName, i);
        const int at = plat::AppendMenuItem(m, plat::MenuLiteral(text), 0);
        if (i == l.current) plat::CheckMenuItem(m, at, true);
    }
    // A current index outside the list answers item 0, and the loop above has then checked no
    // item.
    return l.current >= 0 && l.current < l.count ? l.current : 0;
}

// Every toolbar combo of the list shows entry `value` (1-based), or the current one when the value is outside it.
void show(bool ofPlanes, intptr_t value) {
    const List l = ofPlanes ? planes() : projections();
    const int shown = value >= 1 && value <= l.count ? int(value) : 0;
    XControl_ShowComboValue(l.menuId, shown);
    XToolBar_AllRedraw();
}

bool notify(bool ofPlanes, const CTRLNOTIFY& n) {
    if (n.code == XCN_COMBOSELECT) {
        // An empty list changes nothing; a chosen entry becomes current as the menu at the mouse makes it.
        if (!PlaneMenu_Choose(ofPlanes, int(n.value) - 1)) show(ofPlanes, 0);
    } else if (n.code == XCN_COMBOREFILL || n.code == XCN_COMBOSETVALUE) {
        show(ofPlanes, n.code == XCN_COMBOSETVALUE ? n.value : 0);
    } else if (n.code != XCN_COMBOCREATE && n.code != XCN_COMBOMEASURE) {
        return false;
    }
    return true;
}

}  // namespace

std::string PlaneMenu_EntryText(const char* name, int index) {
    // The length stops at 40, the size of the stored field, because a name that fills it has no
    // terminating zero.
    std::string t = plat::StoredNameToUtf8(std::string(name, strnlen(name, 40)));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (t.empty() || t == "-") t = std::to_string(index + 1);
    return t;
}

int PlaneMenu_FillPlanes(plat::Menu* menu) { return fill(menu, true); }
int PlaneMenu_FillProjections(plat::Menu* menu) { return fill(menu, false); }

bool PlaneMenu_Choose(bool ofPlanes, int index) {
    if (!(ofPlanes ? Plan_SetCurrent(index) : Proj_SetCurrent(index))) return false;
    const List l = ofPlanes ? planes() : projections();
    if (pCurPov) {
        // The flags are saved whole and put back after drawing, so a plane the user keeps hidden
        // is shown for this one drawing only.
        const uint32_t before = pCurPov->dwFlags;
        pCurPov->dwFlags |= l.shownFlag;
        Selection_Draw(-1);
        pCurPov->dwFlags = before;
    } else {
        Selection_Draw(-1);
    }
    XControl_Notify(XCN_COMBOSETVALUE, ofPlanes ? 363 : 364, index + 1, 0);
    return true;
}

bool Plan_ComboNotify(const CTRLNOTIFY& n) { return notify(true, n); }
bool Proj_ComboNotify(const CTRLNOTIFY& n) { return notify(false, n); }
