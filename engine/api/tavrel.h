// libtavrel, the display engine: its whole interface. Include this header alone; no other engine header is needed.
//
// The engine is called from one thread with the caller's OpenGL context current. Order of use: create and make
// current the context, tvBeginEngine, tvSetErrorFx; tvInitScene over a box; tvBeginScene, per object tvBeginObject,
// tvVertexArray, per polygon tvBeginPoly + one tvVertex call per corner + tvEndPoly, edges with tvCreateEdge(I),
// tvEndObject; tvEndScene; colours, lights, sky, ground, clip plane; a render call; finally tvEndEngine.
//
// Conventions: identifiers are small ints written into the caller's variable (-1 none); results are 1 for success
// and 0 for a bad identifier or nothing done; colours are three floats 0..1; boxes are six floats (minimum x, y, z,
// maximum x, y, z); matrices are sixteen floats in column order (translation at 12..14). The world has z up.
#pragma once

#include <cstdint>

typedef int TVOBJECTID;
typedef int TVTEXTUREID;

// A vector camera: eye and orthonormal frame. The orthographic form keeps half width and half height where the
// perspective form keeps the full horizontal and vertical view angles (radians).
struct tvCamera {
  float position[3];
  float direction[3];
  float right[3];
  float up[3];
  float nearZ, farZ;
  float angleH, angleV;
  float zoom[2];
  float pan[2];
  int32_t tileCount[2];
  int32_t tileIndex[2];
};
struct tvCameraOrtho {
  float position[3];
  float direction[3];
  float right[3];
  float up[3];
  float nearZ, farZ;
  float halfW, halfH;
  float zoom[2];
  float pan[2];
  int32_t tileCount[2];
  int32_t tileIndex[2];
};
static_assert(sizeof(tvCamera) == 96 && sizeof(tvCameraOrtho) == 96, "camera records are 96 bytes");

// An angular camera: eye and target (form 0), or target, azimuth, elevation and distance (form 1), plus a roll.
struct tvAngularCamera {
  float eye[3];
  int32_t form;
  float target[3];
  float azimuth, elevation, distance;
  float roll;
  float nearZ, farZ;
  float angleH, angleV;
  float zoom[2];
  float pan[2];
  int32_t tileCount[2];
  int32_t tileIndex[2];
};
struct tvAngularCameraOrtho {
  float eye[3];
  int32_t form;
  float target[3];
  float azimuth, elevation, distance;
  float roll;
  float nearZ, farZ;
  float halfW, halfH;
  float zoom[2];
  float pan[2];
  int32_t tileCount[2];
  int32_t tileIndex[2];
};
static_assert(sizeof(tvAngularCamera) == 92 && sizeof(tvAngularCameraOrtho) == 92, "angular cameras are 92 bytes");

// A directional light: the direction in which it travels, intensity, colour, ambient share and ambient colour.
struct tvLightSource {
  float direction[3];
  float intensity;
  float rgb[3];
  float ambient;
  float ambientRGB[3];
};
static_assert(sizeof(tvLightSource) == 44, "light records are 44 bytes");

class KvSceneCam;
class KvSceneCamOrtho;

#ifndef TAVREL_API
#define TAVREL_API __attribute__((visibility("default")))
#endif

// ---- errors: kind 1 fatal, 2 warning
extern "C" {
TAVREL_API void (*tvSetErrorFx(void (*fx)(unsigned kind, const char* message)))(unsigned, const char*);
TAVREL_API void (*tvResetErrorFx())(unsigned, const char*);
}

// ---- engine
TAVREL_API int tvBeginEngine();
TAVREL_API int tvEndEngine();
TAVREL_API void tvGetVersionString(char* buffer);
TAVREL_API void tvGetVersionNb(int* numbers, unsigned* count);
TAVREL_API int tvGetMaxVerticesPerObject();
TAVREL_API int tvGetMaxPolysPerObject();
TAVREL_API int tvGetMaxEdgesPerObject();
// Each text buffer receives at most 255 characters and a terminating zero.
TAVREL_API void tvGetTavrelRendererInfo(char* renderer, char* vendor, char* version, float* overall, float* geometry,
                                    float* occlusion, float* shadow);
// Controlled render: flags 0x1 call the callback when the budget is spent, 0x2 stop the render then.
TAVREL_API void tvBeginControl(float seconds, unsigned flags, void (*fx)(float elapsed));
TAVREL_API void tvEndControl();
TAVREL_API int tvRenderControlBegin();
TAVREL_API int tvRenderControlCheck();
TAVREL_API void tvSet4MatrixTranslation(float* m, float x, float y, float z);
TAVREL_API void tvSet4MatrixScale(float* m, float sx, float sy, float sz);
TAVREL_API void tvSet4MatrixRotation(float* m, float x, float y, float z, float degrees);

