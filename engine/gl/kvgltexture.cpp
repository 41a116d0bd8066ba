/*
 * Turns a format word and client texels into an OpenGL texture. The Construct family decodes the
 * word into GL enums and records sizes, Scan stores the texel pointer and looks for translucency,
 * and Call uploads, binds and sends parameters. Two flags drive Call: _IsConstruct means the image
 * is stale, _IsParameter that filters or wrapping changed. Texels are not copied, so the caller's
 * memory must stay valid while an upload can still happen. The image can also be captured from the
 * frame buffer, which bypasses client texels.
 */
#include "gl/kvgltexture.h"

#include <cstring>
#include <type_traits>

#include "base/kverror.h"
#include "gl/kvglextension.h"

// A format word packs three fields: the layout in the low 6 bits, a 5-bit component type and a
// 4-bit component order.
static uint32_t Layout(uint32_t f) { return f & 0x3fu; }
static uint32_t TypeValue(uint32_t f) { return (f >> KV_TEX_TYPE_SHIFT) & 0x1fu; }
static uint32_t Order(uint32_t f) { return (f >> KV_TEX_ORDER_SHIFT) & 0xfu; }
// In these types one 16-bit value holds a whole texel, so sizes per component do not apply.
static bool IsPacked(uint32_t t) { return t >= 10 && t <= 13; }
static bool IsDepth(uint32_t f) { return Layout(f) == KV_TEX_DEPTH || Order(f) == 10; }

// Depth and unknown layouts give 0, which makes a texel size computed from them 0 as well.
static uint32_t Components(uint32_t layout) {
  switch (layout) {
    case KV_TEX_RGB: return 3;
    case KV_TEX_RGBA: return 4;
    case KV_TEX_ALPHA:
    case KV_TEX_LUMINANCE: return 1;
    case KV_TEX_LUMINANCE_ALPHA: return 2;
    default: return 0;
  }
}

// Packed types also end up at 1 here, so callers that need a true texel size test IsPacked first.
static uint32_t ComponentBytes(uint32_t t) {
  if (t == 3 || t == 4) return 2;
  if (t >= 5 && t <= 7) return 4;
  return 1;
}

// Indexed by the type field. Zero marks values without a GL type, and Formats refuses those for
// colour textures.
static GLenum GLType(uint32_t t) {
  static const GLenum types[] = {0,
                                 GL_UNSIGNED_BYTE,
                                 GL_BYTE,
                                 GL_UNSIGNED_SHORT,
                                 GL_SHORT,
                                 GL_UNSIGNED_INT,
                                 GL_INT,
                                 GL_FLOAT,
                                 0,
                                 0,
                                 GL_UNSIGNED_SHORT_5_6_5,
                                 GL_UNSIGNED_SHORT_5_6_5_REV,
                                 GL_UNSIGNED_SHORT_5_5_5_1,
                                 GL_UNSIGNED_SHORT_1_5_5_5_REV};
  return t < sizeof types / sizeof types[0] ? types[t] : 0;
}

// On false both outputs keep their old values.
static bool LayoutFormats(uint32_t layout, GLenum& internal, GLenum& pixel) {
  switch (layout) {
    case KV_TEX_RGB: internal = GL_RGB8; pixel = GL_RGB; return true;
    case KV_TEX_RGBA: internal = GL_RGBA8; pixel = GL_RGBA; return true;
    case KV_TEX_ALPHA: internal = GL_ALPHA8; pixel = GL_ALPHA; return true;
    case KV_TEX_LUMINANCE: internal = GL_LUMINANCE8; pixel = GL_LUMINANCE; return true;
    case KV_TEX_LUMINANCE_ALPHA: internal = GL_LUMINANCE8_ALPHA8; pixel = GL_LUMINANCE_ALPHA; return true;
    default: return false;
  }
}

static GLenum OrderFormat(uint32_t order) {
  switch (order) {
    case 1: return GL_RGB;
    case 2: return GL_BGR;
    case 3:
    case 5: return GL_RGBA;
    case 4:
    case 6: return GL_BGRA;
    case 7: return GL_ALPHA;
    case 8: return GL_LUMINANCE;
    case 9: return GL_LUMINANCE_ALPHA;
    default: return 0;
  }
}

static GLenum DimensionTarget(uint32_t dimensions) {
  switch (dimensions) {
    case 1: return GL_TEXTURE_1D;
    case 2: return GL_TEXTURE_2D;
    case 3: return GL_TEXTURE_3D;
    default: return 0;
  }
}

