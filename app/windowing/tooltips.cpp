/*
 * Shows small text windows near a hot rectangle and supplies the help text of controls and desk
 * windows. A show message hands the tooltip window a request, whose timer runs TTIPS_TimerProc:
 * the first firing shows the text if the pointer is inside the rectangle, later ones watch for the
 * pointer leaving or the time running out. Measuring, drawing and hit-testing each lay out the
 * shared TipsText afresh, so it must stay unchanged while a tip is up. The registry owns the
 * pending requests, and a mark on the window says which one is showing. The help callbacks answer
 * separately, without timers.
 */
#include "windowing/tooltips.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "managers/desk.h"
#include "platform/interface.h"
#include "platform/userpanes.h"
#include "windowing/interface.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

TIPSTEXT TipsText;
const TIPSATTRIBUTES MainTipAttributes{"Lucida Grande", 13, {0, 0, 0}};
const TIPSATTRIBUTES AccAttributes{"Lucida Grande", 12, {0xFFFF, 0, 0}};
const TIPSATTRIBUTES LinkAttributes{"Lucida Grande", 14, {0, 0, 0xFFFF}};
const TIPSATTRIBUTES OtherTipAttributes{"Geneva", 10, {0x8080, 0x8080, 0x8080}};
HWND hwndCtlToolTip = nullptr;
int32_t iLastToolBarTip = -1;
char szLastToolTip[501] = {};
uint8_t bToolTipsOn = 1;
void (*pfnAddAcceleratorText)(int n, std::string* text) = nullptr;

