// Assembly-level GPU programs of the ARB program extensions: the text on the client side, the compiled program on
// the GPU, built at the first use and bound through the binding cache. Program texts can be kept in files in a
// shifted 7-bit form.
#pragma once

#include <cstdint>

#include "base/kvfile.h"
#include "gl/kvglserver.h"

// What differs between the vertex and the fragment program classes.
struct KvGLProgramKind {
  GLenum target;
  uint32_t extension;
  void (*bind)(GLuint name);
  KvGLServerObject::Registry* registry;
};

class KV_API KvGLServerProgram : public KvGLServerObject {
 public:
  explicit KvGLServerProgram(const KvGLProgramKind& kind);
  ~KvGLServerProgram() override;

  // Null, or the place in the text where compilation failed.
  const char* Call();
  const char* ConstructServer();
  void CallServer();
  void DestroyServerProgram();
  virtual void Destroy();
  virtual void DestroyServer();
  virtual void DestroyClient();

  void SetLocalVariable(unsigned index, float x);
  void SetLocalVariable(unsigned index, float a, float b, float c, float d);
  void SetLocalVariable(unsigned index, const float* v);
  static void SetGlobalVariable(GLenum target, unsigned index, float a, float b, float c, float d);

  static bool TranslateFile(const KvFileDesc& source, unsigned key, const KvFileDesc& destination,
                            const KvFileType& type);
  static bool GetTranslatedFile(const KvFileDesc& source, unsigned key, char* buffer);

  char* _Text;  // owned, from the system allocator
  uint32_t _Length;
  int32_t _IsConstruct;
  int32_t _IsServer;
  GLuint _Name;
  Iterator _It;

 protected:
  const KvGLProgramKind& _Kind;
};

class KV_API KvGLServerVertexProgram : public KvGLServerProgram {
 public:
  KvGLServerVertexProgram();
  ~KvGLServerVertexProgram() override;
  const char* ConstructServerVP() { return ConstructServer(); }
  void CallServerVP() { CallServer(); }
  void DestroyServerVP() { DestroyServerProgram(); }
  static void Begin();
  static void End();
  static void SetGlobalVariable(unsigned index, float x);
  static void SetGlobalVariable(unsigned index, float a, float b, float c, float d);
  static void SetGlobalVariable(unsigned index, const float* v);
};

class KV_API KvGLServerFragmentProgram : public KvGLServerProgram {
 public:
  KvGLServerFragmentProgram();
  ~KvGLServerFragmentProgram() override;
  const char* ConstructServerFP() { return ConstructServer(); }
  void CallServerFP() { CallServer(); }
  void DestroyServerFP() { DestroyServerProgram(); }
  static void Begin();
  static void End();
  static void SetGlobalVariable(unsigned index, float x);
  static void SetGlobalVariable(unsigned index, float a, float b, float c, float d);
  static void SetGlobalVariable(unsigned index, const float* v);
};
