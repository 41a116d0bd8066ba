/*
 * Answers which dimension of a layer lies under a pixel, keeps the list of selected dimensions in
 * each layer, and keeps node references valid when nodes are added or removed. Selections are
 * lists of indexes into pCotation, so deleting or reordering dimensions has to renumber the list
 * in the same operation. Node words in piNode carry more than an index and pass through Masked
 * before they are compared or used as subscripts. Hit testing goes through the visibility test
 * first, then the handle box or the surface, and the search remembers its last hit so that
 * repeated calls step through overlapping dimensions. Edits to the dimensions set
 * LAYER_DIMSCHANGED on the layer.
 */
#include "dimensions/cotsel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotimage.h"
#include "managers/imagepool.h"
#include "drawing/drawwin.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/model.h"
#include "model/object.h"
#include "modelling/polygon.h"
#include "platform/graphics.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "view/selection.h"
#include "viewpoints/pov.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

// While nonzero, Cotation_IsVisible accepts every dimension, whatever its view, type or layer.
unsigned char bDrawPreview = 0;

namespace {

// Strips the bits outside COT_NODEINDEX from a node word. The result may still lie beyond the
// layer's node count, so compare it with iNbNode before indexing pNode or a mark table.
int Masked(int32_t w) { return int(uint32_t(w) & COT_NODEINDEX); }

// Resets the count along with the memory, so that later loops and appends see an empty list.
void FreeList(SELLIST* s)
{
    if (s->pList)
        AllocPtr2_(&s->pList, 0, 0);
    s->iNb = 0;
}

// Linear search. The position is written only on a hit, so callers may leave their variable unset
// and read it only after true.
bool ListHas(const SELLIST& s, int v, int* at = nullptr)
{
    for (int i = 0; i < s.iNb; ++i)
        if (s.pList[i] == v) {
            if (at)
                *at = i;
            return true;
        }
    return false;
}

// Closes the gap by shifting, which keeps the order of the remaining entries: removing position 1
// from 4, 7, 9 gives 4, 9. The position must be valid, and the block is released when the last
// entry goes.
void ListRemoveAt(SELLIST* s, int at)
{
    for (int i = at + 1; i < s->iNb; ++i)
        s->pList[i - 1] = s->pList[i];
    if (--s->iNb == 0)
        AllocPtr2_(&s->pList, 0, 0);
    else
        AllocPtr2_(&s->pList, -1, s->iNb * 4);
}

// The count rises only after the block has grown, so a failed allocation leaves the number of
// entries as it was. Duplicates are not checked here; callers use ListHas first.
bool ListAppend(SELLIST* s, int v)
{
    if (!AllocPtr2_(&s->pList, s->pList ? s->iNb * 4 : 0, (s->iNb + 1) * 4))
        return false;
    s->pList[s->iNb++] = v;
    return true;
}

// Even-odd inside test of a closed polygon.
bool InsidePolygon(double x, double y, const std::vector<double>& xs, const std::vector<double>& ys)
{
    bool in = false;
    const size_t n = xs.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        // The first comparison holds only when the edge's ends lie on different sides of y, so the
        // division never sees two equal ys. Horizontal edges are skipped for the same reason.
        if ((ys[i] > y) != (ys[j] > y) && x < (xs[j] - xs[i]) * (y - ys[i]) / (ys[j] - ys[i]) + xs[i])
            in = !in;
    }
    return in;
}

// Whether the pixel lies inside the region of the dimension's node loop on the screen.
bool InsideNodeLoop(int x, int y, const LAYER* layer, const COTATION* d)
{
    if (d->iNbNode < 3)
        return false;
    // The raw node list goes to the region builder below, so one index beyond the layer's nodes
    // makes the whole test fail beforehand.
    for (int k = 0; k < d->iNbNode; ++k)
        if (Masked(d->piNode[k]) >= layer->iNbNode)
            return false;
    plat::Region* region = Polygon_SurfaceToRegion(layer, d->iNbNode, d->piNode);
    const bool inside = plat::PointInRegion(region, x, y);
    plat::DisposeRegion(region);
    return inside;
}

