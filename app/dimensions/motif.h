// Vector hatch patterns: the pattern record (stored byte for byte in a dimension's data base under
// "VECTPAT/Definition"), the pool of loaded patterns, the lookup by name and the drawing of a pattern clipped to
// a dimension's node loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "dimensions/cotation.h"
#include "platform/graphics.h"

struct LAYER;
struct MODELRECT;

constexpr int kMotifMaxLines = 256;

#pragma pack(push, 4)
struct MOTIF {                       // 23612 bytes
    int32_t reserved;
    char szName[40];                 // at most 39 characters
    char szShortName[12];            // at most 9 characters
    int32_t iNbLine;                 // 0 to 256
    MOTIFLINE line[kMotifMaxLines];  // the first iNbLine are meaningful
};
#pragma pack(pop)
static_assert(sizeof(MOTIF) == 23612 && offsetof(MOTIF, szShortName) == 44 && offsetof(MOTIF, iNbLine) == 56 &&
              offsetof(MOTIF, line) == 60);

// The pattern pool, in load order. Each pattern is held with its own iNbLine lines only: the lines past them are
// not there to read, and a whole MOTIF is never copied out of the pool.
extern MOTIF** pMotif;
extern int iNbMotif;

// Appends the patterns of one ".pat" file to the pool: headers "*name,short name,..." (the application's own file)
// or "*name,..." (any other, whose short name is the name's first 9 characters), definition lines "angle, x, y,
// dx, dy[, dashes]" in millimetres, ";" comments. True when the whole file was read; the patterns read before a
// fault stay.
bool Motif_FileLoad(const std::string& path, bool ownFile);
// Empties the pool and loads the bundle's "vornik.pat", then every ".pat" file among the first 1000 entries of the
// support folder.
void Motif_ReloadMotif();
// Appends a copy of a pattern to the pool; false when memory failed.
bool Motif_AddToPool(const MOTIF& pattern);
void Motif_FreePool();
// The first pattern whose name, else whose short name, equals the text ignoring letter case; -1 when none does.
int Motif_FindPosWithName(const char* name);
// A copy of the pattern a dimension carries in its data base ("VECTPAT/Definition"); false when it has none or
// the entry is short or counts more lines than the table holds.
bool Motif_OfDataBase(OBJECTDATABASE* base, MOTIF* out);

// Adds the pattern a dimension carries in its data base to the pool unless a pool pattern has its name (letter case
// ignored); documents read bring their patterns so.
void Motif_AddCotMotifToMotifPool(const COTATION* dimension);

// Draws the pattern's line families inside the closed loop of the nodes (screen positions current), turned by
// angleOffset degrees and scaled by scale, in the palette colour and pen width (hundredths of a millimetre), the
// pattern anchored at (ax, ay) in window pixels. On screen the families after the one during which 50 ms passed
// are dropped; printing (flags 8) draws them all. False for a scale of 0 or less.
bool Motif_Draw(plat::Context* c, const LAYER* layer, const int32_t* nodes, int count, const MOTIF* pattern,
                float angleOffset, float scale, int colour, float penWidth, int flags, const MODELRECT* clip,
                float ax, float ay);

// ---- Hatching as geometry (motifgeom.cpp). The model points are those of the drawing window's current view.
struct CDS;
struct EDITLINE;
// The command: for each selected, shown area dimension with a vector hatch and each selected hatched region, the
// lines become nodes and vectors of its layer in the hatch's colour and nearest pen, gathered into one new object
// (the dimension stays). Answers the number of objects made.
int Motif_HatchToLayer();
// One area dimension's pattern hatch, or one hatched region's families of spacing 100 or more, into the layer.
void Motif_HatchToModel(const CDS* style, const COTATION* dimension, LAYER* layer);
void Motif_HachureToModel(const CDS* style, const COTATION* dimension, LAYER* layer);
// One family of lines across the loop, and one span of a line in the dashes of its line type (window pixels; the
// line number shifts the dashes by the type's phase step; dashes measured from the anchor's foot on the span).
void Motif_MakeHatchGeometry(LAYER* layer, const int32_t* nodes, int count, float angle, float spacing,
                             const EDITLINE* type, int flags, float ax, float ay);
void Motif_DottedLineToGeometry(float x1, float y1, float x2, float y2, const EDITLINE* type, float ratio, int line,
                                float ax, float ay, LAYER* layer);
