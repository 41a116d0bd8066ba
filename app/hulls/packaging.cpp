/*
 * Turns a set of points into up to two packages in a layer, a convex hull and an oriented box, and
 * can also derive an origin, u and v point for texture mapping. A menu command gathers the
 * selected nodes of the layers, and one call to the hull calculator fills a HULLREQUEST that the
 * later steps share. The hull step runs first and gives up its arrays, so the box and frame steps
 * read just the corners, centre, axes and half extents. Objects made are counted by comparing the
 * layer's object count before and after, and that count decides the grouping, clipboard and
 * report.
 */
#include "hulls/packaging.h"

#include "drawing/drawwin.h"
#include "managers/objectmanager.h"
#include "model/hierarchy.h"
#include "panels/notebook.h"
#include "panels/palette.h"
#include "platform/system.h"
#include "view/undo.h"
#include "windowing/clipboard.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "model/facet.h"
#include "model/facetmerge.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "model/vector.h"
#include "panels/linestyle.h"
#include "shell/metrics.h"
#include "view/projection.h"
#include "view/selection.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The box axes ranked by half extent: rank[0] the thinnest (S), rank[1] the middle (M), rank[2] the longest (L);
// equal extents keep the lower axis first.
void RankAxes(const float halfExtent[3], int rank[3])
{
    rank[0] = 0;
    rank[1] = 1;
    rank[2] = 2;
    // An insertion sort on the indices, leaving the extents where they are. Extents {3, 1, 2} take
    // rank from {0, 1, 2} through {1, 0, 2} to {1, 2, 0}.
    for (int i = 1; i < 3; i++)
        for (int j = i; j > 0 && halfExtent[rank[j]] < halfExtent[rank[j - 1]]; j--) {
            int t = rank[j];
            rank[j] = rank[j - 1];
            rank[j - 1] = t;
        }
}

// Index in the fast calculator's corner order of the corner with these signs along axes 1, 2 and 3.
int FastCorner(int s1, int s2, int s3)
{
    return (s1 > 0 ? 4 : 0) | (s2 > 0 ? 2 : 0) | (s3 > 0 ? 1 : 0);
}

void Store(double out[3], const float p[3])
{
    for (int k = 0; k < 3; k++)
        out[k] = p[k];
}

}  // namespace

