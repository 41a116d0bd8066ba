/*
 * Builds circles, ellipses, arcs and helices from typed values, and runs the dialogs for circle
 * values, node counts and the Conge settings. Circle_Num is the full path: dialog, undo record,
 * emptied selection, nodes and vectors from Circle_Numeric, then one object made from the
 * selection. The file-level values keep the last answers for the next dialog. Two handlers write
 * straight through pointers to the caller's variables, while the node count dialog reads its
 * fields after the modal loop has ended.
 */
#include "modelling/numcircle.h"

#include <cmath>

#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "model/xmath.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/strings.h"

namespace {

float flDepart = 0, flArc = 360, flRayon = 1, flPetitAxe = 0, flOrientation = 0;
float flCX = 0, flCY = 0, flCZ = 0, flDX = 0, flDY = 0, flDZ = 0;
int iSommet = 0;
uint8_t bEllipse = 0;

// The drawing plane of the current view: 0 XY, 1 YZ, 2 XZ.
int plane() {
    // A view that gives no plane index from 0 to 2 falls back to XY.
    const int p = Model_PlaneIndexOfView(iLastShow);
    return p >= 0 && p <= 2 ? p : 0;
}

// Pointers to the caller's values, filled by the handler on OK. It lives on the stack of
// CircleNum_DialogMain, so the handler has to be removed before that function returns.
struct CircleState {
    HWND d;
    float *start, *swept, *R, *r, *orientation, *c[3], *step[3];
    int* n;
    uint8_t* ellipse;
};

void ellipseItems(HWND d, bool on) {
    for (int item : {28, 29, 15, 16}) Button_SetState(d, item, on);
    Edit_SetText(d, 14, LS(on ? 541 : 543));
}

ControlRef hitControl(plat::Event& e) {
    return reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
}

plat::OSStatus circleHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* st = static_cast<CircleState*>(user);
    HWND d = st->d;
    const int item = GETDITEMFROMCONTROL(d, hitControl(e));
    if (item == 2) {
        UTIL_EndModalDialog(d, 2);
    } else if (item == 17) {
        ellipseItems(d, Button_GetCheck(d, 17) == 1);
    } else if (item == 3) {
        // Fills the centre fields alone; the caller's centre changes on OK.
        Edit_SetFloat(d, 18, clic[0].x, 1, 8);
        Edit_SetFloat(d, 19, clic[0].y, 1, 8);
        Edit_SetFloat(d, 20, clic[0].z, 1, 8);
    } else if (item == 1) {
        // In order, each value stored once read; the first that does not evaluate keeps the dialog open.
        double v = 0;
        int count = 0;
        // The fourth argument is 0 for angles and 1 for radii, centre and step, matching the calls
        // that filled the fields. Since values are stored one by one, a failed OK followed by
        // Cancel leaves the earlier ones changed.
        if (!Edit_GetFloat(d, 24, &v, 0, 1)) return plat::noErr;
        *st->start = float(v);
        if (!Edit_GetFloat(d, 25, &v, 0, 1)) return plat::noErr;
        *st->swept = float(v);
        if (!Edit_GetInt(d, 26, &count, 2, 2147483647, 1)) return plat::noErr;
        *st->n = count;
        if (!Edit_GetFloat(d, 27, &v, 1, 1)) return plat::noErr;
        *st->R = float(v);
        if (!Edit_GetFloat(d, 28, &v, 1, 1)) return plat::noErr;
        *st->r = float(v);
        if (!Edit_GetFloat(d, 29, &v, 0, 1)) return plat::noErr;
        *st->orientation = float(v);
        for (int k = 0; k < 3; ++k) {
            if (!Edit_GetFloat(d, 18 + k, &v, 1, 1)) return plat::noErr;
            *st->c[k] = float(v);
        }
        for (int k = 0; k < 3; ++k) {
            if (!Edit_GetFloat(d, 21 + k, &v, 1, 1)) return plat::noErr;
            *st->step[k] = float(v);
        }
        *st->ellipse = Button_GetCheck(d, 17) == 1 ? 1 : 0;
        File_FileNeedSave(1);
        UTIL_EndModalDialog(d, 1);
    } else {
        return plat::eventNotHandledErr;
    }
    return plat::noErr;
}

// Ends the dialog without reading a field; Circle_PointsSetUp checks the counts afterwards and
// runs the dialog again if one is refused.
plat::OSStatus endOnButtons(plat::HandlerCall*, plat::Event& e, void* user) {
    HWND d = static_cast<HWND>(user);
    ControlRef hit = hitControl(e);
    if (hit == GrabCRef(d, kSigOK, 0)) UTIL_EndModalDialog(d, 1);
    else if (hit == GrabCRef(d, kSigCancel, 0)) UTIL_EndModalDialog(d, 2);
    else return plat::eventNotHandledErr;
    return plat::noErr;
}

struct CongeState {
    HWND d;
    float* radius;
    int* nodes;
    uint8_t* inward;
};

