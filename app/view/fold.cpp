/*
 * Turns parts of the model from one plane frame to another, swaps node coordinates between
 * orthographic views, and finds the node nearest a screen place. The frame-to-frame turns rest on
 * FrameTurn, which reduces a frame to three axis rotations that can be run forwards or backwards.
 * Model_Rabat is a toggle: folding leaves the way back in unRabat, and the next call reads it to
 * unfold. The transposer dialog picks a source and a target view, records undo for a layer before
 * permuting it, and then sends the command of the target view.
 */
#include "view/fold.h"

#include <cmath>
#include <cstring>

#include "dimensions/cotops.h"
#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "drawing/ghost.h"
#include "model/layer.h"
#include "model/xmath.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/planes.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/messages.h"
#include "windowing/sound.h"

// Decides which way the next Model_Rabat goes, and changes there once nodes, planes and
// projections have been turned. The plane name below is written when a fold begins and stays after
// the unfolding.
unsigned char bRabat = 0;
char szRabatPlanName[40] = "";

namespace {

// The frame that unfolds the model: the image of the world's XY frame while folded.
PLAN unRabat = {80, "", {0, 0, 0}, {1, 0, 0}, {1, 1, 0}};

// Which test decides that a rotation may be left out. For a normal of (0, 0, -1), Fold sees ny ==
// 0 and skips the first turn, while Frame and Angle make a half turn.
enum class SkipRule { Fold, Frame, Angle };

// Three rotations that bring a frame's first axis onto x and its normal onto z.
struct FrameTurn {
    bool use[3] = {false, false, false};
    double a[3] = {0, 0, 0};  // the angles as applied: a1, a2, a3
    // A rotation that is skipped keeps sine 0 and cosine 1. Entries 1 and 2 hold the sine of the
    // negated angle, so a[] and s[] differ in sign there.
    double s[3] = {0, 0, 0}, c[3] = {1, 1, 1};

    // u is the first axis and w any other direction in the plane. They need be neither unit length
    // nor at right angles, since only directions are used, but they must not be colinear or there
    // is no normal.
    FrameTurn(double ux, double uy, double uz, double wx, double wy, double wz, SkipRule rule)
    {
        // The normal is u x w, so swapping the two axes turns the frame over.
        double nx = wz * uy - wy * uz, ny = uz * wx - wz * ux, nz = wy * ux - uy * wx;
        double a1 = Math_DbAngleAvecOX(0, 0, nz, ny);
        use[0] = rule == SkipRule::Fold ? ny != 0 : rule == SkipRule::Frame ? !(nz > 0 && ny == 0) : a1 != 0;
        if (use[0]) {
            a[0] = a1;
            s[0] = std::sin(a1);
            c[0] = std::cos(a1);
            // The normal and first axis follow the turn, because the next angle is measured on the
            // turned frame. The turned ny is 0 and is not needed again.
            double nz1 = nz * c[0] + ny * s[0];
            double uy1 = uy * c[0] - uz * s[0], uz1 = uy * s[0] + uz * c[0];
            nz = nz1;
            uy = uy1;
            uz = uz1;
        }
        double a2 = Math_DbAngleAvecOX(0, 0, nz, nx);
        use[1] = rule == SkipRule::Angle ? a2 != 0 : nx != 0;
        if (use[1]) {
            a[1] = a2;
            s[1] = std::sin(-a2);
            c[1] = std::cos(a2);
            // uy is unchanged by a turn about y, and uz is not updated: the first axis now lies
            // across the normal, and the last angle needs just its x and y.
            ux = ux * c[1] + uz * s[1];
        }
        double a3 = Math_DbAngleAvecOX(0, 0, ux, uy);
        use[2] = rule == SkipRule::Fold ? uy != 0 : rule == SkipRule::Frame ? !(uy == 0 && ux > 0) : a3 != 0;
        if (use[2]) {
            a[2] = a3;
            s[2] = std::sin(-a3);
            c[2] = std::cos(a3);
        }
    }

