/*
 * Builds a unit-radius half dome of vertex-coloured quads, paints a sky gradient with an optional
 * sun into it, and draws it centred on or near a camera's eye. Construct comes first: it pushes
 * five faces of a half cube onto the sphere, cutting each into chunks with their own buffers and
 * bounding box, and adds a line ring at z = 0. The GenerateSkyColor overloads then compare their
 * arguments with the stored ones and rewrite the vertex colours in place when something changed.
 * The Call overloads narrow the camera's depth range around the dome, skip chunks whose box misses
 * the view, and put the range back. They draw without depth test or depth writes, so the scene has
 * to be drawn after the dome to cover it.
 */
#include "camera/kvskydome.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "base/kverror.h"
#include "base/kvmatrix.h"
#include "camera/kvcamera.h"
#include "gl/kvglprogram.h"
#include "gl/kvgltexture.h"
#include "scene/kvscenecam.h"

static const uint32_t kChunkLayout = KV_VTX_POSITION3 | KV_VTX_COLOR4B;  // 0x1001
static const uint32_t kChunkIndex = KV_IDX_16 | KV_IDX_QUADS;           // 17
static const uint32_t kRingIndex = KV_IDX_16 | KV_IDX_LINES;            // 5
// Twelve bytes of float position, then four colour bytes. GenerateChunk writes alpha at byte 15
// and Recolour writes RGB from byte 12, so these offsets must change together with the layout.
static const uint32_t kChunkVertexSize = 16;

// Normalises in place; a zero vector is left as it is instead of being divided by zero.
static void Unit(float* v) {
  float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (l > 0.0f) {
    v[0] /= l;
    v[1] /= l;
    v[2] /= l;
  }
}

KvSkyDome::KvSkyDome()
    : _Res(255),
      _Level(255),
      _VO(nullptr),
      _IO(nullptr),
      _Box(nullptr),
      _ChunkMax(0),
      _ChunkN(0),
      _VtxPerChunk(0),
      _IdxPerChunk(0),
      _IsReady(0),
      _HVtxCursor(nullptr),
      _HIdxCursor(nullptr),
      _HVtxN(0) {
  ResetCache();
}

KvSkyDome::~KvSkyDome() {
  Destroy();
  _HIO.Destroy();
  _HVO.Destroy();
}

// The -1 entries act as "nothing stored yet": no colour or exponent in normal use equals them, so
// the first full GenerateSkyColor call does not return early. Destroy relies on this too, because
// freshly built chunks start black and need repainting even when the sky parameters have not
// changed.
void KvSkyDome::ResetCache() {
  for (float* c : {_SunDir, _SunRGB, _HaloRGB, _ZenithRGB, _HorizonRGB}) c[0] = c[1] = c[2] = -1.0f;
  _SunExp = _HaloExp = -1.0f;
  _HorizonExp = 4.0f;
}

void KvSkyDome::Destroy() {
  _Res = _Level = 255;
  // The three arrays exist together or are all null, which Construct keeps true when an allocation
  // fails, so testing one is enough.
  if (_VO) {
    for (uint32_t i = _ChunkN; i-- > 0;) {
      _VO[i].Destroy();
      _IO[i].Destroy();
    }
    delete[] _VO;
    delete[] _IO;
    delete[] _Box;
  }
  _VO = nullptr;
  _IO = nullptr;
  _Box = nullptr;
  _ChunkMax = _ChunkN = 0;
  _HVO.Destroy();
  _HIO.Destroy();
  _HVtxCursor = nullptr;
  _HIdxCursor = nullptr;
  _HVtxN = 0;
  ResetCache();
  _IsReady = 0;
}