// Sorts the box into flat, compact or elongated by the ratios of its half extents, then places the
// three points: on a face across the thinnest axis when flat, from the centre when compact, from
// the end of the longest axis when elongated. All three points are written on each path.
void Packaging_ComputeFrame(const HULLREQUEST* request, BESTUVFRAME* frame)
{
    const float* h = request->halfExtent;
    int rank[3];
    RankAxes(h, rank);
    int S = rank[0], M = rank[1], L = rank[2];
    float eMin = h[S], eMid = h[M], eMax = h[L];

    // A box of no thickness divides by zero here; with a middle extent above zero the ratio is
    // infinite and the box counts as flat.
    float r = eMid / eMin;
    int kind;
    if (r >= 2.0f) {
        kind = BESTUV_FLAT;
    } else {
        // The longest extent is compared with the thinnest only when the middle one clearly
        // exceeds the thinnest. Extents 1, 1.5, 2.5 give t = 2.5, elongated; 1, 1.2, 2.2 give 2.2
        // / 1.2 = 1.83, compact, although 2.2 / 1 is above 2.
        float t = (r > 1.333f) ? eMax / eMin : eMax / eMid;
        // With all extents zero both ratios are 0 / 0, and the NaN test sends that case to
        // compact.
        kind = (t < 2.0f || std::isnan(t)) ? BESTUV_COMPACT : BESTUV_ELONGATED;
    }
    frame->kind = kind;

    // The longest axis never points upward; the corners already computed are not affected.
    float axis[3][3];
    // One sign is applied to all three axes, so the cross product further down, which takes two of
    // them, comes out the same either way. A level longest axis (z = 0) is flipped too.
    float flip = (request->axis[L][2] >= 0.0f || std::isnan(request->axis[L][2])) ? -1.0f : 1.0f;
    for (int k = 0; k < 3; k++)
        for (int j = 0; j < 3; j++)
            axis[k][j] = flip * request->axis[k][j];
    const float* c = request->centre;
    float origin[3], u[3], v[3];

    if (kind == BESTUV_FLAT) {
        if (request->cornerCount == 8 && request->corners) {
            // Each row gives the signs of the origin, u and v corners. Within a row the thinnest
            // axis keeps its sign, so all three lie on one face across that axis, and u and v each
            // differ from the origin in one other sign, which makes them full edges of the face.
            static const int signs[3][3][3] = {
                {{-1, -1, +1}, {-1, +1, +1}, {-1, -1, -1}},    // thinnest axis 1
                {{+1, +1, +1}, {+1, +1, -1}, {-1, +1, +1}},    // thinnest axis 2
                {{+1, -1, +1}, {+1, +1, +1}, {-1, -1, +1}},    // thinnest axis 3
            };
            const int(*s)[3] = signs[S];
            const float* o = request->corners + 3 * FastCorner(s[0][0], s[0][1], s[0][2]);
            const float* a = request->corners + 3 * FastCorner(s[1][0], s[1][1], s[1][2]);
            const float* b = request->corners + 3 * FastCorner(s[2][0], s[2][1], s[2][2]);
            Store(frame->origin, o);
            Store(frame->uPoint, a);
            Store(frame->vPoint, b);
            return;
        }
        // Without corners the origin is the middle of the face at the plus end of the thinnest
        // axis, and u and v reach only half an edge from it, u along the longest axis.
        for (int j = 0; j < 3; j++) {
            origin[j] = c[j] + eMin * axis[S][j];
            u[j] = origin[j] + eMax * axis[L][j];
            v[j] = origin[j] + eMid * axis[M][j];
        }
    } else {
        int X, Y;
        // Compact boxes take for u the axis closer to level, whichever way it points; elongated
        // ones take the axis with the lower signed z, so that choice depends on the flip above.
        // Ties go to the thinnest axis.
        if (kind == BESTUV_COMPACT)
            X = std::fabs(axis[M][2]) < std::fabs(axis[S][2]) ? M : S;
        else
            X = axis[M][2] < axis[S][2] ? M : S;
        Y = (X == S) ? M : S;
        float eX = h[X], eY = h[Y];
        // The cross product of the longest axis and X lies along Y, up to sign, which is why eY is
        // the right length for v. Subtracting it makes u x v point against the longest axis, so
        // never downward: longest (0, 0, -1) and X (1, 0, 0) give n = (0, -1, 0), v along +y and u
        // x v along +z.
        float n[3] = {axis[L][1] * axis[X][2] - axis[L][2] * axis[X][1],
                      axis[L][2] * axis[X][0] - axis[L][0] * axis[X][2],
                      axis[L][0] * axis[X][1] - axis[L][1] * axis[X][0]};
        if (kind == BESTUV_ELONGATED) {
            float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (length > 0.0f)
                for (float& x : n)
                    x /= length;
        }
        for (int j = 0; j < 3; j++) {
            origin[j] = (kind == BESTUV_COMPACT) ? c[j] : c[j] + eMax * axis[L][j];
            u[j] = origin[j] + eX * axis[X][j];
            v[j] = origin[j] - eY * n[j];
        }
    }
    Store(frame->origin, origin);
    Store(frame->uPoint, u);
    Store(frame->vPoint, v);
}

// ---- volumes added to a layer

namespace {

// Appends the points as nodes with their screen positions; the index of the first, or -1 when memory is short.
int AddNodes(LAYER* layer, const float* xyz, int count)
{
    int first = layer->iNbNode;
    if (!Node_AddNb(layer, count))
        return -1;
    for (int i = 0; i < count; i++) {
        if (!Node_AddLone(layer, xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2], 1))
            return -1;
        Model_GetScreenCoord(&layer->pNode[layer->iNbNode - 1].x, nullptr, &rectDrawWin);
    }
    return first;
}

// The range excludes end. The old selection is dropped first, so the object created next is built
// from these nodes alone.
void SelectNodes(LAYER* layer, int first, int end)
{
    Selection_Free(layer);
    Selection_AddNodeNb(layer, end - first);
    for (int n = first; n < end; n++)
        Selection_AddNode(layer, n, 1, 0, 0);
}

// "name<TAB>Volume: ... unit3  Surface: ... unit2" for the layer's last object, when it can be measured.
void MeasureLastObject(LAYER* layer, char* line, int size)
{
    double volume = 0.0;
    float surface = 0.0f;
    int last = layer->iNbObject - 1;
    // On this exit the line is left untouched, so callers must pass a buffer that already holds a
    // valid string; Packaging_ComputeBoxes starts both as empty.
    if (last < 0 || Object_GetMeasures(LAY_GetPos(layer), last, &volume, &surface, nullptr, nullptr) != 1)
        return;
    const char* unit = szWorldUnit[iWorldUnitCode];
    std::snprintf(line, size, "%s\tVolume: %.3f %s3  Surface: %.3f %s2\n", layer->pObject[last].szName, volume, unit,
                  surface, unit);
}

}  // namespace

