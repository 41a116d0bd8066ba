#include "modelling/elevation.h"

#include <cmath>
#include <vector>

#include "drawing/drawwin.h"
#include "managers/objectmanager.h"
#include "model/bloc.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/object.h"
#include "modelling/dialogrun.h"
#include "modelling/doubler.h"
#include "modelling/sweep.h"
#include "shell/globals.h"
#include "shell/variables.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/seltransform.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/sound.h"
#include "view/projection.h"

int32_t iElevation_NbEtages = 1;
float flElevation_DX = 0, flElevation_DY = 0, flElevation_DZ = 0;
uint8_t bElevation_Liaison = 1;
int32_t iElevation_Facette = 4;

namespace {

double dot(const XYZD& a, double x, double y, double z) { return a.x * x + a.y * y + a.z * z; }

// The faces of the layer that lie wholly on the selection: they are the base of the solid, which is wound as the
// model's solids are (clockwise seen from outside), so they run clockwise seen against the vector (their
// right-hand normal along it). Their edges, walked the other way, seed the profile's direction.
std::vector<std::array<int32_t, 2>> orientBase(LAYER* l, const std::vector<uint8_t>& selected, double dx, double dy,
                                               double dz)
{
    std::vector<std::array<int32_t, 2>> seeds;
    for (int i = 0; i < l->iNbFacet; ++i) {
        FACET* f = &l->pFacet[i];
        const uint32_t* w = FACET_NodeWords(f);
        const int count = FACET_NodeCount(f);
        if (!w)
            continue;
        bool all = true;
        for (int k = 0; k < count && all; ++k)
            all = (w[k] & NODEWORD_INDEX) < selected.size() && selected[w[k] & NODEWORD_INDEX];
        if (!all)
            continue;
        if (dot(Sweep_Normal(l, f), dx, dy, dz) < 0)
            Facet_Invert(l, f);
        w = FACET_NodeWords(f);
        for (int k = 0; k < count; ++k)
            seeds.push_back({int32_t(w[(k + 1) % count] & NODEWORD_INDEX), int32_t(w[k] & NODEWORD_INDEX)});
    }
    return seeds;
}

}  // namespace

void Selection_Elevation(int count, float dx, float dy, float dz, uint8_t link, uint8_t facets)
{
    Hourglass(1, 1);
    bIgnoreResetNeeded = 1;
    bool stop = count < 1;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer && !stop; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->selNode.iNb <= 0 || LAY_IsLocked(l))
            continue;
        const int32_t n0 = l->iNbNode, v0 = l->iNbVector, f0 = l->iNbFacet;
        const int64_t n = l->selNode.iNb;
        if (!Sweep_Fits(l, count, n, int64_t(v0) + (link ? n : 0), int64_t(f0) + (facets ? 2LL * v0 : 0)))
            break;
        std::vector<std::array<int32_t, 2>> seeds;
        if (facets) {
            std::vector<uint8_t> selected(size_t(n0), 0);
            for (int i = 0; i < l->selNode.iNb; ++i)
                if (l->selNode.pList[i] >= 0 && l->selNode.pList[i] < n0)
                    selected[size_t(l->selNode.pList[i])] = 1;
            seeds = orientBase(l, selected, dx, dy, dz);
        }
        SWEEPPROFILE profile;
        Sweep_Profile(l, v0, link || facets, seeds, &profile);
        int32_t* bloc = Sweep_WriteSelection(l);
        if (!bloc)
            continue;
        Object_NameDictionnary(1);
        int made = 0;
        for (int k = 1; k <= count; ++k) {
            BLOCPARAM p;
            Sweep_ReadParam(&p, bloc, link != 0);
            p.translation = XYZ{float(double(k) * dx), float(double(k) * dy), float(double(k) * dz)};
            if (!Sweep_ReadCopy(l, &p)) {
                stop = true;
                break;
            }
            ++made;
        }
        Object_NameDictionnary(0);
        AllocPtr2_(&bloc, 0, 0);
        // The copied faces run clockwise seen along the vector: the last one is the top of the solid.
        if (facets)
            for (int i = f0; i < l->iNbFacet; ++i)
                if (dot(Sweep_Normal(l, &l->pFacet[i]), dx, dy, dz) > 0)
                    Facet_Invert(l, &l->pFacet[i]);
        Sweep_SelectNew(l, n0, int64_t(made) * n);
        Model_CalculLayerGeometryExtrema(l, 0);
        if (link)
            Sweep_Links(l, profile, n0, made);
        if (facets && v0 >= 1)
            Sweep_Bands(l, profile, n0, made, iElevation_Facette == 3 ? 3 : 4);
    }
    if (iSelMode == 1)
        Facet_CreateSelectionWithNodeSelection();
    bIgnoreResetNeeded = 0;
    ObjectManager_ResetNeeded(0xffff);
    Hourglass(0, 1);
}

// ---- Fillet extrusion.

