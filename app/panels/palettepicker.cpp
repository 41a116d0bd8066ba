// The palette picker: a sheet of 16 x 16 colour cells at the mouse, a frame over the hovered cell with a live
// preview through the caller's callback, the first click picks; and the grid drawing that the editor shares.
#include <algorithm>
#include <cstdio>
#include <string>

#include "panels/palette.h"
#include "platform/graphics.h"
#include "platform/userpanes.h"
#include "platform/system.h"
#include "platform/tracking.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "windowing/dialog.h"
#include "windowing/gdi.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

namespace {

struct Geometry {
    int cell, border;
};
Geometry GeometryOf(int large) { return large == 1 ? Geometry{21, 4} : Geometry{10, 2}; }

bool bNoReentry = false;

struct PICKER {
    PALETEVENTDATA record{};
    const PALETTEENTRY* palette = nullptr;
    plat::Control* grid = nullptr;
    int large = 0, current = -1, hovered = -1;
    void (*hover)(PALETEVENTDATA*) = nullptr;
    bool dropping = false;  // the eyedropper runs
};
const PICKER* g_shown = nullptr;  // the picker of the sheet shown now

plat::Colour ColourOf(const RGBColor& c) { return plat::Colour{c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, 1}; }

RGBColor EntryColour(const PALETTEENTRY* palette, int i)
{
    return RGBColor{uint16_t(palette[i].red * 257), uint16_t(palette[i].green * 257), uint16_t(palette[i].blue * 257)};
}

void Frame(plat::Context* ctx, double x, double y, double w, double h, const RGBColor& colour, double width)
{
    plat::SetStrokeColour(ctx, ColourOf(colour));
    plat::SetLineWidth(ctx, width);
    plat::BeginPath(ctx);
    plat::AddRect(ctx, plat::RectF{x, y, x + w, y + h});
    plat::StrokePath(ctx);
}

// The focus frame over a cell's hit rectangle, drawn through the painter's context as a port draws.
void FocusFrame(plat::Context* ctx, int left, int top, int large, int cell)
{
    const Geometry g = GeometryOf(large);
    const int pitch = g.cell + 1;
    const int x = left + g.border + (cell / 16) * pitch, y = top + g.border + (cell % 16) * pitch;
    const Rect hit{int16_t(y), int16_t(x), int16_t(y + pitch + 1), int16_t(x + pitch + 1)};
    GrafPort port;
    port.context = ctx;
    GrafPtr previous = GetPort();
    SetPort(&port);
    DrawFocusRect(0, &hit);
    SetPort(previous);
}

// The sheet's cells; the picker's current cell framed in black or white, and the focus frame over `focused`.
void DrawGrid(plat::Context* ctx, const PALETTEENTRY* palette, int left, int top, int large, int current, int focused)
{
    const Geometry g = GeometryOf(large);
    const int pitch = g.cell + 1;
    COLORUSAGE* usage = bPalShowUsedColors ? Pal_GetProjectColors(0) : nullptr;
    plat::SetAntialias(ctx, false);
    for (int i = 0; i < 256; ++i) {
        const int col = i / 16, row = i % 16;
        const double x = left + g.border + 1 + col * pitch, y = top + g.border + 1 + row * pitch;
        const RGBColor c = EntryColour(palette, i);
        plat::SetFillColour(ctx, ColourOf(c));
        plat::BeginPath(ctx);
        plat::AddRect(ctx, plat::RectF{x, y, x + g.cell, y + g.cell});
        plat::FillPath(ctx);
        const RGBColor mark = Palette_Brightness(&c) < 170 ? COLOR_WHITE : COLOR_NEARBLACK;
        if (large == 1) {
            // Large cells show their index.
            const std::string number = std::to_string(i);
            plat::SetFont(ctx, "Courier", 9);
            plat::SetFillColour(ctx, ColourOf(mark));
            const double w = plat::MeasureText(ctx, number).width;
            plat::DrawText(ctx, x - 0.5 + (g.cell - w) / 2, y + 9, number);
        }
        if (usage && usage[i].total != 0) {
            const double d = large == 1 ? 5 : 3.75;
            plat::SetFillColour(ctx, ColourOf(mark));
            plat::BeginPath(ctx);
            const double ex = x + (g.cell - d) / 2, ey = y + g.cell - (large == 1 ? 3.5 : 1.5) - d;
            plat::AddEllipse(ctx, plat::RectF{ex, ey, ex + d, ey + d});
            plat::FillPath(ctx);
        }
    }
    if (usage)
        Pal_FreeProjectColors(usage, 0);
    if (current >= 0 && current <= 255) {
        const RGBColor c = EntryColour(palette, current);
        const bool dark = Palette_Brightness(&c) < 200;
        Frame(ctx, left + (current / 16) * pitch + g.border + 0.5, top + (current % 16) * pitch + g.border + 0.5,
              g.cell + 1, g.cell + 1, dark ? COLOR_WHITE : COLOR_BLACK, dark && large == 1 ? 3 : 2);
    }
    if (focused >= 0 && focused <= 255)
        FocusFrame(ctx, left, top, large, focused);
}

void PaintPicker(plat::Control*, plat::Context* ctx, void* user)
{
    auto* p = static_cast<PICKER*>(user);
    const Geometry g = GeometryOf(p->large);
    const int size = 16 * (g.cell + 1) + 2 * g.border + 1;
    plat::SetFillColour(ctx, plat::Colour{0.85, 0.85, 0.85, 1});
    plat::BeginPath(ctx);
    plat::AddRect(ctx, plat::RectF{0, 0, double(size), double(size)});
    plat::FillPath(ctx);
    Frame(ctx, 0.5, 0.5, size - 1, size - 1, COLOR_BLACK, 1);
    DrawGrid(ctx, p->palette, 0, 0, p->large, p->current, p->hovered);
}

// The cell under the pointer, framed, and shown to the caller's preview.
void Hover(PICKER& p, int cell)
{
    if (cell == p.hovered || cell < 0 || cell > 255)
        return;
    p.hovered = cell;
    if (p.grid)
        plat::InvalidateControl(p.grid);
    if (p.hover) {
        p.record.index = cell;
        p.record.colour = EntryColour(p.palette, cell);
        p.hover(&p.record);
    }
}

bool OverSheet(const PICKER& p, plat::PointF global)
{
    const plat::Rect b = plat::GetWindowContentBounds(p.record.window);
    return global.x >= b.left && global.x < b.right && global.y >= b.top && global.y < b.bottom;
}

// The pointer has left the sheet: while it moves over the screen, the palette entry nearest the colour under it
// (in one picture of the desktop taken as it left) is hovered, and a click anywhere on the screen picks it; Escape
// closes the picker with none. The pointer back over the sheet gives the hover tracking back (true); a click there
// picks the cell under it. False once the picker is closed.
bool Eyedropper(PICKER& p)
{
    bPalPickerFirst = 1;
    CGImageRef desktop = UTIL_GetDesktopImage();
    if (!desktop)
        return true;
    p.dropping = true;
    SetCursorPipette();
    plat::HoldPointer(p.record.window);
    int result = -2;  // -2 back over the sheet, -1 cancelled, else the picked index
    while (result == -2) {
        const plat::TrackedMouse m = plat::WaitNextMouseEvent();
        if (m.cancelled) {
            result = -1;
            break;
        }
        const bool down = m.kind == plat::kEventMouseDown || m.kind == plat::kEventMouseDragged;
        if (OverSheet(p, m.global)) {
            if (m.kind == plat::kEventMouseDown) {
                const plat::Rect b = plat::GetWindowContentBounds(p.record.window);
                result = Palette_CellAt(int(m.global.x - b.left), int(m.global.y - b.top), p.large);
            }
            break;
        }
        RGBColor colour;
        if (UTIL_GetDesktopPixel(desktop, m.global, &colour))
            Hover(p, std::max(0, Palette_GetNearestPaletteIndex(p.palette, &colour)));
        if (down)
            result = p.hovered;
    }
    plat::HoldPointer(nullptr);
    plat::DisposePixelMap(desktop);
    SetCursorArrow();
    p.dropping = false;
    if (result == -2)
        return true;
    UTIL_EndModalDialog(p.record.window, result >= 0 ? result + 1 : -1);
    return false;
}

// The pointer is this sheet's wherever it goes: one outside the sheet, where the sheet gets no moves (it opened
// beside the pointer, or the pointer left it unseen), starts the eyedropper too.
void WatchPointer(plat::TimerRef, void* user)
{
    auto* p = static_cast<PICKER*>(user);
    if (!p->dropping && p->record.window && plat::IsWindowVisible(p->record.window) &&
        !OverSheet(*p, plat::GetGlobalMouse()))
        Eyedropper(*p);
}

void PickerMouse(plat::Control*, plat::PaneMouse kind, plat::PointF at, uint32_t, uint32_t, void* user)
{
    auto* p = static_cast<PICKER*>(user);
    if (p->dropping)
        return;
    if (kind == plat::PaneMouse::Exited) {
        Eyedropper(*p);
        return;
    }
    if (kind == plat::PaneMouse::Entered)
        return;
    const int cell = Palette_CellAt(int(at.x), int(at.y), p->large);
    if (kind == plat::PaneMouse::Down) {
        UTIL_EndModalDialog(p->record.window, cell >= 0 ? cell + 1 : -1);
        return;
    }
    Hover(*p, cell);
}

}  // namespace

