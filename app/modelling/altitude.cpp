/*
 * Colours facets by height: a shared gradient record splits an altitude range into bands, and a
 * facet takes the palette colour of the band its barycentre falls in. The range comes from the
 * selected nodes or from the caller, is spread evenly over the steps in use, then goes through a
 * modal dialog that edits the record in place; any result but OK puts the earlier record back.
 * Painting is a separate call that only reads the record. The steps in use fill the front of the
 * array, while the upper bound sits in the last slot whatever the count.
 */
#include "modelling/altitude.h"

#include <cstdio>
#include <cstring>

#include "dimensions/cotsel.h"
#include "drawing/drawwin.h"
#include "model/facet.h"
#include "model/layer.h"
#include "modelling/dialogrun.h"
#include "panels/palette.h"
#include "platform/userpanes.h"
#include "view/selection.h"
#include "view/undo.h"
#include "windowing/editfield.h"

// Filled during static initialisation, so a static initialiser in another source file must not
// count on finding the defaults here yet.
MOUNTAINDEF MountainDef = [] {
    MOUNTAINDEF m;
    Mountain_Defaults(&m);
    return m;
}();

void Mountain_Defaults(MOUNTAINDEF* m)
{
    std::memset(m, 0, sizeof *m);
    m->minimum = 0, m->maximum = 1000, m->range = 1000;
    m->count = 9;
    const struct {
        float altitude;
        int32_t colour;
        const char* name;
    } steps[9] = {{-1000, 0, "Abysse"}, {-100, 9, "Water"},  {0, 4, "Sand"},    {500, 6, "Grass"}, {700, 116, "Trees"},
                  {1000, 5, "Pasture"}, {2000, 14, "Rocks"}, {2500, 1, "Ice"}, {4000, 1, "Snow"}};
    for (int i = 0; i < 9; ++i) {
        m->steps[i].altitude = steps[i].altitude;
        m->steps[i].colour = steps[i].colour;
        // One byte is held back and the record was zeroed first, so the name ends in a zero
        // whatever its length.
        std::strncpy(m->steps[i].name, steps[i].name, sizeof m->steps[i].name - 1);
    }
}

// Works on a copy, so the caller's record keeps its control slots while the stored bytes hold
// zeros there. The whole record is written, so the buffer needs sizeof(MOUNTAINDEF) bytes.
void Mountain_Store(const MOUNTAINDEF& m, uint8_t stored[sizeof(MOUNTAINDEF)])
{
    MOUNTAINDEF copy = m;
    copy.swatchProc = copy.gradeProc = 0;
    for (MOUNTAINSTEP& s : copy.steps)
        s.swatchControl = s.fieldControl = 0;
    std::memcpy(stored, &copy, sizeof copy);
}

int Mountain_Load(MOUNTAINDEF* m, const uint8_t* stored, int size)
{
    if (!stored || size != int(sizeof(MOUNTAINDEF)))
        return 0;
    // Read into a local first: a refused record leaves the caller's one untouched. Copying the
    // bytes also asks no alignment of the stored block.
    MOUNTAINDEF read;
    std::memcpy(&read, stored, sizeof read);
    if (read.count < 2 || read.count > 9)
        return 0;
    // A stored name that fills its whole array would have no terminator, so the last byte is
    // forced to zero.
    for (MOUNTAINSTEP& s : read.steps)
        s.name[sizeof s.name - 1] = 0;
    *m = read;
    return 1;
}

// Each band includes its lower bound and excludes its upper one. With count 4, steps at 0, 100 and
// 200 and a maximum of 300, z = 100 gives step 1's colour, z = 300 gives step 2's and z = 301
// gives -1. Step 8's colour is never returned, since the top band is at most step 7.
int Mountain_BandColour(const MOUNTAINDEF& m, float z)
{
    const int n = m.count < 2 ? 2 : m.count > 9 ? 9 : m.count;
    for (int i = 0; i + 1 < n; ++i) {
        // The top band holds the maximum itself: the highest facets of a gradient spread over them are coloured
        // too, and a flat selection takes the top band's colour.
        const bool last = i + 2 == n;
        const float top = last ? m.maximum : m.steps[i + 1].altitude;
        if (m.steps[i].altitude <= z && (z < top || (last && z == top)))
            return m.steps[i].colour;
    }
    return -1;
}

