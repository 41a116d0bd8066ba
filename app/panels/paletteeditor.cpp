// The palette editor: the document's palette list with a working copy of the palette current at the opening, the
// grid of the selected palette, the name editor (new, rename, delete, delete all), palette files, shades, the
// colour-usage report and the transposition of the model's colours.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "model/layer.h"
#include "panels/linestyle.h"
#include "panels/notebook.h"
#include "panels/palette.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/tracking.h"
#include "platform/userpanes.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "view/undo.h"
#include "windowing/clipboard.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/drag.h"
#include "windowing/gdi.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

uint8_t bPalImmediat = 0;

namespace {

constexpr uint32_t FC(const char (&s)[5]) { return plat::FourCC(s); }

struct EDITOR {
    HWND window = nullptr;
    int current = 2;          // iCurColorIndex
    uint32_t editing = 0;     // the command of the open name editor, 0 when closed
    PALETTEOBJECT working = nullptr;  // the working copy: the palette current at the opening
    bool transposed = false;
    bool changed = false;     // a palette was edited, pasted, loaded, named or transposed
    // While the eyedropper is dragged: the 7 x 7 screen pixels around the pointer, shown in the grid's place.
    bool loupe = false;
    RGBColor around[49]{};
};
EDITOR* gEd = nullptr;

int SelectedRow(EDITOR& e)
{
    ControlRef list = GrabCRef(e.window, FC("List"), 0);
    return list ? ListBox_GetCurSel(list) : -1;
}
PALETTE* Selected(EDITOR& e)
{
    const int row = SelectedRow(e);
    return row >= 0 && row < iNbPalette ? &pPalette[row] : nullptr;
}

// A palette's name as the user reads it: as written, or an older file's Mac Roman.
std::string PaletteName(const PALETTE& p) { return plat::StoredNameToUtf8(std::string(p.name, strnlen(p.name, kPaletteNameSize))); }

void FillList(EDITOR& e, int select)
{
    ControlRef list = GrabCRef(e.window, FC("List"), 0);
    if (!list)
        return;
    ListBox_ResetContent(list);
    for (int i = 0; i < iNbPalette; ++i)
        ListBox_AddStringUtf8(list, PaletteName(pPalette[i]));
    if (iNbPalette > 0)
        ListBox_SetCurSel(list, std::clamp(select, 0, iNbPalette - 1));
}

void Repaint(EDITOR& e)
{
    if (ControlRef g = GrabCRef(e.window, FC("Grid"), 0))
        plat::InvalidateControl(g);
    for (int k = 1; k <= 3; ++k)
        if (ControlRef p = GrabCRef(e.window, FC("Prvw"), k))
            plat::InvalidateControl(p);
    char text[16];
    std::snprintf(text, sizeof text, "%i", e.current);
    if (ControlRef i = GrabCRef(e.window, FC("Indx"), 0))
        plat::SetControlText(i, text);
}

void MakeSelectedCurrent(EDITOR& e)
{
    Pal_ChangeCur(std::max(0, SelectedRow(e)), bPalImmediat);
    Repaint(e);
}

// The screen around the eyedropper, magnified into the grid (inset by one pixel), its middle pixel framed.
void PaintLoupe(plat::Context* ctx, const EDITOR& e)
{
    constexpr double kInset = 1, kSide = 181 - 2 * kInset, kCell = kSide / 7;
    plat::SetAntialias(ctx, false);
    for (int i = 0; i < 49; ++i) {
        const double x = kInset + (i % 7) * kCell, y = kInset + (i / 7) * kCell;
        plat::SetFillColour(ctx, ColourOfRGB(e.around[i]));
        plat::FillRect(ctx, plat::RectF{x, y, x + kCell, y + kCell});
    }
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
    plat::SetLineWidth(ctx, 2);
    plat::StrokeRect(ctx, plat::RectF{kInset + 3 * kCell + 1, kInset + 3 * kCell + 1, kInset + 4 * kCell - 1,
                                      kInset + 4 * kCell - 1});
}

void PaintGrid(plat::Control*, plat::Context* ctx, void* user)
{
    auto* e = static_cast<EDITOR*>(user);
    plat::SetFillColour(ctx, plat::Colour{0.9, 0.9, 0.9, 1});
    plat::BeginPath(ctx);
    plat::AddRect(ctx, plat::RectF{0, 0, 181, 181});
    plat::FillPath(ctx);
    if (e->loupe)
        PaintLoupe(ctx, *e);
    else
        Palette_DrawPalette(ctx, 0, 0, 0, e->current);
}

// The eyedropper's button: a pipette drawn in a frame.
void PaintPipette(plat::Control* c, plat::Context* ctx, void*)
{
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.right - b.left, h = b.bottom - b.top;
    plat::SetFillColour(ctx, plat::Colour{0.93, 0.93, 0.93, 1});
    plat::FillRect(ctx, plat::RectF{0, 0, w, h});
    plat::SetStrokeColour(ctx, plat::Colour{0.45, 0.45, 0.45, 1});
    plat::SetLineWidth(ctx, 1);
    plat::StrokeRect(ctx, plat::RectF{0.5, 0.5, w - 0.5, h - 0.5});
    // The tube from the tip (bottom left) to the bulb (top right).
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 4;
    plat::SetStrokeColour(ctx, plat::Colour{0.1, 0.1, 0.1, 1});
    plat::SetLineWidth(ctx, 2.5);
    plat::BeginPath(ctx);
    plat::MoveTo(ctx, cx - r, cy + r);
    plat::LineTo(ctx, cx + r * 0.45, cy - r * 0.45);
    plat::StrokePath(ctx);
    plat::SetFillColour(ctx, plat::Colour{0.1, 0.1, 0.1, 1});
    plat::BeginPath(ctx);
    plat::AddEllipse(ctx, plat::RectF{cx + r * 0.25, cy - r, cx + r, cy - r * 0.25});
    plat::FillPath(ctx);
}

// Pressed on its button and dragged over the screen, the eyedropper shows the pixels around the pointer in the
// grid's place; released, the current colour of the selected palette takes the colour under the pointer (Escape
// takes none).
void Eyedropper(EDITOR& e)
{
    CGImageRef desktop = UTIL_GetDesktopImage();
    if (!desktop) {
        Sound(1);
        return;
    }
    ControlRef grid = GrabCRef(e.window, FC("Grid"), 0);
    SetCursorPipette();
    plat::HoldPointer(e.window);
    const double scale = plat::MainScreenScale();
    bool taken = false;
    RGBColor under{};
    for (;;) {
        const plat::TrackedMouse m = plat::WaitNextMouseEvent();
        if (m.cancelled)
            break;
        const bool over = UTIL_GetDesktopPixel(desktop, m.global, &under);
        if (m.kind == plat::kEventMouseUp) {
            taken = over;
            break;
        }
        e.loupe = true;
        for (int i = 0; i < 49; ++i) {
            const plat::PointF at{m.global.x + (i % 7 - 3) / scale, m.global.y + (i / 7 - 3) / scale};
            if (!UTIL_GetDesktopPixel(desktop, at, &e.around[i]))
                e.around[i] = COLOR_BLACK;
        }
        if (grid)
            plat::InvalidateControl(grid);
    }
    plat::HoldPointer(nullptr);
    plat::DisposePixelMap(desktop);
    SetCursorArrow();
    e.loupe = false;
    PALETTE* p = Selected(e);
    if (taken && p && e.current >= 0 && e.current <= 255)
        p->palette[e.current] = PALETTEENTRY{uint8_t(under.red >> 8), uint8_t(under.green >> 8), uint8_t(under.blue >> 8), 0};
    MakeSelectedCurrent(e);
}

void PipetteMouse(plat::Control*, plat::PaneMouse kind, plat::PointF, uint32_t button, uint32_t, void* user)
{
    if (kind == plat::PaneMouse::Down && button == 1) {
        static_cast<EDITOR*>(user)->changed = true;
        Eyedropper(*static_cast<EDITOR*>(user));
    }
}

// Option alone held on the grid: the palette dragged out ('KLUT': the selected palette's name and the current
// colours), the grid without its current cell under the pointer; the layer window's desk takes it.
void DragPalette(EDITOR& e, plat::Control* grid)
{
    const PALETTE* p = Selected(e);
    const std::vector<uint8_t> data = Pal_DragData(p ? p->name : szCurPaletName, hPalette ? hPalette : peMillion);
    if (data.empty())
        return;
    // The image: the grid without its current cell, framed again once the drag is over.
    const int current = e.current;
    e.current = -1;
    UTIL_DragWithControlImage(e.window, grid, FC("KLUT"), data.data(), data.size());
    e.current = current;
    plat::InvalidateControl(grid);
}

void GridMouse(plat::Control* grid, plat::PaneMouse kind, plat::PointF at, uint32_t button, uint32_t modifiers,
               void* user)
{
    auto* e = static_cast<EDITOR*>(user);
    const int cell = Palette_CellAt(int(at.x), int(at.y), 0);
    constexpr uint32_t kHeld = plat::kModCmd | plat::kModShift | plat::kModOption | plat::kModControl;
    if (kind == plat::PaneMouse::Down && cell > 0 && button == 1 && (modifiers & kHeld) == plat::kModOption) {
        e->current = cell;
        Repaint(*e);
        DragPalette(*e, grid);
    } else if (kind == plat::PaneMouse::Down && cell > 0) {
        e->current = cell;
        Repaint(*e);
    } else if (kind == plat::PaneMouse::Moved && cell >= 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%i", cell);
        if (ControlRef i = GrabCRef(e->window, FC("Indx"), 0))
            plat::SetControlText(i, text);
    }
}

int Ramp(EDITOR& e) { return GetCheckedRadioButtonCtl(e.window, FC("Ramp"), 1, 3); }

// The lightness of shade i of n of a ramp (1 full, 2 dark half, 3 light half); the previews use 32 steps.
int RampLightness(int ramp, int i, int steps)
{
    if (ramp == 2)
        return 9830 + 22937 * i / (steps - 1);
    if (ramp == 3)
        return 32767 + 32767 * i / steps;
    return 9830 + 55705 * i / steps;
}

struct PREVIEW {
    EDITOR* editor;
    int ramp;
};
PREVIEW gPreviews[3];

// A ramp of the current colour in 32 bands, hue and saturation kept.
void PaintPreview(plat::Control* c, plat::Context* ctx, void* user)
{
    const auto* p = static_cast<PREVIEW*>(user);
    const RGBColor base = PALETTEINDEX(p->editor->current);
    HSLColor hls;
    Palette_RGBtoHLS(&base, &hls);
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.right - b.left, h = b.bottom - b.top;
    for (int j = 0; j < 32; ++j) {
        HSLColor shade = hls;
        shade.lightness = uint16_t(RampLightness(p->ramp, j, 32));
        RGBColor out;
        Palette_HLStoRGB(&shade, &out);
        plat::SetFillColour(ctx, plat::Colour{out.red / 65535.0, out.green / 65535.0, out.blue / 65535.0, 1});
        plat::FillRect(ctx, plat::RectF{w * j / 32, 0, w * (j + 1) / 32, h});
    }
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
    plat::StrokeRect(ctx, plat::RectF{0.5, 0.5, w - 0.5, h - 0.5});
}

void PreviewMouse(plat::Control*, plat::PaneMouse kind, plat::PointF, uint32_t, uint32_t, void* user)
{
    const auto* p = static_cast<PREVIEW*>(user);
    if (kind == plat::PaneMouse::Down)
        CheckRadioButtonCtl(p->editor->window, FC("Ramp"), 1, 3, p->ramp);
}

void ShowNameEditor(EDITOR& e, bool on)
{
    for (uint32_t sig : {FC("Name"), FC("NmOK"), FC("NmCa")})
        if (ControlRef c = GrabCRef(e.window, sig, 0))
            plat::ShowControl(c, on);
    if (on)
        plat::SetKeyboardFocus(e.window, GrabCRef(e.window, FC("Name"), 0));
}

void BeginEdit(EDITOR& e, uint32_t command)
{
    ControlRef name = GrabCRef(e.window, FC("Name"), 0);
    const PALETTE* p = Selected(e);
    if ((command == FC("Renm") || command == FC("Dele")) && !p)
        return;
    plat::SetControlText(name, (command == FC("Renm") || command == FC("Dele")) && p ? PaletteName(*p) : "");
    e.editing = command;
    ShowNameEditor(e, true);
}

bool NameUsed(const std::string& name, int except)
{
    for (int i = 0; i < iNbPalette; ++i)
        if (i != except && name == PaletteName(pPalette[i]))
            return true;
    return false;
}

void EndEdit(EDITOR& e, bool confirm)
{
    const uint32_t command = e.editing;
    if (confirm) {
        // The name as typed, without the blanks around it, cut to the name's field between two letters.
        std::string name = plat::GetControlText(GrabCRef(e.window, FC("Name"), 0));
        const size_t a = name.find_first_not_of(' '), b = name.find_last_not_of(' ');
        char kept[kPaletteNameSize];
        name = a == std::string::npos ? "" : std::string(kept, plat::StoreUtf8Name(kept, sizeof kept, name.substr(a, b - a + 1)));
        const int row = SelectedRow(e);
        if (command == FC("DAll")) {
            if (!name.empty()) {
                Sound(1);
            } else {
                Pal_AllDelete(1);
                FillList(e, 0);
                MakeSelectedCurrent(e);
            }
        } else if (name.empty()) {
            Sound(1);
        } else if (command == FC("New_")) {
            if (NameUsed(name, -1)) {
                Sound(1);
                return;  // the editor stays open
            }
            Pal_AddPalette(Palette_EmptyPalette(), name.c_str());
            FillList(e, iNbPalette - 1);
            MakeSelectedCurrent(e);
        } else if (command == FC("Renm") && row >= 0) {
            if (NameUsed(name, row)) {
                Sound(1);
                return;
            }
            plat::StoreUtf8Name(pPalette[row].name, kPaletteNameSize, name);
            FillList(e, row);
        } else if (command == FC("Dele") && row >= 0) {
            // Points of view that showed a later palette keep showing it.
            if (pCurPov && pCurPov->iPalette > row)
                --pCurPov->iPalette;
            Pal_Delete(row);
            if (iNbPalette == 0)
                Pal_AddPalette(Palette_DefaultPalette(), szTitre);
            FillList(e, std::min(row, iNbPalette - 1));
            MakeSelectedCurrent(e);
        }
    }
    e.editing = 0;
    ShowNameEditor(e, false);
}

void Shade(EDITOR& e, int base)
{
    PALETTE* p = Selected(e);
    if (!p || base < 1 || base > 15)
        return;
    RGBColor c{uint16_t(p->palette[base].red * 257), uint16_t(p->palette[base].green * 257),
               uint16_t(p->palette[base].blue * 257)};
    HSLColor hls;
    Palette_RGBtoHLS(&c, &hls);
    const int ramp = Ramp(e);
    for (int i = 0; i < 16; ++i) {
        const int l = RampLightness(ramp, i, 16);
        HSLColor shade = hls;
        shade.lightness = uint16_t(l);
        RGBColor out;
        Palette_HLStoRGB(&shade, &out);
        p->palette[16 * base + i] = PALETTEENTRY{uint8_t(out.red >> 8), uint8_t(out.green >> 8), uint8_t(out.blue >> 8), 0};
    }
}

void Transpose(EDITOR& e)
{
    PALETTE* target = Selected(e);
    if (!target || !e.working)
        return;
    int32_t table[256];
    Pal_MakeTransposeColorsTable(target->palette, e.working, table);
    int ordinal = 0;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l)
            continue;
        ++ordinal;
        Undo_AddToUndo(l->iNum, ordinal, 513, ordinal == 1, -1);
        Pal_TransposeColorsOfLayer(l, table);
    }
    e.transposed = true;
}

