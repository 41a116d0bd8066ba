#include "managers/layerwin.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "display/scene.h"
#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "managers/combination.h"
#include "managers/desk.h"
#include "managers/layerbrowser.h"
#include "managers/layerinfo.h"
#include "managers/layerpreview.h"
#include "managers/objectbib.h"
#include "managers/objectbibtab.h"
#include "managers/objectbloctab.h"
#include "managers/objectmanager.h"
#include "drawing/drop.h"
#include "model/block.h"
#include "platform/drag.h"
#include "windowing/tbdrag.h"
#include "panels/palette.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/menus.h"
#include "view/selection.h"
#include "view/undo.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/dialogbar.h"
#include "windowing/gdi.h"
#include "windowing/interface.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "windowing/timers.h"
#include "windowing/toolbar.h"
#include "windowing/tooltips.h"

int iFirstLayerStackIconPosX = -8, iFirstLayerStackIconPosY = 0;
uint8_t bDisplayGroupsOnDesk = 1;
uint8_t bActionEnCours = 0;
COMBINAISON* pCombinaisonActive = nullptr;

namespace {

uint8_t bB3Down = 0;  // the third mouse button went down in the window and is not yet released

HWND hwndLayerToolTip = nullptr;
int iLastToolTip = -1;

// What the press under way picked and how the mouse moved since.
enum class Pick { None, Layer, Stack, Trash, Background };
struct PRESS {
    Pick kind = Pick::None;
    int x0 = 0, y0 = 0, x = 0, y = 0;
    uint32_t modifiers = 0;
    LAYER* layer = nullptr;
    int stack = -1;
    bool group = false;
    bool links = false;        // command held: the lines to the stacks (or layers) are shown until the release
    bool translucency = false; // option on the background
    double alpha0 = 1;
    bool bandDrawn = false;
    LAYER* target = nullptr;   // the layer under a dragged layer (pLayerCopy)
    int targetStack = -1;      // the stack under a dragged layer
    bool overTrash = false;
};
PRESS g;

bool trashFull() { return pUndoSystem && UNDO_FindID(pUndoSystem, 567); }

LAYERRECT trashRect() {
    LAYERRECT r;
    LAY_IconGetRect(reinterpret_cast<const LAYER*>(uintptr_t(1)), &r);
    return r;
}

bool inRect(const LAYERRECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

plat::RectF rectF(const LAYERRECT& r) { return plat::RectF{double(r.left), double(r.top), double(r.right), double(r.bottom)}; }

plat::Colour colourOf(const RGBColor& c) { return plat::Colour{c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, 1}; }

const plat::Colour kBackground{0.78, 0.79, 0.82, 1}, kBackgroundLight{0.88, 0.90, 0.93, 1};
const plat::Colour kBlack{0, 0, 0, 1}, kWhite{1, 1, 1, 1}, kDarkGrey{0.33, 0.33, 0.33, 1}, kRed{0.86, 0.08, 0.08, 1};
// The icons' numbers' font.
constexpr int16_t kIconFont = 21;
constexpr double kIconFontSize = 9;

void clientSize(HWND w, int* W, int* H) {
    plat::Rect c = plat::GetWindowContentBounds(w);
    *W = c.width(), *H = c.height();
}

bool userLayers() { return pLayer && iLastLayer >= iFirstLayer; }

LAYER* slotLayer(int s) { return pLayer ? pLayer[s] : nullptr; }

void centre(const LAYERRECT& r, int* x, int* y) {
    *x = (r.left + r.right) / 2;
    *y = (r.top + r.bottom) / 2;
}

void redrawDrawing() {
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, RDW_ERASENOW | RDW_INVALIDATE);
}

void status(int pane, const char* text, const RGBColor* colour) {
    SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, pane, text, 0, colour, 0, nullptr);
}

// The same for a text that holds layer names (UTF-8).
void statusUtf8(int pane, const std::string& text, const RGBColor* colour) {
    status(pane, "", colour);
    SBAR_SetPaneTextUtf8(pane, text);
}

// A layer icon moved while the positions are locked: a beep, the reason in the status bar and a short notice over
// the window.
void positionsLocked() {
    Sound(2);
    status(2, "Layer Positions are locked", &COLOR_RED);
    plat::LogLine("Layer positions are locked");
    if (HWND box = MessageBlackBox(1, hwndLayer, "Locked", nullptr))
        plat::InstallTimer(0.5, 0, [](plat::TimerRef, void* b) { MessageBlackBox(0, static_cast<HWND>(b), nullptr, nullptr); },
                           box);
}

void hideTip() {
    iLastToolTip = -1;
    if (hwndLayerToolTip) SendMessage(hwndLayerToolTip, kMsgToolTipDeactivate, 0, 0);
}

void hideTipLater(plat::TimerRef, void*) { hideTip(); }

// The tip's text as the user reads it, UTF-8 (a desk image's name may hold any letters): composed here, the request
// carries none.
void sendTip(HWND w, const std::string& text, const LAYERRECT& hot, const RGBColor& colour) {
    if (!hwndLayerToolTip || !bToolTipsOn || text.empty()) return;
    TipsText_SetUtf8(text, MainTipAttributes);
    auto* request = new TOOLTIPREQUEST;
    request->owner = request->owner2 = w;
    Rect r{hot.top, hot.left, hot.bottom, hot.right};
    _ClientToScreenForRect(w, &r);
    request->hot = r;
    request->colour = colour;
    SendMessage(hwndLayerToolTip, kMsgToolTipShow, 0, uint64_t(uintptr_t(request)));
}

// ---- Painting.

// The trash drawn in the rectangle: the lid, then the can; a full trash is taller with its contents above the rim.
void drawTrashAt(plat::Context* c, const LAYERRECT& r, bool full) {
    const plat::Colour body{0.55, 0.57, 0.60, 1};
    plat::SetFillColour(c, body);
    plat::SetStrokeColour(c, kBlack);
    plat::SetLineWidth(c, 1);
    const double l = r.left + 0.5, t = r.top + 0.5, rt = r.right - 0.5, b = r.bottom - 0.5;
    const double lid = t + (full ? 9 : 3);
    if (full) {
        plat::SetFillColour(c, plat::Colour{0.93, 0.93, 0.85, 1});
        plat::FillRect(c, plat::RectF{l + 2, t, rt - 2, lid});
        plat::StrokeRect(c, plat::RectF{l + 2, t, rt - 2, lid});
        plat::SetFillColour(c, body);
    }
    plat::FillRect(c, plat::RectF{l, lid, rt, lid + 2});
    plat::StrokeRect(c, plat::RectF{l, lid, rt, lid + 2});
    plat::FillRect(c, plat::RectF{l + 1, lid + 2, rt - 1, b});
    plat::StrokeRect(c, plat::RectF{l + 1, lid + 2, rt - 1, b});
    for (double x = l + 4; x < rt - 3; x += 3) plat::StrokeLine(c, x, lid + 4, x, b - 2);
}

// Three sheets of a stack one over the other in the rectangle; a collapsed stack is drawn squeezed together.
void drawStackAt(plat::Context* c, const LAYERRECT& r, bool collapsed) {
    plat::SetLineWidth(c, 1);
    plat::SetStrokeColour(c, kBlack);
    plat::SetFillColour(c, kWhite);
    const int step = collapsed ? 2 : 4;
    for (int k = 2; k >= 0; --k) {
        const double l = r.left + 0.5 + k * step, t = r.top + 0.5 + (2 - k) * step;
        plat::RectF sheet{l, t, l + 28 - 1 - 2 * step, t + 22 - 1 - 2 * step};
        plat::FillRect(c, sheet);
        plat::StrokeRect(c, sheet);
    }
}

// ---- The trash's and the stacks' pictures: each look drawn once into a strip of three cells of its size, the
// picture over black, its mask (white where it draws, black elsewhere) and its ink (black where it draws dark,
// white elsewhere). A repaint copies the picture through its mask (the mask or-ed inverted, then the picture added
// over), or tints the ink.
struct IconStrip {
    PixMapHandle map = nullptr;
    int width = 0, height = 0;
};
std::unordered_map<uint32_t, IconStrip> g_strips;  // by look

template <typename Draw>
const IconStrip& stripOf(uint32_t look, int w, int h, Draw draw) {
    auto found = g_strips.find(look);
    if (found != g_strips.end()) return found->second;
    IconStrip strip;
    strip.width = w, strip.height = h;
    plat::PixelMap* figure = plat::NewPixelMap(w, h, true);
    strip.map = figure ? plat::NewPixelMap(3 * w, h, false) : nullptr;
    if (strip.map) {
        if (plat::Context* c = plat::BeginContext(figure)) {
            LAYERRECT r;
            r.left = r.top = 0, r.right = int16_t(w), r.bottom = int16_t(h);
            draw(c, r);
            plat::EndContext(c);
        }
        const uint32_t* from = plat::PixelMapBits(figure);
        uint32_t* to = plat::PixelMapBits(strip.map);
        const int fromStride = plat::PixelMapRowBytes(figure) / 4, toStride = plat::PixelMapRowBytes(strip.map) / 4;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t v = from[y * fromStride + x];
                const bool drawn = (v >> 24) != 0;
                const int light = int((v >> 16) & 0xFF) + int((v >> 8) & 0xFF) + int(v & 0xFF);
                to[y * toStride + x] = drawn ? (v | 0xFF000000u) : 0xFF000000u;
                to[y * toStride + w + x] = drawn ? 0xFFFFFFFFu : 0xFF000000u;
                to[y * toStride + 2 * w + x] = drawn && light < 3 * 128 ? 0xFF000000u : 0xFFFFFFFFu;
            }
    }
    plat::DisposePixelMap(figure);
    return g_strips.emplace(look, strip).first->second;
}

void copyThroughMask(GrafPtr port, const IconStrip& strip, int x, int y) {
    BitBlt(port, x, y, strip.width, strip.height, strip.map, strip.width, 0, NOTSRCOR_CODE);
    BitBlt(port, x, y, strip.width, strip.height, strip.map, 0, 0, ADDOVER_CODE);
}

void tintInk(GrafPtr port, const IconStrip& strip, int x, int y) {
    BitBltColored(port, x, y, strip.width, strip.height, strip.map, 2 * strip.width, 0, int(plat::TransferMode::SrcOr),
                  COLOR_DKGRAY, COLOR_BLACK, rgbOpColor);
}

// The pixels a context draws into as a port of their own (none for a printed page).
bool portOf(plat::Context* c, GrafPort* port) {
    port->map = plat::ContextPixelMap(c);
    return port->map != nullptr;
}

// The trash: its picture through its mask; tinted while it is closed.
void drawTrash(plat::Context* c) {
    const LAYERRECT r = trashRect();
    const bool full = trashFull();
    const int w = r.right - r.left, h = r.bottom - r.top;
    GrafPort port;
    if (w <= 0 || h <= 0 || !portOf(c, &port)) return drawTrashAt(c, r, full);
    const IconStrip& strip = stripOf(uint32_t(full) | uint32_t(w) << 8 | uint32_t(h) << 20, w, h,
                                     [&](plat::Context* on, const LAYERRECT& at) { drawTrashAt(on, at, full); });
    if (!strip.map) return drawTrashAt(c, r, full);
    if (pPoubelleMemo) tintInk(&port, strip, r.left, r.top);
    else copyThroughMask(&port, strip, r.left, r.top);
}

// The layer's number as its icon shows it, and its length.
int numberText(const LAYER* layer, char (&number)[16]) {
    const int digits = int(std::to_chars(number, number + sizeof number - 1, layer->iNum).ptr - number);
    number[digits] = 0;
    return digits;
}

// The width of one digit of the icon font (its digits share one width), measured once per paint.
double g_digitWidth = 5;

// The layer's icon with its rectangle at r.
// An icon is drawn in three parts: its back (the box and the empty layer's stroke), its number over it, and its front
// (the colour bar and the lock marks) over both.
// The numbers' colours: the current layer's, a shown and a hidden one's.
const std::vector<plat::Colour>& numberColours() {
    static const std::vector<plat::Colour> colours{kWhite, kBlack, kDarkGrey};
    return colours;
}
size_t numberColour(const LAYER* layer) {
    if (layer == pLayerCur) return 0;
    return (layer->wFlags & LAYER_VISIBLE) ? 1 : 2;
}

// The icons of the repaint under way written straight into its context's pixels, one after another.
plat::Context* g_directContext = nullptr;
plat::DirectRun* g_direct = nullptr;
plat::DirectRun* directRun(plat::Context* c) { return c == g_directContext ? g_direct : nullptr; }

