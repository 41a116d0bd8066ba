// Settings globals and their start-up values.
#include "sculpt/backbone.h"
#include "sculpt/beveltool.h"
#include "sculpt/insetprofile.h"
#include "sculpt/pipetool.h"
#include "sculpt/pushtool.h"
#include "sculpt/quadconnect.h"
#include "sculpt/ringcut.h"
#include "sculpt/sculpt3d.h"
#include "shell/globals.h"
#include "viewpoints/layout.h"
#include "viewpoints/animation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "exchange/relief.h"
#include "interactive/thickpoly.h"
#include "modelling/glyph.h"
#include "managers/objectmanager.h"
#include "model/heap.h"
#include "model/layer.h"
#include "viewpoints/print.h"
#include "panels/linestyle.h"
#include "panels/notebook.h"
#include "panels/palette.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "shell/metrics.h"
#include "shell/speech.h"
#include "shell/variables.h"
#include "drawing/drawwin.h"
#include "view/planes.h"
#include "view/zoom.h"
#include "view/undo.h"
#include "drawing/axes.h"
#include "drawing/editline.h"
#include "modelling/faceprops.h"
#include "modelling/facetopts.h"
#include "viewpoints/pov.h"
#include "windowing/strings.h"
#include "windowing/tooltips.h"
#include "windowing/window.h"

// The initial values below hold from the loading of the program. GLB_InitGlobals assigns several
// of them again, among them bMetricDisplay, iFractInchPrecision, the two zoom factors, the flInc
// steps and iMaxItemPopupMenu, so a new default for one of those must be changed in both places.
uint8_t bMetricDisplay = 1;
uint8_t bConvertModele = 0;
uint8_t bFootInchType = 0;
uint8_t bDecimalFract = 0;
int32_t iFractInchPrecision = 128;
int32_t iNbDecimales = 3;

char szCurFileName[kPathBytes];
char szAutoSaveFileName[kPathBytes];
// This name, the two after it and szTitre are fallbacks: InitBundleKeys writes over them only when
// the bundle has the matching key.
char szCompanionFolder[40] = "Companion";
char szVersionFolder[40] = "Versions";
char szPrefFile[40] = "vornik";
char szSiteURL[100];
int32_t CurrentVersionMS = 0, CurrentVersionLS = 0;
char szProductVersion[20];
char szPrivateBuild[20];
char szTitre[80] = "Vornik";
int32_t iTvSceneMaxObjects = 0;
uint8_t bArchiMode = 0;
int32_t iAutoSaveCurIndex = 1;
char szCurBibName[kPathBytes];
char CurrentOperators[40];

int64_t i64nParam = -1, i64nParam1 = -1, i64nGhostMode = 0;
int32_t iCommandOriginal = 0;
float flGridStep[3] = {1, 1, 1};
int32_t iGridSRatio[3] = {2, 2, 2};
int32_t iMaxItemPopupMenu = 200;
uint8_t bSpeechReconAvailable = 0;
// Mode flags read by Command_IsValid: flag i at 1 makes a command need a permission word i other
// than 0.
uint8_t bFlag[13];

MOUSECONFIG MouseConfig;
// A table of layer pointers: the first LAYER_NBWORKING slots belong to the working layers, and the
// draft layers of layouts follow up to iLastDraftLayer. A slot can be null, so test it before use.
LAYER** pDraftLayer = nullptr;
CLICVIEW* pClicView = nullptr;

