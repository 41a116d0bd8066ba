// The render pass: the whole scene drawn once for one camera (ground, sky, the opaque layer unlit or lit with the
// floor, stencil shadow volumes of light 0 and their application, the transparent layer, the edges), the shadow
// volumes kept up to date for it, the entry points by camera form and the loading of a camera for overlays.
#include <cmath>
#include <cstring>

#include "api/tvobjects.h"
#include "base/kverror.h"
#include "gl/kvglextension.h"
#include "gl/kvglserver.h"
#include "scene/kvscenecam.h"

// Runs one ordered sequence of OpenGL draws in the template Pass, which serves perspective and
// orthographic cameras through small overloads. Each step builds on the one before: the opaque
// surfaces fill the depth buffer, the shadow volumes count in the stencil buffer against that
// depth, and light 0 or a darkening quad reads the count. The other render entry points convert,
// interpolate or depth-fit a camera and end in tvRender or tvRenderOrtho. Separately, the
// tvBeginCamera functions load a camera on its own until tvEndCamera. Camera snapshots are static,
// so passes must not run at the same time.
static const uint8_t kLineKinds[1] = {2};

// ---- camera snapshots

template <class C>
static int TileValid(const C* c) {
  // Both indices must lie in 0..count-1. Any other values, such as a count of 0, make the zoom
  // functions treat the view as untiled.
  return c->tileIndex[0] >= 0 && c->tileIndex[1] >= 0 && c->tileCount[0] >= 1 && c->tileCount[1] >= 1 &&
         c->tileIndex[0] < c->tileCount[0] && c->tileIndex[1] < c->tileCount[1];
}

template <class C, class S>
static void CopyFrame(const C* c, S& s) {
  // The sizes come from the destination arrays, so the camera's vectors must be at least as long.
  std::memcpy(s._Eye, c->position, sizeof s._Eye);
  std::memcpy(s._Dir, c->direction, sizeof s._Dir);
  std::memcpy(s._Right, c->right, sizeof s._Right);
  std::memcpy(s._Up, c->up, sizeof s._Up);
  s._Near = c->nearZ;
  s._Far = c->farZ;
}

// The render pass's tiles: scale = scale × count, offset = count × offset − count + 2 (index + 0.5).
template <class C, class S>
static void PassZoom(const C* c, S& s) {
  // Enlarges the view by the tile count and shifts it to the wanted tile. With 2 tiles across,
  // zoom 1 and pan 0, the zoom becomes 2 and the pan is 0 - 2 + 1 = -1 for tile 0 and 0 - 2 + 3 =
  // 1 for tile 1.
  s._ZoomX = c->zoom[0];
  s._ZoomY = c->zoom[1];
  s._PanX = c->pan[0];
  s._PanY = c->pan[1];
  if (TileValid(c)) {
    float nx = float(c->tileCount[0]), ny = float(c->tileCount[1]);
    s._ZoomX = c->zoom[0] * nx;
    s._ZoomY = c->zoom[1] * ny;
    s._PanX = nx * c->pan[0] - nx + 2.0f * (float(c->tileIndex[0]) + 0.5f);
    s._PanY = ny * c->pan[1] - ny + 2.0f * (float(c->tileIndex[1]) + 0.5f);
  }
}

// Copies the caller's camera into the scene camera, so the caller's struct is not needed once the
// pass runs. SetViewVolume is called after all the fields have been filled.
static void Snapshot(const tvCamera* c, KvSceneCam& s) {
  CopyFrame(c, s);
  s._AngleH = c->angleH;
  s._AngleV = c->angleV;
  PassZoom(c, s);
  s.SetViewVolume();
}

static void Snapshot(const tvCameraOrtho* c, KvSceneCamOrtho& s) {
  CopyFrame(c, s);
  s._HalfW = c->halfW;
  s._HalfH = c->halfH;
  PassZoom(c, s);
  s.SetViewVolume();
}

// These overloads hide that the two camera types begin and end differently, which lets Pass use
// one call for both.
static void BeginCam(KvSceneCam& c) { c.Begin(GL_PROJECTION); }
static void EndCam(KvSceneCam& c) { c.End(GL_PROJECTION); }
static void BeginCam(KvSceneCamOrtho& c) { c.Begin(); }
static void EndCam(KvSceneCamOrtho& c) { c.End(); }

// ---- cameras for overlays

static KvSceneCam __BeginCam;
static KvSceneCamOrtho __BeginCamO;
static int __BeginKind = 0;  // 1 perspective, 2 orthographic

// Tiles of a loaded camera: pan − count + 2 (index + 0.5).
template <class C, class S>
static void BeginZoom(const C* c, S& s) {
  // Here the pan is added as it is, not scaled by the tile count. With pan 0.25 and tile 1 of 2
  // the result is 0.25 - 2 + 3 = 1.25.
  s._ZoomX = c->zoom[0];
  s._ZoomY = c->zoom[1];
  s._PanX = c->pan[0];
  s._PanY = c->pan[1];
  if (TileValid(c)) {
    float nx = float(c->tileCount[0]), ny = float(c->tileCount[1]);
    s._ZoomX *= nx;
    s._ZoomY *= ny;
    s._PanX = c->pan[0] - nx + 2.0f * (float(c->tileIndex[0]) + 0.5f);
    s._PanY = c->pan[1] - ny + 2.0f * (float(c->tileIndex[1]) + 0.5f);
  }
}

