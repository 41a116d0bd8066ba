// Dimensions as the view code sees them: the dimension view scale.
#pragma once

#include <cstdint>

// The scale at which dimensions are drawn in the current view.
extern float flCotationViewScale;

// The dimension scale of the current view for the drawing flags: the orthographic zoom divided by the dimension
// view scale when one is set (not 0, not the largest float), outside the camera view and previews; else 1.
float Cotation_CalculViewScaleRatio(int flags);

// The printing of dimensions: the mode (1, 2 or 3) and the count used with mode 3 (1 to 999).
extern int32_t PrintPrefs[2];
