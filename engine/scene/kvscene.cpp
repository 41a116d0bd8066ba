/*
 * Files objects into a quadtree of four grids and merges static geometry into shared vertex and
 * index batches. Between Begin and End, AddVertex and AddIndex add each object's counts and marks
 * to its finest cell and that cell's three ancestors. End then works out boxes and materials
 * bottom-up, releases the batches of changed subtrees and builds new ones at the highest cell that
 * qualifies, while moving objects and instances get buffers of their own. Between builds
 * SetDynamic follows the callers' matrices and moves objects from cell to cell. The lists, cell
 * ranges and marks must always agree.
 */
#include "scene/kvscene.h"

#include <cmath>
#include <cstring>
#include <new>

#include "base/kverror.h"
#include "base/kvmatrix.h"
#include "gl/kvglindex.h"
#include "gl/kvglvertex.h"

KvScene Scene;
// Goes up whenever Destroy or Remove(box) drops all objects; iterators obtained before the change
// are dead.
int32_t KvScene::_GSession = 1;
uint32_t KvScene::_KvObjectMaxVtx = 65536;

typedef KvDoubleList<KvGLServerVertexObject> VOList;
typedef KvDoubleList<KvGLServerIndexObject> IOList;

// Begin never leaves _Stamp at this value, so a view that carries it cannot match the running
// stamp.
static const uint32_t kInvalidStamp = 0xFFFFFFFFu;

// ---- grids and cells

template <class Cell>
int KvGrid2D<Cell>::Construct(uint16_t w, uint16_t h, uint16_t border) {
  Destroy();
  _W = w;
  _H = h;
  _Border = border;
  // The border lies on both sides of each axis: w and h of 8 with a border of 1 give a stride of
  // 10 and 100 cells. The memory is only cast to cells, with no constructor run, so the caller has
  // to reset them before use.
  _Stride = uint32_t(w) + 2u * border;
  _N = _Stride * (uint32_t(h) + 2u * border);
  if (!_IsMServer) return 0;
  KvMemoryClient::_MServer.Reserve(_Zone, size_t(_N) * sizeof(Cell));
  _IsZone = _Zone != nullptr;
  // A zone smaller than asked for counts as a failure and leaves _Cells null, which is what users
  // of the grid test.
  _Cells = _IsZone && KvMemoryServer::DataSize(_Zone) >= size_t(_N) * sizeof(Cell)
               ? reinterpret_cast<Cell*>(KvMemoryServer::Data(_Zone))
               : nullptr;
  return _Cells != nullptr;
}

template <class Cell>
void KvGrid2D<Cell>::Destroy() {
  if (_IsMServer && _IsZone && _Zone) KvMemoryClient::_MServer.Close(_Zone);
  _Zone = nullptr;
  _IsZone = 0;
  _Cells = nullptr;
  _W = _H = _Border = 0;
  _Stride = _N = 0;
}

// The member functions are defined in this source, so other sources can link only against the cell
// types instantiated here.
template struct KvGrid2D<KvSceneCellU>;
template struct KvGrid2D<KvSceneCellD>;

// Forgets the buffers without releasing them. Where the record may own any, ReleaseRecord or a
// clearing of the whole buffer lists has to come first, or they stay listed with nobody pointing
// at them.
void KvSceneCellRec::Empty() {
  vo = nullptr;
  vtxN = 0;
  for (KvSceneIndexSlot& s : idx) s = {nullptr, 0};
  KvSetEmpty3BBox(box);
  fx = nullptr;
  fxArg = -1;
  uniform = 0;
}

// Zero means unmarked: Begin raises _Stamp to at least 1, so a cleared cell never looks changed in
// a running build.
void KvSceneCellU::Remove(uint32_t layer) {
  rec[layer].Empty();
  KvSetEmpty3BBox(dynBox[layer]);
  KvSetEmpty3BBox(instBox[layer]);
  stamp[layer] = dynMark[layer] = instMark[layer] = 0;
}

void KvSceneCellU::Remove() {
  for (uint32_t l = 0; l < KV_SCENE_LAYER_MAX; ++l) Remove(l);
}

// The objects of one kind, layer and finest cell lie next to each other in that kind's list, and
// first and last name the two ends of the run, both null when there is none. Index 0 is static, 1
// moving, 2 instance. Walks must stop at last, because the nodes after it belong to other cells.
void KvSceneCellD::ClearRanges(uint32_t layer) {
  for (int k = 0; k < 3; ++k) first[k][layer] = last[k][layer] = nullptr;
}

void KvSceneCellD::ClearRanges() {
  for (uint32_t l = 0; l < KV_SCENE_LAYER_MAX; ++l) ClearRanges(l);
}

void KvSceneObject::Remove() {
  source = nullptr;
  mPtr = iPtr = nullptr;
  std::memset(&scan, 0, sizeof scan);
  scan.fxArg = -1;
  // The first record is emptied here; later ones are emptied by SetObjectServerObject as it takes
  // them, and recN at 0 keeps them from being read before that.
  rec[0].Empty();
  recN = 0;
  hidden = colourOverride = ownColour = 0;
  colour[0] = 0.4f;
  colour[1] = 0.4f;
  colour[2] = 0.5f;
  colour[3] = 1;
  lineWidth = 1;
}

// ---- construction

KvScene::KvScene()
    : _IsConstruct(0),
      _MaxVtx(0),
      _CellW(1),
      _CellH(1),
      _LayerN(0),
      _KindN(0),
      _VO(nullptr),
      _IO(nullptr),
      _CurLayer(0),
      _LastLayer(0),
      _LastKindN(0),
      _Stamp(0),
      _IsBuilding(0) {
  KvSetEmpty3BBox(_BBox);
  std::memset(_LayerFormat, 0, sizeof _LayerFormat);
  std::memset(_KindFlag, 0, sizeof _KindFlag);
  std::memset(_LayerStamp, 0, sizeof _LayerStamp);
  std::memset(_InstanceN, 0, sizeof _InstanceN);
  std::memset(_MovingN, 0, sizeof _MovingN);
  std::memset(_Hidden, 0, sizeof _Hidden);
  std::memset(_Counter, 0, sizeof _Counter);
  std::memset(_OrderX, 0, sizeof _OrderX);
  std::memset(_OrderY, 0, sizeof _OrderY);
  std::memset(_LastKinds, 0, sizeof _LastKinds);
}

KvScene::~KvScene() {
  Destroy();
  delete _VO;
  delete _IO;
}

// The nodes' elements were built by placement new, so their destructors are called by hand before
// the list is cleared.
static void DestroyAllServer(VOList* vo, IOList* io) {
  if (vo) {
    for (VOList::Iterator it = vo->Head(); it; it = it->next) it->element.~KvGLServerVertexObject();
    vo->Clear();
  }
  if (io) {
    for (IOList::Iterator it = io->Head(); it; it = it->next) it->element.~KvGLServerIndexObject();
    io->Clear();
  }
}

// Sets up an empty scene, dropping the former one. The grids have a by b, 2a by 2b, 4a by 4b and
// 8a by 8b cells, so a and b of 4 give 16 coarse cells and 1,024 fine ones. As sizes are cut to 16
// bits, a and b must not exceed 8191. Counts of layers and kinds above the maximum are cut down to
// it.
int KvScene::Construct(const uint32_t* layerFormats, uint8_t layerCount, const uint32_t* kindFlags,
                       uint8_t kindCount, uint16_t a, uint16_t b, const float* box) {
  Destroy();
  if (layerCount > KV_SCENE_LAYER_MAX) layerCount = KV_SCENE_LAYER_MAX;
  if (kindCount > KV_SCENE_KIND_MAX) kindCount = KV_SCENE_KIND_MAX;
  _LayerN = layerCount;
  _KindN = kindCount;
  std::memset(_LayerFormat, 0, sizeof _LayerFormat);
  std::memset(_KindFlag, 0, sizeof _KindFlag);
  std::memcpy(_LayerFormat, layerFormats, layerCount * sizeof(uint32_t));
  std::memcpy(_KindFlag, kindFlags, kindCount * sizeof(uint32_t));
  // With at most 65,536 vertices in a buffer the highest vertex number is 65,535, which still fits
  // a 16-bit index. A change to _KvObjectMaxVtx takes effect at the next Construct.
  _MaxVtx = _KvObjectMaxVtx < 65536 ? _KvObjectMaxVtx : 65536;
  _SG0.Construct(a, b, 0);
  _SG1.Construct(uint16_t(2 * a), uint16_t(2 * b), 0);
  _SG2.Construct(uint16_t(4 * a), uint16_t(4 * b), 0);
  _SG3.Construct(uint16_t(8 * a), uint16_t(8 * b), 0);
  // The grids' memory is raw until this runs; filing adds to the counts and follows the ranges, so
  // both must start empty.
  RemoveAllCellRec();
  _Static.Reserve(KV_SCENE_STATIC_MAX);
  _Moving.Reserve(KV_SCENE_MOVING_MAX);
  _Instance.Reserve(KV_SCENE_INSTANCE_MAX);
  _Big.Reserve(KV_SCENE_INSTANCE_MAX);
  _Moved.Reserve(KV_SCENE_MOVING_MAX);
  if (!_VO) _VO = new VOList;
  if (!_IO) _IO = new IOList;
  _VO->Reserve(KV_SCENE_VO_MAX);
  _IO->Reserve(KV_SCENE_IO_MAX);
  for (uint32_t l = 0; l < KV_SCENE_LAYER_MAX; ++l) {
    _InstanceN[l] = _MovingN[l] = 0;
    _Hidden[l] = 0;
    _LayerStamp[l] = 0;
    std::memset(_Counter[l], 0, sizeof _Counter[l]);
    if (l < _LayerN) {
      _ViewP[l].refs.Reserve(KV_SCENE_REF_MAX);
      _ViewO[l].refs.Reserve(KV_SCENE_REF_MAX);
      _ViewC[l].refs.Reserve(KV_SCENE_REF_MAX);
    }
    InvalidateViews(l);
  }
  std::memcpy(_BBox, box, sizeof _BBox);
  // Size of a finest cell in world units: a box 320 wide over 32 columns gives 10. A grid without
  // columns gets 1 to avoid dividing by zero.
  _CellW = _SG3._W ? (_BBox[3] - _BBox[0]) / _SG3._W : 1;
  _CellH = _SG3._H ? (_BBox[4] - _BBox[1]) / _SG3._H : 1;
  _Stamp = 0;
  _IsBuilding = 0;
  _IsConstruct = 1;
  return 1;
}

