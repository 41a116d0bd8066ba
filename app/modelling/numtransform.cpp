/*
 * Runs three modal dialogs that turn typed numbers into a translation, a rotation or a scaling,
 * and converts the rotation's numbers into an axis and an angle. The translation keeps its working
 * values in one record reached through g_translation: typing, the wheel and the measure button
 * change it, and the preview callback reads it when the selection is drawn. That pointer must
 * therefore be set before the callback is registered and cleared only after its removal. The
 * rotation and scaling handlers have no preview and write to the caller's variables once the
 * needed fields have been read.
 */
#include "modelling/numtransform.h"

#include <cmath>
#include <cstring>

#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "drawing/overlay.h"
#include "drawing/retained.h"
#include "drawing/segclip.h"
#include "model/layer.h"
#include "model/node.h"
#include "modelling/dialogrun.h"
#include "panels/palette.h"
#include "shell/globals.h"
#include "shell/variables.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/seltransform.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/gdi.h"
#include "windowing/msgbox.h"
#include "windowing/toolbar.h"
#include "windowing/window.h"

int8_t sbSpeed_Digit = -1;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr uint32_t FC(const char (&s)[5]) { return plat::FourCC(s); }

ControlRef hitControl(const plat::Event& e) { return DialogRun_Control(e); }

// ---- The translation and its preview.

struct Translation {
    double distance;
    double t[3];        // the translation
    double proposed[3];  // as it was at opening
    double start[3];
    double arrival[3];
};

// Points at a local of NumericTranslate_DialogMain, so it must be null again before that function
// returns; showTranslation draws nothing while it is null.
Translation* g_translation = nullptr;  // while the dialog is open

struct TranslateState {
    HWND dialog;
    bool deployed;
};

// Position matters: 0 is the distance, then come three groups of three in x, y, z order.
// writeFields lists its values in the same order, and followField computes the group from the
// position.
const uint32_t kFields[10] = {FC("Dist"), FC("On_X"), FC("On_Y"), FC("On_Z"), FC("St_X"),
                              FC("St_Y"), FC("St_Z"), FC("Ar_X"), FC("Ar_Y"), FC("Ar_Z")};

ControlRef field(HWND d, int k) { return GrabCRef(d, kFields[k], 0); }

double length3(const double v[3]) { return float(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])); }

// Every field but the one being edited, with units and 6 decimals; the distance red when it is 0.
void writeFields(HWND d, ControlRef editing)
{
    const Translation& r = *g_translation;
    const double* values[10] = {&r.distance, &r.t[0], &r.t[1], &r.t[2], &r.start[0], &r.start[1],
                                &r.start[2], &r.arrival[0], &r.arrival[1], &r.arrival[2]};
    // The edited field is left out because rewriting it would replace the text while the user is
    // still typing. A null editing control writes every field that exists.
    for (int k = 0; k < 10; ++k)
        if (field(d, k) && field(d, k) != editing)
            Edit_SetFloatCtrl(field(d, k), float(*values[k]), 1, 6);
    Edit_SetTextColor(field(d, 0), r.distance == 0 ? &COLOR_RED : &COLOR_DKGREEN);
}

// From the hot node of the selection along the last measured vector.
void measuredTranslation(HWND d)
{
    Translation& r = *g_translation;
    NODE hot{};
    int node = -1;
    LAYER* layer = nullptr;
    // Without a hot node the start falls to the origin, and the arrival then equals the measured
    // vector.
    if (!Selection_GetHotNode(&hot, &node, &layer))
        hot = NODE{};
    const float m[3] = {flMesureX, flMesureY, flMesureZ};
    const float s[3] = {hot.x, hot.y, hot.z};
    for (int k = 0; k < 3; ++k) {
        r.t[k] = r.proposed[k] = m[k];
        r.start[k] = s[k];
        r.arrival[k] = s[k] + m[k];
    }
    r.distance = length3(r.t);
    writeFields(d, nullptr);
    // The distance is focused with its text selected so that typing replaces it at once. A zero
    // vector has no direction to scale, so the focus is then left alone.
    if (r.distance != 0) {
        plat::SetKeyboardFocus(d, field(d, 0));
        UTIL_EditFielSelectAll(d, field(d, 0));
    }
    sbSpeed_Digit = -1;
}

