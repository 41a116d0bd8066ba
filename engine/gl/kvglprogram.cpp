/*
 * Compiles an ARB program text at its first use and binds the result through the binding cache.
 * One implementation serves vertex and fragment programs by way of a kind record, which names the
 * target, extension, bind function and registry. Call builds while _IsConstruct is set, and
 * ConstructServer reports a compile error as a pointer into the client text. Parameters go either
 * to one built program or to the state shared by a target. Two helpers write and read files whose
 * 7-bit characters are shifted by a key.
 */
#include "gl/kvglprogram.h"

#include <cstdlib>

#include "gl/kvglextension.h"

static const KvGLProgramKind kVertexKind = {GL_VERTEX_PROGRAM_ARB, KV_EXT_VERTEX_PROGRAM,
                                            &KvGLServerObject::SetVertexProgramHandle, &KvGLServerObject::_OVP};
static const KvGLProgramKind kFragmentKind = {GL_FRAGMENT_PROGRAM_ARB, KV_EXT_FRAGMENT_PROGRAM,
                                              &KvGLServerObject::SetFragmentProgramHandle, &KvGLServerObject::_OFP};

// The kind is held by reference and has to outlive the program; the two records above are static
// for that reason.
KvGLServerProgram::KvGLServerProgram(const KvGLProgramKind& kind)
    : _Text(nullptr), _Length(0), _IsConstruct(1), _IsServer(0), _Name(0), _It(nullptr), _Kind(kind) {}

// The destructors of the two program classes call Destroy while their own operations are still in place.
KvGLServerProgram::~KvGLServerProgram() {}

const char* KvGLServerProgram::Call() {
  const char* error = nullptr;
  if (KvIsExtension(_Kind.extension) && _IsConstruct) {
    error = ConstructServer();
    if (!error) _IsServer = 1;
  }
  // Cleared even after a failure: this Call returns the error, while later ones return null and
  // bind nothing until DestroyServer or Destroy sets the flag again.
  _IsConstruct = 0;
  if (_IsServer) CallServer();
  return error;
}

// Null means success. An error at position 57 is returned as _Text + 57, so it stays valid only
// until Destroy or DestroyClient frees the text; with no text it is an empty string. Setting
// _IsServer is left to the caller, as Call does.
const char* KvGLServerProgram::ConstructServer() {
  DestroyServerProgram();
  if (!KvIsExtension(_Kind.extension)) return _Text ? _Text : "";
  _KvGL.GenProgramsARB(1, &_Name);
  _KvGL.BindProgramARB(_Kind.target, _Name);
  _KvGL.ProgramStringARB(_Kind.target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(_Length), _Text);
  // The program bound directly is the one the cache must know.
  if (_Kind.target == GL_VERTEX_PROGRAM_ARB) _HVtxProgram = _Name;
  else _HFrgProgram = _Name;
  GLint position = -1;
  glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &position);
  // GL reports position -1 when the whole text was accepted.
  if (position == -1) return nullptr;
  while (glGetError() != GL_NO_ERROR) {
  }
  DestroyServerProgram();
  if (!_Text) return "";
  if (position < 0 || static_cast<uint32_t>(position) > _Length) position = static_cast<GLint>(_Length);
  return _Text + position;
}

void KvGLServerProgram::CallServer() { _Kind.bind(_Name); }

void KvGLServerProgram::DestroyServerProgram() {
  if (IsOpenOpenGLExtension() && KvIsExtension(_Kind.extension) && _Name) {
    GLuint& bound = _Kind.target == GL_VERTEX_PROGRAM_ARB ? _HVtxProgram : _HFrgProgram;
    // Otherwise a new program that received the same name would look already bound and its bind
    // would be skipped.
    if (bound == _Name) bound = 0;
    _KvGL.DeleteProgramsARB(1, &_Name);
    _Name = 0;
  }
  _IsServer = 0;
}

void KvGLServerProgram::Destroy() {
  _Kind.registry->Remove(_It);
  std::free(_Text);
  _Text = nullptr;
  _Length = 0;
  DestroyServerProgram();
  _IsConstruct = 1;
}

void KvGLServerProgram::DestroyServer() {
  DestroyServerProgram();
  _IsConstruct = 1;
}

// The compiled program stays usable, but a later rebuild has no text to work from.
void KvGLServerProgram::DestroyClient() {
  std::free(_Text);
  _Text = nullptr;
  _Length = 0;
}

void KvGLServerProgram::SetLocalVariable(unsigned index, float x) { SetLocalVariable(index, x, x, x, x); }

void KvGLServerProgram::SetLocalVariable(unsigned index, float a, float b, float c, float d) {
  // Ignored until the program is built. GL sets the parameter on the bound program, hence
  // CallServer first, and this program stays bound afterwards.
  if (!KvIsExtension(_Kind.extension) || !_Name) return;
  CallServer();
  _KvGL.ProgramLocalParameter4fARB(_Kind.target, index, a, b, c, d);
}

void KvGLServerProgram::SetLocalVariable(unsigned index, const float* v) {
  SetLocalVariable(index, v[0], v[1], v[2], v[3]);
}

