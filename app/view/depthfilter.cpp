#include "view/depthfilter.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotpalette.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "drawing/priority.h"
#include "model/heap.h"
#include "model/layer.h"
#include "panels/grid.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/extrema.h"
#include "view/planes.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "display/scene.h"
#include "viewpoints/pov.h"
#include "viewpoints/povarray.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/messages.h"

unsigned char bDepthFilterOn = 0;
unsigned char bDepthFilterOnX = 0, bDepthFilterOnY = 0, bDepthFilterOnZ = 0;
float flDepthFilterMinX = 0, flDepthFilterMaxX = 0;
float flDepthFilterMinY = 0, flDepthFilterMaxY = 0;
float flDepthFilterMinZ = 0, flDepthFilterMaxZ = 0;

int DepthFilter_NodeInRange(const float* p)
{
    if (!bDepthFilterOn)
        return 1;
    auto inside = [](float v, float lo, float hi) { return !std::isnan(v) && lo <= v && v <= hi; };
    if (bDepthFilterOnX && !inside(p[0], flDepthFilterMinX, flDepthFilterMaxX))
        return 0;
    if (bDepthFilterOnY && !inside(p[1], flDepthFilterMinY, flDepthFilterMaxY))
        return 0;
    if (bDepthFilterOnZ && !inside(p[2], flDepthFilterMinZ, flDepthFilterMaxZ))
        return 0;
    return 1;
}

namespace {

// ---- The depth-filter dialog.

struct DepthFilterValues {
    float* v[6];            // x min, x max, y min, y max, z min, z max
    unsigned char* on[3];
};

const int kDepthFields[6] = {8, 9, 10, 11, 14, 15};

void depthFilterEnable(HWND dialog)
{
    for (int axis = 0; axis < 3; ++axis) {
        bool on = Button_GetCheck(dialog, 3 + axis) == 1;
        Button_SetState(dialog, kDepthFields[2 * axis], on);
        Button_SetState(dialog, kDepthFields[2 * axis + 1], on);
    }
}

// The values are read and stored in order; a field that does not evaluate keeps the dialog open. What the
// dialog stores reaches the caller's values only with OK, so that Cancel leaves them as they were.
int depthFilterRead(HWND dialog, float out[6], unsigned char on[3])
{
    for (int axis = 0; axis < 3; ++axis) {
        for (int k = 0; k < 2; ++k) {
            double value = 0;
            if (!Edit_GetFloat(dialog, kDepthFields[2 * axis + k], &value, 1, 1))
                return 0;
            out[2 * axis + k] = float(value);
        }
        on[axis] = Button_GetCheck(dialog, 3 + axis) == 1 ? 1 : 0;
    }
    return 1;
}

struct DepthFilterState {
    HWND dialog;
    float read[6];
    unsigned char on[3];
};

plat::OSStatus depthFilterHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    auto* st = static_cast<DepthFilterState*>(user);
    auto* c = reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
    int item = GETDITEMFROMCONTROL(st->dialog, c);
    if (item >= 3 && item <= 5) {
        // The check box has already changed with the click; the fields follow it.
        depthFilterEnable(st->dialog);
    } else if (item == 1) {
        if (depthFilterRead(st->dialog, st->read, st->on))
            UTIL_EndModalDialog(st->dialog, 1);
    } else if (item == 2) {
        UTIL_EndModalDialog(st->dialog, 2);
    }
    return plat::noErr;
}

// ---- The change-of-origin dialog.

struct ChangeOrgState {
    HWND dialog;
    float xyz[3];
    unsigned char usePoint;
};

plat::OSStatus changeOrgHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    auto* st = static_cast<ChangeOrgState*>(user);
    auto* c = reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
    int item = GETDITEMFROMCONTROL(st->dialog, c);
    if (item == 10 || item == 11) {
        CheckRadioButton(st->dialog, 10, 2, item);
    } else if (item == 1) {
        for (int k = 0; k < 3; ++k) {
            double value = 0;
            if (!Edit_GetFloat(st->dialog, 3 + k, &value, 1, 1))
                return plat::noErr;
            st->xyz[k] = float(value);
        }
        st->usePoint = Button_GetCheck(st->dialog, 10) == 1 ? 1 : 0;
        UTIL_EndModalDialog(st->dialog, 1);
    } else if (item == 2) {
        UTIL_EndModalDialog(st->dialog, 2);
    }
    return plat::noErr;
}

