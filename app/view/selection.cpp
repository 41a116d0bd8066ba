/*
 * Keeps, per layer, the list of selected node numbers, edits and deletes through it, and paints it
 * into the drawing window's overlay. List order carries meaning: the first entry is the hot node,
 * so new entries go to the end and removals close the gap without reordering. Deleting turns the
 * selection into an old-to-new index map, packs the node array, then hands that one map to
 * vectors, facets, objects and dimensions. Questions about the whole selection walk the layers
 * from iFirstLayer to iLastLayer and treat their lists as one sequence.
 */
#include "drawing/retained.h"
#include "view/selection.h"

#include "dimensions/cotsel.h"
#include "drawing/overlay.h"

#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "display/scene.h"
#include "drawing/drawwin.h"
#include "drawing/facetqd.h"
#include "drawing/mouse.h"
#include "drawing/overlay.h"
#include "shell/globals.h"
#include "managers/objectmanager.h"
#include "platform/windows.h"
#include "view/clip.h"
#include "view/extrema.h"
#include "windowing/sound.h"

int iSelMode = 0;
// With 1, Selection_Reset lets any usable, unlocked layer keep its selection; with another value
// only the current layer keeps one.
unsigned char bInterLayerSelect = 1;

// With check set, a node already listed is not added again: toggle removes it, otherwise the list
// stays as it is, and both cases answer 1. Without check the node is appended unseen, so
// duplicates can arise. noGrow skips the allocation, so the caller must have reserved room through
// Selection_AddNodeNb. 0 means that growing the list failed.
int Selection_AddNode(LAYER* layer, int node, unsigned char noGrow, unsigned char toggle, unsigned char check)
{
    // Negative numbers count back from the end of the layer: with 10 nodes, -1 becomes 9.
    if (node < 0)
        node += layer->iNbNode;
    SELLIST* sel = &layer->selNode;
    if (check) {
        for (int i = 0; i < sel->iNb; ++i) {
            if (sel->pList[i] != node)
                continue;
            if (toggle) {
                for (int j = i + 1; j < sel->iNb; ++j)
                    sel->pList[j - 1] = sel->pList[j];
                --sel->iNb;
                if (sel->iNb == 0)
                    AllocPtr2_(&sel->pList, 0, 0);
                else
                    AllocPtr2_(&sel->pList, -1, sel->iNb * 4);
            }
            return 1;
        }
    }
    if (!noGrow && !AllocPtr2_(&sel->pList, sel->iNb * 4, (sel->iNb + 1) * 4))
        return 0;
    sel->pList[sel->iNb++] = node;
    return 1;
}

// Reserves room for n more entries but leaves iNb alone, so up to n appends with noGrow can
// follow.
int Selection_AddNodeNb(LAYER* layer, int n)
{
    SELLIST* sel = &layer->selNode;
    return AllocPtr2_(&sel->pList, sel->pList ? sel->iNb * 4 : 0, (sel->iNb + n) * 4);
}

// The map gives each old node index its new one, or INT_MAX for a node that is gone. With the list
// {1, 3, 4}, map[1] = 1, map[3] = INT_MAX and map[4] = 3, the list becomes {1, 3}. Entries index
// the map directly, so it must cover every listed node.
int Selection_DelNode(LAYER* layer, const int32_t* map, int /*which*/)
{
    SELLIST* sel = &layer->selNode;
    if (sel->iNb == 0 || !sel->pList)
        return 1;
    int kept = 0;
    for (int i = 0; i < sel->iNb; ++i) {
        int32_t mapped = map[sel->pList[i]];
        // kept never runs ahead of i, so the list can be rewritten in place.
        if (mapped != INT_MAX)
            sel->pList[kept++] = mapped;
    }
    if (kept != sel->iNb) {
        sel->iNb = kept;
        if (kept == 0)
            AllocPtr2_(&sel->pList, 0, 0);
        else
            AllocPtr2_(&sel->pList, -1, kept * 4);
    }
    return 1;
}

static void FreeList(SELLIST* sel)
{
    if (sel->pList)
        AllocPtr2_(&sel->pList, 0, 0);
    sel->iNb = 0;
}

// A null layer means all layers from iFirstLayer to iLastLayer.
void Selection_Free(LAYER* layer)
{
    Node_SelectionFree(layer);
    Facet_SelectionFree(layer);
    if (layer) {
        FreeList(&layer->selCotation);
        return;
    }
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        FreeList(&pLayer[i]->selCotation);
}

