/*
 * Cuts a polygon into triangles by ear clipping on a private copy of its vertex ring, which
 * shrinks by one slot per cut. Both Triangulate forms settle the small cases first; then SetUp
 * loads the ring and derives a normal and a dot product per corner. Each round a search picks
 * corners from those values, SetPlane prepares the corner's triangle, and an inside test looks for
 * other vertices in it. An empty ear goes through Emit and DeleteIndex; a rejected one is stamped
 * with the current generation, so the stamp lapses by itself at the next cut.
 */
#include "geometry/kvtriangulate.h"

#include <cmath>
#include <cstring>

#include "base/kverror.h"

static inline void Sub3(float* r, const float* a, const float* b) {
  r[0] = a[0] - b[0];
  r[1] = a[1] - b[1];
  r[2] = a[2] - b[2];
}
static inline float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
static inline void Cross3(float* r, const float* a, const float* b) {
  r[0] = a[1] * b[2] - a[2] * b[1];
  r[1] = a[2] * b[0] - a[0] * b[2];
  r[2] = a[0] * b[1] - a[1] * b[0];
}

KvPolyTriangulate::KvPolyTriangulate()
    : _Positions(nullptr), _Stride(12), _N(0), _Rejections(0), _Generation(1), _Triangles(nullptr), _TriangleN(0) {
  std::memset(_Stamp, 0, sizeof(_Stamp));
  std::memset(_Reference, 0, sizeof(_Reference));
}

// The stride is in bytes, hence the step through a char pointer; 12 means tightly packed float
// triples. _Positions and _Stride must be set before any method that reads positions.
const float* KvPolyTriangulate::V(uint32_t positionNumber) const {
  return reinterpret_cast<const float*>(reinterpret_cast<const char*>(_Positions) + size_t(positionNumber) * _Stride);
}

void KvPolyTriangulate::SetUp(const float* positions, uint32_t stride, const uint32_t* positionNumbers,
                              const uint32_t* outputNumbers, uint32_t count, uint32_t* triangles) {
  _Positions = positions;
  _Stride = stride;
  _N = count;
  // Copied because DeleteIndex closes gaps in these lists while the caller's are const. The arrays
  // hold MAX_VTX entries, so count has to be checked before this point.
  std::memcpy(_PosNum, positionNumbers, count * sizeof(uint32_t));
  std::memcpy(_OutNum, outputNumbers, count * sizeof(uint32_t));
  _Triangles = triangles;
  _TriangleN = 0;
  _Rejections = 0;
  GenerateCrossAndDot();
}

// Works from the incoming edge a and the outgoing edge b, wrapping at both ends of the ring.
// _Cross is a unit normal, or zero when the edges are parallel or one has no length. _Dot keeps
// the edge lengths and is negative where the path turns by more than 90 degrees. For (0,0), (2,0),
// (0,1) with s in the middle, a = (2,0) and b = (-2,1), so the dot is -4 and the normal +z.
void KvPolyTriangulate::ComputeCorner(uint32_t s) {
  uint32_t p = s ? s - 1 : _N - 1;
  uint32_t n = s + 1 < _N ? s + 1 : 0;
  float a[3], b[3];
  Sub3(a, V(_PosNum[s]), V(_PosNum[p]));
  Sub3(b, V(_PosNum[n]), V(_PosNum[s]));
  float* c = _Cross[s];
  Cross3(c, a, b);
  float len = std::sqrt(Dot3(c, c));
  if (len > 0) {
    c[0] /= len;
    c[1] /= len;
    c[2] /= len;
  } else {
    c[0] = c[1] = c[2] = 0;
  }
  _Dot[s] = Dot3(a, b);
  float ab = std::sqrt(Dot3(a, a)) * std::sqrt(Dot3(b, b));
  float* sc = _ScaledCross[s];
  if (ab > 0) {
    sc[0] = c[0] / ab;
    sc[1] = c[1] / ab;
    sc[2] = c[2] / ab;
  } else {
    sc[0] = sc[1] = sc[2] = 0;
  }
}

// Stamps and generation are reset as a pair: 0 against 1 means that no slot is rejected yet. The
// zero reference agrees with the zero projections, so SearchPosCrossAndMaxDot recomputes them once
// it gets a real normal.
void KvPolyTriangulate::GenerateCrossAndDot() {
  _Generation = 1;
  _Reference[0] = _Reference[1] = _Reference[2] = 0;
  for (uint32_t s = 0; s < _N; ++s) {
    ComputeCorner(s);
    _Stamp[s] = 0;
    _Projection[s] = 0;
  }
}