void AltitudeColorizer_ColorizeFacetSelection(MOUNTAINDEF* m)
{
    // Old selections go first, so that the facets painted are those derived from the selected
    // nodes and not ones picked earlier.
    Facet_SelectionFree(nullptr);
    Cotation_SelectionFree(nullptr);
    Facet_CreateSelectionWithNodeSelection();
    int step = 0;
    // Undo is recorded for all layers before any colour changes. The step number grows only for
    // layers that pass the test, so it runs 1, 2, 3 without gaps. Keep this test the same as the
    // painting loop's, or a layer could be painted with no record.
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
        if (LAYER* l = pLayer[s]; l && l->selFacet.iNb > 0 && !LAY_IsLocked(l))
            Undo_AddToUndo(l->iNum, ++step, 734, 1, 36);
    // Locked layers are recorded by no undo step: they are left as they are.
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->selFacet.iNb <= 0 || LAY_IsLocked(l))
            continue;
        for (int k = 0; k < l->selFacet.iNb; ++k) {
            FACET* f = &l->pFacet[l->selFacet.pList[k]];
            float x, y, z;
            Facet_GetBarycentre(l, l->selFacet.pList[k], &x, &y, &z);
            const int colour = Mountain_BandColour(*m, z);
            // A barycentre outside every band gives -1, and the facet then keeps the colour it
            // had.
            if (colour >= 0)
                f->iColor = colour;
        }
        l->wFlags |= LAYER_FACETSCHANGED;
    }
}

int AltitudeColorizer_ColorizeMountain()
{
    bool any = false;
    float lo = 0, hi = 0;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        const LAYER* l = pLayer[s];
        for (int k = 0; l && k < l->selNode.iNb; ++k) {
            const float z = l->pNode[l->selNode.pList[k]].z;
            // The first node sets both bounds, so the starting zeros never enter the range: nodes
            // at 50 and 80 give 50 to 80, not 0 to 80. Locked layers count here too.
            lo = any ? std::min(lo, z) : z;
            hi = any ? std::max(hi, z) : z;
            any = true;
        }
    }
    if (!any)
        return 0;
    return AltitudeColorizer_ColorizeRange(lo, hi);
}

int AltitudeColorizer_ColorizeRange(float lo, float hi)
{
    // Taken before the spread below. The dialog restores the record only to what it was given,
    // which is already spread, so undoing the spread on Cancel needs this copy.
    const MOUNTAINDEF kept = MountainDef;
    MOUNTAINDEF& m = MountainDef;
    m.steps[0].altitude = m.minimum = lo;
    m.steps[8].altitude = m.maximum = hi;
    m.range = hi - lo;
    const int n = m.count - 1;
    // With count 5 and a range of 0 to 400, n is 4 and steps 1 to 3 get 100, 200 and 300. With
    // count 2 there is nothing between the bounds and the loop does not run.
    for (int i = 1; n >= 2 && i < n; ++i)
        m.steps[i].altitude = m.minimum + float(i) * m.range / float(n);
    const int result = AltitudeColorizer_DialogMain(&m);
    if (result != 1)
        MountainDef = kept;
    return result;
}

// ---- The dialog: 5 the option flag, 6 the band count (N - 1), 7 its slider, 8 to 16 the swatches of steps 0 to
// 8, 17 to 25 their altitudes, 26 the preview.

