// The dimension palette's items: what a click, a choice or a pick in each of them does, the pickers of its colour
// and brush wells, the painting of its swatches and of the preview, and the dimension view scale of item 2.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dimensions/cotdraw.h"
#include "dimensions/cotimage.h"
#include "dimensions/cotops.h"
#include "dimensions/cotsel.h"
#include "dimensions/cotstyle.h"
#include "drawing/nodes.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "dimensions/cottext.h"
#include "documents/filestate.h"
#include "dimensions/cotpalette.h"
#include "dimensions/cotstylefile.h"
#include "dimensions/motif.h"
#include "drawing/drawwin.h"
#include "drawing/editline.h"
#include "drawing/linetype.h"
#include "drawing/linetypedlg.h"
#include "drawing/match.h"
#include "model/xmath.h"
#include "windowing/files.h"
#include "platform/text.h"
#include "platform/filedialogs.h"
#include "managers/desk.h"
#include "managers/imagepool.h"
#include "panels/brush.h"
#include "panels/palette.h"
#include "panels/userscale.h"
#include "platform/menus.h"
#include "platform/tracking.h"
#include "platform/windows.h"
#include "platform/userpanes.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "viewpoints/pov.h"
#include "windowing/colorctl.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/interface.h"
#include "windowing/messages.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "windowing/toolbar.h"

// Carries out what the user does in the palette's items, paints its swatches and preview, and
// keeps the dimension view scale in step with its pop-ups. A hit goes through the pane handlers,
// which change a global colour word, a control's property or its value and then call
// Cotation_AfterChange to refresh the preview and the style pop-up. Painters work from the
// properties stored on the controls, so a handler that changes a global must also store the
// matching property. The preview draws a small scene with the real dimension code in a working
// layer, borrowing the program's view globals and putting them back before it ends.
int32_t iLastSelectedLinearUnit1 = 3, iLastSelectedLinearUnit2 = 7, iLastSelectedAngularUnit1 = 9,
        iLastSelectedAngularUnit2 = 11;
// A position counted from 0 in the scale list: 0 to 20 are the standard scales, 21 the mixed scale
// and 22 the scale in force. Menus count from 1, hence the + 1 where it is sent to them.
int32_t iNumCurDimScale = 1;

