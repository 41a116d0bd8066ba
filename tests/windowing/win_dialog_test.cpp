/*
 * Checks the dialog helpers on real controls: lookup by item number or signature, text, values,
 * radio groups, pop-up and list entries, numeric fields, menus, text colour and tab panels. The
 * fixture loads a fresh window from the interface files for each of its tests, and the tests
 * change it through the helpers and read it back through other helpers or straight from the
 * platform layer. Helpers take Mac Roman text while the platform layer holds UTF-8, so several
 * expectations differ by encoding. Pop-up menus are answered by a responder function, and posted
 * events arrive when the test dispatches them. The tab test stands outside the fixture, with its
 * own window and resource files.
 */
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/controlstyle.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/variables.h"
#include "win_env.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"

// Controls start anew with each test, but the pop-up responder and the variable list belong to the
// whole program, so a test that changes one of them has to put it back.
class DialogTest : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        // A failed load is fatal here, and gtest then skips the test body, so the tests can use
        // dlg without checking it.
        ASSERT_TRUE(UTIL_GetDialogFromNIB("VRKNib_WinFixture", "Items", &dlg));
    }
    void TearDown() override {
        // The window goes before the base class dispatches what is still posted and removes the
        // alert responder.
        DestroyWindow(dlg);
        WinTest::TearDown();
    }
    HWND dlg = nullptr;
    // Item numbers count from 1 in the order of the controls in the window, so kHead is 1, kRadi1
    // to kRadi3 are 5 to 7 and kOK is 14. Reordering the controls of the fixture window means
    // reordering this list.
    enum { kHead = 1, kMesg, kChck, kPopu, kRadi1, kRadi2, kRadi3, kSlid, kArro, kList, kProg, kTabs, kCanc, kOK };
};

TEST_F(DialogTest, ItemsByNumberAndBySignatureAreTheSameControls) {
    // A recognisable non-null value, never dereferenced: it shows that a failed load leaves the
    // caller's variable alone instead of setting it to null.
    HWND missing = reinterpret_cast<HWND>(uintptr_t(1));
    EXPECT_FALSE(UTIL_GetDialogFromNIB("VRKNib_NoSuchFile", "Items", &missing));
    EXPECT_EQ(missing, reinterpret_cast<HWND>(uintptr_t(1)));  // unchanged

    EXPECT_EQ(GETDITEM(dlg, kMesg), GrabCRef(dlg, kSigMessage, 0));
    // GETDITEM also leaves the control it found in the global itemHandle. The check has to come
    // before the next GETDITEM, which looks up another item.
    EXPECT_EQ(itemHandle, GrabCRef(dlg, kSigMessage, 0));
    EXPECT_EQ(GETDITEM(dlg, kOK), GrabCRef(dlg, kSigOK, 0));
    // The radio buttons share one signature and their index counts from 1, so index 2 is the
    // second button, item 6. The single controls above use index 0.
    EXPECT_EQ(GETDITEMFROMCONTROL(dlg, GrabCRef(dlg, plat::FourCC("Radi"), 2)), kRadi2);
    EXPECT_EQ(GETDITEMFROMCONTROL(dlg, nullptr), -1);
    EXPECT_EQ(GrabCRef(dlg, plat::FourCC("None"), 0), nullptr);
    Button_SetCheck(dlg, 99, 1);  // a missing item: no effect

    Edit_SetText(dlg, kMesg, "12,5 \x8E");  // Mac Roman e acute
    char buffer[100];
    // The length is in Mac Roman bytes: four for "12,5", one for the space and one for the
    // accented letter make 6. The same text takes 7 bytes in the UTF-8 that the control holds.
    EXPECT_EQ(Edit_GetTextCtl(GrabCRef(dlg, kSigMessage, 0), buffer), 6);
    EXPECT_STREQ(buffer, "12,5 \x8E");
    EXPECT_EQ(plat::GetControlText(GrabCRef(dlg, kSigMessage, 0)), "12,5 \xC3\xA9");

    Button_SetCheck(dlg, kChck, 1);
    EXPECT_EQ(Button_GetCheckCtl(GrabCRef(dlg, kSigCheck, 0)), 1);
    Button_SetState(dlg, kChck, false);
    EXPECT_FALSE(plat::IsControlEnabled(GrabCRef(dlg, kSigCheck, 0)));
    // The small and mini sizes draw the text smaller; back to normal, the text is as it was.
    const double normal = plat::GetControlFontSize(GETDITEM(dlg, kChck));
    Control_SetSize(dlg, kChck, 1);
    EXPECT_EQ(plat::GetControlSize(GETDITEM(dlg, kChck)), 1);
    EXPECT_LT(plat::GetControlFontSize(GETDITEM(dlg, kChck)), normal);
    // Size 3 is compared with size 1 and not with the normal size, which proves that the two
    // reductions differ.
    const double small = plat::GetControlFontSize(GETDITEM(dlg, kChck));
    Control_SetSize(dlg, kChck, 3);
    EXPECT_LT(plat::GetControlFontSize(GETDITEM(dlg, kChck)), small);
    Control_SetSize(dlg, kChck, 0);
    EXPECT_EQ(plat::GetControlSize(GETDITEM(dlg, kChck)), 0);
    EXPECT_DOUBLE_EQ(plat::GetControlFontSize(GETDITEM(dlg, kChck)), normal);
    UTIL_SetItemRangeVisibility(dlg, kHead, kMesg, false);
    UTIL_SetItemRangeVisibility(dlg, kChck, kHead, false);  // last below first: nothing
}

