// Lights, sky, ground and the section (clip) plane of the interface, and their OpenGL set-up for a pass.
#include <cmath>
#include <cstring>

#include "api/tvengine.h"
#include "gl/kvglextension.h"
#include "gl/kvglserver.h"

// Keeps the light table, the sky and ground settings and the clip plane, and turns them into
// OpenGL state. Setters store values and, for sky and ground, recolour or rebuild the dome at
// once; a changed sun reaches the sky through tvScanLightNeedGenerate. The clip plane works as a
// 128-texel strip: tvSetClipPlane maps distance from the plane to a texture coordinate,
// tvBeginClipPlane fills the strip and switches clipping on, and tvBeginClipRender binds it on
// texture unit 0. __TexUnit then tells which unit is left for other textures.
int __IsClip = 0;
float __ClipP[3] = {0, 0, 0}, __ClipN[3] = {1, 0, 0}, __Clip[4] = {1, 0, 0, 0};
float __ClipRGB[3] = {1, 0, 0}, __ClipA[3] = {0, 1, 0}, __CliplineSize = 0.1f;
unsigned __ClipFx = 2, __ClipLayers = 255, __ClipCurrentLayer = 0;
// 128 texels of four bytes, red, green, blue and alpha, written by tvGenerateClipT.
unsigned char __ClipT[512];
KvGLServerTextureObject __ClipTO;

static void Unit3(float* v) {
  float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (l > 0.0f) {
    v[0] /= l;
    v[1] /= l;
    v[2] /= l;
  }
}

// ---- lights

void tvSetLight(float* v, float x, float y, float z) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
  Unit3(v);
}

void tvSetLightSources(const tvLightSource* lights, unsigned count) {
  // Only the low byte of the count is used: 260 means 4, and 256 means 0, which leaves the present
  // lights alone. More than seven are cut to seven.
  unsigned n = count & 0xff;
  if (n == 0) return;
  if (n > TV_MAX_LIGHTS) n = TV_MAX_LIGHTS;
  for (unsigned i = 0; i < n; ++i) {
    __Light[i] = lights[i];
    // Normalizes the stored copy; the caller's array is not changed.
    Unit3(__Light[i].direction);
  }
  __LightN = int(n);
}

// The array must have room for the current lights, at most TV_MAX_LIGHTS.
void tvGetLightSources(tvLightSource* lights, unsigned char* count) {
  for (int i = 0; i < __LightN; ++i) lights[i] = __Light[i];
  *count = static_cast<unsigned char>(__LightN);
}

// The pointer leads into the table itself, so writes take effect directly and a changed direction
// is not normalized. An index past the current lights gives null.
tvLightSource* tvGetLightSource(unsigned index) {
  unsigned i = index & 0xff;
  return int(i) < __LightN ? &__Light[i] : nullptr;
}

// Sums direct and ambient parts without clamping. A light with intensity 0.5, ambient 0.3 and red
// 0.7 in both colours gives 0.35 + 0.21 = 0.56.
static void LightColour(const tvLightSource& l, float* out) {
  for (int k = 0; k < 3; ++k) out[k] = l.intensity * l.rgb[k] + l.ambient * l.ambientRGB[k];
}

// Light 0 is kept apart from the sum of the others; with no lights both results are black.
void tvSetAmbientRGB(float* first, float* others) {
  first[0] = first[1] = first[2] = 0.0f;
  others[0] = others[1] = others[2] = 0.0f;
  if (__LightN > 0) LightColour(__Light[0], first);
  for (int i = 1; i < __LightN; ++i) {
    float c[3];
    LightColour(__Light[i], c);
    for (int k = 0; k < 3; ++k) others[k] += c[k];
  }
}

