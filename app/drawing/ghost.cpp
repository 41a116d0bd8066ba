#include "drawing/ghost.h"

#include <bit>

namespace {
GHOSTFIGURE figures[64] = {};

int BitIndex(GHOSTMODE bit) {
    const uint64_t u = uint64_t(bit);
    if (u == 0 || (u & (u - 1)) != 0) return -1;  // exactly one bit
    return std::countr_zero(u);
}
}  // namespace

void Ghost_SetFigure(GHOSTMODE bit, GHOSTFIGURE figure) {
    const int i = BitIndex(bit);
    if (i >= 0) figures[i] = figure;
}

GHOSTFIGURE Ghost_GetFigure(GHOSTMODE bit) {
    const int i = BitIndex(bit);
    return i >= 0 ? figures[i] : nullptr;
}
