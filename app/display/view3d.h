// The 3D view: the OpenGL context of the drawing window, the frame driver and its render pass, and the
// compositing of the rendered picture into the window.
//
// The context renders off screen into a framebuffer the size of the drawing window; every frame is read back
// and composited into the window's port, so that the 2D drawing can go over it and captures see both.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "windowing/gdi.h"

struct TvScene;
namespace plat { struct PixelMap; }
struct POV;

// The drawing window's context: made once a run (multisample is not offered off screen and is ignored);
// starts the engine in it and installs the error callback. Also sets up the live record on its first call.
void Tavrel_MakeOGLContext(TvScene* s, int multisample);
// Start-up: the live record's first set-up of the run (what documents store of it), the context and the engine
// left to the first call that needs them (Tavrel_EngineAvailable).
void Tavrel_DeferContext(TvScene* s);
// Quitting: the engine ends and the drawing window's context goes (a deferred one is not made).
void Tavrel_ReleaseContext(TvScene* s);
// Whether the display engine runs; after Tavrel_DeferContext the context is made by the first call.
bool Tavrel_EngineAvailable();
// Whether the display engine runs or may run (its context deferred, not tried yet): for the commands' states, which
// must not make the context.
bool Tavrel_EngineMayRun();
// Makes the drawing window's context current, sized to width x height; false when there is none.
bool Tavrel_MakeCurrent(int width, int height);
void Tavrel_ErrorCallBack(unsigned kind, const char* message);
void Tavrel_DrawableGoingAway(TvScene* s);

// One frame of the 3D view (paint flags bit 0: a screen paint) into the window's port over rect.
void Tavrel_Draw(HWND window, int unused, int paintFlags, const MODELRECT* rect, TvScene* s, int swap);
void Tavrel_SetCamera(TvScene* s, POV* pov, const MODELRECT* rect);
void Tavrel_SetLight(TvScene* s, POV* pov);
void Tavrel_SetBackground(TvScene* s, const POV* pov);
void Tavrel_ShakeCamera(TvScene* s);
// The render pass: clip plane, clear, render, overlays, tiles of a capture; 0 when a tile capture failed.
int Tavrel_DrawOGL(TvScene* s, int swap);
// Reads the rendered picture (w x h of rect) and copies it into the window's port at rect.
void CompositeGLBufferIntoWindow(const MODELRECT* rect, HWND window);
// The rendered picture, 32-bit pixels 0xAARRGGBB, top row first (w x h); empty without a context.
std::vector<uint32_t> Tavrel_ReadBackBuffer(int width, int height);

// One frame of the layers in scope, the scene set up for a desk object alone, rendered by the drawing window's
// context at the rectangle's size and read back (the caller disposes of it). The 3D view's scene record is as it
// was and its scene is built again at its next frame. Null without the engine.
plat::PixelMap* Tavrel_DrawDeskObject(const MODELRECT* rect);

// Counters of the last frames (for the log and the tests).
struct TVFRAMESTATS {
    int frames = 0;     // frames rendered since start
    int builds = 0;     // scene builds since start
    int lights = 0;     // lights handed to the engine in the last frame
};
extern TVFRAMESTATS tvFrameStats;
