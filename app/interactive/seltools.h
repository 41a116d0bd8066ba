// The selection tools of the engine: the polygon drawn by clicks, the closed contour of vectors around a click
// (ordered and measured, or added as it comes), the region between clicked outlines filled, the walk of the current layer through the layers of the selection,
// and the facet made of clicked nodes.
#pragma once

#include <cstdint>

#include "interactive/script.h"

extern SCRIPT scriptSelByPolygon[24], scriptSelectByContour[12], SelectByContourNoOrient[12],
    scriptSelectionRotateLayers[24], scriptAddFacet[48], scriptMakeHollowedContour[20];

// Selects what lies inside the polygon of the tool's picks (their window points, in order); Shift keeps the
// selection there was. Always 1.
uint8_t Interactive_SelByPolygon(const SCRIPT* step);
// The closed contour of vectors around the first pick: selected alone, in chain order, its length in the status
// bar and on the clipboard. 0 when there is none or its layer is locked.
uint8_t Interactive_SelectByContour(const SCRIPT* step);
// The contour around the first pick replaces its layer's node selection; with Shift, it is toggled in it.
uint8_t Interactive_SelectByContourNoOrient(const SCRIPT* step);

// The hollowed contour: each pick of an object of the current layer adds its outline as a profile (0, a beep, when
// the pick left no selection there or the layer is locked); the retained ghost shows the profiles; in the
// epilogue, unless cancelled, the outer profiles around their holes become the object "PNG_HOLES" and are filled
// with triangles (one undo step). The epilogue's action always lets the epilogue go on.
uint8_t Interactive_HollowAddProfile(const SCRIPT* step);
uint8_t Interactive_HollowDrawProfile(int);
uint8_t Interactive_HollowCalculateSelection(const SCRIPT* step);

// The polygon selection, started by the drawing window when its selection tool is the polygon: the press point is
// the first corner.
void Interactive_StartSelByPolygon();

// Fills the tables and installs the commands 663, 733, 773, 806 (the hollowed contour) and 813.
void SelTools_Install();