// ---- scene
TAVREL_API int tvInitScene(const float* box);
TAVREL_API void tvResetScene(const float* box);
TAVREL_API void tvBeginScene();
TAVREL_API void tvEndScene();
TAVREL_API int tvShowAllStaticSolidObject();
TAVREL_API int tvHideAllStaticSolidObject();
TAVREL_API int tvShowAllStaticEdgeObject();
TAVREL_API int tvHideAllStaticEdgeObject();
TAVREL_API int tvShowAllStaticTransparentObject();
TAVREL_API int tvHideAllStaticTransparentObject();
TAVREL_API int tvGetSceneVertexSize();
TAVREL_API int tvGetSceneTriangleSize();
TAVREL_API int tvGetSceneQuadSize();
TAVREL_API int tvGetSceneEdgeSize();
TAVREL_API int tvGetSceneEdgeVertexSize();
TAVREL_API int tvGetViewVertexSize();
TAVREL_API int tvGetViewTriangleSize();
TAVREL_API int tvGetViewQuadSize();
TAVREL_API int tvGetViewEdgeSize();
TAVREL_API float* tvGetSceneBBox();
TAVREL_API float* tvGetShadowBBox();
TAVREL_API float* tvGetFloorBBox();
TAVREL_API float* tvGetWholeSceneBBox();
TAVREL_API float* tvGetWholeSceneAndShadowBBox();
TAVREL_API int tvGetSceneNearAndFar(const float* box, const float* eye, const float* direction, float* nearZ,
                                float* farZ);
TAVREL_API int tvGetSceneWithShadowNearAndFar(const float* box, const float* eye, const float* direction, float* nearZ,
                                          float* farZ);

// ---- textures: the texel block (from malloc) becomes the engine's on success
TAVREL_API int tvCreateTexture(TVTEXTUREID* id, int widthExp, int heightExp, unsigned format, void* texels,
                           unsigned wrap);
TAVREL_API int tvDeleteTexture(TVTEXTUREID* id);
TAVREL_API int tvIsTexture(TVTEXTUREID id);

// ---- palette and colours
TAVREL_API void tvChangePaletteByteRGB(const void* previous, const void* next, int count, int stride, unsigned layers);
TAVREL_API void tvChangePaletteFloatRGB(const void* previous, const void* next, int count, int stride, unsigned layers);
TAVREL_API void tvSetBackground(const float* rgb);
TAVREL_API void tvGetBackground(float* rgb);
TAVREL_API void tvSetFloorColor(const float* rgb);
TAVREL_API void tvGetFloorColor(float* rgb);
TAVREL_API void tvSetPencil(const float* rgb, float width);
TAVREL_API void tvGetPencil(float* rgb, float& width);
TAVREL_API void tvSetPencilRange(float start, float end);
TAVREL_API void tvGetPencilRange(float& start, float& end);
TAVREL_API void tvSetGlobalColor(const float* rgb);

// ---- geometry intake
TAVREL_API int tvBeginObject(TVOBJECTID* id, unsigned vertexHint, int type, float* matrix, float* inverse,
                         float precision, int quadTesselate, float creaseAngle, TVTEXTUREID texture);
TAVREL_API void tvVertexArray(const float* first, int count, int stride);
TAVREL_API void tvBeginPoly();
TAVREL_API void tvEndPoly();
TAVREL_API void tvVertexIC(unsigned i, float r, float g, float b);
TAVREL_API void tvVertexICA(unsigned i, float r, float g, float b, float a);
TAVREL_API void tvVertexICT(unsigned i, float r, float g, float b, float u, float v);
TAVREL_API void tvVertexICAT(unsigned i, float r, float g, float b, float a, float u, float v);
TAVREL_API void tvVertexINC(unsigned i, float nx, float ny, float nz, float r, float g, float b);
TAVREL_API void tvVertexINCA(unsigned i, float nx, float ny, float nz, float r, float g, float b, float a);
TAVREL_API void tvVertexINCT(unsigned i, float nx, float ny, float nz, float r, float g, float b, float u, float v);
TAVREL_API void tvVertexINCAT(unsigned i, float nx, float ny, float nz, float r, float g, float b, float a, float u,
                          float v);
