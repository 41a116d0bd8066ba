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

#ifndef KV_API
#define KV_API __attribute__((visibility("default")))
#endif

// ---- errors: kind 1 fatal, 2 warning
extern "C" {
KV_API void (*tvSetErrorFx(void (*fx)(unsigned kind, const char* message)))(unsigned, const char*);
KV_API void (*tvResetErrorFx())(unsigned, const char*);
}

// ---- engine
KV_API int tvBeginEngine();
KV_API int tvEndEngine();
KV_API void tvGetVersionString(char* buffer);
KV_API void tvGetVersionNb(int* numbers, unsigned* count);
KV_API int tvGetMaxVerticesPerObject();
KV_API int tvGetMaxPolysPerObject();
KV_API int tvGetMaxEdgesPerObject();
// Each text buffer receives at most 255 characters and a terminating zero.
KV_API void tvGetTavrelRendererInfo(char* renderer, char* vendor, char* version, float* overall, float* geometry,
                                    float* occlusion, float* shadow);
// Controlled render: flags 0x1 call the callback when the budget is spent, 0x2 stop the render then.
KV_API void tvBeginControl(float seconds, unsigned flags, void (*fx)(float elapsed));
KV_API void tvEndControl();
KV_API int tvRenderControlBegin();
KV_API int tvRenderControlCheck();
KV_API void tvSet4MatrixTranslation(float* m, float x, float y, float z);
KV_API void tvSet4MatrixScale(float* m, float sx, float sy, float sz);
KV_API void tvSet4MatrixRotation(float* m, float x, float y, float z, float degrees);

// ---- scene
KV_API int tvInitScene(const float* box);
KV_API void tvResetScene(const float* box);
KV_API void tvBeginScene();
KV_API void tvEndScene();
KV_API int tvShowAllStaticSolidObject();
KV_API int tvHideAllStaticSolidObject();
KV_API int tvShowAllStaticEdgeObject();
KV_API int tvHideAllStaticEdgeObject();
KV_API int tvShowAllStaticTransparentObject();
KV_API int tvHideAllStaticTransparentObject();
KV_API int tvGetSceneVertexSize();
KV_API int tvGetSceneTriangleSize();
KV_API int tvGetSceneQuadSize();
KV_API int tvGetSceneEdgeSize();
KV_API int tvGetSceneEdgeVertexSize();
KV_API int tvGetViewVertexSize();
KV_API int tvGetViewTriangleSize();
KV_API int tvGetViewQuadSize();
KV_API int tvGetViewEdgeSize();
KV_API float* tvGetSceneBBox();
KV_API float* tvGetShadowBBox();
KV_API float* tvGetFloorBBox();
KV_API float* tvGetWholeSceneBBox();
KV_API float* tvGetWholeSceneAndShadowBBox();
KV_API int tvGetSceneNearAndFar(const float* box, const float* eye, const float* direction, float* nearZ,
                                float* farZ);
KV_API int tvGetSceneWithShadowNearAndFar(const float* box, const float* eye, const float* direction, float* nearZ,
                                          float* farZ);

// ---- textures: the texel block (from malloc) becomes the engine's on success
KV_API int tvCreateTexture(TVTEXTUREID* id, int widthExp, int heightExp, unsigned format, void* texels,
                           unsigned wrap);
KV_API int tvDeleteTexture(TVTEXTUREID* id);
KV_API int tvIsTexture(TVTEXTUREID id);

// ---- palette and colours
KV_API void tvChangePaletteByteRGB(const void* previous, const void* next, int count, int stride, unsigned layers);
KV_API void tvChangePaletteFloatRGB(const void* previous, const void* next, int count, int stride, unsigned layers);
KV_API void tvSetBackground(const float* rgb);
KV_API void tvGetBackground(float* rgb);
KV_API void tvSetFloorColor(const float* rgb);
KV_API void tvGetFloorColor(float* rgb);
KV_API void tvSetPencil(const float* rgb, float width);
KV_API void tvGetPencil(float* rgb, float& width);
KV_API void tvSetPencilRange(float start, float end);
KV_API void tvGetPencilRange(float& start, float& end);
KV_API void tvSetGlobalColor(const float* rgb);

// ---- geometry intake
KV_API int tvBeginObject(TVOBJECTID* id, unsigned vertexHint, int type, float* matrix, float* inverse,
                         float precision, int quadTesselate, float creaseAngle, TVTEXTUREID texture);
