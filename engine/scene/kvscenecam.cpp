/*
 * Turns a camera's eye, axes, near and far, opening or half size, zoom and pan into matrices and a
 * view volume, and sorts world boxes into outside, across or inside. SetViewVolume has to run
 * after an input changes and before a point or box is projected, because the projection reads the
 * derived fields; both Begin methods run it themselves. A box test sends the eight corners through
 * CornerBox and gives the enclosing box to Classify. The perspective camera compares in
 * near-window units plus depth, the orthographic one in the -1 to 1 cube. Begin pushes OpenGL
 * matrices that the matching End pops.
 */
#include "scene/kvscenecam.h"

#include <cmath>
#include <cstring>

#include "base/kvmatrix.h"
#include "gl/kvgl.h"

// Absolute tolerance, not scaled by the size of the values compared.
static const float kTol = 0.00001f;

static inline int Differs(float a, float b) { return std::fabs(a - b) > kTol; }
static inline int Differs3(const float* a, const float* b) {
  return Differs(a[0], b[0]) || Differs(a[1], b[1]) || Differs(a[2], b[2]);
}
static inline float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// World to camera space: rows right, `second`, `third`; translation by minus the eye.
static void SetView(float* m, const float* eye, const float* r, const float* second, const float* third) {
  KvIdentity4Matrix(m);
  const float* rows[3] = {r, second, third};
  for (int i = 0; i < 3; ++i) {
    m[i] = rows[i][0];
    m[4 + i] = rows[i][1];
    m[8 + i] = rows[i][2];
    // The matrices are column-major, so elements 12 to 14 hold the translation. With the world
    // axes as rows and the eye at (1, 2, 3) it becomes (-1, -2, -3), which takes the eye to the
    // origin.
    m[12 + i] = -Dot3(rows[i], eye);
  }
}

// Puts the axes in the columns and the eye in the translation. For orthonormal axes given in the
// same order this is the inverse of SetView.
static void SetColumns(float* m, const float* a, const float* b, const float* c, const float* eye) {
  KvIdentity4Matrix(m);
  for (int i = 0; i < 3; ++i) {
    m[i] = a[i];
    m[4 + i] = b[i];
    m[8 + i] = c[i];
    m[12 + i] = eye[i];
  }
}

// The rotation into OpenGL eye space (rows right, up, minus direction).
static void SetEyeRotation(float* m, const float* right, const float* up, const float* dir) {
  KvIdentity4Matrix(m);
  for (int c = 0; c < 3; ++c) {
    m[4 * c] = right[c];
    m[4 * c + 1] = up[c];
    m[4 * c + 2] = -dir[c];
  }
}

// The first loop is strict and the second is not: against -1 to 1, a box from 1 to 2 only touches
// and gives 0, 0.5 to 1.5 gives 1, and -1 to 1 gives 2. The comparisons are negated so that a NaN
// bound counts as outside.
static int Classify(const float* vmin, const float* vmax, const float* b) {
  for (int i = 0; i < 3; ++i)
    if (!(vmin[i] < b[i + 3] && vmax[i] > b[i])) return 0;
  for (int i = 0; i < 3; ++i)
    if (!(vmin[i] <= b[i] && b[i + 3] <= vmax[i])) return 1;
  return 2;
}

// Boxes are three minima followed by three maxima. `result` must not be the same array as `box`,
// since it is written while later corners are still being read.
static void CornerBox(float* result, const float* box, void (*project)(const void*, float*, const float*),
                      const void* cam) {
  for (int corner = 0; corner < 8; ++corner) {
    // The bits of the corner number pick minimum or maximum per axis: corner 5 (binary 101) takes
    // maximum x, minimum y and maximum z.
    float p[3] = {box[(corner & 1) ? 3 : 0], box[(corner & 2) ? 4 : 1], box[(corner & 4) ? 5 : 2]};
    // Four floats, because the orthographic projection also writes a fourth component.
    float q[4];
    project(cam, q, p);
    for (int i = 0; i < 3; ++i) {
      // Corner 0 seeds both ends, so the caller need not initialise `result`.
      if (corner == 0 || q[i] < result[i]) result[i] = q[i];
      if (corner == 0 || q[i] > result[i + 3]) result[i + 3] = q[i];
    }
  }
}

