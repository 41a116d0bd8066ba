// Creation of dimensions from picks, and the commands that make dimensions, facets or heights from others.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotops.h"
#include "dimensions/cotsel.h"
#include "dimensions/cotstyle.h"
#include "drawing/cursor.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "interactive/script.h"
#include "platform/text.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/model.h"
#include "panels/linestyle.h"
#include "shell/metrics.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "windowing/messages.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

char szIndice[8] = "0";
unsigned char bThisDimHadAnIndex = 0;

namespace {

void Diff(float out[3], const CLICKNODE& a, const CLICKNODE& b)
{
    out[0] = a.x - b.x;
    out[1] = a.y - b.y;
    out[2] = a.z - b.z;
}

// Gives d a node list made from count picks, starting at first. The indices are checked before the
// old list is touched, but a failed allocation comes after that, so callers drop the record on
// false.
bool NodesFromPicks(LAYER* layer, COTATION* d, const CLICKNODE* picks, int first, int count)
{
    if (count <= 0)
        return false;
    for (int i = 0; i < count; ++i)
        if (picks[first + i].iNode < 0 || picks[first + i].iNode >= layer->iNbNode)
            return false;
    if (d->piNode)
        AllocPtr2_(&d->piNode, 0, 0);
    if (!AllocPtr2_(&d->piNode, 0, count * 4))
        return false;
    for (int i = 0; i < count; ++i)
        d->piNode[i] = picks[first + i].iNode;
    d->iNbNode = count;
    return true;
}

// A new record at the end of the layer's array, a copy of the model; null when memory failed.
COTATION* Append(LAYER* layer, const COTATION* model)
{
    if (!Cotation_GrowArray(layer, 1))
        return nullptr;
    // The address is taken after the array has grown, as growing may move it; for the same reason
    // a pointer from an earlier call must not be kept across this one.
    COTATION* d = &layer->pCotation[layer->iNbCotation];
    Cotation_Copy(d, model);
    ++layer->iNbCotation;
    return d;
}

void DropLast(LAYER* layer)
{
    Cotation_FreeHandle(&layer->pCotation[layer->iNbCotation - 1], 1);
    --layer->iNbCotation;
}

// Stores the picks from "from" up to but not including "to" as design points relative to pick 0.
// An empty range succeeds and changes nothing.
bool DesignFromPicks(COTATION* d, const CLICKNODE* picks, int from, int to)
{
    if (to <= from)
        return true;
    std::vector<float> points;
    for (int i = from; i < to; ++i) {
        float v[3];
        Diff(v, picks[i], picks[0]);
        points.insert(points.end(), v, v + 3);
    }
    return Cotation_SetDesignPoints(d->pData, d->iType, points.data(), to - from) != 0;
}

}  // namespace

int Cotation_IndiceInsert(CDS* s)
{
    if (!s->pszText || !*s->pszText || !szIndice[0])
        return 0;
    const char* at = std::strstr(s->pszText, "\\I");
    if (!at)
        return 0;
    std::string text(s->pszText, size_t(at - s->pszText));
    text += plat::MacRomanToUtf8(szIndice);   // the index field's Mac Roman into the UTF-8 text
    text += at + 2;
    char* copy = nullptr;
    if (!AllocPtr2_(&copy, 0, int(text.size() + 1)))
        return 0;
    std::memcpy(copy, text.c_str(), text.size() + 1);
    // The old text can go only now, since the new one was built from it; the style then holds the
    // copy, to be released by Cotation_CDSFree.
    Cotation_CDSFree(s);
    s->pszText = copy;
    s->Text.textSlot = 1;
    return 1;
}

