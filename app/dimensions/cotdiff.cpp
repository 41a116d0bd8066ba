/*
 * Turns the reference length carried by a linear dimension into points of the model. One path
 * takes two dimensions that share a node, builds the triangle over their other two ends and either
 * moves the shared node or adds a one-node object. The other path walks the selected dimensions
 * and adds two nodes and an object for each one that qualifies. Both read nodes through nodeOf,
 * work in the axes of the last shown view, and get their target from idealLayer, which must run
 * before any node is added because it also makes the undo record.
 */
#include "dimensions/cotdiff.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "dimensions/cotation.h"
#include "dimensions/cotops.h"
#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "managers/objectmanager.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/xmath.h"
#include "panels/grid.h"
#include "view/projection.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/stddlg.h"
#include "windowing/strings.h"
#include "windowing/window.h"

int32_t iLayerOfIdealPoints = 0;

namespace {

struct P3 {
    double v[3];
};

// The horizontal, vertical and third axes of the plane of the view.
void planeAxes(int* h, int* v, int* w)
{
    // The clamp gives a view outside the three planes the nearest plane index, so the axes are set
    // in every case and flThirdCote, indexed the same way further down, stays within three
    // entries.
    switch (std::clamp(Model_PlaneIndexOfView(iLastShow), 0, 2)) {
        case 1: *h = 1, *v = 2, *w = 0; break;
        case 2: *h = 0, *v = 2, *w = 1; break;
        default: *h = 0, *v = 1, *w = 2; break;
    }
}

bool nodeOf(const LAYER* l, int32_t index, P3* p)
{
    // The mask drops the bits that are not part of the index. The comparison is unsigned, so a
    // damaged index ends as a large number and is refused here rather than read beyond the node
    // array.
    const uint32_t i = uint32_t(index) & COT_NODEINDEX;
    if (!l || !l->pNode || i >= uint32_t(l->iNbNode))
        return false;
    const NODE& n = l->pNode[i];
    *p = {{n.x, n.y, n.z}};
    return true;
}

// The layer of the ideal points: asked, made when missing (its creation recorded), then recorded for the nodes,
// objects and selection it receives. Null when cancelled or when it cannot be made.
LAYER* idealLayer()
{
    if (StdDlg_DialogMain(1, LS(883), LS(884), STDDLG_INT, &iLayerOfIdealPoints, -1, 0, 1999) == 2)
        return nullptr;
    LAYER* l = LAY_GetPtr(iLayerOfIdealPoints);
    if (!l) {
        l = LAY_Create(iLayerOfIdealPoints, 1, 1);
        if (!l)
            return nullptr;
        Undo_AddToUndo(l->iNum, 1, 563, 1, 0);
    }
    // This record is made for a new layer as well as for an existing one, and before the caller
    // adds its first node. Code that adds to the layer must therefore run after this function has
    // returned.
    Undo_AddToUndo(l->iNum, 1, 394, 1, 41);
    return l;
}

// The messages' owner: the window with the focus in full-screen mode, else the main window.
HWND messageOwner()
{
    return pCurPov && pCurPov->iWindowMode == 322 ? plat::FrontWindow() : hwndMain;
}

// A new object owning a copy of the node list (the name made unique in the layer).
void newObject(LAYER* l, const char* name, const int32_t* nodes, int count)
{
    // The object takes over the cloned list when Object_Add succeeds. When it fails the list still
    // belongs to this function and is freed here.
    if (auto* list = static_cast<int32_t*>(CloneMemoryBlock(nodes, count * int(sizeof(int32_t)))))
        if (!Object_Add(l, name, list, count, 0, 1, 1, 0))
            FreeDDEPtr(list);
}

bool addNode(LAYER* l, const P3& p, int32_t* index)
{
    if (!Node_Add2(l, float(p.v[0]), float(p.v[1]), float(p.v[2]), nullptr))
        return false;
    *index = l->iNbNode - 1;
    return true;
}

// The two ideal ends of a qualifying dimension; false when it has none.
bool idealEnds(const LAYER* l, const COTATION* d, double r, P3* n1, P3* n2)
{
    P3 a, b;
    if (!nodeOf(l, d->piNode[0], &a) || !nodeOf(l, d->piNode[1], &b))
        return false;
    int h, v, w;
    planeAxes(&h, &v, &w);
    switch (d->iType) {
        case COT_HORIZONTAL:
        case COT_VERTICAL: {
            const int axis = d->iType == COT_HORIZONTAL ? h : v;
            const bool aHigher = a.v[axis] > b.v[axis];
            const P3& hi = aHigher ? a : b;
            const P3& lo = aHigher ? b : a;
            *n1 = lo, *n2 = hi;
            // Each end is placed as if the other one stayed. With ends at 0 and 100 along the axis
            // and r = 90, n1 goes to 100 - 90 = 10 and n2 to 0 + 90 = 90; their other two
            // coordinates are kept.
            n1->v[axis] = hi.v[axis] - r;
            n2->v[axis] = lo.v[axis] + r;
            return true;
        }
        case COT_ALIGNED: {
            const double dx = b.v[0] - a.v[0], dy = b.v[1] - a.v[1], dz = b.v[2] - a.v[2];
            const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (!(len > 0))
                return false;   // coincident ends have no direction
            // The ends are measured along the line itself. With a at 0, b at 100 and r = 90, n1
            // lands at 90 and n2 at 10, so here n1 is the place for b, the reverse of the
            // horizontal and vertical case.
            for (int i = 0; i < 3; ++i) {
                const double e = (b.v[i] - a.v[i]) / len;
                n1->v[i] = a.v[i] + r * e;
                n2->v[i] = b.v[i] - r * e;
            }
            return true;
        }
        case COT_DIRECTION: {
            if (!d->pData)
                return false;
            const float* p = d->pData->dir.flDirA;
            const float* q = d->pData->dir.flDirB;
            const double du = double(q[h]) - p[h], dv = double(q[v]) - p[v], dl = std::hypot(du, dv);
            if (!(dl > 0))
                return false;
            // m is the length of a-b as seen along the direction. Scaling the whole vector by r /
            // m gives that projection the length r while the points stay on the line a-b: for b -
            // a = (30, 40), a horizontal direction and r = 15, m is 30 and n1 is a + (15, 20).
            const double m = std::fabs(((b.v[h] - a.v[h]) * du + (b.v[v] - a.v[v]) * dv) / dl);
            if (!(m > 0))
                return false;   // both ends project on one point of the direction
            for (int i = 0; i < 3; ++i) {
                n1->v[i] = a.v[i] + r / m * (b.v[i] - a.v[i]);
                n2->v[i] = b.v[i] + r / m * (a.v[i] - b.v[i]);
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

int Cotation_HaveCommonPoints(const COTATION* a, const COTATION* b)
{
    if (!a || !b || a->iNbNode <= 0 || b->iNbNode <= 0 || !a->piNode || !b->piNode)
        return 0;
    int n = 0;
    // Every pair is counted, so repeated nodes count again: {3, 5} against {5, 5} gives 2.
    for (int i = 0; i < a->iNbNode; ++i)
        for (int j = 0; j < b->iNbNode; ++j)
            n += a->piNode[i] == b->piNode[j];
    return n;
}

bool Cotation_ResolveDifferential(COTATION* A, COTATION* B, double referenceA, double referenceB, bool addObject)
{
    LAYER* l = pLayerCur;
    if (!l || !A || !B || A->iNbNode < 2 || B->iNbNode < 2 || !A->piNode || !B->piNode)
        return false;
    // The first match decides which node is shared. Two dimensions over the same two nodes also
    // match, but then p and q are one point, d is 0 and the triangle test below refuses them.
    const int32_t a0 = A->piNode[0], a1 = A->piNode[1], b0 = B->piNode[0], b1 = B->piNode[1];
    int32_t shared, pi, qi;
    if (a0 == b0)
        shared = a0, pi = a1, qi = b1;
    else if (a0 == b1)
        shared = a0, pi = a1, qi = b0;
    else if (a1 == b0)
        shared = a1, pi = a0, qi = b1;
    else if (a1 == b1)
        shared = a1, pi = a0, qi = b0;
    else
        return false;
    P3 s, p, q;
    if (!nodeOf(l, shared, &s) || !nodeOf(l, pi, &p) || !nodeOf(l, qi, &q))
        return false;
    int h, v, w;
    planeAxes(&h, &v, &w);
    const float d = float(std::hypot(q.v[h] - p.v[h], q.v[v] - p.v[v]));
    const float dA = float(referenceA), dB = float(referenceB);
    float c[2][3];
    // A flat triangle is refused too: with d = 50, references 30 and 40 pass, while 10 and 40 fail
    // because their sum only reaches 50. The test stands first, so the triangulation is not called
    // with such lengths.
    const bool triangle = !(d + dB <= dA || d + dA <= dB || dA + dB <= d || dA == 0 || dB == 0 || d == 0);
    if (!triangle || !Math_VectorTriangulation(float(q.v[0]), float(q.v[1]), float(q.v[2]), float(p.v[0]),
                                               float(p.v[1]), float(p.v[2]), dA, dB, &c[0][0], &c[0][1],
                                               &c[0][2], &c[1][0], &c[1][1], &c[1][2])) {
        Sound(1);
        MessageBox(messageOwner(), LS(452), LS(7), 33);
        return false;
    }
    const int plane = std::clamp(Model_PlaneIndexOfView(iLastShow), 0, 2);
    // Both candidates get the same third coordinate, so it adds the same amount to both distances
    // and the choice below depends on the plane of the view alone.
    c[0][w] = c[1][w] = flThirdCote[plane];
    auto dist = [&](const float* k) {
        return std::sqrt((k[0] - s.v[0]) * (k[0] - s.v[0]) + (k[1] - s.v[1]) * (k[1] - s.v[1]) +
                         (k[2] - s.v[2]) * (k[2] - s.v[2]));
    };
    const float* chosen = dist(c[1]) < dist(c[0]) ? c[1] : c[0];
    if (!addObject) {
        // The undo record comes before the node is overwritten, and the screen position is
        // recomputed right after it, so that the redraw uses the new place.
        Undo_AddToUndo(l->iNum, 1, 673, 1, 33);
        NODE& n = l->pNode[uint32_t(shared) & COT_NODEINDEX];
        n.x = chosen[0], n.y = chosen[1], n.z = chosen[2];
        Model_GetScreenCoord(&n.x, nullptr, &rectDrawWin);
    } else {
        LAYER* ideal = idealLayer();
        if (!ideal)
            return false;
        int32_t index;
        if (addNode(ideal, {{chosen[0], chosen[1], chosen[2]}}, &index))
            newObject(ideal, "Ideal", &index, 1);
    }
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 14);
    File_FileNeedSave(1);
    return true;
}

bool Cotation_CreateDifferentialIdealPoints()
{
    LAYER* ideal = idealLayer();
    if (!ideal)
        return false;
    static const char* const kNames[4] = {"Ideal_H[%.0f]", "Ideal_V[%.0f]", "Ideal_R[%.0f]", "Ideal_P[%.0f]"};
    for (int slot = iFirstLayer; slot <= iLastLayer; ++slot) {
        LAYER* l = pLayer ? pLayer[slot] : nullptr;
        if (!l)
            continue;
        for (int k = 0; k < l->selCotation.iNb; ++k) {
            const int i = l->selCotation.pList[k];
            if (i < 0 || i >= l->iNbCotation)
                continue;
            const COTATION* d = &l->pCotation[i];
            double display = 0, model = 0;
            P3 n1, n2;
            // The type range is tested first because the type later indexes the four names in
            // kNames.
            if (d->iType < COT_HORIZONTAL || d->iType > COT_DIRECTION || d->iNbNode != 2 || !d->piNode ||
                !Cotation_HasADifferentialValue(d, &display, &model) || !idealEnds(l, d, model, &n1, &n2)) {
                Sound(2);
                continue;
            }
            char name[100];
            // The name shows the display value while the geometry uses the model value. For type 0
            // and a display value of 1234.6 the name is Ideal_H[1235].
            std::snprintf(name, sizeof name, kNames[d->iType], display);
            int32_t list[2];
            if (addNode(ideal, n1, &list[0]) && addNode(ideal, n2, &list[1]))
                newObject(ideal, name, list, 2);
        }
    }
    ObjectManager_ResetNeeded(0xffff);
    File_FileNeedSave(1);
    return true;
}