namespace {

// Replaces the request's own interval once the tip is up, so the pointer's leaving is noticed
// within about a tenth of a second.
constexpr double kLeavePoll = 0.1;  // seconds between two looks at the pointer while a tooltip shows

struct RegistryEntry {
    plat::TimerRef timer;
    TOOLTIPREQUEST* request;
};
// Owns each request from the show message until its timer is unregistered. Timer and request go
// together, since the timer's callback holds the bare request pointer.
std::vector<RegistryEntry> pTimerRegistry;

// Kept as a window property while a tip is up. It owns neither the timer nor the request. Its
// timer field lets a firing timer tell whether the visible tip is its own.
struct ShowingMark {
    plat::TimerRef timer;
    TOOLTIPREQUEST* request;
};

// ---- The styled text, laid out run after run; '\n' starts a line.
struct PlacedRun {
    int run;
    double x, y, width, height;
    std::string text;
};

// Places each line of each run as a piece of its own, relative to the text's corner without the
// window's margin. A new run goes on where the previous one stopped: runs "ab" and "c\nd" give
// "ab" and "c" side by side, then "d" at x 0 below them. Either result pointer may be null.
std::vector<PlacedRun> layout(double* width, double* height) {
    std::vector<PlacedRun> placed;
    double x = 0, y = 0, lineHeight = 0, maxWidth = 0;
    for (size_t i = 0; i < TipsText.runs.size(); ++i) {
        const TIPSRUN& r = TipsText.runs[i];
        size_t start = 0;
        // With <=, a run ending in a newline passes once more with an empty piece, so the run
        // after it starts on the new line.
        while (start <= r.utf8.size()) {
            size_t nl = r.utf8.find('\n', start);
            std::string piece = r.utf8.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            plat::TextExtent e = plat::MeasureTextWith(r.font, r.size, false, piece);
            double h = e.ascent + e.descent + e.leading;
            // The recorded width stops at 500 across the line: after a piece of 450, one measuring
            // 100 counts as 50. The piece keeps its full text; nothing is wrapped.
            double w = std::min(e.width, 500.0 - x);
            placed.push_back({int(i), x, y, w, h, piece});
            x += w;
            lineHeight = std::max(lineHeight, h);
            maxWidth = std::max(maxWidth, x);
            if (nl == std::string::npos) break;
            y += lineHeight;
            x = 0;
            lineHeight = 0;
            start = nl + 1;
        }
    }
    if (width) *width = maxWidth;
    // The last line's height has not been added to y yet, as only a newline does that.
    if (height) *height = std::min(500.0, y + lineHeight);
    return placed;
}

TOOLTIPRECORD* recordOf(HWND w) {
    uint64_t v = 0;
    if (!w || !plat::GetWindowPropertyValue(w, kXWKR, kPropToolTip, &v)) return nullptr;
    return reinterpret_cast<TOOLTIPRECORD*>(uintptr_t(v));
}

ShowingMark* markOf(HWND w) {
    uint64_t v = 0;
    if (!w || !plat::GetWindowPropertyValue(w, kXWKR, kPropToolTipShown, &v)) return nullptr;
    return reinterpret_cast<ShowingMark*>(uintptr_t(v));
}

// The pointer is read before the property that holds it is removed. A window without a mark is
// harmless, since deleting null does nothing.
void removeMark(HWND w) {
    ShowingMark* m = markOf(w);
    plat::RemoveWindowProperty(w, kXWKR, kPropToolTipShown);
    delete m;
}

// Also frees the request of a tip that is showing, so callers drop the mark, which points to it,
// beforehand.
void endEveryRequest() {
    for (RegistryEntry& e : pTimerRegistry) {
        plat::RemoveTimer(e.timer);
        delete e.request;
    }
    pTimerRegistry.clear();
}

void endThisRequest(plat::TimerRef timer) {
    TTIPS_UnRegisterThisTimers(timer);
    iLastToolBarTip = -1;
}

// Handed out through pfnToolTipProcs, so that other code can get a copy of a tooltip's event
// procedure and user data from an opaque record pointer.
bool getProcs(const void* record, ToolTipProcs* out) {
    if (!record) return false;
    *out = static_cast<const TOOLTIPRECORD*>(record)->procs;
    return true;
}

// Used both for the draw event and directly by the timer right after the window is shown. Text
// starts 2 pixels in from the left and top, a margin the mouse-down code subtracts again.
void drawTip(HWND w) {
    plat::Context* c = plat::BeginWindowContext(w);
    if (!c) return;
    plat::PixelMap* port = plat::ContextPixelMap(c);
    plat::SetFillColour(c, ColourOfRGB(COLOR_LTYELLOW));
    plat::FillRect(c, {0, 0, double(plat::PixelMapWidth(port)), double(plat::PixelMapHeight(port))});
    for (const PlacedRun& p : layout(nullptr, nullptr)) {
        const TIPSRUN& r = TipsText.runs[size_t(p.run)];
        plat::SetFont(c, r.font, r.size);
        plat::SetFillColour(c, ColourOfRGB(r.colour));
        plat::TextExtent e = plat::MeasureText(c, p.text);
        // A piece's y is the top of its line while text is drawn from the baseline, hence the
        // added ascent.
        plat::DrawText(c, 2 + p.x, 2 + p.y + e.ascent, p.text);
    }
    plat::EndContext(c);
    plat::FlushWindowPort(w);
}

}  // namespace

void TipsText_Set(const char* text, const TIPSATTRIBUTES& style) { TipsText_SetUtf8(UTIL_MacRomanToUtf8(text ? text : ""), style); }

void TipsText_SetUtf8(const std::string& text, const TIPSATTRIBUTES& style) {
    TipsText.runs.clear();
    TipsText.runs.push_back({text, style.font, style.size, style.colour});
}

void TipsText_Append(const char* text, const TIPSATTRIBUTES& style) {
    TipsText.runs.push_back({UTIL_MacRomanToUtf8(text ? text : ""), style.font, style.size, style.colour});
}

void TipsText_Measure(double* width, double* height) { layout(width, height); }

// Takes coordinates without the 2-pixel margin. Right and bottom edges are exclusive, so adjoining
// pieces never both match; -1 means no run was hit.
int TipsText_RunAt(double x, double y) {
    for (const PlacedRun& p : layout(nullptr, nullptr))
        if (x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height) return p.run;
    return -1;
}

