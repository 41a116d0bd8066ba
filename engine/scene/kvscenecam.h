// Scene cameras: the view of one render pass, perspective or orthographic. From its input fields a camera derives
// its matrices and view volume, tests world boxes against that volume and loads the OpenGL matrices for drawing.
#pragma once

#include <cstdint>

#include "base/kvapi.h"

class KV_API KvSceneCam {
 public:
  KvSceneCam();

  void SetViewVolume();
  float EffectiveNear() const;
  // 1 when the point lies at or beyond the effective near distance.
  int TransformPoint(float* result, const float* point) const;
  void TransformBBox(float* result, const float* box) const;
  // 0 outside, 1 across, 2 inside; the projected box in `result`.
  int GetIntersection(const float* box, float* result) const;
  int IsIntersection(const float* box) const;
  void Begin(unsigned mode);
  void End(unsigned mode);
  int operator!=(const KvSceneCam& other) const;
  // The window box that clips a collected view: (left, bottom, zoomed near) to (right, top, far).
  void GetWindowBox(float* box) const;
  const float* ViewDirection() const { return _Dir; }

  // Input fields.
  float _Eye[3];
  float _Dir[3];
  float _Right[3];
  float _Up[3];
  float _Near, _Far;
  float _AngleH, _AngleV;
  float _K;
  float _ZoomX, _ZoomY, _PanX, _PanY;
  float _OffL, _OffR, _OffB, _OffT;
  // Derived.
  float _WinL, _WinR, _WinB, _WinT;
  float _View[16];
  float _ViewInv[16];
  float _DevSX, _DevSY, _DevOX, _DevOY;
  int32_t _IsSub, _IsDepth;
  float _SubX0, _SubY0, _SubX1, _SubY1;
  float _ScissorX0, _ScissorY0, _ScissorX1, _ScissorY1;
  float _OverNear, _OverFar;
  float _VBox[6];  // left, bottom, near, right, top, far
  float _D;        // effective near distance
};

class KV_API KvSceneCamOrtho {
 public:
  KvSceneCamOrtho();

  void SetViewVolume();
  float EffectiveNear() const;
  void TransformPoint(float* result, const float* point) const;
  void TransformBBox(float* result, const float* box) const;
  int GetIntersection(const float* box, float* result) const;
  int IsIntersection(const float* box) const;
  void Begin();
  void End();
  int operator!=(const KvSceneCamOrtho& other) const;
  void GetWindowBox(float* box) const;
  const float* ViewDirection() const { return _Dir; }

  float _Eye[3];
  float _Dir[3];
  float _Right[3];
  float _Up[3];
  float _Near, _Far;
  float _HalfW, _HalfH;
  float _ZoomX, _ZoomY, _PanX, _PanY;
  float _Rect[4];
  float _View[16];
  float _ViewInv[16];
  float _CamToWorld[16];
  float _Proj[16];
  float _ProjPlain[16];
  float _DevSX, _DevSY, _DevOX, _DevOY;
  int32_t _IsCustom;
  float _Custom[16];
};
