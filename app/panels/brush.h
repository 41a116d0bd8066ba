// Fill patterns: 235 one-bit 8 x 8 patterns chosen by a fill-pattern index, their images in a colour, the filling
// of a path with a pattern tiled, scaled, rotated and partly transparent, and the fill-pattern picker.
#pragma once

#include <cstdint>

#include "windowing/window.h"

namespace plat {
struct Context;
struct PixelMap;
}  // namespace plat

// The list (128 to 132) and 1-based position of a fill-pattern index; outside 0 to 234, pattern 1 of list 128.
void Brush_ListOfIndex(int index, int* list, int* position);
// The pattern of an index: 8 bytes, one per row from the top, the most significant bit leftmost; also the result.
uint8_t* BRUSHINDEX(int index, uint8_t out[8]);
// A new 8 x 8 image of the pattern: set bits in the colour, clear bits white (the caller disposes of it).
plat::PixelMap* Brush_PatternToImage(int index, const RGBColor* colour);
// Fills the context's current path with the pattern: alpha (100 - transparency) %, each pattern pixel scale x scale
// units, the tiling rotated by angle (radians).
void Brush_FillPathWithImage(int index, const RGBColor* colour, int transparency, plat::Context* context, float angle,
                             float scale);
// The cell of a window point in the picker's 16 x 16 grid (pitch 22, border 4): the index, or -1.
int Brush_CellAt(int x, int y);
// The picker: 16 x 16 pattern swatches at the mouse, the current one framed; hovering previews through the
// callback (given the hovered index); a click picks, Escape gives -1. The hover works from the first move even when
// no pattern is current (-1).
int Brush_Display(HWND owner, int current, unsigned char attach, void (*hover)(int index, void* user), void* user);