namespace {

// Tags of the values stored on the controls: kCOLO a colour word, kCOLR a direct RGB colour, kBRSH
// a brush, kLTYP a line type and kWTYP an end mark. Handlers write them and the painters below
// read them.
constexpr uint32_t kCOLO = plat::FourCC("COLO"), kCOLB = plat::FourCC("COLB"), kCOLR = plat::FourCC("COLR"),
                   kBRSH = plat::FourCC("BRSH"), kLTYP = plat::FourCC("LTYP"), kWTYP = plat::FourCC("WTYP");
// Bits of the modifiers word that SwatchMouse passes on as `extra`.
constexpr uint32_t kControl = 0x1000, kOption = 0x800;

// Which half of a swatch the mouse was last in. SwatchMouse sets it just before it calls the
// handler, and PickTextColours reads it to choose between text and background.
uint8_t bLeftOfControl = 0;

// These small accessors accept an item that does not exist: reading gives 0, or -1 for a
// selection, and writing does nothing. The handlers can thus run with part of the items absent.
int Value(int item) { return Cotation_Item(item) ? plat::GetControlValue(Cotation_Item(item)) : 0; }
void SetValue(int item, int v)
{
    if (ControlRef c = Cotation_Item(item))
        plat::SetControlValue(c, v);
}
int Selection(int item) { return Cotation_Item(item) ? ComboBox_GetCurSel(Cotation_Item(item)) : -1; }
void Select(int item, int p)
{
    if (ControlRef c = Cotation_Item(item))
        ComboBox_SetCurSel(c, p);
}
void Enable(int item, bool on)
{
    if (ControlRef c = Cotation_Item(item))
        plat::EnableControl(c, on);
}
// The fallback comes back when the control is missing, and also when the property was never set
// and the call leaves v untouched.
int32_t Property(int item, uint32_t tag, int32_t fallback = -1)
{
    int32_t v = fallback;
    if (ControlRef c = Cotation_Item(item))
        plat::GetControlProperty(c, kXWKR, tag, &v, sizeof v);
    return v;
}
// Storing and repainting go together, because the swatch's painter gets its value from this
// property.
void SetProperty(int item, uint32_t tag, int32_t v)
{
    if (ControlRef c = Cotation_Item(item)) {
        plat::SetControlProperty(c, kXWKR, tag, &v, sizeof v);
        plat::InvalidateControl(c);
    }
}
void Redraw()
{
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
}

plat::Colour ColourOf(const RGBColor& c) { return plat::Colour{c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, 1}; }

// ---- Pickers.

struct Well {
    int item;
    int32_t* global;
    bool low16;   // the index is the low 16 bits of the word, 0xFFFF mixed
};
// Wells marked true keep other data, such as a transparency, in the upper bits of their word.
// Those bits must survive a change of colour, and the index must be masked out before use.
const Well kWells[] = {
    {56, &iTCoteColor, false},      {83, &iTRappelColor, false},     {99, &iFillColor, true},
    {108, &iFillContourColor, true}, {113, &iFillMotifColor, false}, {123, &iDesignColor, true},
    {148, &iHachuresColor, false},  {176, &iHabillPenColor, true},  {178, &iHabillFillColor, true},
    {207, &iImageContourColor, false},
};

// Null for an item that is no simple well. Item 10 is one of these: it holds two colours in one
// word and has its own picker.
const Well* WellOf(int item)
{
    for (const Well& w : kWells)
        if (w.item == item)
            return &w;
    return nullptr;
}

void PickColour(HWND window, const Well& w, uint32_t modifiers)
{
    const int32_t word = *w.global;
    // A mixed colour has no palette entry to start from, so the picker opens on entry 0.
    const int current = w.low16 ? ((word & 0xffff) == 0xffff ? 0 : (word & 0xffff)) : (word < 0 ? 0 : word);
    const int c = Palette_Display(window, (modifiers & kControl) ? 1 : 0, hPalette, current, 1, nullptr);
    // A negative answer means that nothing was chosen, and the word and the swatch stay as they
    // were.
    if (c < 0)
        return;
    *w.global = w.low16 ? int32_t((uint32_t(word) & 0xffff0000u) | uint32_t(c)) : c;
    // A wholly mixed word is negative, with its upper bits set as well, so keeping them would
    // leave it mixed. It is replaced by the bare index. Otherwise only the low half changes:
    // 0x32000005 with entry 12 chosen becomes 0x3200000C.
    if (w.low16 && word < 0)
        *w.global = c;
    SetProperty(w.item, kCOLO, c);
}

// The text colours (item 10): the right half the text colour, the left half the background.
void PickTextColours(HWND window, uint32_t modifiers)
{
    // Bits 0 to 7 hold the text's palette entry and bit 15 marks it mixed. Bits 16 to 23 hold the
    // background's entry, bits 24 to 29 its transparency in steps of 2 %, and bit 31 marks it
    // mixed.
    const uint32_t word = uint32_t(iTextColor);
    if (bLeftOfControl && (modifiers & kOption)) {
        // The background's transparency, by steps of 2 %.
        const uint16_t g = uint16_t(std::lround(65535 - ((word >> 24) & 0x3f) * 1310.7));
        // A stored level of 10 means 20 %, so the bar starts on the grey 65535 - 13107 = 52428.
        // The fraction answered for that place is 0.2, which times 50 is 10 again.
        const double f = Cotation_Text_GetTransparency(plat::GetGlobalMouse(), RGBColor{g, g, g}, &iTextColor, 1);
        // The picker overwrites the whole top byte while dragging, the mixed mark in bit 31
        // included. The mark is taken back from the word saved at the start, and the level is kept
        // to its six bits.
        iTextColor = int32_t((uint32_t(iTextColor) & 0x00ffffffu) | (word & 0x80000000u) |
                             ((uint32_t(std::lround(f * 50)) & 0x3f) << 24));
        SetProperty(10, kCOLB, iTextColor);
        SetProperty(10, kCOLO, iTextColor);
        if (ControlRef c = Cotation_Item(10))
            plat::InvalidateControl(c);
        return;
    }
    if (!bLeftOfControl) {
        const int current = (word & 0x8000) ? 0 : int(word & 0xff);
        const int c = Palette_Display(window, (modifiers & kControl) ? 1 : 0, hPalette, current, 1, nullptr);
        if (c < 0)
            return;
        // The mask clears the whole low half, so the mixed mark in bit 15 goes as well and the
        // text colour becomes definite.
        iTextColor = int32_t((word & 0xffff0000u) | uint32_t(c));
    } else {
        const int current = (word & 0x80000000u) ? 1 : int((word >> 16) & 0xff);
        const int c = Palette_Display(window, (modifiers & kControl) ? 1 : 0, hPalette, current, 1, nullptr);
        if (c < 0)
            return;
        // Clears the old entry and the mixed mark in bit 31 but keeps the transparency: 0x8A030005
        // with entry 7 chosen becomes 0x0A070005.
        iTextColor = int32_t((word & 0x7f00ffffu) | (uint32_t(c) << 16));
    }
    SetProperty(10, kCOLO, iTextColor);
    SetProperty(10, kCOLB, iTextColor);
}

// Defined with the swatch painters further down; the grey bar above them needs both.
void FillRect(plat::Context* ctx, double x0, double y0, double x1, double y1, const plat::Colour& c);
void Box(plat::Context* ctx, double w, double h);

// The transparency picker: a grey bar at the pointer, dragged while the button is held. Its level and the window
// while it is shown, for the painting of the bar's pointer.
int g_grayLevel = 0;
constexpr int kGrayTop = 14;  // the bar's top in the pointer view's coordinates

void PaintGrayBar(plat::Control* c, plat::Context* ctx, void*)
{
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.right - b.left, h = b.bottom - b.top;
    for (int i = 0; i < 50; ++i) {
        // Dividing by 49 makes the first of the 50 bands pure black and the last pure white. Black
        // is at the top, which is the fully transparent end of the scale.
        const double g = i / 49.0;
        FillRect(ctx, 0, h * i / 50, w, h * (i + 1) / 50, plat::Colour{g, g, g, 1});
    }
    Box(ctx, w, h);
}

void PaintGrayPointer(plat::Control* c, plat::Context* ctx, void*)
{
    const plat::Rect b = plat::GetControlBounds(c);
    FillRect(ctx, 0, 0, b.right - b.left, b.bottom - b.top, plat::Colour{1, 1, 1, 1});
    // The bar is taken to be 200 high. Level 52428 puts the tip at 14 + 160 = 174, the same height
    // that Cotation_Text_GetTransparency works out for the pointer.
    const double tip = kGrayTop + std::trunc(g_grayLevel * 200.0 / 65535);
    plat::SetFillColour(ctx, plat::Colour{0, 0, 0, 1});
    plat::BeginPath(ctx);
    plat::MoveTo(ctx, 0, tip);
    plat::LineTo(ctx, 6.5, tip - 5);
    plat::LineTo(ctx, 6.5, tip + 5);
    plat::ClosePath(ctx);
    plat::FillPath(ctx);
}

void PickTransparency(int item, int32_t* global, int capPercent)
{
    int p = int((uint32_t(*global) >> 24) & 0x7f);
    // The seven bits can hold up to 127. Without the cap 100 - p could turn negative and the grey
    // would wrap round to a wrong starting level.
    p = std::min(p, capPercent);
    const uint16_t g = uint16_t((100 - p) * 65535 / 100);
    // Each move of the bar writes the new percentage straight into the top byte of the word. If
    // the bar is not moved the word stays as it was, so no result has to be checked here.
    Cotation_Text_GetTransparency(plat::GetGlobalMouse(), RGBColor{g, g, g}, global, 0);
    if (ControlRef c = Cotation_Item(item))
        plat::InvalidateControl(c);
}

// The eyedropper of the fill colour: while the button is held, the palette entry nearest the screen's pixel under
// the pointer is shown in the fill swatch and the preview; released, it becomes the fill colour (Escape keeps it).
void PickFillFromScreen()
{
    // One picture of the screen serves the whole drag. It is released after the loop, which all
    // ways out of the loop lead to.
    CGImageRef desktop = UTIL_GetDesktopImage();
    if (!desktop)
        return;
    SetCursorPipette();
    // Over other programs' windows too.
    plat::HoldPointer(hwndCotationDialogbar);
    // The word before the drag. iFillColor is only borrowed to show the colour under the pointer,
    // and is put back from here before the outcome is settled.
    const int32_t kept = iFillColor;
    int entry = -1;
    bool cancelled = false;
    for (;;) {
        const plat::TrackedMouse m = plat::WaitNextMouseEvent();
        if (m.cancelled) {
            cancelled = true;
            break;
        }
        if (m.kind == plat::kEventMouseUp)
            break;
        RGBColor rgb;
        // A point with no pixel in the picture is skipped, and the last entry found stays on show.
        if (!UTIL_GetDesktopPixel(desktop, m.global, &rgb))
            continue;
        const int nearest = Palette_GetNearestPaletteIndex(hPalette ? hPalette : peMillion, &rgb);
        // Small moves often stay on the same palette entry. Skipping them avoids drawing the whole
        // preview again for nothing.
        if (nearest < 0 || nearest == entry)
            continue;
        entry = nearest;
        // Shown for the time of the drag; the colour itself waits for the release.
        iFillColor = int32_t((uint32_t(kept < 0 ? 0 : kept) & 0xffff0000u) | uint32_t(entry));
        SetProperty(99, kCOLO, iFillColor);
        if (ControlRef c = Cotation_Item(99))
            plat::InvalidateControl(c);
        Cotation_Preview_Redraw();
    }
    plat::HoldPointer(nullptr);
    plat::DisposePixelMap(desktop);
    // Restoring first means that Escape, or a release before any entry was found, leaves the old
    // colour without a case of its own.
    iFillColor = kept;
    // The upper half of the old word, transparency included, is kept with the new entry. A mixed
    // word is negative and is replaced by the entry alone.
    if (!cancelled && entry >= 0)
        iFillColor = kept < 0 ? entry : int32_t((uint32_t(kept) & 0xffff0000u) | uint32_t(entry));
    SetProperty(99, kCOLO, iFillColor);
    if (ControlRef c = Cotation_Item(99))
        plat::InvalidateControl(c);
    SetCursorArrow();
}

// The image chosen from a file: its entry of the image pool (imported and placed on the pool's desk when the pool
// does not hold the file yet) goes into the image well with its name and size. 0 when the panel was cancelled or
// the file is no image that reads.
int ChooseImage()
{
    DESK* pool = ImagePool_GetDesk();
    if (!pool)
        return 0;
    plat::FileDialogSpec spec;
    spec.prompt = plat::MacRomanToUtf8(LS(594));
    spec.kinds = {{"Images", {"png", "jpg", "jpeg", "tif", "tiff", "gif", "bmp"}}};
    const plat::FileDialogResult r = plat::RunFileDialog(spec);
    FSRef ref{};
    // The path must fit in the file reference with its closing zero, so one as long as the array
    // is already refused.
    if (!r.accepted || r.path.empty() || r.path.size() >= sizeof ref.path)
        return 0;
    UTIL_SetFSRef(&ref, r.path);
    // Looked up by file first, so choosing the same image again uses its existing entry and adds
    // no second one.
    PICTPOOLENTRY* entry = ImagePool_Locate(&ref, POOLLOC_FILE, pool);
    if (!entry) {
        std::unique_ptr<PICTPOOLENTRY> made = ImportPicture(&ref);
        if (!made) {
            Sound(1);
            return 0;
        }
        // The pool takes over ownership here. The pointer it answers is used from now on, because
        // `made` is empty after the move.
        entry = ImagePool_Add(pool, std::move(made));
        if (pool->window)
            plat::InvalidateWindow(pool->window);
    }
    return entry && Cotation_ShowImageInWell(entry) ? 1 : 0;
}

void PickBrush(HWND window, int item, int32_t* global)
{
    // A mixed brush starts the chooser on brush 0. Unlike the colour wells, the chosen number
    // replaces the whole word, so no upper bits are kept.
    const int current = (*global & 0xffff) == 0xffff || *global < 0 ? 0 : *global;
    const int b = Brush_Display(window, current, 1, nullptr, nullptr);
    if (b < 0)
        return;
    *global = b;
    SetProperty(item, kBRSH, b);
}

// ---- Shared behaviours.

bool IsLinePopup(int item)
{
    // Each of these pop-ups has its swatch on the next item number, which IsLineSwatch and the
    // handlers count on: pop-up 53 belongs to swatch 54.
    for (int i : {53, 80, 105, 120, 145, 173, 204})
        if (i == item)
            return true;
    return false;
}
bool IsLineSwatch(int item) { return IsLinePopup(item - 1); }
// The end pop-ups follow the same scheme, with the sample on the next number: 57 and 58, 59 and
// 60, 124 and 125.
bool IsEndPopup(int item) { return item == 57 || item == 59 || item == 124; }

// A three-state box used by a click: a box that showed 1 shows 0, any other shows 1. The toolkit has already
// moved a three-state box on (0 to mixed, mixed to 1, 1 to 0): a box now mixed came from 0.
void ThreeState(int item)
{
    if (Value(item) == 2)
        SetValue(item, 1);
}

// The step of the arrows of a size field: the field shows the arrows' value.
void Arrows(int item)
{
    // The field has the number just below its arrows, so arrows 65 write into field 64. The wheel
    // goes the other way when it turns over the field.
    if (ControlRef field = Cotation_Item(item - 1))
        Edit_SetFloatCtrl(field, float(Value(item)), 0, -1);
}

void ResetEndSizes(bool designator)
{
    CDS s;
    std::memset(&s, 0, sizeof s);
    // The whole style is read, five or four of its sizes are replaced, and it is set again. This
    // way the fields and their arrows are filled by the same code as for any other style.
    Cotation_GetStyle(&s);
    if (designator) {
        s.Design.flArrowAngle = 17;
        s.Design.flArrowLength = 350;
        s.Design.flTickSize = 350;
        s.Design.flDotSize = 100;
    } else {
        s.TCote.flArrowAngle = 17;
        s.TCote.flArrowLength = 350;
        s.TCote.flTickSize = 350;
        s.TCote.flDotSize = 100;
        s.TCote.flOvershoot = 0;
    }
    Cotation_FreezeControls();
    Cotation_SetStyle(&s);
    Cotation_CDSFree(&s);
}

// The angle of the line from the second-to-last click to the last, in degrees, y up.
void AngleFromClicks(bool fill)
{
    CDS s;
    std::memset(&s, 0, sizeof s);
    Cotation_GetStyle(&s);
    // clic[0] is the latest click and clic[1] the one before it. Screen y grows downward, hence
    // the two minus signs, and the factor turns radians into degrees.
    const float a = float(Math_AngleAvecOX(clic[1].xs, -clic[1].ys, clic[0].xs, -clic[0].ys) * 57.29577951308232);
    if (fill)
        s.Fill.flHatchAngle = a;
    else
        s.Hachures.flAngle = a;
    Cotation_FreezeControls();
    Cotation_SetStyle(&s);
    Cotation_CDSFree(&s);
}

// Positions 9 to 11 of the unit lists are the angular units; the others count as linear, and so
// does -1 for no selection.
bool AngularUnit(int p) { return p >= 9 && p <= 11; }

}  // namespace