// DestroyClient serves here to initialise the client fields. Both flags start set, so the first
// Call after a Construct uploads the image and sends the parameters.
KvGLServerTextureObject::KvGLServerTextureObject() : _Name(0), _It(nullptr) {
  DestroyClient();
  _Format = 0;
  _Target = _Internal = _PixelFormat = _PixelType = 0;
  _IsServer = 0;
  Defaults();
  _IsConstruct = 1;
  _IsParameter = 1;
}

KvGLServerTextureObject::~KvGLServerTextureObject() { Destroy(); }

void KvGLServerTextureObject::Defaults() {
  _MinFilter = _MagFilter = GL_LINEAR;
  _WrapS = _WrapT = _WrapR = KV_CLAMP;
  for (float& c : _BorderColour) c = 0.0f;
  _EnvMode = GL_REPLACE;
  _EnvColour[0] = _EnvColour[1] = _EnvColour[2] = 1.0f;
  _EnvColour[3] = 0.5f;
}

// Accepts the layout, order and type combinations listed here. Type 0 can pass this test; Formats
// then refuses it because GLType has no entry for it.
int KvGLServerTextureObject::IsFormat(uint32_t f) {
  uint32_t layout = Layout(f), type = TypeValue(f), order = Order(f);
  if (layout == KV_TEX_DEPTH && order == 10) return 1;
  // Types 12 and 13 carry an alpha bit, which a three-component layout has no place for.
  if (layout == KV_TEX_RGB && (order == 1 || order == 8)) return type != 12 && type != 13;
  if (layout == KV_TEX_RGB && order == 2) return !IsPacked(type);
  // Types 10 and 11 hold three components, too few for RGBA.
  if (layout == KV_TEX_RGBA && (order == 3 || order == 4 || order == 8)) return type != 10 && type != 11;
  if (order == 5 && type == 1 && layout == KV_TEX_RGBA) return 1;
  if ((order == 7 && layout == KV_TEX_ALPHA) || (order == 8 && layout == KV_TEX_LUMINANCE) ||
      (order == 9 && layout == KV_TEX_LUMINANCE_ALPHA))
    return type <= 7;
  return 0;
}

// RGBA with type 3 gives 4 * 2 = 8 bytes, while a packed type gives 2 whatever the layout.
uint32_t KvGLServerTextureObject::GetTexelSize(uint32_t f) {
  uint32_t type = TypeValue(f);
  if (IsPacked(type)) return 2;
  return Components(Layout(f)) * ComponentBytes(type);
}

uint32_t KvGLServerTextureObject::GetTexelFormat(uint32_t dimensions, uint32_t f, GLenum& target, GLenum& internal,
                                                 GLenum& pixelFormat, GLenum& type) {
  // An output without a matching entry is left untouched, so the caller should initialise all
  // four.
  if (GLenum t = DimensionTarget(dimensions)) target = t;
  LayoutFormats(Layout(f), internal, pixelFormat);
  uint32_t tv = TypeValue(f);
  if (tv >= 1 && tv <= 7) type = GLType(tv);
  return Components(Layout(f)) * ComponentBytes(tv);
}

// Internal format, pixel format, pixel type and bytes per texel of a format word; 0 when a field has no entry.
int KvGLServerTextureObject::Formats(uint32_t f) {
  uint32_t type = TypeValue(f);
  if (IsDepth(f)) {
    _PixelFormat = GL_DEPTH_COMPONENT;
    // Type 3 asks for 16 bits of depth, 5 for 32 and 16 for 24; other types leave the precision to
    // GL.
    _Internal = type == 3    ? GL_DEPTH_COMPONENT16
                : type == 5  ? GL_DEPTH_COMPONENT32
                : type == 16 ? GL_DEPTH_COMPONENT24
                             : GL_DEPTH_COMPONENT;
    // Depth has no client type here. The upload functions put GL_UNSIGNED_BYTE in place of the 0.
    _PixelType = 0;
    _TexelBytes = 0;
    return 1;
  }
  GLenum pixelOfLayout;
  if (!LayoutFormats(Layout(f), _Internal, pixelOfLayout)) return 0;
  _PixelFormat = OrderFormat(Order(f));
  if (!_PixelFormat) return 0;
  _PixelType = GLType(type);
  if (!_PixelType) return 0;
  _TexelBytes = IsPacked(type) ? 2 : Components(Layout(f)) * ComponentBytes(type);
  return 1;
}

