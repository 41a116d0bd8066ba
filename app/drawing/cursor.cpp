/*
 * Chooses the drawing window's cursor from the modifier keys, the mouse record, the running tool
 * and the selection mode. DRAW_OnSetCursorWith first settles the wait, forbidden and contextual
 * cases, then turns the keys into iTempCursorMode and iMatchMode, and last maps the temporary mode
 * to a cursor. Temporary mode 0 hands over to toolCursor, which in turn asks selectionCursor when
 * cursor mode 0 is in a plain selection mode. Choosing a cursor therefore also changes shared
 * state: the match mode, the temporary mode and, in the interactive perspective, iCurCameraMode.
 */
#include "drawing/cursor.h"

#include "drawing/drawwin.h"
#include "drawing/overlay.h"
#include "model/layer.h"
#include "model/objsearch.h"
#include "panels/grid.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "drawing/mouse.h"
#include "view/projection.h"
#include "view/selection.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

uint8_t bInteractive = 0;
int32_t inNbNode = 0;
uint8_t bCtrlKeyState = 0;
bool (*pfnScriptIsNotCotationAdd)() = nullptr;
void (*pfnShowNameAtHierarchy)(float x, float y, int show) = nullptr;
void (*pfnScanGridBorder)(float x, float y) = nullptr;
int32_t iLastDrawCursor = 0;

