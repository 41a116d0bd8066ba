// The scene through the interface: creating, filling and emptying it, showing its layers, its size counters and
// the boxes that place the floor, the shadows and the clipping distances; palette recolouring; stopping the
// engine.
#include <cmath>
#include <cstring>

#include "api/tvobjects.h"
#include "api/tvstaging.h"
#include "base/kvmatrix.h"
#include "gl/kvglextension.h"
#include "scene/kvpalette.h"

// Manages one global scene: sets it up, empties it for reuse, switches its layers on and off, and
// measures it. Much of the code derives boxes from one another: the scene box gives the floor box
// and a shadow estimate, these merge into the whole boxes, and the near and far distances come
// from those. Results sit in static arrays that later calls overwrite, so callers copy what they
// need to keep. Most work on the scene itself depends on tvInitScene having set the flag below.
int __IsSceneInit = 0;

// Starts reversed, minimum above maximum, which IsEmpty reads as empty, so a query before
// tvInitScene returns an empty box.
static float __BBox[6] = {1e20f, 1e20f, 1e20f, -1e20f, -1e20f, -1e20f};
static float __BBoxShadow[6], __BBoxFloor[6], __BBoxWhole[6], __BBoxWholeAndShadow[6];

void TvResetTextures();
void TvEndTextures();

// The index is the layer number used throughout: 0 solid, 1 shadow, 2 edges, 3 transparent. The
// counts 5 and 3 passed to Construct must match these two arrays.
static const uint32_t kLayerFormats[5] = {0x100D, 0x2, 0x1001, 0x100D, 0x100D};
static const uint32_t kKindFlags[3] = {9, 17, 5};

// Destroys and resets first, so it can run again on each scene reset. Returns 0 without making the
// index buffers if the vertex buffer fails.
static int BuildShadowScratch() {
  __ShaObjD.Destroy();
  __ShaObjD.Reset();
  if (!__ShaObjD.ConstructVertex(&Scene, 65536, 1)) return 0;
  __ShaObjD.ConstructIndex(196608, 0);
  __ShaObjD.ConstructIndex(262144, 1);
  __ShaObjD._IsWorld = 1;
  return 1;
}

int tvInitScene(const float* box) {
  Scene.Construct(kLayerFormats, 5, kKindFlags, 3, 1, 1, box);
  __IsSceneInit = 1;
  BuildShadowScratch();
  return 1;
}

void tvResetScene(const float* box) {
  TvClearStaging();
  __IObjPtr = nullptr;
  __VtxProf.Destroy();
  __VtxProfT.Destroy();
  __VtxProfE.Destroy();
  // The scene drops its entries before the loop destroys the objects they came from.
  if (__IsSceneInit) Scene.Remove(box);
  for (int id = 0; id < __ObjN; ++id) {
    // Objects are destroyed but not deleted: the pointers stay in their slots, and tvEndEngine
    // frees them.
    if (__Obj[id]) __Obj[id]->Destroy();
    if (__EObj[id]) __EObj[id]->Destroy();
    if (__TObj[id]) __TObj[id]->Destroy();
    if (__ShaObj[id]) __ShaObj[id]->Destroy();
    if (__NetObj[id]) __NetObj[id]->Destroy();
    __ObjIt[id] = __EObjIt[id] = __TObjIt[id] = nullptr;
    __IsTObj[id] = __IsShaObj[id] = 0;
  }
  // Must follow the loop, which uses __ObjN as its bound.
  __ObjN = __IObjN = 0;
  TvResetTextures();
  TvResetClip();
  TvBuildClipTexture();
  __ObjVertexSize = __ObjTriangleSize = __ObjQuadSize = __ObjEdgeSize = __ObjEdgeVertexSize = 0;
  __ShaObjD.Destroy();
  __ShaObjD.Reset();
  if (__IsSceneInit) BuildShadowScratch();
  __IsShadowGenerated = 0;
  // Without wrapping, stencil decrements clamp at zero, so counting starts at 128 to leave room in
  // both directions.
  glClearStencil(_KvIsExtensionStencilWrap ? 0 : 128);
}

void tvBeginScene() {
  Scene.Begin();
  // Sends tvGetShadowBBox back to its estimate, since the old shadow layer no longer counts as
  // current.
  __IsShadowGenerated = 0;
}

void tvEndScene() { Scene.End(); }

static int Show(uint32_t layer, int show) {
  if (show) Scene.ShowLayer(layer);
  else Scene.HideLayer(layer);
  return 1;
}
int tvShowAllStaticSolidObject() { return Show(0, 1); }
int tvHideAllStaticSolidObject() { return Show(0, 0); }
int tvShowAllStaticEdgeObject() { return Show(2, 1); }
int tvHideAllStaticEdgeObject() { return Show(2, 0); }
int tvShowAllStaticTransparentObject() { return Show(3, 1); }
int tvHideAllStaticTransparentObject() { return Show(3, 0); }

