// Colour swatches (palette window or system picker by where the click falls), the toolkit's tooltips (delays,
// placement, the blue link) and the size dialogs.
#include <cstring>

#include "draw_env.h"
#include "drawing/background.h"
#include "drawing/drawwin.h"
#include "drawing/sizes.h"
#include "platform/interface.h"
#include "platform/userpanes.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/colorctl.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/tooltips.h"

namespace {

int g_paletteCalls = 0, g_paletteAlternate = -1, g_pickerCalls = 0;

// Takes the place of the palette window through pfnPaletteDisplay. Its return value acts as the
// user's choice, so a click test can run without anything modal and still see an index come back.
int fakePaletteWindow(HWND, int alternate, const void*, int, int, void*) {
    ++g_paletteCalls;
    g_paletteAlternate = alternate;
    return 4;  // the user chose entry 4 (blue)
}

class Swatch : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(UTIL_GetDialogFromNIB("VRKNib_SizeDrawWin", "SizeDrawWin", &dialog));
        control = GrabCRef(dialog, plat::FourCC("WMax"), 0);
        ASSERT_NE(control, nullptr);
        g_paletteCalls = g_pickerCalls = 0;
        g_paletteAlternate = -1;
        pfnPaletteDisplay = fakePaletteWindow;
        plat::SetColourPickerResponder([](const plat::Colour&, plat::Colour* out) {
            ++g_pickerCalls;
            *out = {1, 0, 0, 1};
            return true;
        });
    }
    // The hooks are global, so they are taken out here; otherwise a later test that opens a
    // palette or picker would get these answers.
    void TearDown() override {
        pfnPaletteDisplay = nullptr;
        plat::SetColourPickerResponder({});
        plat::DisposeWindow(dialog);
        DrawTest::TearDown();
    }
    HWND dialog = nullptr;
    ControlRef control = nullptr;
};

}  // namespace

TEST_F(Swatch, ClickThirdsAndCursorHalves) {
    // Platform rectangles run left, top, right, bottom. The click and area calls below take points
    // measured from the control's own corner, not the dialog's.
    plat::SetControlBounds(control, {10, 10, 70, 30});  // 60 x 20
    RGBColor green{0, 0xFFFF, 0};
    UTIL_InstallColorControl(dialog, control, &green, 3);
    // A third of the 60 points is 20, so x = 25 falls to the right of the split and opens the
    // palette, while x = 15 further down falls to the left and opens the picker.
    UTIL_ColorControlClick(control, 25, 10, 1, 0);
    EXPECT_EQ(g_paletteCalls, 1);
    EXPECT_EQ(g_paletteAlternate, 0);
    RGBColor c;
    int32_t index = 0;
    ASSERT_TRUE(UTIL_GetColorControl(control, &c, &index));
    EXPECT_EQ(index, 4);
    EXPECT_EQ(c.blue, 0xFFFF);
    UTIL_ColorControlClick(control, 15, 10, 1, 0);
    EXPECT_EQ(g_pickerCalls, 1);
    ASSERT_TRUE(UTIL_GetColorControl(control, &c, &index));
    EXPECT_EQ(c.red, 0xFFFF);
    EXPECT_EQ(index, 4);  // the picker's colour keeps the earlier index
    // The cursor area splits at half the width and the click at a third, so the two disagree
    // between 20 and 30: x = 25 opened the palette above although it lies under the wheel.
    EXPECT_EQ(UTIL_ColorControlArea(control, 29, 10), 1);  // the wheel over the left 30 points
    EXPECT_EQ(UTIL_ColorControlArea(control, 31, 10), 0);
    // A control-click or a right click opens the palette in its alternate form.
    UTIL_ColorControlClick(control, 50, 10, 1, plat::kModControl);
    EXPECT_EQ(g_paletteAlternate, 1);
    UTIL_ColorControlClick(control, 50, 10, 2, 0);
    EXPECT_EQ(g_paletteAlternate, 1);
    // A tall swatch: the wheel over the lower half, yet clicks split at a third of the width.
    plat::SetControlBounds(control, {10, 10, 30, 70});
    // The swatch is now 20 wide and 60 high, so the cursor areas meet at y = 30: 45 is in the
    // wheel's half and 15 is not.
    EXPECT_EQ(UTIL_ColorControlArea(control, 5, 45), 1);
    EXPECT_EQ(UTIL_ColorControlArea(control, 5, 15), 0);
    g_paletteCalls = 0;
    // A third of 20 is a little under 7, so x = 8 is already on the palette's side, whatever the
    // height of the click.
    UTIL_ColorControlClick(control, 8, 5, 1, 0);
    EXPECT_EQ(g_paletteCalls, 1);
    // A cancelled picker leaves the colour.
    plat::SetColourPickerResponder([](const plat::Colour&, plat::Colour*) { return false; });
    RGBColor keep{1, 2, 3};
    // A nonzero result stands for a cancelled choice; the caller's colour must then still hold
    // what it held before the call.
    EXPECT_NE(UTIL_PickSomeColor(&keep, nullptr, nullptr), 0);
    EXPECT_EQ(keep.red, 1);
}