int KvGLServerTextureObject::SetTMapPow2(uint32_t dimensions, uint32_t f) {
  // A refused combination is reported, but the result still comes from Formats, which checks the
  // fields one by one.
  if (!IsFormat(f)) KvError("Orvane error (T0003)");
  _Target = DimensionTarget(dimensions);
  // Besides refusing unknown dimensions, this keeps the size loops in ConstructPow2 within their
  // three entries.
  if (!_Target) return 0;
  _IsPow2 = 1;
  return Formats(f);
}

int KvGLServerTextureObject::SetTMap(uint32_t dimensions, uint32_t f) {
  if (!IsFormat(f)) KvError("Orvane error (T0004)");
  // Sizes that are not powers of two are served by rectangle textures, which exist in two
  // dimensions alone.
  if (dimensions != 2 || !KvIsExtension(KV_EXT_TEXTURE_RECTANGLE)) return 0;
  _Target = GL_TEXTURE_RECTANGLE_ARB;
  _IsPow2 = 0;
  return Formats(f);
}

int KvGLServerTextureObject::ConstructPow2(uint32_t dimensions, const uint8_t* logSizes, uint32_t border,
                                           uint32_t f) {
  // Must precede SetTMapPow2, since DestroyClient zeroes _TexelBytes and resets _IsPow2, which
  // that call then fills in.
  DestroyClient();
  DestroyServerTO();
  _IsConstruct = 1;
  _IsParameter = 1;
  _Format = f;
  if (!SetTMapPow2(dimensions, f)) return 0;
  _Border = static_cast<uint8_t>(border);
  _Dimensions = static_cast<uint8_t>(dimensions);
  _TexelCount = 1;
  for (uint32_t d = 0; d < dimensions; ++d) {
    _Log[d] = logSizes[d];
    // Without a border, logarithms 3 and 2 give 8 * 4 = 32 texels.
    _TexelCount *= (1u << logSizes[d]) + border;
  }
  // Until Scan supplies texels, Call creates the storage with undefined contents.
  _Texels = nullptr;
  if (!_It) _It = AddTextureObject();
  // Filters, wrapping and environment go back to their defaults, so SetOp and SetWrap belong after
  // Construct.
  Defaults();
  return 1;
}

// The counterpart of ConstructPow2 for sizes taken as they are. It fails unless there are two
// dimensions and the rectangle extension is present, and by then the previous texture has already
// been released.
int KvGLServerTextureObject::Construct(uint32_t dimensions, const uint16_t* sizes, uint32_t border, uint32_t f) {
  DestroyClient();
  DestroyServerTO();
  _IsConstruct = 1;
  _IsParameter = 1;
  _Format = f;
  if (!SetTMap(dimensions, f)) return 0;
  _Border = static_cast<uint8_t>(border);
  _Dimensions = static_cast<uint8_t>(dimensions);
  _TexelCount = 1;
  for (uint32_t d = 0; d < dimensions; ++d) {
    _Sizes[d] = sizes[d];
    _TexelCount *= sizes[d] + border;
  }
  _Texels = nullptr;
  if (!_It) _It = AddTextureObject();
  Defaults();
  return 1;
}

// ---- from sample grids

static uint32_t ChannelWord(uint32_t channels) {
  switch (channels) {
    case 1: return (8u << KV_TEX_ORDER_SHIFT) | KV_TEX_LUMINANCE;
    case 2: return (9u << KV_TEX_ORDER_SHIFT) | KV_TEX_LUMINANCE_ALPHA;
    case 3: return (1u << KV_TEX_ORDER_SHIFT) | KV_TEX_RGB;
    case 4: return (3u << KV_TEX_ORDER_SHIFT) | KV_TEX_RGBA;
    default: return 0;
  }
}

// Gives 3 for 8, 0 for 1 and -1 for 12. Zero is tested first because __builtin_ctz is undefined
// for it.
static int Log2Exact(uint32_t v) {
  if (v == 0 || (v & (v - 1))) return -1;
  return __builtin_ctz(v);
}