void tvScanLightNeedGenerate(unsigned flags2) {
  if (__LightN < 1) return;
  float* d = __Light[0].direction;
  // A sun pointing straight down is tilted slightly, in the table itself. The new x of 0.01 fails
  // this test, so the next scan does not tilt it again and finds the direction unchanged.
  if (std::fabs(d[0]) < 0.001f && std::fabs(d[1]) < 0.001f && std::fabs(d[2] + 1.0f) < 0.001f) {
    d[0] = 0.01f;
    d[1] = 0.0f;
    d[2] = -0.99995f;
  }
  bool moved = false;
  for (int k = 0; k < 3; ++k)
    if (std::fabs(d[k] - __LightAnte[k]) > 0.00001f) moved = true;
  if (!moved) return;
  // With this flag the direction is not recorded, so the following scan still sees the sun as
  // moved. The first scan without the flag clears the mark and records it.
  if (flags2 & 0x100000) {
    __IsShadowGenerated = 1;
  } else {
    __IsShadowGenerated = 0;
    std::memcpy(__LightAnte, d, sizeof __LightAnte);
  }
  __Sky.GenerateSkyColor(d);
}

// Light i uses GL_LIGHT1 + i, so seven lights fill 1 to 7 and GL_LIGHT0 stays off. Lights outside
// first to end - 1 are disabled, so none remain from an earlier pass.
void tvActivateGLLightSource(unsigned first, unsigned end, unsigned flags2) {
  if (end > TV_MAX_LIGHTS) end = TV_MAX_LIGHTS;
  glDisable(GL_LIGHT0);
  for (unsigned i = 0; i < first && i < TV_MAX_LIGHTS; ++i) glDisable(GL_LIGHT1 + i);
  static const float zero[4] = {0, 0, 0, 0};
  for (unsigned i = first; i < end; ++i) {
    const tvLightSource& l = __Light[i];
    GLenum g = GL_LIGHT1 + i;
    // With w = 0 OpenGL takes the position as the direction towards the light, the opposite of
    // where it shines: (0, 0, -1) becomes (0, 0, 1). Flag 0x10000 leaves the sign alone.
    float s = (flags2 & 0x10000) ? 1.0f : -1.0f;
    float p[4] = {s * l.direction[0], s * l.direction[1], s * l.direction[2], 0.0f};
    float diffuse[4] = {l.intensity * l.rgb[0], l.intensity * l.rgb[1], l.intensity * l.rgb[2], 0.0f};
    // OpenGL transforms this by the modelview matrix current at the call, so that matrix must be
    // set first.
    glLightfv(g, GL_POSITION, p);
    glLightfv(g, GL_SPOT_DIRECTION, p);
    glLightfv(g, GL_DIFFUSE, diffuse);
    // Ambient light goes through the light model in tvActivateGLLightAmbient; setting it here too
    // would count it twice.
    glLightfv(g, GL_AMBIENT, zero);
    glLightf(g, GL_SPOT_EXPONENT, 0.0f);
    glLightf(g, GL_SPOT_CUTOFF, 180.0f);
    glLightf(g, GL_CONSTANT_ATTENUATION, 1.0f);
    glEnable(g);
  }
  for (unsigned i = end; i < TV_MAX_LIGHTS; ++i) glDisable(GL_LIGHT1 + i);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, (flags2 & 0x20) ? GL_TRUE : GL_FALSE);
}

void tvActivateGLLightAmbient(unsigned first, unsigned end, unsigned) {
  if (end > TV_MAX_LIGHTS) end = TV_MAX_LIGHTS;
  float a[4] = {0, 0, 0, 1};
  // Adds up the ambient parts of the chosen lights into one global term, without clamping.
  for (unsigned i = first; i < end; ++i)
    for (int k = 0; k < 3; ++k) a[k] += __Light[i].ambient * __Light[i].ambientRGB[k];
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, a);
}

// ---- sky and ground

static void Copy3(float* to, const float* from) { std::memcpy(to, from, 3 * sizeof(float)); }

// A null colour keeps the stored one, and each exponent is taken only along with a colour it
// belongs to.
void tvSetSky(const float* sun, float sunExp, const float* halo, float haloExp, const float* zenith,
              const float* horizon, float horizonExp) {
  if (sun) {
    Copy3(__RGBSun, sun);
    __ASun = sunExp;
  }
  if (halo) {
    Copy3(__RGBSunHalo, halo);
    __ASunHalo = haloExp;
  }
  if (zenith) Copy3(__RGBZenith, zenith);
  if (horizon) Copy3(__RGBHorizon, horizon);
  if (zenith || horizon) __PowHorizon = horizonExp;
  TvColourSky();
}

