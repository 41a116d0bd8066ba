/*
 * Combines two flat objects as polygons in a coordinate plane and writes the outcome into the
 * current layer. CSG_BooleanPolyDo checks that the contours share a dominant axis, drops one
 * coordinate to get two-dimensional vertices, calls the poly_ clipper and adds nodes, vectors,
 * facets and objects from its contours. The coordinate dropped by CSG_MakeNodeListFromPNodes is
 * put back by CSG_BooleanPolyNodeAdd, so both must see the same plane. The options dialog sets
 * bDeleteSourceObjects and bMakeFacet, which steer the deletion of the operands and the filling of
 * the result.
 */
#include "booleans/clipper/bool2d.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "drawing/drawwin.h"
#include "managers/objectmanager.h"
#include "model/facet.h"
#include "model/facetmerge.h"
#include "model/heap.h"
#include "model/hierarchy.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "model/vector.h"
#include "modelling/paths.h"
#include "panels/linestyle.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/optimize.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "windowing/dialog.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"

namespace {

constexpr uint32_t kSigDelete = plat::FourCC("DelG");
constexpr uint32_t kSigFacets = plat::FourCC("FacR");

// The contours of an operand: each child's node list for a group, else the object's own list. A node of the list
// that no vector touches, while others are, is no corner of the outline (the centre node of a circle): it is left
// out, so that the outline does not run to it and back.
struct ContourRef {
    std::vector<int32_t> nodes;
    const int32_t* list() const { return nodes.data(); }
    int count() const { return static_cast<int>(nodes.size()); }
};

ContourRef Outline(const int32_t* list, int count, const std::vector<char>& joined)
{
    ContourRef c;
    for (int i = 0; list && i < count; i++)
        if (list[i] >= 0 && static_cast<size_t>(list[i]) < joined.size() && joined[static_cast<size_t>(list[i])])
            c.nodes.push_back(list[i]);
    // With fewer than three joined nodes, as in an object made of facets without vectors, the
    // whole list is taken unfiltered; a null list gives an empty contour.
    if (c.nodes.size() < 3)
        c.nodes.assign(list, list + (list && count > 0 ? count : 0));
    return c;
}

std::vector<ContourRef> Contours(const LAYER* layer, const OBJECT* object)
{
    // One flag per node of the layer, set by the vectors of the whole layer, not just those of
    // this object; worked out once for all contours.
    std::vector<char> joined(layer->iNbNode > 0 ? static_cast<size_t>(layer->iNbNode) : 0, 0);
    for (int v = 0; v < layer->iNbVector; v++)
        for (int n : {layer->pVector[v].iNode1, layer->pVector[v].iNode2})
            if (n >= 0 && n < layer->iNbNode)
                joined[static_cast<size_t>(n)] = 1;
    std::vector<ContourRef> out;
    // Only direct children are read; a child that is itself a group contributes its own node list.
    if ((object->wFlags & OBJ_ROOT) && object->iNbChild > 0 && object->pChildList) {
        for (int c = 0; c < object->iNbChild; c++) {
            int child = object->pChildList[c];
            if (child >= 0 && child < layer->iNbObject)
                out.push_back(Outline(layer->pObject[child].pNodeList, layer->pObject[child].iNbNode, joined));
        }
    } else {
        out.push_back(Outline(object->pNodeList, object->iNbNode, joined));
    }
    return out;
}

bool IsGroup(const OBJECT* object)
{
    return (object->wFlags & OBJ_ROOT) && object->iNbChild > 0;
}

// Returns the plane code used by the projection: 1 when x is the largest component, 2 for y, 0 for
// z. Absolute values make the winding irrelevant. A tie goes to x, then to y, so (0.7, 0.7, 0)
// gives 1.
int DominantAxis(const LAYER* layer, const ContourRef& c, float n[3])
{
    float x = 0, y = 0, z = 0;
    if (c.count() > 0)
        Node_ListGetNormale(layer, c.list(), c.count(), &x, &y, &z);
    n[0] = std::fabs(x), n[1] = std::fabs(y), n[2] = std::fabs(z);
    if (n[0] >= n[1] && n[0] >= n[2])
        return 1;
    if (n[1] >= n[2] && n[1] >= n[0])
        return 2;
    return 0;
}

int CurrentPlane()
{
    return Model_PlaneIndexOfView(iLastShow);
}

// Every node index from first to first + count - 1, as a heap list.
int32_t* Range(int first, int count)
{
    int32_t* list = nullptr;
    if (count <= 0 || !AllocPtr2_(&list, 0, count * 4))
        return nullptr;
    for (int i = 0; i < count; i++)
        list[i] = first + i;
    return list;
}

// The layer's node selection becomes a copy of the list (which may hold a node twice).
void SetNodeSelection(LAYER* layer, const int32_t* list, int count)
{
    // Freed first, so an empty list or a failed allocation leaves no selection rather than the old
    // one. The caller keeps and frees its own list.
    Node_SelectionFree(layer);
    int32_t* copy = nullptr;
    if (count <= 0 || !AllocPtr2_(&copy, 0, count * 4))
        return;
    std::memcpy(copy, list, static_cast<size_t>(count) * 4);
    layer->selNode.pList = copy;
    layer->selNode.iNb = count;
}

// The plane of the contours for a view that is not orthographic, restored on every exit.
struct PlaneOverride {
    bool active = false;
    int saved = 0;
    void Set(int plane)
    {
        saved = iLastLastShow;
        active = true;
        iLastLastShow = plane;
        Model_InitXYZ();
    }
    ~PlaneOverride()
    {
        // Set is not called when the view is orthographic; then there is nothing to put back.
        if (active) {
            iLastLastShow = saved;
            Model_InitXYZ();
        }
    }
};

struct Sets {
    // Starting out empty lets the destructor run on an early return, also before a set was filled.
    CLIPPOLYGON subject = {0, nullptr, nullptr}, clip = {0, nullptr, nullptr}, result = {0, nullptr, nullptr};
    ~Sets()
    {
        poly_free_polygon(&result);
        poly_free_polygon(&subject);
        poly_free_polygon(&clip);
    }
};

// Adds the contours to the set; the depth of the last node of the last one in *depth.
bool AddContours(const LAYER* layer, const std::vector<ContourRef>& contours, CLIPPOLYGON* set, double* depth)
{
    for (const ContourRef& c : contours) {
        if (c.count() < 1)
            continue;
        CLIPVERTEX* v = CSG_MakeNodeListFromPNodes(layer, c.list(), c.count(), depth);
        if (!v)
            return false;
        CLIPCONTOUR k = {c.count(), v};
        int ok = poly_add_contour(set, &k, 0);
        AllocPtr2_(&v, 0, 0);
        if (!ok)
            return false;
    }
    return true;
}

// A triangle facet over three new nodes, facing the same way as the reversed contours (counter-clockwise in
// the plane): a strip's triangles alternate in order, so every other one is turned.
void AddStripTriangle(LAYER* layer, const CLIPVERTEX* v, int k, int base)
{
    const CLIPVERTEX &a = v[k], &b = v[k + 1], &c = v[k + 2];
    // Twice the signed area. In a strip (0,0) (1,0) (0,1) (1,1) the first triangle gives 1 and the
    // second -1, so the second is added with 1 as the last argument. A triangle without area is
    // left out.
    double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (area == 0)
        return;
    if (area > 0)
        Facet_Add(layer, 0, 0, 3, base + k, base + k + 1, base + k + 2, 0, nullptr, 1, 0);
    else
        Facet_Add(layer, 0, 0, 3, base + k, base + k + 1, base + k + 2, 0, nullptr, 1, 1);
}

}  // namespace

