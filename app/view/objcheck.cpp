/*
 * Compares a layer's object and dimension arrays with their stored counts and with the layer's
 * node count, reports what disagrees and, on request, trims or deletes the faulty parts. The
 * object array is first settled against the real size of its block, and the loops after that stay
 * within what both the count and the block allow. Entries to be deleted are only marked while
 * scanning and are removed afterwards from the end, so that the indices still to be visited stay
 * valid. The dimension check also runs the colour routine, whose resets count as faults of the
 * layer.
 */
#include "view/objcheck.h"

#include <cstdio>
#include <string>
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotsel.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/objectdata.h"
#include "view/check.h"
#include "windowing/strings.h"

namespace {

std::string Num(long v) { return std::to_string(v); }

// The last snap is moved into slot s, so the order of the snaps is not kept: with three snaps,
// deleting slot 0 puts snap 2 there and leaves two. AllocPtr2_ with a size of 0 frees a block, and
// with -1 it resizes the block to the given number of bytes. The caller must pass an s below a
// count of at least 1.
void DeleteSnap(OBJECT* o, int s)
{
    o->pSnap[s] = o->pSnap[o->iNbSnap - 1];
    --o->iNbSnap;
    if (o->iNbSnap == 0)
        AllocPtr2_(&o->pSnap, 0, 0);
    else
        AllocPtr2_(&o->pSnap, -1, o->iNbSnap * int(sizeof(SNAP)));
}

}  // namespace

int Model_CheckObjects(LAYER* layer, int r, int a, int n)
{
    if (layer->iNbObject <= 0 && !layer->pObject)
        return 0;
    if (!layer->pObject) {
        if (r)
            layer->iNbObject = 0;
        if (a || n)
            Model_ReportFindingOf(811, {LAY_NameUtf8(layer)}, a, n);
        return 1;
    }
    int fault = 0;
    // The capacity comes from the heap block itself, not from the stored count. A block of ten
    // objects with a count of 8 is cut down to 8 on repair, while a count of 12 on the same block
    // is lowered to 10.
    const int capacity = _msize(layer->pObject) / int(sizeof(OBJECT));
    if (capacity > layer->iNbObject) {
        if (r) {
            if (layer->iNbObject <= 0) {
                AllocPtr2_(&layer->pObject, 0, 0);
                layer->iNbObject = 0;
                return 1;
            }
            AllocPtr2_(&layer->pObject, -1, layer->iNbObject * int(sizeof(OBJECT)));
        }
        fault = 1;
        if (a || n)
            Model_ReportFindingOf(812, {LAY_NameUtf8(layer), Num(layer->iNbObject), Num(capacity)}, a, n);
    } else if (layer->iNbObject > capacity) {
        if (r)
            layer->iNbObject = capacity;
        fault = 1;
        if (a || n)
            Model_ReportFindingOf(813, {LAY_NameUtf8(layer), Num(layer->iNbObject), Num(capacity)}, a, n);
    }
    // Without repair the count can still be negative or larger than the block, so the scans are
    // held to the part that really exists.
    const int count = std::min(std::max(layer->iNbObject, 0), capacity);
    std::vector<uint8_t> bad(size_t(count), 0);

    // Child lists that do not match their counts: with or without repair, the list is freed and the count
    // cleared, so that nothing walks a list that is not there.
    for (int i = 0; i < count; ++i) {
        OBJECT* o = &layer->pObject[i];
        if (o->iNbChild < 0 || (o->iNbChild == 0 && o->pChildList) || (o->iNbChild > 0 && !o->pChildList)) {
            fault = 1;
            if (o->pChildList)
                AllocPtr2_(&o->pChildList, 0, 0);
            o->iNbChild = 0;
            if (a || n)
                Model_ReportFindingOf(814, {LAY_NameUtf8(layer), Object_NameUtf8(*o)}, a, n);
        }
    }
    // Node lists.
    for (int i = 0; i < count; ++i) {
        const OBJECT* o = &layer->pObject[i];
        if (!o->pNodeList || o->iNbNode <= 0) {
            // Only marked here, because deleting during the scan would shift the positions that
            // the marks refer to.
            bad[size_t(i)] = 1;
            fault = 1;
            continue;
        }
        for (int k = 0; k < o->iNbNode; ++k)
            if (o->pNodeList[k] < 0 || o->pNodeList[k] >= layer->iNbNode) {
                // One wrong node index condemns the whole object, so the scan of its list stops
                // after a single report.
                bad[size_t(i)] = 1;
                fault = 1;
                if (a || n)
                    Model_ReportFindingOf(814, {LAY_NameUtf8(layer), Object_NameUtf8(*o)}, a, n);
                break;
            }
    }
    // Data stores and unique identifiers, once the lists are sound.
    if (!fault) {
        for (int i = 0; i < count; ++i) {
            OBJECT* o = &layer->pObject[i];
            if (o->pData && !ObjectDataBase_VerifyDataBase(o->pData, layer, o, a)) {
                fault = 1;
                if (r)
                    AllocPtr2_(&o->pData, 0, 0);
                if (a || n) {
                    char number[16];
                    // Pads the layer number to three digits: layer 7 reads "007-".
                    std::snprintf(number, sizeof number, "%.3i-", layer->iNum);
                    Model_ReportFindingText("Bad DataBase detected in " + (number + LAY_NameUtf8(layer)) +
                                                " Object: " + Object_NameUtf8(*o),
                                            a, n);
                }
            }
            if (r && !Object_HasUUID(o))
                Object_AddUUIDtoObject(o);
        }
    }
    if (r && fault) {
        // Going downwards keeps the lower positions valid, and the test against the current count
        // covers a deletion that shortened the array further. When only a data store failed, no
        // object is marked and the loop deletes nothing.
        for (int i = count - 1; i >= 0; --i)
            if (bad[size_t(i)] && i < layer->iNbObject)
                Object_Delete(layer, i);
    }
    // Snaps.
    for (int i = 0; i < std::min(layer->iNbObject, capacity); ++i) {
        OBJECT* o = &layer->pObject[i];
        if (o->iNbSnap < 0 || (o->iNbSnap > 0 && !o->pSnap)) {
            fault = 1;
            if (a || n)
                Model_ReportFindingOf(815, {LAY_NameUtf8(layer), Object_NameUtf8(*o), "???"}, a, n);
            if (r) {
                if (o->pSnap)
                    AllocPtr2_(&o->pSnap, 0, 0);
                o->iNbSnap = 0;
            }
            continue;
        }
        // The index moves on only past a snap that stays. After DeleteSnap the same slot holds the
        // former last snap, which has to be tested too.
        for (int s = 0; s < o->iNbSnap;) {
            const SNAP& sn = o->pSnap[s];
            if (sn.iOrigin < layer->iNbNode && sn.iAxis < layer->iNbNode && sn.iPlane < layer->iNbNode) {
                ++s;
                continue;
            }
            fault = 1;
            // The report must come before the deletion, since sn refers into the block that
            // DeleteSnap overwrites and resizes.
            if (a || n)
                Model_ReportFindingOf(
                    815, {LAY_NameUtf8(layer), Object_NameUtf8(*o), UTIL_MacRomanToUtf8(sn.szName)}, a, n);
            if (r)
                DeleteSnap(o, s);
            else
                ++s;
        }
    }
    return fault;
}