// Drops only selections that may no longer stand: those of layers that are unusable, locked, or
// not current while selection is confined to one layer. Mode 1 also refreshes the overlay.
void Selection_Reset(unsigned char mode)
{
    bool cleared = false;
    for (int i = iFirstLayer; i <= iLastLayer; ++i) {
        LAYER* layer = pLayer[i];
        if (LAY_Ok(layer) && !LAY_IsLocked(layer) && (bInterLayerSelect == 1 || layer == pLayerCur))
            continue;
        bool any = layer->selNode.iNb || layer->selFacet.iNb || layer->selCotation.iNb;
        // The overlay is wiped once, before the first list is released, however many layers lose
        // their selection.
        if (any && mode == 1 && !cleared) {
            Selection_Draw(1);
            cleared = true;
        }
        if (layer->selNode.iNb)
            FreeList(&layer->selNode);
        if (layer->selFacet.iNb)
            FreeList(&layer->selFacet);
        if (layer->selCotation.iNb)
            FreeList(&layer->selCotation);
    }
    if (mode == 1)
        Selection_Draw(-1);
}

// Treats the two end nodes as a pair when check and toggle are both set: both listed removes both,
// one listed adds the other, none listed adds both. In any other case both are appended without a
// look at the list.
int Selection_AddVectorNodes(LAYER* layer, int a, int b, unsigned char noGrow, unsigned char toggle,
                             unsigned char check)
{
    SELLIST* sel = &layer->selNode;
    auto append = [&](int n) -> bool {
        if (!noGrow && !AllocPtr2_(&sel->pList, sel->iNb * 4, (sel->iNb + 1) * 4))
            return false;
        sel->pList[sel->iNb++] = n;
        return true;
    };
    if (!(check && toggle))
        return append(a) && append(b) ? 1 : 0;
    int pa = -1, pb = -1;
    for (int i = 0; i < sel->iNb; ++i) {
        if (pa < 0 && sel->pList[i] == a) pa = i;
        if (pb < 0 && sel->pList[i] == b) pb = i;
    }
    if (pa >= 0 && pb >= 0) {
        int first = pa < pb ? pa : pb, second = pa < pb ? pb : pa;
        // The higher position goes first, so the lower one is still valid afterwards. For {4, 7,
        // 9} with a = 9 and b = 4, position 2 is removed, then position 0, leaving {7}.
        for (int pos : {second, first}) {
            for (int j = pos + 1; j < sel->iNb; ++j)
                sel->pList[j - 1] = sel->pList[j];
            --sel->iNb;
        }
        if (sel->iNb == 0)
            AllocPtr2_(&sel->pList, 0, 0);
        else
            AllocPtr2_(&sel->pList, -1, sel->iNb * 4);
        return 1;
    }
    if (pa < 0 && pb < 0)
        return append(a) && append(b) ? 1 : 0;
    return append(pa >= 0 ? b : a) ? 1 : 0;
}

// The map first marks the nodes to delete with INT_MAX; the packing loop then fills the remaining
// entries with new indices.
void Selection_DelInLayer(LAYER* layer)
{
    if (!layer || layer->iNbNode <= 0)
        return;
    SELLIST* sel = &layer->selNode;
    if (sel->iNb <= 0 || !sel->pList)
        return;
    int32_t* map = nullptr;
    if (!AllocPtr2_(&map, 0, layer->iNbNode * 4))
        return;
    // The list may hold a node twice: the layer is wholly selected only when every node is marked.
    int marked = 0;
    for (int i = 0; i < sel->iNb; ++i) {
        int n = sel->pList[i];
        if (n >= 0 && n < layer->iNbNode && map[n] != INT_MAX) {
            map[n] = INT_MAX;
            ++marked;
        }
    }
    // With no node left there is nothing to renumber, so the layer's contents are disposed of as a
    // whole.
    if (marked == layer->iNbNode) {
        AllocPtr2_(&map, 0, 0);
        LAY_HandleDispose(layer);
        tvScene.built = 0;
        Model_CalculLayerGeometryExtrema(layer, 0);
        return;
    }
    // Of five nodes with 1 and 3 selected, the map becomes {0, INT_MAX, 1, INT_MAX, 2}: node 2
    // moves to slot 1 and node 4 to slot 2. The eye coordinates, three floats a node, must move in
    // step with the nodes.
    int next = 0;
    for (int i = 0; i < layer->iNbNode; ++i) {
        if (map[i] == INT_MAX)
            continue;
        map[i] = next;
        if (next != i) {
            layer->pNode[next] = layer->pNode[i];
            if (layer->pEye)
                std::memmove(layer->pEye + 3 * next, layer->pEye + 3 * i, 12);
        }
        ++next;
    }
    ObjectManager_TreeViewFlagExpandedObject();
    layer->iNbNode = next;
    AllocPtr2_(&layer->pNode, -1, next * int(sizeof(NODE)));
    if (layer->pEye)
        AllocPtr2_(&layer->pEye, -1, next * 12);
    // Everything that refers to nodes by index must receive the map before it is released. Vectors
    // come first, since the clipping after them works on the renumbered layer.
    Vector_DelNode(layer, map, -1);
    if (layer->iNbClipSeg > 0 || layer->pClipSeg)
        Model_ClipModel(layer, &rectDrawWin);
    Facet_DelNode(layer, map, -1);
    Object_DelNode(layer, map, -1);
    Cotation_DelNode(layer, map, -1);
    AllocPtr2_(&map, 0, 0);
    FreeList(&layer->selNode);
    if (layer->selFacet.iNb || layer->selFacet.pList)
        FreeList(&layer->selFacet);
    if (layer->selCotation.iNb || layer->selCotation.pList)
        FreeList(&layer->selCotation);
    Model_CalculLayerGeometryExtrema(layer, 0);
}