// A field of the dialog typed into: the others follow it.
void followField(HWND d, ControlRef edited)
{
    Translation& r = *g_translation;
    int k = -1;
    for (int i = 0; i < 10; ++i)
        if (field(d, i) == edited)
            k = i;
    if (k < 0)
        return;
    if (k == 0) {
        double typed = 0;
        if (!Edit_GetFloat(edited, -1, &typed, 1, 0))
            return;
        // A new distance keeps the direction: (3, 4, 0) at distance 5 with 10 typed becomes (6, 8,
        // 0), and the arrival moves with it. The test also keeps a zero distance out of the
        // division.
        if (r.distance != 0 && typed != 0) {
            for (int i = 0; i < 3; ++i) {
                r.t[i] = r.t[i] * typed / r.distance;
                r.arrival[i] = r.start[i] + r.t[i];
            }
        } else {
            for (int i = 0; i < 3; ++i)
                r.t[i] = 0, r.arrival[i] = r.start[i];
        }
    } else {
        // Position 5, the start's y, gives (5 - 1) / 3 = 1, whose fields are 4 to 6. All three are
        // read before the record changes, so one unreadable coordinate leaves it as it was.
        const int group = (k - 1) / 3;  // 0 translation, 1 start, 2 arrival
        double v[3];
        for (int i = 0; i < 3; ++i)
            if (!Edit_GetFloat(field(d, 1 + group * 3 + i), -1, &v[i], 1, 0))
                return;
        // Each branch keeps arrival = start + translation. A typed translation moves the arrival,
        // a typed start holds the arrival, and a typed arrival holds the start: with start 1 and
        // arrival 5, typing 2 as the start makes the translation 3.
        for (int i = 0; i < 3; ++i) {
            if (group == 0)
                r.t[i] = v[i], r.arrival[i] = r.start[i] + v[i];
            else if (group == 1)
                r.start[i] = v[i], r.t[i] = r.arrival[i] - v[i];
            else
                r.arrival[i] = v[i], r.t[i] = v[i] - r.start[i];
        }
    }
    r.distance = length3(r.t);
    writeFields(d, edited);
}

plat::PointF screenOf(double x, double y, double z)
{
    // The model position goes in the first three floats, and the screen position is read back from
    // the last two.
    float p[5] = {float(x), float(y), float(z), 0, 0};
    Model_GetScreenCoord(p, nullptr, &rectDrawWin);
    return plat::PointF{p[3], p[4]};
}

void arrowLine(plat::Context* c, plat::PointF from, plat::PointF to, const plat::Colour& colour)
{
    plat::SetStrokeColour(c, colour);
    plat::StrokeLine(c, from.x, from.y, to.x, to.y);
    // Measured on the screen, so the head lies along the drawn line. If both ends fall on one
    // point, atan2 gives 0 and the head points along +x.
    const float angle = float(std::atan2(to.y - from.y, to.x - from.x));
    Transform_DrawArrow(c, float(to.x), float(to.y), 15.5f, 3.5f, angle, float(colour.r), float(colour.g),
                        float(colour.b), float(colour.a));
}