// Moves an index on in place: 9 gives 10, b gives c, z gives aa. The buffer must hold 8 bytes; an
// empty index stays empty.
void Cotation_IndiceNext(char* s)
{
    const size_t L = std::strlen(s);
    if (!L)
        return;
    std::string next = s;
    const unsigned char first = static_cast<unsigned char>(s[0]), last = static_cast<unsigned char>(s[L - 1]);
    if (std::isdigit(first)) {
        next = std::to_string(std::atol(s) + 1);
    } else if (last == 'z' || last == 'Z') {
        next[L - 1] = last == 'z' ? 'a' : 'A';
        next += last == 'z' ? 'a' : 'A';
    } else if (std::isalpha(first) && std::isdigit(last)) {
        // A letter followed by digits counts on (A9 gives A10, a9 gives a10).
        next = std::string(1, char(first)) + std::to_string(std::atol(s + 1) + 1);
    } else {
        next[L - 1] = char(last + 1);
    }
    // The index holds at most 7 characters: one that would grow past them stays as it is.
    if (next.size() <= 7)
        std::snprintf(s, 8, "%s", next.c_str());
}

// Adds the dimension or series that the style's kind calls for. The first picks are the measured
// nodes; later ones place the line or give directions or design points. The template tmp is copied
// for each new record, and the result is 1 when at least one was made, else 0.
int Cotation_Add(LAYER* layer, int n, int select, int c, const CLICKNODE* picks, const CDS* style, int32_t kind)
{
    if (!layer || !picks || c <= 0)
        return 0;
    const int plane = Model_PlaneIndexOfView(iLastShow);
    CDS s;
    std::memset(&s, 0, sizeof s);
    if (style) {
        Cotation_CDSToCDS(&s, style);
    } else {
        if (Cotation_GetStyle(&s)) {
            Cotation_CDSFree(&s);
            return 0;
        }
        // Inserted before it moves on, so this dimension shows the present index and the next one
        // the following.
        bThisDimHadAnIndex = uint8_t(Cotation_IndiceInsert(&s));
        Cotation_IndiceNext(szIndice);
    }
    COTATION tmp;
    std::memset(&tmp, 0, sizeof tmp);
    tmp.iView = iLastShow;
    for (int k = 0; k < 8; ++k)
        tmp.ptHandle[k] = 32767;
    Cotation_CDSToCotation(&s, &tmp);
    Cotation_CDSFree(&s);
    if ((kind == 0 || kind == 1) && (tmp.iType == 0 || tmp.iType == 1))
        tmp.iType = kind;
    const int32_t t = tmp.iType;
    int made = 0;
    // Every way out below goes through finish, which releases the template; the layer is flagged
    // as changed only if something was made.
    auto finish = [&](int result) {
        if (made)
            layer->wFlags |= LAYER_DIMSCHANGED;
        Cotation_FreeHandle(&tmp, 0);
        return result;
    };
    // The record joins the array before its nodes are checked, so it is dropped again when they
    // are refused.
    auto one = [&](int firstNode, int nodes) -> COTATION* {
        COTATION* d = Append(layer, &tmp);
        if (!d)
            return nullptr;
        if (!NodesFromPicks(layer, d, picks, firstNode, nodes)) {
            DropLast(layer);
            return nullptr;
        }
        return d;
    };
    auto selectLast = [&] {
        ++made;
        if (select)
            Cotation_AddToSelection(layer, -1, true, false);
    };
    switch (t) {
        case 0: case 1: case 2: {
            // One pick beyond the n nodes is needed, as it gives the place of the dimension line,
            // stored relative to the first pick: a node at x 2 and a place at x 7 give 5.
            if (n < 1 || c <= n)
                break;
            if (COTATION* d = one(0, n)) {
                Diff(d->pData->lin.flLineOffset, picks[n], picks[0]);
                selectLast();
            }
            break;
        }
        case 3: {
            // The last three picks are read from the end: two points for the direction, kept as
            // absolute coordinates, then the place of the line.
            if (n < 1 || c < 3 || c - 3 < 0)
                break;
            if (COTATION* d = one(0, n)) {
                COTDIRECTION& x = d->pData->dir;
                x.flDirA[0] = picks[c - 3].x, x.flDirA[1] = picks[c - 3].y, x.flDirA[2] = picks[c - 3].z;
                x.flDirB[0] = picks[c - 2].x, x.flDirB[1] = picks[c - 2].y, x.flDirB[2] = picks[c - 2].z;
                Diff(x.lin.flLineOffset, picks[c - 1], picks[0]);
                selectLast();
            }
            break;
        }
        case 4: case 5: case 11: {
            // A baseline series: one two-node dimension per measured node, their lines stacked at equal steps.
            if (c < 4)
                break;
            tmp.iType = t == 4 ? 0 : t == 5 ? 1 : 2;
            const CLICKNODE& p0 = picks[0];
            const CLICKNODE &a = picks[c - 2], &b = picks[c - 1];
            // Pick 0 is the common origin, the last two picks set the line places, and those
            // between are measured, so c picks give c - 3 dimensions: 5 picks give 2.
            for (int i = 0; i <= c - 4; ++i) {
                COTATION* d = Append(layer, &tmp);
                if (!d)
                    break;
                const int nodes[2] = {picks[0].iNode, picks[i + 1].iNode};
                if (nodes[0] < 0 || nodes[0] >= layer->iNbNode || nodes[1] < 0 || nodes[1] >= layer->iNbNode ||
                    !AllocPtr2_(&d->piNode, 0, 8)) {
                    DropLast(layer);
                    break;
                }
                d->piNode[0] = nodes[0];
                d->piNode[1] = nodes[1];
                d->iNbNode = 2;
                float* o = d->pData->lin.flLineOffset;
                // The first line lies at a, the next at b, and the others go on by the same step:
                // with p0, a and b at x 0, 2 and 3 the offsets are 2, 3, 4.
                o[0] = (a.x - p0.x) + float(i) * (b.x - a.x);
                o[1] = (a.y - p0.y) + float(i) * (b.y - a.y);
                o[2] = (a.z - p0.z) + float(i) * (b.z - a.z);
                // The component across the plane of the view is cleared, z in plane 0, x in plane
                // 1 and y otherwise, so depth between the picks does not enter the offset.
                o[plane == 0 ? 2 : plane == 1 ? 0 : 1] = 0.0f;
                selectLast();
            }
            break;
        }
        case 6:
            if (c <= 2) {
                Sound(1);
                return finish(0);
            }
            if (one(0, c))
                selectLast();
            break;
        case 7: {
            // An area needs a loop of three nodes at least; with fewer it is refused as a hatched region is.
            if (n <= 2) {
                Sound(1);
                return finish(0);
            }
            if (COTATION* d = one(0, n)) {
                // Picks after the n nodes become design points; with none, the template's points
                // stay. If they cannot be stored the whole record goes, so no half-made dimension
                // remains.
                if (n < c && !DesignFromPicks(d, picks, n, c)) {
                    DropLast(layer);
                    break;
                }
                selectLast();
            }
            break;
        }
        case 8: case 12: {
            if (c < 2)
                break;
            if (COTATION* d = one(0, c - 1)) {
                Diff(d->pData->lin.flLineOffset, picks[c - 1], picks[0]);
                selectLast();
            }
            break;
        }
        case 9: {
            if (COTATION* d = one(0, 1)) {
                if (c >= 2 && !DesignFromPicks(d, picks, 1, c)) {
                    DropLast(layer);
                    break;
                }
                selectLast();
            }
            break;
        }
        case 10: {
            if (COTATION* d = one(0, n)) {
                d->pData->img.Picture.imageSlot = 0;
                d->pData->img.Picture.cState &= uint8_t(~0x08);
                d->pData->pImage = nullptr;
                selectLast();
            }
            break;
        }
        default:
            break;
    }
    return finish(made ? 1 : 0);
}

