// Dimensions as the view code sees them: the dimension view scale.
#pragma once

// The scale at which dimensions are drawn in the current view.
extern float flCotationViewScale;
