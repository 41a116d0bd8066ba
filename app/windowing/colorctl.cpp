/*
 * Keeps a colour and a palette index as properties on a user pane, paints the pane from them and
 * lets the user change them. A mouse event on the pane reaches mouseProc, which sets the cursor or
 * passes a press to the click function; that asks the palette or the system picker, stores the
 * answer and redraws. Two-half swatches share the area test and cursors, but leave storing the
 * colour to their owner and carry the pressed half in bLeftOfControl. iInhibitCompositing is above
 * zero while a palette opened from here is up.
 */
#include "windowing/colorctl.h"

#include "panels/palette.h"
#include "platform/userpanes.h"
#include "windowing/sound.h"

PALETTEDISPLAYPROC pfnPaletteDisplay = nullptr;
// A count, not a flag: each palette call raises it before and lowers it after, so nested calls
// stay balanced.
int32_t iInhibitCompositing = 0;
bool bLeftOfControl = false;

namespace {

constexpr int16_t kCursorColourWheel = 130, kCursorColourPalette = 129;

// Writes both properties together as raw bytes; UTIL_GetColorControl must read them back with the
// same types and sizes.
void store(ControlRef c, const RGBColor& colour, int32_t index) {
    plat::SetControlProperty(c, kXWKR, kPropColour, &colour, sizeof colour);
    plat::SetControlProperty(c, kXWKR, kPropColourIndex, &index, sizeof index);
}

// What the swatch holds, drawn in the composited form or the plain one; false when it holds neither property.
bool paintHeld(plat::Control* control, plat::Context* context, bool composited) {
    RGBColor colour;
    int32_t index = -1;
    if (!UTIL_GetColorControl(control, &colour, &index)) return false;
    // The 16-bit components become 0 .. 1: 65535 gives 1.0.
    const float rgb[3] = {colour.red / 65535.0f, colour.green / 65535.0f, colour.blue / 65535.0f};
    UTIL_PaintColorControl(context, control, index, rgb, &colour, composited);
    return true;
}

// Forwards a swatch's events. The colour and index are fetched only to see that the control holds
// them; kinds not named below have no effect.
void mouseProc(plat::Control* c, plat::PaneMouse kind, plat::PointF where, uint32_t button, uint32_t modifiers,
               void*) {
    RGBColor colour;
    int32_t index;
    if (!UTIL_GetColorControl(c, &colour, &index)) return;  // a swatch without its properties ignores its events
    if (kind == plat::PaneMouse::Down) {
        UTIL_ColorControlClick(c, where.x, where.y, button, modifiers);
    } else if (kind == plat::PaneMouse::Entered || kind == plat::PaneMouse::Moved) {
        UTIL_ColorControlCursor(c, where.x, where.y);
    } else if (kind == plat::PaneMouse::Exited) {
        SetCursorArrow();
    }
}

}  // namespace

void UTIL_InstallColorControl(HWND, ControlRef control, const RGBColor* colour, int32_t paletteIndex) {
    if (!control) return;
    // Without a colour the swatch holds black. The index is stored as given, so -1 still paints as
    // the no-colour pattern in the composited form.
    store(control, colour ? *colour : COLOR_BLACK, paletteIndex);
    plat::SetUserPaneProcs(control, UTIL_PaintColorControlPane, mouseProc, nullptr);
    plat::EnableControl(control, true);
}

void UTIL_SetColorControl(ControlRef control, const RGBColor& colour, int32_t paletteIndex) {
    if (!control) return;
    store(control, colour, paletteIndex);
    plat::InvalidateControl(control);
}

// Reads the two properties and derives a missing one from the other: an index alone gives its
// palette entry, a colour alone the nearest index. Presence is settled for both before either is
// derived.
bool UTIL_GetColorControl(ControlRef control, RGBColor* colour, int32_t* paletteIndex) {
    RGBColor c{};
    int32_t i = -1;
    bool hasColour = plat::GetControlProperty(control, kXWKR, kPropColour, &c, sizeof c);
    bool hasIndex = plat::GetControlProperty(control, kXWKR, kPropColourIndex, &i, sizeof i);
    if (!hasColour && !hasIndex) return false;
    if (!hasColour) c = PALETTEINDEX(i);
    if (!hasIndex) i = Palette_GetNearestPaletteIndex(hPalette, &c);
    if (colour) *colour = c;
    if (paletteIndex) *paletteIndex = i;
    return true;
}

