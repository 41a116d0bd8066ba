/*
 * Flags, picks, selects and measures the objects of the layers from iFirstLayer to iLastLayer. An
 * object is a list of node numbers, so most questions are answered through a byte table indexed by
 * node: nodes are marked in it, and an object or facet qualifies when its nodes are all marked.
 * Results stay behind as flag bits on objects, facets and vectors, so a function that reads flags
 * depends on the one that set them having run before. Picking goes round the objects from the last
 * hit, kept in iLastLayerFound and iLastObjectFound, so repeated calls step through overlapping
 * objects. Measures go through a mesh built in a separate context of the mesh library.
 */
#include "model/objsearch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <numeric>
#include <vector>

#include "exchange/ifccatalog.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "meshlib/nusko.h"
#include "sculpt/meshbridge.h"
#include "shell/globals.h"
#include "panels/notebook.h"
#include "view/check.h"
#include "view/depthfilter.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "view/selection.h"
#include "windowing/sound.h"

// Layer slot of the last pick, -1 for none. It pairs with iLastObjectFound, the index inside that
// layer; Object_Search resumes after the pair and resets the slot when it has fallen outside the
// layer range.
int iLastLayerFound = -1;

// Bound for the loops that repeat Object_Search until a root object turns up. The search is
// cyclic, so with no root under the point it would return the same objects for ever.
static constexpr int kMaxTries = 9999;

// Maps bits 0 to 2 of a request to object flags, so one pass can set several: request 5 gives
// OBJ_FLAGGED | OBJ_MARK3. A request without these bits gives 0, and the flagging functions then
// count matches without changing an object's flags.
static uint16_t RequestBits(int request)
{
    uint16_t bits = 0;
    if (request & 1)
        bits |= OBJ_FLAGGED;
    if (request & 2)
        bits |= OBJ_MARK2;
    if (request & 4)
        bits |= OBJ_MARK3;
    return bits;
}

// A node number outside the table makes the answer false. An object without nodes passes.
static bool AllMarked(const OBJECT* o, const std::vector<uint8_t>& table)
{
    for (int k = 0; k < o->iNbNode; ++k) {
        int32_t v = o->pNodeList[k];
        if (v < 0 || static_cast<size_t>(v) >= table.size() || !table[static_cast<size_t>(v)])
            return false;
    }
    return true;
}

// The table is cleared first, so one table can serve layer after layer. Numbers outside it are
// skipped, not written.
static void MarkSelection(const LAYER* layer, std::vector<uint8_t>& table)
{
    std::fill(table.begin(), table.end(), 0);
    for (int s = 0; s < layer->selNode.iNb; ++s) {
        int32_t v = layer->selNode.pList[s];
        if (v >= 0 && static_cast<size_t>(v) < table.size())
            table[static_cast<size_t>(v)] = 1;
    }
}

// Clears first as well, which matters where one table is reused for several objects: marks left
// from one cage would otherwise mix with those of the next.
static void MarkNodes(const OBJECT* o, std::vector<uint8_t>& table)
{
    std::fill(table.begin(), table.end(), 0);
    for (int k = 0; k < o->iNbNode; ++k) {
        int32_t v = o->pNodeList[k];
        if (v >= 0 && static_cast<size_t>(v) < table.size())
            table[static_cast<size_t>(v)] = 1;
    }
}

// Sets the requested flags on objects covered by their layer's node selection, clears them on the
// others and returns the number of matches. Mode 1 wants the selection to be exactly the object:
// with 4 nodes selected, an object made of 3 of them matches in the other modes but not in mode 1.
// slot and index receive the last match, and only when both are given.
int Object_ObjectFlagBySelection(int mode, int* slot, int* index, int request)
{
    int maxNode = LAY_GetLayersMaxNode();
    if (maxNode <= 0)
        return 0;
    const uint16_t bits = RequestBits(request);
    std::vector<uint8_t> table(static_cast<size_t>(maxNode));
    int chosen = 0;
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (layer->iNbObject == 0)
            continue;
        SELLIST* sel = &layer->selNode;
        if (!sel->pList || sel->iNb <= 0) {
            // A list that is allocated but holds no entries is released, so that an empty
            // selection has one form: null list and count 0.
            if (sel->pList && sel->iNb <= 0)
                AllocPtr2_(&sel->pList, 0, 0);
            sel->pList = nullptr;
            sel->iNb = 0;
            // Nothing is selected in this layer, yet flags from an earlier call must go, or its
            // objects would still look chosen to the functions that read the flags.
            for (int i = 0; i < layer->iNbObject; ++i)
                layer->pObject[i].wFlags &= static_cast<uint16_t>(~bits);
            continue;
        }
        MarkSelection(layer, table);
        for (int i = 0; i < layer->iNbObject; ++i) {
            OBJECT* o = &layer->pObject[i];
            // Equal counts with every node marked mean the same set of nodes, provided that
            // neither list repeats a node.
            bool yes = mode == 1 ? (o->iNbNode > 0 && o->iNbNode == sel->iNb && AllMarked(o, table))
                                 : AllMarked(o, table);
            if (yes) {
                o->wFlags |= bits;
                ++chosen;
                if (slot && index) {
                    *slot = l;
                    *index = i;
                }
            } else {
                o->wFlags &= static_cast<uint16_t>(~bits);
            }
        }
    }
    return chosen;
}

// Works like the other modes of Object_ObjectFlagBySelection, but an object must also be both a
// root and an instance. Layers without a selection run through the same loop just to have their
// flags cleared.
int Object_FlagInstanceBySelection(int* slot, int* index, int request)
{
    int maxNode = LAY_GetLayersMaxNode();
    if (maxNode <= 0)
        return 0;
    const uint16_t bits = RequestBits(request);
    std::vector<uint8_t> table(static_cast<size_t>(maxNode));
    int chosen = 0;
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        bool hasSel = layer->selNode.pList && layer->selNode.iNb > 0;
        if (hasSel)
            MarkSelection(layer, table);
        for (int i = 0; i < layer->iNbObject; ++i) {
            OBJECT* o = &layer->pObject[i];
            // hasSel has to be tested before the table: in a layer without a selection the table
            // still holds the marks of an earlier layer.
            bool yes = hasSel && (o->wFlags & OBJ_ROOT) && (o->wFlags & OBJ_INSTANCE) && AllMarked(o, table);
            if (yes) {
                o->wFlags |= bits;
                ++chosen;
                if (slot && index) {
                    *slot = l;
                    *index = i;
                }
            } else {
                o->wFlags &= static_cast<uint16_t>(~bits);
            }
        }
    }
    return chosen;
}

