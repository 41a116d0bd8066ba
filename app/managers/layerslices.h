// Laying the layer icons out by slices of layer numbers: a list of settings, each a range of numbers laid out as
// its own block of rows with its own number of icons per row, kept in the preferences; the dialog that edits and
// applies them, and offers the plain layouts and the deletion of the empty layers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One slice: layers first..last (inclusive), perRow icons a row. Stored as three 32-bit integers in this order.
struct LAYERSLICE {
    int32_t first = 0, last = 0, perRow = 10;
};
extern std::vector<LAYERSLICE> pAlignData;  // iNbAlignData (shell/globals.h) follows its size

// A default slice: from 0 to the highest layer number, ten a row.
LAYERSLICE ALIGN_Default();
// Applies the slices in order (each after the previous one's last number and rows); the row after the last slice.
int ALIGN_Apply(const std::vector<LAYERSLICE>& slices);
// A cell typed by the user: 'LFst', 'LLst' or 'LNbr' of a slice; false (a beep, nothing stored) when refused.
bool ALIGN_SetCell(LAYERSLICE* slice, uint32_t column, const char* text);
// The preference payload ("LayerSliceData") and its reading (at most `count` slices taken).
std::vector<uint8_t> ALIGN_Payload();
void ALIGN_Load(const uint8_t* bytes, size_t size, int32_t count);
// The dialog, modal, until OK.
void ALIGN_DialogMain();
