// Drawing scales: the scale menu's items, choosing a standard or user scale in an orthographic and a perspective
// view, the user scales dialog (add, modify, delete, refused values, Cancel), the chunk of the document's scales
// and its limits, the purge and the preference.
#include <cstring>
#include <functional>
#include <string>

#include "panels_env.h"
#include "panels/userscale.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "shell/bigendian.h"
#include "windowing/editfield.h"

namespace {

class Scales : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        saved = tabUserScales;
        tabUserScales.count = 0;
        iNbDecimales = 2;
    }
    void TearDown() override {
        SetModalDialogResponder({});
        tabUserScales = saved;
        iNbDecimales = 3;
        PanelsTest::TearDown();
    }
    static void add(uint8_t kind, float ratio) { tabUserScales.scale[tabUserScales.count++] = USERSCALE{kind, {0, 0, 0}, ratio}; }
    static int dialog(std::function<void(HWND)> act) {
        SetModalDialogResponder(std::move(act));
        const int r = UserScale_DialogMain();
        SetModalDialogResponder({});
        return r;
    }
    static ControlRef item(HWND w, int i) { return GETDITEM(w, i); }
    static void press(HWND w, int i) { ASSERT_TRUE(plat::PressControl(item(w, i))) << i; }
    // Typing in the value field: the buttons follow the text once the field has it.
    static void type(HWND w, const char* text) {
        Edit_SetTextCtl(item(w, 4), text);
        ForwardMessage(w, kEventClassNTFY, kNTFY_Deferred, 4, 0, 0);
        plat::DispatchPostedEvents();
    }
    USERSCALETABLE saved;
};

}  // namespace

TEST_F(Scales, TheMenuListsStandardUserAndCurrentScales) {
    add(1, 0.02f);
    add(0, 1.0f);
    pCurPov->flOrthoScale = 1.0f;
    const std::vector<std::string> t = AideNum_MenuTexts();
    ASSERT_EQ(t.size(), 27u);
    EXPECT_EQ(t[0], "1:1");
    EXPECT_EQ(t[20], "1:200000");
    EXPECT_EQ(t[21], "-");
    EXPECT_EQ(t[23], "1:50.00");
    EXPECT_EQ(t[24], "1.00");    // a user ratio of exactly 1
    EXPECT_EQ(t[26], "1:1.00");  // the current scale of exactly 1
    EXPECT_EQ(AideNum_MenuItemKind(23), ScaleItem::Edit);
    EXPECT_EQ(AideNum_MenuItemKind(25), ScaleItem::User);
    EXPECT_EQ(AideNum_MenuItemKind(26), ScaleItem::Separator);
    EXPECT_EQ(AideNum_MenuItemKind(27), ScaleItem::Current);
    plat::Menu* m = plat::NewMenu();
    EXPECT_EQ(AideNum_BuildMenu(m), 27);
    plat::DisposeMenu(m);
}

TEST_F(Scales, ChoosingAScaleSetsTheView) {
    add(1, 2.0f);
    iLastShow = 1;
    pCurPov->flOrthoScale = 0.5f;
    pCurPov->flPanX = 10;
    CTRLNOTIFY n;
    n.code = XCN_COMBOSELECT;
    n.id = 365;
    n.value = 8;  // 1:100
    ASSERT_TRUE(AideNum_ComboNotify(n));
    EXPECT_FLOAT_EQ(pCurPov->flOrthoScale, 0.01f);
    EXPECT_FLOAT_EQ(flLastSelectedScale, 0.01f);
    EXPECT_FLOAT_EQ(flLastScale, 0.5f);
    EXPECT_FLOAT_EQ(pCurPov->flPanX, 0.2f);
    EXPECT_EQ(iNumCurScale, 8);
    n.value = 24;  // the first user scale
    AideNum_ComboNotify(n);
    EXPECT_FLOAT_EQ(pCurPov->flOrthoScale, 2.0f);
    // A perspective view that is no parallel projection takes no scale: a beep.
    iLastShow = 4;
    pCurPov->dwFlags &= ~uint32_t(POV_FACADE);
    const int beeps = plat::BeepCount();
    n.value = 1;
    AideNum_ComboNotify(n);
    EXPECT_GT(plat::BeepCount(), beeps);
    EXPECT_FLOAT_EQ(pCurPov->flOrthoScale, 2.0f);
    n.code = 999;
    EXPECT_FALSE(AideNum_ComboNotify(n));
}

