/*
 * Holds a camera's placement, optics, screen window and exposure, and turns them into matrices for
 * drawing and for point transforms. Setters that affect the matrices clear _IsCompiled; Compile,
 * which most Begin calls run, rebuilds them. The const transforms read the matrices as they are,
 * so compile after a change and before using them. A curved lens alters only the eye-space depth,
 * so the outline functions cut straight edges into pieces, bend, clip at the near plane and then
 * project. Their scratch arrays are static and shared by all cameras, so these calls must not
 * overlap between threads.
 */
#include "camera/kvcamera.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "base/kvmatrix.h"
#include "gl/kvgl.h"

static const float kDegree = 0.0174532924f;
static const float kTol = 0.00001f;

float KvCamera::_VEdge0[KvCamera::EDGE_SCRATCH];
float KvCamera::_VEdge1[KvCamera::EDGE_SCRATCH];

void KvResolve2DegEquation(float a, float b, float c, uint32_t& count, float& x1, float& x2) {
  // With a close to zero the equation is treated as linear, and b must then be non-zero. Only x1
  // is set in this case.
  if (std::fabs(a) < 1e-7f) {
    count = 1;
    x1 = -c / b;
    return;
  }
  float d = b * b - 4.0f * a * c;
  if (d < 0.0f) {
    // x1 and x2 are left untouched here, so callers should give them values beforehand.
    count = 0;
    return;
  }
  // A tiny discriminant is reported as a single root, though both x1 and x2 are still written. For
  // positive a, x1 is the smaller: x*x - 3x + 2 gives 1 and 2.
  count = std::fabs(d) < 0.0005f ? 1 : 2;
  float s = std::sqrt(d);
  x1 = (-b - s) / (2.0f * a);
  x2 = (s - b) / (2.0f * a);
}

void KvSetScaleAndTranslate4Matrix(float* m, float sx, float sy, float sz, float tx, float ty, float tz) {
  KvSetScale4Matrix(m, sx, sy, sz);
  m[12] = tx;
  m[13] = ty;
  m[14] = tz;
}

// Takes radians and returns a unit vector; Kv3AlgToPolar goes the other way.
void Kv3PolarToAlg(float azimuth, float elevation, float* out) {
  float ce = std::cos(elevation);
  out[0] = std::cos(azimuth) * ce;
  out[1] = std::sin(azimuth) * ce;
  out[2] = std::sin(elevation);
}

static void Normalize3(float* v) {
  float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero vector stays zero instead of turning into NaN, unlike in KvNormalize3Vector.
  if (l > 0.0f) {
    v[0] /= l;
    v[1] /= l;
    v[2] /= l;
  }
}

