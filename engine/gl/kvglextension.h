// What the OpenGL implementation offers: its strings, the renderer's family and level, the extensions of the
// engine's table (asked for by a compact identifier) and a few limits. Read once when the engine starts.
#pragma once

#include <cstdint>

#include "base/kvapi.h"

// Extension identifiers: bits 0 to 2 the group, bit 3 + k entry k of the group.
enum : uint32_t {
  KV_EXT_VERTEX_BUFFER_OBJECT = 9,
  KV_EXT_FRAGMENT_PROGRAM = 10,
  KV_EXT_VERTEX_PROGRAM = 17,
  KV_EXT_SHADER_OBJECTS = 68,
  KV_EXT_COMPILED_VERTEX_ARRAY = 257,
  KV_EXT_CLIP_VOLUME_HINT = 515,
  KV_EXT_APPLE_VERTEX_ARRAY_OBJECT = 4097,
  KV_EXT_APPLE_VERTEX_ARRAY_RANGE = 32769,
  KV_EXT_ATI_REV_COMPS = 65537,
  KV_EXT_MULTITEXTURE = (1u << 15) | 2,
  KV_EXT_TEXTURE_EDGE_CLAMP = (1u << 21) | 2,
  KV_EXT_TEXTURE_CUBE_MAP = (1u << 18) | 2,
  KV_EXT_TEXTURE_RECTANGLE = 0x40000002,
  KV_EXT_TEXTURE_BORDER_CLAMP = 0x80000002,
  KV_EXT_STENCIL_WRAP = (1u << 6) | 3,
};

enum : uint32_t {
  KV_RENDERER_TNT = 0x0001,
  KV_RENDERER_NVIDIA = 0x0002,
  KV_RENDERER_RAGE = 0x0010,
  KV_RENDERER_RADEON = 0x0020,
  KV_RENDERER_OTHER = 0x8000,
  KV_RENDERER_UNKNOWN_LEVEL = 15,
};

extern KV_API const char* _GLInfo[3];  // vendor, renderer, version
extern KV_API const char* _KvGLStrExt;
extern KV_API uint32_t _GLRendererFlag;
extern KV_API int32_t _KvMaxTexUnit;
extern KV_API int32_t _KvMaxTexUnitFP;
extern KV_API int32_t _KvIsExtensionStencilWrap;
extern KV_API uint32_t KV_CLAMP;
extern KV_API int32_t _KvIsExtensionQueried;
extern KV_API const char _KvExtString[8][32][64];
// Which entries of the table the implementation offers, one word of bits per group; filled at start.
extern KV_API uint32_t _KvExtPresent[8];

KV_API void KvBeginOpenGLExtension();
KV_API void KvEndOpenGLExtension();
KV_API int IsOpenOpenGLExtension();
KV_API void KvSetGLExtension();
KV_API int KvIsExtension(uint32_t id);
KV_API const char* KvGetExtensionName(uint32_t id);
// The renderer word for a renderer name: family in bits 0 to 15, level in bits 16 to 19.
KV_API uint32_t KvClassifyRenderer(const char* renderer);
KV_API uint32_t KvIsRendererVendor(uint32_t mask);
KV_API int KvIsRendererFamily(uint32_t family);
KV_API int KvIsRendererVersion(uint32_t levelShifted);
KV_API int KvScanGLError(const char* prefix);

extern "C" {
TAVREL_API int tvIsTextureFormatAvailable(uint32_t format);
TAVREL_API void ___IsVTAcc0();
TAVREL_API void ___IsVTAcc1();
}