bool Cotation_ShowImageInWell(const PICTPOOLENTRY* entry)
{
    ControlRef well = Cotation_Item(193);
    if (!entry || !well)
        return false;
    // A picture record is made up from the pool entry and stored on the well itself. The well
    // keeps this record and not a pointer to the entry.
    E_PICTURE shown;
    std::memset(&shown, 0, sizeof shown);
    // The name is cut to 39 bytes in the record. The label below is built from the entry instead,
    // so it is not shortened by this.
    std::snprintf(shown.szName, sizeof shown.szName, "%.39s", entry->szName);
    shown.iPoolId = entry->iPoolId;
    std::memcpy(shown.fileSpec, entry->fileSpec, sizeof shown.fileSpec);
    shown.imageSlot = 1;
    shown.cState = 8;
    // PaintImageWell reads the same 124 bytes back into a style's picture block, so the two sizes
    // have to be changed together.
    plat::SetControlProperty(well, kXWKR, plat::FourCC("IMGD"), &shown, 124);
    SetProperty(193, kCOLO, 0);
    const std::string label = ImagePool_ShownName(entry) + " (" + std::to_string(entry->width) + " x " +
                              std::to_string(entry->height) + ")";
    if (ControlRef text = Cotation_Item(201)) {
        plat::SetControlText(text, label);
        if (HWND w = plat::GetControlWindow(text)) plat::InvalidateWindow(w);
    }
    plat::InvalidateControl(well);
    return true;
}

void Cotation_Preview_Redraw()
{
    if (ControlRef c = Cotation_Item(97))
        plat::InvalidateControl(c);
}

void Cotation_AfterChange()
{
    // A hidden palette or a closed preview needs no repainting, but the style pop-ups are matched
    // in any case.
    if (Cotation_PaletteVisible() && bShowPreview == 1)
        Cotation_Preview_Redraw();
    CotationStyle_MatchCurrentStyleInCombos();
}

double Cotation_Text_GetTransparency(plat::PointF pointer, const RGBColor& start, int32_t* destination, int scaleFlag)
{
    const double scale = scaleFlag == 1 ? 50 : 100;
    // The three channels are averaged. Dark means transparent: a white start is fraction 0 and a
    // black one fraction 1.
    const int level = (int(start.red) + int(start.green) + int(start.blue)) / 3;
    const double startFraction = (65535 - level) / 65535.0;
    HWND w = nullptr;
    // If the bar's window cannot be made the starting fraction is answered and the destination
    // stays untouched, as if the bar had not been moved.
    if (!UTIL_GetDialogFromNIB("VRKNib_GrayBar", "GrayBar", &w))
        return startFraction;
    // Paired with the call with 0 after the window is disposed. Nothing in between returns, and
    // that has to stay so.
    CommonDialog_DialogBox(1);
    ControlRef bar = GrabCRef(w, plat::FourCC("GBar"), 0), area = GrabCRef(w, plat::FourCC("Area"), 0),
               label = GrabCRef(w, plat::FourCC("Trsp"), 0);
    if (bar)
        plat::SetUserPaneProcs(bar, PaintGrayBar, nullptr, nullptr);
    if (area)
        plat::SetUserPaneProcs(area, PaintGrayPointer, nullptr, nullptr);
    // The fallback rectangle has the layout the painter assumes: top 14, which is kGrayTop, and
    // height 200.
    const plat::Rect b = bar ? plat::GetControlBounds(bar) : plat::Rect{8, 14, 32, 214};
    // The bar's point of the starting level, on its right edge, under the pointer.
    const plat::Rect content = plat::GetWindowContentBounds(w), frame = plat::GetWindowFrameBounds(w);
    const int at = b.top + int((b.bottom - b.top) * double(level) / 65535);
    // The window is moved by its frame while the bar is known by its place in the content, so the
    // offset between the two is taken off. For level 52428 `at` is 174, and that point of the bar
    // comes under the pointer.
    plat::MoveWindowTo(w, int(pointer.x) - b.right - (content.left - frame.left),
                       int(pointer.y) - at - (content.top - frame.top));
    g_grayLevel = level;
    auto show = [&](unsigned percent) {
        char text[16];
        std::snprintf(text, sizeof text, "%u %%", percent);
        if (label)
            plat::SetControlText(label, text);
        if (area)
            plat::InvalidateControl(area);
    };
    show(unsigned(std::lround((65535 - level) * 100.0 / 65535)));
    plat::ShowWindow(w);
    plat::BringToFront(w);
    // Once shown, and at each move (the window manager may place it elsewhere once shown, by its frame): the bar's
    // starting point stays where the pointer was.
    auto underPointer = [&] {
        const plat::Rect c = plat::GetWindowContentBounds(w), f = plat::GetWindowFrameBounds(w);
        const int dx = int(pointer.x) - (c.left + b.right), dy = int(pointer.y) - (c.top + at);
        if (dx || dy)
            plat::MoveWindowTo(w, f.left + dx, f.top + dy);
    };
    underPointer();
    // `last` begins at a place the bar cannot have, so the first real position is never taken for
    // a repeat.
    double fraction = startFraction, last = -1;
    for (;;) {
        const plat::TrackedMouse m = plat::WaitNextMouseEvent();
        // Escape ends the drag just as a release does: what has been written into the destination
        // by then stays there, and the last fraction is answered.
        if (m.cancelled || m.kind == plat::kEventMouseUp)
            break;
        if (m.kind != plat::kEventMouseDragged && m.kind != plat::kEventMouseMoved && m.kind != plat::kEventMouseDown)
            continue;
        underPointer();
        const plat::Rect c = plat::GetWindowContentBounds(w);
        const double v = std::clamp(m.global.y - c.top, double(b.top), double(b.bottom));
        // Positions on or beyond either end are passed over and leave the last value standing, and
        // so are moves that do not change the height.
        if (!(v > b.top && v < b.bottom) || v == last)
            continue;
        last = v;
        // With the bar from 14 to 214, a pointer at 174 gives (214 - 174) / 200 = 0.2. That is
        // written as 20 on the scale of 100 and as 10 on the scale of 50.
        fraction = (b.bottom - v) / double(b.bottom - b.top);
        g_grayLevel = 65535 - int(std::lround(fraction * 65535));
        const unsigned q = unsigned(std::lround(scale * fraction));
        show(q);
        // The whole top byte is replaced. A caller that keeps a flag there has to put it back
        // afterwards, as PickTextColours does.
        if (destination)
            *destination = int32_t((uint32_t(*destination) & 0x00ffffffu) | (q << 24));
        Cotation_Preview_Redraw();
    }
    plat::DisposeWindow(w);
    CommonDialog_DialogBox(0);
    return fraction;
}

int Cotation_Main_OnCommand(HWND window, int item, ControlRef, uint32_t)
{
    switch (item) {
        case 1: {
            // The panes are laid out before the units are touched, so the items changed next
            // already belong to the new type's layout.
            Cotation_Main_SetSize(window, 1);
            const int t = Cotation_GetCurrentType();
            // Types 8 and 12 measure angles and need an angular unit; the other types need a
            // linear one.
            const bool angle = t == 8 || t == 12;
            const int u1 = Selection(22), u2 = Selection(23);
            if (angle) {
                // A unit that already suits the type is kept. Otherwise the last one used of the
                // right family comes back: going from a linear unit to type 8 selects position 9
                // in the first list until the user has chosen another.
                if (!AngularUnit(u1))
                    Select(22, iLastSelectedAngularUnit1);
                if (!AngularUnit(u2))
                    Select(23, iLastSelectedAngularUnit2);
            } else {
                if (AngularUnit(u1))
                    Select(22, iLastSelectedLinearUnit1);
                if (AngularUnit(u2))
                    Select(23, iLastSelectedLinearUnit2);
            }
            XToolBar_AllRedraw();
            // The style pop-up drops to its first entry, since the old style no longer describes
            // the palette. Cotation_AfterChange then looks for one that matches.
            Select(189, 0);
            break;
        }
        case 2:
            Cotation_Main_ChooseScale(Selection(2));
            break;
        case 3: {
            CDS s;
            // Item 3 puts the palette back to the default style, the same defaults a palette
            // without stored settings starts from.
            Cotation_CDSInit(&s);
            Cotation_SetStyle(&s);
            Cotation_CDSFree(&s);
            break;
        }
        case 4:
        case 211: {
            // Both boxes drive a global flag that belongs to the drawing, not to the style, so the
            // drawing window is redrawn as well.
            uint8_t& flag = item == 4 ? bCotationShowFrame : bUseVFonts;
            flag = flag ? 0 : 1;
            Button_SetCheckCtl(Cotation_Item(item), flag);
            Redraw();
            break;
        }
        case 5:
            bShowPreview = bShowPreview ? 0 : 1;
            Button_SetCheckCtl(Cotation_Item(5), bShowPreview);
            // Showing or hiding the preview changes the height of the stack, so the window has to
            // be laid out again.
            Cotation_Main_SetSize(window, 0);
            break;
        case 189:
            CotationStyle_PickInPalette(Selection(189));
            break;
        case 190:
            // The command is only posted and runs later. Nothing in the palette has changed yet,
            // so this returns without the refresh that the other cases reach.
            Command_Post(869);
            return 1;
        case 212:
            Command_Post(470);
            return 1;
        default:
            return 0;
    }
    Cotation_AfterChange();
    return 1;
}

