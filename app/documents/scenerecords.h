// Stored records of the display client's scenes: the current 1068-byte TvScene, the older 892-byte TvSceneV0,
// the engine cameras and light sources inside them, and RGBA pixel buffers.
#pragma once

#include <cstdint>

#include "documents/byteorder.h"

constexpr uint32_t kTvSceneSize = 1068;
constexpr uint32_t kTvSceneV0Size = 892;

#pragma pack(push, 4)

struct TVCAMERAREC {     // 92 bytes (the orthographic camera has the same layout)
  uint32_t values0[9];
  uint8_t bytes36[4];
  uint32_t values40[13];
};
static_assert(sizeof(TVCAMERAREC) == 92);

struct TVCAMERAV0REC {   // 76 bytes, older cameras
  uint32_t values0[9];
  uint8_t bytes36[4];
  uint32_t values40[9];
};
static_assert(sizeof(TVCAMERAV0REC) == 76);

struct TVLIGHTREC {       // 44 bytes
  float values[11];
};
static_assert(sizeof(TVLIGHTREC) == 44);

struct TVSCENEREC {             // 1068 bytes
  int32_t size;              // +0 (1068)
  uint8_t engineFlag;        // +4
  uint8_t bytes5[3];
  uint32_t contextSlot;      // +8 the OpenGL context
  uint8_t runTime12[8];      // +12 other run-time fields
  uint32_t value20;          // +20
  uint8_t bytes24[4];        // +24 (+25: orthographic camera)
  TVCAMERAREC perspective;  // +28
  TVCAMERAREC ortho;        // +120
  uint32_t renderFlags[2];   // +212
  uint32_t values220[2];
  uint8_t bytes228[4];
  uint32_t values232[2];
  TVLIGHTREC lights[4];   // +240
  uint32_t values416[12];
  uint8_t bytes464[4];
  uint32_t values468[3];
  uint8_t bytes480[4];
  uint32_t values484[16];
  uint8_t bytes548[4];
  uint32_t values552[15];
  uint8_t bytes612[4];
  uint32_t values616[3];
  uint8_t bytes628[4];
  uint32_t values632[20];
  uint8_t bytes712[4];
  uint32_t values716[12];
  uint8_t builtFlag;         // +764 scene built
  uint8_t bytes765[3];
  uint32_t values768[2];
  uint8_t bytes776[4];
  uint32_t values780[36];
  uint8_t bytes924[4];
  uint32_t values928[5];
  uint8_t bytes948[80];
  uint8_t flags[4];          // +1028 bit-fields; a 2-bit field in bits 1-2 of +1028
  uint32_t value1032;
  int16_t value1036;
  uint8_t bytes1038[2];
  uint32_t values1040[7];
};
static_assert(sizeof(TVSCENEREC) == kTvSceneSize);
static_assert(offsetof(TVSCENEREC, lights) == 240 && offsetof(TVSCENEREC, builtFlag) == 764);
static_assert(offsetof(TVSCENEREC, flags) == 1028 && offsetof(TVSCENEREC, values1040) == 1040);

#pragma pack(pop)

extern const RECLAYOUT kLayoutAngularCamera;
extern const RECLAYOUT kLayoutAngularCameraV0;
extern const RECLAYOUT kLayoutLightSource;
extern const RECLAYOUT kLayoutTvScene;
extern const RECLAYOUT kLayoutTvSceneV0;

void Tavrel_AngularCameraConvertEndian(void* camera);
void Tavrel_AngularCameraOthoConvertEndian(void* camera);
void Tavrel_AngularCameraV0ConvertEndian(void* camera);
void Tavrel_AngularCameraV0OthoConvertEndian(void* camera);
void Tavrel_LightSourcesConvertEndian(void* light);
void Tavrel_TvSceneConvertEndian(void* scene, int direction);
void Tavrel_TvSceneV0ConvertEndian(void* scene);
void Tavrel_RGBABufferConvertEndian(void* pixels, uint32_t n);

// Clears the fields of a stored scene that only mean something while the program runs (engine flag, context and
// the other run-time bytes at +4 to +19, the built flag and the bytes beside it at +764). Works on either byte
// order. The older layout holds the same four bytes at +732: a document saved twice writes both records alike.
void Tavrel_TvSceneClearRunTime(void* scene);
void Tavrel_TvSceneV0ClearRunTime(void* scene);