// Decides which layers a search may visit: the current one, or others when bInterLayerSelect is on
// and LAY_Ok accepts them. Null and layers without dimensions are refused, so callers can pass
// pLayer entries unchecked.
bool InScope(const LAYER* l)
{
    return l && l->iNbCotation > 0 && (l == pLayerCur || (bInterLayerSelect && LAY_Ok(l)));
}

// Position of the last hit, kept between calls of Cotation_Search; -1 means there is none and the
// search starts at the first layer in scope.
int iLastLayerFound = -1;
int iLastCotationFound = 0;

}  // namespace

// A dimension must pass the view, the layer, the flag for its type and the view cone, in that
// order. Only the preview switch bypasses them.
bool Cotation_IsVisible(const LAYER* layer, const COTATION* d)
{
    if (bDrawPreview)
        return true;
    if (d->iView != iLastShow)
        return false;
    // Without a current point of view every bit counts as set. The type tests below then pass, but
    // bit 0x4000000 also applies and hides dimensions of layers other than the current one.
    const uint32_t f = pCurPov ? pCurPov->dwFlags : 0xffffffffu;
    if (layer != pLayerCur && (f & 0x4000000))
        return false;
    uint32_t need = 0;
    switch (d->iType) {
        case 0: case 1: case 2: case 3: need = 0x2000; break;
        case 6: need = 0x1000000; break;
        // Type 7 depends on its text: with a non-empty text it follows its own bit, otherwise it
        // shares the bit of type 6.
        case 7: {
            const char* t = Cotation_GetText(d);
            need = t && *t ? 0x4000 : 0x1000000;
            break;
        }
        case 8: case 12: need = 0x800000; break;
        case 9: need = 0x8000; break;
        case 10: need = 0x10000; break;
        // Other types leave need at 0 and are not subject to a type flag.
        default: break;
    }
    if (need && !(f & need))
        return false;
    // With a partial view cone, one drawn node is enough to keep the dimension. Of four nodes,
    // three undrawn gives 3 != 4 and it stays; four undrawn hides it. A node index out of range
    // does not count as undrawn, and a dimension with no nodes is hidden here because 0 equals 0.
    if ((layer->wFlags & LAYER_VIEWCONEMASK) == LAYER_VIEWCONE_PART) {
        int out = 0;
        for (int k = 0; k < d->iNbNode; ++k) {
            const int n = Masked(d->piNode[k]);
            if (n < layer->iNbNode && (layer->pNode[n].bFlags & NODE_NOTDRAWN))
                ++out;
        }
        if (out == d->iNbNode)
            return false;
    }
    return true;
}

// ---- Selection.

void Cotation_AddToSelection(LAYER* layer, int index, bool withNodes, bool toggle)
{
    if (!layer)
        return;
    // Negative indexes count from the end: with 5 dimensions, -1 becomes 4.
    if (index < 0)
        index += layer->iNbCotation;
    if (index < 0 || index >= layer->iNbCotation)
        return;
    SELLIST* s = &layer->selCotation;
    int at;
    if (ListHas(*s, index, &at)) {
        if (toggle)
            ListRemoveAt(s, at);
    } else if (!ListAppend(s, index)) {
        return;
    }
    if (!withNodes)
        return;
    for (int i = 0; i < s->iNb; ++i) {
        const COTATION* d = &layer->pCotation[s->pList[i]];
        if (d->iNbNode <= 0 || !Selection_AddNodeNb(layer, d->iNbNode))
            continue;
        for (int k = 0; k < d->iNbNode; ++k)
            Selection_AddNode(layer, Masked(d->piNode[k]), 1, 0, 1);
        // Cuts the node list to the entries in use once the adds are done.
        if (layer->selNode.iNb > 0)
            AllocPtr2_(&layer->selNode.pList, -1, layer->selNode.iNb * 4);
    }
}

