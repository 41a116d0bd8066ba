#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/alerts.h"
#include "platform/events.h"
#include "platform/menus.h"
#include "shell/globals.h"
#include "shell/variables.h"
#include "windowing/files.h"

#include "../scratch.h"

namespace {

class Variables : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(scratch_.path().empty());
        root_ = scratch_.path();
        setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (root_ + "/state").c_str(), 1);
        UTIL_SetFSRef(&folder_, root_);
        Variable_Resize(&pVar, &iNbVar, 0);
        // Six immutable and five mutable defaults.
        const char* names[11] = {"Distance", "Distance1", "Distance2", "Distance3", "Angle", "Surface",
                                 "Step1",    "Step2",     "Step3",     "Step4",     "Step5"};
        for (int i = 0; i < 11; i++) ASSERT_TRUE(Variable_Append(&pVar, &iNbVar, names[i], float(i), 1));
        iNbVarImmutable = 6;
        iNbVarMutable = 5;
    }
    void TearDown() override {
        Variable_Resize(&pVar, &iNbVar, 0);
    }
    FILEHANDLE Open(const char* name, uint32_t disposition) {
        FSSPEC spec;
        EXPECT_TRUE(UTIL_MakeFSSPEC(&folder_, name, &spec));
        return CreateFile(&spec, GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr, 0, 0);
    }
    ScratchFolder scratch_{"vornik-vars"};  // removed after TearDown
    std::string root_;
    FSRef folder_;
};

TEST_F(Variables, DocumentChunksRoundTripBigEndian) {
    ASSERT_TRUE(Variable_Append(&pVar, &iNbVar, "door", 0.9f, 0));
    ASSERT_TRUE(Variable_Append(&pVar, &iNbVar, "kept", 7.0f, 1));
    ASSERT_TRUE(Variable_Append(&pVar, &iNbVar, "wall", 2.5f, 0));
    pVar[6].value = 42.0f;
    FILEHANDLE h = Open("doc.bin", CREATE_ALWAYS);
    ASSERT_NE(h, 0);
    std::vector<uint8_t> chunks;  // the two payloads as the document writer puts them
    Variable_NatifSaveBytes(chunks);
    Variable_MutableNatifSaveBytes(chunks);
    ASSERT_TRUE(WriteFile(h, chunks.data(), uint32_t(chunks.size())));
    EXPECT_EQ(GetFileSize(h), 4u + 2 * 52 + 4 + 5 * 52);

    // The stored form: count 2 big-endian, then size 52 and the name of the first record.
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    uint8_t head[12];
    ASSERT_TRUE(ReadFile(h, head, sizeof head));
    EXPECT_EQ(head[3], 2);
    EXPECT_EQ(head[7], 52);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head + 8), 4), "door");

    // A new document, then the saved one reopened: 11 + kept + its two variables.
    Variable_PurgeModelVariable();
    EXPECT_EQ(iNbVar, 12);
    pVar[6].value = 0;
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    EXPECT_EQ(Variable_NatifLoadFile(h, 1), 1);
    EXPECT_EQ(Variable_MutableNatifLoadFile(h, 1), 1);
    ASSERT_EQ(iNbVar, 14);
    EXPECT_STREQ(pVar[12].name, "door");
    EXPECT_FLOAT_EQ(pVar[12].value, 0.9f);
    EXPECT_EQ(pVar[12].keep, 0);
    EXPECT_FLOAT_EQ(pVar[13].value, 2.5f);
    EXPECT_FLOAT_EQ(pVar[6].value, 42.0f);

    // Opening the same document again does not append its variables twice.
    pVar[12].value = 5;
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    EXPECT_EQ(Variable_NatifLoadFile(h, 1), 1);
    EXPECT_EQ(iNbVar, 14);
    EXPECT_FLOAT_EQ(pVar[12].value, 0.9f);
    CloseFile(h);
}

