// The application's and the main window's events.
#include "shell/appevents.h"
#include "display/displaycmds.h"
#include "panels/commands.h"
#include "shell/cmdsettings.h"
#include "panels/userscale.h"
#include "panels/notebook.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "viewpoints/layoutedit.h"
#include "viewpoints/povarray.h"
#include "viewpoints/povmenu.h"
#include "windowing/toolbar.h"
#include "documents/fileclass.h"
#include "documents/filecmds.h"
#include "documents/filemerge.h"
#include "drawing/drawwin.h"
#include "interactive/drawtools.h"
#include "interactive/primtools.h"
#include "interactive/booltools.h"
#include "interactive/seltools.h"
#include "interactive/dimtools.h"
#include "interactive/constools.h"
#include "interactive/viewtools.h"
#include "drawing/snapbar.h"
#include "drawing/stamp.h"
#include "interactive/script.h"
#include "interactive/tools.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "shell/accel.h"
#include "windowing/statusbar.h"
#include "shell/cmdcore.h"
#include "shell/cmddocs.h"
#include "shell/cmddims.h"
#include "shell/cmdmesh.h"
#include "shell/cmdoptions.h"
#include "shell/cmdfacets.h"
#include "shell/cmdpovs.h"
#include "shell/cmddisplay.h"
#include "shell/cmdlayouts.h"
#include "shell/cmdprint.h"
#include "shell/cmdselops.h"
#include "shell/cmdview.h"
#include "drawing/hiddencmds.h"
#include "shell/command.h"
#include "shell/worksession.h"
#include "shell/operators.h"
#include "shell/help.h"
#include "shell/crash.h"
#include "shell/globals.h"
#include "viewpoints/pov.h"
#include "view/planemenu.h"
#include "view/projection.h"
#include "shell/menucodes.h"
#include "shell/menus.h"
#include "shell/run.h"
#include "platform/alerts.h"
#include "shell/stock.h"
#include "shell/update.h"
#include "managers/layerwin.h"
#include "managers/layermenu.h"
#include "managers/objectmanager.h"
#include "sculpt/sculpttool.h"
#include "windowing/environment.h"
#include "windowing/interface.h"
#include "windowing/messages.h"
#include "windowing/strings.h"
#include "dimensions/cotpalette.h"
#include "dimensions/cotstylefile.h"
#include "managers/imagepoolwin.h"

uint8_t bApplicationOK = 0;
uint8_t bApplicationIsActive = 0;
uint8_t bOdocPending = 0;
std::string qstr_buf;
uint32_t ostFileSignature = 0;

