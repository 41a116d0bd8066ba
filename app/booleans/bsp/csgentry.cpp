/*
 * Runs a solid boolean from two object references to a finished object in a layer. CSG_BooleanDo
 * checks the references, sends flat-object commands to the two-dimensional code, and otherwise
 * copies both operands into CSGOBJECT blocks, which CSG_Do turns into engine models and back.
 * CSG_CSGObjectToObject then appends the result to the layer, welds it and merges its facets. Node
 * order is reversed on the way into the engine and again on the way out, so the two converters
 * must change together. The blocks come from AllocPtr2_ and are released by CSG_BooleanDo.
 */
#include "booleans/bsp/csgentry.h"

#include <climits>
#include <cstring>

#include "booleans/clipper/bool2d.h"
#include "booleans/kernel/options.h"
#include "drawing/drawwin.h"
#include "model/facet.h"
#include "model/facetmerge.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "view/extrema.h"
#include "view/optimize.h"
#include "view/selection.h"
#include "view/undo.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

namespace {

constexpr int kCommandLayerControl = 387;   // the current-layer control of the interface
constexpr int kNotifyShowsLayer = 109;

// A position is three 4-byte floats, so a record of four nodes takes 24 + 48 = 72 bytes. The
// writers and CSG_NextFacet step by this same size; a different size in one of them would misplace
// the records that follow.
int RecordBytes(int n)
{
    return static_cast<int>(sizeof(CSGFACET)) + 12 * n;
}

CSGFACET* MutableFacet(CSGOBJECT* object, int offset)
{
    return reinterpret_cast<CSGFACET*>(reinterpret_cast<char*>(object) + offset);
}

// The tests run left to right: the slot range is checked before pLayer[slot] is read, and the
// pointer before its object count.
bool ValidObject(int slot, int index)
{
    return pLayer && slot >= iFirstLayer && slot <= iLastLayer && pLayer[slot] && index >= 0 &&
           index < pLayer[slot]->iNbObject;
}

}  // namespace

const CSGFACET* CSG_FirstFacet(const CSGOBJECT* object)
{
    return reinterpret_cast<const CSGFACET*>(object + 1);
}

const CSGFACET* CSG_NextFacet(const CSGFACET* record)
{
    return reinterpret_cast<const CSGFACET*>(reinterpret_cast<const char*>(record) + RecordBytes(record->iNbNode));
}

const float* CSG_FacetPositions(const CSGFACET* record)
{
    return reinterpret_cast<const float*>(record + 1);
}

// Accepts a null address or a null block, so CSG_BooleanDo can call it for operands that were not
// made.
void CSG_Free(CSGOBJECT** object)
{
    if (object && *object)
        AllocPtr2_(object, 0, 0);
}

CSGOBJECT* CSG_ObjectToCSGObject(LAYER* layer, int index)
{
    int nodeTotal = 0;
    // Marks the object's facets with FACET_OBJECTMARK and returns their number and node total; the
    // loop below finds them by that mark, and the block is sized from these numbers. Six quads
    // need 8 + 6 * 24 + 24 * 12 = 440 bytes.
    int count = Object_FlagFacetOfObject(layer, &layer->pObject[index], &nodeTotal, nullptr);
    CSGOBJECT* object = nullptr;
    if (!AllocPtr2_(&object, 0, static_cast<int>(sizeof(CSGOBJECT)) + 24 * count + 12 * nodeTotal))
        return nullptr;
    object->iNbRecord = count;
    int offset = static_cast<int>(sizeof(CSGOBJECT));
    for (int f = 0; f < layer->iNbFacet; f++) {
        const FACET* facet = &layer->pFacet[f];
        if (!(facet->wFlags & FACET_OBJECTMARK))
            continue;
        CSGFACET* record = MutableFacet(object, offset);
        const int n = FACET_NodeCount(facet);
        const uint32_t* words = FACET_NodeWords(facet);
        record->bFlag = facet->wFlags & 1;
        record->iColor = static_cast<int16_t>(facet->iColor & 0xffff);
        record->iAttribute = facet->bAttr;
        // A marked facet without node words still gets a record, with no nodes, so that iNbRecord
        // stays equal to the records written.
        record->iNbNode = words ? n : 0;
        Facet_GetNormale(layer, f, &record->normal[0], &record->normal[1], &record->normal[2]);
        float* xyz = reinterpret_cast<float*>(record + 1);
        for (int i = 0; i < record->iNbNode; i++) {
            const NODE& node = layer->pNode[words[i] & NODEWORD_INDEX];
            xyz[3 * i] = node.x;
            xyz[3 * i + 1] = node.y;
            xyz[3 * i + 2] = node.z;
        }
        offset += RecordBytes(record->iNbNode);
    }
    return object;
}