// The array belongs to the caller. Node (5, 2, 3) becomes (2, 3) with depth 5 in plane 1, (5, 3)
// with depth 2 in plane 2, and (5, 2) with depth 3 otherwise. The depth is overwritten by each
// node, so the last one decides.
CLIPVERTEX* CSG_MakeNodeListFromPNodes(const LAYER* layer, const int32_t* list, int count, double* depth)
{
    CLIPVERTEX* v = nullptr;
    if (count < 1 || !AllocPtr2_(&v, 0, count * static_cast<int>(sizeof(CLIPVERTEX))))
        return nullptr;
    const int plane = CurrentPlane();
    for (int i = 0; i < count; i++) {
        const NODE& n = layer->pNode[list[i]];
        switch (plane) {
        case 1:
            v[i] = {n.y, n.z};
            *depth = n.x;
            break;
        case 2:
            v[i] = {n.x, n.z};
            *depth = n.y;
            break;
        default:
            v[i] = {n.x, n.y};
            *depth = n.z;
            break;
        }
    }
    return v;
}

void CSG_BooleanPolyNodeAdd(LAYER* layer, const CLIPVERTEX* vertices, int count, double depth, int noVectors)
{
    // The inverse of the projection; one depth serves all nodes, so the result is flat even if the
    // sources were not.
    const int plane = CurrentPlane();
    const float d = static_cast<float>(depth);
    for (int i = 0; i < count; i++) {
        const float a = static_cast<float>(vertices[i].x), b = static_cast<float>(vertices[i].y);
        float x = a, y = b, z = d;
        if (plane == 1)
            x = d, y = a, z = b;
        else if (plane == 2)
            x = a, y = d, z = b;
        // Links a node to the one added just before it. The first node of a run has no
        // predecessor, so a closed contour still needs a vector from its last node to its first,
        // which CSG_BooleanPolyDo adds.
        int previous = (noVectors || i == 0) ? INT_MAX : layer->iNbNode - 1;
        Node_Add(layer, x, y, z, previous, INT_MAX, INT_MAX, INT_MAX, 1);
    }
}