static void Cross3(float* out, const float* a, const float* b) {
  // The results are held in locals so that out may be a or b.
  float x = a[1] * b[2] - a[2] * b[1];
  float y = a[2] * b[0] - a[0] * b[2];
  float z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

static float Length3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

KvCamera::KvCamera() {
  // Clears the whole object bytewise, so the class must stay free of virtual functions and of
  // members with constructors. Angles and film size remain zero, which gives the frustum no width:
  // set the optics before the first Compile.
  std::memset(this, 0, sizeof *this);
  _ImageScale[0] = _ImageScale[1] = 1.0f;
  _Near = 0.5f;
  _Far = 1000.0f;
  _FStop = 1.0f;
  _Exposure = 1.0f;
  _WhiteLum = 2.0f;
  _Spare1[0] = _Spare1[1] = 1.0f;
  CompileExposureVectorShader();
}

// ---- placement

void KvCamera::SetPosition(float x, float y, float z) {
  _P[0] = x;
  _P[1] = y;
  _P[2] = z;
  _IsCompiled = 0;
}

void KvCamera::SetU(float x, float y, float z) {
  _U[0] = x;
  _U[1] = y;
  _U[2] = z;
  Normalize3(_U);
  _IsCompiled = 0;
}

void KvCamera::SetV(float x, float y, float z) {
  _V[0] = x;
  _V[1] = y;
  _V[2] = z;
  Normalize3(_V);
  _IsCompiled = 0;
}

void KvCamera::SetW(float x, float y, float z) {
  _W[0] = x;
  _W[1] = y;
  _W[2] = z;
  Normalize3(_W);
  _IsCompiled = 0;
}

void KvCamera::SetU() {
  // The three axes follow U = V x W, V = W x U and W = U x V. The result is not normalized, so the
  // other two axes should already be unit length and perpendicular.
  Cross3(_U, _V, _W);
  _IsCompiled = 0;
}

void KvCamera::SetV() {
  Cross3(_V, _W, _U);
  _IsCompiled = 0;
}

void KvCamera::SetW() {
  Cross3(_W, _U, _V);
  _IsCompiled = 0;
}

void KvCamera::HeadUp() {
  // U is V turned a quarter in the horizontal plane, so the horizon stays level. V = (0, 1, 0)
  // gives U = (1, 0, 0) and W = (0, 0, 1).
  _U[0] = _V[1];
  _U[1] = -_V[0];
  _U[2] = 0.0f;
  if (Length3(_U) > kTol) {
    Normalize3(_U);
    Cross3(_W, _U, _V);
  } else {
    // Looking straight up or down leaves no horizontal part to turn, so fixed world axes are used.
    _U[0] = 1.0f;
    _U[1] = _U[2] = 0.0f;
    _W[0] = 0.0f;
    _W[1] = 1.0f;
    _W[2] = 0.0f;
  }
  _IsCompiled = 0;
}

void KvCamera::LookAt(float x, float y, float z) {
  _V[0] = x - _P[0];
  _V[1] = y - _P[1];
  _V[2] = z - _P[2];
  Normalize3(_V);
  HeadUp();
}

void KvCamera::LookInDirection(float x, float y, float z) {
  _V[0] = x;
  _V[1] = y;
  _V[2] = z;
  Normalize3(_V);
  HeadUp();
}

// ---- optics

static float Angle(float size, float focal) { return 2.0f * std::atan(size / (2.0f * focal)); }

void KvCamera::SetFocalAngleAndLength(float h, float v, float f) {
  _Focal = f;
  _AngleH = h * kDegree;
  _AngleV = v * kDegree;
  // The film size follows from the angles: f = 0.05 with h = 90 degrees gives a width of 0.1. The
  // diagonal angle is then taken from the film's diagonal.
  _FilmW = 2.0f * f * std::tan(_AngleH * 0.5f);
  _FilmH = 2.0f * f * std::tan(_AngleV * 0.5f);
  _AngleD = Angle(std::sqrt(_FilmW * _FilmW + _FilmH * _FilmH), f);
  _IsCompiled = 0;
}

void KvCamera::SetFocalAngleMaintainFilmSize(float d) {
  _AngleD = d * kDegree;
  // Inverts the formula in Angle for the film diagonal. The film size must be set first, as the
  // other two angles are derived from it and the new focal length.
  _Focal = std::sqrt(_FilmW * _FilmW + _FilmH * _FilmH) / (2.0f * std::tan(_AngleD * 0.5f));
  _AngleH = Angle(_FilmW, _Focal);
  _AngleV = Angle(_FilmH, _Focal);
  _IsCompiled = 0;
}

void KvCamera::SetFocalLengthMaintainFilmSize(float f) {
  _Focal = f;
  _AngleH = Angle(_FilmW, f);
  _AngleV = Angle(_FilmH, f);
  _AngleD = Angle(std::sqrt(_FilmW * _FilmW + _FilmH * _FilmH), f);
  _IsCompiled = 0;
}

void KvCamera::SetFilmSizeAndFocalAngle(float w, float h, float d) {
  _FilmW = w;
  _FilmH = h;
  SetFocalAngleMaintainFilmSize(d);
}

void KvCamera::SetFilmSizeAndFocalLength(float w, float h, float f) {
  _FilmW = w;
  _FilmH = h;
  SetFocalLengthMaintainFilmSize(f);
}

void KvCamera::SetFStop(float s) {
  _FStop = s;
  // Uses the focal length held at this moment, so set that first: 0.05 at stop 2 gives an aperture
  // of 0.025.
  _Aperture = _Focal / s;
  _IsCompiled = 0;
}

void KvCamera::SetAperture(float a) {
  _Aperture = a;
  _FStop = _Focal / a;
  _IsCompiled = 0;
}

void KvCamera::SetLensCurvilinearity(float k) {
  _K = k;
  _IsCompiled = 0;
}

void KvCamera::SetNear(float n) {
  _Near = n;
  _IsCompiled = 0;
}

void KvCamera::SetFar(float f) {
  _Far = f;
  _IsCompiled = 0;
}

void KvCamera::SetNearAndFar(const float* box) {
  float n = 1e30f, f = -1e30f;
  for (int i = 0; i < 8; ++i) {
    float c[3] = {box[(i & 1) ? 3 : 0], box[(i & 2) ? 4 : 1], box[(i & 4) ? 5 : 2]};
    float d[3] = {c[0] - _P[0], c[1] - _P[1], c[2] - _P[2]};
    float depth = d[0] * _V[0] + d[1] * _V[1] + d[2] * _V[2];
    // The same bending as in GetWorldToCamera3Vertex, written for positive depth. The distance is
    // never less than the depth, so a non-negative _K only moves corners away, and the plain depth
    // is a sufficient bound for the near plane.
    float curved = depth + (Length3(d) - depth) * _K * 0.5f;
    if (depth < n) n = depth;
    if (curved > f) f = curved;
  }
  // Limits far / near to 32000, so a far of 320 allows a near no smaller than 0.01. This also
  // keeps near positive when the box reaches behind the eye but still extends in front of it.
  float least = f * 0.00003125f;
  _Near = n > least ? n : least;
  _Far = f;
  _IsCompiled = 0;
}

void KvCamera::SetScreenTranslationAtNear(float l, float r, float t, float b) {
  _ScreenT[0] = l;
  _ScreenT[1] = r;
  _ScreenT[2] = t;
  _ScreenT[3] = b;
  _IsCompiled = 0;
}

void KvCamera::SetImageCenter(float u, float v) {
  _ImageCenter[0] = u;
  _ImageCenter[1] = v;
  _IsCompiled = 0;
}

void KvCamera::SetImageScale(float u, float v) {
  _ImageScale[0] = u;
  _ImageScale[1] = v;
  _IsCompiled = 0;
}

void KvCamera::SetCamera(uint32_t code) {
  struct Film {
    float w, h, sw, sh, aspect;
  };
  static const Film films[11] = {{0, 0, 0, 0, 0},
                                 {0.036f, 0.024f, 0, 0, 1},
                                 {0.02096f, 0.01529f, 0, 0, 1},
                                 {0.02096f, 0.01262f, 0, 0, 1},
                                 {0.02096f, 0.01133f, 0, 0, 1},
                                 {0.02096f, 0.01178f, 0, 0, 1},
                                 {0.02096f, 0.01572f, 720, 486, 0.9f},
                                 {0.02096f, 0.01572f, 720, 576, 1.0666666f},
                                 {0.02096f, 0.01572f, 720, 576, 1.0666666f},
                                 {0.02096f, 0.01178f, 1280, 720, 1},
                                 {0.02096f, 0.01178f, 1920, 1080, 1}};
  static const float focals[20] = {0,     0.015f, 0.020f, 0.024f, 0.028f, 0.035f, 0.050f, 0.085f, 0.135f, 0.200f,
                                   0.300f, 0.400f, 0.018f, 0.025f, 0.030f, 0.040f, 0.060f, 0,      0.180f, 0.250f};
  static const float stops[11] = {0, 1.4f, 2, 2.8f, 3.5f, 4, 5.6f, 8, 11, 16, 22};
  // The code packs three ten-bit indices. 5249025 is 1 + (6 << 10) + (5 << 20): film 0.036 by
  // 0.024, focal length 0.050 and stop 4. An index outside its table leaves the current setting
  // alone.
  uint32_t film = code & 0x3ff, focal = (code >> 10) & 0x3ff, stop = (code >> 20) & 0x3ff;
  if (film >= 1 && film <= 10) {
    const Film& f = films[film];
    _FilmW = f.w;
    _FilmH = f.h;
    if (f.sw > 0) {
      _ScreenW = f.sw;
      _ScreenH = f.sh;
    }
    _PixelAspect = f.aspect;
  }
  // Runs after the film is chosen, since the angles depend on its size, and before the stop, since
  // the aperture depends on the focal length. Entry 17 is excluded because its focal length is 0.
  if (focal >= 1 && focal <= 19 && focal != 17) SetFocalLengthMaintainFilmSize(focals[focal]);
  if (stop >= 1 && stop <= 10) {
    _FStop = stops[stop];
    _Aperture = _Focal / _FStop;
  } else if (stop == 32) {
    _FStop = 1e20f;
    _Aperture = 0.0f;
  }
  _IsCompiled = 0;
}

// ---- screen

void KvCamera::UpdatePixelAspect() {
  // The ratio of a pixel's width to its height on the film. A film of 0.036 by 0.024 on a screen
  // of 720 by 480 gives 0.00005 both ways, hence 1. With a zero size the old value is kept.
  if (_ScreenW != 0.0f && _ScreenH != 0.0f && _FilmH != 0.0f) _PixelAspect = (_FilmW / _ScreenW) / (_FilmH / _ScreenH);
}

void KvCamera::SetScreenSize(float w, float h) {
  _ScreenW = w;
  _ScreenH = h;
  _ScreenRatio = w / h;
  UpdatePixelAspect();
  _IsCompiled = 0;
}

void KvCamera::SetScreenRatioMaintainU(float ratio) {
  _ScreenRatio = ratio;
  _ScreenH = _ScreenW / ratio;
  UpdatePixelAspect();
  _IsCompiled = 0;
}

void KvCamera::SetScreenRatioMaintainV(float ratio) {
  _ScreenRatio = ratio;
  _ScreenW = ratio * _ScreenH;
  UpdatePixelAspect();
  _IsCompiled = 0;
}

void KvCamera::SetScreenUSizeMaintainPixelAspectRatio(float w) {
  _ScreenW = w;
  // Solves the UpdatePixelAspect formula for the height: film 0.036 by 0.024, aspect 1 and w = 720
  // give 480.
  _ScreenH = _FilmH / ((_FilmW / w) / _PixelAspect);
  _ScreenRatio = _ScreenW / _ScreenH;
  _IsCompiled = 0;
}

void KvCamera::SetScreenVSizeMaintainPixelAspectRatio(float h) {
  _ScreenH = h;
  _ScreenW = _FilmW / ((_FilmH / h) * _PixelAspect);
  _ScreenRatio = _ScreenW / _ScreenH;
  _IsCompiled = 0;
}

void KvCamera::SetScreenClipping(float u0, float v0, float d0, float u1, float v1, float d1) {
  _ClipBox[0] = u0;
  _ClipBox[1] = v0;
  _ClipBox[2] = d0;
  _ClipBox[3] = u1;
  _ClipBox[4] = v1;
  _ClipBox[5] = d1;
  _IsClip = 1;
  _IsCompiled = 0;
}

void KvCamera::ResetScreenClipping() {
  _IsClip = 0;
  _IsCompiled = 0;
  // Takes effect at once rather than at the next Begin, so a GL context must be current.
  glDisable(GL_SCISSOR_TEST);
}

void KvCamera::GetCurrentScreenBBox(float* out) const {
  static const float whole[6] = {-1, -1, -1, 1, 1, 1};
  std::memcpy(out, _IsClip ? _ClipBox : whole, 6 * sizeof(float));
}

void KvCamera::GetCurrentScreenBBoxP(float* out) const {
  GLint vp[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, vp);
  if (_IsClip) {
    // Maps -1..1 onto the viewport: with an origin of 0 and a width of 800, -0.5 becomes 0.25 *
    // 800 = 200.
    out[0] = (_ClipBox[0] * 0.5f + 0.5f) * vp[2] + vp[0];
    out[1] = (_ClipBox[1] * 0.5f + 0.5f) * vp[3] + vp[1];
    out[3] = (_ClipBox[3] * 0.5f + 0.5f) * vp[2] + vp[0];
    out[4] = (_ClipBox[4] * 0.5f + 0.5f) * vp[3] + vp[1];
  } else {
    out[0] = float(vp[0]);
    out[1] = float(vp[1]);
    out[3] = float(vp[0] + vp[2]);
    out[4] = float(vp[1] + vp[3]);
  }
  out[2] = _ClipBox[2];
  out[5] = _ClipBox[5];
}

// ---- exposure

void KvCamera::SetExposure(float e) {
  _Exposure = e;
  CompileExposureVectorShader();
}

void KvCamera::SetWhiteLuminance(float lw) {
  _WhiteLum = lw;
  CompileExposureVectorShader();
}

void KvCamera::CompileExposureVectorShader() {
  // With the defaults, exposure 1 and white 2, p is 0.25 and the constants are -1, 1.333, -1 and
  // 0.75. The last two are the reciprocals of the first two. Neither setting may be zero, as p
  // would be 1.
  double p = std::pow(2.0, -double(_Exposure) * double(_WhiteLum));
  float c[4] = {-_Exposure, float(1.0 / (1.0 - p)), -1.0f / _Exposure, float(1.0 - p)};
  // Each constant is repeated over four components so that it can be used as a whole vector.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) _ExposureC[i][j] = c[i];
}

// ---- compilation

static void Set(float* m, int row, int col, double v) { m[4 * col + row] = float(v); }

void KvCamera::Compile() {
  if (_IsCompiled) return;
  float r[16], t[16];
  KvIdentity4Matrix(r);
  for (int c = 0; c < 3; ++c) {
    // The rows are U, W and -V, so in eye space x runs along U, y along W, and points ahead of the
    // camera have negative z.
    r[4 * c + 0] = _U[c];
    r[4 * c + 1] = _W[c];
    r[4 * c + 2] = -_V[c];
  }
  KvSetTranslate4Matrix(t, -_P[0], -_P[1], -_P[2]);
  KvMul4Matrix(_M[M_VIEW], r, t);
  float rt[16];
  KvIdentity4Matrix(rt);
  // The transpose is the inverse of the rotation only while U, V and W are unit length and
  // mutually perpendicular. The setters that take components do not enforce the right angles.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rt[4 * j + i] = r[4 * i + j];
  KvSetTranslate4Matrix(t, _P[0], _P[1], _P[2]);
  KvMul4Matrix(_M[M_IVIEW], t, rt);

  double n = _Near, f = _Far;
  double hx = n * std::tan(double(_AngleH) * 0.5), hy = n * std::tan(double(_AngleV) * 0.5);
  // The screen translation moves each edge of the near window separately, so the frustum may be
  // off-centre. The opposite edges must not coincide, because their distances are divisors.
  double l = _ScreenT[0] - hx, rr = _ScreenT[1] + hx, tp = _ScreenT[2] + hy, b = _ScreenT[3] - hy;
  float fr[16], g[16];
  KvSetNull4Matrix(fr);
  Set(fr, 0, 0, 2 * n / (rr - l));
  Set(fr, 0, 2, (rr + l) / (rr - l));
  Set(fr, 1, 1, 2 * n / (tp - b));
  Set(fr, 1, 2, (tp + b) / (tp - b));
  Set(fr, 2, 2, (n + f) / (n - f));
  Set(fr, 2, 3, 2 * f * n / (n - f));
  Set(fr, 3, 2, -1);
  // g is the inverse of fr written out term by term, so a change to an entry of fr needs the
  // matching change here.
  KvSetNull4Matrix(g);
  Set(g, 0, 0, (rr - l) / (2 * n));
  Set(g, 0, 3, (rr + l) / (2 * n));
  Set(g, 1, 1, (tp - b) / (2 * n));
  Set(g, 1, 3, (tp + b) / (2 * n));
  Set(g, 2, 3, -1);
  Set(g, 3, 2, (n - f) / (2 * f * n));
  Set(g, 3, 3, (f + n) / (2 * f * n));

  float ts[16], s[16], tmp[16];
  KvSetTranslate4Matrix(ts, -_ImageCenter[0], -_ImageCenter[1], 0);
  KvSetScale4Matrix(s, _ImageScale[0], _ImageScale[1], 1);
  // The scale acts first and the shift after it. The shift is multiplied by w in clip space, so
  // after the division it amounts to exactly the image centre in screen units. The inverse below
  // undoes the two in reverse order and needs non-zero scales.
  KvMul4Matrix(tmp, ts, s);
  KvMul4Matrix(_M[M_PROJ], tmp, fr);
  KvSetScale4Matrix(s, 1.0f / _ImageScale[0], 1.0f / _ImageScale[1], 1);
  KvSetTranslate4Matrix(ts, _ImageCenter[0], _ImageCenter[1], 0);
  KvMul4Matrix(tmp, g, s);
  KvMul4Matrix(_M[M_IPROJ], tmp, ts);

  float h[16], hi[16];
  // h takes screen coordinates from -1..1 to 0..1, and hi takes them back.
  KvSetScaleAndTranslate4Matrix(h, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f);
  KvSetScaleAndTranslate4Matrix(hi, 2, 2, 2, -1, -1, -1);
  KvMul4Matrix(_M[M_TPROJ], h, _M[M_PROJ]);
  KvMul4Matrix(_M[M_ITPROJ], _M[M_IPROJ], hi);
  KvMul4Matrix(_M[M_VIEWPROJ], _M[M_PROJ], _M[M_VIEW]);
  KvMul4Matrix(_M[M_TVIEWPROJ], _M[M_TPROJ], _M[M_VIEW]);
  // The inverse of a product is the product of the inverses in reverse order: first back to eye
  // space, then to the world.
  KvMul4Matrix(_M[M_IVIEWPROJ], _M[M_IVIEW], _M[M_IPROJ]);
  KvMul4Matrix(_M[M_ITVIEWPROJ], _M[M_IVIEW], _M[M_ITPROJ]);
  _NearWindow[0] = float(2 * hx);
  _NearWindow[1] = float(2 * hy);
  _IsCompiled = 1;
}

void KvCamera::ApplyScissor() const {
  if (!_IsClip) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  // The rectangle is computed from the viewport in force now, so the viewport must be set before
  // Begin and not changed until End.
  GLint vp[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, vp);
  float x0 = float((_ClipBox[0] * 0.5 + 0.5) * vp[2] + vp[0]);
  float y0 = float((_ClipBox[1] * 0.5 + 0.5) * vp[3] + vp[1]);
  float x1 = float((_ClipBox[3] * 0.5 + 0.5) * vp[2] + vp[0]);
  float y1 = float((_ClipBox[4] * 0.5 + 0.5) * vp[3] + vp[1]);
  glScissor(GLint(x0), GLint(y0), GLsizei(x1 - x0), GLsizei(y1 - y0));
  glEnable(GL_SCISSOR_TEST);
}

void KvCamera::Begin(unsigned a, unsigned b) {
  Compile();
  // The view matrix goes on stack a and the projection on stack b. End must be given the same two
  // modes, or it pops the wrong stacks.
  glMatrixMode(a);
  glPushMatrix();
  glLoadMatrixf(_M[M_VIEW]);
  glMatrixMode(b);
  glPushMatrix();
  glLoadMatrixf(_M[M_PROJ]);
  ApplyScissor();
}

void KvCamera::Begin(unsigned mode) {
  Compile();
  glMatrixMode(mode);
  glPushMatrix();
  glLoadMatrixf(_M[M_VIEWPROJ]);
  ApplyScissor();
}

void KvCamera::BeginTextureSpace(unsigned mode) {
  Compile();
  glMatrixMode(mode);
  glPushMatrix();
  glLoadMatrixf(_M[M_TVIEWPROJ]);
  ApplyScissor();
}

// Neither compiles nor sets the scissor, so it suits points that are already in screen
// coordinates.
void KvCamera::BeginIdentity(unsigned mode) {
  glMatrixMode(mode);
  glPushMatrix();
  glLoadIdentity();
}

void KvCamera::End(unsigned a, unsigned b) {
  // Turns the scissor test off even if it was on before Begin.
  glDisable(GL_SCISSOR_TEST);
  glMatrixMode(a);
  glPopMatrix();
  glMatrixMode(b);
  glPopMatrix();
}

void KvCamera::End(unsigned mode) {
  glDisable(GL_SCISSOR_TEST);
  glMatrixMode(mode);
  glPopMatrix();
}

// ---- point transforms

void KvCamera::GetWorldToCamera3Vertex(float x, float y, float z, float* out) const {
  const float p[4] = {x, y, z, 1.0f};
  float e[4];
  KvMul4MatrixVector(e, _M[M_VIEW], p);
  float len = Length3(e);
  out[0] = e[0];
  out[1] = e[1];
  // Pushes a point deeper the further it lies off the axis: with _K = 1, (3, 0, -4) has length 5
  // and its depth becomes -4.5. On the axis ahead the length equals -z, so nothing changes.
  out[2] = e[2] - _K * 0.5f * (len + e[2]);
}

void KvCamera::GetCameraToScreen3Vertex(const float* e, float* out) const {
  const float p[4] = {e[0], e[1], e[2], 1.0f};
  float s[4];
  KvMul4MatrixVector(s, _M[M_PROJ], p);
  // w is -z of the eye point, so points on the eye plane would divide by zero; edges are clipped
  // at the near plane first.
  out[0] = s[0] / s[3];
  out[1] = s[1] / s[3];
  out[2] = s[2] / s[3];
}

// Eye point of a screen point: inverse projection, then all four components divided by w.
static void EyeOf(const float* iproj, const float* p, float* e) {
  KvMul4MatrixVector(e, iproj, p);
  float w = e[3];
  for (int i = 0; i < 4; ++i) e[i] /= w;
}

// The true eye depth of a curved-lens eye point (x, y, z').
static float CorrectedDepth(float k, const float* e) {
  // Undoes z' = d * z - a * t, where t is the unknown true distance. Putting z into t * t = x * x
  // + y * y + z * z gives the quadratic solved below. For k = 1 and (3, 0, -4.5) it becomes
  // linear, t is 5 and the depth is -4 again. k must not be 2, where d is zero.
  float a = k * 0.5f, d = 1.0f - a, c = 1.0f / (d * d);
  float x = e[0], y = e[1], z = e[2];
  uint32_t count = 0;
  float x1 = 0, x2 = 0, t;
  KvResolve2DegEquation(1.0f - a * a * c, -2.0f * a * c * z, -(x * x + y * y + c * z * z), count, x1, x2);
  if (count == 2) {
    // The distance is the non-negative root that puts the point in front of the eye. For k above 1 both roots
    // can be positive, and the larger one then lies behind the eye.
    bool ok1 = x1 >= 0.0f && z + a * x1 <= 0.0f, ok2 = x2 >= 0.0f && z + a * x2 <= 0.0f;
    if (ok1 && ok2) t = x1 < x2 ? x1 : x2;
    else if (ok1) t = x1;
    else if (ok2) t = x2;
    else t = x1 >= 0.0f ? x1 : x2;
  } else if (count == 1) {
    t = x1;
  } else {
    t = 0.0f;
  }
  return (z + a * t) / d;
}

// Leaves the lens curvature out, so it inverts the projection alone.
void KvCamera::GetLinearScreenToWorld3Vertex(const float* s, float* out) const {
  const float p[4] = {s[0], s[1], s[2], 1.0f};
  float e[4], w[4];
  EyeOf(_M[M_IPROJ], p, e);
  KvMul4MatrixVector(w, _M[M_IVIEW], e);
  out[0] = w[0] / w[3];
  out[1] = w[1] / w[3];
  out[2] = w[2] / w[3];
}

void KvCamera::GetLinearScreenToWorld4Vertex(const float* s, float* out) const {
  float e[4];
  EyeOf(_M[M_IPROJ], s, e);
  KvMul4MatrixVector(out, _M[M_IVIEW], e);
}

void KvCamera::GetScreenToWorld3Vertex(const float* s, float* out) const {
  const float p[4] = {s[0], s[1], s[2], 1.0f};
  float e[4], w[4];
  EyeOf(_M[M_IPROJ], p, e);
  // Bending changes only the depth, so x and y from the inverse projection are already right. A _K
  // up to kTol counts as a straight lens.
  if (_K > kTol) e[2] = CorrectedDepth(_K, e);
  KvMul4MatrixVector(w, _M[M_IVIEW], e);
  out[0] = w[0] / w[3];
  out[1] = w[1] / w[3];
  out[2] = w[2] / w[3];
}

void KvCamera::GetScreenToWorld4Vertex(const float* s, float* out) const {
  float e[4];
  EyeOf(_M[M_IPROJ], s, e);
  if (_K > kTol) e[2] = CorrectedDepth(_K, e);
  KvMul4MatrixVector(out, _M[M_IVIEW], e);
}

void KvCamera::GetXScreenToWorld3Vertex(const float* s, float* out) const {
  const float p[4] = {s[0], s[1], s[2], 1.0f};
  float e[4], w[4];
  EyeOf(_M[M_IPROJ], p, e);
  if (_K > kTol) {
    float depth = CorrectedDepth(_K, e);
    // Keeps the bent depth and moves x and y onto the straight ray through the true point: (3, 0,
    // -4.5) with true depth -4 becomes x = 3.375, and 3.375 / 4.5 equals 3 / 4.
    e[0] *= e[2] / depth;
    e[1] *= e[2] / depth;
  }
  KvMul4MatrixVector(w, _M[M_IVIEW], e);
  out[0] = w[0] / w[3];
  out[1] = w[1] / w[3];
  out[2] = w[2] / w[3];
}

void KvCamera::GetXScreenToWorld4Vertex(const float* s, float* out) const {
  float e[4];
  EyeOf(_M[M_IPROJ], s, e);
  if (_K > kTol) {
    float depth = CorrectedDepth(_K, e);
    e[0] *= e[2] / depth;
    e[1] *= e[2] / depth;
  }
  KvMul4MatrixVector(out, _M[M_IVIEW], e);
}

// ---- clipping and projections

int KvCamera::ClipCameraNear3Edge(float* A, float* B, const float* a, const float* b) const {
  // The result is a bit mask: 1 when a is kept, 2 when b is kept, 3 for both. On 0 the outputs are
  // not written.
  bool fa = a[2] <= -_Near, fb = b[2] <= -_Near;
  if (fa && fb) {
    std::memcpy(A, a, 3 * sizeof(float));
    std::memcpy(B, b, 3 * sizeof(float));
    return 3;
  }
  if (!fa && !fb) return 0;
  // The ends lie on different sides of the plane here, so the divisor cannot be zero. With near
  // 0.5, z from -1 to 0 gives t = 0.5.
  float t = (-_Near - a[2]) / (b[2] - a[2]);
  float m[3] = {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])};
  if (fa) {
    std::memcpy(A, a, 3 * sizeof(float));
    std::memcpy(B, m, 3 * sizeof(float));
    return 1;
  }
  std::memcpy(A, m, 3 * sizeof(float));
  std::memcpy(B, b, 3 * sizeof(float));
  return 2;
}

