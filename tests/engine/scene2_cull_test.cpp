// Culling and layer views of the scene for the physical camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "base/kvmatrix.h"
#include "camera/kvcamera.h"
#include "engine_test_util.h"
#include "gl/kvglvertex.h"
#include "scene_fixture.h"

namespace {

void MatA(long, unsigned long&) {}
void MatB(long, unsigned long&) {}

KvCamera Camera(const float* eye, const float* target, float angle = 60, float k = 0) {
  KvCamera c;
  c.SetFocalAngleAndLength(angle, angle * 0.75f, 0.035f);
  c.SetPosition(eye[0], eye[1], eye[2]);
  c.LookAt(target[0], target[1], target[2]);
  c.SetNear(0.2f);
  c.SetFar(400);
  c.SetLensCurvilinearity(k);
  return c;
}

// Whether a static object's geometry reaches the view: through the merged batch on its cell path when there is
// one (the first level holding a batch ends the descent), else through every one of its own records.
bool Collected(KvScene& s, const KvSceneObject& o, const std::set<KvGLServerVertexObject*>& refs, bool* merged) {
  for (uint32_t level = 0; level < 4; ++level) {
    uint32_t shift = 3 - level;
    if (KvGLServerVertexObject* vo = s.CellU(level, o.cell.x >> shift, o.cell.y >> shift).rec[o.layer].vo) {
      *merged = true;
      return refs.count(vo) == 1;
    }
  }
  *merged = false;
  bool all = o.recN > 0;
  for (uint32_t r = 0; r < o.recN; ++r) all &= refs.count(o.rec[r].vo) == 1;
  return all;
}

}  // namespace

