// The preferences dialog, driven through its controls while its modal loop runs: Cancel leaves every setting as
// it was, OK stores the edited copies and the preferences store keeps them for the next start; the limits and
// special rules of the panels; the unit change with the model's conversion; the calibration formulas; the mouse
// buttons; the dimension fonts list and its file.
#include <cmath>
#include <functional>
#include <string>

#include "panels_env.h"
#include "dimensions/cotation.h"
#include "documents/filecmds.h"
#include "documents/filestate.h"
#include "model/facet.h"
#include "panels/dimfonts.h"
#include "panels/prefer.h"
#include "platform/files.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/accel.h"
#include "shell/prefs.h"
#include "shell/stock.h"
#include "view/undo.h"
#include "windowing/timers.h"
#include "windowing/editfield.h"

namespace {

ControlRef ctl(HWND w, const char* s, int id = 0) { return GrabCRef(w, plat::FourCCFromText(s), id); }
void press(HWND w, const char* s, int id = 0) { ASSERT_TRUE(plat::PressControl(ctl(w, s, id))) << s; }
void setText(HWND w, const char* s, const char* text) { Edit_SetTextCtl(ctl(w, s), text); }
std::string text(HWND w, const char* s) { return plat::GetControlText(ctl(w, s)); }
// A hit of a control as the toolkit sends it (the tab control), and the deferred work after it.
void hit(HWND w, const char* s) {
    plat::Event e(plat::kEventClassControl, plat::kEventControlHit);
    e.set(plat::kParamControlRef, uint64_t(reinterpret_cast<uintptr_t>(ctl(w, s))));
    plat::SendEventToTarget(e, plat::GetWindowEventTarget(w));
    plat::DispatchPostedEvents();
}
void showPanel(HWND w, int panel) {
    plat::SetControlValue(ctl(w, "PfMt"), panel);
    hit(w, "PfMt");
}

class Prefs : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        CotationFonts_Init(&pDimFontData);
    }
    void TearDown() override {
        SetModalDialogResponder({});
        CotationFonts_Free(&pDimFontData);
        PanelsTest::TearDown();
    }
    // Runs command 391 (or 532) with the responder acting in the dialog.
    static int run(int panel, std::function<void(HWND)> act) {
        int seenPanel = 0;
        SetModalDialogResponder([&](HWND w) {
            act(w);
            seenPanel = Prefer_Panel();
        });
        Prefer_Run(panel);
        SetModalDialogResponder({});
        return seenPanel;
    }
};

}  // namespace

TEST_F(Prefs, CancelLeavesTheSettingsAndOkStoresThemForTheNextStart) {
    iNbDecimales = 2;
    flIncSlow = 1;
    bNodesNumbers = 0;
    iUndoNbMax = 100;
    bAutoSave = 1;
    iAutoSaveEllapse = 15;
    MouseConfig.iWheelMode = 1;
    MouseConfig.flZoomStep = 1.1, MouseConfig.flZoomStepShift = 2;
    MouseConfig.iPanStep = 100, MouseConfig.iPanStepShift = 500;
    // Cancel after changes on two panels.
    run(1, [](HWND w) {
        press(w, "PrUD", 1);
        setText(w, "AvRL", "0.25");
        press(w, "NoDl");
        showPanel(w, 5);
        setText(w, "DcSl", "40");
        press(w, "Canc");
    });
    EXPECT_EQ(iNbDecimales, 2);
    EXPECT_FLOAT_EQ(flIncSlow, 1);
    EXPECT_EQ(bNodesNumbers, 0);
    EXPECT_EQ(MouseConfig.iPanStep, 100);
    // OK stores them.
    run(1, [](HWND w) {
        EXPECT_EQ(text(w, "Prec"), "1 / 100 unit");
        press(w, "PrUD", 1);
        setText(w, "AvRL", "25cm");  // in the model unit, metres
        press(w, "NoDl");
        setText(w, "SavD", "5000");  // clamped to 999
        showPanel(w, 5);
        setText(w, "DcSl", "40");
        press(w, "OK__");
    });
    EXPECT_EQ(iNbDecimales, 3);
    EXPECT_FLOAT_EQ(flIncSlow, 0.25f);
    EXPECT_EQ(bNodesNumbers, 1);
    EXPECT_EQ(iAutoSaveEllapse, 999);
    EXPECT_EQ(MouseConfig.iPanStep, 40);
    // The store keeps them: saved, the globals changed, read again.
    const char* domain = "vornik.test.prefs";
    Prefs_SavePreferences(nullptr, domain);
    iNbDecimales = 1, flIncSlow = 9, bNodesNumbers = 0, MouseConfig.iPanStep = 7;
    Prefs_LoadPreferences(domain);
    EXPECT_EQ(iNbDecimales, 3);
    EXPECT_FLOAT_EQ(flIncSlow, 0.25f);
    EXPECT_EQ(bNodesNumbers, 1);
    EXPECT_EQ(MouseConfig.iPanStep, 40);
}

