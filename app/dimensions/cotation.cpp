#include "dimensions/cotation.h"

float flCotationViewScale = 1.0f;

#include <cfloat>

#include "view/projection.h"
#include "viewpoints/pov.h"

float Cotation_CalculViewScaleRatio(int flags) {
    if (!pCurPov || flCotationViewScale == 0 || flCotationViewScale == FLT_MAX || iLastShow == 4 || (flags & 0x40))
        return 1.0f;
    return pCurPov->flOrthoScale / flCotationViewScale;
}
