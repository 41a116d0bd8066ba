#include <functional>
#include <cstring>
#include <vector>

#include "../iconcount.h"
#include "win_env.h"
#include "documents/intfrecords.h"
#include "drawing/drawwin.h"
#include "platform/drag.h"
#include "platform/menus.h"
#include "shell/command.h"
#include "shell/stock.h"
#include "windowing/dock.h"
#include "windowing/messages.h"
#include "windowing/statusbar.h"
#include "windowing/timers.h"
#include "windowing/tooltips.h"
#include "windowing/tbdrag.h"
#include "windowing/toolbar.h"

namespace {

TBButton button(int idm, uint32_t flags = kBtnPush, int icon = 1) {
    TBButton b;
    b.uFlags = flags;
    b.iIcon = icon;
    b.iIdm = idm;
    return b;
}
TBButton separator() {
    TBButton b;
    b.uFlags = kBtnSeparator;
    b.iIcon = -1;
    return b;
}

struct Posted {
    int32_t id;
    uint32_t p1, p2;
};
std::vector<Posted> g_posted;
plat::OSStatus catchCommand(plat::HandlerCall*, plat::Event& e, void*) {
    MessageParams p = GetMessageParams(e);
    g_posted.push_back({int32_t(p.p1), p.p2, p.p3});
    return plat::noErr;
}

// Stands for the person dropping a drag: it ends at `at` (global), accepted or not.
struct DropAt {
    plat::PointF at;
    plat::OSStatus answer = plat::noErr;
    std::vector<plat::DragRequest> drags{};
    std::function<void(const plat::DragRequest&)> during{};  // what happens while the drag runs
};
void dropWith(DropAt* d) {
    plat::SetDragResponder([d](const plat::DragRequest& r) {
        d->drags.push_back(r);
        if (d->during) d->during(r);
        plat::SetDragEndLocation(d->at);
        return d->answer;
    });
}

}  // namespace

class ToolBarTest : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        XToolBar_Install();
        hwndMain = plat::CreateWindow(plat::WindowClass::Document, plat::Rect{100, 100, 900, 700}, "main");
        ASSERT_TRUE(hwndMain);
        ASSERT_EQ(XDock_CreateDockWindow(hwndMain), 1);
        g_posted.clear();
        handler = plat::InstallEventHandler(plat::ApplicationTarget(), {{kEventClassMZLT, kMZLT_Command}},
                                            catchCommand, nullptr);
    }
    void TearDown() override {
        plat::SetDragResponder({});
        plat::RemoveEventHandler(handler);
        XToolBar_DeleteAll();
        XDock_DestroyDockWindows();
        plat::DisposeWindow(hwndMain);
        hwndMain = nullptr;
        Init_FreeStock();  // the tests that load the command tables leave none to the next
        WinTest::TearDown();
    }
    HWND make(std::vector<TBButton> buttons, uint32_t flags, int line = 1) {
        TBInfo t;
        t.bVisible = 1;
        t.iID = XToolBar_GetNewId();
        t.uFlags = flags;
        std::strcpy(t.szTitle, "Test");
        t.iNbButton = int(buttons.size());
        t.pButton = buttons.data();
        t.iDockLine = line;
        HWND w = XToolBar_Create(hwndMain, t);
        XResize_Resize();
        return w;
    }
    plat::HandlerRef handler = nullptr;
};

TEST(ToolBarRecords, StoredFormsRoundTripBigEndian) {
    TBInfo t;
    t.bVisible = 1;
    t.iID = 1004;
    t.uFlags = 0x4111;
    std::strcpy(t.szTitle, "Drawing tools");
    t.iNbButton = 3;
    t.rcDocked = Rect{1, 2, 25, 300};
    t.rcFloating = Rect{-1, -1, 10, 20};
    t.uLineBreaks = 0x5;
    t.iNbSize = 4;
    t.iDockLine = 2;
    t.iPlaced = 1;
    t.iButtonWidth = 26;
    t.iButtonHeight = 27;
    uint8_t s[kTBInfoStoredSize];
    TBInfo_ToStored(t, s);
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(s[4] << 24 | s[5] << 16 | s[6] << 8 | s[7], 1004);  // big-endian id
    EXPECT_EQ(s[10], 0x41);
    EXPECT_STREQ(reinterpret_cast<char*>(s + 12), "Drawing tools");
    EXPECT_EQ(s[126] << 8 | s[127], 1);    // docked top
    EXPECT_EQ(s[134], 0xFF);               // floating top -1
    EXPECT_EQ(s[171], 26);                 // button width
    for (int at : {116, 148, 176, 180, 184, 188}) EXPECT_EQ(s[at] | s[at + 1] | s[at + 2] | s[at + 3], 0) << at;
    TBInfo back = TBInfo_FromStored(s);
    EXPECT_EQ(back.iID, 1004);
    EXPECT_EQ(back.uFlags, 0x4111u);
    EXPECT_STREQ(back.szTitle, "Drawing tools");
    EXPECT_EQ(back.iNbButton, 3);
    EXPECT_EQ(back.rcDocked, t.rcDocked);
    EXPECT_EQ(back.rcFloating, t.rcFloating);
    EXPECT_EQ(back.uLineBreaks, 5u);
    EXPECT_EQ(back.iDockLine, 2);
    EXPECT_EQ(back.iButtonHeight, 27);
    EXPECT_EQ(back.pButton, nullptr);

    TBButton b[2] = {button(300, kBtnPush | kBtnRepeat, 12), separator()};
    b[0].rc = Rect{0, 24, 23, 47};
    b[0].iIdmOption = 301;
    b[0].uControl = 77;
    uint8_t bs[2 * 60];
    TBButton_ToStored(b, 2, bs);
    EXPECT_EQ(bs[7], 0x42);
    EXPECT_EQ(bs[14] << 8 | bs[15], 300);
    EXPECT_EQ(bs[42] << 8 | bs[43], 24);  // rect left
    EXPECT_EQ(bs[59], 0);                 // run-time control slot
    TBButton r[2];
    TBButton_FromStored(bs, 2, r);
    EXPECT_EQ(r[0].iIdm, 300);
    EXPECT_EQ(r[0].iIdmOption, 301);
    EXPECT_EQ(r[0].rc, b[0].rc);
    EXPECT_EQ(r[1].iIcon, -1);
    EXPECT_EQ(r[0].uControl, 0u);
}