void tvSetSkyHorizon(const float* rgb, float width) {
  if (rgb) Copy3(__RGBHorizonPencil, rgb);
  __RGBHorizonPencilSize = width;
}

// Resolutions are kept between the dome's chunk level (1) and their upper limit.
static uint8_t Resolution(unsigned r, uint8_t most) {
  // The low byte is taken before the limits apply, so 256 becomes 0 and then 1.
  uint8_t v = static_cast<uint8_t>(r & 0xff);
  if (v > most) v = most;
  if (v < 1) v = 1;
  return v;
}

void tvSetSkyResolution(unsigned resolution) {
  uint8_t r = Resolution(resolution, 8);
  // An unchanged resolution skips the rebuild. Otherwise the dome is built anew and has to be
  // coloured again.
  if (r == __SkyRes) return;
  __SkyRes = r;
  __Sky.Construct(r, 1);
  TvColourSky();
}

void tvSetGround(const float* zenith, const float* horizon, float exponent) {
  if (zenith) Copy3(__RGBGroundZenith, zenith);
  if (horizon) Copy3(__RGBGroundHorizon, horizon);
  if (zenith || horizon) __PowGroundHorizon = exponent;
  TvColourGround();
}

void tvSetGroundResolution(unsigned resolution) {
  uint8_t r = Resolution(resolution, 7);
  if (r == __GroundRes) return;
  __GroundRes = r;
  __Ground.Construct(r, 1);
  TvColourGround();
}

int tvGetSkyResolution() { return __SkyRes; }
int tvGetGroundResolution() { return __GroundRes; }

// ---- clip plane

int TvBuildClipTexture() {
  // The engine start calls this each time, so the former texture is released first. The sizes are
  // powers of two: 7 gives 128 texels, the length tvGenerateClipT fills.
  __ClipTO.Destroy();
  const uint8_t log[3] = {7, 0, 0};
  return __ClipTO.ConstructPow2(1, log, 0, 0x30042);
}

void TvResetClip() {
  static const float p[3] = {0, 0, 0}, n[3] = {1, 0, 0}, plane[4] = {1, 0, 0, 0};
  static const float rgb[3] = {1, 0, 0}, shares[3] = {0, 1, 0};
  Copy3(__ClipP, p);
  Copy3(__ClipN, n);
  std::memcpy(__Clip, plane, sizeof plane);
  Copy3(__ClipRGB, rgb);
  Copy3(__ClipA, shares);
  __CliplineSize = 0.1f;
  __ClipFx = 2;
  __ClipLayers = 255;
  __ClipCurrentLayer = 0;
  __IsClip = 0;
}

void tvSetClipPlane(const float* point, const float* normal, float width) {
  // A width near zero would make the division below blow up; its sign is kept because it decides
  // on which side of the plane the line lies.
  if (std::fabs(width) < 0.00002f) width = std::signbit(width) ? -0.00002f : 0.00002f;
  Copy3(__ClipP, point);
  float n[3] = {normal[0], normal[1], normal[2]};
  Unit3(n);
  // One width covers a quarter of the strip, and the plane itself sits at 0.5. With normal (1, 0,
  // 0), point (2, 0, 0) and width 0.1 the scale is 2.5 and the offset -4.5, so x = 1.9 gives 0.25
  // and x = 2 gives 0.5. The line is the stretch between them.
  for (int k = 0; k < 3; ++k) __ClipN[k] = n[k] * 0.25f / width;
  __Clip[0] = __ClipN[0];
  __Clip[1] = __ClipN[1];
  __Clip[2] = __ClipN[2];
  __Clip[3] = 0.5f - (__ClipN[0] * __ClipP[0] + __ClipN[1] * __ClipP[1] + __ClipN[2] * __ClipP[2]);
  __CliplineSize = width;
}

void tvSetClipPlaneLayer(unsigned mask) { __ClipLayers = mask; }

