/*
 * Brings selected nodes onto a plane along one direction, and lengthens selected vectors until
 * they reach a plane. The projection first makes the selection hold what has to move, either the
 * nodes themselves or a copy read back from a block, then shifts those nodes, and only afterwards
 * joins old and new nodes with links and facets. The lengthening sorts the selected nodes by side
 * of the plane, then works on the vectors whose two ends share a side. Both passes skip locked
 * layers and refresh a layer's extrema once its nodes are in place.
 */
#include "modelling/projection.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "managers/objectmanager.h"
#include "model/bloc.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "model/xmath.h"
#include "modelling/cutplane.h"
#include "modelling/sweep.h"
#include "panels/linestyle.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/planes.h"
#include "view/projection.h"
#include "view/selection.h"
#include "windowing/sound.h"

int Selection_ProjectionSurUnPlan(int command)
{
    // Without a valid current projection nothing is touched, and the result is still 1, since 0 is
    // kept for a copy that could not be read.
    if (!pProj || iNbProj <= 0 || iNumCurProj < 0 || iNumCurProj >= iNbProj)
        return 1;
    const PROJ& proj = pProj[iNumCurProj];
    const XYZ* q = proj.pts;
    // Only the line along D matters, because a node and the node plus D are just two points on it.
    // With D = (0, 0, 10) and the plane z = 0, a node at (3, 4, 7) lands on (3, 4, 0).
    const double D[3] = {double(q[3].x) - q[4].x, double(q[3].y) - q[4].y, double(q[3].z) - q[4].z};
    Hourglass(1, 1);
    if (command == 433)
        bProj_Projection = 1, bProj_Liaison = 0, iProj_Facette = -1;
    else if (command == 895)
        bProj_Projection = 0, bProj_Liaison = 0, iProj_Facette = -1;
    else if (command == 896)
        bProj_Projection = 1, bProj_Liaison = 1, iProj_Facette = bFacetTriangle ? 3 : 4;
    int ok = 1;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer && ok; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->selNode.iNb <= 0 || (l->wFlags & LAYER_LOCKED))
            continue;
        // Links and facets need two sets of nodes to join, so these options have no effect when
        // the nodes themselves are moved.
        const bool joined = bProj_Projection && (bProj_Liaison || iProj_Facette != -1);
        const int32_t n0 = l->iNbNode, v0 = l->iNbVector;
        SWEEPPROFILE profile;
        if (bProj_Projection) {
            // The profile has to be taken while the selection is still the original one, because
            // the copy read back below takes its place.
            Sweep_Profile(l, v0, joined, {}, &profile);
            int32_t* bloc = Sweep_WriteSelection(l);
            if (!bloc)
                continue;
            BLOCPARAM p;
            Sweep_ReadParam(&p, bloc, false);
            p.selectResult = 1;
            ok = Sweep_ReadCopy(l, &p);
            // Released before the result is tested, so a failed read does not keep the block
            // allocated.
            AllocPtr2_(&bloc, 0, 0);
            LAY_SetPointCount();
            if (!ok)
                break;
        }
        // After a copy the selection holds the new nodes and the originals stay put; otherwise it
        // holds the nodes to move.
        for (int i = 0; i < l->selNode.iNb; ++i) {
            NODE& node = l->pNode[l->selNode.pList[i]];
            float x, y, z;
            if (Math_IntersectionDroitePlan(q[0].x, q[0].y, q[0].z, q[1].x, q[1].y, q[1].z, q[2].x, q[2].y, q[2].z,
                                            node.x, node.y, node.z, node.x + D[0], node.y + D[1], node.z + D[2], &x,
                                            &y, &z))
                node.x = x, node.y = y, node.z = z;
        }
        Model_CalculLayerGeometryExtrema(l, 0);
        if (joined) {
            // The copy is found from n0, the node count before it was read, and counts as a single
            // step.
            if (bProj_Liaison)
                Sweep_Links(l, profile, n0, 1);
            if (iProj_Facette != -1)
                Sweep_Bands(l, profile, n0, 1, iProj_Facette == 3 ? 3 : 4);
        }
        if (iSelMode == 1)
            Facet_CreateSelectionWithNodeSelection();
    }
    Hourglass(0, 1);
    return ok;
}

