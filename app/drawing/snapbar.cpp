/*
 * Runs the snap bar, whose buttons and commands edit the same settings: match, bClosestNode and
 * bCursOnGrid. A click arrives in MatchBox_WndProc and goes on to MatchBox_OnCommand by item
 * number; a command arrives in snapCommand and goes on to MatchBox_RespondToCommandID. Both change
 * the setting first and then set the check box from it, so the globals hold the state and commands
 * work with no bar on screen. The closest-node and grid buttons are posted as commands instead,
 * because closestOrGrid is where one excludes the other. MatchBox_Install has to run before
 * commands can reach this code.
 */
#include "drawing/snapbar.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "drawing/mouse.h"
#include "panels/grid.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "platform/userpanes.h"
#include "shell/accel.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell/stock.h"
#include "shell/variables.h"
#include "windowing/dialog.h"
#include "windowing/dialogbar.h"
#include "windowing/evaluator.h"
#include "windowing/interface.h"
#include "windowing/messages.h"
#include "windowing/strings.h"
#include "windowing/timers.h"
#include "windowing/tooltips.h"

// Code of the snap shown in item 9. The icon pane reads it when it paints, so a change made
// through MatchBox_DisplayActiveMatch also asks for the repaint.
int32_t iMatchCode = 0;
Rect rActiveMatch;

