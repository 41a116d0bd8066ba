// An off-screen OpenGL context for the engine's GL tests, with the engine's capabilities read on it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gl/kvgl.h"
#include "gl/kvglextension.h"
#include "gl/kvglserver.h"
#include "platform/gl.h"

// One context serves the whole suite, so each test has to start from a known state. SetUp resets
// the viewport, matrices and clear colour, and TearDown puts back the capabilities and client
// arrays.
class EngineGL : public testing::Test {
 protected:
  static constexpr int W = 64, H = 64;

  static void SetUpTestSuite() {
    gl_ = plat::CreateOffscreenGL(W, H);
    if (!gl_) return;
    KvBeginOpenGLExtension();
    // The copy is taken once the capabilities have been read from the context, so it holds the
    // real ones.
    std::memcpy(savedExt_, _KvExtPresent, sizeof savedExt_);
    savedRenderer_ = _GLRendererFlag;
  }
  static void TearDownTestSuite() {
    if (!gl_) return;
    KvGLServerObject::ChangeContext();
    KvEndOpenGLExtension();
    plat::DestroyOffscreenGL(gl_);
    gl_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(gl_, nullptr) << "no off-screen OpenGL context: " << plat::OffscreenGLError();
    plat::MakeCurrent(gl_);
    KvGLServerObject::ChangeContext();
    glViewport(0, 0, W, H);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // Several errors can be pending at once; draining them lets a test's own glGetError speak for
    // that test alone.
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  void TearDown() override {
    if (!gl_) return;
    // Tests that pretend to run on another implementation put the real capabilities back.
    std::memcpy(_KvExtPresent, savedExt_, sizeof savedExt_);
    _GLRendererFlag = savedRenderer_;
    KvGLServerObject::ChangeContext();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }

  // RGBA of a pixel, y counted from the bottom.
  static std::vector<uint8_t> Pixel(int x, int y) {
    std::vector<uint8_t> all = plat::ReadPixelsRGBA(gl_);
    // Rows are 64 pixels of 4 bytes, so pixel (5, 5) starts at byte (5 * 64 + 5) * 4 = 1300.
    const uint8_t* p = all.data() + (size_t(y) * W + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }

  static GLint Integer(GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
  }

  static void WithoutExtension(uint32_t id) {
    // The low three bits of an identifier choose the word and the rest is a mask within it: 258 is
    // 32 * 8 + 2, which clears bit 5 of word 2.
    _KvExtPresent[id & 7] &= ~(1u << __builtin_ctz(id >> 3));
  }

  static plat::OffscreenGL* gl_;
  static uint32_t savedExt_[8];
  static uint32_t savedRenderer_;
};