TEST_F(Swatch, PaintsItsColourOrTheNoColourPattern) {
    plat::SetControlBounds(control, {10, 10, 70, 30});
    RGBColor red{0xFFFF, 0, 0};
    UTIL_InstallColorControl(dialog, control, &red, 2);
    // Each rendering is a new pixel map that the test disposes of itself, so the first is released
    // before m is used again.
    plat::PixelMap* m = plat::RenderControl(control);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Rgb(m, 30, 10), 0xFF0000u);
    EXPECT_EQ(Rgb(m, 0, 10), 0u);  // the black frame
    plat::DisposePixelMap(m);
    // An index of -1 selects the no-colour pattern even though a valid red is still passed: the
    // index decides, not the colour.
    UTIL_InstallColorControl(dialog, control, &red, -1);
    m = plat::RenderControl(control);
    int black = 0, white = 0;
    // Scans the middle row from 4 to 55, clear of the frame at either end. Counting pure black and
    // pure white pixels shows that both occur without fixing where the pattern starts.
    for (int x = 4; x < 56; ++x) {
        uint32_t p = Rgb(m, x, 10);
        black += p == 0;
        white += p == 0xFFFFFF;
    }
    EXPECT_GT(black, 5);
    EXPECT_GT(white, 5);
    plat::DisposePixelMap(m);
    // Without its properties a swatch ignores its events.
    plat::RemoveControlProperty(control, kXWKR, kPropColour);
    plat::RemoveControlProperty(control, kXWKR, kPropColourIndex);
    g_paletteCalls = 0;
    // At x = 50 a click would open the palette if the properties were still there, so a count of
    // zero means the event was ignored.
    plat::SendPaneMouse(control, plat::PaneMouse::Down, {50, 10}, 1, 0);
    EXPECT_EQ(g_paletteCalls, 0);
}

// Runs the tooltip window on the real run loop. The delays are cut to milliseconds, and the waits
// in the tests are chosen around them: changing a delay here means checking each RunLoopFor below.
class ToolTips : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        tip = TTIPS_CreateToolTips();
        ASSERT_NE(tip, nullptr);
        SendMessage(tip, kMsgToolTipDelay, 2, 30);   // first delay 30 ms
        SendMessage(tip, kMsgToolTipDelay, 1, 150);  // shown for 150 ms
    }
    void TearDown() override {
        TTIPS_Dispose(tip);
        DrawTest::TearDown();
    }
    // Builds the record whose address travels as an integer in the last argument of the show
    // message. Text longer than the field is cut to leave room for its terminator.
    TOOLTIPREQUEST* Request(Rect hot, const char* text) {
        auto* r = new TOOLTIPREQUEST;
        r->hot = hot;
        std::strncpy(r->text, text, sizeof r->text - 1);
        return r;
    }
    // A hot rectangle around the pointer.
    Rect AtPointer(int half) {
        plat::PointF g = plat::GetGlobalMouse();
        // This Rect runs top, left, bottom, right, unlike the platform's rectangles, so y comes
        // before x.
        return Rect{int16_t(g.y - half), int16_t(g.x - half), int16_t(g.y + half), int16_t(g.x + half)};
    }
    HWND tip = nullptr;
};

