#include "modelling/emboss.h"

#include <cmath>
#include <string>

#include "drawing/drawwin.h"
#include "drawing/cursor.h"
#include "drawing/match.h"
#include "interactive/script.h"
#include "model/layer.h"
#include "platform/system.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "windowing/dialog.h"
#include "windowing/sound.h"
#include "windowing/window.h"

int32_t iEmbosType = 1;

namespace {

double dist(const double a[3]) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// The positive distance t along the unit direction u that takes n (at d = n - centre from the centre) onto the
// sphere of that radius about the centre; 0 when there is none.
double alongOnto(const double d[3], const double u[3], double radius)
{
    const double b = 2 * (u[0] * d[0] + u[1] * d[1] + u[2] * d[2]);
    const double D = b * b + 4 * (radius * radius - (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
    if (D < 0)
        return 0;
    const double t = (std::sqrt(D) - b) / 2;
    if (t > 0)
        return t;
    const double other = (-b - std::sqrt(D)) / 2;
    return other > 0 ? other : 0;
}

SCRIPT scriptEmbossSpherical[16], scriptEmbossCylindrical[16];

void fill(SCRIPT* s, int clicks)
{
    int n = 0;
    auto step = [&](uint32_t op, int64_t p = 0, int64_t p1 = 0, int64_t p2 = 0) {
        s[n++] = SCRIPT{LC_PLAIN, op, p, p1, p2};
    };
    step(DO_SET_GLOBAL, ScriptAddr(&iInteractiveUndoLevel), 1, 4);  // the nodes
    step(DO_SET_CURSOR, 0x12);
    for (int k = 0; k < clicks; ++k) {
        step(DO_MESSAGE, 446);
        step(DO_GET_NODE, 0, 0);
    }
    step(DO_CALL, ScriptAddr(&Interactive_Emboss));
    step(DO_REDRAW);
    step(DO_SET_CURSOR, 0);
    step(DO_MESSAGE, 445);
    s[n] = SCRIPT{0, DO_END, 0, 0, 0};
}

plat::OSStatus chooserHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    if (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    HWND d = static_cast<HWND>(user);
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
    if (sig == kSigCancel)
        UTIL_EndModalDialog(d, -1);
    else if (sig == plat::FourCC("Embo"))
        UTIL_EndModalDialog(d, int(e.value<uint32_t>(plat::kParamControlId)));
    else
        return plat::eventNotHandledErr;
    return plat::noErr;
}

}  // namespace

void Embossage_DoSphericalElastic(const float c[3], const float r[3])
{
    LAYER* l = pLayerCur;
    const double rd[3] = {double(r[0]) - c[0], double(r[1]) - c[1], double(r[2]) - c[2]};
    const double radius = dist(rd);
    for (int i = 0; l && i < l->iNbNode; ++i) {
        NODE& n = l->pNode[i];
        const double d[3] = {double(n.x) - c[0], double(n.y) - c[1], double(n.z) - c[2]};
        const double len = dist(d);
        if (len < radius && len > 0) {
            n.x = float(c[0] + radius * d[0] / len);
            n.y = float(c[1] + radius * d[1] / len);
            n.z = float(c[2] + radius * d[2] / len);
        }
    }
}

void Embossage_DoSphericalDirectional(const float c[3], const float r[3])
{
    LAYER* l = pLayerCur;
    const double rd[3] = {double(r[0]) - c[0], double(r[1]) - c[1], double(r[2]) - c[2]};
    const double radius = dist(rd);
    if (!(radius > 0))
        return;
    const double u[3] = {rd[0] / radius, rd[1] / radius, rd[2] / radius};
    for (int i = 0; l && i < l->iNbNode; ++i) {
        NODE& n = l->pNode[i];
        const double d[3] = {double(n.x) - c[0], double(n.y) - c[1], double(n.z) - c[2]};
        if (dist(d) >= radius)
            continue;
        const double t = alongOnto(d, u, radius);
        n.x = float(n.x + t * u[0]), n.y = float(n.y + t * u[1]), n.z = float(n.z + t * u[2]);
    }
}

void Embossage_DoCylindrical(const float c[3], const float r[3], const float p[3])
{
    LAYER* l = pLayerCur;
    const double axis[3] = {double(r[0]) - c[0], double(r[1]) - c[1], double(r[2]) - c[2]};
    const double pr[3] = {double(p[0]) - r[0], double(p[1]) - r[1], double(p[2]) - r[2]};
    const double radius = dist(pr), a2 = axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2];
    if (!(radius > 0) || !(a2 > 0))
        return;
    const double u[3] = {pr[0] / radius, pr[1] / radius, pr[2] / radius};
    for (int i = 0; l && i < l->iNbNode; ++i) {
        NODE& n = l->pNode[i];
        const double nc[3] = {double(n.x) - c[0], double(n.y) - c[1], double(n.z) - c[2]};
        const double s = (axis[0] * nc[0] + axis[1] * nc[1] + axis[2] * nc[2]) / a2;
        const double q[3] = {c[0] + s * axis[0], c[1] + s * axis[1], c[2] + s * axis[2]};
        const double d[3] = {n.x - q[0], n.y - q[1], n.z - q[2]};
        if (dist(d) >= radius)
            continue;
        const double t = alongOnto(d, u, radius);
        n.x = float(n.x + t * u[0]), n.y = float(n.y + t * u[1]), n.z = float(n.z + t * u[2]);
    }
}

void Embossage_Do(const float c[3], const float r[3], const float p[3])
{
    const float* from = iEmbosType == 3 ? r : c;
    const float* to = iEmbosType == 3 ? p : r;
    if (from[0] == to[0] && from[1] == to[1] && from[2] == to[2]) {
        Sound(1);
        return;
    }
    switch (iEmbosType) {
    case 1: Embossage_DoSphericalElastic(c, r); break;
    case 2: Embossage_DoSphericalDirectional(c, r); break;
    case 3: Embossage_DoCylindrical(c, r, p); break;
    default: return;
    }
    if (pLayerCur)
        Model_CalculLayerGeometryExtrema(pLayerCur, 0);
    Model_Calcul(5, &rectDrawWin);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 14);
}

