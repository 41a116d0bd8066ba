// Node text (the text form of a layer's nodes and links that copy and paste use) under arbitrary input: the
// text is read into a layer, which is then written back as text, which builds the layer's edge table, and
// given a facet whose edge flags come from the same table. Each step ends in bounded time.
#include <cmath>
#include <cstdint>
#include <vector>

#include "fuzz_common.h"
#include "model/facet.h"
#include "model/facetedge.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/vector.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "view/edition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_nodetext");
    // Pasting adds its segments one by one, each an exact resize of the vector array: under AddressSanitizer,
    // whose reallocations always move, that is quadratic, so the text is kept to some seven hundred lines.
    if (size > (1 << 14))
        return 0;
    LAY_InitTable();
    LAYER* layer = LAY_Create(1, 0, 0);
    if (!Edition_ReadNodeText(layer, data, size)) {
        LAY_FreeTable();
        return 0;
    }
    std::vector<uint8_t> text;
    if (Edition_NodeText(layer, text)) {
        // What was written reads again, into a layer of its own, with as many nodes (coordinates that are not
        // finite have no text form that reads).
        bool finite = true;
        for (int i = 0; i < layer->iNbNode; ++i)
            finite = finite && std::isfinite(layer->pNode[i].x) && std::isfinite(layer->pNode[i].y) &&
                     std::isfinite(layer->pNode[i].z);
        LAYER* again = LAY_Create(2, 0, 0);
        bool read = Edition_ReadNodeText(again, text.data(), text.size());
        if (finite && (!read || again->iNbNode != layer->iNbNode))
            __builtin_trap();
    }
    if (layer->iNbNode >= 3) {
        Facet_Add(layer, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);
        Facet_SetLayerVirtualFlag(layer);
        int32_t* table = Vector_OldFashionVectorMakeTable4Entries(LAY_GetPos(layer));
        if (table)
            AllocPtr2_(&table, 0, 0);
    }
    LAY_FreeTable();
    return 0;
}