void KvPolyTriangulate::GetVtxCrossAndDot(uint32_t s, float* normal, float& dot) const {
  normal[0] = _Cross[s][0];
  normal[1] = _Cross[s][1];
  normal[2] = _Cross[s][2];
  dot = _Dot[s];
}

void KvPolyTriangulate::GetVtxCoSize(uint32_t s, float& lengthIn, float& lengthOut) const {
  uint32_t p = s ? s - 1 : _N - 1;
  uint32_t n = s + 1 < _N ? s + 1 : 0;
  float a[3], b[3];
  Sub3(a, V(_PosNum[s]), V(_PosNum[p]));
  Sub3(b, V(_PosNum[n]), V(_PosNum[s]));
  lengthIn = std::sqrt(Dot3(a, a));
  lengthOut = std::sqrt(Dot3(b, b));
}

// Takes any number list and touches no ring state, so it can run before SetUp. The result is not
// normalized, and is zero for a straight or degenerate corner.
void KvPolyTriangulate::GetVtxCross32(uint32_t s, const uint32_t* numbers, uint32_t count, float* normal) const {
  uint32_t p = s ? s - 1 : count - 1;
  uint32_t n = s + 1 < count ? s + 1 : 0;
  float a[3], b[3];
  Sub3(a, V(numbers[s]), V(numbers[p]));
  Sub3(b, V(numbers[n]), V(numbers[s]));
  Cross3(normal, a, b);
}

// Compares the corner normals with each other, so either winding passes. The strict comparison
// turns away a quad with a straight corner, whose normal is zero.
int KvPolyTriangulate::IsAllVtxCvx(const uint32_t* numbers) const {
  float c[4][3];
  for (uint32_t i = 0; i < 4; ++i) GetVtxCross32(i, numbers, 4, c[i]);
  return Dot3(c[0], c[1]) > 0 && Dot3(c[1], c[2]) > 0 && Dot3(c[2], c[3]) > 0;
}

// In a plane, the vertex farthest from any given point is a corner of the convex hull and
// therefore convex, so its normal shows which way the polygon is wound.
uint32_t KvPolyTriangulate::GetCentroidFarVtx(const uint32_t* numbers, uint32_t count) const {
  double centre[3] = {0, 0, 0};
  for (uint32_t i = 0; i < count; ++i) {
    const float* v = V(numbers[i]);
    centre[0] += v[0];
    centre[1] += v[1];
    centre[2] += v[2];
  }
  float g[3] = {float(centre[0] / count), float(centre[1] / count), float(centre[2] / count)};
  uint32_t best = 0;
  float bestD = -1;
  for (uint32_t i = 0; i < count; ++i) {
    float d[3];
    Sub3(d, V(numbers[i]), g);
    float dd = Dot3(d, d);
    if (dd > bestD) {
      float c[3];
      GetVtxCross32(i, numbers, count, c);
      // A corner without a normal gives no direction, so it is skipped and bestD stays as it was.
      // If no corner has one, slot 0 is returned.
      if (c[0] != 0 || c[1] != 0 || c[2] != 0) {
        bestD = dd;
        best = i;
      }
    }
  }
  return best;
}

// Takes position numbers, not slots. For each corner it drops a perpendicular onto the opposite
// side, keeping the foot and the vector from foot to corner. With (0,0), (4,0), (0,4), the first
// corner gets foot (2,2) and perpendicular (-2,-2).
void KvPolyTriangulate::SetPlane(uint32_t p, uint32_t q, uint32_t r) {
  const float* v[3] = {V(p), V(q), V(r)};
  for (int i = 0; i < 3; ++i) {
    const float* a = v[(i + 1) % 3];
    const float* b = v[(i + 2) % 3];
    float e[3], w[3];
    Sub3(e, b, a);
    Sub3(w, v[i], a);
    float ee = Dot3(e, e);
    float t = ee > 0 ? Dot3(w, e) / ee : 0;
    for (int k = 0; k < 3; ++k) _Foot[i][k] = a[k] + t * e[k];
    Sub3(_Perp[i], v[i], _Foot[i]);
    _PerpLen2[i] = Dot3(_Perp[i], _Perp[i]);
  }
}

// A point is inside when it lies on the corner's side of all three edges; the border counts as
// inside. The perpendiculars lie in the triangle's plane, so a point's height above that plane has
// no effect.
int KvPolyTriangulate::IsInPlane(const float* point) const {
  for (int i = 0; i < 3; ++i) {
    float d[3];
    Sub3(d, point, _Foot[i]);
    if (Dot3(d, _Perp[i]) < 0) return 0;
  }
  return 1;
}

