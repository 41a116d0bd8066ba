// The handlers of the core command families whose work the model and view already do: the clipboard, delete,
// undo and redo (one step or several), the node text, zoom, fit and the zoom history, redraw, the grid and axis
// toggles, select all and the selection modes, and the repeat command.
#include "drawing/retained.h"
#include "shell/cmdcore.h"

#include <cstdio>

#include "dimensions/cotpalette.h"
#include "dimensions/cotsel.h"
#include "drawing/cursor.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/fourviews.h"
#include "drawing/match.h"
#include "interactive/script.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/model.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "model/bloc.h"
#include "modelling/crossline.h"
#include "modelling/doubler.h"
#include "interactive/drawtools.h"
#include "modelling/numcircle.h"
#include "modelling/numrect.h"
#include "windowing/dialog.h"
#include "panels/grid.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell/variables.h"
#include "view/depthfilter.h"
#include "view/edition.h"
#include "view/extrema.h"
#include "view/fold.h"
#include "view/optimize.h"
#include "view/planes.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/selzone.h"
#include "view/undo.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "managers/layerdlg.h"
#include "managers/layerwin.h"
#include "platform/menus.h"
#include "shell/stock.h"
#include "windowing/clipboard.h"
#include "windowing/msgbox.h"
#include "windowing/toolbar.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

namespace {

using Outcome = CommandOutcome;

// Acted with the toolbars redrawn before the common completion.
int32_t redraw(COMMANDCALL& call) { return Command_Finish(call, Outcome::ActedRedraw); }
int32_t acted(COMMANDCALL& call) { return Command_Finish(call, Outcome::Acted); }

// The user layers, for the layer rules of the gates.
template <class F>
bool anyUserLayer(F&& test) {
    if (!pLayer) return false;
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (LAYER* l = pLayer[i]; l && test(l)) return true;
    return false;
}
bool unlockedWithSelectedNodes(LAYER* l) { return !LAY_IsLocked(l) && l->selNode.iNb > 0; }

void redrawDrawing(int flags) {
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, flags);
}

// ---- Clipboard and node text.

// The plain causes the enabling tests below say.
constexpr const char* kNothingToUndo = "nothing to undo: no change has been made";
constexpr const char* kNothingToRedo = "nothing to redo: no change has been undone";
constexpr const char* kClipboardEmpty = "the clipboard is empty: cut or copy first";
constexpr const char* kNothingSelected = "nothing is selected: select nodes first";

int32_t noUndo() { return !pUndoSystem || pUndoSystem->undoLastIndex == -1 ? Command_Off(kNothingToUndo) : 0; }
int32_t noRedo() { return !pUndoSystem || pUndoSystem->redoLastIndex == -1 ? Command_Off(kNothingToRedo) : 0; }
int32_t noLayerBlocs() { return IsClipboardFormatAvailable(kScrapFlavorLayerBlocs) ? 0 : Command_Off(kClipboardEmpty); }

int32_t cut(COMMANDCALL& call) {
    if (Command_Gate(call,
                     anyUserLayer(unlockedWithSelectedNodes) ? 0 : Command_Off("no node of an unlocked layer is selected")))
        return call.state;
    Edition_Cut();
    return redraw(call);
}

int32_t copy(COMMANDCALL& call) {
    if (Command_Gate(call, Selection_IsEmpty() == 1 ? Command_Off(kNothingSelected) : 0)) return call.state;
    Edition_Copy();
    return acted(call);
}

int32_t paste(COMMANDCALL& call) {
    if (Command_Gate(call, noLayerBlocs())) return call.state;
    Edition_Paste(0);
    return redraw(call);
}

int32_t pasteOnSelection(COMMANDCALL& call) {
    const int32_t bits = noLayerBlocs() | (anyUserLayer(unlockedWithSelectedNodes)
                                               ? 0 : Command_Off("no node of an unlocked layer is selected"));
    if (Command_Gate(call, bits)) return call.state;
    Edition_PasteOnSel();
    return redraw(call);
}

int32_t copyXYZ(COMMANDCALL& call) {
    if (Command_Gate(call, pLayerCur && pLayerCur->iNbNode > 0 ? 0 : Command_Off("the current layer has no node")))
        return call.state;
    Edition_CopyXYZ();
    return redraw(call);
}