    // The order x, y, z is fixed, as each angle was measured after the turns before it.
    // Coordinates must already be relative to the frame's origin.
    void apply(double& x, double& y, double& z) const
    {
        if (use[0]) {
            double y1 = y * c[0] - z * s[0], z1 = y * s[0] + z * c[0];
            y = y1, z = z1;
        }
        if (use[1]) {
            double x1 = z * s[1] + x * c[1], z1 = z * c[1] - x * s[1];
            x = x1, z = z1;
        }
        if (use[2]) {
            double x1 = x * c[2] - y * s[2], y1 = y * c[2] + x * s[2];
            x = x1, y = y1;
        }
    }

    // Undoes apply by running the opposite rotations in reverse order, z, y, x; the same use flags
    // keep the two matched.
    void inverse(double& x, double& y, double& z) const
    {
        if (use[2]) {
            double x1 = x * c[2] + y * s[2], y1 = y * c[2] - x * s[2];
            x = x1, y = y1;
        }
        if (use[1]) {
            double x1 = x * c[1] - z * s[1], z1 = z * c[1] + x * s[1];
            x = x1, z = z1;
        }
        if (use[0]) {
            double y1 = y * c[0] + z * s[0], z1 = z * c[0] - y * s[0];
            y = y1, z = z1;
        }
    }
};

// The origin is subtracted and not added back, so the frame's origin lands on the world's origin.
// The work is done in double and rounded to float once at the end.
void turnPoint(const FrameTurn& t, const XYZ& o, float& x, float& y, float& z)
{
    double px = double(x) - o.x, py = double(y) - o.y, pz = double(z) - o.z;
    t.apply(px, py, pz);
    x = float(px), y = float(py), z = float(pz);
}

void turnXYZ(const FrameTurn& t, const XYZ& o, XYZ& p) { turnPoint(t, o, p.x, p.y, p.z); }

}  // namespace

// Folding maps p to R(p - o), and unRabat's origin becomes R(-o), so unfolding gets p back apart
// from rounding. With no rotation and o = (10, 0, 0), the point (12, 0, 0) folds to (2, 0, 0) and
// unRabat's origin to (-10, 0, 0); unfolding gives 2 + 10 = 12.
void Model_Rabat()
{
    const PLAN* frame;
    if (!bRabat) {
        if (!pPlan || iNbPlan <= 0)
            Plan_Init();
        int cur = (iNumCurPlan >= 0 && iNumCurPlan < iNbPlan) ? iNumCurPlan : 0;
        frame = &pPlan[cur];
        std::memcpy(szRabatPlanName, frame->szName, sizeof szRabatPlanName);
        szRabatPlanName[sizeof szRabatPlanName - 1] = 0;
        // Set afresh at each fold, since the previous fold left its turned image here.
        unRabat = {80, "", {0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    } else {
        frame = &unRabat;
    }
    // A copy is needed: frame points into pPlan, whose entries are turned below, and a changed
    // origin would spoil the turns that follow it.
    PLAN f = *frame;
    // axis1 and axis2 are points, so the origin is taken off to get directions.
    double ux = double(f.axis1.x) - f.origin.x, uy = double(f.axis1.y) - f.origin.y, uz = double(f.axis1.z) - f.origin.z;
    double wx = double(f.axis2.x) - f.origin.x, wy = double(f.axis2.y) - f.origin.y, wz = double(f.axis2.z) - f.origin.z;
    // Colinear axes give no plane to fold onto; this leaves before a node or bRabat changes.
    if (Math_Colinear(ux, uy, uz, wx, wy, wz)) {
        Sound(1);
        return;
    }
    FrameTurn turn(ux, uy, uz, wx, wy, wz, SkipRule::Fold);
    Hourglass(1, 1);
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->iNbNode <= 0)
            continue;
        for (int i = 0; i < l->iNbNode; ++i)
            turnPoint(turn, f.origin, l->pNode[i].x, l->pNode[i].y, l->pNode[i].z);
        Model_CalculLayerGeometryExtrema(l, 0);
    }
    // The planes and projection points turn with the nodes, so they keep their place relative to
    // the model.
    for (int i = 0; i < iNbPlan; ++i) {
        turnXYZ(turn, f.origin, pPlan[i].origin);
        turnXYZ(turn, f.origin, pPlan[i].axis1);
        turnXYZ(turn, f.origin, pPlan[i].axis2);
    }
    for (int i = 0; i < iNbProj; ++i)
        for (XYZ& p : pProj[i].pts)
            turnXYZ(turn, f.origin, p);
    if (bRabat) {
        bRabat = 0;
    } else {
        bRabat = 1;
        // The world frame gets the same turn as the model and so becomes the frame that the next
        // call unfolds from.
        turnXYZ(turn, f.origin, unRabat.origin);
        turnXYZ(turn, f.origin, unRabat.axis1);
        turnXYZ(turn, f.origin, unRabat.axis2);
    }
    Model_Calcul(5, &rectDrawWin);
    Hourglass(0, 0);
    RedrawWindow(hwndDraw, nullptr, 0, 6);
    // A fold cannot be undone, and the journals recorded before it no longer match the model.
    UNDO_Reset(pUndoSystem);
}

