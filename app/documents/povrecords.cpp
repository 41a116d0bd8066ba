/*
 * Converts points of view and the records kept with them between memory order and the stored
 * order, and copies a point of view between the live POV and its stored record. Layout tables
 * drive the in-place conversions; blocks with a variable tail or named entries get code of their
 * own. A live POV is saved by filling a POVREC in memory order and converting a copy of it, and
 * loading runs the other way. The two copying functions mirror each other field by field, so a
 * change to one needs the same change in the other.
 */
#include "documents/povrecords.h"

#include <cstring>

#include "documents/database.h"
#include "documents/docrecords.h"
#include "documents/endian.h"
#include "viewpoints/pov.h"

// Each run gives an offset, a count of elements and a conversion, and starts where the one before
// it ends: 53 words from 44 reach 256, the next offset. The shared part ends at 364, where the
// newer record continues.
#define POV_COMMON_RUNS                                                                                          \
  {0, 1, CONV_BE4, 0, nullptr}, {4, 40, CONV_RAW, 0, nullptr}, {44, 53, CONV_BE4, 0, nullptr},                   \
      {256, 4, CONV_RAW, 0, nullptr}, {260, 2, CONV_BE4, 0, nullptr}, {268, 1, CONV_BITS, 0, nullptr},           \
      {269, 1, CONV_BITS2, 2, nullptr}, {270, 2, CONV_BITS, 0, nullptr}, {272, 17, CONV_BE4, 0, nullptr},        \
      {340, 4, CONV_BE2, 0, nullptr}, {348, 2, CONV_BE4, 0, nullptr}, {356, 3, CONV_BE2, 0, nullptr},            \
      {362, 2, CONV_RAW, 0, nullptr}

ENDIAN_LAYOUT(kLayoutPOV, "POV", kPovSize, POV_COMMON_RUNS, {364, 1, CONV_BE4, 0, nullptr},
              {368, 1, CONV_BE2, 0, nullptr}, {370, 1, CONV_BITS16, 0, nullptr}, {372, 3, CONV_BE4, 0, nullptr},
              {384, 4, CONV_RAW, 0, nullptr});

ENDIAN_LAYOUT(kLayoutOldPOV, "older POV", kOldPovSize, POV_COMMON_RUNS);

ENDIAN_LAYOUT(kLayoutPOVF, "POVF", 284,
              {0, 1, CONV_BE4, 0, nullptr}, {4, 256, CONV_RAW, 0, nullptr}, {260, 4, CONV_RAW, 0, nullptr},
              {264, 4, CONV_BE4, 0, nullptr}, {280, 4, CONV_RAW, 0, nullptr});

ENDIAN_LAYOUT(kLayoutPLAN, "PLAN", 80, {0, 1, CONV_BE4, 0, nullptr}, {4, 40, CONV_RAW, 0, nullptr},
              {44, 9, CONV_BE4, 0, nullptr});

ENDIAN_LAYOUT(kLayoutPROJ, "PROJ", 104, {0, 1, CONV_BE4, 0, nullptr}, {4, 40, CONV_RAW, 0, nullptr},
              {44, 15, CONV_BE4, 0, nullptr});

ENDIAN_LAYOUT(kLayoutClicView, "ClicView", 52, {0, 40, CONV_RAW, 0, nullptr}, {40, 3, CONV_BE4, 0, nullptr});

// The point of view nested at 56 takes 388 bytes, which is why the next run starts at 444; a
// change of the POV's size moves everything after it.
ENDIAN_LAYOUT(kLayoutObjectBib, "object-library entry", 504,
              {0, 1, CONV_BE4, 0, nullptr}, {4, 40, CONV_RAW, 0, nullptr}, {44, 2, CONV_BE4, 0, nullptr},
              {52, 4, CONV_RAW, 0, nullptr}, {56, 1, CONV_SUB, 0, &kLayoutPOV}, {444, 4, CONV_RAW, 0, nullptr},
              {448, 3, CONV_BE4, 0, nullptr}, {460, 2, CONV_BE2, 0, nullptr}, {464, 6, CONV_BE4, 0, nullptr},
              {488, 8, CONV_RAW, 0, nullptr}, {496, 2, CONV_BE4, 0, nullptr});

