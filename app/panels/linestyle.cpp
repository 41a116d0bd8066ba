#include "panels/linestyle.h"

#include <cmath>

#include "model/model.h"

LINESTYLE csCurrentStyle = {0, 0, 0, 1, 1, 1};
int iFrontColor = 2;

// Eight pens of the usual technical widths, 0.13 mm to 1.4 mm.
USERPENSIZE tabUserPens = {8,
                           {{0, {}, 13}, {0, {}, 18}, {0, {}, 25}, {0, {}, 35}, {0, {}, 50}, {0, {}, 70},
                            {0, {}, 100}, {0, {}, 140}, {}, {}, {}, {}, {}, {}, {}, {}}};

void LineStyle_TransposePenOfVector(VECTOR* v, const USERPENSIZE* source, const USERPENSIZE* user)
{
    if (!v || !source || !user || !(v->dwStyle & VEC_EXPLICIT) || source->iNb <= 0 || user->iNb <= 0)
        return;
    int index = int((v->dwStyle & VEC_PENMASK) >> 24);
    int sourceCount = source->iNb > 16 ? 16 : source->iNb;
    if (index >= sourceCount)
        index = sourceCount - 1;
    float width = source->pen[index].flWidth;
    int userCount = user->iNb > 16 ? 16 : user->iNb, best = 0;
    for (int i = 1; i < userCount; ++i)
        if (std::fabs(user->pen[i].flWidth - width) < std::fabs(user->pen[best].flWidth - width))
            best = i;
    v->dwStyle = (v->dwStyle & ~VEC_PENMASK) | (uint32_t(best) << 24);
}
