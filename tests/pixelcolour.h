// The colour of a 0xAARRGGBB pixel word (not premultiplied), each channel over 255: the reading of the pixels that
// the tests compare with the colours the program was given.
#pragma once

#include <cstdint>

#include "platform/graphics.h"

inline plat::Colour ColourOfPixel(uint32_t argb)
{
    return plat::Colour{((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        ((argb >> 24) & 0xFF) / 255.0};
}
