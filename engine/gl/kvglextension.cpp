/*
 * Reads what the current OpenGL context offers and answers queries about it from global variables.
 * KvBeginOpenGLExtension drives the work: KvSetGLExtension stores the strings, marks the table
 * entries found and classifies the renderer; then the entry points are loaded, and extensions that
 * lack theirs are unmarked. Clamp mode and texture unit limits follow, and the queried flag is set
 * last. A context must be current during this, and the query functions give meaningful answers
 * only afterwards.
 */
#include "gl/kvglextension.h"

#include <cstdio>
#include <cstring>

#include "base/kverror.h"
#include "gl/kvgl.h"
#include "gl/kvgltexture.h"

const char* _GLInfo[3] = {nullptr, nullptr, nullptr};
const char* _KvGLStrExt = nullptr;
// Zero until KvSetGLExtension runs, which matches no renderer family.
uint32_t _GLRendererFlag = 0;
// Both unit counts stay 0 when the extension that defines the limit is not reported.
int32_t _KvMaxTexUnit = 0;
int32_t _KvMaxTexUnitFP = 0;
int32_t _KvIsExtensionStencilWrap = 0;
uint32_t KV_CLAMP = GL_CLAMP;
int32_t _KvIsExtensionQueried = 0;
uint32_t _KvExtPresent[8] = {0};

// A name's place in the table is its identifier, so moving an entry changes what callers ask for.
// GL_ARB_vertex_program is group 1, entry 1: 1 | 1 << 4 = 17. Rows may be short, since the
// language fills the rest with empty names.
const char _KvExtString[8][32][64] = {
    {},
    {"GL_ARB_vertex_buffer_object", "GL_ARB_vertex_program", "GL_ARB_vertex_shader", "", "",
     "GL_EXT_compiled_vertex_array", "GL_NV_vertex_array_range", "GL_ATI_vertex_array_object", "GL_ATI_element_array",
     "GL_APPLE_vertex_array_object", "GL_APPLE_element_array", "", "GL_APPLE_vertex_array_range",
     "GL_ATI_array_rev_comps_in_4_bytes"},
    {"GL_ARB_fragment_program", "GL_ARB_fragment_shader", "", "", "", "GL_ATI_fragment_shader",
     "GL_NV_texture_shader", "", "", "", "", "GL_ARB_depth_texture", "GL_ARB_multitexture",
     "GL_ARB_texture_compression", "GL_EXT_texture_compression_s3tc", "GL_ARB_texture_cube_map", "GL_EXT_texture_lod",
     "GL_EXT_texture_lod_bias", "GL_EXT_texture_edge_clamp", "GL_SGIS_generate_mipmap",
     "GL_EXT_texture_filter_anisotropic", "GL_ARB_texture_env_combine", "GL_ARB_texture_env_dot3",
     "GL_NV_texture_env_combine4", "GL_ATIX_texture_env_combine3", "GL_NV_register_combiners",
     "GL_NV_register_combiners2", "GL_EXT_texture_rectangle", "GL_ARB_texture_border_clamp"},
    {"GL_ARB_multisample", "GL_NV_multisample_filter_hint", "GL_EXT_secondary_color", "GL_EXT_stencil_wrap",
     "GL_ATI_separate_stencil", "GL_EXT_blend_minmax", "GL_EXT_clip_volume_hint"},
    {"GL_NV_fog_distance", "GL_HP_occlusion_test", "GL_NV_occlusion_query", "GL_ARB_shader_objects",
     "GL_ARB_shading_language_100"},
    {"WGL_ARB_pbuffer", "WGL_ARB_make_current_read"},
    {"GL_APPLE_pixel_buffer"},
    {},
};

