// Colour swatches in dialogs: an empty user pane shows a colour (or the no-colour pattern); a click in its right two
// thirds opens the program's palette window, one in its left third the system colour picker; the cursor over it
// announces which. The chosen colour and palette index stay on the control as its properties 'COLO' (RGB, 6 bytes)
// and 'COLI' (int32, -1 for no colour), which the dialog reads when the user confirms.
#pragma once

#include <cstdint>

#include "platform/userpanes.h"
#include "windowing/dialog.h"
#include "windowing/gdi.h"

constexpr uint32_t kPropColour = plat::FourCC("COLO");
constexpr uint32_t kPropColourIndex = plat::FourCC("COLI");

// The program's palette window (the palettes module's): shows the palette over the window, the given index marked,
// the alternate form when asked; answers the chosen index, or below 0 when closed without a choice. While it is
// not installed a click that would open it changes nothing.
using PALETTEDISPLAYPROC = int (*)(HWND window, int alternate, const void* palette, int index, int large, void* live);
extern PALETTEDISPLAYPROC pfnPaletteDisplay;
extern int32_t iInhibitCompositing;

void UTIL_InstallColorControl(HWND window, ControlRef control, const RGBColor* colour, int32_t paletteIndex);
// Gives a swatch a colour and its palette index (-1 for no colour) and redraws it.
void UTIL_SetColorControl(ControlRef control, const RGBColor& colour, int32_t paletteIndex);
// What a swatch holds; false when it has neither property.
bool UTIL_GetColorControl(ControlRef control, RGBColor* colour, int32_t* paletteIndex);
// The swatch's events: a press at a point of the control (its own coordinates) with the button and modifiers.
void UTIL_ColorControlClick(ControlRef control, double x, double y, uint32_t button, uint32_t modifiers);
// The tracking area under a point of the control: 1 the colour-wheel area, 0 the palette area.
int UTIL_ColorControlArea(ControlRef control, double x, double y);
// The cursor of the area under a point of the control: the colour wheel's over area 1, the palette's over area 0.
void UTIL_ColorControlCursor(ControlRef control, double x, double y);
// Draws the swatch into a context over the control's area (colour components 0 .. 1).
void UTIL_PaintColorControl(plat::Context* context, ControlRef control, int32_t paletteIndex, const float rgb[3],
                            const RGBColor* colour, bool hasContext);
// A user pane's drawing procedure for a swatch: draws what the swatch holds (nothing when it holds neither).
void UTIL_PaintColorControlPane(plat::Control* control, plat::Context* context, void*);
// The same in the plain form: the colour framed in black while the control is enabled, light grey framed in dark
// grey while it is not; false, with nothing drawn, when the swatch holds neither property.
bool UTIL_PaintColorControlPlain(plat::Control* control, plat::Context* context);
// The two-half form of a swatch (the light sources' pencil colour): its left half edits the colour in the system
// colour picker, its right half picks it in the palette. bLeftOfControl tells which half the pointer is over.
extern bool bLeftOfControl;
// The pointer over a two-half swatch: while it is enabled, the colour wheel's cursor over its left half and the
// palette's over its right half; a press there hands the owner's pick the swatch and the modifiers. Outside it, or
// over it disabled, the arrow.
using COLORHALFPICKPROC = void (*)(ControlRef control, uint32_t modifiers);
void UTIL_TwoHalfColorControlMouse(ControlRef control, plat::PaneMouse kind, plat::PointF where, uint32_t modifiers,
                                   COLORHALFPICKPROC pick);
// The pick of a two-half swatch on a colour, by the half last pressed: the system colour picker headed by the prompt
// (UTF-8), or the palette over the window at the entry nearest to the colour (its alternate form when asked), the
// preview (may be null) seeing each entry the pointer hovers. True, with the colour replaced, when one was chosen.
struct PALETEVENTDATA;
bool UTIL_PickTwoHalfColor(HWND window, RGBColor* colour, const char* prompt, int alternate,
                           void (*preview)(PALETEVENTDATA*));
// Opens the system colour picker on the colour, headed by the prompt (UTF-8; null: "Colours"); the procedure (may
// be null) sees each colour moved to. Answers 0 (no error) and copies the chosen colour, or -128 (the user
// cancelled) leaving it.
using COLORCHANGEDPROC = void (*)(const RGBColor* colour, void* data);
int UTIL_PickSomeColor(RGBColor* colour, COLORCHANGEDPROC procedure, void* data, const char* prompt = nullptr);