// A null layer means the selection of every layer is emptied.
void Cotation_SelectionFree(LAYER* layer)
{
    if (layer) {
        FreeList(&layer->selCotation);
        return;
    }
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        if (pLayer[l])
            FreeList(&pLayer[l]->selCotation);
}

// Copies the selection list into a flag on each dimension. Old flags are cleared first because the
// flag is only as current as the last call, and list entries out of range are ignored.
void Cotation_FlagBySelection(LAYER* layer)
{
    for (int i = 0; i < layer->iNbCotation; ++i)
        layer->pCotation[i].cFlags &= uint8_t(~COTFLAG_SELECTED);
    for (int i = 0; i < layer->selCotation.iNb; ++i) {
        const int v = layer->selCotation.pList[i];
        if (v >= 0 && v < layer->iNbCotation)
            layer->pCotation[v].cFlags |= COTFLAG_SELECTED;
    }
}

// Moves the selected dimensions to the end of each layer's array for command 474, and to its start
// for any other command. Layers with nothing or everything selected are skipped, as no move would
// change them.
int Cotation_SetSelectionPos(int command)
{
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!layer || layer->selCotation.iNb <= 0 || layer->selCotation.iNb >= layer->iNbCotation)
            continue;
        // The flags travel with the structures when they are swapped, so sel stays correct while
        // the indexes in the selection list go stale.
        Cotation_FlagBySelection(layer);
        COTATION* c = layer->pCotation;
        const int n = layer->iNbCotation;
        auto sel = [&](int i) { return (c[i].cFlags & COTFLAG_SELECTED) != 0; };
        // Each step puts the next unselected dimension at j. With A B C D E and B, C selected,
        // swapping 1 with 3 gives A D C B E, then 2 with 4 gives A D E B C; at j = 3 nothing
        // unselected follows and the loop ends.
        if (command == 474) {
            for (int j = 0; j < n - 1; ++j) {
                if (!sel(j))
                    continue;
                int k = j + 1;
                while (k < n && sel(k))
                    ++k;
                if (k >= n)
                    break;
                std::swap(c[j], c[k]);
            }
        } else {
            for (int j = n - 1; j >= 1; --j) {
                if (!sel(j))
                    continue;
                int k = j - 1;
                while (k >= 0 && sel(k))
                    --k;
                if (k < 0)
                    break;
                std::swap(c[j], c[k]);
            }
        }
        // Rebuilds the list from the flags in ascending order, since the old indexes now name
        // other dimensions. The bound on m keeps the writes inside the existing block.
        int m = 0;
        for (int i = 0; i < n && m < layer->selCotation.iNb; ++i)
            if (sel(i))
                layer->selCotation.pList[m++] = i;
        layer->wFlags |= LAYER_DIMSCHANGED;
    }
    return 1;
}

// Tests the pixel against the four-cornered handle box. The bounding rectangle rejects distant
// pixels before the polygon test.
bool Cotation_Match(int x, int y, const LAYER* layer, const COTATION* d)
{
    if (!Cotation_IsVisible(layer, d))
        return false;
    std::vector<double> xs(4), ys(4);
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    for (int k = 0; k < 4; ++k) {
        // Corners are stored as vertical then horizontal coordinate, and only the low 16 bits
        // count, read as signed so that positions left of or above the origin stay negative.
        const int v = int16_t(d->ptHandle[2 * k]), h = int16_t(d->ptHandle[2 * k + 1]);
        ys[size_t(k)] = v;
        xs[size_t(k)] = h;
        left = std::min(left, h);
        right = std::max(right, h);
        top = std::min(top, v);
        bottom = std::max(bottom, v);
    }
    if (x < left || x >= right || y < top || y >= bottom)
        return false;
    // The pixel's centre is tested. Corners are whole numbers, so a centre at a half never has the
    // same y as a corner.
    return InsidePolygon(x + 0.5, y + 0.5, xs, ys);
}

