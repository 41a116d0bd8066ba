// Menus and their command codes.
#include "shell/menus.h"
#include "shell/crash.h"

#include "shell/cmdlayouts.h"
#include "viewpoints/layoutedit.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "platform/events.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "shell/accel.h"
#include "shell/acceldlg.h"
#include "shell/cmddisplay.h"
#include "shell/cmdpovs.h"
#include "shell/cmdview.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/menucodes.h"
#include "interactive/dimtools.h"
#include "managers/combination.h"
#include "managers/imagepoolwin.h"
#include "model/block.h"
#include "drawing/cursor.h"
#include "model/layer.h"
#include "view/undo.h"
#include "windowing/clipboard.h"
#include "shell/stock.h"
#include "windowing/interface.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "windowing/tooltips.h"

int32_t iLastMenuFuncSelected = -1;
plat::Menu* hLastMenuRef = nullptr;
int32_t iLastItem = -1;

namespace {

constexpr int kLayersMenuId = 207;  // the Layers menu of the menu bar
// The blocks of the Construct menu: the chosen block's instances, the selected instances given another block.
constexpr int kBlocksOfChosenMenuId = 18;
constexpr int kBlocksOfSelectedMenuId = 20;

constexpr uint32_t code(const char (&s)[5]) { return plat::FourCC(s); }

// The codes whose menu keys reach a focused text field rather than the model.
bool keyGoesToTextField(uint32_t c) {
    return c != code("PLAY") && c != code("SSTY") && c != code("stCR") && c != code("stED") && c != code("stME");
}

// The identifier of a code made of decimal digits padded with blanks ("539 "), else 0.
int32_t commandOfDigits(uint32_t c) {
    int32_t id = 0;
    bool ended = false;
    for (int shift = 24; shift >= 0; shift -= 8) {
        char ch = char((c >> shift) & 0xFF);
        if (ch == ' ' && id > 0) ended = true;
        else if (ch >= '0' && ch <= '9' && !ended) id = id * 10 + (ch - '0');
        else return 0;
    }
    return id;
}

// The identifier a menu item stands for: its code's, or its digits'.
int32_t itemCommandId(uint32_t c) {
    int32_t id = Main_ConvertCommandToID(c);
    return id != -1 ? id : commandOfDigits(c) > 0 ? commandOfDigits(c) : -1;
}

MENUCOMMANDPROC g_menuCommandObserver = nullptr;

bool menuCommand(uint32_t c, uint32_t modifiers, bool fromMenuKey, const MENUITEMVALUES& values);

}  // namespace

void Main_SetMenuCommandObserver(MENUCOMMANDPROC proc) { g_menuCommandObserver = proc; }

bool Main_MenuCommand(uint32_t c, uint32_t modifiers, bool fromMenuKey, const MENUITEMVALUES& values) {
    if (c && g_menuCommandObserver) g_menuCommandObserver(c, false);
    const bool handled = menuCommand(c, modifiers, fromMenuKey, values);
    if (c && g_menuCommandObserver) g_menuCommandObserver(c, true);
    return handled;
}

