/*
 * Records layer states as blocks in two journal files, journal 1 for undo and journal 2 for redo,
 * and puts them back. A step is a run of blocks with ordinals 1 to n; recording fills a block from
 * the layer as it stands and appends it, and undo pops the blocks from the end, first writing each
 * layer's present state to the redo journal so that redo can do the same in the other direction.
 * Between calls each file's mark rests at the start of its last block, and the next append takes
 * it as the back link. A read or write failure while appending or popping empties both journals.
 */
#include "view/undo.h"

#include "dimensions/cotation.h"
#include "dimensions/cotbloc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <sys/file.h>
#include <unistd.h>

#include "display/scene.h"
#include "documents/endian.h"
#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "managers/combination.h"
#include "managers/objectmanager.h"
#include "model/bloc.h"
#include "model/block.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/object.h"
#include "platform/files.h"
#include "platform/system.h"
#include "shell/bigendian.h"
#include "shell/globals.h"
#include "view/clip.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "viewpoints/layout.h"
#include "viewpoints/layoutedit.h"
#include "windowing/dialogbar.h"
#include "windowing/files.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"

UNDOSYSTEM* pUndoSystem = nullptr;
ORIGINSHIFTPROC pfnUndoOriginShift = nullptr;

namespace {

// Created by UNDO_New and erased by UNDO_Free, keyed by the system's address. stepFailed is
// indexed directly by the journal number, so element 0 is not used.
struct Paths {
    std::string undo, redo;
    // A step whose writing failed in a journal (1 undo, 2 redo): its later blocks are not written, so that no part
    // of it is left to undo alone. The next step (ordinal 1) clears it.
    bool stepFailed[3] = {false, false, false};
};
std::map<const UNDOSYSTEM*, Paths> g_paths;

constexpr uint32_t kTag = 0x554E444F;  // "UNDO"
constexpr int kCommandOrigin = 528;
// The shift waits here from UNDO_SetOriginShift until the next block recorded with kCommandOrigin
// takes it.
float g_pendingShift[3] = {0, 0, 0};
bool g_hasPendingShift = false;

uint32_t getBE32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void putF(uint8_t* p, float v) { std::memcpy(p, &v, 4); }
float getF(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

// Journal 1 gives the undo fields and any other number the redo fields. A reference is returned,
// so callers assign and decrement through it.
int32_t& fileOf(UNDOSYSTEM* s, int j) { return j == 1 ? s->undoFile : s->redoFile; }
int32_t& lastIndexOf(UNDOSYSTEM* s, int j) { return j == 1 ? s->undoLastIndex : s->redoLastIndex; }
int64_t& lastPosOf(UNDOSYSTEM* s, int j) { return j == 1 ? s->undoLastPos : s->redoLastPos; }
const char* journalName(int j) { return j == 1 ? "UNDO" : "REDO"; }

void putI32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }
// Copied bytewise because header offsets are not aligned for the type: the 8-byte position sits at
// offset 76, which is no multiple of 8.
void putI64(uint8_t* p, int64_t v) { std::memcpy(p, &v, 8); }
int32_t getI32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
int64_t getI64(const uint8_t* p)
{
    int64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The parts in stored order, with their presence-word offsets in the header. The combinations, added last, have a
// presence byte in the padding after the inter-layer selection byte.
struct PartSlot {
    // The pointer to member lets one loop reach each part of any block: `b.*p.member` is the
    // vector, `offset` is where its presence is stored in the header.
    std::vector<uint8_t> UNDOBLOCK::*member;
    int offset;
    int width = 4;
};
// Writing, reading, comparing and releasing all loop over this table, and a stored part carries
// its size but no name. Its place in this order is what identifies it, so writer and readers must
// share the order.
const PartSlot kParts[] = {
    {&UNDOBLOCK::snapshot, 8},   {&UNDOBLOCK::nodes, 24},         {&UNDOBLOCK::vectors, 28},
    {&UNDOBLOCK::facets, 32},    {&UNDOBLOCK::objects, 36},       {&UNDOBLOCK::dimensions, 40},
    {&UNDOBLOCK::selNodes, 44},  {&UNDOBLOCK::selFacets, 48},     {&UNDOBLOCK::selDimensions, 52},
    {&UNDOBLOCK::views, 64},     {&UNDOBLOCK::combinations, 57, 1},
};

// The width matters: four bytes read at offset 57 would take in offset 60, where the view count
// starts, and show combinations that were not stored.
bool partPresent(const uint8_t* h, const PartSlot& p) { return p.width == 1 ? h[p.offset] != 0 : getI32(h + p.offset) != 0; }

// The fields are stored in the machine's own byte order, unlike the tag and length before the
// header, which are big-endian. Zeroing first gives the unused bytes a fixed value. A part's
// presence is derived from its vector, so an empty part is marked 0 and takes no bytes after the
// header.
void encodeHeader(const UNDOBLOCK& b, uint8_t h[kUndoHeaderSize])
{
    std::memset(h, 0, kUndoHeaderSize);
    putI32(h + 0, b.index);
    putI32(h + 4, b.layerNum);
    putI32(h + 12, b.command);
    putI32(h + 16, b.ordinal);
    putI32(h + 20, b.parts);
    h[56] = b.interLayerSelect;
    putI32(h + 60, b.layoutViewCount);
    putI32(h + 68, b.layerAction);
    putI32(h + 72, b.currentLayerNum);
    putI64(h + 76, b.previous);
    for (int k = 0; k < 3; ++k)
        putF(h + 84 + 4 * k, b.originShift[k]);
    for (const PartSlot& p : kParts) {
        const int present = (b.*p.member).empty() ? 0 : 1;
        if (p.width == 1)
            h[p.offset] = uint8_t(present);
        else
            putI32(h + p.offset, present);
    }
}

// Fills the fixed fields and leaves the part vectors alone; the readers look up the presence marks
// in the raw header themselves.
void decodeHeader(const uint8_t h[kUndoHeaderSize], UNDOBLOCK& b)
{
    b.index = getI32(h + 0);
    b.layerNum = getI32(h + 4);
    b.command = getI32(h + 12);
    b.ordinal = getI32(h + 16);
    b.parts = getI32(h + 20);
    b.interLayerSelect = h[56];
    b.layoutViewCount = getI32(h + 60);
    b.layerAction = getI32(h + 68);
    b.currentLayerNum = getI32(h + 72);
    b.previous = getI64(h + 76);
    for (int k = 0; k < 3; ++k)
        b.originShift[k] = getF(h + 84 + 4 * k);
}

bool hasShift(const UNDOBLOCK& b) { return b.originShift[0] != 0 || b.originShift[1] != 0 || b.originShift[2] != 0; }

void statusText(const char* text) { SBAR_Action(0x801000, 2, text, 0, &COLOR_TIPYELLOW, 0, nullptr); }

// The index and position become -1 even when there is no file, and -1 in the position is what the
// other functions test for an empty journal.
void emptyJournal(UNDOSYSTEM* s, int j)
{
    int32_t f = fileOf(s, j);
    if (f) {
        int16_t err;
        plat::FileSeek(f, 0, plat::SeekFrom::Start, &err);
        plat::FileTruncateAtMark(f, &err);
    }
    lastIndexOf(s, j) = -1;
    lastPosOf(s, j) = -1;
}

// A journal that failed is made again at the same place, whether its file no longer answers or refuses to be
// written, so that undo never stays dead.
void reopenJournal(UNDOSYSTEM* s, int j)
{
    // Without known paths nothing can be made again, and the present handle stays as it is.
    auto it = g_paths.find(s);
    if (it == g_paths.end())
        return;
    const std::string& path = j == 1 ? it->second.undo : it->second.redo;
    int32_t& f = fileOf(s, j);
    if (f)
        plat::FileClose(f);
    // Cleared before the new attempt, so a failed creation or lock leaves 0. The next append then
    // sees that there is no file and comes back here through failAndReset.
    f = 0;
    plat::FileDelete(path);
    int16_t err;
    plat::FileHandle h = plat::FileCreate(path, false, &err, 0600);
    // The descriptor is the handle less one, which lets 0 stand for no file. The lock marks the
    // journal as in use for other running copies, which test it in createJournal.
    if (h && ::flock(h - 1, LOCK_EX | LOCK_NB) == 0)
        f = h;
    else if (h)
        plat::FileClose(h);
}

// After a journal failure both journals are emptied, so that undo starts a new history instead of staying dead.
void failAndReset(UNDOSYSTEM* s, const std::string& trace)
{
    plat::LogLine(trace);
    Sound(11);
    reopenJournal(s, 1);
    reopenJournal(s, 2);
    UNDO_Reset(s);
}

bool writeAll(int32_t f, const void* data, size_t size, int16_t* err = nullptr)
{
    int16_t local = 0;
    return plat::FileWrite(f, data, size, err ? err : &local);
}

// A short read counts as a failure, so a block cut off by the end of the file is not taken for a
// whole one.
bool readAll(int32_t f, void* data, size_t size)
{
    size_t got = 0;
    bool end;
    int16_t err;
    return plat::FileRead(f, data, size, &got, &end, &err) && got == size;
}

// Null data or a count of zero or less gives an empty vector, which the header records as an
// absent part. On the way back, adopt turns that into an empty array.
template <class T>
std::vector<uint8_t> bytesOf(const T* data, int count)
{
    if (!data || count <= 0)
        return {};
    const uint8_t* p = reinterpret_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(p, p + size_t(count) * sizeof(T));
}

// A cage's crease weights follow its facets' part: the facet number and its four weights for each facet that has
// one, after the facets. A part recorded without them reads as before (no weights), and the facets' reader stops
// where the facets end.
void appendCreases(const LAYER* l, std::vector<uint8_t>* part)
{
    if (!l->pCrease)
        return;
    for (int i = 0; i < l->iNbFacet; ++i) {
        // Facets without weights are left out, so each record has to carry its facet number. With
        // weights on facets 2 and 7 alone, two records of 20 bytes follow the facets.
        const FACETCREASE w = Facet_Creases(l, i);
        if (Facet_NoneIn(w))
            continue;
        const int32_t at = i;
        const uint8_t* a = reinterpret_cast<const uint8_t*>(&at);
        const uint8_t* c = reinterpret_cast<const uint8_t*>(&w);
        part->insert(part->end(), a, a + sizeof at);
        part->insert(part->end(), c, c + sizeof w);
    }
}

// The facets must be in the layer already, since each number is checked against iNbFacet. A record
// is 4 bytes of number and 16 of weights; with 45 bytes left, two records are read and the last 5
// bytes are ignored.
void restoreCreases(LAYER* l, const uint8_t* p, const uint8_t* end)
{
    for (; end - p >= 20; p += 20) {
        int32_t at;
        FACETCREASE w;
        std::memcpy(&at, p, 4);
        std::memcpy(&w, p + 4, 16);
        if (at < 0 || at >= l->iNbFacet)
            continue;
        // The weights pass through Facet_SoundCrease before they are set, so the layer gets its
        // result and not the raw recorded floats.
        for (float& x : w.w)
            x = Facet_SoundCrease(x);
        Facet_SetCreases(l, at, w);
    }
}

// Replaces an entity array by the part's records (or none).
template <class T>
bool adopt(const std::vector<uint8_t>& part, T** array, int32_t* count)
{
    if (*array)
        AllocPtr2_(array, 0, 0);
    *count = 0;
    if (part.empty())
        return true;
    // A size that is no whole number of records cannot be an array of T, and dividing it would
    // drop the remainder.
    if (part.size() % sizeof(T) != 0)
        return false;
    if (!AllocPtr2_(array, 0, int(part.size())))
        return false;
    std::memcpy(*array, part.data(), part.size());
    *count = int32_t(part.size() / sizeof(T));
    return true;
}

// Creates the journal file under the first free name; stale journals of an earlier run go first.
int32_t createJournal(const std::string& folder, const char* name, uint32_t type, std::string& outPath)
{
    // Looks at twenty names: the bare one, then .000 to .018. Getting the lock shows that no
    // running copy holds the file, so it can be deleted; closing the handle gives the test lock
    // back.
    for (int k = -1; k < 19; ++k) {
        char candidate[300];
        if (k < 0)
            std::snprintf(candidate, sizeof candidate, "%s/%s", folder.c_str(), name);
        else
            std::snprintf(candidate, sizeof candidate, "%s/%s.%.3i", folder.c_str(), name, k);
        if (!plat::FileExists(candidate))
            continue;
        int16_t err;
        plat::FileHandle h = plat::FileOpen(candidate, plat::OpenMode::ReadWrite, &err);
        if (!h)
            continue;
        // A journal another running copy holds is locked and stays.
        bool stale = ::flock(h - 1, LOCK_EX | LOCK_NB) == 0;
        plat::FileClose(h);
        if (stale)
            plat::FileDelete(candidate);
    }
    // Tries the bare name, then .000 to .999. Creation itself decides whether a name is free, so
    // there is no gap between a check and the use of the name.
    for (int k = -1; k < 1000; ++k) {
        char candidate[300];
        if (k < 0)
            std::snprintf(candidate, sizeof candidate, "%s/%s", folder.c_str(), name);
        else
            std::snprintf(candidate, sizeof candidate, "%s/%s.%.3i", folder.c_str(), name, k);
        int16_t err;
        plat::FileHandle h = plat::FileCreate(candidate, false, &err, 0600);
        if (!h) {
            // Only a name already taken leads to the next one. Any other error, such as a folder
            // that cannot be written in, would meet each name alike, so 0 is returned and UNDO_New
            // turns to its next folder.
            if (err == plat::kErrDuplicate)
                continue;
            return 0;
        }
        // Another copy can take the lock between creation and this call; the name is then given up
        // and the next one tried.
        if (::flock(h - 1, LOCK_EX | LOCK_NB) != 0) {
            plat::FileClose(h);
            plat::FileDelete(candidate);
            continue;
        }
        plat::SetFileTypeCreator(candidate, type, plat::FourCC("Mzlt"));
        outPath = candidate;
        return h;
    }
    return 0;
}

}  // namespace

void UNDO_ShowStepCount(const UNDOSYSTEM* s)
{
    char text[64];
    std::snprintf(text, sizeof text, "Undo steps: %d", s ? int(s->nbSteps) : 0);
    statusText(text);
}

// The pointer leads into the string kept in g_paths, so it is valid until UNDO_Free erases the
// entry. A system without an entry gives null.
const char* UNDO_FilePath(const UNDOSYSTEM* s, int journal)
{
    auto it = g_paths.find(s);
    if (it == g_paths.end())
        return nullptr;
    return journal == 1 ? it->second.undo.c_str() : it->second.redo.c_str();
}

// Both journals come from the same folder or that folder is passed over. The caller gets a system
// with two empty, locked files, or null when neither folder works, and releases it with UNDO_Free.
UNDOSYSTEM* UNDO_New(const char* undoName, const char* redoName)
{
    // The undo folder, or the user's support folder when that one cannot be had or written in.
    FSRef refs[2] = {};
    const bool found[2] = {FILE_GetVornikUndoRedoFolderRef(&refs[0]), FILE_GetVornikSupportFolderRef(&refs[1])};
    for (int i = 0; i < 2; ++i) {
        if (!found[i])
            continue;
        const std::string folder = refs[i].path;
        Paths paths;
        int32_t u = createJournal(folder, undoName, plat::FourCC("Undo"), paths.undo);
        if (!u)
            continue;
        int32_t r = createJournal(folder, redoName, plat::FourCC("Redo"), paths.redo);
        if (!r) {
            // The undo file already made is closed and deleted, so that no half pair stays behind
            // in a folder that is not used.
            plat::FileClose(u);
            plat::FileDelete(paths.undo);
            continue;
        }
        auto* s = new UNDOSYSTEM{};
        s->undoFile = u;
        s->redoFile = r;
        // Sets the index and position of the last block to -1. The zeros of the fresh structure
        // would name a block 0 at position 0.
        emptyJournal(s, 1);
        emptyJournal(s, 2);
        g_paths[s] = paths;
        if (iUndoNbMax <= 0)
            iUndoNbMax = 100;
        return s;
    }
    return nullptr;
}

// Null is accepted. The path entry goes even when the files are kept, because the map is keyed by
// an address that a later system may be given again.
void UNDO_Free(UNDOSYSTEM* s, unsigned char deleteFiles)
{
    if (!s)
        return;
    if (s->undoFile)
        plat::FileClose(s->undoFile);
    if (s->redoFile)
        plat::FileClose(s->redoFile);
    auto it = g_paths.find(s);
    if (it != g_paths.end()) {
        if (deleteFiles) {
            plat::FileDelete(it->second.undo);
            plat::FileDelete(it->second.redo);
        }
        g_paths.erase(it);
    }
    if (pUndoSystem == s)
        pUndoSystem = nullptr;
    delete s;
}

// Files, indexes, positions and counters are cleared together, since the counters describe blocks
// that are gone once the journals are empty.
void UNDO_Reset(UNDOSYSTEM* s)
{
    if (!s)
        return;
    emptyJournal(s, 1);
    emptyJournal(s, 2);
    s->nbTrashBlocks = s->nbNewLayerBlocks = 0;
    s->nbSteps = 0;
    // The sheet's journal holds no instance of the model.
    if (!PaperSpace.inPaperSpace)
        INSTANCE_ForgetRenamedBlocks();
    UNDO_ShowStepCount(s);
}

void UNDO_ClearRedo(UNDOSYSTEM* s)
{
    if (s)
        emptyJournal(s, 2);
}

// Returns 1 when the whole block is in the file. On a failure it returns 0 with both journals
// emptied, except for a later block of a step already marked failed, which is refused without
// touching anything. It sets the block's index and previous itself.
int UNDO_AppendUndoBlockToUndoFile(UNDOSYSTEM* s, int j, UNDOBLOCK* b)
{
    auto paths = g_paths.find(s);
    if (paths != g_paths.end()) {
        // If block 2 of a step fails, block 3 is refused here; written, it would become the first
        // block of the emptied journal and look like a step of its own.
        bool& failed = paths->second.stepFailed[j];
        if (b->ordinal <= 1)
            failed = false;
        else if (failed)
            return 0;  // the rest of a step whose beginning was lost
    }
    // Called before failAndReset, which empties the journals but leaves this mark standing for the
    // rest of the step.
    auto markFailed = [&] {
        if (paths != g_paths.end())
            paths->second.stepFailed[j] = true;
    };
    int32_t f = fileOf(s, j);
    if (!f) {
        markFailed();
        failAndReset(s, std::string("\n") + journalName(j) +
                            " UNDO_AppendUndoBlockToUndoFile - Write failure (-51) - UNDO and REDO have been reset to zero");
        return 0;
    }
    int16_t err = 0;
    // The mark rests at the start of the last block, so this is the back link of the new one. It
    // must be read before the seek to the end. A function that moves the mark and does not put it
    // back would break the chain here.
    int64_t mark = plat::FileTell(f);
    int32_t index = lastIndexOf(s, j) + 1;
    b->index = index;
    b->previous = index > 0 ? mark : -1;
    // A popped block is cut off the file, so the end of the file is where the last block ends and
    // the new one starts.
    int64_t start = plat::FileSize(f);
    if (start < 0 || plat::FileSeek(f, start, plat::SeekFrom::Start, &err) < 0) {
        markFailed();
        failAndReset(s, "\nUNDO_AppendUndoBlockToUndoFile - seek failure - UNDO and REDO have been reset to zero");
        return 0;
    }
    uint8_t head[8 + kUndoHeaderSize];
    uint32_t tag = kTag;
    head[0] = uint8_t(tag >> 24), head[1] = uint8_t(tag >> 16), head[2] = uint8_t(tag >> 8), head[3] = uint8_t(tag);
    // The length is not known yet; zeros hold its place until the parts are written, and it is
    // then patched at start + 4.
    std::memset(head + 4, 0, 4);
    encodeHeader(*b, head + 8);
    // `err` holds the error of the write (or seek) that failed.
    err = 0;
    bool ok = writeAll(f, head, sizeof head, &err);
    // After a failure the remaining parts are skipped, so err still holds the code of the write
    // that failed when the trace is made.
    for (const PartSlot& p : kParts) {
        const std::vector<uint8_t>& part = (*b).*p.member;
        if (!ok || part.empty())
            continue;
        uint8_t size[4];
        putI32(size, int32_t(part.size()));
        ok = writeAll(f, size, 4, &err) && writeAll(f, part.data(), part.size(), &err);
    }
    int64_t end = plat::FileTell(f);
    if (ok) {
        // The length counts what follows the 8 bytes of tag and length. With one part of 100 bytes
        // it is the header size plus 4 for the part's size plus 100. UNDO_LocateABlock steps from
        // block to block by this value.
        uint32_t length = uint32_t(end - (start + 8));
        uint8_t be[4] = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length)};
        ok = plat::FileSeek(f, start + 4, plat::SeekFrom::Start, &err) >= 0 && writeAll(f, be, 4, &err);
    }
    if (!ok) {
        markFailed();
        char trace[200];
        std::snprintf(trace, sizeof trace,
                      "\n%s UNDO_AppendUndoBlockToUndoFile - Write failure (%i) - UNDO and REDO have been reset to zero",
                      journalName(j), int(err));
        // The partial block goes with the rest of the journal.
        failAndReset(s, trace);
        return 0;
    }
    // Puts the mark at the start of the new block, where the next append looks for its back link.
    // Index and position follow only now, when the block is complete.
    plat::FileSeek(f, start, plat::SeekFrom::Start, &err);
    lastIndexOf(s, j) = index;
    lastPosOf(s, j) = start;
    // Counts the undo journal's blocks of these two commands, so that UNDO_FindID can answer
    // without reading the file. The count goes down again when a block is popped or dropped from
    // the front.
    if (j == 1) {
        if (b->command == kCommandTrashLayer)
            ++s->nbTrashBlocks;
        if (b->command == kCommandNewLayer)
            ++s->nbNewLayerBlocks;
    }
    return 1;
}