TEST_F(Variables, ReadersStopOnShortDataAndBoundEveryField) {
    FILEHANDLE h = Open("short.bin", CREATE_ALWAYS);
    ASSERT_NE(h, 0);
    // Count 2, one whole record whose name has no terminator, then half a record.
    uint8_t bytes[4 + 52 + 20] = {0, 0, 0, 2, 0, 0, 0, 52};
    std::memset(bytes + 8, 'n', 40);
    ASSERT_TRUE(WriteFile(h, bytes, sizeof bytes));
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    EXPECT_EQ(Variable_NatifLoadFile(h, 1), 0);
    ASSERT_EQ(iNbVar, 12);
    EXPECT_EQ(std::strlen(pVar[11].name), 39u);
    CloseFile(h);

    // A "VARD" count above the mutable slots: the extra records are skipped.
    h = Open("vard.bin", CREATE_ALWAYS);
    uint8_t vard[4 + 7 * 52] = {0, 0, 0, 7};
    for (int i = 0; i < 7; i++) {
        vard[4 + 52 * i + 3] = 52;
        std::snprintf(reinterpret_cast<char*>(vard + 8 + 52 * i), 40, "m%d", i);
    }
    ASSERT_TRUE(WriteFile(h, vard, sizeof vard));
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    EXPECT_EQ(Variable_MutableNatifLoadFile(h, 1), 1);
    EXPECT_STREQ(pVar[6].name, "m0");
    EXPECT_STREQ(pVar[10].name, "m4");
    EXPECT_STREQ(pVar[11].name, std::string(39, 'n').c_str());
    CloseFile(h);
}

TEST_F(Variables, LittleEndianChunksOfTheEarlierFormat) {
    FILEHANDLE h = Open("le.bin", CREATE_ALWAYS);
    uint8_t bytes[4 + 52] = {1, 0, 0, 0, 52, 0, 0, 0, 'x'};
    float value = 3.25f;
    std::memcpy(bytes + 48, &value, 4);  // host order is little-endian here
    ASSERT_TRUE(WriteFile(h, bytes, sizeof bytes));
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    EXPECT_EQ(Variable_NatifLoadFile(h, 0), 1);
    ASSERT_EQ(iNbVar, 12);
    EXPECT_STREQ(pVar[11].name, "x");
    EXPECT_FLOAT_EQ(pVar[11].value, 3.25f);
    CloseFile(h);
}

TEST_F(Variables, MeasuresAndLookUps) {
    Variable_SetMesure(12.5f, 0);
    Variable_SetMesure(3.0f, 3);
    Variable_SetMesure(99.0f, 4);
    EXPECT_FLOAT_EQ(Variable_GetMesure(), 12.5f);
    EXPECT_FLOAT_EQ(pVar[3].value, 3.0f);
    for (int i = 0; i < iNbVar; i++) EXPECT_NE(pVar[i].value, 99.0f);
    Variable_SetAngle(45);
    EXPECT_FLOAT_EQ(Variable_GetAngle(), 45);
    EXPECT_FLOAT_EQ(Variable_GetValue("Step2"), 7);
    EXPECT_FLOAT_EQ(Variable_GetValue("step2"), -1);  // case-sensitive
    EXPECT_EQ(Variable_FindNoCase(pVar, iNbVar, "STEP2"), 7);
    EXPECT_TRUE(Variable_IsImmutableName("Distance2"));
    EXPECT_FALSE(Variable_IsImmutableName("Step1"));
}

TEST_F(Variables, PopupTextsOfNamesAndValues) {
    pVar[7].value = 6;  // the same value as Step1
    std::vector<std::string> names = Variable_PopupTexts(0);
    ASSERT_EQ(names.size(), 11u);
    EXPECT_EQ(names[4], "Angle");
    iNbDecimales = 2;
    std::vector<std::string> values = Variable_PopupTexts(1);
    EXPECT_EQ(values.size(), 10u);
    EXPECT_EQ(values[0], "0.00");
    EXPECT_EQ(values[6], "6.00");
    iNbDecimales = 3;
}

// The variables' menu (the wild-card menus take it): the same texts as items, after what the menu held.
TEST_F(Variables, TheMenuOfTheVariablesHoldsTheirNamesOrValues) {
    static int argc = 1;
    static char name[] = "test_shell";
    static char* argv[] = {name, nullptr};
    ASSERT_TRUE(plat::InitApplication(argc, argv));
    ASSERT_TRUE(Variable_Append(&pVar, &iNbVar, "-", 2.5f, 1));  // a name like a separator stays a name
    for (int values : {0, 1}) {
        plat::Menu* menu = plat::NewMenu();
        ASSERT_NE(menu, nullptr);
        plat::AppendMenuItem(menu, "\\M - the measured value", 0);
        Variable_FillPopupMenu(menu, values);
        const std::vector<std::string> texts = Variable_PopupTexts(values);
        ASSERT_EQ(plat::MenuItemCount(menu), int(texts.size()) + 1) << values;
        EXPECT_EQ(plat::MenuItemAt(menu, 0).title, "\\M - the measured value");
        for (size_t i = 0; i < texts.size(); ++i) {
            const plat::MenuItemInfo item = plat::MenuItemAt(menu, int(i) + 1);
            const std::string_view title = item.title == "- " ? std::string_view("-") : std::string_view(item.title);
            EXPECT_EQ(title, texts[i]) << values;
            EXPECT_EQ(plat::MenuItemAt(menu, int(i) + 1).command, 0u);
        }
        plat::DisposeMenu(menu);
    }
    Variable_FillPopupMenu(nullptr, 0);
}

