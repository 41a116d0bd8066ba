/*
 * Welds polygon corners and edge ends into shared vertices, then splits them again where corners
 * disagree. Begin empties the stacks, and the Add calls store each corner's attributes and find
 * its vertex through a hash of the position or, for indexed input, through the session's map. End
 * works on the stored corners in three passes, crease, mirror, then colour and texture, appending
 * vertices and repointing _CornerV, while _CornerW keeps the first weld. The Transfer calls come
 * last: drawing data follows _CornerV, the network follows _CornerW.
 */
#include "geometry/kvprofiler.h"

#include <cmath>
#include <cstring>

#include "base/kverror.h"
#include "geometry/kvnetwork.h"
#include "geometry/kvobject.h"

static const float kZero3[3] = {0, 0, 0};
static const float kZero2[2] = {0, 0};
static const float kWhite[3] = {1, 1, 1};

// The comparison is strict, so with a precision of 0 even identical positions do not match. The
// colour limit lets byte colours differ by three steps (3/255 is about 0.0118) but not four (about
// 0.0157).
int KvProfilerVertex::IsXYZRGB(const float* position, const float* colour, float precision) const {
  return std::fabs(p[0] - position[0]) < precision && std::fabs(p[1] - position[1]) < precision &&
         std::fabs(p[2] - position[2]) < precision && std::fabs(c[0] - colour[0]) < 0.015f &&
         std::fabs(c[1] - colour[1]) < 0.015f && std::fabs(c[2] - colour[2]) < 0.015f;
}

// Alpha counts here too. The limits are inclusive, so equal texture coordinates match even at
// precision 0, and colours may differ by two byte steps (2/255 is about 0.0078).
int KvProfilerVertex::IsColorAnd2DCoord(const float* rgba, const float* texture, float precision) const {
  return std::fabs(c[0] - rgba[0]) <= 0.008f && std::fabs(c[1] - rgba[1]) <= 0.008f &&
         std::fabs(c[2] - rgba[2]) <= 0.008f && std::fabs(c[3] - rgba[3]) <= 0.008f &&
         std::fabs(uv[0] - texture[0]) <= precision && std::fabs(uv[1] - texture[1]) <= precision;
}

// Compares a corner's normal with the vertex's mean. The mean is divided by its length, since
// averaging shortens it, but face is used as given and must have unit length. With a cosine of
// 0.5, a face at 30 degrees is accepted as it is, one at 170 degrees is accepted negated with
// reversed set to 1, and one at 90 degrees is refused.
int KvProfilerVertex::IsNormalCreaseAngle(const float* face, float creaseCosine, float* out, int& reversed) const {
  float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  float d = len > 0 ? (n[0] * face[0] + n[1] * face[1] + n[2] * face[2]) / len : 0;
  reversed = 0;
  if (d >= creaseCosine) {
    out[0] = face[0];
    out[1] = face[1];
    out[2] = face[2];
    return 1;
  }
  if (-d >= creaseCosine) {
    out[0] = -face[0];
    out[1] = -face[1];
    out[2] = -face[2];
    reversed = 1;
    return 1;
  }
  return 0;
}

KvVertexProfiler::KvVertexProfiler()
    : _IsVertexArray(0),
      _IsConstruct(0),
      _Capacity(0),
      _Precision(0),
      _Crease(1),
      _Array(nullptr),
      _ArrayN(0),
      _ArrayStride(12),
      _TriN(0),
      _QuadN(0) {}

KvVertexProfiler::~KvVertexProfiler() { Destroy(); }

// Once constructed, the profiler keeps its capacity until Destroy, whatever later calls ask for.
// The other stacks need no more than one entry per corner: a polygon registers one edge per
// corner, and a corner is reversed at most once.
int KvVertexProfiler::Construct(uint32_t capacity) {
  if (_IsConstruct) return 1;
  _Capacity = capacity;
  // End can add up to three vertices per corner (crease split, mirrored twin, colour split).
  int ok = _Vtx.Reserve(size_t(capacity) * 4) && _Poly.Reserve(capacity / 2 + 1) && _CornerV.Reserve(capacity) &&
           _CornerW.Reserve(capacity) && _Corner.Reserve(capacity) && _Edge.Reserve(capacity) &&
           _Pair.Reserve(capacity) && _Reversal.Reserve(capacity) && _Hash.Reserve(BUCKETS, capacity);
  if (!ok) {
    // Some stacks may have been reserved before the one that failed, so all are released.
    Destroy();
    return 0;
  }
  _TriN = _QuadN = 0;
  _IsConstruct = 1;
  return 1;
}