namespace {

constexpr int kExpand = 270;

// Icon buttons 30 to 47 act as the item they pair with.
constexpr int kPairs[][2] = {{30, 10}, {31, 11}, {32, 12}, {33, 13}, {34, 15}, {35, 14}, {36, 16}, {37, 17}, {38, 20},
                             {39, 21}, {40, 22}, {41, 23}, {42, 24}, {43, 25}, {44, 26}, {45, 27}, {46, 28}, {47, 29}};
// Tooltip numbers of the items, and the commands they stand for.
struct ItemTip {
    // A command of 0 means that the item has none, so its help text gets no key name.
    int item, tip;
    int32_t command;
};
constexpr ItemTip kTips[] = {{7, 329, 0},    {8, 330, 0},    {10, 345, 740}, {11, 346, 741}, {12, 332, 689},
                             {13, 331, 742}, {14, 334, 744}, {15, 333, 743}, {16, 335, 745}, {17, 343, 746},
                             {18, 337, 0},   {19, 338, 0},   {20, 336, 747}, {21, 347, 748}, {22, 339, 749},
                             {23, 340, 750}, {24, 344, 752}, {25, 341, 751}, {26, 342, 753}, {27, 350, 356},
                             {28, 348, 754}, {29, 349, 755}};
// The point-mode radios and their modes.
constexpr int kModeItems[6][2] = {{20, 1}, {21, 6}, {22, 2}, {23, 3}, {24, 5}, {25, 4}};

// Content rectangles of the bar's short and tall states. The one in use follows the window and the
// other is moved along with it; both are copied into the descriptor.
Rect g_collapsed, g_expanded;
// Value of the arrows control after the last change. A click reports only the new value, so this
// is what its direction is measured against.
int32_t g_lastArrows = 0;

uint8_t toggled(uint8_t v) { return v == 0 ? 1 : 0; }
int16_t on(uint8_t v) { return v == 1 ? 1 : 0; }

HWND bar() { return hwndMatchBoxDialogbar; }

void setCheck(int item, uint8_t value) {
    if (bar()) Button_SetCheck(bar(), item, on(value));
}

void redrawDrawing() {
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
}

void showModes() {
    if (!bar()) return;
    for (const auto& m : kModeItems) Button_SetCheck(bar(), m[0], match.iVectorMode == m[1] ? 1 : 0);
}

void paintMatchSize(plat::Control* c, plat::Context* ctx, void*) {
    plat::Rect b = plat::GetControlBounds(c);
    // The square reaches iAperture units from the centre on each side, so an aperture of 5 in a
    // pane 40 wide runs from 15 to 25.
    double cx = b.width() / 2.0, cy = b.height() / 2.0, a = match.iAperture;
    plat::SetFillColour(ctx, plat::Colour{0.93, 0.93, 0.93, 1});
    plat::FillRect(ctx, plat::RectF{0, 0, double(b.width()), double(b.height())});
    plat::SetLineWidth(ctx, 1);
    // The centre mark, white with a black shadow.
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
    plat::StrokeLine(ctx, cx - 1, cy + 2, cx + 2, cy + 2);
    plat::StrokeLine(ctx, cx + 2, cy - 1, cx + 2, cy + 2);
    plat::SetStrokeColour(ctx, plat::Colour{1, 1, 1, 1});
    plat::StrokeLine(ctx, cx - 2, cy + 1, cx + 1, cy + 1);
    plat::StrokeLine(ctx, cx + 1, cy - 2, cx + 1, cy + 1);
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
    plat::StrokeRect(ctx, plat::RectF{cx - a, cy - a, cx + a, cy + a});
    for (int off : {2, 4}) {
        plat::StrokeLine(ctx, cx - a - off, cy - a - off, cx + a - off, cy - a - off);
        plat::StrokeLine(ctx, cx - a - off, cy - a - off, cx - a - off, cy + a - off);
    }
}

// The colour icons of the active snap, drawn: a node square, a vector with its mark, the grid...
void paintMatchIcon(plat::Control* c, plat::Context* ctx, void*) {
    plat::Rect b = plat::GetControlBounds(c);
    plat::SetFillColour(ctx, plat::Colour{0.93, 0.93, 0.93, 1});
    plat::FillRect(ctx, plat::RectF{0, 0, double(b.width()), double(b.height())});
    int icon = MatchBox_IconForCode(iMatchCode);
    // The drawing is held to 32 x 32 even in a larger pane, while the background above fills all
    // of it.
    double w = std::min(b.width(), 32), h = std::min(b.height(), 32);
    plat::SetLineWidth(ctx, 2);
    plat::SetStrokeColour(ctx, plat::Colour{0.1, 0.2, 0.7, 1});
    plat::SetFillColour(ctx, plat::Colour{0.85, 0.1, 0.1, 1});
    auto vec = [&] { plat::StrokeLine(ctx, 3, h - 4, w - 4, 4); };
    switch (icon) {
        case 400: plat::FillRect(ctx, plat::RectF{w / 2 - 5, h / 2 - 5, w / 2 + 5, h / 2 + 5}); break;
        case 404: vec(); plat::FillRect(ctx, plat::RectF{w / 2 - 3, h / 2 - 3, w / 2 + 3, h / 2 + 3}); break;
        case 405: vec(); plat::StrokeLine(ctx, 3, 4, w - 4, h - 4); break;
        case 406: vec(); plat::StrokeLine(ctx, w / 2, h / 2, w - 6, h - 4); break;
        case 407: vec(); plat::FillRect(ctx, plat::RectF{w - 8, 1, w - 1, 8}); break;
        case 408: vec(); plat::StrokeLine(ctx, 3, h - 12, w - 12, 4); break;
        case 410: vec(); break;
        case 413: vec(); plat::StrokeRect(ctx, plat::RectF{6, 6, w - 6, h - 6}); break;
        case 414: plat::StrokeRect(ctx, plat::RectF{3, h / 2, w - 3, h - 3}); break;
        case 415: vec(); plat::FillRect(ctx, plat::RectF{w / 3 - 3, 2 * h / 3 - 3, w / 3 + 3, 2 * h / 3 + 3}); break;
        case 417:
            for (int i = 1; i < 4; ++i) {
                plat::StrokeLine(ctx, i * w / 4, 2, i * w / 4, h - 2);
                plat::StrokeLine(ctx, 2, i * h / 4, w - 2, i * h / 4);
            }
            break;
        // Icon 419, given for any code outside 1 to 12, ends here as a grey cross.
        default:
            plat::SetStrokeColour(ctx, plat::Colour{0.5, 0.5, 0.5, 1});
            plat::StrokeLine(ctx, w / 2 - 5, h / 2, w / 2 + 5, h / 2);
            plat::StrokeLine(ctx, w / 2, h / 2 - 5, w / 2, h / 2 + 5);
            break;
    }
}

void invalidateItem(int item) {
    if (!bar()) return;
    if (ControlRef c = GETDITEM(bar(), item)) plat::InvalidateControl(c);
}

void toolTipInit(HWND dialog) {
    for (const ItemTip& t : kTips) {
        TTIPS_SetControlHelpTag(GETDITEM(dialog, t.item), kPropTipStringMatch, t.tip);
        for (const auto& p : kPairs)
            if (p[1] == t.item) TTIPS_SetControlHelpTag(GETDITEM(dialog, p[0]), kPropTipStringMatch, t.tip);
    }
}

// Applies one of the two states to the window. In this code kDbFolded set means that the tall
// rectangle is in use, and the descriptor's rcFolded holds that tall one.
void sizeBar(HWND w, bool expanded) {
    const Rect& r = expanded ? g_expanded : g_collapsed;
    plat::SetWindowContentBounds(w, plat::Rect{r.left, r.top, r.right, r.bottom});
    if (DbInfoBar* d = GetWindowDescriptor(w)) d->rcBounds = g_collapsed, d->rcFolded = g_expanded;
}

// The temporary snapping while a key is held: the settings are saved, the given ones applied, the pointer
// feedback follows the mouse until the key is released (or a press, or the key of command 573).
void temporarySnapping(int32_t id) {
    MATCHINFO saved = match;
    if (id == 762) {
        match.bMatchVectors = 0;
        match.bMatchVectorEntity = 1;
    } else {
        // Commands 756 to 761 pick the mode by position: 758 gives modes[2], which is 2. The order
        // is that of commands 747 to 752.
        static const uint8_t modes[] = {1, 6, 2, 3, 4, 5};
        match.bMatchVectors = 1;
        match.iVectorMode = modes[id - 756];
    }
    bool pressed = false, numeric = false;
    auto feedback = [] {
        if (!hwndDraw) return;
        // The pointer is read in screen coordinates and made relative to the drawing window's
        // content before it is passed on as a mouse move.
        plat::PointF g = plat::GetGlobalMouse();
        plat::Rect c = plat::GetWindowContentBounds(hwndDraw);
        DRAW_OnMouseMove(hwndDraw, int(g.x) - c.left, int(g.y) - c.top, plat::CurrentModifiers());
    };
    // Bounded: a key that the display server never reports released ends the mode after a minute.
    for (int step = 0; step < 3000; ++step) {
        feedback();
        int32_t held = Accelerator_GetKeyIsACommand();
        if (held == -1) break;
        if (held == 573) {
            numeric = true;
            break;
        }
        if (plat::MouseButtonDown()) {
            pressed = true;
            break;
        }
        plat::RunLoopFor(0.02);
    }
    // Restored before either way out, so that command 574 is posted and the last feedback is given
    // under the user's own settings.
    match = saved;
    if (numeric) {
        Command_Post(574);
        return;
    }
    if (!pressed) feedback();
}

HWND create(const DbInfoBar& stored) {
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_MatchBox", "Dialog166", &w)) return nullptr;
    DbInfoBar d = stored;
    d.uFlags |= kDbFromInterfaceFile;
    std::snprintf(d.szTitle, sizeof d.szTitle, "%s", LS(14));
    d.pfnEvent = MatchBox_WndProc;
    // Until XDialog_Create succeeds, the window loaded above still belongs to this function, which
    // therefore disposes of it on failure.
    HWND made = XDialog_Create(hwndMain, &d, w);
    if (!made) {
        plat::DisposeWindow(w);
        return nullptr;
    }
    hwndMatchBoxDialogbar = made;
    MatchBox_OnCreate(made);
    UTIL_AttachAutoFade(made, 21, 1);
    XDialog_SetVisible(made, XDialog_IsVisible(made) == 1);
    return made;
}

int32_t barToggle(COMMANDCALL& call) {
    // The gate is given the check mark to report. When it returns true the handler hands back
    // call.state and must not act.
    if (Command_Gate(call, MatchBox_IsVisible() ? kCmdChecked : 0)) return call.state;
    if (call.p2 == 8000 || MatchBox_IsVisible()) MatchBox_Off();
    else MatchBox_On();
    return Command_Finish(call, CommandOutcome::Acted);
}

int32_t snapCommand(COMMANDCALL& call) {
    int32_t own = 0;
    // The check mark is derived from the same settings that the command changes. Commands 740 and
    // 741 are two values of one option, so at most one of them is checked. The held modes 756 to
    // 762 have no check mark.
    switch (call.id) {
        case 740: own = match.bNodeLayerOption == 1 ? kCmdChecked : 0; break;
        case 741: own = match.bNodeLayerOption == 0 ? kCmdChecked : 0; break;
        case 742: own = match.bMatchNodes == 1 ? kCmdChecked : 0; break;
        case 743: own = match.bAlignOnX == 1 ? kCmdChecked : 0; break;
        case 744: own = match.bAlignOnY == 1 ? kCmdChecked : 0; break;
        case 745: own = match.bMatchVectors == 1 ? kCmdChecked : 0; break;
        case 746: own = match.bConstructionLines == 1 ? kCmdChecked : 0; break;
        case 753: own = match.bMatchVectorEntity == 1 ? kCmdChecked : 0; break;
        case 754: own = match.bSnapFrames == 1 ? kCmdChecked : 0; break;
        case 755: own = match.bMatchWorkingPlane == 1 ? kCmdChecked : 0; break;
        default:
            if (call.id >= 747 && call.id <= 752) {
                // Same order as in MatchBox_RespondToCommandID; if the two differed, the check
                // mark would sit on the wrong command. Command 751 gives mode 4 and 752 gives mode
                // 5, which are items 25 and 24 of the bar.
                static const uint8_t modes[] = {1, 6, 2, 3, 4, 5};
                own = match.iVectorMode == modes[call.id - 747] ? kCmdChecked : 0;
            }
            break;
    }
    if (Command_Gate(call, own)) return call.state;
    MatchBox_RespondToCommandID(call.id);
    return Command_Finish(call, CommandOutcome::Acted);
}

// Snap to the closest node (689) and to the grid (356): one excludes the other.
int32_t closestOrGrid(COMMANDCALL& call) {
    bool closest = call.id == 689;
    if (Command_Gate(call, (closest ? bClosestNode : bCursOnGrid) == 1 ? kCmdChecked : 0)) return call.state;
    // Switching one on clears the other, but both may be off: with the grid on, command 689 turns
    // the closest node on and the grid off, and a second 689 leaves both off.
    if (closest) {
        bClosestNode = toggled(bClosestNode);
        if (bClosestNode) bCursOnGrid = 0;
    } else {
        bCursOnGrid = toggled(bCursOnGrid);
        if (bCursOnGrid) bClosestNode = 0;
    }
    MatchBox_UpdateFromExternalCommand();
    return Command_Finish(call, CommandOutcome::ActedRedraw);  // the toolbars show the snap's button state
}

}  // namespace

