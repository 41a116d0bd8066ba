/*
 * Creates, tracks, places and disposes of the layer's windows on top of the platform's window
 * calls. CreateWindow first lets CreateWindow_Kind turn a class name into a window class and
 * attributes, then makes the window, records it in a shared list and attaches either a private
 * descriptor copy or the toolbar module's record. DestroyWindow undoes this in reverse spirit:
 * descriptor, pending transition and list entry go before the window itself. The rectangle helpers
 * convert between the platform's wider coordinates and the 16-bit Rect, and between content and
 * frame. A single pending transition is shared by MakeTransition and ApplyTransition, which must
 * be called in that order for the same window.
 */
#include "windowing/window.h"

#include <algorithm>
#include <cstring>

#include "platform/events.h"
#include "platform/overlay.h"
#include "shell/globals.h"
#include "windowing/dialog.h"

HWND hwndMain = nullptr;
// While this hook is null, CreateWindow still makes toolbar windows but hands their record to
// nobody. While pfnToolBarPlacement is null, a kClassToolBar09 bar counts as unplaced.
TOOLBARCREATEPROC pfnToolBarOnCreate = nullptr;
TOOLBARPLACEMENTPROC pfnToolBarPlacement = nullptr;

const char* const kClassDialogBar = "XDialogBar#@@@02#";
const char* const kClassStatusBar = "XStatusBar#@@@08#";
const char* const kClassDocking = "XDocking#@@@03#";
const char* const kClassToolBar09 = "XToolBar#@@@09#";
const char* const kClassToolBar10 = "XToolBar#@@@10#";
const char* const kClassDraw = "VornikDrawClass";

namespace {

plat::Rect ToPlat(const Rect& r) { return plat::Rect{r.left, r.top, r.right, r.bottom}; }
// Each edge is cut to 16 bits, so coordinates must lie between -32768 and 32767 to come through
// unchanged.
Rect FromPlat(const plat::Rect& r) {
    Rect o;
    o.top = int16_t(r.top);
    o.left = int16_t(r.left);
    o.bottom = int16_t(r.bottom);
    o.right = int16_t(r.right);
    return o;
}

// Flag copies of a descriptor made by CreateWindow.
uint32_t CopyDescriptorFlags(uint32_t f) {
    if (f & 0x100) f |= 0x200;
    if (f & 0x10) f |= 0x01;
    if (f & 0x20) f |= 0x02;
    if (f & 0x40) f |= 0x04;
    if (f & 0x80) f |= 0x08;
    return f;
}

// References only, in order of registration. A window disposed of elsewhere stays listed until
// LayerWindows drops it.
std::vector<HWND> g_layerWindows;

// The search keeps a window from being listed twice, since CreateWindow registers it and
// SetWindowDescriptor may do so again.
void Register(HWND w) {
    if (w && std::find(g_layerWindows.begin(), g_layerWindows.end(), w) == g_layerWindows.end())
        g_layerWindows.push_back(w);
}

struct Transition {
    HWND window = nullptr;
    int type = kNoTransition;
    int option = 0;
};
// The one prepared transition; kNoTransition marks the slot as empty.
Transition g_transition;

}  // namespace

// ---- Creation -------------------------------------------------------------------------------------------------

