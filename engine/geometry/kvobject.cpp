/*
 * Gathers one object's vertices and index lists in packed buffers and hands them to a scene.
 * ConstructVertex fixes the scene, layer, vertex layout and room, and has to come before
 * ConstructIndex, which picks its index width from the vertex capacity. PushVertex and PushIndex
 * then fill the buffers, and Add passes them on together with the bounding box grown on the way.
 * Between Begin and EndTransfer, PushIndex takes numbers of the caller's arrays and copies each
 * vertex on its first use. A push that finds no room is dropped without an error.
 */
#include "geometry/kvobject.h"

#include <cmath>
#include <cstring>

#include "base/kvconvert.h"
#include "base/kverror.h"
#include "base/kvmatrix.h"
#include "gl/kvglvertex.h"
#include "scene/kvscene.h"

KvObject::KvObject() { Reset(); }

KvObject::~KvObject() { Destroy(); }

void KvObject::Reset() {
  _Scene = nullptr;
  _Session = 0;
  _SceneObject = nullptr;
  _Placement = 0;
  _Id = 0;
  _Vtx._Zone = nullptr;
  _Vtx._IsZone = 0;
  _Vtx._Data = nullptr;
  _Vtx._Count = 0;
  _Layer = 0;
  for (int i = 0; i < 3; ++i) {
    // The box starts inverted, minimum above maximum, so it stands for "no point yet" until
    // PushVertex grows it.
    _BBox[i] = 1e20f;
    _BBox[i + 3] = -1e20f;
  }
  _Format = 0;
  _VtxSize = 0;
  // Filling the signed bytes with 0xFF gives -1, which PushVertex reads as an attribute missing
  // from the layout.
  std::memset(_Offset, -1, sizeof _Offset);
  std::memset(_Size, 0, sizeof _Size);
  for (KvObjectIndex& x : _Index) {
    x.zone._Zone = nullptr;
    x.zone._IsZone = 0;
    x.zone._Data = nullptr;
    x.zone._Count = 0;
    x.kind = x.width = x.units = 0;
    x.flags = 0;
  }
  _IndexN = 0;
  _SrcPos = _SrcCol = nullptr;
  _SrcStride = 0;
  _Remap = nullptr;
  _SrcN = 0;
}

int KvObject::ConstructVertex(KvScene* scene, uint32_t capacity, uint8_t layer) {
  if (!scene) {
    KvError("Tavrel error (C0009)");
    return 0;
  }
  _Scene = scene;
  _Placement = 0;
  _Layer = layer;
  // A layer number out of range gets format 0 instead of reading past the scene's table.
  _Format = layer < KV_SCENE_LAYER_MAX ? scene->_LayerFormat[layer] : 0;
  _VtxSize = KvGLServerVertexObject::GetVertexFormat(_Format, _Offset, _Size);
  _Vtx.Release();
  _Vtx.Reserve(size_t(capacity) * _VtxSize);
  for (int i = 0; i < 3; ++i) {
    _BBox[i] = 1e20f;
    _BBox[i + 3] = -1e20f;
  }
  return _Vtx._IsZone;
}

int KvObject::ConstructIndex(uint32_t capacity, uint8_t kind) {
  if (_IndexN >= KV_OBJECT_MAX_INDEX) {
    KvError("Tavrel error (C0001)");
    return 0;
  }
  if (!_Scene) {
    KvError("Tavrel error (C0002)");
    return 0;
  }
  KvObjectIndex& x = _Index[_IndexN];
  x.kind = kind;
  x.flags = kind < KV_SCENE_KIND_MAX ? _Scene->_KindFlag[kind] : 0;
  // Flag 2 forces 32-bit indices. With flag 1 alone the vertex capacity decides: 65536 vertices
  // end at index 65535, which still fits 16 bits, while 65537 need 32. A kind with neither flag is
  // reported but still gets a 16-bit zone.
  if (x.flags & 2) x.width = 2;
  else if ((x.flags & 1) && VertexCapacity() < 65537) x.width = 1;
  else if (x.flags & 1) x.width = 2;
  else {
    KvError("Tavrel error (C0003)");
    x.width = 1;
  }
  x.units = x.width == 2 ? 2 : 1;
  x.zone.Release();
  x.zone.Reserve(size_t(capacity) * x.units);
  ++_IndexN;
  return x.zone._IsZone;
}

