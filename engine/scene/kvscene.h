// The engine's scene: a four-level grid of cells (SG0 to SG3, each level doubling the cells per axis) over the
// horizontal extent of the scene box. Objects are filed into the finest cell that holds the centre of their box,
// per layer and per kind (static, moving, instanced); static objects of a changed subtree are packed into shared
// GPU batches when a build ends, the others keep GPU buffers of their own. For a camera the visible batches of a
// layer are collected front to back into a cached layer view, which is drawn and reused while nothing changed.
#pragma once

#include <cstdint>
#include <vector>

#include "base/kvapi.h"
#include "base/kvlist.h"
#include "geometry/kvobject.h"
#include "camera/kvcamera.h"
#include "scene/kvscenecam.h"

class KvGLServerVertexObject;
class KvGLServerIndexObject;

enum {
  KV_SCENE_LAYER_MAX = 6,
  KV_SCENE_KIND_MAX = 6,
  KV_SCENE_RECORD_MAX = 64,
  KV_SCENE_STATIC_MAX = 32768,
  KV_SCENE_MOVING_MAX = 1024,
  KV_SCENE_INSTANCE_MAX = 8192,
  KV_SCENE_VO_MAX = 8192,
  KV_SCENE_IO_MAX = 16384,
  KV_SCENE_REF_MAX = 33792,
};
enum { KV_SCENE_OBJ_STATIC = 0, KV_SCENE_OBJ_MOVING = 1, KV_SCENE_OBJ_INSTANCE = 2 };

template <class Cell>
struct KvGrid2D {
  KvMemoryServerZone* _Zone = nullptr;
  int _IsZone = 0;
  Cell* _Cells = nullptr;
  uint16_t _W = 0, _H = 0, _Border = 0;
  uint32_t _Stride = 0;
  uint32_t _N = 0;

  int Construct(uint16_t w, uint16_t h, uint16_t border);
  void Destroy();
  Cell& At(uint32_t x, uint32_t y) { return _Cells[y * _Stride + x]; }
  ~KvGrid2D() { Destroy(); }
};

struct KvSceneIndexSlot {
  KvGLServerIndexObject* io;
  uint32_t n;
};

// One cell's record of a layer, also the layout of an object's own server records.
struct KV_API KvSceneCellRec {
  KvGLServerVertexObject* vo;
  uint32_t vtxN;
  KvSceneIndexSlot idx[KV_SCENE_KIND_MAX];
  float box[6];
  KvMaterialFx fx;
  long fxArg;
  uint32_t uniform;
  void Empty();
};

struct KV_API KvSceneCellU {
  KvSceneCellRec rec[KV_SCENE_LAYER_MAX];
  float dynBox[KV_SCENE_LAYER_MAX][6];
  float instBox[KV_SCENE_LAYER_MAX][6];
  uint32_t stamp[KV_SCENE_LAYER_MAX];
  uint32_t dynMark[KV_SCENE_LAYER_MAX];
  uint32_t instMark[KV_SCENE_LAYER_MAX];
  void Remove();
  void Remove(uint32_t layer);
};

// The finest cell also holds, per kind and layer, the first and last object of its range in the kind's list.
struct KV_API KvSceneCellD : KvSceneCellU {
  KvSceneObjectIt first[3][KV_SCENE_LAYER_MAX];
  KvSceneObjectIt last[3][KV_SCENE_LAYER_MAX];
  void ClearRanges();
  void ClearRanges(uint32_t layer);
};

struct KvSceneCellUV {
  uint16_t x, y;
};

struct KvSceneIndexSource {
  const void* data;
  uint32_t count;
  uint32_t base;
  uint32_t flags;
};

struct KvSceneLayerScan {
  const void* vtx;
  uint32_t vtxN;
  uint32_t vtxBase;
  uint32_t format;
  KvSceneIndexSource src[KV_SCENE_KIND_MAX];
  KvMaterialFx fx;
  long fxArg;
};

struct KV_API KvSceneObject {
  KvSceneObjectIt source;
  uint8_t layer;
  KvSceneCellUV cell;
  float box[6];
  float* mPtr;
  float* iPtr;
  float m[16];
  uint32_t kind;
  KvSceneLayerScan scan;
  KvSceneCellRec rec[KV_SCENE_RECORD_MAX];
  uint8_t recN;
  uint32_t hidden;
  uint32_t colourOverride;
  uint32_t ownColour;
  float colour[4];
  float lineWidth;
  void Remove();
};