// Group and entry of an identifier; false when it names no entry.
static bool Entry(uint32_t id, unsigned& group, unsigned& entry) {
  // For 68 the group is 4 and the remaining bits are 8, so the entry is 3, GL_ARB_shader_objects.
  // The lowest set bit decides if several are set. A 32-bit identifier reaches entries 0 to 28.
  group = id & 7u;
  uint32_t bits = id >> 3;
  // __builtin_ctz is undefined for 0.
  if (!bits) return false;
  entry = static_cast<unsigned>(__builtin_ctz(bits));
  return true;
}

// Whole-token search of a space-separated extension string.
static bool HasToken(const char* list, const char* name) {
  // strstr finds an empty name at every position, and with n = 0 the loop would not advance.
  if (!list || !name || !*name) return false;
  size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
    // Both ends are checked because some names begin others: GL_NV_register_combiners also occurs
    // within GL_NV_register_combiners2.
    bool startOk = p == list || p[-1] == ' ';
    bool endOk = p[n] == ' ' || p[n] == 0;
    if (startOk && endOk) return true;
  }
  return false;
}

// A null list gives false, so settings that depend on it fall back to their defaults.
static bool HasSubstring(const char* list, const char* name) { return list && std::strstr(list, name); }

int KvIsExtension(uint32_t id) {
  unsigned group, entry;
  if (!Entry(id, group, entry)) return 0;
  return (_KvExtPresent[group] >> entry) & 1u;
}

const char* KvGetExtensionName(uint32_t id) {
  unsigned group, entry;
  if (!Entry(id, group, entry)) return nullptr;
  return _KvExtString[group][entry];
}

static const char* GLString(GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); }

// Keeps the pointers that glGetString returns, not copies. If a string is null and KvError
// returns, the rest still works: a null extension list marks nothing and a null renderer is
// classified as an empty name.
void KvSetGLExtension() {
  _GLInfo[0] = GLString(GL_VENDOR);
  if (!_GLInfo[0]) KvError("Tavrel error : (GL0001)");
  _GLInfo[1] = GLString(GL_RENDERER);
  if (!_GLInfo[1]) KvError("Tavrel error : (GL0002)");
  _GLInfo[2] = GLString(GL_VERSION);
  if (!_GLInfo[2]) KvError("Tavrel error : (GL0003)");
  _KvGLStrExt = GLString(GL_EXTENSIONS);
  if (!_KvGLStrExt) KvError("Tavrel error : (GL0004)");
  // Each word is rebuilt from the string alone, so calling this again brings back bits that
  // KvBeginOpenGLExtension had cleared.
  for (unsigned g = 0; g < 8; ++g) {
    _KvExtPresent[g] = 0;
    for (unsigned e = 0; e < 32; ++e)
      if (HasToken(_KvGLStrExt, _KvExtString[g][e])) _KvExtPresent[g] |= 1u << e;
  }
  _GLRendererFlag = KvClassifyRenderer(_GLInfo[1] ? _GLInfo[1] : "");
}

// Does nothing while the queried flag is set; KvEndOpenGLExtension clears only that flag, so the
// old results stay readable until the next run.
void KvBeginOpenGLExtension() {
  if (_KvIsExtensionQueried) return;
  KvSetGLExtension();
  KvLoadGLEntryPoints();
  // Extensions whose entry points cannot be had are treated as absent.
  if (!_KvGL.GenProgramsARB || !_KvGL.BindProgramARB || !_KvGL.ProgramStringARB || !_KvGL.DeleteProgramsARB) {
    // Vertex and fragment programs share these four entry points, so both bits go together: group
    // 1 entry 1 and group 2 entry 0.
    _KvExtPresent[1] &= ~(1u << 1);
    _KvExtPresent[2] &= ~1u;
  }
  if (!_KvGL.UseProgramObjectARB) _KvExtPresent[4] &= ~(1u << 3);
  if (!_KvGL.LockArraysEXT || !_KvGL.UnlockArraysEXT) _KvExtPresent[1] &= ~(1u << 5);
  // With linear filtering GL_CLAMP can blend the border colour in at the edges, which
  // GL_CLAMP_TO_EDGE avoids.
  KV_CLAMP = (HasSubstring(_KvGLStrExt, "GL_EXT_texture_edge_clamp") ||
              HasSubstring(_KvGLStrExt, "GL_SGIS_texture_edge_clamp"))
                 ? GL_CLAMP_TO_EDGE
                 : GL_CLAMP;
  if (HasSubstring(_KvGLStrExt, "GL_ARB_multitexture")) {
    GLint n = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &n);
    _KvMaxTexUnit = n;
  }
  // Tests the string and not the present bits, so the limit can be set even though the bit was
  // cleared above.
  if (HasSubstring(_KvGLStrExt, "GL_ARB_fragment_program")) {
    GLint n = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS_ARB, &n);
    _KvMaxTexUnitFP = n;
  }
  _KvIsExtensionStencilWrap = HasSubstring(_KvGLStrExt, "GL_EXT_stencil_wrap") ? 1 : 0;
  _KvIsExtensionQueried = 1;
}

