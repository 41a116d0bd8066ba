// The facet and object parts of undo steps (as an undo journal on disk holds them) under arbitrary input: raw
// parts, and valid parts with bytes patched by the input, read into a layer of a few nodes. A part that is
// accepted leaves the layer's records whole (their node lists as long as their counts say, every polygon within
// the largest facet), and written again it reads back.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_common.h"
#include "model/bloc.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objectdata.h"
#include "platform/alerts.h"
#include "platform/events.h"

namespace {

constexpr int kNodes = 6;
std::vector<uint8_t> gSeed[2];   // facets, objects

LAYER* Layer()
{
    LAYER* layer = LAY_Create(1, 0, 0);
    for (int i = 0; i < kNodes; ++i)
        Node_AddLone(layer, static_cast<float>(i), static_cast<float>(i * i), 1, 0);
    return layer;
}

void MakeSeeds()
{
    LAY_InitTable();
    LAYER* layer = FuzzSeedLayer(1);
    gSeed[0].resize(static_cast<size_t>(Facet_GetSizeOfBloc(layer)));
    uint8_t* p = gSeed[0].data();
    Facet_LayerToBloc(layer, &p);
    gSeed[1].resize(static_cast<size_t>(Object_GetSizeOfBloc(layer, 0, 0)));
    p = gSeed[1].data();
    Object_LayerToBloc(layer, &p, nullptr, 0, 0);
    LAY_FreeTable();
}

void CheckFacets(LAYER* layer)
{
    for (int f = 0; f < layer->iNbFacet; ++f) {
        const uint32_t* w = FACET_NodeWords(&layer->pFacet[f]);
        int n = FACET_NodeCount(&layer->pFacet[f]);
        if (n < 0 || n > FACET_MAXNODES)
            __builtin_trap();
        uint32_t sum = 0;
        for (int k = 0; w && k < n; ++k)
            sum += w[k];
        (void)sum;
    }
    std::vector<uint8_t> again(static_cast<size_t>(Facet_GetSizeOfBloc(layer)));
    uint8_t* p = again.data();
    Facet_LayerToBloc(layer, &p);
    Facet_DisposeHandle(layer);
    p = again.data();
    const uint8_t* end = Facet_BlocToLayer(layer, &p, again.size());
    if (end != again.data() + (layer->iNbFacet ? again.size() : 0))
        __builtin_trap();
}

void CheckObjects(LAYER* layer)
{
    std::vector<uint8_t> again(static_cast<size_t>(Object_GetSizeOfBloc(layer, 0, 0)));
    uint8_t* p = again.data();
    Object_LayerToBloc(layer, &p, nullptr, 0, 0);
    Object_DisposeHandle(&layer->pObject, &layer->iNbObject);
    p = again.data();
    if (!Object_BlocToLayer(layer, &p, again.size(), 0, 0, 0, 1))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_undopart");
    static bool seeded = (MakeSeeds(), true);
    (void)seeded;
    if (size < 2 || size > (1 << 20))
        return 0;
    const uint8_t mode = data[0];
    const bool objects = mode & 1;
    std::vector<uint8_t> part;
    if (mode & 0x80) {
        const std::vector<uint8_t>& seed = gSeed[objects ? 1 : 0];
        part = seed;
        for (size_t i = 1; i + 2 < size; i += 3)
            part[(static_cast<size_t>(data[i] << 8) | data[i + 1]) % part.size()] = data[i + 2];
        if (mode & 0x40)
            part.resize(part.size() - data[1] % part.size());
    } else {
        part.assign(data + 1, data + size);
    }
    LAY_InitTable();
    LAYER* layer = Layer();
    uint8_t* p = part.data();
    if (objects) {
        if (Object_BlocToLayer(layer, &p, part.size(), 0, 0, 0, 1)) {
            if (p > part.data() + part.size())
                __builtin_trap();
            CheckObjects(layer);
        }
    } else {
        uint8_t* end = Facet_BlocToLayer(layer, &p, part.size());
        if (end) {
            if (end > part.data() + part.size())
                __builtin_trap();
            CheckFacets(layer);
        }
    }
    LAY_FreeTable();
    return 0;
}
