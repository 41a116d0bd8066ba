/*
 * Stores an index list as raw bytes and draws from it. Construct sets the capacity, Add appends
 * indices and marks the server copy stale, and Call uploads the list to an element array buffer
 * where the extension exists, then draws, falling back to client memory when the upload fails. The
 * second Call overload draws primitives in identifier colours and reads client memory directly.
 * The flags _IsConstruct, _IsModified and _IsServer carry the state from one step to the next, and
 * a registry lets the listed buffers be released together.
 */
#include "gl/kvglindex.h"

#include <cstring>

#include "base/kverror.h"
#include "gl/kvglextension.h"

KvGLServerIndexObject::KvGLServerIndexObject()
    : _Capacity(0), _IsConstruct(1), _IsAccess(0), _IsModified(0), _IsServer(0), _Name(0), _IsQuad(1),
      _It(nullptr) {}

KvGLServerIndexObject::~KvGLServerIndexObject() {
  Destroy();
  _Data.Release();
}

int KvGLServerIndexObject::IsQuadSplitRenderer() {
  return KvIsRendererVendor(0x20) && KvIsRendererVendor(0x30000) && KvIsExtension(KV_EXT_ATI_REV_COMPS);
}

// Capacity is in bytes. Where quads are split, four indices become six, so a request for 1000
// bytes reserves 1500; the product is taken in 64 bits because capacity * 3 can overflow 32. The
// registry entry survives a repeated Construct, so the object is listed once.
int KvGLServerIndexObject::Construct(uint32_t capacity) {
  DestroyClient();
  DestroyServer();
  if (IsQuadSplitRenderer()) {
    _IsQuad = 0;
    capacity = static_cast<uint32_t>(uint64_t(capacity) * 3 / 2);
  } else {
    _IsQuad = 1;
  }
  if (!_Data.Reserve(capacity)) return 0;
  _Capacity = capacity;
  if (!_It) _It = AddIndexObject();
  return 1;
}

// The width counts 16-bit units: 1 reads 16-bit indices, other values read 32-bit ones.
static uint32_t ReadIndex(const void* source, size_t i, uint32_t width) {
  if (width == 1) return static_cast<const uint16_t*>(source)[i];
  return static_cast<const uint32_t*>(source)[i];
}

static void WriteIndex(unsigned char* at, size_t i, uint32_t value, bool wide) {
  if (wide) {
    std::memcpy(at + 4 * i, &value, 4);
  } else {
    // The value is cut to its low 16 bits, so base plus index has to stay below 65536 in a 16-bit
    // list.
    uint16_t v = static_cast<uint16_t>(value);
    std::memcpy(at + 2 * i, &v, 2);
  }
}

int KvGLServerIndexObject::Add(uint32_t flags, const void* source, uint32_t n, uint32_t base, uint32_t& first,
                               uint32_t sourceWidth) {
  bool split = !_IsQuad && (flags & KV_IDX_QUADS);
  size_t stored = split ? size_t(n) * 3 / 2 : n;
  size_t unit;
  if (flags & KV_IDX_16) unit = 2;
  else if (flags & KV_IDX_32) unit = 4;
  else {
    KvError("Orvane error (B0005)");
    return 1;
  }
  size_t bytes = stored * unit;
  // A block that does not fit is refused whole, before first or the list changes.
  if (Length() + bytes > _Capacity || !_Data.Data()) return 0;
  // A byte offset, not an index number: after six 16-bit indices the next block starts at 12.
  first = static_cast<uint32_t>(Length());
  // Taken before PushNBack moves the count, so it points at the first new byte.
  unsigned char* out = _Data.Data() + Length();
  _Data.PushNBack(bytes);
  bool wide = unit == 4;
  if (split) {
    size_t w = 0;
    for (uint32_t q = 0; q + 3 < n; q += 4) {
      uint32_t i0 = ReadIndex(source, q, sourceWidth) + base, i1 = ReadIndex(source, q + 1, sourceWidth) + base,
               i2 = ReadIndex(source, q + 2, sourceWidth) + base, i3 = ReadIndex(source, q + 3, sourceWidth) + base;
      // Quad 0 1 2 3 becomes triangles 0 1 2 and 0 2 3, which share a diagonal and keep the
      // winding.
      const uint32_t tri[6] = {i0, i1, i2, i0, i2, i3};
      for (uint32_t v : tri) WriteIndex(out, w++, v, wide);
    }
  } else {
    for (uint32_t i = 0; i < n; ++i) WriteIndex(out, i, ReadIndex(source, i, sourceWidth) + base, wide);
  }
  // Makes the next Call upload the whole list again.
  _IsConstruct = 1;
  return 1;
}