TEST_F(ToolTips, ShownAfterTheFirstDelayAndGoneAfterTheRepeat) {
    // Any value other than -1 will do: it lets the last check see that hiding the tip resets it.
    iLastToolBarTip = 3;
    Rect hot = AtPointer(10);
    SendMessage(tip, kMsgToolTipShow, 0, uint64_t(uintptr_t(Request(hot, "Line"))));
    EXPECT_EQ(TTIPS_PendingCount(), 1);
    EXPECT_FALSE(plat::IsWindowVisible(tip));
    // 80 ms is past the 30 ms first delay but well before the tip's 150 ms on show run out, so it
    // must be visible now.
    plat::RunLoopFor(0.08);
    ASSERT_TRUE(plat::IsWindowVisible(tip));
    plat::Rect b = plat::GetWindowContentBounds(tip);
    double w = 0, h = 0;
    TipsText_Measure(&w, &h);
    // The window is the measured text plus a fixed margin, 7 across and 4 down, with fractions
    // dropped.
    EXPECT_EQ(b.width(), int(w + 7));
    EXPECT_EQ(b.height(), int(h + 4));
    Rect S;
    UTIL_GetUsableScreenRect(&S);
    int left = 0, top = 0;
    // The position is worked out again with the same inputs, so the check holds wherever the
    // pointer happens to be on the screen.
    TTIPS_PlaceTip(hot, b.width(), b.height(), S, &left, &top);
    EXPECT_EQ(b.left, left);
    EXPECT_EQ(b.top, top);
    EXPECT_EQ(top, hot.bottom);  // below the hot rectangle
    // A further 250 ms takes the time well beyond 30 + 150 ms, so the tip has gone by itself.
    plat::RunLoopFor(0.25);
    EXPECT_FALSE(plat::IsWindowVisible(tip));
    EXPECT_EQ(TTIPS_PendingCount(), 0);
    EXPECT_EQ(iLastToolBarTip, -1);
}

TEST_F(ToolTips, NothingWhenThePointerLeftAndDeactivationEndsAll) {
    // AtPointer(0).top is the pointer's own y, so this rectangle starts 100 points below the
    // pointer and cannot contain it. When the delay ends the request is dropped without showing
    // anything.
    SendMessage(tip, kMsgToolTipShow, 0, uint64_t(uintptr_t(Request(Rect{int16_t(AtPointer(0).top + 100), 0, int16_t(AtPointer(0).top + 120), 50}, "Away"))));
    plat::RunLoopFor(0.08);
    EXPECT_FALSE(plat::IsWindowVisible(tip));
    EXPECT_EQ(TTIPS_PendingCount(), 0);
    // With a first delay of five seconds neither request can come due during the test. The second
    // joins the first instead of replacing it, and one deactivation clears both.
    SendMessage(tip, kMsgToolTipDelay, 2, 5000);
    SendMessage(tip, kMsgToolTipShow, 0, uint64_t(uintptr_t(Request(AtPointer(10), "A"))));
    SendMessage(tip, kMsgToolTipShow, 0, uint64_t(uintptr_t(Request(AtPointer(10), "B"))));
    EXPECT_EQ(TTIPS_PendingCount(), 2);
    SendMessage(tip, kMsgToolTipDeactivate, 0, 0);
    EXPECT_EQ(TTIPS_PendingCount(), 0);
    // 'TSed' to a window that is not a tooltip answers -1.
    plat::Window* other = plat::CreateWindow(plat::WindowClass::Plain, {0, 0, 10, 10});
    plat::Event e(plat::kEventClassCommand, plat::kEventCommandProcess);
    e.set(plat::kParamDirectObject, kMsgToolTipDelay);
    e.set(kParamMenuField, uint64_t(1));
    e.set(plat::kParamKeyModifiers, uint64_t(10));
    EXPECT_EQ(TTIPS_WindowProc(kDirectCallMarker, e, other), -1);
    plat::DisposeWindow(other);
}