// Tests the area a dimension covers rather than its handle box. Types without such an area return
// false, so this complements Cotation_Match and does not replace it.
bool Cotation_MatchBySurface(int x, int y, const LAYER* layer, const COTATION* d)
{
    if (!Cotation_IsVisible(layer, d))
        return false;
    if (d->iType == COT_HATCH || (d->iType == COT_AREA && !Cotation_IsDimVolumeType(d)))
        return InsideNodeLoop(x, y, layer, d);
    if (d->iType == COT_IMAGE && !bCotationShowFrame && !(d->cFlags & COTFLAG_NOIMAGE) && d->pData &&
        d->iNbNode >= 1) {
        // An image clipped to its node loop answers by the loop; otherwise by its rectangle, which needs its entry
        // in the image pool (without one the image answers to its handle box only).
        const E_PICTURE& pic = d->pData->img.Picture;
        if (d->iNbNode >= 3 && (pic.uFlags & 1))
            return InsideNodeLoop(x, y, layer, d);
        const PICTPOOLENTRY* e = ImagePool_Locate(&pic, POOLLOC_PICTURE, ImagePool_GetDesk());
        if (!e)
            return false;
        const plat::RectF r = Cotation_ImageRect(layer, d, pic, e, Cotation_CalculViewScaleRatio(0), &rectDrawWin,
                                                 nullptr);
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    }
    return false;
}

// Forgets the last hit, so the next search starts again at the first layer in scope.
void Cotation_SearchRestart()
{
    iLastLayerFound = -1;
    iLastCotationFound = 0;
}

// Finds the next dimension under the pixel after the previous hit. The outputs are written only on
// success. The previous hit is tested last, so a lone dimension is found again on each call.
bool Cotation_Search(int x, int y, int* layerIndex, int* dimensionIndex)
{
    if (!pLayer)
        return false;
    // Number of dimensions in scope, which bounds the scan. With two layers of 3 and the last hit
    // at index 1 of the first, it takes 1 from the first layer, 3 from the second, then the first
    // 2 of the first layer: 6 in all.
    long long total = 0;
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        if (InScope(pLayer[l]))
            total += pLayer[l]->iNbCotation;
    if (total == 0)
        return false;
    int layer = -1, start = 0;
    // The remembered position is used only if its layer still exists, is in scope and still has
    // that many dimensions, because layers and dimensions may have changed since.
    if (iLastLayerFound != -1) {
        if (iLastLayerFound < iFirstLayer || iLastLayerFound > iLastLayer)
            iLastLayerFound = -1;
        else if (InScope(pLayer[iLastLayerFound]) && iLastCotationFound < pLayer[iLastLayerFound]->iNbCotation) {
            layer = iLastLayerFound;
            start = iLastCotationFound + 1;
        }
    }
    if (layer < 0)
        for (int l = iFirstLayer; l <= iLastLayer && layer < 0; ++l)
            if (InScope(pLayer[l]))
                layer = l;
    long long remaining = total;
    // The scan visits each dimension once, from just after the last one found, wrapping over the layers.
    for (int visited = 0; visited <= iLastLayer - iFirstLayer + 1 && remaining > 0; ++visited) {
        LAYER* l = pLayer[layer];
        if (InScope(l)) {
            const int n = l->iNbCotation;
            // The handle pass counts on a copy; only the surface pass lowers remaining, so each
            // dimension is counted once. Within a layer, a handle hit at a later index therefore
            // wins over a surface hit at an earlier one.
            long long budget = remaining;
            for (int i = start; i < n && budget > 0; ++i, --budget) {
                const COTATION* d = &l->pCotation[i];
                // The view is compared here as well because the visibility test accepts any view
                // while bDrawPreview is set.
                if (d->iView == iLastShow && Cotation_Match(x, y, l, d)) {
                    *layerIndex = iLastLayerFound = layer;
                    *dimensionIndex = iLastCotationFound = i;
                    return true;
                }
            }
            for (int i = start; i < n; ++i) {
                const COTATION* d = &l->pCotation[i];
                if (d->iView == iLastShow && (d->iType == 6 || d->iType == 7 || d->iType == 10) &&
                    Cotation_MatchBySurface(x, y, l, d)) {
                    *layerIndex = iLastLayerFound = layer;
                    *dimensionIndex = iLastCotationFound = i;
                    return true;
                }
                if (--remaining == 0)
                    return false;
            }
        }
        // Later layers, and the starting layer when it comes round again, are read from their
        // first dimension. That second visit is why the outer loop allows one pass more than there
        // are layers.
        start = 0;
        layer = layer >= iLastLayer ? iFirstLayer : layer + 1;
    }
    return false;
}