// Leaves the camera loaded and notes its kind for tvEndCamera. Begins do not nest: a second one
// replaces the noted kind, so each needs its own end first.
void tvBeginCamera(const tvCamera* c) {
  CopyFrame(c, __BeginCam);
  __BeginCam._AngleH = c->angleH;
  __BeginCam._AngleV = c->angleV;
  BeginZoom(c, __BeginCam);
  __BeginCam.Begin(GL_PROJECTION);
  __BeginKind = 1;
}

void tvBeginCameraOrtho(const tvCameraOrtho* c) {
  CopyFrame(c, __BeginCamO);
  __BeginCamO._HalfW = c->halfW;
  __BeginCamO._HalfH = c->halfH;
  BeginZoom(c, __BeginCamO);
  __BeginCamO.Begin();
  __BeginKind = 2;
}

void tvBeginAngularCamera(const tvAngularCamera* a) {
  static tvCamera c;
  tvSetCameraFromAngular(&c, a);
  tvBeginCamera(&c);
}

void tvBeginAngularCameraOrtho(const tvAngularCameraOrtho* a) {
  static tvCameraOrtho c;
  tvSetCameraOrthoFromAngular(&c, a);
  tvBeginCameraOrtho(&c);
}

// Ends the camera of the kind begun last. Clearing the kind turns an unmatched second call into a
// no-op.
void tvEndCamera() {
  if (__BeginKind == 1) __BeginCam.End(GL_PROJECTION);
  else if (__BeginKind == 2) __BeginCamO.End();
  __BeginKind = 0;
}

// The interpolated camera can be a local, since tvBeginCamera copies its fields into __BeginCam.
void tvBeginCameraInterpolated(const tvCamera* path, unsigned n, float t) {
  tvCamera c;
  tvGetCameraInterpolated(&c, path, n, t);
  tvBeginCamera(&c);
}
void tvBeginCameraOrthoInterpolated(const tvCameraOrtho* path, unsigned n, float t) {
  tvCameraOrtho c;
  tvGetCameraOrthoInterpolated(&c, path, n, t);
  tvBeginCameraOrtho(&c);
}
void tvBeginAngularCameraInterpolated(const tvAngularCamera* path, unsigned n, float t) {
  tvCamera c;
  tvGetCameraAngularInterpolated(&c, path, n, t);
  tvBeginCamera(&c);
}
void tvBeginAngularCameraOrthoInterpolated(const tvAngularCameraOrtho* path, unsigned n, float t) {
  tvCameraOrtho c;
  tvGetCameraAngularOrthoInterpolated(&c, path, n, t);
  tvBeginCameraOrtho(&c);
}

// ---- shadow volumes

