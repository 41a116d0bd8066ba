// The area reports: the loop of selected nodes (perimeter, area, the sides that are vectors, the selected vectors'
// length; its sides labelled on the drawing window's overlay) and the summed area of the selected facets. Both go
// to the status bar, to a message sheet on the drawing window and to the clipboard.
#pragma once

#include <cstdint>
#include <string>

struct LAYER;

// The summed area of the selected facets of every user layer, in square model units; with report 1 it is also
// shown in the display unit.
float Polygon_SurfaceSelection(unsigned char report);

// The texts the reports show (the figures in the display units); used by the reports and their tests.
std::string AreaReport_LoopText(const LAYER* layer, int count, const int32_t* nodes, float area);
std::string AreaReport_FacetText(float total);
// The loop report of Polygon_Surface with the report flag: the overlay labels, the status bar, the sheet and the
// clipboard.
void AreaReport_ShowLoop(const LAYER* layer, int count, const int32_t* nodes, float area);
// The last report shown (for the test hook).
const std::string& AreaReport_Last();

// Installs the facet area command.
void AreaReport_InstallCommands();
