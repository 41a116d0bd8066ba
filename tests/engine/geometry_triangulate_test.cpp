/*
 * Checks how KvPolyTriangulate cuts polygons into triangles, from shapes it hands back to its
 * caller to concave, collinear and self-crossing ones. Vertex numbers select positions from a
 * strided float array, and triangles come out as triples of output numbers. A return of 1 means
 * the triangles were written, n - 2 of them for n vertices. Areas are compared with those of the
 * outline, and their sign shows whether the winding was kept.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine_test_util.h"
#include "geometry/kvtriangulate.h"

namespace {

struct Poly {
  std::vector<float> xyz;  // 3 floats per vertex
  // The order of the outline is kept apart from the positions, so reversing this list turns the
  // winding while X and Y still address the same points.
  std::vector<uint32_t> numbers;
  explicit Poly(std::initializer_list<std::pair<float, float>> pts) {
    uint32_t i = 0;
    for (auto& p : pts) {
      xyz.insert(xyz.end(), {p.first, p.second, 0.f});
      numbers.push_back(i++);
    }
  }
  float X(uint32_t i) const { return xyz[i * 3]; }
  float Y(uint32_t i) const { return xyz[i * 3 + 1]; }
};

double SignedArea(const Poly& p, uint32_t a, uint32_t b, uint32_t c) {
  // Positive for counter-clockwise corners: (0, 0), (1, 0), (0, 1) gives 0.5, and swapping two of
  // them gives -0.5.
  return 0.5 * ((p.X(b) - p.X(a)) * (p.Y(c) - p.Y(a)) - (p.X(c) - p.X(a)) * (p.Y(b) - p.Y(a)));
}

// Point-in-polygon by crossings (the polygon's own outline).
bool Inside(const Poly& p, double x, double y) {
  bool in = false;
  size_t n = p.numbers.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    // The two strict comparisons count a vertex at height y for one of its edges only. They also
    // skip horizontal edges, so the division never meets a zero height.
    if ((p.Y(i) > y) != (p.Y(j) > y) && x < (p.X(j) - p.X(i)) * (y - p.Y(i)) / (p.Y(j) - p.Y(i)) + p.X(i))
      in = !in;
  }
  return in;
}

}  // namespace

TEST(GeometryTriangulate, TrianglesAndConvexQuadsAreLeftToTheCaller) {
  KvPolyTriangulate t;
  uint32_t tri[3 * 1024];
  Poly triangle({{0, 0}, {1, 0}, {0, 1}});
  // The starting value of 7 shows that the count is set and not added to. For a triangle the
  // return is 0, but its own three numbers are still written out.
  uint32_t count = 7;
  EXPECT_EQ(t.Triangulate(triangle.xyz.data(), 12, triangle.numbers.data(), triangle.numbers.data(), 3, tri, count),
            0);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(tri[0], 0u);
  EXPECT_EQ(tri[2], 2u);

  Poly square({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  count = 0;
  EXPECT_EQ(t.Triangulate(square.xyz.data(), 12, square.numbers.data(), square.numbers.data(), 4, tri, count), 0);
  // A return of 0 with no triangles leaves the caller to draw the quad as it is.
  EXPECT_EQ(count, 0u);
}

TEST(GeometryTriangulate, ReflexQuadIsCutOnTheDiagonalFromItsReflexVertex) {
  KvPolyTriangulate t;
  // A dart: vertex 2 is reflex.
  Poly dart({{0, 0}, {4, 0}, {1, 1}, {0, 4}});
  // These differ from the position numbers, so the test sees that triangles are written with the
  // second list.
  uint32_t out[4] = {10, 11, 12, 13};
  uint32_t tri[12];
  uint32_t count = 0;
  ASSERT_EQ(t.Triangulate(dart.xyz.data(), 12, dart.numbers.data(), out, 4, tri, count), 1);
  ASSERT_EQ(count, 2u);
  // Both triangles contain output 12 (the reflex vertex) and output 10 (the vertex opposite).
  for (int k = 0; k < 2; ++k) {
    // The cut from vertex 2 to vertex 0 gives two triangles that share both ends. The other
    // diagonal, from (4, 0) to (0, 4), passes outside the dart.
    int has12 = 0, has10 = 0;
    for (int j = 0; j < 3; ++j) {
      has12 += tri[k * 3 + j] == 12;
      has10 += tri[k * 3 + j] == 10;
    }
    EXPECT_EQ(has12, 1);
    EXPECT_EQ(has10, 1);
  }
}

TEST(GeometryTriangulate, CollinearVertexGivesAZeroAreaTriangleFirst) {
  KvPolyTriangulate t;
  // Vertex 1 lies on the line from vertex 0 to vertex 2.
  Poly penta({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}});
  uint32_t tri[3 * 8];
  uint32_t count = 0;
  ASSERT_EQ(t.Triangulate(penta.xyz.data(), 12, penta.numbers.data(), penta.numbers.data(), 5, tri, count), 1);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(tri[0], 0u);
  EXPECT_EQ(tri[1], 1u);
  EXPECT_EQ(tri[2], 2u);
  EXPECT_NEAR(SignedArea(penta, tri[0], tri[1], tri[2]), 0.0, 1e-9);
  double area = 0;
  // The flat triangle adds nothing, so the other two must cover the whole 2 by 2 square. Vertex 1
  // is still used and not dropped.
  for (uint32_t k = 1; k < 3; ++k) area += SignedArea(penta, tri[k * 3], tri[k * 3 + 1], tri[k * 3 + 2]);
  EXPECT_NEAR(area, 4.0, 1e-6);
}

TEST(GeometryTriangulate, LShapeIsCoveredExactlyByFourTrianglesInsideIt) {
  KvPolyTriangulate t;
  for (bool reversed : {false, true}) {
    Poly l({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    if (reversed) std::reverse(l.numbers.begin(), l.numbers.end());
    uint32_t tri[3 * 8];
    uint32_t count = 0;
    ASSERT_EQ(t.Triangulate(l.xyz.data(), 12, l.numbers.data(), l.numbers.data(), 6, tri, count), 1);
    ASSERT_EQ(count, 4u);
    double area = 0;
    for (uint32_t k = 0; k < count; ++k) {
      double a = SignedArea(l, tri[k * 3], tri[k * 3 + 1], tri[k * 3 + 2]);
      EXPECT_EQ(a > 0, !reversed) << "triangles keep the polygon's winding";
      // Absolute values let one expected area serve both windings: the 2 by 2 square less its
      // missing unit corner, 3.
      area += std::fabs(a);
      double cx = (l.X(tri[k * 3]) + l.X(tri[k * 3 + 1]) + l.X(tri[k * 3 + 2])) / 3;
      double cy = (l.Y(tri[k * 3]) + l.Y(tri[k * 3 + 1]) + l.Y(tri[k * 3 + 2])) / 3;
      EXPECT_TRUE(Inside(l, cx, cy)) << "triangle " << k << " lies outside the L";
    }
    EXPECT_NEAR(area, 3.0, 1e-6);
  }
}

TEST(GeometryTriangulate, ConcaveCombInThreeDimensionsKeepsItsArea) {
  KvPolyTriangulate t;
  // A comb with 5 teeth in a tilted plane, given with a 16-byte stride.
  std::vector<std::pair<float, float>> pts;
  for (int i = 0; i < 5; ++i) {
    pts.push_back({float(2 * i), 0});
    pts.push_back({float(2 * i + 1), 0});
    pts.push_back({float(2 * i + 1), 3});
    pts.push_back({float(2 * i + 2), 3});
  }
  pts.back().second = 0;  // close the last tooth down to the base
  pts.push_back({10, -1});
  pts.push_back({0, -1});
  std::vector<float> xyz;
  std::vector<uint32_t> numbers;
  for (uint32_t i = 0; i < pts.size(); ++i) {
    float x = pts[i].first, y = pts[i].second;
    // Since 0.6 and 0.8 squared add up to 1, the tilt preserves lengths and areas. The results can
    // therefore be measured on the flat copy below, using the same vertex numbers.
    xyz.insert(xyz.end(), {x, y * 0.6f, y * 0.8f, 0});
    numbers.push_back(i);
  }
  Poly flat({});
  for (auto& p : pts) flat.xyz.insert(flat.xyz.end(), {p.first, p.second, 0});
  for (uint32_t i = 0; i < pts.size(); ++i) flat.numbers.push_back(i);
  double expected = 0;
  // This is the signed area of the outline. The comb runs clockwise, so the value is negative: a
  // base of 10, four teeth of 3 and a last one of 1.5 make -23.5. The triangles are summed with
  // their signs and must match it.
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
    expected += 0.5 * (pts[j].first * pts[i].second - pts[i].first * pts[j].second);
  uint32_t tri[3 * 64];
  uint32_t count = 0;
  ASSERT_EQ(t.Triangulate(xyz.data(), 16, numbers.data(), numbers.data(), uint32_t(numbers.size()), tri, count), 1);
  ASSERT_EQ(count, numbers.size() - 2);
  double area = 0;
  for (uint32_t k = 0; k < count; ++k) area += SignedArea(flat, tri[k * 3], tri[k * 3 + 1], tri[k * 3 + 2]);
  EXPECT_NEAR(area, expected, 1e-4) << "the triangles keep the polygon's winding";
}

TEST(GeometryTriangulate, SelfIntersectingRestIsClosedByAFan) {
  KvPolyTriangulate t;
  // A self-crossing outline on which ear removal gets stuck with vertices left over.
  Poly knot({{4, 3}, {6, 6}, {6, 5}, {0, 5}, {0, 1}, {1, 0}});
  uint32_t tri[3 * 8];
  uint32_t count = 0;
  ASSERT_EQ(t.Triangulate(knot.xyz.data(), 12, knot.numbers.data(), knot.numbers.data(), 6, tri, count), 1);
  EXPECT_EQ(count, 4u) << "the rest is closed by a fan: nothing goes undrawn";
  // Six distinct numbers mean that no vertex of the outline was left out.
  std::set<uint32_t> used(tri, tri + 3 * count);
  EXPECT_EQ(used.size(), 6u);
}

TEST(GeometryTriangulate, TooManyVerticesAreReported) {
  ErrorRecorder rec;
  KvPolyTriangulate t;
  std::vector<float> xyz(1025 * 3);
  std::vector<uint32_t> numbers(1025);
  for (uint32_t i = 0; i < 1025; ++i) {
    xyz[i * 3] = std::cos(i * 6.2831853f / 1025);
    xyz[i * 3 + 1] = std::sin(i * 6.2831853f / 1025);
    numbers[i] = i;
  }
  std::vector<uint32_t> tri(3 * 1100);
  uint32_t count = 0;
  // One vertex over the limit gives the same return as a convex quad, so only the reported error
  // tells the two apart.
  EXPECT_EQ(t.Triangulate(xyz.data(), 12, numbers.data(), numbers.data(), 1025, tri.data(), count), 0);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(rec.Count("Tavrel error (Tr0002)"), 1);
  // The form with one list has a lower limit: 1009 vertices are refused here, while the form with
  // two lists accepts 1024 below.
  EXPECT_EQ(t.Triangulate(xyz.data(), 12, numbers.data(), 1009, tri.data(), count), 0);
  EXPECT_EQ(rec.Count("Tavrel error (Tr0001)"), 1);
  // 1024 vertices of a circle triangulate into 1022 triangles.
  EXPECT_EQ(t.Triangulate(xyz.data(), 12, numbers.data(), numbers.data(), 1024, tri.data(), count), 1);
  EXPECT_EQ(count, 1022u);
  // The single-list form on the L.
  Poly l({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  count = 0;
  EXPECT_EQ(t.Triangulate(l.xyz.data(), 12, l.numbers.data(), 6, tri.data(), count), 1);
  EXPECT_EQ(count, 4u);
}