// Locked layers are passed over and keep their selection. The point count and the object manager
// are brought up to date once, after the last layer.
void Selection_Del()
{
    for (int i = iFirstLayer; i <= iLastLayer; ++i) {
        LAYER* layer = pLayer[i];
        if (layer && !LAY_IsLocked(layer) && layer->selNode.iNb > 0)
            Selection_DelInLayer(layer);
    }
    LAY_SetPointCount();
    ObjectManager_ResetNeeded(0xffff);
}

static bool currentListRepaired();

// The marks of one layer's selected nodes, and for the hot layer the ring around its first selected node.
static void drawLayerSelection(plat::Context* c, const OVERLAYINFO* o, LAYER* l, bool hot)
{
    if ((l->wFlags & LAYER_VIEWCONEMASK) == 0x10 || l->selNode.iNb <= 0 || !l->selNode.pList)
        return;
    DRAW_SelectedVectorsAndFacets(c, l, &rectDrawWin);
    // The mark is a 4 by 4 square around the rounded position: x = 100.3 gives 98.25 to 102.25
    // with Quartz, else 98.5 to 102.5.
    const double offset = bDrawWithQuartz ? 1.75 : 1.5;
    for (int i = 0; i < l->selNode.iNb; ++i) {
        const int n = l->selNode.pList[i];
        if (n < 0 || n >= l->iNbNode || (l->pNode[n].bFlags & 1) || !o->nodeLayer)
            continue;
        const double x = std::round(l->pNode[n].xs) - offset, y = std::round(l->pNode[n].ys) - offset;
        plat::DrawPixelMap(c, o->nodeLayer, {x, y, x + 4, y + 4}, nullptr, false);
    }
    if (hot) {
        const int n = l->selNode.pList[0];
        if (n >= 0 && n < l->iNbNode) {
            const double x = std::round(l->pNode[n].xs) + 0.5, y = std::round(l->pNode[n].ys) + 0.5;
            plat::SaveState(c);
            plat::SetAntialias(c, true);
            plat::SetLineDash(c, {});
            plat::SetLineWidth(c, 2);
            plat::SetStrokeColour(c, {1, 0, 0, 0.9});
            plat::BeginPath(c);
            plat::AddArc(c, x, y, 6, 0, 2 * M_PI, false);
            plat::StrokePath(c);
            plat::RestoreState(c);
        }
    }
}

