// Moving, duplicating, turning, scaling, mirroring and aligning the selection from the picked nodes.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstring>

#include "display/scene.h"
#include "drawing/drawwin.h"
#include "drawing/mouse.h"
#include "drawing/snapframe.h"
#include "interactive/constools.h"
#include "interactive/constools_common.h"
#include "managers/objectmanager.h"
#include "model/bloc.h"
#include "model/block.h"
#include "model/heap.h"
#include "model/xmath.h"
#include "modelling/align.h"
#include "modelling/pathdup.h"
#include "modelling/tube.h"
#include "shell/globals.h"
#include "view/fold.h"
#include "view/seltransform.h"
#include "view/undo.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

using namespace constools;

// Carries out the transform tools once their points are picked. The functions read the picks from
// pinNode, mostly counted back from the end with FromEnd, so they depend on the order in which the
// tool's steps added and swapped them. They commonly check the number of picks, record the
// selected layers for undo, change the selection, and then recalculate or clear tvScene.built.
// iSymmetryMode and pdwHorseDuplicateMode are set before the tool starts and steer the mirrors,
// the alignment and the copies.
int32_t iSymmetryMode = 0;
uint32_t* pdwHorseDuplicateMode = nullptr;

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr float kTypedValue = FLT_MAX;  // the y of a pick that carries a value typed into the numeric bar

// The second point of the axis through p along the depth of the drawing plane.
void depthAxisPoint(const CLICKNODE& p, double out[3])
{
    // Selection_Rotate takes its axis as two points. If the depth is index 2, the pick (3, 4, 5)
    // gives (3, 4, 6).
    out[0] = p.x, out[1] = p.y, out[2] = p.z;
    out[AxisW(Plane())] += 1.0;
}

void followPartialInstance()
{
    OBJECT* instance = nullptr;
    LAYER* l = Selection_IsPartialSingleInstance(&instance);
    if (l && instance)
        INSTANCE_ModifyInstancesAfterTransform(l, instance);
}

// The angle of the direction from a to b in the drawing plane.
double direction(const CLICKNODE& a, const CLICKNODE& b)
{
    // Reads x, y and z as an array, so these fields must stay adjacent floats in CLICKNODE.
    // Outside the three plane views the result is 0, so in Interactive_Rotate the differences
    // vanish and just a typed angle turns the selection.
    const float* pa = &a.x;
    const float* pb = &b.x;
    const int p = Model_PlaneIndexOfView(iLastShow);
    if (p < 0 || p > 2)
        return 0;
    return Math_AngleAvecOX(pa[AxisU(p)], pa[AxisV(p)], pb[AxisU(p)], pb[AxisV(p)]);
}

// The image of a node by the mirror of the running mode; false when the mirror line is degenerate.
struct Mirror {
    // 457 mirrors through a point, 458 through a point but keeping the depth, 459 across a line in
    // space, 460 across a line as seen in the view. For the line modes a and b are its two points;
    // w is the index of the depth coordinate.
    int mode;  // 457 to 460
    double c[3], a[3], b[3];
    int w;
    bool apply(float* p) const
    {
        switch (mode) {
        case 457:
            // With the centre at x = 10, a node at x = 4 goes to 2 * 10 - 4 = 16.
            for (int i = 0; i < 3; ++i)
                p[i] = float(2 * c[i] - p[i]);
            return true;
        case 458:
            for (int i = 0; i < 3; ++i)
                if (i != w)
                    p[i] = float(2 * c[i] - p[i]);
            return true;
        default: {
            double la[3] = {a[0], a[1], a[2]}, lb[3] = {b[0], b[1], b[2]};
            // The line is moved to the node's own depth, so the foot of the perpendicular lies at
            // that depth and the node keeps it.
            if (mode == 460)
                la[w] = lb[w] = p[w];
            double f[3];
            if (!Math_ProjectionOrthoPointSurDroite2(p[0], p[1], p[2], la[0], la[1], la[2], lb[0], lb[1], lb[2], &f[0],
                                                     &f[1], &f[2]))
                return false;
            for (int i = 0; i < 3; ++i)
                p[i] = float(2 * f[i] - p[i]);
            return true;
        }
        }
    }
};