TEST_F(DialogTest, TextReadersAreBounded) {
    std::string longText(150, 'x');
    Edit_SetText(dlg, kMesg, longText.c_str());
    char buffer[100];
    // Filled with a non-zero byte, so the zero found at index 99 must have been written by the
    // call.
    std::memset(buffer, 'z', sizeof buffer);
    // Edit_GetText takes no buffer size. It stops at 99 characters and a closing zero, so a caller
    // must hand it at least 100 bytes; here 150 characters are cut to 99.
    EXPECT_EQ(Edit_GetText(dlg, kMesg, buffer), 99);
    EXPECT_EQ(buffer[99], 0);
    char small[8];
    // The size given includes the closing zero, so 8 bytes hold 7 characters. The return value is
    // the length copied, not the length of the field, which is still 150 below.
    EXPECT_EQ(Edit_GetTextLimitedCtl(GETDITEM(dlg, kMesg), small, sizeof small), 7);
    EXPECT_STREQ(small, "xxxxxxx");
    EXPECT_EQ(Edit_GetTextLength(GETDITEM(dlg, kMesg)), 150);
    Static_SetTextCtl(dlg, kHead, "Caf\x8E");  // Mac Roman, shown as UTF-8
    EXPECT_EQ(plat::GetControlText(GETDITEM(dlg, kHead)), "Caf\xC3\xA9");
    Static_SetText(dlg, kHead, std::string(300, 'h').c_str());
    // Static texts are cut when set: of 300 characters 255 stay. The reader below is then bounded
    // by its own buffer, 39 characters and the zero in 40 bytes.
    EXPECT_EQ(plat::GetControlText(GETDITEM(dlg, kHead)).size(), 255u);
    char head[40];
    EXPECT_EQ(Static_GetTextCtrl(GETDITEM(dlg, kHead), head, sizeof head), 39);
    // With the padding on and a width of 5, the number 42 gets three leading zeros.
    Static_SetIntCtl(GETDITEM(dlg, kHead), 42, true, 5);
    EXPECT_EQ(plat::GetControlText(GETDITEM(dlg, kHead)), "00042");
}