// Picks the texture kind from the sizes: 256 by 128 gives logarithms 8 and 7 and an ordinary
// texture, 300 by 200 a rectangle texture, and a one- or three-dimensional grid with another size
// fails. Scan keeps a pointer to the grid's samples, so the grid must outlive the upload. Sizes
// are narrowed to 16 bits on the rectangle path.
template <class G>
int KvGLServerTextureObject::FromGrid(G& g, uint32_t dims, const uint32_t* sizes, uint32_t typeValue) {
  uint32_t f = ChannelWord(g.channels) | (typeValue << KV_TEX_TYPE_SHIFT);
  bool pow2 = true;
  uint8_t logs[3] = {0, 0, 0};
  uint16_t s16[3] = {0, 0, 0};
  for (uint32_t d = 0; d < dims; ++d) {
    int l = Log2Exact(sizes[d]);
    if (l < 0) pow2 = false;
    else logs[d] = static_cast<uint8_t>(l);
    s16[d] = static_cast<uint16_t>(sizes[d]);
  }
  int ok;
  if (pow2) ok = ConstructPow2(dims, logs, 0, f);
  else if (dims == 2) ok = Construct(dims, s16, 0, f);
  else ok = 0;
  if (ok) Scan(g.samples);
  return ok;
}

// Sizes 1 and 2 map to the unsigned types 1 and 3. Four-byte samples need the type test, because
// float and uint32_t have the same size.
template <class T>
static uint32_t TypeOf() {
  if (sizeof(T) == 1) return 1;
  if (sizeof(T) == 2) return 3;
  return std::is_same<T, float>::value ? 7 : 5;
}

// The margin lies on both sides, so a size of 62 with margin 1 gives 64, a power of two.
#define KV_GRID_1D(T)                                                               \
  int KvGLServerTextureObject::Construct(KvxGrid1D<T>& g) {                         \
    uint32_t sizes[1] = {uint32_t(g.size) + 2u * g.margin};                        \
    return FromGrid(g, 1, sizes, TypeOf<T>());                                      \
  }
#define KV_GRID_2D(T)                                                               \
  int KvGLServerTextureObject::Construct(KvxGrid2D<T>& g) {                         \
    uint32_t sizes[2] = {uint32_t(g.sizeX) + 2u * g.margin, uint32_t(g.sizeY) + 2u * g.margin}; \
    return FromGrid(g, 2, sizes, TypeOf<T>());                                      \
  }
#define KV_GRID_3D(T)                                                               \
  int KvGLServerTextureObject::Construct(KvxGrid3D<T>& g) {                         \
    uint32_t sizes[3] = {uint32_t(g.sizeX) + 2u * g.margin, uint32_t(g.sizeY) + 2u * g.margin, \
                         uint32_t(g.sizeZ) + 2u * g.margin};                        \
    return FromGrid(g, 3, sizes, TypeOf<T>());                                      \
  }
KV_GRID_1D(unsigned char)
KV_GRID_1D(unsigned short)
KV_GRID_1D(uint32_t)
KV_GRID_1D(float)
KV_GRID_2D(unsigned char)
KV_GRID_2D(unsigned short)
KV_GRID_2D(uint32_t)
KV_GRID_2D(float)
KV_GRID_3D(unsigned char)
KV_GRID_3D(unsigned short)
KV_GRID_3D(uint32_t)
KV_GRID_3D(float)
#undef KV_GRID_1D
#undef KV_GRID_2D
#undef KV_GRID_3D

int KvGLServerTextureObject::Construct(KvxGrid& g) {
  // These early refusals leave the present texture intact, unlike failures further on, which come
  // after the old one is released.
  if (!ChannelWord(g.channels) || g.dimensions < 1 || g.dimensions > 3) return 0;
  uint32_t type = 0;
  // Kind 1 selects the signed types, kind 2 the unsigned ones and kind 3 float. An element size
  // without an entry gives type 0, which Formats refuses.
  if (g.kind == 1) type = g.elementSize == 1 ? 2 : g.elementSize == 2 ? 4 : g.elementSize == 4 ? 6 : 0;
  else if (g.kind == 2) type = g.elementSize == 1 ? 1 : g.elementSize == 2 ? 3 : g.elementSize == 4 ? 5 : 0;
  else if (g.kind == 3) type = g.elementSize == 4 ? 7 : 0;
  else return 0;
  return FromGrid(g, g.dimensions, g.size, type);
}

// ---- client texels

