// Staging of the object being built: the corners of the open polygon, given one call at a time by position or by
// vertex-array index, and the object's edges. Everything is allocated once when the engine starts and reused for
// every object.
#include "api/tvstaging.h"

#include <cstdlib>
#include <cstring>

#include "base/kvconvert.h"
#include "base/kverror.h"

// The corner arrays run in parallel: slot s owns three floats in __XYZ and __RGB, two in __UV and
// one entry in __A and __IXYZ. Corner 2 has its position in __XYZ[6..8] and its texture
// coordinates in __UV[4..5].
float __XYZ[3 * TV_MAX_POLY_VERTICES];
uint32_t __IXYZ[TV_MAX_POLY_VERTICES];
float __RGB[3 * TV_MAX_POLY_VERTICES];
float __A[TV_MAX_POLY_VERTICES];
float __UV[2 * TV_MAX_POLY_VERTICES];
uint32_t __IP[TV_MAX_POLY_VERTICES];
uint32_t __IT[3 * TV_MAX_POLY_VERTICES];
uint32_t __IQ[4 * TV_MAX_POLY_VERTICES];
// Corner moves __VtxN and __IPN together, and both are zeroed together, so the bound check on
// __VtxN covers __IP as well.
uint32_t __VtxN = 0, __IPN = 0, __ITN = 0, __IQN = 0;
int __IsPolyVertexSession = 0, __IsPolyVertexTransparent = 0;
int __ObjectTextureIsTransparent = 0;
const float* __TXYZ = nullptr;
uint32_t __TXYZN = 0, __TXYZStride = 0;

// The four edge tables exist together or not at all; a non-null __IsEIndex is the sign that they
// are allocated.
uint8_t* __IsEIndex = nullptr;
float* __EXYZ = nullptr;
uint32_t* __IEXYZ = nullptr;
uint8_t* __ERGB = nullptr;
// One edge count in three scales, which must move together: after 3 edges they are 3, 6 and 18.
uint32_t __EN = 0, __EN2 = 0, __EN6 = 0;

int TvBeginEdgeStaging() {
  if (__IsEIndex) return 1;
  __IsEIndex = static_cast<uint8_t*>(std::malloc(TV_MAX_EDGES));
  __EXYZ = static_cast<float*>(std::malloc(size_t(TV_MAX_EDGES) * 6 * sizeof(float)));
  __IEXYZ = static_cast<uint32_t*>(std::malloc(size_t(TV_MAX_EDGES) * 2 * sizeof(uint32_t)));
  __ERGB = static_cast<uint8_t*>(std::malloc(size_t(TV_MAX_EDGES) * 6));
  if (__IsEIndex && __EXYZ && __IEXYZ && __ERGB) return 1;
  // One failed allocation gives back the others; free accepts null, so a partial set can be
  // released and a later call can start afresh.
  TvEndEdgeStaging();
  return 0;
}

void TvEndEdgeStaging() {
  std::free(__IsEIndex);
  std::free(__EXYZ);
  std::free(__IEXYZ);
  std::free(__ERGB);
  // Null pointers make EdgeRoom turn edges away and let TvBeginEdgeStaging allocate again.
  __IsEIndex = nullptr;
  __EXYZ = nullptr;
  __IEXYZ = nullptr;
  __ERGB = nullptr;
  __EN = __EN2 = __EN6 = 0;
}

void TvClearStaging() {
  __VtxN = __IPN = __ITN = __IQN = 0;
  __IsPolyVertexSession = __IsPolyVertexTransparent = 0;
  __EN = __EN2 = __EN6 = 0;
}

// Unlike TvClearStaging, this leaves the edge counts alone, so edges created earlier survive the
// start of a new polygon.
void tvBeginPoly() {
  __VtxN = __IPN = __ITN = __IQN = 0;
  __IsPolyVertexSession = 0;
  __IsPolyVertexTransparent = 0;
}

// One corner. `index` is used when `position` is null. Alpha below 0 means "not given".
static void Corner(const char* error, const float* position, uint32_t index, float r, float g, float b, float a,
                   int hasAlpha, float u, float v) {
  // Checked before any write, so a corner too many is reported and dropped with counts and flags
  // unchanged.
  if (__VtxN >= TV_MAX_POLY_VERTICES) {
    KvError(error);
    return;
  }
  uint32_t s = __VtxN;
  __IP[__IPN++] = s;
  if (position) {
    std::memcpy(__XYZ + 3 * s, position, 3 * sizeof(float));
  } else {
    // The __XYZ slot is not written here and may still hold an earlier polygon's position. One
    // indexed corner is enough to set the flag for the whole polygon.
    __IXYZ[s] = index;
    __IsPolyVertexSession = 1;
  }
  __RGB[3 * s] = r;
  __RGB[3 * s + 1] = g;
  __RGB[3 * s + 2] = b;
  __A[s] = hasAlpha ? a : 1.0f;
  __UV[2 * s] = u;
  __UV[2 * s + 1] = v;
  // Among corners given with alpha the flag stays set once raised. An alpha of 0.999 raises it,
  // while 1 does not.
  if (hasAlpha)
    __IsPolyVertexTransparent = (__ObjectTextureIsTransparent || __IsPolyVertexTransparent || a < 0.9995f) ? 1 : 0;
  else
    __IsPolyVertexTransparent = __ObjectTextureIsTransparent;
  ++__VtxN;
}

