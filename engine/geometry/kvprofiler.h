// The vertex profiler: polygon corners and edge ends of the object under construction are welded into shared
// vertices; at the end of the object, smooth normals are computed within a crease angle and vertices whose corners
// disagree in normal, facing, colour or texture coordinates are split. The result goes to the object's parts and
// to its polygon network.
#pragma once

#include <cstdint>

#include "base/kvapi.h"
#include "base/kvindexsession.h"
#include "base/kvlist.h"
#include "geometry/kvhash.h"

class KvObject;
class KvNetworkObject;

// A welded vertex. Until End it has the colour and texture coordinates of the corner or edge end
// that created it, and a zero normal.
struct KV_API KvProfilerVertex {
  float p[3];
  float n[3];
  float uv[2];
  float c[4];
  // Number of corner normals averaged into n; 0 means that no corner has given one yet.
  uint32_t nN;
  // Head of the list of edges whose lower-numbered end is this vertex, as an index into _Edge, or
  // -1.
  int32_t firstEdge;
  // Next vertex at the same position, or -1. During End it first links crease splits and is then
  // reused for colour and texture splits, so afterwards it is not a complete list of either.
  int32_t nextSplit;
  // Index of the copy with the negated normal, or -1 if no corner faced the other way.
  int32_t twin;

  int IsXYZRGB(const float* position, const float* colour, float precision) const;
  int IsColorAnd2DCoord(const float* rgba, const float* uv, float precision) const;
  int IsNormalCreaseAngle(const float* faceNormal, float creaseCosine, float* outNormal, int& outReversed) const;
};

// One corner's attributes as given. They are kept until End because a split can be decided only
// against the other corners of the same vertex.
struct KvProfilerPartialVertex {
  float n[3];
  float uv[2];
  float c[3];
  float a;
};

struct KvProfilerPoly {
  int32_t kind;  // 1 triangle, 0 quad
  // Numbers of corners, not of vertices; a triangle has -1 in the fourth place.
  int32_t corner[4];
  // Edge k joins corner k to the next one, the last going back to corner 0; -1 means no record.
  int32_t edge[4];
  float n[3];
};

struct KvProfilerEdge {
  // The higher-numbered end. The lower end is not stored: it is the vertex whose list holds the
  // edge.
  int32_t hi;
  // The polygons on both sides; p1 stays -1 while the edge has one polygon.
  int32_t p0, p1;
  int32_t next;
};

struct KvProfilerEdgePair {
  uint32_t a, b;
};

// A corner whose normal matched its vertex only when negated; End uses it to move the corner to
// the twin.
struct KvProfilerReversal {
  uint32_t corner, vertex;
};

class KV_API KvVertexProfiler {
 public:
  // The edge limits are tested with "greater than", so PAIR_MAX allows 0x100000 pairs, the same
  // number as POLY_MAX allows polygons. The reserved capacity may stop either earlier.
  enum : uint32_t { POLY_MAX = 0x100000, PAIR_MAX = 0xFFFFF, EDGE_VTX_MAX = 0x1FFFFF, BUCKETS = 4096 };

  KvVertexProfiler();
  ~KvVertexProfiler();
  KvVertexProfiler(const KvVertexProfiler&) = delete;
  KvVertexProfiler& operator=(const KvVertexProfiler&) = delete;

  int Construct(uint32_t capacity);
  int Begin(uint32_t capacity, float precision, float creaseAngle);
  void SetVertexArray(const float* array, uint32_t count, uint32_t strideBytes);
  uint32_t AddVertex(const float* position, const float* normal, const float* uv, const float* colour, float alpha);
  uint32_t AddVertexIndex(uint32_t index, const float* normal, const float* uv, const float* colour, float alpha);

