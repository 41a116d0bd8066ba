#include "modelling/dialogrun.h"

#include <vector>

#include "drawing/drawwin.h"
#include "windowing/editfield.h"

ControlRef DialogRun_Control(const plat::Event& e)
{
    return reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
}

int DialogRun_Modal(HWND dialog, plat::HandlerProc handler, void* state, ControlRef focus, bool typing)
{
    if (hwndDraw)
        CenterDialog(dialog, hwndDraw);
    std::vector<plat::EventTypeSpec> events{{plat::kEventClassControl, plat::kEventControlHit}};
    if (typing)
        events.push_back({plat::kEventClassTextInput, plat::kEventTextInputUnicode});
    plat::InstallEventHandler(plat::GetWindowEventTarget(dialog), events, handler, state);
    if (focus)
        plat::SetKeyboardFocus(dialog, focus);
    const int result = UTIL_ShowModalDialog(dialog, true);
    UTIL_CloseModalDialog(dialog, true);
    return result == 1 ? 1 : 2;
}
