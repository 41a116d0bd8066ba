/*
 * Cuts the selection by a series of parallel planes and runs the dialog that sets the series up.
 * The dialog handler writes its answers into the globals below, and the cutting function reads
 * them from there. Each pass places one plane, marks and saves the layers concerned, makes the cut
 * and puts the selection back for the next pass. A single model check closes the series, after the
 * last pass.
 */
#include "modelling/levelcurves.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "managers/objectmanager.h"
#include "model/layer.h"
#include "model/model.h"
#include "modelling/cutplane.h"
#include "modelling/dialogrun.h"
#include "shell/globals.h"
#include "view/check.h"
#include "view/planes.h"
#include "view/selection.h"
#include "view/seltransform.h"
#include "windowing/editfield.h"
#include "windowing/sound.h"
#include "platform/text.h"

double fdBaseAltitude = 0;
double fdDistanceBetweenCutPlanes = 1;
int32_t iNbCutPlanes = 1;
int16_t isDirection = 1;
uint8_t bInsertCurves = 0;
uint8_t bOptimizeAfterCuts = 1;

namespace {

bool cutLayer(const LAYER* l) { return l && l->selNode.iNb >= 2 && !LAY_IsLocked(l); }

// What a layer was before a cut. The selection is a copy because the layer's own list is freed
// before the nodes are added again; nodeCount is the index at which nodes made by the cut begin.
struct Saved {
    LAYER* layer;
    std::vector<int32_t> selection;
    int nodeCount;
};

}  // namespace

int LevelCurves_CutSelectionByPlanes(int* failed, int* undoOrdinal)
{
    if (failed)
        *failed = 0;
    const uint8_t profileWas = bProfilOnly;
    // The inverse of bInsertCurves, held for the whole series; the earlier value comes back at the
    // end, also after a failed cut.
    bProfilOnly = bInsertCurves == 0 ? 1 : 0;
    bIgnoreResetNeeded = 1;
    double a = fdBaseAltitude;
    PLAN plane{};
    plane.iSize = sizeof(PLAN);
    double n[3] = {0, 0, 0};
    bool ok = true;
    if (isDirection == 4) {
        // Without a valid current plane the zeroed one stays: its normal has length 0, so no cut
        // is made and *failed becomes 1.
        if (pPlan && iNumCurPlan >= 0 && iNumCurPlan < iNbPlan)
            plane = pPlan[iNumCurPlan];
        const XYZ& o = plane.origin;
        const double u[3] = {double(plane.axis1.x) - o.x, double(plane.axis1.y) - o.y, double(plane.axis1.z) - o.z};
        const double v[3] = {double(plane.axis2.x) - o.x, double(plane.axis2.y) - o.y, double(plane.axis2.z) - o.z};
        // Cross product of the two axes. Axis points 2 along x and 3 along y give (0, 0, 6),
        // reduced to (0, 0, 1), so the spacing does not depend on how far apart the plane's points
        // lie.
        n[0] = u[1] * v[2] - u[2] * v[1], n[1] = u[2] * v[0] - u[0] * v[2], n[2] = u[0] * v[1] - u[1] * v[0];
        const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A plane of aligned points has no normal: its parallels would all be the plane itself.
        if (len == 0 || !std::isfinite(len))
            ok = false;
        else
            n[0] /= len, n[1] /= len, n[2] /= len;
    }
    // Zero for the first pass, so the working plane itself cuts first. Later passes shift the
    // already shifted plane by one spacing: spacing 2 along (0, 0, 1) gives heights 0, 2, 4 above
    // it.
    float offset[3] = {0, 0, 0};
    for (int i = 0; ok && i < iNbCutPlanes; ++i) {
        AvanceWatch(0);
        // The position is summed in double and narrowed for the plane: base 10, spacing 2.5 and
        // three planes cut at 10, 12.5 and 15.
        const float af = float(a);
        switch (isDirection) {
        case 1: plane.origin = {0, 0, af}, plane.axis1 = {1, 0, af}, plane.axis2 = {0, 1, af}; break;
        case 2: plane.origin = {0, af, 0}, plane.axis1 = {1, af, 0}, plane.axis2 = {0, af, 1}; break;
        case 3: plane.origin = {af, 0, 0}, plane.axis1 = {af, 1, 0}, plane.axis2 = {af, 0, 1}; break;
        default:
            for (XYZ* p : {&plane.origin, &plane.axis1, &plane.axis2})
                p->x += offset[0], p->y += offset[1], p->z += offset[2];
            break;
        }
        std::vector<Saved> marked;
        for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
            LAYER* l = pLayer[s];
            if (!l)
                continue;
            // Cleared before the test, so that among these slots the mark stands just on the
            // layers saved in this pass.
            l->wFlags &= uint16_t(~LAYER_MARKED2);
            if (!cutLayer(l))
                continue;
            l->wFlags |= LAYER_MARKED2;
            marked.push_back({l, std::vector<int32_t>(l->selNode.pList, l->selNode.pList + l->selNode.iNb),
                              l->iNbNode});
        }
        // A failure does not leave the loop here: selections and marks are still restored below,
        // then ok prevents the next pass.
        if (!Selection_CutByPlane(&plane, 0)) {
            ok = false;
            if (failed)
                *failed = 1;
        }
        if (isDirection == 4) {
            for (int k = 0; k < 3; ++k)
                offset[k] = float(fdDistanceBetweenCutPlanes * n[k]);
        } else {
            a += fdDistanceBetweenCutPlanes;
        }
        for (Saved& m : marked) {
            LAYER* l = m.layer;
            Selection_Free(l);
            for (int32_t node : m.selection)
                if (node >= 0 && node < l->iNbNode)
                    Selection_AddNode(l, node, 0, 0, 0);
            // Inserted nodes join the selection, so the next plane meets the geometry as already
            // cut: a layer grown from 8 to 12 nodes gets 8 to 11 added. Profile nodes stay out, or
            // later planes would cut the profiles too.
            if (bProfilOnly == 0)
                for (int node = m.nodeCount; node < l->iNbNode; ++node)
                    Selection_AddNode(l, node, 0, 0, 1);
            l->wFlags &= uint16_t(~LAYER_MARKED2);
        }
    }
    if (isDirection == 4 && !ok && failed)
        *failed = 1;
    bProfilOnly = profileWas;
    bIgnoreResetNeeded = 0;
    Model_CheckAndRepareDataBase(1, 0, 0, 255, 1, undoOrdinal);
    Hourglass(0, 1);  // the check leaves the busy cursor on, and with it the input held back
    return bOptimizeAfterCuts ? 1 : 0;
}