int runDialog(HWND dialog, plat::HandlerProc proc, void* state)
{
    if (hwndDraw)
        CenterDialog(dialog, hwndDraw);
    CommonDialog_DialogBox(1);
    InstallMyEditdEventHandler(dialog, 1);
    plat::InstallEventHandler(plat::GetWindowEventTarget(dialog),
                              {{plat::kEventClassControl, plat::kEventControlHit}}, proc, state);
    ShowWindowWithFade(dialog);
    int result = UTIL_RunModalDialog(dialog);
    InstallMyEditdEventHandler(dialog, 0);
    plat::HideWindow(dialog);
    DialogItems_Forget(dialog);
    plat::DisposeWindow(dialog);
    CommonDialog_DialogBox(0);
    return result;
}

}  // namespace

int DepthFilter_DialogMain(float* minX, float* maxX, unsigned char* onX, float* minY, float* maxY,
                           unsigned char* onY, float* minZ, float* maxZ, unsigned char* onZ)
{
    HWND dialog = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_DepthFilter", "Dialog208", &dialog))
        return 2;
    float* values[6] = {minX, maxX, minY, maxY, minZ, maxZ};
    unsigned char* ons[3] = {onX, onY, onZ};
    for (int k = 0; k < 6; ++k)
        Edit_SetFloat(dialog, kDepthFields[k], *values[k], 1, 8);
    for (int a = 0; a < 3; ++a)
        Button_SetCheck(dialog, 3 + a, *ons[a] ? 1 : 0);
    depthFilterEnable(dialog);
    DepthFilterState st{dialog, {}, {}};
    int result = runDialog(dialog, depthFilterHandler, &st);
    if (result == 1) {
        for (int k = 0; k < 6; ++k)
            *values[k] = st.read[k];
        for (int a = 0; a < 3; ++a)
            *ons[a] = st.on[a];
    }
    return result == 1 ? 1 : 2;
}

int ChangeOrg_DialogMain(float* x, float* y, float* z, unsigned char* usePoint)
{
    HWND dialog = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_ChangeOrigin", "Dialog207", &dialog))
        return 2;
    Edit_SetFloat(dialog, 3, *x, 1, 8);
    Edit_SetFloat(dialog, 4, *y, 1, 8);
    Edit_SetFloat(dialog, 5, *z, 1, 8);
    CheckRadioButton(dialog, 10, 2, *usePoint ? 10 : 11);
    plat::SetKeyboardFocus(dialog, GETDITEM(dialog, 3));
    ChangeOrgState st{dialog, {*x, *y, *z}, *usePoint};
    int result = runDialog(dialog, changeOrgHandler, &st);
    if (result == 1) {
        *x = st.xyz[0], *y = st.xyz[1], *z = st.xyz[2];
        *usePoint = st.usePoint;
    }
    return result == 1 ? 1 : 2;
}

// Everything else that holds model coordinates keeps its place relative to the model.
static void moveOthers(float ox, float oy, float oz)
{
    Pov_ConvertToNewOrigin(&povPers, ox, oy, oz);
    if (pCurPov != &povPers)
        Pov_ConvertToNewOrigin(pCurPov, ox, oy, oz);
    for (POVENTRY& e : pPov)
        Pov_ConvertToNewOrigin(&e.pov, ox, oy, oz);
    PovArray_ChangeScenes([=](TvScene* scene) { Tavrel_ConvertToNewOrigin(scene, ox, oy, oz); });
    for (int i = 0; i < iNbPlan; ++i)
        Plan_ConvertToNewOrigin(&pPlan[i], ox, oy, oz);
    for (int i = 0; i < iNbProj; ++i)
        Proj_ConvertToNewOrigin(&pProj[i], ox, oy, oz);
}

// The layers a change of origin records and moves: user layers with nodes that are not locked for good (a
// temporary lock does not keep a layer out of it, so it stays consistent with the planes and points of view).
static bool movesWithOrigin(const LAYER* l)
{
    return l && l->iNbNode > 0 && !(l->wFlags & LAYER_LOCKED);
}

void Model_MoveToOrigin(float ox, float oy, float oz)
{
    pfnUndoOriginShift = moveOthers;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!movesWithOrigin(l))
            continue;
        for (int i = 0; i < l->iNbNode; ++i) {
            l->pNode[i].x -= ox;
            l->pNode[i].y -= oy;
            l->pNode[i].z -= oz;
        }
        Model_CalculLayerExtrema(l);
    }
    flThirdCote[0] = flThirdCote[1] = flThirdCote[2] = 0;
    moveOthers(ox, oy, oz);
}

