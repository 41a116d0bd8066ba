// Stored records of the other document tables: layer combinations, image-pool entries, desk objects, paper-space
// layouts with their sheets, print data and views, the metrics record, notebook run styles and text, palettes and
// colour tables, user pens, variables, user scales and work sessions.
#pragma once

#include <cstdint>

#include "documents/byteorder.h"

#pragma pack(push, 4)

struct COMBINAISONREC {         // 64 bytes: a layer combination
  int32_t size;              // +0 (64)
  char name[40];             // +4
  int32_t layerCount;        // +44
  uint32_t layerListSlot;    // +48 pointer slot
  int32_t scope;             // +52 (505 for combinations made from older records)
  int16_t iconY;             // +56
  int16_t iconX;             // +58
  uint8_t state;             // +60 bit-field byte
  uint8_t buildingType;      // +61
  uint8_t runTime[2];        // +62 stored as zero
};
static_assert(sizeof(COMBINAISONREC) == 64);

struct DESKOBJECTREC {          // 36 bytes
  uint8_t runTime[8];        // +0
  int16_t y, x;              // +8
  float scale;               // +12
  int16_t height, width;     // +16
  uint32_t kind;             // +20 'BIBO', 'BLOK', 'BUTN', 'IMAG', 'PALO'
  uint32_t value;            // +24
  uint32_t payloadSize;      // +28
  uint32_t payloadSlot;      // +32 pointer slot
};
static_assert(sizeof(DESKOBJECTREC) == 36);

struct PRINTDATAREC {  // 64 bytes
  uint8_t bytes0[16];
  int16_t values16[8];
  double values32[2];
  uint32_t values48[4];
};
static_assert(sizeof(PRINTDATAREC) == 64);

struct PAPERSHEETREC {   // 152 bytes
  double values0[8];
  uint32_t values64[2];
  double values72[2];
  PRINTDATAREC printData;  // +88
};
static_assert(sizeof(PAPERSHEETREC) == 152);

struct LAYOUTREC {              // 492 bytes: a paper-space layout
  int32_t size;              // +0
  uint8_t namePage[268];     // +4 name and page data
  int16_t page272[4];        // +272 stored as four 16-bit numbers
  double page280;            // +280 and a 64-bit float
  double values288[2];       // +288
  PAPERSHEETREC sheet;   // +304
  uint32_t draftLayerSlot;   // +456
  int32_t viewCount;         // +460
  uint8_t bytes464[8];       // +464 view array slot and a value
  uint8_t flags;             // +472 bit 0: modified (stored clear)
  uint8_t bytes473[19];
};
static_assert(sizeof(LAYOUTREC) == 492 && offsetof(LAYOUTREC, sheet) == 304 && offsetof(LAYOUTREC, flags) == 472);

struct LAYOUTVIEWREC {         // 440 bytes: a view of a layout
  uint32_t values0[3];
  uint8_t bytes12[4];
  int16_t values16[3];
  uint8_t bytes22[2];
  uint32_t values24[3];
  int16_t values36[3];
  uint8_t bytes42[350];
  uint32_t values392[2];
  double values400[4];
  uint8_t bytes432[4];
  int16_t values436[2];
};
static_assert(sizeof(LAYOUTVIEWREC) == 440);

struct METRICSREC {             // 128 bytes
  int32_t worldUnitCode;     // +0
  uint8_t convertModele, metricDisplay, footInchType, decimalFract;  // +4
  double screenHRes, hCorrector, screenVRes, vCorrector;             // +8
  double povScale, hPixPerCm, vPixPerCm, modelUnitToCm;              // +40
  double reserved[2];                                                // +72
  double calcPixH, calcPixV, originX, originY, cotationViewScale;    // +88
};
static_assert(sizeof(METRICSREC) == 128 && offsetof(METRICSREC, cotationViewScale) == 120);

struct RUNSTYLEREC {    // 280 bytes: the style of one notebook text run
  uint8_t fontName[256];     // length-prefixed
  int32_t size;              // fixed point
  uint16_t red, green, blue;
  uint16_t values266[3];
  uint8_t italic, bold, underline, strike, zero276, zero277, hasURL, hasPOVLink;
};
static_assert(sizeof(RUNSTYLEREC) == 280);

