/*
 * Draws a line parallel to the selected polyline and joins the two with vectors and facets.
 * Vector_Doublage goes through the layers and calls Vector_Doublage2 once per wall, which reads
 * its polyline from the node selection and leaves the new nodes selected in its place. The object
 * made after each call is built from that selection, so the order of these calls matters. The
 * dialog in the second half edits the same settings through pointers and writes them only on OK.
 */
#include "modelling/doubler.h"

#include <cmath>
#include <vector>

#include "drawing/drawwin.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "model/xmath.h"
#include "modelling/dialogrun.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "panels/grid.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/messages.h"

float flDoubler_Epai1 = 1.0f, flDoubler_Epai2 = 1.0f, flDoubler_Altitude = 0.0f;
uint8_t bDoubler_2Epai = 0, bDoubler_Raccord = 0, bDoubler_Ferme = 0;
int32_t iDoubler_Facette = 4;

namespace {

struct UV {
    float u, v;
};

// The offset line of a segment P→Q: its start W and its end Q + (W − P).
struct OFFSET {
    UV w, e;
};
// The direction of the segment is turned by side, a quarter turn either way, and the start is
// moved by the thickness along it. From P (0, 0) to Q (4, 0) with thickness 1 and side at minus a
// quarter turn, W is (0, -1) and the end (4, -1).
OFFSET offsetOf(UV p, UV q, float thickness, float side) {
    const float theta = float(Math_AngleAvecOX(p.u, p.v, q.u, q.v)) + side;
    const UV w{p.u + thickness * std::cos(theta), p.v + thickness * std::sin(theta)};
    return {w, {q.u + (w.u - p.u), q.v + (w.v - p.v)}};
}
// Where two offset lines meet; the end of the first when they do not.
UV meetOr(const OFFSET& a, const OFFSET& b, UV fallback) {
    // Two segments in a straight run have no single meeting point. The first offset line then ends
    // where the second begins, so its end serves as the corner.
    float x, y, z;
    if (Math_Intersection(a.w.u, a.w.v, 0, a.e.u, a.e.v, 0, b.w.u, b.w.v, 0, b.e.u, b.e.v, 0, &x, &y, &z, 0, 0.01))
        return {x, y};
    return fallback;
}

}  // namespace