TEST_F(Prefs, LimitsOfTheGeneralPanel) {
    iNbDecimales = 1;
    iUndoNbMax = 100;
    bDrawWithFastDraw = bDrawWithQuartz = 0;
    bAutoFadeDialogBars = 1;
    bUseGenieEffectOnWindows = 1;
    run(1, [](HWND w) {
        for (int i = 0; i < 9; ++i) press(w, "PrUD", 1);
        EXPECT_EQ(text(w, "Prec"), "1 / 1000000 unit");
        for (int i = 0; i < 9; ++i) press(w, "PrUD", 2);
        EXPECT_EQ(text(w, "Prec"), "1 / 1 unit");
        // The window-effects box leaves the fading of the dialog bars alone.
        const int fade = plat::GetControlValue(ctl(w, "AFad"));
        press(w, "AFad");
        EXPECT_NE(plat::GetControlValue(ctl(w, "AFad")), fade);
        // Neither back end set: fast drawing is chosen.
        EXPECT_EQ(plat::GetControlValue(ctl(w, "DrEn", 1)), 1);
        // Leaving the panel keeps at most 10000 undo steps.
        setText(w, "UndN", "50000");
        showPanel(w, 4);
        showPanel(w, 1);
        EXPECT_EQ(text(w, "UndN"), "10000");
        setText(w, "UndN", "50000");
        press(w, "OK__");
    });
    EXPECT_EQ(iNbDecimales, 0);
    EXPECT_EQ(iUndoNbMax, 50000);
    EXPECT_EQ(bUseGenieEffectOnWindows, 0);
    EXPECT_EQ(bAutoFadeDialogBars, 1);
    EXPECT_EQ(bDrawWithFastDraw, 1);
    // A bad field keeps the dialog open on OK, and keeps the panel when leaving it.
    int panel = run(1, [](HWND w) {
        setText(w, "PanL", "3*");
        press(w, "OK__");
        EXPECT_EQ(Prefer_Panel(), 1);
        showPanel(w, 3);
        EXPECT_EQ(Prefer_Panel(), 1);
        setText(w, "PanL", "3");
        showPanel(w, 3);
        EXPECT_EQ(Prefer_Panel(), 3);
        press(w, "Canc");
    });
    EXPECT_EQ(panel, 3);
}