uint8_t bMaximized = 1;
uint8_t bAxe2DVisible = 1;
int32_t iObjectAuto = 1;
uint8_t bSelectTopDown = 1;
uint8_t bSmallPalette = 1;
int32_t iAutoSaveEllapse = 15;
int32_t iAutoSaveNbFiles = 3;
float flIncSlow = 1.0f;
float flIncFast = 10.0f;
float flIncSlowAngle = 1.0f;
float flIncFastAngle = 10.0f;
uint8_t bShowCutFacet = 1;
uint8_t bInteractiveShot = 1;
int32_t iZoomLevelNbMax = 100;
uint8_t bNodesOfTheGroup = 0;
float flSplineDrawStep = 0.05f;
float flSplineTo3DStep = 0.05f;
float flZoomFactorAV = 2.0f;
float flZoomFactorAR = 0.5f;
uint8_t bDrawOnPaintWithBitBlt = 1;
uint8_t bDrawWithFastDraw = 1;
uint8_t bDrawWithQuartz = 0;
int32_t iBoxStyle = 1;
int32_t iSelAuto = 62;
int32_t iFilairePlusFacet = 31;
uint8_t bToolTip = 1;
uint8_t bDecoration = 1;
uint8_t bObjectChoise = 0;
float flContrainteAngle = 90.0f;
uint8_t bHorizVerti = 0;
uint8_t bProfilOnly = 0;
uint8_t bProj_Projection = 0;
uint8_t bProj_Liaison = 0;
int32_t iProj_Facette = 3;
uint8_t bIgnoreAutoUpdate = 0;
uint8_t bPovOrImage = 1;
int32_t iUndoNbMax = 0;
uint8_t bOffice97Look = 0;
uint8_t bPolish = 0;
uint8_t bReticuleOnGrid = 0;
float flThermoformageTension = 1.0f;
int32_t iThermoformagePasX = 50;
int32_t iThermoformagePasY = 50;
uint8_t bTranslateDirect = 1;
uint8_t bAutoScale = 0;
int32_t iPovShowFlag = 31;
uint8_t bInsertPolySplitNodes = 1;
int32_t iDDPolySplit = 2;
float flPolySplitLength = 1.0f;
uint8_t bPolySplitByLength = 0;
uint8_t bLayerListOrderAlpha = 0;
uint8_t bCotationShowFrame = 0;
float flContourAutoAngle1 = 1.309f;
float flContourAutoAngle2 = 1.309f;
int32_t iContourAutoAction = 1;
float flStrokeDiscriminant = 0.4f;
uint8_t bSpeechReconON = 0;
uint8_t bOpenVector_Centered = 1;
float flOpenVector_Width = 1.0f;
float flOpenVector_Distance = 1.0f;
uint8_t bMimicAutoCadZoom = 1;
uint8_t bBlockZinOrthoView = 1;
uint8_t bFlashDraw = 1;
uint8_t bFlashMode = 1;
uint8_t bPalPickerFirst = 0;
uint8_t bPalShowUsedColors = 0;
uint8_t bLayerShiftingAllowed = 1;
uint8_t bMinimizeIfInactive = 1;
uint8_t bUseGenieEffectOnWindows = 1;
uint8_t bSoundWhileAutoSaving = 1;
uint8_t bBiblioSetup_Inter = 1;
uint8_t bBiblioSetup_Cub3Pts = 1;
int32_t iDDPolyStep = 36;
int32_t iArcPolyStep = 36;
uint8_t bDisplayBlocksOnDesk = 0;
uint8_t bLayerPositionLocked = 0;
uint8_t bLinkWithEdges = 1;
uint8_t bLinkWithFacets = 1;
uint8_t bLinkTriangulate = 0;
uint8_t bSoundSnaps = 1;
uint8_t bUseFavourite = 0;
uint8_t bUseFlyingCamera = 1;
int32_t iNbMRUFile = 50;
float flLastSelectedScale = 0.02f;
int32_t iNbClicView = 0;
int32_t iCurClicView = 0;
float flClicViewAltitude = 0.0f;
uint8_t bHideTextInFills = 0;
uint8_t bUseVFonts = 0;
uint8_t bFileIsLoading = 0;
uint8_t bRotateDims = 1;
uint8_t bFillSelectedSurfDims = 0;
int32_t iTavrelPreferedCaptureFormat = 1;
uint8_t bExpandPresentations = 1;
int32_t iElevationConge_Type = 1;
int32_t iElevationConge_RadiusType = 1;
int32_t iElevationConge_NbPts = 10;
float flElevationConge_Radius = 10.0f;
float flElevationConge_Radius1 = 10.0f;
float flElevationConge_Height = 1.0f;
uint8_t bElevationConge_Close = 0;
uint8_t bIgnoreStartUpServices = 0;
uint8_t bMeshSimplifiedProfile = 1;
int16_t iMeshViewMaxLevel = 2;
int32_t iNbAlignData = 0;
uint8_t bDeleteSourceObjects = 1;
uint8_t bMakeFacet = 0;