// The index forms pass a null position, which is what makes Corner store i. The pair 1, 0 is an
// alpha with hasAlpha off.
void tvVertexIC(unsigned i, float r, float g, float b) { Corner("Tavrel error (G0041)", nullptr, i, r, g, b, 1, 0, 0, 0); }
void tvVertexICA(unsigned i, float r, float g, float b, float a) {
  Corner("Tavrel error (G0045)", nullptr, i, r, g, b, a, 1, 0, 0);
}
void tvVertexICT(unsigned i, float r, float g, float b, float u, float v) {
  Corner("Tavrel error (G0040)", nullptr, i, r, g, b, 1, 0, u, v);
}
void tvVertexICAT(unsigned i, float r, float g, float b, float a, float u, float v) {
  Corner("Tavrel error (G0044)", nullptr, i, r, g, b, a, 1, u, v);
}
// The three unnamed floats are accepted and dropped: nothing is staged for them, here or in the
// other INC and PNC forms.
void tvVertexINC(unsigned i, float, float, float, float r, float g, float b) {
  Corner("Tavrel error (G0039)", nullptr, i, r, g, b, 1, 0, 0, 0);
}
void tvVertexINCA(unsigned i, float, float, float, float r, float g, float b, float a) {
  Corner("Tavrel error (G0043)", nullptr, i, r, g, b, a, 1, 0, 0);
}
void tvVertexINCT(unsigned i, float, float, float, float r, float g, float b, float u, float v) {
  Corner("Tavrel error (G0038)", nullptr, i, r, g, b, 1, 0, u, v);
}
void tvVertexINCAT(unsigned i, float, float, float, float r, float g, float b, float a, float u, float v) {
  Corner("Tavrel error (G0042)", nullptr, i, r, g, b, a, 1, u, v);
}
void tvVertexPC(float x, float y, float z, float r, float g, float b) {
  const float p[3] = {x, y, z};
  Corner("Tavrel error (G0033)", p, 0, r, g, b, 1, 0, 0, 0);
}
void tvVertexPCA(float x, float y, float z, float r, float g, float b, float a) {
  const float p[3] = {x, y, z};
  Corner("Tavrel error (G0037)", p, 0, r, g, b, a, 1, 0, 0);
}
void tvVertexPCT(float x, float y, float z, float r, float g, float b, float u, float v) {
  const float p[3] = {x, y, z};
  Corner("Tavrel error (G0032)", p, 0, r, g, b, 1, 0, u, v);
}
void tvVertexPCAT(float x, float y, float z, float r, float g, float b, float a, float u, float v) {
  const float p[3] = {x, y, z};
  Corner("Tavrel error (G0036)", p, 0, r, g, b, a, 1, u, v);
}
void tvVertexPNC(float x, float y, float z, float, float, float, float r, float g, float b) {
  const float p[3] = {x, y, z};
  Corner("Tavrel error (G0031)", p, 0, r, g, b, 1, 0, 0, 0);
}
void tvVertexPNCA(float x, float y, float z, float, float, float, float r, float g, float b, float a) {
  const float p[3] = {x, y, z};
  Corner("Tavrel error (G0035)", p, 0, r, g, b, a, 1, 0, 0);
}
void tvVertexPNCT(float x, float y, float z, float, float, float, float r, float g, float b, float u, float v) {
  const float p[3] = {x, y, z};
  Corner("Tavrel error (G0030)", p, 0, r, g, b, 1, 0, u, v);
}
void tvVertexPNCAT(float x, float y, float z, float, float, float, float r, float g, float b, float a, float u,
                   float v) {
  const float p[3] = {x, y, z};
  Corner("Tavrel error (G0034)", p, 0, r, g, b, a, 1, u, v);
}

// Missing tables refuse the edge silently; only a full table is reported.
static int EdgeRoom(const char* error) {
  if (!__IsEIndex) return 0;
  if (__EN >= TV_MAX_EDGES) {
    KvError(error);
    return 0;
  }
  return 1;
}

// Must come last for an edge, as it advances the counts by which the callers place the end points.
// Colours are truncated to bytes: 0.5 becomes 127.
static void EdgeColours(float r0, float g0, float b0, float r1, float g1, float b1) {
  uint8_t* c = __ERGB + __EN6;
  c[0] = KvColourByte(r0);
  c[1] = KvColourByte(g0);
  c[2] = KvColourByte(b0);
  c[3] = KvColourByte(r1);
  c[4] = KvColourByte(g1);
  c[5] = KvColourByte(b1);
  ++__EN;
  __EN2 += 2;
  __EN6 += 6;
}

void tvCreateEdgeI(unsigned i0, float r0, float g0, float b0, unsigned i1, float r1, float g1, float b1) {
  if (!EdgeRoom("Tavrel Error (E0101)")) return;
  // The mark tells which table holds the ends. With three edges stored, an indexed edge fills
  // __IEXYZ[6..7] and leaves __EXYZ[18..23] untouched.
  __IsEIndex[__EN] = 1;
  __IEXYZ[__EN2] = i0;
  __IEXYZ[__EN2 + 1] = i1;
  EdgeColours(r0, g0, b0, r1, g1, b1);
}

void tvCreateEdge(float x0, float y0, float z0, float r0, float g0, float b0, float x1, float y1, float z1, float r1,
                  float g1, float b1) {
  if (!EdgeRoom("Tavrel Error (E0100)")) return;
  __IsEIndex[__EN] = 0;
  // __EN6 is the offset in both __EXYZ and __ERGB, since an edge has six coordinates and six
  // colour bytes.
  float* p = __EXYZ + __EN6;
  p[0] = x0, p[1] = y0, p[2] = z0, p[3] = x1, p[4] = y1, p[5] = z1;
  EdgeColours(r0, g0, b0, r1, g1, b1);
}