// ---- perspective

KvSceneCam::KvSceneCam() {
  // Clearing the whole object works because the class holds plain numbers and has no virtual
  // functions. It leaves eye, pan, offsets and `_K` at zero and the sub-window and depth override
  // off.
  std::memset(this, 0, sizeof *this);
  _Dir[1] = 1;
  _Right[0] = 1;
  _Up[2] = 1;
  _Near = 0.1f;
  _Far = 100;
  _AngleH = _AngleV = 1;
  _ZoomX = _ZoomY = 1;
  SetViewVolume();
}

// Moves the near plane out as zoom and far distance grow, to keep depth precision. With far 100,
// zoom 1 gives 0.05 and a near of 0.1 stands; zoom 4 gives 0.2, which replaces it. Zoom counts up
// to 6.
float KvSceneCam::EffectiveNear() const {
  float z = _ZoomX > _ZoomY ? _ZoomX : _ZoomY;
  if (z > 6) z = 6;
  float pushed = z * _Far * 0.0005f;
  return _Near > pushed ? _Near : pushed;
}

void KvSceneCam::SetViewVolume() {
  SetView(_View, _Eye, _Right, _Dir, _Up);
  SetColumns(_ViewInv, _Right, _Dir, _Up, _Eye);
  // Comes before the window edges, which are measured on the plane at this distance.
  _D = EffectiveNear();
  float th = std::tan(_AngleH * 0.5f), tv = std::tan(_AngleV * 0.5f);
  _WinL = _OffL - th * _D;
  _WinR = _OffR + th * _D;
  _WinB = _OffB - tv * _D;
  _WinT = _OffT + tv * _D;
  float w = _WinR - _WinL, h = _WinT - _WinB;
  // Scale and offset map the window to -1..1: `_WinL` goes to -1 and `_WinR` to 1. A window
  // without width or height gets scale 0 instead of a division by zero.
  _DevSX = w != 0 ? 2 / w : 0;
  _DevSY = h != 0 ? 2 / h : 0;
  _DevOX = -_WinL * _DevSX - 1;
  _DevOY = -_WinB * _DevSY - 1;
  // The sub-window is given as fractions of the full window, so 0.25 to 0.75 keeps the middle
  // half.
  if (_IsSub) {
    _VBox[0] = _WinL + w * _SubX0;
    _VBox[3] = _WinL + w * _SubX1;
    _VBox[1] = _WinB + h * _SubY0;
    _VBox[4] = _WinB + h * _SubY1;
  } else {
    _VBox[0] = _WinL;
    _VBox[3] = _WinR;
    _VBox[1] = _WinB;
    _VBox[4] = _WinT;
  }
  _VBox[2] = _IsDepth ? _OverNear : _D;
  _VBox[5] = _IsDepth ? _OverFar : _Far;
}

int KvSceneCam::TransformPoint(float* result, const float* p) const {
  float d[3] = {p[0] - _Eye[0], p[1] - _Eye[1], p[2] - _Eye[2]};
  float cx = Dot3(_Right, d), cy = Dot3(_Dir, d), cz = Dot3(_Up, d);
  // `_K` blends depth along the view direction with distance from the eye: 0 gives the plain
  // depth, 2 the full distance. For a point 3 aside and 4 ahead, `_K` = 1 gives 4 + (5 - 4) * 0.5
  // = 4.5.
  float e = cy + (std::sqrt(cx * cx + cy * cy + cz * cz) - cy) * _K * 0.5f;
  if (e < _D) {
    // A point before the near distance can't be divided sensibly. It is thrown far out on its own
    // side, so a box reaching past the near plane still spans the window instead of shrinking.
    result[0] = std::copysign(1e20f, cx);
    result[1] = std::copysign(1e20f, cz);
    result[2] = e;
    return 0;
  }
  // Result is in window units at distance `_D`: with `_D` 0.1, a point 10 ahead and 2 to the right
  // lands at 0.02 before zoom and pan.
  result[0] = (_D / e) * cx * _ZoomX - _PanX * _WinR;
  result[1] = (_D / e) * cz * _ZoomY - _PanY * _WinT;
  result[2] = e;
  return 1;
}