// ---- Showing -------------------------------------------------------------------------------------------------

void MatchBox_On() {
    // The first call creates the window; later ones only show it again, so the bar keeps its
    // controls while hidden.
    if (!bar()) XDialog_CreateUnplaced(create, 1401, kDbKeepInside | kDbFromInterfaceFile, 220, 150, true);
    else XDialog_SetVisible(bar(), 1);
}
void MatchBox_Off() { XDialog_SetVisible(bar(), 0); }
bool MatchBox_IsVisible() { return bar() && XDialog_IsVisible(bar()) == 1; }

// Looked up and not calculated because the pairs are not evenly spaced: 34 and 35 cross over to 15
// and 14, and from 38 on the difference drops from 20 to 18. An item with no pair comes back
// unchanged, so a second call changes nothing.
int MatchBox_PairedItem(int item) {
    for (const auto& p : kPairs)
        if (p[0] == item) return p[1];
    return item;
}

// Codes 2 and 4 share icon 404. Code 0 and codes outside the table give 419.
int MatchBox_IconForCode(int32_t code) {
    static const int icons[] = {419, 400, 404, 415, 404, 407, 405, 406, 408, 410, 417, 413, 414};
    return code >= 1 && code <= 12 ? icons[code] : 419;
}

int32_t MatchBox_CommandOfTooltip(int n) {
    if (n < 331 || n > 350 || n == 337 || n == 338) return 0;
    for (const ItemTip& t : kTips)
        if (t.tip == n) return t.command;
    return 0;
}

