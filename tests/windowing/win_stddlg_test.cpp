/*
 * Runs the standard one-value dialog through its real modal loop, with a responder in place of the
 * user. The responder gets the dialog's window, finds controls by signature, types a text and
 * presses a button. StdDlg_DialogMain then returns 1 for OK or 2 for Cancel, and the caller's
 * variable changes only with OK.
 */
#include <cstring>
#include <string>

#include "platform/system.h"
#include "win_env.h"
#include "windowing/dialog.h"
#include "windowing/stddlg.h"

namespace {

ControlRef Mesg(HWND w) { return GrabCRef(w, kSigMessage, 0); }
void Type(HWND w, const char* text) { Edit_SetTextCtl(Mesg(w), text); }
void Press(HWND w, uint32_t sig) { plat::PressControl(GrabCRef(w, sig, 0)); }

}  // namespace

class StdDlgTest : public WinTest {
protected:
    void TearDown() override {
        // The responder is global, so one left in place would answer the dialogs of later tests.
        SetModalDialogResponder({});
        WinTest::TearDown();
    }
};

TEST_F(StdDlgTest, FloatFromATypedExpression) {
    // Static, so that the lambda can fill them without a capture and the test can read them
    // afterwards.
    static std::string shownPrompt, shownValue;
    SetModalDialogResponder([](HWND w) {
        shownPrompt = plat::GetControlText(GrabCRef(w, kSigHead, 0));
        shownValue = plat::GetControlText(Mesg(w));
        Type(w, "(2+3)*1.5");
        Press(w, kSigOK);
    });
    float value = 2.5f;
    // The expression gives 5 * 1.5 = 7.5, inside the allowed 0 to 100.
    EXPECT_EQ(StdDlg_DialogMain(-1, "Offset", "Distance:", STDDLG_FLOAT, &value, -1, 0.f, 100.f), 1);
    EXPECT_FLOAT_EQ(value, 7.5f);
    EXPECT_EQ(shownPrompt, "Distance:");
    EXPECT_EQ(shownValue.substr(0, 3), "2.5");
    EXPECT_FALSE(CommonDialog_IsModal());  // the modal bracket is closed again
}

TEST_F(StdDlgTest, IntegerOutsideTheRangeKeepsTheDialogOpen) {
    static int rejected = 0;
    static bool stillOpen = false;
    SetModalDialogResponder([](HWND w) {
        int beeps = plat::BeepCount();
        // 12.5 lies between 0 and 1999, so it is refused for its fraction alone.
        Type(w, "12.5");  // not a whole number
        Press(w, kSigOK);
        rejected = plat::BeepCount() - beeps;
        // Read before the second OK, which ends the modal loop.
        stillOpen = plat::IsInModalLoop(w);
        Type(w, "1999");
        Press(w, kSigOK);
    });
    int32_t value = 3;
    EXPECT_EQ(StdDlg_DialogMain(-1, nullptr, "Layer:", STDDLG_INT, &value, -1, 0.f, 1999.f), 1);
    // The upper limit itself is accepted.
    EXPECT_EQ(value, 1999);
    EXPECT_EQ(rejected, 2);  // sound 1: two beeps
    EXPECT_TRUE(stillOpen);
}

TEST_F(StdDlgTest, TextIsCutToTheLongestText) {
    SetModalDialogResponder([](HWND w) {
        Type(w, std::string(60, 'n').c_str());
        Press(w, kSigOK);
    });
    char name[100] = "old";
    EXPECT_EQ(StdDlg_DialogMain(-1, "Name", "Layer name:", STDDLG_TEXT, name, 39, 0.f, 0.f), 1);
    // Of 60 letters typed 39 are kept, and the terminator takes a 40th byte.
    EXPECT_EQ(std::strlen(name), 39u);
}

// A text as written is shown and answered in UTF-8, cut to the longest text in letters, never inside one; a text
// longer than a field's 99 letters is kept.
TEST_F(StdDlgTest, TextAsWrittenIsCutBetweenLetters) {
    static std::string shown, typed;
    SetModalDialogResponder([](HWND w) {
        shown = plat::GetControlText(Mesg(w));
        plat::SetControlText(Mesg(w), typed);
        Press(w, kSigOK);
    });
    // A letter takes up to 4 bytes in UTF-8, so 150 letters and the terminator fit in any script.
    char answer[4 * 150 + 1] = "Бюро ł";
    for (int i = 0; i < 160; ++i) typed += "事";
    EXPECT_EQ(StdDlg_DialogMain(-1, "Tag", "Tag:", STDDLG_UTF8TEXT, answer, 150, 0.f, 0.f), 1);
    EXPECT_EQ(shown, "Бюро ł");
    // Each of these letters takes 3 bytes, so 150 of the 160 typed make 450 bytes.
    EXPECT_EQ(std::string(answer), typed.substr(0, 150 * 3));
}

TEST_F(StdDlgTest, CheckBoxPressedTwiceIsUnchangedAndCancelAnswersTwo) {
    SetModalDialogResponder([](HWND w) {
        Press(w, kSigCheck);
        Press(w, kSigCheck);
        Press(w, kSigOK);
    });
    uint8_t flag = 1;
    EXPECT_EQ(StdDlg_DialogMain(-1, nullptr, "Keep", STDDLG_CHECK, &flag, -1, 0.f, 0.f), 1);
    // Two presses take the box from 1 to 0 and back to 1.
    EXPECT_EQ(flag, 1);

    SetModalDialogResponder([](HWND w) {
        Type(w, "42");
        Press(w, kSigCancel);
    });
    float value = 1.f;
    EXPECT_EQ(StdDlg_DialogMain(-1, nullptr, nullptr, STDDLG_FLOAT, &value, -1, 0.f, 100.f), 2);
    // The typed 42 is valid, but Cancel drops it.
    EXPECT_FLOAT_EQ(value, 1.f);
}

TEST_F(StdDlgTest, WithoutResponderAndDisplayTheDefaultButtonIsTaken) {
    // With a display the dialog would wait for a real user.
    if (plat::HasDisplay()) GTEST_SKIP() << "needs a headless run";
    float value = 4.f;
    EXPECT_EQ(StdDlg_DialogMain(-1, nullptr, nullptr, STDDLG_FLOAT, &value, -1, 0.f, 10.f), 1);
    EXPECT_FLOAT_EQ(value, 4.f);
}