TEST(ToolBarRecords, LayoutsOfEachPlacement) {
    std::vector<TBButton> bs = {button(300), button(301), separator(), button(302), button(303, kBtnCombo),
                                separator(), button(304)};
    bs[4].iComboWidth = 60;
    TBInfo t;
    t.pButton = bs.data();
    t.iNbButton = int(bs.size());
    t.iButtonWidth = t.iButtonHeight = 24;
    struct Case { uint32_t flags; Rect floating; uint32_t breaks; Rect third, combo, last; };
    const Case cases[] = {
        // Docked top: one row; the combo sits 2 pixels lower.
        {kTBTop, {}, 0, {0, 52, 23, 75}, {2, 76, 23, 135}, {0, 140, 23, 163}},
        // Floating, less than two buttons high: one row.
        {kTBFloating, {0, 0, 46, 400}, 0, {0, 52, 23, 75}, {2, 76, 23, 135}, {0, 140, 23, 163}},
        // Floating, two buttons high and wide: rows broken at the marked separator (the second).
        {kTBFloating, {0, 0, 47, 200}, 2, {0, 52, 23, 75}, {0, 76, 23, 135}, {24, 0, 47, 23}},
        // Floating, less than two buttons wide: one column; the combo keeps its rectangle.
        {kTBFloating, {0, 0, 300, 46}, 0, {52, 0, 75, 23}, {0, 76, 23, 135}, {80, 0, 103, 23}},
        // Docked left: one column.
        {kTBLeft, {}, 0, {52, 0, 75, 23}, {0, 76, 23, 135}, {80, 0, 103, 23}},
    };
    for (const Case& c : cases) {
        bs[4].rc = Rect{0, 76, 23, 135};
        t.uFlags = c.flags;
        t.rcFloating = c.floating;
        t.uLineBreaks = c.breaks;
        XToolBar_LayOut(&t);
        EXPECT_EQ(bs[3].rc, c.third) << std::hex << c.flags;
        EXPECT_EQ(bs[4].rc, c.combo) << std::hex << c.flags;
        EXPECT_EQ(bs[6].rc, c.last) << std::hex << c.flags;
    }
    // Sizes: one row, one column, then the narrowest layout on 2 and on 3 lines.
    XToolBar_CalcRects(&t, false);
    ASSERT_EQ(t.iNbSize, 4);
    EXPECT_EQ(t.pSizes[0].width, 24 * 4 + 60 + 8);
    EXPECT_EQ(t.pSizes[0].height, 24);
    EXPECT_EQ(t.pSizes[1].width, 24);
    EXPECT_EQ(t.pSizes[1].height, 24 * 4 + 8);  // a combo adds to the width only
    EXPECT_EQ(t.pSizes[2].height, 48);
    // Breaking at the first separator gives lines of 48 and 112, at the second 136 and 24.
    EXPECT_EQ(t.pSizes[2].lineBreaks, 1u);
    EXPECT_EQ(t.pSizes[2].width, 112);
    EXPECT_EQ(t.pSizes[3].lineBreaks, 3u);
    EXPECT_EQ(t.pSizes[3].width, 84);
    XToolBar_CalcRects(&t, true);
    EXPECT_EQ(t.iNbSize, 2);
    // Every mask with k bits is tried: for B S B B S B S B the narrowest two lines break at the second separator.
    std::vector<TBButton> row = {button(300), separator(), button(301), button(302), separator(),
                                 button(303), separator(), button(304)};
    TBInfo r;
    r.pButton = row.data();
    r.iNbButton = int(row.size());
    XToolBar_CalcRects(&r, false);
    ASSERT_EQ(r.iNbSize, 5);
    EXPECT_EQ(r.pSizes[2].lineBreaks, 2u);
    EXPECT_EQ(r.pSizes[2].width, 76);
    EXPECT_EQ(r.pSizes[3].lineBreaks, 3u);
    EXPECT_EQ(r.pSizes[3].width, 52);
    EXPECT_EQ(r.pSizes[4].lineBreaks, 7u);
    EXPECT_EQ(r.pSizes[4].width, 48);
    delete[] r.pSizes;
    r.pSizes = nullptr;
    // 32 separators or more: no multi-line entry can be chosen.
    std::vector<TBButton> many;
    for (int i = 0; i < 33; ++i) many.push_back(button(300)), many.push_back(separator());
    TBInfo m;
    m.pButton = many.data();
    m.iNbButton = int(many.size());
    XToolBar_CalcRects(&m, false);
    ASSERT_EQ(m.iNbSize, 35);
    EXPECT_EQ(m.pSizes[2].width, 2147483647);
    delete[] t.pSizes;
    delete[] m.pSizes;
    t.pSizes = m.pSizes = nullptr;
}

TEST_F(ToolBarTest, CreationPlacesUnplacedToolbarsAndGivesNewIds) {
    EXPECT_EQ(XToolBar_GetNewId(), 1000);
    HWND a = make({button(300), button(301), separator(), button(302)}, kTBTop);
    ASSERT_TRUE(a);
    TBInfo* t = XToolBar_Record(a);
    EXPECT_EQ(t->uFlags & 0xFF, kTBTop | kTBCanTop);
    EXPECT_EQ(t->rcDocked.bottom, 23);
    EXPECT_EQ(t->rcDocked.right, 24 * 3 + 4 - 1);
    // Floating rect centred horizontally, its middle at four fifths of the client height.
    Rect c{};
    GetClientRectGlobal(hwndMain, &c);
    int w = 24 * 3 + 4;
    EXPECT_EQ(t->rcFloating.left, (c.left + c.right) / 2 - w / 2);
    EXPECT_EQ(t->rcFloating.top, 4 * ((c.top + c.bottom) / 5) - 12);
    EXPECT_EQ(XToolBar_GetNewId(), 1001);
    HWND b = make({button(303)}, kTBFloating);
    XToolBar_Record(b)->iID = 1004;
    EXPECT_EQ(XToolBar_GetNewId(), 1005);
    EXPECT_EQ(XToolBar_GetInfo(nullptr, 1), 2);
    EXPECT_EQ(XToolBar_GetInfo(nullptr, 3), 1);
    EXPECT_EQ(XToolBar_GetInfo(nullptr, 4), 0);
    // Deleting the only button leaves a separator record.
    XToolBar_DelButton(b, 0);
    EXPECT_EQ(XToolBar_Record(b)->iNbButton, 1);
    EXPECT_EQ(XToolBar_Record(b)->pButton[0].uFlags, kBtnSeparator);
    EXPECT_EQ(XToolBar_Record(b)->pButton[0].iIdm, -1);
    EXPECT_EQ(XToolBar_Delete(hwndMain), 0);
}