void Selection_ElevationConge_GetThickness(int type, int radiusType, float radius, float radius1, double s, double c,
                                           float* offset, float* height)
{
    const double rv = radius, rh = radiusType == 1 ? radius : radius1;
    double o = (1 - s) * rh, h = (1 - c) * rv;
    switch (type) {
    case 2: o = -s * rh; break;
    case 3: o = s * rh; break;
    case 4: o = (s - 1) * rh; break;
    case 5: o = (1 - c) * rh, h = s * rv; break;
    case 6: o = -c * rh, h = s * rv; break;
    case 7: o = c * rh, h = s * rv; break;
    case 8: o = (c - 1) * rh, h = s * rv; break;
    default: break;
    }
    *offset = float(o);
    *height = float(h);
}

int Selection_ElevationConge_Mirror(int type)
{
    switch (type) {
    case 1: case 2: return 5;
    case 3: case 4: return 8;
    case 5: case 6: return 2;
    case 7: case 8: return 3;
    default: return type - 1;
    }
}

void Selection_ElevationConge_BuildAConge(int type, int steps, int radiusType, float radius, float radius1,
                                          float base)
{
    if (!pLayerCur || steps < 1)
        return;
    const int32_t facets = iDoubler_Facette;
    iDoubler_Facette = 4;
    const double delta = steps > 1 ? (3.141592653589793 / 2) / (steps - 1) : 0;
    float theta = 0, previous = 0;
    for (int j = 0; j < steps; ++j) {
        float offset = 0, height = 0;
        Selection_ElevationConge_GetThickness(type, radiusType, radius, radius1, std::sin(double(theta)),
                                              std::cos(double(theta)), &offset, &height);
        const bool made = j == 0 ? Vector_Doublage2(pLayerCur, base, offset, 1, 1, 0, 1)
                                 : Vector_Doublage2(pLayerCur, base + height, offset - previous, 1, 1, 1, 1);
        if (!made)
            break;
        previous = offset;
        theta = float(theta + delta);
    }
    iDoubler_Facette = facets;
}

void Selection_ElevationConge(int type, int steps, int radiusType, float radius, float radius1, uint8_t close,
                              float height)
{
    LAYER* l = pLayerCur;
    if (!l || l->selNode.iNb <= 0)
        return;
    const NODE& first = l->pNode[l->selNode.pList[0]];
    const float depth[3] = {first.x, first.y, first.z};
    const float base = depth[ZZ];
    Selection_ElevationConge_BuildAConge(type, steps, radiusType, radius, radius1, base);
    if (close == 1) {
        Selection_Elevation(1, 0, 0, height - 2 * radius, 1, 1);
        Selection_ElevationConge_BuildAConge(Selection_ElevationConge_Mirror(type), steps, radiusType, radius,
                                             radius1, height - radius + base);
    }
}

// The fillet dialog: "EcTp" the profile type, "EcRt" circular (1) or elliptical, "EcR0" and "EcR1" the radii,
// "EcPt" the steps, "EcCl" the closed slab, "EcHt" its height.

namespace {

constexpr uint32_t kType = plat::FourCC("EcTp"), kRadiusType = plat::FourCC("EcRt"), kRadius = plat::FourCC("EcR0"),
                   kRadius1 = plat::FourCC("EcR1"), kSteps = plat::FourCC("EcPt"), kClose = plat::FourCC("EcCl"),
                   kHeight = plat::FourCC("EcHt");

plat::OSStatus congeHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    if (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    HWND d = static_cast<HWND>(user);
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
    if (sig == kSigOK) {
        int steps = 0;
        double radius = 0, radius1 = 0, height = 0;
        if (!Edit_GetIntCtrl(d, GrabCRef(d, kSteps, 0), &steps, 1, 2147483647, 1) ||
            !Edit_GetFloat(GrabCRef(d, kRadius, 0), -1, &radius, 1, 1) ||
            !Edit_GetFloat(GrabCRef(d, kRadius1, 0), -1, &radius1, 1, 1) ||
            !Edit_GetFloat(GrabCRef(d, kHeight, 0), -1, &height, 1, 1))
            return plat::noErr;
        iElevationConge_NbPts = steps;
        flElevationConge_Radius = float(radius);
        flElevationConge_Radius1 = float(radius1);
        flElevationConge_Height = float(height);
        bElevationConge_Close = Button_GetCheckCtl(GrabCRef(d, kClose, 0)) == 1 ? 1 : 0;
        iElevationConge_Type = UTIL_GetValueCtrl(GrabCRef(d, kType, 0));
        iElevationConge_RadiusType = UTIL_GetValueCtrl(GrabCRef(d, kRadiusType, 0));
        UTIL_EndModalDialog(d, int(kSigOK));
    } else if (sig == kSigCancel) {
        UTIL_EndModalDialog(d, int(kSigCancel));
    }
    return plat::noErr;
}

}  // namespace