// r is the subdivision depth of a whole cube face and c the part of it spent on cutting the face
// into chunks; the remaining d = r - c levels become the grid inside a chunk. Chunk indices are
// 16-bit, so d has to stay at 7 or below: 129 x 129 vertices fit, 257 x 257 do not.
int KvSkyDome::Construct(uint8_t r, uint8_t c) {
  Destroy();
  if (r < c) r = c;  // a negative subdivision depth has no meaning
  _Res = r;
  _Level = c;
  uint32_t d = uint32_t(r - c);
  // With r = 5 and c = 2: 5 faces x 16 = 80 chunks, each with 9 x 9 = 81 vertices and 8 x 8 quads,
  // which is 256 indices.
  _ChunkMax = 5u << (2 * c);
  _VtxPerChunk = ((1u << d) + 1) * ((1u << d) + 1);
  _IdxPerChunk = 1u << (2 * (d + 1));
  _VO = new (std::nothrow) KvGLServerVertexObject[_ChunkMax];
  _IO = new (std::nothrow) KvGLServerIndexObject[_ChunkMax];
  _Box = new (std::nothrow) float[size_t(6) * _ChunkMax];
  if (!_VO || !_IO || !_Box) {
    delete[] _VO;
    delete[] _IO;
    delete[] _Box;
    _VO = nullptr;
    _IO = nullptr;
    _Box = nullptr;
    _ChunkMax = 0;
    return 0;
  }
  _ChunkN = 0;

  // The horizon ring: 2^r points a side and a closing point, one line per step.
  uint32_t side = 1u << r;
  // For r = 5 a side has 32 points, so the ring takes 129 vertices and 256 indices; at two bytes
  // each that is the 512 bytes (16 * side) reserved in _HIO below.
  std::vector<float> ring(size_t(3) * (4 * side + 1));
  std::vector<uint16_t> lines(size_t(8) * side);
  _HVtxCursor = ring.data();
  _HIdxCursor = lines.data();
  _HVtxN = 0;
  // Each side starts where the previous one ends. A side emits its start point but not its end
  // point, so only the very last corner has to be appended by hand as the closing vertex.
  static const float sides[4][6] = {
      {-1, -1, 0, -1, 1, 0}, {-1, 1, 0, 1, 1, 0}, {1, 1, 0, 1, -1, 0}, {1, -1, 0, -1, -1, 0}};
  for (const auto& s : sides) GenerateHorizonRec(0, s);
  float closing[3] = {-1, -1, 0};
  Unit(closing);
  std::memcpy(_HVtxCursor, closing, sizeof closing);
  _HVtxCursor += 3;
  ++_HVtxN;
  uint32_t first = 0;
  int ok = _HVO.Construct(4 * side + 1, KV_VTX_POSITION3) && _HVO.Add(ring.data(), _HVtxN, first) &&
           _HIO.Construct(16 * side) &&
           _HIO.Add(kRingIndex, lines.data(), uint32_t(_HIdxCursor - lines.data()), 0, first, 1);
  // The cursors point into vectors local to this method, so they must not outlive it; a null
  // cursor also turns GenerateHorizonChunk into a no-op.
  _HVtxCursor = nullptr;
  _HIdxCursor = nullptr;

  // Four walls from z = 0 to 1 and the top of a half cube. The corners run round each face, and
  // GenerateRec and GenerateChunk depend on that order.
  static const float faces[5][12] = {{-1, -1, 0, -1, -1, 1, 1, -1, 1, 1, -1, 0},
                                     {1, -1, 0, 1, -1, 1, 1, 1, 1, 1, 1, 0},
                                     {1, 1, 0, 1, 1, 1, -1, 1, 1, -1, 1, 0},
                                     {-1, 1, 0, -1, 1, 1, -1, -1, 1, -1, -1, 0},
                                     {-1, -1, 1, -1, 1, 1, 1, 1, 1, 1, -1, 1}};
  for (const auto& f : faces) GenerateRec(0, f);
  _IsReady = 1;
  return ok;
}

// ---- generators

