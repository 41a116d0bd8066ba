#include "dimensions/cotation.h"

int32_t PrintPrefs[2] = {1, 1};

float flCotationViewScale = 1.0f;

#include <cfloat>

#include "view/projection.h"
#include "viewpoints/pov.h"

float Cotation_CalculViewScaleRatio(int flags) {
    if (!pCurPov || flCotationViewScale == 0 || flCotationViewScale == FLT_MAX || iLastShow == 4 || (flags & 0x40))
        return 1.0f;
    return pCurPov->flOrthoScale / flCotationViewScale;
}
