/*
 * Adds a sheet of nodes over the current layer, or takes the nodes of another layer, and moves
 * them along the depth axis of the view onto the current layer's relief. A command handler picks
 * between the two paths; each runs a modal dialog, records undo and hands its nodes to one draping
 * step, which computes a depth per node and then redraws. The view plane decides which coordinates
 * count as width, height and depth, so another view gives another result.
 */
#include "modelling/thermoform.h"

#include <cmath>

#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "modelling/dialogrun.h"
#include "modelling/patch.h"
#include "sculpt/subdivtool.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/undo.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/sound.h"

int32_t iThermoformTarget = 0;

namespace {

// The working plane of the view: the axes of its two plane coordinates and of its depth.
struct Plane {
    int u, v, depth;
};
// View plane 1 looks along x, so y and z become the plane coordinates; plane 2 looks along y, and
// anything else is treated as looking along z.
Plane plane() {
    switch (Model_PlaneIndexOfView(iLastShow)) {
    case 1: return {1, 2, 0};
    case 2: return {0, 2, 1};
    default: return {0, 1, 2};
    }
}
float axis(const NODE& n, int a) { return a == 0 ? n.x : a == 1 ? n.y : n.z; }
float& axis(NODE& n, int a) { return a == 0 ? n.x : a == 1 ? n.y : n.z; }
float extent(const MODELEXTREMA& e, int a, bool size) {
    if (size) return a == 0 ? e.xSize : a == 1 ? e.ySize : e.zSize;
    return a == 0 ? e.xCenter : a == 1 ? e.yCenter : e.zCenter;
}

// Drapes the target's nodes from first on onto the source.
void drape(LAYER* target, int first, const LAYER* source) {
    std::vector<long double> work;
    for (int i = first; i < target->iNbNode; ++i) {
        NODE& n = target->pNode[i];
        axis(n, plane().depth) = Polygon_ComputeAltitude(n.x, n.y, n.z, flThermoformageTension, source, &work);
    }
    // The extents must follow the new depths, since a later sheet takes its default size and its
    // centre from them.
    Model_CalculLayerGeometryExtrema(target, 0);
    LAY_SetPointCount();
    Model_Calcul(5, &rectDrawWin);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
}

int fail() {
    Hourglass(0, 0);
    return 0;
}

int thermoform() {
    LAYER* source = pLayerCur;
    if (!source || source->iNbNode <= 0) return 0;
    const Plane p = plane();
    iThermoformTarget = LAY_FindNewNum(-1);
    float first = extent(source->extrema, p.u, true), second = extent(source->extrema, p.v, true);
    if (Thermoform_DialogMain(&first, &second, &iThermoformagePasX, &iThermoformagePasY, &flThermoformageTension,
                              &iThermoformTarget) != 1)
        return 0;
    Hourglass(1, 0);
    // A size of 0 would put corners on top of each other and leave no area to divide, so it ends
    // the run before any layer is touched.
    if (first == 0 || second == 0) return fail();
    LAYER* target = LAY_GetPtr(iThermoformTarget);
    int start = 0;
    if (target) {
        // For an existing layer, draping starts behind its present nodes, so what it already held
        // keeps its shape; a new layer is draped from 0.
        start = target->iNbNode;
        Undo_AddToUndo(target->iNum, 1, 445, 1, 39);
    } else {
        target = LAY_Create(iThermoformTarget, 0, 1);
        if (!target) return fail();
        Undo_AddToUndo(target->iNum, 1, 563, 1, 0);
        Undo_AddToUndo(target->iNum, 2, 445, 1, 39);
    }
    // The corners lie half a size either side of the centre: a centre of 10 and a size of 4 give 8
    // and 12.
    const float L = first / 2, M = second / 2;
    const float cu = extent(source->extrema, p.u, false), cv = extent(source->extrema, p.v, false);
    const float corners[4][2] = {{cu + L, cv + M}, {cu + L, cv - M}, {cu - L, cv - M}, {cu - L, cv + M}};
    const int base = target->iNbNode;
    for (const auto& c : corners) {
        // The depth is left at 0, as draping replaces it once the sheet has been divided.
        float q[3] = {0, 0, 0};
        q[p.u] = c[0], q[p.v] = c[1];
        if (!Node_AddLone(target, q[0], q[1], q[2], 0)) return fail();
    }
    // The patch takes its corners from the picked list: the fourth node first.
    Interactive_ResetPickedNodes();
    for (int k = 3; k >= 0; --k) {
        CLICKNODE c;
        const NODE& n = target->pNode[base + k];
        c.x = n.x, c.y = n.y, c.z = n.z;
        c.layer = target, c.iNode = base + k, c.iKind = 1;
        Interactive_AddInNode(&c);
    }
    Polygon_DecoupeAutoRec(target, iThermoformagePasY, iThermoformagePasX, 1, bFacetTriangle == 1 ? 3 : 4, 0);
    Interactive_ResetPickedNodes();
    drape(target, start, source);
    Hourglass(0, 0);
    return 1;
}

// Drapes all nodes of the chosen layer, from index 0, and adds none; a layer number that does not
// exist, or an empty layer, ends it before undo is recorded.
int mapping() {
    LAYER* source = pLayerCur;
    if (!source || Mapping_DialogMain(&iThermoformTarget, &flThermoformageTension) != 1) return 0;
    LAYER* target = LAY_GetPtr(iThermoformTarget);
    if (!target || target->iNbNode <= 0) return 0;
    Hourglass(1, 0);
    Undo_AddToUndo(target->iNum, 1, 445, 1, 39);
    drape(target, 0, source);
    Hourglass(0, 0);
    return 1;
}

struct SheetDialog {
    HWND d;
    float *first, *second, *tension;
    int *divisionsX, *divisionsY, *target;
};

// Item 1 is OK and item 2 Cancel; other controls are reported as not handled. The layer number is
// read within 0 to 2000.
plat::OSStatus sheetHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* st = static_cast<SheetDialog*>(user);
    HWND d = st->d;
    const int item = GETDITEMFROMCONTROL(d, DialogRun_Control(e));
    if (item == 2) {
        UTIL_EndModalDialog(d, 2);
        return plat::noErr;
    }
    if (item != 1) return plat::eventNotHandledErr;
    // In order, each value stored once read; the first that does not evaluate keeps the dialog open.
    double v = 0;
    int n = 0;
    if (!Edit_GetFloat(d, 10, &v, 1, 1)) return plat::noErr;
    *st->first = float(v);
    if (!Edit_GetFloat(d, 11, &v, 1, 1)) return plat::noErr;
    *st->second = float(v);
    if (!Edit_GetInt(d, 12, &n, 1, 2147483647, 1)) return plat::noErr;
    *st->divisionsX = n;
    if (!Edit_GetInt(d, 13, &n, 1, 2147483647, 1)) return plat::noErr;
    *st->divisionsY = n;
    if (!Edit_GetFloat(d, 14, &v, 0, 1)) return plat::noErr;
    *st->tension = float(v);
    if (!Edit_GetInt(d, 15, &n, 0, 2000, 1)) return plat::noErr;
    *st->target = n;
    UTIL_EndModalDialog(d, 1);
    return plat::noErr;
}

