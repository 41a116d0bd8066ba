/*
 * Keeps the drawing grid's settings in globals and copies them to and from a flat byte record,
 * which is also the working copy the grid dialog edits. The dialog's functions share their state
 * through g_grid, set for the length of Grille_DialogMain. Controls are filled from the record;
 * text fields are read back on OK or a change of panel, while check boxes and colour swatches
 * write to it at once. The record may therefore have changed even after Cancel, and the globals
 * must be refreshed from it only when the result is 1. The same fitting code serves the globals
 * and the dialog's fields.
 */
#include "panels/grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "model/model.h"
#include "panels/aidenum.h"
#include "panels/palette.h"
#include "platform/userpanes.h"
#include "view/extrema.h"
#include "viewpoints/pov.h"
#include "windowing/colorctl.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/gdi.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

// The starting grid is centred on the origin: from -10, a size of 20 reaches +10 on each axis.
float flGridOrg[3] = {-10.0f, -10.0f, -10.0f};
float flGridSize[3] = {20.0f, 20.0f, 20.0f};
float flThirdCote[3] = {0.0f, 0.0f, 0.0f};
unsigned char bUsePolarGrid = 0;
float flGridRadius = 20.0f;
float flGridAngle = 10.0f, flGridAngleShift = 0.0f, flGridAngleStart = 0.0f, flGridAngleEnd = 360.0f;
unsigned char bGridVisible = 1;
unsigned char bGridSVisible = 1;
unsigned char bCursOnGrid = 0;
unsigned char b3Grid = 0;
unsigned char b3GridAutoChange = 0;
RGBColor GridRGBColor = {0xAAAA, 0xBBBB, 0xFFFF};
RGBColor GridRGBSColor = {0xDDDD, 0xE3E3, 0xFFFF};

namespace {

// The flag bytes at 152 to 158, in order.
unsigned char* const kFlags[7] = {&bGridVisible, &bGridSVisible, &bCursOnGrid, &b3Grid,
                                  &b3GridAutoChange, &bAxe2DVisible, &bUsePolarGrid};

// A colour takes six bytes, red, green and blue as 16-bit words. They go through memcpy because a
// byte array promises no alignment for wider types.
void PutColour(uint8_t* p, const RGBColor& c)
{
    const uint16_t v[3] = {c.red, c.green, c.blue};
    std::memcpy(p, v, 6);
}

RGBColor GetColour(const uint8_t* p)
{
    uint16_t v[3];
    std::memcpy(v, p, 6);
    return RGBColor{v[0], v[1], v[2]};
}

// Widening a float to a double is exact, so a finite value written here and read by GetDoubles
// comes back as the same float.
void PutDoubles(uint8_t* p, const float* values, int n)
{
    for (int i = 0; i < n; ++i) {
        const double d = values[i];
        std::memcpy(p + 8 * i, &d, 8);
    }
}

void GetDoubles(const uint8_t* p, float* values, int n)
{
    for (int i = 0; i < n; ++i) {
        double d;
        std::memcpy(&d, p + 8 * i, 8);
        values[i] = float(d);
    }
}

}  // namespace

void Grille_GlobalsToGRID(uint8_t r[kGridRecordSize])
{
    // Bytes 30, 31, 159 and 200 to 215 hold no setting. Clearing the whole record first gives them
    // a fixed value instead of whatever the caller's buffer held.
    std::memset(r, 0, kGridRecordSize);
    PutColour(r + 0, GridRGBColor);
    PutColour(r + 6, GridRGBSColor);
    for (int k = 0; k < 3; ++k)
        PutColour(r + 12 + 6 * k, AxisRGBColor[k]);
    PutDoubles(r + 32, flGridStep, 3);
    for (int k = 0; k < 3; ++k) {
        const double d = iGridSRatio[k];  // whole numbers, exactly
        std::memcpy(r + 56 + 8 * k, &d, 8);
    }
    PutDoubles(r + 80, flThirdCote, 3);
    PutDoubles(r + 104, flGridOrg, 3);
    PutDoubles(r + 128, flGridSize, 3);
    for (int k = 0; k < 7; ++k)
        r[152 + k] = *kFlags[k];
    // The order here is the order of the doubles from 160 on; Grille_GRIDtoGlobals and fieldOffset
    // rely on the same one.
    const float polar[5] = {flGridRadius, flGridAngle, flGridAngleShift, flGridAngleStart, flGridAngleEnd};
    PutDoubles(r + 160, polar, 5);
}