WindowKind CreateWindow_Kind(const char* className, uint32_t style, int width, int height, const void* descriptor) {
    // Starts with kWinAttrStandardHandler set, and the branches only add bits to it.
    WindowKind k;
    const char* name = className ? className : "";
    if (!std::strcmp(name, kClassDialogBar)) {
        k.cls = plat::WindowClass::Floating;
        k.attributes |= kWinAttrCloseBox | kWinAttrCollapseBox | kWinAttrResizable | kWinAttrLiveResize;
        // A square bar counts as wide and also gets the side title bar.
        if (width >= height) k.attributes |= kWinAttrSideTitleBar;
        k.descriptorProperty = true;
    } else if (!std::strcmp(name, kClassStatusBar)) {
        k.cls = plat::WindowClass::Plain;
        k.attributes |= kWinAttrNoActivate | kWinAttrNoShadow;
        k.descriptorProperty = true;
    } else if (!std::strcmp(name, kClassToolBar09)) {
        k.cls = plat::WindowClass::Floating;
        k.attributes |= kWinAttrLiveResize;
        k.toolBar = true;
        // Side title bar when the floating rectangle is not placed yet (top and left -1) or is at least as wide
        // as it is high; the toolbar module reads its own record.
        Rect fl{-1, -1, -1, -1};
        uint32_t flags = 0;
        // Without a record or a reader the rectangle keeps its -1 values and the flags stay 0,
        // which leads to a side title bar without a shadow.
        if (descriptor && pfnToolBarPlacement) pfnToolBarPlacement(descriptor, &fl, &flags);
        bool unplaced = fl.top == -1 && fl.left == -1;
        // A placed bar with left 10, right 210, top 10 and bottom 40 is 200 wide and 30 high, so
        // it takes this branch. A bar higher than wide skips it and keeps just the live resize
        // attribute beside the standard one.
        if (unplaced || (fl.right - fl.left) >= (fl.bottom - fl.top)) {
            k.attributes |= kWinAttrSideTitleBar;
            if (flags & 0x400)
                k.attributes |= kWinAttrResizable | kWinAttrCloseBox | kWinAttrCollapseBox;
            else
                k.attributes |= kWinAttrNoShadow;
        }
    } else if (!std::strcmp(name, kClassToolBar10)) {
        k.cls = plat::WindowClass::Plain;
        k.attributes |= kWinAttrNoShadow;
        k.toolBar = true;
    } else if (!std::strcmp(name, kClassDocking)) {
        // Neither toolBar nor descriptorProperty is set here, so CreateWindow ignores a descriptor
        // passed for this class.
        k.cls = plat::WindowClass::Plain;
        k.attributes |= kWinAttrNoActivate | kWinAttrNoShadow;
    } else if (!std::strcmp(name, kClassDraw) && style == 0xC00000) {
        // The style is compared as a whole: with one more bit set, the same class name falls
        // through to the plain window below.
        k.cls = plat::WindowClass::Floating;
        k.attributes |= kWinAttrResizable | kWinAttrCollapseBox;
        k.descriptorProperty = true;
    } else {
        // The drawing window in any other display mode, and any other name: a plain window, whose frame is its
        // content.
        k.cls = plat::WindowClass::Plain;
        k.descriptorProperty = true;
    }
    return k;
}

// Copies the record member by member, then gives the copy its own item array. Other pointers, such
// as pExtra and hEventHandler, still refer to the same objects as the source's.
DbInfoBar* DbInfoBar_Copy(const DbInfoBar* source) {
    if (!source) return nullptr;
    auto* d = new DbInfoBar(*source);
    // The member copy has just duplicated the source's array pointer; it is cleared so that the
    // two records cannot both own one array.
    d->pItem = nullptr;
    if (source->iNbItem > 0 && source->pItem) {
        d->pItem = new DbItem[size_t(source->iNbItem)];
        std::copy(source->pItem, source->pItem + source->iNbItem, d->pItem);
    } else {
        // Keeps count and pointer in step: a count without an array, or a negative count, becomes
        // 0.
        d->iNbItem = 0;
    }
    return d;
}

// Releases the items and the record, both of which must come from new. What pExtra points to is
// left alone.
void DbInfoBar_Free(DbInfoBar* descriptor) {
    if (!descriptor) return;
    delete[] descriptor->pItem;
    delete descriptor;
}

// The property holds the address as a 64-bit number. Null is the answer for no window, no property
// or a stored null; the record still belongs to the window.
DbInfoBar* GetWindowDescriptor(HWND window) {
    uint64_t v = 0;
    if (!window || !plat::GetWindowPropertyValue(window, kXWKR, kPropDescriptor, &v)) return nullptr;
    return reinterpret_cast<DbInfoBar*>(uintptr_t(v));
}

