/*
 * Holds the table of dash patterns as one heap block, pLineStyle, with its count in iNbLineStyle;
 * the two change together. The table is filled from the built-in patterns, a document's stored
 * records or a caller's array. The new block is allocated before the old one is freed, so a failed
 * allocation leaves the old table in use. Pointers from EditLine_Get point into the block and go
 * stale once it is replaced.
 */
#include "drawing/editline.h"

#include <algorithm>
#include <cstring>

#include "documents/byteorder.h"
#include "documents/dimrecords.h"
#include "model/heap.h"

EDITLINE* pLineStyle = nullptr;

namespace {

const float kBuiltIn[10][6] = {{250, -250}, {500, -250}, {100, -100}, {500, -300, 100, -300}, {600, -200, 200, -200},
                               {500, -100, 200, -100, 200, -100}, {500, -100, 200, -100, 200, -100},
                               {500, -100, 200, -100, 200, -100}, {500, -100, 200, -100, 200, -100},
                               {500, -100, 200, -100, 200, -100}};
const int kBuiltInCount[10] = {2, 2, 2, 4, 4, 6, 6, 6, 6, 6};

// Takes a new table of n records (zeroed), freeing the one in place; 0 after a report.
int newTable(int n)
{
    EDITLINE* block = nullptr;
    if (!AllocPtr2_(&block, 0, n * int(sizeof(EDITLINE)))) return 0;
    if (pLineStyle) AllocPtr2_(&pLineStyle, 0, 0);
    pLineStyle = block;
    iNbLineStyle = n;
    return 1;
}

}  // namespace

EDITLINE EditLine_BuiltIn(int k)
{
    EDITLINE l{};
    if (k < 0 || k >= 10) return l;
    // Copies six lengths; the other ten stay zero from the initialiser, and iNb marks where the
    // pattern ends.
    std::memcpy(l.flDash, kBuiltIn[k], sizeof kBuiltIn[k]);
    l.iNb = kBuiltInCount[k];
    return l;
}

void EditLine_Init()
{
    if (!newTable(10)) return;
    for (int i = 0; i < 10; ++i) pLineStyle[i] = EditLine_BuiltIn(i);
}

const EDITLINE* EditLine_Get(int lineType)
{
    if (lineType < 1 || lineType > iNbLineStyle || !pLineStyle) return nullptr;
    return &pLineStyle[lineType - 1];
}

int EditLine_ReadStored(const uint8_t* payload, uint32_t length)
{
    if (!payload || length < 4) return 0;
    const uint32_t n = Endian_GetBE32(payload);
    if (n == 0) {
        EditLine_Init();
        return 1;
    }
    // The sum is taken in 64 bits so that it cannot wrap; two records need 4 + 2 * 80 = 164 bytes.
    if (n > 0x10000 || uint64_t(length) < 4 + uint64_t(n) * sizeof(EDITLINE)) return 0;
    if (!newTable(int(n))) return 0;
    std::memcpy(pLineStyle, payload + 4, size_t(n) * sizeof(EDITLINE));
    // Comes before the clamp, which reads iNb in native byte order.
    EditLine_ConvertEndian(pLineStyle, n);
    // A count outside the sixteen lengths of the record would make the drawers read past it.
    for (uint32_t i = 0; i < n; ++i) pLineStyle[i].iNb = std::clamp(pLineStyle[i].iNb, 0, 16);
    return 1;
}

int EditLine_SetTable(const EDITLINE* lines, int n)
{
    if (n <= 0 || !lines) return 0;
    EDITLINE* block = nullptr;
    if (!AllocPtr2_(&block, 0, n * int(sizeof(EDITLINE)))) return 0;
    // Copied before the old block is freed, so lines may point into the present table.
    std::memcpy(block, lines, size_t(n) * sizeof(EDITLINE));
    if (pLineStyle) AllocPtr2_(&pLineStyle, 0, 0);
    pLineStyle = block;
    iNbLineStyle = n;
    return 1;
}
