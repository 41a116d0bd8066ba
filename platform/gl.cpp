// Off-screen OpenGL: EGL on Mesa's surfaceless platform, rendering into a framebuffer object.
#include "platform/gl.h"

// Gives callers a desktop OpenGL context without any window surface, whose drawing lands in
// renderbuffers attached to its own framebuffer object. CreateOffscreenGL sets up the shared
// display on first use and leaves the new context current with its framebuffer bound. Resizing,
// reading back and destroying go through MakeCurrent first, so several contexts can take turns on
// the one display. Display setup and creation put the reason for a failure in g_error; the other
// functions report through their results alone.
#define EGL_EGLEXT_PROTOTYPES 0
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <string>

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

namespace plat {

namespace {

using PFNGenFramebuffers = void (*)(GLsizei, GLuint*);
using PFNBindFramebuffer = void (*)(GLenum, GLuint);
using PFNGenRenderbuffers = void (*)(GLsizei, GLuint*);
using PFNBindRenderbuffer = void (*)(GLenum, GLuint);
using PFNRenderbufferStorage = void (*)(GLenum, GLenum, GLsizei, GLsizei);
using PFNFramebufferRenderbuffer = void (*)(GLenum, GLenum, GLenum, GLuint);
using PFNCheckFramebufferStatus = GLenum (*)(GLenum);
using PFNDeleteFramebuffers = void (*)(GLsizei, const GLuint*);
using PFNDeleteRenderbuffers = void (*)(GLsizei, const GLuint*);

constexpr GLenum kFramebuffer = 0x8D40, kRenderbuffer = 0x8D41, kColorAttachment0 = 0x8CE0,
                 kDepthStencilAttachment = 0x821A, kDepth24Stencil8 = 0x88F0, kRGBA8 = 0x8058,
                 kFramebufferComplete = 0x8CD5;

// Kept after a later success, so it is meaningful only right after a creation that answered null.
std::string g_error;
EGLDisplay g_display = EGL_NO_DISPLAY;

// The display is cached only once eglInitialize has succeeded, so a failed attempt is tried afresh
// on the next call. It stays initialised when a context is destroyed, because other contexts may
// still use it.
EGLDisplay display() {
    if (g_display != EGL_NO_DISPLAY) return g_display;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay d = EGL_NO_DISPLAY;
    if (getPlatformDisplay) d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d == EGL_NO_DISPLAY) {
        g_error = "no surfaceless EGL display";
        return EGL_NO_DISPLAY;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(d, &major, &minor)) {
        g_error = "eglInitialize failed";
        return EGL_NO_DISPLAY;
    }
    g_display = d;
    return d;
}

// The cast is unchecked: F must match the real signature of the named function. The result can be
// null, which callers test before calling.
template <class F>
F proc(const char* name) {
    return reinterpret_cast<F>(eglGetProcAddress(name));
}

}  // namespace

// A zero GL name means the object was not made, and destruction skips it. The size is that of the
// renderbuffer storage and also decides how many bytes ReadPixelsRGBA allocates.
struct OffscreenGL {
    EGLContext context = EGL_NO_CONTEXT;
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};

void* GetGLProcAddress(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

std::string OffscreenGLError() { return g_error; }

OffscreenGL* CreateOffscreenGL(int width, int height) {
    if (width <= 0 || height <= 0) {
        g_error = "bad size";
        return nullptr;
    }
    EGLDisplay d = display();
    if (d == EGL_NO_DISPLAY) return nullptr;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        g_error = "no desktop OpenGL through EGL";
        return nullptr;
    }
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                    EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    // eglChooseConfig can succeed with no match at all, so the count is tested as well as the
    // result.
    if (!eglChooseConfig(d, configAttribs, &config, 1, &count) || count < 1) {
        // Surfaceless displays may offer no config with buffers; a context without one still renders to FBOs.
        const EGLint any[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        if (!eglChooseConfig(d, any, &config, 1, &count) || count < 1) {
            g_error = "no EGL config";
            return nullptr;
        }
    }
    // The compatibility profile keeps the old fixed-function calls available next to the
    // framebuffer objects.
    const EGLint ctxAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                 EGL_NONE};
    EGLContext ctx = eglCreateContext(d, config, EGL_NO_CONTEXT, ctxAttribs);
    if (ctx == EGL_NO_CONTEXT) {
        g_error = "eglCreateContext failed";
        return nullptr;
    }
    // Both surfaces are absent, which a driver may refuse. On success this replaces whatever
    // context the calling thread had current.
    if (!eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
        eglDestroyContext(d, ctx);
        g_error = "eglMakeCurrent failed";
        return nullptr;
    }
    auto genFb = proc<PFNGenFramebuffers>("glGenFramebuffers");
    auto bindFb = proc<PFNBindFramebuffer>("glBindFramebuffer");
    auto genRb = proc<PFNGenRenderbuffers>("glGenRenderbuffers");
    auto bindRb = proc<PFNBindRenderbuffer>("glBindRenderbuffer");
    auto storage = proc<PFNRenderbufferStorage>("glRenderbufferStorage");
    auto attach = proc<PFNFramebufferRenderbuffer>("glFramebufferRenderbuffer");
    auto status = proc<PFNCheckFramebufferStatus>("glCheckFramebufferStatus");
    if (!genFb || !bindFb || !genRb || !bindRb || !storage || !attach || !status) {
        // The context is released first, since EGL puts off destroying one that is still current.
        eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(d, ctx);
        g_error = "no framebuffer objects";
        return nullptr;
    }
    auto* gl = new OffscreenGL;
    gl->context = ctx;
    gl->width = width;
    gl->height = height;
    genFb(1, &gl->fbo);
    bindFb(kFramebuffer, gl->fbo);
    genRb(1, &gl->color);
    bindRb(kRenderbuffer, gl->color);
    storage(kRenderbuffer, kRGBA8, width, height);
    attach(kFramebuffer, kColorAttachment0, kRenderbuffer, gl->color);
    // Depth and stencil share one renderbuffer, packed as 24 + 8 bits and attached at the combined
    // point.
    genRb(1, &gl->depth);
    bindRb(kRenderbuffer, gl->depth);
    storage(kRenderbuffer, kDepth24Stencil8, width, height);
    attach(kFramebuffer, kDepthStencilAttachment, kRenderbuffer, gl->depth);
    if (status(kFramebuffer) != kFramebufferComplete) {
        DestroyOffscreenGL(gl);
        g_error = "framebuffer incomplete";
        return nullptr;
    }
    // Without a surface there is no window size for GL to take its first viewport from, so it is
    // set here.
    glViewport(0, 0, width, height);
    return gl;
}