// Shows the layer number, dimension index and node count in the status bar and passes the layer to
// LAY_AutoChangeCur. An invalid layer or index only sounds.
void Cotation_ShowNumber(LAYER* layer, int index)
{
    if (!layer || index < 0 || index >= layer->iNbCotation) {
        Sound(1);
        return;
    }
    char text[100];
    std::snprintf(text, sizeof text, "%s=%i %s=%i %s=%i", LS(29), layer->iNum, LS(30), index, LS(31),
                  layer->pCotation[index].iNbNode);
    SBAR_Action(SBAR_BACKCOLOR | SBAR_SETTEXT, 3, text, 0, &COLOR_TIPYELLOW, 0, nullptr);
    LAY_AutoChangeCur(layer);
}

namespace {

// Calls f(layer, index) for every dimension of an unlocked layer whose nodes are all selected.
template <class F>
void forDimensionsOfNodeSelection(bool visibleOnly, F f)
{
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!layer || LAY_IsLocked(layer) || layer->selNode.iNb <= 0 || layer->iNbCotation <= 0)
            continue;
        // One byte per node makes each membership test a single lookup instead of a search through
        // the node list.
        std::vector<uint8_t> selected(size_t(layer->iNbNode), 0);
        for (int i = 0; i < layer->selNode.iNb; ++i) {
            const int n = layer->selNode.pList[i];
            if (n >= 0 && n < layer->iNbNode)
                selected[size_t(n)] = 1;
        }
        for (int i = 0; i < layer->iNbCotation; ++i) {
            const COTATION* d = &layer->pCotation[i];
            // Starts true, so a dimension without nodes qualifies; an index beyond the layer's
            // nodes disqualifies.
            bool all = true;
            for (int k = 0; all && k < d->iNbNode; ++k) {
                const int n = Masked(d->piNode[k]);
                all = n < layer->iNbNode && selected[size_t(n)];
            }
            if (all && (!visibleOnly || Cotation_IsVisible(layer, d)))
                f(layer, i);
        }
    }
}

}  // namespace

// Adds to the existing dimension selection without clearing it, and skips dimensions already
// listed.
void Cotation_CreateSelectionWithNodeSelection(bool visibleOnly)
{
    forDimensionsOfNodeSelection(visibleOnly, [](LAYER* layer, int i) {
        if (!ListHas(layer->selCotation, i))
            ListAppend(&layer->selCotation, i);
    });
}

// Counts visible dimensions only, on unlocked layers.
bool Cotation_AnyInNodeSelection()
{
    bool any = false;
    forDimensionsOfNodeSelection(true, [&](LAYER*, int) { any = true; });
    return any;
}

