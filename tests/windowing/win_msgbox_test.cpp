/*
 * Checks the alerts, error boxes, overlay box and mouse label of the windowing code without a
 * user. A responder set with plat::SetAlertResponder supplies the number of the button pressed,
 * and the alerts shown go into a record that plat::TakeAlertRecord hands over and empties, so a
 * test takes it after each step it wants to see alone. The flag table instead reads the AlertSpec
 * straight from MessageBox_Spec, with nothing shown. Tests that need an owner create their own
 * window and dispose of it at the end.
 */
#include "platform/system.h"
#include "platform/windows.h"
#include "win_env.h"
#include "windowing/msgbox.h"
#include "windowing/files.h"
#include "windowing/strings.h"

class MsgBoxTest : public WinTest {};

TEST_F(MsgBoxTest, FlagsChooseButtonsDefaultCancelAndTint) {
    struct Case {
        uint32_t flags;
        size_t buttons;
        std::string first;
        // Button numbers count from 1, so a cancel of 0 means that no button cancels.
        int def, cancel;
        // -1 stands for a background without a tint.
        int red, green;
    };
    std::string t61 = LS(61), t906 = LS(906);
    // Each row adds up independent bits: 0x0082 is 0x0002, two buttons with the second both
    // default and cancel, plus 0x0080, the red tint.
    const Case cases[] = {
        {0x0003, 1, "OK", 1, 0, -1, -1},                   // 0x0001 wins
        {0x0002, 2, t61, 2, 2, -1, -1},
        {0x0004, 3, t61, 2, 3, -1, -1},
        {0x0804, 3, t61, 1, 2, -1, -1},                    // 0x0004 is tested first; 0x0800 still sets default
        {0x0800, 3, t906, 1, 2, -1, -1},
        {0x0082, 2, t61, 2, 2, 0xFFFF, 0x9999},            // red
        {0x0182, 2, t61, 2, 2, 0xFFFF, 0x9999},            // red wins over green
        {0x0102, 2, t61, 2, 2, 0x9999, 0xFFFF},            // green
        {0x8004, 3, t61, 2, 3, -1, -1},                    // sheet: cancel the third of three
        {0x8292, 2, t61, 2, 2, 0xFFFF, 0x9999},            // a sheet of two: Escape answers Cancel
        {0x0000, 1, "OK", 1, 0, -1, -1},                   // no button asked for: OK, never a blank button
        {0x0080, 1, "OK", 1, 0, 0xFFFF, 0x9999},
    };
    for (const Case& c : cases) {
        // The text comes before the caption here, yet the caption becomes the alert's message and
        // the text its explanation.
        plat::AlertSpec s = MessageBox_Spec("explanation", "headline", c.flags);
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(s.kind, plat::AlertKind::Caution);
        EXPECT_EQ(s.message, "headline");
        EXPECT_EQ(s.explanation, "explanation");
        // An assertion that stops the test, because the next line reads the first button.
        ASSERT_EQ(s.buttons.size(), c.buttons);
        EXPECT_EQ(s.buttons[0], c.first);
        EXPECT_EQ(s.defaultButton, c.def);
        EXPECT_EQ(s.cancelButton, c.cancel);
        EXPECT_EQ(s.background.r, c.red);
        EXPECT_EQ(s.background.g, c.green);
    }
}

TEST_F(MsgBoxTest, TheResponderAnswersTheMessageBox) {
    plat::SetAlertResponder([](const plat::AlertSpec&) { return 3; });
    // 0x0004 offers three buttons, so 3 is a real answer, and it comes back unchanged as the
    // result.
    EXPECT_EQ(MessageBox(nullptr, "Save the changes?", "Vornik", 0x0004 | 0x0400), 3);
    auto shown = plat::TakeAlertRecord();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, "Vornik");
    // A modal sheet waits for the answer too.
    EXPECT_EQ(MessageBox(nullptr, "x", "y", 0x8000 | 0x0200 | 0x0004), 3);
}