TEST_F(ToolBarTest, PressAndReleasePostTheChosenCommand) {
    std::vector<TBButton> bs = {button(300), button(301)};
    bs[1].iIdmShift = 310, bs[1].iIdmControl = 320;
    HWND w = make(bs, kTBTop);
    ASSERT_TRUE(w);
    struct Case { int x; uint32_t mods; bool left; int32_t id; uint32_t value; };
    const Case cases[] = {{5, 0, true, 300, 8},
                          {30, plat::kModShift, true, 310, 1},
                          {30, plat::kModControl, true, 320, 4},
                          {30, 0, false, 320, 2}};
    for (const Case& c : cases) {
        g_posted.clear();
        EXPECT_TRUE(XToolBar_OnLButtonDown(w, c.x, 5, c.mods, c.left));
        EXPECT_EQ(XToolBar_Record(w)->pButton[c.x / 24].uState & kBtnPressed, kBtnPressed);
        XToolBar_OnLButtonUp(w, c.x, 5, c.mods);
        plat::DispatchPostedEvents();
        ASSERT_EQ(g_posted.size(), 1u) << c.id;
        EXPECT_EQ(g_posted[0].id, c.id);
        EXPECT_EQ(g_posted[0].p1, uint32_t(bs[c.x / 24].iIdm));
        EXPECT_EQ(g_posted[0].p2, c.value);
        EXPECT_EQ(XToolBar_Record(w)->pButton[c.x / 24].uState & (kBtnPressed | kBtnActed), 0u);
    }
    // A separator chooses no command and no press bits, whatever the modifiers.
    TBButton sep = separator();
    sep.iIdm = sep.iIdmShift = sep.iIdmOption = sep.iIdmCommand = sep.iIdmControl = -1;
    for (uint32_t mods : {0u, uint32_t(plat::kModShift), uint32_t(plat::kModControl)}) {
        uint32_t bits = 99;
        EXPECT_EQ(XCustomize_GetIdm(sep, true, mods, &bits), 0) << mods;
        EXPECT_EQ(bits, 0u) << mods;
    }
    uint32_t bits = 99;
    EXPECT_EQ(XCustomize_GetIdm(sep, false, 0, &bits), 0);
    EXPECT_EQ(bits, 0u);
    // A press already acted on posts nothing; a release off the button posts nothing either.
    g_posted.clear();
    XToolBar_OnLButtonDown(w, 5, 5, 0, true);
    XToolBar_Record(w)->pButton[0].uState |= kBtnActed;
    XToolBar_OnLButtonUp(w, 5, 5, 0);
    XToolBar_OnLButtonDown(w, 5, 5, 0, true);
    XToolBar_OnLButtonUp(w, 500, 5, 0);
    // Dragged more than 50 pixels away: no press any more, a toolbar drag (dropped back on its dock).
    Rect c{};
    GetClientRectGlobal(hwndMain, &c);
    DropAt drop{plat::PointF{double(c.left + 50), double(c.top + 5)}};
    dropWith(&drop);
    XToolBar_OnLButtonDown(w, 5, 5, 0, true);
    XToolBar_OnMouseMove(w, 60, 5, 0);
    ASSERT_EQ(drop.drags.size(), 1u);
    EXPECT_EQ(drop.drags[0].flavours[0].type, plat::FourCC("ATOB"));
    EXPECT_FALSE(bDrag);
    EXPECT_EQ(g_toolBars.back(), w);
    EXPECT_EQ(XToolBar_Record(w)->uFlags & (kTBSides | kTBFloating), kTBTop);
    plat::DispatchPostedEvents();
    EXPECT_TRUE(g_posted.empty());
    EXPECT_EQ(XToolBar_Record(w)->pButton[0].uState, 0u);
}

TEST_F(ToolBarTest, AutoRepeatStartsAfter300msThenEvery10ms) {
    HWND w = make({button(330, kBtnPush | kBtnRepeat)}, kTBTop);
    ASSERT_TRUE(w);
    // Released before 300 ms: exactly once, on release. A busy machine may hold this process past 300 ms
    // between the press and the release; such a try says nothing and is made again.
    for (int attempt = 0;; ++attempt) {
        g_posted.clear();
        const double pressed = plat::MonotonicSeconds();
        XToolBar_OnLButtonDown(w, 5, 5, 0, true);
        WinTest::RunUntil([] { return false; }, 0.15);
        const bool early = g_posted.empty();
        XToolBar_OnLButtonUp(w, 5, 5, 0);
        const double held = plat::MonotonicSeconds() - pressed;
        plat::DispatchPostedEvents();
        if (held >= 0.28 && attempt < 5) continue;
        EXPECT_TRUE(early);
        EXPECT_EQ(g_posted.size(), 1u);
        EXPECT_FALSE(TimerIsSet(5));
        break;
    }
    // Held: the first repeat after 300 ms, then many, then one more on release.
    g_posted.clear();
    double start = plat::MonotonicSeconds();
    XToolBar_OnLButtonDown(w, 5, 5, 0, true);
    ASSERT_TRUE(WinTest::RunUntil([] { return !g_posted.empty(); }, 2));
    EXPECT_GE(plat::MonotonicSeconds() - start, 0.29);
    ASSERT_TRUE(WinTest::RunUntil([] { return g_posted.size() >= 5; }, 2));
    EXPECT_TRUE(TimerIsSet(4));
    // A repeat that fired while the button was held may still wait in the queue: it counts among the held ones.
    plat::DispatchPostedEvents();
    size_t held = g_posted.size();
    XToolBar_OnLButtonUp(w, 5, 5, 0);
    plat::DispatchPostedEvents();
    EXPECT_EQ(g_posted.size(), held + 1);
    EXPECT_FALSE(TimerIsSet(4));
    for (const Posted& p : g_posted) EXPECT_EQ(p.id, 330);
}

