/*
 * Keeps the facets of the layers: adds, deletes, turns, colours and selects them, and measures
 * their normal and planarity. A facet of three or four nodes holds its node words in the record, a
 * larger one in a heap list it owns, and FACET_TRIANGLE and FACET_POLYGON tell which. Deleting
 * closes the gap in the array, so facet numbers change, and the selection and the side tables
 * indexed by facet (crease weights, spare fields, layers of origin) must follow. Facet_Add,
 * Facet_Del and Facet_DelNode go through Facet_LayerChanged, which drops what was built from the
 * old numbers. Several edits first set FACET_MARK, then act on the marked facets.
 */
#include "model/facet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/scene.h"
#include "drawing/prune.h"
#include "model/facetsplit.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "model/xmath.h"
#include "panels/linestyle.h"
#include "view/clip.h"
#include "view/projection.h"
#include "view/selection.h"
#include "viewpoints/pov.h"
#include "panels/palette.h"
#include "windowing/msgbox.h"
#include "windowing/stddlg.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "windowing/window.h"

// Largest angle in degrees between an edge and the facet's plane for Facet_IsPlanar to accept the
// facet. The user sees it as a percentage of 90 degrees, so 20 is shown as about 22.2.
double flPlanarityCoeff = 20.0;
// Read when Facet_CreateWithNodeSelection is called with ask: 1 creates at once, 2 asks first, and
// another value is returned with nothing created.
int iFacetAuto = 1;
// At 1, four selected nodes give two triangles instead of one four-node facet.
unsigned char bFacetTriangle = 0;

static const int kFacet = static_cast<int>(sizeof(FACET));

static int SetOriginLayer(LAYER* layer, int facet, LAYER* origin);

// A layer's facets changed: the priority list is dropped and the 3D scene rebuilt.
static void Facet_LayerChanged(LAYER* layer)
{
    layer->wFlags |= LAYER_FACETSCHANGED;
    // The ghost layer holds the pieces of the priority list itself: adding to it must not empty it.
    if (!pLayer || layer != pLayer[LAYER_SLOT_GHOST])
        Model_DisposePriorityList();
    tvScene.built = 0;
}

// Makes room ahead of a run of additions. The records are counted later, one by one, when
// Facet_Add is called with reserved set.
int Facet_AddNb(LAYER* layer, int n)
{
    return Heap_Reserve(&layer->pFacet, layer->iNbFacet, n, kFacet);
}

// One more zeroed record at the end of the array (or a reserved one), counted.
static FACET* AppendRecord(LAYER* layer, unsigned char reserved)
{
    // The real size of the block is asked for because it can exceed the facets counted, after a
    // reservation for instance. The size needed is worked out in 64 bits so that a huge count
    // reaches Heap_FitsBlock without overflowing.
    int have = layer->pFacet ? _msize(layer->pFacet) : 0;
    const long long need = (static_cast<long long>(layer->iNbFacet) + 1) * kFacet;
    // A reserved record is used as it stands when the block already reaches it; if the room has
    // run out the array grows all the same. Growing can move the array, so a FACET pointer held
    // across an addition may no longer be valid.
    if (!reserved || have < need) {
        if (!Heap_FitsBlock(need) || !AllocPtr2_(&layer->pFacet, layer->iNbFacet * kFacet, static_cast<int>(need)))
            return nullptr;
    }
    FACET* f = &layer->pFacet[layer->iNbFacet++];
    // Reserved room, or a place left by a deletion, can still hold an old record; its flags and
    // list pointer must not come back to life.
    std::memset(f, 0, sizeof *f);
    if (layer->pPieceOrigin)
        SetOriginLayer(layer, layer->iNbFacet - 1, nullptr);
    // A side table that reaches the new place had an entry there; past it there is none.
    if (layer->pCrease)
        Facet_SetCreases(layer, layer->iNbFacet - 1, FACETCREASE{});
    if (layer->pSpare)
        Facet_SetSpare(layer, layer->iNbFacet - 1, FACETSPARE{});
    Facet_LayerChanged(layer);
    return f;
}

// Swaps whole words from both ends towards the middle, so bits stored beside a node index travel
// with it. With an odd count the middle word stays: a b c d e becomes e d c b a.
static void ReverseWords(uint32_t* words, int n)
{
    for (int i = 0; i < n / 2; ++i) {
        uint32_t t = words[i];
        words[i] = words[n - 1 - i];
        words[n - 1 - i] = t;
    }
}

// Three or four nodes come in n1 to n4; above four they come in polygonList, a block from
// AllocPtr2_. On success the facet owns that list and will free it; on 0 it still belongs to the
// caller. With reverse the list is turned round in place. Too many nodes bring a message, fewer
// than three fail silently.
int Facet_Add(LAYER* layer, unsigned char colorFlag, int color, int n, uint32_t n1, uint32_t n2, uint32_t n3,
              uint32_t n4, uint32_t* polygonList, unsigned char reserved, unsigned char reverse)
{
    if (n > FACET_MAXNODES) {
        MessageBox(hwndMain, LS(497), LS(7), 33);
        return 0;
    }
    if (n < 3)
        return 0;
    if (n > 4 && !polygonList)
        return 0;
    FACET* f = AppendRecord(layer, reserved);
    if (!f)
        return 0;
    f->iColor = colorFlag ? color : iFrontColor;
    if (n > 4) {
        if (reverse)
            ReverseWords(polygonList, n);
        f->wFlags = FACET_POLYGON;
        f->poly.iNbNode = n;
        f->poly.pNodeList = polygonList;
    } else if (n == 3) {
        f->wFlags = FACET_TRIANGLE;
        f->iNode[0] = reverse ? n3 : n1;
        f->iNode[1] = n2;
        f->iNode[2] = reverse ? n1 : n3;
    } else {
        // No shape flag is set here: a record with neither FACET_TRIANGLE nor FACET_POLYGON has
        // four nodes. Reversing swaps the outer and the inner pair, so 1 2 3 4 is stored as 4 3 2
        // 1.
        f->iNode[0] = reverse ? n4 : n1;
        f->iNode[1] = reverse ? n3 : n2;
        f->iNode[2] = reverse ? n2 : n3;
        f->iNode[3] = reverse ? n1 : n4;
    }
    return 1;
}

int Facet_Add4ou23(LAYER* layer, unsigned char colorFlag, int color, uint32_t p, uint32_t q, uint32_t r,
                   uint32_t s, void* /*unused*/, unsigned char reserved, unsigned char reverse, unsigned char split)
{
    int c = colorFlag ? color : iFrontColor;
    if (!split)
        return Facet_Add(layer, 1, c, 4, p, q, r, s, nullptr, reserved, reverse);
    // The two triangles p q r and p r s share the diagonal p-r and run the same way round as the
    // four nodes did. If the second cannot be added, the first stays in the layer and the result
    // is 0.
    if (!Facet_Add(layer, 1, c, 3, p, q, r, 0, nullptr, reserved, reverse))
        return 0;
    return Facet_Add(layer, 1, c, 3, p, r, s, 0, nullptr, reserved, reverse);
}