int KvCamera::ClipCameraNear4Edge(float* A, float* B, const float* a, const float* b) const {
  bool fa = a[2] <= -_Near, fb = b[2] <= -_Near;
  if (fa && fb) {
    std::memcpy(A, a, 4 * sizeof(float));
    std::memcpy(B, b, 4 * sizeof(float));
    return 3;
  }
  if (!fa && !fb) return 0;
  float t = (-_Near - a[2]) / (b[2] - a[2]);
  float m[4];
  // The fourth component is interpolated like the others, so it should hold something linear along
  // the edge.
  for (int i = 0; i < 4; ++i) m[i] = a[i] + t * (b[i] - a[i]);
  if (fa) {
    std::memcpy(A, a, 4 * sizeof(float));
    std::memcpy(B, m, 4 * sizeof(float));
    return 1;
  }
  std::memcpy(A, m, 4 * sizeof(float));
  std::memcpy(B, b, 4 * sizeof(float));
  return 2;
}

void KvCamera::SetNSegmentFromBiPoint(uint32_t n, const float* a, const float* b, float* out, uint32_t& count) {
  float step[4], p[4];
  for (int i = 0; i < 4; ++i) {
    step[i] = (b[i] - a[i]) / float(n);
    p[i] = a[i];
  }
  for (uint32_t s = 0; s < n; ++s) {
    // Appends after the vertices already counted, so the caller must zero count for a fresh array.
    // Each of the n segments writes its own two ends: 0 to 4 in two segments gives 0, 2, 2, 4. The
    // array needs 8 * n floats per call.
    float* at = out + 4 * size_t(count);
    for (int i = 0; i < 4; ++i) {
      at[i] = p[i];
      p[i] += step[i];
      at[4 + i] = p[i];
    }
    count += 2;
  }
}

