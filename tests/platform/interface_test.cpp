#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>


#include <chrono>
#include <string>
#include <thread>

#include "main_env.h"
#include "platform/events.h"
#include "platform/frames.h"
#include "platform/graphics.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "platform/windows.h"
#include "platform/windows_internal.h"

using namespace plat;

TEST(InterfaceFiles, WindowsByNameAndControlsBySignatureAndNumber) {
    EnsureTestApplication();
    EXPECT_EQ(CreateWindowFromInterface("Fixture", "NoSuchWindow"), nullptr);
    EXPECT_EQ(CreateWindowFromInterface("NoSuchFile", "Settings"), nullptr);
    Window* w = CreateWindowFromInterface("Fixture", "Settings");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(WindowControls(w).size(), 5u);
    Control* ok = FindControl(w, FourCC("OKAY"), 1);
    Control* check = FindControl(w, FourCC("CHEK"), 2);
    Control* edit = FindControl(w, FourCC("EDIT"), 3);
    Control* popup = FindControl(w, FourCC("POPU"), 4);
    Control* list = FindControl(w, FourCC("LIST"), 5);
    ASSERT_TRUE(ok && check && edit && popup && list);
    EXPECT_EQ(FindControl(w, FourCC("OKAY"), 2), nullptr);
    EXPECT_EQ(GetControlKind(check), ControlKind::CheckBox);
    EXPECT_EQ(GetControlAttribute(edit, "incr"), "0.5");
    EXPECT_EQ(GetControlBounds(ok), (Rect{200, 160, 280, 184}));

    SetControlValue(check, 1);
    EXPECT_EQ(GetControlValue(check), 1);
    SetControlText(edit, "12.5 cm");
    EXPECT_EQ(GetControlText(edit), "12.5 cm");
    SetControlSelection(edit, 0, 4);
    int s, e;
    GetControlSelection(edit, &s, &e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 4);

    EXPECT_EQ(AddPopupItem(popup, "Wireframe"), 0);
    EXPECT_EQ(AddPopupItem(popup, "Hidden lines"), 1);
    SetControlValue(popup, 2);
    EXPECT_EQ(GetControlValue(popup), 2);
    RemovePopupItems(popup, 0, -1);
    EXPECT_EQ(PopupItemCount(popup), 0);

    EXPECT_EQ(ListInsertRow(list, -1, {"Layer 0", "on", "x"}), 0);
    EXPECT_EQ(ListInsertRow(list, 0, {"Layer 1"}), 0);
    EXPECT_EQ(ListGetCell(list, 1, 1), "on");
    ListSetRowSelected(list, 1, true);
    EXPECT_EQ(ListSelectedRows(list), std::vector<int>{1});
    ListDeleteRow(list, 0);
    EXPECT_EQ(ListRowCount(list), 1);

    // A click on a control reaches the window's handlers when the control's own do not take it.
    struct Hit { uint32_t sig = 0; int id = 0; } hit;
    InstallEventHandler(GetWindowEventTarget(w), {{kEventClassControl, kEventControlHit}},
                        [](HandlerCall*, Event& ev, void* u) -> OSStatus {
                            auto* h = static_cast<Hit*>(u);
                            h->sig = ev.value<uint32_t>(kParamControlSignature);
                            h->id = int(ev.value<uint32_t>(kParamControlId));
                            return noErr;
                        }, &hit);
    EXPECT_TRUE(PressControl(ok));
    EXPECT_EQ(hit.sig, FourCC("OKAY"));
    EXPECT_EQ(hit.id, 1);
    EnableControl(ok, false);
    EXPECT_FALSE(PressControl(ok));
    DisposeWindow(w);
}

TEST(ModalLoops, EndWithTheResultGivenAndTimersKeepRunning) {
    EnsureTestApplication();
    static int key;
    struct State { int ticks = 0; } st;
    TimerRef tick = InstallTimer(0.0, 0.01, [](TimerRef, void* u) { ++static_cast<State*>(u)->ticks; }, &st);
    InstallTimer(0.1, 0, [](TimerRef t, void*) { QuitModalLoop(&key, 2); RemoveTimer(t); }, nullptr);
    EXPECT_EQ(RunModalLoop(&key), 2);
    EXPECT_FALSE(IsInModalLoop(&key));
    EXPECT_GT(st.ticks, 1);
    RemoveTimer(tick);
}

