/*
 * Keeps, lays out, paints and tracks the status bar, whose panes are numbered from the right edge
 * leftwards, with pane 3 as the message pane. The StatusBar record holds texts, colours and
 * rectangles, while busy indicators, gauges and UTF-8 texts sit beside it in arrays indexed by
 * pane. Callers mostly go through SBAR_Action, which turns flags into calls of the smaller
 * setters; these change the record and repaint through SBAR_DrawPane. Mouse events reach
 * StatusWindowEventHandler, which opens the menu, shows hints or drives a drag. The mirror array
 * is a snapshot for SBAR_PaneState, so a change to the panes has to be followed by mirror() or
 * read back through that function.
 */
#include "windowing/statusbar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/graphics.h"
#include "platform/interface.h"
#include "platform/text.h"
#include "drawing/drawwin.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "windowing/dialog.h"
#include "windowing/dock.h"
#include "windowing/gdi.h"
#include "windowing/messages.h"
#include "windowing/strings.h"
#include "windowing/toolbar.h"
#include "windowing/tooltips.h"

const RGBColor COLOR_TIPYELLOW{0xFFFF, 0xFFFF, 0x8CCC};

// Created on demand by record(), or afresh by SBAR_ALLOCATE. The event handler and mirror() read
// it directly and cope with null.
StatusBar* hStatusBar = nullptr;
HWND hwndStatusBar = nullptr;

namespace {

const RGBColor kGrey{0xD998, 0xD998, 0xD998}, kFrameDark{0x7B7B, 0x7B7B, 0x7B7B}, kWhite{0xFFFF, 0xFFFF, 0xFFFF},
    kAlertRed{0xFFFF, 0x2C2C, 0x2C2C}, kBlueGrey{0x8C8C, 0xDCDC, 0xDCDC};
constexpr int kDefaultHeight = 20;

// The panes' controls, beside the record: 0 none, 1 busy indicator, 2 progress bar.
struct PaneControl {
    int kind = 0;
    int32_t min = 0, max = 100, value = 0;
};
// Kept in step with the record by hand: whatever resets the record's panes has to reset these
// entries as well.
PaneControl g_controls[kStatusPanes];
// A pane's text as given in UTF-8 (a file's name Mac Roman cannot spell) and the Mac Roman text the record got for
// it: drawn in place of the record's text for as long as the record holds that.
struct ShownText {
    std::string utf8, macRoman;
};
ShownText g_shownText[kStatusPanes];

// The UTF-8 text pane i shows.
std::string paneText(const StatusBarPane& p, int i) {
    // The read is bounded by the array size, so a text that fills szText without a terminator is
    // still handled.
    const std::string held(p.szText, strnlen(p.szText, sizeof p.szText));
    const ShownText& s = g_shownText[i];
    // Comparing with the stored Mac Roman form makes the UTF-8 text lapse by itself. If other code
    // writes a new szText, the two differ and the record's own text is converted instead. A pane
    // of another kind, such as the point pane, also shows the record's text.
    return !s.utf8.empty() && p.iKind == 0 && held == s.macRoman ? s.utf8 : plat::MacRomanToUtf8(held);
}
StatusPaneState g_mirror[kStatusPanes];
// Counts draw requests for each pane while the bar is shown, including those made before a window
// exists.
int g_drawCount[kStatusPanes];

// A drag in progress: -2 none, -1 the top edge, else the divider of pane i.
int g_track = -2;

plat::Colour col(const RGBColor& c) { return ColourOfRGB(c); }

StatusBar* record() {
    if (!hStatusBar) {
        // The global is set before SBAR_DefaultInit because that function ends in mirror(), which
        // reads hStatusBar.
        hStatusBar = new StatusBar();
        SBAR_DefaultInit(hStatusBar);
    }
    return hStatusBar;
}

bool validPane(const StatusBar* bar, int pane) { return bar && pane >= 0 && pane < kStatusPanes; }

void mirror() {
    StatusBar* bar = hStatusBar;
    for (int i = 0; i < kStatusPanes; ++i) {
        StatusPaneState& m = g_mirror[i];
        // Without a record the texts and colours of the last snapshot stay; the control fields
        // below are refreshed either way.
        if (bar) {
            const StatusBarPane& p = bar->pane[i];
            m.text.assign(p.szText, strnlen(p.szText, sizeof p.szText));
            m.shown = paneText(p, i);
            m.rgbText = p.rgbText;
            m.rgbBack = p.rgbBack;
        }
        m.gauge = g_controls[i].kind == 2;
        m.busy = g_controls[i].kind == 1;
        m.gaugeMin = g_controls[i].min, m.gaugeMax = g_controls[i].max, m.gaugeValue = g_controls[i].value;
    }
}

int clientWidth() {
    // The 800 by 20 fallback lets a record be laid out before its window exists; SBAR_Place later
    // fits it to the real size.
    if (!hwndStatusBar) return 800;
    return plat::GetWindowContentBounds(hwndStatusBar).width();
}
int clientHeight() {
    if (!hwndStatusBar) return kDefaultHeight;
    return plat::GetWindowContentBounds(hwndStatusBar).height();
}

void setPaneRect(StatusBarPane& p, int left, int right, int bottom) {
    // Rect takes top, left, bottom, right. iWidth is set together with the rectangle because
    // SBAR_Place rebuilds positions from the widths alone.
    p.rcPane = Rect{0, int16_t(left), int16_t(bottom), int16_t(right)};
    p.iWidth = int16_t(right - left);
}

// The default widths and positions of panes 0 to 2; pane 3 takes what is left.
void defaultLayout(StatusBar* bar, int W, int Hc) {
    // With W = 800, pane 0 spans 770 to 800, pane 1 650 to 770, pane 2 360 to 650 and pane 3 0 to
    // 360. Below 440 pixels pane 3 gets no width.
    setPaneRect(bar->pane[0], W - 30, W, Hc);
    setPaneRect(bar->pane[1], W - 150, W - 30, Hc);
    setPaneRect(bar->pane[2], W - 440, W - 150, Hc);
    setPaneRect(bar->pane[3], 0, std::max(0, W - 440), Hc);
    bar->pane[2].iKind = 4;
    bar->pane[2].rgbBack = kBlueGrey;
}

// The docks and the drawing window take the new height, and what the bar covered is painted again.
void relayOut() {
    XResize_Resize();  // the bar first, then the docks above it
    if (hwndMain) plat::InvalidateWindow(hwndMain);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, RDW_INVALIDATE);
    for (HWND d : g_dockWindows)
        if (d) plat::InvalidateWindow(d);
}

