// The start-up sequence: every subsystem comes up in a fixed order, each step either succeeding or giving the
// failure code that main shows; then the event loop runs until the user quits.
#include "panels/notebook.h"
#include "shell/run.h"

#include "meshlib/nusko.h"
#include "panels/aidenum.h"
#include "panels/dimfonts.h"
#include "panels/grid.h"
#include "shell/metrics.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <thread>
#include <limits>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/instance.h"
#include "platform/interface.h"
#include "platform/media.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/tracking.h"
#include "platform/windows.h"
#include "display/scene.h"
#include "display/view3d.h"
#include "documents/autosave.h"
#include "documents/filecmds.h"
#include "documents/recovery.h"
#include "drawing/drawwin.h"
#include "drawing/fastline.h"
#include "drawing/mouse.h"
#include "drawing/overlay.h"
#include "model/heap.h"
#include "managers/layerwin.h"
#include "shell/accel.h"
#include "shell/appevents.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/menus.h"
#include "shell/prefs.h"
#include "shell/splash.h"
#include "shell/stock.h"
#include "shell/hookload.h"
#include "shell/worksession.h"
#include "shell/operators.h"
#include "shell/crash.h"
#include "platform/crashlog.h"
#include "view/projection.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "windowing/dialogbar.h"
#include "windowing/environment.h"
#include "windowing/interface.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/stddlg.h"
#include "windowing/strings.h"
#include "windowing/timers.h"
#include "windowing/toolbar.h"
#include "windowing/window.h"

namespace {

bool g_started = false;
// The waiting message over the drawing window while the last steps of the start-up run. Those take a few
// milliseconds unless a disk is slow to answer: the message comes up only once they have kept the user waiting.
class WaitingMessage {
public:
    void ShowWhenLong() {
        if (!box_ && plat::MonotonicSeconds() - since_ >= kShownAfter)
            box_ = MessageBlackBox(1, hwndDraw, LS800(356), ".......");
    }
    void Hide() {
        if (!box_) return;
        MessageBlackBox(0, box_, nullptr, nullptr);
        box_ = nullptr;
        // It is as large as the drawing window: its pixels go before a document is opened.
        plat::DeleteDisposedWindows();
    }

private:
    static constexpr double kShownAfter = 0.1;  // seconds
    double since_ = plat::MonotonicSeconds();
    HWND box_ = nullptr;
};
std::vector<std::string> g_documents;

std::string instanceSocket() { return plat::StateFolder() + "/instance.sock"; }

bool g_systemQuit = false;  // the run ends by the system's request: unsaved work is kept for the next start

// The documents named on the command line (options are left to the toolkit), as whole paths from the folder the
// program was started in, so that saving and the recent list keep the place of the file.
std::vector<std::string> documentsOf(int argc, char** argv) {
    std::vector<std::string> out;
    std::string cwd;
    if (char* here = ::getcwd(nullptr, 0)) {
        cwd = here;
        std::free(here);
    }
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') continue;
        std::string path = argv[i];
        if (path[0] != '/' && !cwd.empty()) {
            while (path.rfind("./", 0) == 0) path.erase(0, 2);
            path = (cwd == "/" ? "" : cwd) + "/" + path;
        }
        out.push_back(path);
    }
    return out;
}

bool initApplication(int argc, char** argv) {
    static int s_argc;
    s_argc = argc;
    return plat::InitApplication(s_argc, argv);
}

// Lets the queue run once between steps, so that the windows shown meanwhile are drawn.
void pump() { plat::ProcessPendingEvents(); }

std::string g_failure;

int fail(int code, const std::string& why) {
    plat::LogError(why);
    g_failure = why;
    return code;
}

// The bundle's interface files, string tables and information keys: without them no dialog, menu or text would
// come up, so the program does not start.
bool bundleIsComplete() {
    for (const char* part : {"Info.json", "interface/VRKNibRes.ui", "strings/Localizable.strings"})
        if (plat::BundleResourcePath(part).empty()) {
            fail(5, "The application bundle is missing or incomplete (" + std::string(part) + " not found in " +
                        plat::BundlePath() + "). Reinstall vornik.");
            return false;
        }
    return true;
}

}  // namespace

