// Relief images of the current perspective view: an anaglyph (the red channel from one eye's view, green and blue
// from the other's, for red-cyan glasses) or a stereo pair (the two eye views side by side). Each eye view is the
// view drawn from the eye moved sideways by half the stereo base, into an image of the drawing window's size. The
// result replaces the model in the drawing window while the relief window is open and is saved as PNG files
// numbered in a folder beside the document (or on the desktop).
#pragma once

#include <cstdint>
#include <string>

#include "model/model.h"
#include "platform/graphics.h"
#include "windowing/gdi.h"
#include "windowing/window.h"

struct POV;

struct ANAGLYPHDATA {
    char szAnaglyphName[40];
    char szStereoPairName[40];
    float flStereoBase;        // centimetres between the eyes
    int32_t iAlgorithm;        // 1 Color, 2 HalfColor, 3 Grayed, 4 Dubois
    uint8_t bLeftFirst;        // the first view from the eye left of the viewing direction
    uint8_t bAnaglyph;         // 1 anaglyph, 0 stereo pair
    uint8_t bOpenAfterSave;
    uint8_t bHideBars;
    int32_t iPairWidth;        // pixels of each half of a pair
    int32_t iPairGap;          // pixels between the halves
    POV* pReliefPov;
    int32_t iRenderType;
    float leftEye[3], rightEye[3];
    plat::PixelMap* reliefImage;
    HWND hwndRelief;
    int16_t rectRelief[4];     // top, left, bottom, right of the window last shown; top = bottom: none
    uint8_t digitBase, digitPixels, digitCm, digitGap;
    float flDisplayScale;
    uint8_t bBarsWereVisible;
};
extern ANAGLYPHDATA AnaglyphData;

void ANA_Init(ANAGLYPHDATA* d);
// The two eyes from the point of view's eye, target and the stereo base.
void ANA_ComputeEyes(ANAGLYPHDATA* d);
// The base that suits a view whose nearest point lies `distance` model units away: 2 % of it, 6.5 cm at least.
float ANA_SuggestedBase(float distance);
// The anaglyph of two views of one size (0xAARRGGBB words), into the first; alpha becomes 255.
void ANA_CombinePixels(uint32_t* first, const uint32_t* second, size_t count, int algorithm);
// The relief of the current mode from the point of view (reliefImage replaced); false when no view could be drawn.
bool ANA_CalcAnaGlyph(ANAGLYPHDATA* d);
bool ANA_CalcStereoPair(ANAGLYPHDATA* d);
// The next free name in the folder for the current mode ("Anaglyph-000 (6.5cm-Color).png").
std::string ANA_FileName(ANAGLYPHDATA* d, const std::string& folder);
// Saves reliefImage as PNG: 1, or 0 after a beep (no image, no folder, the file could not be written).
int ANA_SaveRelief(ANAGLYPHDATA* d);
// Draws reliefImage centred into the port; false when there is none.
bool ANA_DisplayImage(GrafPtr port, const MODELRECT* clientRect);

// The relief window on the point of view (modeless); returns at once.
void ANA_MainDialog(POV* pov);
