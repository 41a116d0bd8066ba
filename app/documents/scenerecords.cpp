/*
 * Converts stored scene records between host and file byte order and blanks their run-time fields.
 * Each layout table lists spans as offset, count and conversion kind, and Endian_Convert walks the
 * record with it. A scene is converted in two layers: its own table first, with the embedded
 * cameras marked raw, then the camera tables on those spans. Light records get their own pass in
 * the current layout but are part of the scene table in the older one. The functions change the
 * record in place and keep no state, so a second call on the same record swaps it again.
 */
#include "documents/scenerecords.h"

#include <cstddef>
#include <cstring>

static constexpr uint32_t kTvSceneLights = 4;
static constexpr uint32_t kTvSceneV0CameraAt = 28;  // the perspective camera, the orthographic one after it
// Tavrel_TvSceneConvertEndian steps through the lights by sizeof(TVLIGHTREC), so their number and
// size must fill the array exactly: 4 * 44 = 176 bytes, the raw span at +240.
static_assert(sizeof(TVSCENEREC::lights) == kTvSceneLights * sizeof(TVLIGHTREC));
// The two cameras must touch: 28 + 92 = 120 and 120 + 92 = 212, so the single raw span of 184
// bytes at +28 covers both and nothing else.
static_assert(offsetof(TVSCENEREC, ortho) == offsetof(TVSCENEREC, perspective) + sizeof(TVCAMERAREC));

// The spans leave no gap: 9 words end at 36, 4 raw bytes at 40, and 13 words at 92.
ENDIAN_LAYOUT(kLayoutAngularCamera, "TVCAMERAREC", 92,
              {0, 9, CONV_BE4, 0, nullptr}, {36, 4, CONV_RAW, 0, nullptr}, {40, 13, CONV_BE4, 0, nullptr});

ENDIAN_LAYOUT(kLayoutAngularCameraV0, "TVCAMERAV0REC", 76,
              {0, 9, CONV_BE4, 0, nullptr}, {36, 4, CONV_RAW, 0, nullptr}, {40, 9, CONV_BE4, 0, nullptr});

ENDIAN_LAYOUT(kLayoutLightSource, "TVLIGHTREC", 44, {0, 11, CONV_BE4, 0, nullptr});

// The scenes' cameras and light records are left as they are by the scenes' tables: their own converters take
// them.
ENDIAN_LAYOUT(kLayoutTvScene, "TvScene", kTvSceneSize,
              {0, 1, CONV_BE4, 0, nullptr}, {4, 16, CONV_RAW, 0, nullptr}, {20, 1, CONV_BE4, 0, nullptr},
              {24, 4, CONV_RAW, 0, nullptr}, {28, 184, CONV_RAW, 0, nullptr}, {212, 4, CONV_BE4, 0, nullptr},
              {228, 4, CONV_RAW, 0, nullptr}, {232, 2, CONV_BE4, 0, nullptr},
              {240, 176, CONV_RAW, 0, nullptr}, {416, 12, CONV_BE4, 0, nullptr},
              {464, 4, CONV_RAW, 0, nullptr}, {468, 3, CONV_BE4, 0, nullptr}, {480, 4, CONV_RAW, 0, nullptr},
              {484, 16, CONV_BE4, 0, nullptr}, {548, 4, CONV_RAW, 0, nullptr}, {552, 15, CONV_BE4, 0, nullptr},
              {612, 4, CONV_RAW, 0, nullptr}, {616, 3, CONV_BE4, 0, nullptr}, {628, 4, CONV_RAW, 0, nullptr},
              {632, 20, CONV_BE4, 0, nullptr}, {712, 4, CONV_RAW, 0, nullptr}, {716, 12, CONV_BE4, 0, nullptr},
              {764, 4, CONV_RAW, 0, nullptr}, {768, 2, CONV_BE4, 0, nullptr}, {776, 4, CONV_RAW, 0, nullptr},
              {780, 36, CONV_BE4, 0, nullptr}, {924, 4, CONV_RAW, 0, nullptr}, {928, 5, CONV_BE4, 0, nullptr},
              {948, 80, CONV_RAW, 0, nullptr}, {1028, 1, CONV_BITS2, 1, nullptr}, {1029, 3, CONV_BITS, 0, nullptr},
              {1032, 1, CONV_BE4, 0, nullptr}, {1036, 1, CONV_BE2, 0, nullptr}, {1038, 2, CONV_RAW, 0, nullptr},
              {1040, 7, CONV_BE4, 0, nullptr});