void Shell_RequestQuit() { plat::QuitApplicationEventLoop(0); }

void Shell_SystemQuit() {
    static bool ending = false;
    if (ending) return;
    // A save or a load in progress ends first: the copy is written from the whole document.
    if (bFlag[5] || bFileIsLoading) {
        plat::InstallTimer(0.2, 0, [](plat::TimerRef t, void*) {
            plat::RemoveTimer(t);
            Shell_SystemQuit();
        }, nullptr);
        return;
    }
    ending = true;
    plat::LogLine("Quit asked by the system");
    // Whatever is still open (a question, a dialog) must not hold the end of the session: the program ends in a
    // few seconds in any case.
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(10));
        plat::LogLine("Quit forced after 10 seconds");
        ::_exit(0);
    }).detach();
    g_systemQuit = true;
    if (File_NeedToBeSaved() == 1) File_WriteRecoveryCopy();
    File_SaveMRUtoPrefs();
    // The work kept, the quit goes the way of every quit from outside: the quit command, which asks nothing now.
    Main_HandleQuitApplication();
}

bool Shell_QuitAskedBySystem() { return g_systemQuit; }

void Shell_SessionEnding() {
    // A save or a load in progress writes its own file; the copy waits for the quit that follows.
    if (bFlag[5] || bFileIsLoading) return;
    plat::LogLine("The desktop session is ending");
    if (File_NeedToBeSaved() == 1) File_WriteRecoveryCopy();
    File_SaveMRUtoPrefs();
}

void Shell_KeepWorkAtAbruptEnd() {
    if (!g_started) return;
    g_started = false;
    plat::LogLine("The program is ended from under its loop (the display was lost)");
    const bool changed = File_NeedToBeSaved() == 1;
    // Halfway through a save or a load the document is not whole: the record keeps the last copy it names.
    if (changed && !bFlag[5] && !bFileIsLoading) File_WriteRecoveryCopy();
    Recovery_EndSession(changed);
    File_SaveMRUtoPrefs();
}

void Shell_LayOutDrawWindow() {
    if (!hwndMain || !hwndDraw) return;
    plat::Rect c = plat::GetWindowContentBounds(hwndMain);
    plat::SetWindowContentBounds(hwndDraw, plat::Rect{0, 0, c.width(), c.height()});
    rectDrawWin = MODELRECT{0, 0, int16_t(c.height()), int16_t(c.width())};
}