struct MapDialog {
    HWND d;
    int* target;
    float* tension;
};

plat::OSStatus mapHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* st = static_cast<MapDialog*>(user);
    HWND d = st->d;
    const int item = GETDITEMFROMCONTROL(d, DialogRun_Control(e));
    if (item == 2) {
        UTIL_EndModalDialog(d, 2);
        return plat::noErr;
    }
    if (item != 1) return plat::eventNotHandledErr;
    int n = 0;
    double v = 0;
    if (!Edit_GetInt(d, 5, &n, 0, 2000, 1)) return plat::noErr;
    *st->target = n;
    if (!Edit_GetFloat(d, 6, &v, 0, 1)) return plat::noErr;
    *st->tension = float(v);
    UTIL_EndModalDialog(d, 1);
    return plat::noErr;
}

bool currentHasNodes() { return pLayerCur && pLayerCur->iNbNode > 0; }

// Command 445 lays a new sheet, 447 drapes an existing layer. Both need a current layer with
// nodes, and 447 is also disabled while the subdivision dialog is open.
int32_t thermoformCommand(COMMANDCALL& call) {
    int32_t own = Command_PaperGate() | (currentHasNodes() ? 0 : kCmdDisabled);
    if (call.id == 447) own |= SUBDIV3D_DialogIsOpen() ? kCmdDisabled : 0;
    if (Command_Gate(call, own)) return call.state;
    Polygon_Thermoformage(call.id == 445 ? 1 : 0);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

}  // namespace

