// Ear-clipping triangulation of planar (or nearly planar) polygons of up to 1024 vertices, working in 3D: corners
// are judged convex against a reference normal taken from the polygon itself, and an ear is cut only when no other
// vertex of the remaining polygon lies inside or on it.
#pragma once

#include <cstdint>

#include "base/kvapi.h"

class KV_API KvPolyTriangulate {
 public:
  enum { MAX_VTX = 1024, MAX_VTX_SINGLE = 1008 };

  KvPolyTriangulate();

  // Two-list form: positionNumbers select the positions, outputNumbers are what the triangles are made of.
  // 1 when triangulated (triangleCount grows by the triangles written); 0 for a triangle (written, count set to 1),
  // a convex quad (nothing written) or too many vertices.
  int Triangulate(const float* positions, uint32_t stride, const uint32_t* positionNumbers,
                  const uint32_t* outputNumbers, uint32_t count, uint32_t* triangles, uint32_t& triangleCount);
  // Single-list form: the numbers are both positions and output.
  int Triangulate(const float* positions, uint32_t stride, const uint32_t* numbers, uint32_t count,
                  uint32_t* triangles, uint32_t& triangleCount);

  void GenerateCrossAndDot();
  void GetVtxCrossAndDot(uint32_t s, float* normal, float& dot) const;
  void GetVtxCoSize(uint32_t s, float& lengthIn, float& lengthOut) const;
  void GetVtxCross32(uint32_t s, const uint32_t* numbers, uint32_t count, float* normal) const;
  int IsAllVtxCvx(const uint32_t* numbers) const;
  uint32_t GetCentroidFarVtx(const uint32_t* numbers, uint32_t count) const;
  void SetPlane(uint32_t p, uint32_t q, uint32_t r);
  int IsInPlane(const float* point) const;
  float IsInPlaneF(const float* point) const;
  int IsInPlane(uint32_t prev, uint32_t ear, uint32_t next) const;
  float IsInPlaneF(uint32_t prev, uint32_t ear, uint32_t next) const;
  void Search3PosCrossAndMaxDot(const float* referenceNormal, float normals[3][3], uint32_t* candidates,
                                uint32_t& n);
  uint32_t SearchPosCrossAndMaxDot(const float* referenceNormal, float* normal);
  void DeleteIndex(uint32_t s);

 private:
  const float* V(uint32_t positionNumber) const;
  void SetUp(const float* positions, uint32_t stride, const uint32_t* positionNumbers,
             const uint32_t* outputNumbers, uint32_t count, uint32_t* triangles);
  void ComputeCorner(uint32_t s);
  void Emit(uint32_t a, uint32_t b, uint32_t c);
  void FanRest();

  const float* _Positions;
  uint32_t _Stride;
  uint32_t _PosNum[MAX_VTX];
  uint32_t _OutNum[MAX_VTX];
  uint32_t _N;
  uint32_t _Rejections;
  uint32_t _Generation;
  uint32_t _Stamp[MAX_VTX];
  uint32_t* _Triangles;
  uint32_t _TriangleN;
  float _Foot[3][3];
  float _Perp[3][3];
  float _PerpLen2[3];
  float _Cross[MAX_VTX][3];
  float _ScaledCross[MAX_VTX][3];
  float _Dot[MAX_VTX];
  float _Reference[3];
  float _Projection[MAX_VTX];
};