TEST_F(DialogTest, RadioGroupsByItemAndBySignature) {
    // The group is given as its first item and a count: 3 buttons from item 5 are items 5, 6 and
    // 7. The last argument is the item to check, and the others of the group are cleared.
    CheckRadioButton(dlg, kRadi1, 3, kRadi2);
    EXPECT_EQ(Button_GetCheck(dlg, kRadi1), 0);
    EXPECT_EQ(Button_GetCheck(dlg, kRadi2), 1);
    EXPECT_EQ(Button_GetCheck(dlg, kRadi3), 0);
    EXPECT_EQ(GetCheckedRadioButton(dlg, kRadi1, 3), kRadi2);  // the item number, not an offset
    // By signature the buttons are named by their index, 1 to 3, so the answer below is 3 and not
    // the item number 7.
    CheckRadioButtonCtl(dlg, plat::FourCC("Radi"), 1, 3, 3);
    EXPECT_EQ(GetCheckedRadioButtonCtl(dlg, plat::FourCC("Radi"), 1, 3), 3);
    EXPECT_EQ(GetCheckedRadioButton(dlg, kChck, 1), -1);  // unchecked check box: none of the group
}

TEST_F(DialogTest, ValuesSlidersAndLittleArrows) {
    Slider_SetValue(dlg, kSlid, 40);
    EXPECT_EQ(Slider_GetValue(dlg, kSlid), 40);
    UTIL_SetValueCtrl(GETDITEM(dlg, kSlid), 400);  // clamped to the range
    EXPECT_EQ(UTIL_GetValueCtrl(GETDITEM(dlg, kSlid)), 100);
    ControlRef arrows = GETDITEM(dlg, kArro);
    UTIL_SetValueCtrl(arrows, 10);
    // Part 20 steps up and part 21 steps down, by 5 on this control: 10 becomes 15, then two steps
    // down give 5. Another part, such as 3 below, leaves the value alone.
    UTIL_LittleArrowsControlAction(arrows, 20);
    EXPECT_EQ(UTIL_GetValueCtrl(arrows), 15);
    UTIL_LittleArrowsControlAction(arrows, 21);
    UTIL_LittleArrowsControlAction(arrows, 21);
    EXPECT_EQ(UTIL_GetValueCtrl(arrows), 5);
    UTIL_LittleArrowsControlAction(arrows, 3);
    EXPECT_EQ(UTIL_GetValueCtrl(arrows), 5);
    ControlRef check = GETDITEM(dlg, kChck);
    Button_SetCheckCtl(check, 0);
    // The return value is the state after the step: an unchecked box goes from 0 to 1.
    EXPECT_EQ(Button_AdvanceCheckCtl(check), 1);
}