struct KvSceneServerObjectRef {
  KvGLServerVertexObject* vo;
  KvGLServerIndexObject* io[KV_SCENE_KIND_MAX];
  uint8_t kinds[KV_SCENE_KIND_MAX];
  uint8_t slotN;
  float box[6];
  float* m;
  float* inv;
  uint32_t* hidden;
  uint32_t* colourOverride;
  uint32_t* ownColour;
  float* colour;
  float* lineWidth;
};

template <class Cam>
struct KvLayerView {
  uint8_t kinds[KV_SCENE_KIND_MAX] = {};
  uint8_t kindN = 0;
  Cam cam;
  float clipP[3] = {};
  float clipN[3] = {};
  float plane[4] = {};
  int32_t isClip = 0;
  uint8_t side = 0;
  KvStack<KvSceneServerObjectRef> refs;
  float box[6] = {1e20f, 1e20f, 1e20f, -1e20f, -1e20f, -1e20f};
  uint32_t stamp = 0;
};

// The split work area: one object's geometry cut into parts of at most the batch vertex limit. Each part has its
// vertex area and index areas of its own, so that a primitive routed back to an earlier part never writes into a
// later one.
struct KvSceneSplit {
  uint32_t format = 0;
  uint32_t vtxSize = 0;
  uint32_t vtxWritten = 0;
  std::vector<unsigned char> vtx[KV_SCENE_RECORD_MAX];
  std::vector<uint16_t> idx[KV_SCENE_RECORD_MAX][KV_SCENE_KIND_MAX];
  std::vector<uint32_t> map;  // part (low byte, 255 none) and index within the part (upper 16 bits)
};

class KV_API KvScene {
 public:
  typedef KvDoubleList<KvSceneObject> ObjectList;

  KvScene();
  ~KvScene();
  KvScene(const KvScene&) = delete;
  KvScene& operator=(const KvScene&) = delete;

  // Construction and removal.
  int Construct(const uint32_t* layerFormats, uint8_t layerCount, const uint32_t* kindFlags, uint8_t kindCount,
                uint16_t a, uint16_t b, const float* box);
  void Destroy();
  void Remove(const float* box);
  void RemoveLayer(uint8_t layer);
  void RemoveCellRec(KvSceneCellUV cell);
  void RemoveCellRec(uint32_t layer, KvSceneCellUV cell);
  void RemoveAllCellRec();  // every cell of every level, all layers
  float* GetBBox(uint32_t layer);
  void ShowLayer(uint32_t layer);
  void HideLayer(uint32_t layer);
  void ScanDynamic();
  void SetDynamic();
  void SetDynamicBBox();

  // Filing.
  KvScene* Begin();
  KvSceneObjectIt AddVertex(uint32_t layer, uint32_t kind, const float* box, float* matrix, float* inverse,
                            const void* vtx, uint32_t vtxN);
  KvSceneObjectIt AddVertex(uint32_t layer, uint32_t kind, const float* box, float* matrix, float* inverse,
                            const void* vtx, uint32_t vtxN, KvMaterialFx fx, long fxArg);
  int AddIndex(uint32_t kind, KvSceneObjectIt object, const void* data, uint32_t count, uint32_t elementFlags);
  KvSceneObjectIt Clonate(KvSceneObjectIt object, float* matrix);
  void Sub(KvSceneObjectIt& object);
  void End();

  // Rebuilding.
  void SG0PushPullCell(uint32_t layer, uint32_t x, uint32_t y);
  void SG1PushPullCell(uint32_t layer, uint32_t x, uint32_t y);
  void SG2PushPullCell(uint32_t layer, uint32_t x, uint32_t y);
  void SG3PushPullCell(uint32_t layer, uint32_t x, uint32_t y);
  void SG0ResetCellServerObjectRec(uint32_t layer, uint32_t x, uint32_t y, int force);
  void SG1ResetCellServerObjectRec(uint32_t layer, uint32_t x, uint32_t y, int force);
  void SG2ResetCellServerObjectRec(uint32_t layer, uint32_t x, uint32_t y, int force);
  void SG3ResetCellServerObjectRec(uint32_t layer, uint32_t x, uint32_t y, int force);
  void SG0ResetCellServerObjectDCRec(uint32_t layer, uint32_t x, uint32_t y);
  void SG1ResetCellServerObjectDCRec(uint32_t layer, uint32_t x, uint32_t y);
  void SG2ResetCellServerObjectDCRec(uint32_t layer, uint32_t x, uint32_t y);
  void SG3ResetCellServerObjectDCRec(uint32_t layer, uint32_t x, uint32_t y);
  int SG0SetCellServerObjectRec(uint32_t layer, uint32_t x, uint32_t y);
  int SG1SetCellServerObjectRec(uint32_t layer, uint32_t x, uint32_t y);
  int SG2SetCellServerObjectRec(uint32_t layer, uint32_t x, uint32_t y);
  int SG3SetCellServerObjectRec(uint32_t layer, uint32_t x, uint32_t y);