// The line modes need two points apart (in the view plane for the planar mirror).
bool mirrorLineValid(const Mirror& m)
{
    // The point modes have no line to check. For 460 the depth difference is left out, because two
    // points one behind the other fall together in the view. The limit is on the squared distance,
    // so the points must be about 0.0032 apart.
    if (m.mode != 459 && m.mode != 460)
        return true;
    double d2 = 0;
    for (int i = 0; i < 3; ++i)
        if (m.mode == 459 || i != m.w)
            d2 += (m.a[i] - m.b[i]) * (m.a[i] - m.b[i]);
    return d2 >= 1e-5;
}

void mirrorRange(LAYER* l, int first, const Mirror& m)
{
    // Works on the nodes from first to the end of the layer, so the count must be taken before the
    // copies are appended.
    for (int n = first; n < l->iNbNode; ++n)
        m.apply(&l->pNode[n].x);
}

}  // namespace

uint8_t Interactive_Translate(const SCRIPT*)
{
    if (inNbNode < 2 || !pinNode)
        return 1;
    const CLICKNODE S = FromEnd(2), E = FromEnd(1);
    float a[3], a1[3], a2[3], b[3], b1[3], b2[3];
    // When the snap check succeeds, the two frames it fills in decide the move and the difference
    // of the picks is not used.
    const bool snapped = DRAW_SnapCheck(mouse, 1, a, a1, a2, b, b1, b2);
    float d[3] = {E.x - S.x, E.y - S.y, E.z - S.z};
    if (iLastShow != 4 && bBlockZinOrthoView)
        d[AxisW(Plane())] = 0;
    // The selection put down where it was taken is not moved: no step to undo, and the status bar says so (a copy
    // made on the way is the copy command's, kept). A real move is told there too, as the redraw alone may not show
    // it.
    if (iCommand == 454 && !snapped && iK_RotationAngleInScanner == 0 && d[0] == 0 && d[1] == 0 && d[2] == 0) {
        SBAR_Action(0x801000, 2, LS(2448), 0, &COLOR_TIPYELLOW, 0, nullptr);
        return 1;
    }
    // Recording comes after the zero-move exit, so a selection that was not moved leaves no undo
    // step.
    RecordSelectedLayers();
    if (snapped) {
        Model_RotateToVector(a, a1, a2, b, b1, b2, 0, 1);
        Model_Calcul(5, &rectDrawWin);
    } else {
        if (iK_RotationAngleInScanner != 0) {
            // The turn is made about the start point before the move, so that point still lands on
            // the destination; in the other order the selection would swing about the place it had
            // left. Two steps of 15 degrees give 30 degrees, about 0.524 radians.
            double axis[3];
            depthAxisPoint(S, axis);
            Selection_Rotate(float(iK_RotationAngleInScanner * flContrainteAngle * kDegToRad), S.x, S.y, S.z,
                             float(axis[0]), float(axis[1]), float(axis[2]), bRotateDims);
        }
        Selection_Translate(d[0], d[1], d[2]);
        char said[200];
        const int n = std::clamp(int(iNbDecimales), 0, 6);
        // The arguments are three pairs of an int precision and a double, so the text of string
        // 2449 must take them in that form, as %.*f does. Changing the string means keeping these
        // pairs.
        std::snprintf(said, sizeof said, LS(2449), n, double(d[0]), n, double(d[1]), n, double(d[2]));
        SBAR_Action(0x801000, 2, said, 0, &COLOR_TIPYELLOW, 0, nullptr);
    }
    // The rotation steps belong to this move only.
    iK_RotationAngleInScanner = 0;
    tvScene.built = 0;
    return 1;
}

uint8_t Interactive_HorseTranslateUndo(const SCRIPT*)
{
    RecordSelectedLayers();
    return 1;
}

uint8_t Interactive_HorseDuplicate(const SCRIPT*)
{
    // The copies are covered by the tool's own records: the destination layer is recorded before it receives them.
    RecordSelectedLayers();
    // The upper half of the map's entry is the destination layer. Without a map the selection is
    // duplicated with no mapping at all.
    if (pdwHorseDuplicateMode)
        if (LAYER* target = LAY_GetPtr(int(pdwHorseDuplicateMode[0] >> 16)))
            Interactive_AddToUndo(target);
    LAYERMAP map{pdwHorseDuplicateMode, 1};
    Selection_Duplicate(pdwHorseDuplicateMode ? &map : nullptr);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 14);
    return 1;
}