int KvVertexProfiler::Begin(uint32_t capacity, float precision, float creaseAngle) {
  if (!Construct(capacity)) {
    KvError("Tavrel error (V0308)");
    return 0;
  }
  _Precision = precision;
  // Kept as a cosine so that End can compare it with dot products directly.
  _Crease = std::cos(creaseAngle);
  _Hash.Empty();
  _Vtx.Empty();
  _Poly.Empty();
  _CornerV.Empty();
  _CornerW.Empty();
  _Corner.Empty();
  _Edge.Empty();
  _Pair.Empty();
  _Reversal.Empty();
  _TriN = _QuadN = 0;
  // This switches indexed input off, so SetVertexArray has to be called after Begin, not before.
  _IsVertexArray = 0;
  return 1;
}

void KvVertexProfiler::SetVertexArray(const float* array, uint32_t count, uint32_t strideBytes) {
  _IsVertexArray = 1;
  // The profilers are built at library load, possibly before the memory server: the session's zones are then
  // reserved here. Without them corners given by index are welded by position.
  if (!_Session.Reserve()) KvWarning("Tavrel error (V0307)");
  // The old session maps indices of the previous array; it is closed so that the same numbers in
  // the new array do not find old vertices.
  if (_Session.IsSessionOpen()) _Session.End();
  _Session.Begin();
  _Array = array;
  _ArrayN = count;
  _ArrayStride = strideBytes;
}

const float* KvVertexProfiler::ArrayPosition(uint32_t index) const {
  return reinterpret_cast<const float*>(reinterpret_cast<const char*>(_Array) + size_t(index) * _ArrayStride);
}

// Builds the hash key from x and y: (0.25, 0.5) gives floor(2.5) * 100 + 5 = 205. Points that
// differ in z alone share a key, and SearchBucket tells them apart by comparing all three
// coordinates.
float KvVertexProfiler::Key(const float* position) const {
  float k = std::floor(10.0f * position[0]) * 100.0f + 10.0f * position[1];
  // Keys beyond the 32-bit range (far coordinates) or not numbers are folded back into it, the same way for every
  // corner, so that the bucket stays a function of the position.
  if (!(std::fabs(k) < 2.0e9f)) k = k == k ? std::fmod(k, 4096.0f) : 0.0f;
  return k;
}

// Appends a vertex with defaults for null attributes: zero normal and texture coordinates, white
// colour. It checks no capacity, so callers do that first or rely on the room Construct reserved.
// count is the number of normals that normal already stands for.
uint32_t KvVertexProfiler::NewVertex(const float* position, const float* normal, const float* uv,
                                     const float* colour, float alpha, uint32_t count) {
  KvProfilerVertex v;
  std::memcpy(v.p, position, sizeof v.p);
  std::memcpy(v.n, normal ? normal : kZero3, sizeof v.n);
  std::memcpy(v.uv, uv ? uv : kZero2, sizeof v.uv);
  std::memcpy(v.c, colour ? colour : kWhite, 3 * sizeof(float));
  v.c[3] = alpha;
  v.nN = count;
  v.firstEdge = v.nextSplit = v.twin = -1;
  uint32_t i = uint32_t(_Vtx.Count());
  _Vtx.PushBack(v);
  return i;
}