int Cotation_Text_OnCommand(HWND window, int item, ControlRef, uint32_t extra)
{
    switch (item) {
        case 9:
        case 47: {
            char text[32] = "";
            // The size chosen in the list is copied as text into the field beside it. With nothing
            // selected the text stays empty and so clears the field.
            if (ControlRef c = Cotation_Item(item); c && ComboBox_GetCurSel(c) >= 0)
                ComboBox_GetLBText(c, ComboBox_GetCurSel(c), text, sizeof text);
            if (ControlRef field = Cotation_Item(item == 9 ? 8 : 46))
                Edit_SetTextCtl(field, text);
            break;
        }
        case 10:
            PickTextColours(window, extra);
            break;
        case 19:
            // A click in the text field is enough to make a mixed text definite. The refresh is
            // left to the typing, which BarEvent handles.
            bTextIndeterminate = 0;
            return 1;
        case 20:
            bTextMore = bTextMore ? 0 : 1;
            SetValue(20, bTextMore);
            Cotation_Main_SetSize(window, 1);
            break;
        case 22:
        case 23: {
            int p = Selection(item);
            // With no valid choice the document's own unit is remembered. This affects what is
            // remembered only; the pop-up itself is not changed.
            if (p < 0 || p > 13)
                p = iWorldUnitCode;
            // Four variables remember the units, one for each list and family. A choice is filed
            // under its own family, so it is there when item 1 next changes the type to that
            // family.
            if (item == 22)
                (AngularUnit(p) ? iLastSelectedAngularUnit1 : iLastSelectedLinearUnit1) = p;
            else
                (AngularUnit(p) ? iLastSelectedAngularUnit2 : iLastSelectedLinearUnit2) = p;
            break;
        }
        case 30:
        case 31:
        case 32: {
            // Boxes 33 to 35 depend on box 32. For types 7 and 9 the layout hides box 32, so its
            // value does not decide there and the three are left alone.
            const int t = Cotation_GetCurrentType();
            if (t != 7 && t != 9)
                for (int i = 33; i <= 35; ++i)
                    Enable(i, Value(32) == 1);
            for (int i = 36; i <= 39; ++i)
                Enable(i, true);
            break;
        }
        case 36:
        case 37:
        case 38:
            // Box 39 cannot go with box 37: checking 37 clears and disables it, and choosing
            // another of the group makes it available again.
            if (Value(37) == 1)
                SetValue(39, 0);
            Enable(39, Value(37) != 1);
            break;
        case 44: {
            // The first entry of list 44 needs no further settings. From the second on, items 45
            // and 46 can be used, and from the third on item 48 as well.
            const int p = Selection(44);
            Enable(45, p > 0);
            Enable(46, p > 0);
            Enable(48, p > 1);
            break;
        }
        case 191:
            // When the enlarged text dialog answers 1 the item counts as handled without the
            // refresh below; after any other answer the refresh follows.
            if (Cotation_EnlargedTextDialogMain(window) == 1)
                return 1;
            break;
        case 213:
        case 214: {
            RGBColor& colour = item == 213 ? UnderToleranceColor : AboveToleranceColor;
            if (UTIL_PickSomeColor(&colour, nullptr, nullptr) == 0) {
                // The value -2 tells PaintColour to take the direct RGB colour stored under kCOLR
                // and not a palette entry.
                SetProperty(item, kCOLO, -2);
                if (ControlRef c = Cotation_Item(item))
                    plat::SetControlProperty(c, kXWKR, kCOLR, &colour, sizeof colour);
                // These colours appear in the drawing only with the differential display on, so it
                // is redrawn just in that case.
                if (bUseDiffentialDisplay)
                    Redraw();
            }
            break;
        }
        // The items listed from here need nothing but the refresh, as their own control already
        // holds the new value. They must still be listed: an item that reaches the default is
        // offered to the next handlers.
        case 7:
        case 11:
        case 12:
        case 13:
        case 14:
        case 16:
        case 17:
        case 18:
        case 27:
        case 28:
        case 29:
        case 33:
        case 34:
        case 35:
        case 39:
        case 49:
        case 50:
        case 51:
            break;
        default:
            return 0;
    }
    Cotation_AfterChange();
    return 1;
}

// The dimension line, the extension lines, the designator, the hatched region and the image frame share these.
int Cotation_Lines_OnCommand(HWND window, int item, ControlRef, uint32_t extra)
{
    if (IsLinePopup(item)) {
        // The list begins with a blank and "Solid", so position 0 becomes type -1 (mixed),
        // position 1 becomes 0 (solid) and position 2 becomes line type 1.
        SetProperty(item + 1, kLTYP, std::max(0, Selection(item)) - 1);
    } else if (IsLineSwatch(item)) {
        // A click on the sample opens the line editor for a real pattern. Solid and mixed have
        // none to edit. The editor counts from 0 where the stored type counts from 1.
        const int type = Property(item, kLTYP, 0);
        if (type > 0) {
            CommonDialog_DialogBox(1);
            EditLine_DialogMain(window, type - 1);
            CommonDialog_DialogBox(0);
        }
    } else if (IsEndPopup(item)) {
        SetProperty(item + 1, kWTYP, std::max(0, Selection(item)));
    } else if (const Well* w = WellOf(item); w && item != 99 && item != 178) {
        // Wells 99 and 178 are kept out of this branch because Option opens a transparency picker
        // on them. They fall to the default below, which answers 0, and the fill and last handlers
        // take them.
        PickColour(window, *w, extra);
    } else {
        switch (item) {
            case 61:
            case 89:
            case 129: {
                // The three buttons differ only in their flag. The button is set to the flag
                // because the flag is what the layout reads.
                uint8_t& flag = item == 61 ? bTCoteMore : item == 89 ? bTRappelMore : bDesignMore;
                flag = flag ? 0 : 1;
                SetValue(item, flag);
                Cotation_Main_SetSize(window, 1);
                break;
            }
            // These are the arrows; the field each one writes to has the number just below it.
            case 65: case 68: case 71: case 74: case 77: case 86: case 95:
            case 133: case 136: case 139: case 142: case 183:
                Arrows(item);
                break;
            case 78:
            case 143:
                ResetEndSizes(item == 143);
                break;
            case 150:
                AngleFromClicks(false);
                break;
            case 87: case 88: case 91: case 92: case 126: case 127: case 128: case 149:
                // Of the boxes in this list only 128 and 149 have their mixed state corrected
                // after a click.
                if (item == 128 || item == 149)
                    ThreeState(item);
                break;
            default:
                return 0;
        }
    }
    Cotation_AfterChange();
    return 1;
}

int Cotation_Fill_OnCommand(HWND window, int item, ControlRef, uint32_t extra)
{
    switch (item) {
        case 98:
        case 102:
        case 104:
        case 110:
            ThreeState(item);
            break;
        case 99:
            // A plain click chooses the colour in the low half of the word; Option changes the
            // transparency in its top byte. Both leave the other part alone.
            if (!(extra & kOption))
                PickColour(window, *WellOf(99), extra);
            else
                PickTransparency(99, &iFillColor, 100);
            break;
        case 100:
            // The eyedropper settles iFillColor itself, also when it is cancelled, so the refresh
            // below finds the final colour in either case.
            PickFillFromScreen();
            break;
        case 103:
            PickBrush(window, 103, &iFillBrush);
            break;
        case 114:
            AngleFromClicks(true);
            break;
        case 101: case 109: case 111: case 115: case 116:
            if (item == 116)
                ThreeState(item);
            break;
        default:
            return 0;
    }
    Cotation_AfterChange();
    return 1;
}

int Cotation_Habillage_OnCommand(HWND window, int item, ControlRef, uint32_t extra)
{
    switch (item) {
        case 177: case 187: case 199: case 200: case 202: case 203:
            ThreeState(item);
            break;
        case 178:
            // Works like well 99, but here the stored percentage is capped at 99 before the bar
            // opens.
            if (!(extra & kOption))
                PickColour(window, *WellOf(178), extra);
            else
                PickTransparency(178, &iHabillFillColor, 99);
            break;
        case 194:
            ChooseImage();
            break;
        case 209: {
            // The image's transparency level: a grey of that many percent, kept only when the bar was moved.
            const uint16_t g = uint16_t(65535 - rgbImageTransparencyColor[0]);
            // A word of -1 stands for "not moved". A picked value cannot equal it, since the
            // picker writes at most 100 into the top byte.
            int32_t picked = -1;
            Cotation_Text_GetTransparency(plat::GetGlobalMouse(), RGBColor{g, g, g}, &picked, 0);
            if (picked != -1) {
                // The percentage becomes a level from 0 to 65535: 20 gives 13107. Next time the
                // bar starts on the inverse grey, 52428, which is the place of 20 % again.
                const uint16_t level = uint16_t(((uint32_t(picked) >> 24) & 0xff) * 65535 / 100);
                for (uint16_t& k : rgbImageTransparencyColor)
                    k = level;
                SetProperty(209, kCOLO, -2);
                const RGBColor rgb{level, level, level};
                if (ControlRef c = Cotation_Item(209)) {
                    plat::SetControlProperty(c, kXWKR, kCOLR, &rgb, sizeof rgb);
                    plat::InvalidateControl(c);
                }
            }
            break;
        }
        case 181:
            PickBrush(window, 181, &iHabillFillBrush);
            break;
        case 184:
        case 185:
        case 186:
            // The three items act as radio buttons: the one hit is set and the others are cleared,
            // whatever the toolkit did to them.
            for (int i = 184; i <= 186; ++i)
                SetValue(i, i == item ? 1 : 0);
            break;
        case 179: case 180: case 208:
            break;
        default:
            return 0;
    }
    Cotation_AfterChange();
    return 1;
}

// ---- Swatches.

