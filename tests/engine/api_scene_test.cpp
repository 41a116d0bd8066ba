/*
 * Checks the scene-level queries and settings: bounding boxes, counters, fitted near and far,
 * polygon offset, recolouring and tiled views. Most expectations are numbers worked out from one
 * box built by Block, whose size and place are chosen to make them easy to follow. The fixture
 * starts each test with an empty scene in a large box and empties it again afterwards. Pencil
 * width, edge visibility and __IsSceneInit are global, so a test that changes one puts it back
 * itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "api/tavrel.h"
#include "api/tvobjects.h"
#include "engine_test_util.h"
#include "gl_fixture.h"

class EngineSceneApi : public EngineGL {
 protected:
  void SetUp() override {
    EngineGL::SetUp();
    ASSERT_EQ(tvBeginEngine(), 1);
    const float box[6] = {-20, -20, -5, 40, 40, 20};
    tvInitScene(box);
    tvResetScene(nullptr);
  }
  void TearDown() override {
    tvResetScene(nullptr);
    EngineGL::TearDown();
  }
  // One closed box object from (x0, y0, z0) to (x1, y1, z1) in one colour.
  static int Block(float x0, float y0, float z0, float x1, float y1, float z1, const float* rgb) {
    int id = -1;
    tvBeginScene();
    tvBeginObject(&id, 24, 0, nullptr, nullptr, 0.001f, 1, 0.5f, -1);
    const float f[6][4][3] = {
        {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}},
        {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}, {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}},
        {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}, {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}};
    for (const auto& face : f) {
      tvBeginPoly();
      for (const auto& p : face) tvVertexPC(p[0], p[1], p[2], rgb[0], rgb[1], rgb[2]);
      tvEndPoly();
    }
    tvEndObject();
    tvEndScene();
    return id;
  }
};

TEST_F(EngineSceneApi, BoxesAndCounters) {
  const float grey[3] = {0.5f, 0.5f, 0.5f};
  Block(0, 0, 0, 10, 20, 4, grey);
  EXPECT_EQ(tvGetSceneQuadSize(), 6);
  // Corners are not shared between faces, which have different normals: 6 × 4 = 24, not 8.
  EXPECT_EQ(tvGetSceneVertexSize(), 24);
  const float* s = tvGetSceneBBox();
  EXPECT_NEAR(s[4], 20, 1e-4);
  const float* f = tvGetFloorBBox();
  // The floor reaches a quarter of the box's size past each side, 10 / 4 = 2.5 and 20 / 4 = 5, and
  // lies a hundredth of the height below it, 4 / 100 = 0.04.
  const float expect[6] = {-2.5f, -5, -0.04f, 12.5f, 25, -0.04f};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(f[i], expect[i], 1e-4) << i;
  const float* w = tvGetWholeSceneBBox();
  EXPECT_NEAR(w[2], -0.04f, 1e-4);
  EXPECT_NEAR(w[5], 4, 1e-4);

  // The shadow estimate: along the light from the box, finite even for a horizontal light.
  tvLightSource l{};
  tvSetLight(l.direction, 1, 0, -1);
  l.intensity = 1;
  tvSetLightSources(&l, 1);
  const float* sh = tvGetShadowBBox();
  EXPECT_NEAR(sh[3], 10 + 4, 1e-3) << "the top edge's shadow lands 4 further along x";
  EXPECT_NEAR(sh[0], 0, 1e-3);
  // A level light never brings the top of the box down to the ground, so a plain projection would
  // divide by zero.
  tvSetLight(l.direction, 1, 0, 0);
  tvSetLightSources(&l, 1);
  sh = tvGetShadowBBox();
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(std::isfinite(sh[i])) << i;
  const float* ws = tvGetWholeSceneAndShadowBBox();
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(std::isfinite(ws[i])) << i;
}

TEST_F(EngineSceneApi, NearAndFar) {
  const float grey[3] = {0.5f, 0.5f, 0.5f};
  Block(0, 0, 0, 10, 10, 10, grey);
  float n = 0, f = 0;
  const float eye[3] = {5, 5, 100}, down[3] = {0, 0, -1};
  EXPECT_EQ(tvGetSceneNearAndFar(nullptr, eye, down, &n, &f), 1);
  // Near is 0.9 times the distance to the top, 0.9 × 90 = 81. Far is 1.1 times the distance to the
  // floor, which lies at z = -0.1: 1.1 × 100.1 = 110.11.
  EXPECT_NEAR(n, 81, 1e-3);
  EXPECT_NEAR(f, 110.11f, 1e-3);
  const float inside[3] = {5, 5, 5};
  // From inside the box the answer is 0 and near falls back to 0.5.
  EXPECT_EQ(tvGetSceneNearAndFar(nullptr, inside, down, &n, &f), 0);
  EXPECT_EQ(n, 0.5f);
  const float extra[6] = {0, 0, -50, 1, 1, -40};
  tvGetSceneNearAndFar(extra, eye, down, &n, &f);
  // The extra box widens the range: its bottom at z = -50 is 150 from the eye.
  EXPECT_NEAR(f, 1.1f * 150, 1e-3);

  // Without a scene: 1 and 100; the automatic-depth renders write back what they used.
  int saved = __IsSceneInit;
  __IsSceneInit = 0;
  EXPECT_EQ(tvGetSceneNearAndFar(nullptr, eye, down, &n, &f), 1);
  EXPECT_EQ(n, 1.0f);
  EXPECT_EQ(f, 100.0f);
  tvAngularCamera a{};
  a.form = 1;
  a.distance = 10;
  a.angleH = a.angleV = 1;
  tvAngularCameraOrtho o{};
  o.form = 1;
  o.distance = 10;
  o.halfW = o.halfH = 1;
  tvRenderAngularAutoDepth(nullptr, &a, 0x4, 0, 1);
  tvRenderAngularOrthoAutoDepth(nullptr, &o, 0x4, 0, 1);
  EXPECT_EQ(a.nearZ, 1.0f);
  EXPECT_EQ(a.farZ, 101.0f);
  EXPECT_EQ(o.farZ, 100.0f);
  __IsSceneInit = saved;
  // A camera inside the scene box: near becomes far / 1000.
  tvCamera c{};
  tvSetCameraPVB(&c, 5, 5, 5, 0, 0, -1, 1, 1);
  c.zoom[0] = c.zoom[1] = 1;
  tvRenderAutoDepth(nullptr, &c, 0x4, 0, 1);
  // Far grows by 1 after near has been taken from it, so the 1 comes off again before dividing.
  EXPECT_NEAR(c.nearZ, (c.farZ - 1) / 1000.0f, 1e-5);
}

TEST_F(EngineSceneApi, PolygonOffsetUnderEdges) {
  // The bits are those of tvRender: edges with shadows give a fixed offset of 0 and 40, while
  // edges alone give 2 and 2 under the pencil of 4 set below.
  tvSetGLPolygonOffset(0x11, 0);
  float factor = 0, units = 0;
  glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
  glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
  EXPECT_EQ(glIsEnabled(GL_POLYGON_OFFSET_FILL), GL_TRUE);
  EXPECT_EQ(factor, 0.0f);
  EXPECT_EQ(units, 40.0f);
  tvSetPencil(nullptr, 4);
  tvSetGLPolygonOffset(0x1, 0);
  glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
  glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
  EXPECT_EQ(factor, 2.0f);
  EXPECT_EQ(units, 2.0f);
  tvSetPencil(nullptr, 1);
  tvSetGLPolygonOffset(0x0, 0);
  EXPECT_EQ(glIsEnabled(GL_POLYGON_OFFSET_FILL), GL_FALSE);
  tvHideAllStaticEdgeObject();
  tvSetGLPolygonOffset(0x1, 0);
  EXPECT_EQ(glIsEnabled(GL_POLYGON_OFFSET_FILL), GL_FALSE) << "no offset while the edges are hidden";
  tvShowAllStaticEdgeObject();
  tvResetGLPolygonOffset();
}

TEST_F(EngineSceneApi, PaletteRecolouringAndTiles) {
  const float red[3] = {0.8f, 0.2f, 0.2f};
  Block(-1, -1, -1, 1, 1, 1, red);
  tvCamera c{};
  tvSetCameraPVB(&c, 0, 0, 6, 0, 0, -1, 0.6f, 0.6f);
  c.nearZ = 1;
  c.farZ = 20;
  c.zoom[0] = c.zoom[1] = 1;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ASSERT_EQ(tvRender(&c, 0x4, 0, 1.0f), 1);
  EXPECT_EQ(Pixel(W / 2, H / 2)[0], 204);
  // The face colour is 0.8 × 255 = 204 and 0.2 × 255 = 51, so the second entry matches and becomes
  // (20, 200, 20). The first entry matches nothing in the scene. No rebuild is needed before the
  // next frame.
  const uint8_t previous[6] = {1, 2, 3, 204, 51, 51}, next[6] = {9, 9, 9, 20, 200, 20};
  tvChangePaletteByteRGB(previous, next, 2, 3, 5);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ASSERT_EQ(tvRender(&c, 0x4, 0, 1.0f), 1);
  std::vector<uint8_t> p = Pixel(W / 2, H / 2);
  EXPECT_EQ(p[0], 20);
  EXPECT_EQ(p[1], 200);

  // Tile (1, 0) of 2 × 2 shows the lower right quarter of the view at full size: the cube's corner at the middle
  // of the view lands in the upper left of the tile.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  c.tileCount[0] = c.tileCount[1] = 2;
  c.tileIndex[0] = 1;
  c.tileIndex[1] = 0;
  ASSERT_EQ(tvRender(&c, 0x4, 0, 1.0f), 1);
  // Pixel rows count from the bottom, so H - 3 is near the top. The cube's front face reaches 1 /
  // (5 × tan 0.3) = 0.65 of the way across the tile, which leaves the opposite corner empty.
  EXPECT_EQ(Pixel(2, H - 3)[1], 200);
  EXPECT_EQ(Pixel(W - 3, 2)[3], 0);
}