// Also tidies the shared list, storing back only the valid windows. The caller gets its own copy,
// so it may destroy windows while walking through it.
std::vector<HWND> LayerWindows() {
    std::vector<HWND> out;
    for (HWND w : g_layerWindows)
        if (plat::IsValidWindow(w)) out.push_back(w);
    g_layerWindows = out;
    return out;
}

// Stores the pointer without copying it. DestroyWindow later releases it with DbInfoBar_Free, so
// it must be a heap record such as DbInfoBar_Copy returns, and not one shared with another window.
// A replaced descriptor is not freed here.
bool SetWindowDescriptor(HWND window, DbInfoBar* descriptor) {
    if (!window) return false;
    if (descriptor) Register(window);
    return plat::SetWindowPropertyValue(window, kXWKR, kPropDescriptor, uint64_t(uintptr_t(descriptor)));
}

HWND CreateWindow(const char* className, const char* title, uint32_t style, int x, int y, int width, int height,
                  HWND /*parent*/, int /*id*/, void* /*instance*/, void* descriptor) {
    WindowKind k = CreateWindow_Kind(className, style, width, height, descriptor);
    plat::Rect bounds{x, y, x + width, y + height};
    HWND w = plat::CreateWindow(k.cls, bounds);
    if (!w) return nullptr;
    // Set before the toolbar's creation procedure runs, so that procedure can already read the
    // attributes through GetWindowAttributes.
    plat::SetWindowPropertyValue(w, kXWKR, kPropWindowAttributes, k.attributes);
    Register(w);
    if (title && *title) {
        // Takes at most the first 255 bytes, and does not read past them when the title has no
        // earlier end.
        std::string t(title, strnlen(title, 255));
        plat::SetWindowTitle(w, t);
    }
    if (descriptor) {
        if (k.toolBar) {
            if (pfnToolBarOnCreate) pfnToolBarOnCreate(w, descriptor);
        } else if (k.descriptorProperty) {
            // The window owns this copy, so the caller may reuse or release its own descriptor
            // afterwards. Only the copy's flags are extended.
            DbInfoBar* copy = DbInfoBar_Copy(static_cast<const DbInfoBar*>(descriptor));
            copy->uFlags = CopyDescriptorFlags(copy->uFlags);
            SetWindowDescriptor(w, copy);
        }
    }
    return w;
}

// Null and windows that are no longer valid are ignored. The platform's disposal comes last
// because the steps before it still use the window reference.
void DestroyWindow(HWND window) {
    if (!window || !plat::IsValidWindow(window)) return;
    if (DbInfoBar* d = GetWindowDescriptor(window)) {
        // The property goes first, so that GetWindowDescriptor cannot hand out a freed record.
        plat::RemoveWindowProperty(window, kXWKR, kPropDescriptor);
        DbInfoBar_Free(d);
    }
    // Otherwise the slot would keep a dead reference, which could match a later window created at
    // the same address.
    if (g_transition.window == window) g_transition = Transition{};
    DialogItems_Forget(window);
    g_layerWindows.erase(std::remove(g_layerWindows.begin(), g_layerWindows.end(), window), g_layerWindows.end());
    plat::DisposeWindow(window);
}

// CreateWindow records no parent, so a window answers itself. Code that climbs parents until it
// meets null would not end.
HWND GetParent(HWND window) { return window; }

// CreateWindow stores at least kWinAttrStandardHandler, so 0 means that there is no window or no
// such property.
uint32_t GetWindowAttributes(HWND window) {
    uint64_t v = 0;
    if (!window || !plat::GetWindowPropertyValue(window, kXWKR, kPropWindowAttributes, &v)) return 0;
    return uint32_t(v);
}

// ---- Rectangles and coordinates ---------------------------------------------------------------------------

int GetWindowRect(HWND window, Rect* r) {
    if (!window || !r) return 0;
    *r = FromPlat(plat::GetWindowFrameBounds(window));
    return 1;
}