void CSG_BooleanPolyStripFacets(LAYER* layer, const CLIPSTRIPS* strips, double depth)
{
    for (int s = 0; s < strips->num_strips; s++) {
        const CLIPCONTOUR& strip = strips->strip[s];
        // A strip of n vertices makes up to n - 2 triangles: five vertices, three facets. Without
        // room the strip is skipped.
        if (strip.num_vertices < 3 || !Node_AddNb(layer, strip.num_vertices) ||
            !Facet_AddNb(layer, strip.num_vertices - 2))
            continue;
        const int base = layer->iNbNode;
        CSG_BooleanPolyNodeAdd(layer, strip.vertex, strip.num_vertices, depth, 1);
        // AddStripTriangle numbers its corners from base, so with a node short the facets would
        // point at missing nodes.
        if (layer->iNbNode - base < strip.num_vertices)
            break;
        for (int t = 0; t + 2 < strip.num_vertices; t++)
            AddStripTriangle(layer, strip.vertex, t, base);
    }
}

int CSG_BooleanPolyHasHoles(const CLIPPOLYGON* set, int* lastOuter, int* outerCount, int* holeCount)
{
    int last = 0, outer = 0, holes = 0;
    for (int c = 0; c < set->num_contours; c++) {
        if (set->hole[c] == 1) {
            holes++;
        } else {
            outer++;
            last = c;
        }
    }
    if (lastOuter)
        *lastOuter = last;
    if (outerCount)
        *outerCount = outer;
    if (holeCount)
        *holeCount = holes;
    return holes > 0;
}