// Makes one facet per unlocked layer from its selected nodes, taken in selection order, which
// therefore fixes the outline and the side it faces. When the user declines, the answer of the
// message box is returned; a layer whose facet fails is passed over and the result is still 1.
int Facet_CreateWithNodeSelection(unsigned char ask, unsigned char reverse)
{
    if (ask) {
        if (iFacetAuto == 2) {
            int answer = MessageBox(hwndMain, LS(428), LS(7), 18);
            if (answer != 1)
                return answer;
        } else if (iFacetAuto != 1) {
            return iFacetAuto;
        }
    }
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (LAY_IsLocked(layer) || layer->selNode.iNb <= 2)
            continue;
        int before = layer->iNbFacet;
        const int32_t* sel = layer->selNode.pList;
        int n = layer->selNode.iNb;
        if (n == 3) {
            Facet_Add(layer, 1, iFrontColor, 3, sel[0], sel[1], sel[2], 0, nullptr, 0, reverse);
        } else if (n == 4) {
            Facet_Add4ou23(layer, 1, iFrontColor, sel[0], sel[1], sel[2], sel[3], nullptr, 0, reverse,
                           bFacetTriangle == 1);
        } else {
            uint32_t* list = nullptr;
            if (!AllocPtr2_(&list, 0, n * 4))
                continue;
            // The facet needs a list of its own, since the node selection is freed and rebuilt
            // independently of it.
            for (int i = 0; i < n; ++i)
                list[i] = static_cast<uint32_t>(sel[i]);
            if (!Facet_Add(layer, 1, iFrontColor, n, 0, 0, 0, 0, list, 0, reverse)) {
                // Facet_Add has not taken the list over when it returns 0, so it is freed here.
                AllocPtr2_(&list, 0, 0);
                continue;
            }
            // An outline joined to an inner hole by a bridge is divided into triangles.
            if (Node_ListIsHollowed(sel, n)) {
                // The outline's number is noted before the division so that it can be deleted
                // afterwards. When Facet_Divide fails, the undivided polygon stays as the result.
                int polygon = layer->iNbFacet - 1;
                if (Facet_Divide(layer, polygon, 3))
                    Facet_Del(layer, polygon, 1);
            }
        }
        // Selecting from the old count upwards also holds after a division. With 10 facets before,
        // the outline is number 10; if its pieces are 11 to 13, deleting it moves 13 into 10 and
        // the pieces are 10 to 12. They are new, so no check for duplicates is asked for.
        if (iSelMode == 1)
            for (int f = before; f < layer->iNbFacet; ++f)
                Facet_AddToSelection(layer, f, 0, 0, 0, nullptr);
    }
    return 1;
}

// The list pointer has a meaning only while FACET_POLYGON is set; the other facets keep their node
// words in iNode.
static void FreePolygonList(FACET* f)
{
    if ((f->wFlags & FACET_POLYGON) && f->poly.pNodeList)
        AllocPtr2_(&f->poly.pNodeList, 0, 0);
}

// Cuts the array to the facets counted, or frees it when there are none. Spare room goes with it,
// so a run of deletions calls this once at the end instead of after each one.
static void ShrinkFacets(LAYER* layer)
{
    if (layer->iNbFacet == 0) {
        if (layer->pFacet)
            AllocPtr2_(&layer->pFacet, 0, 0);
    } else {
        AllocPtr2_(&layer->pFacet, -1, layer->iNbFacet * kFacet);
    }
}

// The ghost layer's facet moved from one place to another keeps its layer of origin there; the place it left has
// none. Its facet of origin is among its spare fields, which move with its crease weights.
static void MovePieceOrigin(LAYER* layer, int from, int to)
{
    if (!layer->pPieceOrigin || from == to)
        return;
    SetOriginLayer(layer, to, Facet_PieceOrigin(layer, from));
    SetOriginLayer(layer, from, nullptr);
}

// The facet moved from one place to another keeps its crease weights and spare fields there (the place left keeps
// what it had: it is past the facets, or given those of the facet that comes to it).
static void MoveSides(LAYER* layer, int from, int to)
{
    if (from == to)
        return;
    // A missing table means all its entries are 0, so there is nothing to carry over.
    if (layer->pCrease)
        Facet_SetCreases(layer, to, Facet_Creases(layer, from));
    if (layer->pSpare)
        Facet_SetSpare(layer, to, Facet_Spare(layer, from));
}

static void FreeSel(SELLIST* sel)
{
    if (sel->pList)
        AllocPtr2_(&sel->pList, 0, 0);
    sel->iNb = 0;
}

// Fills the hole with the last facet instead of shifting the array, so that facet changes number:
// deleting 2 out of 6 turns facet 5 into facet 2. Loops that delete by number must look at the
// same place again. An index out of range is ignored.
void Facet_Del(LAYER* layer, int i, unsigned char shrink)
{
    if (i < 0 || i >= layer->iNbFacet)
        return;
    FreePolygonList(&layer->pFacet[i]);
    int last = layer->iNbFacet - 1;
    // The copy takes the polygon list pointer along. The old place falls outside the count below,
    // which leaves the list with one owner.
    if (i != last)
        layer->pFacet[i] = layer->pFacet[last];
    MovePieceOrigin(layer, last, i);
    MoveSides(layer, last, i);
    // The entries from the vacated place on are zeroed, otherwise they would still describe a
    // facet that is no longer there.
    Facet_DropSidesFrom(layer, last);
    layer->iNbFacet = last;
    if (shrink)
        ShrinkFacets(layer);
    SELLIST* sel = &layer->selFacet;
    if (layer->iNbFacet > 0) {
        // The entry of the deleted facet is replaced by the last one of the list, which changes
        // the selection order. The search stops at the first match, so a facet is expected at most
        // once in the selection.
        for (int k = 0; k < sel->iNb; ++k)
            if (sel->pList[k] == i) {
                sel->pList[k] = sel->pList[sel->iNb - 1];
                --sel->iNb;
                if (sel->iNb == 0)
                    AllocPtr2_(&sel->pList, 0, 0);
                else
                    AllocPtr2_(&sel->pList, -1, sel->iNb * 4);
                break;
            }
        // The count now equals the number the moved facet had. An entry that still names it must
        // name its new place i; when the deleted facet was itself the last, nothing has moved.
        if (i != layer->iNbFacet)
            for (int k = 0; k < sel->iNb; ++k)
                if (sel->pList[k] == layer->iNbFacet)
                    sel->pList[k] = i;
    } else {
        FreeSel(sel);
    }
    Facet_LayerChanged(layer);
}

// Steps back after each deletion because the facet moved into the hole may be marked too. With 1
// and 4 marked among 0 to 4, deleting 1 brings 4 to place 1; looked at again, it goes as well, and
// three facets are left.
static void DeleteMarked(LAYER* layer)
{
    int before = layer->iNbFacet;
    for (int i = 0; i < layer->iNbFacet; ++i)
        if (layer->pFacet[i].wFlags & FACET_MARK) {
            Facet_Del(layer, i, 0);
            --i;
        }
    if (layer->iNbFacet != before)
        ShrinkFacets(layer);
}

// Marks first and deletes afterwards, since the numbers in the list would stop being right after
// the first deletion. Repeated numbers do no harm and those out of range are ignored. Marks set
// earlier are cleared, or their facets would go too.
void Facet_DeleteFacetList(LAYER* layer, const int32_t* list, int count)
{
    for (int i = 0; i < layer->iNbFacet; ++i)
        layer->pFacet[i].wFlags &= static_cast<uint16_t>(~FACET_MARK);
    for (int k = 0; k < count; ++k)
        if (list[k] >= 0 && list[k] < layer->iNbFacet)
            layer->pFacet[list[k]].wFlags |= FACET_MARK;
    DeleteMarked(layer);
}

