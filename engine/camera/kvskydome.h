// The sky and ground domes: a unit upper hemisphere (the upper half of a subdivided cube pushed onto the sphere),
// cut into chunks that each hold their own vertex and index buffer and box, so that the chunks outside the view are
// skipped, plus a horizon ring of lines. Vertex colours are computed on the CPU from a zenith-to-horizon gradient,
// with a sun spot and halo for the sky, and only recomputed when a colour parameter changes. A dome is drawn centred
// on the eye with its own near and far and without depth testing, behind everything drawn after it.
#pragma once

#include <cstdint>

#include "base/kvapi.h"
#include "gl/kvglindex.h"
#include "gl/kvglvertex.h"

class KvCamera;
class KvSceneCam;
class KvSceneCamOrtho;
class KvGLServerVertexProgram;
class KvGLServerFragmentProgram;
class KvGLServerTextureObject;

// Drawing flags.
enum : uint32_t { KV_DOME_HORIZON = 1, KV_DOME_SKY = 2, KV_DOME_GROUND = 4 };

class KV_API KvSkyDome {
 public:
  KvSkyDome();
  ~KvSkyDome();
  KvSkyDome(const KvSkyDome&) = delete;
  KvSkyDome& operator=(const KvSkyDome&) = delete;

  int Construct(uint8_t resolution, uint8_t chunkLevel);
  void Destroy();

  void GenerateRec(uint8_t depth, const float* corners);
  void GenerateChunk(uint8_t k, const float* corners);
  void GenerateHorizonRec(uint8_t depth, const float* ends);
  void GenerateHorizonChunk(uint8_t k, const float* ends);

  void GenerateSkyColor(const float* sun, const float* sunRGB, float sunExp, const float* haloRGB, float haloExp,
                        const float* zenithRGB, const float* horizonRGB, float horizonExp);
  void GenerateSkyColor(const float* sun);
  void GenerateSkyColor(const float* zenithRGB, const float* horizonRGB, float horizonExp);
  void GetSkyColor(const float* v, unsigned char* out) const;
  void GetSkyColorWithoutSun(const float* v, unsigned char* out) const;

  void Call(KvSceneCam& cam, uint32_t flags);
  void Call(KvSceneCamOrtho& cam, uint32_t flags);
  void Call(KvCamera& cam, uint32_t flags);
  void Call(KvCamera& cam, KvGLServerVertexProgram* vp, KvGLServerFragmentProgram* fp,
            KvGLServerTextureObject** textures, uint8_t textureCount);

  uint32_t ChunkCount() const { return _ChunkN; }
  const KvGLServerVertexObject& ChunkVertices(uint32_t i) const { return _VO[i]; }
  const KvGLServerIndexObject& ChunkIndices(uint32_t i) const { return _IO[i]; }
  const float* ChunkBox(uint32_t i) const { return _Box + 6 * size_t(i); }
  const KvGLServerVertexObject& HorizonVertices() const { return _HVO; }
  const KvGLServerIndexObject& HorizonIndices() const { return _HIO; }
  int IsReady() const { return _IsReady; }

  uint8_t _Res;
  uint8_t _Level;
  KvGLServerVertexObject* _VO;
  KvGLServerIndexObject* _IO;
  float* _Box;
  uint32_t _ChunkMax;
  uint32_t _ChunkN;
  uint32_t _VtxPerChunk;
  uint32_t _IdxPerChunk;
  int32_t _IsReady;
  KvGLServerVertexObject _HVO;
  KvGLServerIndexObject _HIO;
  float* _HVtxCursor;
  uint16_t* _HIdxCursor;
  uint16_t _HVtxN;
  float _SunDir[3];
  float _SunRGB[3];
  float _HaloRGB[3];
  float _ZenithRGB[3];
  float _HorizonRGB[3];
  float _SunExp, _HaloExp, _HorizonExp;

 private:
  void ResetCache();
  void Recolour(int withSun);
  template <class Cam>
  void DrawChunks(Cam& cam, const float* centre, float scale, int mirrored, int program);
};