// The same dominant axis is all that is required: contours may be tilted or lie at different
// depths, and CSG_BooleanPolyDo asks the user about a tilt afterwards.
int CSG_BooleanPolyChekFeasibility(int slotA, int objectA, int slotB, int objectB, int* axis, float normal[3])
{
    const LAYER* la = pLayer[slotA];
    const LAYER* lb = pLayer[slotB];
    const OBJECT* A = &la->pObject[objectA];
    const OBJECT* B = &lb->pObject[objectB];
    std::vector<ContourRef> ca = Contours(la, A), cb = Contours(lb, B);
    if (ca.empty() || cb.empty())
        return 0;
    // Reused for each contour, so the caller receives the components of the contour tested last;
    // both outputs are written only on success.
    float n[3];
    const int d = DominantAxis(la, ca[0], n);
    if (DominantAxis(lb, cb[0], n) != d)
        return 0;
    if (IsGroup(A) || IsGroup(B)) {
        for (size_t i = IsGroup(A) ? 1 : 0; i < ca.size(); i++)
            if (DominantAxis(la, ca[i], n) != d)
                return 0;
        for (size_t i = IsGroup(B) ? 1 : 0; i < cb.size(); i++)
            if (DominantAxis(lb, cb[i], n) != d)
                return 0;
    }
    *axis = d;
    std::memcpy(normal, n, sizeof n);
    return 1;
}