// Takes a point relative to the control's own corner. A swatch 60 by 20 answers 1 at x 29 and 0 at
// x 30; one 20 by 60 answers 1 from y 30 down. A square counts as wide.
int UTIL_ColorControlArea(ControlRef control, double x, double y) {
    plat::Rect b = plat::GetControlBounds(control);
    // Wide swatches: the left half is the wheel's; tall ones: the lower half.
    if (b.width() >= b.height()) return x < b.width() / 2.0 ? 1 : 0;
    return y >= b.height() / 2.0 ? 1 : 0;
}

void UTIL_ColorControlCursor(ControlRef control, double x, double y) {
    SetCursor(UTIL_ColorControlArea(control, x, y) == 1 ? GetCCursor(kCursorColourWheel)
                                                        : GetCCursor(kCursorColourPalette));
}

void UTIL_ColorControlClick(ControlRef control, double x, double, uint32_t button, uint32_t modifiers) {
    RGBColor colour;
    int32_t index;
    if (!UTIL_GetColorControl(control, &colour, &index)) return;
    plat::Rect b = plat::GetControlBounds(control);
    HWND window = plat::GetControlWindow(control);
    // On a swatch 60 wide, x from 20 on opens the palette and anything less the system picker.
    if (x >= b.width() / 3.0) {
        // Control with the press, or the second button, asks for the alternate palette.
        int alternate = (modifiers & plat::kModControl) || button == 2 ? 1 : 0;
        if (pfnPaletteDisplay) {
            ++iInhibitCompositing;
            int chosen = pfnPaletteDisplay(window, alternate, hPalette,
                                           Palette_GetNearestPaletteIndex(hPalette, &colour), 1, nullptr);
            --iInhibitCompositing;
            // Below 0 nothing was chosen, and the colour and index read above are stored again
            // unchanged.
            if (chosen >= 0) {
                index = chosen;
                colour = PALETTEINDEX(chosen);
            }
        }
    } else {
        UTIL_PickSomeColor(&colour, nullptr, nullptr);  // the index stays as it was
    }
    UTIL_SetColorControl(control, colour, index);
}

void UTIL_TwoHalfColorControlMouse(ControlRef c, plat::PaneMouse kind, plat::PointF where, uint32_t modifiers,
                                   COLORHALFPICKPROC pick) {
    if (kind == plat::PaneMouse::Exited || !plat::IsControlEnabled(c)) {
        SetCursorArrow();
        return;
    }
    // Noted before the pick runs, because UTIL_PickTwoHalfColor, called from the pick, reads it to
    // choose between picker and palette.
    bLeftOfControl = UTIL_ColorControlArea(c, where.x, where.y) == 1;
    if (kind != plat::PaneMouse::Down) UTIL_ColorControlCursor(c, where.x, where.y);
    else if (pick) pick(c, modifiers);
}

bool UTIL_PickTwoHalfColor(HWND window, RGBColor* colour, const char* prompt, int alternate,
                           void (*preview)(PALETEVENTDATA*)) {
    if (!colour) return false;
    // The picker's 0 means a colour was chosen, which becomes true here.
    if (bLeftOfControl) return UTIL_PickSomeColor(colour, nullptr, nullptr, prompt) == 0;
    ++iInhibitCompositing;
    const int picked = Palette_Display(window, alternate, hPalette, Palette_GetNearestPaletteIndex(hPalette, colour),
                                       1, preview);
    --iInhibitCompositing;
    if (picked < 0) return false;
    *colour = PALETTEINDEX(picked);
    return true;
}

void UTIL_PaintColorControlPane(plat::Control* control, plat::Context* context, void*) {
    paintHeld(control, context, true);
}

bool UTIL_PaintColorControlPlain(plat::Control* control, plat::Context* context) {
    return paintHeld(control, context, false);
}

