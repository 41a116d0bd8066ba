// Adjacency networks and shadow volumes. A network holds an object's triangles and quads with their neighbour
// across each edge. For a light direction its polygons are grown into aggregates (connected regions that project
// along the direction without folding over); the outline of each aggregate is a silhouette, extruded into a shadow
// volume: triangles from each silhouette edge to the light's point at infinity, and quads from each edge down to
// its projection on a horizontal floor plane.
#pragma once

#include <cstdint>

#include "base/kvapi.h"
#include "base/kvlist.h"
#include "geometry/kvobject.h"

struct KV_API KvNOPoly {
  uint8_t tri;     // 1 triangle, 0 quad
  uint8_t orient;  // 0 undetermined, 1 or 2
  KvNOPoly* nb[4];
  uint32_t v[4];
  float n[3];
  uint32_t stamp;

  uint32_t Size() const { return tri ? 3u : 4u; }
  // The edge of the neighbour across edge k that points back here, with its ends; 4 when none does.
  uint32_t GetOppositePolyEdge(uint32_t k, uint32_t& start, uint32_t& end) const;
};

struct KvNOEdge {
  uint32_t start, end;
};

class KV_API KvNetworkObject {
 public:
  enum : uint32_t { MAP_SIZE = 4194304, AGGREGATE_BYTES = 0x4000000 };

  KvNetworkObject();
  ~KvNetworkObject();
  KvNetworkObject(const KvNetworkObject&) = delete;
  KvNetworkObject& operator=(const KvNetworkObject&) = delete;

  uint32_t Construct(KvObject* object, uint32_t polygonCapacity);
  void Destroy();
  static void DestroyStatic();
  // Neighbours by polygon number, -1 for none.
  void PushTriangle(const uint32_t* v, const int32_t* nb, const float* normal);
  void PushQuad(const uint32_t* v, const int32_t* nb, const float* normal);

  static int SetPlane(const float* direction, const float* a, const float* b, float* normal, float* point);
  int IsInPlane2(const float* normal, const float* point, const KvNOPoly& poly, uint32_t k) const;
  int GetPolyOrientation(const float* direction, const KvNOPoly& poly) const;
  int IsInPlane(const float* normal, const float* point, const KvNOPoly& poly, const KvNOPoly* neighbour,
                uint32_t k) const;
  int SetAggregate(const float* direction, uint32_t seed);
  int SetSilhouetteFromAggregate();
  void ResetSilhouetteFromAggregate();
  uint32_t PushVertexEx(uint32_t vertex, const float* direction, float height, const float* matrix,
                        KvObject& object);
  uint32_t PushVertexEx(uint32_t vertex, const float* direction, float height, KvObject& object) {
    return PushVertexEx(vertex, direction, height, nullptr, object);
  }
  int PushAggregateBound(const float* matrix, const float* direction, float height, uint32_t apex,
                         KvObject& object);
  int GetAggregateBound2(const float* aggregationDirection, const float* matrix, const float* extrusionDirection,
                         float height, KvObject& object);
  int GetAggregateBound2(const float* direction, const float* extrusionDirection, float height, KvObject& object) {
    return GetAggregateBound2(direction, nullptr, extrusionDirection, height, object);
  }
  int PushAggregateBound(const float* direction, float height, uint32_t apex, KvObject& object) {
    return PushAggregateBound(nullptr, direction, height, apex, object);
  }
  int GetSilhouetteEx(const float* aggregationDirection, const float* matrix, const float* extrusionDirection,
                      float height, KvObject& object) {
    return GetAggregateBound2(aggregationDirection, matrix, extrusionDirection, height, object);
  }
  int IsClosedAggregateBound() const { return GetClosedAggregateBoundN() == 0; }
  uint32_t GetClosedAggregateBoundN() const;
  int IsCentroidOrdered(const float* direction, const KvNOPoly& a, const KvNOPoly& b) const;

  uint32_t PolyCount() const { return uint32_t(_Poly.Count()); }
  KvNOPoly& Poly(uint32_t i) { return _Poly[i]; }
  const float* Position(uint32_t v) const { return _Object->VertexPosition(v); }

  KvObject* _Object;
  KvStack<KvNOPoly> _Poly;
  uint32_t _First, _Last;

  static int32_t* _VTempT;
  static uint32_t* __ITempT;
  static uint32_t __NITempT;
  static uint32_t _VTempTMax;
  static uint32_t __IEx;
  static int _IsAggregateStack;
  static KvStack<uint32_t> __INA, __A, __NA;
  static KvStack<KvNOEdge> __E;
  static uint32_t __NSil;

 private:
  void Push(uint32_t n, const uint32_t* v, const int32_t* nb, const float* normal, const char* error);
  static void ResetMap();
};

// A shadow volume: an object part in the shadow layer (homogeneous positions) whose vertex 0 is the light's point
// at infinity.
class KV_API KvShadowVolume : public KvObject {
 public:
  int Set(KvNetworkObject& network, const float* lightDirection, float floorZ, int worldFlag);
  int Set(KvNetworkObject& network, const float* lightDirection, float floorZ, const float* matrix,
          const float* inverse, int worldFlag);

  int32_t _IsWorld = 0;
};

// out = m · v for a column-order 3 × 3 matrix of nine floats.
KV_API void KvMul3Matrix3Vector(float* out, const float* m, const float* v);