// Compares the block name with the part of the object's name before the first '#', or with the
// whole name if there is none. "Door#12" matches "Door" but not "Do", because the lengths must
// agree too. Case counts. A null blockName matches nothing, so the call then clears the flags.
int Object_FlagInstanceByName(const char* blockName, int request)
{
    const uint16_t bits = RequestBits(request);
    int chosen = 0;
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        for (int i = 0; i < layer->iNbObject; ++i) {
            OBJECT* o = &layer->pObject[i];
            const char* hash = std::strchr(o->szName, '#');
            size_t len = hash ? static_cast<size_t>(hash - o->szName) : std::strlen(o->szName);
            bool yes = blockName && (o->wFlags & OBJ_INSTANCE) && std::strlen(blockName) == len &&
                       std::strncmp(o->szName, blockName, len) == 0;
            if (yes) {
                o->wFlags |= bits;
                ++chosen;
            } else {
                o->wFlags &= static_cast<uint16_t>(~bits);
            }
        }
    }
    return chosen;
}

// Whether every node of the facet is marked: a polygon with an empty list qualifies, one without a list not.
static bool FacetMarked(const FACET* f, const std::vector<uint8_t>& table)
{
    const uint32_t* w = FACET_NodeWords(f);
    int n = FACET_NodeCount(f);
    if (!w)
        return false;
    for (int k = 0; k < n; ++k) {
        // A node word carries flag bits beside the node number; unmasked, a flagged word would be
        // taken for a number beyond the table and the facet would fail.
        uint32_t v = w[k] & NODEWORD_INDEX;
        if (v >= table.size() || !table[v])
            return false;
    }
    return true;
}

// With bInterLayerSelect off, only the current layer is in scope. Unlike Eligible, this does not
// test the slot, so callers pass one from the layer range.
static bool InScope(int slot)
{
    LAYER* layer = pLayer[slot];
    return LAY_Ok(layer) && (bInterLayerSelect || layer == pLayerCur);
}

// Marks the facets whose nodes all belong to flagged objects and returns their number. The nodes
// of a layer's flagged objects are pooled in one table, so a facet spanning two of them is marked
// too. FACET_MARK is left for Object_SetFacetAttributes and Object_GetFacetsColor. In layers that
// are skipped, older marks are left as they are.
int Object_FlagFacetsBySelection()
{
    // Rewrites OBJ_FLAGGED over the layer range, so flags the caller had set before are replaced.
    Object_ObjectFlagBySelection(0, nullptr, nullptr, 1);
    int maxNode = LAY_GetLayersMaxNode();
    if (maxNode <= 0)
        return 0;
    std::vector<uint8_t> table(static_cast<size_t>(maxNode));
    int marked = 0;
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!InScope(l) || layer->iNbFacet == 0)
            continue;
        std::fill(table.begin(), table.end(), 0);
        for (int i = 0; i < layer->iNbObject; ++i) {
            const OBJECT* o = &layer->pObject[i];
            if (!(o->wFlags & OBJ_FLAGGED))
                continue;
            for (int k = 0; k < o->iNbNode; ++k)
                if (o->pNodeList[k] >= 0 && o->pNodeList[k] < maxNode)
                    table[static_cast<size_t>(o->pNodeList[k])] = 1;
        }
        for (int f = 0; f < layer->iNbFacet; ++f) {
            FACET* facet = &layer->pFacet[f];
            facet->wFlags &= static_cast<uint16_t>(~FACET_MARK);
            if (FacetMarked(facet, table)) {
                facet->wFlags |= FACET_MARK;
                ++marked;
            }
        }
    }
    return marked;
}

// Marks the facets lying wholly on the object's nodes, clears the mark on the layer's other facets
// and returns the number marked. nodeTotal adds up node counts per facet, so two quadrangles give
// 8 even if they share an edge. lastFacet is written only on a match, so a caller that reads it
// must preset it. With a null layer or object the old marks remain.
int Object_FlagFacetOfObject(LAYER* layer, const OBJECT* object, int* nodeTotal, int* lastFacet)
{
    if (nodeTotal)
        *nodeTotal = 0;
    if (!layer || !object)
        return 0;
    std::vector<uint8_t> table(static_cast<size_t>(layer->iNbNode));
    MarkNodes(object, table);
    int count = 0;
    for (int f = 0; f < layer->iNbFacet; ++f) {
        FACET* facet = &layer->pFacet[f];
        facet->wFlags &= static_cast<uint16_t>(~FACET_OBJECTMARK);
        if (!FacetMarked(facet, table))
            continue;
        facet->wFlags |= FACET_OBJECTMARK;
        ++count;
        if (nodeTotal)
            *nodeTotal += FACET_NodeCount(facet);
        if (lastFacet)
            *lastFacet = f;
    }
    return count;
}

// The two cage marks exclude each other: setting one removes the other from the same facet. Facets
// off this cage keep their marks, so calls for several cages add up.
void Object_FlagFacetOfCageObject(LAYER* layer, const OBJECT* cage, int which)
{
    if (!layer || !cage)
        return;
    std::vector<uint8_t> table(static_cast<size_t>(layer->iNbNode));
    MarkNodes(cage, table);
    const uint16_t set = which == 1 ? FACET_CAGEMARK2 : FACET_CAGEMARK;
    for (int f = 0; f < layer->iNbFacet; ++f) {
        FACET* facet = &layer->pFacet[f];
        if (!FacetMarked(facet, table))
            continue;
        facet->wFlags = static_cast<uint16_t>((facet->wFlags & ~(FACET_CAGEMARK | FACET_CAGEMARK2)) | set);
    }
}