namespace {

// The block's parts filled from the layer as it is now; false when there is no such layer.
bool fillFromLayer(int layerNum, int j, UNDOBLOCK* b)
{
    LAYER* l = LAY_GetPtr(layerNum);
    if (l) {
        b->snapshot.resize(LAYER_STOREDSIZE);
        LAY_ConvertEndian(l, b->snapshot.data(), 0);
        // The layer is deleted next and its combinations lose it: the block that makes it again puts it back in them.
        if ((j == 1 && b->command == kCommandTrashLayer) || (j == 2 && b->command == kCommandNewLayer))
            b->combinations = Combinaison_LayerMemberships(layerNum);
        int m = b->parts;
        if (m & UNDO_NODES)
            b->nodes = bytesOf(l->pNode, l->iNbNode);
        if (m & UNDO_VECTORS)
            b->vectors = bytesOf(l->pVector, l->iNbVector);
        if ((m & UNDO_FACETS) && l->iNbFacet > 0) {
            // The size is asked first and the buffer made to fit, then the writer fills it through
            // its own pointer. The creases are appended afterwards because they enlarge the
            // vector, which may move its bytes.
            int size = Facet_GetSizeOfBloc(l);
            b->facets.resize(size_t(size));
            uint8_t* p = b->facets.data();
            Facet_LayerToBloc(l, &p);
            appendCreases(l, &b->facets);
        }
        if ((m & UNDO_OBJECTS) && l->iNbObject > 0) {
            int size = Object_GetSizeOfBloc(l, 0, 0);
            b->objects.resize(size_t(size));
            uint8_t* p = b->objects.data();
            Object_LayerToBloc(l, &p, nullptr, 0, 0);
        }
        // In the layout editor a layer's objects hold the frames of the edit layout's views: the views go with them.
        if ((m & UNDO_OBJECTS) && PaperSpace.inPaperSpace) {
            uint32_t size = 0;
            uint8_t* views = nullptr;
            if (Layout_FlattenViews(&PaperSpace.edit, &size, &views) && views) {
                b->views.assign(views, views + size);
                AllocPtr2_(&views, 0, 0);
            }
            b->layoutViewCount = PaperSpace.edit.iNbView;
        }
        if ((m & UNDO_DIMENSIONS) && l->iNbCotation > 0) {
            const long long size = Cotation_GetSizeOfBloc(l, 0, nullptr, 0);
            b->dimensions.resize(size_t(size));
            uint8_t* p = b->dimensions.data();
            Cotation_LayerToBloc(l, &p, nullptr, 0, 0);
        }
        if (m & UNDO_SELECTION) {
            b->interLayerSelect = bInterLayerSelect;
            b->layerAction = iLayerAction;
            b->selNodes = bytesOf(l->selNode.pList, l->selNode.iNb);
            b->selFacets = bytesOf(l->selFacet.pList, l->selFacet.iNb);
            b->selDimensions = bytesOf(l->selCotation.pList, l->selCotation.iNb);
        }
    }
    return l != nullptr;
}

// A whole block read from journal j at its start `pos`, the journal left as it was.
bool readBlockAt(UNDOSYSTEM* s, int j, int64_t pos, UNDOBLOCK* b)
{
    int32_t f = fileOf(s, j);
    int16_t err;
    uint8_t head[8 + kUndoHeaderSize];
    bool ok = plat::FileSeek(f, pos, plat::SeekFrom::Start, &err) >= 0 && readAll(f, head, sizeof head);
    if (ok) {
        *b = UNDOBLOCK{};
        decodeHeader(head + 8, *b);
    }
    const int64_t limit = plat::FileSize(f);
    for (const PartSlot& p : kParts) {
        if (!ok || !partPresent(head + 8, p))
            continue;
        uint8_t size[4];
        ok = readAll(f, size, 4);
        const int32_t n = ok ? getI32(size) : -1;
        // The size is checked against the end of the file before the vector is resized, so a
        // damaged value fails here and does not ask for a huge allocation.
        ok = ok && n >= 0 && plat::FileTell(f) + n <= limit;
        if (!ok)
            break;
        std::vector<uint8_t>& part = (*b).*p.member;
        part.resize(size_t(n));
        ok = n == 0 || readAll(f, part.data(), size_t(n));
    }
    plat::FileSeek(f, lastPosOf(s, j), plat::SeekFrom::Start, &err);
    return ok;
}

}  // namespace

