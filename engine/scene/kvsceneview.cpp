// Culling, layer views and drawing of the scene, and the queries on a collected view.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/kverror.h"
#include "base/kvmatrix.h"
#include "gl/kvgl.h"
#include "gl/kvglindex.h"
#include "gl/kvglvertex.h"
#include "scene/kvscene.h"

namespace {

// Selects the error texts in Collect and Cull.
enum { FAMILY_PERSPECTIVE = 0, FAMILY_ORTHO = 1, FAMILY_ID = 2, FAMILY_PHYSICAL = 3 };

// Reference errors by case: SG0..SG3 cells, then the object cases of the SG3 ranges.
enum {
  CASE_STATIC_OBJECT = 4,
  CASE_STATIC_LAST,
  CASE_MOVING,
  CASE_MOVING_LAST,
  CASE_CLONE,
  CASE_INSTANCE,
  CASE_CLONE_LAST,
  CASE_INSTANCE_LAST,
};

// Builds the text in one of four static buffers used in turn, so a returned pointer holds until
// the fourth call after it. Cases run from 0 to 11: the perspective base covers B0046 to B0057 and
// the orthographic one B0058 to B0069, without overlap.
const char* RefError(int family, int c) {
  static char text[4][32];
  static int slot = 0;
  char* out = text[slot++ & 3];
  int base = family == FAMILY_ORTHO ? 58 : 46;
  std::snprintf(out, 32, "Orvane error (B%04d)", base + c);
  return out;
}

// Rejects an empty box, whose minimum exceeds its maximum, but lets a flat one through. A NaN
// bound fails as well.
inline int IsValidBox(const float* b) {
  return b[0] <= b[3] + 0.00001f && b[1] <= b[4] + 0.00001f && b[2] <= b[5] + 0.00001f;
}

// The plane expression is 0.5, not 0, on the plane itself. For the point (0, 0, 2) and normal (0,
// 0, 1) the fourth term is -1.5, so z = 2 gives 0.5 and z = 3 gives 1.5.
void MakePlane(float* plane, const float* p, const float* n) {
  plane[0] = n[0];
  plane[1] = n[1];
  plane[2] = n[2];
  plane[3] = 0.5f - (p[0] * n[0] + p[1] * n[1] + p[2] * n[2]);
}

// OpenGL evaluates an object plane on untransformed vertices, so the plane must be in the space of
// the vertices drawn next. Draw converts it for objects that have a matrix.
void LoadPlane(const float* plane) {
  glActiveTexture(GL_TEXTURE0);
  glClientActiveTexture(GL_TEXTURE0);
  glTexGenfv(GL_S, GL_OBJECT_PLANE, plane);
}

// What the collection and the drawing ask of a camera, for each of the three kinds: derive the matrices, test a
// box (keeping its camera-space box) or a cell box (answer only), the horizontal view direction that orders the
// children, the window box that clips the view box, and loading the matrices for drawing.
void Prepare(KvSceneCam& c) { c.SetViewVolume(); }
void Prepare(KvSceneCamOrtho& c) { c.SetViewVolume(); }
void Prepare(KvCamera& c) { c.Compile(); }
int BoxTest(const KvSceneCam& c, const float* box, float* out) { return c.GetIntersection(box, out); }
int BoxTest(const KvSceneCamOrtho& c, const float* box, float* out) { return c.GetIntersection(box, out); }
int BoxTest(const KvCamera& c, const float* box, float* out) { return c.IsIntersection3BBox(out, box); }
int CellTest(const KvSceneCam& c, const float* box) { return c.IsIntersection(box); }
int CellTest(const KvSceneCamOrtho& c, const float* box) { return c.IsIntersection(box); }
int CellTest(const KvCamera& c, const float* box) { return c.IsIntersection3BBox(nullptr, box); }
const float* Direction(const KvSceneCam& c) { return c.ViewDirection(); }
const float* Direction(const KvSceneCamOrtho& c) { return c.ViewDirection(); }
const float* Direction(const KvCamera& c) { return c._V; }
void WindowBox(const KvSceneCam& c, float* box) { c.GetWindowBox(box); }
void WindowBox(const KvSceneCamOrtho& c, float* box) { c.GetWindowBox(box); }
// This camera's boxes are clipped to the -1 to 1 cube rather than to a window taken from its
// fields.
void WindowBox(const KvCamera&, float* box) {
  static const float cube[6] = {-1, -1, -1, 1, 1, 1};
  std::memcpy(box, cube, sizeof cube);
}
void BeginCam(KvSceneCam& c) { c.Begin(GL_PROJECTION); }
void EndCam(KvSceneCam& c) { c.End(GL_PROJECTION); }
void BeginCam(KvSceneCamOrtho& c) { c.Begin(); }
void EndCam(KvSceneCamOrtho& c) { c.End(); }
// The physical camera loads the two ARB program matrices instead of the projection and modelview
// stacks.
void BeginCam(KvCamera& c) { c.Begin(GL_MATRIX0_ARB, GL_MATRIX1_ARB); }
void EndCam(KvCamera&) { KvCamera::End(GL_MATRIX0_ARB, GL_MATRIX1_ARB); }

}  // namespace

