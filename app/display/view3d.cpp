/*
 * Draws the model's 3D view with the Tavrel engine in an offscreen OpenGL context and copies the
 * finished pixels into a window or a new pixel map. A frame starts in Tavrel_Draw, which makes the
 * context current, builds the engine scene when the record's built mark is 0, sets camera, lights
 * and background from the current point of view, renders, and composites. The scene record
 * tvScene, the point of view pCurPov and the one context in g_root are shared state, so a change
 * made for a special picture has to be undone before the next ordinary frame. The context can be
 * deferred at start-up and is then made by the first call that needs the engine. Captures go
 * through the same render loop, one tile per pass.
 */
#include "display/view3d.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/build.h"
#include "display/capture.h"
#include "display/overlays.h"
#include "display/scene.h"
#include "display/texture.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/overlay.h"
#include "model/layer.h"
#include "panels/grid.h"
#include "platform/gl.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "shell/metrics.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "viewpoints/pov.h"
#include "windowing/msgbox.h"

TVFRAMESTATS tvFrameStats;

namespace {

// Made by Tavrel_MakeOGLContext and destroyed only by Tavrel_ReleaseContext. Null means that
// nothing can be drawn or read back.
plat::OffscreenGL* g_root = nullptr;  // the drawing window's context (RootContext)
// Tavrel_ReleaseContext clears this, and Tavrel_MakeOGLContext calls that first, so a deferred
// context is tried once: if it cannot be made, later calls do not try again.
bool g_contextDeferred = false;       // start-up left the context to the first need of it
constexpr double kDeg = 0.017453292519943295;

// The record's first set-up of the run.
void setUpRecord(TvScene* s) {
    // The size field doubles as the mark that the record is set up; later calls leave its settings
    // alone.
    if (s->size == 1068) return;
    Tavrel_InitScene(s, pCurPov);
    s->size = 1068;
    Tavrel_ResetScene(s, 1);
}

// Answers 0 only when there is no engine. Otherwise it answers 1, even if Tavrel_Draw found
// nothing to paint. Swap is 0, so the picture reaches the window by the pixel copy.
int engineDraw(HWND window, GrafPtr, const MODELRECT*, int flags, const MODELRECT* clientRect) {
    if (!Tavrel_EngineAvailable()) return 0;
    Tavrel_Draw(window, 0, flags, clientRect, &tvScene, 0);
    return 1;
}

void setBit(uint32_t& word, uint32_t bits, bool on) { word = on ? (word | bits) : (word & ~bits); }

// A point of view keeps a light's angles in the sense its stored record gives them (the sun due south at 30
// degrees is azimuth 90, elevation 330); the engine takes the direction the light travels, z < 0 from above.
void lightFromAngles(tvLightSource& l, double azimuthDeg, double elevationDeg) {
    // For the sun at azimuth 90 and elevation 330 this gives about (0, 0.87, -0.5): the light
    // travels towards +y and downwards, as it must from a sun in the south. The vector has length
    // 1 for any pair of angles.
    const double a = azimuthDeg * kDeg, e = elevationDeg * kDeg;
    l.direction[0] = float(-std::cos(a) * std::cos(e));
    l.direction[1] = float(std::sin(a) * std::cos(e));
    l.direction[2] = float(std::sin(e));
}

// The orthographic camera is viewed as an angular one just to reach the tile fields, which must
// therefore lie at the same offsets in both structures. Do not use the result for other fields
// without checking the layouts.
tvAngularCamera* cameraInUse(TvScene* s) {
    return s->orthoActive ? reinterpret_cast<tvAngularCamera*>(&s->orthoCamera) : &s->camera;
}

// Chooses among four engine calls by projection and by automatic depth. The box matters only with
// automatic depth, and may be null when no grid has to be taken in.
int render(TvScene* s, const float* box) {
    if (s->orthoActive) {
        if (s->autoDepth)
            return tvRenderAngularOrthoAutoDepth(box, &s->orthoCamera, s->renderFlags, s->renderFlags2,
                                                 s->renderFraction);
        return tvRenderAngularOrtho(&s->orthoCamera, s->renderFlags, s->renderFlags2, s->renderFraction);
    }
    if (s->autoDepth) return tvRenderAngularAutoDepth(box, &s->camera, s->renderFlags, s->renderFlags2, s->renderFraction);
    return tvRenderAngular(&s->camera, s->renderFlags, s->renderFlags2, s->renderFraction);
}

}  // namespace