// Reserves room without writing it; the caller fills the bytes through GetFirstPtr, from offset
// first on. Here n counts indices as stored, since no quad is split.
int KvGLServerIndexObject::Add(uint32_t flags, uint32_t n, uint32_t& first) {
  size_t bytes = 0;
  if (flags & KV_IDX_16) bytes = size_t(n) * 2;
  else if (flags & KV_IDX_32) bytes = size_t(n) * 4;
  else KvError("Orvane error (B0050)");
  first = 0;
  if (Length() + bytes > _Capacity || !_Data.Data()) return 0;
  first = static_cast<uint32_t>(Length());
  _Data.PushNBack(bytes);
  return 1;
}

int KvGLServerIndexObject::GetPrimitive(uint32_t flags, uint32_t number, uint32_t& i0, uint32_t& i1, uint32_t& i2,
                                        uint32_t& i3) const {
  // Triangle 5 of a 16-bit list starts at byte 5 * 3 * 2 = 30. A primitive cut off by the end of
  // the list gets 0 for its missing indices; the result is 0 when its start lies at or past the
  // end.
  uint32_t per = (flags & KV_IDX_LINES) ? 2 : (flags & KV_IDX_TRIANGLES) ? 3 : 4;
  uint32_t unit = (flags & KV_IDX_16) ? 2 : 4;
  size_t offset = size_t(number) * per * unit;
  if (offset >= Length()) return 0;
  const unsigned char* at = _Data.Data() + offset;
  uint32_t out[4] = {0, 0, 0, 0};
  for (uint32_t i = 0; i < per && offset + (i + 1) * unit <= Length(); ++i) {
    if (unit == 2) {
      uint16_t v;
      std::memcpy(&v, at + 2 * i, 2);
      out[i] = v;
    } else {
      std::memcpy(&out[i], at + 4 * i, 4);
    }
  }
  i0 = out[0];
  i1 = out[1];
  i2 = out[2];
  i3 = out[3];
  return 1;
}

// Index type and primitive of a flags word; false when either is missing.
static bool Decode(uint32_t flags, bool quadsKept, GLenum& type, GLenum& primitive, uint32_t& unit) {
  if (flags & KV_IDX_16) {
    type = GL_UNSIGNED_SHORT;
    unit = 2;
  } else if (flags & KV_IDX_32) {
    type = GL_UNSIGNED_INT;
    unit = 4;
  } else {
    return false;
  }
  if (flags & KV_IDX_LINES) primitive = GL_LINES;
  else if (flags & KV_IDX_TRIANGLES) primitive = GL_TRIANGLES;
  else if (flags & KV_IDX_QUADS) primitive = quadsKept ? GL_QUADS : GL_TRIANGLES;
  else return false;
  return true;
}

void KvGLServerIndexObject::Call(uint32_t flags) {
  bool vbo = KvIsExtension(KV_EXT_VERTEX_BUFFER_OBJECT);
  if (vbo && _IsConstruct) {
    // A failed upload leaves _IsServer at 0, and _IsConstruct is cleared below regardless. Drawing
    // then goes on from client memory, with no new attempt until Add or DestroyServer sets the
    // flag again.
    if (ConstructServerIO()) _IsServer = 1;
  } else if (!_IsConstruct && _IsModified && _IsServer) {
    RefreshServerVO();
  }
  _IsModified = 0;
  _IsConstruct = 0;
  GLenum type, primitive;
  uint32_t unit;
  if (!Decode(flags, _IsQuad, type, primitive, unit)) {
    KvError("Orvane error (B0007)");
    return;
  }
  GLsizei count = static_cast<GLsizei>(Length() / unit);
  if (_IsServer) CallServerIO(0, count, primitive, type);
  else CallIO(0, count, primitive, type);
}

void KvGLServerIndexObject::IdentifierColour(uint32_t object, uint32_t primitive, unsigned char* rgba) {
  // Ten bits of object and 18 of primitive make a 28-bit number, spread over four channels, 7 bits
  // each with the low bit zero. Object 1, primitive 5 gives 0x40005 and the colour 10, 0, 32, 0.
  // Object 1024 repeats the colours of object 0.
  uint32_t id = ((object & 0x3ffu) << 18) | (primitive & 0x3ffffu);
  rgba[0] = static_cast<unsigned char>((id << 1) & 0xfe);
  rgba[1] = static_cast<unsigned char>((id >> 6) & 0xfe);
  rgba[2] = static_cast<unsigned char>((id >> 13) & 0xfe);
  rgba[3] = static_cast<unsigned char>((id >> 20) & 0xfe);
}