// Adds the hull as transparent triangles, makes an object of it, measures it and then merges
// coplanar facets. It consumes the request's hull arrays, so anything that needs the triangles or
// their count must run before it.
int Packaging_AddSoftPackage(LAYER* layer, HULLREQUEST* request, char* line, int size)
{
    int objects = layer->iNbObject;
    int first = AddNodes(layer, request->hullVertices, request->hullVertexCount);
    if (first < 0)
        return 0;
    // Facets come before the removal of unused points, because first + index is only right while
    // the nodes still stand in the request's order. The corners are passed in reverse, which turns
    // the winding round: with first = 100, triangle (0, 1, 2) becomes 102, 101, 100.
    Facet_AddNb(layer, request->hullTriangleCount);
    for (int t = 0; t < request->hullTriangleCount; t++) {
        const int32_t* f = request->hullTriangles + 3 * t;
        if (Facet_Add(layer, 1, iFrontColor, 3, first + f[2], first + f[1], first + f[0], 0, nullptr, 1, 0))
            layer->pFacet[layer->iNbFacet - 1].wFlags |= FACET_TRANSPARENT;
    }
    if (request->calculator == HULL_EXACT) {
        // The exact calculator hands back every input point: drop those no triangle uses.
        std::vector<uint8_t> used(request->hullVertexCount, 0);
        for (int i = 0; i < 3 * request->hullTriangleCount; i++)
            used[request->hullTriangles[i]] = 1;
        Selection_Free(layer);
        for (int v = 0; v < request->hullVertexCount; v++)
            if (!used[v])
                Selection_AddNode(layer, first + v, 0, 0, 0);
        if (layer->selNode.iNb > 0)
            Selection_DelInLayer(layer);
    }
    // The release step in Packaging_ComputeBoxes tests these same pointers again, so they have to
    // be null once freed here.
    if (request->hullVertices)
        AllocPtr2_(&request->hullVertices, 0, 0);
    if (request->hullTriangles)
        AllocPtr2_(&request->hullTriangles, 0, 0);
    request->hullVertexCount = request->hullTriangleCount = 0;

    // The end is read from the layer, not worked out from the vertex count, since unused points
    // may have been deleted. Those all lay at or after first, so first still holds.
    SelectNodes(layer, first, layer->iNbNode);
    Object_CreateFromSelection(layer, "PACK_SOFT", 0, 0);
    int made = layer->iNbObject > objects;
    if (made)
        MeasureLastObject(layer, line, size);

    // Measured on the triangles; then the coplanar ones are merged into the hull's faces.
    if (Facet_SelectionCreateWithNodeSelectionForLayer(layer)) {
        FacetMerge_MakeFacetEdges();
        FacetMerge_MergeFacetsOfSelection(0, 1, 1, 0.001, 0);
        Selection_Free(layer);
    }
    return made;
}

namespace {

// Index in the request's corners of the corner with these signs along axes 1, 2 and 3.
int CornerIndex(const HULLREQUEST* request, const int s[3])
{
    // The two calculators number corners with opposite weights: signs (+, -, -) are corner 4 for
    // the fast one and corner 1 for the other. Faces and edges are written as signs so that one
    // table serves both orders.
    if (request->calculator == HULL_FAST)
        return (s[0] > 0 ? 4 : 0) | (s[1] > 0 ? 2 : 0) | (s[2] > 0 ? 1 : 0);
    return (s[0] > 0 ? 1 : 0) | (s[1] > 0 ? 2 : 0) | (s[2] > 0 ? 4 : 0);
}

}  // namespace