// ---- Context.

void Tavrel_ErrorCallBack(unsigned kind, const char* message) {
    if (kind == 2) {
        MessageBox(nullptr, message, "3D display", 161);
    } else if (kind == 1) {
        // A fatal engine error: the 3D view stops; the document stays open so that nothing is lost.
        MessageBox(nullptr, message, "3D display: fatal error", 193);
        // Clearing engineRunning is what stops the view: Tavrel_EngineAvailable then answers
        // false, and Tavrel_ReleaseContext skips tvEndEngine while still destroying the context.
        plat::LogLine(std::string("Tavrel fatal error: ") + message);
        tvScene.engineRunning = 0;
    }
}

// With a positive size the buffer is resized when it differs, so a frame has exactly the pixels of
// its rectangle. With zero or negative sizes the context is made current at the size it has.
bool Tavrel_MakeCurrent(int width, int height) {
    if (!g_root) Tavrel_EngineAvailable();  // the context comes with the first need of it
    if (!g_root) return false;
    if (width > 0 && height > 0 &&
        (plat::OffscreenWidth(g_root) != width || plat::OffscreenHeight(g_root) != height))
        return plat::ResizeOffscreenGL(g_root, width, height);
    return plat::MakeCurrent(g_root);
}

// May create the context as a side effect, when it was deferred. Use Tavrel_EngineMayRun to ask
// without creating anything.
bool Tavrel_EngineAvailable() {
    if (g_contextDeferred && !tvScene.engineRunning) Tavrel_MakeOGLContext(&tvScene, 0);
    return tvScene.engineRunning != 0;
}

bool Tavrel_EngineMayRun() { return tvScene.engineRunning || g_contextDeferred; }

void Tavrel_DeferContext(TvScene* s) {
    setUpRecord(s);
    g_contextDeferred = true;
    drawPass.drawEngine = &engineDraw;  // a 3D view drawn makes the context
}

void Tavrel_ReleaseContext(TvScene* s) {
    g_contextDeferred = false;
    if (s->engineRunning) {
        // The engine is ended with its own context current, and before that context is destroyed.
        plat::MakeCurrent(g_root);
        tvEndEngine();
        s->engineRunning = 0;
    }
    if (g_root) {
        plat::DestroyOffscreenGL(g_root);
        g_root = nullptr;
        s->aglContext = 0;
    }
}

void Tavrel_MakeOGLContext(TvScene* s, int) {
    setUpRecord(s);
    // Any earlier engine and context go first, so g_root is never overwritten while it still owns
    // one.
    Tavrel_ReleaseContext(s);
    // At least 16 by 16, so an empty or not yet laid out window still gets a context; the first
    // frame resizes it.
    const int w = std::max(16, rectDrawWin.right - rectDrawWin.left), h = std::max(16, rectDrawWin.bottom - rectDrawWin.top);
    g_root = plat::CreateOffscreenGL(w, h);
    if (!g_root) {
        plat::LogError("The 3D view has no OpenGL context: " + plat::OffscreenGLError());
        return;
    }
    s->aglContext = 1;
    s->contextPending = 0;
    s->reattachWindow = 1;
    // A new engine holds no scene, so the next frame has to build one even if the old engine had
    // it.
    s->built = 0;
    s->sceneCreated = 0;
    s->engineRunning = tvBeginEngine() ? 1 : 0;
    tvSetErrorFx(&Tavrel_ErrorCallBack);
    // The textures of an engine ended before are gone with it: the pool starts empty with each engine.
    if (s->engineRunning) Texture_CreatePool();
    drawPass.drawEngine = &engineDraw;
}

// The engine scene emptied (its textures too); the next frame rebuilds it. Detaching: the next frame attaches the
// drawing window to the context again.
void Tavrel_DestroyScene(TvScene* s, int detach) {
    // The engine can be reset only with its context current. The marks below are cleared in any
    // case, so the scene is rebuilt at the next frame.
    if (s->engineRunning && g_root && plat::MakeCurrent(g_root)) tvResetScene(nullptr);
    s->built = 0;
    s->sceneCreated = 0;
    if (detach) s->reattachWindow = 1;
}