// Weights each source node by (S / d2) to the power tension, where d2 is its squared distance in
// the view plane and S the sum of them all. Source depths 10 and 20 at distances 1 and 2 give S =
// 5 and, for tension 1, weights 5 and 1.25: (50 + 25) / 6.25 = 12. Tension 0 would give 15.
float Polygon_ComputeAltitude(float x, float y, float z, float tension, const LAYER* source,
                              std::vector<long double>* work) {
    NODE self{};
    self.x = x, self.y = y, self.z = z;
    const Plane p = plane();
    const float a = axis(self, p.u), b = axis(self, p.v);
    const int n = source ? source->iNbNode : 0;
    if (n <= 0) return axis(self, p.depth);
    work->assign(size_t(n), 0.0L);
    long double S = 0;
    for (int i = 0; i < n; ++i) {
        const NODE& s = source->pNode[i];
        const long double du = (long double)axis(s, p.u) - a, dv = (long double)axis(s, p.v) - b;
        const long double d2 = du * du + dv * dv;
        // Leaving here avoids a division by zero below; if several source nodes share this spot,
        // the first in the list decides.
        if (d2 == 0) return axis(s, p.depth);
        (*work)[size_t(i)] = d2;
        S += d2;
    }
    if (S == 0) return axis(self, p.depth);
    double sum = 0, weights = 0;
    for (int i = 0; i < n; ++i) {
        // S cancels out of the final quotient but keeps each ratio at 1 or more, since no d2
        // exceeds the sum; with a tension of 0 or above, the total weight therefore cannot be 0.
        const double w = std::pow(double(S / (*work)[size_t(i)]), double(tension));
        sum += w * axis(source->pNode[i], p.depth);
        weights += w;
    }
    return float(sum / weights);
}

int Polygon_Thermoformage(int create) { return create == 1 ? thermoform() : mapping(); }

int Thermoform_DialogMain(float* first, float* second, int* divisionsX, int* divisionsY, float* tension,
                          int* target) {
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Thermoform", "Thermoform", &d)) return 2;
    static const char* const kLabels[3][2] = {{"(X)", "(Y)"}, {"(Y)", "(Z)"}, {"(X)", "(Z)"}};
    const int p = Model_PlaneIndexOfView(iLastShow);
    // Falls back to the x and y labels for an unexpected plane, matching the axes that plane()
    // chooses.
    const int k = p >= 0 && p <= 2 ? p : 0;
    Static_SetText(d, 4, kLabels[k][0]);
    Static_SetText(d, 5, kLabels[k][1]);
    Edit_SetFloat(d, 10, *first, 1, 8);
    Edit_SetFloat(d, 11, *second, 1, 8);
    Edit_SetInt(d, 12, *divisionsX);
    Edit_SetInt(d, 13, *divisionsY);
    Edit_SetFloat(d, 14, *tension, 0, 8);
    Edit_SetInt(d, 15, *target);
    SheetDialog st{d, first, second, tension, divisionsX, divisionsY, target};
    return DialogRun_Modal(d, sheetHandler, &st, GETDITEM(d, 14), false);
}

int Mapping_DialogMain(int* target, float* tension) {
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Mapping", "Mapping", &d)) return 2;
    Edit_SetInt(d, 5, *target);
    Edit_SetFloat(d, 6, *tension, 0, 8);
    MapDialog st{d, target, tension};
    return DialogRun_Modal(d, mapHandler, &st, GETDITEM(d, 5), false);
}

void Thermoform_InstallCommands() {
    Command_SetHandler(445, thermoformCommand);
    Command_SetHandler(447, thermoformCommand);
}
