#include "panels/linestyle.h"

#include <cmath>

#include "model/model.h"

LINESTYLE csCurrentStyle = {2, 4, 0, 1, 1, 1};  // the default style
int iFrontColor = 2;

// The default pens with the alternative last pen, as the start-up installs them.
USERPENSIZE tabUserPens = {8,
                           {{1, {}, 10}, {1, {}, 15}, {1, {}, 20}, {1, {}, 25}, {1, {}, 30}, {1, {}, 50},
                            {1, {}, 80}, {0, {}, 20}, {}, {}, {}, {}, {}, {}, {}, {}}};

void LineStyle_SetDefaultStyle(LINESTYLE* style)
{
    if (!style)
        return;
    *style = LINESTYLE{iFrontColor, 4, 0, 1, 1, 1};  // by layer: vectors take their layer's attributes
}

void LineStyle_SetDefaultSizes(USERPENSIZE* pens, int alternative)
{
    if (!pens)
        return;
    static const float widths[8] = {10, 15, 20, 25, 30, 50, 80, 100};
    pens->iNb = 8;
    for (int i = 0; i < 8; ++i)
        pens->pen[i] = USERPEN{1, {}, widths[i]};
    if (alternative)
        pens->pen[7] = USERPEN{0, {}, 20};
}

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

void LineStyle_SetStyleFromVector(const LAYER* layer, int index, LINESTYLE* style)
{
    if (!layer || !style || index < 0 || index >= layer->iNbVector)
        return;
    const uint32_t w = layer->pVector[index].dwStyle;
    const int pens = tabUserPens.iNb > 16 ? 16 : tabUserPens.iNb;
    if (w & VEC_EXPLICIT) {
        style->iColor = int32_t((w & VEC_COLORMASK) >> 8);
        style->iLineType = int32_t((w & VEC_LINETYPEMASK) >> 16);
        int pen = int((w & VEC_PENMASK) >> 24);
        if (pens > 0 && pen >= pens)
            pen = (pens - 1) % 16;
        style->iPen = pen;
        style->iLayerStyle = 0;
    } else {
        style->iColor = layer->iColor;
        style->iLineType = layer->iLineType;
        int best = 0;
        for (int i = 1; i < pens; ++i)
            if (std::fabs(tabUserPens.pen[i].flWidth - float(layer->iThickness)) <
                std::fabs(tabUserPens.pen[best].flWidth - float(layer->iThickness)))
                best = i;
        style->iPen = best;
        style->iLayerStyle = 1;
    }
    const bool first = w & VEC_RAYFIRST, second = w & VEC_RAYSECOND, construction = w & VEC_CONSTRUCTION;
    if (first && second)
        style->iKind = construction ? 6 : 3;
    else if (first || second)
        style->iKind = construction ? 5 : 2;
    else
        style->iKind = 1;
    style->dwFlags = (w & VEC_HIDDEN) ? (style->dwFlags & ~1u) : (style->dwFlags | 1u);
}