// Does nothing on a scene that is not constructed, so a repeated call is harmless. The two buffer
// lists themselves outlive it and are used again by the next Construct.
void KvScene::Destroy() {
  if (!_IsConstruct || !_IsMServer) return;
  DestroyAllServer(_VO, _IO);
  if (_VO) _VO->Destroy();
  if (_IO) _IO->Destroy();
  for (uint32_t l = 0; l < KV_SCENE_LAYER_MAX; ++l) {
    _LayerStamp[l] = 0;
    _ViewP[l].refs.Release();
    _ViewO[l].refs.Release();
    _ViewC[l].refs.Release();
    InvalidateViews(l);
    _Hidden[l] = 0;
    std::memset(_Counter[l], 0, sizeof _Counter[l]);
    _InstanceN[l] = _MovingN[l] = 0;
  }
  _SG0.Destroy();
  _SG1.Destroy();
  _SG2.Destroy();
  _SG3.Destroy();
  _Static.Destroy();
  _Moving.Destroy();
  _Instance.Destroy();
  _Big.Destroy();
  _Moved.Release();
  _LayerN = _KindN = 0;
  EndSplitObjectScan();
  _IsConstruct = 0;
  ++_GSession;
}

// The references are emptied along with the stamp, so no view goes on pointing at a batch that is
// about to be released or already gone.
void KvScene::InvalidateViews(uint32_t layer) {
  if (layer >= KV_SCENE_LAYER_MAX) return;
  _ViewP[layer].stamp = _ViewO[layer].stamp = _ViewC[layer].stamp = kInvalidStamp;
  _ViewP[layer].refs.Empty();
  _ViewO[layer].refs.Empty();
  _ViewC[layer].refs.Empty();
}

// Empties the scene but keeps its layers, kinds, grids and reserved memory, so filing can start
// again without Construct. A null box keeps the present bounds; a new one also changes the cell
// size, which is possible only because no object is filed any more.
void KvScene::Remove(const float* box) {
  if (!_IsConstruct) return;
  DestroyAllServer(_VO, _IO);
  // Every cell is reset, not only those of the objects still listed: an object taken out outside a build leaves
  // its cells marked for a rebuild that never came, and their batches are gone.
  for (ObjectList* list : {&_Static, &_Moving, &_Instance}) list->Clear();
  RemoveAllCellRec();
  _Big.Clear();
  _Moved.Empty();
  if (box) {
    std::memcpy(_BBox, box, sizeof _BBox);
    _CellW = _SG3._W ? (_BBox[3] - _BBox[0]) / _SG3._W : 1;
    _CellH = _SG3._H ? (_BBox[4] - _BBox[1]) / _SG3._H : 1;
  }
  for (uint32_t l = 0; l < KV_SCENE_LAYER_MAX; ++l) {
    std::memset(_Counter[l], 0, sizeof _Counter[l]);
    _InstanceN[l] = _MovingN[l] = 0;
    InvalidateViews(l);
  }
  _Stamp = 0;
  _IsBuilding = 0;
  ++_GSession;
}

void KvScene::RemoveAllCellRec() {
  for (uint32_t i = 0; _SG0._Cells && i < _SG0._N; ++i) _SG0._Cells[i].Remove();
  for (uint32_t i = 0; _SG1._Cells && i < _SG1._N; ++i) _SG1._Cells[i].Remove();
  for (uint32_t i = 0; _SG2._Cells && i < _SG2._N; ++i) _SG2._Cells[i].Remove();
  for (uint32_t i = 0; _SG3._Cells && i < _SG3._N; ++i) {
    _SG3._Cells[i].Remove();
    _SG3._Cells[i].ClearRanges();
  }
}

// Halving the coordinates gives the parent cell: column 13 lies under 6, then 3, then 1. The
// ancestors' counts are wiped whole, including what sibling cells added, so this suits the removal
// of a complete layer and not that of a single object.
void KvScene::RemoveCellRec(uint32_t layer, KvSceneCellUV cell) {
  uint32_t x = cell.x, y = cell.y;
  _SG3.At(x, y).Remove(layer);
  _SG3.At(x, y).ClearRanges(layer);
  _SG2.At(x >> 1, y >> 1).Remove(layer);
  _SG1.At(x >> 2, y >> 2).Remove(layer);
  _SG0.At(x >> 3, y >> 3).Remove(layer);
}

void KvScene::RemoveCellRec(KvSceneCellUV cell) {
  uint32_t x = cell.x, y = cell.y;
  _SG3.At(x, y).Remove();
  _SG3.At(x, y).ClearRanges();
  _SG2.At(x >> 1, y >> 1).Remove();
  _SG1.At(x >> 2, y >> 2).Remove();
  _SG0.At(x >> 3, y >> 3).Remove();
}

void KvScene::RemoveLayer(uint8_t layer) {
  if (!_IsConstruct || layer >= _LayerN) return;
  // Buffers are released through the tree first, while the cell ranges still lead to the objects
  // that own some. The force argument of 1 makes the walk ignore stamps, since unchanged cells
  // must give up their batches too.
  for (uint32_t y = 0; y < _SG0._H; ++y)
    for (uint32_t x = 0; x < _SG0._W; ++x) SG0ResetCellServerObjectRec(layer, x, y, 1);
  for (uint32_t y = 0; y < _SG0._H; ++y)
    for (uint32_t x = 0; x < _SG0._W; ++x) SG0ResetCellServerObjectDCRec(layer, x, y);
  for (ObjectList* list : {&_Static, &_Moving, &_Instance}) {
    for (ObjectList::Iterator it = list->Head(); it;) {
      ObjectList::Iterator next = it->next;
      if (it->element.layer == layer) {
        RemoveCellRec(layer, it->element.cell);
        if (_IsMServer) list->Remove(it);
      }
      it = next;
    }
  }
  for (KvDoubleList<KvSceneObjectIt>::Iterator it = _Big.Head(); it;) {
    KvDoubleList<KvSceneObjectIt>::Iterator next = it->next;
    if (_IsMServer && (!it->element || it->element->element.layer == layer)) _Big.Remove(it);
    it = next;
  }
  // Moved entries of the layer are gone with it.
  size_t kept = 0;
  for (size_t i = 0; i < _Moved.Count(); ++i)
    if (_Moved[i]->element.layer != layer) _Moved[kept++] = _Moved[i];
  _Moved._Count = kept;
  std::memset(_Counter[layer], 0, sizeof _Counter[layer]);
  _InstanceN[layer] = _MovingN[layer] = 0;
  InvalidateViews(layer);
}

// Returns the static box held in the first coarse cell, not a copy of it; moving objects and
// instances have boxes of their own elsewhere. For a layer or grid that does not exist the result
// is a shared inverted box.
float* KvScene::GetBBox(uint32_t layer) {
  static float empty[6] = {1e20f, 1e20f, 1e20f, -1e20f, -1e20f, -1e20f};
  if (!_SG0._Cells || layer >= KV_SCENE_LAYER_MAX) return empty;
  float* box = _SG0.At(0, 0).rec[layer].box;
  for (int i = 0; i < 3; ++i) {
    // A flat axis is given a little thickness, in the stored box itself. An axis from 0 to 0
    // becomes -1e-6 to 1e-6, and at 2e-6 it is no longer widened by the next call. The second
    // condition leaves the inverted box of an empty layer alone.
    if (box[i + 3] - box[i] < 1.5e-6f && box[i] <= box[i + 3]) {
      box[i] -= 1e-6f;
      box[i + 3] += 1e-6f;
    }
  }
  return box;
}