// Tells whether the list from the last Collect still fits this request. The cheap tests come first
// and the camera is prepared only if they pass. The kinds must match in order too, because the
// slots of each reference were filled in that order.
template <class Cam>
int KvScene::IsReusable(KvLayerView<Cam>& view, Cam& cam, uint8_t layer, const uint8_t* kinds, uint8_t kindN,
                        const float* clipP, const float* clipN, uint8_t side) {
  if (view.stamp != _LayerStamp[layer]) return 0;
  if (kindN != view.kindN) return 0;
  for (uint8_t i = 0; i < kindN; ++i)
    if (kinds[i] != view.kinds[i]) return 0;
  if (!clipP) {
    if (view.isClip) return 0;
  } else {
    if (!view.isClip || side != view.side) return 0;
    float plane[4];
    MakePlane(plane, clipP, clipN);
    // Comparing planes rather than point and normal lets the clip point slide within its plane
    // without a new collection. The negated test makes a NaN count as a change.
    for (int i = 0; i < 4; ++i)
      if (!(std::fabs(plane[i] - view.plane[i]) < 0.00001f)) return 0;
  }
  // An empty list is not kept while the scene has objects, so such a layer is collected again on
  // the next request.
  if (!view.refs.Count() && ObjectCount()) return 0;
  Prepare(cam);
  if (cam != view.cam) return 0;
  // Entries waiting in `_Moved` also force a new collection, even when camera and layer stamp
  // agree.
  return _Moved.Count() == 0;
}

// Rebuilds the view's reference list from the cell tree and returns the layer stamp it was built
// for. It also sets `_CurLayer` and the child order, which Cull reads as shared state, so two
// collections can't run at once on one scene.
template <class Cam>
uint32_t KvScene::Collect(KvLayerView<Cam>& view, Cam& cam, uint8_t layer, const uint8_t* kinds, uint8_t kindN,
                          const float* clipP, const float* clipN, uint8_t side, int family) {
  static const char* kErr[4][2] = {{"Orvane error (B0040)", "Orvane error (B0041)"},
                                   {"Orvane error (B0042)", "Orvane error (B0043)"},
                                   {"Orvane error (B0070)", "Orvane error (B0071)"},
                                   {"Orvane error (B0040)", "Orvane error (B0041)"}};
  view.kindN = 0;
  if (kindN > KV_SCENE_KIND_MAX) kindN = KV_SCENE_KIND_MAX;
  for (uint8_t i = 0; i < kindN; ++i) {
    if (kinds[i] >= _KindN) KvError(kErr[family][1]);
    view.kinds[view.kindN++] = kinds[i];
  }
  _CurLayer = layer;
  Prepare(cam);
  // The view keeps its own camera, so the list can be drawn again later without one being passed
  // in.
  view.cam = cam;
  Prepare(view.cam);
  if (clipP) {
    view.isClip = 1;
    view.side = side;
    std::memcpy(view.clipP, clipP, sizeof view.clipP);
    std::memcpy(view.clipN, clipN, sizeof view.clipN);
    MakePlane(view.plane, clipP, clipN);
  } else {
    view.isClip = 0;
  }
  view.refs.Empty();
  const float* dir = Direction(view.cam);
  // Orders the four children of a cell from near to far, provided cell indices grow with the
  // coordinates. Looking along negative x, the sign bit makes s 1 and the high-x children come
  // first. Draw takes references from the front of the list, so this order decides what a fraction
  // below 1 keeps.
  float dx = dir[0], dy = dir[1];
  uint8_t s = std::signbit(dx) ? 1 : 0, t = std::signbit(dy) ? 1 : 0;
  // The stronger axis changes slowest. For direction (-0.8, 0.6), s is 1 and t is 0, and the
  // children are visited as (1,0), (1,1), (0,0), (0,1).
  if (std::fabs(dx) >= std::fabs(dy)) {
    uint8_t ox[4] = {s, s, uint8_t(1 - s), uint8_t(1 - s)}, oy[4] = {t, uint8_t(1 - t), t, uint8_t(1 - t)};
    std::memcpy(_OrderX, ox, 4);
    std::memcpy(_OrderY, oy, 4);
  } else {
    uint8_t oy[4] = {t, t, uint8_t(1 - t), uint8_t(1 - t)}, ox[4] = {s, uint8_t(1 - s), s, uint8_t(1 - s)};
    std::memcpy(_OrderX, ox, 4);
    std::memcpy(_OrderY, oy, 4);
  }
  // Entry 0 sums vertices and entry 1 + k sums the index counts of kind k; makeRef adds to both.
  std::memset(_Counter[layer], 0, sizeof _Counter[layer]);
  KvSetEmpty3BBox(view.box);
  // Without top-level cells the list stays empty. The mask 7 asks for all three groups: 1 static,
  // 2 moving, 4 clones and instances.
  if (_SG0._Cells)
    for (uint32_t y = 0; y < _SG0._H; ++y)
      for (uint32_t x = 0; x < _SG0._W; ++x) Cull(view, 0, x, y, 7, family);
  float window[6];
  WindowBox(view.cam, window);
  // Corners before the near plane project to about 1e20, so the union is cut back to the window.
  KvInter3BBox(view.box, view.box, window);
  // Stored for IsReusable, which compares it with the layer's current stamp.
  view.stamp = _LayerStamp[layer];
  return view.stamp;
}