void Facet_DelSelection()
{
    Hourglass(1, 0);
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (layer->selFacet.iNb == 0)
            continue;
        // With as many entries as facets the whole array is dropped at once. This counts entries,
        // so it also depends on a facet being selected only once.
        if (layer->selFacet.iNb >= layer->iNbFacet) {
            Facet_DisposeHandle(layer);
            continue;
        }
        for (int i = 0; i < layer->iNbFacet; ++i)
            layer->pFacet[i].wFlags &= static_cast<uint16_t>(~FACET_MARK);
        for (int k = 0; k < layer->selFacet.iNb; ++k)
            layer->pFacet[layer->selFacet.pList[k]].wFlags |= FACET_MARK;
        // The marks now carry the choice. With the list gone, Facet_Del has no selection to search
        // and renumber for each facet.
        FreeSel(&layer->selFacet);
        DeleteMarked(layer);
    }
    Hourglass(0, 0);
}

static void DeleteSelectedByColor(LAYER* layer, int color, bool equal)
{
    int before = layer->iNbFacet;
    // The list and its length are read afresh each turn, because Facet_Del shortens the list,
    // renumbers an entry and frees the list when its last entry goes.
    for (int k = 0; k < layer->selFacet.iNb;) {
        int f = layer->selFacet.pList[k];
        if ((layer->pFacet[f].iColor == color) == equal) {
            Facet_Del(layer, f, 0);
            continue;   // the entry was replaced: look at the same position again
        }
        ++k;
    }
    if (layer->iNbFacet != before)
        ShrinkFacets(layer);
}

void Facet_DelSelectionColor()
{
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        DeleteSelectedByColor(pLayer[s], iFrontColor, true);
}

void Facet_DelSelectionNoColor()
{
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        DeleteSelectedByColor(pLayer[s], iFrontColor, false);
}

void Facet_DelSelectionNoColorInLayer(LAYER* layer, int color)
{
    DeleteSelectedByColor(layer, color, false);
}

// Empties the layer of facets with all that hangs on them. The polygon lists must go before the
// array, which holds the only pointers to them used here.
void Facet_DisposeHandle(LAYER* layer)
{
    if (layer->pFacet && layer->iNbFacet) {
        for (int i = 0; i < layer->iNbFacet; ++i)
            if (layer->pFacet[i].poly.iNbNode)
                FreePolygonList(&layer->pFacet[i]);
    }
    // Noted before the array and the count are cleared, so that emptying a layer that had no
    // facets leaves the priority list alone.
    bool had = layer->pFacet && layer->iNbFacet;
    if (layer->pFacet)
        AllocPtr2_(&layer->pFacet, 0, 0);
    layer->iNbFacet = 0;
    layer->iFacetCapacity = 0;
    if (layer->pPieceOrigin)
        AllocPtr2_(&layer->pPieceOrigin, 0, 0);
    Facet_DropSidesFrom(layer, 0);
    if (had && (!pLayer || layer != pLayer[LAYER_SLOT_GHOST]))
        Model_DisposePriorityList();
    FreeSel(&layer->selFacet);
}

// Renumbers the nodes of the facets through map (old index to new index, INT_MAX for a deleted
// node) and drops facets left with fewer than three nodes. With which at -1 all facets are
// considered, otherwise that one alone. Unlike Facet_Del it closes gaps by sliding, so the
// remaining facets keep their order.
int Facet_DelNode(LAYER* layer, const int32_t* map, int which)
{
    if (layer->iNbFacet == 0)
        return 1;
    int deleted = 0, kept = 0;
    SELLIST* sel = &layer->selFacet;
    int n = layer->iNbFacet;
    for (int i = 0; i < n; ++i) {
        FACET f = layer->pFacet[i];
        uint32_t* words = FACET_NodeWords(&f);
        int count = words ? FACET_NodeCount(&f) : 0;
        bool visit = (which == -1 || which == i) && words && Selection_IsEligible(words, count, map);
        if (visit) {
            uint32_t survivors[4];
            // A polygon is rewritten in its own list. This works because the write position m
            // never passes the read position k.
            uint32_t* out = (f.wFlags & FACET_POLYGON) ? words : survivors;
            int m = 0;
            for (int k = 0; k < count; ++k) {
                int32_t mapped = map[words[k] & NODEWORD_INDEX];
                if (mapped == INT_MAX)
                    continue;
                // For one facet, a node is used once: a second entry mapping to it is dropped as deleted.
                if (which != -1) {
                    bool used = false;
                    for (int t = 0; t < m && !used; ++t)
                        used = out[t] == static_cast<uint32_t>(mapped);
                    if (used)
                        continue;
                }
                out[m++] = static_cast<uint32_t>(mapped);
            }
            if (m < 3) {
                FreePolygonList(&f);
                // The selection has already been renumbered for the earlier deletions, so the
                // facet is sought under its present number. If 2 was deleted before, facet 5 is
                // now listed as 4; its entry is removed and the entries above 4 go down by one.
                int index = i - deleted;
                for (int k = 0; k < sel->iNb; ++k)
                    if (sel->pList[k] == index) {
                        std::memmove(&sel->pList[k], &sel->pList[k + 1],
                                     static_cast<size_t>(sel->iNb - k - 1) * 4);
                        --sel->iNb;
                        break;
                    }
                for (int k = 0; k < sel->iNb; ++k)
                    if (sel->pList[k] > index)
                        --sel->pList[k];
                ++deleted;
                continue;
            }
            if (f.wFlags & FACET_POLYGON) {
                if (m < 5) {
                    // Below five nodes a facet goes back to words held in the record. They are
                    // saved first because words points into the list about to be freed.
                    uint32_t copy[4];
                    std::memcpy(copy, words, static_cast<size_t>(m) * 4);
                    AllocPtr2_(&f.poly.pNodeList, 0, 0);
                    f.wFlags &= static_cast<uint16_t>(~(FACET_POLYGON | FACET_TRIANGLE));
                    if (m == 3)
                        f.wFlags |= FACET_TRIANGLE;
                    std::memset(f.iNode, 0, sizeof f.iNode);
                    std::memcpy(f.iNode, copy, static_cast<size_t>(m) * 4);
                } else if (m != count) {
                    f.poly.iNbNode = m;
                    AllocPtr2_(&f.poly.pNodeList, -1, m * 4);
                }
            } else {
                // A four-node facet that lost a node must gain the triangle flag, as the flag is
                // what distinguishes three words from four.
                f.wFlags &= static_cast<uint16_t>(~FACET_TRIANGLE);
                if (m == 3)
                    f.wFlags |= FACET_TRIANGLE;
                std::memset(f.iNode, 0, sizeof f.iNode);
                std::memcpy(f.iNode, survivors, static_cast<size_t>(m) * 4);
            }
        }
        MovePieceOrigin(layer, i, kept);
        MoveSides(layer, i, kept);
        // The place written is never beyond the one just read, so records still to be visited are
        // not overwritten. The side entries were moved just before, under the same two numbers.
        layer->pFacet[kept++] = f;
    }
    Facet_DropSidesFrom(layer, kept);
    layer->iNbFacet = kept;
    if (deleted) {
        ShrinkFacets(layer);
        if (sel->iNb == 0)
            FreeSel(sel);
        else
            AllocPtr2_(&sel->pList, -1, sel->iNb * 4);
    }
    Facet_LayerChanged(layer);
    return 1;
}