// Rebuilds VEC_CAGE from the layer's cage objects. A vector qualifies when both its ends belong to
// the same cage. The result counts hits, so a vector shared by two cages counts twice.
int Object_FlagVectorsOfAllCageObject(LAYER* layer)
{
    if (!layer || layer->iNbObject == 0)
        return 0;
    // Cleared once, ahead of the loop over the cages; clearing per cage would wipe out the marks
    // of the cages before it.
    for (int v = 0; v < layer->iNbVector; ++v)
        layer->pVector[v].dwStyle &= ~VEC_CAGE;
    std::vector<uint8_t> table(static_cast<size_t>(layer->iNbNode));
    int count = 0;
    for (int i = 0; i < layer->iNbObject; ++i) {
        const OBJECT* o = &layer->pObject[i];
        if (o->iDrawType != DRAWTYPE_CAGE)
            continue;
        // The table is refilled for each cage, so a vector joining two different cages is not
        // marked.
        MarkNodes(o, table);
        for (int v = 0; v < layer->iNbVector; ++v) {
            VECTOR* vec = &layer->pVector[v];
            if (vec->iNode1 >= 0 && vec->iNode1 < layer->iNbNode && vec->iNode2 >= 0 &&
                vec->iNode2 < layer->iNbNode && table[static_cast<size_t>(vec->iNode1)] &&
                table[static_cast<size_t>(vec->iNode2)]) {
                vec->dwStyle |= VEC_CAGE;
                ++count;
            }
        }
    }
    return count;
}

// Applies one attribute to the facets of the selected objects. value is read according to kind:
// kind 0 ignores it, kind 1 takes it as a colour, kinds 2, 4 and 5 use its lowest bit, kind 3 its
// two lowest bits, and kind 6 turns x-ray on for 255 and off for anything else. Other kinds change
// nothing.
void Object_SetFacetAttributes(int kind, int value)
{
    if (Object_FlagFacetsBySelection() == 0)
        return;
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        // The same test as in Object_FlagFacetsBySelection. Layers skipped there may carry
        // FACET_MARK from an earlier call, and without this test those facets would be changed
        // too.
        if (!InScope(l) || layer->iNbFacet == 0)
            continue;
        for (int f = 0; f < layer->iNbFacet; ++f) {
            FACET* facet = &layer->pFacet[f];
            if (!(facet->wFlags & FACET_MARK))
                continue;
            auto setBit = [&](uint16_t bit, bool on) {
                facet->wFlags = static_cast<uint16_t>(on ? (facet->wFlags | bit) : (facet->wFlags & ~bit));
            };
            switch (kind) {
            case 0: Facet_Invert(layer, facet); break;
            case 1: facet->iColor = value; break;
            case 2: setBit(FACET_TRANSPARENT, value & 1); break;
            // The finish is a two-bit number in bits 6 and 7: value 2 is stored as 0x80. The old
            // number is masked out first, as or-ing 1 over 2 would give 3.
            case 3: facet->wFlags = static_cast<uint16_t>((facet->wFlags & ~FACET_FINISHMASK) | ((value & 3) << 6)); break;
            case 4: setBit(FACET_WIREFRAME, value & 1); break;
            case 5: setBit(FACET_UNSHADED, value & 1); break;
            case 6:
                if (value == 255)
                    facet->bAttr |= FACET_ATTR_XRAY;
                else
                    facet->bAttr &= static_cast<uint8_t>(~FACET_ATTR_XRAY);
                break;
            default: break;
            }
        }
    }
}

// The last facet on the object's nodes answers for the whole object, so with mixed facets that one
// decides. FACET_OBJECTMARK is rewritten across the layer on the way.
int Object_isXRay(const OBJECT* object, LAYER* layer)
{
    int last = -1;
    if (Object_FlagFacetOfObject(layer, object, nullptr, &last) == 0 || last < 0)
        return 0;
    return (layer->pFacet[last].bAttr & FACET_ATTR_XRAY) ? 1 : 0;
}

int Object_SetXRay(const OBJECT* object, LAYER* layer, int on)
{
    // Leaves the marks the loop below reads. A null layer also gives 0, so the loop is reached
    // only with a layer.
    if (Object_FlagFacetOfObject(layer, object, nullptr, nullptr) == 0)
        return 0;
    for (int f = 0; f < layer->iNbFacet; ++f) {
        FACET* facet = &layer->pFacet[f];
        if (!(facet->wFlags & FACET_OBJECTMARK))
            continue;
        if (on)
            facet->bAttr |= FACET_ATTR_XRAY;
        else
            facet->bAttr &= static_cast<uint8_t>(~FACET_ATTR_XRAY);
    }
    return 0;
}

// Answers 1 with the colour when the object's facets all share it. With mixed colours, or no facet
// on its nodes, it answers 0 and colour stays -1.
int Object_GetObjectColor(const OBJECT* object, LAYER* layer, int* colour)
{
    *colour = -1;
    if (Object_FlagFacetOfObject(layer, object, nullptr, nullptr) == 0)
        return 0;
    int first = -1;
    for (int f = 0; f < layer->iNbFacet; ++f) {
        const FACET* facet = &layer->pFacet[f];
        if (!(facet->wFlags & FACET_OBJECTMARK))
            continue;
        if (first < 0)
            first = facet->iColor;
        else if (facet->iColor != first)
            return 0;
    }
    *colour = first;
    return 1;
}

// Facets are found by their nodes, not owned by an object: one lying wholly on nodes shared with
// another object changes colour for both. Answers 0 when no facet lies on the object's nodes.
int Object_SetObjectColor(const OBJECT* object, LAYER* layer, int colour)
{
    if (Object_FlagFacetOfObject(layer, object, nullptr, nullptr) == 0)
        return 0;
    for (int f = 0; f < layer->iNbFacet; ++f)
        if (layer->pFacet[f].wFlags & FACET_OBJECTMARK)
            layer->pFacet[f].iColor = colour;
    return 1;
}

// Returns the first object of the draw type that has at least 3 nodes; smaller ones are passed
// over. The pointer leads into the layer's object array, so it holds only as long as that array
// stays in place.
OBJECT* Object_GetSpecialObjectOfLayer(const LAYER* layer, int drawType)
{
    if (!layer)
        return nullptr;
    for (int i = 0; i < layer->iNbObject; ++i)
        if (layer->pObject[i].iDrawType == drawType && layer->pObject[i].iNbNode > 2)
            return &layer->pObject[i];
    return nullptr;
}

// A name that maps to DRAWTYPE_PLAIN gives 0, not the number of plain objects.
int Object_CountType(const LAYER* layer, const char* typeName)
{
    int type = Object_GetDrawTypeCodeFromTypeStr(typeName);
    if (!layer || type == DRAWTYPE_PLAIN)
        return 0;
    int n = 0;
    for (int i = 0; i < layer->iNbObject; ++i)
        n += layer->pObject[i].iDrawType == type;
    return n;
}

