// One level of a mesh hierarchy: a polygon mesh of triangles and quadrangles.
//
// A level owns three arrays of element records linked to each other by 32-bit links into the mesh arena, which
// convert to and from pointers (nkarena.h): each edge knows its two end vertices and up to two facets, each facet
// its sides (side k joins corner k and corner k + 1), off which it reads its corners in winding order, and each
// vertex heads a singly linked ring of its edges (from an edge, go on through Next0 when the vertex is the edge's
// end0, else through Next1). What only some operations need (facet normals, pass marks, the extrusions' vertex
// directions, the sharpness of a build's copies) lives in arrays of the level beside the records, and what many
// facets share (group, user word, selection, source polygon) once in the level's table of traits. Nothing is ever
// removed from a level: an operation that changes the topology writes a new level, sized once by Construct and
// filled by appending; operations that only move vertices, flip facets or set marks work in place. Marking passes
// raise the level's passStamp and treat a facet whose stamp equals it as visited. Adjacent levels of a hierarchy
// are chained by parent and child links, and a level keeps what a subdivision or a ring cut made its edges and
// facets into (their halves and children). Normals are four-float vectors whose fourth lane stays 0; positions
// are kept in three floats and load as such vectors.
#pragma once

#include <cstdint>
#include <vector>

#include "meshlib/nkarena.h"
#include "meshlib/tq.h"

namespace nusko {

struct NkMeshEdge;
struct NkMeshFacet;
struct NkMeshVertexMap;
struct NkMeshSector;
struct NkMeshFacetLink;
struct NkMeshPolygon;

// Passes over a large level reach elements that lie far apart in memory; they ask for the elements of the record a
// few places ahead early, so that the waits overlap.
constexpr int32_t kNkPrefetchAhead = 8;
inline void NkPrefetch(const void* p) { _mm_prefetch(static_cast<const char*>(p), _MM_HINT_T0); }

// Four-character codes of the operations that made a facet.
constexpr int32_t NkCode(const char (&c)[5])
{
    return int32_t((uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) |
                   (uint32_t(uint8_t(c[2])) << 8) | uint32_t(uint8_t(c[3])));
}

// What a facet carries for its caller, kept once per level for every facet that carries the same: the smoothing
// group, the caller's word, the selection and fromPolygon (1 for a facet of a generated polygon; a sweep's band
// facets hold their stage). Facets made from another take its values with fromPolygon 0.
struct NkFacetTraits {
    int32_t group;
    uint32_t userWord;
    int32_t selected;
    int32_t fromPolygon;

    bool operator==(const NkFacetTraits&) const = default;
    NkFacetTraits Derived() const { return {group, userWord, selected, 0}; }
};

// What the smoothing of one vertex reads of its ring: the edge count, the triangles and quadrangles at it, the sum
// of its edge neighbours and the sum of the quadrangles' corners opposite it (three floats each).
// A vertex's ring for the smoothing: its edge count, triangle and quadrangle counts and the sum of its edge
// neighbours. The sum of its quadrangles' corners opposite it is kept in a table of its own (NkRingOpposite,
// indexed the same), which a level without quadrangles does without: every such sum is then 0.
struct NkRingSums {
    float neighbours[3];
    uint32_t n;
    uint16_t t, q;
};
struct NkRingOpposite {
    float sum[3];
};
// The two tables of a level's rings; opposite is null where the level holds no quadrangle.
struct NkRings {
    NkRingSums* sums = nullptr;
    NkRingOpposite* opposite = nullptr;
};

// The caller's node a vertex stands for and what it became in the level built from its level are kept by its level
// (NkMesh::OriginNode, NkMesh::ChildOf), and so are its marks (NkMesh::Marks).
struct NkMeshVertex {
    TqFloat3 position;
    NkLink<NkMeshEdge> firstEdge;
};

// What a level keeps of each vertex besides its position and ring.
struct NkVertexMarks {
    int8_t flags;
    // The hard (crease 1 or more) and soft (between 0 and 1) creased edges at the vertex, counted by the build of
    // its level; a count past 255 reads 255, as only counts up to 3 tell the smoothing's rules apart. Its sharpness
    // is kept by the level (NkMesh::Sharpness).
    uint8_t hardCount;
    uint8_t softCount;
    // What the vertex was made from in the level before: nothing, a vertex it copies, an edge it halves or a facet
    // it centres (never more than one; a sweep chains its copies through it). The link itself is kept by the level
    // (NkMesh::Parent, NkMesh::ParentEdge, NkMesh::ParentFacet).
    enum : uint8_t { kFromNothing, kFromVertex, kFromEdge, kFromFacet };
    uint8_t fromKind;

    // The same marks made from nothing (of a vertex that keeps no parent).
    NkVertexMarks Unlinked() const { return {flags, hardCount, softCount, kFromNothing}; }
};

// Levels hold at most this many edges: a ring link counts the edges between two edges of one level in 29 bits.
constexpr uint32_t kNkMostEdges = (1u << 28) - 1;

struct NkMeshEdge {
    NkLink<NkMeshVertex> end0;
    NkLink<NkMeshVertex> end1;
    NkLink<NkMeshFacet> facet0;
    NkLink<NkMeshFacet> facet1;
    // The next edges of the rings of end0 (ring0) and end1 (ring1), as the count of edges from this one to it in
    // the level's array (0 for none), and the edge's flags, each 0 or 1. The edge's crease, the parent it halves
    // and the halves made of it are kept by its level (NkMesh::Crease, NkMesh::Parent, NkMesh::HalfA).
    int32_t ring0 : 29;
    uint32_t hidden : 1;
    uint32_t quadDiagonal : 1;
    uint32_t mark : 1;
    int32_t ring1 : 29;
    uint32_t unused : 3;