void drawIconBack(plat::Context* c, const LAYER* layer, const LAYERRECT& r) {
    const plat::RectF f = rectF(r);
    const bool current = layer == pLayerCur, visible = layer->wFlags & LAYER_VISIBLE;
    plat::SetLineWidth(c, 1);
    if (current) {
        plat::SetFillColour(c, kBlack);
        plat::FillRect(c, f);
    } else if (visible) {
        plat::SetFillColour(c, kWhite);
        plat::FillRect(c, f);
        plat::SetStrokeColour(c, kBlack);
        plat::StrokeRect(c, plat::RectF{f.left + 0.5, f.top + 0.5, f.right - 0.5, f.bottom - 0.5});
    } else {
        plat::SetFillColour(c, kBackground);
        plat::FillRect(c, f);
        plat::SetStrokeColour(c, plat::Colour{0.55, 0.55, 0.58, 1});
        plat::StrokeRect(c, plat::RectF{f.left + 0.5, f.top + 0.5, f.right - 0.5, f.bottom - 0.5});
    }
    if (layer->iNbNode == 0) {
        plat::SetStrokeColour(c, kRed);
        plat::StrokeLine(c, r.left + 1, r.top + 13, r.left + 13, r.top + 1);
    }
}

void drawIconNumber(plat::Context* c, const LAYER* layer, const LAYERRECT& r) {
    char number[16];
    const int digits = numberText(layer, number);
    const double x = r.left + 18 - digits * g_digitWidth, y = r.top + 13;
    if (plat::DirectDigits(directRun(c), x, y, number, size_t(digits), numberColour(layer))) return;
    plat::SetFillColour(c, numberColours()[numberColour(layer)]);
    plat::DrawText(c, x, y, number);
}

void drawIconFront(plat::Context* c, const LAYER* layer, const LAYERRECT& r) {
    const bool current = layer == pLayerCur, visible = layer->wFlags & LAYER_VISIBLE;
    // The colour bar in the layer's colour, paler on a hidden layer.
    plat::Colour bar = colourOf(PALETTEINDEX(layer->iColor));
    if (!visible && !current) bar = plat::Colour{(bar.r + 1) / 2, (bar.g + 1) / 2, (bar.b + 1) / 2, 1};
    const plat::RectF barRect{double(r.left + 1), double(r.top + 1), double(r.left + 20), double(r.top + 3)};
    if (!plat::DirectFill(directRun(c), barRect, bar)) {
        plat::SetFillColour(c, bar);
        plat::FillRect(c, barRect);
    }
    if (!(layer->wFlags & (LAYER_LOCKED | LAYER_TEMPLOCKED))) return;
    plat::SetLineWidth(c, 1);
    // The lock marks: a closed padlock, and a small clock face for the temporary lock.
    if (layer->wFlags & LAYER_LOCKED) {
        plat::SetFillColour(c, kRed);
        plat::FillRect(c, plat::RectF{double(r.left + 2), double(r.top + 8), double(r.left + 7), double(r.top + 13)});
        plat::SetStrokeColour(c, kRed);
        plat::StrokeRect(c, plat::RectF{r.left + 3.5, r.top + 5.5, r.left + 5.5, r.top + 8.5});
    }
    if (layer->wFlags & LAYER_TEMPLOCKED) {
        plat::SetStrokeColour(c, plat::Colour{0.9, 0.5, 0, 1});
        plat::BeginPath(c);
        plat::AddEllipse(c, plat::RectF{r.left + 8.5, r.top + 5.5, r.left + 13.5, r.top + 10.5});
        plat::StrokePath(c);
    }
}

void drawLayerAt(plat::Context* c, const LAYER* layer, const LAYERRECT& r) {
    drawIconBack(c, layer, r);
    drawIconNumber(c, layer, r);
    drawIconFront(c, layer, r);
}

// ---- The icons' pictures. An icon covers its rectangle whatever lay under it, so its look (what drawLayerAt reads
// of the layer) gives its pixels there; a number wider than the icon also touches a few pixels beside it, each
// given by its look and the pixel that lay under it. A repaint copies an icon from a picture kept per look and per
// pixels under it, in place of drawing it again; icons across the map's edge are drawn. A repaint that finds no
// picture draws the icon and leaves its picture to be made when the program is idle, so that the first repaint of
// many icons costs no more than drawing them.

constexpr int kIconWidth = 22, kIconHeight = 16, kPictureMargin = 16;
constexpr int kScratchWidth = kIconWidth + 2 * kPictureMargin, kScratchHeight = kIconHeight + 2 * kPictureMargin;
constexpr size_t kMostLooks = 4096, kMostUnders = 8;

struct IconLook {
    int number = 0;
    uint32_t state = 0;  // current, visible, empty, locked, temporarily locked
    uint64_t colour = 0; // the bar's red, green and blue
    bool operator==(const IconLook&) const = default;
};
struct IconLookHash {
    size_t operator()(const IconLook& k) const {
        const uint64_t h = (uint64_t(uint32_t(k.number)) << 8 | k.state) * 0x9E3779B97F4A7C15ull;
        return size_t(h ^ (k.colour * 0xC2B2AE3D27D4EB4Full) ^ (h >> 29));
    }
};
struct IconPicture {
    std::vector<uint32_t> under;    // the pixels under the ones outside the rectangle
    plat::PixelMap* map = nullptr;  // the icon's pixels, nothing where it leaves the map's pixels alone
};
struct IconPictures {
    bool drawn = false;        // the look draws into no picture (too wide): drawn every time
    bool boxed = false;        // `outside` is the box the number's ink may reach, not what the look was seen to touch
    bool numberApart = false;  // boxed, and the number touches no pixel of the front
    LAYERRECT bounds{};        // what the icon touches, from its rectangle's top left corner
    std::vector<int> outside;  // the pixels it touches outside its rectangle (x, y from the same corner)
    const IconPictures* box = nullptr;  // boxed: the box of its number's length, whose `outside` it shares
    const std::vector<int>& outsidePixels() const { return box ? box->outside : outside; }
    std::vector<IconPicture> pictures;
};

// An icon a repaint drew with no picture of its look over the pixels under it: the picture of its layer's look over
// them is made when idle, the look's entry with it (a picture is the look drawn over the pixels it is kept for,
// whatever look the layer had at the repaint). The pixels under it are `count` of one array for all from `first`,
// each distinct run of them kept there once (most icons lie over the same few: the background and their
// neighbours' edges).
struct WaitingPicture {
    int slot = 0;
    uint32_t first = 0, count = 0;
};

// Where the digits' ink may lie, from the pen and the baseline of the text: left of the pen, right of its advance,
// above and below the baseline (pixels, each with a pixel to spare for a pen between pixels).
struct DigitInk {
    bool known = false, found = false;
    int left = 0, right = 0, above = 0, below = 0;
    double advance = 0;  // the widest digit's
};

struct IconCache {
    std::unordered_map<IconLook, IconPictures, IconLookHash> looks;
    std::unordered_map<IconLook, plat::PixelMap*, IconLookHash> backs;  // back and front without the number, by look
    std::unordered_map<uint32_t, plat::PixelMap*> bareBacks;             // the back alone, by its state
    DigitInk ink;
    IconPictures boxes[16];  // the box of a number of each length: `drawn` when the number may go beyond the margin
    double digitWidth = -1;
    bool enabled = true;
    plat::PixelMap* scratch = nullptr;
    plat::Context* scratchContext = nullptr;  // open during a repaint that makes pictures
    std::vector<WaitingPicture> waiting;  // the pictures to make, in the order the repaints drew their icons
    std::vector<uint32_t> waitingUnders;   // the pixels under them
    std::vector<uint64_t> underSlots;      // the runs in waitingUnders by their hash: first + 1 and count, or 0
    size_t underRuns = 0;                  // how many there are
    plat::TimerRef idle = nullptr;         // makes them once the program is idle
    bool idleArmed = false;

    // The looks' pictures and backs, when there are too many of them.
    void clearLooks() {
        for (auto& [look, p] : looks)
            for (IconPicture& picture : p.pictures) plat::DisposePixelMap(picture.map);
        looks.clear();
        for (auto& [look, map] : backs) plat::DisposePixelMap(map);
        backs.clear();
    }
    void clear() {
        clearLooks();
        for (auto& [state, map] : bareBacks) plat::DisposePixelMap(map);
        bareBacks.clear();
        ink = DigitInk{};
        for (IconPictures& box : boxes) box = IconPictures{};
        waiting.clear();
        waitingUnders.clear();
        underSlots.clear();
        underRuns = 0;
    }
};
IconCache g_icons;

IconLook lookOf(const LAYER* layer) {
    IconLook k;
    k.number = layer->iNum;
    const RGBColor bar = PALETTEINDEX(layer->iColor);
    k.colour = uint64_t(bar.red) << 32 | uint64_t(bar.green) << 16 | bar.blue;
    k.state = (layer == pLayerCur ? 1u : 0u) | ((layer->wFlags & LAYER_VISIBLE) ? 2u : 0u) |
              (layer->iNbNode == 0 ? 4u : 0u) | ((layer->wFlags & LAYER_LOCKED) ? 8u : 0u) |
              ((layer->wFlags & LAYER_TEMPLOCKED) ? 16u : 0u);
    return k;
}

LAYERRECT scratchRect() {
    LAYERRECT r;
    r.left = r.top = int16_t(kPictureMargin);
    r.right = int16_t(kPictureMargin + kIconWidth);
    r.bottom = int16_t(kPictureMargin + kIconHeight);
    return r;
}

// The scratch map with a context open on it, for the pictures made during a repaint.
bool openScratch() {
    if (!g_icons.scratch) g_icons.scratch = plat::NewPixelMap(kScratchWidth, kScratchHeight, true);
    if (g_icons.scratch && !g_icons.scratchContext) {
        g_icons.scratchContext = plat::BeginContext(g_icons.scratch);
        if (g_icons.scratchContext) plat::SetFont(g_icons.scratchContext, FontFamilyOfNumber(kIconFont), kIconFontSize);
    }
    return g_icons.scratchContext != nullptr;
}

// Draws the icon on the scratch map, its rectangle at the margin, over the pixels there.
void drawOnScratch(const LAYER* layer) { drawLayerAt(g_icons.scratchContext, layer, scratchRect()); }

int scratchStride() { return plat::PixelMapRowBytes(g_icons.scratch) / 4; }

// Which pixels the look touches: drawn over nothing, every pixel it touches takes some opacity.
IconPictures measureLook(const LAYER* layer) {
    IconPictures p;
    p.drawn = true;
    if (!openScratch()) return p;
    uint32_t* bits = plat::PixelMapBits(g_icons.scratch);
    const int stride = scratchStride();
    for (int y = 0; y < kScratchHeight; ++y) std::memset(bits + y * stride, 0, kScratchWidth * sizeof(uint32_t));
    drawOnScratch(layer);
    // The number must lie well inside the scratch map for every pixel it touches to be seen.
    char number[16];
    const int digits = numberText(layer, number);
    const double textLeft = kPictureMargin + 18 - digits * g_digitWidth;
    if (textLeft < 2 || textLeft + plat::MeasureText(g_icons.scratchContext, number).width > kScratchWidth - 2) return p;
    const LAYERRECT r = scratchRect();
    p.bounds.left = p.bounds.top = 0;
    p.bounds.right = kIconWidth, p.bounds.bottom = kIconHeight;
    for (int y = 0; y < kScratchHeight; ++y)
        for (int x = 0; x < kScratchWidth; ++x) {
            const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            if (inside || (bits[y * stride + x] >> 24) == 0) continue;
            if (x == 0 || y == 0 || x == kScratchWidth - 1 || y == kScratchHeight - 1) return p;
            const int dx = x - r.left, dy = y - r.top;
            p.outside.push_back(dx), p.outside.push_back(dy);
            p.bounds.left = int16_t(std::min<int>(p.bounds.left, dx)), p.bounds.top = int16_t(std::min<int>(p.bounds.top, dy));
            p.bounds.right = int16_t(std::max(p.bounds.right, int16_t(dx + 1)));
            p.bounds.bottom = int16_t(std::max(p.bounds.bottom, int16_t(dy + 1)));
        }
    p.drawn = false;
    return p;
}

// The digits' ink, each digit drawn alone on the scratch map over nothing (once per font).
const DigitInk& digitInk() {
    DigitInk& ink = g_icons.ink;
    if (ink.known || !openScratch()) return ink;
    ink.known = true;
    uint32_t* bits = plat::PixelMapBits(g_icons.scratch);
    const int stride = scratchStride();
    const int penX = kPictureMargin, baseline = kPictureMargin + 13;
    int left = kScratchWidth, right = -kScratchWidth, top = kScratchHeight, bottom = -1;
    plat::SetFillColour(g_icons.scratchContext, kBlack);
    for (char digit = '0'; digit <= '9'; ++digit) {
        for (int y = 0; y < kScratchHeight; ++y) std::memset(bits + y * stride, 0, kScratchWidth * sizeof(uint32_t));
        const char text[2] = {digit, 0};
        plat::DrawText(g_icons.scratchContext, penX, baseline, text);
        const double advance = plat::MeasureText(g_icons.scratchContext, text).width;
        ink.advance = std::max(ink.advance, advance);
        for (int y = 0; y < kScratchHeight; ++y)
            for (int x = 0; x < kScratchWidth; ++x) {
                if ((bits[y * stride + x] >> 24) == 0) continue;
                // Ink on the map's edge may go on beyond it: no box then.
                if (x == 0 || y == 0 || x == kScratchWidth - 1 || y == kScratchHeight - 1) return ink;
                left = std::min(left, x - penX), top = std::min(top, y);
                right = std::max(right, x + 1 - penX - int(std::floor(advance))), bottom = std::max(bottom, y + 1);
            }
    }
    if (bottom < 0) return ink;
    ink.found = true;
    ink.left = left - 1, ink.right = right + 1;
    ink.above = baseline - top + 1, ink.below = bottom - baseline + 1;
    return ink;
}