int Object_AnyCageInLayer(const LAYER* layer)
{
    if (!layer)
        return 0;
    for (int i = 0; i < layer->iNbObject; ++i)
        if (layer->pObject[i].iDrawType == DRAWTYPE_CAGE)
            return 1;
    return 0;
}

// Looks at every layer of the range that LAY_Ok accepts; bInterLayerSelect plays no part here.
int Object_AnyCageInViewGroup()
{
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        if (LAY_Ok(pLayer[l]) && Object_AnyCageInLayer(pLayer[l]))
            return 1;
    return 0;
}

// Reduces a value over the flagged objects in scope to one answer: values 3, 3, 3 give 3, while 3,
// 3, 5 stop at the 5 with -1. No flagged object gives -1 too. With alreadyMarked 0 the flags are
// first rebuilt in exact mode; otherwise the caller must have set OBJ_FLAGGED.
template <typename Value>
static int CommonOfMarked(int alreadyMarked, Value value)
{
    if (!alreadyMarked)
        Object_ObjectFlagBySelection(1, nullptr, nullptr, 1);
    int common = -1;
    bool any = false;
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        if (!InScope(l))
            continue;
        const LAYER* layer = pLayer[l];
        for (int i = 0; i < layer->iNbObject; ++i) {
            const OBJECT* o = &layer->pObject[i];
            if (!(o->wFlags & OBJ_FLAGGED))
                continue;
            int v = value(o);
            if (!any) {
                common = v;
                any = true;
            } else if (v != common) {
                return -1;
            }
        }
    }
    return any ? common : -1;
}

int Object_GetDrawTypeBySelection(int alreadyMarked)
{
    return CommonOfMarked(alreadyMarked, [](const OBJECT* o) { return o->iDrawType; });
}

int Object_GetIFCTypeBySelection(int alreadyMarked)
{
    // The type sits in the high byte of wFlags: 0x1203 gives 0x12, that is 18, whatever the low
    // byte holds.
    return CommonOfMarked(alreadyMarked, [](const OBJECT* o) { return o->wFlags >> 8; });
}

// Reads the FACET_MARK bits, so Object_FlagFacetsBySelection has to run first. Without a marked
// facet the answer is 1 and colour is 0xffff. With mixed colours it is 0 and colour holds the
// first one met.
int Object_GetFacetsColor(int* colour)
{
    *colour = 0xffff;
    bool any = false;
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        if (!InScope(l))
            continue;
        const LAYER* layer = pLayer[l];
        for (int f = 0; f < layer->iNbFacet; ++f) {
            const FACET* facet = &layer->pFacet[f];
            if (!(facet->wFlags & FACET_MARK))
                continue;
            if (!any) {
                *colour = facet->iColor;
                any = true;
            } else if (facet->iColor != *colour) {
                return 0;
            }
        }
    }
    return 1;
}

// Looks for the edge between a and b in the object's node list taken as a closed ring. In the ring
// 7, 4, 9, a = 9 and b = 7 give position 2 and direction 1, since the last node is followed by the
// first; a and b exchanged give direction 2. When both nodes are present but not neighbours, the
// result is the node number a and direction stays -1, so direction must be tested before the
// result is used as a position.
int Object_ObjectFound(const LAYER* layer, int index, int a, int b, int* direction)
{
    *direction = -1;
    if (!layer || layer->iNbObject == 0 || index < 0 || index >= layer->iNbObject)
        return -1;
    const OBJECT* o = &layer->pObject[index];
    if ((o->iDrawType >= 1 && o->iDrawType <= 9) || (o->wFlags & OBJ_INSTANCE) || o->iNbNode == 0)
        return -1;
    const int n = o->iNbNode;
    const int32_t mask = static_cast<int32_t>(NODEWORD_INDEX);
    bool hasA = false, hasB = false;
    for (int i = 0; i < n; ++i) {
        int cur = o->pNodeList[i] & mask, next = o->pNodeList[(i + 1) % n] & mask;
        if (cur == a && next == b) {
            *direction = 1;
            return i;
        }
        if (cur == b && next == a) {
            *direction = 2;
            return i;
        }
        hasA |= cur == a;
        hasB |= cur == b;
    }
    return hasA && hasB ? a : -1;
}

// ---- Picking.

static bool Eligible(int slot)
{
    // Must come before pLayer[slot] is read: callers pass the remembered iLastLayerFound, which
    // may be -1 or out of date.
    if (slot < iFirstLayer || slot > iLastLayer)
        return false;
    LAYER* layer = pLayer[slot];
    return LAY_Ok(layer) && (bInterLayerSelect || layer == pLayerCur) && layer->iNbObject > 0;
}

// True when a drawn node of the object lies inside a square around the point, borders excluded:
// with an aperture of 5 and x = 100, xs must lie strictly between 95 and 105. Only nodes count, so
// a point in the middle of a long edge does not hit.
static bool NearPoint(const LAYER* layer, const OBJECT* o, int x, int y)
{
    const float a = static_cast<float>(iVectorMatchAperture);
    for (int k = 0; k < o->iNbNode; ++k) {
        int32_t v = o->pNodeList[k];
        if (v < 0 || v >= layer->iNbNode)
            continue;
        const NODE* n = &layer->pNode[v];
        if (n->bFlags & NODE_NOTDRAWN)
            continue;
        if (x - a < n->xs && n->xs < x + a && y - a < n->ys && n->ys < y + a)
            return true;
    }
    return false;
}

// Finds the next object near the point, beginning after the last hit and going round the eligible
// layers at most once. If objects 0 and 2 of a layer are near the point, successive calls give 0,
// 2, 0. A hit is remembered for the next call; a miss leaves slot, index and the remembered object
// alone.
int Object_Search(int x, int y, int* slot, int* index)
{
    int first = -1;
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        if (Eligible(l)) {
            first = l;
            break;
        }
    // advance looks for an eligible layer without a limit, so it would never end if there were
    // none.
    if (first < 0)
        return 0;
    if (iLastLayerFound < iFirstLayer || iLastLayerFound > iLastLayer)
        iLastLayerFound = -1;
    int l = first, i = 0;
    // The remembered pair counts only while it still names an existing object, as the layers may
    // have changed since. A remembered index of -1 starts at object 0.
    if (iLastLayerFound >= 0 && Eligible(iLastLayerFound) && iLastObjectFound < pLayer[iLastLayerFound]->iNbObject) {
        l = iLastLayerFound;
        i = iLastObjectFound + 1;
    }
    // Steps to the next eligible layer when i has passed the end of this one, wrapping from
    // iLastLayer to iFirstLayer. An eligible layer has at least one object, so i = 0 is valid
    // there. A single eligible layer leads back to itself.
    auto advance = [&]() {
        while (i >= pLayer[l]->iNbObject) {
            do
                l = l >= iLastLayer ? iFirstLayer : l + 1;
            while (!Eligible(l));
            i = 0;
        }
    };
    // After a hit on a layer's last object, i is one past the end. The position has to be
    // normalised before it is kept as the stopping mark, or the loop below would never meet it
    // again.
    advance();
    const int startLayer = l, startIndex = i;
    do {
        const LAYER* layer = pLayer[l];
        if (NearPoint(layer, &layer->pObject[i], x, y)) {
            iLastLayerFound = l;
            iLastObjectFound = i;
            *slot = l;
            *index = i;
            return 1;
        }
        ++i;
        advance();
    } while (l != startLayer || i != startIndex);
    return 0;
}