HWND TTIPS_CreateToolTips() {
    HWND w = plat::CreateWindow(plat::WindowClass::HelpTag, plat::Rect{0, 0, 100, 20});
    if (!w) return nullptr;
    pfnToolTipProcs = getProcs;
    GrafPtr port = GetWindowPort(w);
    port->back = COLOR_LTYELLOW;
    port->txFont = 21;
    port->txSize = 10;
    port->txFace = 1;
    port->txMode = 0;
    auto* rec = new TOOLTIPRECORD;
    rec->procs.pfnEvent = TTIPS_WindowProc;
    // TTIPS_WindowProc casts its user data back to the window, so this must be the same value the
    // installed handler gets.
    rec->procs.lUserData = uintptr_t(w);
    rec->handler = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                             {{plat::kEventClassWindow, plat::kEventWindowClose},
                                              {plat::kEventClassWindow, plat::kEventWindowDrawContent},
                                              {plat::kEventClassCommand, plat::kEventCommandProcess},
                                              {plat::kEventClassMouse, plat::kEventMouseDown},
                                              {plat::kEventClassMouse, plat::kEventMouseEntered}},
                                             TTIPS_WindowProc, w);
    plat::SetWindowPropertyValue(w, kXWKR, kPropToolTip, uint64_t(uintptr_t(rec)));
    return w;
}

// A window without a tooltip record is left alone. The order matters: the mark goes before the
// requests it points to, and the handler and property go before the record is freed. Every pending
// request is ended.
void TTIPS_Dispose(HWND w) {
    TOOLTIPRECORD* rec = recordOf(w);
    if (!rec) return;
    if (markOf(w)) removeMark(w);
    endEveryRequest();
    plat::RemoveEventHandler(rec->handler);
    plat::RemoveWindowProperty(w, kXWKR, kPropToolTip);
    delete rec;
    plat::DisposeWindow(w);
    if (w == hwndCtlToolTip) hwndCtlToolTip = nullptr;
}

int TTIPS_PendingCount() { return int(pTimerRegistry.size()); }

// Centres the tip under R, or puts it above when it would pass the bottom of S. With R from (100,
// 50) to (124, 74) and a tip of 60 by 20, left is 112 - 30 = 82 and top 62 + 12 = 74. If S ends at
// 80, then 94 is too low and top becomes 50 - 20 = 30. The right edge is checked after the left,
// so it wins for a tip wider than S.
void TTIPS_PlaceTip(const Rect& R, int W, int H, const Rect& S, int* left, int* top) {
    int l = (R.left + R.right) / 2 - W / 2;
    int t = (R.top + R.bottom) / 2 + (R.bottom - R.top) / 2;
    if (l < S.left) l = S.left;
    if (l + W > S.right) l = S.right - W;
    if (t + H > S.bottom) t = R.top - H;
    *left = l;
    *top = t;
}

// Removes the timer before freeing the request its callback uses. An unknown timer is ignored.
void TTIPS_UnRegisterThisTimers(plat::TimerRef timer) {
    auto it = std::find_if(pTimerRegistry.begin(), pTimerRegistry.end(),
                           [timer](const RegistryEntry& e) { return e.timer == timer; });
    if (it == pTimerRegistry.end()) return;
    plat::RemoveTimer(it->timer);
    delete it->request;
    pTimerRegistry.erase(it);
}

