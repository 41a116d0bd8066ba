// The records of the model core: points, nodes, vectors, facets, selection lists, extrema and layers.
// In memory these are plain structs with native pointers; their stored forms are written through the
// byte-order converters of the documents module, never as they are.
#pragma once

#include <climits>
#include <cstdint>

struct OBJECT;    // objects of a layer (objects module)
struct COTATION;  // dimensions of a layer (dimensions subsystem)

// A point or vector in model units, single precision. A NODE begins with the same three fields.
struct XYZ {
    float x, y, z;
};

// The same in double precision.
struct XYZD {
    double x, y, z;
};

// Window rectangles: four 16-bit integers.
struct MODELRECT {
    int16_t top, left, bottom, right;
};

// Twelve floats: maximum, minimum, size and centre in x, y, z.
struct MODELEXTREMA {
    float xMax, yMax, zMax;
    float xMin, yMin, zMin;
    float xSize, ySize, zSize;
    float xCenter, yCenter, zCenter;
};
static_assert(sizeof(MODELEXTREMA) == 48, "MODELEXTREMA is twelve floats");

// Node flags.
enum : uint8_t {
    NODE_NOTDRAWN = 0x01,    // not drawn in the current view (written by the projection)
    NODE_DEPTHOUT = 0x02,    // depth out of the camera's range (written by the projection)
    NODE_WORKMARK = 0x04,    // work mark of Node_SetFlag / Node_GetFlag
};

struct NODE {
    float x, y, z;      // position in model units
    float xs, ys;       // screen position in the current view, in pixels
    uint8_t bFlags;     // NODE_NOTDRAWN, NODE_DEPTHOUT, NODE_WORKMARK
    uint8_t pad[3];
};
static_assert(sizeof(NODE) == 24, "a NODE is 24 bytes");

// Vector style word.
enum : uint32_t {
    VEC_FLAGGED = 0x00000001,      // both ends selected (Vector_FlagBySelection)
    VEC_WORKMARK = 0x00000002,
    VEC_RAYFIRST = 0x00000004,     // half-line beyond the first node
    VEC_RAYSECOND = 0x00000008,    // half-line beyond the second node
    VEC_CONSTRUCTION = 0x00000010,
    VEC_HIDDEN = 0x00000020,
    VEC_CAGE = 0x00000040,
    VEC_EXPLICIT = 0x00000080,     // bits 8 to 27 give the vector's own colour, line type and pen
    VEC_COLORMASK = 0x0000ff00,
    VEC_LINETYPEMASK = 0x00ff0000,
    VEC_PENMASK = 0x0f000000,
};

// One edge between two nodes of a layer. It has no pointer, so memory and stored forms share a layout.
struct VECTOR {
    int32_t iNode1;
    int32_t iNode2;
    uint32_t dwStyle;
};
static_assert(sizeof(VECTOR) == 12, "a VECTOR is 12 bytes");

// Facet flags (the host 16-bit value).
enum : uint16_t {
    FACET_TRANSPARENT = 0x0001,
    FACET_UNSHADED = 0x0002,
    FACET_POLYGON = 0x0004,
    FACET_TRIANGLE = 0x0008,       // when FACET_POLYGON is clear; both clear: a quadrangle
    FACET_MARK = 0x0010,
    FACET_WIREFRAME = 0x0020,
    FACET_FINISHMASK = 0x00c0,     // 2-bit finish value
    FACET_OBJECTMARK = 0x0100,
    FACET_CAGEMARK = 0x0200,
    FACET_CAGEMARK2 = 0x0400,
};
enum : uint8_t {
    FACET_ATTR_FACETYPE = 0x3f,
    FACET_ATTR_BIT6 = 0x40,
    FACET_ATTR_XRAY = 0x80,
    FACET_STATE_NOTPLANAR = 0x01,
};

// Node words of facets: index in the low 30 bits, two edge flags above.
constexpr uint32_t NODEWORD_INDEX = 0x3fffffffu;
constexpr uint32_t NODEWORD_VIRTUAL = 0x40000000u;   // no visible vector on the edge to the next node
constexpr uint32_t NODEWORD_SHARED = 0x80000000u;    // the edge to the next node is used by two facets or more

// Largest number of nodes of one facet made by Facet_Add.
constexpr int FACET_MAXNODES = 0x4000;

struct LAYER;

struct FACET {
    uint16_t wFlags;
    uint8_t bAttr;            // face type (bits 0-5), bit 6, X-ray (bit 7)
    uint8_t bState;           // FACET_STATE_NOTPLANAR
    int32_t iColor;           // palette index 0 to 255
    float flZMin, flZMax;     // view cache: depth range
    int16_t sLeft, sRight, sTop, sBottom;   // view cache: screen box
    float plane[4];           // view cache: plane in eye coordinates
    union {
        uint32_t iNode[4];    // triangle or quadrangle: node words
        struct {
            int32_t iNbNode;  // polygon: number of nodes
            int32_t unused;
            uint32_t* pNodeList;   // polygon: its own heap block of node words
        } poly;
    };
};
// Without padding: a facet is the largest part of a model's memory (the stored record is its own, 68 bytes). What
// nearly every facet leaves 0 is kept beside the facets in their layer, not in every facet: a subdivision cage's
// weights on its edges, and the stored bytes the program keeps without using them with a ghost layer's piece's
// facet of origin.
static_assert(sizeof(FACET) == 56, "a FACET is 56 bytes");

