/*
 * Builds small scenes and checks the grid's bookkeeping, its batches, the splitting of large
 * objects and recolouring. Objects are filed or removed between Begin and End, and the checks on
 * batches run after End, which brings the buffers up to date. Two helpers carry the invariants:
 * ExpectReachable compares the cell ranges with the object lists, and ExpectDrawnOnce looks for a
 * single source of drawing per static object along its path through the four grid levels. The
 * split tests also call the splitter directly, to look at its parts before they become records.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

#include "base/kvmatrix.h"
#include "engine_test_util.h"
#include "gl/kvglindex.h"
#include "gl/kvglvertex.h"
#include "scene/kvpalette.h"
#include "scene_fixture.h"

namespace {

// Every object of every list lies in exactly one range, its own cell's, and ranges are contiguous runs.
void ExpectReachable(KvScene& s) {
  // Two passes per kind: the first walks the ranges cell by cell and counts how often each object
  // is met, the second walks the whole list and wants a count of exactly one.
  for (uint32_t kind = 0; kind < 3; ++kind) {
    KvScene::ObjectList& list = kind == 0 ? s._Static : kind == 1 ? s._Moving : s._Instance;
    std::map<KvSceneObjectIt, int> seen;
    for (uint32_t c = 0; c < s._SG3._N; ++c)
      for (uint32_t l = 0; l < s._LayerN; ++l) {
        KvSceneCellD& d = s._SG3._Cells[c];
        if (!d.first[kind][l]) {
          EXPECT_EQ(d.last[kind][l], nullptr);
          continue;
        }
        int n = 0;
        KvSceneObjectIt it = d.first[kind][l];
        // The loop breaks on the last object before stepping on, so a null `it` afterwards means
        // the chain ended without meeting it.
        for (; it; it = it->next) {
          ++seen[it];
          EXPECT_EQ(it->element.layer, l);
          // Cells are stored row by row, so the index is y * stride + x; an object filed under
          // another cell's range fails here.
          EXPECT_EQ(it->element.cell.y * s._SG3._Stride + it->element.cell.x, c);
          ++n;
          if (it == d.last[kind][l]) break;
        }
        ASSERT_NE(it, nullptr) << "the range's last object follows its first";
      }
    uint32_t count = 0;
    for (auto it = list.Head(); it; it = it->next) {
      ++count;
      // An object missing from the ranges gets a fresh count of 0 from the map, and one reached
      // through two ranges has 2, so both errors show.
      EXPECT_EQ(seen[it], 1) << "kind " << kind;
    }
    EXPECT_EQ(count, list.Count());
  }
}

// Every static object with indices is drawn by exactly one thing: one batch on its cell path, or its own buffers.
void ExpectDrawnOnce(KvScene& s) {
  for (auto it = s._Static.Head(); it; it = it->next) {
    KvSceneObject& o = it->element;
    uint32_t x = o.cell.x, y = o.cell.y, l = o.layer;
    // Coordinates halve at each coarser level: an object in SG3 cell (7, 5) looks at SG2 (3, 2),
    // SG1 (1, 1) and SG0 (0, 0). A sum of 0 would leave it undrawn, 2 or more would draw it twice.
    int sources = (s._SG3.At(x, y).rec[l].vo != nullptr) + (s._SG2.At(x >> 1, y >> 1).rec[l].vo != nullptr) +
                  (s._SG1.At(x >> 2, y >> 2).rec[l].vo != nullptr) + (s._SG0.At(x >> 3, y >> 3).rec[l].vo != nullptr) +
                  (o.recN > 0);
    EXPECT_EQ(sources, 1) << "object at cell " << x << "," << y;
  }
}

// Empty callbacks that only serve to give objects different materials; the rebuild tests file MatA
// with argument 1 and MatB with 2.
void MatA(long, unsigned long&) {}
void MatB(long, unsigned long&) {}

}  // namespace

TEST(SceneGrid, ConstructionLaysOutFourLevelsAndCellSizes) {
  SceneFixture f(0);
  float box[6] = {0, 0, 0, 80, 40, 5};
  // The fixture has already constructed this scene over a box of size 0, so this second Construct
  // must replace that layout.
  f.scene.Construct(SceneFixture::kFormats, 5, SceneFixture::kKinds, 3, 1, 1, box);
  EXPECT_EQ(f.scene._SG0._N, 1u);
  EXPECT_EQ(f.scene._SG1._N, 4u);
  EXPECT_EQ(f.scene._SG2._N, 16u);
  // Each level has four times the cells of the one above, so SG3 is 8 by 8 and its cells measure
  // 80 / 8 = 10 by 40 / 8 = 5.
  EXPECT_EQ(f.scene._SG3._N, 64u);
  EXPECT_FLOAT_EQ(f.scene._CellW, 10.0f);
  EXPECT_FLOAT_EQ(f.scene._CellH, 5.0f);
  EXPECT_EQ(f.scene._MaxVtx, 65536u);
  f.scene.Remove(nullptr);
  EXPECT_FLOAT_EQ(f.scene._CellW, 10.0f) << "a null box keeps the cell size";
  // A flat layer gets a box 2e-6 thick.
  Geometry g;
  g.Square(5, 5, 1, 3);
  f.scene.Begin();
  FileGeometry(f.scene, g);
  f.scene.End();
  const float* box0 = f.scene.GetBBox(0);
  // Floats near 3 lie about 2.4e-7 apart, so the thickness is a multiple of that; 8 steps give
  // 1.907e-6, the one multiple within the tolerance.
  EXPECT_NEAR(box0[5] - box0[2], 2e-6f, 1e-7f);
  EXPECT_FLOAT_EQ(box0[3] - box0[0], 1.0f);
  f.scene.HideLayer(2);
  // Hidden is a flag and not a counter: two hides are undone by one show.
  f.scene.HideLayer(2);
  f.scene.ShowLayer(2);
  EXPECT_EQ(f.scene._Hidden[2], 0u);
}

TEST(SceneGrid, FilingAndRemovalKeepEveryObjectReachable) {
  SceneFixture f;
  KvScene& s = f.scene;
  std::mt19937 rng(7);
  // Positions run 20 past the 0 to 80 box on both sides, so objects clamped into the border cells
  // are covered too.
  std::uniform_real_distribution<float> pos(-20, 100);
  std::vector<Geometry> geo(300);
  std::vector<KvSceneObjectIt> objects;
  // Sized once for all objects, because the scene keeps the matrix pointers it is given and a
  // reallocation would leave them dangling.
  std::vector<float> matrices(16 * 300, 0);
  s.Begin();
  for (size_t i = 0; i < geo.size(); ++i) {
    geo[i].Square(pos(rng), pos(rng), 1);
    // Of every five objects three are static, one is moving and one instanced, which makes 180, 60
    // and 60 of the 300. The clone calls below rely on this: index 9 is instanced, 3 moving and 0
    // static.
    uint32_t kind = i % 5 == 3 ? 1 : i % 5 == 4 ? 2 : 0;
    float* m = &matrices[16 * i];
    KvIdentity4Matrix(m);
    uint32_t layer = i % 7 == 0 ? 3 : 0;
    KvSceneObjectIt it = FileGeometry(s, geo[i], kind, kind ? m : nullptr, nullptr, -1, layer);
    ASSERT_NE(it, nullptr);
    objects.push_back(it);
  }
  s.End();
  ExpectReachable(s);
  ExpectDrawnOnce(s);
  // Clones of instanced objects.
  for (size_t i = 4; i < 60; i += 5) ASSERT_NE(s.Clonate(objects[i], &matrices[16 * (i - 1)]), nullptr);
  EXPECT_EQ(s.Clonate(objects[0], nullptr), nullptr) << "static objects are not cloned";
  EXPECT_EQ(s.Clonate(objects[3], nullptr), nullptr) << "moving objects are not cloned";
  KvSceneObjectIt clone = s.Clonate(objects[9], nullptr);
  EXPECT_EQ(s.Clonate(clone, nullptr), nullptr) << "a clone is not cloned again";
  ExpectReachable(s);

  // Remove every other object, in a shuffled order.
  std::vector<size_t> order(objects.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), rng);
  ErrorRecorder rec;
  s.Begin();
  // Sub takes the iterator by reference and nulls it, so the removed entries of `objects` must not
  // be used again.
  for (size_t k = 0; k < order.size() / 2; ++k) s.Sub(objects[order[k]]);
  s.End();
  EXPECT_TRUE(rec.records().empty());
  ExpectReachable(s);
  ExpectDrawnOnce(s);
  EXPECT_EQ(s._Static.Count() + s._Moving.Count() + s._Instance.Count(), s.ObjectCount());
  // Clones whose source went are no longer shown with its buffers.
  std::set<KvSceneObjectIt> live;
  // The live set is complete before sources are looked up, since a clone may stand ahead of its
  // source in the list.
  for (auto it = s._Instance.Head(); it; it = it->next) live.insert(it);
  for (auto it = s._Instance.Head(); it; it = it->next) {
    if (it->element.source) {
      EXPECT_EQ(live.count(it->element.source), 1u);
    }
  }
}

TEST(SceneGrid, CellRangesAdjacencyClampingAndOversizedObjects) {
  SceneFixture f;
  KvScene& s = f.scene;
  Geometry a, b, c, out;
  a.Square(1, 1, 1);
  b.Square(50, 50, 1);
  c.Square(2, 2, 1);
  out.Square(-30, 200, 1);
  s.Begin();
  KvSceneObjectIt ia = FileGeometry(s, a), ib = FileGeometry(s, b), ic = FileGeometry(s, c);
  KvSceneObjectIt io = FileGeometry(s, out);
  // b was filed between the two, so a plain append would put it after a; c has to be inserted
  // behind the last object of its cell's range.
  EXPECT_EQ(ia->next, ic) << "same cell: the second right after the first";
  // The square starts at x = -30 and y = 200, outside the box, and is clamped to column 0 and row
  // 7 instead of being refused.
  EXPECT_EQ(io->element.cell.x, 0);
  EXPECT_EQ(io->element.cell.y, 7);
  (void)ib;
  // Half the batch limit stays static; one more vertex files the object as instanced and oversized.
  Geometry big, edge;
  for (int i = 0; i < 32769; ++i) big.Add(10 + (i % 100) * 0.01f, 10, 1);
  // Three indices are enough, as the vertex count alone decides whether the object becomes
  // instanced.
  big.tri = {0, 1, 2};
  for (int i = 0; i < 32768; ++i) edge.Add(30, 30 + (i % 100) * 0.01f, 1);
  edge.tri = {0, 1, 2};
  float m[16];
  KvIdentity4Matrix(m);
  KvSceneObjectIt ibig = FileGeometry(s, big, 0, m);
  KvSceneObjectIt iedge = FileGeometry(s, edge, 0, m);
  EXPECT_EQ(ibig->element.kind, 2u);
  // Both objects were filed as static with a matrix. The one turned into an instance keeps it,
  // while the one that stays static drops it.
  EXPECT_EQ(ibig->element.mPtr, m);
  EXPECT_EQ(s._Big.Count(), 1u);
  EXPECT_EQ(iedge->element.kind, 0u);
  EXPECT_EQ(iedge->element.mPtr, nullptr);
  s.HideLayer(0);
  EXPECT_EQ(ibig->element.hidden, 1u);
  s.ShowLayer(0);
  s.End();
  // Removing the first of several makes its successor first; removing the only one empties the range.
  KvSceneCellD& cell = s._SG3.At(0, 0);
  s.Begin();
  s.Sub(ia);
  EXPECT_EQ(ia, nullptr);
  // Must be compared before ic is removed, because Sub nulls that iterator as well.
  EXPECT_EQ(cell.first[0][0], ic);
  s.Sub(ic);
  EXPECT_EQ(cell.first[0][0], nullptr);
  EXPECT_EQ(cell.last[0][0], nullptr);
  s.Sub(ibig);
  EXPECT_EQ(s._Big.Count(), 0u);
  s.End();
  ExpectReachable(s);

  // Full lists refuse more.
  std::vector<Geometry> g(1025);
  std::vector<float> mats(16 * 1025);
  int accepted = 0;
  for (int i = 0; i < 1025; ++i) {
    g[i].Square(5, 5, 1);
    // The list holds no moving objects yet, so 1,024 fit and the last is refused; FileGeometry
    // then returns null before adding any indices.
    accepted += FileGeometry(s, g[i], 1, &mats[16 * i]) != nullptr;
  }
  EXPECT_EQ(accepted, 1024);
  EXPECT_EQ(s.AddVertex(6, 0, g[0].box, nullptr, nullptr, nullptr, 0), nullptr) << "layer outside the count";
  EXPECT_EQ(s.AddVertex(0, 3, g[0].box, nullptr, nullptr, nullptr, 0), nullptr) << "unknown kind";
}

TEST(SceneGrid, AnInconsistentRangeIsReportedAndRepaired) {
  SceneFixture f;
  KvScene& s = f.scene;
  Geometry a, b;
  a.Square(1, 1, 1);
  b.Square(60, 60, 1);
  s.Begin();
  KvSceneObjectIt ia = FileGeometry(s, a), ib = FileGeometry(s, b);
  s.End();
  // Corrupt: the first object claims the second's cell.
  KvSceneCellUV right = ib->element.cell;
  KvSceneCellUV wrong = ia->element.cell;
  // Only the field changes: the range of cell (0, 0) still points at the object, while its own
  // cell now reads (6, 6). Sub has to clear the old range and leave b's alone.
  ia->element.cell = right;
  ErrorRecorder rec;
  s.Begin();
  s.Sub(ia);
  s.End();
  EXPECT_EQ(rec.Count("Orvane error (B0009)"), 1);
  EXPECT_EQ(s._SG3.At(wrong.x, wrong.y).first[0][0], nullptr) << "no range keeps the removed object";
  EXPECT_EQ(s._SG3.At(right.x, right.y).first[0][0], ib);
}

TEST(SceneRebuild, OnlyChangedSubtreesAreRebuiltAndEveryObjectStaysDrawn) {
  SceneFixture f;
  KvScene& s = f.scene;
  Geometry a, b, c;
  a.Square(1, 1, 1);    // SG3 (0, 0)
  b.Square(71, 71, 1);  // SG3 (7, 7)
  s.Begin();
  FileGeometry(s, a, 0, nullptr, MatA, 1);
  FileGeometry(s, b, 0, nullptr, MatA, 1);
  s.End();
  // Same material everywhere: one batch for the whole layer, at SG0.
  ASSERT_NE(s._SG0.At(0, 0).rec[0].vo, nullptr);
  EXPECT_EQ(s._SG0.At(0, 0).rec[0].vo->_Count, 8u);
  ExpectDrawnOnce(s);
  // Another material in the far corner: the SG0 batch goes, the untouched corner gets its own batch back.
  uint32_t before = s._Stamp;
  s.Begin();
  c.Square(72, 72, 1);
  // At (72, 72) this lands in SG3 cell (7, 7) beside b. The mix of materials rules out a batch
  // there and in the cells above it, SG2 (3, 3), SG1 (1, 1) and SG0 (0, 0), but SG1 (0, 0) is off
  // that path.
  FileGeometry(s, c, 0, nullptr, MatB, 2);
  s.End();
  EXPECT_EQ(s._SG0.At(0, 0).rec[0].vo, nullptr);
  EXPECT_NE(s._SG1.At(0, 0).rec[0].vo, nullptr) << "the untouched quarter is batched at SG1";
  EXPECT_EQ(s._SG1.At(0, 0).stamp[0], before) << "and was not stamped by the build";
  EXPECT_EQ(s._SG3.At(7, 7).rec[0].uniform, 0u);
  EXPECT_EQ(s._SG3.At(7, 7).rec[0].vo, nullptr) << "mixed materials are never batched";
  ExpectDrawnOnce(s);
  // A later build that touches only the far corner leaves the SG1 batch of the near quarter in place.
  KvGLServerVertexObject* kept = s._SG1.At(0, 0).rec[0].vo;
  Geometry d;
  d.Square(70, 70, 1);
  s.Begin();
  FileGeometry(s, d, 0, nullptr, MatB, 2);
  s.End();
  EXPECT_EQ(s._SG1.At(0, 0).rec[0].vo, kept);
  ExpectDrawnOnce(s);
  // A build that only adds a moving object keeps every static batch.
  Geometry mv;
  mv.Square(40, 40, 1);
  float m[16];
  KvIdentity4Matrix(m);
  s.Begin();
  KvSceneObjectIt moving = FileGeometry(s, mv, 1, m);
  s.End();
  EXPECT_EQ(s._SG1.At(0, 0).rec[0].vo, kept);
  EXPECT_EQ(moving->element.recN, 1u);
  // Moving objects have their own record and take no part in batches; the mark in the top cell
  // shows that one lies below it.
  EXPECT_NE(s._SG0.At(0, 0).dynMark[0], 0u);
}

TEST(SceneRebuild, BatchLimitIsExclusiveAndSplitsRespectIt) {
  SceneFixture f;
  KvScene& s = f.scene;
  // Four objects of 16,384 vertices in one SG3 cell: 65,536 in all, never batched.
  std::vector<Geometry> g(4);
  s.Begin();
  for (auto& x : g) {
    // Coordinates stay between 1 and 2.27, so all four objects share SG3 cell (0, 0). Each has
    // fewer than 32,768 vertices and therefore remains static.
    for (int i = 0; i < 16384; ++i) x.Add(1 + (i % 128) * 0.01f, 1 + (i / 128) * 0.01f, 1);
    for (uint16_t i = 0; i + 2 < 16384; i += 3) x.tri.insert(x.tri.end(), {i, uint16_t(i + 1), uint16_t(i + 2)});
    FileGeometry(s, x);
  }
  s.End();
  for (uint32_t lv = 0; lv < 4; ++lv) EXPECT_EQ(s.CellU(lv, 0, 0).rec[0].vo, nullptr) << "level " << lv;
  // With no batch at any level, each object falls back to one record of its own.
  for (auto it = s._Static.Head(); it; it = it->next) EXPECT_EQ(it->element.recN, 1u);
  ExpectDrawnOnce(s);
}

TEST(SceneSplit, ObjectsAreSplitIntoPartsOfAtMostTheLimit) {
  SceneFixture f;
  KvScene& s = f.scene;
  // Quads only, all disjoint: 100,000 vertices give parts of 65,536 and 34,464.
  Geometry q;
  for (int i = 0; i < 100000; ++i) q.Add(float(i % 300) * 0.1f, float(i / 300) * 0.1f, 1);
  // Indices up to 99,999 don't fit in 16 bits, so the source is 32-bit; after the split each part
  // can count from 0 again.
  std::vector<uint32_t> quads(100000);
  for (uint32_t i = 0; i < 100000; ++i) quads[i] = i;
  KvSceneLayerScan scan = {};
  scan.vtx = q.v.data();
  scan.vtxN = 100000;
  scan.format = 0x100d;
  scan.src[1] = {quads.data(), 100000, 0, 18};  // 32-bit quads
  KvSceneLayerScan parts[64];
  uint32_t m = 0;
  s.BeginSplitObjectScan(scan, parts, m);
  ASSERT_EQ(m, 2u);
  // 65,536 is divisible by 4, so 16,384 whole quads fill the first part exactly and 8,616 quads
  // are left for the second.
  EXPECT_EQ(parts[0].vtxN, 65536u);
  EXPECT_EQ(parts[0].src[1].count, 65536u);
  EXPECT_EQ(parts[1].vtxN, 34464u);
  EXPECT_EQ(parts[1].src[1].flags, 17u) << "16-bit quads in every part";
  EXPECT_EQ(static_cast<const uint16_t*>(parts[1].src[1].data)[0], 0);
  s.EndSplitObjectScan();

  // Through the scene: 65,536 vertices make one record, 65,537 two.
  for (uint32_t n : {65536u, 65537u}) {
    Geometry g;
    for (uint32_t i = 0; i < n; ++i) g.Add(float(i % 256) * 0.1f, float(i / 256) * 0.1f, 1);
    std::vector<uint32_t> tri;
    for (uint32_t i = 0; i + 2 < n; i += 3) tri.insert(tri.end(), {i, i + 1, i + 2});
    // The loop can stop short of the last vertex: with 65,536 it ends at 65,534. This triangle
    // makes sure that vertex n - 1 is used.
    tri.insert(tri.end(), {n - 1, 0, 1});
    float mat[16];
    KvIdentity4Matrix(mat);
    s.Begin();
    KvSceneObjectIt it = s.AddVertex(0, 2, g.box, mat, nullptr, g.v.data(), n);
    // The final 2 goes with uint32_t indices; FileGeometry passes 0 for its uint16_t ones.
    ASSERT_TRUE(s.AddIndex(0, it, tri.data(), uint32_t(tri.size()), 2));
    s.End();
    EXPECT_EQ(it->element.recN, n == 65536 ? 1u : 2u);
    uint32_t total = 0;
    for (uint32_t r = 0; r < it->element.recN; ++r) {
      EXPECT_LE(it->element.rec[r].vo->_Count, 65536u);
      // The data is counted in bytes and the records hold 16-bit indices, hence the division by 2.
      total += it->element.rec[r].idx[0].io->_Data.Count() / 2;
    }
    EXPECT_EQ(total, tri.size()) << "every triangle kept";
    s.Begin();
    s.Sub(it);
    s.End();
  }
}

TEST(SceneSplit, SharedVerticesAreCopiedAndEarlierPartsKeepTheirOwnArea) {
  SceneFixture f(80, 62);
  KvScene& s = f.scene;
  ASSERT_EQ(s._MaxVtx, 62u);
  Geometry g;
  // The x coordinate equals the vertex's index, so reading a position back from a part tells which
  // original vertex was put there.
  for (int i = 0; i < 70; ++i) g.Add(float(i), 0, 0);
  std::vector<uint16_t> tri, line;
  // Twenty disjoint triangles use 60 of the 62 places, and a further one with three new vertices
  // would need 63.
  for (uint16_t t = 0; t < 20; ++t) tri.insert(tri.end(), {uint16_t(3 * t), uint16_t(3 * t + 1), uint16_t(3 * t + 2)});
  tri.insert(tri.end(), {60, 61, 62});  // opens part 1
  tri.insert(tri.end(), {62, 63, 0});   // shares vertices with both parts
  line.insert(line.end(), {5, 69});     // back into part 0, which has room for two
  KvSceneLayerScan scan = {};
  scan.vtx = g.v.data();
  scan.vtxN = 70;
  scan.format = 0x100d;
  scan.src[0] = {tri.data(), uint32_t(tri.size()), 0, 9};
  scan.src[2] = {line.data(), uint32_t(line.size()), 0, 5};
  KvSceneLayerScan parts[64];
  uint32_t m = 0;
  s.BeginSplitObjectScan(scan, parts, m);
  ASSERT_EQ(m, 2u);
  // The 60 triangle vertices plus a copy of 69; vertex 5 was already there.
  EXPECT_EQ(parts[0].vtxN, 61u);
  EXPECT_EQ(parts[1].vtxN, 5u) << "60, 61, 62, 63 and a copy of 0";
  auto pos = [&](const KvSceneLayerScan& p, uint32_t v) {
    return reinterpret_cast<const Geometry::Vtx*>(static_cast<const unsigned char*>(p.vtx))[v].p[0];
  };
  EXPECT_FLOAT_EQ(pos(parts[1], 0), 60.0f) << "the later part's area is untouched";
  EXPECT_FLOAT_EQ(pos(parts[1], 4), 0.0f);
  ASSERT_EQ(parts[0].src[2].count, 2u);
  const uint16_t* l = static_cast<const uint16_t*>(parts[0].src[2].data);
  // Indices in a part are local to it, so they are checked through the positions they lead to and
  // not by value.
  EXPECT_FLOAT_EQ(pos(parts[0], l[0]), 5.0f);
  EXPECT_FLOAT_EQ(pos(parts[0], l[1]), 69.0f);
  EXPECT_EQ(parts[0].src[2].flags, 5u);
  s.EndSplitObjectScan();

  // More than 64 parts: no records at all.
  Geometry huge;
  // These 3,969 vertices make 1,323 disjoint triangles. A part of 62 holds only 20 of them, so at
  // least 67 parts would be needed.
  for (uint32_t i = 0; i < 64 * 62 + 1; ++i) huge.Add(1, 1, 1);
  std::vector<uint16_t> ht;
  for (uint16_t i = 0; size_t(i) + 2 < huge.v.size(); i += 3) ht.insert(ht.end(), {i, uint16_t(i + 1), uint16_t(i + 2)});
  ht.insert(ht.end(), {uint16_t(huge.v.size() - 1), 0, 1});
  float mat[16];
  KvIdentity4Matrix(mat);
  s.Begin();
  KvSceneObjectIt it = s.AddVertex(0, 2, huge.box, mat, nullptr, huge.v.data(), uint32_t(huge.v.size()));
  s.AddIndex(0, it, ht.data(), uint32_t(ht.size()), 0);
  Geometry noIndex;
  noIndex.Add(1, 1, 1);
  KvSceneObjectIt bare = s.AddVertex(0, 2, noIndex.box, mat, nullptr, noIndex.v.data(), 1);
  s.End();
  // The object is still filed and its iterator valid; only its records are absent.
  EXPECT_EQ(it->element.recN, 0u);
  EXPECT_EQ(bare->element.recN, 0u) << "vertices without indices get no buffers";
}

namespace {
int gCalls = 0;
void Identity(const unsigned char* in, unsigned char* out) {
  // The counter is shared by all calls, so the test sets it to 0 before each recolouring it
  // measures.
  ++gCalls;
  out[0] = in[0];
  out[1] = in[1];
  out[2] = in[2];
}
}  // namespace

TEST(SceneRecolour, EveryVertexIsRecolouredOnceAndPalettesMapColours) {
  SceneFixture f;
  KvScene& s = f.scene;
  Geometry a, b, mixed;
  a.Square(1, 1, 1);
  b.Square(12, 1, 1);  // same SG1 cell as a: batched together
  float m[16];
  KvIdentity4Matrix(m);
  s.Begin();
  FileGeometry(s, a);
  FileGeometry(s, b);
  KvSceneObjectIt inst = FileGeometry(s, a, 2, m);
  s.Clonate(inst, m);
  s.End();
  // A copy of all 8 vertices at 36 bytes each, since recolouring writes into the batch's own
  // buffer.
  std::vector<unsigned char> bytes(s._SG0.At(0, 0).rec[0].vo->GetFirstPtr(),
                                   s._SG0.At(0, 0).rec[0].vo->GetFirstPtr() + 8 * 36);
  gCalls = 0;
  s.ChangeLayerPalette(0, Identity);
  EXPECT_EQ(gCalls, 12) << "8 batched vertices and the instance's 4; the clone has none of its own";
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), s._SG0.At(0, 0).rec[0].vo->GetFirstPtr()));
  gCalls = 0;
  s.ChangeLayerPalette(3, Identity);
  EXPECT_EQ(gCalls, 0);

  // The palette: (200, 20, 30) appears twice; bytes take the later entry, floats the earlier.
  unsigned char prev[3][3] = {{200, 20, 30}, {1, 2, 3}, {200, 20, 30}};
  unsigned char next[3][3] = {{10, 11, 12}, {4, 5, 6}, {90, 91, 92}};
  KvChangeScenePalette(s, prev, next, 3, 3, 0, 1);
  // The colour follows 3 + 3 + 2 floats, at byte 32 of the vertex. The pointer is read again after
  // the next palette change, which works in place.
  const unsigned char* c = s._SG0.At(0, 0).rec[0].vo->GetFirstPtr() + 32;
  EXPECT_EQ(c[0], 90);
  EXPECT_EQ(c[2], 92);
  EXPECT_EQ(c[3], 255) << "alpha stays";
  // Both entries stand for the bytes (90, 91, 92) that the first change left behind. The earlier
  // one wins, giving 0.2 * 255 = 51; the later would give 255.
  float fprev[2][3] = {{90 / 255.f + 1e-4f, 91 / 255.f + 1e-4f, 92 / 255.f + 1e-4f}, {90 / 255.f, 91 / 255.f, 92 / 255.f}};
  float fnext[2][3] = {{0.2f, 0.2f, 0.2f}, {1, 1, 1}};
  KvChangeScenePalette(s, fprev, fnext, 2, 12, 1, 1);
  EXPECT_EQ(c[0], 51);
  // Colours that share a bucket are told apart.
  __tvPaletteHashFx fx;
  // These two colours differ in each channel yet fall into the same bucket, so a lookup that
  // stopped at the bucket would mix them up.
  EXPECT_EQ(fx((16u << 16) | (32u << 8) | 64u), 74u);
  EXPECT_EQ(fx((17u << 16) | (33u << 8) | 65u), 74u);
  unsigned char p2[2][3] = {{16, 32, 64}, {17, 33, 65}}, n2[2][3] = {{0, 0, 0}, {7, 7, 7}};
  Geometry g;
  g.v.push_back({{1, 1, 1}, {0, 0, 1}, {0, 0}, {17, 33, 65, 255}});
  g.v.push_back({{2, 1, 1}, {0, 0, 1}, {0, 0}, {99, 33, 65, 255}});
  g.v.push_back({{2, 2, 1}, {0, 0, 1}, {0, 0}, {16, 32, 64, 255}});
  g.tri = {0, 1, 2};
  // The vertices were pushed without Add, which normally grows the box, so it is set by hand.
  for (int i = 0; i < 3; ++i) g.box[i] = 1, g.box[i + 3] = 2;
  // Empties the scene, so the SG0 batch read below holds just the three vertices of g.
  s.Remove(nullptr);
  s.Begin();
  FileGeometry(s, g);
  s.End();
  KvChangeScenePalette(s, p2, n2, 2, 3, 0, 1);
  const unsigned char* v = s._SG0.At(0, 0).rec[0].vo->GetFirstPtr();
  EXPECT_EQ(v[32], 7);
  EXPECT_EQ(v[36 + 32], 99) << "a colour not in the palette keeps its value";
  EXPECT_EQ(v[72 + 32], 0);
}

TEST(SceneRebuild, ARemovalOutsideABuildIsRebuiltByTheNextOne) {
  SceneFixture f;
  KvScene& s = f.scene;
  Geometry a, b;
  a.Square(1, 1, 1);
  b.Square(3, 3, 1);
  s.Begin();
  KvSceneObjectIt ia = FileGeometry(s, a);
  FileGeometry(s, b);
  s.End();
  ASSERT_EQ(s._SG0.At(0, 0).rec[0].vo->_Count, 8u);
  s.Sub(ia);  // no build open
  // This build files nothing itself, so it can only drop the removed square if the earlier Sub
  // left its cells marked as changed.
  s.Begin();
  s.End();
  ASSERT_NE(s._SG0.At(0, 0).rec[0].vo, nullptr);
  EXPECT_EQ(s._SG0.At(0, 0).rec[0].vo->_Count, 4u) << "the removed square is no longer drawn";
  ExpectDrawnOnce(s);
}