TEST(Scene2Cull, PhysicalCameraKeepsEveryVisibleObjectAndRejectsTheRest) {
  SceneFixture f;
  KvScene& s = f.scene;
  std::mt19937 rng(23);
  std::uniform_real_distribution<float> pos(0, 78), side(0.2f, 2), unit(0, 1);
  std::vector<Geometry> geo(600);
  std::vector<float> mats(16 * geo.size());
  std::vector<KvSceneObjectIt> moving, placed;
  s.Begin();
  for (size_t i = 0; i < geo.size(); ++i) {
    geo[i].Square(pos(rng), pos(rng), side(rng), pos(rng) / 10);
    float* m = &mats[16 * i];
    KvSetTranslate4Matrix(m, pos(rng) / 4, pos(rng) / 4 - 10, 0);
    if (i % 10 == 0) {
      moving.push_back(FileGeometry(s, geo[i], KV_SCENE_OBJ_MOVING, m));
    } else if (i % 10 == 1) {
      KvSceneObjectIt inst = FileGeometry(s, geo[i], KV_SCENE_OBJ_INSTANCE, m);
      placed.push_back(inst);
      float* n = &mats[16 * (i + 1)];
      KvSetTranslate4Matrix(n, -pos(rng) / 3, pos(rng) / 3, 1);
      placed.push_back(s.Clonate(inst, n));
      ++i;  // the next matrix is the clone's
    } else {
      KvMaterialFx fx = i % 3 == 0 ? MatA : i % 3 == 1 ? MatB : nullptr;
      FileGeometry(s, geo[i], KV_SCENE_OBJ_STATIC, nullptr, fx, long(i % 3));
    }
  }
  s.End();
  s.SetDynamic();
  s.SetDynamic();  // the first placement is done; nothing has moved since
  ASSERT_EQ(s._Moved.Count(), 0u);

  const uint8_t kinds[2] = {0, 1};
  const float lenses[3] = {0, 0.3f, 0.8f};
  int visibleSeen = 0, hiddenSeen = 0, rejectedWithOwnBuffers = 0;
  for (int n = 0; n < 45; ++n) {
    float a = unit(rng) * 6.2831853f;
    float eye[3] = {40 + 55 * std::cos(a), 40 + 55 * std::sin(a), 2 + pos(rng) / 2};
    float target[3] = {pos(rng), pos(rng), 0};
    KvCamera c = Camera(eye, target, 25 + unit(rng) * 60, lenses[n % 3]);
    if (n % 4 == 3) c.SetScreenClipping(-0.4f, -0.6f, -1, 0.5f, 0.3f, 1);
    ASSERT_NE(s.SetLayerView(c, 0, kinds, 2, nullptr, nullptr, 0), 0u) << "camera " << n;
    ASSERT_TRUE(c.IsCompiled()) << "the caller's camera is compiled in place";
    KvLayerView<KvCamera>& view = s._ViewC[0];
    EXPECT_FALSE(view.cam != c);
    std::set<KvGLServerVertexObject*> refs;
    for (size_t r = 0; r < view.refs.Count(); ++r) refs.insert(view.refs[r].vo);

    for (auto it = s._Static.Head(); it; it = it->next) {
      KvSceneObject& o = it->element;
      bool visible = c.IsIntersection3BBox(nullptr, o.box) != 0;
      bool merged = false;
      bool collected = Collected(s, o, refs, &merged);
      if (visible) {
        EXPECT_TRUE(collected) << "static object, camera " << n;
      } else if (!merged) {
        EXPECT_FALSE(collected) << "static object, camera " << n;
        ++rejectedWithOwnBuffers;
      }
      (visible ? visibleSeen : hiddenSeen)++;
    }
    for (KvSceneObjectIt it : moving) {
      float w[6];
      KvTransform3BBox(w, it->element.m, it->element.box);
      bool visible = c.IsIntersection3BBox(nullptr, w) != 0;
      EXPECT_EQ(refs.count(it->element.rec[0].vo) == 1, visible) << "moving object, camera " << n;
    }
    // Instances and clones: one reference carrying the object's own hidden word, with the buffers of the source
    // for a clone.
    for (KvSceneObjectIt it : placed) {
      KvSceneObject& o = it->element;
      float w[6];
      KvTransform3BBox(w, o.m, o.box);
      bool visible = c.IsIntersection3BBox(nullptr, w) != 0;
      const KvSceneObject& buffers = o.source ? o.source->element : o;
      int found = 0;
      for (size_t r = 0; r < view.refs.Count(); ++r)
        if (view.refs[r].hidden == &o.hidden) {
          ++found;
          EXPECT_EQ(view.refs[r].vo, buffers.rec[0].vo);
          EXPECT_EQ(view.refs[r].m, o.m);
        }
      EXPECT_EQ(found, visible ? 1 : 0) << (o.source ? "clone" : "instance") << ", camera " << n;
    }
    // Counters and the view box: the union of the references' screen boxes, clipped to the unit cube.
    uint32_t vertices = 0;
    float box[6];
    KvSetEmpty3BBox(box);
    for (size_t r = 0; r < view.refs.Count(); ++r) {
      vertices += view.refs[r].vo->_Count;
      KvUnion3BBox(box, box, view.refs[r].box);
    }
    const float cube[6] = {-1, -1, -1, 1, 1, 1};
    KvInter3BBox(box, box, cube);
    EXPECT_EQ(s._Counter[0][0], vertices);
    float got[6];
    s.GetLayerViewBBox2(0, got);
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(got[i], box[i]) << "view box " << i << ", camera " << n;
  }
  EXPECT_GT(visibleSeen, 2000);
  EXPECT_GT(hiddenSeen, 2000);
  EXPECT_GT(rejectedWithOwnBuffers, 0);
}

TEST(Scene2Cull, WholeSubtreesAreRejectedAndMergedBatchesEndTheDescent) {
  SceneFixture f;
  KvScene& s = f.scene;
  Geometry g;
  for (int i = 0; i < 8; ++i) g.Square(5 + 8 * i, 5, 1);
  s.Begin();
  KvSceneObjectIt it = FileGeometry(s, g);
  s.End();
  const uint8_t kinds[1] = {0};
  // Looking away from the scene: nothing at all.
  float eye[3] = {40, -20, 5}, away[3] = {40, -100, 5}, at[3] = {40, 40, 0};
  KvCamera back = Camera(eye, away);
  s.SetLayerView(back, 0, kinds, 1, nullptr, nullptr, 0);
  EXPECT_EQ(s._ViewC[0].refs.Count(), 0u);
  EXPECT_EQ(s._Counter[0][0], 0u);
  float box[6];
  s.GetLayerViewBBox2(0, box);
  EXPECT_GT(box[0], box[3]) << "nothing collected: an empty view box";
  // Looking at it: the object went into one merged batch, collected once.
  KvCamera front = Camera(eye, at);
  s.SetLayerView(front, 0, kinds, 1, nullptr, nullptr, 0);
  ASSERT_EQ(s._ViewC[0].refs.Count(), 1u);
  const KvSceneServerObjectRef& ref = s._ViewC[0].refs[0];
  EXPECT_EQ(ref.m, nullptr);
  EXPECT_EQ(ref.hidden, &s._Hidden[0]);
  EXPECT_EQ(ref.slotN, 1);
  EXPECT_EQ(s._Counter[0][1], 48u);
  EXPECT_EQ(it->element.recN, 0u) << "drawn through the cell's batch";
  // The reference keeps the whole screen box of the batch; the view box is that box within the unit cube.
  s.GetLayerViewBBox2(0, box);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(box[i], std::max(ref.box[i], -1.0f));
    EXPECT_FLOAT_EQ(box[3 + i], std::min(ref.box[3 + i], 1.0f));
  }
}