int32_t pasteXYZ(COMMANDCALL& call) {
    if (Command_Gate(call, IsClipboardFormatAvailable(kScrapFlavorText)
                               ? 0 : Command_Off("no node coordinates were copied: copy them first")))
        return call.state;
    Edition_PasteXYZ();
    return redraw(call);
}

// ---- Delete (310) by selection mode.

bool deletable(LAYER* l) {
    if (LAY_IsLocked(l)) return false;
    switch (iSelMode) {
        case 0: return l->selNode.iNb > 0;
        case 1: return l->selFacet.iNb > 0;
        case 2: return l->selCotation.iNb > 0;
        case 3:
        case 4: return l->iNbObject > 0 && l->selNode.iNb > 0;
        default: return false;
    }
}

int32_t deleteSelection(COMMANDCALL& call) {
    if (Command_Gate(call, anyUserLayer(deletable) ? 0 : Command_Off("nothing of an unlocked layer is selected")))
        return call.state;
    bool deleted = true;
    int k = 0;
    switch (iSelMode) {
        case 0:
            for (int i = iFirstLayer; i <= iLastLayer; ++i)
                if (LAYER* l = pLayer[i]; l && unlockedWithSelectedNodes(l)) Undo_AddToUndo(l->iNum, ++k, 310, 1, -1);
            Selection_Del();
            break;
        case 1:
            for (int i = iFirstLayer; i <= iLastLayer; ++i)
                if (LAYER* l = pLayer[i]; l && !LAY_IsLocked(l) && l->selFacet.iNb > 0)
                    Undo_AddToUndo(l->iNum, ++k, 310, 1, 36);
            Facet_DelSelection();
            break;
        case 2:
            for (int i = iFirstLayer; i <= iLastLayer; ++i)
                if (LAYER* l = pLayer[i]; l && deletable(l)) Undo_AddToUndo(l->iNum, ++k, 310, 1, 48);
            Cotation_DelSelection();
            break;
        default: {
            int n = Object_ObjectFlagBySelection(0, nullptr, nullptr, 1);
            if (n == 0) {
                deleted = false;
                break;
            }
            for (int i = iFirstLayer; i <= iLastLayer; ++i)
                if (LAYER* l = pLayer[i]; l && deletable(l)) Undo_AddToUndo(l->iNum, ++k, 310, 1, 40);
            Object_DelBySelection();
            char text[300];
            if (n == 1)
                std::snprintf(text, sizeof text, "%s", LS(394));
            else
                std::snprintf(text, sizeof text, "%i %s", n, LS(395));
            MessageBox(hwndDraw, text, LS(396), 0x8009);
        }
    }
    if (deleted) redrawDrawing(Model_IsEmpty() ? 13 : 6);
    Hourglass(0, 1);
    return redraw(call);
}

// ---- Undo and redo.

int32_t undo(COMMANDCALL& call) {
    // While a tool runs, undo steps back inside the tool, where the tool allows it.
    const bool inTool = bInteractive != 0;
    int32_t bits = inTool ? (Interactive_IsUndoAllowed() ? 0 : kCmdDisabled)
                          : noUndo();
    call.state |= bits;
    if (!call.execute) return call.state;
    if (call.state & kCmdDisabled) {
        // Only the sound, and only outside a modal dialog; inside a tool the status bar says why.
        if (bFlag[5] != 1) Sound(1);
        if (inTool)
            SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 3,
                        "Undo waits for the end of this tool: Return keeps its work, Escape cancels it", 0,
                        &COLOR_TIPYELLOW, 0, nullptr);
        return call.state;
    }
    if (inTool) {
        Interactive_Undo();
        XToolBar_AllRedraw();
        return Command_Finish(call, CommandOutcome::Acted);
    }
    UNDO_Undo(pUndoSystem, call.p1 == 0 ? 1 : 0);
    pGeometryChangeSubscribers = RETAINEDGHOST_Draw(pGeometryChangeSubscribers);
    return redraw(call);
}

int32_t redo(COMMANDCALL& call) {
    if (Command_Gate(call, noRedo())) return call.state;
    UNDO_Redo(pUndoSystem);
    pGeometryChangeSubscribers = RETAINEDGHOST_Draw(pGeometryChangeSubscribers);
    return redraw(call);
}