namespace {

std::vector<plat::HandlerRef> g_handlers;
int g_openRequests = 0;
std::string g_lastOpen;
// A name refused before the main window was up: the user is told once it is.
std::string g_refusedAtStart;

constexpr uint32_t code(const char (&s)[5]) { return plat::FourCC(s); }

// The toggle command of a dialog bar: code 100 (the bar closed itself) or 117 (open or toggle it).
int32_t barToggleCommand(int32_t code, int32_t bar) {
    switch (bar) {
        case 1001: return 386;
        case 1101: return 367;
        case 1201: return 320;
        case 1301: return 467;
        case 1401: return 361;
        case 1501: return 350;
        case 1601: return 629;
        case 1701: return 710;
        case 1702: return 730;
        case 1703: return 720;
        case 1705: return 587;
        case 1706: return 786;
        default: break;
    }
    if (code == XCN_BARTOGGLE) {
        switch (bar) {
            case 1704: return 632;
            case 1707: return 526;
            case 1708: return 514;
            case 1709: return 897;
            default: break;
        }
    }
    return 368;
}

plat::OSStatus mainWindowHandler(plat::HandlerCall*, plat::Event& e, void*) {
    CommandMessage m;
    if (GetCommandMessage(e, &m)) {
        // Messages sent to the main window: the toolkit's notifications, else commands.
        if (m.id == WM_XCONTROLNOTIFY) {
            const auto* n = reinterpret_cast<const CTRLNOTIFY*>(uintptr_t(m.param));
            return n && Main_OnNotify(hwndMain, *n) ? plat::noErr : plat::eventNotHandledErr;
        }
        Command_OnCommand(hwndMain, int32_t(m.id), uint32_t(m.param), uint32_t(m.value));
        return plat::noErr;
    }
    if (e.eventClass() != plat::kEventClassWindow) return plat::eventNotHandledErr;
    if (e.eventKind() == plat::kEventWindowClose) {
        // The close box quits as Quit does: the question about unsaved changes first, and nothing ends when it is
        // cancelled.
        plat::LogLine("Main window closed");
        Main_HandleQuitApplication();
        return plat::noErr;
    }
    if (e.eventKind() == plat::kEventWindowBoundsChanged) Shell_LayOutDrawWindow();
    return plat::eventNotHandledErr;
}

// Keyboard accelerators of the commands that no menu item carries: a key the table binds runs its command on the
// next turn of the loop, unless a modal dialog is up or a text field has the focus (only 802 and 803 pass then).
plat::OSStatus keyHandler(plat::HandlerCall*, plat::Event& e, void*) {
    uint32_t cap = 0, nativeKey = 0, mods = 0;
    e.get(plat::kParamKeyCap, cap);
    e.get(plat::kParamKeyCode, nativeKey);
    e.get(plat::kParamKeyModifiers, mods);
    if (cap == 0) return plat::eventNotHandledErr;
    bool plain = false;
    int index = Accelerator_IsAnAccelerator(int32_t(nativeKey), Accelerator_KeyCapOf(cap), mods, &plain);
    // Backspace that no command has does what Delete does, as on the keyboards whose delete key is Backspace.
    if (index < 0 && Accelerator_KeyCapOf(cap) == 8) index = Accelerator_IsAnAccelerator(-1, 127, mods, &plain);
    if (bFlag[5] == 1) return plat::eventNotHandledErr;
    plat::Control* focus = plat::GetKeyboardFocus(hwndMain);
    const bool typing = focus && (plat::GetControlKind(focus) == plat::ControlKind::Edit ||
                                  plat::GetControlKind(focus) == plat::ControlKind::TextArea);
    if (index < 0) {
        // A value typed with no field to take it does nothing: the status bar says where it should go.
        const uint32_t ch = Accelerator_KeyCapOf(cap);
        if (!typing && !(mods & (plat::kModCmd | plat::kModControl | plat::kModOption)) && ch > 32 && ch < 127)
            SBAR_Action(0x801000, 3, LS(2447), 0, &COLOR_TIPYELLOW, 0, nullptr);
        return plat::eventNotHandledErr;
    }
    int32_t id = pFunc[index].iId;
    // The key came to the main window: a text field of its own may hold the focus, not one of a floating bar
    // that happens to be first in the window order (the numeric-entry bar keeps its field focused while a tool
    // runs, and Escape and Return must still reach the tool).
    // Only a field that takes typing keeps the key: a button, pop-up or list of the window that Qt gave the focus
    // to when the window came back to the front (after a modal dialog, say) must not swallow Escape.
    if (focus) {
        if (typing && id != 802 && id != 803) return plat::eventNotHandledErr;
        plat::SetKeyboardFocus(hwndMain, nullptr);
    }
    // What the key did, where the user can see it: its words and its command's name.
    // (Return and Escape steer the tool, whose prompt and results stay.)
    if (pAccel && pFunc[index].szName[0] && id != 571 && id != 572) {
        const std::string said = std::string(LS(2446)) + " " + Accelerator_KeyToWords(pAccel[index]) + ": " +
                                 pFunc[index].szName;
        SBAR_Action(0x801000, 2, said.c_str(), 0, &COLOR_TIPYELLOW, 0, nullptr);
    }
    Command_Post(id);
    return plat::noErr;
}

// MZLT kind 3: a code without an identifier is one of the special codes.
plat::OSStatus commandCode(uint32_t c, uint32_t p1, uint32_t p2) {
    int32_t id = Main_ConvertCommandToID(c);
    if (id != -1) {
        Command_OnCommand(hwndMain, id, p1, p2);
        return plat::noErr;
    }
    if (c == code("Updt")) {
        Update_Check();
        return plat::noErr;
    }
    plat::LogLine("Posted code '" + plat::FourCCText(c) + "' not handled");
    return plat::eventNotHandledErr;
}

plat::OSStatus applicationHandler(plat::HandlerCall*, plat::Event& e, void*) {
    uint32_t cls = e.eventClass(), kind = e.eventKind();
    if (cls == kEventClassMZLT) {
        MessageParams p = GetMessageParams(e);
        if (kind == kMZLT_Command) {
            Command_OnCommand(hwndMain, int32_t(p.p1), p.p2, p.p3);
            return plat::noErr;
        }
        if (kind == kMZLT_CommandCode) return commandCode(p.p1, p.p2, p.p3);
        return plat::eventNotHandledErr;
    }
    if (cls == plat::kEventClassApplication) {
        // Activation follows the program in front, and the working session counts only the time in front.
        if (kind == plat::kEventAppActivated && bApplicationOK) {
            if (hwndDraw) plat::BringToFront(hwndDraw);
            bApplicationIsActive = 1;
            Session_ActivateWorkingSession(&CurrentWorkingSession);
            return plat::noErr;
        }
        if (kind == plat::kEventAppDeactivated && bApplicationOK && bApplicationIsActive) {
            bApplicationIsActive = 0;
            Session_SuspendWorkingSession(&CurrentWorkingSession);
            return plat::noErr;
        }
        return plat::eventNotHandledErr;
    }
    if (cls == plat::kEventClassCommand && kind == plat::kEventCommandProcess) {
        uint32_t c = 0, mods = 0;
        if (!e.get(plat::kParamDirectObject, c)) return plat::eventNotHandledErr;
        e.get(plat::kParamKeyModifiers, mods);
        MENUITEMVALUES values;
        values.hasIndex = e.get(plat::FourCC("INDX"), values.index);
        values.hasRunning = e.get(plat::FourCC("MIDX"), values.running);
        return Main_MenuCommand(c, mods, false, values) ? plat::noErr : plat::eventNotHandledErr;
    }
    if (cls == plat::kEventClassMenu) {
        int32_t id = 0;
        uint64_t ref = 0;
        e.get(plat::kParamMenuId, id);
        e.get(plat::kParamMenuRef, ref);
        auto* menu = reinterpret_cast<plat::Menu*>(uintptr_t(ref));
        if (id < 0 || !menu) return plat::eventNotHandledErr;
        switch (kind) {
            case plat::kEventMenuOpening:
                Main_OnMenuPopup(menu);
                return plat::noErr;
            case plat::kEventMenuEnableItems:
                Main_OnMenuEnableItems(menu, false);
                return bFlag[5] ? plat::noErr : plat::eventNotHandledErr;
            case plat::kEventMenuTargetItem: {
                uint32_t item = 0, c = 0;
                e.get(plat::kParamMenuItem, item);
                e.get(plat::kParamDirectObject, c);
                if (c) Main_OnMenuTargetItem(menu, int(item) + 1, c);
                return plat::noErr;
            }
            case plat::kEventMenuClosed:
                // Closed, the items' keys go to the dispatcher, which refuses a disabled command itself. (The
                // accelerator and preferences dialogs learn the highlighted command once they exist.)
                for (int i = 0; i < plat::MenuItemCount(menu); ++i) plat::EnableMenuItem(menu, i, true);
                return plat::noErr;
            default:
                return plat::eventNotHandledErr;
        }
    }
    return plat::eventNotHandledErr;
}

int32_t aboutHandler(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    Apropos_Apropos();
    return Command_Finish(call, CommandOutcome::Acted);
}

std::string lower(std::string s) {
    for (char& c : s) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return s;
}

}  // namespace

