// Printing of the model view: the document's page format and print settings, the print parameters (scale, pan,
// pages across and down, centring, layer grouping, resolution), the print job, and the transform that turns the
// drawing window's screen coordinates into page coordinates while a page is drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/printing.h"
#include "windowing/gdi.h"

// The document's print data: its page format and print settings (made on first need), the resolution of the
// job and the pages of the print dialog.
struct DOCUMENTPRINTDATA {
    bool hasFormat = false, hasSettings = false;
    plat::PageFormat format;
    plat::PrintSettings settings;
    double hRes = 300, vRes = 300;
    int32_t firstPage = 1, lastPage = 1, minPage = 1, maxPage = 1;
    int16_t sheet[4] = {0, 0, 0, 0};  // the sheet of the last preview drawing: top, left, bottom, right
};
extern DOCUMENTPRINTDATA DocumentPrintData;

// The automatic scale at screen resolution, and the offset of the page being drawn in the grid of pages.
extern float flScaleAuto;
extern int32_t iPrintPageXCumul, iPrintPageYCumul;

// The print resolutions offered, in dots per inch.
constexpr int kPrintResolutions[14] = {72, 225, 300, 360, 508, 600, 720, 1200, 1440, 1600, 2400, 2880, 4800, 9600};
// The resolution a page too large for the drawing is reduced to, from F = resolution x 32767 / the larger side.
int Print_ReducedResolution(int f);

// The start-up values of the print data and parameters (the preview's saved set too).
int Print_InitPrintEngin();
// Makes sure the record has a page format: the first printer's first A4 paper, else its first paper, else A4.
int Print_SetupPageFormat(DOCUMENTPRINTDATA* record);
// The page set-up dialog on the record's page format: 1 when the user accepted.
bool Print_Setup(int disable, int sheet, void* window, DOCUMENTPRINTDATA* record);
// The print dialog for a job: 1 when accepted, the record then holds the settings and the pages.
bool Print_Dialog(const char* jobName, DOCUMENTPRINTDATA* record);
// Prints the model view. dialog 1 runs the print dialog first; otherwise kind 0 prints to the destination of the
// print settings, kind 1 opens a PDF of the job in the desktop's viewer, kind 2 writes a PDF file (target: its
// path, or empty to ask for one) and kind 3 makes a robot of the view and writes its PDF. 1 when printed.
bool Print_Print(int dialog, int kind, const std::string& target);

// One page of the job drawn as vectors: a white page of w x h job pixels, the drawing procedure given a port on
// it, then the page ended. False when the page could not be made or ended.
bool Print_DrawVectorPage(plat::PrintJob* job, int w, int h, const std::function<void(GrafPtr)>& draw);

// x' = ax x + bx, y' = ay y + by on every screen point of the printable layers (drawn nodes and clipped
// segments), their screen extents recomputed.
void Print_TransformPrintableScreen(double ax, double bx, double ay, double by);
// The screen points of the printable layers kept, and put back exactly (their extents recomputed).
std::vector<float> Print_KeepScreen();
void Print_RestoreScreen(const std::vector<float>& kept);

// The screen box of the layers in scope {left, top, right, bottom} in floats (a drawing far larger than the window
// does not wrap as the 16-bit extents would); the plane grid's box when no layer has a drawn point. Whether one
// has.
bool Print_GroupScreenBox(double box[4]);

// While a job draws: a point laid out as a node (x, y, z, screen x, screen y) from screen to page coordinates
// and back; float extents by the horizontal scale; the scale of scale-dependent sizes.
void Print_AdjustNodeScreenCoord(float* point);
// Outside printing: a point (x, y in slots 3 and 4) projected on the window, put where the layers' screen points are
// now mapped by Print_TransformPrintableScreen (a picture being drawn), and back; unchanged when none is.
void Print_MapScreenPoint(float* point);
void Print_MapBackScreenPoint(float* point);
void Print_AdjustBackNodeScreenCoord(float* point);
void Print_AdjustFLEXTENSION(float* extent, float* second);
float Print_GetScale();