// Walks the last step from its newest block back to ordinal 1 and compares each recorded part with
// the same part taken from the layer now. The snapshot is compared too, so a changed attribute
// counts as a change. A missing layer or a block that cannot be read answers false, which keeps
// the step.
bool UNDO_LastStepChangesNothing(UNDOSYSTEM* s)
{
    if (!s || s->undoLastPos == -1)
        return false;
    int64_t pos = s->undoLastPos;
    // At most undoLastIndex + 1 blocks are visited, as many as the journal holds, so damaged back
    // links cannot make the walk endless.
    for (int guard = 0; guard <= s->undoLastIndex; ++guard) {
        UNDOBLOCK was;
        if (!readBlockAt(s, 1, pos, &was))
            return false;
        UNDOBLOCK now;
        // The comparison needs the same command and parts mask, as these decide what fillFromLayer
        // puts in the block.
        now.command = was.command;
        now.parts = was.parts;
        if (!fillFromLayer(was.layerNum, 1, &now))
            return false;
        for (const PartSlot& p : kParts) {
            // The combinations are kept only for a deleted layer.
            if (p.member == &UNDOBLOCK::combinations)
                continue;
            if (was.*p.member != now.*p.member)
                return false;
        }
        if (was.ordinal <= 1 || was.previous < 0)
            return true;
        pos = was.previous;
    }
    return false;
}