// The dimension type decides which member of the extension is read, and flags or a point count of
// at least 2 decide whether its optional pens are looked at. Dimensions without an extension are
// passed over.
int Model_CheckCotationsColorIndex(LAYER* layer)
{
    int reset = 0;
    auto colour = [&](int32_t& c) {
        // The unsigned comparison catches negative values as well: 255 stays, while 256 and -1
        // both become 0 and are counted.
        if (uint32_t(c) >= 256) {
            c = 0;
            ++reset;
        }
    };
    for (int i = 0; i < layer->iNbCotation && layer->pCotation; ++i) {
        COTATION* d = &layer->pCotation[i];
        COTATIONDATA* x = d->pData;
        if (!x)
            continue;
        const int32_t t = d->iType;
        if (Cotation_TypeIsLinearForm(t) || t == 3 || t == 8 || t == 12) {
            colour(x->lin.TCote.Pen.iColor);
            if ((t == 8 || t == 12) && x->ang.Design.iNbBlocNode >= 2)
                colour(x->ang.Design.Pen.iColor);
        } else if (t == 6) {
            colour(x->hach.Pen.iColor);
        } else if (t == 7) {
            if (x->area.Fill.uFlags & 0x400)
                colour(x->area.Fill.Pen.iColor);
            if (x->area.Fill.uFlags & 0x40)
                colour(x->area.Fill.HatchPen.iColor);
            if (x->area.Design.iNbBlocNode >= 2)
                colour(x->area.Design.Pen.iColor);
        } else if (t == 9) {
            COTPOINT& p = x->pt;
            if (p.Habillage.uFlags & 0x1000) {
                // The upper half is dropped without being counted, and the rest is tested
                // afterwards: 0x00120005 becomes 5, while 0x0105 is reset to 0.
                p.Habillage.Pen.iColor &= 0xffff;
                if (p.Habillage.Pen.iColor & 0xff00) {
                    p.Habillage.Pen.iColor = 0;
                    ++reset;
                }
            }
            if ((p.Habillage.uFlags & 0x4000) && (p.Habillage.uFillColor & 0xff00)) {
                p.Habillage.uFillColor &= ~0xfffeu;
                ++reset;
            }
            if (p.Design.iNbBlocNode >= 2 && (p.Design.Pen.iColor & 0xff00)) {
                // Only the low 16 bits are cleared: 0x00030105 becomes 0x00030000.
                p.Design.Pen.iColor = int32_t(uint32_t(p.Design.Pen.iColor) & 0xffff0000u);
                ++reset;
            }
        } else if (t == 10) {
            if (x->img.Picture.uFlags & 0x40)
                colour(x->img.Picture.FramePen.iColor);
        }
    }
    return reset;
}

