// Nusko, the mesh library: its plain function interface.
//
// The library keeps one stack of up to 256 contexts for the whole run. A context is a hierarchy of up to 32
// mesh levels of triangles and quadrangles; level 0 is the base mesh, built by NkGenerateMesh from the caller's
// nodes and facets (or copied from another context), and every operation reads the last level of the current
// context (the top of the stack) and appends its result as a new level. Callers read any level back with
// NkGetMesh and drop levels (NkPopMeshes, NkRemoveMeshes) or whole contexts (NkPopContext) when done. Context 0
// is taken into use on first use and stays below everything a caller pushes.
//
// Functions that succeed or fail return 1 or 0 and throw nothing. Arrays handed in are only read during the
// call; arrays handed back (NkGetMesh, NkConnectPolygons, the refused-facet records of NkGenerateMesh) are
// allocated with malloc and freed by the caller with free. Node indices carry bit 30 (0x40000000) for a hidden
// side (the side from that corner to the next) and are read with the mask 0x3FFFFFFF. Everything runs on the
// main thread; the library is not re-entrant.
#pragma once

#include <cstdint>

constexpr uint32_t NK_HIDDEN_SIDE = 0x40000000u;
constexpr uint32_t NK_INDEX_MASK = 0x3FFFFFFFu;

// Caller-side facet records (generation reads them; extraction writes them).
struct MESHTRIANGLE {
    uint32_t index[3];  // corners in winding order, bit 30 = hidden side from this corner
    int32_t group;      // smoothing group (read by generation, not written by extraction)
    float crease[3];    // of the sides from corner 0, 1, 2
    uint32_t userWord;
    int32_t selected;
    int32_t madeBy;
    int32_t fromPolygon;
};
static_assert(sizeof(MESHTRIANGLE) == 44, "MESHTRIANGLE is eleven words");

struct MESHQUAD {
    uint32_t index[4];
    int32_t group;
    float crease[4];
    uint32_t userWord;
    int32_t selected;
    int32_t madeBy;
    int32_t fromPolygon;
};
static_assert(sizeof(MESHQUAD) == 52, "MESHQUAD is thirteen words");

struct MESHPOLYGON {
    uint32_t* index;  // entries with the bit-30 mark of the side to the next entry (the last closes to the first)
    uint32_t count;
    int32_t group;
    float* crease;  // one per entry, the side from that entry to the next
    uint32_t userWord;
    int32_t selected;
    int32_t madeBy;
};

struct MESHNODE {
    float x, y, z;
    int32_t caller[2];   // the caller's words (screen coordinates); written as 0
    int32_t originNode;  // the caller node the vertex was made from, -1 for a vertex made by an operation
};
static_assert(sizeof(MESHNODE) == 24, "MESHNODE is six words");

// One input facet that generation could not place.
struct MESHDUBIOUS {
    int32_t kind;   // 0 triangle, 1 quadrangle, 2 polygon
    int32_t index;  // in its input array
    int32_t unused;
    int32_t reason;
};
static_assert(sizeof(MESHDUBIOUS) == 16, "MESHDUBIOUS is four words");

enum {
    NK_DUBIOUS_SIDE_FULL = 1,        // a side (of the facet or of one of the polygon's triangles) had two facets
    NK_DUBIOUS_TRIANGULATION = 2,    // the polygon could not be triangulated
    NK_DUBIOUS_BAD_CORNERS = 3,      // a corner names no node, or the facet repeats a corner
};

// x, y, z axes and origin; the axes form a right-handed unit frame (x = y x z).
struct NkCoordinateSystem {
    float x[3], y[3], z[3], origin[3];
};

// One stage of a sweep (sectional push-pull): angles in degrees, lengths in model units. The library writes the
// frame at the stage's end into the four end fields.
struct NkExtrusionSegment {
    float theta;            // azimuth of the bend in the current frame's x-y plane, from x towards y
    float phi;              // the bend away from the current z axis; a negative length turns back
    float length;           // travel of the stage's origin
    float scaleX, scaleY, scaleZ;  // factors on the section, cumulative along the chain
    float distance;         // inset of the section's outline (negative: outset), cumulative
    float rotation;         // twist about the stage's direction
    float sectionTension;   // crease of the ring edges at the end of the stage
    float profileTension;   // crease of the edges along the stage
    float endXAxis[3], endYAxis[3], endZAxis[3], endOrigin[3];  // written by the library
    int32_t locked;         // the caller's; not read
    uint8_t reserved[16];
};
static_assert(sizeof(NkExtrusionSegment) == 108, "NkExtrusionSegment is 108 bytes");

// --- contexts ---
const char* NkGetVersionString();
int NkPushContext();
int NkPushContextAndClonateHierarchyRoot();    // new context with a copy of level 0 of the current one
int NkPushContextAndClonateHierarchyResult();  // new context with a copy of the last level, creases re-derived
int NkPopContext();
int NkPopContextAndCopyHierarchyResult();  // the context below gets a one-level copy of the last level; pop
void NkRemoveMeshes();
void NkPopMeshes(uint32_t n);
int32_t NkGetLevelCount();