int Vector_Doublage2(LAYER* layer, float depth, float thickness, uint8_t link, uint8_t closed, uint8_t facets,
                     uint8_t right) {
    if (!layer) return 0;
    const int n = layer->selNode.iNb;
    // Too short a selection is not a failure: it is cleared and 1 is returned. Past this test off
    // holds at least one entry, which off[0] and off.back() need.
    if (n < 2) {
        Selection_Free(layer);
        return 1;
    }
    // The order of the selection is the order of the polyline. The copy is needed because the
    // selection is emptied and refilled before the function ends.
    const std::vector<int32_t> s(layer->selNode.pList, layer->selNode.pList + n);
    int pu, pv, pw;
    // pu and pv are the axes of the view's plane, and pw is the axis across it, where each new
    // node gets the given depth instead of that of its source.
    switch (Model_PlaneIndexOfView(iLastShow)) {
    case 1: pu = 1, pv = 2, pw = 0; break;
    case 2: pu = 0, pv = 2, pw = 1; break;
    default: pu = 0, pv = 1, pw = 2; break;
    }
    auto uvOf = [&](int node) {
        const NODE& p = layer->pNode[node];
        const float c[3] = {p.x, p.y, p.z};
        return UV{c[pu], c[pv]};
    };
    // The right is the right hand of someone walking the polyline, with pu pointing right and pv
    // up.
    const float side = right ? -1.5707964f : 1.5707964f;
    std::vector<OFFSET> off;
    // off[k - 1] belongs to the segment from s[k - 1] to s[k], so n nodes give n - 1 entries. The
    // segment from the last node back to the first is kept apart in closing.
    for (int k = 1; k < n; ++k) off.push_back(offsetOf(uvOf(s[size_t(k - 1)]), uvOf(s[size_t(k)]), thickness, side));
    const OFFSET closing = offsetOf(uvOf(s[size_t(n - 1)]), uvOf(s[0]), thickness, side);
    std::vector<int32_t> made;
    // A new node is the last of the layer, hence iNbNode - 1. Its number is also kept in made,
    // which becomes the selection at the end; -1 reports that no node could be added.
    auto add = [&](UV p) {
        float c[3];
        c[pu] = p.u, c[pv] = p.v, c[pw] = depth;
        if (!Node_AddLone(layer, c[0], c[1], c[2], 0)) return -1;
        Model_CalculNode(layer, -1);
        made.push_back(layer->iNbNode - 1);
        return layer->iNbNode - 1;
    };
    // a and b follow the polyline, c and d come back along the parallel, so the four run round the
    // cell. The two triangles share the diagonal from a to c and keep that direction.
    auto cell = [&](int a, int b, int c, int d) {
        if (!facets) return;
        if (iDoubler_Facette == 3) {
            Facet_Add(layer, 0, 0, 3, uint32_t(a), uint32_t(b), uint32_t(c), 0, nullptr, 0, 0);
            Facet_Add(layer, 0, 0, 3, uint32_t(a), uint32_t(c), uint32_t(d), 0, nullptr, 0, 0);
        } else {
            Facet_Add(layer, 0, 0, 4, uint32_t(a), uint32_t(b), uint32_t(c), uint32_t(d), nullptr, 0, 0);
        }
    };
    // An open band's two ends are closed by a vector each, so that its outline goes all round and an extrusion
    // of it is a closed solid.
    const bool endsJoined = link || (facets && !closed);
    int ok = 1;
    // For a closed polyline this position is provisional. The first corner is mitred with the
    // closing segment at the end, but its node must exist now for the vectors and facets to refer
    // to.
    int prev = add(off[0].w);
    if (prev < 0) ok = 0;
    if (ok && endsJoined) Vector_Add(layer, prev, s[0], 0, nullptr, 0, 0);
    // Only the inner nodes have a corner between two segments; with n = 2 the loop does not run.
    // For (0, 0), (4, 0), (4, 3) doubled to the right by 1, the offset lines y = -1 and x = 5 meet
    // at (5, -1).
    for (int c = 1; ok && c <= n - 2; ++c) {
        const int node = add(meetOr(off[size_t(c - 1)], off[size_t(c)], off[size_t(c - 1)].e));
        if (node < 0) {
            ok = 0;
            break;
        }
        Vector_Add(layer, prev, node, 0, nullptr, 0, 0);
        if (link) Vector_Add(layer, node, s[size_t(c)], 0, nullptr, 0, 0);
        cell(s[size_t(c - 1)], s[size_t(c)], node, prev);
        prev = node;
    }
    if (ok) {
        const OFFSET& last = off.back();
        // The last node is a mitre when the polyline is closed, and otherwise simply the end of
        // the last offset line.
        const int node = add(closed ? meetOr(last, closing, last.e) : last.e);
        if (node < 0) {
            ok = 0;
        } else {
            Vector_Add(layer, prev, node, 0, nullptr, 0, 0);
            if (endsJoined) Vector_Add(layer, node, s[size_t(n - 1)], 0, nullptr, 0, 0);
            cell(s[size_t(n - 2)], s[size_t(n - 1)], node, prev);
            if (closed) {
                Vector_Add(layer, node, made[0], 0, nullptr, 0, 0);
                const UV first = meetOr(closing, off[0], closing.e);
                // Vectors and facets name the node by its number, so moving it takes them along.
                // No node is added while this reference is held.
                NODE& f = layer->pNode[made[0]];
                float* c[3] = {&f.x, &f.y, &f.z};
                *c[pu] = first.u, *c[pv] = first.v;
                Model_CalculNode(layer, made[0]);
                // The closing wall runs from the last node back to the first, as every other wall runs from
                // one node to the next: its facet faces the same way as theirs.
                cell(s[size_t(n - 1)], s[0], made[0], node);
            }
        }
    }
    // This part also runs after a failure: the nodes made so far are selected and 0 is returned.
    Model_CalculLayerExtrema(layer);
    Selection_Free(layer);
    for (int32_t node : made) Selection_AddNode(layer, node, 0, 0, 0);
    return ok;
}

int Vector_Doublage() {
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i) {
        LAYER* layer = pLayer[i];
        if (!layer || layer->selNode.iNb == 0) continue;
        // One node makes no segment and a locked layer must not change, so both lose their
        // selection and are passed over.
        if (layer->selNode.iNb == 1 || LAY_IsLocked(layer)) {
            Selection_Free(layer);
            continue;
        }
        // The first wall replaces the selection by its own nodes. The second wall needs the source
        // polyline again, in the same order.
        const std::vector<int32_t> kept(layer->selNode.pList, layer->selNode.pList + layer->selNode.iNb);
        const uint8_t facets = iDoubler_Facette != -1;
        Vector_Doublage2(layer, flDoubler_Altitude, flDoubler_Epai1, bDoubler_Raccord, bDoubler_Ferme, facets, 1);
        Object_CreateFromSelection(layer, "DBL_R", 1, 1);
        if (bDoubler_2Epai) {
            // The right wall's nodes are set aside while the left one is built and made an object,
            // then added back, so both walls end up selected.
            const std::vector<int32_t> first(layer->selNode.pList, layer->selNode.pList + layer->selNode.iNb);
            Selection_Free(layer);
            for (int32_t node : kept) Selection_AddNode(layer, node, 0, 0, 0);
            Vector_Doublage2(layer, flDoubler_Altitude, flDoubler_Epai2, bDoubler_Raccord, bDoubler_Ferme, facets, 0);
            Object_CreateFromSelection(layer, "DBL_L", 0, 1);
            for (int32_t node : first) Selection_AddNode(layer, node, 0, 0, 1);
        }
    }
    LAY_SetPointCount();
    Model_Calcul(5, &rectDrawWin);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    return 1;
}