namespace {
uint64_t g_stepsBegun = 0;  // steps begun in any undo journal, so that a command can tell whether it recorded one
}  // namespace

uint64_t UNDO_StepsBegun() { return g_stepsBegun; }

// begunBefore is the value of UNDO_StepsBegun read before the command ran; an equal value means
// that it recorded nothing. A failed or empty step is undone without redo, which takes it off the
// journal. A step that stays clears the redo journal and gives true. A command that records with
// clearRedo 0 thus keeps its redo history until its step proves to be a real one.
bool UNDO_SettleStep(UNDOSYSTEM* s, uint64_t begunBefore, bool failed)
{
    if (!s || g_stepsBegun == begunBefore || s->undoLastPos == -1)
        return false;
    if (failed || UNDO_LastStepChangesNothing(s)) {
        UNDO_Undo(s, 0);
        UNDO_ShowStepCount(s);
        return false;
    }
    UNDO_ClearRedo(s);
    return true;
}

// Appends the layer's present state to journal j and empties the block's parts before returning.
// The block is written even when the layer does not exist, with its header and no parts, so that
// the step keeps its full run of ordinals.
int UNDO_LayerToUndo(UNDOSYSTEM* s, int layerNum, int j, UNDOBLOCK* b)
{
    b->currentLayerNum = pLayerCur ? pLayerCur->iNum : 0;
    b->layerNum = layerNum;
    fillFromLayer(layerNum, j, b);
    // Counted before the append, because a failed append resets nbSteps to 0; counting afterwards
    // would leave one step in an empty journal. g_stepsBegun is not reset by that.
    if (j == 1 && b->ordinal == 1) {
        ++s->nbSteps;
        ++g_stepsBegun;
    }
    int ok = UNDO_AppendUndoBlockToUndoFile(s, j, b);
    UNDO_Release(b);
    return ok;
}

