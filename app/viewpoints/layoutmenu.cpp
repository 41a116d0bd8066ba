// The layout menu of the menu bar and the layout combos of the toolbars: one builder of their entries, the lookup of
// a layout's entry and the combos' notifications.
#include <cstring>
#include <string>

#include "platform/events.h"
#include "platform/menus.h"
#include "viewpoints/layoutedit.h"
#include "viewpoints/povmenu.h"
#include "windowing/messages.h"
#include "windowing/interface.h"
#include "windowing/strings.h"
#include "windowing/toolbar.h"

namespace {

const uint32_t kIndex = plat::FourCC("INDX");
const uint32_t kRunning = plat::FourCC("MIDX");
const uint32_t kRLAY = plat::FourCC("RLAY");

int g_comboSelection = 0;  // the entry the combos show
// The new layout whose dialog was accepted is listed in the combos, under its name, while the editor is open on it
// and it is not stored yet.
bool g_newListed = false;

bool newListed(const PAPERSPACE* ps) { return g_newListed && ps == &PaperSpace && ps->current == -1 && ps->inPaperSpace; }

std::string literal(const char* name) { return PovMenu_LiteralName(name, std::strlen(name)); }

// The entries, appended to the menu: folders (bold italic, folder icon, a submenu of the layouts they name that
// exist; disabled without names), then the layouts in no folder.
void appendEntries(PAPERSPACE* ps, plat::Menu* m) {
    int32_t running = -1;
    auto item = [&](plat::Menu* menu, int index, int32_t mine) {
        const int at = plat::AppendMenuItem(menu, literal(ps->layouts[size_t(index)].name), kRLAY);
        plat::SetMenuItemProperty(menu, at, kIndex, index);
        plat::SetMenuItemProperty(menu, at, kRunning, mine);
    };
    for (const LAYOUTFOLDER& f : ps->folders) {
        const int32_t mine = ++running;
        plat::Menu* sub = PovMenu_AppendFolder(m, literal(f.name), !f.names.empty());
        if (!sub) continue;
        for (const auto& name : f.names) {
            const int index = DRAFTFOLDERS_GetLAYOUTIndexFromLAYOUTName(ps, name.data());
            if (index >= 0) item(sub, index, mine);
        }
    }
    for (size_t i = 0; i < ps->layouts.size(); ++i) {
        if (DRAFTFOLDERS_IsLayoutInAFolder(ps, &ps->layouts[i], nullptr) != -1) continue;
        item(m, int(i), ++running);
    }
}

void appendNoLayout(plat::Menu* m) {
    const int at = plat::AppendMenuItem(m, literal(LS(709)), 0);
    plat::EnableMenuItem(m, at, false);
}

}  // namespace

void PaperSpace_AddViewsToMenu(PAPERSPACE* ps, plat::Menu* m) {
    if (!ps || !m) return;
    if (plat::MenuItemCount(m) > kLayoutMenuFixedItems) plat::DeleteMenuItems(m, kLayoutMenuFixedItems, -1);
    plat::AppendMenuItem(m, "-", 0);
    // A layout just made, open in the editor and not stored yet, is listed too, as the combos list it.
    const bool listed = newListed(ps);
    if (ps->layouts.empty() && ps->folders.empty() && !listed) appendNoLayout(m);
    else appendEntries(ps, m);
    if (listed) {
        const int at = plat::AppendMenuItem(m, literal(ps->edit.name), 0);  // the editor is on it: no command
        plat::EnableMenuItem(m, at, false);
    }
}

int PaperSpace_PopupCreate(PAPERSPACE* ps, plat::Menu* m) {
    if (!ps || !m) return 0;
    plat::DeleteMenuItems(m, 0, -1);
    const bool listed = newListed(ps);
    if (ps->layouts.empty() && ps->folders.empty() && !listed) {
        appendNoLayout(m);
        return 1;
    }
    appendEntries(ps, m);
    if (listed) plat::AppendMenuItem(m, literal(ps->edit.name), 0);  // the editor is already on it: no command
    return plat::MenuItemCount(m);
}

void PaperSpace_ComboListNewLayout(PAPERSPACE* ps) {
    if (!ps) return;
    g_newListed = true;
    plat::Menu* m = plat::NewMenu();
    appendEntries(ps, m);
    const int at = plat::MenuItemCount(m);  // the new entry comes after every stored one
    plat::DisposeMenu(m);
    XControl_Notify(XCN_COMBOSELECT, 779, at + 1, at);
}

void PaperSpace_ComboForgetNewLayout() { g_newListed = false; }

int PaperSpace_LocateLayoutInComboMenu(PAPERSPACE* ps, plat::Menu* m, int layoutIndex) {
    const int n = m ? plat::MenuItemCount(m) : 0;
    if (layoutIndex == -1 && newListed(ps) && n > 0) return n - 1;  // the new layout's entry is the last
    if (!ps || ps->layouts.empty() || n == 0) return 0;
    if (layoutIndex < 0 || layoutIndex >= int(ps->layouts.size())) return n;
    const std::string name = literal(ps->layouts[size_t(layoutIndex)].name);
    for (int k = 0; k < n; ++k) {
        const plat::MenuItemInfo item = plat::MenuItemAt(m, k);
        if (item.command == kRLAY) {
            if (item.title != name) continue;
            int32_t running = 0;
            return plat::GetMenuItemProperty(m, k, kRunning, &running) ? running : 0;
        }
        // A folder of that name that lists the layout stands for it.
        for (const LAYOUTFOLDER& f : ps->folders) {
            if (literal(f.name) != item.title) continue;
            for (const auto& listed : f.names)
                if (std::strcmp(listed.data(), ps->layouts[size_t(layoutIndex)].name) == 0) return k;
        }
    }
    return n;
}

int PaperSpace_ComboMenu(plat::Menu* m) {
    PaperSpace_PopupCreate(&PaperSpace, m);
    return g_comboSelection;
}

int PaperSpace_ComboSelection() { return g_comboSelection; }

bool PaperSpace_ComboNotify(const CTRLNOTIFY& n) {
    switch (n.code) {
        case XCN_COMBOSELECT:
            g_comboSelection = int(n.extra);
            break;
        case XCN_COMBOSETVALUE: {
            if (int(n.value) >= 0) g_newListed = false;  // stored, or another layout shown
            plat::Menu* m = plat::NewMenu();
            PaperSpace_PopupCreate(&PaperSpace, m);
            g_comboSelection = PaperSpace_LocateLayoutInComboMenu(&PaperSpace, m, int(n.value));
            plat::DisposeMenu(m);
            break;
        }
        case XCN_COMBOCLEAR:
            g_newListed = false;
            g_comboSelection = 0;
            break;
        case XCN_COMBOREFILL:
        case XCN_COMBOCREATE:
        case XCN_COMBOMEASURE:
            return true;
        default:
            return false;
    }
    XControl_ShowComboValue(kComboMenuLayouts, g_comboSelection + 1);  // every toolbar combo of the layouts
    XToolBar_AllRedraw();
    return true;
}