    NkMeshEdge* Next0() const { return ring0 ? const_cast<NkMeshEdge*>(this) + ring0 : nullptr; }
    NkMeshEdge* Next1() const { return ring1 ? const_cast<NkMeshEdge*>(this) + ring1 : nullptr; }
    void SetNext0(const NkMeshEdge* e) { ring0 = RingTo(e); }
    void SetNext1(const NkMeshEdge* e) { ring1 = RingTo(e); }
    NkMeshEdge* NextAround(const NkMeshVertex* v) const { return v == end0 ? Next0() : Next1(); }
    NkMeshVertex* Other(const NkMeshVertex* v) const { return v == end0 ? end1 : end0; }
    NkMeshFacet* OtherFacet(const NkMeshFacet* f) const { return facet0 == f ? facet1 : facet0; }
    bool IsBorder() const { return !facet0 || !facet1; }
    // The ring link from this edge to e, an edge of the same level's array (null, and the edge itself, which only
    // a loop edge's second ring would name and which the rings never follow: 0).
    int32_t RingTo(const NkMeshEdge* e) const;
};

inline int32_t NkMeshEdge::RingTo(const NkMeshEdge* e) const
{
    if (!e)
        return 0;
    const int64_t bytes = reinterpret_cast<const char*>(e) - reinterpret_cast<const char*>(this);
    const int64_t count = bytes / int64_t(sizeof(NkMeshEdge));
    if (bytes % int64_t(sizeof(NkMeshEdge)) || count > int64_t(kNkMostEdges) ||
        count < -int64_t(kNkMostEdges))
        NkArenaOutside();
    return int32_t(count);
}

struct NkMeshFacet {
    NkLink<NkMeshEdge> side[4];  // side k joins corner k and corner k + 1; the fourth is null for a triangle
    // Its traits (smoothing group, user word, selection, source polygon), its parent and its four children in the
    // adjacent levels are kept by its level (NkMesh::Traits, NkMesh::Parent, NkMesh::Child).
    uint8_t madeByIndex;  // the operation that made it, as its place in kNkMadeByCodes
    int8_t settled;
    uint8_t cornerAtEnd0;  // bit k: corner k is the end0 of side k (else its end1)

    // The corners in winding order (the fourth null for a triangle), read off the sides.
    NkMeshVertex* Corner(int k) const
    {
        const NkMeshEdge* s = side[k];
        return s ? static_cast<NkMeshVertex*>(((cornerAtEnd0 >> k) & 1) ? s->end0 : s->end1) : nullptr;
    }
    // Sets the sides (n of them) and which end of each is the corner it starts at.
    void SetSides(NkMeshVertex* const* c, NkMeshEdge* const* s, int n)
    {
        cornerAtEnd0 = 0;
        for (int k = 0; k < 4; ++k) {
            side[k] = k < n ? s[k] : nullptr;
            if (k < n && s[k]->end0 == c[k])
                cornerAtEnd0 |= uint8_t(1u << k);
        }
    }

    int32_t MadeBy() const;
    void SetMadeBy(int32_t code);

    int CornerCount() const { return side[3] ? 4 : 3; }
    // Asks early for the facet's corners (read off its sides, so these should have been asked for first) and sides.
    void PrefetchCorners() const
    {
        for (int k = 0; k < 4; ++k)
            if (const NkMeshVertex* v = Corner(k))
                NkPrefetch(v);
    }
    void PrefetchSides() const
    {
        for (int k = 0; k < 4; ++k)
            if (const NkMeshEdge* e = side[k])
                NkPrefetch(e);  // an edge lies within one cache line
    }
    // The unit normal of the facet's corner at v times the corner's angle (radians, also in every lane of angle).
    __m128 EvalWeightedNormalAt(const NkMeshVertex* v, __m128& angle) const;
};

// The codes of the operations that make facets (0: none); a facet keeps the place of its code in this table.
inline constexpr int32_t kNkMadeByCodes[] = {0,           NkCode("KERN"), NkCode("CONN"), NkCode("UNCH"),
                                             NkCode("BEVE"), NkCode("PASF"), NkCode("PA1M"), NkCode("OCUT")};

inline int32_t NkMeshFacet::MadeBy() const { return kNkMadeByCodes[madeByIndex]; }

// A code outside the table stops the program: the facet could not tell it back.
[[noreturn]] void NkUnknownMadeBy(int32_t code);

inline void NkMeshFacet::SetMadeBy(int32_t code)
{
    for (uint8_t k = 0; k < sizeof kNkMadeByCodes / sizeof kNkMadeByCodes[0]; ++k)
        if (kNkMadeByCodes[k] == code) {
            madeByIndex = k;
            return;
        }
    NkUnknownMadeBy(code);
}

// A subdivided level holds millions of these records: their sizes are kept small on purpose.
static_assert(sizeof(NkMeshVertex) == 16 && sizeof(NkMeshEdge) == 24 && sizeof(NkMeshFacet) == 20,
              "mesh element records grew");

// The library's form of a sweep stage: radians, flipped scales, the end frame as four-float vectors.
struct NkMeshExtrusionSegment {
    float theta, phi, length, scaleX, scaleY, scaleZ, distance, rotation;
    float sectionTension, profileTension;
    TqFloat4 endOrigin, endXAxis, endYAxis, endZAxis;
    int32_t flipped;
};

// A frame as origin and x, y, z axes.
struct NkMeshCoordinateSystem {
    TqFloat4 origin, x, y, z;
};

// Values given to one side of a facet that an operation adds.
struct NkSideValues {
    float crease;
    int32_t hidden;
    int32_t diagonal;
};

// What the elements of a level were made into in the level built from it: for each element the first of the N
// elements it gave there, made one after the other (an edge's two halves, a facet's four children). A build that
// gives every element its own in the elements' order keeps only where the first of them lies (inOrder: element i
// gave those from inOrder + N i); otherwise each element's first is kept in an array indexed like the elements
// (null where it gave none). Lives in the level's zeroed memory.
template <class T, int N>
struct NkOffspring {
    T* inOrder;
    NkLink<T>* array;