std::vector<PaletteCellPlace> Palette_ShownPickerCells()
{
    std::vector<PaletteCellPlace> cells;
    if (!g_shown || !plat::IsWindowVisible(g_shown->record.window))
        return cells;
    const plat::Rect content = plat::GetWindowContentBounds(g_shown->record.window);
    const Geometry g = GeometryOf(g_shown->large);
    const int pitch = g.cell + 1;
    for (int i = 0; i < 256; ++i) {
        const int x = content.left + g.border + 1 + (i / 16) * pitch, y = content.top + g.border + 1 + (i % 16) * pitch;
        cells.push_back({i, EntryColour(g_shown->palette, i), x, y, x + g.cell, y + g.cell});
    }
    return cells;
}

int Palette_CellAt(int x, int y, int large)
{
    const Geometry g = GeometryOf(large);
    const int pitch = g.cell + 1;
    for (int col = 0; col < 16; ++col) {
        const int left = g.border + col * pitch, right = g.border + (col + 1) * pitch + 1;
        if (x < left || x >= right)
            continue;
        for (int row = 0; row < 16; ++row) {
            const int top = g.border + row * pitch, bottom = g.border + (row + 1) * pitch + 1;
            if (y >= top && y < bottom)
                return col * 16 + row;
        }
    }
    return -1;
}