// Unit normal from the order of the nodes: counter-clockwise seen from +z gives +z. Node
// coordinates are widened to double before they are subtracted, which keeps small facets far from
// the origin more exact.
void Facet_GetNormalePF(const LAYER* layer, const FACET* f, double* x, double* y, double* z)
{
    const uint32_t* words = FACET_NodeWords(f);
    int n = words ? FACET_NodeCount(f) : 0;
    double nx = 0, ny = 0, nz = 0;
    const NODE* nodes = layer->pNode;
    if (n == 3) {
        const NODE &p0 = nodes[words[0] & NODEWORD_INDEX], &p1 = nodes[words[1] & NODEWORD_INDEX],
                   &p2 = nodes[words[2] & NODEWORD_INDEX];
        double ax = static_cast<double>(p1.x) - p0.x, ay = static_cast<double>(p1.y) - p0.y,
               az = static_cast<double>(p1.z) - p0.z;
        double bx = static_cast<double>(p2.x) - p1.x, by = static_cast<double>(p2.y) - p1.y,
               bz = static_cast<double>(p2.z) - p1.z;
        nx = ay * bz - az * by;
        ny = az * bx - ax * bz;
        nz = ax * by - ay * bx;
    } else {
        // Sums a term for each corner q from its neighbours p and r, which takes the whole outline
        // into account and so serves concave and slightly warped facets. For the unit square 0,0
        // 1,0 1,1 0,1 the z terms are 1, 1, 0 and 0; the sum of 2 is scaled to 1 below.
        for (int i = 0; i < n; ++i) {
            const NODE& p = nodes[words[i] & NODEWORD_INDEX];
            const NODE& q = nodes[words[(i + 1) % n] & NODEWORD_INDEX];
            const NODE& r = nodes[words[(i + 2) % n] & NODEWORD_INDEX];
            nx += static_cast<double>(q.y) * (static_cast<double>(r.z) - p.z);
            ny += static_cast<double>(q.z) * (static_cast<double>(r.x) - p.x);
            nz += static_cast<double>(q.x) * (static_cast<double>(r.y) - p.y);
        }
    }
    double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A degenerate facet keeps non-finite components: the model check relies on them to find it.
    *x = nx / len;
    *y = ny / len;
    *z = nz / len;
}

void Facet_GetNormale(const LAYER* layer, int facet, float* x, float* y, float* z)
{
    double nx, ny, nz;
    Facet_GetNormalePF(layer, &layer->pFacet[facet], &nx, &ny, &nz);
    *x = static_cast<float>(nx);
    *y = static_cast<float>(ny);
    *z = static_cast<float>(nz);
}

// The mean of the facet's nodes, not the centre of its area: nodes crowded on one side pull it
// that way. A facet without node words gives 0, 0, 0.
void Facet_GetBarycentrePF(const LAYER* layer, const FACET* f, XYZ* out)
{
    const uint32_t* words = FACET_NodeWords(f);
    int n = words ? FACET_NodeCount(f) : 0;
    float sx = 0, sy = 0, sz = 0;
    for (int i = 0; i < n; ++i) {
        const NODE& p = layer->pNode[words[i] & NODEWORD_INDEX];
        sx += p.x;
        sy += p.y;
        sz += p.z;
    }
    float k = n ? 1.0f / static_cast<float>(n) : 0.0f;
    out->x = sx * k;
    out->y = sy * k;
    out->z = sz * k;
}

void Facet_GetBarycentre(const LAYER* layer, int facet, float* x, float* y, float* z)
{
    XYZ c;
    Facet_GetBarycentrePF(layer, &layer->pFacet[facet], &c);
    *x = c.x;
    *y = c.y;
    *z = c.z;
}

// Takes the edge that leans furthest out of the plane of the mean normal and compares its angle
// with flPlanarityCoeff. The verdict is returned and also kept in the facet's state bit, which a
// triangle, planar by nature, leaves untouched.
int Facet_IsPlanar(LAYER* layer, int facet, double* deviation)
{
    FACET* f = &layer->pFacet[facet];
    int n = FACET_NodeCount(f);
    const uint32_t* words = FACET_NodeWords(f);
    if (n == 3 || !words) {
        if (deviation)
            *deviation = 0.0;
        return 1;
    }
    double nx, ny, nz;
    Facet_GetNormalePF(layer, f, &nx, &ny, &nz);
    double worst = 0.0;
    for (int i = 0; i < n; ++i) {
        const NODE& p = layer->pNode[words[i] & NODEWORD_INDEX];
        const NODE& q = layer->pNode[words[(i + 1) % n] & NODEWORD_INDEX];
        XYZD d = {static_cast<double>(q.x) - p.x, static_cast<double>(q.y) - p.y, static_cast<double>(q.z) - p.z};
        // An edge that cannot be normalized, such as one between two nodes at the same place, has
        // no direction to measure; the facet is given the worst deviation, 90 degrees.
        if (!Math_VectorNormalize2(&d)) {
            f->bState |= FACET_STATE_NOTPLANAR;
            if (deviation)
                *deviation = 90.0;
            return 0;
        }
        // An edge lying in the plane is at 90 degrees to the normal and deviates by 0. With a dot
        // product of 0.5 the angle is 60 degrees and the deviation 30, above the default limit of
        // 20.
        double dev = std::fabs(90.0 - std::acos(d.x * nx + d.y * ny + d.z * nz) * 57.29577791868205);
        // NaN compares false with everything, so it is let in explicitly; once in worst it stays
        // there, as no later deviation compares greater.
        if (dev > worst || std::isnan(dev))
            worst = dev;
    }
    if (deviation)
        *deviation = worst;
    // Written as a negation so that a NaN, from a degenerate normal for example, counts as not
    // planar. The plain test worst > limit would let it through.
    if (!(worst <= flPlanarityCoeff)) {
        f->bState |= FACET_STATE_NOTPLANAR;
        return 0;
    }
    f->bState &= static_cast<uint8_t>(~FACET_STATE_NOTPLANAR);
    return 1;
}

// Asks for the limit as a percentage of 90 degrees and returns it in degrees: 50 entered gives 45.
// flPlanarityCoeff itself is not changed, that is left to the caller, and its present value is
// returned when the dialog is not confirmed.
double FacetGetPlanarityCoeff()
{
    float percent = static_cast<float>(flPlanarityCoeff * 1.1111111111111112);
    if (StdDlg_DialogMain(-1, LS(893), LS(894), 2, &percent, 0, 0.0f, 100.0f) != 1)
        return flPlanarityCoeff;
    return percent * 0.9;
}

// Turning the node order round reverses the normal. The facet keeps its number and its nodes, so
// selections and the priority list still point to it, and only the layer is flagged as changed.
void Facet_Invert(LAYER* layer, FACET* f)
{
    uint32_t* words = FACET_NodeWords(f);
    if (words)
        ReverseWords(words, FACET_NodeCount(f));
    layer->wFlags |= LAYER_FACETSCHANGED;
}

void Facet_SelectionInvert()
{
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        for (int k = 0; k < layer->selFacet.iNb; ++k)
            Facet_Invert(layer, &layer->pFacet[layer->selFacet.pList[k]]);
    }
}