namespace {

// The menus the toolbars' combo buttons pop up.
int scaleMenu(plat::Menu* m) {
    AideNum_BuildMenu(m);
    return iNumCurScale - 1;
}
int dimensionScaleMenu(plat::Menu* m) {
    Cotation_Main_BuildMenu(m);
    return iNumCurDimScale;
}
int dimensionStyleMenu(plat::Menu* m) {
    for (const STYLEMENUITEM& item : CotationStyle_MenuLayout()) {
        const int at = plat::AppendMenuItem(m, item.text == "-" ? "-" : plat::MenuLiteral(item.text), item.command);
        if (item.text != "-" && item.command == 0) plat::EnableMenuItem(m, at, false);
    }
    return -1;
}
// The render types: each item runs its render-type command; the one in force is checked.
int renderTypeMenu(plat::Menu* m) {
    struct Kind { int32_t renderType; const char* code; const char* text; };
    static const Kind kinds[] = {{0, "wirf", "Wireframe"}, {1, "srap", "Hidden Surfaces: Fast Sort"},
                                 {2, "spai", "Hidden Surfaces: Painter"}, {3, "sbsp", "Hidden Surfaces: Partition"},
                                 {11, "opgl", "3D View"}};
    int current = -1;
    for (const Kind& k : kinds) {
        const int at = plat::AppendMenuItem(m, k.text, plat::FourCCFromText(k.code));
        if (pCurPov && pCurPov->iRenderType == k.renderType) {
            plat::CheckMenuItem(m, at, true);
            current = at;
        }
    }
    return current;
}
// The points of view: their items make the chosen one current by their own command.
int povMenu(plat::Menu* m) { return PovMenu_BuildComboMenu(m, false); }
// On the desk, the static cameras first.
int povDeskMenu(plat::Menu* m) { return PovMenu_BuildComboMenu(m, true); }

// The render-type combos show the render type in force (their items run the commands). That is the one the menu
// checks, whatever value they are told: the type changes in many places (modes, the layout editor, scripts) that
// tell no combo.
bool renderTypeNotify(const CTRLNOTIFY& n) {
    if (n.code != XCN_COMBOSETVALUE) return n.code == XCN_COMBOCREATE || n.code == XCN_COMBOMEASURE;
    XControl_ShowComboValue(kComboMenuRenderTypes, 0);
    return true;
}

}  // namespace