namespace {

bool menuCommand(uint32_t c, uint32_t modifiers, bool fromMenuKey, const MENUITEMVALUES& values) {
    if (c == 0) return false;
    if (fromMenuKey && keyGoesToTextField(c) && hwndMain && plat::GetKeyboardFocus(plat::FrontWindow()) &&
        plat::GetControlKind(plat::GetKeyboardFocus(plat::FrontWindow())) == plat::ControlKind::Edit)
        return false;  // cut, copy and paste keys reach the text field
    // An item of a command that has no code of its own carries the identifier's digits ("539 ").
    int32_t id = itemCommandId(c);
    // While the accelerator dialog is open a menu choice selects its command there.
    if (id != -1 && !fromMenuKey && Accelerator_TakeMenuCommand(id)) return true;
    if (id != -1) {
        Command_OnCommand(hwndMain, id, 0, modifiers);
        return true;
    }
    if (Command_DrawingAreaSize(c)) return true;
    // The dynamic items whose data the program does not have yet answer not handled; any other code is a command.
    if (c == code("RPOV") || c == code("SPOV")) {
        if (Command_PovMenuItem(c, values.hasIndex, values.index, values.hasRunning, values.running)) return true;
        plat::LogLine("Menu item '" + plat::FourCCText(c) + "' not handled");
        return false;
    }
    if (c == code("COMB") && values.hasIndex && Combinaison_MenuShow(values.index)) return true;
    if ((c == code("BLOK") || c == code("BLKK")) && values.hasIndex) {
        INSTANCE_NewFather(values.index, c == code("BLKK") ? 1 : 0);
        return true;
    }
    if (c == code("RIMA") && values.hasIndex) {
        Image_Pool_HighlightImageAtIndex((values.index - 1) / 2);
        return true;
    }
    if (Command_LayoutMenuItem(c, values.hasIndex, values.index, values.hasRunning, values.running)) return true;
    if (c == code("MRUF") || c == code("MRUf") || c == code("RLAY") ||
        c == code("PLAY") || c == code("PLAN") || c == code("PROJ") || c == code("SCAL") || c == code("ENVF") ||
        c == code("SCSU") || c == code("SSTY") || c == code("CSTY") || c == code("SCST") || c == code("SHCH") ||
        c == code("COMB") || c == code("BLOK") || c == code("BLKK") || c == code("RIMA") || c == code("VIEW") ||
        c == code("WWWB") || c == code("XHlb") || c == code("XHlm") || c == code("XHls")) {
        plat::LogLine("Menu item '" + plat::FourCCText(c) + "' not handled");
        return false;
    }
    Command_OnCommand(hwndMain, int32_t(c), 0, modifiers);
    return true;
}

}  // namespace

void Main_OnMenuPopup(plat::Menu* menu) {
    // The layer combinations in the Layers menu, the layouts' views and the blocks of the Construct menu. (Recent
    // files and styles come with the subsystems that own them.)
    if (menu && plat::GetMenuId(menu) == kLayersMenuId) Combinaison_FillLayersMenu(menu);
    if (menu && plat::GetMenuId(menu) == kLayoutMenuId) PaperSpace_AddViewsToMenu(&PaperSpace, menu);
    if (menu && plat::GetMenuId(menu) == kBlocksOfChosenMenuId) BLOCKS_AddBlockstoMenu(menu, code("BLOK"));
    if (menu && plat::GetMenuId(menu) == kBlocksOfSelectedMenuId) BLOCKS_AddBlockstoMenu(menu, code("BLKK"));
    Image_Pool_BuildImageListinMenu(menu);
    FILE_ShowCompanionUtilityInMenu(menu);
}

int32_t Main_ItemTextNumber(int32_t id, int32_t state) {
    if (!(state & kCmdSecondText)) return 0;
    // The commands whose items have two texts: the first while unchecked, the second while checked.
    struct TwoTexts {
        int32_t id, first, second;
    };
    static const TwoTexts items[] = {
        {510, 3890, 3891},  // asking before layers go to the trash
        {596, 57, 56},      // the layer trash, open or closed
        {1069, 57, 56},     // the image pool's trash, open or locked
        {1195, 902, 903},   // the layer icons held in their places
    };
    for (const TwoTexts& t : items)
        if (t.id == id) return (state & kCmdChecked) ? t.second : t.first;
    return 0;
}

namespace {

// Why the command is off, from the commands that know what they lack (UTF-8; the dimension tools name the current
// layer as written); empty for the others.
std::string ownReason(int32_t id) {
    // The cause its enabling test said, else the one a tool family or the display knows; a command whose own
    // reasons the display gives says those first (they name what the shared gates only count).
    if (Display_GivesReasons(id)) {
        std::string own = plat::MacRomanToUtf8(Display_DisabledReason(id));
        if (!own.empty()) return own;
    }
    std::string reason = plat::MacRomanToUtf8(Command_DisabledWhy(id));
    if (reason.empty()) reason = DimTools_DisabledReason(id);
    return reason.empty() ? plat::MacRomanToUtf8(Display_DisabledReason(id)) : reason;
}

// The tooltip of a disabled item: its reason as a sentence, in UTF-8.
std::string disabledTip(int32_t id) {
    std::string reason = Main_DisabledReason(id);
    if (!reason.empty() && reason[0] >= 'a' && reason[0] <= 'z') reason[0] = char(reason[0] - 'a' + 'A');
    return reason + ".";
}

}  // namespace

