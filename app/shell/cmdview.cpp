#include "shell/cmdview.h"

#include <cmath>

#include "booleans/clipper/bool2d.h"
#include "display/scene.h"
#include "display/view3d.h"
#include "drawing/background.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "exchange/relief.h"
#include "model/bloc.h"
#include "drawing/fourviews.h"
#include "drawing/cursor.h"
#include "drawing/mouse.h"
#include "drawing/sizes.h"
#include "model/layer.h"
#include "modelling/primitives.h"
#include "model/objsearch.h"
#include "platform/events.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/clip.h"
#include "view/depthfilter.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/zoom.h"
#include "viewpoints/clicview.h"
#include "viewpoints/pov.h"
#include "windowing/colorctl.h"
#include "windowing/interface.h"
#include "windowing/messages.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

int32_t iDrawWindowModeSav = 324;

namespace {

using Outcome = CommandOutcome;

int32_t redraw(COMMANDCALL& call) { return Command_Finish(call, Outcome::ActedRedraw); }
int32_t acted(COMMANDCALL& call) { return Command_Finish(call, Outcome::Acted); }

int32_t windowMode() { return pCurPov ? pCurPov->iWindowMode : 324; }

void redrawDrawing(int flags) {
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, flags);
}

// The drawing window changes frame: the engine attaches its context to the new drawable on its next frame.
void setWindowMode(int32_t mode, uint8_t keepSize) {
    DRAW_SetDrawWindowMode(mode, keepSize, 0, 0);
    tvScene.reattachWindow = 1;
    redrawDrawing(14);
}

void leaveFullScreen() {
    DRAW_LeaveFullScreen();
    tvScene.reattachWindow = 1;
    redrawDrawing(14);
}

// ---- Drawing window modes.

// Asked again while full screen, it gives the window back its mode, place and size.
int32_t fullScreen(COMMANDCALL& call) {
    if (Command_Gate(call, windowMode() == 322 ? kCmdChecked : Command_PaperGate())) return call.state;
    if (windowMode() == 322) {
        leaveFullScreen();
        return redraw(call);
    }
    iDrawWindowModeSav = windowMode();
    setWindowMode(322, 1);
    // The way back, where the user looks (the screen shows no title bar to leave by): once the menu that chose it
    // has closed and given the pane back.
    plat::InstallTimer(0.3, 0, [](plat::TimerRef t, void*) {
        plat::RemoveTimer(t);
        if (windowMode() == 322) SBAR_Action(0x801000, 3, LS(2450), 0, &COLOR_TIPYELLOW, 0, nullptr);
    }, nullptr);
    return acted(call);
}

int32_t docked(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    int32_t mode = windowMode();
    if (mode != 324 && mode != 322) Sound(11);
    else setWindowMode(323, 0);
    return redraw(call);
}

int32_t ownWindow(COMMANDCALL& call) {
    int32_t mode = windowMode();
    if (Command_Gate(call, mode == 324 ? kCmdChecked : 0)) return call.state;
    if (mode == 322) leaveFullScreen();
    else setWindowMode(mode == 324 ? 323 : 324, 0);
    return redraw(call);
}

// ---- Four views: asked while they are shown, they are made again over the current point of view.

int32_t fourViews(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | (bFlag[1] == 1 ? kCmdChecked : 0))) return call.state;
    if (bFlag[1] == 1) FourViews_Destroy();
    iLastShowSave = iLastShow;
    Model_CalculGroupExtrema(&globalModelExtrema);
    if (pCurPov) pCurPov->flPanX = pCurPov->flPanY = 0;
    FourViews_Create();
    return redraw(call);
}

// ---- Dialogs of the view.

int32_t background(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    const PovLookEdit edit;
    Fond_DialogMain();  // on OK it redraws the view and the stamp itself
    return acted(call);
}

// The image size: the view is fitted to the chosen size in millimetres, at the screen's resolution.
int32_t imageSize(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    SIZEIMAGE size = curSizeImage;
    if (Size_DialogMain(&size) != 1) return acted(call);
    curSizeImage = size;
    constexpr double kInchPerMm = 0.03937007933143675;
    MODELRECT r{};
    r.left = r.top = 1;
    r.right = int(std::trunc(double(float(size.iWidth)) * kInchPerMm * double(flScreenHRes))) + 1;
    r.bottom = int(std::trunc(double(float(size.iHeight)) * kInchPerMm * double(flScreenVRes))) + 1;
    Model_FitInWindow(&r, 0);
    XControl_Notify(113, 365, intptr_t(plat::FourCC("aech")), 0);
    redrawDrawing(6);
    return acted(call);
}