static void GenerateShadowVolumes() {
  // The lowest z of the scene box serves as the floor height for the volumes, and light 0 is the
  // only light that casts shadows here.
  const float* B = tvGetSceneBBox();
  float floorZ = B[2];
  const float* L = __Light[0].direction;
  // Volumes of objects that do not move are kept from pass to pass and rebuilt only after
  // __IsShadowGenerated has been cleared.
  if (!__IsShadowGenerated) {
    for (int id = 0; id < __ObjN; ++id)
      if (__ShaObj[id]) {
        __ShaObj[id]->Destroy();
        __ShaObj[id]->Reset();
      }
    Scene.RemoveLayer(1);
    // The shared volume of the moving objects also lived in layer 1, which has just been removed.
    // Its entry is forgotten so that it is not taken out of the scene a second time below.
    __ShaObjD._SceneObject = nullptr;
    Scene.Begin();
    for (int id = 0; id < __ObjN; ++id) {
      // Shadows come from the opaque part alone; an object with only transparent or edge parts
      // casts none.
      if (!__ObjIt[id]) {
        __IsShaObj[id] = 0;
        continue;
      }
      __IsShaObj[id] = 1;
      int src = __ObjSrc[id];
      KvObject& o = *__Obj[src];
      uint32_t n = o.VertexCount();
      KvShadowVolume& v = *__ShaObj[id];
      // Room for the volume is guessed from the vertex count and enlarged when Set reports
      // failure. For 100 vertices the attempts reserve 101, 201 and 801 vertices, with 300, 600
      // and 2400 triangle indices.
      static const uint32_t factor[3] = {1, 2, 8};
      // An identity object with placement 0 needs no matrix, so its volume is built directly from
      // the network's coordinates.
      if (__ObjMIsId[id] && o._Placement == 0) {
        int ok = 0;
        for (int k = 0; k < 3 && !ok; ++k) {
          v.Destroy();
          v.Reset();
          if (!v.ConstructVertex(&Scene, factor[k] * n + 1, 1)) break;
          v.ConstructIndex(3 * factor[k] * n, 0);
          v.ConstructIndex(4 * factor[k] * n, 1);
          ok = v.Set(*__NetObj[src], L, floorZ, 1);
        }
        if (!ok) KvError("Tavrel error (G0001)");
        v.Add(0, nullptr, nullptr);
      } else if (o._Placement == 1) {
        // Objects of placement 1 are gathered in the shared volume further down and get none of
        // their own.
        continue;
      } else {
        int ok = 0;
        for (int k = 0; k < 3 && !ok; ++k) {
          v.Destroy();
          v.Reset();
          if (!v.ConstructVertex(&Scene, factor[k] * n + 1, 1)) break;
          v.ConstructIndex(3 * factor[k] * n, 0);
          v.ConstructIndex(4 * factor[k] * n, 1);
          // The network comes from the source but the matrices from the object itself, so a clone
          // casts a shadow at its own place.
          ok = v.Set(*__NetObj[src], L, floorZ, __ObjM[id], __ObjMInv[id], 0);
        }
        if (!ok) KvError("Tavrel error (G0002)");
        v.Add(2, __ObjM[id], __ObjMInv[id]);
      }
    }
    Scene.End();
    __IsShadowGenerated = 1;
  }
  // Moving objects share one volume, rebuilt when one of them moved.
  if (Scene._Moved.Count() == 0) return;
  // Looks for a moving object before the large shared volume is reserved, so a scene without one
  // does not pay for it.
  int any = 0;
  for (int id = 0; id < __ObjN && !any; ++id)
    if (__ObjIt[id] && __Obj[__ObjSrc[id]]->_Placement == 1) any = 1;
  if (!any) return;
  Scene.Begin();
  // The old entry has to leave the scene before the buffers it draws from are destroyed.
  if (__ShaObjD._SceneObject) Scene.Sub(__ShaObjD._SceneObject);
  __ShaObjD.Destroy();
  __ShaObjD.Reset();
  // A fixed size for all moving objects together: 65536 vertices, with three times as many
  // triangle indices (196608) and four times as many quad indices (262144).
  __ShaObjD.ConstructVertex(&Scene, 65536, 1);
  __ShaObjD.ConstructIndex(196608, 0);
  __ShaObjD.ConstructIndex(262144, 1);
  for (int id = 0; id < __ObjN; ++id) {
    if (!__ObjIt[id] || __Obj[__ObjSrc[id]]->_Placement != 1) continue;
    if (!__ShaObjD.Set(*__NetObj[__ObjSrc[id]], L, floorZ, __ObjM[id], __ObjMInv[id], 1))
      KvError("Tavrel error (G0005)");
  }
  // Each object's matrices have already gone into Set, so the shared volume is added without a
  // placement.
  __ShaObjD.Add(2, nullptr, nullptr);
  Scene.End();
}

// ---- pieces of the pass

static void ResetDepthStencil(GLenum depthFunc) {
  // Brings depth, stencil and blending to a known state, with both write masks fully open. Pass
  // relies on it at the start, between steps and at the end, as the steps change these freely.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(depthFunc);
  glDepthMask(GL_TRUE);
  glStencilFunc(GL_ALWAYS, 0, ~0u);
  glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
  glStencilMask(~0u);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
}

// The clipping of the previous step is closed before that of the next one opens.
static void Reclip(unsigned mask) {
  tvEndClipRender(mask);
  tvBeginClipRender(mask);
}

static const float* ClipP() { return __ClipCurrentLayer ? __ClipP : nullptr; }
static const float* ClipN() { return __ClipCurrentLayer ? __ClipN : nullptr; }

static void FloorQuad(int lit) {
  const float* B = tvGetSceneBBox();
  float dx = B[3] - B[0], dy = B[4] - B[1], dz = B[5] - B[2];
  // The floor reaches a quarter of the box's size beyond each side and lies one hundredth of its
  // height below it, so it does not coincide with the lowest surfaces. A box from 0 to 8 in x and
  // 0 to 10 in z gives a floor from -2 to 10 at z = -0.1.
  float x0 = B[0] - dx / 4, x1 = B[3] + dx / 4, y0 = B[1] - dy / 4, y1 = B[4] + dy / 4, z = B[2] - 0.01f * dz;
  glDisable(GL_TEXTURE_1D);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_3D);
  glDisable(GL_TEXTURE_RECTANGLE_ARB);
  glDisable(GL_TEXTURE_CUBE_MAP);
  KvGLServerVertexObject::Begin();
  // The quad is sent in immediate mode, so the client arrays left on by the scene's drawing are
  // switched off.
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glColor3fv(__FloorRGB);
  glBegin(GL_QUADS);
  if (lit) glNormal3f(0, 0, -1);
  glVertex3f(x0, y0, z);
  glVertex3f(x0, y1, z);
  glVertex3f(x1, y1, z);
  glVertex3f(x1, y0, z);
  glEnd();
  // The scene draws that follow expect 2D texturing to be on.
  glEnable(GL_TEXTURE_2D);
}

// The floor is not part of the scene, so winding and culling are set here instead of by the lit
// pass.
static void LitFloor(unsigned flags2) {
  glFrontFace((flags2 & 0x10000) ? GL_CW : GL_CCW);
  if (flags2 & 0x20000) glDisable(GL_CULL_FACE);
  else glEnable(GL_CULL_FACE);
  FloorQuad(1);
}

