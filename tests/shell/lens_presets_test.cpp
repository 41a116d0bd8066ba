// The camera lens presets: their dialog (the angles and ratio shown, the first entry without values, add, change
// and delete with their refusals, OK and Cancel), their files (round trip, a size that is no whole number of
// presets refused) and their command.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "../filelimit.h"
#include "../scratch.h"
#include "drawing/dispatch.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "shell/command.h"
#include "shell_env.h"
#include "viewpoints/clicview.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/messages.h"

namespace {

// Each test starts from the same table of four presets with "Normal" current, and drives the real
// dialog through its control numbers. The presets, the current index and the altitude are globals,
// so SetUp writes them anew instead of relying on what an earlier test left.
class Lenses : public ::testing::Test {
protected:
    void SetUp() override {
        ShellTestCommands();
        // Each row is name, focal length, film width, film height. The first has zeros for all
        // three values, which the dialog shows as blanks.
        const CLICVIEW t[4] = {{"Interactif", 0, 0, 0}, {"Wide", 24, 24, 36}, {"Normal", 50, 24, 36}, {"Long", 135, 24, 36}};
        ASSERT_TRUE(ClicView_SetTable(t, 4));
        // Index 2 and altitude 1.5 differ from what the tests set in the dialog, so a kept change
        // and a restored value can be told apart.
        iCurClicView = 2;
        flClicViewAltitude = 1.5f;
    }
    void TearDown() override {
        SetModalDialogResponder({});
        MAIN_RemoveHandlers();
    }
    // Runs act inside the modal dialog and returns the dialog's result: 1 after item 1 (OK), 0
    // after item 2 (Cancel). Each act passed here ends by pressing one of them. The responder is
    // cleared afterwards so that a later dialog doesn't run it again.
    static int dialog(std::function<void(HWND)> act) {
        SetModalDialogResponder(std::move(act));
        const int r = ClicView_DialogMain();
        SetModalDialogResponder({});
        return r;
    }
    static ControlRef item(HWND w, int i) { return GETDITEM(w, i); }
    static std::string text(HWND w, int i) { return plat::GetControlText(item(w, i)); }
    // A failed ASSERT leaves only this helper, not the test that called it; the number streamed
    // after it tells which control could not be pressed.
    static void press(HWND w, int i) { ASSERT_TRUE(plat::PressControl(item(w, i))) << i; }
    // Sets the state of each row, not just the wanted one, so exactly one row is left selected
    // whatever was selected before.
    static void select(HWND w, int row) {
        for (int r = 0; r < plat::ListRowCount(item(w, 4)); ++r) plat::ListSetRowSelected(item(w, 4), r, r == row);
    }
    // Writes the four texts first and then sends a single deferred notification. The posted events
    // are dispatched before returning, so callers can read the computed fields at once.
    static void fill(HWND w, const char* name, const char* focal, const char* width, const char* height) {
        Edit_SetTextCtl(item(w, 18), name);
        Edit_SetTextCtl(item(w, 10), focal);
        Edit_SetTextCtl(item(w, 12), width);
        Edit_SetTextCtl(item(w, 13), height);
        ForwardMessage(w, kEventClassNTFY, kNTFY_Deferred, 10, 0, 0);
        plat::DispatchPostedEvents();
    }
    static std::vector<std::string> names() {
        std::vector<std::string> n;
        for (int i = 0; i < iNbClicView; ++i) n.push_back(pClicView[i].szName);
        return n;
    }
    static std::string tempPath(const char* name) { return TestHome() + "/lens" + name; }
};

}  // namespace

TEST_F(Lenses, TheDialogShowsAnglesAndRatioAndTheFirstEntryHasNone) {
    EXPECT_EQ(dialog([](HWND w) {
                  // The current preset is selected: 50 mm on 24 x 36.
                  EXPECT_EQ(text(w, 18), "Normal");
                  // Each angle is 2 x atan(side / 2 / focal): 2 x atan(12 / 50) = 27.0 for the
                  // width, 2 x atan(18 / 50) = 39.6 for the height. The ratio is height over
                  // width, 36 / 24 = 150%.
                  EXPECT_EQ(text(w, 14), "27.0\u00b0");
                  EXPECT_EQ(text(w, 15), "39.6\u00b0");
                  EXPECT_EQ(text(w, 16), "Ratio..  150%");
                  EXPECT_TRUE(plat::IsControlEnabled(item(w, 5)));
                  // Typed values are followed.
                  fill(w, "Normal", "100", "36", "24");
                  EXPECT_EQ(text(w, 14), "20.4\u00b0");
                  // 24 / 36 is 66.67%, shown cut to 66 and not rounded to 67.
                  EXPECT_EQ(text(w, 16), "Ratio..  66%");
                  select(w, 0);
                  EXPECT_EQ(text(w, 10), "");
                  EXPECT_EQ(text(w, 14), "");
                  // Change (5) and delete (6) are both disabled on the first entry.
                  EXPECT_FALSE(plat::IsControlEnabled(item(w, 5)));
                  EXPECT_FALSE(plat::IsControlEnabled(item(w, 6)));
                  select(w, 3);
                  Edit_SetTextCtl(item(w, 21), "2.25");
                  press(w, 1);
              }),
              1);
    EXPECT_EQ(iCurClicView, 3);
    EXPECT_FLOAT_EQ(flClicViewAltitude, 2.25f);
}