plat::OSStatus congeHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* st = static_cast<CongeState*>(user);
    const int item = GETDITEMFROMCONTROL(st->d, hitControl(e));
    if (item == 2) {
        UTIL_EndModalDialog(st->d, 2);
    } else if (item == 1) {
        double r = 0;
        int n = 0;
        // The radius is stored before the node count is read, so a refused count leaves the new
        // radius in place.
        if (!Edit_GetFloat(st->d, 3, &r, 1, 1)) return plat::noErr;
        *st->radius = float(r);
        if (!Edit_GetInt(st->d, 4, &n, 2, 2147483647, 1)) return plat::noErr;
        *st->nodes = n;
        *st->inward = Button_GetCheck(st->d, 5) == 1 ? 1 : 0;
        UTIL_EndModalDialog(st->d, 1);
    } else {
        return plat::eventNotHandledErr;
    }
    return plat::noErr;
}

}  // namespace

// Adds n nodes around a centre that moves by (dx, dy, dz) after each one, joined by vectors, then
// a node at the first centre. When out is given it receives the node indices, so it needs room for
// n, and no facet is made.
void Circle_Numeric(LAYER* layer, float start, float swept, int n, float R, float r, float orientation, float cx,
                    float cy, float cz, float dx, float dy, float dz, uint8_t ellipse, int* out) {
    if (!layer || n < 1) return;
    if (!ellipse) r = R;
    float alpha = start * 0.017453292f;
    // A full turn has as many steps as nodes, since the last node must not fall on the first: 4
    // nodes lie at 0, 90, 180 and 270 degrees. An arc has one step fewer, to reach its end: 90
    // degrees with 4 nodes gives 0, 30, 60, 90.
    const int k = swept == 360.0f ? n : n - 1;
    // The floor of 1 avoids a division by zero for an arc of a single node.
    const float delta = swept * 0.017453292f / float(k > 0 ? k : 1);
    // The first centre, kept because cx, cy and cz move in the loop.
    const float c0[3] = {cx, cy, cz};
    const int p = plane();
    // The plane's horizontal and vertical axes.
    const int h = p == 1 ? 1 : 0, v = p == 0 ? 1 : 2;
    const int first = layer->iNbNode;
    for (int i = 0; i < n; ++i) {
        float q[3] = {cx, cy, cz};
        const float c[3] = {cx, cy, cz};
        q[h] = c[h] + R * cosf(alpha);
        q[v] = c[v] + r * sinf(alpha);
        // Turns the point about the centre by its polar angle and distance. A circle skips this,
        // as turning it would just move its starting point.
        if (ellipse && orientation != 0) {
            const double beta = Math_AngleAvecOX(c[h], c[v], q[h], q[v]);
            const double dist = std::hypot(double(q[h]) - c[h], double(q[v]) - c[v]);
            const double o = double(orientation) * 0.017453292519943295;
            q[h] = float(c[h] + dist * std::cos(beta + o));
            q[v] = float(c[v] + dist * std::sin(beta + o));
        }
        if (!Node_Add2(layer, q[0], q[1], q[2], nullptr)) break;
        if (i > 0) Vector_Add(layer, -1, -2, 0, nullptr, 1, 0);
        if (out) out[i] = layer->iNbNode - 1;
        alpha += delta;
        cx += dx, cy += dy, cz += dz;
    }
    // Counts the nodes really added, which are fewer than n when the loop stopped early.
    const int made = layer->iNbNode - first;
    // A full turn with a centre step is a helix and stays open.
    if (swept == 360.0f && dx == 0 && dy == 0 && dz == 0) {
        // With two nodes the closing vector would double the one already joining them.
        if (made > 2) Vector_Add(layer, first + made - 1, first, 0, nullptr, 1, 0);
        // The facet comes before the centre node here, so the centre cannot become one of its
        // corners. In the open case below the centre is added first and can be one, closing an arc
        // into a sector.
        if (!out) Facet_CreateWithNodeSelection(1, 0);
        Node_Add2(layer, c0[0], c0[1], c0[2], nullptr);
    } else {
        Node_Add2(layer, c0[0], c0[1], c0[2], nullptr);
        if (!out) Facet_CreateWithNodeSelection(1, 0);
    }
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
}

