// The selection highlight of dimensions over the drawing window.
#pragma once

#include "platform/graphics.h"

// Fills the handle box of every visible selected dimension in translucent blue, and with bFillSelectedSurfDims the
// surface of selected areas (a volume's facets), into the context or, when null, the drawing window's overlay.
// Always 1.
int Cotation_DrawSelection(plat::Context* c);
