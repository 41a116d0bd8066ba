/*
 * Stores one mesh level as flat arrays of vertices, edges and facets tied by pointers, and gives
 * the operations their building blocks. Construct makes the room; vertices, edges and facets are
 * then appended without a check against it, input nodes being turned into vertices through a table
 * made beforehand. Values such as creases, origins and traits sit in side arrays, or are read off
 * the parent level until they have to be written out. Orientation runs on the finished level: it
 * uses a pass stamp to tell visited facets and turns whole connected pieces.
 */
#include "meshlib/nkmesh.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "meshlib/kvmemory.h"

namespace nusko {

namespace {

// Element arrays come from the mesh arena (their links are offsets into it); the records are left uninitialised,
// as every builder clears each record it appends.
template <class T>
T* allocateElements(uint32_t n)
{
    // The count is widened before the multiplication, so a large n does not wrap at 32 bits.
    return static_cast<T*>(NkArenaAllocate(size_t(n) * sizeof(T)));
}

template <class T>
void releaseElements(T*& p)
{
    NkArenaFree(p);
    // Nulling the caller's pointer is what lets Construct and the Ensure functions see the array
    // as absent and make it again.
    p = nullptr;
}

}  // namespace

void NkUnknownMadeBy(int32_t code)
{
    std::fprintf(stderr, "mesh facet: operation code %08x is not in the table of codes\n", unsigned(code));
    std::abort();
}

void NkMesh::EmptyBox()
{
    // The bounds start inverted, so the first point widened in becomes both corners. A box with
    // min above max has met no point yet.
    boxMin = {1e20f, 1e20f, 1e20f, 1e20f};
    boxMax = {-1e20f, -1e20f, -1e20f, -1e20f};
}

void NkMesh::WidenBox(__m128 p)
{
    TqStore(boxMin, _mm_min_ps(TqLoad(boxMin), p));
    TqStore(boxMax, _mm_max_ps(TqLoad(boxMax), p));
}

void NkMesh::Init()
{
    // Zeroes the record without freeing anything, so a level that owns arrays goes through Reset
    // instead. The null pointers left here are what Construct and Reset read as arrays not
    // present.
    std::memset(static_cast<void*>(this), 0, sizeof(NkMesh));
    groupCrease = kEmptyGroupCrease;
    EmptyBox();
}

void NkMesh::Reset()
{
    ReleaseVerticesMaps();
    releaseElements(vertices);
    releaseElements(vertexOrigins);
    releaseElements(vertexMarks);
    releaseElements(edges);
    releaseElements(edgeCreases);
    releaseElements(facets);
    releaseElements(facetTraits);
    releaseElements(facetNormals);
    releaseElements(vertexNormals);
    releaseElements(edgeTags);
    releaseElements(facetStamps);
    DropOffspring();
    vertexChildren.Drop();
    DropParents();
    releaseElements(copySharpness);
    copyCount = 0;
    // The traits tables come from malloc and calloc, not from the mesh arena, so they go back
    // through free.
    std::free(traitTable);
    std::free(traitSlots);
    traitTable = nullptr;
    traitSlots = nullptr;
    traitCount = traitCapacity = traitSlotCount = 0;
    DropNodeTable();
    depth = 0;
    vertexCapacity = edgeCapacity = facetCapacity = 0;
    vertexCount = edgeCount = facetCount = triangleCount = quadCount = 0;
    nodeCoordinates = nullptr;
    nodeStride = 0;
    topologyError = 0;
    passStamp = 0;
    currentGroup = 0;
    groupCrease = kEmptyGroupCrease;
    EmptyBox();
    orientationDone = normalsDone = weightedNormalsValid = shellNormalsValid = quadsPaired = pairCount = 0;
}

// Readies the level for nv vertices, ne edges and nf facets with all counts at 0, reusing arrays
// that are large enough. With room for 100 vertices, a request for 60 keeps the 100, while one for
// 150 frees the old array before taking the new, so old elements do not survive. Returns 1 on
// success; on failure the level has been Reset.
int NkMesh::Construct(uint32_t nv, uint32_t ne, uint32_t nf, bool normals)
{
    depth = 0;
    if (ne > kNkMostEdges) {
        KvError(kMessageAllocation);
        Reset();
        return 0;
    }
    if (vertexCapacity < nv || !vertices) {
        // Origins and marks are sized by vertexCapacity as well, so they go with the vertices and
        // are made again below at the new size. Edges and facets follow the same pattern.
        releaseElements(vertices);
        releaseElements(vertexOrigins);
        releaseElements(vertexMarks);
        vertexCapacity = nv;
        vertices = nv ? allocateElements<NkMeshVertex>(nv) : nullptr;
    }
    vertexCount = 0;
    if (edgeCapacity < ne || !edges) {
        releaseElements(edges);
        releaseElements(edgeCreases);
        edgeCapacity = ne;
        edges = ne ? allocateElements<NkMeshEdge>(ne) : nullptr;
    }
    edgeCount = 0;
    if (facetCapacity < nf || !facets) {
        releaseElements(facets);
        releaseElements(facetTraits);
        releaseElements(facetNormals);
        facetCapacity = nf;
        facets = nf ? allocateElements<NkMeshFacet>(nf) : nullptr;
    }
    releaseElements(vertexNormals);
    releaseElements(edgeTags);
    releaseElements(facetStamps);
    DropOffspring();
    vertexChildren.Drop();
    DropParents();
    releaseElements(copySharpness);
    copyCount = 0;
    // Normals are sized by facetCapacity, not nf, because a kept facet array can hold more than
    // was asked for. A level built without them can still get them later from EnsureFacetNormals.
    if (!normals)
        releaseElements(facetNormals);
    else if (!facetNormals && facetCapacity)
        facetNormals = allocateElements<TqFloat4>(facetCapacity);
    // The arrays a level built in order gives back come last, so that the room they leave is at the end.
    if (!vertexOrigins && vertexCapacity)
        vertexOrigins = allocateElements<int32_t>(vertexCapacity);
    if (!vertexMarks && vertexCapacity)
        vertexMarks = allocateElements<NkVertexMarks>(vertexCapacity);
    if (!edgeCreases && edgeCapacity)
        edgeCreases = allocateElements<float>(edgeCapacity);
    if (!facetTraits && facetCapacity)
        facetTraits = allocateElements<uint32_t>(facetCapacity);
    facetCount = 0;
    triangleCount = quadCount = 0;
    DropNodeTable();
    nodeCoordinates = nullptr;
    nodeStride = 0;
    topologyError = 0;
    passStamp = 0;
    orientationDone = normalsDone = weightedNormalsValid = shellNormalsValid = quadsPaired = pairCount = 0;
    if (vertices && vertexOrigins && vertexMarks && edges && edgeCreases && facets && facetTraits && (facetNormals || !normals) &&
        ClearTraits())
        return 1;
    // Only a failed allocation is reported. With nv = 0 on a level that has no vertex array, the
    // pointers are null by request: the level is reset and 0 returned without a message, which
    // operator= relies on for an empty source.
    if ((nv && (!vertices || !vertexOrigins || !vertexMarks)) || (ne && (!edges || !edgeCreases)) || (nf && (!facets || !facetTraits)) || (nf && normals && !facetNormals) || !traitTable)
        KvError(kMessageAllocation);
    Reset();
    return 0;
}

namespace {

template <class T>
void forgetPast(T* array, int32_t count, uint32_t capacity)
{
    // With room for 100 records and 40 in use, the tail is the 60 records from index 40 on. A full
    // or absent array has no tail. The capacity fields are not changed by this.
    if (array && uint32_t(count) < capacity)
        NkArenaForget(array + count, size_t(capacity - uint32_t(count)) * sizeof(T));
}

}  // namespace

void NkMesh::ForgetSpareRoom()
{
    forgetPast(vertices, vertexCount, vertexCapacity);
    forgetPast(vertexOrigins, vertexCount, vertexCapacity);
    forgetPast(vertexMarks, vertexCount, vertexCapacity);
    forgetPast(edges, edgeCount, edgeCapacity);
    forgetPast(edgeCreases, edgeCount, edgeCapacity);
    forgetPast(facets, facetCount, facetCapacity);
    forgetPast(facetTraits, facetCount, facetCapacity);
    forgetPast(facetNormals, facetCount, facetCapacity);
}

// Copies element by element, turning each pointer into the same place in this level's arrays: the
// edge 5 places into s.edges becomes edges + 5. Links to parents and children are not taken over,
// Construct having dropped the old ones. If memory runs out, this level ends up empty, which the
// caller can tell from its counts.
NkMesh& NkMesh::operator=(const NkMesh& s)
{
    if (this == &s)
        return *this;
    if (!Construct(uint32_t(s.vertexCount), uint32_t(s.edgeCount), uint32_t(s.facetCount), s.facetNormals != nullptr)) {
        // Nothing to copy into (or nothing to copy): the level keeps the source's box and flags only when its
        // arrays could be had, so an empty source gives an empty copy with those fields.
        if (s.vertexCount || s.edgeCount || s.facetCount)
            return *this;
    }
    auto vi = [&](const NkMeshVertex* v) { return v ? vertices + (v - s.vertices) : nullptr; };
    auto ei = [&](const NkMeshEdge* e) { return e ? edges + (e - s.edges) : nullptr; };
    auto fi = [&](const NkMeshFacet* f) { return f ? facets + (f - s.facets) : nullptr; };
    for (int32_t i = 0; i < s.vertexCount; ++i) {
        const NkMeshVertex& a = s.vertices[i];
        NkMeshVertex& b = vertices[i];
        std::memset(static_cast<void*>(&b), 0, sizeof b);
        b.position = a.position;
        // The array is made at the first vertex and found there on later rounds. Where it cannot
        // be had, the copy goes on without vertex normals.
        if (s.vertexNormals && EnsureVertexNormals())
            vertexNormals[i] = s.vertexNormals[i];
        vertexMarks[i] = s.MarksAt(size_t(i)).Unlinked();  // a copy keeps no parents
        vertexOrigins[i] = s.OriginNodeAt(size_t(i));
        b.firstEdge = ei(a.firstEdge);
    }
    for (int32_t i = 0; i < s.edgeCount; ++i) {
        const NkMeshEdge& a = s.edges[i];
        NkMeshEdge& b = edges[i];
        std::memset(static_cast<void*>(&b), 0, sizeof b);
        b.hidden = a.hidden;
        b.quadDiagonal = a.quadDiagonal;
        b.mark = a.mark;
        b.end0 = vi(a.end0);
        b.end1 = vi(a.end1);
        b.facet0 = fi(a.facet0);
        b.facet1 = fi(a.facet1);
        b.SetNext0(ei(a.Next0()));
        b.SetNext1(ei(a.Next1()));
        edgeCreases[i] = s.CreaseAt(size_t(i));
    }
    if (s.copySharpness && s.copyCount) {
        copySharpness = allocateElements<float>(s.copyCount);
        if (!copySharpness) {
            KvError(kMessageAllocation);
            Reset();
            return *this;
        }
        std::memcpy(copySharpness, s.copySharpness, size_t(s.copyCount) * sizeof(float));
        copyCount = s.copyCount;
    }
    // The facets keep their places in the traits table, so the table is copied whole.
    if (s.traitTable && traitTable) {
        // Place 0, the default traits, was already set by ClearTraits inside Construct. The source
        // holds no duplicates, so adding the rest in order gives each entry the place it had, and
        // the places copied below stay valid.
        for (uint32_t k = 1; k < s.traitCount; ++k)
            TraitsPlace(s.traitTable[k]);
    }
    for (int32_t i = 0; i < s.facetCount; ++i) {
        const NkMeshFacet& a = s.facets[i];
        NkMeshFacet& b = facets[i];
        std::memset(static_cast<void*>(&b), 0, sizeof b);
        if (s.facetNormals)
            facetNormals[i] = s.facetNormals[i];
        facetTraits[i] = s.TraitsPlaceAt(size_t(i));
        b.madeByIndex = a.madeByIndex;
        b.settled = a.settled;
        for (int k = 0; k < 4; ++k)
            b.side[k] = ei(a.side[k]);
        b.cornerAtEnd0 = a.cornerAtEnd0;
    }
    vertexCount = s.vertexCount;
    edgeCount = s.edgeCount;
    facetCount = s.facetCount;
    triangleCount = s.triangleCount;
    quadCount = s.quadCount;
    topologyError = s.topologyError;
    boxMin = s.boxMin;
    boxMax = s.boxMax;
    currentGroup = s.currentGroup;
    groupCrease = s.groupCrease;
    mergeSameUserWord = s.mergeSameUserWord;
    mergeSameMadeBy = s.mergeSameMadeBy;
    // With these flags taken over, SetFacetsOrientation returns at once on a copy of an oriented
    // level.
    orientationDone = s.orientationDone;
    normalsDone = s.normalsDone;
    weightedNormalsValid = s.weightedNormalsValid;
    shellNormalsValid = s.shellNormalsValid;
    quadsPaired = s.quadsPaired;
    pairCount = s.pairCount;
    return *this;
}

// Appends into the room Construct made, with no check against vertexCapacity. The box is widened
// here, so it bounds the positions as appended; code that moves a vertex later has to see to the
// box itself.
NkMeshVertex* NkMesh::NewVertex(__m128 position, int32_t originNode)
{
    NkMeshVertex* v = &vertices[vertexCount];
    // Marks live outside the vertex record, in an array that may be uninitialised or left from an
    // earlier build, so the memset below does not reach them.
    MarksOf(*v) = {};
    ++vertexCount;
    std::memset(static_cast<void*>(v), 0, sizeof *v);
    position = _mm_and_ps(position, TqTable().MASK_3);
    TqStore(v->position, position);
    SetOriginNode(*v, originNode);
    WidenBox(position);
    return v;
}

// Makes the table from input node to vertex, null where a node has not been used yet. It has
// vertexCapacity entries, so node numbers must lie below that.
int NkMesh::MakeNodeTable()
{
    DropNodeTable();
    size_t zeroFrom = 0;
    vertexOfNode = static_cast<NkMeshVertex**>(NkArenaAllocate(size_t(vertexCapacity) * sizeof(NkMeshVertex*), zeroFrom));
    // Just the first zeroFrom bytes are cleared here, so the arena has to deliver the rest zeroed:
    // VertexOfNode takes any entry that is not null for a vertex.
    if (vertexOfNode)
        std::memset(static_cast<void*>(vertexOfNode), 0, zeroFrom);
    return vertexOfNode != nullptr;
}

void NkMesh::DropNodeTable()
{
    NkArenaFreeNow(vertexOfNode);
    vertexOfNode = nullptr;
}

// Makes the vertex when a node is first named and returns the same one afterwards, so that two
// facets naming node 7 meet at one vertex and FindEdge can find their common edge. The node table,
// nodeCoordinates and nodeStride must be set before the first call, and node is not range checked.
NkMeshVertex* NkMesh::VertexOfNode(uint32_t node)
{
    NkMeshVertex*& slot = vertexOfNode[node];
    if (!slot) {
        // The stride counts bytes: with nodeStride 16, node 3 is read 48 bytes past the start.
        const float* p = reinterpret_cast<const float*>(reinterpret_cast<const char*>(nodeCoordinates) +
                                                        size_t(node) * size_t(nodeStride));
        slot = NewVertex(TqLoad3(p), int32_t(node));
    }
    return slot;
}

// Walks the list of edges hung on a, so the cost grows with the number of edges there. Direction
// does not matter: an edge made from b to a is also found for a to b, which is how the facets on
// its two sides come to share it.
NkMeshEdge* NkMesh::FindEdge(const NkMeshVertex* a, const NkMeshVertex* b) const
{
    for (NkMeshEdge* e = a->firstEdge; e; e = e->NextAround(a))
        if ((e->end0 == a && e->end1 == b) || (e->end0 == b && e->end1 == a))
            return e;
    return nullptr;
}

NkMeshEdge* NkMesh::NewEdge(NkMeshVertex* a, NkMeshVertex* b, float crease, int32_t hidden)
{
    NkMeshEdge* e = &edges[edgeCount++];
    std::memset(static_cast<void*>(e), 0, sizeof *e);
    e->end0 = a;
    e->end1 = b;
    edgeCreases[e - edges] = crease;
    e->hidden = hidden ? 1 : 0;
    // One record sits in two singly linked lists, one for each end: next0 carries on the list of
    // end0, next1 that of end1. The edge goes to the head of both, so the old heads must be saved
    // in it before firstEdge is overwritten.
    e->SetNext0(a->firstEdge);
    a->firstEdge = e;
    e->SetNext1(b->firstEdge);
    b->firstEdge = e;
    return e;
}

// Gives the unit normal from a fan around corner 0. A quadrangle adds the cross products of
// triangles 0-1-2 and 0-2-3, so the larger half weighs more. For the square (0,0,0), (2,0,0),
// (2,2,0), (0,2,0) both products are (0,0,4) and the result is (0,0,1).
__m128 NkMesh::FacetNormal(const NkMeshFacet& f)
{
    __m128 c0 = TqLoad(f.Corner(0)->position);
    __m128 e1 = _mm_sub_ps(TqLoad(f.Corner(1)->position), c0);
    __m128 e2 = _mm_sub_ps(TqLoad(f.Corner(2)->position), c0);
    __m128 p = TqCross(e1, e2);
    if (!f.Corner(3))
        return TqUnit(p);
    __m128 e3 = _mm_sub_ps(TqLoad(f.Corner(3)->position), c0);
    __m128 q = TqCross(e2, e3);
    const __m128 tol = _mm_set1_ps(1e-10f);
    // A half counts as null when x, y and z of its product are all under 1e-10 in size; the mask 7
    // leaves the fourth lane out. The other half then gives the direction alone. With both null,
    // the result is what TqUnit makes of q.
    bool pNull = (_mm_movemask_ps(_mm_cmplt_ps(TqAbs(p), tol)) & 7) == 7;
    bool qNull = (_mm_movemask_ps(_mm_cmplt_ps(TqAbs(q), tol)) & 7) == 7;
    if (pNull)
        return TqUnit(q);
    if (qNull)
        return TqUnit(p);
    return TqUnit(_mm_add_ps(p, q));
}

void NkMesh::ComputeFacetNormals()
{
    // EnsureFacetNormals fills a new array by calling this function, which nests only once because
    // the pointer is set by then.
    if (!facetNormals && !EnsureFacetNormals())
        return;
    for (int32_t i = 0; i < facetCount; ++i) {
        // Corners are reached through the edges of the sides, so the sides are fetched twice as
        // far ahead as the corners. The fetches change speed, not results.
        if (i + 2 * kNkPrefetchAhead < facetCount)
            facets[i + 2 * kNkPrefetchAhead].PrefetchSides();
        if (i + kNkPrefetchAhead < facetCount)
            facets[i + kNkPrefetchAhead].PrefetchCorners();
        TqStore(facetNormals[i], FacetNormal(facets[i]));
    }
}

namespace {

// Makes a side array of n records where the level has none: 1 when it was made (its records not yet set), 0 when
// the level has one or needs none, -1 (reported) when it cannot be had.
template <class T>
int makeSideArray(T*& array, uint32_t n)
{
    if (array || !n)
        return 0;
    array = allocateElements<T>(n);
    if (!array) {
        KvError(kMessageAllocation);
        return -1;
    }
    return 1;
}

// The same, zeroed; 0 (reported) when it cannot be had.
template <class T>
int ensureZeroed(T*& array, uint32_t n)
{
    const int made = makeSideArray(array, n);
    if (made > 0)
        std::memset(static_cast<void*>(array), 0, size_t(n) * sizeof(T));
    return made >= 0;
}

}  // namespace

// Turns the compact form, where the first child of element i is inOrder + N * i, into one pointer
// for each element, so that single links can differ. With N = 2, parent edge 3 gets inOrder + 6.
// Entries from count on stay null. If the array cannot be had, the compact form is kept and 0
// returned.
template <class T, int N>
int NkOffspring<T, N>::ToArray(size_t count, uint32_t capacity)
{
    T* const first = inOrder;
    if (!ensureZeroed(array, capacity))
        return 0;
    inOrder = nullptr;
    for (size_t i = 0; first && i < count; ++i)
        array[i] = first + N * i;
    return 1;
}

template <class T, int N>
void NkOffspring<T, N>::Drop()
{
    releaseElements(array);
    inOrder = nullptr;
}

// The member definitions stand in this source file, so other sources can link only to the forms
// named here; a further element type needs its own line.
template struct NkOffspring<NkMeshVertex, 1>;
template struct NkOffspring<NkMeshEdge, 2>;
template struct NkOffspring<NkMeshFacet, 4>;

// The normals are computed only when the array is made. One that exists is returned as it stands,
// so whoever moves vertices has to call ComputeFacetNormals.
int NkMesh::EnsureFacetNormals()
{
    const int made = makeSideArray(facetNormals, facetCapacity);
    if (made > 0)
        ComputeFacetNormals();
    return made >= 0;
}

namespace {

// The operations ask for the side arrays before they start; a level that reaches a record of one it could not
// have cannot go on without wrong results.
[[noreturn]] void stopWithout(const char* what)
{
    std::fprintf(stderr, "mesh level: no room for the %s\n", what);
    std::abort();
}

}  // namespace

int NkMesh::EnsureVertexNormals() { return ensureZeroed(vertexNormals, vertexCapacity); }
int NkMesh::EnsureEdgeTags() { return ensureZeroed(edgeTags, edgeCapacity); }
int NkMesh::EnsureFacetStamps() { return ensureZeroed(facetStamps, facetCapacity); }
void NkMesh::DropFacetStamps() { releaseElements(facetStamps); }

void NkMesh::VertexNormalsOrStop()
{
    // The second test catches a level of capacity 0: the Ensure function then succeeds without
    // making an array, yet the caller is about to use a record. The two functions after this one
    // do the same.
    if (!EnsureVertexNormals() || !vertexNormals)
        stopWithout("vertex directions");
}

void NkMesh::EdgeTagsOrStop()
{
    if (!EnsureEdgeTags() || !edgeTags)
        stopWithout("edge marks");
}

void NkMesh::FacetStampsOrStop()
{
    if (!EnsureFacetStamps() || !facetStamps)
        stopWithout("facet marks");
}

namespace {

// The array (room for capacity) of the values a level in order reads for its count elements.
template <class T, class Read>
T* keptValues(uint32_t capacity, int32_t count, const char* what, Read read)
{
    // The new array is handed back and not set on the level here, so the member pointer stays as
    // it was while read still gathers the old values.
    T* kept = allocateElements<T>(capacity);
    if (!kept)
        stopWithout(what);
    for (size_t i = 0; i < size_t(count); ++i)
        kept[i] = read(i);
    return kept;
}

}  // namespace

// Writes out the creases that were so far read through the parent. The halves of parent edge i lie
// at 2i and 2i + 1 and get its crease less 1; edges after the halves get 0. If parent edge 4 has
// crease 3, edges 8 and 9 get 2.
void NkMesh::KeepCreases()
{
    const size_t halves = parentLevel ? 2 * size_t(parentLevel->edgeCount) : 0;
    edgeCreases = keptValues<float>(edgeCapacity, edgeCount, "edges' creases", [&](size_t i) {
        return i < halves ? parentLevel->CreaseAt(i / 2) - 1.0f : 0.0f;
    });
    creaseBase = nullptr;
    creaseHalvings = 0;
}

void NkMesh::KeepOrigins()
{
    vertexOrigins = keptValues<int32_t>(vertexCapacity, vertexCount, "vertices' nodes",
                                        [&](size_t i) { return OriginNodeAt(i); });
}

void NkMesh::KeepMarks()
{
    vertexMarks = keptValues<NkVertexMarks>(vertexCapacity, vertexCount, "vertices' marks",
                                            [&](size_t i) { return MarksAt(i); });
}

void NkMesh::KeepTraits()
{
    facetTraits = keptValues<uint32_t>(facetCapacity, facetCount, "facets' traits",
                                       [&](size_t i) { return TraitsPlaceAt(i); });
    std::free(parentTraits);
    parentTraits = nullptr;
}

// Lets the level read its creases from the nearest ancestor that has an array, instead of storing
// its own. creaseBase is that array and creaseHalvings the number of steps up to it. The bounds
// are indices in this level, one for each step, below which an edge still descends from an edge
// that many levels up.
void NkMesh::ReadCreasesFromParent()
{
    const NkMesh& p = *parentLevel;
    const uint64_t halves = 2 * uint64_t(p.edgeCount);
    if (p.edgeCreases) {
        creaseBase = p.edgeCreases;
        creaseHalvings = 1;
        creaseBounds[0] = halves;
        return;
    }
    // A chain that would pass kCreaseChain steps is cut here: this level writes its creases out,
    // and its own children start again at one halving.
    if (p.creaseHalvings + 1 > kCreaseChain) {
        KeepCreases();
        return;
    }
    creaseBase = p.creaseBase;
    creaseHalvings = p.creaseHalvings + 1;
    creaseBounds[0] = halves;
    // Suppose the grandparent holds the array and has 10 edges, and the parent has 50. The
    // parent's first bound is 20, this level's bounds are 100 and min(100, 40) = 40. Edges 0 to 39
    // descend from grandparent edge i / 4, while 40 to 99 halve edges that were new in the parent.
    for (uint32_t h = 1; h < creaseHalvings; ++h)
        creaseBounds[h] = std::min(creaseBounds[h - 1], 2 * p.creaseBounds[h - 1]);
}

// Forgets where the level came from. The parent level is not owned, and creaseBase points into an
// ancestor's array, so both are only cleared, while the other arrays belong to this level and are
// freed.
void NkMesh::DropParents()
{
    parentLevel = nullptr;
    parentsInOrder = 0;
    creaseBase = nullptr;
    creaseHalvings = 0;
    std::free(parentTraits);
    parentTraits = nullptr;
    releaseElements(vertexFrom);
    releaseElements(edgeParents);
    releaseElements(facetParents);
}

namespace {

// Sets entry i of a side array of parents, made zeroed (room for capacity) for the first parent set.
template <class T>
void setParentIn(NkLink<T>*& parents, uint32_t capacity, size_t i, T* parent)
{
    // A missing array already says that no element has a parent, so setting null needs no memory.
    if (!parents && !parent)
        return;
    if (!ensureZeroed(parents, capacity) || !parents)
        stopWithout("elements' parents");
    parents[i] = parent;
}

}  // namespace

void NkMesh::SetChild(const NkMeshVertex& v, NkMeshVertex* child)
{
    const size_t i = size_t(&v - vertices);
    NkOffspring<NkMeshVertex, 1>& c = vertexChildren;
    if (!c.array) {
        // A link that the present form already gives is not stored: in order, vertex i has the
        // child inOrder + i, and with neither form it has none. Only a link that differs costs an
        // array.
        if (c.inOrder ? child == c.inOrder + i : !child)
            return;
        // Every copy kept in order moves into the array.
        if (!c.ToArray(c.inOrder ? size_t(vertexCount) : 0, vertexCapacity) || !c.array)
            stopWithout("vertices' children");
    }
    c.array[i] = child;
}

void NkMesh::SetFrom(NkMeshVertex& v, uint32_t slot, uint8_t kind)
{
    const size_t i = size_t(&v - vertices);
    if (!slot) {
        // Slot 0 clears an origin only if it is of the kind named, so clearing a vertex origin
        // does not wipe out an edge origin set in the meantime.
        if (Marks(v).fromKind != kind)
            return;
        if (vertexFrom)
            vertexFrom[i] = 0;
        MarksOf(v).fromKind = NkVertexMarks::kFromNothing;
        return;
    }
    if (!vertexFrom) {
        // A level in order first keeps the links it reads off the places.
        const bool inOrder = parentsInOrder != 0;
        if (!ensureZeroed(vertexFrom, vertexCapacity) || !vertexFrom)
            stopWithout("vertices' origins");
        // In such a level the place tells the origin: the first V vertices come from the parent's
        // vertices and the next from its edges. With V = 8, vertex 11 comes from parent edge 3.
        // Vertices of other kinds keep the 0 the array was made with.
        for (size_t k = 0; inOrder && k < size_t(vertexCount); ++k) {
            const uint8_t from = MarksAt(k).fromKind;
            const size_t V = size_t(parentLevel->vertexCount);
            if (from == NkVertexMarks::kFromVertex)
                vertexFrom[k] = NkArenaSlot(parentLevel->vertices + k);
            else if (from == NkVertexMarks::kFromEdge)
                vertexFrom[k] = NkArenaSlot(parentLevel->edges + (k - V));
        }
    }
    // The slot does not tell what sort of record it names, so the kind has to be set along with
    // it.
    vertexFrom[i] = slot;
    MarksOf(v).fromKind = kind;
}

void NkMesh::SetParent(const NkMeshEdge& e, NkMeshEdge* parent)
{
    // The index is taken from the address, so e must be a record of this level's own array, not a
    // copy or an edge of another level.
    setParentIn(edgeParents, edgeCapacity, size_t(&e - edges), parent);
}

void NkMesh::SetParent(const NkMeshFacet& f, NkMeshFacet* parent)
{
    setParentIn(facetParents, facetCapacity, size_t(&f - facets), parent);
}

// Empties the table but keeps its memory for the next build. The default traits are put in first
// and so hold place 0, which operator= counts on when it copies from 1. Returns 0 if the first
// allocation fails.
int NkMesh::ClearTraits()
{
    if (!traitTable) {
        traitTable = static_cast<NkFacetTraits*>(std::malloc(16 * sizeof(NkFacetTraits)));
        // A slot holds a place plus 1, so that 0 can mean free; this is why they come from calloc.
        // The number of slots must stay a power of two, since TraitsPlace uses it less 1 as a
        // mask.
        traitSlots = static_cast<uint32_t*>(std::calloc(32, sizeof(uint32_t)));
        if (!traitTable || !traitSlots) {
            std::free(traitTable), std::free(traitSlots);
            traitTable = nullptr, traitSlots = nullptr;
            return 0;
        }
        traitCapacity = 16;
        traitSlotCount = 32;
    }
    std::memset(traitSlots, 0, size_t(traitSlotCount) * sizeof(uint32_t));
    traitCount = 0;
    TraitsPlace(NkFacetTraits{});
    return 1;
}

namespace {

// Equal traits must hash alike, or TraitsPlace would store them twice; a field that the comparison
// ignores must therefore not be mixed in here.
uint32_t traitsHash(const NkFacetTraits& t)
{
    uint64_t h = uint64_t(uint32_t(t.group)) * 0x9E3779B97F4A7C15ull;
    h ^= (uint64_t(t.userWord) + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    h ^= (uint64_t(uint32_t(t.selected)) << 32 | uint32_t(t.fromPolygon)) * 0x165667B19E3779F9ull;
    // The slot is picked by the low bits alone, so the high half is folded into them.
    return uint32_t(h >> 32) ^ uint32_t(h);
}

}  // namespace

// Returns the place of t in the table, adding it only if no equal entry is there. The search
// starts at the hashed slot and steps on, wrapping at the end, to an equal entry or a free slot.
// At least half the slots are free, so it ends.
uint32_t NkMesh::TraitsPlace(const NkFacetTraits& t)
{
    uint32_t mask = traitSlotCount - 1, slot = traitsHash(t) & mask;
    for (; traitSlots[slot]; slot = (slot + 1) & mask)
        if (traitTable[traitSlots[slot] - 1] == t)
            return traitSlots[slot] - 1;
    if (traitCount == traitCapacity) {
        // Growing may move the table: places stay valid, pointers and references to its entries
        // may not.
        auto* grown = static_cast<NkFacetTraits*>(std::realloc(traitTable, 2 * size_t(traitCapacity) * sizeof t));
        if (!grown)
            stopWithout("facets' traits");
        traitTable = grown;
        traitCapacity *= 2;
    }
    const uint32_t place = traitCount++;
    traitTable[place] = t;
    // From the starting sizes this first happens at the 17th entry: 2 * 17 = 34 exceeds 32, and
    // the slots become 64. The rebuild takes in the new entry too, so the free slot found above is
    // used only in the other branch.
    if (2 * traitCount > traitSlotCount) {
        // The index is kept at most half full: twice the slots, every place hashed again.
        auto* slots = static_cast<uint32_t*>(std::calloc(2 * size_t(traitSlotCount), sizeof(uint32_t)));
        if (!slots)
            stopWithout("facets' traits");
        std::free(traitSlots);
        traitSlots = slots;
        traitSlotCount *= 2;
        mask = traitSlotCount - 1;
        for (uint32_t k = 0; k < traitCount; ++k) {
            uint32_t s = traitsHash(traitTable[k]) & mask;
            while (traitSlots[s])
                s = (s + 1) & mask;
            traitSlots[s] = k + 1;
        }
    } else {
        traitSlots[slot] = place + 1;
    }
    return place;
}

void NkMesh::NormalsOrStop()
{
    if (!EnsureFacetNormals() || !facetNormals)
        stopWithout("facet normals");
}

// Appends a facet over n corners, sharing the edges that exist and making the others. When an edge
// already has two facets, the result is 0 and topologyError is set, yet the facet is still added
// and counted; that edge just does not point back to it. With attach false, no edge is linked to
// the facet, which leaves the linking to the caller.
int NkMesh::AddFacetOverVertices(NkMeshVertex* const* c, int n, const float* creases, const int32_t* hidden,
                                 const int32_t* diagonal, uint32_t userWord, int32_t selected, int32_t fromPolygon,
                                 NkMeshFacet** added, bool attach)
{
    NkMeshFacet* f = &facets[facetCount];
    std::memset(static_cast<void*>(f), 0, sizeof *f);
    SetTraits(*f, {currentGroup, userWord, selected, fromPolygon});
    NkMeshEdge* sides[4] = {};
    for (int k = 0; k < n; ++k) {
        NkMeshVertex* a = c[k];
        NkMeshVertex* b = c[(k + 1) % n];
        NkMeshEdge* e = FindEdge(a, b);
        if (e) {
            // Facets sharing an edge are merged so that their order does not matter: the highest
            // crease wins (0.5 and 2 give 2), the edge is hidden only if each facet hides it, and
            // a diagonal mark stays once set.
            if (creases[k] > Crease(*e))
                SetCrease(*e, creases[k]);
            e->hidden = (e->hidden && hidden[k]) ? 1 : 0;
            if (diagonal && diagonal[k])
                e->quadDiagonal = 1;
        } else {
            e = NewEdge(a, b, creases[k], hidden[k] ? 1 : 0);
            if (diagonal)
                e->quadDiagonal = diagonal[k] ? 1 : 0;
        }
        sides[k] = e;
    }
    f->SetSides(c, sides, n);
    int ok = 1;
    for (int k = 0; k < n && attach; ++k) {
        NkMeshEdge* e = f->side[k];
        if (!e->facet0)
            e->facet0 = f;
        else if (!e->facet1)
            e->facet1 = f;
        else {
            topologyError = 1;
            ok = 0;
        }
    }
    ++facetCount;
    // The corners are read through the sides, so the normal can be taken only after SetSides.
    TqStore(Normal(*f), FacetNormal(*f));
    if (n == 4)
        ++quadCount;
    else
        ++triangleCount;
    if (added)
        *added = f;
    return ok;
}

int NkMesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c, float crease0, float crease1, float crease2,
                        int32_t hidden0, int32_t hidden1, int32_t hidden2, uint32_t userWord, int32_t selected,
                        int32_t fromPolygon)
{
    // A braced list is evaluated from left to right, so vertices that are new get their numbers in
    // corner order. Calling VertexOfNode inside a function's argument list would not promise that
    // order.
    NkMeshVertex* v[3] = {VertexOfNode(a), VertexOfNode(b), VertexOfNode(c)};
    const float cr[3] = {crease0, crease1, crease2};
    const int32_t hd[3] = {hidden0, hidden1, hidden2};
    return AddFacetOverVertices(v, 3, cr, hd, nullptr, userWord, selected, fromPolygon, nullptr);
}

int NkMesh::AddQuadrangle(uint32_t a, uint32_t b, uint32_t c, uint32_t d, float crease0, float crease1,
                          float crease2, float crease3, int32_t hidden0, int32_t hidden1, int32_t hidden2,
                          int32_t hidden3, uint32_t userWord, int32_t selected, int32_t fromPolygon)
{
    NkMeshVertex* v[4] = {VertexOfNode(a), VertexOfNode(b), VertexOfNode(c), VertexOfNode(d)};
    const float cr[4] = {crease0, crease1, crease2, crease3};
    const int32_t hd[4] = {hidden0, hidden1, hidden2, hidden3};
    return AddFacetOverVertices(v, 4, cr, hd, nullptr, userWord, selected, fromPolygon, nullptr);
}

// Overwrites the creases of borders and of edges between two groups; edges inside one group keep
// what they have. The border test must come first, because the group test reads the facets on both
// sides. It needs all facets attached, as an edge still waiting for its second one would pass for
// a border.
void NkMesh::DeriveCreases()
{
    for (int32_t i = 0; i < edgeCount; ++i) {
        NkMeshEdge& e = edges[i];
        if (e.IsBorder())
            SetCrease(e, kBorderCrease);
        else if (Traits(*e.facet0).group != Traits(*e.facet1).group)
            SetCrease(e, groupCrease);
    }
}

int NkMesh::SideOf(const NkMeshFacet& f, const NkMeshEdge* e)
{
    for (int k = 0; k < f.CornerCount(); ++k)
        if (f.side[k] == e)
            return k;
    return -1;
}

// Reverses the direction of a facet while corner 0 stays first. Quadrangle 0 1 2 3 becomes 0 3 2 1
// and triangle 0 1 2 becomes 0 2 1. The sides are swapped to match, so that side k again joins
// corners k and k + 1: the quadrangle's first side is then the old side 3. The normal is negated,
// not computed again.
void NkMesh::FlipFacet(NkMeshFacet& f)
{
    const int n = f.CornerCount();
    NkMeshVertex* c[4] = {};
    NkMeshEdge* s[4] = {};
    for (int k = 0; k < n; ++k)
        c[k] = f.Corner(k), s[k] = f.side[k];
    if (n == 4) {
        std::swap(c[1], c[3]);
        std::swap(s[0], s[3]);
        std::swap(s[1], s[2]);
    } else {
        std::swap(c[1], c[2]);
        std::swap(s[0], s[2]);
    }
    f.SetSides(c, s, n);
    TqStore(Normal(f), _mm_xor_ps(TqLoad(Normal(f)), TqTable().SIGN));
}

// Gathers the piece connected to seed and turns each facet to agree with the neighbour it was
// reached from, so the seed's own direction decides for all. facetArray needs room for the whole
// piece, and its order is the one the samples are later taken from.
void NkMesh::SetFacetsOrientationFrom(NkMeshFacet* seed, NkMeshFacet** facetArray, uint32_t& count)
{
    // Depth first, preorder, sides in order: an explicit stack of (facet, next side) stands for the recursion.
    struct Frame {
        NkMeshFacet* facet;
        int side;
    };
    std::vector<Frame> stack;
    Stamp(*seed) = passStamp;
    facetArray[count++] = seed;
    stack.push_back({seed, 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        NkMeshFacet* f = top.facet;
        int n = f->CornerCount();
        if (top.side >= n) {
            stack.pop_back();
            continue;
        }
        // The side is advanced before the push below, because push_back may move the stack and
        // leave top pointing at freed memory.
        int k = top.side++;
        NkMeshEdge* e = f->side[k];
        NkMeshFacet* g = e ? e->OtherFacet(f) : nullptr;
        // A facet already stamped is not turned again. On a one-sided surface, such as a Moebius
        // strip, some neighbours therefore still disagree at the end.
        if (!g || g == f || Stamp(*g) == passStamp)
            continue;
        int j = SideOf(*g, e);
        int gn = g->CornerCount();
        // Two facets agree when they run along their common edge in opposite ways: if f goes from
        // A to B, g must go from B to A.
        bool consistent = j >= 0 && g->Corner((j + 1) % gn) == f->Corner(k) && g->Corner(j) == f->Corner((k + 1) % n);
        if (!consistent)
            FlipFacet(*g);
        Stamp(*g) = passStamp;
        facetArray[count++] = g;
        stack.push_back({g, 0});
    }
}

namespace {

// Moller-Trumbore; true and the distance when the ray meets the triangle.
bool rayTriangle(__m128 origin, __m128 d, __m128 c0, __m128 c1, __m128 c2, float* t)
{
    __m128 e1 = _mm_sub_ps(c1, c0);
    __m128 e2 = _mm_sub_ps(c2, c0);
    __m128 p = TqCross(d, e2);
    float det = TqDot(e1, p);
    // A determinant this small means that the ray runs almost along the triangle's plane. The
    // negated form also turns away a NaN, for which both comparisons are false.
    if (!(det >= 1e-6f || det <= -1e-6f))
        return false;
    float inv = TqRcp(det);
    __m128 tv = _mm_sub_ps(origin, c0);
    float u = TqDot(tv, p) * inv;
    if (u < 0.0f || u > 1.0f)
        return false;
    __m128 q = TqCross(tv, e1);
    float v = TqDot(d, q) * inv;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    *t = TqDot(e2, q) * inv;
    // The sign of the distance is not tested: the rays used here start on the lower face of the
    // level's box, so its facets lie ahead of them.
    return true;
}

// The ray of one sample facet: from its centre moved back to the level's box along its dominant axis, towards
// the positive axis; the crossings with the piece and the nearest facet crossed.
struct SampleRay {
    __m128 origin;
    __m128 direction;
    int axis;
    int crossings = 0;
    float best = 1e20f;
    const NkMeshFacet* nearest = nullptr;
    bool tied = false;  // another facet was met at the nearest distance

    static SampleRay Through(const NkMeshFacet& s, const TqFloat4& normal, const TqFloat4& boxMin)
    {
        int sn = s.CornerCount();
        __m128 m = _mm_setzero_ps();
        for (int k = 0; k < sn; ++k)
            m = _mm_add_ps(m, TqLoad(s.Corner(k)->position));
        m = TqScale(m, sn == 4 ? 0.25f : 0.33333334f);
        float ax = std::abs(normal.x), ay = std::abs(normal.y), az = std::abs(normal.z);
        SampleRay r;
        // The largest component of the normal picks the axis, which makes the ray meet the sample
        // facet as steeply as an axis can. Ties go to x, then y: (0.6, 0.6, 0.5) gives x.
        r.axis = (ax >= ay && ax >= az) ? 0 : ((ay >= ax && ay >= az) ? 1 : 2);
        alignas(16) float o[4];
        _mm_store_ps(o, m);
        // Only the coordinate along the axis is moved. A centre at (3, 4, 5) with box minimum (0,
        // 0, 0) and axis 2 gives the origin (3, 4, 0), looking along (0, 0, 1).
        o[r.axis] = (&boxMin.x)[r.axis];
        r.origin = _mm_load_ps(o);
        r.direction = TqMake(r.axis == 0 ? 1.0f : 0.0f, r.axis == 1 ? 1.0f : 0.0f, r.axis == 2 ? 1.0f : 0.0f);
        return r;
    }
};

// Casts the rays against one facet (a quadrangle as its two triangles, one crossing at the nearer hit). A facet
// whose extent across a ray's axis misses the ray is not tested for it.
void castAt(const NkMeshFacet& g, SampleRay* rays, size_t count)
{
    {
        __m128 c[4];
        int gn = g.CornerCount();
        for (int k = 0; k < gn; ++k)
            c[k] = TqLoad(g.Corner(k)->position);
        __m128 lo = _mm_min_ps(_mm_min_ps(c[0], c[1]), c[2]), hi = _mm_max_ps(_mm_max_ps(c[0], c[1]), c[2]);
        if (gn == 4) {
            lo = _mm_min_ps(lo, c[3]);
            hi = _mm_max_ps(hi, c[3]);
        }
        for (size_t r = 0; r < count; ++r) {
            SampleRay& ray = rays[r];
            // Outside the extent in a coordinate other than the axis: no hit.
            int outside = _mm_movemask_ps(_mm_or_ps(_mm_cmplt_ps(ray.origin, lo), _mm_cmpgt_ps(ray.origin, hi)));
            // Bits 0 to 2 stand for x, y and z. The ray's own axis is masked out, since the origin
            // was moved away from the facet along it: for axis 1 the mask is 7 & ~2 = 5.
            if (outside & 7 & ~(1 << ray.axis))
                continue;
            float t = 0.0f, t2 = 0.0f;
            bool hit = rayTriangle(ray.origin, ray.direction, c[0], c[1], c[2], &t);
            if (gn == 4) {
                // The split runs from corner 0 to corner 2, the same as in FacetNormal.
                bool hit2 = rayTriangle(ray.origin, ray.direction, c[0], c[2], c[3], &t2);
                if (hit2 && (!hit || t2 < t))
                    t = t2;
                hit = hit || hit2;
            }
            if (!hit)
                continue;
            ++ray.crossings;
            if (t < ray.best) {
                ray.best = t;
                ray.nearest = &g;
                // A nearer hit clears the mark, so that it speaks only of the distance now held in
                // best.
                ray.tied = false;
            } else if (t == ray.best) {
                ray.tied = true;
            }
        }
    }
}

// The same against every facet of the piece, in the piece's order: of facets met at the same nearest distance, the
// first is the nearest.
void CastRays(NkMeshFacet* const* piece, uint32_t n, SampleRay* rays, size_t count)
{
    for (uint32_t q = 0; q < n; ++q)
        castAt(*piece[q], rays, count);
}

}  // namespace

// Makes the facets of each connected piece agree and then picks the side they face. A ray coming
// from the edge of the box should first meet an outer face, whose normal points against it. If an
// upward ray meets the bottom of a cube and finds the normal (0,0,1), the dot product is 1 and the
// piece is flipped. A ray with an odd number of crossings, as through an opening, decides nothing.
void NkMesh::SetFacetsOrientation()
{
    if (!normalsDone) {
        normalsDone = 1;
        ComputeFacetNormals();
    }
    // A level is oriented once for each build; Construct and Reset clear the flag.
    if (orientationDone)
        return;
    orientationDone = 1;
    if (facetCount <= 0)
        return;
    // The scratch tables go back to the system once the orientation is done.
    const NkScratch<NkMeshFacet*> pieceTable{size_t(facetCount)};
    NkMeshFacet** const piece = pieceTable.get();
    const NkScratch<uint32_t> pieceOf{size_t(facetCount)};
    if (!piece || !pieceOf.get()) {
        KvError(kMessageAllocation);
        return;
    }
    // Raising the stamp makes all facets unvisited at once, without touching the stamps
    // themselves.
    ++passStamp;
    // On a level whose pieces agree, the walk would flip nothing, and the ray from a piece's first facet, its first
    // sample, mostly decides: it is then cast over the piece in the order of the facets, without the walk. Where it
    // does not decide, or meets two facets at the nearest distance (the walk's order would pick between them), the
    // piece is walked as any other.
    constexpr uint32_t kFewPieces = 4;
    std::vector<uint32_t> pieceSize;
    uint32_t pieces = 0;
    // An agreeing piece costs a pass over all facets of the level, not just its own, so this way
    // is kept to levels of at most four pieces.
    bool agreeing = AgreeingPieces(pieceOf.get(), pieces, kFewPieces);
    if (agreeing) {
        pieceSize.assign(pieces, 0);
        for (int32_t i = 0; i < facetCount; ++i)
            ++pieceSize[pieceOf[size_t(i)]];
    }
    for (int32_t i = 0; i < facetCount; ++i) {
        NkMeshFacet* first = &facets[i];
        if (Stamp(*first) == passStamp)
            continue;
        if (agreeing) {
            const uint32_t p = pieceOf[size_t(i)];
            bool decided = pieceSize[p] < 2, flip = false;  // a piece of one facet casts no ray
            if (!decided) {
                SampleRay ray = SampleRay::Through(*first, Normal(*first), boxMin);
                // Facet i is the first one without a stamp, so no facet of piece p lies before it
                // and the scan can begin here.
                for (int32_t j = i; j < facetCount; ++j) {
                    if (j + kNkPrefetchAhead < facetCount)
                        facets[j + kNkPrefetchAhead].PrefetchSides();
                    if (pieceOf[size_t(j)] == p)
                        castAt(facets[j], &ray, 1);
                }
                // Until this is known, nothing of the piece has been stamped or flipped, so the
                // walk below can still take it from the start.
                decided = ray.crossings % 2 == 0 && ray.nearest && !ray.tied;
                flip = decided && TqDot(TqLoad(Normal(*ray.nearest)), ray.direction) >= 0.0f;
            }
            if (decided) {
                for (int32_t j = i; j < facetCount; ++j)
                    if (pieceOf[size_t(j)] == p) {
                        Stamp(facets[j]) = passStamp;
                        if (flip)
                            FlipFacet(facets[j]);
                    }
                continue;
            }
        }
        uint32_t n = 0;
        SetFacetsOrientationFrom(first, piece, n);
        // Samples are spread over the front part of the piece. For n = 50 the step is 5 and the
        // candidates are 0, 5, 10 up to 35; for n = 9 they are 0 to 6; for n = 2 just 0. A piece
        // of one facet has budget 1, casts no ray and keeps its direction.
        int budget = n <= 9 ? int(n) : 10;
        float step = n <= 9 ? 1.0f : float(n) * 0.1f;
        std::vector<uint32_t> candidates{0};
        float pos = 0.0f;
        for (int j = 1; j <= budget - 3; ++j) {
            pos += step;
            candidates.push_back(uint32_t(pos));
        }
        // The usable samples' rays, in candidate order. The first is cast alone (on a closed piece it usually
        // decides); the others, needed mostly on open pieces, share one pass over the piece.
        std::vector<SampleRay> rays;
        for (size_t c = 0; c < candidates.size() && candidates[c] < n; ++c)
            if (c > 0 || budget >= 2)
                rays.push_back(SampleRay::Through(*piece[candidates[c]], Normal(*piece[candidates[c]]), boxMin));
        const SampleRay* decisive = nullptr;
        // The first round casts ray 0, the second all that remain: with 8 rays, count becomes 8
        // and is cut to 7. The first ray in candidate order that decides is taken, even if others
        // would differ.
        for (size_t first = 0, count = 1; first < rays.size() && !decisive; first += count, count = rays.size()) {
            count = std::min(count, rays.size() - first);
            CastRays(piece, n, &rays[first], count);
            for (size_t r = first; r < first + count && !decisive; ++r)
                if (rays[r].crossings % 2 == 0 && rays[r].nearest)
                    decisive = &rays[r];
        }
        if (decisive && TqDot(TqLoad(Normal(*decisive->nearest)), decisive->direction) >= 0.0f)
            for (uint32_t q = 0; q < n; ++q)
                FlipFacet(*piece[q]);
    }
}

// Tells whether neighbouring facets all agree already, and numbers the connected pieces in
// pieceOf. Any oddity in the links, more pieces than allowed or a lack of memory gives false,
// which merely sends the caller to the general walk. The contents of pieceOf count only when the
// result is true.
bool NkMesh::AgreeingPieces(uint32_t* pieceOf, uint32_t& pieces, uint32_t most) const
{
    const size_t F = size_t(facetCount), E = size_t(edgeCount);
    // Each edge's runs by its facets: bit 0 from end0 to end1, bit 1 the other way.
    const NkScratch<uint8_t> runs(E, true);
    const NkScratch<uint32_t> root(F);
    if ((E && !runs.get()) || (F && !root.get()))
        return false;
    std::fill(pieceOf, pieceOf + F, ~0u);
    size_t sides = 0;
    for (size_t i = 0; i < F; ++i) {
        if (i + kNkPrefetchAhead < F)
            facets[i + kNkPrefetchAhead].PrefetchSides();
        const NkMeshFacet& f = facets[i];
        const int n = f.CornerCount();
        for (int k = 0; k < n; ++k) {
            const NkMeshEdge* e = f.side[k];
            const NkMeshEdge* next = f.side[(k + 1) % n];
            // Each side must name this facet as one of its two, not hold the same facet twice, and
            // join two different vertices.
            if (!e || !next || (e->facet0 != &f && e->facet1 != &f) || e->facet0 == e->facet1 || e->end0 == e->end1)
                return false;
            for (int j = 0; j < k; ++j)
                if (f.side[j] == e)
                    return false;
            const bool fromEnd0 = (f.cornerAtEnd0 >> k) & 1;
            // The bit says at which end of the edge corner k sits, so the other end has to be the
            // next corner.
            if ((fromEnd0 ? e->end1 : e->end0) != f.Corner((k + 1) % n))
                return false;
            uint8_t& r = runs[size_t(e - edges)];
            const uint8_t bit = fromEnd0 ? 1 : 2;
            // The second facet to run along an edge in the same direction finds its bit already
            // set, which means the two disagree. An agreeing pair sets 1 and 2 and leaves 3.
            if (r & bit)
                return false;
            r |= bit;
            ++sides;
        }
    }
    // The pieces: facets joined across their shared sides.
    for (size_t i = 0; i < F; ++i)
        root[i] = uint32_t(i);
    auto find = [&](uint32_t x) {
        // Each step also points x at its grandparent, which shortens the path for later searches.
        while (root[x] != x)
            x = root[x] = root[root[x]];
        return x;
    };
    size_t slots = 0;
    for (size_t s = 0; s < E; ++s) {
        const NkMeshEdge& e = edges[s];
        slots += (e.facet0 ? 1 : 0) + (e.facet1 ? 1 : 0);
        if (e.facet0 && e.facet1) {
            const uint32_t a = find(uint32_t(e.facet0 - facets)), b = find(uint32_t(e.facet1 - facets));
            // The lower index becomes the root, so a piece's root is its first facet. The
            // numbering below depends on this.
            root[std::max(a, b)] = std::min(a, b);
        }
    }
    // The loop over the facets showed that each side's edge names its facet. Equal totals show the
    // reverse, that edges hold no facet beyond those.
    if (slots != sides)
        return false;  // an edge holds a facet that does not have it as a side
    pieces = 0;
    for (size_t i = 0; i < F; ++i) {
        const uint32_t r = find(uint32_t(i));
        // A root comes before the other facets of its piece, so it gets its number first and the
        // others copy it. Pieces are thus numbered in the order of their first facets.
        if (pieceOf[r] == ~0u) {
            if (pieces == most)
                return false;
            pieceOf[r] = pieces++;
        }
        pieceOf[i] = pieceOf[r];
    }
    return true;
}

// Stamps every facet that can be reached across shared edges and returns how many there were. The
// caller must raise passStamp beforehand: a facet that already carries the current stamp gives 0,
// and the spread stops at such facets.
uint32_t NkMesh::PaintNeighborhood(NkMeshFacet* facet)
{
    uint32_t count = 0;
    std::vector<NkMeshFacet*> stack{facet};
    while (!stack.empty()) {
        NkMeshFacet* f = stack.back();
        stack.pop_back();
        // Several neighbours may push the same facet before it is taken off the stack, so the
        // stamp is tested again here to count it once.
        if (Stamp(*f) == passStamp)
            continue;
        Stamp(*f) = passStamp;
        ++count;
        for (int k = 0; k < f->CornerCount(); ++k) {
            NkMeshFacet* g = f->side[k] ? f->side[k]->OtherFacet(f) : nullptr;
            if (g && Stamp(*g) != passStamp)
                stack.push_back(g);
        }
    }
    return count;
}

}  // namespace nusko
