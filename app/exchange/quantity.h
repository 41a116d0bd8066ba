// The bill of quantities: the dimensions of the model as a tab-separated text for a spreadsheet, one row per
// dimension in three sections (lengths of the linear dimensions; areas, perimeters and volumes of the area
// dimensions; the notes of the dimensions), to a text file or the clipboard. Values are in each dimension's own
// unit, with a decimal comma; heights ("\H(...)"), modifiers ("\(...)") and notes ("\N(...)", "\n(...)") come from
// the dimension's text.
#pragma once

#include <cstdint>
#include <string>

struct COTATION;
struct CDS;
struct LAYER;

// Builds the report of the reportable dimensions (only the selected ones with selectedOnly) and writes it to a
// file the user names, or puts it on the clipboard.
void Quantitatif_Export(int unused, int selectedOnly, int toClipboard);
// The report as text, UTF-8 (the document's name in any letters), as Txt_WriteReport writes it.
std::string Quantitatif_Report(int selectedOnly);

// Everything the report shows of one dimension, in its unit.
struct QUANTITYVALUES {
    float main = 0;          // total length, or area
    float second = 0;        // perimeter, or the total length before the additive modifiers
    float alongEdges = 0;    // the part along existing vectors
    uint8_t chain = 0;       // more than two nodes (linear), or an area
    float projected = 0;     // projected area
    float height = 0;
    uint8_t area = 0;
    uint8_t heightFound = 0;
};
void Quantitatif_GetDimensionValues(const COTATION* dimension, const CDS* style, const LAYER* layer,
                                    QUANTITYVALUES* out);
// The single measured value of a dimension in its unit (angles in its angle unit): 1, or 0 for a type without one.
int Quantitatif_GetDimensionValue(const COTATION* dimension, const CDS* style, const LAYER* layer, float* value);
// A value as the report writes it: the dimension's precision, imperial forms for its imperial units, zero
// decimals dropped unless kept by its format flags, and a decimal comma.
void Quantitatif_GetDimValueInText(const COTATION* dimension, const CDS* style, float value, char* out, int size);
// The dimension's label: its text as written (UTF-8) without wild cards and line ends, cut between two letters
// (out holds 500 bytes).
void Quantitatif_GetDimText(const CDS* style, char* out);
