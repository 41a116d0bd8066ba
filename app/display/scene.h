// The live scene record of the display engine client: the fields the model reads and writes.
#pragma once

#include <cstdint>

struct TvScene {
    uint8_t bBuilt;          // 0: the scene is rebuilt from the layers at the next 3D draw
    uint32_t dwFlags;        // 0x10: the auxiliary layer is projected even out of scope
    int16_t iAuxLayer;       // number of the auxiliary layer
};

extern TvScene tvScene;
