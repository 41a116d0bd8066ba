#include "modelling/explode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "display/scene.h"
#include "drawing/cursor.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "interactive/script.h"
#include "interactive/tools.h"
#include "model/layer.h"
#include "model/model.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "modelling/dialogrun.h"
#include "shell/bigendian.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/undo.h"
#include "windowing/editfield.h"

OBJECTEXPLODEDATA ObjectExplodeData;

void Object_Explode(int index, LAYER* L, const OBJECTEXPLODEDATA& s)
{
    if (!L || index < 0 || index >= L->iNbObject)
        return;
    const OBJECT& O = L->pObject[index];
    if (O.iNbNode <= 0)
        return;
    float K[3] = {s.px, s.py, s.pz};
    if (s.mode != 3) {
        float sum[3] = {0, 0, 0}, lo[3], hi[3];
        bool first = true;
        for (int k = 0; k < O.iNbNode; ++k) {
            const NODE& n = L->pNode[O.pNodeList[k]];
            const float p[3] = {n.x, n.y, n.z};
            for (int a = 0; a < 3; ++a) {
                sum[a] += p[a];
                lo[a] = first ? p[a] : std::min(lo[a], p[a]);
                hi[a] = first ? p[a] : std::max(hi[a], p[a]);
            }
            first = false;
        }
        const float inv = 1.0f / float(O.iNbNode);
        for (int a = 0; a < 3; ++a)
            K[a] = s.mode == 2 ? sum[a] * inv : (lo[a] + hi[a]) / 2;
    }
    std::vector<char> inO(size_t(L->iNbNode));
    for (int k = 0; k < O.iNbNode; ++k)
        if (O.pNodeList[k] >= 0 && O.pNodeList[k] < L->iNbNode)
            inO[size_t(O.pNodeList[k])] = 1;
    const float f[3] = {s.fx, s.fy, s.fz};
    for (int q = 0; q < L->iNbObject; ++q) {
        const OBJECT& Q = L->pObject[q];
        if (q == index || Q.iNbNode <= 0)
            continue;
        bool inside = true;
        for (int k = 0; k < Q.iNbNode && inside; ++k)
            inside = Q.pNodeList[k] >= 0 && Q.pNodeList[k] < L->iNbNode && inO[size_t(Q.pNodeList[k])];
        if (!inside)
            continue;
        float B[3] = {0, 0, 0};
        for (int k = 0; k < Q.iNbNode; ++k) {
            const NODE& n = L->pNode[Q.pNodeList[k]];
            B[0] += n.x, B[1] += n.y, B[2] += n.z;
        }
        const float inv = 1.0f / float(Q.iNbNode);
        float D[3] = {B[0] * inv - K[0], B[1] * inv - K[1], B[2] * inv - K[2]};
        const float l = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
        for (int a = 0; a < 3; ++a)
            D[a] = l > 0 ? D[a] / l * f[a] * l * 0.01f : 0.0f;
        for (int k = 0; k < Q.iNbNode; ++k) {
            NODE& n = L->pNode[Q.pNodeList[k]];
            n.x += D[0], n.y += D[1], n.z += D[2];
        }
    }
}

int Object_ExplodeObjectsOfSelection()
{
    const int flagged = Object_ObjectFlagBySelection(0, nullptr, nullptr, 4);
    if (flagged == 0)
        return 0;
    int step = 0;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* L = pLayer[s];
        if (!L || !LAY_Ok(L) || L->iNbObject <= 0 || LAY_IsLocked(L))
            continue;
        Undo_AddToUndo(L->iNum, ++step, 1175, 1, 33);
        for (int i = 0; i < L->iNbObject; ++i)
            if ((L->pObject[i].wFlags & (OBJ_MARK3 | OBJ_ROOT)) == (OBJ_MARK3 | OBJ_ROOT))
                Object_Explode(i, L, ObjectExplodeData);
        Model_CalculLayerGeometryExtrema(L, 0);
    }
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
        for (int i = 0; pLayer[s] && i < pLayer[s]->iNbObject; ++i)
            pLayer[s]->pObject[i].wFlags &= uint16_t(~OBJ_MARK3);
    Model_Calcul(5, &rectDrawWin);
    tvScene.built = 0;
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 13);
    return flagged;
}

void Object_Explode_GetNodeScriptProc()
{
    if (inNbNode < 1 || !pinNode)
        return;
    ObjectExplodeData.px = pinNode[0].x;
    ObjectExplodeData.py = pinNode[0].y;
    ObjectExplodeData.pz = pinNode[0].z;
    Object_ExplodeObjectsOfSelection();
}

void Object_ExplodeSelectedObjects()
{
    if (Object_Explode_DialogMain() != kSigOK)
        return;
    if (ObjectExplodeData.mode != 3) {
        Object_ExplodeObjectsOfSelection();
        return;
    }
    ClientOfGetNodeScriptProc = Object_Explode_GetNodeScriptProc;
    Interactive_PlayScript(scriptStandardGetANode, 1, 379, bPolish);
}

// ---- The dialog.

