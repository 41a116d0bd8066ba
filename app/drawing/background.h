// The view background of the pixel-port pass: a plain colour, a two-colour blend split at the horizon, a sky and a
// ground each shaded by its own lightness ramp (optionally split at the model's real horizon), a brush pattern,
// or the background picture at its own size or fitted; and the vertical colour ramps it is painted with.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "windowing/gdi.h"

// The background picture of kinds 4 and 5, or null. Taken from the clipboard on the user's request only
// (DRAW_TakeBackgroundPicture), never while painting.
extern plat::PixelMap* hBackgroundImage;
// Replaces the background picture by the clipboard's picture; false (the old picture kept) when the clipboard has
// none, or one larger than 8192 pixels on a side.
bool DRAW_TakeBackgroundPicture();

// Paints the current point of view's background into the rectangle of the port.
void DRAW_DrawBackGround(const MODELRECT* rect, GrafPtr port);
// The row where the sky meets the ground for a rectangle of that bottom (kind 2; kind 1 uses the percentage row).
int DRAW_BackgroundSplitRow(const MODELRECT* rect);

// Lightness ramp of a palette colour: mode 0 plain, 1 dark at the top to light at the bottom, 2 the reverse.
void Shadow_DegradeRect(GrafPtr port, const MODELRECT* rect, int32_t paletteIndex, int mode);
// Vertical ramp from colour a at the top to colour b at the bottom, one band per row.
void Shadow_ColorToColorRect(int ignored, const MODELRECT* rect, const RGBColor* a, const RGBColor* b);
// The same two ramps in a context (the dialogs' samples).
void Shadow_DegradeRectIn(plat::Context* c, const MODELRECT* rect, const RGBColor& base, int mode);
void Shadow_ColorToColorRectIn(plat::Context* c, const MODELRECT* rect, const RGBColor& a, const RGBColor& b);
// The average of two colours, per component.
RGBColor DRAW_AverageColour(const RGBColor& a, const RGBColor& b);
// Fills the rectangle with the brush of that index in colour a on white.
void DRAW_FillWithBrush(plat::Context* c, const plat::RectF& r, const RGBColor& a, int32_t brush);

// The background dialog on the current point of view: 1 for OK (the view and the stamp are redrawn), 2 for cancel.
int Fond_DialogMain();
// The brush picker of the palettes module (null: the brush cannot be chosen): answers the brush or -1.
using BRUSHDISPLAYPROC = int (*)(HWND window, int brush);
extern BRUSHDISPLAYPROC pfnBrushDisplay;