static int IsRage() { return KvIsRendererFamily(KV_RENDERER_RAGE); }

void tvGenerateClipT() {
  unsigned char band[3][3];
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 3; ++c) {
      // On this renderer family the clip colour is mixed into the texels, so share 0 gives white
      // and share 1 the colour. Elsewhere the texel holds only the share. Shares and colours must
      // lie in 0 to 1 to fit a byte.
      float v = IsRage() ? (__ClipA[k] * __ClipRGB[c] + (1.0f - __ClipA[k])) * 255.0f : __ClipA[k] * 255.0f;
      band[k][c] = static_cast<unsigned char>(v);
    }
  for (int t = 0; t < 128; ++t) {
    // The first quarter is the side before the line, the second the line, and the upper half the
    // side beyond the plane.
    int k = t < 32 ? 0 : (t < 64 ? 1 : 2);
    unsigned char alpha = 255;
    if (k == 0 && (__ClipFx & 0x1)) alpha = 0;
    if (k == 2 && (__ClipFx & 0x2)) {
      alpha = 0;
      // The first texel past the line keeps the line's colour while its alpha is 0, so linear
      // filtering at the edge does not mix in the hidden side's colour.
      if (t == 64) k = 1;
    }
    unsigned char* at = __ClipT + 4 * t;
    at[0] = band[k][0];
    at[1] = band[k][1];
    at[2] = band[k][2];
    at[3] = alpha;
  }
  __ClipTO.Scan(__ClipT);
}

void tvBeginClipPlane(unsigned mode, const float* rgb, const float* shares) {
  if (rgb) Copy3(__ClipRGB, rgb);
  if (shares) Copy3(__ClipA, shares);
  __ClipFx = mode;
  // Must follow the assignments above, since the strip is computed from them. Null arguments reuse
  // the previous colour or shares.
  tvGenerateClipT();
  __IsClip = 1;
}

void tvEndClipPlane() { __IsClip = 0; }

void tvBeginClipRender(unsigned layerBit) {
  // Clipping needs a unit of its own, so with a single unit, with clipping off or with a layer
  // outside the mask, unit 0 is left to other textures.
  if (_KvMaxTexUnit <= 1 || !__IsClip || !(layerBit & __ClipLayers)) {
    __TexUnit = 0;
    return;
  }
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_1D);
  glDisable(GL_TEXTURE_2D);
  __ClipCurrentLayer = layerBit;
  __ClipTO.SetLinear();
  __ClipTO.SetWrap(0x100);
  if (IsRage()) {
    __ClipTO.SetOp(0x400000, nullptr);
  } else {
    // The texels hold only shares here, so the colour is supplied separately as a constant.
    const float colour[4] = {__ClipRGB[0], __ClipRGB[1], __ClipRGB[2], 1.0f};
    __ClipTO.SetOp(0x800000, colour);
  }
  __ClipTO.Call(0);
  glEnable(GL_TEXTURE_1D);
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
  // The coordinate is the plane equation applied to the object-space vertex, so the plane moves
  // with the object's own coordinates.
  glTexGenfv(GL_S, GL_OBJECT_PLANE, __Clip);
  glEnable(GL_TEXTURE_GEN_S);
  // Drops fragments with alpha 0, which is what hides the parts marked in tvGenerateClipT.
  glAlphaFunc(GL_GREATER, 0.0f);
  glEnable(GL_ALPHA_TEST);
  __TexUnit = 1;
}

void tvEndClipRender(unsigned layerBit) {
  if (__ClipCurrentLayer && !(layerBit & __ClipLayers)) {
    // Texture state belongs to the active unit, so unit 0 is selected before its settings are
    // undone.
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_GEN_S);
    static const float env[4] = {1, 1, 1, 0.5f};
    __ClipTO.SetOp(0x800000, env);
    __ClipTO.SetOp(0x100000, nullptr);
    KvGLServerObject::CloseTextureUnit(0);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_1D);
    glEnable(GL_TEXTURE_2D);
    __ClipCurrentLayer = 0;
  }
  // Gives unit 0 back to other textures, whether or not clip state was undone.
  __TexUnit = 0;
}
