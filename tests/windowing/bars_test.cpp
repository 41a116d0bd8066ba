// The interface toolkit: the control block's services, the status bar, dialog bars with their placement and
// snapping, the quick-dialogs bar, the snap options bar and the stamp navigator.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bars_env.h"
#include "platform/text.h"
#include "platform/userpanes.h"
#include "windowing/strings.h"
#include "windowing/tooltips.h"
#include "windowing/fold.h"
#include <cmath>

#include "display/lights/sources2.h"
#include "display/sunstudy/sunbar.h"
#include "panels/linestyle.h"
#include "drawing/drawwin.h"
#include "managers/imagepool.h"
#include "managers/imagepoolwin.h"
#include "managers/layermenu.h"
#include "managers/layerwin.h"
#include "managers/objectmanager.h"
#include "model/node.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "drawing/match.h"
#include "shell/command.h"
#include "panels/grid.h"
#include "shell/globals.h"
#include "windowing/dialog.h"
#include "windowing/messages.h"
#include "windowing/strings.h"

// ---- Keys and accelerators ---------------------------------------------------------------------------------

TEST(InterfaceKeys, GlyphsOfKeysAndFunctionKeys) {
    struct Case {
        int32_t character, vk;
        bool answer;
        int32_t glyph;  // -7: untouched
    } cases[] = {{16, 122, true, 111}, {16, 111, true, 122}, {16, 113, true, 137}, {16, 50, true, -7},
                 {13, -1, true, 11},   {127, -1, true, 28},  {28, -1, true, 100}, {'A', -1, false, -7},
                 {int32_t(0x8D), -1, false, -7}};
    for (const Case& c : cases) {
        int32_t glyph = -7;
        EXPECT_EQ(XControl_KeyToGlyph(c.character, c.vk, &glyph), c.answer) << c.character << " " << c.vk;
        EXPECT_EQ(glyph, c.glyph) << c.character << " " << c.vk;
    }
}

TEST(InterfaceKeys, AcceleratorTextAndGlyphForms) {
    ACCELERATOR a;
    a.iKeyCap = 'A';
    a.uFlags = ACC_SHIFT | ACC_COMMAND;
    char text[128];
    XControl_AcceleratorKeyToString(a, text, sizeof text, 1);
    EXPECT_EQ(std::string(text), std::string(LS(598)) + LS(601) + "A");
    XControl_AcceleratorKeyToString(a, text, sizeof text, 0);
    EXPECT_EQ(std::string(text), std::string("\x05\x11") + "A");
    a = ACCELERATOR();
    a.iKeyCap = 16, a.iVirtualKey = 122;
    XControl_AcceleratorKeyToString(a, text, sizeof text, 1);
    EXPECT_STREQ(text, "F1");
    a.iVirtualKey = 50;  // a function key not listed: nothing after the modifiers
    a.uFlags = ACC_OPTION;
    XControl_AcceleratorKeyToString(a, text, sizeof text, 1);
    EXPECT_STREQ(text, LS(600));
    a = ACCELERATOR();
    a.iKeyCap = 4;
    XControl_AcceleratorKeyToString(a, text, sizeof text, 1);
    EXPECT_STREQ(text, "Bottom");
    a.iKeyCap = 8;
    XControl_AcceleratorKeyToString(a, text, sizeof text, 2);
    EXPECT_STREQ(text, "\x17");
    // A small buffer is never overrun.
    char small[4];
    a.iKeyCap = 127, a.uFlags = ACC_SHIFT | ACC_CONTROL | ACC_OPTION | ACC_COMMAND;
    XControl_AcceleratorKeyToString(a, small, sizeof small, 1);
    EXPECT_LT(std::strlen(small), sizeof small);
}

// ---- The control block -------------------------------------------------------------------------------------

TEST_F(BarsTest, TheTrueClientAreaLosesTheOccupiedDocksAndTheShownStatusBar) {
    Rect base{};
    GetClientRectGlobal(hwndMain, &base);
    Rect r = base;
    XControl_GetTrueClientRect(&r);
    EXPECT_EQ(r.left, base.left);  // no dock occupied
    EXPECT_EQ(r.bottom, base.bottom - SBAR_GetHeight(hStatusBar));
    // Only the left dock occupied, 40 wide: the left edge moves by 42.
    g_dockCounts[2] = 1;
    plat::SetWindowContentBounds(g_dockWindows[2], plat::Rect{base.left, base.top, base.left + 40, base.bottom});
    int frame = plat::GetWindowFrameBounds(g_dockWindows[2]).width();
    r = base;
    XControl_GetTrueClientRect(&r);
    EXPECT_EQ(r.left, base.left + frame + 2);
    // A hidden status bar does not reduce the bottom.
    SBAR_Action(SBAR_HIDE, 0, nullptr, 0, nullptr, 0, hwndStatusBar);
    r = base;
    XControl_GetTrueClientRect(&r);
    EXPECT_EQ(r.bottom, base.bottom);
    g_dockCounts[2] = 0;
    SBAR_Action(SBAR_SHOW, 0, nullptr, 0, nullptr, 0, hwndStatusBar);
}

TEST_F(BarsTest, ButtonsOfUnknownCommandsAreDisabledAndAToolbarOfThemOnlyGoes) {
    auto make = [&](std::vector<TBButton> buttons) {
        TBInfo t;
        t.bVisible = 1;
        t.iID = XToolBar_GetNewId();
        t.uFlags = kTBFloating;
        t.rcFloating = Rect{200, 200, 230, 300};
        t.iNbButton = int(buttons.size());
        t.pButton = buttons.data();
        return XToolBar_Create(hwndMain, t);
    };
    auto button = [](int idm, uint32_t flags = kBtnPush) {
        TBButton b;
        b.uFlags = flags, b.iIcon = 1, b.iIdm = idm, b.iIdmShift = idm;
        return b;
    };
    TBButton sep;
    sep.uFlags = kBtnSeparator;
    HWND gone = make({button(5000), button(5001), button(5002)});
    HWND kept = make({button(5000), sep, button(5001)});
    HWND fine = make({button(300), button(5000)});
    ASSERT_TRUE(gone && kept && fine);
    XControl_ButtonCheck(iFuncIdMax);
    ASSERT_EQ(g_toolBars.size(), 2u);
    EXPECT_EQ(g_toolBars[0], kept);
    TBInfo* k = XToolBar_Record(kept);
    EXPECT_EQ(k->pButton[0].uState, kBtnDisabled);
    EXPECT_EQ(k->pButton[2].uState, kBtnDisabled);
    EXPECT_EQ(k->pButton[0].iIdmShift, 0);
    TBInfo* f = XToolBar_Record(fine);
    EXPECT_NE(f->pButton[0].uState, kBtnDisabled);
    EXPECT_EQ(f->pButton[0].iIdmShift, 300);
}

TEST_F(BarsTest, TheComboSearchResumesAcrossToolbars) {
    auto make = [&](int menu) {
        TBButton plain, combo;
        plain.uFlags = kBtnPush, plain.iIdm = 300;
        combo.uFlags = kBtnCombo, combo.iIdm = 365, combo.iPopup = menu;
        std::vector<TBButton> b = {plain, combo};
        TBInfo t;
        t.bVisible = 1;
        t.iID = XToolBar_GetNewId();
        t.uFlags = kTBFloating;
        t.rcFloating = Rect{300, 300, 330, 400};
        t.iNbButton = 2;
        t.pButton = b.data();
        return XToolBar_Create(hwndMain, t);
    };
    HWND a = make(10), b = make(10);
    int tb = 0, bi = 0;
    HWND w = nullptr;
    TBButton* found = nullptr;
    ASSERT_TRUE(XControl_FindComboButton(10, &w, &found, &tb, &bi));
    EXPECT_EQ(w, a);
    ASSERT_TRUE(XControl_FindComboButton(10, &w, &found, &tb, &bi));
    EXPECT_EQ(w, b);
    EXPECT_EQ(found->iIdm, 365);
    EXPECT_FALSE(XControl_FindComboButton(10, &w, &found, &tb, &bi));
}

