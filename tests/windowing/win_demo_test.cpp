// A demonstration on a real display: a floating palette and a dialog from the interface files, shown side by side.
#include "platform/interface.h"
#include "win_env.h"
#include "windowing/dialog.h"
#include "windowing/window.h"

class WinDemo : public WinTest {};

TEST_F(WinDemo, FloatingPaletteAndDialogAreShown) {
    if (!plat::HasDisplay()) GTEST_SKIP() << "runs under a display (test windowing_demo)";
    DbInfoBar d;
    HWND palette = CreateWindow(kClassDialogBar, "Palette", 0x80000000u, 40, 60, 180, 90, nullptr, 0, nullptr, &d);
    HWND dialog = nullptr;
    ASSERT_TRUE(UTIL_GetDialogFromNIB("VRKNib_WinFixture", "Items", &dialog));
    ASSERT_NE(palette, nullptr);
    SetWindowPos(dialog, 0, 260, 60, 390, 300);
    _ShowWindow(palette, 1);
    ShowWindowWithFade(dialog);
    Edit_SetTextCtl(GrabCRef(dialog, kSigMessage, 0), "12.5");
    RunUntil([&] { return plat::IsWindowVisible(palette) && plat::IsWindowVisible(dialog); });
    plat::RunLoopFor(0.2);
    EXPECT_TRUE(plat::IsWindowVisible(palette));
    EXPECT_TRUE(plat::IsWindowVisible(dialog));
    EXPECT_EQ(plat::GetWindowClass(palette), plat::WindowClass::Floating);
    Rect r;
    GetClientRect(dialog, &r);
    EXPECT_EQ(r.right, 390);
    EXPECT_EQ(r.bottom, 300);
    GetClientRect(palette, &r);
    EXPECT_EQ(r.right, 180);
    DestroyWindow(dialog);
    DestroyWindow(palette);
}
