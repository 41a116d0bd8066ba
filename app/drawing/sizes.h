// Sizes of the view: the ten fixed drawing-area sizes of the menu, the drawing-area size dialog, and the image-size
// dialog of twelve standard sizes in millimetres in either orientation or a custom size.
#pragma once

#include <cstdint>

// Content width and height of the fixed size of a menu code 'Sz01' .. 'Sz10' (any other code: 'Sz01').
void DRAW_SizeOfCode(uint32_t code, int* width, int* height);
// Makes the drawing window windowed with a content of exactly the fixed size.
void DRAW_SetThisSize(uint32_t code);
// Runs the drawing-area dialog ("SizeDrawWin"); 1 when a size was applied, 0 on cancel.
uint8_t DRAW_SetDesiredSize();
// Applies a drawing-area size as the dialog does (windowed, content width x height).
void DRAW_ApplyDrawingAreaSize(int width, int height);

// The image-size record: millimetres, the standard size last chosen, flags bit 0 custom, bit 1 landscape.
struct SIZEIMAGE {
    int32_t iWidth, iHeight, iStdIndex, dwFlags;
};
constexpr int32_t SIZEIMAGE_CUSTOM = 1, SIZEIMAGE_LANDSCAPE = 2;
extern SIZEIMAGE curSizeImage;
extern const int32_t iStdWidth[12], iStdHeight[12];
// Runs the image-size dialog on the record: 1 for OK, 2 for cancel.
int Size_DialogMain(SIZEIMAGE* record);
// The standard index whose size (swapped for landscape) is exactly the record's, or -1.
int Size_FindStandard(const SIZEIMAGE* record);