// Unlike Model_Rabat, this adds the origin back, so the nodes turn about it in place, and it reads
// axis1 and axis2 as directions, not as points.
void Model_RabatNodeList(NODE* nodes, int count, const PLAN* frame)
{
    if (count < 1 || !nodes || !frame)
        return;
    const XYZ& o = frame->origin;
    FrameTurn t(frame->axis1.x, frame->axis1.y, frame->axis1.z, frame->axis2.x, frame->axis2.y, frame->axis2.z,
                SkipRule::Frame);
    for (int i = 0; i < count; ++i) {
        double x = double(nodes[i].x) - o.x, y = double(nodes[i].y) - o.y, z = double(nodes[i].z) - o.z;
        t.apply(x, y, z);
        nodes[i].x = float(o.x + x), nodes[i].y = float(o.y + y), nodes[i].z = float(o.z + z);
    }
}

// Reverses Model_RabatNodeList when given the same frame; both must use the same skip rule.
void Model_RabatBackNodeList(NODE* nodes, int count, const PLAN* frame)
{
    if (count < 1 || !nodes || !frame)
        return;
    const XYZ& o = frame->origin;
    FrameTurn t(frame->axis1.x, frame->axis1.y, frame->axis1.z, frame->axis2.x, frame->axis2.y, frame->axis2.z,
                SkipRule::Frame);
    for (int i = 0; i < count; ++i) {
        double x = double(nodes[i].x) - o.x, y = double(nodes[i].y) - o.y, z = double(nodes[i].z) - o.z;
        t.inverse(x, y, z);
        nodes[i].x = float(o.x + x), nodes[i].y = float(o.y + y), nodes[i].z = float(o.z + z);
    }
}

