// The area dimension: its node loop filled (plain, translucent or with a fill pattern), hatched with a vector
// pattern, outlined, and its text (the area, or the volume of the object the loop bounds) at the first node.
#include <algorithm>
#include <cmath>

#include "dimensions/cotation.h"
#include "dimensions/cotdrawstep.h"
#include "dimensions/cotops.h"
#include "dimensions/cotstyle.h"
#include "dimensions/motif.h"
#include "drawing/dispatch.h"
#include "drawing/quartz.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/objsearch.h"
#include "model/vector.h"
#include "modelling/polygon.h"
#include "panels/brush.h"
#include "panels/palette.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "windowing/gdi.h"

namespace {

// Bits of E_FILL's uFlags, which combine freely: 0x411 is a plain fill, translucent, with an
// outline. kOutlineAlways draws nothing by itself; it only widens what kOutline draws.
constexpr uint32_t kFill = 1, kFillColour = 4, kFillBrush = 8, kTranslucent = 0x10, kVectorHatch = 0x40,
                   kHatchAtFirstNode = 0x100, kOutline = 0x400, kOutlineAlways = 0x1000;

// Rejects the whole dimension if a single node index lies past the layer's node count.
// Cotation_DrawAreaDimension runs it first because nodeOf reads the node array without a bounds
// check.
bool nodesInLayer(const LAYER* l, const COTATION* d)
{
    for (int k = 0; k < d->iNbNode; ++k)
        if (int32_t(uint32_t(d->piNode[k]) & COT_NODEINDEX) >= l->iNbNode)
            return false;
    return true;
}

// Entries of piNode carry flag bits beside the index, so they must be masked before they are used
// as a subscript.
const NODE& nodeOf(const LAYER* l, int32_t index) { return l->pNode[uint32_t(index) & COT_NODEINDEX]; }

void fill(COTDRAWSTATE& s, const COTATION* d, const E_FILL& f)
{
    RGBColor colour = (f.uFlags & kFillColour) ? PALETTEINDEX(int(f.uFillColor & 0xff)) : PALETTEINDEX(s.layer->iColor);
    // Transparency in percent, from bits 24 to 30 of the fill colour, whose low byte is the
    // palette index. A stored 120 is capped at 99, which leaves an alpha of 0.01 rather than none
    // or a negative one.
    const int t = (f.uFlags & kTranslucent) ? std::min<int>((f.uFillColor >> 24) & 0x7f, 99) : 0;
    plat::Context* c = s.c;
    plat::SaveState(c);
    plat::BeginPath(c);
    if (s.paper) {
        if (s.flags & 0x48) {
            if (s.clip)
                plat::ClipToRect(c, {double(s.clip->left), double(s.clip->top), double(s.clip->right),
                                     double(s.clip->bottom)});
            LAY_ClipToObjQUARTZ(c, s.layer);
        }
        Cotation_MakePathFromPoly(c, s.layer, d->iNbNode, d->piNode, nullptr);
        if (f.uFlags & kFillBrush) {
            // On paper the brush image is scaled by the inverse of flHCorrector, so 4 gives 0.25.
            // A zero or negative corrector falls back to 1, which avoids the division.
            Brush_FillPathWithImage(f.iBrush, &colour, t, c, 0, flHCorrector > 0 ? 1.0f / flHCorrector : 1.0f);
        } else {
            plat::Colour k = ColourOfRGB(colour);
            k.a = (100 - t) * 0.01;
            plat::SetFillColour(c, k);
            plat::FillPath(c);
        }
    } else {
        // The screen polygon of the loop on whole pixels, blended by the opacity when translucent.
        for (int k = 0; k < d->iNbNode; ++k) {
            const NODE& n = nodeOf(s.layer, d->piNode[k]);
            if (k == 0)
                plat::MoveTo(c, std::round(n.xs), std::round(n.ys));
            else
                plat::LineTo(c, std::round(n.xs), std::round(n.ys));
        }
        plat::ClosePath(c);
        // Integer arithmetic on a 16-bit scale: a transparency of 30 gives 70 * 65535 / 100 =
        // 45874, hence an alpha just under 0.7.
        const int opacity = (f.uFlags & kTranslucent) ? (100 - t) * 65535 / 100 : 65535;
        if (f.uFlags & kFillBrush) {
            Brush_FillPathWithImage(f.iBrush, &colour, t, c, 0, 1.0f);
        } else {
            plat::Colour k = ColourOfRGB(colour);
            k.a = opacity / 65535.0;
            plat::SetFillColour(c, k);
            plat::FillPath(c);
        }
    }
    plat::RestoreState(c);
}

void hatch(COTDRAWSTATE& s, const COTATION* d, const E_FILL& f)
{
    float ox = f.flHatchOrigin[0], oy = f.flHatchOrigin[1];
    // The pattern origin follows the first node's screen position instead of the stored origin.
    // Reading entry 0 relies on the caller having refused an empty node list.
    if (f.uFlags & kHatchAtFirstNode) {
        const NODE& n = nodeOf(s.layer, d->piNode[0]);
        ox = n.xs, oy = n.ys;
    }
    // One coordinate out of range resets both, so (40000, 10) becomes (0, 0) and not (0, 10).
    if (std::fabs(ox) > 30000 || std::fabs(oy) > 30000)
        ox = oy = 0;
    const MOTIF* pattern = nullptr;
    // Static, so the pattern pointer stays valid up to the draw call, but the one instance is
    // shared by all calls.
    static MOTIF own;
    // A dimension with its own data base never falls back on the pattern name: if no motif can be
    // made from the data base, no hatch is drawn.
    if (d->pDataBase) {
        if (Motif_OfDataBase(d->pDataBase, &own))
            pattern = &own;
    } else if (iNbMotif > 0) {
        const int i = Motif_FindPosWithName(f.szMotif);
        if (i >= 0 && i < iNbMotif)
            pattern = pMotif[i];
    }
    if (pattern)
        Motif_Draw(s.c, s.layer, d->piNode, d->iNbNode, pattern, f.flHatchAngle, f.flHatchScale, f.HatchPen.iColor,
                   f.HatchPen.flWidth, s.flags, s.clip, ox, oy);
}

void outline(COTDRAWSTATE& s, const COTATION* d, const E_FILL& f)
{
    CotDraw_SetPen(s, f.Pen);
    const int type = f.Pen.iLineType;
    if (type <= 0 || d->iNbNode < 2)
        return;
    // Dashes are not clipped here.
    const MODELRECT* clip = s.clip;
    // The caller's clip is set aside only after the early return above, so each way out of the
    // function leaves s.clip as it was found.
    s.clip = nullptr;
    // Joins consecutive entries only: five entries give four segments. Nothing is drawn from the
    // last entry back to the first, so the outline closes only if the list ends on its starting
    // node.
    for (int k = 0; k + 1 < d->iNbNode; ++k) {
        // The flag on entry k speaks for the segment from k to k + 1. Cotation_SetLayerVirtualFlag
        // sets it where no vector of the layer joins the two nodes.
        if ((uint32_t(d->piNode[k]) & COT_NODENOVECTOR) && !(f.uFlags & kOutlineAlways))
            continue;
        const NODE& a = nodeOf(s.layer, d->piNode[k]);
        const NODE& b = nodeOf(s.layer, d->piNode[k + 1]);
        CotDraw_Segment(s, type, a.xs, a.ys, b.xs, b.ys, true);
    }
    s.clip = clip;
}

}  // namespace