TEST_F(ToolTips, PlacementAtTheScreenEdgesAndTheBlueLink) {
    Rect S{0, 0, 768, 1024};
    int left = 0, top = 0;
    // A hot rectangle touching the right edge: the tip's right edge on the screen's; at the bottom: above it.
    TTIPS_PlaceTip(Rect{700, 1000, 720, 1024}, 80, 20, S, &left, &top);
    // Centred on 1012, a tip 80 wide would reach 1052, so it is moved back to end at 1024. Below
    // the rectangle there is room: 720 + 20 is within 768.
    EXPECT_EQ(left + 80, 1024);
    EXPECT_EQ(top, 720);
    TTIPS_PlaceTip(Rect{748, 500, 768, 540}, 80, 20, S, &left, &top);
    // The rectangle's centre is 520, so the left edge is 520 - 40 = 480. Below it nothing is left
    // of the 768 points, so the tip goes above: 748 - 20 = 728.
    EXPECT_EQ(left, 480);
    EXPECT_EQ(top, 728);
    UTIL_GetUsableScreenRect(&S);
    TipsText_Set("Help on line", MainTipAttributes);
    TipsText_Append(" (?)", LinkAttributes);
    SendMessage(tip, kMsgToolTipShow, 0, uint64_t(uintptr_t(Request(AtPointer(10), ""))));
    plat::RunLoopFor(0.08);
    ASSERT_TRUE(plat::IsWindowVisible(tip));
    // A click on the blue run posts command 645; elsewhere it only hides.
    double w = 0, h = 0;
    TipsText_Measure(&w, &h);
    int before = plat::PendingEventCount();
    plat::Event down(plat::kEventClassMouse, plat::kEventMouseDown);
    // The link was appended last, so a point 3 short of the measured width lies in it, while x = 4
    // further down lies in the plain run.
    down.set(plat::kParamWindowMouseLocation, plat::PointF{w - 3, 6});
    TTIPS_WindowProc(nullptr, down, tip);
    EXPECT_EQ(plat::PendingEventCount(), before + 1);
    // Only command 645 is removed. If the click had posted something else, it would stay in the
    // queue and the count after the second click would not be back at its starting value.
    plat::RemovePendingEvents([](const plat::Event& e, plat::EventTarget*) {
        return e.eventClass() == kEventClassMZLT && GetMessageParams(e).p1 == 645;
    });
    down.set(plat::kParamWindowMouseLocation, plat::PointF{4, 6});
    TTIPS_WindowProc(nullptr, down, tip);
    EXPECT_EQ(plat::PendingEventCount(), before);
    EXPECT_FALSE(plat::IsWindowVisible(tip));
}

TEST_F(ToolTips, HelpTagsOfDialogControls) {
    HWND d = nullptr;
    ASSERT_TRUE(UTIL_GetDialogFromNIB("VRKNib_SizeDrawWin", "SizeDrawWin", &d));
    ControlRef c = GrabCRef(d, plat::FourCC("DwHz"), 0);
    int provided = -1;
    std::string text;
    TTIPS_HelpTagCntlCallBack(c, 0, &provided, &text);
    // Here 2 means that no tag is provided and 0 that the text was filled in.
    EXPECT_EQ(provided, 2);  // no 'TIPI' nor 'TIPM'
    int32_t n = 7;
    plat::SetControlProperty(c, kXWKR, kPropTipString, &n, sizeof n);
    TTIPS_HelpTagCntlCallBack(c, 0, &provided, &text);
    EXPECT_EQ(provided, 0);
    EXPECT_FALSE(text.empty());
    EXPECT_STREQ(szLastToolTip, text.c_str());
    // The switch overrides the property that gave a tag a moment ago. It is a global, so it is put
    // back on for the tests that follow.
    bToolTipsOn = 0;
    TTIPS_HelpTagCntlCallBack(c, 0, &provided, &text);
    EXPECT_EQ(provided, 2);
    bToolTipsOn = 1;
    plat::DisposeWindow(d);
}

class Sizes : public DrawTest {};

