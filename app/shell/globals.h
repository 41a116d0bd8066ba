// Settings globals: their start-up values (GLB_InitGlobals) and the ones the preferences store overwrites.
// Settings whose owning module exists elsewhere are declared there (model, view, panels, windowing); the ones
// below have no other owner yet.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Display of lengths.
extern uint8_t bMetricDisplay;      // 1: metric display; 0: feet and inches
extern uint8_t bConvertModele;      // convert the model when its unit changes
extern uint8_t bFootInchType;       // 1: feet and inches; 0: inches
extern uint8_t bDecimalFract;       // 1: decimal inches; 0: fractions
extern int32_t iFractInchPrecision; // denominator of the finest inch fraction (128)
extern int32_t iNbDecimales;        // decimals shown in numbers

// ---- Documents and the bundle's information keys.
// The current document's path as the file system's bytes, never passed through Mac Roman (the untitled document's
// name LS 3 while it has no file), and the autosave copy's path, likewise. Paths are held whole: the buffers take
// the longest path the system opens. A text in Mac Roman that names the document converts it.
constexpr size_t kPathBytes = 4096;
extern char szCurFileName[kPathBytes];
extern char szAutoSaveFileName[kPathBytes];
extern char szCompanionFolder[40];  // the companion folder beside a document
extern char szVersionFolder[40];
extern char szPrefFile[40];         // the preference domain
extern char szSiteURL[100];
extern int32_t CurrentVersionMS, CurrentVersionLS;
extern char szProductVersion[20];
extern char szPrivateBuild[20];
extern char szTitre[80];
extern int32_t iTvSceneMaxObjects;
extern uint8_t bArchiMode;
extern int32_t iAutoSaveCurIndex;
extern char szCurBibName[kPathBytes];  // current object library file
extern char CurrentOperators[40];   // the operator whose time is counted

// ---- Tools, grid, menus, mode flags, speech.
extern int64_t i64nParam, i64nParam1, i64nGhostMode;
extern int32_t iCommandOriginal;   // the dimension type the dimension tool makes, read when it starts
extern float flGridStep[3];
extern int32_t iGridSRatio[3];
extern int32_t iMaxItemPopupMenu;
extern uint8_t bSpeechReconAvailable;
extern uint8_t bFlag[13];

// The wheel behaviour of the drawing window (stored whole in the preferences, 184 bytes big-endian).
struct MOUSECONFIG {
    int32_t iWheelMode;        // 1: the wheel zooms
    double flZoomStep;         // zoom factor per wheel step
    double flZoomStepShift;    // the same with Shift
    int32_t iPanStep;          // pixels
    int32_t iPanStepShift;
    // Mouse buttons 4 to 12: the key recorded for each (character, virtual key code, modifiers; key code 0: none)
    // and the command each runs (below 300: none, the key's command then).
    int32_t buttonKey[9][3];
    int32_t buttonCommand[9];
    uint8_t reserved[12];
};
constexpr int kMouseConfigStoredSize = 184;
extern MOUSECONFIG MouseConfig;

// The working layers of paper space: 7 records numbered 10000 to 10006, named as the model's working layers.
struct LAYER;
extern LAYER** pDraftLayer;

// A camera lens preset (52 bytes stored, big-endian).
struct CLICVIEW {
    char szName[40];
    float flFocal;
    float flFilmWidth;
    float flFilmHeight;
};
constexpr int kClicViewStoredSize = 52;
extern CLICVIEW* pClicView;  // iNbClicView presets on a sized heap block

