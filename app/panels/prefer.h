// The preferences dialog: one window of five panels (general settings; model unit and display; screen
// calibration; printing, fading, start-up, mesh display and the dimension fonts; the mouse) that edits copies of
// the settings. The shell fills a PREFERMEMO and a METRICS record from the globals (Prefer_FillRecords), runs the
// dialog on them and, on OK or the favourites button, copies them back (Prefer_ApplyRecords).
#pragma once

#include <cstdint>
#include <string>

#include "shell/globals.h"
#include "windowing/window.h"

struct PREFERMEMO {
    int32_t decimals;                      // iNbDecimales, 0 to 6
    double slowStep, fastStep;             // flIncSlow, flIncFast
    double slowAngle, fastAngle;           // flIncSlowAngle, flIncFastAngle
    uint8_t autosave;                      // bAutoSave
    int32_t autosaveInterval;              // iAutoSaveEllapse, minutes 1 to 999
    int32_t autosaveFiles;                 // iAutoSaveNbFiles, 1 to 999
    std::string autosaveFolder;            // where the autosave writes (File_AutoSaveFolder), UTF-8
    uint8_t allLayerNodes;                 // bNodesOfTheGroup
    uint8_t nodeNumbers;                   // bNodesNumbers
    uint8_t cutFacets;                     // bShowCutFacet
    int32_t facetCreation;                 // iFacetAuto
    int32_t objectCreation;                // iObjectAuto
    int32_t boxStyle;                      // iBoxStyle
    int32_t viewFlag;                      // bit 7 of the current point of view's flags, in bit 0
    uint8_t triangles;                     // bFacetTriangle
    int32_t undoSteps;                     // iUndoNbMax
    uint8_t interactiveShot;               // bInteractiveShot
    uint8_t directTranslation;             // bTranslateDirect
    uint8_t paintThroughImage;             // bDrawOnPaintWithBitBlt (no control)
    uint8_t fastDrawing;                   // bDrawWithFastDraw
    uint8_t quartzDrawing;                 // bDrawWithQuartz
    uint8_t updateCheck;                   // not bIgnoreAutoUpdate
    uint8_t zoomAboutMouse;                // bMimicAutoCadZoom
    uint8_t blockThird;                    // bBlockZinOrthoView
    uint8_t flashMode;                     // bFlashMode
    uint8_t layerShifting;                 // bLayerShiftingAllowed
    uint8_t minimise;                      // bMinimizeIfInactive
    uint8_t fadeBars;                      // bAutoFadeDialogBars
    uint8_t windowEffects;                 // bUseGenieEffectOnWindows
    uint8_t autosaveSound;                 // bSoundWhileAutoSaving
    uint8_t selectionOrder;                // bSelectTopDown
    uint8_t skipStartUp;                   // bIgnoreStartUpServices
    int32_t fadeDelay;                     // iAutoFadeDelay, milliseconds
    int32_t printMode, printCount;         // PrintPrefs
    MOUSECONFIG mouse;                     // MouseConfig
    uint8_t meshProfile;                   // bMeshSimplifiedProfile
    int32_t meshLevel;                     // iMeshViewMaxLevel
    uint8_t favourites;                    // bUseFavourite
    uint8_t flyingCamera;                  // bUseFlyingCamera
};

// The metric settings the units and calibration panels edit (the doubles mirror float globals).
struct METRICS {
    int32_t unit;                          // iWorldUnitCode
    uint8_t convert;                       // bConvertModele
    uint8_t metricDisplay;                 // bMetricDisplay
    uint8_t footInchType;                  // bFootInchType
    uint8_t decimalFract;                  // bDecimalFract
    double hRes, hCorrector;               // flScreenHRes, flHCorrector
    double vRes, vCorrector;               // flScreenVRes, flVCorrector
    double scale;                          // the current point of view's orthographic scale
    double hPixPerCm, vPixPerCm;           // flHPixPerCm, flVPixPerCm
    double cmPerUnit;                      // flCurrentModelUnitToCm
    double unused[7];
    double diagonal;                       // flScreenDiagonal, inches
};

// The dialog's window while it is open (else null): the snap options bar and the speech recogniser post their
// commands to it (notification class NTFY, kind 2) instead of running them.
extern HWND hwndPrefsTb;

// Runs the dialog on the two records, first on `panel` (1 to 5); *lastPanel receives the panel shown at the end.
// Answers 1 for OK, 2 for Cancel, 3 for the favourites button. The records are edited in place whatever the result.
int Prefer_DialogMain(PREFERMEMO* prefs, METRICS* metrics, int panel, int* lastPanel);
// The panel shown while the dialog is open (0 when closed).
int Prefer_Panel();

void Prefer_FillRecords(PREFERMEMO* prefs, METRICS* metrics);
// Copies the records back to the globals with their side effects (drawing back end, undo reset, autosave timer,
// unit change and model conversion, the unit in the status bar, redraw).
void Prefer_ApplyRecords(const PREFERMEMO& prefs, const METRICS& metrics);
// What commands 391 (panel 1) and 532 (panel 2) do: fill, run, apply on OK and favourites, and on favourites also
// write the favourites preferences.
void Prefer_Run(int panel);

// Formulas of the units panel, in single precision as the shell computes them.
// The length of 300 pixels in centimetres for a resolution and its corrector.
float Metrics_CalibrationLength(double resolution, double corrector);
// The calibration from the screen diagonal (inches) and its pixels: the pixel pitch in inches (0 when the input is
// not usable) and the corrector that makes 72 dpi true.
double Metrics_PixelPitch(double diagonal, int width, int height);