// Gives 1 for inside, otherwise the least negative of the failed side values. In the triangle
// (0,0), (4,0), (0,4), the point (-1,-2) yields 14, -4 and -8, so the result is -4. The values
// scale with the perpendicular's length and are not plain distances.
float KvPolyTriangulate::IsInPlaneF(const float* point) const {
  float closest = -1e20f;
  int inside = 1;
  for (int i = 0; i < 3; ++i) {
    float d[3];
    Sub3(d, point, _Foot[i]);
    float s = Dot3(d, _Perp[i]);
    if (s < 0) {
      inside = 0;
      if (s > closest) closest = s;
    }
  }
  return inside ? 1.0f : closest;
}

// Takes slots and relies on SetPlane having been called for the same corner. Exclusion is by slot,
// so another slot with the same position as an ear corner still blocks the ear.
int KvPolyTriangulate::IsInPlane(uint32_t prev, uint32_t ear, uint32_t next) const {
  for (uint32_t s = 0; s < _N; ++s) {
    if (s == prev || s == ear || s == next) continue;
    if (IsInPlane(V(_PosNum[s]))) return 1;
  }
  return 0;
}

// The result belongs to the vertex that comes nearest to blocking the ear, so a more negative
// value means more clearance.
float KvPolyTriangulate::IsInPlaneF(uint32_t prev, uint32_t ear, uint32_t next) const {
  float best = -1e20f;
  for (uint32_t s = 0; s < _N; ++s) {
    if (s == prev || s == ear || s == next) continue;
    float m = IsInPlaneF(V(_PosNum[s]));
    if (m >= 0) return 1.0f;
    if (m > best) best = m;
  }
  return best;
}

static void NormalizeInto(float* out, const float* in) {
  float len = std::sqrt(Dot3(in, in));
  if (len > 0) {
    out[0] = in[0] / len;
    out[1] = in[1] / len;
    out[2] = in[2] / len;
  } else {
    out[0] = out[1] = out[2] = 0;
  }
}

// Collects up to three unstamped corners that do not face away from the reference, best key first.
// Projections are refreshed only for unstamped slots.
void KvPolyTriangulate::Search3PosCrossAndMaxDot(const float* referenceNormal, float normals[3][3],
                                                 uint32_t* candidates, uint32_t& n) {
  NormalizeInto(_Reference, referenceNormal);
  float key[3];
  n = 0;
  for (uint32_t s = 0; s < _N; ++s) {
    if (_Stamp[s] == _Generation) continue;
    _Projection[s] = Dot3(_Cross[s], _Reference);
    if (_Projection[s] < 0) continue;
    // Favours corners near a right angle and makes wide ones ten times as costly: a dot of -4
    // gives key 4, while a dot of 0.5 gives 5 and ranks behind it.
    float k = _Dot[s] < 0 ? -_Dot[s] : 10 * _Dot[s];
    // Insertion into the three smallest keys; an equal key does not displace an earlier slot.
    uint32_t at = n;
    while (at > 0 && k < key[at - 1]) --at;
    if (at >= 3) continue;
    // Once three are held, the last one drops out: keys 2, 5, 9 and a new 4 become 2, 4, 5.
    uint32_t last = n < 3 ? n : 2;
    for (uint32_t j = last; j > at; --j) {
      key[j] = key[j - 1];
      candidates[j] = candidates[j - 1];
    }
    key[at] = k;
    candidates[at] = s;
    if (n < 3) ++n;
  }
  for (uint32_t j = 0; j < n; ++j) {
    normals[j][0] = _ScaledCross[candidates[j]][0];
    normals[j][1] = _ScaledCross[candidates[j]][1];
    normals[j][2] = _ScaledCross[candidates[j]][2];
  }
}