void KvSkyDome::GenerateRec(uint8_t depth, const float* P) {
  float q[12];
  std::memcpy(q, P, sizeof q);
  // Splits the quad into four, recursing for three of them and looping on the fourth. Every child
  // keeps its corners in the parent's order. Midpoints stay on the flat cube face here; the push
  // onto the sphere waits until GenerateChunk.
  while (depth != _Level) {
    ++depth;
    float m01[3], m12[3], m23[3], m30[3], c[3];
    for (int i = 0; i < 3; ++i) {
      m01[i] = 0.5f * (q[i] + q[3 + i]);
      m12[i] = 0.5f * (q[3 + i] + q[6 + i]);
      m23[i] = 0.5f * (q[6 + i] + q[9 + i]);
      m30[i] = 0.5f * (q[9 + i] + q[i]);
      c[i] = 0.25f * (q[i] + q[3 + i] + q[6 + i] + q[9 + i]);
    }
    float a[12], b[12], d[12];
    for (int i = 0; i < 3; ++i) {
      a[i] = q[i], a[3 + i] = m01[i], a[6 + i] = c[i], a[9 + i] = m30[i];
      b[i] = m01[i], b[3 + i] = q[3 + i], b[6 + i] = m12[i], b[9 + i] = c[i];
      d[i] = c[i], d[3 + i] = m12[i], d[6 + i] = q[6 + i], d[9 + i] = m23[i];
    }
    GenerateRec(depth, a);
    GenerateRec(depth, b);
    GenerateRec(depth, d);
    float last[12];
    for (int i = 0; i < 3; ++i) last[i] = m30[i], last[3 + i] = c[i], last[6 + i] = m23[i], last[9 + i] = q[9 + i];
    std::memcpy(q, last, sizeof q);
  }
  GenerateChunk(uint8_t(_Res - _Level), q);
}

void KvSkyDome::GenerateChunk(uint8_t k, const float* P) {
  // Five faces with 4^_Level leaves each fill the arrays exactly, so this guards against writing
  // past them if the face table or the recursion is changed alone.
  if (_ChunkN >= _ChunkMax) {
    KvError("Tavrel error (S0001)");
    return;
  }
  uint32_t n = 1u << k;
  float* box = _Box + 6 * size_t(_ChunkN);
  KvSetEmpty3BBox(box);
  std::vector<unsigned char> vtx(size_t(n + 1) * (n + 1) * kChunkVertexSize, 0);
  // L walks the edge from corner 0 to corner 1 and R the edge from corner 3 to corner 2; each row
  // is then interpolated from L to R.
  float L[3], R[3], stepL[3], stepR[3];
  for (int i = 0; i < 3; ++i) {
    L[i] = P[i];
    R[i] = P[9 + i];
    stepL[i] = (P[3 + i] - P[i]) / float(n);
    stepR[i] = (P[6 + i] - P[9 + i]) / float(n);
  }
  for (uint32_t row = 0; row <= n; ++row) {
    float p[3] = {L[0], L[1], L[2]}, step[3];
    for (int i = 0; i < 3; ++i) step[i] = (R[i] - L[i]) / float(n);
    for (uint32_t col = 0; col <= n; ++col) {
      // Normalises a copy, because p has to keep stepping evenly across the flat face.
      float v[3] = {p[0], p[1], p[2]};
      Unit(v);
      unsigned char* at = vtx.data() + (size_t(row) * (n + 1) + col) * kChunkVertexSize;
      std::memcpy(at, v, sizeof v);
      // Only alpha is set here; RGB stays zero until Recolour runs, which leaves alpha alone.
      at[15] = 255;
      // The box is taken from the normalised points. The quads between them are flat, so they stay
      // inside it as well.
      for (int i = 0; i < 3; ++i) {
        if (v[i] < box[i]) box[i] = v[i];
        if (v[i] > box[3 + i]) box[3 + i] = v[i];
        p[i] += step[i];
      }
    }
    for (int i = 0; i < 3; ++i) {
      L[i] += stepL[i];
      R[i] += stepR[i];
    }
  }
  std::vector<uint16_t> idx;
  idx.reserve(size_t(4) * n * n);
  for (uint32_t i = 0; i < n; ++i) {
    // E and F are the first vertices of two neighbouring rows. With n = 8, i = 1 and j = 0 the
    // quad is 9, 18, 19, 10.
    uint32_t E = i * (n + 1), F = E + n + 1;
    for (uint32_t j = 0; j < n; ++j) {
      idx.push_back(uint16_t(E + j));
      idx.push_back(uint16_t(F + j));
      idx.push_back(uint16_t(F + j + 1));
      idx.push_back(uint16_t(E + j + 1));
    }
  }
  KvGLServerVertexObject& vo = _VO[_ChunkN];
  KvGLServerIndexObject& io = _IO[_ChunkN];
  uint32_t first = 0;
  vo.Construct((n + 1) * (n + 1), kChunkLayout);
  vo.Add(vtx.data(), (n + 1) * (n + 1), first);
  io.Construct(uint32_t(idx.size() * 2));
  io.Add(kChunkIndex, idx.data(), uint32_t(idx.size()), 0, first, 1);
  ++_ChunkN;
}

