// The engine start, version and limits, renderer scores, controlled render and the matrix fillers; the engine
// module's globals with their load values.
#include "api/tvengine.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/kverror.h"
#include "base/kvtime.h"
#include "gl/kvglextension.h"
#include "gl/kvglserver.h"
#include "scene/kvscene.h"

// Holds the engine's shared settings and brings them to a working state. tvBeginEngine reads the
// OpenGL extensions, picks the stencil operations, resets the lights, prepares the tables and the
// clip texture, builds and colours both domes and sets the matrices; its order matters, as later
// steps use what earlier ones set. The control functions share the __Ctrl variables:
// tvBeginControl arms a time limit, tvRenderControlBegin notes the start and tvRenderControlCheck
// compares. The matrix fillers depend only on their arguments and write 16 floats, column by
// column.
unsigned _KvEngineModule = 0;

// The string and the number array state the same version and have to be changed together.
static char __Tavrel_VersionString[28] = "2.9.12";
static int __Tavrel_VersionArray[8] = {2, 9, 12};
static int __Tavrel_VersionArrayN = 3;

uint8_t __SkyRes = 5, __GroundRes = 3;
float __RGBSun[3] = {0.4f, 0.4f, 0.3f}, __ASun = 1.0f;
float __RGBSunHalo[3] = {0.1f, 0.05f, 0.0f}, __ASunHalo = 5.0f;
float __RGBZenith[3] = {0.1f, 0.1f, 0.5f}, __RGBHorizon[3] = {0.8f, 0.76f, 0.6f}, __PowHorizon = 4.0f;
float __RGBHorizonPencil[3] = {0, 0, 0}, __RGBHorizonPencilSize = 1.0f;
float __RGBGroundZenith[3] = {0.5f, 0.477f, 0.509f}, __RGBGroundHorizon[3] = {0.78f, 0.74f, 0.58f};
float __PowGroundHorizon = 9.0f;

float __PencilRGB[4] = {0, 0, 0.2f, 1}, __PencilSize = 1.0f, __PencilRange[2] = {10, 250};
float __BackgroundRGB[4] = {0.4f, 0.4f, 0.6f, 0};
float __FloorRGB[3] = {0.5f, 0.4f, 0.4f}, __GlobalRGB[3] = {1, 1, 1};

tvLightSource __Light[TV_MAX_LIGHTS];
int __LightN = 0;
// The sun direction at the last recorded scan, compared in tvScanLightNeedGenerate. Zero differs
// from any unit direction, so it forces a regeneration.
float __LightAnte[3] = {0, 0, 0};
int __IsShadowGenerated = 0;

GLenum __IncrStencil = GL_INCR, __DecrStencil = GL_DECR;

// Null until the first start, which uses this pointer to decide whether to allocate the texture
// tables.
KvGLServerTextureObject* __Tex = nullptr;
int __TexN = 0;
int* __ITex = nullptr;
int __ITexN = 0;
uint8_t* __TexLive = nullptr;
uint8_t __TexUnit = 255;
int __IsTextureModulateColor = 0;

int __IsCtrl = 0;
float __CtrlMaxTime = 0;
unsigned __CtrlFlag = 0;
void (*__CtrlFx)(float) = nullptr;
float __CtrlRenderStart = 0;

// Constructed in this order and destroyed in the reverse order when the library is unloaded.
KvSkyDome __Sky;
KvSkyDome __Ground;

// Parts of the start that belong to the object tables; defined with geometry intake.
int TvBeginObjectTables();

// Needs light 0 for the sun direction, so without lights the sky keeps its colours.
void TvColourSky() {
  if (__LightN < 1) return;
  __Sky.GenerateSkyColor(__Light[0].direction, __RGBSun, __ASun, __RGBSunHalo, __ASunHalo, __RGBZenith,
                         __RGBHorizon, __PowHorizon);
}

void TvColourGround() { __Ground.GenerateSkyColor(__RGBGroundZenith, __RGBGroundHorizon, __PowGroundHorizon); }