void MatchBox_AddAccelleratorText(int n, std::string* text) {
    if (!text || !pFunc || iNbFunc <= 0 || !pAccel) return;
    int32_t command = MatchBox_CommandOfTooltip(n);
    // The index found for the command is used in pAccel too, so the two tables have to run in
    // parallel.
    int index = command ? Func_IndexOf(command) : -1;
    if (index < 0) return;
    char keys[128];
    XControl_AcceleratorKeyToString(pAccel[index], keys, sizeof keys, 1);
    if (keys[0]) *text += std::string(" (") + keys + ")";
}

int MatchBox_OnCreate(HWND w) {
    if (ControlRef c = GETDITEM(w, 8)) plat::SetUserPaneProcs(c, paintMatchSize, nullptr, nullptr);
    if (ControlRef c = GETDITEM(w, 9)) plat::SetUserPaneProcs(c, paintMatchIcon, nullptr, nullptr);
    plat::Rect c = plat::GetWindowContentBounds(w);
    // The content bounds at this moment are taken as the short state, so they have to be read
    // before sizeBar changes the window. A height of 90 here gives a tall state of 360.
    g_collapsed = Rect{int16_t(c.top), int16_t(c.left), int16_t(c.bottom), int16_t(c.right)};
    g_expanded = g_collapsed;
    g_expanded.bottom = int16_t(g_expanded.bottom + kExpand);
    DbInfoBar* d = GetWindowDescriptor(w);
    bool expanded = d && (d->uFlags & kDbFolded);
    sizeBar(w, expanded);
    Button_SetCheck(w, 6, expanded ? 1 : 0);
    MatchBox_OnInitDialog(w);
    toolTipInit(w);
    pfnAddAcceleratorText = MatchBox_AddAccelleratorText;
    return 1;
}