// The camera lens presets and the eye altitude of the camera placing tool.
int32_t lensPresets(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    ClicView_DialogMain();
    return acted(call);
}

// The zoom factors of one zoom step in and out.
int32_t zoomSetup(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    float factors[2] = {flZoomFactorAV, flZoomFactorAR};
    if (Zoomsetup_DialogMain(factors) == 1) {
        flZoomFactorAV = factors[0];
        flZoomFactorAR = factors[1];
    }
    return acted(call);
}

// ---- Interactive perspective and the camera modes.

int32_t iRenduLevelSav = 0, iBoxStyleSave = 0, iLayerActionSav = 0, iFirstLayerSav = 0, iLastLayerSav = 0;
// The drawing path the user chose comes back with the mode's end, the fast-lines switch with the Quartz one.
uint8_t bDrawWithQuartzSav = 0, bDrawWithFastDrawSav = 0;
// The render type the mode left in the view: a render type the user chose meanwhile is kept at the mode's end.
int32_t iRenduLevelOfMode = 0;

// With the interactive style 2 only the layers' boxes (working layer 0) are drawn while the camera moves.
void showOnlyBoxes() {
    Primitives_Boite3DInit();
    iLayerActionSav = iLayerAction, iFirstLayerSav = iFirstLayer, iLastLayerSav = iLastLayer;
    iLayerAction = LAYERACTION_ALL;
    iFirstLayer = iLastLayer = 0;
}

void showLayersAgain() {
    if (pLayer && pLayer[LAYER_SLOT_WORKING]) LAY_HandleDispose(pLayer[LAYER_SLOT_WORKING]);
    iLayerAction = iLayerActionSav, iFirstLayer = iFirstLayerSav, iLastLayer = iLastLayerSav;
}

// The standard perspective proposed for the whole model, the view the program starts in. (The show/hide-layers
// window and the display engine's settings dialog, which follow the view while open, do not exist in this build.)
int32_t standardPerspective(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    if (bFlag[1] == 1) FourViews_Destroy();
    bDisplayImage = 0;
    Pov_Propose(pCurPov, &rectDrawWin);
    Model_SetView(4);
    return redraw(call);
}

// The relief window (anaglyph and stereo pair) on the current perspective view.
int32_t relief(COMMANDCALL& call) {
    int32_t bits = iLastShow == 4 ? 0 : Command_Off("only in a perspective view");
    if (!bits && bInteractive) bits = Command_Off("not while a tool runs: end it first");
    if (!bits && Model_IsEmpty()) bits = Command_Off("the model is empty");
    if (Command_Gate(call, Command_PaperGate() | bits)) return call.state;
    ANA_MainDialog(pCurPov);
    return redraw(call);
}

// The mode is ticked in the menu while it runs (also when the View menu's switch started it: choosing the item
// then ends it); it opens on the perspective, and ends in the view the user is in.
int32_t perspectiveMode(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | (bFlag[0] == 1 ? kCmdChecked : 0))) return call.state;
    Command_StartStopInteractivePerspective();
    if (bFlag[0] == 1) Model_SetView(4);
    else Model_SetWindowTitle();
    return redraw(call);
}

// The lighter switch of the menu: the simplified drawing without the navigation state of the mode.
int32_t perspectiveBoxes(COMMANDCALL& call) {
    int32_t bits = Command_PaperGate() | (bInteractive ? kCmdDisabled : 0) | (bFlag[0] == 1 ? kCmdChecked : 0);
    if (Command_Gate(call, bits)) return call.state;
    if (bFlag[0] == 0) {
        bFlag[0] = 1;
        iRenduLevelSav = pCurPov ? pCurPov->iRenderType : 0;
        iBoxStyleSave = iBoxStyle;
        if (iRenduLevelSav == 11) {
            iBoxStyle = 0;
        } else if (iBoxStyle != 0) {
            if (pCurPov) pCurPov->iRenderType = 0;
            if (iBoxStyle == 2) showOnlyBoxes();
        }
        iRenduLevelOfMode = pCurPov ? pCurPov->iRenderType : 0;  // for the Render menu's item, which may end it
    } else {
        bFlag[0] = 0;
        if (pCurPov) pCurPov->iRenderType = iRenduLevelSav;
        if (iBoxStyle == 2) showLayersAgain();
        iBoxStyle = iBoxStyleSave;
    }
    Model_SetView(4);
    return redraw(call);
}