void Palette_DrawPalette(plat::Context* context, int left, int top, int large, int current)
{
    // The editor's current colour has the focus frame.
    DrawGrid(context, hPalette ? hPalette : peMillion, left, top, large, -1, current);
}

int Palette_RunPickerSheet(HWND sheet, plat::Control* grid, int width, int height, const char* prompt)
{
    // At the mouse, pulled inside the usable screen.
    Rect screen;
    UTIL_GetUsableScreenRect(&screen);
    plat::PointF mouse = plat::GetGlobalMouse();
    plat::MoveWindowTo(sheet, std::min(int(mouse.x), screen.right - width),
                       std::min(int(mouse.y), screen.bottom - height));
    // The prompt stands in its pane while the sheet is up; what the pane said comes back after.
    std::string before = hStatusBar ? hStatusBar->pane[3].szText : "";
    const RGBColor backBefore = hStatusBar ? hStatusBar->pane[3].rgbBack : COLOR_TIPYELLOW;
    SBAR_Action(0x800000 | 0x1000, 3, prompt, 0, &COLOR_TIPYELLOW, 0, nullptr);
    // Escape closes the sheet without a choice.
    plat::HandlerRef keys = plat::InstallEventHandler(
        plat::GetWindowEventTarget(sheet), {{plat::kEventClassKeyboard, plat::kEventRawKeyDown}},
        [](plat::HandlerCall*, plat::Event& e, void* window) -> plat::OSStatus {
            if (e.value<uint32_t>(plat::kParamKeyCap) != 27)
                return plat::eventNotHandledErr;
            UTIL_EndModalDialog(static_cast<HWND>(window), -1);
            return plat::noErr;
        },
        sheet);
    plat::ShowWindow(sheet);
    const int result = UTIL_RunModalDialog(sheet);
    plat::RemoveEventHandler(keys);
    SBAR_Action(0x800000 | 0x1000, 3, before.data(), 0, &backBefore, 0, nullptr);
    if (grid)
        plat::SetUserPaneProcs(grid, nullptr, nullptr, nullptr);
    DialogItems_Forget(sheet);
    plat::DisposeWindow(sheet);
    return result;
}

int Palette_Display(HWND owner, int large, const PALETTEENTRY* palette, int current, unsigned char,
                    void (*hover)(PALETEVENTDATA*))
{
    if (bNoReentry)
        return -1;
    HWND sheet = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Palette", "Palette", &sheet))
        return -1;
    bNoReentry = true;
    PICKER p;
    p.palette = palette ? palette : peMillion;
    p.large = large == 1 ? 1 : 0;
    p.current = current;
    p.hover = hover;
    p.record.window = sheet;
    p.record.callback = hover;
    p.record.index = -1;
    const Geometry g = GeometryOf(p.large);
    const int size = 16 * (g.cell + 1) + 2 * g.border + 1;
    plat::SizeWindow(sheet, size, size);
    ControlRef grid = GrabCRef(sheet, plat::FourCC("Grid"), 0);
    p.grid = grid;
    if (grid) {
        plat::SetControlBounds(grid, plat::Rect{0, 0, size, size});
        plat::SetUserPaneProcs(grid, PaintPicker, PickerMouse, &p);
    }
    (void)owner;
    plat::TimerRef watch = plat::HasDisplay() ? plat::InstallTimer(0.1, 0.1, WatchPointer, &p) : nullptr;
    g_shown = &p;
    const int result = Palette_RunPickerSheet(sheet, grid, size, size, LS(151));
    g_shown = nullptr;
    plat::RemoveTimer(watch);
    bNoReentry = false;
    return result >= 1 && result <= 256 ? result - 1 : -1;
}
