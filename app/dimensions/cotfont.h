// The stroke font of dimension texts on the screen: glyphs made of short pen moves on an eight-direction grid,
// scaled to the text size and drawn with one-pixel lines at any of the four right angles or at any other angle.
// The glyph data is the bundle resource 'VFNT' 503 (500 as fallback), compiled from resources/fonts/StrokeFont.txt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics.h"

struct CDS;

// The glyph data, checked once when read: the offset of every glyph record (code 32 upward) within the bytes.
struct VFONTDATA {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> records;
};

// The pen state, set again for every text.
extern float flDrawCurVFontScaleX, flDrawCurVFontScaleY;   // pixels per font unit
extern int16_t DrawCurVFontSpace;                          // extra pixels between glyphs
extern int16_t CurVFontPenSize;                            // pen width and height
extern int16_t CurVFontDirection;                          // degrees, clockwise on the screen: 0, 90, 180, -90 or any
extern float flCurVFontCosDir, flCurVFontSinDir;           // cosine and negated sine of the text angle
extern float ConvertRatioFL;                               // multiplier of the advance
extern const VFONTDATA* CurVFontHandle;                    // the loaded glyph data, null before
extern int16_t RealPenLocation[2];                         // vertical, horizontal
extern float flRealPenLocation[2];                         // vertical, horizontal

// Checks glyph data: two head bytes, then whole records (4 bytes and their stroke bytes) from code 32 on, at most
// one per code up to 255; a record cut short ends the data before it. False when not even the first record is whole.
bool VFonts_ParseData(const uint8_t* bytes, size_t size, VFONTDATA* out);
// The glyph data of bundle resource 'VFNT' id, read and checked once; null when missing or unusable.
const VFONTDATA* VFonts_GetResource(int id);

// Before a dimension's texts: the advance multiplier back to 1.
void VFonts_InitForDim(const CDS* style, int flags);
// Scales and spacing for a text size (points, taken as pixels on the screen), the pen 1 x 1, the glyph data 503.
void VFonts_SetVFontPort(int size);
// The advance of a text (Mac Roman) at a size with the advance multiplier 1, in pixels.
int VFonts_StringWidth(const std::string& text, int size);
// The text direction from the screen angle of the text (radians, counter-clockwise).
void VFonts_SetDirection(double angle);
// The font's pen at (h, v).
void VFonts_MoveToVFont_HV(float h, float v);
// One glyph at the font's pen in the context's stroke colour; the pen advances.
void VFonts_DrawVChar(plat::Context* c, unsigned char ch);
// A text glyph by glyph; the pen is left after the last glyph.
void VFonts_DrawStringVFont(plat::Context* c, const char* text);

// The stroke font's codes are those of Mac Roman: in a dimension text (UTF-8) drawn with it, a letter that Mac Roman
// lacks is drawn in its place, on the same base line and turned with the text, by this system font (the
// dimension's font at the text's size).
struct COTFALLBACKFONT {
    std::string font;
    double points = 12;
    bool bold = false, italic = false;
};
// The advance of a text (UTF-8) at a size: the stroke font's letters and the fallback font's, in pixels.
int Cotation_StrokeTextWidth(const std::string& text, int size, const COTFALLBACKFONT& fallback);

// A line of a dimension text to be drawn with the stroke font: where its first glyph starts on the screen.
struct COTSTROKELINE {
    float x, y;
    std::string text;   // UTF-8
};
// The start of the line whose box has its upper-left corner at (left, top) in the frame of a text whose box corner
// is (tx, ty) on the screen and which is turned by angle (radians, counter-clockwise); ascent in pixels.
COTSTROKELINE Cotation_StrokeLineAt(float tx, float ty, int left, int top, double ascent, double angle,
                                    const std::string& text);
// The lines at the text size (pixels) and angle, in the colour; the letters Mac Roman lacks in the fallback font.
void Cotation_DrawStrokeLines(plat::Context* c, const std::vector<COTSTROKELINE>& lines, int size, double angle,
                              const plat::Colour& colour, const COTFALLBACKFONT& fallback);