int Shell_Startup(int argc, char** argv) {
    Heap_MapLargeBlocksApart();
    if (!initApplication(argc, argv)) return 1;
    g_documents = documentsOf(argc, argv);
    bApplicationOK = 0;
    plat::LogLine("Run Vornik");
    if (!bundleIsComplete()) return 5;
    // The preferences' file is read on a thread of its own while the menu bar and the splash window are made.
    std::string prefs = szPrefFile;
    plat::BundleInfoString("Preferences", prefs);
    plat::PreparePrefs(prefs);
    plat::InstallCrashReports();
    // The menu bar of the interface file.
    if (!plat::SetMenuBarFromInterface("VRKNibRes", "MenuBar", nullptr))
        return fail(100, "The menu bar could not be loaded from the bundle (" + plat::BundlePath() + ").");
    // The splash window while start-up runs, unless the Option (Alt) key is held.
    if (!(plat::StartKeyModifiers() & plat::kModOption)) Init_SplashScreen(1, 2);
    pump();
    Shell_LoadTestHook();
    GLB_InitGlobals();
    pump();
    // The preferences (the favourites when the user chose them), then the unit and screen globals.
    // Without the favourites, the grid starts as the standard grid of the model unit.
    if (!Prefs_LoadAtStartUp()) Grille_SetStandardGrid(iWorldUnitCode);
    if (!bDrawWithQuartz && !bDrawWithFastDraw) bDrawWithFastDraw = 1;
    // The document's session table and the working session of the operator of the preferences.
    Session_NewDocument();
    pump();
    SetCursorArrow();
    InitCursors();
    pump();
    pUndoSystem = UNDO_New("UNDO.suite", "REDO.suite");
    if (!pUndoSystem) return fail(11, "The undo journals could not be created in " + plat::UndoFolder() + ".");
    pump();
    if (!Init_LoadStock()) return fail(13, Init_StockError());
    Accelerator_InitTable();
    pump();
    // The current point of view, drawn in plain 2D to begin with.
    if (pCurPov) {
        Pov_Calcul(pCurPov, 47);
        pCurPov->iRenderType = 0;
        pCurPov->dwFlags &= ~(0x20000000u | 0x40000000u);
    }
    if (!MAIN_InstallMainWindow()) return fail(2, "The main window could not be created.");
    // The menus show their keys once the interface is built (its accelerators, the user's own): they are closed
    // until then.
    plat::SetMenuBarFromInterface("VRKNibRes", "MenuBar", hwndMain);
    pump();

    // The drawing window.
    plat::Rect content = plat::GetWindowContentBounds(hwndMain);
    DRAW_InstallMouseProcs();
    hwndDraw = DRAW_Create(hwndMain, 0);
    rectDrawWin = MODELRECT{0, 0, int16_t(content.height()), int16_t(content.width())};
    // A screen added, removed or resized lays the main window out again on the usable part of the main screen.
    MyDraw_InstallDMProc();
    Model_SetWindowTitle();
    // The display engine's record; its OpenGL context and the driver wait until a 3D view is drawn.
    Tavrel_DeferContext(&tvScene);
    // Its pixels' pages are taken on a thread while the window manager puts it on the screen.
    plat::PrepareWindowBackingStore(hwndMain);
    plat::ShowWindow(hwndMain);
    pump();
    // The drawing is made while the window manager puts the main window on the screen: the first frame shows it.
    plat::DrawWindowContentAhead(hwndDraw);
    // The main window is on the screen before the interface is built: under a window manager its first frame
    // would otherwise wait for the whole build.
    plat::WaitForFirstFrame(0.25);
    // The toolbars' icons and the library that makes the dialog bars are readied on threads of their own while the
    // menus' items are made, the first frame shown.
    XToolBar_PrepareIconStock();
    plat::PrepareInterfaceLoader();
    // The menus' items, which the first frame does not show (their keys come with the interface).
    plat::FinishMenuBar();
    // The interface: docks, status bar, dialog bars and toolbars from the user's environment file. Their windows
    // are made with the display held, and the window manager takes them up together once they are all made (while
    // the splash fades) instead of keeping the start waiting on it window by window.
    bool built = false;
    {
        plat::DisplayHold hold(0.25);
        NoteBook_RestoreShownBars(false);  // the notebook does not come back by itself at every start
        built = INTF_InitInterface(hwndMain);
        NoteBook_RestoreShownBars(true);
    }
    if (!built) return fail(61, "The interface could not be built.");
    // The general notebook, with this run's date and time.
    NoteBook_LoadTheGeneralBook(&NoteBook);
    // The dimension fonts: the user's list, else the bundle's.
    CotationFonts_Init(&pDimFontData);
    if (!CotationFonts_LoadDimFonts(pDimFontData, 0)) CotationFonts_LoadDimFonts(pDimFontData, 1);

    Init_SplashScreen(0, 1, !g_documents.empty());
    WaitingMessage waiting;
    if (!bIgnoreAutoUpdate) SetTimer(hwndMain, 6, 2000);
    // The recent documents, and the autosave timer when the autosave is on.
    File_GetMRUFromPrefs();
    waiting.ShowWhenLong();
    // What the last run left: the record of its unsaved work, and the temporary files of saves it did not end.
    Recovery_BeginSession();
    waiting.ShowWhenLong();
    for (int i = 0; i < File_MRUCount(); ++i) {
        plat::RemoveStaleSaveFiles(File_MRUEntry(i)->path);
        waiting.ShowWhenLong();
    }
    File_InstallTimers();
    iAutoSaveCurIndex = 1;
    if (bAutoSave) SetTimer(hwndMain, 1, uint32_t(iAutoSaveEllapse > 0 ? iAutoSaveEllapse : 15) * 60000u);
    // A later launch hands its documents over.
    if (!plat::ListenForOtherInstances(instanceSocket(), [](const std::vector<std::string>& documents) {
            // The user who launched the program again sees it: its window comes to the front.
            if (hwndMain) plat::RestoreAndActivateWindow(hwndMain);
            Main_HandleOpenApplication();
            Main_HandleOpenDocuments(documents);
        }))
        plat::LogLine("Other launches cannot reach this instance (" + instanceSocket() + ").");
    waiting.ShowWhenLong();
    Main_HandleOpenDocuments(g_documents);
    waiting.Hide();
    // The first commands centre and propose the view of the new document the start-up made. They run as the loop's
    // first events (posted before the loop runs); a document named at launch
    // replaces that document before the loop runs, so they run at once, before it is opened: it keeps the view it
    // was saved in, as Open shows it.
    if (bOdocPending) {
        Command_OnCommand(hwndMain, 358, 0, 0);
        Command_OnCommand(hwndMain, 527, 0, 0);
    } else {
        Command_Post(358);
        Command_Post(527);
    }
    bApplicationOK = 1;
    plat::LogLine(std::string("Nusko ") + NkGetVersionString() + " is cooking...");
    // The program came to the front while it started: its time counts from now.
    if (plat::IsApplicationActive()) {
        bApplicationIsActive = 1;
        Session_ActivateWorkingSession(&CurrentWorkingSession);
    }
    // The bars restored from the last session come back where they were, but never over the menu bar or the
    // toolbars, nor off the screen (a smaller screen, a main window moved since).
    for (HWND w : XDialog_List()) XDialog_KeepClear(w);
    plat::LogLine("Main window shown");
    Shell_StartTestHook();
    Main_OpenPendingDocument();
    // The operator who works now, when the installation has several (as the loop's first event), then the crash
    // reports of earlier runs, once no window waits for an answer.
    OPERATORS_OnStart();
    plat::InstallTimer(0.5, 0.5, [](plat::TimerRef t, void*) {
        if (bFlag[5]) return;
        plat::RemoveTimer(t);
        Recovery_OfferAtStart();
        CRASH_OnStart();
    }, nullptr);
    // What the layer window's first repaint would otherwise load, made ready once the loop runs.
    LAY_PrewarmIconsWhenIdle();
    // The pointer's first moves over the drawing window sound its snaps: their player is readied a moment after the
    // loop runs, off the way to the first frame and the usable screen.
    plat::InstallTimer(0.1, 0.1, [](plat::TimerRef t, void*) {
        plat::RemoveTimer(t);
        plat::PrepareSounds();
    }, nullptr);
    g_started = true;
    return 0;
}

