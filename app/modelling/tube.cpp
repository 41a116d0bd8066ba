/*
 * Sweeps the selected nodes of one layer along a path of vectors and builds the rings, links and
 * facets of a tube from them. The path is first walked into a list of nodes and distances; then
 * each ring is made by duplicating the previous one, sliding it onto the plane of the next path
 * node, and applying only the change in scale and twist. Links and facets come last and find their
 * nodes by arithmetic, which relies on each duplication appending one node per profile node. The
 * settings are globals that the dialog loads and, on OK, stores together.
 */
#include "modelling/tube.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "drawing/drawwin.h"
#include "managers/objectmanager.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "modelling/dialogrun.h"
#include "modelling/pathdup.h"
#include "modelling/sweep.h"
#include "panels/linestyle.h"
#include "shell/metrics.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/seltransform.h"
#include "windowing/editfield.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "windowing/window.h"

uint8_t bTubage_Dim = 0, bTubage_DimLin = 1, bTubage_Rot = 0, bTubage_RotLin = 1, bTubage_Clic = 0,
        bTubage_Aligne = 0, bTubage_SelectifProfil = 0, bTubage_SelectifParcours = 0, bTubage_Liaison = 1,
        bTubage_Facette = 1, bTubage_Facette3 = 1;
float flTubage_SX = 1, flTubage_SY = 1, flTubage_SZ = 1, flTubage_AnglePar = 0;