namespace {

// The kind that the measured nodes call for, for a horizontal (0) or vertical (1) dimension: the other one when
// the nodes all lie on one line across the kind's direction (it would measure 0) and apart along the other, and
// the status bar says so; else the kind as it is.
int32_t kindOfNodes(int32_t kind, int n, const CLICKNODE* picks) {
    if ((kind != 0 && kind != 1) || n < 2 || !picks) return kind;
    // The plane's two axes: x and y in plane 0, y and z in plane 1, x and z otherwise. Slot 0 is
    // horizontal and 1 vertical, like the kinds, so kind indexes the spans directly.
    const int plane = Model_PlaneIndexOfView(iLastShow);
    const int h = plane == 1 ? 1 : 0, v = plane == 0 ? 1 : 2;
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (int i = 0; i < n; ++i) {
        const float p[3] = {picks[i].x, picks[i].y, picks[i].z};
        for (int k = 0; k < 2; ++k) {
            const double c = p[k == 0 ? h : v];
            lo[k] = std::min(lo[k], c), hi[k] = std::max(hi[k], c);
        }
    }
    const double along = hi[kind] - lo[kind], across = hi[1 - kind] - lo[1 - kind];
    // The limit for along grows with the other span, so small rounding in a long row of nodes
    // still counts as one line: nodes 5000 apart upwards and 0.004 sideways turn kind 0 into 1,
    // since 0.004 is below 0.005. Nodes that coincide both ways keep the kind.
    if (!(across > 1e-6) || along > 1e-6 * std::max(1.0, across)) return kind;
    SBAR_Action(0x801000, 2, LS(kind == 0 ? 2492 : 2493), 0, &COLOR_TIPYELLOW, 0, nullptr);
    return 1 - kind;
}

}  // namespace