void OnCommand(EDITOR& e, uint32_t sig, int id)
{
    if (e.editing && sig != FC("NmOK") && sig != FC("NmCa"))
        return;
    PALETTE* p = Selected(e);
    // The commands that change the document's palettes; the others choose, show, copy or save (a load changes
    // them only once its file was read).
    for (uint32_t c : {FC("NmOK"), FC("Empt"), FC("Edit"), FC("Shad"), FC("ShAl"), FC("PsCl"), FC("PsPl"), FC("Trsp")})
        if (sig == c)
            e.changed = true;
    if (sig == FC("OK__")) {
        UTIL_EndModalDialog(e.window, 1);
    } else if (sig == FC("List")) {
        MakeSelectedCurrent(e);
    } else if (sig == FC("NmOK") || sig == FC("NmCa")) {
        EndEdit(e, sig == FC("NmOK"));
    } else if (sig == FC("New_") || sig == FC("Renm") || sig == FC("Dele") || sig == FC("DAll")) {
        BeginEdit(e, sig);
    } else if (sig == FC("Imme")) {
        bPalImmediat = plat::GetControlValue(GrabCRef(e.window, sig, 0)) == 1 ? 1 : 0;
        if (bPalImmediat)
            MakeSelectedCurrent(e);
    } else if (sig == FC("Smal")) {
        CheckRadioButtonCtl(e.window, sig, 1, 2, id);
        bSmallPalette = id == 1 ? 1 : 0;
    } else if (sig == FC("Ramp")) {
        CheckRadioButtonCtl(e.window, sig, 1, 3, id);
    } else if (sig == FC("Used")) {
        bPalShowUsedColors = plat::GetControlValue(GrabCRef(e.window, sig, 0)) == 1 ? 1 : 0;
        Repaint(e);
    } else if (sig == FC("Load")) {
        PALETTE* list = nullptr;
        int32_t count = 0;
        if (Pal_AskAndLoad(&list, &count)) {
            e.changed = true;
            for (int32_t i = 0; i < count; ++i)
                Pal_AddPalette(Palette_Copy(list[i].palette), list[i].name);
            Pal_FreeList(list, count);
            FillList(e, iNbPalette - count);
            e.current = 0;
            MakeSelectedCurrent(e);
        }
    } else if (sig == FC("Save")) {
        Pal_Save(pPalette, iNbPalette);
    } else if (sig == FC("SSel") && p) {
        Pal_Save(p, 1);
    } else if (sig == FC("SStd") && p) {
        Pal_SaveAsStandard(p);
    } else if (sig == FC("Empt") && p) {
        Palette_Dispose(p->palette);
        p->palette = Palette_EmptyPalette();
        MakeSelectedCurrent(e);
    } else if (sig == FC("Edit") && p && e.current >= 2) {
        const PALETTEENTRY& c = p->palette[e.current];
        plat::Colour chosen;
        if (plat::PickColour(plat::Colour{c.red / 255.0, c.green / 255.0, c.blue / 255.0, 1},
                             plat::MacRomanToUtf8(LS(492)), &chosen)) {
            p->palette[e.current] = PALETTEENTRY{uint8_t(std::lround(chosen.r * 255)), uint8_t(std::lround(chosen.g * 255)),
                                                 uint8_t(std::lround(chosen.b * 255)), 0};
            MakeSelectedCurrent(e);
        }
    } else if (sig == FC("Shad")) {
        Shade(e, e.current);
        MakeSelectedCurrent(e);
    } else if (sig == FC("ShAl")) {
        for (int k = 1; k <= 15; ++k)
            Shade(e, k);
        MakeSelectedCurrent(e);
    } else if ((sig == FC("CpCl") || sig == FC("PsCl")) && p) {
        // One colour through the clipboard: three 16-bit components.
        constexpr uint32_t kColourFlavor = 0x52474263;  // 'RGBc'
        PALETTEENTRY& e2 = p->palette[std::clamp(e.current, 0, 255)];
        if (sig == FC("CpCl")) {
            const RGBColor c{uint16_t(e2.red * 257), uint16_t(e2.green * 257), uint16_t(e2.blue * 257)};
            Clipboard_PutFlavor(kColourFlavor, &c, sizeof c);
        } else if (auto data = Clipboard_GetFlavor(kColourFlavor); data && data->size() == sizeof(RGBColor)) {
            RGBColor c;
            std::memcpy(&c, data->data(), sizeof c);
            e2 = PALETTEENTRY{uint8_t(c.red >> 8), uint8_t(c.green >> 8), uint8_t(c.blue >> 8), 0};
            MakeSelectedCurrent(e);
        } else {
            Sound(1);
        }
    } else if ((sig == FC("CpPl") || sig == FC("PsPl")) && p) {
        // A whole palette through the clipboard, as the colour table of a palette desk object.
        constexpr uint32_t kPaletteFlavor = 0x436C7574;  // 'Clut'
        if (sig == FC("CpPl")) {
            const std::vector<uint8_t> payload = Pal_ObjectSerialize(p);
            Clipboard_PutFlavor(kPaletteFlavor, payload.data(), payload.size());
        } else if (auto data = Clipboard_GetFlavor(kPaletteFlavor)) {
            PALETTE* pasted = Pal_ObjectDeSerialize(data->data(), data->size());
            if (!pasted) {
                Sound(1);
                return;
            }
            std::memcpy(p->palette, pasted->palette, 256 * sizeof(PALETTEENTRY));
            Palette_Dispose(pasted->palette);
            std::free(pasted);
            MakeSelectedCurrent(e);
        } else {
            Sound(1);
        }
    } else if (sig == FC("Rprt")) {
        Pal_ScanProjectColors();
    } else if (sig == FC("Trsp")) {
        Transpose(e);
        UTIL_EndModalDialog(e.window, 1);
    }
}

}  // namespace