// Mode 1 only wipes the overlay, -1 wipes and redraws, and other values draw over what is there.
// The answer is 0 without an overlay, or when the facet or dimension drawing answers 0.
int Selection_Draw(int mode)
{
    // Nothing is drawn while the interactive perspective moves the camera.
    if (bInteractif == 1)
        return 1;
    // The marks are drawn into the drawing window's overlay; without one there is nothing to draw into.
    if (!hwndDraw)
        return 0;
    uint64_t overlay = 0;
    if (!plat::GetWindowPropertyValue(hwndDraw, kXWKR, kPropOverlay, &overlay) || !overlay)
        return 0;
    OVERLAYINFO* o = OVERLAY_GetOverlayInfoPtr(hwndDraw);
    if (!o || !o->ctx0)
        return 0;
    plat::Context* c = o->ctx0;
    if (mode == 1 || mode == -1)
        plat::ClearRect(c, {o->rect0.x, o->rect0.y, o->rect0.x + o->rect0.width, o->rect0.y + o->rect0.height});
    if (mode == 1) {
        plat::FlushWindowPort(o->hwnd0);
        return 1;
    }
    // The hot layer: the current one with a node selection, else the first one in scope that has one.
    LAYER* hot = currentListRepaired() ? pLayerCur : nullptr;
    for (int s = iFirstLayer; !hot && pLayer && s <= iLastLayer; ++s)
        if (pLayer[s] && pLayer[s]->selNode.iNb > 0)
            hot = pLayer[s];
    // This walk starts from slot 0 and skips up to LAYER_SLOT_SCULPTOR, independently of
    // iFirstLayer, which bounds only the search for the hot layer.
    for (int s = 0; pLayer && s <= iLastLayer; ++s)
        if (LAYER* l = pLayer[s]; l && s > LAYER_SLOT_SCULPTOR && l->selNode.iNb > 0)
            drawLayerSelection(c, o, l, l == hot);
    const int facets = Facet_DrawSelection(c, &rectDrawWin);
    const int dimensions = Cotation_DrawSelection(c);
    // The ghosts the tools keep are drawn with the selection.
    pRetainedGhostDrawings = RETAINEDGHOST_Draw(pRetainedGhostDrawings);
    plat::FlushWindowPort(o->hwnd0);
    return facets && dimensions ? 1 : 0;
}

// Tells whether the current layer has selected nodes, and changes state on the way: a count
// without a list sounds and is set to 0. After a true answer the first entry can be read.
static bool currentListRepaired()
{
    LAYER* l = pLayerCur;
    if (!l)
        return false;
    if (l->selNode.iNb > 0 && !l->selNode.pList) {
        Sound(11);
        l->selNode.iNb = 0;
    }
    return l->selNode.iNb > 0;
}

// Prefers the first entry of the current layer and falls back to the first selected node across
// the layers. Each output may be null, and none is written when the answer is 0.
int Selection_GetHotNode(NODE* copy, int* outNode, LAYER** outLayer)
{
    if (currentListRepaired()) {
        int n = pLayerCur->selNode.pList[0];
        if (n >= 0 && n < pLayerCur->iNbNode) {
            if (copy)
                *copy = pLayerCur->pNode[n];
            if (outNode)
                *outNode = n;
            if (outLayer)
                *outLayer = pLayerCur;
            return 1;
        }
    }
    return Selection_GetNthNode(0, copy, outNode, outLayer);
}

int Selection_GetNthNode(unsigned int n, NODE* copy, int* outNode, LAYER** outLayer)
{
    int total = 0;
    Selection_CountNodes(&total, nullptr);
    if (n >= unsigned(total))
        return 0;
    unsigned int seen = 0;
    for (int i = iFirstLayer; i <= iLastLayer; ++i) {
        LAYER* l = pLayer[i];
        if (!LAY_Ok(l) || !l->selNode.pList)
            continue;
        // seen is the number of entries in the layers already passed. With 3 and 2 selected nodes,
        // n = 4 passes the first layer and reads entry 4 - 3 = 1 of the second.
        if (n < seen + unsigned(l->selNode.iNb)) {
            int node = l->selNode.pList[n - seen];
            if (node < 0 || node >= l->iNbNode)
                return 0;
            if (copy)
                *copy = l->pNode[node];
            if (outNode)
                *outNode = node;
            if (outLayer)
                *outLayer = l;
            return 1;
        }
        seen += unsigned(l->selNode.iNb);
    }
    return 0;
}

// outLayers receives the number of usable layers, including those with nothing selected. A node
// listed twice counts twice.
int Selection_CountNodes(int* outTotal, int* outLayers)
{
    int total = 0, layers = 0;
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i) {
        LAYER* l = pLayer[i];
        if (!LAY_Ok(l))
            continue;
        ++layers;
        total += l->selNode.iNb;
    }
    if (outTotal)
        *outTotal = total;
    if (outLayers)
        *outLayers = layers;
    return total;
}

// Looks at node lists alone: selected facets or dimensions do not make the selection non-empty.
int Selection_IsEmpty()
{
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (pLayer[i]->selNode.iNb)
            return 0;
    return 1;
}

// Answers 1 as soon as the map changes one listed node, whether renumbered or removed, and 0 for
// an empty list. The mask strips the other bits of the word before the lookup: for index 5, map[5]
// = 4 gives 1.
int Selection_IsEligible(const uint32_t* list, int count, const int32_t* map)
{
    for (int i = 0; i < count; ++i) {
        int32_t index = static_cast<int32_t>(list[i] & NODEWORD_INDEX);
        if (map[index] != index)
            return 1;
    }
    return 0;
}
