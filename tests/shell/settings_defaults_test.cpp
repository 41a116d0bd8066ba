// Every scalar setting starts at the value the preferences table gives it, before any preference is read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "panels/grid.h"
#include "panels/palette.h"
#include "platform/system.h"
#include "shell/globals.h"
#include "shell/prefs.h"
#include "viewpoints/layout.h"

#include "../scratch.h"

namespace {

// One row of the expected table. The key finds the stored value, bytes and real say how to decode
// it, and value is what the decoded number must equal.
struct Default {
    // Looked up in the store exactly as spelled, so an odd spelling such as "FyingCamera" has to
    // stay as it is: a corrected key would simply not be found and would count as wrong.
    const char* key;
    // The exact width of the stored record, which is checked before decoding. Decode knows 1, 2
    // and 4, and takes anything else as an eight-byte double.
    int bytes;
    bool real;  // a float (4 bytes) or a double (8 bytes); otherwise a signed integer
    // A double holds every 32-bit integer exactly, so one column serves integers, flags and reals.
    // A decimal such as 0.05 has no exact float, which is why reals are compared with a tolerance.
    double value;
};

// The comment after each row names the global behind the key. A changed start value has to be
// changed here too, and a new scalar setting is checked only once it has a row.
const Default kDefaults[] = {
        {"Fenetre plein ecran", 1, false, 1},  // bMaximized
        {"Precision pouces fractionnaires", 4, false, 128},  // iFractInchPrecision
        {"Axe2D", 1, false, 1},  // bAxe2DVisible
        {"Facette automatique", 4, false, 1},  // iFacetAuto
        {"Objet automatique", 4, false, 1},  // iObjectAuto
        {"Object Hierarchy traversal", 1, false, 1},  // bSelectTopDown
        {"Petite palette", 1, false, 1},  // bSmallPalette
        {"Intervalle enregistrement automatique (s)", 4, false, 15},  // iAutoSaveEllapse
        {"Nombre de fichiers tournants", 4, false, 3},  // iAutoSaveNbFiles
        {"Nombre de decimales", 4, false, 3},  // iNbDecimales
        {"Increment deplacement lent", 4, true, 1},  // flIncSlow
        {"Increment deplacement rapide", 4, true, 10},  // flIncFast
        {"Increment angle lent", 4, true, 1},  // flIncSlowAngle
        {"Increment angle rapide", 4, true, 10},  // flIncFastAngle
        {"Afficher decoupe facettes", 1, false, 1},  // bShowCutFacet
        {"Interactive Shot", 1, false, 1},  // bInteractiveShot
        {"Nombre de 'zoomlevel' memorises", 4, false, 100},  // iZoomLevelNbMax
        {"Affichage noeuds tous calques", 1, false, 0},  // bNodesOfTheGroup
        {"Display Node Numbers", 1, false, 0},  // bNodesNumbers
        {"Pas de dessin des splines", 4, true, 0.05},  // flSplineDrawStep
        {"Pas de transfert au 3D des splines", 4, true, 0.05},  // flSplineTo3DStep
        {"Facteur de zoom avant", 4, true, 2},  // flZoomFactorAV
        {"Facteur de zoom arriere", 4, true, 0.5},  // flZoomFactorAR
        {"Paint with BitBlt", 1, false, 1},  // bDrawOnPaintWithBitBlt
        {"Paint with XDraw", 1, false, 1},  // bDrawWithFastDraw
        {"Paint with Quartz", 1, false, 0},  // bDrawWithQuartz
        {"Interactive style", 4, false, 1},  // iBoxStyle
        {"Facteur correctif H de l'ecran", 4, true, 1},  // flHCorrector
        {"Facteur correctif V de l'ecran", 4, true, 1},  // flVCorrector
        {"Mode de selection", 4, false, 0},  // iSelMode
        {"Selection inter-calques", 1, false, 1},  // bInterLayerSelect
        {"Selection automatique", 4, false, 62},  // iSelAuto
        {"Filaire plus facet", 4, false, 31},  // iFilairePlusFacet
        {"ToolTip ON/OFF", 1, false, 1},  // bToolTip
        {"Decoration ON/OFF", 1, false, 1},  // bDecoration
        {"Valider le choix des objects", 1, false, 0},  // bObjectChoise
        {"Angle de contrainte", 4, true, 90},  // flContrainteAngle
        {"Contrainte ON/OFF", 1, false, 0},  // bHorizVerti
        {"Ne creer que le profil par coupe", 1, false, 0},  // bProfilOnly
        {"Projection ou deplacement", 1, false, 0},  // bProj_Projection
        {"Projection avec liaison", 1, false, 0},  // bProj_Liaison
        {"Projection avec facette", 4, false, 3},  // iProj_Facette
        {"Facettes triangulees", 1, false, 0},  // bFacetTriangle
        {"AutoUpdate", 1, false, 0},  // bIgnoreAutoUpdate
        {"Derniere vue", 4, false, 1},  // iLastShow
        {"Couleur courante", 4, false, 9},  // iFrontColor: the light grey, so new facets are neutral
        {"Change point de vue ou image", 1, false, 1},  // bPovOrImage
        {"UndoNbMax", 4, false, 0},  // iUndoNbMax
        {"Office97Look", 1, false, 0},  // bOffice97Look
        {"Polish mode", 1, false, 0},  // bPolish
        {"Auto change current layer on node selection", 1, false, 0},  // bAutoChangeLayerCur
        {"Reticule prolonge sur les grilles", 1, false, 0},  // bReticuleOnGrid
        {"Node Style", 4, false, 2},  // iNodeStyle
        {"Thermoform elasticity", 4, true, 1},  // flThermoformageTension
        {"Thermoform step X", 4, false, 50},  // iThermoformagePasX
        {"Thermoform step Y", 4, false, 50},  // iThermoformagePasY
        {"Translate Direct", 1, false, 1},  // bTranslateDirect
        {"AutoScale", 1, false, 0},  // bAutoScale
        {"Pov show flags", 4, false, 31},  // iPovShowFlag
        {"Inserer les noeuds d'une decoupe de poly", 1, false, 1},  // bInsertPolySplitNodes
        {"Nombre de segments d'une decoupe de poly", 4, false, 2},  // iDDPolySplit
        {"Longueur pour la decoupe de poly", 4, true, 1},  // flPolySplitLength
        {"Decoupe poly par nombre ou longueur", 1, false, 0},  // bPolySplitByLength
        {"Liste des calques triee alphabetiquement", 1, false, 0},  // bLayerListOrderAlpha
        {"Cotation Show Frame", 1, false, 0},  // bCotationShowFrame
        {"Border generator angle", 4, true, 1.309},  // flContourAutoAngle1
        {"Border generator angle1", 4, true, 1.309},  // flContourAutoAngle2
        {"Border generator Action", 4, false, 1},  // iContourAutoAction
        {"Stroke Discriminant", 4, true, 0.4},  // flStrokeDiscriminant
        {"Speech Recognition", 1, false, 0},  // bSpeechReconON
        {"MetricDisplay", 1, false, 1},  // bMetricDisplay
        {"FootInchType", 1, false, 0},  // bFootInchType
        {"DecimalFract", 1, false, 0},  // bDecimalFract
        {"OpenVector Centered", 1, false, 1},  // bOpenVector_Centered
        {"OpenVector Width", 4, true, 1},  // flOpenVector_Width
        {"OpenVector Distance", 4, true, 1},  // flOpenVector_Distance
        {"Mimic AutoCad Zoom", 1, false, 1},  // bMimicAutoCadZoom
        {"Block Third Coord", 1, false, 1},  // bBlockZinOrthoView
        {"FLash Draw", 1, false, 1},  // bFlashDraw
        {"FLash Mode", 1, false, 1},  // bFlashMode
        {"Palet Picker First", 1, false, 0},  // bPalPickerFirst
        {"Palet Show Used Colors", 1, false, 0},  // bPalShowUsedColors
        {"Allow Layer Shifting", 1, false, 1},  // bLayerShiftingAllowed
        {"Minimize when inactive", 1, false, 1},  // bMinimizeIfInactive
        {"AutoFade", 1, false, 1},  // bAutoFadeDialogBars
        {"AutoFadeDelay", 4, false, 5000},  // iAutoFadeDelay
        {"Genie Effect on Windows", 1, false, 1},  // bUseGenieEffectOnWindows
        {"Sound when AutoSave", 1, false, 1},  // bSoundWhileAutoSaving
        {"PrimitiveMode", 1, false, 1},  // bBiblioSetup_Inter
        {"PrimitiveCube3Pts", 1, false, 1},  // bBiblioSetup_Cub3Pts
        {"Nodes on Circle", 4, false, 36},  // iDDPolyStep
        {"Nodes on Arc", 4, false, 36},  // iArcPolyStep
        {"Display Blocks on Desk", 1, false, 0},  // bDisplayBlocksOnDesk
        {"Linkage with Edges", 1, false, 1},  // bLinkWithEdges
        {"Linkage with Facets", 1, false, 1},  // bLinkWithFacets
        {"Linkage with Triangles", 1, false, 0},  // bLinkTriangulate
        {"Sound on Snaps", 1, false, 1},  // bSoundSnaps
        {"Favourites", 1, false, 0},  // bUseFavourite
        {"FyingCamera", 1, false, 1},  // bUseFlyingCamera
        {"Flatness", 8, true, 20.0},  // flPlanarityCoeff
        {"Nombre de fichiers memorises", 4, false, 50},  // iNbMRUFile
        {"LastScale", 4, true, 0.02},  // flLastSelectedScale
        {"Nombre de clicview", 4, false, 0},  // iNbClicView
        {"Numero du clicview courant", 4, false, 0},  // iCurClicView
        {"Altitude du clicview courant", 4, true, 0},  // flClicViewAltitude
        {"Model World Coordinates Code", 4, false, 3},  // iWorldUnitCode
        {"Hide Texts in Fills", 1, false, 0},  // bHideTextInFills
        {"Use VFonts on Screen", 1, false, 0},  // bUseVFonts
        {"Rotate Dimensions", 1, false, 1},  // bRotateDims
        {"Fill selected Surface Dimensions", 1, false, 0},  // bFillSelectedSurfDims
        {"TavrelCaptureFormat", 4, false, 1},  // iTavrelPreferedCaptureFormat
        {"Expand Presentations", 1, false, 1},  // bExpandPresentations
        {"Conge3D Type", 4, false, 1},  // iElevationConge_Type
        {"Conge3D Radius Type", 4, false, 1},  // iElevationConge_RadiusType
        {"Conge3D Nb Points", 4, false, 10},  // iElevationConge_NbPts
        {"Conge3D Radius", 4, true, 10},  // flElevationConge_Radius
        {"Conge3D Radius1", 4, true, 10},  // flElevationConge_Radius1
        {"Conge3D Height", 4, true, 1},  // flElevationConge_Height
        {"Conge3D Counterpart", 1, false, 0},  // bElevationConge_Close
        {"Ignore StartUpServices", 1, false, 0},  // bIgnoreStartUpServices
        {"Mesh Preview Profile", 1, false, 1},  // bMeshSimplifiedProfile
        {"Mesh Preview Level", 2, false, 2},  // iMeshViewMaxLevel
        {"LayerSliceDataSize", 4, false, 0},  // iNbAlignData
        {"PolyBoolDelete", 1, false, 1},  // bDeleteSourceObjects
        {"PolyBoolFacet", 1, false, 0},  // bMakeFacet
};

// Turns the stored bytes back into a number according to the row's width and kind. The vector must
// already hold exactly d.bytes bytes, which the caller checks first, because the first byte is
// read without a test.
double Decode(const std::vector<uint8_t>& b, const Default& d)
{
    // The first byte is the most significant, so each step moves the earlier bytes up by eight
    // bits. For the AutoFadeDelay row, 00 00 13 88 becomes 0x1388, which is 5000. Built this way,
    // the number does not depend on the byte order of the machine.
    uint64_t u = 0;
    for (uint8_t byte : b)
        u = (u << 8) | byte;
    // Only the four-byte case needs the real flag, because an integer and a float share that
    // width. The table has one two-byte row, an integer, and one eight-byte row, a double.
    switch (d.bytes) {
        case 1: return b[0];
        // The narrowing to a signed type restores the sign: FF FE gives 65534 in u but -2 here.
        // Converting u directly to double would lose negative values.
        case 2: return double(int16_t(u));
        case 4: {
            // The signed conversion comes before the one to double for the same reason as in the
            // two-byte case: FF FF FF FF has to read as -1 and not as 4294967295.
            if (!d.real)
                return double(int32_t(u));
            // The upper half of u is zero for a four-byte record. Narrowing to 32 bits first gives
            // memcpy a source of the same size as the float, whatever the machine's byte order.
            uint32_t w = uint32_t(u);
            float f;
            // The bits are copied, not converted: 40 00 00 00 has to become 2.0f, whereas a cast
            // would give 1073741824.
            std::memcpy(&f, &w, 4);
            return f;
        }
        default: {
            double v;
            // All eight bytes of u are the bit pattern of the double. The Flatness row expects
            // 20.0, stored as 40 34 followed by six zero bytes.
            std::memcpy(&v, &u, 8);
            return v;
        }
    }
}

// In a fresh process, so that no other test has changed a global yet: the defaults, saved as they stand, hold
// the table's values.
void CheckEveryDefault()
{
    // The store is written for real, so it gets a folder of its own that is removed again before
    // the process ends.
    ScratchFolder scratch("vornik-defaults");
    const std::string root = scratch.path();
    // The XDG variables have to point into the scratch folder before the first call into the
    // program, so that a path worked out from them lands there and not in the user's own settings.
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    // Nothing is loaded between this call and the save, so what reaches the store is what the
    // initialisation left in the globals.
    GLB_InitGlobals();
    Prefs_SavePreferences(nullptr, "defaults");
    // Mismatches are counted and printed instead of ending the run at the first one, so a single
    // run lists every row that differs.
    int wrong = 0;
    for (const Default& d : kDefaults) {
        auto stored = plat::PrefsGet("defaults", d.key);
        // A missing key and a wrong width are reported alike. The test for presence comes first
        // because the size can be read only from a value that exists.
        if (!stored || int(stored->size()) != d.bytes) {
            std::fprintf(stderr, "%s: not saved with %d bytes\n", d.key, d.bytes);
            ++wrong;
            // Decode relies on the width just tested, so a row that fails here must not reach it.
            continue;
        }
        double v = Decode(*stored, d);
        // Integers and flags must match exactly. Reals may differ by one millionth of the expected
        // value, but the allowance never drops below 1e-6: 90 allows 9e-5, and 0.05 allows 1e-6,
        // while the float nearest to 0.05 is off by less than 1e-9.
        double tolerance = d.real ? 1e-6 * std::fmax(1.0, std::fabs(d.value)) : 0;
        if (std::fabs(v - d.value) > tolerance) {
            std::fprintf(stderr, "%s: %g instead of %g\n", d.key, v, d.value);
            ++wrong;
        }
    }
    // The grid's own defaults, which its record carries into documents and preferences.
    const struct {
        const char* name;
        // Filled from the globals when the array is built, after the initialisation. For arrays
        // and colours a single element or the green component stands for the whole, so a
        // difference in another element would not show.
        double value, expected;
    } grid[] = {
        {"flGridOrg", flGridOrg[0], -10},    {"flGridSize", flGridSize[2], 20},   {"flGridRadius", flGridRadius, 20},
        {"flGridAngle", flGridAngle, 10},    {"flGridAngleEnd", flGridAngleEnd, 360},
        {"flGridStep", flGridStep[1], 1},    {"iGridSRatio", double(iGridSRatio[2]), 2},
        {"bGridVisible", double(bGridVisible), 1},   {"bGridSVisible", double(bGridSVisible), 1},
        {"bCursOnGrid", double(bCursOnGrid), 0},     {"b3Grid", double(b3Grid), 0},
        {"GridRGBColor", double(GridRGBColor.green), 0xBBBB},
        {"GridRGBSColor", double(GridRGBSColor.green), 0xE3E3},
        {"AxisRGBColor", double(AxisRGBColor[1].green), 0x9F9F},
    };
    // No tolerance is needed here: the expected numbers are whole and small enough for a float to
    // hold exactly.
    for (const auto& g : grid)
        if (g.value != g.expected) {
            std::fprintf(stderr, "%s: %g instead of %g\n", g.name, g.value, g.expected);
            ++wrong;
        }
    scratch.Remove();  // std::exit does not end the objects of this function
    // The exit status is the only result the parent test sees. The process has to end here, since
    // an exit test also fails when its statement returns.
    std::exit(wrong == 0 ? 0 : 1);
}

// The start-up puts paper space at its start values: no layout, none current, outside paper space.
void CheckPaperSpaceAtStart()
{
    // Runs in a process of its own like the check above, with the same redirected folders, so the
    // values it spoils below never reach another test.
    ScratchFolder scratch("vornik-defaults");
    const std::string root = scratch.path();
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    // Each field set here gets a value other than its start value, so the comparison after the
    // initialisation proves that the field was really reset and not just still untouched. Only
    // iSize is compared without being changed first.
    PaperSpace.layouts.resize(2);
    PaperSpace.configuration = 7;
    // With two layouts in place, 1 is a valid current index, so the state being reset looks like
    // that of a session in use.
    PaperSpace.current = 1;
    PaperSpace.currentView = 0;
    PaperSpace.inPaperSpace = 1;
    PaperSpace.pending = 1;
    PaperSpace.windowHeight = 300;
    GLB_InitGlobals();
    // The conditions are joined into one result, so a failure does not say which field was wrong.
    // The comparison with -1.0f can be exact because a float holds that value exactly.
    const bool atStart = PaperSpace.iSize == 572 && PaperSpace.layouts.empty() && PaperSpace.configuration == 1001 &&
                         PaperSpace.current == -1 && PaperSpace.currentView == -1 && PaperSpace.inPaperSpace == 0 &&
                         PaperSpace.pending == 0 && PaperSpace.windowHeight == -1.0f;
    scratch.Remove();  // std::exit does not end the objects of this function
    std::exit(atStart ? 0 : 1);
}

}  // namespace

// The check ends its process with std::exit, so it has to run as an exit test. Called directly it
// would end the whole test program.
TEST(SettingsDefaults, StartUpPutsPaperSpaceAtItsStartValues)
{
    // In the threadsafe style googletest starts the test program again for the child instead of
    // only forking it, so the globals there are not those that earlier tests left behind. The flag
    // has to be set before EXPECT_EXIT.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CheckPaperSpaceAtStart(), ::testing::ExitedWithCode(0), "");
}

// One test covers the whole table and the grid, and passes only when the child counted no
// mismatch. The rows that differ are named on the child's error output.
TEST(SettingsDefaults, EveryScalarSettingStartsAtItsTableValue)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CheckEveryDefault(), ::testing::ExitedWithCode(0), "");
}