void Tavrel_DrawableGoingAway(TvScene* s) {
    if (s->aglContext) s->reattachWindow = 1;
}

// ---- Camera, lights, background.

void Tavrel_SetCamera(TvScene* s, POV* pov, const MODELRECT* rect) {
    // Fills one of the two cameras from the point of view and sets orthoActive to say which;
    // render, Tavrel_DrawOGL and the overlays follow that choice. Kinds 1, 2, 3, 6, 7 and 8 look
    // along an axis, and kind 4 is the free view, in perspective or axonometric.
    const float width = float(rect->right - rect->left), height = float(rect->bottom - rect->top);
    const MODELEXTREMA& m = globalModelExtrema;
    tvAngularCameraOrtho& o = s->orthoCamera;
    const int kind = iLastShow;
    if (kind == 1 || kind == 2 || kind == 3 || kind == 6 || kind == 7 || kind == 8) {
        s->orthoActive = 1;
        o.target[0] = m.xCenter, o.target[1] = m.yCenter, o.target[2] = m.zCenter;
        // The eye starts at the model's centre and the switch below moves one coordinate 100 units
        // outside the model box, so the line of sight runs exactly along that axis.
        o.eye[0] = m.xCenter, o.eye[1] = m.yCenter, o.eye[2] = m.zCenter;
        o.roll = 0;
        o.halfW = 0.5f * width;
        o.halfH = 0.5f * height;
        // Pixels per model unit: a scale of 0.01 with 40 pixels per centimetre and 100 centimetres
        // per unit gives 0.01 * 40 * 100 = 40.
        o.zoom[0] = pov->flOrthoScale * flHPixPerCm * flCurrentModelUnitToCm;
        o.zoom[1] = pov->flOrthoScale * flVPixPerCm * flCurrentModelUnitToCm;
        // The pan is a fraction of half the picture: 100 pixels in a width of 800 become -0.25. An
        // empty rectangle gives 0 instead of a division by zero.
        o.pan[0] = width > 0 ? -pov->flPanX / width * 2 : 0;
        o.pan[1] = height > 0 ? pov->flPanY / height * 2 : 0;
        const float(*c)[3] = s->boxCorners;
        switch (kind) {
            case 1: o.eye[2] = c[7][2] + 100; break;
            case 2: o.eye[0] = c[2][0] + 100; break;
            case 3: o.eye[1] = c[0][1] - 100; break;
            // Seen from below, the picture is also mirrored left to right by the negative
            // horizontal zoom.
            case 6: o.eye[2] = c[0][2] - 100, o.zoom[0] = -o.zoom[0]; break;
            case 7: o.eye[0] = c[0][0] - 100; break;
            case 8: o.eye[1] = c[1][1] + 100; break;
        }
    } else if (kind == 4) {
        const float roll = float(-kDeg * pov->flRoll);
        if (s->axonometric) {
            s->orthoActive = 1;
            o.eye[0] = pov->flEyeX, o.eye[1] = pov->flEyeY, o.eye[2] = pov->flEyeZ;
            o.target[0] = pov->flTargetX, o.target[1] = pov->flTargetY, o.target[2] = pov->flTargetZ;
            o.roll = roll;
            o.nearZ = s->nearDistance, o.farZ = s->farDistance;
            o.halfW = 0.5f * width, o.halfH = 0.5f * height;
            // The scale that the perspective view has at the target: with a focal length of 500
            // pixels and a distance of 1000, one unit covers half a pixel. Switching projection
            // thus keeps the size of what lies at the target's distance.
            o.zoom[0] = o.zoom[1] = pov->flDistance > 0 ? pov->flFocal / pov->flDistance : 1.0f;
            o.pan[0] = o.pan[1] = 0;
        } else {
            s->orthoActive = 0;
            tvAngularCamera& c = s->camera;
            c.eye[0] = pov->flEyeX, c.eye[1] = pov->flEyeY, c.eye[2] = pov->flEyeZ;
            c.target[0] = pov->flTargetX, c.target[1] = pov->flTargetY, c.target[2] = pov->flTargetZ;
            c.roll = roll;
            c.nearZ = s->nearDistance, c.farZ = s->farDistance;
            // The focal length is in pixels, so the opening angle follows from the window: a width
            // of 1000 at focal 500 gives 2 * atan(1), or 90 degrees. Zero or negative values fall
            // back to 500 to keep the division valid.
            const float focal = pov->flFocal > 0 ? pov->flFocal : 500.0f;
            c.angleH = float(2 * std::atan(0.5 * width / focal));
            c.angleV = float(2 * std::atan(0.5 * height / focal));
            c.zoom[0] = c.zoom[1] = 1.0f;
            c.pan[0] = c.pan[1] = 0;
        }
    } else {
        // Any other kind leaves both cameras and orthoActive as the last call set them.
        return;
    }
    if (s->orthoActive) {
        // Form 0 goes with the eye and target values just written; it is set again each time,
        // before the conversion to polar form.
        o.form = 0;
        tvSwapCameraOrthoAlgToPolar(&o);
    } else {
        s->camera.form = 0;
        tvSwapCameraAlgToPolar(&s->camera);
    }
}