TAVREL_API void tvVertexPC(float x, float y, float z, float r, float g, float b);
TAVREL_API void tvVertexPCA(float x, float y, float z, float r, float g, float b, float a);
TAVREL_API void tvVertexPCT(float x, float y, float z, float r, float g, float b, float u, float v);
TAVREL_API void tvVertexPCAT(float x, float y, float z, float r, float g, float b, float a, float u, float v);
TAVREL_API void tvVertexPNC(float x, float y, float z, float nx, float ny, float nz, float r, float g, float b);
TAVREL_API void tvVertexPNCA(float x, float y, float z, float nx, float ny, float nz, float r, float g, float b,
                         float a);
TAVREL_API void tvVertexPNCT(float x, float y, float z, float nx, float ny, float nz, float r, float g, float b, float u,
                         float v);
TAVREL_API void tvVertexPNCAT(float x, float y, float z, float nx, float ny, float nz, float r, float g, float b, float a,
                          float u, float v);
TAVREL_API void tvCreateEdgeI(unsigned i0, float r0, float g0, float b0, unsigned i1, float r1, float g1, float b1);
TAVREL_API void tvCreateEdge(float x0, float y0, float z0, float r0, float g0, float b0, float x1, float y1, float z1,
                         float r1, float g1, float b1);
TAVREL_API void tvEndObject();
TAVREL_API int tvDeleteObject(TVOBJECTID* id);

// ---- object controls
TAVREL_API int tvIsObject(TVOBJECTID id);
TAVREL_API int tvShowObject(TVOBJECTID id);
TAVREL_API int tvHideObject(TVOBJECTID id);
TAVREL_API int tvBeginObjectSelfRendering(TVOBJECTID id);
TAVREL_API int tvEndObjectSelfRendering(TVOBJECTID id);
TAVREL_API int tvSetObjectColor(TVOBJECTID id, const float* rgb);
TAVREL_API int tvSetObjectColorIsUniform(TVOBJECTID id, int flag);
TAVREL_API int tvSetObjectPencilColorIsUniform(TVOBJECTID id, int flag);
TAVREL_API int tvSetObjectPencil(TVOBJECTID id, const float* rgb, float width);
TAVREL_API int tvSetObjectTransform(TVOBJECTID id, float* matrix, float* inverse);
TAVREL_API int tvGetObjectVertexSize(TVOBJECTID id);
TAVREL_API int tvGetObjectTriangleSize(TVOBJECTID id);
TAVREL_API int tvGetObjectQuadSize(TVOBJECTID id);
TAVREL_API int tvGetObjectEdgeSize(TVOBJECTID id);
TAVREL_API int tvClonateObject(TVOBJECTID* id, TVOBJECTID source, float* matrix, float* inverse);

// ---- cameras
TAVREL_API int tvSetCameraPV(tvCamera* c, float x, float y, float z, float dx, float dy, float dz);
TAVREL_API int tvSetCameraOrthoPV(tvCameraOrtho* c, float x, float y, float z, float dx, float dy, float dz);
TAVREL_API int tvSetCameraPVB(tvCamera* c, float x, float y, float z, float dx, float dy, float dz, float angleH,
                          float angleV);
TAVREL_API int tvSetCameraOrthoPVB(tvCameraOrtho* c, float x, float y, float z, float dx, float dy, float dz,
                               float halfW, float halfH);
TAVREL_API int tvSetCameraLookAt(tvCamera* c, float x, float y, float z);
TAVREL_API int tvSetCameraOrthoLookAt(tvCameraOrtho* c, float x, float y, float z);
TAVREL_API void tvSetCameraFromAngular(tvCamera* c, const tvAngularCamera* a);
TAVREL_API void tvSetCameraOrthoFromAngular(tvCameraOrtho* c, const tvAngularCameraOrtho* a);
TAVREL_API void tvSetAngularCameraFromCamera(tvAngularCamera* a, const tvCamera* c, float distance);
TAVREL_API void tvSetAngularCameraOrthoFromCameraOrtho(tvAngularCameraOrtho* a, const tvCameraOrtho* c, float distance);
TAVREL_API void tvSwapCameraAlgToPolar(tvAngularCamera* a);
TAVREL_API void tvSwapCameraOrthoAlgToPolar(tvAngularCameraOrtho* a);
TAVREL_API void tvSwapCameraPolarToAlg(tvAngularCamera* a);
TAVREL_API void tvSwapCameraOrthoPolarToAlg(tvAngularCameraOrtho* a);
TAVREL_API void tvBeginCamera(const tvCamera* c);
TAVREL_API void tvBeginCameraOrtho(const tvCameraOrtho* c);
TAVREL_API void tvBeginAngularCamera(const tvAngularCamera* a);
TAVREL_API void tvBeginAngularCameraOrtho(const tvAngularCameraOrtho* a);
TAVREL_API void tvEndCamera();
TAVREL_API void SplineRange(unsigned& i0, unsigned& i1, unsigned& i2, unsigned& i3, unsigned n, float t);
TAVREL_API void SplineFloat(float& out, float p0, float p1, float p2, float p3, unsigned n, float t);
TAVREL_API void Spline3Vector(float* out, const float* p0, const float* p1, const float* p2, const float* p3,
                          unsigned n, float t);
