/*
 * Keeps interleaved vertices in client memory and feeds them to OpenGL, from a buffer object when
 * one can be made and from client arrays otherwise. Construct picks the layout and reserves room,
 * PushVertex or Add append vertices, and Call uploads what changed before it sets the array
 * pointers. Two flags steer the upload: _IsConstruct asks for a new buffer object, _IsModified for
 * a rewrite of the same bytes. The buffer binding and the array lock are shared by all objects, so
 * Begin and End bracket the drawing and put that state back.
 */
#include "gl/kvglvertex.h"

#include <cmath>
#include <cstring>

#include "base/kverror.h"
#include "base/kvmatrix.h"
#include "gl/kvglextension.h"

// Shared by all objects because the array lock belongs to the OpenGL context, not to one vertex
// buffer.
int32_t KvGLServerVertexObject::_IsArrayLocked = 0;

// Draw-mask bits of each component.
static const uint32_t kMaskBits[KV_VC_N] = {0x3, 0x4, 0x18, 0x60, 0x180, 0x600, 0x7800, 0x8000};

KvGLServerVertexObject::KvGLServerVertexObject() : _It(nullptr) { Reset(); }

KvGLServerVertexObject::~KvGLServerVertexObject() {
  Destroy();
  _Data.Release();
}

// Only overwrites the fields and frees nothing, so it suits a new object, not one that already
// holds vertices or a buffer.
void KvGLServerVertexObject::Reset() {
  _Data._Zone = nullptr;
  _Data._IsZone = 0;
  _Data._Data = nullptr;
  _Data._Count = 0;
  _Capacity = _Count = _VertexSize = 0;
  for (int i = 0; i < KV_VC_N; ++i) {
    _Offset[i] = -1;
    _Size[i] = 0;
    _Type[i] = 0;
  }
  // Starts at 1 so that the first Call tries to build the buffer object.
  _IsConstruct = 1;
  _IsAccess = _IsModified = _IsServer = 0;
  _Name = 0;
  _IsReversed = 0;
  _MaterialFx = nullptr;
  _MaterialId = -1;
  _It = nullptr;
}

// Size in values and in bytes, and the OpenGL type, of each component present in a layout.
struct Component {
  uint8_t values;
  uint8_t bytes;
  GLenum type;
};

// A component the layout lacks comes back with zero values, which the other methods read as
// absent. When two bits of one component are set, the first one tested wins.
static Component Describe(uint32_t layout, int c) {
  switch (c) {
    case KV_VC_POSITION:
      if (layout & 0x1) return {3, 12, GL_FLOAT};
      if (layout & 0x2) return {4, 16, GL_FLOAT};
      break;
    case KV_VC_NORMAL:
      if (layout & 0x4) return {3, 12, GL_FLOAT};
      break;
    case KV_VC_TEX0:
    case KV_VC_TEX1:
    case KV_VC_TEX2:
    case KV_VC_TEX3: {
      // Each texture set has two neighbouring bits, the lower for 2 values and the upper for 3.
      // For KV_VC_TEX2 the shift is 4, giving 0x80 and 0x100.
      uint32_t two = 0x8u << (2 * (c - KV_VC_TEX0));
      if (layout & two) return {2, 8, GL_FLOAT};
      if (layout & (two << 1)) return {3, 12, GL_FLOAT};
      break;
    }
    case KV_VC_COLOR:
      if (layout & 0x800) return {3, 3, GL_UNSIGNED_BYTE};
      if (layout & 0x1000) return {4, 4, GL_UNSIGNED_BYTE};
      if (layout & 0x2000) return {3, 12, GL_FLOAT};
      if (layout & 0x4000) return {4, 16, GL_FLOAT};
      break;
    case KV_VC_EDGE:
      if (layout & 0x8000) return {1, 1, GL_UNSIGNED_BYTE};
      break;
  }
  return {0, 0, 0};
}

