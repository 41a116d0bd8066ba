// Drawing the paper sheet of the layout editor (the shadowed sheet, its printer pages, the views with their
// documents, borders and the current view's corner marks), the frames of views and their hit tests, and the
// printing of a sheet: one printed page per printer page, the views first, then the draft layer's geometry.
// Printed pages keep their lines, fills and text as vectors; images stay images.
#pragma once

#include <string>

#include "viewpoints/layout.h"
#include "windowing/gdi.h"

// Installs the sheet as the drawing window's paper-space background.
void Layout_InstallDrawing();
void Layout_DrawPaperSheet(GrafPtr port);

// The frame outline of a view in window coordinates (the frame object's nodes as last projected); false when the
// view has no frame object.
bool VIEW_GetContour(const LAYOUT* layout, int index, std::vector<plat::PointF>* points);
// The view under a window point: the frontmost behind the start (the current view) first, then from the front.
int VIEW_MatchBySurface(const LAYOUT* layout, int x, int y, int start);
int VIEW_MatchByCurrentView(const LAYOUT* layout, int x, int y);

// A view's label: the text in red Arial of 18 points times `scale`, centred on the point, its baseline through it.
void Layout_DrawHIDDENString(plat::Context* c, const std::string& textUtf8, float x, float y, double scale);

// Pixels of the current output medium per centimetre of paper.
double Layout_PixelsPerCm();

// Destination codes of a sheet's print.
enum : int {
    kLayoutToPrinter = 1097,
    kLayoutToPreview = 1098,
    kLayoutToPdf = 1099,
    kLayoutToEps = 1100,
    kLayoutToTempPdf = 1108,
    kLayoutToExportsPdf = 1170,
};
// Prints the sheet; for file outputs *path (when given) receives the file written. 1 when printed.
int Layout_PrintPaperSheet(LAYOUT* layout, int code, std::string* path, uint8_t ask);