// One request's whole life. If the pointer has already left at the first firing, the request ends
// without showing anything. Once the tip is up, a firing returns early while the pointer stays
// inside and the time is not over; otherwise it hides the tip and frees the request, so req must
// not be touched after endThisRequest.
void TTIPS_TimerProc(plat::TimerRef timer, void* user) {
    auto* req = static_cast<TOOLTIPREQUEST*>(user);
    HWND w = req->tooltip;
    plat::PointF g = plat::GetGlobalMouse();
    // Point takes the vertical coordinate first. The hot rectangle is in screen coordinates, as
    // the mouse position is global.
    Point mouse{int16_t(g.y), int16_t(g.x)};
    bool inside = _PtInRect(&req->hot, mouse);
    if (inside && !req->shown) {
        // An empty request text leaves TipsText as it is, so a sender can prepare styled runs
        // beforehand.
        if (req->text[0]) TipsText_Set(req->text, MainTipAttributes);
        double tw = 0, th = 0;
        TipsText_Measure(&tw, &th);
        // The extra 7 and 4 include the 2-pixel offset of the drawing, leaving about 5 free on the
        // right and 2 below.
        int W = int(tw + 7), H = int(th + 4);
        Rect S;
        UTIL_GetUsableScreenRect(&S);
        int left = 0, top = 0;
        TTIPS_PlaceTip(req->hot, W, H, S, &left, &top);
        plat::SetWindowContentBounds(w, plat::Rect{left, top, left + W, top + H});
        plat::BringToFront(w);
        auto* mark = new ShowingMark{timer, req};
        if (!plat::SetWindowPropertyValue(w, kXWKR, kPropToolTipShown, uint64_t(uintptr_t(mark)))) {
            delete mark;
            return;
        }
        plat::ShowWindow(w);
        drawTip(w);
        req->shown = 1;
        req->mouse = mouse;
        // Shown, it goes as soon as the pointer leaves its place, or after its time.
        req->shownAt = plat::MonotonicSeconds();
        plat::SetTimerInterval(timer, kLeavePoll);
        plat::SetTimerNextFireTime(timer, kLeavePoll);
        return;
    }
    if (inside && req->shown) {
        const TOOLTIPRECORD* rec = recordOf(w);
        // Here repeatDelay is how long the tip may stay up, not the timer's interval.
        if (rec && plat::MonotonicSeconds() - req->shownAt < rec->repeatDelay) return;
    }
    ShowingMark* mark = markOf(w);
    // With no mark, or another timer's, the visible tip is not this request's, so the request ends
    // without hiding the window.
    if (!mark || mark->timer != timer) {
        endThisRequest(timer);
        return;
    }
    // At once: a fade would run its frames inside this timer, under whatever the pointer is doing elsewhere
    // (a drag in another window).
    if (plat::IsWindowVisible(w)) plat::HideWindow(w);
    removeMark(w);
    endThisRequest(timer);
}

plat::OSStatus TTIPS_WindowProc(plat::HandlerCall*, plat::Event& e, void* userData) {
    HWND w = static_cast<HWND>(userData);
    if (e.eventClass() == plat::kEventClassCommand) {
        CommandMessage m;
        if (!GetCommandMessage(e, &m)) return plat::eventNotHandledErr;
        TOOLTIPRECORD* rec = recordOf(w);
        if (m.id == kMsgToolTipDelay) {
            if (!rec) {
                Error("ToolTips", 172);
                return -1;
            }
            // The value arrives in milliseconds: 1500 becomes 1.5 seconds. An unknown param
            // changes nothing and still answers noErr.
            double seconds = double(uint32_t(m.value)) * 0.001;
            if (m.param == 1) rec->repeatDelay = seconds;
            else if (m.param == 2) rec->firstDelay = seconds;
            else if (m.param == 3) rec->spareDelay = seconds;
            return plat::noErr;
        }
        // Cancels the visible tip and also the requests still waiting, so none of them can open a
        // tip later.
        if (m.id == kMsgToolTipDeactivate) {
            if (plat::IsWindowVisible(w)) HideWindowWithFade(w);
            if (markOf(w)) removeMark(w);
            endEveryRequest();
            iLastToolBarTip = -1;
            return plat::noErr;
        }
        if (m.id == kMsgToolTipShow) {
            // The value carries the request's address. Once registered, the request belongs to the
            // registry and is released with delete, so the sender must have made it with new and
            // filled in its hot rectangle. When the message is refused, the request stays the
            // sender's.
            auto* req = reinterpret_cast<TOOLTIPREQUEST*>(uintptr_t(m.value));
            if (!req || !rec) return plat::eventNotHandledErr;
            plat::PointF g = plat::GetGlobalMouse();
            req->mouse = Point{int16_t(g.y), int16_t(g.x)};
            req->tooltip = w;
            req->timerProc = TTIPS_TimerProc;
            // The first delay sets the wait before the tip; the floor of 0.001 keeps the repeat
            // interval above zero.
            req->timer = plat::InstallTimer(rec->firstDelay, rec->repeatDelay > 0 ? rec->repeatDelay : 0.001,
                                            TTIPS_TimerProc, req);
            pTimerRegistry.push_back({req->timer, req});
            return plat::noErr;
        }
        return plat::eventNotHandledErr;
    }
    if (e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowDrawContent) {
        drawTip(w);
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassMouse && e.eventKind() == plat::kEventMouseEntered) {
        SetCursorArrow();  // the arrow over a tooltip
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassMouse && e.eventKind() == plat::kEventMouseDown) {
        plat::PointF p = e.value<plat::PointF>(plat::kParamWindowMouseLocation);
        // Takes off the margin drawTip adds, to get back to layout coordinates.
        int run = TipsText_RunAt(p.x - 2, p.y - 2);
        HideWindowWithFade(w);
        if (markOf(w)) {
            removeMark(w);
            endEveryRequest();
            iLastToolBarTip = -1;
        }
        if (run >= 0) {
            const RGBColor& c = TipsText.runs[size_t(run)].colour;
            // A link is known only by its colour: any run in exactly COLOR_BLUE sends the command,
            // whatever its font or size. A click elsewhere just closes the tip.
            if (c.red == COLOR_BLUE.red && c.green == COLOR_BLUE.green && c.blue == COLOR_BLUE.blue)
                ForwardMessage(HWND_APPLICATION, kEventClassMZLT, kMZLT_Command, 645, plat::FourCC("htip"), 0);
        }
        return plat::noErr;
    }
    return plat::eventNotHandledErr;
}

