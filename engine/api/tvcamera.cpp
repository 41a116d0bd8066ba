// Cameras of the interface: vector cameras filled from points and directions, conversions between vector and
// angular cameras and between the algebraic and polar forms, spline interpolation along a path of cameras and
// viewport changes.
#include <cmath>
#include <cstddef>
#include <cstring>

#include "api/tvengine.h"
#include "base/kvmatrix.h"
#include "camera/kvcamera.h"

// Moves data between two kinds of camera: vector cameras, holding a position, a direction and
// axes, and angular ones, holding a target with either an eye or two angles and a distance. The
// position setters end in FillPV, which normalizes the direction and gets the axes from Axes;
// FromAngular uses the same axes and then adds roll. For a path, SplineRange picks four
// neighbouring cameras, and Interpolate blends them and makes the axes perpendicular again. The
// resize functions fit the horizontal opening to the window. No state is kept between calls, as
// everything lives in the structures the caller passes.
static void Unit3(float* v) {
  float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (l > 0.0f) {
    v[0] /= l;
    v[1] /= l;
    v[2] /= l;
  }
}

// Right and up axes of a view direction, z up; straight up or down gives (1, 0, 0) and (0, 1, 0).
static void Axes(const float* d, float* right, float* up) {
  // Right is the direction turned a quarter turn in the ground plane, so it stays level, and up is
  // right cross d. For d = (0, 1, 0) right is (1, 0, 0) and up is (0, 0, 1). d must have unit
  // length, or up will not have it.
  right[0] = d[1];
  right[1] = -d[0];
  right[2] = 0.0f;
  // Close to the vertical the level part of d is too short to give a dependable right axis, hence
  // the fixed pair below this length.
  if (std::sqrt(right[0] * right[0] + right[1] * right[1]) > 0.00001f) {
    Unit3(right);
    up[0] = right[1] * d[2] - right[2] * d[1];
    up[1] = right[2] * d[0] - right[0] * d[2];
    up[2] = right[0] * d[1] - right[1] * d[0];
  } else {
    right[0] = 1, right[1] = 0, right[2] = 0;
    up[0] = 0, up[1] = 1, up[2] = 0;
  }
}

// Only position, direction and axes are written; near, far and the opening keep their values. A
// zero direction stays zero, since Unit3 does not divide by a zero length, and Axes then gives its
// fixed pair.
template <class C>
static int FillPV(C* c, float x, float y, float z, float dx, float dy, float dz) {
  c->position[0] = x, c->position[1] = y, c->position[2] = z;
  c->direction[0] = dx, c->direction[1] = dy, c->direction[2] = dz;
  Unit3(c->direction);
  Axes(c->direction, c->right, c->up);
  return 0;
}

int tvSetCameraPV(tvCamera* c, float x, float y, float z, float dx, float dy, float dz) {
  return FillPV(c, x, y, z, dx, dy, dz);
}
int tvSetCameraOrthoPV(tvCameraOrtho* c, float x, float y, float z, float dx, float dy, float dz) {
  return FillPV(c, x, y, z, dx, dy, dz);
}
// The angles are full openings in radians: tvResizeCameraViewport halves them before taking the
// tangent.
int tvSetCameraPVB(tvCamera* c, float x, float y, float z, float dx, float dy, float dz, float h, float v) {
  FillPV(c, x, y, z, dx, dy, dz);
  c->angleH = h;
  c->angleV = v;
  return 0;
}
int tvSetCameraOrthoPVB(tvCameraOrtho* c, float x, float y, float z, float dx, float dy, float dz, float w, float h) {
  FillPV(c, x, y, z, dx, dy, dz);
  c->halfW = w;
  c->halfH = h;
  return 0;
}

// The position must be set beforehand, because the direction is the point minus the stored
// position. A point equal to the position gives a zero direction.
template <class C>
static int LookAt(C* c, float x, float y, float z) {
  return FillPV(c, c->position[0], c->position[1], c->position[2], x - c->position[0], y - c->position[1],
                z - c->position[2]);
}
int tvSetCameraLookAt(tvCamera* c, float x, float y, float z) { return LookAt(c, x, y, z); }
int tvSetCameraOrthoLookAt(tvCameraOrtho* c, float x, float y, float z) { return LookAt(c, x, y, z); }

// ---- angular cameras