// Packs the components in index order without padding and returns the vertex size. Layout 0x100D
// (3 position values, normal, 2 values in set 0, 4 colour bytes) gives offsets 0, 12, 24 and 32
// and a size of 36. The largest layout takes 93 bytes, so an offset fits in int8_t.
uint32_t KvGLServerVertexObject::GetVertexFormat(uint32_t layout, int8_t* offsets, uint8_t* sizes) {
  uint32_t at = 0;
  for (int c = 0; c < KV_VC_N; ++c) {
    Component d = Describe(layout, c);
    offsets[c] = d.values ? static_cast<int8_t>(at) : -1;
    sizes[c] = d.values;
    at += d.bytes;
  }
  return at;
}

uint32_t KvGLServerVertexObject::GetVertexSize(uint32_t layout) {
  int8_t o[KV_VC_N];
  uint8_t s[KV_VC_N];
  return GetVertexFormat(layout, o, s);
}

uint32_t KvGLServerVertexObject::GetVertexFormat(int8_t* offsets, uint8_t* sizes) const {
  std::memcpy(offsets, _Offset, sizeof _Offset);
  std::memcpy(sizes, _Size, sizeof _Size);
  return _VertexSize;
}

void KvGLServerVertexObject::SetVMap(uint32_t layout) {
  _VertexSize = GetVertexFormat(layout, _Offset, _Size);
  for (int c = 0; c < KV_VC_N; ++c) _Type[c] = Describe(layout, c).type;
}

int KvGLServerVertexObject::Construct(uint32_t capacity, uint32_t layout) {
  // Must come before SetVMap, since DestroyClient clears the vertex size and the offsets.
  DestroyClient();
  DestroyServer();
  SetVMap(layout);
  _Capacity = capacity;
  _Count = 0;
  if (!_Data.Reserve(size_t(capacity) * _VertexSize)) {
    // With no capacity, later PushVertex calls return 0xffffffff instead of writing.
    _Capacity = 0;
    return 0;
  }
  // Registers the object once; building it again keeps the same list entry.
  if (!_It) _It = AddVertexObject();
  _MaterialFx = nullptr;
  _MaterialId = -1;
  _IsConstruct = 1;
  return 1;
}

static void PutColour(unsigned char* at, const float* c, uint8_t values, GLenum type) {
  if (type == GL_FLOAT) {
    std::memcpy(at, c, values * sizeof(float));
    return;
  }
  // Byte colours are clamped to 0..1 and then truncated: 0.5 becomes 127, 1.7 becomes 255 and -0.2
  // becomes 0.
  for (int i = 0; i < values; ++i) {
    float v = c[i] < 0.0f ? 0.0f : (c[i] > 1.0f ? 1.0f : c[i]);
    at[i] = static_cast<unsigned char>(v * 255.0f);
  }
}

// Appends one vertex and returns its index, or 0xffffffff when full. The position must not be null
// if the layout has one. The other pointers may be null, in which case the bytes of that component
// are left unset.
uint32_t KvGLServerVertexObject::PushVertex(const float* position, const float* normal, const float* colour,
                                            const float* texture0, const float* texture1, const float* texture2,
                                            const float* texture3) {
  if (_Count >= _Capacity || !_Data.Data()) return 0xffffffffu;  // full: nothing is written past the zone
  uint32_t index = _Count;
  // Taken before PushNBack, which moves the end of the data past the new vertex.
  unsigned char* v = _Data.Data() + Length();
  _Data.PushNBack(_VertexSize);
  ++_Count;
  if (_Size[KV_VC_POSITION])
    std::memcpy(v + _Offset[KV_VC_POSITION], position, _Size[KV_VC_POSITION] * sizeof(float));
  if (normal && _Size[KV_VC_NORMAL]) std::memcpy(v + _Offset[KV_VC_NORMAL], normal, 3 * sizeof(float));
  if (colour && _Size[KV_VC_COLOR]) PutColour(v + _Offset[KV_VC_COLOR], colour, _Size[KV_VC_COLOR], _Type[KV_VC_COLOR]);
  const float* tex[4] = {texture0, texture1, texture2, texture3};
  for (int t = 0; t < 4; ++t)
    if (tex[t] && _Size[KV_VC_TEX0 + t])
      std::memcpy(v + _Offset[KV_VC_TEX0 + t], tex[t], _Size[KV_VC_TEX0 + t] * sizeof(float));
  // The data has grown, so the buffer object must be made anew; a refresh only rewrites the
  // existing size.
  _IsConstruct = 1;
  return index;
}