// Walks one cell and its children down four levels and appends what the camera sees. A group whose
// box fails is dropped from the mask for the whole subtree, so its boxes further down are not
// tested.
template <class Cam>
void KvScene::Cull(KvLayerView<Cam>& view, uint32_t level, uint32_t x, uint32_t y, uint8_t mask, int family) {
  const uint32_t L = _CurLayer;
  KvSceneCellU& q = CellU(level, x, y);
  const KvSceneCellRec& r = q.rec[L];
  float sbox[6];
  uint8_t passed = 0;
  // The clip test works on world boxes, unlike the camera-space box that BoxTest writes.
  auto clipOut = [&](const float* box) {
    return view.isClip && (IsBBoxUpperDualPlane(box, view.plane) & view.side) != 0;
  };
  // `sbox` keeps the projected cell box for the reference made below if this level has a merged
  // buffer.
  if ((mask & 1) && r.vtxN && IsValidBox(r.box) && BoxTest(view.cam, r.box, sbox) && !clipOut(r.box))
    passed |= 1;
  // Cell boxes of moving objects and instances meet only the camera here; the clip plane is
  // applied to each object at the last level.
  if ((mask & 2) && q.dynMark[L] && IsValidBox(q.dynBox[L]) && CellTest(view.cam, q.dynBox[L])) passed |= 2;
  if ((mask & 4) && q.instMark[L] && IsValidBox(q.instBox[L]) && CellTest(view.cam, q.instBox[L]))
    passed |= 4;
  if (!passed) return;
  // The physical and identifier passes share the perspective range of reference errors.
  int err = family == FAMILY_ORTHO ? FAMILY_ORTHO : FAMILY_PERSPECTIVE;
  // Appends one reference for a record. `fields` is null for static geometry and otherwise the
  // object whose matrix and appearance apply, which for a clone is not the object that owns the
  // buffers.
  auto makeRef = [&](const KvSceneCellRec& rec, const float* box, KvSceneObject* fields, int c) {
    // The list does not grow while collecting. Once it is full, each further reference is reported
    // with its case number and left out.
    if (view.refs.Count() >= view.refs.Capacity() || view.refs.Count() >= KV_SCENE_REF_MAX) {
      KvError(RefError(err, c));
      return;
    }
    view.refs.PushNBack(1);
    KvSceneServerObjectRef& f = view.refs[view.refs.Count() - 1];
    f.vo = rec.vo;
    _Counter[L][0] += rec.vtxN;
    std::memcpy(f.box, box, sizeof f.box);
    KvUnion3BBox(view.box, view.box, box);
    f.slotN = 0;
    for (uint8_t i = 0; i < view.kindN; ++i) {
      uint8_t k = view.kinds[i];
      // Keeps only requested kinds that have an index buffer here. `io` and `kinds` stay in step,
      // and slotN cannot exceed the capped kindN.
      if (k >= KV_SCENE_KIND_MAX || !rec.idx[k].io) continue;
      f.io[f.slotN] = rec.idx[k].io;
      f.kinds[f.slotN] = k;
      ++f.slotN;
      _Counter[L][1 + k] += rec.idx[k].n;
    }
    // Static geometry is drawn without a matrix of its own and follows the hidden flag of the
    // layer.
    if (!fields) {
      f.m = f.inv = nullptr;
      f.hidden = &_Hidden[L];
      f.colourOverride = f.ownColour = nullptr;
      f.colour = nullptr;
      f.lineWidth = nullptr;
    } else {
      f.m = fields->m;
      f.inv = fields->iPtr;
      // Pointers into the object, not copies: a change of hidden state, colour override or line
      // width shows at the next Draw without a new collection. The object therefore has to outlive
      // the list.
      f.hidden = &fields->hidden;
      f.colourOverride = &fields->colourOverride;
      f.ownColour = &fields->ownColour;
      f.colour = fields->colour;
      f.lineWidth = &fields->lineWidth;
    }
  };
  // A merged buffer at this level stands for the static geometry of the whole cell. Clearing bit 1
  // keeps the children from adding the same geometry again; the other groups still go down.
  if ((passed & 1) && r.vo) {
    makeRef(r, sbox, nullptr, int(level));
    passed &= uint8_t(~1u);
  }
  if (!passed) return;
  if (level < 3) {
    // Child indices are twice the parent's plus the order entry: cell (3, 1) with entry (1, 0)
    // leads to (7, 2). What passed here becomes the child's mask.
    for (uint32_t i = 0; i < 4; ++i) Cull(view, level + 1, 2 * x + _OrderX[i], 2 * y + _OrderY[i], passed, family);
    return;
  }
  KvSceneCellD& d = _SG3.At(x, y);
  // Reached at the last level when the static group has no merged buffer. The range ends at `last`
  // inclusive, not at the end of the list, so the break must follow the handling of the element.
  if (passed & 1)
    for (KvSceneObjectIt it = d.first[0][L]; it; it = it->next) {
      KvSceneObject& o = it->element;
      int last = it == d.last[0][L];
      float b[6];
      if (o.recN && BoxTest(view.cam, o.box, b) && !clipOut(o.box))
        for (uint32_t k = 0; k < o.recN; ++k) makeRef(o.rec[k], b, nullptr, last ? CASE_STATIC_LAST : CASE_STATIC_OBJECT);
      if (last) break;
    }
  if (passed & 2)
    for (KvSceneObjectIt it = d.first[1][L]; it; it = it->next) {
      KvSceneObject& o = it->element;
      int last = it == d.last[1][L];
      // The object's own layer is checked again before its buffers are used.
      if (o.recN && o.layer == L) {
        float w[6], b[6];
        // The object's box is in its own space. The matrix takes it to world space first, where
        // both the camera and the clip plane are tested.
        KvTransform3BBox(w, o.m, o.box);
        if (BoxTest(view.cam, w, b) && !clipOut(w))
          for (uint32_t k = 0; k < o.recN; ++k) makeRef(o.rec[k], b, &o, last ? CASE_MOVING_LAST : CASE_MOVING);
      }
      if (last) break;
    }
  if (passed & 4)
    for (KvSceneObjectIt it = d.first[2][L]; it; it = it->next) {
      KvSceneObject& o = it->element;
      int last = it == d.last[2][L];
      // A clone borrows the buffers of its source but keeps its own matrix, box, colour and hidden
      // flag. An object without a source uses its own records.
      KvSceneObject* src = o.source ? &o.source->element : nullptr;
      KvSceneObject* buffers = nullptr;
      int c = 0;
      // If the source has no records or sits on another layer, the clone adds nothing; the second
      // branch is only for objects without a source.
      if (src && src->recN && src->layer == L) {
        buffers = src;
        c = last ? CASE_CLONE_LAST : CASE_CLONE;
      } else if (!src && o.recN && o.layer == L) {
        buffers = &o;
        c = last ? CASE_INSTANCE_LAST : CASE_INSTANCE;
      }
      if (buffers) {
        float w[6], b[6];
        KvTransform3BBox(w, o.m, o.box);
        if (BoxTest(view.cam, w, b) && !clipOut(w))
          for (uint32_t k = 0; k < buffers->recN; ++k) makeRef(buffers->rec[k], b, &o, c);
      }
      if (last) break;
    }
}