int tvBeginEngine() {
  _KvEngineModule = 2;
  KvBeginOpenGLExtension();
  // GL_INCR and GL_DECR stop at the ends of the stencil range, while the wrap forms carry on
  // around. The clear value further down depends on the same flag.
  if (_KvIsExtensionStencilWrap) {
    __IncrStencil = GL_INCR_WRAP;
    __DecrStencil = GL_DECR_WRAP;
  } else {
    __IncrStencil = GL_INCR;
    __DecrStencil = GL_DECR;
  }
  static const tvLightSource defaults[2] = {
      {{0.1745167f, 0.8859468f, -0.4297f}, 1.4f, {1.0f, 1.0f, 0.85f}, 0.0f, {0.7f, 0.7f, 1.0f}},
      {{0, 0, -1}, 0.5f, {0.7f, 0.7f, 1.0f}, 0.3f, {0.7f, 0.7f, 1.0f}}};
  // Lights set before the start are replaced by this default pair.
  __Light[0] = defaults[0];
  __Light[1] = defaults[1];
  __LightN = 2;
  // The sky and the shadows are built afresh below: the next scan sees the sun as moved, whatever it was before.
  __LightAnte[0] = __LightAnte[1] = __LightAnte[2] = 0.0f;

  int ok = TvBeginObjectTables();
  // Allocated once and kept for later starts, which only reset the counts. The nothrow form turns
  // lack of memory into a null pointer, and so into a failed start rather than an exception.
  if (ok && !__Tex) {
    __Tex = new (std::nothrow) KvGLServerTextureObject[TV_MAX_TEXTURES];
    __ITex = new (std::nothrow) int[TV_MAX_TEXTURES];
    __TexLive = new (std::nothrow) uint8_t[TV_MAX_TEXTURES]();
    if (!__Tex || !__ITex || !__TexLive) ok = 0;
  }
  __TexN = __ITexN = 0;
  __TexUnit = 255;
  // Clamped counting needs room on both sides: starting at 128, an 8-bit stencil can go down to 0
  // and up to 255. With wrapping, 0 serves, because a decrement below it is undone by a later
  // increment.
  glClearStencil(_KvIsExtensionStencilWrap ? 0 : 128);
  glClearColor(__BackgroundRGB[0], __BackgroundRGB[1], __BackgroundRGB[2], __BackgroundRGB[3]);
  if (ok && !TvBuildClipTexture()) ok = 0;

  // The domes are built even if an earlier step failed; the result is only tested afterwards.
  // Colouring follows Construct, and the sky needs the lights set above.
  __Sky.Construct(__SkyRes, 1);
  TvColourSky();
  __Ground.Construct(__GroundRes, 1);
  TvColourGround();

  if (!ok) {
    Scene.End();
    return 0;
  }
  // Each texture unit has its own texture matrix, so each is made active in turn. Unit 0 and the
  // modelview matrix are left current.
  for (int u = 0; u < _KvMaxTexUnit; ++u) {
    glActiveTexture(GL_TEXTURE0 + u);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
  }
  glActiveTexture(GL_TEXTURE0);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  return 1;
}

// The buffer must take the text and its closing zero; a null buffer is ignored.
void tvGetVersionString(char* buffer) {
  if (buffer) std::memcpy(buffer, __Tavrel_VersionString, std::strlen(__Tavrel_VersionString) + 1);
}

// The array must have room for three numbers, and neither pointer may be null.
void tvGetVersionNb(int* numbers, unsigned* count) {
  for (int i = 0; i < __Tavrel_VersionArrayN; ++i) numbers[i] = __Tavrel_VersionArray[i];
  *count = unsigned(__Tavrel_VersionArrayN);
}

int tvGetMaxVerticesPerObject() { return 2097152; }
int tvGetMaxPolysPerObject() { return 1048576; }
int tvGetMaxEdgesPerObject() { return 1048576; }

// The destination needs up to 256 bytes: longer text is cut to 255 characters plus the closing
// zero. A null source gives an empty string, a null destination is skipped.
static void CopyBounded(char* to, const char* from) {
  if (!to) return;
  size_t n = from ? std::strlen(from) : 0;
  if (n > 255) n = 255;
  if (n) std::memcpy(to, from, n);
  to[n] = 0;
}

// Accepts a name only between spaces or the ends of the list, so a name that merely begins a
// longer one does not count; the search then resumes one character on.
static bool HasToken(const char* list, const char* name) {
  if (!list) return false;
  size_t n = std::strlen(name);
  for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
    if ((p == list || p[-1] == ' ') && (p[n] == 0 || p[n] == ' ')) return true;
  return false;
}