// Welds by index: a repeated index returns its vertex without a search, while the first use of an
// index makes a new vertex even if another lies at the same place. On failure it returns 0, which
// is also a valid vertex number; AddPoly notices the failure by the corner count.
uint32_t KvVertexProfiler::AddVertexIndex(uint32_t index, const float* normal, const float* uv,
                                          const float* colour, float alpha) {
  if (_Corner.Count() >= _Capacity || !_IsVertexArray || index >= _ArrayN) {
    KvError("Tavrel error (V0301)");
    return 0;
  }
  // Without the session there is no index map, so the corner is welded by position instead.
  if (!_Session.IsReserved()) return AddVertex(ArrayPosition(index), normal, uv, colour, alpha);
  KvProfilerPartialVertex pv;
  std::memcpy(pv.n, normal ? normal : kZero3, sizeof pv.n);
  std::memcpy(pv.uv, uv ? uv : kZero2, sizeof pv.uv);
  std::memcpy(pv.c, colour ? colour : kWhite, sizeof pv.c);
  pv.a = alpha;
  uint32_t w = 0;
  if (_Session.Get(int32_t(index), w)) {
    _Corner.PushBack(pv);
    _CornerV.PushBack(int32_t(w));
    _CornerW.PushBack(int32_t(w));
    return w;
  }
  if (_Vtx.Count() >= _Capacity) {
    KvError("Tavrel error (V0303)");
    return 0;
  }
  // The corner is stored after both capacity checks, so a failed call leaves the three corner
  // stacks at equal length.
  _Corner.PushBack(pv);
  const float* p = ArrayPosition(index);
  w = NewVertex(p, nullptr, pv.uv, pv.c, alpha, 0);
  KvHashTable<uint32_t, KvVertexProfilerFx, float>::Node* node;
  // The vertex also enters the hash, so that later corners or edge ends given by position can find
  // it.
  _Hash.Insert(Key(p), w, node);
  _CornerV.PushBack(int32_t(w));
  _CornerW.PushBack(int32_t(w));
  _Session.Set(index, w);
  return w;
}

int32_t KvVertexProfiler::SearchBucket(const float* position, const float* colour) {
  for (auto* n = _Hash.GetList(Key(position)).Head(); n; n = n->next) {
    const KvProfilerVertex& v = _Vtx[n->element];
    if (colour) {
      if (v.IsXYZRGB(position, colour, _Precision)) return int32_t(n->element);
    } else if (std::fabs(v.p[0] - position[0]) < _Precision && std::fabs(v.p[1] - position[1]) < _Precision &&
               std::fabs(v.p[2] - position[2]) < _Precision) {
      return int32_t(n->element);
    }
  }
  return -1;
}

uint32_t KvVertexProfiler::AddVertex(const float* position, const float* normal, const float* uv,
                                     const float* colour, float alpha) {
  // The search precedes the capacity check because a corner that welds to an existing vertex needs
  // no new one.
  int32_t found = SearchBucket(position, nullptr);
  if (found < 0 && _Vtx.Count() >= _Capacity) {
    KvError("Tavrel error (V0303)");
    return 0;
  }
  if (_Corner.Count() >= _Capacity) {
    KvError("Tavrel error (V0304)");
    return 0;
  }
  KvProfilerPartialVertex pv;
  std::memcpy(pv.n, normal ? normal : kZero3, sizeof pv.n);
  std::memcpy(pv.uv, uv ? uv : kZero2, sizeof pv.uv);
  std::memcpy(pv.c, colour ? colour : kWhite, sizeof pv.c);
  pv.a = alpha;
  _Corner.PushBack(pv);
  uint32_t w;
  if (found >= 0) {
    w = uint32_t(found);
  } else {
    // The new vertex gets no normal and a count of 0; the corner's normal waits in _Corner until
    // End.
    w = NewVertex(position, nullptr, pv.uv, pv.c, alpha, 0);
    KvHashTable<uint32_t, KvVertexProfilerFx, float>::Node* node;
    _Hash.Insert(Key(position), w, node);
  }
  _CornerV.PushBack(int32_t(w));
  _CornerW.PushBack(int32_t(w));
  return w;
}