// Repeats Object_Search, each call going on from the hit before, until a root object is found.
// Once kMaxTries is reached the current hit is returned with 1 even if it is no root.
int Object_SearchFatherObjectAtPoint(int x, int y, int* slot, int* index)
{
    for (int tries = 0;; ++tries) {
        if (!Object_Search(x, y, slot, index))
            return 0;
        if ((pLayer[*slot]->pObject[*index].wFlags & OBJ_ROOT) || tries >= kMaxTries)
            return 1;
    }
}

// Steps one level down from the last found object: its first child near the point becomes the new
// hit. If it has children but none is near, the result is 0 and the last hit stays. From an object
// without children the search goes on to a root when bSelectTopDown is set, and gives 0 otherwise.
int Object_SearchNextSonAtPoint(int x, int y, int* slot, int* index)
{
    if (iLastObjectFound == -1)
        return 0;
    int first = -1;
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        if (Eligible(l)) {
            first = l;
            break;
        }
    if (first < 0)
        return 0;
    int l = (Eligible(iLastLayerFound) && iLastObjectFound < pLayer[iLastLayerFound]->iNbObject) ? iLastLayerFound
                                                                                                   : first;
    LAYER* layer = pLayer[l];
    if (iLastObjectFound >= layer->iNbObject)
        return 0;
    const OBJECT* o = &layer->pObject[iLastObjectFound];
    if (o->iNbChild > 0) {
        for (int k = 0; k < o->iNbChild; ++k) {
            int c = o->pChildList[k];
            if (c >= 0 && c < layer->iNbObject && NearPoint(layer, &layer->pObject[c], x, y)) {
                iLastLayerFound = l;
                iLastObjectFound = c;
                *slot = l;
                *index = c;
                return 1;
            }
        }
        return 0;
    }
    if (!bSelectTopDown)
        return 0;
    for (int tries = 0; tries < kMaxTries; ++tries)
        if (!Object_Search(x, y, slot, index) || (pLayer[*slot]->pObject[*index].wFlags & OBJ_ROOT))
            break;
    return 1;
}

// The descent stops at an object without a child under the point. Going below the deepest object starts
// again at the top when bSelectTopDown is set; the descent does not follow that restart, so it ends.
static int Descend(int x, int y, int* slot, int* index, int steps)
{
    int done = 0;
    // A negative steps sets no limit, so the descent goes as deep as the children under the point
    // lead.
    while (steps < 0 || done < steps) {
        int l = iLastLayerFound, i = iLastObjectFound;
        if (l < iFirstLayer || l > iLastLayer || i < 0 || i >= pLayer[l]->iNbObject || pLayer[l]->pObject[i].iNbChild == 0)
            break;
        if (!Object_SearchNextSonAtPoint(x, y, slot, index))
            break;
        ++done;
    }
    return done;
}

// The search for the root sets the last hit, and Descend starts from there. level receives the
// number of steps made, 0 when the root has no child under the point.
int Object_SearchObjectAtDeepestLevel(int x, int y, int* slot, int* index, int* level)
{
    if (!Object_SearchFatherObjectAtPoint(x, y, slot, index))
        return 0;
    *level = Descend(x, y, slot, index, -1);
    return 1;
}

// A negative level asks for the deepest object and is overwritten with the depth reached;
// otherwise level is only read. If level 2 is asked for and the descent ends at 1, the result is
// 0, though slot and index already hold the object where it ended.
int Object_SearchObjectAtGivenLevel(int x, int y, int* slot, int* index, int* level)
{
    if (*level < 0)
        return Object_SearchObjectAtDeepestLevel(x, y, slot, index, level);
    if (!Object_SearchFatherObjectAtPoint(x, y, slot, index))
        return 0;
    return Descend(x, y, slot, index, *level) == *level ? 1 : 0;
}

// Succeeds only when exactly one object matches the node selection exactly. The flagging leaves
// OBJ_FLAGGED on that object alone, and the loop then looks it up.
int Object_Locate(int* slot, int* index)
{
    if (Object_ObjectFlagBySelection(1, nullptr, nullptr, 1) != 1)
        return 0;
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        const LAYER* layer = pLayer[l];
        if (layer->selNode.iNb == 0)
            continue;
        for (int i = 0; i < layer->iNbObject; ++i)
            if (layer->pObject[i].wFlags & OBJ_FLAGGED) {
                *slot = l;
                *index = i;
                return 1;
            }
    }
    return 0;
}

// The same open square as in NearPoint, for one node. The two tests have to agree if both ways of
// picking are to hit the same nodes.
static bool NodeNear(const NODE* n, int x, int y)
{
    const float a = static_cast<float>(iVectorMatchAperture);
    return !(n->bFlags & NODE_NOTDRAWN) && x - a < n->xs && n->xs < x + a && y - a < n->ys && n->ys < y + a;
}