void Main_OnMenuEnableItems(plat::Menu* menu, bool forKeyEvent) {
    if (!menu || forKeyEvent || plat::GetMenuId(menu) == 155) return;
    int count = plat::MenuItemCount(menu);
    Main_SetAcceleratorsInMenu(menu, count);
    for (int i = 0; i < count; ++i) {
        if (plat::Menu* sub = plat::MenuItemSubmenu(menu, i)) {
            // The block menus stand for the re-parenting commands and are offered by their rules.
            const int sid = plat::GetMenuId(sub);
            const int32_t stands = sid == kBlocksOfChosenMenuId ? 1151 : sid == kBlocksOfSelectedMenuId ? 1152 : 0;
            // The combinations' submenu (filled as the Layers menu opens, in the menu bar and in the layer window's
            // copy of it) is disabled while there is none to show.
            const bool noCombination =
                plat::MenuItemAt(menu, i).title == Combinaison_MenuTitle() && plat::MenuItemCount(sub) == 0;
            plat::EnableMenuItem(menu, i, !noCombination &&
                                              (!stands || !(Command_CommandAndState(nullptr, stands, 0, 0, 0, 0) & kCmdDisabled)));
            continue;
        }
        uint32_t c = plat::MenuItemAt(menu, i).command;
        if (c == code("MRUF")) c = code("opnf");
        int32_t id = itemCommandId(c);
        if (id < 300 || id > 1205) continue;
        int32_t state = Command_CommandAndState(nullptr, id, 0, 0, 0, 0);
        if (const int32_t text = Main_ItemTextNumber(id, state))
            plat::SetMenuItemText(menu, i, plat::MacRomanToUtf8(LS(text)));
        plat::CheckMenuItem(menu, i, (state & kCmdChecked) != 0);
        // While the accelerator dialog is open every command can be chosen, to be selected there; not the Help menu.
        if (hwndAccTb) state = plat::GetMenuId(menu) == 212 ? kCmdDisabled : 0;
        plat::EnableMenuItem(menu, i, (state & kCmdDisabled) == 0);
        // A disabled item says why beside itself, where the open menu cannot cover it as it covers the status bar.
        // Past the table of functions only the commands that know what they lack say it; one that said it takes it
        // off once it is enabled again.
        static std::set<int32_t> saidPast999;
        const bool says = (id <= 999 && Func_ById(id)) || Display_GivesReasons(id) || saidPast999.count(id) ||
                          ((state & kCmdDisabled) && !Command_DisabledWhy(id).empty());
        if (says) {
            plat::SetMenuItemHelp(menu, i, (state & kCmdDisabled) ? disabledTip(id) : std::string());
            if (id > 999 && (state & kCmdDisabled)) saidPast999.insert(id);
            else saidPast999.erase(id);
        }
    }
}

void Main_OnMenuTargetItem(plat::Menu* menu, int item, uint32_t c) {
    int32_t id = itemCommandId(c);
    std::string text;  // UTF-8: an item's own text may name a document or an image in any letters
    const FUNC* f = (id >= 300 && id <= 999) ? Func_ById(id) : nullptr;
    if (id >= 300 && id <= 999) {
        iLastMenuFuncSelected = id;
        iLastItem = item;
        hLastMenuRef = menu;
        if (f) text = plat::MacRomanToUtf8(f->szHelp);
    } else {
        iLastMenuFuncSelected = -1;
        iLastItem = -1;
        hLastMenuRef = nullptr;
        // What the interface file says the item does; else the item's own text stands as its help, without its
        // mnemonic marks.
        const std::string tip = plat::MenuItemAt(menu, item - 1).statusTip;
        text = tip.empty() ? plat::MenuItemShownTitle(menu, item - 1) : tip;
    }
    if (text.empty()) {
        text = "Menu Management failure\n";
        Sound(1);
    }
    if (!plat::MenuItemAt(menu, item - 1).enabled) {
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        text += " - ";
        text += Main_DisabledReason(id);
    }
    // To the status bar only: it is no tooltip, and the last tooltip stays the one Help on the Last Tooltip looks
    // up, even when it is chosen through the menus.
    SBAR_Action(SBAR_BACKCOLOR, 3, nullptr, 0, &COLOR_TIPYELLOW, 0, nullptr);
    SBAR_SetPaneTextUtf8(3, text);
}