// Finds or makes the record of an undirected edge, listed under its lower vertex. Triangles 0 with
// vertices 0, 1, 2 and 1 with vertices 2, 1, 3 both reach edge 1-2: the first call makes it with
// p0 = 0, the second sets p1 = 1. A record holds two polygons, so a third one on the same edge
// starts another record.
int32_t KvVertexProfiler::RegisterEdge(uint32_t a, uint32_t b, int32_t poly) {
  uint32_t lo = a < b ? a : b, hi = a < b ? b : a;
  // link points at the place that holds the next number, firstEdge or some next, so a new edge is
  // appended through it without a special case for an empty list.
  int32_t* link = &_Vtx[lo].firstEdge;
  while (*link >= 0) {
    KvProfilerEdge& e = _Edge[size_t(*link)];
    if (e.hi == int32_t(hi) && e.p1 == -1) {
      if (e.p0 == -1) e.p0 = poly;
      else e.p1 = poly;
      return *link;
    }
    link = &e.next;
  }
  // Without room the polygon simply has no edge record here, and TransferNetwork reports no
  // neighbour.
  if (_Edge.Count() >= _Edge.Capacity()) return -1;
  int32_t at = int32_t(_Edge.Count());
  _Edge.PushBack(KvProfilerEdge{int32_t(hi), poly, -1, -1});
  *link = at;
  return at;
}

void KvVertexProfiler::AddPoly(int quad, uint32_t cornerStart, const uint32_t* w, const char* error) {
  if (_Poly.Count() >= POLY_MAX || _Poly.Count() >= _Poly.Capacity()) {
    KvError(error);
    return;
  }
  // A corner that could not be stored (already reported) leaves the polygon without it: the polygon is dropped
  // rather than made to point at corners of another.
  if (_Corner.Count() != size_t(cornerStart) + (quad ? 4 : 3)) return;
  int32_t number = int32_t(_Poly.Count());
  KvProfilerPoly p;
  p.kind = quad ? 0 : 1;
  uint32_t n = quad ? 4 : 3;
  for (uint32_t k = 0; k < 4; ++k) {
    p.corner[k] = k < n ? int32_t(cornerStart + k) : -1;
    p.edge[k] = -1;
  }
  for (uint32_t k = 0; k < n; ++k) p.edge[k] = RegisterEdge(w[k], w[(k + 1) % n], number);
  // The polygon's normal is the one given for its first corner, before any smoothing.
  std::memcpy(p.n, _Corner[cornerStart].n, sizeof p.n);
  _Poly.PushBack(p);
  if (quad) ++_QuadN;
  else ++_TriN;
}

void KvVertexProfiler::AddTriangle(const float* p0, const float* n0, const float* uv0, const float* c0,
                                   const float* p1, const float* n1, const float* uv1, const float* c1,
                                   const float* p2, const float* n2, const float* uv2, const float* c2) {
  uint32_t c = CornerCount();
  // The elements of a braced list are evaluated left to right, so the corners are stored in order
  // and corner k is c + k. The count must be read before these calls.
  uint32_t w[3] = {AddVertex(p0, n0, uv0, c0, 1), AddVertex(p1, n1, uv1, c1, 1), AddVertex(p2, n2, uv2, c2, 1)};
  AddPoly(0, c, w, "Tavrel error (V0101)");
}

void KvVertexProfiler::AddTriangle(const float* p0, const float* n0, const float* uv0, const float* c0, float a0,
                                   const float* p1, const float* n1, const float* uv1, const float* c1, float a1,
                                   const float* p2, const float* n2, const float* uv2, const float* c2, float a2) {
  uint32_t c = CornerCount();
  uint32_t w[3] = {AddVertex(p0, n0, uv0, c0, a0), AddVertex(p1, n1, uv1, c1, a1), AddVertex(p2, n2, uv2, c2, a2)};
  AddPoly(0, c, w, "Tavrel error (V0102)");
}

void KvVertexProfiler::AddTriangle(uint32_t i0, const float* n0, const float* uv0, const float* c0, uint32_t i1,
                                   const float* n1, const float* uv1, const float* c1, uint32_t i2, const float* n2,
                                   const float* uv2, const float* c2) {
  uint32_t c = CornerCount();
  uint32_t w[3] = {AddVertexIndex(i0, n0, uv0, c0, 1), AddVertexIndex(i1, n1, uv1, c1, 1),
                   AddVertexIndex(i2, n2, uv2, c2, 1)};
  AddPoly(0, c, w, "Tavrel error (V0105)");
}