// Lights a floor drawn outside tvRenderLighted. Material tracking lets the floor's plain colour
// act as its ambient and diffuse colour. Callers switch back with UnlitState.
static void LitState(unsigned flags2, unsigned first, unsigned end, unsigned firstAmbient, unsigned endAmbient) {
  glEnable(GL_RESCALE_NORMAL);
  glEnable(GL_LIGHTING);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  tvActivateGLLightSource(first, end, flags2);
  tvActivateGLLightAmbient(firstAmbient, endAmbient, flags2);
}

static void UnlitState() {
  glDisable(GL_RESCALE_NORMAL);
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
}

template <class Cam>
static void EdgeDraw(Cam& cam, unsigned mask, float fraction) {
  // Width and colour are current state, so they must be set before the call that draws layer 2.
  glLineWidth(__PencilSize);
  glColor4fv(__PencilRGB);
  Scene.Call(cam, 2, mask, kLineKinds, 1, fraction, ClipP(), ClipN(), uint8_t(__ClipFx));
}

// Step 18 of the pass: the edges. Answers 0 when the controlled render says stop.
template <class Cam>
static int Edges(Cam& cam, unsigned flags2, unsigned mask, float fraction, int ortho) {
  if (!ortho) glDisable(GL_TEXTURE_2D);
  tvEndClipRender(2);
  tvBeginClipRender(2);
  glDisable(GL_LIGHTING);
  // Edges lie on the surfaces, so equal depth has to pass. Depth is not written, which keeps one
  // edge from hiding another.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  // Bit 0x1 asks for smooth blended lines, bit 0x2 for lines that fade with distance, and neither
  // for plain lines; when both are set, smooth lines win.
  if (flags2 & 0x1) {
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_FOG);
    EdgeDraw(cam, mask, fraction);
    if (!tvRenderControlCheck()) return 0;
  } else if (flags2 & 0x2) {
    glDisable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    // The frame is multiplied by the line colour, so white leaves it unchanged. The fog turns
    // lines white between the two distances of __PencilRange, which makes them fade out completely
    // at the far one.
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    const float white[4] = {1, 1, 1, 1};
    glFogfv(GL_FOG_COLOR, white);
    glFogf(GL_FOG_START, __PencilRange[0]);
    glFogf(GL_FOG_END, __PencilRange[1]);
    EdgeDraw(cam, mask, fraction);
    if (!tvRenderControlCheck()) return 0;
    glDisable(GL_FOG);
  } else {
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
    glDisable(GL_FOG);
    EdgeDraw(cam, mask, fraction);
    if (!tvRenderControlCheck()) return 0;
    glDepthFunc(GL_LESS);
    return 1;
  }
  glDisable(GL_BLEND);
  glDisable(GL_LINE_SMOOTH);
  glDepthFunc(GL_LESS);
  return 1;
}

// The ground dome and the sky dome, when the flags ask for them.
template <class Cam>
static void Domes(Cam& cam, unsigned flags, unsigned flags2) {
  if (flags & 0x100) __Ground.Call(cam, KV_DOME_GROUND);
  if (flags & 0x80) {
    glColor3fv(__RGBHorizonPencil);
    glLineWidth(__RGBHorizonPencilSize);
    // Bits 14 and 15 choose the parts of the sky: 0x4000 gives 1 and 0x8000 gives 2. Neither bit
    // set means both parts, 3.
    unsigned parts = (flags2 >> 14) & 3;
    __Sky.Call(cam, parts ? parts : 3);
    glLineWidth(1);
  }
}

// Returns 0 from the surrounding function, so it belongs only in functions that answer int. The
// do-while makes it behave as a single statement after an if.
#define CHECK()                                   \
  do {                                            \
    if (!tvRenderControlCheck()) return 0;        \
  } while (0)