void KvCamera::SubdivideLinear3Poly(uint32_t n, const float* poly, uint32_t m, float* out, uint32_t& count) {
  count = 0;
  for (uint32_t e = 0; e < m; ++e) {
    const float* s = poly + 3 * e;
    // The modulo closes the polygon. The end of an edge is not stored because the next edge starts
    // with it, so the result is m * n points.
    const float* t = poly + 3 * ((e + 1) % m);
    float step[3] = {(t[0] - s[0]) / float(n), (t[1] - s[1]) / float(n), (t[2] - s[2]) / float(n)};
    float p[3] = {s[0], s[1], s[2]};
    for (uint32_t j = 0; j < n; ++j) {
      std::memcpy(out + 3 * size_t(count), p, sizeof p);
      ++count;
      for (int i = 0; i < 3; ++i) p[i] += step[i];
    }
  }
}

uint32_t KvCamera::SegmentCount(float factor) const {
  float x = factor * (_K > 0.0f ? _K : 0.0f);
  float fl = std::floor(x);
  uint32_t n = uint32_t(fl) + 1;
  // Rounds up once more past the half: factor 4 with _K = 0.4 gives 1.6, hence 3 segments. A
  // straight lens gets 1.
  if (x - fl > 0.5f) ++n;
  return n;
}