namespace {

void Box(plat::Context* ctx, double w, double h)
{
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
    plat::SetLineWidth(ctx, 1);
    plat::BeginPath(ctx);
    // Inset by half a pixel, so that the line of width 1 covers whole pixels along the edge and is
    // not cut off by the control.
    plat::AddRect(ctx, plat::RectF{0.5, 0.5, w - 0.5, h - 0.5});
    plat::StrokePath(ctx);
}

void FillRect(plat::Context* ctx, double x0, double y0, double x1, double y1, const plat::Colour& c)
{
    plat::SetFillColour(ctx, c);
    plat::BeginPath(ctx);
    plat::AddRect(ctx, plat::RectF{x0, y0, x1, y1});
    plat::FillPath(ctx);
}

// A well that shows no determinate colour: grey with a cross.
void Mixed(plat::Context* ctx, double w, double h)
{
    FillRect(ctx, 0, 0, w, h, plat::Colour{0.85, 0.85, 0.85, 1});
    plat::SetStrokeColour(ctx, plat::Colour{0.4, 0.4, 0.4, 1});
    plat::StrokeLine(ctx, 2, 2, w - 2, h - 2);
    plat::StrokeLine(ctx, w - 2, 2, 2, h - 2);
}

void PaintColour(plat::Control* c, plat::Context* ctx, void*)
{
    // Draws the swatch from the word under kCOLO. When the property was never set v stays -1,
    // which shows as mixed.
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.right - b.left, h = b.bottom - b.top;
    const int item = plat::GetControlId(c);
    int32_t v = -1;
    plat::GetControlProperty(c, kXWKR, kCOLO, &v, sizeof v);
    // The text well shows two colours from one word, the background on the left and the text on
    // the right. Each half has its own mixed mark, so one may be crossed while the other shows a
    // colour.
    if (item == 10) {
        const uint32_t word = uint32_t(v);
        if (word & 0x80000000u)
            Mixed(ctx, w / 2, h);
        else
            FillRect(ctx, 0, 0, w / 2, h, ColourOf(PALETTEINDEX(int((word >> 16) & 0xff))));
        if (word & 0x8000u) {
            plat::SaveState(ctx);
            // Mixed draws from the origin, so the origin is moved to the right half for the call
            // and restored after it.
            plat::Translate(ctx, w / 2, 0);
            Mixed(ctx, w / 2, h);
            plat::RestoreState(ctx);
        } else {
            FillRect(ctx, w / 2, 0, w, h, ColourOf(PALETTEINDEX(int(word & 0xff))));
        }
    } else if (v == -2 || v == 0xFFFE) {
        RGBColor rgb{0, 0, 0};
        plat::GetControlProperty(c, kXWKR, kCOLR, &rgb, sizeof rgb);
        FillRect(ctx, 0, 0, w, h, ColourOf(rgb));
    } else {
        const Well* well = WellOf(item);
        // Wells with data in their upper bits are mixed when the low half is 0xFFFF, even if the
        // word as a whole is positive. The mask in the fill below keeps such data out of the
        // palette index.
        const bool mixed = v == 0xFFFF || v < 0 || (well && well->low16 && (uint32_t(v) & 0xffff) == 0xffff);
        if (mixed)
            Mixed(ctx, w, h);
        else
            FillRect(ctx, 0, 0, w, h, ColourOf(PALETTEINDEX(int(uint32_t(v) & 0xffff))));
    }
    Box(ctx, w, h);
}

void PaintBrush(plat::Control* c, plat::Context* ctx, void*)
{
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.right - b.left, h = b.bottom - b.top;
    int32_t v = -1;
    plat::GetControlProperty(c, kXWKR, kBRSH, &v, sizeof v);
    if (v < 0 || (v & 0xffff) == 0xffff) {
        Mixed(ctx, w, h);
    } else {
        FillRect(ctx, 0, 0, w, h, plat::Colour{1, 1, 1, 1});
        const RGBColor black{0, 0, 0};
        plat::BeginPath(ctx);
        // Brush_FillPathWithImage fills the path current in the context, so the path has to be
        // built just before the call.
        plat::AddRect(ctx, plat::RectF{1, 1, w - 1, h - 1});
        Brush_FillPathWithImage(v, &black, 0, ctx, 0, 2);
    }
    Box(ctx, w, h);
}

// The image well: the thumbnail of the pool entry it holds, fitted in and centred.
void PaintImageWell(plat::Control* c, plat::Context* ctx, void*)
{
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.right - b.left, h = b.bottom - b.top;
    FillRect(ctx, 0, 0, w, h, plat::Colour{1, 1, 1, 1});
    // A blank style of the image type is only a carrier: Cotation_GetImagePreview expects a style,
    // and the stored record fits into its picture block.
    CDS shown;
    std::memset(&shown, 0, sizeof shown);
    shown.iType = COT_IMAGE;
    const PICTPOOLENTRY* e = nullptr;
    if (plat::GetControlProperty(c, kXWKR, plat::FourCC("IMGD"), &shown.Picture, 124))
        e = Cotation_GetImagePreview(&shown);
    // The thumbnail is preferred and the full image is the substitute. With neither, the well
    // stays white inside its border.
    const plat::PixelMap* picture = e ? (e->thumbnail ? e->thumbnail : e->image) : nullptr;
    if (picture) {
        const double pw = plat::PixelMapWidth(picture), ph = plat::PixelMapHeight(picture);
        // The smaller ratio fits both sides and leaves 2 pixels free at each edge. In a well of
        // 104 x 64 an image of 400 x 300 gets min(0.25, 0.2) = 0.2 and is drawn 80 x 60, centred.
        // An image without a size gives 0 and is not drawn.
        const double k = pw > 0 && ph > 0 ? std::min((w - 4) / pw, (h - 4) / ph) : 0;
        if (k > 0)
            plat::DrawPixelMap(ctx, picture, plat::RectF{(w - pw * k) / 2, (h - ph * k) / 2, (w + pw * k) / 2,
                                                         (h + ph * k) / 2});
    }
    Box(ctx, w, h);
    if (Cotation_ImageWellLit()) {
        plat::SetStrokeColour(ctx, ColourOfRGB(rgbDragHighlight));
        plat::SetLineWidth(ctx, 3);
        // The frame is 3 wide and inset by 1.5, so all of it falls inside the well.
        plat::StrokeRect(ctx, plat::RectF{1.5, 1.5, w - 1.5, h - 1.5});
    }
}

void PaintLineType(plat::Control* c, plat::Context* ctx, void*)
{
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.right - b.left, h = b.bottom - b.top;
    int32_t type = -1;
    plat::GetControlProperty(c, kXWKR, kLTYP, &type, sizeof type);
    FillRect(ctx, 0, 0, w, h, plat::Colour{1, 1, 1, 1});
    Box(ctx, w, h);
    // A mixed type shows an empty frame. Type 0 goes on to a plain line, and only types above 0
    // look up a dash pattern.
    if (type < 0)
        return;
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
    plat::SetLineWidth(ctx, 1.5);
    if (const EDITLINE* e = type > 0 ? EditLine_Get(type) : nullptr) {
        std::vector<double> dashes;
        // At most 16 dashes are used. Their lengths are scaled by 0.02 and raised to at least 1
        // pixel, so 400 becomes 8 and 20 becomes 1.
        for (int i = 0; i < e->iNb && i < 16; ++i)
            dashes.push_back(std::max(1.0, std::fabs(double(e->flDash[i])) * 0.02));
        if (!dashes.empty())
            plat::SetLineDash(ctx, dashes);
    }
    plat::StrokeLine(ctx, 4, h / 2, w - 4, h / 2);
}

// An end sample: a short dimension line ending in the mark, drawn as the dimensions draw it.
void PaintEnd(plat::Control* c, plat::Context* ctx, void*)
{
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.right - b.left, h = b.bottom - b.top;
    int32_t kind = 0, side = 0;
    plat::GetControlProperty(c, kXWKR, kWTYP, &kind, sizeof kind);
    plat::GetControlProperty(c, kXWKR, plat::FourCC("WSID"), &side, sizeof side);
    FillRect(ctx, 0, 0, w, h, plat::Colour{1, 1, 1, 1});
    Box(ctx, w, h);
    // Kind 0 is the blank entry of the pop-up, for which no sample is drawn.
    if (kind <= 0)
        return;
    const E_PEN pen{16, 0, 1, 10.0f};
    const int y = int(h / 2);
    // The mark sits at one end of the line, 8 pixels from the edge: at the right when side is 1,
    // with the angle turned by half a circle, else at the left.
    const int x = side == 1 ? int(w) - 8 : 8;
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
    plat::SetLineWidth(ctx, 1);
    plat::StrokeLine(ctx, 8, y + 0.5, w - 8, y + 0.5);
    float extent = 0;
    Cotation_DrawExtremite(ctx, x, y, kind, side == 1 ? float(M_PI) : 0.0f, &pen, 17, 250, 80, 250, 0x10, &extent,
                           false);
}

// ---- The preview: a sample of the palette's type drawn by the dimension drawing itself, in an off-screen image,
// with the style the palette holds. The preview works in the cotation working layer, one model unit a pixel.

struct SampleNode {
    float x, y, z;
};
// A pick: a node of the scene (node >= 0) or a free point.
struct SamplePick {
    // A negative number here means a free point, which is placed by x and y. With a node the
    // coordinates are ignored and taken from the layer.
    int node;
    float x, y;
};

// The nodes, edges, picks (with how many of them are nodes) and grey outlines of each type's sample, for the
// image of w x h pixels (model y downward negative from the top edge).
struct SampleScene {
    std::vector<SampleNode> nodes;
    std::vector<std::pair<int, int>> edges;
    // The first number of a pair is the node count given to Cotation_Add. The list after it holds
    // all the picks, so it is at least as long.
    std::vector<std::pair<int, std::vector<SamplePick>>> dimensions;  // node picks, picks
    // Each outline is a run of node numbers joined by grey lines; one that closes repeats its
    // first number at the end.
    std::vector<std::vector<int>> outlines;
    std::vector<int> dots;  // 5-pixel dots at these nodes
};

SampleScene SampleOf(int type, int w, int h)
{
    // The division is made in whole numbers, so the nodes fall on whole pixels. In an image 415
    // wide the nodes of type 0 stand at x 100 and 315, that is 215 apart and centred.
    auto half = [](int v) { return float(v / 2); };
    const float m = float(w / 2);
    auto node = [](int i) { return SamplePick{i, 0, 0}; };
    auto free = [](float x, float y) { return SamplePick{-1, x, y}; };
    SampleScene s;
    switch (type) {
    case 0: case 2:
        s.nodes = {{half(w - 215), -90, 0}, {half(w + 215), -120, 50}};
        // Two picks on nodes give what is measured, and the free third gives the place of the
        // dimension line, here at y -60 above the nodes at -90 and -120.
        s.dimensions = {{2, {node(0), node(1), free(s.nodes[0].x, -60)}}};
        s.outlines = {{0, 1}};
        break;
    case 1:
        s.nodes = {{30, half(72 - h), 0}, {60, half(-72 - h), 0}};
        s.dimensions = {{2, {node(0), node(1), free(200, s.nodes[0].y)}}};
        s.outlines = {{0, 1}};
        break;
    case 3:
        s.nodes = {{half(w - 215), -90, 0}, {half(w + 215), -120, 0}};
        s.dimensions = {{2, {node(0), node(1), free(240, -90), free(250, -95), free(250, -95)}}};
        s.outlines = {{0, 1}};
        break;
    case 4: case 11:
        s.nodes = {{half(w - 215), -90, 0}, {half(w - 215) + 95, -100, 0}, {half(w + 215), -120, 0}};
        // Three nodes in a row make a chained dimension. Its two free picks lie one above the
        // other, at -60 and -30.
        s.dimensions = {{3, {node(0), node(1), node(2), free(s.nodes[0].x, -60), free(s.nodes[0].x, -30)}}};
        s.outlines = {{0, 1, 2}};
        break;
    case 5:
        s.nodes = {{30, half(102 - h), 0}, {50, half(102 - h) - 80, 0}, {100, half(-102 - h), 0}};
        s.dimensions = {{3, {node(0), node(1), node(2), free(170, s.nodes[0].y), free(200, s.nodes[0].y)}}};
        s.outlines = {{0, 1, 2}};
        break;
    case 6:
        s.nodes = {{m - 120, -20, 0}, {m + 30, -122, 0}, {m, -20, 0}};
        s.edges = {{1, 0}, {2, 1}};
        s.dimensions = {{3, {node(0), node(1), node(2)}}};
        s.outlines = {{0, 1, 2}};
        break;
    case 7:
        s.nodes = {{m - 180, -20, 0}, {m, -20, 0},      {m, -100, 0},     {m - 180, -100, 0},
                   {m - 115, -44, 0}, {m - 115, -76, 0}, {m - 65, -76, 0}, {m - 65, -44, 0}};
        s.edges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};
        // Two closed contours in one dimension, an outer and an inner one. Each returns to its
        // first node, so eight nodes give ten node picks, and three free points follow.
        s.dimensions = {{10, {node(0), node(1), node(2), node(3), node(0), node(4), node(5), node(6), node(7),
                              node(4), free(m - 20, -60), free(m + 20, -100), free(m + 40, -70)}}};
        s.outlines = {{0, 1, 2, 3}, {4, 5, 6, 7, 4}};
        break;
    case 8:
        s.nodes = {{m - 75, -80, 0}, {m - 25, -30, 0}, {m + 25, -30, 0}, {m + 75, -80, 0}};
        s.dimensions = {{4, {node(0), node(1), node(2), node(3), free(m, -90)}}};
        s.outlines = {{0, 1}, {2, 3}};
        break;
    case 9:
        s.nodes = {{100, -50, 0}, {m - 100, -110, 0}, {m + 20, -110, 0}, {m + 50, -70, 0}};
        s.edges = {{2, 0}, {3, 1}};
        // Two samples side by side, on separate nodes. The second has four picks, but its count of
        // 1 is the same as the first's.
        s.dimensions = {{1, {node(0)}}, {1, {node(0), node(1), node(2), node(3)}}};
        break;
    case 10:
        s.nodes = {{m - 100, -5, 0},   {m - 80, -45, 0},  {m - 40, -65, 0},  {m - 80, -85, 0},
                   {m - 100, -125, 0}, {m - 120, -85, 0}, {m - 160, -65, 0}, {m - 120, -45, 0}};
        for (int i = 0; i < 8; ++i)
            s.edges.push_back({i, (i + 1) % 8});
        s.dimensions = {{8, {node(0), node(1), node(2), node(3), node(4), node(5), node(6), node(7)}}};
        s.outlines = {{0, 1, 2, 3, 4, 5, 6, 7, 0}};
        break;
    case 12:
        s.nodes = {{m - 152, -125, 0}, {m - 64, -65, 0}, {m - 64, -65, 0}, {m - 152, -5, 0},
                   {m + 125, -125, 0}, {m + 37, -65, 0}, {m + 37, -65, 0}, {m + 125, -5, 0}};
        // Two angles, each on four nodes. Nodes 1 and 2 share one place, as do 5 and 6, so the
        // dots below name only one of each couple.
        s.dimensions = {{4, {node(0), node(1), node(2), node(3), free(m - 130, -65)}},
                        {4, {node(4), node(5), node(6), node(7), free(m, -65)}}};
        s.dots = {0, 1, 3, 4, 5, 7};
        break;
    default:
        break;  // a mixed type: no sample
    }
    return s;
}