TEST(Busy, CancelRequestsAreSeenAndClearedWithTheBracket) {
    EnsureTestApplication();
    BeginBusy();
    EXPECT_FALSE(UserCancelPending());
    RequestUserCancel();
    EXPECT_TRUE(UserCancelPending());
    EndBusy();
    BeginBusy();
    EXPECT_FALSE(UserCancelPending());
    EndBusy();
}

TEST(Busy, EventsPostedToTheApplicationWaitWhileTheStopPollRuns) {
    EnsureTestApplication();
    ProcessPendingEvents();
    EventTarget* t = NewEventTarget();
    int delivered = 0;
    InstallEventHandler(t, {{FourCC("tPst"), 1}}, [](HandlerCall*, Event&, void* u) -> OSStatus {
        ++*static_cast<int*>(u);
        return noErr;
    }, &delivered);
    BeginBusy();
    PostEventToTarget(Event(FourCC("tPst"), 1), t);
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));  // the work goes on between two polls
        EXPECT_FALSE(UserCancelPending());
    }
    EXPECT_EQ(delivered, 0);
    EndBusy();
    ProcessPendingEvents();
    EXPECT_EQ(delivered, 1);
}

// Keys that reach an object, counted.
class KeyCounter : public QObject {
public:
    int keys = 0;
    bool event(QEvent* e) override {
        if (e->type() == QEvent::KeyPress) ++keys;
        return QObject::event(e);
    }
};

// A dialog's button whose work runs in a busy bracket and shows an alert on the way: the alert takes the user's
// keys and clicks (the bracket would hold them until its end, and the alert would wait for ever); once it is
// answered, the bracket holds input again until it ends.
TEST(Busy, AnAlertShownInsideABracketBegunInADialogIsAnswered) {
    EnsureTestApplication();
    static int dialog, alert;
    static KeyCounter counter;
    static int inAlert, afterAlert;
    counter.keys = inAlert = afterAlert = 0;
    auto press = [] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QCoreApplication::sendEvent(&counter, &key);
    };
    InstallTimer(0.01, 0, [](TimerRef t, void*) {
        RemoveTimer(t);
        BeginBusy();
        InstallTimer(0.01, 0, [](TimerRef t, void*) {
            RemoveTimer(t);
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
            QCoreApplication::sendEvent(&counter, &key);
            inAlert = counter.keys;
            QuitModalLoop(&alert, 1);
        }, nullptr);
        RunModalLoop(&alert);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QCoreApplication::sendEvent(&counter, &key);
        afterAlert = counter.keys;
        EndBusy();
        QuitModalLoop(&dialog, 1);
    }, nullptr);
    EXPECT_EQ(RunModalLoop(&dialog), 1);
    EXPECT_EQ(inAlert, 1);     // the alert's key went through
    EXPECT_EQ(afterAlert, 1);  // back in the bracket, the key waits
    ProcessPendingEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.keys, 2);  // and comes once the bracket has ended
    press();
    EXPECT_EQ(counter.keys, 3);
}

TEST(InterfaceFiles, TristateChecksProgressAndContentBounds)
{
    EnsureTestApplication();
    Window* w = CreateWindowFromInterface("Fixture", "Settings");
    ASSERT_NE(w, nullptr);
    Control* check = FindControl(w, FourCC("CHEK"), 2);
    SetControlValue(check, 2);
    EXPECT_EQ(GetControlValue(check), 2);
    SetControlValue(check, 0);
    EXPECT_EQ(GetControlValue(check), 0);
    DisposeWindow(w);
    EXPECT_EQ(PopUpMenuAt({"a", "b"}, 0, 0), -1);  // headless: nobody chooses

    // A document window with a menu bar keeps the content size asked for.
    Window* doc = CreateWindow(WindowClass::Document, Rect{10, 20, 110, 70}, "Doc");
    ASSERT_TRUE(SetMenuBarFromInterface("Fixture", "NoSuchBar", doc) == false);
    SetWindowContentBounds(doc, Rect{10, 20, 110, 70});
    EXPECT_EQ(GetWindowContentBounds(doc).height(), 50);
    int gw = 0, gh = 0;
    auto px = GrabWindowRGBA(doc, &gw, &gh);
    EXPECT_EQ(px.size(), size_t(gw) * size_t(gh) * 4);
    DisposeWindow(doc);
}

