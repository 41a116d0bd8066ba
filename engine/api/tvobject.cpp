// Engine objects through the interface: opening an object, closing its polygons into the vertex profilers,
// closing the object into its opaque, transparent and edge parts in the scene, deleting it, and the controls that
// change how a built object is drawn (visibility, own colours, transform, clones).
#include <cmath>
#include <cstring>
#include <new>

#include "api/tvobjects.h"
#include "api/tvstaging.h"
#include "base/kverror.h"
#include "geometry/kvtriangulate.h"

// Keeps parallel tables indexed by object identifier and fills one row between tvBeginObject and
// tvEndObject. Each polygon closed by tvEndPoly is triangulated or kept as a quad and goes to the
// opaque or the transparent profiler; tvEndObject turns the profilers and the staged edges into
// parts with scene entries. The settings of the object being built are file statics, so one object
// can be open at a time. The controls act later on the scene entries and leave static ones alone.
// A clone has scene entries of its own but takes its geometry from the object named in __ObjSrc.
KvObject* __Obj[TV_MAX_OBJECTS];
KvObject* __TObj[TV_MAX_OBJECTS];
KvObject* __EObj[TV_MAX_OBJECTS];
KvNetworkObject* __NetObj[TV_MAX_OBJECTS];
KvShadowVolume* __ShaObj[TV_MAX_OBJECTS];
KvShadowVolume __ShaObjD;
KvSceneObjectIt __ObjIt[TV_MAX_OBJECTS];
KvSceneObjectIt __TObjIt[TV_MAX_OBJECTS];
KvSceneObjectIt __EObjIt[TV_MAX_OBJECTS];
// Identifier whose parts hold the geometry: the object itself when it was built here, the original
// object for a clone. Only a row that is its own source destroys its parts on deletion.
int __ObjSrc[TV_MAX_OBJECTS];
// The caller's matrix pointers are stored, not the values behind them, so the matrices must stay
// valid for as long as the object uses them.
float* __ObjM[TV_MAX_OBJECTS];
float* __ObjMInv[TV_MAX_OBJECTS];
int __ObjMIsId[TV_MAX_OBJECTS];
int __IsTObj[TV_MAX_OBJECTS];
int __IsShaObj[TV_MAX_OBJECTS];
// __ObjN is the high-water mark of identifiers, so a loop up to it meets deleted rows and must
// test their entries. __IObjN is the height of the stack of freed identifiers in __IObj.
int __ObjN = 0, __IObjN = 0;
int __IObj[TV_MAX_OBJECTS];
int* __IObjPtr = nullptr;

KvVertexProfiler __VtxProf, __VtxProfT, __VtxProfE;

// Running totals over built parts. Clones add nothing, because they bring no geometry.
int __ObjVertexSize = 0, __ObjTriangleSize = 0, __ObjQuadSize = 0, __ObjEdgeSize = 0, __ObjEdgeVertexSize = 0;

// Settings of the object being built.
static int __ObjectType = 0;
static float* __ObjectTMatrix = nullptr;
static float* __ObjectTMatrixInv = nullptr;
static float __ObjectVtxCoordPrecision = 0.001f;
static int __ObjectIsQuadTesselate = 1;
static int __ObjectIsNormalGenerate = 0;
static float __ObjectNormalCreaseAngle = 0;
static int __ObjectHTexture = -1;
// Identifier of the open object, -1 when none is open; tvEndPoly and tvEndObject then do nothing.
static int __ObjectId = -1;
static uint32_t __ObjectCapacity = 8192;
// The transparent profiler is begun only when the first transparent polygon closes, so a wholly
// opaque object never sets it up.
static int __IsTransparentBegun = 0;

static KvPolyTriangulate __Triangulator;

int TvBeginObjectTables() { return TvBeginEdgeStaging(); }

// The range test comes first, so no table is read with a bad index. A deleted identifier is below
// __ObjN but fails here because its three entries were set to null.
int TvIsLive(int id) {
  return id >= 0 && id < __ObjN && (__ObjIt[id] || __TObjIt[id] || __EObjIt[id]) ? 1 : 0;
}