int GetClientRectGlobal(HWND window, Rect* r) {
    if (!window || !r) return 0;
    *r = FromPlat(plat::GetWindowContentBounds(window));
    return 1;
}

int GetClientRect(HWND window, Rect* r) {
    if (!window || !r) return 0;
    // Rect lists its fields as top, left, bottom, right, which is why the height comes before the
    // width below.
    plat::Rect c = plat::GetWindowContentBounds(window);
    *r = Rect{0, 0, int16_t(c.height()), int16_t(c.width())};
    return 1;
}

// Answers 1 even when an argument is null and nothing was converted, so the result does not tell
// success.
int ClientToScreen(HWND window, Point* p) {
    if (!window || !p) return 1;
    plat::Rect c = plat::GetWindowContentBounds(window);
    p->h = int16_t(p->h + c.left);
    p->v = int16_t(p->v + c.top);
    return 1;
}

int _ClientToScreen(HWND window, Point* p) { return ClientToScreen(window, p); }

int ScreenToClient(HWND window, Point* p) {
    if (!window || !p) return 1;
    plat::Rect c = plat::GetWindowContentBounds(window);
    p->h = int16_t(p->h - c.left);
    p->v = int16_t(p->v - c.top);
    return 1;
}

int _ClientToScreenForRect(HWND window, Rect* r) {
    if (!window || !r) return 1;
    plat::Rect c = plat::GetWindowContentBounds(window);
    r->left = int16_t(r->left + c.left);
    r->right = int16_t(r->right + c.left);
    r->top = int16_t(r->top + c.top);
    r->bottom = int16_t(r->bottom + c.top);
    return 1;
}

// The inverse of _ClientToScreenForRect: opposite edges move by the same amount, so the size
// stays.
int _ScreenToClientForRect(HWND window, Rect* r) {
    if (!window || !r) return 1;
    plat::Rect c = plat::GetWindowContentBounds(window);
    r->left = int16_t(r->left - c.left);
    r->right = int16_t(r->right - c.left);
    r->top = int16_t(r->top - c.top);
    r->bottom = int16_t(r->bottom - c.top);
    return 1;
}

// Measures a class's frame by making a window of that class, reading its bounds and disposing of
// it. Answers 0 and leaves the output untouched when an argument is null or the window cannot be
// made.
static int TrialWindow(plat::WindowClass cls, const Rect* in, Rect* out, bool fromContent) {
    if (!in || !out) return 0;
    HWND w = plat::CreateWindow(cls, ToPlat(*in));
    if (!w) return 0;
    if (fromContent) {
        *out = FromPlat(plat::GetWindowFrameBounds(w));
    } else {
        // The window was made with the frame as content: take the frame's margins off.
        plat::Rect c = plat::GetWindowContentBounds(w), f = plat::GetWindowFrameBounds(w);
        Rect o;
        // With a frame 22 higher than the content at the top, a requested frame top of 100 gives a
        // content top of 122.
        o.top = int16_t(in->top + (c.top - f.top));
        o.left = int16_t(in->left + (c.left - f.left));
        o.bottom = int16_t(in->bottom - (f.bottom - c.bottom));
        o.right = int16_t(in->right - (f.right - c.right));
        *out = o;
    }
    plat::DisposeWindow(w);
    return 1;
}

int ClientToStructure(plat::WindowClass cls, int /*sideTitle*/, const Rect* content, Rect* out) {
    return TrialWindow(cls, content, out, true);
}

int StructureToClient(plat::WindowClass cls, int /*sideTitle*/, const Rect* frame, Rect* out) {
    return TrialWindow(cls, frame, out, false);
}

