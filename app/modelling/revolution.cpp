/*
 * Turns the selection step by step about an axis and joins the successive copies with links and
 * facets, after a dialog has gathered the axis and settings. The dialog reads into local copies
 * and hands them back only when the fields in use could all be read. The run writes each layer's
 * selection once as a block, then reads that block back for each step with a larger rotation and
 * move. For an axis through two points the whole layer is first turned so that the axis becomes z,
 * and turned back after the copies.
 */
#include "modelling/revolution.h"

#include <cmath>
#include <cstring>

#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "managers/objectmanager.h"
#include "model/bloc.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/xmath.h"
#include "modelling/dialogrun.h"
#include "modelling/sweep.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/sound.h"

// Kept between runs, so the dialog opens with the settings last accepted.
REVOLUTION Revolution;

namespace {

// The turns that bring the axis from P1 along d onto +z through the origin: a1 about x, then -a2 about y.
struct AxisFrame {
    double p[3];
    bool aboutX = false, aboutY = false;
    double a1 = 0, a2 = 0;

    // Each turn cancels one component of the direction. For d = (0, 3, 4), a1 is about 36.87
    // degrees, which makes y = 3 * 0.8 - 4 * 0.6 = 0 and z = 3 * 0.6 + 4 * 0.8 = 5; x is already
    // 0, so a2 is 0. A direction along x skips the first turn and needs only the second.
    explicit AxisFrame(const REVOLUTIONAXIS& axis)
    {
        double d[3];
        for (int k = 0; k < 3; ++k)
            p[k] = axis.p1[k], d[k] = double(axis.p2[k]) - axis.p1[k];
        if (d[1] != 0 || d[2] != 0) {
            aboutX = true;
            a1 = Math_AngleAvecOX(0, 0, d[2], d[1]);
            const double y = d[1] * std::cos(a1) - d[2] * std::sin(a1), z = d[1] * std::sin(a1) + d[2] * std::cos(a1);
            d[1] = y, d[2] = z;
        }
        if (d[2] != 0 || d[0] != 0) {
            aboutY = true;
            a2 = Math_AngleAvecOX(0, 0, d[2], d[0]);
        }
    }
    // Moves all nodes of the layer, not just the selected ones, so that old geometry and new
    // copies share one frame until back() is called.
    void into(LAYER* l) const
    {
        for (int i = 0; i < l->iNbNode; ++i) {
            NODE& n = l->pNode[i];
            double x = n.x - p[0], y = n.y - p[1], z = n.z - p[2];
            if (aboutX) {
                const double y1 = y * std::cos(a1) - z * std::sin(a1), z1 = y * std::sin(a1) + z * std::cos(a1);
                y = y1, z = z1;
            }
            if (aboutY) {
                const double x1 = x * std::cos(a2) - z * std::sin(a2), z1 = z * std::cos(a2) + x * std::sin(a2);
                x = x1, z = z1;
            }
            n.x = float(x), n.y = float(y), n.z = float(z);
        }
    }
    // Undoes into() in reverse order: the turn about y, the turn about x, then the shift by P1.
    // Nodes added in the meantime are brought back as well.
    void back(LAYER* l) const
    {
        for (int i = 0; i < l->iNbNode; ++i) {
            NODE& n = l->pNode[i];
            double x = n.x, y = n.y, z = n.z;
            if (aboutY) {
                const double x1 = x * std::cos(a2) + z * std::sin(a2), z1 = z * std::cos(a2) - x * std::sin(a2);
                x = x1, z = z1;
            }
            if (aboutX) {
                const double y1 = y * std::cos(a1) + z * std::sin(a1), z1 = z * std::cos(a1) - y * std::sin(a1);
                y = y1, z = z1;
            }
            n.x = float(x + p[0]), n.y = float(y + p[1]), n.z = float(z + p[2]);
        }
    }
};

}  // namespace