// Gives CornerBox a plain function to call. The return value can be dropped because near points
// already carry their far-out coordinates.
static void ProjectPerspective(const void* cam, float* q, const float* p) {
  static_cast<const KvSceneCam*>(cam)->TransformPoint(q, p);
}

void KvSceneCam::TransformBBox(float* result, const float* box) const {
  CornerBox(result, box, ProjectPerspective, this);
}

// Reads `_VBox` as SetViewVolume left it; nothing is derived here.
int KvSceneCam::GetIntersection(const float* box, float* result) const {
  TransformBBox(result, box);
  float vmin[3] = {_VBox[0], _VBox[1], _VBox[2]}, vmax[3] = {_VBox[3], _VBox[4], _VBox[5]};
  return Classify(vmin, vmax, result);
}

int KvSceneCam::IsIntersection(const float* box) const {
  float b[6];
  return GetIntersection(box, b);
}

void KvSceneCam::GetWindowBox(float* box) const {
  float z = _ZoomX > _ZoomY ? _ZoomX : _ZoomY;
  box[0] = _WinL;
  box[1] = _WinB;
  box[2] = z * _Near;
  box[3] = _WinR;
  box[4] = _WinT;
  box[5] = _Far;
}

void KvSceneCam::Begin(unsigned mode) {
  SetViewVolume();
  glMatrixMode(mode);
  glPushMatrix();
  glLoadIdentity();
  // OpenGL multiplies on the right, so a vertex meets the frustum first, then zoom, then pan.
  glTranslatef(-_PanX, -_PanY, 0);
  glScalef(_ZoomX, _ZoomY, 1);
  double L = _WinL, R = _WinR, B = _WinB, T = _WinT, d = _D, f = _Far;
  // The matrix glFrustum would build, column by column, for the window edges at distance `_D`.
  double fr[16] = {};
  fr[0] = 2 * d / (R - L);
  fr[5] = 2 * d / (T - B);
  fr[8] = (R + L) / (R - L);
  fr[9] = (T + B) / (T - B);
  fr[10] = (d + f) / (d - f);
  fr[11] = -1;
  fr[14] = 2 * f * d / (d - f);
  glMultMatrixd(fr);
  // For the projection mode the world-to-eye part goes on the modelview stack, so object matrices
  // can be multiplied in after it. In another mode everything ends up in that one matrix.
  if (mode == GL_PROJECTION) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
  }
  float rot[16];
  SetEyeRotation(rot, _Right, _Up, _Dir);
  glMultMatrixf(rot);
  glTranslatef(-_Eye[0], -_Eye[1], -_Eye[2]);
  if (mode == GL_PROJECTION) {
    glDepthRange(0, 1);
    if (_IsSub) {
      GLint vp[4];
      glGetIntegerv(GL_VIEWPORT, vp);
      // Fractions of the current viewport: 0.25 to 0.75 of an 800 wide viewport at 0 gives x 200
      // and width 400. operator!= compares these fields, so Begin can make a camera differ from an
      // earlier copy.
      _ScissorX0 = vp[0] + vp[2] * _SubX0;
      _ScissorY0 = vp[1] + vp[3] * _SubY0;
      _ScissorX1 = vp[0] + vp[2] * _SubX1;
      _ScissorY1 = vp[1] + vp[3] * _SubY1;
      glScissor(GLint(_ScissorX0), GLint(_ScissorY0), GLsizei(_ScissorX1 - _ScissorX0),
                GLsizei(_ScissorY1 - _ScissorY0));
      glEnable(GL_SCISSOR_TEST);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
  }
}