void POV_ConvertEndian(void* pov, int direction) { Endian_Convert(pov, kLayoutPOV, direction); }
void POV_ConvertEndianOldPOV(void* pov, int direction) { Endian_Convert(pov, kLayoutOldPOV, direction); }
// A null list is accepted and left alone; n counts 4-byte layer numbers, not bytes.
void POV_LayerNumsConvertEndian(void* list, uint32_t n) {
  if (list) Endian_SwapInPlace(list, 4, n);
}
// The folder, plane, projection and preset layouts hold raw and 4-byte runs without bit fields.
// Reversing a word's bytes twice gives it back, so these functions take no direction and pass a
// fixed one.
void POVF_ConvertEndian(void* folder) { Endian_Convert(folder, kLayoutPOVF, kToFile); }
void LAYOUTF_ConvertEndian(void* folder) { Endian_Convert(folder, kLayoutPOVF, kToFile); }
void Plan_ConvertEndian(void* planes, uint32_t n) { Endian_ConvertN(planes, kLayoutPLAN, n, kToFile); }
void Proj_ConvertEndian(void* projections, uint32_t n) { Endian_ConvertN(projections, kLayoutPROJ, n, kToFile); }
void ClicView_ConvertEndian(void* presets, uint32_t n) { Endian_ConvertN(presets, kLayoutClicView, n, kToFile); }
void ObjectBib_ConvertEndian(void* entry, int direction) { Endian_Convert(entry, kLayoutObjectBib, direction); }

// Converts a head (one word, the point of view, its scene) and the layer numbers that follow it.
// Gives 0 with nothing changed when the block is null or shorter than the head, and 0 with
// everything that fits converted when the count is larger than the space behind the head.
int POV_HYPERPOVConvertEndian(void* block, uint32_t blockSize, int direction) {
  if (!block || blockSize < kHyperPovHeadSize) return 0;
  uint8_t* b = static_cast<uint8_t*>(block);
  // The layer count of the POV inside (+4 + 252) is read in memory order.
  uint32_t n = 0;
  // Going to the file, the count must be taken before the conversion reverses it; coming from the
  // file, it can be read only afterwards.
  if (direction == kToFile) n = Endian_HostWord(b, 4 + 252);
  Endian_SwapInPlace(b, 4, 1);
  POV_ConvertEndian(b + 4, direction);
  Tavrel_TvSceneConvertEndian(b + 4 + kPovSize, direction);
  if (direction == kFromFile) n = Endian_HostWord(b, 4 + 252);
  // Whole words only: 10 bytes behind the head give room for 2 layer numbers, so a count of 3
  // converts those 2 and returns 0.
  const uint32_t room = (blockSize - kHyperPovHeadSize) / 4;
  if (n > room) {
    POV_LayerNumsConvertEndian(b + kHyperPovHeadSize, room);
    return 0;
  }
  POV_LayerNumsConvertEndian(b + kHyperPovHeadSize, n);
  return 1;
}

// Handles the entries of a robot block whose data is a structure. The result says whether the name
// is one of these four, not whether the data was converted: an entry too short for its structure
// is left as it is and still gives 1.
static int RobotRawEntry(const char* name, uint8_t* data, uint32_t size, int direction) {
  if (strcmp(name, "HiPov") == 0) {
    POV_HYPERPOVConvertEndian(data, size, direction);
    return 1;
  }
  if (strcmp(name, "ModelExtrema") == 0) {
    if (size >= MODELEXTREMA_STOREDSIZE) MODEL_MODELEXTREMAConvertEndian(reinterpret_cast<MODELEXTREMA*>(data));
    return 1;
  }
  if (strcmp(name, "DraftingData") == 0) {
    // Four words from +4 are reversed and the first four bytes stay as they are, hence the minimum
    // of 20 bytes. The same swap serves both directions.
    if (size >= 20) Endian_SwapInPlace(data + 4, 4, 4);
    return 1;
  }
  if (strcmp(name, "PaperInfo") == 0) {
    if (size >= kLayoutPaperSheet.size) LAYOUT_PAPERSHEETConvertEndian(data);
    return 1;
  }
  return 0;
}

