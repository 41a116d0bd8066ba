#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "camera/kvcamera.h"
#include "camera/kvskydome.h"
#include "engine_test_util.h"
#include "gl_fixture.h"

using EngineDome = EngineGL;

namespace {

uint32_t IndexCount(const KvGLServerIndexObject& io) { return uint32_t(io._Data.Count() / 2); }

const float kSun[3] = {0, 1, 0};
const float kSunRGB[3] = {0.3f, 0.3f, 0.1f}, kHaloRGB[3] = {0.1f, 0.05f, 0};
const float kZenith[3] = {0.1f, 0.2f, 0.7f}, kHorizon[3] = {0.9f, 0.8f, 0.5f};

}  // namespace

TEST_F(EngineDome, ChunkAndRingSizes) {
  struct Case {
    uint8_t r;
    uint32_t vertices, indices, ring;
  } cases[] = {{4, 81, 256, 65}, {3, 25, 64, 33}, {1, 4, 4, 9}, {8, 16641, 65536, 1025}};
  for (const Case& c : cases) {
    KvSkyDome d;
    ASSERT_EQ(d.Construct(c.r, 1), 1);
    ASSERT_EQ(d.ChunkCount(), 20u);
    for (uint32_t i = 0; i < d.ChunkCount(); ++i) {
      EXPECT_EQ(d.ChunkVertices(i)._Count, c.vertices);
      if (!KvGLServerIndexObject::IsQuadSplitRenderer()) {
        EXPECT_EQ(IndexCount(d.ChunkIndices(i)), c.indices);
      }
    }
    EXPECT_EQ(d.HorizonVertices()._Count, c.ring);
    EXPECT_EQ(IndexCount(d.HorizonIndices()), 2 * (c.ring - 1));
    float last[3];
    std::memcpy(last, d.HorizonVertices()._Data.Data() + 12 * (c.ring - 1), sizeof last);
    EXPECT_NEAR(last[0], -0.70711f, 1e-5);
    EXPECT_NEAR(last[1], -0.70711f, 1e-5);
    EXPECT_EQ(last[2], 0.0f);
  }
  // Every chunk vertex lies on the unit upper hemisphere.
  KvSkyDome d;
  d.Construct(2, 1);
  for (uint32_t i = 0; i < d.ChunkCount(); ++i)
    for (uint32_t v = 0; v < d.ChunkVertices(i)._Count; ++v) {
      float p[3];
      std::memcpy(p, d.ChunkVertices(i)._Data.Data() + 16 * v, sizeof p);
      EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0, 1e-5);
      EXPECT_GE(p[2], 0.0f);
    }
  // A resolution below the chunk level is raised to it.
  d.Construct(0, 1);
  EXPECT_EQ(d._Res, 1);
  d.Destroy();
  EXPECT_EQ(d._Res, 255);
  EXPECT_EQ(d.ChunkCount(), 0u);
}

TEST_F(EngineDome, SkyColourModel) {
  KvSkyDome d;
  d.Construct(2, 1);
  const float down[3] = {0, 0, -1};
  d.GenerateSkyColor(down, kSunRGB, 1.0f, kHaloRGB, 5.0f, kZenith, kHorizon, 4.0f);
  unsigned char c[3];
  // Looking up into light that travels down: sun and halo weights are 1.
  const float up[3] = {0, 0, 1};
  d.GetSkyColor(up, c);
  for (int i = 0; i < 3; ++i) {
    float expect = kZenith[i] + kSunRGB[i] + kHaloRGB[i];
    EXPECT_NEAR(c[i], std::fmin(expect, 1.0f) * 255.0f, 1.0f) << i;
  }
  // On the horizon g = 2: with these exponents the sun terms are below a byte's step.
  const float side[3] = {1, 0, 0};
  d.GetSkyColor(side, c);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], kHorizon[i] * 255.0f, 1.0f) << i;
  d.GetSkyColorWithoutSun(up, c);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(c[i], (unsigned char)(kZenith[i] * 255.0f));
  // Sums beyond 1 saturate.
  const float bright[3] = {2, 2, 2};
  d.GenerateSkyColor(down, bright, 1.0f, kHaloRGB, 5.0f, kZenith, kHorizon, 4.0f);
  d.GetSkyColor(up, c);
  EXPECT_EQ(c[0], 255);
}

TEST_F(EngineDome, RecolouringOnlyWhenAParameterMoves) {
  KvSkyDome d;
  d.Construct(2, 1);
  d.GenerateSkyColor(kZenith, kHorizon, 4.0f);
  unsigned char* first = d._VO[0]._Data.Data() + 12;
  unsigned char was = first[0];
  first[0] = uint8_t(was ^ 0x55);
  float nearly[3] = {kZenith[0] + 0.000005f, kZenith[1], kZenith[2]};
  d.GenerateSkyColor(nearly, kHorizon, 4.0f);
  EXPECT_EQ(first[0], uint8_t(was ^ 0x55));  // within the tolerance: nothing recomputed
  float moved[3] = {kZenith[0] + 0.01f, kZenith[1], kZenith[2]};
  d.GenerateSkyColor(moved, kHorizon, 4.0f);
  EXPECT_NE(first[0], uint8_t(was ^ 0x55));
  // A rebuilt dome forgets its colours, so the same arguments colour it again.
  d.Construct(2, 1);
  d.GenerateSkyColor(moved, kHorizon, 4.0f);
  EXPECT_NE(d._VO[0]._Data.Data()[12], 0);
}

TEST_F(EngineDome, DrawnSkyShowsZenithAndHorizonColours) {
  KvSkyDome sky;
  sky.Construct(4, 1);
  sky.GenerateSkyColor(kSun, kSunRGB, 5.0f, kHaloRGB, 5.0f, kZenith, kHorizon, 4.0f);
  KvCamera cam;
  cam.SetFocalAngleAndLength(40, 40, 0.05f);
  cam.SetPosition(3, 4, 5);
  cam.LookInDirection(0, 0, 1);
  sky.Call(cam, KV_DOME_SKY);
  std::vector<uint8_t> p = Pixel(W / 2, H / 2);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], kZenith[i] * 255.0f, 3.0f) << "zenith " << i;
  EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
  EXPECT_EQ(cam._Near, 0.5f);  // the dome's own near and far are put back

  glClear(GL_COLOR_BUFFER_BIT);
  cam.SetFocalAngleAndLength(4, 4, 0.05f);  // a narrow view: one row is a sixteenth of a degree
  cam.LookInDirection(1, 0, 0);
  sky.Call(cam, KV_DOME_SKY);
  p = Pixel(W / 2, H / 2 + 1);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], kHorizon[i] * 255.0f, 6.0f) << "horizon " << i;
  EXPECT_EQ(Pixel(W / 2, 2)[3], 0) << "nothing below the horizon";

  // The ground dome is the same hemisphere mirrored under the eye.
  KvSkyDome ground;
  ground.Construct(3, 1);
  ground.GenerateSkyColor(kHorizon, kZenith, 4.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  cam.SetFocalAngleAndLength(40, 40, 0.05f);
  cam.LookInDirection(0, 0, -1);
  ground.Call(cam, KV_DOME_GROUND);
  p = Pixel(W / 2, H / 2);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], kHorizon[i] * 255.0f, 3.0f) << "ground " << i;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