int32_t fastSteps(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | (iCurMoveMode == 1 ? kCmdChecked : 0))) return call.state;
    iCurMoveMode = iCurMoveMode == 1 ? 0 : 1;
    return acted(call);
}

int32_t cameraMode(COMMANDCALL& call) {
    const int32_t mode = call.id - 351;
    if (Command_Gate(call, Command_PaperGate() | (iCurCameraMode == mode ? kCmdChecked : 0))) return call.state;
    iCurCameraMode = mode;
    return acted(call);
}

// ---- Zoom-window and pan modes: each toggles its flag and the cursor of the drawing window.

int32_t iCurCursorModeSav = 0;

void toggleCursorMode(int entry, int32_t cursor) {
    if (bFlag[entry] == 1) {
        bFlag[entry] = 0;
        iCurCursorMode = iCurCursorModeSav;
    } else {
        bFlag[entry] = 1;
        iCurCursorModeSav = iCurCursorMode;
        iCurCursorMode = cursor;
    }
}

int32_t zoomWindowMode(COMMANDCALL& call) {
    if (Command_Gate(call, bFlag[3] == 1 ? kCmdChecked : 0)) return call.state;
    toggleCursorMode(3, 9);
    XControl_Notify(XCN_COMBOSETVALUE, 365, plat::FourCC("aech"), 0);
    if (hwndDraw) ForwardMessage(hwndDraw, kEventClassMZLT, kMZLT_Cursor, 0, 1, 0);
    return acted(call);
}

int32_t panMode(COMMANDCALL& call) {
    if (Command_Gate(call, bFlag[4] == 1 ? kCmdChecked : 0)) return call.state;
    toggleCursorMode(4, 8);
    if (hwndDraw) {
        ForwardMessage(hwndDraw, kEventClassMZLT, kMZLT_Cursor, 0, 1, 0);
        if (bPanning && bPanningMoved) ForwardMessage(hwndDraw, kEventClassMZLT, kMZLT_LButtonDown, 0, 0, 0);
    }
    return acted(call);
}

// ---- Render types. Leaving the display engine releases its scene first, so that no scene outlives the 3D view.

void leaveEngine() {
    if (pCurPov && pCurPov->iRenderType == 11) Tavrel_DestroyScene(&tvScene, 1);
}

void redrawViews() {
    if (bFlag[1] == 1) FourViews_Redraw();
    else redrawDrawing(6);
}

int32_t renderCheck(int32_t type) { return pCurPov && pCurPov->iRenderType == type ? kCmdChecked : 0; }

int32_t wireframe(COMMANDCALL& call) {
    if (Command_Gate(call, renderCheck(0))) return call.state;
    leaveEngine();
    if (pCurPov) pCurPov->iRenderType = 0;
    XControl_SetComboActualValue(kComboMenuRenderTypes);
    Model_Calcul(4, &rectDrawWin);
    bDisplayImage = 0;
    redrawViews();
    return redraw(call);
}

// 521 fast sort, 522 painter, 523 binary space partition (which keeps a shown background image).
int32_t hiddenSurfaces(COMMANDCALL& call) {
    int32_t type = call.id - 520;
    bool blocked = bPaperSpaceActive || Object_AnyCageInViewGroup();
    if (Command_Gate(call, (blocked ? kCmdDisabled : 0) | renderCheck(type))) return call.state;
    leaveEngine();
    if (pCurPov) pCurPov->iRenderType = type;
    XControl_SetComboActualValue(kComboMenuRenderTypes);
    Model_DisposePriorityList();
    if (type != 3) bDisplayImage = 0;
    if (bFlag[1] == 1) FourViews_Redraw();
    else Model_SetView(iLastShow);
    return redraw(call);
}

int32_t wireframeFacets(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | renderCheck(10))) return call.state;
    leaveEngine();
    if (pCurPov) pCurPov->iRenderType = 10;
    Model_DisposePriorityList();
    bDisplayImage = 0;
    redrawDrawing(6);
    return redraw(call);
}