// Makes a dimension in the current layer from the global picks. The undo record comes first, and a
// 2 from it ends the command before any dimension is added. Returns 1 only if the layer's count
// grew.
uint8_t Cotation_InteractiveAdd(const SCRIPT* step)
{
    if (Interactive_AddToUndo(pLayerCur) == 2)
        return 0;
    // The number of measured nodes is read through the step's first extra parameter.
    const int32_t* count = step ? reinterpret_cast<const int32_t*>(intptr_t(step->i64Param1)) : nullptr;
    const int n = count ? *count : 0;
    const int before = pLayerCur ? pLayerCur->iNbCotation : 0;
    const int32_t kind = kindOfNodes(Cotation_GetCurrentType(), std::min(n, int(inNbNode)), pinNode);
    const int r = Cotation_Add(pLayerCur, n, iSelMode == 2, inNbNode, pinNode, nullptr, kind);
    if (r != 1 || !pLayerCur || pLayerCur->iNbCotation <= before)
        return uint8_t(r == 1 ? 0 : r);
    // The new dimension is shown: its kind is switched on in the view.
    const COTATION* d = &pLayerCur->pCotation[pLayerCur->iNbCotation - 1];
    uint32_t flag = 0;
    switch (d->iType) {
        case 0: case 1: case 2: case 4: case 5: case 11: flag = 0x2000; break;
        case 6: flag = 0x1000000; break;
        // An area with text is shown by another view flag than one without, which shares its flag
        // with kind 6.
        case 7: {
            const char* text = Cotation_GetText(d);
            flag = text && *text ? 0x4000 : 0x1000000;
            break;
        }
        case 8: case 12: flag = 0x800000; break;
        case 9: flag = 0x8000; break;
        case 10: flag = 0x10000; break;
        default: break;
    }
    if (pCurPov)
        pCurPov->dwFlags |= flag;
    return 1;
}

// ---- Commands.

