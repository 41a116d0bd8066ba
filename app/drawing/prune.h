// Region pruning of the priority list: the facets that nearer facets cover wholly on the screen are dropped, so
// that the list draws the same picture with fewer facets.
#pragma once

#include <vector>

#include "drawing/priority.h"
#include "platform/graphics.h"

// The screen outline of a facet (node positions rounded to whole pixels) as a region; false when the facet is
// skipped (transparent, with skipTransparent).
bool OptimizeView_FacetToRgn(const LAYER* layer, const FACET* facet, plat::Region* region, std::vector<int>& points,
                             bool skipTransparent);
// Prunes the list from the nearest entry to the farthest and reports the count removed in the status bar; the
// number of entries removed.
int OptimizeView_Priority();