namespace {

// A text cut to fit a buffer of `size` bytes.
void CopyCut(const std::string& text, char* out, size_t size) {
    // One byte is kept for the final zero, so a buffer of 20 takes at most 19 characters. The size
    // must be at least 1, because size - 1 would wrap round for 0.
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

// A bundle information key into a text of `size` bytes; false (and the text unchanged) when it is missing.
bool InfoText(const char* key, char* text, int size) {
    // The caller's buffer is touched only once the key has been found. Callers rely on this by
    // putting their default into the buffer beforehand.
    std::string utf8;
    if (!plat::BundleInfoString(key, utf8)) return false;
    UTIL_CFStringGetCString(utf8, text, size);
    return true;
}

// The fallback serves only a missing key. A key that is present goes through atoi, which reads 12b
// as 12 and a text that does not begin with a number as 0.
int32_t InfoNumber(const char* key, int32_t fallback) {
    char text[64];
    if (!InfoText(key, text, sizeof text)) return fallback;
    return int32_t(std::atoi(text));
}

// The name is a number in string list 128, from which InitVariables fetches the text.
struct DefaultVariable {
    int name;
    float value;
};
// Row i fills pVar[i]. A row added or removed also changes the 11 here and in InitVariables, and
// the two counts set there, whose sum is the table's length (6 + 5).
constexpr DefaultVariable kDefaultVariables[11] = {{1, 1.0f},   {865, 0},     {866, 0},     {867, 1.0f},
                                                   {2, 90.0f},  {652, 0},     {878, 5.0f},  {879, 10.0f},
                                                   {880, 30.0f}, {881, 50.0f}, {882, 70.0f}};

void InitVariables() {
    // The table is first brought down to no entries, so that a repeated call does not start from
    // the old ones. If the second resize fails, the function returns with the two counts below
    // unassigned.
    Variable_Resize(&pVar, &iNbVar, 0);
    if (!Variable_Resize(&pVar, &iNbVar, 11)) return;
    for (int i = 0; i < 11; i++) {
        VARIABLE& v = pVar[i];
        std::memset(&v, 0, sizeof v);
        v.size = 0;
        UTIL_GetIndexedC_String(128, int16_t(kDefaultVariables[i].name), v.name);
        // The last byte is forced to zero, so the name ends inside its field even when the fetched
        // text fills it.
        v.name[sizeof v.name - 1] = 0;
        v.value = kDefaultVariables[i].value;
        v.keep = 1;
    }
    iNbVarImmutable = 6;
    iNbVarMutable = 5;
}

void InitUnitNames() {
    // The strings of list 129 are numbered from 1 and the array from 0: szWorldUnit[0] takes
    // string 1 and szWorldUnit[13] string 14.
    for (int i = 0; i < 14; i++) {
        char text[255];
        UTIL_GetIndexedC_String(129, int16_t(i + 1), text);
        // The fetch is given no size, so it writes into a roomy local buffer, and the text is cut
        // here to the length of a row before the whole row is copied. A row must therefore not be
        // longer than the 255 bytes of that buffer.
        text[sizeof szWorldUnit[i] - 1] = 0;
        std::memcpy(szWorldUnit[i], text, sizeof szWorldUnit[i]);
    }
}

void InitBundleKeys() {
    // Unlike the other keys, a missing site address is replaced with a message, so szSiteURL is
    // not always an address and must not be opened unchecked.
    if (!InfoText("CFVornikSiteURL", szSiteURL, sizeof szSiteURL))
        std::snprintf(szSiteURL, sizeof szSiteURL, "%s", "Can't access Vornik Site");
    // The major revision is read whole, so that a long value does not read as 0.
    CurrentVersionMS = InfoNumber("CFVornikMajorRevision", CurrentVersionMS);
    CurrentVersionLS = InfoNumber("CFVornikMinorRevision", CurrentVersionLS);
    // Both start empty because InfoText leaves them alone when a key is missing. Version 4 with
    // revision 12 gives 4.12; without a revision the text ends in the dot, as in 4. with nothing
    // after it.
    char version[64] = "", revision[64] = "";
    InfoText("CFVornikVersion", version, sizeof version);
    InfoText("CFVornikRevision", revision, sizeof revision);
    CopyCut(std::string(version) + "." + revision, szProductVersion, sizeof szProductVersion);
    CopyCut(revision, szPrivateBuild, sizeof szPrivateBuild);
    InfoText("CFBundleName", szTitre, sizeof szTitre);
    iAutoSaveCurIndex = 1;
    InfoText("Preferences", szPrefFile, sizeof szPrefFile);
    InfoText("Companion", szCompanionFolder, sizeof szCompanionFolder);
    InfoText("VersionsFolder", szVersionFolder, sizeof szVersionFolder);
    iTvSceneMaxObjects = InfoNumber("TavrelMaxObjects", iTvSceneMaxObjects);
    char normals[16] = "";
    InfoText("NormalsMode", normals, sizeof normals);
    // Only the exact word archi turns the mode on; a missing key leaves the text empty and so
    // gives 0.
    bArchiMode = std::strcmp(normals, "archi") == 0 ? 1 : 0;
}

// The position in this list is the slot in pDraftLayer, so the order must match the numbering of
// the working layers. A larger LAYER_NBWORKING without a new name here would leave a null pointer
// for the snprintf in InitDraftLayers.
const char* const kWorkingLayerNames[LAYER_NBWORKING] = {"LAYER_WORKING",  "LAYER_GHOST",    "LAYER_OBJECTBIB",
                                                        "LAYER_COTATION", "LAYER_INSTANCE", "LAYER_LIGHTS",
                                                        "LAYER_SCULPTOR"};

void FreeDraftLayers() {
    if (!pDraftLayer) return;
    // The working layers, then the draft layers of layouts after them: the table is as long as its last slot.
    const int slots = std::max(int(LAYER_NBWORKING), iLastDraftLayer + 1);
    // The layers are freed before the table that holds the only pointers used to reach them here.
    for (int i = 0; i < slots; i++)
        if (pDraftLayer[i]) FreeDDEPtr(pDraftLayer[i]);
    // The table's present size in bytes is passed with a new size of 0, the reverse of the call in
    // InitDraftLayers.
    AllocPtr2_(&pDraftLayer, slots * int(sizeof(LAYER*)), 0);
    pDraftLayer = nullptr;
    // The last index is one below the first, which stands for no layout layers. The slot count
    // above then comes to exactly LAYER_NBWORKING.
    iNbDraftLayer = 0, iFirstDraftLayer = LAYER_NBWORKING, iLastDraftLayer = LAYER_NBWORKING - 1;
}

// Starts by freeing any earlier table, so it can be called again. When a layer cannot be allocated
// its slot is passed over and the others are still filled.
void InitDraftLayers() {
    FreeDraftLayers();
    if (!AllocPtr2_(&pDraftLayer, 0, LAYER_NBWORKING * int(sizeof(LAYER*)))) return;
    for (int i = 0; i < LAYER_NBWORKING; i++) {
        LAYER* layer = static_cast<LAYER*>(AllocDDEPtr(int(sizeof(LAYER))));
        if (!layer) continue;
        // The size recorded in the layer is LAYER_STOREDSIZE, while the block itself is allocated
        // with sizeof(LAYER); the two must not be interchanged.
        layer->iSize = LAYER_STOREDSIZE;
        // The number is 10000 plus the slot: LAYER_GHOST in slot 1 gets 10001.
        layer->iNum = 10000 + i;
        std::snprintf(layer->szName, sizeof layer->szName, "%s", kWorkingLayerNames[i]);
        pDraftLayer[i] = layer;
    }
}

}  // namespace

// Puts the tools, the empty document, the view, the units and the interface settings into their
// starting state. Because it assigns values and does not rely on the initial ones above, settings
// changed before the call are lost; anything loaded from the user's preferences has to come after
// it.
void GLB_InitGlobals() {
    Anim_MovieInfo_Init(&POVMovieInfos);
    PaperSpace_InitPaperSpace(&PaperSpace);
    GLYPH_CreateConvertor();
    THICKPOLY_Init(&ThickPoly);
    SCULPT3D_Init(&Sculpt3D);
    SUBDIV3D_Init(&SubDiv3D);
    PUSH3D_Init(&Push3D);
    BEVEL3D_Init(&Bevel3D);
    INSIDEHOLE_Init(&InnerProfile);
    CONNECT_Init(&Connect3D);
    PIPE_Init(&Pipe3D);
    RINGCUT_Init(&RingCut3D);
    ANA_Init(&AnaglyphData);
    Print_InitPrintEngin();
    i64nParam = -1;
    i64nParam1 = -1;
    i64nGhostMode = 0;

    EditLine_Init();
    DRAW_NorthDefinition_Init();
    LAY_InitTable();
    LAY_Create(-1, 0, 0);  // the empty document starts as a new one does, with layer 0 current
    FacetEdit__MoveDemoFaceTypesToSupportFolder();
    BACKBONE_CopyDemoBackbones();

    pCurPov = &povPers;
    Pov_Init(&povPers);
    Pov_Propose(&povPers, &rectDrawWin);
    // The kind is assigned after both calls on povPers, so 4 stands whatever they put there.
    povPers.iViewKind = 4;

    bMetricDisplay = 1;
    bConvertModele = 0;
    bFootInchType = 0;
    iWorldUnitCode = kUnitMetre;
    bDecimalFract = 0;

    // 72 is preset in both directions and remains in force if the call leaves the values
    // unwritten.
    double h = 72, v = 72;
    plat::MainScreenDpi(&h, &v);
    // The passage through int drops the fraction, so 109.9 becomes 109. Screen and current medium
    // start with the same resolution, and both correctors start at 1.
    flScreenHRes = flCurMediaHRes = float(int(h));
    flScreenVRes = flCurMediaVRes = float(int(v));
    flHCorrector = flVCorrector = 1.0f;

    flZoomFactorAV = 2.0f;
    flZoomFactorAR = 0.5f;
    flIncSlow = 1;
    flIncFast = 10;
    flIncSlowAngle = 1;
    flIncFastAngle = 10;
    bNodesOfTheGroup = 0;

    for (int i = 0; i < 3; i++) {
        flGridStep[i] = 1.0f;
        iGridSRatio[i] = 2;
    }

    InitVariables();

    iFractInchPrecision = 128;
    iZoomLevelNbMax = 100;
    Model_InitZoomLevels();

    // The string is passed as an argument and not as the format, so a percent sign in it is copied
    // literally; a text too long for the buffer is cut.
    std::snprintf(szCurFileName, sizeof szCurFileName, "%s", LS(3));
    szAutoSaveFileName[0] = 0;

    InitUnitNames();
    InitBundleKeys();
    Pal_Init();
    iMaxItemPopupMenu = 200;
    LineStyle_SetDefaultStyle(&csCurrentStyle);
    LineStyle_SetDefaultSizes(&tabUserPens, 1);

    // Clearing the whole record first gives 0 to the fields that are not assigned below.
    std::memset(&MouseConfig, 0, sizeof MouseConfig);
    MouseConfig.iWheelMode = 1;
    MouseConfig.flZoomStep = 1.1;
    MouseConfig.flZoomStepShift = 2.0;
    MouseConfig.iPanStep = 100;
    MouseConfig.iPanStepShift = 500;

    // With all flags at 0 no permission word is consulted, so Command_IsValid then asks only for a
    // FUNC record.
    std::memset(bFlag, 0, sizeof bFlag);

    // The defaults come first, because the next line already reads hwndBar from the same record.
    NoteBook_SetDefaultValues(&NoteBook);
    NoteBook_ActivatePane(NoteBook.hwndBar, 1);

    HelpTagCntlUPP = TTIPS_HelpTagCntlCallBack;  // the help tags of the dialogs' controls
    HelpTagWndUPP = TTIPS_HelpTagWndCallBack;    // the help tags of the desk windows

    Plan_Init();
    Proj_Init();

    InitDraftLayers();
    FacetMerge_Init(&MergeOptions);

    // getenv answers null when the variable is not set, which must not reach snprintf; the name is
    // then empty. A longer one is cut to 39 bytes.
    const char* user = std::getenv("USER");
    std::snprintf(CurrentOperators, sizeof CurrentOperators, "%s", user ? user : "");

    Metrics_CalculGlobales();
}

// Takes down what outlives single documents: speech, the undo system, then the main window. The
// flag is raised first so that it is in force during all the steps that follow.
void GLB_CleanUp() {
    bIgnoreResetNeeded = 1;
    Speech_StopSpeechRecognition(&theSpeechInfo);
    // The undo system is reset before it is freed, and while the main window still exists.
    // Clearing the pointer makes a second call skip this step.
    if (pUndoSystem) {
        UNDO_Reset(pUndoSystem);
        UNDO_Free(pUndoSystem, 1);
        pUndoSystem = nullptr;
    }
    // The handle is cleared after the window is destroyed, so that a second call does not destroy
    // it again.
    if (hwndMain) {
        DestroyWindow(hwndMain);
        hwndMain = nullptr;
    }
}