// A fresh identifier: the most recently freed one, else the next new one with its parts made. -1 when the table is
// full.
static int TakeIdentifier() {
  // A freed identifier was handed out before, so its parts are already allocated and nothing has
  // to be made for it.
  if (__IObjN > 0) return __IObj[--__IObjN];
  if (__ObjN >= TV_MAX_OBJECTS) return -1;
  int id = __ObjN;
  if (!__Obj[id]) {
    __Obj[id] = new (std::nothrow) KvObject;
    __TObj[id] = new (std::nothrow) KvObject;
    __EObj[id] = new (std::nothrow) KvObject;
    __NetObj[id] = new (std::nothrow) KvNetworkObject;
    __ShaObj[id] = new (std::nothrow) KvShadowVolume;
    if (!__Obj[id] || !__TObj[id] || !__EObj[id] || !__NetObj[id] || !__ShaObj[id]) return -1;
  }
  __Obj[id]->Reset();
  __TObj[id]->Reset();
  __EObj[id]->Reset();
  __ShaObj[id]->Reset();
  __ObjIt[id] = __TObjIt[id] = __EObjIt[id] = nullptr;
  __IsTObj[id] = __IsShaObj[id] = 0;
  ++__ObjN;
  return id;
}

int tvBeginObject(TVOBJECTID* id, unsigned hint, int type, float* matrix, float* inverse, float precision,
                  int quadTesselate, float crease, TVTEXTUREID texture) {
  // The table counts as full only when no freed identifier waits and the high-water mark has
  // reached the end. Setting __ObjectId to -1 makes the polygon and end calls that follow harmless
  // for the tables.
  if (__IObjN == 0 && __ObjN > TV_MAX_OBJECTS - 1) {
    KvError("Tavrel error (G0007)");
    *id = -1;
    __ObjectId = -1;
    __IObjPtr = nullptr;
    return -1;  // no identifier beyond the table is ever used
  }
  __ObjectType = type;
  __ObjectTMatrix = matrix;
  __ObjectTMatrixInv = inverse;
  __ObjectVtxCoordPrecision = precision;
  __ObjectIsQuadTesselate = quadTesselate;
  __ObjectIsNormalGenerate = crease > 0.01f ? 1 : 0;
  __ObjectNormalCreaseAngle = crease;
  // A texture identifier outside the table is taken as none.
  __ObjectHTexture = (__Tex && texture >= 0 && texture < __TexN && __TexLive[texture]) ? texture : -1;
  __ObjectTextureIsTransparent = __ObjectHTexture >= 0 && __Tex[__ObjectHTexture].IsTransparent() ? 1 : 0;
  __IObjPtr = id;
  // Half as much again as the hint, summed in 64 bits so that a large hint cannot wrap, then held
  // between 8192 and EDGE_VTX_MAX. A hint of 10000 gives 15000; a hint of 4000 gives 6000, which
  // is raised to 8192.
  uint64_t capacity = uint64_t(hint) + hint / 2;
  if (capacity < 8192) capacity = 8192;
  if (capacity > KvVertexProfiler::EDGE_VTX_MAX) capacity = KvVertexProfiler::EDGE_VTX_MAX;
  __ObjectCapacity = uint32_t(capacity);
  __VtxProf.Destroy();
  __VtxProf.Begin(__ObjectCapacity, precision, crease);
  __VtxProfT.Destroy();
  __IsTransparentBegun = 0;
  // The vertex array of the previous object is forgotten. Until tvVertexArray is called again,
  // polygons given by index are dropped in tvEndPoly.
  __TXYZ = nullptr;
  __TXYZN = __TXYZStride = 0;
  int n = TakeIdentifier();
  __ObjectId = n;
  *id = n;
  if (n < 0) return -1;
  __ObjSrc[n] = n;
  // Edges staged before this call must not end up in the new object.
  __EN = __EN2 = __EN6 = 0;
  return n;
}

// The pointer is kept and read as each indexed polygon closes and again for indexed edges, so the
// array has to stay valid until tvEndObject.
void tvVertexArray(const float* first, int count, int stride) {
  __TXYZ = first;
  __TXYZN = count > 0 ? uint32_t(count) : 0;
  // The stride is in bytes; zero or less means tightly packed positions, three floats of 4 bytes
  // each.
  __TXYZStride = stride > 0 ? uint32_t(stride) : 12;
  __VtxProf.SetVertexArray(first, __TXYZN, __TXYZStride);
  if (__IsTransparentBegun) __VtxProfT.SetVertexArray(first, __TXYZN, __TXYZStride);
}