template <class Cam, class C>
static int Pass(const C* camera, unsigned flags, unsigned flags2, float fraction, int ortho) {
  // The order of the steps must be kept: opaque surfaces lay down the depth that the shadow count,
  // the transparent layer and the edges all test against. The answer is 0 when the render control
  // stops the pass or the shadow kind is not accepted, otherwise 1.
  tvRenderControlBegin();
  KvGLServerObject::ChangeContext();
  int hint = KvIsExtension(KV_EXT_CLIP_VOLUME_HINT) && KvIsRendererFamily(16);
  if (hint) glHint(GL_CLIP_VOLUME_CLIPPING_HINT_EXT, GL_NICEST);
  // One static camera per template instance, hence one for perspective and one for orthographic
  // passes.
  static Cam cam;
  if (!__IsSceneInit) {
    // No scene: the frame is the ground and the sky alone.
    Snapshot(camera, cam);
    ResetDepthStencil(GL_LESS);
    Domes(cam, flags, flags2);
    if (hint) glHint(GL_CLIP_VOLUME_CLIPPING_HINT_EXT, GL_FASTEST);
    ResetDepthStencil(GL_LESS);
    return tvRenderControlCheck() ? 1 : 0;
  }

  tvGetSceneBBox();
  if (flags & (0x1 | 0x4 | 0x8)) Scene.SetDynamic();
  Snapshot(camera, cam);

  ResetDepthStencil(GL_LESS);
  glPolygonOffset(0, 0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_POLYGON_OFFSET_LINE);

  tvScanLightNeedGenerate(flags2);
  // At least one light is required, because the volumes are built from the direction of light 0.
  if ((flags & 0x10) && __LightN > 0) GenerateShadowVolumes();

  Domes(cam, flags, flags2);

  BeginCam(cam);
  __IsTextureModulateColor = (flags2 & 0x200000) ? 0x20 : 0;
  // The finer clipping hint was wanted for the domes only; the scene itself is drawn with the fast
  // one.
  if (hint) glHint(GL_CLIP_VOLUME_CLIPPING_HINT_EXT, GL_FASTEST);
  // With flag 0x40 the base pass fills the depth buffer without showing any colour.
  if (flags & 0x40) glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  // With this flag pair the transparent layer is drawn along with the opaque one, and the separate
  // blended step further down is skipped.
  int transparentInBase = (flags & 0x20) && (flags2 & 0x4000000);
  // Stencil value of a pixel outside every shadow. Where counting can wrap it is 0; otherwise it
  // is 128, so that the count can go down as well as up without being clamped at 0. The
  // comparisons below rely on the buffer starting at this value.
  const GLint R = _KvIsExtensionStencilWrap ? 0 : 128;
  int n = __LightN;

  if (flags & 0x4) {
    tvBeginClipRender(1);
    // Leaving bit 0x1000 out of the mask goes together with setting one global colour beforehand.
    // The lit branch does the same with its own flag.
    unsigned mask = (flags2 & 0x1000) ? 0x9u : 0x1009u;
    if (flags2 & 0x1000) glColor3fv(__GlobalRGB);
    tvRenderColored(cam, 0, mask, flags, flags2, fraction);
    CHECK();
    if (transparentInBase) {
      tvRenderColored(cam, 3, mask, flags, flags2, fraction);
      CHECK();
    }
    // Bit 0x80000 shows the floor; bit 0x400000 draws it with colour writes off, so that it exists
    // in the depth buffer only and can receive a shadow later.
    if (flags2 & 0x80000) {
      FloorQuad(0);
    } else if (flags2 & 0x400000) {
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      FloorQuad(0);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
  } else if (flags & 0x8) {
    tvBeginClipRender(1);
    unsigned mask = (flags2 & 0x40) ? 0xDu : 0x100Du;
    if (flags2 & 0x40) glColor3fv(__GlobalRGB);
    // With bit 0x10, light 0 is left out here and added in a step of its own, where the stencil
    // can hold it back in shadow. The ambient of all lights is still applied now.
    unsigned first = (flags2 & 0x10) ? 1 : 0;
    tvRenderLighted(cam, 0, mask, flags, flags2, fraction, first, unsigned(n), 0, unsigned(n));
    CHECK();
    if (transparentInBase) {
      tvRenderLighted(cam, 3, mask, flags, flags2, fraction, first, unsigned(n), 0, unsigned(n));
      CHECK();
    }
    if (flags2 & 0x80000) LitFloor(flags2);
    glEnable(GL_TEXTURE_2D);
    UnlitState();
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_POLYGON_OFFSET_LINE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  int result = 1;

  if (flags & 0x10) {
    Reclip(4);
    unsigned t = flags2 & 0xF00;
    // Only the values 0, 0x100 and 0x200 are accepted. Any other leaves out the shadows and makes
    // the pass answer 0, while the remaining steps are still drawn.
    if (t != 0 && t != 0x100 && t != 0x200) {
      result = 0;
    } else {
      // Value 0x100 draws the volumes from their triangles, the other two from their quads.
      uint8_t kind = t == 0x100 ? 0 : 1;
      glDisable(GL_RESCALE_NORMAL);
      // The volumes must leave no trace but the stencil count, so depth and colour writes are both
      // off.
      glDepthMask(GL_FALSE);
      glDisable(GL_LIGHTING);
      glEnable(GL_CULL_FACE);
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      glEnable(GL_STENCIL_TEST);
      tvSetGLPolygonOffset(flags, flags2);
      // Each side of a volume counts only where it passes the depth test: back faces go first with
      // __IncrStencil, front faces second with __DecrStencil. For a surface outside the volume
      // both sides pass or both fail and the count returns to its start; for one inside, only the
      // front passes and the count differs.
      glCullFace(GL_FRONT);
      glStencilFunc(GL_ALWAYS, 0, ~0u);
      glStencilOp(GL_KEEP, GL_KEEP, __IncrStencil);
      glStencilMask(~0u);
      Scene.Call(cam, 1, 0x2, &kind, 1, fraction, ClipP(), ClipN(), uint8_t(__ClipFx));
      glCullFace(GL_BACK);
      glStencilOp(GL_KEEP, GL_KEEP, __DecrStencil);
      Scene.Call(cam, 1, 0x2, &kind, 1, fraction, ClipP(), ClipN(), uint8_t(__ClipFx));
      glDisable(GL_LIGHTING);
      glDisable(GL_CULL_FACE);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glDepthFunc(GL_LEQUAL);
      result = 1;
    }
  }
  if (flags & 0x40) glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);

  int shadows = (flags & 0x10) && result;
  // Adds the light that the base pass held back. Without bit 0x10, light 0 is already in the
  // picture and the shadows are darkened in the other branch instead.
  if ((flags & 0x8) && !(flags & 0x4) && (flags2 & 0x10)) {
    Reclip(1);
    glEnable(GL_DEPTH_TEST);
    // The same surfaces are drawn a second time, so equal depth has to pass and depth needs no
    // writing.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    if (shadows) {
      glEnable(GL_STENCIL_TEST);
      // Light 0 reaches only those pixels whose count came back to the starting value.
      glStencilFunc(GL_EQUAL, R, ~0u);
      glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    } else {
      glDisable(GL_STENCIL_TEST);
    }
    glEnable(GL_BLEND);
    // Light adds up: a base of 0.3 and 0.5 from light 0 give 0.8.
    glBlendFunc(GL_ONE, GL_ONE);
    unsigned mask = (flags2 & 0x40) ? 0xDu : 0x100Du;
    if (flags2 & 0x40) glColor3fv(__GlobalRGB);
    // Light 0 alone, with an empty ambient range, because the base pass has already added all the
    // ambient light.
    tvRenderLighted(cam, 0, mask, flags, flags2, fraction, 0, 1, 0, 0);
    CHECK();
    if (transparentInBase) {
      tvRenderLighted(cam, 3, mask, flags, flags2, fraction, 0, 1, 0, 0);
      CHECK();
    }
    if (flags2 & 0x80000) {
      LitState(flags2, 0, 1, 0, 0);
      LitFloor(flags2);
    } else if (flags2 & 0x400000) {
      // The floor appears only where it is in shadow. It is drawn without blending, on pixels
      // whose count differs from the start, and lit by the lights from 1 upwards.
      glDisable(GL_BLEND);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_TRUE);
      glEnable(GL_STENCIL_TEST);
      glStencilFunc(GL_NOTEQUAL, R, ~0u);
      glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
      LitState(flags2, 1, unsigned(n), 0, unsigned(n));
      LitFloor(flags2);
    }
    ResetDepthStencil(GL_LEQUAL);
    UnlitState();
  } else if (shadows) {
    Reclip(1);
    float A[3], O[3], S[3];
    tvSetAmbientRGB(A, O);
    tvSetGLPolygonOffset(flags, flags2);
    for (int k = 0; k < 3; ++k) {
      // Works out the factor that darkens shadowed pixels, per colour channel. With A and O both
      // 0.4 each becomes 0.3, the sum is 0.6 and the factor 0.5; with both at 1 the sum is held at
      // 1 and the factor is 0.75. A sum of 0 gives 0 instead of a division by zero.
      A[k] = std::fmin(std::fmax(A[k] * 0.75f, 0.0f), 1.0f);
      O[k] = std::fmin(std::fmax(O[k] * 0.75f, 0.0f), 1.0f);
      float sum = std::fmin(O[k] + A[k], 1.0f);
      S[k] = sum > 0.0f ? O[k] / sum : 0.0f;
    }
    glEnable(GL_BLEND);
    // The frame is multiplied by the colour of the quad, and the stencil test limits this to
    // shadowed pixels.
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_NOTEQUAL, R, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // The quad must reach every shadowed pixel whatever lies there, so it is not tested against
    // depth.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // With both matrices set to identity, corners from -1 to 1 cover the whole viewport. The
    // camera's matrices are pushed first and come back afterwards for the steps that follow.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    KvGLServerVertexObject::Begin();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glColor3fv(S);
    glBegin(GL_QUADS);
    glVertex3f(-1, -1, 0.1f);
    glVertex3f(1, -1, 0.1f);
    glVertex3f(1, 1, 0.1f);
    glVertex3f(-1, 1, 0.1f);
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_TEXTURE_2D);
    if (flags2 & 0x80000) {
      // The shadowed part of the floor replaces the darkened pixels: blending is off and light 0
      // is left out of its lighting.
      glDisable(GL_BLEND);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_TRUE);
      glStencilFunc(GL_NOTEQUAL, R, ~0u);
      LitState(flags2, 1, unsigned(n), 0, unsigned(n));
      LitFloor(flags2);
      UnlitState();
    }
    glEnable(GL_CULL_FACE);
    ResetDepthStencil(GL_LEQUAL);
  }

  tvSetGLPolygonOffset(flags, flags2);
  // As with the surfaces, bit 0x1000 of the mask is left out on request, here with the pencil
  // colour as the one current colour.
  unsigned edgeMask = (flags2 & 0x4) ? 0x1u : 0x1001u;

  if ((flags & 0x20) && !(flags2 & 0x4000000)) {
    // Bit 0x20000 switches culling off, so that the back sides of transparent surfaces count too.
    unsigned open = flags2 | 0x20000;
    if (ortho) {
      Reclip(1);
      if (flags2 & 0x1000000) {
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_LESS);
        glEnable(GL_BLEND);
        // Multiplying gives the same result in any order, so the surfaces need no sorting; without
        // depth writes none of them hides another.
        glBlendFunc(GL_ZERO, GL_SRC_COLOR);
        tvRenderColored(cam, 3, 0x1009, flags, open, fraction);
      } else {
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_LESS);
        glEnable(GL_BLEND);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthFunc(GL_LEQUAL);
        // Plain alpha blending in a single draw, with depth tested but not written.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (flags2 & 0x2000000) tvRenderLighted(cam, 3, 0x100D, flags, flags2, fraction, 0, n, 0, n);
        else tvRenderColored(cam, 3, 0x1009, flags, flags2, fraction);
      }
    } else if (flags2 & 0x1000000) {
      glDepthMask(GL_FALSE);
      glDepthFunc(GL_LESS);
      glEnable(GL_BLEND);
      glBlendFunc(GL_ZERO, GL_SRC_COLOR);
      tvRenderColored(cam, 3, 0x1009, flags, open, fraction);
    } else {
      if (flags & 0x1) {
        // The edges are drawn once before the transparent surfaces, so that those behind them show
        // through dimmed. They are drawn again after this block.
        if (!Edges(cam, flags2, edgeMask, fraction, ortho)) return 0;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      }
      Reclip(1);
      glDepthMask(GL_FALSE);
      glDepthFunc(GL_LESS);
      glEnable(GL_BLEND);
      // First of three draws: each surface scales what is behind it by one minus its alpha, in any
      // order. A background of 0.8 behind an alpha of 0.25 becomes 0.6.
      glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
      tvRenderColored(cam, 3, 0x1009, flags, open, fraction);
      CHECK();
      // Second draw: only depth is written, which leaves the nearest transparent surface at each
      // pixel.
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      tvRenderColored(cam, 3, 0x9, flags, open, fraction);
      CHECK();
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      // Third draw: equal depth passes, so only that nearest surface adds its colour times alpha.
      // A colour of 1 with alpha 0.25 on the 0.6 from above gives 0.85.
      glDepthFunc(GL_LEQUAL);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      if (flags2 & 0x2000000) tvRenderLighted(cam, 3, 0x100D, flags, flags2, fraction, 0, n, 0, n);
      else tvRenderColored(cam, 3, 0x1009, flags, flags2, fraction);
    }
    UnlitState();
    CHECK();
    // Gives the edges back the state the transparent draws changed; blending left on would mix it
    // into what follows.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (__TexUnit != 255) KvGLServerObject::CloseTextureUnit(__TexUnit);
  if (ortho) tvResetGLPolygonOffset();
  else tvSetGLPolygonOffset(flags, flags2);

  if (flags & 0x1) {
    if (!Edges(cam, flags2, edgeMask, fraction, ortho)) return 0;
  }

  // Leaves OpenGL in the state in which the pass began, so that neither the next pass nor the
  // application inherits depth, stencil or offset settings.
  ResetDepthStencil(GL_LESS);
  glDisable(GL_LIGHTING);
  glPolygonOffset(0, 0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_POLYGON_OFFSET_LINE);
  if (!ortho) {
    glDisable(GL_LINE_SMOOTH);
    glLineWidth(1);
  }
  EndCam(cam);
  tvEndClipRender(0);
  if (!tvRenderControlCheck()) return 0;
  // Still 0 when the shadow kind was refused, even though the rest of the picture is complete.
  return result;
}

