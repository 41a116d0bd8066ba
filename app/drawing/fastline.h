// Fast pixel lines: segments written straight into a port's pixels with Bresenham's algorithm, after one clip of
// each segment to the port (parametric clipping against the port's columns and rows, in double precision); the
// colour conversion to the pixel format; the display-change callback.
//
// The pixel-port drawing pass brackets its work with MyDraw_InitMyLineto and MyDraw_free_mylineto. In between the
// line drawers set the pen (mydraw_moveto_xo, mydraw_moveto_yo) and call MyDraw_LineTo, which is the routine of
// the port's pixel width, or the port's ordinary line call when fast lines are off.
#pragma once

#include <cstddef>
#include <cstdint>

#include "windowing/gdi.h"

extern uint8_t bUseFastDraw;
extern void (*MyDraw_LineTo)(int16_t x, int16_t y);
extern int32_t mydraw_moveto_xo, mydraw_moveto_yo;
extern int32_t iMyDrawColor;

// The port prepared for direct writing.
extern uint16_t wresx, wresy;      // width and height: the clip window
extern uint16_t taille_ligne;      // bytes per row
extern int16_t taille_pixel;       // pixel depth
extern uint16_t resx, resy;        // pixels per row, rows
extern int32_t iOffsetX, iOffsetY;
extern uint8_t* bitmap256;
extern uint16_t* bitmap32k;
extern uint32_t* bitmap16m;
extern int32_t* adrligne;          // resy entries: i * resx

extern int32_t iBitsPixel;         // depth the colours are converted for
extern uint8_t bMillionColor;

// The drawing window's off-screen world, disposed whenever the display changes.
extern GWorldPtr hdcOffScreenBuffer;

// Prepares fast lines on the port; 1 when they are active (the preference on, not printing without preview, and a
// port of 8, 16 or 32 bits).
uint8_t MyDraw_InitMyLineto(int32_t flags, GrafPtr port);
// The same on pixels given directly (base of the top row, bytes per row, depth, width and height).
uint8_t MyDraw_InitMyLinetoOnPixels(void* base, int rowBytesOfPixels, int depth, int width, int height);
void MyDraw_free_mylineto(GrafPtr port);

void MyDraw_LineTo256(int16_t x, int16_t y);
void MyDraw_LineTo16Bits(int16_t x, int16_t y);
void MyDraw_LineTo24Bits(int16_t x, int16_t y);
// The port's ordinary line from the fast pen (used when fast lines are off); the pen moves the same way.
void MyDraw_SystemLineTo(int16_t x, int16_t y);

void MyDraw_SetColorbyRGB(const RGBColor* colour);
void MyDraw_SetColorbyPalIndex(int32_t index);

uint8_t MyDraw_Init(HWND window);
uint8_t MyDraw_OnDisplayChange();
int16_t MyDraw_InstallDMProc();
// The display-reconfiguration callback; flags bit 0 announces a change about to happen and is ignored.
void MyDisplayChangedProc(uint32_t display, uint32_t flags, void* user);