// The selection flag of each dimension serves as the mark for deletion during the scan, so it is
// cleared before use and again at the end, after which Cotation_FlagBySelection is called to set
// the flags anew.
int Model_CheckCotations(LAYER* layer, int r, int a, int n)
{
    if (layer->iNbCotation <= 0) {
        // A leftover array under an empty count is treated as a fault only when the caller asks
        // for repair or for a report.
        if (!layer->pCotation || !(r || a || n))
            return 0;
        if (a || n)
            Model_ReportFindingOf(816, {LAY_NameUtf8(layer)}, a, n);
        // An array without dimensions holds nothing: it is freed.
        if (r)
            AllocPtr2_(&layer->pCotation, 0, 0);
        return 1;
    }
    if (!layer->pCotation) {
        if (a || n)
            Model_ReportFindingOf(817, {Num(layer->iNbCotation), LAY_NameUtf8(layer)}, a, n);
        if (r)
            layer->iNbCotation = 0;
        return 1;
    }
    int noNode = 0, badIndex = 0, tooFew = 0;
    for (int i = 0; i < layer->iNbCotation; ++i) {
        COTATION* d = &layer->pCotation[i];
        d->cFlags &= uint8_t(~COTFLAG_SELECTED);
        bool fault = false;
        if (d->iNbNode <= 0 || !d->piNode) {
            ++noNode;
            fault = true;
        }
        for (int k = 0; d->piNode && k < d->iNbNode; ++k)
            if ((uint32_t(d->piNode[k]) & COT_NODEINDEX) >= uint32_t(layer->iNbNode)) {
                ++badIndex;
                fault = true;
                break;
            }
        if (E_DESIGN* g = Cotation_DesignBlock(d->pData, d->iType))
            if (g->iNbBlocNode <= 0 && d->pData->pBlocNode) {
                // A point list without points is detached (as the drawing expects) and released.
                AllocPtr2_(&d->pData->pBlocNode, 0, 0);
                g->pointSlot = 0;
                g->iNbBlocNode = 0;
            }
        // A type 8 dimension with three nodes is one short and is marked, whereas types 9 and 10
        // pass this test with none.
        int minimum = 2;
        switch (d->iType) {
            case 6: case 7: minimum = 3; break;
            case 8: case 12: minimum = 4; break;
            case 9: case 10: minimum = 0; break;
            default: break;
        }
        if (d->iNbNode < minimum) {
            ++tooFew;
            fault = true;
        }
        if (fault)
            d->cFlags |= COTFLAG_SELECTED;
    }
    // Colour indices are reset whether or not repair was asked for. They make the result 1, but a
    // dimension is not deleted for its colour.
    const int colours = Model_CheckCotationsColorIndex(layer);
    if (!noNode && !badIndex && !tooFew && !colours)
        return 0;
    auto report = [&](int text) {
        if (a || n)
            Model_ReportFindingOf(
                text, {LAY_NameUtf8(layer), Num(noNode), Num(badIndex), Num(tooFew), Num(colours)}, a, n);
    };
    report(818);
    if (r && (noNode || badIndex || tooFew)) {
        // Deleting from the end keeps the positions below unchanged, so no marked dimension is
        // skipped.
        for (int i = layer->iNbCotation - 1; i >= 0; --i)
            if (layer->pCotation[i].cFlags & COTFLAG_SELECTED)
                Cotation_Del(layer, i, true);
        report(819);
    }
    for (int i = 0; i < layer->iNbCotation; ++i)
        layer->pCotation[i].cFlags &= uint8_t(~COTFLAG_SELECTED);
    Cotation_FlagBySelection(layer);
    return 1;
}
