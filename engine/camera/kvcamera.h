// The physical camera: position and axes, focal length, film size, f-stop, exposure and screen format, with an
// optional curved-lens model. It compiles itself on demand into the matrices it needs, loads them into OpenGL and
// projects boxes and polygons to the screen (clipped at the near plane), fits near and far to a box and unprojects
// screen points back to the world. World z is up; the camera looks along +V with U to the right and W up.
#pragma once

#include <cstdint>

#include "base/kvapi.h"

// Roots of a x² + b x + c = 0: count 0, 1 or 2 (x1 and x2 untouched when there is none).
KV_API void KvResolve2DegEquation(float a, float b, float c, uint32_t& count, float& x1, float& x2);
// Column-order matrix with diagonal (sx, sy, sz, 1) and translation (tx, ty, tz).
KV_API void KvSetScaleAndTranslate4Matrix(float* m, float sx, float sy, float sz, float tx, float ty, float tz);
// The unit direction of an azimuth and an elevation in radians.
KV_API void Kv3PolarToAlg(float azimuth, float elevation, float* out);

class KV_API KvCamera {
 public:
  enum { EDGE_SCRATCH = 1024 };
  enum {
    M_VIEW,
    M_PROJ,
    M_TPROJ,
    M_VIEWPROJ,
    M_TVIEWPROJ,
    M_IVIEW,
    M_IPROJ,
    M_ITPROJ,
    M_IVIEWPROJ,
    M_ITVIEWPROJ,
    M_COUNT
  };

  KvCamera();

  // Placement and orientation.
  void SetPosition(float x, float y, float z);
  void SetPosition(const float* p) { SetPosition(p[0], p[1], p[2]); }
  void SetU(float x, float y, float z);
  void SetU(const float* v) { SetU(v[0], v[1], v[2]); }
  void SetV(float x, float y, float z);
  void SetV(const float* v) { SetV(v[0], v[1], v[2]); }
  void SetW(float x, float y, float z);
  void SetW(const float* v) { SetW(v[0], v[1], v[2]); }
  void SetU();
  void SetV();
  void SetW();
  void LookAt(float x, float y, float z);
  void LookAt(const float* p) { LookAt(p[0], p[1], p[2]); }
  void LookInDirection(float x, float y, float z);
  void LookInDirection(const float* d) { LookInDirection(d[0], d[1], d[2]); }
  void HeadUp();

  // Optics and depth (angles in degrees).
  void SetFocalAngleAndLength(float horizontal, float vertical, float focal);
  void SetFocalAngleMaintainFilmSize(float diagonal);
  void SetFocalLengthMaintainFilmSize(float focal);
  void SetFilmSizeAndFocalAngle(float width, float height, float diagonal);
  void SetFilmSizeAndFocalLength(float width, float height, float focal);
  void SetFStop(float fStop);
  void SetAperture(float aperture);
  void SetLensCurvilinearity(float k);
  void SetNear(float n);
  void SetFar(float f);
  void SetNearAndFar(const float* box);
  void SetScreenTranslationAtNear(float left, float right, float top, float bottom);
  void SetImageCenter(float u, float v);
  void SetImageCenter(const float* c) { SetImageCenter(c[0], c[1]); }
  void SetImageScale(float u, float v);
  void SetImageScale(const float* s) { SetImageScale(s[0], s[1]); }
  void SetCamera(uint32_t code);

  // Screen and clipping.
  void SetScreenSize(float width, float height);
  void SetScreenRatioMaintainU(float ratio);
  void SetScreenRatioMaintainV(float ratio);
  void SetScreenUSizeMaintainPixelAspectRatio(float width);
  void SetScreenVSizeMaintainPixelAspectRatio(float height);
  void SetScreenClipping(float u0, float v0, float d0, float u1, float v1, float d1);
  void SetScreenClipping(const float* box) { SetScreenClipping(box[0], box[1], box[2], box[3], box[4], box[5]); }
  void ResetScreenClipping();
  void GetCurrentScreenBBox(float* out) const;
  void GetCurrentScreenBBoxP(float* out) const;

  // Exposure.
  void SetExposure(float e);
  void SetWhiteLuminance(float lw);
  void CompileExposureVectorShader();

  // Compilation and OpenGL.
  void Compile();
  void Begin(unsigned modeA, unsigned modeB);
  void Begin(unsigned mode);
  void BeginTextureSpace(unsigned mode);
  static void BeginIdentity(unsigned mode);
  static void End(unsigned modeA, unsigned modeB);
  static void End(unsigned mode);

  // Point transforms.
  void GetWorldToCamera3Vertex(float x, float y, float z, float* out) const;
  void GetWorldToCamera3Vertex(const float* p, float* out) const { GetWorldToCamera3Vertex(p[0], p[1], p[2], out); }
  void GetCameraToScreen3Vertex(const float* e, float* out) const;
  void GetLinearScreenToWorld3Vertex(const float* s, float* out) const;
  void GetLinearScreenToWorld4Vertex(const float* s, float* out) const;
  void GetScreenToWorld3Vertex(const float* s, float* out) const;
  void GetScreenToWorld4Vertex(const float* s, float* out) const;
  void GetXScreenToWorld3Vertex(const float* s, float* out) const;
  void GetXScreenToWorld4Vertex(const float* s, float* out) const;

  // Clipping, subdivision and projections.
  int ClipCameraNear3Edge(float* A, float* B, const float* a, const float* b) const;
  int ClipCameraNear4Edge(float* A, float* B, const float* a, const float* b) const;
  static void SetNSegmentFromBiPoint(uint32_t n, const float* a, const float* b, float* out, uint32_t& count);
  static void SubdivideLinear3Poly(uint32_t n, const float* poly, uint32_t m, float* out, uint32_t& count);
  void GetWorldToScreen3BBox(float* out, const float* box) const;
  void GetWorld3PBoxToScreen3BBox(float* out, const float* corners) const;
  void GetBBoxFromVolumeProjection(float* out, const float* points, uint32_t count, const uint8_t* edges,
                                   uint32_t edgeCount) const;
  void GetWorldToScreen3Poly(float* out, uint32_t& count, const float* poly, uint32_t m) const;
  int IsIntersection3BBox(float* out, const float* box) const;
  void DrawWorldToScreen3BBox(const float* box) const;
  int operator!=(const KvCamera& other) const;

  const float* Matrix(int which) const { return _M[which]; }
  int IsCompiled() const { return _IsCompiled; }

  float _P[3];
  float _U[3];
  float _V[3];
  float _W[3];
  float _Focal;
  float _AngleD;
  float _AngleH;
  float _AngleV;
  float _FilmW, _FilmH;
  float _ScreenT[4];
  float _ImageScale[2];
  float _ImageCenter[2];
  float _Near, _Far;
  float _K;
  float _FStop;
  float _Aperture;
  float _Spare0;
  float _ScreenRatio;
  float _ScreenW, _ScreenH;
  int32_t _IsClip;
  float _ClipBox[6];
  float _Exposure;
  float _WhiteLum;
  float _Spare1[2];
  float _ExposureC[4][4];
  int32_t _IsCompiled;
  float _M[M_COUNT][16];
  float _PixelAspect;
  float _NearWindow[2];

  static float _VEdge0[EDGE_SCRATCH];
  static float _VEdge1[EDGE_SCRATCH];

 private:
  void UpdatePixelAspect();
  void ApplyScissor() const;
  uint32_t SegmentCount(float factor) const;
  void ProjectEdges(float* out, const float* corners, const int (*edges)[2], int edgeN) const;
};