// Picks the smallest dot, and so favours sharp turns. Projections are recomputed only when the
// reference has moved by more than 1e-5 in some component, so DeleteIndex has to keep them current
// in between. With no eligible slot it returns slot 0.
uint32_t KvPolyTriangulate::SearchPosCrossAndMaxDot(const float* referenceNormal, float* normal) {
  float r[3];
  NormalizeInto(r, referenceNormal);
  int same = std::fabs(r[0] - _Reference[0]) <= 1e-5f && std::fabs(r[1] - _Reference[1]) <= 1e-5f &&
             std::fabs(r[2] - _Reference[2]) <= 1e-5f;
  if (!same) {
    _Reference[0] = r[0];
    _Reference[1] = r[1];
    _Reference[2] = r[2];
    for (uint32_t s = 0; s < _N; ++s) _Projection[s] = Dot3(_Cross[s], _Reference);
  }
  uint32_t best = 0;
  int found = 0;
  float bestDot = 0;
  for (uint32_t s = 0; s < _N; ++s) {
    if (_Stamp[s] == _Generation || _Projection[s] < 0) continue;
    if (!found || _Dot[s] < bestDot) {
      found = 1;
      best = s;
      bestDot = _Dot[s];
    }
  }
  normal[0] = _ScaledCross[best][0];
  normal[1] = _ScaledCross[best][1];
  normal[2] = _ScaledCross[best][2];
  return best;
}

void KvPolyTriangulate::DeleteIndex(uint32_t s) {
  uint32_t tail = _N - s - 1;
  std::memmove(&_PosNum[s], &_PosNum[s + 1], tail * sizeof(uint32_t));
  std::memmove(&_OutNum[s], &_OutNum[s + 1], tail * sizeof(uint32_t));
  std::memmove(&_Stamp[s], &_Stamp[s + 1], tail * sizeof(uint32_t));
  std::memmove(&_Cross[s], &_Cross[s + 1], tail * sizeof(_Cross[0]));
  std::memmove(&_ScaledCross[s], &_ScaledCross[s + 1], tail * sizeof(_ScaledCross[0]));
  std::memmove(&_Dot[s], &_Dot[s + 1], tail * sizeof(float));
  std::memmove(&_Projection[s], &_Projection[s + 1], tail * sizeof(float));
  --_N;
  if (_N == 0) return;
  // Only the slots on either side of the gap have a new neighbour, so only they are recomputed.
  // Deleting slot 4 of 5 leaves now = 0 and before = 3.
  uint32_t now = s < _N ? s : 0;
  uint32_t before = now ? now - 1 : _N - 1;
  ComputeCorner(now);
  ComputeCorner(before);
  _Projection[now] = Dot3(_Cross[now], _Reference);
  _Projection[before] = Dot3(_Cross[before], _Reference);
}

void KvPolyTriangulate::Emit(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t* t = _Triangles + size_t(_TriangleN) * 3;
  t[0] = a;
  t[1] = b;
  t[2] = c;
  ++_TriangleN;
}

// When no acceptable ear is left (a self-intersecting or badly non-planar rest), the rest is closed by a fan from
// its first vertex, so that no part of the polygon goes undrawn.
void KvPolyTriangulate::FanRest() {
  // Five remaining slots give (0,1,2), (0,2,3) and (0,3,4).
  for (uint32_t s = 1; s + 1 < _N; ++s) Emit(_OutNum[0], _OutNum[s], _OutNum[s + 1]);
  _N = 0;
}