void Tavrel_SetLight(TvScene* s, POV* pov) {
    uint32_t& f = s->renderFlags;
    uint32_t& f2 = s->renderFlags2;
    // These two bits belong to the uniform colour, which Tavrel_PrepareFrame sets after this call.
    // Called later, this function would wipe them out.
    setBit(f2, 0x40 | 0x1000, false);
    const bool lights = pov->dwFlags & POV_SHADING, shadows = pov->dwFlags & POV_SHADOWS;
    // Clears the whole lighting choice, after which one branch sets it anew: 0x4 without lights,
    // 0x8 with lights, 0x8 and 0x10 with lights and shadows.
    f &= ~uint32_t(0x1C);
    if (!lights) {
        f |= 0x4;
        f2 &= ~uint32_t(0x10 | 0x40 | 0x1000 | 0x1000000 | 0x2000000);
    } else if (shadows) {
        f |= 0x8 | 0x10;
        f2 &= ~uint32_t(0x10 | 0x40 | 0x200 | 0x1000 | 0x1000000 | 0x2000000);
        f2 |= 0x10 | 0x200 | 0x2000000;
        if (!s->fullTransparency) f2 |= 0x1000000;
    } else {
        f |= 0x8;
        f2 &= ~uint32_t(0x10 | 0x40 | 0x1000 | 0x1000000);
        f2 |= 0x2000000;
        if (!s->fullTransparency) f2 |= 0x1000000;
    }
    const int mode = Tavrel_EdgeColourMode(s);
    setBit(f2, 0x4, mode == 0 || mode == 3);
    const bool edges = pov->dwFlags & POV_OUTLINES;
    bool pencilColour = false;
    float pencil[3] = {0, 0, 0};
    if (edges) {
        if (s->fadingOn) {
            f2 |= 0x2;
            tvSetPencilRange(s->fadeNear, s->fadeFar);
        } else {
            f2 &= ~uint32_t(0x2);
        }
        if (mode == 0) {
            // The view's edge colour has 16 bits per channel, the engine's runs from 0 to 1: 65535
            // becomes 1.0. Only edge colour mode 0 uses it.
            for (int i = 0; i < 3; ++i) pencil[i] = pov->edgeColor[i] / 65535.0f;
            pencilColour = true;
        }
    }
    // Only edge mode 1 obeys the view's outline switch. The other modes show the static edges
    // whatever the switch says, and mode 2 also takes away the lighting bits 0x4 and 0x8 chosen
    // above, so this must come after them.
    if (s->edgeMode == 1) {
        f &= ~uint32_t(0x40);
        if (edges) tvShowAllStaticEdgeObject();
        else tvHideAllStaticEdgeObject();
    } else if (s->edgeMode == 2) {
        f &= ~uint32_t(0x4 | 0x8 | 0x40);
        tvShowAllStaticEdgeObject();
    } else {
        f |= 0x40;
        tvShowAllStaticEdgeObject();
    }
    const float width = float(flCurMediaHRes * 0.3937008 * pov->iPenWidth * 0.001 + 0.5);
    if (pencilColour) {
        tvSetPencil(pencil, width);
    } else {
        // Without a colour of the view's own only the width changes: the engine's present pencil
        // colour is read and handed back with it.
        float keep[3];
        float w = 0;
        tvGetPencil(keep, w);
        tvSetPencil(keep, width);
    }
    tvLightSource out[4];
    // Starts from the lights already in the record, so that fields not written below keep their
    // values.
    std::memcpy(out, s->lights, sizeof out);
    unsigned n = 0;
    // Lights are packed without gaps: the slot is n, while which picks the intensity and the
    // colour. With light 1 off, light 2 lands in slot 1.
    auto add = [&](int which, double az, double el, float ambient) {
        tvLightSource& l = out[n];
        lightFromAngles(l, az, el);
        l.intensity = float(pov->iLightIntensity[which] * 9.268699601445917e-05);
        std::copy(s->lightColours[which], s->lightColours[which] + 3, l.rgb);
        l.ambient = ambient;
        ++n;
    };
    // The sun is added even at intensity 0, so slot 0 is always the sun and the correction below
    // can address it directly. It alone carries the ambient share, taken from intensity 4.
    add(0, pov->flSunAzimuth, pov->flSunElevation, float(pov->iLightIntensity[4] * 3.0895665338153056e-05));
    if (!(pov->dwFlags & POV_SUNFLOAT)) {
        // Whole degrees unless the sun study placed the sun.
        lightFromAngles(out[0], double(int(pov->flSunAzimuth)), double(int(pov->flSunElevation)));
    }
    for (int k = 1; k <= 3; ++k) {
        if (!pov->iLightIntensity[k]) continue;
        if (k == 3 && (s->displayFlags & TVF_HEADLIGHT)) {
            // The headlight follows the view, and its angles are written into the point of view
            // itself, so they outlast this frame. At view azimuth 30.6 and elevation 20 they
            // become -30 and -70. A light 3 of zero intensity has been skipped already and keeps
            // its old angles.
            pov->iLightAzimuth[2] = int(-pov->flAzimuth);
            pov->iLightElevation[2] = int(pov->flElevation - 90);
        }
        add(k, pov->iLightAzimuth[k - 1], pov->iLightElevation[k - 1], 0.0f);
    }
    std::memcpy(s->lights, out, sizeof out);
    tvSetLightSources(s->lights, n);
    tvFrameStats.lights = int(n);
}