// Paints from the outside in: grey ground, a bevel one pixel inside, the text box two pixels
// further in, then any control on top. A pane 20 pixels high has its bevel from 1 to 19 and its
// text box from 3 to 17.
void drawFrameAndContent(plat::Context* c, StatusBar* bar, int i) {
    StatusBarPane& p = bar->pane[i];
    Rect r = p.rcPane;
    auto rf = [](const Rect& q) {
        return plat::RectF{double(q.left), double(q.top), double(q.right), double(q.bottom)};
    };
    plat::SetFillColour(c, col(kGrey));
    plat::FillRect(c, rf(r));
    Rect in{int16_t(r.top + 1), int16_t(r.left + 1), int16_t(r.bottom - 1), int16_t(r.right - 1)};
    plat::SetLineWidth(c, 1);
    plat::SetStrokeColour(c, col(kFrameDark));
    // The half-pixel offset centres a line of width 1 on a row or column of pixels; on a whole
    // coordinate it would straddle two.
    plat::StrokeLine(c, in.left, in.top + 0.5, in.right, in.top + 0.5);
    plat::StrokeLine(c, in.left + 0.5, in.top, in.left + 0.5, in.bottom);
    plat::SetStrokeColour(c, col(kWhite));
    plat::StrokeLine(c, in.left + 1, in.bottom - 0.5, in.right, in.bottom - 0.5);
    plat::StrokeLine(c, in.right - 1.5, in.top, in.right - 1.5, in.bottom);
    Rect box{int16_t(in.top + 2), int16_t(in.left + 2), int16_t(in.bottom - 2), int16_t(in.right - 2)};
    // Kinds other than 0 and 4 get the frame and a possible control, but no text.
    if (p.iKind == 0 || p.iKind == 4) {
        plat::SetFillColour(c, col(p.rgbBack));
        plat::FillRect(c, rf(box));
        // A point pane formats its text at draw time, so moved coordinates show on the next draw
        // without a separate text call. The result is written back to szText, which keeps the
        // record and the mirror equal to the screen. iNode -1 means no point, and the held text
        // stays.
        if (p.iKind == 4 && p.iNode != -1) {
            std::string t = SBAR_PointText(p);
            std::snprintf(p.szText, sizeof p.szText, "%s", t.c_str());
        }
        const std::string utf8 = paneText(p, i);
        plat::SetFillColour(c, col(p.rgbText));
        // A size of zero or less means 10. Bits 1 and 2 of iFace are separate style switches.
        plat::SetFont(c, "Sans", p.iTextSize > 0 ? p.iTextSize : 10, p.iFace & 1, p.iFace & 2);
        // The saved state confines the clip to the text; the control drawn afterwards covers a
        // larger rectangle and would otherwise be cut.
        plat::SaveState(c);
        plat::ClipToRect(c, rf(box));
        plat::DrawTextInBox(c, rf(box), utf8, p.iJust);
        plat::RestoreState(c);
    }
    const PaneControl& k = g_controls[i];
    Rect cr{int16_t(r.top + 2), int16_t(r.left + 2), int16_t(r.bottom - 2), int16_t(r.right - 2)};
    if (k.kind == 2) {
        // The progress bar over the pane, one pixel lower.
        plat::RectF bar{double(cr.left), double(cr.top + 1), double(cr.right), double(cr.bottom)};
        plat::SetFillColour(c, col(kWhite));
        plat::FillRect(c, bar);
        // An empty or reversed range counts as a span of 1, which avoids dividing by zero. With
        // min 0, max 200 and value 50 the bar fills a quarter; values outside the range show as
        // empty or full.
        double span = k.max > k.min ? double(k.max - k.min) : 1.0;
        double f = std::clamp((k.value - k.min) / span, 0.0, 1.0);
        plat::SetFillColour(c, plat::Colour{0.2, 0.4, 0.85, 1});
        plat::FillRect(c, plat::RectF{bar.left, bar.top, bar.left + (bar.right - bar.left) * f, bar.bottom});
        plat::SetStrokeColour(c, col(kFrameDark));
        plat::StrokeRect(c, bar);
    } else if (k.kind == 1) {
        // The busy indicator: a square at the top-left of the pane.
        int side = std::min(cr.right - cr.left, cr.bottom - cr.top);
        plat::SetStrokeColour(c, col(kFrameDark));
        plat::SetLineWidth(c, 2);
        plat::BeginPath(c);
        // The radius leaves room for the line width of 2: a square of side 16 gives radius 6, so
        // the stroke reaches 7 pixels from the centre. The angles stop short of a full turn and
        // leave a gap in the ring.
        plat::AddArc(c, cr.left + side / 2.0, cr.top + side / 2.0, side / 2.0 - 2, 0.3, 5.5, false);
        plat::StrokePath(c);
    }
}

