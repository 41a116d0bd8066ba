/*
 * Raises a cone over a layer's selected nodes and shifts selected nodes at random, both driven by
 * the globals below. The two operations walk the layers from iFirstLayer to iLastLayer, skip
 * locked ones and those with no selection, change the layer, then recompute its extrema. The
 * dialogs only store settings and report OK or Cancel; running the operation is left to the
 * caller. One runner and one event handler serve both dialogs through a record of pointers to the
 * settings.
 */
#include "modelling/cover.h"

#include <random>

#include "dimensions/cotsel.h"
#include "drawing/drawwin.h"
#include "managers/objectmanager.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "modelling/dialogrun.h"
#include "panels/linestyle.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "windowing/editfield.h"
#include "windowing/sound.h"

float flCouvrage_Altitude = 0;
uint8_t bCouvrage_Liaison = 1;
uint8_t bCouvrage_Facette = 1;
float flRayonFroissage = 1;
uint8_t bFroissageX = 0, bFroissageY = 0, bFroissageZ = 0;

namespace {

std::mt19937& randomSource()
{
    static std::mt19937 source(1);
    return source;
}

// 0 to 2^31 - 1, as the system's generator draws.
uint32_t draw() { return randomSource()() >> 1; }

// The axis that faces the viewer of the current view: 2 (z) for XY, 0 (x) for YZ, 1 (y) for XZ; -1 for none.
int apexAxis()
{
    int plane = -1;
    switch (iLastShow) {
    case 1: case 6: plane = 0; break;
    case 2: case 7: plane = 1; break;
    case 3: case 8: plane = 2; break;
    // Other views fall back on iLastLastShow, read directly as a plane number; a value outside 0
    // to 2 ends as -1, and the altitude is then not applied.
    default: plane = iLastLastShow; break;
    }
    return plane == 0 ? 2 : plane == 1 ? 0 : plane == 2 ? 1 : -1;
}

}  // namespace

void Froissage_Seed(uint32_t seed) { randomSource().seed(seed); }

void Selection_Couvrage()
{
    Hourglass(1, 1);
    bIgnoreResetNeeded = 1;
    const int axis = apexAxis();
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->selNode.iNb <= 0 || (l->wFlags & LAYER_LOCKED))
            continue;
        // This copies the count and the list pointer, not the entries, so the layer's selection
        // may be freed only after the links and triangles have used them.
        const SELLIST sel = l->selNode;
        double g[3] = {0, 0, 0};
        for (int i = 0; i < sel.iNb; ++i) {
            const NODE& n = l->pNode[sel.pList[i]];
            g[0] += n.x, g[1] += n.y, g[2] += n.z;
        }
        // Nodes at z 0, 0 and 3 give a centroid z of 1; with an altitude of 5 in the XY view the
        // apex lands at z 6.
        float apex[3];
        for (int k = 0; k < 3; ++k)
            apex[k] = float(g[k] / sel.iNb);
        if (axis >= 0)
            apex[axis] += flCouvrage_Altitude;
        // A failed add ends the walk: earlier layers keep their cones, later ones stay untouched,
        // and the resets after the loop still run.
        if (!Node_AddLone(l, apex[0], apex[1], apex[2], 0))
            break;
        const int top = l->iNbNode - 1;
        if (bCouvrage_Liaison)
            for (int i = 0; i < sel.iNb; ++i)
                Vector_Add(l, sel.pList[i], top, 0, nullptr, 1, 0);
        // A consecutive pair gets its triangle when a vector joins it, whichever way the vector was stored.
        if (bCouvrage_Facette)
            for (int i = 0; i < sel.iNb; ++i) {
                // The modulo closes the ring: entries 4, 7, 9 give the pairs 4-7, 7-9 and 9-4. A
                // lone entry pairs with itself and is dropped by a != b.
                const int a = sel.pList[i], b = sel.pList[(i + 1) % sel.iNb];
                if (a != b && (Vector_Exist(l, a, b, 0) >= 0 || Vector_Exist(l, b, a, 0) >= 0))
                    Facet_Add(l, 1, iFrontColor, 3, uint32_t(a), uint32_t(b), uint32_t(top), 0, nullptr, 0, 0);
            }
        Node_SelectionFree(l);
        Facet_SelectionFree(l);
        Cotation_SelectionFree(l);
        Selection_AddNode(l, top, 0, 0, 0);
        Model_CalculLayerGeometryExtrema(l, 0);
    }
    LAY_SetPointCount();
    bIgnoreResetNeeded = 0;
    ObjectManager_ResetNeeded(0xffff);
    Hourglass(0, 1);
}

