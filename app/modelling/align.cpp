/*
 * Moves the selected nodes of unlocked layers onto given coordinates, onto the line through two
 * clicked points, or onto the drawing grid. The operations walk the layers from iFirstLayer to
 * iLastLayer, write the node coordinates in place (the line variant can add projected nodes
 * instead) and refresh a layer's extrema once its nodes are done. The model recalculation and the
 * redraw follow after the last layer. For given coordinates a modal dialog first fills in values
 * and flags, and nothing moves unless it is accepted.
 */
#include "modelling/align.h"

#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/xmath.h"
#include "modelling/dialogrun.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"

namespace {
// A layer that passes has at least one selected entry, which Selection_SnapOnGrid relies on when
// it reads pList[0].
bool aligns(const LAYER* l) { return l && l->selNode.iNb > 0 && l->selNode.pList && !(l->wFlags & LAYER_LOCKED); }
}  // namespace

// A coordinate changes only where its flag is exactly 1: with bx 1, by and bz 0 and x 5, a node at
// (1, 2, 3) goes to (5, 2, 3). Recalculating the model and redrawing are left to the caller.
void Selection_AlignOnCote(uint8_t bx, uint8_t by, uint8_t bz, float x, float y, float z)
{
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!aligns(l))
            continue;
        for (int k = 0; k < l->selNode.iNb; ++k) {
            const int n = l->selNode.pList[k];
            if (n < 0 || n >= l->iNbNode)
                continue;
            if (bx == 1)
                l->pNode[n].x = x;
            if (by == 1)
                l->pNode[n].y = y;
            if (bz == 1)
                l->pNode[n].z = z;
        }
        Model_CalculLayerGeometryExtrema(l, 0);
    }
}

// Mode 0 moves the nodes themselves; another mode leaves them and adds a node at each projected
// point.
void Selection_AlignOnDir(uint8_t mode)
{
    // Copies, so the line stays the same for the whole run whatever the calls below do to clic.
    const CLICKNODE p1 = clic[0], p2 = clic[1];
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!aligns(l))
            continue;
        for (int k = 0; k < l->selNode.iNb; ++k) {
            const int n = l->selNode.pList[k];
            if (n < 0 || n >= l->iNbNode)
                continue;
            const NODE& node = l->pNode[n];
            float x, y, z;
            if (!Math_ProjectionOrthoPointSurDroite(node.x, node.y, node.z, p1.x, p1.y, p1.z, p2.x, p2.y, p2.z, &x, &y,
                                                    &z))
                return;
            if (mode == 0) {
                l->pNode[n].x = x, l->pNode[n].y = y, l->pNode[n].z = z;
                continue;
            }
            if (!Node_Add(l, x, y, z, n, INT32_MAX, INT32_MAX, INT32_MAX, 0))
                return;
            // The new node is the last of the layer; it takes the old one's place in the
            // selection, which so ends up on the projected nodes.
            l->selNode.pList[k] = l->iNbNode - 1;
        }
        Model_CalculLayerGeometryExtrema(l, 0);
        LAY_SetPointCount();
    }
    Model_Calcul(5, &rectDrawWin);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
}

// ---- The alignment dialog: items 3 to 5 the values, 6 to 8 whether each applies.

namespace {

// Points at the caller's variables, so the handler delivers its results directly. Index k ties a
// value to item 3 + k and its flag to item 6 + k: y is index 1, items 4 and 7.
struct AlignState {
    float* values[3];
    uint8_t* flags[3];
};

plat::OSStatus alignHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    if (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    auto* st = static_cast<AlignState*>(user);
    HWND d = plat::GetControlWindow(DialogRun_Control(e));
    const int item = DialogItemOfControlEvent(d, e);
    if (item == 1) {
        // All three fields are read before anything is stored, so a field that fails leaves the
        // caller's values untouched and the dialog open.
        double v[3];
        for (int k = 0; k < 3; ++k)
            if (!Edit_GetFloat(d, 3 + k, &v[k], 1, 1))
                return plat::noErr;
        for (int k = 0; k < 3; ++k) {
            *st->values[k] = float(v[k]);
            *st->flags[k] = Button_GetCheck(d, 6 + k) == 1 ? 1 : 0;
        }
        UTIL_EndModalDialog(d, 1);
    } else if (item == 2) {
        UTIL_EndModalDialog(d, 2);
    }
    return plat::noErr;
}

}  // namespace