// Expects memory order. Apart from the ratios, values are taken as they stand, so a record from
// outside goes through Grille_RecordIsSound first.
void Grille_GRIDtoGlobals(const uint8_t r[kGridRecordSize])
{
    GridRGBColor = GetColour(r + 0);
    GridRGBSColor = GetColour(r + 6);
    for (int k = 0; k < 3; ++k)
        AxisRGBColor[k] = GetColour(r + 12 + 6 * k);
    GetDoubles(r + 32, flGridStep, 3);
    // A stored ratio of 2.9 becomes 2, and 0 or -5 becomes 1. The range test comes before the cast
    // because converting a double that does not fit an int32_t is undefined.
    for (int k = 0; k < 3; ++k) {
        double d;
        std::memcpy(&d, r + 56 + 8 * k, 8);
        // Truncated toward zero; a value no 32-bit ratio can hold (or not a number) leaves the ratio as it is.
        // At least one division: the sub-grid step is the step divided by it.
        if (d > -2147483648.0 && d < 2147483648.0)
            iGridSRatio[k] = std::max(int32_t(1), int32_t(d));
    }
    GetDoubles(r + 80, flThirdCote, 3);
    GetDoubles(r + 104, flGridOrg, 3);
    GetDoubles(r + 128, flGridSize, 3);
    for (int k = 0; k < 7; ++k)
        *kFlags[k] = r[152 + k];
    float polar[5];
    GetDoubles(r + 160, polar, 5);
    flGridRadius = polar[0];
    flGridAngle = polar[1];
    flGridAngleShift = polar[2];
    flGridAngleStart = polar[3];
    flGridAngleEnd = polar[4];
}

bool Grille_RecordIsSound(const uint8_t r[kGridRecordSize])
{
    for (int at = 32; at < 200; at += 8) {
        // The flags at 152 to 158 are single bytes, and read as a double they could look like
        // anything. The walk goes from the last size at 144 straight to the radius at 160 and ends
        // with the double at 192.
        if (at == 152)
            at = 160;  // the flag bytes
        double d;
        std::memcpy(&d, r + at, 8);
        if (!std::isfinite(d))
            return false;
    }
    return true;
}

// Reversing bytes undoes itself, so a second call restores the record. Grille_RecordIsSound and
// Grille_GRIDtoGlobals read memory order, so a converted record must be swapped back before either
// sees it.
uint8_t* Grille_ConvertEndian(uint8_t r[kGridRecordSize])
{
    for (int at = 0; at < 12; at += 2)
        std::swap(r[at], r[at + 1]);
    auto swap8 = [r](int at) { std::reverse(r + at, r + at + 8); };
    for (int at = 32; at < 152; at += 8)
        swap8(at);
    for (int at = 160; at < 200; at += 8)
        swap8(at);
    return r;
}

// ---- Fitting and the standard grid.