uint32_t KvGLServerIndexObject::Call(uint32_t flags, uint32_t objectNumber, uint32_t firstPrimitive,
                                     const void* positions, uint32_t stride) {
  GLenum type, primitive;
  uint32_t unit;
  if (!Decode(flags, _IsQuad, type, primitive, unit)) {
    KvError("Orvane error (B0007)");
    return 0;
  }
  if (primitive == GL_LINES) return 0;
  // Where quads are split the list holds triangles, so one quad takes two consecutive identifiers.
  uint32_t per = primitive == GL_QUADS ? 4 : 3;
  size_t count = Length() / unit;
  uint32_t primitives = static_cast<uint32_t>(count / per);
  const unsigned char* base = static_cast<const unsigned char*>(positions);
  glBegin(primitive);
  for (uint32_t p = 0; p < primitives; ++p) {
    unsigned char rgba[4];
    IdentifierColour(objectNumber, firstPrimitive + p, rgba);
    glColor4ub(rgba[0], rgba[1], rgba[2], rgba[3]);
    for (uint32_t k = 0; k < per; ++k) {
      uint32_t index = ReadIndex(_Data.Data(), size_t(p) * per + k, unit == 2 ? 1 : 2);
      glVertex3fv(reinterpret_cast<const float*>(base + size_t(index) * stride));
    }
  }
  glEnd();
  return primitives;
}

void KvGLServerIndexObject::CallIO(size_t offset, GLsizei count, GLenum primitive, GLenum type) {
  // Client addresses are offsets while an element array buffer is bound: none may be.
  SetIndexObjectHandle(0);
  glDrawElements(primitive, count, type, _Data.Data() + offset);
}

void KvGLServerIndexObject::CallServerIO(size_t offset, GLsizei count, GLenum primitive, GLenum type) {
  SetIndexObjectHandle(_Name);
  if (KvIsExtension(KV_EXT_VERTEX_BUFFER_OBJECT))
    glDrawElements(primitive, count, type, reinterpret_cast<const void*>(offset));
}

int KvGLServerIndexObject::ConstructServerIO() {
  DestroyServerIO();
  if (!KvIsExtension(KV_EXT_VERTEX_BUFFER_OBJECT)) return 0;
  // Old errors are drained so that the check below sees errors of this upload alone.
  while (glGetError() != GL_NO_ERROR) {
  }
  glGenBuffers(1, &_Name);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _Name);
  // Bound directly, so the cache must learn the name, or SetIndexObjectHandle would compare with a
  // stale one.
  _HIndex = _Name;
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(Length()), _Data.Data(), GL_STATIC_DRAW);
  GLenum error = glGetError();
  GLint size = 0;
  glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
  if (error == GL_OUT_OF_MEMORY || size_t(size) != Length()) {
    DestroyServerIO();
    return 0;
  }
  return 1;
}

void KvGLServerIndexObject::RefreshServerVO() {
  if (!KvIsExtension(KV_EXT_VERTEX_BUFFER_OBJECT) || !_Name) return;
  // glBufferSubData cannot enlarge a buffer, so the list must not be longer than when
  // ConstructServerIO created it.
  SetIndexObjectHandle(_Name);
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(Length()), _Data.Data());
}

void KvGLServerIndexObject::DestroyServerIO() {
  if (IsOpenOpenGLExtension() && KvIsExtension(KV_EXT_VERTEX_BUFFER_OBJECT) && _Name) {
    if (_HIndex == _Name) _HIndex = 0;  // a deleted buffer is no longer bound
    glDeleteBuffers(1, &_Name);
    _Name = 0;
  }
  _IsServer = 0;
}

void KvGLServerIndexObject::DestroyServer() {
  DestroyServerIO();
  _IsConstruct = 1;
  _IsAccess = _IsModified = 0;
}

void KvGLServerIndexObject::DestroyClient() {
  if (_IsMServer && _Data._IsZone && _Data._Zone) KvMemoryClient::_MServer.Close(_Data._Zone);
  _Data._Zone = nullptr;
  _Data._IsZone = 0;
  _Data._Data = nullptr;
  _Data._Count = 0;
  _Capacity = 0;
}

void KvGLServerIndexObject::Destroy() {
  if (_It) SubIndexObject(_It);
  DestroyClient();
  DestroyServer();
}

void KvGLServerIndexObject::DestroyAllServerIndexObject() {
  for (Iterator n = _OI.Head(); n;) {
    Iterator next = n->next;
    static_cast<KvGLServerIndexObject*>(n->element)->DestroyServer();
    n = next;
  }
}

void KvGLServerIndexObject::DestroyAllIndexObject() {
  for (Iterator n = _OI.Head(); n;) {
    // Read first, because Destroy takes the node out of the list.
    Iterator next = n->next;
    static_cast<KvGLServerIndexObject*>(n->element)->Destroy();
    n = next;
  }
  _OI.Clear();
}
