/*
 * Translates between the style word of a vector, the LINESTYLE record and the table of user pens,
 * and selects vectors by style. Vectors refer to pens by index, so moving them to another table
 * goes through the pen's width: the nearest width in the new table gives the new index. Pen tables
 * hold at most 16 entries, and the functions that read one bound its count first.
 * LineStyle_SetStyleFromVector turns each vector into a record that LineStyle_CompareStyles can
 * set against the wanted style.
 */
#include "panels/linestyle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "documents/byteorder.h"
#include "documents/docrecords.h"
#include "model/layer.h"
#include "model/model.h"
#include "model/node.h"
#include "view/selection.h"
#include "shell/metrics.h"

LINESTYLE csCurrentStyle = {2, 4, 0, 1, 1, 1};  // the default style
int iFrontColor = 9;  // the standard palette's light grey: new facets are neutral
// This bit asks for the comparison of whole styles; without it, the low bits choose single
// properties.
int32_t iLineStyleSelectCriteria = 0x10000000;

// The default pens with the alternative last pen, as the start-up installs them.
USERPENSIZE tabUserPens = {8,
                           {{1, {}, 10}, {1, {}, 15}, {1, {}, 20}, {1, {}, 25}, {1, {}, 30}, {1, {}, 50},
                            {1, {}, 80}, {0, {}, 20}, {}, {}, {}, {}, {}, {}, {}, {}}};

namespace {

// Keeps loops inside the 16 entries whatever the stored count says: -3 counts as 0 and 20 as 16.
int PenCount(const USERPENSIZE* pens) { return pens->iNb < 0 ? 0 : pens->iNb > 16 ? 16 : pens->iNb; }

// A pen index as a table of that many pens can answer it: the last pen for one past the table, 0 for none.
int BoundPen(int pen, int count) { return count <= 0 ? 0 : pen < count ? pen : count - 1; }

}  // namespace

void LineStyle_SetDefaultStyle(LINESTYLE* style)
{
    if (!style)
        return;
    *style = LINESTYLE{iFrontColor, 4, 0, 1, 1, 1};
}

void LineStyle_SetDefaultSizes(USERPENSIZE* pens, int alternative)
{
    if (!pens)
        return;
    static const float widths[8] = {10, 15, 20, 25, 30, 50, 80, 100};
    pens->iNb = 8;
    for (int i = 0; i < 8; ++i)
        pens->pen[i] = USERPEN{1, {}, widths[i]};
    // The alternative replaces the last pen, of width 100, with one of width 20.
    if (alternative)
        pens->pen[7] = USERPEN{0, {}, 20};
}

USERPENSIZE* LineStyle_RemoveNonSystemUserPens(USERPENSIZE* pens)
{
    if (!pens)
        return pens;
    int kept = 0;
    // Compacts in place and keeps the order. The write position never passes the read position,
    // and iNb changes only after the loop because PenCount reads it on each turn.
    for (int i = 0; i < PenCount(pens); ++i)
        if (pens->pen[i].bSystemPen)
            pens->pen[kept++] = pens->pen[i];
    pens->iNb = kept;
    return pens;
}