void KvVertexProfiler::AddTriangle(uint32_t i0, const float* n0, const float* uv0, const float* c0, float a0,
                                   uint32_t i1, const float* n1, const float* uv1, const float* c1, float a1,
                                   uint32_t i2, const float* n2, const float* uv2, const float* c2, float a2) {
  uint32_t c = CornerCount();
  uint32_t w[3] = {AddVertexIndex(i0, n0, uv0, c0, a0), AddVertexIndex(i1, n1, uv1, c1, a1),
                   AddVertexIndex(i2, n2, uv2, c2, a2)};
  AddPoly(0, c, w, "Tavrel error (V0106)");
}

// The arrays p, n, uv and c must exist, though entries of n, uv and c may be null. A null a means
// alpha 1 for all four corners.
void KvVertexProfiler::AddQuad(const float* const* p, const float* const* n, const float* const* uv,
                               const float* const* c, const float* a) {
  uint32_t start = CornerCount();
  uint32_t w[4];
  for (int k = 0; k < 4; ++k) w[k] = AddVertex(p[k], n[k], uv[k], c[k], a ? a[k] : 1);
  AddPoly(1, start, w, a ? "Tavrel error (V0104)" : "Tavrel error (V0103)");
}

void KvVertexProfiler::AddQuad(const uint32_t* i, const float* const* n, const float* const* uv,
                               const float* const* c, const float* a) {
  uint32_t start = CornerCount();
  uint32_t w[4];
  for (int k = 0; k < 4; ++k) w[k] = AddVertexIndex(i[k], n[k], uv[k], c[k], a ? a[k] : 1);
  AddPoly(1, start, w, a ? "Tavrel error (V0108)" : "Tavrel error (V0107)");
}

uint32_t KvVertexProfiler::AddEdgeVertexIndex(uint32_t index, const float* colour) {
  uint32_t w = 0;
  // The vertex of the index is reused only if its colour agrees; otherwise the end is searched by
  // position and colour, which may add a second vertex at the same place. The session keeps its
  // first entry.
  if (_Session.Get(int32_t(index), w) && w < _Vtx.Count()) {
    const KvProfilerVertex& v = _Vtx[w];
    if (std::fabs(v.c[0] - colour[0]) < 0.015f && std::fabs(v.c[1] - colour[1]) < 0.015f &&
        std::fabs(v.c[2] - colour[2]) < 0.015f)
      return w;
  }
  if (!_IsVertexArray || index >= _ArrayN) {
    KvError("Tavrel error (V0306)");
    return 0;
  }
  return AddEdgeVertex(ArrayPosition(index), colour, "Tavrel error (V0306)");
}

uint32_t KvVertexProfiler::AddEdgeVertex(const float* position, const float* colour, const char* fullError) {
  int32_t found = SearchBucket(position, colour);
  if (found >= 0) return uint32_t(found);
  // Until End, each vertex has one hash node, so the vertex count also tells how many nodes are
  // used.
  if (_Vtx.Count() > EDGE_VTX_MAX || _Vtx.Count() >= _Vtx.Capacity() ||
      _Hash.NodeCapacity() <= _Vtx.Count()) {
    KvError(fullError);
    return 0;
  }
  uint32_t w = NewVertex(position, nullptr, nullptr, colour, 1, 0);
  KvHashTable<uint32_t, KvVertexProfilerFx, float>::Node* node;
  _Hash.Insert(Key(position), w, node);
  return w;
}

void KvVertexProfiler::AddEdge(uint32_t index0, const float* colour0, uint32_t index1, const float* colour1) {
  uint32_t a = AddEdgeVertexIndex(index0, colour0);
  uint32_t b = AddEdgeVertexIndex(index1, colour1);
  if (_Pair.Count() > PAIR_MAX || _Pair.Count() >= _Pair.Capacity()) {
    KvError("Tavrel error (V0202)");
    return;
  }
  _Pair.PushBack(KvProfilerEdgePair{a, b});
}