TEST_F(Lenses, AddChangeAndDeleteWithTheirRefusals) {
    EXPECT_EQ(dialog([](HWND w) {
                  // The count is taken before each refused add, so the beep must come from that
                  // attempt.
                  int beeps = plat::BeepCount();
                  fill(w, "Wide", "28", "24", "36");  // a name already taken
                  press(w, 7);
                  EXPECT_GT(plat::BeepCount(), beeps);
                  EXPECT_EQ(iNbClicView, 4);
                  beeps = plat::BeepCount();
                  fill(w, "Macro", "0", "24", "36");  // no focal length
                  press(w, 7);
                  EXPECT_GT(plat::BeepCount(), beeps);
                  EXPECT_EQ(iNbClicView, 4);
                  fill(w, "Macro", "90", "24", "36");
                  press(w, 7);
                  EXPECT_EQ(plat::ListRowCount(item(w, 4)), 5);
                  EXPECT_EQ(plat::ListSelectedRows(item(w, 4)), std::vector<int>{4});
                  // A preset keeps its own name when changed.
                  select(w, 2);
                  fill(w, "Normal", "55", "24", "36");
                  press(w, 5);
                  // The change reaches the table while the dialog is still open, before OK.
                  EXPECT_FLOAT_EQ(pClicView[2].flFocal, 55.0f);
                  // The middle one of the three lenses goes; the others keep their order.
                  press(w, 6);
                  // The selection stays at index 2, which now holds "Long".
                  EXPECT_EQ(plat::ListSelectedRows(item(w, 4)), std::vector<int>{2});
                  press(w, 1);
              }),
              1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Interactif", "Wide", "Long", "Macro"}));
    EXPECT_FLOAT_EQ(pClicView[3].flFocal, 90.0f);
}

TEST_F(Lenses, CancelGivesBackTheTableAsItWas) {
    EXPECT_EQ(dialog([](HWND w) {
                  fill(w, "Macro", "90", "24", "36");
                  press(w, 7);
                  select(w, 1);
                  press(w, 6);
                  Edit_SetTextCtl(item(w, 21), "9");
                  press(w, 2);
              }),
              0);
    EXPECT_EQ(names(), (std::vector<std::string>{"Interactif", "Wide", "Normal", "Long"}));
    // The deleted preset must come back with its values, not only its name.
    EXPECT_FLOAT_EQ(pClicView[1].flFocal, 24.0f);
    EXPECT_EQ(iCurClicView, 2);
    EXPECT_FLOAT_EQ(flClicViewAltitude, 1.5f);
}

TEST_F(Lenses, FilesHoldWholePresetsBigEndian) {
    const std::string path = tempPath(".cvw");
    ASSERT_EQ(ClicView_SaveFile(path), 1);
    std::vector<uint8_t> bytes(300);
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    // A preset takes 52 bytes: 40 for the name, then three 4-byte floats. The 300-byte buffer
    // exceeds the expected 208, so a file that is too long would show.
    ASSERT_EQ(bytes.size(), 4u * 52);
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[52 * 2]), "Normal");
    EXPECT_EQ(bytes[52 * 2 + 40], 0x42);  // 50.0f, big-endian: 42 48 00 00
    EXPECT_EQ(bytes[52 * 2 + 41], 0x48);
    // Two presets (104 bytes) load; 100 bytes are refused and the table stays.
    f = std::fopen(path.c_str(), "wb");
    // Skips the first record, so the file holds "Wide" and "Normal".
    std::fwrite(bytes.data() + 52, 1, 104, f);
    std::fclose(f);
    ASSERT_EQ(ClicView_LoadFile(path), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Wide", "Normal"}));
    EXPECT_FLOAT_EQ(pClicView[1].flFilmHeight, 36.0f);
    // The index was 2, past the end of a two-entry table.
    EXPECT_EQ(iCurClicView, 0);  // the current index follows the shorter table
    f = std::fopen(path.c_str(), "wb");
    // 100 bytes are one whole preset and 48 bytes of a second.
    std::fwrite(bytes.data(), 1, 100, f);
    std::fclose(f);
    EXPECT_EQ(ClicView_LoadFile(path), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"Wide", "Normal"}));
    // A save that fails (a file-size limit here, below the 104 bytes of two presets) leaves the file as it was.
    {
        FileSizeLimit limit(100);
        EXPECT_EQ(ClicView_SaveFile(path), 0);
    }
    f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    bytes.assign(300, 0);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    EXPECT_EQ(bytes.size(), 100u);
    // The table in memory now begins with "Wide", so this name can only come from the earlier
    // contents.
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data()), "Interactif") << "the old first preset";
    std::remove(path.c_str());
    EXPECT_EQ(ClicView_LoadFile(path), 0);  // no file
}

TEST_F(Lenses, TheCommandOpensTheDialogOutsidePaperSpace) {
    EXPECT_EQ(Command_CommandAndState(nullptr, 560, 0, 0, 0, 0) & kCmdDisabled, 0);
    int opened = 0;
    SetModalDialogResponder([&opened](HWND w) {
        ++opened;
        press(w, 2);
    });
    EXPECT_EQ(Command_OnCommand(nullptr, 560, 0, 0), 0);
    EXPECT_EQ(opened, 1);
    bPaperSpaceActive = 1;
    EXPECT_EQ(Command_CommandAndState(nullptr, 560, 0, 0, 0, 0) & kCmdDisabled, kCmdDisabled);
    // SetUp doesn't reset this global, so it is put back here for the tests that follow.
    bPaperSpaceActive = 0;
}
