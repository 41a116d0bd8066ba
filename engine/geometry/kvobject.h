// The engine object part: the vertices of one engine object in one scene layer, laid out as that layer's GPU
// buffers want them, and up to six index zones, held in memory-server zones until the scene copies them into its
// batches. Vertices can also be referenced by the caller's own numbers through a remap table, each pushed once.
#pragma once

#include <cstdint>

#include "base/kvapi.h"
#include "base/kvlist.h"

class KvScene;
struct KvSceneObject;
typedef KvDoubleListNode<KvSceneObject>* KvSceneObjectIt;
typedef void (*KvMaterialFx)(long id, unsigned long& mask);

struct KvObjectIndex {
  KvStack<uint16_t> zone;  // 16-bit units
  uint8_t kind = 0;        // the scene's index kind
  uint8_t width = 0;       // 1: 16-bit indices, 2: 32-bit
  uint32_t flags = 0;      // the scene's flags of that kind
  uint8_t units = 0;       // units per index

  uint32_t Count() const { return units ? uint32_t(zone.Count() / units) : 0; }
  uint32_t Capacity() const { return units ? uint32_t(zone.Capacity() / units) : 0; }
};

enum { KV_OBJECT_MAX_INDEX = 6 };

class KV_API KvObject {
 public:
  KvObject();
  ~KvObject();
  KvObject(const KvObject&) = delete;
  KvObject& operator=(const KvObject&) = delete;

  // Clears every field without releasing anything (a fresh table slot).
  void Reset();
  int ConstructVertex(KvScene* scene, uint32_t capacity, uint8_t layer);
  int ConstructIndex(uint32_t capacity, uint8_t kind);
  // Starts an indexed transfer over the caller's positions and colours (same stride).
  void Begin(const float* positions, const float* colours, uint32_t count, uint32_t stride);
  void EndTransfer();

  void PushVertex(const float* position, const float* normal, const float* texture0, const float* texture1,
                  const float* texture2, const float* texture3);
  void PushVertex(const float* position, const float* normal, const float* texture0, const float* texture1,
                  const float* texture2, const float* texture3, const float* colour);
  void PushIndex(uint32_t zone, uint32_t vertex);
  uint32_t SetSTR0FromVertexID(uint32_t identifier, uint32_t ignored, uint32_t maxZones);

  int Add(uint32_t placement, float* matrix, float* inverse);
  int Add(uint32_t placement, float* matrix, float* inverse, KvMaterialFx materialFx, long materialData);
  void Destroy();

  uint32_t VertexCount() const { return _VtxSize ? uint32_t(_Vtx.Count() / _VtxSize) : 0; }
  uint32_t VertexCapacity() const { return _VtxSize ? uint32_t(_Vtx.Capacity() / _VtxSize) : 0; }
  unsigned char* VertexData() const { return _Vtx.Data(); }
  float* VertexPosition(uint32_t v) const { return reinterpret_cast<float*>(_Vtx.Data() + size_t(v) * _VtxSize); }

  KvScene* _Scene;
  int32_t _Session;
  KvSceneObjectIt _SceneObject;
  uint32_t _Placement;
  uint32_t _Id;
  KvStack<unsigned char> _Vtx;
  uint8_t _Layer;
  float _BBox[6];
  uint32_t _Format;
  uint32_t _VtxSize;
  int8_t _Offset[8];
  uint8_t _Size[8];
  KvObjectIndex _Index[KV_OBJECT_MAX_INDEX];
  uint8_t _IndexN;
  const float* _SrcPos;
  const float* _SrcCol;
  uint32_t _SrcStride;
  int32_t* _Remap;
  uint32_t _SrcN;

 private:
  int AddTo(uint32_t placement, float* matrix, float* inverse, int withMaterial, KvMaterialFx fx, long data);
};