void Tavrel_SetBackground(TvScene* s, const POV* pov) {
    tvSetBackground(s->backgroundColour);
    // The horizon bit follows the point of view alone, whether or not the sky is on.
    setBit(s->renderFlags2, 0x4000, pov->dwFlags & POV_HORIZON);
    if (s->skyOn) {
        s->renderFlags |= 0x80;
        s->renderFlags2 |= 0x8000;
        // Only the low byte of the whole number is passed on, so useful values run up to 255; 260
        // would arrive as 4.
        tvSetSkyResolution(unsigned(int(s->skyResolution)) & 0xFF);
        tvSetSky(s->sunColour, s->sunExponent, s->haloColour, s->haloExponent, s->zenithColour, s->horizonColour,
                 s->horizonExponent);
    } else {
        s->renderFlags &= ~uint32_t(0x80);
        s->renderFlags2 &= ~uint32_t(0x8000);
    }
    if (s->groundOn) {
        s->renderFlags |= 0x100;
        tvSetGroundResolution(unsigned(int(s->groundResolution)) & 0xFF);
        tvSetGround(s->groundColour, s->groundHorizonColour, s->groundHorizonExponent);
    } else {
        s->renderFlags &= ~uint32_t(0x100);
    }
}

// Renders one frame at doubled scale that is never copied to a window, with clipping, capture and
// grid off. The switches and the point of view are put back, but the engine camera keeps the
// doubled scale, so Tavrel_PrepareFrame has to follow before a frame that counts.
void Tavrel_ShakeCamera(TvScene* s) {
    if (!pCurPov) return;
    const uint8_t clip = s->clipOn, capture = s->captureOn, ortho = s->orthoActive, grid = bGridVisible;
    s->clipOn = s->captureOn = s->orthoActive = 0;
    bGridVisible = 0;
    // The axis views take their size from the orthographic scale, the free view from the focal
    // length. The same test picks the value to halve at the end, so doubling and undoing always
    // hit the same one.
    const bool orthoKind = iLastShow == 1 || iLastShow == 2 || iLastShow == 3 || iLastShow >= 6;
    if (orthoKind) pCurPov->flOrthoScale *= 2;
    else pCurPov->flFocal *= 2;
    Tavrel_SetCamera(s, pCurPov, &rectDrawWin);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (orthoKind) tvRenderAngularOrthoAutoDepth(nullptr, &s->orthoCamera, s->renderFlags, s->renderFlags2, s->renderFraction);
    else tvRenderAngularAutoDepth(nullptr, &s->camera, s->renderFlags, s->renderFlags2, s->renderFraction);
    glFinish();
    s->clipOn = clip, s->captureOn = capture, s->orthoActive = ortho;
    bGridVisible = grid;
    if (orthoKind) pCurPov->flOrthoScale /= 2;
    else pCurPov->flFocal /= 2;
}