int Pal_DialogMain()
{
    EDITOR e;
    if (!UTIL_GetDialogFromNIB("VRKNib_PaletteEdit", "PaletteEdit", &e.window))
        return bPalImmediat;
    gEd = &e;
    e.current = iFrontColor;
    // The working copy: the current palette as it was, the source of the transposition.
    e.working = Palette_Copy(hPalette);
    FillList(e, pCurPov ? pCurPov->iPalette : 0);
    CheckRadioButtonCtl(e.window, FC("Smal"), 1, 2, bSmallPalette ? 1 : 2);
    CheckRadioButtonCtl(e.window, FC("Ramp"), 1, 3, 1);
    plat::SetControlValue(GrabCRef(e.window, FC("Imme"), 0), bPalImmediat);
    plat::SetControlValue(GrabCRef(e.window, FC("Used"), 0), bPalShowUsedColors);
    if (ControlRef g = GrabCRef(e.window, FC("Grid"), 0))
        plat::SetUserPaneProcs(g, PaintGrid, GridMouse, &e);
    if (ControlRef pipe = GrabCRef(e.window, FC("Pipe"), 0))
        plat::SetUserPaneProcs(pipe, PaintPipette, PipetteMouse, &e);
    for (int k = 1; k <= 3; ++k) {
        gPreviews[k - 1] = PREVIEW{&e, k};
        if (ControlRef p = GrabCRef(e.window, FC("Prvw"), k))
            plat::SetUserPaneProcs(p, PaintPreview, PreviewMouse, &gPreviews[k - 1]);
    }
    ShowNameEditor(e, false);
    Repaint(e);
    const int opened = std::max(0, SelectedRow(e));
    if (hwndDraw)
        CenterDialog(e.window, hwndDraw);
    plat::InstallEventHandler(
        plat::GetWindowEventTarget(e.window), {{plat::kEventClassControl, plat::kEventControlHit}},
        [](plat::HandlerCall*, plat::Event& ev, void* user) -> plat::OSStatus {
            OnCommand(*static_cast<EDITOR*>(user), ev.value<uint32_t>(plat::kParamControlSignature),
                      int(ev.value<uint32_t>(plat::kParamControlId)));
            return plat::noErr;
        },
        &e);
    // The command keys (key caps, so that either case acts), none while the name is being typed.
    plat::InstallEventHandler(
        plat::GetWindowEventTarget(e.window), {{plat::kEventClassKeyboard, plat::kEventRawKeyDown}},
        [](plat::HandlerCall*, plat::Event& ev, void* user) -> plat::OSStatus {
            EDITOR& ed = *static_cast<EDITOR*>(user);
            if (ed.editing)
                return plat::eventNotHandledErr;
            const uint32_t cap = ev.value<uint32_t>(plat::kParamKeyCap);
            const uint32_t mods = ev.value<uint32_t>(plat::kParamKeyModifiers);
            const bool option = mods & plat::kModOption;
            uint32_t command = 0;
            if (mods & plat::kModCmd) {
                switch (cap) {
                case 'D': command = option ? FC("ShAl") : FC("Shad"); break;
                case 'C': command = option ? FC("CpPl") : FC("CpCl"); break;
                case 'V': command = option ? FC("PsPl") : FC("PsCl"); break;
                case 'O': command = FC("Load"); break;
                case 'S': command = FC("Save"); break;
                default: break;
                }
            } else if (cap == 8) {
                command = FC("Dele");
            }
            if (!command)
                return plat::eventNotHandledErr;
            OnCommand(ed, command, 0);
            return plat::noErr;
        },
        &e);
    UTIL_ShowModalDialog(e.window, false);
    for (uint32_t pane : {FC("Grid"), FC("Pipe")})
        if (ControlRef c = GrabCRef(e.window, pane, 0))
            plat::SetUserPaneProcs(c, nullptr, nullptr, nullptr);
    for (int k = 1; k <= 3; ++k)
        if (ControlRef p = GrabCRef(e.window, FC("Prvw"), k))
            plat::SetUserPaneProcs(p, nullptr, nullptr, nullptr);
    const int chosen = std::max(0, SelectedRow(e));
    UTIL_CloseModalDialog(e.window, false);
    Palette_Dispose(e.working);
    gEd = nullptr;
    Pal_ChangeCur(chosen, 0);
    // Only opened and closed, the document is as it was.
    if (e.changed || chosen != opened)
        File_FileNeedSave(1);
    return bPalImmediat;
}

