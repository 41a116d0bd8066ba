// The commands of the running tool: validate, cancel and resume.
#include "drawing/cursor.h"
#include "drawing/drawwin.h"
#include "drawing/mouse.h"
#include "interactive/script.h"
#include "shell/command.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/capture.h"

namespace {

// Both leave the wait: the capture is released and a wireframe render of the tool falls back to the drawing.
void leaveWait() {
    ReleaseCapture();
    if (pCurPov && pCurPov->iRenderType == 10) {
        pCurPov->iRenderType = 0;
        if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    }
}

int32_t cancelTool(COMMANDCALL& call) {
    if (Command_Gate(call, bInteractive ? 0 : kCmdDisabled)) return call.state;
    bUserAbort = 1;
    leaveWait();
    Interactive_ScriptAction(SCRIPT_ABORT);
    Command_Post(int32_t(kCommandResumeTool));
    Model_Calcul(1, &rectDrawWin);
    return Command_Finish(call, CommandOutcome::Acted);
}

int32_t validateTool(COMMANDCALL& call) {
    if (Command_Gate(call, bInteractive ? 0 : kCmdDisabled)) return call.state;
    leaveWait();
    Interactive_ScriptAction(SCRIPT_NEXT);
    Command_Post(int32_t(kCommandResumeTool));
    return Command_Finish(call, CommandOutcome::Acted);
}

int32_t resumeTool(COMMANDCALL& call) {
    if (Command_Gate(call, bInteractive ? 0 : kCmdDisabled)) return call.state;
    Interactive_ScriptAction(SCRIPT_RESUME);
    return Command_Finish(call, CommandOutcome::Acted);
}

}  // namespace

void Interactive_InstallHandlers() {
    pfnScriptIsNotCotationAdd = Interactive_IsCurrentScriptNotForCotationAdd;
    Command_SetHandler(kCommandValidateTool, validateTool);
    Command_SetHandler(kCommandCancelTool, cancelTool);
    Command_SetHandler(int32_t(kCommandResumeTool), resumeTool);
}