// Here the lights are not raw. The run of 58 words at +200 takes in 2 words, the four lights (44
// words) and 12 more words, ending at 200 + 232 = 432.
ENDIAN_LAYOUT(kLayoutTvSceneV0, "TvSceneV0", kTvSceneV0Size,
              {0, 1, CONV_BE4, 0, nullptr}, {4, 16, CONV_RAW, 0, nullptr}, {20, 1, CONV_BE4, 0, nullptr},
              {24, 4, CONV_RAW, 0, nullptr}, {28, 152, CONV_RAW, 0, nullptr}, {180, 4, CONV_BE4, 0, nullptr},
              {196, 4, CONV_RAW, 0, nullptr}, {200, 58, CONV_BE4, 0, nullptr}, {432, 4, CONV_RAW, 0, nullptr},
              {436, 3, CONV_BE4, 0, nullptr}, {448, 4, CONV_RAW, 0, nullptr}, {452, 16, CONV_BE4, 0, nullptr},
              {516, 4, CONV_RAW, 0, nullptr}, {520, 15, CONV_BE4, 0, nullptr}, {580, 4, CONV_RAW, 0, nullptr},
              {584, 3, CONV_BE4, 0, nullptr}, {596, 4, CONV_RAW, 0, nullptr}, {600, 20, CONV_BE4, 0, nullptr},
              {680, 4, CONV_RAW, 0, nullptr}, {684, 12, CONV_BE4, 0, nullptr}, {732, 4, CONV_RAW, 0, nullptr},
              {736, 2, CONV_BE4, 0, nullptr}, {744, 4, CONV_RAW, 0, nullptr}, {748, 36, CONV_BE4, 0, nullptr});

void Tavrel_AngularCameraConvertEndian(void* camera) { Endian_Convert(camera, kLayoutAngularCamera, kToFile); }
void Tavrel_AngularCameraOthoConvertEndian(void* camera) { Endian_Convert(camera, kLayoutAngularCamera, kToFile); }
void Tavrel_AngularCameraV0ConvertEndian(void* camera) { Endian_Convert(camera, kLayoutAngularCameraV0, kToFile); }
void Tavrel_AngularCameraV0OthoConvertEndian(void* camera) {
  Endian_Convert(camera, kLayoutAngularCameraV0, kToFile);
}
void Tavrel_LightSourcesConvertEndian(void* light) { Endian_Convert(light, kLayoutLightSource, kToFile); }
// The direction reaches only the scene's own table, which has the bit-field entries. The camera
// and light tables hold just four-byte and raw entries and are run with kToFile either way.
void Tavrel_TvSceneConvertEndian(void* scene, int direction) {
  uint8_t* s = static_cast<uint8_t*>(scene);
  Endian_Convert(s, kLayoutTvScene, direction);
  Tavrel_AngularCameraConvertEndian(s + offsetof(TVSCENEREC, perspective));
  Tavrel_AngularCameraOthoConvertEndian(s + offsetof(TVSCENEREC, ortho));
  for (uint32_t i = 0; i < kTvSceneLights; ++i)
    Tavrel_LightSourcesConvertEndian(s + offsetof(TVSCENEREC, lights) + i * sizeof(TVLIGHTREC));
}

// No loop over the lights follows, because the scene table has swapped them already and another
// pass would undo it. The second camera starts at 28 + 76 = 104.
void Tavrel_TvSceneV0ConvertEndian(void* scene) {
  uint8_t* s = static_cast<uint8_t*>(scene);
  Endian_Convert(s, kLayoutTvSceneV0, kToFile);
  Tavrel_AngularCameraV0ConvertEndian(s + kTvSceneV0CameraAt);
  Tavrel_AngularCameraV0OthoConvertEndian(s + kTvSceneV0CameraAt + sizeof(TVCAMERAV0REC));
}
void Tavrel_RGBABufferConvertEndian(void* pixels, uint32_t n) { Endian_SwapInPlace(pixels, 4, n); }

void Tavrel_TvSceneClearRunTime(void* scene) {
  uint8_t* s = static_cast<uint8_t*>(scene);
  memset(s + 4, 0, 16);
  memset(s + 764, 0, 4);
}

void Tavrel_TvSceneV0ClearRunTime(void* scene) {
  uint8_t* s = static_cast<uint8_t*>(scene);
  memset(s + 4, 0, 16);
  memset(s + 764 - 32, 0, 4);  // the fields of +212 onwards lie 32 bytes earlier in the older layout
}