// The sample of the palette's type and style in the working layer, drawn into the off-screen world.
void DrawSample(GWorldPtr world, int w, int h)
{
    LAYER* layer = pLayer[LAYER_SLOT_COTATION];
    // The order is top, left, bottom, right, so the height comes before the width.
    const MODELRECT rect{0, 0, int16_t(h), int16_t(w)};
    const int type = Cotation_GetCurrentType();
    CDS style;
    std::memset(&style, 0, sizeof style);
    // A nonzero answer means that some setting is mixed and would keep the dimension from being
    // made. Such settings get their standard value, in this local style only.
    if (Cotation_GetStyle(&style))
        Cotation_CDSResetTristateToStandard(&style);
    const SampleScene scene = SampleOf(type, w, h);
    // Room is reserved first, and the nodes are added only when that worked. They enter the layer
    // in scene order, which lets the picks and outlines use scene numbers as layer indexes.
    if (!scene.nodes.empty() && Node_AddNb(layer, int(scene.nodes.size())))
        for (const SampleNode& n : scene.nodes)
            Node_AddLone(layer, n.x, n.y, n.z, 1);
    if (!scene.edges.empty() && Vector_AddNb(layer, int(scene.edges.size())))
        for (const auto& [a, b] : scene.edges)
            Vector_Add(layer, a, b, 0, nullptr, 0, 1);
    if (type == 10) {
        // The image shown at about 120 pixels.
        int index = -1;
        const PICTPOOLENTRY* image = ImagePool_Locate(style.Picture.szName, POOLLOC_NAME, ImagePool_GetDesk(), &index);
        const int larger = image ? std::max(image->width, image->height) : 0;
        // An image 480 x 300 has its scale multiplied by 120 / 480 = 0.25, so its longer side
        // comes out at 120 before the user's own scale. An image not in the pool falls back to a
        // factor of 0.2.
        style.Picture.flScale *= larger > 0 ? 120.0f / float(larger) : 0.2f;
    }
    bool made = false;
    for (const auto& [nodeCount, picks] : scene.dimensions) {
        std::vector<CLICKNODE> clicks(picks.size());
        for (size_t k = 0; k < picks.size(); ++k) {
            CLICKNODE& c = clicks[k];
            // The upper test covers the case that the nodes could not be added: then no node
            // outside the layer is read.
            if (picks[k].node >= 0 && picks[k].node < layer->iNbNode) {
                const NODE& n = layer->pNode[picks[k].node];
                c.x = n.x, c.y = n.y, c.z = n.z;
                c.layer = c.layerCur = layer;
                c.iNode = picks[k].node;
                c.iKind = 1;
            } else {
                c.x = picks[k].x, c.y = picks[k].y;
            }
        }
        // The call stands before `|| made`, so each dimension of the scene is added even when an
        // earlier one has already succeeded. Swapping the two sides would skip the second sample.
        made = Cotation_Add(layer, nodeCount, 0, int(clicks.size()), clicks.data(), &style) != 0 || made;
    }
    Cotation_CDSFree(&style);
    if (!made)
        return;
    if (type == 10)
        Cotation_AddToSelection(layer, 0, true, false);
    // One model unit a pixel, the model's origin at the image's top left corner.
    Model_CalculLayerExtrema(layer);
    Model_CalculGroupExtrema(&globalModelExtrema);
    pCurPov->flPanX = globalModelExtrema.xCenter - float(w) / 2;
    pCurPov->flPanY = -globalModelExtrema.yCenter - float(h) / 2;
    for (int i = 0; i < layer->iNbNode; ++i)
        Model_GetScreenCoord(&layer->pNode[i].x, nullptr, &rect);
    if (plat::Context* ctx = BeginPortContext(world)) {
        // The grey shapes are drawn before the dimensions, so the dimensions lie on top of them.
        plat::SetStrokeColour(ctx, ColourOf(COLOR_GRAY));
        plat::SetLineWidth(ctx, 1);
        for (const std::vector<int>& line : scene.outlines)
            for (size_t k = 1; k < line.size(); ++k) {
                const NODE& a = layer->pNode[line[k - 1]];
                const NODE& b = layer->pNode[line[k]];
                plat::StrokeLine(ctx, a.xs + 0.5, a.ys + 0.5, b.xs + 0.5, b.ys + 0.5);
            }
        plat::SetFillColour(ctx, ColourOf(COLOR_GRAY));
        // From 2 before to 3 after the node's pixel makes a square 5 pixels wide with the node in
        // the middle.
        for (int d : scene.dots)
            plat::FillRect(ctx, {layer->pNode[d].xs - 2.0, layer->pNode[d].ys - 2.0, layer->pNode[d].xs + 3.0,
                                 layer->pNode[d].ys + 3.0});
        if (type == 9) {
            plat::SetFillColour(ctx, plat::Colour{0, 0, 0, 1});
            plat::SetFont(ctx, "Helvetica", 12);
            const std::string second = LS(324);
            // Label 323 starts 25 pixels from the left edge; label 324 is measured first so that
            // it ends 25 from the right edge.
            plat::DrawText(ctx, 25, 15 + 12, LS(323));
            plat::DrawText(ctx, w - 25 - plat::MeasureText(ctx, second).width, 15 + 12, second);
        }
        plat::EndContext(ctx);
    }
    if (type == 9)
        Node_Draw(layer, 0, world);
    layer->iPaintState = 2;
    const uint8_t loading = bFileIsLoading;
    const int32_t unit = iWorldUnitCode;
    // Both globals are changed for the one drawing call and put back right after it. The sample is
    // therefore drawn under the same unit code whatever unit the document has.
    bFileIsLoading = 1;
    iWorldUnitCode = 2;
    Cotation_DrawLayer(world, layer, 16, &rect, &rect);
    bFileIsLoading = loading;
    iWorldUnitCode = unit;
}