template <class Cam>
void KvScene::Draw(KvLayerView<Cam>& view, uint32_t mask, float fraction, int identifiers) {
  // Begin writes the scissor rectangle into the camera it runs on: a copy, so that the view's own copy still
  // compares equal to the caller's camera at the next pass.
  Cam cam = view.cam;
  BeginCam(cam);
  size_t count = view.refs.Count();
  // Rounds up, so a small positive fraction of a filled list still draws something: 10 references
  // at 0.25 give 3. Results outside 0 to the count are clamped. Hidden references count towards
  // the number.
  double want = std::ceil(double(count) * double(fraction));
  size_t n = want <= 0 ? 0 : want >= double(count) ? count : size_t(want);
  float savedColour[4] = {1, 1, 1, 1};
  float savedWidth = 1;
  int colourSaved = 0, widthSaved = 0;
  for (size_t i = 0; i < n; ++i) {
    KvSceneServerObjectRef& f = view.refs[i];
    if (f.hidden && *f.hidden) continue;
    if (f.m) {
      glMatrixMode(GL_MODELVIEW);
      glPushMatrix();
      glMultMatrixf(f.m);
      if (view.isClip) {
        if (f.inv) {
          float p[3], nn[3], m3[9], plane[4];
          // The plane has to be in the object's space, so the clip point goes through the full
          // inverse matrix. The normal uses only the 3x3 part, because a direction has no
          // translation.
          KvMul4Matrix3Vector(p, f.inv, view.clipP);
          for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) m3[c * 3 + r] = f.inv[4 * c + r];
          for (int r = 0; r < 3; ++r) nn[r] = m3[r] * view.clipN[0] + m3[r + 3] * view.clipN[1] + m3[r + 6] * view.clipN[2];
          MakePlane(plane, p, nn);
          LoadPlane(plane);
        } else {
          LoadPlane(view.plane);
        }
      }
    } else if (view.isClip) {
      // Loaded again for each static reference, since an object drawn before may have left its own
      // plane in place.
      LoadPlane(view.plane);
    }
    // A fresh copy of the mask per reference, so that one object's override does not carry over to
    // the next.
    unsigned long m = mask;
    if (f.colourOverride && *f.colourOverride) {
      if (f.ownColour) {
        // Read back from OpenGL once per pass at most. That is enough because the saved colour and
        // width are put back after each drawn reference.
        if (!colourSaved) glGetFloatv(GL_CURRENT_COLOR, savedColour);
        colourSaved = 1;
        if (*f.ownColour && f.colour) {
          m &= ~0x7800ul;
          glColor4fv(f.colour);
        } else {
          m |= 0x7800ul;
        }
      }
      if (f.lineWidth) {
        if (!widthSaved) glGetFloatv(GL_LINE_WIDTH, &savedWidth);
        widthSaved = 1;
        glLineWidth(*f.lineWidth);
      }
    }
    if (f.vo) {
      f.vo->CallRender(m);
      if (!identifiers) {
        f.vo->Call(uint32_t(m));
        for (uint8_t s = 0; s < f.slotN; ++s) f.io[s]->Call(_KindFlag[f.kinds[s]]);
      } else {
        // Identifiers start at 1 for each reference and run on through its slots: if the first
        // call returns 12, the second starts at 13. The list index passed along is the one
        // GetViewVertex and GetViewPrimitive take as `reference`.
        uint32_t id = 1;
        for (uint8_t s = 0; s < f.slotN; ++s)
          id += f.io[s]->Call(_KindFlag[f.kinds[s]], uint32_t(i & 0xFFFF), id, f.vo->GetFirstPtr(), f.vo->_VertexSize);
      }
    }
    if (colourSaved) glColor4fv(savedColour);
    if (widthSaved) glLineWidth(savedWidth);
    if (f.m) {
      glMatrixMode(GL_MODELVIEW);
      glPopMatrix();
    }
  }
  // Called once after the loop rather than after each buffer.
  KvGLServerVertexObject::End();
  EndCam(cam);
}