TEST_F(MsgBoxTest, SheetNotWaitedForAnswersOneBeforeTheUserDoes) {
    static int answered = 0;
    // The static outlives the test, so it is set again for a repeated run in the same process.
    answered = 0;
    plat::SetAlertResponder([](const plat::AlertSpec&) {
        ++answered;
        return 2;
    });
    HWND w = plat::CreateWindow(plat::WindowClass::Document, plat::Rect{100, 100, 300, 200});
    // 0x8000 alone returns at once with MB_SHEETPENDING; with 0x0200 added, as in the test above,
    // the call returns the button.
    EXPECT_EQ(MessageBox(w, "text", "caption", 0x8000 | 0x0002), MB_SHEETPENDING);
    EXPECT_EQ(answered, 0);  // still shown when the call returns
    EXPECT_EQ(plat::OpenSheetCount(), 1);
    auto shown = plat::TakeAlertRecord();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].owner, w);  // attached to its window
    // The responder is reached only when the event loop runs, which is why the count was still 0
    // above.
    EXPECT_TRUE(RunUntil([] { return answered == 1; }));
    EXPECT_EQ(plat::OpenSheetCount(), 0);  // closed by its button
    plat::DisposeWindow(w);
}

TEST_F(MsgBoxTest, CentredOnTheOwnerOnlyWithTheFlagAndAWindow) {
    HWND w = plat::CreateWindow(plat::WindowClass::Document, plat::Rect{100, 100, 300, 200});
    struct Case {
        HWND window;
        uint32_t flags;
        bool centred;
    };
    const Case cases[] = {{w, 0x0402, true}, {w, 0x0002, false}, {nullptr, 0x0402, false}};
    for (const Case& c : cases) {
        MessageBox(c.window, "t", "c", c.flags);
        // Taken inside the loop, so that each case finds exactly its own alert.
        auto shown = plat::TakeAlertRecord();
        ASSERT_EQ(shown.size(), 1u);
        // The owner is recorded even where the box is not centred on it.
        EXPECT_EQ(shown[0].owner, c.window);
        EXPECT_EQ(shown[0].centerOnOwner, c.centred);
    }
    plat::DisposeWindow(w);
}

TEST_F(MsgBoxTest, GeneralErrorShowsOneMessageAndBeeps) {
    // Only the difference counts, since earlier tests may have beeped.
    int beeps = plat::BeepCount();
    EXPECT_EQ(GeneralError("Disk full"), 0);
    EXPECT_EQ(plat::BeepCount(), beeps + 1);
    auto shown = plat::TakeAlertRecord();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, "Disk full");
    EXPECT_EQ(shown[0].buttons.size(), 1u);
    UTIL_ModuleError("Undo", 12);
    shown = plat::TakeAlertRecord();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, "Module Error (Undo line 12)");
}

TEST_F(MsgBoxTest, ShakeLeavesTheWindowWhereItWas) {
    HWND w = plat::CreateWindow(plat::WindowClass::Document, plat::Rect{100, 100, 300, 200});
    plat::Rect before = plat::GetWindowContentBounds(w);
    UTIL_ShakeWindow(w);
    // Compared without running the loop, so the shake must be over and undone when the call
    // returns.
    EXPECT_EQ(plat::GetWindowContentBounds(w), before);
    plat::DisposeWindow(w);
}

TEST_F(MsgBoxTest, FileErrorClosesTheFileFirstAndShowsTheCode) {
    FSRef tmp;
    const std::string& folder = WinTestFolder();
    ASSERT_TRUE(UTIL_PathNameToFSRef(folder.c_str(), &tmp));
    FSSPEC spec;
    ASSERT_TRUE(UTIL_MakeFSSPEC(&tmp, "win-file-error.bin", &spec));
    FILEHANDLE f = CreateFile(&spec, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr, 0, 0);
    ASSERT_NE(f, 0);
    // Set after CreateFile, so that nothing done while opening replaces the code; it must also
    // outlast the closing inside UTIL_FileError.
    OSErrLast = -39;
    UTIL_FileError(f, "Natif", 321);
    auto shown = plat::TakeAlertRecord();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, std::string(LS(5)) + "\n(Natif line 321)\nError Code -39");
    EXPECT_EQ(GetFileSize(f), 0u);  // the handle is closed
    uint8_t byte = 0;
    // The file was opened with GENERIC_WRITE, so a refused write shows that the handle no longer
    // works.
    EXPECT_FALSE(WriteFile(f, &byte, 1));
    UTIL_FileError(0, "Natif", 1);  // closes nothing
    EXPECT_EQ(plat::TakeAlertRecord().size(), 1u);
    std::string path = folder + "/win-file-error.bin";
    std::remove(path.c_str());
}