TEST(Scene2Cull, VisitingOrderFollowsTheViewAxis) {
  SceneFixture f;
  KvScene& s = f.scene;
  Geometry g;
  g.Square(10, 10, 2);
  s.Begin();
  FileGeometry(s, g);
  s.End();
  const uint8_t kinds[1] = {0};
  struct Case {
    float dir[3];
    uint8_t x[4], y[4];
  } cases[] = {
      {{-1, 0.5f, 0}, {1, 1, 0, 0}, {0, 1, 0, 1}},
      {{0.3f, -0.3f, 0}, {0, 0, 1, 1}, {1, 0, 1, 0}},
      {{0.2f, 0.9f, -0.1f}, {0, 1, 0, 1}, {0, 0, 1, 1}},
      {{0.2f, -0.9f, -0.1f}, {0, 1, 0, 1}, {1, 1, 0, 0}},
  };
  for (const Case& t : cases) {
    KvCamera c;
    c.SetFocalAngleAndLength(50, 40, 0.035f);
    c.SetPosition(40, 40, 5);
    c.LookInDirection(t.dir[0], t.dir[1], t.dir[2]);
    s.SetLayerView(c, 0, kinds, 1, nullptr, nullptr, 0);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(s._OrderX[i], t.x[i]) << t.dir[0] << "," << t.dir[1] << " child " << i;
      EXPECT_EQ(s._OrderY[i], t.y[i]) << t.dir[0] << "," << t.dir[1] << " child " << i;
    }
  }
}

TEST(Scene2Cull, ViewIsReusedWhileNothingChanges) {
  SceneFixture f;
  KvScene& s = f.scene;
  Geometry g, h;
  g.Square(10, 10, 2);
  h.Square(30, 30, 1);
  float m[16];
  KvSetTranslate4Matrix(m, 5, 0, 0);
  s.Begin();
  FileGeometry(s, g);
  FileGeometry(s, h, KV_SCENE_OBJ_MOVING, m);
  s.End();
  s.SetDynamic();
  s.SetDynamic();
  const uint8_t kinds[1] = {0}, both[2] = {0, 1};
  float eye[3] = {20, -20, 10}, at[3] = {20, 20, 0};
  KvCamera c = Camera(eye, at);
  ASSERT_NE(s.SetLayerView(c, 0, kinds, 1, nullptr, nullptr, 0), 0u);
  EXPECT_EQ(s._ViewC[0].refs.Count(), 2u);
  EXPECT_EQ(s.SetLayerView(c, 0, kinds, 1, nullptr, nullptr, 0), 0u) << "unchanged";
  KvCamera d = c;
  d.SetPosition(eye[0] + 0.000005f, eye[1], eye[2]);
  EXPECT_EQ(s.SetLayerView(d, 0, kinds, 1, nullptr, nullptr, 0), 0u) << "a move within the tolerance";
  d.SetNear(0.2001f);
  EXPECT_NE(s.SetLayerView(d, 0, kinds, 1, nullptr, nullptr, 0), 0u) << "another near distance";
  EXPECT_NE(s.SetLayerView(c, 0, both, 2, nullptr, nullptr, 0), 0u) << "another kind list";
  // The three views of a layer are kept apart: a perspective view in between does not spoil this one.
  KvSceneCam p;
  p._Eye[0] = 20, p._Eye[1] = -20, p._Eye[2] = 10;
  p._Dir[1] = 1, p._Right[0] = 1, p._Up[2] = 1;
  p._Near = 0.1f, p._Far = 500, p._AngleH = p._AngleV = 0.8f;
  s.SetLayerView(p, 0, kinds, 1, nullptr, nullptr, 0);
  EXPECT_EQ(s.SetLayerView(c, 0, both, 2, nullptr, nullptr, 0), 0u);
  // Clip plane: a plane above the static square with side mask 1 excludes it; the moving one is tested on its
  // own box.
  float high[3] = {0, 0, 5}, low[3] = {0, 0, 1}, up[3] = {0, 0, 1};
  EXPECT_NE(s.SetLayerView(c, 0, both, 2, high, up, 1), 0u);
  EXPECT_EQ(s._ViewC[0].refs.Count(), 0u);
  EXPECT_FLOAT_EQ(s._ViewC[0].plane[3], -4.5f);
  EXPECT_NE(s.SetLayerView(c, 0, both, 2, low, up, 1), 0u);
  EXPECT_EQ(s._ViewC[0].refs.Count(), 2u);
  EXPECT_EQ(s.SetLayerView(c, 0, both, 2, low, up, 1), 0u);
  EXPECT_NE(s.SetLayerView(c, 0, both, 2, low, up, 2), 0u) << "another side mask";
  EXPECT_NE(s.SetLayerView(c, 0, both, 2, nullptr, nullptr, 0), 0u) << "the plane removed";
  // A moved object makes the view collect again, and the moved box is the one tested.
  KvSetTranslate4Matrix(m, 500, 0, 0);
  s.SetDynamic();
  EXPECT_NE(s.SetLayerView(c, 0, both, 2, nullptr, nullptr, 0), 0u);
  EXPECT_EQ(s._ViewC[0].refs.Count(), 1u);
  s.SetDynamic();
  EXPECT_EQ(s.SetLayerView(c, 0, both, 2, nullptr, nullptr, 0), 0u);
  // An object added to the layer makes it collect again.
  Geometry k;
  k.Square(20, 20, 1);
  s.Begin();
  FileGeometry(s, k);
  s.End();
  EXPECT_NE(s.SetLayerView(c, 0, both, 2, nullptr, nullptr, 0), 0u);
  // The physical camera names the layer for the view queries, like the perspective camera.
  s.SetLayerView(c, 3, kinds, 1, nullptr, nullptr, 0);
  EXPECT_EQ(s._LastLayer, 3u);
  float box[6];
  s.GetLayerViewBBox2(3, box);
  EXPECT_GT(box[0], box[3]) << "an empty layer";
}

