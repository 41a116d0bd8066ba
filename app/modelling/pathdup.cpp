/*
 * Walks a chain of vectors into a node list, then duplicates the selection once per edge, moving
 * and turning the nodes that are selected after the duplicate. The walk is finished and tested
 * before the selection or the model is touched. Positions accumulate: a pass starts from where the
 * one before it left the selection. The dialog at the end fills the two settings that the
 * duplication reads.
 */
#include "modelling/pathdup.h"

#include <cmath>
#include <vector>

#include "drawing/drawwin.h"
#include "managers/objectmanager.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "modelling/dialogrun.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/seltransform.h"
#include "windowing/sound.h"

uint8_t bDupliquerParcours_Clic = 0;
uint8_t bDupliquerParcours_Aligne = 0;

namespace {

// The selection's reference point: its node at `position` in click mode, else the centroid.
void reference(const LAYER* l, int position, double r[3])
{
    r[0] = r[1] = r[2] = 0;
    const SELLIST& s = l->selNode;
    if (position >= 0 && position < s.iNb) {
        const NODE& n = l->pNode[s.pList[position]];
        r[0] = n.x, r[1] = n.y, r[2] = n.z;
        return;
    }
    for (int k = 0; k < s.iNb; ++k) {
        const NODE& n = l->pNode[s.pList[k]];
        r[0] += n.x, r[1] += n.y, r[2] += n.z;
    }
    if (s.iNb > 0)
        for (int i = 0; i < 3; ++i)
            r[i] /= s.iNb;
}

}  // namespace

int Path_Neighbour(const LAYER* l, int node, int except)
{
    unsigned char restart = 1;
    for (int other = Vector_NodeInVector(l, node, &restart); other >= 0; other = Vector_NodeInVector(l, node, &restart))
        if (other != except)
            return other;
    return -1;
}

// On the chain 4-7-9 the triple (-1, 4, 7) becomes (4, 7, 9) and gives 1, then (7, 9, -1) and
// gives 0. A current node of -1 is never looked up.
int Selection_Parcour(const LAYER* path, int* previous, int* current, int* next)
{
    *previous = *current;
    *current = *next;
    *next = *current >= 0 ? Path_Neighbour(path, *current, *previous) : -1;
    return *next >= 0;
}

