// The vectors of a layer drawn by the pixel-port pass: one-pixel lines through the fast pixel lines or the port's
// pen, wide lines of parallel one-pixel lines, dash patterns of line types, rays and construction lines, single
// vectors drawn by tools, and the XOR rubber vector between two nodes.
#pragma once

#include "drawing/editline.h"
#include "model/model.h"
#include "windowing/gdi.h"

// Pixel width of a width in hundredths of a millimetre at the current medium: max(1, rounded).
int Vector_PixelWidth(double hundredthsOfMm);

void Vector_DrawLayer(GrafPtr port, LAYER* layer, int flags, const MODELRECT* updateRect);
void Vector_RayXLineDrawLayer(GrafPtr port, LAYER* layer, int flags, const MODELRECT* updateRect);
// One vector of the layer (a null port is the drawing window's); flags bit 3 prints.
void Vector_DrawByNum(LAYER* layer, int index, int reserved, GrafPtr port, int flags, const MODELRECT* clipRect);
// The segment between two nodes of the layer in the layer's pen of that colour; XOR when xorMode is 1.
void Vector_Draw(LAYER* layer, int a, int b, int colour, int xorMode, GrafPtr port);
void Vector_DrawDottedLine(int reserved, float x1, float y1, float x2, float y2, const EDITLINE* type, float scale,
                           int lineIndex, const MODELRECT* clipRect, int reserved2, float ox, float oy);
// An integer segment width pixels thick, made of parallel one-pixel lines with the current pen.
void Vector_DrawWitdhVector(int reserved, int x0, int y0, int x1, int y1, int width);