void KvScene::ShowLayer(uint32_t layer) {
  if (layer >= KV_SCENE_LAYER_MAX) return;
  _Hidden[layer] = 0;
  for (auto it = _Big.Head(); it; it = it->next)
    if (it->element && it->element->element.layer == layer) {
      it->element->element.hidden = 0;
      break;
    }
}

void KvScene::HideLayer(uint32_t layer) {
  if (layer >= KV_SCENE_LAYER_MAX) return;
  _Hidden[layer] = 1;
  for (auto it = _Big.Head(); it; it = it->next)
    if (it->element && it->element->element.layer == layer) {
      it->element->element.hidden = 1;
      break;
    }
}

// ---- filing

KvScene* KvScene::Begin() {
  // Each build has its own stamp, and a cell is rebuilt when its stamp equals it. After 0xFFFFFFFE
  // the count goes on at 1, passing over both the invalid value and the 0 of cleared cells.
  ++_Stamp;
  if (_Stamp == kInvalidStamp) _Stamp = 1;
  _IsBuilding = 1;
  return this;
}

// Places a box by its centre, so an object larger than a cell still lies in exactly one. Centres
// outside the bounds go to the edge cells: with origin 0, cell size 10 and 32 columns, a centre of
// 37 gives column 3, 500 gives 31 and -20 gives 0. The cells' boxes are unions of object boxes and
// may therefore reach beyond the cell's own area.
KvSceneCellUV KvScene::CellOf(const float* box) const {
  auto index = [](float centre, float origin, float size, uint32_t n) -> uint16_t {
    float f = (centre - origin) / size;
    if (!(f >= 1.0f)) return 0;  // negative, below one cell, or not a number
    if (f >= float(n)) return uint16_t(n ? n - 1 : 0);
    uint32_t i = uint32_t(f);
    return uint16_t(i < n ? i : n - 1);
  };
  KvSceneCellUV c;
  c.x = index((box[0] + box[3]) * 0.5f, _BBox[0], _CellW, _SG3._Stride);
  c.y = index((box[1] + box[4]) * 0.5f, _BBox[1], _CellH, _SG3._H);
  return c;
}

KvSceneCellU& KvScene::CellU(uint32_t level, uint32_t x, uint32_t y) {
  switch (level) {
    case 0: return _SG0.At(x, y);
    case 1: return _SG1.At(x, y);
    case 2: return _SG2.At(x, y);
    default: return _SG3.At(x, y);
  }
}

// Inserts a node into the kind's range of an SG3 cell (after its last object, or at the list's end).
static KvSceneObjectIt InsertInRange(KvScene::ObjectList& list, KvSceneObjectIt& first, KvSceneObjectIt& last,
                                     const KvSceneObject& value) {
  // Adding right after the last object keeps the run in one piece, and starting a new run at the
  // list's end cannot split another cell's run.
  KvSceneObjectIt node = first ? list.InsertAfter(last, value) : list.PushBack(value);
  if (!node) return nullptr;
  if (!first) first = node;
  last = node;
  return node;
}

// Starting value for new nodes, made once at first use and kept for the life of the program. The
// memset comes first because Remove leaves some fields alone, such as the box, the matrix and the
// cell.
static KvSceneObject& Prototype() {
  static KvSceneObject* p = [] {
    KvSceneObject* o = new KvSceneObject;
    std::memset(o, 0, sizeof *o);
    o->Remove();
    return o;
  }();
  return *p;
}

// Files one object and returns its node, or null when the scene, layer, kind or a list limit does
// not allow it. A static object's box and vertices are taken as world coordinates and its matrices
// are ignored; for the other kinds the box is local and the matrix places it.
KvSceneObjectIt KvScene::File(uint32_t layer, uint32_t kind, const float* box, float* matrix, float* inverse,
                              const void* vtx, uint32_t vtxN, KvMaterialFx fx, long fxArg) {
  if (!_IsConstruct || layer >= _LayerN || !_SG3._Cells) return nullptr;
  int big = 0;
  if (kind == KV_SCENE_OBJ_STATIC) {
    // A static object of more than half a buffer would leave little room for neighbours, so it is
    // filed as an instance with its own buffers and noted in _Big. With a limit of 65,536, 32,768
    // vertices stay static and 32,769 do not. Such an object keeps its matrix.
    if (vtxN > _MaxVtx / 2) {
      kind = KV_SCENE_OBJ_INSTANCE;
      big = 1;
    } else {
      matrix = inverse = nullptr;
    }
  }
  if (kind > KV_SCENE_OBJ_INSTANCE) return nullptr;
  float world[6];
  KvTransform3BBox(world, kind == KV_SCENE_OBJ_STATIC ? nullptr : matrix, box);
  KvSceneCellUV cell = CellOf(world);
  uint32_t x = cell.x, y = cell.y;
  KvSceneCellD& d = _SG3.At(x, y);
  KvSceneCellU* path[4] = {&d, &_SG2.At(x >> 1, y >> 1), &_SG1.At(x >> 2, y >> 2), &_SG0.At(x >> 3, y >> 3)};
  static const uint32_t kLimit[3] = {KV_SCENE_STATIC_MAX, KV_SCENE_MOVING_MAX, KV_SCENE_INSTANCE_MAX};
  ObjectList& list = ListOf(kind);
  // The limits are checked before anything is changed, so a null return leaves counts, stamps and
  // ranges as they were.
  if (list.Count() >= kLimit[kind]) return nullptr;
  if (big && _Big.Count() >= KV_SCENE_INSTANCE_MAX) return nullptr;
  KvSceneObjectIt node = InsertInRange(list, d.first[kind][layer], d.last[kind][layer], Prototype());
  if (!node) return nullptr;
  _LayerStamp[layer] = WorkStamp();
  KvSceneObject& o = node->element;
  if (kind == KV_SCENE_OBJ_STATIC) {
    // All four levels carry the totals of what lies below them, so SetRec can tell at a coarse
    // cell whether the whole subtree fits one buffer without walking it.
    for (KvSceneCellU* c : path) {
      c->rec[layer].vtxN += vtxN;
      c->stamp[layer] = WorkStamp();
    }
    KvIdentity4Matrix(o.m);
  } else if (kind == KV_SCENE_OBJ_MOVING) {
    ++_MovingN[layer];
    for (KvSceneCellU* c : path) c->dynMark[layer] = WorkStamp();
    // The kept copy starts out cleared, so the first ScanDynamic finds the caller's matrix
    // different and lists the object as moved.
    KvSetNull4Matrix(o.m);
  } else {
    ++_InstanceN[layer];
    for (KvSceneCellU* c : path) c->instMark[layer] = WorkStamp();
    if (matrix) KvCopy4Matrix(o.m, matrix);
    else KvIdentity4Matrix(o.m);
  }
  std::memcpy(o.box, box, sizeof o.box);
  o.source = nullptr;
  o.kind = kind;
  o.mPtr = matrix;
  o.iPtr = inverse;
  o.layer = uint8_t(layer);
  o.cell = cell;
  // The pointer is kept and the vertices are not copied here. They are read when a buffer is
  // built, and again each time a change nearby rebuilds the batch, so the caller's array has to
  // live as long as the object stays filed. The same holds for the data given to AddIndex.
  o.scan.vtx = vtx;
  o.scan.vtxN = vtxN;
  o.scan.format = _LayerFormat[layer];
  o.scan.fx = fx;
  o.scan.fxArg = fxArg;
  if (big) _Big.PushBack(node);
  return node;
}

KvSceneObjectIt KvScene::AddVertex(uint32_t layer, uint32_t kind, const float* box, float* matrix, float* inverse,
                                   const void* vtx, uint32_t vtxN) {
  return File(layer, kind, box, matrix, inverse, vtx, vtxN, nullptr, -1);
}

KvSceneObjectIt KvScene::AddVertex(uint32_t layer, uint32_t kind, const float* box, float* matrix, float* inverse,
                                   const void* vtx, uint32_t vtxN, KvMaterialFx fx, long fxArg) {
  return File(layer, kind, box, matrix, inverse, vtx, vtxN, fx, fxArg);
}