void popupMenu() {
    // While bFlag[5] is 1 the bar offers no menu.
    if (bFlag[5] == 1) return;
    if (hwndCtlToolTip) SendMessage(hwndCtlToolTip, plat::FourCC("Tact"), 0, 0);
    // Menu 136: the status bar's commands.
    static const int32_t ids[] = {1009, 1010, 1011, 1012};
    std::vector<std::string> items;
    // The ids serve both as string numbers for the labels and as commands, so the order of the
    // table is the order of the menu.
    for (int32_t id : ids) items.push_back(plat::MacRomanToUtf8(LS(id)));
    plat::PointF g = plat::GetGlobalMouse();
    int chosen = plat::PopUpMenuAt(items, int(g.x), int(g.y), 3);
    // An answer outside 0 to 3 posts nothing.
    if (chosen >= 0 && chosen < 4) Command_Post(ids[chosen]);
}

}  // namespace

// ---- The record ------------------------------------------------------------------------------------------------

void SBAR_DefaultInit(StatusBar* bar) {
    if (!bar) return;
    bar->lSize = 2936;
    bar->bShown = 1;
    bar->hwndSlot = 0;
    bar->iNbPane = 4;
    int Hc = clientHeight();
    // Each pane first gets a plain 30-pixel rectangle; defaultLayout then places panes 0 to 3, so
    // it has to come after this loop.
    for (StatusBarPane& p : bar->pane) {
        p = StatusBarPane();
        setPaneRect(p, 0, 30, Hc);
        const char* family = "Sans";
        // The font name is length-prefixed: the first byte is 4, followed by the letters of "Sans"
        // with no terminator written.
        p.szFontName[0] = uint8_t(std::strlen(family));
        std::memcpy(p.szFontName + 1, family, std::strlen(family));
        p.lCode = int32_t(plat::FourCC("ics8"));
    }
    for (auto& k : g_controls) k = PaneControl();
    defaultLayout(bar, clientWidth(), Hc);
    // Also raises the draw counts, once for each of the four panes, even when there is no window
    // to paint.
    for (int i = 0; i < bar->iNbPane; ++i) SBAR_DrawPane(bar, i);
    mirror();
}

// Creates the record if there is none and refreshes the whole snapshot. The pointer leads into a
// static array, so its contents change with the next refresh; copy what has to last.
const StatusPaneState* SBAR_PaneState(int pane) {
    if (pane < 0 || pane >= kStatusPanes) return nullptr;
    record();
    mirror();
    return &g_mirror[pane];
}

int SBAR_DrawCount(int pane) { return pane >= 0 && pane < kStatusPanes ? g_drawCount[pane] : 0; }

