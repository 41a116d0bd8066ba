// OpenGL contexts. An off-screen context needs no display: EGL on Mesa's surfaceless platform, compatibility
// profile, rendering into a framebuffer object that stays bound while the context is current.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct OffscreenGL;

OffscreenGL* CreateOffscreenGL(int width, int height);  // made current; null when no context can be had
bool MakeCurrent(OffscreenGL* ctx);
void DestroyOffscreenGL(OffscreenGL* ctx);
// New buffers of the given size for the framebuffer (their contents undefined); the context and everything made
// in it stay. Made current.
bool ResizeOffscreenGL(OffscreenGL* ctx, int width, int height);
int OffscreenWidth(const OffscreenGL* ctx);
int OffscreenHeight(const OffscreenGL* ctx);
// The framebuffer's pixels, RGBA, 8 bits each, bottom row first.
std::vector<uint8_t> ReadPixelsRGBA(OffscreenGL* ctx);
// Why the last CreateOffscreenGL failed.
std::string OffscreenGLError();
// An OpenGL function by name, for the current context.
void* GetGLProcAddress(const char* name);

}  // namespace plat