int KvGLServerTextureObject::Scan(const void* texels) {
  // The pointer is kept, not the data. Setting _IsConstruct makes the next Call upload the texels,
  // so Scan is also the way to announce that their contents changed.
  _Texels = texels;
  _IsConstruct = 1;
  _IsTransparent = 0;
  uint32_t type = TypeValue(_Format), order = Order(_Format);
  // Null texels, packed types and depth count as opaque without being examined.
  if (!texels || IsPacked(type) || IsDepth(_Format)) return 1;
  if (!(_TexelBytes > 3 || _PixelFormat == GL_ALPHA || _PixelFormat == GL_LUMINANCE_ALPHA)) return 1;
  uint32_t stride = 1, at = 0;
  // Both values count components. In RGBA bytes the alpha of texel 2 sits at (2 * 4 + 3) * 1 = 11;
  // with 16-bit components it sits at 22.
  if (order == 3 || order == 4) stride = 4, at = 3;
  else if (order == 5 || order == 6) stride = 4, at = 0;
  else if (order == 9) stride = 2, at = 1;
  uint32_t bytes = ComponentBytes(type);
  const unsigned char* p = static_cast<const unsigned char*>(texels);
  uint32_t translucent = 0;
  for (uint32_t i = 0; i < _TexelCount; ++i) {
    const unsigned char* v = p + (size_t(i) * stride + at) * bytes;
    bool opaque;
    switch (type) {
      case 1: opaque = *v == 0xff; break;
      case 2: opaque = static_cast<int8_t>(*v) == 127; break;
      // Copied out with memcpy because the caller's texels need not be aligned for the type.
      case 3: { uint16_t x; std::memcpy(&x, v, 2); opaque = x == 0xffff; break; }
      case 4: { int16_t x; std::memcpy(&x, v, 2); opaque = x == 0x7fff; break; }
      case 5: { uint32_t x; std::memcpy(&x, v, 4); opaque = x == 0xffffffffu; break; }
      case 6: { int32_t x; std::memcpy(&x, v, 4); opaque = x == 0x7fffffff; break; }
      case 7: { float x; std::memcpy(&x, v, 4); opaque = x >= 0.9995f; break; }
      default: opaque = true; break;
    }
    translucent += !opaque;
  }
  // Up to 10 translucent texels are tolerated, so a few stray values do not make the texture
  // transparent; 11 do.
  _IsTransparent = translucent > 10;
  return 1;
}

// Forgets the texels without freeing them, as they belong to the caller. An existing server copy
// can still be bound, but it cannot be rebuilt, since _Dimensions is now 0.
void KvGLServerTextureObject::DestroyClient() {
  _IsPow2 = 1;
  _Texels = nullptr;
  _Dimensions = 0;
  _Log[0] = _Log[1] = _Log[2] = 0;
  _Sizes[0] = _Sizes[1] = _Sizes[2] = 0;
  _Border = 0;
  _TexelCount = 0;
  _TexelBytes = 0;
  _IsTransparent = 0;
}

// Sizes exclude the border. Unused dimensions of a power-of-two texture have logarithm 0 and thus
// size 1.
uint32_t KvGLServerTextureObject::Width() const { return _IsPow2 ? (1u << _Log[0]) : _Sizes[0]; }
uint32_t KvGLServerTextureObject::Height() const { return _IsPow2 ? (1u << _Log[1]) : _Sizes[1]; }
uint32_t KvGLServerTextureObject::Depth() const { return _IsPow2 ? (1u << _Log[2]) : _Sizes[2]; }

// ---- server copy

int KvGLServerTextureObject::CheckLevel0() {
  // Read before the queries below can add errors of their own. Callers drain older errors before
  // creating the image, so what is found here stems from that.
  GLenum error = glGetError();
  GLint w = 0, h = 0, d = 0;
  // The level includes its border on both sides: width 64 with border 1 must read back as 66. A
  // level that GL did not create reads back as another size.
  GLint want = static_cast<GLint>(Width() + 2u * _Border);
  glGetTexLevelParameteriv(_Target, 0, GL_TEXTURE_WIDTH, &w);
  bool ok = error != GL_OUT_OF_MEMORY && w == want;
  if (_Dimensions >= 2) {
    glGetTexLevelParameteriv(_Target, 0, GL_TEXTURE_HEIGHT, &h);
    ok = ok && h == static_cast<GLint>(Height() + 2u * _Border);
  }
  if (_Dimensions == 3) {
    glGetTexLevelParameteriv(_Target, 0, GL_TEXTURE_DEPTH, &d);
    ok = ok && d == static_cast<GLint>(Depth() + 2u * _Border);
  }
  return ok;
}

