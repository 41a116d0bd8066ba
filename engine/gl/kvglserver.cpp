/*
 * Keeps a copy of the current GL bindings and the lists of live objects. The Set functions skip
 * the bind when the requested name equals the cached one, so code that binds or deletes directly
 * must update the cached value itself. Texture units also remember a target, and a count of known
 * units grows on use and shrinks when upper units are closed. The registries are reserved at the
 * first insertion.
 */
#include "gl/kvglserver.h"

#include "base/kverror.h"
#include "gl/kvglextension.h"

KvGLServerObject::Registry KvGLServerObject::_OV;
KvGLServerObject::Registry KvGLServerObject::_OI;
KvGLServerObject::Registry KvGLServerObject::_OT;
KvGLServerObject::Registry KvGLServerObject::_OVP;
KvGLServerObject::Registry KvGLServerObject::_OFP;
KvGLServerObject::Registry KvGLServerObject::_OSh;
int KvGLServerObject::_IsConstructed = 0;

GLuint KvGLServerObject::_HVertex = 0;
GLuint KvGLServerObject::_HIndex = 0;
GLuint KvGLServerObject::_HTexture[KvGLServerObject::TEXTURE_UNITS] = {0};
GLenum KvGLServerObject::_TTexture[KvGLServerObject::TEXTURE_UNITS] = {0};
// Entries below this count are meaningful; SetTextureObjectHandle clears the others as the count
// grows past them.
uint8_t KvGLServerObject::_HTextureN = 0;
GLuint KvGLServerObject::_HVtxProgram = 0;
GLuint KvGLServerObject::_HFrgProgram = 0;
GLhandleARB KvGLServerObject::_HShader = 0;

// ---- binding cache

void KvGLServerObject::SetVertexObjectHandle(GLuint name) {
  if (name == _HVertex) return;
  // Without the extension nothing is bound, yet the name is still recorded.
  if (KvIsExtension(KV_EXT_VERTEX_BUFFER_OBJECT)) glBindBuffer(GL_ARRAY_BUFFER, name);
  _HVertex = name;
}

void KvGLServerObject::SetIndexObjectHandle(GLuint name) {
  if (name == _HIndex) return;
  if (KvIsExtension(KV_EXT_VERTEX_BUFFER_OBJECT)) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
  _HIndex = name;
}

void KvGLServerObject::SetVertexProgramHandle(GLuint name) {
  if (name == _HVtxProgram || !KvIsExtension(KV_EXT_VERTEX_PROGRAM)) return;
  _KvGL.BindProgramARB(GL_VERTEX_PROGRAM_ARB, name);
  _HVtxProgram = name;
}

void KvGLServerObject::SetFragmentProgramHandle(GLuint name) {
  if (name == _HFrgProgram || !KvIsExtension(KV_EXT_FRAGMENT_PROGRAM)) return;
  _KvGL.BindProgramARB(GL_FRAGMENT_PROGRAM_ARB, name);
  _HFrgProgram = name;
}

void KvGLServerObject::SetShaderObjectHandle(GLhandleARB handle) {
  if (handle == _HShader || !KvIsExtension(KV_EXT_SHADER_OBJECTS)) return;
  _KvGL.UseProgramObjectARB(handle);
  _HShader = handle;
}

void KvGLServerObject::SetTextureObjectHandle(unsigned unit, GLenum target, GLuint name) {
  if (unit >= TEXTURE_UNITS) return;  // beyond the cache's units: nothing is bound
  // With one unit known and unit 3 requested, entries 1 to 3 are cleared and the count becomes 4.
  for (unsigned u = _HTextureN; u <= unit; ++u) {
    _HTexture[u] = 0;
    _TTexture[u] = 0;
  }
  if (_HTextureN < unit + 1) _HTextureN = static_cast<uint8_t>(unit + 1);
  // Selected even when the binding is cached, because callers go on to send images and parameters
  // to the active unit.
  glActiveTexture(GL_TEXTURE0 + unit);
  if (_HTexture[unit] == 0 || _TTexture[unit] != target) {
    glEnable(target);
    _TTexture[unit] = target;
  }
  if (name != _HTexture[unit]) {
    glBindTexture(target, name);
    _HTexture[unit] = name;
  }
}