uint8_t Interactive_HorseTranslate(const SCRIPT*)
{
    // Applies no transform and makes no undo record of its own: it recalculates and has the scene
    // rebuilt.
    Model_Calcul(5, &rectDrawWin);
    tvScene.built = 0;
    return 1;
}

uint8_t Interactive_HorseCleanUp(const SCRIPT*)
{
    if (pdwHorseDuplicateMode)
        AllocPtr2_(&pdwHorseDuplicateMode, 0, 0);
    // A null pointer keeps the next start from freeing the map again and
    // Interactive_HorseDuplicate from reading it.
    pdwHorseDuplicateMode = nullptr;
    return 1;
}

uint8_t Interactive_DeleteLastObject(const SCRIPT*)
{
    UNDO_Undo(pUndoSystem, 0);
    return 1;
}

uint8_t Interactive_Rotate(const SCRIPT*)
{
    if (inNbNode < 4 || !pinNode)
        return 1;
    RecordSelectedLayers();
    double angle = 0;
    const CLICKNODE* from = nullptr;
    const CLICKNODE* to = nullptr;
    // Tested first because a typed angle travels in x and is not a position; measuring a direction
    // to it would be meaningless. The axis still comes from the fourth and second places.
    if (FromEnd(1).y == kTypedValue) {
        angle = FromEnd(1).x;
        from = &FromEnd(4), to = &FromEnd(2);
    } else if (dwClicTime < dwLongClicTime || inNbNode < 5) {
        // Four picks from the end: axis point, reference, base, angle pick. A base-to-reference
        // direction of 30 degrees and a base-to-pick direction of 75 turn the selection by 45.
        angle = direction(FromEnd(2), FromEnd(1)) - direction(FromEnd(2), FromEnd(3));
        from = &FromEnd(4), to = &FromEnd(2);
    } else {
        // After a long click there is one pick more, so axis point, reference and base each lie
        // one place further back, and the last two picks give the new direction.
        angle = direction(FromEnd(2), FromEnd(1)) - direction(FromEnd(3), FromEnd(4));
        from = &FromEnd(5), to = &FromEnd(3);
    }
    Selection_Rotate(float(angle), from->x, from->y, from->z, to->x, to->y, to->z, bRotateDims);
    tvScene.built = 0;
    return 1;
}

uint8_t Interactive_Scale(const SCRIPT*)
{
    if (inNbNode < 1 || !pinNode)
        return 1;
    RecordSelectedLayers();
    const CLICKNODE& f = FromEnd(1);
    // The ghost bit is tested as well as the count: the barycentre tool passes zeros for the
    // centre, while the node tool takes it from the pick before the last.
    if (i64nGhostMode & GM_SELECTION_SCALE_BARYCENTER || inNbNode < 2) {
        Selection_Scale(1, f.x, f.y, f.z, 0, 0, 0);
    } else {
        const CLICKNODE& c = FromEnd(2);
        Selection_Scale(0, f.x, f.y, f.z, c.x, c.y, c.z);
    }
    followPartialInstance();
    tvScene.built = 0;
    return 1;
}

