// The tolerance texts of a dimension text: "±" and one text, or an upper and a lower text, set beside the line
// that holds the measured value, in the tolerance font.
#pragma once

#include <string>
#include <vector>

struct CDS;

struct COTTOLERANCE {
    std::vector<std::string> texts;   // one (mode 1) or two (mode 2), UTF-8
    int align = 0;                    // 4 bottom, 2 middle, else top
    int size = 1;                     // pixels
    std::string font;
    bool bold = false, italic = false;
    double ascent = 0;                // At
    int lineHeight = 0;               // Lt
};

// A tolerance text of its 11-byte field as written (UTF-8; an older style's Mac Roman read as such), and a text
// into its field, cut between letters.
std::string Cotation_ToleranceText(const char (&field)[11]);
void Cotation_SetToleranceText(char (&field)[11], const std::string& utf8);
// The tolerance of the style at the pixel size; false when the style shows none.
bool Cotation_ToleranceOf(const CDS* style, int pixelSize, COTTOLERANCE* out);
// The width of a text in the tolerance font.
int Cotation_ToleranceWidth(const COTTOLERANCE& tolerance, const std::string& text);
// The baseline starts of the tolerance texts in the frame of the text, for the line whose box has its top at top and
// its height L and whose value ends offset pixels after left.
void Cotation_TolerancePlaces(const COTTOLERANCE& tolerance, int left, int offset, int top, int L, int* x,
                              std::vector<int>* y);