void Cotation_FastVectorCotation()
{
    int step = 0;
    // Turns each vector with both ends selected into a dimension. The first loop records the
    // layers for undo before the second adds anything; both use this test, so they pick the same
    // layers.
    auto eligible = [](const LAYER* l) { return l && l->selNode.iNb > 1 && l->iNbVector > 0 && !LAY_IsLocked(l); };
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        if (eligible(pLayer[l]))
            Undo_AddToUndo(pLayer[l]->iNum, ++step, 817, 1, 48);
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!eligible(layer))
            continue;
        std::vector<uint8_t> marked(size_t(layer->iNbNode), 0);
        for (int i = 0; i < layer->selNode.iNb; ++i)
            if (layer->selNode.pList[i] >= 0 && layer->selNode.pList[i] < layer->iNbNode)
                marked[size_t(layer->selNode.pList[i])] = 1;
        const int vectors = layer->iNbVector;
        for (int i = 0; i < vectors; ++i) {
            const VECTOR v = layer->pVector[i];
            if (v.iNode1 < 0 || v.iNode2 < 0 || v.iNode1 >= layer->iNbNode || v.iNode2 >= layer->iNbNode ||
                !marked[size_t(v.iNode1)] || !marked[size_t(v.iNode2)])
                continue;
            int colour = layer->iColor;
            float width = float(layer->iThickness);
            if (v.dwStyle & VEC_EXPLICIT) {
                colour = int((v.dwStyle & VEC_COLORMASK) >> 8);
                const int pen = int((v.dwStyle & VEC_PENMASK) >> 24);
                width = pen < 16 ? tabUserPens.pen[pen].flWidth : width;
            }
            CLICKNODE picks[3];
            // The third pick repeats the first node, so the line offset comes out as zero and the
            // dimension line lies on the vector itself.
            for (int k = 0; k < 3; ++k) {
                const int node = k == 1 ? v.iNode2 : v.iNode1;
                picks[k].x = layer->pNode[node].x;
                picks[k].y = layer->pNode[node].y;
                picks[k].z = layer->pNode[node].z;
                picks[k].iNode = node;
                picks[k].layer = layer;
            }
            CDS s;
            Cotation_CDSInit(&s);
            Cotation_CDSFree(&s);
            Cotation_GetStyle(&s);
            s.iType = 2;
            s.Text.iUnit = iWorldUnitCode;
            s.TCote.Pen.iLineType = 0;
            s.TCote.Pen.iColor = colour;
            s.TCote.Pen.flWidth = width;
            s.TCote.iEnd1 = s.TCote.iEnd2 = 14;
            s.TCote.flOvershoot = 0;
            s.TRappel.flGap = 0;
            s.TRappel.uFlags = 0;
            s.TRappel.flOvershoot = 0;
            Cotation_Add(layer, 2, 0, 3, picks, &s);
            Cotation_CDSFree(&s);
            if (pCurPov)
                pCurPov->dwFlags |= 0x2000;
        }
    }
    RedrawWindow(hwndDraw, nullptr, 0, 6);
}

void Cotation_SetZofTopographicPoints()
{
    // Writes the number in a selected point dimension's text into the z of its node. step also
    // tells at the end if any layer was recorded, and so if a redraw is due.
    int step = 0;
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!layer || layer->iNbCotation <= 0 || layer->selCotation.iNb <= 0 || !LAY_Ok(layer) || LAY_IsLocked(layer))
            continue;
        bool recorded = false;
        for (int i = 0; i < layer->selCotation.iNb; ++i) {
            const int index = layer->selCotation.pList[i];
            if (index < 0 || index >= layer->iNbCotation)
                continue;
            const COTATION* d = &layer->pCotation[index];
            const char* text = Cotation_GetText(d);
            float z;
            if (d->iType != COT_POINT || !text || d->iNbNode < 1 || !MyAtofWithNUmericExtract(text, &z))
                continue;
            const int node = int(uint32_t(d->piNode[0]) & COT_NODEINDEX);
            if (node >= layer->iNbNode)
                continue;
            // The heights change nodes: the layer's nodes are recorded first, so that the command can be undone.
            if (!recorded) {
                Undo_AddToUndo(layer->iNum, ++step, 289, 1, 1);
                recorded = true;
            }
            layer->pNode[node].z = z;
        }
    }
    if (step)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
}