TEST_F(ToolBarTest, DockingAtEachEdgeAndTheDockRectangles) {
    Rect c{};
    GetClientRectGlobal(hwndMain, &c);
    HWND f = make({button(300), button(301), button(302)}, kTBFloating);
    ASSERT_TRUE(f);
    struct Case { uint32_t side; int dock; };
    for (Case k : {Case{kTBTop, 0}, Case{kTBBottom, 1}, Case{kTBLeft, 2}, Case{kTBRight, 3}}) {
        Rect drop{int16_t(c.top + 200), int16_t(c.left + 200), int16_t(c.top + 223), int16_t(c.left + 271)};
        f = XToolBar_Dock(f, k.side, drop);
        ASSERT_TRUE(f) << k.side;
        TBInfo* t = XToolBar_Record(f);
        EXPECT_EQ(t->uFlags & (kTBSides | kTBFloating), k.side);
        EXPECT_EQ(t->iDockLine, 1);
        EXPECT_EQ(g_dockCounts[k.dock], 1);
        Rect d{};
        GetWindowRect(g_dockWindows[k.dock], &d);
        Rect tw{};
        GetWindowRect(f, &tw);
        bool h = k.dock < 2;
        // The dock is the toolbar's thickness plus 2 (plus one more pixel for side docks) and spans its edge.
        if (k.side == kTBTop) { EXPECT_EQ(d, (Rect{c.top, c.left, int16_t(c.top + 25), c.right})); }
        if (k.side == kTBBottom) {
            EXPECT_EQ(d, (Rect{int16_t(c.bottom - 25), c.left, c.bottom, int16_t(c.right - 3)}));
        }
        if (k.side == kTBLeft) { EXPECT_EQ(d, (Rect{c.top, c.left, c.bottom, int16_t(c.left + 26)})); }
        if (k.side == kTBRight) { EXPECT_EQ(d, (Rect{c.top, int16_t(c.right - 26), int16_t(c.bottom - 3), c.right})); }
        // The toolbar sits in its dock at its drop position along the edge.
        EXPECT_EQ(h ? tw.left - d.left : tw.top - d.top, 200);
        EXPECT_EQ(h ? tw.bottom - tw.top : tw.right - tw.left, 24);
        EXPECT_EQ(h ? tw.right - tw.left : tw.bottom - tw.top, 72);
        // The drawing area left over excludes the dock.
        Rect free = XResize_FreeClientRect();
        if (k.side == kTBTop) { EXPECT_EQ(free.top, d.bottom); }
        if (k.side == kTBLeft) { EXPECT_EQ(free.left, d.right); }
        f = XToolBar_Float(f, Rect{300, 300, 0, 0});
        ASSERT_TRUE(f);
        EXPECT_EQ(g_dockCounts[k.dock], 0);
        EXPECT_FALSE(plat::IsWindowVisible(g_dockWindows[k.dock]));
    }
}

TEST_F(ToolBarTest, LinesArePackedOrderedAndRenumbered) {
    // Two toolbars dropped overlapping on one line end side by side in the order of their centres.
    HWND a = make({button(300), button(301)}, kTBTop);
    HWND b = make({button(302), button(303)}, kTBTop);
    XToolBar_Record(a)->rcDocked = Rect{0, 30, 23, 77};
    XToolBar_Record(b)->rcDocked = Rect{0, 10, 23, 57};
    XResize_Resize();
    EXPECT_EQ(XToolBar_Record(b)->rcDocked.left, 10);
    EXPECT_EQ(XToolBar_Record(a)->rcDocked.left, 58);
    // A third dropped more than half above the dock becomes line 1 and pushes the others down.
    HWND c = make({button(304)}, kTBFloating);
    Rect d{};
    GetWindowRect(g_dockWindows[0], &d);
    c = XToolBar_Dock(c, kTBTop, Rect{int16_t(d.top - 20), int16_t(d.left + 5), int16_t(d.top + 4), int16_t(d.left + 29)});
    ASSERT_TRUE(c);
    EXPECT_EQ(XToolBar_Record(c)->iDockLine, 1);
    EXPECT_EQ(XToolBar_Record(a)->iDockLine, 2);
    EXPECT_EQ(XToolBar_Record(a)->rcDocked.top, 23 + 2);
    // Taking the only toolbar off line 1 brings line 2 back to line 1.
    XToolBar_SetVisible(c, false);
    EXPECT_EQ(XToolBar_Record(a)->iDockLine, 1);
    EXPECT_EQ(XToolBar_Record(b)->rcDocked.top, 0);
}

TEST_F(ToolBarTest, AButtonDraggedFromOneToolbarToAnother) {
    HWND a = make({button(300), button(301), button(302)}, kTBTop);
    HWND b = make({button(310), button(311)}, kTBLeft);
    ASSERT_TRUE(a && b);
    // Dropped between the two buttons of the vertical toolbar.
    int at = -1;
    ASSERT_TRUE(XToolBar_ButtonEndDrag(b, XToolBar_Record(a)->pButton[1], Point{26, 5}, &at, true));
    EXPECT_EQ(at, 1);
    ASSERT_TRUE(XToolBar_MoveButton(a, 1, b, at, false));
    TBInfo* ta = XToolBar_Record(a);
    TBInfo* tb = XToolBar_Record(b);
    ASSERT_EQ(ta->iNbButton, 2);
    ASSERT_EQ(tb->iNbButton, 3);
    EXPECT_EQ(ta->pButton[1].iIdm, 302);
    EXPECT_EQ(tb->pButton[1].iIdm, 301);
    EXPECT_EQ(tb->pButton[2].rc, (Rect{48, 0, 71, 23}));
    EXPECT_EQ(ta->rcDocked.right - ta->rcDocked.left + 1, 48);
    EXPECT_EQ(tb->rcDocked.bottom - tb->rcDocked.top + 1, 72);
    // A locked toolbar gives and takes nothing.
    tb->uFlags |= kTBLocked;
    EXPECT_FALSE(XToolBar_MoveButton(a, 0, b, 0, false));
    EXPECT_EQ(ta->iNbButton, 2);
}