// Undo all (597) and redo all (598), the Option alternates of undo and redo in the menus.
int32_t undoAll(COMMANDCALL& call) {
    if (Command_Gate(call, noUndo())) return call.state;
    while (pUndoSystem && pUndoSystem->undoLastIndex != -1) {
        int before = pUndoSystem->undoLastIndex;
        UNDO_Undo(pUndoSystem, 1);
        if (pUndoSystem->undoLastIndex == before) break;  // a step that cannot be taken back ends the run
    }
    return redraw(call);
}

int32_t redoAll(COMMANDCALL& call) {
    if (Command_Gate(call, noRedo())) return call.state;
    while (pUndoSystem && pUndoSystem->redoLastIndex != -1) {
        int before = pUndoSystem->redoLastIndex;
        UNDO_Redo(pUndoSystem);
        if (pUndoSystem->redoLastIndex == before) break;
    }
    return redraw(call);
}

// Both journals emptied after the user's confirmation (717); the trash of the layer window shows it.
int32_t emptyJournals(COMMANDCALL& call) {
    const bool empty = !pUndoSystem || (pUndoSystem->undoLastIndex == -1 && pUndoSystem->redoLastIndex == -1);
    if (Command_Gate(call, empty ? Command_Off("the undo and redo journals are empty already") : 0)) return call.state;
    if (MessageBox(hwndMain, LS(66), LS(7), 18) != 1) return redraw(call);
    LAY_IconInvalAllRect(3, 0);
    UNDO_Reset(pUndoSystem);
    LAY_IconInvalAllRect(3, 0);
    return redraw(call);
}

// The undo (584) and redo (585) step menus: one item per step, newest first; the item of step d takes d steps
// back (or forward) at once.
int32_t stepMenu(COMMANDCALL& call) {
    const bool undoing = call.id == 584;
    int32_t bits = hwndGroupEditor ? kCmdDisabled : 0;
    // Nothing to undo or redo: the menu of steps would be empty.
    bits |= undoing ? noUndo() : noRedo();
    if (Command_Gate(call, bits)) return call.state;
    UNDO_Popup(pUndoSystem, undoing ? 1 : 0);
    return redraw(call);
}

// The undo (1075) and redo (1076) journals as a list, whatever their length.
int32_t stepList(COMMANDCALL& call) {
    const bool undoing = call.id == 1075;
    int32_t bits = hwndGroupEditor ? kCmdDisabled : 0;
    bits |= undoing ? noUndo() : noRedo();
    if (Command_Gate(call, bits)) return call.state;
    const int32_t limit = iMaxItemPopupMenu;
    iMaxItemPopupMenu = 1;
    UNDO_Popup(pUndoSystem, undoing ? 1 : 0);
    iMaxItemPopupMenu = limit;
    return Command_Finish(call, Outcome::ActedRedraw, true);
}

// ---- View.

int32_t zoomBy(COMMANDCALL& call, float factor) {
    if (Command_Gate(call, 0)) return call.state;
    int r = Model_Zoom(factor, &rectDrawWin, 0, 0);
    if (iLastShow == 1 || iLastShow == 2 || iLastShow == 3 || iLastShow == 6 || iLastShow == 7 || iLastShow == 8)
        Model_AddToZoomLevel();
    // The model itself was zoomed (not a layout view): it is redrawn (the scale combos follow once the toolbars
    // exist).
    if (r == 0) redrawDrawing(14);
    return acted(call);
}
int32_t zoomIn(COMMANDCALL& call) { return zoomBy(call, flZoomFactorAV); }
int32_t zoomOut(COMMANDCALL& call) { return zoomBy(call, flZoomFactorAR); }

// The whole model inside the drawing window, with room around it.
int32_t fitAll(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    Model_FitAll();
    redrawDrawing(6);
    return acted(call);
}

int32_t redrawView(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    redrawDrawing(14);
    return acted(call);
}

int32_t zoomBack(COMMANDCALL& call) {
    // An empty history (no zoom recorded yet) has no step either way.
    if (Command_Gate(call, (iZoomLevelCur == -1 || iZoomLevelCur == iZoomLevelBegin) ? kCmdDisabled : 0))
        return call.state;
    Model_RestoreZoomLevel(1);
    return redraw(call);
}

int32_t zoomForward(COMMANDCALL& call) {
    if (Command_Gate(call, (iZoomLevelCur == -1 || iZoomLevelCur == iZoomLevelEnd) ? kCmdDisabled : 0))
        return call.state;
    Model_RestoreZoomLevel(0);
    return redraw(call);
}