// The 3D view of the display engine; never set while the engine does not run.
int32_t displayEngine(COMMANDCALL& call) {
    const bool engine = call.execute ? Tavrel_EngineAvailable() : Tavrel_EngineMayRun();
    int32_t bits = (bPaperSpaceActive || !engine) ? kCmdDisabled : 0;
    if (engine) bits |= renderCheck(11);
    if (Command_Gate(call, bits)) return call.state;
    // The checked item turns the 3D view off again: back to how the view was drawn before it.
    static int32_t before = 0;
    if (pCurPov && pCurPov->iRenderType == 11) {
        pCurPov->iRenderType = before != 11 ? before : 0;
    } else if (pCurPov) {
        before = pCurPov->iRenderType;
        pCurPov->iRenderType = 11;
    }
    tvScene.built = 0;
    XControl_SetComboActualValue(kComboMenuRenderTypes);
    Model_DisposePriorityList();
    bDisplayImage = 0;
    redrawViews();
    return redraw(call);
}

// X-ray in the 3D view: the engine view, its see-through display switched.
int32_t engineSwitch(COMMANDCALL& call) {
    const bool engine = call.execute ? Tavrel_EngineAvailable() : Tavrel_EngineMayRun();
    int32_t bits = (bPaperSpaceActive || !engine) ? kCmdDisabled : 0;
    if (tvScene.displayFlags & TVF_XRAY) bits |= kCmdChecked;
    if (Command_Gate(call, bits)) return call.state;
    if (pCurPov) pCurPov->iRenderType = 11;
    tvScene.built = 0;
    tvScene.displayFlags ^= TVF_XRAY;
    XControl_SetComboActualValue(kComboMenuRenderTypes);
    Model_DisposePriorityList();
    redrawViews();
    return redraw(call);
}

// ---- What the view shows: nodes, vectors and curves, the last chosen scale, a view without display, the follow
// mode of the point of view and the depth filter.

int32_t showEntities(COMMANDCALL& call) {
    const uint32_t bit = call.id == 516 ? POV_SHOWNODES : call.id == 517 ? 0x10u : 0x20u;
    if (Command_Gate(call, pCurPov && (pCurPov->dwFlags & bit) ? kCmdChecked : 0)) return call.state;
    if (pCurPov) pCurPov->dwFlags ^= bit;
    redrawDrawing(6);
    return redraw(call);
}

int32_t lastScale(COMMANDCALL& call) {
    if (Command_Gate(call, iLastShow == 4 || bFlag[1] == 1 ? kCmdDisabled : 0)) return call.state;
    if (pCurPov && pCurPov->flOrthoScale != 0 && flLastSelectedScale > 0) {
        const float f = flLastSelectedScale / pCurPov->flOrthoScale;
        pCurPov->flOrthoScale = flLastSelectedScale;
        pCurPov->flPanX *= f;
        pCurPov->flPanY *= f;
        if (bMimicAutoCadZoom) {
            const int cx = (rectDrawWin.left + rectDrawWin.right) / 2, cy = (rectDrawWin.top + rectDrawWin.bottom) / 2;
            pCurPov->flPanX += f * (cx - mouse.xs);
            pCurPov->flPanY += f * (cy - mouse.ys);
        }
    }
    XControl_Notify(113, 365, intptr_t(plat::FourCC("aech")), 0);
    return redraw(call);
}

int32_t noDisplay(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    bNoDisplay = 1;
    redrawDrawing(13);
    return acted(call);
}

int32_t followPointOfView(COMMANDCALL& call) {
    int32_t bits;
    if (bAutoScale == 1) {
        bits = kCmdDisabled;
    } else {
        const bool orthographic = iLastShow == 1 || iLastShow == 2 || iLastShow == 3 || iLastShow == 6 ||
                                  iLastShow == 7 || iLastShow == 8;
        bits = (bPovOrImage == 1 ? kCmdChecked : 0) | ((bPaperSpaceActive || orthographic) ? kCmdDisabled : 0);
    }
    if (Command_Gate(call, bits)) return call.state;
    bPovOrImage = 1;
    Model_Calcul(4, &rectDrawWin);
    redrawDrawing(6);
    return redraw(call);
}