// The look's box: its rectangle and what the number's ink may reach beside it, every pixel of it outside the
// rectangle in `outside`. False when the digits' ink is not known.
bool boxLook(const LAYER* layer, IconPictures* p) {
    const DigitInk& ink = digitInk();
    if (!ink.found) return false;
    char number[16];
    const int digits = numberText(layer, number);
    const double pen = 18 - digits * g_digitWidth;
    // The box depends on the number's length alone: made once for each.
    IconPictures& box = g_icons.boxes[size_t(digits)];
    if (!box.boxed && !box.drawn) {
        const double advance = digits * ink.advance;
        const int left = std::min(0, int(std::floor(pen)) + ink.left);
        const int right = std::max(kIconWidth, int(std::ceil(pen + advance)) + ink.right);
        const int top = std::min(0, 13 - ink.above), bottom = std::max(kIconHeight, 13 + ink.below);
        box.drawn = left < -kPictureMargin || top < -kPictureMargin || right > kIconWidth + kPictureMargin ||
                    bottom > kIconHeight + kPictureMargin;
        box.boxed = !box.drawn;
        box.bounds.left = int16_t(left), box.bounds.top = int16_t(top);
        box.bounds.right = int16_t(right), box.bounds.bottom = int16_t(bottom);
        for (int dy = top; box.boxed && dy < bottom; ++dy)
            for (int dx = left; dx < right; ++dx)
                if (dx < 0 || dy < 0 || dx >= kIconWidth || dy >= kIconHeight)
                    box.outside.push_back(dx), box.outside.push_back(dy);
    }
    if (!box.boxed) return false;
    p->bounds = box.bounds;
    p->box = &box;
    p->boxed = true;
    // The number apart from the front: above the colour bar's rows, and clear of the lock marks.
    const bool locked = layer->wFlags & (LAYER_LOCKED | LAYER_TEMPLOCKED);
    p->numberApart = 13 - ink.above >= 3 && (!locked || std::floor(pen) + ink.left >= 15);
    return true;
}

// A copy of the W x H pixels at (left, top) of `bits`; none when one of them is translucent.
plat::PixelMap* opaqueCopy(const uint32_t* bits, int stride, int left, int top, int W, int H) {
    plat::PixelMap* map = plat::NewPixelMap(W, H, true);
    if (!map) return nullptr;
    uint32_t* out = plat::PixelMapBits(map);
    const int outStride = plat::PixelMapRowBytes(map) / 4;
    uint32_t all = 0xFFFFFFFFu;  // the pixels' bits and-ed: the alpha byte full when every pixel is opaque
    for (int dy = 0; dy < H; ++dy) {
        const uint32_t* from = bits + (top + dy) * stride + left;
        uint32_t* to = out + dy * outStride;
        for (int dx = 0; dx < W; ++dx) to[dx] = from[dx], all &= from[dx];
    }
    if ((all >> 24) == 0xFF) {
        plat::MarkPixelMapOpaque(map);
        return map;
    }
    plat::DisposePixelMap(map);
    return nullptr;
}

// The icon's back alone, drawn on the scratch map once per state it shows (current, visible, empty).
plat::PixelMap* bareBackOf(const LAYER* layer) {
    const uint32_t state = lookOf(layer).state & 7u;
    auto found = g_icons.bareBacks.find(state);
    if (found != g_icons.bareBacks.end()) return found->second;
    plat::PixelMap* map = nullptr;
    if (openScratch()) {
        const LAYERRECT r = scratchRect();
        drawIconBack(g_icons.scratchContext, layer, r);
        map = opaqueCopy(plat::PixelMapBits(g_icons.scratch), scratchStride(), r.left, r.top, kIconWidth, kIconHeight);
    }
    g_icons.bareBacks.emplace(state, map);
    return map;
}

// The icon's back and front without its number, drawn on the scratch map once per look.
plat::PixelMap* backOf(const LAYER* layer) {
    IconLook key = lookOf(layer);
    key.number = 0;
    auto found = g_icons.backs.find(key);
    if (found != g_icons.backs.end()) return found->second;
    plat::PixelMap* map = nullptr;
    if (openScratch()) {
        const LAYERRECT r = scratchRect();
        // The back covers the rectangle whatever lay under it: its pixels, drawn once per state, are copied.
        if (plat::PixelMap* bare = bareBackOf(layer)) {
            uint32_t* bits = plat::PixelMapBits(g_icons.scratch);
            const uint32_t* from = plat::PixelMapBits(bare);
            const int stride = scratchStride(), fromStride = plat::PixelMapRowBytes(bare) / 4;
            for (int dy = 0; dy < kIconHeight; ++dy)
                std::memcpy(bits + (r.top + dy) * stride + r.left, from + dy * fromStride, kIconWidth * sizeof(uint32_t));
        } else {
            drawIconBack(g_icons.scratchContext, layer, r);
        }
        drawIconFront(g_icons.scratchContext, layer, r);
        map = opaqueCopy(plat::PixelMapBits(g_icons.scratch), scratchStride(), r.left, r.top, kIconWidth, kIconHeight);
    }
    g_icons.backs.emplace(key, map);
    return map;
}

// Draws the icon on the target: from its look's back when the number lies apart from the front, else in full.
void drawBoxedLook(plat::Context* c, const LAYER* layer, const IconPictures& look, const LAYERRECT& r) {
    plat::PixelMap* back = look.numberApart ? backOf(layer) : nullptr;
    if (!back) return drawLayerAt(c, layer, r);
    plat::DrawPixelMap(c, back, rectF(r), nullptr, false, 1);
    drawIconNumber(c, layer, r);
}

// Draws the icon on the target over the back of its state, copied: the same pixels as drawn in full, the back
// covering the rectangle whatever lay under it.
void drawOverBareBack(plat::Context* c, const LAYER* layer, const LAYERRECT& r) {
    plat::PixelMap* bare = bareBackOf(layer);
    if (!bare) return drawLayerAt(c, layer, r);
    if (!plat::DirectCopy(directRun(c), bare, r.left, r.top)) plat::DrawPixelMap(c, bare, rectF(r), nullptr, false, 1);
    drawIconNumber(c, layer, r);
    drawIconFront(c, layer, r);
}

// The picture of the look over the pixels under it: drawn on the scratch map over the same pixels (unless the
// look was just measured there and touches nothing outside its rectangle). None when a pixel comes out
// translucent (a translucent map), which a copy could not give back.
IconPicture makePicture(const LAYER* layer, const IconPictures& look, const std::vector<uint32_t>& under, bool measured) {
    IconPicture picture;
    if (!openScratch()) return picture;
    uint32_t* bits = plat::PixelMapBits(g_icons.scratch);
    const int stride = scratchStride();
    const std::vector<int>& outside = look.outsidePixels();
    for (size_t i = 0; i < under.size(); ++i)
        bits[(kPictureMargin + outside[2 * i + 1]) * stride + kPictureMargin + outside[2 * i]] = under[i];
    const int W = look.bounds.right - look.bounds.left, H = look.bounds.bottom - look.bounds.top;
    if (look.boxed) {
        // Drawn as the repaint draws it on the window; its box, every pixel of it, copied.
        drawBoxedLook(g_icons.scratchContext, layer, look, scratchRect());
        picture.map = opaqueCopy(bits, stride, kPictureMargin + look.bounds.left, kPictureMargin + look.bounds.top, W, H);
        if (picture.map) picture.under = under;
        return picture;
    }
    if (!measured || !outside.empty()) drawOnScratch(layer);
    plat::PixelMap* map = plat::NewPixelMap(W, H, true);
    if (!map) return picture;
    uint32_t* out = plat::PixelMapBits(map);
    const int outStride = plat::PixelMapRowBytes(map) / 4;
    auto copy = [&](int dx, int dy) {
        const uint32_t v = bits[(kPictureMargin + dy) * stride + kPictureMargin + dx];
        out[(dy - look.bounds.top) * outStride + dx - look.bounds.left] = v;
        return (v >> 24) == 0xFF;
    };
    bool opaque = true;
    for (int dy = 0; dy < kIconHeight; ++dy)
        for (int dx = 0; dx < kIconWidth; ++dx) opaque = copy(dx, dy) && opaque;
    for (size_t i = 0; i < outside.size(); i += 2) opaque = copy(outside[i], outside[i + 1]) && opaque;
    if (!opaque) {
        plat::DisposePixelMap(map);
        return picture;
    }
    picture.under = under;
    picture.map = map;
    return picture;
}

// At most this many pictures wait (two repaints of the most icons a window shows); the repaints after draw theirs
// without making them wait.
constexpr size_t kMostWaiting = 2 * kMostLooks;

// The table of the runs of pixels under the waiting icons: open, a power of two, at most half full.
constexpr size_t kUnderSlots = 4096;

// Keeps the pixels under an icon drawn with no picture, for its picture to be made when idle: where the same run
// waits already, it is shared.
void waitForPicture(int slot, const std::vector<uint32_t>& under) {
    if (g_icons.waiting.size() >= kMostWaiting) return;
    if (g_icons.waiting.capacity() == 0) g_icons.waiting.reserve(kMostWaiting);
    if (g_icons.underSlots.empty()) g_icons.underSlots.assign(kUnderSlots, 0);
    WaitingPicture w;
    w.slot = slot;
    w.count = uint32_t(under.size());
    uint64_t h = 1469598103934665603ull ^ under.size();
    for (uint32_t v : under) h = (h ^ v) * 1099511628211ull;
    const uint32_t* pool = g_icons.waitingUnders.data();
    size_t at = size_t(h ^ (h >> 29)) & (kUnderSlots - 1);
    for (uint64_t run; (run = g_icons.underSlots[at]) != 0; at = (at + 1) & (kUnderSlots - 1)) {
        const uint32_t first = uint32_t(run >> 32) - 1;
        if (uint32_t(run) == w.count && std::equal(under.begin(), under.end(), pool + first)) {
            w.first = first;
            g_icons.waiting.push_back(w);
            return;
        }
    }
    w.first = uint32_t(g_icons.waitingUnders.size());
    g_icons.waitingUnders.insert(g_icons.waitingUnders.end(), under.begin(), under.end());
    g_icons.waiting.push_back(w);
    if (g_icons.underRuns < kUnderSlots / 2) {
        g_icons.underSlots[at] = uint64_t(w.first + 1) << 32 | w.count;
        ++g_icons.underRuns;
    }
}

// The look's entry, made when it has none (the looks' pictures dropped first when there are too many).
IconPictures* lookEntry(const IconLook& key, const LAYER* layer) {
    auto found = g_icons.looks.find(key);
    if (found != g_icons.looks.end()) return &found->second;
    if (g_icons.looks.size() >= kMostLooks) g_icons.clearLooks();
    if (g_icons.looks.empty()) g_icons.looks.reserve(kMostLooks);
    IconPictures boxed;
    return &g_icons.looks.emplace(key, boxLook(layer, &boxed) ? std::move(boxed) : measureLook(layer)).first->second;
}