void PaintPreview(plat::Control* c, plat::Context* ctx, void*)
{
    const plat::Rect b = plat::GetControlBounds(c);
    const int w = b.right - b.left, h = b.bottom - b.top;
    FillRect(ctx, 0, 0, w, h, ColourOf(COLOR_XTRALTGRAY));
    // Everything the sample touches is tested first, and so is the size of the control. If
    // anything is missing the box is left in plain grey.
    if (!bShowPreview || !hwndCotationDialogRef || !pLayer || !pLayer[LAYER_SLOT_COTATION] || !pCurPov || w <= 0 ||
        h <= 0 || !Cotation_PaletteVisible()) {
        Box(ctx, w, h);
        return;
    }
    GWorldPtr world = NewGWorld(Rect{0, 0, int16_t(h), int16_t(w)});
    if (!world) {
        Box(ctx, w, h);
        return;
    }
    if (plat::Context* wc = BeginPortContext(world)) {
        FillRect(wc, 0, 0, w, h, ColourOf(COLOR_XTRALTGRAY));
        plat::EndContext(wc);
    }
    bDrawPreview = 1;
    // From here the program's own view state is saved, since the drawing code reads it from
    // globals. Whatever DrawSample or the lines below change must be in this set and be restored.
    // An early return between the two blocks would leave the user's drawing with the preview's
    // view.
    const POV pov = *pCurPov;
    const int lastShow = iLastShow, layerAction = iLayerAction;
    const float hPix = flHPixPerCm, vPix = flVPixPerCm, unitToCm = flCurrentModelUnitToCm;
    LAYER* current = pLayerCur;
    const MODELEXTREMA extrema = globalModelExtrema;
    const RGBColor background = COLOR_XTRALTGRAY;
    // With this scale, the pixels per centimetre and the model unit all at 1, one model unit
    // becomes one pixel, which the coordinates in SampleOf depend on.
    pCurPov->flOrthoScale = 1;
    pCurPov->iBackColor = Palette_GetNearestPaletteIndex(hPalette, &background);
    iLastShow = 1;
    flHPixPerCm = flVPixPerCm = 1;
    flCurrentModelUnitToCm = 1;
    iLayerAction = LAYERACTION_CURRENT;
    // The working layer takes the place of the current one, together with the layer action just
    // set, for the time of the drawing.
    pLayerCur = pLayer[LAYER_SLOT_COTATION];
    DrawSample(world, w, h);
    *pCurPov = pov;
    iLastShow = lastShow;
    iLayerAction = layerAction;
    flHPixPerCm = hPix, flVPixPerCm = vPix, flCurrentModelUnitToCm = unitToCm;
    globalModelExtrema = extrema;
    // The sample is thrown away after each painting. The next one depends on an empty layer,
    // because scene node 0 has to be layer node 0 again.
    LAY_HandleDispose(pLayer[LAYER_SLOT_COTATION]);
    pLayerCur = current;
    bDrawPreview = 0;
    // The finished image is copied into the control in one step, so the sample is never seen half
    // drawn.
    if (plat::PixelMap* image = GetPortPixMap(world))
        plat::DrawPixelMap(ctx, image, plat::RectF{0, 0, double(w), double(h)});
    DisposeGWorld(world);
    Box(ctx, w, h);
}

void SwatchMouse(plat::Control* c, plat::PaneMouse kind, plat::PointF where, uint32_t, uint32_t modifiers, void*)
{
    const plat::Rect b = plat::GetControlBounds(c);
    // Recorded for each mouse message, and before the handler is called, since PickTextColours
    // reads it during that call.
    bLeftOfControl = where.x < (b.right - b.left) / 2.0 ? 1 : 0;
    if (kind == plat::PaneMouse::Down)
        Cotation_OnCommand(hwndCotationDialogbar, plat::GetControlId(c), c, modifiers);
}

// Clicks on the preview are accepted and have no effect.
void PreviewMouse(plat::Control*, plat::PaneMouse, plat::PointF, uint32_t, uint32_t, void*) {}

}  // namespace

void Cotation_InstallSwatches(HWND)
{
    for (int item : {10, 56, 83, 99, 108, 113, 123, 148, 176, 178, 207, 209, 213, 214})
        if (ControlRef c = Cotation_Item(item))
            plat::SetUserPaneProcs(c, PaintColour, SwatchMouse, nullptr);
    // No mouse handler here: the image comes from item 194 or from a drop, not from a click on the
    // well.
    if (ControlRef c = Cotation_Item(193))
        plat::SetUserPaneProcs(c, PaintImageWell, nullptr, nullptr);
    if (ControlRef c = Cotation_Item(213)) {
        // The two tolerance colours are direct RGB values, so -2 goes under kCOLO and the colour
        // under kCOLR. The handler of items 213 and 214 keeps the same two properties up to date.
        int32_t direct = -2;
        plat::SetControlProperty(c, kXWKR, kCOLO, &direct, sizeof direct);
        plat::SetControlProperty(c, kXWKR, kCOLR, &UnderToleranceColor, sizeof UnderToleranceColor);
    }
    if (ControlRef c = Cotation_Item(214)) {
        int32_t direct = -2;
        plat::SetControlProperty(c, kXWKR, kCOLO, &direct, sizeof direct);
        plat::SetControlProperty(c, kXWKR, kCOLR, &AboveToleranceColor, sizeof AboveToleranceColor);
    }
    for (int item : {54, 81, 106, 121, 146, 174, 205})
        if (ControlRef c = Cotation_Item(item))
            plat::SetUserPaneProcs(c, PaintLineType, SwatchMouse, nullptr);
    for (int item : {58, 60, 125})
        if (ControlRef c = Cotation_Item(item)) {
            // Item 60 shows the other end of the line, so its mark is drawn at the right and
            // turned round.
            const int32_t side = item == 60 ? 1 : 0;
            plat::SetControlProperty(c, kXWKR, plat::FourCC("WSID"), &side, sizeof side);
            plat::SetUserPaneProcs(c, PaintEnd, nullptr, nullptr);
        }
    for (int item : {103, 181})
        if (ControlRef c = Cotation_Item(item))
            plat::SetUserPaneProcs(c, PaintBrush, SwatchMouse, nullptr);
    if (ControlRef c = Cotation_Item(97))
        plat::SetUserPaneProcs(c, PaintPreview, PreviewMouse, nullptr);
    for (int item : {65, 68, 71, 74, 77, 86, 95, 133, 136, 139, 142, 183}) {
        const bool angle = item == 74 || item == 139;
        const bool small = item == 71 || item == 86 || item == 95 || item == 183;
        if (ControlRef c = Cotation_Item(item))
            plat::SetControlMinMax(c, 0, angle ? 90 : small ? 10000 : 30000);
    }
}

void Cotation_FillLinePopups()
{
    for (int item : {53, 80, 105, 120, 145, 173, 204})
        if (ControlRef c = Cotation_Item(item)) {
            ComboBox_PurgeMenu(c, -1, 0);
            // The order is fixed. The handlers take position - 1 as the line type, so the blank
            // must stay first and "Solid" second.
            ComboBox_AddString(c, " ");
            ComboBox_AddString(c, "Solid");
            for (int k = 1; k <= iNbLineStyle; ++k) {
                char text[32];
                std::snprintf(text, sizeof text, "Line type %d", k);
                ComboBox_AddString(c, text);
            }
        }
}

void Cotation_FillPatternPopup()
{
    ControlRef c = Cotation_Item(111);
    if (!c)
        return;
    ComboBox_PurgeMenu(c, -1, 0);
    // A list position equals the index in pMotif. Without patterns the list is simply left empty.
    for (int i = 0; pMotif && i < iNbMotif; ++i)
        ComboBox_AddString(c, pMotif[i]->szName);
}

// ---- The dimension view scale.

namespace {

// Used as a divisor in ScaleText, so a missing view or a scale of 0 or less gives 1 instead.
float OrthoScale() { return pCurPov && pCurPov->flOrthoScale > 0 ? pCurPov->flOrthoScale : 1.0f; }

std::string ScaleText(float v)
{
    char text[64];
    // Reductions are written as a ratio and enlargements as a plain number: with no decimals 0.02
    // reads "1:50" and 2 reads "2". The value must not be 0.
    if (v <= 1.0f)
        std::snprintf(text, sizeof text, "1:%.*f", int(iNbDecimales), double(1.0f / v));
    else
        std::snprintf(text, sizeof text, "%.*f", int(iNbDecimales), double(v));
    return text;
}

void SetScale(float v, bool notify)
{
    // The scale is kept twice, in the global and in the current point of view, and this sets both
    // together. The document is marked as changed only on request.
    flCotationViewScale = v;
    if (pCurPov)
        pCurPov->flDimViewScale = v;
    if (notify)
        File_FileNeedSave(1);
}

}  // namespace

void Cotation_Main_SetViewScaleComboBoxText()
{
    ControlRef c = Cotation_Item(2);
    if (!c)
        return;
    // The 21 standard scales at positions 0 to 20 stay. Only what follows them is removed and
    // written again, so repeated calls do not lengthen the list.
    ComboBox_PurgeMenu(c, 21, ComboBox_GetCount(c));
    ComboBox_AddString(c, LS(184));
    if (flCotationViewScale == kCotMixedFloat) {
        // With a mixed scale the last entry offers the view's own scale and position 21 is
        // selected. Otherwise the last entry is the scale in force, at position 22, and is
        // selected even if a standard entry has the same value.
        ComboBox_AddString(c, ScaleText(OrthoScale()).c_str());
        ComboBox_SetCurSel(c, 21);
        iNumCurDimScale = 21;
    } else {
        ComboBox_AddString(c, ScaleText(flCotationViewScale).c_str());
        ComboBox_SetCurSel(c, 22);
        iNumCurDimScale = 22;
    }
}