namespace {

struct Extent {
    bool empty;
    float mn[3], mx[3];
};

Extent modelExtent() {
    // The box is copied even when the scope is empty, because the fit button then uses it as the
    // grid's area.
    MODELEXTREMA e{};
    Extent r{};
    r.empty = !Model_CalculGroupExtrema(&e);
    r.mn[0] = e.xMin, r.mn[1] = e.yMin, r.mn[2] = e.zMin;
    r.mx[0] = e.xMax, r.mx[1] = e.yMax, r.mx[2] = e.zMax;
    return r;
}

// The fitted grid: origin, size, step per axis and the three levels, as the fit button and Grille_WorldAuto give
// them (the 3D grid starts at the minimum corner with 20 % room; the flat grid is widened by 10 % on each side).
struct Fit {
    float org[3], size[3], step[3], third[3];
};

// `button`: the fit button, which takes an empty scope's box (the grid area of the view) as it is.
Fit fitTo(const Extent& x, bool threeD, bool button) {
    // For an axis running from 0 to 100, the 3D fit gives origin 0, size 120 and step 6. The flat
    // fit gives origin -10, size 120 and step 6.
    Fit f{};
    for (int a = 0; a < 3; ++a) {
        if (threeD) {
            const float ext = x.empty ? 0 : x.mx[a] - x.mn[a];
            f.org[a] = x.empty ? 0 : x.mn[a];
            // The lower bound of 1 keeps the step positive when the model is flat along this axis
            // or the scope is empty.
            f.step[a] = std::max(0.06f * ext, 1.0f);
            f.size[a] = 1.2f * ext;
            continue;
        }
        // This range stays in force for an empty scope outside the button: origin -10, size 20,
        // step 1.
        float lo = -10, hi = 10;
        if (x.empty && button) {
            lo = x.mn[a], hi = x.mx[a];
        } else if (!x.empty) {
            const float ext = x.mx[a] - x.mn[a];
            lo = x.mn[a] - 0.1f * ext;
            hi = x.mx[a] + 0.1f * ext;
        }
        f.org[a] = lo;
        f.size[a] = hi - lo;
        // Flat steps are whole numbers: a size of 50 gives 2.5, cut to 2. Anything that would fall
        // below 1 becomes 1, so the step is never zero.
        const float s = std::trunc(0.05f * f.size[a]);
        f.step[a] = s > 1 ? s : 1;
    }
    // Each plane's depth is the model's minimum on the axis perpendicular to it: Z for XY, X for
    // YZ, Y for XZ.
    f.third[0] = x.empty ? 0 : x.mn[2];
    f.third[1] = x.empty ? 0 : x.mn[0];
    f.third[2] = x.empty ? 0 : x.mn[1];
    return f;
}

}  // namespace

void Grille_WorldAuto() {
    // Only a flag of exactly 1 selects the 3D fit; any other value gives the flat one.
    const Fit f = fitTo(modelExtent(), b3Grid == 1, false);
    for (int a = 0; a < 3; ++a) {
        flGridOrg[a] = f.org[a];
        flGridSize[a] = f.size[a];
        flGridStep[a] = f.step[a];
        flThirdCote[a] = f.third[a];
    }
}

void Grille_SetStandardGrid(int32_t code) {
    float size = 0, step = 0;
    // Each size listed is twenty of its steps, for example 1000 / 50 or 30 / 1.5. Codes that are
    // not listed leave size at 0, which leads to the second branch below.
    switch (code) {
        case 0: size = 1000, step = 50; break;
        case 1: size = 100, step = 5; break;
        case 2: case 3: case 4: case 5: case 6: size = 10, step = 0.5f; break;
        case 7: size = 30, step = 1.5f; break;
        case 8: size = 50, step = 2.5f; break;
        default: break;
    }
    if (size > 0) {
        for (int a = 0; a < 3; ++a) flGridSize[a] = size, flGridStep[a] = step, flGridOrg[a] = -0.5f * size;
        flGridRadius = 0.5f * size;
    } else {
        // An unlisted code keeps the present extents and centres the grid on them. All three axes
        // take their step from the X size, so an X size of 200 gives a step of 10 on each.
        for (int a = 0; a < 3; ++a) flGridStep[a] = 0.05f * flGridSize[0], flGridOrg[a] = -0.5f * flGridSize[a];
        flGridRadius = 0.5f * flGridSize[0];
    }
    for (int a = 0; a < 3; ++a) iGridSRatio[a] = 2, flThirdCote[a] = 0;
    flGridAngle = 10;
    flGridAngleShift = flGridAngleStart = 0;
    flGridAngleEnd = 360;
    bUsePolarGrid = 0;
    bAxe2DVisible = 1;
    bGridVisible = 1;
}

