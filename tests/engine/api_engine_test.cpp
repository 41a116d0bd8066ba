/*
 * Checks the version numbers, matrix fillers, controlled rendering, start values and texture table
 * of the engine. Tests on the EngineApi fixture start the engine first, while the plain ones call
 * functions that work without it. Much of the tested state is global and outlives a test, so a
 * test that fills the texture table or alters the renderer flags undoes this before it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "api/tavrel.h"
#include "api/tvengine.h"
#include "engine_test_util.h"
#include "gl_fixture.h"

// A failed assertion in SetUp makes gtest skip the test body, so no test goes on with an engine
// that did not start.
class EngineApi : public EngineGL {
 protected:
  void SetUp() override {
    EngineGL::SetUp();
    ASSERT_EQ(tvBeginEngine(), 1);
  }
  // Sizes are given as powers of two, 4 bytes a texel: w = h = 2 is 4 by 4 texels, 4 << 4 = 64
  // bytes. In these tests the buffer is freed by the caller only when the texture could not be
  // created.
  static void* Texels(int w, int h) { return std::calloc(size_t(4) << (w + h), 1); }
};

TEST(EngineApiFrame, VersionAndLimits) {
  char text[32];
  // Filled with a letter so that the closing zero must come from the call.
  std::memset(text, 'x', sizeof text);
  tvGetVersionString(text);
  EXPECT_STREQ(text, "2.9.12");
  // The -1 entries reveal a write beyond the three numbers announced.
  int numbers[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  unsigned n = 0;
  tvGetVersionNb(numbers, &n);
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(numbers[0], 2);
  EXPECT_EQ(numbers[2], 12);
  EXPECT_EQ(numbers[3], -1);
  EXPECT_EQ(tvGetMaxVerticesPerObject(), 2097152);
  EXPECT_EQ(tvGetMaxPolysPerObject(), 1048576);
  EXPECT_EQ(tvGetMaxEdgesPerObject(), 1048576);
}

TEST(EngineApiFrame, MatrixFillers) {
  float m[16];
  // Compared exactly, not within a tolerance: a cosine computed from a rounded quarter turn would
  // leave a tiny value where 0 is expected. The layout is column by column, so the sine is at m[1]
  // and its negative at m[4].
  tvSet4MatrixRotation(m, 0, 0, 1, 90);
  const float expect[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], expect[i]) << i;
  // An axis of any length gives the same rotation as its unit axis.
  float a[16], b[16];
  tvSet4MatrixRotation(a, 0, 0, 5, 30);
  tvSet4MatrixRotation(b, 0, 0, 1, 30);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], 1e-6) << i;
  tvSet4MatrixRotation(a, 1, 2, 3, 47);
  // The determinant of the upper 3 by 3 part is 1 only if the axis, of length about 3.74, was
  // normalised and brought no scaling in.
  float det = a[0] * (a[5] * a[10] - a[9] * a[6]) - a[4] * (a[1] * a[10] - a[9] * a[2]) +
              a[8] * (a[1] * a[6] - a[5] * a[2]);
  EXPECT_NEAR(det, 1.0f, 1e-5);
  tvSet4MatrixRotation(a, 1, 0, 0, -90.0003f);  // within the wider tolerance of -90
  EXPECT_EQ(a[6], -1.0f);
  tvSet4MatrixTranslation(m, 1, 2, 3);
  // The translation sits in elements 12 to 14, the fourth column.
  EXPECT_EQ(m[12], 1.0f);
  EXPECT_EQ(m[15], 1.0f);
  EXPECT_EQ(m[1], 0.0f);
  tvSet4MatrixScale(m, 2, 3, 4);
  EXPECT_EQ(m[10], 4.0f);
  EXPECT_EQ(m[12], 0.0f);
}

namespace {
// The callback is passed as a plain function pointer and cannot carry state, so the count is kept
// here and cleared by the test that uses it.
int gCalls = 0;
void CountCall(float) { ++gCalls; }
}  // namespace

TEST(EngineApiFrame, ControlledRender) {
  EXPECT_EQ(tvRenderControlCheck(), 1);  // not armed
  gCalls = 0;
  // A second argument of 0 leaves the control unarmed: the check keeps answering 1, go on,
  // although the time allowed is 0.
  tvBeginControl(0.0f, 0, &CountCall);
  tvRenderControlBegin();
  EXPECT_EQ(tvRenderControlCheck(), 1);
  EXPECT_EQ(gCalls, 0);
  // Armed with no time allowed, each check answers 0, stop, and calls back once, so two checks
  // make two calls.
  tvBeginControl(0.0f, 3, &CountCall);
  EXPECT_EQ(tvRenderControlCheck(), 0);
  EXPECT_EQ(tvRenderControlCheck(), 0);
  EXPECT_EQ(gCalls, 2);
  tvBeginControl(1000.0f, 3, &CountCall);
  EXPECT_EQ(tvRenderControlCheck(), 1);
  // Kept to show that ending the control leaves the recorded start untouched.
  float start = __CtrlRenderStart;
  tvEndControl();
  EXPECT_EQ(__CtrlRenderStart, start);
  EXPECT_EQ(tvRenderControlCheck(), 1);
}

TEST_F(EngineApi, StartValuesAndRendererInfo) {
  EXPECT_EQ(_KvEngineModule, 2u);
  ASSERT_EQ(__LightN, 2);
  EXPECT_FLOAT_EQ(__Light[0].intensity, 1.4f);
  EXPECT_FLOAT_EQ(__Light[1].direction[2], -1.0f);
  EXPECT_EQ(__Sky.ChunkCount(), 20u);
  EXPECT_EQ(__Sky._Res, 5);
  EXPECT_EQ(__Ground._Res, 3);
  EXPECT_EQ(__Sky.IsReady(), 1);
  char renderer[256], vendor[256], version[256];
  float overall, geometry, occlusion, shadow;
  tvGetTavrelRendererInfo(renderer, vendor, version, &overall, &geometry, &occlusion, &shadow);
  EXPECT_GT(std::strlen(renderer), 0u);
  // Bits 16 to 19 hold the performance level. Only 1 to 7 count as classified, and outside that
  // range the ratings are reported as -1.
  uint32_t level = (_GLRendererFlag >> 16) & 0xf;
  if (level < 1 || level > 7) {
    EXPECT_EQ(overall, -1.0f);
    EXPECT_EQ(geometry, -1.0f);
    EXPECT_EQ(shadow, -1.0f);
    EXPECT_TRUE(occlusion == 0.0f || occlusion == 1.0f);
  } else {
    // The weights add up to 2 and are halved, so ratings of 1, 1 and 1 give an overall of 1.
    EXPECT_NEAR(overall, (geometry + 0.25f * occlusion + 0.75f * shadow) * 0.5f, 1e-6);
  }
  // An unclassified renderer: the level bits cleared.
  uint32_t saved = _GLRendererFlag;
  _GLRendererFlag &= ~0xf0000u;
  tvGetTavrelRendererInfo(renderer, vendor, version, &overall, &geometry, &occlusion, &shadow);
  EXPECT_EQ(overall, -1.0f);
  _GLRendererFlag = saved;
}

TEST_F(EngineApi, TextureIdentifiers) {
  ErrorRecorder errors;
  int a = -1, b = -1;
  // Of the wrap bits, 0x100 and 0x200 are clamp and repeat along S, 0x800 and 0x1000 the same
  // along T.
  ASSERT_EQ(tvCreateTexture(&a, 2, 2, 0x40042, Texels(2, 2), 0x200 | 0x1000), 1);
  ASSERT_EQ(tvCreateTexture(&b, 1, 3, 0x40042, Texels(1, 3), 0x100 | 0x800), 1);
  EXPECT_NE(a, b);
  EXPECT_EQ(tvIsTexture(a), 1);
  EXPECT_EQ(__Tex[a]._WrapS, static_cast<GLenum>(GL_REPEAT));
  EXPECT_EQ(__Tex[b]._WrapT, static_cast<GLenum>(KV_CLAMP));
  EXPECT_EQ(__Tex[a]._EnvMode, static_cast<GLenum>(GL_MODULATE));
  int freed = a;
  EXPECT_EQ(tvDeleteTexture(&a), 1);
  EXPECT_EQ(a, -1);
  // The deletion set a to -1, so the second attempt needs a copy of the old identifier.
  int again = freed;
  EXPECT_EQ(tvDeleteTexture(&again), 0) << "a freed identifier is not freed twice";
  int c = -1, d = -1;
  ASSERT_EQ(tvCreateTexture(&c, 0, 0, 0x40042, Texels(0, 0), 0), 1);
  EXPECT_EQ(c, freed);
  ASSERT_EQ(tvCreateTexture(&d, 0, 0, 0x40042, Texels(0, 0), 0), 1);
  EXPECT_NE(d, freed) << "the freed identifier was handed out once only";
  // An identifier outside the table is refused and, unlike a deleted one, the variable keeps its
  // value.
  int bad = 4000;
  EXPECT_EQ(tvDeleteTexture(&bad), 0);
  EXPECT_EQ(bad, 4000);

  // The table holds 512 textures; one more reports G0020 and writes nothing past it.
  std::vector<int> ids;
  // Runs until creation is refused. The limit of 600 ends the test if that never happens.
  for (int i = 0;; ++i) {
    int id = -1;
    void* t = Texels(0, 0);
    if (!tvCreateTexture(&id, 0, 0, 0x40042, t, 0)) {
      std::free(t);
      EXPECT_EQ(id, -1);
      break;
    }
    ids.push_back(id);
    ASSERT_LT(i, 600);
  }
  EXPECT_EQ(errors.Count("Tavrel error (G0020)"), 1);
  EXPECT_EQ(__TexN, 512);
  // The table is global, so leaving it full would make later tests fail to create textures.
  for (int id : ids) tvDeleteTexture(&id);
  for (int* id : {&b, &c, &d}) tvDeleteTexture(id);
}

TEST_F(EngineApi, TextureEnvironmentAndWrapRecordOnly) {
  KvGLServerTextureObject t;
  // Asking for the mode already set must not mark the parameters as changed. Only the switch from
  // GL_REPLACE does.
  t._EnvMode = GL_MODULATE;
  t._IsParameter = 0;
  t.SetOp(0x400000, nullptr);
  EXPECT_EQ(t._IsParameter, 0);
  t._EnvMode = GL_REPLACE;
  t.SetOp(0x400000, nullptr);
  EXPECT_EQ(t._EnvMode, static_cast<GLenum>(GL_MODULATE));
  EXPECT_EQ(t._IsParameter, 1);
  // The call names no R mode, so the value set here has to survive it.
  t._WrapR = GL_MIRRORED_REPEAT;
  t.SetWrap(0x100 | 0x1000);
  EXPECT_EQ(t._WrapS, static_cast<GLenum>(KV_CLAMP));
  EXPECT_EQ(t._WrapT, static_cast<GLenum>(GL_REPEAT));
  EXPECT_EQ(t._WrapR, static_cast<GLenum>(GL_MIRRORED_REPEAT));
  t._IsParameter = 0;
  t.SetWrap(0x400);
  t._IsParameter = 0;
  t.SetWrap(0x400);  // border clamp asked again still marks the texture
  EXPECT_EQ(t._IsParameter, 1);
}