// Every layer combo of the toolbars shows the current layer: the combos of two toolbars when a layer is made
// current, and a combo added later at once.
TEST_F(BarsTest, EveryLayerComboShowsTheCurrentLayer) {
    Main_InstallComboMenus();
    LAYER* before = pLayerCur;
    LAYER* first = LAY_Create(1, 0, 0);
    LAYER* second = LAY_Create(2, 0, 0);
    ASSERT_TRUE(first && second);
    LAY_ChangeCur(first, 0);
    TBButton combo;
    combo.uFlags = kBtnCombo, combo.iIdm = 387, combo.iComboWidth = 120;
    auto make = [&](int top) {
        std::vector<TBButton> b = {combo};
        TBInfo t;
        t.bVisible = 1;
        t.iID = XToolBar_GetNewId();
        t.uFlags = kTBFloating;
        t.rcFloating = Rect{int16_t(top), 300, int16_t(top + 30), 430};
        t.iNbButton = 1;
        t.pButton = b.data();
        return XToolBar_Create(hwndMain, t);
    };
    HWND bars[] = {make(300), make(400)};
    // What a combo shows: the text of the item its control holds (none: the item its owner holds current).
    auto shown = [](HWND w, int index) {
        const TBButton& b = XToolBar_Record(w)->pButton[index];
        return XToolBar_ComboValueText(b.iIdm, int(b.uControl));
    };
    auto text = [](const LAYER* l) { return LAY_MenuItemText(l); };
    for (HWND w : bars) EXPECT_EQ(shown(w, 0), text(first));
    // Made current as a click on its icon makes it: both combos show it.
    LAY_ChangeCur(second, 0);
    XControl_Notify(XCN_COMBOSELECT, 387, reinterpret_cast<intptr_t>(second), 0);
    for (HWND w : bars) EXPECT_EQ(shown(w, 0), text(second));
    ASSERT_EQ(XToolBar_AddButton(bars[0], combo, 1), 1);
    EXPECT_EQ(shown(bars[0], 1), text(second));
    // A layer chosen in a combo's menu (its item, 1-based, and its place) becomes current, shown by both.
    int item = -1;
    for (int k = 0; k < 3 && item < 0; ++k)
        if (LAY_MenuLayer(k) == first) item = k;
    ASSERT_GE(item, 0);
    XControl_Notify(XCN_COMBOSELECT, 387, item + 1, item);
    EXPECT_EQ(pLayerCur, first);
    for (HWND w : bars) EXPECT_EQ(shown(w, 0), text(first));
    // The items move (a layer listed before it locked, so left out of the menu): the combos still show it.
    LAY_ChangeCur(second, 0);
    XControl_Notify(XCN_COMBOSELECT, 387, reinterpret_cast<intptr_t>(second), 0);
    const uint16_t flags = first->wFlags;
    first->wFlags |= LAYER_LOCKED;
    for (HWND w : bars) EXPECT_EQ(shown(w, 0), text(second));
    first->wFlags = flags;
    if (before) LAY_ChangeCur(before, 0);
    LAY_Delete(second, 0);
    LAY_Delete(first, 0);
}

// ---- The status bar ----------------------------------------------------------------------------------------

TEST_F(BarsTest, StatusBarTextsColoursAndTheirDrawing) {
    int before = SBAR_DrawCount(3);
    SBAR_Action(SBAR_SETTEXT, 3, "same", 0, nullptr, 0, hwndStatusBar);
    SBAR_Action(SBAR_SETTEXT, 3, "same", 0, nullptr, 0, hwndStatusBar);
    EXPECT_EQ(SBAR_DrawCount(3), before + 1);  // the same text twice draws once
    std::string longText(300, 'x');
    SBAR_Action(SBAR_SETTEXT, 3, longText.c_str(), 0, nullptr, 0, hwndStatusBar);
    EXPECT_EQ(SBAR_PaneState(3)->text.size(), 254u);
    SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 3, nullptr, 35, &COLOR_TIPYELLOW, 0, hwndStatusBar);
    EXPECT_EQ(SBAR_PaneState(3)->text, LS800(35));
    EXPECT_EQ(SBAR_PaneState(3)->rgbBack.blue, 0x8CCC);
    // A text naming a file, given in UTF-8: shown as written, the record holding its nearest Mac Roman; a message of
    // the program's own in a path's place; the next text replaces either.
    SBAR_SetPaneTextUtf8(3, "Бюро 事务所 ł.vrxx");
    EXPECT_EQ(SBAR_PaneState(3)->shown, "Бюро 事务所 ł.vrxx");
    EXPECT_EQ(SBAR_PaneState(3)->text, "???? ??? ?.vrxx");
    SBAR_SetPaneTextUtf8(3, UTIL_ShownParamText("Cannot create the file ^0 \xA5", "/home/u/п/café.txt"));
    EXPECT_EQ(SBAR_PaneState(3)->shown, "Cannot create the file /home/u/п/café.txt •");
    SBAR_Action(SBAR_SETTEXT, 3, "???? ??? ?.vrxx", 0, nullptr, 0, hwndStatusBar);  // the record's very text
    EXPECT_EQ(SBAR_PaneState(3)->shown, "???? ??? ?.vrxx");
    SBAR_SetPaneTextUtf8(3, "Дом");
    SBAR_Action(SBAR_SETTEXT, 3, nullptr, 35, nullptr, 0, hwndStatusBar);
    EXPECT_EQ(SBAR_PaneState(3)->shown, plat::MacRomanToUtf8(LS800(35)));
    // The alert: red while drawn, light blue-grey from the next drawing on.
    char alert[] = "\x05" "Alert";
    SBAR_Action(SBAR_ALERTTEXT, 1, alert, 0, nullptr, 0, hwndStatusBar);
    EXPECT_EQ(SBAR_PaneState(1)->text, "Alert");
    EXPECT_EQ(hStatusBar->pane[1].rgbBack.red, 0x8C8C);
    // The point pane: "Node 7", a tab and the coordinates with two decimals.
    StatusBarPane p;
    p.iNode = 6, p.fX = 1.5f, p.fY = -2, p.fZ = 3.25f;
    EXPECT_EQ(SBAR_PointText(p), std::string(LS(82)) + "7\tX= 1.50  Y= -2.00  Z= 3.25 <--> 0.000 ");
    // Hidden: no height, and clearing keeps the text.
    SBAR_Action(SBAR_SETTEXT, 3, "kept", 0, nullptr, 0, hwndStatusBar);
    SBAR_Action(SBAR_HIDE, 0, nullptr, 0, nullptr, 0, hwndStatusBar);
    EXPECT_EQ(SBAR_GetHeight(hStatusBar), 0);
    SBAR_Action(SBAR_CLEARPANE, 3, nullptr, 0, nullptr, 0, hwndStatusBar);
    EXPECT_EQ(SBAR_PaneState(3)->text, "kept");
    SBAR_Action(SBAR_SHOW, 0, nullptr, 0, nullptr, 0, hwndStatusBar);
    SBAR_Action(SBAR_CLEARPANE, 3, nullptr, 0, nullptr, 0, hwndStatusBar);
    EXPECT_EQ(SBAR_PaneState(3)->text, "");
    // Clearing another pane leaves the message pane's colour (and its own); clearing the message pane turns it grey.
    SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 1, "one", 0, &COLOR_TIPYELLOW, 0, hwndStatusBar);
    SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 3, "three", 0, &COLOR_TIPYELLOW, 0, hwndStatusBar);
    SBAR_Action(SBAR_CLEARPANE, 1, nullptr, 0, nullptr, 0, hwndStatusBar);
    EXPECT_EQ(SBAR_PaneState(1)->text, "");
    EXPECT_EQ(hStatusBar->pane[1].rgbBack.blue, 0x8CCC);
    EXPECT_EQ(hStatusBar->pane[3].rgbBack.blue, 0x8CCC);
    SBAR_Action(SBAR_CLEARPANE, 3, nullptr, 0, nullptr, 0, hwndStatusBar);
    EXPECT_EQ(hStatusBar->pane[3].rgbBack.blue, 0xD998);
}

TEST_F(BarsTest, TheDefaultLayoutAndTheDividerDragLimits) {
    plat::Rect c = plat::GetWindowContentBounds(hwndStatusBar);
    int W = c.width();
    EXPECT_EQ(hStatusBar->iNbPane, 4);
    EXPECT_EQ(hStatusBar->pane[0].rcPane.left, W - 30);
    EXPECT_EQ(hStatusBar->pane[1].rcPane.left, W - 150);
    EXPECT_EQ(hStatusBar->pane[2].rcPane.left, W - 440);
    EXPECT_EQ(hStatusBar->pane[2].iKind, 4);
    EXPECT_EQ(hStatusBar->pane[3].rcPane.right, W - 440);
    // The divider of pane 2 (its left edge) dragged: never within 4 pixels of the two panes' outer edges.
    Point press{int16_t(c.top + 5), int16_t(c.left + W - 440)};
    SBAR_ClicInStatusBar(hStatusBar, press);
    SBAR_TrackTo(hStatusBar, Point{press.v, int16_t(c.left + 2)});  // beyond pane 3's left + 4: refused
    EXPECT_EQ(hStatusBar->pane[2].rcPane.left, W - 440);
    SBAR_TrackTo(hStatusBar, Point{press.v, int16_t(c.left + 4)});
    EXPECT_EQ(hStatusBar->pane[2].rcPane.left, 4);
    EXPECT_EQ(hStatusBar->pane[3].rcPane.right, 4);
    SBAR_TrackTo(hStatusBar, Point{press.v, int16_t(c.left + W - 150 - 3)});  // within 4 of pane 2's right
    EXPECT_EQ(hStatusBar->pane[2].rcPane.left, 4);
    SBAR_EndTrack();
    // The commands: taller, the default again, hidden.
    int h = SBAR_GetHeight(hStatusBar);
    SBAR_Resize(1009);
    EXPECT_EQ(SBAR_GetHeight(hStatusBar), h + 20);
    SBAR_Resize(1011);
    EXPECT_EQ(hStatusBar->pane[2].rcPane.left, W - 440);
    EXPECT_EQ(plat::GetWindowContentBounds(hwndStatusBar).height(), 20);
    SBAR_Resize(1012);
    EXPECT_EQ(SBAR_GetHeight(hStatusBar), 0);
    SBAR_Toggle(hStatusBar);
    EXPECT_GT(SBAR_GetHeight(hStatusBar), 0);
}