uint8_t Interactive_Symmetry(const SCRIPT*)
{
    if (inNbNode < 1 || !pinNode)
        return 1;
    const bool copy = iSymmetryMode >= 457 && iSymmetryMode <= 460;
    Mirror m;
    // 457 to 460 mirror a copy and 547 to 550 the selection itself. Subtracting 90 brings both to
    // the same four modes: 549 becomes 459.
    m.mode = copy ? iSymmetryMode : iSymmetryMode - 90;
    m.w = AxisW(Plane());
    // The last pick is the centre of the point modes and also the second point of the line modes.
    const CLICKNODE& l1 = FromEnd(1);
    m.c[0] = m.b[0] = l1.x, m.c[1] = m.b[1] = l1.y, m.c[2] = m.b[2] = l1.z;
    if (m.mode == 459 || m.mode == 460) {
        if (inNbNode < 2)
            return 1;
        const CLICKNODE& l2 = FromEnd(2);
        m.a[0] = l2.x, m.a[1] = l2.y, m.a[2] = l2.z;
        if (!mirrorLineValid(m)) {
            Sound(1);
            return 1;
        }
    } else if (m.mode != 457 && m.mode != 458) {
        return 1;
    }
    if (copy) {
        if (!pLayerCur)
            return 1;
        // The copies go into the current layer, so that layer is the one to record; the source
        // layers keep their nodes.
        Interactive_AddToUndo(pLayerCur);
        const int first = pLayerCur->iNbNode;
        const uint32_t entry = (uint32_t(pLayerCur->iNum) << 16) | LAYERMAP_ALL;
        const LAYERMAP map{&entry, 1};
        Hourglass(1, 1);
        for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
            LAYER* l = pLayer[s];
            if (!Moves(l))
                continue;
            const int nb = pLayerCur->iNbNode;
            // One layer is copied at a time. The marks on the others are cleared so that the block
            // is built with this layer alone marked.
            for (int t = iFirstLayer; t <= iLastLayer; ++t)
                if (pLayer[t])
                    pLayer[t]->wFlags &= uint16_t(~LAYER_MARKED);
            l->wFlags |= LAYER_MARKED;
            int32_t* bloc = nullptr;
            const int size = Model_LayerToBloc(&bloc, 1);
            Node_SelectionFree(l);
            if (size > 0 && bloc) {
                BLOCPARAM p;
                std::memset(&p, 0, sizeof p);
                p.bloc = bloc;
                p.referenceNode = -1;
                // The mirror is applied to the nodes added since nb, so copies from earlier layers
                // in this loop are not turned back.
                if (Model_BlocToLayer(&p, &map, 1, 1, 0))
                    mirrorRange(pLayerCur, nb, m);
            }
            if (bloc)
                AllocPtr2_(&bloc, 0, 0);
            l->wFlags &= uint16_t(~LAYER_MARKED);
        }
        Hourglass(0, 0);
        Model_CalculLayerGeometryExtrema(pLayerCur, 0);
        Selection_Free(nullptr);
        // The copies become the selection. If the layer had 100 nodes and 12 were added, nodes 100
        // to 111 are listed. Room is reserved first, and the list is written when that succeeds.
        if (pLayerCur->iNbNode > first && Selection_AddNodeNb(pLayerCur, pLayerCur->iNbNode - first)) {
            for (int n = first; n < pLayerCur->iNbNode; ++n)
                pLayerCur->selNode.pList[pLayerCur->selNode.iNb++] = n;
        }
        INSTANCE_UnIntanceObjectsInSelection(0);
    } else {
        RecordSelectedLayers();
        for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
            LAYER* l = pLayer[s];
            if (!Moves(l))
                continue;
            tvScene.built = 0;
            Node_SetFlag(l, -1, 0);
            for (int k = 0; k < l->selNode.iNb; ++k) {
                const int n = l->selNode.pList[k];
                // The work mark keeps a node from being mirrored twice, which would put it back
                // where it was. The flags are reset before the loop and again after it.
                if (n < 0 || n >= l->iNbNode || (l->pNode[n].bFlags & NODE_WORKMARK))
                    continue;
                l->pNode[n].bFlags |= NODE_WORKMARK;
                m.apply(&l->pNode[n].x);
            }
            Node_SetFlag(l, -1, 0);
            Model_CalculLayerGeometryExtrema(l, 0);
        }
        INSTANCE_UnIntanceObjectsInSelection(0);
        ObjectManager_ResetNeeded(4);
    }
    Model_Calcul(5, &rectDrawWin);
    return 1;
}

uint8_t Interactive_AlignOnDir(const SCRIPT*)
{
    RecordSelectedLayers();
    // Reads no pick here. Command 464 gives 0 and 465 gives 1, through the mode that playTool
    // stored.
    Selection_AlignOnDir(iSymmetryMode == 464 ? 0 : 1);
    tvScene.built = 0;
    return 1;
}