void Selection_Froissage()
{
    const float r = flRayonFroissage;
    const uint8_t on[3] = {bFroissageX, bFroissageY, bFroissageZ};
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->selNode.iNb <= 0 || (l->wFlags & LAYER_LOCKED))
            continue;
        for (int i = 0; i < l->selNode.iNb; ++i) {
            NODE& n = l->pNode[l->selNode.pList[i]];
            float* c[3] = {&n.x, &n.y, &n.z};
            // A draw times 9.313226e-10 (about 2^-30) runs from 0 to about 2, so the move runs
            // from -r to about +r; a draw of 2^30 moves nothing. A disabled axis consumes no draw,
            // so the choice of axes changes which numbers later coordinates get.
            for (int k = 0; k < 3; ++k)
                if (on[k])
                    *c[k] = (*c[k] - r) + float(draw()) * 9.313226e-10f * r;
        }
        Model_CalculLayerGeometryExtrema(l, 0);
    }
    Model_Calcul(5, &rectDrawWin);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
}

// ---- The dialogs: item 4 the number, then the check boxes (5 and 6 for the cone, 5 to 7 for the crumple).

namespace {

struct Settings {
    float* number;
    uint8_t* flags[3];
    int count;
};

plat::OSStatus settingsHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    if (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    auto* st = static_cast<Settings*>(user);
    HWND d = plat::GetControlWindow(DialogRun_Control(e));
    const int item = DialogItemOfControlEvent(d, e);
    if (item == 1) {
        double v = 0;
        // A number that cannot be read leaves the dialog open with nothing stored, since the
        // targets are written only after this succeeds.
        if (!Edit_GetFloat(d, 4, &v, 1, 1))
            return plat::noErr;
        *st->number = float(v);
        for (int k = 0; k < st->count; ++k)
            *st->flags[k] = Button_GetCheck(d, 5 + k) == 1 ? 1 : 0;
        UTIL_EndModalDialog(d, 1);
    } else if (item == 2) {
        UTIL_EndModalDialog(d, 2);
    }
    return plat::noErr;
}

int runSettings(const char* file, const char* window, Settings st)
{
    HWND d = nullptr;
    // A dialog that cannot be loaded is reported in the same way as Cancel.
    if (!UTIL_GetDialogFromNIB(file, window, &d))
        return 2;
    Edit_SetFloat(d, 4, *st.number, 1, 8);
    for (int k = 0; k < st.count; ++k)
        Button_SetCheck(d, 5 + k, *st.flags[k] ? 1 : 0);
    return DialogRun_Modal(d, settingsHandler, &st, GETDITEM(d, 4), false);
}

}  // namespace

int Couvrage_DialogMain()
{
    return runSettings("VRKNib_Couvrage", "Dialog235",
                       Settings{&flCouvrage_Altitude, {&bCouvrage_Liaison, &bCouvrage_Facette, nullptr}, 2});
}

int Froissage_DialogMain(float* radius, uint8_t* x, uint8_t* y, uint8_t* z)
{
    if (!radius || !x || !y || !z)
        return 2;
    return runSettings("VRKNib_Froissage", "Dialog243", Settings{radius, {x, y, z}, 3});
}