// Gives an object its indices of one kind. A kind can be set once per object, and a second call
// for it returns 0 without changing anything. Static counts are added at all four levels, as in
// File, to size the shared index buffers.
int KvScene::AddIndex(uint32_t kind, KvSceneObjectIt object, const void* data, uint32_t count,
                      uint32_t elementFlags) {
  if (!object || kind >= _KindN) return 0;
  KvSceneObject& o = object->element;
  KvSceneIndexSource& s = o.scan.src[kind];
  if (s.data || s.count) return 0;
  s.data = data;
  s.count = count;
  s.base = 0;
  // The two low bits give the index width, 1 for 16 bits and 2 for 32, and the higher ones the
  // primitive. The caller's width replaces the kind's, while the kind's primitive stays: a kind of
  // 9, 16-bit triangles, with element flags of 2 gives 10, 32-bit triangles.
  s.flags = elementFlags ? (elementFlags | (_KindFlag[kind] & ~3u)) : _KindFlag[kind];
  uint32_t x = o.cell.x, y = o.cell.y;
  KvSceneCellU* path[4] = {&_SG3.At(x, y), &_SG2.At(x >> 1, y >> 1), &_SG1.At(x >> 2, y >> 2),
                           &_SG0.At(x >> 3, y >> 3)};
  for (KvSceneCellU* c : path) {
    if (o.kind == KV_SCENE_OBJ_STATIC) {
      c->rec[o.layer].idx[kind].n += count;
      c->stamp[o.layer] = WorkStamp();
    } else if (o.kind == KV_SCENE_OBJ_MOVING) {
      c->dynMark[o.layer] = WorkStamp();
    } else {
      c->instMark[o.layer] = WorkStamp();
    }
  }
  return 1;
}

// Adds an instance that shares the buffers of another one through source. Its vertex count stays
// 0, so End builds nothing for it. The model must be an instance that owns its geometry: cloning a
// clone returns null, which keeps source chains one step long.
KvSceneObjectIt KvScene::Clonate(KvSceneObjectIt object, float* matrix) {
  if (!object || !_IsConstruct) return nullptr;
  KvSceneObject& src = object->element;
  if (src.kind != KV_SCENE_OBJ_INSTANCE || src.source || _Instance.Count() >= KV_SCENE_INSTANCE_MAX) return nullptr;
  float world[6];
  KvTransform3BBox(world, matrix, src.box);
  KvSceneCellUV cell = CellOf(world);
  uint32_t x = cell.x, y = cell.y, layer = src.layer;
  KvSceneCellD& d = _SG3.At(x, y);
  KvSceneObjectIt node = InsertInRange(_Instance, d.first[2][layer], d.last[2][layer], Prototype());
  if (!node) return nullptr;
  ++_InstanceN[layer];
  KvSceneCellU* path[4] = {&d, &_SG2.At(x >> 1, y >> 1), &_SG1.At(x >> 2, y >> 2), &_SG0.At(x >> 3, y >> 3)};
  for (KvSceneCellU* c : path) c->instMark[layer] = WorkStamp();
  KvSceneObject& o = node->element;
  std::memcpy(o.box, src.box, sizeof o.box);
  o.source = object;
  o.kind = KV_SCENE_OBJ_INSTANCE;
  o.mPtr = matrix;
  o.iPtr = nullptr;
  if (matrix) KvCopy4Matrix(o.m, matrix);
  else KvIdentity4Matrix(o.m);
  o.layer = uint8_t(layer);
  o.cell = cell;
  o.scan.vtx = nullptr;
  o.scan.vtxN = 0;
  o.scan.format = _LayerFormat[layer];
  return node;
}

// Gives the record's buffers back to their lists. Counts, box and material stay, because they
// describe the geometry below the cell and the next batch is sized from them.
void KvScene::ReleaseRecord(KvSceneCellRec& rec) {
  if (_IsMServer) {
    if (rec.vo && _VO) {
      // The record points at the element, and the cast turns that into its node. This works only
      // while element is the first member of the list's node.
      VOList::Iterator it = reinterpret_cast<VOList::Iterator>(rec.vo);
      _VO->Remove(it);
    }
    for (uint32_t k = 0; k < KV_SCENE_KIND_MAX; ++k) {
      if (rec.idx[k].io && _IO) {
        IOList::Iterator it = reinterpret_cast<IOList::Iterator>(rec.idx[k].io);
        _IO->Remove(it);
      }
    }
  }
  rec.vo = nullptr;
  for (KvSceneIndexSlot& s : rec.idx) s.io = nullptr;
}

void KvScene::ReleaseObjectRecords(KvSceneObject& o) {
  for (uint32_t r = 0; r < o.recN; ++r) ReleaseRecord(o.rec[r]);
  o.recN = 0;
}

// An object's range of its finest cell did not hold it as the range claimed: the ends that still name it are found
// in the whole grid and moved off it, so that no range keeps a removed object.
void KvScene::RepairRange(uint32_t kind, uint32_t layer, KvSceneObjectIt object) {
  for (uint32_t i = 0; i < _SG3._N; ++i) {
    KvSceneCellD& d = _SG3._Cells[i];
    KvSceneObjectIt& f = d.first[kind][layer];
    KvSceneObjectIt& l = d.last[kind][layer];
    if (f == object && l == object) {
      f = l = nullptr;
    } else {
      if (f == object) f = object->next;
      if (l == object) l = object->prev;
    }
  }
}

// Takes an object out and sets the caller's iterator to null. A static object's vertices were
// copied into a shared batch, which goes on showing them until the marked cells are rebuilt.
void KvScene::Sub(KvSceneObjectIt& object) {
  if (!object || !_IsConstruct) {
    object = nullptr;
    return;
  }
  KvSceneObject& o = object->element;
  uint32_t kind = o.kind, layer = o.layer, x = o.cell.x, y = o.cell.y;
  KvSceneCellD& d = _SG3.At(x, y);
  KvSceneCellU* path[4] = {&d, &_SG2.At(x >> 1, y >> 1), &_SG1.At(x >> 2, y >> 2), &_SG0.At(x >> 3, y >> 3)};
  if (kind == KV_SCENE_OBJ_STATIC) {
    for (KvSceneCellU* c : path) {
      KvSceneCellRec& r = c->rec[layer];
      // The subtraction stops at 0, since an unsigned count that wrapped round would make the cell
      // look far too large to batch.
      r.vtxN -= o.scan.vtxN <= r.vtxN ? o.scan.vtxN : r.vtxN;
      for (uint32_t k = 0; k < _KindN; ++k) r.idx[k].n -= o.scan.src[k].count <= r.idx[k].n ? o.scan.src[k].count : r.idx[k].n;
      c->stamp[layer] = WorkStamp();
    }
  } else if (kind == KV_SCENE_OBJ_MOVING) {
    for (KvSceneCellU* c : path) c->dynMark[layer] = WorkStamp();
  } else {
    for (auto it = _Big.Head(); it; it = it->next)
      if (it->element == object) {
        _Big.Remove(it);
        break;
      }
    for (KvSceneCellU* c : path) c->instMark[layer] = WorkStamp();
    // Clones shown with this object's buffers lose their source.
    if (!o.source)
      for (auto it = _Instance.Head(); it; it = it->next)
        if (it->element.source == object) it->element.source = nullptr;
  }
  KvSceneObjectIt& first = d.first[kind][layer];
  KvSceneObjectIt& last = d.last[kind][layer];
  // The ends are moved while the node is still linked, because its neighbours are read from it. An
  // object in the middle of a run needs no change here.
  if (first && first != last) {
    if (first == object) first = object->next;
    else if (last == object) last = object->prev;
  } else if (first && first == object) {
    first = last = nullptr;
  } else {
    static const char* kMessage[3] = {"Orvane error (B0009)", "Orvane error (B0010)", "Orvane error (B0026)"};
    KvError(kMessage[kind]);
    RepairRange(kind, layer, object);
  }
  for (size_t i = 0; i < _Moved.Count(); ++i)
    if (_Moved[i] == object) {
      // The order of _Moved carries no meaning, so the last entry fills the gap.
      _Moved[i] = _Moved[_Moved.Count() - 1];
      _Moved._Count--;
      break;
    }
  if (kind != KV_SCENE_OBJ_STATIC) {
    ReleaseObjectRecords(o);
    if (kind == KV_SCENE_OBJ_MOVING && _MovingN[layer]) --_MovingN[layer];
    if (kind == KV_SCENE_OBJ_INSTANCE && _InstanceN[layer]) --_InstanceN[layer];
  } else {
    ReleaseObjectRecords(o);
  }
  InvalidateViews(layer);
  // The node goes last: the steps above still read its fields and links.
  if (_IsMServer) ListOf(kind).Remove(object);
  object = nullptr;
}

// Finishes a build in passes whose order matters. Boxes and the uniform flags come first, as they
// decide where batches may lie. Then the old batches of all changed subtrees are released before
// any new one is made, which frees places in the limited buffer lists. Last, moving objects and
// instances without buffers get theirs; clones are passed over.
void KvScene::End() {
  if (!_IsConstruct || !_SG0._Cells) return;
  for (uint32_t y = 0; y < _SG0._H; ++y)
    for (uint32_t x = 0; x < _SG0._W; ++x)
      for (uint32_t l = 0; l < _LayerN; ++l) SG0PushPullCell(l, x, y);
  for (uint32_t y = 0; y < _SG0._H; ++y)
    for (uint32_t x = 0; x < _SG0._W; ++x)
      for (uint32_t l = 0; l < _LayerN; ++l) SG0ResetCellServerObjectRec(l, x, y, 0);
  for (uint32_t y = 0; y < _SG0._H; ++y)
    for (uint32_t x = 0; x < _SG0._W; ++x)
      for (uint32_t l = 0; l < _LayerN; ++l) SG0SetCellServerObjectRec(l, x, y);
  for (auto it = _Moving.Head(); it; it = it->next)
    if (it->element.scan.vtxN && !it->element.recN) SetObjectServerObjects(it);
  for (auto it = _Instance.Head(); it; it = it->next)
    if (it->element.scan.vtxN && !it->element.recN && !it->element.source) SetObjectServerObjects(it);
  // Batches were rebuilt: every view is collected again.
  for (uint32_t l = 0; l < KV_SCENE_LAYER_MAX; ++l) InvalidateViews(l);
  _IsBuilding = 0;
}