uint8_t Interactive_Emboss(const SCRIPT*)
{
    const int needed = iEmbosType == 3 ? 3 : 2;
    if (!pinNode || inNbNode < needed || !pLayerCur)
        return 0;
    Interactive_AddToUndo(pLayerCur);
    const float c[3] = {pinNode[0].x, pinNode[0].y, pinNode[0].z};
    const float r[3] = {pinNode[1].x, pinNode[1].y, pinNode[1].z};
    const float p[3] = {needed == 3 ? pinNode[2].x : 0, needed == 3 ? pinNode[2].y : 0, needed == 3 ? pinNode[2].z : 0};
    Embossage_Do(c, r, p);
    return 1;
}

void Embossage_InstallScripts()
{
    fill(scriptEmbossSpherical, 2);
    fill(scriptEmbossCylindrical, 3);
}

void Embossage_DialogMain()
{
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Emboss", "Emboss", &d))
        return;
    if (hwndDraw)
        CenterDialog(d, hwndDraw);
    plat::InstallEventHandler(plat::GetWindowEventTarget(d), {{plat::kEventClassControl, plat::kEventControlHit}},
                              chooserHandler, d);
    // The pictures of the three kinds, from the bundle.
    for (int k = 0; k < 3; ++k)
        if (auto png = plat::ReadBundleResource("images/EMB" + std::to_string(k) + ".png"))
            plat::SetButtonPicture(GrabCRef(d, plat::FourCC("Embo"), k), *png);
    UTIL_MoveDialogWindowUnderMouse(d, GrabCRef(d, plat::FourCC("Embo"), 0));
    const int kind = UTIL_ShowModalDialog(d, false);
    UTIL_CloseModalDialog(d, false);
    if (kind < 0 || kind > 2)
        return;
    iEmbosType = kind + 1;
    Embossage_InstallScripts();
    Interactive_PlayScript(kind == 2 ? scriptEmbossCylindrical : scriptEmbossSpherical, bInteractiveShot, 726, bPolish);
}