TAVREL_API void tvInterpolateCamera(tvCamera* out, const tvCamera* c0, const tvCamera* c1, const tvCamera* c2,
                                const tvCamera* c3, unsigned n, float t);
TAVREL_API void tvInterpolateCameraOrtho(tvCameraOrtho* out, const tvCameraOrtho* c0, const tvCameraOrtho* c1,
                                     const tvCameraOrtho* c2, const tvCameraOrtho* c3, unsigned n, float t);
TAVREL_API int tvGetCameraInterpolated(tvCamera* out, const tvCamera* path, unsigned n, float t);
TAVREL_API int tvGetCameraOrthoInterpolated(tvCameraOrtho* out, const tvCameraOrtho* path, unsigned n, float t);
TAVREL_API void tvBeginCameraInterpolated(const tvCamera* path, unsigned n, float t);
TAVREL_API void tvBeginCameraOrthoInterpolated(const tvCameraOrtho* path, unsigned n, float t);
TAVREL_API int tvGetCameraAngularInterpolated(tvCamera* out, const tvAngularCamera* path, unsigned n, float t);
TAVREL_API int tvGetCameraAngularOrthoInterpolated(tvCameraOrtho* out, const tvAngularCameraOrtho* path, unsigned n,
                                               float t);
TAVREL_API void tvBeginAngularCameraInterpolated(const tvAngularCamera* path, unsigned n, float t);
TAVREL_API void tvBeginAngularCameraOrthoInterpolated(const tvAngularCameraOrtho* path, unsigned n, float t);
TAVREL_API void tvResizeCameraViewport(tvCamera* c, float x, float y, float width, float height);
TAVREL_API void tvResizeAngularCameraViewport(tvAngularCamera* a, float x, float y, float width, float height);
TAVREL_API void tvResizeCameraOrthoViewport(tvCameraOrtho* c, float x, float y, float width, float height);
TAVREL_API void tvResizeAngularCameraOrthoViewport(tvAngularCameraOrtho* a, float x, float y, float width,
                                               float height);

// ---- lights, sky, ground, clip plane
TAVREL_API void tvSetLight(float* v, float x, float y, float z);
TAVREL_API void tvSetLightSources(const tvLightSource* lights, unsigned count);
TAVREL_API void tvGetLightSources(tvLightSource* lights, unsigned char* count);
TAVREL_API tvLightSource* tvGetLightSource(unsigned index);
TAVREL_API void tvSetAmbientRGB(float* first, float* others);
TAVREL_API void tvScanLightNeedGenerate(unsigned flags2);
TAVREL_API void tvActivateGLLightSource(unsigned first, unsigned end, unsigned flags2);
TAVREL_API void tvActivateGLLightAmbient(unsigned first, unsigned end, unsigned flags2);
TAVREL_API void tvSetSky(const float* sunRGB, float sunExp, const float* haloRGB, float haloExp, const float* zenithRGB,
                     const float* horizonRGB, float horizonExp);
TAVREL_API void tvSetSkyHorizon(const float* rgb, float width);
TAVREL_API void tvSetSkyResolution(unsigned resolution);
TAVREL_API void tvSetGround(const float* zenithRGB, const float* horizonRGB, float exponent);
TAVREL_API void tvSetGroundResolution(unsigned resolution);
TAVREL_API int tvGetSkyResolution();
TAVREL_API int tvGetGroundResolution();
TAVREL_API void tvSetClipPlane(const float* point, const float* normal, float width);
TAVREL_API void tvSetClipPlaneLayer(unsigned mask);
TAVREL_API void tvBeginClipPlane(unsigned mode, const float* rgb, const float* shares);
TAVREL_API void tvGenerateClipT();
TAVREL_API void tvEndClipPlane();
TAVREL_API void tvBeginClipRender(unsigned layerBit);
TAVREL_API void tvEndClipRender(unsigned layerBit);