void tvGetTavrelRendererInfo(char* renderer, char* vendor, char* version, float* overall, float* geometry,
                             float* occlusion, float* shadow) {
  CopyBounded(renderer, _GLInfo[1]);
  CopyBounded(vendor, _GLInfo[0]);
  CopyBounded(version, _GLInfo[2]);
  float occ = HasToken(_KvGLStrExt, "GL_HP_occlusion_test") && HasToken(_KvGLStrExt, "GL_NV_occlusion_query") ? 1.f : 0.f;
  float geo = -1, sha = -1, all = -1;
  static const float table[8][3] = {{0, 0, 0},         {0.004f, 0.02f, 0.01f}, {0.04f, 0.1f, 0.02f},
                                    {0.1f, 0.2f, 0.12f}, {0.15f, 0.25f, 0.16f}, {0.4f, 0.4f, 0.4f},
                                    {0.8f, 0.65f, 0.5f}, {1.65f, 0.85f, 0.8f}};
  // Four bits of the renderer flag choose the table row. Row 5 with both occlusion extensions
  // gives (0.4 + 0.25 * 0.4 + 0.75 * 0.4) * 0.5 = 0.4 overall, and 0.35 without them. Outside 1 to
  // 7 the overall, geometry and shadow scores stay -1.
  unsigned level = (_GLRendererFlag >> 16) & 0xf;
  if (level >= 1 && level <= 7) {
    geo = table[level][0];
    occ *= table[level][1];
    sha = table[level][2];
    all = (geo + 0.25f * occ + 0.75f * sha) * 0.5f;
  }
  if (overall) *overall = all;
  if (geometry) *geometry = geo;
  if (occlusion) *occlusion = occ;
  if (shadow) *shadow = sha;
}

void tvBeginControl(float seconds, unsigned flags, void (*fx)(float)) {
  __CtrlMaxTime = seconds;
  __CtrlFlag = flags;
  __CtrlFx = fx;
  __IsCtrl = 1;
}

void tvEndControl() {
  __IsCtrl = 0;
  __CtrlMaxTime = 0;
  __CtrlFlag = 0;
  __CtrlFx = nullptr;
}

int tvRenderControlBegin() {
  // The start is noted only while control is on, so tvBeginControl has to come first.
  if (__IsCtrl) __CtrlRenderStart = KvTime::GetTime();
  return 0;
}

// Returns 0 only when control is on, the time is used up and flag 0x2 is set. Once over the limit,
// each further check calls the callback again if flag 0x1 is set.
int tvRenderControlCheck() {
  if (!__IsCtrl) return 1;
  float elapsed = KvTime::GetTime() - __CtrlRenderStart;
  if (elapsed < __CtrlMaxTime) return 1;
  if ((__CtrlFlag & 0x1) && __CtrlFx) __CtrlFx(elapsed);
  // The flags are read after the callback, so a callback that calls tvEndControl makes this return
  // 1.
  return (__CtrlFlag & 0x2) ? 0 : 1;
}

void tvSet4MatrixTranslation(float* m, float x, float y, float z) {
  // Multiples of 5 are the diagonal of a 4 by 4 matrix; the translation goes into the last column,
  // elements 12 to 14.
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
  m[12] = x;
  m[13] = y;
  m[14] = z;
}

void tvSet4MatrixScale(float* m, float sx, float sy, float sz) {
  for (int i = 0; i < 16; ++i) m[i] = 0.0f;
  m[0] = sx;
  m[5] = sy;
  m[10] = sz;
  m[15] = 1.0f;
}

// The axis is made unit length first: the rotation formula only holds for a unit axis, and callers pass axes of
// any length. A zero axis gives the identity.
void tvSet4MatrixRotation(float* m, float x, float y, float z, float angle) {
  // The angle is in degrees. Quarter turns get exact values, since cos and sin of a rounded radian
  // value would leave small residues where zeros belong.
  float c, s;
  if (std::fabs(angle) < 0.00001f) c = 1, s = 0;
  else if (std::fabs(angle - 90) < 0.00001f) c = 0, s = 1;
  else if (std::fabs(angle - 180) < 0.00001f) c = -1, s = 0;
  else if (std::fabs(angle - 270) < 0.00001f) c = 0, s = -1;
  else if (std::fabs(angle + 90) < 0.0005f) c = 0, s = -1;
  else {
    c = std::cos(angle * 0.017453292f);
    s = std::sin(angle * 0.017453292f);
  }
  float l = std::sqrt(x * x + y * y + z * z);
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
  // The identity is already written here, so returning leaves a valid matrix and avoids dividing
  // by zero.
  if (l == 0.0f) return;
  if (l != 1.0f) {
    x /= l;
    y /= l;
    z /= l;
  }
  // For the z axis and 90 degrees c = 0, s = 1 and t = 1, so m[1] = 1 and m[4] = -1: x turns into
  // y. The last row and column keep their identity values.
  float t = 1 - c;
  // Row by row; element (row r, column c) at 4c + r.
  m[0] = x * x + (1 - x * x) * c;
  m[4] = x * y * t - z * s;
  m[8] = x * z * t + y * s;
  m[1] = x * y * t + z * s;
  m[5] = y * y + (1 - y * y) * c;
  m[9] = y * z * t - x * s;
  m[2] = x * z * t - y * s;
  m[6] = y * z * t + x * s;
  m[10] = z * z + (1 - z * z) * c;
}