// Fills the controls from the settings and changes none of those settings, so it may be repeated.
// A null window is accepted and skipped.
int MatchBox_OnInitDialog(HWND w) {
    if (!w) return 1;
    Button_SetCheck(w, 10, match.bNodeLayerOption == 1 ? 1 : 0);
    Button_SetCheck(w, 11, match.bNodeLayerOption == 0 ? 1 : 0);
    Button_SetCheck(w, 12, on(bClosestNode));
    Button_SetCheck(w, 13, on(match.bMatchNodes));
    Button_SetCheck(w, 14, on(match.bAlignOnY));
    Button_SetCheck(w, 15, on(match.bAlignOnX));
    Button_SetCheck(w, 16, on(match.bMatchVectors));
    Button_SetCheck(w, 17, on(match.bConstructionLines));
    Button_SetCheck(w, 26, on(match.bMatchVectorEntity));
    Button_SetCheck(w, 27, on(bCursOnGrid));
    Button_SetCheck(w, 28, on(match.bSnapFrames));
    Button_SetCheck(w, 29, on(match.bMatchWorkingPlane));
    Button_SetCheck(w, 48, on(bSoundSnaps));
    for (const auto& m : kModeItems) Button_SetCheck(w, m[0], match.iVectorMode == m[1] ? 1 : 0);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", std::clamp<int>(iNbDecimales, 0, 9), match.dfMatchDistance);
    Edit_SetText(w, 19, text);
    std::snprintf(text, sizeof text, "%d", match.iDivisions);
    Edit_SetText(w, 18, text);
    if (ControlRef c = GETDITEM(w, 7)) {
        // The range is set before the value, and g_lastArrows is set with it so that the first
        // click is compared with what the control shows.
        plat::SetControlMinMax(c, 1, 14);
        plat::SetControlValue(c, match.iAperture);
        g_lastArrows = match.iAperture;
    }
    if (ControlRef c = GETDITEM(w, 9)) {
        plat::Rect b = plat::GetControlBounds(c);
        rActiveMatch = Rect{int16_t(b.top), int16_t(b.left), int16_t(b.bottom), int16_t(b.right)};
    }
    return 1;
}

