/*
 * Draws small scenes through the tv calls and checks the pixels, engine globals and GL state that
 * come back. The fixture starts the engine, empties the scene and clears to zero alpha, so a pixel
 * whose alpha is still 0 was not drawn. A typical test builds objects between tvBeginScene and
 * tvEndScene, fills a camera and renders; At then runs a world point through Project to find the
 * pixel to read. In tvRender's second argument 0x1 asks for edges, 0x4 unlit and 0x8 lit surfaces,
 * 0x10 shadows, 0x20 the transparent layer, 0x80 sky, 0x100 ground. Scene, clip plane and pencil
 * are engine-wide and must be put back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "api/tavrel.h"
#include "api/tvengine.h"
#include "api/tvobjects.h"
#include "engine_test_util.h"
#include "gl_fixture.h"

namespace {

const float kGrey = 0.8f;

// Corners of the six faces of the box [x0, x1] × [y0, y1] × [z0, z1], counter-clockwise seen from outside.
void Box(float x0, float y0, float z0, float x1, float y1, float z1, float r, float g, float b) {
  // Corner order decides which way a face looks: on +z the first edge runs along +x and the second
  // along +y, and their cross product is +z. A face that is reordered would look inward.
  const float f[6][4][3] = {
      {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},  // +z
      {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}},  // -z
      {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}},  // +x
      {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}},  // -x
      {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}},  // +y
      {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},  // -y
  };
  // Corners are sent again for each face, so a box makes 6 × 4 = 24 vertices, the number callers
  // give to tvBeginObject.
  for (const auto& face : f) {
    tvBeginPoly();
    for (const auto& p : face) tvVertexPC(p[0], p[1], p[2], r, g, b);
    tvEndPoly();
  }
}

}  // namespace

class EngineRender : public EngineGL {
 protected:
  void SetUp() override {
    EngineGL::SetUp();
    ASSERT_EQ(tvBeginEngine(), 1);
    const float box[6] = {-2, -2, -1, 3, 3, 3};
    tvInitScene(box);
    tvResetScene(nullptr);
    glClearColor(0, 0, 0, 0);
    // Without wrapping stencil operations a count stops at 0 when lowered, so it starts at 128,
    // midway in an 8-bit stencil, with room to move both ways.
    glClearStencil(_KvIsExtensionStencilWrap ? 0 : 128);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
  void TearDown() override {
    // An ASSERT that fails leaves the test body at once, past its own tvEndClipPlane. TearDown
    // still runs, so the plane is ended here as well and cannot cut the next test's scene.
    tvEndClipPlane();
    tvResetScene(nullptr);
    glDisable(GL_TEXTURE_2D);
    EngineGL::TearDown();
  }

  // One light travelling along `d`, white, no ambient.
  static void OneLight(float x, float y, float z) {
    tvLightSource l{};
    tvSetLight(l.direction, x, y, z);
    // Full intensity and white colour leave a lit surface at its own colour times the cosine
    // between its normal and the light, which the shade test computes by hand.
    l.intensity = 1;
    l.rgb[0] = l.rgb[1] = l.rgb[2] = 1;
    tvSetLightSources(&l, 1);
  }

  static int Cube(float r = kGrey, float g = kGrey, float b = kGrey) {
    int id = -1;
    tvBeginScene();
    // The id comes back through the pointer. The last argument is the texture, -1 for none.
    tvBeginObject(&id, 24, 0, nullptr, nullptr, 0.001f, 1, 0.5f, -1);
    Box(0, 0, 0, 1, 1, 1, r, g, b);
    tvEndObject();
    tvEndScene();
    return id;
  }

  // The unit square at height z, dark grey under a one-texel magenta texture, with one black edge if asked.
  static int TexturedSquare(float z, bool edge) {
    int tex = -1;
    uint8_t* texels = static_cast<uint8_t*>(std::malloc(4));
    texels[0] = 255, texels[1] = 0, texels[2] = 255, texels[3] = 255;  // blue-green-red-alpha order: magenta
    // On failure the caller gets -1 in place of an object id, which its ASSERT_GE(..., 0) catches.
    if (tvCreateTexture(&tex, 0, 0, 0x40042, texels, 0x200 | 0x1000) != 1) return -1;
    int id = -1;
    tvBeginScene();
    tvBeginObject(&id, 8, 0, nullptr, nullptr, 0.001f, 1, 0.5f, tex);
    tvBeginPoly();
    tvVertexPCT(0, 0, z, 0.2f, 0.2f, 0.2f, 0, 0);
    tvVertexPCT(1, 0, z, 0.2f, 0.2f, 0.2f, 1, 0);
    tvVertexPCT(1, 1, z, 0.2f, 0.2f, 0.2f, 1, 1);
    tvVertexPCT(0, 1, z, 0.2f, 0.2f, 0.2f, 0, 1);
    tvEndPoly();
    if (edge) tvCreateEdge(0, 0, z, 0, 0, 0, 1, 0, z, 0, 0, 0);
    tvEndObject();
    tvEndScene();
    return id;
  }

  // Pixel of a world point seen by a perspective camera.
  static void Project(const tvCamera& c, const float* p, int& x, int& y) {
    // Splits the vector from the camera to the point into parts along right, up and direction. The
    // point must lie in front of the camera, since ez is a divisor; zoom and tiles are not taken
    // into account, so cameras used with this keep zoom 1 and no tiles.
    float d[3] = {p[0] - c.position[0], p[1] - c.position[1], p[2] - c.position[2]};
    float ex = d[0] * c.right[0] + d[1] * c.right[1] + d[2] * c.right[2];
    float ey = d[0] * c.up[0] + d[1] * c.up[1] + d[2] * c.up[2];
    float ez = d[0] * c.direction[0] + d[1] * c.direction[1] + d[2] * c.direction[2];
    // Half the view's extent at depth ez is ez times the tangent of the half angle, so nx and ny
    // run from -1 to 1 inside the view. A point 0.3 to the right at depth 4 with angleH 0.6 gives
    // 0.3 / (4 × 0.309) = 0.24, and x becomes 0.62 × W.
    float nx = ex / (ez * std::tan(c.angleH / 2)), ny = ey / (ez * std::tan(c.angleV / 2));
    x = int((nx + 1) * 0.5f * W);
    y = int((ny + 1) * 0.5f * H);
  }

  static std::vector<uint8_t> At(const tvCamera& c, float px, float py, float pz) {
    const float p[3] = {px, py, pz};
    int x, y;
    Project(c, p, x, y);
    return Pixel(x, y);
  }

  // A camera on the side of +x, -y and +z of the cube, looking at its centre.
  static tvCamera CornerView() {
    tvAngularCamera a{};
    a.form = 1;
    a.target[0] = a.target[1] = a.target[2] = 0.5f;
    a.azimuth = -0.6f;
    a.elevation = 0.6f;
    a.distance = 4;
    // The cube's corners lie at most 0.87 from its centre, so at distance 4 its depths stay
    // between about 3.1 and 4.9, well inside near and far.
    a.nearZ = 0.5f;
    a.farZ = 20;
    a.angleH = a.angleV = 0.8f;
    a.zoom[0] = a.zoom[1] = 1;
    tvCamera c;
    tvSetCameraFromAngular(&c, &a);
    return c;
  }
};

TEST_F(EngineRender, LitCubeShowsThreeFacesOfExpectedShades) {
  OneLight(-0.3f, 0.5f, -0.8f);
  int id = Cube();
  ASSERT_EQ(tvIsObject(id), 1);
  EXPECT_EQ(tvGetObjectQuadSize(id), 6);
  tvCamera c = CornerView();
  ASSERT_EQ(tvRender(&c, 0x8, 0, 1.0f), 1);
  // The light vector is not of unit length, so the dot products are divided by l = 0.99. The faces
  // +x, -y and +z get cosines 0.30, 0.51 and 0.81, and 0.8 × 255 = 204 times these gives about 62,
  // 103 and 165. The gaps of 41 and 62 leave room for the margin of 20 below.
  float l = std::sqrt(0.09f + 0.25f + 0.64f);
  struct Face {
    float p[3];
    float dot;
  } faces[] = {{{1, 0.5f, 0.5f}, 0.3f / l}, {{0.5f, 0, 0.5f}, 0.5f / l}, {{0.5f, 0.5f, 1}, 0.8f / l}};
  std::vector<int> shades;
  for (const Face& f : faces) {
    std::vector<uint8_t> p = At(c, f.p[0], f.p[1], f.p[2]);
    EXPECT_NEAR(p[0], kGrey * f.dot * 255, 6) << f.p[0] << " " << f.p[1] << " " << f.p[2];
    EXPECT_EQ(p[0], p[1]);
    shades.push_back(p[0]);
  }
  EXPECT_LT(shades[0] + 20, shades[1]);
  EXPECT_LT(shades[1] + 20, shades[2]);
  EXPECT_EQ(Pixel(1, 1)[3], 0) << "the corner of the view shows no cube";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EngineRender, SkyDomeColoursAtZenithAndHorizon) {
  OneLight(0, 1, -0.0001f);  // the sun far along the horizon: its spot is away from both samples
  Cube();
  tvCamera c{};
  // The camera stands inside the cube looking straight up, but only the sky is asked for, so no
  // face gets in the way.
  tvSetCameraPVB(&c, 0.5f, 0.5f, 0.5f, 0, 0, 1, 0.7f, 0.7f);
  c.nearZ = 0.5f;
  c.farZ = 50;
  c.zoom[0] = c.zoom[1] = 1;
  ASSERT_EQ(tvRender(&c, 0x80, 0x8000, 1.0f), 1);  // dome without the horizon line
  unsigned char expect[3];
  const float up[3] = {0, 0, 1};
  __Sky.GetSkyColor(up, expect);
  std::vector<uint8_t> p = Pixel(W / 2, H / 2);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], expect[i], 3) << "zenith " << i;
  // Compares the computed colour with the palette too; otherwise the picture and GetSkyColor could
  // share one mistake and still agree.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(expect[i], __RGBZenith[i] * 255, 3);

  glClear(GL_COLOR_BUFFER_BIT);
  // A view only 0.07 radians high keeps the pixels near the middle almost level, so the one just
  // above centre can be compared with the horizon colour.
  tvSetCameraPVB(&c, 0.5f, 0.5f, 5.0f, 1, 0, 0, 0.07f, 0.07f);
  ASSERT_EQ(tvRender(&c, 0x80, 0x8000, 1.0f), 1);
  const float side[3] = {1, 0, 0};
  __Sky.GetSkyColor(side, expect);
  p = Pixel(W / 2, H / 2 + 1);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], expect[i], 6) << "horizon " << i;
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(expect[i], __RGBHorizon[i] * 255, 3);
}

TEST_F(EngineRender, ClipPlaneRemovesHalfTheCube) {
  if (_KvMaxTexUnit < 2) GTEST_SKIP() << "the section needs two texture units";
  Cube(0.2f, 0.9f, 0.2f);
  tvCamera c{};
  tvSetCameraPVB(&c, 0.5f, 0.5f, 5, 0, 0, -1, 0.6f, 0.6f);
  c.nearZ = 0.5f;
  c.farZ = 20;
  c.zoom[0] = c.zoom[1] = 1;
  ASSERT_EQ(tvRender(&c, 0x4, 0, 1.0f), 1);
  EXPECT_GT(At(c, 0.8f, 0.5f, 1)[1], 200) << "whole cube first";

  // The cut half is recognised by its zero alpha, so the green left by the first frame has to go.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const float point[3] = {0.5f, 0.5f, 0.5f}, normal[3] = {1, 0, 0}, red[3] = {1, 0, 0}, shares[3] = {0, 1, 0};
  tvSetClipPlane(point, normal, 0.1f);
  tvBeginClipPlane(2, red, shares);
  ASSERT_EQ(tvRender(&c, 0x4, 0, 1.0f), 1);
  // The plane is x = 0.5 with its normal along +x. The sample at 0.2 is on the negative side, 0.8
  // on the positive side, and 0.45 is 0.05 from the plane on the kept side, inside the 0.1 given
  // as thickness.
  std::vector<uint8_t> kept = At(c, 0.2f, 0.5f, 1), cut = At(c, 0.8f, 0.5f, 1), band = At(c, 0.45f, 0.5f, 1);
  EXPECT_GT(kept[1], 200) << "the negative side stays";
  EXPECT_EQ(cut[3], 0) << "the positive side is cut away";
  EXPECT_GT(band[0], 200) << "the slab by the plane shows the section colour";
  EXPECT_LT(band[1], 60);
  tvEndClipPlane();
}

TEST_F(EngineRender, ShadowFallsOnTheFloorWhereTheLightPredicts) {
  OneLight(0.3f, 0, -1);
  Cube();
  tvCamera c{};
  tvSetCameraPVB(&c, 0.5f, 0.5f, 8, 0, 0, -1, 0.7f, 0.7f);
  c.nearZ = 1;
  c.farZ = 20;
  c.zoom[0] = c.zoom[1] = 1;
  const unsigned flags2 = 0x80000 | 0x20 | 0x20000;  // floor, two-sided lighting, no culling
  ASSERT_EQ(tvRender(&c, 0x8 | 0x10, flags2, 1.0f), 1);
  EXPECT_EQ(__IsShadowGenerated, 1);
  // Floor samples must clear the cube as the camera sees it. From z = 8 the top edge at x = 1, z =
  // 1 hides the floor up to 0.5 + 0.5 × 8 / 7 = 1.07, so 1.12 is in view, inside the shadow ending
  // near 1.3 and on the floor ending at 1.25. The light has no y part, so y = 1.15 lies beside the
  // shadow.
  float floorZ = tvGetFloorBBox()[2];
  // The floor reaches a quarter of the scene's size beyond it; the top of the cube casts to x = 1.3.
  std::vector<uint8_t> shadowed = At(c, 1.12f, 0.5f, floorZ), open = At(c, -0.15f, 0.5f, floorZ),
                       beside = At(c, 1.12f, 1.15f, floorZ);
  EXPECT_GT(open[0], 60) << "the lit floor";
  EXPECT_GT(beside[0], 60);
  EXPECT_LT(shadowed[0], 10) << "one light: the shadow is black";
  // The same scene without shadows has no dark floor there.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // The control frame: it shows that the dark pixel came from the shadow pass and not from the
  // cube or an unlit floor.
  ASSERT_EQ(tvRender(&c, 0x8, flags2, 1.0f), 1);
  EXPECT_GT(At(c, 1.12f, 0.5f, floorZ)[0], 60);
  // An unknown shadow technique draws no shadow and answers 0.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  EXPECT_EQ(tvRender(&c, 0x8 | 0x10, flags2 | 0x300, 1.0f), 0);
  // The answer 0 does not mean an empty picture: the lit floor is still there.
  EXPECT_GT(At(c, 1.12f, 0.5f, floorZ)[0], 60);
}

TEST_F(EngineRender, EdgesAreDrawnOverTheFaces) {
  OneLight(-0.3f, 0.5f, -0.8f);
  int id = -1;
  tvBeginScene();
  tvBeginObject(&id, 24, 0, nullptr, nullptr, 0.001f, 1, 0.5f, -1);
  Box(0, 0, 0, 1, 1, 1, kGrey, kGrey, kGrey);
  tvCreateEdge(0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0, 0);
  tvCreateEdge(1, 0, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0);
  tvEndObject();
  tvEndScene();
  EXPECT_EQ(tvGetObjectEdgeSize(id), 2);
  tvCamera c = CornerView();
  // The pencil is set to 3 to make the edge easy to find and goes back to 1 straight after the
  // frame, before the checks.
  tvSetPencil(nullptr, 3);
  ASSERT_EQ(tvRender(&c, 0x8 | 0x1, 0, 1.0f), 1);
  tvSetPencil(nullptr, 1);
  // The middle of the first edge, which runs from (0, 0, 1) to (1, 0, 1).
  const float mid[3] = {0.5f, 0, 1};
  int x, y, reds = 0;
  Project(c, mid, x, y);
  // Rasterising a line can shift it by a pixel from the projected point, so a 5 × 5 block is
  // searched. The cube's faces have equal red and green and cannot be counted as red.
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      std::vector<uint8_t> p = Pixel(x + dx, y + dy);
      reds += p[0] > 200 && p[1] < 60;
    }
  EXPECT_GT(reds, 0) << "the red edge shows on the cube's border";
  std::vector<uint8_t> face = At(c, 0.5f, 0.5f, 1);
  EXPECT_EQ(face[0], face[1]) << "the top face keeps its grey";
}

TEST_F(EngineRender, OrthographicViewAndItsSky) {
  Cube(0.2f, 0.9f, 0.2f);
  tvAngularCameraOrtho a{};
  a.form = 1;
  a.target[0] = a.target[1] = 0.5f;
  a.target[2] = 0.5f;
  a.azimuth = 0;
  a.elevation = 1.5707964f;  // from straight above
  a.distance = 10;
  a.nearZ = 1;
  a.farZ = 30;
  // The view is 2 units wide and high, so the unit cube covers the middle half in each direction
  // and pixel (2, 2) falls in the margin.
  a.halfW = a.halfH = 1;
  a.zoom[0] = a.zoom[1] = 1;
  ASSERT_EQ(tvRenderAngularOrtho(&a, 0x4, 0, 1.0f), 1);
  EXPECT_GT(Pixel(W / 2, H / 2)[1], 200) << "the top of the cube fills the middle";
  EXPECT_EQ(Pixel(2, 2)[3], 0) << "half a unit of margin around it";
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  a.elevation = -0.3f;  // looking up: an orthographic view sees the sky in its one direction
  ASSERT_EQ(tvRenderAngularOrtho(&a, 0x80, 0x8000, 1.0f), 1);
  std::vector<uint8_t> sky = Pixel(W / 2, H / 2);
  EXPECT_EQ(sky[3], 255) << "the sky fills the view";
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  a.elevation = 0.3f;  // looking down: the ground dome
  ASSERT_EQ(tvRenderAngularOrtho(&a, 0x100, 0, 1.0f), 1);
  std::vector<uint8_t> ground = Pixel(W / 2, H / 2);
  EXPECT_EQ(ground[3], 255);
  EXPECT_NE(ground[2], sky[2]);
}

TEST_F(EngineRender, TransparentLayerShowsWhatLiesBehind) {
  int id = -1;
  tvBeginScene();
  tvBeginObject(&id, 24, 0, nullptr, nullptr, 0.001f, 1, 0.5f, -1);
  Box(0, 0, 0, 1, 1, 1, 1, 0, 0);
  tvBeginPoly();
  // The sheet lies at z = 2, between the camera at z = 6 and the cube's top at z = 1. With alpha
  // 0.5 an even blend leaves red and blue near 127 each, well above the 60 asked for.
  tvVertexPCA(-0.5f, -0.5f, 2, 0, 0, 1, 0.5f);
  tvVertexPCA(1.5f, -0.5f, 2, 0, 0, 1, 0.5f);
  tvVertexPCA(1.5f, 1.5f, 2, 0, 0, 1, 0.5f);
  tvVertexPCA(-0.5f, 1.5f, 2, 0, 0, 1, 0.5f);
  tvEndPoly();
  tvEndObject();
  tvEndScene();
  // Vertices with alpha below 1 mark the object as having a transparent part, though its box is
  // opaque.
  EXPECT_EQ(__IsTObj[id], 1);
  tvCamera c{};
  tvSetCameraPVB(&c, 0.5f, 0.5f, 6, 0, 0, -1, 0.6f, 0.6f);
  c.nearZ = 1;
  c.farZ = 20;
  c.zoom[0] = c.zoom[1] = 1;
  ASSERT_EQ(tvRender(&c, 0x4 | 0x20, 0, 1.0f), 1);
  std::vector<uint8_t> p = Pixel(W / 2, H / 2);
  EXPECT_GT(p[0], 60) << "the red cube shows through";
  EXPECT_GT(p[2], 60) << "tinted by the blue sheet";
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The same camera without 0x20: blue must fall to exactly 0, since the cube is pure red.
  ASSERT_EQ(tvRender(&c, 0x4, 0, 1.0f), 1);
  EXPECT_EQ(Pixel(W / 2, H / 2)[2], 0) << "without the transparent layer only the cube";
}

TEST_F(EngineRender, TexturedObjectAndControlledStop) {
  ASSERT_GE(TexturedSquare(0, false), 0);
  tvCamera c{};
  tvSetCameraPVB(&c, 0.5f, 0.5f, 3, 0, 0, -1, 0.5f, 0.5f);
  c.nearZ = 1;
  c.farZ = 20;
  c.zoom[0] = c.zoom[1] = 1;
  ASSERT_EQ(tvRender(&c, 0x4, 0, 1.0f), 1);
  std::vector<uint8_t> p = Pixel(W / 2, H / 2);
  // The vertex colour alone would give 0.2 × 255 = 51 in all channels; 255 in red and blue can
  // come only from the magenta texel.
  EXPECT_GT(p[0], 200) << "the texture replaces the vertex colour";
  EXPECT_LT(p[1], 40);
  EXPECT_GT(p[2], 200);
  glDisable(GL_TEXTURE_2D);

  // A controlled render whose budget is spent stops after its first pass.
  tvBeginControl(0.0f, 0x2, nullptr);
  EXPECT_EQ(tvRender(&c, 0x4, 0, 1.0f), 0);
  tvEndControl();
  // Ending the control must lift the budget, so that the same call completes again.
  EXPECT_EQ(tvRender(&c, 0x4, 0, 1.0f), 1);
  glDisable(GL_TEXTURE_2D);
}

TEST_F(EngineRender, TransformedObjectCastsItsShadowWhereItStands) {
  OneLight(0.3f, 0, -1);
  // The engine is given pointers to these matrices and, as the moving-object test shows, reads
  // them again when it renders. Static storage keeps them alive until TearDown resets the scene.
  static float m[16], inv[16];
  tvSet4MatrixTranslation(m, 2, 0, 0);
  tvSet4MatrixTranslation(inv, -2, 0, 0);
  int id = -1;
  tvBeginScene();
  tvBeginObject(&id, 24, 2, m, inv, 0.001f, 1, 0.5f, -1);
  Box(0, 0, 0, 1, 1, 1, kGrey, kGrey, kGrey);
  tvEndObject();
  tvEndScene();
  EXPECT_EQ(__ObjMIsId[id], 0);
  EXPECT_NEAR(tvGetSceneBBox()[0], 2.0f, 1e-4) << "the scene box holds the placed object";
  tvCamera c{};
  tvSetCameraPVB(&c, 2.5f, 0.5f, 8, 0, 0, -1, 0.7f, 0.7f);
  c.nearZ = 1;
  c.farZ = 20;
  c.zoom[0] = c.zoom[1] = 1;
  const unsigned flags2 = 0x80000 | 0x20 | 0x20000;
  ASSERT_EQ(tvRender(&c, 0x8 | 0x10, flags2, 1.0f), 1);
  float floorZ = tvGetFloorBBox()[2];
  // These are the shadow test's distances moved by 2: the cube spans x from 2 to 3, hides the
  // floor up to about 3.07 and casts to about 3.3, so 3.12 is visible and dark. On the other side
  // 1.85 is past the hidden part, which ends near 1.93.
  EXPECT_LT(At(c, 3.12f, 0.5f, floorZ)[0], 10) << "in the shadow of the placed cube";
  EXPECT_GT(At(c, 1.85f, 0.5f, floorZ)[0], 60) << "the floor on the other side is lit";
  EXPECT_GT(tvGetViewQuadSize() + tvGetViewTriangleSize(), 0);
  EXPECT_GT(tvGetViewVertexSize(), 0);
}

TEST_F(EngineRender, OverlayCameraLoadsAndRestoresTheMatrices) {
  tvCamera c{};
  tvSetCameraPVB(&c, 0, 0, 5, 0, 0, -1, 1, 1);
  c.nearZ = 1;
  c.farZ = 10;
  c.zoom[0] = c.zoom[1] = 1;
  GLint depth0 = 0, depth1 = 0;
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth0);
  tvBeginCamera(&c);
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth1);
  // tvBeginCamera pushes the projection matrix and tvEndCamera pops it, so the two must be paired.
  EXPECT_EQ(depth1, depth0 + 1);
  float p[16];
  glGetFloatv(GL_PROJECTION_MATRIX, p);
  // GL matrices are stored by column, so p[11] is the factor of z in w: -1 makes w the distance
  // ahead. p[0] is one over the tangent of half the angle, 1 / tan(0.5) = 1.83.
  EXPECT_NEAR(p[11], -1.0f, 1e-6) << "a perspective projection";
  EXPECT_NEAR(p[0], 1.0f / std::tan(0.5f), 1e-4);
  // A point straight ahead lands in the middle of the view.
  glDisable(GL_DEPTH_TEST);
  glColor3f(1, 1, 0);
  // Three pixels wide, so the centre pixel is covered even if the point falls on the border
  // between pixels.
  glPointSize(3);
  glBegin(GL_POINTS);
  glVertex3f(0, 0, 0);
  glEnd();
  tvEndCamera();
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth1);
  EXPECT_EQ(depth1, depth0);
  std::vector<uint8_t> px = Pixel(W / 2, H / 2);
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 255);
}

TEST_F(EngineRender, MovingObjectShadowFollowsItsMatrix) {
  OneLight(0.3f, 0, -1);
  static float m[16], inv[16];
  tvSet4MatrixTranslation(m, 0, 0, 0);
  tvSet4MatrixTranslation(inv, 0, 0, 0);
  // A static slab gives the scene its extent; the cube moves over it.
  int slab = -1, cube = -1;
  tvBeginScene();
  tvBeginObject(&slab, 24, 0, nullptr, nullptr, 0.001f, 1, 0.5f, -1);
  Box(-1, -1, 0, 4, 2, 0.01f, 0.3f, 0.3f, 0.3f);
  tvEndObject();
  tvBeginObject(&cube, 24, 1, m, inv, 0.001f, 1, 0.5f, -1);
  Box(0, 0, 0.01f, 1, 1, 1.01f, kGrey, kGrey, kGrey);
  tvEndObject();
  tvEndScene();
  tvCamera c{};
  tvSetCameraPVB(&c, 1.5f, 0.5f, 9, 0, 0, -1, 0.7f, 0.7f);
  c.nearZ = 1;
  c.farZ = 20;
  c.zoom[0] = c.zoom[1] = 1;
  const unsigned flags2 = 0x80000 | 0x20 | 0x20000;
  ASSERT_EQ(tvRender(&c, 0x8 | 0x10, flags2, 1.0f), 1);
  // Only the contents of the matrices change; the scene is not built again. The matrix and its
  // inverse have to be changed together, as nothing here derives one from the other.
  tvSet4MatrixTranslation(m, 2, 0, 0);
  tvSet4MatrixTranslation(inv, -2, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  ASSERT_EQ(tvRender(&c, 0x8 | 0x10, flags2, 1.0f), 1);
  EXPECT_LT(At(c, 3.15f, 0.5f, 0.01f)[0], 10) << "the shadow moved with the cube";
  EXPECT_GT(At(c, 0.5f, 0.5f, 0.01f)[0], 20) << "and left its old place";
}

TEST_F(EngineRender, ApplicationDefaultFlagsDrawACompleteFrame) {
  OneLight(-0.3f, 0.5f, -0.8f);
  int id = -1;
  tvBeginScene();
  // The object holds 24 box corners, 3 of the transparent triangle and 2 edge ends, 29 vertices in
  // all, within the 32 given.
  tvBeginObject(&id, 32, 0, nullptr, nullptr, 0.001f, 1, 0.5f, -1);
  Box(0, 0, 0, 1, 1, 1, kGrey, kGrey, kGrey);
  tvBeginPoly();
  tvVertexPCA(-0.5f, -0.5f, 1.5f, 0, 0, 1, 0.5f);
  tvVertexPCA(1.5f, -0.5f, 1.5f, 0, 0, 1, 0.5f);
  tvVertexPCA(1.5f, 1.5f, 1.5f, 0, 0, 1, 0.5f);
  tvEndPoly();
  tvCreateEdge(0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0);
  tvEndObject();
  tvEndScene();
  tvCamera c = CornerView();
  // Ground, sky, transparent layer, lit surfaces and edges; floor, antialiased edges, two-sided lighting.
  ASSERT_EQ(tvRender(&c, 0x1A9, 0x20EC021, 1.0f), 1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(Pixel(W / 2, H - 2)[3], 255) << "sky behind the scene";
  // A frame has to hand GL back with colour writes on, blending and stencil test off and the usual
  // depth test, or the next frame would inherit the settings of the last pass.
  GLboolean mask[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  EXPECT_EQ(mask[0], GL_TRUE);
  EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
  EXPECT_EQ(glIsEnabled(GL_STENCIL_TEST), GL_FALSE);
  GLint depth = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &depth);
  EXPECT_EQ(depth, GL_LESS);
}

// An object deleted outside a build leaves nothing in the grid that the next scene trips over.
TEST_F(EngineRender, NextSceneIsDrawnAfterADeletionOutsideABuild) {
  ErrorRecorder rec;
  tvCamera c{};
  tvSetCameraPVB(&c, 0.5f, 0.5f, 5, 0, 0, -1, 0.6f, 0.6f);
  c.nearZ = 0.5f;
  c.farZ = 20;
  c.zoom[0] = c.zoom[1] = 1;
  int id = Cube();
  // Drawing before the deletion makes sure the object has gone through a whole frame when it is
  // removed.
  ASSERT_EQ(tvRender(&c, 0x4, 0, 1.0f), 1);
  ASSERT_EQ(tvDeleteObject(&id), 1);
  tvResetScene(nullptr);
  Cube(0.2f, 0.9f, 0.2f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ASSERT_EQ(tvRender(&c, 0x4, 0, 1.0f), 1);
  EXPECT_GT(At(c, 0.5f, 0.5f, 1)[1], 200) << "the new cube is drawn";
  // The message is evaluated only when the expectation fails, so records()[0] is not read from an
  // empty list.
  EXPECT_TRUE(rec.records().empty()) << rec.records()[0].message;
}

// Every pass leaves the client arrays as it found them, so that buffers deleted by a reset are never read again:
// a textured scene, a reset, then a sectioned frame.
TEST_F(EngineRender, PassesLeaveNoClientArrayEnabled) {
  if (_KvMaxTexUnit < 2) GTEST_SKIP() << "the section needs two texture units";
  auto arraysOff = [](const char* when) {
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_COORDS, &units);
    // The state of a texture coordinate array belongs to the unit chosen by glClientActiveTexture,
    // so the units are visited in turn and unit 0 is chosen again afterwards.
    for (GLint u = 0; u < units && u < 4; ++u) {
      glClientActiveTexture(GLenum(GL_TEXTURE0 + u));
      EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << when << ": texture coordinates of unit " << u;
    }
    glClientActiveTexture(GL_TEXTURE0);
    for (GLenum a : {GLenum(GL_VERTEX_ARRAY), GLenum(GL_NORMAL_ARRAY), GLenum(GL_COLOR_ARRAY)})
      EXPECT_FALSE(glIsEnabled(a)) << when << ": array " << a;
    // With a buffer still bound, a later gl*Pointer call would take its address as an offset into
    // that buffer.
    GLint bound = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0) << when;
  };
  OneLight(-0.3f, 0.5f, -0.8f);
  // Texture and edge together with the flags below send the frame through textured, edge and
  // shadow drawing before the arrays are checked.
  ASSERT_GE(TexturedSquare(1, true), 0);
  tvCamera c = CornerView();
  ASSERT_EQ(tvRender(&c, 0x8 | 0x1 | 0x10, 0, 1.0f), 1);
  arraysOff("after the textured frame");
  tvResetScene(nullptr);
  Cube(0.2f, 0.9f, 0.2f);
  const float point[3] = {0.5f, 0.5f, 0.5f}, normal[3] = {1, 0, 0}, red[3] = {1, 0, 0}, shares[3] = {0, 1, 0};
  tvSetClipPlane(point, normal, 0.1f);
  tvBeginClipPlane(2, red, shares);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ASSERT_EQ(tvRender(&c, 0x8 | 0x1, 0, 1.0f), 1);
  arraysOff("after the sectioned frame");
  EXPECT_GT(At(c, 0.2f, 0.5f, 1)[1], 100) << "the kept half of the cube is drawn";
  tvEndClipPlane();
}

// Without a scene a frame has only the sky and the ground to show; the render calls say it was drawn, as the
// near and far they fit and write back say.
TEST_F(EngineRender, RenderingWithoutASceneAnswersLikeAnEmptyFrame) {
  // The flag is a global, so it is saved and restored at the end. The checks between are EXPECTs,
  // which do not return early and so cannot skip the restore.
  const int saved = __IsSceneInit;
  __IsSceneInit = 0;
  tvCamera c = CornerView();
  EXPECT_EQ(tvRender(&c, 0x8 | 0x1, 0, 1.0f), 1);
  EXPECT_EQ(tvRenderAutoDepth(nullptr, &c, 0x8, 0, 1.0f), 1);
  EXPECT_FLOAT_EQ(c.nearZ, 1);
  // The fit without a scene is 1 and 100; the perspective render adds 1 to far, the orthographic
  // one further down does not.
  EXPECT_FLOAT_EQ(c.farZ, 101);
  tvAngularCameraOrtho o{};
  o.form = 1;
  o.distance = 10;
  o.halfW = o.halfH = 2;
  o.zoom[0] = o.zoom[1] = 1;
  EXPECT_EQ(tvRenderAngularOrthoAutoDepth(nullptr, &o, 0x4, 0, 1.0f), 1);
  EXPECT_FLOAT_EQ(o.nearZ, 1);
  EXPECT_FLOAT_EQ(o.farZ, 100);
  // The sky is drawn all the same.
  tvCamera up{};
  tvSetCameraPVB(&up, 0, 0, 0, 0, 0, 1, 0.8f, 0.8f);
  up.nearZ = 0.5f;
  up.farZ = 50;
  up.zoom[0] = up.zoom[1] = 1;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  EXPECT_EQ(tvRender(&up, 0x80, 0x8000, 1.0f), 1);
  unsigned char zenith[3];
  const float z[3] = {0, 0, 1};
  __Sky.GetSkyColor(z, zenith);
  std::vector<uint8_t> p = Pixel(W / 2, H / 2);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], zenith[i], 3) << "zenith " << i;
  __IsSceneInit = saved;
}

// A grid given by index is one welded surface: its shadow volume rises from its outline alone, not from the edges
// of every triangle.
TEST_F(EngineRender, ShadowVolumeOfAnIndexedGridRisesFromItsOutline) {
  const int n = 5;
  std::vector<float> xyz;
  // Heights alternate between 0 and 0.1 like a chessboard, so neighbouring triangles are not
  // coplanar and the inner edges are real folds.
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) xyz.insert(xyz.end(), {-2.0f + i, -2.0f + j, 0.1f * ((i + j) % 2)});
  int id = -1;
  tvBeginScene();
  tvBeginObject(&id, 6 * n * n, 0, nullptr, nullptr, 0.001f, 1, 0.8f, -1);
  tvVertexArray(xyz.data(), int(xyz.size() / 3), 12);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // The cell's corners in turn around it: for i = j = 0 they are 0, 1, 7 and 6, giving
      // triangles 0-1-7 and 0-7-6, both counter-clockwise from above.
      unsigned a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
      const unsigned t[2][3] = {{a, b, c}, {a, c, d}};
      for (const auto& tri : t) {
        tvBeginPoly();
        for (unsigned k : tri) tvVertexIC(k, kGrey, kGrey, kGrey);
        tvEndPoly();
      }
    }
  tvEndObject();
  tvEndScene();
  // The 50 triangles name 150 corners, but those with the same index are stored once: 6 × 6 = 36.
  EXPECT_EQ(tvGetObjectVertexSize(id), (n + 1) * (n + 1));
  // The light is steep enough for all the gently tilted triangles to face it, so no inner fold
  // becomes a silhouette.
  OneLight(-0.4f, 0.3f, -0.85f);
  tvCamera c = CornerView();
  ASSERT_EQ(tvRender(&c, 0x8 | 0x10, 0, 1.0f), 1);
  ASSERT_EQ(__IsShaObj[id], 1);
  // Four indices make a quad and the outline has 4 × 5 = 20 edges. Unwelded triangles would give
  // 150.
  EXPECT_EQ(__ShaObj[id]->_Index[1].Count() / 4, uint32_t(4 * n)) << "one side quad per outline edge";
}
