// The view and display commands: switches of what the current point of view shows, the axonometric and facade
// projections, the front and back clipping cleared, the four static cameras shown and stored, the preview image
// and the black or white background.
#include "shell/cmddisplay.h"

#include "display/lights/sources2.h"
#include "display/scene.h"
#include "display/settings.h"
#include "documents/povrecords.h"
#include "documents/filestate.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/fourviews.h"
#include "model/layer.h"
#include "panels/palette.h"
#include "sculpt/subdivtool.h"
#include "shell/cmdmesh.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "view/fold.h"
#include "view/projection.h"
#include "view/zoom.h"
#include "viewpoints/povarray.h"
#include "viewpoints/povcamera.h"
#include "viewpoints/povimage.h"
#include "viewpoints/povlist.h"
#include "viewpoints/povnum.h"
#include "windowing/messages.h"
#include "windowing/sound.h"
#include "windowing/toolbar.h"

namespace {

constexpr uint32_t kParallel = 1u << 12;
constexpr int32_t kPovCombo = 769;

void redrawDrawing(int flags) {
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, flags);
}

int32_t done(COMMANDCALL& call, bool redraw, bool repeat = false) {
    if (redraw) XToolBar_AllRedraw();
    return Command_Finish(call, CommandOutcome::Acted, repeat);
}

// A mesh tool's window is open: its commands would act on a mesh the tool holds.
bool toolsOpen() { return SUBDIV3D_DialogIsOpen(); }

int32_t paperGate() { return bPaperSpaceActive ? kCmdDisabled : 0; }

// A switch of the current point of view's flags: its bit, when it is disabled, whether the mark shows it set or
// clear, the redraw flags, whether it is remembered for repetition.
struct Switch {
    int32_t id;
    int bit;
    bool paper, modal, tools, markWhenClear;
    int redraw;
    bool repeat, toolbars;
};
const Switch kSwitches[] = {
    {787, 6, true, false, false, false, 6, false, true},     // working planes shown
    {788, 21, true, false, false, false, 6, false, true},    // projections shown
    {858, 30, false, false, false, true, 14, false, true},   // hidden parts
    {1074, 27, false, true, false, false, 6, true, false},   // dimensions drawn last
    {1177, 29, true, false, true, false, 14, true, true},    // the path-based drawing of this view
};

int32_t flagSwitch(COMMANDCALL& call) {
    const Switch* sw = nullptr;
    for (const Switch& s : kSwitches)
        if (s.id == call.id) sw = &s;
    if (!sw || !pCurPov) return 0;
    const bool set = (pCurPov->dwFlags >> sw->bit) & 1u;
    int32_t bits = 0;
    if ((sw->paper && bPaperSpaceActive) || (sw->modal && bFlag[5]) || (sw->tools && toolsOpen())) bits |= kCmdDisabled;
    if (set != sw->markWhenClear) bits |= kCmdChecked;
    if (Command_Gate(call, bits)) return call.state;
    pCurPov->dwFlags ^= 1u << sw->bit;
    redrawDrawing(sw->redraw);
    return done(call, sw->toolbars, sw->repeat);
}

// 729: the 3D view's cast shadows.
int32_t shadows(COMMANDCALL& call) {
    if (!pCurPov) return 0;
    if (Command_Gate(call, paperGate() | ((pCurPov->dwFlags & POV_SHADOWS) ? kCmdChecked : 0))) return call.state;
    pCurPov->dwFlags ^= POV_SHADOWS;
    Sources2_UpdateFromExternalCommand(1);
    Tavrel_UpdateFromExternalCommand(1);
    if (pCurPov->iRenderType == 11) {
        tvScene.built = 0;
        redrawDrawing(14);
    }
    return done(call, true);
}

// 866: the third coordinate kept in the plane views.
int32_t blockThird(COMMANDCALL& call) {
    if (Command_Gate(call, paperGate() | (bBlockZinOrthoView ? kCmdChecked : 0))) return call.state;
    bBlockZinOrthoView = bBlockZinOrthoView ? 0 : 1;
    return done(call, true);
}