int32_t depthFilter(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    DepthFilter_DialogMain(&flDepthFilterMinX, &flDepthFilterMaxX, &bDepthFilterOnX, &flDepthFilterMinY,
                           &flDepthFilterMaxY, &bDepthFilterOnY, &flDepthFilterMinZ, &flDepthFilterMaxZ,
                           &bDepthFilterOnZ);
    return acted(call);
}

// ---- Booleans.

int32_t booleanOptions(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    CSG_BooleanPolyOptions();
    return redraw(call);
}

}  // namespace

bool Command_DrawingAreaSize(uint32_t code) {
    if (code == plat::FourCC("SzOt") || code == plat::FourCC("RSIZ")) {
        DRAW_SetDesiredSize();
        return true;
    }
    for (int i = 1; i <= 10; ++i) {
        char text[5] = {'S', 'z', char('0' + i / 10), char('0' + i % 10), 0};
        if (code == plat::FourCCFromText(text)) {
            DRAW_SetThisSize(code);
            return true;
        }
    }
    return false;
}

void Command_InstallViewHandlers() {
    Command_SetHandler(317, zoomWindowMode);
    Command_SetHandler(319, panMode);
    Command_SetHandler(336, fastSteps);
    Command_SetHandler(337, perspectiveBoxes);
    for (int32_t id = 351; id <= 353; ++id) Command_SetHandler(id, cameraMode);
    Command_SetHandler(524, perspectiveMode);
    Command_SetHandler(527, standardPerspective);
    Command_SetHandler(322, fullScreen);
    Command_SetHandler(323, docked);
    Command_SetHandler(324, ownWindow);
    Command_SetHandler(333, fourViews);
    Command_SetHandler(635, background);
    Command_SetHandler(539, imageSize);
    Command_SetHandler(540, zoomSetup);
    Command_SetHandler(560, lensPresets);
    Command_SetHandler(520, wireframe);
    for (int32_t id = 521; id <= 523; ++id) Command_SetHandler(id, hiddenSurfaces);
    Command_SetHandler(646, wireframeFacets);
    Command_SetHandler(631, displayEngine);
    Command_SetHandler(881, engineSwitch);
    Command_SetHandler(867, relief);
    Command_SetHandler(880, booleanOptions);
    for (int32_t id = 516; id <= 518; ++id) Command_SetHandler(id, showEntities);
    Command_SetHandler(533, lastScale);
    Command_SetHandler(538, noDisplay);
    Command_SetHandler(625, followPointOfView);
    Command_SetHandler(636, depthFilter);
}

void Command_StartStopInteractivePerspective() {
    if (bFlag[0] == 0) {
        bInteractif = 1;
        bFlag[0] = 1;
        bFirstMove = 1;
        ++iInhibitCompositing;
        iRenduLevelSav = pCurPov ? pCurPov->iRenderType : 0;
        bDrawWithQuartzSav = bDrawWithQuartz;
        bDrawWithFastDrawSav = bDrawWithFastDraw;
        iBoxStyleSave = iBoxStyle;
        if (iRenduLevelSav == 11) {
            iBoxStyle = 0;
        } else if (iBoxStyle != 0) {
            if (pCurPov) pCurPov->iRenderType = 0;
            bDrawWithQuartz = 0;
            bDrawWithFastDraw = 1;
            if (iBoxStyle == 2) showOnlyBoxes();
        }
        iRenduLevelOfMode = pCurPov ? pCurPov->iRenderType : 0;
        // Where the user looks: the tool's prompt pane says what the mouse does now and how the mode ends.
        SBAR_Action(0x801000, 3, LS(2441), 0, &COLOR_TIPYELLOW, 0, nullptr);
        return;
    }
    bInteractif = 0;
    bFlag[0] = 0;
    if (iInhibitCompositing > 0) --iInhibitCompositing;
    if (pCurPov && pCurPov->iRenderType == iRenduLevelOfMode) pCurPov->iRenderType = iRenduLevelSav;
    SBAR_Action(0x801000, 3, LS(2443), 0, &COLOR_TIPYELLOW, 0, nullptr);
    bDrawWithQuartz = bDrawWithQuartzSav;
    bDrawWithFastDraw = bDrawWithFastDrawSav;
    if (iBoxStyle == 2) showLayersAgain();
    iBoxStyle = iBoxStyleSave;
}