// ---- push-pull: boxes and batch materials, bottom-up

static void ChildOf(uint32_t i, uint32_t x, uint32_t y, uint32_t& cx, uint32_t& cy) {
  static const uint8_t kDx[4] = {0, 1, 1, 0}, kDy[4] = {0, 0, 1, 1};
  cx = 2 * x + kDx[i];
  cy = 2 * y + kDy[i];
}

// Renews the boxes and batch material of a changed subtree for layer L. A finest cell reads its
// objects and a coarser one combines its four children after they have been visited. Static,
// moving and instance data are renewed separately, each only when its own mark equals the current
// stamp.
void KvScene::PushPull(uint32_t level, uint32_t L, uint32_t x, uint32_t y) {
  const uint32_t S = _Stamp;
  KvSceneCellU& q = CellU(level, x, y);
  if (level == 3) {
    KvSceneCellD& d = _SG3.At(x, y);
    if (d.stamp[L] == S) {
      KvSceneCellRec& r = d.rec[L];
      KvSetEmpty3BBox(r.box);
      r.fx = nullptr;
      r.fxArg = -1;
      r.uniform = 1;
      // A cell with no static vertices keeps an empty box and counts as uniform with no material.
      if (r.vtxN && d.first[0][L]) {
        r.fx = d.first[0][L]->element.scan.fx;
        r.fxArg = d.first[0][L]->element.scan.fxArg;
        for (KvSceneObjectIt it = d.first[0][L]; it; it = it->next) {
          const KvSceneObject& o = it->element;
          KvUnion3BBox(r.box, r.box, o.box);
          if (o.scan.fx != r.fx || o.scan.fxArg != r.fxArg) r.uniform = 0;
          if (it == d.last[0][L]) break;
        }
      }
    }
    for (int kind = 1; kind <= 2; ++kind) {
      uint32_t mark = kind == 1 ? d.dynMark[L] : d.instMark[L];
      if (mark != S) continue;
      float* box = kind == 1 ? d.dynBox[L] : d.instBox[L];
      KvSetEmpty3BBox(box);
      for (KvSceneObjectIt it = d.first[kind][L]; it; it = it->next) {
        float b[6];
        // Uses the object's kept copy of its matrix, not the caller's, which may have changed
        // since.
        KvTransform3BBox(b, it->element.m, it->element.box);
        KvUnion3BBox(box, box, b);
        if (it == d.last[kind][L]) break;
      }
    }
    return;
  }
  // Filing marks every ancestor of the cell it touches, so an unmarked cell has no marked cell
  // below it and the subtree can be left as it is.
  if (q.stamp[L] != S && q.dynMark[L] != S && q.instMark[L] != S) return;
  KvSceneCellU* c[4];
  for (uint32_t i = 0; i < 4; ++i) {
    uint32_t cx, cy;
    ChildOf(i, x, y, cx, cy);
    PushPull(level + 1, L, cx, cy);
    c[i] = &CellU(level + 1, cx, cy);
  }
  if (q.stamp[L] == S) {
    KvSceneCellRec& r = q.rec[L];
    KvSetEmpty3BBox(r.box);
    for (KvSceneCellU* k : c)
      if (k->rec[L].vtxN) KvUnion3BBox(r.box, r.box, k->rec[L].box);
    // The first child with vertices sets the material, and the others must be uniform with the
    // same one; children without vertices do not count. Materials none, A, A, none give A, while
    // A, B, none, none give a mixed cell. The loop below starts at child 1, so child 0 has its own
    // test here.
    int ref = -1;
    for (int i = 0; i < 4 && ref < 0; ++i)
      if (c[i]->rec[L].vtxN) ref = i;
    if (ref == 0 && !c[0]->rec[L].uniform) {
      r.uniform = 0;
    } else {
      KvMaterialFx fx = ref >= 0 ? c[ref]->rec[L].fx : nullptr;
      long arg = ref >= 0 ? c[ref]->rec[L].fxArg : -1;
      int uniform = 1;
      for (int i = 1; i < 4; ++i) {
        const KvSceneCellRec& k = c[i]->rec[L];
        if (k.vtxN && !(k.uniform && k.fx == fx && k.fxArg == arg)) uniform = 0;
      }
      if (uniform) {
        r.fx = fx;
        r.fxArg = arg;
        r.uniform = 1;
      } else {
        r.uniform = 0;
      }
    }
  }
  // The box is rebuilt from empty, so every child with a non-zero mark is united, not just those
  // marked in this build; otherwise objects in unchanged children would drop out of it.
  if (q.dynMark[L] == S) {
    KvSetEmpty3BBox(q.dynBox[L]);
    for (KvSceneCellU* k : c)
      if (k->dynMark[L]) KvUnion3BBox(q.dynBox[L], q.dynBox[L], k->dynBox[L]);
  }
  if (q.instMark[L] == S) {
    KvSetEmpty3BBox(q.instBox[L]);
    for (KvSceneCellU* k : c)
      if (k->instMark[L]) KvUnion3BBox(q.instBox[L], q.instBox[L], k->instBox[L]);
  }
}

void KvScene::SG0PushPullCell(uint32_t l, uint32_t x, uint32_t y) { PushPull(0, l, x, y); }
void KvScene::SG1PushPullCell(uint32_t l, uint32_t x, uint32_t y) { PushPull(1, l, x, y); }
void KvScene::SG2PushPullCell(uint32_t l, uint32_t x, uint32_t y) { PushPull(2, l, x, y); }
void KvScene::SG3PushPullCell(uint32_t l, uint32_t x, uint32_t y) { PushPull(3, l, x, y); }

// ---- reset: the batches of changed subtrees are released

void KvScene::ResetRec(uint32_t level, uint32_t L, uint32_t x, uint32_t y, int force) {
  KvSceneCellU& q = CellU(level, x, y);
  if (!force && q.stamp[L] != _Stamp) return;
  KvSceneCellRec& r = q.rec[L];
  if (r.vo) {
    ReleaseRecord(r);
    return;
  }
  if (level == 3) {
    KvSceneCellD& d = _SG3.At(x, y);
    for (KvSceneObjectIt it = d.first[0][L]; it; it = it->next) {
      ReleaseObjectRecords(it->element);
      if (it == d.last[0][L]) break;
    }
    return;
  }
  for (uint32_t i = 0; i < 4; ++i) {
    uint32_t cx, cy;
    ChildOf(i, x, y, cx, cy);
    ResetRec(level + 1, L, cx, cy, force);
  }
}

void KvScene::SG0ResetCellServerObjectRec(uint32_t l, uint32_t x, uint32_t y, int f) { ResetRec(0, l, x, y, f); }
void KvScene::SG1ResetCellServerObjectRec(uint32_t l, uint32_t x, uint32_t y, int f) { ResetRec(1, l, x, y, f); }
void KvScene::SG2ResetCellServerObjectRec(uint32_t l, uint32_t x, uint32_t y, int f) { ResetRec(2, l, x, y, f); }
void KvScene::SG3ResetCellServerObjectRec(uint32_t l, uint32_t x, uint32_t y, int f) { ResetRec(3, l, x, y, f); }

// The counterpart for moving objects and instances. Their buffers belong to the object and do not
// depend on stamps, so the whole subtree is walked.
void KvScene::ResetDC(uint32_t level, uint32_t L, uint32_t x, uint32_t y) {
  if (level == 3) {
    KvSceneCellD& d = _SG3.At(x, y);
    for (int kind = 1; kind <= 2; ++kind)
      for (KvSceneObjectIt it = d.first[kind][L]; it; it = it->next) {
        ReleaseObjectRecords(it->element);
        if (it == d.last[kind][L]) break;
      }
    return;
  }
  for (uint32_t i = 0; i < 4; ++i) {
    uint32_t cx, cy;
    ChildOf(i, x, y, cx, cy);
    ResetDC(level + 1, L, cx, cy);
  }
}

void KvScene::SG0ResetCellServerObjectDCRec(uint32_t l, uint32_t x, uint32_t y) { ResetDC(0, l, x, y); }
void KvScene::SG1ResetCellServerObjectDCRec(uint32_t l, uint32_t x, uint32_t y) { ResetDC(1, l, x, y); }
void KvScene::SG2ResetCellServerObjectDCRec(uint32_t l, uint32_t x, uint32_t y) { ResetDC(2, l, x, y); }
void KvScene::SG3ResetCellServerObjectDCRec(uint32_t l, uint32_t x, uint32_t y) { ResetDC(3, l, x, y); }

