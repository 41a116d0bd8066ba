// The texture table of the interface, the material callback that binds object textures during a pass, and the
// background, floor, edge and global colours.
#include <cstdlib>
#include <cstring>

#include "api/tvengine.h"
#include "base/kverror.h"
#include "gl/kvglserver.h"

// ---- textures

int tvCreateTexture(TVTEXTUREID* id, int widthExp, int heightExp, unsigned format, void* texels, unsigned wrap) {
  *id = -1;
  if (!__Tex) return 0;
  if (__ITexN == 0 && __TexN > TV_MAX_TEXTURES - 1) {
    KvError("Tavrel error (G0020)");
    return 0;  // the table is full: nothing is written past it
  }
  if (widthExp < 0 || heightExp < 0 || widthExp > 15 || heightExp > 15) return 0;
  int t = __ITexN > 0 ? __ITex[--__ITexN] : __TexN++;
  KvGLServerTextureObject& tex = __Tex[t];
  const uint8_t log[3] = {uint8_t(widthExp), uint8_t(heightExp), 0};
  if (!tex.ConstructPow2(2, log, 0, format)) {
    __ITex[__ITexN++] = t;
    return 0;
  }
  tex.Scan(texels);
  tex.SetLinear();
  tex.SetWrap(wrap);
  tex.SetOp(0x400000, nullptr);
  __TexLive[t] = 1;
  *id = t;
  return 1;
}

static void ReleaseTexture(int t) {
  KvGLServerTextureObject& tex = __Tex[t];
  void* texels = const_cast<void*>(tex._Texels);
  tex.Destroy();
  std::free(texels);
  __TexLive[t] = 0;
}

int tvDeleteTexture(TVTEXTUREID* id) {
  int t = *id;
  if (!__Tex || t < 0 || t >= __TexN) return 0;
  // An identifier that is already free is refused, so that it never sits twice on the freed stack.
  if (!__TexLive[t]) return 0;
  ReleaseTexture(t);
  __ITex[__ITexN++] = t;
  *id = -1;
  return 1;
}

int tvIsTexture(TVTEXTUREID id) { return id >= 0 && id < __TexN ? 1 : 0; }

// Releases every texture and empties the table.
void TvResetTextures() {
  if (!__Tex) return;
  for (int t = 0; t < __TexN; ++t)
    if (__TexLive[t]) ReleaseTexture(t);
  __TexN = __ITexN = 0;
  __TexUnit = 255;
}

// Releases the table itself when the engine stops.
void TvEndTextures() {
  if (!__Tex) return;
  TvResetTextures();
  delete[] __Tex;
  delete[] __ITex;
  delete[] __TexLive;
  __Tex = nullptr;
  __ITex = nullptr;
  __TexLive = nullptr;
}

void tvMaterialRender(long texture, unsigned long& mask) {
  if (texture >= 0) {
    if (!__Tex || texture >= __TexN || !__TexLive[texture] || __TexUnit == 255) return;
    glActiveTexture(GL_TEXTURE0 + __TexUnit);
    glClientActiveTexture(GL_TEXTURE0 + __TexUnit);
    __Tex[texture].Call(__TexUnit);
    if (!__IsTextureModulateColor) {
      glColor4f(1, 1, 1, 0.5f);
      mask &= ~0x7800ul;
    }
  } else if (__TexUnit != 255) {
    glActiveTexture(GL_TEXTURE0 + __TexUnit);
    KvGLServerObject::CloseTextureUnit(__TexUnit);
    mask &= ~0x18ul;
  }
}

// ---- colours

static void Copy3(float* to, const float* from) { std::memcpy(to, from, 3 * sizeof(float)); }

void tvSetBackground(const float* rgb) {
  if (rgb) Copy3(__BackgroundRGB, rgb);
  glClearColor(__BackgroundRGB[0], __BackgroundRGB[1], __BackgroundRGB[2], __BackgroundRGB[3]);
}
void tvGetBackground(float* rgb) {
  if (rgb) Copy3(rgb, __BackgroundRGB);
}
void tvSetFloorColor(const float* rgb) {
  if (rgb) Copy3(__FloorRGB, rgb);
}
void tvGetFloorColor(float* rgb) {
  if (rgb) Copy3(rgb, __FloorRGB);
}
void tvSetPencil(const float* rgb, float width) {
  if (rgb) Copy3(__PencilRGB, rgb);
  __PencilSize = width;
}
void tvGetPencil(float* rgb, float& width) {
  if (rgb) Copy3(rgb, __PencilRGB);
  width = __PencilSize;
}
void tvSetPencilRange(float start, float end) {
  __PencilRange[0] = start;
  __PencilRange[1] = end;
}
void tvGetPencilRange(float& start, float& end) {
  start = __PencilRange[0];
  end = __PencilRange[1];
}
void tvSetGlobalColor(const float* rgb) { Copy3(__GlobalRGB, rgb); }