// ---- Dialog bars -------------------------------------------------------------------------------------------

namespace {
plat::OSStatus noProc(plat::HandlerCall*, plat::Event&, void*) { return plat::eventNotHandledErr; }

DbInfoBar unplaced(int id) {
    DbInfoBar d;
    d.iID = id;
    d.bVisible = 1;
    d.pfnEvent = noProc;
    d.rcBounds = d.rcFolded = Rect{kUnplaced, kUnplaced, kUnplaced, kUnplaced};
    return d;
}
}  // namespace

// Unplaced bars go to the top left of what the docked bars leave of the main window, with room above for their
// title bars (24 pixels), never over the menu bar or a docked toolbar.
TEST_F(BarsTest, UnplacedBarsGoToTheFreeClientAreaSizedByTheirItems) {
    const Rect P = XResize_FreeClientRect();
    DbInfoBar d = unplaced(5001);
    HWND empty = XDialog_Create(hwndMain, &d);
    ASSERT_TRUE(empty);
    EXPECT_EQ(GetWindowDescriptor(empty)->rcBounds, (Rect{int16_t(P.top + 29), int16_t(P.left + 5), int16_t(P.top + 68),
                                                          int16_t(P.left + 104)}));
    DbItem item;
    item.width = 223, item.height = 273;
    d = unplaced(5002);
    d.iNbItem = 1, d.pItem = &item;
    HWND sized = XDialog_Create(hwndMain, &d);
    EXPECT_EQ(GetWindowDescriptor(sized)->rcBounds, (Rect{int16_t(P.top + 29), int16_t(P.left + 5),
                                                          int16_t(P.top + 301), int16_t(P.left + 227)}));
    EXPECT_EQ(XDialog_GetInfo(nullptr), 2);
    EXPECT_EQ(XDialog_IsVisible(sized), 1);
    // Registered windows: unregistering removes the first entry only; deleting all leaves none.
    XDialog_RegisterInpCtrl(empty);
    EXPECT_TRUE(XDialog_UnRegisterInpCtrl(empty));
    EXPECT_EQ(XDialog_List().size(), 2u);
    EXPECT_EQ(XDialog_List()[0], sized);
    XDialog_RegisterInpCtrl(hwndMain);  // a registered window without descriptor
    EXPECT_TRUE(XDialog_DeleteAll());
    EXPECT_TRUE(XDialog_List().empty());
    EXPECT_FALSE(XDialog_Delete(sized, true));
}

TEST_F(BarsTest, BarsAreKeptInsideTheAvailableArea) {
    Rect area{};
    GetClientRectGlobal(hwndMain, &area);
    XControl_GetTrueClientRect(&area);
    DbInfoBar d = unplaced(5003);
    d.uFlags = kDbKeepInside;
    d.rcBounds = Rect{int16_t(area.top + 50), int16_t(area.right - 2 - 200 + 30), int16_t(area.top + 150),
                      int16_t(area.right - 2 + 30)};
    HWND w = XDialog_Create(hwndMain, &d);
    XDialog_AjustPosition(w);
    Rect r = GetWindowDescriptor(w)->rcBounds;
    EXPECT_EQ(r.right, area.right - 2);  // 30 pixels back
    EXPECT_EQ(r.right - r.left, 200);
    // Wider than the area: on its left edge, its width kept.
    d = unplaced(5004);
    d.uFlags = kDbKeepInside;
    int wide = area.right - area.left + 100;
    d.rcBounds = Rect{int16_t(area.top + 10), int16_t(area.left - 20), int16_t(area.top + 60),
                      int16_t(area.left - 20 + wide)};
    HWND v = XDialog_Create(hwndMain, &d);
    XDialog_AjustPosition(v);
    r = GetWindowDescriptor(v)->rcBounds;
    EXPECT_EQ(r.left, area.left + 2);
    EXPECT_EQ(r.right - r.left, wide);
    // Folded from its title bar (a strip): moved back as the bar would be, and still a strip.
    d = unplaced(5006);
    d.uFlags = kDbKeepInside;
    d.rcBounds = Rect{int16_t(area.top + 200), int16_t(area.right - 2 - 400 + 30), int16_t(area.top + 500),
                      int16_t(area.right - 2 + 30)};
    HWND strip = XDialog_Create(hwndMain, &d);
    plat::SetWindowContentBounds(strip, plat::Rect{d.rcBounds.left, d.rcBounds.top, d.rcBounds.right, d.rcBounds.bottom});
    CGRect full{};
    UTIL_NarrowWindow(strip, &full, true);
    const plat::Rect narrow = plat::GetWindowContentBounds(strip);
    XDialog_AjustPosition(strip);
    EXPECT_EQ(GetWindowDescriptor(strip)->rcBounds.right, area.right - 2);
    const plat::Rect moved = plat::GetWindowContentBounds(strip);
    EXPECT_TRUE(UTIL_IsNarrowed(strip));
    EXPECT_EQ(moved.width(), narrow.width()) << "the strip does not open up again";
    EXPECT_EQ(moved.height(), narrow.height());
    EXPECT_EQ(moved.left, narrow.left - 30);
    // A bar without the flag stays where it is.
    d = unplaced(5005);
    d.rcBounds = Rect{-500, -500, -400, -300};
    HWND free = XDialog_Create(hwndMain, &d);
    XDialog_AjustPosition(free);
    EXPECT_EQ(GetWindowDescriptor(free)->rcBounds.left, -500);
}

// A bar moved back inside keeps its window's size: a bar of the toolkit's class, whose bounds hold its last row and
// column, and a bar of an interface file, whose bounds are its window's.
TEST_F(BarsTest, ABarMovedBackInsideKeepsItsSize) {
    Rect area{};
    GetClientRectGlobal(hwndMain, &area);
    XControl_GetTrueClientRect(&area);
    const int farRight = area.right - 2;
    struct Case { const char* name; bool ownWindow; int width, height; };
    for (const Case c : {Case{"class bar", false, 201, 101}, Case{"interface bar", true, 300, 120}}) {
        SCOPED_TRACE(c.name);
        DbInfoBar d = unplaced(5010 + int(c.ownWindow));
        d.uFlags = kDbKeepInside;
        const int top = area.top + 50, left = farRight + 30 - c.width;
        HWND made = nullptr;
        if (c.ownWindow) {
            d.uFlags |= kDbFromInterfaceFile;
            d.rcBounds = Rect{int16_t(top), int16_t(left), int16_t(top + c.height), int16_t(left + c.width)};
            made = plat::CreateWindow(plat::WindowClass::Floating, plat::Rect{0, 0, c.width, c.height}, "own");
        } else {
            d.rcBounds = Rect{int16_t(top), int16_t(left), int16_t(top + c.height - 1), int16_t(left + c.width - 1)};
        }
        HWND w = XDialog_Create(hwndMain, &d, made);
        ASSERT_TRUE(w);
        const plat::Rect was = plat::GetWindowContentBounds(w);
        ASSERT_EQ(was.width(), c.width);
        ASSERT_EQ(was.height(), c.height);
        XDialog_AjustPosition(w);
        const plat::Rect now = plat::GetWindowContentBounds(w);
        EXPECT_EQ(now.width(), c.width);
        EXPECT_EQ(now.height(), c.height);
        EXPECT_EQ(now.left, GetWindowDescriptor(w)->rcBounds.left);
        EXPECT_EQ(GetWindowDescriptor(w)->rcBounds.right, farRight);
        EXPECT_LT(now.left, was.left);
        EXPECT_EQ(now.top, top);
    }
}

// The bars of the toolkit's class keep their size through a move or a resize, the arrangement's capture and the
// bar made again from it (as an environment saved and opened makes it).
TEST_F(BarsTest, ClassBarsKeepTheirSizeWhenMadeAgain) {
    ImagePool_InstallWindow();
    LAY_InstallWindow();
    for (int32_t id : {1201, 1702, 1001}) {
        SCOPED_TRACE(id);
        HWND w = XDialog_CreateUnplaced(XDialog_CreatorOf(id), id, kDbKeepInside, 200, 150, true);
        ASSERT_TRUE(w);
        const plat::Rect placed = plat::GetWindowContentBounds(w);
        plat::SetWindowContentBounds(w, plat::Rect{placed.left + 40, placed.top + 30, placed.left + 40 + 260,
                                                   placed.top + 30 + 170});
        plat::DispatchPostedEvents();
        ASSERT_EQ(XDialog_GetInfo(nullptr), 1);
        DbInfoBar kept{};
        ASSERT_EQ(XDialog_GetInfo(&kept), 1);
        ASSERT_TRUE(XDialog_DeleteAll());
        HWND again = XDialog_CreateById(kept);
        XDialog_FreeInfo(&kept, 1);
        ASSERT_TRUE(again);
        const plat::Rect now = plat::GetWindowContentBounds(again);
        EXPECT_EQ(now.width(), 260);
        EXPECT_EQ(now.height(), 170);
        EXPECT_EQ(now.left, placed.left + 40);
        ASSERT_TRUE(XDialog_DeleteAll());
    }
}