uint32_t ElevationConge_DialogMain()
{
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Conge3D", "Conge3D", &d))
        return kSigCancel;
    UTIL_SetValueCtrl(GrabCRef(d, kType, 0), iElevationConge_Type);
    UTIL_SetValueCtrl(GrabCRef(d, kRadiusType, 0), iElevationConge_RadiusType == 1 ? 1 : 2);
    Edit_SetFloatCtrl(GrabCRef(d, kRadius, 0), flElevationConge_Radius, 1, 3);
    Edit_SetFloatCtrl(GrabCRef(d, kRadius1, 0), flElevationConge_Radius1, 1, 3);
    Edit_SetIntCtrl(GrabCRef(d, kSteps, 0), iElevationConge_NbPts);
    Button_SetCheckCtl(GrabCRef(d, kClose, 0), bElevationConge_Close ? 1 : 0);
    Edit_SetFloatCtrl(GrabCRef(d, kHeight, 0), flElevationConge_Height, 1, 3);
    if (hwndDraw)
        CenterDialog(d, hwndDraw);
    plat::InstallEventHandler(plat::GetWindowEventTarget(d), {{plat::kEventClassControl, plat::kEventControlHit}},
                              congeHandler, d);
    plat::SetKeyboardFocus(d, GrabCRef(d, kRadius, 0));
    const int result = UTIL_ShowModalDialog(d, true);
    UTIL_CloseModalDialog(d, true);
    return result == int(kSigOK) ? kSigOK : kSigCancel;
}

// ---- The dialog: items 8 copies, 9 length, 10 to 12 the vector, 13 link, 14 facets, 15 triangles, 16 quads.

namespace {

struct ElevationState {
    HWND dialog;
    float measure;  // the measured distance when the dialog opened
    bool writing;   // the dialog is writing into its own fields
};

void facetRadios(HWND d)
{
    const bool on = Button_GetCheck(d, 14) == 1;
    Button_SetState(d, 15, on);
    Button_SetState(d, 16, on);
}

void showLength(ElevationState* st)
{
    double v[3];
    for (int k = 0; k < 3; ++k)
        if (!Edit_GetFloat(st->dialog, 10 + k, &v[k], 1, 0))
            return;
    st->writing = true;
    Edit_SetFloat(st->dialog, 9, float(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])), 1, 8);
    st->writing = false;
}

void showVector(ElevationState* st)
{
    double length = 0;
    if (st->measure == 0 || !Edit_GetFloat(st->dialog, 9, &length, 1, 0))
        return;
    st->writing = true;
    const float m[3] = {flMesureX, flMesureY, flMesureZ};
    for (int k = 0; k < 3; ++k)
        Edit_SetFloat(st->dialog, 10 + k, float(m[k] / st->measure * length), 1, 8);
    st->writing = false;
}

plat::OSStatus elevationHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    auto* st = static_cast<ElevationState*>(user);
    HWND d = st->dialog;
    const int item = GETDITEMFROMCONTROL(d, DialogRun_Control(e));
    if (e.eventClass() == plat::kEventClassTextInput) {
        if (!st->writing && item >= 10 && item <= 12)
            showLength(st);
        else if (!st->writing && item == 9)
            showVector(st);
        return plat::eventNotHandledErr;
    }
    if (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    if (item == 14) {
        facetRadios(d);
    } else if (item == 15 || item == 16) {
        CheckRadioButton(d, 15, 2, item);
    } else if (item == 1) {
        int copies = 0;
        double v[3];
        if (!Edit_GetInt(d, 8, &copies, 1, 2147483647, 1))
            return plat::noErr;
        for (int k = 0; k < 3; ++k)
            if (!Edit_GetFloat(d, 10 + k, &v[k], 1, 1))
                return plat::noErr;
        iElevation_NbEtages = copies;
        flElevation_DX = float(v[0]), flElevation_DY = float(v[1]), flElevation_DZ = float(v[2]);
        bElevation_Liaison = Button_GetCheck(d, 13) == 1 ? 1 : 0;
        iElevation_Facette = Button_GetCheck(d, 14) != 1 ? -1 : Button_GetCheck(d, 15) == 1 ? 3 : 4;
        UTIL_EndModalDialog(d, 1);
    } else if (item == 2) {
        UTIL_EndModalDialog(d, 2);
    }
    return plat::noErr;
}

}  // namespace

int Elevation_DialogMain()
{
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Elevation", "Dialog233", &d))
        return 2;
    ElevationState st{d, Variable_GetMesure(), true};
    Edit_SetInt(d, 8, 1);
    const float m[3] = {flMesureX, flMesureY, flMesureZ};
    for (int k = 0; k < 3; ++k)
        Edit_SetFloat(d, 10 + k, m[k], 1, 8);
    Edit_SetFloat(d, 9, float(std::sqrt(double(m[0]) * m[0] + double(m[1]) * m[1] + double(m[2]) * m[2])), 1, 8);
    if (st.measure == 0)
        Button_SetState(d, 9, false);
    Button_SetCheck(d, 13, bElevation_Liaison ? 1 : 0);
    Button_SetCheck(d, 14, iElevation_Facette != -1 ? 1 : 0);
    CheckRadioButton(d, 15, 2, iElevation_Facette == 3 ? 15 : 16);
    facetRadios(d);
    st.writing = false;
    return DialogRun_Modal(d, elevationHandler, &st, GETDITEM(d, 9), true);
}
