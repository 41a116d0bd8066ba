/*
 * Turns an object's connected polygons into shadow volume geometry for one light direction.
 * Construct and the push methods fill the records; KvShadowVolume::Set then runs
 * GetAggregateBound2, which seeds SetAggregate from polygons not yet finished, collects each
 * outline with SetSilhouetteFromAggregate and extrudes it with PushAggregateBound. The work
 * stacks, vertex map and stamp counter are static and shared by all networks, so only one
 * extraction may run at a time. Construct must come first, since it allocates them. The apex is
 * pushed as zeros and receives its direction only after the extraction succeeds.
 */
#include "geometry/kvnetwork.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "base/kverror.h"
#include "base/kvmatrix.h"

// Maps a source vertex to the first of its two vertices in the volume, or -1 when this extraction
// has not pushed it yet.
int32_t* KvNetworkObject::_VTempT = nullptr;
// Lists the map entries in use, so that ResetMap clears only those. A vertex is listed only when
// its entry leaves -1, so the list cannot outgrow the map.
uint32_t* KvNetworkObject::__ITempT = nullptr;
uint32_t KvNetworkObject::__NITempT = 0;
uint32_t KvNetworkObject::_VTempTMax = 0;
// Stamp base, raised by 3 per extraction. A polygon stamped base is finished, base + 1 is in the
// aggregate being grown, base + 2 is set aside while that aggregate grows. With base 6, stamps
// left from base 3 are at most 5, so old marks lapse without a pass over the records.
uint32_t KvNetworkObject::__IEx = 0;
int KvNetworkObject::_IsAggregateStack = 0;
// __INA holds members whose edges are still to be crossed, __A every member, __NA the polygons set
// aside, and __E the outline edges of the current aggregate.
KvStack<uint32_t> KvNetworkObject::__INA;
KvStack<uint32_t> KvNetworkObject::__A;
KvStack<uint32_t> KvNetworkObject::__NA;
KvStack<KvNOEdge> KvNetworkObject::__E;
uint32_t KvNetworkObject::__NSil = 0;

static inline float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void KvMul3Matrix3Vector(float* out, const float* m, const float* v) {
  // The result is built in a temporary so that out may be the same array as v.
  float r[3];
  for (int i = 0; i < 3; ++i) r[i] = m[i] * v[0] + m[i + 3] * v[1] + m[i + 6] * v[2];
  out[0] = r[0];
  out[1] = r[1];
  out[2] = r[2];
}

// Start and end are written only when an edge is found, so test the result against 4 before using
// them.
uint32_t KvNOPoly::GetOppositePolyEdge(uint32_t k, uint32_t& start, uint32_t& end) const {
  const KvNOPoly* m = nb[k];
  if (!m) return 4;
  uint32_t n = m->Size();
  for (uint32_t j = 0; j < n; ++j) {
    if (m->nb[j] == this) {
      start = m->v[j];
      end = m->v[(j + 1) % n];
      return j;
    }
  }
  return 4;
}

KvNetworkObject::KvNetworkObject() : _Object(nullptr), _First(0), _Last(0) {}

KvNetworkObject::~KvNetworkObject() { Destroy(); }

uint32_t KvNetworkObject::Construct(KvObject* object, uint32_t polygonCapacity) {
  if (!_VTempT) {
    _VTempT = new int32_t[MAP_SIZE];
    __ITempT = new uint32_t[MAP_SIZE];
    std::memset(_VTempT, -1, sizeof(int32_t) * MAP_SIZE);
    __NITempT = 0;
  }
  if (!_IsAggregateStack) {
    // If one reservation fails the flag stays 0: extractions return 0, and the next Construct
    // tries again.
    _IsAggregateStack = __INA.Reserve(AGGREGATE_BYTES / sizeof(uint32_t)) &&
                        __A.Reserve(AGGREGATE_BYTES / sizeof(uint32_t)) &&
                        __NA.Reserve(AGGREGATE_BYTES / sizeof(uint32_t)) &&
                        __E.Reserve(AGGREGATE_BYTES / sizeof(KvNOEdge));
  }
  _Poly.Release();
  _Object = object;
  _Poly.Reserve(polygonCapacity ? polygonCapacity : 1);
  uint32_t n = object ? object->VertexCount() : 0;
  _First = 0;
  _Last = n ? n - 1 : 0;
  if (n > _VTempTMax) _VTempTMax = n > MAP_SIZE ? MAP_SIZE : n;
  return _VTempTMax;
}