// The offset is counted in bytes, so positions may be interleaved with other data: index 5 with
// stride 24 reads at byte 120. Widening to size_t before multiplying keeps large arrays from
// overflowing 32 bits.
static const float* ArrayAt(uint32_t index) {
  return reinterpret_cast<const float*>(reinterpret_cast<const char*>(__TXYZ) + size_t(index) * __TXYZStride);
}

// Cross product of two consecutive edges for a triangle, or of the two diagonals for a quad, which
// takes all four corners into account even when they are not quite flat. Corners (0,0,0), (1,0,0),
// (0,1,0) give a = (1,0,0), b = (-1,1,0) and the normal (0,0,1), so counterclockwise corners face
// the viewer.
static void FaceNormal(const float* p0, const float* p1, const float* p2, const float* p3, float* n) {
  float a[3], b[3];
  for (int k = 0; k < 3; ++k) {
    if (p3) {
      a[k] = p2[k] - p0[k];
      b[k] = p3[k] - p1[k];
    } else {
      a[k] = p1[k] - p0[k];
      b[k] = p2[k] - p1[k];
    }
  }
  n[0] = a[1] * b[2] - a[2] * b[1];
  n[1] = a[2] * b[0] - a[0] * b[2];
  n[2] = a[0] * b[1] - a[1] * b[0];
  float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // A face without area keeps a zero normal instead of being divided by zero.
  if (l > 0.0f) {
    n[0] /= l;
    n[1] /= l;
    n[2] /= l;
  }
}