KV_API void tvVertexArray(const float* first, int count, int stride);
KV_API void tvBeginPoly();
KV_API void tvEndPoly();
KV_API void tvVertexIC(unsigned i, float r, float g, float b);
KV_API void tvVertexICA(unsigned i, float r, float g, float b, float a);
KV_API void tvVertexICT(unsigned i, float r, float g, float b, float u, float v);
KV_API void tvVertexICAT(unsigned i, float r, float g, float b, float a, float u, float v);
KV_API void tvVertexINC(unsigned i, float nx, float ny, float nz, float r, float g, float b);
KV_API void tvVertexINCA(unsigned i, float nx, float ny, float nz, float r, float g, float b, float a);
KV_API void tvVertexINCT(unsigned i, float nx, float ny, float nz, float r, float g, float b, float u, float v);
KV_API void tvVertexINCAT(unsigned i, float nx, float ny, float nz, float r, float g, float b, float a, float u,
                          float v);
KV_API void tvVertexPC(float x, float y, float z, float r, float g, float b);
KV_API void tvVertexPCA(float x, float y, float z, float r, float g, float b, float a);
KV_API void tvVertexPCT(float x, float y, float z, float r, float g, float b, float u, float v);
KV_API void tvVertexPCAT(float x, float y, float z, float r, float g, float b, float a, float u, float v);
KV_API void tvVertexPNC(float x, float y, float z, float nx, float ny, float nz, float r, float g, float b);
KV_API void tvVertexPNCA(float x, float y, float z, float nx, float ny, float nz, float r, float g, float b,
                         float a);
KV_API void tvVertexPNCT(float x, float y, float z, float nx, float ny, float nz, float r, float g, float b, float u,
                         float v);
KV_API void tvVertexPNCAT(float x, float y, float z, float nx, float ny, float nz, float r, float g, float b, float a,
                          float u, float v);
KV_API void tvCreateEdgeI(unsigned i0, float r0, float g0, float b0, unsigned i1, float r1, float g1, float b1);
KV_API void tvCreateEdge(float x0, float y0, float z0, float r0, float g0, float b0, float x1, float y1, float z1,
                         float r1, float g1, float b1);
KV_API void tvEndObject();
KV_API int tvDeleteObject(TVOBJECTID* id);

// ---- object controls
KV_API int tvIsObject(TVOBJECTID id);
KV_API int tvShowObject(TVOBJECTID id);
KV_API int tvHideObject(TVOBJECTID id);
KV_API int tvBeginObjectSelfRendering(TVOBJECTID id);
KV_API int tvEndObjectSelfRendering(TVOBJECTID id);
KV_API int tvSetObjectColor(TVOBJECTID id, const float* rgb);
KV_API int tvSetObjectColorIsUniform(TVOBJECTID id, int flag);
KV_API int tvSetObjectPencilColorIsUniform(TVOBJECTID id, int flag);
KV_API int tvSetObjectPencil(TVOBJECTID id, const float* rgb, float width);
KV_API int tvSetObjectTransform(TVOBJECTID id, float* matrix, float* inverse);
KV_API int tvGetObjectVertexSize(TVOBJECTID id);
KV_API int tvGetObjectTriangleSize(TVOBJECTID id);
KV_API int tvGetObjectQuadSize(TVOBJECTID id);
KV_API int tvGetObjectEdgeSize(TVOBJECTID id);
KV_API int tvClonateObject(TVOBJECTID* id, TVOBJECTID source, float* matrix, float* inverse);

// ---- cameras
KV_API int tvSetCameraPV(tvCamera* c, float x, float y, float z, float dx, float dy, float dz);
KV_API int tvSetCameraOrthoPV(tvCameraOrtho* c, float x, float y, float z, float dx, float dy, float dz);
KV_API int tvSetCameraPVB(tvCamera* c, float x, float y, float z, float dx, float dy, float dz, float angleH,
                          float angleV);
KV_API int tvSetCameraOrthoPVB(tvCameraOrtho* c, float x, float y, float z, float dx, float dy, float dz,
                               float halfW, float halfH);