void Shell_Shutdown() {
    plat::StopListeningForOtherInstances();
    if (!g_started) return;
    // Asked by the system, the document's unsaved work stays offered, even when a question open meanwhile was
    // answered by the end of the loop.
    Recovery_EndSession(g_systemQuit && File_NeedToBeSaved() == 1);
    KillTimer(hwndMain, 6);
    NoteBook_SaveGeneral(&NoteBook);
    Environement_SaveWithUserName();
    Prefs_SaveAtQuit(hwndMain);
    CotationFonts_SaveDimFonts(pDimFontData);
    CotationFonts_Free(&pDimFontData);
    AideNum_Destroy();
    MAIN_RemoveHandlers();
    // The drawing window's overlay layers keep their contexts open while they live: they are closed before the
    // windows go with the main window.
    if (hwndDraw && OVERLAY_GetOverlayInfoPtr(hwndDraw)) OVERLAY_DisposeOverlayWindow(hwndDraw);
    Tavrel_ReleaseContext(&tvScene);
    // The toolbars float beside the main window and send it their notifications: they go with it (their
    // arrangement is saved).
    XToolBar_DeleteAll();
    // The drawing window goes before the main window, and with it the handler it keeps on the main window: left to
    // go with the main window, that handler would be removed again, freed, by the drawing window of a later start.
    DRAW_Dispose(hwndDraw, 1);
    // The last step of quitting: the journals are emptied and deleted and the main window goes.
    GLB_CleanUp();
    hwndDraw = nullptr;
    g_started = false;
    bApplicationOK = 0;
    plat::ProcessPendingEvents();
    plat::ReleaseSounds();  // none may outlive the application object
}