void Main_InstallComboMenus() {
    XToolBar_SetComboMenu(335, kComboMenuRenderTypes, renderTypeMenu, false);
    XToolBar_SetComboMenu(365, kComboMenuScales, scaleMenu, true);
    XToolBar_SetComboMenu(607, kComboMenuDimScales, dimensionScaleMenu, true);
    XToolBar_SetComboMenu(615, kComboMenuDimStyles, dimensionStyleMenu, true);
    XToolBar_SetComboMenu(769, kComboMenuPovs, povMenu, false, povDeskMenu);
    XToolBar_SetComboMenu(387, kComboMenuLayers, LAY_ComboMenu, true);
    XToolBar_SetComboMenu(779, kComboMenuLayouts, PaperSpace_ComboMenu, false);
    XToolBar_SetComboMenu(363, kComboMenuPlanes, PlaneMenu_FillPlanes, true);
    XToolBar_SetComboMenu(364, kComboMenuProjections, PlaneMenu_FillProjections, true);
    XToolBar_SetComboMenu(366, kComboMenuEnvironments, Environement_ComboMenu, true);
}

bool Main_OnNotify(HWND window, const CTRLNOTIFY& n) {
    switch (n.code) {
        case XCN_BARCLOSED:
            SendMessage(window, uint32_t(barToggleCommand(n.code, n.id)), 0, 8000);
            return true;
        case XCN_BARTOGGLE:
            SendMessage(window, uint32_t(barToggleCommand(n.code, n.id)), 0, 8001);
            return true;
        case XCN_MAINSIZE:
            Main_OnSize(window, int(n.id), int(n.extra));
            return true;
        default:
            if (n.id == 365) return AideNum_ComboNotify(n);  // the drawing-scale combos
            if (n.id == 607) return Cotation_Main_ComboNotify(n);  // the dimension-scale combos
            if (n.id == 615) return CotationStyle_ComboNotify(n);  // the dimension-style combos
            if (n.id == 387) return LAY_ComboNotify(n);  // the layer combos
            if (n.id == 769) return Povlist_ComboNotify(n);  // the point-of-view combos
            if (n.id == 779) return PaperSpace_ComboNotify(n);  // the layout combos
            if (n.id == 335) return renderTypeNotify(n);  // the render-type combos
            if (n.id == 363) return Plan_ComboNotify(n);  // the working-plane combos
            if (n.id == 364) return Proj_ComboNotify(n);  // the projection combos
            if (n.id == 366) return Environement_ComboNotify(n);  // the environment combos
            // Button states, owner drawing, tooltips and combos come with the toolbars and their owners.
            return false;
    }
}