int tvRender(const tvCamera* c, unsigned flags, unsigned flags2, float fraction) {
  return Pass<KvSceneCam>(c, flags, flags2, fraction, 0);
}

int tvRenderOrtho(const tvCameraOrtho* c, unsigned flags, unsigned flags2, float fraction) {
  return Pass<KvSceneCamOrtho>(c, flags, flags2, fraction, 1);
}

// ---- entry points by camera form

int tvRenderAngular(const tvAngularCamera* a, unsigned flags, unsigned flags2, float fraction) {
  static tvCamera c;
  tvSetCameraFromAngular(&c, a);
  return tvRender(&c, flags, flags2, fraction);
}

int tvRenderAngularOrtho(const tvAngularCameraOrtho* a, unsigned flags, unsigned flags2, float fraction) {
  static tvCameraOrtho c;
  tvSetCameraOrthoFromAngular(&c, a);
  return tvRenderOrtho(&c, flags, flags2, fraction);
}

// Near and far fitted to the scene (and its shadows when they are drawn); `extraUnit` adds 1 to far.
template <class C>
static void DepthFit(const float* box, C* c, unsigned flags, int extraUnit) {
  int r = (flags & 0x10) ? tvGetSceneWithShadowNearAndFar(box, c->position, c->direction, &c->nearZ, &c->farZ)
                         : tvGetSceneNearAndFar(box, c->position, c->direction, &c->nearZ, &c->farZ);
  // When the fit answers 0, near is derived from far, so a far of 500 gives 0.5.
  if (r == 0) c->nearZ = c->farZ / 1000.0f;
  // Added after near has been derived, so the extra unit does not shift near.
  if (extraUnit) c->farZ += 1.0f;
}

