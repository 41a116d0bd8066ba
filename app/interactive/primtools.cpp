#include "interactive/primtools.h"

#include <algorithm>
#include <cmath>

#include "drawing/cursor.h"
#include "drawing/drawwin.h"
#include "drawing/ghost.h"
#include "drawing/match.h"
#include "interactive/tools.h"
#include "model/layer.h"
#include "modelling/primdlg.h"
#include "modelling/primitives.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "view/selection.h"

SCRIPT scriptCube3Axes[kScriptRoom], scriptCube3Pts[kScriptRoom], scriptSphere[kScriptRoom],
    scriptHemisphere[kScriptRoom], scriptCylindre[kScriptRoom], scriptPyramide[kScriptRoom],
    scriptPyramide3Pts[kScriptRoom], scriptCone[kScriptRoom];

namespace {

constexpr uint32_t P = LC_PLAIN, M = LC_MOUSELOOP, E = LC_EPILOGUE;

int64_t A(INTERACTIVEACTION f) { return ScriptAddr(f); }
int64_t A(TOOLSCANNER f) { return ScriptAddr(f); }
uint8_t heightByPointer(const SCRIPT*);
int64_t heightAxis() { return ScriptAddr(&iHeightPickAxis); }

// Writes one table in order; the step after the last is the end step.
class Steps {
public:
    explicit Steps(SCRIPT* s) : s_(s) { std::fill(s_, s_ + kScriptRoom, SCRIPT{}); }
    Steps& operator()(uint32_t cls, uint32_t op, int64_t p = 0, int64_t p1 = 0, int64_t p2 = 0) {
        if (n_ < kScriptRoom - 1) s_[n_++] = SCRIPT{cls, op, p, p1, p2};
        return *this;
    }

private:
    SCRIPT* s_;
    int n_ = 0;
};

// What every primitive tool opens with: no points from the click records, all parts but the dimensions recorded,
// the numeric-entry bar unless in polish mode.
void opening(Steps& t) {
    t(P, DO_SET_GLOBAL, ScriptAddr(&bPolishAllowed), 0, 1)(P, DO_SET_GLOBAL, ScriptAddr(&iInteractiveUndoLevel), -17, 4);
    t(P, DO_IF_EQUAL, ScriptAddr(&binPolish), 0, 1)(P, DO_NUMERIC_ON)(P, DO_ENDIF);
}

// The build and what follows it: the picks emptied, the plane back, a redraw unless wireframe, the object named.
void building(Steps& t, INTERACTIVEACTION action, int name) {
    t(M, DO_CALL, A(action))(M, DO_KEEP_PICKED, 0)(M, DO_POP_VIEW);
    t(M, DO_IF_NOT_EQUAL, ScriptAddr(&iRenduLevel), 0)(M, DO_REDRAW)(M, DO_ENDIF);
    t(M, DO_MAKE_OBJECT, name);
    t(E, DO_SET_CURSOR, 0)(E, DO_MESSAGE, 445)(E, DO_SET_GLOBAL, heightAxis(), -1, 4);
    t(E, DO_IF_EQUAL, ScriptAddr(&binPolish), 0, 1)(E, DO_NUMERIC_RESTORE)(E, DO_ENDIF);
}

// Two opposite corners of the base in the working plane, then the height in the next plane through the second.
void axisAligned(SCRIPT* table, INTERACTIVEACTION action, int name, bool cube, bool pyramid) {
    Steps t(table);
    opening(t);
    if (cube) t(P, DO_COPY_GLOBAL, ScriptAddr(&inRegA), ScriptAddr(&iLastLastShow), 4);
    t(P, DO_SET_CURSOR, 2);
    if (cube) t(M, DO_MESSAGE, 446)(M, DO_PUSH_VIEW)(M, DO_SET_CONSTRAINT, 0);
    else t(M, DO_PUSH_VIEW)(M, DO_SET_CONSTRAINT, 0)(M, DO_MESSAGE, 446);
    t(M, DO_GET_NODE, 0, 2)(M, DO_SET_GHOST, GM_RECTANGLE)(M, DO_GET_NODE, 0, 1);
    t(M, DO_SET_PLANE, 0)(M, DO_SET_DEPTH, 1)(M, DO_SET_GHOST, GM_CUBE)(M, DO_MESSAGE, 465);
    // The box's height plane can be switched while it waits; the others hold the height square to the base.
    if (cube)
        t(M, DO_CALL, A(heightByPointer))(M, DO_GET_NODE, 0, 0, A(Interactive_SwitchGridScanner))(M, DO_SET_GLOBAL, heightAxis(), -1, 4);
    else t(M, DO_SET_CONSTRAINT, 1, 90)(M, DO_GET_NODE, 0, 0);
    t(M, DO_CLEAR_SELECTION);
    if (pyramid) t(M, DO_SET_PLANE, 0);
    building(t, action, name);
}

// A base of three points (the second entered twice, the third square to the first side), then the height in the
// next plane through the third.
void threePoints(SCRIPT* table, INTERACTIVEACTION action, int name, bool cube) {
    Steps t(table);
    opening(t);
    if (cube) t(P, DO_COPY_GLOBAL, ScriptAddr(&inRegA), ScriptAddr(&iLastLastShow), 4);
    t(P, DO_SET_CURSOR, 2);
    t(M, DO_MESSAGE, 446)(M, DO_PUSH_VIEW)(M, DO_GET_NODE, 0, 2)(M, DO_SET_GHOST, GM_RUBBERBAND);
    t(M, DO_GET_NODE, 0, 1)(M, DO_REPICK, -1)(M, DO_SET_GHOST, GM_RECTANGLE_BY_3_PTS);
    t(M, DO_GET_NODE, SP_FORCAGE_PERPENDICULAIRE)(M, DO_SET_PLANE, 0)(M, DO_SET_DEPTH, 3);
    t(M, DO_SET_GHOST, GM_CUBE3PTS)(M, DO_MESSAGE, 465)(M, DO_SET_CONSTRAINT, 1, 90);
    if (cube)
        t(M, DO_CALL, A(heightByPointer))(M, DO_GET_NODE, 0, 0, A(Interactive_SwitchGridScanner))(M, DO_SET_GLOBAL, heightAxis(), -1, 4);
    else t(M, DO_GET_NODE, 0, 0);
    t(M, DO_CLEAR_SELECTION);
    building(t, action, name);
}

// The box of the last three picks, smallest corner first: two opposite corners of the base, then the height. The
// height pick gives only its coordinate across the base (on the axis where the base's corners agree), so that a
// height typed as a point keeps the base as its corners give it; a pick by the mouse lies on that line anyway.
void lastThreeBox(float lo[3], float hi[3]) {
    const CLICKNODE& a = pinNode[inNbNode - 3];
    const CLICKNODE& b = pinNode[inNbNode - 2];
    const CLICKNODE& h = pinNode[inNbNode - 1];
    const float A[3] = {a.x, a.y, a.z}, B[3] = {b.x, b.y, b.z}, H[3] = {h.x, h.y, h.z};
    int across = 2;
    for (int k = 1; k >= 0; --k)
        if (std::fabs(A[k] - B[k]) < std::fabs(A[across] - B[across])) across = k;
    for (int k = 0; k < 3; ++k) {
        const float other = k == across ? H[k] : B[k];
        lo[k] = std::min(A[k], other);
        hi[k] = std::max(A[k], other);
    }
}

enum class Kind { Cube, Pyramid, Sphere, Hemisphere, Cylinder, Cone };

// Before the box's height pick: in a perspective the height follows the pointer up and down along the base's normal
// (the axis on which the base's last corners agree), whichever plane the pointer's ray meets; the views that show
// the height as a distance on the screen (the orthographic ones) pick it in their plane as before.
uint8_t heightByPointer(const SCRIPT*) {
    iHeightPickAxis = -1;
    if (Model_IsOrthoView(iLastShow) || inNbNode < 2) return 1;
    const int first = std::max(0, inNbNode - 3);
    double spread[3] = {0, 0, 0};
    for (int i = first + 1; i < inNbNode; ++i) {
        spread[0] += std::fabs(pinNode[i].x - pinNode[first].x);
        spread[1] += std::fabs(pinNode[i].y - pinNode[first].y);
        spread[2] += std::fabs(pinNode[i].z - pinNode[first].z);
    }
    iHeightPickAxis = spread[2] <= spread[0] && spread[2] <= spread[1] ? 2 : spread[1] <= spread[0] ? 1 : 0;
    return 1;
}

uint8_t boxBased(Kind kind) {
    if (!pLayerCur || inNbNode < 3) return 0;
    Interactive_AddToUndo(pLayerCur);
    if (kind == Kind::Pyramid) Selection_Draw(1);
    float a[3], b[3];
    lastThreeBox(a, b);
    int ok = 0;
    switch (kind) {
    case Kind::Cube: ok = Biblio_Cube(pLayerCur, a[0], a[1], a[2], b[0], b[1], b[2]); break;
    case Kind::Pyramid: ok = Biblio_Pyramide(pLayerCur, a[0], a[1], a[2], b[0], b[1], b[2]); break;
    case Kind::Sphere: ok = Biblio_Sphere(pLayerCur, a[0], a[1], a[2], b[0], b[1], b[2], 4 * iBiblioSetup_Nbc); break;
    case Kind::Hemisphere:
        ok = Biblio_Hemisphere(pLayerCur, a[0], a[1], a[2], b[0], b[1], b[2], 4 * iBiblioSetup_Nbc);
        break;
    case Kind::Cylinder: ok = Biblio_Cylindre(pLayerCur, a[0], a[1], a[2], b[0], b[1], b[2], iDDPolyStep); break;
    case Kind::Cone: ok = Biblio_Cone(pLayerCur, a[0], a[1], a[2], b[0], b[1], b[2], iDDPolyStep); break;
    }
    if (!ok) return 0;
    Selection_Draw(-1);
    return 1;
}

// P1, P2, P3 and P4 of the three-point forms (the third-to-last pick repeats P2).
bool threePicks(float p[4][3]) {
    if (!pLayerCur || inNbNode < 5) return false;
    const int at[4] = {inNbNode - 5, inNbNode - 4, inNbNode - 2, inNbNode - 1};
    for (int i = 0; i < 4; ++i) p[i][0] = pinNode[at[i]].x, p[i][1] = pinNode[at[i]].y, p[i][2] = pinNode[at[i]].z;
    return true;
}

// Commands 483-488: the tool by clicks, or the sizes by numbers.
int32_t primitive(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    if (!Interactive_CanDrawInCurrentLayer()) return Command_Finish(call, CommandOutcome::Acted);
    if (bBiblioSetup_Inter != 1) {
        Biblio_VolumeNum(call.id);
        return Command_Finish(call, CommandOutcome::Acted);
    }
    const SCRIPT* script = nullptr;
    switch (call.id) {
    case 483: script = bBiblioSetup_Cub3Pts == 1 ? scriptCube3Pts : scriptCube3Axes; break;
    case 484: script = scriptSphere; break;
    case 485: script = scriptHemisphere; break;
    case 486: script = scriptCylindre; break;
    case 487: script = bBiblioSetup_Cub3Pts == 1 ? scriptPyramide3Pts : scriptPyramide; break;
    default: script = scriptCone; break;
    }
    Interactive_PlayScript(script, bInteractiveShot, call.id, bPolish);
    return Command_Finish(call, CommandOutcome::Acted);
}

// Commands 553-558: the settings of a primitive family.
int32_t settings(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    int* count = call.id == 554 || call.id == 555 ? &iBiblioSetup_Nbc
                 : call.id == 557 || call.id == 558 ? &iDDPolyStep
                                                    : nullptr;
    BiblioSetup_DialogMain(count, &iBiblioSetup_Facette, &bBiblioSetup_Creux, &bBiblioSetup_Inter,
                           &bBiblioSetup_Cub3Pts, call.id);
    return Command_Finish(call, CommandOutcome::Acted);
}

}  // namespace

