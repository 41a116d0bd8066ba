// The toolbar manager's and the customisation dialog's operations: new toolbars by name, deletion and the row
// selected afterwards, showing and hiding, renaming, button sizes, the lists with locked toolbars, buttons put on a
// toolbar, taken off and reordered; the result kept by the environment file and restored; and the dialogs run.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bars_env.h"
#include "platform/drag.h"
#include "platform/files.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "platform/userpanes.h"
#include "shell/cmdsettings.h"
#include "windowing/dialog.h"
#include "windowing/tbdrag.h"
#include "windowing/tbmanager.h"

namespace {

// Gives the toolbar's commands in button order, with -1 standing for a separator, so one vector
// comparison checks order, count and separators together. A window without a record gives an empty
// vector, which differs from the {-1} of a toolbar holding one separator.
std::vector<int32_t> commands(HWND w) {
    std::vector<int32_t> out;
    const TBInfo* t = XToolBar_Record(w);
    for (int i = 0; t && i < t->iNbButton; ++i) out.push_back(t->pButton[i].uFlags & kBtnSeparator ? -1 : t->pButton[i].iIdm);
    return out;
}

// The stock index of the first non-separator button of a class.
int firstOfClass(int cls) {
    // The result is an index into the stock buttons, which XCustomize_InsertButton takes, and not
    // a command number. A class with nothing but separators gives -1.
    for (int i : XCustomize_ClassStockIndices(cls))
        if (!(XToolBar_StockButton(i).uFlags & kBtnSeparator)) return i;
    return -1;
}

// The first toolbar of the arrangement whose buttons may change.
HWND firstOpen() {
    // Takes the first match in the order of g_toolBars, or null when every toolbar is locked.
    // Tests use it to reach a toolbar of the loaded arrangement after making their own.
    for (HWND w : g_toolBars)
        if (!(XToolBar_Record(w)->uFlags & kTBLocked)) return w;
    return nullptr;
}

}  // namespace

// Tests here change process-wide settings: the administrator flag and, through XSetup_ResizeIcons,
// the button size given to new toolbars. TearDown puts them back even after a failed ASSERT, since
// otherwise a later test expecting 24-pixel buttons or a non-administrator would depend on the
// order of the run.
class ToolBarManagerTest : public BarsTest {
protected:
    void TearDown() override {
        bAdministrator = false;
        bResizeAll = true;
        BTN_X_INC = BTN_Y_INC = 24;
        BarsTest::TearDown();
    }
};