int tvGetSceneVertexSize() { return __ObjVertexSize; }
int tvGetSceneTriangleSize() { return __ObjTriangleSize; }
int tvGetSceneQuadSize() { return __ObjQuadSize; }
int tvGetSceneEdgeSize() { return __ObjEdgeSize; }
int tvGetSceneEdgeVertexSize() { return __ObjEdgeVertexSize; }
int tvGetViewVertexSize() { return int(Scene._Counter[0][0]); }
// The view sizes divide raw counts by the corners per primitive: 300 gives 100 triangles. Only
// layer 0 is read here, so transparent objects are not included.
int tvGetViewTriangleSize() { return int(Scene._Counter[0][1] / 3); }
int tvGetViewQuadSize() { return int(Scene._Counter[0][2] / 4); }
int tvGetViewEdgeSize() { return int(Scene._Counter[2][3] / 2); }

// ---- boxes

static int IsEmpty(const float* b) { return b[0] > b[3] || b[1] > b[4] || b[2] > b[5]; }

// An empty box adds nothing, and an empty target takes over the other box unchanged.
static void Union(float* into, const float* b) {
  if (IsEmpty(b)) return;
  if (IsEmpty(into)) {
    std::memcpy(into, b, 6 * sizeof(float));
    return;
  }
  KvUnion3BBox(into, into, b);
}

float* TvSceneBox() { return tvGetSceneBBox(); }

float* tvGetSceneBBox() {
  if (!__IsSceneInit || !Scene._IsConstruct) return __BBox;
  float b[6];
  KvSetEmpty3BBox(b);
  // Layer 1 is left out so that shadows do not enlarge the scene box.
  for (uint32_t layer : {0u, 2u, 3u}) Union(b, Scene.GetBBox(layer));
  // Moving and instanced objects are added one by one, with their boxes transformed by their
  // matrix when they have one.
  for (KvScene::ObjectList* list : {&Scene._Moving, &Scene._Instance})
    for (KvScene::ObjectList::Iterator it = list->Head(); it; it = it->next) {
      const KvSceneObject& o = it->element;
      if (o.layer != 0 && o.layer != 2 && o.layer != 3) continue;
      float w[6];
      if (o.mPtr) KvTransform3BBox(w, o.mPtr, o.box);
      else std::memcpy(w, o.box, sizeof w);
      Union(b, w);
    }
  std::memcpy(__BBox, b, sizeof b);
  return __BBox;
}

float* tvGetShadowBBox() {
  if (__IsShadowGenerated) {
    std::memcpy(__BBoxShadow, Scene.GetBBox(1), sizeof __BBoxShadow);
    return __BBoxShadow;
  }
  const float* B = tvGetSceneBBox();
  std::memcpy(__BBoxShadow, B, sizeof __BBoxShadow);
  if (__LightN < 1 || IsEmpty(B)) return __BBoxShadow;
  // The shadow of the box's top reaches the floor after travelling height / |Lz| along the light. A light that is
  // (nearly) horizontal is taken as barely descending, so that the estimate stays finite.
  const float* L = __Light[0].direction;
  float lz = std::fabs(L[2]) < 1e-6f ? 1e-6f : std::fabs(L[2]);
  // With height 10 and direction (0.6, 0, -0.8), k is 12.5: the box shifts 7.5 in x and 10 down,
  // bringing its top to the old bottom.
  float k = (B[5] - B[2]) / lz;
  float moved[6];
  for (int i = 0; i < 3; ++i) {
    moved[i] = B[i] + k * L[i];
    moved[3 + i] = B[3 + i] + k * L[i];
  }
  Union(__BBoxShadow, moved);
  return __BBoxShadow;
}

float* tvGetFloorBBox() {
  const float* B = tvGetSceneBBox();
  float dx = B[3] - B[0], dy = B[4] - B[1], dz = B[5] - B[2];
  __BBoxFloor[0] = B[0] - 0.25f * dx;
  __BBoxFloor[1] = B[1] - 0.25f * dy;
  __BBoxFloor[3] = B[3] + 0.25f * dx;
  __BBoxFloor[4] = B[4] + 0.25f * dy;
  // The floor is a flat box slightly below the scene: heights 0 to 10 put it at -0.1. IsEmpty
  // compares strictly, so zero thickness still counts as filled.
  __BBoxFloor[2] = __BBoxFloor[5] = B[2] - 0.01f * dz;
  return __BBoxFloor;
}

float* tvGetWholeSceneBBox() {
  float s[6];
  // A copy is needed because tvGetFloorBBox recomputes the shared scene array.
  std::memcpy(s, tvGetSceneBBox(), sizeof s);
  const float* f = tvGetFloorBBox();
  std::memcpy(__BBoxWhole, s, sizeof s);
  if (!IsEmpty(s)) Union(__BBoxWhole, f);
  return __BBoxWhole;
}

