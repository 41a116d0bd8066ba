#include "dimensions/cotation.h"

float flCotationViewScale = 1.0f;
