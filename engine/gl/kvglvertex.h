// Vertex buffers: an interleaved array of one layout kept in engine memory, with a copy in an OpenGL buffer object
// when the implementation has them. The index buffers draw from the arrays it sets up.
#pragma once

#include <cstdint>

#include "base/kvlist.h"
#include "gl/kvglserver.h"

// Layout word bits; within a component the first bit set wins.
enum : uint32_t {
  KV_VTX_POSITION3 = 0x1,
  KV_VTX_POSITION4 = 0x2,
  KV_VTX_NORMAL = 0x4,
  KV_VTX_TEX0_2 = 0x8,
  KV_VTX_TEX0_3 = 0x10,
  KV_VTX_COLOR3B = 0x800,
  KV_VTX_COLOR4B = 0x1000,
  KV_VTX_COLOR3F = 0x2000,
  KV_VTX_COLOR4F = 0x4000,
  KV_VTX_EDGE = 0x8000,
};

// The components in the order they lie in a vertex.
enum { KV_VC_POSITION, KV_VC_NORMAL, KV_VC_TEX0, KV_VC_TEX1, KV_VC_TEX2, KV_VC_TEX3, KV_VC_COLOR, KV_VC_EDGE, KV_VC_N };

class KV_API KvGLServerVertexObject : public KvGLServerObject {
 public:
  typedef void (*MaterialFx)(long id, unsigned long& mask);
  enum { MAX_APPLE_VERTICES = 65536 };

  KvGLServerVertexObject();
  ~KvGLServerVertexObject() override;

  void Reset();
  static uint32_t GetVertexSize(uint32_t layout);
  static uint32_t GetVertexFormat(uint32_t layout, int8_t* offsets, uint8_t* sizes);
  uint32_t GetVertexFormat(int8_t* offsets, uint8_t* sizes) const;
  void SetVMap(uint32_t layout);
  int Construct(uint32_t capacity, uint32_t layout);
  uint32_t PushVertex(const float* position, const float* normal, const float* colour, const float* texture0,
                      const float* texture1, const float* texture2, const float* texture3);
  int Add(const void* source, uint32_t n, uint32_t& first);
  unsigned char* GetFirstPtr() { return _Data.Data(); }
  void BeginAccess() { _IsAccess = 1; }
  void EndAccess() {
    _IsAccess = 0;
    _IsModified = 1;
  }
  void Transform(const float* matrix, float* box);
  void Call(uint32_t mask);
  void CallRender(unsigned long& mask);
  void SetMaterial(MaterialFx fx, long id) {
    _MaterialFx = fx;
    _MaterialId = id;
  }
  static void Begin();
  // Leaves the client state as a draw found it: every array off, client texture unit 0, no buffer bound.
  static void End();
  static void ReleaseVO();
  int ConstructServerVO();
  void RefreshServerVO();
  void DestroyServerVO();
  void CallVO(uint32_t mask);
  void CallServerVO(uint32_t mask);
  void DestroyClient();
  void DestroyServer();
  void Destroy();
  void SuperDestroy() override { Destroy(); }
  void SuperDestroyServer() override { DestroyServer(); }
  void SuperDestroyClient() override { DestroyClient(); }

  static void DestroyAllServerVertexObject();
  static void DestroyAllVertexObject();

  KvStack<unsigned char> _Data;
  uint32_t _Capacity;
  uint32_t _Count;
  uint32_t _VertexSize;
  int8_t _Offset[KV_VC_N];
  uint8_t _Size[KV_VC_N];
  GLenum _Type[KV_VC_N];
  int32_t _IsConstruct;
  int32_t _IsAccess;
  int32_t _IsModified;
  int32_t _IsServer;
  GLuint _Name;
  int32_t _IsReversed;
  MaterialFx _MaterialFx;
  long _MaterialId;
  Iterator _It;

  static int32_t _IsArrayLocked;

 private:
  void SetUpArrays(uint32_t mask, const unsigned char* base);
  size_t Length() const { return _Data.Count(); }
};