// The bars of interface files that the user moves keep their bounds in their descriptor: moved partly out of the
// main window, the fit brings them back from where they are, at their own size (the light sources bar in either
// form, its other form following).
TEST_F(BarsTest, MovedInterfaceBarsAreFitFromWhereTheyAre) {
    Heliodon_Install();
    Sources2_Install();
    LineStyle_Install();
    Rect area{};
    GetClientRectGlobal(hwndMain, &area);
    XControl_GetTrueClientRect(&area);
    struct Case { const char* name; int32_t id; bool collapse; };
    for (const Case c : {Case{"sun study", 1703, false}, Case{"light sources", 1501, false},
                         Case{"light sources collapsed", 1501, true}, Case{"line styles", 1701, false}}) {
        SCOPED_TRACE(c.name);
        HWND w = XDialog_CreateUnplaced(XDialog_CreatorOf(c.id), c.id, kDbKeepInside | kDbFromInterfaceFile, 200,
                                        100, true);
        ASSERT_TRUE(w);
        if (c.collapse) {
            ControlRef disclosure = GrabCRef(w, plat::FourCC("Item"), 9);
            ASSERT_TRUE(disclosure);
            plat::PressControl(disclosure);
            plat::DispatchPostedEvents();
            ASSERT_TRUE(GetWindowDescriptor(w)->uFlags & kDbFolded);
        }
        ASSERT_TRUE(plat::IsWindowVisible(w));
        const plat::Rect made = plat::GetWindowContentBounds(w);
        // Dragged by the user so that 30 pixels lie beyond the main window's right side.
        const int left = area.right - 2 + 30 - made.width(), top = area.top + 20;
        plat::SetWindowContentBounds(w, plat::Rect{left, top, left + made.width(), top + made.height()});
        plat::RunLoopFor(0.05);
        const DbInfoBar* d = GetWindowDescriptor(w);
        const Rect& shown = c.collapse ? d->rcFolded : d->rcBounds;
        EXPECT_EQ(shown, (Rect{int16_t(top), int16_t(left), int16_t(top + made.height()), int16_t(left + made.width())}));
        if (c.id == 1501) {
            const Rect& other = c.collapse ? d->rcBounds : d->rcFolded;
            EXPECT_EQ(other.left, left);
            EXPECT_EQ(other.top, top);
            EXPECT_EQ(other.right, left + made.width());
        }
        XDialog_AjustPosition(w);
        const plat::Rect now = plat::GetWindowContentBounds(w);
        EXPECT_EQ(now.right, area.right - 2);
        EXPECT_EQ(now.width(), made.width());
        EXPECT_EQ(now.height(), made.height());
        ASSERT_TRUE(XDialog_DeleteAll());
    }
}

