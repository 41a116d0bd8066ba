// The events of the palettes whose commands are their controls' signatures (the sculpt and subdivision palettes,
// the ring cut, the pipe with its numbered controls), routed to the tool that owns the palette.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/interface.h"
#include "sculpt/meshdraw.h"
#include "shell/stock.h"
#include "program.h"
#include "windowing/dialog.h"

namespace {

// Feeds hand-built events straight to MESH_RouteToolPaletteEvent and checks two things: the status
// it returns and the calls it makes back. SetUp loads two palette windows and fills one routes
// table that serves both. Its callbacks append a line of text to heard, so the order and number of
// calls can be compared as well as their contents, and the list must be cleared before each event.
class ToolPalette : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so the cases run only with both
        // windows loaded.
        ASSERT_TRUE(StartSculptProgram());
        ASSERT_TRUE(UTIL_GetDialogFromNIB("VRKNib_RingCut", "RingCut", &window));
        ASSERT_TRUE(UTIL_GetDialogFromNIB("VRKNib_FastExtrude", "FastExtrude", &pipe));
        // The close box has no control of its own; it arrives at the command callback under this
        // code, with number 0.
        routes.close = plat::FourCC("Canc");
        routes.command = [this](uint32_t code, int number) {
            heard.push_back(plat::FourCCText(code) + " " + std::to_string(number));
        };
        // Decides which typed text becomes a command: "TVal" is reported, while "Vals" is not in
        // the set and leaves heard empty.
        routes.field = [](uint32_t code) {
            return code == plat::FourCC("TVal") || code == plat::FourCC("DVal") || code == plat::FourCC("Thet");
        };
        // Signature, control number, axis and delta in that order, so a wheel of -3 on axis 1 over
        // "TVal" reads "wheel TVal 0 1 -3".
        routes.wheel = [this](ControlRef c, uint32_t axis, int32_t delta) {
            heard.push_back("wheel " + plat::FourCCText(plat::GetControlSignature(c)) + " " +
                            std::to_string(plat::GetControlId(c)) + " " + std::to_string(axis) + " " +
                            std::to_string(delta));
        };
    }
    void TearDown() override
    {
        plat::DisposeWindow(pipe);
        plat::DisposeWindow(window);
    }

    // The array reference takes exactly four characters and the closing null, so a code of another
    // length does not compile. Without a window the ring cut's is searched.
    ControlRef control(const char (&code)[5], HWND in = nullptr, int number = 0)
    {
        return GrabCRef(in ? in : window, plat::FourCC(code), number);
    }
    plat::OSStatus route(plat::Event e, HWND to) { return MESH_RouteToolPaletteEvent(to, e, routes); }
    plat::Event hit(ControlRef c)
    {
        plat::Event e(plat::kEventClassControl, plat::kEventControlHit);
        e.set(plat::kParamControlRef, uint64_t(reinterpret_cast<uintptr_t>(c)));
        return e;
    }
    // Names the field by signature and number instead of by a control reference, and carries no
    // text.
    plat::Event typed(const char (&code)[5], uint32_t number = 0)
    {
        plat::Event e(plat::kEventClassTextInput, plat::kEventTextInputUnicode);
        e.set(plat::kParamControlSignature, plat::FourCC(code));
        e.set(plat::kParamControlId, number);
        return e;
    }
    plat::Event wheel(ControlRef over, uint32_t axis, int32_t delta)
    {
        // The event holds only a point, the middle of the control, so the router has to find the
        // control under it by itself.
        const plat::Rect b = plat::GetControlBounds(over);
        plat::Event e(plat::kEventClassMouse, plat::kEventMouseWheelMoved);
        e.set(plat::kParamWindowMouseLocation, plat::PointF{(b.left + b.right) / 2.0, (b.top + b.bottom) / 2.0});
        e.set(plat::kParamWheelAxis, axis);
        e.set(plat::kParamWheelDelta, delta);
        return e;
    }

    HWND window = nullptr;  // the ring cut's
    HWND pipe = nullptr;
    TOOLPALETTEROUTES routes;
    std::vector<std::string> heard;
};

}  // namespace