int Selection_RevolutionRun(const REVOLUTIONAXIS& axis, const REVOLUTION& r)
{
    // At least one step is required, as the arc is divided by this number further down.
    if (r.iPas < 1)
        return 0;
    Hourglass(1, 1);
    bIgnoreResetNeeded = 1;
    const AxisFrame frame(axis);
    // The sign of iFacet switches the facets on and its size gives their shape: 4 makes
    // quadrangles, while -3 makes none but lets the dialog remember triangles.
    const bool link = r.bLiaison == 1, facets = r.iFacet > 0;
    const int kind = r.iFacet == 3 ? 3 : 4;
    int ok = 1;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer && ok; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->selNode.iNb <= 0 || LAY_IsLocked(l))
            continue;
        const int32_t n0 = l->iNbNode, v0 = l->iNbVector;
        const int64_t n = l->selNode.iNb;
        // Room is asked for before anything changes, using upper bounds per step: all the layer's
        // vectors plus one link per selected node, and all its facets plus two per vector. With 10
        // selected nodes, 9 vectors and links on, that is 19 vectors a step. The sums are in 64
        // bits so that large layers do not overflow.
        if (!Sweep_Fits(l, r.iPas, n, int64_t(v0) + (link ? n : 0), int64_t(l->iNbFacet) + (facets ? 2LL * v0 : 0))) {
            ok = 0;
            break;
        }
        SWEEPPROFILE profile;
        Sweep_Profile(l, v0, link || facets, {}, &profile);
        // The copies can only turn about a line parallel to x, y or z, so a free axis is made to
        // coincide with z first. The block must be written after this, in the turned coordinates.
        if (!axis.ortho)
            frame.into(l);
        int32_t* bloc = Sweep_WriteSelection(l);
        if (!bloc) {
            // The layer has already been turned, so it must be put back even when it is skipped.
            if (!axis.ortho)
                frame.back(l);
            continue;
        }
        Object_NameDictionnary(1);
        int made = 0;
        // Radians per step: an arc of 360 degrees in 12 steps gives 30 degrees, about 0.5236.
        const double step = 3.141592653589793 / 180.0 * (double(r.flArc) / r.iPas);
        // Each copy comes from the original block with its total angle and move, not from the copy
        // before it, so rounding does not build up from step to step.
        for (int k = 1; k <= r.iPas; ++k) {
            BLOCPARAM p;
            Sweep_ReadParam(&p, bloc, link);
            p.transform = 1;
            // For a free axis this move is applied in the turned frame, so flDZ slides the copy
            // along the axis itself.
            p.translation = XYZ{float(double(k) * r.flDX), float(double(k) * r.flDY), float(double(k) * r.flDZ)};
            const float angle = float(k * step);
            // Plane 2 is XZ, hence a turn about y through (o1, 0, o2); plane 1 is YZ, hence a turn
            // about x; the rest is a turn about z, through the origin for a free axis.
            if (axis.ortho && axis.plane == 2)
                p.rotationCentre = XYZ{axis.o1, 0, axis.o2}, p.rotation = XYZ{0, angle, 0};
            else if (axis.ortho && axis.plane == 1)
                p.rotationCentre = XYZ{0, axis.o1, axis.o2}, p.rotation = XYZ{angle, 0, 0};
            else
                p.rotationCentre = axis.ortho ? XYZ{axis.o1, axis.o2, 0} : XYZ{0, 0, 0}, p.rotation = XYZ{0, 0, angle};
            // A failed step ends the loop but keeps the copies already made; the steps below use
            // made, so they join only complete ones.
            if (!Sweep_ReadCopy(l, &p)) {
                ok = 0;
                break;
            }
            ++made;
        }
        Object_NameDictionnary(0);
        AllocPtr2_(&bloc, 0, 0);
        if (!axis.ortho)
            frame.back(l);
        // A full turn ends exactly on the profile.
        if (r.flArc == 360 && made == r.iPas)
            for (size_t i = 0; i < profile.nodes.size(); ++i)
                l->pNode[size_t(n0) + size_t(made - 1) * profile.nodes.size() + i] =
                    l->pNode[size_t(profile.nodes[i])];
        Sweep_SelectNew(l, n0, int64_t(made) * n);
        Model_CalculLayerGeometryExtrema(l, 0);
        Model_Calcul(5, &rectDrawWin);
        if (link)
            Sweep_Links(l, profile, n0, made);
        if (facets) {
            // The index of the first new facet limits the winding test and the inversion to the
            // bands, leaving older facets as they were.
            const int first = Sweep_Bands(l, profile, n0, made, kind);
            // The sign of the volume only tells inside from outside on a closed surface, so a
            // partial arc, a missing copy or any move per step rules the test out.
            const bool closed = r.flArc == 360 && made == r.iPas && r.flDX == 0 && r.flDY == 0 && r.flDZ == 0 &&
                                profile.loopsOnly[0];
            // A closed body is wound as the model's solids are: clockwise seen from outside.
            if (closed && Sweep_SignedVolume(l, first) > 0)
                for (int f = first; f < l->iNbFacet; ++f)
                    Facet_Invert(l, &l->pFacet[f]);
        }
    }
    if (iSelMode == 1)
        Facet_CreateSelectionWithNodeSelection();
    // The flag is lowered before the object manager is told, and one call then stands for all the
    // changes of the run.
    bIgnoreResetNeeded = 0;
    ObjectManager_ResetNeeded(0xffff);
    Hourglass(0, 1);
    return ok;
}