int KvGLServerObject::IsTextureUnit(unsigned unit) { return unit < _HTextureN && _TTexture[unit] != 0; }

// Disables every texture target on a unit and forgets its texture.
static void DisableUnit(unsigned unit) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glDisable(GL_TEXTURE_1D);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_3D);
  if (KvIsExtension(KV_EXT_TEXTURE_RECTANGLE)) glDisable(GL_TEXTURE_RECTANGLE_ARB);
  if (KvIsExtension(KV_EXT_TEXTURE_CUBE_MAP)) glDisable(GL_TEXTURE_CUBE_MAP);
  // The texture stays bound in GL; zeroing the entry makes the next request for it enable the
  // target and bind again.
  KvGLServerObject::_HTexture[unit] = 0;
  KvGLServerObject::_TTexture[unit] = 0;
}

void KvGLServerObject::CloseTextureUnit(unsigned unit) {
  if (IsTextureUnit(unit)) DisableUnit(unit);
}

void KvGLServerObject::CloseAllUpperTextureUnit(unsigned unit) {
  // Units 0 to unit stay open. With four units known and unit 1 given, 3 is closed and then 2.
  while (_HTextureN > unit + 1) {
    --_HTextureN;
    if (_TTexture[_HTextureN]) DisableUnit(_HTextureN);
    _HTexture[_HTextureN] = 0;
  }
}

void KvGLServerObject::CloseAllTextureUnit() {
  while (_HTextureN > 0) {
    --_HTextureN;
    if (_TTexture[_HTextureN]) DisableUnit(_HTextureN);
    _HTexture[_HTextureN] = 0;
  }
}

void KvGLServerObject::ChangeContext() {
  // Buffer names are merely forgotten, which matches a new context where none is bound. The
  // texture and program calls below act on the current context, so the new one must already be
  // current.
  _HVertex = 0;
  _HIndex = 0;
  CloseAllTextureUnit();
  _HVtxProgram = 0;
  _HFrgProgram = 0;
  if (KvIsExtension(KV_EXT_VERTEX_PROGRAM)) glDisable(GL_VERTEX_PROGRAM_ARB);
  if (KvIsExtension(KV_EXT_FRAGMENT_PROGRAM)) glDisable(GL_FRAGMENT_PROGRAM_ARB);
  _HShader = 0;
}

// ---- registries

void KvGLServerObject::Construct() {
  if (_IsConstructed) return;
  _OV.Reserve(32768);
  _OI.Reserve(32768);
  _OT.Reserve(32768);
  _OVP.Reserve(256);
  _OFP.Reserve(256);
  _OSh.Reserve(512);
  _IsConstructed = 1;
}

KvGLServerObject::Iterator KvGLServerObject::AddTo(Registry& registry, const char* fullMessage) {
  Construct();
  // REGISTRY_MAX is 32767, so a list of that length still accepts one more and fills the 32768
  // places reserved for buffers and textures. The next object gets null.
  if (registry.Count() > REGISTRY_MAX) {
    KvError(fullMessage);
    return nullptr;
  }
  return registry.PushBack(this);
}

KvGLServerObject::Iterator KvGLServerObject::AddVertexObject() { return AddTo(_OV, "Orvane error (B0002)"); }

KvGLServerObject::Iterator KvGLServerObject::AddIndexObject() { return AddTo(_OI, "Orvane error (B0003)"); }

KvGLServerObject::Iterator KvGLServerObject::AddTextureObject() { return AddTo(_OT, "Orvane error (B0004)"); }

void KvGLServerObject::SubVertexObject(Iterator& it) { _OV.Remove(it); }

void KvGLServerObject::SubIndexObject(Iterator& it) { _OI.Remove(it); }

void KvGLServerObject::SubTextureObject(Iterator& it) { _OT.Remove(it); }