// A resumable scan through layers, then nodes, then objects: slot, node and object are the
// starting position as well as the result. The start is inclusive, so a caller goes on after a hit
// by raising *object by one. Without a hit the three keep their values. An object is met again for
// each of its nodes near the point.
int Object_GetNextObject(int x, int y, int lastSlot, int* slot, int* node, int* object)
{
    if (!slot || !node || !object)
        return 0;
    for (int l = std::max(*slot, iFirstLayer); l <= lastSlot && l <= iLastLayer; ++l) {
        const LAYER* layer = pLayer[l];
        const bool first = l == *slot;
        if (!LAY_Ok(layer) || layer->iNbNode == 0 || layer->iNbObject == 0)
            continue;
        // The starting node holds only for the starting layer, and the starting object only for
        // the starting node. From layer 2, node 5, object 3, the scan tries objects from 3 up for
        // node 5 if it is near the point, then node 6 from object 0.
        for (int v = first ? std::max(*node, 0) : 0; v < layer->iNbNode; ++v) {
            const NODE* n = &layer->pNode[v];
            if (!DepthFilter_NodeInRange(&n->x) || !NodeNear(n, x, y))
                continue;
            const bool firstNode = first && v == *node;
            for (int o = firstNode ? std::max(*object, 0) : 0; o < layer->iNbObject; ++o) {
                const OBJECT* ob = &layer->pObject[o];
                if (Node_IsInNodeList(ob->pNodeList, ob->iNbNode, v) >= 0) {
                    *slot = l;
                    *node = v;
                    *object = o;
                    return 1;
                }
            }
        }
    }
    return 0;
}

// Gives the first hit in scan order, not the closest of several. The position is reset to the
// start of the range beforehand, so after a result of 0 it holds that start and not a hit.
int Object_GetNearestObjectFromPoint(int x, int y, int* slot, int* node, int* object)
{
    if (!pLayerCur && !bInterLayerSelect)
        return 0;
    int first = bInterLayerSelect ? iFirstLayer : LAY_GetPos(pLayerCur);
    int last = bInterLayerSelect ? iLastLayer : first;
    *slot = first;
    *node = 0;
    *object = 0;
    return Object_GetNextObject(x, y, last, slot, node, object);
}

// ---- Selection.

int Object_AddpObjToSelection(LAYER* layer, const OBJECT* o, int toggle)
{
    SELLIST* sel = &layer->selNode;
    // With nothing selected there is nothing to merge or toggle, so the object's nodes are copied
    // in their own order. Selection_AddNodeNb makes the room; iNb is raised here, entry by entry.
    if (sel->iNb == 0) {
        if (o->iNbNode > 0 && Selection_AddNodeNb(layer, o->iNbNode))
            for (int k = 0; k < o->iNbNode; ++k)
                sel->pList[sel->iNb++] = o->pNodeList[k];
        return 1;
    }
    // Otherwise the new selection is worked out in a table. With 1, 2, 3 selected and an object of
    // 2, 3, 4, toggling leaves 1, 4, while adding gives 1, 2, 3, 4.
    std::vector<uint8_t> table(static_cast<size_t>(layer->iNbNode));
    for (int s = 0; s < sel->iNb; ++s)
        if (sel->pList[s] >= 0 && sel->pList[s] < layer->iNbNode)
            table[static_cast<size_t>(sel->pList[s])] = 1;
    for (int k = 0; k < o->iNbNode; ++k) {
        int32_t v = o->pNodeList[k];
        if (v >= 0 && v < layer->iNbNode)
            table[static_cast<size_t>(v)] = toggle ? !table[static_cast<size_t>(v)] : 1;
    }
    int count = static_cast<int>(std::count(table.begin(), table.end(), 1));
    int old = sel->iNb;
    std::vector<int32_t> list;
    list.reserve(static_cast<size_t>(count));
    // Nodes that stay selected keep their old order. Each is unmarked once taken, which drops
    // repeated entries and leaves just the new nodes for the next loop, which appends them by
    // rising number.
    for (int s = 0; s < old && static_cast<int>(list.size()) < count; ++s) {
        int32_t v = sel->pList[s];
        if (v >= 0 && v < layer->iNbNode && table[static_cast<size_t>(v)]) {
            list.push_back(v);
            table[static_cast<size_t>(v)] = 0;
        }
    }
    for (int v = 0; v < layer->iNbNode; ++v)
        if (table[static_cast<size_t>(v)])
            list.push_back(v);
    // Toggling can take away the last node; the list is then released instead of being resized.
    if (list.empty()) {
        AllocPtr2_(&sel->pList, 0, 0);
        sel->iNb = 0;
        return 1;
    }
    // iNb is set last, once the list has room and is filled; if the resize fails the old count
    // stays.
    if (!AllocPtr2_(&sel->pList, old * 4, static_cast<int>(list.size()) * 4))
        return 1;
    std::memcpy(sel->pList, list.data(), list.size() * 4);
    sel->iNb = static_cast<int32_t>(list.size());
    return 1;
}

// The checked entry for a layer and an index: a bad one makes a sound and gives 0.
int Object_AddToSelection(LAYER* layer, int index, int toggle)
{
    if (!layer || index < 0 || index >= layer->iNbObject) {
        Sound(1);
        return 0;
    }
    return Object_AddpObjToSelection(layer, &layer->pObject[index], toggle);
}

// Appends the nodes without looking whether they are already selected. Adding a 4-node object
// twice leaves 8 entries, and the exact mode of Object_ObjectFlagBySelection, which compares
// counts, then no longer matches it.
int Object_AddToSelectionWithoutCheck(LAYER* layer, int index)
{
    if (!layer || index < 0 || index >= layer->iNbObject)
        return 0;
    const OBJECT* o = &layer->pObject[index];
    if (o->iNbNode <= 0 || !Selection_AddNodeNb(layer, o->iNbNode))
        return 0;
    std::memcpy(layer->selNode.pList + layer->selNode.iNb, o->pNodeList, static_cast<size_t>(o->iNbNode) * 4);
    layer->selNode.iNb += o->iNbNode;
    return 1;
}

// Rebuilds the facet selections from the node selections: a facet joins when all its nodes are
// selected. The old facet selections are dropped in the whole range first, locked layers included,
// but locked layers are not filled again.
void Object_AddFacetsToSelection()
{
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        Facet_SelectionFree(pLayer[l]);
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (LAY_IsLocked(layer) || layer->selNode.iNb == 0 || layer->iNbFacet == 0)
            continue;
        std::vector<uint8_t> table(static_cast<size_t>(layer->iNbNode));
        MarkSelection(layer, table);
        const int nbFacet = layer->iNbFacet;
        for (int f = 0; f < nbFacet; ++f)
            if (FacetMarked(&layer->pFacet[f], table))
                Facet_AddToSelection(layer, f, 1, 0, 1, nullptr);
    }
}

