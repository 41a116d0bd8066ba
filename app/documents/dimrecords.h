// Stored records of dimensions: the dimension record, its parts and type extensions, node coordinates in blocs,
// vector patterns of its data base, dimension styles and line types.
#pragma once

#include <cstdint>

#include "documents/byteorder.h"

constexpr uint32_t kCotationSize = 76;
constexpr uint32_t kEditLineSize = 80;
constexpr uint32_t kDimStyleSize = 1004;
constexpr uint32_t kPicturePartSize = 172;
constexpr uint32_t kVectPatHeadSize = 60;
constexpr uint32_t kVectPatLineSize = 92;

#pragma pack(push, 4)

struct EDITLINEREC {            // 80 bytes: a line type
  float dashes[16];
  int32_t dashCount;         // +64
  uint32_t values68[3];
};
static_assert(sizeof(EDITLINEREC) == kEditLineSize);

struct COTATIONREC {            // 76 bytes
  int32_t size;              // 76
  int32_t type;              // 0 to 12
  int32_t viewCode;
  float textOffset[3];
  int32_t screen[8];         // four points as x, y pairs
  int32_t nodeCount;         // +56
  uint32_t nodeListSlot;     // +60
  uint32_t dataSlot;         // +64
  uint8_t flags, pad[3];     // +68
  uint32_t dataBaseSlot;     // +72
};
static_assert(sizeof(COTATIONREC) == kCotationSize);

struct DIMSTYLEREC {            // 1004 bytes
  int32_t size;              // 1004
  char name[40];             // +4
  uint8_t keep;              // +44
  uint8_t pad45[3];
  int32_t dimensionType;     // +48
  uint8_t body[952];         // +52, converted by the type's runs; the text pointer slot lies at +112
};
static_assert(sizeof(DIMSTYLEREC) == kDimStyleSize);

#pragma pack(pop)

extern const RECLAYOUT kLayoutCotation;
extern const RECLAYOUT kLayoutTextPart;
extern const RECLAYOUT kLayoutEditLine;
extern const RECLAYOUT kLayoutDesignPart;
extern const RECLAYOUT kLayoutFillPart;
extern const RECLAYOUT kLayoutPicturePart;

void Cotation_BaseConvertIndian(void* dimension);
void Cotation_E_TCOTEConvertIndian(void* part);
void Cotation_EDITLINEConvertIndian(void* line);
void EditLine_ConvertEndian(void* lines, uint32_t n);
void Cotation_E_DESIGNConvertIndian(void* part);
void Cotation_E_FILLConvertIndian(void* part);
void Cotation_E_PICTUREConvertIndian(void* part);
void Cotation_pBlocNodeConvertIndian(void* nodes, uint32_t n);

// The size a type extension must have for its converted runs (0 for the types with none).
uint32_t Cotation_pDataNeededSize(int32_t type);
// Converts a type extension of `size` bytes; 0 (nothing converted) when it is too short for its type.
int Cotation_pDataConvertIndian(void* data, uint32_t size, int32_t type);

// A vector pattern from stored order (its line count read after converting it); 0 when its lines do not fit.
int Cotation_VectPatConvertEndian(void* pattern, uint32_t size);

void Cotation_DimStyleConvertIndian(void* style, int direction);

// Dimension data bases: from stored order (1 when the walk ends at the block size, 0 when it looks corrupted:
// the warning "Cotation_DataBaseConvertEndian : " is then shown over the drawing window) and to stored order.
int Cotation_DataBaseConvertEndian(void* block, uint32_t blockSize, uint32_t position);
void Cotation_DataBaseConvertEndianForSaving(void* block, uint32_t blockSize, uint32_t position);