// ---- The dialog: 6 the base value, 7 the spacing, 8 the count, 9 to 12 the direction, 13 the working plane's
// name, 15 and 16 profiles or inserted curves, 18 optimise afterwards, 3 the last click, 4 the measured length.

namespace {

// The working plane brings its own position, so the base value and the click that fills it are
// disabled for direction 4.
void directionStates(HWND d, int direction)
{
    Button_SetState(d, 3, direction != 4);
    Button_SetState(d, 6, direction != 4);
}

plat::OSStatus levelHandler(plat::HandlerCall*, plat::Event& e, void*)
{
    if (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    HWND d = plat::GetControlWindow(DialogRun_Control(e));
    const int item = DialogItemOfControlEvent(d, e);
    if (item >= 9 && item <= 12) {
        CheckRadioButton(d, 9, 4, item);
        directionStates(d, item - 8);
    } else if (item == 15 || item == 16) {
        CheckRadioButton(d, 15, 2, item);
    } else if (item == 3) {
        const int direction = GetCheckedRadioButton(d, 9, 4) - 8;
        // The coordinate taken is the one the chosen planes hold constant.
        const float value = direction == 2 ? clic[0].y : direction == 3 ? clic[0].x : clic[0].z;
        Edit_SetFloat(d, 6, value, 0, 8);
    } else if (item == 4) {
        Edit_SetFloat(d, 7, std::sqrt(flMesureX * flMesureX + flMesureY * flMesureY + flMesureZ * flMesureZ), 0, 8);
    } else if (item == 1) {
        // Each setting is stored as soon as it is read, and a field that fails keeps the dialog
        // open. Values before it are then already changed, even if Cancel follows.
        double base = 0, spacing = 0;
        int count = 1;
        if (!Edit_GetFloat(d, 6, &base, 0, 1))
            return plat::noErr;
        fdBaseAltitude = base;
        if (!Edit_GetFloat(d, 7, &spacing, 0, 1))
            return plat::noErr;
        fdDistanceBetweenCutPlanes = spacing;
        if (!Edit_GetInt(d, 8, &count, 1, 2147483647, 1))
            return plat::noErr;
        iNbCutPlanes = count;
        bOptimizeAfterCuts = Button_GetCheck(d, 18) == 1 ? 1 : 0;
        const int direction = GetCheckedRadioButton(d, 9, 4);
        if (direction >= 9 && direction <= 12)
            isDirection = int16_t(direction - 8);
        bInsertCurves = GetCheckedRadioButton(d, 15, 2) == 16 ? 1 : 0;
        File_FileNeedSave(1);
        UTIL_EndModalDialog(d, 1);
    } else if (item == 2) {
        UTIL_EndModalDialog(d, 2);
    }
    return plat::noErr;
}

}  // namespace

int LevelCurves_DialogMain()
{
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_LevelCurves", "Dialog224", &d))
        return 2;
    Edit_SetFloat(d, 6, float(fdBaseAltitude), 0, 8);
    Edit_SetFloat(d, 7, float(fdDistanceBetweenCutPlanes), 0, 8);
    Edit_SetInt(d, 8, iNbCutPlanes);
    if (isDirection >= 1 && isDirection <= 4)
        CheckRadioButton(d, 9, 4, 8 + isDirection);
    CheckRadioButton(d, 15, 2, bInsertCurves ? 16 : 15);
    if (iNbPlan > 0 && pPlan && iNumCurPlan >= 0 && iNumCurPlan < iNbPlan) {
        const char* name = pPlan[iNumCurPlan].szName;
        // The length is bounded at 40 bytes, so a name filling its field needs no terminator.
        plat::SetControlText(GETDITEM(d, 13), plat::StoredNameToUtf8(std::string(name, strnlen(name, 40))));
    } else {
        Button_SetState(d, 12, false);
    }
    directionStates(d, isDirection);
    Button_SetCheck(d, 18, bOptimizeAfterCuts ? 1 : 0);
    return DialogRun_Modal(d, levelHandler, nullptr, GETDITEM(d, 6), false);
}
