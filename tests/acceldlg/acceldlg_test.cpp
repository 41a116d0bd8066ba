// The accelerator dialog in the started program (offscreen): keys typed into its key field, the dynamic menu rule,
// captured gestures (kept, replayed, recognised), Cancel and OK, and the menu choices and toolbar clicks it takes
// while it is open.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/alerts.h"
#include "platform/events.h"
#include "platform/filedialogs.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/userpanes.h"
#include "shell/acceldlg.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/menucodes.h"
#include "shell/menus.h"
#include "shell/run.h"
#include "shell/stock.h"
#include "shell/stroke.h"
#include "windowing/dialog.h"
#include "windowing/messages.h"
#include "windowing/strings.h"
#include "windowing/toolbar.h"

#include "../scratch.h"

namespace {

ControlRef control(HWND d, const char* sig) { return GrabCRef(d, plat::FourCCFromText(sig), 0); }
std::vector<int32_t> g_ran;

class AccelDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static const ScratchFolder home("vornik-acceldlg");
        ASSERT_FALSE(home.path().empty());
        setenv("XDG_CONFIG_HOME", (home.path() + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home.path() + "/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (home.path() + "/state").c_str(), 1);
        Command_SetTrace([](int32_t id, uint32_t, uint32_t) { g_ran.push_back(id); });
        static char name[] = "vornik";
        static char* argv[] = {name, nullptr};
        ASSERT_EQ(Shell_Startup(1, argv), 0);
    }
    static void TearDownTestSuite() { Shell_Shutdown(); }
    void SetUp() override { plat::ProcessPendingEvents(); }

    // Opens the dialog by its command, runs the steps inside it, and closes it with that button.
    static void run(const std::function<void(HWND)>& steps, const char* close) {
        bool ran = false;
        SetModalDialogResponder([&](HWND d) {
            ran = true;
            steps(d);
            plat::PressControl(control(d, close));
        });
        Command_OnCommand(hwndMain, 389, 0, 0);
        SetModalDialogResponder({});
        EXPECT_TRUE(ran);
        EXPECT_EQ(hwndAccTb, nullptr);
    }
};

std::string text(HWND d, const char* sig) { return plat::GetControlText(control(d, sig)); }
int chosenClass(HWND d) {
    ControlRef c = control(d, "CATE");
    return int(ComboBox_GetItemData(c, ComboBox_GetCurSel(c)));
}

// The event modifiers of a binding's flags.
uint32_t modifiersOf(uint32_t flags) {
    return ((flags & ACC_SHIFT) ? plat::kModShift : 0) | ((flags & ACC_CONTROL) ? plat::kModControl : 0) |
           ((flags & ACC_OPTION) ? plat::kModOption : 0) | ((flags & ACC_COMMAND) ? plat::kModCmd : 0);
}

// A gesture from window points (h, v), with its codes.
void fill(STROKE* s, const std::vector<std::pair<int, int>>& points) {
    Stroke_Delete(s);
    for (auto [h, v] : points) Stroke_SaveMousePos(nullptr, s, h, v);
    Stroke_CalculFreeman(s);
}

std::vector<uint8_t> tableBytes() {
    std::vector<uint8_t> out;
    Accelerator_SaveTable(out);
    return out;
}

}  // namespace

