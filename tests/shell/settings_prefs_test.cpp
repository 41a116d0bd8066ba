/*
 * Checks the settings from start-up through saving and loading, mostly against a real store in a
 * scratch folder. The usual path is to change globals, save them to a domain, initialise again so
 * that the changed values are gone, load, and compare. Other tests write raw bytes to the store to
 * see how a short, absurd or undecodable value is handled. The globals outlive each test, so the
 * fixture initialises them before each one, and a few tests also put back by hand what they
 * changed.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "managers/objectmanager.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "modelling/facetopts.h"
#include "panels/grid.h"
#include "panels/linestyle.h"
#include "panels/notebook.h"
#include "panels/palette.h"
#include "platform/system.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell/prefs.h"
#include "shell/variables.h"
#include "view/undo.h"
#include "windowing/environment.h"
#include "platform/files.h"
#include "shell/command.h"
#include "shell_env.h"

#include "../scratch.h"

namespace {

// Gives each test its own empty store and freshly initialised globals. A test can therefore rely
// on the start values, and on a domain that holds nothing until the test writes to it.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a scratch folder the paths below would begin at the root directory, so the
        // set-up stops here and googletest skips the test body.
        ASSERT_FALSE(scratch_.path().empty());
        root_ = scratch_.path();
        setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (root_ + "/state").c_str(), 1);
        // Comes after the environment variables, so that folders looked up during the
        // initialisation are already the scratch ones.
        GLB_InitGlobals();
    }
    ScratchFolder scratch_{"vornik-prefs"};  // removed after TearDown
    std::string root_;
    // The domain most tests save to and load from. It differs from the program's own name
    // "vornik", which some tests put back into szPrefFile.
    const char* domain_ = "test-settings";
};

TEST_F(Settings, DefaultsAfterInitialisation) {
    EXPECT_EQ(iWorldUnitCode, 3);
    EXPECT_FLOAT_EQ(flCurrentModelUnitToCm, 100);
    EXPECT_EQ(bMetricDisplay, 1);
    EXPECT_FLOAT_EQ(flZoomFactorAV, 2.0f);
    EXPECT_FLOAT_EQ(flZoomFactorAR, 0.5f);
    EXPECT_EQ(iFractInchPrecision, 128);
    EXPECT_EQ(iZoomLevelNbMax, 100);
    // The immutable variables come first, at 0 to 5, and the five mutable ones follow at 6 to 10.
    // Other tests rely on this split when they use index 6 as the first variable that can be
    // stored.
    ASSERT_EQ(iNbVar, 11);
    EXPECT_EQ(iNbVarImmutable, 6);
    EXPECT_EQ(iNbVarMutable, 5);
    EXPECT_STREQ(pVar[0].name, "Distance");
    EXPECT_FLOAT_EQ(pVar[4].value, 90);
    EXPECT_FLOAT_EQ(pVar[10].value, 70);
    for (int i = 0; i < 11; i++) {
        EXPECT_EQ(pVar[i].size, 0);
        EXPECT_EQ(pVar[i].keep, 1);
    }
    EXPECT_STREQ(szCurFileName, "Untitled");
    EXPECT_STREQ(szWorldUnit[3], "m");
    EXPECT_STREQ(szWorldUnit[7], "in");
    EXPECT_EQ(MouseConfig.iWheelMode, 1);
    EXPECT_DOUBLE_EQ(MouseConfig.flZoomStep, 1.1);
    EXPECT_EQ(MouseConfig.iPanStepShift, 500);
    ASSERT_NE(pLayer, nullptr);
    EXPECT_EQ(pLayer[4]->iNum, 10004);
    EXPECT_STREQ(pLayer[4]->szName, "LAYER_INSTANCE");
    EXPECT_STREQ(pLayer[6]->szName, "LAYER_SCULPTOR");
    // Layers 0 to 6 are reserved, so the first user layer has index 7.
    EXPECT_EQ(iFirstLayer, 7);
    ASSERT_NE(pDraftLayer, nullptr);
    EXPECT_EQ(pDraftLayer[4]->iNum, 10004);
    EXPECT_STREQ(pDraftLayer[4]->szName, "LAYER_INSTANCE");
    EXPECT_STREQ(pDraftLayer[6]->szName, "LAYER_SCULPTOR");
    EXPECT_EQ(pDraftLayer[6]->iSize, 328);
    EXPECT_EQ(pDraftLayer[5]->iPenWidth, 0);  // the lights extras are for the model's table only
    EXPECT_EQ(i64nParam, -1);
    EXPECT_GT(flScreenHRes, 0);
    // From the bundle's information keys.
    EXPECT_STREQ(szTitre, "Vornik");
    EXPECT_STREQ(szProductVersion, "1.0.0");
    EXPECT_EQ(CurrentVersionMS, 1);
    EXPECT_EQ(iTvSceneMaxObjects, 2000);
    EXPECT_EQ(bArchiMode, 0);
    EXPECT_STREQ(szCompanionFolder, "Companion");
    EXPECT_STREQ(szSiteURL, "Can't access Vornik Site");
    EXPECT_EQ(flCurMediaHRes, flScreenHRes);
}

// The globals are first moved away from their start values, then the initialisation is run a
// second time. It has to reset state that is already in use, not only fill untouched memory.
TEST_F(Settings, InitialisationResetsThePaletteThePensTheStyleAndTheNotebook) {
    peMillion[3] = PALETTEENTRY{9, 9, 9, 9};
    tabUserPens.iNb = 2;
    csCurrentStyle.iPen = 11;
    // The font size is a fixed-point number with 16 fraction bits: 30 << 16 means 30, and the
    // expected 12 << 16 means 12.
    NoteBook.style.fontSize = 30 << 16;
    NoteBook_ActivatePane(NoteBook.hwndBar, 2);
    GLB_InitGlobals();
    ASSERT_NE(hPalette, nullptr);   // a copy of the standard palette, mirrored
    // The copy has to match the palette in use over its whole size. It is compared after entry 3
    // was spoiled, so a stale copy would show.
    EXPECT_EQ(std::memcmp(hPalette, peMillion, sizeof peMillion), 0);
    EXPECT_EQ(iNbPalette, 1);
    EXPECT_EQ(peMillion[3].red, 0);   // green in the standard palette
    EXPECT_EQ(peMillion[3].green, 255);
    ASSERT_EQ(tabUserPens.iNb, 8);
    EXPECT_EQ(tabUserPens.pen[0].bSystemPen, 1);
    EXPECT_FLOAT_EQ(tabUserPens.pen[0].flWidth, 10);
    EXPECT_FLOAT_EQ(tabUserPens.pen[6].flWidth, 80);
    EXPECT_EQ(tabUserPens.pen[7].bSystemPen, 0);   // the alternative set's user pen
    EXPECT_FLOAT_EQ(tabUserPens.pen[7].flWidth, 20);
    EXPECT_EQ(csCurrentStyle.iColor, iFrontColor);
    EXPECT_EQ(csCurrentStyle.iPen, 4);
    EXPECT_EQ(csCurrentStyle.iLineType, 0);
    EXPECT_EQ(csCurrentStyle.iKind, 1);
    EXPECT_EQ(NoteBook.style.fontSize, 12 << 16);
    // The font name is a Pascal string: byte 0 holds the length and the characters follow without
    // a terminator, so the length has to be passed on explicitly.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(NoteBook.style.fontName + 1), NoteBook.style.fontName[0]),
              "Geneva");
    EXPECT_EQ(NoteBook_ActivePane(), 1);
}

TEST_F(Settings, InitialisationSetsTheFacetMergeDefaults) {
    // Each member starts with something other than its default, so a member the initialisation
    // left out would keep the value given here.
    MergeOptions = FACETMERGEOPTIONS{0.5, 1, 0, 0, 7};
    GLB_InitGlobals();
    EXPECT_DOUBLE_EQ(MergeOptions.tolerance, 1e-9);
    EXPECT_EQ(MergeOptions.edgeChoice, 0);
    EXPECT_EQ(MergeOptions.virtualEdges, 1);
    EXPECT_EQ(MergeOptions.respectAttributes, 1);
    EXPECT_EQ(MergeOptions.spare, 1);
}

TEST_F(Settings, TheGridIsKeptInThePreferences) {
    flGridStep[0] = 0.25f;
    bUsePolarGrid = 1;
    Prefs_SavePreferences(nullptr, domain_);
    auto stored = plat::PrefsGet(domain_, "Grille");
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 216u);
    // After the save the globals are reset and both fields are set to other values, so 0.25 and 1
    // can come back only from the store.
    GLB_InitGlobals();
    flGridStep[0] = 1;
    bUsePolarGrid = 0;
    EXPECT_EQ(Prefs_LoadPreferences(domain_), 1);
    EXPECT_FLOAT_EQ(flGridStep[0], 0.25f);
    EXPECT_EQ(bUsePolarGrid, 1);
    // A record whose numbers are not numbers leaves the grid as it is.
    std::vector<uint8_t> bad = *stored;
    // Eight bytes of FF read as NaN, whether they are taken as one double or as two floats. The
    // record keeps its correct size, so only a check of the numbers themselves can reject it.
    std::memset(bad.data() + 32, 0xFF, 8);
    plat::PrefsSet(domain_, "Grille", bad.data(), bad.size());
    flGridStep[0] = 3;
    EXPECT_EQ(Prefs_LoadPreferences(domain_), 1);
    // The rest of the record still holds the saved grid, yet the step stays at 3 and does not
    // return to 0.25. The load itself still reports 1.
    EXPECT_FLOAT_EQ(flGridStep[0], 3);
    bUsePolarGrid = 0;
    flGridStep[0] = 1;
}

TEST_F(Settings, ThePensAndTheNotebooksPanesAreKeptInThePreferences) {
    // Three pens are saved while the initialisation makes eight, so a count of 3 after loading
    // shows that the stored set replaced the standard one.
    tabUserPens.iNb = 3;
    tabUserPens.pen[2] = USERPEN{0, {}, 35};
    NoteBook.projectPane.backColor[1] = 0x1234;
    NoteBook.generalPane.locked = 1;
    Prefs_SavePreferences(nullptr, domain_);
    auto pens = plat::PrefsGet(domain_, "UserPens");
    auto book = plat::PrefsGet(domain_, "NoteBook");
    ASSERT_TRUE(pens && book);
    EXPECT_EQ(pens->size(), 132u);
    EXPECT_EQ(book->size(), 428u);
    GLB_InitGlobals();
    NoteBook.projectPane.backColor[1] = 0;
    NoteBook.generalPane.locked = 0;
    EXPECT_EQ(Prefs_LoadPreferences(domain_), 1);
    ASSERT_EQ(tabUserPens.iNb, 3);
    EXPECT_FLOAT_EQ(tabUserPens.pen[2].flWidth, 35);
    EXPECT_EQ(NoteBook.projectPane.backColor[1], 0x1234);
    EXPECT_EQ(NoteBook.generalPane.locked, 1);
    NoteBook.generalPane.locked = 0;
    // Puts the standard pens back, since the shortened set lives in a global that the next test
    // would otherwise start from.
    LineStyle_SetDefaultSizes(&tabUserPens, 1);
}

TEST_F(Settings, CleanUpFreesTheUndoSystem) {
    pUndoSystem = UNDO_New("UNDO.suite", "REDO.suite");
    ASSERT_NE(pUndoSystem, nullptr);
    GLB_CleanUp();
    EXPECT_EQ(pUndoSystem, nullptr);
    EXPECT_EQ(bIgnoreResetNeeded, 1);
    GLB_CleanUp();  // a second call finds nothing left to free
    // The clean-up leaves this flag at 1. It is cleared so that the tests that follow do not run
    // as if the program were closing.
    bIgnoreResetNeeded = 0;
}

// A missing key is not an error: the load still returns 1 and the initialised values stay. Only
// the lens list is filled in, with its six built-in entries.
TEST_F(Settings, AnEmptyDomainKeepsEveryDefault) {
    EXPECT_EQ(Prefs_LoadPreferences(domain_), 1);
    ASSERT_EQ(iNbClicView, 6);
    EXPECT_STREQ(pClicView[0].szName, "Interactive");
    EXPECT_FLOAT_EQ(pClicView[0].flFilmWidth, 0);
    EXPECT_STREQ(pClicView[5].szName, "24x36 - 150 mm");
    EXPECT_FLOAT_EQ(pClicView[5].flFocal, 150);
    EXPECT_FLOAT_EQ(pClicView[5].flFilmHeight, 36);
    EXPECT_EQ(iWorldUnitCode, 3);
    EXPECT_FLOAT_EQ(flZoomFactorAV, 2.0f);
    EXPECT_EQ(iNbVar, 11);
    EXPECT_EQ(Prefs_GetSatusOfFavourites(domain_), 0);
}

TEST_F(Settings, SettingsRoundTripThroughTheStore) {
    iWorldUnitCode = 7;
    bMetricDisplay = 0;
    flZoomFactorAV = 3.5f;
    flPlanarityCoeff = 12.25;
    iMeshViewMaxLevel = 4;
    NodeRGBColor = NODERGB{1, 2, 0xFFFF};
    csCurrentStyle.iColor = 9;
    // The highest bit is set on purpose: the flags have to come back whole, including the bit that
    // a signed integer would use as its sign.
    csCurrentStyle.dwFlags = 0x80000001u;
    MouseConfig.flZoomStepShift = 3.0;
    std::snprintf(CurrentOperators, sizeof CurrentOperators, "%s", "Anne");
    std::snprintf(szCurBibName, sizeof szCurBibName, "%s", "Library.vrb");
    bUseFavourite = 1;
    pVar[0].value = 123;  // immutable: never stored
    pVar[6].value = 6.5f;
    // The last argument is the keep flag. "kept" has 1 and goes to the store, while "document" has
    // 0 and is left out, so 11 variables become 12 after loading, not 13.
    Variable_Append(&pVar, &iNbVar, "kept", 4, 1);
    Variable_Append(&pVar, &iNbVar, "document", 5, 0);
    // Loading from an unused domain creates the lens table, so the entry changed on the next line
    // exists.
    Prefs_LoadPreferences("no-such-domain");  // the built-in lenses
    pClicView[2].flFocal = 28;
    Prefs_SavePreferences(nullptr, domain_);

    // Without this reset the comparisons below would find the values the test itself assigned, and
    // would pass even if nothing had been loaded.
    GLB_InitGlobals();
    ASSERT_EQ(iWorldUnitCode, 3);
    EXPECT_EQ(Prefs_LoadPreferences(domain_), 1);
    EXPECT_EQ(iWorldUnitCode, 7);
    EXPECT_EQ(bMetricDisplay, 0);
    EXPECT_FLOAT_EQ(flZoomFactorAV, 3.5f);
    EXPECT_DOUBLE_EQ(flPlanarityCoeff, 12.25);
    EXPECT_EQ(iMeshViewMaxLevel, 4);
    EXPECT_EQ(NodeRGBColor.blue, 0xFFFF);
    EXPECT_EQ(NodeRGBColor.green, 2);
    EXPECT_EQ(csCurrentStyle.iColor, 9);
    EXPECT_EQ(csCurrentStyle.dwFlags, 0x80000001u);
    EXPECT_DOUBLE_EQ(MouseConfig.flZoomStepShift, 3.0);
    EXPECT_STREQ(CurrentOperators, "Anne");
    EXPECT_STREQ(szCurBibName, "Library.vrb");
    EXPECT_EQ(Prefs_GetSatusOfFavourites(domain_), 1);
    ASSERT_EQ(iNbVar, 12);
    EXPECT_FLOAT_EQ(pVar[0].value, 1);
    EXPECT_FLOAT_EQ(pVar[6].value, 6.5f);
    EXPECT_STREQ(pVar[11].name, "kept");
    ASSERT_EQ(iNbClicView, 6);
    EXPECT_FLOAT_EQ(pClicView[2].flFocal, 28);
    // Six lenses of 52 bytes each make 312 bytes. The size matters because the table is checked
    // against the separately stored count when it is read.
    EXPECT_EQ(plat::PrefsGet(domain_, "Tableau des clicview")->size(), 6u * 52);

    // The stored values are big-endian and of fixed width.
    auto unit = plat::PrefsGet(domain_, "Model World Coordinates Code");
    ASSERT_TRUE(unit);
    ASSERT_EQ(unit->size(), 4u);
    EXPECT_EQ((*unit)[3], 7);
    EXPECT_EQ(plat::PrefsGet(domain_, "MouseConfig")->size(), 184u);
    // The keys count stored variables from zero: the five mutable ones and "kept" use 0 to 5. A
    // "Variable 6" would mean that "document" had been saved as well.
    EXPECT_FALSE(plat::PrefsGet(domain_, "Variable 6"));

    // The companion utility sees the same calibration.
    for (const char* key : {"Resolution V de l'ecran", "Resolution H de l'ecran", "Facteur correctif H de l'ecran",
                            "Facteur correctif V de l'ecran"})
        EXPECT_EQ(plat::PrefsGet(kCompanionDomain, key), plat::PrefsGet(domain_, key)) << key;
}

// The main domain is given unit 1 and the favourites unit 7, so the unit after start-up tells
// which of the two was used.
TEST_F(Settings, StartUpUsesTheFavouritesOnlyWhenChosenAndSaved) {
    std::snprintf(szPrefFile, sizeof szPrefFile, "%s", domain_);
    iWorldUnitCode = 1;
    bUseFavourite = 0;
    Prefs_SaveAtQuit(nullptr);
    iWorldUnitCode = 7;
    bUseFavourite = 1;
    // Saved with the favourites flag at 1, whereas the main domain says 0. The first start-up
    // therefore also shows that the main domain's flag is the one that decides.
    Prefs_SavePreferences(nullptr, kFavouritesDomain);

    GLB_InitGlobals();
    std::snprintf(szPrefFile, sizeof szPrefFile, "%s", domain_);
    EXPECT_EQ(Prefs_LoadAtStartUp(), 0);  // the main domain says the favourites are not wanted
    EXPECT_EQ(iWorldUnitCode, 1);
    EXPECT_FLOAT_EQ(flCurrentModelUnitToCm, 1);

    // Only the flag changes before the main domain is saved again. It now holds unit 1 with the
    // favourites wanted, so a unit of 7 after the next start-up comes from the favourites.
    bUseFavourite = 1;
    Prefs_SaveAtQuit(nullptr);
    GLB_InitGlobals();
    std::snprintf(szPrefFile, sizeof szPrefFile, "%s", domain_);
    EXPECT_EQ(Prefs_LoadAtStartUp(), 1);
    EXPECT_EQ(iWorldUnitCode, 7);
    EXPECT_FLOAT_EQ(flCurrentModelUnitToCm, 2.54f);
    // szPrefFile is a global, so the program's own name is put back for the tests that follow.
    std::snprintf(szPrefFile, sizeof szPrefFile, "%s", "vornik");
}

// Seven stored variables meet five mutable defaults: v0 to v4 take places 6 to 10 and v5 and v6
// are appended at 11 and 12. With the six immutable ones that makes 13.
TEST_F(Settings, VariableKeysReplaceTheMutableDefaultsThenAppend) {
    for (int i = 0; i < 7; i++) {
        VARIABLE v{52, "", float(100 + i), 1, {0, 0, 0}};
        std::snprintf(v.name, sizeof v.name, "v%d", i);
        uint8_t raw[kVariableStoredSize];
        // The record is converted to its stored byte form first, because the loader expects that
        // layout and not the struct as it lies in memory.
        Variable_RecordToBytes(v, raw);
        plat::PrefsSet(domain_, "Variable " + std::to_string(i), raw, sizeof raw);
    }
    Prefs_LoadPreferences(domain_);
    ASSERT_EQ(iNbVar, 13);
    EXPECT_STREQ(pVar[6].name, "v0");
    EXPECT_STREQ(pVar[10].name, "v4");
    EXPECT_STREQ(pVar[12].name, "v6");
    EXPECT_FLOAT_EQ(pVar[12].value, 106);
}

// Most of the values written here have a wrong size or cannot be decoded. One load meets them all,
// which also shows that a bad value does not stop the reading of the others.
TEST_F(Settings, MalformedValuesFallBackToTheirDefaults) {
    uint8_t three[3] = {0, 0, 9};
    plat::PrefsSet(domain_, "Nombre de decimales", three, sizeof three);
    // The first four bytes would read as wheel mode 2, but the record is far shorter than 184
    // bytes. The mode has to stay at 1, so a short record is not used in part.
    uint8_t shortMouse[10] = {0, 0, 0, 2};
    plat::PrefsSet(domain_, "MouseConfig", shortMouse, sizeof shortMouse);
    double nan = std::numeric_limits<double>::quiet_NaN();
    uint8_t nanBytes[8];
    uint64_t bits;
    std::memcpy(&bits, &nan, 8);
    // Writes the highest byte first: i = 0 shifts by 56 and i = 7 by 0. The width is right for a
    // double, so only the test for a number can reject it.
    for (int i = 0; i < 8; i++) nanBytes[i] = uint8_t(bits >> (56 - 8 * i));
    plat::PrefsSet(domain_, "Flatness", nanBytes, sizeof nanBytes);
    // Unlike the other values here, this one decodes properly but lies below the range. It is
    // raised to 1 instead of falling back to the start value of 2.
    uint8_t level[2] = {0xFF, 0xFE};  // -2
    plat::PrefsSet(domain_, "Mesh Preview Level", level, sizeof level);
    uint8_t noTerminator[40];
    // The text fills its whole record without a terminating zero, so reading it as a C string
    // would run past its end. The previous operator name is kept.
    std::memset(noTerminator, 'x', sizeof noTerminator);
    plat::PrefsSet(domain_, "LastOperator", noTerminator, sizeof noTerminator);
    // A count of 3 calls for 156 bytes, but the table below holds 52, enough for one lens only.
    // The two are rejected together.
    uint8_t count[4] = {0, 0, 0, 3};
    plat::PrefsSet(domain_, "Nombre de clicview", count, sizeof count);
    uint8_t shortTable[52] = {'x'};
    plat::PrefsSet(domain_, "Tableau des clicview", shortTable, sizeof shortTable);
    // This is 2147483647, the largest signed 32-bit integer. It has the right width, but as a
    // number of remembered zoom levels it has to be refused.
    uint8_t hugeRing[4] = {0x7F, 0xFF, 0xFF, 0xFF};
    plat::PrefsSet(domain_, "Nombre de 'zoomlevel' memorises", hugeRing, sizeof hugeRing);
    uint8_t badVariable[20] = {0};
    plat::PrefsSet(domain_, "Variable 0", badVariable, sizeof badVariable);
    double before = flPlanarityCoeff;
    std::string operatorBefore = CurrentOperators;

    EXPECT_EQ(Prefs_LoadPreferences(domain_), 1);
    EXPECT_EQ(iNbDecimales, 3);
    EXPECT_EQ(MouseConfig.iWheelMode, 1);
    EXPECT_DOUBLE_EQ(flPlanarityCoeff, before);
    EXPECT_EQ(iMeshViewMaxLevel, 1);
    EXPECT_EQ(std::string(CurrentOperators), operatorBefore);
    EXPECT_EQ(iNbVar, 11);
    EXPECT_STREQ(pVar[6].name, "Step1");
    EXPECT_EQ(iZoomLevelNbMax, 100);
    EXPECT_EQ(iNbClicView, 6);  // a table that does not match its count gives the built-in presets
}

// Here the widths are right and only the numbers are unusable, so these values pass a size check
// and have to be caught by the range checks.
TEST_F(Settings, AbsurdValuesOfTheRightSizeFallBackToTheirDefaults) {
    auto putInt = [&](const char* key, int32_t v) {
        // The conversion to unsigned comes before the shifts, so a negative value such as -5 gives
        // its two's complement bytes FF FF FF FB in a well-defined way.
        uint8_t b[4] = {uint8_t(uint32_t(v) >> 24), uint8_t(uint32_t(v) >> 16), uint8_t(uint32_t(v) >> 8), uint8_t(v)};
        plat::PrefsSet(domain_, key, b, sizeof b);
    };
    auto putFloat = [&](const char* key, float f) {
        uint32_t v;
        // The float travels as its bit pattern, so it can share putInt's byte order: 0.5f becomes
        // 3F 00 00 00.
        std::memcpy(&v, &f, 4);
        putInt(key, int32_t(v));
    };
    putInt("Model World Coordinates Code", 0x7FFFFFFF);
    putInt("Intervalle enregistrement automatique (s)", 0x7FFFFFFF);
    putInt("Nombre de fichiers tournants", -5);
    putInt("Nombre de decimales", 1000);
    putInt("Couleur courante", 70000);
    putFloat("Facteur correctif H de l'ecran", 0.0f);
    putFloat("Facteur correctif V de l'ecran", -1e38f);
    putFloat("Facteur de zoom avant", 0.5f);
    uint8_t flag = 7;
    plat::PrefsSet(domain_, "MetricDisplay", &flag, 1);
    // A wheel configuration of the right size whose zoom step shrinks the view at every step.
    uint8_t mouse[184] = {0, 0, 0, 1};
    const double shrink = 0.5;
    uint64_t bits;
    std::memcpy(&bits, &shrink, 8);
    // Writes 0.5 as a big-endian double into bytes 4 to 11 and again into 12 to 19, so both zoom
    // steps have the same shrinking value.
    for (int i = 0; i < 8; i++) mouse[4 + i] = mouse[12 + i] = uint8_t(bits >> (56 - 8 * i));
    mouse[23] = 100, mouse[27] = 100;
    plat::PrefsSet(domain_, "MouseConfig", mouse, sizeof mouse);
    // A lens table of the right size whose focal length is not a number.
    putInt("Nombre de clicview", 1);
    uint8_t lens[52] = {'L'};
    // 7F C0 followed by two zero bytes is a float NaN. The size agrees with the count of 1, so the
    // focal length itself has to be the reason for refusing the table.
    lens[40] = 0x7F, lens[41] = 0xC0;
    plat::PrefsSet(domain_, "Tableau des clicview", lens, sizeof lens);
    // Taken before the load, because the density expected below is this resolution divided by
    // 2.54. That holds only if the absurd correctors left 1.0 in force.
    const float hRes = flScreenHRes;
    const int32_t color = iFrontColor;
    // An absurd value leaves the one in force: the start-up ones here (this test itself reads others below).
    iAutoSaveEllapse = 15, iAutoSaveNbFiles = 3, iNbDecimales = 3;

    std::snprintf(szPrefFile, sizeof szPrefFile, "%s", domain_);
    Prefs_LoadAtStartUp();
    std::snprintf(szPrefFile, sizeof szPrefFile, "%s", "vornik");
    EXPECT_EQ(iWorldUnitCode, 3);
    EXPECT_STREQ(szWorldUnit[iWorldUnitCode], "m");
    EXPECT_FLOAT_EQ(flCurrentModelUnitToCm, 100);
    EXPECT_EQ(iAutoSaveEllapse, 15);
    EXPECT_EQ(iAutoSaveNbFiles, 3);
    EXPECT_EQ(iNbDecimales, 3);
    EXPECT_EQ(iFrontColor, color);
    EXPECT_FLOAT_EQ(flHCorrector, 1.0f);
    EXPECT_FLOAT_EQ(flVCorrector, 1.0f);
    EXPECT_FLOAT_EQ(flHPixPerCm, hRes / 2.54f);
    EXPECT_FLOAT_EQ(flZoomFactorAV, 2.0f);
    EXPECT_EQ(bMetricDisplay, 1);
    EXPECT_EQ(iNbClicView, 6);
    EXPECT_DOUBLE_EQ(MouseConfig.flZoomStep, 1.1);

    // Values inside their ranges are read as they are.
    putInt("Model World Coordinates Code", 13);
    putInt("Nombre de fichiers tournants", 1);
    putFloat("Facteur correctif H de l'ecran", 1.25f);
    Prefs_LoadPreferences(domain_);
    EXPECT_EQ(iWorldUnitCode, 13);
    EXPECT_EQ(iAutoSaveNbFiles, 1);
    EXPECT_FLOAT_EQ(flHCorrector, 1.25f);
}

}  // namespace

namespace {

// Loading the favourite settings by its command: offered only while favourites are saved and the model is empty;
// the settings are then those of the favourites.
TEST_F(Settings, TheFavouritesCommandTakesTheSavedFavouritesIntoAnEmptyModel) {
    ShellTestCommands();
    // Asks for the state anew at each call, because the answer changes as the test saves
    // favourites and later adds a node.
    const auto state = [] { return Command_CommandAndState(nullptr, 1184, 0, 0, 0, 0); };
    EXPECT_TRUE(state() & kCmdDisabled);  // nothing saved yet
    iWorldUnitCode = 7;
    Prefs_SavePreferences(nullptr, kFavouritesDomain);
    // Moves the unit away from the saved 7, so that finding 7 after the command proves the
    // favourites were loaded.
    iWorldUnitCode = 1;
    ASSERT_FALSE(state() & kCmdDisabled);
    Command_OnCommand(nullptr, 1184, 0, 0);
    EXPECT_EQ(iWorldUnitCode, 7);
    EXPECT_FALSE(plat::FileExists(Environement_TempPath()));  // the arrangement went back in place
    // A model that holds something keeps its settings.
    LAYER* l = LAY_Create(1, 0, 0);
    ASSERT_NE(l, nullptr);
    // A single node is enough for the model to count as not empty, even at the origin.
    Node_AddLone(l, 0, 0, 0, 0);
    EXPECT_TRUE(state() & kCmdDisabled);
    iWorldUnitCode = 1;
    // The command is sent although its state says disabled. The unit stays at 1, so the refusal
    // does not depend on the menu being greyed out.
    Command_OnCommand(nullptr, 1184, 0, 0);
    EXPECT_EQ(iWorldUnitCode, 1);
}

}  // namespace