// Drawn with the selection highlights while the dialog is open: the translation from the hot node, the start to
// the arrival, and the vectors of the selection stretched to where the translation takes its nodes.
uint8_t showTranslation(int)
{
    if (!g_translation || !hwndDraw)
        return 0;
    plat::Context* c = OVERLAY_GetOverlayContext(hwndDraw, 0);
    if (!c)
        return 1;
    const Translation& r = *g_translation;
    // Paired with the restore before the flush, so that the dash, widths and colours set here do
    // not carry over to later drawing in this context.
    plat::SaveState(c);
    plat::SetAntialias(c, true);
    NODE hot{};
    int node = -1;
    LAYER* hotLayer = nullptr;
    if (Selection_GetHotNode(&hot, &node, &hotLayer)) {
        plat::SetLineWidth(c, 1.5);
        arrowLine(c, screenOf(hot.x, hot.y, hot.z), screenOf(hot.x + r.t[0], hot.y + r.t[1], hot.z + r.t[2]),
                  plat::Colour{1, 0, 0, 1});
    }
    plat::SetLineWidth(c, 1);
    plat::SetLineDash(c, {2, 2});
    arrowLine(c, screenOf(r.start[0], r.start[1], r.start[2]), screenOf(r.arrival[0], r.arrival[1], r.arrival[2]),
              plat::Colour{0, 0, 1, 1});
    plat::SetLineDash(c, {});
    plat::SetLineWidth(c, 0.5);
    plat::SetStrokeColour(c, plat::Colour{0.44, 0.259, 0.0784, 1});
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->selNode.iNb <= 0 || LAY_IsLocked(l))
            continue;
        // One flag per node makes the test at each vector a lookup instead of a search through the
        // selection list.
        std::vector<uint8_t> selected(size_t(l->iNbNode), 0);
        for (int i = 0; i < l->selNode.iNb; ++i)
            if (l->selNode.pList[i] >= 0 && l->selNode.pList[i] < l->iNbNode) {
                const int n = l->selNode.pList[i];
                selected[size_t(n)] = 1;
                // The layer's screen box takes in where its moved nodes are drawn, so that their erasing
                // repaints them.
                const NODE& p = l->pNode[n];
                const plat::PointF at = screenOf(p.x + r.t[0], p.y + r.t[1], p.z + r.t[2]);
                // The model's node stays unmoved; only this copy carries the previewed screen
                // position into the layer's box.
                NODE moved = p;
                moved.xs = float(at.x);
                moved.ys = float(at.y);
                if (std::isfinite(moved.xs) && std::isfinite(moved.ys))
                    DRAW_UpdateLayerImageExtrema(l, &moved);
            }
        // Selected nodes are projected at their moved place and the others use their stored screen
        // position. A vector with one selected end is thus drawn stretched, and one with both ends
        // selected is shifted whole.
        auto place = [&](int n) {
            const NODE& p = l->pNode[n];
            return selected[size_t(n)] ? screenOf(p.x + r.t[0], p.y + r.t[1], p.z + r.t[2])
                                       : plat::PointF{p.xs, p.ys};
        };
        for (int v = 0; v < l->iNbVector; ++v) {
            const VECTOR& vec = l->pVector[v];
            if (!selected[size_t(vec.iNode1)] && !selected[size_t(vec.iNode2)])
                continue;
            const plat::PointF a = place(vec.iNode1), b = place(vec.iNode2);
            plat::StrokeLine(c, a.x, a.y, b.x, b.y);
        }
    }
    plat::RestoreState(c);
    OVERLAY_FlushOverlayOfWindow(hwndDraw, 0);
    return 1;
}

plat::OSStatus translateHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    auto* st = static_cast<TranslateState*>(user);
    HWND d = st->dialog;
    if (e.eventClass() == plat::kEventClassMouse) {
        if (e.eventKind() != plat::kEventMouseWheelMoved)
            return plat::eventNotHandledErr;
        const plat::PointF at = e.value<plat::PointF>(plat::kParamWindowMouseLocation);
        ControlRef f = DialogRun_FieldAt(d, at, {field(d, 0), field(d, 1), field(d, 2), field(d, 3), field(d, 4),
                                                 field(d, 5), field(d, 6), field(d, 7), field(d, 8), field(d, 9)});
        if (!f || !DialogRun_WheelStep(d, f, int(e.value<uint32_t>(plat::kParamWheelAxis)),
                                       e.value<int32_t>(plat::kParamWheelDelta), 3, -1e30, 1e30))
            return plat::eventNotHandledErr;
        // The wheel changes the number from code, so the other fields must be brought into line
        // here just as after typing.
        followField(d, f);
        Selection_Draw(-1);
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassTextInput) {
        followField(d, hitControl(e));
        Selection_Draw(-1);
        // Reported as unhandled even though the record was updated, so that the text event goes on
        // to its other handlers.
        return plat::eventNotHandledErr;
    }
    if (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
    if (sig == FC("Meas")) {
        measuredTranslation(d);
        Selection_Draw(-1);
    } else if (sig == FC("More")) {
        // Folding changes only the window's height, 130 or 210; writeFields goes on filling all
        // the fields in both states.
        st->deployed = !st->deployed;
        plat::SizeWindow(d, 620, st->deployed ? 210 : 130);
        if (st->deployed)
            Selection_Draw(-1);
    } else if (sig == kSigOK) {
        // OK reads the vector from its fields again, because followField leaves the record behind
        // the text when a field cannot be read. One bad field keeps the dialog open with the
        // record unchanged. The start and arrival are not checked, as only the vector is returned.
        double v[3];
        for (int k = 0; k < 3; ++k)
            if (!Edit_GetFloat(field(d, 1 + k), -1, &v[k], 1, 1))
                return plat::noErr;
        for (int k = 0; k < 3; ++k)
            g_translation->t[k] = v[k];
        UTIL_EndModalDialog(d, 1);
    } else if (sig == kSigCancel) {
        UTIL_EndModalDialog(d, 2);
    }
    return plat::noErr;
}

}  // namespace

