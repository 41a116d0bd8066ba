// The facets of the priority list painted back to front by the path-based pass: filled in their shaded colour
// (half opaque when see-through) and outlined with the pencil; and the wireframe-plus-facets painting, coloured by
// orientation when asked, with its real, virtual and single-use edges drawn in their own styles.
#pragma once

#include "drawing/priority.h"
#include "model/model.h"
#include "platform/graphics.h"
#include "windowing/window.h"

// The fill colour of a priority entry's facet shaded by its light value t (16383.5 keeps the colour, 0 is black,
// 32767 nearly white), from the palette mirror.
RGBColor Facet_ShadedColour(int paletteIndex, float t);

// 1 when done (also for an empty list), 0 when the user stopped.
int Facet_DrawPriorityQUARTZ(plat::Context* c, const MODELRECT* updateRect, const MODELRECT* view);
int Facet_DrawWireFramePlusFacet(plat::Context* c, const MODELRECT* updateRect, const MODELRECT* view);
