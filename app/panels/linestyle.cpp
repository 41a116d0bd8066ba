#include "panels/linestyle.h"

#include <cmath>

#include "model/model.h"
#include "shell/metrics.h"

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

void LineStyle_SetStyleFromVector(LAYER* layer, int index, LINESTYLE* style)
{
    if (!layer || !style || index < 0 || index >= layer->iNbVector)
        return;
    VECTOR& v = layer->pVector[index];
    const uint32_t s = v.dwStyle;
    const int pens = tabUserPens.iNb > 0 ? tabUserPens.iNb : 1;
    if (s & VEC_EXPLICIT) {
        style->iColor = int32_t((s >> 8) & 0xff);
        style->iLineType = int32_t((s >> 16) & 0xff);
        int pen = int((s >> 24) & 0xf);
        if (pen >= pens) {
            // A pen past the user pens: the last one, in the style and in the vector.
            pen = (pens - 1) % 16;
            v.dwStyle = (v.dwStyle & ~0x0f000000u) | (uint32_t(pen) << 24);
        }
        style->iPen = pen;
        style->iLayerStyle = 0;
    } else {
        style->iColor = layer->iColor;
        style->iLineType = layer->iLineType;
        // The user pen nearest in width to the layer's, its pixels turned into hundredths of a millimetre.
        const double width = flHPixPerCm > 0 ? layer->iPenWidth * 1000.0 / flHPixPerCm : 0;
        int best = 0;
        for (int i = 1; i < pens && i < 16; ++i)
            if (std::fabs(tabUserPens.pen[i].flWidth - width) < std::fabs(tabUserPens.pen[best].flWidth - width))
                best = i;
        style->iPen = best;
        style->iLayerStyle = 1;
    }
    const bool first = s & VEC_RAYFIRST, second = s & VEC_RAYSECOND, construction = s & VEC_CONSTRUCTION;
    const int rays = int(first) + int(second);
    style->iKind = rays == 0 ? 1 : rays == 1 ? (construction ? 5 : 2) : (construction ? 6 : 3);
    style->dwFlags = (style->dwFlags & ~1u) | ((s & 0x20) ? 0u : 1u);  // a hidden edge is not visible
}