// Splits the staged corners into faces, gives every corner of a face the same flat normal, and
// passes the faces to the profiler. Fewer than three corners, or no open object, means the call
// has no effect.
void tvEndPoly() {
  uint32_t n = __VtxN;
  if (__ObjectId < 0 || n < 3) return;
  const float* positions;
  uint32_t stride;
  if (__IsPolyVertexSession) {
    // Corners by index: every index must lie inside the declared vertex array.
    if (!__TXYZ) return;
    // One index out of range drops the whole polygon, before any profiler has been touched.
    for (uint32_t s = 0; s < n; ++s)
      if (__IXYZ[s] >= __TXYZN) return;
    positions = __TXYZ;
    stride = __TXYZStride;
  } else {
    // Corners given by coordinates get the identity as indices, so the triangulator can address
    // both forms in the same way.
    for (uint32_t s = 0; s < n; ++s) __IXYZ[s] = s;
    positions = __XYZ;
    stride = 12;
  }
  auto P = [&](uint32_t s) -> const float* {
    return __IsPolyVertexSession ? ArrayAt(__IXYZ[s]) : __XYZ + 3 * s;
  };
  int transparent = __IsPolyVertexTransparent;
  if (transparent && !__IsTransparentBegun) {
    __VtxProfT.Begin(__ObjectCapacity, __ObjectVtxCoordPrecision, __ObjectNormalCreaseAngle);
    // tvVertexArray reaches this profiler only once it has begun, so an array declared earlier has
    // to be passed on here.
    if (__TXYZ) __VtxProfT.SetVertexArray(__TXYZ, __TXYZN, __TXYZStride);
    __IsTransparentBegun = 1;
  }
  KvVertexProfiler& prof = transparent ? __VtxProfT : __VtxProf;

  __ITN = __IQN = 0;
  // With tesselation off, four corners become a quad directly and the triangulator is not
  // consulted.
  if (!__ObjectIsQuadTesselate && n == 4) {
    for (uint32_t k = 0; k < 4; ++k) __IQ[k] = __IP[k];
    __IQN = 1;
  } else {
    uint32_t triangles = 0;
    int split = __Triangulator.Triangulate(positions, stride, __IXYZ, __IP, n, __IT, triangles);
    __ITN = triangles;
    // With tesselation on, a quad survives only if the triangulator reports no split and has
    // returned no triangles; otherwise its triangles are used.
    if (!split && n == 4 && __ObjectIsQuadTesselate && triangles == 0) {
      for (uint32_t k = 0; k < 4; ++k) __IQ[k] = __IP[k];
      __IQN = 1;
    }
  }

  // __IT holds corner numbers within the polygon, not vertex indices. Colour, texture coordinate
  // and alpha are looked up by corner, so corner 2 reads __UV + 4 and __RGB + 6, while __IXYZ
  // turns the corner into a vertex index.
  for (uint32_t t = 0; t < __ITN; ++t) {
    const uint32_t* s = __IT + 3 * t;
    float nrm[3];
    FaceNormal(P(s[0]), P(s[1]), P(s[2]), nullptr, nrm);
    if (__IsPolyVertexSession) {
      if (transparent)
        prof.AddTriangle(__IXYZ[s[0]], nrm, __UV + 2 * s[0], __RGB + 3 * s[0], __A[s[0]], __IXYZ[s[1]], nrm,
                         __UV + 2 * s[1], __RGB + 3 * s[1], __A[s[1]], __IXYZ[s[2]], nrm, __UV + 2 * s[2],
                         __RGB + 3 * s[2], __A[s[2]]);
      else
        prof.AddTriangle(__IXYZ[s[0]], nrm, __UV + 2 * s[0], __RGB + 3 * s[0], __IXYZ[s[1]], nrm, __UV + 2 * s[1],
                         __RGB + 3 * s[1], __IXYZ[s[2]], nrm, __UV + 2 * s[2], __RGB + 3 * s[2]);
    } else {
      if (transparent)
        prof.AddTriangle(P(s[0]), nrm, __UV + 2 * s[0], __RGB + 3 * s[0], __A[s[0]], P(s[1]), nrm, __UV + 2 * s[1],
                         __RGB + 3 * s[1], __A[s[1]], P(s[2]), nrm, __UV + 2 * s[2], __RGB + 3 * s[2], __A[s[2]]);
      else
        prof.AddTriangle(P(s[0]), nrm, __UV + 2 * s[0], __RGB + 3 * s[0], P(s[1]), nrm, __UV + 2 * s[1],
                         __RGB + 3 * s[1], P(s[2]), nrm, __UV + 2 * s[2], __RGB + 3 * s[2]);
    }
  }
  for (uint32_t q = 0; q < __IQN; ++q) {
    const uint32_t* s = __IQ + 4 * q;
    float nrm[3];
    FaceNormal(P(s[0]), P(s[1]), P(s[2]), P(s[3]), nrm);
    const float* ns[4] = {nrm, nrm, nrm, nrm};
    const float* uv[4];
    const float* c[4];
    float a[4];
    const float* ps[4];
    uint32_t is[4];
    for (int k = 0; k < 4; ++k) {
      uv[k] = __UV + 2 * s[k];
      c[k] = __RGB + 3 * s[k];
      a[k] = __A[s[k]];
      ps[k] = P(s[k]);
      is[k] = __IXYZ[s[k]];
    }
    // A null alpha array marks the quad as opaque for the profiler.
    if (__IsPolyVertexSession) prof.AddQuad(is, ns, uv, c, transparent ? a : nullptr);
    else prof.AddQuad(ps, ns, uv, c, transparent ? a : nullptr);
  }
}

// Builds one part (opaque or transparent) from its profiler and adds it to the scene.
static KvSceneObjectIt BuildPart(KvVertexProfiler& prof, KvObject& part, uint8_t layer, int id, float* m,
                                 float* inv) {
  // A reused identifier may still hold the buffers of an earlier object, so the part is emptied
  // before it is filled.
  part.Destroy();
  part.Reset();
  if (!part.ConstructVertex(&Scene, prof.VertexCount(), layer)) return nullptr;
  prof.TransferVertex(part);
  __ObjVertexSize += int(prof.VertexCount());
  // Room for the indices has to exist before TransferPoly fills it. Kind 0 takes three indices per
  // triangle and kind 1 four per quad, so 10 triangles and 2 quads reserve 30 and 8.
  part.ConstructIndex(3 * prof.TriangleCount(), 0);
  part.ConstructIndex(4 * prof.QuadCount(), 1);
  prof.TransferPoly(part);
  __ObjTriangleSize += int(prof.TriangleCount());
  __ObjQuadSize += int(prof.QuadCount());
  part._Id = uint32_t(id);
  if (!part.Add(uint32_t(__ObjectType), m, inv, &tvMaterialRender, __ObjectHTexture)) return nullptr;
  return part._SceneObject;
}