// iNode counts from zero and is shown from one, so node 0 appears as 1. Coordinates are rounded to
// two decimals, and text beyond 299 bytes is cut.
std::string SBAR_PointText(const StatusBarPane& p) {
    char buf[300];
    std::snprintf(buf, sizeof buf, "%s%d\tX= %.2f  Y= %.2f  Z= %.2f <--> %.3f %s", LS(82), p.iNode + 1, p.fX, p.fY,
                  p.fZ, 0.0, "");
    return buf;
}

void SBAR_DrawPane(StatusBar* bar, int pane) {
    // A hidden bar neither paints nor counts the request. The count goes up before the window
    // test, so it measures requests, not pixels drawn.
    if (!validPane(bar, pane) || !bar->bShown) return;
    ++g_drawCount[pane];
    if (!hwndStatusBar || !plat::IsValidWindow(hwndStatusBar)) return;
    plat::Context* c = plat::BeginWindowContext(hwndStatusBar);
    if (!c) return;
    drawFrameAndContent(c, bar, pane);
    plat::EndContext(c);
    plat::FlushWindowPort(hwndStatusBar);
}

// The background gets its own context, closed before SBAR_DrawPane opens one for each pane. It has
// to come first, since it covers the full width of the window.
static void drawAll(StatusBar* bar) {
    if (!bar) return;
    if (hwndStatusBar && plat::IsValidWindow(hwndStatusBar) && bar->bShown) {
        // The bar's background, then every pane.
        if (plat::Context* c = plat::BeginWindowContext(hwndStatusBar)) {
            plat::PixelMap* m = plat::ContextPixelMap(c);
            plat::SetFillColour(c, col(kGrey));
            plat::FillRect(c, plat::RectF{0, 0, double(plat::PixelMapWidth(m)), double(plat::PixelMapHeight(m))});
            plat::EndContext(c);
        }
    }
    // iNbPane is a stored field, so it is clamped to the size of the pane array before it bounds
    // the loop.
    for (int i = 0; i < std::clamp(bar->iNbPane, 0, kStatusPanes); ++i) SBAR_DrawPane(bar, i);
}

void SBAR_SetPaneText(StatusBar* bar, int pane, const char* text, int number) {
    if (!validPane(bar, pane)) return;
    // Null text selects string number of table 800; an empty string is a real text and blanks the
    // pane.
    const char* t = text ? text : LS800(number);
    // Working from a copy lets the caller pass a pointer into the pane's own szText, which
    // snprintf could not otherwise read and write at once.
    char taken[500];
    std::snprintf(taken, sizeof taken, "%.499s", t ? t : "");
    StatusBarPane& p = bar->pane[pane];
    // An unchanged text is not painted again, which spares flicker when a caller repeats itself. A
    // pane with a UTF-8 text never takes this shortcut, because its szText may be just an
    // approximation of what is on screen.
    if (g_shownText[pane].utf8.empty() && std::strncmp(taken, p.szText, 254) == 0 &&
        strnlen(taken, 255) == strnlen(p.szText, 255))
        return;
    g_shownText[pane] = ShownText();
    std::snprintf(p.szText, sizeof p.szText, "%.254s", taken);
    p.iKind = 0;
    SBAR_DrawPane(bar, pane);
}

void SBAR_SetPaneTextUtf8(int pane, const std::string& textUtf8) {
    StatusBar* bar = record();
    if (!validPane(bar, pane)) return;
    // An empty UTF-8 string marks "no such text" in g_shownText, so emptying the pane goes through
    // the Mac Roman path, which also drops the old entry.
    if (textUtf8.empty()) {
        SBAR_SetPaneText(bar, pane, "", 0);
        return;
    }
    StatusBarPane& p = bar->pane[pane];
    // Compares what is shown, not what the record holds: two names can share one Mac Roman form
    // and still need a repaint.
    if (p.iKind == 0 && paneText(p, pane) == textUtf8) return;
    // The record keeps the nearest Mac Roman text: an environment file saved now holds that.
    std::string mac;
    plat::Utf8ToMacRoman(textUtf8, mac);
    std::snprintf(p.szText, sizeof p.szText, "%.254s", mac.c_str());
    // Stores the text as it was cut to fit szText, not the full conversion. paneText compares the
    // two for equality, and a name longer than 254 bytes would otherwise never match.
    g_shownText[pane] = ShownText{textUtf8, p.szText};
    p.iKind = 0;
    SBAR_DrawPane(bar, pane);
}

// Stores the colour without painting; it appears with the next draw of the pane. The same goes for
// the back colour.
void SBAR_SetPaneForeColor(StatusBar* bar, int pane, const RGBColor* colour) {
    if (validPane(bar, pane) && colour) bar->pane[pane].rgbText = *colour;
}
void SBAR_SetPaneBackColor(StatusBar* bar, int pane, const RGBColor* colour) {
    if (validPane(bar, pane) && colour) bar->pane[pane].rgbBack = *colour;
}