// A key bound to a command of another class switches the class popup and selects that command; Option+K for a
// command of a dynamic menu group breaks the rule (LS 777 and a beep), and assigning it anyway warns on the dialog
// and still stores the binding; a free plain key is offered for assignment (LS 116).
TEST_F(AccelDialog, TypedKeysAndTheDynamicMenuRule) {
    const int save = Func_IndexOf(Main_ConvertCommandToID(plat::FourCC("save")));
    ASSERT_GE(save, 0);
    // Save heads a dynamic group while the item after it is its Option alternate, as a recent document's item is.
    plat::Menu* file = nullptr;
    int saveItem = -1;
    ASSERT_TRUE(Accelerator_FindMenuItem(pFunc[save].iId, &file, &saveItem));
    plat::SetMenuItemAlternate(file, saveItem + 1, plat::kModOption);
    struct Restore {
        plat::Menu* m;
        int i;
        ~Restore() { plat::SetMenuItemAlternate(m, i, 0); }
    } restore{file, saveItem + 1};
    run(
        [&](HWND d) {
            ASSERT_EQ(hwndAccTb, d);
            const int first = Accelerator_CurSel(d);
            ASSERT_GE(first, 0);
            int other = -1;
            for (int i = 0; i < iNbFunc && other < 0; ++i)
                if (pFunc[i].iClass != pFunc[first].iClass && pFunc[i].iClass != 100 && pFunc[i].szName[0] &&
                    pAccel[i].iKeyCap > ' ' && pAccel[i].iKeyCap < 127)
                    other = i;
            ASSERT_GE(other, 0);
            Accelerator_OnKey(d, -1, uint32_t(pAccel[other].iKeyCap), modifiersOf(pAccel[other].uFlags));
            EXPECT_EQ(Accelerator_CurSel(d), other);
            EXPECT_EQ(chosenClass(d), pFunc[other].iClass);
            EXPECT_EQ(text(d, "KINF"), LS(115));

            Accelerator_SetCurSel(d, save);
            ASSERT_EQ(Accelerator_CurSel(d), save);
            ASSERT_EQ(Accelerator_IsAnAccelerator(-1, 'K', plat::kModOption, nullptr), -1);
            const int beeps = plat::BeepCount(), sheets = plat::OpenSheetCount();
            Accelerator_OnKey(d, 40, 'k', plat::kModOption);
            EXPECT_EQ(text(d, "KINF"), LS(777));
            EXPECT_GT(plat::BeepCount(), beeps);
            EXPECT_EQ(plat::OpenSheetCount(), sheets);  // checking only: no warning
            EXPECT_NE(text(d, "KEYS").find('K'), std::string::npos);
            EXPECT_TRUE(plat::IsControlEnabled(control(d, "KMOD")));  // save has a key already
            plat::TakeAlertRecord();
            plat::PressControl(control(d, "KMOD"));
            EXPECT_EQ(plat::OpenSheetCount(), sheets + 1);  // the warning on the dialog, its headline the rule
            const std::vector<plat::AlertSpec> warned = plat::TakeAlertRecord();
            ASSERT_EQ(warned.size(), 1u);
            EXPECT_EQ(warned[0].message, plat::MacRomanToUtf8(LS(776)));
            EXPECT_EQ(pAccel[save].iKeyCap, 'K');
            EXPECT_EQ(pAccel[save].uFlags & 0xF, ACC_OPTION);
            EXPECT_EQ(Accelerator_IsAnAccelerator(40, 'K', plat::kModOption, nullptr), save);
            // A plain free key breaks nothing: LS 116.
            Accelerator_OnKey(d, 41, 0xA7, 0);  // the key that types section
            EXPECT_EQ(text(d, "KINF"), LS(116));
        },
        "OK__");
    EXPECT_EQ(pAccel[save].iKeyCap, 'K');  // OK keeps it
}