// Draws in one of two forms. The composited one uses the index and rgb, the plain one the enabled
// state and colour; the arguments of the other form are not looked at. The state saved at the
// start is restored at the end, so the context's settings don't leak to the caller.
void UTIL_PaintColorControl(plat::Context* c, ControlRef control, int32_t index, const float rgb[3],
                            const RGBColor* colour, bool hasContext) {
    if (!control || !c) return;
    plat::Rect b = plat::GetControlBounds(control);
    plat::RectF r{0, 0, double(b.width()), double(b.height())};
    plat::SaveState(c);
    if (hasContext) {
        plat::SetStrokeColour(c, {0, 0, 0, 1});
        if (index == -1) {
            // No colour: black diagonal hatching on white.
            plat::SetFillColour(c, {1, 1, 1, 1});
            plat::FillRect(c, r);
            plat::SaveState(c);
            plat::ClipToRect(c, r);
            plat::SetLineWidth(c, 1);
            // Slanted lines rise from the bottom edge to the top, 4 apart. Starting one height
            // left of the swatch fills its upper left corner: 20 high and 40 wide, d runs from -20
            // to 36. The clip cuts off what sticks out.
            for (double d = -r.bottom; d < r.right; d += 4) plat::StrokeLine(c, d, r.bottom, d + r.bottom, 0);
            plat::RestoreState(c);
        } else {
            plat::SetFillColour(c, {rgb[0], rgb[1], rgb[2], 1});
            plat::FillRect(c, r);
        }
        plat::SetLineWidth(c, 2);
        plat::StrokeRect(c, r);
        plat::SetAntialias(c, true);
        // The black stroke, 2 wide and centred on the edge, covers 1 unit inside; an inset of 1.5
        // lays the white line, 1 wide, directly against it.
        plat::RectF in{1.5, 1.5, r.right - 1.5, r.bottom - 1.5};
        plat::SetStrokeColour(c, {1, 1, 1, 1});
        plat::SetLineWidth(c, 1);
        plat::StrokeRect(c, in);
        plat::SetStrokeColour(c, {0, 0, 0, 0.6});
        double scale = plat::MainScreenScale();
        plat::BeginPath(c);
        plat::MoveTo(c, in.left + 1 / scale, in.bottom);
        plat::LineTo(c, in.right, in.bottom);
        plat::LineTo(c, in.right, in.top + 1 - scale);
        plat::StrokePath(c);
    } else {
        // The plain path: active swatches show their colour framed in black, inactive ones grey.
        bool active = plat::IsControlEnabled(control);
        RGBColor frame = active ? COLOR_BLACK : COLOR_DKGRAY;
        plat::SetFillColour(c, active && colour ? ColourOfRGB(*colour) : ColourOfRGB(COLOR_LTGRAY));
        plat::FillRect(c, r);
        plat::SetFillColour(c, ColourOfRGB(frame));
        // The frame is four filled strips, 2 thick, which lie wholly inside the bounds.
        plat::FillRect(c, {0, 0, r.right, 2});
        plat::FillRect(c, {0, r.bottom - 2, r.right, r.bottom});
        plat::FillRect(c, {0, 0, 2, r.bottom});
        plat::FillRect(c, {r.right - 2, 0, r.right, r.bottom});
    }
    plat::RestoreState(c);
}

int UTIL_PickSomeColor(RGBColor* colour, COLORCHANGEDPROC procedure, void* data, const char* prompt) {
    if (!colour) return -50;
    plat::Colour chosen;
    std::function<void(const plat::Colour&)> live;
    // Without a procedure, live stays empty. With one, data must remain valid for as long as the
    // picker is open.
    if (procedure)
        live = [procedure, data](const plat::Colour& c) {
            RGBColor rgb = RGBOfColour(c);
            procedure(&rgb, data);
        };
    // A cancel leaves *colour alone, but the procedure may have seen other colours by then; a
    // caller that applied them must put its own back.
    if (!plat::PickColour(ColourOfRGB(*colour), prompt && *prompt ? prompt : "Colours", &chosen, live)) return -128;
    *colour = RGBOfColour(chosen);
    return 0;
}