TEST_F(Scales, TheDialogAddsModifiesDeletesAndCancels) {
    add(1, 0.02f);
    // Cancel keeps the table.
    EXPECT_EQ(dialog([](HWND w) {
                  EXPECT_EQ(plat::ListGetCell(item(w, 12), 0, 0), "1:50.00");
                  press(w, 10);  // delete the selected row
                  EXPECT_EQ(plat::ListRowCount(item(w, 12)), 0);
                  press(w, 2);
              }),
              2);
    EXPECT_EQ(tabUserScales.count, 1);
    // Add two (one of the document), modify the first, a refused value, OK.
    EXPECT_EQ(dialog([](HWND w) {
                  plat::ListSetRowSelected(item(w, 12), 0, false);
                  plat::ListSetRowSelected(item(w, 12), 0, true);  // a click on the row
                  EXPECT_EQ(plat::GetControlText(item(w, 4)), "1/50.00");
                  type(w, "1/20");
                  press(w, 6);
                  press(w, 8);
                  type(w, "4");
                  press(w, 7);
                  press(w, 8);
                  type(w, "0");  // no scale
                  press(w, 8);
                  type(w, "2*");
                  press(w, 8);
                  EXPECT_EQ(plat::ListRowCount(item(w, 12)), 3);
                  for (int r = 0; r < 3; ++r) plat::ListSetRowSelected(item(w, 12), r, r == 0);
                  type(w, "1/100");
                  press(w, 6);
                  press(w, 9);
                  EXPECT_EQ(plat::ListGetCell(item(w, 12), 0, 0), "1:100.00");
                  press(w, 1);
              }),
              1);
    ASSERT_EQ(tabUserScales.count, 3);
    EXPECT_FLOAT_EQ(tabUserScales.scale[0].ratio, 0.01f);
    EXPECT_FLOAT_EQ(tabUserScales.scale[1].ratio, 0.05f);
    EXPECT_EQ(tabUserScales.scale[2].kind, 0);
    EXPECT_FLOAT_EQ(tabUserScales.scale[2].ratio, 4.0f);
}

TEST_F(Scales, TheChunkHoldsTheDocumentsScales) {
    add(1, 0.02f);
    add(0, 0.5f);
    add(0, 4.0f);
    std::vector<uint8_t> p = UserScale_ChunkPayload();
    ASSERT_EQ(p.size(), 4u + 16u);
    EXPECT_EQ(BE_Get32(p.data()), 2u);
    EXPECT_EQ(p[4], 0);
    EXPECT_FLOAT_EQ(BE_GetFloat(p.data() + 8), 0.5f);
    // The purge of a new document leaves the user's own; reading appends the document's again.
    UserScale_PurgeDocumentScales();
    ASSERT_EQ(tabUserScales.count, 1);
    EXPECT_EQ(UserScale_NatifLoadBytes(p.data(), p.size()), 1);
    EXPECT_EQ(tabUserScales.count, 3);
    // A cut chunk: failure, what was read stays.
    EXPECT_EQ(UserScale_NatifLoadBytes(p.data(), p.size() - 3), 0);
    EXPECT_EQ(tabUserScales.count, 4);
    // 45 scales into a table of 10: the first 40 fit.
    tabUserScales.count = 0;
    for (int i = 0; i < 10; ++i) add(1, 1.0f + i);
    std::vector<uint8_t> many(4 + 8 * 45, 0);
    BE_Put32(many.data(), 45);
    for (int k = 0; k < 45; ++k) BE_PutFloat(many.data() + 8 + 8 * k, 0.1f * (k + 1));
    EXPECT_EQ(UserScale_NatifLoadBytes(many.data(), many.size()), 1);
    EXPECT_EQ(tabUserScales.count, kMaxUserScales);
    EXPECT_FLOAT_EQ(tabUserScales.scale[49].ratio, 4.0f);
    // The preference keeps the whole table; a malformed one changes nothing.
    std::vector<uint8_t> pref = UserScale_PrefBytes();
    ASSERT_EQ(pref.size(), 404u);
    tabUserScales.count = 1;
    ASSERT_TRUE(UserScale_FromPrefBytes(pref.data(), pref.size()));
    EXPECT_EQ(tabUserScales.count, 50);
    BE_Put32(pref.data(), 51);
    EXPECT_FALSE(UserScale_FromPrefBytes(pref.data(), pref.size()));
    EXPECT_EQ(tabUserScales.count, 50);
}
