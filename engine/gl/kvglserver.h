// GPU resources of the engine: the base class of vertex buffers, index buffers, textures and GPU programs, the
// registries of live objects of each kind, and the cache of current OpenGL bindings through which every object
// binds, so that no binding is issued twice.
#pragma once

#include <cstdint>

#include "base/kvapi.h"
#include "base/kvlist.h"
#include "gl/kvgl.h"

class KV_API KvGLServerObject {
 public:
  enum { TEXTURE_UNITS = 128, REGISTRY_MAX = 0x7fff };
  typedef KvDoubleList<KvGLServerObject*> Registry;
  typedef Registry::Iterator Iterator;

  virtual ~KvGLServerObject() {}
  virtual void SuperDestroy() = 0;        // both copies, and leave the registry
  virtual void SuperDestroyServer() = 0;  // the server copy only; rebuilt at the next use
  virtual void SuperDestroyClient() = 0;  // the client copy only

  // Binding cache.
  static void SetVertexObjectHandle(GLuint name);
  static void SetIndexObjectHandle(GLuint name);
  static void SetVertexProgramHandle(GLuint name);
  static void SetFragmentProgramHandle(GLuint name);
  static void SetShaderObjectHandle(GLhandleARB handle);
  static void SetTextureObjectHandle(unsigned unit, GLenum target, GLuint name);
  static int IsTextureUnit(unsigned unit);
  static void CloseTextureUnit(unsigned unit);
  static void CloseAllUpperTextureUnit(unsigned unit);
  static void CloseAllTextureUnit();
  static void ChangeContext();

  // Registries.
  static void Construct();
  Iterator AddVertexObject();
  Iterator AddIndexObject();
  Iterator AddTextureObject();
  static void SubVertexObject(Iterator& it);
  static void SubIndexObject(Iterator& it);
  static void SubTextureObject(Iterator& it);

  static Registry _OV, _OI, _OT, _OVP, _OFP, _OSh;
  static int _IsConstructed;

  static GLuint _HVertex;
  static GLuint _HIndex;
  static GLuint _HTexture[TEXTURE_UNITS];
  static GLenum _TTexture[TEXTURE_UNITS];
  static uint8_t _HTextureN;
  static GLuint _HVtxProgram;
  static GLuint _HFrgProgram;
  static GLhandleARB _HShader;

 private:
  Iterator AddTo(Registry& registry, const char* fullMessage);
};