// The arguments supply the starting values and receive the result. A null pointer or a dialog that
// cannot be loaded gives 2, the same code as cancelling.
int AlignCote_DialogMain(float* x, uint8_t* bx, float* y, uint8_t* by, float* z, uint8_t* bz)
{
    HWND d = nullptr;
    if (!x || !bx || !y || !by || !z || !bz || !UTIL_GetDialogFromNIB("VRKNib_AlignCote", "Dialog248", &d))
        return 2;
    AlignState st{{x, y, z}, {bx, by, bz}};
    for (int k = 0; k < 3; ++k) {
        Edit_SetFloat(d, 3 + k, *st.values[k], 1, 8);
        Button_SetCheck(d, 6 + k, *st.flags[k] ? 1 : 0);
    }
    return DialogRun_Modal(d, alignHandler, &st, GETDITEM(d, 3), false);
}

int Selection_AlignCote()
{
    // The flags last from one call to the next, but are updated only after acceptance; the
    // coordinates start afresh from the first clicked point.
    static uint8_t bX = 0, bY = 0, bZ = 0;
    float x = clic[0].x, y = clic[0].y, z = clic[0].z;
    uint8_t fx = bX, fy = bY, fz = bZ;
    if (AlignCote_DialogMain(&x, &fx, &y, &fy, &z, &fz) != 1)
        return 0;
    bX = fx, bY = fy, bZ = fz;
    Selection_AlignOnCote(bX, bY, bZ, x, y, z);
    Model_Calcul(5, &rectDrawWin);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
    return 1;
}

void Selection_SnapOnGrid(uint8_t mode)
{
    // Works on a copy of the coordinates, so the node keeps its old position until the caller
    // stores the answer.
    auto snapped = [](const NODE& n) {
        float p[5] = {n.x, n.y, n.z, n.xs, n.ys};
        DRAW_GetCloserNodeOnGrid(p, 0);
        return XYZ{p[0], p[1], p[2]};
    };
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!aligns(l))
            continue;
        const SELLIST& sel = l->selNode;
        if (mode == 1) {
            for (int k = 0; k < sel.iNb; ++k) {
                NODE& n = l->pNode[sel.pList[k]];
                const XYZ p = snapped(n);
                n.x = p.x, n.y = p.y, n.z = p.z;
            }
        } else {
            // Only the first selected node is snapped here, and the others follow by its shift: if
            // it goes from x 1.25 to 1, a node at 3.5 goes to 3.25, on the grid or not.
            NODE& first = l->pNode[sel.pList[0]];
            const XYZ p = snapped(first);
            const float before[3] = {first.x, first.y, first.z}, after[3] = {p.x, p.y, p.z};
            float shift[3] = {0, 0, 0};
            shift[XX] = after[XX] - before[XX];
            shift[YY] = after[YY] - before[YY];
            first.x = p.x, first.y = p.y, first.z = p.z;
            for (int k = 1; k < sel.iNb; ++k) {
                // A repeated entry for the first node is passed over, since that node is already
                // in place and would be shifted a second time.
                if (sel.pList[k] == sel.pList[0])
                    continue;
                NODE& n = l->pNode[sel.pList[k]];
                n.x += shift[0], n.y += shift[1], n.z += shift[2];
            }
        }
        Model_CalculLayerGeometryExtrema(l, 0);
    }
    Model_Calcul(5, &rectDrawWin);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
}