void CSG_BooleanPolyDo(int op, int slotA, int objectA, int slotB, int objectB, int command)
{
    int d = 0;
    float n[3] = {0, 0, 0};
    if (!CSG_BooleanPolyChekFeasibility(slotA, objectA, slotB, objectB, &d, n)) {
        MessageBox(hwndDraw, LS(887), LS(885), 1153);
        return;
    }
    PlaneOverride plane;
    if (!Model_IsOrthoView(iLastShow))
        plane.Set(d);

    // The contours lie flat in the plane when both in-plane components of their normal vanish.
    const double flat = 1e-6;
    // d names the axis whose component may be non-zero. A normal of (0, 0.1, 0.995) has d 0 but
    // fails on 0.1, so the user is asked; going on flattens the shape along z.
    bool inPlane = d == 0 ? (n[0] <= flat && n[1] <= flat) : d == 1 ? (n[1] <= flat && n[2] <= flat)
                                                                    : (n[0] <= flat && n[2] <= flat);
    if (!inPlane && MessageBox(hwndDraw, LS(888), LS(885), 1154) == 2)
        return;

    LAYER* la = pLayer[slotA];
    LAYER* lb = pLayer[slotB];
    Sets sets;
    double depth = 0, depthB = 0;
    if (!AddContours(la, Contours(la, &la->pObject[objectA]), &sets.subject, &depth) ||
        !AddContours(lb, Contours(lb, &lb->pObject[objectB]), &sets.clip, &depthB))
        return;
    // Otherwise the result lies at the depth of the first operand: with A at 0 and an ungrouped B
    // at 5 it is made at 0.
    if (IsGroup(&lb->pObject[objectB]))
        depth = depthB;

    poly_polygon_clip(op, &sets.subject, &sets.clip, &sets.result);
    CLIPPOLYGON& result = sets.result;
    // Tested before the undo records and the deletion, so an empty result leaves the model as it
    // was.
    if (result.num_contours == 0)
        return;

    LAYER* cur = pLayerCur;
    if (!cur)
        return;
    int ordinal = 1;
    Undo_AddToUndo(cur->iNum, ordinal++, command, 1, UNDO_ALL);
    if (bDeleteSourceObjects) {
        // One undo step for every layer the command changes.
        if (la != cur)
            Undo_AddToUndo(la->iNum, ordinal++, command, 1, UNDO_ALL);
        if (lb != cur && lb != la)
            Undo_AddToUndo(lb->iNum, ordinal++, command, 1, UNDO_ALL);
        // Selection_Del works on the selection, so whatever else is selected has to go first. Both
        // objects are selected before the deletion, while their indices are still valid; the
        // clipper already has their coordinates.
        Selection_Free(nullptr);
        Object_AddToSelectionWithoutCheck(la, objectA);
        Object_AddToSelectionWithoutCheck(lb, objectB);
        Selection_Del();
    }

    int outerCount = 0;
    const bool holes = CSG_BooleanPolyHasHoles(&result, nullptr, &outerCount, nullptr);
    if (!holes)
        Facet_AddNb(cur, result.num_contours);

    int total = 0;
    for (int c = 0; c < result.num_contours; c++)
        total += result.contour[c].num_vertices;
    // Read after the deletion, which can lower the node count. A closed contour of n nodes has n
    // vectors, n - 1 from node to node and one to close it, so one total serves both reservations.
    const int firstNode = cur->iNbNode;
    if (!Node_AddNb(cur, total) || !Vector_AddNb(cur, total))
        return;

    // Indices rather than pointers, since adding objects can move the array.
    std::vector<int> madeObjects;
    for (int c = 0; c < result.num_contours; c++) {
        const CLIPCONTOUR& k = result.contour[c];
        const int first = cur->iNbNode;
        CSG_BooleanPolyNodeAdd(cur, k.vertex, k.num_vertices, depth, 0);
        const int added = cur->iNbNode - first;
        if (added < k.num_vertices)
            return;
        Vector_Add(cur, cur->iNbNode - 1, first, 0, nullptr, 0, 1);
        // A facet per contour would cover the holes, so with holes the filling waits for the
        // strips below.
        if (bMakeFacet && !holes) {
            if (added <= 4) {
                Facet_Add(cur, 0, 0, added, first, first + 1, first + 2, first + 3, nullptr, 1, 1);
            } else if (uint32_t* list = reinterpret_cast<uint32_t*>(Range(first, added))) {
                const int before = cur->iNbFacet;
                Facet_Add(cur, 0, 0, added, 0, 0, 0, 0, list, 1, 1);
                if (cur->iNbFacet == before)
                    AllocPtr2_(&list, 0, 0);
            }
        }
        // A second list, separate from the facet's, because the object keeps this one; it is freed
        // here only if no object was made.
        if (int32_t* list = Range(first, added)) {
            OBJECT* o = Object_Add(cur, result.hole[c] ? "HOLE" : "CONTOUR", list, added, 0,
                                   result.num_contours == 1 ? 1 : 0, 1, 0);
            if (o)
                madeObjects.push_back(static_cast<int>(o - cur->pObject));
            else
                AllocPtr2_(&list, 0, 0);
        }
    }

    bool usedStrips = false;
    if (holes && bMakeFacet) {
        // The fill of a region with holes: triangle strips, whose triangles are merged back into larger
        // facets below. (A single outer contour is meant for the constrained triangulation of the mesh
        // library, which is not part of this build yet: it takes the strips too.)
        CLIPSTRIPS strips;
        poly_get_facets(&result, &strips);
        CSG_BooleanPolyStripFacets(cur, &strips, depth);
        poly_dispose_groups(&strips);
        usedStrips = outerCount > 1;

        Selection_Free(nullptr);
        // From firstNode on lie the contour nodes and the strip nodes, many at the same places;
        // both are selected so that Model_OptimizeSelection can join them before the triangles are
        // merged.
        if (int32_t* all = Range(firstNode, cur->iNbNode - firstNode)) {
            SetNodeSelection(cur, all, cur->iNbNode - firstNode);
            AllocPtr2_(&all, 0, 0);
        }
        Model_OptimizeSelection(0, 0.001f, nullptr, nullptr);
        if (Facet_SelectionCreateWithNodeSelectionForLayer(cur)) {
            FacetMerge_MakeFacetEdges();
            FacetMerge_MergeFacetsOfSelection(0, 1, 1, 1e-5, 0);
        }
        Selection_Free(nullptr);
    }

    if (holes) {
        // The loop of the first outer contour with its holes joined over bridges.
        AFG_InitPathSystem();
        for (int index : madeObjects) {
            if (index < 0 || index >= cur->iNbObject)
                continue;
            const OBJECT& o = cur->pObject[index];
            // The list is read from the object again, since the step above may have renumbered
            // nodes. The copy is left to the path system unless the call fails.
            int32_t* copy = static_cast<int32_t*>(CloneMemoryBlock(o.pNodeList, o.iNbNode * 4));
            if (copy && !AFG_AddPNumNodeAsPath(copy, o.iNbNode, cur))
                AllocPtr2_(&copy, 0, 0);
        }
        AFG_BuildPathHierarchy(cur);
        AFG_DisposeSonMatrix();
        int count = 0;
        int32_t* loop = AFG_MakepNumNodeUsingBridge(pPathTable, iNbPath, cur, &count);
        // Cleared only after the bridge step, which reads pPathTable and iNbPath.
        AFG_ClearPathSystem();
        if (loop) {
            Selection_Free(nullptr);
            SetNodeSelection(cur, loop, count);
            AllocPtr2_(&loop, 0, 0);
            Object_CreateFromSelection(cur, "PNG_HOLES", 1, 0);
            Selection_Free(nullptr);
        }
    } else if (result.num_contours >= 2) {
        // No joining of nodes ran in this branch, so the nodes from firstNode on are still those
        // of the contours. A single contour needs no joint object, having one of its own.
        if (int32_t* all = Range(firstNode, cur->iNbNode - firstNode)) {
            if (!Object_Add(cur, "BOOL2D", all, cur->iNbNode - firstNode, 0, 0, 1, 0))
                AllocPtr2_(&all, 0, 0);
        }
    }
    if (holes) {
        Object_DeleteHierarchy(cur);
        Object_RebuildHierarchyOfLayer(cur);
        ObjectManager_ResetNeeded(0xffff);
    }
    Model_CalculLayerExtrema(cur);
    if (usedStrips)
        MessageBox(hwndDraw, LS(886), LS(885), 0x8301);
    RedrawWindow(hwndDraw, nullptr, 0, 14);
}