    T* First(size_t i) const
    {
        if (inOrder)
            return inOrder + N * i;
        return array ? static_cast<T*>(array[i]) : nullptr;
    }
    // A build that gives offspring from first on, in order until an element gives others.
    void Start(T* first)
    {
        Drop();
        inOrder = first;
    }
    // Element i gave its offspring from first (null: none), after the elements before it were given theirs; the
    // level holds room for capacity elements. 0 (reported) when the array they must then be kept in cannot be had.
    int Set(size_t i, T* first, uint32_t capacity)
    {
        if (inOrder && first == inOrder + N * i)
            return 1;
        if ((inOrder || !array) && !ToArray(i, capacity))
            return 0;
        array[i] = first;
        return 1;
    }
    // Moves the offspring kept in order (those of the first count elements) into the zeroed array.
    int ToArray(size_t count, uint32_t capacity);
    void Drop();
};

constexpr float kBorderCrease = 1000.0f;
constexpr float kEmptyGroupCrease = 10000.0f;

struct NkMesh {
    int32_t depth;
    NkMeshVertex* vertices;
    uint32_t vertexCapacity;
    int32_t vertexCount;
    NkMeshEdge* edges;
    uint32_t edgeCapacity;
    int32_t edgeCount;
    NkMeshFacet* facets;
    uint32_t facetCapacity;
    int32_t facetCount;
    // The facets' unit normals, indexed like the facets (room for facetCapacity). A level built to be smoothed next
    // has none until they are first asked for; they are then computed from the positions as they stand, which is
    // what the build would have stored, as nothing moves a vertex of a level once it is made.
    TqFloat4* facetNormals;
    // A direction per vertex (indexed like the vertices) that the extrusions work out for themselves: made zeroed
    // when first asked for, dropped when the level is rebuilt.
    TqFloat4* vertexNormals;
    // The pass marks of the edges (indexed like the edges) for the walks that mark edges: made zeroed when first
    // asked for, dropped when the level is rebuilt.
    uint32_t* edgeTags;
    // The same for the facets' pass marks (a facet whose mark equals passStamp counts as visited).
    uint32_t* facetStamps;
    // The halves of the edges in the level built from this one, where a build halved them (HalfA), and the
    // children of the facets it split (Child).
    NkOffspring<NkMeshEdge, 2> halves;
    NkOffspring<NkMeshFacet, 4> children;
    // The copy of each vertex in the level built from this one (null where none was made), or the vertex a sweep or
    // an extrusion chains it to in the level it builds (ChildOf). A build that copies every vertex in order keeps
    // only where the copies start.
    NkOffspring<NkMeshVertex, 1> vertexChildren;
    // What the edges and facets of this level were made from in the level it was built from (parentLevel; null for
    // a level that was not built from another by a subdivision, a ring cut or a quadrangulation). A level where
    // every triangle of that level was split in the order of the build in parts (the halves of edge s at 2s and
    // 2s + 1, the children of facet f at 4f) keeps no record of them: its parents follow from the places
    // (parentsInOrder). Any other build keeps them in side arrays indexed like the elements, made zeroed when a
    // first parent is set (null where none is).
    const NkMesh* parentLevel;
    int32_t parentsInOrder;
    NkLink<NkMeshEdge>* edgeParents;
    NkLink<NkMeshFacet>* facetParents;
    // The slots of what the vertices were made from (of the kind each names), in an array of the same kind; a
    // level in order keeps none: copy i comes from vertex i of the level before, the vertex at V + s after them
    // from its edge s.
    uint32_t* vertexFrom;
    // The edges' creases, indexed like the edges (room for edgeCapacity). A level whose parents are in order keeps
    // none until one is set: a half has its parent's crease less 1, an inner edge 0 (Crease). It reads them from
    // the nearest level before it that keeps them (creaseBase, creaseHalvings levels up): edge i is a half of a
    // half ... h times over while i < creaseBounds[h - 1], and the edge it comes from then is an inner edge of its
    // level unless h is creaseHalvings (a longer line of levels in order keeps its own creases).
    float* edgeCreases;
    // The caller's node of each vertex (-1 for a vertex made by an operation), indexed like the vertices (room for
    // vertexCapacity). A level in order keeps none until one is set: a copy stands for its vertex's node, a vertex
    // after the copies for none.
    int32_t* vertexOrigins;
    // The vertices' marks, indexed like the vertices (room for vertexCapacity). A level in order whose level before
    // holds no crease keeps none until one is set: a copy has its vertex's flags, a vertex after the copies the mark
    // of the edge it halves, and neither counts a crease (Marks).
    NkVertexMarks* vertexMarks;
    // The places of the facets' traits in the level's table, indexed like the facets (room for facetCapacity). A
    // level in order keeps none until one is set: a child's place is the one this level's table gives the traits
    // of its parent's place in the level before (parentTraits, indexed by the places of that level's table).
    uint32_t* facetTraits;
    uint32_t* parentTraits;
    static constexpr uint32_t kCreaseChain = 8;
    const float* creaseBase;
    uint32_t creaseHalvings;
    uint64_t creaseBounds[kCreaseChain];
    // The sharpness of the vertices a subdivision build copied from the level before (the first copyCount
    // vertices; no table where the level before holds no crease, and every copy has none); a vertex after them that
    // halves an edge has that edge's crease, any other none (Sharpness).
    float* copySharpness;
    uint32_t copyCount;
    // The distinct traits of the level's facets (entry 0 is all zeros) and an open-addressed index over them.
    NkFacetTraits* traitTable;
    uint32_t traitCount;
    uint32_t traitCapacity;
    uint32_t* traitSlots;  // place + 1, 0 for an empty slot; traitSlotCount is a power of two
    uint32_t traitSlotCount;
    int32_t triangleCount;
    int32_t quadCount;
    const float* nodeCoordinates;
    int32_t nodeStride;
    NkMeshVertex** vertexOfNode;
    int32_t topologyError;
    uint32_t passStamp;
    TqFloat4 boxMin;
    TqFloat4 boxMax;
    int32_t currentGroup;
    float groupCrease;
    int32_t orientationDone;
    int32_t normalsDone;
    int32_t weightedNormalsValid;
    int32_t shellNormalsValid;
    int32_t quadsPaired;
    int32_t pairCount;
    NkMeshVertexMap* vertexMaps;
    uint32_t vertexMapCount;
    NkMeshSector* sectors;
    uint32_t sectorCapacity;
    uint32_t sectorCount;
    NkMeshFacetLink* facetLinks;
    uint32_t facetLinkCapacity;
    uint32_t facetLinkCount;
    int32_t mergeSameUserWord;
    int32_t mergeSameMadeBy;
    // The ring sums of the smoothing pass running on this level, empty outside one.
    NkRings smoothRings;