// The twelve words from near onward lie at offset 44 of an angular camera and 48 of a vector camera.
static_assert(offsetof(tvAngularCamera, nearZ) == 44 && offsetof(tvCamera, nearZ) == 48, "camera layouts");

// Form 1 is read as polar, any other value as eye and target.
template <class C, class A>
static void FromAngular(C* c, const A* a) {
  float d[3];
  if (a->form == 1) {
    float v[3];
    // v points from the target to the eye, hence the plus for the position and the minus for the
    // view direction.
    Kv3PolarToAlg(a->azimuth, a->elevation, v);
    for (int i = 0; i < 3; ++i) {
      d[i] = -v[i];
      c->position[i] = a->target[i] + a->distance * v[i];
    }
  } else {
    for (int i = 0; i < 3; ++i) {
      c->position[i] = a->eye[i];
      d[i] = a->target[i] - a->eye[i];
    }
    Unit3(d);
  }
  // One block of 48 bytes, so both structures must keep the same twelve words in the same order.
  // The static_assert catches a moved start, not a change of order behind it.
  std::memcpy(&c->nearZ, &a->nearZ, 12 * 4);
  std::memcpy(c->direction, d, sizeof d);
  float r0[3], u0[3];
  Axes(d, r0, u0);
  // Roll turns the level axes about the view direction, in radians. A quarter turn makes right the
  // old up, and up the old right negated.
  float cr = std::cos(a->roll), sr = std::sin(a->roll);
  for (int i = 0; i < 3; ++i) {
    c->right[i] = r0[i] * cr + u0[i] * sr;
    c->up[i] = u0[i] * cr - r0[i] * sr;
  }
}

void tvSetCameraFromAngular(tvCamera* c, const tvAngularCamera* a) { FromAngular(c, a); }
void tvSetCameraOrthoFromAngular(tvCameraOrtho* c, const tvAngularCameraOrtho* a) { FromAngular(c, a); }

// Does nothing unless the form is 0, so a second call is harmless. The target stays in place; only
// the description of the eye changes.
template <class A>
static void AlgToPolar(A* a) {
  if (a->form != 0) return;
  float v[3] = {a->eye[0] - a->target[0], a->eye[1] - a->target[1], a->eye[2] - a->target[2]};
  float d = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  a->distance = d;
  if (d > 0.0f) {
    for (float& x : v) x /= d;
    Kv3AlgToPolar(v, a->azimuth, a->elevation);
  } else {
    // An eye on its target has no direction: the camera is taken as looking straight down.
    a->azimuth = 0.0f;
    // Half pi puts the eye straight above the target.
    a->elevation = 1.5707964f;
  }
  a->form = 1;
}

// The inverse of AlgToPolar, guarded in the same way by the form.
template <class A>
static void PolarToAlg(A* a) {
  if (a->form != 1) return;
  float v[3];
  Kv3PolarToAlg(a->azimuth, a->elevation, v);
  for (int i = 0; i < 3; ++i) a->eye[i] = a->target[i] + a->distance * v[i];
  a->form = 0;
}

void tvSwapCameraAlgToPolar(tvAngularCamera* a) { AlgToPolar(a); }
void tvSwapCameraOrthoAlgToPolar(tvAngularCameraOrtho* a) { AlgToPolar(a); }
void tvSwapCameraPolarToAlg(tvAngularCamera* a) { PolarToAlg(a); }
void tvSwapCameraOrthoPolarToAlg(tvAngularCameraOrtho* a) { PolarToAlg(a); }

// Places the target at the given distance along the view direction, then converts, so the result
// is in polar form. Position (0, 0, 5), direction (0, 0, -1) and distance 5 give target (0, 0, 0).
template <class A, class C>
static void FromCamera(A* a, const C* c, float distance) {
  std::memcpy(&a->nearZ, &c->nearZ, 4 * 4);
  a->form = 0;
  for (int i = 0; i < 3; ++i) {
    a->eye[i] = c->position[i];
    a->target[i] = c->position[i] + distance * c->direction[i];
  }
  AlgToPolar(a);
}

void tvSetAngularCameraFromCamera(tvAngularCamera* a, const tvCamera* c, float distance) {
  FromCamera(a, c, distance);
}
void tvSetAngularCameraOrthoFromCameraOrtho(tvAngularCameraOrtho* a, const tvCameraOrtho* c, float distance) {
  FromCamera(a, c, distance);
}

