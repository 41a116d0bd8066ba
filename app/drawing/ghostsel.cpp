// The selection-transform ghosts: the selected nodes are shown at their would-be place by writing their moved
// screen positions into the node records themselves (the two-stage move also writes their world positions: it
// edits the model live), then every vector with a selected end is drawn from the node screen coordinates, so that
// the vectors joining the selection to the rest stretch with the mouse, and the curves through a selected node.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "drawing/ghostsel.h"

#include "drawing/cursor.h"
#include "drawing/ghost.h"
#include "drawing/match.h"
#include "drawing/snapframe.h"
#include "interactive/constools.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/xmath.h"
#include "modelling/curvedraw.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "view/fold.h"
#include "view/projection.h"
#include "windowing/strings.h"

namespace {

// The mask that strips i64nGhostMode down to the modes drawn here, whatever other bits it carries.
constexpr GHOSTMODE kSelectionModes = GM_SELECTION_TRANSLATE | GM_SELECTION_ROTATE | GM_SELECTION_HORSE_TRANSLATE |
                                      GM_SELECTION_SCALE_BARYCENTER | GM_SELECTION_SCALE_ON_NODE;

// Keeps the label's text after drawing, because GhostSel_LastLabel hands out a pointer into it;
// the next showLabel call invalidates that pointer.
std::string g_label;

// The scale label beside the mouse: a light box with the two lines.
void showLabel(plat::Context* c, const char* text)
{
    g_label = text;
    // The text must contain a line break: without one, npos + 1 wraps to 0 and both lines would
    // show the whole text.
    const std::string first = g_label.substr(0, g_label.find('\n'));
    const std::string second = g_label.substr(g_label.find('\n') + 1);
    plat::SaveState(c);
    plat::SetFont(c, "Lucida Grande", 10);
    const double w = std::fmax(plat::MeasureText(c, first).width, plat::MeasureText(c, second).width) + 8;
    const double x = mouse.xs + 12, y = mouse.ys + 12;
    plat::SetFillColour(c, plat::Colour{1, 1, 0.8, 0.9});
    plat::FillRect(c, plat::RectF{x, y, x + w, y + 30});
    plat::SetFillColour(c, plat::Colour{0, 0, 0, 1});
    plat::DrawText(c, x + 4, y + 12, first);
    plat::DrawText(c, x + 4, y + 26, second);
    plat::RestoreState(c);
}

bool takesPart(const LAYER* l) { return l && l->selNode.iNb > 0 && l->selNode.pList && !(l->wFlags & LAYER_LOCKED); }

// Calls f(layer, node number) for the selected nodes of the layers that take part. Numbers outside
// the layer's node table are skipped, but a number listed twice is visited twice, which counts in
// horse and in the barycentre since both accumulate.
template <class F> void eachMovedNode(F&& f)
{
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!takesPart(l))
            continue;
        for (int k = 0; k < l->selNode.iNb; ++k) {
            const int n = l->selNode.pList[k];
            if (n >= 0 && n < l->iNbNode)
                f(l, n);
        }
    }
}

// The node's screen point from a world position, and the layer's screen extent widened to it.
void writeNode(LAYER* l, int n, const float world[3])
{
    // Slots 0 to 2 carry the world position in; slots 3 and 4 bring the screen point back.
    float p[5] = {world[0], world[1], world[2], 0, 0};
    Model_GetScreenCoord(p, l->pEye ? l->pEye + 3 * n : nullptr, &rectDrawWin);
    // Only the screen fields change. The world position stays as it was, so translate, rotate and
    // scale start again from the unmoved model at the next draw and nothing adds up.
    l->pNode[n].xs = p[3], l->pNode[n].ys = p[4];
    const int x = int(std::lround(p[3])), y = int(std::lround(p[4]));
    // The box is ordered least x, greatest x, least y, greatest y, and only grows here.
    int* box = l->screenBox;
    if (x < box[0]) box[0] = x;
    if (x > box[1]) box[1] = x;
    if (y < box[2]) box[2] = y;
    if (y > box[3]) box[3] = y;
}

// The depth axis of the view through a point (its second point one unit along it).
int depthAxis()
{
    // The result indexes x, y, z as 0, 1, 2. The two variables are numbered differently: 2 gives x
    // when it stands in iLastShow, but y when the default branch reads it from iLastLastShow.
    switch (iLastShow) {
    case 1: case 6: return 2;
    case 2: case 7: return 0;
    case 3: case 8: return 1;
    default: return iLastLastShow == 1 ? 0 : iLastLastShow == 2 ? 1 : 2;
    }
}