    // The level records live in zeroed memory (the context block); Init puts a zeroed record in the empty state.
    void Init();
    // Frees the arrays and puts the level in the empty state.
    void Reset();
    // Sizes the arrays for the counts given; without normals the level has no normal array until one is asked for.
    int Construct(uint32_t nv, uint32_t ne, uint32_t nf, bool normals = true);
    int Construct(uint32_t nv, uint32_t nf) { return Construct(nv, 4 * nf, nf); }
    // Gives back the pages of the room the arrays hold past the elements (a level built to a bound it did not reach).
    void ForgetSpareRoom();
    // Makes this level a copy of the source; on an allocation failure the level is left empty.
    NkMesh& operator=(const NkMesh& source);
    NkMesh& CopyFrom(const NkMesh& source) { return *this = source; }

    // --- building (generation and the operations) ---
    void EmptyBox();
    void WidenBox(__m128 p);
    // A new vertex at the position (w 0) with every link and count cleared; the box grows.
    NkMeshVertex* NewVertex(__m128 position, int32_t originNode);
    // The edge joining a and b in either direction, or null.
    NkMeshEdge* FindEdge(const NkMeshVertex* a, const NkMeshVertex* b) const;
    // A new edge a -> b pushed at the head of both rings.
    NkMeshEdge* NewEdge(NkMeshVertex* a, NkMeshVertex* b, float crease, int32_t hidden);
    // Adds a facet over the given vertices (3 or 4): sides found or made (largest crease, hidden kept only when
    // every facet marks it, quadDiagonal or-ed), facet slots filled; 0 when a side already had two facets (the
    // facet stays in the level and topologyError is set). Without attach the facet takes no edge slot.
    int AddFacetOverVertices(NkMeshVertex* const* corners, int n, const float* creases, const int32_t* hidden,
                             const int32_t* diagonal, uint32_t userWord, int32_t selected, int32_t fromPolygon,
                             NkMeshFacet** added, bool attach = true);
    // Generation's facet builders over caller node indices (vertices made through vertexOfNode).
    int AddTriangle(uint32_t a, uint32_t b, uint32_t c, float crease0, float crease1, float crease2,
                    int32_t hidden0, int32_t hidden1, int32_t hidden2, uint32_t userWord, int32_t selected,
                    int32_t fromPolygon);
    int AddQuadrangle(uint32_t a, uint32_t b, uint32_t c, uint32_t d, float crease0, float crease1, float crease2,
                      float crease3, int32_t hidden0, int32_t hidden1, int32_t hidden2, int32_t hidden3,
                      uint32_t userWord, int32_t selected, int32_t fromPolygon);
    NkMeshVertex* VertexOfNode(uint32_t node);
    // The zeroed table of the vertices made for the caller's nodes (room for vertexCapacity nodes), a scratch
    // table whose pages go back to the system when it is dropped; 0 when it cannot be had.
    int MakeNodeTable();
    void DropNodeTable();
    static __m128 FacetNormal(const NkMeshFacet& f);
    // Computes every facet's normal into the normal array (made first if the level has none).
    void ComputeFacetNormals();
    // Makes and fills the normal array of a level that has none; 0 (reported) when it cannot be had.
    int EnsureFacetNormals();
    // The stored normal of a facet of this level (the array is made first where it is missing).
    TqFloat4& Normal(const NkMeshFacet& f)
    {
        if (!facetNormals)
            NormalsOrStop();
        return facetNormals[&f - facets];
    }
    const TqFloat4& Normal(const NkMeshFacet& f) const { return const_cast<NkMesh*>(this)->Normal(f); }
    // Makes the zeroed vertex direction array where it is missing; 0 (reported) when it cannot be had.
    int EnsureVertexNormals();
    TqFloat4& VertexNormal(const NkMeshVertex& v)
    {
        if (!vertexNormals)
            VertexNormalsOrStop();
        return vertexNormals[&v - vertices];
    }
    uint32_t TraitsPlaceAt(size_t i) const
    {
        return facetTraits ? facetTraits[i] : parentTraits[parentLevel->TraitsPlaceAt(i / 4)];
    }
    const NkFacetTraits& Traits(const NkMeshFacet& f) const { return traitTable[TraitsPlaceAt(size_t(&f - facets))]; }
    // The place of the traits in the table, added when new (the program stops when the table cannot grow).
    uint32_t TraitsPlace(const NkFacetTraits& t);
    void SetTraits(NkMeshFacet& f, const NkFacetTraits& t) { SetTraitsPlace(f, TraitsPlace(t)); }
    // Sets the place of a facet's traits (a level in order first keeps every place; the program stops without room).
    void SetTraitsPlace(const NkMeshFacet& f, uint32_t place)
    {
        if (!facetTraits)
            KeepTraits();
        facetTraits[&f - facets] = place;
    }
    void SetSelected(NkMeshFacet& f, int32_t selected)
    {
        NkFacetTraits t = Traits(f);
        t.selected = selected;
        SetTraits(f, t);
    }
    void SetFromPolygon(NkMeshFacet& f, int32_t fromPolygon)
    {
        NkFacetTraits t = Traits(f);
        t.fromPolygon = fromPolygon;
        SetTraits(f, t);
    }
    uint32_t& Stamp(const NkMeshFacet& f)
    {
        if (!facetStamps)
            FacetStampsOrStop();
        return facetStamps[&f - facets];
    }
    uint32_t Stamp(const NkMeshFacet& f) const { return facetStamps ? facetStamps[&f - facets] : 0u; }
    int EnsureFacetStamps();
    // Gives back the facets' pass marks between passes (the next pass makes them again, zeroed, which marks no
    // facet visited, as a raised passStamp would).
    void DropFacetStamps();
    int EnsureEdgeTags();
    uint32_t EdgeTag(const NkMeshEdge& e) const { return edgeTags ? edgeTags[&e - edges] : 0u; }
    void SetEdgeTag(const NkMeshEdge& e, uint32_t tag)
    {
        if (!edgeTags)
            EdgeTagsOrStop();
        edgeTags[&e - edges] = tag;
    }
    // The half of an edge of this level at its end0 in the level built from it (null when it was not halved), the
    // half at its end1, made right after it, and the vertex between them.
    NkMeshEdge* HalfA(const NkMeshEdge& e) const { return halves.First(size_t(&e - edges)); }
    NkMeshEdge* HalfB(const NkMeshEdge& e) const
    {
        NkMeshEdge* a = HalfA(e);
        return a ? a + 1 : nullptr;
    }
    NkMeshVertex* Midpoint(const NkMeshEdge& e) const
    {
        const NkMeshEdge* a = HalfA(e);
        return a ? static_cast<NkMeshVertex*>(a->end1) : nullptr;
    }
    NkMeshVertex* ChildOf(const NkMeshVertex& v) const { return vertexChildren.First(size_t(&v - vertices)); }
    int32_t OriginNode(const NkMeshVertex& v) const { return OriginNodeAt(size_t(&v - vertices)); }
    int32_t OriginNodeAt(size_t i) const
    {
        const NkMesh* m = this;
        for (; !m->vertexOrigins; m = m->parentLevel)
            if (!m->parentsInOrder || i >= size_t(m->parentLevel->vertexCount))
                return -1;
        return m->vertexOrigins[i];
    }
    // Sets the caller's node of a vertex (a level in order first keeps every one; the program stops without room).
    void SetOriginNode(const NkMeshVertex& v, int32_t node)
    {
        if (!vertexOrigins)
            KeepOrigins();
        vertexOrigins[&v - vertices] = node;
    }
    NkVertexMarks Marks(const NkMeshVertex& v) const { return MarksAt(size_t(&v - vertices)); }
    NkVertexMarks MarksAt(size_t i) const
    {
        if (vertexMarks)
            return vertexMarks[i];
        const size_t V = size_t(parentLevel->vertexCount);
        if (i < V)
            return {parentLevel->MarksAt(i).flags, 0, 0, NkVertexMarks::kFromVertex};
        return {int8_t(parentLevel->edges[i - V].mark), 0, 0, NkVertexMarks::kFromEdge};
    }
    // The marks of a vertex to be set (a level in order first keeps every vertex's; the program stops without
    // room).
    NkVertexMarks& MarksOf(const NkMeshVertex& v)
    {
        if (!vertexMarks)
            KeepMarks();
        return vertexMarks[&v - vertices];
    }
    // What a vertex was made from in the level before (null unless it is of that kind).
    NkMeshVertex* Parent(const NkMeshVertex& v) const
    {
        if (Marks(v).fromKind != NkVertexMarks::kFromVertex)
            return nullptr;
        const size_t i = size_t(&v - vertices);
        return vertexFrom ? static_cast<NkMeshVertex*>(NkLink<NkMeshVertex>::AtSlot(vertexFrom[i]))
                          : parentLevel->vertices + i;
    }
    NkMeshEdge* ParentEdge(const NkMeshVertex& v) const
    {
        if (Marks(v).fromKind != NkVertexMarks::kFromEdge)
            return nullptr;
        const size_t i = size_t(&v - vertices);
        return vertexFrom ? static_cast<NkMeshEdge*>(NkLink<NkMeshEdge>::AtSlot(vertexFrom[i]))
                          : parentLevel->edges + (i - size_t(parentLevel->vertexCount));
    }
    NkMeshFacet* ParentFacet(const NkMeshVertex& v) const
    {
        if (Marks(v).fromKind != NkVertexMarks::kFromFacet || !vertexFrom)
            return nullptr;
        return NkLink<NkMeshFacet>::AtSlot(vertexFrom[&v - vertices]);
    }
    // Setting a link makes it the one the vertex keeps; clearing one clears it only where it is the one kept (the
    // program stops when the array cannot be had).
    void SetParent(NkMeshVertex& v, NkMeshVertex* p) { SetFrom(v, NkArenaSlot(p), NkVertexMarks::kFromVertex); }
    void SetParentEdge(NkMeshVertex& v, NkMeshEdge* e) { SetFrom(v, NkArenaSlot(e), NkVertexMarks::kFromEdge); }
    void SetParentFacet(NkMeshVertex& v, NkMeshFacet* f) { SetFrom(v, NkArenaSlot(f), NkVertexMarks::kFromFacet); }
    void SetFrom(NkMeshVertex& v, uint32_t slot, uint8_t kind);
    // Sets the vertex a vertex of this level became or chains to (the program stops when the array cannot be had).
    void SetChild(const NkMeshVertex& v, NkMeshVertex* child);
    // The edge of the level before that an edge halves, or the facet that a facet was split from (null for none).
    NkMeshEdge* Parent(const NkMeshEdge& e) const
    {
        const size_t i = size_t(&e - edges);
        if (parentsInOrder)
            return i < 2 * size_t(parentLevel->edgeCount) ? parentLevel->edges + i / 2 : nullptr;
        return edgeParents ? static_cast<NkMeshEdge*>(edgeParents[i]) : nullptr;
    }
    NkMeshFacet* Parent(const NkMeshFacet& f) const
    {
        const size_t i = size_t(&f - facets);
        if (parentsInOrder)
            return i < 4 * size_t(parentLevel->facetCount) ? parentLevel->facets + i / 4 : nullptr;
        return facetParents ? static_cast<NkMeshFacet*>(facetParents[i]) : nullptr;
    }
    float Crease(const NkMeshEdge& e) const { return CreaseAt(size_t(&e - edges)); }
    float CreaseAt(size_t i) const
    {
        if (edgeCreases)
            return edgeCreases[i];
        uint32_t h = 0;
        while (h < creaseHalvings && i < creaseBounds[h])
            ++h;
        float crease = h == creaseHalvings && creaseBase ? creaseBase[i >> h] : 0.0f;
        for (; h; --h)  // as the builds would have stored them, halving by halving
            crease -= 1.0f;
        return crease;
    }
    // Sets the crease of an edge (a level in order first keeps every crease; the program stops without room).
    void SetCrease(const NkMeshEdge& e, float crease)
    {
        if (!edgeCreases)
            KeepCreases();
        edgeCreases[&e - edges] = crease;
    }
    // The parent of the parent of an edge, in the level before parentLevel (null for none).
    NkMeshEdge* Grandparent(const NkMeshEdge& e) const
    {
        const NkMeshEdge* p = Parent(e);
        return p && parentLevel ? parentLevel->Parent(*p) : nullptr;
    }
    // Sets what an element of a level being built (not in order, parentLevel set) was made from; the program stops
    // when the side array cannot be had.
    void SetParent(const NkMeshEdge& e, NkMeshEdge* parent);
    void SetParent(const NkMeshFacet& f, NkMeshFacet* parent);
    // The sharpness of a vertex of a level that a subdivision built (0 in any other level).
    float Sharpness(const NkMeshVertex& v) const
    {
        const size_t i = size_t(&v - vertices);
        if (i < copyCount)
            return copySharpness ? copySharpness[i] : 0.0f;
        if (!copyCount)
            return 0.0f;
        const NkMeshEdge* e = ParentEdge(v);
        return e && parentLevel ? parentLevel->Crease(*e) : 0.0f;
    }
    // Child k (0 to 3) of a facet of this level in the level built from it, or null when it was not split.
    NkMeshFacet* Child(const NkMeshFacet& f, int k) const
    {
        NkMeshFacet* c = children.First(size_t(&f - facets));
        return c ? c + k : nullptr;
    }
    // The vertex a split quadrangle put at its centre (its first child's third corner), else null.
    NkMeshVertex* FacePoint(const NkMeshFacet& f) const
    {
        const NkMeshFacet* c = Child(f, 0);
        return c && f.side[3] ? c->Corner(2) : nullptr;
    }
    // Forgets what the elements were made into (the level built from this one is gone or being rebuilt).
    void DropOffspring()
    {
        halves.Drop();
        children.Drop();
    }
    // The map of sectors of a vertex of this level while the maps exist (one per vertex, in the vertices' order).
    NkMeshVertexMap* MapOf(const NkMeshVertex& v) const;
    // Border edges get the border crease, edges between groups the group crease.
    void DeriveCreases();