// The source arrays are borrowed, not copied, and must stay alive until EndTransfer. An unfinished
// earlier transfer is ended first, which frees its table.
void KvObject::Begin(const float* positions, const float* colours, uint32_t count, uint32_t stride) {
  EndTransfer();
  _SrcPos = positions;
  _SrcCol = colours;
  _SrcStride = stride;
  _SrcN = count;
  // There is at least one entry even for a count of 0, because PushIndex takes a non-null table as
  // the sign that a transfer is running.
  _Remap = new int32_t[count ? count : 1];
  std::memset(_Remap, -1, sizeof(int32_t) * (count ? count : 1));
}

void KvObject::EndTransfer() {
  delete[] _Remap;
  _Remap = nullptr;
  _SrcN = 0;
  _SrcPos = _SrcCol = nullptr;
  _SrcStride = 0;
}

void KvObject::PushVertex(const float* position, const float* normal, const float* texture0, const float* texture1,
                          const float* texture2, const float* texture3) {
  PushVertex(position, normal, texture0, texture1, texture2, texture3, nullptr);
}

void KvObject::PushVertex(const float* position, const float* normal, const float* texture0, const float* texture1,
                          const float* texture2, const float* texture3, const float* colour) {
  size_t at = _Vtx.Count();
  if (!_VtxSize || at + _VtxSize > _Vtx.Capacity()) return;  // no room: the vertex is dropped
  _Vtx.PushNBack(_VtxSize);
  unsigned char* v = _Vtx.Data() + at;
  if (position && _Offset[KV_VC_POSITION] >= 0) {
    std::memcpy(v + _Offset[KV_VC_POSITION], position, _Size[KV_VC_POSITION] * sizeof(float));
    // A position of four components grows the box only if its w is about 1; for another w, x, y
    // and z are not the point's plain coordinates.
    int finite = _Size[KV_VC_POSITION] < 4 || std::fabs(position[3] - 1.0f) < 1e-5f;
    if (finite) KvInc3BBox(_BBox, position, _BBox);
  }
  if (normal && _Offset[KV_VC_NORMAL] >= 0) std::memcpy(v + _Offset[KV_VC_NORMAL], normal, 3 * sizeof(float));
  const float* tex[4] = {texture0, texture1, texture2, texture3};
  for (int k = 0; k < 4; ++k) {
    if (tex[k] && _Offset[KV_VC_TEX0 + k] >= 0)
      std::memcpy(v + _Offset[KV_VC_TEX0 + k], tex[k], _Size[KV_VC_TEX0 + k] * sizeof(float));
  }
  if (colour && _Offset[KV_VC_COLOR] >= 0) {
    unsigned char* c = v + _Offset[KV_VC_COLOR];
    uint8_t n = _Size[KV_VC_COLOR];
    if (_Format & (KV_VTX_COLOR3B | KV_VTX_COLOR4B)) {
      for (uint8_t i = 0; i < n; ++i) c[i] = KvColourByte(colour[i]);
    } else {
      std::memcpy(c, colour, n * sizeof(float));
    }
  }
}

void KvObject::PushIndex(uint32_t zone, uint32_t vertex) {
  if (_Remap) {
    if (vertex >= _SrcN) return;  // not a vertex of the source arrays
    if (_Remap[vertex] == -1) {
      if (VertexCount() >= VertexCapacity()) return;
      // The count before the push is the number that the new vertex gets. With 5 vertices stored,
      // source vertex 40 becomes 5, and a later index 40 finds 5 in the table.
      _Remap[vertex] = int32_t(VertexCount());
      const float* p = reinterpret_cast<const float*>(reinterpret_cast<const char*>(_SrcPos) +
                                                      size_t(vertex) * _SrcStride);
      const float* c = _SrcCol ? reinterpret_cast<const float*>(reinterpret_cast<const char*>(_SrcCol) +
                                                                size_t(vertex) * _SrcStride)
                               : nullptr;
      PushVertex(p, nullptr, nullptr, nullptr, nullptr, nullptr, c);
    }
    vertex = uint32_t(_Remap[vertex]);
  }
  if (zone >= _IndexN) return;
  KvObjectIndex& x = _Index[zone];
  if (x.zone.Count() + x.units > x.zone.Capacity()) return;  // no room: the index is dropped
  if (x.width == 1) {
    x.zone.PushBack(static_cast<uint16_t>(vertex));
  } else {
    // A 32-bit index fills two 16-bit units and is copied as raw bytes, so its halves stay in the
    // machine's own order.
    size_t at = x.zone.Count();
    x.zone.PushNBack(2);
    std::memcpy(x.zone.Data() + at, &vertex, 4);
  }
}

