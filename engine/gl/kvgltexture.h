// Textures: 1D, 2D or 3D textures of power-of-two sizes, or 2D rectangle textures of any size, described by a
// texel format word. The texels stay the caller's; the OpenGL texture is made at the first use and re-filled when
// new texels are scanned. A texture can also be filled from the frame buffer.
#pragma once

#include <cstdint>

#include "gl/kvglserver.h"

// Texel format word: layout in bits 0 to 5, component type in bits 6 to 10, source order in bits 16 to 19.
enum : uint32_t {
  KV_TEX_RGB = 1,
  KV_TEX_RGBA = 2,
  KV_TEX_ALPHA = 3,
  KV_TEX_LUMINANCE = 4,
  KV_TEX_LUMINANCE_ALPHA = 5,
  KV_TEX_DEPTH = 6,
  KV_TEX_TYPE_SHIFT = 6,
  KV_TEX_ORDER_SHIFT = 16,
  KV_TEX_BGRA_UBYTE_RGBA = 0x40042,
};

// Sample grids a texture can be made from: samples, channels, sizes and a margin of cells on each side.
template <class T>
struct KvxGrid1D {
  T* samples;
  uint16_t channels, size, margin;
};
template <class T>
struct KvxGrid2D {
  T* samples;
  uint16_t channels, sizeX, sizeY, margin;
};
template <class T>
struct KvxGrid3D {
  T* samples;
  uint16_t channels, sizeX, sizeY, sizeZ, margin;
};
// An untyped grid: element kind 1 signed integer, 2 unsigned integer, 3 float, and its size in bytes.
struct KvxGrid {
  void* samples;
  uint16_t kind, elementSize, dimensions, channels;
  uint32_t size[3];
};

class KV_API KvGLServerTextureObject : public KvGLServerObject {
 public:
  KvGLServerTextureObject();
  ~KvGLServerTextureObject() override;

  static int IsFormat(uint32_t format);
  static uint32_t GetTexelSize(uint32_t format);
  static uint32_t GetTexelFormat(uint32_t dimensions, uint32_t format, GLenum& target, GLenum& internal,
                                 GLenum& pixelFormat, GLenum& type);

  int ConstructPow2(uint32_t dimensions, const uint8_t* logSizes, uint32_t border, uint32_t format);
  int Construct(uint32_t dimensions, const uint16_t* sizes, uint32_t border, uint32_t format);
  int SetTMapPow2(uint32_t dimensions, uint32_t format);
  int SetTMap(uint32_t dimensions, uint32_t format);

  int Construct(KvxGrid1D<unsigned char>& g);
  int Construct(KvxGrid1D<unsigned short>& g);
  int Construct(KvxGrid1D<uint32_t>& g);
  int Construct(KvxGrid1D<float>& g);
  int Construct(KvxGrid2D<unsigned char>& g);
  int Construct(KvxGrid2D<unsigned short>& g);
  int Construct(KvxGrid2D<uint32_t>& g);
  int Construct(KvxGrid2D<float>& g);
  int Construct(KvxGrid3D<unsigned char>& g);
  int Construct(KvxGrid3D<unsigned short>& g);
  int Construct(KvxGrid3D<uint32_t>& g);
  int Construct(KvxGrid3D<float>& g);
  int Construct(KvxGrid& g);

  int Scan(const void* texels);
  // How the texture combines with the fragment colour (0x100000 replace, 0x400000 modulate, 0x200000 decal,
  // 0x800000 blend, with `colour` the environment colour when given) and how its coordinates wrap (per coordinate
  // clamp, repeat or border clamp: s 0x100/0x200/0x400, t 0x800/0x1000/0x2000, r 0x4000/0x8000/0x10000). Both
  // only record the choice; it reaches OpenGL when the texture is next bound.
  void SetOp(uint32_t flags, const float* colour);
  void SetWrap(uint32_t flags);
  // Linear filtering for minification and magnification.
  void SetLinear();
  void DestroyClient();

  int Call(unsigned unit);
  int ConstructServerTO(unsigned unit);
  int TransferServerTO(unsigned unit);
  void SetServerParameter();
  void CallServerTO(unsigned unit);
  void Begin() {}
  void End() {}

  int ConstructFromBufferServerTO(int x, int y, unsigned unit);
  int ScanBuffer(int x, int y, unsigned unit);
  int ScanCloneBuffer(int xOffset, int yOffset, int x, int y, int width, int height, unsigned unit);
  int ScanCloneBuffer(int xOffset, int yOffset, int zOffset, int x, int y, int width, int height, unsigned unit);

  void DestroyServerTO();
  void DestroyServer();
  void Destroy();
  void SuperDestroy() override { Destroy(); }
  void SuperDestroyServer() override { DestroyServer(); }
  void SuperDestroyClient() override { DestroyClient(); }

  static void DestroyAllServerTextureObject();
  static void DestroyAllTextureObject();

  int IsTransparent() const { return _IsTransparent; }
  uint32_t Width() const;
  uint32_t Height() const;
  uint32_t Depth() const;

  int32_t _IsPow2;
  const void* _Texels;
  uint8_t _Dimensions;
  uint8_t _Log[3];
  uint16_t _Sizes[3];
  uint8_t _Border;
  uint32_t _TexelCount;
  uint32_t _TexelBytes;
  uint32_t _Format;
  int32_t _IsTransparent;
  GLenum _Target, _Internal, _PixelFormat, _PixelType;
  GLenum _MinFilter, _MagFilter;
  GLenum _WrapS, _WrapT, _WrapR;
  float _BorderColour[4];
  GLenum _EnvMode;
  float _EnvColour[4];
  int32_t _IsConstruct;
  int32_t _IsParameter;
  int32_t _IsServer;
  GLuint _Name;
  Iterator _It;

 private:
  int Formats(uint32_t format);
  void Defaults();
  void ApplyDepthSettings();
  int CheckLevel0();
  template <class G>
  int FromGrid(G& g, uint32_t dims, const uint32_t* sizes, uint32_t typeValue);
};
