/*
 * Turns picked points into camera positions, lens angles, clipping and fading distances, a cut
 * plane point or the rotation of a layout view. ViewTools_Install has to run first: it fills the
 * script tables and ties the commands to their start functions. A start function checks that the
 * command may run and plays its table; the table collects the picks in pinNode and then calls the
 * matching action. The actions share pinNode and inNbNode as input and write to pCurPov, tvScene
 * or the edited layout, answering 0 to cancel the tool. Camera changes need Pov_Calcul afterwards,
 * since other values are derived from the eye, target and angles.
 */
#include "interactive/viewtools.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "drawing/cursor.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/ghost.h"
#include "drawing/match.h"
#include "drawing/mouse.h"
#include "display/scene.h"
#include "display/settings.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "interactive/constools.h"
#include "model/xmath.h"
#include "view/selection.h"
#include "viewpoints/layout.h"
#include "viewpoints/layoutviews.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"

// Each size must exceed the number of steps added in ViewTools_Install by at least one, for the
// end step: scriptRotateLayoutView holds 28 steps in 32 entries, scriptClicView 22 in 24.
SCRIPT scriptClicView[24], scriptViewLine[12], scriptViewTarget[10], scriptFrustrumClipPlane[16],
    scriptUseCamera[12], scriptFadingTarget[16], scriptRotateLayoutView[32];

namespace {

// The camera's half angles are kept in degrees, so results of atan and acos are multiplied by this
// and arguments of tan are divided by it.
constexpr double kRadToDeg = 57.29577951308232;
constexpr uint32_t P = LC_PLAIN, M = LC_MOUSELOOP, E = LC_EPILOGUE;

// Appends steps to a table; the entry after the last one written stays the end step.
struct Steps {
    SCRIPT* table;
    size_t size, at = 0;
    Steps& add(uint32_t cls, uint32_t op, int64_t param = 0, int64_t p1 = 0, int64_t p2 = 0) {
        // In a table of 24 entries the last one written is index 22; index 23 stays zero. Steps
        // beyond that are dropped without a sign, so a longer script needs a larger table.
        if (at + 1 < size) table[at++] = SCRIPT{cls, op, param, p1, p2};
        return *this;
    }
};
template <size_t N> Steps steps(SCRIPT (&t)[N]) {
    // The parameter is a reference to the array, so sizeof covers the whole table. Clearing it
    // first supplies the zero end step and lets the tables be filled again without old steps
    // remaining.
    std::memset(t, 0, sizeof t);
    return Steps{t, N};
}

// Changes the eye alone; the distance and angles of the camera are out of date until Pov_Calcul
// runs.
void setEye(const CLICKNODE& n) { pCurPov->flEyeX = n.x, pCurPov->flEyeY = n.y, pCurPov->flEyeZ = n.z; }
void setTarget(const CLICKNODE& n) { pCurPov->flTargetX = n.x, pCurPov->flTargetY = n.y, pCurPov->flTargetZ = n.z; }

// Distance, azimuth and elevation from the new eye and target, then the camera view.
uint8_t toCameraView() {
    // Has to come before the view is set, which would otherwise use angles and a distance from the
    // old eye and target.
    Pov_Calcul(pCurPov, POVCALC_FROMEYE);
    // A remembered view of 0 to 2 becomes 1 to 3, the numbering that iLastShow uses for flat
    // views, so 2 gives 3. Other values leave iLastShow alone. It is done before the switch to
    // view 4.
    if (iLastLastShow >= 0 && iLastLastShow <= 2) iLastShow = iLastLastShow + 1;
    Model_SetView(4);
    Tavrel_UpdateFromExternalCommand(4);
    return 1;
}

// A camera object in the current layer, or in another one that the pick reaches (inter-layer selection on and
// the layer in the scope of commands).
bool cameraInReach() {
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i) {
        const LAYER* l = pLayer[i];
        if (!l || (l != pLayerCur && !(bInterLayerSelect && LAY_Ok(l)))) continue;
        if (Object_CountType(l, "CAM") > 0) return true;
    }
    return false;
}