// ---- set: new batches, at the highest cell whose subtree fits one buffer and shares one material

static const char* BatchError(uint32_t level, uint32_t which) {
  static const char* kText[4][3] = {
      {"Orvane error (B0011)", "Orvane error (B0012)", "Orvane error (B0013)"},
      {"Orvane error (B0014)", "Orvane error (B0015)", "Orvane error (B0016)"},
      {"Orvane error (B0017)", "Orvane error (B0018)", "Orvane error (B0019)"},
      {"Orvane error (B0020)", "Orvane error (B0021)", "Orvane error (B0022)"},
  };
  return kText[level][which];
}

// Builds the object inside a node from the list's own allocator and links it, so its address stays
// that of a list node, as ReleaseRecord needs. Returns null at the list's limit or when no memory
// is left.
static KvGLServerVertexObject* NewVertexObject(VOList* list) {
  if (!list || list->Count() >= KV_SCENE_VO_MAX) return nullptr;
  void* p = list->_Alloc.Alloc();
  if (!p) return nullptr;
  VOList::Node* n = static_cast<VOList::Node*>(p);
  new (&n->element) KvGLServerVertexObject();
  list->LinkBack(n);
  return &n->element;
}

static KvGLServerIndexObject* NewIndexObject(IOList* list) {
  if (!list || list->Count() >= KV_SCENE_IO_MAX) return nullptr;
  void* p = list->_Alloc.Alloc();
  if (!p) return nullptr;
  IOList::Node* n = static_cast<IOList::Node*>(p);
  new (&n->element) KvGLServerIndexObject();
  list->LinkBack(n);
  return &n->element;
}

// Bytes per index, with 16 bits winning if both width bits are set; 0 tells the caller that the
// kind has no width.
static uint32_t IndexBytes(uint32_t flags) { return (flags & 1) ? 2 : (flags & 2) ? 4 : 0; }

// Gives one cell a batch for its whole subtree. The buffers are sized from the cell's totals and
// then filled by PushServerObjectRec. It returns 0 when a buffer could not be constructed, and in
// that case nothing is pushed.
int KvScene::BuildBatch(uint32_t level, uint32_t L, uint32_t x, uint32_t y, KvSceneCellRec& r) {
  // Batches left below from an earlier build go: the whole subtree now draws through this one.
  if (level < 3)
    for (uint32_t i = 0; i < 4; ++i) {
      uint32_t cx, cy;
      ChildOf(i, x, y, cx, cy);
      // Forced, because a child that did not change in this build can still hold a batch of its
      // own, and its objects would then be drawn twice.
      ResetRec(level + 1, L, cx, cy, 1);
    }
  else
    ResetRec(3, L, x, y, 1);
  KvGLServerVertexObject* vo = NewVertexObject(_VO);
  if (!vo) {
    KvError(BatchError(level, 0));
    return 1;
  }
  int ok = vo->Construct(r.vtxN, _LayerFormat[L]);
  vo->SetMaterial(r.fx, r.fxArg);
  r.vo = vo;
  KvGLServerIndexObject* io[KV_SCENE_KIND_MAX] = {};
  uint8_t mask = 0;
  for (uint32_t k = 0; k < _KindN; ++k) {
    if (!r.idx[k].n) continue;
    KvGLServerIndexObject* o = NewIndexObject(_IO);
    if (!o) {
      KvError(BatchError(level, 1));
      return 1;
    }
    uint32_t bytes = IndexBytes(_KindFlag[k]);
    if (!bytes) KvError(BatchError(level, 2));
    else ok &= o->Construct(r.idx[k].n * bytes);
    r.idx[k].io = o;
    io[k] = o;
    mask = uint8_t(mask | (1u << k));
  }
  if (!ok) return 0;
  PushServerObjectRec(level, x, y, L, vo, io, mask);
  return 1;
}

// Copies the static objects below a cell into the batch, child by child and in list order. Cells
// without vertices, or without indices of the kinds in mask, are passed over.
void KvScene::PushServerObjectRec(uint32_t level, uint32_t x, uint32_t y, uint32_t L, KvGLServerVertexObject* vo,
                                  KvGLServerIndexObject** io, uint8_t mask) {
  KvSceneCellU& q = CellU(level, x, y);
  const KvSceneCellRec& r = q.rec[L];
  uint32_t s = 0;
  for (uint32_t k = 0; k < _KindN; ++k)
    if (mask & (1u << k)) s += r.idx[k].n;
  if (!r.vtxN || r.vtxN >= _MaxVtx || !s) return;
  if (level < 3) {
    for (uint32_t i = 0; i < 4; ++i) {
      uint32_t cx, cy;
      ChildOf(i, x, y, cx, cy);
      PushServerObjectRec(level + 1, cx, cy, L, vo, io, mask);
    }
    return;
  }
  KvSceneCellD& d = _SG3.At(x, y);
  for (KvSceneObjectIt it = d.first[0][L]; it; it = it->next) {
    KvSceneObject& o = it->element;
    int lastOne = it == d.last[0][L];
    if (o.layer != L) KvError(lastOne ? "Orvane error (B0028)" : "Orvane error (B0023)");
    if (o.scan.format != _LayerFormat[L]) KvError(lastOne ? "Orvane error (B0029)" : "Orvane error (B0024)");
    uint32_t first = 0;
    if (!vo->Add(o.scan.vtx, o.scan.vtxN, first)) KvError(lastOne ? "Orvane error (B0030)" : "Orvane error (B0025)");
    // Where this object's vertices start in the shared buffer; it goes along with the indices,
    // which the object numbers from its own first vertex.
    o.scan.vtxBase = first;
    for (uint32_t k = 0; k < _KindN; ++k) {
      if (!(mask & (1u << k))) continue;
      KvSceneIndexSource& src = o.scan.src[k];
      if (!src.count) continue;
      uint32_t at = 0;
      // The kind's flags give the index width of the batch and the last argument that of the
      // source, so the two may differ.
      if (!io[k] || !io[k]->Add(_KindFlag[k], src.data, src.count, o.scan.vtxBase, at, (src.flags & 2) ? 2 : 1))
        KvError(lastOne ? "Orvane error (B0032)" : "Orvane error (B0027)");
      src.base = at;
    }
    if (lastOne) break;
  }
}

// `ensure` is set below a changed cell that does not batch: an unchanged child must then draw by itself, so it keeps
// the batch or buffers it has and gets them when it has none.
int KvScene::SetRec(uint32_t level, uint32_t L, uint32_t x, uint32_t y, int ensure) {
  KvSceneCellU& q = CellU(level, x, y);
  KvSceneCellRec& r = q.rec[L];
  int changed = q.stamp[L] == _Stamp;
  if ((!changed && !ensure) || !r.vtxN) return 1;
  if (!changed && r.vo) return 1;
  if (r.vtxN < _MaxVtx && r.uniform) return BuildBatch(level, L, x, y, r);
  // Even the finest cell is too full or mixes materials, so its objects draw from their own
  // buffers. File let in no static object above half the limit, so none of these needs splitting.
  if (level == 3) {
    KvSceneCellD& d = _SG3.At(x, y);
    for (KvSceneObjectIt it = d.first[0][L]; it; it = it->next) {
      if (!it->element.recN) SetObjectServerObjects(it);
      if (it == d.last[0][L]) break;
    }
    return 1;
  }
  int ok = 1;
  for (uint32_t i = 0; i < 4; ++i) {
    uint32_t cx, cy;
    ChildOf(i, x, y, cx, cy);
    // The call is made whatever ok holds, so one failing child does not keep its siblings from
    // being built.
    ok &= SetRec(level + 1, L, cx, cy, 1);
  }
  return ok;
}

int KvScene::SG0SetCellServerObjectRec(uint32_t l, uint32_t x, uint32_t y) { return SetRec(0, l, x, y, 0); }
int KvScene::SG1SetCellServerObjectRec(uint32_t l, uint32_t x, uint32_t y) { return SetRec(1, l, x, y, 0); }
int KvScene::SG2SetCellServerObjectRec(uint32_t l, uint32_t x, uint32_t y) { return SetRec(2, l, x, y, 0); }
int KvScene::SG3SetCellServerObjectRec(uint32_t l, uint32_t x, uint32_t y) { return SetRec(3, l, x, y, 0); }

// ---- objects' own buffers and splitting