static void Grow(float* out, const float* p) {
  for (int i = 0; i < 3; ++i) {
    if (p[i] < out[i]) out[i] = p[i];
    if (p[i] > out[3 + i]) out[3 + i] = p[i];
  }
}

// The screen box of edges between world corners, each edge cut into the segments the lens needs. The segments go
// through a scratch area sized for the edge at hand, so a strongly curved lens never writes past it.
void KvCamera::ProjectEdges(float* out, const float* corners, const int (*edges)[2], int edgeN) const {
  KvSetEmpty3BBox(out);
  uint32_t n = SegmentCount(4.0f);
  std::vector<float> heap;
  float* seg = _VEdge1;
  if (size_t(8) * n > EDGE_SCRATCH) {
    heap.resize(size_t(8) * n);
    seg = heap.data();
  }
  for (int e = 0; e < edgeN; ++e) {
    const float* c0 = corners + 3 * edges[e][0];
    const float* c1 = corners + 3 * edges[e][1];
    const float a[4] = {c0[0], c0[1], c0[2], 1.0f}, b[4] = {c1[0], c1[1], c1[2], 1.0f};
    uint32_t count = 0;
    SetNSegmentFromBiPoint(n, a, b, seg, count);
    for (uint32_t s = 0; s < count; s += 2) {
      float ea[3], eb[3], A[3], B[3], sa[3], sb[3];
      GetWorldToCamera3Vertex(seg + 4 * s, ea);
      GetWorldToCamera3Vertex(seg + 4 * (s + 1), eb);
      // Pieces wholly on the near side of the plane add nothing, so a box with no visible edge
      // leaves out as the empty box.
      if (!ClipCameraNear3Edge(A, B, ea, eb)) continue;
      GetCameraToScreen3Vertex(A, sa);
      GetCameraToScreen3Vertex(B, sb);
      Grow(out, sa);
      Grow(out, sb);
    }
  }
}

