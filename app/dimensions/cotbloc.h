// The dimension part of layer blocs: int32 N, then per dimension its 76-byte record, its node indices, its type
// extension, its text with the NUL (when its text slot is set), its designator points (types 7, 8, 9, 12), and,
// except in the pre-A5 form, the int32 size L of its data base and the data base. Host order for undo, the
// clipboard and copies; big-endian in documents, every 4-byte field swapped on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "windowing/files.h"

struct LAYER;

// The size of the part; with selectionOnly, the dimensions whose nodes all map to a value other than 0x7fffffff
// through the renumbering table are marked (COTFLAG_KEPT) and counted alone.
long long Cotation_GetSizeOfBloc(LAYER* layer, uint8_t selectionOnly, const int32_t* renumber, uint8_t withoutCount);

// Writes the host-order part through the cursor (when not null) and to the open file (when not 0); 1 on success,
// 0 when a write failed (a failed write is reported). With selectionOnly, writes the marked dimensions renumbered.
int Cotation_LayerToBloc(LAYER* layer, uint8_t** cursor, const int32_t* renumber, FILEHANDLE file,
                         uint8_t selectionOnly);
// The big-endian part into memory; the layer's records are never swapped (each piece is swapped in a copy).
int Cotation_LayerToBlocForSaving(LAYER* layer, uint8_t** cursor, const int32_t* renumber, uint8_t selectionOnly);

// The number of bytes of the part at p (at most `left` bytes), or -1 when it is damaged: a count, a size or a
// text that does not fit, a negative count, a damaged data base, or (nodes >= 0) a node index at or beyond nodes.
long long Cotation_CheckBloc(const uint8_t* p, size_t left, int bigEndian, long long nodes, int anteA5);

// Appends the part's dimensions to the layer, node indices shifted by nodeOffset, lengths multiplied by the unit
// factor. The part is checked first (its indices against the layer's nodes after nodeOffset when checkIndices):
// a damaged part adds nothing. Result: 1 when dimensions were read (pre-A5: also for none), 0 otherwise; the
// cursor is moved past the part when it was read.
int Cotation_BlocToLayer(LAYER* layer, uint8_t** cursor, size_t length, int nodeOffset, int bigEndian,
                         float unitFactor, int anteA5, int checkIndices);
// Moves the cursor past a part; 0 when it is damaged.
int Cotation_SkipBloc(uint8_t** cursor, size_t length, int bigEndian, int anteA5);

// A part read from an open file through `read` (false: the read failed or fell short), re-packed into the host
// pre-A5 form for the reader above. The legacy form (documents of revision 0: 264-byte records, each followed by
// as many 4-byte values as its first word says) is passed over and gives the empty part. 1 on success.
int Cotation_RepackFromFile(const std::function<bool(void*, uint32_t)>& read, int bigEndian, int legacy,
                            std::vector<uint8_t>& out);