// ---- The dialog. Items: 8 angle, 9 copies, 10 to 12 the move per step, 13 link, 14 facets, 15 triangles,
// 16 quads, 19 axis perpendicular to a plane, 20 axis through two points, 21 YZ, 22 XZ, 23 XY, 30 and 31 where the
// axis crosses the plane, 32 to 34 the first point, 35 to 37 the second, 38 and 39 the names of items 30 and 31.

namespace {

// Points to the caller's axis, which stays unchanged until OK is accepted.
struct RevolutionState {
    HWND dialog;
    REVOLUTIONAXIS* axis;
};

// Plane numbers are 0 for XY, 1 for YZ and 2 for XZ, which is not the order of the radio buttons.
// No checked button also gives 2.
int planeOfRadio(int item) { return item == 23 ? 0 : item == 21 ? 1 : 2; }
int radioOfPlane(int plane) { return plane == 0 ? 23 : plane == 1 ? 21 : 22; }

void showPlane(HWND d, const REVOLUTIONAXIS& axis, int plane)
{
    // The third argument is the number of buttons in the group, not the last item: 21 and 3 cover
    // items 21 to 23.
    CheckRadioButton(d, 21, 3, radioOfPlane(plane));
    // The first point's coordinates in that plane, and their names.
    const int first = plane == 1 ? 1 : 0, second = plane == 0 ? 1 : 2;
    static const char* const names[3] = {"X", "Y", "Z"};
    Edit_SetFloat(d, 30, axis.p1[first], 1, 8);
    Edit_SetFloat(d, 31, axis.p1[second], 1, 8);
    Static_SetText(d, 38, names[first]);
    Static_SetText(d, 39, names[second]);
}

// Only the fields of the chosen kind of axis are enabled; the others keep their contents.
void showMode(HWND d, bool ortho)
{
    CheckRadioButton(d, 19, 2, ortho ? 19 : 20);
    for (int item : {21, 22, 23, 30, 31})
        Button_SetState(d, item, ortho);
    for (int item = 32; item <= 37; ++item)
        Button_SetState(d, item, !ortho);
}

void facetRadios(HWND d)
{
    const bool on = Button_GetCheck(d, 14) == 1;
    Button_SetState(d, 15, on);
    Button_SetState(d, 16, on);
}

// Works on copies and stores them at the very end, so a field that cannot be read leaves both the
// axis and the settings as they were and the dialog open.
bool readAll(HWND d, REVOLUTIONAXIS* axis, REVOLUTION* out)
{
    REVOLUTIONAXIS a = *axis;
    REVOLUTION r = *out;
    double v = 0;
    a.ortho = Button_GetCheck(d, 19) == 1 ? 1 : 0;
    if (a.ortho) {
        a.plane = planeOfRadio(GetCheckedRadioButton(d, 21, 3));
        if (!Edit_GetFloat(d, 30, &v, 1, 1))
            return false;
        a.o1 = float(v);
        if (!Edit_GetFloat(d, 31, &v, 1, 1))
            return false;
        a.o2 = float(v);
    } else {
        // Items 32 to 34 fill p1 and 35 to 37 fill p2; k = 4 reads item 36 into p2[1].
        for (int k = 0; k < 6; ++k) {
            if (!Edit_GetFloat(d, 32 + k, &v, 1, 1))
                return false;
            (k < 3 ? a.p1 : a.p2)[k % 3] = float(v);
        }
    }
    if (!Edit_GetFloat(d, 8, &v, 0, 1))
        return false;
    r.flArc = float(v);
    if (!Edit_GetInt(d, 9, &r.iPas, 1, 2147483647, 1))
        return false;
    float* move[3] = {&r.flDX, &r.flDY, &r.flDZ};
    for (int k = 0; k < 3; ++k) {
        if (!Edit_GetFloat(d, 10 + k, &v, 1, 1))
            return false;
        *move[k] = float(v);
    }
    r.bLiaison = Button_GetCheck(d, 13) == 1 ? 1 : 0;
    // The shape is stored even with facets off, as a negative number: quadrangles with item 14
    // unticked give -4.
    r.iFacet = Button_GetCheck(d, 15) == 1 ? 3 : 4;
    if (Button_GetCheck(d, 14) != 1)
        r.iFacet = -r.iFacet;
    *axis = a;
    *out = r;
    return true;
}

// Holds pointers to locals of Revolution_DialogMain, which is enough because the dialog is modal
// and ends before they go out of scope.
struct Pending {
    RevolutionState* st;
    REVOLUTION* settings;
};

plat::OSStatus revolutionHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    auto* pending = static_cast<Pending*>(user);
    HWND d = pending->st->dialog;
    if (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    const int item = DialogItemOfControlEvent(d, e);
    if (item == 19 || item == 20) {
        showMode(d, item == 19);
    } else if (item >= 21 && item <= 23) {
        // Refills the two crossing fields from the first point of the axis, replacing what was
        // typed there.
        showPlane(d, *pending->st->axis, planeOfRadio(item));
    } else if (item == 14) {
        facetRadios(d);
    } else if (item == 15 || item == 16) {
        CheckRadioButton(d, 15, 2, item);
    } else if (item == 1) {
        if (readAll(d, pending->st->axis, pending->settings))
            UTIL_EndModalDialog(d, 1);
    } else if (item == 2) {
        UTIL_EndModalDialog(d, 2);
    }
    return plat::noErr;
}

}  // namespace

