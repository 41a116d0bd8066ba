// The engine module's state behind the tv functions: one sky, one ground, one set of lights, colours, clip plane
// and texture table, shared by the families of tv functions. Internal to the library.
#pragma once

#include <cstdint>

#include "api/tavrel.h"
#include "camera/kvskydome.h"
#include "gl/kvgl.h"
#include "gl/kvgltexture.h"

enum {
  TV_MAX_OBJECTS = 10000,
  TV_MAX_TEXTURES = 512,
  TV_MAX_LIGHTS = 7,
  TV_MAX_POLY_VERTICES = 1024,
  TV_MAX_EDGES = 1048576,
};

extern KV_API unsigned _KvEngineModule;

// Sky and ground.
extern KV_API KvSkyDome __Sky, __Ground;
extern KV_API uint8_t __SkyRes, __GroundRes;
extern KV_API float __RGBSun[3], __ASun, __RGBSunHalo[3], __ASunHalo;
extern KV_API float __RGBZenith[3], __RGBHorizon[3], __PowHorizon;
extern KV_API float __RGBHorizonPencil[3], __RGBHorizonPencilSize;
extern KV_API float __RGBGroundZenith[3], __RGBGroundHorizon[3], __PowGroundHorizon;

// Colours.
extern KV_API float __PencilRGB[4], __PencilSize, __PencilRange[2];
extern KV_API float __BackgroundRGB[4];
extern KV_API float __FloorRGB[3], __GlobalRGB[3];

// Lights.
extern KV_API tvLightSource __Light[TV_MAX_LIGHTS];
extern KV_API int __LightN;
extern KV_API float __LightAnte[3];
extern KV_API int __IsShadowGenerated;

// Clip plane.
extern KV_API int __IsClip;
extern KV_API float __ClipP[3], __ClipN[3], __Clip[4], __ClipRGB[3], __ClipA[3], __CliplineSize;
extern KV_API unsigned __ClipFx, __ClipLayers, __ClipCurrentLayer;
extern KV_API unsigned char __ClipT[512];
extern KV_API KvGLServerTextureObject __ClipTO;

extern KV_API GLenum __IncrStencil, __DecrStencil;

// Textures.
extern KV_API KvGLServerTextureObject* __Tex;
extern KV_API int __TexN;
extern KV_API int* __ITex;
extern KV_API int __ITexN;
extern KV_API uint8_t* __TexLive;
extern KV_API uint8_t __TexUnit;
extern KV_API int __IsTextureModulateColor;

// Controlled render.
extern KV_API int __IsCtrl;
extern KV_API float __CtrlMaxTime;
extern KV_API unsigned __CtrlFlag;
extern KV_API void (*__CtrlFx)(float);
extern KV_API float __CtrlRenderStart;

// Builds the clip texture (one dimension, 128 texels) with no data.
KV_API int TvBuildClipTexture();
// Puts the clip settings back to their load values.
KV_API void TvResetClip();
// Colours the sky from light 0 and the sky settings, the ground from its settings.
KV_API void TvColourSky();
KV_API void TvColourGround();