// Angle in radians of the direction from the pick to the point, measured on the axes XX and YY. It
// reads x, y and z of the pick as an array, so those fields must stay adjacent and in that order.
double planeAngle(const CLICKNODE& from, const float* to)
{
    const float* f = &from.x;
    return std::atan2(double(to[YY]) - f[YY], double(to[XX]) - f[XX]);
}

void translate(const CLICKNODE* m)
{
    const int n = inNbNode;
    float a[3], a1[3], a2[3], b[3], b1[3], b2[3];
    // A snap result of 1 replaces the plain move: the selection is placed by matching the three
    // points of a with those of b. The pending snap action is cleared on both ways out, so it
    // serves one draw.
    if (DRAW_SnapCheck(mouse, iNextSnapAction, a, a1, a2, b, b1, b2) == 1) {
        Model_RotateToVector(a, a1, a2, b, b1, b2, 1, 0);
        iNextSnapAction = 0;
        return;
    }
    const CLICKNODE& p1 = pinNode[n - 1];
    const float t[3] = {m->x - p1.x, m->y - p1.y, m->z - p1.z};
    // Whole steps of the constraint angle, turned into radians: 3 steps of 15 degrees make 45
    // degrees, about 0.785.
    const double turn = double(iK_RotationAngleInScanner) * flContrainteAngle * (3.141592653589793 / 180);
    // The second point of the rotation axis, one unit from the last pick along the view's depth,
    // so that the turn stays in the view's plane.
    double axis[3] = {p1.x, p1.y, p1.z};
    axis[depthAxis()] += 1;
    eachMovedNode([&](LAYER* l, int k) {
        float x[3] = {l->pNode[k].x, l->pNode[k].y, l->pNode[k].z};
        if (iK_RotationAngleInScanner != 0)
            Math_RotationPoint(x[0], x[1], x[2], p1.x, p1.y, p1.z, axis[0], axis[1], axis[2], turn, &x[0], &x[1],
                               &x[2]);
        // The shift comes after the turn. The turn leaves the last pick where it is, so the shift
        // brings exactly that point under the mouse; in the other order the nodes would turn about
        // a point they had already left.
        for (int i = 0; i < 3; ++i)
            x[i] += t[i];
        writeNode(l, k, x);
    });
    iNextSnapAction = 0;
}

void rotate(const CLICKNODE* m)
{
    const int n = inNbNode;
    // GhostSel_Draw only ensures one pick, while the axis and the reference direction need three.
    if (n < 3)
        return;
    const CLICKNODE &p1 = pinNode[n - 1], &p2 = pinNode[n - 2], &p3 = pinNode[n - 3];
    // The angle at the last pick from the second-last pick to the mouse. With p2 along XX and the
    // mouse along YY it is 90 degrees; the nodes turn by it about the line from p3 to p1.
    const float angle = float(planeAngle(p1, &m->x) - planeAngle(p1, &p2.x));
    eachMovedNode([&](LAYER* l, int k) {
        float x[3];
        Math_RotationPoint(l->pNode[k].x, l->pNode[k].y, l->pNode[k].z, p3.x, p3.y, p3.z, p1.x, p1.y, p1.z, angle, &x[0],
                           &x[1], &x[2]);
        writeNode(l, k, x);
    });
}

