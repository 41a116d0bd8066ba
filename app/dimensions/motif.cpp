#include "dimensions/motif.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "dimensions/cotdraw.h"
#include "drawing/dispatch.h"
#include "drawing/editline.h"
#include "model/heap.h"
#include "model/objectdata.h"

MOTIF* pMotif = nullptr;
int iNbMotif = 0;

static_assert(offsetof(MOTIFLINE, dashes) == 4 && sizeof(EDITLINE) == 80, "a pattern line holds a line type");

bool Motif_AddToPool(const MOTIF& pattern)
{
    MOTIF* grown = static_cast<MOTIF*>(std::realloc(pMotif, sizeof(MOTIF) * size_t(iNbMotif + 1)));
    if (!grown)
        return false;
    pMotif = grown;
    pMotif[iNbMotif] = pattern;
    pMotif[iNbMotif].szName[sizeof pattern.szName - 1] = 0;
    pMotif[iNbMotif].szShortName[sizeof pattern.szShortName - 1] = 0;
    pMotif[iNbMotif].iNbLine = std::clamp(pattern.iNbLine, 0, kMotifMaxLines);
    ++iNbMotif;
    return true;
}

void Motif_FreePool()
{
    std::free(pMotif);
    pMotif = nullptr;
    iNbMotif = 0;
}

int Motif_FindPosWithName(const char* name)
{
    if (!name)
        return -1;
    for (int i = 0; i < iNbMotif; ++i)
        if (strcasecmp(pMotif[i].szName, name) == 0)
            return i;
    for (int i = 0; i < iNbMotif; ++i)
        if (strcasecmp(pMotif[i].szShortName, name) == 0)
            return i;
    return -1;
}

bool Motif_OfDataBase(OBJECTDATABASE* base, MOTIF* out)
{
    if (!base)
        return false;
    void* data = nullptr;
    int32_t length = 0;
    int16_t type = 0;
    if (ObjectDataBase_GetFieldData(&base, "VECTPAT/Definition", &type, &data, &length, nullptr, 0, nullptr) !=
            DB_OK ||
        !data || length < int32_t(sizeof(MOTIF)))
        return false;
    std::memcpy(out, data, sizeof(MOTIF));   // the entry lies unaligned in the store
    return out->iNbLine >= 0 && out->iNbLine <= kMotifMaxLines;
}

bool Motif_Draw(plat::Context* c, const LAYER* layer, const int32_t* nodes, int count, const MOTIF* pattern,
                float angleOffset, float scale, int colour, float penWidth, int flags, const MODELRECT* clip,
                float ax, float ay)
{
    if (!c || !pattern || scale <= 0)
        return false;
    const bool printing = flags & DRAWF_PRINT;
    const auto start = std::chrono::steady_clock::now();
    const int lines = std::clamp(pattern->iNbLine, 0, kMotifMaxLines);
    for (int i = 0; i < lines; ++i) {
        const MOTIFLINE& l = pattern->line[i];
        // The family's dashes and origins at the pattern's scale, the origin turned into the family's frame.
        EDITLINE type;
        std::memcpy(&type, l.dashes, sizeof type);
        type.iNb = std::clamp(type.iNb, 0, 16);
        const float a = float(l.angle * 0.017453292519943295);
        const float co = std::cos(a), si = std::sin(a);
        type.flPhase = (si * l.yOrigin + co * l.xOrigin) * scale;
        type.flReserved = l.xOrigin * scale * si - l.yOrigin * scale * co;
        type.flPhaseStep = l.dx * scale;
        for (int k = 0; k < type.iNb; ++k)
            type.flDash[k] *= scale;
        Cotation_DrawHachures(c, layer, nodes, count, l.angle + angleOffset, l.spacing * scale, colour, penWidth,
                              &type, flags, clip, ax, ay);
        if (!printing && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(50))
            break;
    }
    return true;
}
