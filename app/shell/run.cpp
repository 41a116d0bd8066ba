// The start-up sequence: the application object, the menu bar from the bundle, the main window with its drawing
// window, the quit paths, then the event loop.
#include "shell/run.h"

#include <algorithm>
#include <string>

#include "platform/alerts.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "platform/media.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "drawing/drawwin.h"
#include "drawing/mouse.h"
#include "shell/globals.h"
#include "shell/prefs.h"
#include "shell/testhook.h"
#include "view/projection.h"
#include "view/undo.h"
#include "windowing/window.h"

namespace {

plat::Window* g_mainWindow = nullptr;
plat::Window* g_drawWindow = nullptr;
bool g_started = false;
std::string g_failure;  // why the start-up stopped, in the user's words

// The bundle's interface files, string tables and information keys: without them no dialog, menu or text would
// come up, so the program does not start.
bool bundleIsComplete() {
    for (const char* part : {"Info.json", "interface/VRKNibRes.ui", "strings/Localizable.strings"})
        if (plat::BundleResourcePath(part).empty()) {
            g_failure = "The application bundle is missing or incomplete (" + std::string(part) + " not found in " +
                        plat::BundlePath() + "). Reinstall vornik.";
            return false;
        }
    return true;
}

// Keeps the drawing window over the whole content of the main window.
plat::OSStatus onMainWindowEvent(plat::HandlerCall*, plat::Event& e, void*) {
    if (e.eventKind() == plat::kEventWindowClose) {
        Shell_RequestQuit();
        return plat::noErr;
    }
    if (e.eventKind() == plat::kEventWindowBoundsChanged && g_drawWindow) {
        plat::Rect c = plat::GetWindowContentBounds(g_mainWindow);
        plat::SetWindowContentBounds(g_drawWindow, plat::Rect{0, 0, c.width(), c.height()});
        rectDrawWin = MODELRECT{0, 0, int16_t(c.height()), int16_t(c.width())};
    }
    return plat::eventNotHandledErr;
}

plat::OSStatus onCommand(plat::HandlerCall*, plat::Event& e, void*) {
    uint32_t command = e.value<uint32_t>(plat::kParamDirectObject);
    if (command == plat::kCommandQuit) {
        Shell_RequestQuit();
        return plat::noErr;
    }
    return plat::eventNotHandledErr;
}

}  // namespace

plat::Window* Shell_MainWindow() { return g_mainWindow; }
plat::Window* Shell_DrawWindow() { return g_drawWindow; }

void Shell_RequestQuit() { plat::QuitApplicationEventLoop(0); }

int Shell_Startup(int argc, char** argv) {
    static int s_argc;
    s_argc = argc;
    if (!plat::InitApplication(s_argc, argv)) return 1;
    plat::LogLine("Run Vornik");
    if (!bundleIsComplete()) return 5;
    GLB_InitGlobals();
    Prefs_LoadAtStartUp();
    pUndoSystem = UNDO_New("UNDO.suite", "REDO.suite");
    if (!pUndoSystem) {
        plat::LogLine("The undo journals could not be created in " + plat::UndoFolder() + ".");
        return 4;
    }

    plat::Rect screen = plat::MainScreenAvailableBounds();
    int width = std::min(1280, screen.width()), height = std::min(860, screen.height());
    plat::Rect bounds{screen.left + (screen.width() - width) / 2, screen.top + (screen.height() - height) / 2, 0, 0};
    bounds.right = bounds.left + width;
    bounds.bottom = bounds.top + height;
    g_mainWindow = plat::CreateWindow(plat::WindowClass::Document, bounds, "vornik");
    if (!g_mainWindow) return 2;
    if (!plat::SetMenuBarFromInterface("VRKNibRes", "MenuBar", g_mainWindow)) {
        plat::LogLine("The menu bar could not be loaded from the bundle (" + plat::BundlePath() + ").");
        return 3;
    }
    plat::SetWindowTitle(g_mainWindow, "Untitled - vornik");
    plat::InstallEventHandler(plat::GetWindowEventTarget(g_mainWindow),
                              {{plat::kEventClassWindow, plat::kEventWindowClose},
                               {plat::kEventClassWindow, plat::kEventWindowBoundsChanged}},
                              onMainWindowEvent, nullptr);
    plat::InstallEventHandler(plat::ApplicationTarget(),
                              {{plat::kEventClassCommand, plat::kEventCommandProcess}}, onCommand, nullptr);
    plat::SetQuitRequestHandler(Shell_RequestQuit);

    plat::Rect content = plat::GetWindowContentBounds(g_mainWindow);
    DRAW_InstallMouseProcs();
    g_drawWindow = DRAW_Create(g_mainWindow, 0);
    hwndMain = g_mainWindow;
    hwndDraw = g_drawWindow;
    rectDrawWin = MODELRECT{0, 0, int16_t(content.height()), int16_t(content.width())};
    Model_SetWindowTitle();
    plat::ShowWindow(g_mainWindow);
    plat::LogLine("Main window shown");
    Shell_InstallTestHook();
    g_started = true;
    return 0;
}

void Shell_Shutdown() {
    if (!g_started) return;
    Prefs_SaveAtQuit(hwndMain);
    // The last step of quitting: the journals are emptied and deleted and the main window goes.
    GLB_CleanUp();
    g_mainWindow = g_drawWindow = nullptr;
    hwndDraw = nullptr;
    g_started = false;
    plat::ProcessPendingEvents();
    plat::ReleaseSounds();  // none may outlive the application object
}

int RunVornik(int argc, char** argv) {
    int failure = Shell_Startup(argc, argv);
    if (failure) {
        // The user sees why the program does not come up, not only the log.
        std::string text = "vornik could not start (code " + std::to_string(failure) + ").";
        if (!g_failure.empty()) text += " " + g_failure;
        plat::LogLine(text);
        if (plat::ApplicationIsReady()) {
            plat::AlertSpec alert;
            alert.kind = plat::AlertKind::Stop;
            alert.message = text;
            alert.explanation = "The log is in " + plat::StateFolder() + "/vornik.log.";
            alert.buttons = {"Quit"};
            plat::RunAlert(alert);
        }
        return failure;
    }
    int code = plat::RunApplicationEventLoop();
    Shell_Shutdown();
    plat::LogLine("Quit Vornik");
    return code;
}