  void SG0PushServerObjectRec(uint32_t x, uint32_t y, uint32_t layer, KvGLServerVertexObject* vo,
                              KvGLServerIndexObject** io, uint8_t mask) {
    PushServerObjectRec(0, x, y, layer, vo, io, mask);
  }
  void SG1PushServerObjectRec(uint32_t x, uint32_t y, uint32_t layer, KvGLServerVertexObject* vo,
                              KvGLServerIndexObject** io, uint8_t mask) {
    PushServerObjectRec(1, x, y, layer, vo, io, mask);
  }
  void SG2PushServerObjectRec(uint32_t x, uint32_t y, uint32_t layer, KvGLServerVertexObject* vo,
                              KvGLServerIndexObject** io, uint8_t mask) {
    PushServerObjectRec(2, x, y, layer, vo, io, mask);
  }
  void SG3PushServerObjectRec(uint32_t x, uint32_t y, uint32_t layer, KvGLServerVertexObject* vo,
                              KvGLServerIndexObject** io, uint8_t mask) {
    PushServerObjectRec(3, x, y, layer, vo, io, mask);
  }

  // Objects' own buffers.
  int SetObjectServerObjects(KvSceneObjectIt object);
  int SetObjectServerObject(KvSceneLayerScan& scan, KvSceneObjectIt object);
  void BeginSplitObjectScan(const KvSceneLayerScan& scan, KvSceneLayerScan* parts, uint32_t& partN);
  void EndSplitObjectScan();
  int GetIndexPrimitive(const KvSceneLayerScan& scan, uint32_t* v, uint8_t& size, uint32_t& position,
                        uint32_t kind) const;
  int8_t GetCommonIndexScan(const uint32_t* v, uint8_t size) const;
  uint16_t PushVertex(const KvSceneLayerScan& scan, uint32_t vertex, KvSceneLayerScan& part, uint32_t partNumber);
  void SetIndexPrimitive(const uint16_t* v, uint8_t size, KvSceneLayerScan& part, uint32_t partNumber,
                         uint32_t kind);

  // Recolouring: the callback maps three colour bytes to three new ones.
  typedef void (*PaletteFx)(const unsigned char* rgb, unsigned char* out);
  void ChangeLayerPalette(uint32_t layer, PaletteFx fx);
  static void ChangeServerVertexObjectPalette(KvGLServerVertexObject* vo, PaletteFx fx);
  void SG0ChangePaletteCellServerObjectRec(uint32_t l, uint32_t x, uint32_t y, PaletteFx fx) {
    ChangePaletteCell(0, l, x, y, fx);
  }
  void SG1ChangePaletteCellServerObjectRec(uint32_t l, uint32_t x, uint32_t y, PaletteFx fx) {
    ChangePaletteCell(1, l, x, y, fx);
  }
  void SG2ChangePaletteCellServerObjectRec(uint32_t l, uint32_t x, uint32_t y, PaletteFx fx) {
    ChangePaletteCell(2, l, x, y, fx);
  }
  void SG3ChangePaletteCellServerObjectRec(uint32_t l, uint32_t x, uint32_t y, PaletteFx fx) {
    ChangePaletteCell(3, l, x, y, fx);
  }