void KvSkyDome::GenerateHorizonRec(uint8_t depth, const float* AB) {
  float e[6];
  std::memcpy(e, AB, sizeof e);
  // The first half is finished before the second so that points are written in order round the
  // ring; the line indices join each vertex to the one written next.
  while (depth != _Level) {
    ++depth;
    float m[3] = {0.5f * (e[0] + e[3]), 0.5f * (e[1] + e[4]), 0.5f * (e[2] + e[5])};
    const float half[6] = {e[0], e[1], e[2], m[0], m[1], m[2]};
    GenerateHorizonRec(depth, half);
    e[0] = m[0];
    e[1] = m[1];
    e[2] = m[2];
  }
  GenerateHorizonChunk(uint8_t(_Res - _Level), e);
}

void KvSkyDome::GenerateHorizonChunk(uint8_t k, const float* AB) {
  if (!_HVtxCursor) return;
  uint32_t n = 1u << k;
  // Stops before the end point, which the next chunk or the closing vertex supplies. The last line
  // written therefore refers to a vertex that does not exist yet.
  for (uint32_t i = 0; i < n; ++i) {
    float p[3];
    for (int c = 0; c < 3; ++c) p[c] = AB[c] + float(i) * (AB[3 + c] - AB[c]) / float(n);
    Unit(p);
    std::memcpy(_HVtxCursor, p, sizeof p);
    _HVtxCursor += 3;
    *_HIdxCursor++ = _HVtxN;
    *_HIdxCursor++ = uint16_t(_HVtxN + 1);
    ++_HVtxN;
  }
}

// ---- colours

static bool Same(const float* a, const float* b, int n) {
  // Written as a negated <= so that a NaN counts as different and never passes for an unchanged
  // value.
  for (int i = 0; i < n; ++i)
    if (!(std::fabs(a[i] - b[i]) <= 0.00001f)) return false;
  return true;
}

// Clamps before the cast because the sun and halo are added on top of the gradient and can exceed
// 1. The cast truncates: 0.5 gives 127.
static unsigned char Channel(double v) {
  if (v < 0.0) v = 0.0;
  if (v > 1.0) v = 1.0;
  return static_cast<unsigned char>(v * 255.0);
}

void KvSkyDome::GetSkyColorWithoutSun(const float* v, unsigned char* out) const {
  float azimuth = 0, elevation = 0;
  Kv3AlgToPolar(v, azimuth, elevation);
  // Rescales an elevation in radians so that 0 at the horizon stays 0 and a quarter turn becomes
  // 1. Halfway up, a = 0.5, and with the default exponent of 4 h = 0.0625: about 6% horizon colour
  // and 94% zenith colour. A larger exponent keeps the horizon colour in a thinner band.
  double a = double(elevation) * 0.63661975;
  double h = std::pow(1.0 - a, double(_HorizonExp));
  for (int i = 0; i < 3; ++i) out[i] = Channel((1.0 - h) * _ZenithRGB[i] + h * _HorizonRGB[i]);
}

void KvSkyDome::GetSkyColor(const float* v, unsigned char* out) const {
  float azimuth = 0, elevation = 0;
  Kv3AlgToPolar(v, azimuth, elevation);
  double a = double(elevation) * 0.63661975;
  double h = std::pow(1.0 - a, double(_HorizonExp));
  // For unit vectors g is the squared length of v + _SunDir: 0 when v points exactly against
  // _SunDir and 4 when it points along it. The glow thus peaks opposite the stored direction. At
  // right angles g = 2, and an exponent of 1 leaves exp(-4), about 0.018; larger exponents give a
  // smaller spot.
  double g = 2.0 * (double(v[0]) * _SunDir[0] + double(v[1]) * _SunDir[1] + double(v[2]) * _SunDir[2] + 1.0);
  double sun = std::exp(-(g * _SunExp) * (g * _SunExp));
  double halo = std::exp(-(g * _HaloExp) * (g * _HaloExp));
  for (int i = 0; i < 3; ++i)
    out[i] = Channel((1.0 - h) * _ZenithRGB[i] + h * _HorizonRGB[i] + sun * _SunRGB[i] + halo * _HaloRGB[i]);
}