csgjs_model CSG_CSGObjetToCSGModel(const CSGOBJECT* object)
{
    csgjs_model model;
    const CSGFACET* record = CSG_FirstFacet(object);
    std::vector<csgjs_vertex> reversed;
    for (int r = 0; r < object->iNbRecord; r++, record = CSG_NextFacet(record)) {
        const int n = record->iNbNode;
        const float* xyz = CSG_FacetPositions(record);
        reversed.clear();
        // Filled from the last node to the first, which turns the layer's winding into the
        // engine's. Nodes 0 1 2 3 become 3 2 1 0.
        for (int i = n - 1; i >= 0; i--) {
            csgjs_vertex v;
            v.pos = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
            v.colour = record->iColor;
            v.flag = static_cast<int8_t>(record->bFlag);
            reversed.push_back(v);
        }
        // Fans the facet from its first reversed corner: the quad gives 3 2 1 and 3 1 0. Fewer
        // than three nodes give no triangle. Vertices are repeated rather than shared, so the
        // indices simply count up.
        for (int j = 2; j < n; j++) {
            for (const csgjs_vertex* v : {&reversed[0], &reversed[j - 1], &reversed[j]}) {
                model.indices.push_back(static_cast<uint32_t>(model.vertices.size()));
                model.vertices.push_back(*v);
            }
        }
    }
    return model;
}

CSGOBJECT* CSG_CSGModelToCSGObjet(const std::vector<csgjs_polygon>& polygons)
{
    int bytes = static_cast<int>(sizeof(CSGOBJECT)), total = 0;
    for (const csgjs_polygon& p : polygons) {
        bytes += RecordBytes(static_cast<int>(p.vertices.size()));
        total += static_cast<int>(p.vertices.size());
    }
    CSGOBJECT* object = nullptr;
    if (!AllocPtr2_(&object, 0, bytes))
        return nullptr;
    object->iNbNodeTotal = total;
    object->iNbRecord = static_cast<int32_t>(polygons.size());
    int offset = static_cast<int>(sizeof(CSGOBJECT));
    for (const csgjs_polygon& p : polygons) {
        CSGFACET* record = MutableFacet(object, offset);
        const int n = static_cast<int>(p.vertices.size());
        record->bFlag = static_cast<uint8_t>(p.flag & 0xff);
        record->iColor = p.colour;
        record->iNbNode = n;
        float* xyz = reinterpret_cast<float*>(record + 1);
        for (int i = 0; i < n; i++) {
            const csgjs_vector& q = p.vertices[n - 1 - i].pos;
            xyz[3 * i] = static_cast<float>(q.x);
            xyz[3 * i + 1] = static_cast<float>(q.y);
            xyz[3 * i + 2] = static_cast<float>(q.z);
        }
        offset += RecordBytes(n);
    }
    return object;
}

CSGOBJECT* CSG_Do(const CSGOBJECT* a, const CSGOBJECT* b, int op)
{
    csgjs_function function = nullptr;
    switch (op) {
    case 0:
        function = csg_union;
        break;
    case 1:
        function = csg_intersect;
        break;
    case 2:
        function = csg_subtract;
        break;
    default:
        return nullptr;
    }
    csgjs_model ma = CSG_CSGObjetToCSGModel(a);
    csgjs_model mb = CSG_CSGObjetToCSGModel(b);
    csgjs_model result = csgjs_operation(ma, mb, function);
    // The result model is a list of triangles; turning it into polygons drops those without a
    // valid plane, so a record written here has three nodes and takes 60 bytes.
    return CSG_CSGModelToCSGObjet(csgjs_modelToPolygons(result));
}