  // Culling of the current layer into its view, one grid level at a time (the SG0 member tests all three kinds).
  void SG0GetCellServerObjectRec(uint16_t x, uint16_t y);
  void SG1GetCellServerObjectRec(uint16_t x, uint16_t y, uint8_t mask);
  void SG2GetCellServerObjectRec(uint16_t x, uint16_t y, uint8_t mask);
  void SG3GetCellServerObjectRec(uint16_t x, uint16_t y, uint8_t mask);
  void SG0GetCellServerObjectRecOrtho(uint16_t x, uint16_t y);
  void SG1GetCellServerObjectRecOrtho(uint16_t x, uint16_t y, uint8_t mask);
  void SG2GetCellServerObjectRecOrtho(uint16_t x, uint16_t y, uint8_t mask);
  void SG3GetCellServerObjectRecOrtho(uint16_t x, uint16_t y, uint8_t mask);
  void SG0GetCellServerObjectRec2(uint16_t x, uint16_t y);
  void SG1GetCellServerObjectRec2(uint16_t x, uint16_t y, uint8_t mask);
  void SG2GetCellServerObjectRec2(uint16_t x, uint16_t y, uint8_t mask);
  void SG3GetCellServerObjectRec2(uint16_t x, uint16_t y, uint8_t mask);

  // Layer views.
  uint32_t SetLayerView(KvSceneCam& cam, uint8_t layer, const uint8_t* kinds, uint8_t kindN, const float* clipP,
                        const float* clipN, uint8_t side);
  uint32_t SetLayerView(KvSceneCamOrtho& cam, uint8_t layer, const uint8_t* kinds, uint8_t kindN,
                        const float* clipP, const float* clipN, uint8_t side);
  uint32_t SetLayerView(KvCamera& cam, uint8_t layer, const uint8_t* kinds, uint8_t kindN, const float* clipP,
                        const float* clipN, uint8_t side);
  void Call(KvSceneCam& cam, uint8_t layer, uint32_t mask, const uint8_t* kinds, uint8_t kindN, float fraction,
            const float* clipP, const float* clipN, uint8_t side);
  void Call(KvSceneCamOrtho& cam, uint8_t layer, uint32_t mask, const uint8_t* kinds, uint8_t kindN,
            float fraction, const float* clipP, const float* clipN, uint8_t side);
  // The physical camera's view is drawn with the view in program matrix 0 and the projection in program matrix 1,
  // for the vertex program bound by the caller.
  void Call(KvCamera& cam, uint8_t layer, uint32_t mask, const uint8_t* kinds, uint8_t kindN, float fraction,
            const float* clipP, const float* clipN, uint8_t side);
  void CallID(KvSceneCam& cam, uint8_t layer, uint32_t mask, const uint8_t* kinds, uint8_t kindN, float fraction,
              const float* clipP, const float* clipN, uint8_t side);
  void Call(uint8_t layer, uint32_t mask, float fraction);
  void Call2(uint8_t layer, uint32_t mask, float fraction);
  void CallOrtho(uint8_t layer, uint32_t mask, float fraction);
  uint32_t Call(KvSceneCam& cam, KvSceneObjectIt object, uint32_t mask, const uint8_t* kinds, uint8_t kindN);
  uint32_t Call(KvSceneCamOrtho& cam, KvSceneObjectIt object, uint32_t mask, const uint8_t* kinds, uint8_t kindN);

  // Layer view queries.
  void GetLayerViewBBox(uint32_t layer, float* box) const;
  void GetLayerViewBBox2(uint32_t layer, float* box) const;
  void GetLayerViewBBoxOrtho(uint32_t layer, float* box) const;
  unsigned char* GetViewVertex(uint32_t reference, uint32_t vertex) const;
  int GetViewPrimitive(uint32_t reference, uint32_t primitive, uint8_t& kind, uint32_t* v) const;
  void GetViewUnifiedIndexMap(uint32_t* totals) const;
  void GetViewUnifiedVertexMap(KvStack<uint32_t>& offsets, uint32_t& total) const;

  KvSceneCellU& CellU(uint32_t level, uint32_t x, uint32_t y);
  // Grid cell of a box centre, clamped into the finest grid.
  KvSceneCellUV CellOf(const float* worldBox) const;
  uint32_t ObjectCount() const { return _Static.Count() + _Moving.Count() + _Instance.Count(); }

