// The stored data store under arbitrary input: the structural check, then the documents' converter, the
// look-ups and edits of a converted store, and the round trip back to the stored order.
#include <cstdint>
#include <cstring>
#include <vector>

#include "documents/database.h"
#include "fuzz_common.h"
#include "model/heap.h"
#include "model/objectdata.h"
#include "platform/alerts.h"
#include "platform/events.h"

// Takes the input through one store's life: a soundness check in stored byte order, conversion, a
// trip back, then look-ups, edits and a text dump. Each stage works on the block the one before it
// left, so the order matters. A trap marks a broken promise, while refused input just returns 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_objectdata");
    if (size < 2 || size > (1 << 20))
        return 0;
    const int n = static_cast<int>(size);
    if (!ObjectDataBase_IsSound(data, n, 1))
        return 0;
    OBJECTDATABASE* store = static_cast<OBJECTDATABASE*>(CloneMemoryBlock(data, n));
    ObjectDataBase_ConvertBig2LittleIndian(store, static_cast<uint32_t>(n), 0);
    if (!ObjectDataBase_IsSound(store, n, 0))
        __builtin_trap();
    // The input may run on past the block, so only the size the store itself reports is compared
    // below.
    int used = ObjectDataBase_GetDataBaseBlockSize(store);
    // The way back runs on a copy, because the edits further down need the store still converted.
    std::vector<uint8_t> back(reinterpret_cast<uint8_t*>(store), reinterpret_cast<uint8_t*>(store) + n);
    ObjectDataBase_ConvertLittle2BigIndian(back.data(), static_cast<uint32_t>(n), 0);
    if (std::memcmp(back.data(), data, static_cast<size_t>(used)) != 0)
        __builtin_trap();
    ObjectDataBase_VerifyDataBase(store, nullptr, nullptr, 0);
    // Keys made of the first names of the store, and edits.
    char** names = nullptr;
    int16_t type;
    void* value;
    int32_t length;
    if (ObjectDataBase_GetFieldData(&store, "", &type, &value, &length, &names, 0, nullptr) == DB_OK && names) {
        std::string key = names[0];
        AllocPtr2_(&names, 0, 0);
        // The key goes one level deeper only for a directory with names: "a" holding "b" gives
        // "a/b", otherwise it stays "a".
        if (ObjectDataBase_GetFieldData(&store, key.c_str(), &type, &value, &length, &names, 0, nullptr) == DB_OK &&
            type == DBTYPE_DIRECTORY && names) {
            key += "/";
            key += names[0];
            AllocPtr2_(&names, 0, 0);
        }
        int32_t v = 7;
        ObjectDataBase_WriteFieldData(&store, key.c_str(), DBTYPE_INT32, &v, 4);
        ObjectDataBase_CreateField(&store, "new", DBTYPE_STRING, "value", 0);
        // The edits were given the address of the pointer, so the size is asked of the block again
        // instead of reusing n. Their results are ignored: a refused edit must leave a sound store
        // too.
        if (!ObjectDataBase_IsSound(store, _msize(store), 0))
            __builtin_trap();
        ObjectDataBase_DeleteField(&store, key.c_str(), 0);
        if (!ObjectDataBase_IsSound(store, _msize(store), 0))
            __builtin_trap();
    } else if (names) {
        AllocPtr2_(&names, 0, 0);
    }
    char* text = nullptr;
    ObjectDataBase_DumpToBlock(&text, store, 0, 0, 0);
    if (text)
        AllocPtr2_(&text, 0, 0);
    if (store)
        AllocPtr2_(&store, 0, 0);
    return 0;
}