TEST_F(DialogTest, PopupEntriesAndTheirData) {
    ControlRef popup = GETDITEM(dlg, kPopu);
    EXPECT_EQ(ComboBox_AddString(popup, "Metre"), 0);
    // In the classic menu item syntax "(" disables an item and "/" sets its key, so a text passed
    // on unescaped would lose characters.
    EXPECT_EQ(ComboBox_AddString(popup, "(-Foot/F"), 1);  // taken literally
    EXPECT_EQ(ComboBox_AddString(popup, "Inch"), 2);
    EXPECT_EQ(ComboBox_GetCount(popup), 3);
    // The value needs 48 bits, so storage in 32 bits would show up in the next check.
    ComboBox_SetItemData(popup, 1, 0xDEADBEEFCAFEull);
    EXPECT_EQ(ComboBox_GetItemData(popup, 1), 0xDEADBEEFCAFEull);
    // An entry without data reads as 1, not 0. A caller can't tell that from a stored 1.
    EXPECT_EQ(ComboBox_GetItemData(popup, 0), 1u);  // no data stored
    const uint8_t bytes[3] = {1, 2, 3};
    ComboBox_SetItemBinaryData(popup, 2, bytes, 3);
    uint8_t back[8] = {};
    // The return value is the number of bytes stored, 3, though the buffer has room for 8. An
    // entry without binary data gives 0.
    EXPECT_EQ(ComboBox_GetItemBinaryData(popup, 2, back, sizeof back), 3u);
    EXPECT_EQ(back[2], 3);
    EXPECT_EQ(ComboBox_GetItemBinaryData(popup, 0, back, sizeof back), 0u);
    ComboBox_SetCurSel(popup, 1);
    EXPECT_EQ(ComboBox_GetCurSel(popup), 1);
    // Room for 4 characters and the closing zero: "(-Foot/F" is cut to "(-Fo", while "Inch" fits
    // exactly.
    char text[5];
    ComboBox_GetText(popup, text, sizeof text);
    EXPECT_STREQ(text, "(-Fo");
    ComboBox_GetLBText(popup, 2, text, sizeof text);
    EXPECT_STREQ(text, "Inch");
    // Removes the first entry alone, so "(-Foot/F" moves from index 1 to 0 and its data must be
    // found there.
    ComboBox_PurgeMenu(popup, 0, 1);  // the data follows its entry
    EXPECT_EQ(ComboBox_GetCount(popup), 2);
    EXPECT_EQ(ComboBox_GetItemData(popup, 0), 0xDEADBEEFCAFEull);
    // A start of -1 empties the whole menu. Reading data from the empty menu then gives the same 1
    // as an entry without data.
    ComboBox_PurgeMenu(popup, -1, 0);
    EXPECT_EQ(ComboBox_GetCount(popup), 0);
    EXPECT_EQ(ComboBox_GetItemData(popup, 0), 1u);
}

TEST_F(DialogTest, ListRowsDataSelectionAndTheDataLimit) {
    ListHandle list = ListBox_GetHandle(dlg, kList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ListBox_GetHandleCtrl(dlg, plat::FourCC("List"), 0), list);
    EXPECT_EQ(ListBox_AddString(list, "alpha"), 0);
    EXPECT_EQ(ListBox_AddString(list, "gamma"), 1);
    // Inserting at row 1 pushes "gamma" down to row 2, and the return value is the row of the new
    // text.
    EXPECT_EQ(ListBox_InsertString(list, 1, "beta"), 1);
    EXPECT_FALSE(ListBox_GetSel(list, 1));  // a new row is not selected
    ListBox_SetItemData(list, 1, 0, 77);
    EXPECT_EQ(ListBox_GetItemData(list, 1, 0), 77u);
    EXPECT_EQ(ListBox_GetItemData(list, 2, 0), 0u);
    EXPECT_EQ(ListBox_GetCount(list), 3);
    char text[256];
    ListBox_GetText(list, 2, text);
    EXPECT_STREQ(text, "gamma");
    ListBox_SetCurSel(list, 2);
    EXPECT_EQ(ListBox_GetCurSel(list), 2);
    EXPECT_EQ(ListBox_CountSelected(list), 1);
    ListBox_UpdateCtrl(dlg, 0, 0);  // no such control: nothing
    ListBox_DeselectAll(list);
    EXPECT_EQ(ListBox_GetCurSel(list), -1);
    // Removing "alpha" makes "beta" row 0. Data tied to the row number would now be read from the
    // wrong row.
    ListBox_DeleteString(list, 0);
    EXPECT_EQ(ListBox_GetItemData(list, 0, 0), 77u);  // the data moved up with its row
    ListBox_ResetContent(list);
    EXPECT_EQ(ListBox_GetCount(list), 0);

    // 32760 bytes of text: a 10-character text does not fit and nothing is added.
    std::string chunk(4095, 'a');
    // Eight rows of 4095 characters make the 32760 bytes, and each add returns the row it filled.
    for (int i = 0; i < 8; ++i) ASSERT_EQ(ListBox_AddString(list, chunk.c_str()), i);
    // 32760 and 10 make 32770, which is refused, while the 8 characters below make exactly 32768
    // and still fit. A refused add returns a negative number, so callers must test the sign before
    // using the result as a row.
    EXPECT_EQ(ListBox_AddString(list, "0123456789"), -8);
    EXPECT_EQ(ListBox_GetCount(list), 8);
    EXPECT_EQ(ListBox_AddString(list, "01234567"), 8);
}

