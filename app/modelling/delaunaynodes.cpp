/*
 * Builds triangle facets, and on request edge vectors, over the nodes of one layer seen in a flat
 * view. Delaunay_MakeDelaunay asks the user, opens an undo step and hands the selection to
 * Delaunay_TriangulateNodes, which projects the nodes and passes bare coordinate pairs to
 * Delaunay_TriangulatePoints. The triangles come back as positions in that list of pairs, and a
 * table turns them into node numbers again. Old facets are dropped only once new triangles exist,
 * so a hopeless set of points costs the layer nothing.
 */
#include "modelling/delaunaynodes.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <climits>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "drawing/drawwin.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/model.h"
#include "model/vector.h"
#include "panels/linestyle.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "view/selection.h"
#include "viewpoints/pov.h"
#include "windowing/msgbox.h"
#include "documents/filestate.h"
#include "platform/alerts.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "view/undo.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_with_info_2<int32_t, Kernel>;
using Tds = CGAL::Triangulation_data_structure_2<Vb>;
using Triangulation = CGAL::Delaunay_triangulation_2<Kernel, Tds>;

// The two model axes of the view's plane: XY for views 1 and 6, YZ for 2 and 7, XZ for 3 and 8, else the last
// orthographic plane.
void planeAxes(int* h, int* v)
{
    // The pair also settles which way the facets face. A triangle counter-clockwise in (h, v) has
    // its right-hand normal towards +Z in XY, +X in YZ and -Y in XZ.
    switch (Model_PlaneIndexOfView(iLastShow)) {
    case 1: *h = 1, *v = 2; break;
    case 2: *h = 0, *v = 2; break;
    default: *h = 0, *v = 1; break;
    }
}

}  // namespace

bool Delaunay_TriangulatePoints(const std::vector<double>& xy, std::vector<int32_t>* triangles)
{
    triangles->clear();
    const size_t n = xy.size() / 2;
    std::vector<std::pair<Kernel::Point_2, int32_t>> points;
    points.reserve(n);
    // A NaN or infinite coordinate would break the geometric tests, so such a point is left out.
    // The others keep their original number i: if point 1 of 4 is skipped, the triangles still
    // speak of 0, 2 and 3.
    for (size_t i = 0; i < n; ++i)
        if (std::isfinite(xy[2 * i]) && std::isfinite(xy[2 * i + 1]))
            points.emplace_back(Kernel::Point_2(xy[2 * i], xy[2 * i + 1]), int32_t(i));
    Triangulation t;
    try {
        t.insert(points.begin(), points.end());
    } catch (...) {
        return false;
    }
    // The dimension stays below 2 for no point, a single point or points all on one line, where
    // there are no finite faces to read.
    if (t.dimension() < 2)
        return false;
    triangles->reserve(size_t(t.number_of_faces()) * 3);
    // Only finite faces are walked, because CGAL also keeps faces joined to an artificial infinite
    // vertex, which has no point number.
    for (auto f = t.finite_faces_begin(); f != t.finite_faces_end(); ++f)
        for (int k = 0; k < 3; ++k)
            triangles->push_back(f->vertex(k)->info());
    return true;
}