void Model_SetOrigin()
{
    // The last click proposes the point.
    float x = clic[0].x, y = clic[0].y, z = clic[0].z;
    unsigned char usePoint = 1;
    if (ChangeOrg_DialogMain(&x, &y, &z, &usePoint) != 1)
        return;
    float o[3] = {x, y, z};
    if (!usePoint) {
        MODELEXTREMA e;
        Model_CalculModelExtrema(&e);
        o[0] = e.xCenter, o[1] = e.yCenter, o[2] = e.zCenter;
    }
    // Each unlocked user layer with nodes is recorded; the first block also carries the shift, so that undo
    // brings back the points of view, planes and projections with the nodes.
    int ordinal = 0;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!movesWithOrigin(l))
            continue;
        if (ordinal == 0)
            UNDO_SetOriginShift(o[0], o[1], o[2]);
        Undo_AddToUndo(l->iNum, ++ordinal, 528, 1, UNDO_NODES | UNDO_SELECTION);
    }
    Model_MoveToOrigin(o[0], o[1], o[2]);
    // The plane views are laid out about the model's box: taken anew, as undo and redo take it, the drawing keeps
    // its place on the screen, as it does in the views that the moved points of view show.
    Model_CalculGroupExtrema(&globalModelExtrema);
    if (usePoint) {
        Model_Calcul(5, &rectDrawWin);
        RedrawWindow(hwndDraw, nullptr, 0, 6);
    } else {
        ForwardMessage(HWND_APPLICATION, kEventClassMZLT, 2, 358, 0, 0);
    }
}

namespace {

// One saved drawing state.
struct DrawFrame {
    int firstLayer, lastLayer, nbPriority, layerAction, unitCode, nbLayer, selMode;
    POV storedPov, currentPov;
    PRIORITY* priority;
    LAYER* ghostLayer;
    LAYER* layerCur;
    LAYER** layerTable;
    unsigned char switches[10];
    float dimViewScale, unitToCm;
    MODELEXTREMA extrema;
    int objectAuto;
    float gridSize[3], gridOrg[3], gridStep[3], thirdCote[3];
    int gridRatio[3];
    float gridAngle, gridRadius, gridAngleShift, gridAngleStart, gridAngleEnd;
};

std::vector<DrawFrame> g_drawStack;

}  // namespace

namespace {

DrawFrame CaptureDrawFrame()
{
    DrawFrame f{};
    f.firstLayer = iFirstLayer;
    f.lastLayer = iLastLayer;
    f.nbPriority = iNbPriority;
    f.layerAction = iLayerAction;
    f.unitCode = iWorldUnitCode;
    f.nbLayer = iNbLayer;
    f.selMode = iSelMode;
    f.storedPov = povPers;
    f.storedPov.iViewKind = iLastShow;
    f.currentPov = *pCurPov;
    f.priority = pPriority;
    f.ghostLayer = pLayer ? pLayer[LAYER_SLOT_GHOST] : nullptr;
    f.layerCur = pLayerCur;
    f.layerTable = pLayer;
    unsigned char sw[10] = {bGridVisible, bAxe2DVisible, bNodesOfTheGroup, bShowCutFacet, bCotationShowFrame,
                            bFlashDraw, match.bConstructionLines, 0, 0, bDrawWithQuartz};
    std::memcpy(f.switches, sw, sizeof sw);
    f.dimViewScale = flCotationViewScale;
    f.unitToCm = flCurrentModelUnitToCm;
    f.extrema = globalModelExtrema;
    f.objectAuto = iObjectAuto;
    for (int i = 0; i < 3; ++i) {
        f.gridSize[i] = flGridSize[i];
        f.gridOrg[i] = flGridOrg[i];
        f.gridStep[i] = flGridStep[i];
        f.thirdCote[i] = flThirdCote[i];
        f.gridRatio[i] = iGridSRatio[i];
    }
    f.gridAngle = flGridAngle;
    f.gridRadius = flGridRadius;
    f.gridAngleShift = flGridAngleShift;
    f.gridAngleStart = flGridAngleStart;
    f.gridAngleEnd = flGridAngleEnd;
    return f;
}

// The frame's state in force; its priority list, ghost layer and dimension scale are the caller's to mind.
void ApplyDrawFrame(const DrawFrame& f)
{
    iFirstLayer = f.firstLayer;
    iLastLayer = f.lastLayer;
    iLayerAction = f.layerAction;
    iWorldUnitCode = f.unitCode;
    iNbLayer = f.nbLayer;
    iSelMode = f.selMode;
    pPriority = f.priority;
    iNbPriority = f.nbPriority;
    pLayer = f.layerTable;
    pLayerCur = f.layerCur;
    povPers = f.storedPov;
    iLastShow = f.storedPov.iViewKind;
    *pCurPov = f.currentPov;
    bGridVisible = f.switches[0];
    bAxe2DVisible = f.switches[1];
    bNodesOfTheGroup = f.switches[2];
    bShowCutFacet = f.switches[3];
    bCotationShowFrame = f.switches[4];
    bFlashDraw = f.switches[5];
    match.bConstructionLines = f.switches[6];
    bDrawWithQuartz = f.switches[9];
    flCurrentModelUnitToCm = f.unitToCm;
    globalModelExtrema = f.extrema;
    iObjectAuto = f.objectAuto;
    for (int i = 0; i < 3; ++i) {
        flGridSize[i] = f.gridSize[i];
        flGridOrg[i] = f.gridOrg[i];
        flGridStep[i] = f.gridStep[i];
        flThirdCote[i] = f.thirdCote[i];
        iGridSRatio[i] = f.gridRatio[i];
    }
    flGridAngle = f.gridAngle;
    flGridRadius = f.gridRadius;
    flGridAngleShift = f.gridAngleShift;
    flGridAngleStart = f.gridAngleStart;
    flGridAngleEnd = f.gridAngleEnd;
}

}  // namespace