// Builds a direction from the current view and turns the facet round unless its normal has a
// positive component along it.
static void OrientTowards(LAYER* layer, int facet, bool onView)
{
    double vx = 0, vy = 0, vz = 0;
    double sign = onView ? 1.0 : -1.0;
    switch (iLastShow) {
    case 1: vz = sign; break;
    case 2: vx = sign; break;
    case 3: vy = 1; break;
    case 6: vz = -sign; break;
    case 7: vx = -sign; break;
    case 8: vy = -1; break;
    default:
        if (pCurPov) {
            // Without one of the views above, the direction runs from the target to the eye for
            // onView and the opposite way otherwise.
            vx = (pCurPov->flEyeX - pCurPov->flTargetX) * sign;
            vy = (pCurPov->flEyeY - pCurPov->flTargetY) * sign;
            vz = (pCurPov->flEyeZ - pCurPov->flTargetZ) * sign;
            double len = std::sqrt(vx * vx + vy * vy + vz * vz);
            if (len > 0) {
                vx /= len;
                vy /= len;
                vz /= len;
            }
        }
        break;
    }
    double nx, ny, nz;
    Facet_GetNormalePF(layer, &layer->pFacet[facet], &nx, &ny, &nz);
    // A facet seen exactly edge on gives 0 and is turned, and so is a degenerate one, whose NaN
    // fails the comparison.
    if (vx * nx + vy * ny + vz * nz > 0)
        return;
    Facet_Invert(layer, &layer->pFacet[facet]);
}

void Facet_Orient(LAYER* layer, int facet)
{
    OrientTowards(layer, facet, false);
}

void Facet_ViewOrient()
{
    if (iNbPriority <= 0 || !pPriority)
        return;
    OptimizeView_Priority();
    // The priority list is walked while its facets are turned. That holds because Facet_Invert
    // leaves the list in place; a call that went through Facet_LayerChanged would dispose of it in
    // mid loop.
    for (int i = 0; i < iNbPriority; ++i)
        if (!LAY_IsLocked(pPriority[i].layer))
            Facet_Orient(pPriority[i].layer, pPriority[i].facet);
}

void Facet_OrientOnView(LAYER* layer, int facet)
{
    OrientTowards(layer, facet, true);
}

// Acts on marked facets, not on the selection: Facet_SelectionFlagFacets, for one, must have set
// the marks beforehand. They are left set, so several attributes can be applied in a row.
void Facet_SetAttributs(int kind, int value)
{
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        for (int i = 0; i < layer->iNbFacet; ++i) {
            FACET* f = &layer->pFacet[i];
            if (!(f->wFlags & FACET_MARK))
                continue;
            switch (kind) {
            case 0: Facet_Invert(layer, f); break;
            case 1: f->iColor = value; break;
            case 2: f->wFlags = static_cast<uint16_t>((f->wFlags & ~FACET_TRANSPARENT) | (value & 1)); break;
            // The finish is a two-bit value held in bits 6 and 7, so 2 is stored as 128; higher
            // bits of the value are cut off.
            case 3: f->wFlags = static_cast<uint16_t>((f->wFlags & ~FACET_FINISHMASK) | ((value & 3) << 6)); break;
            case 4: f->wFlags = static_cast<uint16_t>((f->wFlags & ~FACET_WIREFRAME) | ((value & 1) << 5)); break;
            case 5: f->wFlags = static_cast<uint16_t>((f->wFlags & ~FACET_UNSHADED) | ((value & 1) << 1)); break;
            case 6:
                // 255 alone turns the attribute on. Any other value clears FACET_ATTR_BIT6 along
                // with it.
                if (value == 255)
                    f->bAttr |= FACET_ATTR_XRAY;
                else
                    f->bAttr &= static_cast<uint8_t>(~(FACET_ATTR_XRAY | FACET_ATTR_BIT6));
                break;
            default: break;
            }
        }
    }
}

// Without shape the target keeps its own polygon and triangle flags, since these say how its nodes
// are stored; taking the source's would make its words be read in the wrong form. With shape they
// are copied too, and the caller must see that the target's nodes are stored to match. The mark is
// copied with the other flags.
void Facet_CloneAttributs(const FACET* source, FACET* target, unsigned char shape)
{
    uint16_t keep = shape ? 0 : static_cast<uint16_t>(FACET_POLYGON | FACET_TRIANGLE);
    target->wFlags = static_cast<uint16_t>((target->wFlags & keep) | (source->wFlags & ~keep));
    target->iColor = source->iColor;
    target->bAttr = source->bAttr;
}

// Finds the edge a-b in either direction, the closing edge from last to first included, and
// returns the node that comes first in the facet's own order. In a facet 4 7 9, the pair 9, 7
// gives 7 and the pair 4, 9 gives 9. The result suits Facet_InsertNewNode as its after argument.
int Facet_FindNodePairInFacet(const FACET* f, int a, int b)
{
    const uint32_t* words = FACET_NodeWords(f);
    if (!words)
        return -1;
    int n = FACET_NodeCount(f);
    for (int i = 0; i < n; ++i) {
        int p = static_cast<int>(words[i] & NODEWORD_INDEX), q = static_cast<int>(words[(i + 1) % n] & NODEWORD_INDEX);
        if (p == a && q == b)
            return a;
        if (p == b && q == a)
            return b;
    }
    return -1;
}

// Puts a node word behind the node after, changing the storage as the facet grows: a triangle
// becomes a four-node facet, and that becomes a polygon with a list. 0 means the limit was reached
// or memory ran out.
int Facet_InsertNewNode(FACET* f, int after, uint32_t word)
{
    if (f->wFlags & FACET_POLYGON) {
        int n = f->poly.iNbNode;
        uint32_t* list = f->poly.pNodeList;
        int pos = -1;
        for (int i = 0; i < n && list; ++i)
            if (static_cast<int>(list[i] & NODEWORD_INDEX) == after) {
                pos = i;
                break;
            }
        // A polygon without that node is left as it is, and this still counts as success.
        if (pos < 0)
            return 1;
        // A facet holds at most FACET_MAXNODES nodes, as every reader of blocs and documents expects.
        if (n >= FACET_MAXNODES) {
            MessageBox(hwndMain, LS(497), LS(7), 33);
            return 0;
        }
        if (!AllocPtr2_(&f->poly.pNodeList, n * 4, (n + 1) * 4))
            return 0;
        // The block may have moved while growing, so the pointer is read again before the words
        // are shifted. With 6 nodes and pos 2, words 3 to 5 move to 4 to 6 and the new one goes in
        // at 3.
        list = f->poly.pNodeList;
        std::memmove(&list[pos + 2], &list[pos + 1], static_cast<size_t>(n - pos - 1) * 4);
        list[pos + 1] = word;
        f->poly.iNbNode = n + 1;
        return 1;
    }
    int n = FACET_NodeCount(f);
    // The last position is the default, so the loop need not test it. In a facet without a list, a
    // node that is not found therefore means insertion at the end.
    int pos = n - 1;
    for (int i = 0; i < n - 1; ++i)
        if (static_cast<int>(f->iNode[i] & NODEWORD_INDEX) == after) {
            pos = i;
            break;
        }
    uint32_t words[5];
    int m = 0;
    for (int i = 0; i < n; ++i) {
        words[m++] = f->iNode[i];
        if (i == pos)
            words[m++] = word;
    }
    if (n == 3) {
        f->wFlags &= static_cast<uint16_t>(~FACET_TRIANGLE);
        std::memcpy(f->iNode, words, 16);
        return 1;
    }
    // The list is obtained before the record is touched, so a failure leaves the four-node facet
    // whole.
    uint32_t* list = nullptr;
    if (!AllocPtr2_(&list, 0, 5 * 4))
        return 0;
    std::memcpy(list, words, 20);
    f->wFlags = static_cast<uint16_t>((f->wFlags & ~FACET_TRIANGLE) | FACET_POLYGON);
    f->poly.iNbNode = 5;
    f->poly.unused = 0;
    f->poly.pNodeList = list;
    return 1;
}