// ---- splines

static float Clamp(unsigned n, float t) {
  float last = n > 0 ? float(n - 1) : 0.0f;
  // Written as a negated test so that a NaN also ends up at 0.
  if (!(t > 0.0f)) return 0.0f;
  return t > last ? last : t;
}

// t counts in cameras: its whole part names the segment from i1 to i2, while i0 and i3 are the
// outer neighbours, repeated at the ends. With n = 5, t = 2.3 gives 1, 2, 3, 4 and t = 3.5 gives
// 2, 3, 4, 4.
void SplineRange(unsigned& i0, unsigned& i1, unsigned& i2, unsigned& i3, unsigned n, float t) {
  if (n < 2) {
    // A path of one camera (or none) only ever names its first camera.
    i0 = i1 = i2 = i3 = 0;
    return;
  }
  unsigned last = n - 1;
  unsigned i = unsigned(Clamp(n, t));
  // For a very large n the conversion of n - 1 to float can round up, which would put the index
  // past the end.
  if (i > last) i = last;
  i0 = i == 0 ? 0 : i - 1;
  i1 = i;
  if (i >= n - 2) {
    i2 = i3 = last;
  } else {
    i2 = i + 1;
    i3 = i + 2;
  }
}

// Catmull-Rom weights: u = 0 gives p1 and u = 1 gives p2, so the path passes through its cameras.
// At u = 0.5 the weights are -0.0625, 0.5625, 0.5625 and -0.0625, which means results can
// overshoot the inputs.
static float Blend(float p0, float p1, float p2, float p3, float u) {
  float u2 = u * u, u3 = u2 * u;
  return 0.5f * ((2 * u2 - u - u3) * p0 + (2 - 5 * u2 + 3 * u3) * p1 + (4 * u2 + u - 3 * u3) * p2 + (u3 - u2) * p3);
}

static float Fraction(unsigned n, float t) {
  float c = Clamp(n, t);
  unsigned last = n > 0 ? n - 1 : 0;
  unsigned i = unsigned(c);
  if (i > last) i = last;
  return c - float(i);
}

void SplineFloat(float& out, float p0, float p1, float p2, float p3, unsigned n, float t) {
  // A nearly flat segment returns p1, so that the outer neighbours cannot bend it.
  if (std::fabs(p1 - p2) < 0.001f) {
    out = p1;
    return;
  }
  out = Blend(p0, p1, p2, p3, Fraction(n, t));
}

void Spline3Vector(float* out, const float* p0, const float* p1, const float* p2, const float* p3, unsigned n,
                   float t) {
  if (std::fabs(p1[0] - p2[0]) < 0.001f) {
    std::memmove(out, p1, 3 * sizeof(float));
    return;
  }
  float u = Fraction(n, t);
  // Collected in a local array because out may be one of the inputs.
  float r[3];
  for (int i = 0; i < 3; ++i) r[i] = Blend(p0[i], p1[i], p2[i], p3[i], u);
  std::memcpy(out, r, sizeof r);
}

template <class C>
static void Interpolate(C* out, const C* c0, const C* c1, const C* c2, const C* c3, unsigned n, float t) {
  // Starts from c0, so fields that are not blended below keep the values of c0. Working on a copy
  // lets out be one of the four cameras.
  C r = *c0;
  Spline3Vector(r.position, c0->position, c1->position, c2->position, c3->position, n, t);
  Spline3Vector(r.direction, c0->direction, c1->direction, c2->direction, c3->direction, n, t);
  Spline3Vector(r.up, c0->up, c1->up, c2->up, c3->up, n, t);
  const float* w0 = &c0->nearZ;
  const float* w1 = &c1->nearZ;
  const float* w2 = &c2->nearZ;
  const float* w3 = &c3->nearZ;
  float* w = &r.nearZ;
  // Treats the four floats from nearZ onward as an array, so they must stay adjacent in the
  // structure.
  for (int i = 0; i < 4; ++i) SplineFloat(w[i], w0[i], w1[i], w2[i], w3[i], n, t);
  Unit3(r.direction);
  Unit3(r.up);
  const float* d = r.direction;
  // Blended direction and up are no longer perpendicular. Right is taken as direction cross up,
  // then up is rebuilt as right cross direction, so the view direction is kept and up gives way.
  r.right[0] = d[1] * r.up[2] - d[2] * r.up[1];
  r.right[1] = d[2] * r.up[0] - d[0] * r.up[2];
  r.right[2] = d[0] * r.up[1] - d[1] * r.up[0];
  Unit3(r.right);
  r.up[0] = r.right[1] * d[2] - r.right[2] * d[1];
  r.up[1] = r.right[2] * d[0] - r.right[0] * d[2];
  r.up[2] = r.right[0] * d[1] - r.right[1] * d[0];
  *out = r;
}