// An orthographic view type: 1, 2, 3, 6, 7 or 8.
bool orthographic(int viewType) { return viewType >= 1 && viewType <= 8 && ((462 >> viewType) & 1); }

int32_t viewType(COMMANDCALL& call) {
    static const int types[] = {1, 6, 3, 8, 7, 2};  // 327 to 332
    int type = types[call.id - 327];
    int32_t bits = (iLastShow == type && bFlag[1] == 0) ? kCmdChecked : 0;
    if (call.id != 327 && bPaperSpaceActive) bits |= kCmdDisabled;  // the top view is the paper's own
    if (Command_Gate(call, bits)) return call.state;
    if (bFlag[1] == 1) FourViews_Destroy();
    Model_CalculGroupExtrema(&globalModelExtrema);
    if (pCurPov) pCurPov->flPanX = pCurPov->flPanY = 0;
    Model_SetView(type);
    // The scale and place of another view may leave the model out of this one: then it is fitted in (automatic
    // scaling has done it already). With nothing drawn yet the view shows the grid whole, the room a new drawing
    // starts in (at the scale of a new document it would show less than a metre).
    float left, top, right, bottom;
    const bool empty = !Model_CalculGroupImageFloatExtrema(&left, &top, &right, &bottom);
    if (!bAutoScale && (!Model_WhollyShown() || (empty && !bPaperSpaceActive))) Model_FitAll();
    Model_AddToZoomLevel();
    return redraw(call);
}

int32_t perspective(COMMANDCALL& call) {
    bool shown = bFlag[1] == 0 && iLastShow == 4 && pCurPov && !(pCurPov->dwFlags & POV_FACADE);
    if (Command_Gate(call, (shown ? kCmdChecked : 0) | (bPaperSpaceActive ? kCmdDisabled : 0))) return call.state;
    if (bFlag[1] == 1) FourViews_Destroy();
    int viewClass = (iLastShow == 1 || iLastShow == 6) ? 0 : (iLastShow == 2 || iLastShow == 7) ? 1
                    : (iLastShow == 3 || iLastShow == 8)                                        ? 2
                                                                                                : 3;
    bool wasFacade = pCurPov && (pCurPov->dwFlags & POV_FACADE);
    if (pCurPov) pCurPov->dwFlags &= ~uint32_t(POV_FACADE);
    Model_SetView(4);
    return Command_Finish(call, (viewClass < 3 || wasFacade) ? Outcome::ActedRedraw : Outcome::Acted);
}

// Camera navigation steps (338 to 347). In an orthographic view the first step goes to the perspective view.
int32_t cameraStep(COMMANDCALL& call) {
    if (Command_Gate(call, bPaperSpaceActive ? kCmdDisabled : 0)) return call.state;
    if (orthographic(iLastShow)) {
        Model_SetView(4);
        return Command_Finish(call, call.id >= 343 ? Outcome::ActedRedraw : Outcome::Acted);
    }
    Pov_ChangeAndRedraw(pCurPov, call.id, 1.0f);
    return acted(call);
}

int32_t centreView(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    if (!pCurPov) return acted(call);
    float cx = globalModelExtrema.xCenter, cy = globalModelExtrema.yCenter, cz = globalModelExtrema.zCenter;
    if (orthographic(iLastShow)) {
        float a = 0, b = 0;
        switch (iLastShow) {
            case 1: a = cx, b = cy; break;
            case 2: a = cy, b = cz; break;
            case 3: a = cx, b = cz; break;
            case 6: a = -cx, b = cy; break;
            case 7: a = -cy, b = cz; break;
            default: a = -cx, b = cz; break;
        }
        float k = flHPixPerCm * pCurPov->flOrthoScale * flCurrentModelUnitToCm;
        pCurPov->flPanX = a * k;
        pCurPov->flPanY = -(b * flVPixPerCm * pCurPov->flOrthoScale * flCurrentModelUnitToCm);
        Model_Calcul(0, &rectDrawWin);
        redrawDrawing(6);
        Model_AddToZoomLevel();
    } else {
        pCurPov->flTargetX = pCurPov->flTargetY = pCurPov->flTargetZ = 0;
        Pov_Calcul(pCurPov, POVCALC_FROMEYE);
        if (iLastLastShow >= 0 && iLastLastShow <= 2) iLastShow = iLastLastShow + 1;
        Model_SetView(4);
    }
    return acted(call);
}