int KvPolyTriangulate::Triangulate(const float* positions, uint32_t stride, const uint32_t* positionNumbers,
                                   const uint32_t* outputNumbers, uint32_t count, uint32_t* triangles,
                                   uint32_t& triangleCount) {
  if (count > MAX_VTX) {
    KvError("Tavrel error (Tr0002)");
    return 0;
  }
  if (count < 3) return 0;
  // Set ahead of SetUp because IsAllVtxCvx already reads positions through V.
  _Positions = positions;
  _Stride = stride;
  if (count == 3) {
    triangles[0] = outputNumbers[0];
    triangles[1] = outputNumbers[1];
    triangles[2] = outputNumbers[2];
    triangleCount = 1;
    return 0;
  }
  if (count == 4 && IsAllVtxCvx(positionNumbers)) return 0;
  SetUp(positions, stride, positionNumbers, outputNumbers, count, triangles);

  // Straight continuations first, as zero-area triangles, so that every vertex is used.
  for (uint32_t s = 0; s < _N && _N > 3; ++s) {
    // _Cross is either a unit vector or zero, so the first test finds corners without a normal.
    // The second leaves out repeated points (dot 0) and spikes that turn back: (0,0), (1,0), (2,0)
    // has dot 1 and is cut, while (0,0), (2,0), (1,0) has dot -2 and stays.
    if (Dot3(_Cross[s], _Cross[s]) < 1e-20f && _Dot[s] > 1e-10f) {
      uint32_t p = s ? s - 1 : _N - 1;
      uint32_t n = s + 1 < _N ? s + 1 : 0;
      Emit(_OutNum[p], _OutNum[s], _OutNum[n]);
      DeleteIndex(s);
    }
  }

  float reference[3];
  {
    uint32_t far = GetCentroidFarVtx(_PosNum, _N);
    float c[3];
    GetVtxCross32(far, _PosNum, _N, c);
    NormalizeInto(reference, c);
  }
  _Rejections = 0;
  while (_N > 3) {
    if (_Rejections >= _N) break;
    float normals[3][3];
    uint32_t candidates[3];
    uint32_t n = 0;
    Search3PosCrossAndMaxDot(reference, normals, candidates, n);
    if (n == 0) break;
    int best = -1;
    float bestM = 1;
    for (uint32_t j = 0; j < n; ++j) {
      uint32_t s = candidates[j];
      if (s > MAX_VTX) {
        KvError("Tavrel error (Tr0003)");
        continue;
      }
      uint32_t p = s ? s - 1 : _N - 1;
      uint32_t q = s + 1 < _N ? s + 1 : 0;
      SetPlane(_PosNum[p], _PosNum[s], _PosNum[q]);
      float m = IsInPlaneF(p, s, q);
      // Stamped corners are left out of the next search, so if all three fail, the following round
      // tries others.
      if (m >= 0) {
        _Stamp[s] = _Generation;
        ++_Rejections;
      } else if (m < bestM) {
        bestM = m;
        best = int(j);
      }
    }
    if (best < 0) continue;
    uint32_t s = candidates[best];
    // The reference follows the last ear, which lets it adapt to a slightly bent polygon. A corner
    // with almost no projection on the old reference gives no reliable direction, so the old one
    // is kept.
    if (std::fabs(_Projection[s]) > 1e-5f) {
      reference[0] = normals[best][0];
      reference[1] = normals[best][1];
      reference[2] = normals[best][2];
    }
    uint32_t p = s ? s - 1 : _N - 1;
    uint32_t q = s + 1 < _N ? s + 1 : 0;
    Emit(_OutNum[p], _OutNum[s], _OutNum[q]);
    DeleteIndex(s);
    // The cut may have removed the vertex that blocked an earlier candidate, so all rejections are
    // void.
    ++_Generation;
    _Rejections = 0;
  }
  if (_N == 3) Emit(_OutNum[0], _OutNum[1], _OutNum[2]);
  else if (_N > 3) FanRest();
  // Each cut removes one vertex and the rest closes with _N - 2 triangles, so the total is count -
  // 2: 6 vertices need room for 12 numbers. Writing starts at triangles[0] whatever triangleCount
  // held.
  triangleCount += _TriangleN;
  return 1;
}

int KvPolyTriangulate::Triangulate(const float* positions, uint32_t stride, const uint32_t* numbers, uint32_t count,
                                   uint32_t* triangles, uint32_t& triangleCount) {
  if (count > MAX_VTX_SINGLE) {
    KvError("Tavrel error (Tr0001)");
    return 0;
  }
  if (count < 3) return 0;
  _Positions = positions;
  _Stride = stride;
  if (count == 3) {
    triangles[0] = numbers[0];
    triangles[1] = numbers[1];
    triangles[2] = numbers[2];
    triangleCount = 1;
    return 0;
  }
  if (count == 4 && IsAllVtxCvx(numbers)) return 0;
  SetUp(positions, stride, numbers, numbers, count, triangles);
  float reference[3];
  {
    uint32_t far = GetCentroidFarVtx(_PosNum, _N);
    GetVtxCross32(far, _PosNum, _N, reference);
  }
  _Rejections = 0;
  while (_N > 3) {
    // Unlike the two-list form, this one gives up without a fan: some triangles may already be
    // written, but triangleCount is unchanged.
    if (_Rejections >= _N) return 0;
    float normal[3];
    uint32_t s = SearchPosCrossAndMaxDot(reference, normal);
    reference[0] = normal[0];
    reference[1] = normal[1];
    reference[2] = normal[2];
    uint32_t p = s ? s - 1 : _N - 1;
    uint32_t q = s + 1 < _N ? s + 1 : 0;
    SetPlane(_PosNum[p], _PosNum[s], _PosNum[q]);
    if (IsInPlane(p, s, q)) {
      _Stamp[s] = _Generation;
      ++_Rejections;
      continue;
    }
    Emit(_OutNum[p], _OutNum[s], _OutNum[q]);
    DeleteIndex(s);
    ++_Generation;
    _Rejections = 0;
  }
  Emit(_OutNum[0], _OutNum[1], _OutNum[2]);
  triangleCount += _TriangleN;
  return 1;
}