KV_API int tvSetCameraLookAt(tvCamera* c, float x, float y, float z);
KV_API int tvSetCameraOrthoLookAt(tvCameraOrtho* c, float x, float y, float z);
KV_API void tvSetCameraFromAngular(tvCamera* c, const tvAngularCamera* a);
KV_API void tvSetCameraOrthoFromAngular(tvCameraOrtho* c, const tvAngularCameraOrtho* a);
KV_API void tvSetAngularCameraFromCamera(tvAngularCamera* a, const tvCamera* c, float distance);
KV_API void tvSetAngularCameraOrthoFromCameraOrtho(tvAngularCameraOrtho* a, const tvCameraOrtho* c, float distance);
KV_API void tvSwapCameraAlgToPolar(tvAngularCamera* a);
KV_API void tvSwapCameraOrthoAlgToPolar(tvAngularCameraOrtho* a);
KV_API void tvSwapCameraPolarToAlg(tvAngularCamera* a);
KV_API void tvSwapCameraOrthoPolarToAlg(tvAngularCameraOrtho* a);
KV_API void tvBeginCamera(const tvCamera* c);
KV_API void tvBeginCameraOrtho(const tvCameraOrtho* c);
KV_API void tvBeginAngularCamera(const tvAngularCamera* a);
KV_API void tvBeginAngularCameraOrtho(const tvAngularCameraOrtho* a);
KV_API void tvEndCamera();
KV_API void SplineRange(unsigned& i0, unsigned& i1, unsigned& i2, unsigned& i3, unsigned n, float t);
KV_API void SplineFloat(float& out, float p0, float p1, float p2, float p3, unsigned n, float t);
KV_API void Spline3Vector(float* out, const float* p0, const float* p1, const float* p2, const float* p3,
                          unsigned n, float t);
KV_API void tvInterpolateCamera(tvCamera* out, const tvCamera* c0, const tvCamera* c1, const tvCamera* c2,
                                const tvCamera* c3, unsigned n, float t);
KV_API void tvInterpolateCameraOrtho(tvCameraOrtho* out, const tvCameraOrtho* c0, const tvCameraOrtho* c1,
                                     const tvCameraOrtho* c2, const tvCameraOrtho* c3, unsigned n, float t);
KV_API int tvGetCameraInterpolated(tvCamera* out, const tvCamera* path, unsigned n, float t);
KV_API int tvGetCameraOrthoInterpolated(tvCameraOrtho* out, const tvCameraOrtho* path, unsigned n, float t);
KV_API void tvBeginCameraInterpolated(const tvCamera* path, unsigned n, float t);
KV_API void tvBeginCameraOrthoInterpolated(const tvCameraOrtho* path, unsigned n, float t);
KV_API int tvGetCameraAngularInterpolated(tvCamera* out, const tvAngularCamera* path, unsigned n, float t);
KV_API int tvGetCameraAngularOrthoInterpolated(tvCameraOrtho* out, const tvAngularCameraOrtho* path, unsigned n,
                                               float t);
KV_API void tvBeginAngularCameraInterpolated(const tvAngularCamera* path, unsigned n, float t);
KV_API void tvBeginAngularCameraOrthoInterpolated(const tvAngularCameraOrtho* path, unsigned n, float t);
KV_API void tvResizeCameraViewport(tvCamera* c, float x, float y, float width, float height);
KV_API void tvResizeAngularCameraViewport(tvAngularCamera* a, float x, float y, float width, float height);
KV_API void tvResizeCameraOrthoViewport(tvCameraOrtho* c, float x, float y, float width, float height);
KV_API void tvResizeAngularCameraOrthoViewport(tvAngularCameraOrtho* a, float x, float y, float width,
                                               float height);

// ---- lights, sky, ground, clip plane
KV_API void tvSetLight(float* v, float x, float y, float z);
KV_API void tvSetLightSources(const tvLightSource* lights, unsigned count);
KV_API void tvGetLightSources(tvLightSource* lights, unsigned char* count);
KV_API tvLightSource* tvGetLightSource(unsigned index);
KV_API void tvSetAmbientRGB(float* first, float* others);
KV_API void tvScanLightNeedGenerate(unsigned flags2);
KV_API void tvActivateGLLightSource(unsigned first, unsigned end, unsigned flags2);
KV_API void tvActivateGLLightAmbient(unsigned first, unsigned end, unsigned flags2);
KV_API void tvSetSky(const float* sunRGB, float sunExp, const float* haloRGB, float haloExp, const float* zenithRGB,
                     const float* horizonRGB, float horizonExp);
KV_API void tvSetSkyHorizon(const float* rgb, float width);
KV_API void tvSetSkyResolution(unsigned resolution);
KV_API void tvSetGround(const float* zenithRGB, const float* horizonRGB, float exponent);
KV_API void tvSetGroundResolution(unsigned resolution);
KV_API int tvGetSkyResolution();
KV_API int tvGetGroundResolution();
KV_API void tvSetClipPlane(const float* point, const float* normal, float width);
KV_API void tvSetClipPlaneLayer(unsigned mask);
KV_API void tvBeginClipPlane(unsigned mode, const float* rgb, const float* shares);
KV_API void tvGenerateClipT();
KV_API void tvEndClipPlane();
KV_API void tvBeginClipRender(unsigned layerBit);
KV_API void tvEndClipRender(unsigned layerBit);

