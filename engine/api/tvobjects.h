// The engine's object tables: per object identifier its opaque, transparent and edge parts, their scene entries,
// its placement, its polygon network and shadow volume; the vertex profilers of the object being built and the
// scene totals. Internal to the library.
#pragma once

#include <cstdint>

#include "api/tvengine.h"
#include "geometry/kvnetwork.h"
#include "geometry/kvobject.h"
#include "geometry/kvprofiler.h"
#include "scene/kvscene.h"

extern KV_API KvObject* __Obj[TV_MAX_OBJECTS];
extern KV_API KvObject* __TObj[TV_MAX_OBJECTS];
extern KV_API KvObject* __EObj[TV_MAX_OBJECTS];
extern KV_API KvNetworkObject* __NetObj[TV_MAX_OBJECTS];
extern KV_API KvShadowVolume* __ShaObj[TV_MAX_OBJECTS];
extern KV_API KvShadowVolume __ShaObjD;
extern KV_API KvSceneObjectIt __ObjIt[TV_MAX_OBJECTS];
extern KV_API KvSceneObjectIt __TObjIt[TV_MAX_OBJECTS];
extern KV_API KvSceneObjectIt __EObjIt[TV_MAX_OBJECTS];
extern KV_API int __ObjSrc[TV_MAX_OBJECTS];
extern KV_API float* __ObjM[TV_MAX_OBJECTS];
extern KV_API float* __ObjMInv[TV_MAX_OBJECTS];
extern KV_API int __ObjMIsId[TV_MAX_OBJECTS];
extern KV_API int __IsTObj[TV_MAX_OBJECTS];
extern KV_API int __IsShaObj[TV_MAX_OBJECTS];
extern KV_API int __ObjN, __IObjN;
extern KV_API int __IObj[TV_MAX_OBJECTS];
extern KV_API int* __IObjPtr;

extern KV_API KvVertexProfiler __VtxProf, __VtxProfT, __VtxProfE;

extern KV_API int __ObjVertexSize, __ObjTriangleSize, __ObjQuadSize, __ObjEdgeSize, __ObjEdgeVertexSize;
extern KV_API int __IsSceneInit;

// Whether the identifier has at least one scene entry.
KV_API int TvIsLive(int id);
// The scene box (union of the drawn layers and the non-static objects).
KV_API float* TvSceneBox();
