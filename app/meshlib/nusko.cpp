/*
 * Keeps a stack of contexts, each a hierarchy of mesh levels, and offers the calls that fill,
 * change and read the topmost one. NkGenerateMesh turns the caller's triangles, quadrangles and
 * polygons into level 0, the operations pass through to the hierarchy, and NkGetMesh copies a
 * level out into malloc arrays that the caller then owns. The stack and the polygon triangulator
 * are globals shared by the calls. A context exists only after a generation or a push; without
 * one, the calls that need it return 0 or do nothing. A failed generation leaves its context
 * without levels.
 */
#include "meshlib/nusko.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unordered_map>
#include <vector>

#include "meshlib/kvmemory.h"
#include "meshlib/nkhierarchy.h"
#include "meshlib/nkparts.h"
#include "meshlib/ovtriangulate.h"

using namespace nusko;

namespace {

constexpr uint32_t kMaxContexts = 256;
constexpr size_t kBlockHeader = 16;
constexpr size_t kBlockSize = kBlockHeader + kMaxContexts * sizeof(NkMeshHierarchy);

// The context stack: one block (a 16-byte header of block size and bytes in use, then room for 256 contexts)
// obtained on first use and kept for the whole run.
struct NkContextStack {
    char* block = nullptr;
    int32_t libraryReady = 0;
    // Points just past the header. The block never moves while in use, so a pointer to one context
    // stays good while others are pushed and popped.
    NkMeshHierarchy* first = nullptr;
    uint64_t contextCount = 0;

    // Word 0 is the block size, word 1 the bytes in use; the block must exist.
    uint64_t& header(int k) { return reinterpret_cast<uint64_t*>(block)[k]; }

    // The contexts lie in raw calloc memory where no destructor runs by itself, so each one still
    // in use is emptied before the block goes.
    ~NkContextStack()
    {
        if (libraryReady && block) {
            for (uint64_t k = 0; k < contextCount; ++k)
                first[k].Empty();
            if (IsMServer) {
                KvMServer().bytesAllocated -= header(0);
                KvMServer().bytesCut -= header(1);
            }
            std::free(block);
            block = nullptr;
        }
        libraryReady = 0;
        first = nullptr;
        contextCount = 0;
    }
};

NkContextStack stack;
OvTriangulate triangulator;
char versionText[64] = "1.22.1";

// Callers make sure that a context is free. The 16 bytes stand for the header: with S bytes per
// context the block has 16 + 256 S, so the test holds up to 255 S in use and the 256th context is
// still counted.
void takeIntoUse()
{
    if (stack.header(1) + sizeof(NkMeshHierarchy) + 16 <= stack.header(0)) {
        stack.header(1) += sizeof(NkMeshHierarchy);
        KvMServer().bytesCut += sizeof(NkMeshHierarchy);
    }
    ++stack.contextCount;
    stack.first[stack.contextCount - 1].TakeIntoUse();
}

// Obtains the context block and takes context 0 into use.
int firstUse()
{
    // Once the library is ready this does nothing, even if every context has been popped since;
    // only a push brings one back then.
    if (stack.libraryReady)
        return 1;
    if (stack.block && stack.header(0) != kBlockSize) {
        KvMServer().bytesAllocated -= stack.header(0);
        KvMServer().bytesCut -= stack.header(1);
        std::free(stack.block);
        stack.block = nullptr;
    }
    if (stack.block) {
        KvMServer().bytesCut -= stack.header(1);
        stack.header(1) = 0;
    } else {
        // Zeroed memory is the state in which TakeIntoUse receives a context for the first time;
        // no constructor is run on it.
        stack.block = static_cast<char*>(std::calloc(1, kBlockSize));
        if (!stack.block) {
            KvError(kMessageAllocation);
            return 0;
        }
        stack.header(0) = kBlockSize;
        stack.header(1) = 0;
        KvMServer().bytesAllocated += kBlockSize;
    }
    stack.libraryReady = 1;
    stack.first = reinterpret_cast<NkMeshHierarchy*>(stack.block + kBlockHeader);
    stack.contextCount = 0;
    takeIntoUse();
    return 1;
}

NkMeshHierarchy* current()
{
    // Null both before the first use and after the last context was popped, so callers test the
    // result and not the library's state.
    if (!stack.libraryReady || stack.contextCount == 0)
        return nullptr;
    return &stack.first[stack.contextCount - 1];
}

NkMesh* levelOf(uint32_t level)
{
    NkMeshHierarchy* h = current();
    if (!h || level >= h->levelCount)
        return nullptr;
    return &h->levels[level];
}

// A copy that could not get its arrays has none while its source has elements.
bool copyFailed(const NkMesh& copy, const NkMesh& source)
{
    // The assignment returns no status, so the missing arrays are the only sign of failure. An
    // empty source needs none and always counts as copied.
    return (source.facetCount > 0 && !copy.facets) || (source.vertexCount > 0 && !copy.vertices);
}

}  // namespace

namespace nusko {
uint64_t NkContextCount() { return stack.libraryReady ? stack.contextCount : 0; }
NkMeshHierarchy* NkCurrentContext() { return current(); }
}  // namespace nusko

// ---------------------------------------------------------------------------------------------------------------
// Contexts

const char* NkGetVersionString() { return versionText; }

int NkPushContext()
{
    // A push as the very first call makes two contexts, context 0 and the pushed one, so that the
    // matching pop still leaves one to work in.
    if (!stack.libraryReady)
        return firstUse() ? (takeIntoUse(), 1) : 0;
    if (stack.contextCount >= kMaxContexts)
        return 0;
    takeIntoUse();
    return 1;
}

namespace {

int pushCopy(bool result)
{
    NkMeshHierarchy* from = current();
    if (!from || (result && from->levelCount == 0))
        return 0;
    // The source is looked up before the push, because afterwards current() is the new context.
    if (!NkPushContext())
        return 0;
    NkMeshHierarchy* to = current();
    const NkMesh& source = result ? from->levels[from->levelCount - 1] : from->levels[0];
    to->levels[0] = source;
    if (copyFailed(to->levels[0], source)) {
        // Popping the half-made context puts the caller back on the one it started from.
        NkPopContext();
        return 0;
    }
    to->levelCount = 1;
    if (result)
        to->levels[0].DeriveCreases();
    return 1;
}

}  // namespace

int NkPushContextAndClonateHierarchyRoot() { return pushCopy(false); }
int NkPushContextAndClonateHierarchyResult() { return pushCopy(true); }

int NkPopContext()
{
    NkMeshHierarchy* h = current();
    if (!h)
        return 0;
    h->Empty();
    // The drop is limited to what is in use, because the counters are unsigned and would wrap
    // below zero.
    uint64_t used = stack.header(1);
    uint64_t drop = used < sizeof(NkMeshHierarchy) ? used : sizeof(NkMeshHierarchy);
    stack.header(1) -= drop;
    KvMServer().bytesCut -= drop;
    --stack.contextCount;
    return 1;
}