// Carries out one button of the bar. Without a window the settings still change and only the check
// boxes are skipped, apart from item 6, which needs the window's descriptor.
void MatchBox_OnCommand(HWND w, int item, int part) {
    item = MatchBox_PairedItem(item);
    auto toggle = [&](uint8_t& v, int box) {
        v = toggled(v);
        if (w) Button_SetCheck(w, box, on(v));
    };
    switch (item) {
        case 6: {
            DbInfoBar* d = w ? GetWindowDescriptor(w) : nullptr;
            if (!d) return;
            // Flipped before sizeBar, as the bounds-changed branch of MatchBox_WndProc reads this
            // flag to decide which rectangle the new bounds belong to.
            d->uFlags ^= kDbFolded;
            bool expanded = d->uFlags & kDbFolded;
            Button_SetCheck(w, 6, expanded ? 1 : 0);
            sizeBar(w, expanded);
            return;
        }
        case 7:
            // Part 20 is up and 21 is down, held between 1 and 14: at 14 a further 20 stays at 14.
            if (part == 20) match.iAperture = std::min(14, match.iAperture + 1);
            else if (part == 21) match.iAperture = std::max(1, match.iAperture - 1);
            if (w)
                if (ControlRef c = GETDITEM(w, 7)) {
                    // The control is given the limited value back, which also brings it into step
                    // after a turn of the mouse wheel. g_lastArrows must equal it, or the next
                    // click could be read in the wrong direction.
                    g_lastArrows = match.iAperture;
                    plat::SetControlValue(c, match.iAperture);
                }
            invalidateItem(8);
            return;
        case 10:
        case 11:
            match.bNodeLayerOption = item == 10 ? 1 : 0;
            if (w) Button_SetCheck(w, 10, item == 10), Button_SetCheck(w, 11, item == 11);
            return;
        // Posted so that closestOrGrid does the exclusion and refreshes both boxes; a plain toggle
        // here could leave the other flag on.
        case 12: Command_Post(689); return;
        case 27: Command_Post(356); return;
        case 13: toggle(match.bMatchNodes, 13); return;
        case 14: toggle(match.bAlignOnY, 14); return;
        case 15: toggle(match.bAlignOnX, 15); return;
        case 16: toggle(match.bMatchVectors, 16); return;
        case 26: toggle(match.bMatchVectorEntity, 26); return;
        case 28: toggle(match.bSnapFrames, 28); return;
        case 29: toggle(match.bMatchWorkingPlane, 29); return;
        case 48: toggle(bSoundSnaps, 48); return;
        case 17:
            toggle(match.bConstructionLines, 17);
            redrawDrawing();
            return;
        default:
            // Unlike commands 747 to 752, a click on a mode radio leaves match.bMatchVectors as it
            // is.
            for (const auto& m : kModeItems)
                if (m[0] == item) {
                    match.iVectorMode = uint8_t(m[1]);
                    if (w)
                        for (const auto& o : kModeItems) Button_SetCheck(w, o[0], o[0] == item ? 1 : 0);
                    return;
                }
            return;
    }
}

