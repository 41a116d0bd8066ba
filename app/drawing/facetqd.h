// Facets drawn outside the path-based pass: the priority list painted into a port by the pixel-port pass, the
// contour of a cut piece, the selected facets' highlight and their normal arrows in the overlay.
#pragma once

#include "model/model.h"
#include "platform/graphics.h"
#include "windowing/gdi.h"

// The pixel-port pass's painting of the priority list; 0 when the user stopped, else 1. A long list painted into a
// picture of its own is painted on several cores, the same picture: Facet_DrawThreads of them (0, the default, as
// many as the machine has, at most 8; 1 paints facet by facet on this thread).
extern int Facet_DrawThreads;
int Facet_DrawPriority(GrafPtr port, const MODELRECT* clipRect, const MODELRECT* view, int flags);
// The fill colour of a facet in the pixel-port pass for the light level (0 to 32767) and shade.
RGBColor Facet_PriorityColour(const FACET* f, float light, int shade);

// The contour of a cut piece (nodes in loop order, virtual edges skipped) in the drawing window's overlay. In the
// pixel-port pass the contours are drawn a frame at a time, and not at all while the overlay is off the screen:
// Facet_ShowContours draws those still waiting, at the end of the work that placed them. A frame is drawn on a thread
// of its own while the work goes on: Facet_WaitContours waits for it, and the work calls it before it lets the window
// system's events (among them the overlay's paint) be handled; Facet_ContoursBeingDrawn says whether it would wait.
extern int iContourCount;
void Facet_AfficherContour(LAYER* layer, const FACET* f);
void Facet_WaitContours();
bool Facet_ContoursBeingDrawn();
void Facet_ShowContours();
// The selected facets of the user layers filled translucently into the context (blue for planar ones, red for the
// others); 0 when a selection count has no list.
int Facet_DrawSelection(plat::Context* c, const MODELRECT* clipRect);
// What a node selection takes in, shown with it: the vectors whose two ends are selected, stroked over in the
// selection's red, and the facets all of whose corners are selected (and that the facet selection does not fill
// already), filled in its translucent blue.
void DRAW_SelectedVectorsAndFacets(plat::Context* c, LAYER* layer, const MODELRECT* clipRect);
// A red arrow along the facet's normal from its barycentre, 22.5 pixels long (each extent at most 45).
void Facet_DrawNormale(plat::Context* c, LAYER* layer, int facet);
// The normal arrows of every selected facet of the user layers, in the drawing window's overlay.
void Facet_SelectionShowNormale();
// Every edge of every selected facet of the user layers drawn in the drawing window's port: style 2 where a vector
// joins the two nodes, style 0 where none does.
void Facet_SelectionShowContour();