int32_t startUseCamera(COMMANDCALL& call) {
    // The reasons to refuse are combined as bits, 0 meaning that the tool may start. When
    // Command_Gate answers non-zero no script is played and the caller gets call.state; the other
    // start functions follow the same pattern.
    if (Command_Gate(call, Command_PaperGate() | (pCurPov && cameraInReach()
                                                      ? 0 : Command_Off("no camera object is in the layers in reach"))))
        return call.state;
    Interactive_PlayScript(scriptUseCamera, bInteractiveShot, 627, bPolish);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

// The current view of the layout being edited, when it shows a document.
bool layoutViewWithDocument() {
    const LAYOUT& l = PaperSpace.edit;
    // The order of the tests matters: the index is checked against both ends of the range and
    // pView against null before the view is read.
    return bPaperSpaceActive && PaperSpace.currentView >= 0 && PaperSpace.currentView < l.iNbView && l.pView &&
           l.pView[PaperSpace.currentView].kind != kViewNothing;
}

int32_t startRotateLayoutView(COMMANDCALL& call) {
    int32_t bits = bPaperSpaceActive ? 0 : Command_Off("no layout is open: open one from the Layouts menu");
    // Asked only when a layout is open, so that the user is given one reason and not two.
    if (!bits && !layoutViewWithDocument()) bits = Command_Off("the chosen view of the layout shows no document");
    if (Command_Gate(call, bits))
        return call.state;
    Interactive_PlayScript(scriptRotateLayoutView, 1, 1125, 0);
    return Command_Finish(call, CommandOutcome::ActedRedraw, true);
}

int32_t startClicView(COMMANDCALL& call) {
    if (Command_Gate(call, bPaperSpaceActive ? kCmdDisabled : 0)) return call.state;
    // A lens preset gives the field angles; the clicks then give the eye and the direction.
    if (iCurClicView != 0 && pClicView && iCurClicView > 0 && iCurClicView < iNbClicView && pCurPov) {
        const CLICVIEW& p = pClicView[iCurClicView];
        // A focal length of 0 or less keeps the present angles. A film 36 wide with a focal length
        // of 50 gives atan(18 / 50), a half angle of about 19.8 degrees. Interactive_ClicView
        // later derives flFocal from this angle, so it must be set before the script plays.
        if (p.flFocal > 0) {
            pCurPov->flHalfAngleH = float(std::atan(p.flFilmWidth * 0.5 / p.flFocal) * kRadToDeg);
            pCurPov->flHalfAngleV = float(std::atan(p.flFilmHeight * 0.5 / p.flFocal) * kRadToDeg);
        }
    }
    Interactive_PlayScript(scriptClicView, 1, 348, bPolish);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

int32_t startViewLine(COMMANDCALL& call) {
    if (Command_Gate(call, bPaperSpaceActive ? kCmdDisabled : 0)) return call.state;
    Interactive_PlayScript(scriptViewLine, bInteractiveShot, 349, bPolish);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

int32_t startViewTarget(COMMANDCALL& call) {
    if (Command_Gate(call, bPaperSpaceActive ? kCmdDisabled : 0)) return call.state;
    Interactive_PlayScript(scriptViewTarget, bInteractiveShot, 709, bPolish);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

// The front (770) and rear (771) clipping distances by a click; only in the camera view, where they cut.
int32_t startFrustumClip(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | (iLastShow == 4 && pCurPov
                                                      ? 0 : Command_Off("only in a perspective view"))))
        return call.state;
    // Both commands play the same table, so the number passed is that of the call; the script and
    // its action tell near from far by iCommand.
    Interactive_PlayScript(scriptFrustrumClipPlane, bInteractiveShot, call.id, bPolish);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

}  // namespace

uint8_t Interactive_SetFrustrumClipPlane(const SCRIPT* step) {
    if (!pCurPov || inNbNode < 1 || !pinNode) return 0;
    // p1 holds the address of the command number, not the number itself, so it is read when the
    // step runs. Without an address the command is 0 and neither distance changes.
    const int32_t command = step && step->i64Param1 ? *reinterpret_cast<const int32_t*>(intptr_t(step->i64Param1)) : 0;
    const POV& v = *pCurPov;
    const CLICKNODE& n = pinNode[0];
    float fx, fy, fz;
    // Eye and target too close for a line of sight: the distance stays as it was.
    if (!Math_ProjectionOrthoPointSurDroite(n.x, n.y, n.z, v.flEyeX, v.flEyeY, v.flEyeZ, v.flTargetX, v.flTargetY,
                                            v.flTargetZ, &fx, &fy, &fz))
        return 1;
    // The distance is measured along the line of sight, to the foot of the perpendicular from the
    // click. With the eye at (0,0,0), the target at (10,0,0) and a click at (4,3,0), the foot is
    // (4,0,0) and the distance 4, not 5.
    const float d = std::sqrt((fx - v.flEyeX) * (fx - v.flEyeX) + (fy - v.flEyeY) * (fy - v.flEyeY) +
                              (fz - v.flEyeZ) * (fz - v.flEyeZ));
    if (command == 771) pCurPov->flFar = d;
    else if (command == 770) pCurPov->flNear = d;
    Model_SetView(4);
    return 1;
}

// Reads a whole camera setting out of the nodes of a picked camera object: eye, direction, focal
// ratio and both half angles. A pick on no layer cancels the tool; an object that does not fit
// leaves the camera unchanged.
uint8_t Interactive_UseCamera(const SCRIPT*) {
    if (!pCurPov || inNbNode < 1 || !pinNode) return 0;
    const CLICKNODE& pick = pinNode[inNbNode - 1];
    if (!pick.layer) {
        Sound(1);
        return 0;
    }
    int slot = -1, node = -1, object = -1;
    // The search works on screen coordinates and may answer with an object of any layer slot, so
    // slot and object are checked before they index anything.
    if (!Object_GetNearestObjectFromPoint(int(pick.xs), int(pick.ys), &slot, &node, &object) || slot < 0 ||
        !pLayer[slot] || object < 0 || object >= pLayer[slot]->iNbObject)
        return 1;
    const LAYER* l = pLayer[slot];
    const OBJECT& cam = l->pObject[object];
    // Seven nodes are the least that will do, because nodes up to index 6 are read below.
    if (cam.iDrawType != 4 || cam.iNbNode < 7) {
        Sound(1);
        return 1;
    }
    struct V {
        double x, y, z;
    };
    // k counts within the object; pNodeList turns it into an index among the nodes of the layer.
    auto at = [&](int k) {
        const NODE& n = l->pNode[cam.pNodeList[k]];
        return V{n.x, n.y, n.z};
    };
    auto sub = [](V a, V b) { return V{a.x - b.x, a.y - b.y, a.z - b.z}; };
    auto add = [](V a, V b) { return V{a.x + b.x, a.y + b.y, a.z + b.z}; };
    auto len = [](V a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); };
    // A vector of no length is returned as it is, which avoids a division by zero.
    auto unit = [&](V a) {
        const double d = len(a);
        return d > 0 ? V{a.x / d, a.y / d, a.z / d} : a;
    };
    auto dot = [](V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    const V k0 = at(0), k1 = at(1), k2 = at(2), k3 = at(3), k4 = at(4), k6 = at(6);
    const double aim = len(sub(k1, k0)), lens = len(sub(k6, k0));
    // aim gives the direction and lens is a divisor, so neither may be zero.
    if (aim <= 0 || lens <= 0) {
        Sound(1);
        return 1;
    }
    const V dir = unit(sub(k1, k0));
    // Adding the two edges from the eye gives the direction to the middle of a and b, and the
    // result is its angle from the axis. With the axis along x and corners at (10,5,3) and
    // (10,-5,3), the sum is (20,0,6) and the angle about 16.7 degrees. The clamp matters because
    // rounding can put the product just above 1, where acos has no value.
    auto halfAngle = [&](V a, V b) {
        return float(std::acos(std::clamp(dot(dir, unit(add(sub(a, k0), sub(b, k0)))), -1.0, 1.0)) * kRadToDeg);
    };
    pCurPov->flFocal = float(aim / lens);
    pCurPov->flEyeX = float(k0.x), pCurPov->flEyeY = float(k0.y), pCurPov->flEyeZ = float(k0.z);
    // The target is put at twice the distance from node 0 to node 1: 4 units between them give a
    // target 8 units from the eye.
    pCurPov->flTargetX = float(k0.x + dir.x * 2 * aim), pCurPov->flTargetY = float(k0.y + dir.y * 2 * aim),
    pCurPov->flTargetZ = float(k0.z + dir.z * 2 * aim);
    // Node 3 is the corner shared by both edges: its edge with node 2 gives the vertical angle and
    // its edge with node 4 the horizontal one.
    pCurPov->flHalfAngleV = halfAngle(k3, k2);
    pCurPov->flHalfAngleH = halfAngle(k3, k4);
    return toCameraView();
}

namespace {

// The depth of a pick for the fading distances: from the eye in the perspective, else along the axis of a flat
// view from a plane 100 units outside the model on the viewer's side; false in the other views.
bool fadingDepth(const CLICKNODE& n, float* d) {
    if (iLastShow == 4) {
        if (!pCurPov) return false;
        const double dx = n.x - pCurPov->flEyeX, dy = n.y - pCurPov->flEyeY, dz = n.z - pCurPov->flEyeZ;
        *d = float(std::sqrt(dx * dx + dy * dy + dz * dz));
        return true;
    }
    MODELEXTREMA m{};
    // The flat views measure from the bounds of the model, so without bounds there is no depth to
    // give.
    if (!Model_CalculGroupExtrema(&m)) return false;
    switch (iLastShow) {
    // The side depends on the view: 1, 2 and 8 measure from beyond the maximum, 3, 6 and 7 from
    // beyond the minimum. In view 1, with zMax 50 and a pick at z 20, the depth is |50 + 100 - 20|
    // = 130.
    case 1: *d = std::fabs(m.zMax + 100 - n.z); return true;
    case 2: *d = std::fabs(m.xMax + 100 - n.x); return true;
    case 3: *d = std::fabs(m.yMin - 100 - n.y); return true;
    case 6: *d = std::fabs(m.zMin - 100 - n.z); return true;
    case 7: *d = std::fabs(m.xMin - 100 - n.x); return true;
    case 8: *d = std::fabs(m.yMax + 100 - n.y); return true;
    default: return false;
    }
}

void clearTip() {
    static const char empty[] = "";
    SBAR_Action(0x801000, 3, empty, 0, &COLOR_TIPYELLOW, 0, nullptr);
}

// One body for both fading distances. The picked depth becomes the base and the present value
// alike, with a factor of 1, so later scaling starts from the picked point.
uint8_t fading(bool nearSide) {
    if (inNbNode < 1 || !pinNode) return 0;
    float d;
    // In a view that gives no depth the settings stay as they were, yet the tip is still cleared
    // and the tool ends normally.
    if (fadingDepth(pinNode[0], &d)) {
        (nearSide ? tvScene.fadeNearBase : tvScene.fadeFarBase) = d;
        (nearSide ? tvScene.fadeNear : tvScene.fadeFar) = d;
        (nearSide ? tvScene.fadeNearFactor : tvScene.fadeFarFactor) = 1;
        tvScene.built = 0;
        Tavrel_UpdateFromExternalCommand(nearSide ? 0x10 : 0x20);
    }
    clearTip();
    return 1;
}

}  // namespace

uint8_t Interactive_FadingNearTarget(const SCRIPT*) { return fading(true); }
uint8_t Interactive_FadingFarTarget(const SCRIPT*) { return fading(false); }

// Moves only the point the cut plane passes through. Unlike the fading distances, this does not
// reset tvScene.built.
uint8_t Interactive_CutPlaneTarget(const SCRIPT*) {
    if (inNbNode < 1 || !pinNode) return 0;
    const CLICKNODE& n = pinNode[0];
    tvScene.clipBasePoint[0] = n.x, tvScene.clipBasePoint[1] = n.y, tvScene.clipBasePoint[2] = n.z;
    Tavrel_UpdateFromExternalCommand(0x40);
    clearTip();
    return 1;
}

uint8_t Interactive_RotateView(const SCRIPT*) {
    if (!pinNode || inNbNode < 1 || !layoutViewWithDocument()) return 1;
    const CLICKNODE& l1 = pinNode[inNbNode - 1];
    LAYOUT* layout = &PaperSpace.edit;
    // A typed angle, in degrees, replaces the rotation.
    if (l1.y == 3.4028235e38f) {
        // Here x is an angle in degrees, not a coordinate: 90 is passed on as about 1.5708
        // radians. The last argument is 0 for this absolute angle and 1 for the clicked one below,
        // which is a difference.
        VIEW_Rotate(layout, PaperSpace.currentView, float(l1.x / kRadToDeg), 0);
        return 1;
    }
    // A long click makes the script ask for one more point, so the records needed go from 3 to 4.
    const bool longClick = dwClicTime >= dwLongClicTime;
    const int need = longClick ? 4 : 3;
    if (inNbNode < need) return 1;
    // The script swaps the centre and the reference point, so a normal run ends with reference,
    // centre, new point: l3, l2, l1. After a long click the order is reference, centre,
    // long-clicked point, last point, which shifts the centre to l3. With the centre at (0,0), the
    // reference at (1,0) and the new point at (0,1), the turn is a quarter, about 1.5708 radians.
    const CLICKNODE &l2 = pinNode[inNbNode - 2], &l3 = pinNode[inNbNode - 3];
    // The new direction (from the centre, or from the long-clicked point), less the reference direction.
    double angle = Math_AngleAvecOX(l2.x, l2.y, l1.x, l1.y);
    if (longClick) {
        const CLICKNODE& l4 = pinNode[inNbNode - 4];
        angle -= Math_AngleAvecOX(l3.x, l3.y, l4.x, l4.y);
    } else {
        angle -= Math_AngleAvecOX(l2.x, l2.y, l3.x, l3.y);
    }
    VIEW_Rotate(layout, PaperSpace.currentView, float(angle), 1);
    return 1;
}

// Takes the first two picks as eye and target, in that order.
uint8_t Interactive_ViewLine(const SCRIPT*) {
    if (!pCurPov || inNbNode < 2 || !pinNode) return 0;
    setEye(pinNode[0]);
    setTarget(pinNode[1]);
    return toCameraView();
}

uint8_t Interactive_ViewTarget(const SCRIPT*) {
    if (!pCurPov || inNbNode < 1 || !pinNode) return 0;
    // The eye stays where it is; the camera only turns towards the pick, and its distance and
    // angles are derived again.
    setTarget(pinNode[0]);
    return toCameraView();
}

uint8_t Interactive_ClicView(const SCRIPT*) {
    const bool preset = iCurClicView != 0;
    // Must agree with the branches of scriptClicView: with a lens preset it collects an eye and a
    // direction, without one a third point that sets the width of the field.
    const int needed = preset ? 2 : 3;
    if (!pCurPov || inNbNode < needed || !pinNode) return 0;
    // Counted back from the last pick, so earlier records do not matter: with 5 records and 3
    // needed, the eye is index 2 and the direction point index 3.
    const CLICKNODE& e = pinNode[inNbNode - needed];
    const CLICKNODE& t = pinNode[inNbNode - needed + 1];
    const double halfWidth = rectDrawWin.right * 0.5;
    if (preset) {
        const double h = std::tan(pCurPov->flHalfAngleH / kRadToDeg);
        // The focal length is in window pixels: a window 1000 wide and a half angle of 45 degrees
        // give 500. A half angle of 0 keeps the old value.
        if (h > 0) pCurPov->flFocal = float(halfWidth / h);
    } else {
        const CLICKNODE& f = pinNode[inNbNode - 1];
        const double a = Math_AngleAvecOX(e.x, e.y, t.x, t.y), b = Math_AngleAvecOX(e.x, e.y, f.x, f.y);
        double angle = std::fabs(a - b) * kRadToDeg;
        // Brings the difference between the two directions to the short way round: 350 and 10
        // degrees differ by 340, which becomes 20.
        if (angle > 180) angle = std::fabs(angle - 360);
        const double h = std::tan(angle / kRadToDeg);
        // Three clicks on one line give no field of view: the camera keeps its lens.
        if (angle > 0 && angle < 90 && h > 0) {
            pCurPov->flHalfAngleH = float(angle);
            pCurPov->flFocal = float(halfWidth / h);
            // The vertical angle follows from the window's height and the new focal length, so
            // flFocal has to be set first. A height of 600 with a focal length of 500 gives
            // atan(0.6), about 31 degrees.
            pCurPov->flHalfAngleV = float(std::atan(rectDrawWin.bottom / (2.0 * pCurPov->flFocal)) * kRadToDeg);
        }
    }
    // The camera looks horizontally at its altitude; one outside the model's heights may be brought to their middle.
    MODELEXTREMA z{};
    // The question appears only when the model has bounds and the altitude lies outside them; any
    // answer other than 1 keeps the altitude. Heights from 0 to 10 would bring it to 5.
    if (Model_CalculGroupExtrema(&z) &&
        (flClicViewAltitude < z.zMin || flClicViewAltitude > z.zMax) && MessageBox(hwndDraw, LS(469), LS(7), 18) == 1)
        flClicViewAltitude = (z.zMin + z.zMax) * 0.5f;
    pCurPov->flEyeX = e.x, pCurPov->flEyeY = e.y, pCurPov->flEyeZ = flClicViewAltitude;
    pCurPov->flTargetX = t.x, pCurPov->flTargetY = t.y, pCurPov->flTargetZ = flClicViewAltitude;
    // No view is set here, unlike in toCameraView: the closing steps of scriptClicView first take
    // back the saved view and then switch to view 4.
    Pov_Calcul(pCurPov, POVCALC_PYRAMID | POVCALC_FROMEYE);
    return 1;
}

void ViewTools_Install() {
    // The picks are made in view 1, with the user's view saved first. The IF_EQUAL block adds the
    // extra pick when iCurClicView is 0, and the other block only sets the ghost for a preset.
    steps(scriptClicView)
        .add(P, DO_SET_GLOBAL, ScriptAddr(&bPolishAllowed), 0, 1)
        .add(P, DO_PUSH_VIEW)
        .add(P, DO_SET_VIEW, 1)
        .add(P, DO_SET_CURSOR, 0x16)
        .add(P, DO_MESSAGE, 466)
        .add(P, DO_GET_NODE)
        .add(P, DO_MESSAGE, 467)
        .add(P, DO_IF_EQUAL, ScriptAddr(&iCurClicView), 0, 4)
        .add(P, DO_SET_GHOST, GM_RUBBERBAND)
        .add(P, DO_GET_NODE)
        .add(P, DO_MESSAGE, 468)
        .add(P, DO_SET_GHOST, GM_CONE_CUSTOM)
        .add(P, DO_ENDIF)
        .add(P, DO_IF_NOT_EQUAL, ScriptAddr(&iCurClicView), 0)
        .add(P, DO_SET_GHOST, GM_CONE_FIXE)
        .add(P, DO_ENDIF)
        .add(P, DO_GET_NODE)
        .add(P, DO_CALL, ScriptAddr(&Interactive_ClicView))
        .add(E, DO_POP_VIEW)
        .add(E, DO_SET_VIEW, 4)
        .add(E, DO_SET_CURSOR, 0)
        .add(E, DO_MESSAGE, 445);
    // No view is saved or changed before the picks: they are taken in the view at hand, and the
    // action itself ends in the camera view.
    steps(scriptViewLine)
        .add(P, DO_SET_GLOBAL, ScriptAddr(&bPolishAllowed), 1, 1)
        .add(P, DO_SET_CURSOR, 0x16)
        .add(P, DO_MESSAGE, 466)
        .add(P, DO_GET_NODE, 0, 1)
        .add(P, DO_MESSAGE, 467)
        .add(P, DO_SET_GHOST, GM_RUBBERBAND)
        .add(P, DO_GET_NODE, 0, 0)
        .add(P, DO_CALL, ScriptAddr(&Interactive_ViewLine))
        .add(E, DO_SET_CURSOR, 0)
        .add(E, DO_MESSAGE, 445);
    steps(scriptViewTarget)
        .add(P, DO_SET_GLOBAL, ScriptAddr(&bPolishAllowed), 1, 1)
        .add(P, DO_SET_CURSOR, 0x16)
        .add(P, DO_MESSAGE, 467)
        .add(P, DO_GET_NODE, 0, 0)
        .add(P, DO_CALL, ScriptAddr(&Interactive_ViewTarget))
        .add(E, DO_SET_CURSOR, 0)
        .add(E, DO_MESSAGE, 445);
    // The address of iCommand is used twice: the conditions choose the prompt by it, and the
    // action receives it as p1 to choose the distance.
    steps(scriptFrustrumClipPlane)
        .add(P, DO_SET_GLOBAL, ScriptAddr(&bPolishAllowed), 1, 1)
        .add(P, DO_SET_CURSOR, 0x10)
        .add(P, DO_IF_EQUAL, ScriptAddr(&iCommand), 770, 4)
        .add(P, DO_MESSAGE, 628)
        .add(P, DO_ENDIF)
        .add(P, DO_IF_EQUAL, ScriptAddr(&iCommand), 771, 4)
        .add(P, DO_MESSAGE, 629)
        .add(P, DO_ENDIF)
        .add(P, DO_GET_NODE, 0, 0)
        .add(P, DO_CALL, ScriptAddr(&Interactive_SetFrustrumClipPlane), ScriptAddr(&iCommand))
        .add(E, DO_SET_CURSOR, 0)
        .add(E, DO_MESSAGE, 445);
    // Switches to view 1 without rendering for the pick. The pick asks for the closest node, and
    // the action then looks up the object by the screen position.
    steps(scriptUseCamera)
        .add(P, DO_SET_GLOBAL, ScriptAddr(&bPolishAllowed), 1, 1)
        .add(P, DO_PUSH_VIEW)
        .add(P, DO_SET_VIEW, 1)
        .add(P, DO_SET_RENDER, 0)
        .add(P, DO_MESSAGE, 470)
        .add(P, DO_GET_NODE, SP_NOD_GET_CLOSEST, 0)
        .add(P, DO_CALL, ScriptAddr(&Interactive_UseCamera))
        .add(E, DO_POP_VIEW)
        .add(E, DO_MESSAGE, 445);
    // The pick comes first and iCommand then selects what it sets: 1 the near fading, 2 the far
    // fading, 3 the cut plane. With another value the pick has no effect.
    steps(scriptFadingTarget)
        .add(P, DO_SET_GLOBAL, ScriptAddr(&bPolishAllowed), 1, 1)
        .add(P, DO_SET_CURSOR, 0x11)
        .add(P, DO_GET_NODE, 0, 0)
        .add(P, DO_IF_EQUAL, ScriptAddr(&iCommand), 1, 4)
        .add(P, DO_CALL, ScriptAddr(&Interactive_FadingNearTarget))
        .add(P, DO_ENDIF)
        .add(P, DO_IF_EQUAL, ScriptAddr(&iCommand), 2, 4)
        .add(P, DO_CALL, ScriptAddr(&Interactive_FadingFarTarget))
        .add(P, DO_ENDIF)
        .add(P, DO_IF_EQUAL, ScriptAddr(&iCommand), 3, 4)
        .add(P, DO_CALL, ScriptAddr(&Interactive_CutPlaneTarget))
        .add(P, DO_ENDIF)
        .add(E, DO_SET_CURSOR, 0);
    // The centre (with the working plane as it was), the plane through it and a point one unit behind it, the
    // reference direction, then the new one; a long click on it asks for one more point, the new direction then
    // runs from the long-clicked point to it.
    steps(scriptRotateLayoutView)
        .add(P, DO_SET_GLOBAL, ScriptAddr(&bPolishAllowed), 0, 1)
        .add(P, DO_NUMERIC_ON)
        .add(M, DO_PUSH_VIEW)
        .add(M, DO_SET_CONSTRAINT, 0)
        .add(M, DO_SET_CURSOR, 0x11)
        .add(M, DO_GET_NODE, 0)
        .add(M, DO_POP_VIEW)
        .add(M, DO_PUSH_VIEW)
        .add(M, DO_SET_DEPTH, 0)
        .add(M, DO_CALL, ScriptAddr(&Interactive_RotateOrtho))
        .add(M, DO_SET_GHOST, GM_RUBBERBAND)
        .add(M, DO_SET_CURSOR, 0x11)
        .add(M, DO_GET_NODE, 0)
        .add(M, DO_SWAP_PICKED, -1)
        .add(M, DO_SET_CURSOR, 3)
        .add(M, DO_SET_GHOST, int64_t(GM_ANGLE | GM_ROTATE_VIEW))
        .add(M, DO_GET_NODE, SP_CLICTIME)
        .add(M, DO_IF_LONG_CLICK)
        .add(M, DO_SET_GHOST, GM_RUBBERBAND)
        .add(M, DO_GET_NODE, 0)
        .add(M, DO_ENDIF)
        .add(M, DO_CALL, ScriptAddr(&Interactive_RotateView))
        .add(M, DO_POP_VIEW)
        .add(M, DO_REDRAW)
        .add(M, DO_KEEP_PICKED, 0)
        .add(E, DO_SET_CURSOR, 0)
        .add(E, DO_MESSAGE, 445)
        .add(E, DO_NUMERIC_RESTORE);
    Command_SetHandler(1125, startRotateLayoutView);
    // Both clipping commands share one start function, which passes on call.id to keep them apart.
    for (int32_t id : {770, 771}) Command_SetHandler(id, startFrustumClip);
    Command_SetHandler(627, startUseCamera);
    Command_SetHandler(348, startClicView);
    Command_SetHandler(349, startViewLine);
    Command_SetHandler(709, startViewTarget);
}