int LineStyle_FindNearest(float width, const USERPENSIZE* pens)
{
    if (!pens)
        return 0;
    float best = 3.4028235e38f;
    int index = 0;
    for (int i = 0; i < PenCount(pens); ++i) {
        float d = std::fabs(pens->pen[i].flWidth - width);
        // The strict comparison gives a tie to the lower index: 12.5 between pens of 10 and 15
        // selects the 10. An empty table answers 0, the same as a match on the first pen.
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return index;
}

int LineStyle_RaysOfStyleWord(uint32_t s)
{
    // The construction bit matters only with a ray: one ray gives 2 or 5, two give 3 or 6, none
    // gives 1.
    const bool first = s & VEC_RAYFIRST, second = s & VEC_RAYSECOND, construction = s & VEC_CONSTRUCTION;
    if (!first && !second)
        return 1;
    if (first && second)
        return construction ? 6 : 3;
    return construction ? 5 : 2;
}

void LineStyle_SetStyleFromVector(const LAYER* layer, int vector, LINESTYLE* style)
{
    if (!layer || !style || vector < 0 || vector >= layer->iNbVector)
        return;
    const uint32_t s = layer->pVector[vector].dwStyle;
    // An explicit vector carries its own colour, line type and pen; any other takes them from its
    // layer, whose thickness is matched to the nearest pen. Ray kind and visibility come from the
    // vector in both cases.
    if (s & VEC_EXPLICIT) {
        style->iLayerStyle = 0;
        style->iColor = int((s & VEC_COLORMASK) >> 8);
        style->iLineType = int((s & VEC_LINETYPEMASK) >> 16);
        style->iPen = BoundPen(int((s & VEC_PENMASK) >> 24), PenCount(&tabUserPens));
    } else {
        style->iLayerStyle = 1;
        style->iColor = layer->iColor;
        style->iPen = LineStyle_FindNearest(float(layer->iThickness), &tabUserPens);
        style->iLineType = layer->iLineType;
    }
    style->iKind = LineStyle_RaysOfStyleWord(s);
    // Only bit 0 is written, so the caller must pass a style whose other flags are already set.
    if (s & VEC_HIDDEN)
        style->dwFlags &= ~1u;
    else
        style->dwFlags |= 1u;
}

bool LineStyle_NatifLoadBytes(const uint8_t* data, size_t size, USERPENSIZE* pens)
{
    if (!pens || !data || size < 4)
        return false;
    const int32_t n = int32_t(Endian_GetBE32(data));
    // From here on the old table is gone; input shorter than the count itself leaves it untouched.
    pens->iNb = 0;
    if (n <= 0)
        return true;
    // The table holds 16 pens: the entries after them are passed over. A table cut short keeps the entries read.
    const uint32_t present = uint32_t((size - 4) / sizeof(USERPEN));
    const uint32_t kept = std::min<uint32_t>({uint32_t(n), present, 16u});
    std::memcpy(pens->pen, data + 4, kept * sizeof(USERPEN));
    UserPenSize_ConvertEndian(pens, kept);
    pens->iNb = int32_t(kept);
    // Eight announced with five present keeps five and answers false. Twenty announced and present
    // keeps 16 and still answers true.
    return uint32_t(n) <= present;
}

std::vector<uint8_t> LineStyle_NatifSaveBytes(const USERPENSIZE* pens)
{
    const int n = pens ? PenCount(pens) : 0;
    // The conversion works on a copy, so the caller's table stays in memory order. A null or empty
    // table gives just the four bytes of a zero count.
    USERPENSIZE stored{};
    if (n)
        stored = *pens;
    UserPenSize_ConvertEndian(&stored, uint32_t(n));
    std::vector<uint8_t> out(4 + size_t(n) * sizeof(USERPEN), 0);
    Endian_PutBE32(out.data(), uint32_t(n));
    std::memcpy(out.data() + 4, stored.pen, size_t(n) * sizeof(USERPEN));
    return out;
}

void LineStyle_TransposePenOfVector(VECTOR* v, const USERPENSIZE* source, const USERPENSIZE* destination)
{
    // Vectors that are not explicit take their pen from the layer, so their word needs no change.
    if (!v || !source || !destination || !(v->dwStyle & VEC_EXPLICIT))
        return;
    int pen = 0;
    const int sourceCount = PenCount(source);
    if (sourceCount > 0 && PenCount(destination) > 0) {
        const int p = BoundPen(int((v->dwStyle & VEC_PENMASK) >> 24), sourceCount);
        // With the eight default widths as source and the alternative table as destination, pen 7
        // of width 100 becomes pen 6 of width 80. If either table is empty, the pen is 0.
        pen = LineStyle_FindNearest(source->pen[p].flWidth, destination);
    }
    v->dwStyle = (v->dwStyle & ~VEC_PENMASK) | (uint32_t(pen) << 24);
}

void LineStyle_TransposePensOfLayer(LAYER* layer, const USERPENSIZE* source, const USERPENSIZE* destination)
{
    if (!layer)
        return;
    for (int i = 0; i < layer->iNbVector; ++i)
        LineStyle_TransposePenOfVector(&layer->pVector[i], source, destination);
}

// ---- Selection by line style.

int LineStyle_CompareStyles(const LINESTYLE* w, const LINESTYLE* c, int32_t criteria)
{
    // Here a wanted layer style of 4 matches everything, and 1 and 0 never match each other.
    // Colour and visibility play no part in this mode.
    if (criteria & 0x10000000) {
        if (w->iLayerStyle == 4)
            return 1;
        if (w->iLayerStyle == 1)
            return c->iLayerStyle == 1 ? 1 : c->iLayerStyle == 0 ? 0 : w->iPen == c->iPen &&
                                                                          w->iLineType == c->iLineType &&
                                                                          w->iKind == c->iKind;
        if (w->iLayerStyle == 0 && c->iLayerStyle == 1)
            return 0;
        return w->iPen == c->iPen && w->iLineType == c->iLineType && w->iKind == c->iKind;
    }
    // Every chosen property must agree: 0x06 compares pen and line type only, and no bits at all
    // match everything.
    if ((criteria & 0x01) && w->iLayerStyle != c->iLayerStyle) return 0;
    if ((criteria & 0x02) && w->iPen != c->iPen) return 0;
    if ((criteria & 0x04) && w->iLineType != c->iLineType) return 0;
    if ((criteria & 0x08) && w->iColor != c->iColor) return 0;
    if ((criteria & 0x10) && w->iKind != c->iKind) return 0;
    if ((criteria & 0x20) && (w->dwFlags & 1u) != (c->dwFlags & 1u)) return 0;
    return 1;
}

void LineStyle_SelectFromStyle()
{
    if (LineStyle_Bar())
        LineStyle_GetStyle(&csCurrentStyle);
    // With the 0x20 criterion the wanted style is marked not visible, so the comparison accepts
    // only hidden vectors.
    if (iLineStyleSelectCriteria & 0x20)
        csCurrentStyle.dwFlags &= ~1u;
    else
        csCurrentStyle.dwFlags |= 1u;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (!layer || layer->iNbVector <= 0 || LAY_IsLocked(layer) || !LAY_Ok(layer))
            continue;
        for (int i = 0; i < layer->iNbVector; ++i)
            layer->pVector[i].dwStyle &= ~VEC_FLAGGED;
        for (int i = 0; i < layer->iNbVector; ++i) {
            // Starting from the wanted style gives the candidate defined flags, since the next
            // call sets only one of them.
            LINESTYLE candidate = csCurrentStyle;
            LineStyle_SetStyleFromVector(layer, i, &candidate);
            if (!LineStyle_CompareStyles(&csCurrentStyle, &candidate, iLineStyleSelectCriteria))
                continue;
            for (int node : {layer->pVector[i].iNode1, layer->pVector[i].iNode2})
                if (!Node_IsInSel(s, node, nullptr))
                    Selection_AddNode(layer, node, 0, 0, 0);
        }
    }
}

