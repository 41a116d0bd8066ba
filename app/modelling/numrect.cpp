/*
 * Asks for a rectangle's size, angle and anchor corner in a modal dialog and builds that rectangle
 * in a layer. The dialog and the builder meet only in the global nrNumericRect, which OK writes
 * and NumRect_AddRect reads. The builder selects its four new nodes, and the steps that turn, move
 * and group them then work through that selection. The same settings can be packed into a 16-byte
 * record and read back.
 */
#include "modelling/numrect.h"

#include <cmath>

#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "interactive/constools.h"
#include "interactive/script.h"
#include "model/bloc.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "panels/grid.h"
#include "shell/bigendian.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/seltransform.h"
#include "view/undo.h"
#include "view/zoom.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/strings.h"

NUMERICRECT nrNumericRect;

namespace {

// The order is shared: position i here is anchor i + 1, which is also row i of the corner table in
// NumRect_AddRect.
constexpr uint32_t kCorners[4] = {plat::FourCC("TopL"), plat::FourCC("TopR"), plat::FourCC("BotL"),
                                  plat::FourCC("BotR")};

ControlRef control(HWND w, const char (&sig)[5]) { return GrabCRef(w, plat::FourCCFromText(sig), 0); }

bool orthographic(int view) { return view == 1 || view == 2 || view == 3 || view == 6 || view == 7 || view == 8; }

plat::OSStatus numRectHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    HWND w = static_cast<HWND>(user);
    const int item = DialogItemOfControlEvent(w, e);
    if (item < 1) return plat::eventNotHandledErr;
    ControlRef hit = GETDITEM(w, item);
    for (uint32_t corner : kCorners)
        if (hit == GrabCRef(w, corner, 0)) {
            // The four boxes act as one group of radio buttons.
            for (uint32_t other : kCorners) Button_SetCheckCtl(GrabCRef(w, other, 0), other == corner ? 1 : 0);
            return plat::noErr;
        }
    if (hit == GrabCRef(w, kSigCancel, 0)) {
        UTIL_EndModalDialog(w, int(kSigCancel));
        return plat::noErr;
    }
    if (hit != GrabCRef(w, kSigOK, 0)) return plat::eventNotHandledErr;
    // All three fields are read into locals first, so a bad angle leaves the stored height and
    // width as they were.
    double height, width, angle;
    if (!Edit_GetFloat(control(w, "Vert"), -1, &height, 1, 1) || !Edit_GetFloat(control(w, "Hori"), -1, &width, 1, 1) ||
        !Edit_GetFloat(control(w, "Angl"), -1, &angle, 0, 1))
        return plat::noErr;  // the dialog stays open
    nrNumericRect.height = float(height), nrNumericRect.width = float(width), nrNumericRect.angle = float(angle);
    for (int i = 0; i < 4; ++i)
        if (Button_GetCheckCtl(GrabCRef(w, kCorners[i], 0)) == 1) {
            nrNumericRect.anchor = i + 1;
            break;
        }
    UTIL_EndModalDialog(w, int(kSigOK));
    return plat::noErr;
}

}  // namespace

uint32_t NumRect_DialogMain() {
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_NumRect", "NumRect", &w)) return kSigCancel;
    for (int i = 0; i < 4; ++i) Button_SetCheckCtl(GrabCRef(w, kCorners[i], 0), nrNumericRect.anchor == i + 1 ? 1 : 0);
    Edit_SetFloatCtrl(control(w, "Vert"), nrNumericRect.height, 1, 3);
    Edit_SetFloatCtrl(control(w, "Hori"), nrNumericRect.width, 1, 3);
    Edit_SetFloatCtrl(control(w, "Angl"), nrNumericRect.angle, 0, 3);
    plat::SetKeyboardFocus(w, control(w, "Hori"));
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}},
                                                   numRectHandler, w);
    if (hwndDraw) CenterDialog(w, hwndDraw);
    const int result = UTIL_ShowModalDialog(w, true);
    plat::RemoveEventHandler(h);
    UTIL_CloseModalDialog(w, true);
    return result == int(kSigOK) ? kSigOK : kSigCancel;
}