void SBAR_ClearPane(StatusBar* bar, int pane) {
    // A hidden bar keeps its texts and colours, so clearing has no effect until it is shown.
    if (!validPane(bar, pane) || bar->bShown != 1) return;
    StatusBarPane& p = bar->pane[pane];
    // The message pane goes back to grey when it is cleared; the other panes, and the message pane when another
    // pane is cleared, keep their colours.
    if (pane == 3) p.rgbBack = kGrey;
    // Emptying szText also retires a UTF-8 text, since paneText no longer finds the Mac Roman form
    // it belongs to.
    if (p.iKind == 0 || p.iKind == 4 || p.iKind == 5) p.szText[0] = 0;
    SBAR_DrawPane(bar, pane);
}

void SBAR_SetScrollControl(StatusBar* bar, int pane, bool on) {
    if (!validPane(bar, pane)) return;
    // A pane has one control at most, so a busy indicator replaces a gauge and the reverse.
    // Assigning a fresh PaneControl also puts the range back to 0 to 100 and the value to 0, even
    // when the same kind is switched on again.
    g_controls[pane] = PaneControl();
    if (on) g_controls[pane].kind = 1;
    SBAR_DrawPane(bar, pane);
}

void SBAR_SetGaugeControl(StatusBar* bar, int pane, bool on) {
    if (!validPane(bar, pane)) return;
    g_controls[pane] = PaneControl();
    if (on) g_controls[pane].kind = 2;
    SBAR_DrawPane(bar, pane);
}

// Flags run in the fixed order below, whatever their combination. Colours come before text so that
// the repaint made by the text already uses them, and clearing comes last. One number argument
// serves as string number, gauge switch and gauge value, so flags that need different numbers need
// separate calls. The answer is always 0.
int SBAR_Action(uint32_t flags, int pane, const char* text, int32_t number, const RGBColor* colour, int /*unused*/,
                HWND /*window*/) {
    if (flags & SBAR_ALLOCATE) {
        delete hStatusBar;
        hStatusBar = new StatusBar();
        // The new record is all zeros, not the default layout, and record() below leaves it so
        // because the pointer is set. With bShown 0 nothing is painted until SBAR_SHOW or
        // SBAR_DEFAULTINIT. Pointers to the former record are no longer valid.
        std::memset(static_cast<void*>(hStatusBar), 0, sizeof *hStatusBar);
        for (auto& k : g_controls) k = PaneControl();
    }
    StatusBar* bar = record();
    // An out-of-range pane disables the flags that act on one pane; drawing all, showing, hiding
    // and the default setup still work.
    bool ok = pane >= 0 && pane < kStatusPanes;
    if (ok && (flags & SBAR_TEXTCOLOR)) SBAR_SetPaneForeColor(bar, pane, colour);
    if (ok && (flags & SBAR_BACKCOLOR)) SBAR_SetPaneBackColor(bar, pane, colour);
    if (ok && (flags & SBAR_SETTEXT)) SBAR_SetPaneText(bar, pane, text, number);
    if (ok && (flags & SBAR_ALERTTEXT)) {
        // A length-prefixed text, or string n of table 800.
        char t[256];
        if (text) {
            // The length byte is read as unsigned, so it is at most 255, and the text plus its
            // terminator just fits the 256 bytes of t.
            size_t n = uint8_t(text[0]);
            std::memcpy(t, text + 1, n);
            t[n] = 0;
        } else {
            std::snprintf(t, sizeof t, "%.254s", LS800(number));
        }
        StatusBarPane& p = bar->pane[pane];
        // Repeating the alert already held does not paint it red again.
        if (std::strcmp(t, p.szText) != 0) {
            std::snprintf(p.szText, sizeof p.szText, "%.254s", t);
            p.iKind = 0;
            p.rgbBack = kAlertRed;
            SBAR_DrawPane(bar, pane);
            p.rgbBack = kBlueGrey;  // red until the pane is drawn again
        }
    }
    if (flags & SBAR_DRAWALL) drawAll(bar);
    if (flags & SBAR_SHOW) {
        bar->bShown = 1;
        if (hwndStatusBar) {
            plat::ShowWindow(hwndStatusBar);
            drawAll(bar);
        }
    }
    if (flags & SBAR_HIDE) {
        bar->bShown = 0;
        if (hwndStatusBar) plat::HideWindow(hwndStatusBar);
    }
    // Besides resetting the panes this sets bShown to 1, though it does not itself show the
    // window.
    if (flags & SBAR_DEFAULTINIT) SBAR_DefaultInit(bar);
    if (ok && (flags & SBAR_BUSY)) SBAR_SetScrollControl(bar, pane, true);
    // Only the low byte of number decides: 1 switches the gauge on, 256 switches it off.
    if (ok && (flags & SBAR_GAUGE)) SBAR_SetGaugeControl(bar, pane, (number & 0xFF) != 0);
    // Limits and value are accepted only while the pane has a control. To set up a gauge from 0 to
    // 50, switch it on first, then send SBAR_GAUGEMAX with 50, because switching on resets the
    // range.
    if (ok && g_controls[pane].kind) {
        PaneControl& k = g_controls[pane];
        if (flags & SBAR_GAUGEMIN) k.min = number;
        if (flags & SBAR_GAUGEMAX) k.max = number;
        if (flags & SBAR_GAUGEVALUE) k.value = number;
        if (flags & (SBAR_GAUGEMIN | SBAR_GAUGEMAX | SBAR_GAUGEVALUE)) SBAR_DrawPane(bar, pane);
    }
    if (ok && (flags & (SBAR_DISPOSECONTROL | SBAR_DISPOSECONTROL2))) {
        g_controls[pane] = PaneControl();
        SBAR_DrawPane(bar, pane);
    }
    if (ok && (flags & SBAR_DRAWPANE)) SBAR_DrawPane(bar, pane);
    if (ok && (flags & SBAR_CLEARPANE)) SBAR_ClearPane(bar, pane);
    // Refreshed even when nothing was painted, as the colour setters change the record without
    // drawing.
    mirror();
    return 0;
}