// ---- Frame.

void Tavrel_PrepareFrame(TvScene* s, const MODELRECT* rect) {
    // Sets all that a frame needs except the scene itself. The order matters: the camera decides
    // orthoActive, used for the viewport below, and the lights must precede the uniform colour.
    POV* pov = pCurPov;
    Tavrel_SetCamera(s, pov, rect);
    tvSetFloorColor(s->floorColour);
    // Both floor bits are cleared first, so at most one is on: 0x400000 for a transparent floor,
    // 0x80000 for an opaque one.
    s->renderFlags2 &= ~uint32_t(0x80000 | 0x400000);
    if (s->floorOn) s->renderFlags2 |= s->floorTransparent ? 0x400000 : 0x80000;
    Tavrel_SetLight(s, pov);
    if (s->uniformColourOn) {
        // Replaces the lighting choice just made by Tavrel_SetLight with the unlit one, so the
        // global colour shows without shading.
        s->renderFlags = (s->renderFlags & ~uint32_t(0xC)) | 0x4;
        s->renderFlags2 |= 0x40 | 0x1000;
        tvSetGlobalColor(s->uniformColour);
    }
    s->reattachWindow = 0;
    Tavrel_SetBackground(s, pov);
    const float w = float(rect->right - rect->left), h = float(rect->bottom - rect->top);
    if (s->orthoActive) tvResizeAngularCameraOrthoViewport(&s->orthoCamera, float(rect->left), float(rect->top), w, h);
    else tvResizeAngularCameraViewport(&s->camera, float(rect->left), float(rect->top), w, h);
    // The buffer is only as large as the rectangle, so drawing starts at 0,0 here; the rectangle's
    // place in the window comes in when the pixels are copied.
    glViewport(0, 0, GLsizei(w), GLsizei(h));
}