// Each selected node p goes to to + T⁻¹(S(p - so)). With su = x, sw = y, so = 0, to = (5, 0, 0),
// tu = y and tw = -x, the node (1, 0, 0) goes to (5, 1, 0). The model coordinates are replaced in
// place, so a node listed twice would move twice.
void Model_RotateToVector(const float* so, const float* su, const float* sw, const float* to, const float* tu,
                          const float* tw, unsigned char ghost, unsigned char extrema)
{
    FrameTurn S(su[0], su[1], su[2], sw[0], sw[1], sw[2], SkipRule::Frame);
    FrameTurn T(tu[0], tu[1], tu[2], tw[0], tw[1], tw[2], SkipRule::Frame);
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->selNode.iNb <= 0 || !l->selNode.pList)
            continue;
        for (int i = 0; i < l->selNode.iNb; ++i) {
            int n = l->selNode.pList[i];
            if (n < 0 || n >= l->iNbNode)
                continue;
            NODE& nd = l->pNode[n];
            double x = double(nd.x) - so[0], y = double(nd.y) - so[1], z = double(nd.z) - so[2];
            S.apply(x, y, z);
            T.inverse(x, y, z);
            float p[5] = {float(to[0] + x), float(to[1] + y), float(to[2] + z), 0, 0};
            // The ghost changes just the screen place, so every call starts again from the unmoved
            // model coordinates.
            if (ghost) {
                Model_GetScreenCoord(p, nullptr, &rectDrawWin);
                nd.xs = p[3];
                nd.ys = p[4];
            } else {
                nd.x = p[0], nd.y = p[1], nd.z = p[2];
            }
        }
        if (!ghost && extrema && l->iNbNode > 0)
            Model_CalculLayerGeometryExtrema(l, 0);
    }
}

void Model_RotateToVectorWithDims(const float* so, const float* su, const float* sw, const float* to,
                                  const float* tu, const float* tw)
{
    // The Angle rule makes a turn used exactly when its angle is not 0, which agrees with the skip
    // in the loop below.
    FrameTurn S(su[0], su[1], su[2], sw[0], sw[1], sw[2], SkipRule::Angle);
    FrameTurn T(tu[0], tu[1], tu[2], tw[0], tw[1], tw[2], SkipRule::Angle);
    // Six single rotations about the axes, as applied to the nodes: S's three, then T's inverses z, y, x.
    struct Step { int axis; double angle; };
    // The signs fit the plain rotation formulas below: S's second and third turns were stored with
    // negated sines, and T's turns are inverted.
    const Step steps[6] = {{0, S.a[0]}, {1, -S.a[1]}, {2, -S.a[2]}, {2, T.a[2]}, {1, T.a[1]}, {0, -T.a[0]}};
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->selNode.iNb <= 0 || !l->selNode.pList)
            continue;
        auto forSelected = [&](auto&& f) {
            for (int i = 0; i < l->selNode.iNb; ++i) {
                int n = l->selNode.pList[i];
                if (n >= 0 && n < l->iNbNode)
                    f(l->pNode[n]);
            }
        };
        forSelected([&](NODE& n) { n.x -= so[0], n.y -= so[1], n.z -= so[2]; });
        for (const Step& st : steps) {
            if (st.angle == 0)
                continue;
            // The layer's selected dimensions turn first, about the axis through S0.
            const double axis[3] = {st.axis == 0 ? 1.0 : 0.0, st.axis == 1 ? 1.0 : 0.0, st.axis == 2 ? 1.0 : 0.0};
            Cotation_FollowRotationInLayer(l, st.angle, so[0], so[1], so[2], so[0] + axis[0], so[1] + axis[1],
                                           so[2] + axis[2]);
            float sn = float(std::sin(st.angle)), cs = float(std::cos(st.angle));
            forSelected([&](NODE& n) {
                // The old coordinates are copied first, as the second assignment still needs the
                // value that the first one overwrites.
                float x = n.x, y = n.y, z = n.z;
                if (st.axis == 0) {
                    n.y = y * cs - z * sn;
                    n.z = y * sn + z * cs;
                } else if (st.axis == 1) {
                    n.x = x * cs + z * sn;
                    n.z = z * cs - x * sn;
                } else {
                    n.x = x * cs - y * sn;
                    n.y = y * cs + x * sn;
                }
            });
        }
        forSelected([&](NODE& n) { n.x += to[0], n.y += to[1], n.z += to[2]; });
    }
}

