// Zoom, pan, fit and the view type, and the ring of the orthographic zoom states already visited.
#pragma once

#include <cstdint>

#include "model/model.h"

struct ZOOMLEVEL {
    float flScale;
    float flPanX, flPanY;
    int32_t iViewType;
    float flDimScale;
};

extern ZOOMLEVEL* pZoomLevel;   // iZoomLevelNbMax entries
extern int iZoomLevelCur;       // -1: empty
extern int iZoomLevelBegin, iZoomLevelEnd;

// Model_Zoom flags (paper space only).
enum : int {
    ZOOM_SCROLLPDF = 0x100,
    ZOOM_TRANSPARENCY = 0x800,
};

int Model_Zoom(float factor, const MODELRECT* rect, int flags, int value);
void Model_ZoomFenetre(const MODELRECT* dragged, const MODELRECT* rect);
int Model_GetNewTarget(float sx, float sy, float* outTarget, unsigned char selection, const MODELRECT* rect);
void Model_AddToZoomLevel();
void Model_RestoreZoomLevel(unsigned char back);
void Model_SetView(int viewType);
int Model_FitInWindow(const MODELRECT* rect, unsigned char selection);
// The drawing rectangle less the margin that a fitted model keeps around it: 50 pixels, or a tenth of the
// smaller side of a small window.
MODELRECT Model_FitFrame();
// The whole model fitted inside that frame.
int Model_FitAll();
// Whether every drawn point of the model lies inside the drawing rectangle (also true for an empty model).
bool Model_WhollyShown();
void Model_FitInQDPLane();
int Model_Pan(int dx, int dy);
// Allocates the ring for iZoomLevelNbMax entries and empties it (start-up).
int Model_InitZoomLevels();
