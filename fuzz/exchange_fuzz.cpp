// The readers of foreign text files under arbitrary input: OBJ, text geometry, point lists and GSI-16. The first
// byte chooses the reader, the rest is the file. Each reader must finish with a sound layer table: every node's
// coordinates finite numbers within the model's range, every vector, facet and object node index inside its
// layer's nodes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "exchange/gsi.h"
#include "exchange/obj.h"
#include "exchange/textfile.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "tests/scratch.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"

namespace {

void CheckLayers()
{
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        const LAYER* l = pLayer[s];
        if (!l)
            continue;
        for (int n = 0; n < l->iNbNode; ++n)
            if (!Node_CoordinateInRange(l->pNode[n].x) || !Node_CoordinateInRange(l->pNode[n].y) ||
                !Node_CoordinateInRange(l->pNode[n].z))
                __builtin_trap();
        for (int v = 0; v < l->iNbVector; ++v)
            if (l->pVector[v].iNode1 < 0 || l->pVector[v].iNode1 >= l->iNbNode || l->pVector[v].iNode2 < 0 ||
                l->pVector[v].iNode2 >= l->iNbNode)
                __builtin_trap();
        for (int f = 0; f < l->iNbFacet; ++f) {
            const uint32_t* words = FACET_NodeWords(&l->pFacet[f]);
            int n = words ? FACET_NodeCount(&l->pFacet[f]) : 0;
            for (int k = 0; k < n; ++k)
                if (int(words[k] & NODEWORD_INDEX) >= l->iNbNode)
                    __builtin_trap();
        }
        for (int o = 0; o < l->iNbObject; ++o)
            for (int k = 0; k < l->pObject[o].iNbNode; ++k)
                if (l->pObject[o].pNodeList[k] < 0 || l->pObject[o].pNodeList[k] >= l->iNbNode)
                    __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string path = [] {
        static int argc = 1;
        static char name[] = "fuzz_exchange";
        static char* argv[] = {name, nullptr};
        plat::InitApplication(argc, argv);
        plat::SetAlertResponder([](const plat::AlertSpec& spec) { return spec.defaultButton; });
        static const ScratchFolder folder("vornik-fuzz");  // removed when the run ends
        return folder.path() + "/input";
    }();
    plat::TakeAlertRecord();
    if (size < 1 || size > (1 << 18))
        return 0;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    FSRef ref{};
    std::snprintf(ref.path, sizeof ref.path, "%s", path.c_str());
    LAY_InitTable();
    Pov_Init(&povPers);
    pCurPov = &povPers;
    LAY_ChangeCur(LAY_Create(0, 0, 0), 0);
    switch (data[0] % 4) {
    case 0:
        Txt_AcceptTrimble(&ref), OBJ_Import(&ref, nullptr);
        AllocPtr2_(&pBillOfMaterial, 0, 0);
        break;
    case 1: Txt_Accept(&ref), Txt_Read(&ref); break;
    case 2: Txt_AcceptGeo(&ref), Txt_ReadGeo(&ref); break;
    default: GSI_Accept(&ref), GSI_ReadFile(&ref, data[0] & 4); break;
    }
    CheckLayers();
    LAY_FreeTable();
    return 0;
}
