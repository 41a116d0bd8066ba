/*
 * Clears an offscreen GL surface to one colour and checks three of the pixels read back.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "platform/gl.h"

TEST(OffscreenGL, ClearsToAKnownColourThatIsReadBack) {
    plat::OffscreenGL* gl = plat::CreateOffscreenGL(64, 32);
    ASSERT_NE(gl, nullptr) << plat::OffscreenGLError();
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    std::vector<uint8_t> px = plat::ReadPixelsRGBA(gl);
    ASSERT_EQ(px.size(), 64u * 32u * 4u);
    for (size_t i : {size_t(0), px.size() / 2, px.size() - 4}) {
        // Steps back to the pixel's red byte.
        i -= i % 4;
        EXPECT_EQ(px[i], 255);
        // 0.5 * 255 is 127.5, so either rounding, 127 or 128, passes.
        EXPECT_NEAR(px[i + 1], 128, 1);
        EXPECT_EQ(px[i + 2], 0);
        EXPECT_EQ(px[i + 3], 255);
    }
    plat::DestroyOffscreenGL(gl);
}