void Main_OnSize(HWND, int width, int height) {
    if (!hwndDraw || !hwndMain || !pCurPov) return;
    if (pCurPov->iWindowMode == 323 || pCurPov->iWindowMode == 324) {
        // The free client area (the docks are not built yet: the whole content), the drawing window inside it.
        plat::Rect free{0, 0, width, height};
        if (pCurPov->iWindowMode == 324) {
            plat::Rect d = plat::GetWindowContentBounds(hwndDraw);
            d.left = std::max(d.left, free.left), d.top = std::max(d.top, free.top);
            d.right = std::min(d.right, free.right), d.bottom = std::min(d.bottom, free.bottom);
            plat::SetWindowContentBounds(hwndDraw, d);
        } else {
            plat::SetWindowContentBounds(hwndDraw, free);
        }
        plat::Rect c = plat::GetWindowContentBounds(hwndDraw);
        rectDrawWin = MODELRECT{0, 0, int16_t(c.height()), int16_t(c.width())};
    }
}

uint32_t Main_DocumentType(const std::string& path) {
    // Only plain files: a path from another launch never makes the program wait on a pipe or a device.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return 0;
    size_t dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : lower(path.substr(dot + 1));
    if (ext == "nbook") return code("NOPA");
    // Any document Open can read, recognised by the same content probe.
    FSRef ref{};
    if (path.size() >= sizeof ref.path) return 0;
    std::snprintf(ref.path, sizeof ref.path, "%s", path.c_str());
    return File_ProbeKind(&ref);
}

int Main_OpenRequestCount() { return g_openRequests; }
const std::string& Main_LastOpenRequest() { return g_lastOpen; }

namespace {

std::string g_missing;  // a document asked for that does not exist, told once the program has started

void tellMissing() {
    if (g_missing.empty()) return;
    const std::string path = g_missing;
    g_missing.clear();
    const size_t slash = path.rfind('/');
    plat::AlertSpec alert;
    alert.kind = plat::AlertKind::Caution;
    alert.message = "\u201c" + plat::PathDisplayText(slash == std::string::npos ? path : path.substr(slash + 1)) +
                    "\u201d cannot be found.";
    alert.explanation = "There is no file at " + plat::PathDisplayText(path) +
                        ". Check its name and folder, then open it with Open\u2026";
    alert.buttons = {"OK"};
    alert.owner = hwndMain;
    alert.centerOnOwner = hwndMain != nullptr;
    plat::RunAlert(alert);
}

}  // namespace

