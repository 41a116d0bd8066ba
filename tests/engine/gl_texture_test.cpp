/*
 * Checks how texture formats are described, how grids and texel arrays become texture objects, and
 * how those reach GL. A texture is constructed with its size and format, given texels by Scan, and
 * uploaded and bound to a unit by Call; it can instead be filled from the frame buffer. The client
 * description outlives the server copy, so a dropped texture can be uploaded again. The EngineGL
 * tests share the binding cache and close their units when done.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine_test_util.h"
#include "gl/kvgltexture.h"
#include "gl_fixture.h"

TEST(EngineTextureFormat, SupportedWordsAndTexelSizes) {
  // A format word holds the component order from bit 16, the texel type from bit 6 and the layout
  // in the low bits: 0x40042 is order 4, type 1, layout 2.
  struct Case {
    uint32_t format;
    int supported;
    uint32_t bytes;
  } cases[] = {
      {0x40042, 1, 4},                  // BGRA order, unsigned bytes, RGBA layout
      {0x30042, 1, 4},                  // RGBA order
      {(3u << 16) | (10u << 6) | 2, 0, 2},  // RGBA with 5-6-5
      {(7u << 16) | (7u << 6) | 3, 1, 4},   // alpha floats
      {(1u << 16) | (12u << 6) | 1, 0, 2},  // RGB with 5-5-5-1
      {(2u << 16) | (10u << 6) | 1, 0, 2},  // BGR with 5-6-5
      {(1u << 16) | (10u << 6) | 1, 1, 2},  // RGB with 5-6-5
      {(9u << 16) | (3u << 6) | 5, 1, 4},   // luminance-alpha shorts
      {(10u << 16) | (16u << 6) | 6, 1, 0}, // depth 24
      {(5u << 16) | (1u << 6) | 2, 1, 4},   // alpha first
      {(5u << 16) | (3u << 6) | 2, 0, 8},
      {(8u << 16) | (9u << 6) | 4, 0, 1},   // luminance with a type beyond 7
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KvGLServerTextureObject::IsFormat(c.format), c.supported) << std::hex << c.format;
    // Size and support are separate answers. RGBA with 5-6-5 is refused but has size 2, while
    // depth 24 is accepted with size 0, so a size of 0 does not mean an unsupported format.
    EXPECT_EQ(KvGLServerTextureObject::GetTexelSize(c.format), c.bytes) << std::hex << c.format;
  }
  EXPECT_EQ(tvIsTextureFormatAvailable(0x40042), 1);
  GLenum target = 0, internal = 0, pixel = 0, type = 0;
  EXPECT_EQ(KvGLServerTextureObject::GetTexelFormat(2, 0x40042, target, internal, pixel, type), 4u);
  EXPECT_EQ(target, static_cast<GLenum>(GL_TEXTURE_2D));
  EXPECT_EQ(internal, static_cast<GLenum>(GL_RGBA8));
  EXPECT_EQ(pixel, static_cast<GLenum>(GL_RGBA));
  EXPECT_EQ(type, static_cast<GLenum>(GL_UNSIGNED_BYTE));
}

TEST(EngineTextureFormat, TransparencyNeedsMoreThanTenTranslucentTexels) {
  KvGLServerTextureObject t;
  const uint8_t logs[2] = {3, 3};
  ASSERT_EQ(t.ConstructPow2(2, logs, 0, 0x40042), 1);
  std::vector<uint8_t> texels(8 * 8 * 4, 255);
  // Even an alpha of 254 counts as translucent. Ten such texels out of 64 leave the texture
  // opaque, and the eleventh, set below, tips it.
  for (int i = 0; i < 10; ++i) texels[i * 4 + 3] = 254;
  t.Scan(texels.data());
  EXPECT_EQ(t.IsTransparent(), 0);
  texels[10 * 4 + 3] = 0;
  // Scanning again recounts from the start, so the flag follows the current texels.
  t.Scan(texels.data());
  EXPECT_EQ(t.IsTransparent(), 1);
  EXPECT_EQ(t._IsConstruct, 1);
  // Float alpha: opaque from 0.9995 on.
  KvGLServerTextureObject a;
  ASSERT_EQ(a.ConstructPow2(2, logs, 0, (7u << 16) | (7u << 6) | 3), 1);
  std::vector<float> alpha(64, 0.9995f);
  a.Scan(alpha.data());
  EXPECT_EQ(a.IsTransparent(), 0);
  for (int i = 0; i < 11; ++i) alpha[i] = 0.999f;
  a.Scan(alpha.data());
  EXPECT_EQ(a.IsTransparent(), 1);
  // RGB texels have no alpha.
  KvGLServerTextureObject rgb;
  ASSERT_EQ(rgb.ConstructPow2(2, logs, 0, (1u << 16) | (1u << 6) | 1), 1);
  std::vector<uint8_t> zeros(64 * 3, 0);
  rgb.Scan(zeros.data());
  EXPECT_EQ(rgb.IsTransparent(), 0);
}

TEST(EngineTextureFormat, GridsPickPowerOfTwoOrRectangleTextures) {
  std::vector<uint8_t> samples(256 * 256 * 4, 255);
  // The last field is a border added on both sides: 254 + 2 * 1 = 256, which makes the size a
  // power of two.
  KvxGrid2D<unsigned char> g = {samples.data(), 4, 254, 254, 1};
  KvGLServerTextureObject t;
  ASSERT_EQ(t.Construct(g), 1);
  EXPECT_EQ(t._Format, 0x30042u);
  EXPECT_EQ(t._IsPow2, 1);
  EXPECT_EQ(t.Width(), 256u);
  EXPECT_EQ(t.Height(), 256u);
  // The object keeps the caller's pointer and makes no copy, so the samples must stay alive while
  // the texture may still read them.
  EXPECT_EQ(t._Texels, samples.data());
  // 300 is not a power of two, and a one-dimensional grid of that size is refused. The same object
  // can still be constructed again afterwards.
  KvxGrid1D<unsigned char> line = {samples.data(), 4, 300, 0};
  EXPECT_EQ(t.Construct(line), 0);
  KvxGrid1D<float> ramp = {reinterpret_cast<float*>(samples.data()), 1, 64, 0};
  ASSERT_EQ(t.Construct(ramp), 1);
  EXPECT_EQ(t._Format, (8u << 16) | (7u << 6) | 4);
  KvxGrid untyped = {samples.data(), 3, 4, 3, 2, {4, 8, 16}};
  ASSERT_EQ(t.Construct(untyped), 1);
  EXPECT_EQ(t._Target, static_cast<GLenum>(GL_TEXTURE_3D));
  // Two channels select the luminance-alpha layout, and 7 in the type field means floats.
  EXPECT_EQ(t._Format, (9u << 16) | (7u << 6) | 5);
  untyped.channels = 5;
  EXPECT_EQ(t.Construct(untyped), 0);
  ErrorRecorder rec;
  KvxGrid2D<unsigned short> odd = {reinterpret_cast<unsigned short*>(samples.data()), 5, 16, 16, 0};
  EXPECT_EQ(t.Construct(odd), 0);
  EXPECT_EQ(rec.Count("Orvane error (T0003)"), 1);
}

// A textured square over the whole view, drawn in immediate mode.
static void DrawTexturedSquare() {
  // Texture coordinate (0, 0) is at the lower left corner, so the first row of texels appears at
  // the bottom of the view.
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(-1, -1);
  glTexCoord2f(1, 0);
  glVertex2f(1, -1);
  glTexCoord2f(1, 1);
  glVertex2f(1, 1);
  glTexCoord2f(0, 1);
  glVertex2f(-1, 1);
  glEnd();
}

TEST_F(EngineGL, TextureIsUploadedDrawnAndRefilled) {
  // 2 x 2 texels in blue, green, red, alpha order: red, green / blue, white.
  std::vector<uint8_t> texels = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
  KvGLServerTextureObject t;
  const uint8_t logs[2] = {1, 1};
  ASSERT_EQ(t.ConstructPow2(2, logs, 0, 0x40042), 1);
  // Nearest sampling keeps neighbouring texels from blending, so each quarter of the view shows
  // one exact colour.
  t._MinFilter = t._MagFilter = GL_NEAREST;
  t.Scan(texels.data());
  ASSERT_EQ(t.Call(0), 1);
  EXPECT_EQ(t._IsServer, 1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  DrawTexturedSquare();
  EXPECT_EQ(Pixel(10, 10), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(50, 10), (std::vector<uint8_t>{0, 255, 0, 255}));
  EXPECT_EQ(Pixel(10, 50), (std::vector<uint8_t>{0, 0, 255, 255}));
  EXPECT_EQ(Pixel(50, 50), (std::vector<uint8_t>{255, 255, 255, 255}));
  // New texels re-fill the same texture object.
  GLuint name = t._Name;
  std::vector<uint8_t> black(16, 0);
  for (int i = 3; i < 16; i += 4) black[i] = 255;
  t.Scan(black.data());
  ASSERT_EQ(t.Call(0), 1);
  // The new texels went into the existing GL texture, so its name stays valid for whoever holds
  // it.
  EXPECT_EQ(t._Name, name);
  glClear(GL_COLOR_BUFFER_BIT);
  DrawTexturedSquare();
  EXPECT_EQ(Pixel(50, 50), (std::vector<uint8_t>{0, 0, 0, 255}));
  // A second call on the same unit binds nothing again but sets the environment again.
  glBindTexture(GL_TEXTURE_2D, 0);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  ASSERT_EQ(t.Call(0), 1);
  // The cache still records the texture on unit 0, so the direct bind of 0 goes unnoticed and
  // stays. The environment is not cached and is back at GL_REPLACE.
  EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
  GLint mode = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
  EXPECT_EQ(mode, GL_REPLACE);
  // Deleting the texture leaves no stale binding in the cache.
  t.DestroyServer();
  // GL may give the deleted name to a new texture. A record still holding it would make the cache
  // skip that texture's first bind.
  EXPECT_EQ(KvGLServerObject::_HTexture[0], 0u);
  KvGLServerObject::CloseTextureUnit(0);
}

TEST_F(EngineGL, TextureFilledFromTheFrameBuffer) {
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  KvGLServerTextureObject t;
  const uint8_t logs[2] = {4, 4};
  ASSERT_EQ(t.ConstructPow2(2, logs, 0, 0x30042), 1);
  // No Scan or Call is needed before this: it creates the server copy and leaves it bound, which
  // glGetTexImage below relies on.
  ASSERT_EQ(t.ScanBuffer(0, 0, 0), 1);
  EXPECT_EQ(t._IsServer, 1);
  std::vector<uint8_t> back(16 * 16 * 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
  EXPECT_EQ(back[2], 255);
  EXPECT_EQ(back[0], 0);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ASSERT_EQ(t.ScanCloneBuffer(0, 0, 0, 0, 4, 4, 0), 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
  EXPECT_EQ(back[0], 255);                    // copied corner
  // Texel (8, 8) lies outside the 4 x 4 block just copied. It must keep the blue of the first
  // copy, which shows that only part of the texture was replaced.
  EXPECT_EQ(back[(8 * 16 + 8) * 4 + 2], 255);  // the rest is still blue
  KvGLServerObject::CloseTextureUnit(0);
  // A 3D texture cannot be made from the frame buffer.
  ErrorRecorder rec;
  KvGLServerTextureObject volume;
  const uint8_t logs3[3] = {2, 2, 2};
  ASSERT_EQ(volume.ConstructPow2(3, logs3, 0, 0x30042), 1);
  // Constructing a volume succeeds; only the copy from the frame buffer is refused, with a return
  // of 0 and an error report.
  EXPECT_EQ(volume.ScanCloneBuffer(0, 0, 0, 0, 0, 4, 4, 0), 0);
  EXPECT_EQ(rec.Count("Orvane error (T0011)"), 1);
  KvGLServerObject::CloseAllTextureUnit();
}

TEST_F(EngineGL, RectangleTexturesDependOnTheExtension) {
  std::vector<uint8_t> samples(300 * 200 * 4, 128);
  KvxGrid2D<unsigned char> g = {samples.data(), 4, 300, 200, 0};
  KvGLServerTextureObject t;
  int has = KvIsExtension(KV_EXT_TEXTURE_RECTANGLE);
  // 300 x 200 is no power of two, so construction succeeds exactly when rectangle textures are
  // present.
  ASSERT_EQ(t.Construct(g), has);
  if (has) {
    EXPECT_EQ(t._Target, static_cast<GLenum>(GL_TEXTURE_RECTANGLE_ARB));
    ASSERT_EQ(t.Call(0), 1);
    GLint w = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE_ARB, 0, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(w, 300);
    KvGLServerObject::CloseTextureUnit(0);
  }
  WithoutExtension(KV_EXT_TEXTURE_RECTANGLE);
  // The extension is looked up at each construction, so a grid that may have been accepted before
  // is now refused.
  EXPECT_EQ(t.Construct(g), 0);
}

TEST_F(EngineGL, AllTexturesLoseTheirServerCopyTogether) {
  std::vector<uint8_t> texels(16, 255);
  KvGLServerTextureObject a, b;
  const uint8_t logs[2] = {1, 1};
  a.ConstructPow2(2, logs, 0, 0x40042);
  b.ConstructPow2(2, logs, 0, 0x40042);
  a.Scan(texels.data());
  b.Scan(texels.data());
  ASSERT_EQ(a.Call(0), 1);
  ASSERT_EQ(b.Call(1), 1);
  // One static call drops the server copies of both textures, on whichever unit they are bound.
  // _IsConstruct stays 1, so the next Call can upload from the client texels, which must still
  // exist.
  KvGLServerTextureObject::DestroyAllServerTextureObject();
  EXPECT_EQ(a._IsServer, 0);
  EXPECT_EQ(b._Name, 0u);
  EXPECT_EQ(a._IsConstruct, 1);
  ASSERT_EQ(a.Call(0), 1);
  EXPECT_EQ(a._IsServer, 1);
  KvGLServerObject::CloseAllTextureUnit();
}