namespace {

struct GradientState {
    HWND dialog;
    MOUNTAINDEF* m;
};

void paintSwatch(plat::Control* c, plat::Context* ctx, void* user)
{
    auto* st = static_cast<GradientState*>(user);
    // Swatch items run from 8 to 16, so subtracting 8 gives the step; the range test keeps another
    // control from indexing outside the array.
    const int step = GETDITEMFROMCONTROL(st->dialog, c) - 8;
    if (step < 0 || step > 8)
        return;
    const RGBColor rgb = PALETTEINDEX(st->m->steps[step].colour);
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.right - b.left, h = b.bottom - b.top;
    plat::SetFillColour(ctx, plat::Colour{rgb.red / 65535.0, rgb.green / 65535.0, rgb.blue / 65535.0, 1});
    plat::FillRect(ctx, plat::RectF{0, 0, w, h});
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
    plat::SetLineWidth(ctx, 2);
    // The line is 2 wide and centred on its path, so a rectangle inset by 1 keeps the whole frame
    // inside the pane.
    plat::StrokeRect(ctx, plat::RectF{1, 1, w - 1, h - 1});
    plat::SetStrokeColour(ctx, plat::Colour{1, 1, 1, 1});
    plat::SetLineWidth(ctx, 1);
    plat::StrokeLine(ctx, w - 3, 2.5, 2.5, 2.5);
    plat::StrokeLine(ctx, 2.5, 2.5, 2.5, h - 2);
}

// The bands from step 0 at the bottom, one band a step below the top.
void paintGradient(plat::Control* c, plat::Context* ctx, void* user)
{
    const MOUNTAINDEF& m = *static_cast<GradientState*>(user)->m;
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.right - b.left, h = b.bottom - b.top;
    const int bands = m.count - 1;
    // The count is held within 2 to 9 by the dialog, so there is at least one band to divide by.
    // At a height of 160 with 8 bands each is 20 high, and band 0 covers 140 to 160, as y grows
    // downwards.
    const double band = h / bands;
    for (int i = 0; i < bands; ++i) {
        const RGBColor rgb = PALETTEINDEX(m.steps[i].colour);
        plat::SetFillColour(ctx, plat::Colour{rgb.red / 65535.0, rgb.green / 65535.0, rgb.blue / 65535.0, 1});
        const double bottom = h - i * band;
        plat::FillRect(ctx, plat::RectF{0, std::max(0.0, bottom - band), w, bottom});
    }
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
    plat::SetLineWidth(ctx, 2);
    plat::StrokeRect(ctx, plat::RectF{1, 1, w - 1, h - 1});
}

// The steps between the first and the top spread evenly, the rows of the steps in use shown.
void makeMountain(GradientState* st)
{
    HWND d = st->dialog;
    MOUNTAINDEF& m = *st->m;
    // Both start from the record's bounds, so they hold a defined value before the fields are
    // read. The fields' results are not tested here; OK does its own checked read.
    double lo = m.minimum, hi = m.maximum;
    Edit_GetFloat(d, 17, &lo, 1, 0);
    Edit_GetFloat(d, 25, &hi, 1, 0);
    m.steps[0].altitude = m.minimum = float(lo);
    m.steps[8].altitude = m.maximum = float(hi);
    m.range = m.maximum - m.minimum;
    const int n = m.count - 1;
    for (int i = 1; n >= 2 && i < n; ++i)
        m.steps[i].altitude = m.minimum + float(i) * m.range / float(n);
    for (int i = 1; i <= 7; ++i) {
        // Rows 0 and 8 are not touched, as both bounds stay in use. With count 4, steps 1 and 2
        // are shown and 3 to 7 hidden.
        const bool shown = i <= m.count - 2;
        UTIL_SetItemVisibility(d, 8 + i, shown);
        UTIL_SetItemVisibility(d, 17 + i, shown);
        if (shown)
            Edit_SetFloat(d, 17 + i, m.steps[i].altitude, 1, 3);
    }
    for (int item = 8; item <= 16; ++item)
        plat::InvalidateControl(GETDITEM(d, item));
    plat::InvalidateControl(GETDITEM(d, 26));
}

void swatchMouse(plat::Control* c, plat::PaneMouse kind, plat::PointF, uint32_t button, uint32_t, void* user)
{
    if (kind != plat::PaneMouse::Down)
        return;
    auto* st = static_cast<GradientState*>(user);
    const int step = GETDITEMFROMCONTROL(st->dialog, c) - 8;
    if (step < 0 || step > 8)
        return;
    const int picked = Palette_Display(st->dialog, button > 1 ? 1 : 0, peMillion, st->m->steps[step].colour, 0, nullptr);
    // A result outside 0 to 255 is no palette index, and the colour then stays. A new colour also
    // changes the preview, so both panes are redrawn.
    if (picked >= 0 && picked < 256) {
        st->m->steps[step].colour = picked;
        plat::InvalidateControl(c);
        plat::InvalidateControl(GETDITEM(st->dialog, 26));
    }
}

plat::OSStatus gradientHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    if (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    auto* st = static_cast<GradientState*>(user);
    HWND d = st->dialog;
    MOUNTAINDEF& m = *st->m;
    const int item = DialogItemOfControlEvent(d, e);
    if (item == 5) {
        m.option = Button_GetCheck(d, 5) == 1 ? 1 : 0;
    } else if (item == 7) {
        const int bands = std::clamp(int(UTIL_GetValueCtrl(GETDITEM(d, 7))), 1, 8);
        // The slider counts bands and the record counts steps, one more: 3 bands store a count of
        // 4. The count has to be set before the spread, which reads it.
        m.count = bands + 1;
        Edit_SetInt(d, 6, bands);
        makeMountain(st);
    } else if (item == 1) {
        // The fields shown: the first step, the steps between, and the top.
        double v = 0;
        for (int i = 0; i <= m.count - 2; ++i) {
            // A field that fails to read leaves the dialog open. Steps already stored in this pass
            // stay changed in the record, which a later Cancel puts right from the dialog's copy.
            if (!Edit_GetFloat(d, 17 + i, &v, 1, 1))
                return plat::noErr;
            m.steps[i].altitude = float(v);
        }
        if (!Edit_GetFloat(d, 25, &v, 1, 1))
            return plat::noErr;
        m.steps[8].altitude = float(v);
        m.minimum = m.steps[0].altitude;
        m.maximum = m.steps[8].altitude;
        m.range = m.maximum - m.minimum;
        UTIL_EndModalDialog(d, 1);
    } else if (item == 2) {
        UTIL_EndModalDialog(d, 2);
    }
    return plat::noErr;
}

}  // namespace

