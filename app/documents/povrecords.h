// Stored records of points of view and their relatives: POV, its older layout and layer list, HYPERPOV blocks,
// folders of points of view and of layouts, working planes, projections, lens presets, object-library entries and
// view-robot data bases.
//
// Each record has a plain struct whose bytes are the record as the program holds it (32-bit slots where pointers
// were), a stored layout, and a converter that changes a record image in place between memory and stored order.
#pragma once

#include <cstdint>
#include <vector>

#include "documents/byteorder.h"
#include "documents/scenerecords.h"

#pragma pack(push, 4)

struct POVREC {                 // 388 bytes
  int32_t size;              // +0 (388)
  char name[40];             // +4
  float target[3];           // +44
  float focal;               // +56
  float distance;            // +60
  float azimuth;             // +64
  float elevation;           // +68
  float roll;                // +72
  float eye[3];              // +76
  uint32_t values88[16];     // +88
  uint32_t light[22];        // +152 light values
  float orthoScale;          // +240
  uint32_t values244[2];     // +244
  int32_t layerCount;        // +252
  uint32_t layerListSlot;    // +256 pointer slot
  uint32_t value260;         // +260
  int32_t viewKind;          // +264
  uint8_t flags[4];          // +268 bit-fields; a 2-bit field in bits 2-3 of +269
  uint32_t values272[16];    // +272
  int32_t windowMode;        // +336
  int16_t values340[4];      // +340
  int32_t renderType;        // +348
  int32_t paletteIndex;      // +352
  int16_t values356[3];      // +356
  uint8_t bytes362[2];       // +362
  uint32_t value364;         // +364
  int16_t value368;          // +368
  uint16_t bits370;          // +370 16-bit bit-field
  uint32_t values372[3];     // +372
  uint32_t dataBlockSlot;    // +384 pointer slot (data block stored apart)
};
static_assert(sizeof(POVREC) == 388);
static_assert(offsetof(POVREC, orthoScale) == 240 && offsetof(POVREC, layerCount) == 252);
static_assert(offsetof(POVREC, viewKind) == 264 && offsetof(POVREC, windowMode) == 336);
static_assert(offsetof(POVREC, renderType) == 348 && offsetof(POVREC, bits370) == 370);

constexpr uint32_t kPovSize = 388;
constexpr uint32_t kOldPovSize = 364;

struct POVFREC {                // 284 bytes: a folder of points of view or of layouts
  int32_t state;             // +0
  char name[256];            // +4
  uint8_t bytes260[4];       // +260 a byte and three bytes
  uint32_t values264[3];     // +264
  int32_t memberCount;       // +276
  uint32_t memberSlot;       // +280 pointer slot: names stored after the record
};
static_assert(sizeof(POVFREC) == 284 && offsetof(POVFREC, memberCount) == 276);
using LAYOUTFREC = POVFREC;
constexpr uint32_t kPovFolderNameSize = 40;
constexpr uint32_t kLayoutFolderNameSize = 256;

struct PLANREC {                // 80 bytes: a working plane
  int32_t size;              // 80
  char name[40];
  float origin[3];
  float axis1[3];
  float axis2[3];
};
static_assert(sizeof(PLANREC) == 80);

struct PROJREC {                // 104 bytes: a projection
  int32_t size;              // 104
  char name[40];
  float values[15];
};
static_assert(sizeof(PROJREC) == 104);

struct CLICVIEWREC {            // 52 bytes: a camera lens preset
  char name[40];
  float focal;
  float frameWidth;
  float frameHeight;
};
static_assert(sizeof(CLICVIEWREC) == 52);

struct OBJECTBIBREC {      // 504 bytes: an object-library entry
  int32_t size;              // 504
  char name[40];
  uint32_t values44[2];
  uint32_t slot52;
  POVREC pov;                   // +56
  uint8_t bytes444[4];
  uint32_t values448[3];
  int16_t values460[2];
  uint32_t values464[6];
  uint8_t bytes488[8];
  uint32_t values496[2];
};
static_assert(sizeof(OBJECTBIBREC) == 504 && offsetof(OBJECTBIBREC, pov) == 56);

#pragma pack(pop)

extern const RECLAYOUT kLayoutPOV;
extern const RECLAYOUT kLayoutOldPOV;
extern const RECLAYOUT kLayoutPOVF;
extern const RECLAYOUT kLayoutPLAN;
extern const RECLAYOUT kLayoutPROJ;
extern const RECLAYOUT kLayoutClicView;
extern const RECLAYOUT kLayoutObjectBib;

void POV_ConvertEndian(void* pov, int direction);
void POV_ConvertEndianOldPOV(void* pov, int direction);
void POV_LayerNumsConvertEndian(void* list, uint32_t n);
void POVF_ConvertEndian(void* folder);
void LAYOUTF_ConvertEndian(void* folder);
void Plan_ConvertEndian(void* planes, uint32_t n);
void Proj_ConvertEndian(void* projections, uint32_t n);
void ClicView_ConvertEndian(void* presets, uint32_t n);
void ObjectBib_ConvertEndian(void* entry, int direction);

// HYPERPOV: version (2), a POV, a TvScene and the POV's layer entries. The block must hold at least
// kHyperPovHeadSize bytes; the layer entries are converted only as far as `blockSize` holds them.
// Answers 0 when the block is too short for its head or its layer count.
constexpr uint32_t kHyperPovHeadSize = 4 + kPovSize + kTvSceneSize;  // 1460
int POV_HYPERPOVConvertEndian(void* block, uint32_t blockSize, int direction);

// A view robot's data base (an object data base): raw entries "HiPov", "ModelExtrema", "DraftingData" and
// "PaperInfo" are converted by their content. Answers 0 when the walk left the block.
int POVROBOT_Convert2BigIndian(void* block, uint32_t blockSize);
int POVROBOT_Convert2LittleIndian(void* block, uint32_t blockSize);

// The live point of view (viewpoints/pov.h) into a stored POV and back. Writing starts from `base` (a stored POV
// this program does not interpret further, or null) and sets the fields the live record carries.
struct POV;
void POV_LiveToStored(const POV& live, const uint8_t* base, uint8_t out[kPovSize]);
void POV_StoredToLive(const uint8_t in[kPovSize], POV& live);

// Plain structs to stored bytes and back.
void POV_ToStored(const POVREC& pov, uint8_t out[kPovSize]);
void POV_FromStored(const uint8_t in[kPovSize], POVREC& pov);
// An older stored point of view (364 bytes) as a record in the program's order; the fields it lacks are zero.
void POV_OldFromStored(const uint8_t in[kOldPovSize], POVREC& pov);