// Needs the mode that Begin got, since the projection mode has two stacks to pop. That branch
// leaves GL_MODELVIEW current and the scissor test off.
void KvSceneCam::End(unsigned mode) {
  if (mode == GL_PROJECTION) {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glDisable(GL_SCISSOR_TEST);
  } else {
    glMatrixMode(mode);
    glPopMatrix();
  }
}

// Window edges and matrices are left out because they follow from the compared inputs.
int KvSceneCam::operator!=(const KvSceneCam& o) const {
  return Differs3(_Eye, o._Eye) || Differs3(_Dir, o._Dir) || Differs3(_Right, o._Right) || Differs3(_Up, o._Up) ||
         Differs(_Near, o._Near) || Differs(_Far, o._Far) || Differs(_AngleH, o._AngleH) ||
         Differs(_AngleV, o._AngleV) || Differs(_ZoomX, o._ZoomX) || Differs(_ZoomY, o._ZoomY) ||
         Differs(_PanX, o._PanX) || Differs(_PanY, o._PanY) || Differs(_K, o._K) || _IsSub != o._IsSub ||
         _IsDepth != o._IsDepth || Differs(_ScissorX0, o._ScissorX0) || Differs(_ScissorY0, o._ScissorY0) ||
         Differs(_ScissorX1, o._ScissorX1) || Differs(_ScissorY1, o._ScissorY1) || Differs(_OffL, o._OffL) ||
         Differs(_OffR, o._OffR) || Differs(_OffB, o._OffB) || Differs(_OffT, o._OffT);
}

// ---- orthographic

KvSceneCamOrtho::KvSceneCamOrtho() {
  std::memset(this, 0, sizeof *this);
  _Dir[1] = 1;
  _Right[0] = 1;
  _Up[2] = 1;
  _Near = 0.1f;
  _Far = 100;
  _HalfW = _HalfH = 1;
  _ZoomX = _ZoomY = 1;
  KvIdentity4Matrix(_Custom);
  SetViewVolume();
}

float KvSceneCamOrtho::EffectiveNear() const {
  float z = _ZoomX > _ZoomY ? _ZoomX : _ZoomY;
  if (z > 6) z = 6;
  float pushed = z * _Far * 0.0005f;
  return _Near > pushed ? _Near : pushed;
}

void KvSceneCamOrtho::SetViewVolume() {
  _Rect[0] = -_HalfW;
  _Rect[1] = _HalfW;
  _Rect[2] = -_HalfH;
  _Rect[3] = _HalfH;
  SetView(_View, _Eye, _Right, _Dir, _Up);
  SetColumns(_ViewInv, _Right, _Dir, _Up, _Eye);
  SetColumns(_CamToWorld, _Right, _Up, _Dir, _Eye);
  float d = EffectiveNear();
  float ortho[16], rot[16], eye[16], zoom[16], tmp[16], tmp2[16];
  // A custom matrix replaces the half sizes, so the box before it is the unit square.
  if (_IsCustom) KvSetOrtho4Matrix(ortho, -1, 1, -1, 1, d, _Far);
  else KvSetOrtho4Matrix(ortho, -_HalfW, _HalfW, -_HalfH, _HalfH, d, _Far);
  SetEyeRotation(rot, _Right, _Up, _Dir);
  KvSetTranslate4Matrix(eye, -_Eye[0], -_Eye[1], -_Eye[2]);
  KvMul4Matrix(tmp, rot, eye);
  KvMul4Matrix(_ProjPlain, ortho, tmp);
  float scale[16], pan[16];
  KvSetScale4Matrix(scale, _ZoomX, _ZoomY, 1);
  KvSetTranslate4Matrix(pan, -_PanX, -_PanY, 0);
  KvMul4Matrix(zoom, pan, scale);
  if (_IsCustom) {
    // `_Proj` is the product that Begin loads: pan, zoom, custom matrix if used, orthographic box,
    // rotation, eye. A change of order here has to be made there too.
    KvMul4Matrix(tmp2, zoom, _Custom);
    KvMul4Matrix(_Proj, tmp2, _ProjPlain);
  } else {
    KvMul4Matrix(_Proj, zoom, _ProjPlain);
  }
  _DevSX = _HalfW != 0 ? 1 / _HalfW : 0;
  _DevSY = _HalfH != 0 ? 1 / _HalfH : 0;
  _DevOX = _DevOY = 0;
}