// Reads only the top left corner of the input and takes the size from the window's present frame.
// With a frame of 220 by 130 around a content of 200 by 100, top 50 and left 60 become top 20 and
// left 40, and bottom and right become 150 and 260.
int _ClientToStructure(HWND window, const Rect* in, Rect* out) {
    if (!window || !in || !out) return 0;
    plat::Rect f = plat::GetWindowFrameBounds(window), c = plat::GetWindowContentBounds(window);
    int fh = f.height(), fw = f.width();
    int dh = fh - c.height(), dw = fw - c.width();
    Rect o;
    o.top = int16_t(in->top - dh);
    o.left = int16_t(in->left - dw);
    o.bottom = int16_t(o.top + fh);
    o.right = int16_t(o.left + fw);
    *out = o;
    return 1;
}

// The arguments run left, top, right, bottom, unlike the field order of Rect, so the two are
// easily mixed up.
void _SetRect(Rect* r, int left, int top, int right, int bottom) {
    if (!r) return;
    r->left = int16_t(left);
    r->top = int16_t(top);
    r->right = int16_t(right);
    r->bottom = int16_t(bottom);
}

// A null rectangle contains no point, nor does an empty one.
bool _PtInRect(const Rect* r, Point p) {
    return r && p.h >= r->left && p.h < r->right && p.v >= r->top && p.v < r->bottom;
}

// Moves b so that its middle falls on a's, keeping its size. With a from 0 to 100 and b from 10 to
// 30, the middles are 50 and 20, so b moves by 30 to 40 and 60.
void UTIL_CenterRectInRect(const Rect* a, Rect* b) {
    if (!a || !b) return;
    int dx = (a->left + a->right) / 2 - (b->left + b->right) / 2;
    int dy = (a->top + a->bottom) / 2 - (b->top + b->bottom) / 2;
    b->left = int16_t(b->left + dx);
    b->right = int16_t(b->right + dx);
    b->top = int16_t(b->top + dy);
    b->bottom = int16_t(b->bottom + dy);
}

void UTIL_CenterCGRectInCGRect(const CGRect* a, CGRect* b) {
    if (!a || !b) return;
    // When b is the larger one the difference is negative and b sticks out equally on both sides.
    b->x = a->x + (a->width - b->width) / 2;
    b->y = a->y + (a->height - b->height) / 2;
}

// Replaces b by the largest rectangle of b's proportions that fits in a, placed at a's top left
// corner and not centred. A smaller b is enlarged. The sizes of b are divisors, so a b without
// width or height is left as it is.
void UTIL_FitCGRectInCGRect(const CGRect* a, CGRect* b) {
    if (!a || !b || b->width <= 0 || b->height <= 0) return;
    double w = a->width, h = a->height, rw, rh;
    if (w >= h) {
        // The height b would have at a's full width. For a of 200 by 100 and b of 50 by 50 it is
        // 200, more than the 100 available, so the width shrinks to 200 * 100 / 200 = 100.
        double d = b->height * w / b->width;
        if (h < d) {
            rw = w * h / d;
            rh = h;
        } else {
            rw = w;
            rh = d;
        }
    } else {
        double c = b->width * h / b->height;
        if (w < c) {
            rw = w;
            rh = h * w / c;
        } else {
            rw = c;
            rh = h;
        }
    }
    *b = CGRect{a->x, a->y, rw, rh};
}

// ---- Placement and visibility ---------------------------------------------------------------------------------

void SetWindowPos(HWND window, int flag, int x, int y, int width, int height) {
    if (!window) return;
    if (flag == 0) {
        plat::SetWindowContentBounds(window, plat::Rect{x, y, x + width, y + height});
        return;
    }
    // Frame bounds: place the content so that the frame takes the rectangle.
    plat::Rect f = plat::GetWindowFrameBounds(window), c = plat::GetWindowContentBounds(window);
    // The four frame margins as they are now. With a top margin of 22 and no bottom margin, y 100
    // and height 300 give a content from 122 to 400.
    int l = c.left - f.left, t = c.top - f.top, r = f.right - c.right, b = f.bottom - c.bottom;
    plat::SetWindowContentBounds(window, plat::Rect{x + l, y + t, x + width - r, y + height - b});
}