int32_t nextPlane(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    if (iLastShow == 1 || iLastShow == 6)
        Command_Post(332);
    else if (iLastShow == 2 || iLastShow == 7)
        Command_Post(329);
    else if (iLastShow == 3 || iLastShow == 8)
        Command_Post(327);
    else {
        iLastLastShow = iLastLastShow == 0 ? 1 : iLastLastShow == 1 ? 2 : 0;
        Model_InitXYZ();
        Model_SetWindowTitle();
        redrawDrawing(6);
    }
    return acted(call);
}

// ---- Display toggles.

int32_t gridVisible(COMMANDCALL& call) {
    if (Command_Gate(call, bGridVisible == 1 ? kCmdChecked : 0)) return call.state;
    bGridVisible = bGridVisible ? 0 : 1;
    if (pCurPov) pCurPov->dwFlags = (pCurPov->dwFlags & ~(1u << 25)) | (bGridVisible ? (1u << 25) : 0u);
    redrawDrawing(6);
    return redraw(call);
}

int32_t horizVerti(COMMANDCALL& call) {
    if (Command_Gate(call, bHorizVerti == 1 ? kCmdChecked : 0)) return call.state;
    bHorizVerti = bHorizVerti ? 0 : 1;
    DRAW_ResetMatchSystem();
    return acted(call);
}

int32_t axes2D(COMMANDCALL& call) {
    if (Command_Gate(call, bAxe2DVisible == 1 ? kCmdChecked : 0)) return call.state;
    bAxe2DVisible = bAxe2DVisible ? 0 : 1;
    redrawDrawing(6);
    return acted(call);
}

int32_t interLayerSelection(COMMANDCALL& call) {
    if (Command_Gate(call, bInterLayerSelect == 1 ? kCmdChecked : 0)) return call.state;
    bInterLayerSelect = bInterLayerSelect ? 0 : 1;
    return redraw(call);
}

int32_t depthFilter(COMMANDCALL& call) {
    if (Command_Gate(call, bDepthFilterOn == 1 ? kCmdChecked : 0)) return call.state;
    bDepthFilterOn = bDepthFilterOn ? 0 : 1;
    return acted(call);
}

int32_t fold(COMMANDCALL& call) {
    bool disabled = bRabat != 1 && iNbPlan == 0;
    if (Command_Gate(call, (disabled ? kCmdDisabled : 0) | (bRabat == 1 ? kCmdChecked : 0))) return call.state;
    Model_Rabat();
    return redraw(call);
}

int32_t optimise(COMMANDCALL& call) {
    bool any = anyUserLayer([](LAYER* l) { return l->iNbNode >= 2 && LAY_Ok(l); });
    if (Command_Gate(call, any ? 0 : kCmdDisabled)) return call.state;
    // The distance is asked; a cancelled dialog declines.
    if (!Model_OptimizeCommand(393)) return Command_Finish(call, Outcome::Declined);
    return acted(call);
}

int32_t variables(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    Variable_DialogMain();
    return redraw(call);
}

int32_t repeatLast(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    if (redolast.id == -1)
        Sound(1);
    else
        Command_Post(redolast.id, uint32_t(redolast.p1), uint32_t(redolast.p2));
    return redraw(call);
}

// ---- Selection.

bool counted(LAYER* l) { return l == pLayerCur || (bInterLayerSelect == 1 && LAY_Ok(l)); }

int32_t selectAll(COMMANDCALL& call) {
    bool any = anyUserLayer([](LAYER* l) {
        switch (iSelMode) {
            case 0: return counted(l) && l->iNbNode > 0;
            case 1: return counted(l) && l->iNbFacet > 0;
            case 2: return l->iNbCotation > 0;
            case 3: return counted(l) && l->iNbObject > 0;
            case 4:
                if (!counted(l)) return false;
                for (int i = 0; i < l->iNbObject; ++i) {
                    int t = l->pObject[i].iDrawType;
                    if (t == 1 || t == 2 || t == 3 || t == 6 || t == 7) return true;
                }
                return false;
            default: return false;
        }
    });
    if (Command_Gate(call, any ? 0 : Command_Off("the layers in reach hold nothing of the selection mode's kind")))
        return call.state;
    Selection_SelectAll();
    if (iSelMode == 2) Cotation_ResetDialog();  // the palette shows the selected dimensions
    return redraw(call);
}