// A click in the gesture pane (two points at most) keeps nothing and leaves the command's gesture; test mode with
// the tolerance at 30 selects the one command at the best distance 0.25 and shows 75.00 %; a tie selects none.
TEST_F(AccelDialog, CapturedGesturesClickRecognitionAndTies) {
    const int a = Func_IndexOf(371), b = Func_IndexOf(715);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    run(
        [&](HWND d) {
            for (int i = 0; i < iNbFunc; ++i) Stroke_Delete(&pAccel[i].stroke);
            fill(&pAccel[a].stroke, {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 10}});  // right x 3, down
            fill(&pAccel[b].stroke, {{0, 0}, {0, -10}, {0, -20}, {0, -30}, {0, -40}});  // up x 4
            Accelerator_SetCurSel(d, a);
            // A click: the pane takes the press and the release at once.
            plat::SendPaneMouse(control(d, "SPAN"), plat::PaneMouse::Down, {40, 40}, 1, 0);
            EXPECT_EQ(Accelerator_CapturedStroke()->iNbPoint, 0);
            EXPECT_EQ(pAccel[a].stroke.iNbPoint, 5);
            const int beeps = plat::BeepCount();
            plat::PressControl(control(d, "SCRT"));  // nothing captured to assign
            EXPECT_GT(plat::BeepCount(), beeps);

            // Test mode at 30: right x 4 is 2 / 8 = 0.25 from the first, 8 / 8 from the second.
            Button_SetCheckCtl(control(d, "SSRC"), 1);
            Accelerator_OnCommand(d, plat::FourCC("SSRC"));
            EXPECT_TRUE(plat::IsControlEnabled(control(d, "STOL")));
            plat::SetControlValue(control(d, "STOL"), 30);
            Accelerator_OnCommand(d, plat::FourCC("STOL"));
            EXPECT_FLOAT_EQ(flStrokeDiscriminant, 0.3f);
            Accelerator_SetCurSel(d, Func_IndexOf(300));
            const std::vector<std::pair<int, int>> drawn = {{5, 5}, {15, 5}, {25, 5}, {35, 5}, {45, 5}};
            fill(Accelerator_CapturedStroke(), drawn);
            Accelerator_OnStrokeEnd(d);
            EXPECT_EQ(Accelerator_CurSel(d), a);
            const std::string result = text(d, "SDST");
            EXPECT_NE(result.find(" ms - 75.00 %"), std::string::npos) << result;
            EXPECT_EQ(text(d, "KINF"), LS(117));
            // The drawn gesture is kept until assigned: it replaces the first command's.
            Accelerator_SetCurSel(d, b);
            plat::PressControl(control(d, "SCRT"));
            EXPECT_EQ(Accelerator_CapturedStroke()->iNbPoint, 0);
            EXPECT_EQ(pAccel[b].stroke.iNbPoint, 5);
            EXPECT_EQ(pAccel[b].stroke.pFreeman[0], 2);

            // Two commands at the same best distance: none is selected.
            fill(&pAccel[b].stroke, {{0, 0}, {0, 10}, {10, 10}, {20, 10}, {30, 10}});  // down, right x 3
            Accelerator_SetCurSel(d, Func_IndexOf(300));
            fill(Accelerator_CapturedStroke(), drawn);
            Accelerator_OnStrokeEnd(d);
            EXPECT_EQ(Accelerator_CurSel(d), Func_IndexOf(300));
            EXPECT_EQ(text(d, "KINF"), LS(118));
            // Deleting a missing gesture beeps.
            const int before = plat::BeepCount();
            Accelerator_SetCurSel(d, Func_IndexOf(300));
            plat::PressControl(control(d, "SDEL"));
            EXPECT_GT(plat::BeepCount(), before);
        },
        "OK__");
    EXPECT_EQ(pAccel[b].stroke.iNbPoint, 5);
    for (int i = 0; i < iNbFunc; ++i) Stroke_Delete(&pAccel[i].stroke);
}

// Cancel after keys and gestures were assigned and deleted brings the whole table back byte for byte.
TEST_F(AccelDialog, CancelRestoresKeysAndGesturesExactly) {
    const int a = Func_IndexOf(371), b = Func_IndexOf(715);
    fill(&pAccel[a].stroke, {{0, 0}, {10, 0}, {20, 5}, {20, 30}});
    const std::vector<uint8_t> before = tableBytes();
    run(
        [&](HWND d) {
            Accelerator_SetCurSel(d, a);
            plat::PressControl(control(d, "KDEL"));
            EXPECT_EQ(pAccel[a].iKeyCap, 0);
            plat::PressControl(control(d, "SDEL"));
            EXPECT_EQ(pAccel[a].stroke.iNbPoint, 0);
            Accelerator_SetCurSel(d, b);
            Accelerator_OnKey(d, 42, 'j', plat::kModShift | plat::kModCmd);
            plat::PressControl(control(d, "KCRT"));
            fill(Accelerator_CapturedStroke(), {{0, 0}, {0, 10}, {0, 20}});
            plat::PressControl(control(d, "SCRT"));
            EXPECT_EQ(pAccel[b].stroke.iNbPoint, 3);
            EXPECT_NE(tableBytes(), before);
        },
        "Canc");
    EXPECT_EQ(tableBytes(), before);
    EXPECT_EQ(pAccel[a].stroke.iNbPoint, 4);
    EXPECT_EQ(pAccel[b].stroke.iNbPoint, 0);
    Stroke_Delete(&pAccel[a].stroke);
}

