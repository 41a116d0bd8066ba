// Index buffers: one list of lines, triangles or quads of 16- or 32-bit indices that draws from the arrays of a
// vertex buffer, kept in engine memory with a copy in an element array buffer when the implementation has them.
#pragma once

#include <cstdint>

#include "base/kvlist.h"
#include "gl/kvglserver.h"

enum : uint32_t {
  KV_IDX_16 = 0x1,
  KV_IDX_32 = 0x2,
  KV_IDX_LINES = 0x4,
  KV_IDX_TRIANGLES = 0x8,
  KV_IDX_QUADS = 0x10,
};

class KV_API KvGLServerIndexObject : public KvGLServerObject {
 public:
  KvGLServerIndexObject();
  ~KvGLServerIndexObject() override;

  int Construct(uint32_t capacity);
  int Add(uint32_t flags, const void* source, uint32_t n, uint32_t base, uint32_t& first, uint32_t sourceWidth);
  int Add(uint32_t flags, uint32_t n, uint32_t& first);
  unsigned char* GetFirstPtr() { return _Data.Data(); }
  void BeginAccess() { _IsAccess = 1; }
  void EndAccess() {
    _IsAccess = 0;
    _IsModified = 1;
  }
  int GetPrimitive(uint32_t flags, uint32_t number, uint32_t& i0, uint32_t& i1, uint32_t& i2, uint32_t& i3) const;
  void Call(uint32_t flags);
  uint32_t Call(uint32_t flags, uint32_t objectNumber, uint32_t firstPrimitive, const void* positions,
                uint32_t stride);
  void CallIO(size_t offset, GLsizei count, GLenum primitive, GLenum type);
  void CallServerIO(size_t offset, GLsizei count, GLenum primitive, GLenum type);
  int ConstructServerIO();
  void RefreshServerVO();
  void DestroyServerIO();
  void DestroyServer();
  void DestroyClient();
  void Destroy();
  void SuperDestroy() override { Destroy(); }
  void SuperDestroyServer() override { DestroyServer(); }
  void SuperDestroyClient() override { DestroyClient(); }

  static void DestroyAllServerIndexObject();
  static void DestroyAllIndexObject();
  // Whether this renderer splits quads into triangles when they are stored.
  static int IsQuadSplitRenderer();
  // The colour of an identifier drawn for primitive `primitive` of object `object`.
  static void IdentifierColour(uint32_t object, uint32_t primitive, unsigned char* rgba);

  KvStack<unsigned char> _Data;
  uint32_t _Capacity;
  int32_t _IsConstruct;
  int32_t _IsAccess;
  int32_t _IsModified;
  int32_t _IsServer;
  GLuint _Name;
  int32_t _IsQuad;
  Iterator _It;

 private:
  size_t Length() const { return _Data.Count(); }
};
