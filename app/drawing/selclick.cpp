// The selection side of the left-button release in the drawing window: a click selects what lies under the
// pointer by the selection mode, a drag selects what lies in the rectangle or the lasso.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dimensions/cotpalette.h"
#include "dimensions/cotsel.h"
#include "drawing/cursor.h"
#include "drawing/match.h"
#include "drawing/mouse.h"
#include "drawing/overlay.h"
#include "managers/objectmanager.h"
#include "model/facet.h"
#include "model/facetsearch.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "model/vector.h"
#include "modelling/curve.h"
#include "modelling/curvehit.h"
#include "panels/linestyle.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "view/fold.h"
#include "view/selection.h"
#include "view/selzone.h"
#include "windowing/capture.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

namespace {

// With bInterLayerSelect other than 1, the current layer alone qualifies.
bool selectable(const LAYER* l) {
    return l && !LAY_IsLocked(l) && LAY_Ok(l) && (bInterLayerSelect == 1 || l == pLayerCur);
}
// Kinds 1 and 16 both count as a node; kind 2 is handled apart, through the vector search.
bool onNode(const CLICKNODE& c) { return c.iKind == 1 || c.iKind == 16; }

void markNode(float x, float y) { iMarquageX = x, iMarquageY = y; }

void endSteps() {
    selection = 0;
    ReleaseCapture();
}
void firstEnd() { Selection_Draw(0); }

// A node of the mouse record switched in the node selection; false when the selection cannot take it.
bool toggleMouseNode() {
    // The click is pushed and the node number shown before the selection is asked, so both stand
    // even when the answer is false. Callers must have checked that mouse.layer is not null.
    mouse.iObject = -1;
    DRAW_PushClic(mouse);
    Node_ShowNumber(mouse.layer, mouse.iNode);
    if (!Selection_AddNode(mouse.layer, mouse.iNode, 0, 1, 1)) return false;
    markNode(mouse.xs, mouse.ys);
    return true;
}

// The vector under P: both ends pushed and selected. 0 not found or not selectable, -1 failed, 1 done.
int selectVectorAt(int px, int py) {
    LAYER* layer = nullptr;
    int a = -1, b = -1;
    // An unselectable layer gives 0 like a miss, which lets the caller try something else. After
    // this point a failure gives -1 instead, with both clicks already pushed.
    if (!Vector_Find(px, py, &layer, &a, &b, 0, 1) || !selectable(layer)) return 0;
    DRAW_PushClic(DRAW_ClicFromNode(layer, a));
    DRAW_PushClic(DRAW_ClicFromNode(layer, b));
    LAY_AutoChangeCur(layer);
    if (!Selection_AddVectorNodes(layer, a, b, 0, 1, 1)) return -1;
    return 1;
}

// The dimension under P in an unlocked layer, switched in the dimension selection; false when there is none.
bool dimensionPick(int px, int py) {
    int slot = -1, index = -1;
    // The slot is checked before it indexes pLayer. Of the layer's state the lock alone matters,
    // so a dimension in another layer can be taken whatever bInterLayerSelect says.
    if (!Cotation_Search(px, py, &slot, &index) || slot < 0 || !pLayer[slot] || LAY_IsLocked(pLayer[slot]))
        return false;
    Cotation_AddToSelection(pLayer[slot], index, true, true);
    LAY_AutoChangeCur(pLayer[slot]);
    Cotation_ResetDialog();   // the palette shows the selected dimensions
    return true;
}

// The curve under P in an unlocked layer; false when there is none.
bool curveAt(int px, int py, LAYER** layer, int* object) {
    int slot = -1;
    // The object index goes straight to the search, but the layer is written on success alone, so
    // callers must not use either after false.
    if (!Curve_Search(px, py, &slot, object) || slot < 0 || !pLayer[slot] || LAY_IsLocked(pLayer[slot])) return false;
    *layer = pLayer[slot];
    return true;
}

// The curve under P: its nodes switched in the node selection and its style shown by the line-style bar.
bool curvePick(int px, int py) {
    LAYER* l = nullptr;
    int object = -1;
    // A press on a node declines the curve, and the click then falls to the automatic selection,
    // which may take the node.
    if (onNode(mouseLButtonDown) || !curveAt(px, py, &l, &object)) return false;
    Object_AddToSelection(l, object, 1);
    ObjectManager_ResetNeeded(4);
    Object_ShowNumber(l, object, 1);
    Curve_GetStyle(l, &l->pObject[object], &csCurrentStyle);
    LineStyle_SetStyle(&csCurrentStyle);
    return true;
}

// The object under P by hierarchy; true when one was toggled.
bool objectPick(int px, int py) {
    int slot = -1, object = -1, found = 0;
    if (!bSelectTopDown) {
        // Bottom-up search: -1 in iLastLayerFound starts a walk at the deepest level, and each
        // further click asks one level less. If the deepest level is 3, the following clicks ask
        // for 2, then 1, until a search fails and the walk is reset below.
        if (iLastLayerFound == -1) {
            iObjectSearchLevel = 0;
            found = Object_SearchObjectAtDeepestLevel(px, py, &slot, &object, &iObjectSearchLevel);
        } else {
            --iObjectSearchLevel;
            found = Object_SearchObjectAtGivenLevel(px, py, &slot, &object, &iObjectSearchLevel);
        }
    } else if (iLastLayerFound != -1) {
        // Top-down search: each further click asks for the next son. When there is none, the same
        // click starts again from the father, so the user does not lose a click at the end of the
        // walk.
        found = Object_SearchNextSonAtPoint(px, py, &slot, &object);
        if (!found) {
            iLastLayerFound = -1;
            iLastObjectFound = 0;
            found = Object_SearchFatherObjectAtPoint(px, py, &slot, &object);
        }
    } else {
        found = Object_SearchFatherObjectAtPoint(px, py, &slot, &object);
    }
    // Slots outside 1 to iLastLayer count as a miss. Resetting both walk variables makes the next
    // click start afresh in either direction.
    if (!found || slot < 1 || slot > iLastLayer) {
        iLastLayerFound = -1;
        iObjectSearchLevel = 0;
        return false;
    }
    LAYER* l = pLayer[slot];
    if (LAY_IsLocked(l)) return false;
    Object_AddToSelection(l, object, 1);
    Object_ShowNumber(l, object, 1);
    DRAW_XorMatchNode(float(px), float(py), 0);
    DRAW_XorMatchOrtho(float(px), float(py));
    return true;
}

// The automatic selection when nothing of the current mode was hit.
void autoSelect(int x, int y) {
    // Bit 0x1 of iSelAuto switches the whole search on, and the other bits admit kinds of target.
    // The order below is the priority: dimension, curve, object, vector, node, facet. The first
    // hit ends the search and sets iSelMode to match what was selected. All searches use the
    // stored selection point; x and y serve just the fallback at the end.
    const bool pressOnNode = onNode(mouseLButtonDown);
    if (iSelAuto & 0x1) {
        int slot = -1, index = -1;
        if ((iSelAuto & 0x20) && !pressOnNode && Cotation_Search(selectionX, selectionY, &slot, &index) &&
            slot >= 0 && pLayer[slot] && !LAY_IsLocked(pLayer[slot])) {
            Cotation_AddToSelection(pLayer[slot], index, true, true);
            Cotation_ResetDialog();
            iSelMode = 2;
            Cotation_ShowNumber(pLayer[slot], index);
            return;
        }
        LAYER* curveLayer = nullptr;
        if ((iSelAuto & 0x8) && !pressOnNode && curveAt(selectionX, selectionY, &curveLayer, &index)) {
            Object_AddToSelection(curveLayer, index, 0);
            Object_ShowNumber(curveLayer, index, 1);
            ObjectManager_ResetNeeded(4);
            iSelMode = 4;
            return;
        }
        if ((iSelAuto & 0x10) && Object_Search(selectionX, selectionY, &slot, &index) && slot >= 0 &&
            !LAY_IsLocked(pLayer[slot])) {
            // The facet and dimension selections are emptied once a hit is certain, so a failed
            // search leaves them as they were. The vector and node cases below keep the same
            // order.
            Facet_SelectionFree(nullptr);
            Cotation_SelectionFree(nullptr);
            Object_AddToSelection(pLayer[slot], index, 0);
            Object_ShowNumber(pLayer[slot], index, 1);
            iSelMode = 3;
            return;
        }
        if ((iSelAuto & 0x2) && mouse.iKind == 2) {
            LAYER* layer = nullptr;
            int a, b;
            // Unlike selectVectorAt, this accepts any unlocked layer, even when selection across
            // layers is off.
            if (Vector_Find(selectionX, selectionY, &layer, &a, &b, 0, 1) && layer && !LAY_IsLocked(layer)) {
                Facet_SelectionFree(nullptr);
                Cotation_SelectionFree(nullptr);
                DRAW_PushClic(DRAW_ClicFromNode(layer, a));
                DRAW_PushClic(DRAW_ClicFromNode(layer, b));
                // If the first node is refused the second is not tried, and iSelMode keeps its
                // value.
                if (!Selection_AddNode(layer, a, 0, 1, 1) || !Selection_AddNode(layer, b, 0, 1, 1)) return;
                iSelMode = 0;
                return;
            }
        }
        if ((iSelAuto & 0x2) && onNode(mouse) && mouse.layer && !LAY_IsLocked(mouse.layer)) {
            Facet_SelectionFree(nullptr);
            Cotation_SelectionFree(nullptr);
            if (!toggleMouseNode()) return;
            iSelMode = 0;
            return;
        }
        // Facets come last, so a vector or node lying over a facet wins when its bit is set.
        if ((iSelAuto & 0x4) && !pressOnNode) {
            int facet;
            float fx, fy, fz;
            int count = 0;
            if (Facet_Search1(selectionX, selectionY, &slot, &facet, &fx, &fy, &fz, 0, &count) && slot >= 0 &&
                !LAY_IsLocked(pLayer[slot])) {
                double value = 0;
                Facet_AddToSelection(pLayer[slot], facet, 1, 1, 1, &value);
                Facet_ShowNumber(pLayer[slot], facet, &value);
                iSelMode = 1;
                return;
            }
        }
    }
    // Reached when nothing was hit or bit 0x1 is off. The object walk is forgotten so that a later
    // click does not continue it from another place.
    iLastLayerFound = -1;
    iObjectSearchLevel = 0;
    DRAW_Pointage(x, y);
}

// The click by selection mode at P; false when it falls to the automatic selection.
bool clickByMode(int px, int py, uint32_t modifiers) {
    // True means the click is used up, even if the selection refused the item; false sends it on
    // to autoSelect. A refusal therefore does not lead to a second attempt on another kind of
    // target.
    if (iSelMode == 1) {
        if (mouse.iKind == 2) {
            Cotation_SelectionFree(nullptr);
            int r = selectVectorAt(px, py);
            if (r == -1) return true;
            if (r == 0) return false;
            // Both low bits are needed to change to node mode: 0x23 does it, 0x21 does not.
            if ((iSelAuto & 3) == 3) iSelMode = 0;
            return true;
        }
        if (!onNode(mouseLButtonDown)) {
            int slot = -1, facet = -1, count = 0;
            float fx, fy, fz;
            if (!Facet_Search1(px, py, &slot, &facet, &fx, &fy, &fz, 0, &count) || slot < 0) return false;
            LAYER* l = pLayer[slot];
            if (LAY_IsLocked(l)) return false;
            const int a = match.iAperture;
            // A click close to the last one steps through facets lying over each other. The search
            // above, at level 0, has supplied count: with 3 facets the levels go 0, 1, 2 and back
            // to 0. An aperture of 4 accepts offsets up to 3 in each direction. The layer is read
            // again because the next facet may be in another one.
            if (std::abs(px - iFacetClicX) < a && std::abs(py - iFacetClicY) < a) {
                iFacetSearchLevel = (iFacetSearchLevel >= count - 1) ? 0 : iFacetSearchLevel + 1;
                Facet_Search1(px, py, &slot, &facet, &fx, &fy, &fz, iFacetSearchLevel, &count);
                l = pLayer[slot];
            } else {
                iFacetSearchLevel = 0;
            }
            iFacetClicX = px, iFacetClicY = py;
            double value = 0;
            Facet_AddToSelection(l, facet, 1, 1, 1, &value);
            // With the Option key down, the click also picks up the facet's colour as the front
            // colour.
            if (modifiers & plat::kModOption) iFrontColor = l->pFacet[facet].iColor;
            Facet_ShowNumber(l, facet, &value);
            return true;
        }
        // The press began on a node, so the press record replaces the current one and the node
        // pressed is what gets switched.
        mouse = mouseLButtonDown;
        if (!selectable(mouse.layer)) return false;
        if (iTempCursorMode == 21) {
            bool found = objectPick(px, py);
            // Runs whether or not an object was found; the return value still reports the object
            // search.
            Facet_CreateSelectionWithNodeSelection();
            return found;
        }
        if (!toggleMouseNode()) return true;
        FACET* f = nullptr;
        // Each search resumes just after the last facet found: hits at 2 and 5 mean calls starting
        // from 0, 3 and 6. A negative index ends the loop.
        for (int from = Facet_IsSomeFacetInNodeSelection(pLayerCur, &f, 0); from >= 0;
             from = Facet_IsSomeFacetInNodeSelection(pLayerCur, &f, from + 1)) {
            double value = 0;
            Facet_AddToSelection(pLayerCur, from, 0, 0, 1, &value);
            SBAR_Action(0x800, 2, nullptr, 0, nullptr, 0, nullptr);
            SBAR_Action(0x801000, 2, FloatToString(float(value), 0, 2), 0, &COLOR_TIPYELLOW, 0, nullptr);
        }
        return true;
    }
    // Cursor mode 21 overrides modes 0, 2 and 4 here; mode 1 has dealt with it above.
    if (iSelMode == 3 || iTempCursorMode == 21) return objectPick(px, py);
    if (iSelMode == 4) return curvePick(px, py);
    if (iSelMode == 0) {
        if (mouse.iKind == 2) {
            int r = selectVectorAt(px, py);
            if (r != 0) return true;
        }
        if (onNode(mouse) && selectable(mouse.layer)) {
            // The result is ignored on purpose of the return rule: a refused node still counts as
            // a handled click.
            toggleMouseNode();
            return true;
        }
        return false;
    }
    if (iSelMode == 2) {
        if (!onNode(mouseLButtonDown) && dimensionPick(px, py)) return true;
        // On a node or a vector: the nodes, and the dimensions whose nodes are all selected.
        if (mouse.iKind == 2) {
            int r = selectVectorAt(px, py);
            if (r == 0) return false;
            if (r == 1) {
                Cotation_CreateSelectionWithNodeSelection(true);
                Cotation_ResetDialog();
            }
            return true;
        }
        if (onNode(mouse) && selectable(mouse.layer)) {
            // The dimensions are derived from the node selection, so they are rebuilt after the
            // node has been accepted, and not at all if it was refused.
            if (toggleMouseNode()) {
                Cotation_CreateSelectionWithNodeSelection(true);
                Cotation_ResetDialog();
            }
            return true;
        }
    }
    return false;
}

}  // namespace