void Model_RotateFromOrtoViewToOrthoView(LAYER* layer, int s, int t)
{
    if (!layer || s == t || layer->iNbNode <= 0)
        return;
    // The layer's dimensions of the source view go to the target view first, their own geometry permuted.
    Cotation_FlipFromViewToView(layer, s, t);
    // Views 6, 7 and 8 share the permutations of 1, 2 and 3.
    auto plus = [](int v) { return v == 6 ? 1 : v == 7 ? 2 : v == 8 ? 3 : v; };
    int ps = plus(s), pt = plus(t);
    for (int i = 0; i < layer->iNbNode; ++i) {
        NODE& n = layer->pNode[i];
        float x = n.x, y = n.y, z = n.z;
        // Going 1 to 2 takes (1, 2, 3) to (3, 1, 2), and 2 to 1 brings it back. Between 1 and 3, y
        // and z are swapped, which is its own inverse.
        if (ps == 1 && pt == 2) {
            n.x = z, n.y = x, n.z = y;
        } else if (ps == 1 && pt == 3) {
            n.x = x, n.y = z, n.z = y;
        } else if (ps == 2 && t == 1) {
            n.x = y, n.y = z, n.z = x;
        } else if (ps == 3 && pt == 1) {
            n.x = x, n.y = z, n.z = y;
        }
    }
    Model_CalculLayerExtrema(layer);
    File_FileNeedSave(1);
}

// Returns 1 with the slot and index of the nearest node, however far away it is; on 0 the outputs
// are not written. Distances are compared squared, and on a tie the first node met wins.
int Model_GetClosestNode(int sx, int sy, int* outSlot, int* outNode, unsigned char matchFlag)
{
    double best = 0;
    bool found = false;
    const bool ghostMoves = DRAW_GhostMovesSelection();
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->iNbNode <= 0 || (l->wFlags & LAYER_VIEWCONEMASK) == LAYER_VIEWCONE_OUT || !LAY_Ok(l))
            continue;
        // Without the flag, bInterLayerSelect decides whether layers other than the current one
        // take part. With it, option 0 admits all layers, 1 the current one, and other values
        // none.
        if (!matchFlag) {
            if (!bInterLayerSelect && l != pLayerCur)
                continue;
        } else if (match.bNodeLayerOption == 1) {
            if (l != pLayerCur)
                continue;
        } else if (match.bNodeLayerOption != 0) {
            continue;
        }
        // A layer with selected nodes holds the places a moving ghost wrote.
        const bool recompute = ghostMoves && l->selNode.iNb > 0;
        for (int i = 0; i < l->iNbNode; ++i) {
            if (l->pNode[i].bFlags & NODE_NOTDRAWN)
                continue;
            const NODE n = DRAW_NodeAsViewed(l->pNode[i], recompute);
            double dx = n.xs - sx, dy = n.ys - sy, d = dx * dx + dy * dy;
            if (!found || d < best) {
                best = d;
                found = true;
                *outSlot = s;
                *outNode = i;
            }
        }
    }
    return found ? 1 : 0;
}

int Model_CheckLayerNode(const LAYER* layer, int node)
{
    return (layer && LAY_GetPos(layer) >= 0 && node < layer->iNbNode) ? 1 : 0;
}

namespace {

// The entries of both popups, in order: XY, XZ, -XZ, YZ, -YZ.
const int kTransposeViews[5] = {1, 3, 8, 2, 7};
// Parallel to kTransposeViews, so both must keep the same order: target index 2 gives view 8 and
// command 330.
const int kTransposeCommands[5] = {327, 329, 330, 332, 331};

// Ends the modal run with 1 for OK and 2 for Cancel, and still reports the event as not handled so
// that other handlers get it.
plat::OSStatus transposeHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    HWND dialog = static_cast<HWND>(user);
    uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
    if (sig == kSigOK || sig == kSigCancel)
        UTIL_EndModalDialog(dialog, sig == kSigOK ? 1 : 2);
    return plat::eventNotHandledErr;
}