// Inserts the node on the edge a-b of each listed facet that has it, so that neighbours sharing
// the edge also share the new node. Each facet is asked for its own direction, as two neighbours
// commonly run along the edge in opposite ways.
void Facet_InsertNodeInFacetList(LAYER* layer, const int32_t* list, int count, int a, int b, int node)
{
    for (int k = 0; k < count; ++k) {
        FACET* f = &layer->pFacet[list[k]];
        int after = Facet_FindNodePairInFacet(f, a, b);
        if (after >= 0)
            Facet_InsertNewNode(f, after, static_cast<uint32_t>(node));
    }
    layer->wFlags |= LAYER_FACETSCHANGED;
}

// The same for a chain of nodes given in order from a to b.
void Facet_InsertNodeListInFacetList(LAYER* layer, const int32_t* facets, int nbFacets, const int32_t* nodes,
                                     int nbNodes, int a, int b)
{
    if (nbFacets <= 0 || nbNodes <= 0)
        return;
    for (int k = 0; k < nbFacets; ++k) {
        FACET* f = &layer->pFacet[facets[k]];
        int after = Facet_FindNodePairInFacet(f, a, b);
        if (after == a) {
            // Each insertion lands right behind a and pushes the earlier ones on, so the chain is
            // taken backwards. With nodes 20 and 21, first a 21 b, then a 20 21 b.
            for (int i = nbNodes - 1; i >= 0; --i)
                if (!Facet_InsertNewNode(f, a, static_cast<uint32_t>(nodes[i])))
                    break;
        } else if (after == b) {
            // This facet runs from b to a and needs the chain reversed, which inserting in forward
            // order behind b gives: b 20 a, then b 21 20 a.
            for (int i = 0; i < nbNodes; ++i)
                if (!Facet_InsertNewNode(f, b, static_cast<uint32_t>(nodes[i])))
                    break;
        }
    }
    layer->wFlags |= LAYER_FACETSCHANGED;
}

// Lists in ascending order the facets whose nodes are all among those given. The caller owns the
// returned block; with no match it is null and the count 0. If memory runs out on the way, the
// facets found so far are returned.
int32_t* Facet_FacetListFromNodeList(const LAYER* layer, const int32_t* nodes, int count, int* outCount)
{
    *outCount = 0;
    if (layer->iNbFacet == 0 || layer->iNbNode == 0)
        return nullptr;
    // One byte per node of the layer, zeroed by the allocation, makes the test of a facet's node a
    // single look-up instead of a search through the list.
    uint8_t* mark = nullptr;
    if (!AllocPtr2_(&mark, 0, layer->iNbNode))
        return nullptr;
    for (int i = 0; i < count; ++i)
        if (nodes[i] >= 0 && nodes[i] < layer->iNbNode)
            mark[nodes[i]] = 1;
    int32_t* list = nullptr;
    int n = 0, room = 0;
    for (int f = 0; f < layer->iNbFacet; ++f) {
        const FACET* facet = &layer->pFacet[f];
        const uint32_t* words = FACET_NodeWords(facet);
        if (!words)
            continue;
        int m = FACET_NodeCount(facet);
        bool all = true;
        for (int k = 0; k < m && all; ++k)
            all = mark[words[k] & NODEWORD_INDEX] != 0;
        if (!all)
            continue;
        if (n == room) {
            if (!AllocPtr2_(&list, room * 4, (room + 1000) * 4))
                break;
            room += 1000;
        }
        list[n++] = f;
    }
    AllocPtr2_(&mark, 0, 0);
    if (list && n == 0)
        AllocPtr2_(&list, 0, 0);
    else if (list)
        AllocPtr2_(&list, -1, n * 4);
    *outCount = n;
    return list;
}

// Reorders four selected nodes so that the facet made from them does not cross itself. Four nodes
// can be joined in three closed ways, and the shortest is kept, because a crossing outline runs
// along both diagonals.
void Facet_CheckSelection()
{
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (LAY_IsLocked(layer) || layer->selNode.iNb != 4)
            continue;
        int32_t* sel = layer->selNode.pList;
        const NODE* p = layer->pNode;
        auto d = [&](int i, int j) { return Vector_GetLength(&p[sel[i]], &p[sel[j]]); };
        // For a unit square selected as 0,0 1,1 1,0 0,1, pa and pb are both about 4.83 and pc is
        // 4. The third way wins, and swapping the two middle entries gives 0,0 1,0 1,1 0,1.
        double pa = d(0, 1) + d(1, 2) + d(2, 3) + d(3, 0);
        double pb = d(0, 1) + d(1, 3) + d(3, 2) + d(2, 0);
        double pc = d(0, 2) + d(2, 1) + d(1, 3) + d(3, 0);
        if (!(pb < pa) && !(pc < pa))
            continue;
        int32_t s0 = sel[0], s1 = sel[1], s2 = sel[2], s3 = sel[3];
        if (pa < pb || pc < pb) {
            sel[1] = s2;
            sel[2] = s1;
            sel[3] = s3;
        } else {
            sel[2] = s3;
            sel[3] = s2;
        }
        sel[0] = s0;
    }
}

// Adds a facet to its layer's selection, -1 standing for the last facet. Without check the list is
// not searched, so the caller must know that the facet is not in it; with check, a facet already
// there stays, or is removed when toggle is set, and deviation is not written.
int Facet_AddToSelection(LAYER* layer, int facet, unsigned char selectNodes, unsigned char toggle,
                         unsigned char check, double* deviation)
{
    if (facet == -1)
        facet = layer->iNbFacet - 1;
    if (facet < 0 || facet >= layer->iNbFacet)
        return 0;
    SELLIST* sel = &layer->selFacet;
    if (check) {
        for (int k = 0; k < sel->iNb; ++k)
            if (sel->pList[k] == facet) {
                if (toggle) {
                    std::memmove(&sel->pList[k], &sel->pList[k + 1], static_cast<size_t>(sel->iNb - k - 1) * 4);
                    --sel->iNb;
                    if (sel->iNb == 0)
                        AllocPtr2_(&sel->pList, 0, 0);
                    else
                        AllocPtr2_(&sel->pList, -1, sel->iNb * 4);
                }
                return 1;
            }
    }
    // Selecting a facet also refreshes its planarity state and gives the caller the deviation to
    // display.
    Facet_IsPlanar(layer, facet, deviation);
    if (!AllocPtr2_(&sel->pList, sel->iNb * 4, (sel->iNb + 1) * 4))
        return 0;
    sel->pList[sel->iNb++] = facet;
    if (selectNodes) {
        const FACET* f = &layer->pFacet[facet];
        const uint32_t* words = FACET_NodeWords(f);
        int n = words ? FACET_NodeCount(f) : 0;
        for (int k = 0; k < n; ++k)
            if (!Selection_AddNode(layer, static_cast<int>(words[k] & NODEWORD_INDEX), 0, 0, 0))
                break;
    }
    return 1;
}