int KvGLServerTextureObject::ConstructServerTO(unsigned unit) {
  DestroyServerTO();
  glGenTextures(1, &_Name);
  if (!_Name) return 0;
  while (glGetError() != GL_NO_ERROR) {
  }
  // Rows are tightly packed. Three RGB byte texels take 9 bytes, and GL's default alignment of 4
  // would step 12 from row to row.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Binds through the cache, which also makes the unit active for the image calls below.
  SetTextureObjectHandle(unit, _Target, _Name);
  GLsizei w = static_cast<GLsizei>(Width() + 2u * _Border), h = static_cast<GLsizei>(Height() + 2u * _Border),
          d = static_cast<GLsizei>(Depth() + 2u * _Border);
  GLenum type = _PixelType ? _PixelType : GL_UNSIGNED_BYTE;
  switch (_Dimensions) {
    case 1: glTexImage1D(_Target, 0, _Internal, w, _Border, _PixelFormat, type, _Texels); break;
    case 2:
      if (_IsPow2) glTexImage2D(_Target, 0, _Internal, w, h, _Border, _PixelFormat, type, _Texels);
      else glTexImage2D(_Target, 0, _Internal, _Sizes[0], _Sizes[1], 0, _PixelFormat, type, _Texels);
      break;
    case 3: glTexImage3D(_Target, 0, _Internal, w, h, d, _Border, _PixelFormat, type, _Texels); break;
    // Reached when no Construct has set the dimensions, or after DestroyClient cleared them.
    default: DestroyServerTO(); return 0;
  }
  if (!CheckLevel0()) {
    DestroyServerTO();
    return 0;
  }
  return 1;
}

// Overwrites the existing image without reallocating it. Size and format must match the stored
// ones, which holds because both Construct paths drop the server copy first.
int KvGLServerTextureObject::TransferServerTO(unsigned unit) {
  if (!_IsServer || !_Name || _Dimensions < 1 || _Dimensions > 3) return 0;
  SetTextureObjectHandle(unit, _Target, _Name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLsizei w = static_cast<GLsizei>(Width()), h = static_cast<GLsizei>(Height()), d = static_cast<GLsizei>(Depth());
  GLenum type = _PixelType ? _PixelType : GL_UNSIGNED_BYTE;
  if (_Dimensions == 1) glTexSubImage1D(_Target, 0, 0, w, _PixelFormat, type, _Texels);
  else if (_Dimensions == 2) glTexSubImage2D(_Target, 0, 0, 0, w, h, _PixelFormat, type, _Texels);
  else glTexSubImage3D(_Target, 0, 0, 0, 0, w, h, d, _PixelFormat, type, _Texels);
  return 1;
}

void KvGLServerTextureObject::SetOp(uint32_t flags, const float* colour) {
  if (colour) {
    for (int i = 0; i < 4; ++i) _EnvColour[i] = colour[i];
    _IsParameter = 1;
  }
  static const struct {
    uint32_t flag;
    GLenum mode;
  } rules[] = {{0x100000, GL_REPLACE}, {0x400000, GL_MODULATE}, {0x200000, GL_DECAL}, {0x800000, GL_BLEND}};
  for (const auto& r : rules) {
    // Rules are tried in table order, and the first one that changes the mode ends the search. A
    // flag whose mode is already in force marks nothing.
    if ((flags & r.flag) && _EnvMode != r.mode) {
      _EnvMode = r.mode;
      _IsParameter = 1;
      return;
    }
  }
}

void KvGLServerTextureObject::SetWrap(uint32_t flags) {
  GLenum border = KvIsExtension(KV_EXT_TEXTURE_BORDER_CLAMP) ? GL_CLAMP_TO_BORDER : GL_CLAMP;
  GLenum* modes[3] = {&_WrapS, &_WrapT, &_WrapR};
  for (int c = 0; c < 3; ++c) {
    // Three bits per axis from bit 8 on: 8 to 10 for S, 11 to 13 for T, 14 to 16 for R. Flag
    // 0x1000, shifted by 11, leaves 2 and so sets T to GL_REPEAT.
    uint32_t f = flags >> (8 + 3 * c);
    GLenum& mode = *modes[c];
    if ((f & 1) && mode != KV_CLAMP) {
      mode = KV_CLAMP;
      _IsParameter = 1;
    } else if ((f & 2) && mode != GL_REPEAT) {
      mode = GL_REPEAT;
      _IsParameter = 1;
    } else if ((f & 4) && mode != GL_CLAMP) {
      // Asking for border clamp again when it is in force still marks the texture.
      mode = border;
      _IsParameter = 1;
    }
  }
}

void KvGLServerTextureObject::SetLinear() {
  // Leaving early avoids sending unchanged parameters at the next Call.
  if (_MinFilter == GL_LINEAR && _MagFilter == GL_LINEAR) return;
  _MinFilter = _MagFilter = GL_LINEAR;
  _IsParameter = 1;
}

void KvGLServerTextureObject::SetServerParameter() {
  // These calls change the texture bound on the active unit, so SetTextureObjectHandle has to run
  // first, as it does in Call.
  glTexParameteri(_Target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(_MinFilter));
  glTexParameteri(_Target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(_MagFilter));
  glTexParameteri(_Target, GL_TEXTURE_WRAP_S, static_cast<GLint>(_WrapS));
  if (_Target == GL_TEXTURE_2D || _Target == GL_TEXTURE_RECTANGLE_ARB || _Target == GL_TEXTURE_3D)
    glTexParameteri(_Target, GL_TEXTURE_WRAP_T, static_cast<GLint>(_WrapT));
  if (_Target == GL_TEXTURE_3D) glTexParameteri(_Target, GL_TEXTURE_WRAP_R, static_cast<GLint>(_WrapR));
  glTexParameterfv(_Target, GL_TEXTURE_BORDER_COLOR, _BorderColour);
}

int KvGLServerTextureObject::Call(unsigned unit) {
  if (_IsConstruct) {
    // New texels for an existing image are copied in place. Without a server copy or texels, or if
    // that copy fails, the texture is created anew; a failure there returns 0 with _IsConstruct
    // still set, so the next Call tries again.
    if (_IsServer && _Texels && TransferServerTO(unit)) {
      _IsConstruct = 0;
    } else {
      if (!ConstructServerTO(unit)) return 0;
      _IsServer = 1;
    }
  }
  SetTextureObjectHandle(unit, _Target, _Name);
  // The environment belongs to the texture unit and not to the texture, so it is sent at each
  // Call.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLint>(_EnvMode));
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, _EnvColour);
  // A newly created texture has GL's default parameters and needs them sent even if none changed.
  // _IsConstruct is still set on that path, but already cleared after an in-place transfer.
  if (_IsParameter || _IsConstruct) SetServerParameter();
  _IsParameter = 0;
  _IsConstruct = 0;
  return 1;
}