// Builds the transparent part, then the edges, then the opaque part with its network, and adds the
// edge entry to the scene last. A part without vertices leaves its entry null.
void tvEndObject() {
  int id = __ObjectId;
  __ObjectId = -1;
  __IObjPtr = nullptr;
  if (id < 0) return;
  __VtxProf.End();
  if (__IsTransparentBegun) __VtxProfT.End();
  float* m = nullptr;
  float* inv = nullptr;
  // Type 0 ignores a given matrix and is recorded as identity, which the shadow volumes look at
  // later.
  if (__ObjectTMatrix && __ObjectType != 0) {
    m = __ObjectTMatrix;
    inv = __ObjectTMatrixInv;
    __ObjMIsId[id] = 0;
  } else {
    __ObjMIsId[id] = 1;
  }
  __ObjM[id] = m;
  __ObjMInv[id] = inv;

  // Transparent part.
  __TObjIt[id] = nullptr;
  __IsTObj[id] = 0;
  if (__IsTransparentBegun && __VtxProfT.VertexCount()) {
    // The number is the scene layer: 3 for transparent parts, 0 for opaque ones, 2 for edges,
    // while shadow volumes use 1.
    __TObjIt[id] = BuildPart(__VtxProfT, *__TObj[id], 3, id, m, inv);
    __IsTObj[id] = __TObjIt[id] ? 1 : 0;
  }
  __VtxProfT.Destroy();
  __IsTransparentBegun = 0;

  // Edge part.
  int edges = 0;
  if (__EN) {
    __VtxProfE.Destroy();
    // Each staged edge brings at most two vertices, so twice the edge count is enough room.
    __VtxProfE.Begin(2 * __EN, __ObjectVtxCoordPrecision, 1.0f);
    if (__TXYZ) __VtxProfE.SetVertexArray(__TXYZ, __TXYZN, __TXYZStride);
    for (uint32_t e = 0; e < __EN; ++e) {
      // Six bytes per edge, three for the colour of each end. They are scaled to 0..1, so 102
      // becomes 0.4, and alpha is fixed at 1.
      const uint8_t* b = __ERGB + 6 * size_t(e);
      const float c0[4] = {b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f, 1.0f};
      const float c1[4] = {b[3] / 255.0f, b[4] / 255.0f, b[5] / 255.0f, 1.0f};
      if (__IsEIndex[e]) {
        uint32_t i0 = __IEXYZ[2 * e], i1 = __IEXYZ[2 * e + 1];
        if (!__TXYZ || i0 >= __TXYZN || i1 >= __TXYZN) continue;  // outside the vertex array: refused
        __VtxProfE.AddEdge(i0, c0, i1, c1);
      } else {
        __VtxProfE.AddEdge(__EXYZ + 6 * size_t(e), c0, __EXYZ + 6 * size_t(e) + 3, c1);
      }
    }
    __VtxProfE.End();
    KvObject& part = *__EObj[id];
    part.Destroy();
    part.Reset();
    if (__VtxProfE.VertexCount() && part.ConstructVertex(&Scene, __VtxProfE.VertexCount(), 2)) {
      part.ConstructIndex(2 * __EN, 2);
      __VtxProfE.TransferEdge(part);
      // The total is read from the part after the transfer rather than from __EN, because edges
      // with a bad index were left out above.
      __ObjEdgeSize += int(part._Index[0].Count() / 2);
      __ObjEdgeVertexSize += int(__VtxProfE.VertexCount());
      part._Id = uint32_t(id);
      edges = 1;
    }
    __VtxProfE.Destroy();
  }

  // Opaque part and its network.
  __ObjIt[id] = nullptr;
  if (__VtxProf.VertexCount()) {
    __ObjIt[id] = BuildPart(__VtxProf, *__Obj[id], 0, id, m, inv);
    if (__ObjIt[id]) {
      // The network feeds the shadow volumes and needs the finished opaque part, so it is filled
      // only when that part has a scene entry, and before the profiler is destroyed below.
      __NetObj[id]->Destroy();
      __NetObj[id]->Construct(__Obj[id], __VtxProf.TriangleCount() + __VtxProf.QuadCount());
      __VtxProf.TransferNetwork(*__NetObj[id]);
    }
  }
  __VtxProf.Destroy();

  __EObjIt[id] = nullptr;
  if (edges && __EObj[id]->Add(uint32_t(__ObjectType), m, inv)) __EObjIt[id] = __EObj[id]->_SceneObject;
  __EN = __EN2 = __EN6 = 0;
}