void CSG_CSGObjectToObject(const CSGOBJECT* result, int layerNum, int command)
{
    if (!result || result->iNbNodeTotal == 0 || result->iNbRecord == 0) {
        Sound(1);
        return;
    }
    LAYER* layer = LAY_GetPtr(layerNum);
    if (!layer) {
        layer = LAY_Create(layerNum, 1, 1);
        if (!layer)
            return;
        // A layer made here takes two undo records, its creation as step 1 and the content as step
        // 2; an existing layer needs the content record alone.
        Undo_AddToUndo(layerNum, 1, kCommandNewLayer, 1, 0);
        Undo_AddToUndo(layerNum, 2, command, 1, UNDO_ALL);
    } else {
        Undo_AddToUndo(layerNum, 1, command, 1, UNDO_ALL);
    }

    // Taken before anything is added: the nodes from this index on are the result's. With 100
    // nodes before and 36 added, the object's list below holds 100 to 135.
    const int first = layer->iNbNode;
    if (!Node_AddNb(layer, result->iNbNodeTotal) || !Facet_AddNb(layer, result->iNbRecord))
        return;
    const CSGFACET* record = CSG_FirstFacet(result);
    for (int r = 0; r < result->iNbRecord; r++, record = CSG_NextFacet(record)) {
        const int n = record->iNbNode;
        const float* xyz = CSG_FacetPositions(record);
        const int base = layer->iNbNode;
        for (int i = 0; i < n; i++) {
            if (!Node_Add(layer, xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2], INT_MAX, INT_MAX, INT_MAX, INT_MAX, 1))
                return;
        }
        uint32_t* list = nullptr;
        if (n > 4) {
            if (!AllocPtr2_(&list, 0, n * 4))
                return;
            for (int i = 0; i < n; i++)
                list[i] = static_cast<uint32_t>(base + i);
        }
        const int before = layer->iNbFacet;
        Facet_Add(layer, 1, record->iColor, n, base, base + 1, base + 2, base + 3, list, 1, 0);
        // An unchanged count means the facet was not added, and the list is still this function's
        // to release; after a success it is left to the facet.
        if (layer->iNbFacet == before) {
            if (list)
                AllocPtr2_(&list, 0, 0);
            continue;
        }
        FACET* facet = &layer->pFacet[layer->iNbFacet - 1];
        if (record->bFlag)
            facet->wFlags |= 1;
        facet->bAttr = static_cast<uint8_t>(record->iAttribute & 0xff);
    }

    Model_CalculLayerExtrema(layer);
    // The weld and the merge below act on the selection of every layer that can be selected: only the
    // result's own nodes and facets are to take part, so every other selection goes first.
    Selection_Free(nullptr);

    const int added = layer->iNbNode - first;
    int32_t* nodes = nullptr;
    if (added <= 0 || !AllocPtr2_(&nodes, 0, added * 4))
        return;
    for (int i = 0; i < added; i++)
        nodes[i] = first + i;
    // The node list is left to the object on success and freed here only when no object was made.
    OBJECT* object = Object_Add(layer, "BOOL", nodes, added, 0, 0, 1, 0);
    if (!object) {
        AllocPtr2_(&nodes, 0, 0);
        return;
    }
    // The triangles arrive with three nodes of their own, so neighbours have no node in common
    // until this weld; the facet merge therefore comes after it.
    Model_OptimizeObject(static_cast<int>(object - layer->pObject), layer);

    Object_AddFacetsToSelection();
    FacetMerge_MakeFacetEdges();
    FacetMerge_MergeFacetsOfSelection(0, 1, 1, 1e-5, 0);

    LAY_ChangeCur(layer, 1);
    XControl_Notify(kNotifyShowsLayer, kCommandLayerControl, reinterpret_cast<intptr_t>(layer), 0);
    RedrawWindow(hwndDraw, nullptr, 0, 14);
}

void CSG_BooleanDo(int op, int slotA, int objectA, int slotB, int objectB, int command)
{
    if (!ValidObject(slotA, objectA) || !ValidObject(slotB, objectB)) {
        Sound(1);
        return;
    }
    if (slotA == slotB && objectA == objectB) {
        MessageBox(hwndMain, LS(583), LS(582), 161);
        return;
    }
    // strncpy writes no terminator when the name fills the limit, so the last byte is set by hand.
    std::strncpy(szNameObjetA, pLayer[slotA]->pObject[objectA].szName, kBoolNameLen - 1);
    szNameObjetA[kBoolNameLen - 1] = 0;
    std::strncpy(szNameObjetB, pLayer[slotB]->pObject[objectB].szName, kBoolNameLen - 1);
    szNameObjetB[kBoolNameLen - 1] = 0;
    ANotClosed = 0;
    BNotClosed = 0;

    if (command >= kCommandPolyUnion && command <= kCommandPolyXor) {
        CSG_BooleanPolyDo(op, slotA, objectA, slotB, objectB, command);
        return;
    }
    if (Dialog_Saisie(hwndDraw, 1) != 1)
        return;
    CSGOBJECT* a = CSG_ObjectToCSGObject(pLayer[slotA], objectA);
    // The second operand is built only if the first was, and CSG_Do runs only with both, so a
    // failed allocation ends in a null result and nothing is written.
    CSGOBJECT* b = a ? CSG_ObjectToCSGObject(pLayer[slotB], objectB) : nullptr;
    CSGOBJECT* result = a && b ? CSG_Do(a, b, op) : nullptr;
    // The result is a block of its own, so the operands can go before it is written, and the
    // result layer may be one of the source layers.
    CSG_Free(&a);
    CSG_Free(&b);
    if (result) {
        CSG_CSGObjectToObject(result, iResultNumLayer, command);
        CSG_Free(&result);
    }
}