// These entry points cull a single cell into the current layer's perspective view. They append to
// the list and rely on the layer, camera and child order left by the last Collect.
void KvScene::SG0GetCellServerObjectRec(uint16_t x, uint16_t y) { Cull(_ViewP[_CurLayer], 0, x, y, 7, FAMILY_PERSPECTIVE); }
void KvScene::SG1GetCellServerObjectRec(uint16_t x, uint16_t y, uint8_t m) {
  Cull(_ViewP[_CurLayer], 1, x, y, m, FAMILY_PERSPECTIVE);
}
void KvScene::SG2GetCellServerObjectRec(uint16_t x, uint16_t y, uint8_t m) {
  Cull(_ViewP[_CurLayer], 2, x, y, m, FAMILY_PERSPECTIVE);
}
void KvScene::SG3GetCellServerObjectRec(uint16_t x, uint16_t y, uint8_t m) {
  Cull(_ViewP[_CurLayer], 3, x, y, m, FAMILY_PERSPECTIVE);
}
// The same for the view of the physical camera.
void KvScene::SG0GetCellServerObjectRec2(uint16_t x, uint16_t y) { Cull(_ViewC[_CurLayer], 0, x, y, 7, FAMILY_PHYSICAL); }
void KvScene::SG1GetCellServerObjectRec2(uint16_t x, uint16_t y, uint8_t m) {
  Cull(_ViewC[_CurLayer], 1, x, y, m, FAMILY_PHYSICAL);
}
void KvScene::SG2GetCellServerObjectRec2(uint16_t x, uint16_t y, uint8_t m) {
  Cull(_ViewC[_CurLayer], 2, x, y, m, FAMILY_PHYSICAL);
}
void KvScene::SG3GetCellServerObjectRec2(uint16_t x, uint16_t y, uint8_t m) {
  Cull(_ViewC[_CurLayer], 3, x, y, m, FAMILY_PHYSICAL);
}
// The same for the orthographic view, with its own error range.
void KvScene::SG0GetCellServerObjectRecOrtho(uint16_t x, uint16_t y) { Cull(_ViewO[_CurLayer], 0, x, y, 7, FAMILY_ORTHO); }
void KvScene::SG1GetCellServerObjectRecOrtho(uint16_t x, uint16_t y, uint8_t m) {
  Cull(_ViewO[_CurLayer], 1, x, y, m, FAMILY_ORTHO);
}
void KvScene::SG2GetCellServerObjectRecOrtho(uint16_t x, uint16_t y, uint8_t m) {
  Cull(_ViewO[_CurLayer], 2, x, y, m, FAMILY_ORTHO);
}
void KvScene::SG3GetCellServerObjectRecOrtho(uint16_t x, uint16_t y, uint8_t m) {
  Cull(_ViewO[_CurLayer], 3, x, y, m, FAMILY_ORTHO);
}