// ---- The doubling dialog: 3 the working plane's depth, 4 altitude, 5 first thickness, 7 second wall, 9 second
// thickness, 10 links, 11 closed, 12 facets, 13 triangles, 14 quadrangles.

namespace {

struct DoublerState {
    float *altitude, *thickness1, *thickness2;
    uint8_t *twoWalls, *link, *closed;
    int32_t* facets;
};

void doublerStates(HWND d)
{
    Button_SetState(d, 9, Button_GetCheck(d, 7) == 1);
    const bool facets = Button_GetCheck(d, 12) == 1;
    Button_SetState(d, 13, facets);
    Button_SetState(d, 14, facets);
}

plat::OSStatus doublerHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    if (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    auto* st = static_cast<DoublerState*>(user);
    HWND d = plat::GetControlWindow(DialogRun_Control(e));
    const int item = DialogItemOfControlEvent(d, e);
    if (item == 3) {
        Edit_SetFloat(d, 4, flThirdCote[Model_PlaneIndexOfView(iLastShow)], 1, 8);
    } else if (item == 7 || item == 12) {
        doublerStates(d);
    } else if (item == 13 || item == 14) {
        // The arguments name the first button of the group and the number of buttons: 13 and 14.
        CheckRadioButton(d, 13, 2, item);
    } else if (item == 1) {
        // The fields are read into locals first. A refused one leaves the dialog open with no
        // setting changed.
        double altitude = 0, first = 0, second = 0;
        const bool two = Button_GetCheck(d, 7) == 1;
        if (!Edit_GetFloat(d, 4, &altitude, 1, 1) || !Edit_GetFloat(d, 5, &first, 1, 1) ||
            (two && !Edit_GetFloat(d, 9, &second, 1, 1)))
            return plat::noErr;
        *st->altitude = float(altitude);
        *st->thickness1 = float(first);
        *st->twoWalls = two ? 1 : 0;
        if (two)
            *st->thickness2 = float(second);
        *st->link = Button_GetCheck(d, 10) == 1 ? 1 : 0;
        *st->closed = Button_GetCheck(d, 11) == 1 ? 1 : 0;
        *st->facets = Button_GetCheck(d, 12) != 1 ? -1 : Button_GetCheck(d, 13) == 1 ? 3 : 4;
        UTIL_EndModalDialog(d, 1);
    } else if (item == 2) {
        UTIL_EndModalDialog(d, 2);
    }
    return plat::noErr;
}

}  // namespace

int DoublerSel_DialogMain(float* altitude, float* thickness1, float* thickness2, uint8_t* twoWalls, uint8_t* link,
                          uint8_t* closed, int32_t* facets)
{
    HWND d = nullptr;
    if (!altitude || !thickness1 || !thickness2 || !twoWalls || !link || !closed || !facets ||
        !UTIL_GetDialogFromNIB("VRKNib_DoublerSel", "Dialog219", &d))
        return 2;
    // Titled by the command that opens it (the doubling itself, or its settings alone).
    if (const std::string title = Command_RunningName(); !title.empty()) plat::SetWindowTitle(d, title);
    // The handler works on this local through a pointer, which holds because the modal run ends
    // before the function returns.
    DoublerState st{altitude, thickness1, thickness2, twoWalls, link, closed, facets};
    Edit_SetFloat(d, 4, *altitude, 1, 8);
    Edit_SetFloat(d, 5, *thickness1, 1, 8);
    Edit_SetFloat(d, 9, *thickness2, 1, 8);
    Button_SetCheck(d, 7, *twoWalls ? 1 : 0);
    Button_SetCheck(d, 10, *link ? 1 : 0);
    Button_SetCheck(d, 11, *closed ? 1 : 0);
    Button_SetCheck(d, 12, *facets != -1 ? 1 : 0);
    // Any value but 3 shows quadrangles. That includes -1, so a dialog opened with facets off has
    // quadrangles ready for when they are turned on.
    CheckRadioButton(d, 13, 2, *facets == 3 ? 13 : 14);
    doublerStates(d);
    return DialogRun_Modal(d, doublerHandler, &st, GETDITEM(d, 5), false);
}
