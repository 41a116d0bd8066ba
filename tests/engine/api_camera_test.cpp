/*
 * Checks the camera calls by feeding them hand-picked directions, angles and paths and comparing
 * the vectors they fill in with values worked out by hand. Most tests only do arithmetic on local
 * structures. The resize test runs on the GL fixture, because its calls also set the GL viewport,
 * and puts the viewport back at its end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "api/tavrel.h"
#include "gl_fixture.h"

using EngineApiViewport = EngineGL;

namespace {

void ExpectVec(const float* v, float x, float y, float z, float tol = 1e-6f) {
  EXPECT_NEAR(v[0], x, tol);
  EXPECT_NEAR(v[1], y, tol);
  EXPECT_NEAR(v[2], z, tol);
}

// Each field that varies is a straight line in x, so the expected result at a path parameter t can
// be read off directly: position (t, 2t, 1) and far plane 100 + t.
tvCamera PathCamera(float x) {
  tvCamera c{};
  tvSetCameraPVB(&c, x, 2 * x, 1, 0, 1, 0, 1.0f + 0.1f * x, 0.8f);
  c.nearZ = 1;
  c.farZ = 100 + x;
  return c;
}

}  // namespace

TEST(EngineApiCamera, AxesFromDirection) {
  tvCamera c{};
  EXPECT_EQ(tvSetCameraPV(&c, 0, 0, 0, 0, 0, -1), 0);
  ExpectVec(c.right, 1, 0, 0);
  ExpectVec(c.up, 0, 1, 0);
  // The direction has length 3 and must come out as a unit vector. Looking along +y, up turns to
  // +z, whereas looking straight down it was +y.
  tvSetCameraPV(&c, 0, 0, 0, 0, 3, 0);
  ExpectVec(c.direction, 0, 1, 0);
  ExpectVec(c.right, 1, 0, 0);
  ExpectVec(c.up, 0, 0, 1);
  tvCameraOrtho o{};
  tvSetCameraOrthoPVB(&o, 1, 1, 1, 1, 0, 0, 5, 4);
  EXPECT_EQ(o.halfW, 5.0f);
  tvSetCameraOrthoLookAt(&o, 1, 1, 10);  // straight up
  ExpectVec(o.direction, 0, 0, 1);
  ExpectVec(o.right, 1, 0, 0);
}

TEST(EngineApiCamera, AngularConversions) {
  // Form 1 is the polar form. With target, azimuth and elevation left at zero, the eye lies at the
  // distance along +x and looks back along -x.
  tvAngularCamera a{};
  a.form = 1;
  a.distance = 10;
  a.nearZ = 2;
  a.farZ = 300;
  a.angleV = 0.7f;
  a.tileCount[0] = 3;
  tvCamera c{};
  tvSetCameraFromAngular(&c, &a);
  ExpectVec(c.position, 10, 0, 0, 1e-5f);
  ExpectVec(c.direction, -1, 0, 0);
  EXPECT_EQ(c.nearZ, 2.0f);
  EXPECT_EQ(c.farZ, 300.0f);
  EXPECT_EQ(c.angleV, 0.7f);
  EXPECT_EQ(c.tileCount[0], 3);

  // A roll of a quarter turn: right becomes the former up, up the former negative right.
  float r0[3] = {c.right[0], c.right[1], c.right[2]}, u0[3] = {c.up[0], c.up[1], c.up[2]};
  a.roll = 1.5707964f;
  tvSetCameraFromAngular(&c, &a);
  ExpectVec(c.right, u0[0], u0[1], u0[2], 1e-6f);
  ExpectVec(c.up, -r0[0], -r0[1], -r0[2], 1e-6f);

  // Algebraic to polar and back returns the eye.
  tvAngularCamera b{};
  b.eye[0] = 3, b.eye[1] = -4, b.eye[2] = 7;
  b.target[0] = 1, b.target[1] = 1, b.target[2] = 1;
  // The eye is (2, -5, 6) from the target, so the distance is the root of 65, about 8.06.
  tvSwapCameraAlgToPolar(&b);
  EXPECT_EQ(b.form, 1);
  EXPECT_NEAR(b.distance, std::sqrt(4.0f + 25 + 36), 1e-5);
  // Clearing the eye proves that the way back uses the polar fields alone. Had the repeated call
  // converted again, the distance would have shrunk to the root of 3.
  b.eye[0] = b.eye[1] = b.eye[2] = 0;
  tvSwapCameraAlgToPolar(&b);  // already polar: nothing
  tvSwapCameraPolarToAlg(&b);
  EXPECT_EQ(b.form, 0);
  ExpectVec(b.eye, 3, -4, 7, 1e-5f);

  // From a vector camera: target at the distance along the view, polar form, roll left alone.
  tvAngularCamera d{};
  d.roll = 0.25f;
  tvSetCameraPV(&c, 0, 0, 5, 1, 0, 0);
  c.nearZ = 0.5f;
  tvSetAngularCameraFromCamera(&d, &c, 4);
  EXPECT_EQ(d.form, 1);
  ExpectVec(d.target, 4, 0, 5);
  // The eye lies on the -x side of its target, hence half a turn, while azimuth 0 puts it on the
  // +x side.
  EXPECT_NEAR(d.azimuth, 3.14159265f, 1e-5);
  EXPECT_NEAR(d.distance, 4, 1e-6);
  EXPECT_EQ(d.roll, 0.25f);
  EXPECT_EQ(d.nearZ, 0.5f);
}

TEST(EngineApiCamera, SplinePath) {
  struct Case {
    float t;
    unsigned i[4];
  } cases[] = {{0, {0, 0, 1, 2}}, {1.2f, {0, 1, 2, 3}}, {3.5f, {2, 3, 4, 4}}, {4, {3, 4, 4, 4}}, {9, {3, 4, 4, 4}}};
  // The two middle indices bound the segment and the outer two are its neighbours, all held within
  // 0..4: t = 1.2 gives 0, 1, 2, 3, and t = 9 is treated like the end, t = 4.
  for (const Case& c : cases) {
    unsigned i[4];
    SplineRange(i[0], i[1], i[2], i[3], 5, c.t);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(i[k], c.i[k]) << "t " << c.t << " k " << k;
  }
  // The nines show that the call itself wrote the zero.
  unsigned i[4] = {9, 9, 9, 9};
  SplineRange(i[0], i[1], i[2], i[3], 1, 0.5f);
  EXPECT_EQ(i[3], 0u);  // a single camera never names a second one

  tvCamera path[5] = {PathCamera(0), PathCamera(1), PathCamera(2), PathCamera(3), PathCamera(4)};
  tvCamera out{};
  EXPECT_EQ(tvGetCameraInterpolated(&out, path, 5, 4), 1);
  ExpectVec(out.position, 4, 8, 1);
  EXPECT_EQ(out.farZ, 104.0f);
  // Evenly spaced cameras make the curve a straight line, so halfway between 1 and 2 is 1.5.
  tvGetCameraInterpolated(&out, path, 5, 1.5f);
  EXPECT_NEAR(out.position[0], 1.5f, 1e-5);
  EXPECT_NEAR(out.up[2], 1.0f, 1e-5);
  // Two cameras whose x agree within 0.001 hold the position on their segment.
  path[2].position[0] = 1.0005f;
  tvGetCameraInterpolated(&out, path, 5, 1.5f);
  ExpectVec(out.position, path[1].position[0], path[1].position[1], path[1].position[2]);

  float f = 0;
  SplineFloat(f, 0, 1, 2, 3, 4, 1.5f);
  EXPECT_NEAR(f, 1.5f, 1e-6);
}

TEST_F(EngineApiViewport, ResizeKeepsVerticalAngle) {
  tvCamera c{};
  c.angleV = 1.5707964f;
  tvResizeCameraViewport(&c, 0, 0, 200, 100);
  // The half angle of 45 degrees has tangent 1. An aspect of 2 widens it to tangent 2.
  EXPECT_NEAR(c.angleH, 2 * std::atan(2.0f), 1e-6);
  tvCameraOrtho o{};
  o.halfH = 3;
  tvResizeCameraOrthoViewport(&o, 0, 0, 200, 100);
  EXPECT_EQ(o.halfW, 6.0f);
  EXPECT_EQ(Integer(GL_VIEWPORT), 0);
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  EXPECT_EQ(vp[2], 200);
  glViewport(0, 0, W, H);
}
