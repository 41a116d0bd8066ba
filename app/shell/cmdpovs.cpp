// The point-of-view commands: a saved point of view by index, a static camera, and the point-of-view items of
// the menus.
#include "shell/cmdpovs.h"

#include "display/scene.h"
#include "display/view3d.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "managers/objectmanager.h"
#include "platform/events.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "view/zoom.h"
#include "viewpoints/povarray.h"
#include "viewpoints/povlist.h"
#include "viewpoints/povnum.h"
#include "display/settings.h"
#include "documents/filestate.h"
#include "windowing/messages.h"

namespace {

constexpr uint32_t kPresentationBit = 1u << 22;
constexpr int32_t kPovCombo = 769;

int32_t acted(COMMANDCALL& call) { return Command_Finish(call, CommandOutcome::Acted); }

void redrawDrawing(int flags) {
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, flags);
}

void fitInset() {
    MODELRECT r = rectDrawWin;
    r.left += 50, r.top += 50, r.right -= 50, r.bottom -= 50;
    Model_FitInWindow(&r, 0);
    redrawDrawing(6);
}

// 11000 to 11999: saved point of view p2 made current.
int32_t showSavedPov(COMMANDCALL& call) {
    if (bPaperSpaceActive) return 0;
    if (Command_Gate(call, 0)) return call.state;
    if (!Command_IsValid(580)) return 0;
    const int index = int(call.p2);
    if (index < 0 || index >= iNbPov()) {  // a posted or replayed index that names no point of view
        Command_Refuse();
        return call.state | kCmdDisabled;
    }
    POV& pov = pPov[size_t(index)].pov;
    const bool presentation =
        (plat::CurrentModifiers() & plat::kModOption) != 0 || (pov.dwFlags & kPresentationBit) != 0;
    const uint8_t autoScale = bAutoScale, povOrImage = bPovOrImage;
    if (bAutoScale == 1) bAutoScale = 0, bPovOrImage = 1;
    if (hwndDraw) Tavrel_DrawableGoingAway(&tvScene);
    const int32_t mode = pov.iWindowMode;
    if (presentation) pov.iWindowMode = DRAWMODE_FULLSCREEN;
    Pov_MakeSavedCurrent(index);
    Pov_UpdateInterfaceWithPOV(*pCurPov);
    if (presentation) pov.iWindowMode = mode;
    if (autoScale == 1 || (bExpandPresentations && presentation)) {
        bAutoScale = bPovOrImage = 1;
        fitInset();
    }
    bAutoScale = autoScale, bPovOrImage = povOrImage;
    bDisplayImage = 0;
    redrawDrawing(14);
    ObjectManager_ResetNeeded(0xFFFF);
    return acted(call);
}

// 16000: static camera p2 (1 to 4) shown.
int32_t showStaticCamera(COMMANDCALL& call) {
    if (Command_Gate(call, bPaperSpaceActive ? kCmdDisabled : 0)) return call.state;
    if (call.p2 >= 1 && call.p2 <= 4 && !StaticCam[call.p2 - 1].empty()) {
        Pov_ShowHyperPOV(StaticCam[call.p2 - 1]);
        redrawDrawing(14);
    }
    return acted(call);
}

// 526: the list window of the points of view shown or hidden (8000 in p2 only hides it).
int32_t togglePovList(COMMANDCALL& call) {
    if (Command_Gate(call, POVFOLDERS_IsVisible() ? kCmdChecked : 0)) return call.state;
    if (call.p2 == 8000 || POVFOLDERS_IsVisible()) POVFOLDERS_Off();
    else POVFOLDERS_On();
    return acted(call);
}

// 525: the camera of the current point of view typed by numbers; the eye follows from the polar values, and the
// view becomes the camera view.
int32_t cameraByValues(COMMANDCALL& call) {
    if (Command_Gate(call, bPaperSpaceActive ? kCmdDisabled : 0)) return call.state;
    if (!pCurPov || Povnum_DialogMain(pCurPov) != 1) return acted(call);
    Pov_Calcul(pCurPov, 47);
    Model_SetView(4);
    Tavrel_UpdateFromExternalCommand(4);
    File_FileNeedSave(1);
    redrawDrawing(14);
    return acted(call);
}

// 805: the facade of the first three selected nodes.
int32_t facadeView(COMMANDCALL& call) {
    if (Command_Gate(call, bPaperSpaceActive ? kCmdDisabled : 0)) return call.state;
    if (FACADE_SetView()) redrawDrawing(14);
    return acted(call);
}

}  // namespace

bool Command_PovMenuItem(uint32_t code, bool hasIndex, int32_t index, bool hasRunning, int32_t running) {
    if (!hasIndex || !hasRunning) return false;
    const bool saved = code == plat::FourCC("RPOV");
    Command_Post(saved ? 11000 : 16000, 0, uint32_t(index));
    XControl_Notify(109, kPovCombo, index + 1, running);
    return true;
}

void Command_InstallPovHandlers() {
    Command_SetRangeHandler(11000, 11999, showSavedPov);
    Command_SetRangeHandler(16000, 16000, showStaticCamera);
    Command_SetHandler(526, togglePovList);
    Command_SetHandler(525, cameraByValues);
    Command_SetHandler(805, facadeView);
}
