/*
 * Checks the light table, the GL light set-up, the sky and ground settings, the pencil and
 * background colours and the clip plane. The calls write global tables and GL state, which the
 * tests read back directly. Both outlive a test, so several tests end by setting values back. The
 * order of calls matters for shadows: new lights take effect on the shadow state only at the next
 * tvScanLightNeedGenerate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "api/tavrel.h"
#include "api/tvengine.h"
#include "camera/kvcamera.h"
#include "gl/kvglextension.h"
#include "gl_fixture.h"

class EngineApiLight : public EngineGL {
 protected:
  void SetUp() override {
    EngineGL::SetUp();
    ASSERT_EQ(tvBeginEngine(), 1);
  }
};

namespace {
// The light is white, while its ambient colour differs in each channel, so that a mixed-up channel
// shows in the sums.
tvLightSource Light(float x, float y, float z, float intensity) {
  tvLightSource l{};
  l.direction[0] = x, l.direction[1] = y, l.direction[2] = z;
  l.intensity = intensity;
  l.rgb[0] = l.rgb[1] = l.rgb[2] = 1;
  l.ambient = 0.5f;
  l.ambientRGB[0] = 0.2f, l.ambientRGB[1] = 0.4f, l.ambientRGB[2] = 0.6f;
  return l;
}
}  // namespace

TEST_F(EngineApiLight, LightTable) {
  // Directions of length 2 to 10 test the normalising, and intensities rising from 0 tell the
  // lights apart.
  tvLightSource many[9];
  for (int i = 0; i < 9; ++i) many[i] = Light(0, 0, -2.0f - i, 0.1f * i);
  tvSetLightSources(many, 9);
  // The table takes at most 7 lights and drops the rest.
  EXPECT_EQ(__LightN, 7);
  EXPECT_FLOAT_EQ(__Light[3].direction[2], -1.0f);  // normalised
  tvSetLightSources(many, 0x100);                   // the count is its low byte: 0
  EXPECT_EQ(__LightN, 7);
  tvSetLightSources(many, 2);
  EXPECT_EQ(tvGetLightSource(2), nullptr);
  ASSERT_NE(tvGetLightSource(1), nullptr);
  tvLightSource out[7];
  unsigned char n = 0;
  tvGetLightSources(out, &n);
  EXPECT_EQ(n, 2);
  float first[3], others[3];
  // The first result belongs to light 0 and the second to the lights after it, here light 1 alone:
  // 0.1 + 0.5 * 0.6 = 0.4 in blue.
  tvSetAmbientRGB(first, others);
  EXPECT_FLOAT_EQ(first[0], 0.0f + 0.5f * 0.2f);
  EXPECT_FLOAT_EQ(others[2], 0.1f + 0.5f * 0.6f);
  float v[3];
  tvSetLight(v, 0, 3, 4);
  EXPECT_FLOAT_EQ(v[2], 0.8f);
}

TEST_F(EngineApiLight, LightChangeTest) {
  tvLightSource l[2] = {Light(0, 0, -1, 1), Light(1, 0, 0, 1)};
  tvSetLightSources(l, 2);
  __IsShadowGenerated = 1;
  // A light shining straight down is tilted by 0.01 in x and shortened in z so that it keeps unit
  // length. The changed direction also marks the shadows as out of date.
  tvScanLightNeedGenerate(0);
  EXPECT_FLOAT_EQ(__Light[0].direction[0], 0.01f);
  EXPECT_FLOAT_EQ(__Light[0].direction[2], -0.99995f);
  EXPECT_EQ(__IsShadowGenerated, 0);
  EXPECT_FLOAT_EQ(__Sky._SunDir[0], 0.01f);  // the sky follows the sun
  __IsShadowGenerated = 1;
  tvScanLightNeedGenerate(0);  // no change since the last test
  EXPECT_EQ(__IsShadowGenerated, 1);
  l[0] = Light(0.5f, 0, -1, 1);
  tvSetLightSources(l, 2);
  // Cleared first, so that the 1 below must have been set by the call.
  __IsShadowGenerated = 0;
  tvScanLightNeedGenerate(0x100000);  // keep the volumes: the direction is not taken
  EXPECT_EQ(__IsShadowGenerated, 1);
  // The direction last tested is still the tilted one. Had the new light been taken, this would be
  // about 0.447.
  EXPECT_FLOAT_EQ(__LightAnte[0], 0.01f);
}

TEST_F(EngineApiLight, GLLightSetUp) {
  tvLightSource l[3] = {Light(0, 0, -1, 2), Light(1, 0, 0, 0.5f), Light(0, 1, 0, 1)};
  tvSetLightSources(l, 3);
  glMatrixMode(GL_MODELVIEW);
  // GL multiplies a light position by the modelview matrix when it is set. With the identity, the
  // values read back are those passed in.
  glLoadIdentity();
  // The range runs from 1 up to but not including 3, and light i uses GL light i + 1. Lights 1 and
  // 2 thus switch on GL_LIGHT2 and GL_LIGHT3, and GL_LIGHT0 stays off.
  tvActivateGLLightSource(1, 3, 0x20);
  EXPECT_EQ(glIsEnabled(GL_LIGHT0), GL_FALSE);
  EXPECT_EQ(glIsEnabled(GL_LIGHT1), GL_FALSE);
  EXPECT_EQ(glIsEnabled(GL_LIGHT2), GL_TRUE);
  EXPECT_EQ(glIsEnabled(GL_LIGHT3), GL_TRUE);
  EXPECT_EQ(glIsEnabled(GL_LIGHT4), GL_FALSE);
  float p[4], d[4];
  glGetLightfv(GL_LIGHT2, GL_POSITION, p);
  EXPECT_FLOAT_EQ(p[0], -1.0f);  // towards the light
  // A fourth component of 0 makes the light directional, without a position in space.
  EXPECT_EQ(p[3], 0.0f);
  glGetLightfv(GL_LIGHT2, GL_DIFFUSE, d);
  EXPECT_FLOAT_EQ(d[0], 0.5f);
  GLint two = 0;
  glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &two);
  EXPECT_EQ(two, GL_TRUE);
  tvActivateGLLightSource(0, 1, 0x10000);
  glGetLightfv(GL_LIGHT1, GL_POSITION, p);
  EXPECT_FLOAT_EQ(p[2], -1.0f);  // mirrored drawing: the direction as given
  tvActivateGLLightAmbient(0, 3, 0);
  float a[4];
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, a);
  // The ambient shares of the three lights add up: 3 * 0.5 * 0.4 = 0.6 in green.
  EXPECT_NEAR(a[1], 3 * 0.5f * 0.4f, 1e-6);
  EXPECT_EQ(a[3], 1.0f);
  for (GLenum g = GL_LIGHT0; g <= GL_LIGHT7; ++g) glDisable(g);
}

TEST_F(EngineApiLight, SkyAndGroundSettings) {
  // Too large a resolution is cut to the maximum, 8 for the sky and 7 for the ground.
  tvSetSkyResolution(20);
  EXPECT_EQ(tvGetSkyResolution(), 8);
  EXPECT_EQ(__Sky._Res, 8);
  tvSetGroundResolution(9);
  EXPECT_EQ(tvGetGroundResolution(), 7);
  // The current value does not rebuild: a marked chunk colour survives.
  __Sky._VO[0]._Data.Data()[12] ^= 0x5a;
  unsigned char mark = __Sky._VO[0]._Data.Data()[12];
  tvSetSkyResolution(8);
  EXPECT_EQ(__Sky._VO[0]._Data.Data()[12], mark);
  tvSetSkyResolution(5);
  tvSetGroundResolution(3);

  const float zenith[3] = {0, 0, 1}, horizon[3] = {1, 1, 0};
  // Each exponent is taken only together with a colour of its group, which is why the call below
  // with 7 changes nothing.
  tvSetSky(nullptr, 0, nullptr, 0, zenith, nullptr, 2.5f);
  EXPECT_EQ(__RGBZenith[2], 1.0f);
  EXPECT_EQ(__PowHorizon, 2.5f);
  EXPECT_EQ(__Sky._ZenithRGB[2], 1.0f);
  tvSetSky(nullptr, 9, nullptr, 9, nullptr, nullptr, 7);  // nothing given: the exponents stay
  EXPECT_EQ(__PowHorizon, 2.5f);
  EXPECT_EQ(__ASun, 1.0f);
  tvSetGround(nullptr, horizon, 3);
  EXPECT_EQ(__Ground._HorizonRGB[1], 1.0f);
  EXPECT_EQ(__PowGroundHorizon, 3.0f);
  const float pencil[3] = {1, 0, 0};
  // The size is stored even without a colour.
  tvSetSkyHorizon(nullptr, 2);
  EXPECT_EQ(__RGBHorizonPencilSize, 2.0f);
  tvSetSkyHorizon(pencil, 1);
  EXPECT_EQ(__RGBHorizonPencil[0], 1.0f);
  // Back to the load values for the other tests.
  const float z0[3] = {0.1f, 0.1f, 0.5f}, h0[3] = {0.8f, 0.76f, 0.6f};
  tvSetSky(nullptr, 0, nullptr, 0, z0, h0, 4.0f);
  const float g0[3] = {0.78f, 0.74f, 0.58f};
  tvSetGround(nullptr, g0, 9);
}

TEST_F(EngineApiLight, ColoursKeptWhenNull) {
  float c[3] = {0.2f, 0.3f, 0.4f}, w = 0;
  tvSetPencil(c, 3);
  // A null colour keeps the old one, but the width beside it is still taken.
  tvSetPencil(nullptr, 4);
  float out[3];
  tvGetPencil(out, w);
  EXPECT_EQ(out[0], 0.2f);
  EXPECT_EQ(w, 4.0f);
  tvSetPencil(nullptr, 1);
  // The background goes straight into the GL clear colour, so it can be read back without drawing.
  tvSetBackground(c);
  float clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_FLOAT_EQ(clear[1], 0.3f);
  const float back[3] = {0.4f, 0.4f, 0.6f};
  tvSetBackground(back);
  glClearColor(0, 0, 0, 0);
  float s = 0, e = 0;
  tvSetPencilRange(5, 50);
  tvGetPencilRange(s, e);
  EXPECT_EQ(e, 50.0f);
  tvSetPencilRange(10, 250);
}

TEST_F(EngineApiLight, ClipPlaneAndSectionTexture) {
  const float p[3] = {1, 2, 3}, n[3] = {0, 0, 2};
  tvSetClipPlane(p, n, 0);
  // A width of 0 is replaced by a tiny one, because the normal is scaled by 0.25 / width and would
  // otherwise be divided by zero.
  EXPECT_EQ(__CliplineSize, 0.00002f);
  EXPECT_FLOAT_EQ(__ClipN[2], 0.25f / 0.00002f);
  tvSetClipPlane(p, n, 0.5f);
  EXPECT_FLOAT_EQ(__ClipN[2], 0.5f);
  // The offset is 0.5 less the scaled normal times the point: 0.5 - 0.5 * 3 = -1. A point on the
  // plane thus gets the coordinate 1.5 - 1 = 0.5.
  EXPECT_FLOAT_EQ(__Clip[3], 0.5f - 1.5f);
  uint32_t saved = _GLRendererFlag;
  // Only the low 16 bits, the renderer family, are replaced. The family decides which bands of the
  // section texture are kept by their alpha.
  _GLRendererFlag = (_GLRendererFlag & ~0xffffu) | KV_RENDERER_OTHER;
  const float red[3] = {1, 0, 0}, shares[3] = {0, 1, 0};
  tvBeginClipPlane(2, red, shares);
  EXPECT_EQ(__IsClip, 1);
  // Each texel is 4 bytes. Sampling the ends of each band checks its borders: black up to 31,
  // white from 32 to 63, a single white texel without alpha at 64, then zeros.
  for (int t : {0, 31}) EXPECT_EQ(std::vector<int>(__ClipT + 4 * t, __ClipT + 4 * t + 4), (std::vector<int>{0, 0, 0, 255}));
  for (int t : {32, 63}) EXPECT_EQ(std::vector<int>(__ClipT + 4 * t, __ClipT + 4 * t + 4), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(std::vector<int>(__ClipT + 256, __ClipT + 260), (std::vector<int>{255, 255, 255, 0}));
  for (int t : {65, 127}) EXPECT_EQ(std::vector<int>(__ClipT + 4 * t, __ClipT + 4 * t + 4), (std::vector<int>{0, 0, 0, 0}));
  _GLRendererFlag = (_GLRendererFlag & ~0xffffu) | KV_RENDERER_RAGE;
  const float half[3] = {0.5f, 0.5f, 0.5f};
  tvBeginClipPlane(1, red, half);
  EXPECT_EQ(__ClipT[0], 255);
  EXPECT_EQ(__ClipT[1], 127);
  EXPECT_EQ(__ClipT[3], 0);    // band A cut away
  EXPECT_EQ(__ClipT[259], 255);  // band C kept
  _GLRendererFlag = saved;
  // Builds the texture again for the real renderer, since the bands just made belong to another
  // family.
  tvBeginClipPlane(2, red, shares);

  // Section texture on for a clipped layer, off again for a layer outside the mask.
  tvSetClipPlaneLayer(1);
  tvBeginClipRender(2);
  EXPECT_EQ(__TexUnit, 0);
  EXPECT_EQ(__ClipCurrentLayer, 0u);
  // The section texture uses unit 1, so this part is skipped where there is only one texture unit.
  if (_KvMaxTexUnit > 1) {
    tvBeginClipRender(1);
    EXPECT_EQ(__ClipCurrentLayer, 1u);
    EXPECT_EQ(__TexUnit, 1);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_S), GL_TRUE);
    // Ending the clipped layer must also switch off the alpha test and the 1D texture, or later
    // drawing would still be cut.
    tvEndClipRender(0);
    EXPECT_EQ(__ClipCurrentLayer, 0u);
    EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_1D), GL_FALSE);
  }
  glDisable(GL_TEXTURE_2D);
  tvEndClipPlane();
  EXPECT_EQ(__IsClip, 0);
  // The layer mask is global. 255 sets all eight bits again for the tests that follow.
  tvSetClipPlaneLayer(255);
}

TEST(EngineApiPolar, PolarDirections) {
  float v[3];
  // The arguments are azimuth, then elevation, in radians. A quarter turn of elevation points
  // along +z, and half a turn of azimuth along -x.
  Kv3PolarToAlg(0, 1.5707964f, v);
  EXPECT_NEAR(v[0], 0, 1e-6);
  EXPECT_NEAR(v[2], 1, 1e-6);
  Kv3PolarToAlg(3.14159265f, 0, v);
  EXPECT_NEAR(v[0], -1, 1e-6);
}