void Tavrel_Draw(HWND window, int, int paintFlags, const MODELRECT* rect, TvScene* s, int swap) {
    if (!rect || !pCurPov) return;
    // A capture outside the view is drawn by its own routine and returns before the paint flag is
    // tested, so it runs whatever the flags say.
    if (s->captureOn && !s->captureInView) {
        for (int i = iFirstLayer; i <= iLastLayer; ++i)
            if (pLayer && pLayer[i]) Selection_Free(pLayer[i]);
        OVERLAY_EraseOverlayOfWindow(window, 0);
        Tavrel_DrawMassiveImage(window, paintFlags, rect, s);
        return;
    }
    if (!(paintFlags & 1)) return;
    const int w = rect->right - rect->left, h = rect->bottom - rect->top;
    if (w <= 0 || h <= 0) return;
    if (!Tavrel_MakeCurrent(w, h)) plat::LogLine("Tavrel_aglReportError - Error: no context");
    if (!s->built) {
        bGroupModified = 0;
        int built = Tavrel_BuildScene(s);
        // A build result of 0 ends the call without a frame. A negative one goes on to draw, but
        // is not counted or logged and gets no extra frame from Tavrel_ShakeCamera.
        if (built == 0) return;
        if (built > 0) {
            ++tvFrameStats.builds;
            // Tavrel_ShakeCamera sets only the camera, so render flags, lights and background have
            // to be ready before it. The second Tavrel_PrepareFrame below then takes back the
            // doubled scale.
            Tavrel_PrepareFrame(s, rect);
            Tavrel_ShakeCamera(s);
            plat::LogLine("3D view: scene built, " + std::to_string(tvGetSceneVertexSize()) + " vertices, " +
                          std::to_string(tvGetSceneTriangleSize()) + " triangles, " +
                          std::to_string(tvGetSceneQuadSize()) + " quadrangles");
        }
    }
    Tavrel_PrepareFrame(s, rect);
    s->renderFlags2 |= 0x200000;
    Tavrel_DrawOGL(s, swap);
    ++tvFrameStats.frames;
    // Without a window, as for a desk object, the picture stays in the buffer for the caller to
    // read.
    if (!swap && window) CompositeGLBufferIntoWindow(rect, window);
    if (window && tvFrameStats.frames == 1) {
        // Where the first picture went, for whoever checks the screen.
        plat::Rect r = plat::GetWindowContentBounds(window);
        plat::LogLine("3D view: first frame at " + std::to_string(r.left + rect->left) + "," +
                      std::to_string(r.top + rect->top) + " size " + std::to_string(w) + "x" + std::to_string(h));
    }
}