// The fields of a stored facet that the program keeps as they were read but does not use (the two bytes after the
// flags and the two after the state), and the facet a piece of a cut facet in the ghost layer came from, in the
// layer the ghost layer's own table names (Facet_PieceOrigin); stored as it is.
struct FACETSPARE {
    uint8_t pad[2];
    uint8_t unused[2];
    int32_t iOriginFacet;
};
static_assert(sizeof(FACETSPARE) == 8, "two words");

// The crease weights of a facet of a subdivision cage: slot i is the weight of the edge from node i to the next (a
// polygon keeps one weight for all its edges in slot 0). Stored where the document keeps its view cache of the
// plane, which the hidden-surface code recomputes before every use.
struct FACETCREASE {
    float w[4];
};
static_assert(sizeof(FACETCREASE) == 16, "four weights");

// A crease weight read from outside: a weight that is not a finite number of zero or more counts as smooth.
inline float Facet_SoundCrease(float w)
{
    return (w >= 0.0f && w <= 3.0e38f) ? w : 0.0f;
}

// Node count of a facet by its shape.
inline int FACET_NodeCount(const FACET* f)
{
    if (f->wFlags & FACET_POLYGON)
        return f->poly.iNbNode;
    return (f->wFlags & FACET_TRIANGLE) ? 3 : 4;
}

// The node words of a facet (a polygon's list, or the words in the record); null for a polygon without list.
inline uint32_t* FACET_NodeWords(FACET* f)
{
    return (f->wFlags & FACET_POLYGON) ? f->poly.pNodeList : f->iNode;
}
inline const uint32_t* FACET_NodeWords(const FACET* f)
{
    return (f->wFlags & FACET_POLYGON) ? f->poly.pNodeList : f->iNode;
}

// A selection list: exactly count 32-bit indices in a sized heap block, or none.
struct SELLIST {
    int32_t* pList;
    int32_t iNb;
};

// Layer flags (the 16-bit field).
enum : uint16_t {
    LAYER_VISIBLE = 0x0001,
    LAYER_LOCKED = 0x0002,
    LAYER_MARKED = 0x0004,
    LAYER_MARKED2 = 0x0008,
    LAYER_VIEWCONEMASK = 0x0030,
    LAYER_VIEWCONE_OUT = 0x0010,
    LAYER_VIEWCONE_PART = 0x0020,
    LAYER_FACETSCHANGED = 0x0080,
    LAYER_DIMSCHANGED = 0x0100,
    LAYER_TEMPLOCKED = 0x0200,
    LAYER_ICONHIDDEN = 0x0400,
    LAYER_XRAY = 0x1000,
    LAYER_ANYLOCK = 0x0202,
};

constexpr int LAYER_STOREDSIZE = 328;
constexpr int LAYER_NAMELEN = 40;

struct LAYER {
    int32_t iSize;                  // always 328
    int32_t iNum;                   // 0 to 1999 for user layers, 10000 to 10006 for working layers
    char szName[LAYER_NAMELEN];
    NODE* pNode;
    int32_t iNbNode;
    int32_t iNodeCapacity;          // ghost working layer only
    VECTOR* pVector;
    int32_t iNbVector;
    FACET* pFacet;
    int32_t iNbFacet;
    int32_t iFacetCapacity;         // ghost working layer only
    OBJECT* pObject;
    int32_t iNbObject;
    COTATION* pCotation;
    int32_t iNbCotation;
    float* pClipSeg;                // five 32-bit words per clipped segment
    int32_t iNbClipSeg;
    float* pEye;                    // three floats per node, no count of its own
    SELLIST selNode;
    SELLIST selNodeSaved;
    SELLIST selFacet;
    SELLIST selCotation;
    FACETCREASE* pCrease;           // the facets' crease weights, by facet; past its end, or without it, 0
    FACETSPARE* pSpare;             // the facets' spare fields, by facet; past its end, or without it, 0
    LAYER** pPieceOrigin;           // the ghost layer: for each facet, the layer of the facet its piece came from
    int32_t iNbReserved;
    void* pReserved2;
    int32_t iReserved2;
    int32_t iColor;                 // palette index
    int32_t iPenWidth;              // pixels
    int32_t iThickness;             // hundredths of a millimetre
    int32_t iLineType;              // 0 solid
    int32_t iGraphic;               // graphic value 0 to 100
    MODELEXTREMA extrema;
    float eyeBox[6];                // max x, y, depth, then min x, y, depth
    int32_t screenBox[4];           // min x, max x, min y, max y; min x INT_MAX = empty
    uint16_t wFlags;
    uint8_t bFlagsExtra[2];         // travel with the flags in the stored form
    int32_t iPaintState;
    int32_t iIconX, iIconY;
    int32_t* pScratch;              // one 32-bit entry per node, owned by the running operation
    uint8_t reserved3[8];
    float flAngle;                  // radians
    int32_t iParam;
    uint8_t reserved4[4];
    int16_t iViewKind;
    int8_t cIFCType;
    uint8_t reserved5[17];
};
