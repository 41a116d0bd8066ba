// How many icons the toolbars' icon stock holds: its 23-pixel cells, 30 a row, up to the last one that holds anything.
#pragma once

#include <cstdint>

#include "platform/graphics.h"
#include "windowing/toolbar.h"

inline int IconStockCount()
{
    plat::PixelMap* stock = XToolBar_IconStock();
    if (!stock)
        return 0;
    const int width = plat::PixelMapWidth(stock), height = plat::PixelMapHeight(stock);
    const int stride = plat::PixelMapRowBytes(stock) / 4;
    const uint32_t* bits = plat::PixelMapBits(stock);
    for (int n = width / 23 * (height / 23); n > 0; --n) {
        const int x0 = ((n - 1) % 30) * 23, y0 = ((n - 1) / 30) * 23;
        for (int y = y0; y < y0 + 23; ++y)
            for (int x = x0; x < x0 + 23; ++x)
                if (bits[y * stride + x] >> 24)
                    return n;
    }
    return 0;
}