// Adds many facets with a single growth of the list. Numbers out of range are passed over, but
// duplicates are not looked for, neither in the list given nor against the selection. 1 also when
// there was nothing valid to add.
int Facet_AddListToSelection(LAYER* layer, const int32_t* facets, int count)
{
    SELLIST* sel = &layer->selFacet;
    int valid = 0;
    for (int k = 0; k < count; ++k)
        valid += facets[k] >= 0 && facets[k] < layer->iNbFacet;
    if (valid == 0)
        return 1;
    if (!Heap_FitsBlock((static_cast<long long>(sel->iNb) + valid) * 4) ||
        !AllocPtr2_(&sel->pList, sel->pList ? (sel->iNb > 0 ? sel->iNb * 4 : -1) : 0, (sel->iNb + valid) * 4))
        return 0;
    for (int k = 0; k < count; ++k) {
        const int facet = facets[k];
        if (facet < 0 || facet >= layer->iNbFacet)
            continue;
        Facet_IsPlanar(layer, facet, nullptr);
        sel->pList[sel->iNb++] = facet;
    }
    return 1;
}

// Null frees the facet selection of each layer from iFirstLayer to iLastLayer. A layer outside
// that range is left alone even when it is passed explicitly.
void Facet_SelectionFree(LAYER* layer)
{
    if (layer) {
        for (int s = iFirstLayer; s <= iLastLayer; ++s)
            if (pLayer[s] == layer) {
                FreeSel(&layer->selFacet);
                return;
            }
        return;
    }
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        FreeSel(&pLayer[s]->selFacet);
}

int Facet_SelectionCount()
{
    int total = 0;
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        total += pLayer[s]->selFacet.iNb;
    return total;
}

// Turns the selection into marks, clearing older ones first, ready for a pass over marked facets
// such as Facet_SetAttributs.
void Facet_SelectionFlagFacets()
{
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        for (int i = 0; i < layer->iNbFacet; ++i)
            layer->pFacet[i].wFlags &= static_cast<uint16_t>(~FACET_MARK);
        for (int k = 0; k < layer->selFacet.iNb; ++k)
            layer->pFacet[layer->selFacet.pList[k]].wFlags |= FACET_MARK;
    }
}

void Facet_SelectionChangeColor(int color)
{
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (layer->selFacet.iNb == 0)
            continue;
        for (int k = 0; k < layer->selFacet.iNb; ++k)
            layer->pFacet[layer->selFacet.pList[k]].iColor = color;
        // A colour changes neither the shape nor the numbers of the facets, so the priority list
        // is kept and only the 3D scene has to be rebuilt.
        tvScene.built = 0;
    }
}

void Facet_ShowByColor()
{
    // The selection has to be empty before the facets are added below without a check for
    // duplicates.
    Selection_Free(nullptr);
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (LAY_IsLocked(layer) || layer->iNbFacet == 0)
            continue;
        if (layer != pLayerCur && !(LAY_Ok(layer) && bInterLayerSelect == 1))
            continue;
        for (int f = 0; f < layer->iNbFacet; ++f)
            if (layer->pFacet[f].iColor == iFrontColor)
                Facet_AddToSelection(layer, f, 0, 0, 0, nullptr);
    }
    Facet_NodeSelectionFromFacetSelection();
    Selection_Draw(-1);
}

int Facet_IsInSel(int slot, int facet, int* outPosition)
{
    const SELLIST* sel = &pLayer[slot]->selFacet;
    for (int k = 0; k < sel->iNb; ++k)
        if (sel->pList[k] == facet) {
            if (outPosition)
                *outPosition = k;
            return 1;
        }
    return 0;
}

// Replaces the facet selection by the facets whose nodes are all selected. It can hold more than
// the facets the nodes were first selected from, for example one whose corners all belong to
// selected neighbours.
int Facet_SelectionCreateWithNodeSelectionForLayer(LAYER* layer)
{
    FreeSel(&layer->selFacet);
    if (layer->iNbNode == 0 || layer->selNode.iNb == 0)
        return 0;
    int32_t* list = nullptr;
    int n = 0;
    int32_t* found = Facet_FacetListFromNodeList(layer, layer->selNode.pList, layer->selNode.iNb, &n);
    list = found;
    for (int k = 0; k < n; ++k)
        Facet_IsPlanar(layer, list[k], nullptr);
    // The list found is handed over, not copied; from here on the selection owns it and frees it.
    layer->selFacet.pList = list;
    layer->selFacet.iNb = n;
    return n > 0;
}

// Clears the selection of locked layers too, then rebuilds it in unlocked ones alone.
void Facet_CreateSelectionWithNodeSelection()
{
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        FreeSel(&pLayer[s]->selFacet);
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (!LAY_IsLocked(layer) && layer->selNode.iNb && layer->iNbFacet)
            Facet_SelectionCreateWithNodeSelectionForLayer(layer);
    }
}

// Replaces the node selection by the nodes of the selected facets. The marks make a node shared by
// several facets count once, and reading them back in order gives ascending node numbers rather
// than the outline order of a facet.
void Facet_NodeSelectionFromFacetSelectionForLayer(LAYER* layer)
{
    FreeSel(&layer->selNode);
    if (layer->selFacet.iNb == 0 || layer->iNbNode == 0)
        return;
    uint8_t* mark = nullptr;
    if (!AllocPtr2_(&mark, 0, layer->iNbNode))
        return;
    int total = 0;
    for (int k = 0; k < layer->selFacet.iNb; ++k) {
        const FACET* f = &layer->pFacet[layer->selFacet.pList[k]];
        const uint32_t* words = FACET_NodeWords(f);
        int n = words ? FACET_NodeCount(f) : 0;
        for (int j = 0; j < n; ++j) {
            uint32_t idx = words[j] & NODEWORD_INDEX;
            if (!mark[idx]) {
                mark[idx] = 1;
                ++total;
            }
        }
    }
    if (total && AllocPtr2_(&layer->selNode.pList, 0, total * 4)) {
        int m = 0;
        for (int i = 0; i < layer->iNbNode; ++i)
            if (mark[i])
                layer->selNode.pList[m++] = i;
        layer->selNode.iNb = m;
    }
    AllocPtr2_(&mark, 0, 0);
}

void Facet_NodeSelectionFromFacetSelection()
{
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        Facet_NodeSelectionFromFacetSelectionForLayer(pLayer[s]);
}

void Facet_ShowNumber(LAYER* layer, int facet, const double* deviation)
{
    if (!layer || facet < 0 || facet >= layer->iNbFacet) {
        Sound(1);
        return;
    }
    const FACET* f = &layer->pFacet[facet];
    RGBColor colour, text;
    PALETTEINDEX(f->iColor, &colour);
    Palette_GetComplementaryColor(&colour, &text);
    char line[256];
    std::snprintf(line, sizeof line, "Color=%d RGB(%d, %d, %d)", f->iColor, colour.red, colour.green, colour.blue);
    SBAR_Action(SBAR_BACKCOLOR, 2, nullptr, 0, &colour, 0, nullptr);
    SBAR_Action(SBAR_TEXTCOLOR, 2, nullptr, 0, &text, 0, nullptr);
    SBAR_Action(SBAR_SETTEXT, 2, line, 0, nullptr, 0, nullptr);
    std::string planarity;
    if (deviation) {
        // Turns the deviation in degrees into a percentage where 100 is flat: 0 gives 100, 9 gives
        // 90 and 90 gives 0. Without a deviation the number stays blank.
        planarity = FloatToString(float(100 - *deviation * 1.1111111111111112), 0, 2);
    }
    std::string layerText = LS(29), facetText = LS(33), nodesText = LS(31), planarText = LS(895);
    std::snprintf(line, sizeof line, "%s=%i %s=%i %s=%i  %s%s%%", layerText.c_str(), layer->iNum, facetText.c_str(),
                  facet, nodesText.c_str(), FACET_NodeCount(f), planarText.c_str(), planarity.c_str());
    SBAR_Action(0x801000, 3, line, 0, &COLOR_TIPYELLOW, 0, nullptr);
    LAY_AutoChangeCur(layer);
}