TEST_F(ToolBarTest, PaintingDrawsTheIcons) {
    ASSERT_GE(IconStockCount(), 400);
    HWND w = make({button(300, kBtnPush, 1), button(301, kBtnPush, 2)}, kTBTop);
    ASSERT_TRUE(w);
    ASSERT_EQ(XToolBar_OnPaint(w), 1);
    plat::PixelMap* port = plat::WindowPort(w);
    ASSERT_TRUE(port);
    // Icon pixels differ from the plain background inside each button.
    uint32_t bg = plat::GetPixel(port, 0, 0);
    for (int left : {0, 24}) {
        int differing = 0;
        for (int y = 1; y < 23; ++y)
            for (int x = left + 1; x < left + 23; ++x) differing += plat::GetPixel(port, x, y) != bg;
        EXPECT_GT(differing, 40) << left;
    }
}

TEST_F(ToolBarTest, AButtonPulledAwayDragsTheToolbarToADockOrOutToFloat) {
    HWND w = make({button(300), button(301), button(302)}, kTBTop);
    ASSERT_TRUE(w);
    Rect c{};
    GetClientRectGlobal(hwndMain, &c);
    // Targets: the top dock holds the toolbar; the empty docks have bands of one row or one column.
    Rect r{int16_t(c.top + 300), int16_t(c.left + 300), int16_t(c.top + 323), int16_t(c.left + 371)};
    struct Case { int x, y, target; };
    const Case cases[] = {{c.left + 50, c.top + 5, 0},  {c.left + 400, c.bottom - 5, 1}, {c.left + 3, c.top + 200, 2},
                          {c.right - 3, c.top + 200, 3}, {c.left + 400, c.top + 300, 4}};
    for (const Case& k : cases) {
        Rect d = r;
        EXPECT_EQ(XToolBar_GetDragRect(w, k.x, k.y, &d), k.target) << k.x << "," << k.y;
        if (k.target == 2) { EXPECT_EQ(d.bottom - d.top + 1, 72); }  // the one-column layout centred on the mouse
    }
    // Docking forbidden, decoration off or a locked toolbar: always floating, the rectangle unchanged.
    for (int i = 0; i < 3; ++i) {
        bDockingAllowed = i != 0;
        bDecorationOn = i != 1;
        if (i == 2) XToolBar_Record(w)->uFlags |= kTBLocked;
        Rect d = r;
        EXPECT_EQ(XToolBar_GetDragRect(w, c.left + 3, c.top + 200, &d), 4) << i;
        EXPECT_EQ(d, r);
    }
    bDockingAllowed = bDecorationOn = true;
    XToolBar_Record(w)->uFlags &= ~kTBLocked;
    // The press pulled 60 pixels down starts the drag (the toolbar's image under the mouse, its id as 'ATOB') and
    // fires nothing; the drop at the left edge docks there, whether a window took the drop or not.
    DropAt drop{plat::PointF{double(c.left + 3), double(c.top + 200)}, plat::userCanceledErr};
    drop.during = [](const plat::DragRequest&) { EXPECT_TRUE(bDrag); };
    dropWith(&drop);
    const int32_t id = XToolBar_Record(w)->iID;
    XToolBar_OnLButtonDown(w, 5, 5, 0, true);
    XToolBar_OnMouseMove(w, 5, 65, 0);
    ASSERT_EQ(drop.drags.size(), 1u);
    const plat::DragRequest& dr = drop.drags[0];
    ASSERT_EQ(dr.flavours.size(), 1u);
    EXPECT_EQ(dr.flavours[0].type, plat::FourCC("ATOB"));
    EXPECT_EQ(dr.flavours[0].data, (std::vector<uint8_t>{uint8_t(id >> 24), uint8_t(id >> 16), uint8_t(id >> 8),
                                                        uint8_t(id)}));
    EXPECT_EQ(dr.offsetX, -5);  // the image keeps the pressed point under the mouse
    EXPECT_EQ(dr.offsetY, -5);
    HWND docked = g_toolBars.back();
    ASSERT_TRUE(docked);
    EXPECT_FALSE(bDrag);
    EXPECT_EQ(XToolBar_Record(docked)->uFlags & (kTBSides | kTBFloating), kTBLeft);
    EXPECT_EQ(g_dockCounts[0], 0);
    EXPECT_EQ(g_dockCounts[2], 1);
    // Dropped in the open (taken by the window there): it floats where it was dropped.
    drop.at = plat::PointF{double(c.left + 400), double(c.top + 300)};
    drop.answer = plat::noErr;
    XToolBar_OnLButtonDown(docked, 5, 5, 0, true);
    XToolBar_OnMouseMove(docked, 70, 5, 0);
    HWND floating = g_toolBars.back();
    ASSERT_TRUE(floating);
    EXPECT_NE(floating, docked);
    EXPECT_TRUE(XToolBar_Record(floating)->uFlags & kTBFloating);
    EXPECT_EQ(g_dockCounts[2], 0);
    plat::DispatchPostedEvents();
    EXPECT_TRUE(g_posted.empty());
}

TEST_F(ToolBarTest, TheContextMenuListsTheToolbarsAndTogglesTheChosenOne) {
    HWND a = make({button(300)}, kTBTop);
    HWND b = make({button(301)}, kTBLeft);
    ASSERT_TRUE(a && b);
    static std::vector<std::string> seen;
    plat::SetPopUpResponder([](const std::vector<std::string>& items, int, int) {
        seen = items;
        return 1;
    });
    EXPECT_EQ(XToolBar_MenuPopup(10, 10), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"Test", "Test"}));
    EXPECT_EQ(XToolBar_Record(b)->bVisible, 0);
    EXPECT_EQ(g_dockCounts[2], 0);
    EXPECT_EQ(XToolBar_MenuPopup(10, 10), 1);
    EXPECT_EQ(XToolBar_Record(b)->bVisible, 1);
    EXPECT_EQ(g_dockCounts[2], 1);
    plat::SetPopUpResponder({});
}