  int32_t _IsConstruct;
  uint32_t _MaxVtx;
  float _BBox[6];
  float _CellW, _CellH;
  uint32_t _LayerFormat[KV_SCENE_LAYER_MAX];
  uint32_t _LayerN;
  uint32_t _KindFlag[KV_SCENE_KIND_MAX];
  uint32_t _KindN;
  KvGrid2D<KvSceneCellU> _SG0, _SG1, _SG2;
  KvGrid2D<KvSceneCellD> _SG3;
  uint32_t _LayerStamp[KV_SCENE_LAYER_MAX];
  ObjectList _Static, _Moving, _Instance;
  KvDoubleList<KvSceneObjectIt> _Big;
  uint32_t _InstanceN[KV_SCENE_LAYER_MAX];
  uint32_t _MovingN[KV_SCENE_LAYER_MAX];
  KvStack<KvSceneObjectIt> _Moved;
  KvDoubleList<KvGLServerVertexObject>* _VO;
  KvDoubleList<KvGLServerIndexObject>* _IO;
  KvLayerView<KvSceneCam> _ViewP[KV_SCENE_LAYER_MAX];
  KvLayerView<KvSceneCamOrtho> _ViewO[KV_SCENE_LAYER_MAX];
  KvLayerView<KvCamera> _ViewC[KV_SCENE_LAYER_MAX];
  uint32_t _Hidden[KV_SCENE_LAYER_MAX];
  uint32_t _Counter[KV_SCENE_LAYER_MAX][1 + KV_SCENE_KIND_MAX];
  uint32_t _CurLayer;
  uint8_t _OrderX[4], _OrderY[4];
  uint32_t _LastLayer;
  uint8_t _LastKinds[KV_SCENE_KIND_MAX];
  uint8_t _LastKindN;
  uint32_t _Stamp;
  // Set between Begin and End. Changes made outside a build carry the next build's stamp, so that the next End
  // rebuilds what they touched.
  int32_t _IsBuilding;
  KvSceneSplit _Split;

  static int32_t _GSession;
  static uint32_t _KvObjectMaxVtx;

 private:
  KvSceneObjectIt File(uint32_t layer, uint32_t kind, const float* box, float* matrix, float* inverse,
                       const void* vtx, uint32_t vtxN, KvMaterialFx fx, long fxArg);
  void ReleaseRecord(KvSceneCellRec& rec);
  void ReleaseObjectRecords(KvSceneObject& o);
  int BuildBatch(uint32_t level, uint32_t layer, uint32_t x, uint32_t y, KvSceneCellRec& rec);
  void PushPull(uint32_t level, uint32_t layer, uint32_t x, uint32_t y);
  void ResetRec(uint32_t level, uint32_t layer, uint32_t x, uint32_t y, int force);
  void ResetDC(uint32_t level, uint32_t layer, uint32_t x, uint32_t y);
  int SetRec(uint32_t level, uint32_t layer, uint32_t x, uint32_t y, int ensure);
  void InvalidateViews(uint32_t layer);
  void RepairRange(uint32_t kind, uint32_t layer, KvSceneObjectIt object);
  uint32_t WorkStamp() const { return _IsBuilding ? _Stamp : _Stamp + 1; }
  ObjectList& ListOf(uint32_t kind) { return kind == 0 ? _Static : kind == 1 ? _Moving : _Instance; }
  void PushServerObjectRec(uint32_t level, uint32_t x, uint32_t y, uint32_t layer, KvGLServerVertexObject* vo,
                           KvGLServerIndexObject** io, uint8_t mask);
  void ChangePaletteCell(uint32_t level, uint32_t layer, uint32_t x, uint32_t y, PaletteFx fx);
  template <class Cam>
  uint32_t Collect(KvLayerView<Cam>& view, Cam& cam, uint8_t layer, const uint8_t* kinds, uint8_t kindN,
                   const float* clipP, const float* clipN, uint8_t side, int family);
  template <class Cam>
  void Cull(KvLayerView<Cam>& view, uint32_t level, uint32_t x, uint32_t y, uint8_t mask, int family);
  template <class Cam>
  void Draw(KvLayerView<Cam>& view, uint32_t mask, float fraction, int identifiers);
  template <class Cam>
  uint32_t DrawObject(Cam& cam, KvSceneObjectIt object, uint32_t mask, const uint8_t* kinds, uint8_t kindN);
  template <class Cam>
  int IsReusable(KvLayerView<Cam>& view, Cam& cam, uint8_t layer, const uint8_t* kinds, uint8_t kindN,
                 const float* clipP, const float* clipN, uint8_t side);
};

// The engine's one scene.
extern KV_API KvScene Scene;