int Tavrel_DrawOGL(TvScene* s, int swap) {
    // Tiles run from the last row index down to 0, columns upwards within each row. Three across
    // and two down gives (0,1), (1,1), (2,1), (0,0), (1,0), (2,0). An ordinary frame has one tile,
    // (0,0).
    int row = int(s->tilesDown) - 1, column = 0;
    tvAngularCamera* cam = cameraInUse(s);
    cam->tileCount[0] = int32_t(s->tilesAcross);
    cam->tileCount[1] = int32_t(s->tilesDown);
    int ok = 1;
    float gridBox[6];
    const float* box = Tavrel_GridBox(gridBox) ? gridBox : nullptr;
    for (;;) {
        // The clip plane is begun and ended around each tile's render, and is ended before the
        // overlays so that it does not cut them.
        if (s->clipOn) {
            tvSetClipPlane(s->clipPoint, s->clipNormal, s->clipThickness * s->clipWidthFactor);
            tvSetClipPlaneLayer(s->clipLayerMask);
            tvBeginClipPlane(s->clipSides, s->sectionColour, s->capColour);
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        cam->tileIndex[0] = column;
        cam->tileIndex[1] = row;
        render(s, box);
        if (s->clipOn) tvEndClipPlane();
        if (bGridVisible == 1 || s->cutPlaneShown || (s->displayFlags & TVF_AUXLAYERSHOWN)) {
            // The overlays are drawn with the camera of the render, current tile included, so they
            // line up with the model in every tile of a capture.
            if (s->orthoActive) tvBeginAngularCameraOrtho(&s->orthoCamera);
            else tvBeginAngularCamera(&s->camera);
            Tavrel_DrawOverlays(s);
            tvEndCamera();
        }
        if (swap) glFinish();
        bool last = true;
        if (s->captureOn == 1) {
            // A failed tile ends the whole capture, but the loop is left with a break so that the
            // tile state below is still reset.
            if (!Tavrel_CaptureTile(s, &rectDrawWin)) {
                ok = 0;
                break;
            }
            if (++column >= int(s->tilesAcross)) {
                column = 0;
                // Tested before the row is lowered: the end of row 0 is the end of the picture.
                last = row <= 0;
                --row;
            } else {
                last = false;
            }
        }
        if (last) break;
    }
    // Back to a single tile, with capture off, so that the next frame shows the whole view;
    // otherwise it would draw only one tile of it.
    s->tilesAcross = s->tilesDown = 1;
    cam->tileCount[0] = cam->tileCount[1] = 1;
    cam->tileIndex[0] = cam->tileIndex[1] = 0;
    s->captureOn = 0;
    return ok;
}

// Reads the current context, which the caller must have left on the finished frame. Gives rows
// from the top down with no padding, or an empty vector without a context or for an empty size.
std::vector<uint32_t> Tavrel_ReadBackBuffer(int w, int h) {
    std::vector<uint32_t> px;
    if (!g_root || w <= 0 || h <= 0) return px;
    glFinish();
    px.resize(size_t(w) * size_t(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
    // OpenGL delivers the bottom row first, so rows are swapped in pairs from the outside in. With
    // 5 rows, 0 and 4 then 1 and 3 change places and row 2 stays.
    for (int i = 0, j = h - 1; i < j; ++i, --j)
        std::swap_ranges(px.begin() + ptrdiff_t(i) * w, px.begin() + ptrdiff_t(i + 1) * w, px.begin() + ptrdiff_t(j) * w);
    // The alpha left by rendering is replaced with full opacity.
    for (uint32_t& p : px) p |= 0xFF000000u;
    return px;
}

void CompositeGLBufferIntoWindow(const MODELRECT* rect, HWND window) {
    const int w = rect->right - rect->left, h = rect->bottom - rect->top;
    std::vector<uint32_t> px = Tavrel_ReadBackBuffer(w, h);
    if (px.empty()) return;
    GrafPtr port = GetWindowPort(window);
    plat::PixelMap* map = GetPortPixMap(port);
    if (!map) return;
    // The stride is in pixels of 4 bytes and may exceed the map's width, so rows are addressed by
    // it and not by mw.
    const int mw = plat::PixelMapWidth(map), mh = plat::PixelMapHeight(map), stride = plat::PixelMapRowBytes(map) / 4;
    uint32_t* bits = plat::PixelMapBits(map);
    for (int y = 0; y < h; ++y) {
        const int ty = rect->top + y;
        if (ty < 0 || ty >= mh) continue;
        for (int x = 0; x < w; ++x) {
            // Pixels outside the map are skipped one by one, so a rectangle partly off the window
            // still puts the rest in its proper place.
            const int tx = rect->left + x;
            if (tx >= 0 && tx < mw) bits[size_t(ty) * size_t(stride) + size_t(tx)] = px[size_t(y) * size_t(w) + size_t(x)];
        }
    }
    FlushPort(port);
}

// Borrows the one engine and scene record for a separate picture and then hands them back. Gives a
// new pixel map that nothing here keeps, or null for an empty rectangle, without an engine, or
// when reading or allocating fails.
plat::PixelMap* Tavrel_DrawDeskObject(const MODELRECT* rect) {
    const int w = rect ? rect->right - rect->left : 0, h = rect ? rect->bottom - rect->top : 0;
    if (w <= 0 || h <= 0 || !Tavrel_EngineAvailable() || !g_root) return nullptr;
    TvScene* saved = nullptr;
    // Saved before the scene is destroyed and the record changed for the desk object, so the copy
    // holds the view's own settings.
    Tavrel_SaveScene(&tvScene, &saved);
    Tavrel_DestroyScene(&tvScene, 0);
    Tavrel_SetSceneForDeskObj(&tvScene);
    plat::PixelMap* picture = nullptr;
    // The fields are top, left, bottom, right, in 16 bits, so each side can be at most 32767.
    const MODELRECT at{0, 0, int16_t(h), int16_t(w)};
    Tavrel_Draw(nullptr, 0, 1, &at, &tvScene, 0);
    std::vector<uint32_t> px = Tavrel_ReadBackBuffer(w, h);
    if (!px.empty() && (picture = plat::NewPixelMap(w, h))) {
        uint32_t* bits = plat::PixelMapBits(picture);
        const int stride = plat::PixelMapRowBytes(picture) / 4;
        for (int y = 0; y < h; ++y)
            std::memcpy(bits + size_t(y) * size_t(stride), px.data() + size_t(y) * size_t(w), size_t(w) * 4);
    }
    // The 3D view's own scene comes back at its next frame.
    Tavrel_RestorScene(&tvScene, saved);
    // The restored record brings back its old built mark, but the engine now holds the desk
    // object's scene. Destroying after restoring clears the mark; in the other order the view
    // would draw the wrong scene.
    Tavrel_DestroyScene(&tvScene, 0);
    return picture;
}