// Must run before the layer is changed, once for each layer of the step, with ordinals 1, 2, 3 and
// so on. Ordinal 1 starts the step and is the point where an old one may be dropped.
void UNDO_AddToUndo(UNDOSYSTEM* s, int layerNum, int ordinal, int command, unsigned char clearRedo, int parts)
{
    if (!s)
        return;
    // With a limit of 100 and 100 steps held, the oldest step goes, nbSteps falls to 99, and the
    // new step brings it back to 100. Later ordinals skip this, so a step is not trimmed halfway
    // through.
    if (ordinal == 1 && s->nbSteps >= uint32_t(iUndoNbMax)) {
        bool failed = false;
        do {
            UNDOBLOCK first;
            if (!UNDO_FetchARootBlock(s, 1, 0, &first, nullptr) || !UNDO_MoveUpFile(s, 1)) {
                failed = true;
                break;
            }
            if (first.command == kCommandTrashLayer && s->nbTrashBlocks > 0)
                --s->nbTrashBlocks;
            if (first.command == kCommandNewLayer && s->nbNewLayerBlocks > 0)
                --s->nbNewLayerBlocks;
            UNDOBLOCK next;
            // The oldest step is gone when the block now in front has ordinal 1 or the journal is
            // empty. For a first step of three blocks the loop runs three times.
            if (s->undoLastIndex < 0 || !UNDO_FetchARootBlock(s, 1, 0, &next, nullptr) || next.ordinal == 1)
                break;
        } while (true);
        // The shift may have stopped with blocks half moved, so the file cannot be kept. Both
        // journals are made again and this block is not recorded.
        if (failed) {
            plat::LogLine("UNDO_AddToUndo - UNDO_MoveUpFile failure - UNDO and REDO have been reset to zero");
            MessageBox(nullptr, "Informer Brindel - Les Undo/Redo sont purgés d'office", "Undo disc failure", 705);
            Sound(11);
            reopenJournal(s, 1);
            reopenJournal(s, 2);
            UNDO_Reset(s);
            return;
        }
        if (s->nbSteps > 0)
            --s->nbSteps;
    }
    File_FileNeedSave(1);
    if (clearRedo == 1)
        emptyJournal(s, 2);
    UNDOBLOCK b;
    b.layerNum = layerNum;
    b.command = command;
    b.ordinal = ordinal;
    b.parts = parts;
    // The shift goes into one block and the flag is cleared, so the other blocks of the step carry
    // zeros and undo moves the origin once.
    if (command == kCommandOrigin && g_hasPendingShift) {
        std::memcpy(b.originShift, g_pendingShift, sizeof b.originShift);
        g_hasPendingShift = false;
    }
    UNDO_LayerToUndo(s, layerNum, 1, &b);
    UNDO_ShowStepCount(s);
}

// Call before recording the kCommandOrigin step that it belongs to. A second call before then
// replaces the first shift.
void UNDO_SetOriginShift(float x, float y, float z)
{
    g_pendingShift[0] = x, g_pendingShift[1] = y, g_pendingShift[2] = z;
    g_hasPendingShift = true;
}

int Undo_AddToUndo(int layerNum, int ordinal, int command, unsigned char clearRedo, int parts)
{
    UNDO_AddToUndo(pUndoSystem, layerNum, ordinal, command, clearRedo, parts);
    return 0;
}

// Gives the newest block of journal j. With peek it reads the header alone and leaves the journal
// as it was; without it the block is popped, its parts are read and the file is cut at its start.
// 0 means an empty journal or a failure, and a failure has emptied both journals.
int UNDO_FetchCurBlock(UNDOSYSTEM* s, int j, UNDOBLOCK* b, unsigned char peek)
{
    if (!s || lastPosOf(s, j) == -1)
        return 0;
    int32_t f = fileOf(s, j);
    int32_t entryIndex = lastIndexOf(s, j);
    if (!peek)
        --lastIndexOf(s, j);
    int16_t err;
    int64_t start = lastPosOf(s, j);
    uint8_t head[8 + kUndoHeaderSize];
    auto fail = [&](const char* what) {
        char trace[200];
        std::snprintf(trace, sizeof trace, "\n%s %s - UNDO and REDO have been reset to zero", journalName(j), what);
        UNDO_Release(b);
        failAndReset(s, trace);
        return 0;
    };
    if (plat::FileSeek(f, start, plat::SeekFrom::Start, &err) < 0 || !readAll(f, head, sizeof head))
        return fail("UNDO_FetchCurBlock failure");
    *b = UNDOBLOCK{};
    decodeHeader(head + 8, *b);
    // The stored index must match the one kept in memory. A difference means that file and
    // bookkeeping no longer describe the same chain, so nothing further is read from it.
    if (b->index != entryIndex) {
        char trace[100];
        std::snprintf(trace, sizeof trace, "\nExpected index: %d  Found index: %d", entryIndex, b->index);
        plat::LogLine(trace);
        return fail("UNDO_FetchCurBlock failure");
    }
    if (peek) {
        plat::FileSeek(f, start, plat::SeekFrom::Start, &err);
        return 1;
    }
    if (j == 1) {
        if (b->command == kCommandTrashLayer && s->nbTrashBlocks > 0)
            --s->nbTrashBlocks;
        if (b->command == kCommandNewLayer && s->nbNewLayerBlocks > 0)
            --s->nbNewLayerBlocks;
    }
    int64_t limit = plat::FileSize(f);
    for (const PartSlot& p : kParts) {
        if (!partPresent(head + 8, p))
            continue;
        uint8_t size[4];
        if (!readAll(f, size, 4))
            return fail("UNDO_FetchCurBlock failure");
        int32_t n = getI32(size);
        if (n < 0 || plat::FileTell(f) + n > limit)
            return fail("UNDO_FetchCurBlock failure");
        std::vector<uint8_t>& part = (*b).*p.member;
        part.resize(size_t(n));
        if (n && !readAll(f, part.data(), size_t(n)))
            return fail("UNDO_FetchCurBlock failure");
    }
    // Cutting comes after the last part is read, since it removes the bytes of this block from the
    // file.
    plat::FileSeek(f, start, plat::SeekFrom::Start, &err);
    plat::FileTruncateAtMark(f, &err);
    if (lastIndexOf(s, j) < 0) {
        lastPosOf(s, j) = -1;
        plat::FileSeek(f, 0, plat::SeekFrom::Start, &err);
    } else {
        // The back link makes the block before this one the last, and the mark goes to its start
        // for the next append.
        lastPosOf(s, j) = b->previous;
        plat::FileSeek(f, b->previous, plat::SeekFrom::Start, &err);
    }
    return 1;
}