// ---- render passes (called by the render functions)
TAVREL_API void tvRenderColored(KvSceneCam& cam, uint8_t layer, unsigned mask, unsigned flags, unsigned flags2,
                            float fraction);
TAVREL_API void tvRenderColored(KvSceneCamOrtho& cam, uint8_t layer, unsigned mask, unsigned flags, unsigned flags2,
                            float fraction);
TAVREL_API void tvRenderLighted(KvSceneCam& cam, uint8_t layer, unsigned mask, unsigned flags, unsigned flags2,
                            float fraction, unsigned first, unsigned end, unsigned firstAmbient, unsigned endAmbient);
TAVREL_API void tvRenderLighted(KvSceneCamOrtho& cam, uint8_t layer, unsigned mask, unsigned flags, unsigned flags2,
                            float fraction, unsigned first, unsigned end, unsigned firstAmbient, unsigned endAmbient);
TAVREL_API void tvSetGLPolygonOffset(unsigned flags, unsigned flags2);
TAVREL_API void tvResetGLPolygonOffset();
TAVREL_API void tvMaterialRender(long texture, unsigned long& mask);

// ---- render calls. flags: 0x1 edges, 0x4 unlit, 0x8 lit, 0x10 shadows, 0x20 transparent layer, 0x40 depth only,
// 0x80 sky, 0x100 ground. Result 1 drawn, 0 stopped by the controlled render or an unknown shadow technique.
TAVREL_API int tvRender(const tvCamera* c, unsigned flags, unsigned flags2, float fraction);
TAVREL_API int tvRenderOrtho(const tvCameraOrtho* c, unsigned flags, unsigned flags2, float fraction);
TAVREL_API int tvRenderAngular(const tvAngularCamera* a, unsigned flags, unsigned flags2, float fraction);
TAVREL_API int tvRenderAngularOrtho(const tvAngularCameraOrtho* a, unsigned flags, unsigned flags2, float fraction);
TAVREL_API int tvRenderAutoDepth(const float* box, tvCamera* c, unsigned flags, unsigned flags2, float fraction);
TAVREL_API int tvRenderOrthoAutoDepth(const float* box, tvCameraOrtho* c, unsigned flags, unsigned flags2,
                                  float fraction);
TAVREL_API int tvRenderAngularAutoDepth(const float* box, tvAngularCamera* a, unsigned flags, unsigned flags2,
                                    float fraction);
TAVREL_API int tvRenderAngularOrthoAutoDepth(const float* box, tvAngularCameraOrtho* a, unsigned flags, unsigned flags2,
                                         float fraction);
TAVREL_API int tvRender(const tvCamera* c0, const tvCamera* c1, const tvCamera* c2, const tvCamera* c3, unsigned n,
                    float t, unsigned flags, unsigned flags2, float fraction);
TAVREL_API int tvRenderOrtho(const tvCameraOrtho* c0, const tvCameraOrtho* c1, const tvCameraOrtho* c2,
                         const tvCameraOrtho* c3, unsigned n, float t, unsigned flags, unsigned flags2,
                         float fraction);
TAVREL_API int tvRenderInterpolated(const tvCamera* path, unsigned n, float t, unsigned flags, unsigned flags2,
                                float fraction);
TAVREL_API int tvRenderOrthoInterpolated(const tvCameraOrtho* path, unsigned n, float t, unsigned flags, unsigned flags2,
                                     float fraction);
TAVREL_API int tvRenderAngularInterpolated(const tvAngularCamera* path, unsigned n, float t, unsigned flags,
                                       unsigned flags2, float fraction);
TAVREL_API int tvRenderAngularOrthoInterpolated(const tvAngularCameraOrtho* path, unsigned n, float t, unsigned flags,
                                            unsigned flags2, float fraction);
TAVREL_API int tvRenderInterpolatedAutoDepth(const float* box, const tvCamera* path, unsigned n, float t, unsigned flags,
                                         unsigned flags2, float fraction);
TAVREL_API int tvRenderOrthoInterpolatedAutoDepth(const float* box, const tvCameraOrtho* path, unsigned n, float t,
                                              unsigned flags, unsigned flags2, float fraction);
TAVREL_API int tvRenderAngularInterpolatedAutoDepth(const float* box, const tvAngularCamera* path, unsigned n, float t,
                                                unsigned flags, unsigned flags2, float fraction);
TAVREL_API int tvRenderAngularOrthoInterpolatedAutoDepth(const float* box, const tvAngularCameraOrtho* path, unsigned n,
                                                     float t, unsigned flags, unsigned flags2, float fraction);