// While the dialog is open a menu choice and a toolbar click (for the modifiers held) select their command in it
// and run nothing; an identifier the command table lacks is ignored. Once it is closed they run again.
TEST_F(AccelDialog, MenuChoicesAndToolbarClicksSelectInsteadOfRunning) {
    // A shown toolbar button with a command, and none for option.
    HWND bar = nullptr;
    const TBButton* button = nullptr;
    for (HWND w : g_toolBars) {
        const TBInfo* t = XToolBar_Record(w);
        for (int i = 0; t && t->bVisible && !button && i < t->iNbButton; ++i)
            if (t->pButton[i].iIcon > 0 && t->pButton[i].iIdm != 371 && Func_IndexOf(t->pButton[i].iIdm) >= 0 &&
                t->pButton[i].iIdmOption == 0 && !(t->pButton[i].uFlags & kBtnPopup))
                bar = w, button = &t->pButton[i];
    }
    ASSERT_NE(button, nullptr);
    const int32_t plainId = button->iIdm;
    run(
        [&](HWND d) {
            g_ran.clear();
            EXPECT_TRUE(Main_MenuCommand(plat::FourCC("sall"), 0, false));
            plat::ProcessPendingEvents();
            EXPECT_EQ(Accelerator_CurSel(d), Func_IndexOf(371));
            const int x = (button->rc.left + button->rc.right) / 2, y = (button->rc.top + button->rc.bottom) / 2;
            // With option held the button has no command: nothing is selected.
            EXPECT_TRUE(XToolBar_OnLButtonDown(bar, x, y, plat::kModOption, true));
            plat::ProcessPendingEvents();
            EXPECT_EQ(Accelerator_CurSel(d), Func_IndexOf(371));
            EXPECT_TRUE(XToolBar_OnLButtonDown(bar, x, y, 0, true));
            plat::ProcessPendingEvents();
            EXPECT_EQ(Accelerator_CurSel(d), Func_IndexOf(plainId));
            ForwardMessage(d, kEventClassNTFY, kNTFY_Notify, 99999, 0, 0);
            plat::ProcessPendingEvents();
            EXPECT_EQ(Accelerator_CurSel(d), Func_IndexOf(plainId));
            EXPECT_TRUE(g_ran.empty());
        },
        "OK__");
    g_ran.clear();
    EXPECT_FALSE(Accelerator_TakeMenuCommand(371));
    Main_MenuCommand(plat::FourCC("sall"), 0, false);
    EXPECT_EQ(g_ran, std::vector<int32_t>{371});
}

// Save, load and list through the panels: the proposed name is the user's with ".acc"; a saved table loaded again
// brings back a deleted key; a damaged file changes nothing; the list names the commands.
TEST_F(AccelDialog, SaveLoadAndListThroughThePanels) {
    const ScratchFolder scratch("vornik-accfiles");
    ASSERT_FALSE(scratch.path().empty());
    const std::string dir = scratch.path();
    const int a = Func_IndexOf(371);
    ASSERT_NE(pAccel[a].iKeyCap, 0);
    const ACCELERATOR key = pAccel[a];
    std::string answer, proposed;
    plat::SetFileDialogResponder([&](const plat::FileDialogSpec& s) {
        proposed = s.proposedName;
        plat::FileDialogResult r;
        r.accepted = !answer.empty();
        r.path = answer;
        return r;
    });
    run(
        [&](HWND d) {
            answer = dir + "/mine.acc";
            plat::PressControl(control(d, "KSAV"));
            EXPECT_GT(proposed.size(), 4u);
            EXPECT_EQ(proposed.substr(proposed.size() - 4), ".acc");
            EXPECT_EQ(proposed.find('/'), std::string::npos);
            EXPECT_NE(proposed[0], '.');
            Accelerator_SetCurSel(d, a);
            plat::PressControl(control(d, "KDEL"));
            EXPECT_EQ(pAccel[a].iKeyCap, 0);
            plat::PressControl(control(d, "KLOD"));
            EXPECT_EQ(pAccel[a].iKeyCap, key.iKeyCap);
            EXPECT_EQ(pAccel[a].uFlags, key.uFlags);
            EXPECT_GE(Accelerator_CurSel(d), 0);

            FILE* f = std::fopen((dir + "/bad.acc").c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite("VRAC\0\0\0\1\0\0\0\0\x7f\xff\xff\xff", 1, 16, f);  // a count the file cannot hold
            std::fclose(f);
            answer = dir + "/bad.acc";
            plat::PressControl(control(d, "KDEL"));
            plat::PressControl(control(d, "KLOD"));
            EXPECT_EQ(pAccel[a].iKeyCap, 0);

            answer = dir + "/list.txt";
            plat::PressControl(control(d, "KLIS"));
        },
        "OK__");
    plat::SetFileDialogResponder({});
    FILE* f = std::fopen((dir + "/list.txt").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buffer[65536];
    const size_t n = std::fread(buffer, 1, sizeof buffer, f);
    std::fclose(f);
    EXPECT_NE(std::string(buffer, n).find(pFunc[a].szName), std::string::npos);
    pAccel[a] = key;
}