void KvEndOpenGLExtension() { _KvIsExtensionQueried = 0; }

int IsOpenOpenGLExtension() { return _KvIsExtensionQueried; }

// ---- renderer classification

static bool Has(const char* s, const char* word) { return std::strstr(s, word) != nullptr; }

struct ModelLevel {
  const char* model;
  unsigned desktop, mobile;
};

// The first row whose model text occurs in the string wins, so row order matters when several
// could match. Without a match the level is 15.
template <size_t N>
static unsigned FirstModel(const char* s, const ModelLevel (&table)[N], bool mobile) {
  for (const ModelLevel& m : table)
    if (Has(s, m.model)) return mobile ? m.mobile : m.desktop;
  return KV_RENDERER_UNKNOWN_LEVEL;
}

// NVIDIA at level 3 becomes 0x30002. Levels must fit in four bits, as KvIsRendererVersion masks
// with 0xf0000.
static uint32_t Word(uint32_t family, unsigned level) { return family | (uint32_t(level) << 16); }

// The order of the tests decides for names that contain several keywords: NV34 is settled before
// GeForce, and GeForce before Quadro.
uint32_t KvClassifyRenderer(const char* r) {
  if (!r) r = "";
  if (Has(r, "NV34")) return Word(KV_RENDERER_NVIDIA, 3);
  if (const char* g = std::strstr(r, "GeForce")) {
    bool mobile = Has(r, "Go") || Has(r, "go") || Has(r, "GO");
    // GeForce has seven letters, so c is the character right after it, or the terminator. In
    // "GeForce4 MX 440", c is '4' and d is 'M', which gives level 2 on a desktop.
    char c = g[7];
    char d = (c && g[8]) ? g[9] : 0;  // two places after c, never past the end
    unsigned level = KV_RENDERER_UNKNOWN_LEVEL;
    if (c == ' ') {
      static const ModelLevel fx[] = {
          {"5200", 3, 2}, {"5500", 4, 3}, {"5600", 4, 3}, {"5700", 5, 4}, {"5800", 5, 4}};
      static const ModelLevel later[] = {{"6100", 5, 4}, {"6200", 5, 4}, {"6600", 6, 5}, {"6800", 6, 5},
                                         {"7300", 6, 5}, {"7600", 7, 6}, {"7800", 7, 6}, {"7900", 7, 6}};
      level = Has(r, "FX") ? FirstModel(r, fx, mobile) : FirstModel(r, later, mobile);
    } else if (c == '2') {
      level = mobile ? 1 : (d == 'M' ? 1 : 2);
    } else if (c == '3') {
      level = mobile ? 2 : 3;
    } else if (c == '4') {
      level = mobile ? (d == 'M' ? 1 : 3) : (d == 'M' ? 2 : 4);
    }
    return Word(KV_RENDERER_NVIDIA, level);
  }
  if (Has(r, "Rage")) return Word(KV_RENDERER_RAGE, 1);
  if (const char* rad = std::strstr(r, "Radeon")) {
    bool mobile = Has(rad, "Mobility") || Has(rad, "mobility") || Has(rad, "MOBILITY");
    static const ModelLevel radeon[] = {
        {"7000", 2, 1},  {"7200", 2, 1},  {"7500", 2, 1},  {"8500", 3, 2},  {"9000", 4, 3},  {"9100", 4, 3},
        {"9200", 4, 3},  {"9250", 4, 3},  {"9500", 4, 3},  {"9550", 4, 3},  {"9600", 5, 4},  {"9700", 5, 4},
        {"9800", 5, 4},  {"X200", 4, 3},  {"X300", 4, 3},  {"X500", 5, 4},  {"X600", 6, 5},  {"X700", 6, 5},
        {"X740", 6, 5},  {"X800", 6, 5},  {"X850", 6, 5},  {"X1300", 6, 5}, {"X1400", 6, 5}, {"X1500", 7, 6},
        {"X1600", 7, 6}, {"X1700", 7, 6}, {"X1800", 7, 6}, {"X1900", 7, 6}, {"X1950", 7, 6}, {"2400", 7, 5},
        {"2600", 8, 6}};
    // The search starts at "Radeon", so digits earlier in the string cannot match: "Radeon 9700
    // PRO" gives level 5.
    return Word(KV_RENDERER_RADEON, FirstModel(rad, radeon, mobile));
  }
  if (const char* q = std::strstr(r, "Quadro")) {
    unsigned level = 1;
    // q[6] is the character after "Quadro"; q[7] is read only when q[6] is 'F', so the reads never
    // pass the terminator.
    if (Has(q, " DCC")) level = 3;
    else if (q[6] == '2') level = 2;
    else if (q[6] == '4') level = 4;
    else if (q[6] == 'F' && q[7] == 'X') level = 5;
    return Word(KV_RENDERER_NVIDIA, level);
  }
  if (Has(r, "TNT")) return Word(KV_RENDERER_TNT, 1);
  return Word(KV_RENDERER_OTHER, KV_RENDERER_UNKNOWN_LEVEL);
}