TEST_F(Prefs, TheUnitChangeConvertsTheModelWhenAsked) {
    LAYER* l = layerWith(1, {{100, 20, 0}});
    iWorldUnitCode = kUnitMillimetre;
    flCurrentModelUnitToCm = 0.1f;
    File_FileNeedSave(0);
    run(2, [](HWND w) {
        EXPECT_EQ(Prefer_Panel(), 2);
        EXPECT_EQ(plat::GetControlValue(ctl(w, "MoMm")), 1);
        EXPECT_EQ(plat::GetControlValue(ctl(w, "Conv")), 1);
        press(w, "MoCm");
        press(w, "OK__");
    });
    EXPECT_EQ(iWorldUnitCode, kUnitCentimetre);
    EXPECT_FLOAT_EQ(flCurrentModelUnitToCm, 1.0f);
    EXPECT_NEAR(l->pNode[0].x, 10, 1e-4);
    EXPECT_EQ(bFileNeedSave, 1);
    // Without the conversion only the unit changes; the choice survives a change of panel.
    run(2, [](HWND w) {
        press(w, "Conv");
        showPanel(w, 3);
        showPanel(w, 2);
        EXPECT_EQ(plat::GetControlValue(ctl(w, "Conv")), 0);
        press(w, "MoDm");
        press(w, "OK__");
    });
    EXPECT_EQ(iWorldUnitCode, kUnitDecimetre);
    EXPECT_NEAR(l->pNode[0].x, 10, 1e-4);
    // An imperial unit shows no unit button and stays unless one is chosen.
    iWorldUnitCode = kUnitFoot;
    flCurrentModelUnitToCm = 30.48f;
    run(2, [](HWND w) {
        for (const char* s : {"MoMm", "MoCm", "MoDm", "Mo_M", "MoAm", "MoHm", "MoKm"})
            EXPECT_EQ(plat::GetControlValue(ctl(w, s)), 0) << s;
        press(w, "OK__");
    });
    EXPECT_EQ(iWorldUnitCode, kUnitFoot);
}

TEST_F(Prefs, CalibrationFormulas) {
    EXPECT_NEAR(Metrics_CalcPixPerCm(72, 1), 28.346457, 1e-5);
    EXPECT_NEAR(Metrics_CalibrationLength(72, 1), 10.5833, 1e-4);
    const double pitch = Metrics_PixelPitch(15.4, 1440, 900);
    EXPECT_NEAR(pitch, 0.0090689, 1e-7);
    EXPECT_NEAR((1.0 / 72) / pitch, 1.53149, 1e-5);
    EXPECT_NEAR(pitch * 762, 6.9105, 1e-4);
    EXPECT_EQ(Metrics_PixelPitch(0, 1440, 900), 0);
    // On the calibration panel, a bad vertical bar keeps the dialog and the unit code as they were.
    iWorldUnitCode = kUnitMetre;
    flCurrentModelUnitToCm = 100;
    flScreenHRes = flScreenVRes = 72;
    flHCorrector = flVCorrector = 1;
    run(2, [](HWND w) {
        showPanel(w, 3);
        EXPECT_EQ(text(w, "CalH"), "10.5833 cm");
        setText(w, "CalV", "x");
        press(w, "OK__");
        EXPECT_EQ(Prefer_Panel(), 3);
        EXPECT_EQ(iWorldUnitCode, kUnitMetre);
        // A bar of 5 cm for 300 pixels: the screen shows 152.4 pixels per inch horizontally.
        setText(w, "CalH", "5 cm");
        setText(w, "CalV", "10.5833 cm");
        press(w, "OK__");
    });
    EXPECT_NEAR(flHCorrector * flScreenHRes, 152.4, 1e-3);
    EXPECT_NEAR(flVCorrector, 1, 1e-4);
    // Calibration from the diagonal of the screen: both correctors from the pixel pitch.
    run(3, [](HWND w) {
        Edit_SetTextCtl(ctl(w, "DIAG"), "20");
        press(w, "CALI");
        press(w, "OK__");
    });
    WinSize screen;
    UTIL_GetDeskTopSize(&screen);
    const double p20 = Metrics_PixelPitch(20, screen.width, screen.height);
    EXPECT_NEAR(flScreenDiagonal, 20, 1e-6);
    EXPECT_NEAR(flHCorrector, (1.0 / 72) / p20, 1e-4);
    EXPECT_NEAR(flVCorrector, flHCorrector, 1e-6);
    // A resolution of 0 is refused on the units panel.
    run(2, [](HWND w) {
        setText(w, "ResH", "0");
        press(w, "OK__");
        EXPECT_EQ(Prefer_Panel(), 2);
        press(w, "Canc");
    });
    EXPECT_FLOAT_EQ(flScreenHRes, 72);
}