// Compares node sets regardless of order. Both lists are counted in one table, and with equal
// lengths each node must reach 2, one from each object: 1, 2, 3 equals 3, 1, 2, but against 1, 2,
// 4 node 3 stops at 1. A node repeated within both lists reaches 4 and gives 0. The two indices
// must be valid.
int Object_ObjectEqual(LAYER* layer, int a, int b)
{
    const OBJECT* oa = &layer->pObject[a];
    const OBJECT* ob = &layer->pObject[b];
    if (oa->iNbNode != ob->iNbNode)
        return 0;
    std::vector<int32_t> table(static_cast<size_t>(layer->iNbNode), 0);
    for (const OBJECT* o : {oa, ob})
        for (int k = 0; k < o->iNbNode; ++k)
            if (o->pNodeList[k] >= 0 && o->pNodeList[k] < layer->iNbNode)
                ++table[static_cast<size_t>(o->pNodeList[k])];
    for (int k = 0; k < oa->iNbNode; ++k) {
        int32_t v = oa->pNodeList[k];
        if (v < 0 || v >= layer->iNbNode || table[static_cast<size_t>(v)] != 2)
            return 0;
    }
    return 1;
}

// The plain mean of the node positions, so closely spaced nodes pull it towards them, unlike the
// area-weighted centroid of the measures. The node numbers index pNode directly and must be valid
// and free of flag bits. Without nodes the result is 0, 0, 0.
void Object_GetBarycentre(const LAYER* layer, const OBJECT* o, float* x, float* y, float* z)
{
    float sx = 0, sy = 0, sz = 0;
    for (int k = 0; k < o->iNbNode; ++k) {
        const NODE* n = &layer->pNode[o->pNodeList[k]];
        sx += n->x;
        sy += n->y;
        sz += n->z;
    }
    float r = o->iNbNode ? 1.0f / static_cast<float>(o->iNbNode) : 0.0f;
    *x = sx * r;
    *y = sy * r;
    *z = sz * r;
}

// ---- Measures.

namespace {

// Running totals over the triangles, left undivided until the end: volume holds six times the
// signed volume, weight twice the area, and cx, cy, cz the triangle centroids multiplied by that
// weight.
struct Sums {
    long double volume = 0, area = 0, weight = 0, cx = 0, cy = 0, cz = 0;
};

void ReportDegenerate(const LAYER* layer)
{
    NoteBook_On();
    Model_SetNoteBookStyle_REDBOLD();
    NoteBook_DisplayUtf8Text(NoteBook.hwndBar, "Degenerated facet in layer " + LAY_NameUtf8(layer) + " \n", 1, 1);
    Model_SetNoteBookStyle_Normal();
}

// One triangle: its triple product always counts; its area and centroid only when it is not degenerate,
// which is reported in the notebook.
void AddTriangle(const LAYER* layer, const NODE& p, const NODE& q, const NODE& r, Sums& s)
{
    const long double px = p.x, py = p.y, pz = p.z, qx = q.x, qy = q.y, qz = q.z, rx = r.x, ry = r.y, rz = r.z;
    // The triple product is six times the signed volume of the tetrahedron from the origin to the
    // triangle: the unit points on the three axes give 1, for a volume of 1/6. Over a closed,
    // evenly oriented surface the parts outside the body cancel, so the origin may lie anywhere.
    s.volume += px * (qy * rz - qz * ry) + py * (qz * rx - qx * rz) + pz * (qx * ry - qy * rx);
    auto len = [](long double ax, long double ay, long double az, long double bx, long double by, long double bz) {
        return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by) + (az - bz) * (az - bz));
    };
    long double a = len(px, py, pz, qx, qy, qz), b = len(qx, qy, qz, rx, ry, rz), c = len(rx, ry, rz, px, py, pz);
    long double sp = (a + b + c) / 2;
    // Heron's formula: sides 3, 4, 5 give sp = 6 and sqrt(6 * 3 * 2 * 1) = 6. For a very thin
    // triangle rounding can make the product negative and the root NaN, which is why NaN is
    // treated like area 0 below.
    long double area = std::sqrt(sp * (sp - a) * (sp - b) * (sp - c));
    if (std::isnan(area) || area == 0) {
        ReportDegenerate(layer);
        return;
    }
    s.area += area;
    // The factor 2 is in the weight and in the sums alike, so it cancels when they are divided.
    s.weight += 2 * area;
    s.cx += 2 * area * (px + qx + rx) / 3;
    s.cy += 2 * area * (py + qy + ry) / 3;
    s.cz += 2 * area * (pz + qz + rz) / 3;
}

}  // namespace

