// The annotation records of old Mac documents: text blocks pinned to a node and dimension records of fifteen old
// types, each turned into current dimensions of the same layer through a style record and the picks that the
// dimension tool would have made. The records are big-endian, their floats fast floating-point (FFP) values.
#pragma once

#include <cstddef>
#include <cstdint>

struct LAYER;
struct CDS;

// The orthographic scale of the old document's header (its pixel values are converted with it).
extern float flMacViewScale;

// An FFP word as an IEEE single.
float FFP_ToFloat(uint32_t word);
// The view kind of an old view code (-3 to 6; others give 1).
int COT_ViewKind(int code);

// Turns the multi-byte fields of an old dimension record of `size` bytes to host order in place; false (the record
// untouched beyond what fits) when the record is too short for its type's fields or node list.
bool COT_ConvertEndian(uint8_t* record, size_t size);
void COT_MacCotTraitCoteToCDS(CDS* style, const uint8_t* record);
void COT_MacCotTextToCDS(CDS* style, const uint8_t* record, size_t size, const LAYER* layer);
void COT_MacCotTextTextToCDS(CDS* style, const uint8_t* record, const LAYER* layer);
// Adds the dimensions of one converted record to the layer; the number of dimensions added.
int COT_ConvertMacCote2PC(const uint8_t* record, size_t size, LAYER* layer);
// Swaps a text block of `size` bytes in place and, from version 25 with its flag bit 1, adds its dimension;
// the number of dimensions added.
int COT_MacTextBlock2PC(uint8_t* block, size_t size, int version, LAYER* layer);