void Cotation_CreateFacetsWithSelection()
{
    // Makes a facet from the node loop of each selected area dimension.
    int made = 0, step = 0;
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!layer || layer->iNbCotation <= 0 || layer->selCotation.iNb <= 0 || !LAY_Ok(layer) || LAY_IsLocked(layer))
            continue;
        bool recorded = false;
        for (int i = 0; i < layer->selCotation.iNb; ++i) {
            const int index = layer->selCotation.pList[i];
            if (index < 0 || index >= layer->iNbCotation)
                continue;
            const COTATION d = layer->pCotation[index];
            if (d.iType != COT_AREA || d.iNbNode < 3 || !d.pData)
                continue;
            if (!recorded) {
                Undo_AddToUndo(layer->iNum, ++step, 598, 1, 4);
                recorded = true;
            }
            const E_FILL& f = d.pData->area.Fill;
            // Bits 1 and 4 must both be set for the fill's own colour; with only one, the facet is
            // added with 0 for both colour arguments.
            const bool own = (f.uFlags & 5) == 5;
            const int before = layer->iNbFacet;
            const uint32_t* w = reinterpret_cast<const uint32_t*>(d.piNode);
            uint32_t* list = nullptr;
            // The arguments w[0] to w[3] are enough up to four nodes; a longer loop also goes in a
            // separate copy, so the facet does not share the dimension's own list.
            if (d.iNbNode > 4) {
                if (!AllocPtr2_(&list, 0, d.iNbNode * 4))
                    continue;
                std::memcpy(list, w, size_t(d.iNbNode) * 4);
            }
            Facet_Add(layer, own ? 1 : 0, own ? int(f.uFillColor & 0xff) : 0, d.iNbNode, w[0], w[1], w[2],
                      d.iNbNode > 3 ? w[3] : 0, list, 0, 0);
            // Success is read from the facet count. On success the list is left to the new facet;
            // otherwise it is released here.
            if (layer->iNbFacet > before) {
                ++made;
                if (f.uFlags & 0x10)
                    layer->pFacet[layer->iNbFacet - 1].wFlags |= FACET_TRANSPARENT;
            } else if (list) {
                AllocPtr2_(&list, 0, 0);
            }
        }
    }
    if (!made)
        Sound(2);
    else
        RedrawWindow(hwndDraw, nullptr, 0, 6);
}

void Cotation_BreakMultiple()
{
    // Splits a chain dimension into two-node ones on the same line: nodes 0 to 3 give the pairs
    // 0-1, 1-2 and 2-3, the first kept in the original record.
    int step = 0, broken = 0;
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!layer)
            continue;
        bool recorded = false;
        // The count is fixed before the loop because each new dimension joins the same selection
        // and would otherwise be visited too.
        const int selected = layer->selCotation.iNb;
        for (int s = 0; s < selected; ++s) {
            const int index = layer->selCotation.pList[s];
            if (index < 0 || index >= layer->iNbCotation)
                continue;
            COTATION* d = &layer->pCotation[index];
            if (d->iType < 0 || d->iType > 3 || d->iNbNode < 3 || !d->pData)
                continue;
            if (!recorded) {
                if (Undo_AddToUndo(layer->iNum, ++step, 473, 1, 48) == 2)
                    return;
                recorded = true;
            }
            const NODE& n0 = layer->pNode[uint32_t(d->piNode[0]) & COT_NODEINDEX];
            const float* o = d->pData->lin.flLineOffset;
            // The line's place as an absolute point, taken while d and o are still valid; Append
            // may move the array under d.
            const float P[3] = {n0.x + o[0], n0.y + o[1], n0.z + o[2]};
            const int count = d->iNbNode;
            for (int m = 1; m <= count - 2; ++m) {
                const COTATION source = layer->pCotation[index];
                COTATION* c = Append(layer, &source);
                if (!c)
                    break;
                c->piNode[0] = source.piNode[m];
                c->piNode[1] = source.piNode[m + 1];
                c->iNbNode = 2;
                AllocPtr2_(&c->piNode, -1, 8);
                const NODE& nm = layer->pNode[uint32_t(source.piNode[m]) & COT_NODEINDEX];
                // The offset is counted from the new first node: a line at x 5 is -5 from a node
                // at x 10.
                c->pData->lin.flLineOffset[0] = P[0] - nm.x;
                c->pData->lin.flLineOffset[1] = P[1] - nm.y;
                c->pData->lin.flLineOffset[2] = P[2] - nm.z;
                Cotation_AddToSelection(layer, -1, true, false);
            }
            d = &layer->pCotation[index];
            // Only after the loop may the original shrink, since each pair is read from its full
            // list.
            d->iNbNode = 2;
            AllocPtr2_(&d->piNode, -1, 8);
            layer->wFlags |= LAYER_DIMSCHANGED;
            ++broken;
        }
    }
    if (broken)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
}