// Succeeds only when the walk accounts for exactly blockSize bytes. The conversion is done in
// place, so after a 0 the block may be partly converted.
int POVROBOT_Convert2BigIndian(void* block, uint32_t blockSize) {
  return DataBase_Convert(block, blockSize, 0, kToFile, RobotRawEntry) == blockSize ? 1 : 0;
}

int POVROBOT_Convert2LittleIndian(void* block, uint32_t blockSize) {
  return DataBase_Convert(block, blockSize, 0, kFromFile, RobotRawEntry) == blockSize ? 1 : 0;
}

// The conversion runs on the output copy, so the caller's record stays in memory order.
void POV_ToStored(const POVREC& pov, uint8_t out[kPovSize]) {
  memcpy(out, &pov, kPovSize);
  POV_ConvertEndian(out, kToFile);
}

void POV_FromStored(const uint8_t in[kPovSize], POVREC& pov) {
  uint8_t tmp[kPovSize];
  memcpy(tmp, in, kPovSize);
  POV_ConvertEndian(tmp, kFromFile);
  memcpy(&pov, tmp, kPovSize);
}

// The older record is shorter: the fields past its end come out as zero, and the older layout is
// used because there is nothing stored there to convert.
void POV_OldFromStored(const uint8_t in[kOldPovSize], POVREC& pov) {
  uint8_t tmp[kPovSize] = {};
  memcpy(tmp, in, kOldPovSize);
  POV_ConvertEndianOldPOV(tmp, kFromFile);
  memcpy(&pov, tmp, kPovSize);
}

// The live record's fields in the stored record's words. The 22 words from +152 (POVREC::light): the four light
// intensities, the ambient one, the four lights' (azimuth, elevation) pairs, the edge pen's width, a reserved word,
// then the background: kind, horizon, top and bottom colours, their two shadings and the brush.
enum : int {
  // Indexes into the 22 words, so a word's offset in the record is 152 + 4 * index: the background
  // kind, 15, lies at 212. Index 14 is the reserved word, which has no name here.
  kLightIntensity = 0, kAmbient = 4, kLightAngles = 5, kEdgePenWidth = 13, kBackKind = 15, kHorizon = 16,
  kTopColour = 17, kBottomColour = 18, kTopShade = 19, kBottomShade = 20, kBackBrush = 21,
};

// Copies the bit pattern without converting the value: 1.0f gives 0x3F800000, where a cast would
// give 1.
static uint32_t FloatBits(float v) {
  uint32_t b;
  memcpy(&b, &v, 4);
  return b;
}

static float BitsFloat(uint32_t b) {
  float v;
  memcpy(&v, &b, 4);
  return v;
}

// A sun angle kept in whole degrees: the integer part, 0 for an angle that is no number, and the nearest integer a
// word holds for one beyond them (a damaged record's fraction).
static uint32_t WholeDegrees(float v) {
  // Only a NaN differs from itself. This and the two range tests come before the cast, because
  // converting a float that does not fit an int32_t is undefined.
  if (!(v == v)) return 0;
  // As a float this limit is 2147483648, the first value too large; the next float below it,
  // 2147483520, still fits.
  if (v >= 2147483647.0f) return uint32_t(INT32_MAX);
  if (v <= -2147483648.0f) return uint32_t(INT32_MIN);
  // The cast drops the fraction towards zero: 45.9 becomes 45 and -12.7 becomes -12.
  return uint32_t(int32_t(v));
}