TEST_F(Variables, DialogButtonsFollowTheNameAndTheSelection) {
    ASSERT_TRUE(Variable_Append(&pVar, &iNbVar, "door", 1, 1));
    struct Case {
        const char* name;
        int selection;
        VARBUTTONS expected;
    } cases[] = {
        {"", -1, {false, false, false, true, true}},
        {"new", -1, {true, false, false, true, true}},
        {"DOOR", -1, {false, false, false, true, true}},
        {"Distance", 0, {false, false, false, false, false}},  // an immutable variable
        {"Step1", 6, {false, true, false, false, false}},      // a mutable default: Modify only
        {"door", 11, {false, true, true, true, true}},
        {"Step1", 11, {false, false, false, true, true}},      // the name of another variable
    };
    for (const Case& c : cases) {
        VARBUTTONS b = Variable_SetButtons(c.name, c.selection);
        EXPECT_EQ(b.add, c.expected.add) << c.name << " " << c.selection;
        EXPECT_EQ(b.modify, c.expected.modify) << c.name << " " << c.selection;
        EXPECT_EQ(b.remove, c.expected.remove) << c.name << " " << c.selection;
        EXPECT_EQ(b.nameField, c.expected.nameField) << c.name << " " << c.selection;
        EXPECT_EQ(b.documentRadio, c.expected.documentRadio) << c.name << " " << c.selection;
    }
}

TEST_F(Variables, DialogAddModifyDelete) {
    double v = 0;
    EXPECT_EQ(Variable_DialogAdd("a b(1)", "2+3", 1, &v), 1);
    ASSERT_EQ(iNbVar, 12);
    EXPECT_STREQ(pVar[11].name, "ab1");
    EXPECT_FLOAT_EQ(pVar[11].value, 5);
    EXPECT_EQ(pVar[11].keep, 1);
    EXPECT_EQ(Variable_DialogAdd("12.5", "1", 1, &v), 0);
    EXPECT_EQ(Variable_DialogAdd("()", "1", 1, &v), 0);
    EXPECT_EQ(Variable_DialogAdd("ab1", "1", 1, &v), 0);
    EXPECT_EQ(Variable_DialogAdd("wall", "3 +", 0, &v), -1);
    EXPECT_EQ(Variable_DialogAdd("wall", "h = 2", 0, &v), 2);  // the value's assignment made "h" as well
    EXPECT_EQ(iNbVar, 14);

    EXPECT_EQ(Variable_DialogModify(0, "Distance", "7", 1, &v), 0);  // immutable
    EXPECT_EQ(Variable_DialogModify(6, "renamed", "7", 0, &v), 1);   // a mutable default keeps its name
    EXPECT_STREQ(pVar[6].name, "Step1");
    EXPECT_FLOAT_EQ(pVar[6].value, 7);
    EXPECT_EQ(pVar[6].keep, 1);
    EXPECT_EQ(Variable_DialogModify(11, "  door  ", "8", 0, &v), 1);
    EXPECT_STREQ(pVar[11].name, "door");
    EXPECT_EQ(pVar[11].keep, 0);
    EXPECT_EQ(Variable_DialogModify(11, "Step2", "8", 0, &v), 0);  // another variable's name

    EXPECT_EQ(Variable_DialogDelete(6), 0);
    EXPECT_EQ(Variable_DialogDelete(11), 1);
    EXPECT_EQ(iNbVar, 13);
    EXPECT_STREQ(pVar[11].name, "h");
}