// The origin of a ghost facet lies in two places: the layer in pPieceOrigin and the facet number
// among the spare fields. The number is written even when null is returned, so it has a meaning
// only together with a layer.
LAYER* Facet_PieceOrigin(const LAYER* layer, int facet, int32_t* originFacet)
{
    if (originFacet)
        *originFacet = Facet_Spare(layer, facet).iOriginFacet;
    if (!layer || !layer->pPieceOrigin || facet < 0)
        return nullptr;
    if (facet >= _msize(layer->pPieceOrigin) / static_cast<int>(sizeof(LAYER*)))
        return nullptr;
    return layer->pPieceOrigin[facet];
}

// Tells an entry that need not be stored. A field added to either structure must be tested here as
// well, otherwise SetSideEntry would drop an entry that differs from 0 in that field alone.
bool Facet_NoneIn(const FACETCREASE& c) { return c.w[0] == 0 && c.w[1] == 0 && c.w[2] == 0 && c.w[3] == 0; }
bool Facet_NoneIn(const FACETSPARE& s)
{
    return !s.pad[0] && !s.pad[1] && !s.unused[0] && !s.unused[1] && !s.iOriginFacet;
}

namespace {

// A table of entries by facet beside a layer's facets (its crease weights, its spare fields), made only once an
// entry is not 0: an entry past its end, or of a layer without it, is 0.
template <class T> T SideEntry(const LAYER* layer, T* const LAYER::*table, int facet)
{
    const T* t = layer ? layer->*table : nullptr;
    if (!t || facet < 0 || facet >= _msize(t) / static_cast<int>(sizeof(T)))
        return T{};
    return t[facet];
}

template <class T> int SetSideEntry(LAYER* layer, T* LAYER::*table, int facet, const T& entry)
{
    if (!layer || facet < 0)
        return 0;
    constexpr int kEntry = static_cast<int>(sizeof(T));
    // A reference to the layer's own pointer, so that growing the table updates the layer.
    T*& t = layer->*table;
    const int have = t ? _msize(t) / kEntry : 0;
    // Past the table it grows to the largest of three sizes. A first entry for facet 3 in a layer
    // of 500 facets makes 500 entries; with 100 entries, facet 100 and 101 facets, it becomes 100
    // + 50 + 64 = 214. Within the table a zero entry is written like any other, which is how
    // entries are cleared.
    if (facet >= have) {
        if (Facet_NoneIn(entry))
            return 1;  // past the table: 0 already
        // To the facets the layer has, and grown by half at least past them, so that facets given entries one by
        // one do not copy the table each time.
        const long long want =
            std::max({static_cast<long long>(facet) + 1, have + have / 2 + 64LL, static_cast<long long>(layer->iNbFacet)});
        if (!Heap_FitsBlock(want * kEntry) || !AllocPtr2_(&t, have * kEntry, static_cast<int>(want * kEntry)))
            return 0;  // the grown entries zeroed
    }
    t[facet] = entry;
    return 1;
}

// From 0 the table is freed. Otherwise its tail is zeroed and the block keeps its size, ready for
// facets added later.
template <class T> void DropSideFrom(LAYER* layer, T* LAYER::*table, int from)
{
    T*& t = layer->*table;
    if (!t)
        return;
    const int have = _msize(t) / static_cast<int>(sizeof(T));
    if (from <= 0)
        AllocPtr2_(&t, 0, 0);
    else if (from < have)
        std::memset(static_cast<void*>(t + from), 0, static_cast<size_t>(have - from) * sizeof(T));
}

}  // namespace

FACETCREASE Facet_Creases(const LAYER* layer, int facet)
{
    return SideEntry(layer, &LAYER::pCrease, facet);
}

int Facet_SetCreases(LAYER* layer, int facet, const FACETCREASE& weights)
{
    return SetSideEntry(layer, &LAYER::pCrease, facet, weights);
}

void Facet_DropCreasesFrom(LAYER* layer, int from)
{
    if (layer)
        DropSideFrom(layer, &LAYER::pCrease, from);
}

FACETSPARE Facet_Spare(const LAYER* layer, int facet)
{
    return SideEntry(layer, &LAYER::pSpare, facet);
}

int Facet_SetSpare(LAYER* layer, int facet, const FACETSPARE& spare)
{
    return SetSideEntry(layer, &LAYER::pSpare, facet, spare);
}

// The table of layers of origin is not touched here; AppendRecord clears its entry when a place is
// used again.
void Facet_DropSidesFrom(LAYER* layer, int from)
{
    if (!layer)
        return;
    DropSideFrom(layer, &LAYER::pCrease, from);
    DropSideFrom(layer, &LAYER::pSpare, from);
}

// The ghost layer's table of the layers of origin alone.
static int SetOriginLayer(LAYER* layer, int facet, LAYER* origin)
{
    if (!layer || facet < 0)
        return 0;
    constexpr int kEntry = static_cast<int>(sizeof(LAYER*));
    const int have = layer->pPieceOrigin ? _msize(layer->pPieceOrigin) / kEntry : 0;
    // A null origin never makes the table, so a layer without pieces does without it. Otherwise
    // growth follows the half-again rule: 2000 full entries become 2000 + 1000 + 1024 = 4024, or
    // the facet capacity if that is larger.
    if (facet >= have) {
        if (!origin)
            return 1;  // past the table: a facet of no origin already
        // Grown by half at least, so that a cut that adds pieces one by one does not copy the table each time.
        const long long want = std::max({static_cast<long long>(facet) + 1, have + have / 2 + 1024LL,
                                         static_cast<long long>(layer->iFacetCapacity)});
        if (!Heap_FitsBlock(want * kEntry) ||
            !AllocPtr2_(&layer->pPieceOrigin, have * kEntry, static_cast<int>(want * kEntry)))
            return 0;
    }
    layer->pPieceOrigin[facet] = origin;
    return 1;
}

// Writes both halves of the origin that Facet_PieceOrigin reads back. If the second cannot be
// stored the result is 0, though the layer is already set.
int Facet_SetPieceOrigin(LAYER* layer, int facet, LAYER* origin, int32_t originFacet)
{
    if (!SetOriginLayer(layer, facet, origin))
        return 0;
    // Read, changed and written back so that the other spare fields survive. Facet 0 of a layer
    // stores the same 0 as no origin at all; the layer pointer tells the two apart.
    FACETSPARE spare = Facet_Spare(layer, facet);
    spare.iOriginFacet = origin ? originFacet : 0;
    return Facet_SetSpare(layer, facet, spare);
}