// Selection_Zone, and in another mode than nodes with the automatic selection, the nodes when nothing was found.
int DRAW_SelectionZoneWithRetry(const ZONEREGION* region, const MODELRECT* rect) {
    int found = Selection_Zone(region, rect, 0);
    if (!found && iSelMode != 0 && (iSelAuto & 3) == 3) {
        // The second search depends on iSelMode being 0. If it finds nothing the old mode comes
        // back, but the facet and dimension selections stay emptied.
        int saved = iSelMode;
        Facet_SelectionFree(nullptr);
        Cotation_SelectionFree(nullptr);
        iSelMode = 0;
        found = Selection_Zone(region, rect, 0);
        if (!found) iSelMode = saved;
    }
    return found;
}

// Sorts the release into three cases: a lasso, a click or a rectangle. A lasso with enough points
// is finished in its own branch; a shorter one is turned into a click and runs through the common
// code. That code decides between click and rectangle by whether the start and last positions are
// equal.
void DRAW_SelectionRelease(HWND window, int x, int y, uint32_t modifiers) {
    if (selection == 3) {
        // Fewer than three points enclose no area. Start and last position are both set to the
        // first lasso point, or to the release point if there is no list, so the tests below see
        // no movement.
        if (iSelectionLassoNb < 3) {
            selectionX = selectionLastX = pLSelection ? int(pLSelection[0]) : x;
            selectionY = selectionLastY = pLSelection ? int(pLSelection[1]) : y;
            selection = 1;
            ReleaseCapture();
            // goes on as a click
        } else {
            OVERLAY_EraseOverlayOfWindow(window, 1);
            // With bSelectionShift set, the old selection is kept and the zone works on top of it.
            if (!bSelectionShift) Selection_Free(nullptr);
            ZONEREGION region{pLSelection, iSelectionLassoNb};
            int found = DRAW_SelectionZoneWithRetry(&region, nullptr);
            // The region holds this same pointer, so the global is cleared after the search has
            // used it.
            pLSelection = nullptr;
            iSelectionLassoNb = 0;
            if (!found) {
                Selection_Draw(1);
                DRAW_Pointage(x, y);
                Selection_Draw(0);
            } else {
                Selection_Draw(-1);
            }
            endSteps();
            return;
        }
    }
    // INT32_MIN stands for no drag position; both positions are taken from the press, which makes
    // this a click.
    if (selectionLastX == INT32_MIN) {
        mouse = mouseLButtonDown;
        selectionX = selectionLastX = int(mouse.xs);
        selectionY = selectionLastY = int(mouse.ys);
    } else {
        DrawSelectionHole(window, 0, 0, 0, 0, true, false);
        // A movement of up to 4 pixels in both directions is still a click; 5 in either makes a
        // rectangle. Setting the last position equal to the start is what the equality test below
        // relies on.
        if (std::abs(selectionLastX - selectionX) < 5 && std::abs(selectionLastY - selectionY) < 5) {
            mouse = mouseLButtonDown;
            selectionLastX = selectionX;
            selectionLastY = selectionY;
        }
    }
    // This call must come while the old selection still exists; firstEnd makes its call after the
    // new one is in place.
    Selection_Draw(1);
    if (!bSelectionShift && !Selection_IsEmpty()) Selection_Free(nullptr);
    if (selectionLastX == selectionX && selectionLastY == selectionY) {
        if (!clickByMode(selectionLastX, selectionLastY, modifiers)) autoSelect(x, y);
    } else {
        // The fields run top, left, bottom, right. Minimum and maximum allow a drag in any
        // direction: from (120,80) to (40,200) gives top 80, left 40, bottom 200, right 120.
        MODELRECT r{int16_t(std::min(selectionY, selectionLastY)), int16_t(std::min(selectionX, selectionLastX)),
                    int16_t(std::max(selectionY, selectionLastY)), int16_t(std::max(selectionX, selectionLastX))};
        if (!DRAW_SelectionZoneWithRetry(nullptr, &r)) DRAW_Pointage(x, y);
    }
    firstEnd();
    endSteps();
}