// --- building and reading ---
// Builds level 0 of the current context. Refused facets are listed in *dubious (null when none) and make the
// generation fail. crease becomes the crease of edges between smoothing groups (callers pass 1000.0).
int NkGenerateMesh(const float* nodes, int32_t stride, uint32_t nodeCount, const MESHTRIANGLE* triangles,
                   uint32_t triangleCount, const MESHQUAD* quads, uint32_t quadCount, const MESHPOLYGON* polygons,
                   uint32_t polygonCount, int32_t quadsFromPolygons, float crease, MESHDUBIOUS** dubious,
                   uint32_t* dubiousCount);
// Hands a level back as caller-owned arrays; with wantPolygons, flat regions come back as polygons and only the
// vertices of output facets are written. reverse writes every facet with the opposite winding (the model's).
int NkGetMesh(uint32_t level, int32_t wantPolygons, int32_t mergeSameUserWord, int32_t mergeSameMadeBy,
              float angleTolerance, int32_t reverse, MESHNODE** nodes, uint32_t* nodeCount,
              MESHTRIANGLE** triangles, uint32_t* triangleCount, MESHQUAD** quads, uint32_t* quadCount,
              MESHPOLYGON** polygons, uint32_t* polygonCount);

// --- queries ---
int NkGetMeshBoundingBox(uint32_t level, float* minimum, float* maximum);
int NkIsMeshTopologyCorrect(uint32_t level);
void NkMeshSelectAllFacets(int32_t value);
int NkIsATVertex(uint32_t level);
int NkIsClosed(uint32_t level);
int NkIsOneMesh(uint32_t level);
// Frame of the selected facets of level 0: origin at their area-weighted centre, z along their mean normal.
// 0 when there is no level or no selected facet with an area.
int NkGetOptimalCoordonateSystem(NkCoordinateSystem* frame);
int NkRotateCoordinateSystem(NkCoordinateSystem* frame, float angle1, float angle2);
// The band of quadrangles ('CONN') bridging two polygons of equal size, by the cyclic pairing of least length.
int NkConnectPolygons(const float* nodes, int32_t stride, uint32_t nodeCount, const MESHPOLYGON* a,
                      const MESHPOLYGON* b, MESHQUAD** quads, uint32_t* quadCount);

// --- operations ---
int NkQuadrangulate(float toleranceDegrees);
// Subdivision of the selected facets of the last level into count new levels (the rest is carried along and
// joined by transition facets). The result is the number of levels appended: 0 when count is 0, when the context
// would pass its 32 levels (nothing is done then) or when the last level has no facet.
int NkSubdivideMeshLinear(uint32_t count);
int NkSubdivideMeshStamLoop(uint32_t count);
// tolerance is relative to the diagonal of the last level's box.
int NkSubdivideMeshAdaptiveStamLoop(uint32_t count, float tolerance);
// Every facet shrunk inwards by width, every edge sharper than angle (degrees) turned into a band ("BEVE") and
// every vertex where three or more bands meet into a patch; shrunk facets are "KERN" when they moved, else "UNCH".
int NkCutBevel(float width, float angle);
// A loop of new edges across the strip of selected quadrangles (and thin triangles) through the edge between
// the vertices of nodes a and b, every crossed edge cut at the ratio of the point's distance from a to the edge's
// length, measured from the same side of the strip. Refused when the nodes name no edge with a selected facet or
// the point is at an end of the edge.
int NkCutRing(float x, float y, float z, uint32_t nodeA, uint32_t nodeB);
// The selected facets moved along the weighted vertex normals (Extrude) or along one direction of any non-zero
// length (PushPull), joined to the rest by side quadrangles ("PASF", "PA1M"), the moved facets marked "KERN".
int NkExtrude(float distance);
int NkPushPull(const float* direction, float distance);
// Sweeps the border of the selected facets along the chain of count stages from the start frame: one ring of new
// vertices per stage, side quadrangles between rings, the selection kept as the start cap (closeStart, when its
// border lies on the mesh border) and copied as the end cap (closeEnd). *closeLoop asks to close the chain back to
// the start and tells what was built. The end frames are written into the records.
int NkSectionalPushPull(const NkCoordinateSystem* frame, float startTension, NkExtrusionSegment* segments,
                        uint32_t count, int32_t closeStart, int32_t closeEnd, int32_t* closeLoop, float endTension);
// The selected facets thickened: every moved facet parallel to its source at the given distance.
int NkShell(float thickness);

namespace nusko {
struct NkMeshHierarchy;
// The library's own view of its state, for its checks: pushed contexts and the current context (null when the
// library is not ready or nothing is pushed).
uint64_t NkContextCount();
NkMeshHierarchy* NkCurrentContext();
}  // namespace nusko