int Vector_ProlongateToPlane(LAYER* layer, int vector, float x0, float y0, float z0, float x1, float y1, float z1,
                             float x2, float y2, float z2, const double normal[3], double minusDistance)
{
    if (!layer || vector < 0 || vector >= layer->iNbVector)
        return 0;
    const int a = layer->pVector[vector].iNode1, b = layer->pVector[vector].iNode2;
    const NODE A = layer->pNode[a], B = layer->pNode[b];
    // Signed distances of the two ends from the plane. For the plane z = 0 and ends at z = 2 and z
    // = 5 they are 2 and 5, so the new vector starts at the first end. An end at exactly 0 is
    // refused below, as the vector already touches the plane.
    const double sa = normal[0] * A.x + normal[1] * A.y + normal[2] * A.z + minusDistance;
    const double sb = normal[0] * B.x + normal[1] * B.y + normal[2] * B.z + minusDistance;
    if (!((sa > 0 && sb > 0) || (sa < 0 && sb < 0)))
        return 0;
    float x, y, z;
    if (!Math_IntersectionDroitePlan(x0, y0, z0, x1, y1, z1, x2, y2, z2, A.x, A.y, A.z, B.x, B.y, B.z, &x, &y, &z))
        return 0;
    const int nearer = std::fabs(sa) < std::fabs(sb) ? a : b;  // the second end on a tie
    if (!Node_AddLone(layer, x, y, z, 0))
        return 0;
    // The lone node is taken to be the layer's last one, so no other node may be added in between.
    const int node = layer->iNbNode - 1;
    Vector_Add(layer, nearer, node, 0, nullptr, 0, 0);
    Model_CalculNode(layer, node);
    return 1;
}

void Selection_ProlongateVectorsToPlane(const PLAN* plan)
{
    double n[3], d = 0;
    if (!plan || !Plane_Equation(plan, n, &d)) {
        Sound(1);
        return;
    }
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->selNode.iNb < 2 || LAY_IsLocked(l))
            continue;
        // One side per node, with unselected nodes left at PLANESIDE_NONE. It must be filled
        // before the selection is freed, since it is then the only record of what was selected.
        std::vector<int32_t> marks(size_t(l->iNbNode), PLANESIDE_NONE);
        for (int i = 0; i < l->selNode.iNb; ++i) {
            const int node = l->selNode.pList[i];
            if (node >= 0 && node < l->iNbNode)
                marks[size_t(node)] = Plane_Side(n, d, l->pNode[node].x, l->pNode[node].y, l->pNode[node].z);
        }
        Node_SelectionFree(l);
        // The count is frozen because the loop adds vectors itself, and their new nodes have no
        // entry in marks.
        const int vectors = l->iNbVector;
        for (int v = 0; v < vectors; ++v) {
            const int32_t ma = marks[size_t(l->pVector[v].iNode1)], mb = marks[size_t(l->pVector[v].iNode2)];
            // Equal marks are not enough: two unselected ends, or two ends on the plane, also
            // match and must be left out. The distance is negated because the callee adds it to
            // the dot product.
            if (ma != PLANESIDE_NONE && ma != PLANESIDE_ON && ma == mb)
                Vector_ProlongateToPlane(l, v, plan->origin.x, plan->origin.y, plan->origin.z, plan->axis1.x,
                                         plan->axis1.y, plan->axis1.z, plan->axis2.x, plan->axis2.y, plan->axis2.z, n,
                                         -d);
        }
        Model_CalculLayerGeometryExtrema(l, 0);
    }
}