// Takes the entries out of the scene, puts the identifier on the free stack and sets the caller's
// copy to -1. An identifier out of range or without entries answers 0.
int tvDeleteObject(TVOBJECTID* idp) {
  int id = *idp;
  if (id < 0 || id >= __ObjN) return 0;
  if (!__ObjIt[id] && !__TObjIt[id] && !__EObjIt[id]) return 0;
  if (__ObjIt[id]) {
    Scene.Sub(__ObjIt[id]);
    // A clone is not its own source, so deleting it leaves the shared geometry alone.
    if (__ObjSrc[id] == id) __Obj[id]->Destroy();
  }
  if (__EObjIt[id]) {
    Scene.Sub(__EObjIt[id]);
    if (__ObjSrc[id] == id) __EObj[id]->Destroy();
  }
  if (__IsTObj[id] || __TObjIt[id]) {
    if (__TObjIt[id]) Scene.Sub(__TObjIt[id]);
    if (__ObjSrc[id] == id) __TObj[id]->Destroy();
  }
  // Nulling the entries makes a second deletion of the same identifier answer 0, which keeps it
  // from being pushed on the free stack twice.
  __ObjIt[id] = __EObjIt[id] = __TObjIt[id] = nullptr;
  __IsTObj[id] = 0;
  __IObj[__IObjN++] = id;
  *idp = -1;
  return 1;
}

// ---- object controls

template <class F>
static int EachEntry(int id, F f) {
  // The answer tells whether the object is live, not whether something changed: static entries are
  // skipped and the result is still 1.
  if (!TvIsLive(id)) return 0;
  for (KvSceneObjectIt it : {__ObjIt[id], __TObjIt[id], __EObjIt[id]})
    if (it && it->element.kind != KV_SCENE_OBJ_STATIC) f(it->element);
  return 1;
}

int tvIsObject(TVOBJECTID id) { return TvIsLive(id); }
int tvShowObject(TVOBJECTID id) {
  return EachEntry(id, [](KvSceneObject& o) { o.hidden = 0; });
}
int tvHideObject(TVOBJECTID id) {
  return EachEntry(id, [](KvSceneObject& o) { o.hidden = 1; });
}
int tvBeginObjectSelfRendering(TVOBJECTID id) {
  return EachEntry(id, [](KvSceneObject& o) { o.colourOverride = 1; });
}
int tvEndObjectSelfRendering(TVOBJECTID id) {
  return EachEntry(id, [](KvSceneObject& o) { o.colourOverride = 0; });
}

// Only the opaque entry takes the colour; transparent and edge entries keep theirs.
int tvSetObjectColor(TVOBJECTID id, const float* rgb) {
  if (!TvIsLive(id)) return 0;
  KvSceneObjectIt it = __ObjIt[id];
  if (it && it->element.kind != KV_SCENE_OBJ_STATIC) {
    float* c = it->element.colour;
    c[0] = rgb[0], c[1] = rgb[1], c[2] = rgb[2], c[3] = 1.0f;
  }
  return 1;
}

int tvSetObjectColorIsUniform(TVOBJECTID id, int flag) {
  if (!TvIsLive(id)) return 0;
  for (KvSceneObjectIt it : {__ObjIt[id], __TObjIt[id]})
    if (it && it->element.kind != KV_SCENE_OBJ_STATIC) it->element.ownColour = uint32_t(flag);
  return 1;
}

// The pencil controls need an edge entry, so a live object without edges answers 0.
int tvSetObjectPencilColorIsUniform(TVOBJECTID id, int flag) {
  if (id < 0 || id >= __ObjN || !__EObjIt[id]) return 0;
  if (__EObjIt[id]->element.kind != KV_SCENE_OBJ_STATIC) __EObjIt[id]->element.ownColour = uint32_t(flag);
  return 1;
}