// Leaves 2 in provided unless a text is found, when it becomes 0; the function result is 0 either
// way. A string number under kPropTipString wins over one under kPropTipStringMatch, and only the
// latter gets the accelerator text.
int TTIPS_HelpTagCntlCallBack(ControlRef control, int kind, int* provided, std::string* content) {
    if (provided) *provided = 2;
    if (!bToolTipsOn || !XControl_IsTooltipOn() || kind != 0 || !control) return 0;
    int32_t n = 0;
    std::string text;
    if (plat::GetControlProperty(control, kXWKR, kPropTipString, &n, sizeof n)) {
        text = LS(n);
    } else if (plat::GetControlProperty(control, kXWKR, kPropTipStringMatch, &n, sizeof n)) {
        text = LS(n);
        if (pfnAddAcceleratorText) pfnAddAcceleratorText(n, &text);
    } else {
        return 0;
    }
    // Keeps the Mac Roman bytes, cut at 500 so the array's last byte is not written, while the
    // help tag gets UTF-8.
    std::strncpy(szLastToolTip, text.c_str(), sizeof szLastToolTip - 1);
    if (content) *content = UTIL_MacRomanToUtf8(text.c_str());
    if (provided) *provided = 0;
    return 0;
}

plat::HelpTagProc HelpTagCntlUPP = nullptr;

// The tag chooses the property TTIPS_HelpTagCntlCallBack will read n from. The control gets the
// procedure HelpTagCntlUPP holds at this moment, so that must be set first.
void TTIPS_SetControlHelpTag(ControlRef control, uint32_t tag, int32_t n) {
    if (!control) return;
    plat::SetControlProperty(control, kXWKR, tag, &n, sizeof n);
    plat::SetControlHelpTag(control, HelpTagCntlUPP);
}

// The window counterpart: the desk stored on the window fills the content through its own tooltip
// function. A window without a desk, a desk without that function, or a false answer leaves
// provided at 2.
int TTIPS_HelpTagWndCallBack(HWND window, plat::PointF mouse, int kind, int* provided, plat::HelpTagContent* content) {
    if (provided) *provided = 2;
    if (!bToolTipsOn || !XControl_IsTooltipOn() || kind != 0 || !window || !content) return 0;
    DESK* desk = nullptr;
    if (!plat::GetWindowProperty(window, kXWKR, kPropDesk, &desk, sizeof desk) || !desk || !desk->tooltip) return 0;
    if (!desk->tooltip(window, mouse, desk, content)) return 0;
    std::snprintf(szLastToolTip, sizeof szLastToolTip, "%s", UTIL_Utf8ToMacRoman(content->textUtf8).c_str());
    if (provided) *provided = 0;
    return 0;
}

plat::WindowHelpTagProc HelpTagWndUPP = nullptr;