int KvScene::SetObjectServerObjects(KvSceneObjectIt object) {
  KvSceneObject& o = object->element;
  uint32_t n = o.scan.vtxN;
  if (!n) return 1;
  uint32_t s = 0;
  for (uint32_t k = 0; k < _KindN; ++k) s += o.scan.src[k].count;
  if (!s) return 1;
  if (n <= _MaxVtx) {
    SetObjectServerObject(o.scan, object);
  } else if (uint64_t(n) <= uint64_t(KV_SCENE_RECORD_MAX) * _MaxVtx) {
    // The array is shared by all calls, so only one split can run at a time. The parts point into
    // the work areas of _Split, which must stay until every part has been copied into its buffers.
    static KvSceneLayerScan parts[KV_SCENE_RECORD_MAX];
    uint32_t m = 0;
    BeginSplitObjectScan(o.scan, parts, m);
    for (uint32_t i = 0; i < m; ++i) SetObjectServerObject(parts[i], object);
    EndSplitObjectScan();
  }
  return 1;
}

// Builds one record from a scan, which is either the whole object or one part of a split. Index
// kinds that find no free index object are left out, and the rest of the record is still filled.
int KvScene::SetObjectServerObject(KvSceneLayerScan& p, KvSceneObjectIt object) {
  KvSceneObject& o = object->element;
  if (o.recN >= KV_SCENE_RECORD_MAX) return 1;
  KvGLServerVertexObject* vo = NewVertexObject(_VO);
  if (!vo) {
    KvError("Orvane error (B0033)");
    return 1;
  }
  KvSceneCellRec& r = o.rec[o.recN++];
  r.Empty();
  int ok = vo->Construct(p.vtxN, p.format);
  vo->SetMaterial(p.fx, p.fxArg);
  r.fx = o.scan.fx;
  r.fxArg = o.scan.fxArg;
  r.vo = vo;
  r.vtxN = p.vtxN;
  uint8_t mask = 0;
  for (uint32_t k = 0; k < _KindN; ++k) {
    if (!p.src[k].count) continue;
    KvGLServerIndexObject* io = NewIndexObject(_IO);
    if (!io) {
      KvError("Orvane error (B0034)");
      continue;
    }
    uint32_t bytes = IndexBytes(_KindFlag[k]);
    if (!bytes) KvError("Orvane error (B0035)");
    else ok &= io->Construct(p.src[k].count * bytes);
    r.idx[k] = {io, p.src[k].count};
    mask = uint8_t(mask | (1u << k));
  }
  if (!ok) return 0;
  uint32_t first = 0;
  if (!vo->Add(p.vtx, p.vtxN, first)) KvError("Orvane error (B0036)");
  p.vtxBase = first;
  for (uint32_t k = 0; k < _KindN; ++k) {
    if (!(mask & (1u << k))) continue;
    uint32_t at = 0;
    if (!r.idx[k].io->Add(_KindFlag[k], p.src[k].data, p.src[k].count, p.vtxBase, at, (p.src[k].flags & 2) ? 2 : 1))
      KvError("Orvane error (B0038)");
    p.src[k].base = at;
  }
  return 1;
}

// Flags of a split part: the same primitive, with bit 1 set because parts are written with 16-bit
// indices. A source of 10, 32-bit triangles, becomes 9. A result of 0 means no primitive is named,
// and the kind is not split.
static uint32_t PrimitiveFlags(uint32_t sourceFlags) {
  if (sourceFlags & 4) return 5;
  if (sourceFlags & 8) return 9;
  if (sourceFlags & 16) return 17;
  return 0;
}

static void ClearPart(KvSceneLayerScan& part, const KvSceneLayerScan& p) {
  std::memset(&part, 0, sizeof part);
  part.fx = p.fx;
  part.fxArg = p.fxArg;
  part.format = p.format;
}

// Spreads an object too large for one buffer over parts of at most _MaxVtx vertices, primitive by
// primitive. Each goes to the part its vertices already share, if there is room, otherwise to the
// newest part, and a new part is opened when that one is full. m returns the number of parts.
void KvScene::BeginSplitObjectScan(const KvSceneLayerScan& p, KvSceneLayerScan* parts, uint32_t& m) {
  EndSplitObjectScan();
  KvSceneSplit& w = _Split;
  w.format = p.format;
  w.vtxSize = KvGLServerVertexObject::GetVertexSize(p.format);
  w.vtxWritten = 0;
  // One entry per source vertex: the low byte is the part that last took it, 0xFF for none, and
  // the high half its number there. Vertex 300 of part 2 is stored as 0x012C0002.
  w.map.assign(p.vtxN, 0xFFu);
  ClearPart(parts[0], p);
  m = 1;
  for (uint32_t k = 0; k < _KindN; ++k) {
    uint32_t flags = PrimitiveFlags(p.src[k].flags);
    for (uint32_t j = 0; j < m; ++j) parts[j].src[k].flags = flags;
    if (!p.src[k].count || !flags) continue;
    uint32_t v[4];
    uint8_t t = 0;
    uint32_t position = 0;
    while (GetIndexPrimitive(p, v, t, position, k)) {
      int ok = 1;
      for (uint8_t i = 0; i < t; ++i) ok &= v[i] < p.vtxN;
      if (!ok) continue;  // an index past the object's vertices is dropped
      int8_t c = GetCommonIndexScan(v, t);
      uint32_t target = c >= 0 ? uint32_t(c) : m - 1;
      // Counts all t vertices as new, even those the part already has. A part may therefore close
      // slightly early but cannot exceed the limit: at 65,534 of 65,536 a triangle goes elsewhere.
      // This also keeps its vertex numbers within 16 bits.
      if (parts[target].vtxN + t > _MaxVtx) {
        target = m - 1;
        if (parts[target].vtxN + t > _MaxVtx) {
          if (m >= KV_SCENE_RECORD_MAX) {
            // No part is left to open. Zero parts tells the caller to build nothing, instead of
            // showing the object with a piece missing.
            m = 0;
            EndSplitObjectScan();
            return;
          }
          ClearPart(parts[m], p);
          // A new part needs the flags of the kinds handled so far; later kinds set theirs for all
          // parts when the outer loop reaches them.
          for (uint32_t kk = 0; kk <= k; ++kk) parts[m].src[kk].flags = PrimitiveFlags(p.src[kk].flags);
          target = m++;
        }
      }
      uint16_t q[4];
      for (uint8_t i = 0; i < t; ++i) q[i] = PushVertex(p, v[i], parts[target], target);
      SetIndexPrimitive(q, t, parts[target], target, k);
    }
  }
  // The addresses are taken only now, since the areas may move in memory as long as they grow.
  for (uint32_t j = 0; j < m; ++j) {
    parts[j].vtx = w.vtx[j].data();
    for (uint32_t k = 0; k < _KindN; ++k) parts[j].src[k].data = w.idx[j][k].data();
  }
}

// Swapping with an empty vector gives the memory back, where clear would keep the capacity.
// Pointers held by the parts are dead afterwards.
void KvScene::EndSplitObjectScan() {
  for (auto& v : _Split.vtx) std::vector<unsigned char>().swap(v);
  for (auto& part : _Split.idx)
    for (auto& v : part) std::vector<uint16_t>().swap(v);
  std::vector<uint32_t>().swap(_Split.map);
  _Split.vtxWritten = 0;
}

// Reads the next primitive, widened to 32-bit indices, and moves position past it. An incomplete
// one at the end is dropped: 8 triangle indices give two triangles, and the last two indices are
// ignored.
int KvScene::GetIndexPrimitive(const KvSceneLayerScan& scan, uint32_t* v, uint8_t& size, uint32_t& position,
                               uint32_t kind) const {
  const KvSceneIndexSource& s = scan.src[kind];
  if (position >= s.count) return 0;
  size = (s.flags & 4) ? 2 : (s.flags & 8) ? 3 : 4;
  if (position + size > s.count) return 0;
  for (uint8_t i = 0; i < size; ++i) {
    if (s.flags & 1) v[i] = static_cast<const uint16_t*>(s.data)[position + i];
    else v[i] = static_cast<const uint32_t*>(s.data)[position + i];
  }
  position += size;
  return 1;
}

// Compares the sum of the parts with the count times the last part. Two placed vertices in part 2
// give 4 = 2 * 2 and the answer 2; parts 1 and 2 give 3, not 4, and the answer -1, as when no
// vertex is placed. The answer only saves copies, since PushVertex adds what the part lacks. Part
// numbers must stay below 128 to fit the result.
int8_t KvScene::GetCommonIndexScan(const uint32_t* v, uint8_t size) const {
  uint32_t c = 0, s = 0, q = 0;
  for (uint8_t i = 0; i < size; ++i) {
    uint32_t part = _Split.map[v[i]] & 0xFFu;
    if (part == 0xFFu) continue;
    ++c;
    s += part;
    q = part;
  }
  if (!c || s != c * q) return -1;
  return int8_t(q);
}