TEST(Scene2Cull, ErrorsAndAFullReferenceStack) {
  SceneFixture f;
  KvScene& s = f.scene;
  float eye[3] = {40, -30, 20}, at[3] = {40, 40, 0};
  KvCamera c = Camera(eye, at, 90);
  const uint8_t kinds[1] = {0}, bad[2] = {0, 4};
  ErrorRecorder rec;
  EXPECT_EQ(s.SetLayerView(c, 6, kinds, 1, nullptr, nullptr, 0), 0u);
  s.Call(c, 5, 0, kinds, 1, 1.0f, nullptr, nullptr, 0);  // the fixture's scene has five layers
  EXPECT_EQ(rec.Count("Orvane error (B0040)"), 2);
  s.SetLayerView(c, 0, bad, 2, nullptr, nullptr, 0);
  EXPECT_EQ(rec.Count("Orvane error (B0041)"), 1);
  EXPECT_EQ(s._ViewC[0].kindN, 2) << "an unknown kind is kept in the list all the same";
  // A stack with room for fewer references than there are visible objects: the level's error for each one that
  // does not fit, and nothing written past the end.
  KvLayerView<KvCamera>& view = s._ViewC[0];
  view.refs.Reserve(4);
  size_t cap = view.refs.Capacity();
  ASSERT_LT(cap + 3, size_t(KV_SCENE_MOVING_MAX));
  Geometry g;
  g.Square(0, 0, 1);
  std::vector<float> mats(16 * (cap + 3));
  s.Begin();
  for (size_t i = 0; i < cap + 3; ++i) {
    KvSetTranslate4Matrix(&mats[16 * i], 40, 40, 0);  // all in one cell
    FileGeometry(s, g, KV_SCENE_OBJ_MOVING, &mats[16 * i]);
  }
  s.End();
  s.SetDynamic();
  rec.Clear();
  s.SetLayerView(c, 0, kinds, 1, nullptr, nullptr, 0);
  EXPECT_EQ(view.refs.Count(), cap);
  EXPECT_EQ(rec.Count("Orvane error (B0052)"), 2) << "moving objects before the last of their range";
  EXPECT_EQ(rec.Count("Orvane error (B0053)"), 1) << "the last of the range";
  for (const ErrorRecord& r : rec.records()) EXPECT_EQ(r.kind, 1u) << "fatal kind";
}