// The only unlocked user layer that meets the test; null when none or several do.
template <class F>
LAYER* onlyLayer(F&& test) {
    LAYER* found = nullptr;
    if (!pLayer) return nullptr;
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (LAYER* l = pLayer[i]; l && test(l)) {
            if (found) return nullptr;
            found = l;
        }
    return found;
}

int32_t orientSelection(COMMANDCALL& call) {
    LAYER* layer = onlyLayer([](LAYER* l) { return !LAY_IsLocked(l) && l->selNode.iNb >= 3; });
    if (Command_Gate(call, layer ? 0 : kCmdDisabled)) return call.state;
    Undo_AddToUndo(layer->iNum, 1, 372, 1, 35);
    Selection_Orientate(layer, 1);
    return redraw(call);
}

int32_t objectFromSelection(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    LAYER* layer = onlyLayer([](LAYER* l) { return l->selNode.iNb > 0; });
    if (layer && !LAY_IsLocked(layer)) {
        Undo_AddToUndo(layer->iNum, 1, 373, 1, 40);
        Object_CreateFromSelection(layer, "OBJ", 0, 0);
    } else {
        Sound(1);
    }
    return redraw(call);
}

int32_t selectAuto(COMMANDCALL& call) {
    if (Command_Gate(call, (iSelAuto & 1) ? kCmdChecked : 0)) return call.state;
    iSelAuto ^= 1;
    return redraw(call);
}

int32_t selectionMode(COMMANDCALL& call) {
    int mode = call.id == 379 ? 0 : call.id == 380 ? 1 : call.id == 381 ? 4 : call.id == 382 ? 3 : 2;
    int32_t bits = iSelMode == mode ? kCmdChecked : 0;
    if (Command_Gate(call, bits)) return call.state;
    Facet_SelectionFree(nullptr);
    Cotation_SelectionFree(nullptr);
    iSelMode = mode;
    if (mode == 1) Facet_CreateSelectionWithNodeSelection();
    if (mode == 2) {
        Cotation_CreateSelectionWithNodeSelection(true);
        Cotation_ResetDialog();
    }
    Selection_Draw(-1);
    return redraw(call);
}

// The selection tool of the drawing window: 374 click, 375 zone, 376 polygon, 377 lasso, 378 reticule.
int32_t selectionTool(COMMANDCALL& call) {
    static const int32_t modes[] = {1, 4, 5, 6, 14};
    const int32_t mode = modes[call.id - 374];
    if (Command_Gate(call, iSelCursorMode == mode ? kCmdChecked : 0)) return call.state;
    if (mode != 14) DRAW_Reticule(1);
    iSelCursorMode = mode;
    return Command_Finish(call, (call.id == 375 || call.id == 376) ? Outcome::ActedRedraw : Outcome::Acted);
}

// The scale combo's owner sets the scale; the command answers its state and repaints the toolbars.
int32_t scaleCombo(COMMANDCALL& call) {
    const bool noScale = bFlag[1] == 1 || (iLastShow == 4 && !(pCurPov && (pCurPov->dwFlags & POV_FACADE)));
    if (Command_Gate(call, noScale ? kCmdDisabled : 0)) return call.state;
    return redraw(call);
}

// One undo step over every user layer that meets the test, its blocks numbered 1, 2, 3 ...
template <class F>
void recordLayers(F&& test, int32_t command, int parts) {
    int step = 0;
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (LAYER* l = pLayer[i]; l && test(l)) Undo_AddToUndo(l->iNum, ++step, command, 1, parts);
}

// The selected polylines doubled into walls, one undo step over every layer they change.
int32_t doubleIntoWalls(COMMANDCALL& call) {
    auto twoSelected = [](LAYER* l) { return !LAY_IsLocked(l) && l->selNode.iNb >= 2; };
    if (Command_Gate(call, anyUserLayer(twoSelected) ? 0 : kCmdDisabled)) return call.state;
    recordLayers(twoSelected, 409, 47);
    Vector_Doublage();
    redrawDrawing(14);
    return redraw(call);
}