TEST_F(DialogTest, WindowIsKeptInsideTheArea) {
    // This Rect is ordered top, left, bottom, right: the area runs from 100 to 500 down and from
    // 100 to 700 across.
    Rect area{100, 100, 500, 700};
    SetWindowPos(dlg, 1, 200, 230, 200, 300);  // bottom 30 below the area
    UTIL_MoveDialogWindowWithinArea(dlg, &area);
    Rect f;
    GetWindowRect(dlg, &f);
    // The window covered 230 to 530 and is moved up by 30 to 200 to 500. It is moved and not
    // shrunk, so the height stays 300.
    EXPECT_EQ(f.bottom, 500);
    EXPECT_EQ(f.bottom - f.top, 300);
    SetWindowPos(dlg, 1, 50, 0, 200, 600);  // taller than the area: the top wins
    UTIL_MoveDialogWindowWithinArea(dlg, &area);
    GetWindowRect(dlg, &f);
    // A height of 600 can't fit in 400, so the top is put at 100 and the bottom hangs out below.
    // The left edge moves from 50 to 100 as well.
    EXPECT_EQ(f.top, 100);
    EXPECT_EQ(f.left, 100);
}

TEST_F(DialogTest, HorizontalWheelIsSwallowed) {
    static int passed = 0;
    // The counter is static because the handler is a lambda without captures, and it is cleared so
    // that a repeated run in the same process starts from 0.
    passed = 0;
    auto count = [](plat::HandlerCall*, plat::Event&, void*) -> plat::OSStatus {
        ++passed;
        return plat::noErr;
    };
    // The counting handler has to be installed before StopMouseWheeling, whose handler then stands
    // in front of it. The other way round the counter would take both events first by returning
    // noErr.
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(dlg),
                                                   {{plat::kEventClassMouse, plat::kEventMouseWheelMoved}}, count, nullptr);
    StopMouseWheeling(dlg, 1);
    for (uint32_t axis : {0u, 1u}) {
        plat::Event wheel(plat::kEventClassMouse, plat::kEventMouseWheelMoved);
        wheel.set(plat::kParamWheelAxis, axis);
        plat::SendEventToTarget(wheel, plat::GetWindowEventTarget(dlg));
    }
    // One event was sent for each axis and just one got past the handler of StopMouseWheeling.
    EXPECT_EQ(passed, 1);
    plat::RemoveEventHandler(h);
}

TEST_F(DialogTest, DigitPowerAndDigitSelection) {
    struct Power {
        const char* text;
        int caret;
        int power;
    };
    for (Power p : {Power{"12.345", 4, -1}, Power{"12.345", 2, 0}, Power{"12.345", 0, 2}, Power{"123.", 3, 0},
                    Power{"1,5", 3, -1}}) {
        // The power is that of the digit left of the caret. In "12.345" caret 4 follows the 3,
        // which is tenths, so -1; caret 2 follows the units, so 0; caret 0 has no digit before it
        // and gives the next higher power, 2. A comma separates decimals as a point does.
        EXPECT_EQ(EditField_DigitPower(p.text, p.caret, p.caret, p.caret), p.power) << p.text << " " << p.caret;
    }
    ControlRef field = GETDITEM(dlg, kMesg);
    Edit_SetTextCtl(field, "  12.5 ");
    // Selecting power 0 also trims the blanks from the field. In "12.5" the units digit is the 2,
    // so the selection runs from 1 to 2, counted in the trimmed text.
    UTIL_EditFielSelectDigit(dlg, field, 0);
    char text[100];
    Edit_GetTextCtl(field, text);
    EXPECT_STREQ(text, "12.5");
    int s = -1, e = -1;
    plat::GetControlSelection(field, &s, &e);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(e, 2);
    EXPECT_EQ(UTIL_EditFielGetDigitSelector(dlg, field), 0);
    // A power without a digit gives -1: "12." has no hundredths. In "125" power 2 is the hundreds
    // digit, at index 0.
    EXPECT_EQ(EditField_DigitIndex("12.", -2), -1);
    EXPECT_EQ(EditField_DigitIndex("125", 2), 0);
}