// ---- The window ------------------------------------------------------------------------------------------------

bool SBAR_CreateWindow(HWND mainWindow, HWND* out) {
    if (!mainWindow) return false;
    DbInfoBar temp;
    temp.pfnEvent = StatusWindowEventHandler;
    Rect R{};
    GetClientRectGlobal(mainWindow, &R);
    // The bar starts as the bottom 20 pixels of the main window's client area: with a bottom of
    // 600 its top is 580.
    HWND w = CreateWindow(kClassStatusBar, "", 0x40000000u, R.left, R.bottom - kDefaultHeight, R.right - R.left,
                          kDefaultHeight, mainWindow, 0, nullptr, &temp);
    if (!w) return false;
    // The descriptor carries the window's own handle as user data.
    if (DbInfoBar* d = GetWindowDescriptor(w)) d->lUserData = uintptr_t(w);
    hwndStatusBar = w;
    if (out) *out = w;
    // The window is passed as the handler's last argument, and the handler turns away events when
    // that is not hwndStatusBar.
    plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                              {{plat::kEventClassMouse, plat::kEventMouseDown},
                               {plat::kEventClassMouse, plat::kEventMouseDragged},
                               {plat::kEventClassMouse, plat::kEventMouseUp},
                               {plat::kEventClassMouse, plat::kEventMouseMoved},
                               {plat::kEventClassWindow, plat::kEventWindowDrawContent}},
                              StatusWindowEventHandler, w);
    return true;
}

void SBAR_Place() {
    if (!hwndStatusBar || !hwndMain) return;
    Rect R{};
    GetClientRectGlobal(hwndMain, &R);
    // The present height is kept; only the position and width follow the main window.
    int h = std::max(1, clientHeight());
    plat::SetWindowContentBounds(hwndStatusBar, plat::Rect{R.left, R.bottom - h, R.right, R.bottom});
    StatusBar* bar = record();
    // Panes 0, 1 and 2 keep their widths, laid from the right edge one after the other; the message pane takes
    // what is left on the left. A window narrower than the three gives the leftmost panes no width, never an
    // overlap: every pane ends where the one to its right begins.
    int right = R.right - R.left;
    // With a width of 300 and stored widths 30, 120 and 290, the panes span 270 to 300, 150 to 270
    // and 0 to 150. iWidth itself stays 290, so pane 2 regains its full width once the window is
    // wide enough.
    for (int i = 0; i < 3 && i < bar->iNbPane; ++i) {
        StatusBarPane& p = bar->pane[i];
        int left = std::max(0, right - std::max<int>(0, p.iWidth));
        p.rcPane.right = int16_t(right);
        p.rcPane.left = int16_t(left);
        right = left;
    }
    if (bar->iNbPane > 3) {
        StatusBarPane& p3 = bar->pane[3];
        // The stored left edge is kept where it fits between 0 and the end of the pane; otherwise
        // it is pulled to the nearer limit.
        p3.rcPane.left = int16_t(std::min<int>(std::max<int>(0, p3.rcPane.left), right));
        p3.rcPane.right = int16_t(right);
        p3.iWidth = int16_t(right - p3.rcPane.left);
    }
    for (StatusBarPane& p : bar->pane) p.rcPane.bottom = int16_t(h);
    if (bar->bShown) {
        plat::ShowWindow(hwndStatusBar);
        plat::BringToFront(hwndStatusBar);
    } else {
        plat::HideWindow(hwndStatusBar);
    }
    drawAll(bar);
}