int AltitudeColorizer_DialogMain(MOUNTAINDEF* m)
{
    HWND d = nullptr;
    if (!m || !UTIL_GetDialogFromNIB("VRKNib_AltitudeColorizer", "Dialog255", &d))
        return 2;
    // Copied before the count is repaired, so Cancel gives back the record exactly as it came in,
    // even with a count out of range.
    const MOUNTAINDEF kept = *m;
    if (m->count < 2 || m->count > 9)
        m->count = 9;
    // The panes and the handler hold this local's address, so it has to outlive the modal run
    // below.
    GradientState st{d, m};
    Button_SetCheck(d, 5, m->option ? 1 : 0);
    Button_SetState(d, 6, false);
    Edit_SetInt(d, 6, m->count - 1);
    UTIL_SetValueCtrl(GETDITEM(d, 7), m->count - 1);
    Edit_SetFloat(d, 17, m->minimum, 1, 3);
    Edit_SetFloat(d, 25, m->maximum, 1, 3);
    for (int item = 8; item <= 16; ++item)
        plat::SetUserPaneProcs(GETDITEM(d, item), paintSwatch, swatchMouse, &st);
    plat::SetUserPaneProcs(GETDITEM(d, 26), paintGradient, nullptr, &st);
    // Has to follow the filling of fields 17 and 25, which it reads back. It also spreads the
    // steps in between evenly, so each opening replaces the altitudes they held.
    makeMountain(&st);
    const int result = DialogRun_Modal(d, gradientHandler, &st, GETDITEM(d, 17), false);
    if (result != 1)
        *m = kept;
    return result;
}