void KvVertexProfiler::AddEdge(const float* position0, const float* colour0, const float* position1,
                               const float* colour1) {
  uint32_t a = AddEdgeVertex(position0, colour0, "Tavrel error (V0305)");
  uint32_t b = AddEdgeVertex(position1, colour1, "Tavrel error (V0305)");
  if (_Pair.Count() > PAIR_MAX || _Pair.Count() >= _Pair.Capacity()) {
    KvError("Tavrel error (V0201)");
    return;
  }
  _Pair.PushBack(KvProfilerEdgePair{a, b});
}

void KvVertexProfiler::End() {
  size_t corners = _Corner.Count();
  // Normals and creases.
  for (size_t i = 0; i < corners; ++i) {
    const KvProfilerPartialVertex& pc = _Corner[i];
    uint32_t v = uint32_t(_CornerV[i]);
    KvProfilerVertex* x = &_Vtx[v];
    // The first corner to reach a vertex gives it its normal; later corners are measured against
    // that.
    if (x->nN == 0) {
      std::memcpy(x->n, pc.n, sizeof x->n);
      x->nN = 1;
      continue;
    }
    uint32_t d = v;
    for (;;) {
      KvProfilerVertex& y = _Vtx[d];
      float nn[3];
      int reversed = 0;
      if (y.IsNormalCreaseAngle(pc.n, _Crease, nn, reversed)) {
        float k = float(y.nN);
        // Running mean over the normals so far: (1,0,0) with k = 1 and a new (0,1,0) becomes
        // (0.5,0.5,0). The last loop of End restores unit length.
        for (int j = 0; j < 3; ++j) y.n[j] = (y.n[j] * k + nn[j]) / (k + 1);
        ++y.nN;
        // The twin is made later, once all corners have been averaged, so that it negates the
        // final normal.
        if (reversed) _Reversal.PushBack(KvProfilerReversal{uint32_t(i), d});
        break;
      }
      // No vertex in the chain is within the crease angle, so the corner starts a new one at the
      // same position, linked at the chain's end for later corners to try.
      if (y.nextSplit < 0) {
        float position[3] = {y.p[0], y.p[1], y.p[2]};
        uint32_t s = NewVertex(position, pc.n, pc.uv, pc.c, pc.a, 1);
        _Vtx[d].nextSplit = int32_t(s);
        d = s;
        break;
      }
      d = uint32_t(y.nextSplit);
    }
    _CornerV[i] = int32_t(d);
  }
  // Reversed corners get a mirrored twin of their vertex.
  for (size_t r = 0; r < _Reversal.Count(); ++r) {
    const KvProfilerReversal e = _Reversal[r];
    // One twin serves all reversed corners of a vertex.
    if (_Vtx[e.vertex].twin < 0) {
      // A copy is taken because NewVertex appends to the stack that holds the original.
      KvProfilerVertex v = _Vtx[e.vertex];
      float negated[3] = {-v.n[0], -v.n[1], -v.n[2]};
      uint32_t t = NewVertex(v.p, negated, v.uv, v.c, v.c[3], 1);
      _Vtx[e.vertex].twin = int32_t(t);
    }
    _CornerV[e.corner] = _Vtx[e.vertex].twin;
  }
  // Colour and texture splits.
  int32_t n0 = int32_t(_Vtx.Count());
  for (size_t k = 0; k < corners; ++k) {
    const KvProfilerPartialVertex& pc = _Corner[k];
    float rgba[4] = {pc.c[0], pc.c[1], pc.c[2], pc.a};
    uint32_t d = uint32_t(_CornerV[k]);
    uint32_t last = d;
    int matched = 0;
    // A link below n0 is -1 or leads to a crease split with another normal, so only the vertex
    // itself is compared. With n0 = 10 and vertex 4 linked to crease split 7, the first corner of
    // another colour makes vertex 10.
    if (_Vtx[d].nextSplit < n0) {
      matched = _Vtx[d].IsColorAnd2DCoord(rgba, pc.uv, _Precision);
    } else {
      for (int32_t x = int32_t(d); x >= 0; x = _Vtx[size_t(x)].nextSplit) {
        last = uint32_t(x);
        if (_Vtx[last].IsColorAnd2DCoord(rgba, pc.uv, _Precision)) {
          matched = 1;
          break;
        }
      }
    }
    if (matched) {
      _CornerV[k] = int32_t(last);
      continue;
    }
    KvProfilerVertex base = _Vtx[last];
    uint32_t s = NewVertex(base.p, base.n, pc.uv, pc.c, pc.a, 0);
    // This may overwrite a crease link, which is no longer needed here. In the example 4 now leads
    // to 10, and the next corner of that colour finds it by walking the chain.
    _Vtx[last].nextSplit = int32_t(s);
    _CornerV[k] = int32_t(s);
  }
  for (size_t i = 0; i < _Vtx.Count(); ++i) {
    float* n = _Vtx[i].n;
    float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Vertices used by edges alone still have a zero normal, and dividing by its length would give
    // NaN.
    if (len > 0) {
      n[0] /= len;
      n[1] /= len;
      n[2] /= len;
    }
  }
}