void KvGLServerProgram::SetGlobalVariable(GLenum target, unsigned index, float a, float b, float c, float d) {
  // Environment parameters are shared by the programs of a target, so none needs to be bound here.
  uint32_t ext = target == GL_VERTEX_PROGRAM_ARB ? KV_EXT_VERTEX_PROGRAM : KV_EXT_FRAGMENT_PROGRAM;
  if (KvIsExtension(ext)) _KvGL.ProgramEnvParameter4fARB(target, index, a, b, c, d);
}

// ---- shifted text files

bool KvGLServerProgram::TranslateFile(const KvFileDesc& source, unsigned key, const KvFileDesc& destination,
                                      const KvFileType& type) {
  KvFileIO in, out;
  if (!in.Construct(source, KvFileIO::MODE_READ)) return false;
  if (!out.Construct(destination, KvFileIO::MODE_WRITE, type)) return false;
  while (KvFileIO_GetCursor(&in) < in._Size) {
    unsigned char b;
    if (!in.GetByteFromBuffer(b)) break;
    // Bytes above 127 are dropped, so the output can be shorter than the source.
    if (b & 0x80) continue;
    // Shifts down modulo 128, which GetTranslatedFile undoes with the same key. With key 3, byte
    // 65 becomes 62, and byte 1 becomes -2, wrapped to 126.
    int v = int(b) - int(key & 0x7f);
    if (v < 0) v += 128;
    unsigned char c = static_cast<unsigned char>(v);
    out.PutBuffer(&c, 1);
  }
  in.Destroy();
  out.Destroy();
  return true;
}

bool KvGLServerProgram::GetTranslatedFile(const KvFileDesc& source, unsigned key, char* buffer) {
  // The caller's buffer must hold the file size plus one byte for the terminating zero.
  KvFileIO in;
  if (!in.Construct(source, KvFileIO::MODE_READ)) return false;
  size_t n = 0;
  while (KvFileIO_GetCursor(&in) < in._Size) {
    unsigned char b;
    if (!in.GetByteFromBuffer(b)) break;
    if (b & 0x80) continue;
    // With key 3, byte 62 becomes 65 again, and 126 becomes 129, wrapped to 1.
    int v = int(b) + int(key & 0x7f);
    if (v > 127) v -= 128;
    buffer[n++] = static_cast<char>(v);
  }
  buffer[n] = 0;
  in.Destroy();
  return true;
}

// ---- the two kinds

KvGLServerVertexProgram::KvGLServerVertexProgram() : KvGLServerProgram(kVertexKind) {}
KvGLServerVertexProgram::~KvGLServerVertexProgram() { Destroy(); }

static void EnableOnce(GLenum target, uint32_t ext, bool on) {
  if (!KvIsExtension(ext)) return;
  // GL is asked instead of a cached flag, so changes made elsewhere, such as the disabling in
  // ChangeContext, are noticed.
  bool enabled = glIsEnabled(target);
  if (on && !enabled) glEnable(target);
  if (!on && enabled) glDisable(target);
}

void KvGLServerVertexProgram::Begin() { EnableOnce(GL_VERTEX_PROGRAM_ARB, KV_EXT_VERTEX_PROGRAM, true); }
void KvGLServerVertexProgram::End() { EnableOnce(GL_VERTEX_PROGRAM_ARB, KV_EXT_VERTEX_PROGRAM, false); }
void KvGLServerVertexProgram::SetGlobalVariable(unsigned index, float x) {
  KvGLServerProgram::SetGlobalVariable(GL_VERTEX_PROGRAM_ARB, index, x, x, x, x);
}
void KvGLServerVertexProgram::SetGlobalVariable(unsigned index, float a, float b, float c, float d) {
  KvGLServerProgram::SetGlobalVariable(GL_VERTEX_PROGRAM_ARB, index, a, b, c, d);
}
void KvGLServerVertexProgram::SetGlobalVariable(unsigned index, const float* v) {
  KvGLServerProgram::SetGlobalVariable(GL_VERTEX_PROGRAM_ARB, index, v[0], v[1], v[2], v[3]);
}

KvGLServerFragmentProgram::KvGLServerFragmentProgram() : KvGLServerProgram(kFragmentKind) {}
KvGLServerFragmentProgram::~KvGLServerFragmentProgram() { Destroy(); }

void KvGLServerFragmentProgram::Begin() { EnableOnce(GL_FRAGMENT_PROGRAM_ARB, KV_EXT_FRAGMENT_PROGRAM, true); }
void KvGLServerFragmentProgram::End() { EnableOnce(GL_FRAGMENT_PROGRAM_ARB, KV_EXT_FRAGMENT_PROGRAM, false); }
void KvGLServerFragmentProgram::SetGlobalVariable(unsigned index, float x) {
  KvGLServerProgram::SetGlobalVariable(GL_FRAGMENT_PROGRAM_ARB, index, x, x, x, x);
}
void KvGLServerFragmentProgram::SetGlobalVariable(unsigned index, float a, float b, float c, float d) {
  KvGLServerProgram::SetGlobalVariable(GL_FRAGMENT_PROGRAM_ARB, index, a, b, c, d);
}
void KvGLServerFragmentProgram::SetGlobalVariable(unsigned index, const float* v) {
  KvGLServerProgram::SetGlobalVariable(GL_FRAGMENT_PROGRAM_ARB, index, v[0], v[1], v[2], v[3]);
}