// Binds without uploading or sending parameters, so the server copy must already be up to date.
void KvGLServerTextureObject::CallServerTO(unsigned unit) { SetTextureObjectHandle(unit, _Target, _Name); }

// ---- from the frame buffer

void KvGLServerTextureObject::ApplyDepthSettings() {
  if (!IsDepth(_Format)) return;
  // Depth is sampled as a plain luminance value, with comparison off. Like other texture
  // parameters, this acts on the bound texture.
  glTexParameteri(_Target, GL_DEPTH_TEXTURE_MODE_ARB, GL_LUMINANCE);
  glTexParameteri(_Target, GL_TEXTURE_COMPARE_MODE_ARB, GL_NONE);
}

int KvGLServerTextureObject::ConstructFromBufferServerTO(int x, int y, unsigned unit) {
  DestroyServerTO();
  // Keeps a later Call from replacing the captured image with client texels.
  _IsConstruct = 0;
  // The frame buffer supplies one plane, so a whole volume cannot be created from it.
  if (_Dimensions == 3 || _Dimensions == 0) return 0;
  glGenTextures(1, &_Name);
  if (!_Name) return 0;
  while (glGetError() != GL_NO_ERROR) {
  }
  SetTextureObjectHandle(unit, _Target, _Name);
  ApplyDepthSettings();
  if (_Dimensions == 1) {
    glCopyTexImage1D(_Target, 0, _Internal, x, y, static_cast<GLsizei>(Width()), 0);
  } else {
    glCopyTexImage2D(_Target, 0, _Internal, x, y, static_cast<GLsizei>(Width()), static_cast<GLsizei>(Height()), 0);
  }
  if (!CheckLevel0() || glGetError() != GL_NO_ERROR) {
    DestroyServerTO();
    return 0;
  }
  return 1;
}