// Appends n vertices already packed in this object's layout, all or none. On success `first`
// receives the index of the first one, which the caller needs to shift its own indices.
int KvGLServerVertexObject::Add(const void* source, uint32_t n, uint32_t& first) {
  // Computed in size_t so that the product does not wrap at 32 bits where size_t is wider.
  size_t bytes = size_t(n) * _VertexSize;
  if (size_t(_Capacity) * _VertexSize < Length() + bytes) return 0;
  first = _Count;
  std::memcpy(_Data.Data() + Length(), source, bytes);
  _Data.PushNBack(bytes);
  _Count += n;
  _IsConstruct = 1;
  return 1;
}

// Transforms the vertices in place on the client side. The next Call then copies them to the
// buffer object, if there is one. `box` may be null; otherwise it is emptied first and grown with
// each new position.
void KvGLServerVertexObject::Transform(const float* m, float* box) {
  _IsAccess = 1;
  if (box) KvSetEmpty3BBox(box);
  for (uint32_t i = 0; i < _Count; ++i) {
    unsigned char* v = _Data.Data() + size_t(i) * _VertexSize;
    float p[3], q[3];
    std::memcpy(p, v + _Offset[KV_VC_POSITION], sizeof p);
    KvMul4Matrix3Vector(q, m, p);
    if (_Size[KV_VC_NORMAL]) {
      float n[3], pn[3], qn[3];
      std::memcpy(n, v + _Offset[KV_VC_NORMAL], sizeof n);
      // The normal is carried as the difference of two transformed points, so a translation
      // cancels out. With p (1,0,0), n (0,1,0) and a shift of 5 in x, the points become (6,1,0)
      // and (6,0,0), and the normal stays (0,1,0).
      for (int k = 0; k < 3; ++k) pn[k] = p[k] + n[k];
      KvMul4Matrix3Vector(qn, m, pn);
      for (int k = 0; k < 3; ++k) qn[k] -= q[k];
      // A matrix can flatten the normal to zero length, which cannot be normalized.
      if (qn[0] != 0.0f || qn[1] != 0.0f || qn[2] != 0.0f) KvNormalize3Vector(qn);
      std::memcpy(v + _Offset[KV_VC_NORMAL], qn, sizeof qn);
    }
    std::memcpy(v + _Offset[KV_VC_POSITION], q, sizeof q);
    if (box) KvInc3BBox(box, q, box);
  }
  _IsAccess = 0;
  _IsModified = 1;
}

void KvGLServerVertexObject::CallRender(unsigned long& mask) {
  if (_MaterialFx) _MaterialFx(_MaterialId, mask);
  else CloseTextureUnit(1);
}

void KvGLServerVertexObject::Begin() {
  SetVertexObjectHandle(0);
  SetIndexObjectHandle(0);
}

// Client texture units a vertex buffer can feed: its four texture sets, as far as the implementation has units.
static int ClientUnits() { return _KvMaxTexUnit < 1 ? 1 : (_KvMaxTexUnit < 4 ? _KvMaxTexUnit : 4); }

// Drops the lock first, then turns off the arrays that SetUpArrays may have enabled, so that later
// drawing does not read this object's memory.
void KvGLServerVertexObject::End() {
  ReleaseVO();
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_EDGE_FLAG_ARRAY);
  for (int t = 0; t < ClientUnits(); ++t) {
    glClientActiveTexture(GL_TEXTURE0 + t);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  // The loop leaves the last unit selected; later texture coordinate calls expect unit 0.
  glClientActiveTexture(GL_TEXTURE0);
  SetVertexObjectHandle(0);
  SetIndexObjectHandle(0);
}