// Marks vertices through their first texture coordinates: the first component carries the
// identifier, the second a running number. Identifier 4 gives 5/255, and the vertices get 1/255,
// 2/255 and so on, with 0 following 255. The return value is the number of zones considered, even
// when the layout has no such coordinates.
uint32_t KvObject::SetSTR0FromVertexID(uint32_t identifier, uint32_t, uint32_t maxZones) {
  uint32_t zones = maxZones < _IndexN ? maxZones : _IndexN;
  int8_t off = _Offset[KV_VC_TEX0];
  if (off < 0) return zones;
  uint32_t n = 1;
  float s = float((identifier + 1) % 256) / 255.0f;
  for (uint32_t z = 0; z < zones; ++z) {
    const KvObjectIndex& x = _Index[z];
    for (size_t i = 0; i < x.zone.Count(); ++i) {
      uint32_t v = x.zone[i];
      if (v >= VertexCount()) continue;
      float* st = reinterpret_cast<float*>(_Vtx.Data() + size_t(v) * _VtxSize + off);
      // A first component above 1e-5 counts as already marked, so a vertex met again through
      // another index keeps its number and uses up no new one.
      if (st[0] > 1e-5f) continue;
      st[0] = s;
      st[1] = float(n) / 255.0f;
      n = (n + 1) % 256;
    }
  }
  return zones;
}

int KvObject::Add(uint32_t placement, float* matrix, float* inverse) {
  return AddTo(placement, matrix, inverse, 0, nullptr, -1);
}

int KvObject::Add(uint32_t placement, float* matrix, float* inverse, KvMaterialFx materialFx, long materialData) {
  return AddTo(placement, matrix, inverse, 1, materialFx, materialData);
}

int KvObject::AddTo(uint32_t placement, float* matrix, float* inverse, int withMaterial, KvMaterialFx fx,
                    long data) {
  if (!_Scene) {
    KvError("Tavrel error (C0004)");
    return 0;
  }
  _Placement = placement;
  _SceneObject = withMaterial ? _Scene->AddVertex(_Layer, placement, _BBox, matrix, inverse, _Vtx.Data(),
                                                  VertexCount(), fx, data)
                              : _Scene->AddVertex(_Layer, placement, _BBox, matrix, inverse, _Vtx.Data(),
                                                  VertexCount());
  if (!_SceneObject) {
    KvError("Tavrel error (C0005)");
    return 0;
  }
  for (uint8_t i = 0; i < _IndexN; ++i) {
    const KvObjectIndex& x = _Index[i];
    // The scene gets 0 when the width agrees with the kind's flags, otherwise the width itself.
    // Flags 1 with width 1 gives 0; flags 1 with width 2, chosen for a large object, gives 2.
    uint32_t note = (x.flags & x.width) ? 0 : x.width;
    if (!_Scene->AddIndex(x.kind, _SceneObject, x.zone.Data(), x.Count(), note)) KvError("Tavrel error (C0006)");
  }
  // The session is recorded on the material path alone; the plain Add leaves it as it was.
  if (withMaterial) _Session = KvScene::_GSession;
  return 1;
}

// Frees the object's own buffers and forgets the scene part without asking the scene to remove it.
void KvObject::Destroy() {
  _Scene = nullptr;
  _Placement = 0;
  _SceneObject = nullptr;
  _Vtx.Release();
  for (KvObjectIndex& x : _Index) {
    x.zone.Release();
    x.kind = x.width = x.units = 0;
    x.flags = 0;
  }
  _IndexN = 0;
  EndTransfer();
  _Session = 0;
}