void Transform_DrawArrow(plat::Context* c, float x, float y, float length, float halfWidth, float angle, float r,
                         float g, float b, float a)
{
    if (!c)
        return;
    plat::SaveState(c);
    plat::SetFillColour(c, plat::Colour{r, g, b, a});
    // Moving and then turning the axes lets the head be laid out with its tip at (0, 0) and its
    // body along negative x. For length 15.5 the back corners are at x = -15.5 and the notch at
    // 5.5 - 15.5 = -10; a length of 5.5 or less would bring the notch up to the tip or past it.
    plat::Translate(c, x, y);
    plat::Rotate(c, angle);
    plat::BeginPath(c);
    plat::MoveTo(c, -length, -halfWidth);
    plat::LineTo(c, 5.5 - length, 0);
    plat::LineTo(c, -length, halfWidth);
    plat::LineTo(c, 0, 0);
    plat::ClosePath(c);
    plat::FillPath(c);
    plat::RestoreState(c);
}

int NumericTranslate_DialogMain(float* dx, float* dy, float* dz)
{
    HWND d = nullptr;
    if (!dx || !dy || !dz || !UTIL_GetDialogFromNIB("VRKNib_NumericTranslate", "NumTrans", &d))
        return 2;
    bFlag[10] = 1;
    XToolBar_AllRedraw();
    // The record and st are locals to which the preview and the handler keep pointers, so the
    // callback is removed and the window disposed before this function returns.
    Translation record{};
    g_translation = &record;
    TranslateState st{d, false};
    plat::InstallEventHandler(plat::GetWindowEventTarget(d),
                              {{plat::kEventClassControl, plat::kEventControlHit},
                               {plat::kEventClassTextInput, plat::kEventTextInputUnicode},
                               {plat::kEventClassMouse, plat::kEventMouseWheelMoved}},
                              translateHandler, &st);
    InstallMyEditdEventHandler(d, 1);
    measuredTranslation(d);
    pRetainedGhostDrawings = RETAINEDGHOST_Add(pRetainedGhostDrawings, showTranslation);
    if (hwndDraw)
        CenterDialog(d, hwndDraw);
    ShowWindowWithFade(d);
    Selection_Draw(-1);
    const int result = UTIL_RunModalDialog(d);
    InstallMyEditdEventHandler(d, 0);
    pRetainedGhostDrawings = RETAINEDGHOST_RemoveProc(pRetainedGhostDrawings, showTranslation);
    HideWindowWithFade(d);
    DialogItems_Forget(d);
    plat::DisposeWindow(d);
    g_translation = nullptr;
    bFlag[10] = 0;
    XToolBar_AllRedraw();
    // On Cancel the selection is drawn again, now without the callback, to take the preview off
    // the screen; the caller's three values are not written.
    if (result != 1) {
        Selection_Draw(-1);
        return 2;
    }
    *dx = float(record.t[0]), *dy = float(record.t[1]), *dz = float(record.t[2]);
    return 1;
}

// ---- The rotation: items 4 angle, 5 and 27 the names of 18 and 19, 7 perpendicular axis, 8 two points, 9 YZ,
// 10 XZ, 11 XY, 18 and 19 where the axis crosses the plane, 20 to 22 the first point, 23 to 25 the second.