int CircleNum_DialogMain(float* start, float* swept, int* n, float* R, float* r, float* orientation, float* cx,
                         float* cy, float* cz, float* dx, float* dy, float* dz, uint8_t* ellipse) {
    // Answers 1 for OK and 2 for everything else, including a dialog that could not be loaded.
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_CircleNum", "CircleNum", &d)) return 2;
    Edit_SetFloat(d, 24, *start, 0, 8);
    Edit_SetFloat(d, 25, *swept, 0, 8);
    Edit_SetInt(d, 26, *n);
    Edit_SetFloat(d, 27, *R, 1, 8);
    Edit_SetFloat(d, 28, *r, 1, 8);
    Edit_SetFloat(d, 29, *orientation, 0, 8);
    float* c[3] = {cx, cy, cz};
    float* step[3] = {dx, dy, dz};
    for (int k = 0; k < 3; ++k) Edit_SetFloat(d, 18 + k, *c[k], 1, 8), Edit_SetFloat(d, 21 + k, *step[k], 1, 8);
    Button_SetCheck(d, 17, *ellipse ? 1 : 0);
    ellipseItems(d, *ellipse != 0);
    plat::SetKeyboardFocus(d, GETDITEM(d, 24));
    CircleState st{d, start, swept, R, r, orientation, {cx, cy, cz}, {dx, dy, dz}, n, ellipse};
    if (hwndDraw) CenterDialog(d, hwndDraw);
    plat::HandlerRef hr = plat::InstallEventHandler(plat::GetWindowEventTarget(d),
                                                    {{plat::kEventClassControl, plat::kEventControlHit}},
                                                    circleHandler, &st);
    const int result = UTIL_ShowModalDialog(d, true);
    plat::RemoveEventHandler(hr);
    UTIL_CloseModalDialog(d, true);
    return result == 1 ? 1 : 2;
}

void Circle_Num() {
    // Zero means no count was chosen yet; the current polygon step then serves as the first
    // proposal.
    if (iSommet == 0) iSommet = iDDPolyStep;
    if (CircleNum_DialogMain(&flDepart, &flArc, &iSommet, &flRayon, &flPetitAxe, &flOrientation, &flCX, &flCY, &flCZ,
                             &flDX, &flDY, &flDZ, &bEllipse) != 1 ||
        !pLayerCur)
        return;
    // Recorded before the layer changes, and just after OK with a current layer, so a cancelled
    // dialog leaves no undo step.
    Undo_AddToUndo(pLayerCur->iNum, 1, 425, 1, 47);
    // Emptied first, or nodes selected earlier would end up in the object created from the
    // selection below.
    Selection_Free(nullptr);
    Circle_Numeric(pLayerCur, flDepart, flArc, iSommet, flRayon, flPetitAxe, flOrientation, flCX, flCY, flCZ, flDX,
                   flDY, flDZ, bEllipse, nullptr);
    Model_CalculLayerExtrema(pLayerCur);
    Object_CreateFromSelection(pLayerCur, "ELP", 1, 1);
    Selection_Draw(-1);
    LAY_SetPointCount();
}

int Circle_PointsSetUp(int* circleNodes, int* arcNodes) {
    HWND d = nullptr;
    if (!circleNodes || !arcNodes || !UTIL_GetDialogFromNIB("VRKNib_CircleArcNodes", "CircleArcNodes", &d)) return 2;
    ControlRef circle = GrabCRef(d, plat::FourCC("CNod"), 0), arc = GrabCRef(d, plat::FourCC("ANod"), 0);
    Edit_SetIntCtrl(circle, *circleNodes);
    Edit_SetIntCtrl(arc, *arcNodes);
    plat::SetKeyboardFocus(d, circle);
    if (hwndDraw) CenterDialog(d, hwndDraw);
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(d),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}}, endOnButtons, d);
    int result = UTIL_ShowModalDialog(d, true);
    // OK stores both counts once both read; otherwise the dialog stays for another answer.
    while (result == 1) {
        int c = 0, a = 0;
        // Both counts must lie from 3 to 999, and neither is stored unless both are accepted: 12
        // and 2 changes nothing and asks again.
        if (Edit_GetIntCtrl(d, circle, &c, 3, 999, 1) && Edit_GetIntCtrl(d, arc, &a, 3, 999, 1)) {
            *circleNodes = c, *arcNodes = a;
            break;
        }
        result = UTIL_RunModalDialog(d);
    }
    plat::RemoveEventHandler(h);
    UTIL_CloseModalDialog(d, true);
    return result == 1 ? 1 : 2;
}

int Conge_DialogMain(float* radius, int* nodes, uint8_t* inward) {
    HWND d = nullptr;
    if (!radius || !nodes || !inward || !UTIL_GetDialogFromNIB("VRKNib_Conge", "Conge", &d)) return 2;
    Edit_SetFloat(d, 3, *radius, 1, 8);
    Edit_SetInt(d, 4, *nodes);
    Button_SetCheck(d, 5, *inward ? 1 : 0);
    plat::SetKeyboardFocus(d, GETDITEM(d, 3));
    if (hwndDraw) CenterDialog(d, hwndDraw);
    // The handler keeps a pointer to this local, which is why it is removed before the function
    // returns.
    CongeState st{d, radius, nodes, inward};
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(d),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}}, congeHandler, &st);
    const int result = UTIL_ShowModalDialog(d, true);
    plat::RemoveEventHandler(h);
    UTIL_CloseModalDialog(d, true);
    return result == 1 ? 1 : 2;
}