void UNDO_Release(UNDOBLOCK* b)
{
    for (const PartSlot& p : kParts)
        ((*b).*p.member).clear();
}

namespace {

// What the layer snapshot gives back: the name, the counts, the attributes from the colour index through the
// extrema, and the icon position. The flags (visibility, locks, marks, view cone) stay as the layer has them now.
// A count never rises above what the layer's array holds, so a part changed without being recorded is cut back,
// never read past its end.
void restoreFromSnapshot(LAYER* l, uint8_t* snapshot)
{
    LAYER saved = {};
    LAY_ConvertEndian(&saved, snapshot, 1);
    std::memcpy(l->szName, saved.szName, LAYER_NAMELEN);
    l->iColor = saved.iColor;
    l->iPenWidth = saved.iPenWidth;
    l->iThickness = saved.iThickness;
    l->iLineType = saved.iLineType;
    l->iGraphic = saved.iGraphic;
    l->extrema = saved.extrema;
    l->iIconX = saved.iIconX;
    l->iIconY = saved.iIconY;
    // Lowers a count and does not raise it: 30 recorded against 35 held gives 30, while 40
    // recorded against 35 leaves 35. Negative values are ignored. The offsets are those of the
    // stored big-endian form, not of LAYER in memory.
    auto count = [snapshot](int32_t* held, int offset) {
        int32_t n = int32_t(BE_Get32(snapshot + offset));
        if (n >= 0 && n < *held)
            *held = n;
    };
    count(&l->iNbNode, 52);
    count(&l->iNbVector, 64);
    count(&l->iNbFacet, 72);
    count(&l->iNbObject, 84);
    // Dimensions cut back by the count are released, not left behind the array's end.
    const int32_t dims = int32_t(BE_Get32(snapshot + 92));
    // Must precede the count below, which lowers iNbCotation. With 3 recorded and 5 held, elements
    // 3 and 4 are released and the count then becomes 3. A negative recorded count releases
    // nothing.
    for (int32_t i = std::max(dims, 0); i < l->iNbCotation && dims >= 0 && l->pCotation; ++i)
        Cotation_FreeHandle(&l->pCotation[i], 1);
    count(&l->iNbCotation, 92);
    count(&l->selNode.iNb, 112);
    count(&l->selFacet.iNb, 128);
    count(&l->selCotation.iNb, 136);
}

}  // namespace

// Puts a popped block back into its layer and empties the block. A part in the mask but without
// bytes clears that array, and a part outside the mask is left alone. The layer has to exist
// already; the callers create or delete it beforehand.
void UNDO_UndoToLayer(UNDOBLOCK* b, unsigned char restoreCurrent)
{
    if (restoreCurrent) {
        if (LAYER* cur = LAY_GetPtr(b->currentLayerNum))
            LAY_ChangeCur(cur, 0);
    }
    LAYER* l = LAY_GetPtr(b->layerNum);
    // This is the normal end when undo has just removed a layer that the step had made. The
    // current layer was already restored above.
    if (!l) {
        UNDO_Release(b);
        return;
    }
    Combinaison_RejoinLayer(b->layerNum, b->combinations);
    int m = b->parts;
    if (m & UNDO_NODES) {
        adopt(b->nodes, &l->pNode, &l->iNbNode);
        // The adopted array is exactly as large as the recorded nodes, so the capacity noted for
        // the old array no longer applies.
        l->iNodeCapacity = 0;
        if (l->pEye)
            AllocPtr2_(&l->pEye, 0, 0);
    }
    if (m & UNDO_VECTORS)
        adopt(b->vectors, &l->pVector, &l->iNbVector);
    if (m & UNDO_OBJECTS) {
        Object_DisposeHandle(&l->pObject, &l->iNbObject);
        if (!b->objects.empty()) {
            uint8_t* p = b->objects.data();
            Object_BlocToLayer(l, &p, b->objects.size(), 0, 0, 0, 1);
            INSTANCE_FollowRenamedBlocks(l);
        }
        if (l == pLayerCur)
            ObjectManager_ResetNeeded(0xffff);
        if (PaperSpace.inPaperSpace) {
            LAYOUT& e = PaperSpace.edit;
            // The old views are deleted before the recorded ones are read, and an empty part
            // leaves the layout without views. The current view is then checked against the new
            // count, as its index may lie past the end.
            VIEW_DeleteAll(&e);
            int32_t count = 0;
            e.pView = b->views.empty() ? nullptr : Layout_UnFlattenViews(b->views.data(), uint32_t(b->views.size()), &count);
            e.iNbView = e.pView ? count : 0;
            e.flags |= kLayoutModified;
            if (PaperSpace.currentView >= e.iNbView) PaperSpace.currentView = -1;
            Layout_CheckDocuments(&e, 1);
        }
    }
    if (m & UNDO_DIMENSIONS) {
        // The recorded dimensions come back as they were, whatever nodes they name: the check repairs them.
        Cotation_DisposeHandle(l, 0);
        if (!b->dimensions.empty()) {
            uint8_t* p = b->dimensions.data();
            Cotation_BlocToLayer(l, &p, b->dimensions.size(), 0, 0, 1.0f, 0, 0);
        }
    }
    if (m & UNDO_FACETS) {
        Facet_DisposeHandle(l);
        if (!b->facets.empty()) {
            uint8_t* p = b->facets.data();
            // Facet_BlocToLayer gives the place where the facets end; the rest of the part holds
            // the crease records, which need the facets in place.
            if (const uint8_t* rest = Facet_BlocToLayer(l, &p, b->facets.size()))
                restoreCreases(l, rest, b->facets.data() + b->facets.size());
        }
        Model_DisposePriorityList();
        if (l == pLayerCur)
            ObjectManager_ResetNeeded(0xffff);
    }
    // The selection last: putting the facets or dimensions back empties their selection lists.
    if (m & UNDO_SELECTION) {
        bInterLayerSelect = b->interLayerSelect;
        iLayerAction = b->layerAction;
        // Comes before the lists are adopted, so that the reset does not act on the selection just
        // put back.
        Selection_Reset(0);
        adopt(b->selNodes, &l->selNode.pList, &l->selNode.iNb);
        adopt(b->selFacets, &l->selFacet.pList, &l->selFacet.iNb);
        adopt(b->selDimensions, &l->selCotation.pList, &l->selCotation.iNb);
    }
    if (b->snapshot.size() == size_t(LAYER_STOREDSIZE))
        restoreFromSnapshot(l, b->snapshot.data());
    l->wFlags |= LAYER_FACETSCHANGED | LAYER_DIMSCHANGED;
    if (m & (UNDO_OBJECTS | UNDO_SELECTION)) {
        ObjectManager_ResetNeeded(32);
        // Dimensions come before facets and facets before nodes: with 2 dimensions and 5 facets
        // selected, 383 is sent. With nothing selected it is 379. The counts are read after the
        // snapshot may have lowered them.
        int command = l->selCotation.iNb > 0 ? 383 : l->selFacet.iNb > 0 ? 380 : 379;
        ForwardMessage(HWND_APPLICATION, kEventClassMZLT, 2, uint32_t(command), 0, 0);
    }
    UNDO_Release(b);
}

