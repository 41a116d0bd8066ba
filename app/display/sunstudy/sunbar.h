// The sun-study bar: date and hour with a time slider and the sunrise, noon and sunset buttons, the place (city
// box, world map, latitude, longitude, altitude and time zone), the sun's elevation and azimuth and the day's
// times, the two switches that let the sun drive the first light or the camera, and the animation part (period,
// time line, play, points of view, movie). Command 720 shows or hides it.
#pragma once

#include <cstdint>

#include "windowing/window.h"

struct HELIODON;

extern HWND hHeliodonWindow;

int Heliodon_OnCreate(HWND window, HELIODON* h);
// Every control from the record.
void Heliodon_SetDialogWithHeliodon(HWND window, const HELIODON* h);
// One command of the bar (a control's signature).
int Heliodon_OnCommand(HWND window, uint32_t signature, uint32_t modifiers);
void Heliodon_Disclose(HWND window, int open);
void Heliodon_On();
void Heliodon_Off();
bool Heliodon_IsVisible();
// Registers the bar's creator and command 720.
void Heliodon_Install();
// The map's place for a point of the map control (its own coordinates): one pixel per degree, the centre at 0, 0.
void Heliodon_MapToPlace(double x, double y, int width, int height, float* latitude, float* longitude);
