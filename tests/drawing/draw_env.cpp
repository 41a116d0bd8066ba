#include "draw_env.h"

#include "drawing/drawwin.h"
#include "platform/events.h"
#include "shell/run.h"
#include "windowing/dock.h"
#include "windowing/toolbar.h"

bool StartProgramAlone() {
    plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
    static char name[] = "vornik";
    static char* argv[] = {name, nullptr};
    if (Shell_Startup(1, argv) != 0) return false;
    XToolBar_DeleteAll();
    XResize_Resize();
    RunUntil([] { return plat::IsWindowVisible(hwndDraw) && rectDrawWin.right > 300; });
    // The start-up's first commands (the centred model, the standard perspective) run before a test sets its view.
    plat::ProcessPendingEvents();
    return rectDrawWin.right > 300 && rectDrawWin.bottom > 300;
}