uint8_t Interactive_AlignOnCoord(const SCRIPT*)
{
    if (inNbNode < 1 || !pinNode)
        return 1;
    RecordSelectedLayers();
    const CLICKNODE& l1 = FromEnd(1);
    // One table serves three commands, so the command number selects which of the three flags is
    // set; the pick supplies the coordinates.
    Selection_AlignOnCote(iCommand == 722, iCommand == 723, iCommand == 724, l1.x, l1.y, l1.z);
    tvScene.built = 0;
    return 1;
}

uint8_t Interactive_RotateBySnaps(const SCRIPT*)
{
    if (inNbNode < 6 || !pinNode)
        return 1;
    auto vec = [](const CLICKNODE& p, const CLICKNODE& o, float out[3]) {
        out[0] = p.x - o.x, out[1] = p.y - o.y, out[2] = p.z - o.z;
    };
    float su[3], sw[3], tu[3], tw[3];
    // Indices count from the start of the list, so it must hold this pass's six picks from index
    // 0. The tool's swaps put the origins at 1 and 4, and the vectors run from there.
    vec(pinNode[0], pinNode[1], su);
    vec(pinNode[2], pinNode[1], sw);
    vec(pinNode[3], pinNode[4], tu);
    vec(pinNode[5], pinNode[4], tw);
    // Three points on one line define no frame. The refusal comes before the recording, so it
    // leaves no undo step.
    if (Math_Colinear(su[0], su[1], su[2], sw[0], sw[1], sw[2]) ||
        Math_Colinear(tu[0], tu[1], tu[2], tw[0], tw[1], tw[2])) {
        Refuse(503);
        return 1;
    }
    RecordSelectedLayers();
    const float so[3] = {pinNode[1].x, pinNode[1].y, pinNode[1].z};
    const float to[3] = {pinNode[4].x, pinNode[4].y, pinNode[4].z};
    Model_RotateToVector(so, su, sw, to, tu, tw, 0, 1);
    Model_Calcul(5, &rectDrawWin);
    tvScene.built = 0;
    return 1;
}

uint8_t Interactive_RotateOrtho(const SCRIPT*)
{
    if (inNbNode < 1 || !pinNode)
        return 1;
    const int plane = Model_PlaneIndexOfView(iLastShow);
    // The copy is taken before the shift, so the moved node stays in front and the real pick
    // becomes the last one. In plane 0 a pick at (2, 3, 5) leaves (2, 3, 4) and then (2, 3, 5),
    // the two points of the rotation axis.
    CLICKNODE copy = pinNode[inNbNode - 1];
    CLICKNODE& p = pinNode[inNbNode - 1];
    switch (plane) {
    case 0: p.z -= 1; break;
    case 1: p.x -= 1; break;
    case 2: p.y += 1; break;
    default: break;
    }
    copy.iObject = -1;
    if (!Interactive_AddInNode(&copy))
        return 0;
    DRAW_SaveNodeDirect(copy);
    return 1;
}

namespace {

// The path operations: each unlocked layer with a selection, the path from the last pick, the reference node from
// the pick before it when the setting asks for a click.
void alongPath(void (*operation)(LAYER*, LAYER*, int, LAYER*, int), uint8_t byClick)
{
    if (iInteractiveUndoLevel != 0)
        RecordSelectedLayers();
    const CLICKNODE& path = FromEnd(1);
    LAYER* reference = nullptr;
    // A null layer with INT_MAX stands for no reference node. It is replaced when the setting asks
    // for a click and a second pick is really there.
    int referenceNode = INT_MAX;
    if (byClick == 1 && inNbNode >= 2)
        reference = FromEnd(2).layer, referenceNode = FromEnd(2).iNode;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
        if (Moves(pLayer[s]))
            operation(pLayer[s], path.layer, path.iNode, reference, referenceNode);
    tvScene.built = 0;
}

}  // namespace

uint8_t Interactive_DupliquerParcours(const SCRIPT*)
{
    if (inNbNode >= 1 && pinNode)
        alongPath(Selection_DupliquerParcours, bDupliquerParcours_Clic);
    return 1;
}

uint8_t Interactive_Tubage(const SCRIPT*)
{
    if (inNbNode >= 1 && pinNode)
        alongPath(Selection_Tubage, bTubage_Clic);
    return 1;
}