    // --- orientation ---
    void SetFacetsOrientation();
    void SetFacetsOrientationFrom(NkMeshFacet* seed, NkMeshFacet** facetArray, uint32_t& count);
    // The pieces of a level where a walk from facet to facet flips none: every side joins its facet's corners, no
    // facet has a side twice, and a facet across a side runs it the other way. Each facet's piece, numbered in the
    // order of their first facets (pieceOf: room for facetCount), and the count of pieces; false for any other level
    // and for one of more than `most` pieces.
    bool AgreeingPieces(uint32_t* pieceOf, uint32_t& pieces, uint32_t most) const;
    void FlipFacet(NkMeshFacet& f);
    // Side index of the edge in the facet, or -1.
    static int SideOf(const NkMeshFacet& f, const NkMeshEdge* e);

    // --- queries ---
    uint32_t PaintNeighborhood(NkMeshFacet* facet);

    // --- quadrangulation ---
    void SetQuadrilaterals(float toleranceDegrees);
    void SetQuadrilateralsFromPolygons(float toleranceDegrees);
    int Quadrangulate(float toleranceDegrees, NkMesh& result);
    int QuadrangulateFromPolygons(float toleranceDegrees, NkMesh& result);

    // --- operations' facet adder ---
    // Appends a facet over the corners (3 or 4). Each side is looked up in its first corner's ring (either
    // direction): a found edge keeps the larger crease, stays hidden only when both say so and or-s the diagonal
    // flag; a missing one is made. Group, userWord and selected come from `from`, madeBy is given, the normal is
    // left to the caller. While topologyError is 0 the facet is attached to its sides in order; the first side
    // that already has two facets sets topologyError, and from then on no facet is attached at all.
    NkMeshFacet* AddOperationFacet(NkMeshVertex* const* corners, int n, const NkSideValues* sides,
                                   const NkFacetTraits& from, int32_t madeBy);