// A case with made false must leave g_toolBars as it was. The name "pilot_h" is refused without
// the administrator flag, while "pilot_v" with it gives a toolbar with the extra flag 0x4000 and
// buttons of 19 instead of 24. The title of 120 letters is cut to 95.
TEST_F(ToolBarManagerTest, NewToolbarsByName) {
    const std::string longName(120, 'x');
    struct Case { const char* name; bool admin; bool made; uint32_t flags; int size; size_t titleLength; };
    const Case cases[] = {
        {"Mine", false, true, 0x71F, 24, 4},
        {"", false, false, 0, 0, 0},
        {"pilot_h", false, false, 0, 0, 0},
        {"pilot_v", true, true, 0x471F, 19, 7},
        {longName.c_str(), false, true, 0x71F, 24, 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bAdministrator = c.admin;
        const size_t before = g_toolBars.size();
        HWND w = XSetup_NewToolBar(c.name);
        // Being an ASSERT, this also ensures that the record read below belongs to a window that
        // was made.
        ASSERT_EQ(w != nullptr, c.made);
        EXPECT_EQ(g_toolBars.size(), before + (c.made ? 1 : 0));
        if (!c.made) continue;
        const TBInfo* t = XToolBar_Record(w);
        // The mask 0x4FFF keeps the low twelve bits and 0x4000, so other high bits may differ
        // without failing the case.
        EXPECT_EQ(t->uFlags & 0x4FFF, c.flags);
        EXPECT_EQ(t->bVisible, 1);
        EXPECT_EQ(std::strlen(t->szTitle), c.titleLength);
        EXPECT_EQ(t->iButtonWidth, c.size);
        EXPECT_EQ(commands(w), std::vector<int32_t>{-1});  // one separator, waiting for buttons
    }
}

// The second number counts the rows left, so {3, 4, 2} is row 3 deleted out of five, with row 2
// selected next. Rows 0 and 1 keep their index, later rows give the one above, and with a single
// row left the answer is -1, no selection.
TEST_F(ToolBarManagerTest, TheRowSelectedAfterADeletion) {
    struct Case { int deleted, remaining, selected; };
    const Case cases[] = {{3, 4, 2}, {1, 4, 1}, {0, 1, -1}, {1, 1, -1}, {0, 4, 0}, {3, 3, 2}, {4, 4, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(XSetup_RowAfterDelete(c.deleted, c.remaining), c.selected) << c.deleted << " of " << c.remaining + 1;
}

TEST_F(ToolBarManagerTest, DeletingAToolbarUnlinksThePopupsThatOpenedIt) {
    ASSERT_TRUE(Environement_LoadFile(303, ""));
    HWND palette = XSetup_NewToolBar("Palette");
    HWND docked = XSetup_NewToolBar("Holder");
    ASSERT_TRUE(palette && docked);
    // A popup button refers to its toolbar by iID, not by window. The id is read now because the
    // palette's record is not to be used after the deletion.
    const int32_t id = XToolBar_Record(palette)->iID;
    TBButton popup;
    popup.uFlags = kBtnPopup;
    popup.iIcon = 1;
    popup.iIdm = 300;
    popup.iPopup = id;
    XToolBar_AddButton(docked, popup, 0);
    const size_t before = g_toolBars.size();
    ASSERT_TRUE(XSetup_DeleteToolBar(palette));
    EXPECT_EQ(g_toolBars.size(), before - 1);
    // The button itself stays on its toolbar; its iPopup goes back to 0, the value for no link, so
    // it does not keep the id of a toolbar that is gone.
    EXPECT_EQ(XToolBar_Record(docked)->pButton[0].iPopup, 0);
    // The same handle a second time must be refused, as it is no longer in the arrangement.
    EXPECT_FALSE(XSetup_DeleteToolBar(palette));
    // A docked toolbar leaves its dock.
    HWND top = firstOpen();
    // Makes sure the deletion below really takes the path of a docked toolbar; a floating one
    // would prove nothing about leaving the dock.
    ASSERT_FALSE(XToolBar_Record(top)->uFlags & kTBFloating);
    ASSERT_TRUE(XSetup_DeleteToolBar(top));
    EXPECT_EQ(std::count(g_toolBars.begin(), g_toolBars.end(), top), 0);
}

TEST_F(ToolBarManagerTest, ShowHideRenameAndButtonSizes) {
    ASSERT_TRUE(Environement_LoadFile(303, ""));
    HWND w = XSetup_NewToolBar("Mine");
    ASSERT_TRUE(w);
    // The toggle works from the record's bVisible, so the first call hides the new toolbar and the
    // second shows it again. Record and window are both checked after hiding, as they could drift
    // apart.
    ASSERT_TRUE(XSetup_ToggleToolBar(w));
    EXPECT_EQ(XToolBar_Record(w)->bVisible, 0);
    EXPECT_FALSE(plat::IsWindowVisible(w));
    ASSERT_TRUE(XSetup_ToggleToolBar(w));
    EXPECT_EQ(XToolBar_Record(w)->bVisible, 1);

    EXPECT_FALSE(XSetup_RenameToolBar(w, ""));
    EXPECT_STREQ(XToolBar_Record(w)->szTitle, "Mine");
    EXPECT_TRUE(XSetup_RenameToolBar(w, "Favourites"));
    EXPECT_STREQ(XToolBar_Record(w)->szTitle, "Favourites");
    // 95 bytes and the terminating zero fill bytes 0 to 95 of szTitle, which leaves 96 to 99 for
    // the mask checked below.
    EXPECT_TRUE(XSetup_RenameToolBar(w, std::string(200, 'y').c_str()));
    EXPECT_EQ(std::strlen(XToolBar_Record(w)->szTitle), 95u);
    // A title in other letters is kept as written and cut between two letters; the record's last four bytes (the
    // toolbar's own mask) stay; an older arrangement's Mac Roman title reads as its letters.
    TBInfo* t = XToolBar_Record(w);
    std::memcpy(t->szTitle + 96, "MASK", 4);
    EXPECT_TRUE(XSetup_RenameToolBar(w, "\u041c\u043e\u0438 \u5de5\u5177 \u0142"));
    EXPECT_EQ(XToolBar_TitleUtf8(t), "\u041c\u043e\u0438 \u5de5\u5177 \u0142");
    // Each of these letters takes two bytes in UTF-8, so "yy" and fifty of them make 102 bytes. A
    // cut at 95 would keep half a letter; the expected title stops at 94, which is "yy" and 46
    // whole letters (92 bytes).
    std::string l50;
    for (int i = 0; i < 50; ++i)
        l50 += "\u0142";
    EXPECT_TRUE(XSetup_RenameToolBar(w, ("yy" + l50).c_str()));
    EXPECT_EQ(XToolBar_TitleUtf8(t), "yy" + l50.substr(0, 92));
    EXPECT_EQ(std::string(t->szTitle + 96, 4), "MASK");
    // Five bytes are copied so that the terminating zero goes with the four letters and the old
    // title's tail is not read. The byte 0x8E is é in Mac Roman and cannot stand alone in UTF-8,
    // so the reader has to fall back to the older encoding.
    std::memcpy(t->szTitle, "Caf\x8E", 5);
    EXPECT_EQ(XToolBar_TitleUtf8(t), "Caf\u00e9");

    struct Size { int asked, applied; };
    // The sizes allowed run from 23 to 46: 22 and -5 are raised to 23, 47 is lowered to 46, and 30
    // passes unchanged.
    for (Size s : {Size{22, 23}, Size{47, 46}, Size{30, 30}, Size{-5, 23}}) EXPECT_EQ(XSetup_ClampButtonSize(s.asked), s.applied);
    // One toolbar, then all, and the new ones take the size.
    HWND other = firstOpen();
    // With false, the size goes to the given toolbar alone, so the other one still has its width
    // of 24.
    XSetup_ResizeIcons(false, w, 30, 28);
    EXPECT_EQ(XToolBar_Record(w)->iButtonWidth, 30);
    EXPECT_EQ(XToolBar_Record(w)->iButtonHeight, 28);
    EXPECT_EQ(XToolBar_Record(other)->iButtonWidth, 24);
    // With true, no window is needed. The sizes asked for lie outside the range on purpose: 47 by
    // 22 must arrive as 46 by 23, which shows that the resizing clamps too.
    XSetup_ResizeIcons(true, nullptr, 47, 22);
    EXPECT_EQ(XToolBar_Record(other)->iButtonWidth, 46);
    EXPECT_EQ(XToolBar_Record(other)->iButtonHeight, 23);
    EXPECT_EQ(XToolBar_Record(XSetup_NewToolBar("Later"))->iButtonWidth, 46);
}

TEST_F(ToolBarManagerTest, LockedToolbarsLeaveTheRebuiltListsOfNonAdministrators) {
    bAdministrator = true;
    HWND pilot = XSetup_NewToolBar("pilot_h");
    ASSERT_TRUE(pilot);
    // The flag is dropped after the toolbar is made, because the name "pilot_h" is refused to a
    // non-administrator.
    bAdministrator = false;
    // Counts the toolbar in the list, 1 or 0. With false the locked toolbar is listed even for a
    // non-administrator; with true it is left out unless the administrator flag is set.
    auto listed = [&](bool rebuilt) {
        auto l = XSetup_ListedToolBars(rebuilt);
        return std::count(l.begin(), l.end(), pilot);
    };
    EXPECT_EQ(listed(false), 1);
    EXPECT_EQ(listed(true), 0);
    // The flag stays set to the end of the test, so the refused insertion below shows that the
    // lock on the buttons holds for an administrator as well.
    bAdministrator = true;
    EXPECT_EQ(listed(true), 1);
    // Nor are their buttons changed.
    EXPECT_FALSE(XCustomize_InsertButton(pilot, firstOfClass(2), 0));
}

TEST_F(ToolBarManagerTest, ButtonsPutOnTakenOffAndReordered) {
    const std::vector<int> stock = XCustomize_ClassStockIndices(2);
    ASSERT_GE(stock.size(), 3u);
    for (size_t i = 0; i < stock.size(); ++i) {  // shown without leading, trailing or doubled separators
        const bool sep = XToolBar_StockButton(stock[i]).uFlags & kBtnSeparator;
        EXPECT_FALSE(sep && (i == 0 || i + 1 == stock.size() ||
                             (XToolBar_StockButton(stock[i - 1]).uFlags & kBtnSeparator)));
    }
    // Command numbers of the class's real buttons in stock order. They name the buttons in the
    // expected results, while the calls need stock indices, which the lambda below looks up again.
    std::vector<int32_t> ids;
    for (int i : stock)
        if (!(XToolBar_StockButton(i).uFlags & kBtnSeparator)) ids.push_back(XToolBar_StockButton(i).iIdm);
    ASSERT_GE(ids.size(), 3u);
    auto at = [&](int32_t idm) {
        for (int i : stock)
            if (XToolBar_StockButton(i).iIdm == idm) return i;
        return -1;
    };
    HWND w = XSetup_NewToolBar("Mine");
    // A new toolbar holds one separator, so position 1 is just behind it. The first real button
    // replaces that placeholder instead of joining it.
    ASSERT_TRUE(XCustomize_InsertButton(w, at(ids[0]), 1));
    EXPECT_EQ(commands(w), (std::vector<int32_t>{ids[0]}));  // the lone separator went
    ASSERT_TRUE(XCustomize_InsertButton(w, at(ids[1]), 99));  // past the end: appended
    // Position 0 puts the third button in front of the two already there, giving the order 2, 0, 1
    // from which the shifts below start.
    ASSERT_TRUE(XCustomize_InsertButton(w, at(ids[2]), 0));
    EXPECT_EQ(commands(w), (std::vector<int32_t>{ids[2], ids[0], ids[1]}));
    const int width = XToolBar_Record(w)->rcFloating.right - XToolBar_Record(w)->rcFloating.left;
    EXPECT_GT(width, 3 * 20);  // the window grew with its buttons

    // The rows run in turn on the same toolbar, so their order matters. Moves off either end are
    // refused and change nothing; then index 0 by 1 turns 2, 0, 1 into 0, 2, 1, and index 2 by -1
    // turns that into 0, 1, 2.
    struct Shift { int index, delta; bool done; std::vector<int32_t> after; };
    const Shift shifts[] = {
        {0, -1, false, {ids[2], ids[0], ids[1]}},
        {2, 1, false, {ids[2], ids[0], ids[1]}},
        {0, 1, true, {ids[0], ids[2], ids[1]}},
        {2, -1, true, {ids[0], ids[1], ids[2]}},
    };
    for (const Shift& s : shifts) {
        EXPECT_EQ(XCustomize_ShiftButton(w, s.index, s.delta), s.done) << s.index << " by " << s.delta;
        EXPECT_EQ(commands(w), s.after);
    }
    // Three buttons have the indices 0 to 2, so 3 is the first one out of range and must be
    // refused.
    EXPECT_FALSE(XCustomize_RemoveButton(w, 3));
    ASSERT_TRUE(XCustomize_RemoveButton(w, 1));
    EXPECT_EQ(commands(w), (std::vector<int32_t>{ids[0], ids[2]}));
    // Index 0 is removed twice because the remaining button moves down into its place.
    ASSERT_TRUE(XCustomize_RemoveButton(w, 0));
    ASSERT_TRUE(XCustomize_RemoveButton(w, 0));
    EXPECT_EQ(commands(w), std::vector<int32_t>{-1});  // an empty toolbar keeps its separator
    // The description is the command number in brackets, then "- " and the button's label; command
    // 300 would read "(300)- " followed by its label.
    EXPECT_EQ(XCustomize_Describe(XToolBar_StockButton(at(ids[0])), 0),
              "(" + std::to_string(ids[0]) + ")- " + XCustomize_GetLibelle(XToolBar_StockButton(at(ids[0])), true, 0));
}

TEST_F(ToolBarManagerTest, TheResultIsKeptByTheEnvironmentFile) {
    ASSERT_TRUE(Environement_LoadFile(303, ""));
    HWND w = XSetup_NewToolBar("Mine");
    ASSERT_TRUE(XCustomize_InsertButton(w, firstOfClass(2), 0));
    HWND standard = firstOpen();
    // Taken before the insertion, so that the reloaded standard arrangement can be told from the
    // changed one.
    const std::vector<int32_t> standardBefore = commands(standard);
    ASSERT_TRUE(XCustomize_InsertButton(standard, firstOfClass(2), 0));
    XSetup_RenameToolBar(standard, "Renamed");
    // Of the other standard toolbars, one hidden and one deleted.
    std::vector<HWND> others;
    for (HWND o : XSetup_ListedToolBars(true))
        if (o != standard && o != w) others.push_back(o);
    ASSERT_GE(others.size(), 2u);
    // The titles are copied into strings before the deletion, since they live inside the toolbars'
    // records.
    const std::string hidden = XToolBar_Record(others[0])->szTitle, deleted = XToolBar_Record(others[1])->szTitle;
    XSetup_ToggleToolBar(others[0]);
    XSetup_DeleteToolBar(others[1]);
    // Loading an arrangement replaces the toolbars, so what is compared afterwards is kept as
    // values and not through the old handles.
    const std::vector<int32_t> mine = commands(w), standardAfter = commands(standard);
    const std::string path = WinTestFolder() + "/toolbars.env";
    ASSERT_TRUE(Environement_SaveFile(path));
    ASSERT_TRUE(Environement_LoadFile(303, ""));  // back to the standard arrangement
    // Looks toolbars up by title, as the windows made by a load are new ones. The result is null
    // when no toolbar has the title.
    auto titled = [](const char* title) -> HWND {
        for (HWND t : g_toolBars)
            if (!std::strcmp(XToolBar_Record(t)->szTitle, title)) return t;
        return nullptr;
    };
    // Shows that the changes are gone before the file is read; without this step, finding "Mine"
    // later would not prove that it came from the file.
    EXPECT_FALSE(titled("Mine"));
    EXPECT_EQ(commands(firstOpen()), standardBefore);
    ASSERT_TRUE(Environement_LoadFile(0, path));
    ASSERT_TRUE(titled("Mine"));
    EXPECT_EQ(commands(titled("Mine")), mine);
    ASSERT_TRUE(titled("Renamed"));
    EXPECT_EQ(commands(titled("Renamed")), standardAfter);
    // A hidden toolbar is still saved, with bVisible 0, while a deleted one must not come back at
    // all.
    ASSERT_TRUE(titled(hidden.c_str()));
    EXPECT_EQ(XToolBar_Record(titled(hidden.c_str()))->bVisible, 0);
    EXPECT_FALSE(titled(deleted.c_str()));
    plat::FileDelete(path);
}

TEST_F(ToolBarManagerTest, TheDialogsRunFromTheirCommands) {
    // Connects the command numbers to the dialogs: below, 530 opens the customisation dialog and
    // 529 the toolbar manager.
    Command_InstallSettingsHandlers();
    ASSERT_TRUE(Environement_LoadFile(303, ""));
    // The customisation dialog: the first class's first button added to the chosen toolbar, then closed.
    HWND target = nullptr;
    int32_t added = 0;
    // The responder plays the user while the dialog is open. A failed ASSERT inside it leaves the
    // lambda but not the test, which is why the counter and the target are checked again after the
    // command returns.
    SetModalDialogResponder([&](HWND d) {
        ASSERT_EQ(d, hwndCustomizeTb);
        ControlRef combo = GrabCRef(d, plat::FourCC("Targ"), 0);
        // Row 0 of the combo box is taken to be the front of XSetup_ListedToolBars(true), and the
        // count read before the command relies on the same match.
        ComboBox_SetCurSel(combo, 0);
        target = XSetup_ListedToolBars(true).front();
        ListHandle btns = ListBox_GetHandleCtrl(d, plat::FourCC("Btns"), 0);
        ASSERT_GT(ListBox_GetCount(btns), 0);
        ListBox_SetCurSel(btns, 0);
        ListBox_DeselectAll(ListBox_GetHandleCtrl(d, plat::FourCC("Tbar"), 0));
        added = 1;
        plat::PressControl(GrabCRef(d, plat::FourCC("Add_"), 0));
        plat::PressControl(GrabCRef(d, plat::FourCC("OK__"), 0));
    });
    const size_t before = XToolBar_Record(XSetup_ListedToolBars(true).front())->iNbButton;
    Command_OnCommand(hwndMain, 530, 0, 0);
    plat::DispatchPostedEvents();
    EXPECT_EQ(added, 1);
    // The global handle must be null again once the dialog has closed, as the responders compare
    // against it to know which dialog they are given.
    EXPECT_EQ(hwndCustomizeTb, nullptr);
    ASSERT_TRUE(target);
    EXPECT_EQ(size_t(XToolBar_Record(target)->iNbButton), before + 1);
    // The manager: a toolbar hidden, then closed.
    SetModalDialogResponder([&](HWND d) {
        if (d != hwndSetupTb) return;
        ListBox_SetCurSel(ListBox_GetHandleCtrl(d, plat::FourCC("List"), 0), 0);
        plat::PressControl(GrabCRef(d, plat::FourCC("Show"), 0));
        plat::PressControl(GrabCRef(d, plat::FourCC("Tips"), 0));
        plat::PressControl(GrabCRef(d, plat::FourCC("OK__"), 0));
    });
    // The button "Tips" switches the state over, so the test has to start with tooltips on for the
    // last check to mean anything.
    ASSERT_TRUE(XControl_IsTooltipOn());
    HWND first = XSetup_ListedToolBars(false).front();
    Command_OnCommand(hwndMain, 529, 0, 0);
    plat::DispatchPostedEvents();
    // The responder holds references to this test's local variables, so it is removed before they
    // go out of scope.
    SetModalDialogResponder({});
    EXPECT_EQ(hwndSetupTb, nullptr);
    EXPECT_EQ(XToolBar_Record(first)->bVisible, 0);
    EXPECT_FALSE(XControl_IsTooltipOn());  // the toolbars' tooltips switched off
}

TEST_F(ToolBarManagerTest, ANewToolbarNamedInTheManagerIsFilledInTheCustomisationDialog) {
    Command_InstallSettingsHandlers();
    ASSERT_TRUE(Environement_LoadFile(303, ""));
    int sheets = 0;
    HWND filled = nullptr;
    // One responder serves the three dialogs that follow each other: the manager, the name sheet
    // and the customisation dialog. The first and last are known by their global handles, the
    // sheet by its "Name" control.
    SetModalDialogResponder([&](HWND d) {
        if (d == hwndSetupTb) {
            plat::PressControl(GrabCRef(d, plat::FourCC("NewT"), 0));
        } else if (d == hwndCustomizeTb) {
            // The dialog starts on the toolbar just made.
            filled = XSetup_ListedToolBars(true).back();
            ListBox_SetCurSel(ListBox_GetHandleCtrl(d, plat::FourCC("Btns"), 0), 0);
            plat::PressControl(GrabCRef(d, plat::FourCC("Add_"), 0));
            plat::PressControl(GrabCRef(d, plat::FourCC("OK__"), 0));
        } else if (GrabCRef(d, plat::FourCC("Name"), 0)) {
            // The name sheet: an empty name keeps it open, a name closes it.
            ++sheets;
            plat::PressControl(GrabCRef(d, plat::FourCC("OK__"), 0));
            Edit_SetTextCtl(GrabCRef(d, plat::FourCC("Name"), 0), "Mine");
            plat::PressControl(GrabCRef(d, plat::FourCC("OK__"), 0));
        }
    });
    const size_t before = g_toolBars.size();
    Command_OnCommand(hwndMain, 529, 0, 0);
    plat::DispatchPostedEvents();
    SetModalDialogResponder({});
    // OK__ was pressed twice, yet one sheet was seen: the empty name left the same sheet open
    // instead of bringing up another.
    EXPECT_EQ(sheets, 1);
    ASSERT_EQ(g_toolBars.size(), before + 1);
    ASSERT_TRUE(filled);
    EXPECT_STREQ(XToolBar_Record(filled)->szTitle, "Mine");
    // The toolbar holds just the first button of class 0, so the dialog opened on that class and
    // the new toolbar's separator was replaced.
    EXPECT_EQ(commands(filled), std::vector<int32_t>{XToolBar_StockButton(XCustomize_ClassStockIndices(0).front()).iIdm});
}

TEST_F(ToolBarManagerTest, APopupButtonPickedOnItsToolbarIsLinkedAndUnlinkedAndTheListFollowsDocking) {
    HWND palette = XSetup_NewToolBar("Palette");
    HWND opener = XSetup_NewToolBar("Opener");
    ASSERT_TRUE(palette && opener);
    // A stock button is copied for its icon and command, then turned into a popup button with no
    // link, since iPopup is 0.
    TBButton popup = XToolBar_StockButton(firstOfClass(0));
    popup.uFlags = kBtnPopup;
    popup.iPopup = 0;
    ASSERT_TRUE(XToolBar_AddButton(opener, popup, 0));
    // The click below is aimed with the button's rc, so the toolbar is refitted once the button is
    // on it.
    XToolBar_Refit(opener);
    const int32_t paletteId = XToolBar_Record(palette)->iID;
    TBButton* picked = nullptr;
    int rowAfterDocking = -1;
    HWND docked = nullptr;
    SetModalDialogResponder([&](HWND d) {
        if (d != hwndSetupTb) return;
        ControlRef link = GrabCRef(d, plat::FourCC("Link"), 0), unlink = GrabCRef(d, plat::FourCC("Ulnk"), 0);
        EXPECT_FALSE(plat::IsControlEnabled(link));
        // A click on the popup button picks it (the toolbars stay usable while the manager is open).
        const Rect r = XToolBar_Record(opener)->pButton[0].rc;
        EXPECT_TRUE(XToolBar_OnLButtonDown(opener, r.left + 3, r.top + 3, 0, true));
        XToolBar_OnLButtonUp(opener, r.left + 3, r.top + 3, 0);
        // The pick is kept in two globals, the toolbar's window and the button's index. It enables
        // "Link" but not "Ulnk", because the button has no toolbar to unlink yet.
        EXPECT_EQ(hwndButtonPopup, opener);
        EXPECT_EQ(iNumButtonPopup, 0);
        EXPECT_TRUE(plat::IsControlEnabled(link));
        EXPECT_FALSE(plat::IsControlEnabled(unlink));
        std::vector<HWND> rows = XSetup_ListedToolBars(true);
        ListHandle list = ListBox_GetHandleCtrl(d, plat::FourCC("List"), 0);
        // Rows of the list follow XSetup_ListedToolBars(true), so the palette's position in that
        // vector is the row to select.
        ListBox_SetCurSel(list, int(std::find(rows.begin(), rows.end(), palette) - rows.begin()));
        plat::PressControl(link);
        picked = &XToolBar_Record(opener)->pButton[0];
        EXPECT_EQ(picked->iPopup, paletteId);
        EXPECT_TRUE(plat::IsControlEnabled(unlink));
        // The palette docked meanwhile: the list is rebuilt on its new window.
        Rect top{};
        GetClientRectGlobal(hwndMain, &top);
        // The rectangle is given as top, left, bottom, right: 30 wide and 23 high, starting 300 to
        // the right of the main window's left edge. Docking returns a new window, so the handle in
        // palette is not used from here on.
        docked = XToolBar_Dock(palette, kTBTop, Rect{top.top, int16_t(top.left + 300), int16_t(top.top + 23),
                                                     int16_t(top.left + 330)});
        // The list catches up through a posted event. Until it is dispatched, the rows and the
        // selection would still be those from before the docking.
        plat::DispatchPostedEvents();
        rows = XSetup_ListedToolBars(true);
        rowAfterDocking = ListBox_GetCurSel(list);
        EXPECT_EQ(rows[size_t(rowAfterDocking)], docked);
        plat::PressControl(unlink);
        EXPECT_EQ(XToolBar_Record(opener)->pButton[0].iPopup, 0);
        plat::PressControl(GrabCRef(d, plat::FourCC("OK__"), 0));
    });
    SetupToolBar();
    SetModalDialogResponder({});
    // These two are set inside the responder, so they show that it ran through the linking and the
    // docking.
    EXPECT_TRUE(picked);
    EXPECT_TRUE(docked);
    EXPECT_EQ(hwndButtonPopup, nullptr);  // the pick ends with the manager
}

TEST_F(ToolBarManagerTest, ButtonsDraggedFromTheIconAreaWithEveryToolbarOnOneLineMeanwhile) {
    Command_InstallSettingsHandlers();
    ASSERT_TRUE(Environement_LoadFile(303, ""));
    HWND target = firstOpen();
    ASSERT_TRUE(target);
    // A floating toolbar on two rows.
    std::vector<TBButton> bs = {XToolBar_StockButton(0), XToolBar_StockButton(1), XToolBar_SeparatorButton(),
                                XToolBar_StockButton(2), XToolBar_StockButton(4)};
    TBInfo two;
    two.bVisible = 1;
    two.iID = XToolBar_GetNewId();
    two.uFlags = kTBFloating;
    two.iNbButton = int(bs.size());
    two.pButton = bs.data();
    HWND rows = XToolBar_Create(hwndMain, two);
    ASSERT_TRUE(rows);
    TBInfo* rt = XToolBar_Record(rows);
    ASSERT_GE(rt->iNbSize, 3);
    // Size 2 is the third of the toolbar's possible sizes, hence the check for at least three
    // before it. Snapping to it breaks the buttons over lines, and the mask saved next records
    // where.
    ASSERT_GE(XToolBar_SnapToSize(rows, rt->pSizes[2].width, rt->pSizes[2].height), 2);
    const uint32_t mask = rt->uLineBreaks;
    ASSERT_NE(mask, 0u);
    const size_t before = size_t(XToolBar_Record(target)->iNbButton);
    std::vector<plat::DragRequest> drags;
    int32_t carried = 0;
    SetModalDialogResponder([&](HWND d) {
        if (d != hwndCustomizeTb) return;
        EXPECT_EQ(XToolBar_Record(rows)->uLineBreaks, 0u);  // one line while customising
        ControlRef pane = GrabCRef(d, plat::FourCC("Icon"), 0);
        ASSERT_TRUE(pane);
        // The icon area shows the class's icons.
        plat::PixelMap* shown = plat::RenderControl(pane);
        ASSERT_TRUE(shown);
        // Counts pixels whose strongest and weakest colour parts differ by more than 60, over
        // three cells of 23 pixels starting at 4. A grey such as C0C0C0 differs by 0 and does not
        // count, while C04020 differs by 160, so empty grey cells cannot pass.
        int coloured = 0;
        for (int y = 4; y < 27; ++y)
            for (int x = 4; x < 4 + 23 * 3; ++x) {
                uint32_t p = plat::GetPixel(shown, x, y);
                int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
                coloured += std::max({r, g, b}) - std::min({r, g, b}) > 60;
            }
        plat::DisposePixelMap(shown);
        EXPECT_GT(coloured, 30);
        // The first button pressed there is dragged onto the toolbar's first button and dropped.
        plat::SetDragResponder([&](const plat::DragRequest& r) {
            drags.push_back(r);
            TBButton b;
            int32_t source = -1, index = -1;
            EXPECT_TRUE(XToolBar_ButtonFromDragData(r.flavours[0].data, &b, &source, &index));
            // A button from the icon area carries 0 as its source. Its command is kept so that the
            // toolbar can be checked for the very button that was dragged.
            EXPECT_EQ(source, 0);
            carried = b.iIdm;
            plat::DropRequest drop;
            drop.flavours = r.flavours;
            // The point lies 3 to the right of and 5 below the corner of the toolbar's content,
            // over its first button, so the drop has to insert at index 0.
            plat::Rect c = plat::GetWindowContentBounds(target);
            drop.location = plat::PointF{double(c.left + 3), double(c.top + 5)};
            // The calls follow the course of a real drag: enter, move inside, drop, leave.
            plat::DeliverDragTrack(target, plat::kDragTrackingEnterWindow, drop);
            plat::DeliverDragTrack(target, plat::kDragTrackingInWindow, drop);
            plat::DeliverDrop(target, drop);
            plat::DeliverDragTrack(target, plat::kDragTrackingLeaveWindow, drop);
            return plat::noErr;
        });
        // The first cell starts at 4 and is 23 wide, so 4 + 11 is its middle. The drag responder
        // is set before this press because the press itself starts the drag.
        plat::SendPaneMouse(pane, plat::PaneMouse::Down, plat::PointF{4 + 11, 4 + 11}, 1, 0);
        plat::SetDragResponder({});
        // Pressed beside the buttons: no drag.
        plat::SendPaneMouse(pane, plat::PaneMouse::Down, plat::PointF{600, 100}, 1, 0);
        plat::PressControl(GrabCRef(d, plat::FourCC("OK__"), 0));
    });
    Command_OnCommand(hwndMain, 530, 0, 0);
    plat::DispatchPostedEvents();
    SetModalDialogResponder({});
    // Exactly one drag must have been recorded, which also makes reading drags[0] below valid.
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].flavours[0].type, plat::FourCC("BUTN"));
    const TBInfo* t = XToolBar_Record(target);
    ASSERT_EQ(size_t(t->iNbButton), before + 1);
    EXPECT_EQ(t->pButton[0].iIdm, carried);
    // Back on its two rows afterwards.
    EXPECT_EQ(XToolBar_Record(rows)->uLineBreaks, mask);
}