void Selection_DupliquerParcours(LAYER* layer, LAYER* path, int start, LAYER* ref, int refNode)
{
    // Common exit for refusals: it takes back the hourglass and the reset flag set just below.
    auto refuse = [] {
        bIgnoreResetNeeded = 0;
        Hourglass(0, 0);
        Sound(1);
    };
    Hourglass(1, 1);
    bIgnoreResetNeeded = 1;
    if (!layer || !path || start < 0 || start >= path->iNbNode || layer->selNode.iNb <= 0)
        return refuse();
    // The walk: at least two edges, and an end met before as many edges as the path layer has nodes.
    std::vector<int> nodes{start};
    int first = Path_Neighbour(path, start, -1);
    if (first < 0 || Path_Neighbour(path, first, start) < 0)
        return refuse();
    nodes.push_back(first);
    for (int previous = -1, current = start, next = first; Selection_Parcour(path, &previous, &current, &next);) {
        // An open chain without repeats holds at most iNbNode nodes, so a longer list means the
        // walk has come round. A ring of three gives 0, 1, 2, 0 and is then refused; without this
        // test the walk would not end.
        if (int(nodes.size()) > path->iNbNode)
            return refuse();
        nodes.push_back(next);
    }
    const int edges = int(nodes.size()) - 1;
    // A place in the selection list, not a node index, so that reference() finds the matching node
    // again in the list left by each duplicate. It stays -1 for the centroid.
    int position = -1;
    if (bDupliquerParcours_Clic == 1) {
        if (ref != layer)
            return refuse();
        for (int k = 0; k < layer->selNode.iNb; ++k)
            if (layer->selNode.pList[k] == refNode)
                position = k;
        if (position < 0)
            return refuse();
    }
    const int first0 = layer->iNbNode;
    // The original itself moves here. Without alignment the copies keep the starting offset from
    // the path, since the loop below adds segment differences only.
    if (bDupliquerParcours_Aligne == 1) {
        double r[3];
        reference(layer, position, r);
        const NODE& s = path->pNode[start];
        Selection_Translate(float(s.x - r[0]), float(s.y - r[1]), float(s.z - r[2]));
    }
    // Only this layer's selection is copied.
    for (int l = iFirstLayer; pLayer && l <= iLastLayer; ++l)
        if (pLayer[l] && pLayer[l] != layer)
            Node_SelectionFree(pLayer[l]);
    double halfBefore = 0;
    for (int k = 1; k <= edges; ++k) {
        if (!Selection_Duplicate())
            break;
        // Taken after the duplicate: when path and layer are the same, references taken earlier
        // would dangle if the node table moved.
        const NODE &prev = path->pNode[nodes[size_t(k) - 1]], &cur = path->pNode[nodes[size_t(k)]];
        const double dx = double(cur.x) - prev.x, dy = double(cur.y) - prev.y, dz = double(cur.z) - prev.z;
        double r[3];
        reference(layer, position, r);
        float aIn = float(std::atan2(dy, dx)), aOut = aIn;
        // The last node has no outgoing segment, so its own turn is zero and the last copy just
        // completes the turn of the corner before it.
        if (k < edges) {
            const NODE& next = path->pNode[nodes[size_t(k) + 1]];
            aOut = float(std::atan2(double(next.y) - cur.y, double(next.x) - cur.x));
        }
        // atan2 jumps from pi to -pi around the negative x direction. With 3.0 in and -3.0 out,
        // the second becomes 3.283 and the turn 0.283 instead of -6.0.
        if ((aIn < 0) != (aOut < 0) && std::fabs(aIn) > 1.5707964f && std::fabs(aOut) > 1.5707964f)
            (aIn < 0 ? aIn : aOut) += 6.2831855f;
        // East, then north: the copy at the corner turns by 45 degrees and the next one, on a
        // straight run, by the remaining 45.
        const double half = (double(aOut) - aIn) / 2, phi = halfBefore + half;
        const double rx = r[0] + dx, ry = r[1] + dy, c = std::cos(phi), s = std::sin(phi);
        const SELLIST& sel = layer->selNode;
        for (int i = 0; i < sel.iNb; ++i) {
            NODE& n = layer->pNode[sel.pList[i]];
            // rx and ry are the reference after the move, so x and y are the node's offset from
            // the reference before it.
            const double x = n.x + dx - rx, y = n.y + dy - ry;
            n.x = float(x * c - y * s + rx);
            n.y = float(x * s + y * c + ry);
            n.z = float(n.z + dz);
        }
        halfBefore = half;
    }
    // Also reached when a duplicate failed: the copies made up to then stay and end up selected,
    // without the original.
    Selection_Free(nullptr);
    if (layer->iNbNode > first0 && Selection_AddNodeNb(layer, layer->iNbNode - first0))
        for (int n = first0; n < layer->iNbNode; ++n)
            layer->selNode.pList[layer->selNode.iNb++] = n;
    if (iSelMode == 1)
        Facet_CheckSelection();
    Model_CalculLayerGeometryExtrema(layer, 0);
    Model_Calcul(5, &rectDrawWin);
    Hourglass(0, 0);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
    bIgnoreResetNeeded = 0;
    ObjectManager_ResetNeeded(0xffff);
}

// ---- The dialog: 4 reference by click, 5 the centroid, 6 align on the start.

namespace {

plat::OSStatus pathHandler(plat::HandlerCall*, plat::Event& e, void*)
{
    if (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    HWND d = plat::GetControlWindow(DialogRun_Control(e));
    const int item = DialogItemOfControlEvent(d, e);
    if (item == 4 || item == 5) {
        CheckRadioButton(d, 4, 2, item);
    } else if (item == 1) {
        // Written on OK alone, so Cancel keeps the settings as they were.
        bDupliquerParcours_Clic = Button_GetCheck(d, 4) == 1 ? 1 : 0;
        bDupliquerParcours_Aligne = Button_GetCheck(d, 6) == 1 ? 1 : 0;
        UTIL_EndModalDialog(d, 1);
    } else if (item == 2) {
        UTIL_EndModalDialog(d, 2);
    }
    return plat::noErr;
}

}  // namespace

int DupliquerParcours_DialogMain()
{
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_DupliquerParcours", "Dialog241", &d))
        return 2;
    CheckRadioButton(d, 4, 2, bDupliquerParcours_Clic ? 4 : 5);
    Button_SetCheck(d, 6, bDupliquerParcours_Aligne);
    return DialogRun_Modal(d, pathHandler, nullptr, nullptr, false);
}
