/*
 * Checks how polygons and edges given corner by corner become objects. Corners go to staging
 * areas, opaque and transparent apart, which the tests inspect while the object is still open.
 * tvEndObject then turns the staging into object parts, found by identifier in global tables. The
 * order is scene, object, polygon, corners, each closed in reverse. Some tests set the global
 * counters by hand to reach a limit quickly and must put them back before the object or the test
 * ends.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "api/tavrel.h"
#include "api/tvobjects.h"
#include "api/tvstaging.h"
#include "engine_test_util.h"
#include "gl_fixture.h"

// The scene stays open for the whole test, so a body only opens and closes objects. TearDown ends
// the scene before resetting it, so that no object passes to the next test.
class EngineIntake : public EngineGL {
 protected:
  void SetUp() override {
    EngineGL::SetUp();
    ASSERT_EQ(tvBeginEngine(), 1);
    const float box[6] = {-5, -5, -5, 5, 5, 5};
    tvInitScene(box);
    tvResetScene(nullptr);
    tvBeginScene();
  }
  void TearDown() override {
    tvEndScene();
    tvResetScene(nullptr);
    EngineGL::TearDown();
  }
  // Leaves the object open, and the caller has to close it with tvEndObject. The type is 0 for
  // static, 1 for moving and 2 for instanced, and 0.5 is the crease angle for smoothing.
  static int Open(int quadTesselate = 1, int type = 0) {
    int id = -1;
    tvBeginObject(&id, 0, type, nullptr, nullptr, 0.001f, quadTesselate, 0.5f, -1);
    return id;
  }
  // One alpha serves all corners, so a polygon made here is either wholly opaque or has no opaque
  // corner.
  static void Poly(std::initializer_list<std::array<float, 3>> corners, float alpha = 1.0f) {
    tvBeginPoly();
    for (const auto& c : corners) tvVertexPCA(c[0], c[1], c[2], 0.5f, 0.5f, 0.5f, alpha);
    tvEndPoly();
  }
};

TEST_F(EngineIntake, TriangleNormalFollowsCornerOrder) {
  Open();
  tvBeginPoly();
  tvVertexPC(0, 0, 0, 1, 0, 0);
  tvVertexPC(1, 0, 0, 1, 0, 0);
  tvVertexPC(0, 1, 0, 1, 0, 0);
  tvEndPoly();
  // Read before tvEndObject, while the polygon is still in staging. The edges (1, 0, 0) and (0, 1,
  // 0) have the cross product (0, 0, 1), which is the normal expected.
  ASSERT_EQ(__VtxProf.PolyCount(), 1u);
  EXPECT_EQ(__VtxProf.Poly(0).kind, 1);
  EXPECT_NEAR(__VtxProf.Poly(0).n[2], 1.0f, 1e-6);
  tvEndObject();
  EXPECT_EQ(tvGetSceneTriangleSize(), 1);
}

TEST_F(EngineIntake, QuadsStayQuadsUnlessConcave) {
  struct Case {
    int tesselate;
    bool concave;
    uint32_t polys;
    int firstKind;  // 0 quad, 1 triangle
  } cases[] = {{1, false, 1, 0}, {1, true, 2, 1}, {0, false, 1, 0}, {0, true, 1, 0}};
  for (const Case& c : cases) {
    Open(c.tesselate);
    // The corner (0.5, 0.5) lies inside the triangle of the other three, as its x + y is 1 and not
    // 2. The quad is therefore concave and splits in two, unless the tesselation argument is 0.
    if (c.concave) Poly({{{0, 0, 0}}, {{2, 0, 0}}, {{0.5f, 0.5f, 0}}, {{0, 2, 0}}});
    else Poly({{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}, {{0, 1, 0}}});
    EXPECT_EQ(__VtxProf.PolyCount(), c.polys) << c.tesselate << " " << c.concave;
    if (__VtxProf.PolyCount()) { EXPECT_EQ(__VtxProf.Poly(0).kind, c.firstKind); }
    tvEndObject();
  }
  // A pentagon is split into triangles.
  Open();
  // Five corners make 5 - 2 = 3 triangles.
  Poly({{{0, 0, 0}}, {{2, 0, 0}}, {{3, 1, 0}}, {{1, 2, 0}}, {{-1, 1, 0}}});
  EXPECT_EQ(__VtxProf.PolyCount(), 3u);
  tvEndObject();
}

TEST_F(EngineIntake, TransparencyRouting) {
  int id = Open();
  Poly({{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}});
  EXPECT_EQ(__VtxProf.PolyCount(), 1u);
  tvBeginPoly();
  tvVertexPCA(0, 0, 1, 1, 1, 1, 1);
  tvVertexPCA(1, 0, 1, 1, 1, 1, 0.5f);
  tvVertexPCA(0, 1, 1, 1, 1, 1, 1);
  tvEndPoly();
  EXPECT_EQ(__VtxProf.PolyCount(), 1u) << "one corner of alpha 0.5 sends the polygon to the transparent part";
  EXPECT_EQ(__VtxProfT.PolyCount(), 1u);
  // The last corner without alpha decides.
  const float xyz[9] = {0, 0, 2, 1, 0, 2, 0, 1, 2};
  // The stride is in bytes: three floats of 4 bytes, packed without gaps.
  tvVertexArray(xyz, 3, 12);
  tvBeginPoly();
  tvVertexICA(0, 1, 1, 1, 0.5f);
  tvVertexICA(1, 1, 1, 1, 0.5f);
  // This call carries no alpha. The polygon goes to the opaque part although the two corners
  // before it had 0.5.
  tvVertexIC(2, 1, 1, 1);
  tvEndPoly();
  EXPECT_EQ(__VtxProf.PolyCount(), 2u);
  tvEndObject();
  // One object may own both parts, each with its own entry under the same identifier.
  EXPECT_NE(__ObjIt[id], nullptr);
  EXPECT_NE(__TObjIt[id], nullptr);
  EXPECT_EQ(__IsTObj[id], 1);
}

TEST_F(EngineIntake, CornerAndEdgeLimitsAndIndicesOutsideTheArray) {
  ErrorRecorder errors;
  Open();
  std::vector<float> xyz(3 * 1100);
  // 1100 steps of 0.0057 make 6.27, just short of a full circle, so no two points coincide.
  for (int i = 0; i < 1100; ++i) {
    xyz[3 * i] = std::cos(i * 0.0057f);
    xyz[3 * i + 1] = std::sin(i * 0.0057f);
  }
  tvVertexArray(xyz.data(), 1100, 12);
  tvBeginPoly();
  // One corner more than the 1024 allowed. The last is reported and dropped, and the final slot
  // keeps index 1023.
  for (unsigned i = 0; i < 1025; ++i) tvVertexICA(i, 1, 1, 1, 1);
  EXPECT_EQ(errors.Count("Tavrel error (G0045)"), 1);
  EXPECT_EQ(__VtxN, 1024u);
  EXPECT_EQ(__IXYZ[1023], 1023u);
  // Beginning again without tvEndPoly abandons the oversized polygon, so it does not add to the
  // count checked below.
  tvBeginPoly();
  tvVertexIC(0, 1, 1, 1);
  tvVertexIC(1, 1, 1, 1);
  tvVertexIC(5000, 1, 1, 1);  // beyond the vertex array: the polygon is refused
  tvEndPoly();
  EXPECT_EQ(__VtxProf.PolyCount(), 0u);

  tvCreateEdge(0, 0, 0, 1.0f, 0.5f, 0.0f, 1, 1, 1, 0, 0, 1);
  EXPECT_EQ(__ERGB[0], 255);
  // 0.5 * 255 is 127.5, and the fraction is cut off.
  EXPECT_EQ(__ERGB[1], 127);
  EXPECT_EQ(__ERGB[2], 0);
  EXPECT_EQ(__IsEIndex[0], 0);
  tvCreateEdgeI(0, 0, 0, 0, 9999, 0, 0, 0);  // refused when the object is closed
  tvCreateEdgeI(0, 0, 0, 0, 1, 0, 0, 0);
  // The edge with index 9999 is still counted here, since indices are tested only at the end of
  // the object. That is why two edges remain of three.
  EXPECT_EQ(__EN, 3u);
  __EN = TV_MAX_EDGES;  // a full edge staging
  tvCreateEdge(0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1);
  tvCreateEdgeI(0, 1, 1, 1, 1, 1, 1, 1);
  EXPECT_EQ(errors.Count("Tavrel Error (E0100)"), 1);
  EXPECT_EQ(errors.Count("Tavrel Error (E0101)"), 1);
  // The counters go back to the three edges really staged, with 2 and 6 entries for each, before
  // tvEndObject reads them.
  __EN = 3;
  __EN2 = 6;
  __EN6 = 18;
  // Open's result was not kept. A newly issued identifier is the last one counted.
  int id = __ObjN - 1;
  tvEndObject();
  EXPECT_EQ(tvGetObjectEdgeSize(id), 2);
  EXPECT_EQ(__ObjIt[id], nullptr) << "an object of edges only has no opaque part";
  EXPECT_NE(__EObjIt[id], nullptr);
}

TEST_F(EngineIntake, ObjectLimitAndReuse) {
  ErrorRecorder errors;
  int a = Open();
  Poly({{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}});
  tvEndObject();
  int saved = __ObjN;
  __ObjN = TV_MAX_OBJECTS;  // as if every identifier were handed out
  // Starts at 7 so that the -1 must come from the refused call.
  int id = 7;
  EXPECT_EQ(tvBeginObject(&id, 0, 0, nullptr, nullptr, 0.001f, 1, 0.5f, -1), -1);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(errors.Count("Tavrel error (G0007)"), 1);
  tvEndObject();  // nothing was opened
  // Freed identifiers are used before the limit is tested, so an object can be opened even with
  // the counter at its maximum.
  __IObj[__IObjN++] = a;  // one identifier freed
  EXPECT_EQ(tvBeginObject(&id, 0, 0, nullptr, nullptr, 0.001f, 1, 0.5f, -1), a);
  EXPECT_EQ(id, a);
  tvEndObject();
  __ObjN = saved;
}

TEST_F(EngineIntake, ObjectControls) {
  EXPECT_EQ(tvIsObject(-1), 0);
  EXPECT_EQ(tvIsObject(__ObjN), 0);
  int stat = Open(1, 0);
  Poly({{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}});
  tvEndObject();
  const float green[3] = {0, 1, 0};
  // The call answers 1 for a static object too, so success does not mean that the colour was
  // changed.
  EXPECT_EQ(tvSetObjectColor(stat, green), 1);
  EXPECT_NE(__ObjIt[stat]->element.colour[1], 1.0f) << "a static entry is left as it is";

  // A moving object whose only part is transparent.
  int moving = Open(1, 1);
  Poly({{{0, 0, 1}}, {{1, 0, 1}}, {{0, 1, 1}}}, 0.4f);
  tvEndObject();
  ASSERT_EQ(__ObjIt[moving], nullptr);
  ASSERT_NE(__TObjIt[moving], nullptr);
  // The opaque entry is null here, so hiding has to reach the transparent part on its own.
  EXPECT_EQ(tvHideObject(moving), 1);
  EXPECT_EQ(__TObjIt[moving]->element.hidden, 1u);
  EXPECT_EQ(tvShowObject(moving), 1);
  EXPECT_EQ(__TObjIt[moving]->element.hidden, 0u);
  EXPECT_EQ(tvSetObjectPencil(moving, nullptr, 2), 0) << "no edge part";
  float m[16];
  tvSet4MatrixTranslation(m, 1, 0, 0);
  EXPECT_EQ(tvSetObjectTransform(moving, m, m), 1);
  // The flag says that the matrix is the identity: cleared when matrices are given, set again by
  // null ones.
  EXPECT_EQ(__ObjMIsId[moving], 0);
  EXPECT_EQ(tvSetObjectTransform(moving, nullptr, nullptr), 1);
  EXPECT_EQ(__ObjMIsId[moving], 1);

  // An instanced object and its clone.
  int inst = Open(1, 2);
  Poly({{{2, 2, 0}}, {{3, 2, 0}}, {{2, 3, 0}}});
  tvEndObject();
  int clone = -1;
  EXPECT_EQ(tvClonateObject(&clone, inst, nullptr, nullptr), 1);
  EXPECT_EQ(tvIsObject(clone), 1);
  EXPECT_EQ(__ObjMIsId[clone], 1);
  EXPECT_EQ(tvGetObjectTriangleSize(clone), 1);
  int none = 5;
  EXPECT_EQ(tvClonateObject(&none, 9999, nullptr, nullptr), 0);
  EXPECT_EQ(none, -1);

  EXPECT_EQ(tvDeleteObject(&clone), 1);
  EXPECT_EQ(clone, -1);
  // Deletion overwrites the variable with -1, so a copy is needed to try the same identifier
  // twice.
  int again = inst;
  EXPECT_EQ(tvDeleteObject(&inst), 1);
  EXPECT_EQ(tvDeleteObject(&again), 0) << "deleting twice";
  EXPECT_EQ(tvIsObject(again), 0);
}

// Corners given by index into a vertex array are welded like corners given by position: the same vertex counts
// after smoothing and splitting, and neighbours across every shared edge.
TEST_F(EngineIntake, IndexedCornersWeldLikePositionedOnes) {
  ErrorRecorder rec;
  struct Mesh {
    const char* name;
    std::vector<float> xyz;
    std::vector<std::vector<uint32_t>> polys;
    float crease;
    int vertices;
  };
  // The bits of a corner's index are its coordinates, x lowest: 5 is binary 101, the corner (1, 0,
  // 1).
  const std::vector<float> cube = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1};
  const std::vector<std::vector<uint32_t>> faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                                    {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  // The creases 0.5 and 2 lie on either side of a right angle, 1.57 in radians. Below it, each
  // cube corner splits into three, 8 * 3 = 24 vertices. Above it, the 8 corners stay whole.
  const Mesh meshes[] = {
      {"flat pair", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {{0, 1, 2}, {0, 2, 3}}, 0.5f, 4},
      // Folded by 90 degrees along the shared edge: each shared corner splits in two.
      {"folded pair", {0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 1}, {{0, 1, 2}, {1, 3, 2}}, 0.5f, 6},
      {"smooth cube", cube, faces, 2.0f, 8},
      {"sharp cube", cube, faces, 0.5f, 24},
  };
  for (const Mesh& m : meshes) {
    int counts[2] = {0, 0};
    for (int byIndex = 0; byIndex < 2; ++byIndex) {
      int id = -1;
      tvBeginObject(&id, 0, 0, nullptr, nullptr, 0.001f, 0, m.crease, -1);
      tvVertexArray(m.xyz.data(), int(m.xyz.size() / 3), 12);
      for (const auto& poly : m.polys) {
        tvBeginPoly();
        for (uint32_t i : poly) {
          if (byIndex) tvVertexIC(i, 0.5f, 0.5f, 0.5f);
          else tvVertexPC(m.xyz[3 * i], m.xyz[3 * i + 1], m.xyz[3 * i + 2], 0.5f, 0.5f, 0.5f);
        }
        tvEndPoly();
      }
      tvEndObject();
      counts[byIndex] = tvGetObjectVertexSize(id);
      KvNetworkObject& net = *__NetObj[id];
      int open = 0;
      for (uint32_t p = 0; p < net.PolyCount(); ++p)
        for (uint32_t k = 0; k < net.Poly(p).Size(); ++k) open += net.Poly(p).nb[k] == nullptr;
      // Two triangles have 6 sides and the shared edge takes up 2, leaving 4 without a neighbour.
      int shared = m.polys.size() == 2 ? 1 : 0;  // the pairs share one edge, the cube all of them
      EXPECT_EQ(open, shared ? int(3 * 2 - 2) : 0) << m.name << (byIndex ? " by index" : " by position");
    }
    EXPECT_EQ(counts[1], m.vertices) << m.name << " by index";
    EXPECT_EQ(counts[0], m.vertices) << m.name << " by position";
  }
  // The message is evaluated only on failure, when there is at least one record to index.
  EXPECT_TRUE(rec.records().empty()) << rec.records()[0].message;
}

// Colours outside 0..1 are clamped on faces as on edges, never wrapped.
TEST_F(EngineIntake, FaceAndEdgeColoursAreClamped) {
  const float rgb[3] = {1.2f, -0.3f, 0.5f};
  const uint8_t want[3] = {255, 0, 127};
  int id = Open();
  tvBeginPoly();
  tvVertexPC(0, 0, 0, rgb[0], rgb[1], rgb[2]);
  tvVertexPC(1, 0, 0, rgb[0], rgb[1], rgb[2]);
  tvVertexPC(0, 1, 0, rgb[0], rgb[1], rgb[2]);
  tvEndPoly();
  tvCreateEdge(0, 0, 0, rgb[0], rgb[1], rgb[2], 1, 0, 0, rgb[0], rgb[1], rgb[2]);
  tvEndObject();
  for (KvObject* part : {__Obj[id], __EObj[id]}) {
    ASSERT_GT(part->VertexCount(), 0u);
    // Points at the colour of the part's first vertex. All vertices were given the same colour, so
    // one stands for the rest.
    const unsigned char* c = part->VertexData() + part->_Offset[KV_VC_COLOR];
    for (int k = 0; k < 3; ++k) EXPECT_EQ(c[k], want[k]) << "layer " << int(part->_Layer) << " channel " << k;
  }
}