void drawLayer(plat::Context* c, const LAYER* layer, int slot) {
    if (!layer) return;
    LAYERRECT r;
    LAY_IconGetRect(layer, &r);
    plat::PixelMap* target = g_icons.enabled ? plat::ContextPixelMap(c) : nullptr;
    if (!target) return drawLayerAt(c, layer, r);
    const IconLook key = lookOf(layer);
    // A look with no entry yet and a box is drawn from it and its entry made when idle with its picture; one
    // without a box is measured at once.
    auto found = g_icons.looks.empty() ? g_icons.looks.end() : g_icons.looks.find(key);
    const bool measured = found == g_icons.looks.end();
    IconPictures boxed;
    IconPictures* entry = measured ? nullptr : &found->second;
    if (measured && !boxLook(layer, &boxed)) entry = lookEntry(key, layer);
    const IconPictures& look = entry ? *entry : boxed;
    const int left = r.left + look.bounds.left, top = r.top + look.bounds.top;
    const int right = r.left + look.bounds.right, bottom = r.top + look.bounds.bottom;
    if (look.drawn || left < 0 || top < 0 || right > plat::PixelMapWidth(target) || bottom > plat::PixelMapHeight(target))
        return drawLayerAt(c, layer, r);
    // The pixels under those it touches outside its rectangle choose the picture.
    const uint32_t* bits = plat::PixelMapBits(target);
    const int stride = plat::PixelMapRowBytes(target) / 4;
    const std::vector<int>& outside = look.outsidePixels();
    static std::vector<uint32_t> under;  // read again for every icon
    under.resize(outside.size() / 2);
    for (size_t i = 0; i < under.size(); ++i) under[i] = bits[(r.top + outside[2 * i + 1]) * stride + r.left + outside[2 * i]];
    const IconPicture* picture = nullptr;
    for (const IconPicture& p : look.pictures)
        if (p.under == under) picture = &p;
    if (!picture && look.boxed) {
        // Drawn on the target from the back of its state; its picture over these pixels is made when the program is
        // idle.
        drawOverBareBack(c, layer, r);
        if (look.pictures.size() < kMostUnders) waitForPicture(slot, under);
        return;
    }
    if (!picture && look.pictures.size() < kMostUnders) {
        IconPicture made = makePicture(layer, look, under, measured);
        if (made.map) picture = &entry->pictures.emplace_back(std::move(made));
    }
    if (!picture) return drawLayerAt(c, layer, r);
    if (!plat::DirectCopy(directRun(c), picture->map, left, top))
        plat::DrawPixelMap(c, picture->map, plat::RectF{double(left), double(top), double(right), double(bottom)},
                           nullptr, false, 1);
}

// Makes the pictures left waiting by the repaints, at most `most` of them; whether some are still waiting. One whose
// layer went since, or whose look now reaches other pixels, is passed over: a later repaint draws it again.
bool makeWaitingPictures(size_t most) {
    // The looks' entries first, in the order of the icons, one after the other in memory, as the repaints look them
    // up (their pictures' pixels come between them otherwise).
    for (const WaitingPicture& w : g_icons.waiting)
        if (userLayers() && w.slot >= iFirstLayer && w.slot <= iLastLayer)
            if (const LAYER* layer = slotLayer(w.slot)) lookEntry(lookOf(layer), layer);
    size_t made = 0;
    std::vector<uint32_t> under;
    while (!g_icons.waiting.empty() && made < most) {
        const WaitingPicture w = g_icons.waiting.back();
        g_icons.waiting.pop_back();
        const uint32_t* kept = g_icons.waitingUnders.data() + w.first;
        under.assign(kept, kept + w.count);
        if (g_icons.waiting.empty()) {
            g_icons.waitingUnders.clear();
            g_icons.underSlots.clear();
            g_icons.underRuns = 0;
        }
        const LAYER* layer = userLayers() && w.slot >= iFirstLayer && w.slot <= iLastLayer ? slotLayer(w.slot) : nullptr;
        if (!layer || !openScratch()) continue;
        IconPictures& look = *lookEntry(lookOf(layer), layer);
        const size_t size = look.outsidePixels().size() / 2;
        if (!look.boxed || look.pictures.size() >= kMostUnders || under.size() != size) continue;
        if (std::any_of(look.pictures.begin(), look.pictures.end(), [&](const IconPicture& p) { return p.under == under; }))
            continue;
        IconPicture picture = makePicture(layer, look, under, false);
        if (picture.map) look.pictures.push_back(std::move(picture));
        ++made;
    }
    plat::EndContext(g_icons.scratchContext);
    g_icons.scratchContext = nullptr;
    return !g_icons.waiting.empty();
}

// The pictures are made a few at a time, the events waiting between, once the repaint is on the screen. Repaints
// meanwhile (a drag) do not put them off.
constexpr double kPicturesDelay = 0.03;
constexpr size_t kPicturesAtOnce = 200;

void makePicturesWhenIdle() {
    if (g_icons.waiting.empty() || g_icons.idleArmed) return;
    if (!g_icons.idle)
        g_icons.idle = plat::InstallTimer(plat::kDurationForever, 0, [](plat::TimerRef t, void*) {
            g_icons.idleArmed = makeWaitingPictures(kPicturesAtOnce);
            if (g_icons.idleArmed) plat::SetTimerNextFireTime(t, 0);
        }, nullptr);
    g_icons.idleArmed = g_icons.idle != nullptr;
    plat::SetTimerNextFireTime(g_icons.idle, kPicturesDelay);
}

// A stack: its picture through its mask while one of its layers is shown, else its ink tinted; its index below.
void drawStack(plat::Context* c, const COMBINAISON* comb, int index) {
    if (!comb || (comb->state & COMBI_ICONHIDDEN)) return;
    LAYERRECT r;
    LAY_IconStackGetRect(comb, &r);
    const bool shown = comb->state & COMBI_SHOWN, collapsed = comb->state & COMBI_COLLAPSED;
    GrafPort port;
    const IconStrip* strip = portOf(c, &port) ? &stripOf(0x40000000u | uint32_t(collapsed), 28, 22,
                                                         [&](plat::Context* on, const LAYERRECT& at) {
                                                             drawStackAt(on, at, collapsed);
                                                         })
                                              : nullptr;
    if (!strip || !strip->map) drawStackAt(c, r, collapsed);
    else if (shown) copyThroughMask(&port, *strip, r.left, r.top);
    else tintInk(&port, *strip, r.left, r.top);
    char label[8];
    std::snprintf(label, sizeof label, "%i", index % 1000);
    plat::SetFillColour(c, shown ? kBlack : kDarkGrey);
    plat::DrawText(c, r.left + 2, r.top + 19, label);
}

// The lines from a layer to its stacks, or from a stack to its layers, with a square at each far end.
void drawLinks(HWND w) {
    GrafPtr previous = GetDC(w);
    plat::Context* c = BeginPortContext(GetWindowPort(w));
    if (c) {
        plat::SetStrokeColour(c, kRed);
        plat::SetFillColour(c, kRed);
        int ax = 0, ay = 0;
        auto square = [c](int x, int y) { plat::FillRect(c, plat::RectF{x - 3.0, y - 3.0, x + 3.0, y + 3.0}); };
        if (g.kind == Pick::Layer && g.layer) {
            LAYERRECT lr;
            LAY_IconGetRect(g.layer, &lr);
            centre(lr, &ax, &ay);
            plat::SetLineWidth(c, 2);
            for (const COMBINAISON& comb : pCombinaison) {
                if ((comb.state & COMBI_ICONHIDDEN) || !Combinaison_IsLayerInCombinaison(g.layer->iNum, &comb)) continue;
                LAYERRECT sr;
                LAY_IconStackGetRect(&comb, &sr);
                int bx, by;
                centre(sr, &bx, &by);
                plat::StrokeLine(c, ax, ay, bx, by);
                square(bx, by);
            }
        } else if (g.kind == Pick::Stack && g.stack >= 0 && g.stack < int(pCombinaison.size())) {
            LAYERRECT sr;
            LAY_IconStackGetRect(&pCombinaison[size_t(g.stack)], &sr);
            centre(sr, &ax, &ay);
            plat::SetLineWidth(c, 1);
            for (int n : pCombinaison[size_t(g.stack)].layers) {
                const LAYER* l = LAY_GetPtr(n);
                if (!l) continue;
                LAYERRECT lr;
                LAY_IconGetRect(l, &lr);
                int bx, by;
                centre(lr, &bx, &by);
                plat::StrokeLine(c, ax, ay, bx, by);
                square(bx, by);
            }
        }
        plat::EndContext(c);
    }
    ReleaseDC(w, previous);
    plat::FlushWindowPort(w);
}

// The frame around the icon a dragged layer would land on.
void frameTarget(HWND w, const LAYERRECT& r) {
    GrafPtr previous = GetDC(w);
    if (plat::Context* c = BeginPortContext(GetWindowPort(w))) {
        plat::SetStrokeColour(c, plat::Colour{0.1, 0.35, 0.9, 1});
        plat::SetLineWidth(c, 2);
        plat::StrokeRect(c, plat::RectF{r.left - 1.0, r.top - 1.0, r.right + 1.0, r.bottom + 1.0});
        plat::EndContext(c);
    }
    ReleaseDC(w, previous);
    plat::FlushWindowPort(w);
}

void xorBand(HWND w) {
    Rect r{int16_t(std::min(g.y0, g.y)), int16_t(std::min(g.x0, g.x)), int16_t(std::max(g.y0, g.y)),
           int16_t(std::max(g.x0, g.x))};
    // A focus frame: drawn in inverting mode, so that drawing it again takes it away.
    GrafPtr previous = GetPort();
    SetPort(GetWindowPort(w));
    DrawFocusRect(0, &r);
    SetPort(previous);
    plat::FlushWindowPort(w);
}

void redrawLayerWindow(int flags) {
    if (hwndLayer) RedrawWindow(hwndLayer, nullptr, 0, flags);
}

// Makes a layer current as a click on its icon does.
void makeCurrent(LAYER* l) {
    bActionEnCours = 1;
    LAY_ChangeCur(l, 1);
    XControl_Notify(109, 387, reinterpret_cast<intptr_t>(l), 0);
    XToolBar_AllRedraw();
    bActionEnCours = 0;
    redrawLayerWindow(RDW_INVALIDATE);
}

// The drop of a layer icon dragged inside the window (a release near the press is a click).
void dropLayer(HWND, int x, int y) {
    const int dx = x - g.x0, dy = y - g.y0;
    LAYER* l = g.layer;
    if (!l || LAY_GetPos(l) < iFirstLayer) return;
    if (inRect(trashRect(), x, y)) {
        if (pPoubelleMemo) return;
        bActionEnCours = 1;
        pLayerSelect = l;
        Command_OnCommand(hwndMain, 567, 0, 0);
        bActionEnCours = 0;
        redrawLayerWindow(RDW_INVALIDATE);
        return;
    }
    if (g.targetStack >= 0 && g.targetStack < int(pCombinaison.size())) {
        std::vector<int> numbers;
        if (g.group) {
            for (int s = iFirstLayer; s <= iLastLayer; ++s) {
                const LAYER* v = pLayer[s];
                if ((v->wFlags & LAYER_VISIBLE) && !(v->wFlags & LAYER_ICONHIDDEN)) numbers.push_back(v->iNum);
            }
        } else {
            numbers.push_back(l->iNum);
        }
        COMBINAISON& comb = pCombinaison[size_t(g.targetStack)];
        std::vector<int> added;
        for (int n : numbers)
            if (!Combinaison_IsLayerInCombinaison(n, &comb)) added.push_back(n);
        Combinaison_MergeLayerList(&comb, numbers);
        for (int n : added)
            if (LAYER* a = LAY_GetPtr(n); a && a != pLayerCur) a->wFlags |= LAYER_ICONHIDDEN;
        LAY_IconStackSynchronize();
        File_FileNeedSave(1);
        redrawLayerWindow(RDW_INVALIDATE);
        return;
    }
    if (g.target && g.target != l) {
        status(2, "", &COLOR_TIPYELLOW);
        if (l->iNbNode == 0) {
            Sound(11);
            return;
        }
        const std::string question = UTIL_MacRomanToUtf8(LS(50)) + " " + LAY_NameUtf8(l) + " " +
                                     UTIL_MacRomanToUtf8(LS(51)) + " " + LAY_NameUtf8(g.target) + "?";
        if (MessageBoxText(hwndLayer, question, UTIL_MacRomanToUtf8(LS(29)), 0x8292) == 1) {
            bActionEnCours = 1;
            pLayerSelect = l;
            pLayerCopy = g.target;
            bSelectLayerGroup = g.group ? 1 : 0;
            Command_OnCommand(hwndMain, 568, 0, 0);
            bActionEnCours = 0;
        }
        return;
    }
    if (g.group) {
        if (bLayerPositionLocked) {
            positionsLocked();
            return;
        }
        File_FileNeedSave(1);
        for (int s = iFirstLayer; s <= iLastLayer; ++s)
            if (pLayer[s]->wFlags & LAYER_VISIBLE) pLayer[s]->iIconX += dx, pLayer[s]->iIconY += dy;
        redrawLayerWindow(RDW_INVALIDATE);
        return;
    }
    if (std::abs(dx) > 8 || std::abs(dy) > 8) {
        if (bLayerPositionLocked) {
            Sound(2);
            positionsLocked();
            return;
        }
        File_FileNeedSave(1);
        l->iIconX += dx;
        l->iIconY += dy;
        redrawLayerWindow(RDW_INVALIDATE);
        return;
    }
    // A click.
    if (g.modifiers & plat::kModCmd) return;
    if (l == pLayerCur) return;
    if (l->wFlags & LAYER_LOCKED) {
        Sound(1);
        return;
    }
    makeCurrent(l);
}

