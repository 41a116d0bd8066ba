// What the two cage palettes (the sculpt palette and the subdivision palette) share: the subdivision of their
// cage by the settings, the smooth surface drawn as a ghost over the view, their fields and their window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sculpt/sculpt3d.h"
#include "windowing/dialog.h"

// The subdivisions of the settings' kind, writable.
int16_t& CAGEPALETTE_KindCount(SCULPT3D* settings);
// Subdivides the library's current cage by the settings' kind and count; level becomes the levels made + 1.
void CAGEPALETTE_Subdivide(SCULPT3D* settings);
// The surface at the settings' level in the overlay's tool context: the facets an operation made filled with a
// light cyan (showFacets), their visible sides in red, the hidden sides too (showEdges). The triangle,
// quadrangle and polygon count goes to the palette's 'NbFa' label. 0 when nothing was drawn.
int CAGEPALETTE_DrawGhost(SCULPT3D* settings);
// Clears the tool ghost.
void CAGEPALETTE_ClearGhost();
// The settings into the palette's fields and back; a field that does not read beeps and leaves false.
void CAGEPALETTE_ShowValues(SCULPT3D* settings);
bool CAGEPALETTE_ReadValues(SCULPT3D* settings);
// The palette's place into the settings, and the window destroyed (window cleared).
void CAGEPALETTE_CloseWindow(SCULPT3D* settings);
struct LAYER;
// The settings' crease weight on the layer's cage edges whose two nodes are selected (vectors there): into both
// facets of each edge, or without bothSides only into the one on its descending side when there is one, else the
// other; never into an excluded facet. A layer without facets beeps.
void CAGEPALETTE_ApplyCrease(SCULPT3D* settings, LAYER* layer, bool bothSides);
// The crease weight of the first selected edge of the layer that has a facet on it (10 for an edge on the cage's
// border: one facet only, or an excluded one); false when there is none.
bool CAGEPALETTE_CreaseOfSelectedEdge(LAYER* layer, float* weight);

// The wheel over a palette field: a step of the wheel (already signed) taken off the value, by 10 to the power
// step: the crease weight 'CrsV' within 0 to 10, the tolerance 'Tole' within 0 to 0.1, the count 'Subd' by ones
// within 0 to 5. Other fields keep their value.
double CAGEPALETTE_WheelValue(uint32_t field, double value, int32_t wheelStep, int8_t step);
// What a wheel step over a palette control changed in the settings (the field shows the new value).
enum class CageWheel { None, Crease, Tolerance, Count };
CageWheel CAGEPALETTE_OnWheel(SCULPT3D* settings, ControlRef control, uint32_t axis, int32_t delta);

// The label of a crease weight on the view: "!M!" on the cage's border, else the weight with up to three decimals
// (no trailing zeros), nothing for a weight of 0 or less.
std::string CAGEPALETTE_CreaseLabel(float weight, bool border);
// With creaseColours or creaseNumbers, the weights of the selected edges of the layer over the tool ghost: each
// edge stroked as wide as half its weight, and its label on a white box at its middle.
void CAGEPALETTE_DisplayCreases(SCULPT3D* settings, LAYER* layer);

// The events of a cage palette's window, for the tool that owns it: the close box as 'Clos', a control hit as the
// control's command, an edited field ('Subd', 'Tole', 'CrsV') applied at once, and the wheel over a field (the
// cage rebuilt for a new count, or a new tolerance of the adaptive kind; with the padlock open a new crease
// weight recorded for undo and set on the selected edges).
struct CAGEPALETTEACTIONS {
    void (*command)(SCULPT3D* settings, uint32_t signature);
    int (*regenerate)(SCULPT3D* settings);
    void (*crease)(SCULPT3D* settings);
};
// Its events are those of MESH_ToolPaletteEvents.
plat::OSStatus CAGEPALETTE_HandleEvent(SCULPT3D* settings, plat::Event& event, const CAGEPALETTEACTIONS& actions);