// Refreshes COT_NODENOVECTOR on the area dimensions by looking up each consecutive node pair in a
// table of neighbours. True also covers a null layer or one without dimensions; false means no
// table could be had or a node index was out of range. In the latter case the work stops there,
// and flags already rewritten stay rewritten.
bool Cotation_SetLayerVirtualFlag(LAYER* layer)
{
    if (!layer || layer->iNbCotation <= 0)
        return true;
    const int slot = LAY_GetPos(layer);
    int32_t* table = slot >= 0 && layer->iNbNode > 0 ? Vector_OldFashionVectorMakeTable(slot, nullptr, nullptr)
                                                     : nullptr;
    if (!table)
        return false;
    bool sound = true;
    for (int i = 0; i < layer->iNbCotation && sound; ++i) {
        COTATION& d = layer->pCotation[i];
        if (d.iType != COT_AREA || d.iNbNode < 2 || !d.piNode)
            continue;
        for (int k = 0; k + 1 < d.iNbNode; ++k) {
            const uint32_t a = uint32_t(d.piNode[k]) & COT_NODEINDEX, b = uint32_t(d.piNode[k + 1]) & COT_NODEINDEX;
            if (a >= uint32_t(layer->iNbNode) || b >= uint32_t(layer->iNbNode)) {
                sound = false;
                break;
            }
            bool joined = false;
            // Each node has eight table entries, so node 3 owns 24 to 31. Both directions are
            // tried, so a link listed under only one of its two nodes still counts.
            for (int j = 0; j < 8 && !joined; ++j)
                joined = table[8 * a + j] == int32_t(b) || table[8 * b + j] == int32_t(a);
            // Only this one bit changes; the index and the other flags of the entry are kept. The
            // last entry starts no segment and is left alone.
            d.piNode[k] = joined ? int32_t(uint32_t(d.piNode[k]) & ~COT_NODENOVECTOR)
                                 : int32_t(uint32_t(d.piNode[k]) | COT_NODENOVECTOR);
        }
    }
    // The table belongs to this function and is released whether or not a bad index ended the
    // loop.
    AllocPtr2_(&table, 0, 0);
    return sound;
}