// The check boxes take effect at each click; OK only closes the dialog, so its result carries no
// settings.
plat::OSStatus CSG_BooleanPoly_WndProc(plat::HandlerCall*, plat::Event& event, void* window)
{
    if (event.eventClass() != plat::kEventClassControl || event.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    HWND dialog = static_cast<HWND>(window);
    uint32_t sig = event.value<uint32_t>(plat::kParamControlSignature);
    if (sig == kSigDelete)
        bDeleteSourceObjects = Button_GetCheckCtl(GrabCRef(dialog, kSigDelete, 0)) == 1;
    else if (sig == kSigFacets)
        bMakeFacet = Button_GetCheckCtl(GrabCRef(dialog, kSigFacets, 0)) == 1;
    else if (sig == kSigOK)
        UTIL_EndModalDialog(dialog, 1);
    return plat::noErr;
}

void CSG_BooleanPolyOptions()
{
    HWND dialog = nullptr;
    // This return comes before CommonDialog_DialogBox(1), so the calls with 1 and 0 stay paired.
    if (!UTIL_GetDialogFromNIB("VRKNib_Bool2DOptions", "PolyOptions", &dialog))
        return;
    CommonDialog_DialogBox(1);
    UTIL_MoveDialogWindowUnderMouse(dialog, GrabCRef(dialog, kSigOK, 0));
    plat::InstallEventHandler(plat::GetWindowEventTarget(dialog), {{plat::kEventClassControl, plat::kEventControlHit}},
                              CSG_BooleanPoly_WndProc, dialog);
    // Set from the globals before the window shows, so that it opens with the current choices.
    Button_SetCheckCtl(GrabCRef(dialog, kSigDelete, 0), bDeleteSourceObjects ? 1 : 0);
    Button_SetCheckCtl(GrabCRef(dialog, kSigFacets, 0), bMakeFacet ? 1 : 0);
    ShowWindowWithFade(dialog);
    UTIL_RunModalDialog(dialog);
    plat::HideWindow(dialog);
    DialogItems_Forget(dialog);
    plat::DisposeWindow(dialog);
    CommonDialog_DialogBox(0);
}