// ---- render passes (called by the render functions)
KV_API void tvRenderColored(KvSceneCam& cam, uint8_t layer, unsigned mask, unsigned flags, unsigned flags2,
                            float fraction);
KV_API void tvRenderColored(KvSceneCamOrtho& cam, uint8_t layer, unsigned mask, unsigned flags, unsigned flags2,
                            float fraction);
KV_API void tvRenderLighted(KvSceneCam& cam, uint8_t layer, unsigned mask, unsigned flags, unsigned flags2,
                            float fraction, unsigned first, unsigned end, unsigned firstAmbient, unsigned endAmbient);
KV_API void tvRenderLighted(KvSceneCamOrtho& cam, uint8_t layer, unsigned mask, unsigned flags, unsigned flags2,
                            float fraction, unsigned first, unsigned end, unsigned firstAmbient, unsigned endAmbient);
KV_API void tvSetGLPolygonOffset(unsigned flags, unsigned flags2);
KV_API void tvResetGLPolygonOffset();
KV_API void tvMaterialRender(long texture, unsigned long& mask);

// ---- render calls. flags: 0x1 edges, 0x4 unlit, 0x8 lit, 0x10 shadows, 0x20 transparent layer, 0x40 depth only,
// 0x80 sky, 0x100 ground. Result 1 drawn, 0 stopped by the controlled render or an unknown shadow technique.
KV_API int tvRender(const tvCamera* c, unsigned flags, unsigned flags2, float fraction);
KV_API int tvRenderOrtho(const tvCameraOrtho* c, unsigned flags, unsigned flags2, float fraction);
KV_API int tvRenderAngular(const tvAngularCamera* a, unsigned flags, unsigned flags2, float fraction);
KV_API int tvRenderAngularOrtho(const tvAngularCameraOrtho* a, unsigned flags, unsigned flags2, float fraction);
KV_API int tvRenderAutoDepth(const float* box, tvCamera* c, unsigned flags, unsigned flags2, float fraction);
KV_API int tvRenderOrthoAutoDepth(const float* box, tvCameraOrtho* c, unsigned flags, unsigned flags2,
                                  float fraction);
KV_API int tvRenderAngularAutoDepth(const float* box, tvAngularCamera* a, unsigned flags, unsigned flags2,
                                    float fraction);
KV_API int tvRenderAngularOrthoAutoDepth(const float* box, tvAngularCameraOrtho* a, unsigned flags, unsigned flags2,
                                         float fraction);
KV_API int tvRender(const tvCamera* c0, const tvCamera* c1, const tvCamera* c2, const tvCamera* c3, unsigned n,
                    float t, unsigned flags, unsigned flags2, float fraction);
KV_API int tvRenderOrtho(const tvCameraOrtho* c0, const tvCameraOrtho* c1, const tvCameraOrtho* c2,
                         const tvCameraOrtho* c3, unsigned n, float t, unsigned flags, unsigned flags2,
                         float fraction);
KV_API int tvRenderInterpolated(const tvCamera* path, unsigned n, float t, unsigned flags, unsigned flags2,
                                float fraction);
KV_API int tvRenderOrthoInterpolated(const tvCameraOrtho* path, unsigned n, float t, unsigned flags, unsigned flags2,
                                     float fraction);
KV_API int tvRenderAngularInterpolated(const tvAngularCamera* path, unsigned n, float t, unsigned flags,
                                       unsigned flags2, float fraction);
KV_API int tvRenderAngularOrthoInterpolated(const tvAngularCameraOrtho* path, unsigned n, float t, unsigned flags,
                                            unsigned flags2, float fraction);
KV_API int tvRenderInterpolatedAutoDepth(const float* box, const tvCamera* path, unsigned n, float t, unsigned flags,
                                         unsigned flags2, float fraction);
KV_API int tvRenderOrthoInterpolatedAutoDepth(const float* box, const tvCameraOrtho* path, unsigned n, float t,
                                              unsigned flags, unsigned flags2, float fraction);
KV_API int tvRenderAngularInterpolatedAutoDepth(const float* box, const tvAngularCamera* path, unsigned n, float t,
                                                unsigned flags, unsigned flags2, float fraction);
KV_API int tvRenderAngularOrthoInterpolatedAutoDepth(const float* box, const tvAngularCameraOrtho* path, unsigned n,
                                                     float t, unsigned flags, unsigned flags2, float fraction);