    // --- subdivision (called on the source level with the level to build) ---
    // parts: a level of triangles only, every one of them split, is built in that many parts side by side (0: one
    // for each processor the process may run on, at most 8); 1 builds it element by element, as any other level.
    // Both give the same level to the bit.
    int SubdivideLinear(NkMesh& target, uint32_t parts = 0);
    // The builds of a level that is smoothed next. Given ring (zeroed tables, room for one record per vertex the
    // target can hold: vertices + edges + quadrangles of this level; the opposite table may be null when this
    // level holds no quadrangle, as none is made then), each new edge and facet adds itself to the ring sums of
    // its ends and corners as it is made, in the order a gathering pass over the built level would add it, so
    // the smoothing need not walk the level again.
    int SubdivideAdaptiveLinear(NkMesh& target, NkRings ring = {});
    // The linear build without the new facets' normals: its caller computes them on the smoothed positions.
    int SubdivideLinearForSmoothing(NkMesh& target, NkRings ring = {}, uint32_t parts = 0);
    // Whether any facet of the level is a quadrangle, and whether any edge has a crease above 0.
    bool HoldsQuadrangles() const;
    bool HoldsCreases() const;
    // Carries every facet that was not split into the target, with transition fans against split neighbours.
    int CloseAdaptiveMesh(NkMesh& target);
    void SetFacetSubdivisionError(NkMesh& target);
    // Replaces f by the closer fan of its halved sides (at least one), rotated as the closer expects.
    void CloseHalved(const NkMesh& source, const NkMeshFacet& f, const bool* halved, int32_t madeBy);
    // Closers, called on the level being built; f is the facet of the source level, c the copies of its corners
    // and e its sides in the rotation the caller chose.
    NkMeshFacet* CloseWithFlatTriangle(const NkMesh& source, const NkMeshFacet& f, NkMeshVertex* c0, NkMeshVertex* c1, NkMeshVertex* c2,
                                       const NkSideValues* sides, int32_t madeBy);
    NkMeshFacet* CloseWithFlatQuad(const NkMesh& source, const NkMeshFacet& f, NkMeshVertex* c0, NkMeshVertex* c1, NkMeshVertex* c2,
                                   NkMeshVertex* c3, const NkSideValues* sides, int32_t madeBy);
    void CloseFromTriangle1(const NkMesh& source, const NkMeshFacet& f, NkMeshVertex* const* c, NkMeshEdge* const* e, int32_t madeBy);
    void CloseFromTriangle2(const NkMesh& source, const NkMeshFacet& f, NkMeshVertex* const* c, NkMeshEdge* const* e, int32_t madeBy);
    void CloseFromTriangle3(const NkMesh& source, const NkMeshFacet& f, NkMeshVertex* const* c, NkMeshEdge* const* e, int32_t madeBy);
    void CloseFromQuad1(const NkMesh& source, const NkMeshFacet& f, NkMeshVertex* const* c, NkMeshEdge* const* e, int32_t madeBy);
    void CloseFromQuad2Adj(const NkMesh& source, const NkMeshFacet& f, NkMeshVertex* const* c, NkMeshEdge* const* e, int32_t madeBy);
    NkMeshFacet* CloseFromQuad2Opp(const NkMesh& source, const NkMeshFacet& f, NkMeshVertex* const* c, NkMeshEdge* const* e,
                                   int32_t madeBy);
    void CloseFromQuad3(const NkMesh& source, const NkMeshFacet& f, NkMeshVertex* const* c, NkMeshEdge* const* e, int32_t madeBy);
    NkMeshFacet* CloseFromQuad4(const NkMesh& source, const NkMeshFacet& f, NkMeshVertex* const* c, NkMeshEdge* const* e,
                                int32_t madeBy);