namespace {

// Done once after the last block of a step rather than for each block, since it recalculates and
// redraws the whole model.
void refreshAfter(UNDOSYSTEM* s, bool fromUndo)
{
    Model_CalculGroupExtrema(&globalModelExtrema);
    Model_Calcul(5, &rectDrawWin);
    RedrawWindow(hwndDraw, nullptr, 0, 6);
    // The layer icons show which layers are empty: a step may have emptied or filled some.
    if (hwndLayer)
        RedrawWindow(hwndLayer, nullptr, 0, 14);
    if (fromUndo && Model_IsEmpty())
        ForwardMessage(HWND_APPLICATION, kEventClassMZLT, 2, 520, 0, 0);
    LAY_SetPointCount();
    XControl_Notify(109, 387, 0, 0);
    if (!fromUndo)
        ObjectManager_ResetNeeded(0xffff);
    UNDO_ShowStepCount(s);
    File_FileNeedSave(1);
}

}  // namespace

namespace {

// The present state of a block's layer, with the block's command, parts and origin shift, written to a journal
// under the given ordinal: what undo writes to the redo journal and redo to the undo journal.
void recordPresentState(UNDOSYSTEM* s, const UNDOBLOCK& b, int ordinal, int journal)
{
    UNDOBLOCK present;
    present.command = b.command;
    present.parts = b.parts;
    present.ordinal = ordinal;
    std::memcpy(present.originShift, b.originShift, sizeof present.originShift);
    UNDO_LayerToUndo(s, b.layerNum, journal, &present);
}

}  // namespace

// Takes back the newest step. With withRedo 0 the state is restored but cannot be redone.
void UNDO_Undo(UNDOSYSTEM* s, unsigned char withRedo)
{
    if (!s || s->undoLastPos == -1) {
        Sound(1);
        return;
    }
    UNDOBLOCK top;
    if (!UNDO_FetchCurBlock(s, 1, &top, 1))
        return;
    // The newest block has the highest ordinal, which is therefore the number of blocks in the
    // step. Blocks 3, 2, 1 are popped in that order and written to the redo journal as 1, 2, 3, so
    // redo pops them from the end and replays them in the order first recorded.
    int n = top.ordinal;
    for (int i = 1; i <= n; ++i) {
        UNDOBLOCK b;
        if (!UNDO_FetchCurBlock(s, 1, &b, 0))
            return;
        if (withRedo)
            recordPresentState(s, b, i, 2);
        // The recorded shift is applied with its sign turned: a shift of (10, 0, 0) is undone by
        // (-10, 0, 0). Redo applies it as recorded.
        if (hasShift(b) && pfnUndoOriginShift)
            pfnUndoOriginShift(-b.originShift[0], -b.originShift[1], -b.originShift[2]);
        // A layer that the step made is deleted, and one that it deleted is created empty under
        // its old number for UNDO_UndoToLayer to fill. The redo block was written above, while the
        // layer to delete was still there.
        if (b.command == kCommandNewLayer) {
            if (LAYER* l = LAY_GetPtr(b.layerNum))
                LAY_Delete(l, 0);
        } else if (b.command == kCommandTrashLayer && !LAY_GetPtr(b.layerNum)) {
            LAY_Create(b.layerNum, 0, 0);
        }
        // Only the last block popped, the one with ordinal 1, restores the current layer, as it
        // was recorded at the start of the step.
        UNDO_UndoToLayer(&b, i == n ? 1 : 0);
        tvScene.built = 0;
        if (i == n && s->nbSteps > 0)
            --s->nbSteps;
        if (s->undoLastPos == -1 && i < n)
            break;
    }
    refreshAfter(s, true);
}

// Mirrors UNDO_Undo on the other journal. Each block's present state goes to the undo journal
// first, and the block with ordinal 1 raises nbSteps again through UNDO_LayerToUndo.
void UNDO_Redo(UNDOSYSTEM* s)
{
    if (!s || s->redoLastPos == -1) {
        Sound(1);
        return;
    }
    UNDOBLOCK top;
    if (!UNDO_FetchCurBlock(s, 2, &top, 1))
        return;
    int a = top.ordinal;
    for (int i = 1; i <= a; ++i) {
        UNDOBLOCK b;
        if (!UNDO_FetchCurBlock(s, 2, &b, 0))
            return;
        recordPresentState(s, b, i, 1);
        if (hasShift(b) && pfnUndoOriginShift)
            pfnUndoOriginShift(b.originShift[0], b.originShift[1], b.originShift[2]);
        if (b.command == kCommandNewLayer && !LAY_GetPtr(b.layerNum)) {
            LAY_Create(b.layerNum, 0, 0);
        } else if (b.command == kCommandTrashLayer) {
            if (LAYER* l = LAY_GetPtr(b.layerNum))
                LAY_Delete(l, 0);
            // The layer was to be deleted, so no part is to be put back; the call below can still
            // restore the current layer.
            b.parts = 0;
        }
        UNDO_UndoToLayer(&b, i == a ? 1 : 0);
        tvScene.built = 0;
        if (s->redoLastPos == -1 && i < a)
            break;
    }
    refreshAfter(s, false);
}

// Drops the newest step without applying it: the model stays as it is and the step can no longer
// be undone. The redo journal is not touched.
void UNDO_UndoToVoid(UNDOSYSTEM* s)
{
    if (!s || s->undoLastPos == -1) {
        Sound(1);
        return;
    }
    UNDOBLOCK top;
    if (!UNDO_FetchCurBlock(s, 1, &top, 1))
        return;
    for (int i = 0; i < top.ordinal; ++i) {
        UNDOBLOCK b;
        if (!UNDO_FetchCurBlock(s, 1, &b, 0))
            return;
        UNDO_Release(&b);
    }
    if (s->nbSteps > 0)
        --s->nbSteps;
}

// The level is a block index, undoLastIndex as read between two steps, and not a number of steps.
// Whole steps are undone, so with a last step in blocks 4 to 6 the index goes from 6 to 3; a level
// of 5 would be passed over. Level -1 undoes everything.
void UNDO_UndoToLevel(UNDOSYSTEM* s, int level)
{
    while (s && s->undoLastIndex != level && s->undoLastPos != -1) {
        int before = s->undoLastIndex;
        UNDO_Undo(s, 0);
        // An undo that leaves the index where it was would repeat without end, so the loop stops.
        if (s->undoLastIndex == before)
            break;
    }
}