uint8_t Interactive_Cube(const SCRIPT*) { return boxBased(Kind::Cube); }
uint8_t Interactive_Pyramide(const SCRIPT*) { return boxBased(Kind::Pyramid); }
uint8_t Interactive_Sphere(const SCRIPT*) { return boxBased(Kind::Sphere); }
uint8_t Interactive_Hemisphere(const SCRIPT*) { return boxBased(Kind::Hemisphere); }
uint8_t Interactive_Cylindre(const SCRIPT*) { return boxBased(Kind::Cylinder); }
uint8_t Interactive_Cone(const SCRIPT*) { return boxBased(Kind::Cone); }

uint8_t Interactive_Cube3Pts(const SCRIPT*) {
    float p[4][3];
    if (!threePicks(p)) return 0;
    Interactive_AddToUndo(pLayerCur);
    Selection_Draw(1);
    // The parallelepiped on P1, P2, P3 with the edge P4 - P3: the fourth base corner is always P1 + P3 - P2.
    float c[8][3];
    for (int k = 0; k < 3; ++k) {
        const float h = p[3][k] - p[2][k];
        c[0][k] = p[0][k], c[1][k] = p[1][k], c[2][k] = p[2][k], c[3][k] = p[0][k] + p[2][k] - p[1][k];
        for (int i = 0; i < 4; ++i) c[4 + i][k] = c[i][k] + h;
    }
    return Biblio_CubeOnCorners(pLayerCur, c) == 1 ? 1 : 0;
}

