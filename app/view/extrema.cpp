#include "view/extrema.h"

#include "model/layer.h"
#include "model/node.h"

void Model_CalculLayerGeometryExtrema(LAYER* layer, unsigned char /*meshFlag*/)
{
    if (!layer || layer->iNbNode <= 0)
        return;
    Node_CalculCoordListExtrema(layer->pNode, layer->iNbNode, &layer->extrema);
}

void Model_CalculLayerImageExtrema(LAYER* layer)
{
    if (!layer || layer->iNbNode <= 0 || (layer->wFlags & LAYER_VIEWCONEMASK) == LAYER_VIEWCONE_OUT)
        return;
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    auto widen = [&](float fx, float fy) {
        int x = static_cast<int>(fx), y = static_cast<int>(fy);
        if (x < minX) minX = x;
        if (x > maxX) maxX = x;
        if (y < minY) minY = y;
        if (y > maxY) maxY = y;
    };
    if (pLayer && layer == pLayer[LAYER_SLOT_GHOST]) {
        if (layer->iNbFacet == 0) {
            layer->screenBox[0] = INT_MAX;
            return;
        }
        for (int f = 0; f < layer->iNbFacet; ++f) {
            const FACET* facet = &layer->pFacet[f];
            const uint32_t* words = FACET_NodeWords(facet);
            int n = words ? FACET_NodeCount(facet) : 0;
            for (int k = 0; k < n; ++k) {
                const NODE* node = &layer->pNode[words[k] & NODEWORD_INDEX];
                widen(node->xs, node->ys);
            }
        }
    } else {
        for (int i = 0; i < layer->iNbNode; ++i)
            if (!(layer->pNode[i].bFlags & NODE_NOTDRAWN))
                widen(layer->pNode[i].xs, layer->pNode[i].ys);
        for (int s = 0; s < layer->iNbClipSeg; ++s) {
            const float* seg = layer->pClipSeg + 5 * s;
            widen(seg[0], seg[1]);
            widen(seg[2], seg[3]);
        }
    }
    if (minX == INT_MAX) {
        layer->screenBox[0] = INT_MAX;
        return;
    }
    layer->screenBox[0] = minX;
    layer->screenBox[1] = maxX;
    layer->screenBox[2] = minY;
    layer->screenBox[3] = maxY;
}

void Model_CalculLayerExtrema(LAYER* layer)
{
    Model_CalculLayerGeometryExtrema(layer, 0);
    Model_CalculLayerImageExtrema(layer);
}