TEST_F(MsgBoxTest, BlackBoxShowsOverItsWindowAndGoesOnce) {
    HWND w = plat::CreateWindow(plat::WindowClass::Document, plat::Rect{100, 100, 500, 400});
    // A first argument of 1 shows the box and returns its window; 0 takes it away and returns
    // null.
    HWND box = MessageBlackBox(1, w, "Loading", "House.vrx");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MyOverlayWindow, box);
    EXPECT_EQ(plat::GetWindowContentBounds(box), plat::GetWindowContentBounds(w));
    // Lets the window draw before its pixels are read.
    plat::RunLoopFor(0.02);
    int gw = 0, gh = 0;
    std::vector<uint8_t> px = plat::GrabWindowRGBA(box, &gw, &gh);
    // The owner's rectangle is left, top, right, bottom: 500 - 100 = 400 wide and 400 - 100 = 300
    // high.
    ASSERT_EQ(gw, 400);
    ASSERT_EQ(gh, 300);
    // Rows are packed at 4 bytes a pixel, so (200, 160) starts at (160 * 400 + 200) * 4 = 256800,
    // and its opacity is byte 3 from there.
    auto at = [&](int x, int y) { return &px[(size_t(y) * gw + x) * 4]; };
    EXPECT_EQ(at(2, 2)[3], 0);        // outside the box: clear
    EXPECT_GT(at(200, 160)[3], 150);  // inside: dark and mostly opaque
    EXPECT_EQ(MessageBlackBox(0, box, nullptr, nullptr), nullptr);
    EXPECT_FALSE(plat::IsValidWindow(box));
    EXPECT_EQ(MyOverlayWindow, nullptr);
    EXPECT_EQ(MessageBlackBox(0, nullptr, nullptr, nullptr), nullptr);  // nothing left to hide
    plat::DisposeWindow(w);
}

TEST_F(MsgBoxTest, LabelNearTheMouseStaysInsideTheView) {
    struct Case {
        double x, y;
        int above;
        double ex, ey;
    };
    // Text 50 x 12, margin 10, offset 10, view 300 wide: box 60 x 22.
    const Case cases[] = {
        {100, 100, 1, 100 - 5 - 30, 100 - 22 - 1 - 5},  // above the point, centred
        {100, 10, 1, 65, 10 + 1 + 5},                    // near the top: below the point
        {290, 100, 1, 300 - 60, 72},                     // near the right edge: touches it
        {2, 100, 1, 0, 72},                              // near the left edge
        {100, 100, 0, 100, 100},                         // not above: at the anchor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x + c.y);
        // The margin is added once to each side length: 50 + 10 = 60 and 12 + 10 = 22. At y = 10
        // the place above would be 10 - 22 - 1 - 5 = -18, outside the view, so the box goes below
        // to 16. At x = 290 it would run from 255 to 315, so it is moved back to 240.
        CGRect r = DISPLAY_TEXT_NEAR_MOUSE_Box(50, 12, c.x, c.y, 300, c.above, 10, 10);
        EXPECT_DOUBLE_EQ(r.width, 60);
        EXPECT_DOUBLE_EQ(r.height, 22);
        EXPECT_DOUBLE_EQ(r.x, c.ex);
        EXPECT_DOUBLE_EQ(r.y, c.ey);
    }
    HWND w = plat::CreateWindow(plat::WindowClass::Document, plat::Rect{100, 100, 500, 400});
    HWND label = DISPLAY_TEXT_NEAR_MOUSE(w, "12", 50, 50, 0.6f, 1, 1, 1, 1, 0, 0, 400, 300, 1, 10, 0, 10);
    ASSERT_NE(label, nullptr);
    HWND next = DISPLAY_TEXT_NEAR_MOUSE(w, "13", 60, 50, 0.6f, 1, 1, 1, 1, 0, 0, 400, 300, 1, 10, 0, 10);
    EXPECT_FALSE(plat::IsValidWindow(label));  // one label at a time
    EXPECT_TRUE(plat::IsValidWindow(next));
    // An empty text removes the label on show and creates none.
    EXPECT_EQ(DISPLAY_TEXT_NEAR_MOUSE(w, "", 0, 0, 0.6f, 1, 1, 1, 1, 0, 0, 400, 300, 1, 10, 0, 10), nullptr);
    EXPECT_FALSE(plat::IsValidWindow(next));
    plat::DisposeWindow(w);
}