TEST_F(DialogTest, IntegerFieldsAreTruncatedAndClamped) {
    ControlRef field = GETDITEM(dlg, kMesg);
    struct Case {
        const char* text;
        int expected;
    };
    // The range is 0 to 10. "2.9" is cut to 2 and not rounded to 3, -3 and 15 go to the nearer
    // limit, and "4+3" is evaluated before the limits apply.
    for (Case c : {Case{"2.9", 2}, Case{"-3", 0}, Case{"15", 10}, Case{"4+3", 7}}) {
        Edit_SetTextCtl(field, c.text);
        // Starts outside the range, so an expected value can't be left over from before the call.
        int v = -99;
        EXPECT_TRUE(Edit_GetIntCtrl(dlg, field, &v, 0, 10, 0)) << c.text;
        EXPECT_EQ(v, c.expected) << c.text;
    }
    Edit_SetTextCtl(field, "4+");
    int v = 123;
    // An unfinished expression is an error and not a 4: the call returns false and the caller's
    // value stays 123.
    EXPECT_FALSE(Edit_GetInt(dlg, kMesg, &v, 0, 10, 0));
    EXPECT_EQ(v, 123);
    double d = 0;
    Edit_SetTextCtl(field, "(1+2)*1.5");
    EXPECT_TRUE(Edit_GetFloat(field, -1, &d, 0, 0));
    EXPECT_DOUBLE_EQ(d, 4.5);
    Edit_SetIntCtrl(field, -17);
    EXPECT_EQ(plat::GetControlText(field), "-17");
}

TEST_F(DialogTest, MenusFromTheInterfaceFileAreCountedAndPopUp) {
    MenuRef out = nullptr;
    EXPECT_EQ(UTIL_GetMenuFromNIB("VRKNib_WinFixture", "NoSuchMenu", &out), nullptr);
    EXPECT_EQ(out, nullptr);
    MenuRef m = UTIL_GetMenuFromNIB("VRKNib_WinFixture", "PopUpFixture", &out);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(out, m);
    EXPECT_EQ(GetMenuItemCount(m), 4);  // the separator counts
    EXPECT_EQ(plat::MenuItemAt(m, 1).title, "-");
    // Menu items are indexed from 0 here with the separator included, so the entry after the
    // separator is item 2.
    EXPECT_EQ(plat::MenuItemAt(m, 2).command, plat::FourCC("HIDE"));
    plat::AppendMenuItem(m, "Layer 2", 0);
    EXPECT_EQ(GetMenuItemCount(m), 5);
    // A chosen item posts its command to the application.
    static uint32_t command = 0;
    command = 0;
    plat::HandlerRef h = plat::InstallEventHandler(
        plat::ApplicationTarget(), {{plat::kEventClassCommand, plat::kEventCommandProcess}},
        [](plat::HandlerCall*, plat::Event& e, void*) {
            command = e.value<uint32_t>(plat::kParamDirectObject);
            return plat::noErr;
        },
        nullptr);
    // Stands in for the person at the menu. It picks index 3 if it is offered five texts and
    // nothing otherwise, so the result also proves that the separator and the appended item
    // reached the pop-up.
    plat::SetPopUpResponder([](const std::vector<std::string>& items, int, int) { return items.size() == 5 ? 3 : -1; });
    EXPECT_EQ(plat::PopUpMenuObjectAt(m, 10, 10), 3);
    // The choice is posted and not run inside the pop-up call, so the command can be read after
    // this dispatch.
    plat::DispatchPostedEvents();
    EXPECT_EQ(command, plat::FourCC("SHOW"));
    plat::SetPopUpResponder({});
    plat::RemoveEventHandler(h);
    plat::DisposeMenu(m);
}

