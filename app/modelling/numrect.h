// The numeric rectangle: a rectangle of given width, height, rotation and anchor corner added to a layer in the
// plane of the current view (four nodes, four vectors, a facet and an object), placed at the last click or moved
// by the user.
#pragma once

#include <cstdint>

struct LAYER;

struct NUMERICRECT {
    int32_t anchor = 1;    // the corner at the placing point: 1 top left, 2 top right, 3 bottom left, 4 bottom right
    float height = 10.0f;  // along the view's vertical axis
    float width = 10.0f;   // along the view's horizontal axis
    float angle = 0.0f;    // in the view plane, degrees
};
extern NUMERICRECT nrNumericRect;
constexpr int kNumericRectStoredSize = 16;

// The dialog: the four-character code of the control that closed it ('OK__' or 'Canc').
uint32_t NumRect_DialogMain();
// Adds the rectangle to the layer, one undo step: 1 when built, 0 when nothing was done.
int NumRect_AddRect(LAYER* layer);

// The preference's stored form (big-endian) and its reading; false, the settings kept, for a bad record.
void NumRect_Store(uint8_t out[kNumericRectStoredSize]);
bool NumRect_Load(const uint8_t* in, int size);