// Returns the new stamp after a collection and 0 otherwise. Zero covers both a reused list and a
// layer out of range, so a caller must check the layer to tell them apart.
uint32_t KvScene::SetLayerView(KvSceneCam& cam, uint8_t layer, const uint8_t* kinds, uint8_t kindN,
                               const float* clipP, const float* clipN, uint8_t side) {
  if (layer >= _LayerN) {
    KvError("Orvane error (B0040)");
    return 0;
  }
  // Recorded before the reuse test, so the queries below follow this layer even when its list is
  // kept.
  _LastLayer = layer;
  _LastKindN = kindN > KV_SCENE_KIND_MAX ? uint8_t(KV_SCENE_KIND_MAX) : kindN;
  std::memcpy(_LastKinds, kinds, _LastKindN);
  if (IsReusable(_ViewP[layer], cam, layer, kinds, kindN, clipP, clipN, side)) return 0;
  return Collect(_ViewP[layer], cam, layer, kinds, kindN, clipP, clipN, side, FAMILY_PERSPECTIVE);
}

// Leaves `_LastLayer` alone: the queries that use it read the perspective views.
uint32_t KvScene::SetLayerView(KvSceneCamOrtho& cam, uint8_t layer, const uint8_t* kinds, uint8_t kindN,
                               const float* clipP, const float* clipN, uint8_t side) {
  if (layer >= _LayerN) {
    KvError("Orvane error (B0042)");
    return 0;
  }
  if (IsReusable(_ViewO[layer], cam, layer, kinds, kindN, clipP, clipN, side)) return 0;
  return Collect(_ViewO[layer], cam, layer, kinds, kindN, clipP, clipN, side, FAMILY_ORTHO);
}

uint32_t KvScene::SetLayerView(KvCamera& cam, uint8_t layer, const uint8_t* kinds, uint8_t kindN,
                               const float* clipP, const float* clipN, uint8_t side) {
  if (layer >= _LayerN) {
    KvError("Orvane error (B0040)");
    return 0;
  }
  _LastLayer = layer;
  _LastKindN = kindN > KV_SCENE_KIND_MAX ? uint8_t(KV_SCENE_KIND_MAX) : kindN;
  std::memcpy(_LastKinds, kinds, _LastKindN);
  if (IsReusable(_ViewC[layer], cam, layer, kinds, kindN, clipP, clipN, side)) return 0;
  return Collect(_ViewC[layer], cam, layer, kinds, kindN, clipP, clipN, side, FAMILY_PHYSICAL);
}

void KvScene::Call(KvSceneCam& cam, uint8_t layer, uint32_t mask, const uint8_t* kinds, uint8_t kindN,
                   float fraction, const float* clipP, const float* clipN, uint8_t side) {
  // A hidden layer is skipped here with its moving objects and without culling. The test against
  // the array size comes first because the layer has not been checked yet.
  if (layer < KV_SCENE_LAYER_MAX && _Hidden[layer]) return;
  // Zero with a valid layer means the list was reused, and it is drawn as it is.
  if (!SetLayerView(cam, layer, kinds, kindN, clipP, clipN, side) && layer >= _LayerN) return;
  Draw(_ViewP[layer], mask, fraction, 0);
}

void KvScene::Call(KvSceneCamOrtho& cam, uint8_t layer, uint32_t mask, const uint8_t* kinds, uint8_t kindN,
                   float fraction, const float* clipP, const float* clipN, uint8_t side) {
  if (layer >= _LayerN) {
    KvError("Orvane error (B0042)");
    return;
  }
  SetLayerView(cam, layer, kinds, kindN, clipP, clipN, side);
  Draw(_ViewO[layer], mask, fraction, 0);
}

void KvScene::Call(KvCamera& cam, uint8_t layer, uint32_t mask, const uint8_t* kinds, uint8_t kindN, float fraction,
                   const float* clipP, const float* clipN, uint8_t side) {
  // A hidden layer is still drawn: its static batches are skipped through the layer's hidden word, its objects
  // through their own.
  if (layer >= _LayerN) {
    KvError("Orvane error (B0040)");
    return;
  }
  SetLayerView(cam, layer, kinds, kindN, clipP, clipN, side);
  Draw(_ViewC[layer], mask, fraction, 0);
}