TEST_F(Variables, DialogNamesAreCleanedAndChecked) {
    char out[40];
    EXPECT_EQ(Variable_CleanName("a b(1)", out), 1);
    EXPECT_STREQ(out, "ab1");
    EXPECT_EQ(Variable_CleanName("12.5", out), 0);
    EXPECT_EQ(Variable_CleanName("()*+", out), 0);  // nothing left: refused
    EXPECT_STREQ(out, "");
    EXPECT_EQ(Variable_CleanName("Step1", out), 0);
    EXPECT_EQ(Variable_CleanName("\x8E" "t\x8E", out), 1);  // accents removed
    EXPECT_STREQ(out, "ete");
    EXPECT_EQ(Variable_CleanName(std::string(60, 'k').c_str(), out), 1);
    EXPECT_EQ(std::strlen(out), 39u);
}

}  // namespace

#include "platform/alerts.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "platform/windows.h"

namespace {

// The variables dialog, the visible window with its Add button, wherever it lies among the windows.
plat::Window* TheDialog() {
    for (plat::Window* w : plat::WindowsInOrder())
        if (plat::IsWindowVisible(w) && plat::FindControl(w, plat::FourCCFromText("VADD"), 0)) return w;
    return nullptr;
}

plat::Control* DialogControl(const char* sig) {
    plat::Window* d = TheDialog();
    return d ? plat::FindControl(d, plat::FourCCFromText(sig), 0) : nullptr;
}

struct DialogScript {
    bool ok;
    int step = 0;
    const char* typed = "wall";
};

// Types a name and a value, waits for the dialog to enable Add, adds, then closes with OK or Cancel.
void DriveDialog(plat::TimerRef, void* user) {
    DialogScript& s = *static_cast<DialogScript*>(user);
    if (!DialogControl("VADD")) return;  // not shown yet
    if (s.step == 0) {
        plat::ListSetRowSelected(DialogControl("VLST"), 0, false);  // the dialog then empties its fields
        s.step = 1;
    } else if (s.step == 1 && plat::GetControlText(DialogControl("VNAM")).empty()) {
        plat::SetControlText(DialogControl("VNAM"), s.typed);
        plat::SetControlText(DialogControl("VVAL"), "2+1");
        s.step = 2;
    } else if (s.step == 2 && plat::IsControlEnabled(DialogControl("VADD"))) {
        plat::PressControl(DialogControl("VADD"));
        plat::PressControl(DialogControl(s.ok ? "OK__" : "Canc"));
        s.step = 3;
    }
}

// Never leaves a test waiting: the dialog is cancelled after five seconds.
void CancelDialog(plat::TimerRef, void*) {
    if (DialogControl("Canc")) plat::PressControl(DialogControl("Canc"));
}

// Runs the dialog driven by the script, never longer than five seconds.
void RunDriven(DialogScript& script) {
    plat::TimerRef drive = plat::InstallTimer(0.05, 0.05, DriveDialog, &script);
    plat::TimerRef guard = plat::InstallTimer(5, 0, CancelDialog, nullptr);
    EXPECT_EQ(Variable_DialogMain(), 0);
    plat::RemoveTimer(guard);
    plat::RemoveTimer(drive);
    EXPECT_EQ(script.step, 3);
}

TEST_F(Variables, DialogAddsOnOkAndRestoresOnCancel) {
    static char name[] = "test_shell";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    if (!plat::ApplicationIsReady()) {
        ASSERT_TRUE(plat::InitApplication(argc, argv));
    }

    DialogScript cancel{false};
    RunDriven(cancel);
    EXPECT_EQ(iNbVar, 11);  // Cancel: the table as it was

    // A name the expressions cannot read (letters beyond the Western ones) is refused with its reason, not kept
    // with "?" in their place.
    std::string told;
    plat::SetAlertResponder([&](const plat::AlertSpec& a) { return told = a.message + "\n" + a.explanation, 1; });
    DialogScript other{true};
    other.typed = "\u0441\u0442\u0435\u043d\u0430";
    RunDriven(other);
    plat::SetAlertResponder({});
    EXPECT_EQ(iNbVar, 11);
    EXPECT_NE(told.find("\u0441\u0442\u0435\u043d\u0430"), std::string::npos) << told;

    DialogScript ok{true};
    RunDriven(ok);
    ASSERT_EQ(iNbVar, 12);
    EXPECT_STREQ(pVar[11].name, "wall");
    EXPECT_FLOAT_EQ(pVar[11].value, 3);
    EXPECT_EQ(pVar[11].keep, 0);  // "belongs to the document" is the default choice
}

}  // namespace