// The mask may combine several families; the result is the matching bits, not 0 or 1.
uint32_t KvIsRendererVendor(uint32_t mask) { return _GLRendererFlag & mask; }

int KvIsRendererFamily(uint32_t family) { return (_GLRendererFlag & 0xffffu) == family; }

// Expects the level already shifted, so level 3 is asked for as 0x30000.
int KvIsRendererVersion(uint32_t levelShifted) { return (_GLRendererFlag & 0xf0000u) == levelShifted; }

// glGetError hands out and clears one recorded error per call, so further errors need further
// calls. Returns the code, or 0 when there was none.
int KvScanGLError(const char* prefix) {
  GLenum e = glGetError();
  if (e == GL_NO_ERROR) return 0;
  const char* name;
  switch (e) {
    case GL_INVALID_ENUM: name = "Invalid Enum"; break;
    case GL_INVALID_VALUE: name = "Invalid Value"; break;
    case GL_INVALID_OPERATION: name = "Invalid Operation"; break;
    case GL_STACK_OVERFLOW: name = "Stack Overflow"; break;
    case GL_STACK_UNDERFLOW: name = "Stack Underflow"; break;
    case GL_OUT_OF_MEMORY: name = "Out Of Memory"; break;
    case GL_TABLE_TOO_LARGE: name = "Table Too Large"; break;
    default: name = "Unknown Error"; break;
  }
  std::printf("\n%s%s\n", prefix ? prefix : "", name);
  // Flushed so that the message is out even if the program stops soon after.
  std::fflush(stdout);
  return static_cast<int>(e);
}

int tvIsTextureFormatAvailable(uint32_t format) { return KvGLServerTextureObject::IsFormat(format); }

void ___IsVTAcc0() {}
void ___IsVTAcc1() {}
