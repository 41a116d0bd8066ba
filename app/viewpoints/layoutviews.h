// Layout views made from the model and moved about: robotizing the model's view into a view of the edit layout
// (its PDF printed, or captured from the display engine, and a robot kept to make it again), updating views from
// their robots, how a view shows its document (zoom, rotation, opacity), copying and pasting views through the
// clipboard, and the view editor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "viewpoints/layout.h"

// The drawing window captured as a one-page PDF of its size in points; false when there is no picture or the
// file cannot be written. The page size is given back.
bool Layout_WriteCapturePdf(const char* path, double* width = nullptr, double* height = nullptr);

// The model's current view into the view `index` of the layout, or into a new view placed in the sheet's free room
// (a printed view with the PDF's size, a captured 3D picture made smaller to fit). 1 when the view shows the new
// PDF.
int VIEW_GetCurrentPOVandRobotize(LAYOUT* layout, int index);
int VIEW_GetCurrentPOVandRobotizeInNewView(LAYOUT* layout);
// A robot file chosen by the user attached to the view and its PDF made. Always 1.
int VIEW_GetRobotFromFileForView(LAYOUT* layout, int index);

bool VIEW_HasRobot(const LAYOUT* layout, int index);
bool Layout_HasViewsWithRobot(const LAYOUT* layout);
// Every view brought up to date; with `leave`, out of the layout editor meanwhile, robots made again.
void Layout_UpdateAllViews(LAYOUT* layout, uint8_t leave);

// How the view shows its document (a view without document keeps its zoom). Each change redraws the sheet.
void VIEW_Zoom(LAYOUT* layout, int index, float factor);
void VIEW_Rotate(LAYOUT* layout, int index, float radians, uint8_t add);
// While a view is turned by the mouse: the turn shown on top of its rotation, not stored (a null layout ends it).
// Each change redraws the sheet.
void VIEW_PreviewRotation(const LAYOUT* layout, int index, double radians);
double VIEW_PreviewRotationOf(const LAYOUT* layout, int index);
// Opacity by percent, set or added, kept within 0 to 1. Always 1.
int VIEW_SetTranparency(LAYOUT* layout, int index, int percent, uint8_t absolute);

// Copying and pasting: the private clipboard flavour "MEPV", in host order: the count n of frame nodes, the n
// nodes (24 bytes each), the view's record in its stored form (456 bytes), the robot's size L and its block, then
// the alias's size A and its bytes (the document found again by the paste).
std::vector<uint8_t> VIEW_CopyFlavour(const LAYOUT* layout, int index);
void VIEW_Copy(LAYOUT* layout, int index);
void VIEW_Paste(PAPERSPACE* ps);
// Pastes a flavour block into the edit layout; 1 when a view was made. A block that its sizes run past is refused.
int VIEW_PasteFlavour(PAPERSPACE* ps, const uint8_t* block, size_t size);
// The settings of a view copied into a freshly made one (its number kept, its documents left to be opened).
void VIEW_Clonate(VIEW* target, const VIEW& source);

// The view editor of the current view: 1 OK, 2 Cancel (the view as it was).
int VIEW_ViewEditor(LAYOUT* layout, int index);

// PDF pages of a view: the page dialog (its chosen page, 1 by default), the pages the document reports (0 without a
// PDF), the page chosen in the dialog, and a step of the mouse wheel (a positive step goes to an earlier page; 1
// when the view shows a PDF).
namespace plat {
struct PdfDocument;
}
int Layout_GetPDFDocumentPageNumber(const plat::PdfDocument* doc, int32_t count, const VIEW* view);
int VIEW_CountPagesInPDFDOcument(const LAYOUT* layout, int index);
void VIEW_ChangeDisplayedPDFPage(LAYOUT* layout, int index);
int VIEW_ScrollPDFPage(LAYOUT* layout, int index, int step);

// The mouse on the sheet: a double click makes the view under it current (Shift on the current view deselects it,
// Command opens its editor); the wheel over the current view zooms its document about the mouse, with Option
// changes its opacity, with Command steps its PDF's pages. Both answer true when they took the event.
bool VIEW_DoubleClick(int x, int y, uint32_t modifiers);
bool VIEW_WheelOverCurrentView(float factor, int step, int x, int y, uint32_t modifiers);
// The document zoomed by the factor about the window point (x, y), which stays over the same point of it.
void VIEW_ZoomOnPoint(LAYOUT* layout, int index, float factor, int x, int y);
// The document moved by a mouse movement of (dx, dy) pixels, so that it follows the pointer.
void VIEW_Pan(LAYOUT* layout, int index, int dx, int dy);
// The part of the document inside a rectangle of the window fills the view's frame: zoomed by the smaller of the
// frame's and the rectangle's height and width ratios, the rectangle's centre brought to the frame's centre.
void VIEW_ZoomFenetre(LAYOUT* layout, int index, const MODELRECT* rect);
// The drawing window's hooks for the current view of the edit layout.
bool VIEW_PointInCurrentView(int x, int y);
void VIEW_PanCurrentView(int dx, int dy);
void VIEW_ZoomCurrentViewToRect(const MODELRECT* rect);
// The whole sheet redrawn 300 ms after the last of a run of changes (timer 9 of the drawing window).
void Layout_ResetRedrawTimer();
// The transparency slider of the view's document, shown with its middle under the mouse (transparency in
// percent: the opacity is 1 - value / 100).
void VIEW_GetTransparency(PAPERSPACE* ps, LAYOUT* layout, int index);

// The files made for a view by its robot moved to the Trash: its robot file (`robotFile`) and the robot's PDF
// (`document`). A view without robot, or whose robot names no PDF, has none.
void VIEW_DeleteAttachements(LAYOUT* layout, int index, uint8_t robotFile, uint8_t document);
// The same for every view of layout `index` of paper space, then the layout's thumbnail and exported image.
void Layout_DeleteAllViewsAttachements(PAPERSPACE* ps, int index, uint8_t robotFiles, uint8_t documents);