TEST_F(ToolPalette, EachEventReachesTheToolAsItsCommandOrItsWheel)
{
    ControlRef capture = control("Capt"), ratio = control("TVal"), distance = control("DVal");
    ControlRef stageZero = control("TThe", pipe, 1), stageTheta = control("Thet", pipe, 1);
    ASSERT_TRUE(capture && ratio && distance && stageZero && stageTheta);
    struct Case {
        const char* what;
        HWND window;
        plat::Event event;
        plat::OSStatus result;
        std::vector<std::string> heard;
    };
    // The state counts when the event is routed, not when it is built, so this must come before
    // the loop.
    plat::EnableControl(distance, false);
    // Starts as a wheel over an enabled field and differs from it only in the point, which lies
    // outside the window's controls.
    plat::Event outside = wheel(ratio, 1, 2);
    outside.set(plat::kParamWindowMouseLocation, plat::PointF{-50, -50});
    // Status and calls are independent: a bounds change returns noErr with nothing heard, while
    // typing in "TVal" is heard and still returns eventNotHandledErr.
    const Case cases[] = {
        {"close box", window, plat::Event(plat::kEventClassWindow, plat::kEventWindowClose), plat::noErr, {"Canc 0"}},
        {"other window event", window, plat::Event(plat::kEventClassWindow, plat::kEventWindowBoundsChanged),
         plat::noErr, {}},
        {"button", window, hit(capture), plat::noErr, {"Capt 0"}},
        {"hit without a control", window, plat::Event(plat::kEventClassControl, plat::kEventControlHit), plat::noErr,
         {}},
        // An edited field goes on to the field's own handling.
        {"field typed into", window, typed("TVal"), plat::eventNotHandledErr, {"TVal 0"}},
        {"other text", window, typed("Vals"), plat::eventNotHandledErr, {}},
        {"wheel over a field", window, wheel(ratio, 1, -3), plat::noErr, {"wheel TVal 0 1 -3"}},
        {"wheel, other axis", window, wheel(ratio, 0, 2), plat::noErr, {"wheel TVal 0 0 2"}},
        {"wheel over a disabled field", window, wheel(distance, 1, 1), plat::eventNotHandledErr, {}},
        {"wheel over no control", window, outside, plat::eventNotHandledErr, {}},
        // The pipe's second direction: its controls carry their number, 1.
        {"pipe: numbered button", pipe, hit(stageZero), plat::noErr, {"TThe 1"}},
        {"pipe: numbered field typed into", pipe, typed("Thet", 1), plat::eventNotHandledErr, {"Thet 1"}},
        {"pipe: wheel over a numbered field", pipe, wheel(stageTheta, 1, 4), plat::noErr, {"wheel Thet 1 1 4"}},
        {"pipe: close box", pipe, plat::Event(plat::kEventClassWindow, plat::kEventWindowClose), plat::noErr,
         {"Canc 0"}},
    };
    for (const Case& c : cases) {
        // Without this the button case would compare "Canc 0", "Capt 0" with its single "Capt 0".
        heard.clear();
        EXPECT_EQ(route(c.event, c.window), c.result) << c.what;
        EXPECT_EQ(heard, c.heard) << c.what;
    }
    // A palette whose window is gone hears nothing.
    heard.clear();
    // The control is still a live one that gave "Capt 0" above, so only the null window makes the
    // difference.
    EXPECT_EQ(route(hit(capture), nullptr), plat::eventNotHandledErr);
    EXPECT_EQ(route(plat::Event(plat::kEventClassWindow, plat::kEventWindowClose), nullptr), plat::eventNotHandledErr);
    // Nothing is cleared between the two calls, so this one check covers both.
    EXPECT_TRUE(heard.empty());
}
