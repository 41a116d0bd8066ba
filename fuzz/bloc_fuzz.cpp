// Bloc reader under arbitrary input: raw blocs, and valid blocs with bytes patched by the input. A bloc that
// is accepted must leave the layers sound: written again, it reads back.
#include <cstdint>
#include <cstring>

#include "fuzz_common.h"
#include "model/bloc.h"
#include "model/bloc_legacy.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "platform/alerts.h"
#include "windowing/files.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include "platform/events.h"

// Both arrays are indexed by the byte-order flag `big`: 0 holds the bloc from Model_LayerToBloc, 1
// the one from Model_LayerToBlocForFileSaving. They are kept for the whole run, and inputs patch a
// copy.
static int32_t* gSeed[2];
static int gSeedSize[2];

static void MakeSeeds()
{
    LAY_InitTable();
    LAYER* layer = FuzzSeedLayer(2);
    layer->wFlags |= LAYER_MARKED;
    gSeedSize[0] = Model_LayerToBloc(&gSeed[0], 0);
    // Marked again so that the second export does not depend on what the first did to the flag.
    layer->wFlags |= LAYER_MARKED;
    gSeedSize[1] = Model_LayerToBlocForFileSaving(&gSeed[1], 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_bloc");
    // The static initialiser builds the seeds once, on the first input, after FuzzStart has run.
    static bool seeded = (MakeSeeds(), true);
    (void)seeded;
    if (size < 2 || size > (1 << 20))
        return 0;
    // One byte steers the run: bit 0 picks the byte order, 0x02 to 0x08 the import options, 0x10
    // and 0x20 the map and the reader, 0x40 and 0x80 how the bloc is made.
    const uint8_t mode = data[0];
    const int big = mode & 1;
    std::vector<uint8_t> bloc;
    if (mode & 0x80) {
        // Patch the valid bloc: pairs (offset, value) of the input.
        const uint8_t* seed = reinterpret_cast<const uint8_t*>(gSeed[big]);
        bloc.assign(seed, seed + gSeedSize[big]);
        for (size_t i = 1; i + 2 < size; i += 3) {
            // Each patch takes three bytes, two for the offset and one for the value: 01 02 FF
            // sets byte 258 to FF in a bloc longer than that. The modulo wraps larger offsets back
            // inside.
            size_t at = ((data[i] << 8) | data[i + 1]) % bloc.size();
            bloc[at] = data[i + 2];
        }
        if (mode & 0x40)
            bloc.resize(bloc.size() - data[1] % bloc.size());
    } else {
        bloc.assign(data + 1, data + size);
    }
    if (bloc.empty())
        return 0;
    LAY_InitTable();
    LAYER* target = LAY_Create(12, 0, 0);
    int32_t* copy = static_cast<int32_t*>(CloneMemoryBlock(bloc.data(), static_cast<int>(bloc.size())));
    BLOCPARAM param;
    std::memset(&param, 0, sizeof param);
    param.bloc = copy;
    param.referenceNode = -1;
    param.keepObjectIdentity = (mode & 2) ? 1 : 0;
    param.selectResult = (mode & 4) ? 1 : 0;
    param.transform = (mode & 8) ? 1 : 0;
    param.scale = {1, 1, 1};
    // The upper half holds 12, the number the target layer was created with.
    const uint32_t entry[] = {(12u << 16) | LAYERMAP_ALL};
    LAYERMAP map{entry, 1};
    const LAYERMAP* useMap = (mode & 0x10) ? &map : nullptr;
    int ok;
    // With both bits set the map is not used; 0x20 alone sends the bloc through the same older
    // reader from memory.
    if ((mode & 0x30) == 0x30) {
        // The older documents' reader straight from a file.
        static const std::string path = FuzzFolder() + "/bloc";
        static int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        // The file is reused between inputs, so it is emptied first; otherwise the tail of a
        // longer earlier bloc would remain.
        if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, bloc.data(), bloc.size(), 0) != static_cast<ssize_t>(bloc.size()))
            return 0;
        FSRef ref{};
        std::snprintf(ref.path, sizeof ref.path, "%s", path.c_str());
        FILEHANDLE file = OpenFile(&ref, fsRdPerm);
        if (!file)
            return 0;
        param.bloc = nullptr;
        param.file = static_cast<int16_t>(file);
        ok = Model_BlocToLayerAnte5(&param, nullptr, 1, 0, big);
        // The handle is one more than the descriptor, hence the subtraction.
        if (fcntl(file - 1, F_GETFD) != -1)  // a file error report has closed it already
            CloseFile(file);
    } else if (mode & 0x20) {
        ok = Model_BlocToLayerAnte5(&param, useMap, 1, 0, big);
    } else {
        ok = Model_BlocToLayer(&param, useMap, 1, 0, big);
    }
    AllocPtr2_(&copy, 0, 0);
    if (ok) {
        for (int l = iFirstLayer; l <= iLastLayer; ++l)
            pLayer[l]->wFlags |= LAYER_MARKED;
        int32_t* again = nullptr;
        // Written in the byte order it was read in, so that the check below uses the same `big`. A
        // result of 0 or less is accepted without a check.
        int n = big ? Model_LayerToBlocForFileSaving(&again, 0) : Model_LayerToBloc(&again, 0);
        if (n > 0) {
            if (!Model_BlocIsReadable(again, n, big, nullptr))
                __builtin_trap();
            AllocPtr2_(&again, 0, 0);
        }
    }
    (void)target;
    return 0;
}