namespace {

// The bundle's cursor ids (colour cursors negative).
enum : int {
    CUR_ARROW = 0, CUR_SYSTEMDRAG = 1, CUR_SCROLL = 128, CUR_CONTEXTUAL = 130, CUR_OBJECT = 133, CUR_ARROW1 = 134,
    CUR_ARROW2 = 135, CUR_COPY = 136, CUR_TRANSLATION = 137, CUR_DOLLY = 138, CUR_ORBIT = 139, CUR_ROTATE = 140,
    CUR_TRAVELLING = 141, CUR_INTERACTIF = 142, CUR_LASSO = 143, CUR_POLYSELECT = 144, CUR_MAGNET = 145,
    CUR_DRAW = 146, CUR_GETNODE = 147, CUR_GETVECTOR = 148, CUR_ROTATION = 149, CUR_SCALLING = 150, CUR_SYM2D = 151,
    CUR_SYM3D = 152, CUR_FILLET = 153, CUR_SCISSORS = 154, CUR_NODE = 155, CUR_CIRCLES = 156, CUR_EYE = 157,
    CUR_TARGET = 158, CUR_FOV = 159, CUR_DIMENSION1 = 160, CUR_DIMENSION2 = 161, CUR_BORDER = 162, CUR_ZOOM = 513,
    CUR_STROKE = 519, CUR_POLONAISE = -134, CUR_GRID1 = -136, CUR_GRID2 = -137, CUR_FORBIDDEN = -138,
    CUR_ROTATELAYERS = -141, CUR_NOCHANGE = -1000,
};

// Ids 0 and 1 are tested before the sign, which then picks the kind of resource: 136 loads
// GetCursor(136), while -136 loads GetCCursor(136). CUR_NOCHANGE returns before iLastDrawCursor is
// touched.
void show(int id) {
    if (id == CUR_NOCHANGE) return;
    iLastDrawCursor = id;
    if (id == CUR_ARROW) SetCursorArrow();
    else if (id == CUR_SYSTEMDRAG) plat::SetThemeCursor(plat::ThemeCursor::Copy);
    else if (id < 0) SetCursor(GetCCursor(int16_t(-id)));
    else SetCursor(GetCursor(int16_t(id)));
}

bool isOrtho() { return Model_IsOrthoView(iLastShow); }

int selectedLayerCount() {
    int n = 0;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
        if (pLayer[s] && pLayer[s]->selNode.iNb > 0) ++n;
    return n;
}


void objectCursor() {
    show(CUR_OBJECT);
    if (pfnShowNameAtHierarchy) pfnShowNameAtHierarchy(mouse.xs, mouse.ys, 1);
}

void gridScan() {
    if (bGridVisible && !bInteractive && mouse.iKind == 4 && pfnScanGridBorder) pfnScanGridBorder(mouse.xs, mouse.ys);
}

// Counts which of bits 0, 1, 2, 3 and 7 are set and ignores the others: 0x02 gives 1, 0x81 gives
// 2. The caller compares the count with 1.
int oneBit(int32_t bits) {
    int n = 0;
    for (int b : {0, 1, 2, 3, 7})
        if (bits & (1 << b)) ++n;
    return n;
}

// The order decides: a selected node under the pointer wins over the interactive perspective,
// which wins over selection mode 3. Shift turns the direct move off, so the later cases apply even
// on a selected node.
void selectionCursor(uint32_t m) {
    bool option = m & plat::kModOption, command = m & plat::kModCmd, control = m & plat::kModControl,
         shift = m & plat::kModShift;
    if (bTranslateDirect == 1 && iSelMode != 3 && !bInteractive && !shift && DRAW_MouseOnSelectedNode()) {
        show(option && !control ? CUR_COPY : option && control ? CUR_SYSTEMDRAG : CUR_TRANSLATION);
        SBAR_Action(0x801000, 3, nullptr, 343, &COLOR_TIPYELLOW, 0, nullptr);
        return;
    }
    if (DRAW_InteractivePerspectiveHere()) {
        // The arrow and dolly cases leave iCurCameraMode as it was; the others set it together
        // with their cursor, so the two must be kept in step.
        if (control && !bCtrlKeyState) show(CUR_ARROW);
        else if (option && !command) show(CUR_DOLLY);
        else if (command && !option) {
            show(CUR_ROTATE);
            iCurCameraMode = 1;
        } else if (command && option) {
            show(CUR_TRAVELLING);
            iCurCameraMode = 2;
        } else {
            show(CUR_ORBIT);
            iCurCameraMode = 0;
        }
        return;
    }
    if (iSelMode == 3) {
        objectCursor();
        return;
    }
    if (option && !command && !shift && !isOrtho()) show(CUR_DOLLY);
    else show(bPolish == 1 ? CUR_POLONAISE : CUR_INTERACTIF);
}

// A mode without a case leaves both the shown cursor and iLastDrawCursor as they were.
void toolCursor(uint32_t m) {
    switch (iCurCursorMode) {
        case 0:
            switch (iSelCursorMode) {
                case 4: show(CUR_LASSO); break;
                case 5: show(CUR_POLYSELECT); break;
                case 6: show(CUR_MAGNET); break;
                case 1:
                case 14: selectionCursor(m); break;
                default: break;
            }
            break;
        case 2: show(CUR_DRAW); break;
        case 3: show(CUR_ROTATION); break;
        case 8: show(CUR_SCROLL); break;
        case 9: show(CUR_ZOOM); break;
        case 10: show(CUR_FILLET); break;
        case 11: show(CUR_TRANSLATION); break;
        case 12: show(CUR_SYM2D); break;
        case 13: show(CUR_SYM3D); break;
        case 15:
            // SetCursorScissor does not pass through show, so the id is recorded here.
            iLastDrawCursor = CUR_SCISSORS;
            SetCursorScissor();
            break;
        case 16: show(CUR_NODE); break;
        case 17: show(CUR_GETNODE); break;
        case 18: show(CUR_GETVECTOR); break;
        case 19: show(CUR_CIRCLES); break;
        case 20: show(CUR_SCALLING); break;
        case 21: objectCursor(); break;
        case 22:
            // The cursor follows the count of picked nodes, 0 to 2; from 3 on it stays as it is.
            if (inNbNode == 0) show(CUR_EYE);
            else if (inNbNode == 1) show(CUR_TARGET);
            else if (inNbNode == 2) show(CUR_FOV);
            break;
        case 23: show(CUR_DIMENSION1); break;
        case 27: show(CUR_DIMENSION2); break;
        case 28: show(CUR_BORDER); break;
        case 30: show(CUR_ROTATELAYERS); break;
        default: break;
    }
}

}  // namespace

bool DRAW_MouseOnSelectedNode() {
    LAYER* l = mouse.layer;
    // Kind 1 is required before iNode is compared, and an empty or null selection list answers
    // false without a scan.
    if (mouse.iKind != 1 || !l || LAY_IsLocked(l) || l->selNode.iNb <= 0 || !l->selNode.pList) return false;
    for (int i = 0; i < l->selNode.iNb; ++i)
        if (l->selNode.pList[i] == mouse.iNode) return true;
    return false;
}

int DRAW_OnSetCursor(int32_t mode) { return DRAW_OnSetCursorWith(mode, plat::CurrentModifiers()); }