// When given, base is a stored record whose values survive in what the live point of view does not
// set, such as the reserved word among the lights. Without it those fields are zero.
void POV_LiveToStored(const POV& live, const uint8_t* base, uint8_t out[kPovSize]) {
  POVREC r;
  if (base) {
    POV_FromStored(base, r);
  } else {
    memset(&r, 0, sizeof r);
  }
  r.size = int32_t(kPovSize);
  memcpy(r.name, live.szName, sizeof r.name);
  r.name[39] = 0;
  r.target[0] = live.flTargetX;
  r.target[1] = live.flTargetY;
  r.target[2] = live.flTargetZ;
  r.focal = live.flFocal;
  r.distance = live.flDistance;
  r.azimuth = live.flAzimuth;
  r.elevation = live.flElevation;
  r.roll = live.flRoll;
  r.eye[0] = live.flEyeX;
  r.eye[1] = live.flEyeY;
  r.eye[2] = live.flEyeZ;
  // The derived terms of the camera, in the order the projection keeps them.
  const float derived[16] = {live.sa,    live.ca,    live.se,   live.ce,    live.sr,   live.cr,
                             live.ceca,  live.case_, live.sace, live.sesa,  live.flTanH, live.flTanV,
                             live.flHalfAngleH, live.flHalfAngleV, live.flFar, live.flNear};
  // The position in the array decides the word, so this order has to match the pointer array in
  // POV_StoredToLive.
  for (int k = 0; k < 16; ++k) r.values88[k] = FloatBits(derived[k]);
  for (int k = 0; k < 4; ++k) r.light[kLightIntensity + k] = uint32_t(live.iLightIntensity[k]);
  r.light[kAmbient] = uint32_t(live.iLightIntensity[4]);
  // The sun's pair holds integers unless the flag says it holds fractions.
  if (live.dwFlags & POV_SUNFLOAT) {
    r.light[kLightAngles] = FloatBits(live.flSunAzimuth);
    r.light[kLightAngles + 1] = FloatBits(live.flSunElevation);
  } else {
    r.light[kLightAngles] = WholeDegrees(live.flSunAzimuth);
    r.light[kLightAngles + 1] = WholeDegrees(live.flSunElevation);
  }
  for (int k = 0; k < 3; ++k) {
    // The sun has the first angle pair, so these three start at the second: k = 0 fills words 7
    // and 8, k = 2 fills 11 and 12, just before the pen width at 13.
    r.light[kLightAngles + 2 + 2 * k] = uint32_t(live.iLightAzimuth[k]);
    r.light[kLightAngles + 3 + 2 * k] = uint32_t(live.iLightElevation[k]);
  }
  r.light[kEdgePenWidth] = uint32_t(live.iPenWidth);
  r.light[kBackKind] = uint32_t(live.iBackType);
  r.light[kHorizon] = uint32_t(live.iBackPercent);
  r.light[kTopColour] = uint32_t(live.iBackColor);
  r.light[kBottomColour] = uint32_t(live.iBackColorB);
  r.light[kTopShade] = uint32_t(live.iSkyMode);
  r.light[kBottomShade] = uint32_t(live.iGroundMode);
  r.light[kBackBrush] = uint32_t(live.iBackBrush);
  r.orthoScale = live.flOrthoScale;
  r.values244[0] = FloatBits(live.flPanX);
  r.values244[1] = FloatBits(live.flPanY);
  r.viewKind = live.iViewKind;
  memcpy(r.flags, &live.dwFlags, 4);
  r.windowMode = live.iWindowMode;
  for (int k = 0; k < 4; ++k) r.values340[k] = live.rcWindow[k];
  r.renderType = live.iRenderType;
  r.paletteIndex = live.iPalette;
  // The cast keeps the 16 bits: 65535 is held as -1 and returns as 65535 through the uint16_t cast
  // on loading.
  for (int k = 0; k < 3; ++k) r.values356[k] = int16_t(live.edgeColor[k]);
  r.value364 = FloatBits(live.flDimViewScale);
  r.bits370 = live.wDisplayBits;
  // No layer list is written here, so a count or slot inherited from base would describe a list
  // that does not accompany this record.
  r.layerCount = 0;
  r.layerListSlot = 0;
  r.dataBlockSlot = 0;
  POV_ToStored(r, out);
}