void KvSceneCamOrtho::TransformPoint(float* result, const float* p) const {
  float v[4] = {p[0], p[1], p[2], 1}, q[4];
  KvMul4MatrixVector(q, _Proj, v);
  float w = q[3];
  // Without a custom matrix w is 1. A custom one may give a tiny or negative w; the factor 1e20
  // then pushes x and y far out, keeping the sign of q.
  float sxy = w >= 0.0005f ? 1 / w : 1e20f;
  result[0] = q[0] * sxy;
  result[1] = q[1] * sxy;
  result[2] = w != 0 ? q[2] / w : q[2];
  result[3] = 1;
}

static void ProjectOrtho(const void* cam, float* q, const float* p) {
  static_cast<const KvSceneCamOrtho*>(cam)->TransformPoint(q, p);
}

void KvSceneCamOrtho::TransformBBox(float* result, const float* box) const {
  CornerBox(result, box, ProjectOrtho, this);
}

// Projected boxes are already divided by w, so the volume is the fixed cube.
int KvSceneCamOrtho::GetIntersection(const float* box, float* result) const {
  TransformBBox(result, box);
  static const float vmin[3] = {-1, -1, -1}, vmax[3] = {1, 1, 1};
  return Classify(vmin, vmax, result);
}

int KvSceneCamOrtho::IsIntersection(const float* box) const {
  float b[6];
  return GetIntersection(box, b);
}

void KvSceneCamOrtho::GetWindowBox(float* box) const {
  float z = _ZoomX > _ZoomY ? _ZoomX : _ZoomY;
  box[0] = -_HalfW;
  box[1] = -_HalfH;
  box[2] = z * _Near;
  box[3] = _HalfW;
  box[4] = _HalfH;
  box[5] = _Far;
}

void KvSceneCamOrtho::Begin() {
  SetViewVolume();
  float d = EffectiveNear();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(-_PanX, -_PanY, 0);
  glScalef(_ZoomX, _ZoomY, 1);
  if (_IsCustom) {
    glMultMatrixf(_Custom);
    glOrtho(-1, 1, -1, 1, d, _Far);
  } else {
    glOrtho(-_HalfW, _HalfW, -_HalfH, _HalfH, d, _Far);
  }
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  float rot[16];
  SetEyeRotation(rot, _Right, _Up, _Dir);
  glMultMatrixf(rot);
  glTranslatef(-_Eye[0], -_Eye[1], -_Eye[2]);
  glDepthRange(0, 1);
}

void KvSceneCamOrtho::End() {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

int KvSceneCamOrtho::operator!=(const KvSceneCamOrtho& o) const {
  // The custom matrix counts only while it is in use; a leftover one does not make two cameras
  // differ.
  if (_IsCustom != o._IsCustom) return 1;
  if (_IsCustom && KvIsNotEqual4Matrix(_Custom, o._Custom)) return 1;
  return Differs3(_Eye, o._Eye) || Differs3(_Dir, o._Dir) || Differs3(_Right, o._Right) || Differs3(_Up, o._Up) ||
         Differs(_Near, o._Near) || Differs(_Far, o._Far) || Differs(_HalfW, o._HalfW) ||
         Differs(_HalfH, o._HalfH) || Differs(_ZoomX, o._ZoomX) || Differs(_ZoomY, o._ZoomY) ||
         Differs(_PanX, o._PanX) || Differs(_PanY, o._PanY);
}