// The menu bar of an interface file: an Option alternate shows in place of its head while Option is held, and only
// an item with a checked state shows a check box.
TEST(InterfaceFiles, MenuBarAlternatesAndCheckBoxes)
{
    EnsureTestApplication();
    Window* doc = CreateWindow(WindowClass::Document, Rect{10, 20, 210, 120}, "Doc");
    ASSERT_TRUE(SetMenuBarFromInterface("Fixture", "Bar", doc));
    Menu* m = MenuBarMenu(7);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(MenuItemCount(m), 3);
    EXPECT_EQ(MenuItemAlternate(m, 0), 0u);
    EXPECT_EQ(MenuItemAlternate(m, 1), kModOption);
    UpdateMenuAlternates(m, 0);
    EXPECT_TRUE(IsMenuItemVisible(m, 0));
    EXPECT_FALSE(IsMenuItemVisible(m, 1));
    UpdateMenuAlternates(m, kModOption);
    EXPECT_FALSE(IsMenuItemVisible(m, 0));
    EXPECT_TRUE(IsMenuItemVisible(m, 1));
    UpdateMenuAlternates(m, 0);
    EXPECT_TRUE(IsMenuItemVisible(m, 0));
    // Made an item of its own, it shows whatever the modifiers.
    SetMenuItemAlternate(m, 1, 0);
    EXPECT_EQ(MenuItemAlternate(m, 1), 0u);
    UpdateMenuAlternates(m, 0);
    EXPECT_TRUE(IsMenuItemVisible(m, 1));

    struct Case {
        int item;
        bool checked;
        bool checkable;  // afterwards
    };
    for (const Case c : {Case{0, false, false},    // unchecked, no checked state: no box
                         Case{2, false, true},     // the file's checkable item keeps its box when unchecked
                         Case{2, true, true},
                         Case{0, true, true}}) {   // an item that comes to be checked shows it
        CheckMenuItem(m, c.item, c.checked);
        EXPECT_EQ(MenuItemAt(m, c.item).checked, c.checked) << c.item;
        EXPECT_EQ(MenuItemAt(m, c.item).checkable, c.checkable) << c.item;
    }
    DisposeWindow(doc);
}

// The bar read from its file shows its titles at once and makes its menus' items later: the first menu opened finds
// them made and is prepared as it opens (once an opening), a menu asked for by its number finds them too.
TEST(InterfaceFiles, MenuBarItemsAreMadeWhenAMenuIsFirstOpened)
{
    EnsureTestApplication();
    Window* doc = CreateWindow(WindowClass::Document, Rect{10, 20, 210, 120}, "Doc");
    ASSERT_TRUE(SetMenuBarFromInterface("Fixture", "Bar", doc));
    auto* main = qobject_cast<QMainWindow*>(doc->widget);
    ASSERT_NE(main, nullptr);
    auto* bar = qobject_cast<QMenuBar*>(main->menuWidget());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    QMenu* q = bar->actions()[0]->menu();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->title().toStdString(), "Doc");
    EXPECT_TRUE(q->actions().isEmpty());
    static int openings;
    openings = 0;
    HandlerRef h = InstallEventHandler(ApplicationTarget(), {{kEventClassMenu, kEventMenuOpening}},
                                       [](HandlerCall*, Event&, void*) -> OSStatus {
                                           ++openings;
                                           return noErr;
                                       },
                                       nullptr);
    ShowWindow(doc);
    for (int time = 1; time <= 2; ++time) {
        q->popup(QPoint(20, 40));
        EXPECT_EQ(openings, time);
        EXPECT_EQ(q->actions().size(), 3);
        q->hide();
    }
    Menu* m = MenuBarMenu(7);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(MenuItemAt(m, 0).title, "Save");
    RemoveEventHandler(h);

    // A bar whose menus are still empty gets their items when another window's bar comes; that one, asked for
    // before any menu of it opens, finds them too.
    Window* kept = CreateWindow(WindowClass::Document, Rect{10, 20, 210, 120}, "Kept");
    ASSERT_TRUE(SetMenuBarFromInterface("Fixture", "Bar", kept));
    auto* keptBar = qobject_cast<QMenuBar*>(qobject_cast<QMainWindow*>(kept->widget)->menuWidget());
    ASSERT_NE(keptBar, nullptr);
    QMenu* keptMenu = keptBar->actions()[0]->menu();
    EXPECT_TRUE(keptMenu->actions().isEmpty());
    Window* other = CreateWindow(WindowClass::Document, Rect{10, 20, 210, 120}, "Other");
    ASSERT_TRUE(SetMenuBarFromInterface("Fixture", "Bar", other));
    EXPECT_EQ(keptMenu->actions().size(), 3);
    m = MenuBarMenu(7);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(MenuItemCount(m), 3);
    EXPECT_EQ(MenuItemAt(m, 2).command, FourCC("grid"));
    DisposeWindow(other);
    DisposeWindow(kept);
    DisposeWindow(doc);
}

