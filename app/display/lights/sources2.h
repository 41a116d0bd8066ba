// The light sources bar: the lighting of the current point of view as a docking palette (five intensity sliders,
// two mini direction controls for the azimuths and elevations of the four lights, the lights, live preview,
// specular and pencil switches, the pencil's width and colour, three display switches, a re-light button and a
// button that opens the full light sources dialog). It works on pCurPov directly; whoever else changes the lights
// refreshes it with Sources2_UpdateFromExternalCommand and re-lights the view with Sources2_ShadeModel.
#pragma once

#include <cstdint>

#include "windowing/dialog.h"
#include "windowing/window.h"

// POV flag bits the lights use besides those of viewpoints/pov.h.
enum : uint32_t {
    POV_LIVEPREVIEW = 0x02,
    POV_SPECULAR = 0x100,
    POV_BIT17 = 0x20000,
};

extern HWND hwndSources2Dialogbar;
extern int32_t tabAngle[8];       // azimuths of lights 1 to 4, then their elevations, whole degrees
extern uint8_t bSources2WasOn;

// Recomputes the lights of a shaded view and redraws it (at once when redrawNow).
void Sources2_ShadeModel(int redrawNow);
// Refreshes parts of the bar from the point of view: 0x1 cast shadows, 0x2 angles, 0x8 intensities, 0x100 lights
// on, 0x200 pencil on, 0x400 pencil colour, 0x800 pencil width. Works whether the bar is shown or hidden.
void Sources2_UpdateFromExternalCommand(uint32_t mask);
// The whole bar from the point of view / the point of view from the bar.
void Sources2_SetValues(HWND bar);
void Sources2_GetValues(HWND bar);
// The eight working angles from a point of view: the sun's fractional angles rounded, halves away from zero.
void Sources2_AnglesFromPov(const struct POV& pov, int32_t angles[8]);
// The colour of a light's spot for an intensity (0 to 32767): red, green, blue 0 to 255.
void Sources_SpotColour(int32_t intensity, int rgb[3]);

void Sources2_On();
void Sources2_Off();
bool Sources2_IsVisible();
// Registers the bar's creator and its toggle command (350) and the light sources dialog (583).
void Sources2_Install();

// The light sources dialog (modeless): opened by command 583.
int Sources_DialogMain();
HWND Sources_Dialog();
// The palette's preview while it is open from the dialog's pencil colour: the hovered entry shown in the colour's
// control and, with live preview in a shaded view, in the view; the point of view keeps its colour.
void Sources_TestDrawWindow(struct PALETEVENTDATA* hovered);
// The pencil colour of the point of view onto a colour control, with the palette's entry nearest to it.
void Sources_ShowPencilColour(ControlRef control);
// A colour previewed as the pencil's: shown in the control and given to the relight (may be null) as the point of
// view's, which then keeps its own colour.
void Sources_PreviewPencilColour(ControlRef control, const RGBColor& colour, void (*relight)());
// The palette's preview while it is open from the bar's pencil colour: the hovered entry shown in the bar's colour
// control and, with live preview in a shaded view, in the view.
void Sources2_TestDrawWindow(struct PALETEVENTDATA* hovered);
// Gives the bar's controls their help tags.
void Sources2_ToolTipInit();
// Where the spot of a light's azimuth (0 to 3) or elevation (4 to 7) lies in the dialog's picture, in the
// picture's own coordinates.
void Sources_SpotCentre(int spot, int* x, int* y);