// Uses the same list as the perspective Call. With an unchanged camera, layer, kinds and clip
// plane the references keep their positions, so identifiers refer to what was drawn.
void KvScene::CallID(KvSceneCam& cam, uint8_t layer, uint32_t mask, const uint8_t* kinds, uint8_t kindN,
                     float fraction, const float* clipP, const float* clipN, uint8_t side) {
  if (layer >= _LayerN) {
    KvError("Orvane error (B0070)");
    return;
  }
  _LastLayer = layer;
  _LastKindN = kindN > KV_SCENE_KIND_MAX ? uint8_t(KV_SCENE_KIND_MAX) : kindN;
  std::memcpy(_LastKinds, kinds, _LastKindN);
  if (!IsReusable(_ViewP[layer], cam, layer, kinds, kindN, clipP, clipN, side))
    Collect(_ViewP[layer], cam, layer, kinds, kindN, clipP, clipN, side, FAMILY_ID);
  Draw(_ViewP[layer], mask, fraction, 1);
}

// Draws the last collected list with the camera stored in the view; nothing is culled or
// refreshed.
void KvScene::Call(uint8_t layer, uint32_t mask, float fraction) {
  if (layer < _LayerN) Draw(_ViewP[layer], mask, fraction, 0);
}

void KvScene::Call2(uint8_t layer, uint32_t mask, float fraction) {
  if (layer < _LayerN) Draw(_ViewC[layer], mask, fraction, 0);
}

void KvScene::CallOrtho(uint8_t layer, uint32_t mask, float fraction) {
  if (layer < _LayerN) Draw(_ViewO[layer], mask, fraction, 0);
}

// Draws one object directly, without a layer view. Returns 0 for a null object or one outside the
// camera, the object's kind if it is neither moving nor an instance, and otherwise its number of
// records.
template <class Cam>
uint32_t KvScene::DrawObject(Cam& cam, KvSceneObjectIt object, uint32_t mask, const uint8_t* kinds, uint8_t kindN) {
  if (!object) return 0;
  KvSceneObject& o = object->element;
  if (o.kind != KV_SCENE_OBJ_MOVING && o.kind != KV_SCENE_OBJ_INSTANCE) return o.kind;
  float w[6], b[6];
  KvTransform3BBox(w, o.m, o.box);
  // Has to come before the test, which reads the camera's derived fields.
  Prepare(cam);
  if (!BoxTest(cam, w, b)) return 0;
  for (uint32_t r = 0; r < o.recN; ++r) {
    KvSceneCellRec& rec = o.rec[r];
    KvGLServerIndexObject* io[KV_SCENE_KIND_MAX];
    uint8_t ik[KV_SCENE_KIND_MAX];
    uint8_t n = 0;
    for (uint8_t i = 0; i < kindN && i < KV_SCENE_KIND_MAX; ++i)
      if (kinds[i] < KV_SCENE_KIND_MAX && rec.idx[kinds[i]].io) {
        io[n] = rec.idx[kinds[i]].io;
        ik[n++] = kinds[i];
      }
    // Camera and object matrices are pushed and popped for each record, so the stacks are balanced
    // after every pass of the loop.
    BeginCam(cam);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(o.m);
    // Overrides follow the same rule as in Draw, but colour and width are saved and restored per
    // record.
    unsigned long m = mask;
    float colour[4], width = 1;
    int over = o.colourOverride != 0;
    if (over) {
      glGetFloatv(GL_CURRENT_COLOR, colour);
      glGetFloatv(GL_LINE_WIDTH, &width);
      if (o.ownColour) {
        m &= ~0x7800ul;
        glColor4fv(o.colour);
      } else {
        m |= 0x7800ul;
      }
      glLineWidth(o.lineWidth);
    }
    if (rec.vo) {
      rec.vo->CallRender(m);
      rec.vo->Call(uint32_t(m));
      for (uint8_t i = 0; i < n; ++i) io[i]->Call(_KindFlag[ik[i]]);
    }
    if (over) {
      glColor4fv(colour);
      glLineWidth(width);
    }
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    EndCam(cam);
  }
  KvGLServerVertexObject::End();
  return o.recN;
}

uint32_t KvScene::Call(KvSceneCam& cam, KvSceneObjectIt object, uint32_t mask, const uint8_t* kinds, uint8_t kindN) {
  return DrawObject(cam, object, mask, kinds, kindN);
}

uint32_t KvScene::Call(KvSceneCamOrtho& cam, KvSceneObjectIt object, uint32_t mask, const uint8_t* kinds,
                       uint8_t kindN) {
  return DrawObject(cam, object, mask, kinds, kindN);
}

// ---- queries on a collected view