// Replaces the node selection with the nodes of the selected dimensions. With no dimension
// selected, it leaves the node selection empty. A null or locked layer is left untouched.
void Cotation_SelectNodeFromCotationSelectionForLayer(LAYER* layer)
{
    if (!layer || LAY_IsLocked(layer))
        return;
    FreeList(&layer->selNode);
    if (layer->selCotation.iNb <= 0)
        return;
    // Marks merge nodes shared by several dimensions: loops 2, 5, 7 and 5, 7, 9 give count 4 and
    // the list 2, 5, 7, 9, in ascending order and without duplicates.
    std::vector<uint8_t> mark(size_t(layer->iNbNode), 0);
    for (int i = 0; i < layer->selCotation.iNb; ++i) {
        const int v = layer->selCotation.pList[i];
        if (v < 0 || v >= layer->iNbCotation)
            continue;
        const COTATION* d = &layer->pCotation[v];
        for (int k = 0; k < d->iNbNode; ++k) {
            const int n = Masked(d->piNode[k]);
            if (n < layer->iNbNode)
                mark[size_t(n)] = 1;
        }
    }
    int count = 0;
    for (uint8_t m : mark)
        count += m;
    // The count is still 0 from FreeList, so a failed allocation leaves an empty selection.
    if (!count || !AllocPtr2_(&layer->selNode.pList, 0, count * 4))
        return;
    for (int n = 0; n < layer->iNbNode; ++n)
        if (mark[size_t(n)])
            layer->selNode.pList[layer->selNode.iNb++] = n;
}

void Cotation_SelectNodeFromCotationSelection()
{
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        Cotation_SelectNodeFromCotationSelectionForLayer(pLayer[l]);
}

// The position in the selection list is optional and is written only when the dimension is found.
bool Cotation_IsInSel(int layerIndex, int dimensionIndex, int* position)
{
    if (!pLayer || layerIndex < 0 || layerIndex > iLastLayer || !pLayer[layerIndex])
        return false;
    int at;
    if (!ListHas(pLayer[layerIndex]->selCotation, dimensionIndex, &at))
        return false;
    if (position)
        *position = at;
    return true;
}

// Returns the total of selected dimensions over the layers, not a yes or no.
int Cotation_IsSelMultiple()
{
    int n = 0;
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        if (pLayer[l])
            n += pLayer[l]->selCotation.iNb;
    return n;
}

// Asks whether a single layer holds at least count selected dimensions. Layers are not added up:
// one selected in each of two layers gives 0 for a count of 2.
int Cotation_AnySelected(int count)
{
    for (int l = iFirstLayer; pLayer && l <= iLastLayer; ++l)
        if (pLayer[l] && pLayer[l]->selCotation.iNb >= count)
            return 1;
    return 0;
}

// ---- Node references.

static void DropFromSelection(LAYER* layer, int index)
{
    SELLIST* s = &layer->selCotation;
    int at;
    if (ListHas(*s, index, &at))
        ListRemoveAt(s, at);
    for (int i = 0; i < s->iNb; ++i)
        if (s->pList[i] > index)
            --s->pList[i];
}

// Deletes one dimension and closes the gap. With withSelection false the selection list keeps its
// old indexes, and the caller has to deal with them.
void Cotation_Del(LAYER* layer, int index, bool withSelection)
{
    if (!layer || index < 0 || index >= layer->iNbCotation)
        return;
    // The handle is released before the shift, which overwrites this slot. The later structures
    // are then copied down with their pointers, so only the freed one may lose its data.
    Cotation_FreeHandle(&layer->pCotation[index], 1);
    for (int i = index + 1; i < layer->iNbCotation; ++i)
        layer->pCotation[i - 1] = layer->pCotation[i];
    --layer->iNbCotation;
    layer->wFlags |= LAYER_DIMSCHANGED;
    if (layer->iNbCotation == 0)
        AllocPtr2_(&layer->pCotation, 0, 0);
    else
        AllocPtr2_(&layer->pCotation, -1, layer->iNbCotation * int(sizeof(COTATION)));
    if (withSelection)
        DropFromSelection(layer, index);
}

