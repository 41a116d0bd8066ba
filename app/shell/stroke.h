// Mouse gestures: a stroke captured point by point, its Freeman chain code (eight directions in window
// coordinates: 0 up, 1 up-right, 2 right ... 7 up-left), its drawing, and the command whose stored stroke is
// nearest to a drawn one.
#pragma once

#include <cstdint>

#include "platform/graphics.h"
#include "shell/accel.h"
#include "windowing/window.h"

// Appends a point (h, v in window coordinates) and, with a context, strokes the segment from the previous one.
void Stroke_SaveMousePos(plat::Context* c, STROKE* stroke, int h, int v);
// The point count - 1 direction codes; nothing for fewer than two points.
void Stroke_CalculFreeman(STROKE* stroke);
// Empties the stroke: no points, both arrays freed.
void Stroke_Delete(STROKE* stroke);
// Strokes the segments from `first` up to, not including, `last` (clamped to the stroke) into the context,
// 3 pixels wide with round ends and joins.
void Stroke_DrawIn(plat::Context* c, const STROKE* stroke, int first, int last);
// Draws the stroke into the window 3 pixels wide; with animate 1 one segment every 4 ticks (the events run
// meanwhile: pass a stroke of your own), else all at once.
void Stroke_Draw(HWND window, const STROKE* stroke, int animate);
// The index in the command table of the command whose stroke is nearest (an edit distance over the codes,
// normalised by their lengths): -1 when none is stored, when two tie, or when the best is not below the
// threshold. The threshold is replaced by the best score; *micros receives the search time.
int Stroke_FindNearest(const STROKE* stroke, float* threshold, int64_t* micros);