bool MakeCurrent(OffscreenGL* gl) {
    if (!gl) return false;
    if (!eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, gl->context)) return false;
    auto bindFb = proc<PFNBindFramebuffer>("glBindFramebuffer");
    // Rebinding undoes any other framebuffer binding made in this context; there is no window
    // framebuffer to fall back on.
    if (bindFb) bindFb(kFramebuffer, gl->fbo);
    return true;
}

// GL names can be deleted only while their context is current; if that fails, they go with the
// context, which shares its objects with no other. Afterwards the calling thread has no current
// context, even if another was current before, so further drawing needs MakeCurrent.
void DestroyOffscreenGL(OffscreenGL* gl) {
    if (!gl) return;
    if (MakeCurrent(gl)) {
        auto delFb = proc<PFNDeleteFramebuffers>("glDeleteFramebuffers");
        auto delRb = proc<PFNDeleteRenderbuffers>("glDeleteRenderbuffers");
        if (delFb && gl->fbo) delFb(1, &gl->fbo);
        if (delRb && gl->color) delRb(1, &gl->color);
        if (delRb && gl->depth) delRb(1, &gl->depth);
    }
    eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(g_display, gl->context);
    delete gl;
}

bool ResizeOffscreenGL(OffscreenGL* gl, int width, int height) {
    if (!gl || width <= 0 || height <= 0 || !MakeCurrent(gl)) return false;
    // An unchanged size returns early and keeps the image; new storage leaves the contents
    // undefined.
    if (width == gl->width && height == gl->height) return true;
    auto bindRb = proc<PFNBindRenderbuffer>("glBindRenderbuffer");
    auto storage = proc<PFNRenderbufferStorage>("glRenderbufferStorage");
    auto status = proc<PFNCheckFramebufferStatus>("glCheckFramebufferStatus");
    if (!bindRb || !storage || !status) return false;
    // The same renderbuffers get new storage, so their attachments to the framebuffer stay in
    // place.
    bindRb(kRenderbuffer, gl->color);
    storage(kRenderbuffer, kRGBA8, width, height);
    bindRb(kRenderbuffer, gl->depth);
    storage(kRenderbuffer, kDepth24Stencil8, width, height);
    gl->width = width;
    gl->height = height;
    glViewport(0, 0, width, height);
    return status(kFramebuffer) == kFramebufferComplete;
}

int OffscreenWidth(const OffscreenGL* gl) { return gl ? gl->width : 0; }
int OffscreenHeight(const OffscreenGL* gl) { return gl ? gl->height : 0; }

// Answers an empty vector when the context is null or cannot be made current. Rows run from the
// bottom up, four bytes a pixel: a 2 x 2 image gives 16 bytes, starting with the bottom left
// pixel.
std::vector<uint8_t> ReadPixelsRGBA(OffscreenGL* gl) {
    std::vector<uint8_t> out;
    if (!MakeCurrent(gl)) return out;
    out.resize(size_t(gl->width) * size_t(gl->height) * 4);
    // Rows must be packed tightly to fit the buffer: an alignment of 8 set elsewhere would pad a
    // row of 3 pixels from 12 bytes to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, gl->width, gl->height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

}  // namespace plat