TEST_F(ToolBarTest, APopupButtonOpensItsPaletteAwayFromTheDockEdge) {
    HWND source = make({button(320), button(321), button(322)}, kTBFloating);
    ASSERT_TRUE(source);
    XToolBar_SetVisible(source, false);
    int paletteId = XToolBar_Record(source)->iID;
    TBButton popup = button(0, kBtnPopup, 5);
    popup.iPopup = paletteId;
    for (uint32_t side : {kTBTop, kTBBottom}) {
        HWND w = make({button(300), popup}, side);
        ASSERT_TRUE(w);
        Rect client{};
        GetClientRectGlobal(w, &client);
        XToolBar_OnMouseMove(w, 30, 5, 0);  // resting on the popup button
        ASSERT_EQ(pTabPopup.size(), 1u);
        HWND p = pTabPopup.back();
        EXPECT_EQ(g_toolBars.back(), p);
        TBInfo* t = XToolBar_Record(p);
        EXPECT_TRUE(t->uFlags & kTBPopup);
        // One column over the button, opening downwards from a top dock and upwards from a bottom one.
        EXPECT_EQ(t->rcFloating.right - t->rcFloating.left + 1, 24);
        EXPECT_EQ(t->rcFloating.left, client.left + 24 + 3);
        int expectTop = side == kTBTop ? client.top + 3 : client.top + BTN_Y_INC + 26 - 72;
        EXPECT_EQ(t->rcFloating.top, expectTop);
        // A press and release in the palette fires its button and closes every palette.
        g_posted.clear();
        XToolBar_OnLButtonDown(p, 5, 30, 0, true);
        XToolBar_OnLButtonUp(p, 5, 30, 0);
        plat::DispatchPostedEvents();
        ASSERT_EQ(g_posted.size(), 1u);
        EXPECT_EQ(g_posted[0].id, 321);
        EXPECT_TRUE(pTabPopup.empty());
        // Resting on another button closes the palette.
        XToolBar_OnMouseMove(w, 30, 5, 0);
        ASSERT_EQ(pTabPopup.size(), 1u);
        XToolBar_OnMouseMove(w, 5, 5, 0);
        EXPECT_TRUE(pTabPopup.empty());
        XToolBar_Delete(w);
    }
    // A palette pulled away by a button is torn off: it floats where it is dropped, in place of its toolbar.
    HWND w = make({button(300), popup}, kTBTop);
    XToolBar_OnMouseMove(w, 30, 5, 0);
    ASSERT_EQ(pTabPopup.size(), 1u);
    HWND p = pTabPopup.back();
    Rect c{};
    GetClientRectGlobal(hwndMain, &c);
    DropAt drop{plat::PointF{double(c.left + 400), double(c.top + 300)}};
    dropWith(&drop);
    XToolBar_OnLButtonDown(p, 5, 30, 0, true);
    XToolBar_OnMouseMove(p, 5, 90, 0);
    ASSERT_EQ(drop.drags.size(), 1u);
    EXPECT_TRUE(pTabPopup.empty());
    std::vector<HWND> same;
    for (HWND o : g_toolBars)
        if (XToolBar_Record(o)->iID == paletteId) same.push_back(o);
    ASSERT_EQ(same.size(), 1u);
    const TBInfo* torn = XToolBar_Record(same[0]);
    EXPECT_EQ(torn->uFlags & (kTBPopup | kTBFloating), kTBFloating);
    EXPECT_EQ(torn->bVisible, 1);
    EXPECT_TRUE(plat::IsWindowVisible(same[0]));
    EXPECT_EQ(torn->iNbButton, 3);
}

TEST_F(ToolBarTest, CustomisationMakesAToolbarOfAClassAndCleansSeparators) {
    ASSERT_TRUE(Init_LoadStock()) << Init_StockError();
    std::vector<TBButton> bs = {separator(), button(300), separator(), separator(), button(301), separator()};
    TBInfo t;
    t.pButton = bs.data();
    t.iNbButton = int(bs.size());
    XCustomize_CheckSeparators(&t);
    ASSERT_EQ(t.iNbButton, 3);
    EXPECT_EQ(bs[0].iIdm, 300);
    EXPECT_EQ(bs[1].uFlags, kBtnSeparator);
    EXPECT_EQ(bs[2].iIdm, 301);
    // Labels and tooltips by the chosen command.
    EXPECT_STREQ(XCustomize_GetLibelle(separator(), true, 0), "??");
    EXPECT_STREQ(XCustomize_GetLibelle(button(300), true, 0), Func_ById(300)->szName);
    EXPECT_STREQ(XCustomize_GetLibelle(button(999), true, 0), "Not Implemented");
    int32_t id = -5;
    EXPECT_STREQ(XCustomize_GetToolTip(button(1200), true, 0, &id), "??");
    EXPECT_EQ(id, 1200);
    // A toolbar of the whole class, floating, titled by the class.
    int inClass = 0;
    for (int i = 0; i < iNbButton; ++i) inClass += reinterpret_cast<const int32_t*>(pButton + i * 60)[0] == 2;
    HWND w = XCustomize_MakeToolBarFromClass(2);
    ASSERT_TRUE(w);
    TBInfo* r = XToolBar_Record(w);
    EXPECT_STREQ(r->szTitle, pButtonClass[2].szName);
    EXPECT_EQ(r->uFlags & (kTBFloating | 0xF), kTBFloating | 0xF);
    EXPECT_LE(r->iNbButton, inClass);
    EXPECT_GT(r->iNbButton, 0);
    EXPECT_GE(r->iNbSize, 2);
    EXPECT_EQ(XCustomize_MakeToolBarFromClass(99), nullptr);
}

TEST_F(ToolBarTest, RestingOnAButtonGivesItsHelpOnce) {
    ASSERT_TRUE(Init_LoadStock()) << Init_StockError();
    HWND w = make({button(300), separator(), button(301)}, kTBTop);
    ASSERT_TRUE(w);
    iLastToolBarTip = -1;
    XToolBar_OnMouseMove(w, 5, 5, 0);
    EXPECT_EQ(iLastToolBarTip, 0);
    EXPECT_STREQ(szLastToolTip, Func_ById(300)->szHelp);
    EXPECT_EQ(SBAR_PaneState(3)->text, Func_ById(300)->szHelp) << "the help alone, without the command's number";
    XToolBar_OnMouseMove(w, 30, 5, 0);
    EXPECT_EQ(iLastToolBarTip, 2);
    XToolBar_OnMouseMove(w, 25, 5, 0);  // the separator
    EXPECT_EQ(iLastToolBarTip, -1);
}