void UTIL_SavDrawParam(int mode)
{
    if (mode == 0) {
        g_drawStack.push_back(CaptureDrawFrame());
        // The caller draws something else: every layer, no priority list, a fresh ghost layer.
        iLayerAction = LAYERACTION_ALL;
        pPriority = nullptr;
        iNbPriority = 0;
        if (pLayer) {
            LAYER* ghost = nullptr;
            if (AllocPtr2_(&ghost, 0, int(sizeof(LAYER)))) {
                ghost->iSize = LAYER_STOREDSIZE;
                ghost->iNum = 10001;
                ghost->screenBox[0] = INT32_MAX;
                pLayer[LAYER_SLOT_GHOST] = ghost;
            }
        }
        return;
    }
    if (mode != 1 || g_drawStack.empty())
        return;
    DrawFrame f = g_drawStack.back();
    g_drawStack.pop_back();
    if (pPriority)
        AllocPtr2_(&pPriority, 0, 0);
    const bool scaleChanged = flCotationViewScale != f.dimViewScale;
    ApplyDrawFrame(f);
    if (pLayer) {
        LAYER* ghost = pLayer[LAYER_SLOT_GHOST];
        if (ghost && ghost != f.ghostLayer) {
            LAY_HandleDispose(ghost);
            AllocPtr2_(&ghost, 0, 0);
        }
        pLayer[LAYER_SLOT_GHOST] = f.ghostLayer;
    }
    // A dimension scale changed while the state was pushed: the scale pop-ups show the restored one again.
    flCotationViewScale = f.dimViewScale;
    if (scaleChanged) {
        Cotation_Main_SetViewScaleComboBoxText();
        Cotation_Main_SyncDimScaleCombos();
    }
}

int UTIL_WithDrawParamAt(int depth, const std::function<int()>& work)
{
    if (depth < 0 || size_t(depth) >= g_drawStack.size())
        return work();
    const DrawFrame now = CaptureDrawFrame();
    const DrawFrame& then = g_drawStack[size_t(depth)];
    ApplyDrawFrame(then);
    flCotationViewScale = then.dimViewScale;
    struct Back {
        const DrawFrame& f;
        ~Back()
        {
            ApplyDrawFrame(f);
            flCotationViewScale = f.dimViewScale;
        }
    } back{now};
    return work();
}

int Model_IsEmptyFromDrawStack()
{
    if (g_drawStack.empty())
        return 1;
    const DrawFrame& f = g_drawStack.back();
    for (int s = f.firstLayer; f.layerTable && s <= f.lastLayer; ++s)
        if (f.layerTable[s] && f.layerTable[s]->iNbNode > 0)
            return 0;
    return 1;
}

int UTIL_DrawStackDepth() { return int(g_drawStack.size()); }