    // --- ring cut (called on the source level with the level to build) ---
    int CutRing(float x, float y, float z, uint32_t nodeA, uint32_t nodeB, NkMesh& result);
    int CutRing(float x, float y, float z, NkMeshVertex* a, NkMeshVertex* b, NkMesh& result);

    // --- Stam-Loop smoothing (on the level just built) ---
    // ring: the sums gathered while the level was built (then overwritten), or null to gather them here.
    void SmoothStamLoop(NkRings ring = {});
    void SmoothAdaptiveStamLoop(__m128 tolerance, NkRings ring = {});
    __m128 SmoothVertexStamLoop(NkMeshVertex* v, uint32_t& rule);
    __m128 SmoothVertexAdaptiveStamLoop(NkMeshVertex* v, uint32_t& rule) { return SmoothVertexStamLoop(v, rule); }
    __m128 GetSmoothVertexStamLoop(NkMeshVertex* v, uint32_t& rule);
    // The smoothed position of v from its gathered ring (opposite null: the sum of opposite corners is 0).
    __m128 RingRule(const NkMeshVertex* v, const NkRingSums& sums, const NkRingOpposite* opposite, uint32_t& rule);
    // The ring sums of every vertex (indexed like the vertices) of a level without a topology error; the
    // opposite table may be null only for a level that holds no quadrangle.
    void GatherRingSums(NkRings ring) const;