// The object is forgotten, not deleted, and the static map and stacks stay for other networks.
void KvNetworkObject::Destroy() {
  _Poly.Release();
  _Object = nullptr;
}

// Leaves the aggregate stacks reserved. Extractions return 0 afterwards until a Construct
// allocates the map again.
void KvNetworkObject::DestroyStatic() {
  delete[] __ITempT;
  __ITempT = nullptr;
  delete[] _VTempT;
  _VTempT = nullptr;
  __NITempT = 0;
  _VTempTMax = 0;
}

// Only the first n entries of v and nb are read, so a triangle may pass arrays of three. Neighbour
// pointers aim into the record storage, which must therefore not move, and every neighbour named
// must be pushed before an extraction follows the pointer.
void KvNetworkObject::Push(uint32_t n, const uint32_t* v, const int32_t* nb, const float* normal,
                           const char* error) {
  if (_Poly.Count() >= _Poly.Capacity()) {
    KvError(error);
    return;
  }
  KvNOPoly p;
  p.tri = n == 3;
  p.orient = 0;
  for (uint32_t k = 0; k < 4; ++k) {
    p.v[k] = k < n ? v[k] : 0;
    // Records are reserved for the whole network, so a neighbour pushed later already has its address.
    p.nb[k] = k < n && nb[k] >= 0 && size_t(nb[k]) < _Poly.Capacity() ? _Poly.Data() + nb[k] : nullptr;
  }
  std::memcpy(p.n, normal, sizeof p.n);
  p.stamp = 0;
  _Poly.PushBack(p);
}

void KvNetworkObject::PushTriangle(const uint32_t* v, const int32_t* nb, const float* normal) {
  Push(3, v, nb, normal, "Tavrel error (D0100)");
}

void KvNetworkObject::PushQuad(const uint32_t* v, const int32_t* nb, const float* normal) {
  Push(4, v, nb, normal, "Tavrel error (D0101)");
}