// Four edges of the lower ring, four of the upper, then four joining them. DrawWorldToScreen3BBox
// picks its colours by these groups of four.
static const int kBoxEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                     {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

void KvCamera::GetWorldToScreen3BBox(float* out, const float* box) const {
  float c[24];
  for (int i = 0; i < 8; ++i) {
    // The low two bits walk round the rectangle so that neighbours share an edge, as kBoxEdges
    // expects: corner 6 has q = 2 and takes the maximum on all three axes.
    int q = i & 3;
    c[3 * i + 0] = (q == 1 || q == 2) ? box[3] : box[0];
    c[3 * i + 1] = (q >= 2) ? box[4] : box[1];
    c[3 * i + 2] = i >= 4 ? box[5] : box[2];
  }
  ProjectEdges(out, c, kBoxEdges, 12);
}

// The eight corners may form any box-like solid, but they must come in the ring order of
// kBoxEdges.
void KvCamera::GetWorld3PBoxToScreen3BBox(float* out, const float* corners) const {
  ProjectEdges(out, corners, kBoxEdges, 12);
}

void KvCamera::GetBBoxFromVolumeProjection(float* out, const float* points, uint32_t count, const uint8_t* edges,
                                           uint32_t edgeCount) const {
  KvSetEmpty3BBox(out);
  std::vector<float> eye(size_t(count) * 4);
  // Points are bent once and shared by the edges. Edges are not subdivided here, so only their end
  // points follow the lens.
  for (uint32_t i = 0; i < count; ++i) GetWorldToCamera3Vertex(points + 3 * i, &eye[4 * i]);
  for (uint32_t e = 0; e < edgeCount; ++e) {
    uint32_t i0 = edges[2 * e], i1 = edges[2 * e + 1];
    // A pair that names a point beyond count is skipped.
    if (i0 >= count || i1 >= count) continue;
    float A[3], B[3], sa[3], sb[3];
    if (!ClipCameraNear3Edge(A, B, &eye[4 * i0], &eye[4 * i1])) continue;
    GetCameraToScreen3Vertex(A, sa);
    GetCameraToScreen3Vertex(B, sb);
    Grow(out, sa);
    Grow(out, sb);
  }
}

void KvCamera::GetWorldToScreen3Poly(float* out, uint32_t& count, const float* poly, uint32_t m) const {
  count = 0;
  if (m == 0) return;
  uint32_t n = SegmentCount(7.0f);
  std::vector<float> heap;
  float* ring = _VEdge0;
  if (size_t(3) * m * n > EDGE_SCRATCH) {
    heap.resize(size_t(3) * m * n);
    ring = heap.data();
  }
  uint32_t r = 0;
  SubdivideLinear3Poly(n, poly, m, ring, r);
  for (uint32_t i = 0; i < r; ++i) {
    float ea[3], eb[3], A[3], B[3];
    GetWorldToCamera3Vertex(ring + 3 * i, ea);
    GetWorldToCamera3Vertex(ring + 3 * ((i + 1) % r), eb);
    int c = ClipCameraNear3Edge(A, B, ea, eb);
    if (c == 0) continue;
    GetCameraToScreen3Vertex(A, out + 3 * size_t(count++));
    // Where an edge leaves the visible side, its clipped end must be stored, as no later edge
    // starts there. In the other cases the end is the start of the next piece. A piece writes at
    // most two points, which sets the room out needs.
    if (c == 1) GetCameraToScreen3Vertex(B, out + 3 * size_t(count++));
  }
}

int KvCamera::IsIntersection3BBox(float* out, const float* box) const {
  float s[6], c[6];
  GetWorldToScreen3BBox(s, box);
  if (out) std::memcpy(out, s, sizeof s);
  GetCurrentScreenBBox(c);
  for (int i = 0; i < 3; ++i)
    if (s[i] > s[3 + i] + kTol) return 0;
  bool overlap = true, inside = true;
  for (int i = 0; i < 3; ++i) {
    if (!(s[3 + i] > c[i] && s[i] < c[3 + i])) overlap = false;
    // The overlap test is strict, so a flat box lying exactly on the window's border would fail
    // it; the inside test accepts that box.
    if (!(s[i] >= c[i] && s[3 + i] <= c[3 + i])) inside = false;
  }
  return overlap || inside ? 1 : 0;
}

void KvCamera::DrawWorldToScreen3BBox(const float* box) const {
  float c[8][3];
  for (int i = 0; i < 8; ++i) {
    int q = i & 3;
    float w[3] = {(q == 1 || q == 2) ? box[3] : box[0], q >= 2 ? box[4] : box[1], i >= 4 ? box[5] : box[2]};
    GetWorldToCamera3Vertex(w, c[i]);
  }
  static const float colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int e = 0; e < 12; ++e) {
    if (e % 4 == 0) glColor3fv(colours[e / 4]);
    float A[3], B[3], sa[3], sb[3];
    if (!ClipCameraNear3Edge(A, B, c[kBoxEdges[e][0]], c[kBoxEdges[e][1]])) continue;
    GetCameraToScreen3Vertex(A, sa);
    GetCameraToScreen3Vertex(B, sb);
    glBegin(GL_LINES);
    // The vertices are already projected, so the matrices in force should be identity, as
    // BeginIdentity sets them.
    glVertex3fv(sa);
    glVertex3fv(sb);
    glEnd();
  }
}

