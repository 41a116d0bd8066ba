/*
 * Follows polygons from loose corners to shadow volumes: a KvVertexProfiler welds corners, a
 * KvObject takes the resulting vertices and indices, a KvNetworkObject takes the polygons with
 * their neighbours, and a KvShadowVolume is extracted from that network. Corners go in after
 * Begin, which opens an empty session; End then splits shared vertices by normal and colour, so
 * the counts used as capacities are read after it. Refused calls are checked through the codes
 * that ErrorRecorder collects. Two pieces of state outlive a single object: the static edge list
 * and stamp base of KvNetworkObject, and the _IsMServer flag, which one test switches off and on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine_test_util.h"
#include "geometry/kvnetwork.h"
#include "geometry/kvobject.h"
#include "geometry/kvprofiler.h"
#include "scene_fixture.h"

namespace {

const float kGrey[3] = {0.5f, 0.5f, 0.5f};
const float kUV[2] = {0, 0};

// An axis-aligned cube from (x0, y0, z0) with side s, given by position, faces wound outward.
void AddCube(KvVertexProfiler& p, float x0, float y0, float z0, float s) {
  // Bits 0, 1 and 2 of the corner number choose the far side in x, y and z, so corner 5 is (x0 +
  // s, y0, z0 + s). The face table relies on this numbering: face 0 walks 0, 2, 3, 1, first along
  // +y and then along +x, which is clockwise seen from above and matches its normal (0, 0, -1).
  float c[8][3];
  for (int i = 0; i < 8; ++i) {
    c[i][0] = x0 + ((i & 1) ? s : 0);
    c[i][1] = y0 + ((i & 2) ? s : 0);
    c[i][2] = z0 + ((i & 4) ? s : 0);
  }
  static const int kFace[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  static const float kNormal[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
  for (int f = 0; f < 6; ++f) {
    const float* pos[4] = {c[kFace[f][0]], c[kFace[f][1]], c[kFace[f][2]], c[kFace[f][3]]};
    const float* n[4] = {kNormal[f], kNormal[f], kNormal[f], kNormal[f]};
    const float* uv[4] = {kUV, kUV, kUV, kUV};
    const float* col[4] = {kGrey, kGrey, kGrey, kGrey};
    p.AddQuad(pos, n, uv, col, nullptr);
  }
}

}  // namespace

TEST(GeometryProfiler, WeldingMergesExactlyTheCornersWithinThePrecisionOfOneBucket) {
  KvVertexProfiler p;
  ASSERT_TRUE(p.Begin(64, 0.001f, 0.5f));
  const float n[3] = {0, 0, 1};
  // A weld needs both a shared bucket and a distance within 0.001. The third pair is only 0.0001
  // apart and still has to stay separate, because a boundary lies between its corners; the fourth
  // differs by as little on each axis, with no boundary between, and welds. The second pair
  // differs in z alone, so a comparison of x and y would not be enough.
  struct Case {
    float a[3], b[3];
    bool welded;
  } cases[] = {
      {{1.0f, 2.0f, 3.0f}, {1.0009f, 2.0f, 3.0f}, true},     // within the precision
      {{1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0011f}, false},    // z beyond it
      {{0.09995f, 5, 5}, {0.10005f, 5, 5}, false},           // close, but across a bucket boundary
      {{7.02f, 7.02f, 7.02f}, {7.0201f, 7.0201f, 7.0199f}, true},
  };
  // Far positions weld like near ones.
  float far1[3] = {3e9f, -2e9f, 1}, far2[3] = {3e9f, -2e9f, 1};
  // 3e9 is past the range of a signed 32-bit integer even before it is divided by the precision.
  // The two calls may run in either order, which does not matter here because the positions are
  // equal.
  EXPECT_EQ(p.AddVertex(far1, n, kUV, kGrey, 1), p.AddVertex(far2, n, kUV, kGrey, 1));
  for (const Case& c : cases) {
    // Begin without an End before it drops what the previous pair left, so each case counts from
    // zero.
    p.Begin(64, 0.001f, 0.5f);
    uint32_t a = p.AddVertex(c.a, n, kUV, kGrey, 1);
    uint32_t b = p.AddVertex(c.b, n, kUV, kGrey, 1);
    EXPECT_EQ(a == b, c.welded) << c.a[0] << " / " << c.b[0];
    EXPECT_EQ(p.VertexCount(), c.welded ? 1u : 2u);
    // Welding saves a vertex but not a corner: a welded pair leaves one vertex and two corners.
    EXPECT_EQ(p.CornerCount(), 2u);
  }
}

TEST(GeometryProfiler, CreaseAngleSplitsCubeCornersOrSmoothsThem) {
  // Neighbouring cube faces meet at pi / 2, about 1.571 radians. A crease of 0.5 lies below that,
  // so End gives each face corners of its own, 6 * 4 = 24; a crease of 2.0 lies above it and the 8
  // welded vertices survive.
  for (float crease : {0.5f, 2.0f}) {
    KvVertexProfiler p;
    p.Begin(256, 0.001f, crease);
    AddCube(p, 0, 0, 0, 1);
    // The crease has no effect before End: in both rounds the 24 corners have welded to 8
    // positions.
    EXPECT_EQ(p.VertexCount(), 8u);
    EXPECT_EQ(p.QuadCount(), 6u);
    p.End();
    EXPECT_EQ(p.VertexCount(), crease < 1 ? 24u : 8u);
    for (uint32_t i = 0; i < p.VertexCount(); ++i) {
      // A smoothed cube corner joins three perpendicular face normals, whose plain sum has squared
      // length 3, so this check also covers the normalisation.
      const float* nn = p.Vertex(i).n;
      EXPECT_NEAR(nn[0] * nn[0] + nn[1] * nn[1] + nn[2] * nn[2], 1.0f, 1e-5f);
    }
    if (crease < 1) {
      // Every corner keeps its own face normal.
      for (uint32_t q = 0; q < 6; ++q)
        for (int k = 0; k < 4; ++k) {
          const KvProfilerPoly& poly = p.Poly(q);
          // A polygon stores corner numbers, not vertex numbers. End may move a corner to another
          // vertex, so the vertex has to be looked up through CornerVertex after it.
          const float* vn = p.Vertex(p.CornerVertex(uint32_t(poly.corner[k]))).n;
          EXPECT_NEAR(vn[0] * poly.n[0] + vn[1] * poly.n[1] + vn[2] * poly.n[2], 1.0f, 1e-5f);
        }
    }
  }
}

TEST(GeometryProfiler, OppositeWindingGetsMirroredTwinsAndColourDifferencesSplit) {
  KvVertexProfiler p;
  // A null array set before Begin must leave no trace in the session that follows.
  p.SetVertexArray(nullptr, 0, 12);
  p.Begin(64, 0.001f, 0.5f);
  float xyz[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  p.SetVertexArray(&xyz[0][0], 4, 12);
  const float up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
  p.AddTriangle(0u, up, kUV, kGrey, 1u, up, kUV, kGrey, 2u, up, kUV, kGrey);
  // The second triangle shares edge 0-2 but runs the same way along it: it faces down.
  p.AddTriangle(0u, down, kUV, kGrey, 2u, down, kUV, kGrey, 3u, down, kUV, kGrey);
  EXPECT_EQ(p.VertexCount(), 4u) << "corners at the same index share one vertex";
  // Vertices 0 and 2 carry an up normal from one triangle and a down normal from the other, while
  // 1 and 3 are used once, so End goes from 4 vertices to 4 + 2 = 6.
  p.End();
  EXPECT_EQ(p.VertexCount(), 6u) << "the two shared vertices get mirrored twins";
  // Corners are numbered in the order they were added: 0 to 2 belong to the first triangle, 3 to 5
  // to the second.
  for (uint32_t corner = 3; corner < 6; ++corner) EXPECT_FLOAT_EQ(p.Vertex(p.CornerVertex(corner)).n[2], -1.0f);
  for (uint32_t corner = 0; corner < 3; ++corner) EXPECT_FLOAT_EQ(p.Vertex(p.CornerVertex(corner)).n[2], 1.0f);

  // Two corners at one index with colours 0.01 apart: one vertex before End, two after.
  KvVertexProfiler q;
  q.Begin(64, 0.001f, 0.5f);
  q.SetVertexArray(&xyz[0][0], 4, 12);
  const float c1[3] = {0.5f, 0.5f, 0.5f}, c2[3] = {0.51f, 0.5f, 0.5f};
  q.AddTriangle(0u, up, kUV, c1, 1u, up, kUV, c1, 2u, up, kUV, c1);
  // Only corner 3, at index 0, has the colour c2. Corner 4 comes back to index 2 with the colour
  // that index already had, so End adds one vertex and not two.
  q.AddTriangle(0u, up, kUV, c2, 2u, up, kUV, c1, 3u, up, kUV, c1);
  EXPECT_EQ(q.VertexCount(), 4u);
  q.End();
  EXPECT_EQ(q.VertexCount(), 5u);
  EXPECT_NE(q.CornerVertex(0), q.CornerVertex(3));
  EXPECT_FLOAT_EQ(q.Vertex(q.CornerVertex(3)).c[0], 0.51f);
}

TEST(GeometryProfiler, LimitsAreReportedAndNothingIsStoredBeyondThem) {
  ErrorRecorder rec;
  KvVertexProfiler p;
  p.Begin(4, 0.001f, 0.5f);
  const float n[3] = {0, 0, 1};
  float a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0}, d[3] = {5, 5, 5};
  p.AddTriangle(a, n, kUV, kGrey, b, n, kUV, kGrey, c, n, kUV, kGrey);
  // The triangle took three of the four places and d welds with none of its corners, so it becomes
  // vertex 3 and fills the store.
  EXPECT_EQ(p.AddVertex(d, n, kUV, kGrey, 1), 3u);
  // The returned 0 does not prove a refusal, since this position would have welded to vertex 0
  // anyway. The error and the corner count, which stays at 4, tell the two apart.
  EXPECT_EQ(p.AddVertex(a, n, kUV, kGrey, 1), 0u);
  EXPECT_EQ(rec.Count("Tavrel error (V0304)"), 1);
  EXPECT_EQ(p.CornerCount(), 4u);
  // A polygon whose corners could not be stored is dropped, not made of other polygons' corners.
  p.AddTriangle(a, n, kUV, kGrey, b, n, kUV, kGrey, c, n, kUV, kGrey);
  EXPECT_EQ(p.PolyCount(), 1u);
  p.End();
  // The new session starts empty, so the corner count of 0 at the end shows that the refused index
  // stored nothing. The array set below holds one vertex, which makes 0 its only valid index.
  p.Begin(4, 0.001f, 0.5f);
  float xyz[3] = {0, 0, 0};
  p.SetVertexArray(xyz, 1, 12);
  EXPECT_EQ(p.AddVertexIndex(7, n, kUV, kGrey, 1), 0u) << "an index past the array is refused";
  EXPECT_EQ(rec.Count("Tavrel error (V0301)"), 1);
  EXPECT_EQ(p.CornerCount(), 0u);
}

TEST(GeometryObject, PushesThroughTheRemapTableOnceAndPicksTheIndexWidth) {
  SceneFixture f;
  KvObject o;
  ASSERT_TRUE(o.ConstructVertex(&f.scene, 16, 0));
  // The position comes first in these 36 bytes, texture set zero sits at byte 24 and the colour
  // bytes start at 32. The raw reads in this test and the next depend on these offsets.
  EXPECT_EQ(o._VtxSize, 36u);
  ASSERT_TRUE(o.ConstructIndex(8, 0));
  // The second argument is the kind of primitive: indices of kind 0 are read in threes, of kind 1
  // in fours and of kind 2 in pairs. Zones are numbered in the order of construction, whatever
  // their kind.
  ASSERT_TRUE(o.ConstructIndex(8, 2));
  EXPECT_EQ(o._Index[0].width, 1);
  struct Src {
    float p[3], c[4];
  } src[3] = {{{1, 2, 3}, {1, 0, 0, 1}}, {{4, 5, 6}, {0, 1, 0, 1}}, {{7, 8, 9}, {0, 0, 1, 1}}};
  // Positions and colours are interleaved, so the one stride of 28 bytes, 7 floats, serves both
  // pointers.
  o.Begin(src[0].p, src[0].c, 3, sizeof(Src));
  // Source vertex 2 is pushed first and becomes vertex 0 of the object. The next call finds it in
  // the remap table and stores the same index in the other zone; source vertex 0 then becomes
  // vertex 1, and source vertex 1 is never copied.
  o.PushIndex(0, 2);
  o.PushIndex(1, 2);
  o.PushIndex(0, 0);
  EXPECT_EQ(o.VertexCount(), 2u);
  EXPECT_EQ(o._Index[0].zone[0], o._Index[1].zone[0]);
  EXPECT_EQ(o._Index[0].zone.Count(), 2u);
  EXPECT_EQ(o.VertexPosition(0)[2], 9.0f);
  EXPECT_EQ(o.VertexData()[0 * 36 + 32 + 2], 255) << "blue byte of the first pushed vertex";
  // The box holds the three minima and then the three maxima. It covers only pushed vertices: the
  // smallest x, 1, comes from source vertex 0 and the largest z, 9, from source vertex 2.
  EXPECT_FLOAT_EQ(o._BBox[0], 1.0f);
  EXPECT_FLOAT_EQ(o._BBox[5], 9.0f);

  // 32-bit zones when the vertex zone holds more than 65,536 vertices.
  KvObject big;
  // With 65,537 vertices the last index is 65,536, one more than 16 bits can hold. The object with
  // exactly 65,536 ends at 65,535 and keeps the narrow width.
  big.ConstructVertex(&f.scene, 65537, 0);
  big.ConstructIndex(4, 0);
  EXPECT_EQ(big._Index[0].width, 2);
  big.PushIndex(0, 70000);
  // The zone counts 16-bit units, so a single 32-bit index takes two of them.
  EXPECT_EQ(big._Index[0].zone.Count(), 2u);
  KvObject exact;
  exact.ConstructVertex(&f.scene, 65536, 0);
  exact.ConstructIndex(4, 0);
  EXPECT_EQ(exact._Index[0].width, 1);

  // Homogeneous positions at infinity stay out of the box.
  KvObject shadow;
  shadow.ConstructVertex(&f.scene, 4, 1);
  float inf[4] = {50, 50, 50, 0}, fin[4] = {1, 1, 1, 1};
  shadow.PushVertex(inf, nullptr, nullptr, nullptr, nullptr, nullptr);
  // Minimum above maximum is the empty state of the box: the vertex with w = 0 was stored without
  // widening it. Had it counted, the maximum checked below would be 50 and not 1.
  EXPECT_GT(shadow._BBox[0], shadow._BBox[3]);
  shadow.PushVertex(fin, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FLOAT_EQ(shadow._BBox[3], 1.0f);

  ErrorRecorder rec;
  // Two index zones exist already, so four of these five calls bring the count to 6 and the fifth
  // is refused with a single report.
  for (int i = 0; i < 5; ++i) o.ConstructIndex(2, 0);
  EXPECT_EQ(o._IndexN, 6);
  EXPECT_EQ(rec.Count("Tavrel error (C0001)"), 1);
  KvObject none;
  EXPECT_FALSE(none.ConstructVertex(nullptr, 4, 0));
  EXPECT_FALSE(none.Add(0, nullptr, nullptr));
  EXPECT_EQ(rec.Count("Tavrel error (C0009)"), 1);
  EXPECT_EQ(rec.Count("Tavrel error (C0004)"), 1);
  // Destroy has to work on an object whose construction failed, too.
  none.Destroy();
}

TEST(GeometryObject, StampsTextureSetZeroWithTheIdentifier) {
  SceneFixture f;
  KvObject o;
  o.ConstructVertex(&f.scene, 4, 0);
  o.ConstructIndex(6, 0);
  float p[3] = {0, 0, 0}, st[2] = {0, 0};
  for (int i = 0; i < 3; ++i) o.PushVertex(p, nullptr, st, nullptr, nullptr, nullptr);
  o.PushIndex(0, 1);
  o.PushIndex(0, 0);
  o.PushIndex(0, 1);
  // The first coordinate is the identifier plus one over 255, here 5 / 255. The second numbers the
  // vertices in the order the indices first reach them, from one: vertex 1 gets 1 / 255 and vertex
  // 0 gets 2 / 255. The third index meets vertex 1 again and must not stamp it anew with 3 / 255.
  EXPECT_EQ(o.SetSTR0FromVertexID(4, 0, 6), 1u);
  const float* s1 = reinterpret_cast<const float*>(o.VertexData() + 1 * 36 + 24);
  const float* s0 = reinterpret_cast<const float*>(o.VertexData() + 0 * 36 + 24);
  EXPECT_FLOAT_EQ(s1[0], 5.0f / 255);
  EXPECT_FLOAT_EQ(s1[1], 1.0f / 255);
  EXPECT_FLOAT_EQ(s0[1], 2.0f / 255);
}

TEST(GeometryNetwork, ClosedMeshesGiveClosedSilhouettesAndFullShadowVolumes) {
  SceneFixture f;
  for (int shape = 0; shape < 2; ++shape) {
    KvVertexProfiler p;
    p.Begin(4096, 0.001f, 0.5f);
    if (shape == 0) {
      AddCube(p, 2, 2, 2, 2);
    } else {
      // A closed UV sphere of triangles.
      const int rings = 8, segs = 12;
      auto at = [&](int r, int s, float* out) {
        // For s = segs the angle is a full turn, so the corner falls on that of s = 0 up to
        // rounding. Welding closes this seam and also joins the corners of each pole, without
        // which the mesh would have borders.
        float th = 3.14159265f * r / rings, ph = 6.2831853f * s / segs;
        out[0] = 5 + 2 * std::sin(th) * std::cos(ph);
        out[1] = 5 + 2 * std::sin(th) * std::sin(ph);
        out[2] = 5 + 2 * std::cos(th);
      };
      for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segs; ++s) {
          float a[3], b[3], c[3], d[3];
          at(r, s, a);
          at(r + 1, s, b);
          at(r + 1, s + 1, c);
          at(r, s + 1, d);
          // The sum of two opposite corners minus twice the centre, 2 * 5 = 10 on each axis,
          // points outward from the sphere.
          float n[3] = {a[0] + c[0] - 10, a[1] + c[1] - 10, a[2] + c[2] - 10};
          float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
          for (float& x : n) x /= len;
          // In the last ring b and c are both the lower pole, and in the first ring a and d are
          // both the upper one. The triangle that would have no area is left out there.
          if (r < rings - 1) p.AddTriangle(a, n, kUV, kGrey, b, n, kUV, kGrey, c, n, kUV, kGrey);
          if (r > 0) p.AddTriangle(a, n, kUV, kGrey, c, n, kUV, kGrey, d, n, kUV, kGrey);
        }
    }
    p.End();
    KvObject part;
    part.ConstructVertex(&f.scene, p.VertexCount(), 0);
    // The cube has no triangles and the sphere no quads; the extra room keeps either zone from
    // being constructed with size zero.
    part.ConstructIndex(p.TriangleCount() * 3 + 3, 0);
    part.ConstructIndex(p.QuadCount() * 4 + 4, 1);
    p.TransferVertex(part);
    p.TransferPoly(part);
    KvNetworkObject net;
    net.Construct(&part, p.PolyCount());
    p.TransferNetwork(net);
    ASSERT_EQ(net.PolyCount(), p.PolyCount());
    for (uint32_t i = 0; i < net.PolyCount(); ++i)
      for (uint32_t k = 0; k < net.Poly(i).Size(); ++k) ASSERT_NE(net.Poly(i).nb[k], nullptr) << "closed mesh";

    float dirs[3][3] = {{0, 0, 1}, {0.3f, 0.2f, -0.93f}, {-0.5f, 0.4f, 0.77f}};
    for (auto& dir : dirs) {
      // Polygons already visited for a direction carry the base stamp or the base plus one. A step
      // of 3 makes both values new, so the stamps of the previous direction stop matching without
      // being cleared: after B and B + 1 come B + 3 and B + 4.
      KvNetworkObject::__IEx += 3;
      uint32_t loops = 0;
      for (uint32_t i = 0; i < net.PolyCount(); ++i) {
        uint32_t s = net.Poly(i).stamp;
        if (s == KvNetworkObject::__IEx || s == KvNetworkObject::__IEx + 1) continue;
        if (!net.SetAggregate(dir, i)) {
          net.ResetSilhouetteFromAggregate();
          continue;
        }
        net.SetSilhouetteFromAggregate();
        EXPECT_TRUE(net.IsClosedAggregateBound()) << "shape " << shape << " aggregate from " << i;
        EXPECT_GT(KvNetworkObject::__E.Count(), 0u);
        // The edge list is static and shared by all networks, so it is emptied before the next
        // aggregate; otherwise the following outline would be checked together with this one.
        KvNetworkObject::__E.Empty();
        ++loops;
      }
      EXPECT_GE(loops, 1u);
    }

    // The shadow volume: vertex 0 at infinity, one triangle and one floor quad per silhouette edge.
    KvShadowVolume vol;
    uint32_t n = part.VertexCount();
    // A silhouette of e edges needs 3 * e triangle indices and 4 * e quad indices, so both zones
    // have room for 4 * n edges. The vertices needed are the apex and a pair for each silhouette
    // vertex, at most 1 + 2 * n.
    vol.ConstructVertex(&f.scene, 4 * n + 8, 1);
    vol.ConstructIndex(12 * n, 0);
    vol.ConstructIndex(16 * n, 1);
    float light[3] = {0, 0, 1};
    ASSERT_TRUE(vol.Set(net, light, 0.5f, 1));
    const float* apex = vol.VertexPosition(0);
    EXPECT_FLOAT_EQ(apex[2], 1.0f);
    EXPECT_FLOAT_EQ(apex[3], 0.0f);
    uint32_t tris = vol._Index[0].Count() / 3, quads = vol._Index[1].Count() / 4;
    EXPECT_GT(tris, 0u);
    EXPECT_EQ(tris, quads);
    std::set<uint32_t> used;
    for (uint32_t t = 0; t < tris; ++t) {
      // Each triangle runs from silhouette vertex a over the apex, number 0, to b. The floor
      // projection of a vertex is stored right after it, which is why the quad on the same edge
      // reads a, a + 1, b + 1, b.
      uint16_t a = vol._Index[0].zone[t * 3], o = vol._Index[0].zone[t * 3 + 1], b = vol._Index[0].zone[t * 3 + 2];
      EXPECT_EQ(o, 0);
      used.insert(a);
      used.insert(b);
      EXPECT_FLOAT_EQ(vol.VertexPosition(a + 1u)[2], 0.5f) << "projection on the floor";
      EXPECT_EQ(vol._Index[1].zone[t * 4], a);
      EXPECT_EQ(vol._Index[1].zone[t * 4 + 1], a + 1);
      EXPECT_EQ(vol._Index[1].zone[t * 4 + 2], b + 1);
      EXPECT_EQ(vol._Index[1].zone[t * 4 + 3], b);
    }
    // A closed outline of 4 edges, for example, has 4 vertices and gives 1 + 2 * 4 = 9, although
    // each vertex belongs to two edges.
    EXPECT_EQ(vol.VertexCount(), 1 + 2 * used.size()) << "each silhouette vertex written once";
    if (shape == 0) {
      EXPECT_EQ(tris, 8u) << "top and bottom squares of the cube";
    }

    // A horizontal light still gives finite positions.
    KvShadowVolume flat;
    flat.ConstructVertex(&f.scene, 4 * n + 8, 1);
    flat.ConstructIndex(12 * n, 0);
    flat.ConstructIndex(16 * n, 1);
    // This direction is parallel to the floor, so projecting along it would divide by a z of zero.
    float horizontal[3] = {1, 0, 0};
    ASSERT_TRUE(flat.Set(net, horizontal, 0.5f, 1));
    for (uint32_t v = 0; v < flat.VertexCount(); ++v)
      for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(flat.VertexPosition(v)[k]));

    // No room: the extraction fails.
    KvShadowVolume small;
    // These zones hold one triangle and one quad, while a closed outline has at least three edges.
    small.ConstructVertex(&f.scene, 4, 1);
    small.ConstructIndex(3, 0);
    small.ConstructIndex(4, 1);
    EXPECT_FALSE(small.Set(net, light, 0.5f, 1));
  }
}

TEST(GeometryNetwork, TransformedVolumesUseTheLightInObjectCoordinates) {
  SceneFixture f;
  KvVertexProfiler p;
  p.Begin(256, 0.001f, 0.5f);
  AddCube(p, 0, 0, 1, 1);
  p.End();
  KvObject part;
  part.ConstructVertex(&f.scene, p.VertexCount(), 0);
  // The cube has no triangles, but this small zone still comes first, which makes the quads zone
  // 1.
  part.ConstructIndex(4, 0);
  part.ConstructIndex(p.QuadCount() * 4, 1);
  p.TransferVertex(part);
  p.TransferPoly(part);
  KvNetworkObject net;
  net.Construct(&part, p.PolyCount());
  p.TransferNetwork(net);
  // A rotation of 90 degrees about z and its inverse.
  float m[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Matrices are stored by columns. The x axis maps to +y under the rotation and to -y under its
  // inverse, so the light's x part of 0.6 becomes y = -0.6 in object coordinates.
  float inv[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float light[3] = {0.6f, 0, -0.8f};
  KvShadowVolume vol;
  vol.ConstructVertex(&f.scene, 64, 1);
  vol.ConstructIndex(96, 0);
  vol.ConstructIndex(128, 1);
  ASSERT_TRUE(vol.Set(net, light, 0, m, inv, 0));
  const float* apex = vol.VertexPosition(0);
  EXPECT_NEAR(apex[0], 0, 1e-5f);
  EXPECT_NEAR(apex[1], -0.6f, 1e-5f) << "the light turned by -90 degrees";
  EXPECT_NEAR(apex[2], -0.8f, 1e-5f);
  // The last argument of Set chooses the result: 0 keeps object coordinates and 1 gives scene
  // coordinates, where the apex is the light as passed in. The loop at the end reads odd vertices,
  // the silhouette ones; their floor projections, at even numbers, shift by 0.6 / 0.8 = 0.75 in x
  // per unit of height and may pass x = 0.
  KvShadowVolume world;
  world.ConstructVertex(&f.scene, 64, 1);
  world.ConstructIndex(96, 0);
  world.ConstructIndex(128, 1);
  ASSERT_TRUE(world.Set(net, light, 0, m, inv, 1));
  EXPECT_FLOAT_EQ(world.VertexPosition(0)[0], 0.6f);
  // In scene coordinates the cube's x range [0, 1] became y range [0, 1] and its x range [-1, 0].
  for (uint32_t v = 1; v < world.VertexCount(); v += 2) EXPECT_LE(world.VertexPosition(v)[0], 1e-5f);
}

TEST(GeometryProfiler, EdgesWeldByPositionAndColourAndTransferOnFirstUse) {
  SceneFixture f;
  KvVertexProfiler p;
  p.Begin(64, 0.001f, 1.0f);
  float a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {1, 1, 0};
  const float red[3] = {1, 0, 0}, blue[3] = {0, 0, 1};
  p.AddEdge(a, red, b, red);
  p.AddEdge(b, red, c, red);
  p.AddEdge(b, blue, a, red);  // b in another colour is another vertex
  EXPECT_EQ(p.EdgeCount(), 3u);
  EXPECT_EQ(p.VertexCount(), 4u);
  p.End();
  KvObject edges;
  edges.ConstructVertex(&f.scene, p.VertexCount(), 2);
  edges.ConstructIndex(2 * p.EdgeCount(), 2);
  // No TransferVertex comes before this call: the edges bring their vertices along, each copied
  // when an edge first uses it, so 6 indices give 4 vertices.
  p.TransferEdge(edges);
  EXPECT_EQ(edges.VertexCount(), 4u);
  EXPECT_EQ(edges._Index[0].Count(), 6u);
  EXPECT_EQ(edges._Index[0].zone[0], edges._Index[0].zone[5]) << "vertex a is one vertex";
  EXPECT_EQ(edges._Remap, nullptr) << "the transfer map is released";
  // Colour bytes of the first vertex: red.
  EXPECT_EQ(edges.VertexData()[12], 255);
  EXPECT_EQ(edges.VertexData()[14], 0);
}

TEST(GeometryProfiler, AThirdPolygonOnAnEdgeSeesItAsABorder) {
  SceneFixture f;
  KvVertexProfiler p;
  p.Begin(64, 0.001f, 1.0f);
  float xyz[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}};
  p.SetVertexArray(&xyz[0][0], 5, 12);
  const float n[3] = {0, 0, 1};
  // All three triangles have the edge between vertices 0 and 1 as their edge 0. The first two pair
  // up in the order they were added, and the third finds the edge taken.
  p.AddTriangle(0u, n, kUV, kGrey, 1u, n, kUV, kGrey, 2u, n, kUV, kGrey);
  p.AddTriangle(1u, n, kUV, kGrey, 0u, n, kUV, kGrey, 3u, n, kUV, kGrey);
  p.AddTriangle(0u, n, kUV, kGrey, 1u, n, kUV, kGrey, 4u, n, kUV, kGrey);
  p.End();
  KvObject part;
  part.ConstructVertex(&f.scene, p.VertexCount(), 0);
  KvNetworkObject net;
  net.Construct(&part, 3);
  p.TransferNetwork(net);
  ASSERT_EQ(net.PolyCount(), 3u);
  EXPECT_EQ(net.Poly(0).nb[0], &net.Poly(1));
  EXPECT_EQ(net.Poly(1).nb[0], &net.Poly(0));
  EXPECT_EQ(net.Poly(2).nb[0], nullptr);
  uint32_t start = 0, end = 0;
  // Across its edge 0, polygon 0 meets edge 0 of polygon 1, which runs the other way, from vertex
  // 1 to vertex 0.
  EXPECT_EQ(net.Poly(0).GetOppositePolyEdge(0, start, end), 0u);
  EXPECT_EQ(start, 1u);
  EXPECT_EQ(end, 0u);
  ErrorRecorder rec;
  uint32_t v[3] = {0, 1, 2};
  int32_t nb[3] = {-1, -1, -1};
  net.PushTriangle(v, nb, n);
  EXPECT_EQ(rec.Count("Tavrel error (D0100)"), 1) << "the store holds three polygons";
}

TEST(GeometryNetwork, ASharedVolumeGetsOneFloorQuadPerSilhouetteEdgeOfEveryExtraction) {
  SceneFixture f;
  KvVertexProfiler p;
  p.Begin(256, 0.001f, 0.5f);
  AddCube(p, 0, 0, 1, 1);
  p.End();
  KvObject part;
  part.ConstructVertex(&f.scene, p.VertexCount(), 0);
  part.ConstructIndex(4, 0);
  part.ConstructIndex(p.QuadCount() * 4, 1);
  p.TransferVertex(part);
  p.TransferPoly(part);
  KvNetworkObject net;
  net.Construct(&part, p.PolyCount());
  p.TransferNetwork(net);
  // The identity is its own inverse, so m0 is passed for both matrices below. The other pair moves
  // by 5 and by -5 along x, with the translation in elements 12 to 14.
  float m0[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float m1[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
  float i1[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -5, 0, 0, 1};
  float light[3] = {0.3f, 0.1f, -0.95f};
  KvShadowVolume shared;
  shared.ConstructVertex(&f.scene, 256, 1);
  shared.ConstructIndex(768, 0);
  shared.ConstructIndex(1024, 1);
  ASSERT_TRUE(shared.Set(net, light, 0, m0, m0, 1));
  uint32_t firstTris = shared._Index[0].Count() / 3;
  ASSERT_TRUE(shared.Set(net, light, 0, m1, i1, 1));
  // Set appends to what the volume already holds. Moving the cube does not change which faces the
  // directional light meets, so the second extraction adds as many triangles as the first.
  EXPECT_EQ(shared._Index[0].Count() / 3, 2 * firstTris);
  EXPECT_EQ(shared._Index[1].Count() / 4, shared._Index[0].Count() / 3);
  // Every quad hangs off a triangle of its own extraction.
  for (uint32_t q = 0; q < shared._Index[1].Count() / 4; ++q) {
    EXPECT_EQ(shared._Index[1].zone[q * 4], shared._Index[0].zone[q * 3]);
    EXPECT_EQ(shared._Index[1].zone[q * 4 + 3], shared._Index[0].zone[q * 3 + 2]);
  }
}

// The engine's profilers are built at library load, when the memory server may not exist yet: the index session
// takes its zones at the first vertex array, and when it cannot, says so and welds those corners by position.
TEST(GeometryProfiler, IndexSessionIsReservedAtFirstUseOrReported) {
  ErrorRecorder rec;
  const float n[3] = {0, 0, 1};
  const float xyz[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  // The flag is global, so its value is kept here and put back after every switch; the tests that
  // follow depend on it.
  const int alive = _IsMServer;
  for (int serverAtFirstUse = 1; serverAtFirstUse >= 0; --serverAtFirstUse) {
    rec.Clear();
    // The flag is off while the profiler is constructed, then on for Begin, which has to reserve
    // its own storage. Only the first SetVertexArray sees the state under test.
    _IsMServer = 0;
    {
      KvVertexProfiler p;
      _IsMServer = alive;
      ASSERT_TRUE(p.Begin(64, 0.001f, 0.5f));
      if (!serverAtFirstUse) _IsMServer = 0;
      p.SetVertexArray(xyz, 4, 12);
      _IsMServer = alive;
      p.AddTriangle(0u, n, kUV, kGrey, 1u, n, kUV, kGrey, 2u, n, kUV, kGrey);
      p.AddTriangle(0u, n, kUV, kGrey, 2u, n, kUV, kGrey, 3u, n, kUV, kGrey);
      p.End();
      // Both rounds end with 4 vertices: the repeated corners 0 and 2 weld by index in the first
      // and by their equal positions in the second.
      EXPECT_EQ(p.VertexCount(), 4u) << serverAtFirstUse;
      EXPECT_EQ(rec.Count("Tavrel error (V0307)"), serverAtFirstUse ? 0 : 1);
    }
  }
  // Storage the profiler cannot reserve is reported too.
  rec.Clear();
  _IsMServer = 0;
  {
    KvVertexProfiler p;
    EXPECT_FALSE(p.Begin(64, 0.001f, 0.5f));
    // The flag is restored inside the block, so the destructor of p already runs with the server
    // back.
    _IsMServer = alive;
  }
  EXPECT_EQ(rec.Count("Tavrel error (V0308)"), 1);
}