// The live two-stage move: the nodes and the picks P1 to P3 follow the mouse, each draw adding the increment since
// the previous one.
void horse(plat::Context* c, const CLICKNODE* m)
{
    const int n = inNbNode;
    if (n < 3)
        return;
    CLICKNODE &p1 = pinNode[n - 1], &p2 = pinNode[n - 2], &p3 = pinNode[n - 3];
    double a = 0;
    float t[3] = {0, 0, 0};
    // State 1 only shifts, state 2 only turns, and other states do both, the turn first.
    if (iHorseScannerState != 1) {
        a = planeAngle(p1, &m->x) - planeAngle(p1, &p2.x);
        Math_RotationPoint(p2.x, p2.y, p2.z, p3.x, p3.y, p3.z, p1.x, p1.y, p1.z, a, &p2.x, &p2.y, &p2.z);
        // p2 has already been turned, so the shift is just what still separates it from the mouse.
        // With p1 at (0,0), p2 at (2,0) and the mouse at (0,5), a turn of 90 degrees brings p2 to
        // (0,2) and leaves a shift of (0,3).
        if (iHorseScannerState != 2)
            t[0] = m->x - p2.x, t[1] = m->y - p2.y, t[2] = m->z - p2.z;
    } else {
        t[0] = m->x - p2.x, t[1] = m->y - p2.y, t[2] = m->z - p2.z;
    }
    eachMovedNode([&](LAYER* l, int k) {
        // A reference, not a copy: the world position itself is changed, so each draw must add
        // only the increment since the last one.
        NODE& node = l->pNode[k];
        if (iHorseScannerState != 1)
            Math_RotationPoint(node.x, node.y, node.z, p3.x, p3.y, p3.z, p1.x, p1.y, p1.z, a, &node.x, &node.y,
                               &node.z);
        if (iHorseScannerState != 2)
            node.x += t[0], node.y += t[1], node.z += t[2];
        const float x[3] = {node.x, node.y, node.z};
        writeNode(l, k, x);
    });
    // p1 and p3 shift with the nodes, which keeps the axis in place relative to the selection, and
    // p2 restarts at the mouse so that the next increment is measured from there. In state 2, p2
    // keeps its turned position instead.
    if (iHorseScannerState != 2) {
        p1.x += t[0], p1.y += t[1], p1.z += t[2];
        p3.x += t[0], p3.y += t[1], p3.z += t[2];
        p2.x = mouse.x, p2.y = mouse.y, p2.z = mouse.z;
    }
    // The dashed guide joins these two picks, so their screen points are projected again after the
    // move.
    for (CLICKNODE* p : {&p1, &p2}) {
        float s[5] = {p->x, p->y, p->z, 0, 0};
        Model_GetScreenCoord(s, nullptr, &rectDrawWin);
        p->xs = s[3], p->ys = s[4];
    }
    plat::SaveState(c);
    plat::SetLineDash(c, {2, 2});
    plat::BeginPath(c);
    plat::MoveTo(c, p1.xs, p1.ys);
    plat::LineTo(c, p2.xs, p2.ys);
    plat::StrokePath(c);
    plat::RestoreState(c);
    // Leaves an empty path for the vectors that drawMovedSelection adds next.
    plat::BeginPath(c);
}

void scale(plat::Context* c)
{
    double centre[3] = {0, 0, 0};
    // The barycentre is the mean of the moved nodes over all layers taking part. With none it
    // stays at the origin, and no node is there to be scaled about it. The other mode scales about
    // the last pick.
    if (i64nGhostMode & GM_SELECTION_SCALE_BARYCENTER) {
        double sum[3] = {0, 0, 0};
        int count = 0;
        eachMovedNode([&](LAYER* l, int k) {
            sum[0] += l->pNode[k].x, sum[1] += l->pNode[k].y, sum[2] += l->pNode[k].z;
            ++count;
        });
        if (count > 0)
            for (int i = 0; i < 3; ++i)
                centre[i] = sum[i] * (1.0 / count);
    } else if (inNbNode >= 1) {
        const CLICKNODE& p1 = pinNode[inNbNode - 1];
        centre[0] = p1.x, centre[1] = p1.y, centre[2] = p1.z;
    }
    const float f = DRAW_GetScaleRatio(float(int(mouse.xs)));
    eachMovedNode([&](LAYER* l, int k) {
        const NODE& node = l->pNode[k];
        // Scales the distance from the centre: with factor 2 and centre 10, a node at 13 goes to
        // 16.
        const float x[3] = {float(centre[0] + f * (node.x - centre[0])), float(centre[1] + f * (node.y - centre[1])),
                            float(centre[2] + f * (node.z - centre[2]))};
        writeNode(l, k, x);
    });
    // The percentage is the size of the change without its sign: with no decimals, factors 1.25
    // and 0.75 both give "(25%)".
    char text[128];
    std::snprintf(text, sizeof text, "x %s\n(%.*f%%)", FloatToString(f, 0, iNbDecimales), int(iNbDecimales),
                  std::fabs(double(f) - 1) * 100);
    showLabel(c, text);
}