// 863: the path-based drawing or the fast pixel drawing.
int32_t drawingBackEnd(COMMANDCALL& call) {
    if (Command_Gate(call, bDrawWithQuartz ? kCmdChecked : 0)) return call.state;
    const uint8_t quartz = bDrawWithQuartz;
    bDrawWithFastDraw = bDrawWithFastDraw ? 0 : 1;
    bDrawWithQuartz = quartz ? 0 : 1;
    redrawDrawing(6);
    return done(call, true);
}

// The mark of 804 and 805: the single camera view in parallel projection.
int32_t parallelMark() {
    return bFlag[1] == 0 && iLastShow == 4 && pCurPov && (pCurPov->dwFlags & kParallel) ? kCmdChecked : 0;
}

// 804: the axonometric view, the camera in parallel projection.
int32_t axonometric(COMMANDCALL& call) {
    if (Command_Gate(call, paperGate() | parallelMark())) return call.state;
    if (!pCurPov) return 0;
    const bool already = !Model_IsOrthoView(iLastShow) && (pCurPov->dwFlags & kParallel);
    if (bFlag[1] == 1) FourViews_Destroy();
    pCurPov->dwFlags |= kParallel;
    tvScene.axonometric = 1;
    Tavrel_UpdateFromExternalCommand(4096);
    Model_SetView(4);
    return done(call, !already);
}

// 805: the facade of the first three selected nodes.
int32_t facade(COMMANDCALL& call) {
    if (Command_Gate(call, paperGate() | parallelMark())) return call.state;
    if (bFlag[1] == 1) FourViews_Destroy();
    tvScene.axonometric = 1;
    Tavrel_UpdateFromExternalCommand(4096);
    if (FACADE_SetView()) {
        File_FileNeedSave(1);
        redrawDrawing(14);
    }
    return done(call, true);
}

// 772: no front or back clipping.
int32_t noClipping(COMMANDCALL& call) {
    if (Command_Gate(call, paperGate())) return call.state;
    if (pCurPov) pCurPov->flFar = pCurPov->flNear = 0;
    Model_SetView(4);
    return done(call, false);
}

bool twoNodesInScope() {
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (pLayer[i] && LAY_Ok(pLayer[i]) && pLayer[i]->iNbNode >= 2) return true;
    return false;
}

// 1160: the plane view transposed.
bool perspectiveView() { return pCurPov && pCurPov->iViewKind == 4; }

int32_t transpose(COMMANDCALL& call) {
    // Not while a mesh tool's window works on the model: the nodes would turn under it.
    const bool off = bPaperSpaceActive || perspectiveView() || !twoNodesInScope();
    if (Command_Gate(call, Command_ToolsGate() | (off ? kCmdDisabled : 0))) return call.state;
    Model_TransposeOrthoView();
    redrawDrawing(14);
    return done(call, true, true);
}

// 883, 1206, 885 and 886: static camera 1 to 4 shown; a camera whose layers are all gone is released.
int32_t showCamera(COMMANDCALL& call) {
    if (Command_Gate(call, paperGate())) return call.state;
    const int k = call.id == 1206 ? 1 : int(call.id - 883);
    std::vector<uint8_t>& cam = StaticCam[size_t(k)];
    if (cam.size() < kHyperPovHeadSize) {
        Sound(11);
    } else {
        std::vector<uint32_t> layers;
        const size_t n = (cam.size() - kHyperPovHeadSize) / 4;
        bool any = false;
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* e = cam.data() + kHyperPovHeadSize + 4 * i;
            const uint32_t entry = uint32_t(e[0]) << 24 | uint32_t(e[1]) << 16 | uint32_t(e[2]) << 8 | e[3];
            if (LAY_GetPtr(int(entry & 0x0FFFFFFFu))) any = true;
        }
        if (!any) {
            cam.clear();
            Sound(11);
        } else {
            Pov_ShowHyperPOV(cam);
            if (pCurPov) Pov_UpdateInterfaceWithPOV(*pCurPov);
            redrawDrawing(14);
        }
    }
    XControl_Notify(XCN_COMBOSELECT, kPovCombo, k, k);
    return done(call, false);
}

