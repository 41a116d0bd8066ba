// What the fuzz targets share: the application object with alerts answered at once, and a layer holding one
// record of every kind, whose blocs and parts seed the patched inputs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objectdata.h"
#include "model/vector.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "tests/scratch.h"

// A folder of this run's own, for the readers that take a path (made once, under $TMPDIR or /tmp, and removed when
// the run ends).
inline const std::string& FuzzFolder()
{
    static const ScratchFolder scratch("vornik-fuzz");
    static const std::string folder = scratch.path().empty() ? "/tmp" : scratch.path();
    return folder;
}

// The input as the file `name` of that folder, whole; its path.
inline std::string FuzzFile(const char* name, const uint8_t* data, size_t size)
{
    const std::string path = FuzzFolder() + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

// Once per run; then, for every input, the warnings of the previous damaged input are dropped (they pile up in
// the alert record otherwise).
inline void FuzzStart(const char* target)
{
    static bool ready = [target] {
        static int argc = 1;
        static char name[64];
        std::snprintf(name, sizeof name, "%s", target);
        static char* argv[] = {name, nullptr};
        // The user's folders of this run's own: nothing a target reads or writes touches the real ones.
        for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            setenv(v, (FuzzFolder() + "/" + v).c_str(), 1);
        plat::InitApplication(argc, argv);
        plat::SetAlertResponder([](const plat::AlertSpec& spec) { return spec.defaultButton; });
        plat::RecordAlerts(true);
        return true;
    }();
    (void)ready;
    plat::TakeAlertRecord();
}

// Six nodes, a vector, a triangle, a quadrangle, a polygon, and two objects (one with a data store and a snap).
inline LAYER* FuzzSeedLayer(int num)
{
    LAYER* layer = LAY_Create(num, 0, 0);
    for (int i = 0; i < 6; ++i)
        Node_AddLone(layer, static_cast<float>(i), static_cast<float>(i * i), 1, 0);
    Vector_Add(layer, 0, 1, 0, nullptr, 0, 0);
    Facet_Add(layer, 1, 5, 3, 0, 1, 2, 0, nullptr, 0, 0);
    Facet_Add(layer, 1, 6, 4, 0, 1, 2, 3, nullptr, 0, 0);
    uint32_t* poly = nullptr;
    AllocPtr2_(&poly, 0, 20);
    const uint32_t words[5] = {1, 2, 3, 4, 5};
    std::memcpy(poly, words, sizeof words);
    Facet_Add(layer, 1, 7, 5, 0, 0, 0, 0, poly, 0, 0);
    int32_t* nodes = nullptr;
    AllocPtr2_(&nodes, 0, 16);
    for (int i = 0; i < 4; ++i)
        nodes[i] = i;
    OBJECT* o = Object_Add(layer, "Wall", nodes, 4, 0, 0, 0, 1);
    int32_t v = 3;
    ObjectDataBase_CreateField(&o->pData, "D", DBTYPE_DIRECTORY, nullptr, 0);
    ObjectDataBase_CreateField(&o->pData, "D/n", DBTYPE_INT32, &v, 4);
    ObjectDataBase_CreateField(&o->pData, "s", DBTYPE_STRING, "text", 0);
    SNAP snap{SNAP_STOREDSIZE, "*i_snap", 0, 0, 1, 2};
    o->pSnap = static_cast<SNAP*>(CloneMemoryBlock(&snap, sizeof snap));
    o->iNbSnap = 1;
    int32_t* child = nullptr;
    AllocPtr2_(&child, 0, 8);
    child[0] = 1;
    child[1] = 2;
    Object_Add(layer, "Part", child, 2, 0, 0, 0, 1);
    return layer;
}