// Records a single step over the layers that have dimensions. The ordinal rises only for a layer
// that is recorded, so the numbers run from 1 without gaps even when layers are skipped.
void UNDO_AddAllSpecifedEntities(int parts)
{
    int ordinal = 0;
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (pLayer[i] && pLayer[i]->iNbCotation > 0)
            Undo_AddToUndo(pLayer[i]->iNum, ++ordinal, 499, 1, parts);
}

void UNDO_RestoreAll() { UNDO_Undo(pUndoSystem, 0); }

// Tells whether the undo journal holds a block of the given command. Only the two layer commands
// are counted; any other gives 0 whether or not it was recorded.
int UNDO_FindID(UNDOSYSTEM* s, int command)
{
    if (!s)
        return 0;
    if (command == kCommandTrashLayer)
        return s->nbTrashBlocks > 0 ? 1 : 0;
    if (command == kCommandNewLayer)
        return s->nbNewLayerBlocks > 0 ? 1 : 0;
    return 0;
}

// Walks from the start of the file by the stored lengths and returns the position of the block's
// header, 8 bytes past its start, or -1. With lengths 192 and 292 before it, block 2 starts at 200
// + 300 = 500 and 508 is returned. The mark is left where the walk ended, so the caller has to put
// it back.
int64_t UNDO_LocateABlock(UNDOSYSTEM* s, int j, int index)
{
    int32_t f = fileOf(s, j);
    int64_t size = plat::FileSize(f), pos = 0;
    int16_t err;
    for (int k = 0; k < index; ++k) {
        uint8_t head[8];
        if (pos + 8 > size || plat::FileSeek(f, pos, plat::SeekFrom::Start, &err) < 0 || !readAll(f, head, 8))
            return -1;
        uint32_t length = getBE32(head + 4);
        pos += 8 + int64_t(length);
    }
    if (pos + 8 > size)
        return -1;
    return pos + 8;
}

// Index 0 is the oldest block. Reads the header without the parts, and outSize receives the full
// size including the 8 bytes of tag and length.
int UNDO_FetchARootBlock(UNDOSYSTEM* s, int j, int index, UNDOBLOCK* header, int64_t* outSize)
{
    int32_t f = fileOf(s, j);
    int16_t err;
    int64_t at = UNDO_LocateABlock(s, j, index);
    bool ok = at >= 0;
    uint8_t head[kUndoHeaderSize];
    uint8_t lengthBytes[4];
    // The length lies in the 4 bytes just before the header, so one seek serves both reads.
    if (ok)
        ok = plat::FileSeek(f, at - 4, plat::SeekFrom::Start, &err) >= 0 && readAll(f, lengthBytes, 4) &&
             readAll(f, head, sizeof head);
    if (ok) {
        *header = UNDOBLOCK{};
        decodeHeader(head, *header);
        ok = header->index == index;
    }
    if (ok && outSize) {
        uint32_t length = getBE32(lengthBytes);
        *outSize = 8 + int64_t(length);
    }
    // Puts the mark back on the last block, on failure as well, because the next append takes its
    // back link from there.
    if (lastPosOf(s, j) >= 0)
        plat::FileSeek(f, lastPosOf(s, j), plat::SeekFrom::Start, &err);
    if (!ok) {
        plat::LogLine("UNDO_FetchARootBlock - Read failure !");
        return 0;
    }
    return 1;
}

// Lists the steps newest first, one entry for each block with ordinal 1, with that block's layer
// and command. Each fetch walks from the start of the file, so the cost grows with the square of
// the number of blocks. An unreadable block ends the list early.
std::vector<UNDOSTEP> UNDO_Steps(UNDOSYSTEM* s, int j)
{
    std::vector<UNDOSTEP> steps;
    if (!s || (j != 1 && j != 2))
        return steps;
    for (int k = lastIndexOf(s, j); k >= 0; --k) {
        UNDOBLOCK header;
        if (!UNDO_FetchARootBlock(s, j, k, &header, nullptr))
            break;
        if (header.ordinal == 1)
            steps.push_back(UNDOSTEP{header.layerNum, header.command});
    }
    return steps;
}

// Removes the oldest block by moving the others towards the start of the same file. The step and
// layer counters are left to the caller. After a 0 the file may be partly moved, so the caller
// must reset the journals.
int UNDO_MoveUpFile(UNDOSYSTEM* s, int j)
{
    int32_t f = fileOf(s, j);
    UNDOBLOCK first;
    int64_t removed = 0;
    if (!UNDO_FetchARootBlock(s, j, 0, &first, &removed)) {
        plat::LogLine(std::string("\n") + journalName(j) + " file shrinking failure  file \n+-------------------------");
        return 0;
    }
    int16_t err;
    int64_t size = plat::FileSize(f);
    int64_t readPos = removed, writePos = 0, newest = -1;
    int32_t count = 0;
    std::vector<uint8_t> block;
    // Each block is held in memory whole and written `removed` bytes lower. Writing stays behind
    // reading, so it does not overwrite a block that is still to be read.
    while (readPos + 8 <= size) {
        uint8_t head[8];
        if (plat::FileSeek(f, readPos, plat::SeekFrom::Start, &err) < 0 || !readAll(f, head, 8))
            return 0;
        uint32_t length = getBE32(head + 4);
        int64_t total = 8 + int64_t(length);
        // A length that runs past the file or is too short for a header would make the edits below
        // touch bytes that are not there.
        if (readPos + total > size || length < uint32_t(kUndoHeaderSize))
            return 0;
        block.resize(size_t(total));
        if (plat::FileSeek(f, readPos, plat::SeekFrom::Start, &err) < 0 || !readAll(f, block.data(), size_t(total)))
            return 0;
        uint8_t* h = block.data() + 8;
        putI32(h + 0, getI32(h + 0) - 1);
        int64_t prev = getI64(h + 76);
        // Back links are file positions and move with the blocks. If 500 bytes are removed, the
        // block at 500 becomes the first and gets -1, and a block at 800 that pointed to 500 moves
        // to 300 and points to 0.
        putI64(h + 76, count == 0 ? -1 : prev - removed);
        if (plat::FileSeek(f, writePos, plat::SeekFrom::Start, &err) < 0 || !writeAll(f, block.data(), block.size()))
            return 0;
        newest = writePos;
        writePos += total;
        readPos += total;
        ++count;
    }
    // Cuts off the old tail, whose bytes are now repeated lower down. Left in place, they would be
    // read as further blocks and the next append would go after them.
    plat::FileSeek(f, writePos, plat::SeekFrom::Start, &err);
    plat::FileTruncateAtMark(f, &err);
    --lastIndexOf(s, j);
    if (count == 0) {
        lastIndexOf(s, j) = -1;
        lastPosOf(s, j) = -1;
        plat::FileSeek(f, 0, plat::SeekFrom::Start, &err);
    } else {
        lastPosOf(s, j) = newest;
        plat::FileSeek(f, newest, plat::SeekFrom::Start, &err);
    }
    return 1;
}
