// libtavrel, the display engine: its whole interface. Include this header alone; no other engine header is needed.
//
// The engine is called from one thread with the caller's OpenGL context current (a compatibility context with a
// depth buffer, and a stencil buffer for shadows). Order of use: create and make current the context,
// tvBeginEngine, tvSetErrorFx; tvInitScene over a box, then tvResetScene(nullptr) once (it also sets the stencil
// clear value the shadows need); tvBeginScene, per object tvBeginObject, tvVertexArray when corners are given by
// index, per polygon tvBeginPoly + one tvVertex call per corner + tvEndPoly, edges with tvCreateEdge(I),
// tvEndObject; tvEndScene; colours, lights, sky, ground, clip plane; per frame glViewport, glClear and a render
// call; finally tvEndEngine. tvResetScene empties the scene (objects and textures) for the next one.
//
// The caller owns the frame: the engine never clears nor sets the viewport. Before each render call clear the
// colour, depth and stencil buffers (glClear; tvSetBackground sets the clear colour) and set glViewport (or use
// tvResize...Viewport, which also fits the camera's horizontal extent to the window's aspect).
//
// Conventions: identifiers are small ints written into the caller's variable (-1 none); results are 1 for success
// and 0 for a bad identifier or nothing done; colours are three floats 0..1 (values outside are clamped); angles
// are in radians; boxes are six floats (minimum x, y, z, maximum x, y, z); matrices are sixteen floats in column
// order (translation at 12..14). The world has z up.
//
// Winding, culling and normals: by default the front of a polygon is the side from which its corners turn
// counter-clockwise, back faces are culled, and each face's normal is computed from its corner order (the normal
// arguments of the ...N... corner calls are not used); flags2 0x10000 makes clockwise the front, 0x20000 turns
// culling off, 0x20 lights both sides. Corners within `precision` of each other (or given by the same index) are
// welded, and normals are smoothed across edges whose faces meet within the crease angle.
#pragma once

#include <cstdint>

typedef int TVOBJECTID;
typedef int TVTEXTUREID;

// A vector camera: eye, unit view direction and the unit right and up axes (tvSetCameraPV/PVB fill them from a
// direction, with up toward +z); near and far are distances along the direction (near > 0). The orthographic form
// keeps the half width and half height of the view where the perspective form keeps the full horizontal and
// vertical view angles. zoom scales the projected picture and pan shifts it, in units of half the window: the
// neutral values are zoom 1, 1 and pan 0, 0 (a zoom of 0, as in a zeroed record, draws nothing). tileCount and
// tileIndex pick tile (ix, iy) of an nx by ny split of the view (for printing large pictures); counts of 0 (or
// any invalid pair) draw the whole view.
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

// An angular camera: eye and target (form 0), or target, azimuth, elevation and distance (form 1; the eye lies at
// that azimuth and elevation from the target), plus a roll about the view direction; the words from nearZ on are
// those of the vector camera.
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

// A directional light: the direction in which it travels (z < 0 for a sun above; tvSetLight makes it unit), the
// intensity (1 full) of its colour, and the ambient share and colour it adds everywhere. Up to seven lights; light
// 0 is the one that casts shadows.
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

// ---- scene: tvInitScene makes the scene's grid over the box where the objects will lie (objects outside it are
// still drawn, filed at its border); tvResetScene empties it, keeping the box when given none.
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

// ---- textures of 2^widthExp by 2^heightExp texels; the texel block (from malloc) becomes the engine's on success.
// format: layout in bits 0-5 (1 RGB, 2 RGBA, 3 alpha, 4 luminance, 5 luminance-alpha), component type in bits
// 6-10 (1 unsigned byte, 2 byte, 3 unsigned short, 4 short, 5 unsigned int, 6 int, 7 float), order of the
// components in memory in bits 16-19 (1 RGB, 2 BGR, 3 RGBA, 4 BGRA, 7 alpha, 8 luminance, 9 luminance-alpha):
// 0x40042 is four bytes per texel in blue, green, red, alpha order, 0x30042 the same in red, green, blue, alpha.
// wrap: s 0x100 clamp, 0x200 repeat, 0x400 clamp to the border; t 0x800, 0x1000, 0x2000 likewise. A texture
// replaces the colour of the faces it is given to, unless flags2 0x200000 modulates it by that colour.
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

// ---- geometry intake. tvBeginObject: vertexHint is the number of corners expected (a reserve, not a limit);
// type 0 a static object (the fastest to draw; its matrix is ignored), 1 a moving object and 2 a placed object,
// both drawn through `matrix` and `inverse`, which the engine keeps by address (keep them alive and change them in
// place; tvSetObjectTransform points to new ones); only a placed object (type 2) can be cloned by tvClonateObject.
// precision is the welding distance; quadTesselate 1 splits a quad into triangles when it is not convex (0 keeps
// every quad); creaseAngle smooths normals between faces that meet within it (0 keeps every face flat); texture
// is a texture identifier or -1. Corner calls: I by index into the array given by tvVertexArray (count vertices of
// three floats, stride in bytes), P by position; C colour, A alpha (below 1 puts the face in the transparent
// layer), N a normal (not used), T texture coordinates. Each polygon has at least three corners and is split into
// triangles when needed.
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

// ---- render calls. flags: 0x1 edges, 0x4 unlit, 0x8 lit, 0x10 shadows (of light 0, on what lies in the light's
// path, the floor included), 0x20 transparent layer, 0x40 depth only, 0x80 sky, 0x100 ground.
// flags2: 0x1 antialiased edges; 0x2 edges fading to white between the pencil range distances; 0x4 edges in the
// pencil colour; 0x10 light 0 drawn in a pass of its own (masked by the shadows); 0x20 two-sided lighting; 0x40 lit
// faces in the global colour; 0x1000 unlit faces in the global colour; 0xF00 shadow technique (0 or 0x200 volumes
// closed at the floor, 0x100 volumes to infinity; any other value draws no shadow and answers 0); bits 14-15 sky
// parts (1 horizon line, 2 dome, 0 both); 0x10000 clockwise front faces; 0x20000 no culling; 0x40000 edges offset
// from the faces even with shadows; 0x80000 the floor; 0x100000 keep the shadows when light 0 moves; 0x200000
// textures modulated by the face colour; 0x400000 a floor that only catches shadows; 0x1000000 transparent layer
// as a colour filter; 0x2000000 transparent layer lit; 0x4000000 transparent layer drawn as opaque.
// The floor (0x80000) is a quad in the floor colour just below the scene box, a quarter of the box larger on each
// side. It is wound clockwise seen from above and its normal points down, so with the default winding it is seen
// from above only with 0x20000 (no culling) and lit only with 0x20 (two-sided lighting); with 0x10000 it faces up.
// fraction: the share (0..1) of the visible batches drawn, 1 for the whole frame.
// Result 1 drawn (also without a scene, when only the sky and ground are drawn), 0 stopped by the controlled
// render or an unknown shadow technique. The ...AutoDepth forms fit near and far to the scene (and the given box)
// and write them back into the caller's camera.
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