int KvGLServerTextureObject::ScanBuffer(int x, int y, unsigned unit) {
  // The first capture creates the texture, and later ones copy into the existing storage.
  if (!_IsServer) {
    if (ConstructFromBufferServerTO(x, y, unit)) {
      _IsServer = 1;
      return 1;
    }
    KvError("Orvane error (T0010)");
    return 0;
  }
  // Emptied so that the value returned below reflects this copy alone.
  while (glGetError() != GL_NO_ERROR) {
  }
  SetTextureObjectHandle(unit, _Target, _Name);
  ApplyDepthSettings();
  GLsizei w = static_cast<GLsizei>(Width()), h = static_cast<GLsizei>(Height());
  if (_Dimensions == 1) glCopyTexSubImage1D(_Target, 0, 0, x, y, w);
  else if (_Dimensions == 2) glCopyTexSubImage2D(_Target, 0, 0, 0, x, y, w, h);
  else glCopyTexSubImage3D(_Target, 0, 0, 0, 0, x, y, w, h);
  _IsConstruct = 0;
  return glGetError() == GL_NO_ERROR;
}

int KvGLServerTextureObject::ScanCloneBuffer(int xOffset, int yOffset, int x, int y, int width, int height,
                                             unsigned unit) {
  if (!_IsServer) {
    // With no server copy yet, the whole texture is captured from the origin of the frame buffer,
    // and the offsets and region are not used.
    if (ConstructFromBufferServerTO(0, 0, unit)) {
      _IsServer = 1;
      return 1;
    }
    KvError("Orvane error (T0010)");
    return 0;
  }
  while (glGetError() != GL_NO_ERROR) {
  }
  SetTextureObjectHandle(unit, _Target, _Name);
  ApplyDepthSettings();
  if (_Dimensions == 1) glCopyTexSubImage1D(_Target, 0, xOffset, x, y, width);
  else if (_Dimensions == 2) glCopyTexSubImage2D(_Target, 0, xOffset, yOffset, x, y, width, height);
  _IsConstruct = 0;
  return glGetError() == GL_NO_ERROR;
}

int KvGLServerTextureObject::ScanCloneBuffer(int xOffset, int yOffset, int zOffset, int x, int y, int width,
                                             int height, unsigned unit) {
  // For a three-dimensional texture the capture below is refused, so its server copy has to come
  // from Call first. After that, zOffset selects the slice to overwrite.
  if (!_IsServer) {
    if (ConstructFromBufferServerTO(0, 0, unit)) {
      _IsServer = 1;
      return 1;
    }
    KvError("Orvane error (T0011)");
    return 0;
  }
  while (glGetError() != GL_NO_ERROR) {
  }
  SetTextureObjectHandle(unit, _Target, _Name);
  ApplyDepthSettings();
  if (_Target == GL_TEXTURE_3D) glCopyTexSubImage3D(_Target, 0, xOffset, yOffset, zOffset, x, y, width, height);
  _IsConstruct = 0;
  return glGetError() == GL_NO_ERROR;
}

// ---- release

void KvGLServerTextureObject::DestroyServerTO() {
  if (IsOpenOpenGLExtension() && _Name) {
    // A deleted texture is no longer bound anywhere.
    for (unsigned u = 0; u < _HTextureN; ++u)
      if (_HTexture[u] == _Name) _HTexture[u] = 0;
    glDeleteTextures(1, &_Name);
    _Name = 0;
  }
  _IsServer = 0;
}

// The client description stays, so the next Call rebuilds the texture. If Scan has stored a
// pointer, its texels must still be valid then.
void KvGLServerTextureObject::DestroyServer() {
  DestroyServerTO();
  _IsConstruct = 1;
  _IsParameter = 1;
}

void KvGLServerTextureObject::Destroy() {
  // An object that found the registry full has a null entry and nothing to remove.
  if (_It) SubTextureObject(_It);
  DestroyClient();
  DestroyServer();
}

void KvGLServerTextureObject::DestroyAllServerTextureObject() {
  for (Iterator n = _OT.Head(); n;) {
    // Fetched before the object is touched, so the walk does not depend on the current node
    // afterwards.
    Iterator next = n->next;
    static_cast<KvGLServerTextureObject*>(n->element)->DestroyServer();
    n = next;
  }
}

void KvGLServerTextureObject::DestroyAllTextureObject() {
  for (Iterator n = _OT.Head(); n;) {
    // Here it is essential, since Destroy removes the current node from _OT.
    Iterator next = n->next;
    static_cast<KvGLServerTextureObject*>(n->element)->Destroy();
    n = next;
  }
  _OT.Clear();
}
