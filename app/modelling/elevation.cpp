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
#include "modelling/sweep.h"
#include "shell/globals.h"
#include "shell/variables.h"
#include "view/extrema.h"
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

// The faces of the layer that lie wholly on the selection: turned to face against the vector (they are the base of
// the solid), and their edges, walked the other way, as the seeds of the profile's direction.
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
        if (dot(Sweep_Normal(l, f), dx, dy, dz) > 0)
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
        // The copied faces face along the vector: the last one is the top of the solid.
        if (facets)
            for (int i = f0; i < l->iNbFacet; ++i)
                if (dot(Sweep_Normal(l, &l->pFacet[i]), dx, dy, dz) < 0)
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
