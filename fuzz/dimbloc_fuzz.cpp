// The dimension part of layer blocs under arbitrary input, in both byte orders and both layouts: a part that is
// read leaves dimensions whose node indices name nodes of the layer, and that write out and read back.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotbloc.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_dimbloc");
    static bool ready = (LAY_InitTable(), true);
    (void)ready;
    if (size < 2 || size > (1 << 20))
        return 0;
    const int big = data[0] & 1, anteA5 = (data[0] >> 1) & 1;
    std::vector<uint8_t> part(data + 1, data + size);
    LAYER* layer = LAY_Create(5, 0, 0);
    for (int i = 0; i < 8; ++i)
        Node_AddLone(layer, float(i), float(2 * i), 0, 0);
    uint8_t* cursor = part.data();
    const int before = layer->iNbCotation;
    Cotation_BlocToLayer(layer, &cursor, part.size(), 0, big, 1.0f, anteA5, 1);
    if (cursor < part.data() || cursor > part.data() + part.size())
        __builtin_trap();
    for (int i = before; i < layer->iNbCotation; ++i) {
        const COTATION* d = &layer->pCotation[i];
        for (int k = 0; k < d->iNbNode; ++k)
            if ((uint32_t(d->piNode[k]) & COT_NODEINDEX) >= uint32_t(layer->iNbNode))
                __builtin_trap();
    }
    if (!anteA5 && layer->iNbCotation > 0) {
        std::vector<uint8_t> again(size_t(Cotation_GetSizeOfBloc(layer, 0, nullptr, 0)));
        uint8_t* w = again.data();
        if (big)
            Cotation_LayerToBlocForSaving(layer, &w, nullptr, 0);
        else
            Cotation_LayerToBloc(layer, &w, nullptr, 0, 0);
        if (w != again.data() + again.size())
            __builtin_trap();
        const int n = layer->iNbCotation;
        Cotation_DisposeHandle(layer, 1);
        uint8_t* r = again.data();
        if (!Cotation_BlocToLayer(layer, &r, again.size(), 0, big, 1.0f, 0, 1) || layer->iNbCotation != n)
            __builtin_trap();
    }
    LAY_Delete(layer, 0);
    return 0;
}