uint16_t KvScene::PushVertex(const KvSceneLayerScan& scan, uint32_t vertex, KvSceneLayerScan& part,
                             uint32_t partNumber) {
  uint32_t& entry = _Split.map[vertex];
  // Already in this part, so its number is used again. A vertex last placed in another part is
  // copied, and its entry then names the new part.
  if ((entry & 0xFFu) == partNumber) return uint16_t(entry >> 16);
  uint32_t size = _Split.vtxSize;
  std::vector<unsigned char>& area = _Split.vtx[partNumber];
  const unsigned char* src = static_cast<const unsigned char*>(scan.vtx) + size_t(vertex) * size;
  area.insert(area.end(), src, src + size);
  uint32_t index = part.vtxN;
  entry = partNumber | (index << 16);
  ++part.vtxN;
  ++_Split.vtxWritten;
  return uint16_t(index);
}

void KvScene::SetIndexPrimitive(const uint16_t* v, uint8_t size, KvSceneLayerScan& part, uint32_t partNumber,
                                 uint32_t kind) {
  std::vector<uint16_t>& area = _Split.idx[partNumber][kind];
  area.insert(area.end(), v, v + size);
  part.src[kind].count += size;
}

// ---- recolouring

void KvScene::ChangeServerVertexObjectPalette(KvGLServerVertexObject* vo, PaletteFx fx) {
  if (!vo || !fx) return;
  vo->BeginAccess();
  unsigned char* first = vo->GetFirstPtr();
  int8_t offsets[KV_VC_N];
  uint8_t sizes[KV_VC_N];
  uint32_t size = vo->GetVertexFormat(offsets, sizes);
  int byteColour = vo->_Type[KV_VC_COLOR] == GL_UNSIGNED_BYTE;
  if (first && size && offsets[KV_VC_COLOR] >= 0 && byteColour) {
    uint32_t n = uint32_t(vo->_Data.Count() / size);
    for (uint32_t i = 0; i < n; ++i) {
      unsigned char* c = first + size_t(i) * size + offsets[KV_VC_COLOR];
      unsigned char in[3] = {c[0], c[1], c[2]}, out[3] = {c[0], c[1], c[2]};
      fx(in, out);
      c[0] = out[0];
      c[1] = out[1];
      c[2] = out[2];
    }
  }
  vo->EndAccess();
}

// Visits every batch and object buffer of a subtree, going on below a batch because moving objects
// and instances have buffers of their own. Clones hold no records, so shared buffers are
// recoloured once, through their owner. The callers' source arrays do not change, and a batch
// rebuilt later takes its colours from them again.
void KvScene::ChangePaletteCell(uint32_t level, uint32_t L, uint32_t x, uint32_t y, PaletteFx fx) {
  KvSceneCellU& q = CellU(level, x, y);
  if (q.rec[L].vo) ChangeServerVertexObjectPalette(q.rec[L].vo, fx);
  if (level < 3) {
    for (uint32_t i = 0; i < 4; ++i) {
      uint32_t cx, cy;
      ChildOf(i, x, y, cx, cy);
      ChangePaletteCell(level + 1, L, cx, cy, fx);
    }
    return;
  }
  KvSceneCellD& d = _SG3.At(x, y);
  // With a batch in this cell its static objects have no buffers of their own, so the walk starts
  // at the moving ones.
  for (uint32_t kind = q.rec[L].vo ? 1 : 0; kind < 3; ++kind)
    for (KvSceneObjectIt it = d.first[kind][L]; it; it = it->next) {
      KvSceneObject& o = it->element;
      if (o.layer == L)
        for (uint32_t r = 0; r < o.recN; ++r) ChangeServerVertexObjectPalette(o.rec[r].vo, fx);
      if (it == d.last[kind][L]) break;
    }
}

void KvScene::ChangeLayerPalette(uint32_t layer, PaletteFx fx) {
  if (!_IsConstruct || layer >= _LayerN || !_SG0._Cells) return;
  for (uint32_t y = 0; y < _SG0._H; ++y)
    for (uint32_t x = 0; x < _SG0._W; ++x) ChangePaletteCell(0, layer, x, y, fx);
}

// ---- moving objects

void KvScene::ScanDynamic() {
  _Moved.Empty();
  for (auto it = _Moving.Head(); it; it = it->next) {
    KvSceneObject& o = it->element;
    if (!o.mPtr || !KvIsNotEqual4Matrix(o.mPtr, o.m)) continue;
    KvCopy4Matrix(o.m, o.mPtr);
    if (_Moved.Count() < _Moved.Capacity()) _Moved.PushBack(it);
  }
}

void KvScene::SetDynamic() {
  ScanDynamic();
  SetDynamicBBox();
}

// Brings boxes and cells up to date for the objects listed by ScanDynamic, without a build. Boxes
// mostly grow here and may end up larger than needed; PushPull makes them tight again when the
// cells are marked in a build.
void KvScene::SetDynamicBBox() {
  if (!_SG3._Cells) return;
  for (size_t i = 0; i < _Moved.Count(); ++i) {
    KvSceneObjectIt it = _Moved[i];
    KvSceneObject& o = it->element;
    uint32_t L = o.layer;
    float b[6];
    KvTransform3BBox(b, o.m, o.box);
    auto index = [](float centre, float origin, float size) -> int32_t {
      float f = (centre - origin) / size;
      if (!(f > -32768.0f)) return -1;
      if (f >= 32767.0f) return 32767;
      return int32_t(int16_t(int32_t(f)));
    };
    int32_t c = index((b[0] + b[3]) * 0.5f, _BBox[0], _CellW);
    int32_t r = index((b[1] + b[4]) * 0.5f, _BBox[1], _CellH);
    // The object is still in its cell. If it is alone there the cell's box can simply be replaced,
    // while with others present, and in the coarser cells, it can only be widened.
    if (c == o.cell.x && r == o.cell.y) {
      KvSceneCellD& d = _SG3.At(uint32_t(c), uint32_t(r));
      if (d.first[1][L] == d.last[1][L]) {
        if (d.first[1][L] != it) KvError("Orvane error (B0044)");
        std::memcpy(d.dynBox[L], b, sizeof b);
      } else {
        KvUnion3BBox(d.dynBox[L], d.dynBox[L], b);
      }
      KvUnion3BBox(_SG2.At(c >> 1, r >> 1).dynBox[L], _SG2.At(c >> 1, r >> 1).dynBox[L], b);
      KvUnion3BBox(_SG1.At(c >> 2, r >> 2).dynBox[L], _SG1.At(c >> 2, r >> 2).dynBox[L], b);
      KvUnion3BBox(_SG0.At(c >> 3, r >> 3).dynBox[L], _SG0.At(c >> 3, r >> 3).dynBox[L], b);
      continue;
    }
    // An object outside the bounds gets here at each move, as its raw index differs from the edge
    // cell it is filed in. It is then taken out and filed in the same edge cell again.
    if (c < 0) c = 0;
    if (r < 0) r = 0;
    if (uint32_t(c) >= _SG3._Stride) c = int32_t(_SG3._Stride) - 1;
    if (uint32_t(r) >= _SG3._H) r = int32_t(_SG3._H) - 1;
    KvSceneCellD& old = _SG3.At(o.cell.x, o.cell.y);
    KvSceneObjectIt& of = old.first[1][L];
    KvSceneObjectIt& ol = old.last[1][L];
    // The old run gives the object up before it is relinked, because its next and prev still lead
    // to the old neighbours. An emptied cell loses its mark, so PushPull no longer counts its box.
    if (of == it && ol == it) {
      of = ol = nullptr;
      old.dynMark[L] = 0;
      KvSetEmpty3BBox(old.dynBox[L]);
    } else if (of == it) {
      of = it->next;
    } else if (ol == it) {
      ol = it->prev;
    }
    KvSceneCellD& d = _SG3.At(uint32_t(c), uint32_t(r));
    KvSceneObjectIt& nf = d.first[1][L];
    KvSceneObjectIt& nl = d.last[1][L];
    if (nf) {
      // Moved directly behind the run's first object, which keeps the run in one piece whatever
      // its length; only a run of one gets a new last.
      _Moving.DisplaceAfter(nf, it);
      if (nl == nf) nl = it;
      KvUnion3BBox(d.dynBox[L], d.dynBox[L], b);
    } else {
      nf = nl = it;
      // The cell had no run, so the object starts one at the list's end, where it cannot split
      // another.
      if (_Moving.Tail() != it) {
        _Moving.Unlink(it);
        _Moving.LinkBack(it);
      }
      std::memcpy(d.dynBox[L], b, sizeof b);
    }
    KvSceneCellU* path[4] = {&d, &_SG2.At(c >> 1, r >> 1), &_SG1.At(c >> 2, r >> 2), &_SG0.At(c >> 3, r >> 3)};
    for (int k = 0; k < 4; ++k) {
      // Any non-zero mark makes PushPull include the cell's box in its parent, so a mark that is
      // already set is kept.
      if (!path[k]->dynMark[L]) path[k]->dynMark[L] = 1;
      if (k) KvUnion3BBox(path[k]->dynBox[L], path[k]->dynBox[L], b);
    }
    // Written last, since the old cell was looked up through these fields.
    o.cell.x = uint16_t(c);
    o.cell.y = uint16_t(r);
  }
}
