// Drawing the scene's layer views through the physical camera, with a vertex program that reads the view from
// program matrix 0, the projection from program matrix 1 and the object's placement from the model-view matrix.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/kvmatrix.h"
#include "camera/kvcamera.h"
#include "gl/kvglprogram.h"
#include "gl_fixture.h"
#include "scene_fixture.h"

namespace {

const char kCameraProgram[] =
    "!!ARBvp1.0\n"
    "PARAM mv[4] = { state.matrix.modelview };\n"
    "PARAM view[4] = { state.matrix.program[0] };\n"
    "PARAM proj[4] = { state.matrix.program[1] };\n"
    "TEMP a, b;\n"
    "DP4 a.x, mv[0], vertex.position;\n"
    "DP4 a.y, mv[1], vertex.position;\n"
    "DP4 a.z, mv[2], vertex.position;\n"
    "DP4 a.w, mv[3], vertex.position;\n"
    "DP4 b.x, view[0], a;\n"
    "DP4 b.y, view[1], a;\n"
    "DP4 b.z, view[2], a;\n"
    "DP4 b.w, view[3], a;\n"
    "DP4 result.position.x, proj[0], b;\n"
    "DP4 result.position.y, proj[1], b;\n"
    "DP4 result.position.z, proj[2], b;\n"
    "DP4 result.position.w, proj[3], b;\n"
    "MOV result.color, vertex.color;\n"
    "END\n";

class CameraProgram : public KvGLServerVertexProgram {
 public:
  CameraProgram() {
    _Length = static_cast<uint32_t>(std::strlen(kCameraProgram));
    _Text = static_cast<char*>(std::malloc(_Length + 1));
    std::memcpy(_Text, kCameraProgram, _Length + 1);
  }
  void SuperDestroy() override { Destroy(); }
  void SuperDestroyServer() override { DestroyServer(); }
  void SuperDestroyClient() override { DestroyClient(); }
};

class Scene2Draw : public EngineGL {
 protected:
  void SetUp() override {
    EngineGL::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(program_.Call(), nullptr);
    KvGLServerVertexProgram::Begin();
  }
  void TearDown() override {
    KvGLServerVertexProgram::End();
    EngineGL::TearDown();
  }
  // Pixels whose red is 200 (the fixture's vertex colour) and whose green is 250.
  static void Count(int& red, int& green) {
    std::vector<uint8_t> img = plat::ReadPixelsRGBA(gl_);
    red = green = 0;
    for (size_t i = 0; i < img.size(); i += 4) {
      red += img[i] == 200;
      green += img[i + 1] == 250;
    }
  }
  static GLint Depth(GLenum mode) {
    glMatrixMode(mode);
    GLint d = Integer(GL_CURRENT_MATRIX_STACK_DEPTH_ARB);
    glMatrixMode(GL_MODELVIEW);
    return d;
  }
  CameraProgram program_;
};

}  // namespace

TEST_F(Scene2Draw, ALayerIsDrawnFrontToBackWithTheFraction) {
  SceneFixture f;
  KvScene& s = f.scene;
  Geometry near, far, fixed;
  near.Square(-1, 8, 2, 0);
  far.Square(-4, 60, 8, 0);
  for (auto& v : far.v) v.c[0] = 0, v.c[1] = 250;
  fixed.Square(70, 5, 1, 0);
  float m[16];
  KvIdentity4Matrix(m);
  s.Begin();
  FileGeometry(s, near, KV_SCENE_OBJ_INSTANCE, m);  // own buffers each, so that they are two references
  FileGeometry(s, far, KV_SCENE_OBJ_INSTANCE, m);
  FileGeometry(s, fixed);  // static, out of view
  s.End();
  KvCamera c;
  c.SetFocalAngleAndLength(70, 70, 0.035f);
  c.SetPosition(0, -10, 50);
  c.LookAt(0, 30, 0);
  const uint8_t kinds[1] = {0};
  s.Call(c, 0, 0, kinds, 1, 1.0f, nullptr, nullptr, 0);
  ASSERT_EQ(s._ViewC[0].refs.Count(), 2u);
  EXPECT_EQ(Depth(GL_MATRIX0_ARB), 1) << "program matrix stacks balanced";
  EXPECT_EQ(Depth(GL_MATRIX1_ARB), 1);
  EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), 1);
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  int red, green;
  Count(red, green);
  EXPECT_GT(red, 0);
  EXPECT_GT(green, 0);
  // Half of two references is one: the nearer one.
  glClear(GL_COLOR_BUFFER_BIT);
  s.Call(c, 0, 0, kinds, 1, 0.5f, nullptr, nullptr, 0);
  Count(red, green);
  EXPECT_GT(red, 0);
  EXPECT_EQ(green, 0);
  // Fraction 0 draws nothing; the layer form redraws the view as collected.
  glClear(GL_COLOR_BUFFER_BIT);
  s.Call2(0, 0, 0.0f);
  Count(red, green);
  EXPECT_EQ(red + green, 0);
  s.Call2(0, 0, 1.0f);
  Count(red, green);
  EXPECT_GT(green, 0);
  // A hidden layer is still drawn through the physical camera: its placed objects have hidden words of their own.
  glClear(GL_COLOR_BUFFER_BIT);
  s.HideLayer(0);
  s.Call(c, 0, 0, kinds, 1, 1.0f, nullptr, nullptr, 0);
  Count(red, green);
  EXPECT_GT(red, 0);
  EXPECT_GT(green, 0);
  s._ViewC[0].refs[0].hidden[0] = 1;  // the nearer object hidden on its own
  glClear(GL_COLOR_BUFFER_BIT);
  s.Call2(0, 0, 1.0f);
  Count(red, green);
  EXPECT_EQ(red, 0);
  EXPECT_GT(green, 0);
}

TEST_F(Scene2Draw, ScreenClippingLimitsTheDrawingToItsRectangle) {
  SceneFixture f;
  KvScene& s = f.scene;
  Geometry g;
  g.Square(-20, -20, 40, 0);
  s.Begin();
  FileGeometry(s, g);
  s.End();
  KvCamera c;
  c.SetFocalAngleAndLength(60, 60, 0.035f);
  c.SetPosition(0, 0, 10);
  c.LookInDirection(0, 0, -1);  // looking down: the square fills the view
  c.SetScreenClipping(-1, -1, -1, 0, 0, 1);
  const uint8_t kinds[1] = {0};
  s.Call(c, 0, 0, kinds, 1, 1.0f, nullptr, nullptr, 0);
  ASSERT_EQ(s._ViewC[0].refs.Count(), 1u);
  EXPECT_EQ(Pixel(W / 4, H / 4)[0], 200) << "inside the clipping rectangle";
  EXPECT_EQ(Pixel(3 * W / 4, 3 * H / 4)[0], 0) << "outside it";
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "the scissor ends with the camera";
  EXPECT_EQ(s.SetLayerView(c, 0, kinds, 1, nullptr, nullptr, 0), 0u) << "drawing left the view reusable";
}