// The selected vectors split at their crossings (404), and with the pieces between two crossings removed (543).
// The facets along the cut edges take the crossing nodes, so the undo step keeps the facets too: without them an
// undo would leave facets on nodes that no longer exist.
int32_t splitAtCrossings(COMMANDCALL& call) {
    const bool none = !anyUserLayer(unlockedWithSelectedNodes);
    if (Command_Gate(call, call.id == 404 && none ? kCmdDisabled : 0)) return call.state;
    recordLayers(unlockedWithSelectedNodes, call.id, 39);
    Vector_InterMulti(call.id == 543 ? 1 : 0);
    return redraw(call);
}

// A rectangle of given sizes, rotation and anchor corner, added to the current layer.
int32_t numericRectangle(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    if (NumRect_DialogMain() == kSigOK) NumRect_AddRect(pLayerCur);
    return redraw(call);
}

// A circle, ellipse, arc or helix from typed values, added to the current layer.
int32_t numericCircle(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    Circle_Num();
    return redraw(call);
}

// The node counts of circles and arcs.
int32_t circleDivisions(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    Circle_PointsSetUp(&iDDPolyStep, &iArcPolyStep);
    return Command_Finish(call, CommandOutcome::Acted);
}

// The fillet tool's radius, node count and inward option.
int32_t filletSettings(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    Conge_DialogMain(&flConge_R, &iConge_Nb, &bConge_Rentrant);
    return Command_Finish(call, CommandOutcome::Acted);
}

// ---- Second stage: undo and redo several steps.

int32_t manySteps(COMMANDCALL& call) {
    bool undoing = call.id < 14000;
    int32_t single = undoing ? 311 : 312;
    if (!Command_IsValid(single)) return 0;
    int steps = undoing ? call.id - 12999 : call.id - 13999;
    for (int i = 0; i < steps; ++i) Command_Post(single);
    return redraw(call);
}

}  // namespace

void Command_InstallCoreHandlers() {
    Command_SetHandler(306, cut);
    Command_SetHandler(307, copy);
    Command_SetHandler(308, paste);
    Command_SetHandler(309, pasteOnSelection);
    Command_SetHandler(310, deleteSelection);
    Command_SetHandler(311, undo);
    Command_SetHandler(312, redo);
    Command_SetHandler(313, copyXYZ);
    Command_SetHandler(314, pasteXYZ);
    Command_SetHandler(315, zoomIn);
    Command_SetHandler(316, zoomOut);
    Command_SetHandler(318, fitAll);
    Command_SetHandler(321, redrawView);
    Command_SetHandler(325, zoomBack);
    Command_SetHandler(326, zoomForward);
    for (int32_t id = 327; id <= 332; ++id) Command_SetHandler(id, viewType);
    for (int32_t id = 338; id <= 347; ++id) Command_SetHandler(id, cameraStep);
    Command_SetHandler(334, perspective);
    Command_SetHandler(358, centreView);
    Command_SetHandler(359, nextPlane);
    Command_SetHandler(354, gridVisible);
    Command_SetHandler(362, fold);
    Command_SetHandler(370, depthFilter);
    Command_SetHandler(384, selectAuto);
    Command_SetHandler(393, optimise);
    Command_SetHandler(357, horizVerti);
    Command_SetHandler(360, axes2D);
    Command_SetHandler(369, interLayerSelection);
    Command_SetHandler(371, selectAll);
    Command_SetHandler(372, orientSelection);
    Command_SetHandler(373, objectFromSelection);
    for (int32_t id = 379; id <= 383; ++id) Command_SetHandler(id, selectionMode);
    for (int32_t id = 374; id <= 378; ++id) Command_SetHandler(id, selectionTool);
    Command_SetHandler(365, scaleCombo);
    Command_SetHandler(409, doubleIntoWalls);
    Command_SetHandler(385, numericRectangle);
    Command_SetHandler(425, numericCircle);
    Command_SetHandler(594, circleDivisions);
    Command_SetHandler(616, filletSettings);
    Command_SetHandler(404, splitAtCrossings);
    Command_SetHandler(543, splitAtCrossings);
    Command_SetHandler(390, variables);
    Command_SetHandler(392, repeatLast);
    Command_SetHandler(597, undoAll);
    Command_SetHandler(598, redoAll);
    Command_SetHandler(717, emptyJournals);
    Command_SetHandler(584, stepMenu);
    Command_SetHandler(585, stepMenu);
    Command_SetHandler(1075, stepList);
    Command_SetHandler(1076, stepList);
    Command_SetRangeHandler(13000, 14999, manySteps);
}