// The drop of a stack icon dragged inside the window.
void dropStack(int x, int y, uint32_t modifiers) {
    if (g.stack < 0 || g.stack >= int(pCombinaison.size())) return;
    COMBINAISON& comb = pCombinaison[size_t(g.stack)];
    const int dx = x - g.x0, dy = y - g.y0;
    if (inRect(trashRect(), x, y)) {
        if ((comb.state & COMBI_COLLAPSED) || pPoubelleMemo) {
            Sound(1);
            return;
        }
        if (g.group)
            for (COMBINAISON& other : pCombinaison) other.state |= COMBI_ICONHIDDEN;
        else
            comb.state |= COMBI_ICONHIDDEN;
        redrawLayerWindow(RDW_INVALIDATE);
        return;
    }
    File_FileNeedSave(1);
    if (std::abs(dx) > 8 || std::abs(dy) > 8) {
        for (COMBINAISON& other : pCombinaison)
            if (&other == &comb || (g.group && !(other.state & COMBI_ICONHIDDEN)))
                other.iconX = int16_t(other.iconX + dx), other.iconY = int16_t(other.iconY + dy);
        redrawLayerWindow(RDW_INVALIDATE);
        return;
    }
    if (modifiers & plat::kModShift) {
        Combinaison_SetStackVisibility(g.stack, false);
        redrawDrawing();
    } else if (modifiers & plat::kModOption) {
        Combinaison_SetStackVisibility(g.stack, true);
        redrawDrawing();
    } else {
        // Collapsed or expanded: the layers' icons go into the stack or come out of it.
        if (!Combinaison_Check(g.stack)) {
            redrawLayerWindow(RDW_INVALIDATE);
            return;
        }
        COMBINAISON& kept = pCombinaison[size_t(g.stack)];
        const bool collapse = !(kept.state & COMBI_COLLAPSED);
        if (collapse && pLayerCur && Combinaison_IsLayerInCombinaison(pLayerCur->iNum, &kept))
            if (LAYER* zero = LAY_GetPtr(0)) {
                pLayerCur = zero;
                XControl_Notify(109, 387, reinterpret_cast<intptr_t>(zero), 0);
            }
        for (int n : kept.layers)
            if (LAYER* l = LAY_GetPtr(n)) {
                if (collapse && l != pLayerCur) l->wFlags |= LAYER_ICONHIDDEN;
                else l->wFlags &= uint16_t(~LAYER_ICONHIDDEN);
            }
        kept.state ^= COMBI_COLLAPSED;
        LAY_IconStackSynchronize();
    }
    redrawLayerWindow(RDW_INVALIDATE);
}

// Where the double-click rules lead.
void doubleClick(int x, int y) {
    if (userLayers())
        for (int s = iFirstLayer; s <= iLastLayer; ++s) {
            LAYER* l = pLayer[s];
            LAYERRECT r;
            LAY_IconGetRect(l, &r);
            if (!inRect(r, x, y)) continue;
            if (l->wFlags & LAYER_ICONHIDDEN) return;
            if (l == pLayerCur) {
                Command_Post(604);
                return;
            }
            break;
        }
    for (size_t i = 0; i < pCombinaison.size(); ++i) {
        LAYERRECT r;
        LAY_IconStackGetRect(&pCombinaison[i], &r);
        if (!inRect(r, x, y)) continue;
        if (!bDisplayGroupsOnDesk) break;
        if (!(pCombinaison[i].state & COMBI_ICONHIDDEN)) {
            Combinaison_Show(int(i), true);
            return;
        }
    }
    Command_Post(563);
}

}  // namespace

// ---- Drops from the drag manager: one table of the flavours the window takes.

namespace {

// A desk object of this window's desk: into the trash (the objects of its kind with option), or moved by the
// drag; the open trash only.
plat::OSStatus dropDeskObject(HWND, const plat::DropRequest& r, const plat::DragFlavour& f, int x, int y) {
    DESK* d = nullptr;
    DeskObject* o = r.fromThisProgram ? ObjOnDesk_DraggedObject(f.data, &d) : nullptr;
    if (!o || d != ObjOnDesk_LayerDesk()) return plat::dragNotAcceptedErr;
    const bool group = f.type == plat::FourCC("MODK");
    const int index = int(o - d->objects.data());
    if (inRect(trashRect(), x, y)) {
        if (pPoubelleMemo) return plat::dragNotAcceptedErr;
        const uint32_t kind = o->kind;
        for (int i = int(d->objects.size()) - 1; i >= 0; --i) {
            if (group ? d->objects[size_t(i)].kind != kind : i != index) continue;
            ObjOnDesk_InvalIcon(&d->objects[size_t(i)], d);
            ObjOnDesk_Delete(i, d);
        }
        pObjOnDeskSelect = nullptr;
        iObjOnDeskSelectIndex = -1;
        File_FileNeedSave(1);
        return plat::noErr;
    }
    if (LAYER* l = LAY_LayerAt(x, y)) {
        // On a layer that can take it: the library objects and blocks go into it, each one undo step; other kinds
        // and hidden or locked layers change nothing.
        if ((l->wFlags & (LAYER_VISIBLE | LAYER_LOCKED | LAYER_TEMPLOCKED)) == LAYER_VISIBLE) {
            const uint32_t kind = o->kind;
            std::vector<BIBOBJECT> entries;
            for (size_t i = 0; i < d->objects.size(); ++i) {
                BIBOBJECT e;
                if ((group ? d->objects[i].kind == kind : int(i) == index) && ObjOnDesk_LibraryObject(&d->objects[i], &e))
                    entries.push_back(std::move(e));
            }
            for (const BIBOBJECT& e : entries) ObjOnDesk_ExtractBIBOToLayer(nullptr, &e, l->iNum, true);
            if (!entries.empty()) redrawDrawing();
        }
        ObjOnDesk_DropTaken();
        return plat::noErr;
    }
    const plat::PointF down = ObjOnDesk_DragOrigin();
    const int dx = int(std::lround(r.location.x - down.x)), dy = int(std::lround(r.location.y - down.y));
    // A button let go where it was taken is a click: the press that started the drag fires it.
    if (dx == 0 && dy == 0) return plat::noErr;
    for (size_t i = 0; i < d->objects.size(); ++i) {
        DeskObject& m = d->objects[i];
        if (group ? m.kind != o->kind : int(i) != index) continue;
        ObjOnDesk_InvalIcon(&m, d);
        m.x = int16_t(m.x + dx), m.y = int16_t(m.y + dy);
        ObjOnDesk_InvalIcon(&m, d);
    }
    ObjOnDesk_DropTaken();
    File_FileNeedSave(1);
    return plat::noErr;
}

// A library object or block (its serialised library object): from this window's desk into the trash or moved;
// from anywhere onto a layer icon inserted into that layer; from elsewhere put on the desk at the drop point.
plat::OSStatus dropLibraryObject(HWND, const plat::DropRequest& r, const plat::DragFlavour& f, int x, int y) {
    const bool block = f.type == plat::FourCC("BKOB");
    DESK* d = ObjOnDesk_LayerDesk();
    DESK* from = nullptr;
    DeskObject* dragged = ObjOnDesk_DraggedDeskObject(&from);
    const bool ours = r.fromThisProgram && dragged && from == d;
    if (inRect(trashRect(), x, y)) {
        if (!r.fromThisProgram || pPoubelleMemo) return plat::dragNotAcceptedErr;
        if (!ours) return plat::dragNotAcceptedErr;
        if (!BLOCKS_MayDelete(dragged, hwndLayer)) return plat::noErr;
        const bool wasBlock = dragged->kind == kDeskBLOK;
        ObjOnDesk_InvalIcon(dragged, d);
        ObjOnDesk_Delete(int(dragged - d->objects.data()), d);
        if (wasBlock) ObjectBib_Block_UpdateFromExternalCommand(1);
        ObjOnDesk_DropTaken();
        File_FileNeedSave(1);
        return plat::noErr;
    }
    if (LAYER* l = LAY_LayerAt(x, y)) {
        ObjOnDesk_DropTaken();
        if (l->wFlags & (LAYER_LOCKED | LAYER_TEMPLOCKED)) return plat::noErr;
        BIBOBJECT e;
        if (!ObjectBib_ObjectDeSerialize(f.data.data(), f.data.size(), &e)) return plat::dragNotAcceptedErr;
        if (ObjOnDesk_ExtractBIBOToLayer(nullptr, &e, l->iNum, true)) {
            flScaleX = flScaleY = flScaleZ = 1;
            flRotX = flRotY = flRotZ = 0;
            if (block) ObjOnDesk_MakeInstanceOfSelection(e);
            l->wFlags |= LAYER_VISIBLE;
            redrawDrawing();
        }
        return plat::noErr;
    }
    if (ours) {
        const plat::PointF down = ObjOnDesk_DragOrigin();
        const int dx = int(std::lround(r.location.x - down.x)), dy = int(std::lround(r.location.y - down.y));
        ObjOnDesk_DropTaken();
        if (dx == 0 && dy == 0) return plat::noErr;
        ObjOnDesk_InvalIcon(dragged, d);
        dragged->x = int16_t(dragged->x + dx), dragged->y = int16_t(dragged->y + dy);
        ObjOnDesk_InvalIcon(dragged, d);
        File_FileNeedSave(1);
        return plat::noErr;
    }
    BIBOBJECT e;
    if (!ObjectBib_ObjectDeSerialize(f.data.data(), f.data.size(), &e)) return plat::dragNotAcceptedErr;
    DeskObject o;
    ObjOnDesk_Make(&o, kSourceBOBJ, &e, kBibEntrySize, y, x, kOriginLIBI, 0, 0);
    bDisplayObjsOnDesk = 1;
    ObjOnDesk_InvalIcon(ObjOnDesk_Add(o, d), d);
    return plat::noErr;
}

// A row of the object library's list (its entry's 504-byte record): into the trash it asks the library to delete
// the entry; onto a layer that can take it (shown, unlocked), the entry goes into that layer (one undo step);
// elsewhere, a hidden or locked layer's icon too, it goes on the desk at the drop point. A record of another size
// is an internal fault.
plat::OSStatus dropLibraryRecord(HWND, const plat::DropRequest& r, const plat::DragFlavour& f, int x, int y) {
    if (f.data.size() != size_t(kBibEntrySize)) {
        UTIL_ModuleError("Layer", __LINE__);
        return plat::dragNotAcceptedErr;
    }
    if (inRect(trashRect(), x, y)) {
        if (pPoubelleMemo) return plat::dragNotAcceptedErr;
        if (hwndObjectManager) ForwardMessage(hwndObjectManager, kEventClassNTFY, kNTFY_Refresh, 1042, 0, 0);
        return plat::noErr;
    }
    BIBOBJECT e;
    if (!r.fromThisProgram || !ObjectBib_LoadedEntryOfRecord(f.data, &e)) return plat::dragNotAcceptedErr;
    DeskObject o;
    LAYER* l = LAY_LayerAt(x, y);
    if (l && (l->wFlags & (LAYER_VISIBLE | LAYER_LOCKED | LAYER_TEMPLOCKED | LAYER_ICONHIDDEN)) == LAYER_VISIBLE) {
        ObjOnDesk_Make(&o, kSourceBOBJ, &e, kBibEntrySize, y, x, kOriginBIBI, 0, 0);
        if (ObjOnDesk_ExtractBIBOToLayer(&o, nullptr, l->iNum, true)) redrawDrawing();
        ObjOnDesk_PurgeBlocks(&o);
        return plat::noErr;
    }
    DESK* d = ObjOnDesk_LayerDesk();
    ObjOnDesk_Make(&o, kSourceBOBJ, &e, kBibEntrySize, y, x, kOriginBIBI, 0, 0);
    bDisplayObjsOnDesk = 1;
    ObjOnDesk_InvalIcon(ObjOnDesk_Add(o, d), d);
    return plat::noErr;
}

// A block offered by the merge dialog (its stored desk object): onto the trash or a layer icon refused; elsewhere
// it goes on the desk at the drop point, unless the desk holds a block of that name already (a notice says so and
// the drop is refused).
plat::OSStatus dropMergedBlock(HWND, const plat::DropRequest& r, const plat::DragFlavour& f, int x, int y) {
    if (!r.fromThisProgram || inRect(trashRect(), x, y) || LAY_LayerAt(x, y)) return plat::dragNotAcceptedErr;
    DeskObject block;
    if (!ObjOnDesk_DeSerialize(f.data.data(), f.data.size(), &block)) return plat::dragNotAcceptedErr;
    if (block.kind != kDeskBLOK) {
        ObjOnDesk_PurgeBlocks(&block);
        return plat::dragNotAcceptedErr;
    }
    DESK* d = ObjOnDesk_LayerDesk();
    char name[40] = {};
    ObjOnDesk_GetObjectName(&block, name);
    if (ObjOnDesk_FindBlock(d, name) >= 0) {
        ObjOnDesk_PurgeBlocks(&block);
        ObjOnDesk_BlockClashNotice(LS(735), name);
        return plat::dragNotAcceptedErr;
    }
    block.x = int16_t(x), block.y = int16_t(y);
    bDisplayBlocksOnDesk = 1;
    ObjOnDesk_InvalIcon(ObjOnDesk_Add(block, d), d);
    File_FileNeedSave(1);
    ObjectBib_Block_UpdateFromExternalCommand(1);
    return plat::noErr;
}

// A palette of the palette editor: a palette object of its colours on the desk at the drop point. Data that holds
// no palette passes the drop on.
plat::OSStatus dropPalette(HWND, const plat::DropRequest&, const plat::DragFlavour& f, int x, int y) {
    PALETTE* p = Pal_FromDragData(f.data.data(), f.data.size());
    if (!p) return 1;
    DESK* d = ObjOnDesk_LayerDesk();
    DeskObject o;
    ObjOnDesk_Make(&o, kSourcePLET, p, int32_t(sizeof(PALETTE)), y, x, kOriginPALI, 0, 0);
    bDisplayPalsOnDesk = 1;
    ObjOnDesk_InvalIcon(ObjOnDesk_Add(o, d), d);
    return plat::noErr;
}

// One toolbar button (while the toolbars are customised): a copy of it goes on the desk at the drop point.
plat::OSStatus dropButton(HWND, const plat::DropRequest& r, const plat::DragFlavour& f, int x, int y) {
    TBButton b;
    if (!r.fromThisProgram || !XToolBar_DraggedButton(r, &b)) return plat::dragNotAcceptedErr;
    DESK* d = ObjOnDesk_LayerDesk();
    DeskObject o;
    ObjOnDesk_Make(&o, f.type == plat::FourCC("COMB") ? kSourceCOMB : kDeskBUTN, &b, 60, y, x, 0, 0, 0);
    bDisplayButsOnDesk = 1;
    ObjOnDesk_InvalIcon(ObjOnDesk_Add(o, d), d);
    return plat::noErr;
}

// A whole toolbar: each of its buttons (separators and palette buttons left out) on the desk, from the drop point
// to the right, 2 pixels apart; the toolbar stays where it was.
plat::OSStatus dropToolbar(HWND, const plat::DropRequest& r, const plat::DragFlavour& f, int x, int y) {
    std::vector<uint8_t> id;
    if (!r.fromThisProgram || !plat::DraggedSenderOnlyData(f.data, &id) || id.size() != 4) return plat::dragNotAcceptedErr;
    const int32_t wanted = int32_t(uint32_t(id[0]) << 24 | uint32_t(id[1]) << 16 | uint32_t(id[2]) << 8 | id[3]);
    const TBInfo* t = nullptr;
    for (HWND w : g_toolBars)
        if (const TBInfo* k = XToolBar_Record(w); k && k->iID == wanted) t = k;
    if (!t) return plat::dragNotAcceptedErr;
    DESK* d = ObjOnDesk_LayerDesk();
    std::vector<TBButton> buttons(t->pButton, t->pButton + t->iNbButton);
    int h = x;
    for (const TBButton& b : buttons) {
        if (b.uFlags & (kBtnSeparator | kBtnPopup)) continue;
        DeskObject o;
        TBButton copy = b;
        ObjOnDesk_Make(&o, (b.uFlags & kBtnCombo) ? kSourceCOMB : kDeskBUTN, &copy, 60, y, h, 0, 0, 0);
        h += o.width + 2;
        ObjOnDesk_InvalIcon(ObjOnDesk_Add(o, d), d);
    }
    bDisplayButsOnDesk = 1;
    iDragDroppedInDrawWIn = int32_t(plat::FourCC("INLW"));
    return plat::noErr;
}

// A file from the desktop: a clipping of a library object (its resource fork holds the object). Onto the trash it
// is refused; onto a layer icon that can take it (shown, unlocked) its object goes into that layer with an undo
// step, onto one that cannot the drop is taken and does nothing; elsewhere the object lies on the desk at the drop
// point. A file that holds no such object says so in the status bar and passes the drop on.
plat::OSStatus dropClippingFile(HWND, const plat::DropRequest&, const plat::DragFlavour& f, int x, int y) {
    if (inRect(trashRect(), x, y)) return plat::dragNotAcceptedErr;
    LAYER* l = LAY_LayerAt(x, y);
    if (l && (l->wFlags & (LAYER_VISIBLE | LAYER_LOCKED | LAYER_TEMPLOCKED)) != LAYER_VISIBLE) return plat::noErr;
    const std::string path(f.data.begin(), f.data.end());
    SBAR_Action(SBAR_SETTEXT, 3, path.substr(path.find_last_of('/') + 1).c_str(), 0, nullptr, 0, nullptr);
    BIBOBJECT e;
    if (!ObjectBib_ReadClippingFile(path, &e)) {
        SBAR_Action(SBAR_SETTEXT, 3, "Cannot open that file", 0, nullptr, 0, nullptr);
        return 1;
    }
    if (l) {
        if (ObjOnDesk_ExtractBIBOToLayer(nullptr, &e, l->iNum, true)) {
            l->wFlags |= LAYER_VISIBLE;
            redrawDrawing();
        }
        pLayerCopy = nullptr;
        return plat::noErr;
    }
    DESK* d = ObjOnDesk_LayerDesk();
    DeskObject o;
    ObjOnDesk_Make(&o, kSourceBOBJ, &e, kBibEntrySize, y, x, kOriginLIBI, 0, 0);
    bDisplayObjsOnDesk = 1;
    ObjOnDesk_InvalIcon(ObjOnDesk_Add(o, d), d);
    return plat::noErr;
}

struct DROPCASE {
    uint32_t flavour;
    plat::OSStatus (*take)(HWND, const plat::DropRequest&, const plat::DragFlavour&, int x, int y);
};
const DROPCASE kDropCases[] = {
    {plat::FourCC("MODK"), dropDeskObject},
    {plat::FourCC("OODK"), dropDeskObject},
    {plat::FourCC("PKOB"), dropLibraryObject},
    {plat::FourCC("BKOB"), dropLibraryObject},
    {plat::FourCC("PKOL"), dropLibraryObject},
    {plat::FourCC("BUTN"), dropButton},
    {plat::FourCC("COMB"), dropButton},
    {plat::FourCC("ATOB"), dropToolbar},
    {plat::FourCC("BOBJ"), dropLibraryRecord},
    {plat::FourCC("KLUT"), dropPalette},
    {plat::FourCC("BLOB"), dropMergedBlock},
    {plat::FourCC("hfs "), dropClippingFile},
};

}  // namespace