void tvInterpolateCamera(tvCamera* out, const tvCamera* c0, const tvCamera* c1, const tvCamera* c2,
                         const tvCamera* c3, unsigned n, float t) {
  Interpolate(out, c0, c1, c2, c3, n, t);
}
void tvInterpolateCameraOrtho(tvCameraOrtho* out, const tvCameraOrtho* c0, const tvCameraOrtho* c1,
                              const tvCameraOrtho* c2, const tvCameraOrtho* c3, unsigned n, float t) {
  Interpolate(out, c0, c1, c2, c3, n, t);
}

// At t = 1.5 the result lies halfway between path[1] and path[2]. The path must hold at least one
// camera, since path[0] is read even when n is 0.
int tvGetCameraInterpolated(tvCamera* out, const tvCamera* path, unsigned n, float t) {
  unsigned i[4];
  SplineRange(i[0], i[1], i[2], i[3], n, t);
  Interpolate(out, &path[i[0]], &path[i[1]], &path[i[2]], &path[i[3]], n, t);
  return 1;
}
int tvGetCameraOrthoInterpolated(tvCameraOrtho* out, const tvCameraOrtho* path, unsigned n, float t) {
  unsigned i[4];
  SplineRange(i[0], i[1], i[2], i[3], n, t);
  Interpolate(out, &path[i[0]], &path[i[1]], &path[i[2]], &path[i[3]], n, t);
  return 1;
}
int tvGetCameraAngularInterpolated(tvCamera* out, const tvAngularCamera* path, unsigned n, float t) {
  unsigned i[4];
  SplineRange(i[0], i[1], i[2], i[3], n, t);
  tvCamera c[4];
  // Converting first means vectors are blended rather than angles, so an azimuth that wraps around
  // causes no long turn and the path may mix both forms.
  for (int k = 0; k < 4; ++k) tvSetCameraFromAngular(&c[k], &path[i[k]]);
  Interpolate(out, &c[0], &c[1], &c[2], &c[3], n, t);
  return 1;
}
int tvGetCameraAngularOrthoInterpolated(tvCameraOrtho* out, const tvAngularCameraOrtho* path, unsigned n, float t) {
  unsigned i[4];
  SplineRange(i[0], i[1], i[2], i[3], n, t);
  tvCameraOrtho c[4];
  for (int k = 0; k < 4; ++k) tvSetCameraOrthoFromAngular(&c[k], &path[i[k]]);
  Interpolate(out, &c[0], &c[1], &c[2], &c[3], n, t);
  return 1;
}

// ---- viewports

static void Viewport(float x, float y, float w, float h) { glViewport(GLint(x), GLint(y), GLsizei(w), GLsizei(h)); }

void tvResizeCameraViewport(tvCamera* c, float x, float y, float w, float h) {
  // Keeps the vertical opening and fits the horizontal one: the tangents of the half angles are in
  // the ratio w to h. A vertical opening of 90 degrees in 800 by 400 gives 2 atan 2, about 127
  // degrees. h must not be zero.
  c->angleH = 2.0f * std::atan(std::tan(c->angleV * 0.5f) * w / h);
  Viewport(x, y, w, h);
}
void tvResizeAngularCameraViewport(tvAngularCamera* a, float x, float y, float w, float h) {
  a->angleH = 2.0f * std::atan(std::tan(a->angleV * 0.5f) * w / h);
  Viewport(x, y, w, h);
}
void tvResizeCameraOrthoViewport(tvCameraOrtho* c, float x, float y, float w, float h) {
  // Half extents scale directly, without tangents: halfH 10 in 800 by 400 gives halfW 20.
  c->halfW = c->halfH * w / h;
  Viewport(x, y, w, h);
}
void tvResizeAngularCameraOrthoViewport(tvAngularCameraOrtho* a, float x, float y, float w, float h) {
  a->halfW = a->halfH * w / h;
  Viewport(x, y, w, h);
}