void KvSkyDome::Recolour(int withSun) {
  for (uint32_t c = 0; c < _ChunkN; ++c) {
    KvGLServerVertexObject& vo = _VO[c];
    vo.BeginAccess();
    unsigned char* data = vo.GetFirstPtr();
    // Positions are read back from the buffer itself, since no copy is kept in memory; a null
    // pointer skips the chunk.
    for (uint32_t i = 0; data && i < vo._Count; ++i) {
      unsigned char* at = data + size_t(i) * kChunkVertexSize;
      float p[3];
      std::memcpy(p, at, sizeof p);
      if (withSun) GetSkyColor(p, at + 12);
      else GetSkyColorWithoutSun(p, at + 12);
    }
    vo.EndAccess();
  }
  _IsReady = 1;
}

void KvSkyDome::GenerateSkyColor(const float* sun, const float* sunRGB, float sunExp, const float* haloRGB,
                                 float haloExp, const float* zenithRGB, const float* horizonRGB, float horizonExp) {
  if (Same(sun, _SunDir, 3) && Same(sunRGB, _SunRGB, 3) && Same(&sunExp, &_SunExp, 1) &&
      Same(haloRGB, _HaloRGB, 3) && Same(&haloExp, &_HaloExp, 1) && Same(zenithRGB, _ZenithRGB, 3) &&
      Same(horizonRGB, _HorizonRGB, 3) && Same(&horizonExp, &_HorizonExp, 1))
    return;
  std::memcpy(_SunDir, sun, sizeof _SunDir);
  std::memcpy(_SunRGB, sunRGB, sizeof _SunRGB);
  std::memcpy(_HaloRGB, haloRGB, sizeof _HaloRGB);
  std::memcpy(_ZenithRGB, zenithRGB, sizeof _ZenithRGB);
  std::memcpy(_HorizonRGB, horizonRGB, sizeof _HorizonRGB);
  _SunExp = sunExp;
  _HaloExp = haloExp;
  _HorizonExp = horizonExp;
  Recolour(1);
}

// Moves the sun only. The colours and exponents come from the stored values, so the full overload
// has to run first: with the -1 colours of a reset, every channel clamps to black.
void KvSkyDome::GenerateSkyColor(const float* sun) {
  if (Same(sun, _SunDir, 3)) return;
  std::memcpy(_SunDir, sun, sizeof _SunDir);
  Recolour(1);
}

void KvSkyDome::GenerateSkyColor(const float* zenithRGB, const float* horizonRGB, float horizonExp) {
  if (Same(zenithRGB, _ZenithRGB, 3) && Same(horizonRGB, _HorizonRGB, 3) && Same(&horizonExp, &_HorizonExp, 1))
    return;
  std::memcpy(_ZenithRGB, zenithRGB, sizeof _ZenithRGB);
  std::memcpy(_HorizonRGB, horizonRGB, sizeof _HorizonRGB);
  _HorizonExp = horizonExp;
  // Repaints with the gradient alone, leaving the stored sun and halo values untouched but out of
  // the result.
  Recolour(0);
}

// ---- drawing

// Draws the chunks whose box, placed by `place`, passes the camera's test.
template <class Test, class Place>
static void DrawVisibleChunks(KvSkyDome& dome, uint32_t layout, Test test, Place place) {
  // The test needs world-space boxes while the stored ones are relative to the dome, so `place`
  // has to repeat whatever translation, scale or mirroring the caller put on the modelview matrix.
  KvGLServerVertexObject::Begin();
  for (uint32_t c = 0; c < dome._ChunkN; ++c) {
    float box[6];
    place(dome.ChunkBox(c), box);
    if (!test(box)) continue;
    dome._VO[c].Call(layout);
    dome._IO[c].Call(kChunkIndex);
  }
  KvGLServerVertexObject::End();
}

static void DrawRing(KvSkyDome& dome) {
  KvGLServerVertexObject::Begin();
  dome._HVO.Call(KV_VTX_POSITION3);
  dome._HIO.Call(kRingIndex);
  KvGLServerVertexObject::End();
}