struct PALETTEREC {             // 48 bytes
  int32_t size;              // 48
  uint32_t handleSlot;       // +4
  char name[40];             // +8
};
static_assert(sizeof(PALETTEREC) == 48);

struct PALETTEENTRYREC {        // 4 bytes
  uint8_t red, green, blue, flags;
};

struct VARIABLEREC {            // 52 bytes
  uint32_t kind;
  char name[40];
  float value;
  uint32_t flagWord;         // 1 built-in, 0 document variable; stored as held
};
static_assert(sizeof(VARIABLEREC) == 52);

struct USERSCALEREC {           // 8 bytes (user pen entries have the same shape)
  uint8_t flag;              // 1 the user's own scale, 0 a document scale
  uint8_t pad[3];
  float value;
};
static_assert(sizeof(USERSCALEREC) == 8);

struct WORKSESSIONREC {         // 56 bytes
  double start;              // seconds since 2001
  double total;              // seconds
  char operatorName[40];
};
static_assert(sizeof(WORKSESSIONREC) == 56);

#pragma pack(pop)

constexpr uint32_t kMetricsSize = 128;

extern const RECLAYOUT kLayoutCombinaison;
extern const RECLAYOUT kLayoutCombinaisonOld1;
extern const RECLAYOUT kLayoutImagePool;
extern const RECLAYOUT kLayoutDeskObjectToFile;
extern const RECLAYOUT kLayoutDeskObjectFromFile;
extern const RECLAYOUT kLayoutPrintData;
extern const RECLAYOUT kLayoutPaperSheet;
extern const RECLAYOUT kLayoutLayout;
extern const RECLAYOUT kLayoutLayoutView;
extern const RECLAYOUT kLayoutMetrics;
extern const RECLAYOUT kLayoutRunStyle;
extern const RECLAYOUT kLayoutPalette;
extern const RECLAYOUT kLayoutVariable;
extern const RECLAYOUT kLayoutUserScale;
extern const RECLAYOUT kLayoutWorkSession;
extern const RECLAYOUT kLayoutOldWorkSession;

void Combinaison_COMBINAISONConvertIndian(void* combination);
void Combinaison_PCOMBINAISON_OLD1ConvertIndian(void* combination);
void ImagePool_ConvertEndian(void* entry);
void ObjOnDesk_DeskObjectConvertEndian(void* object);
void ObjOnDesk_DeskObjectConvertBigToHostEndian(void* object);
void LAYOUT_PAPERSHEETConvertEndian(void* sheet);
void LAYOUT_DOCUMENTPRINTDATAConvertEndian(void* data);
void LAYOUT_LayoutConvertEndian(void* layout);
void LAYOUT_ViewConvertEndian(void* view);
void METRICS_ConvertEndian(void* metrics);
void NoteBook_CALEPIN_RUNSTYLEConvertIndian(void* style);
void NoteBook_UniCodeStringConvertIndian(void* text, uint32_t n);
void Palette_ConvertEndian(void* palettes, uint32_t n);
void Variable_ConvertEndian(void* variables, uint32_t n);

// Mac colour table behind a handle of `blockSize` bytes: the 8-byte header, then (size + 1) entries of four
// 16-bit numbers. The entries are converted only as far as the block holds them; 0 when they did not fit. A table
// whose size reads 0x7FFF or more is left alone (0).
void Pal_ColorTableConvertEndian(void* table);
int Pal_ClutConvertEndian(void* table, uint32_t blockSize, int direction);

// The user pen table: a 32-bit count that is not touched, then n entries of 8 bytes.
void UserPenSize_ConvertEndian(void* table, uint32_t n);

// Work-session tables: a 32-bit count then sessions of 56 bytes (16 for the older table). Sessions are converted
// only as far as `blockSize` holds them; 0 when the count did not fit.
int WorkSession_ConvertLITTLEtoBIGEndian(void* table, uint32_t blockSize);
int WorkSession_ConvertBIGtoLITTLEEndian(void* table, uint32_t blockSize);
int WorkSession_ConvertOLDBIGtoLITTLEEndian(void* table, uint32_t blockSize);