TEST_F(Sizes, FixedSizesAndTheStandardImageSizes) {
    int w = 0, h = 0;
    // The three codes all give 320 x 240, among them one that is not of the Sz form, so that size
    // also serves as the fallback.
    for (uint32_t code : {plat::FourCC("Sz01"), plat::FourCC("Sz11"), plat::FourCC("abcd")}) {
        DRAW_SizeOfCode(code, &w, &h);
        EXPECT_EQ(w, 320);
        EXPECT_EQ(h, 240);
    }
    DRAW_SizeOfCode(plat::FourCC("Sz08"), &w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    // The landscape bit is part of the match: 267 x 156 is found at index 0 with it, and the same
    // numbers without it match no standard size.
    SIZEIMAGE r{267, 156, 0, SIZEIMAGE_LANDSCAPE};
    EXPECT_EQ(Size_FindStandard(&r), 0);
    r.dwFlags = 0;
    EXPECT_EQ(Size_FindStandard(&r), -1);
}

TEST_F(Sizes, ImageSizeDialogOpensOnTheRecordAndSwapsForLandscape) {
    SIZEIMAGE r{267, 156, 0, SIZEIMAGE_LANDSCAPE};
    // The responder captures nothing, so what it sees inside the dialog reaches the test through
    // statics. They are set by assignment because a static's initializer runs only once.
    static bool sawStandard, sawLandscape;
    sawStandard = sawLandscape = false;
    // Plays the user while the dialog is open. The size radios start at item 6 for index 0, so
    // item 10 is index 4; items 1 and 2 end the dialog and their number is its result.
    SetModalDialogResponder([](HWND d) {
        sawStandard = Button_GetCheck(d, 6) == 1;
        sawLandscape = Button_GetCheck(d, 23) == 1;
        plat::PressControl(GETDITEM(d, 10));  // index 4: 811 x 1135, shown swapped in landscape
        plat::PressControl(GETDITEM(d, 1));
    });
    EXPECT_EQ(Size_DialogMain(&r), 1);
    EXPECT_TRUE(sawStandard);
    EXPECT_TRUE(sawLandscape);
    EXPECT_EQ(r.iStdIndex, 4);
    EXPECT_EQ(r.iWidth, 1135);
    EXPECT_EQ(r.iHeight, 811);
    EXPECT_EQ(r.dwFlags, SIZEIMAGE_LANDSCAPE);
    // Without the landscape bit the same size is custom: the orientation radios are disabled.
    SIZEIMAGE c{267, 156, 0, 0};
    static bool portraitEnabled;
    // Starts true, so only what the dialog shows can turn it false.
    portraitEnabled = true;
    SetModalDialogResponder([](HWND d) {
        portraitEnabled = plat::IsControlEnabled(GETDITEM(d, 22));
        plat::PressControl(GETDITEM(d, 2));
    });
    EXPECT_EQ(Size_DialogMain(&c), 2);
    EXPECT_FALSE(portraitEnabled);
    SetModalDialogResponder({});
}

TEST_F(Sizes, DrawingAreaDialogClampsWhatIsTyped) {
    HWND main = plat::CreateWindow(plat::WindowClass::Document, {50, 50, 450, 350}, "main");
    plat::ShowWindow(main);
    hwndMain = main;
    hwndDraw = DRAW_Create(main, 0);
    // Accepting the dialog changes the current point of view and the drawing area, both shared
    // with other tests, so copies are kept for the end.
    POV saved = *pCurPov;
    const MODELRECT savedArea = rectDrawWin;  // the new size becomes the drawing area's
    SetModalDialogResponder([](HWND d) {
        Edit_SetTextCtl(GrabCRef(d, plat::FourCC("DwHz"), 0), "5");
        Edit_SetTextCtl(GrabCRef(d, plat::FourCC("DwVl"), 0), "50000");
        plat::PressControl(GrabCRef(d, plat::FourCC("DwOK"), 0));
    });
    EXPECT_EQ(DRAW_SetDesiredSize(), 1);
    EXPECT_EQ(pCurPov->iWindowMode, DRAWMODE_WINDOWED);
    // Entries 1 and 3 are the horizontal edges of the whole window. Taking off what the frame adds
    // around the drawing area leaves the area's own width: the 5 typed was raised to 20.
    EXPECT_EQ(pCurPov->rcWindow[3] - pCurPov->rcWindow[1] -
                  (plat::GetWindowFrameBounds(main).width() - plat::GetWindowContentBounds(hwndDraw).width()),
              20);
    // Choosing popup item 8 fills the fields with 1024 and 768.
    static int fw, fh;
    SetModalDialogResponder([](HWND d) {
        // The selection counts from 0, so 7 is the eighth item. The hit event is then sent by
        // hand, as a user's choice would send it, and the fields are read before Cancel closes the
        // dialog.
        ComboBox_SetCurSel(GrabCRef(d, plat::FourCC("WSiz"), 0), 7);
        plat::Event hit(plat::kEventClassControl, plat::kEventControlHit);
        hit.set(plat::kParamControlSignature, plat::FourCC("WSiz"));
        plat::SendEventToTarget(hit, plat::GetWindowEventTarget(d));
        Edit_GetIntCtrl(d, GrabCRef(d, plat::FourCC("DwHz"), 0), &fw, 0, 100000, 0);
        Edit_GetIntCtrl(d, GrabCRef(d, plat::FourCC("DwVl"), 0), &fh, 0, 100000, 0);
        plat::PressControl(GrabCRef(d, plat::FourCC("DwCa"), 0));
    });
    EXPECT_EQ(DRAW_SetDesiredSize(), 0);
    EXPECT_EQ(fw, 1024);
    EXPECT_EQ(fh, 768);
    SetModalDialogResponder({});
    *pCurPov = saved;
    rectDrawWin = savedArea;
    // Runs after the area is restored, so that the projection is computed again from the old
    // rectangle and not from the dialog's.
    Model_Calcul(8, &rectDrawWin);
    DRAW_Dispose(hwndDraw, 1);
    plat::DisposeWindow(main);
    hwndMain = nullptr;
}

class BackgroundDialog : public DrawTest {};

TEST_F(BackgroundDialog, EditsACopyAndPutsItBackOnOK) {
    POV saved = *pCurPov;
    // The three start at zero so that each value checked after OK must have come from the dialog.
    pCurPov->iBackType = 0;
    pCurPov->iBackPercent = 0;
    pCurPov->iSkyMode = 0;
    static int percentAfterKind, wellBoundary, wellTop;
    SetModalDialogResponder([](HWND d) {
        ComboBox_SetCurSel(GETDITEM(d, 3), 2);
        plat::Event hit(plat::kEventClassControl, plat::kEventControlHit);
        hit.set(plat::kParamControlRef, uint64_t(uintptr_t(GETDITEM(d, 3))));
        plat::SendEventToTarget(hit, plat::GetWindowEventTarget(d));
        // Read before the slider is moved: choosing the kind has itself taken the percentage from
        // 0 to 50.
        percentAfterKind = plat::GetControlValue(GETDITEM(d, 5));
        plat::SetControlValue(GETDITEM(d, 5), 30);  // the slider moved: the wells' boundary follows
        wellTop = plat::GetControlBounds(GETDITEM(d, 4)).top;
        wellBoundary = plat::GetControlBounds(GETDITEM(d, 4)).bottom;
        plat::SendPaneMouse(GETDITEM(d, 6), plat::PaneMouse::Down, {5, 5}, 1, 0);  // sky shading mode 1
        // Lets anything the click posted be handled while the dialog is still open, before OK
        // copies the settings back.
        plat::DispatchPostedEvents();
        plat::PressControl(GETDITEM(d, 1));
    });
    EXPECT_EQ(Fond_DialogMain(), 1);
    EXPECT_EQ(percentAfterKind, 50);
    EXPECT_EQ(pCurPov->iBackType, 2);
    EXPECT_EQ(pCurPov->iBackPercent, 30);
    EXPECT_EQ(pCurPov->iSkyMode, 1);
    // The boundary: top of well A + (bottom of well B - top of well A) x 70 / 100 (wells at 44 and 124 + 80).
    EXPECT_EQ(wellBoundary, wellTop + (204 - 44) * 70 / 100);
    // Cancel leaves the point of view as it was.
    SetModalDialogResponder([](HWND d) {
        ComboBox_SetCurSel(GETDITEM(d, 3), 3);
        plat::Event hit(plat::kEventClassControl, plat::kEventControlHit);
        hit.set(plat::kParamControlRef, uint64_t(uintptr_t(GETDITEM(d, 3))));
        plat::SendEventToTarget(hit, plat::GetWindowEventTarget(d));
        plat::PressControl(GETDITEM(d, 2));
    });
    EXPECT_EQ(Fond_DialogMain(), 2);
    // Kind 3 was chosen before Cancel, yet the 2 from the accepted run remains, since the dialog
    // worked on its copy.
    EXPECT_EQ(pCurPov->iBackType, 2);
    SetModalDialogResponder({});
    *pCurPov = saved;
}