// Builds the box from the request's eight corners as six coloured quads and twelve edge vectors.
// It leaves the corners allocated, since the mapping frame may read them afterwards.
int Packaging_AddHardPackage(LAYER* layer, const HULLREQUEST* request, int longColour, char* line, int size)
{
    if (!request->corners)
        return 0;
    int objects = layer->iNbObject;
    int first = AddNodes(layer, request->corners, 8);
    if (first < 0)
        return 0;
    SelectNodes(layer, first, first + 8);
    Object_CreateFromSelection(layer, "PACK_HARD", 0, 0);

    int rank[3];
    RankAxes(request->halfExtent, rank);
    int colour[3];
    // Colours belong to the axis a face pair stands across, so longColour marks the two end faces
    // of the box, the ones perpendicular to its longest axis.
    colour[rank[2]] = longColour;
    colour[rank[1]] = 6;
    colour[rank[0]] = 8;

    // Corners of each face by their signs along the three axes: minus face, then plus face, per axis.
    static const int faces[3][2][4][3] = {
        {{{-1, -1, -1}, {-1, +1, -1}, {-1, +1, +1}, {-1, -1, +1}},
         {{+1, -1, -1}, {+1, -1, +1}, {+1, +1, +1}, {+1, +1, -1}}},
        {{{-1, -1, -1}, {-1, -1, +1}, {+1, -1, +1}, {+1, -1, -1}},
         {{-1, +1, -1}, {+1, +1, -1}, {+1, +1, +1}, {-1, +1, +1}}},
        {{{-1, -1, -1}, {+1, -1, -1}, {+1, +1, -1}, {-1, +1, -1}},
         {{-1, -1, +1}, {-1, +1, +1}, {+1, +1, +1}, {+1, -1, +1}}},
    };
    // All six faces wind alike, with the right-hand normal pointing into the box when the axes are
    // right-handed. The plus face of axis 1 runs first along +3, then +2, and 3 x 2 is -1. Keep
    // this when editing the table.
    Facet_AddNb(layer, 6);
    int L = rank[2];
    // The end faces are added first, then the other axes in cyclic order: a longest axis of 1
    // gives 1, 2, 0.
    const int order[3] = {L, (L + 1) % 3, (L + 2) % 3};
    for (int axis : order)
        for (int side = 0; side < 2; side++) {
            uint32_t n[4];
            for (int k = 0; k < 4; k++)
                n[k] = static_cast<uint32_t>(first + CornerIndex(request, faces[axis][side][k]));
            if (Facet_Add(layer, 1, colour[axis], 4, n[0], n[1], n[2], n[3], nullptr, 1, 0))
                layer->pFacet[layer->iNbFacet - 1].wFlags |= FACET_TRANSPARENT;
        }

    // Four edges along each axis in turn; the two ends of an edge differ in exactly one sign.
    static const int edges[12][2][3] = {
        {{-1, -1, -1}, {+1, -1, -1}}, {{-1, +1, -1}, {+1, +1, -1}}, {{-1, -1, +1}, {+1, -1, +1}},
        {{-1, +1, +1}, {+1, +1, +1}}, {{-1, -1, -1}, {-1, +1, -1}}, {{-1, -1, +1}, {-1, +1, +1}},
        {{+1, -1, -1}, {+1, +1, -1}}, {{+1, -1, +1}, {+1, +1, +1}}, {{-1, -1, -1}, {-1, -1, +1}},
        {{-1, +1, -1}, {-1, +1, +1}}, {{+1, -1, -1}, {+1, -1, +1}}, {{+1, +1, -1}, {+1, +1, +1}},
    };
    Vector_AddNb(layer, 12);
    for (const auto& e : edges)
        Vector_Add(layer, first + CornerIndex(request, e[0]), first + CornerIndex(request, e[1]), 0, nullptr, 0, 1);

    int made = layer->iNbObject > objects;
    if (made)
        MeasureLastObject(layer, line, size);
    return made;
}