// ---- The grid dialog.

namespace {

// The state of one open dialog. It lives on the stack of Grille_DialogMain and does not own `rec`,
// which is the caller's buffer.
struct GridDialog {
    uint8_t* rec = nullptr;
    HWND dialog = nullptr;
    int panel = 1;
    bool ended = false;  // OK or Cancel has ended the modal loop
};
// Null while no dialog is open. The control and event callbacks test it first, since they receive
// no state of their own.
GridDialog* g_grid = nullptr;

// Item 3 is the tab control; its value is the number of the panel to show.
constexpr int kBaseItems = 3;

double getD(int at) {
    double d;
    std::memcpy(&d, g_grid->rec + at, 8);
    return d;
}
void setD(int at, double d) { std::memcpy(g_grid->rec + at, &d, 8); }

// The record offset of each numeric field of a panel, and of each colour swatch of panel 1.
int fieldOffset(int panel, int item) {
    // The two panels reuse item numbers, so the panel has to be known: item 6 is the X step at 32
    // on panel 1 and the radius at 160 on panel 2.
    if (panel == 2) {
        switch (item) {
            case 6: return 160;
            case 8: return 168;
            case 10: return 176;
            case 14: return 184;
            case 15: return 192;
            default: return -1;
        }
    }
    if (item >= 6 && item <= 8) return 32 + 8 * (item - 6);
    if (item >= 11 && item <= 13) return 56 + 8 * (item - 11);
    // Six fields in a row cover origin and then size: item 33 is the X origin at 104, and item 37
    // gives 104 + 8 * 4 = 136, the Y size.
    if (item >= 33 && item <= 38) return 104 + 8 * (item - 33);
    if (item >= 39 && item <= 41) return 80 + 8 * (item - 39);
    return -1;
}
int swatchOffset(int item) {
    switch (item) {
        case 5: return 0;
        case 10: return 6;
        case 48: return 12;
        case 49: return 18;
        case 50: return 24;
        default: return -1;
    }
}
// The items do not follow the order of the flag bytes: 52 maps to 155 and 53 to 154. The answer -1
// also tells onCommand that an item is not a check box of this panel.
int checkOffset(int panel, int item) {
    if (panel == 2) return item == 4 ? 158 : -1;
    switch (item) {
        case 4: return 152;
        case 9: return 153;
        case 52: return 155;
        case 53: return 154;
        case 54: return 156;
        case 55: return 157;
        default: return -1;
    }
}

RGBColor swatchColour(int at) {
    uint16_t v[3];
    std::memcpy(v, g_grid->rec + at, 6);
    return RGBColor{v[0], v[1], v[2]};
}

// A field shows its value from its first character (a long value would otherwise show only its end); the
// divisions are whole numbers.
void setField(int item, double value) {
    const bool ratio = g_grid->panel == 1 && item >= 11 && item <= 13;
    Edit_SetFloat(g_grid->dialog, item, float(value), ratio ? 0 : 1, ratio ? 0 : 8);
    if (ControlRef c = GETDITEM(g_grid->dialog, item)) plat::SetControlSelection(c, 0, 0);
}

// Reads a numeric field into the record; false (with the feedback) when it does not read.
bool readField(int item) {
    // The record is written only at the end, after every test, so a refused field leaves its
    // former value there.
    double d = 0;
    if (!Edit_GetFloat(g_grid->dialog, item, &d, 1, 1)) return false;
    const int at = fieldOffset(g_grid->panel, item);
    // An entry of 2.7 is stored as 2, and 0 or a negative number as 1.
    if (g_grid->panel == 1 && item >= 11 && item <= 13) d = std::max(1.0, std::trunc(d));  // at least one division
    // Written as a negation so that a value that is not a number is refused as well.
    if (g_grid->panel == 1 && item >= 6 && item <= 8 && !(d > 0)) {
        // A step must be a positive length: the grid and its snapping divide by it.
        Sound(1);
        UTIL_ShakeWindow(g_grid->dialog);
        return false;
    }
    setD(at, d);
    return true;
}

// Reads the shown panel back. `stopAtFirst`: the first bad step, ratio or level keeps the dialog (OK); otherwise
// every field is read. Answers false when such a field was bad.
bool readPanel(bool stopAtFirst) {
    bool ok = true;
    if (g_grid->panel == 2) {
        for (int item : {6, 8, 10, 14, 15})
            if (!readField(item)) {
                ok = false;
                if (stopAtFirst) return false;
            }
        return ok;
    }
    // The steps are read before the sizes because the loop below compares each size with its step
    // in the record.
    for (int item : {6, 7, 8, 11, 12, 13, 39, 40, 41})
        if (!readField(item)) {
            ok = false;
            if (stopAtFirst) return false;
        }
    // Origin and size per axis; a size is at least the step of its axis. A bad field ends this reading.
    for (int a = 0; a < 3; ++a) {
        // Stopping here leaves the remaining origins and sizes as the record had them and does not
        // change the answer.
        if (!readField(33 + a)) break;
        if (!readField(36 + a)) break;
        // A size of -50 is stored as 50; a size of 3 with a step of 5 is raised to 5.
        setD(128 + 8 * a, std::max(std::fabs(getD(128 + 8 * a)), getD(32 + 8 * a)));
    }
    return ok;
}

void paintSwatch(plat::Control* c, plat::Context* ctx, void*) {
    if (!g_grid) return;
    // One painter serves all the swatches: the control's item number leads to the offset of its
    // colour in the record.
    const int at = swatchOffset(GETDITEMFROMCONTROL(g_grid->dialog, c));
    if (at < 0) return;
    plat::Rect b = plat::GetControlBounds(c);
    const double w = b.width(), h = b.height();
    plat::SetFillColour(ctx, ColourOfRGB(swatchColour(at)));
    plat::FillRect(ctx, {0, 0, w, h});
    plat::SetStrokeColour(ctx, {0, 0, 0, 1});
    plat::SetLineWidth(ctx, 2);
    plat::StrokeRect(ctx, {1, 1, w - 1, h - 1});
    plat::SetStrokeColour(ctx, {1, 1, 1, 1});
    plat::SetLineWidth(ctx, 1);
    plat::BeginPath(ctx);
    plat::MoveTo(ctx, w - 3, 2.5);
    plat::LineTo(ctx, 2.5, 2.5);
    plat::LineTo(ctx, 2.5, h - 2);
    plat::StrokePath(ctx);
}

// The left half of a swatch opens the colour picker and the right half the palette; moving over it
// sets a different cursor for each half. Leaving either without a choice returns before the record
// is touched.
void swatchMouse(plat::Control* c, plat::PaneMouse kind, plat::PointF where, uint32_t button, uint32_t modifiers,
                 void*) {
    if (!g_grid || kind != plat::PaneMouse::Down) {
        if (g_grid && kind == plat::PaneMouse::Moved)
            SetCursor(GetCCursor(where.x < plat::GetControlBounds(c).width() / 2.0 ? 129 : 140));
        return;
    }
    const int item = GETDITEMFROMCONTROL(g_grid->dialog, c);
    const int at = swatchOffset(item);
    if (at < 0) return;
    RGBColor colour = swatchColour(at);
    if (where.x < plat::GetControlBounds(c).width() / 2.0) {
        if (UTIL_PickSomeColor(&colour, nullptr, nullptr) != 0) return;
    } else {
        // The Control key or mouse button 2 or 3 asks for the other form of the palette.
        const bool large = (modifiers & plat::kModControl) || button == 2 || button == 3;
        const PALETTEENTRY* palette = hPalette ? hPalette : peMillion;
        const int index = Palette_Display(g_grid->dialog, large ? 1 : 0, palette,
                                          Palette_GetNearestPaletteIndex(palette, &colour), 0, nullptr);
        if (index < 0) return;
        colour = PALETTEINDEX(index);
    }
    const uint16_t v[3] = {colour.red, colour.green, colour.blue};
    // Only the record changes here. The new colour reaches the globals with the rest, after OK.
    std::memcpy(g_grid->rec + at, v, 6);
    plat::InvalidateControl(c);
}

void showPanel(int panel) {
    GridDialog& d = *g_grid;
    // Set before any field is filled, because setField looks at the current panel to decide how to
    // format items 11 to 13.
    d.panel = panel;
    UTIL_TabPanelShow(d.dialog, kBaseItems, 146, panel);
    const uint8_t* r = d.rec;
    if (panel == 2) {
        Button_SetCheck(d.dialog, 4, r[158] == 1);
        for (int item : {6, 8, 10, 14, 15}) setField(item, getD(fieldOffset(2, item)));
    } else {
        for (int item : {4, 9, 52, 53, 54, 55}) Button_SetCheck(d.dialog, item, r[checkOffset(1, item)] == 1);
        // The range has gaps, such as 9, 10 and 14 to 32; fieldOffset answers -1 for those and
        // they are skipped.
        for (int item = 6; item <= 41; ++item)
            if (fieldOffset(1, item) >= 0) setField(item, getD(fieldOffset(1, item)));
        for (int item : {5, 10, 48, 49, 50})
            if (ControlRef c = GETDITEM(d.dialog, item)) plat::SetUserPaneProcs(c, paintSwatch, swatchMouse, nullptr);
    }
}

// The fit button: the fitted values into the fields only.
void fitFields() {
    // Uses the 3D flag as currently ticked in the dialog, not the global b3Grid. The record
    // receives these numbers only when the panel is next read back.
    const Fit f = fitTo(modelExtent(), g_grid->rec[155] == 1, true);
    for (int a = 0; a < 3; ++a) {
        setField(33 + a, f.org[a]);
        setField(36 + a, f.size[a]);
        setField(6 + a, f.step[a]);
        setField(39 + a, f.third[a]);
    }
}

// The density check on OK: fewer than 2 or more than 1000 steps along an axis asks once; OK makes every failing
// step a tenth of its size, Cancel keeps the dialog. False: keep the dialog open.
bool densityChecked() {
    // Runs after readPanel has succeeded on panel 1, which guarantees positive steps for the
    // division.
    bool asked = false;
    for (int a = 0; a < 3; ++a) {
        const double size = getD(128 + 8 * a), step = getD(32 + 8 * a);
        // A size of 20 with a step of 15 counts 1 and gets a step of 2; a size of 5000 with a step
        // of 1 counts 5000 and gets 500.
        const double n = std::trunc(size / step);
        if (n >= 2 && n <= 1000) continue;
        if (!asked) {
            asked = true;
            // The question comes before the first correction, so Cancel leaves every step as it
            // was typed.
            if (MessageBox(g_grid->dialog, LS(152), LS(7), MB_TWOBUTTONS) != 1) return false;
        }
        setD(32 + 8 * a, 0.1 * size);
    }
    return true;
}

void onCommand(int item) {
    GridDialog& d = *g_grid;
    // Once the loop has been told to end, later hits and deferred messages must not alter the
    // record or end it twice.
    if (d.ended) return;
    if (item == 1) {
        if (!readPanel(true)) return;
        if (d.panel == 1 && !densityChecked()) return;
        d.ended = true;
        UTIL_EndModalDialog(d.dialog, 1);
        return;
    }
    if (item == 2) {
        d.ended = true;
        UTIL_EndModalDialog(d.dialog, 2);
        return;
    }
    if (item == kBaseItems) {
        const int chosen = plat::GetControlValue(GETDITEM(d.dialog, kBaseItems));
        if (chosen == d.panel || chosen < 1 || chosen > 2) return;
        // The panel being left is read first, or its typed values would be lost when the other one
        // is shown. A refused field on panel 1 puts the tab back to 1; panel 2 can be left
        // regardless, its refused fields keeping their former values.
        if (!readPanel(false) && d.panel == 1) {
            plat::SetControlValue(GETDITEM(d.dialog, kBaseItems), 1);
            plat::InvalidateWindow(d.dialog);
            return;
        }
        showPanel(chosen);
        return;
    }
    if (const int at = checkOffset(d.panel, item); at >= 0) {
        // Any nonzero flag turns to 0 and 0 turns to 1, although only a value of 1 is shown as
        // ticked.
        d.rec[at] = d.rec[at] == 0 ? 1 : 0;
        Button_SetCheck(d.dialog, item, d.rec[at] == 1);
        return;
    }
    if (d.panel != 1) return;
    if (item >= 42 && item <= 44) {
        // The coordinates of clic[0] are reordered to match the depth fields: Z for XY, X for YZ,
        // Y for XZ.
        const float v[3] = {clic[0].z, clic[0].x, clic[0].y};
        setField(39 + (item - 42), v[item - 42]);
    } else if (item == 45) {
        fitFields();
    }
}

plat::OSStatus gridHandler(plat::HandlerCall*, plat::Event& e, void*) {
    if (!g_grid) return plat::eventNotHandledErr;
    // The second half of a tab hit: p1 carries the item number that was posted below.
    if (e.eventClass() == kEventClassNTFY && e.eventKind() == kNTFY_Deferred) {
        onCommand(int(GetMessageParams(e).p1));
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassControl) {
        uint64_t ref = e.value<uint64_t>(plat::kParamControlRef);
        const int item = GETDITEMFROMCONTROL(g_grid->dialog, reinterpret_cast<ControlRef>(uintptr_t(ref)));
        if (item < 1) return plat::eventNotHandledErr;
        // The tab control changes its panel after its hit: the switch is read once it has.
        if (item == kBaseItems) ForwardMessage(g_grid->dialog, kEventClassNTFY, kNTFY_Deferred, uint32_t(item), 0, 0);
        else onCommand(item);
        return plat::noErr;
    }
    return plat::eventNotHandledErr;
}

}  // namespace