bool Main_HandleOpenDocuments(const std::vector<std::string>& paths) {
    if (paths.empty()) return false;
    const std::string& path = paths.front();  // only the first document of a request
    uint32_t type = Main_DocumentType(path);
    if (!type) {
        plat::LogLine("Not a vornik document: " + path);
        // Told in the running program's window: a later launch has already gone, and at start-up the window is
        // not up yet. A name that names no file is told as such.
        const bool missing = File_NamesNothing(path);  // a loop of links is there, and told as such
        if (missing)
            g_missing = path;
        if (bApplicationOK && missing)
            tellMissing();
        else if (bApplicationOK)  // told as the way it would have come in: merged into a document of a name of its own
            File_NotADocumentAlert(path, std::strcmp(szCurFileName, LS(3)) != 0 ? "merged" : "opened");
        else if (!missing)
            g_refusedAtStart = path;
        return false;
    }
    // A notebook file goes into the notebook: in place of the shown pane at start-up, after its text later.
    if (type == code("NOPA")) {
        plat::LogLine("Notebook opening request for " + path);
        if (NoteBook_LoadPath(path, !bApplicationOK)) NoteBook_On();
        return true;
    }
    ostFileSignature = type;
    plat::LogLine("Started with Document opening request '" + plat::FourCCText(type) + "'");
    qstr_buf = path;
    if (!bApplicationOK) {
        plat::LogLine("Delaying opening of " + path + " ('" + plat::FourCCText(type) + "')");
        bOdocPending = 1;
        return true;
    }
    ++g_openRequests;
    g_lastOpen = path;
    // The open document's own file is told as open already; another document, when the open one has a name of its
    // own, comes in through the merge dialog; an untitled one is replaced by it (after the save question).
    bOdocPending = 0;
    plat::LogLine("Open request for " + path);
    FSRef ref{};
    if (path.size() < sizeof ref.path) {
        std::snprintf(ref.path, sizeof ref.path, "%s", path.c_str());
        SCULPT3D_LeaveMeshPalettes();
        if (!File_TellIfAlreadyOpen(path)) {
            if (std::strcmp(szCurFileName, LS(3)) != 0)
                File_Merge(&ref);
            else if (File_SaveAsNeeded(0) == 1)
                File_Open(0, &ref);
        }
    }
    bOdocPending = 0;
    return true;
}

void Main_OpenPendingDocument() {
    tellMissing();
    if (!g_refusedAtStart.empty()) {
        const std::string refused = std::move(g_refusedAtStart);
        g_refusedAtStart.clear();
        File_NotADocumentAlert(refused);
    }
    if (!bOdocPending) return;
    plat::LogLine("Odoc Pending - Type '" + plat::FourCCText(ostFileSignature) + "' File: " + qstr_buf + " )");
    bool ok = bApplicationOK;
    bApplicationOK = 1;
    const std::string pending = qstr_buf;
    Main_HandleOpenDocuments({pending});
    bApplicationOK = ok;
}

void Main_HandleQuitApplication() {
    ForwardMessage(HWND_APPLICATION, kEventClassMZLT, kMZLT_Command, 504, 0, 0);
}

void Main_HandleOpenApplication() {
    if (hwndMain) plat::BringToFront(hwndMain);
}