void SBAR_SetStatusBarWindow(StatusBar* bar) {
    if (!bar) return;
    bar->hwndSlot = 0;
    if (!hwndStatusBar || !hwndMain) return;
    Rect R{};
    GetClientRectGlobal(hwndMain, &R);
    // The stored height comes back from pane 0's rectangle (at least one pixel).
    int h = std::clamp(bar->pane[0].rcPane.bottom - bar->pane[0].rcPane.top, 1, std::max(1, (R.bottom - R.top) / 2));
    // The height has to be set on the window before SBAR_Place runs, because that takes its height
    // from the window. In a client area 600 pixels high the bar may take at most 300.
    plat::SetWindowContentBounds(hwndStatusBar, plat::Rect{R.left, R.bottom - h, R.right, R.bottom});
    SBAR_Place();
}

int SBAR_GetHeight(StatusBar* bar) {
    // A hidden or absent bar counts as height 0. Otherwise this is the height of the window's
    // frame, not of its content.
    if (!bar || !bar->bShown || !hwndStatusBar) return 0;
    return plat::GetWindowFrameBounds(hwndStatusBar).height();
}

void SBAR_Toggle(StatusBar* bar) {
    if (!bar) return;
    // A call that hides or shows does not move the neighbours, so relayOut follows to give them
    // the new space.
    SBAR_Action(bar->bShown ? SBAR_HIDE : SBAR_SHOW, 0, nullptr, 0, nullptr, 0, hwndStatusBar);
    relayOut();
}

// Carries out the menu's commands: 1009 makes the bar 20 pixels taller, 1010 20 lower, 1011
// restores the default size and 1012 hides it, as does 1013. The bottom edge stays in place while
// the top moves.
void SBAR_Resize(int32_t id) {
    StatusBar* bar = record();
    if (hwndStatusBar) {
        plat::Rect c = plat::GetWindowContentBounds(hwndStatusBar);
        if (id == 1009) c.top -= 20;
        if (id == 1010) c.top = std::min(c.top + 20, c.bottom - 1);  // at least one pixel high
        if (id == 1011) {
            c.top = c.bottom - kDefaultHeight;
        }
        plat::SetWindowContentBounds(hwndStatusBar, c);
        // Just the rectangles and widths go back to their defaults; unlike defaultLayout, this
        // leaves the kind and back colour of pane 2 alone.
        if (id == 1011) {
            int W = c.width();
            bar->pane[0].iWidth = 30;
            setPaneRect(bar->pane[0], W - 30, W, c.height());
            setPaneRect(bar->pane[1], W - 150, W - 30, c.height());
            setPaneRect(bar->pane[2], W - 440, W - 150, c.height());
            setPaneRect(bar->pane[3], 0, std::max(0, W - 440), c.height());
        }
    } else if (id == 1011) {
        defaultLayout(bar, clientWidth(), kDefaultHeight);
    }
    if (id == 1012 || id == 1013) {
        bar->bShown = 0;
        if (hwndStatusBar) plat::HideWindow(hwndStatusBar);
    }
    // Read again after the window has changed. Drawing and divider hits both depend on the panes'
    // bottoms, so these have to follow the new height.
    int h = clientHeight();
    for (StatusBarPane& p : bar->pane) p.rcPane.bottom = int16_t(h);
    drawAll(bar);
    relayOut();
    mirror();
}

int SBAR_DividerAt(const StatusBar* bar, Point local) {
    if (!bar || bar->iNbPane < 2) return -1;
    // Divider i is the left edge of pane i, where pane i + 1 ends, so the last pane has none. An
    // edge at 770 is hit from 769 to 771. When several edges coincide, the lowest pane number
    // wins.
    for (int i = 0; i <= std::min(bar->iNbPane, kStatusPanes) - 2; ++i) {
        const Rect& r = bar->pane[i].rcPane;
        if (local.h >= r.left - 1 && local.h <= r.left + 1 && local.v >= r.top && local.v < r.bottom) return i;
    }
    return -1;
}

void SBAR_ClicInStatusBar(StatusBar* bar, Point global) {
    // Any earlier drag is forgotten first, so a press elsewhere in the bar starts none.
    g_track = -2;
    if (!bar || !hwndStatusBar) return;
    Point local = global;
    ScreenToClient(hwndStatusBar, &local);
    int i = SBAR_DividerAt(bar, local);
    if (i >= 0) {
        g_track = i;
        return;
    }
    // The top three pixel rows resize the bar. Dividers are tested before them, so where both meet
    // the press moves the divider.
    if (local.v >= 0 && local.v < 3) g_track = -1;
}