int Grille_DialogPanel() { return g_grid ? g_grid->panel : 0; }
HWND Grille_DialogWindow() { return g_grid && !g_grid->ended ? g_grid->dialog : nullptr; }

int Grille_DialogMain(uint8_t record[kGridRecordSize]) {
    HWND dialog = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Grid", "Grid", &dialog)) {
        Sound(1);
        return 2;
    }
    GridDialog state;
    state.rec = record;
    state.dialog = dialog;
    // The previous pointer is kept and put back, so a dialog opened while another is running does
    // not cut off the first one's state.
    GridDialog* outer = g_grid;
    g_grid = &state;
    // The controls are filled before the handler is installed, so this first filling cannot reach
    // onCommand.
    showPanel(record[158] == 1 ? 2 : 1);
    if (hwndDraw) CenterDialog(dialog, hwndDraw);
    plat::HandlerRef h = plat::InstallEventHandler(
        plat::GetWindowEventTarget(dialog),
        {{plat::kEventClassControl, plat::kEventControlHit}, {kEventClassNTFY, kNTFY_Deferred}}, gridHandler, nullptr);
    const int result = UTIL_ShowModalDialog(dialog, true);
    plat::RemoveEventHandler(h);
    // Restored before the window closes, since `state` ends with this function. When no outer
    // dialog exists this is null, and a swatch painted during closing returns at once.
    g_grid = outer;
    UTIL_CloseModalDialog(dialog, true);
    return result == 1 ? 1 : 2;
}

void Grille_RunDialog() {
    uint8_t record[kGridRecordSize];
    // The dialog works on this local copy, so leaving on any result but 1 discards every edit.
    Grille_GlobalsToGRID(record);
    if (Grille_DialogMain(record) != 1) return;
    Grille_GRIDtoGlobals(record);
    AideNum_SetFieldsColors();
    // The current point of view holds its own copy of the grid's visibility in bit 25, which has
    // to follow the global.
    if (pCurPov) {
        if (bGridVisible) pCurPov->dwFlags |= 1u << 25;
        else pCurPov->dwFlags &= ~(1u << 25);
    }
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
}