TEST_F(DialogTest, VariablesMenuReplacesTheSelectionOfAField) {
    ControlRef field = GETDITEM(dlg, kMesg);
    int32_t before = iNbVar;
    // Makes sure that there is at least one variable to offer. The list is global, so its earlier
    // count is kept to cut it back afterwards.
    ASSERT_TRUE(Variable_Append(&pVar, &iNbVar, "Largeur", 2.0f, 0));
    Edit_SetTextCtl(field, "2*ab+1");
    // Selects "ab", positions 2 up to 4 of "2*ab+1", which is the part that the chosen name
    // replaces.
    plat::SetControlSelection(field, 2, 4);
    static std::vector<std::string> offered;
    offered.clear();
    plat::SetPopUpResponder([](const std::vector<std::string>& items, int, int) {
        offered = items;
        return 0;
    });
    static int hits = 0;
    hits = 0;
    plat::HandlerRef h = plat::InstallEventHandler(
        plat::GetWindowEventTarget(dlg), {{plat::kEventClassControl, plat::kEventControlHit}},
        [](plat::HandlerCall*, plat::Event& e, void*) {
            // Counts the hits reported with part 5, the kind that a chosen variable is expected to
            // send to the window of the field.
            if (e.value<uint32_t>(plat::kParamControlPart) == 5) ++hits;
            return plat::noErr;
        },
        nullptr);
    ASSERT_TRUE(UTIL_EditFieldVariablesMenu(dlg, field, plat::PointF{50, 50}, 0, 0));
    ASSERT_FALSE(offered.empty());
    // The name has to be read before the list is cut back, since the first text offered may belong
    // to the variable added above.
    std::string first = Variable_PopupTexts(0)[0];
    Variable_Resize(&pVar, &iNbVar, before);
    // The variable names are Mac Roman and the control text is UTF-8, so the expected text is
    // converted as a whole.
    EXPECT_EQ(plat::GetControlText(field), plat::MacRomanToUtf8("2*" + first + "+1"));
    // The hit is posted by the menu call and reaches the counter here.
    plat::DispatchPostedEvents();
    EXPECT_EQ(hits, 1);
    // Nothing chosen: the field is left as it is.
    plat::SetPopUpResponder([](const std::vector<std::string>&, int, int) { return -1; });
    EXPECT_FALSE(UTIL_EditFieldVariablesMenu(dlg, field, plat::PointF{50, 50}, 0, 0));
    EXPECT_EQ(plat::GetControlText(field), plat::MacRomanToUtf8("2*" + first + "+1"));
    plat::SetPopUpResponder({});
    plat::RemoveEventHandler(h);
}

TEST_F(DialogTest, TextColourAndFaceShowAndAreDimmedWhenDisabled) {
    ControlRef head = GETDITEM(dlg, kHead);
    RGBColor red{0xFFFF, 0, 0};
    Static_SetTextColor(head, &red, plat::kFaceBold);
    plat::ControlTextStyle style;
    ASSERT_TRUE(plat::GetControlTextStyle(head, &style));
    EXPECT_TRUE(style.useColour && style.useFace);
    EXPECT_EQ(style.red, 0xFFFF);
    EXPECT_EQ(style.face, plat::kFaceBold);
    // Counts clearly red pixels within the bounds of the text, clipped to the grabbed image. The
    // window is grabbed anew on each call, so the same lambda serves before and after disabling.
    // The limits of 180 and 80 leave out the paler pixels at the edges of the letters.
    auto redPixels = [&] {
        int w = 0, h = 0;
        std::vector<uint8_t> px = plat::GrabWindowRGBA(dlg, &w, &h);
        plat::Rect b = plat::GetControlBounds(head);
        int n = 0;
        for (int y = std::max(0, b.top); y < std::min(h, b.bottom); ++y)
            for (int x = std::max(0, b.left); x < std::min(w, b.right); ++x) {
                const uint8_t* p = &px[(size_t(y) * w + x) * 4];
                if (p[0] > 180 && p[1] < 80 && p[2] < 80) ++n;
            }
        return n;
    };
    EXPECT_GT(redPixels(), 10);
    plat::EnableControl(head, false);
    EXPECT_EQ(redPixels(), 0);  // dimmed
    plat::EnableControl(head, true);
    EXPECT_FALSE(plat::GetControlTextStyle(GETDITEM(dlg, kSlid), &style));  // a slider shows no text
}