void Cotation_Main_SyncDimScaleCombos()
{
    // The position counts from 0 and the menus' items from 1, so one is added.
    XControl_Notify(XCN_COMBOSETVALUE, 607, iNumCurDimScale + 1, 0);
}

int Cotation_Main_BuildMenu(plat::Menu* m)
{
    // Emptied first, so the menu can be built again in place. The result is 23 items, in the same
    // order as the positions of item 2.
    plat::DeleteMenuItems(m, 0, -1);
    // "<-> " tells these scales from the view's own in the toolbars.
    auto add = [m](const std::string& text, const char* kind) {
        const int at = plat::AppendMenuItem(m, "<-> " + text, plat::FourCC("SCSU"));
        plat::SetMenuItemStyle(m, at, 2);
        plat::SetMenuItemProperty(m, at, plat::FourCC("SCSU"), int32_t(plat::FourCCFromText(kind)));
    };
    for (int i = 0; i < 21; ++i)
        add("1:" + std::to_string(tabEchelle[i]), "iech");
    // The string table's text is Mac Roman, and the menu takes UTF-8.
    add(UTIL_MacRomanToUtf8(LS(184)), "aech");
    add(ScaleText(flCotationViewScale == kCotMixedFloat ? OrthoScale() : flCotationViewScale), "uech");
    return plat::MenuItemCount(m);
}

int Cotation_Main_LocateThisScaleValue(float scale)
{
    if (scale == kCotMixedFloat)
        return 21;
    // Compared by denominator, with the fraction cut off: a scale of 0.3 looks for the entry
    // nearest to 3. At equal distance the earlier entry wins. The mixed value has been answered
    // before this line, so it never enters the division.
    const long n = long(1.0f / scale);
    int best = 0;
    for (int i = 1; i < 21; ++i)
        if (std::labs(n - long(tabEchelle[i])) < std::labs(n - long(tabEchelle[best])))
            best = i;
    return best;
}

void Cotation_Main_ChooseScale(int s)
{
    float v;
    if (s >= 0 && s < 21)
        v = 1.0f / float(tabEchelle[s]);
    else if (s == 21)
        v = kCotMixedFloat;
    else
        v = OrthoScale();
    SetScale(v, true);
    Cotation_Main_SetViewScaleComboBoxText();
    Cotation_Main_SyncDimScaleCombos();
    Redraw();
}

bool Cotation_Main_ComboNotify(const CTRLNOTIFY& n)
{
    switch (n.code) {
        case XCN_COMBOSELECT: {
            const int v = int(n.value);
            // Items count from 1, so a smaller value is no choice. The message still counts as
            // handled.
            if (v < 1)
                return true;
            const int s = v - 1;
            XControl_ShowComboValue(kComboMenuDimScales, v);
            // The same three cases as in Cotation_Main_ChooseScale, after the change from item
            // number to position.
            SetScale(s < 21 ? 1.0f / float(tabEchelle[s]) : s == 21 ? kCotMixedFloat : OrthoScale(), true);
            Cotation_Main_SetViewScaleComboBoxText();
            Redraw();
            return true;
        }
        case XCN_COMBOSETVALUE: {
            // 'aech': the last item, the value the scale has.
            plat::Menu* m = plat::NewMenu();
            // The menu is built only to learn how many items it has and is disposed at once. That
            // number is the item to show for 'aech'.
            const int count = m ? Cotation_Main_BuildMenu(m) : 0;
            if (m)
                plat::DisposeMenu(m);
            XControl_ShowComboValue(kComboMenuDimScales,
                                    n.value == intptr_t(plat::FourCC("aech")) ? count : int(n.value));
            return true;
        }
        // These messages are acknowledged so that nobody else treats them; there is nothing to do
        // for them here.
        case XCN_COMBOREFILL:
        case XCN_COMBOCREATE:
        case XCN_COMBOMEASURE:
            return true;
        default:
            return false;
    }
}

void Cotation_OnWheelMove(int d, int item)
{
    // The branches below are tested in order and the first match wins. The changes are made on the
    // controls directly, with d subtracted throughout, so a negative d raises a value.
    auto in = [item](std::initializer_list<int> items) { return std::find(items.begin(), items.end(), item) != items.end(); };
    // A field's number stepped by `step` notches, a result not above the floor replaced by `low`.
    auto field = [](int at, double step, double floor, double low, int decimals) {
        ControlRef c = Cotation_Item(at);
        double v = 0;
        if (!c || !Edit_GetFloat(c, -1, &v, 0, 0))
            return 0.0;
        v -= step;
        // A size at 1 stepped by 1 reaches the floor 0 and is set back to 1, so a field with a
        // floor cannot go to 0 or below.
        if (v <= floor)
            v = low;
        Edit_SetFloatCtrl(c, float(v), 0, decimals);
        return v;
    };
    // A floor that no value reaches, for the fields that may turn negative.
    constexpr double kNone = -1e300;
    if (in({7, 22, 23, 44, 111})) {
        Select(item, std::max(0, Selection(item) - d));
    } else if (item == 26) {
        ControlRef c = Cotation_Item(26);
        double v = 0;
        // The number of decimals is rounded to a whole one and kept between 0 and 6.
        if (c && Edit_GetFloat(c, -1, &v, 0, 0))
            Edit_SetFloatCtrl(c, float(std::clamp(int(std::lround(v)) - d, 0, 6)), 0, 0);
    } else if (in({8, 9, 46, 47})) {
        // The wheel over the list of sizes, 9 or 47, steps the field that belongs to it, as a
        // choice in the list would fill it.
        field(item <= 9 ? 8 : 46, d, 0, 1, 0);
    } else if (IsLinePopup(item) || IsLineSwatch(item)) {
        const int popup = IsLinePopup(item) ? item : item - 1;
        // The wheel stops at position 1, "Solid", so it never selects the blank entry. The swatch
        // gets position - 1, the same rule as in Cotation_Lines_OnCommand.
        const int s = std::max(1, Selection(popup) - d);
        Select(popup, s);
        SetProperty(popup + 1, kLTYP, s - 1);
    } else if (IsEndPopup(item) || IsEndPopup(item - 1)) {
        const int popup = IsEndPopup(item) ? item : item - 1;
        // Here the position is the mark itself, kept from 1 to 16, so the wheel does not reach the
        // blank entry.
        const int s = std::clamp(Selection(popup) - d, 1, 16);
        Select(popup, s);
        SetProperty(popup + 1, kWTYP, s);
    } else if (in({55, 82, 107, 112, 122, 147, 175, 206})) {
        // Widths move by 0.1. A result of 0 or less goes back to 1, so 0.05 stepped down once
        // becomes 1.
        field(item, 0.1 * d, 0, 1, 2);
    } else if (in({64, 67, 70, 73, 76, 85, 94, 132, 135, 138, 141, 182})) {
        const double v = field(item, d, 0, 1, -1);
        // The arrows have the next number and must hold the same value, or their next click would
        // start from the old one.
        SetValue(item + 1, int(v));
    } else if (in({65, 68, 71, 74, 77, 86, 95, 133, 136, 139, 142, 183})) {
        ControlRef c = Cotation_Item(item);
        if (!c)
            return;
        int lo = 0, hi = 0;
        plat::GetControlMinMax(c, &lo, &hi);
        // Angles move by 1 and lengths by 50, so 350 goes to 300 for one step. The result is kept
        // within the limits set when the swatches were installed, and the field then takes it
        // over.
        const int step = (item == 74 || item == 139) ? 1 : 50;
        SetValue(item, std::clamp(Value(item) - d * step, lo, hi));
        Arrows(item);
    } else if (in({15, 115, 151, 197})) {
        field(item, 0.5 * d, kNone, 0, 2);
    } else if (in({118, 198})) {
        field(item, 0.01 * d, 0, 0.01, 2);
    } else if (item == 1) {
        Select(1, std::max(0, Selection(1) - d));
        HWND w = hwndCotationDialogRef;
        // Follows the handler of item 1: new layout, then units that suit the type, then the style
        // pop-up at its first entry.
        Cotation_Main_SetSize(w, 1);
        const int t = Cotation_GetCurrentType();
        if (t == 8 || t == 12) {
            if (!AngularUnit(Selection(22)))
                Select(22, 9);
            if (!AngularUnit(Selection(23)))
                Select(23, 11);
        } else {
            // Unlike a choice made by hand, the wheel gives linear types the document's unit and
            // position 7 each time, without looking at the units last used.
            Select(22, iWorldUnitCode);
            Select(23, 7);
        }
        XToolBar_AllRedraw();
        Select(189, 0);
    } else if (item == 2) {
        // The nearest standard scale, stepped; past either end it starts again from 1:1.
        int i = 0;
        // A scale of 0 or a mixed one has no nearest entry, so the index stays 0 and the first
        // standard scale is taken.
        if (flCotationViewScale != 0 && flCotationViewScale != kCotMixedFloat) {
            const double v = flCotationViewScale;
            // Nearness is measured between the scales themselves, not their denominators as in
            // Cotation_Main_LocateThisScaleValue.
            for (int k = 1; k < 21; ++k)
                if (std::fabs(1.0 / tabEchelle[k] - v) < std::fabs(1.0 / tabEchelle[i] - v))
                    i = k;
            i -= d;
            if (i < 0 || i >= 21)
                i = 0;
        }
        flCotationViewScale = 1.0f / float(tabEchelle[i]);
        Cotation_Main_SetViewScaleComboBoxText();
        Redraw();
    } else {
        // An item without a wheel action ends here, with no refresh, since nothing has changed.
        return;
    }
    Cotation_AfterChange();
}