namespace {

// The icon a desk object or library object dragged over the window would land on, framed while it is there.
const LAYER* g_dragOverLayer = nullptr;
bool g_dragOverTrash = false;

// The target's place is repainted (with its frame while it is the target); with `forget` it stops being one.
void unframeDragTarget(bool forget = true) {
    LAYERRECT r{};
    if (g_dragOverLayer) LAY_IconGetRect(g_dragOverLayer, &r);
    else if (g_dragOverTrash) r = trashRect();
    if (g_dragOverLayer || g_dragOverTrash)
        LAY_InvalRect(LAYERRECT{int16_t(r.top - 3), int16_t(r.left - 3), int16_t(r.bottom + 3), int16_t(r.right + 3)});
    if (!forget) return;
    g_dragOverLayer = nullptr;
    g_dragOverTrash = false;
}

}  // namespace

plat::OSStatus LAY_DragReceiveProc(HWND w, const plat::DropRequest& r) {
    unframeDragTarget();
    if (bActionEnCours || r.flavours.empty()) return plat::dragNotAcceptedErr;
    Point p{int16_t(std::lround(r.location.y)), int16_t(std::lround(r.location.x))};
    ScreenToClient(w, &p);
    // The first flavour the table knows decides (a case that passes, answering 1, leaves it to the next one); the
    // others a drag carries beside it (pictures, texts) pass.
    for (const plat::DragFlavour& f : r.flavours)
        for (const DROPCASE& c : kDropCases)
            if (c.flavour == f.type) {
                const plat::OSStatus result = c.take(w, r, f, p.h, p.v);
                if (result == 1) break;
                if (result == plat::noErr) RedrawWindow(w, nullptr, 0, 6);
                return result;
            }
    return plat::dragNotAcceptedErr;
}


plat::OSStatus LAY_TrackDragProc(int message, HWND w, const plat::DropRequest& r) {
    bool desky = false;
    for (const plat::DragFlavour& f : r.flavours)
        for (const char* k : {"PKOB", "BKOB", "PKOL", "MODK", "OODK", "BOBJ"}) desky = desky || f.type == plat::FourCCFromText(k);
    if (!r.fromThisProgram || !desky) return plat::noErr;
    if (message != plat::kDragTrackingInWindow) {
        if (message == plat::kDragTrackingLeaveWindow) unframeDragTarget();
        return plat::noErr;
    }
    Point p{int16_t(std::lround(r.location.y)), int16_t(std::lround(r.location.x))};
    ScreenToClient(w, &p);
    if (inRect(trashRect(), p.h, p.v) && !pPoubelleMemo) {
        if (!g_dragOverTrash) {
            unframeDragTarget();
            g_dragOverTrash = true;
            unframeDragTarget(false);
        }
        return plat::noErr;
    }
    LAYER* l = LAY_LayerAt(p.h, p.v);
    if (l && (l->wFlags & (LAYER_VISIBLE | LAYER_LOCKED | LAYER_TEMPLOCKED)) != LAYER_VISIBLE) l = nullptr;
    if (l == g_dragOverLayer && !g_dragOverTrash) return plat::noErr;
    unframeDragTarget();
    if (l) {
        g_dragOverLayer = l;
        unframeDragTarget(false);
    }
    return plat::noErr;
}

HWND LAY_CreateBar(const DbInfoBar& stored) {
    DbInfoBar d = stored;
    d.uFlags &= ~kDbFromInterfaceFile;
    std::snprintf(d.szTitle, sizeof d.szTitle, "%s", LS(874));
    d.pfnEvent = LAY_WindowProc;
    const bool visible = d.bVisible == 1;
    d.bVisible = 0;
    HWND w = XDialog_Create(hwndMain, &d);
    if (!w) return nullptr;
    hwndLayer = hwndLayerDialogbar = w;
    ObjOnDesk_LayerDesk()->window = w;
    plat::SetWindowDropHandler(w, [w](const plat::DropRequest& r) { return LAY_DragReceiveProc(w, r); });
    plat::SetWindowDragTrackHandler(w, [w](int message, const plat::DropRequest& r) { return LAY_TrackDragProc(message, w, r); });
    if (!hwndLayerToolTip && (hwndLayerToolTip = TTIPS_CreateToolTips())) {
        SendMessage(hwndLayerToolTip, kMsgToolTipDelay, 1, 5000);
        SendMessage(hwndLayerToolTip, kMsgToolTipDelay, 2, 300);
        SendMessage(hwndLayerToolTip, kMsgToolTipDelay, 3, 500);
    }
    LAY_OnSize(w);
    UTIL_AttachAutoFade(w, 25, 1);
    XDialog_SetVisible(w, visible ? 1 : 0);
    return w;
}

// ---- Geometry.

void LAY_IconStackGetRect(const COMBINAISON* c, LAYERRECT* r) {
    r->left = int16_t(iFirstLayerStackIconPosX + c->iconX);
    r->top = int16_t(iFirstLayerStackIconPosY + c->iconY);
    r->right = int16_t(r->left + 28);
    r->bottom = int16_t(r->top + 22);
}

void LAY_IconGetBoundingRect(LAYERRECT* out) {
    *out = LAYERRECT{0, 0, 0, 0};
    bool any = false;
    for (int s = iFirstLayer; userLayers() && s <= iLastLayer; ++s) {
        LAYERRECT r;
        LAY_IconGetRect(pLayer[s], &r);
        if (!any) *out = r, any = true;
        out->left = std::min(out->left, r.left), out->top = std::min(out->top, r.top);
        out->right = std::max(out->right, r.right), out->bottom = std::max(out->bottom, r.bottom);
    }
}

LAYER* LAY_LayerAt(int x, int y) {
    for (int s = iFirstLayer; userLayers() && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if ((l->wFlags & LAYER_ICONHIDDEN) && l != pLayerCur) continue;
        LAYERRECT r;
        LAY_IconGetRect(l, &r);
        if (inRect(r, x, y)) return l;
    }
    return nullptr;
}

int LAY_StackAt(int x, int y) {
    if (!bDisplayGroupsOnDesk) return -1;
    for (size_t i = 0; i < pCombinaison.size(); ++i) {
        if (pCombinaison[i].state & COMBI_ICONHIDDEN) continue;
        LAYERRECT r;
        LAY_IconStackGetRect(&pCombinaison[i], &r);
        if (inRect(r, x, y)) return int(i);
    }
    return -1;
}

void LAY_InvalRect(const LAYERRECT& r) {
    if (!hwndLayer) return;
    plat::InvalidateWindowRect(hwndLayer, plat::Rect{r.left, r.top, r.right, r.bottom});
}

