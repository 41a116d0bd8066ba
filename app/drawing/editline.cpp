#include "drawing/editline.h"

#include <cstdlib>
#include <cstring>

EDITLINE* pLineStyle = nullptr;

void EditLine_Init() {
    static const float kTable[10][6] = {
        {250, -250}, {500, -250}, {100, -100}, {500, -300, 100, -300}, {600, -200, 200, -200},
        {500, -100, 200, -100, 200, -100}, {500, -100, 200, -100, 200, -100}, {500, -100, 200, -100, 200, -100},
        {500, -100, 200, -100, 200, -100}, {500, -100, 200, -100, 200, -100}};
    static const int kCount[10] = {2, 2, 2, 4, 4, 6, 6, 6, 6, 6};
    auto* block = static_cast<EDITLINE*>(std::calloc(10, sizeof(EDITLINE)));
    if (!block) return;
    for (int i = 0; i < 10; ++i) {
        std::memcpy(block[i].flDash, kTable[i], sizeof kTable[i]);
        block[i].iNb = kCount[i];
    }
    std::free(pLineStyle);
    pLineStyle = block;
    iNbLineStyle = 10;
}

const EDITLINE* EditLine_Get(int lineType) {
    if (lineType < 1 || lineType > iNbLineStyle || !pLineStyle) return nullptr;
    return &pLineStyle[lineType - 1];
}