namespace {

constexpr uint32_t kCentre = plat::FourCC("ExCe"), kEqual = plat::FourCC("ExEq"), kX = plat::FourCC("ExVx"),
                   kY = plat::FourCC("ExVy"), kZ = plat::FourCC("ExVz");

ControlRef ctl(HWND w, uint32_t sig) { return GrabCRef(w, sig, 0); }

void writeFactor(ControlRef c, double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", v);
    Edit_SetTextCtl(c, text);
}

// With the equal box checked, the X factor is copied into the two others.
void followX(HWND w)
{
    if (Button_GetCheckCtl(ctl(w, kEqual)) != 1)
        return;
    char text[kFieldBufferSize];
    Edit_GetTextCtl(ctl(w, kX), text);
    Edit_SetTextCtl(ctl(w, kY), text);
    Edit_SetTextCtl(ctl(w, kZ), text);
}

plat::OSStatus explodeHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    HWND w = static_cast<HWND>(user);
    if (e.eventClass() == plat::kEventClassMouse) {
        if (e.eventKind() != plat::kEventMouseWheelMoved)
            return plat::eventNotHandledErr;
        const plat::PointF at = e.value<plat::PointF>(plat::kParamWindowMouseLocation);
        ControlRef field = DialogRun_FieldAt(w, at, {ctl(w, kX), ctl(w, kY), ctl(w, kZ)});
        double value = 0;
        if (!field || !Edit_GetFloat(field, -1, &value, 0, 0))
            return plat::eventNotHandledErr;
        const uint32_t mods = e.value<uint32_t>(plat::kParamKeyModifiers, 0);
        const double step = (mods & plat::kModCmd) ? 10 : (mods & plat::kModOption) ? 5 : (mods & plat::kModShift) ? 2.5 : 1;
        writeFactor(field, value - e.value<int32_t>(plat::kParamWheelDelta) * step);
        if (field == ctl(w, kX))
            followX(w);
        return plat::noErr;
    }
    ControlRef c = DialogRun_Control(e);
    if (!c)
        return plat::eventNotHandledErr;
    if (e.eventClass() == plat::kEventClassTextInput) {
        if (c == ctl(w, kX))
            followX(w);
        return plat::eventNotHandledErr;
    }
    if (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
    if (sig == kX || sig == kEqual) {
        followX(w);
    } else if (sig == kSigOK) {
        double v = 0;
        OBJECTEXPLODEDATA& d = ObjectExplodeData;
        if (!Edit_GetFloat(ctl(w, kX), -1, &v, 0, 1))
            return plat::noErr;
        d.fx = float(v);
        if (!Edit_GetFloat(ctl(w, kY), -1, &v, 0, 1))
            return plat::noErr;
        d.fy = float(v);
        if (!Edit_GetFloat(ctl(w, kZ), -1, &v, 0, 1))
            return plat::noErr;
        d.fz = float(v);
        d.mode = std::clamp(int(UTIL_GetValueCtrl(ctl(w, kCentre))), 1, 3);
        d.equal = Button_GetCheckCtl(ctl(w, kEqual)) == 1 ? 1 : 0;
        UTIL_EndModalDialog(w, 1);
    } else if (sig == kSigCancel) {
        UTIL_EndModalDialog(w, 2);
    }
    return plat::noErr;
}

}  // namespace

uint32_t Object_Explode_DialogMain()
{
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Explode", "ExplodeValues", &w))
        return kSigCancel;
    const OBJECTEXPLODEDATA& d = ObjectExplodeData;
    UTIL_SetValueCtrl(ctl(w, kCentre), std::clamp(int(d.mode), 1, 3));
    Button_SetCheckCtl(ctl(w, kEqual), d.equal ? 1 : 0);
    writeFactor(ctl(w, kX), d.fx);
    writeFactor(ctl(w, kY), d.fy);
    writeFactor(ctl(w, kZ), d.fz);
    plat::HandlerRef wheel = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                                       {{plat::kEventClassMouse, plat::kEventMouseWheelMoved}},
                                                       explodeHandler, w);
    const int result = DialogRun_Modal(w, explodeHandler, w, ctl(w, kX), true);
    (void)wheel;  // went with the dialog
    return result == 1 ? kSigOK : kSigCancel;
}

void ObjectExplode_Store(uint8_t out[kObjectExplodeStoredSize])
{
    const OBJECTEXPLODEDATA& d = ObjectExplodeData;
    BE_Put32(out, uint32_t(d.mode));
    BE_Put32(out + 4, uint32_t(d.equal));
    const float f[6] = {d.fx, d.fy, d.fz, d.px, d.py, d.pz};
    for (int k = 0; k < 6; ++k)
        BE_PutFloat(out + 8 + 4 * k, f[k]);
}

bool ObjectExplode_Load(const uint8_t* in, int size)
{
    if (!in || size != kObjectExplodeStoredSize)
        return false;
    OBJECTEXPLODEDATA d;
    d.mode = int32_t(BE_Get32(in));
    d.equal = int32_t(BE_Get32(in + 4));
    float f[6];
    for (int k = 0; k < 6; ++k) {
        f[k] = BE_GetFloat(in + 8 + 4 * k);
        if (!std::isfinite(f[k]))
            return false;
    }
    if (d.mode < 1 || d.mode > 3 || (d.equal != 0 && d.equal != 1))
        return false;
    d.fx = f[0], d.fy = f[1], d.fz = f[2], d.px = f[3], d.py = f[4], d.pz = f[5];
    ObjectExplodeData = d;
    return true;
}