// 887 to 890: the current view stored as static camera k.
int32_t storeCamera(COMMANDCALL& call) {
    if (Command_Gate(call, paperGate())) return call.state;
    const int k = int(call.id - 887);
    static const char* const kNames[4] = {"Cam1", "Cam2", "Cam3", "Cam4"};
    StaticCam[size_t(k)] = Pov_MakeHyperPOVfromCurrentPOV(kNames[k]);
    File_FileNeedSave(1);
    XControl_Notify(XCN_COMBOREFILL, kPovCombo, 0, 0);
    return done(call, false);
}

// 626: the current camera made into a camera object of the current layer, kept as a new point of view.
int32_t cameraObject(COMMANDCALL& call) {
    if (Command_Gate(call, paperGate() | (toolsOpen() ? kCmdDisabled : 0))) return call.state;
    if (!pCurPov || !pLayerCur) return 0;
    Pov_CreateCamera(pLayerCur, pCurPov, 0.1f * pCurPov->flDistance);
    File_FileNeedSave(1);
    POVFOLDERS_Refresh();
    XControl_Notify(XCN_COMBOREFILL, kPovCombo, 0, 0);
    redrawDrawing(14);
    return done(call, false);
}

// 1156: the preview image of the document made from the view.
int32_t previewImage(COMMANDCALL& call) {
    if (Command_Gate(call, hwndDraw ? 0 : kCmdDisabled)) return call.state;
    Pov_MakePreviewImage();
    return done(call, false, true);
}

// 1168, 1169: a plain black or white background.
int32_t background(COMMANDCALL& call) {
    if (Command_Gate(call, paperGate())) return call.state;
    if (pCurPov) {
        const PovLookEdit edit;
        const RGBColor c = call.id == 1168 ? COLOR_BLACK : COLOR_WHITE;
        const int index = Palette_GetNearestPaletteIndex(hPalette ? hPalette : peMillion, &c);
        pCurPov->iBackType = 0;
        pCurPov->iBackColor = pCurPov->iBackColorB = index;
        tvScene.built = 0;
        redrawDrawing(14);
    }
    return done(call, false);
}

}  // namespace

void Command_InstallDisplayCommands() {
    for (const Switch& s : kSwitches) Command_SetHandler(s.id, flagSwitch);
    Command_SetHandler(729, shadows);
    Command_SetHandler(866, blockThird);
    Command_SetHandler(863, drawingBackEnd);
    Command_SetHandler(804, axonometric);
    Command_SetHandler(805, facade);
    Command_SetHandler(772, noClipping);
    Command_SetHandler(1160, transpose);
    // 884 is the reload of the favourite preferences, which keeps it: the second camera has 1206 (and the
    // points-of-view menu's command 16000).
    for (int32_t id : {883, 1206, 885, 886}) Command_SetHandler(id, showCamera);
    Command_SetRangeHandler(887, 890, storeCamera);
    Command_SetHandler(626, cameraObject);
    Command_SetHandler(1156, previewImage);
    Command_SetHandler(1168, background);
    Command_SetHandler(1169, background);
}

bool Display_GivesReasons(int32_t command) { return command == 1160; }

std::string Display_DisabledReason(int32_t command) {
    if (!Display_GivesReasons(command)) return {};
    if (const char* tool = Command_OpenToolWindow())
        return std::string("not while the ") + tool + " window is open: the model would turn under it; close that window first";
    if (bPaperSpaceActive) return "not in the layout editor: go back to the model first";
    if (perspectiveView()) return "not in a perspective: choose a top, front or side view in the View menu";
    if (!twoNodesInScope()) return "the layers shown hold fewer than two nodes: there is nothing to turn";
    return {};
}