void Cotation_DelSelection()
{
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!layer || layer->selCotation.iNb <= 0 || LAY_IsLocked(layer))
            continue;
        if (layer->selCotation.iNb >= layer->iNbCotation) {
            Cotation_DisposeHandle(layer, 1);
            continue;
        }
        // Each deletion removes the first entry and renumbers the rest, so entry 0 must be read
        // afresh each time: 1, 3 deletes 1, the list becomes 2, and that is the former 3.
        while (layer->selCotation.iNb > 0)
            Cotation_Del(layer, layer->selCotation.pList[0], true);
    }
}

// Fewest nodes a dimension of each type may keep; Cotation_DelNode deletes those that fall below
// it.
static int MinimumNodes(int32_t t)
{
    switch (t) {
        case 0: case 1: case 2: case 3: return 2;
        case 8: case 12: return 4;
        case 6: case 7: return 3;
        default: return 1;
    }
}

// Rewrites node references after nodes were removed or renumbered. The table gives the new index
// for each old one, with 0x7fffffff for a removed node. Its length is read from the heap block, so
// it must be the start of an allocation.
int Cotation_DelNode(LAYER* layer, const int32_t* table, int)
{
    if (!layer || layer->iNbCotation <= 0)
        return 1;
    int kept = 0, deleted = 0;
    const int n = layer->iNbCotation;
    // The table has one entry per node of the layer before the change; an index beyond it names no node.
    const int entries = _msize(table) / 4;
    auto mapped = [&](int32_t w) { return Masked(w) < entries ? table[Masked(w)] : 0x7fffffff; };
    for (int i = 0; i < n; ++i) {
        COTATION* d = &layer->pCotation[i];
        bool changes = false;
        for (int k = 0; k < d->iNbNode && !changes; ++k)
            changes = mapped(d->piNode[k]) != Masked(d->piNode[k]);
        bool keep = true;
        if (changes) {
            // Compacts in place: m never passes k, so no node is overwritten before it is read.
            int m = 0;
            for (int k = 0; k < d->iNbNode; ++k) {
                const int32_t v = mapped(d->piNode[k]);
                if (v != 0x7fffffff)
                    d->piNode[m++] = v;
            }
            const int min = MinimumNodes(d->iType);
            keep = m >= 1 && m >= min;
            // A loop with nodes 4, 7, 9, 4 that loses 9 becomes 4, 7, 4. It still has three
            // entries but encloses nothing, so it is deleted too.
            if (keep && (d->iType == 6 || d->iType == 7) && m == 3 && d->piNode[0] == d->piNode[2])
                keep = false;
            if (keep && m < d->iNbNode) {
                d->iNbNode = m;
                AllocPtr2_(&d->piNode, -1, m * 4);
            }
        }
        if (!keep) {
            Cotation_FreeHandle(d, 1);
            // Earlier deletions have already lowered the selection's indexes, so the position is
            // adjusted: with 1 and 3 deleted, the second call passes 3 - 1 = 2.
            DropFromSelection(layer, i - deleted);
            ++deleted;
            continue;
        }
        // Survivors move down over freed slots, taking their pointers with them.
        if (kept != i)
            layer->pCotation[kept] = *d;
        ++kept;
    }
    layer->iNbCotation = kept;
    if (kept == 0)
        AllocPtr2_(&layer->pCotation, 0, 0);
    else if (deleted)
        AllocPtr2_(&layer->pCotation, -1, kept * int(sizeof(COTATION)));
    layer->wFlags |= LAYER_DIMSCHANGED;
    return 1;
}

// Returns 1 when every node of the dimension belongs to the object. The table is scratch space of
// at least iNbNode bytes; it is overwritten and afterwards marks the object's nodes.
int Cotation_IsCotationInObject(const LAYER* layer, const COTATION* d, const OBJECT* o, uint8_t* table)
{
    std::memset(table, 0, size_t(layer->iNbNode));
    for (int k = 0; k < o->iNbNode; ++k)
        if (o->pNodeList[k] >= 0 && o->pNodeList[k] < layer->iNbNode)
            table[o->pNodeList[k]] = 1;
    if (!d->piNode)
        return 0;
    for (int k = 0; k < d->iNbNode; ++k) {
        const int n = Masked(d->piNode[k]);
        if (n >= layer->iNbNode || !table[n])
            return 0;
    }
    return 1;
}