bool MAIN_InstallMainWindow() {
    plat::Rect screen = plat::MainScreenAvailableBounds();
    int width = std::min(1280, screen.width()), height = std::min(860, screen.height());
    plat::Rect bounds{screen.left + (screen.width() - width) / 2, screen.top + (screen.height() - height) / 2, 0, 0};
    bounds.right = bounds.left + width;
    bounds.bottom = bounds.top + height;
    hwndMain = plat::CreateWindow(plat::WindowClass::Document, bounds, "Vornik");
    if (!hwndMain) return false;
    // Toolbars, bars, palettes and dialogs belong to it: a window manager keeps them above it.
    plat::SetMainWindow(hwndMain);
    // The window's descriptor (freed with the window): SendMessage to it calls its handler directly.
    DbInfoBar descriptor;
    descriptor.pfnEvent = mainWindowHandler;
    descriptor.lUserData = uintptr_t(hwndMain);
    SetWindowDescriptor(hwndMain, DbInfoBar_Copy(&descriptor));
    g_handlers.push_back(plat::InstallEventHandler(plat::GetWindowEventTarget(hwndMain),
                                                   {{plat::kEventClassWindow, plat::kEventWindowClose},
                                                    {plat::kEventClassWindow, plat::kEventWindowBoundsChanged}},
                                                   mainWindowHandler, nullptr));
    g_handlers.push_back(plat::InstallEventHandler(plat::GetWindowEventTarget(hwndMain),
                                                   {{plat::kEventClassKeyboard, plat::kEventRawKeyDown}}, keyHandler,
                                                   nullptr));
    Main_InstallApplicationHandler();
    plat::SetQuitRequestHandler(Shell_SystemQuit);
    plat::SetSessionEndingHandler(Shell_SessionEnding);
    plat::SetAbruptEndHandler(Shell_KeepWorkAtAbruptEnd);
    return true;
}

void Main_InstallApplicationHandler() {
    g_handlers.push_back(plat::InstallEventHandler(
        plat::ApplicationTarget(),
        {{plat::kEventClassCommand, plat::kEventCommandProcess},
         {plat::kEventClassApplication, plat::kEventAppActivated},
         {plat::kEventClassApplication, plat::kEventAppDeactivated},
         {plat::kEventClassMenu, plat::kEventMenuOpening},
         {plat::kEventClassMenu, plat::kEventMenuClosed},
         {plat::kEventClassMenu, plat::kEventMenuTargetItem},
         {plat::kEventClassMenu, plat::kEventMenuEnableItems},
         {kEventClassMZLT, kMZLT_Command},
         {kEventClassMZLT, kMZLT_CommandCode}},
        applicationHandler, nullptr));
    Command_InstallCoreHandlers();
    Command_InstallDocumentHandlers();  // quit (504) with the save question among them
    Command_InstallPovHandlers();
    Command_InstallDisplayCommands();
    Main_InstallComboMenus();
    Command_InstallViewHandlers();
    Command_InstallDimensionHandlers();
    Command_InstallFacetHandlers();
    Command_InstallMeshHandlers();
    Command_InstallPrintHandlers();
    Command_InstallLayoutHandlers();
    Command_InstallSelectionOperationHandlers();
    Command_InstallPanelHandlers();
    Command_InstallHiddenHandlers();
    Interactive_InstallHandlers();
    Interactive_ScripInitAll();
    DrawTools_Install();
    PrimTools_Install();
    ConsTools_Install();
    ViewTools_Install();
    BoolTools_Install();
    SelTools_Install();
    DimTools_Install();
    Command_InstallSettingsHandlers();
    Command_InstallOptionHandlers();
    INTF_InstallCommands();  // status bar, decoration, dialog bars and environments
    MatchBox_Install();      // the snap options bar and the snap commands
    Stamp_Install();         // the stamp navigator
    Display_InstallCommands();  // display settings, light sources, sun study
    Command_InstallWorkSessionHandlers();
    Command_InstallOperatorHandlers();
    Command_InstallHelpHandlers();
    Command_InstallCrashHandlers();
    LAY_InstallWindow();     // the layer window and the layer commands
    ObjectManager_Install(); // the object manager, its object and library commands
    ImagePool_InstallWindow();  // the image pool window and the desk commands
    Command_SetHandler(537, aboutHandler);
}

void MAIN_RemoveHandlers() {
    for (plat::HandlerRef h : g_handlers) plat::RemoveEventHandler(h);
    g_handlers.clear();
    plat::SetQuitRequestHandler({});
    plat::SetSessionEndingHandler({});
    plat::SetAbruptEndHandler({});
}