void MatchBox_UpdateFromExternalCommand() {
    setCheck(13, match.bMatchNodes);
    setCheck(12, bClosestNode);
    setCheck(27, bCursOnGrid);
    setCheck(16, match.bMatchVectors);
    setCheck(26, match.bMatchVectorEntity);
    setCheck(15, match.bAlignOnX);
    setCheck(14, match.bAlignOnY);
    setCheck(28, match.bSnapFrames);
}

void MatchBox_RespondToCommandID(int32_t id) {
    switch (id) {
        case 740:
        case 741:
            match.bNodeLayerOption = id == 740 ? 1 : 0;
            if (bar()) Button_SetCheck(bar(), 10, id == 740), Button_SetCheck(bar(), 11, id == 741);
            return;
        case 742: match.bMatchNodes = toggled(match.bMatchNodes), setCheck(13, match.bMatchNodes); return;
        case 743: match.bAlignOnX = toggled(match.bAlignOnX), setCheck(15, match.bAlignOnX); return;
        case 744: match.bAlignOnY = toggled(match.bAlignOnY), setCheck(14, match.bAlignOnY); return;
        case 745: match.bMatchVectors = toggled(match.bMatchVectors), setCheck(16, match.bMatchVectors); return;
        case 746:
            match.bConstructionLines = toggled(match.bConstructionLines);
            setCheck(17, match.bConstructionLines);
            redrawDrawing();
            return;
        case 753: match.bMatchVectorEntity = toggled(match.bMatchVectorEntity), setCheck(26, match.bMatchVectorEntity); return;
        case 754: match.bSnapFrames = toggled(match.bSnapFrames), setCheck(28, match.bSnapFrames); return;
        case 755: match.bMatchWorkingPlane = toggled(match.bMatchWorkingPlane), setCheck(29, match.bMatchWorkingPlane); return;
        default:
            if (id >= 747 && id <= 752) {
                static const uint8_t modes[] = {1, 6, 2, 3, 4, 5};
                // Command 748 gives mode 6 and lights item 21. Choosing a mode by command also
                // switches bMatchVectors on, so item 16 is set as well.
                match.iVectorMode = modes[id - 747];
                match.bMatchVectors = 1;
                setCheck(16, 1);
                showModes();
            } else if (id >= 756 && id <= 762) {
                temporarySnapping(id);
            }
            return;
    }
}

// The pane is repainted only when the code changes, and the new code is stored first because
// paintMatchIcon reads it.
void MatchBox_DisplayActiveMatch(int32_t code) {
    if (code == iMatchCode) return;
    iMatchCode = code;
    invalidateItem(9);
}

// Takes the two typed fields into match. A field that cannot be evaluated leaves its setting as it
// was, so half-typed text does not overwrite the last good value.
void MatchBox_ReadFields(HWND w) {
    if (!w) return;
    char text[kFieldBufferSize];
    double v = 0;
    Edit_GetText(w, 19, text, sizeof text);
    if (Imperial_Evaluate(text, &pVar, &iNbVar, &v, iWorldUnitCode, bMetricDisplay)) match.dfMatchDistance = v;
    Edit_GetText(w, 18, text, sizeof text);
    v = 0;
    // The result is limited before the cast, since converting a double that does not fit int32_t
    // is undefined: -3 gives 0 and 2.9 gives 2.
    if (Imperial_Evaluate(text, &pVar, &iNbVar, &v, iWorldUnitCode, 1))
        match.iDivisions = int32_t(std::clamp(v, 0.0, double(INT32_MAX)));
}