uint8_t Interactive_Pyramide3Pts(const SCRIPT*) {
    float p[4][3];
    if (!threePicks(p)) return 0;
    Interactive_AddToUndo(pLayerCur);
    Selection_Draw(1);
    // The apex above the middle of the diagonal P1-P3, at the height of P4 over the base: P4 - P3 taken across
    // the base only, so that a height typed as a point (its other coordinates wherever the pointer was) raises
    // the apex straight up and never moves it sideways.
    const double u[3] = {double(p[0][0]) - p[1][0], double(p[0][1]) - p[1][1], double(p[0][2]) - p[1][2]};
    const double v[3] = {double(p[2][0]) - p[1][0], double(p[2][1]) - p[1][1], double(p[2][2]) - p[1][2]};
    double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    double h[3] = {double(p[3][0]) - p[2][0], double(p[3][1]) - p[2][1], double(p[3][2]) - p[2][2]};
    if (len > 0) {
        for (double& x : n) x /= len;
        const double across = h[0] * n[0] + h[1] * n[1] + h[2] * n[2];
        for (int k = 0; k < 3; ++k) h[k] = across * n[k];
    }
    float c[5][3];
    for (int k = 0; k < 3; ++k) {
        c[0][k] = p[0][k], c[1][k] = p[1][k], c[2][k] = p[2][k], c[3][k] = p[0][k] + p[2][k] - p[1][k];
        c[4][k] = float((double(p[0][k]) + p[2][k]) * 0.5 + h[k]);
    }
    // No room for the nodes: the tool goes on and nothing is made; no room for the facets ends it.
    return Biblio_PyramideOnCorners(pLayerCur, c) != 0 ? 1 : 0;
}

void PrimTools_ScriptInit() {
    axisAligned(scriptCube3Axes, Interactive_Cube, 156, true, false);
    threePoints(scriptCube3Pts, Interactive_Cube3Pts, 156, true);
    axisAligned(scriptSphere, Interactive_Sphere, 157, false, false);
    axisAligned(scriptHemisphere, Interactive_Hemisphere, 158, false, false);
    axisAligned(scriptCylindre, Interactive_Cylindre, 159, false, false);
    axisAligned(scriptPyramide, Interactive_Pyramide, 160, false, true);
    threePoints(scriptPyramide3Pts, Interactive_Pyramide3Pts, 160, false);
    axisAligned(scriptCone, Interactive_Cone, 161, false, false);
}

void PrimTools_Install() {
    PrimTools_ScriptInit();
    for (int id = 483; id <= 488; ++id) Command_SetHandler(id, primitive);
    for (int id = 553; id <= 558; ++id) Command_SetHandler(id, settings);
}
