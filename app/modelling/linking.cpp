/*
 * Joins two polylines by adding vectors and facets between nodes of equal rank in their lists; the
 * nodes themselves are reused, none are created.
 */
#include "modelling/linking.h"

#include <algorithm>
#include <vector>

#include "model/facet.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/vector.h"
#include "shell/globals.h"

namespace {

// Null for a slot outside the layer table, an empty slot or an object index out of range.
const OBJECT* objectOf(int slot, int index) {
    if (!pLayer || slot < iFirstLayer || slot > iLastLayer || !pLayer[slot]) return nullptr;
    const LAYER* l = pLayer[slot];
    if (index < 0 || index >= l->iNbObject) return nullptr;
    return &l->pObject[index];
}

}  // namespace

int LINKPOLYLINES_Do(int slotA, int objectA, int slotB, int objectB, uint8_t triangles, uint8_t withFacets,
                     uint8_t withEdges) {
    const OBJECT* a = objectOf(slotA, objectA);
    const OBJECT* b = objectOf(slotB, objectB);
    if (!a || !b) return 0;
    LAYER* layer = pLayer[slotA];
    // The shorter list decides: 5 and 3 nodes give 3 rungs and a band of 2 steps. The last pair is
    // not joined back to the first.
    const int n = std::min(a->iNbNode, b->iNbNode);
    // Copies of the two lists: adding to the layer may move its object records.
    std::vector<int32_t> first(a->pNodeList, a->pNodeList + n), second(b->pNodeList, b->pNodeList + n);
    if (withEdges)
        for (int i = 0; i < n; ++i) Vector_Add(layer, first[size_t(i)], second[size_t(i)], 1, nullptr, 1, 0);
    if (withFacets)
        for (int i = 0; i + 1 < n; ++i) {
            const uint32_t a0 = uint32_t(first[size_t(i)]), a1 = uint32_t(first[size_t(i + 1)]),
                           b0 = uint32_t(second[size_t(i)]), b1 = uint32_t(second[size_t(i + 1)]);
            // Both triangles share the diagonal a1-b0 and run along it in opposite directions, so
            // they face the same way.
            if (triangles) {
                Facet_Add(layer, 0, 0, 3, a0, a1, b0, 0, nullptr, 0, 0);
                Facet_Add(layer, 0, 0, 3, a1, b1, b0, 0, nullptr, 0, 0);
            } else {
                Facet_Add(layer, 0, 0, 4, a0, a1, b1, b0, nullptr, 0, 0);
            }
        }
    return 1;
}