int tvSetObjectPencil(TVOBJECTID id, const float*, float width) {
  if (id < 0 || id >= __ObjN || !__EObjIt[id]) return 0;
  if (__EObjIt[id]->element.kind != KV_SCENE_OBJ_STATIC) __EObjIt[id]->element.lineWidth = width;
  return 1;
}

// Updates both the tables, which the shadow volumes read, and the non-static scene entries.
// Without a matrix the object counts as identity and a given inverse is dropped.
int tvSetObjectTransform(TVOBJECTID id, float* matrix, float* inverse) {
  if (!TvIsLive(id)) return 0;
  __ObjM[id] = matrix;
  __ObjMInv[id] = matrix ? inverse : nullptr;
  __ObjMIsId[id] = matrix ? 0 : 1;
  for (KvSceneObjectIt it : {__ObjIt[id], __TObjIt[id], __EObjIt[id]}) {
    if (!it || it->element.kind == KV_SCENE_OBJ_STATIC) continue;
    it->element.mPtr = matrix;
    it->element.iPtr = matrix ? inverse : nullptr;
  }
  return 1;
}

static int Source(int id) { return __ObjSrc[id]; }

// Sizes are read from the source's parts, so a clone reports the counts of the object it was made
// from.
int tvGetObjectVertexSize(TVOBJECTID id) { return TvIsLive(id) ? int(__Obj[Source(id)]->VertexCount()) : 0; }

// Finds the index list by its kind and not by its position, since a part need not hold every kind;
// a missing kind counts as 0. The callers divide by the corners per face, so 36 triangle indices
// mean 12 triangles.
static int IndexCountOf(KvObject& o, uint8_t kind) {
  for (uint8_t i = 0; i < o._IndexN; ++i)
    if (o._Index[i].kind == kind) return int(o._Index[i].Count());
  return 0;
}

int tvGetObjectTriangleSize(TVOBJECTID id) { return TvIsLive(id) ? IndexCountOf(*__Obj[Source(id)], 0) / 3 : 0; }
int tvGetObjectQuadSize(TVOBJECTID id) { return TvIsLive(id) ? IndexCountOf(*__Obj[Source(id)], 1) / 4 : 0; }
int tvGetObjectEdgeSize(TVOBJECTID id) { return TvIsLive(id) ? IndexCountOf(*__EObj[Source(id)], 2) / 2 : 0; }

// Makes new scene entries over the same geometry. The placement of the source is not taken over in
// the tables: without a matrix the clone is marked as identity.
int tvClonateObject(TVOBJECTID* idp, TVOBJECTID source, float* matrix, float* inverse) {
  if (!TvIsLive(source)) {
    *idp = -1;
    return 0;
  }
  if (__IObjN == 0 && __ObjN >= TV_MAX_OBJECTS) {
    KvError("Tavrel error (G0007)");
    *idp = -1;
    return 0;  // the identifier table is full
  }
  int id = TakeIdentifier();
  *idp = id;
  if (id < 0) return 0;
  __ObjM[id] = matrix;
  __ObjMInv[id] = matrix ? inverse : nullptr;
  __ObjMIsId[id] = matrix ? 0 : 1;
  int ok = 1;
  // A part the source does not have gives null without being a failure; only a clone the scene
  // refuses clears ok.
  auto clone = [&](KvSceneObjectIt from) -> KvSceneObjectIt {
    if (!from) return nullptr;
    KvSceneObjectIt c = Scene.Clonate(from, matrix);
    if (!c) ok = 0;
    return c;
  };
  __ObjIt[id] = clone(__ObjIt[source]);
  __EObjIt[id] = clone(__EObjIt[source]);
  __TObjIt[id] = __IsTObj[source] ? clone(__TObjIt[source]) : nullptr;
  __IsTObj[id] = __TObjIt[id] ? 1 : 0;
  // Takes the source's own source, so chains stay one step deep: if B is a clone of A and C a
  // clone of B, C points to A.
  __ObjSrc[id] = Source(source);
  if (!ok) {
    // Whatever was cloned is taken back, and the identifier returned.
    for (KvSceneObjectIt* it : {&__ObjIt[id], &__EObjIt[id], &__TObjIt[id]})
      if (*it) Scene.Sub(*it);
    __IsTObj[id] = 0;
    __IObj[__IObjN++] = id;
    *idp = -1;
    return 0;
  }
  return 1;
}