void KvGLServerVertexObject::ReleaseVO() {
  if (KvIsExtension(KV_EXT_COMPILED_VERTEX_ARRAY) && _IsArrayLocked) {
    _KvGL.UnlockArraysEXT();
    _IsArrayLocked = 0;
  }
}

// Brings the buffer object up to date, then sets the arrays from it or from client memory. Changes
// made to the vertices after this call reach the buffer object only at the next one.
void KvGLServerVertexObject::Call(uint32_t mask) {
  bool server = KvIsExtension(KV_EXT_VERTEX_BUFFER_OBJECT);
  if (server && _IsConstruct) {
    // On failure _IsServer stays 0 and client arrays are used. The flag is cleared below either
    // way, so a new attempt waits until something sets _IsConstruct again.
    if (ConstructServerVO()) _IsServer = 1;
  } else if (!_IsConstruct && _IsModified && _IsServer) {
    RefreshServerVO();
  }
  _IsModified = 0;
  _IsConstruct = 0;
  if (_IsServer) CallServerVO(mask);
  else CallVO(mask);
}

int KvGLServerVertexObject::ConstructServerVO() {
  DestroyServerVO();
  if (!KvIsExtension(KV_EXT_VERTEX_BUFFER_OBJECT)) return 0;
  // Empties older errors so that the one read after glBufferData comes from this upload.
  while (glGetError() != GL_NO_ERROR) {
  }
  glGenBuffers(1, &_Name);
  glBindBuffer(GL_ARRAY_BUFFER, _Name);
  // The buffer was bound directly, so the recorded binding is updated by hand.
  _HVertex = _Name;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Length()), _Data.Data(), GL_STATIC_DRAW);
  GLenum error = glGetError();
  GLint size = 0;
  glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
  // The size read back must match too, as a second test that the storage was really allocated.
  if (error == GL_OUT_OF_MEMORY || size_t(size) != Length()) {
    DestroyServerVO();
    return 0;
  }
  return 1;
}

void KvGLServerVertexObject::RefreshServerVO() {
  if (!_Name) return;
  SetVertexObjectHandle(_Name);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(Length()), _Data.Data());
}

void KvGLServerVertexObject::DestroyServerVO() {
  if (IsOpenOpenGLExtension() && _Name) {
    if (_HVertex == _Name) _HVertex = 0;  // a deleted buffer is no longer bound
    glDeleteBuffers(1, &_Name);
    _Name = 0;
  }
  _IsServer = 0;
}