void Cotation_MakePathFromPoly(plat::Context* c, const LAYER* layer, int count, const int32_t* nodes,
                               const plat::Rect* upwardBounds)
{
    if (!c || !layer || !nodes || count <= 0)
        return;
    // With bounds given, y is mirrored within their height: for a height of 200, a node at 30 goes
    // to 170.
    const double height = upwardBounds ? upwardBounds->bottom - upwardBounds->top : 0;
    bool first = true;
    for (int k = 0; k < count; ++k) {
        const uint32_t i = uint32_t(nodes[k]) & COT_NODEINDEX;
        if (i >= uint32_t(layer->iNbNode))
            continue;   // a node the layer lacks is passed over
        const NODE& n = layer->pNode[i];
        const double y = upwardBounds ? height - n.ys : n.ys;
        // Tested with a flag rather than k == 0, because the first entry may have been skipped and
        // the path must still open with a move.
        if (first)
            plat::MoveTo(c, n.xs, y);
        else
            plat::LineTo(c, n.xs, y);
        first = false;
    }
    if (!first)
        plat::ClosePath(c);
}

void Cotation_DrawAreaDimension(COTDRAWSTATE& s, COTATION* d, CDS& st)
{
    LAYER* l = s.layer;
    if (!l || d->iNbNode < 1 || !d->pData || !nodesInLayer(l, d))
        return;
    const E_FILL& f = st.Fill;
    // With a paint state of 0 nothing is measured or filled, and the text below uses the values
    // already in s.
    if (l->iPaintState != 0) {
        // The loop's style copy leaves the text in the dimension: the wild cards are looked for there.
        char* const copied = st.pszText;
        if (!st.pszText)
            st.pszText = const_cast<char*>(Cotation_GetText(d));
        const bool volume = Cotation_IsVolumeType(&st);
        // The borrowed text is taken out again at once, so that st does not go on holding a
        // pointer owned by the dimension.
        st.pszText = copied;
        if (volume) {
            double volume = 0;
            // The count leaves out the last entry: a list of five passes four nodes. A volume gets
            // no fill, hatch or outline, only its text.
            Object_GetVolumeForDim(l, d->piNode, d->iNbNode - 1, &volume);
            s.areaValue = volume;
            st.iType = COT_VOLUMESTYLE;
        } else {
            s.areaValue = Polygon_Surface(l, d->iNbNode, d->piNode, 0);
            s.areaProjected = Polygon_SurfaceProjected(l, d->iNbNode, d->piNode, d->iView);
            // The order is the stacking order: the hatch goes over the fill, and the outline over
            // both.
            if (f.uFlags & kFill)
                fill(s, d, f);
            if (f.uFlags & kVectorHatch)
                hatch(s, d, f);
            if ((f.uFlags & kOutline) && ((f.uFlags & kOutlineAlways) || l->iNbVector > 0))
                outline(s, d, f);
        }
    }
    if (bHideTextInFills) {
        // The text box is laid out without its text: its handles stay at the anchor, no designator is drawn.
        static char kNoText[] = "";
        char* const text = st.pszText;
        st.pszText = kNoText;
        const NODE& n = nodeOf(l, d->piNode[0]);
        COTSCREENPT anchor{n.x + d->flTextOffset[0], n.y + d->flTextOffset[1], n.z + d->flTextOffset[2], 0, 0};
        Cotation_FormatText(s.c, l, d, &st, &anchor, nullptr, s.areaValue, s.areaProjected, 0, s.flags, s.clip,
                            s.view, 0, 0);
        // The caller's text pointer must come back before returning, or st would keep pointing at
        // the static buffer.
        st.pszText = text;
        return;
    }
    CotDraw_TextAtFirstNode(s, d, st, s.areaValue, s.areaProjected);
}