// A bar that the reader of menu bars leaves to the designer loader (a geometry of its own) comes whole from it: its
// menu holds the file's items, each telling of its command.
TEST(InterfaceFiles, MenuBarOfTheLoaderKeepsItsItems)
{
    EnsureTestApplication();
    Window* doc = CreateWindow(WindowClass::Document, Rect{10, 20, 210, 120}, "Doc");
    ASSERT_TRUE(SetMenuBarFromInterface("Fixture", "LoaderBar", doc));
    Menu* m = MenuBarMenu(8);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(MenuItemCount(m), 2);
    EXPECT_EQ(MenuItemAt(m, 0).title, "Save");
    EXPECT_EQ(MenuItemAt(m, 0).command, FourCC("save"));
    EXPECT_EQ(MenuItemAt(m, 1).command, FourCC("grid"));
    EXPECT_TRUE(MenuItemAt(m, 1).checkable);
    DisposeWindow(doc);
}

// A document window given its menu bar before it is shown is laid out at once: its content is as large then as once
// shown (what is made to the content's size before the show need not be made again), and the bar shows with it.
TEST(InterfaceFiles, MenuBarTakesItsPlaceBeforeTheWindowIsShown)
{
    EnsureTestApplication();
    Window* doc = CreateWindow(WindowClass::Document, Rect{10, 20, 210, 120}, "Doc");
    ASSERT_EQ(GetWindowContentBounds(doc).height(), 100);
    ASSERT_TRUE(SetMenuBarFromInterface("Fixture", "Bar", doc));
    const int before = GetWindowContentBounds(doc).height();
    EXPECT_LT(before, 100);  // the bar's part of the window
    EXPECT_GT(before, 50);
    ShowWindow(doc);
    ProcessPendingEvents();
    EXPECT_EQ(GetWindowContentBounds(doc).height(), before);
    EXPECT_TRUE(IsMenuBarVisible(doc));
    DisposeWindow(doc);
}

// A window's content is drawn again when it is invalidated, not when only an overlay layer inside it is shown
// anew: the layer's feedback changes without the content under it being drawn (and the layers cleared) again.
TEST(OverlayLayers, ShowingALayerDoesNotDrawItsOwnerAgain) {
    EnsureTestApplication();
    Window* owner = CreateWindow(WindowClass::Document, Rect{40, 40, 240, 190}, "Owner");
    Window* layer = CreateWindow(WindowClass::Overlay, Rect{0, 0, 200, 150}, {}, owner);
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(layer, nullptr);
    static int draws;
    draws = 0;
    InstallEventHandler(GetWindowEventTarget(owner), {{kEventClassWindow, kEventWindowDrawContent}},
                        [](HandlerCall*, Event&, void*) -> OSStatus {
                            ++draws;
                            return noErr;
                        },
                        nullptr);
    ASSERT_NE(WindowPort(owner), nullptr);  // the content is drawn into the owner's port
    ShowWindow(owner);
    ShowWindow(layer);
    RunLoopFor(0.3);
    EXPECT_GT(draws, 0);
    FlushWindowPort(owner);  // what was drawn into the port shown: the content drawn again as before
    RunLoopFor(0.2);
    const int shown = draws;
    for (int i = 0; i < 3; ++i) {
        FlushWindowPort(layer);
        RunLoopFor(0.1);
    }
    EXPECT_EQ(draws, shown);
    InvalidateWindowRect(owner, Rect{0, 0, 200, 150});
    RunLoopFor(0.2);
    EXPECT_GT(draws, shown);
    DisposeWindow(layer);
    DisposeWindow(owner);
}