static bool Near(float a, float b) { return std::fabs(a - b) < kTol; }  // false for NaN
static bool NearN(const float* a, const float* b, int n) {
  for (int i = 0; i < n; ++i)
    if (!Near(a[i], b[i])) return false;
  return true;
}
static bool Same(float a, float b) { return a == b; }  // false for NaN

// Returns 1 at the first difference. Placement, film and screen sizes may differ by less than
// kTol, while lens, range and exposure values must match exactly. A NaN in a compared float makes
// a camera differ even from itself. The compiled matrices, _IsCompiled and _AngleD take no part.
int KvCamera::operator!=(const KvCamera& o) const {
  if (!NearN(_P, o._P, 3) || !NearN(_U, o._U, 3) || !NearN(_V, o._V, 3) || !NearN(_W, o._W, 3)) return 1;
  if (!Near(_AngleH, o._AngleH) || !Near(_AngleV, o._AngleV) || !Near(_FilmW, o._FilmW) || !Near(_FilmH, o._FilmH))
    return 1;
  if (!NearN(_ImageScale, o._ImageScale, 2) || !NearN(_ImageCenter, o._ImageCenter, 2) ||
      !NearN(_ScreenT, o._ScreenT, 4) || !Near(_ScreenW, o._ScreenW) || !Near(_ScreenH, o._ScreenH))
    return 1;
  if (!Same(_Focal, o._Focal) || !Same(_Near, o._Near) || !Same(_Far, o._Far) || !Same(_K, o._K) ||
      !Same(_FStop, o._FStop) || !Same(_Aperture, o._Aperture) || !Same(_Spare0, o._Spare0) ||
      !Same(_ScreenRatio, o._ScreenRatio) || !Same(_PixelAspect, o._PixelAspect) || _IsClip != o._IsClip ||
      !Same(_Exposure, o._Exposure) || !Same(_WhiteLum, o._WhiteLum) || !Same(_Spare1[0], o._Spare1[0]) ||
      !Same(_Spare1[1], o._Spare1[1]))
    return 1;
  // The clip box is compared even while clipping is off.
  if (!KvIsEqual3BBox(_ClipBox, o._ClipBox)) return 1;
  return 0;
}
