// Line types: dash patterns that layers, vectors, curves and dimensions refer to by number (0 the continuous line,
// k the record k - 1 of pLineStyle).
#pragma once

#include <cstdint>

#include "drawing/linetype.h"

struct EDITLINE {
    float flDash[16];   // hundredths of a millimetre; positive a dash, negative a gap
    int32_t iNb;        // lengths in use
    float flPhase;      // phase of the pattern
    float flReserved;
    float flPhaseStep;  // phase step between successive hatch lines
};
static_assert(sizeof(EDITLINE) == 80, "a line type is 80 bytes");

extern EDITLINE* pLineStyle;

// Installs the ten built-in line types (iNbLineStyle = 10).
void EditLine_Init();
// The record of a line type number, or null for 0 and numbers past the table.
const EDITLINE* EditLine_Get(int lineType);
// Built-in line type k + 1 (k from 0 to 9); the standard set is the first six.
EDITLINE EditLine_BuiltIn(int k);
// The document's stored line types: a big-endian count and the records; a count of 0 installs the built-in ones.
// 1, or 0 when the payload is short (the table unchanged).
int EditLine_ReadStored(const uint8_t* payload, uint32_t length);
// Replaces the table by a copy of n records; 0 after a report.
int EditLine_SetTable(const EDITLINE* lines, int n);
