// The mesh library's small memory module and its error report.
//
// A KvMemoryClientRegular hands out slots of one size from zones of memory it obtains with malloc: Reserve
// plans, for a known number of elements, a table of zones whose capacities grow geometrically (from 2048 bytes
// up to 512 times that for small slots) and add up exactly to the need; zone blocks are allocated when the first
// slot is cut from them and given back as soon as their last slot is freed. Freed slots are kept on their zone's
// freed list and handed out again first. Each slot keeps, in its last word, the address of its zone record.
// KvDoubleList is a doubly linked list whose items live in the slots of its own client. The single
// KvMemoryServer counts the bytes of the live zone blocks; once it is destroyed at exit, clients touch nothing.
//
// These classes are the mesh library's own; the display engine has classes of the same names built differently,
// which is why everything here lives in the library's namespace.
//
// Errors of the library go to KvError with a fixed message ("DALM error (MS0001)" for a failed allocation,
// "Orvane error (T0001)" for a polygon too long for the triangulator). The library's callback ignores them; a
// failed allocation is nevertheless answered by a failed result of the function that needed the memory.
#pragma once

#include <cstdint>
#include <new>

namespace nusko {

typedef void (*KvErrorFxType)(unsigned kind, const char* message);
void KvErrorMainFx(unsigned kind, const char* message);  // the library's callback: does nothing
void KvError(const char* message);
KvErrorFxType KvSetErrorFx(KvErrorFxType fx);             // returns the previous callback

extern const char* const kMessageAllocation;    // "DALM error (MS0001)"
extern const char* const kMessageTriangulator;  // "Orvane error (T0001)"

extern int IsMServer;

struct KvMemoryServer {
    int* aliveFlag;
    uint64_t bytesAllocated;  // sizes of the live zone blocks (and the context block)
    uint64_t bytesCut;        // bytes cut from them
    uint64_t spareCounter;
    KvMemoryServer();
    ~KvMemoryServer();
};
KvMemoryServer& KvMServer();

struct KvZone {
    char* block;          // malloc'd: word 0 total size, word 1 bytes cut, slots from byte 16
    uint32_t capacity;    // bytes of slots
    uint32_t bytesInUse;  // slot bytes handed out
    void* freeSlots;      // first freed slot: word 0 its zone, word 1 the next freed slot
    KvZone* prevFree;
    KvZone* nextFree;
};

class KvMemoryClientRegular {
public:
    KvMemoryClientRegular(uint32_t slotSize, uint32_t elementSize);
    ~KvMemoryClientRegular();
    KvMemoryClientRegular(const KvMemoryClientRegular&) = delete;
    KvMemoryClientRegular& operator=(const KvMemoryClientRegular&) = delete;

    // Prepares the client for bytes / elementSize elements; 1, or 0 when the tables could not be allocated.
    int Reserve(uint32_t bytes);
    void Close();
    // A slot, or null when the reserved elements are all handed out or a zone block could not be allocated.
    void* TakeSlot();
    void GiveSlot(void* slot);

    uint32_t SlotSize() const { return slotSize; }
    uint32_t ZoneCount() const { return zoneCount; }
    uint32_t ZoneCapacity(uint32_t k) const { return k < zoneCount ? zones[k].capacity : 0; }
    uint32_t ElementBytes() const { return elementBytes; }
    uint32_t ZoneBytes() const { return zoneBytes; }
    int IsOpen() const { return open; }

private:
    KvZone* AllocZone();
    void GiveZoneBack(KvZone* zone);

    void* spareBlock = nullptr;
    int open = 0;
    uint32_t slotSize;
    uint32_t elementSize;
    KvZone* freeZones = nullptr;
    uint32_t firstZoneSize = 0;
    uint32_t maxZoneSize = 0;
    KvZone* zones = nullptr;
    uint32_t zoneCount = 0;
    uint32_t zonesUsed = 0;
    KvZone* currentZone = nullptr;
    uint32_t* releasedZones = nullptr;
    uint32_t releasedCount = 0;
    uint32_t reservedBytes = 0;
    uint32_t elementBytes = 0;
    uint32_t zoneBytes = 0;
};

// Items carry their own next and prev pointers (null at the ends).
template <class Item>
class KvDoubleList {
public:
    static constexpr uint32_t kSlotSize = uint32_t((sizeof(Item) + sizeof(void*) + 7) / 8 * 8);

    KvDoubleList() : client(kSlotSize, uint32_t(sizeof(Item))) {}
    int Reserve(uint32_t elements) { return client.Reserve(elements * uint32_t(sizeof(Item))); }
    void Close()
    {
        head = tail = nullptr;
        count = 0;
        client.Close();
    }

    // Appends a copy of the item; null when no slot could be had.
    Item* Append(const Item& value)
    {
        void* slot = client.TakeSlot();
        if (!slot)
            return nullptr;
        Item* item = new (slot) Item(value);
        item->next = nullptr;
        item->prev = tail;
        if (tail)
            tail->next = item;
        else
            head = item;
        tail = item;
        ++count;
        return item;
    }

    void Erase(Item* item)
    {
        if (!IsMServer || !item)
            return;
        if (item == head && item == tail) {
            head = tail = nullptr;
        } else if (item == head) {
            head = item->next;
            head->prev = nullptr;
        } else if (item == tail) {
            tail = item->prev;
            tail->next = nullptr;
        } else {
            item->prev->next = item->next;
            item->next->prev = item->prev;
        }
        client.GiveSlot(item);
        --count;
    }

    Item* head = nullptr;
    Item* tail = nullptr;
    uint64_t count = 0;

private:
    KvMemoryClientRegular client;
};

}  // namespace nusko