int Delaunay_TriangulateNodes(LAYER* layer, const std::vector<int32_t>* nodes, bool makeVectors)
{
    if (!layer)
        return 0;
    int h = 0, v = 1;
    planeAxes(&h, &v);
    // With nodes {4, 9, 12} the triangle 0, 2, 1 means nodes 4, 12, 9. Numbers outside the layer
    // are dropped here, so the later accesses to pNode and drop stay in range.
    std::vector<int32_t> map;  // point number -> node
    if (nodes) {
        for (int32_t n : *nodes)
            if (n >= 0 && n < layer->iNbNode)
                map.push_back(n);
    } else {
        map.resize(size_t(layer->iNbNode));
        for (int i = 0; i < layer->iNbNode; ++i)
            map[size_t(i)] = i;
    }
    std::vector<double> xy(map.size() * 2);
    for (size_t i = 0; i < map.size(); ++i) {
        const NODE& p = layer->pNode[map[i]];
        const float c[3] = {p.x, p.y, p.z};
        xy[2 * i] = c[h], xy[2 * i + 1] = c[v];
    }
    std::vector<int32_t> triangles;
    // Nothing is removed before the triangulation is known to give something.
    if (!Delaunay_TriangulatePoints(xy, &triangles) || triangles.empty())
        return 0;
    const size_t count = triangles.size() / 3;
    // Room is asked for while the old facets are still there, so a refusal at this point returns
    // with them untouched. It is asked for again after the removal, before the first Facet_Add.
    if (!Facet_AddNb(layer, int(count)))
        return 0;
    if (nodes) {
        // One entry per node of the layer: its own number for a node that stays as it is, INT_MAX
        // for a node whose facets must go. With 4 nodes and node 2 given, the table is 0, 1,
        // INT_MAX, 3.
        std::vector<int32_t> drop(size_t(layer->iNbNode));
        for (int i = 0; i < layer->iNbNode; ++i)
            drop[size_t(i)] = i;
        for (int32_t n : map)
            drop[size_t(n)] = INT_MAX;
        Facet_DelNode(layer, drop.data(), -1);
    } else {
        Facet_DisposeHandle(layer);
    }
    if (!Facet_AddNb(layer, int(count)))
        return 0;
    std::unordered_set<uint64_t> edges;
    // An edge has no direction here: the smaller number goes into the high half, so (7, 3) and (3,
    // 7) give the same key.
    auto key = [](int32_t a, int32_t b) {
        if (a > b)
            std::swap(a, b);
        return (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
    };
    std::vector<std::pair<int32_t, int32_t>> newEdges;
    // The vectors already in the layer are entered first, so an edge that has one gets no second.
    if (makeVectors)
        for (int i = 0; i < layer->iNbVector; ++i)
            edges.insert(key(layer->pVector[i].iNode1, layer->pVector[i].iNode2));
    int made = 0;
    for (size_t t = 0; t < count; ++t) {
        const int32_t a = map[size_t(triangles[3 * t])], b = map[size_t(triangles[3 * t + 1])],
                      c = map[size_t(triangles[3 * t + 2])];
        // Neighbouring triangles share an edge, and only the first insertion of its key succeeds.
        // Two triangles with a common side thus ask for five vectors, not six.
        if (makeVectors)
            for (auto [p, q] : {std::pair{a, b}, std::pair{c, b}, std::pair{a, c}})
                if (edges.insert(key(p, q)).second)
                    newEdges.emplace_back(p, q);
        made += Facet_Add(layer, 1, iFrontColor, 3, uint32_t(a), uint32_t(b), uint32_t(c), 0, nullptr, 1, 0);
    }
    // The vectors wait until their number is known, so that room is asked for once. If it is
    // refused the facets stay and the result still counts them.
    if (!newEdges.empty() && Vector_AddNb(layer, int(newEdges.size())))
        for (auto [p, q] : newEdges)
            Vector_Add(layer, p, q, 0, nullptr, 0, 1);
    return made;
}

int Delaunay_MakeDelaunay(LAYER* layer)
{
    if (!layer)
        return 0;
    // Over the front window when the view fills the screen, else over the main window.
    HWND over = (pCurPov && pCurPov->iWindowMode == 322 && plat::FrontWindow()) ? plat::FrontWindow() : hwndMain;
    // The buttons name what they make; Cancel (and Escape) changes nothing.
    plat::AlertSpec spec = MessageBox_Spec(LS(552), LS(551), MB_THREEBUTTONS | 0x10);
    spec.buttons = {plat::MacRomanToUtf8(LS(3898)), plat::MacRomanToUtf8(LS(3899)), plat::MacRomanToUtf8(LS(62))};
    spec.defaultButton = 1;
    spec.cancelButton = 3;
    spec.owner = over && plat::IsValidWindow(over) ? over : nullptr;
    const int answer = plat::RunAlert(spec);
    // Answer 1 makes facets and vectors, answer 2 facets alone. Every other answer leaves before
    // the undo step is opened.
    if (answer != 1 && answer != 2)
        return 0;
    // The undo step is taken once the user has chosen to triangulate, and given back when nothing was made.
    const int wasChanged = bFileNeedSave;
    // The count is read before the step is added, so that UNDO_SettleStep can be told where this
    // command began.
    const uint64_t begun = UNDO_StepsBegun();
    Undo_AddToUndo(layer->iNum, 1, 446, 0, 39);
    Hourglass(1, 1);
    // The selection is copied, so the list being worked on does not depend on the layer's own list
    // while facets are removed and added.
    std::vector<int32_t> selected;
    const bool some = layer->selNode.iNb > 0;
    if (some)
        selected.assign(layer->selNode.pList, layer->selNode.pList + layer->selNode.iNb);
    const int made = Delaunay_TriangulateNodes(layer, some ? &selected : nullptr, answer == 1);
    Hourglass(0, 1);
    if (!UNDO_SettleStep(pUndoSystem, begun, made == 0))
        File_FileNeedSave(wasChanged);
    if (made == 0) {
        Sound(2);
        MessageBox(hwndMain,
                   "Nothing to triangulate: the nodes must give at least three distinct points that are not all "
                   "on one line in the plane of the view.",
                   LS(551), MB_ONEBUTTON);
        return 0;
    }
    Model_Calcul(5, &rectDrawWin);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
    if (iSelMode == 1 && some) {
        Facet_CreateSelectionWithNodeSelection();
        Selection_Draw(-1);
    }
    return 1;
}