// Returns 1 when accepted; a dialog that cannot be loaded gives 2, the same as Cancel, so callers
// need to test for 1 only.
int Revolution_DialogMain(REVOLUTIONAXIS* axis, REVOLUTION* settings)
{
    HWND d = nullptr;
    if (!axis || !settings || !UTIL_GetDialogFromNIB("VRKNib_Revolution", "Dialog234", &d))
        return 2;
    showPlane(d, *axis, axis->plane);
    for (int k = 0; k < 6; ++k)
        Edit_SetFloat(d, 32 + k, (k < 3 ? axis->p1 : axis->p2)[k % 3], 1, 8);
    showMode(d, axis->ortho == 1);
    Edit_SetFloat(d, 8, settings->flArc, 0, 8);
    Edit_SetInt(d, 9, settings->iPas);
    Edit_SetFloat(d, 10, settings->flDX, 1, 8);
    Edit_SetFloat(d, 11, settings->flDY, 1, 8);
    Edit_SetFloat(d, 12, settings->flDZ, 1, 8);
    Button_SetCheck(d, 13, settings->bLiaison ? 1 : 0);
    Button_SetCheck(d, 14, settings->iFacet > 0 ? 1 : 0);
    // The absolute value brings back the remembered shape when facets are off.
    CheckRadioButton(d, 15, 2, std::abs(settings->iFacet) == 3 ? 15 : 16);
    facetRadios(d);
    RevolutionState st{d, axis};
    Pending pending{&st, settings};
    return DialogRun_Modal(d, revolutionHandler, &pending, GETDITEM(d, 8), false);
}

// Offers the two points in clic as the axis ends and the plane of the last view shown, so the
// dialog has values for both kinds of axis.
REVOLUTIONAXIS Revolution_ProposedAxis()
{
    REVOLUTIONAXIS axis;
    axis.plane = Model_PlaneIndexOfView(iLastShow);
    axis.p1[0] = clic[0].x, axis.p1[1] = clic[0].y, axis.p1[2] = clic[0].z;
    axis.p2[0] = clic[1].x, axis.p2[1] = clic[1].y, axis.p2[2] = clic[1].z;
    return axis;
}

void Selection_Revolution()
{
    REVOLUTIONAXIS axis = Revolution_ProposedAxis();
    if (Revolution_DialogMain(&axis, &Revolution) != 1)
        return;
    Selection_RevolutionRun(axis, Revolution);
}
