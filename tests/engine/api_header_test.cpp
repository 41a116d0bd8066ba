// A new user's first picture, written from the interface header alone: a lit cube casting its shadow on the floor.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <string>
#include <vector>

#include "api/tavrel.h"
#include "platform/gl.h"

namespace {

std::vector<std::string>& Reports() {
  static std::vector<std::string> reports;
  return reports;
}
void Report(unsigned, const char* message) { Reports().push_back(message); }

}  // namespace

TEST(EngineHeaderUser, LitCubeCastsItsShadowOnTheFloor) {
  const int W = 96, H = 96;
  plat::OffscreenGL* gl = plat::CreateOffscreenGL(W, H);
  ASSERT_NE(gl, nullptr) << plat::OffscreenGLError();
  ASSERT_EQ(tvBeginEngine(), 1);
  Reports().clear();
  tvSetErrorFx(&Report);
  const float box[6] = {-2, -2, 0, 3, 3, 2};
  ASSERT_EQ(tvInitScene(box), 1);
  tvResetScene(nullptr);

  // The unit cube, its corners by index, each face counter-clockwise seen from outside.
  const float corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  const unsigned faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  tvBeginScene();
  TVOBJECTID cube = -1;
  tvBeginObject(&cube, 24, 0, nullptr, nullptr, 0.001f, 1, 0, -1);
  ASSERT_GE(cube, 0);
  tvVertexArray(&corners[0][0], 8, 12);
  for (const auto& face : faces) {
    tvBeginPoly();
    for (unsigned i : face) tvVertexIC(i, 0.8f, 0.8f, 0.8f);
    tvEndPoly();
  }
  tvEndObject();
  tvEndScene();
  EXPECT_EQ(tvGetObjectQuadSize(cube), 6);
  EXPECT_EQ(tvGetObjectVertexSize(cube), 24) << "flat faces: three vertices at each corner";

  // One white light from above, slanting toward +x, without ambient: the shadow is black.
  tvLightSource sun{};
  tvSetLight(sun.direction, 0.5f, 0, -1);
  sun.intensity = 1;
  sun.rgb[0] = sun.rgb[1] = sun.rgb[2] = 1;
  tvSetLightSources(&sun, 1);
  const float grey[3] = {0.8f, 0.8f, 0.8f}, black[3] = {0, 0, 0};
  tvSetFloorColor(grey);
  tvSetBackground(black);

  // Looking straight down on the cube.
  tvCamera cam{};
  tvSetCameraPVB(&cam, 0.5f, 0.5f, 6, 0, 0, -1, 0.8f, 0.8f);
  cam.nearZ = 1;
  cam.farZ = 20;
  cam.zoom[0] = cam.zoom[1] = 1;
  glViewport(0, 0, W, H);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // Lit, with shadows and the floor; the floor faces down, so no culling and two-sided lighting.
  ASSERT_EQ(tvRender(&cam, 0x8 | 0x10, 0x80000 | 0x20000 | 0x20, 1.0f), 1);
  std::vector<uint8_t> rgba = plat::ReadPixelsRGBA(gl);
  auto red = [&](float x, float y, float z) {
    const float d[3] = {x - cam.position[0], y - cam.position[1], z - cam.position[2]};
    auto dot = [&](const float* a) { return d[0] * a[0] + d[1] * a[1] + d[2] * a[2]; };
    float depth = dot(cam.direction);
    int px = int((dot(cam.right) / (depth * std::tan(cam.angleH / 2)) + 1) * 0.5f * W);
    int py = int((dot(cam.up) / (depth * std::tan(cam.angleV / 2)) + 1) * 0.5f * H);
    return int(rgba[4 * (size_t(py) * W + px)]);
  };
  // The light falls at 0.894 of full strength on the top face and on the floor.
  const int lit = int(0.8f * 0.894f * 255);
  const float floorZ = -0.01f;
  EXPECT_NEAR(red(0.5f, 0.5f, 1), lit, 8) << "the top of the cube";
  EXPECT_NEAR(red(-0.15f, 0.5f, floorZ), lit, 8) << "the floor before the cube";
  EXPECT_NEAR(red(1.15f, 1.15f, floorZ), lit, 8) << "the floor beside the shadow";
  EXPECT_LT(red(1.15f, 0.5f, floorZ), 10) << "the shadow behind the cube";
  EXPECT_EQ(red(1.6f, 0.5f, floorZ), 0) << "the background beyond the floor";
  EXPECT_TRUE(Reports().empty()) << Reports()[0];

  tvResetScene(nullptr);
  tvResetErrorFx();
  tvEndEngine();
  plat::DestroyOffscreenGL(gl);
}