void Pal_ScanProjectColors()
{
    COLORUSAGE* usage = Pal_GetProjectColors(1);
    if (!usage)
        return;
    const uint16_t saved[3] = {NoteBook.style.textColor[0], NoteBook.style.textColor[1], NoteBook.style.textColor[2]};
    NoteBook_SetCurrentTextStyle(NoteBook.hwndBar);
    const uint32_t start = NoteBook_GetEndOfText(&NoteBook);
    NoteBook_DisplayUtf8Text(NoteBook.hwndBar,
                             "Color Usage of project " + File_CurrentNameUtf8() + " (has also been put in the ClipBoard) ",
                             1, 1);
    char line[512];
    NoteBook_DisplayText(NoteBook.hwndBar, "index\t\tTotal\t\tVectors\tFacets\tDims\tWindow\t in Layers(Count)", 1, 1);
    for (int i = 0; i < 256; ++i) {
        std::snprintf(line, sizeof line, "%03d\t", i);
        NoteBook_DisplayText(NoteBook.hwndBar, line, 1, 1);
        const RGBColor c = PALETTEINDEX(i);
        NoteBook.style.textColor[0] = c.red, NoteBook.style.textColor[1] = c.green, NoteBook.style.textColor[2] = c.blue;
        NoteBook_SetCurrentTextStyleFeature(NoteBook.hwndBar, 7);
        NoteBook_DisplayText(NoteBook.hwndBar, "XXXXXXX\t", 1, 0);
        std::memcpy(NoteBook.style.textColor, saved, sizeof saved);
        NoteBook_SetCurrentTextStyleFeature(NoteBook.hwndBar, 7);
        std::snprintf(line, sizeof line, " %d\t\t%d\t%d\t%d\t%d\t", usage[i].total, usage[i].vectors, usage[i].facets,
                      usage[i].dimensions, usage[i].window);
        std::string row = line;
        for (int s = iFirstLayer; s <= iLastLayer; ++s)
            if (pLayer[s] && Pal_LayerCount(s, i) != 0) {
                std::snprintf(line, sizeof line, " %d(%d),", pLayer[s]->iNum, Pal_LayerCount(s, i));
                row += line;
            }
        NoteBook_DisplayText(NoteBook.hwndBar, row.c_str(), 1, 0);
    }
    Pal_FreeProjectColors(usage, 1);
    const uint32_t end = NoteBook_GetEndOfText(&NoteBook);
    NoteBook_SetSelection(&NoteBook, start, end);
    NoteBook_CopySelectionToScrap(&NoteBook);
    NoteBook_SetSelection(&NoteBook, end, end);
    NoteBook_On();
}