// Once every bar is deleted (another arrangement opened), the owners that keep their bar's window forget it: the next
// arrangement's windows are never taken for theirs, and each bar's command makes it anew and shows it.
TEST_F(BarsTest, BarsDeletedAllAreMadeAnewByTheirCommands) {
    Heliodon_Install();
    Sources2_Install();
    ObjectManager_Install();
    ImagePool_InstallWindow();
    struct Case { const char* name; HWND* window; void (*on)(); bool (*shown)(); };
    const Case cases[] = {
        {"sun study", &hHeliodonWindow, Heliodon_On, Heliodon_IsVisible},
        {"light sources", &hwndSources2Dialogbar, Sources2_On, Sources2_IsVisible},
        {"object manager", &hwndObjectManager, ObjectManager_On, ObjectManager_IsVisible},
        {"image pool", &hwndImagePoolDialogbar, [] { Command_OnCommand(hwndMain, 730, 0, 0); },
         [] { return XDialog_IsVisible(hwndImagePoolDialogbar) == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.on();
        ASSERT_TRUE(*c.window);
        ASSERT_TRUE(c.shown());
        // Another arrangement opened: every bar deleted, the new arrangement's bars made (likely where the old
        // windows were).
        ASSERT_TRUE(Environement_LoadFile(303, ""));
        ASSERT_TRUE(hwndStampDialogbar);
        EXPECT_EQ(*c.window, nullptr);
        EXPECT_FALSE(c.shown());
        c.on();
        EXPECT_TRUE(*c.window);
        EXPECT_NE(*c.window, hwndStampDialogbar);
        EXPECT_TRUE(c.shown());
        EXPECT_TRUE(plat::IsWindowVisible(*c.window));
        const DbInfoBar* made = GetWindowDescriptor(*c.window);
        EXPECT_NE(made, nullptr) << "a deleted window";
        if (made) {
            EXPECT_EQ(XDialog_FindById(made->iID), *c.window);
        }
        EXPECT_TRUE(XDialog_DeleteAll());
    }
}

// ---- Snapping ----------------------------------------------------------------------------------------------

namespace {
SnapInput dragged(Rect frame) {
    SnapInput in;
    in.frame = frame;
    in.content = Rect{int16_t(frame.top + 20), frame.left, frame.bottom, frame.right};  // a 20-pixel title bar
    in.screen = Rect{0, 0, 1200, 1600};
    in.menuBar = 25;
    return in;
}
}  // namespace

TEST(BarSnapping, MagneticJoinsAndAlignments) {
    const Rect B{100, 100, 300, 400};  // a visible bar's frame
    struct Case {
        int gap, shiftLeft;
        bool snaps;
    } cases[] = {{6, 4, true}, {9, 4, true}, {10, 4, false}};
    for (const Case& c : cases) {
        SnapInput in = dragged(Rect{int16_t(300 + c.gap), int16_t(100 + c.shiftLeft), int16_t(500 + c.gap),
                                    int16_t(350 + c.shiftLeft)});
        in.bars = {B};
        Rect out{};
        bool r = XDialog_SnapRects(in, &out);
        if (c.gap == 10) {
            // No join; the left edges are still within the plain alignment's tolerance.
            EXPECT_TRUE(r);
            EXPECT_EQ(out.top, in.content.top);
            EXPECT_EQ(out.left, 100);
            continue;
        }
        ASSERT_EQ(r, c.snaps) << c.gap;
        EXPECT_EQ(out.top, in.content.top - c.gap) << c.gap;  // the frame's top on the bar's bottom
        EXPECT_EQ(out.left, 100) << c.gap;                     // the left edges aligned
    }
    // Far from everything: nothing, and the toolbars are tried only when no bar caught the bar.
    SnapInput far = dragged(Rect{700, 700, 800, 900});
    far.bars = {B};
    Rect out{};
    EXPECT_FALSE(XDialog_SnapRects(far, &out));
    far.toolbars = {Rect{600, 695, 695, 1000}};
    ASSERT_TRUE(XDialog_SnapRects(far, &out));
    EXPECT_EQ(out.top, far.content.top - 5);
    SnapInput both = dragged(Rect{306, 104, 506, 354});
    both.bars = {B};
    both.toolbars = {Rect{0, 0, 302, 90}};
    ASSERT_TRUE(XDialog_SnapRects(both, &out));
    EXPECT_EQ(out.left, 100);
}

TEST(BarSnapping, ModifiersAndProgrammaticMoves) {
    const Rect B{100, 100, 300, 400};
    SnapInput in = dragged(Rect{306, 104, 506, 354});
    in.bars = {B};
    Rect out{};
    in.modifiers = plat::kModCmd;
    EXPECT_FALSE(XDialog_SnapRects(in, &out));
    in.modifiers = 0;
    in.userDrag = false;
    EXPECT_FALSE(XDialog_SnapRects(in, &out));
    // Shift: the nearest screen edge. 12 pixels from the left, 300 from every other edge.
    SnapInput edge = dragged(Rect{325, 12, 900, 1300});
    edge.screen = Rect{0, 0, 1200, 1600};
    edge.modifiers = plat::kModShift;
    ASSERT_TRUE(XDialog_SnapRects(edge, &out));
    EXPECT_EQ(out.left, edge.content.left - 12);
    EXPECT_EQ(out.top, edge.content.top);
    // Towards the bottom with the status bar hidden: the frame's bottom on the screen's bottom.
    SnapInput low = dragged(Rect{1000, 500, 1150, 700});
    low.modifiers = plat::kModShift;
    ASSERT_TRUE(XDialog_SnapRects(low, &out));
    EXPECT_EQ(out.bottom, low.content.bottom + 50);
    low.statusHeight = 20;
    ASSERT_TRUE(XDialog_SnapRects(low, &out));
    EXPECT_EQ(out.bottom, low.content.bottom + 30);
}

TEST_F(BarsTest, TheBarsOwnSnappingSkipsHiddenBarsAndItself) {
    DbInfoBar d = unplaced(5010);
    d.rcBounds = Rect{200, 200, 300, 400};
    HWND a = XDialog_Create(hwndMain, &d);
    d = unplaced(5011);
    d.rcBounds = Rect{306, 204, 356, 404};
    HWND b = XDialog_Create(hwndMain, &d);
    ASSERT_TRUE(a && b);
    Rect fa{};
    GetWindowRect(a, &fa);
    plat::Rect cb = plat::GetWindowContentBounds(b);
    plat::Rect fb = plat::GetWindowFrameBounds(b);
    int title = cb.top - fb.top, side = cb.left - fb.left;
    // The event of a user drag proposing b's frame 6 pixels under a's frame and 4 pixels right of its left edge.
    auto propose = [&](int gap) {
        plat::Event e(plat::kEventClassWindow, plat::kEventWindowBoundsChanging);
        double top = fa.bottom + gap + title, left = fa.left + 4 + side;
        e.set(plat::kParamBounds, plat::RectF{left, top, left + cb.width(), top + cb.height()});
        e.set(plat::kParamBoundsAttributes, plat::kBoundsUserDrag);
        return e;
    };
    plat::Event e = propose(6);
    ASSERT_TRUE(XDialog_SnapToNearestBar(b, e));
    plat::RectF now{};
    e.get(plat::kParamBounds, now);
    EXPECT_EQ(int(now.left), fa.left + side);
    EXPECT_EQ(int(now.top), fa.bottom + title);
    EXPECT_EQ(SBAR_PaneState(3)->text, LS800(35));
    XDialog_SetVisible(a, 0);  // a hidden bar is no candidate
    e = propose(6);
    EXPECT_FALSE(XDialog_SnapToNearestBar(b, e));
    plat::Event programmatic(plat::kEventClassWindow, plat::kEventWindowBoundsChanging);
    programmatic.set(plat::kParamBounds, plat::RectF{0, 0, 10, 10});
    EXPECT_FALSE(XDialog_SnapToNearestBar(b, programmatic));
}

// ---- The quick-dialogs bar ---------------------------------------------------------------------------------

TEST_F(BarsTest, TheQuickDialogsBarHoldsAButtonForEachClosedPalette) {
    EnvImage img = Environement_BuiltIn();
    img.bars[1].bar.bVisible = 0;  // the stamp hidden at load
    ASSERT_TRUE(Environement_Apply(img));
    ASSERT_TRUE(hwndFastDialogbar);
    const auto& table = FastDialogs_Table();
    ASSERT_EQ(table.size(), 2u + 4u);  // the two bars before it and the four other palettes
    EXPECT_EQ(table[0].iBarID, 1401);
    EXPECT_EQ(table[0].bButtonShown, 0);  // shown bar: no button
    EXPECT_EQ(table[1].iBarID, 1201);
    EXPECT_EQ(table[1].bButtonShown, 1);
    int h = table[0].iButtonHeight;
    EXPECT_EQ(plat::GetWindowContentBounds(hwndFastDialogbar).height(), 5 * h);
    // Hiding the snap options brings their button back (after the posted notification).
    XDialog_SetVisible(hwndMatchBoxDialogbar, 0);
    plat::DispatchPostedEvents();
    EXPECT_EQ(FastDialogs_Table()[0].bButtonShown, 1);
    EXPECT_EQ(plat::GetWindowContentBounds(hwndFastDialogbar).height(), 6 * h);
    // A click on the stamp's button opens the stamp and the button leaves.
    FastDialogs_OnCommand(hwndFastDialogbar, 1);
    plat::DispatchPostedEvents();
    EXPECT_EQ(XDialog_IsVisible(hwndStampDialogbar), 1);
    EXPECT_EQ(FastDialogs_Table()[1].bButtonShown, 0);
    EXPECT_EQ(plat::GetWindowContentBounds(hwndFastDialogbar).height(), 5 * h);
    // A floating window that is no bar (the layer browser, 1708) opened: its button leaves; closed: it is back.
    FastDialogs_WindowShown(1708, true);
    EXPECT_EQ(FastDialogs_Table()[4].iBarID, 1708);
    EXPECT_EQ(FastDialogs_Table()[4].bButtonShown, 0);
    EXPECT_EQ(plat::GetWindowContentBounds(hwndFastDialogbar).height(), 4 * h);
    FastDialogs_WindowShown(1708, false);
    EXPECT_EQ(FastDialogs_Table()[4].bButtonShown, 1);
    EXPECT_EQ(plat::GetWindowContentBounds(hwndFastDialogbar).height(), 5 * h);
    EXPECT_STREQ(FastDialogs_GetButtonCaptionForDialogBar(1709), LS(919));
    EXPECT_EQ(FastDialogs_GetButtonCaptionForDialogBar(1706), nullptr);
    // A palette's button on the screen, where its opening starts from; a window without a button has none.
    const Rect* on = FastDialogs_GetButtonRectForDialogBar(FastDialogs_Table()[1].hwndTarget);
    ASSERT_NE(on, nullptr);
    Rect expected = FastDialogs_Table()[1].rcButton;
    _ClientToScreenForRect(hwndFastDialogbar, &expected);
    EXPECT_EQ(*on, expected);
    EXPECT_EQ(FastDialogs_GetButtonRectForDialogBar(hwndMain), nullptr);
}

// ---- The snap options bar ----------------------------------------------------------------------------------

TEST_F(BarsTest, SnapOptionsItemsAndCommandsChangeTheMatchSettings) {
    MATCHINFO saved = match;
    EnvImage img = Environement_BuiltIn();
    ASSERT_TRUE(Environement_Apply(img));
    HWND bar = hwndMatchBoxDialogbar;
    ASSERT_TRUE(bar);
    // The aperture stops at 14 and 1.
    match.iAperture = 14;
    MatchBox_OnCommand(bar, 7, 20);
    EXPECT_EQ(match.iAperture, 14);
    match.iAperture = 1;
    MatchBox_OnCommand(bar, 7, 21);
    EXPECT_EQ(match.iAperture, 1);
    // Icon 35 toggles the horizontal alignment and its check box 14; icon 34 the vertical one and 15.
    match.bAlignOnY = 0;
    MatchBox_OnCommand(bar, 35, 0);
    EXPECT_EQ(match.bAlignOnY, 1);
    EXPECT_EQ(Button_GetCheck(bar, 14), 1);
    MatchBox_OnCommand(bar, 34, 0);
    EXPECT_EQ(match.bAlignOnX, 1);
    EXPECT_EQ(Button_GetCheck(bar, 15), 1);
    // Radios 24 and 25: modes 5 and 4; radio 22 leaves the vector points off, command 749 turns them on.
    match.bMatchVectors = 0;
    MatchBox_OnCommand(bar, 24, 0);
    EXPECT_EQ(match.iVectorMode, 5);
    MatchBox_OnCommand(bar, 25, 0);
    EXPECT_EQ(match.iVectorMode, 4);
    MatchBox_OnCommand(bar, 22, 0);
    EXPECT_EQ(match.iVectorMode, 2);
    EXPECT_EQ(match.bMatchVectors, 0);
    MatchBox_RespondToCommandID(750);
    EXPECT_EQ(match.iVectorMode, 3);
    EXPECT_EQ(match.bMatchVectors, 1);
    EXPECT_EQ(Button_GetCheck(bar, 23), 1);
    EXPECT_EQ(Button_GetCheck(bar, 22), 0);
    // A byte holding 2 shows as off and toggles to 0.
    match.bMatchNodes = 2;
    MatchBox_OnInitDialog(bar);
    EXPECT_EQ(Button_GetCheck(bar, 13), 0);
    MatchBox_RespondToCommandID(742);
    EXPECT_EQ(match.bMatchNodes, 0);
    // 740 and 741: the layers searched.
    MatchBox_RespondToCommandID(740);
    EXPECT_EQ(match.bNodeLayerOption, 1);
    EXPECT_EQ(Button_GetCheck(bar, 10), 1);
    MatchBox_RespondToCommandID(741);
    EXPECT_EQ(match.bNodeLayerOption, 0);
    EXPECT_EQ(Button_GetCheck(bar, 11), 1);
    // The fields: a distance that evaluates is taken, one that does not leaves the setting.
    Edit_SetText(bar, 19, "2*3");
    Edit_SetText(bar, 18, "-4");
    MatchBox_ReadFields(bar);
    EXPECT_DOUBLE_EQ(match.dfMatchDistance, 6.0);
    EXPECT_EQ(match.iDivisions, 0);
    Edit_SetText(bar, 19, "2*");
    MatchBox_ReadFields(bar);
    EXPECT_DOUBLE_EQ(match.dfMatchDistance, 6.0);
    // Closest node and grid snapping exclude each other.
    bCursOnGrid = 1, bClosestNode = 0;
    Command_OnCommand(hwndMain, 689, 0, 0);
    EXPECT_EQ(bClosestNode, 1);
    EXPECT_EQ(bCursOnGrid, 0);
    // The active-snap icon.
    EXPECT_EQ(MatchBox_IconForCode(13), 419);
    EXPECT_EQ(MatchBox_IconForCode(14), 419);
    EXPECT_EQ(MatchBox_IconForCode(6), 405);
    MatchBox_DisplayActiveMatch(6);
    EXPECT_EQ(iMatchCode, 6);
    match = saved;
}

TEST_F(BarsTest, SnapOptionTooltipsCarryTheirCommandsShortcut) {
    int index = Func_IndexOf(689);  // the closest node, tooltip 332
    ASSERT_GE(index, 0);
    ACCELERATOR keep = pAccel[index];
    pAccel[index].iKeyCap = 'N', pAccel[index].uFlags = ACC_SHIFT, pAccel[index].iVirtualKey = -1;
    std::string tip = LS(332);
    MatchBox_AddAccelleratorText(332, &tip);
    EXPECT_EQ(tip, std::string(LS(332)) + " (" + LS(598) + "N)");
    pAccel[index].iKeyCap = 0, pAccel[index].uFlags = 0;
    tip = LS(332);
    MatchBox_AddAccelleratorText(332, &tip);
    EXPECT_EQ(tip, LS(332));
    pAccel[index] = keep;
    EXPECT_EQ(MatchBox_CommandOfTooltip(337), 0);
    EXPECT_EQ(MatchBox_CommandOfTooltip(350), 356);
    EXPECT_EQ(MatchBox_CommandOfTooltip(330), 0);
}

// The controls' help tags as the pointer resting on them asks for them: a snap option's string with its command's
// shortcut ('TIPM', on the control and on its icon), a string of its own ('TIPI', which comes first), neither, and
// none at all with the tooltips off.
TEST_F(BarsTest, SnapOptionControlsShowTheirHelpTagsWithTheShortcut) {
    HelpTagCntlUPP = TTIPS_HelpTagCntlCallBack;  // as start-up stores it
    ASSERT_TRUE(Environement_Apply(Environement_BuiltIn()));
    HWND bar = hwndMatchBoxDialogbar;
    ASSERT_TRUE(bar);
    const int index = Func_IndexOf(689);  // the closest node: item 12 and its icon 32, tip 332
    ASSERT_GE(index, 0);
    const ACCELERATOR keep = pAccel[index];
    pAccel[index].iKeyCap = 'N', pAccel[index].uFlags = ACC_SHIFT, pAccel[index].iVirtualKey = -1;
    const std::string withKey = UTIL_MacRomanToUtf8(LS(332)) + " (" + UTIL_MacRomanToUtf8(LS(598)) + "N)";
    const std::string own331 = UTIL_MacRomanToUtf8(LS(331));
    ControlRef own = GETDITEM(bar, 10);
    ControlRef none = nullptr;
    for (ControlRef c : plat::WindowControls(bar)) {
        int32_t n = 0;
        if (!plat::GetControlProperty(c, kXWKR, kPropTipStringMatch, &n, sizeof n)) none = c;
    }
    ASSERT_TRUE(own && none);
    TTIPS_SetControlHelpTag(own, kPropTipString, 331);
    plat::SetControlHelpTag(none, HelpTagCntlUPP);
    struct Case {
        int item;  // -1: the control with neither
        uint8_t on;
        const std::string* text;
    } cases[] = {{12, 1, &withKey}, {32, 1, &withKey}, {10, 1, &own331}, {-1, 1, nullptr},
                 {12, 0, nullptr},  {10, 0, nullptr}};
    for (const Case& c : cases) {
        ControlRef control = c.item < 0 ? none : GETDITEM(bar, c.item);
        ASSERT_TRUE(control) << c.item;
        bToolTipsOn = c.on;
        EXPECT_EQ(plat::ControlHelpTagText(control), c.text ? *c.text : std::string()) << c.item << " " << int(c.on);
    }
    bToolTipsOn = 1;
    // The program's own switch turns them off as well.
    pCtrl->bToolTip = 0;
    EXPECT_EQ(plat::ControlHelpTagText(GETDITEM(bar, 12)), "");
    pCtrl->bToolTip = 1;
    pAccel[index] = keep;
}

// The image pool's help tag as the pointer resting on it asks for it: over an image, its text with "(+)" under its
// icon and, extended, where its file is; over the empty desk the pool's name in a small rectangle around the pointer;
// none with the tooltips off, and none on a desk window whose desk gives no tag.
TEST_F(BarsTest, TheImagePoolShowsItsHelpTags) {
    HelpTagWndUPP = TTIPS_HelpTagWndCallBack;  // as start-up stores it
    ImagePool_InstallWindow();
    Command_OnCommand(hwndMain, 730, 0, 0);
    HWND w = hwndImagePoolDialogbar;
    ASSERT_TRUE(w && XDialog_IsVisible(w) == 1);
    DESK* desk = ImagePool_GetDesk();
    ImagePool_Clear(desk);
    auto made = std::make_unique<PICTPOOLENTRY>();
    std::snprintf(made->szName, sizeof made->szName, "facade.jpg");
    made->width = 120, made->height = 80, made->dpi = 72, made->dataSize = 250000;
    made->flags = POOLF_OPEN;
    const PICTPOOLENTRY* e = ImagePool_Add(desk, std::move(made), 40);
    ASSERT_TRUE(e);
    ImagePool_Arrange(desk, plat::GetWindowContentBounds(w).width());
    const plat::Rect c = plat::GetWindowContentBounds(w);
    LAYERRECT icon;
    ImagePool_IconObjectGetRect(&desk->objects[0], &icon, desk);
    const plat::Rect iconOnScreen{c.left + icon.left, c.top + icon.top, c.left + icon.right, c.top + icon.bottom};
    const plat::PointF onImage{double(iconOnScreen.left + 4), double(iconOnScreen.top + 4)};
    const plat::PointF onDesk{double(c.right - 20), double(c.top + 12)};
    const std::string name = UTIL_MacRomanToUtf8(LS(593));
    struct Case {
        const char* what;
        plat::PointF at;
        uint8_t on, own;
        const char* text;  // null: no tag
        const char* extended;
        plat::Rect hot;
    } cases[] = {
        {"image", onImage, 1, 1, "facade.jpg - 120 x 80, 72 dpi, 250.00 Kb (+)", "", iconOnScreen},
        {"desk", onDesk, 1, 1, name.c_str(), name.c_str(),
         plat::Rect{int(onDesk.x) - 5, int(onDesk.y) - 5, int(onDesk.x) + 5, int(onDesk.y) + 5}},
        {"image, tooltips off", onImage, 0, 1, nullptr, nullptr, {}},
        {"desk, the program's switch off", onDesk, 1, 0, nullptr, nullptr, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        bToolTipsOn = k.on;
        pCtrl->bToolTip = k.own;
        szLastToolTip[0] = 0;
        plat::HelpTagContent tag;
        ASSERT_EQ(plat::WindowHelpTagContent(w, k.at, &tag), k.text != nullptr);
        if (!k.text) {
            EXPECT_EQ(szLastToolTip[0], 0);
            continue;
        }
        EXPECT_EQ(tag.textUtf8, k.text);
        EXPECT_EQ(tag.extendedUtf8, *k.extended ? std::string(k.extended) : ImagePool_ToolTipText(e, true));
        EXPECT_EQ(tag.hot, k.hot);
        EXPECT_EQ(std::string(szLastToolTip), UTIL_Utf8ToMacRoman(k.text));
    }
    bToolTipsOn = 1;
    pCtrl->bToolTip = 1;
    // A desk window whose desk has no tag procedure (the layer window's kind) shows none.
    DESK bare;
    HWND other = plat::CreateWindow(plat::WindowClass::Floating, plat::Rect{50, 50, 250, 150});
    DESK* property = &bare;
    plat::SetWindowProperty(other, kXWKR, kPropDesk, &property, sizeof property);
    plat::SetWindowHelpTag(other, HelpTagWndUPP);
    EXPECT_FALSE(plat::WindowHelpTagContent(other, plat::PointF{100, 100}, nullptr));
    plat::DisposeWindow(other);
    ImagePool_Clear(desk);
}

// ---- The stamp ---------------------------------------------------------------------------------------------

TEST(StampNavigator, TheModelIsFittedAndCentred) {
    float s, px, py, cx, cy;
    MODELRECT wide{100, 0, 150, 100};  // twice as wide as high
    Stamp_Fit(100, 100, wide, &s, &px, &py, &cx, &cy);
    EXPECT_FLOAT_EQ(s, 95.0f / 100.0f);
    EXPECT_FLOAT_EQ(px, -50.0f);
    EXPECT_FLOAT_EQ(py, -125.0f);
    EXPECT_FLOAT_EQ(cx, 50.0f);
    // A single point (no width, no height) does not divide by zero.
    MODELRECT point{10, 10, 10, 10};
    Stamp_Fit(100, 100, point, &s, &px, &py, &cx, &cy);
    EXPECT_FLOAT_EQ(s, 95.0f);
}

TEST(StampNavigator, AZoomGestureWithoutMoveZoomsAroundTheClick) {
    rectDrawWin = MODELRECT{0, 0, 400, 600};
    flZoomFactorAV = 2.0f;
    rectStampImage = Rect{0, 0, 100, 150};
    MODELRECT E{0, 0, 400, 600};  // four times the stamp image
    MODELRECT r = Stamp_ZoomRect(50, 40, INT32_MIN, 0, E);
    // Half sizes 150 and 100 around (50, 40), then x4 into the drawing window.
    EXPECT_EQ(r.left, (50 - 150) * 4);
    EXPECT_EQ(r.right, (50 + 150) * 4);
    EXPECT_EQ(r.top, (40 - 100) * 4);
    EXPECT_EQ(r.bottom, (40 + 100) * 4);
    MODELRECT twoPixels = Stamp_ZoomRect(50, 40, 52, 60, E);  // a 2-pixel drag counts as none
    EXPECT_EQ(twoPixels.left, r.left);
    MODELRECT dragged = Stamp_ZoomRect(10, 10, 30, 20, E);
    EXPECT_EQ(dragged.left, 40);
    EXPECT_EQ(dragged.right, 120);
    EXPECT_EQ(dragged.bottom, 80);
}

TEST_F(BarsTest, TheStampTransparencyStaysBetweenATenthAndOne) {
    EnvImage img = Environement_BuiltIn();
    ASSERT_TRUE(Environement_Apply(img));
    ASSERT_TRUE(hwndStampDialogbar);
    for (int i = 0; i < 200; ++i) Stamp_OnWheelMove(hwndStampDialogbar, 0, -1);
    EXPECT_NEAR(plat::GetWindowAlpha(hwndStampDialogbar), 0.1, 1e-9);
    EXPECT_EQ(SBAR_PaneState(2)->text, "0.10");
    for (int i = 0; i < 200; ++i) Stamp_OnWheelMove(hwndStampDialogbar, 0, 1);
    EXPECT_NEAR(plat::GetWindowAlpha(hwndStampDialogbar), 1.0, 1e-9);
    // With nothing in scope a click beeps and moves nothing.
    EXPECT_FALSE(Stamp_Action(hwndStampDialogbar, 10, 10));
    // Reduced to its title and back, centred on it.
    plat::SetWindowContentBounds(hwndStampDialogbar, plat::Rect{300, 300, 600, 450});
    Stamp_ToggleReduced(hwndStampDialogbar);
    plat::Rect r = plat::GetWindowFrameBounds(hwndStampDialogbar);  // the strip is the frame's width
    EXPECT_EQ(r.width(), 234);
    EXPECT_LE(std::abs((r.left + r.right) / 2 - 450), 1);
    Stamp_ToggleReduced(hwndStampDialogbar);
    r = plat::GetWindowContentBounds(hwndStampDialogbar);
    EXPECT_EQ(r.width(), 300);
    EXPECT_EQ(r.left, 300);
}

TEST_F(BarsTest, TheStampPaintsThroughTheDrawingCachesAndGivesThemBack) {
    EnvImage img = Environement_BuiltIn();
    ASSERT_TRUE(Environement_Apply(img));
    HWND w = hwndStampDialogbar;
    ASSERT_TRUE(w);
    plat::SetWindowContentBounds(w, plat::Rect{300, 300, 400, 400});  // 100 x 100
    LAYER* l = LAY_Create(5, 0, 0);
    ASSERT_TRUE(l);
    LAY_ChangeCur(l, 0);
    // Three nodes in the drawing window's cache: a box twice as wide as high.
    for (int i = 0; i < 3; ++i) Node_AddLone(l, float(i), 0, 0, 0);
    const float xs[3] = {100, 300, 200}, ys[3] = {200, 300, 250};
    for (int i = 0; i < 3; ++i) l->pNode[i].xs = xs[i], l->pNode[i].ys = ys[i], l->pNode[i].bFlags = 0;
    Model_CalculLayerImageExtrema(l);
    Stamp_OnPaint(w);
    EXPECT_FLOAT_EQ(stamp_flScaleRatio, 95.0f / 200.0f);
    EXPECT_FLOAT_EQ(stamp_flCenterX, 50.0f);
    EXPECT_EQ(rectStampImage.left, int(std::floor((100 - 200) * 95.0f / 200.0f + 50)));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(l->pNode[i].xs, xs[i], 1e-3);
        EXPECT_NEAR(l->pNode[i].ys, ys[i], 1e-3);
    }
    // In the top view a click at the stamp's centre pans the view to (0, 0); 10 pixels left of it to 10 / k.
    iLastShow = 1;
    ASSERT_TRUE(Stamp_Action(w, 50, 50));
    EXPECT_FLOAT_EQ(pCurPov->flPanX, 0.0f);
    EXPECT_FLOAT_EQ(pCurPov->flPanY, 0.0f);
    for (int i = 0; i < 3; ++i) l->pNode[i].xs = xs[i], l->pNode[i].ys = ys[i], l->pNode[i].bFlags = 0;
    Model_CalculLayerImageExtrema(l);
    ASSERT_TRUE(Stamp_Action(w, 40, 50));
    EXPECT_FLOAT_EQ(pCurPov->flPanX, 10.0f / std::min(100.0f / 200.0f, 100.0f / 100.0f));
    LAY_Delete(l, 0);
}

// Layers of many nodes go through the stamp's transform a layer a thread at a time: each comes back, and the stamp's
// picture is the box of them all.
TEST_F(BarsTest, TheStampTakesEveryLargeLayerThroughAndBack) {
    EnvImage img = Environement_BuiltIn();
    ASSERT_TRUE(Environement_Apply(img));
    HWND w = hwndStampDialogbar;
    ASSERT_TRUE(w);
    plat::SetWindowContentBounds(w, plat::Rect{300, 300, 400, 400});  // 100 x 100
    constexpr int kLayers = 3, kNodes = 30000;
    std::vector<LAYER*> layers;
    for (int k = 0; k < kLayers; ++k) {
        LAYER* l = LAY_Create(5 + k, 0, 0);
        ASSERT_TRUE(l);
        ASSERT_TRUE(Node_AddNb(l, kNodes));
        for (int i = 0; i < kNodes; ++i) {
            Node_AddLone(l, float(i), 0, 0, 0);
            // Layer k on the screen from x = 100 + 200 k to 100 pixels right of it, from y = 200 to 300.
            l->pNode[i].xs = 100.0f + 200.0f * float(k) + float(i % 101);
            l->pNode[i].ys = 200.0f + float(i % 97) * 100.0f / 96.0f;
            l->pNode[i].bFlags = 0;
        }
        Model_CalculLayerImageExtrema(l);
        layers.push_back(l);
    }
    LAY_ChangeCur(layers[0], 0);
    Stamp_OnPaint(w);
    // The box of the three, 500 pixels wide, fitted to the stamp.
    EXPECT_FLOAT_EQ(stamp_flScaleRatio, 95.0f / 500.0f);
    EXPECT_EQ(rectStampImage.left, int(std::floor((100 - 350) * 95.0f / 500.0f + 50)));
    EXPECT_EQ(rectStampImage.right, int(std::floor((600 - 350) * 95.0f / 500.0f + 50)));
    for (int k = 0; k < kLayers; ++k) {
        const LAYER* l = layers[size_t(k)];
        int wrong = 0;
        for (int i = 0; i < kNodes; ++i)
            wrong += std::fabs(l->pNode[i].xs - (100.0f + 200.0f * float(k) + float(i % 101))) > 1e-3f ||
                     std::fabs(l->pNode[i].ys - (200.0f + float(i % 97) * 100.0f / 96.0f)) > 1e-3f;
        EXPECT_EQ(wrong, 0) << "layer " << k;
        EXPECT_EQ(l->screenBox[0], 100 + 200 * k) << "layer " << k;
        EXPECT_EQ(l->screenBox[1], 200 + 200 * k) << "layer " << k;
    }
    for (LAYER* l : layers) LAY_Delete(l, 0);
}

TEST_F(BarsTest, TheSnapOptionsUnfoldAndTheFrontBarHides) {
    EnvImage img = Environement_BuiltIn();
    ASSERT_TRUE(Environement_Apply(img));
    HWND bar = hwndMatchBoxDialogbar;
    int h = plat::GetWindowContentBounds(bar).height();
    MatchBox_OnCommand(bar, 6, 0);  // the disclosure: 270 pixels more
    EXPECT_EQ(plat::GetWindowContentBounds(bar).height(), h + 270);
    EXPECT_TRUE(GetWindowDescriptor(bar)->uFlags & kDbFolded);
    EXPECT_EQ(Button_GetCheck(bar, 6), 1);
    MatchBox_OnCommand(bar, 6, 0);
    EXPECT_EQ(plat::GetWindowContentBounds(bar).height(), h);
    EXPECT_EQ(Button_GetCheck(bar, 6), 0);
    // The front floating bar hides; the quick-dialogs bar is shaken instead and stays.
    plat::BringToFront(hwndFastDialogbar);
    XDialog_HideFrontMost();
    EXPECT_EQ(XDialog_IsVisible(hwndFastDialogbar), 1);
    plat::BringToFront(hwndStampDialogbar);
    XDialog_HideFrontMost();
    EXPECT_EQ(XDialog_IsVisible(hwndStampDialogbar), 0);
    // Hide all and show all again: the stamp stays hidden as its descriptor says.
    XDialog_SetVisible(nullptr, 0);
    EXPECT_FALSE(plat::IsWindowVisible(bar));
    XDialog_SetVisible(nullptr, 1);
    EXPECT_TRUE(plat::IsWindowVisible(bar));
    EXPECT_FALSE(plat::IsWindowVisible(hwndStampDialogbar));
}

TEST_F(BarsTest, TheStampIsRemadeWhenItsOrientationChanges) {
    EnvImage img = Environement_BuiltIn();
    ASSERT_TRUE(Environement_Apply(img));
    HWND before = hwndStampDialogbar;
    ASSERT_TRUE(before);
    plat::Rect c = plat::GetWindowContentBounds(before);
    ASSERT_GT(c.width(), c.height());
    // Resized within the same orientation: the same window.
    plat::SetWindowContentBounds(before, plat::Rect{c.left, c.top, c.left + 260, c.top + 120});
    WinTest::RunUntil([] { return false; }, 0.1);
    EXPECT_EQ(hwndStampDialogbar, before);
    // From wide to tall: remade from its descriptor, at the same place with the new size.
    plat::SetWindowContentBounds(before, plat::Rect{c.left, c.top, c.left + 120, c.top + 260});
    EXPECT_TRUE(WinTest::RunUntil([&] { return hwndStampDialogbar && hwndStampDialogbar != before; }, 1.0));
    ASSERT_TRUE(hwndStampDialogbar);
    plat::Rect now = plat::GetWindowContentBounds(hwndStampDialogbar);
    EXPECT_EQ(now.left, c.left);
    EXPECT_GT(now.height(), now.width());
    EXPECT_EQ(XDialog_FindById(1201), hwndStampDialogbar);
}

TEST_F(BarsTest, AModalDialogDisablesTheBarsControlsAroundItsLife) {
    EnvImage img = Environement_BuiltIn();
    ASSERT_TRUE(Environement_Apply(img));
    ControlRef nodes = GETDITEM(hwndMatchBoxDialogbar, 13);
    ASSERT_TRUE(nodes);
    CommonDialog_DialogBox(1);
    EXPECT_FALSE(plat::IsControlEnabled(nodes));
    CommonDialog_DialogBox(0);
    EXPECT_TRUE(plat::IsControlEnabled(nodes));
}

TEST_F(BarsTest, TheStatusBarFollowsTheMainWindowAndItsTopEdgeDrag) {
    plat::SetWindowContentBounds(hwndMain, plat::Rect{150, 120, 1050, 720});
    XResize_Resize();
    Rect main{};
    GetClientRectGlobal(hwndMain, &main);
    plat::Rect s = plat::GetWindowContentBounds(hwndStatusBar);
    EXPECT_EQ(s.bottom, main.bottom);
    EXPECT_EQ(s.left, main.left);
    EXPECT_EQ(s.right, main.right);
    EXPECT_EQ(hStatusBar->pane[0].rcPane.right, main.right - main.left);
    // The top edge pulled 30 pixels up: the bar 30 pixels taller, its panes as high as it.
    SBAR_ClicInStatusBar(hStatusBar, Point{int16_t(s.top + 1), int16_t(s.left + 100)});
    SBAR_TrackTo(hStatusBar, Point{int16_t(s.top - 30), int16_t(s.left + 100)});
    SBAR_EndTrack();
    EXPECT_EQ(plat::GetWindowContentBounds(hwndStatusBar).height(), s.height() + 30);
    EXPECT_EQ(hStatusBar->pane[3].rcPane.bottom, s.height() + 30);
    // The docks end above it.
    Rect free = XResize_FreeClientRect();
    EXPECT_LE(free.bottom, main.bottom - (s.height() + 30));
}

// Whatever the main window's width, the panes lie side by side from the left edge to the right one, none over
// another; the three right-hand panes keep their widths and get them back when the window widens again.
TEST_F(BarsTest, ThePanesStaySideBySideWhenTheMainWindowChangesWidth) {
    plat::ShowWindow(hwndMain);  // a hidden window does not lay out its content again
    auto placed = [](int width) {
        plat::Rect m = plat::GetWindowContentBounds(hwndMain);
        plat::SetWindowContentBounds(hwndMain, plat::Rect{m.left, m.top, m.left + width, m.bottom});
        XResize_Resize();
        Rect c{};
        GetClientRectGlobal(hwndMain, &c);
        return c.right - c.left;
    };
    const struct {
        int width;
        const char* what;
    } cases[] = {{1000, "as made"}, {600, "shrunk"}, {1200, "widened"}, {300, "narrower than the three panes"},
                 {1000, "back again"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        int W = placed(k.width);
        const StatusBarPane* p = hStatusBar->pane;
        EXPECT_EQ(p[0].rcPane.right, W);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(p[i].rcPane.left, p[i + 1].rcPane.right) << "pane " << i + 1 << " ends where pane " << i
                                                                << " begins";
            EXPECT_LE(p[i].rcPane.left, p[i].rcPane.right) << "pane " << i;
        }
        EXPECT_EQ(p[3].rcPane.left, 0);
        EXPECT_LE(p[3].rcPane.left, p[3].rcPane.right);
        if (W >= 440) {
            EXPECT_EQ(p[0].rcPane.left, W - 30);
            EXPECT_EQ(p[1].rcPane.left, W - 150);
            EXPECT_EQ(p[2].rcPane.left, W - 440);
        }
    }
}

TEST_F(BarsTest, TheDecorationHidesTheOccupiedDocksWithTheirToolbars) {
    ASSERT_TRUE(Environement_LoadFile(303, ""));
    ASSERT_FALSE(g_toolBars.empty());
    HWND docked = g_toolBars[0];
    ASSERT_TRUE(plat::IsWindowVisible(docked));
    Environement_DecorationShow(0);
    EXPECT_FALSE(XControl_IsDecorationOn());
    EXPECT_FALSE(plat::IsWindowVisible(docked));
    EXPECT_FALSE(plat::IsWindowVisible(g_dockWindows[0]));
    Environement_DecorationShow(1);
    EXPECT_TRUE(plat::IsWindowVisible(docked));
    EXPECT_TRUE(plat::IsWindowVisible(g_dockWindows[0]));
}

TEST_F(BarsTest, AnEmptyAcceleratorTableTakesTheCommandsDefaultKeys) {
    Accelerator_FreeTable();
    ASSERT_EQ(XControl_SetStock(iNbFuncClass, pFuncClass, iNbFunc, pFunc, ppFuncById, iNbButtonClass, pButtonClass,
                                iNbButton, pButton, nullptr, 1, 1, 1, &pAccel),
              1);
    ASSERT_TRUE(pAccel);
    const FUNC* f = Func_ById(300);  // New: a key with Command
    const ACCELERATOR& a = pAccel[Func_IndexOf(300)];
    EXPECT_EQ(a.iKeyCap, f->iKey);
    EXPECT_EQ(a.iVirtualKey, -1);
    EXPECT_EQ(a.uFlags, uint32_t(ACC_COMMAND));
    // A table that exists is left as it is.
    pAccel[0].iKeyCap = 'W';
    XControl_SetStock(iNbFuncClass, pFuncClass, iNbFunc, pFunc, ppFuncById, iNbButtonClass, pButtonClass, iNbButton,
                      pButton, nullptr, 1, 1, 1, &pAccel);
    EXPECT_EQ(pAccel[0].iKeyCap, 'W');
}

TEST_F(BarsTest, TemporarySnappingAlwaysGivesTheSettingsBack) {
    MATCHINFO saved = match;
    match.bMatchVectors = 0, match.iVectorMode = 1, match.bMatchVectorEntity = 0;
    MATCHINFO before = match;
    // No key is held: the mode ends at once, the record as it was.
    for (int32_t id = 756; id <= 762; ++id) {
        MatchBox_RespondToCommandID(id);
        EXPECT_EQ(std::memcmp(&match, &before, sizeof match), 0) << id;
    }
    match = saved;
}

// The commands of the snap options, the stamp and the quick dialogs show and hide their bars through the bars' own
// services: made when there is none, hidden and shown again as the same window, always hidden by 8000 (a bar's
// own close box), which makes no bar where there is none.
TEST_F(BarsTest, EachBarsCommandShowsAndHidesItThroughItsOwnServices) {
    struct Case {
        int32_t id;
        HWND* bar;
        bool (*visible)();
        void (*off)();
    } cases[] = {{361, &hwndMatchBoxDialogbar, MatchBox_IsVisible, MatchBox_Off},
                 {320, &hwndStampDialogbar, Stamp_IsVisible, Stamp_Off},
                 {786, &hwndFastDialogbar, FastDialogs_IsVisible, FastDialogs_Off}};
    for (const Case& c : cases) {
        ASSERT_EQ(*c.bar, nullptr) << c.id;
        Command_OnCommand(hwndMain, c.id, 0, 8000);
        EXPECT_EQ(*c.bar, nullptr) << c.id;
        EXPECT_FALSE(Command_CommandAndState(nullptr, c.id, 0, 0, 0, 0) & kCmdChecked) << c.id;
        Command_OnCommand(hwndMain, c.id, 0, 0);
        ASSERT_NE(*c.bar, nullptr) << c.id;
        const HWND made = *c.bar;
        EXPECT_TRUE(c.visible()) << c.id;
        EXPECT_TRUE(Command_CommandAndState(nullptr, c.id, 0, 0, 0, 0) & kCmdChecked) << c.id;
        Command_OnCommand(hwndMain, c.id, 0, 0);
        EXPECT_FALSE(c.visible()) << c.id;
        Command_OnCommand(hwndMain, c.id, 0, 0);
        EXPECT_TRUE(c.visible()) << c.id;
        EXPECT_EQ(*c.bar, made) << c.id;
        Command_OnCommand(hwndMain, c.id, 0, 8000);
        EXPECT_FALSE(c.visible()) << c.id;
        c.off();
        EXPECT_FALSE(c.visible()) << c.id;
    }
}