// Runs the calculator once and adds whichever packages the flags ask for. True means the
// computation went through, not that an object was made.
bool Packaging_ComputeBoxes(LAYER* layer, const float* points, int count, int flags, BESTUVFRAME* frame)
{
    if (!layer || !points || count <= 0)
        return false;
    char hullLine[200] = "", boxLine[100] = "";
    HULLREQUEST request;
    // Zeroed so that the release step can tell arrays that were filled in from those that were
    // not.
    std::memset(&request, 0, sizeof request);
    request.flags = flags;
    request.points = const_cast<float*>(points);
    request.pointCount = count;
    // The clipboard is not cleared here: it changes only when a report is put on it (the mapping frame request
    // and a failed computation leave it as it was).
    if (!GetConvexHull(&request))
        return false;
    auto release = [&]() {
        if (request.hullVertices)
            AllocPtr2_(&request.hullVertices, 0, 0);
        if (request.hullTriangles)
            AllocPtr2_(&request.hullTriangles, 0, 0);
        if (request.corners)
            AllocPtr2_(&request.corners, 0, 0);
    };
    // The exact calculator can signal a solid it could not box by zero extents, so the result is
    // checked before the layer is touched. One missing part fails the whole request: a hull with
    // triangles is still refused if a box was asked for too and all extents are zero or NaN.
    if (request.calculator == HULL_EXACT) {
        bool flat = true;
        for (float h : request.halfExtent)
            if (h != 0 && !std::isnan(h))
                flat = false;
        if (((flags & PACK_SOFT) && request.hullTriangleCount == 0) || ((flags & (PACK_HARD | PACK_UVFRAME)) && flat)) {
            release();
            return false;
        }
    }
    int objectsBefore = layer->iNbObject;
    if (flags & PACK_SOFT)
        Packaging_AddSoftPackage(layer, &request, hullLine, sizeof hullLine);
    if (flags & PACK_HARD) {
        int longColour = Palette_GetNearestPaletteIndex(hPalette, &AxisRGBColor[0]);
        Packaging_AddHardPackage(layer, &request, longColour, boxLine, sizeof boxLine);
    }
    if ((flags & PACK_UVFRAME) && frame)
        Packaging_ComputeFrame(&request, frame);
    release();
    // Counted before the group object is created, so it covers the packages alone. A request for
    // just the mapping frame ends here, with no report.
    int made = layer->iNbObject - objectsBefore;
    if (made <= 0)
        return true;
    Selection_Free(layer);
    char report[200];
    if (made == 1) {
        Object_AddToSelection(layer, layer->iNbObject - 1, 0);
        std::snprintf(report, sizeof report, "%s", (flags & PACK_HARD) ? boxLine : hullLine);
        PutStringToScrap(report);
    } else {
        // Two packages are joined under a PACK object and the hierarchy is rebuilt; their report
        // goes to the notebook, while the clipboard is emptied.
        for (int o = objectsBefore; o < layer->iNbObject; ++o)
            Object_AddToSelection(layer, o, 0);
        Object_CreateFromSelection(layer, "PACK", 0, 0);
        Object_DeleteHierarchy(layer);
        Object_RebuildHierarchyOfLayer(layer);
        ObjectManager_ResetNeeded(0xFFFF);
        std::snprintf(report, sizeof report, "%s%s", hullLine, boxLine);
        plat::ClipboardClear();
    }
    NoteBook_ActivatePane(nullptr, 2);
    NoteBook_DisplayText(nullptr, report, 1, 1);
    ForwardMessage(HWND_APPLICATION, kEventClassMZLT, 2, 379, 0, 0);
    ObjectManager_ResetNeeded(4);
    char done[64];
    std::snprintf(done, sizeof done, "Job done by %s",
                  request.calculator == HULL_FAST ? "Fast Calculator" : "Slow Calculator\n");
    NoteBook_DisplayText(nullptr, done, 1, 1);
    SBAR_Action(0x801000, 2, done, 0, &COLOR_TIPYELLOW, 0, nullptr);
    return true;
}

// Pools the selected nodes of all layers in range into one point set, while the packages go into
// the given layer alone. With nothing selected it returns true and leaves the frame unwritten.
bool Packaging_ComputeSelectionBoxes(LAYER* layer, int flags, BESTUVFRAME* frame)
{
    std::vector<float> points;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || !l->selNode.pList)
            continue;
        for (int k = 0; k < l->selNode.iNb; ++k) {
            int n = l->selNode.pList[k];
            // Selection entries that do not index a node of their layer are skipped.
            if (n < 0 || n >= l->iNbNode)
                continue;
            points.push_back(l->pNode[n].x);
            points.push_back(l->pNode[n].y);
            points.push_back(l->pNode[n].z);
        }
    }
    if (points.empty())
        return true;
    if (Packaging_ComputeBoxes(layer, points.data(), int(points.size() / 3), flags, frame))
        return true;
    Sound(11);
    MessageBox(hwndDraw, LS(901), LS(545), 0x82A1);
    return false;
}

void Packaging_Command(int command)
{
    int flags = command == 892 ? (PACK_SOFT | PACK_HARD) : command == 893 ? PACK_SOFT : command == 894 ? PACK_HARD : 0;
    if (!flags || !pLayerCur)
        return;
    // Recorded before the layer changes. The result of the next call is not needed, as it reports
    // its own failure to the user.
    Undo_AddToUndo(pLayerCur->iNum, 1, command, 1, 47);
    Packaging_ComputeSelectionBoxes(pLayerCur, flags, nullptr);
    RedrawWindow(hwndDraw, nullptr, 0, 14);
}