float* tvGetWholeSceneAndShadowBBox() {
  float W[6], S[6];
  std::memcpy(W, tvGetWholeSceneBBox(), sizeof W);
  std::memcpy(S, tvGetShadowBBox(), sizeof S);
  for (int i = 0; i < 3; ++i) {
    float extent = W[3 + i] - W[i];
    // Replaces an infinite or NaN shadow bound with a finite one: a scene spanning 0 to 10 is
    // limited to -1000 and 1010.
    if (!std::isfinite(S[i])) S[i] = W[i] - 100 * extent;
    if (!std::isfinite(S[3 + i])) S[3 + i] = W[3 + i] + 100 * extent;
  }
  std::memcpy(__BBoxWholeAndShadow, W, sizeof W);
  Union(__BBoxWholeAndShadow, S);
  return __BBoxWholeAndShadow;
}

// Projects the eight corners onto the view direction and widens the range by a tenth: depths 10 to
// 20 give 9 and 22. The results are true distances only if dir has unit length. Returns 0 when
// near had to be raised to 0.5, otherwise 1.
static int NearFar(const float* box, const float* eye, const float* dir, float* nearZ, float* farZ) {
  float lo = 1e30f, hi = -1e30f;
  for (int c = 0; c < 8; ++c) {
    // Each bit of c picks minimum or maximum on one axis: c = 5 takes maximum x, minimum y,
    // maximum z.
    float p[3] = {box[(c & 1) ? 3 : 0], box[(c & 2) ? 4 : 1], box[(c & 4) ? 5 : 2]};
    float d = (p[0] - eye[0]) * dir[0] + (p[1] - eye[1]) * dir[1] + (p[2] - eye[2]) * dir[2];
    lo = d < lo ? d : lo;
    hi = d > hi ? d : hi;
  }
  *nearZ = 0.9f * lo;
  *farZ = 1.1f * hi;
  if (*nearZ < 0.5f) {
    *nearZ = 0.5f;
    return 0;
  }
  return 1;
}

int tvGetSceneNearAndFar(const float* box, const float* eye, const float* dir, float* nearZ, float* farZ) {
  if (!__IsSceneInit) {
    *nearZ = 1;
    *farZ = 100;
    return 1;
  }
  float b[6];
  std::memcpy(b, tvGetWholeSceneBBox(), sizeof b);
  if (box) Union(b, box);
  // With nothing to measure, the fixed range 1 to 100 is returned as a success.
  if (IsEmpty(b)) {
    *nearZ = 1;
    *farZ = 100;
    return 1;
  }
  return NearFar(b, eye, dir, nearZ, farZ);
}

int tvGetSceneWithShadowNearAndFar(const float* box, const float* eye, const float* dir, float* nearZ, float* farZ) {
  float b[6];
  std::memcpy(b, tvGetWholeSceneAndShadowBBox(), sizeof b);
  if (box) Union(b, box);
  if (IsEmpty(b)) {
    *nearZ = 1;
    *farZ = 100;
    return 1;
  }
  return NearFar(b, eye, dir, nearZ, farZ);
}

// ---- palette

void tvChangePaletteByteRGB(const void* previous, const void* next, int count, int stride, unsigned layers) {
  // The sign check must come before the casts, which would turn a negative count into a huge
  // unsigned one.
  if (!__IsSceneInit || count <= 0 || stride <= 0) return;
  KvChangeScenePalette(Scene, previous, next, uint32_t(count), uint32_t(stride), 0, layers);
}

void tvChangePaletteFloatRGB(const void* previous, const void* next, int count, int stride, unsigned layers) {
  if (!__IsSceneInit || count <= 0 || stride <= 0) return;
  // The 1 marks float colours, where the byte version passes 0.
  KvChangeScenePalette(Scene, previous, next, uint32_t(count), uint32_t(stride), 1, layers);
}

// ---- engine stop

int tvEndEngine() {
  // The scene keeps no entry of a part released here.
  if (__IsSceneInit) Scene.Remove(nullptr);
  KvEndOpenGLExtension();
  TvEndEdgeStaging();
  // Covers every slot rather than stopping at __ObjN, because tvResetScene zeroes that count while
  // leaving objects allocated.
  for (int id = 0; id < TV_MAX_OBJECTS; ++id) {
    delete __Obj[id];
    delete __TObj[id];
    delete __EObj[id];
    delete __NetObj[id];
    delete __ShaObj[id];
    // Cleared pointers make a repeated call harmless here, as deleting null does nothing.
    __Obj[id] = __TObj[id] = __EObj[id] = nullptr;
    __NetObj[id] = nullptr;
    __ShaObj[id] = nullptr;
    __ObjIt[id] = __TObjIt[id] = __EObjIt[id] = nullptr;
  }
  __ObjN = __IObjN = 0;
  TvEndTextures();
  KvNetworkObject::DestroyStatic();
  __ClipTO.Destroy();
  return 1;
}