// Without the fixture this test has to start the application object itself.
TEST(DialogTabs, PanelsComeFromTheirItemListsAfterTheBaseItems) {
    WinTestApplication();
    // The tab resource: two words not read, two panels, item lists 901 and 902; and one that lists a missing list.
    std::string folder = plat::BundlePath() + "/rsrc/tab*";
    // The files must be in place before the first call that names their number: 146 and 147 are
    // the resource numbers passed to UTIL_TabPanelShow below.
    std::filesystem::create_directories(folder);
    const uint8_t tabs[] = {0, 0, 0, 0, 0, 2, 0x03, 0x85, 0x03, 0x86};
    std::ofstream(folder + "/146.bin", std::ios::binary).write(reinterpret_cast<const char*>(tabs), sizeof tabs);
    const uint8_t broken[] = {0, 0, 0, 0, 0, 1, 0x03, 0x99};
    std::ofstream(folder + "/147.bin", std::ios::binary).write(reinterpret_cast<const char*>(broken), sizeof broken);
    HWND dlg = nullptr;
    ASSERT_TRUE(UTIL_GetDialogFromNIB("VRKNib_WinTabs", "Tabbed", &dlg));
    ASSERT_EQ(plat::WindowControls(dlg).size(), 3u);
    // The arguments are the item of the tab control, the resource number and the panel counted
    // from 1. Panel 1 adds two controls to the three base items.
    UTIL_TabPanelShow(dlg, 3, 146, 1);
    ASSERT_EQ(plat::WindowControls(dlg).size(), 5u);
    EXPECT_EQ(plat::GetControlKind(GETDITEM(dlg, 4)), plat::ControlKind::Edit);  // the panel numbers from 4
    EXPECT_EQ(plat::GetControlKind(GETDITEM(dlg, 5)), plat::ControlKind::CheckBox);
    EXPECT_EQ(plat::GetControlBounds(GETDITEM(dlg, 4)), (plat::Rect{20, 50, 140, 72}));
    EXPECT_EQ(plat::GetControlValue(GETDITEM(dlg, 3)), 1);
    Edit_SetText(dlg, 4, "2.5");
    UTIL_TabPanelShow(dlg, 3, 146, 2);
    // Panel 2 has one control, so the two of panel 1 are gone: 3 and 1 make 4. Item 4 is now a
    // slider instead of the edit field, so an item number above the base items means something
    // only together with the panel shown.
    ASSERT_EQ(plat::WindowControls(dlg).size(), 4u);
    EXPECT_EQ(plat::GetControlKind(GETDITEM(dlg, 4)), plat::ControlKind::Slider);
    EXPECT_EQ(plat::GetControlValue(GETDITEM(dlg, 3)), 2);
    // A panel above the count, a missing resource or a missing item list change nothing.
    UTIL_TabPanelShow(dlg, 3, 146, 3);
    UTIL_TabPanelShow(dlg, 3, 999, 1);
    UTIL_TabPanelShow(dlg, 3, 147, 1);
    ASSERT_EQ(plat::WindowControls(dlg).size(), 4u);
    EXPECT_EQ(plat::GetControlKind(GETDITEM(dlg, 4)), plat::ControlKind::Slider);
    plat::RunLoopFor(0.01);  // the removed controls go
    DestroyWindow(dlg);
}
