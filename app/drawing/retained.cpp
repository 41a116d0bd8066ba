/*
 * Keeps lists of callbacks in heap blocks sized exactly for their count. The three globals start
 * as null, so the first add allocates a block and the last removal frees it. Adding may move the
 * block, so a pointer kept from before the call must not be used again.
 */
#include "drawing/retained.h"

#include <cstddef>
#include <cstdlib>

RETAINEDGHOST* pRetainedGhostDrawings = nullptr;
RETAINEDGHOST* pDrawingsToPaint = nullptr;
RETAINEDGHOST* pGeometryChangeSubscribers = nullptr;

namespace {
size_t bytesFor(int32_t count) {
    // Room for one entry is the minimum; a count of 3 gives the offset of proc plus three
    // pointers.
    return offsetof(RETAINEDGHOST, proc) + size_t(count > 0 ? count : 1) * sizeof(RETAINEDGHOSTPROC);
}
}  // namespace

RETAINEDGHOST* RETAINEDGHOST_Add(RETAINEDGHOST* list, RETAINEDGHOSTPROC proc) {
    const int32_t n = list ? list->iNb : 0;
    auto* grown = static_cast<RETAINEDGHOST*>(std::realloc(list, bytesFor(n + 1)));
    if (!grown) return list;  // out of memory: the list stays as it was
    grown->proc[n] = proc;
    grown->iNb = n + 1;
    return grown;
}

RETAINEDGHOST* RETAINEDGHOST_Remove(RETAINEDGHOST* list) {
    if (!list) return nullptr;
    if (list->iNb < 2) return RETAINEDGHOST_Dispose(list);
    --list->iNb;
    return list;
}

RETAINEDGHOST* RETAINEDGHOST_RemoveProc(RETAINEDGHOST* list, RETAINEDGHOSTPROC proc) {
    if (!list) return nullptr;
    for (int32_t i = 0; i < list->iNb; ++i) {
        if (list->proc[i] != proc) continue;
        list->proc[i] = list->proc[list->iNb - 1];
        if (--list->iNb == 0) return RETAINEDGHOST_Dispose(list);
        return list;
    }
    return list;
}

RETAINEDGHOST* RETAINEDGHOST_Draw(RETAINEDGHOST* list) {
    if (!list || list->iNb <= 0) return list;
    for (int32_t j = 0; list && j < list->iNb;) {
        // After a drop j stays put: with entries A, B, C and A answering zero, C is called next,
        // then B. A null entry is dropped uncalled.
        RETAINEDGHOSTPROC p = list->proc[j];
        if (p && p(0)) {
            ++j;
            continue;
        }
        // Dropped: the last entry has moved into its place and is looked at next.
        list->proc[j] = list->proc[list->iNb - 1];
        if (--list->iNb == 0) list = RETAINEDGHOST_Dispose(list);
    }
    return list;
}

RETAINEDGHOST* RETAINEDGHOST_Dispose(RETAINEDGHOST* list) {
    std::free(list);
    return nullptr;
}