int DRAW_OnSetCursorWith(int32_t mode, uint32_t m) {
    // These two exits come before any mode is computed, so iTempCursorMode and iMatchMode keep
    // their values meanwhile.
    if (Hourglass(2, 0)) return 1;  // the wait cursor wins
    if (bInteractive && mouse.iKind == 32) {
        show(CUR_FORBIDDEN);
        return 1;
    }
    const bool shift = m & plat::kModShift, option = m & plat::kModOption, command = m & plat::kModCmd,
               control = m & plat::kModControl;
    const bool dimOrtho = bBlockZinOrthoView && isOrtho() && pfnScriptIsNotCotationAdd && pfnScriptIsNotCotationAdd();
    // Shift is not tested here, so Control with Shift also counts as the contextual case. A
    // temporary mode already in force or bFlag[0] blocks it, unless mode is -1.
    if (mode == -1 || (control && !command && !option && iTempCursorMode == 0 && bFlag[0] == 0)) {
        show(CUR_CONTEXTUAL);
        iTempCursorMode = 0;
        return 1;
    }
    // 1. The temporary mode from the modifier keys.
    if (!shift && !option && !command) {
        if (dimOrtho && iGridChange == 0) {
            iTempCursorMode = 0;
            iMatchMode = bInteractive ? 1 : 2;
        } else if (iGridChange == 0) {
            iTempCursorMode = 0;
            iMatchMode = 2;
        } else {
            iTempCursorMode = 24;
        }
    } else if (shift && !option && !command) {
        iTempCursorMode = 0;
        iMatchMode = bInteractive ? 1 : 2;
    } else if (option && !shift && !command) {
        iTempCursorMode = 0;
        // The layer rotation needs selected nodes on at least two layers; when it is chosen,
        // iMatchMode is left unchanged.
        if (selectedLayerCount() > 1 && !bInteractive && !control && bFlag[0] == 0 && mouse.iKind == 4)
            iTempCursorMode = 30;
        else
            iMatchMode = bInteractive ? 0 : 2;
    } else if (command && !shift && !option) {
        // While bFlag[0] or bFlag[4] is set, the earlier temporary mode stays, so pressing Command
        // then does not switch it.
        if (bFlag[4] == 0 && bFlag[0] == 0) {
            if (iGridChange == 0) {
                iTempCursorMode = 7;
            } else {
                iTempCursorMode = 26;
                gridScan();
            }
        }
    } else if (shift && option && !command) {
        if (bFlag[0] == 0) iTempCursorMode = 9;
    } else if (shift && command && !option) {
        if (bFlag[0] == 0) {
            if (iGridChange == 0) {
                iTempCursorMode = 8;
            } else {
                iTempCursorMode = 25;
                gridScan();
            }
        }
    } else if (option && command) {
        // Shift makes no difference to this pair of keys. Mode 21 also resets iLastLayerFound to
        // -1, dropping the layer remembered there.
        iMatchMode = 2;
        if (mouse.iKind == 1 && iSelCursorMode != 4 && bFlag[7] == 0 && bFlag[8] == 0) {
            iTempCursorMode = 21;
            iLastLayerFound = -1;
        } else {
            iTempCursorMode = 0;
        }
    }
    // 2. The grid drag and modes other than 1.
    if (bFlag[4] == 1 && iGridChange != 0) {
        // DRAW_OnMButtonDown sets bFlag[4]; during a grid change this overrides whatever mode the
        // keys gave above.
        iTempCursorMode = 25;
        gridScan();
    }
    // The return comes after the key handling on purpose of the contract: other values still
    // refresh the temporary and match modes, though they show the arrow.
    if (mode != 1) {
        show(CUR_ARROW);
        return 1;
    }
    // 3. The cursor.
    switch (iTempCursorMode) {
        case 21: objectCursor(); break;
        // One counted bit in iGridChange shows CUR_ARROW2; none or several show CUR_ARROW1.
        case 24: show(oneBit(iGridChange) == 1 ? CUR_ARROW2 : CUR_ARROW1); break;
        case 25: show(CUR_GRID1); break;
        case 26: show(CUR_GRID2); break;
        case 30:
            show(CUR_ROTATELAYERS);
            SBAR_Action(0x801000, 3, nullptr, 352, &COLOR_TIPYELLOW, 0, nullptr);
            break;
        case 7: show(CUR_STROKE); break;
        case 8:
            show(CUR_SCROLL);
            if (!isOrtho() && hwndDraw) OVERLAY_DrawRedPointAtCenter(hwndDraw);
            break;
        case 9: show(CUR_ZOOM); break;
        case 0: toolCursor(m); break;
        default: break;
    }
    return 1;
}