namespace {

struct RotateState {
    HWND dialog;
};

// The radio order is not the plane order: items 9, 10 and 11 stand for planes 1, 2 and 0. The two
// functions undo each other for these, and a value outside them falls to XZ.
int planeOfRadio(int item) { return item == 11 ? 0 : item == 9 ? 1 : 2; }
int radioOfPlane(int plane) { return plane == 0 ? 11 : plane == 1 ? 9 : 10; }

void showRotatePlane(HWND d, int plane)
{
    CheckRadioButton(d, 9, 3, radioOfPlane(plane));
    const float p[3] = {clic[0].x, clic[0].y, clic[0].z};
    // Picks the two axes lying in the plane: XY gives 0 and 1, YZ 1 and 2, XZ 0 and 2. For a click
    // at (3, 4, 5), YZ shows 4 and 5. Choosing a plane replaces whatever was typed in items 18 and
    // 19.
    const int first = plane == 1 ? 1 : 0, second = plane == 0 ? 1 : 2;
    static const char* const names[3] = {"X", "Y", "Z"};
    Edit_SetFloat(d, 18, p[first], 1, 8);
    Edit_SetFloat(d, 19, p[second], 1, 8);
    Static_SetText(d, 5, names[first]);
    Static_SetText(d, 27, names[second]);
}

void showRotateMode(HWND d, bool ortho)
{
    CheckRadioButton(d, 7, 2, ortho ? 7 : 8);
    // The two sets of items are switched in opposite ways without touching their texts, so numbers
    // typed in one mode are still there after trying the other.
    for (int item : {9, 10, 11, 18, 19})
        Button_SetState(d, item, ortho);
    for (int item = 20; item <= 25; ++item)
        Button_SetState(d, item, !ortho);
}

struct RotateResult {
    float* angle;
    uint8_t* ortho;
    float *o1, *o2, *plane;
    float* points[6];
};

plat::OSStatus rotateHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    auto* out = static_cast<RotateResult*>(user);
    if (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    HWND d = plat::GetControlWindow(hitControl(e));
    const int item = DialogItemOfControlEvent(d, e);
    if (item == 7 || item == 8) {
        showRotateMode(d, item == 7);
    } else if (item >= 9 && item <= 11) {
        showRotatePlane(d, planeOfRadio(item));
    } else if (item == 1) {
        double angle = 0, v[6] = {0, 0, 0, 0, 0, 0};
        const bool ortho = Button_GetCheck(d, 7) == 1;
        if (!Edit_GetFloat(d, 4, &angle, 0, 1))
            return plat::noErr;
        // Only the chosen mode's fields are read: items 18 and 19, or 20 to 25. All are read
        // before the first store, so a refusal leaves the caller's values alone, and the outputs
        // of the other mode are not written.
        for (int k = 0; k < (ortho ? 2 : 6); ++k)
            if (!Edit_GetFloat(d, (ortho ? 18 : 20) + k, &v[k], 1, 1))
                return plat::noErr;
        *out->angle = float(angle);
        *out->ortho = ortho ? 1 : 0;
        if (ortho) {
            *out->plane = float(planeOfRadio(GetCheckedRadioButton(d, 9, 3)));
            *out->o1 = float(v[0]), *out->o2 = float(v[1]);
        } else {
            for (int k = 0; k < 6; ++k)
                *out->points[k] = float(v[k]);
        }
        UTIL_EndModalDialog(d, 1);
    } else if (item == 2) {
        UTIL_EndModalDialog(d, 2);
    }
    return plat::noErr;
}

// ---- The scaling: items 10 to 12 the factors, 13 about the centroid, 14 about a point, 15 to 17 the point, 7 to 9
// its labels.

struct ScaleResult {
    uint8_t* barycentre;
    float* factors[3];
    float* centre[3];
};

void showScaleMode(HWND d, bool centroid)
{
    CheckRadioButton(d, 13, 2, centroid ? 13 : 14);
    for (int item : {7, 8, 9, 15, 16, 17})
        Button_SetState(d, item, !centroid);
}

plat::OSStatus scaleHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    auto* out = static_cast<ScaleResult*>(user);
    const bool typed = e.eventClass() == plat::kEventClassTextInput;
    if (!typed && (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit))
        return plat::eventNotHandledErr;
    HWND d = plat::GetControlWindow(hitControl(e));
    const int item = GETDITEMFROMCONTROL(d, hitControl(e));
    if (typed) {
        // The first factor is proposed for the other two: uniform scaling unless they are typed.
        char text[kFieldBufferSize];
        // The text is copied as typed, without being parsed. Typing in item 10 again overwrites
        // items 11 and 12, so factors that differ have to be typed after the first.
        if (item == 10 && Edit_GetText(d, 10, text) >= 0) {
            Edit_SetText(d, 11, text);
            Edit_SetText(d, 12, text);
        }
        return plat::eventNotHandledErr;
    }
    if (item == 13 || item == 14) {
        showScaleMode(d, item == 13);
    } else if (item == 1) {
        double f[3], c[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            if (!Edit_GetFloat(d, 10 + k, &f[k], 0, 1))
                return plat::noErr;
            // A zero factor would flatten the selection along that axis, and no later scaling
            // could undo it, so the dialog stays open and the field blinks. A negative factor
            // passes this test.
            if (f[k] == 0) {
                UTIL_ShakeWindow(d);
                UTIL_BlinkField(d, GETDITEM(d, 10 + k), 5);
                return plat::noErr;
            }
        }
        const bool centroid = Button_GetCheck(d, 13) == 1;
        // With the centroid chosen the loop body does not run, so an unreadable centre does not
        // stop OK, and the caller's centre is left unwritten too.
        for (int k = 0; k < 3 && !centroid; ++k)
            if (!Edit_GetFloat(d, 15 + k, &c[k], 1, 1))
                return plat::noErr;
        *out->barycentre = centroid ? 1 : 0;
        for (int k = 0; k < 3; ++k) {
            *out->factors[k] = float(f[k]);
            if (!centroid)
                *out->centre[k] = float(c[k]);
        }
        UTIL_EndModalDialog(d, 1);
    } else if (item == 2) {
        UTIL_EndModalDialog(d, 2);
    }
    return plat::noErr;
}

}  // namespace