// The vectors with a selected end, from the node screen coordinates; stops as soon as the mouse has moved.
void drawMovedSelection(plat::Context* c)
{
    plat::SetLineWidth(c, 0.5);
    plat::SetStrokeColour(c, plat::Colour{0.44, 0.259, 0.0784, 1});
    const plat::PointF start = plat::GetGlobalMouse();
    std::vector<uint8_t> marked;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!takesPart(l))
            continue;
        // One flag per node of this layer, cleared for each layer, so that testing a vector's ends
        // needs no search through the selection.
        marked.assign(size_t(l->iNbNode), 0);
        for (int k = 0; k < l->selNode.iNb; ++k) {
            const int n = l->selNode.pList[k];
            if (n >= 0 && n < l->iNbNode)
                marked[size_t(n)] = 1;
        }
        for (int v = 0; v < l->iNbVector; ++v) {
            const int a = int(l->pVector[v].iNode1), b = int(l->pVector[v].iNode2);
            if (a < 0 || b < 0 || a >= l->iNbNode || b >= l->iNbNode || !(marked[size_t(a)] || marked[size_t(b)]))
                continue;
            plat::MoveTo(c, l->pNode[a].xs, l->pNode[a].ys);
            plat::LineTo(c, l->pNode[b].xs, l->pNode[b].ys);
            // Leaves the whole function, further layers and curves included; the segments already
            // added remain in the path.
            const plat::PointF now = plat::GetGlobalMouse();
            if (now.x != start.x || now.y != start.y)
                return;
        }
        // The curves through a selected node, as they are being entered.
        for (int o = 0; o < l->iNbObject; ++o) {
            const OBJECT& obj = l->pObject[o];
            if (!DRAWTYPE_IsCurve(obj.iDrawType) || !obj.pNodeList)
                continue;
            bool any = false;
            for (int k = 0; k < obj.iNbNode && !any; ++k)
                any = obj.pNodeList[k] >= 0 && obj.pNodeList[k] < l->iNbNode && marked[size_t(obj.pNodeList[k])];
            if (!any)
                continue;
            // Strokes the vectors gathered so far before the curve is drawn; the path begun after
            // it starts empty for what follows.
            plat::StrokePath(c);
            if (obj.iDrawType == 3)
                Curve_BezierDrawGhost(c, l, obj.pNodeList, obj.iNbNode, 3);
            else if (obj.iDrawType >= 6)
                Curve_FittedSplineDrawGhost(c, l, obj.pNodeList, obj.iNbNode, obj.iDrawType, 1, 0, 0, &rectDrawWin);
            else
                Curve_SplineDrawGhost(c, l, obj.pNodeList, obj.iNbNode, obj.iDrawType, 0);
            plat::BeginPath(c);
        }
    }
}

template <GHOSTMODE bit> int figureOf(plat::Context* c, const CLICKNODE* m)
{
    const GHOSTMODE modes = i64nGhostMode & kSelectionModes;
    // modes & -modes keeps the lowest set bit: 0110 gives 0010. With several modes set, only that
    // bit's figure goes on to GhostSel_Draw, so the transform runs once, which matters for the
    // two-stage move because it changes the model.
    if ((modes & -modes) != bit)
        return 1;
    return GhostSel_Draw(c, m);
}

}  // namespace

int GhostSel_Draw(plat::Context* c, const CLICKNODE* mouseUse)
{
    const GHOSTMODE modes = i64nGhostMode & kSelectionModes;
    if (!modes || !c)
        return 1;
    const int n = inNbNode;
    // The first matching mode wins. The first three need a pick and a non-null mouseUse; the
    // scales read the global mouse instead.
    if ((modes & GM_SELECTION_TRANSLATE) && n >= 1)
        translate(mouseUse);
    else if ((modes & GM_SELECTION_ROTATE) && n >= 1)
        rotate(mouseUse);
    else if ((modes & GM_SELECTION_HORSE_TRANSLATE) && n >= 1)
        horse(c, mouseUse);
    else if (modes & (GM_SELECTION_SCALE_BARYCENTER | GM_SELECTION_SCALE_ON_NODE))
        scale(c);
    // Must follow the transform, since it draws from the screen points just written.
    drawMovedSelection(c);
    return 1;
}

const char* GhostSel_LastLabel() { return g_label.c_str(); }

void GhostSel_Install()
{
    Ghost_SetFigure(GM_SELECTION_TRANSLATE, figureOf<GM_SELECTION_TRANSLATE>);
    Ghost_SetFigure(GM_SELECTION_ROTATE, figureOf<GM_SELECTION_ROTATE>);
    Ghost_SetFigure(GM_SELECTION_HORSE_TRANSLATE, figureOf<GM_SELECTION_HORSE_TRANSLATE>);
    Ghost_SetFigure(GM_SELECTION_SCALE_BARYCENTER, figureOf<GM_SELECTION_SCALE_BARYCENTER>);
    Ghost_SetFigure(GM_SELECTION_SCALE_ON_NODE, figureOf<GM_SELECTION_SCALE_ON_NODE>);
}
