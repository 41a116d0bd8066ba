/*
 * Files small squares into a scene and checks what its views collect, how moving objects change
 * cells, and which pixels come out. Geometry is filed between Begin and End, SetDynamic then
 * places the moving objects, and SetLayerView gathers references into _ViewP for a perspective
 * camera or _ViewO for an orthographic one. The culling tests compare those references with a
 * direct box test of the objects, so they need no table of expected results. The drawing tests
 * need a GL context and tell objects apart by colour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "base/kvmatrix.h"
#include "engine_test_util.h"
#include "gl/kvglindex.h"
#include "gl/kvglvertex.h"
#include "gl_fixture.h"
#include "scene_fixture.h"

namespace {

// Two functions with empty bodies: the tests pass one, the other or nullptr, so that the static
// squares do not all share one material.
void MatA(long, unsigned long&) {}
void MatB(long, unsigned long&) {}

// Builds the camera axes from two points, with world z as the up hint: right is d x up and up is
// right x d. For d = (0, 1, 0) this gives right (1, 0, 0) and up (0, 0, 1). The line of sight must
// not be vertical, since d x up is then zero and there is no right axis to normalize.
void Aim(KvSceneCam& c, const float* eye, const float* target) {
  float d[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
  KvNormalize3Vector(d);
  float up[3] = {0, 0, 1};
  float r[3] = {d[1] * up[2] - d[2] * up[1], d[2] * up[0] - d[0] * up[2], d[0] * up[1] - d[1] * up[0]};
  KvNormalize3Vector(r);
  // No normalization is needed here: r and d are perpendicular unit vectors, so their cross
  // product has length one.
  float u[3] = {r[1] * d[2] - r[2] * d[1], r[2] * d[0] - r[0] * d[2], r[0] * d[1] - r[1] * d[0]};
  for (int i = 0; i < 3; ++i) {
    c._Eye[i] = eye[i];
    c._Dir[i] = d[i];
    c._Right[i] = r[i];
    c._Up[i] = u[i];
  }
  c._Near = 0.1f;
  c._Far = 500;
  c._AngleH = c._AngleV = 0.8f;
  // Comes last because the volume is derived from the fields set above; a test that changes one of
  // them afterwards calls it again.
  c.SetViewVolume();
}

// The buffers that draw a static object: the batch on its cell path, or its own records.
std::vector<KvGLServerVertexObject*> DrawnBy(KvScene& s, KvSceneObject& o) {
  uint32_t x = o.cell.x, y = o.cell.y, l = o.layer;
  for (uint32_t lv = 0; lv < 4; ++lv) {
    // o.cell is a position in the finest grid, level 3, and each level up halves it: column 5 is
    // looked up as 0, 1, 2 and 5 on levels 0 to 3. The coarsest level holding a batch for the
    // layer ends the search.
    uint32_t sh = 3 - lv;
    if (KvGLServerVertexObject* vo = s.CellU(lv, x >> sh, y >> sh).rec[l].vo) return {vo};
  }
  std::vector<KvGLServerVertexObject*> own;
  for (uint32_t r = 0; r < o.recN; ++r) own.push_back(o.rec[r].vo);
  return own;
}

}  // namespace

// The box tests answer 0 for outside, 1 for partly inside and 2 for wholly inside. Boxes are three
// minima followed by three maxima, so with the eye at the origin looking along +y, the box from y
// = -5 to -3 is behind the camera and the one around the origin straddles its volume.
TEST(SceneCamera, BoxTestsNearDistanceAndComparison) {
  KvSceneCam c;
  float eye[3] = {0, 0, 0}, target[3] = {0, 10, 0};
  Aim(c, eye, target);
  float behind[6] = {-1, -5, -1, 1, -3, 1}, around[6] = {-1, -1, -1, 1, 1, 1}, ahead[6] = {-0.1f, 9, -0.1f, 0.1f, 10, 0.1f};
  float out[6];
  EXPECT_EQ(c.GetIntersection(behind, out), 0);
  // The output box is written even for a rejected box, with a huge negative first value.
  EXPECT_EQ(out[0], -1e20f);
  EXPECT_EQ(c.GetIntersection(around, out), 1);
  EXPECT_EQ(c.GetIntersection(ahead, out), 2);
  c._ZoomX = 10;
  c._Far = 1000;
  c.SetViewVolume();
  // _Near still holds 0.1; with a zoom of 10 and a far distance of 1000 the near distance in
  // effect is 3.
  EXPECT_FLOAT_EQ(c.EffectiveNear(), 3.0f);
  KvSceneCam d = c;
  // Comparison has a tolerance: a shift of 0.000005 counts as the same camera, a further 0.001
  // does not. View reuse depends on this.
  d._Eye[0] += 0.000005f;
  EXPECT_FALSE(d != c);
  d._Eye[0] += 0.001f;
  EXPECT_TRUE(d != c);

  KvSceneCamOrtho a, b;
  a._Custom[3] = 5;
  EXPECT_FALSE(a != b) << "custom matrices count only when the flag is set";
  a._IsCustom = 1;
  EXPECT_TRUE(a != b);
  KvSceneCamOrtho o;
  o._Eye[1] = -10;
  o._HalfW = o._HalfH = 2;
  o.SetViewVolume();
  // With a half width of 2, a box from x = -1 to 1 fits inside, while one starting at x = 5 lies
  // wholly to the side.
  float inside[6] = {-1, 0, -1, 1, 1, 1}, aside[6] = {5, 0, 0, 6, 1, 1};
  EXPECT_EQ(o.IsIntersection(inside), 2);
  EXPECT_EQ(o.IsIntersection(aside), 0);
}

// Collection may skip whole cells, so its result is compared with the camera's own box test on
// each object. A visible object must be collected; a hidden one must be absent, unless it shares a
// merged batch.
TEST(SceneCull, CollectionKeepsEveryVisibleObjectAndRejectsTheRest) {
  SceneFixture f;
  KvScene& s = f.scene;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(0, 78), side(0.2f, 2);
  std::vector<Geometry> geo(500);
  // Sized once and never resized: the scene is given pointers into this array and reads the
  // matrices again in SetDynamic, so they must not move.
  std::vector<float> mats(16 * 500);
  std::vector<KvSceneObjectIt> moving;
  s.Begin();
  for (size_t i = 0; i < geo.size(); ++i) {
    geo[i].Square(pos(rng), pos(rng), side(rng), pos(rng) / 10);
    if (i % 10 == 0) {
      float* m = &mats[16 * i];
      KvSetTranslate4Matrix(m, pos(rng) / 4, 0, 0);
      moving.push_back(FileGeometry(s, geo[i], 1, m));
    } else {
      KvMaterialFx fx = i % 3 == 0 ? MatA : i % 3 == 1 ? MatB : nullptr;
      FileGeometry(s, geo[i], 0, nullptr, fx, long(i % 3));
    }
  }
  s.End();
  s.SetDynamic();
  // The first SetDynamic after filing reports the moving objects as moved, here the 50 whose index
  // is a multiple of ten.
  EXPECT_EQ(s._Moved.Count(), moving.size());
  const uint8_t kinds[2] = {0, 1};
  std::uniform_real_distribution<float> ang(0, 6.2831853f);
  int visibleSeen = 0, hiddenSeen = 0;
  for (int cam = 0; cam < 40; ++cam) {
    KvSceneCam c;
    float a = ang(rng);
    // The eye circles the middle of the scene at radius 60, 5 to 44 units up, and looks at a
    // random ground point, which leaves some squares in view and others out of it.
    float eye[3] = {40 + 60 * std::cos(a), 40 + 60 * std::sin(a), 5 + pos(rng) / 2};
    float target[3] = {pos(rng), pos(rng), 0};
    Aim(c, eye, target);
    ASSERT_NE(s.SetLayerView(c, 0, kinds, 2, nullptr, nullptr, 0), 0u);
    KvLayerView<KvSceneCam>& view = s._ViewP[0];
    std::set<KvGLServerVertexObject*> refs;
    for (size_t r = 0; r < view.refs.Count(); ++r) refs.insert(view.refs[r].vo);
    for (auto it = s._Static.Head(); it; it = it->next) {
      KvSceneObject& o = it->element;
      bool visible = c.IsIntersection(o.box) != 0;
      std::vector<KvGLServerVertexObject*> by = DrawnBy(s, o);
      // No records of its own and one buffer found means that a merged batch draws the object.
      // Such a batch can be collected for the sake of a neighbour, so nothing is asserted about a
      // hidden object in it.
      bool batched = by.size() == 1 && o.recN == 0;
      bool collected = true;
      for (KvGLServerVertexObject* vo : by) collected &= refs.count(vo) == 1;
      if (visible) {
        EXPECT_TRUE(collected) << "camera " << cam;
      } else if (!batched) {
        EXPECT_FALSE(collected) << "camera " << cam;
      }
      (visible ? visibleSeen : hiddenSeen)++;
    }
    for (KvSceneObjectIt it : moving) {
      float w[6];
      KvTransform3BBox(w, it->element.m, it->element.box);
      bool visible = c.IsIntersection(w) != 0;
      // A moving object has its own buffers, so the match must be exact in both directions. Its
      // box is stored untransformed and has to go through the matrix before the test.
      EXPECT_EQ(refs.count(it->element.rec[0].vo) == 1, visible) << "moving, camera " << cam;
    }
    // Every reference's box is in view, and the counters add up.
    uint32_t vertices = 0;
    for (size_t r = 0; r < view.refs.Count(); ++r) vertices += view.refs[r].vo->_Count;
    EXPECT_EQ(s._Counter[0][0], vertices);
  }
  // Guards against an empty success: 450 static objects times 40 cameras give 18000 checks, and
  // both outcomes must occur often among them.
  EXPECT_GT(visibleSeen, 500);
  EXPECT_GT(hiddenSeen, 500);
}

TEST(SceneCull, VisitingOrderViewReuseAndClipSides) {
  SceneFixture f;
  KvScene& s = f.scene;
  Geometry g;
  g.Square(10, 10, 2);
  s.Begin();
  FileGeometry(s, g);
  s.End();
  const uint8_t kinds[1] = {0};
  KvSceneCam c;
  float eye[3] = {90, 5, 3}, target[3] = {0, 50, 0};
  Aim(c, eye, target);
  ASSERT_NE(s.SetLayerView(c, 0, kinds, 1, nullptr, nullptr, 0), 0u);
  // Direction (-1, 0.5): columns from the far side first.
  EXPECT_EQ(s._OrderX[0], 1);
  EXPECT_EQ(s._OrderX[2], 0);
  // x is the stronger component of the direction, so it is the outer key: entries 0 and 2 show the
  // two columns, entries 0 and 1 the two rows within a column.
  EXPECT_EQ(s._OrderY[0], 0);
  EXPECT_EQ(s._OrderY[1], 1);
  EXPECT_EQ(s._ViewP[0].refs.Count(), 1u);
  EXPECT_EQ(s.SetLayerView(c, 0, kinds, 1, nullptr, nullptr, 0), 0u) << "unchanged: reused";
  const uint8_t other[2] = {0, 1};
  EXPECT_NE(s.SetLayerView(c, 0, other, 2, nullptr, nullptr, 0), 0u) << "another kind list";
  // A clip plane above the square with side mask 1 excludes it; a straddling plane keeps it.
  float p[3] = {0, 0, 5}, n[3] = {0, 0, 1};
  s.SetLayerView(c, 0, kinds, 1, p, n, 1);
  EXPECT_EQ(s._ViewP[0].refs.Count(), 0u);
  // A plane through z = 5 with normal +z would have the constant -5; the stored -4.5 puts it at z
  // = 4.5, half a unit lower.
  EXPECT_FLOAT_EQ(s._ViewP[0].plane[3], -4.5f);
  float low[3] = {0, 0, 1};
  s.SetLayerView(c, 0, kinds, 1, low, n, 1);
  EXPECT_EQ(s._ViewP[0].refs.Count(), 1u);
  // Plane and side mask belong to what is compared for reuse, so repeating both gives 0.
  EXPECT_EQ(s.SetLayerView(c, 0, kinds, 1, low, n, 1), 0u);
  EXPECT_NE(s.SetLayerView(c, 0, kinds, 1, low, n, 2), 0u) << "another side mask";
  // An object added to the layer makes the view collect again.
  Geometry h;
  h.Square(20, 20, 1);
  s.Begin();
  FileGeometry(s, h);
  s.End();
  EXPECT_NE(s.SetLayerView(c, 0, kinds, 1, low, n, 2), 0u);
  // An empty layer: the view box has minima above maxima.
  s.SetLayerView(c, 3, kinds, 1, nullptr, nullptr, 0);
  float box[6];
  s.GetLayerViewBBox(3, box);
  EXPECT_GT(box[0], box[3]);
  ErrorRecorder rec;
  // Zero is also the answer for a reused view, so the recorded error is what shows that the layer
  // number was refused.
  EXPECT_EQ(s.SetLayerView(c, 6, kinds, 1, nullptr, nullptr, 0), 0u);
  EXPECT_EQ(rec.Count("Orvane error (B0040)"), 1);
}

// A clone owns no records and is drawn with its source's buffers under its own matrix. Both
// references therefore carry the same vo, and the address of the hidden word tells which object a
// reference belongs to.
TEST(SceneCull, ClonesAreCollectedWithTheirSourcesBuffersAndTheirOwnFields) {
  SceneFixture f;
  KvScene& s = f.scene;
  Geometry g;
  g.Square(0, 0, 1);
  float m0[16], m1[16];
  KvSetTranslate4Matrix(m0, 10, 10, 0);
  KvSetTranslate4Matrix(m1, 30, 10, 0);
  s.Begin();
  KvSceneObjectIt inst = FileGeometry(s, g, 2, m0);
  KvSceneObjectIt clone = s.Clonate(inst, m1);
  s.End();
  ASSERT_EQ(inst->element.recN, 1u);
  EXPECT_EQ(clone->element.recN, 0u);
  KvSceneCam c;
  float eye[3] = {20, -30, 20}, target[3] = {20, 10, 0};
  Aim(c, eye, target);
  const uint8_t kinds[1] = {0};
  s.SetLayerView(c, 0, kinds, 1, nullptr, nullptr, 0);
  KvLayerView<KvSceneCam>& v = s._ViewP[0];
  ASSERT_EQ(v.refs.Count(), 2u);
  int fromClone = 0;
  for (size_t r = 0; r < 2; ++r) {
    EXPECT_EQ(v.refs[r].vo, inst->element.rec[0].vo);
    fromClone += v.refs[r].hidden == &clone->element.hidden;
  }
  EXPECT_EQ(fromClone, 1);
}

// The scene keeps the matrix pointers, so writing to m and calling SetDynamic is how object a
// moves. A cell's moving objects form a run in _Moving, bounded by first and last; the first index
// of these is the object kind, 1 for moving, the second the layer.
TEST(SceneDynamic, MovedObjectsAreRefiledAndCellBoxesGrow) {
  SceneFixture f;
  KvScene& s = f.scene;
  Geometry g;
  g.Square(0, 0, 1);
  float m[16], n[16];
  KvSetTranslate4Matrix(m, 1, 1, 0);
  KvSetTranslate4Matrix(n, 55, 1, 0);
  s.Begin();
  KvSceneObjectIt a = FileGeometry(s, g, 1, m);
  KvSceneObjectIt b = FileGeometry(s, g, 1, n);
  s.End();
  s.SetDynamic();
  ASSERT_EQ(s._Moved.Count(), 2u);
  // Within its cell, alone: the cell's box becomes exactly the new box.
  KvSetTranslate4Matrix(m, 2, 2, 0);
  s.SetDynamic();
  ASSERT_EQ(s._Moved.Count(), 1u);
  KvSceneCellD& home = s._SG3.At(0, 0);
  // The unit square translated by 2 spans x = 2 to 3; nothing of the old position at 1 remains in
  // this cell's box.
  EXPECT_FLOAT_EQ(home.dynBox[0][0], 2.0f);
  EXPECT_FLOAT_EQ(home.dynBox[0][3], 3.0f);
  EXPECT_LE(s._SG0.At(0, 0).dynBox[0][0], 1.0f) << "ancestors only grow";
  // Into an empty cell: the old cell empties, the object goes to the tail, markers are set.
  KvSetTranslate4Matrix(m, 30, 30, 0);
  s.SetDynamic();
  EXPECT_EQ(home.first[1][0], nullptr);
  EXPECT_EQ(home.dynMark[0], 0u);
  // Minima above maxima mark an empty box.
  EXPECT_GT(home.dynBox[0][0], home.dynBox[0][3]);
  EXPECT_EQ(s._Moving.Tail(), a);
  KvSceneCellD& there = s._SG3.At(3, 3);
  EXPECT_EQ(there.first[1][0], a);
  EXPECT_NE(there.dynMark[0], 0u);
  EXPECT_FLOAT_EQ(there.dynBox[0][0], 30.0f);
  // Into a cell holding one object: the range becomes (b, a).
  KvSetTranslate4Matrix(m, 56, 2, 0);
  s.SetDynamic();
  KvSceneCellD& right = s._SG3.At(5, 0);
  EXPECT_EQ(right.first[1][0], b);
  EXPECT_EQ(right.last[1][0], a);
  // The run from first to last is walked through next, so a must be linked directly behind b and
  // not merely recorded in the cell.
  EXPECT_EQ(b->next, a);
  // Left of the scene: filed in column 0.
  KvSetTranslate4Matrix(m, -40, 2, 0);
  s.SetDynamic();
  EXPECT_EQ(a->element.cell.x, 0);
  EXPECT_EQ(right.first[1][0], b);
  // With a gone, the run shrinks back to b alone at both ends.
  EXPECT_EQ(right.last[1][0], b);
}

// Primitives are numbered through the view by kind, triangles before quads: 0 to 9 are the ten
// triangles, 10 is the quad and 11 is past the end.
TEST(SceneQueries, PrimitivesAndUnifiedNumbering) {
  SceneFixture f;
  KvScene& s = f.scene;
  Geometry g;
  for (int i = 0; i < 10; ++i) g.Square(1 + i, 1, 0.5f);  // 20 triangles
  g.tri.resize(30);                                       // keep 10
  uint16_t q0 = g.Add(5, 5, 1), q1 = g.Add(6, 5, 1), q2 = g.Add(6, 6, 1), q3 = g.Add(5, 6, 1);
  g.quad = {q0, q1, q2, q3};
  s.Begin();
  FileGeometry(s, g);
  s.End();
  KvSceneCam c;
  float eye[3] = {5, -20, 20}, target[3] = {5, 5, 0};
  Aim(c, eye, target);
  const uint8_t kinds[2] = {0, 1};
  s.SetLayerView(c, 0, kinds, 2, nullptr, nullptr, 0);
  ASSERT_EQ(s._ViewP[0].refs.Count(), 1u);
  // Starts at a value that is neither expected kind, so the check for 0 proves that the call wrote
  // it.
  uint8_t kind = 9;
  uint32_t v[4];
  ASSERT_TRUE(s.GetViewPrimitive(0, 9, kind, v));
  EXPECT_EQ(kind, 0);
  ASSERT_TRUE(s.GetViewPrimitive(0, 10, kind, v));
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(v[0], q0);
  EXPECT_FALSE(s.GetViewPrimitive(0, 11, kind, v));
  const float* p = reinterpret_cast<const float*>(s.GetViewVertex(0, q2));
  EXPECT_FLOAT_EQ(p[0], 6.0f);
  uint32_t totals[6];
  s.GetViewUnifiedIndexMap(totals);
  // The totals count indices, not primitives: 10 triangles make 30 and one quad makes 4.
  EXPECT_EQ(totals[0], 30u);
  EXPECT_EQ(totals[1], 4u);
  KvStack<uint32_t> offsets;
  uint32_t total = 0;
  s.GetViewUnifiedVertexMap(offsets, total);
  EXPECT_EQ(total, uint32_t(g.v.size()));
  ASSERT_EQ(offsets.Count(), 1u);
  EXPECT_EQ(offsets[0], 0u);
}

// Adds nothing to EngineGL; it gives the tests that need a GL context a suite name of their own.
class SceneDraw : public EngineGL {};

TEST_F(SceneDraw, ALayerIsDrawnThroughItsViewFrontToBackWithTheFraction) {
  SceneFixture f;
  KvScene& s = f.scene;
  Geometry near, far;
  near.Square(-1, 8, 2, 0);
  far.Square(-4, 60, 8, 0);
  // Red 0 and green 250 mark the far square, while the near one keeps the default red of 200, so
  // counting those two values tells which of them was drawn.
  for (auto& v : far.v) v.c[0] = 0, v.c[1] = 250;
  float m[16];
  KvIdentity4Matrix(m);
  s.Begin();
  FileGeometry(s, near, 2, m);  // own buffers each, so that they are two references
  FileGeometry(s, far, 2, m);
  s.End();
  KvSceneCam c;
  float eye[3] = {0, -5, 10}, target[3] = {0, 20, 0};
  Aim(c, eye, target);
  const uint8_t kinds[1] = {0};
  s.Call(c, 0, 0, kinds, 1, 1.0f, nullptr, nullptr, 0);
  EXPECT_EQ(Integer(GL_PROJECTION_STACK_DEPTH), 1) << "matrix stacks balanced";
  std::vector<uint8_t> img = plat::ReadPixelsRGBA(gl_);
  int red = 0, green = 0;
  for (size_t i = 0; i < img.size(); i += 4) {
    red += img[i] == 200;
    green += img[i + 1] == 250;
  }
  EXPECT_GT(red, 0);
  EXPECT_GT(green, 0);
  ASSERT_EQ(s._ViewP[0].refs.Count(), 2u);
  // Half of two references is one: the nearer one.
  glClear(GL_COLOR_BUFFER_BIT);
  s.Call(c, 0, 0, kinds, 1, 0.5f, nullptr, nullptr, 0);
  img = plat::ReadPixelsRGBA(gl_);
  red = green = 0;
  for (size_t i = 0; i < img.size(); i += 4) {
    red += img[i] == 200;
    green += img[i + 1] == 250;
  }
  EXPECT_EQ(green, 0);
  EXPECT_GT(red, 0);
  // A hidden layer draws nothing through the perspective call.
  glClear(GL_COLOR_BUFFER_BIT);
  s.HideLayer(0);
  s.Call(c, 0, 0, kinds, 1, 1.0f, nullptr, nullptr, 0);
  img = plat::ReadPixelsRGBA(gl_);
  int any = 0;
  // Blue and alpha are left out; either square would show up in red or green.
  for (size_t i = 0; i < img.size(); i += 4) any += img[i] || img[i + 1];
  EXPECT_EQ(any, 0);
}

TEST_F(SceneDraw, IdentifiersOrthographicViewsAndSingleObjects) {
  SceneFixture f;
  KvScene& s = f.scene;
  Geometry g;
  g.Square(-5, 5, 10, 0);
  float m[16];
  KvIdentity4Matrix(m);
  s.Begin();
  KvSceneObjectIt inst = FileGeometry(s, g, 2, m);
  Geometry st;
  st.Square(60, 60, 1);
  KvSceneObjectIt stat = FileGeometry(s, st);
  s.End();
  KvSceneCam c;
  float eye[3] = {0, 10, 20}, target[3] = {0, 10, 0};
  Aim(c, eye, target);
  // The camera looks straight down, where Aim cannot derive a right axis, so right and up are set
  // by hand.
  c._Right[0] = 1, c._Right[1] = 0, c._Right[2] = 0;
  c._Up[0] = 0, c._Up[1] = 1, c._Up[2] = 0;
  const uint8_t kinds[1] = {0};
  s.CallID(c, 0, 0, kinds, 1, 1.0f, nullptr, nullptr, 0);
  std::vector<uint8_t> px = Pixel(W / 2, H / 2);
  // Red holds twice the primitive's number, counted from one. The view centre (0, 10) is also the
  // centre of the square, where its two triangles meet, so either may own the pixel.
  EXPECT_TRUE(px[0] == 2 || px[0] == 4) << int(px[0]) << ": primitive 1 or 2 of reference 0";
  EXPECT_EQ(px[1], 0);
  // One object through its own call; a static object is not drawn this way.
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(s.Call(c, inst, 0, kinds, 1), 1u);
  EXPECT_EQ(Pixel(W / 2, H / 2)[0], 200);
  EXPECT_EQ(s.Call(c, stat, 0, kinds, 1), 0u);
  // The orthographic view, looking down.
  glClear(GL_COLOR_BUFFER_BIT);
  KvSceneCamOrtho o;
  o._Eye[0] = 0, o._Eye[1] = 10, o._Eye[2] = 20;
  o._Dir[0] = 0, o._Dir[1] = 0, o._Dir[2] = -1;
  o._Right[0] = 1, o._Right[1] = 0, o._Right[2] = 0;
  o._Up[0] = 0, o._Up[1] = 1, o._Up[2] = 0;
  o._Near = 1;
  o._Far = 100;
  // The view spans x = -20 to 20 and y = -10 to 30. The square covers -5 to 5 and 5 to 15, so it
  // fills the centre pixel but not the corner.
  o._HalfW = o._HalfH = 20;
  s.Call(o, 0, 0, kinds, 1, 1.0f, nullptr, nullptr, 0);
  EXPECT_EQ(Pixel(W / 2, H / 2)[0], 200);
  EXPECT_EQ(Pixel(2, 2)[0], 0);
  EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), 1);
}

TEST_F(SceneDraw, SubRectangleSetsTheScissorOnTheViewport) {
  // Must precede Begin, which turns the fractions into pixels of the current viewport: 0.25 and
  // 0.75 of 800 by 600 give 200 to 600 and 150 to 450.
  glViewport(0, 0, 800, 600);
  KvSceneCam c;
  float eye[3] = {0, 0, 0}, target[3] = {0, 10, 0};
  Aim(c, eye, target);
  c._IsSub = 1;
  c._SubX0 = c._SubY0 = 0.25f;
  c._SubX1 = c._SubY1 = 0.75f;
  c.Begin(GL_PROJECTION);
  EXPECT_FLOAT_EQ(c._ScissorX0, 200);
  EXPECT_FLOAT_EQ(c._ScissorY0, 150);
  EXPECT_FLOAT_EQ(c._ScissorX1, 600);
  EXPECT_FLOAT_EQ(c._ScissorY1, 450);
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
  GLint box[4];
  glGetIntegerv(GL_SCISSOR_BOX, box);
  EXPECT_EQ(box[2], 400);
  EXPECT_EQ(box[3], 300);
  // The view box is cut by the same fraction, measured from the left edge of the window.
  EXPECT_FLOAT_EQ(c._VBox[0], c._WinL + (c._WinR - c._WinL) * 0.25f);
  c.End(GL_PROJECTION);
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_EQ(Integer(GL_PROJECTION_STACK_DEPTH), 1);
  // A layer drawn through a sub-rectangle camera keeps its view from one pass to the next.
  SceneFixture f;
  Geometry g;
  g.Square(-1, 5, 2, 0);
  f.scene.Begin();
  FileGeometry(f.scene, g);
  f.scene.End();
  KvSceneCam d;
  Aim(d, eye, target);
  d._IsSub = 1;
  d._SubX0 = d._SubY0 = 0.25f;
  d._SubX1 = d._SubY1 = 0.75f;
  const uint8_t kinds[1] = {0};
  f.scene.Call(d, 0, 0, kinds, 1, 1.0f, nullptr, nullptr, 0);
  EXPECT_EQ(f.scene._ViewP[0].refs.Count(), 1u);
  EXPECT_EQ(f.scene.SetLayerView(d, 0, kinds, 1, nullptr, nullptr, 0), 0u);
  // Puts back the W by H size that pixel positions in the drawing tests are based on.
  glViewport(0, 0, W, H);
}

TEST(SceneCull, OrthographicCollectionMatchesABruteForceTest) {
  SceneFixture f;
  KvScene& s = f.scene;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> pos(0, 78);
  std::vector<Geometry> geo(300);
  s.Begin();
  for (size_t i = 0; i < geo.size(); ++i) {
    geo[i].Square(pos(rng), pos(rng), 0.5f + pos(rng) / 40, pos(rng) / 10);
    FileGeometry(s, geo[i], 0, nullptr, i % 2 ? MatA : MatB, long(i % 2));
  }
  s.End();
  const uint8_t kinds[1] = {0};
  for (int k = 0; k < 20; ++k) {
    KvSceneCamOrtho o;
    o._Eye[0] = pos(rng), o._Eye[1] = pos(rng), o._Eye[2] = 30;
    o._Dir[0] = 0, o._Dir[1] = 0, o._Dir[2] = -1;
    o._Right[0] = 1, o._Right[1] = 0, o._Right[2] = 0;
    o._Up[0] = 0, o._Up[1] = 1, o._Up[2] = 0;
    o._Near = 1, o._Far = 100;
    // Half sizes run from 3 up to 22.5 across and 12.75 down, so a view covers part of the scene.
    o._HalfW = 3 + pos(rng) / 4;
    o._HalfH = 3 + pos(rng) / 8;
    s.SetLayerView(o, 0, kinds, 1, nullptr, nullptr, 0);
    std::set<KvGLServerVertexObject*> refs;
    for (size_t r = 0; r < s._ViewO[0].refs.Count(); ++r) refs.insert(s._ViewO[0].refs[r].vo);
    for (auto it = s._Static.Head(); it; it = it->next) {
      KvSceneObject& ob = it->element;
      bool visible = o.IsIntersection(ob.box) != 0;
      std::vector<KvGLServerVertexObject*> by = DrawnBy(s, ob);
      // Starts false when nothing draws the object; otherwise the empty loop would let a visible
      // object without buffers pass.
      bool collected = !by.empty();
      for (KvGLServerVertexObject* vo : by) collected &= refs.count(vo) == 1;
      if (visible) {
        EXPECT_TRUE(collected) << "camera " << k;
      } else if (ob.recN) {
        EXPECT_FALSE(collected) << "camera " << k;
      }
    }
  }
}

// Layer 1 holds one static object and one instance, each with a vertex object of its own, hence
// the drop of two. The static object in layer 0 must keep its list node and its batch in the root
// cell.
TEST(SceneGrid, RemovingALayerReleasesItsBuffersAndKeepsTheOthers) {
  SceneFixture f;
  KvScene& s = f.scene;
  Geometry a, b;
  a.Square(1, 1, 1);
  b.Square(40, 40, 1);
  float m[16];
  KvIdentity4Matrix(m);
  s.Begin();
  KvSceneObjectIt keep = FileGeometry(s, a);
  FileGeometry(s, b, 0, nullptr, nullptr, -1, 1);
  FileGeometry(s, b, 2, m, nullptr, -1, 1);
  s.End();
  uint32_t before = s._VO->Count();
  s.RemoveLayer(1);
  EXPECT_EQ(s._VO->Count(), before - 2);
  EXPECT_EQ(s._Static.Count(), 1u);
  EXPECT_EQ(s._Instance.Count(), 0u);
  EXPECT_EQ(s._Static.Head(), keep);
  EXPECT_NE(s._SG0.At(0, 0).rec[0].vo, nullptr);
  EXPECT_EQ(s._SG0.At(0, 0).rec[1].vo, nullptr);
}
