// Blocs: the serialised form of one or more layers (nodes, vectors, facets with their polygon lists, objects
// with their lists, data stores and snaps, and the dimension section), in host order for the clipboard, layer
// copies and tools, and big-endian for everything stored.
//
// Layout (32-bit words): layer count n (1 to 1999), n layer numbers, then n layer sections: number, node count
// N (at least 1), N × (x, y, z), vector count, vectors (12 bytes each), facet count, facets (68 bytes each,
// a polygon followed by its node words), the object section and the dimension section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "model/model.h"

struct BLOCPARAM {
    int32_t* bloc;                // the bloc in memory
    int32_t blocSize;             // its size in bytes; 0: the recorded size of its heap block
    int16_t file;                 // used by the reader of older blocs only
    XYZ translation;
    uint8_t selectResult;         // 1: the nodes read are added to the node selection
    uint8_t skipObjects;
    uint8_t skipDimensions;
    uint8_t keepDisplayCaches;
    uint8_t transform;            // 1: reference, unit, scale, translation and rotation; 0: translation only
    uint8_t keepObjectIdentity;   // 1: names and data as read; 0: unique names and new identifiers
    uint8_t scaleToSize;          // 1: scale holds target extents
    uint8_t transposeStyles;      // 1: colours through colourMap
    XYZ scale;
    XYZ rotationCentre;
    XYZ rotation;                 // radians about x, y, z
    int32_t referenceNode;        // -1: none
    int32_t unitCode;
    int32_t lastLayerNumber;      // set by the readers without a layer map
    int32_t sourceColourCount;
    int32_t colourMap[512];
    int32_t lineStyleCount;
    void* lineStyles;
    int32_t penCount;
    void* pens;
};

// The optional layer map: entries (target layer number << 16) | source layer number; a first entry whose low
// 16 bits are 0xFFFF sends every layer section to its target.
struct LAYERMAP {
    const uint32_t* entries;
    int32_t count;
};
constexpr uint32_t LAYERMAP_ALL = 0xFFFF;

// Writers of the marked layers (LAYER_MARKED). Result: the bloc's size; 0 when no marked layer qualifies;
// -1 (host writer) when the user asked to stop. The caller owns and frees the block.
int Model_LayerToBloc(int32_t** bloc, uint8_t selectionOnly);
int Model_LayerToBlocForFileSaving(int32_t** bloc, uint8_t selectionOnly);
// The same stored bloc of the whole marked layers, written as it is made instead of whole in one block: `size` is
// told the bloc's size first, then `put` gets its bytes in order, about 1 MiB at a time. Result: the bloc's size; 0
// (nothing told) when no marked layer qualifies; -1 when `size` or `put` failed.
int Model_LayerToBlocForFileSavingInPieces(const std::function<bool(int32_t)>& size,
                                           const std::function<bool(const void*, size_t)>& put);