TEST_F(Prefs, MouseButtonsTakeACommandOrAreCleared) {
    ASSERT_TRUE(Init_LoadStock());
    ASSERT_TRUE(Accelerator_InitTable());
    for (int32_t& c : MouseConfig.buttonCommand) c = 0;
    MouseConfig.buttonCommand[2] = 391;
    run(5, [](HWND w) {
        EXPECT_EQ(text(w, "B6Fn"), plat::MacRomanToUtf8(Func_ById(391)->szName));  // "Preferences…"
        // A command notification while the focus is in a zoom field changes nothing.
        plat::SetKeyboardFocus(w, ctl(w, "ZmSl"));
        ForwardMessage(w, kEventClassNTFY, kNTFY_Notify, 532, 0, 0);
        plat::DispatchPostedEvents();
        EXPECT_EQ(text(w, "B4Fn"), "");
        plat::SetKeyboardFocus(w, ctl(w, "B4Fn"));
        ForwardMessage(w, kEventClassNTFY, kNTFY_Notify, 532, 0, 0);
        plat::DispatchPostedEvents();
        EXPECT_EQ(text(w, "B4Fn"), plat::MacRomanToUtf8(Func_ById(532)->szName));  // "Units…"
        press(w, "B6cl");
        EXPECT_EQ(text(w, "B6Fn"), "");
        // A key typed in a button field: the shortcut of Quit gives its command, a plain key only the key.
        auto key = [w](uint32_t ch, uint32_t code, uint32_t mods) {
            plat::Event e(plat::kEventClassKeyboard, plat::kEventRawKeyDown);
            e.set(plat::kParamKeyChar, ch);
            e.set(plat::kParamKeyCode, code);
            e.set(plat::kParamKeyModifiers, mods);
            plat::SendEventToTarget(e, plat::GetWindowEventTarget(w));
        };
        plat::SetKeyboardFocus(w, ctl(w, "B5Fn"));
        key('q', 12, plat::kModCmd);
        EXPECT_EQ(text(w, "B5Fn"), Func_ById(504)->szName);
        plat::SetKeyboardFocus(w, ctl(w, "B7Fn"));
        key('j', 38, 0);
        EXPECT_EQ(text(w, "B7Fn"), "J");
        press(w, "OK__");
    });
    EXPECT_EQ(MouseConfig.buttonCommand[0], 532);
    EXPECT_EQ(MouseConfig.buttonCommand[1], 504);
    EXPECT_EQ(MouseConfig.buttonCommand[2], 0);
    EXPECT_EQ(MouseConfig.buttonCommand[3], 0);
    EXPECT_EQ(MouseConfig.buttonKey[3][0], 'j');
    // The favourites button applies like OK and writes the favourites.
    run(1, [](HWND w) { press(w, "Favo"); });
    EXPECT_TRUE(Prefs_FavouritesExist());
}