// Fits a copy and writes only near and far back, so the caller can see the range that was used,
// including the extra unit on far.
int tvRenderAutoDepth(const float* box, tvCamera* camera, unsigned flags, unsigned flags2, float fraction) {
  static tvCamera c;
  c = *camera;
  DepthFit(box, &c, flags, 1);
  camera->nearZ = c.nearZ;
  camera->farZ = c.farZ;
  return tvRender(&c, flags, flags2, fraction);
}

int tvRenderOrthoAutoDepth(const float* box, tvCameraOrtho* camera, unsigned flags, unsigned flags2,
                           float fraction) {
  static tvCameraOrtho c;
  c = *camera;
  DepthFit(box, &c, flags, 1);
  camera->nearZ = c.nearZ;
  camera->farZ = c.farZ;
  return tvRenderOrtho(&c, flags, flags2, fraction);
}

// The fit is made on the converted camera, and its range is then stored in the caller's angular
// one.
int tvRenderAngularAutoDepth(const float* box, tvAngularCamera* a, unsigned flags, unsigned flags2, float fraction) {
  static tvCamera c;
  tvSetCameraFromAngular(&c, a);
  DepthFit(box, &c, flags, 1);
  a->nearZ = c.nearZ;
  a->farZ = c.farZ;
  return tvRender(&c, flags, flags2, fraction);
}

