/*
 * Checks the GL layer at two levels: plain tests look at values computed in client memory, while
 * EngineGL tests issue GL calls and compare GL state or pixels read back. Renderer and extension
 * words are globals, so a test that wants another drawing path changes them before it builds its
 * objects. Binding requests pass through a cache that goes by its own record, and direct GL calls
 * behind it reveal whether a request was really issued. For drawing, the vertex object is called
 * first and the index objects then draw from the arrays it set up.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine_test_util.h"
#include "gl/kvglindex.h"
#include "gl/kvgltexture.h"
#include "gl/kvglvertex.h"
#include "gl_fixture.h"

// The fixture's static members need exactly one definition in the program. Other test sources that
// use EngineGL must not repeat these three lines, or linking fails.
plat::OffscreenGL* EngineGL::gl_ = nullptr;
uint32_t EngineGL::savedExt_[8];
uint32_t EngineGL::savedRenderer_ = 0;

// ---- capabilities

TEST(EngineRenderer, ClassificationByRendererName) {
  // The classification word carries the family in its low 16 bits and the level in bits 16 to 19.
  // Small differences in spelling matter: "QuadroFX 4500" is level 5 but "Quadro FX 4500" level 1,
  // and "ATI Mobility Radeon 9700" is 5 but "ATI Radeon Mobility 9700" is 4.
  struct Case {
    const char* name;
    uint32_t family, level;
  } cases[] = {
      {"NVIDIA GeForce 7800 GT OpenGL Engine", 0x2, 7},
      {"NVIDIA GeForce Go 7600", 0x2, 6},
      {"NVIDIA GeForce FX 5200", 0x2, 3},
      {"NVIDIA GeForce2 MX", 0x2, 1},
      {"NVIDIA GeForce4 Ti 4600", 0x2, 4},
      {"NVIDIA GeForce4 MX", 0x2, 2},
      {"NVIDIA GeForce 8800", 0x2, 15},
      {"NV34MAP", 0x2, 3},
      {"ATI Radeon X1600 OpenGL Engine", 0x20, 7},
      {"ATI Mobility Radeon 9700", 0x20, 5},
      {"ATI Radeon Mobility 9700", 0x20, 4},
      {"ATI Radeon HD 2600 PRO", 0x20, 8},
      {"ATI Radeon HD 4870", 0x20, 15},
      {"ATI Rage 128", 0x10, 1},
      {"QuadroFX 4500", 0x2, 5},
      {"Quadro FX 4500", 0x2, 1},
      {"Quadro4 900 XGL", 0x2, 4},
      {"Quadro DCC", 0x2, 3},
      {"RIVA TNT2", 0x1, 1},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 0x8000, 15},
      {"", 0x8000, 15},
  };
  for (const Case& c : cases) {
    uint32_t word = KvClassifyRenderer(c.name);
    EXPECT_EQ(word & 0xffff, c.family) << c.name;
    EXPECT_EQ((word >> 16) & 0xf, c.level) << c.name;
  }
  // The flag is global and this test has no fixture to restore it. The EXPECT checks do not leave
  // the function when they fail, so the restore on the last line is still reached.
  uint32_t saved = _GLRendererFlag;
  _GLRendererFlag = KvClassifyRenderer("Mesa software renderer");
  // A software renderer answers 0 for each level from 1 to 7, so code that asks for a hardware
  // level does not take that path on it.
  for (uint32_t level = 1; level <= 7; ++level) EXPECT_EQ(KvIsRendererVersion(level << 16), 0);
  EXPECT_EQ(KvIsRendererFamily(0x8000), 1);
  EXPECT_EQ(KvIsRendererFamily(0x10), 0);
  _GLRendererFlag = KvClassifyRenderer("ATI Radeon 9600");
  // The level is passed already shifted into its place in the word: level 5 is 0x50000, not 5.
  EXPECT_EQ(KvIsRendererVersion(5 << 16), 1);
  EXPECT_NE(KvIsRendererVendor(0x20), 0u);
  _GLRendererFlag = saved;
}

TEST(EngineRenderer, ExtensionIdentifiersNameTheirTableEntries) {
  EXPECT_STREQ(KvGetExtensionName(9), "GL_ARB_vertex_buffer_object");
  EXPECT_STREQ(KvGetExtensionName(17), "GL_ARB_vertex_program");
  EXPECT_STREQ(KvGetExtensionName(10), "GL_ARB_fragment_program");
  EXPECT_STREQ(KvGetExtensionName(68), "GL_ARB_shader_objects");
  EXPECT_STREQ(KvGetExtensionName(515), "GL_EXT_clip_volume_hint");
  EXPECT_STREQ(KvGetExtensionName(0x80000002u), "GL_ARB_texture_border_clamp");
  EXPECT_STREQ(KvGetExtensionName(65537), "GL_ATI_array_rev_comps_in_4_bytes");
  // Identifiers have gaps. For one without a table entry the name is null and the presence query
  // answers 0, so a caller has to check the name before printing it.
  EXPECT_EQ(KvGetExtensionName(3), nullptr);
  EXPECT_EQ(KvIsExtension(3), 0);
}

TEST_F(EngineGL, CapabilitiesOfTheCurrentImplementation) {
  EXPECT_EQ(IsOpenOpenGLExtension(), 1);
  ASSERT_NE(_GLInfo[1], nullptr);
  EXPECT_EQ(_GLRendererFlag, KvClassifyRenderer(_GLInfo[1]));
  EXPECT_EQ(KvIsExtension(KV_EXT_VERTEX_BUFFER_OBJECT), 1);  // the standard path on Mesa
  EXPECT_EQ(KvIsExtension(KV_EXT_APPLE_VERTEX_ARRAY_RANGE), 0);
  EXPECT_EQ(KvIsExtension(KV_EXT_ATI_REV_COMPS), 0);
  EXPECT_GE(_KvMaxTexUnit, 2);
  EXPECT_EQ(KV_CLAMP, static_cast<uint32_t>(GL_CLAMP_TO_EDGE));
  // A second start reads nothing again.
  const char* vendor = _GLInfo[0];
  // Null acts as a marker: a repeated read would fill the entry again, so finding it still null
  // shows that nothing was read. The pointer is put back because the table outlives the test.
  _GLInfo[0] = nullptr;
  KvBeginOpenGLExtension();
  EXPECT_EQ(_GLInfo[0], nullptr);
  _GLInfo[0] = vendor;
  testing::internal::CaptureStdout();
  // Output is already being captured, so an error left pending by earlier calls would add its own
  // text and break the exact comparison below. This scan has to find none.
  EXPECT_EQ(KvScanGLError("probe: "), 0);
  glEnable(0x1234);  // not an OpenGL capability
  EXPECT_NE(KvScanGLError("probe: "), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nprobe: Invalid Enum\n");
}

// ---- binding cache

TEST_F(EngineGL, TextureBindingsAreIssuedOncePerChange) {
  GLuint t[2];
  glGenTextures(2, t);
  // One request does two things, binding the name and enabling its target, and both are recorded
  // as done.
  KvGLServerObject::SetTextureObjectHandle(0, GL_TEXTURE_2D, t[0]);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(t[0]));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  // Behind the cache's back: another texture bound, the target disabled. The same request issues nothing.
  glBindTexture(GL_TEXTURE_2D, t[1]);
  glDisable(GL_TEXTURE_2D);
  KvGLServerObject::SetTextureObjectHandle(0, GL_TEXTURE_2D, t[0]);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(t[1]));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  // A different name is bound.
  KvGLServerObject::SetTextureObjectHandle(0, GL_TEXTURE_2D, t[1]);
  // The cache still holds t[0] from before, so asking for it directly would change nothing.
  // Passing through t[1] first makes this request a real change.
  KvGLServerObject::SetTextureObjectHandle(0, GL_TEXTURE_2D, t[0]);
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(t[0]));
  glDeleteTextures(2, t);
}

TEST_F(EngineGL, TextureUnitsOpenUpwardAndCloseFromTheTop) {
  GLuint t[4];
  glGenTextures(4, t);
  EXPECT_EQ(KvGLServerObject::_HTextureN, 0);
  KvGLServerObject::SetTextureObjectHandle(3, GL_TEXTURE_2D, t[3]);
  // _HTextureN is one more than the highest unit opened, not the number of units in use: opening
  // unit 3 alone gives 4, with units 0 to 2 present but holding name 0.
  EXPECT_EQ(KvGLServerObject::_HTextureN, 4);
  for (int u = 0; u < 3; ++u) {
    EXPECT_EQ(KvGLServerObject::_HTexture[u], 0u);
    EXPECT_EQ(KvGLServerObject::IsTextureUnit(u), 0);
  }
  EXPECT_EQ(KvGLServerObject::IsTextureUnit(3), 1);
  for (int u = 0; u < 3; ++u) KvGLServerObject::SetTextureObjectHandle(u, GL_TEXTURE_2D, t[u]);
  // Closes the units above the one given and keeps that unit: of units 0 to 3 only unit 0 stays
  // open, so _HTextureN falls from 4 to 1.
  KvGLServerObject::CloseAllUpperTextureUnit(0);
  EXPECT_EQ(KvGLServerObject::_HTextureN, 1);
  EXPECT_EQ(KvGLServerObject::_HTexture[0], t[0]);
  for (int u = 1; u < 4; ++u) {
    // GL answers glIsEnabled for a texture target from the active unit, so each unit has to be
    // selected before it is queried.
    glActiveTexture(GL_TEXTURE0 + u);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << u;
  }
  glActiveTexture(GL_TEXTURE0);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  KvGLServerObject::CloseTextureUnit(0);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  // Closing a single unit disables its target but leaves _HTextureN as it was, unlike
  // CloseAllUpperTextureUnit, which lowers it.
  EXPECT_EQ(KvGLServerObject::_HTextureN, 1);
  KvGLServerObject::SetTextureObjectHandle(200, GL_TEXTURE_2D, t[0]);  // beyond the cache: refused
  EXPECT_EQ(KvGLServerObject::_HTextureN, 1);
  glDeleteTextures(4, t);
}

TEST_F(EngineGL, ChangeContextForgetsBufferBindings) {
  GLuint b[2];
  glGenBuffers(2, b);
  KvGLServerObject::SetVertexObjectHandle(b[0]);
  EXPECT_EQ(Integer(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(b[0]));
  // Binding directly puts GL and the cache out of step. The next request for b[0] matches the
  // record, so b[1] staying bound is the evidence that no call was made.
  glBindBuffer(GL_ARRAY_BUFFER, b[1]);
  KvGLServerObject::SetVertexObjectHandle(b[0]);  // cached: not issued
  EXPECT_EQ(Integer(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(b[1]));
  KvGLServerObject::ChangeContext();
  KvGLServerObject::SetVertexObjectHandle(b[0]);  // forgotten: issued again
  EXPECT_EQ(Integer(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(b[0]));
  KvGLServerObject::SetIndexObjectHandle(b[1]);
  EXPECT_EQ(Integer(GL_ELEMENT_ARRAY_BUFFER_BINDING), static_cast<GLint>(b[1]));
  // Binding 0 through the cache before the delete clears both records. GL may hand out a deleted
  // name again, and a record still holding it would make the first bind of the new buffer look
  // redundant.
  KvGLServerObject::SetIndexObjectHandle(0);
  KvGLServerObject::SetVertexObjectHandle(0);
  glDeleteBuffers(2, b);
}

TEST_F(EngineGL, FullRegistryIsReportedAndTheObjectStaysUnregistered) {
  ErrorRecorder rec;
  KvGLServerVertexObject probe;
  std::vector<KvGLServerObject::Iterator> added;
  // The condition lets the count pass REGISTRY_MAX by one, so the registry accepts REGISTRY_MAX +
  // 1 entries before it refuses. Looping on the count rather than on a fixed number allows for
  // entries that are already there. The same object may be registered many times.
  while (KvGLServerObject::_OV.Count() <= KvGLServerObject::REGISTRY_MAX) {
    KvGLServerObject::Iterator it = probe.AddVertexObject();
    ASSERT_NE(it, nullptr);
    added.push_back(it);
  }
  EXPECT_TRUE(rec.records().empty());
  EXPECT_EQ(probe.AddVertexObject(), nullptr);
  EXPECT_EQ(rec.Count("Orvane error (B0002)"), 1);
  // The registry is static, so entries left behind would keep it full and stop objects of later
  // tests from registering.
  for (auto& it : added) KvGLServerObject::SubVertexObject(it);
}

// ---- vertex buffers

TEST(EngineVertexLayout, OffsetsSizesAndPacking) {
  int8_t off[KV_VC_N];
  uint8_t size[KV_VC_N];
  // Positions take 12 bytes, normals 12 and the packed colour 4, which gives the stride of 28. A
  // component that is not in the format gets offset -1, since 0 is the valid offset of the
  // positions.
  EXPECT_EQ(KvGLServerVertexObject::GetVertexFormat(0x1 | 0x4 | 0x1000, off, size), 28u);
  EXPECT_EQ(off[KV_VC_POSITION], 0);
  EXPECT_EQ(off[KV_VC_NORMAL], 12);
  EXPECT_EQ(off[KV_VC_COLOR], 24);
  for (int c : {KV_VC_TEX0, KV_VC_TEX1, KV_VC_TEX2, KV_VC_TEX3, KV_VC_EDGE}) EXPECT_EQ(off[c], -1);
  // Components follow each other without padding: 12 bytes of position and 3 of colour give a
  // stride of 15, not 16.
  EXPECT_EQ(KvGLServerVertexObject::GetVertexSize(0x1 | 0x800), 15u);
  EXPECT_EQ(KvGLServerVertexObject::GetVertexFormat(0x3, off, size), 12u);  // 3-float positions win
  EXPECT_EQ(size[KV_VC_POSITION], 3);
  // The one-byte edge flag comes last, at 12 + 12 + 8 = 32, and makes the stride an odd 33.
  EXPECT_EQ(KvGLServerVertexObject::GetVertexFormat(0x1 | 0x10 | 0x20 | 0x8000, off, size), 12u + 12 + 8 + 1);
  EXPECT_EQ(off[KV_VC_TEX1], 24);
  EXPECT_EQ(off[KV_VC_EDGE], 32);
}

TEST(EngineVertexLayout, AddRespectsTheCapacityAndColoursAreClamped) {
  KvGLServerVertexObject v;
  ASSERT_EQ(v.Construct(4, 0x1 | 0x1000), 1);
  // The values lie outside 0 to 1 on both sides. 1.2 is held at 255 and -0.3 at 0, while 0.5 * 255
  // = 127.5 is cut down to 127 rather than rounded up.
  float p[3] = {1, 2, 3}, c[4] = {1.2f, 0.5f, -0.3f, 1};
  EXPECT_EQ(v.PushVertex(p, nullptr, c, nullptr, nullptr, nullptr, nullptr), 0u);
  const unsigned char* col = v.GetFirstPtr() + 12;
  EXPECT_EQ(col[0], 255);
  EXPECT_EQ(col[1], 127);
  EXPECT_EQ(col[2], 0);
  EXPECT_EQ(col[3], 255);
  std::vector<unsigned char> three(3 * 16, 0);
  uint32_t first = 99;
  EXPECT_EQ(v.Add(three.data(), 3, first), 1);  // exactly the room left
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(v._Count, 4u);
  EXPECT_EQ(v.Add(three.data(), 1, first), 0);
  // A full object returns 0xffffffff, because 0 is the index of the first vertex and cannot signal
  // failure. The count stays at 4.
  EXPECT_EQ(v.PushVertex(p, nullptr, c, nullptr, nullptr, nullptr, nullptr), 0xffffffffu);
  EXPECT_EQ(v._Count, 4u);
}

TEST(EngineVertexLayout, TransformMovesPositionsAndTurnsNormals) {
  KvGLServerVertexObject v;
  ASSERT_EQ(v.Construct(2, 0x1 | 0x4), 1);
  float p0[3] = {1, 0, 0}, n0[3] = {1, 0, 0}, p1[3] = {0, 2, 0}, n1[3] = {0, 0, 1};
  v.PushVertex(p0, n0, nullptr, nullptr, nullptr, nullptr, nullptr);
  v.PushVertex(p1, n1, nullptr, nullptr, nullptr, nullptr, nullptr);
  // A quarter turn about z with a scale of 2, then a move by (10, 0, 0).
  float m[16] = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 10, 0, 0, 1};
  float box[6];
  // The matrix is stored by columns, so x' = 10 - 2y and y' = 2x: (1, 0, 0) goes to (10, 2, 0) and
  // (0, 2, 0) to (6, 0, 0). Normals skip the translation and are scaled back to unit length, so
  // (1, 0, 0) becomes (0, 1, 0).
  v.Transform(m, box);
  const float* d = reinterpret_cast<const float*>(v.GetFirstPtr());
  EXPECT_FLOAT_EQ(d[0], 10);
  EXPECT_FLOAT_EQ(d[1], 2);
  EXPECT_NEAR(d[3], 0, 1e-6);
  EXPECT_FLOAT_EQ(d[4], 1);  // the normal turned and of unit length
  EXPECT_FLOAT_EQ(d[6], 6);
  EXPECT_FLOAT_EQ(d[11], 1);
  // The box is filled from the moved positions, three minima first and then three maxima: x runs
  // from 6 to 10, and y reaches 2.
  EXPECT_FLOAT_EQ(box[0], 6);
  EXPECT_FLOAT_EQ(box[3], 10);
  EXPECT_FLOAT_EQ(box[4], 2);
  EXPECT_EQ(v._IsModified, 1);
}

// A triangle in the left half coloured red and a quad in the right half coloured green, drawn from a vertex
// buffer through index buffers.
struct Scene {
  KvGLServerVertexObject vertices;
  KvGLServerIndexObject triangles, quads;

  Scene() {
    // Exactly the 3 triangle and 4 quad vertices fit. PushVertex refuses any more, and its result
    // is not looked at here.
    vertices.Construct(7, 0x1 | 0x1000);
    const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
    const float tri[3][3] = {{-0.9f, -0.9f, 0}, {-0.1f, -0.9f, 0}, {-0.5f, 0.9f, 0}};
    for (auto& p : tri) vertices.PushVertex(p, nullptr, red, nullptr, nullptr, nullptr, nullptr);
    const float quad[4][3] = {{0.1f, -0.9f, 0}, {0.9f, -0.9f, 0}, {0.9f, 0.9f, 0}, {0.1f, 0.9f, 0}};
    for (auto& p : quad) vertices.PushVertex(p, nullptr, green, nullptr, nullptr, nullptr, nullptr);
    // Index capacity is in bytes: the triangle needs 3 * 2 = 6 and the quad 4 * 4 = 16, or 24
    // where quads are split into two triangles.
    triangles.Construct(64);
    quads.Construct(64);
    const uint16_t t[3] = {0, 1, 2};
    const uint32_t q[4] = {0, 1, 2, 3};
    uint32_t first;
    triangles.Add(KV_IDX_16 | KV_IDX_TRIANGLES, t, 3, 0, first, 1);
    // The base 3 is added to each index, so 0 to 3 address vertices 3 to 6, which follow the
    // triangle's.
    quads.Add(KV_IDX_32 | KV_IDX_QUADS, q, 4, 3, first, 2);
  }

  void Draw() {
    // The arrays must be set up first, because an indexed GL draw reads whichever arrays are
    // current.
    vertices.Call(0);
    triangles.Call(KV_IDX_16 | KV_IDX_TRIANGLES);
    quads.Call(KV_IDX_32 | KV_IDX_QUADS);
  }
};

TEST_F(EngineGL, BuffersDrawFromServerCopies) {
  Scene s;
  s.Draw();
  EXPECT_EQ(s.vertices._IsServer, 1);
  EXPECT_NE(s.vertices._Name, 0u);
  EXPECT_EQ(s.triangles._IsServer, 1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(Pixel(16, 20), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(48, 32), (std::vector<uint8_t>{0, 255, 0, 255}));
  EXPECT_EQ(Pixel(32, 60), (std::vector<uint8_t>{0, 0, 0, 0}));
  // In-place changes reach the server copy at the next draw.
  s.vertices.BeginAccess();
  // The stride is 16 with the colour at byte 12, so green is at 13, 29 and 45. All three corners
  // are changed because GL interpolates between them; red plus green then gives yellow at the
  // probed pixel.
  s.vertices.GetFirstPtr()[12 + 1] = 255;  // first vertex's green
  s.vertices.GetFirstPtr()[16 + 12 + 1] = 255;
  s.vertices.GetFirstPtr()[32 + 12 + 1] = 255;
  s.vertices.EndAccess();
  glClear(GL_COLOR_BUFFER_BIT);
  s.Draw();
  EXPECT_EQ(Pixel(16, 20), (std::vector<uint8_t>{255, 255, 0, 255}));
  // After the context's buffers are gone, the objects rebuild them from their client copies.
  KvGLServerVertexObject::DestroyAllServerVertexObject();
  KvGLServerIndexObject::DestroyAllServerIndexObject();
  EXPECT_EQ(s.vertices._Name, 0u);
  glClear(GL_COLOR_BUFFER_BIT);
  s.Draw();
  EXPECT_NE(s.vertices._Name, 0u);
  EXPECT_EQ(Pixel(48, 32), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST_F(EngineGL, BuffersDrawFromClientCopiesWithoutBufferObjects) {
  // Hidden before the scene is built, so construction and drawing both see the extension as
  // absent. The expected pixels are the same as with server copies.
  WithoutExtension(KV_EXT_VERTEX_BUFFER_OBJECT);
  Scene s;
  s.Draw();
  EXPECT_EQ(s.vertices._IsServer, 0);
  EXPECT_EQ(s.quads._IsServer, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(Pixel(16, 20), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(48, 32), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST_F(EngineGL, ClientCopiesDrawEvenWithAnotherObjectsBufferBound) {
  GLuint stray;
  glGenBuffers(1, &stray);
  // While a buffer is bound, GL takes array and index pointers as offsets into it. The client draw
  // below therefore has to unbind both targets first, or its addresses would be misread.
  KvGLServerObject::SetIndexObjectHandle(stray);
  KvGLServerObject::SetVertexObjectHandle(stray);
  Scene s;
  s.vertices.CallVO(0);
  s.triangles.CallIO(0, 3, GL_TRIANGLES, GL_UNSIGNED_SHORT);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(Pixel(16, 20), (std::vector<uint8_t>{255, 0, 0, 255}));
  KvGLServerVertexObject::ReleaseVO();
  glDeleteBuffers(1, &stray);
}

TEST_F(EngineGL, DrawMaskSelectsTheArrays) {
  ErrorRecorder rec;
  KvGLServerVertexObject v;
  v.Construct(1, 0x1 | 0x4 | 0x1000 | 0x8000);
  float p[3] = {0, 0, 0};
  v.PushVertex(p, p, nullptr, nullptr, nullptr, nullptr, nullptr);
  // A mask of 0 stands for the whole format, so all four arrays of this layout are enabled.
  v.Call(0);
  EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
  EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
  EXPECT_TRUE(glIsEnabled(GL_EDGE_FLAG_ARRAY));
  // 0x5 is position (0x1) plus normal (0x4). The colour and edge arrays enabled by the previous
  // call must also be switched off, not merely left out.
  v.Call(0x5);
  EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_EDGE_FLAG_ARRAY));
  EXPECT_TRUE(rec.records().empty());
  v.Call(0x40000);
  EXPECT_EQ(rec.Count("Erreur temporaire : desactivation du module de transfert de coordonnees de textures"), 1);
  glDisableClientState(GL_EDGE_FLAG_ARRAY);
}

// ---- index buffers

TEST_F(EngineGL, IndicesKeepTheirWidthAndPrimitives) {
  KvGLServerIndexObject idx;
  ASSERT_EQ(idx.Construct(1000), 1);
  EXPECT_EQ(idx._Capacity, 1000u);
  EXPECT_EQ(idx._IsQuad, 1);
  const uint16_t quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  uint32_t first;
  // The last argument gives the width of the source indices, 1 for 16-bit and 2 for 32-bit,
  // separately from the stored width in the flags. The base 10 turns 0 to 7 into 10 to 17, in 16
  // bytes.
  ASSERT_EQ(idx.Add(KV_IDX_16 | KV_IDX_QUADS, quads, 8, 10, first, 1), 1);
  EXPECT_EQ(first, 0u);
  const uint16_t* stored = reinterpret_cast<const uint16_t*>(idx.GetFirstPtr());
  for (int i = 0; i < 8; ++i) EXPECT_EQ(stored[i], 10 + i);
  const uint32_t wide[2] = {0x12345, 7};
  ASSERT_EQ(idx.Add(KV_IDX_16 | KV_IDX_LINES, wide, 2, 1, first, 2), 1);
  // Add reports where the block starts in bytes, not in indices: eight 16-bit indices lie before
  // it.
  EXPECT_EQ(first, 16u);
  EXPECT_EQ(stored[8], 0x2346);  // the low 16 bits of the index plus base
  uint32_t i0, i1, i2, i3;
  EXPECT_EQ(idx.GetPrimitive(KV_IDX_16 | KV_IDX_LINES, 4, i0, i1, i2, i3), 1);  // byte offset 16
  EXPECT_EQ(i0, 0x2346u);
  EXPECT_EQ(i1, 8u);
  // Primitives are counted from the start of the store in units of the requested kind, across the
  // blocks that were added. Triangle 2 starts at 2 * 3 * 2 = 12, inside the quad data, and
  // triangle 4 would start at 24, past the 20 bytes written.
  EXPECT_EQ(idx.GetPrimitive(KV_IDX_16 | KV_IDX_TRIANGLES, 2, i0, i1, i2, i3), 1);  // byte offset 12
  EXPECT_EQ(i0, 16u);
  EXPECT_EQ(idx.GetPrimitive(KV_IDX_16 | KV_IDX_TRIANGLES, 4, i0, i1, i2, i3), 0);
  ErrorRecorder rec;
  // Flags without an index width are reported as an error, yet the call still returns 1. The
  // return value alone does not reveal the mistake.
  EXPECT_EQ(idx.Add(KV_IDX_LINES, wide, 2, 0, first, 2), 1);
  EXPECT_EQ(rec.Count("Orvane error (B0005)"), 1);
  EXPECT_EQ(idx.Add(KV_IDX_LINES, 2, first), 1);
  EXPECT_EQ(rec.Count("Orvane error (B0050)"), 1);
  idx.Call(KV_IDX_16);
  EXPECT_EQ(rec.Count("Orvane error (B0007)"), 1);
  std::vector<uint32_t> many(300, 0);
  EXPECT_EQ(idx.Add(KV_IDX_32 | KV_IDX_TRIANGLES, many.data(), 300, 0, first, 2), 0);  // beyond the capacity
  // 250 * 4 = 1000 bytes would just fit an empty object, but indices are already stored. The
  // offset reads 0 after the refusal, which is also a valid offset, so callers must test the
  // return value.
  EXPECT_EQ(idx.Add(KV_IDX_32 | KV_IDX_TRIANGLES, 250, first), 0);
  EXPECT_EQ(first, 0u);
}

TEST_F(EngineGL, QuadsAreSplitOnRenderersThatAskForIt) {
  _GLRendererFlag = 0x20 | (1u << 16);
  _KvExtPresent[1] |= 1u << 13;  // the ATI reversed-components extension
  KvGLServerIndexObject idx;
  // The globals are set before this call because its outcome already depends on them. Each quad of
  // 4 indices becomes 6, so the capacity grows by half, from 1000 to 1500.
  ASSERT_EQ(idx.Construct(1000), 1);
  EXPECT_EQ(idx._Capacity, 1500u);
  EXPECT_EQ(idx._IsQuad, 0);
  const uint16_t quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  uint32_t first;
  ASSERT_EQ(idx.Add(KV_IDX_16 | KV_IDX_QUADS, quads, 8, 10, first, 1), 1);
  // Each quad a, b, c, d turns into a, b, c and a, c, d, which keeps its winding: 10 to 13 give
  // 10, 11, 12 and 10, 12, 13. The result is 12 indices of 2 bytes, 24 in all.
  const uint16_t expected[12] = {10, 11, 12, 10, 12, 13, 14, 15, 16, 14, 16, 17};
  EXPECT_EQ(std::memcmp(idx.GetFirstPtr(), expected, sizeof expected), 0);
  EXPECT_EQ(idx._Data.Count(), 24u);
}

TEST_F(EngineGL, IdentifierDrawEncodesObjectAndPrimitive) {
  unsigned char rgba[4];
  KvGLServerIndexObject::IdentifierColour(3, 5, rgba);
  EXPECT_EQ(rgba[0], 10);
  EXPECT_EQ(rgba[1], 0);
  EXPECT_EQ(rgba[2], 96);
  EXPECT_EQ(rgba[3], 0);
  // Two triangles of object 3, numbered from 5: left and right halves.
  const float pos[6][3] = {{-1, -1, 0}, {-0.05f, -1, 0}, {-0.05f, 1, 0}, {0.05f, -1, 0}, {1, -1, 0}, {1, 1, 0}};
  KvGLServerIndexObject idx;
  idx.Construct(64);
  const uint16_t t[6] = {0, 1, 2, 3, 4, 5};
  uint32_t first;
  idx.Add(KV_IDX_16 | KV_IDX_TRIANGLES, t, 6, 0, first, 1);
  // Positions come from the caller's array and stride, with no vertex object involved. The result
  // is the number of primitives drawn, and a caller can add it to the first number to continue: 5
  // and 6 are used here, so 7 would be next.
  EXPECT_EQ(idx.Call(KV_IDX_16 | KV_IDX_TRIANGLES, 3, 5, pos, sizeof pos[0]), 2u);
  EXPECT_EQ(Pixel(20, 8), (std::vector<uint8_t>{10, 0, 96, 0}));
  unsigned char next[4];
  KvGLServerIndexObject::IdentifierColour(3, 6, next);
  EXPECT_EQ(Pixel(60, 8), (std::vector<uint8_t>{next[0], next[1], next[2], next[3]}));
  // The object holds no lines, so nothing is drawn and 0 is returned.
  EXPECT_EQ(idx.Call(KV_IDX_16 | KV_IDX_LINES, 3, 5, pos, sizeof pos[0]), 0u);
}