const char* Main_DisabledReason(int32_t id) {
    // The first mode that the command's permissions refuse names the reason; any other refusal comes from what
    // the command needs of the model or the selection.
    static const char* const modes[13] = {
        "not while the view is being turned",       "not while the four views are shown",
        "not in this mode",                         "not while a zoom window is drawn",
        "not while the view is being panned",       "not while a dialog is open",
        "not in this mode",                         "not while a tool waits for a node",
        "not while a tool waits for a vector",      "not while a tool waits for a vector",
        "not while the object manager's snap tab is shown", "not while the object manager's data tab is shown",
        "not while the relief dialog is open"};
    if (const FUNC* f = (id >= 300 && id <= 999) ? Func_ById(id) : nullptr)
        for (int i = 0; i < 13; ++i)
            if (bFlag[i] == 1 && f->iPermission[i] == 0) return modes[i];
    // The commands that know what they lack say it.
    static std::string own;
    own = ownReason(id);
    if (!own.empty()) return own.c_str();
    return "not available now: it needs something the document or the selection does not hold";
}

void Main_SetAcceleratorsInMenu(plat::Menu* menu, int count) {
    if (!menu) return;
    if (count <= 0) count = plat::MenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (plat::MenuItemSubmenu(menu, i) || plat::MenuItemAlternate(menu, i)) continue;
        // The group: this head and the alternates right after it (Option first, then Control).
        int alternates = 0;
        while (i + 1 + alternates < count && plat::MenuItemAlternate(menu, i + 1 + alternates)) ++alternates;
        int32_t id = itemCommandId(plat::MenuItemAt(menu, i).command);
        if (id < 300 || id > 999) continue;
        int index = Func_IndexOf(id);
        if (index < 0 || !pAccel) continue;
        for (int k = 0; k <= alternates; ++k) plat::SetMenuItemKey(menu, i + k, 0, 0);
        const ACCELERATOR& a = pAccel[index];
        // Without a key: only the alternates' modifiers, which show nothing here.
        if (a.iKeyCap == 0) continue;
        uint32_t mods = ((a.uFlags & ACC_SHIFT) ? plat::kModShift : 0) | ((a.uFlags & ACC_CONTROL) ? plat::kModControl : 0) |
                        ((a.uFlags & ACC_OPTION) ? plat::kModOption : 0) | ((a.uFlags & ACC_COMMAND) ? plat::kModCmd : 0);
        // A key without a printing character shows by its glyph (the arrows, return, the function keys...).
        const uint32_t key = uint32_t(uint8_t(a.iKeyCap));
        int32_t glyph = 0;
        const bool byGlyph = XControl_KeyToGlyph(a.iKeyCap, a.iVirtualKey, &glyph);
        auto show = [&](int item, uint32_t modifiers) {
            if (byGlyph)
                plat::SetMenuItemKeyGlyph(menu, item, glyph, modifiers);
            else
                plat::SetMenuItemKey(menu, item, key, modifiers);
        };
        show(i, mods);
        if (mods & (plat::kModOption | plat::kModControl)) continue;  // the alternates show no key then
        for (int k = 1; k <= alternates; ++k)
            show(i + k, mods | (plat::MenuItemAlternate(menu, i + k) == plat::kModControl ? plat::kModControl
                                                                                          : plat::kModOption));
    }
}

void Main_SetAcceleratorsInMenuBar() {
    for (plat::Menu* m : plat::MenuBarMenus()) Main_SetAcceleratorsInMenu(m, 0);
}