void LAY_IconInvalAllRect(int kind, int filter) {
    if (!hwndLayer) return;
    if (kind == 1)
        for (int s = iFirstLayer; userLayers() && s <= iLastLayer; ++s) {
            if (filter && !(pLayer[s]->wFlags & LAYER_VISIBLE)) continue;
            LAYERRECT r;
            LAY_IconGetRect(pLayer[s], &r);
            LAY_InvalRect(r);
        }
    if (kind == 2)
        for (const COMBINAISON& c : pCombinaison) {
            if (c.state & COMBI_ICONHIDDEN) continue;
            LAYERRECT r;
            LAY_IconStackGetRect(&c, &r);
            LAY_InvalRect(r);
        }
    if (kind == 3) LAY_InvalRect(trashRect());
}

void LAY_OnSize(HWND window) {
    if (!window) return;
    int W = 0, H = 0;
    clientSize(window, &W, &H);
    iFirstLayerIconPosX = 30;
    iFirstLayerIconPosY = H - 21;
    iThrashIconPosY = H - 21;
    iFirstLayerStackIconPosX = -8;
    iFirstLayerStackIconPosY = H - 64;
}

void LAY_ReorganizeDeskObjects(int baseY, int clientRight) {
    LAY_IconInvalAllRect(3, 0);
    pPoubelle.v = 12;
    pPoubelle.h = 0;
    LAY_IconInvalAllRect(3, 0);
    LAY_IconInvalAllRect(2, 0);
    int x = 5, h = 0, y = baseY;
    for (COMBINAISON& c : pCombinaison) {
        if (c.state & COMBI_ICONHIDDEN) continue;
        if (x + 28 > clientRight && x > 5) {
            x = 5;
            y -= h + 4;
            h = 0;
        }
        c.iconX = int16_t(x - iFirstLayerStackIconPosX);
        c.iconY = int16_t(y - 22 - iFirstLayerStackIconPosY);
        h = std::max(h, 22);
        x += 33;
    }
    LAY_IconInvalAllRect(2, 0);
}

// ---- Painting.

void LAY_PaintAll(plat::Context* c, int W, int H) {
    plat::SetFillColour(c, bInterLayerSelect ? kBackgroundLight : kBackground);
    plat::FillRect(c, plat::RectF{0, 0, double(W), double(H)});
    drawTrash(c);
    plat::SetFont(c, FontFamilyOfNumber(kIconFont), kIconFontSize);
    g_digitWidth = plat::MeasureText(c, "0").width;
    if (g_digitWidth != g_icons.digitWidth) {
        g_icons.clear();
        g_icons.digitWidth = g_digitWidth;
    }
    if (userLayers()) {
        g_direct = plat::BeginDirectRun(c, numberColours());
        g_directContext = g_direct ? c : nullptr;
        for (int s = iFirstLayer; s <= iLastLayer; ++s) {
            const LAYER* l = slotLayer(s);
            if (l && l != pLayerCur && !(l->wFlags & LAYER_ICONHIDDEN)) drawLayer(c, l, s);
        }
        const int current = pLayerCur ? LAY_GetPos(pLayerCur) : -1;
        if (current >= iFirstLayer) {
            pLayerCur->wFlags &= uint16_t(~LAYER_ICONHIDDEN);
            drawLayer(c, pLayerCur, current);
        }
        plat::EndDirectRun(g_direct);
        g_direct = nullptr, g_directContext = nullptr;
        plat::EndContext(g_icons.scratchContext);
        g_icons.scratchContext = nullptr;
        makePicturesWhenIdle();
    }
    if (bDisplayGroupsOnDesk)
        for (size_t i = 0; i < pCombinaison.size(); ++i) drawStack(c, &pCombinaison[i], int(i));
    ObjOnDesk_PaintAll(c, ObjOnDesk_LayerDesk());
    if (g_dragOverLayer || g_dragOverTrash) {
        // The icon a dragged object would land on.
        LAYERRECT r = trashRect();
        if (g_dragOverLayer) LAY_IconGetRect(g_dragOverLayer, &r);
        plat::SetStrokeColour(c, plat::Colour{0.1, 0.35, 0.9, 1});
        plat::SetLineWidth(c, 2);
        plat::StrokeRect(c, plat::RectF{r.left - 1.0, r.top - 1.0, r.right + 1.0, r.bottom + 1.0});
    }
}

void LAY_KeepIconPictures(bool on) {
    g_icons.enabled = on;
    if (!on) g_icons.clear();
}

void LAY_MakeIconPictures() { makeWaitingPictures(SIZE_MAX); }

void LAY_PrewarmIcons() {
    if (!openScratch()) return;
    const double digitWidth = plat::MeasureText(g_icons.scratchContext, "0").width;
    if (digitWidth != g_icons.digitWidth) {
        g_icons.clear();
        g_icons.digitWidth = digitWidth;
    }
    // A number drawn lays out the font's digits once.
    plat::DrawText(g_icons.scratchContext, kPictureMargin, kPictureMargin + 13, "0");
    digitInk();
    plat::EndContext(g_icons.scratchContext);
    g_icons.scratchContext = nullptr;
}

void LAY_PrepareIconFont() {
    // The numbers' colours: the current layer's, a shown and a hidden one's (the stacks' labels share the last two).
    plat::PrepareDigitRuns(FontFamilyOfNumber(kIconFont), kIconFontSize, numberColours());
}

void LAY_PrewarmIconsWhenIdle() {
    plat::InstallTimer(0, 0, [](plat::TimerRef t, void*) {
        plat::RemoveTimer(t);
        LAY_PrewarmIcons();
    }, nullptr);
}

void LAY_OnPaint(HWND window) {
    PAINT paint;
    if (!BeginPaint(window, &paint)) return;
    if (plat::Context* c = BeginPortContext(paint.port)) {
        int W = 0, H = 0;
        clientSize(window, &W, &H);
        LAY_PaintAll(c, W, H);
        plat::EndContext(c);
    }
    EndPaint(window, &paint);
}

// ---- Interaction.

void LAY_OnLButtonDown(HWND window, bool doubleClickFlag, int x, int y, uint32_t modifiers, int button) {
    if (bActionEnCours) return;
    // The tooltip goes after this press is taken: hiding it lets the event loop run.
    if (hwndLayerToolTip && plat::IsWindowVisible(hwndLayerToolTip)) plat::InstallTimer(0, 0, hideTipLater, nullptr);
    g = PRESS{};
    g.x0 = g.x = x, g.y0 = g.y = y;
    g.modifiers = modifiers;
    if (doubleClickFlag) {
        doubleClick(x, y);
        return;
    }
    selectGroupage = (modifiers & plat::kModShift) ? 1 : 0;
    if (LAYER* l = LAY_LayerAt(x, y)) {
        pLayerSelect = l;
        if (button == 3) {
            // The info pop-up until the release; then option makes the layer shown last current, shift goes on.
            bActionEnCours = 1;
            uint32_t now = 0;
            LAYER* shown = LAY_DisplayLayerInfo(l, &now);
            bActionEnCours = 0;
            pLayerSelect = shown;
            if (shown && (now & plat::kModOption)) {
                makeCurrent(shown);
                Info_UpdateFromExternalCommand(1);
                return;
            }
            if (!shown || !(now & plat::kModShift)) return;
            l = shown;
        }
        if (button == 3 || (modifiers & plat::kModShift)) {
            // Shown or hidden at once; the view keeps its scale and follows.
            LAY_ToggleState(l);
            Model_Zoom(1.0f, &rectDrawWin, 0, 0);
            redrawDrawing();
            Info_UpdateFromExternalCommand(1);
            pLayerSelect = nullptr;
            redrawLayerWindow(RDW_INVALIDATE);
            return;
        }
        g.kind = Pick::Layer;
        g.layer = l;
        g.group = (modifiers & plat::kModOption) && (l->wFlags & LAYER_VISIBLE);
        if (modifiers & plat::kModCmd) {
            g.links = true;
            drawLinks(window);
        }
        return;
    }
    if (inRect(trashRect(), x, y)) {
        pLayerSelect = reinterpret_cast<LAYER*>(uintptr_t(1));
        g.kind = Pick::Trash;
        return;
    }
    const int stack = LAY_StackAt(x, y);
    if (stack >= 0) {
        if (!Combinaison_Check(stack)) {
            redrawLayerWindow(RDW_INVALIDATE);
            return;
        }
        g.kind = Pick::Stack;
        g.stack = stack;
        g.group = modifiers & plat::kModOption;
        if (modifiers & plat::kModCmd) {
            g.links = true;
            drawLinks(window);
        }
        return;
    }
    // The background: translucency with option, else the rubber band.
    pLayerSelect = reinterpret_cast<LAYER*>(uintptr_t(2));
    g.kind = Pick::Background;
    bActionEnCours = 1;
    if (modifiers & plat::kModOption) {
        g.translucency = true;
        g.alpha0 = plat::GetWindowAlpha(window);
    }
}

void LAY_OnMouseDragged(HWND window, int x, int y) {
    if (g.kind == Pick::None) return;
    if (g.kind == Pick::Background) {
        if (g.translucency) {
            const double a = std::clamp(g.alpha0 + (g.x0 - x) * 0.005, 0.1, 1.0);
            plat::SetWindowAlpha(window, a);
            g.x = x, g.y = y;
            return;
        }
        if (g.bandDrawn) xorBand(window);
        g.x = x, g.y = y;
        xorBand(window);
        g.bandDrawn = true;
        return;
    }
    g.x = x, g.y = y;
    if (g.kind != Pick::Layer || g.links) return;
    // The icon under a dragged layer is framed; the status bar names the copy it would make.
    LAYER* under = LAY_LayerAt(x, y);
    if (under == g.layer || (under && (under->wFlags & (LAYER_LOCKED | LAYER_TEMPLOCKED)))) under = nullptr;
    const int stack = under ? -1 : LAY_StackAt(x, y);
    if (under != g.target || stack != g.targetStack) {
        g.target = under;
        g.targetStack = stack;
        pLayerCopy = under;
        RedrawWindow(window, nullptr, 0, RDW_INVALIDATE | RDW_UPDATENOW);
        if (under) {
            LAYERRECT r;
            LAY_IconGetRect(under, &r);
            frameTarget(window, r);
            statusUtf8(2, LAY_NameUtf8(g.layer) + " -> " + LAY_NameUtf8(under), &COLOR_GREEN);
        } else {
            status(2, "", &COLOR_TIPYELLOW);
            if (stack >= 0) {
                LAYERRECT r;
                LAY_IconStackGetRect(&pCombinaison[size_t(stack)], &r);
                frameTarget(window, r);
            }
        }
    }
}

void LAY_OnLButtonUp(HWND window, int x, int y) {
    const PRESS p = g;
    g.kind = Pick::None;
    switch (p.kind) {
        case Pick::None: break;
        case Pick::Layer:
            if (p.links) redrawLayerWindow(RDW_INVALIDATE);
            else dropLayer(window, x, y);
            break;
        case Pick::Stack:
            if (p.links) redrawLayerWindow(RDW_INVALIDATE);
            else dropStack(x, y, plat::CurrentModifiers());
            break;
        case Pick::Trash:
            if (std::abs(x - p.x0) > 0 || std::abs(y - p.y0) > 0) {
                File_FileNeedSave(1);
                LAY_IconInvalAllRect(3, 0);
                pPoubelle.h = int16_t(pPoubelle.h + (x - p.x0));
                pPoubelle.v = int16_t(pPoubelle.v + (y - p.y0));
                redrawLayerWindow(RDW_INVALIDATE);
            }
            break;
        case Pick::Background: {
            if (p.bandDrawn) xorBand(window);
            if (p.translucency) {
                selectX = selectXdown = p.x0;
                selectY = selectYdown = p.y0;
            } else {
                selectX = std::min(p.x0, x), selectXdown = std::max(p.x0, x);
                selectY = std::min(p.y0, y), selectYdown = std::max(p.y0, y);
            }
            Command_OnCommand(hwndMain, 564, 0, 0);
            bActionEnCours = 0;
            redrawLayerWindow(RDW_INVALIDATE);
            break;
        }
    }
    bActionEnCours = 0;
    pLayerSelect = nullptr;
    pLayerCopy = nullptr;
}