TEST_F(Prefs, TheDimensionFontsListAndItsFile) {
    DIMFONTS* r = pDimFontData;
    ASSERT_EQ(r->fonts.size(), 2u);
    EXPECT_EQ(r->fonts[0].name, "Arial");
    EXPECT_EQ(r->fonts[1].name, "");
    CotationFonts_AddNameToDimFontMenu("Helvetica", r);
    EXPECT_EQ(CotationFonts_PlistText(r).find("<string>Arial</string>\n\t<false/>\n\t<string>Helvetica</string>\n\t"
                                              "<false/>\n\t<string></string>\n\t<false/>"),
              CotationFonts_PlistText(r).find("<string>Arial"));
    EXPECT_EQ(CotationFonts_IsInDimFontMenu("helvetica", r), 2);
    EXPECT_EQ(CotationFonts_IsInDimFontMenu("Courier", r), -1);
    // Sorting: times, Arial, Courier gives Arial, Courier, times; a kept font stays kept.
    r->fonts = {{"times", 1}, {"Arial", 0}, {"Courier", 0}};
    CotationFonts_SortDimFontMenu(r, 0, 2);
    EXPECT_EQ(r->fonts[0].name, "Arial");
    EXPECT_EQ(r->fonts[1].name, "Courier");
    EXPECT_EQ(r->fonts[2].name, "times");
    EXPECT_EQ(r->fonts[2].kept, 1);
    // The file: written into the support folder and read back with the final empty entry.
    ASSERT_EQ(CotationFonts_SaveDimFonts(r), 1);
    r->fonts.clear();
    ASSERT_EQ(CotationFonts_LoadDimFonts(r, 0), 1);
    ASSERT_EQ(r->fonts.size(), 4u);
    EXPECT_EQ(r->fonts[2].kept, 1);
    EXPECT_EQ(r->fonts[3].name, "");
    std::vector<DIMFONTENTRY> parsed;
    EXPECT_TRUE(CotationFonts_ParsePlist("<plist><array><string>A</string><true/><string>B</string></array></plist>",
                                         &parsed));
    EXPECT_EQ(parsed.size(), 1u);
    EXPECT_FALSE(CotationFonts_ParsePlist("<plist><dict/></plist>", &parsed));
    // The panel takes the empty entry off while it is shown; the sample size never goes below 5.
    r->sampleSize = 6;
    run(4, [r](HWND w) {
        EXPECT_FALSE(r->fonts.back().name.empty());
        press(w, "TLes");
        press(w, "TLes");
        EXPECT_EQ(r->sampleSize, 5);
        press(w, "TMor");
        EXPECT_EQ(text(w, "FHei"), "6");
        // Double clicks move fonts between the lists: a system font is added, a kept one is not removed.
        auto doubleClick = [w](const char* list, int row) {
            ControlRef c = ctl(w, list);
            for (int i = 0; i < plat::ListRowCount(c); ++i) plat::ListSetRowSelected(c, i, i == row);
            plat::Event e(plat::kEventClassControl, plat::kEventControlHit);
            e.set(plat::kParamControlRef, uint64_t(reinterpret_cast<uintptr_t>(c)));
            e.set(plat::kParamControlPart, kListDoubleClickPart);
            plat::SendEventToTarget(e, plat::GetWindowEventTarget(w));
        };
        r->systemFonts = {"Zeta Sans"};
        r->fonts = {{"times", 1}, {"Arial", 0}};
        CotationFonts_InitPanel(r, w);
        doubleClick("LSys", 0);
        ASSERT_EQ(r->fonts.size(), 3u);
        EXPECT_EQ(r->fonts[2].name, "Zeta Sans");
        const int beeps = plat::BeepCount();
        doubleClick("LSys", 0);  // already there
        EXPECT_EQ(r->fonts.size(), 3u);
        EXPECT_GT(plat::BeepCount(), beeps);
        doubleClick("LDim", 0);  // kept
        EXPECT_EQ(r->fonts.size(), 3u);
        doubleClick("LDim", 1);
        ASSERT_EQ(r->fonts.size(), 2u);
        EXPECT_EQ(r->fonts[1].name, "Zeta Sans");
        press(w, "Canc");
    });
    EXPECT_TRUE(r->fonts.back().name.empty());
    EXPECT_EQ(r->fonts.size(), 3u);
}

TEST_F(Prefs, ARaisedUndoLimitKeepsTheHistory) {
    LAYER* l = layerWith(1, {{0, 0, 0}});
    UNDOSYSTEM* saved = pUndoSystem;
    pUndoSystem = UNDO_New("UNDO.prefs", "REDO.prefs");
    ASSERT_NE(pUndoSystem, nullptr);
    iUndoNbMax = 100;
    Undo_AddToUndo(l->iNum, 1, 546, 1, UNDO_NODES);
    auto hasStep = [] { return pUndoSystem->nbSteps == 1; };
    ASSERT_TRUE(hasStep());
    PREFERMEMO p;
    METRICS m;
    Prefer_FillRecords(&p, &m);
    p.undoSteps = 200;
    Prefer_ApplyRecords(p, m);
    EXPECT_EQ(iUndoNbMax, 200);
    EXPECT_TRUE(hasStep());
    p.undoSteps = 10;  // a lower limit: the journal starts again
    Prefer_ApplyRecords(p, m);
    EXPECT_EQ(iUndoNbMax, 10);
    EXPECT_FALSE(hasStep());
    UNDO_Free(pUndoSystem, 1);
    pUndoSystem = saved;
}