// Leaves XY at one end of the transposition: from XY the four other targets are open, and from
// another view just XY is.
void transposeInit(HWND dialog)
{
    ControlRef from = GrabCRef(dialog, plat::FourCC("VFrm"), 0);
    ControlRef to = GrabCRef(dialog, plat::FourCC("VTo_"), 0);
    for (int i = 0; i < 5; ++i) {
        plat::EnablePopupItem(from, i, false);
        plat::EnablePopupItem(to, i, false);
    }
    int kind = pCurPov ? pCurPov->iViewKind : iLastShow;
    // Turns a view kind into a popup index, for example 8 into 2; kinds not listed fall back to
    // XY.
    int fromIndex = (kind == 1 || kind == 6) ? 0 : kind == 2 ? 3 : kind == 3 ? 1 : kind == 7 ? 4 : kind == 8 ? 2 : 0;
    plat::EnablePopupItem(from, fromIndex, true);
    ComboBox_SetCurSel(from, fromIndex);
    if (fromIndex == 0) {
        for (int i = 1; i < 5; ++i)
            plat::EnablePopupItem(to, i, true);
        ComboBox_SetCurSel(to, 3);
    } else {
        plat::EnablePopupItem(to, 0, true);
        ComboBox_SetCurSel(to, 0);
    }
    CheckRadioButtonCtl(dialog, plat::FourCC("TGrp"), 1, 2, 2);
}

}  // namespace

// Returns 0 on every path, so the result does not tell whether anything was transposed.
int Model_TransposeOrthoView()
{
    HWND dialog = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_TransposeView", "Transposer", &dialog))
        return 0;
    if (hwndDraw)
        CenterDialog(dialog, hwndDraw);
    CommonDialog_DialogBox(1);
    transposeInit(dialog);
    plat::InstallEventHandler(plat::GetWindowEventTarget(dialog),
                              {{plat::kEventClassControl, plat::kEventControlHit}}, transposeHandler, dialog);
    ShowWindowWithFade(dialog);
    int result = UTIL_RunModalDialog(dialog);
    if (result == 1) {
        // The choices are read after the modal run has ended, so the window must not be disposed
        // of before this.
        int fromIndex = ComboBox_GetCurSel(GrabCRef(dialog, plat::FourCC("VFrm"), 0));
        int toIndex = ComboBox_GetCurSel(GrabCRef(dialog, plat::FourCC("VTo_"), 0));
        // Both indices go straight into five-entry tables, so a popup without a valid choice ends
        // the work here.
        if (fromIndex >= 0 && fromIndex < 5 && toIndex >= 0 && toIndex < 5) {
            int source = kTransposeViews[fromIndex], target = kTransposeViews[toIndex];
            // Button 1 transposes the current layer; button 2, the preset, every layer that has
            // nodes and passes LAY_Ok.
            if (GetCheckedRadioButtonCtl(dialog, plat::FourCC("TGrp"), 1, 2) == 1) {
                if (pLayerCur)
                    Undo_AddToUndo(pLayerCur->iNum, 1, 1160, 1, 0x31);
                Model_RotateFromOrtoViewToOrthoView(pLayerCur, source, target);
            } else {
                int ordinal = 0;
                for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
                    if (pLayer[s] && pLayer[s]->iNbNode > 0 && LAY_Ok(pLayer[s])) {
                        // Undo is recorded before the layer changes, with ordinals running 1, 2, 3
                        // over the layers handled.
                        Undo_AddToUndo(pLayer[s]->iNum, ++ordinal, 1160, 1, 0x31);
                        Model_RotateFromOrtoViewToOrthoView(pLayer[s], source, target);
                    }
            }
            ForwardMessage(HWND_APPLICATION, kEventClassMZLT, 2, uint32_t(kTransposeCommands[toIndex]), 0, 0);
        }
    }
    CommonDialog_DialogBox(0);
    DialogItems_Forget(dialog);
    plat::DisposeWindow(dialog);
    return 0;
}