// Receives the bar's events. Returning noErr marks an event as dealt with, and eventNotHandledErr
// leaves it to others.
plat::OSStatus MatchBox_WndProc(plat::HandlerCall*, plat::Event& e, void* window) {
    HWND w = static_cast<HWND>(window);
    uint32_t cls = e.eventClass(), kind = e.eventKind();
    if (cls == plat::kEventClassControl && kind == plat::kEventControlHit) {
        uint64_t ref = 0;
        e.get(plat::kParamControlRef, ref);
        auto* c = reinterpret_cast<plat::Control*>(uintptr_t(ref));
        int item = GETDITEMFROMCONTROL(w, c);
        if (item == 7) {
            // The arrows' new value tells the direction.
            int32_t v = plat::GetControlValue(c);
            // With 5 remembered, a control value of 6 gives part 20 and 4 gives part 21; an equal
            // value gives 0 and is ignored.
            int part = v > g_lastArrows ? 20 : v < g_lastArrows ? 21 : 0;
            if (part) MatchBox_OnCommand(w, 7, part);
            return plat::noErr;
        }
        if (item > 0) MatchBox_OnCommand(w, item, 0);
        return plat::noErr;
    }
    if (cls == plat::kEventClassTextInput) {
        MatchBox_ReadFields(w);
        return plat::noErr;
    }
    if (cls == plat::kEventClassMouse && kind == plat::kEventMouseWheelMoved) {
        plat::PointF p{};
        e.get(plat::kParamWindowMouseLocation, p);
        ControlRef arrows = GETDITEM(w, 7);
        if (!arrows || !plat::IsControlEnabled(arrows)) return plat::eventNotHandledErr;
        plat::Rect b = plat::GetControlBounds(arrows);
        if (p.x < b.left || p.x >= b.right || p.y < b.top || p.y >= b.bottom) return plat::eventNotHandledErr;
        int32_t delta = e.value<int32_t>(plat::kParamWheelDelta, 0);
        MatchBox_OnCommand(w, 7, delta > 0 ? 20 : 21);
        return plat::noErr;
    }
    if (cls == plat::kEventClassWindow) {
        switch (kind) {
            case plat::kEventWindowBoundsChanging:
                return XDialog_SnapToNearestBar(w, e) ? plat::noErr : plat::eventNotHandledErr;
            case plat::kEventWindowBoundsChanged: {
                // The two rectangles follow the bar.
                plat::Rect n = plat::GetWindowContentBounds(w);
                DbInfoBar* d = GetWindowDescriptor(w);
                bool expanded = d && (d->uFlags & kDbFolded);
                Rect now{int16_t(n.top), int16_t(n.left), int16_t(n.bottom), int16_t(n.right)};
                (expanded ? g_expanded : g_collapsed) = now;
                // The state not in use takes the new position and width but keeps its own height:
                // a short bar moved to top 200 puts a tall one of height 360 at 200 to 560.
                Rect& other = expanded ? g_collapsed : g_expanded;
                int h = other.bottom - other.top;
                other = Rect{now.top, now.left, int16_t(now.top + h), now.right};
                if (d) d->rcBounds = g_collapsed, d->rcFolded = g_expanded;
                return plat::eventNotHandledErr;
            }
            case plat::kEventWindowClose:
                // Only a notice is sent here; this branch itself neither hides nor destroys the
                // window, and it reports the event as handled.
                XControl_Notify(XCN_BARCLOSED, 1401, 0, 0);
                return plat::noErr;
            default:
                return plat::eventNotHandledErr;
        }
    }
    return plat::eventNotHandledErr;
}

void MatchBox_Install() {
    // The number 1401 also appears in MatchBox_On and in the close notice, so the three must stay
    // equal.
    XDialog_RegisterCreator(1401, create);
    Command_SetHandler(361, barToggle);
    Command_SetHandler(356, closestOrGrid);
    Command_SetHandler(689, closestOrGrid);
    for (int32_t id = 740; id <= 762; ++id) Command_SetHandler(id, snapCommand);
}