int NkPopContextAndCopyHierarchyResult()
{
    NkMeshHierarchy* h = current();
    if (!h || stack.contextCount < 2)
        return 0;
    // The last level of the top context becomes the only level of the one below, whose own levels
    // are dropped first. The return value is the pop's: a copy that found no memory shows as a
    // level count of 0 below.
    NkMeshHierarchy& below = stack.first[stack.contextCount - 2];
    below.Empty();
    if (h->levelCount > 0) {
        below.levels[0] = h->levels[h->levelCount - 1];
        below.levelCount = copyFailed(below.levels[0], h->levels[h->levelCount - 1]) ? 0 : 1;
    }
    return NkPopContext();
}

void NkRemoveMeshes()
{
    if (NkMeshHierarchy* h = current())
        h->Empty();
}

void NkPopMeshes(uint32_t n)
{
    if (NkMeshHierarchy* h = current())
        h->Pop(n);
}

int32_t NkGetLevelCount()
{
    NkMeshHierarchy* h = current();
    return h ? int32_t(h->levelCount) : 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Generation

namespace {

bool sameNodeWithin(const float* nodes, int32_t stride, uint32_t a, uint32_t b, float tolerance)
{
    // The stride is in bytes, so nodes may sit inside larger records. The test is per coordinate
    // and strict: a difference equal to the tolerance no longer matches.
    const float* p = reinterpret_cast<const float*>(reinterpret_cast<const char*>(nodes) + size_t(a) * stride);
    const float* q = reinterpret_cast<const float*>(reinterpret_cast<const char*>(nodes) + size_t(b) * stride);
    return std::fabs(p[0] - q[0]) < tolerance && std::fabs(p[1] - q[1]) < tolerance &&
           std::fabs(p[2] - q[2]) < tolerance;
}

// Corners name nodes and no corner repeats another.
bool cornersValid(const uint32_t* index, int n, uint32_t nodeCount)
{
    // Flag bits are masked off before comparing, so 5 and 5 with the hidden flag are the same
    // corner. The pairwise check suits the three or four corners it is called with.
    for (int k = 0; k < n; ++k) {
        uint32_t a = index[k] & NK_INDEX_MASK;
        if (a >= nodeCount)
            return false;
        for (int j = 0; j < k; ++j)
            if ((index[j] & NK_INDEX_MASK) == a)
                return false;
    }
    return true;
}

uint64_t sideKey(uint32_t a, uint32_t b)
{
    // The smaller word goes on top, so both directions of a side share a key: (3, 7) and (7, 3)
    // give 3 << 32 | 7. Flag bits are not masked here, so a lookup matches only words in the form
    // they were stored in.
    return a < b ? (uint64_t(a) << 32 | b) : (uint64_t(b) << 32 | a);
}

}  // namespace

// Builds level 0 all or nothing: facets that cannot be added are recorded and the rest still
// tried, so the caller learns of them in one call, but a single refusal drops the mesh. Returns 1
// only with no refusal and no topology error. When memory or the arguments fail, the list stays
// null and its count 0.
int NkGenerateMesh(const float* nodes, int32_t stride, uint32_t nodeCount, const MESHTRIANGLE* triangles,
                   uint32_t triangleCount, const MESHQUAD* quads, uint32_t quadCount, const MESHPOLYGON* polygons,
                   uint32_t polygonCount, int32_t quadsFromPolygons, float crease, MESHDUBIOUS** dubious,
                   uint32_t* dubiousCount)
{
    if (dubious)
        *dubious = nullptr;
    if (dubiousCount)
        *dubiousCount = 0;
    TqInit();
    if (!firstUse())
        return 0;
    NkMeshHierarchy* h = current();
    if (!h)
        return 0;
    if (!triangles)
        triangleCount = 0;
    if (!quads)
        quadCount = 0;
    if (!polygons)
        polygonCount = 0;
    // A polygon of n corners makes n - 2 triangles. With 3 triangles, 2 quads and a hexagon the
    // estimate is 3 + 2 + 4 = 9 facets, against 6 input records. The sums are 64-bit so that large
    // counts cannot wrap before the limit is tested.
    uint64_t estimate = uint64_t(triangleCount) + quadCount;
    for (uint32_t p = 0; p < polygonCount; ++p)
        if (polygons[p].count >= 3)
            estimate += polygons[p].count - 2;
    // One record per input facet at most, whatever the polygons' triangles.
    uint64_t records = uint64_t(triangleCount) + quadCount + polygonCount;
    MESHDUBIOUS* refused = records ? static_cast<MESHDUBIOUS*>(std::malloc(records * sizeof(MESHDUBIOUS))) : nullptr;
    uint32_t refusedCount = 0;
    // Kind 0 is a triangle, 1 a quad, 2 a polygon, and index counts within that kind. The loops
    // below leave an input at its first refusal, which keeps refusedCount within the records
    // allocated.
    auto refuse = [&](int32_t kind, uint32_t index, int32_t reason) {
        if (refused)
            refused[refusedCount] = {kind, int32_t(index), 0, reason};
        ++refusedCount;
    };
    // Every level but the base goes; the base keeps its arrays for the new mesh, so that a mesh regenerated at
    // every change of a tool costs no allocation.
    if (h->levelCount > 1)
        h->Pop(h->levelCount - 1);
    // The level counts again only once it is filled, so a return in between leaves no half-built
    // level in reach.
    h->levelCount = 0;
    h->adaptiveLevel[0] = h->adaptiveBase[0] = 0;
    NkMesh& m = h->levels[0];
    // A stride under 12 bytes cannot hold three floats. A missing refusal list matters only when
    // there are records that could need it.
    if (estimate > 0x3FFFFFFFu || !nodes || stride < 12 || (records && !refused) ||
        !m.Construct(nodeCount, uint32_t(estimate))) {
        m.Reset();
        std::free(refused);
        return 0;
    }
    // The arrays fill from their start as the facets come: the pages the facets will reach are backed in one request
    // for each array rather than faulted in one by one, ahead of the facets (for the edges, what a closed surface
    // needs: each side shared by two facets; an open one faults in the rest).
    const uint64_t facetSides =
        3 * uint64_t(triangleCount) + 4 * uint64_t(quadCount) + 3 * (estimate - triangleCount - quadCount);
    NkArenaPreparer prepared;
    // A closed box of 6 quads has 24 facet sides and so 12 edges. Vertices are limited to the
    // number of sides, since each used vertex starts at least one.
    prepared.Start({{m.vertices, size_t(std::min<uint64_t>(nodeCount, facetSides)) * sizeof(NkMeshVertex)},
                    {m.edges, size_t(std::min<uint64_t>(m.edgeCapacity, facetSides / 2)) * sizeof(NkMeshEdge)},
                    {m.facets, size_t(estimate) * sizeof(NkMeshFacet)},
                    {m.facetNormals, size_t(estimate) * sizeof(TqFloat4)}});
    m.currentGroup = 0;
    m.EmptyBox();
    m.groupCrease = crease;
    m.nodeCoordinates = nodes;
    m.nodeStride = stride;
    if (!m.MakeNodeTable()) {
        KvError(kMessageAllocation);
        // The preparation works on the mesh's arrays, so it has to be over before Reset lets them
        // go.
        prepared.Wait();
        m.Reset();
        std::free(refused);
        return 0;
    }

    for (uint32_t i = 0; i < triangleCount; ++i) {
        const MESHTRIANGLE& t = triangles[i];
        if (!cornersValid(t.index, 3, nodeCount)) {
            refuse(0, i, NK_DUBIOUS_BAD_CORNERS);
            continue;
        }
        // The group reaches the new facet through the mesh's state and not as an argument, so it
        // is set before every add.
        m.currentGroup = t.group;
        // The hidden flag in corner k's word belongs to the side from corner k to the next one; it
        // is split off here, and the bare index names the node.
        if (!m.AddTriangle(t.index[0] & NK_INDEX_MASK, t.index[1] & NK_INDEX_MASK, t.index[2] & NK_INDEX_MASK,
                           t.crease[0], t.crease[1], t.crease[2], (t.index[0] & NK_HIDDEN_SIDE) != 0,
                           (t.index[1] & NK_HIDDEN_SIDE) != 0, (t.index[2] & NK_HIDDEN_SIDE) != 0, t.userWord,
                           t.selected, 0))
            refuse(0, i, NK_DUBIOUS_SIDE_FULL);
    }
    for (uint32_t i = 0; i < quadCount; ++i) {
        const MESHQUAD& q = quads[i];
        if (!cornersValid(q.index, 4, nodeCount)) {
            refuse(1, i, NK_DUBIOUS_BAD_CORNERS);
            continue;
        }
        m.currentGroup = q.group;
        if (!m.AddQuadrangle(q.index[0] & NK_INDEX_MASK, q.index[1] & NK_INDEX_MASK, q.index[2] & NK_INDEX_MASK,
                             q.index[3] & NK_INDEX_MASK, q.crease[0], q.crease[1], q.crease[2], q.crease[3],
                             (q.index[0] & NK_HIDDEN_SIDE) != 0, (q.index[1] & NK_HIDDEN_SIDE) != 0,
                             (q.index[2] & NK_HIDDEN_SIDE) != 0, (q.index[3] & NK_HIDDEN_SIDE) != 0, q.userWord,
                             q.selected, 0))
            refuse(1, i, NK_DUBIOUS_SIDE_FULL);
    }
    for (uint32_t i = 0; i < polygonCount; ++i) {
        const MESHPOLYGON& p = polygons[i];
        m.currentGroup = p.group;
        // A polygon without an index list counts as empty: it yields no triangle words and is
        // passed over without a refusal.
        uint32_t n = p.index ? p.count : 0;
        bool valid = true;
        for (uint32_t k = 0; k < n && valid; ++k)
            valid = (p.index[k] & NK_INDEX_MASK) < nodeCount;
        if (!valid) {
            refuse(2, i, NK_DUBIOUS_BAD_CORNERS);
            continue;
        }
        // Some lists repeat the first corner at the end: a square given as five corners is used as
        // four. Left in, the repeat would make a closing side of no length.
        if (n >= 2 && sameNodeWithin(nodes, stride, p.index[n - 1] & NK_INDEX_MASK, p.index[0] & NK_INDEX_MASK, 1e-7f))
            --n;
        if (n > 32768)
            KvError(kMessageTriangulator);
        // One triangulator serves all polygons, so every input is set anew and the result fields
        // are put back before End() runs; otherwise the outcome of the polygon before could be
        // read as this one's.
        triangulator.points = nodes;
        triangulator.stride = uint32_t(stride);
        triangulator.indices = p.index;
        triangulator.indexCount = n;
        triangulator.indexMask = NK_INDEX_MASK;
        triangulator.succeeded = 1;
        triangulator.triangleWordCount = 0;
        triangulator.End();
        if (!triangulator.succeeded) {
            refuse(2, i, NK_DUBIOUS_TRIANGULATION);
            continue;
        }
        const uint32_t* w = triangulator.triangles.data();
        uint32_t words = triangulator.triangleWordCount;
        if (words < 3)
            continue;
        // The first position of every polygon side, in either direction, the closing side included.
        std::unordered_map<uint64_t, uint32_t> sides;
        sides.reserve(n * 2);
        for (uint32_t k = 0; k < n; ++k)
            sides.emplace(sideKey(p.index[k], p.index[(k + 1) % n]), k);
        auto find = [&](uint32_t a, uint32_t b) -> int64_t {
            auto it = sides.find(sideKey(a, b));
            return it == sides.end() ? -1 : int64_t(it->second);
        };
        // Finds whether the triangles are wound against the polygon, from the first side of
        // triangle 0 that is also a polygon side. For polygon 0 1 2 3 and triangle 1 0 2, side 1-0
        // is stored from 0, so the triangle is opposite and is written as 1 2 0. The answer is
        // applied to every triangle of the polygon.
        bool opposite = false;
        for (int s = 0; s < 3; ++s) {
            uint32_t a = w[s], b = w[(s + 1) % 3];
            int64_t at = find(a, b);
            if (at >= 0) {
                opposite = p.index[at] != a;
                break;
            }
        }
        for (uint32_t t = 0; t + 2 < words; t += 3) {
            uint32_t c[3] = {w[t], opposite ? w[t + 2] : w[t + 1], opposite ? w[t + 1] : w[t + 2]};
            float cr[3];
            int32_t hd[3];
            // A side found in the polygon takes its crease and hidden flag; a diagonal made by the
            // cut gets crease 0 and is hidden. In triangle 0 1 2 of the square 0 1 2 3, sides 0-1
            // and 1-2 are the polygon's and 2-0 is a diagonal.
            for (int s = 0; s < 3; ++s) {
                int64_t at = find(c[s], c[(s + 1) % 3]);
                cr[s] = at >= 0 && p.crease ? p.crease[at] : 0.0f;
                hd[s] = at >= 0 ? ((p.index[at] & NK_HIDDEN_SIDE) != 0) : 1;
            }
            if (!cornersValid(c, 3, nodeCount)) {
                refuse(2, i, NK_DUBIOUS_BAD_CORNERS);
                // Leaving the polygon here gives it one record however many of its triangles fail.
                break;
            }
            if (uint32_t(m.facetCount) >= m.facetCapacity) {  // more triangles than the polygon's share
                refuse(2, i, NK_DUBIOUS_TRIANGULATION);
                break;
            }
            if (!m.AddTriangle(c[0] & NK_INDEX_MASK, c[1] & NK_INDEX_MASK, c[2] & NK_INDEX_MASK, cr[0], cr[1], cr[2],
                               hd[0], hd[1], hd[2], p.userWord, p.selected, 1)) {
                refuse(2, i, NK_DUBIOUS_SIDE_FULL);
                break;
            }
        }
    }
    triangulator.Clear();
    m.DeriveCreases();
    // The arrays were sized for the most the input could make: the pages past what it made go back, with the table
    // of the vertices made for the caller's nodes.
    prepared.Wait();
    // Comes after DeriveCreases and the last added facet, when nothing more grows into the spare
    // room.
    m.ForgetSpareRoom();
    m.DropNodeTable();
    if (refusedCount == 0) {
        std::free(refused);
        refused = nullptr;
    }
    // The level has to count from here on, because QuadrangulateFromPolygons is called on the
    // hierarchy and not on the mesh.
    h->levelCount = 1;
    // The orientation's walk marks facets: without room for the marks the level is not kept.
    if (refusedCount == 0 && m.topologyError == 0 && m.EnsureFacetStamps()) {
        m.normalsDone = 1;  // the facet builders computed every normal just as the orientation would
        m.SetFacetsOrientation();
        if (polygonCount && quadsFromPolygons)
            h->QuadrangulateFromPolygons(0.001f);
        m.DropFacetStamps();
        NkArenaForgetPastEnd();
        return 1;
    }
    prepared.Wait();
    m.Reset();
    h->levelCount = 0;
    // The refusal list passes to the caller, who frees it, or is freed here if nobody asked. A
    // topology error without a refused facet gives a null list and a count of 0 along with the
    // return value 0.
    if (dubious)
        *dubious = refused;
    else
        std::free(refused);
    if (dubiousCount)
        *dubiousCount = refusedCount;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Extraction

namespace {

template <class T>
T* allocate(uint32_t count, bool& failed)
{
    // Null for a count of 0 is a valid empty array, so failure is told by the flag and not by the
    // pointer. The flag is only ever set, which lets several calls share it.
    if (count == 0)
        return nullptr;
    T* p = static_cast<T*>(std::malloc(size_t(count) * sizeof(T)));
    if (!p) {
        KvError(kMessageAllocation);
        failed = true;
    }
    return p;
}

// Output corner k is corner k with side k, or, reversed, corner n - k with side n - 1 - k: every side keeps its
// own mark and crease while the winding turns. A corner's vertex is numbered from its link's slot (vertices, the
// slot of the level's first vertex), with no pointer in between.
template <int N, class Record, class Index>
void writeFacet(const NkMesh& m, uint32_t vertices, const NkMeshFacet& f, Record& d, int32_t reverse, Index index)
{
    // Slots are units of 4 bytes, so dividing a slot distance by the vertex size in those units
    // gives the vertex number.
    constexpr uint32_t kVertexSlots = sizeof(NkMeshVertex) / 4;
    const NkFacetTraits& traits = m.Traits(f);
    for (int k = 0; k < N; ++k) {
        // For a reversed quad the corners come out as 0 3 2 1 with sides 3 2 1 0: the first output
        // side runs from 0 to 3, which is old side 3 walked backwards. Corner 0 stays first.
        const int corner = reverse ? (N - k) % N : k, side = reverse ? N - 1 - k : k;
        const NkMeshEdge& from = *f.side[corner];
        const NkMeshEdge& s = corner == side ? from : *f.side[side];
        // Side k starts at corner k, but the edge is shared and may be stored the other way round;
        // bit k of cornerAtEnd0 tells which of its ends is this corner.
        const uint32_t at = (((f.cornerAtEnd0 >> corner) & 1) ? from.end0 : from.end1).Slot();
        d.index[k] = index((at - vertices) / kVertexSlots) | (s.hidden ? NK_HIDDEN_SIDE : 0u);
        d.crease[k] = m.Crease(s);
    }
    d.group = 0;
    d.userWord = traits.userWord;
    d.selected = traits.selected;
    d.madeBy = f.MadeBy();
    d.fromPolygon = traits.fromPolygon;
}

// Runs work(from, to) over [0, count) in as many slices as there are processors to run them (at most four), the
// first slice on the calling thread; on one processor, for a small count or without threads, in one call here.
// The slices write apart, so the result is the same however it was cut.
template <class Work>
void inSlices(uint32_t count, Work work)
{
    constexpr uint32_t kSmall = 1u << 16;
    // Each slice ends where the next one starts, so every item is handled once. Under 65536 items
    // there is a single slice.
    const int slices = count >= kSmall ? std::clamp(NkProcessorCount(), 1, 4) : 1;
    NkInParts(slices, [&](int s) { work(NkPartStart(count, s, slices), NkPartStart(count, s + 1, slices)); });
}

// Backs the whole pages of a part of a new array about to be written from end to end, in one request rather than a
// fault for each page (what they hold is kept; a system without the request faults them in as they are written).
void backPages(void* p, size_t bytes)
{
    constexpr uintptr_t kPage = 4096;
    // The start is rounded up and the end down, so a page shared with a neighbouring slice or
    // another block is left alone. For address 5000 and 10000 bytes this gives 8192 to 12288, one
    // page; a range without a whole page gives b <= a and no request. The result is ignored, since
    // only speed depends on it.
    const uintptr_t a = (reinterpret_cast<uintptr_t>(p) + kPage - 1) / kPage * kPage,
                    b = (reinterpret_cast<uintptr_t>(p) + bytes) / kPage * kPage;
    if (b > a)
        madvise(reinterpret_cast<void*>(a), b - a, MADV_POPULATE_WRITE);
}

void freePolygons(NkMeshPolygon* polygons, uint32_t count)
{
    // Releases the regions with the lists they own, so it may be called only before any list has
    // been handed to an output polygon.
    for (uint32_t k = 0; k < count && polygons; ++k) {
        std::free(polygons[k].cornerIndices);
        std::free(polygons[k].sideCreases);
        std::free(polygons[k].sideHidden);
    }
    std::free(polygons);
}

}  // namespace

// Copies a level into new arrays and leaves the outputs untouched when it fails. An output of no
// elements is a null pointer with a count of 0. Facets merged into polygons leave the triangle and
// quad arrays, and vertices that only they used inside a polygon are then left out as well.
int NkGetMesh(uint32_t level, int32_t wantPolygons, int32_t mergeSameUserWord, int32_t mergeSameMadeBy,
              float angleTolerance, int32_t reverse, MESHNODE** nodes, uint32_t* nodeCount,
              MESHTRIANGLE** triangles, uint32_t* triangleCount, MESHQUAD** quads, uint32_t* quadCount,
              MESHPOLYGON** polygons, uint32_t* polygonCount)
{
    NkMesh* lv = levelOf(level);
    if (!lv || !nodes || !nodeCount || !triangles || !triangleCount || !quads || !quadCount)
        return 0;
    NkMesh& m = *lv;
    uint32_t V = uint32_t(m.vertexCount), T = uint32_t(m.triangleCount), Q = uint32_t(m.quadCount);
    NkMeshPolygon* regions = nullptr;
    uint32_t P = 0, threshold = 0;
    if (wantPolygons) {
        // The regions are found by a walk that marks facets and compares their normals.
        if (!m.EnsureFacetStamps() || !m.EnsureFacetNormals())
            return 0;
        // Merged facets carry a stamp above the returned threshold, and that is how written()
        // tells them apart. T and Q have to fall by the same facets, because the arrays are
        // allocated for exactly these counts.
        uint32_t mergedT = 0, mergedQ = 0;
        threshold = m.GeneratePolygons(regions, P, mergedT, mergedQ, mergeSameUserWord, mergeSameMadeBy, angleTolerance);
        T -= mergedT;
        Q -= mergedQ;
    }
    // A facet merged into a polygon is not written.
    auto written = [&](const NkMeshFacet& f) { return !wantPolygons || m.Stamp(f) <= threshold; };
    bool failed = false;
    // Renumbering when polygons were made: only the vertices of output facets, in order of first use
    // (triangles, then quadrangles, then polygons).
    std::vector<int32_t> renumber;
    uint32_t outNodes = V;
    if (P > 0) {
        // -1 marks a vertex not used so far. If the facets name vertices 7, 2 and 7 in turn, 7
        // becomes 0, 2 becomes 1, and two nodes are written.
        renumber.assign(V, -1);
        uint32_t next = 0;
        auto use = [&](uint32_t v) {
            if (renumber[v] < 0)
                renumber[v] = int32_t(next++);
        };
        // Two passes over the facets put the vertices of all triangles before those that only
        // quads use.
        for (int n : {3, 4})
            for (int32_t i = 0; i < m.facetCount; ++i) {
                const NkMeshFacet& f = m.facets[i];
                if (f.CornerCount() == n && written(f))
                    for (int k = 0; k < n; ++k)
                        use(uint32_t(f.Corner(k) - m.vertices));
            }
        for (uint32_t p = 0; p < P; ++p)
            for (uint32_t k = 0; k < regions[p].cornerCount; ++k)
                use(regions[p].cornerIndices[k]);
        outNodes = next;
    }
    MESHNODE* outN = allocate<MESHNODE>(outNodes, failed);
    MESHTRIANGLE* outT = failed ? nullptr : allocate<MESHTRIANGLE>(T, failed);
    MESHQUAD* outQ = failed ? nullptr : allocate<MESHQUAD>(Q, failed);
    MESHPOLYGON* outP = (failed || !wantPolygons) ? nullptr : allocate<MESHPOLYGON>(P, failed);
    // A failed allocation skips the later ones and leaves their pointers null, so freeing all four
    // is right whichever one failed.
    if (failed) {
        std::free(outN);
        std::free(outT);
        std::free(outQ);
        std::free(outP);
        freePolygons(regions, P);
        return 0;
    }
    // The arrays are fresh memory written from end to end: backed in large pages, they cost the system a fraction
    // of the time.
    NkPreferLargePages(outN, size_t(outNodes) * sizeof *outN);
    NkPreferLargePages(outT, size_t(T) * sizeof *outT);
    NkPreferLargePages(outQ, size_t(Q) * sizeof *outQ);
    auto index = [&](uint32_t v) { return renumber.empty() ? v : uint32_t(renumber[v]); };
    const uint32_t vertexSlot = NkArenaSlot(m.vertices);
    // Every facet written and all of one kind: facet i is record i, and the records (their fresh pages faulted in
    // by the writes) are written in slices on several processors, the vertices beside them.
    const bool oneKind = !wantPolygons && uint32_t(m.facetCount) == T + Q && (T == 0 || Q == 0);
    if (oneKind) {
        // Facets and vertices form one range, facets first. With 80000 facets, a slice from 60000
        // to 90000 writes facets 60000 to 79999 and vertices 0 to 9999. No polygons were made on
        // this path, so renumber is empty and the slices share nothing that they write.
        inSlices(uint32_t(m.facetCount) + V, [&](uint32_t from, uint32_t to) {
            const uint32_t F = uint32_t(m.facetCount);
            char* records = Q ? reinterpret_cast<char*>(outQ) : reinterpret_cast<char*>(outT);
            const size_t size = Q ? sizeof *outQ : sizeof *outT;
            if (from < F && records)
                backPages(records + size * from, size * (std::min(to, F) - from));
            if (to > F && outN)
                backPages(outN + (std::max(from, F) - F), sizeof *outN * (to - std::max(from, F)));
            for (uint32_t i = from; i < std::min(to, F); ++i) {
                // Asks for the sides of a facet some steps ahead, as writeFacet reads corners and
                // creases through them; the bound keeps it inside the array.
                if (i + kNkPrefetchAhead < F)
                    m.facets[i + kNkPrefetchAhead].PrefetchSides();
                const NkMeshFacet& f = m.facets[i];
                if (Q)
                    writeFacet<4>(m, vertexSlot, f, outQ[i], reverse, index);
                else
                    writeFacet<3>(m, vertexSlot, f, outT[i], reverse, index);
            }
            for (uint32_t i = std::max(from, F); i < to; ++i) {
                const NkMeshVertex& v = m.vertices[i - F];
                outN[i - F] = {v.position.x, v.position.y, v.position.z, {0, 0}, m.OriginNodeAt(i - F)};
            }
        });
    }
    for (uint32_t i = 0; i < V && !oneKind; ++i) {
        // Once vertices are renumbered, one without a new number lies inside a polygon or on no
        // facet and has no place in the output.
        if (!renumber.empty() && renumber[i] < 0)
            continue;
        const NkMeshVertex& v = m.vertices[i];
        outN[index(i)] = {v.position.x, v.position.y, v.position.z, {0, 0}, m.OriginNodeAt(i)};
    }
    // Each kind has its own counter, so triangles and quads keep the order they have in the level.
    uint32_t t = 0, q = 0;
    for (int32_t i = 0; i < m.facetCount && !oneKind; ++i) {
        const NkMeshFacet& f = m.facets[i];
        if (i + kNkPrefetchAhead < m.facetCount)
            m.facets[i + kNkPrefetchAhead].PrefetchSides();
        if (!written(f))
            continue;
        if (f.Corner(3))
            writeFacet<4>(m, vertexSlot, f, outQ[q++], reverse, index);
        else
            writeFacet<3>(m, vertexSlot, f, outT[t++], reverse, index);
    }
    for (uint32_t p = 0; p < P; ++p) {
        NkMeshPolygon& r = regions[p];
        MESHPOLYGON& d = outP[p];
        uint32_t n = r.cornerCount;
        d.count = n;
        d.group = 0;
        d.userWord = r.userWord;
        d.selected = 0;
        d.madeBy = r.madeBy;
        // In the region's own order the lists themselves become the caller's: the indices are
        // renumbered and flagged in place, and only the separate hidden list is freed.
        if (!reverse) {
            for (uint32_t k = 0; k < n; ++k)
                r.cornerIndices[k] = index(r.cornerIndices[k]) | (r.sideHidden[k] ? NK_HIDDEN_SIDE : 0u);
            d.index = r.cornerIndices;
            d.crease = r.sideCreases;
            std::free(r.sideHidden);
        } else {
            d.index = static_cast<uint32_t*>(std::malloc(n * sizeof(uint32_t)));
            d.crease = static_cast<float*>(std::malloc(n * sizeof(float)));
            if (!d.index || !d.crease) {
                // Without room for the reversed lists the polygon keeps its own order.
                std::free(d.index);
                std::free(d.crease);
                for (uint32_t k = 0; k < n; ++k)
                    r.cornerIndices[k] = index(r.cornerIndices[k]) | (r.sideHidden[k] ? NK_HIDDEN_SIDE : 0u);
                d.index = r.cornerIndices;
                d.crease = r.sideCreases;
                std::free(r.sideHidden);
                continue;
            }
            // Corner k moves to n - 1 - k and takes the side before it. Corners 0 1 2 3 become 3 2
            // 1 0, and the first output side, from 3 to 2, is old side 2. Unlike a reversed facet,
            // the polygon then starts with its last corner.
            for (uint32_t k = 0; k < n; ++k) {
                uint32_t side = k == 0 ? n - 1 : k - 1;
                d.index[n - 1 - k] = index(r.cornerIndices[k]) | (r.sideHidden[side] ? NK_HIDDEN_SIDE : 0u);
                d.crease[n - 1 - k] = r.sideCreases[side];
            }
            std::free(r.cornerIndices);
            std::free(r.sideCreases);
            std::free(r.sideHidden);
        }
    }
    // The lists inside the regions are freed or handed over by now, so only the array that held
    // them is left.
    std::free(regions);
    *nodes = outN;
    *nodeCount = outNodes;
    *triangles = outT;
    *triangleCount = T;
    *quads = outQ;
    *quadCount = Q;
    if (wantPolygons && polygons)
        *polygons = outP;
    else if (outP)
        std::free(outP);
    if (polygonCount)
        *polygonCount = wantPolygons ? P : 0;
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Queries

int NkGetMeshBoundingBox(uint32_t level, float* minimum, float* maximum)
{
    NkMesh* m = levelOf(level);
    if (!m || !minimum || !maximum)
        return 0;
    minimum[0] = m->boxMin.x, minimum[1] = m->boxMin.y, minimum[2] = m->boxMin.z;
    maximum[0] = m->boxMax.x, maximum[1] = m->boxMax.y, maximum[2] = m->boxMax.z;
    return 1;
}

int NkIsMeshTopologyCorrect(uint32_t level)
{
    NkMesh* m = levelOf(level);
    // A level that does not exist answers 0, just as a faulty one does.
    return m && m->topologyError == 0 ? 1 : 0;
}

void NkMeshSelectAllFacets(int32_t value)
{
    NkMeshHierarchy* h = current();
    if (!h || h->levelCount == 0)
        return;
    // Acts on the last level, while the frame of NkGetOptimalCoordonateSystem is taken from the
    // selection of level 0.
    NkMesh& m = h->Last();
    for (int32_t i = 0; i < m.facetCount; ++i)
        m.SetSelected(m.facets[i], value);
}

// Looks for a vertex where two border edges leave in nearly the same direction, as when a long
// side runs past the end of a shorter one without being split there. Stops at the first one found.
int NkIsATVertex(uint32_t level)
{
    NkMesh* m = levelOf(level);
    if (!m)
        return 0;
    std::vector<NkMeshEdge*> frontier;
    for (int32_t i = 0; i < m->vertexCount; ++i) {
        NkMeshVertex* v = &m->vertices[i];
        frontier.clear();
        for (NkMeshEdge* e = v->firstEdge; e; e = e->NextAround(v))
            if (e->IsBorder())
                frontier.push_back(e);
        if (frontier.size() < 2)
            continue;
        __m128 p = TqLoad(v->position);
        for (size_t j = 0; j < frontier.size(); ++j) {
            __m128 f = _mm_sub_ps(TqLoad(frontier[j]->Other(v)->position), p);
            for (size_t k = j + 1; k < frontier.size(); ++k) {
                __m128 g = _mm_sub_ps(TqLoad(frontier[k]->Other(v)->position), p);
                // The cosine between the edges must reach 0.99, about 8 degrees, written without a
                // division. Edges (10, 0, 0) and (4, 0, 0) give 39.6 <= 40 and match; at a right
                // angle the dot product is 0 and they do not.
                if (TqLength(g) * (TqLength(f) * 0.99f) <= TqDot(f, g))
                    return 1;
            }
        }
    }
    return 0;
}

int NkIsClosed(uint32_t level)
{
    NkMesh* m = levelOf(level);
    if (!m)
        return 0;
    // One border edge is enough to make the level open; a level without edges counts as closed.
    for (int32_t i = 0; i < m->edgeCount; ++i)
        if (m->edges[i].IsBorder())
            return 0;
    return 1;
}

int NkIsOneMesh(uint32_t level)
{
    NkMesh* m = levelOf(level);
    if (!m || m->facetCount <= 0)
        return 0;
    ++m->passStamp;
    // The painting spreads from facet 0 and returns how many facets it reached; a separate piece
    // is never reached and makes the count fall short.
    return m->PaintNeighborhood(&m->facets[0]) == uint32_t(m->facetCount) ? 1 : 0;
}

// Builds a frame on the selected facets of level 0: the origin is their centre weighted by area, z
// the direction of their summed normals, and x and y are completed by cross products. Without a
// selected area it returns 0 and leaves the frame as it was.
int NkGetOptimalCoordonateSystem(NkCoordinateSystem* frame)
{
    NkMesh* m = levelOf(0);
    if (!m || !frame)
        return 0;
    __m128 weighted = _mm_setzero_ps(), normals = _mm_setzero_ps();
    float areas = 0.0f;
    for (int32_t i = 0; i < m->facetCount; ++i) {
        const NkMeshFacet& f = m->facets[i];
        if (!m->Traits(f).selected)
            continue;
        __m128 c0 = TqLoad(f.Corner(0)->position), c1 = TqLoad(f.Corner(1)->position);
        __m128 c2 = TqLoad(f.Corner(2)->position);
        float a;
        __m128 centre;
        if (f.Corner(3)) {
            __m128 c3 = TqLoad(f.Corner(3)->position);
            __m128 d2 = _mm_sub_ps(c2, c0);
            // Half the cross product is a triangle's area, and 1e6 times 5e-7 is that half;
            // scaling up first keeps the squares of tiny facets from vanishing. A quad is measured
            // as two triangles on either side of the diagonal 0-2.
            a = (TqLength(TqScale(TqCross(d2, _mm_sub_ps(c1, c0)), 1e6f)) +
                 TqLength(TqScale(TqCross(d2, _mm_sub_ps(c3, c0)), 1e6f))) * 5e-7f;
            centre = TqScale(_mm_add_ps(_mm_add_ps(c0, c1), _mm_add_ps(c2, c3)), 0.25f);
        } else {
            a = TqLength(TqScale(TqCross(_mm_sub_ps(c1, c0), _mm_sub_ps(c2, c0)), 1e6f)) * 5e-7f;
            centre = TqScale(_mm_add_ps(_mm_add_ps(c0, c1), c2), 0.33333334f);
        }
        weighted = _mm_add_ps(weighted, TqScale(centre, a));
        areas += a;
        normals = _mm_add_ps(normals, TqLoad(m->Normal(f)));
    }
    // Written as a negation so that an area that is not a number is turned away too.
    if (!(areas > 0.0f))
        return 0;
    __m128 origin = TqScale(weighted, 1.0f / areas);
    // Normals that cancel out, as on a fully selected closed body, leave no direction to scale to
    // unit length, so the world z axis is taken.
    __m128 z = TqLength(normals) < 1e-5f ? TqMake(0, 0, 1) : TqUnit(normals);
    float ax = std::fabs(TqX(z)), ay = std::fabs(TqY(z)), az = std::fabs(TqZ(z));
    // The helper axis is never the one z leans on most, so the cross product cannot vanish. For z
    // = (0, 0, 1) it is (1, 0, 0), giving y = (0, 1, 0) and x = (1, 0, 0): the world axes.
    __m128 r = (ax >= ay && ax >= az) ? TqMake(0, 1, 0) : ((ay >= ax && ay >= az) ? TqMake(0, 0, 1) : TqMake(1, 0, 0));
    __m128 y = TqUnit(TqCross(z, r));
    __m128 x = TqCross(y, z);
    auto put = [](float* d, __m128 v) { d[0] = TqX(v), d[1] = TqY(v), d[2] = TqZ(v); };
    put(frame->x, x);
    put(frame->y, y);
    put(frame->z, z);
    put(frame->origin, origin);
    return 1;
}

// Turns the frame by angle1 about its z axis, then by angle2 about the new y axis, both in
// degrees; the origin stays. From the world axes, 90 and 90 give x = (0, 0, 1), y = (-1, 0, 0) and
// z = (0, -1, 0).
int NkRotateCoordinateSystem(NkCoordinateSystem* frame, float angle1, float angle2)
{
    if (!frame)
        return 1;
    float a = angle1 * 0.017453292f, b = angle2 * 0.017453292f;
    float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    float x1[3], y1[3], x2[3], z2[3];
    // The turned axes go into temporaries, because each new axis still needs the old values of the
    // others.
    for (int k = 0; k < 3; ++k) {
        x1[k] = ca * frame->x[k] + sa * frame->y[k];
        y1[k] = ca * frame->y[k] - sa * frame->x[k];
    }
    for (int k = 0; k < 3; ++k) {
        x2[k] = cb * x1[k] + sb * frame->z[k];
        z2[k] = cb * frame->z[k] - sb * x1[k];
    }
    for (int k = 0; k < 3; ++k) {
        frame->x[k] = x2[k];
        frame->y[k] = y1[k];
        frame->z[k] = z2[k];
    }
    return 1;
}

// Bridges two outlines of equal corner count with a band of quads. Every pairing of start corners
// is tried in both directions and the one with the smallest sum of corner distances wins. That
// takes 2 n^3 distances, 2 million for 100 corners.
int NkConnectPolygons(const float* nodes, int32_t stride, uint32_t nodeCount, const MESHPOLYGON* a,
                      const MESHPOLYGON* b, MESHQUAD** quads, uint32_t* quadCount)
{
    if (quads)
        *quads = nullptr;
    if (quadCount)
        *quadCount = 0;
    if (!nodes || !a || !b || !quads || !quadCount || nodeCount == 0 || a->count != b->count)
        return 0;
    const uint32_t n = a->count;
    if (n && (!a->index || !b->index))
        return 0;
    const uint32_t mask = ~(NK_HIDDEN_SIDE | 0x80000000u);
    for (uint32_t k = 0; k < n; ++k)
        if ((a->index[k] & mask) >= nodeCount || (b->index[k] & mask) >= nodeCount)
            return 0;
    auto pos = [&](uint32_t word) {
        return TqLoad3(reinterpret_cast<const float*>(reinterpret_cast<const char*>(nodes) +
                                                      size_t(word & mask) * size_t(stride)));
    };
    // The remainder of a negative k is negative in C++, so n is added before the second one: with
    // n = 4, k = -1 gives corner 3.
    auto at = [&](const MESHPOLYGON* p, int64_t k) { return p->index[uint32_t(((k % n) + n) % n)]; };
    auto distance = [&](uint32_t u, uint32_t v) { return TqLength(_mm_sub_ps(pos(u), pos(v))); };
    float best = 1e10f;
    int64_t bestA = 0, bestB = 0;
    bool reversed = false;
    for (int64_t bo = 0; bo < n; ++bo)
        for (int64_t ao = 0; ao < n; ++ao) {
            float forward = 0.0f, backward = 0.0f;
            for (int64_t k = 0; k < n; ++k)
                forward += distance(at(b, bo + k), at(a, ao + k));
            // The comparison is strict, so among equal sums the first pairing found stays, and
            // forward wins over backward.
            if (forward < best)
                best = forward, bestA = ao, bestB = bo, reversed = false;
            for (int64_t k = 0; k < n; ++k)
                backward += distance(at(b, bo - k), at(a, ao + k));
            if (backward < best)
                best = backward, bestA = ao, bestB = bo, reversed = true;
        }
    MESHQUAD* out = n ? static_cast<MESHQUAD*>(std::calloc(n, sizeof(MESHQUAD))) : nullptr;
    if (n && !out) {
        KvError(kMessageAllocation);
        return 0;
    }
    uint32_t written = 0;
    // Quad k joins side k of A to the matching side of B, with b0 opposite a1 and b1 opposite a0.
    // For four corners, starts at 0 and B reversed, quad 0 is A0 A1 B3 B0.
    for (int64_t k = 0; k < n; ++k) {
        uint32_t a0 = at(a, bestA + k), a1 = at(a, bestA + k + 1);
        uint32_t b0 = reversed ? at(b, bestB - k - 1) : at(b, bestB + k + 1);
        uint32_t b1 = reversed ? at(b, bestB - k) : at(b, bestB + k);
        uint32_t bStart = reversed ? b0 : b1;  // the B entry that starts the bridged B side in B's own order
        // A hidden side on either outline leaves a gap in the band, so fewer than n quads may be
        // written; the count tells how many are filled.
        if ((a0 & NK_HIDDEN_SIDE) || (bStart & NK_HIDDEN_SIDE))
            continue;
        MESHQUAD& q = out[written++];
        q.index[0] = a0 & mask;
        q.index[1] = a1 & mask;
        q.index[2] = b0 & mask;
        q.index[3] = b1 & mask;
        q.madeBy = NkCode("CONN");
    }
    *quads = out;
    *quadCount = written;
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Operations

int NkQuadrangulate(float toleranceDegrees)
{
    NkMeshHierarchy* h = current();
    if (!h || h->levelCount < 1)
        return 0;
    return h->Quadrangulate(toleranceDegrees);
}

int NkSubdivideMeshLinear(uint32_t count)
{
    // This call and the ones down to NkPushPull return 0 when there is no context or no level, and
    // otherwise the hierarchy's own answer.
    NkMeshHierarchy* h = current();
    return h && h->levelCount >= 1 ? h->SubdivideLinear(count) : 0;
}

int NkSubdivideMeshStamLoop(uint32_t count)
{
    NkMeshHierarchy* h = current();
    return h && h->levelCount >= 1 ? h->SubdivideStamLoop(count) : 0;
}

int NkSubdivideMeshAdaptiveStamLoop(uint32_t count, float tolerance)
{
    NkMeshHierarchy* h = current();
    return h && h->levelCount >= 1 ? h->SubdivideAdaptiveStamLoop(count, tolerance) : 0;
}

int NkCutBevel(float width, float angle)
{
    NkMeshHierarchy* h = current();
    return h && h->levelCount >= 1 ? h->CutBevel(width, angle) : 0;
}

int NkCutRing(float x, float y, float z, uint32_t nodeA, uint32_t nodeB)
{
    NkMeshHierarchy* h = current();
    return h && h->levelCount >= 1 ? h->CutRing(x, y, z, nodeA, nodeB) : 0;
}

int NkExtrude(float distance)
{
    NkMeshHierarchy* h = current();
    return h && h->levelCount >= 1 ? h->Extrude(distance) : 0;
}

int NkShell(float thickness)
{
    NkMeshHierarchy* h = current();
    return h && h->levelCount >= 1 ? h->Shell(thickness) : 0;
}

int NkPushPull(const float* direction, float distance)
{
    NkMeshHierarchy* h = current();
    return h && h->levelCount >= 1 ? h->PushPull(direction, distance) : 0;
}

namespace {

// A stage in the library's form: radians, the turn-back of a negative length, flipped scales.
void toMeshSegment(const NkExtrusionSegment& in, NkMeshExtrusionSegment& out, bool first)
{
    const float k = 0.017453292f;
    float phi = in.phi < -180.0f ? -180.0f : in.phi > 180.0f ? 180.0f : in.phi;
    // Going back by a length is going forward by it after half a turn: phi 30 with length -5
    // becomes phi -150 with length 5. The sign of phi decides which way to turn, which keeps the
    // result within 180 degrees.
    if (in.length < 0.0f)
        phi = phi > 0.0f ? phi - 180.0f : phi + 180.0f;
    std::memset(static_cast<void*>(&out), 0, sizeof out);
    out.phi = phi * k;
    out.length = std::fabs(in.length);
    // A stage counts as flipped from beyond 162 degrees, the first one already from beyond 90. So
    // a first stage with phi 0 and a negative length, turned to 180, is flipped, while a later one
    // at 100 is not.
    out.flipped = (std::fabs(out.phi) > 2.8274333f || (first && std::fabs(out.phi) > 1.5707964f)) ? 1 : 0;
    // Negative x and z scales undo the turn of the axes. With theta 0 and phi 180 the sweep's x
    // and z axes point backwards, and the minus signs put the section's points back on their own
    // side: the section moves back without being turned over.
    const float sign = out.flipped ? -1.0f : 1.0f;
    out.scaleX = sign * in.scaleX;
    out.scaleY = in.scaleY;
    out.scaleZ = sign * in.scaleZ;
    out.distance = in.distance;
    out.theta = in.theta * k;
    out.rotation = in.rotation * k;
    out.sectionTension = in.sectionTension;
    out.profileTension = in.profileTension;
    // The end frame is carried in as well, so that a stage the sweep does not fill is written back
    // with the caller's own values.
    out.endXAxis = {in.endXAxis[0], in.endXAxis[1], in.endXAxis[2], 0.0f};
    out.endYAxis = {in.endYAxis[0], in.endYAxis[1], in.endYAxis[2], 0.0f};
    out.endZAxis = {in.endZAxis[0], in.endZAxis[1], in.endZAxis[2], 0.0f};
    out.endOrigin = {in.endOrigin[0], in.endOrigin[1], in.endOrigin[2], 0.0f};
}

}  // namespace

int NkSectionalPushPull(const NkCoordinateSystem* frame, float startTension, NkExtrusionSegment* segments,
                        uint32_t count, int32_t closeStart, int32_t closeEnd, int32_t* closeLoop, float endTension)
{
    NkMeshHierarchy* h = current();
    if (!h || h->levelCount == 0 || !frame || (count > 0 && !segments))
        return 0;
    // One entry more than the caller's stages, because the sweep writes a loop's closing stage at
    // seg[count].
    std::vector<NkMeshExtrusionSegment> converted;
    try {
        converted.resize(size_t(count) + 1);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (uint32_t i = 0; i < count; ++i)
        toMeshSegment(segments[i], converted[i], i == 0);
    NkMeshCoordinateSystem f;
    f.origin = {frame->origin[0], frame->origin[1], frame->origin[2], 0.0f};
    f.x = {frame->x[0], frame->x[1], frame->x[2], 0.0f};
    f.y = {frame->y[0], frame->y[1], frame->y[2], 0.0f};
    f.z = {frame->z[0], frame->z[1], frame->z[2], 0.0f};
    // closeLoop carries the request in and the answer out: the sweep clears it when the border
    // does not allow a loop.
    const int r =
        h->SectionalPushPull(f, startTension, converted.data(), count, closeStart, closeEnd, closeLoop, endTension);
    // The end frames go back whatever the result was. The closing stage of a loop has no place in
    // the caller's array and is not returned.
    for (uint32_t i = 0; i < count; ++i) {
        const NkMeshExtrusionSegment& c = converted[i];
        const TqFloat4* from[4] = {&c.endXAxis, &c.endYAxis, &c.endZAxis, &c.endOrigin};
        float* to[4] = {segments[i].endXAxis, segments[i].endYAxis, segments[i].endZAxis, segments[i].endOrigin};
        for (int k = 0; k < 4; ++k) {
            to[k][0] = from[k]->x;
            to[k][1] = from[k]->y;
            to[k][2] = from[k]->z;
        }
    }
    return r;
}