// Ends what each Call overload began and pops the one modelview matrix it pushed. Depth test and
// depth writes are switched on whatever they were before; face culling stays off.
static void Leave() {
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void KvSkyDome::Call(KvSceneCam& cam, uint32_t flags) {
  float n = cam._Near, f = cam._Far;
  // The dome has radius 1 round the eye, so this range holds it whatever the scene's own near and
  // far are.
  cam._Near = 0.01f;
  cam._Far = 3.0f;
  cam.Begin(GL_PROJECTION);
  const float* P = cam._Eye;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glTranslatef(P[0], P[1], P[2]);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  auto test = [&](const float* box) { return cam.IsIntersection(box); };
  // Sky wins when both flags are set; the ground is drawn only without it. The horizon ring is
  // independent of both.
  if (flags & KV_DOME_SKY) {
    DrawVisibleChunks(*this, kChunkLayout, test, [&](const float* b, float* o) {
      for (int i = 0; i < 6; ++i) o[i] = b[i] + P[i % 3];
    });
  } else if (flags & KV_DOME_GROUND) {
    glPushMatrix();
    // The ground is the same dome mirrored in z. The shift is applied before the mirror, so it
    // ends up raising the mirrored dome by 0.001.
    glScalef(1, 1, -1);
    glTranslatef(0, 0, -0.001f);
    DrawVisibleChunks(*this, kChunkLayout, test, [&](const float* b, float* o) {
      for (int i = 0; i < 2; ++i) o[i] = b[i] + P[i], o[3 + i] = b[3 + i] + P[i];
      // Mirroring swaps the ends of the z range: a chunk from 0.2 to 0.7 above the eye becomes one
      // from 0.7 to 0.2 below it.
      o[2] = P[2] - b[5];
      o[5] = P[2] - b[2];
    });
    glPopMatrix();
  }
  if (flags & KV_DOME_HORIZON) DrawRing(*this);
  Leave();
  cam.End(GL_PROJECTION);
  // The fields are written directly, so SetViewVolume follows to bring the camera's volume back in
  // line with them.
  cam._Near = n;
  cam._Far = f;
  cam.SetViewVolume();
}

void KvSkyDome::Call(KvSceneCamOrtho& cam, uint32_t flags) {
  float n = cam._Near, f = cam._Far;
  // An orthographic view does not widen with distance, so the dome is scaled to the view instead:
  // a half width of 10 at zoom 1 gives 400. The same value serves as far plane and dome radius.
  float a = 40.0f * cam._HalfW / cam._ZoomX, b = 40.0f * cam._HalfH / cam._ZoomY;
  float far = a > b ? a : b;
  cam._Near = 0.1f;
  cam._Far = far;
  cam.Begin();
  const float* P = cam._Eye;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glTranslatef(P[0], P[1], P[2]);
  // Comes after the translation so that vertices are scaled first and then moved to the eye; the
  // boxes below use the same order.
  glScalef(far, far, far);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  auto test = [&](const float* box) { return cam.IsIntersection(box); };
  if (flags & KV_DOME_SKY) {
    DrawVisibleChunks(*this, kChunkLayout, test, [&](const float* c, float* o) {
      for (int i = 0; i < 6; ++i) o[i] = c[i] * far + P[i % 3];
    });
  } else if (flags & KV_DOME_GROUND) {
    glPushMatrix();
    glScalef(1, 1, -1);
    DrawVisibleChunks(*this, kChunkLayout, test, [&](const float* c, float* o) {
      for (int i = 0; i < 2; ++i) o[i] = c[i] * far + P[i], o[3 + i] = c[3 + i] * far + P[i];
      o[2] = P[2] - c[5] * far;
      o[5] = P[2] - c[2] * far;
    });
    glPopMatrix();
  }
  if (flags & KV_DOME_HORIZON) DrawRing(*this);
  Leave();
  cam.End();
  cam._Near = n;
  cam._Far = f;
  cam.SetViewVolume();
}

void KvSkyDome::Call(KvCamera& cam, uint32_t flags) {
  float n = cam._Near, f = cam._Far;
  cam.SetNear(0.01f);
  cam.SetFar(3.0f);
  cam.Begin(GL_PROJECTION);
  const float* P = cam._P;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glTranslatef(P[0], P[1], P[2]);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  // The null first argument means no screen box is wanted; just the return value decides.
  auto test = [&](const float* box) { return cam.IsIntersection3BBox(nullptr, box); };
  if (flags & KV_DOME_SKY) {
    DrawVisibleChunks(*this, kChunkLayout, test, [&](const float* b, float* o) {
      for (int i = 0; i < 6; ++i) o[i] = b[i] + P[i % 3];
    });
  } else if (flags & KV_DOME_GROUND) {
    glPushMatrix();
    glScalef(1, 1, -1);
    glTranslatef(0, 0, -0.001f);
    DrawVisibleChunks(*this, kChunkLayout, test, [&](const float* b, float* o) {
      for (int i = 0; i < 2; ++i) o[i] = b[i] + P[i], o[3 + i] = b[3 + i] + P[i];
      o[2] = P[2] - b[5];
      o[5] = P[2] - b[2];
    });
    glPopMatrix();
  }
  if (flags & KV_DOME_HORIZON) DrawRing(*this);
  Leave();
  KvCamera::End(GL_PROJECTION);
  cam.SetNear(n);
  cam.SetFar(f);
}

void KvSkyDome::Call(KvCamera& cam, KvGLServerVertexProgram* vp, KvGLServerFragmentProgram* fp,
                     KvGLServerTextureObject** textures, uint8_t textureCount) {
  float n = cam._Near, f = cam._Far;
  float t[4];
  std::memcpy(t, cam._ScreenT, sizeof t);
  // The screen shift is measured at the near plane, so it shrinks in proportion when that plane
  // moves in: 0.2 at near 1 becomes 0.002 at 0.01. The incoming near must not be zero.
  float down = 0.01f / n;
  cam.SetNear(0.01f);
  cam.SetFar(3.0f);
  cam.SetScreenTranslationAtNear(t[0] * down, t[1] * down, t[2] * down, t[3] * down);
  // Sits slightly below the eye, by 0.011 for an upright camera. The modelview translation and the
  // chunk boxes both use this point and must keep agreeing.
  float centre[3] = {cam._P[0] - 0.01f * cam._W[0], cam._P[1] - 0.01f * cam._W[1],
                     cam._P[2] - 0.01f * cam._W[2] - 0.001f};
  cam.Begin(GL_MATRIX0_ARB, GL_MATRIX1_ARB);
  // The camera went into the two program matrices, so the dome's offset is placed separately on
  // the modelview stack.
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glTranslatef(centre[0], centre[1], centre[2]);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  if (textures && textureCount) {
    for (uint8_t i = 0; i < textureCount; ++i) {
      textures[i]->Begin();
      textures[i]->Call(i);
    }
    // Passes the index of the last unit bound, so 2 for three textures.
    KvGLServerObject::CloseAllUpperTextureUnit(textureCount - 1u);
  } else {
    KvGLServerObject::CloseAllTextureUnit();
  }
  if (vp) {
    KvGLServerVertexProgram::Begin();
    // A program error is reported but does not stop the drawing, so the state below is still
    // restored.
    if (const char* error = vp->Call()) KvErrorDuo("\nVP : ", error);
  } else {
    KvGLServerVertexProgram::End();
  }
  if (fp) {
    KvGLServerFragmentProgram::Begin();
    if (const char* error = fp->Call()) KvErrorDuo("\nFP : ", error);
  } else {
    KvGLServerFragmentProgram::End();
  }
  // Asks for positions alone, without the vertex colours that the other overloads draw with.
  DrawVisibleChunks(
      *this, KV_VTX_POSITION3, [&](const float* box) { return cam.IsIntersection3BBox(nullptr, box); },
      [&](const float* b, float* o) {
        for (int i = 0; i < 6; ++i) o[i] = b[i] + centre[i % 3];
      });
  KvGLServerVertexProgram::End();
  KvGLServerFragmentProgram::End();
  Leave();
  KvCamera::End(GL_MATRIX0_ARB, GL_MATRIX1_ARB);
  // Undoes the scaling by `down`: with near 1, 0.002 times 100 is 0.2 again.
  float up = n / 0.01f;
  std::memcpy(t, cam._ScreenT, sizeof t);
  cam.SetScreenTranslationAtNear(t[0] * up, t[1] * up, t[2] * up, t[3] * up);
  cam.SetNear(n);
  cam.SetFar(f);
}