// Knows only the commands 1, show, and 0, hide. Any other command does nothing and answers false.
bool _ShowWindow(HWND window, int command) {
    if (!window) return false;
    if (command == 1) {
        plat::ShowWindow(window);
        return true;
    }
    if (command == 0) {
        plat::HideWindow(window);
        return true;
    }
    return false;
}

// With the window effects on, windows fade in and out (the genie from a point or a button becomes a fade here);
// off, they appear and go plainly.
namespace {
constexpr double kFadeSeconds = 0.2;
}

void ShowWindowWithFade(HWND window) {
    if (!window) return;
    if (bUseGenieEffectOnWindows) plat::FadeInWindow(window, kFadeSeconds);
    else plat::ShowWindow(window);
}

void HideWindowWithFade(HWND window) {
    if (!window) return;
    if (bUseGenieEffectOnWindows) plat::FadeOutWindow(window, kFadeSeconds);
    else plat::HideWindow(window);
}

void ToggleWindowWithtTransitionFromRect(HWND window, const Rect* /*from*/, int show) {
    if (!window) return;
    // Any value other than 1 hides the window.
    if (show == 1)
        ShowWindowWithFade(window);
    else
        HideWindowWithFade(window);
}

// A new call replaces a transition that is still pending, even one for another window.
void MakeTransition(HWND window, int option, int type) { g_transition = Transition{window, type, option}; }

int ApplyTransition(HWND window, double seconds) {
    // A call for a different window leaves the pending transition in place for its own.
    if (g_transition.type == kNoTransition || g_transition.window != window) return 0;
    const Transition t = g_transition;
    // Emptied before the fade starts, because events handled during the fade may prepare another
    // transition, which a later reset would wipe out.
    g_transition = Transition{};
    // The fade takes the window away over the time, the loop running; it ends when the window is gone, so no further
    // wait is needed. A flip has no like among this desktop's window effects: the new content is shown at once,
    // with no wait that would show nothing.
    if (t.type == kFadeTransition) plat::FadeOutWindow(window, seconds);
    return 0;
}

void UTIL_CenterWindowOnParent(HWND window, HWND other) {
    if (!window || !other) return;
    Rect f, o;
    GetWindowRect(window, &f);
    GetWindowRect(other, &o);
    UTIL_CenterRectInRect(&o, &f);
    // Flag 1 matches the frame rectangles measured above; with 0 the window would grow by its
    // frame.
    SetWindowPos(window, 1, f.left, f.top, f.right - f.left, f.bottom - f.top);
}

// ---- Screens and process ------------------------------------------------------------------------------------

void UTIL_GetUsableScreenRect(Rect* r) {
    if (r) *r = FromPlat(plat::MainScreenAvailableBounds());
}

float UTIL_GetUsableScreenBottom(const Rect* r) {
    // Stands for no practical limit: a null rectangle, or one that does not overlap the main
    // screen, ends up with 99900. Touching an edge is not overlapping.
    float bottom = 100000.0f;
    if (r) {
        plat::Rect s = plat::MainScreenAvailableBounds();
        bool meets = r->left < s.right && r->right > s.left && r->top < s.bottom && r->bottom > s.top;
        if (meets) bottom = std::min(bottom, float(s.height()));
    }
    return bottom - 100.0f;
}

void UTIL_GetDeskTopSize(WinSize* size) {
    if (!size) return;
    plat::Rect s = plat::MainScreenAvailableBounds();
    // The union of the displays, starting from the empty rectangle at the origin.
    int right = std::max(0, s.right), bottom = std::max(0, s.bottom);
    // Including the origin matters when the available area starts below it: an area from top 25 to
    // bottom 900 counts as 900 high, not 875.
    int left = std::min(0, s.left), top = std::min(0, s.top);
    size->width = (s.width() > 0 && s.height() > 0) ? right - left : 0;
    size->height = (s.width() > 0 && s.height() > 0) ? bottom - top : 0;
}

bool UTIL_AmIFronProcess() {
    // The program is the front process when the system makes it the active application.
    return plat::IsApplicationActive();
}