// Points OpenGL at each component that is both in the layout and in the mask; mask 0 selects them
// all. The rest are disabled, because an array enabled for a previous object would otherwise stay
// on. `base` is the client address, or null when the offsets count from the start of the bound
// buffer.
void KvGLServerVertexObject::SetUpArrays(uint32_t mask, const unsigned char* base) {
  if (mask == 0) mask = 0xffff;
  GLsizei stride = static_cast<GLsizei>(_VertexSize);
  if (_Size[KV_VC_POSITION] && (mask & kMaskBits[KV_VC_POSITION])) {
    glVertexPointer(_Size[KV_VC_POSITION], GL_FLOAT, stride, base + _Offset[KV_VC_POSITION]);
    glEnableClientState(GL_VERTEX_ARRAY);
  } else {
    glDisableClientState(GL_VERTEX_ARRAY);
  }
  if (_Size[KV_VC_NORMAL] && (mask & kMaskBits[KV_VC_NORMAL])) {
    glNormalPointer(GL_FLOAT, stride, base + _Offset[KV_VC_NORMAL]);
    glEnableClientState(GL_NORMAL_ARRAY);
  } else {
    glDisableClientState(GL_NORMAL_ARRAY);
  }
  for (int t = 0; t < 4; ++t) {
    int c = KV_VC_TEX0 + t;
    if (_Size[c] && (mask & kMaskBits[c])) {
      glClientActiveTexture(GL_TEXTURE0 + t);
      glTexCoordPointer(_Size[c], GL_FLOAT, stride, base + _Offset[c]);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    } else if (t < ClientUnits()) {
      glClientActiveTexture(GL_TEXTURE0 + t);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
  }
  if (mask >= 0x40000 && mask <= 0x3000000)
    KvError("Erreur temporaire : desactivation du module de transfert de coordonnees de textures");
  if (_Size[KV_VC_COLOR] && (mask & kMaskBits[KV_VC_COLOR])) {
    glColorPointer(_Size[KV_VC_COLOR], _Type[KV_VC_COLOR], stride, base + _Offset[KV_VC_COLOR]);
    glEnableClientState(GL_COLOR_ARRAY);
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
  }
  if (_Size[KV_VC_EDGE] && (mask & kMaskBits[KV_VC_EDGE])) {
    glEdgeFlagPointer(stride, base + _Offset[KV_VC_EDGE]);
    glEnableClientState(GL_EDGE_FLAG_ARRAY);
  } else {
    glDisableClientState(GL_EDGE_FLAG_ARRAY);
  }
}

void KvGLServerVertexObject::CallServerVO(uint32_t mask) {
  // Must precede SetUpArrays: the pointer calls take their addresses relative to the buffer bound
  // at that moment.
  SetVertexObjectHandle(_Name);
  SetUpArrays(mask, nullptr);
}

void KvGLServerVertexObject::CallVO(uint32_t mask) {
  // Client addresses are offsets while a buffer object is bound: none may be.
  SetVertexObjectHandle(0);
  SetUpArrays(mask, _Data.Data());
  if (KvIsExtension(KV_EXT_COMPILED_VERTEX_ARRAY)) {
    // Locks do not nest, so one left by an earlier Call is released before the new range is
    // locked.
    if (_IsArrayLocked) _KvGL.UnlockArraysEXT();
    _KvGL.LockArraysEXT(0, static_cast<GLsizei>(_Count));
    _IsArrayLocked = 1;
  }
}

// Forgets the vertices and the layout but leaves the buffer object alone.
void KvGLServerVertexObject::DestroyClient() {
  if (_IsMServer && _Data._IsZone && _Data._Zone) KvMemoryClient::_MServer.Close(_Data._Zone);
  _Data._Zone = nullptr;
  _Data._IsZone = 0;
  _Data._Data = nullptr;
  _Data._Count = 0;
  _Count = _VertexSize = _Capacity = 0;
  for (int i = 0; i < KV_VC_N; ++i) {
    _Offset[i] = -1;
    _Size[i] = 0;
  }
  _MaterialFx = nullptr;
  _MaterialId = -1;
  _IsReversed = 0;
}

void KvGLServerVertexObject::DestroyServer() {
  DestroyServerVO();
  // The client vertices are kept, so the next Call can build the buffer object again from them.
  _IsConstruct = 1;
  _IsAccess = _IsModified = 0;
}

void KvGLServerVertexObject::Destroy() {
  if (_It) SubVertexObject(_It);
  DestroyClient();
  DestroyServerVO();
  _IsConstruct = 1;
  _IsAccess = _IsModified = 0;
}

void KvGLServerVertexObject::DestroyAllServerVertexObject() {
  for (Iterator n = _OV.Head(); n;) {
    Iterator next = n->next;
    static_cast<KvGLServerVertexObject*>(n->element)->DestroyServer();
    n = next;
  }
}

void KvGLServerVertexObject::DestroyAllVertexObject() {
  for (Iterator n = _OV.Head(); n;) {
    // Read before Destroy, which takes the object's node out of the list.
    Iterator next = n->next;
    static_cast<KvGLServerVertexObject*>(n->element)->Destroy();
    n = next;
  }
  _OV.Clear();
}