int NumRect_AddRect(LAYER* layer) {
    if (!layer) return 0;
    const int anchor = nrNumericRect.anchor;
    // The anchor indexes the corner table, so a value outside 1 to 4 is refused before the undo
    // record or the layer is touched.
    if (anchor < 1 || anchor > 4) return 0;
    // In a view other than these six the plane comes from iLastLastShow; the depth lookup below
    // uses entry 0 if that is outside 0 to 2.
    const int plane = (iLastShow == 1 || iLastShow == 6)   ? 0
                      : (iLastShow == 2 || iLastShow == 7) ? 1
                      : (iLastShow == 3 || iLastShow == 8) ? 2
                                                           : iLastLastShow;
    // Must be read before the nodes go in, as the choice of placing below depends on the model's
    // state beforehand.
    const bool wasEmpty = Model_IsEmpty() != 0;
    Undo_AddToUndo(layer->iNum, 1, 385, 1, 47);
    // The rotation, the move, the facet and the object below all act on the selection, so it must
    // hold the four new nodes and nothing else.
    Selection_Free(layer);
    Node_AddNb(layer, 4);
    Vector_AddNb(layer, 4);
    Model_InitXYZ();
    // Counterclockwise in the view's axes from the anchor corner.
    const float H = nrNumericRect.width, V = nrNumericRect.height;
    // Row anchor - 1, in units of width and height. Anchor 4 with width 20 and height 10 gives (0,
    // 0), (0, 10), (-20, 10), (-20, 0); in each row the anchor corner comes first, at the origin.
    static const float corners[4][4][2] = {{{0, 0}, {0, -1}, {1, -1}, {1, 0}},
                                           {{0, 0}, {-1, 0}, {-1, -1}, {0, -1}},
                                           {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                                           {{0, 0}, {0, 1}, {-1, 1}, {-1, 0}}};
    const float depth = flThirdCote[plane >= 0 && plane <= 2 ? plane : 0];
    const int first = layer->iNbNode;
    for (int k = 0; k < 4; ++k) {
        float p[3];
        p[XX] = corners[anchor - 1][k][0] * H;
        p[YY] = corners[anchor - 1][k][1] * V;
        p[ZZ] = depth;
        Node_AddLone(layer, p[0], p[1], p[2], 1);
        if (k > 0) Vector_Add(layer, first + k - 1, first + k, 0, nullptr, 0, 1);
    }
    Vector_Add(layer, first + 3, first, 0, nullptr, 0, 1);
    for (int k = 0; k < 4; ++k) Selection_AddNode(layer, first + k, 0, 0, 1);
    if (nrNumericRect.angle != 0) {
        // The first node is the anchor corner, so turning about it keeps that corner in place. The
        // axis runs one unit along the view's depth, reversed in plane 2.
        const NODE& a = layer->pNode[first];
        float axis[3] = {a.x, a.y, a.z};
        axis[ZZ] += plane == 2 ? -1.0f : 1.0f;
        Selection_Rotate(float(nrNumericRect.angle * 0.017453292519943295), a.x, a.y, a.z, axis[0], axis[1], axis[2], 0);
    }
    Facet_CreateWithNodeSelection(1, 0);
    if (bPolish == 0 || wasEmpty) {
        Interactive_PlayScript(scriptTranslateBibObject, 1, 385, bPolish);
    } else {
        float t[3] = {clic[0].x, clic[0].y, clic[0].z};
        // The nodes already lie at depth, so only the difference is added: depth 5 and a click at
        // 12 move them by 7. With the block on in one of the six views they stay at 5.
        t[ZZ] = (bBlockZinOrthoView && orthographic(iLastShow)) ? 0.0f : t[ZZ] - depth;
        Selection_Translate(t[0], t[1], t[2]);
        if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
    }
    Object_CreateFromSelection(layer, LS(155), 1, 1);
    return 1;
}

void NumRect_Store(uint8_t out[kNumericRectStoredSize]) {
    BE_Put32(out, uint32_t(nrNumericRect.anchor));
    BE_PutFloat(out + 4, nrNumericRect.height);
    BE_PutFloat(out + 8, nrNumericRect.width);
    BE_PutFloat(out + 12, nrNumericRect.angle);
}

bool NumRect_Load(const uint8_t* in, int size) {
    // The record is decoded into a local and checked before it replaces the settings, so a wrong
    // size, an anchor outside 1 to 4, or a NaN or infinite number changes nothing.
    if (!in || size != kNumericRectStoredSize) return false;
    NUMERICRECT r;
    r.anchor = int32_t(BE_Get32(in));
    r.height = BE_GetFloat(in + 4), r.width = BE_GetFloat(in + 8), r.angle = BE_GetFloat(in + 12);
    if (r.anchor < 1 || r.anchor > 4 || !std::isfinite(r.height) || !std::isfinite(r.width) || !std::isfinite(r.angle))
        return false;
    nrNumericRect = r;
    return true;
}