// The facets of the nodes are built into a mesh of the mesh library, in a context of their own: the library
// tells whether the surface is closed and in one piece, gives its box, and hands back its triangles and
// quadrangles (polygons triangulated), over which the volume, area and centroid are summed.
int Object_GetTopologyDataFromNodeList(LAYER* layer, const int32_t* nodes, int count, double* volume, float* area,
                                       float* centroid, MODELEXTREMA* extent)
{
    // Results: -1 for null input or no facet on the nodes, -2 when the library gives no context or
    // mesh, 0 for an open surface, 1 for a closed one in one piece, 2 for a closed one in several.
    // An open surface still fills extent, but volume, area and centroid are written only for a
    // closed one.
    if (!layer || !nodes)
        return -1;
    int nbFacet = 0;
    int32_t* facets = Facet_FacetListFromNodeList(layer, nodes, count, &nbFacet);
    if (!facets || nbFacet == 0) {
        if (facets)
            AllocPtr2_(&facets, 0, 0);
        return -1;
    }
    // Once the push has succeeded, each way out destroys the mesh and pops the context. A new
    // return has to do the same, or the library stays in this context.
    if (!NkPushContext()) {
        AllocPtr2_(&facets, 0, 0);
        return -2;
    }
    MESH* mesh = MESH_GenerateCageWithFacetList(layer, 1, 0, facets, nbFacet, 0);
    AllocPtr2_(&facets, 0, 0);
    uint32_t nn = 0, nt = 0, nq = 0;
    if (!mesh || mesh->failed ||
        !NkGetMesh(0, 0, 0, 1, 0.001f, 0, &mesh->meshNodes, &nn, &mesh->triangles, &nt, &mesh->quads, &nq, nullptr,
                   nullptr)) {
        MESH_Destroy(mesh);
        NkPopContext();
        return -2;
    }
    mesh->meshNodeCount = int32_t(nn);
    mesh->triangleCount = int32_t(nt);
    mesh->quadCount = int32_t(nq);
    const bool closed = NkIsClosed(0) == 1;
    const bool onePiece = NkIsOneMesh(0) == 1;
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    NkGetMeshBoundingBox(0, lo, hi);
    if (extent) {
        extent->xMax = hi[0];
        extent->yMax = hi[1];
        extent->zMax = hi[2];
        extent->xMin = lo[0];
        extent->yMin = lo[1];
        extent->zMin = lo[2];
        extent->xSize = hi[0] - lo[0];
        extent->ySize = hi[1] - lo[1];
        extent->zSize = hi[2] - lo[2];
        extent->xCenter = (hi[0] + lo[0]) / 2;
        extent->yCenter = (hi[1] + lo[1]) / 2;
        extent->zCenter = (hi[2] + lo[2]) / 2;
    }
    if (!closed) {
        MESH_Destroy(mesh);
        NkPopContext();
        return 0;
    }
    // The library turns every closed piece outward, so the pieces' volumes add up.
    auto node = [&](uint32_t word) {
        // The mesh node is copied into a NODE because AddTriangle takes NODEs; flag bits in the
        // word are masked off before it is used as an index.
        const MESHNODE& m = mesh->meshNodes[word & NODEWORD_INDEX];
        NODE n{};
        n.x = m.x, n.y = m.y, n.z = m.z;
        return n;
    };
    Sums total;
    for (int32_t t = 0; t < mesh->triangleCount; ++t) {
        const MESHTRIANGLE& tr = mesh->triangles[t];
        AddTriangle(layer, node(tr.index[0]), node(tr.index[1]), node(tr.index[2]), total);
    }
    // Each quadrangle is split along the diagonal from corner 0 to corner 2. Both halves keep its
    // direction of travel, so their triple products carry consistent signs.
    for (int32_t q = 0; q < mesh->quadCount; ++q) {
        const MESHQUAD& qd = mesh->quads[q];
        AddTriangle(layer, node(qd.index[0]), node(qd.index[1]), node(qd.index[2]), total);
        AddTriangle(layer, node(qd.index[0]), node(qd.index[2]), node(qd.index[3]), total);
    }
    MESH_Destroy(mesh);
    NkPopContext();
    // The division by 6 turns the summed triple products into a volume; the absolute value makes
    // the result independent of the direction in which the surface is oriented.
    if (volume)
        *volume = static_cast<double>(std::fabs(total.volume) / 6);
    if (area)
        *area = static_cast<float>(total.area);
    // weight is 0 when every triangle was degenerate; centroid is then left untouched instead of
    // being divided by zero.
    if (centroid && total.weight > 0) {
        centroid[0] = static_cast<float>(total.cx / total.weight);
        centroid[1] = static_cast<float>(total.cy / total.weight);
        centroid[2] = static_cast<float>(total.cz / total.weight);
    }
    return onePiece ? 1 : 2;
}

// Results 1 and 2 of the measure both become 1, so a closed body in several pieces counts as
// success; the others are passed on, and a bad slot or index gives -2 as well. volume stays -1 on
// failure, while area, centroid and extent are not preset.
int Object_GetMeasures(int slot, int index, double* volume, float* area, float* centroid, MODELEXTREMA* extent)
{
    double v = -1.0;
    if (volume)
        *volume = -1.0;
    if (slot < iFirstLayer || slot > iLastLayer || index < 0 || index >= pLayer[slot]->iNbObject)
        return -2;
    LAYER* layer = pLayer[slot];
    const OBJECT* o = &layer->pObject[index];
    int r = Object_GetTopologyDataFromNodeList(layer, o->pNodeList, o->iNbNode, &v, area, centroid, extent);
    if (r == 1 || r == 2) {
        if (volume)
            *volume = v;
        return 1;
    }
    return r;
}

// Answers just 1 or 0, with *volume left at -1 on failure. Unlike in Object_GetMeasures, volume
// must not be null.
int Object_GetVolumeForDim(LAYER* layer, const int32_t* nodes, int count, double* volume)
{
    *volume = -1.0;
    if (!nodes || count <= 0)
        return 0;
    // The dimension's own list keeps its flag bits: the measure works on a cleared copy.
    std::vector<int32_t> list(nodes, nodes + count);
    for (int32_t& v : list)
        v &= static_cast<int32_t>(NODEWORD_INDEX);
    double v = -1.0;
    int r = Object_GetTopologyDataFromNodeList(layer, list.data(), count, &v, nullptr, nullptr, nullptr);
    if (r == 1 || r == 2) {
        *volume = v;
        return 1;
    }
    return 0;
}

// Builds the same facts in two forms: status as one line with captions from the string table,
// label as three lines of name, layer and IFC type. Either pointer may be null. The layer and
// index are not checked here; Object_ShowNumber does so before calling.
void Object_IdentityTexts(const LAYER* layer, int index, std::string* status, std::string* label)
{
    const OBJECT& o = layer->pObject[index];
    const char* ifc = BO2GetBuildingTypeName(int32_t(o.wFlags >> 8));
    const std::string name = Object_NameUtf8(o);
    char number[16];
    // %.3i pads to three digits, so layer 7 gives "007 - ". The longest 32-bit number takes 11
    // characters, which with " - " and the NUL makes 15 and fits the buffer.
    std::snprintf(number, sizeof number, "%.3i - ", layer->iNum);
    const std::string layerName = number + LAY_NameUtf8(layer), ifcName = ifc ? ifc : "";
    if (status)
        *status = UTIL_MacRomanToUtf8(LS(29)) + " " + layerName + " " + UTIL_MacRomanToUtf8(LS(391)) + "=" +
                  std::to_string(index) + " (" + name + ") " + UTIL_MacRomanToUtf8(LS(392)) + "=" +
                  std::to_string(o.iNbNode) + " IFC: " + ifcName;
    if (label) *label = name + "\n" + layerName + "\n" + ifcName;
}

// Shows the status text of an object in the status bar. A bad layer or index makes a sound and
// leaves the bar and the current layer alone.
void Object_ShowNumber(LAYER* layer, int index, int makeCurrent)
{
    if (!layer || index < 0 || index >= layer->iNbObject || !layer->pObject) {
        Sound(1);
        return;
    }
    std::string text;
    Object_IdentityTexts(layer, index, &text, nullptr);
    SBAR_Action(0x801000, 3, "", 0, &COLOR_TIPYELLOW, 0, nullptr);
    SBAR_SetPaneTextUtf8(3, text);
    if (makeCurrent) LAY_AutoChangeCur(layer);
}