    // --- extrusion family (called on the source level with the level to build) ---
    int Extrude(float distance, NkMesh& result);
    int PushPull(const float* direction, float distance, NkMesh& result);
    // Tags the border edges of the selection (the two facets differ in selection, or a selected facet0 has no
    // facet1) with a fresh passStamp; counts them, those on the mesh border and the vertices on them.
    uint32_t TagSelectionBorder(uint32_t& meshBorderEdges, uint32_t& borderVertices);
    bool IsTaggedBorder(const NkMeshEdge* e) const;
    // The selected facet of a border edge and its ends in the order a side facet along it runs them (opposite to
    // the unselected neighbour, or as the selected facet runs them on the mesh border).
    const NkMeshFacet* BorderRun(const NkMeshEdge& e, NkMeshVertex*& a, NkMeshVertex*& b) const;
    // Moves the selected facets by each source vertex's displacement (indexed like the vertices) and joins them
    // to the rest with side quadrangles.
    int ExtrudeSelection(const TqFloat4* displacement, NkMesh& result);

    // --- sectional push-pull: segments has room for count + 1 stages (the last receives a loop's closing stage)
    int SectionalPushPull(const NkMeshCoordinateSystem& frame, float startTension, NkMeshExtrusionSegment* segments,
                          uint32_t count, int32_t closeStart, int32_t closeEnd, int32_t* closeLoop, float endTension,
                          NkMesh& result);

    // --- vertex maps and sectors (scratch of the shell and the bevel) ---
    // Builds every vertex's map of sectors (runs of facets around it bounded by edges whose mark is 0 or by the
    // border); 0 when the arrays cannot be had (then none exist).
    int GenerateVerticesMaps();
    // Edge mark 1 (smooth) on the border and where the facets' normals have at least the given dot product, else
    // 0; vertex flags 1 where every edge is smooth, else 0.
    void MarkSmoothEdges(float cosine);
    NkMeshVertexMap* GenerateVertexMap(NkMeshVertex* v);
    void ReleaseVerticesMaps();

    // --- bevel (on the source level, with the level to build); width in model units, angle in degrees ---
    int CutBevel(float width, float angle, NkMesh& result);

    // --- shell: the selection extrusion with offsets that keep every moved facet parallel to its source ---
    int Shell(float thickness, NkMesh& result);

    // --- polygon regeneration ---
    uint32_t GeneratePolygons(NkMeshPolygon*& polygons, uint32_t& polygonCount, uint32_t& trianglesMerged,
                              uint32_t& quadsMerged, int32_t sameUserWord, int32_t sameMadeBy, float angle);

private:
    void NormalsOrStop();
    void VertexNormalsOrStop();
    void EdgeTagsOrStop();
    void FacetStampsOrStop();
    // Forgets the parents of the elements (the level is rebuilt or emptied).
    void DropParents();
    // Makes the crease array of a level in order and fills it with the creases the level reads.
    void KeepCreases();
    // A level just built in order reads its creases from the level before (or keeps its own at the end of a long
    // line of such levels).
    void ReadCreasesFromParent();
    // Makes the traits array of a level in order and fills it with the places the level reads.
    void KeepTraits();
    // The same for the vertices' nodes, and for their marks.
    void KeepOrigins();
    void KeepMarks();
    // Empties the traits table to its zero entry; 0 when it cannot be had.
    int ClearTraits();
    int BuildSubdivision(NkMesh& target, bool adaptive, bool facetNormals = true, NkRings ring = {},
                         uint32_t parts = 1);
    // The build of a level of triangles that are all split, in parts (after the target's Construct, with its
    // parentTraits set, no crease or traits array, and no marks array where this level holds no crease): 1 when built, -1 when the level is not such a level or a part
    // could not run (the target and its ring sums are then left as the build element by element expects them, but
    // for those arrays).
    int SplitTrianglesInParts(NkMesh& target, bool facetNormals, NkRings ring, int parts);
    void SmoothPass(bool adaptive, __m128 tolerance, NkRings ring);
    void Pairing(float toleranceDegrees, bool fromPolygons);
    int BuildQuadrangulated(float toleranceDegrees, NkMesh& result, bool fromPolygons);
};

struct NkMeshFacetLink {
    NkMeshFacet* facet;
    NkMeshFacetLink* next;
};

// One sector of a vertex: a run of facets around it between two sharp or border edges.
struct alignas(16) NkMeshSector {
    TqFloat4 innerPosition;  // of the vertex that replaces the vertex in this sector (set by the operation)
    NkMeshVertex* newVertex;
    NkMeshEdge* startEdge;  // null for the single empty sector of a vertex without sectors
    NkMeshEdge* endEdge;
    float angle;  // sum of the corner angles, radians
    TqFloat4 normal;
    TqFloat4 bisector;  // in the sector's tangent plane, pointing into it
    NkMeshFacetLink* facets;
    NkMeshSector* next;
};

struct NkMeshVertexMap {
    NkMeshVertex* vertex;
    NkMeshSector* firstSector;
    uint32_t sectorCount;
};

// One regenerated polygon: outline vertices (level positions), side creases and side hidden flags, each list
// one malloc block owned by the record.
struct NkMeshPolygon {
    uint32_t* cornerIndices;
    float* sideCreases;
    int32_t* sideHidden;
    uint32_t cornerCount;
    uint32_t userWord;
    int32_t selected;
    int32_t madeBy;
};

inline NkMeshVertexMap* NkMesh::MapOf(const NkMeshVertex& v) const
{
    return vertexMaps ? &vertexMaps[&v - vertices] : nullptr;
}

}  // namespace nusko
