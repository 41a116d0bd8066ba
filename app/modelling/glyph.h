// Text to outlines: a run of text in a font and size becomes closed node contours in a layer, in the plane of the
// current view, one contour per glyph outline, optionally filled with facets (the holes of letters left open).
//
// The text is laid out on one line by the platform's font engine, which gives each glyph's outline as move, line,
// quadratic curve and close steps. The steps are walked as the outline callbacks of a text engine would be: each
// contour becomes a "Path-%s" object over its nodes (curves subdivided into straight segments), a glyph of two
// contours or more a "Glyph-%s" object over all of them, named from the glyph's character; the contours then go
// through the path system, which tells outer contours from holes, and the facets fill the outer ones less their
// holes: by the constrained triangulation for one outer contour, by the clipper's strips merged back into larger
// facets for several.
#pragma once

#include <cstdint>
#include <string>

struct LAYER;
struct PATHENTRY;

// The options, saved whole in the preferences ("GlyphVectorizer"): 24 bytes.
struct GLYPHVECTORIZER {
    uint8_t unused0 = 1;
    uint8_t bFacets = 1;         // fill the glyphs with facets
    uint8_t bReverse = 0;        // store the path objects' node lists in reverse order
    uint8_t unused3 = 0;
    uint8_t bOptimize = 0;       // optimise the layer after vectorising (read by the caller)
    int32_t iCurveMode = 1;      // 1 or 2 subdivide curves, 3 replace each curve by its control polygon
    int32_t iPointsPerCurve = 5; // 5 in mode 1, else 3
    int32_t unused16 = 0;
    float unused20 = 100.0f;
};
extern GLYPHVECTORIZER GlyphVectorizer;
constexpr int kGlyphVectorizerStoredSize = 24;

// The defaults.
void GLYPH_CreateConvertor();
// Vectorises one piece of text (Mac Roman) in the font family at the size (16.16 fixed point) into the layer,
// its line starting at (x, y) in text coordinates (y down). An empty string does nothing. False when no font
// serves the family.
bool GLYPH_ConvertStringTo3D(const char* text, LAYER* layer, const std::string& family, int32_t size, float x,
                             float y, const GLYPHVECTORIZER& options);
// Fills the paths of one glyph with triangle facets.
void AFG_MakeGlyphFacetUsingTriangulation(PATHENTRY* table, int count, LAYER* layer);
// The options dialog on a copy of the options, written back on OK: 1 OK, 2 Cancel.
int GLYPH_VectorizeOptions(GLYPHVECTORIZER* options);

// The stored form (big-endian), and its reading; false, the options kept, for a bad record.
void GLYPH_Store(const GLYPHVECTORIZER& options, uint8_t out[kGlyphVectorizerStoredSize]);
bool GLYPH_Load(GLYPHVECTORIZER* options, const uint8_t* in, int size);
