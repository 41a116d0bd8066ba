#include "view/selection.h"

#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"

int iSelMode = 0;
unsigned char bInterLayerSelect = 1;

int Selection_AddNode(LAYER* layer, int node, unsigned char noGrow, unsigned char toggle, unsigned char check)
{
    if (node < 0)
        node += layer->iNbNode;
    SELLIST* sel = &layer->selNode;
    if (check) {
        for (int i = 0; i < sel->iNb; ++i) {
            if (sel->pList[i] != node)
                continue;
            if (toggle) {
                for (int j = i + 1; j < sel->iNb; ++j)
                    sel->pList[j - 1] = sel->pList[j];
                --sel->iNb;
                if (sel->iNb == 0)
                    AllocPtr2_(&sel->pList, 0, 0);
                else
                    AllocPtr2_(&sel->pList, -1, sel->iNb * 4);
            }
            return 1;
        }
    }
    if (!noGrow && !AllocPtr2_(&sel->pList, sel->iNb * 4, (sel->iNb + 1) * 4))
        return 0;
    sel->pList[sel->iNb++] = node;
    return 1;
}

int Selection_AddNodeNb(LAYER* layer, int n)
{
    SELLIST* sel = &layer->selNode;
    return AllocPtr2_(&sel->pList, sel->pList ? sel->iNb * 4 : 0, (sel->iNb + n) * 4);
}

int Selection_DelNode(LAYER* layer, const int32_t* map, int /*which*/)
{
    SELLIST* sel = &layer->selNode;
    if (sel->iNb == 0 || !sel->pList)
        return 1;
    int kept = 0;
    for (int i = 0; i < sel->iNb; ++i) {
        int32_t mapped = map[sel->pList[i]];
        if (mapped != INT_MAX)
            sel->pList[kept++] = mapped;
    }
    if (kept != sel->iNb) {
        sel->iNb = kept;
        if (kept == 0)
            AllocPtr2_(&sel->pList, 0, 0);
        else
            AllocPtr2_(&sel->pList, -1, kept * 4);
    }
    return 1;
}

static void FreeList(SELLIST* sel)
{
    if (sel->pList)
        AllocPtr2_(&sel->pList, 0, 0);
    sel->iNb = 0;
}

void Selection_Free(LAYER* layer)
{
    Node_SelectionFree(layer);
    Facet_SelectionFree(layer);
    if (layer) {
        FreeList(&layer->selCotation);
        return;
    }
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        FreeList(&pLayer[i]->selCotation);
}

void Selection_Reset(unsigned char /*mode*/)
{
    for (int i = iFirstLayer; i <= iLastLayer; ++i) {
        LAYER* layer = pLayer[i];
        if (LAY_Ok(layer) && !LAY_IsLocked(layer) && (bInterLayerSelect == 1 || layer == pLayerCur))
            continue;
        if (layer->selNode.iNb)
            FreeList(&layer->selNode);
        if (layer->selFacet.iNb)
            FreeList(&layer->selFacet);
        if (layer->selCotation.iNb)
            FreeList(&layer->selCotation);
    }
}

int Selection_IsEmpty()
{
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (pLayer[i]->selNode.iNb)
            return 0;
    return 1;
}

int Selection_IsEligible(const uint32_t* list, int count, const int32_t* map)
{
    for (int i = 0; i < count; ++i) {
        int32_t index = static_cast<int32_t>(list[i] & NODEWORD_INDEX);
        if (map[index] != index)
            return 1;
    }
    return 0;
}
