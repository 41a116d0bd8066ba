// The two kinds of scene pass the render calls are made of: unlit with vertex colours, and lit with the engine's
// lights; and the depth offset of filled polygons under the edges.
#include "api/tvobjects.h"
#include "gl/kvglextension.h"

// Sets the fixed-function OpenGL state for a pass and then draws one scene layer through
// Scene.Call. Both camera types go through the same templates, Colored and Lighted, which begin
// with Faces for winding, culling and depth offset. Clip plane and pencil width come from engine
// globals. Most of the state stays set afterwards, so the caller has to restore what the next step
// needs.
static const uint8_t kSurfaceKinds[2] = {0, 1};

// Pushes filled polygons back in depth so that edges lying on them are not hidden. The offset is
// switched off when flag 0x1 is absent or the edge layer is hidden, as no edges then need it.
void tvSetGLPolygonOffset(unsigned flags, unsigned flags2) {
  if (!(flags & 0x1) || KvIsRendererFamily(KV_RENDERER_RAGE) || Scene._Hidden[2]) {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_POLYGON_OFFSET_LINE);
    return;
  }
  glEnable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_POLYGON_OFFSET_LINE);
  if ((flags & 0x10) && !(flags2 & 0x40000)) {
    // A factor of 0 leaves out the slope of the polygon and shifts it by constant units only.
    glPolygonOffset(0.0f, 40.0f);
  } else {
    float v = 0.5f * __PencilSize;
    // Half the pencil width, at least 1: a width of 4 gives 2, a width of 1 gives 0.5 and is
    // raised to 1.
    if (v < 1.0f) v = 1.0f;
    glPolygonOffset(v, v);
  }
}

void tvResetGLPolygonOffset() {
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_POLYGON_OFFSET_LINE);
}

static void Faces(unsigned flags, unsigned flags2) {
  glFrontFace((flags2 & 0x10000) ? GL_CW : GL_CCW);
  if (flags2 & 0x20000) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
  }
  tvSetGLPolygonOffset(flags, flags2);
}

// Null tells the scene call that the current layer has no clip plane.
static const float* ClipPoint() { return __ClipCurrentLayer ? __ClipP : nullptr; }
static const float* ClipNormal() { return __ClipCurrentLayer ? __ClipN : nullptr; }

template <class Cam>
static void Colored(Cam& cam, uint8_t layer, unsigned mask, unsigned flags, unsigned flags2, float fraction) {
  Faces(flags, flags2);
  // A lit pass may have run before, and its state would otherwise tint the plain vertex colours.
  glDisable(GL_RESCALE_NORMAL);
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  Scene.Call(cam, layer, mask, kSurfaceKinds, 2, fraction, ClipPoint(), ClipNormal(), uint8_t(__ClipFx));
}

template <class Cam>
static void Lighted(Cam& cam, uint8_t layer, unsigned mask, unsigned flags, unsigned flags2, float fraction,
                    unsigned first, unsigned end, unsigned firstAmbient, unsigned endAmbient) {
  Faces(flags, flags2);
  glEnable(GL_RESCALE_NORMAL);
  glEnable(GL_LIGHTING);
  // The tracked material is chosen before tracking is enabled; the other way round, the current
  // colour would first be written into whatever was tracked before.
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  tvActivateGLLightSource(first, end, flags2);
  tvActivateGLLightAmbient(firstAmbient, endAmbient, flags2);
  Scene.Call(cam, layer, mask, kSurfaceKinds, 2, fraction, ClipPoint(), ClipNormal(), uint8_t(__ClipFx));
}

void tvRenderColored(KvSceneCam& cam, uint8_t layer, unsigned mask, unsigned flags, unsigned flags2,
                     float fraction) {
  Colored(cam, layer, mask, flags, flags2, fraction);
}

void tvRenderColored(KvSceneCamOrtho& cam, uint8_t layer, unsigned mask, unsigned flags, unsigned flags2,
                     float fraction) {
  Colored(cam, layer, mask, flags, flags2, fraction);
}

void tvRenderLighted(KvSceneCam& cam, uint8_t layer, unsigned mask, unsigned flags, unsigned flags2, float fraction,
                     unsigned first, unsigned end, unsigned firstAmbient, unsigned endAmbient) {
  Lighted(cam, layer, mask, flags, flags2, fraction, first, end, firstAmbient, endAmbient);
}

void tvRenderLighted(KvSceneCamOrtho& cam, uint8_t layer, unsigned mask, unsigned flags, unsigned flags2,
                     float fraction, unsigned first, unsigned end, unsigned firstAmbient, unsigned endAmbient) {
  Lighted(cam, layer, mask, flags, flags2, fraction, first, end, firstAmbient, endAmbient);
  glDisable(GL_RESCALE_NORMAL);
}