void POV_StoredToLive(const uint8_t in[kPovSize], POV& live) {
  POVREC r;
  POV_FromStored(in, r);
  memcpy(live.szName, r.name, sizeof live.szName);
  live.szName[39] = 0;
  live.flTargetX = r.target[0];
  live.flTargetY = r.target[1];
  live.flTargetZ = r.target[2];
  live.flFocal = r.focal;
  live.flDistance = r.distance;
  live.flAzimuth = r.azimuth;
  live.flElevation = r.elevation;
  live.flRoll = r.roll;
  live.flEyeX = r.eye[0];
  live.flEyeY = r.eye[1];
  live.flEyeZ = r.eye[2];
  float* const derived[16] = {&live.sa,    &live.ca,    &live.se,   &live.ce,   &live.sr,    &live.cr,
                              &live.ceca,  &live.case_, &live.sace, &live.sesa, &live.flTanH, &live.flTanV,
                              &live.flHalfAngleH, &live.flHalfAngleV, &live.flFar, &live.flNear};
  for (int k = 0; k < 16; ++k) *derived[k] = BitsFloat(r.values88[k]);
  // Must precede the lights, since POV_SUNFLOAT in these flags decides how the sun's two words are
  // read.
  memcpy(&live.dwFlags, r.flags, 4);
  // Documents written before the lights and the background were stored hold zeros there: such a record gives a
  // new point of view's lights and background, as those documents were shown.
  bool lightsStored = false;
  // One non-zero word among the 22 is enough to take the whole group as stored.
  for (uint32_t v : r.light) lightsStored = lightsStored || v != 0;
  if (!lightsStored) {
    POV fresh;
    Pov_Init(&fresh);
    for (int k = 0; k < 4; ++k) r.light[kLightIntensity + k] = uint32_t(fresh.iLightIntensity[k]);
    r.light[kAmbient] = uint32_t(fresh.iLightIntensity[4]);
    // The words filled in below are whole degrees. With the flag left set, an integer 45 would be
    // read as the bits of a float close to zero.
    live.dwFlags &= ~uint32_t(POV_SUNFLOAT);
    r.light[kLightAngles] = uint32_t(int32_t(fresh.flSunAzimuth));
    r.light[kLightAngles + 1] = uint32_t(int32_t(fresh.flSunElevation));
    r.light[kEdgePenWidth] = uint32_t(fresh.iPenWidth);
  }
  for (int k = 0; k < 4; ++k) live.iLightIntensity[k] = int32_t(r.light[kLightIntensity + k]);
  live.iLightIntensity[4] = int32_t(r.light[kAmbient]);
  if (live.dwFlags & POV_SUNFLOAT) {
    live.flSunAzimuth = BitsFloat(r.light[kLightAngles]);
    live.flSunElevation = BitsFloat(r.light[kLightAngles + 1]);
  } else {
    live.flSunAzimuth = float(int32_t(r.light[kLightAngles]));
    live.flSunElevation = float(int32_t(r.light[kLightAngles + 1]));
  }
  for (int k = 0; k < 3; ++k) {
    live.iLightAzimuth[k] = int32_t(r.light[kLightAngles + 2 + 2 * k]);
    live.iLightElevation[k] = int32_t(r.light[kLightAngles + 3 + 2 * k]);
  }
  live.iPenWidth = int32_t(r.light[kEdgePenWidth]);
  live.iBackType = int32_t(r.light[kBackKind]);
  live.iBackPercent = int32_t(r.light[kHorizon]);
  live.iBackColor = int32_t(r.light[kTopColour]);
  live.iBackColorB = int32_t(r.light[kBottomColour]);
  live.iSkyMode = int32_t(r.light[kTopShade]);
  live.iGroundMode = int32_t(r.light[kBottomShade]);
  live.iBackBrush = int32_t(r.light[kBackBrush]);
  live.flOrthoScale = r.orthoScale;
  live.flPanX = BitsFloat(r.values244[0]);
  live.flPanY = BitsFloat(r.values244[1]);
  live.iViewKind = r.viewKind;
  live.iWindowMode = r.windowMode;
  for (int k = 0; k < 4; ++k) live.rcWindow[k] = r.values340[k];
  live.iRenderType = r.renderType;
  live.iPalette = r.paletteIndex;
  for (int k = 0; k < 3; ++k) live.edgeColor[k] = uint16_t(r.values356[k]);
  live.flDimViewScale = BitsFloat(r.value364);
  live.wDisplayBits = r.bits370;
}