  void AddTriangle(const float* p0, const float* n0, const float* uv0, const float* c0, const float* p1,
                   const float* n1, const float* uv1, const float* c1, const float* p2, const float* n2,
                   const float* uv2, const float* c2);
  void AddTriangle(const float* p0, const float* n0, const float* uv0, const float* c0, float a0, const float* p1,
                   const float* n1, const float* uv1, const float* c1, float a1, const float* p2, const float* n2,
                   const float* uv2, const float* c2, float a2);
  void AddTriangle(uint32_t i0, const float* n0, const float* uv0, const float* c0, uint32_t i1, const float* n1,
                   const float* uv1, const float* c1, uint32_t i2, const float* n2, const float* uv2,
                   const float* c2);
  void AddTriangle(uint32_t i0, const float* n0, const float* uv0, const float* c0, float a0, uint32_t i1,
                   const float* n1, const float* uv1, const float* c1, float a1, uint32_t i2, const float* n2,
                   const float* uv2, const float* c2, float a2);
  // Quads take their four corners as arrays of four.
  void AddQuad(const float* const* p, const float* const* n, const float* const* uv, const float* const* c,
               const float* a);
  void AddQuad(const uint32_t* i, const float* const* n, const float* const* uv, const float* const* c,
               const float* a);

  void AddEdge(uint32_t index0, const float* colour0, uint32_t index1, const float* colour1);
  void AddEdge(const float* position0, const float* colour0, const float* position1, const float* colour1);

  // Call it once, after the last Add call and before the transfers: it changes the vertices in
  // place and appends to them.
  void End();
  void TransferVertex(KvObject& object) const;
  void TransferPoly(KvObject& object) const;
  void TransferEdge(KvObject& object) const;
  void TransferNetwork(KvNetworkObject& network) const;
  void Destroy();

  uint32_t VertexCount() const { return uint32_t(_Vtx.Count()); }
  uint32_t CornerCount() const { return uint32_t(_Corner.Count()); }
  uint32_t PolyCount() const { return uint32_t(_Poly.Count()); }
  uint32_t TriangleCount() const { return _TriN; }
  uint32_t QuadCount() const { return _QuadN; }
  uint32_t EdgeCount() const { return uint32_t(_Pair.Count()); }
  uint32_t Capacity() const { return _Capacity; }
  int IsConstructed() const { return _IsConstruct; }
  const KvProfilerVertex& Vertex(uint32_t i) const { return _Vtx[i]; }
  // The vertex to draw the corner with, which End may change.
  uint32_t CornerVertex(uint32_t corner) const { return uint32_t(_CornerV[corner]); }
  // The vertex the corner was first welded to, unaffected by the splits in End.
  uint32_t CornerWeld(uint32_t corner) const { return uint32_t(_CornerW[corner]); }
  const KvProfilerPoly& Poly(uint32_t i) const { return _Poly[i]; }

 private:
  struct Corner {
    uint32_t index;
    const float* position;
  };
  uint32_t NewVertex(const float* position, const float* normal, const float* uv, const float* colour, float alpha,
                     uint32_t count);
  float Key(const float* position) const;
  int32_t SearchBucket(const float* position, const float* colour);
  uint32_t AddEdgeVertexIndex(uint32_t index, const float* colour);
  uint32_t AddEdgeVertex(const float* position, const float* colour, const char* fullError);
  int32_t RegisterEdge(uint32_t a, uint32_t b, int32_t poly);
  void AddPoly(int quad, uint32_t cornerStart, const uint32_t* w, const char* error);
  const float* ArrayPosition(uint32_t index) const;

  int32_t _IsVertexArray;
  int32_t _IsConstruct;
  KvHashTable<uint32_t, KvVertexProfilerFx, float> _Hash;
  uint32_t _Capacity;
  // Weld distance for each coordinate, used again in End as the tolerance for texture coordinates.
  float _Precision;
  // Cosine of the crease angle, so a larger value means a stricter test.
  float _Crease;
  KvStack<KvProfilerVertex> _Vtx;
  KvStack<KvProfilerPoly> _Poly;
  // _CornerV, _CornerW and _Corner run in parallel, one entry per corner, and must grow together.
  KvStack<int32_t> _CornerV;
  KvStack<int32_t> _CornerW;
  KvStack<KvProfilerPartialVertex> _Corner;
  KvStack<KvProfilerEdge> _Edge;
  KvStack<KvProfilerEdgePair> _Pair;
  KvStack<KvProfilerReversal> _Reversal;
  // Borrowed from the caller and read whenever a new index comes in, so it must outlive the Add
  // calls.
  const float* _Array;
  uint32_t _ArrayN;
  uint32_t _ArrayStride;
  uint32_t _TriN, _QuadN;
  // Maps indices of the current array to welded vertices; SetVertexArray restarts it.
  KvIndexSession _Session;
};