int NumericRotate_DialogMain(float* angle, uint8_t* ortho, float* o1, float* o2, float* plane, float* x1, float* y1,
                             float* z1, float* x2, float* y2, float* z2)
{
    HWND d = nullptr;
    if (!angle || !ortho || !o1 || !o2 || !plane || !UTIL_GetDialogFromNIB("VRKNib_NumericRotate", "Dialog238", &d))
        return 2;
    Edit_SetFloat(d, 4, Variable_GetAngle(), 0, 8);
    showRotatePlane(d, Model_PlaneIndexOfView(iLastShow));
    // The points are filled in although the dialog opens on the perpendicular axis, so that a
    // switch to two points finds the last two clicks there. The six point pointers must be valid,
    // as that mode stores through them.
    const float p[6] = {clic[0].x, clic[0].y, clic[0].z, clic[1].x, clic[1].y, clic[1].z};
    for (int k = 0; k < 6; ++k)
        Edit_SetFloat(d, 20 + k, p[k], 1, 8);
    showRotateMode(d, true);
    RotateResult out{angle, ortho, o1, o2, plane, {x1, y1, z1, x2, y2, z2}};
    return DialogRun_Modal(d, rotateHandler, &out, GETDITEM(d, 4), false);
}

int NumericScale_DialogMain(uint8_t* barycentre, float* sx, float* sy, float* sz, float* cx, float* cy, float* cz)
{
    HWND d = nullptr;
    if (!barycentre || !UTIL_GetDialogFromNIB("VRKNib_NumericScale", "Dialog239", &d))
        return 2;
    // The factors come in through the same pointers that OK writes, so the caller must set them
    // beforehand.
    const float f[3] = {*sx, *sy, *sz};
    for (int k = 0; k < 3; ++k)
        Edit_SetFloat(d, 10 + k, f[k], 0, 8);
    const float p[3] = {clic[0].x, clic[0].y, clic[0].z};
    for (int k = 0; k < 3; ++k)
        Edit_SetFloat(d, 15 + k, p[k], 1, 8);
    showScaleMode(d, *barycentre == 1);
    ScaleResult out{barycentre, {sx, sy, sz}, {cx, cy, cz}};
    return DialogRun_Modal(d, scaleHandler, &out, GETDITEM(d, 10), true);
}

void NumericRotate_Axis(uint8_t ortho, float o1, float o2, float plane, const float p1[3], const float p2[3],
                        float degrees, float axis[6], float* radians)
{
    double a = degrees;
    if (!ortho) {
        for (int k = 0; k < 3; ++k)
            axis[k] = p1[k], axis[3 + k] = p2[k];
    } else if (plane == 2) {
        // Here o1 is x and o2 is z: with 3, 5 and 90 degrees the axis runs from (3, 0, 5) to (3,
        // 1, 5) and the angle becomes -90 degrees.
        const float v[6] = {o1, 0, o2, o1, 1, o2};
        std::memcpy(axis, v, sizeof v);
        a = -a;
    } else if (plane == 1) {
        const float v[6] = {0, o1, o2, 1, o1, o2};
        std::memcpy(axis, v, sizeof v);
    } else {
        // Plane 0, and any value other than 1 or 2, gives an axis along +z through (o1, o2).
        const float v[6] = {o1, o2, 0, o1, o2, 1};
        std::memcpy(axis, v, sizeof v);
    }
    a *= kPi / 180;
    // 270 degrees is 4.712 radians and comes out as -1.571, the same final position reached the
    // short way round; 450 degrees comes out as 1.571.
    a = std::remainder(a, 2 * kPi);  // whole turns off: within [-pi, pi]
    *radians = float(a);
}