// Looks for a and b as neighbours in the node loop, including the edge from the last node back to
// the first. Direction is 1 for a then b, 2 for b then a, -1 for none. In 4, 7, 9 the pair 4, 9 is
// found at position 2 with direction 2.
static int FindEdge(const COTATION* d, int a, int b, int* direction)
{
    for (int i = 0; i < d->iNbNode; ++i) {
        const int p = Masked(d->piNode[i]), q = Masked(d->piNode[(i + 1) % d->iNbNode]);
        if (p == a && q == b) {
            *direction = 1;
            return i;
        }
        if (p == b && q == a) {
            *direction = 2;
            return i;
        }
    }
    *direction = -1;
    return -1;
}

// Only types 6 and 7 are searched; others report no edge, with direction -1.
int Cotation_CotationFound(const LAYER* layer, int index, int a, int b, int* direction)
{
    *direction = -1;
    if (!layer || index < 0 || index >= layer->iNbCotation)
        return -1;
    const COTATION* d = &layer->pCotation[index];
    if (d->iType != 6 && d->iType != 7)
        return -1;
    return FindEdge(d, a, b, direction);
}

// Returns whichever of the two nodes comes first along the loop, the one after which a node
// splitting that edge must be inserted, or -1 if they are not neighbours.
int Cotation_FindNodePairInCotation(const COTATION* d, int a, int b)
{
    int dir;
    if (FindEdge(d, a, b, &dir) < 0)
        return -1;
    return dir == 1 ? a : b;
}

// Inserts after the first occurrence of a. If a is absent or the block cannot grow, the list stays
// unchanged.
void Cotation_InsertNewNode(COTATION* d, int a, int newNode)
{
    for (int i = 0; i < d->iNbNode; ++i) {
        if (Masked(d->piNode[i]) != a)
            continue;
        if (!AllocPtr2_(&d->piNode, d->iNbNode * 4, (d->iNbNode + 1) * 4))
            return;
        // Shifts from the end backwards, so that no entry is overwritten before it has moved.
        for (int k = d->iNbNode; k > i + 1; --k)
            d->piNode[k] = d->piNode[k - 1];
        d->piNode[i + 1] = newNode;
        ++d->iNbNode;
        return;
    }
}

// Inserts a chain of nodes, ordered from a to b, into the edge a, b of each listed dimension.
// Invalid indexes and dimensions without that edge are skipped.
void Cotation_InsertNodeListInCotationList(LAYER* layer, const int* dims, int count, const int* nodes, int nodeCount,
                                           int a, int b)
{
    for (int j = 0; j < count; ++j) {
        if (dims[j] < 0 || dims[j] >= layer->iNbCotation)
            continue;
        COTATION* d = &layer->pCotation[dims[j]];
        if (!d->piNode || d->iNbNode <= 0)
            continue;
        int dir;
        if (FindEdge(d, a, b, &dir) < 0)
            continue;
        // Each insertion lands directly after the same node, so the order of insertion is reversed
        // in the result. For a, b and nodes 10, 11, inserting 11 then 10 after a gives a, 10, 11,
        // b. When the loop runs b, a, inserting 10 then 11 after b gives b, 11, 10, a, the same
        // chain walked backwards.
        if (dir == 1)
            for (int k = nodeCount - 1; k >= 0; --k)
                Cotation_InsertNewNode(d, a, nodes[k]);
        else
            for (int k = 0; k < nodeCount; ++k)
                Cotation_InsertNewNode(d, b, nodes[k]);
        layer->wFlags |= LAYER_DIMSCHANGED;
    }
}