// ---- Preferences without another owner yet.
extern uint8_t bMaximized;
extern uint8_t bAxe2DVisible;
extern int32_t iObjectAuto;
extern uint8_t bSelectTopDown;
extern uint8_t bSmallPalette;
extern int32_t iAutoSaveEllapse;
extern int32_t iAutoSaveNbFiles;
extern float flIncSlow;
extern float flIncFast;
extern float flIncSlowAngle;
extern float flIncFastAngle;
extern uint8_t bShowCutFacet;
extern uint8_t bInteractiveShot;
extern int32_t iZoomLevelNbMax;
extern uint8_t bNodesOfTheGroup;
extern float flSplineDrawStep;
extern float flSplineTo3DStep;
extern float flZoomFactorAV;
extern float flZoomFactorAR;
extern uint8_t bDrawOnPaintWithBitBlt;
extern uint8_t bDrawWithFastDraw;
extern uint8_t bDrawWithQuartz;
extern int32_t iBoxStyle;
extern int32_t iSelAuto;
extern int32_t iFilairePlusFacet;
extern uint8_t bToolTip;
extern uint8_t bDecoration;
extern uint8_t bObjectChoise;
extern float flContrainteAngle;
extern uint8_t bHorizVerti;
extern uint8_t bProfilOnly;
extern uint8_t bProj_Projection;
extern uint8_t bProj_Liaison;
extern int32_t iProj_Facette;
extern uint8_t bIgnoreAutoUpdate;
extern uint8_t bPovOrImage;
extern int32_t iUndoNbMax;
extern uint8_t bOffice97Look;
extern uint8_t bPolish;
extern uint8_t bReticuleOnGrid;
extern float flThermoformageTension;
extern int32_t iThermoformagePasX;
extern int32_t iThermoformagePasY;
extern uint8_t bTranslateDirect;
extern uint8_t bAutoScale;
extern int32_t iPovShowFlag;
extern uint8_t bInsertPolySplitNodes;
extern int32_t iDDPolySplit;
extern float flPolySplitLength;
extern uint8_t bPolySplitByLength;
extern uint8_t bLayerListOrderAlpha;
extern uint8_t bCotationShowFrame;
extern float flContourAutoAngle1;
extern float flContourAutoAngle2;
extern int32_t iContourAutoAction;
extern float flStrokeDiscriminant;
extern uint8_t bSpeechReconON;
extern uint8_t bOpenVector_Centered;
extern float flOpenVector_Width;
extern float flOpenVector_Distance;
extern uint8_t bMimicAutoCadZoom;
extern uint8_t bBlockZinOrthoView;
extern uint8_t bFlashDraw;
extern uint8_t bFlashMode;
extern uint8_t bPalPickerFirst;
extern uint8_t bPalShowUsedColors;
extern uint8_t bLayerShiftingAllowed;
extern uint8_t bMinimizeIfInactive;
extern uint8_t bUseGenieEffectOnWindows;
extern uint8_t bSoundWhileAutoSaving;
extern uint8_t bBiblioSetup_Inter;
extern uint8_t bBiblioSetup_Cub3Pts;
extern int32_t iDDPolyStep;
extern int32_t iArcPolyStep;
extern uint8_t bDisplayBlocksOnDesk;
// The layer icons keep their places in the layer window (a setting of the document).
extern uint8_t bLayerPositionLocked;
extern uint8_t bLinkWithEdges;
extern uint8_t bLinkWithFacets;
extern uint8_t bLinkTriangulate;
extern uint8_t bSoundSnaps;
extern uint8_t bUseFavourite;
extern uint8_t bUseFlyingCamera;
extern int32_t iNbMRUFile;
extern float flLastSelectedScale;
extern int32_t iNbClicView;
extern int32_t iCurClicView;
extern float flClicViewAltitude;
extern uint8_t bHideTextInFills;
extern uint8_t bUseVFonts;
extern uint8_t bFileIsLoading;   // set while a document is read: no question about its contents then
extern uint8_t bRotateDims;
extern uint8_t bFillSelectedSurfDims;
extern int32_t iTavrelPreferedCaptureFormat;
extern uint8_t bExpandPresentations;
extern int32_t iElevationConge_Type;
extern int32_t iElevationConge_RadiusType;
extern int32_t iElevationConge_NbPts;
extern float flElevationConge_Radius;
extern float flElevationConge_Radius1;
extern float flElevationConge_Height;
extern uint8_t bElevationConge_Close;
extern uint8_t bIgnoreStartUpServices;
extern uint8_t bMeshSimplifiedProfile;
extern int16_t iMeshViewMaxLevel;
extern int32_t iNbAlignData;
extern uint8_t bDeleteSourceObjects;
extern uint8_t bMakeFacet;

// Sets every global default and makes the seven working layers. Called once at start-up.
void GLB_InitGlobals();
// The last step of quitting, after the preferences are saved: the object manager ignores further changes, the
// undo system is emptied and freed, the main window is disposed of.
void GLB_CleanUp();
