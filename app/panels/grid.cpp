#include "panels/grid.h"

#include "windowing/window.h"

float flGridOrg[3] = {0.0f, 0.0f, 0.0f};
float flGridSize[3] = {10.0f, 10.0f, 10.0f};
float flThirdCote[3] = {0.0f, 0.0f, 0.0f};
unsigned char bUsePolarGrid = 0;
float flGridRadius = 5.0f;
float flGridAngle = 15.0f, flGridAngleShift = 0.0f, flGridAngleStart = 0.0f, flGridAngleEnd = 360.0f;
unsigned char bGridVisible = 1;
unsigned char bGridSVisible = 0;
unsigned char b3Grid = 0;
RGBColor GridRGBColor{0x8000, 0x8000, 0xC000}, GridRGBSColor{0xC000, 0xC000, 0xE000};
