/*
 * Serves fixed-size slots to clients from malloc'd zones and keeps process-wide byte counters for
 * them. Reserve only plans a table of zone capacities; TakeSlot reuses freed slots or cuts new
 * ones, calling AllocZone for a block when the current zone is full. GiveSlot finds the zone
 * through the address stamped in the slot, and returns the block once nothing in it is in use. The
 * clients share the server's counters and IsMServer, which is 1 only while the server exists and
 * decides whether GiveSlot and Close still touch memory.
 */
#include "meshlib/kvmemory.h"

#include <cstdlib>
#include <cstring>

namespace nusko {

const char* const kMessageAllocation = "DALM error (MS0001)";
const char* const kMessageTriangulator = "Orvane error (T0001)";

namespace {
KvErrorFxType errorFx = KvErrorMainFx;
}

void KvErrorMainFx(unsigned, const char*) {}

void KvError(const char* message)
{
    if (errorFx)
        errorFx(1, message);
}

KvErrorFxType KvSetErrorFx(KvErrorFxType fx)
{
    KvErrorFxType old = errorFx;
    // Null selects the do-nothing callback again, so errorFx always holds a function.
    errorFx = fx ? fx : KvErrorMainFx;
    return old;
}

int IsMServer = 0;

KvMemoryServer::KvMemoryServer() : aliveFlag(&IsMServer), bytesAllocated(0), bytesCut(0), spareCounter(0)
{
    IsMServer = 1;
}

KvMemoryServer::~KvMemoryServer() { IsMServer = 0; }

KvMemoryServer& KvMServer()
{
    static KvMemoryServer server;
    return server;
}

namespace {
// The server is made alive by the module's start-up initialisation, before any mesh operation.
struct ServerStart {
    // Constructing the server here sets IsMServer during start-up; while it is 0, GiveSlot returns
    // without doing anything.
    ServerStart() { KvMServer(); }
} serverStart;

uint64_t& blockWord(char* block, int k) { return reinterpret_cast<uint64_t*>(block)[k]; }
}  // namespace

// A freed slot holds two pointers (its zone and the next freed slot), hence the minimum size. An
// element size of 0 becomes 1 because Reserve divides by it.
KvMemoryClientRegular::KvMemoryClientRegular(uint32_t slot, uint32_t element)
    : slotSize(slot < 2 * sizeof(void*) ? uint32_t(2 * sizeof(void*)) : slot), elementSize(element ? element : 1)
{
}

KvMemoryClientRegular::~KvMemoryClientRegular() { Close(); }

// The counters are corrected from the block's own header, so this must come before the free. The
// zone's list links, freeSlots and bytesInUse are left for the caller to reset.
void KvMemoryClientRegular::GiveZoneBack(KvZone* zone)
{
    KvMemoryServer& server = KvMServer();
    server.bytesAllocated -= blockWord(zone->block, 0);
    server.bytesCut -= blockWord(zone->block, 1);
    std::free(zone->block);
    zone->block = nullptr;
    zoneBytes -= zone->capacity;
}

int KvMemoryClientRegular::Reserve(uint32_t bytes)
{
    // Reserving the same size again keeps the planned tables and drops the blocks, so every slot
    // handed out before becomes invalid.
    if (open && bytes == reservedBytes) {
        if (!IsMServer)
            return 1;
        for (uint32_t k = 0; k < zonesUsed; ++k) {
            KvZone& z = zones[k];
            if (z.block)
                GiveZoneBack(&z);
            z.bytesInUse = 0;
            z.freeSlots = nullptr;
            z.prevFree = z.nextFree = nullptr;
        }
        freeZones = nullptr;
        releasedCount = 0;
        zonesUsed = 0;
        currentZone = nullptr;
        elementBytes = 0;
        return 1;
    }
    if (open)
        Close();
    uint64_t need = uint64_t(bytes / elementSize) * slotSize;
    reservedBytes = bytes;
    // Slots larger than 2048 bytes double the first size and halve the growth factor, which holds
    // the largest zone near 1 MiB. A slot of 5000 bytes gives size 8192 and factor 128, so zones
    // run from 5000 to 640000 bytes.
    uint32_t size = 2048, factor = 512;
    while (size < slotSize) {
        size *= 2;
        factor /= 2;
    }
    if (factor < 1)
        factor = 1;
    // Whole slots only: for 24-byte slots 2048 becomes 2040, which is 85 slots. Later capacities
    // are multiples of this one, so no zone has a useless tail.
    firstZoneSize = size - size % slotSize;
    maxZoneSize = factor * firstZoneSize;
    uint32_t records = 0;
    uint64_t total = 0;
    for (uint64_t cap = firstZoneSize; total < need; ++records) {
        total += cap;
        if (cap < maxZoneSize)
            cap = cap * 2 > maxZoneSize ? maxZoneSize : cap * 2;
    }
    zones = records ? static_cast<KvZone*>(std::calloc(records, sizeof(KvZone))) : nullptr;
    releasedZones = records ? static_cast<uint32_t*>(std::calloc(records, sizeof(uint32_t))) : nullptr;
    // The client stays closed here, so another Reserve of the same size plans afresh instead of
    // taking the shortcut above.
    if (records && (!zones || !releasedZones)) {
        std::free(zones);
        std::free(releasedZones);
        zones = nullptr;
        releasedZones = nullptr;
        KvError(kMessageAllocation);
        return 0;
    }
    zoneCount = records;
    uint64_t cap = firstZoneSize;
    // Must grow exactly as the counting loop did, or the capacities would not add up to total.
    for (uint32_t k = 0; k < records; ++k) {
        zones[k].capacity = uint32_t(cap);
        if (cap < maxZoneSize)
            cap = cap * 2 > maxZoneSize ? maxZoneSize : cap * 2;
    }
    // The last zone is cut to what is needed. For 100 slots of 24 bytes the need is 2400; zones of
    // 2040 and 4080 total 6120, so the last shrinks by 3720 to 360 bytes, or 15 slots.
    if (records && total > need)
        zones[records - 1].capacity -= uint32_t(total - need);
    zonesUsed = 0;
    releasedCount = 0;
    currentZone = nullptr;
    freeZones = nullptr;
    elementBytes = zoneBytes = 0;
    open = 1;
    return 1;
}

KvZone* KvMemoryClientRegular::AllocZone()
{
    KvZone* zone;
    // Table entries whose blocks were given back are used before untouched ones, so the reserved
    // number of elements stays available after frees.
    if (releasedCount > 0)
        zone = &zones[releasedZones[--releasedCount]];
    else if (zonesUsed < zoneCount)
        zone = &zones[zonesUsed++];
    else
        return nullptr;  // every reserved element is handed out
    KvMemoryServer& server = KvMServer();
    if (zone->block && blockWord(zone->block, 0) == uint64_t(zone->capacity) + 16) {
        server.bytesCut -= blockWord(zone->block, 1);
        blockWord(zone->block, 1) = 0;
    } else {
        if (zone->block) {
            server.bytesAllocated -= blockWord(zone->block, 0);
            server.bytesCut -= blockWord(zone->block, 1);
            std::free(zone->block);
        }
        zone->block = static_cast<char*>(std::malloc(size_t(zone->capacity) + 16));
        if (!zone->block) {
            KvError(kMessageAllocation);
            // The entry goes back on the released stack, so a later call can try it again.
            releasedZones[releasedCount++] = uint32_t(zone - zones);
            return nullptr;
        }
        blockWord(zone->block, 0) = uint64_t(zone->capacity) + 16;
        blockWord(zone->block, 1) = 0;
        server.bytesAllocated += uint64_t(zone->capacity) + 16;
    }
    zone->bytesInUse = 0;
    zone->freeSlots = nullptr;
    zone->prevFree = zone->nextFree = nullptr;
    zoneBytes += zone->capacity;
    return zone;
}

void* KvMemoryClientRegular::TakeSlot()
{
    if (!open)
        return nullptr;
    KvZone* zone;
    void* slot;
    if (freeZones) {
        zone = freeZones;
        slot = zone->freeSlots;
        // The link is read before the zone address is stamped below: in a slot of two pointers
        // both occupy the second word.
        zone->freeSlots = static_cast<void**>(slot)[1];
        // A zone is on the freeZones list exactly while it has freed slots. This one is the head,
        // so unlinking it only moves the head.
        if (!zone->freeSlots) {
            freeZones = zone->nextFree;
            if (freeZones)
                freeZones->prevFree = nullptr;
            zone->prevFree = zone->nextFree = nullptr;
        }
    } else {
        // The cut count does not fall when slots are freed, so it is what shows whether uncut room
        // remains.
        if (!currentZone || currentZone->bytesInUse + slotSize > currentZone->capacity ||
            blockWord(currentZone->block, 1) + slotSize > currentZone->capacity) {
            currentZone = AllocZone();
            if (!currentZone)
                return nullptr;
        }
        zone = currentZone;
        uint64_t& cut = blockWord(zone->block, 1);
        slot = zone->block + 16 + cut;
        cut += slotSize;
        KvMServer().bytesCut += slotSize;
    }
    *reinterpret_cast<KvZone**>(static_cast<char*>(slot) + slotSize - sizeof(void*)) = zone;
    zone->bytesInUse += slotSize;
    elementBytes += elementSize;
    return slot;
}

void KvMemoryClientRegular::GiveSlot(void* slot)
{
    if (!IsMServer || !slot)
        return;
    // Read first, since the links written at the end may overwrite this word. The slot size must
    // therefore be the one it was taken with.
    KvZone* zone = *reinterpret_cast<KvZone**>(static_cast<char*>(slot) + slotSize - sizeof(void*));
    zone->bytesInUse -= slotSize;
    elementBytes -= elementSize;
    if (zone->bytesInUse == 0) {
        GiveZoneBack(zone);
        // The block is already freed, so freeSlots is only tested here, not followed; it tells
        // whether the zone has to be unlinked.
        if (zone->freeSlots) {
            if (zone->prevFree)
                zone->prevFree->nextFree = zone->nextFree;
            else
                freeZones = zone->nextFree;
            if (zone->nextFree)
                zone->nextFree->prevFree = zone->prevFree;
        }
        zone->freeSlots = nullptr;
        zone->prevFree = zone->nextFree = nullptr;
        // Each zone is on this stack at most once, so an array of zoneCount entries cannot
        // overflow.
        releasedZones[releasedCount++] = uint32_t(zone - zones);
        // Otherwise the next cut would read the header of a freed block.
        if (currentZone == zone)
            currentZone = nullptr;
        return;
    }
    // First freed slot of this zone: it joins the front of the list, and TakeSlot will draw from
    // it next.
    if (!zone->freeSlots) {
        zone->prevFree = nullptr;
        zone->nextFree = freeZones;
        if (freeZones)
            freeZones->prevFree = zone;
        freeZones = zone;
    }
    static_cast<void**>(slot)[0] = zone;
    static_cast<void**>(slot)[1] = zone->freeSlots;
    zone->freeSlots = slot;
}

void KvMemoryClientRegular::Close()
{
    if (!IsMServer) {
        open = 0;
        return;
    }
    if (open) {
        for (uint32_t k = 0; k < zonesUsed; ++k)
            if (zones[k].block)
                GiveZoneBack(&zones[k]);
        if (spareBlock) {
            std::free(spareBlock);
            spareBlock = nullptr;
        }
    }
    std::free(zones);
    std::free(releasedZones);
    zones = nullptr;
    releasedZones = nullptr;
    zoneCount = zonesUsed = releasedCount = 0;
    firstZoneSize = maxZoneSize = reservedBytes = elementBytes = zoneBytes = 0;
    freeZones = nullptr;
    currentZone = nullptr;
    open = 0;
}

}  // namespace nusko