// The object must hold no vertices yet and have room for all of them: TransferPoly sends profiler
// numbers unchanged, so both numberings have to agree.
void KvVertexProfiler::TransferVertex(KvObject& object) const {
  for (size_t i = 0; i < _Vtx.Count(); ++i) {
    const KvProfilerVertex& v = _Vtx[i];
    object.PushVertex(v.p, v.n, v.uv, nullptr, nullptr, nullptr, v.c);
  }
}

void KvVertexProfiler::TransferPoly(KvObject& object) const {
  for (size_t i = 0; i < _Poly.Count(); ++i) {
    const KvProfilerPoly& p = _Poly[i];
    // Triangles go to the object's first index zone and quads to its second; polygons whose zone
    // was not constructed are skipped.
    uint32_t zone = p.kind == 1 ? 0 : 1;
    if (zone >= object._IndexN) continue;
    uint32_t n = p.kind == 1 ? 3 : 4;
    for (uint32_t k = 0; k < n; ++k) object.PushIndex(zone, uint32_t(_CornerV[size_t(p.corner[k])]));
  }
}

void KvVertexProfiler::TransferEdge(KvObject& object) const {
  if (!_Vtx.Count() || !object._IndexN) return;
  // Going through Begin copies just the vertices that edges use. The pairs still hold valid
  // numbers after End, since it appends vertices and moves none.
  object.Begin(_Vtx[0].p, _Vtx[0].c, uint32_t(_Vtx.Count()), sizeof(KvProfilerVertex));
  for (size_t i = 0; i < _Pair.Count(); ++i) {
    object.PushIndex(0, _Pair[i].a);
    object.PushIndex(0, _Pair[i].b);
  }
  object.EndTransfer();
}

void KvVertexProfiler::TransferNetwork(KvNetworkObject& network) const {
  for (size_t i = 0; i < _Poly.Count(); ++i) {
    const KvProfilerPoly& p = _Poly[i];
    uint32_t n = p.kind == 1 ? 3 : 4;
    uint32_t v[4];
    int32_t nb[4];
    for (uint32_t k = 0; k < n; ++k) {
      // The weld numbers are used so that crease and colour splits do not tear the surface apart
      // in the network.
      v[k] = uint32_t(_CornerW[size_t(p.corner[k])]);
      nb[k] = -1;
      if (p.edge[k] >= 0) {
        const KvProfilerEdge& e = _Edge[size_t(p.edge[k])];
        // The neighbour is the edge's other polygon, or -1 on an open border.
        nb[k] = e.p0 == int32_t(i) ? e.p1 : e.p0;
      }
    }
    if (n == 3) network.PushTriangle(v, nb, p.n);
    else network.PushQuad(v, nb, p.n);
  }
}

void KvVertexProfiler::Destroy() {
  _Vtx.Release();
  _Poly.Release();
  _CornerV.Release();
  _CornerW.Release();
  _Corner.Release();
  _Edge.Release();
  _Pair.Release();
  _Reversal.Release();
  _Hash.Destroy();
  _TriN = _QuadN = 0;
  _Capacity = 0;
  // Clearing this makes the next Begin reserve again, possibly with another capacity.
  _IsConstruct = 0;
  _IsVertexArray = 0;
}