namespace {

// The words of `vornik --help` and `vornik --version`, written to standard output; true when an option asked for
// them (the program then ends there). Other options are the toolkit's ("-platform offscreen").
bool answeredAnOption(int argc, char** argv, int* status) {
    std::string name = "Vornik", version;
    plat::BundleInfoString("CFBundleName", name);
    if (!plat::BundleInfoString("CFBundleGetInfoString", version)) version = name;
    const std::string usage =
        "Usage: vornik [DOCUMENT...]\n"
        "       vornik --help | --version\n"
        "\n"
        + name + " models in 3D and draws plans. It opens each DOCUMENT given: a Vornik document, or a model of\n"
        "another kind that File > Open... reads, such as OBJ. Documents given while " + name + " runs go to the\n"
        "running program, which merges them into its open document.\n"
        "\n"
        "  --help      show this help and exit\n"
        "  --version   show the version and exit\n"
        "\n"
        "Settings: $XDG_CONFIG_HOME/vornik (~/.config/vornik); data: $XDG_DATA_HOME/vornik\n"
        "(~/.local/share/vornik); the log: $XDG_STATE_HOME/vornik/vornik.log (~/.local/state/vornik).\n";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") break;
        if (a == "--help" || a == "-h") {
            std::fputs(usage.c_str(), stdout);
            *status = 0;
            return true;
        }
        if (a == "--version") {
            std::printf("%s\n", version.c_str());
            *status = 0;
            return true;
        }
    }
    return false;
}

}  // namespace

int RunVornik(int argc, char** argv) {
    if (int status = 0; answeredAnOption(argc, argv, &status)) return status;
    // The splash's welcome picture and the menu bar are read while the application object is made.
    Splash_PrepareWelcome();
    plat::PrepareMenuBarFromInterface("VRKNibRes", "MenuBar");
    if (!initApplication(argc, argv)) return 1;
    if (plat::HandOverToRunningInstance(instanceSocket(), documentsOf(argc, argv))) {
        plat::LogLine("vornik runs already: the request went to it");
        plat::FinishStartWork();
        return 0;
    }
    // The fonts are readied while the splash window and the globals come up (every end below waits for them).
    plat::PrepareFontDatabase();
    plat::PrepareSessionBus();
    LAY_PrepareIconFont();
    int failure = Shell_Startup(argc, argv);
    if (hwndSplash) {
        plat::DisposeWindow(hwndSplash);
        hwndSplash = nullptr;
    }
    if (failure) {
        // Why, then the code.
        if (!g_failure.empty()) GeneralErrorText(g_failure);  // it may name a file, as written
        bFlag[5] = 1;
        int32_t value = failure;
        // The code is shown as the value of the one-value dialog, with no bound on it.
        StdDlg_DialogMain(-1, "Error while launching Vornik", "Error Code :", STDDLG_INT, &value, 0,
                          std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max());
        plat::LogError("Error while launching Vornik: code " + std::to_string(failure));
        plat::FinishStartWork();
        return failure;
    }
    int code = plat::RunApplicationEventLoop();
    Shell_Shutdown();
    plat::LogLine("Quit Vornik");
    plat::FinishStartWork();
    return code;
}
