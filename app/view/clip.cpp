#include "view/clip.h"

#include "drawing/priority.h"
#include "model/heap.h"
#include "model/layer.h"

void Model_DisposePriorityList()
{
    if (pPriority)
        AllocPtr2_(&pPriority, 0, 0);
    iNbPriority = 0;
    if (pLayer)
        LAY_HandleDispose(pLayer[LAYER_SLOT_GHOST]);
}