TEST_F(ToolBarTest, AFloatingToolbarResizedSnapsToTheNearestLayout) {
    HWND w = make({button(300), button(301), separator(), button(302), button(303), separator(), button(304)},
                  kTBFloating);
    ASSERT_TRUE(w);
    TBInfo* t = XToolBar_Record(w);
    ASSERT_EQ(t->iNbSize, 4);
    // Towards one column, then towards two rows, then back to one row.
    EXPECT_EQ(XToolBar_SnapToSize(w, 30, 200), 1);
    EXPECT_EQ(t->pButton[6].rc, (Rect{104, 0, 127, 23}));
    EXPECT_EQ(XToolBar_SnapToSize(w, 90, 50), 2);
    EXPECT_EQ(t->uLineBreaks, t->pSizes[2].lineBreaks);
    EXPECT_EQ(t->rcFloating.bottom - t->rcFloating.top + 1, 48);
    EXPECT_EQ(plat::GetWindowContentBounds(w).height(), 48);
    EXPECT_EQ(XToolBar_SnapToSize(w, 400, 20), 0);
    EXPECT_EQ(t->pButton[6].rc.top, 0);
    EXPECT_EQ(plat::GetWindowContentBounds(w).width(), t->pSizes[0].width);
}

namespace {

std::vector<int32_t> ids(HWND w) {
    std::vector<int32_t> out;
    const TBInfo* t = XToolBar_Record(w);
    for (int i = 0; t && i < t->iNbButton; ++i) out.push_back(t->pButton[i].iIdm);
    return out;
}
plat::PointF at(HWND w, int x, int y) {
    plat::Rect c = plat::GetWindowContentBounds(w);
    return plat::PointF{double(c.left + x), double(c.top + y)};
}
// One step of the mouse over a window during the drag: a tracking message, or a drop (message 0).
struct Step { HWND w; int message; int x, y; };
void replay(const plat::DragRequest& r, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        plat::DropRequest d;
        d.flavours = r.flavours;
        d.location = at(s.w, s.x, s.y);
        d.fromThisProgram = true;
        if (s.message) plat::DeliverDragTrack(s.w, s.message, d);
        else plat::DeliverDrop(s.w, d);
    }
}

}  // namespace

TEST_F(ToolBarTest, ButtonsDraggedWithinAndBetweenToolbarsWhileCustomising) {
    HWND a = make({button(300), button(301), button(302)}, kTBTop);
    HWND b = make({button(310), button(311)}, kTBLeft);
    ASSERT_TRUE(a && b);
    HWND dialog = plat::CreateWindow(plat::WindowClass::Floating, plat::Rect{10, 10, 200, 100}, "customise");
    hwndCustomizeTb = dialog;
    XToolBar_SetDragProcs(a, true);
    XToolBar_SetDragProcs(b, true);
    constexpr int E = plat::kDragTrackingEnterWindow, I = plat::kDragTrackingInWindow, L = plat::kDragTrackingLeaveWindow;
    DropAt drop;
    std::vector<Step> steps;
    drop.during = [&](const plat::DragRequest& r) { replay(r, steps); };
    dropWith(&drop);

    // 301 out of the top toolbar, taken in by the left one in front of its first button, then following the
    // mouse past the middle of that button, dropped there.
    steps = {{a, E, 30, 5}, {a, I, 30, 5}, {a, L, 30, 60}, {b, E, 5, 5}, {b, I, 5, 5}, {b, I, 5, 30},
             {b, I, 5, 40}, {b, 0, 5, 40}, {b, L, 5, 40}};
    EXPECT_TRUE(XToolBar_OnLButtonDown(a, 30, 5, 0, true));
    ASSERT_EQ(drop.drags.size(), 1u);
    const plat::DragRequest& r = drop.drags[0];
    EXPECT_EQ(r.flavours[0].type, plat::FourCC("BUTN"));
    TBButton carried;
    int32_t source = 0, index = 0;
    ASSERT_TRUE(XToolBar_ButtonFromDragData(r.flavours[0].data, &carried, &source, &index));
    EXPECT_EQ(carried.iIdm, 301);
    EXPECT_EQ(source, XToolBar_Record(a)->iID);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(r.imageWidth, 24);  // the button as shown
    EXPECT_EQ(ids(a), (std::vector<int32_t>{300, 302}));
    EXPECT_EQ(ids(b), (std::vector<int32_t>{310, 301, 311}));
    // The docks follow: the top toolbar is two buttons long, the left one three high.
    EXPECT_EQ(plat::GetWindowContentBounds(a).width(), 48);
    EXPECT_EQ(plat::GetWindowContentBounds(b).height(), 72);
    EXPECT_EQ(XToolBar_Record(b)->pButton[2].rc, (Rect{48, 0, 71, 23}));
    EXPECT_EQ(hwndDragOrigin, nullptr);
    EXPECT_FALSE(bFinalDrop);

    // Dropped outside every toolbar: it is taken off.
    steps = {{b, E, 5, 30}, {b, I, 5, 30}, {b, L, 300, 30}};
    XToolBar_OnLButtonDown(b, 5, 30, 0, true);
    EXPECT_EQ(ids(b), (std::vector<int32_t>{310, 311}));

    // A small push forwards in its own toolbar puts a separator in front; a small pull backwards takes it away.
    steps = {{a, E, 30, 5}, {a, I, 33, 5}, {a, 0, 33, 5}, {a, L, 33, 5}};
    XToolBar_OnLButtonDown(a, 30, 5, 0, true);
    const TBInfo* ta = XToolBar_Record(a);
    ASSERT_EQ(ta->iNbButton, 3);
    EXPECT_TRUE(ta->pButton[1].uFlags & kBtnSeparator);
    EXPECT_EQ(ta->pButton[2].iIdm, 302);
    steps = {{a, E, 40, 5}, {a, I, 37, 5}, {a, 0, 37, 5}, {a, L, 37, 5}};
    XToolBar_OnLButtonDown(a, 40, 5, 0, true);
    EXPECT_EQ(ids(a), (std::vector<int32_t>{300, 302}));

    // Moved along its own toolbar it follows the mouse: 310 after 311.
    steps = {{b, E, 5, 5}, {b, I, 5, 40}, {b, 0, 5, 40}, {b, L, 5, 40}};
    XToolBar_OnLButtonDown(b, 5, 5, 0, true);
    EXPECT_EQ(ids(b), (std::vector<int32_t>{311, 310}));

    // From the dialog's icon area: a copy goes in where it is dropped; a locked toolbar takes nothing.
    steps = {{a, E, 3, 5}, {a, I, 3, 5}, {a, 0, 3, 5}, {a, L, 3, 5}};
    XToolBar_DoButtonDrag(dialog, button(320), 0, 4, Rect{0, 0, 22, 22}, Point{20, 20});
    EXPECT_EQ(ids(a), (std::vector<int32_t>{320, 300, 302}));
    XToolBar_Record(a)->uFlags |= kTBLocked;
    XToolBar_DoButtonDrag(dialog, button(321), 0, 4, Rect{0, 0, 22, 22}, Point{20, 20});
    EXPECT_EQ(ids(a), (std::vector<int32_t>{320, 300, 302}));
    // Drags that are not buttons are refused.
    plat::DropRequest other;
    other.flavours = {plat::DragFlavour{plat::FourCC("ATOB"), {0, 0, 3, 232}, 0}};
    EXPECT_EQ(XToolBar_TrackDragProc(E, b, other), -1);

    XToolBar_SetDragProcs(a, false);
    XToolBar_SetDragProcs(b, false);
    hwndCustomizeTb = nullptr;
    plat::DisposeWindow(dialog);
}