void LAY_OnMouseMove(HWND window, int x, int y, uint32_t modifiers) {
    if (bActionEnCours || g.kind != Pick::None) return;
    int hover = 0;
    const uint32_t m = modifiers & (plat::kModCmd | plat::kModOption | plat::kModControl);
    hideTip();
    if (LAYER* l = LAY_LayerAt(x, y)) {
        if (m == 0) {
            LAYERRECT r;
            LAY_IconGetRect(l, &r);
            sendTip(window, LAY_NameUtf8(l), r, PALETTEINDEX(l->iColor));
            iLastToolTip = LAY_GetPos(l);
            char text[200];
            std::snprintf(text, sizeof text, " (N:%i V:%i F:%i O:%i D:%i)", l->iNbNode, l->iNbVector, l->iNbFacet,
                          l->iNbObject, l->iNbCotation);
            statusUtf8(1, LAY_NameUtf8(l) + text, &COLOR_TIPYELLOW);
        }
        hover = 1;
    } else if (inRect(trashRect(), x, y)) {
        hover = 3;
    } else if (const int s = LAY_StackAt(x, y); s >= 0) {
        if (m == 0) {
            const COMBINAISON& c = pCombinaison[size_t(s)];
            LAYERRECT r;
            LAY_IconStackGetRect(&c, &r);
            sendTip(window, UTIL_MacRomanToUtf8(c.name), r, RGBColor{0, 0, 0});
            iLastToolTip = s;
            char text[200];
            std::snprintf(text, sizeof text, "%s - %i layer(s)", c.name, int(c.layers.size()));
            status(1, text, &COLOR_TIPYELLOW);
        }
        hover = 2;
    } else if (DESK* d = ObjOnDesk_LayerDesk(); ObjOnDesk_ObjectAt(d, x, y) >= 0) {
        // A desk object: its name in a tooltip.
        const int i = ObjOnDesk_ObjectAt(d, x, y);
        if (m == 0) {
            LAYERRECT r;
            d->iconRect(&d->objects[size_t(i)], &r, d);
            sendTip(window, ObjOnDesk_ShownName(&d->objects[size_t(i)]), r, RGBColor{0, 0, 0});
            iLastToolTip = i;
        }
        hover = 4;
    }
    static const int kHelp[] = {216, 217, 215, 218, 219};
    status(3, LS800(kHelp[hover]), &COLOR_TIPYELLOW);
}

void LAY_OnWheelMove(HWND window, int axis, int delta, uint32_t modifiers) {
    const plat::PointF m = plat::GetGlobalMouse();
    Point p{int16_t(std::lround(m.y)), int16_t(std::lround(m.x))};
    ScreenToClient(window, &p);
    if (ObjOnDesk_LayerWheel(window, p.h, p.v, delta, modifiers, bB3Down != 0)) return;
    if (!bLayerShiftingAllowed) return;
    if (axis == 1) {
        iFirstLayerIconPosY += delta;
        iFirstLayerStackIconPosY += delta;
    } else {
        iFirstLayerIconPosX += delta;
        iFirstLayerStackIconPosX += delta;
    }
    redrawLayerWindow(RDW_INVALIDATE);
    int W = 0, H = 0;
    clientSize(window, &W, &H);
    char text[64];
    std::snprintf(text, sizeof text, "Layer Offset: %d / %d", iFirstLayerIconPosX - 30, H - 21 - iFirstLayerIconPosY);
    status(2, text, &COLOR_TIPYELLOW);
}

void LAY_OnContextualClick(HWND w, int x, int y) {
    if (bActionEnCours) return;
    hideTip();
    pDeskOfContextualClic = ObjOnDesk_LayerDesk();
    const int s = LAY_StackAt(x, y);
    pCombinaisonActive = s >= 0 ? &pCombinaison[size_t(s)] : nullptr;
    // On a layer icon its info pop-up (the layer preview window stays hidden meanwhile); on a stack its own menu; on
    // the background the Layers menu.
    if (LAYER* l = s < 0 ? LAY_LayerAt(x, y) : nullptr) {
        const bool preview = hWndInspectorDialog && DisplayLayer_IsVisible();
        if (preview) DisplayLayer_Off();
        bActionEnCours = 1;
        uint32_t now = 0;
        LAYER* shown = LAY_DisplayLayerInfo(l, &now);
        bActionEnCours = 0;
        if (preview) DisplayLayer_On(hWndInspectorDialog);
        if (shown && (now & plat::kModOption)) {
            makeCurrent(shown);
        } else if (shown && (now & plat::kModShift)) {
            LAY_ToggleState(shown);
            redrawDrawing();
            redrawLayerWindow(RDW_INVALIDATE);
            Info_UpdateFromExternalCommand(1);
        }
        Info_UpdateFromExternalCommand(0);
        return;
    }
    plat::Menu* m = UTIL_GetMenuFromNIB("VRKNibRes", s >= 0 ? "PopUpStack" : "menuLayers", nullptr);
    if (!m) return;
    if (s < 0) Combinaison_FillLayersMenu(m);
    // Enabled and checked as the menu bar's Layers menu is, from the commands' states.
    Main_OnMenuEnableItems(m, false);
    Point p{int16_t(y), int16_t(x)};
    ClientToScreen(w, &p);
    plat::PopUpMenuObjectAt(m, p.h, p.v, 0);
    plat::DisposeMenu(m);
}

plat::OSStatus LAY_WindowProc(plat::HandlerCall*, plat::Event& e, void* window) {
    HWND w = static_cast<HWND>(window);
    const uint32_t cls = e.eventClass(), kind = e.eventKind();
    plat::PointF p{};
    e.get(plat::kParamWindowMouseLocation, p);
    const int x = int(std::floor(p.x)), y = int(std::floor(p.y));
    const uint32_t modifiers = e.value<uint32_t>(plat::kParamKeyModifiers, 0);
    if (cls == plat::kEventClassMouse) {
        switch (kind) {
            case plat::kEventMouseDown: {
                const uint32_t button = e.value<uint32_t>(plat::kParamMouseButton, 1);
                if (button == 2) {
                    if (!bActionEnCours && !LAY_LayerAt(x, y) && LAY_StackAt(x, y) < 0 &&
                        ObjOnDesk_LayerContextualClick(w, x, y))
                        return plat::noErr;
                    LAY_OnContextualClick(w, x, y);
                    return plat::noErr;
                }
                const uint32_t clicks = e.value<uint32_t>(plat::kParamClickCount, 1);
                bB3Down = button == 3 ? 1 : 0;
                if ((button == 1 || button == 3) && !bActionEnCours && ObjOnDesk_LayerPress(w, e, x, y, modifiers))
                    return plat::noErr;
                LAY_OnLButtonDown(w, clicks == 2, x, y, modifiers, int(button));
                return plat::noErr;
            }
            case plat::kEventMouseUp:
                ObjOnDesk_HideImage();  // a desk object shown enlarged goes with the release
                bB3Down = 0;
                LAY_OnLButtonUp(w, x, y);
                return plat::noErr;
            case plat::kEventMouseMoved: LAY_OnMouseMove(w, x, y, modifiers); return plat::noErr;
            case plat::kEventMouseDragged: LAY_OnMouseDragged(w, x, y); return plat::noErr;
            case plat::kEventMouseWheelMoved:
                LAY_OnWheelMove(w, int(e.value<uint32_t>(plat::kParamWheelAxis, 1)),
                                e.value<int32_t>(plat::kParamWheelDelta, 0), modifiers);
                return plat::noErr;
            default: return plat::eventNotHandledErr;
        }
    }
    if (cls != plat::kEventClassWindow) return plat::eventNotHandledErr;
    switch (kind) {
        case plat::kEventWindowDrawContent: LAY_OnPaint(w); return plat::noErr;
        case plat::kEventWindowBoundsChanging: return XDialog_SnapToNearestBar(w, e) ? plat::noErr : plat::eventNotHandledErr;
        case plat::kEventWindowBoundsChanged: {
            // The bar's bounds hold its last row and column (the bar is made right - left + 1 wide again).
            if (DbInfoBar* d = GetWindowDescriptor(w)) {
                plat::Rect c = plat::GetWindowContentBounds(w);
                d->rcBounds = Rect{int16_t(c.top), int16_t(c.left), int16_t(c.bottom - 1), int16_t(c.right - 1)};
            }
            LAY_OnSize(w);
            plat::InvalidateWindow(w);
            return plat::eventNotHandledErr;
        }
        default: return XDialog_CommonBarEvent(w, e);
    }
}

// ---- Layout of the layer icons.

namespace {

// Icons per row from the window's width (with the origin as it stood), the origin reset to the bottom left; the
// icons are invalidated where they were. False without a window: then nothing is laid out again.
bool resetGrid(int* W) {
    if (!hwndLayer) return false;
    int H = 0;
    clientSize(hwndLayer, W, &H);
    iNbLayerParLigne = std::max(1, (*W - iFirstLayerIconPosX) / 23);
    LAY_IconInvalAllRect(1, 0);
    iFirstLayerIconPosX = 30;
    iFirstLayerIconPosY = H - 21;
    return true;
}

void placeIcon(LAYER* l, int column, int row) {
    l->iIconX = column * 23;
    l->iIconY = row * -20;
}

// The trash back at its place and, when asked, the desk laid out above the icons.
void finishLayout(bool placeDesk, int W) {
    LAY_IconInvalAllRect(1, 0);
    LAY_IconInvalAllRect(3, 0);
    pPoubelle.v = 12;
    pPoubelle.h = 0;
    LAY_IconInvalAllRect(3, 0);
    if (!placeDesk) return;
    LAYERRECT trash = trashRect(), last = trash;
    if (userLayers()) LAY_IconGetRect(pLayer[iLastLayer], &last);
    LAY_ReorganizeDeskObjects(std::min(last.top, trash.top) - 4, W);
}

}  // namespace

void LAY_Align(bool compact, bool placeDesk) {
    int W = 0;
    if (!resetGrid(&W) || !userLayers()) {
        if (hwndLayer) finishLayout(placeDesk, W);
        return;
    }
    std::vector<LAYER*> order(pLayer + iFirstLayer, pLayer + iLastLayer + 1);
    std::sort(order.begin(), order.end(), [](const LAYER* a, const LAYER* b) { return a->iNum < b->iNum; });
    for (size_t rank = 0; rank < order.size(); ++rank) {
        const int k = compact ? int(rank) : order[rank]->iNum;
        placeIcon(order[rank], k % iNbLayerParLigne, k / iNbLayerParLigne);
    }
    finishLayout(placeDesk, W);
}

int LAY_AlignBySlice(int first, int last, int perRow, int gapStart, int startRow, bool placeDesk) {
    int W = 0;
    if (!resetGrid(&W)) return startRow;
    perRow = std::max(1, perRow);
    const int highest = userLayers() ? LAY_FindHighest(nullptr) : -1;
    // Cells count layer numbers: a missing number leaves its cell empty.
    auto lay = [](int from, int count, int columns, int row0) {
        int used = -1;
        for (int i = 0; i < count; ++i)
            if (LAYER* l = LAY_GetPtr(from + i)) {
                placeIcon(l, i % columns, row0 + i / columns);
                used = std::max(used, i / columns);
            }
        return used < 0 ? row0 : row0 + used + 1;
    };
    const int sliceRow = lay(gapStart, std::max(0, first - gapStart), iNbLayerParLigne, startRow);
    const int result = lay(first, std::max(0, last - first + 1), perRow, sliceRow);
    lay(last + 1, std::max(0, highest - last), iNbLayerParLigne, result);
    finishLayout(placeDesk, W);
    return result;
}

// ---- Fitting the window to its icons.

namespace {
bool g_zoomed = false;
plat::Rect g_unzoomed;
}  // namespace

bool LAY_WindowIsZoomed() { return g_zoomed; }

void LAY_WindowZoomInOrOut() {
    if (!hwndLayer) return;
    const plat::Rect now = plat::GetWindowContentBounds(hwndLayer);
    plat::Rect target = g_unzoomed;
    if (g_zoomed) {
        g_zoomed = false;
    } else {
        g_zoomed = true;
        g_unzoomed = now;
        LAY_OnSize(hwndLayer);
        LAYERRECT u;
        LAY_IconGetBoundingRect(&u);
        for (const COMBINAISON& c : pCombinaison) {
            LAYERRECT r;
            LAY_IconStackGetRect(&c, &r);
            u.left = std::min(u.left, r.left), u.top = std::min(u.top, r.top);
            u.right = std::max(u.right, r.right), u.bottom = std::max(u.bottom, r.bottom);
        }
        // Grown by 4 all round, on the screen; the window keeps its left edge, and its top (taller than wide) or its
        // bottom (wider than tall), and at least its smallest size.
        target = plat::Rect{now.left, now.top + u.top - 4, now.left + u.right + 4, now.top + u.bottom + 4};
        if (now.width() < now.height()) {
            target.top = now.top;
            target.bottom = std::max(target.bottom, target.top + 40);
            target.right = std::max(target.right, target.left + 64);
        } else {
            target.bottom = now.bottom;
            target.top = std::min(target.top, target.bottom - 40);
            target.right = std::max(target.right, target.left + 64);
        }
    }
    if (DbInfoBar* d = GetWindowDescriptor(hwndLayer))
        d->rcBounds = Rect{int16_t(target.top), int16_t(target.left), int16_t(target.bottom - 1), int16_t(target.right - 1)};
    plat::SetWindowContentBounds(hwndLayer, target);
    LAY_OnSize(hwndLayer);
    RedrawWindow(hwndLayer, nullptr, 0, 6);
}