void SBAR_TrackTo(StatusBar* bar, Point global) {
    if (!bar || !hwndStatusBar || g_track == -2) return;
    if (g_track >= 0) {
        Point local = global;
        ScreenToClient(hwndStatusBar, &local);
        StatusBarPane& a = bar->pane[g_track];
        StatusBarPane& b = bar->pane[g_track + 1];
        int h = local.h;
        // Both panes keep at least 4 pixels. With the left pane starting at 650 and the right one
        // ending at 800, positions 654 to 796 are accepted; others are ignored, and the divider
        // stays at its last valid place.
        if (h < b.rcPane.left + 4 || h > a.rcPane.right - 4) return;
        // The shared edge is written to both panes, so they still touch and their widths still add
        // up to the same total. The new widths are what SBAR_Place uses after a window resize.
        a.rcPane.left = int16_t(h);
        a.iWidth = int16_t(a.rcPane.right - h);
        b.rcPane.right = int16_t(h);
        b.iWidth = int16_t(h - b.rcPane.left);
        SBAR_DrawPane(bar, g_track);
        SBAR_DrawPane(bar, g_track + 1);
        mirror();
        return;
    }
    // The top edge: the bar spans the main window's client area from the mouse down to the bottom.
    Rect R{};
    GetClientRectGlobal(hwndMain, &R);
    // The bar keeps at least one pixel of height, however far down the mouse goes.
    int top = std::min<int>(global.v, R.bottom - 1);
    plat::SetWindowContentBounds(hwndStatusBar, plat::Rect{R.left, top, R.right, R.bottom});
    int hc = R.bottom - top;
    for (StatusBarPane& p : bar->pane) p.rcPane.bottom = int16_t(hc);
    drawAll(bar);
    relayOut();
}

void SBAR_EndTrack() { g_track = -2; }

plat::OSStatus StatusWindowEventHandler(plat::HandlerCall*, plat::Event& e, void* window) {
    StatusBar* bar = hStatusBar;
    HWND w = static_cast<HWND>(window);
    // Events are left alone until the record exists and the window is the current status bar; no
    // record is created here.
    if (!bar || w != hwndStatusBar) return plat::eventNotHandledErr;
    uint32_t cls = e.eventClass(), kind = e.eventKind();
    if (cls == plat::kEventClassWindow && kind == plat::kEventWindowDrawContent) {
        drawAll(bar);
        return plat::noErr;
    }
    if (cls != plat::kEventClassMouse) return plat::eventNotHandledErr;
    plat::PointF g{};
    e.get(plat::kParamMouseLocation, g);
    // Point takes the vertical coordinate first.
    Point gp{int16_t(g.y), int16_t(g.x)};
    uint32_t mods = e.value<uint32_t>(plat::kParamKeyModifiers, 0);
    // An event without a button parameter counts as the first button.
    uint32_t button = e.value<uint32_t>(plat::kParamMouseButton, 1);
    switch (kind) {
        case plat::kEventMouseDown:
            if (button == 2 || (mods & plat::kModControl)) {
                popupMenu();
                return plat::noErr;
            }
            SBAR_ClicInStatusBar(bar, gp);
            // Not-handled is answered even when a drag has begun, so the press can still reach
            // other handlers.
            return plat::eventNotHandledErr;
        case plat::kEventMouseDragged:
            SBAR_TrackTo(bar, gp);
            return plat::noErr;
        case plat::kEventMouseUp:
            SBAR_EndTrack();
            return plat::eventNotHandledErr;
        case plat::kEventMouseMoved: {
            // The cursor and the hint of what a press does here.
            Point local = gp;
            ScreenToClient(w, &local);
            int hint = 0;
            // The tests follow the order a press uses: Control for the menu, then a divider, then
            // the top edge. The numbers are strings of table 800, reached by passing null text
            // below.
            if (mods & plat::kModControl) hint = 223;
            else if (SBAR_DividerAt(bar, local) >= 0) hint = 221, plat::SetThemeCursor(plat::ThemeCursor::ResizeLeftRight);
            else if (local.v >= 0 && local.v < 3) hint = 222, plat::SetThemeCursor(plat::ThemeCursor::ResizeUpDown);
            if (hint) {
                // The colour is set before the text, so the hint is painted on yellow at once.
                // While the mouse stays in the same zone, SBAR_SetPaneText finds the text
                // unchanged and does not repaint.
                SBAR_Action(SBAR_BACKCOLOR | SBAR_SETTEXT, 3, nullptr, hint, &COLOR_TIPYELLOW, 0, w);
            } else {
                plat::SetThemeCursor(plat::ThemeCursor::Arrow);
                // Clearing pane 3 removes the hint and turns the yellow back to grey.
                if (bar->bShown) SBAR_Action(SBAR_CLEARPANE, 3, nullptr, 0, nullptr, 0, w);
            }
            return plat::eventNotHandledErr;
        }
        default:
            return plat::eventNotHandledErr;
    }
}