// Readers. The whole bloc is checked before anything is read: every count, index, size and offset against
// what remains; a bloc that fails is refused with a beep and leaves every layer as it was. 1 on success.
int Model_BlocToLayer(BLOCPARAM* param, const LAYERMAP* map, int growth, int closeProgress, int bigEndian);
// While set, a reader without a layer map takes each layer section into the layer this makes (paper space reads
// its draft layers so) instead of the layer of the section's number.
extern LAYER* (*Model_BlocLayerMaker)(int32_t number);
int Model_FastBlocToLayer(BLOCPARAM* param, const LAYERMAP* map, int growth, int bigEndian, uint8_t* dimensionsRead);
// The common reader: options BLOC_READ_FAST (no extrema, no status) and BLOC_READ_LEGACY (blocs of older
// documents: no style transposition, the display scene left alone).
// BLOC_READ_DIMSANTEA5: the dimension sections have the pre-A5 layout (no data bases). BLOC_READ_DISCARD: the
// bloc lies in a buffer of the caller's that is read once and never again: the pages of the bytes already read
// of a bloc of 16 MiB or more are given back to the system (they read as zeros after) while the rest is read, so
// that a large layer is not held twice, as bytes and as the records made of them.
enum { BLOC_READ_FAST = 1, BLOC_READ_LEGACY = 2, BLOC_READ_DIMSANTEA5 = 4, BLOC_READ_DISCARD = 8 };
int Model_ReadBloc(BLOCPARAM* param, const LAYERMAP* map, int bigEndian, int options, uint8_t* dimensionsRead);
// A layer's bloc read on a thread of its own, so that the blocs of several layers are read side by side: there the
// bloc is checked and its records read (the nodes, vectors and facets, and the layer's extrema); what the reading
// shares with the rest of the program (the objects and their names, the dimensions, the drawing's caches, the status
// line) is read by Model_EndBlocRead on the thread that started it, the readings ended in the order they were started.
// Only a bloc of one layer section, read without a layer map or a layer maker into a layer of the table, the nodes
// not selected: null otherwise, or when no thread could be had (Model_ReadBloc reads it then). The bloc's bytes stay
// as they are until the reading ends, and nothing else touches its layer or the layer table meanwhile.
struct BLOCREAD;
BLOCREAD* Model_StartBlocRead(const BLOCPARAM* param, int bigEndian, int options);
// The layer of the table that a bloc of one section names (null for any other bloc), unchecked.
LAYER* Model_BlocOnlyLayer(const BLOCPARAM* param, int bigEndian);
// Waits for the reading and ends it: Model_ReadBloc's answer, its failures told as it tells them, param's last layer
// number set. With drop, it is only waited for and nothing is told (0): a reading before it failed, and the layers
// are dropped.
int Model_EndBlocRead(BLOCREAD* read, int drop, BLOCPARAM* param, uint8_t* dimensionsRead);
// The check alone: 1 when the bloc of that size can be read (with that map, when one is given).
int Model_BlocIsReadable(const void* bloc, int32_t size, int bigEndian, const LAYERMAP* map);

int Model_BlocToClipBoard(void* block, uint32_t flavour);
int Model_ClipBoardToBloc(void** block, uint32_t flavour);
void Model_BlocGetFirstNodeCoord(const int32_t* bloc, float* x, float* y, float* z);
int Model_IsEmpty();

// Facet section (host order), used by the undo journal. Facet_BlocToLayer reads a section of `length` bytes
// into a layer that has no facets, sets the layer's facet count, and answers the end of what it read (the count
// word itself for an empty section); null, the layer left without facets,
// when the section is damaged (counts its bytes do not hold, a polygon of more than FACET_MAXNODES nodes) or
// memory fails. Node words are taken as recorded.
int Facet_GetSizeOfBloc(const LAYER* layer);
void Facet_LayerToBloc(const LAYER* layer, uint8_t** position);
uint8_t* Facet_BlocToLayer(LAYER* layer, uint8_t** position, size_t length);

// Object section.
int Object_GetSizeOfBloc(LAYER* layer, uint8_t selectionOnly, uint8_t noCountWord);
void Object_LayerToBloc(const LAYER* layer, uint8_t** position, const int32_t* renumber, int16_t file,
                        uint8_t selectionOnly);
void Object_LayerToBlocForSaving(const LAYER* layer, uint8_t** position, const int32_t* renumber,
                                 uint8_t selectionOnly);
// Reads an object section of `length` bytes whose node indices start at nodeBase of the layer's nodes: 1 and
// the position past it; 0, nothing read, when its counts do not fit its bytes. Indices are taken as recorded.
int Object_BlocToLayer(LAYER* layer, uint8_t** position, size_t length, int nodeBase, int16_t file, int bigEndian,
                       uint8_t keepIdentity);
void Object_SkipBloc(uint8_t** position, int16_t file, int bigEndian);

// Host-order 68-byte form of a facet (the big-endian form is Facet_ConvertEndian's), with the spare fields its
// layer keeps beside it (read into `spare`; null: not read).
void Facet_ToHostStored(const FACET* facet, const FACETSPARE& spare, uint8_t stored[68]);
void Facet_FromHostStored(FACET* facet, FACETSPARE* spare, const uint8_t stored[68]);