namespace {

struct V3 {
    double x = 0, y = 0, z = 0;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(V3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(V3 a) { return std::sqrt(dot(a, a)); }
V3 at(const NODE& n) { return {n.x, n.y, n.z}; }

// A node carries a marker: an object of that layer whose node list is that single node.
bool marked(const LAYER* l, int node)
{
    for (int o = 0; o < l->iNbObject; ++o)
        if (l->pObject[o].iNbNode == 1 && l->pObject[o].pNodeList && l->pObject[o].pNodeList[0] == node)
            return true;
    return false;
}

// Position is an index into the selection, not a node number; an index outside it, such as -1,
// gives the centroid instead. After a duplication the selection is the new ring, so the same
// position then finds the matching copy.
V3 referenceOf(const LAYER* l, int position)
{
    const SELLIST& s = l->selNode;
    if (position >= 0 && position < s.iNb)
        return at(l->pNode[s.pList[position]]);
    V3 sum;
    for (int k = 0; k < s.iNb; ++k)
        sum = sum + at(l->pNode[s.pList[k]]);
    return s.iNb > 0 ? sum * (1.0 / s.iNb) : sum;
}

constexpr const char* kFactorRefused =
    "The final scale factors must be above 0: the rings would shrink to nothing on the way and the tube could not "
    "be built.";

// Settings that give every ring finite nodes: with scaling on, final factors above 0 (a factor reaching 0 leaves
// nothing to scale the next ring from).
bool settingsUsable()
{
    for (float f : {flTubage_SX, flTubage_SY, flTubage_SZ})
        if (bTubage_Dim && !(f > 0 && std::isfinite(f)))
            return false;
    return !bTubage_Rot || std::isfinite(flTubage_AnglePar);
}

double scaleFactor(double target, double t)
{
    if (!bTubage_Dim)
        return 1;
    if (bTubage_DimLin)
        return (target - 1) * t + 1;
    return target >= 1 ? (target - 1) * t * t + 1 : (target - 1) * (t > 0 ? std::sqrt(t) : 0) + 1;
}

void rotateAxis(double& a, double& b, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle), x = a, y = b;
    a = x * c - y * s;
    b = x * s + y * c;
}

}  // namespace

void Selection_Tubage(LAYER* layer, LAYER* path, int start, LAYER* ref, int refNode)
{
    // Serves the refusals that come after the hourglass and bIgnoreResetNeeded have been set: both
    // must be put back on the way out.
    auto refuse = [] {
        Hourglass(0, 0);
        bIgnoreResetNeeded = 0;
        Sound(1);
    };
    if (!settingsUsable()) {
        Sound(1);
        MessageBox(hwndMain, kFactorRefused, LS(7), MB_ONEBUTTON);
        return;
    }
    Hourglass(1, 1);
    bIgnoreResetNeeded = 1;
    if (!layer || !path || start < 0 || start >= path->iNbNode || layer->selNode.iNb <= 0)
        return refuse();
    // The walk, marking the visited nodes: it ends at a node with no further neighbour, or on a node already
    // visited (a closed path, its closing edge included).
    const int first = Path_Neighbour(path, start, -1);
    if (first < 0 || Path_Neighbour(path, first, start) < 0)
        return refuse();
    // The node flags serve as visit marks here; one left over from elsewhere would make the walk
    // end early as if the path were closed.
    Node_SetFlag(path, -1, 0);
    Node_SetFlag(path, start, 1);
    std::vector<int> nodes{start};
    bool closed = false;
    for (int prev = start, cur = first;;) {
        // The node goes into the list before its mark is tested, so a closed path ends with the
        // repeated node: a square gives 0, 1, 2, 3, 0 and four edges.
        nodes.push_back(cur);
        if (Node_GetFlag(path, cur)) {
            closed = true;
            break;
        }
        Node_SetFlag(path, cur, 1);
        const int next = Path_Neighbour(path, cur, prev);
        if (next < 0)
            break;
        prev = cur, cur = next;
    }
    const int edges = int(nodes.size()) - 1;
    // Distance from the start to each listed node; divided by the total it drives scale and twist,
    // so segments of 3 and 1 give 0.75 and 1 rather than equal steps.
    std::vector<double> travelled(nodes.size(), 0);
    for (int k = 1; k <= edges; ++k)
        travelled[size_t(k)] = travelled[size_t(k) - 1] +
                               length(at(path->pNode[nodes[size_t(k)]]) - at(path->pNode[nodes[size_t(k) - 1]]));
    const double total = travelled[size_t(edges)];
    if (bTubage_Clic == 1) {
        bool found = false;
        for (int k = 0; ref == layer && k < layer->selNode.iNb; ++k)
            found = found || layer->selNode.pList[k] == refNode;
        if (!found)
            return refuse();
    }
    // The profile in increasing node order: ring k holds the copy of profile node i at n0 + (k - 1) m + map[i].
    SELLIST& sel = layer->selNode;
    std::sort(sel.pList, sel.pList + sel.iNb);
    sel.iNb = int(std::unique(sel.pList, sel.pList + sel.iNb) - sel.pList);
    const std::vector<int32_t> profile(sel.pList, sel.pList + sel.iNb);
    const int n0 = layer->iNbNode, m = int(profile.size());
    std::vector<int> map(size_t(n0), INT_MAX);
    // Looked up after the sort, because sorting changes each node's place in the selection.
    int position = -1;
    for (int k = 0; k < m; ++k) {
        map[size_t(profile[size_t(k)])] = k;
        if (bTubage_Clic == 1 && profile[size_t(k)] == refNode)
            position = k;
    }
    // The profile's edges, each turned to run along its chain: the bands of a ring all face one way, the closing
    // edge of a closed profile's band too.
    SWEEPPROFILE chains;
    Sweep_Profile(layer, layer->iNbVector, false, {}, &chains);
    if (bTubage_Aligne == 1) {
        const V3 d = at(path->pNode[start]) - referenceOf(layer, position);
        Selection_Translate(float(d.x), float(d.y), float(d.z));
    }
    for (int l = iFirstLayer; pLayer && l <= iLastLayer; ++l)
        if (pLayer[l] && pLayer[l] != layer)
            Node_SelectionFree(pLayer[l]);
    const double targets[3] = {flTubage_SX, flTubage_SY, flTubage_SZ};
    // Scale and twist already present in the copied ring: factors of 1.5 and then 2 mean the
    // second ring is divided by 1.5 before it is multiplied by 2.
    double fPrev[3] = {1, 1, 1}, thetaPrev = 0;
    const double turn = double(flTubage_AnglePar) * 0.017453292519943295;
    int rings = 0;
    for (int k = 1; k <= edges; ++k) {
        const V3 prev = at(path->pNode[nodes[size_t(k) - 1]]), cur = at(path->pNode[nodes[size_t(k)]]);
        const V3 d = cur - prev;
        const double dl = length(d);
        if (!(dl > 0))
            continue;  // a zero-length segment gives no direction: no ring there
        const V3 uIn = d * (1 / dl);
        V3 uOut = uIn;
        // On a path that closes on its start, the last node looks ahead to nodes[1], so its ring
        // is mitred for the first edge; an open path has nothing ahead and its last ring is square
        // to the final segment.
        const int nextIndex = k < edges ? nodes[size_t(k) + 1] : closed ? nodes[1] : -1;
        if (nextIndex >= 0) {
            const V3 e = at(path->pNode[nextIndex]) - cur;
            if (length(e) > 0)
                uOut = e * (1 / length(e));
        }
        // The sum of two unit vectors points midway between them, which makes it the normal of the
        // mitre plane: for a turn from x to y it is (0.707, 0.707, 0).
        V3 b = uIn + uOut;
        b = length(b) > 1e-9 ? b * (1 / length(b)) : uIn;  // a path turning back keeps the segment's plane
        // The copies become the selection and start out exactly on the previous ring. If
        // duplication fails, the rings made so far are still linked and skinned below.
        if (!Selection_Duplicate(nullptr, bTubage_Liaison == 1))
            break;
        // Counts the rings actually made; skipped segments make it smaller than k, so node numbers
        // must be derived from it.
        ++rings;
        // Marks the ring's own vectors for removal after the loop unless this path node carries a
        // marker.
        if (bTubage_SelectifParcours == 1 && !marked(path, nodes[size_t(k)]))
            Vector_FlagBySelection(0);
        const V3 r1 = referenceOf(layer, position) + d;
        const double t = total > 0 ? travelled[size_t(k)] / total : 0;
        double f[3];
        for (int i = 0; i < 3; ++i)
            f[i] = scaleFactor(targets[i], t);
        for (int i = 0; i < sel.iNb; ++i) {
            NODE& n = layer->pNode[sel.pList[i]];
            const V3 p = at(n);
            // How far along d the node travels to meet the plane through r1 with normal b. With d
            // = (10, 0, 0), a turn from x to y and a node 2 up in y from the reference, it is 0.8:
            // the node moves 8 and ends 2 short in x, which lies on the mitre.
            const double lambda = (dot(b, r1) - dot(b, p)) / dot(b, d);
            const V3 q = p + d * lambda - r1;
            n.x = float(r1.x + q.x / fPrev[0] * f[0]);
            n.y = float(r1.y + q.y / fPrev[1] * f[1]);
            n.z = float(r1.z + q.z / fPrev[2] * f[2]);
        }
        for (int i = 0; i < 3; ++i)
            fPrev[i] = f[i];
        if (bTubage_Rot == 1) {
            // The progressive twist grows with the square of the way travelled, turning the way its sign says.
            const double theta = total > 0 ? (bTubage_RotLin ? travelled[size_t(k)] * turn / total
                                                             : std::copysign(std::pow(std::sqrt(std::fabs(turn)) /
                                                                                          total * travelled[size_t(k)],
                                                                                      2),
                                                                             turn))
                                            : 0;
            // The twist is about b: two turns, about x and then y, bring b onto the z axis, the
            // twist is done in x and y, and the turns are undone in reverse order. A turn is
            // skipped when both its coordinates are 0, as they define no angle.
            const bool aboutX = b.z != 0 || b.y != 0;
            const double alpha = aboutX ? std::atan2(b.y, b.z) : 0;
            V3 bb = b;
            if (aboutX)
                bb.z = b.z * std::cos(alpha) + b.y * std::sin(alpha);
            const bool aboutY = bb.x != 0 || bb.z != 0;
            const double beta = aboutY ? std::atan2(bb.x, bb.z) : 0;
            for (int i = 0; i < sel.iNb; ++i) {
                NODE& n = layer->pNode[sel.pList[i]];
                double x = n.x - r1.x, y = n.y - r1.y, z = n.z - r1.z;
                if (aboutX)
                    rotateAxis(y, z, alpha);
                if (aboutY)
                    rotateAxis(x, z, beta);
                rotateAxis(x, y, theta - thetaPrev);
                if (aboutY)
                    rotateAxis(x, z, -beta);
                if (aboutX)
                    rotateAxis(y, z, -alpha);
                n.x = float(x + r1.x), n.y = float(y + r1.y), n.z = float(z + r1.z);
            }
            thetaPrev = theta;
        }
    }
    // Each flagged vector is selected by its two ends and then deleted. This comes before the
    // links are added, so they cannot be caught by it, and it has to leave the nodes in place for
    // copy() to find them.
    if (bTubage_SelectifParcours == 1) {
        Selection_Free(nullptr);
        for (int v = 0; v < layer->iNbVector; ++v)
            if (layer->pVector[v].dwStyle & VEC_FLAGGED) {
                layer->pVector[v].dwStyle &= ~uint32_t(VEC_FLAGGED);
                Selection_AddNode(layer, layer->pVector[v].iNode1, 0, 0, 1);
                Selection_AddNode(layer, layer->pVector[v].iNode2, 0, 0, 1);
            }
        Vector_DelSelection();
    }
    // With n0 = 100 and m = 4, the profile node at place 2 has its copies at 102, 106 and 110 in
    // rings 1 to 3.
    auto copy = [&](int node, int ring) { return n0 + (ring - 1) * m + map[size_t(node)]; };
    if (bTubage_Liaison == 1)
        for (int i : profile) {
            if (bTubage_SelectifProfil == 1 && !marked(layer, i))
                continue;
            Vector_Add(layer, i, copy(i, 1), 0, nullptr, 1, 0);
            for (int k = 1; k < rings; ++k)
                Vector_Add(layer, copy(i, k), copy(i, k + 1), 0, nullptr, 1, 0);
        }
    if (bTubage_Facette == 1 && rings > 0)
        for (const auto& [i, j] : chains.edges) {
            // Edges with an end outside the profile, or on a node added by the sweep, have no
            // copies to join.
            if (i >= n0 || j >= n0 || map[size_t(i)] == INT_MAX || map[size_t(j)] == INT_MAX)
                continue;
            // The first band joins the original profile to ring 1; its corners go along the edge
            // and back along the copy, so the chain's direction sets the facing.
            Facet_Add4ou23(layer, 1, iFrontColor, uint32_t(i), uint32_t(j), uint32_t(copy(j, 1)),
                           uint32_t(copy(i, 1)), nullptr, 0, 0, bTubage_Facette3);
            for (int k = 1; k < rings; ++k)
                Facet_Add4ou23(layer, 1, iFrontColor, uint32_t(copy(i, k)), uint32_t(copy(j, k)),
                               uint32_t(copy(j, k + 1)), uint32_t(copy(i, k + 1)), nullptr, 0, 0, bTubage_Facette3);
        }
    Selection_Free(nullptr);
    if (rings > 0 && Selection_AddNodeNb(layer, rings * m))
        for (int n = n0; n < n0 + rings * m && n < layer->iNbNode; ++n)
            layer->selNode.pList[layer->selNode.iNb++] = n;
    if (iSelMode == 1)
        Facet_CheckSelection();
    Model_CalculLayerGeometryExtrema(layer, 0);
    Model_Calcul(5, &rectDrawWin);
    // Cleared first, so the flag is down when the reset is requested.
    bIgnoreResetNeeded = 0;
    ObjectManager_ResetNeeded(0xffff);
    Hourglass(0, 0);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
}

// ---- The dialog: 3 scaling, 8/9 linear or progressive, 10 to 12 the factors, 13 twist, 15/16 linear or progressive,
// 17 the angle, 19/20 reference by click or centroid, 21 align, 22 and 23 the marker rules, 24 links, 25 facets,
// 26/27 triangles or quadrangles.

namespace {

void tubeStates(HWND d)
{
    const bool scale = Button_GetCheck(d, 3) == 1, twist = Button_GetCheck(d, 13) == 1,
               facets = Button_GetCheck(d, 25) == 1;
    for (int item = 8; item <= 12; ++item)
        Button_SetState(d, item, scale);
    for (int item : {15, 16, 17})
        Button_SetState(d, item, twist);
    Button_SetState(d, 26, facets);
    Button_SetState(d, 27, facets);
}

plat::OSStatus tubeHandler(plat::HandlerCall*, plat::Event& e, void*)
{
    if (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    HWND d = plat::GetControlWindow(DialogRun_Control(e));
    const int item = DialogItemOfControlEvent(d, e);
    for (int pair : {8, 15, 19, 26})
        if (item == pair || item == pair + 1)
            CheckRadioButton(d, pair, 2, item);
    if (item == 3 || item == 13 || item == 25) {
        tubeStates(d);
    } else if (item == 1) {
        const bool scale = Button_GetCheck(d, 3) == 1;
        double factors[3], angle = 0;
        for (int k = 0; k < 3; ++k) {
            // The factors must evaluate even with scaling off; only their sign test depends on it.
            // Nothing is stored until the angle has been read too, so a refused field leaves all
            // settings as they were.
            if (!Edit_GetFloat(d, 10 + k, &factors[k], 1, 1))
                return plat::noErr;
            if (scale && !(factors[k] > 0 && std::isfinite(factors[k]))) {
                MessageBox(d, kFactorRefused, LS(7), MB_ONEBUTTON);
                UTIL_BlinkField(d, GETDITEM(d, 10 + k), 5);
                return plat::noErr;
            }
        }
        if (!Edit_GetFloat(d, 17, &angle, 1, 1))
            return plat::noErr;
        auto on = [d](int i) { return uint8_t(Button_GetCheck(d, i) == 1 ? 1 : 0); };
        bTubage_Dim = on(3), bTubage_DimLin = on(8);
        flTubage_SX = float(factors[0]), flTubage_SY = float(factors[1]), flTubage_SZ = float(factors[2]);
        bTubage_Rot = on(13), bTubage_RotLin = on(15), flTubage_AnglePar = float(angle);
        bTubage_Clic = on(19), bTubage_Liaison = on(24), bTubage_Aligne = on(21);
        bTubage_SelectifProfil = on(22), bTubage_SelectifParcours = on(23);
        bTubage_Facette = on(25), bTubage_Facette3 = on(26);
        UTIL_EndModalDialog(d, 1);
    } else if (item == 2) {
        UTIL_EndModalDialog(d, 2);
    }
    return plat::noErr;
}

}  // namespace

// Failure to load the dialog gives the same 2 as Cancel.
int Tubage_DialogMain()
{
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Tubage", "Dialog236", &d))
        return 2;
    Button_SetCheck(d, 3, bTubage_Dim);
    CheckRadioButton(d, 8, 2, bTubage_DimLin ? 8 : 9);
    Edit_SetFloat(d, 10, flTubage_SX, 1, 8);
    Edit_SetFloat(d, 11, flTubage_SY, 1, 8);
    Edit_SetFloat(d, 12, flTubage_SZ, 1, 8);
    Button_SetCheck(d, 13, bTubage_Rot);
    CheckRadioButton(d, 15, 2, bTubage_RotLin ? 15 : 16);
    Edit_SetFloat(d, 17, flTubage_AnglePar, 1, 8);
    CheckRadioButton(d, 19, 2, bTubage_Clic ? 19 : 20);
    Button_SetCheck(d, 21, bTubage_Aligne);
    Button_SetCheck(d, 22, bTubage_SelectifProfil);
    Button_SetCheck(d, 23, bTubage_SelectifParcours);
    Button_SetCheck(d, 24, bTubage_Liaison);
    Button_SetCheck(d, 25, bTubage_Facette);
    CheckRadioButton(d, 26, 2, bTubage_Facette3 ? 26 : 27);
    tubeStates(d);
    return DialogRun_Modal(d, tubeHandler, nullptr, GETDITEM(d, 10), false);
}