void KvScene::GetLayerViewBBox(uint32_t layer, float* box) const {
  // The box is in camera space, already cut to the window by Collect. A layer beyond the array
  // gives an empty box.
  if (layer < KV_SCENE_LAYER_MAX) std::memcpy(box, _ViewP[layer].box, 6 * sizeof(float));
  else KvSetEmpty3BBox(box);
}

void KvScene::GetLayerViewBBox2(uint32_t layer, float* box) const {
  if (layer < KV_SCENE_LAYER_MAX) std::memcpy(box, _ViewC[layer].box, 6 * sizeof(float));
  else KvSetEmpty3BBox(box);
}

void KvScene::GetLayerViewBBoxOrtho(uint32_t layer, float* box) const {
  if (layer < KV_SCENE_LAYER_MAX) std::memcpy(box, _ViewO[layer].box, 6 * sizeof(float));
  else KvSetEmpty3BBox(box);
}

// Returns null for an unknown reference or one without a vertex buffer. `vertex` is used as given,
// so it must lie within the buffer.
unsigned char* KvScene::GetViewVertex(uint32_t reference, uint32_t vertex) const {
  const KvLayerView<KvSceneCam>& v = _ViewP[_LastLayer < KV_SCENE_LAYER_MAX ? _LastLayer : 0u];
  if (reference >= v.refs.Count() || !v.refs[reference].vo) return nullptr;
  KvGLServerVertexObject* vo = v.refs[reference].vo;
  return vo->GetFirstPtr() + size_t(vertex) * vo->_VertexSize;
}

// Finds a primitive by its number within the whole reference, going through the slots in drawing
// order. `kind` is set only when the result is 1.
int KvScene::GetViewPrimitive(uint32_t reference, uint32_t primitive, uint8_t& kind, uint32_t* v) const {
  const KvLayerView<KvSceneCam>& view = _ViewP[_LastLayer < KV_SCENE_LAYER_MAX ? _LastLayer : 0u];
  if (reference >= view.refs.Count()) return 0;
  const KvSceneServerObjectRef& f = view.refs[reference];
  int32_t b = int32_t(primitive);
  for (uint8_t s = 0; s < f.slotN; ++s) {
    uint32_t flags = _KindFlag[f.kinds[s]] & 0xFFFF;
    if (b >= 0 && f.io[s]->GetPrimitive(flags, uint32_t(b), v[0], v[1], v[2], v[3])) {
      kind = f.kinds[s];
      return 1;
    }
    // Size of one primitive in bytes: flags of 9 give (1 + 2) * 1 * 2 = 6, so a slot with 600
    // bytes takes 100 off the number before the next slot is tried. Once `b` is negative no later
    // slot can match.
    uint32_t bytes = ((flags / 8) + 2) * (flags & 3) * 2;
    if (bytes) b -= int32_t(f.io[s]->_Data.Count() / bytes);
  }
  return 0;
}

// `totals` needs room for KV_SCENE_KIND_MAX entries. A buffer referenced twice is counted twice.
void KvScene::GetViewUnifiedIndexMap(uint32_t* totals) const {
  std::memset(totals, 0, KV_SCENE_KIND_MAX * sizeof(uint32_t));
  const KvLayerView<KvSceneCam>& view = _ViewP[_LastLayer < KV_SCENE_LAYER_MAX ? _LastLayer : 0u];
  for (size_t i = 0; i < view.refs.Count(); ++i) {
    const KvSceneServerObjectRef& f = view.refs[i];
    for (uint8_t s = 0; s < f.slotN; ++s) {
      uint32_t flags = _KindFlag[f.kinds[s]];
      // Low bits of 1 mean 2 bytes per index and 2 mean 4; with 0 the kind is skipped, which
      // avoids dividing by zero.
      uint32_t bytes = (flags & 3) * 2;
      if (bytes) totals[f.kinds[s]] += uint32_t(f.io[s]->_Data.Count() / bytes);
    }
  }
}

// Gives each reference the number of vertices before it: buffers of 100 and 50 vertices give
// offsets 0 and 100 and a total of 150.
void KvScene::GetViewUnifiedVertexMap(KvStack<uint32_t>& offsets, uint32_t& total) const {
  const KvLayerView<KvSceneCam>& view = _ViewP[_LastLayer < KV_SCENE_LAYER_MAX ? _LastLayer : 0u];
  offsets.Release();
  // Reserves the full count up front, and at least one entry for an empty view.
  offsets.Reserve(view.refs.Count() ? view.refs.Count() : 1);
  total = 0;
  for (size_t i = 0; i < view.refs.Count(); ++i) {
    // Pushed before the buffer is looked at, so a reference without one still gets an entry and
    // the offsets stay aligned with the list.
    if (offsets.Count() < offsets.Capacity()) offsets.PushBack(total);
    const KvGLServerVertexObject* vo = view.refs[i].vo;
    if (vo && vo->_VertexSize) total += uint32_t(vo->_Data.Count() / vo->_VertexSize);
  }
}