int tvRenderAngularOrthoAutoDepth(const float* box, tvAngularCameraOrtho* a, unsigned flags, unsigned flags2,
                                  float fraction) {
  static tvCameraOrtho c;
  tvSetCameraOrthoFromAngular(&c, a);
  // This form leaves far exactly as fitted, without the extra unit.
  DepthFit(box, &c, flags, 0);
  a->nearZ = c.nearZ;
  a->farZ = c.farZ;
  return tvRenderOrtho(&c, flags, flags2, fraction);
}

int tvRender(const tvCamera* c0, const tvCamera* c1, const tvCamera* c2, const tvCamera* c3, unsigned n, float t,
             unsigned flags, unsigned flags2, float fraction) {
  tvCamera c;
  tvInterpolateCamera(&c, c0, c1, c2, c3, n, t);
  return tvRender(&c, flags, flags2, fraction);
}

int tvRenderOrtho(const tvCameraOrtho* c0, const tvCameraOrtho* c1, const tvCameraOrtho* c2, const tvCameraOrtho* c3,
                  unsigned n, float t, unsigned flags, unsigned flags2, float fraction) {
  tvCameraOrtho c;
  tvInterpolateCameraOrtho(&c, c0, c1, c2, c3, n, t);
  return tvRenderOrtho(&c, flags, flags2, fraction);
}

// The interpolated camera may be a local, because the pass takes its own snapshot before drawing.
int tvRenderInterpolated(const tvCamera* path, unsigned n, float t, unsigned flags, unsigned flags2, float fraction) {
  tvCamera c;
  tvGetCameraInterpolated(&c, path, n, t);
  return tvRender(&c, flags, flags2, fraction);
}

int tvRenderOrthoInterpolated(const tvCameraOrtho* path, unsigned n, float t, unsigned flags, unsigned flags2,
                              float fraction) {
  tvCameraOrtho c;
  tvGetCameraOrthoInterpolated(&c, path, n, t);
  return tvRenderOrtho(&c, flags, flags2, fraction);
}

int tvRenderAngularInterpolated(const tvAngularCamera* path, unsigned n, float t, unsigned flags, unsigned flags2,
                                float fraction) {
  tvCamera c;
  tvGetCameraAngularInterpolated(&c, path, n, t);
  return tvRender(&c, flags, flags2, fraction);
}

int tvRenderAngularOrthoInterpolated(const tvAngularCameraOrtho* path, unsigned n, float t, unsigned flags,
                                     unsigned flags2, float fraction) {
  tvCameraOrtho c;
  tvGetCameraAngularOrthoInterpolated(&c, path, n, t);
  return tvRenderOrtho(&c, flags, flags2, fraction);
}

// The fitted range goes into the local camera, so the cameras of the path stay unchanged and the
// caller does not get the range back.
int tvRenderInterpolatedAutoDepth(const float* box, const tvCamera* path, unsigned n, float t, unsigned flags,
                                  unsigned flags2, float fraction) {
  tvCamera c;
  tvGetCameraInterpolated(&c, path, n, t);
  return tvRenderAutoDepth(box, &c, flags, flags2, fraction);
}

int tvRenderOrthoInterpolatedAutoDepth(const float* box, const tvCameraOrtho* path, unsigned n, float t,
                                       unsigned flags, unsigned flags2, float fraction) {
  tvCameraOrtho c;
  tvGetCameraOrthoInterpolated(&c, path, n, t);
  return tvRenderOrthoAutoDepth(box, &c, flags, flags2, fraction);
}

int tvRenderAngularInterpolatedAutoDepth(const float* box, const tvAngularCamera* path, unsigned n, float t,
                                         unsigned flags, unsigned flags2, float fraction) {
  tvCamera c;
  tvGetCameraAngularInterpolated(&c, path, n, t);
  return tvRenderAutoDepth(box, &c, flags, flags2, fraction);
}

// The path is interpolated to a plain orthographic camera first, so the depth fit used here is the
// one that adds a unit to far.
int tvRenderAngularOrthoInterpolatedAutoDepth(const float* box, const tvAngularCameraOrtho* path, unsigned n,
                                              float t, unsigned flags, unsigned flags2, float fraction) {
  tvCameraOrtho c;
  tvGetCameraAngularOrthoInterpolated(&c, path, n, t);
  return tvRenderOrthoAutoDepth(box, &c, flags, flags2, fraction);
}
