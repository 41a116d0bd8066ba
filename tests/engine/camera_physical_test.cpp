/*
 * Checks KvCamera against projection math worked out separately in the tests. Standard builds a
 * compiled camera, while Frustum and Mul supply double-precision reference matrices in the same
 * column order. World points are then followed through camera and screen space and back, with
 * plain and curved lenses, and edges and boxes are tried in front of, behind and beside the view.
 * The remaining tests cover presets, depth fitting, camera comparison and the quadratic solver.
 * Matrices are read only after Compile, which has to follow the setters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "camera/kvcamera.h"

namespace {

// A camera at (1, -10, 2) looking at (1, 0, 2), 35 mm film, 50 mm lens.
KvCamera Standard(float k = 0.0f) {
  KvCamera c;
  c.SetPosition(1, -10, 2);
  c.LookAt(1, 0, 2);
  // Half the film width over the focal length is 0.018 / 0.05 = 0.36, so the view reaches 0.36 to
  // each side per unit of depth.
  c.SetFilmSizeAndFocalLength(0.036f, 0.024f, 0.05f);
  c.SetNear(0.5f);
  c.SetFar(100.0f);
  c.SetLensCurvilinearity(k);
  c.Compile();
  return c;
}

// Reference glFrustum matrix (column order) in double precision.
void Frustum(double l, double r, double b, double t, double n, double f, double* m) {
  for (int i = 0; i < 16; ++i) m[i] = 0;
  m[0] = 2 * n / (r - l);
  m[8] = (r + l) / (r - l);
  m[5] = 2 * n / (t - b);
  m[9] = (t + b) / (t - b);
  m[10] = -(f + n) / (f - n);
  m[14] = -2 * f * n / (f - n);
  // Makes w equal to minus eye z, the distance in front of an eye that looks down its negative z
  // axis.
  m[11] = -1;
}

// Writes a * b, which applies b first. The output must not be a or b, because their elements are
// still read after the first ones are written.
void Mul(const double* a, const double* b, double* out) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[4 * k + r] * b[4 * c + k];
      out[4 * c + r] = s;
    }
}

}  // namespace

TEST(EngineCamera, MatricesEqualReferenceFrustumTimesView) {
  KvCamera c = Standard();
  c.SetScreenTranslationAtNear(0.01f, 0.02f, -0.01f, 0.005f);
  c.Compile();
  double n = 0.5, f = 100, hx = n * 0.036 / (2 * 0.05), hy = n * 0.024 / (2 * 0.05);
  double F[16], V[16] = {0}, VP[16];
  // The four translations shift left, right, top and bottom, in that order. With hx = 0.18 and hy
  // = 0.12 the window runs from -0.17 to 0.20 across and from -0.115 to 0.11 upwards.
  Frustum(0.01 - hx, 0.02 + hx, 0.005 - hy, -0.01 + hy, n, f, F);
  // Eye looks along +y: eye x = world x, eye y = world z, eye z = -world y; then the translation.
  V[0] = 1, V[9] = 1, V[6] = -1, V[15] = 1;
  // The eye at (1, -10, 2) has eye-axis coordinates (1, 2, 10), and the translation is their
  // negative.
  V[12] = -1, V[13] = -2, V[14] = -10;
  Mul(F, V, VP);
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(c.Matrix(KvCamera::M_PROJ)[i], F[i], 1e-4 * (1 + std::fabs(F[i]))) << i;
    EXPECT_NEAR(c.Matrix(KvCamera::M_VIEW)[i], V[i], 1e-5) << i;
    EXPECT_NEAR(c.Matrix(KvCamera::M_VIEWPROJ)[i], VP[i], 1e-4 * (1 + std::fabs(VP[i]))) << i;
  }
  // The inverse matrices invert the forward ones.
  for (int which : {KvCamera::M_VIEW, KvCamera::M_PROJ, KvCamera::M_TPROJ, KvCamera::M_VIEWPROJ}) {
    double a[16], b[16], p[16];
    for (int i = 0; i < 16; ++i) {
      a[i] = c.Matrix(which)[i];
      // Each inverse is stored five places after its forward matrix, so the order of the matrix
      // constants matters. In the product, indices divisible by 5 are the diagonal.
      b[i] = c.Matrix(which + 5)[i];
    }
    Mul(a, b, p);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(p[i], i % 5 == 0 ? 1.0 : 0.0, 1e-3) << which << " " << i;
  }
  // The near window keeps its untranslated width of 0.36, although the shifted edges are 0.37
  // apart.
  EXPECT_NEAR(c._NearWindow[0], 2 * hx, 1e-6);
  EXPECT_EQ(c.IsCompiled(), 1);
  c.SetFStop(8);  // a setter that does not reach the matrices still asks for a compilation
  EXPECT_EQ(c.IsCompiled(), 0);
}

TEST(EngineCamera, UnprojectionInvertsProjection) {
  // All four points lie beyond the near plane, at depths 10, 15, 50 and 1, so the projection can
  // be undone.
  const float points[][3] = {{1, 0, 2}, {1.3f, 5, 1.1f}, {0.2f, 40, 5}, {1, -9, 2}};
  for (float k : {0.0f, 0.5f, 1.5f}) {
    KvCamera c = Standard(k);
    for (const auto& p : points) {
      float e[3], s[3], w[3];
      c.GetWorldToCamera3Vertex(p, e);
      c.GetCameraToScreen3Vertex(e, s);
      c.GetScreenToWorld3Vertex(s, w);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(w[i], p[i], 2e-3 * (1 + std::fabs(p[i]))) << "k " << k << " axis " << i;
      const float s4[4] = {s[0], s[1], s[2], 1};
      float w4[4];
      c.GetScreenToWorld4Vertex(s4, w4);
      // The four-component form returns homogeneous coordinates, which must be divided by w before
      // they can be compared.
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(w4[i] / w4[3], w[i], 1e-3 * (1 + std::fabs(w[i])));
      if (k == 0.0f) {
        c.GetLinearScreenToWorld3Vertex(s, w);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(w[i], p[i], 2e-3 * (1 + std::fabs(p[i])));
      }
    }
  }
}

TEST(EngineCamera, NearPlaneClipping) {
  KvCamera c = Standard();
  float A[3], B[3];
  const float onA[3] = {0, 0, -0.5f}, onB[3] = {1, 1, -0.5f};
  // The result is a bit mask: 1 when the first end is in front, 2 when the second is, 3 for both.
  // An end behind is replaced by the point where the edge meets the near plane, z = -0.5; with 0
  // nothing is left to draw.
  EXPECT_EQ(c.ClipCameraNear3Edge(A, B, onA, onB), 3);  // on the plane counts as in front
  const float front[3] = {0, 0, -2}, behind[3] = {0, 0, 1};
  EXPECT_EQ(c.ClipCameraNear3Edge(A, B, front, behind), 1);
  EXPECT_FLOAT_EQ(B[2], -0.5f);
  EXPECT_EQ(c.ClipCameraNear3Edge(A, B, behind, front), 2);
  EXPECT_FLOAT_EQ(A[2], -0.5f);
  EXPECT_EQ(c.ClipCameraNear3Edge(A, B, behind, behind), 0);
}

TEST(EngineCamera, BoxProjectionAndVisibility) {
  KvCamera c = Standard();
  const float box[6] = {0.5f, -1, 1.5f, 1.5f, 1, 2.5f};
  float s[6];
  c.GetWorldToScreen3BBox(s, box);
  // With a plain lens the screen box is the bound of the eight projected corners.
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i choose minimum or maximum for x, y and z, which runs through the
    // eight corners.
    float p[3] = {box[(i & 1) ? 3 : 0], box[(i & 2) ? 4 : 1], box[(i & 4) ? 5 : 2]}, e[3], q[3];
    c.GetWorldToCamera3Vertex(p, e);
    c.GetCameraToScreen3Vertex(e, q);
    for (int k = 0; k < 3; ++k) lo[k] = std::fmin(lo[k], q[k]), hi[k] = std::fmax(hi[k], q[k]);
  }
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(s[k], lo[k], 1e-5);
    EXPECT_NEAR(s[3 + k], hi[k], 1e-5);
  }
  EXPECT_EQ(c.IsIntersection3BBox(nullptr, box), 1);
  const float behind[6] = {0, -30, 0, 2, -20, 4};
  c.GetWorldToScreen3BBox(s, behind);
  // A box wholly behind the eye yields an inverted, empty screen box, so a later union or overlap
  // test finds nothing in it.
  EXPECT_EQ(s[0], 1e20f);
  EXPECT_EQ(s[3], -1e20f);
  EXPECT_EQ(c.IsIntersection3BBox(nullptr, behind), 0);
  // This box is 10 to 11 in front, where the view reaches about 4 to the side, but it stands 39
  // away.
  const float aside[6] = {40, 0, 0, 41, 1, 1};
  EXPECT_EQ(c.IsIntersection3BBox(nullptr, aside), 0);
  // A strongly curved lens cuts every edge into many segments; the projection stays within its scratch.
  KvCamera curved = Standard(1.9f);
  EXPECT_EQ(curved.IsIntersection3BBox(s, box), 1);
  const float poly[12] = {0.5f, 0, 1.5f, 1.5f, 0, 1.5f, 1.5f, 0, 2.5f, 0.5f, 0, 2.5f};
  // Allows 16 points of three floats for each of the four edges; the 14 expected per edge fit.
  std::vector<float> out(3 * 4 * 16);
  uint32_t n = 0;
  curved.GetWorldToScreen3Poly(out.data(), n, poly, 4);
  EXPECT_EQ(n, 4u * 14u);  // 7k = 13.3: 14 segments an edge
}

TEST(EngineCamera, PresetsAndDepthFit) {
  KvCamera c;
  // One integer packs several choices. The low bits select the film and the field from bit 10 the
  // focal length, giving an angle of 2 * atan(0.36), about 39.6 degrees.
  c.SetCamera(1 | (6u << 10));
  EXPECT_FLOAT_EQ(c._FilmW, 0.036f);
  EXPECT_FLOAT_EQ(c._Focal, 0.05f);
  EXPECT_NEAR(c._AngleH / 0.0174532924f, 39.6, 0.05);
  c.SetCamera(17u << 10);  // not a focal preset
  EXPECT_FLOAT_EQ(c._Focal, 0.05f);
  c.SetCamera(32u << 20);
  // An f-stop this large stands for a pinhole, so the aperture is exactly 0.
  EXPECT_EQ(c._FStop, 1e20f);
  EXPECT_EQ(c._Aperture, 0.0f);
  c.SetCamera(7);
  KvCamera d;
  d.SetCamera(8);
  EXPECT_EQ(c._ScreenW, 720.0f);
  EXPECT_EQ(d._ScreenH, 576.0f);

  c.SetPosition(0, 0, 0);
  c.LookAt(0, 0, 5);  // straight up
  // The view direction is parallel to world z here, so no sideways axis follows from it and fixed
  // axes are expected instead.
  EXPECT_EQ(c._U[0], 1.0f);
  EXPECT_EQ(c._W[1], 1.0f);
  const float around[6] = {-1, -1, -1, 1, 1, 1};
  c.SetNearAndFar(around);
  // The eye is inside the box, whose nearest depth is negative. Near is therefore held at a fixed
  // fraction of far, which keeps it positive.
  EXPECT_FLOAT_EQ(c._Near, c._Far / 32000.0f);

  KvCamera e = Standard(), f = Standard();
  f.SetPosition(1.000005f, -10, 2);
  // A position shift of 0.000005 is tolerated, yet a much smaller change of the near distance
  // below makes the cameras differ.
  EXPECT_EQ(e != f, 0);
  f.SetNear(0.5000001f);
  EXPECT_EQ(e != f, 1);
}

TEST(EngineCamera, QuadraticSolver) {
  uint32_t n = 9;
  float x1 = 0, x2 = 0;
  // With a zero leading coefficient the equation is linear: 2x - 4 = 0 gives the single root 2.
  KvResolve2DegEquation(0, 2, -4, n, x1, x2);
  EXPECT_EQ(n, 1u);
  EXPECT_FLOAT_EQ(x1, 2.0f);
  x1 = x2 = 7;
  KvResolve2DegEquation(1, 0, 1, n, x1, x2);
  EXPECT_EQ(n, 0u);
  // Without real roots x1 keeps its old value, so the count must be read first.
  EXPECT_EQ(x1, 7.0f);
  KvResolve2DegEquation(1, 0.01f, 0, n, x1, x2);  // discriminant 0.0001
  // A discriminant this close to zero is treated as a double root.
  EXPECT_EQ(n, 1u);
  KvResolve2DegEquation(1, -3, 2, n, x1, x2);
  EXPECT_EQ(n, 2u);
  EXPECT_FLOAT_EQ(x1, 1.0f);
  EXPECT_FLOAT_EQ(x2, 2.0f);
}