// Builds the plane through edge a-b that contains the direction, with normal (a - b) × direction.
// For a = (1,0,0), b = (0,0,0) and direction (0,0,-1) the normal is (0,1,0). An edge parallel to
// the direction, or very short, gives 0 and leaves normal unwritten.
int KvNetworkObject::SetPlane(const float* direction, const float* a, const float* b, float* normal, float* point) {
  float e[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  float c[3] = {e[1] * direction[2] - e[2] * direction[1], e[2] * direction[0] - e[0] * direction[2],
                e[0] * direction[1] - e[1] * direction[0]};
  point[0] = a[0];
  point[1] = a[1];
  point[2] = a[2];
  if (std::fabs(c[0]) <= 5e-4f && std::fabs(c[1]) <= 5e-4f && std::fabs(c[2]) <= 5e-4f) return 0;
  float len = std::sqrt(Dot3(c, c));
  normal[0] = c[0] / len;
  normal[1] = c[1] / len;
  normal[2] = c[2] / len;
  return 1;
}

// Tells on which side of the plane of edge k the other vertices lie; j starts at 2 to skip the
// edge's own ends. For a triangle, a distance of 0.5 gives 2, while -0.5 or 0 gives 1. The result
// is never 3, because a near vertex also counts as below.
int KvNetworkObject::IsInPlane2(const float* normal, const float* point, const KvNOPoly& poly, uint32_t k) const {
  uint32_t n = poly.Size();
  uint32_t below = 0, near = 0, examined = 0;
  for (uint32_t j = 2; j < n; ++j) {
    const float* v = Position(poly.v[(k + j) % n]);
    float w[3] = {v[0] - point[0], v[1] - point[1], v[2] - point[2]};
    float d = Dot3(w, normal);
    ++examined;
    if (d <= 0.001f) ++below;
    if (std::fabs(d) < 0.001f) ++near;
  }
  int r = 0;
  if (below == 0) r |= 2;
  if (near + below >= examined) r |= 1;
  return r;
}

// The first edge that gives a side decides. Reversing the winding flips every edge normal, which
// is how 1 and 2 tell the two windings apart as seen along the direction.
int KvNetworkObject::GetPolyOrientation(const float* direction, const KvNOPoly& poly) const {
  uint32_t n = poly.Size();
  for (uint32_t k = 0; k < n; ++k) {
    float normal[3], point[3];
    if (!SetPlane(direction, Position(poly.v[k]), Position(poly.v[(k + 1) % n]), normal, point)) continue;
    int r = IsInPlane2(normal, point, poly, k);
    if (r) return r;
  }
  return 0;
}

// Returns 0 when the polygon and its neighbour lie on opposite sides of the edge plane, so the
// region can grow across without folding. With triangle tips at -2 and 3, one of two is below and
// the result is 0; tips at -2 and -2 give 1, and 3 and 3 give 2.
int KvNetworkObject::IsInPlane(const float* normal, const float* point, const KvNOPoly& poly,
                               const KvNOPoly* neighbour, uint32_t k) const {
  // For unit normals this catches creases near a right angle; SetAggregate sets such a neighbour
  // aside.
  if (neighbour && std::fabs(Dot3(poly.n, neighbour->n)) < 0.15f) return 5;
  float e = Dot3(normal, poly.n);
  // The polygon itself nearly lies in the edge plane, so distances to that plane would say little.
  if (std::fabs(e) > 0.85f) return e > 0 ? 1 : 2;
  uint32_t below = 0, near = 0, examined = 0;
  auto classify = [&](const float* v) {
    float w[3] = {v[0] - point[0], v[1] - point[1], v[2] - point[2]};
    float d = Dot3(w, normal);
    ++examined;
    if (d <= 0.15f) ++below;
    if (std::fabs(d) < 0.15f) ++near;
  };
  uint32_t n = poly.Size();
  for (uint32_t j = 2; j < n; ++j) classify(Position(poly.v[(k + j) % n]));
  if (neighbour) {
    uint32_t m = neighbour->Size();
    for (uint32_t j = 0; j < m; ++j) {
      uint32_t before = (j + m - 1) % m;
      // Skips the ends of the shared edge, which lie in the plane: vertex j belongs to the edges
      // before and j.
      if (neighbour->nb[before] != &poly && neighbour->nb[j] != &poly) classify(Position(neighbour->v[j]));
    }
  }
  int r = 0;
  if (below == 0) r |= 2;
  if (near + below >= examined) r |= 1;
  return r;
}

// Grows a region from the seed, depth first, and leaves its members in __A stamped base + 1.
// Returns 0 when every member is nearly edge-on to the direction, so that there is no area worth
// outlining.
int KvNetworkObject::SetAggregate(const float* direction, uint32_t seed) {
  __INA.Empty();
  __A.Empty();
  __NA.Empty();
  __E.Empty();
  KvNOPoly* base = _Poly.Data();
  KvNOPoly& s = base[seed];
  __INA.PushBack(seed);
  __A.PushBack(seed);
  s.stamp = __IEx + 1;
  s.orient = uint8_t(GetPolyOrientation(direction, s));
  int provisional = 0;
  // An undecided seed takes orientation 1 for now. The first member with an orientation of its own
  // settles it, and if the two differ all members flip, since 3 - 1 = 2 and 3 - 2 = 1.
  if (s.orient == 0) {
    s.orient = 1;
    provisional = 1;
  }
  uint32_t edgeOn = 0;
  while (__INA.Count()) {
    uint32_t bi = __INA[__INA.Count() - 1];
    __INA._Count--;
    KvNOPoly& b = base[bi];
    if (provisional) {
      int o = GetPolyOrientation(direction, b);
      if (o != 0) {
        provisional = 0;
        if (o != b.orient)
          for (size_t i = 0; i < __A.Count(); ++i) base[__A[i]].orient = uint8_t(3 - base[__A[i]].orient);
      }
    }
    uint32_t n = b.Size();
    for (uint32_t k = 0; k < n; ++k) {
      KvNOPoly* m = b.nb[k];
      if (!m || m->stamp == __IEx || m->stamp == __IEx + 1 || m->stamp == __IEx + 2) continue;
      float normal[3], point[3];
      if (!SetPlane(direction, Position(b.v[k]), Position(b.v[(k + 1) % n]), normal, point)) continue;
      int r = IsInPlane(normal, point, b, m, k);
      if (r == 0) {
        if (__INA.Count() >= __INA.Capacity() || __A.Count() >= __A.Capacity()) continue;
        uint32_t mi = uint32_t(m - base);
        __INA.PushBack(mi);
        __A.PushBack(mi);
        m->stamp = __IEx + 1;
        uint32_t start = 0, end = 0;
        uint32_t j = b.GetOppositePolyEdge(k, start, end);
        // Neighbours with the same winding run their shared edge in opposite directions: 7 to 8
        // here and 8 to 7 there, so end equals b.v[k] and the orientation carries over. Otherwise
        // it is flipped.
        m->orient = (j < 4 && end == b.v[k]) ? b.orient : uint8_t(3 - b.orient);
      } else if (r == 5) {
        if (__NA.Count() >= __NA.Capacity()) continue;
        // Keeps the polygon from being tried again through another edge while this aggregate
        // grows.
        m->stamp = __IEx + 2;
        __NA.PushBack(uint32_t(m - base));
      }
    }
    if (std::fabs(Dot3(b.n, direction)) < 0.04f) ++edgeOn;
  }
  // Frees the polygons set aside, so that they can seed or join a later aggregate.
  for (size_t i = 0; i < __NA.Count(); ++i) base[__NA[i]].stamp = __IEx - 1;
  return edgeOn < __A.Count();
}

// An edge is on the outline unless its neighbour is a member too. This relies on the base + 1
// stamps, so the reset to base has to come last.
int KvNetworkObject::SetSilhouetteFromAggregate() {
  KvNOPoly* base = _Poly.Data();
  for (size_t i = 0; i < __A.Count(); ++i) {
    const KvNOPoly& b = base[__A[i]];
    uint32_t n = b.Size();
    for (uint32_t k = 0; k < n; ++k) {
      const KvNOPoly* m = b.nb[k];
      if (m && m->stamp == __IEx + 1) continue;
      if (__E.Count() >= __E.Capacity()) continue;
      uint32_t a = b.v[k], c = b.v[(k + 1) % n];
      // Reversing the edges of orientation 2 makes the whole outline run one way round, whatever
      // the winding of the polygons.
      __E.PushBack(b.orient == 2 ? KvNOEdge{c, a} : KvNOEdge{a, c});
    }
  }
  ResetSilhouetteFromAggregate();
  return 1;
}

void KvNetworkObject::ResetSilhouetteFromAggregate() {
  KvNOPoly* base = _Poly.Data();
  for (size_t i = 0; i < __A.Count(); ++i) base[__A[i]].stamp = __IEx;
}

void KvNetworkObject::ResetMap() {
  for (uint32_t i = 0; i < __NITempT; ++i) _VTempT[__ITempT[i]] = -1;
  __NITempT = 0;
}

// Pushes two consecutive vertices, the position and its projection on the floor, and returns the
// number of the first; the projection is always that number + 1. Repeated vertices share their
// pair through the map, but numbers from MAP_SIZE up are pushed anew each time.
uint32_t KvNetworkObject::PushVertexEx(uint32_t vertex, const float* direction, float height, const float* matrix,
                                       KvObject& object) {
  if (vertex < MAP_SIZE && _VTempT[vertex] >= 0) return uint32_t(_VTempT[vertex]);
  float p[4];
  const float* src = Position(vertex);
  if (matrix) KvMul4Matrix3Vector(p, matrix, src);
  else std::memcpy(p, src, 3 * sizeof(float));
  p[3] = 1;
  uint32_t first = object.VertexCount();
  object.PushVertex(p, nullptr, nullptr, nullptr, nullptr, nullptr);
  // A light that is (nearly) horizontal never reaches the floor plane: its projection is taken along a direction
  // tilted just enough to meet it, far away but finite.
  float dz = direction[2];
  if (std::fabs(dz) < 1e-4f) dz = dz > 0 ? 1e-4f : -1e-4f;
  // From z = 3 to height 0 with dz = -0.5, t is 6, so x and y move by 6 times the direction.
  float t = (height - p[2]) / dz;
  float q[4] = {p[0] + t * direction[0], p[1] + t * direction[1], height, 1};
  object.PushVertex(q, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (vertex < MAP_SIZE) {
    _VTempT[vertex] = int32_t(first);
    __ITempT[__NITempT++] = vertex;
  }
  return first;
}

int KvNetworkObject::PushAggregateBound(const float* matrix, const float* direction, float height, uint32_t apex,
                                        KvObject& object) {
  size_t edges = __E.Count();
  // Worst case, with no vertex shared: two ends per edge and two vertices per end. Checking up
  // front means an aggregate is pushed whole or not at all.
  if (object.VertexCount() + 4 * edges >= object.VertexCapacity()) return 0;
  KvObjectIndex& z = object._Index[0];
  if (object._IndexN < 1 || z.Count() + 3 * edges >= z.Capacity()) return 0;
  for (size_t i = 0; i < edges; ++i) {
    uint32_t s = PushVertexEx(__E[i].start, direction, height, matrix, object);
    uint32_t e = PushVertexEx(__E[i].end, direction, height, matrix, object);
    object.PushIndex(0, s);
    // The apex must stay the middle index, because GetAggregateBound2 reads the edge back from the
    // first and third.
    object.PushIndex(0, apex);
    object.PushIndex(0, e);
  }
  return 1;
}

int KvNetworkObject::GetAggregateBound2(const float* aggregationDirection, const float* matrix,
                                        const float* extrusionDirection, float height, KvObject& object) {
  if (!_VTempT || !_IsAggregateStack || !_Object) return 0;
  // The map still holds numbers from the previous extraction, possibly for another object or
  // volume.
  ResetMap();
  __IEx += 3;
  if (object.VertexCount() + 1 >= object.VertexCapacity() || object._IndexN < 2) {
    __INA.Empty();
    __E.Empty();
    return 0;
  }
  // Vertex 0 of this extraction is the apex; the shadow volume writes the light's point at infinity into it.
  uint32_t apex = object.VertexCount();
  float zero[4] = {0, 0, 0, 0};
  object.PushVertex(zero, nullptr, nullptr, nullptr, nullptr, nullptr);
  KvObjectIndex& z0 = object._Index[0];
  KvObjectIndex& z1 = object._Index[1];
  uint32_t firstTriangle = z0.Count() / 3;
  KvNOPoly* base = _Poly.Data();
  for (uint32_t i = 0; i < _Poly.Count(); ++i) {
    if (base[i].stamp == __IEx || base[i].stamp == __IEx + 1) continue;
    if (!SetAggregate(aggregationDirection, i)) {
      // Marks the rejected members as finished, or each of them would seed the same region again.
      ResetSilhouetteFromAggregate();
      continue;
    }
    SetSilhouetteFromAggregate();
    if (!PushAggregateBound(matrix, extrusionDirection, height, apex, object)) {
      __INA.Empty();
      __E.Empty();
      return 0;
    }
    ++__NSil;
  }
  // The side faces from each silhouette edge down to the floor, for the triangles of this extraction only (a shared
  // volume holds the triangles of earlier extractions too).
  uint32_t t = z0.Count() / 3 - firstTriangle;
  // Each triangle came from one edge and yields one quad: 12 triangles need 48 indices.
  if (z1.Count() + 4 * t >= z1.Capacity()) {
    __INA.Empty();
    __E.Empty();
    return 0;
  }
  if (z0.width != 1 && z0.width != 2) {
    KvError("Tavrel error (D0001)");
  } else {
    for (uint32_t i = firstTriangle; i < firstTriangle + t; ++i) {
      uint32_t a, b;
      if (z0.width == 1) {
        a = z0.zone[i * 3];
        b = z0.zone[i * 3 + 2];
      } else {
        // With width 2 an index fills two zone elements, so a triangle takes six and its third
        // index starts at element 4.
        std::memcpy(&a, z0.zone.Data() + size_t(i) * 6, 4);
        std::memcpy(&b, z0.zone.Data() + size_t(i) * 6 + 4, 4);
      }
      // Each end's projection is the vertex after it, so the quad runs along the edge, down, back
      // along the floor and up.
      object.PushIndex(1, a);
      object.PushIndex(1, a + 1);
      object.PushIndex(1, b + 1);
      object.PushIndex(1, b);
    }
  }
  __INA.Empty();
  __E.Empty();
  return 1;
}

// Counts vertices that an odd number of edges in __E touch; closed loops give 0, while a chain
// 1-2-3 gives 2 for its loose ends. Call it after SetSilhouetteFromAggregate and before __E is
// emptied by the next aggregate or the end of an extraction.
uint32_t KvNetworkObject::GetClosedAggregateBoundN() const {
  if (_Last < _First) return 0;
  std::vector<uint32_t> uses(size_t(_Last - _First) + 1, 0);
  for (size_t i = 0; i < __E.Count(); ++i) {
    if (__E[i].start >= _First && __E[i].start <= _Last) ++uses[__E[i].start - _First];
    if (__E[i].end >= _First && __E[i].end <= _Last) ++uses[__E[i].end - _First];
  }
  uint32_t odd = 0;
  for (uint32_t u : uses) odd += u & 1;
  return odd;
}

int KvNetworkObject::IsCentroidOrdered(const float* direction, const KvNOPoly& a, const KvNOPoly& b) const {
  auto centre = [&](const KvNOPoly& p) {
    float c[3] = {0, 0, 0};
    uint32_t n = p.Size();
    for (uint32_t k = 0; k < n; ++k) {
      const float* v = Position(p.v[k]);
      c[0] += v[0] / n;
      c[1] += v[1] / n;
      c[2] += v[2] / n;
    }
    return Dot3(c, direction);
  };
  // Equal centroids count as ordered both ways round.
  return centre(a) <= centre(b);
}

// ---- shadow volumes

static void WriteApex(KvObject& volume, uint32_t apex, const float* direction) {
  if (apex >= volume.VertexCount()) return;
  float* p = volume.VertexPosition(apex);
  p[0] = direction[0];
  p[1] = direction[1];
  p[2] = direction[2];
  // A zero w makes the position a direction, that is, a point at infinity.
  if (volume._Size[0] == 4) p[3] = 0;
}

int KvShadowVolume::Set(KvNetworkObject& network, const float* lightDirection, float floorZ, int worldFlag) {
  _IsWorld = worldFlag;
  // The apex is the first vertex the extraction pushes, so its number is the count beforehand.
  // This also holds when the volume already contains earlier extractions.
  uint32_t apex = VertexCount();
  if (!network.GetSilhouetteEx(lightDirection, nullptr, lightDirection, floorZ, *this)) return 0;
  WriteApex(*this, apex, lightDirection);
  return 1;
}

// Aggregates are found in object space with the light carried there by the inverse. With worldFlag
// set, the vertices are moved by the matrix and extruded along the original light; otherwise
// everything stays in object space and floorZ is a height there.
int KvShadowVolume::Set(KvNetworkObject& network, const float* lightDirection, float floorZ, const float* matrix,
                        const float* inverse, int worldFlag) {
  if (!matrix || !inverse) return Set(network, lightDirection, floorZ, worldFlag);
  _IsWorld = worldFlag;
  float m3[9];
  // Takes only the upper 3 × 3 part, since translation must not affect a direction.
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) m3[c * 3 + r] = inverse[4 * c + r];
  float local[3];
  KvMul3Matrix3Vector(local, m3, lightDirection);
  // Scaling changes the length, and the tolerances in SetPlane and SetAggregate depend on it. A
  // matrix that doubles sizes turns (0,0,-1) into (0,0,-0.5), which is brought back to length 1.
  float len = std::sqrt(Dot3(local, local));
  if (len > 0) {
    local[0] /= len;
    local[1] /= len;
    local[2] /= len;
  }
  uint32_t apex = VertexCount();
  if (worldFlag) {
    if (!network.GetSilhouetteEx(local, matrix, lightDirection, floorZ, *this)) return 0;
    WriteApex(*this, apex, lightDirection);
  } else {
    if (!network.GetSilhouetteEx(local, nullptr, local, floorZ, *this)) return 0;
    WriteApex(*this, apex, local);
  }
  return 1;
}