TEST_F(ToolBarTest, AFloatingToolbarLetGoOverADockDocksThereAndSnapsToOthersWhileMoved) {
    Rect c{};
    GetClientRectGlobal(hwndMain, &c);
    HWND f = make({button(300), button(301), button(302)}, kTBFloating);
    ASSERT_TRUE(f);
    // Let go in the open it stays as it is; over each dock's band it docks at that edge.
    EXPECT_EQ(XToolBar_DragCompleted(f, c.left + 400, c.top + 300), f);
    EXPECT_TRUE(XToolBar_Record(f)->uFlags & kTBFloating);
    struct Case { int x, y; uint32_t side; int dock; Rect frame; };
    const Case cases[] = {
        {c.left + 300, c.top + 5, kTBTop, 0, Rect{c.top, c.left, int16_t(c.top + 25), c.right}},
        {c.left + 300, c.bottom - 5, kTBBottom, 1, Rect{int16_t(c.bottom - 25), c.left, c.bottom, int16_t(c.right - 3)}},
        {c.left + 5, c.top + 300, kTBLeft, 2, Rect{c.top, c.left, c.bottom, int16_t(c.left + 26)}},
        {c.right - 5, c.top + 300, kTBRight, 3, Rect{c.top, int16_t(c.right - 26), int16_t(c.bottom - 3), c.right}}};
    for (const Case& k : cases) {
        HWND d = XToolBar_DragCompleted(f, k.x, k.y);
        ASSERT_NE(d, f) << k.side;
        EXPECT_EQ(XToolBar_Record(d)->uFlags & (kTBSides | kTBFloating), k.side);
        EXPECT_EQ(g_dockCounts[k.dock], 1);
        Rect dock{};
        GetWindowRect(g_dockWindows[k.dock], &dock);
        EXPECT_EQ(dock, k.frame) << k.side;
        Rect tw{};
        GetWindowRect(d, &tw);
        EXPECT_TRUE(tw.left >= dock.left && tw.right <= dock.right && tw.top >= dock.top && tw.bottom <= dock.bottom);
        f = XToolBar_Float(d, Rect{int16_t(c.top + 300), int16_t(c.left + 300), 0, 0});
        ASSERT_TRUE(f);
    }

    // Moved to 6 pixels below another floating toolbar with its left edge 7 pixels off: it touches and aligns.
    HWND o = make({button(310), button(311)}, kTBFloating);
    ASSERT_TRUE(o);
    plat::SetWindowContentBounds(o, plat::Rect{c.left + 100, c.top + 100, c.left + 148, c.top + 124});
    Rect of{};
    GetWindowRect(o, &of);
    plat::Rect fc = plat::GetWindowContentBounds(f), ff = plat::GetWindowFrameBounds(f);
    const int top = of.bottom + 6 + (fc.top - ff.top), left = of.left + 7 + (fc.left - ff.left);
    auto moved = [&](int l, int t, uint32_t attributes) {
        plat::Event e(plat::kEventClassWindow, plat::kEventWindowBoundsChanging);
        e.set(plat::kParamBounds, plat::RectF{double(l), double(t), double(l + fc.width()), double(t + fc.height())});
        e.set(plat::kParamBoundsAttributes, attributes);
        bool handled = XToolBar_SnapMove(f, e);
        plat::RectF b{};
        e.get(plat::kParamBounds, b);
        return std::make_pair(handled, b);
    };
    auto [handled, b] = moved(left, top, plat::kBoundsUserDrag);
    EXPECT_TRUE(handled);
    EXPECT_EQ(int(b.top) - (fc.top - ff.top), of.bottom);
    EXPECT_EQ(int(b.left) - (fc.left - ff.left), of.left);
    // Far from every other bar nothing snaps; a change that is not a user drag is not handled either.
    EXPECT_FALSE(moved(c.left + 600, c.top + 400, plat::kBoundsUserDrag).first);
    EXPECT_FALSE(moved(left, top, 0).first);
}

TEST_F(ToolBarTest, CustomisingPutsFloatingToolbarsOnOneLineAndBackAfterwards) {
    HWND f = make({button(300), button(301), separator(), button(302), button(303)}, kTBFloating);
    ASSERT_TRUE(f);
    TBInfo* t = XToolBar_Record(f);
    ASSERT_EQ(XToolBar_SnapToSize(f, 48, 48), 2);  // two rows
    const uint32_t mask = t->uLineBreaks;
    ASSERT_NE(mask, 0u);
    std::strcpy(t->szTitle, "Two rows");
    XCustomize_SetBarsVertOrHoriz();
    EXPECT_EQ(t->uLineBreaks, 0u);
    EXPECT_EQ(plat::GetWindowContentBounds(f).width(), t->pSizes[0].width);
    EXPECT_EQ(plat::GetWindowContentBounds(f).height(), 24);
    EXPECT_STREQ(t->szTitle, "Two rows");
    XCustomize_SetBarsPreviousOrganisation();
    EXPECT_EQ(t->uLineBreaks, mask);
    EXPECT_EQ(plat::GetWindowContentBounds(f).height(), 48);
}
