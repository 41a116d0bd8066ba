/*
 * Runs the preferences dialog and carries its settings both ways between the program's globals and
 * two records, a PREFERMEMO and a METRICS. Prefer_Run copies the globals into the records,
 * Prefer_DialogMain edits the records in a modal window, and Prefer_ApplyRecords writes them back
 * only after OK or the favourites button, so a cancelled dialog leaves those globals alone. While
 * the window is open its state is reached through g_pref; prefHandler turns window events into
 * four-letter control codes, and onCommand hands them to the function of the panel shown. Most
 * typed numbers reach the records only when their panel is left or the dialog accepted, through
 * readShown, while many boxes and radio buttons are stored at the click. A panel is filled from
 * the records each time it is shown, so the old one must be read before the new one is filled.
 */
#include "panels/prefer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "dimensions/cotation.h"
#include "documents/filecmds.h"
#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "model/facet.h"
#include "model/node.h"
#include "panels/aidenum.h"
#include "panels/dimfonts.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "shell/accel.h"
#include "shell/help.h"
#include "documents/autosave.h"
#include "platform/filedialogs.h"
#include "shell/metrics.h"
#include "shell/prefs.h"
#include "shell/stock.h"
#include "view/projection.h"
#include "view/undo.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/gdi.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "windowing/timers.h"

// Set by Prefer_DialogMain just before the dialog runs and put back to null before its window is
// closed, so a non-null value means the preferences are open.
HWND hwndPrefsTb = nullptr;

namespace {

// Panel numbers start at 1, so the pane at index i belongs to panel i + 1, as tabPanelShow counts
// them.
constexpr const char* kPanes[5] = {"Pref", "Metr", "Cali", "Prin", "Mous"};
// The index is the unit code itself: it is compared with METRICS::unit and passed to
// Metrics_CalculCurrentModelUnitToCm, so the order cannot change alone.
constexpr const char* kUnitButtons[7] = {"MoMm", "MoCm", "MoDm", "Mo_M", "MoAm", "MoHm", "MoKm"};
// Parallel to kButtonClears and to the rows of buttonKey and buttonCommand in the mouse record:
// index 0 is B4Fn with B4cl, index 8 is B12F with B12c. The names stay at four characters because
// sig packs them into a four-character code.
constexpr const char* kButtonFields[9] = {"B4Fn", "B5Fn", "B6Fn", "B7Fn", "B8Fn", "B9Fn", "B10F", "B11F", "B12F"};
constexpr const char* kButtonClears[9] = {"B4cl", "B5cl", "B6cl", "B7cl", "B8cl", "B9cl", "B10c", "B11c", "B12c"};
const RGBColor kDarkGreen{0, 0x6464, 0};

// The state of one open dialog, living on the stack of Prefer_DialogMain. The two records belong
// to the caller and are edited in place, so after a cancel they may hold half of the user's
// changes and must not be applied.
struct PrefDialog {
    PREFERMEMO* p = nullptr;
    METRICS* m = nullptr;
    HWND w = nullptr;
    int panel = 1;
    int exitButton = 2;
    bool unitsShown = false;  // the units panel was filled once (its convert box starts on)
    double xPix = 0, yPix = 0;
};
// Null while no dialog is open. Apart from ctl, prefHandler and Prefer_Panel, the helpers here
// read through it without a test, so they may run only between its setting and its resetting in
// Prefer_DialogMain.
PrefDialog* g_pref = nullptr;

uint32_t sig(const char* s) { return plat::FourCCFromText(s); }
ControlRef ctl(const char* s, int id = 0) { return g_pref ? GrabCRef(g_pref->w, sig(s), id) : nullptr; }

void check(const char* s, bool on) { Button_SetCheckCtl(ctl(s), on ? 1 : 0); }
uint8_t checked(const char* s) { return Button_GetCheckCtl(ctl(s)) == 1 ? 1 : 0; }
// The buttons of a group share one signature and are told apart by ids from 1 to count, so the
// chosen value is counted from 1 here while many record fields count from 0.
void radio(const char* s, int count, int chosen) { CheckRadioButtonCtl(g_pref->w, sig(s), 1, count, chosen); }
int radioValue(const char* s, int count) { return GetCheckedRadioButtonCtl(g_pref->w, sig(s), 1, count); }

// The value passes through a float, so about seven significant digits reach the field even when 8
// decimals are asked for.
void setNumber(const char* s, double v, uint8_t units, int decimals) {
    if (ControlRef c = ctl(s)) Edit_SetFloatCtrl(c, float(v), units, decimals);
}
void setInt(const char* s, int v) {
    if (ControlRef c = ctl(s)) Edit_SetIntCtrl(c, v);
}
// A numeric field into *out (length: in the model unit as displayed); false with the feedback when bad.
bool readNumber(const char* s, double* out, bool length, bool feedback = true) {
    // A control that is not in the window counts as a bad field, so the caller keeps its value and
    // takes its failure path.
    ControlRef c = ctl(s);
    return c && Edit_GetFloat(c, -1, out, length ? 1 : 0, feedback ? 1 : 0);
}
// Leaves *out as it was when the field is refused, so the record keeps its last good value; both
// bounds are passed to the field reader, which also gives the feedback.
bool readInt(const char* s, int32_t* out, int lo, int hi) {
    ControlRef c = ctl(s);
    int v = 0;
    if (!c || !Edit_GetIntCtrl(g_pref->w, c, &v, lo, hi, 1)) return false;
    *out = v;
    return true;
}
// A resolution or a corrector: a positive number (the formulas divide by them).
bool readPositive(const char* s, double* out) {
    double v = 0;
    if (!readNumber(s, &v, false)) return false;
    // Written as a negation so that a NaN is refused along with zero and negative numbers. The
    // field reader has accepted the text by then, so the sound, the shake and the blinking are
    // given here.
    if (!(v > 0)) {
        Sound(1);
        UTIL_ShakeWindow(g_pref->w);
        UTIL_BlinkField(g_pref->w, ctl(s), 5);
        return false;
    }
    *out = v;
    return true;
}

// ---- Panel 1, general.

void displayValues() {
    // Writes the steps again from the record with the current number of decimals. The precision
    // text is a fraction with one zero per decimal: 2 decimals give 1 / 100 and 0 gives 1 / 1. The
    // clamp keeps a count outside 0 to 6 from making a negative or very long string. The two steps
    // are shown as lengths (units 1), the two angles as plain numbers (units 0).
    PREFERMEMO& p = *g_pref->p;
    std::string text = "1 / 1" + std::string(size_t(std::clamp(p.decimals, 0, 6)), '0') + " " + LS(128);
    Static_SetTextCtrl(ctl("Prec"), text.c_str());
    setNumber("AvRL", p.slowStep, 1, p.decimals);
    setNumber("AvRR", p.fastStep, 1, p.decimals);
    setNumber("PanL", p.slowAngle, 0, p.decimals);
    setNumber("PanR", p.fastAngle, 0, p.decimals);
    setInt("MLev", p.meshLevel);
}

// The autosave folder, its end shown when the whole does not fit.
void showAutoSaveFolder() {
    const std::string& f = g_pref->p->autosaveFolder;
    std::string shown = f;
    if (shown.size() > 40) {
        // Keeps the last 38 bytes: a path of 50 plain letters is cut at 12. If the cut falls
        // inside a UTF-8 character, the loop steps over the continuation bytes (10xxxxxx), so the
        // text after the ellipsis starts on a whole character and may be a little shorter.
        size_t cut = shown.size() - 38;
        while (cut < shown.size() && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) ++cut;
        shown = "\u2026" + shown.substr(cut);
    }
    if (ControlRef c = ctl("SavP")) plat::SetControlText(c, shown);
}

// Record values 0 and 1 select buttons 1 and 2; whatever else is stored selects button 3.
// generalCommand stores the button minus 1, so a click on the third gives 2, while an unusual
// value survives as long as the group is not clicked.
int radioOf(int32_t field) { return field == 0 || field == 1 ? field + 1 : 3; }

// Shows the record on panel 1. Boxes compare with 1 exactly, so another non-zero value shows as
// off.
void fillGeneral() {
    PREFERMEMO& p = *g_pref->p;
    displayValues();
    check("Save", p.autosave == 1);
    setInt("SavD", p.autosaveInterval);
    setInt("SavF", p.autosaveFiles);
    plat::ShowControl(ctl("SavD"), p.autosave == 1);
    showAutoSaveFolder();
    radio("InsF", 3, radioOf(p.facetCreation));
    radio("InsO", 3, radioOf(p.objectCreation));
    radio("Intr", 3, radioOf(p.boxStyle));
    // Only bit 0 of viewFlag belongs to this box; generalCommand replaces that bit and keeps the
    // others.
    check("ClSh", p.viewFlag & 1);
    check("1sht", p.interactiveShot == 1);
    check("Trns", p.directTranslation == 1);
    check("3Blk", p.blockThird == 1);
    check("CUpd", p.updateCheck == 1);
    check("ACZm", p.zoomAboutMouse == 1);
    check("LayS", p.layerShifting == 1);
    check("Mniz", p.minimise == 1);
    check("AFad", p.windowEffects == 1);
    check("AnmC", p.cutFacets == 1);
    check("NdAl", p.allLayerNodes == 1);
    check("NoDl", p.nodeNumbers == 1);
    // The two groups run opposite ways: flashMode 1 is the second button, triangles 1 is the
    // first. generalCommand reads them back with the same mapping.
    radio("Flsh", 2, p.flashMode == 1 ? 2 : 1);
    radio("InsT", 2, p.triangles == 1 ? 1 : 2);
    // The pair of buttons needs one choice, so a record with neither back end set is given the
    // fast one before it is shown, and this is kept in the record.
    if (!p.fastDrawing && !p.quartzDrawing) p.fastDrawing = 1;
    radio("DrEn", 2, p.fastDrawing ? 1 : 2);
    setInt("UndN", p.undoSteps);
}

// onOK: the undo steps may go up to 100000 (10000 when the panel is left).
bool readGeneral(bool stopAtFirst, bool onOK) {
    // Reads only the typed fields of panel 1; its boxes and radio buttons were already stored by
    // generalCommand. Each good field goes straight into the record, so after a failure the fields
    // that passed keep their new values.
    PREFERMEMO& p = *g_pref->p;
    bool ok = true;
    // Remembers a failure in ok and tells the caller whether to go on. On closing, the first bad
    // field ends the reading; on a change of panel the remaining fields are still read and the
    // result is false at the end.
    auto step = [&](bool good) {
        ok = ok && good;
        return good || !stopAtFirst;
    };
    if (!step(readNumber("AvRL", &p.slowStep, true))) return false;
    if (!step(readNumber("AvRR", &p.fastStep, true))) return false;
    if (!step(readNumber("PanL", &p.slowAngle, false))) return false;
    if (!step(readNumber("PanR", &p.fastAngle, false))) return false;
    if (!step(readInt("SavD", &p.autosaveInterval, 1, 999))) return false;
    if (!step(readInt("SavF", &p.autosaveFiles, 1, 999))) return false;
    if (!step(readInt("UndN", &p.undoSteps, 1, onOK ? 100000 : 10000))) return false;
    return ok;
}

// Stores a click on panel 1 in the record at once. Nothing outside the record changes here, so a
// cancel still drops it.
void generalCommand(const std::string& s, uint32_t part) {
    PREFERMEMO& p = *g_pref->p;
    if (s == "PrUD") {
        // Two arrows: number 1 raises, number 2 lowers (the parts 20 and 21 of the little arrows).
        if (part == 20) p.decimals = std::min(6, p.decimals + 1);
        else if (part == 21) p.decimals = std::max(0, p.decimals - 1);
        displayValues();
    } else if (s == "Save") {
        p.autosave = checked("Save");
        plat::ShowControl(ctl("SavD"), p.autosave == 1);
    } else if (s == "SavC") {
        plat::FileDialogSpec spec;
        spec.folders = true;
        spec.prompt = "Choose the folder of the autosave copies";
        spec.directory = p.autosaveFolder;
        const plat::FileDialogResult r = plat::RunFileDialog(spec);
        // A cancelled folder dialog or an empty path leaves the folder as it was.
        if (r.accepted && !r.path.empty()) {
            p.autosaveFolder = r.path;
            showAutoSaveFolder();
        }
    } else if (s == "InsF") {
        p.facetCreation = radioValue("InsF", 3) - 1;
    } else if (s == "InsO") {
        p.objectCreation = radioValue("InsO", 3) - 1;
    } else if (s == "Intr") {
        p.boxStyle = radioValue("Intr", 3) - 1;
    } else if (s == "ClSh") {
        // checked returns 0 or 1, which fits the bit just cleared.
        p.viewFlag = (p.viewFlag & ~1) | checked("ClSh");
    } else if (s == "1sht") {
        p.interactiveShot = checked("1sht");
    } else if (s == "Trns") {
        p.directTranslation = checked("Trns");
    } else if (s == "3Blk") {
        p.blockThird = checked("3Blk");
    } else if (s == "CUpd") {
        p.updateCheck = checked("CUpd");
    } else if (s == "ACZm") {
        p.zoomAboutMouse = checked("ACZm");
    } else if (s == "LayS") {
        p.layerShifting = checked("LayS");
    } else if (s == "Mniz") {
        p.minimise = checked("Mniz");
    } else if (s == "AFad") {
        // The window effects only: the fading of the dialog bars has its own box on panel 4.
        p.windowEffects = checked("AFad");
    } else if (s == "AnmC") {
        p.cutFacets = checked("AnmC");
    } else if (s == "NdAl") {
        p.allLayerNodes = checked("NdAl");
    } else if (s == "NoDl") {
        p.nodeNumbers = checked("NoDl");
    } else if (s == "Flsh") {
        p.flashMode = radioValue("Flsh", 2) == 2 ? 1 : 0;
    } else if (s == "InsT") {
        p.triangles = radioValue("InsT", 2) == 1 ? 1 : 0;
    } else if (s == "DrEn") {
        // The two back ends are written as opposites, so after a click exactly one of them is set.
        const bool fast = radioValue("DrEn", 2) == 1;
        p.fastDrawing = fast ? 1 : 0;
        p.quartzDrawing = fast ? 0 : 1;
    }
}

// ---- Panels 2 and 3, units and calibration.

void resetValues() {
    METRICS& m = *g_pref->m;
    double v;
    // Takes what is typed without feedback, since this also runs after each key in a corrector
    // field, when the text may be half written. The reads are nested: an unreadable scale leaves
    // both correctors alone, and a bad horizontal corrector leaves the vertical one alone. The
    // last accepted values then serve for the densities below.
    if (readNumber("VScl", &v, false, false)) {
        m.scale = v;
        if (readNumber("CorH", &v, false, false) && v > 0) {
            m.hCorrector = v;
            if (readNumber("CorV", &v, false, false) && v > 0) m.vCorrector = v;
        }
    }
    // The densities come first because the pixel sizes are worked out from them.
    m.hPixPerCm = Metrics_CalcPixPerCm(float(m.hRes), float(m.hCorrector));
    m.vPixPerCm = Metrics_CalcPixPerCm(float(m.vRes), float(m.vCorrector));
    g_pref->xPix = Metrics_CalcPix(float(m.scale), float(m.cmPerUnit), float(m.hPixPerCm));
    g_pref->yPix = Metrics_CalcPix(float(m.scale), float(m.cmPerUnit), float(m.vPixPerCm));
    setNumber("PixH", g_pref->xPix, 0, 8);
    setNumber("PixV", g_pref->yPix, 0, 8);
}

// Shows the size in pixels from the record's scale, unit and densities without reading a field, so
// the callers must have stored their new value before.
void showPixelSizes() {
    METRICS& m = *g_pref->m;
    g_pref->xPix = Metrics_CalcPix(float(m.scale), float(m.cmPerUnit), float(m.hPixPerCm));
    g_pref->yPix = Metrics_CalcPix(float(m.scale), float(m.cmPerUnit), float(m.vPixPerCm));
    setNumber("PixH", g_pref->xPix, 0, 8);
    setNumber("PixV", g_pref->yPix, 0, 8);
}

// Button 1 is the metric display; 2 and 3 are the two foot and inch kinds. The box for decimal
// fractions has a meaning only for the latter, so it is hidden with the metric display and its
// value is kept.
void showDisplayKind() {
    METRICS& m = *g_pref->m;
    if (m.metricDisplay == 1) {
        radio("Affi", 3, 1);
        plat::ShowControl(ctl("xxxx"), false);
    } else {
        radio("Affi", 3, m.footInchType == 1 ? 2 : 3);
        plat::ShowControl(ctl("xxxx"), true);
        check("xxxx", m.decimalFract == 1);
    }
}

void fillUnits() {
    METRICS& m = *g_pref->m;
    // The seven unit buttons have different signatures, so they are no radio group for the toolkit
    // and are switched one by one, here and in unitsCommand.
    for (int i = 0; i < 7; ++i) Button_SetCheckCtl(ctl(kUnitButtons[i]), m.unit == i ? 1 : 0);
    showDisplayKind();
    // The convert box starts on when the dialog opens and keeps the user's choice across panel changes.
    if (!g_pref->unitsShown) m.convert = 1;
    g_pref->unitsShown = true;
    check("Conv", m.convert == 1);
    setNumber("ResH", m.hRes, 0, 2);
    setNumber("ResV", m.vRes, 0, 2);
    setNumber("CorH", m.hCorrector, 0, 8);
    setNumber("CorV", m.vCorrector, 0, 8);
    setNumber("VScl", m.scale, 0, 8);
    // Must come last: it reads the scale and the correctors back from the fields filled just
    // above, and would otherwise take their former text into the record.
    resetValues();
}

// Gathers the seven numbers before storing any of them, so one bad field leaves the record whole.
// The densities are then worked out again, since a resolution or corrector may have been typed
// without its command having run.
bool readUnits() {
    METRICS& m = *g_pref->m;
    double v[7];
    const char* fields[7] = {"ResH", "CorH", "ResV", "CorV", "VScl", "PixH", "PixV"};
    for (int i = 0; i < 7; ++i)
        if (!readPositive(fields[i], &v[i])) return false;
    m.hRes = v[0], m.hCorrector = v[1], m.vRes = v[2], m.vCorrector = v[3], m.scale = v[4];
    g_pref->xPix = v[5], g_pref->yPix = v[6];
    m.hPixPerCm = Metrics_CalcPixPerCm(float(m.hRes), float(m.hCorrector));
    m.vPixPerCm = Metrics_CalcPixPerCm(float(m.vRes), float(m.vCorrector));
    return true;
}

// Keeps the scale, the pixel sizes and the densities of panel 2 in step. Which side is derived
// depends on the control: a new unit, resolution, corrector or ToPx gives new pixel sizes, while
// ToSc and Roun give a new scale.
void unitsCommand(const std::string& s) {
    METRICS& m = *g_pref->m;
    for (int i = 0; i < 7; ++i)
        if (s == kUnitButtons[i]) {
            for (int k = 0; k < 7; ++k) Button_SetCheckCtl(ctl(kUnitButtons[k]), k == i ? 1 : 0);
            m.unit = i;
            // The length of the unit must be replaced before the pixel sizes are shown, because
            // they are calculated from it.
            m.cmPerUnit = Metrics_CalculCurrentModelUnitToCm(i);
            double v;
            if (readNumber("VScl", &v, false, false)) {
                m.scale = v;
                showPixelSizes();
            }
            return;
        }
    if (s == "Affi") {
        const int item = radioValue("Affi", 3);
        // Choosing the metric display leaves footInchType as it was.
        m.metricDisplay = item == 1 ? 1 : 0;
        if (item == 2) m.footInchType = 1;
        if (item == 3) m.footInchType = 0;
        showDisplayKind();
    } else if (s == "xxxx") {
        m.decimalFract = checked("xxxx");
    } else if (s == "Conv") {
        m.convert = checked("Conv");
    } else if (s == "CorH" || s == "CorV") {
        resetValues();
    } else if (s == "ResH" || s == "ResV") {
        // One branch serves both directions; the flag picks the matching resolution, density and
        // corrector, so the other direction is not touched.
        const bool h = s == "ResH";
        double v;
        if (!readPositive(s.c_str(), &v)) return;
        (h ? m.hRes : m.vRes) = v;
        (h ? m.hPixPerCm : m.vPixPerCm) = Metrics_CalcPixPerCm(float(v), float(h ? m.hCorrector : m.vCorrector));
        showPixelSizes();
    } else if (s == "ToPx") {
        double v;
        if (!readPositive("VScl", &v)) return;
        m.scale = v;
        showPixelSizes();
    } else if (s == "ToSc" || s == "Roun") {
        // Rounding changes the text of both pixel fields, so they are read back into the state
        // before the scale is calculated.
        if (s == "Roun") {
            Metrics_Round(ctl("PixH"));
            Metrics_Round(ctl("PixV"));
            double x, y;
            if (!readPositive("PixH", &x) || !readPositive("PixV", &y)) return;
            g_pref->xPix = x, g_pref->yPix = y;
        } else {
            double x;
            if (!readPositive("PixH", &x)) return;
            g_pref->xPix = x;
        }
        // The scale follows the horizontal pixel size alone.
        m.scale = Metrics_CalcScale(float(m.hPixPerCm), float(m.cmPerUnit), float(g_pref->xPix));
        setNumber("VScl", m.scale, 0, 8);
    }
}

// The text carries its own cm, so the bar lengths are stated in centimetres whatever the model
// unit is.
void showCalibrationLengths(double h, double v) {
    for (auto [s, len] : {std::pair{"CalH", h}, std::pair{"CalV", v}}) {
        std::string text = std::string(FloatToString(float(len), 0, 4)) + " cm";
        Edit_SetTextCtl(ctl(s), text.c_str());
    }
}

void fillCalibration() {
    METRICS& m = *g_pref->m;
    // These lengths are the inverse of what readCalibration does: with a resolution of 72 and a
    // corrector of 1 the bar shows 762 / 72, about 10.58 cm.
    showCalibrationLengths(Metrics_CalibrationLength(m.hRes, m.hCorrector),
                           Metrics_CalibrationLength(m.vRes, m.vCorrector));
    setNumber("DIAG", m.diagonal, 0, 1);
    WinSize size;
    UTIL_GetDeskTopSize(&size);
    char text[40];
    std::snprintf(text, sizeof text, "%ix%i", size.width, size.height);
    Static_SetTextCtrl(ctl("RSOL"), text);
}

// The calibration bars read in the record's unit: the correctors that make them 300 pixels. False when a bar is
// bad (the unit code comes back either way).
bool readCalibration() {
    METRICS& m = *g_pref->m;
    const int32_t previous = iWorldUnitCode;
    // The number fields are read under the global unit code, which is still the one in force
    // before the dialog; the user may have chosen another on panel 2. It is swapped for the two
    // reads only, and put back before the test of ok so that no return can leave it changed.
    iWorldUnitCode = m.unit;
    double h = 0, v = 0;
    const bool ok = readPositive("CalH", &h) && readPositive("CalV", &v);
    iWorldUnitCode = previous;
    if (!ok) return false;
    // 762 is 300 pixels times 2.54 cm per inch. A bar read as 0.1 with 100 cm per unit is 10 cm
    // long, which gives 76.2 pixels per inch; over a resolution of 72 the corrector becomes about
    // 1.058. readPositive has excluded a division by zero from h and v.
    const double trueH = 761.9999885559082 / (m.cmPerUnit * h), trueV = 761.9999885559082 / (m.cmPerUnit * v);
    m.hCorrector = trueH / m.hRes;
    m.vCorrector = trueV / m.vRes;
    m.hPixPerCm = Metrics_CalcPixPerCm(float(m.hRes), float(m.hCorrector));
    m.vPixPerCm = Metrics_CalcPixPerCm(float(m.vRes), float(m.vCorrector));
    return true;
}

// Works out both correctors from the screen's diagonal when the CALI button is pressed. Other
// controls of the panel need no action at the click; their text is read by readShown.
void calibrationCommand(const std::string& s) {
    METRICS& m = *g_pref->m;
    if (s != "CALI") return;
    double d = 0;
    if (!readPositive("DIAG", &d)) return;
    m.diagonal = d;
    WinSize size;
    UTIL_GetDeskTopSize(&size);
    const double pitch = Metrics_PixelPitch(d, size.width, size.height);
    // Metrics_PixelPitch answers 0 when it has no usable size, and the division below must not see
    // that.
    if (!(pitch > 0)) {
        Sound(1);
        return;
    }
    // The pitch is in inches per pixel and pixels are taken as square, so both directions get one
    // corrector. A diagonal of 20 on 1600 x 1200 has 2000 pixels along it: the pitch is 0.01, the
    // corrector 1.389 and each bar 7.62 cm.
    m.hCorrector = m.vCorrector = (1.0 / 72) / pitch;
    // The bars have to show the new lengths, because readCalibration calculates the correctors
    // again from these fields when the panel is left.
    showCalibrationLengths(pitch * 762, pitch * 762);
    m.hPixPerCm = Metrics_CalcPixPerCm(float(m.hRes), float(m.hCorrector));
    m.vPixPerCm = Metrics_CalcPixPerCm(float(m.vRes), float(m.vCorrector));
}

// ---- Panel 4, other settings.

void fillOther() {
    PREFERMEMO& p = *g_pref->p;
    // A print mode other than 2 or 3 is shown as the first button, and readOther then stores it as
    // 1.
    radio("PrMo", 3, p.printMode == 3 ? 3 : p.printMode == 2 ? 2 : 1);
    setInt("Othr", p.printCount);
    check("AFd1", p.fadeBars == 1);
    // The record holds milliseconds and the field seconds, so 1500 shows as 1.500; readOther
    // multiplies by 1000 again.
    setNumber("AFDy", p.fadeDelay / 1000.0, 0, 3);
    check("ASSd", p.autosaveSound == 1);
    radio("OSch", 2, p.selectionOrder == 1 ? 1 : 2);
    check("ISUS", p.skipStartUp == 1);
    setInt("MLev", p.meshLevel);
    check("MOut", p.meshProfile == 1);
    check("CAMi", p.flyingCamera == 1);
    // Paired with CotationFonts_LeavePanel: readShown and close end what is begun here, and a
    // refused panel change or OK begins it again.
    CotationFonts_InitPanel(pDimFontData, g_pref->w);
}

// Unlike on panel 1, the boxes and buttons are read here, when the panel is left, and not at the
// click.
bool readOther(bool stopAtFirst) {
    PREFERMEMO& p = *g_pref->p;
    bool ok = true;
    p.printMode = std::max(1, radioValue("PrMo", 3));
    // The count goes with mode 3 only; in the other modes the field is not read, so a bad text
    // there cannot hold the user back.
    if (p.printMode == 3 && !readInt("Othr", &p.printCount, 1, 999)) {
        ok = false;
        if (stopAtFirst) return false;
    }
    p.fadeBars = checked("AFd1");
    double seconds = 0;
    // On a bad delay, the else branch below first sets ok to false in its initialiser, then tests
    // stopAtFirst, so the failure is remembered even when the reading goes on.
    if (readNumber("AFDy", &seconds, false)) p.fadeDelay = int32_t(seconds * 1000);
    else if (ok = false; stopAtFirst) return false;
    p.autosaveSound = checked("ASSd");
    p.selectionOrder = radioValue("OSch", 2) == 1 ? 1 : 0;
    p.skipStartUp = checked("ISUS");
    int32_t level = p.meshLevel;
    if (ControlRef c = ctl("MLev"); c) {
        int v = 0;
        if (Edit_GetIntCtrl(g_pref->w, c, &v, 1, 4, 0)) level = v;  // a bad level is ignored
    }
    p.meshLevel = level;
    p.meshProfile = checked("MOut");
    p.flyingCamera = checked("CAMi");
    return ok;
}

// Handles the mesh level arrows itself and passes the remaining controls of panel 4 to the
// dimension fonts.
void otherCommand(const std::string& s, uint32_t part) {
    PREFERMEMO& p = *g_pref->p;
    if (s == "MeUD") {
        if (part == 20) p.meshLevel = std::min(5, p.meshLevel + 1);
        else if (part == 21) p.meshLevel = std::max(1, p.meshLevel - 1);
        // Used for its mesh level field; the other fields it writes are on the hidden panel 1 and
        // get the values of the same record.
        displayValues();
        return;
    }
    CotationFonts_OnCommand(pDimFontData, g_pref->w, s.c_str(), part);
}

// ---- Panel 5, the mouse.

const FUNC* commandOf(int32_t id) { return id >= 300 ? Func_ById(id) : nullptr; }

// Builds the text shown for a recorded key. Cmd is written as Ctrl and Control as Meta. Printable
// characters appear in capitals, so s with Cmd and Shift gives Ctrl+Shift+S; space, control
// characters and codes from 127 up have no visible form and appear as a number, Return as #13.
std::string keyText(int32_t character, uint32_t modifiers) {
    std::string t;
    if (modifiers & plat::kModCmd) t += "Ctrl+";
    if (modifiers & plat::kModOption) t += "Alt+";
    if (modifiers & plat::kModShift) t += "Shift+";
    if (modifiers & plat::kModControl) t += "Meta+";
    if (character > 32 && character < 127) t += char(character >= 'a' && character <= 'z' ? character - 32 : character);
    else t += "#" + std::to_string(character);
    return t;
}

// A button's command takes precedence over its key: the command's name is shown in green, a key
// without a command in red, and an empty slot as no text. commandOf treats ids under 300 as no
// command.
void showButton(int b) {
    PREFERMEMO& p = *g_pref->p;
    ControlRef f = ctl(kButtonFields[b]);
    if (!f) return;
    const RGBColor red = COLOR_DKRED;
    if (const FUNC* fn = commandOf(p.mouse.buttonCommand[b])) {
        Edit_SetTextCtl(f, fn->szName);
        Edit_SetTextColor(f, &kDarkGreen);
    } else if (p.mouse.buttonKey[b][1] != 0) {
        Edit_SetTextCtl(f, keyText(p.mouse.buttonKey[b][0], uint32_t(p.mouse.buttonKey[b][2])).c_str());
        Edit_SetTextColor(f, &red);
    } else {
        Edit_SetTextCtl(f, "");
    }
}

void fillMouse() {
    PREFERMEMO& p = *g_pref->p;
    const int mode = p.mouse.iWheelMode;
    // A mode outside 1 to 3 selects the fourth button, and is stored as 4 when the panel is read.
    radio("Whel", 4, mode >= 1 && mode <= 3 ? mode : 4);
    setNumber("ZmSl", p.mouse.flZoomStep, 0, 3);
    setNumber("ZmFt", p.mouse.flZoomStepShift, 0, 3);
    setInt("DcSl", p.mouse.iPanStep);
    setInt("DcFt", p.mouse.iPanStepShift);
    for (int b = 0; b < 9; ++b) {
        showButton(b);
        // The button fields are read-only because they are not typed in: prefHandler catches the
        // keys and showButton writes the result.
        if (ControlRef f = ctl(kButtonFields[b])) plat::SetControlReadOnly(f, true);
    }
}

// The two zoom steps are stored together once both are good. The wheel mode before them and the
// first pan step after them are stored on their own, so they may change even when the panel is
// refused.
bool readMouse() {
    PREFERMEMO& p = *g_pref->p;
    p.mouse.iWheelMode = std::max(1, radioValue("Whel", 4));
    double z = 0, zf = 0;
    if (!readNumber("ZmSl", &z, false) || !readNumber("ZmFt", &zf, false)) return false;
    p.mouse.flZoomStep = z, p.mouse.flZoomStepShift = zf;
    return readInt("DcSl", &p.mouse.iPanStep, 1, 999) && readInt("DcFt", &p.mouse.iPanStepShift, 1, 999);
}

// The button field holding the keyboard focus, -1 for none.
int focusedButton() {
    // The test of f matters because ctl gives null for a control it does not find: with no focus,
    // two nulls would otherwise compare equal and name a button.
    ControlRef f = plat::GetKeyboardFocus(g_pref->w);
    for (int b = 0; b < 9; ++b)
        if (f && f == ctl(kButtonFields[b])) return b;
    return -1;
}

void mouseCommand(const std::string& s) {
    for (int b = 0; b < 9; ++b)
        if (s == kButtonClears[b]) {
            // The key code is the mark of a used slot, so clearing it and the command is enough;
            // the character and the modifiers left behind are not looked at.
            g_pref->p->mouse.buttonKey[b][1] = 0;
            g_pref->p->mouse.buttonCommand[b] = 0;
            Edit_SetTextCtl(ctl(kButtonFields[b]), "");
        }
}

// A key typed in a button field: recorded, with the command it is the shortcut of (0: none).
void recordKey(int b, int32_t character, int32_t keyCode, uint32_t modifiers) {
    PREFERMEMO& p = *g_pref->p;
    p.mouse.buttonKey[b][0] = character;
    // Zero in this place means that no key is recorded, so a key whose code is 0 is kept as -1.
    // The accelerator search below still gets the code as it came.
    p.mouse.buttonKey[b][1] = keyCode != 0 ? keyCode : -1;
    p.mouse.buttonKey[b][2] = int32_t(modifiers);
    bool none = false;
    const int index = Accelerator_IsAnAccelerator(keyCode, Accelerator_KeyCapOf(uint32_t(character)), modifiers, &none);
    // The search gives a position in pFunc, not a command id. A position outside the table, or no
    // table at all, is recorded as no command, and showButton then shows the key itself.
    p.mouse.buttonCommand[b] = index >= 0 && index < iNbFunc && pFunc ? pFunc[index].iId : 0;
    showButton(b);
}

// A command chosen for the focused button field (notifications of kind 1 and 2).
bool assignCommand(int32_t id) {
    // False lets the event go on to other handlers: another panel is shown or the id is unknown.
    // With the mouse panel shown, a known command is taken even when no button field has the
    // focus, so choosing it changes nothing.
    if (g_pref->panel != 5 || !Func_ById(id)) return false;
    const int b = focusedButton();
    if (b < 0) return true;
    // A button holds either a key or a chosen command, so the former key is cleared whole.
    for (int32_t& v : g_pref->p->mouse.buttonKey[b]) v = 0;
    g_pref->p->mouse.buttonCommand[b] = id;
    showButton(b);
    return true;
}

// ---- The frame.

void tabPanelShow(int panel) {
    // Sets the panes and the tab together, so it also brings the tab back to the old panel when a
    // change is refused.
    for (int i = 0; i < 5; ++i) plat::ShowControl(ctl(kPanes[i]), i + 1 == panel);
    plat::SetControlValue(ctl("PfMt"), panel);
}

// Makes a panel the current one and fills it. The number is set first because events are sent on
// by d.panel; the one left must have been read by then, as its fields are not looked at again. The
// favourites button and its box can be used on panel 1 only.
void initDialog(int panel) {
    PrefDialog& d = *g_pref;
    d.panel = panel;
    tabPanelShow(panel);
    switch (panel) {
        case 1: fillGeneral(); break;
        case 2: fillUnits(); break;
        case 3: fillCalibration(); break;
        case 4: fillOther(); break;
        case 5: fillMouse(); break;
        default: break;
    }
    Control_SetState(ctl("Favo"), panel == 1);
    Control_SetState(ctl("Rlod"), panel == 1);
}

// Reads the panel shown; `closing`: for OK and favourites (the first bad field stops), else for leaving it.
bool readShown(bool closing) {
    switch (g_pref->panel) {
        case 1: return readGeneral(closing, closing);
        case 2: return readUnits();
        case 3: {
            // The bars must be good in both cases, but a bad diagonal holds the user back only on
            // closing: it serves the CALI button, and the correctors do not depend on it here.
            if (!readCalibration()) return false;
            double d;
            if (readPositive("DIAG", &d)) g_pref->m->diagonal = d;
            else if (closing) return false;
            return true;
        }
        case 4: {
            // The fonts are left whether or not the fields were good, so after a false result the
            // caller must call CotationFonts_InitPanel again if the panel stays.
            const bool ok = readOther(closing);
            CotationFonts_LeavePanel(pDimFontData, g_pref->w);
            return ok;
        }
        case 5: return readMouse();
        default: return true;
    }
}

// Ends the dialog with 1 for OK, 2 for cancel or 3 for favourites. OK and favourites need the
// shown panel to be good, otherwise the window stays open; the panels left earlier were read when
// they were left. A cancel reads nothing, but still has to leave the font part of panel 4, which
// readShown does in the other cases.
void close(int button) {
    if (button != 2 && !readShown(true)) {
        if (g_pref->panel == 4) CotationFonts_InitPanel(pDimFontData, g_pref->w);
        return;
    }
    if (button == 2 && g_pref->panel == 4) CotationFonts_LeavePanel(pDimFontData, g_pref->w);
    g_pref->exitButton = button;
    UTIL_EndModalDialog(g_pref->w, button);
}

// The single entry for control codes, whether they come from a hit or from a deferred message. The
// buttons of the frame are tried first, then the panel shown.
void onCommand(const std::string& s, uint32_t part) {
    PrefDialog& d = *g_pref;
    if (s == "OK__") return close(1);
    if (s == "Favo") return close(3);
    if (s == "Canc") return close(2);
    if (s == "Help") {
        // The page of the preferences, at the part of the panel shown.
        static const char* const kParts[] = {"General", "Units", "Calibration", "Other", "Mouse"};
        return Help_OpenPage("C11REGLA.htm", kParts[std::clamp(d.panel, 1, 5) - 1]);
    }
    if (s == "PfMt") {
        const int chosen = plat::GetControlValue(ctl("PfMt"));
        // The tab reports its panel even when it did not change; stopping here avoids filling the
        // panel again over what has just been typed.
        if (chosen == d.panel || chosen < 1 || chosen > 5) return;
        // A panel with a bad field cannot be left: the tab has already moved, so it and the pane
        // are put back.
        if (!readShown(false)) {
            tabPanelShow(d.panel);
            if (d.panel == 4) CotationFonts_InitPanel(pDimFontData, d.w);
            return;
        }
        initDialog(chosen);
        return;
    }
    switch (d.panel) {
        case 1: generalCommand(s, part); break;
        case 2: unitsCommand(s); break;
        case 3: calibrationCommand(s); break;
        case 4: otherCommand(s, part); break;
        case 5: mouseCommand(s); break;
        default: break;
    }
}

// Receives the window's events and answers eventNotHandledErr for those it does not use, which
// lets them go on to the control or to other handlers.
plat::OSStatus prefHandler(plat::HandlerCall*, plat::Event& e, void*) {
    if (!g_pref) return plat::eventNotHandledErr;
    const uint32_t cls = e.eventClass(), kind = e.eventKind();
    if (cls == kEventClassNTFY && kind == kNTFY_Deferred) {
        // A control's action after its key or hit has been taken: the code of the control, then a part.
        const MessageParams m = GetMessageParams(e);
        onCommand(plat::FourCCText(m.p1), m.p2);
        return plat::noErr;
    }
    if (cls == kEventClassNTFY && (kind == kNTFY_Notify || kind == kNTFY_ToolBarClick)) {
        return assignCommand(int32_t(GetMessageParams(e).p1)) ? plat::noErr : plat::eventNotHandledErr;
    }
    if (cls == plat::kEventClassControl) {
        auto* c = reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
        if (!c) return plat::eventNotHandledErr;
        const std::string s = plat::FourCCText(plat::GetControlSignature(c));
        const int id = plat::GetControlId(c);
        uint32_t part = e.value<uint32_t>(plat::kParamControlPart, 0);
        // Both arrows of a pair share a signature and differ by id, so the id is turned into the
        // part numbers that generalCommand and otherCommand expect: 20 raises, 21 lowers.
        if (s == "PrUD" || s == "MeUD") part = id == 1 ? 20 : 21;
        // The tab changes its panel after the hit: the switch is read once it has.
        if (s == "PfMt") ForwardMessage(g_pref->w, kEventClassNTFY, kNTFY_Deferred, sig("PfMt"), 0, 0);
        else onCommand(s, part);
        return plat::noErr;
    }
    if (cls == plat::kEventClassKeyboard && (kind == plat::kEventRawKeyDown || kind == plat::kEventRawKeyRepeat)) {
        ControlRef f = plat::GetKeyboardFocus(g_pref->w);
        if (!f) return plat::eventNotHandledErr;
        const std::string s = plat::FourCCText(plat::GetControlSignature(f));
        const int b = g_pref->panel == 5 ? focusedButton() : -1;
        // On the mouse panel, a key pressed in a button field is the setting itself, so it is
        // recorded and goes no further.
        if (b >= 0) {
            recordKey(b, int32_t(e.value<uint32_t>(plat::kParamKeyChar, 0)), int32_t(e.value<uint32_t>(plat::kParamKeyCode, 0)),
                      e.value<uint32_t>(plat::kParamKeyModifiers, 0));
            return plat::noErr;
        }
        // The key has not reached the field yet. The event is therefore left unhandled so that the
        // field takes it, and the deferred message brings the code back to onCommand, which then
        // reads the new text and updates the pixel sizes.
        if (g_pref->panel == 2 && (s == "CorH" || s == "CorV" || s == "ResH" || s == "ResV"))
            ForwardMessage(g_pref->w, kEventClassNTFY, kNTFY_Deferred, sig(s.c_str()), 0, 0);
        return plat::eventNotHandledErr;
    }
    if (cls == plat::kEventClassMouse && kind == plat::kEventMouseWheelMoved && g_pref->panel == 4) {
        return CotationFonts_OnWheel(pDimFontData, g_pref->w, e) ? plat::noErr : plat::eventNotHandledErr;
    }
    return plat::eventNotHandledErr;
}

}  // namespace

// The length in centimetres of 300 pixels at the given resolution and corrector. An unusable
// product gives 0 in place of a division by zero.
float Metrics_CalibrationLength(double resolution, double corrector) {
    const double d = resolution * corrector;
    return d > 0 ? float(762.0 / d) : 0.0f;
}

// Divides the diagonal by the number of pixels along it, in the unit of the diagonal. The sides
// are turned into doubles before they are multiplied, so large screens do not overflow an int. A
// result of 0 means that the input was not usable.
double Metrics_PixelPitch(double diagonal, int width, int height) {
    const double pixels = double(width) * width + double(height) * height;
    if (!(diagonal > 0) || !(pixels > 0)) return 0;
    return std::sqrt(diagonal * diagonal / pixels);
}

// The number of the panel shown, from 1 to 5, or 0 when the dialog is not open.
int Prefer_Panel() { return g_pref ? g_pref->panel : 0; }

// Runs the dialog on the caller's records and returns 1 for OK, 3 for favourites and 2 for
// anything else, including a window that could not be loaded. The records are to be used only
// after 1 or 3. lastPanel may be null.
int Prefer_DialogMain(PREFERMEMO* prefs, METRICS* metrics, int panel, int* lastPanel) {
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Preferences", "Preferences", &w)) {
        Sound(1);
        return 2;
    }
    PrefDialog state;
    state.p = prefs;
    state.m = metrics;
    state.w = w;
    // The former state is kept and put back at the end, so g_pref does not point at this stack
    // frame after the return.
    PrefDialog* outer = g_pref;
    g_pref = &state;
    hwndPrefsTb = w;
    // Opened on its units panel, the window is the Window menu's item of that name: it takes the item's title.
    if (panel == 2) {
        if (const FUNC* f = Func_ById(532)) {
            std::string title = UTIL_MacRomanToUtf8(f->szName);
            const std::string ellipsis = "\u2026";
            // The ellipsis is three bytes in UTF-8 and is removed as a whole; a title made of
            // nothing else is kept.
            if (title.size() > ellipsis.size() && title.ends_with(ellipsis)) title.resize(title.size() - ellipsis.size());
            plat::SetWindowTitle(w, title);
        }
    }
    plat::DeliverInputOfInterfaceWindow(w);
    if (hwndDraw) CenterDialog(w, hwndDraw);
    plat::HandlerRef h = plat::InstallEventHandler(
        plat::GetWindowEventTarget(w),
        {{plat::kEventClassControl, plat::kEventControlHit},
         {plat::kEventClassKeyboard, plat::kEventRawKeyDown},
         {plat::kEventClassKeyboard, plat::kEventRawKeyRepeat},
         {plat::kEventClassMouse, plat::kEventMouseWheelMoved},
         {kEventClassNTFY, kNTFY_ToolBarClick},
         {kEventClassNTFY, kNTFY_Notify},
         {kEventClassNTFY, kNTFY_Deferred}},
        prefHandler, nullptr);
    // This box lies outside the filling of the panels, so it is set once here and read once after
    // the dialog has ended.
    check("Rlod", prefs->favourites == 1);
    initDialog(std::clamp(panel, 1, 5));
    // Switched off while the dialog runs and restored straight after, before Prefer_ApplyRecords
    // can store the user's own choice.
    const uint8_t minimise = bMinimizeIfInactive;
    bMinimizeIfInactive = 0;
    const int result = UTIL_ShowModalDialog(w, true);
    bMinimizeIfInactive = minimise;
    // Needs both the window and g_pref, so it comes before the state is put back and the window is
    // closed. It is read after a cancel too, where the caller drops the record.
    prefs->favourites = checked("Rlod");
    if (lastPanel) *lastPanel = state.panel;
    plat::RemoveEventHandler(h);
    hwndPrefsTb = nullptr;
    g_pref = outer;
    UTIL_CloseModalDialog(w, true);
    return result == 1 || result == 3 ? result : 2;
}

// Takes a full copy of the current settings. Both records are first reset to their defaults, so a
// field not listed here has a known value. Prefer_ApplyRecords is the way back: a setting added to
// one must be added to the other.
void Prefer_FillRecords(PREFERMEMO* p, METRICS* m) {
    *p = PREFERMEMO{};
    p->decimals = iNbDecimales;
    p->slowStep = flIncSlow, p->fastStep = flIncFast;
    p->slowAngle = flIncSlowAngle, p->fastAngle = flIncFastAngle;
    p->autosave = bAutoSave;
    p->autosaveInterval = iAutoSaveEllapse;
    p->autosaveFiles = iAutoSaveNbFiles;
    p->autosaveFolder = File_AutoSaveFolder();
    p->allLayerNodes = bNodesOfTheGroup;
    p->nodeNumbers = bNodesNumbers;
    p->cutFacets = bShowCutFacet;
    p->facetCreation = iFacetAuto;
    p->objectCreation = iObjectAuto;
    p->boxStyle = iBoxStyle;
    // Comes from the current view and not from a global; without a view the box shows as off.
    p->viewFlag = pCurPov && (pCurPov->dwFlags & 0x80) ? 1 : 0;
    p->triangles = bFacetTriangle;
    p->undoSteps = iUndoNbMax;
    p->interactiveShot = bInteractiveShot;
    p->directTranslation = bTranslateDirect;
    p->paintThroughImage = bDrawOnPaintWithBitBlt;
    p->fastDrawing = bDrawWithFastDraw;
    p->quartzDrawing = bDrawWithQuartz;
    // The global says ignore while the box says check, so the value is turned round here and again
    // in Prefer_ApplyRecords.
    p->updateCheck = bIgnoreAutoUpdate ? 0 : 1;
    p->zoomAboutMouse = bMimicAutoCadZoom;
    p->blockThird = bBlockZinOrthoView;
    p->flashMode = bFlashMode;
    p->layerShifting = bLayerShiftingAllowed;
    p->minimise = bMinimizeIfInactive;
    p->fadeBars = bAutoFadeDialogBars;
    p->windowEffects = bUseGenieEffectOnWindows;
    p->autosaveSound = bSoundWhileAutoSaving;
    p->selectionOrder = bSelectTopDown;
    p->skipStartUp = bIgnoreStartUpServices;
    p->fadeDelay = iAutoFadeDelay;
    p->printMode = PrintPrefs[0], p->printCount = PrintPrefs[1];
    p->mouse = MouseConfig;
    p->meshProfile = bMeshSimplifiedProfile;
    p->meshLevel = iMeshViewMaxLevel;
    p->favourites = bUseFavourite;
    p->flyingCamera = bUseFlyingCamera;

    *m = METRICS{};
    m->unit = iWorldUnitCode;
    m->convert = bConvertModele;
    m->metricDisplay = bMetricDisplay;
    m->footInchType = bFootInchType;
    m->decimalFract = bDecimalFract;
    m->hRes = flScreenHRes, m->hCorrector = flHCorrector;
    m->vRes = flScreenVRes, m->vCorrector = flVCorrector;
    // Without a current view a scale of 1 stands in, so that the fields of panel 2, which must be
    // positive, can still be read.
    m->scale = pCurPov ? pCurPov->flOrthoScale : 1.0;
    m->hPixPerCm = flHPixPerCm, m->vPixPerCm = flVPixPerCm;
    m->cmPerUnit = flCurrentModelUnitToCm;
    m->diagonal = flScreenDiagonal;
}

// Puts the records into force: globals first, then the autosave timing, the metric settings, and
// last the recalculation and drawing, which need the new values in place.
void Prefer_ApplyRecords(const PREFERMEMO& p, const METRICS& m) {
    iNbDecimales = p.decimals;
    flIncSlow = float(p.slowStep), flIncFast = float(p.fastStep);
    flIncSlowAngle = float(p.slowAngle), flIncFastAngle = float(p.fastAngle);
    bAutoSave = p.autosave;
    iAutoSaveEllapse = p.autosaveInterval;
    iAutoSaveNbFiles = p.autosaveFiles;
    // An empty folder means no choice, and the present one stays.
    if (!p.autosaveFolder.empty()) File_SetAutoSaveFolder(p.autosaveFolder);
    bNodesOfTheGroup = p.allLayerNodes;
    bNodesNumbers = p.nodeNumbers;
    bShowCutFacet = p.cutFacets;
    iFacetAuto = p.facetCreation;
    iObjectAuto = p.objectCreation;
    iBoxStyle = p.boxStyle;
    // Only this flag of the view is replaced; its other bits stay.
    if (pCurPov) pCurPov->dwFlags = (pCurPov->dwFlags & ~0x80u) | ((p.viewFlag & 1) ? 0x80u : 0);
    bFacetTriangle = p.triangles;
    if (p.undoSteps != iUndoNbMax) {
        // A lower limit cannot keep the steps beyond it; a higher one keeps the history as it is.
        if (p.undoSteps < iUndoNbMax && pUndoSystem) UNDO_Reset(pUndoSystem);
        iUndoNbMax = p.undoSteps;
    }
    bInteractiveShot = p.interactiveShot;
    bTranslateDirect = p.directTranslation;
    bDrawOnPaintWithBitBlt = p.paintThroughImage;
    bDrawWithFastDraw = p.fastDrawing;
    bDrawWithQuartz = p.quartzDrawing;
    // The drawing back end of the current view: the path-based pass or the fast lines.
    if (pCurPov && p.quartzDrawing) pCurPov->dwFlags |= POV_QUARTZ;
    else if (pCurPov && p.fastDrawing) pCurPov->dwFlags &= ~uint32_t(POV_QUARTZ);
    bIgnoreAutoUpdate = p.updateCheck ? 0 : 1;
    bMimicAutoCadZoom = p.zoomAboutMouse;
    bBlockZinOrthoView = p.blockThird;
    bFlashMode = p.flashMode;
    bLayerShiftingAllowed = p.layerShifting;
    bMinimizeIfInactive = p.minimise;
    bAutoFadeDialogBars = p.fadeBars;
    bUseGenieEffectOnWindows = p.windowEffects;
    bSoundWhileAutoSaving = p.autosaveSound;
    bSelectTopDown = p.selectionOrder;
    bIgnoreStartUpServices = p.skipStartUp;
    iAutoFadeDelay = p.fadeDelay;
    PrintPrefs[0] = p.printMode, PrintPrefs[1] = p.printCount;
    MouseConfig = p.mouse;
    bMeshSimplifiedProfile = p.meshProfile;
    iMeshViewMaxLevel = int16_t(p.meshLevel);
    bUseFavourite = p.favourites;
    bUseFlyingCamera = p.flyingCamera;
    if (hwndMain) {
        // The next autosave comes a whole interval after the settings are taken, not at once.
        KillTimer(hwndMain, 1);
        // Counts in seconds while the timer takes milliseconds: 15 minutes give 900 here and
        // 900000 below. The lower bound of 1 keeps an interval of 0 from asking for a timer
        // without delay.
        AutoSave_remaining_seconds = double(std::max(1, iAutoSaveEllapse)) * 60.0;
        if (bAutoSave) SetTimer(hwndMain, 10, uint32_t(std::max(1, iAutoSaveEllapse)) * 60000u);
    }
    // The metric settings.
    const int32_t previousUnit = iWorldUnitCode;
    // A new unit marks the file as needing to be saved even when the model itself is not
    // converted. The former code was kept just above, because it is needed again further down.
    if (m.unit != iWorldUnitCode) {
        iWorldUnitCode = m.unit;
        File_FileNeedSave(1);
    }
    bConvertModele = m.convert;
    bMetricDisplay = m.metricDisplay;
    bFootInchType = m.footInchType;
    bDecimalFract = m.decimalFract;
    // The resolution of the current medium is set with that of the screen, so the two agree after
    // the dialog.
    flScreenHRes = flCurMediaHRes = float(m.hRes);
    flScreenVRes = flCurMediaVRes = float(m.vRes);
    flHCorrector = float(m.hCorrector), flVCorrector = float(m.vCorrector);
    // The scale belongs to the view, so without one it is dropped, and a scale that is not
    // positive is not taken.
    if (pCurPov && m.scale > 0) pCurPov->flOrthoScale = float(m.scale);
    flHPixPerCm = float(m.hPixPerCm), flVPixPerCm = float(m.vPixPerCm);
    flCurrentModelUnitToCm = float(m.cmPerUnit);
    flScreenDiagonal = float(m.diagonal);
    // Converts the model only when the unit changed and the convert box is on; otherwise the
    // model's numbers stay and are simply read in the new unit. It gets the old unit as argument,
    // while the new one and its length in centimetres are already in the globals, so it has to
    // come after them.
    if (m.unit != previousUnit && m.convert) Metrics_ChangeModel(previousUnit);
    AideNum_OnSetUnit();
    if (hwndDraw) {
        // The view is calculated again before the window is redrawn, since the scale, the
        // densities and the unit may all have changed.
        Model_Calcul(4, &rectDrawWin);
        Model_AddToZoomLevel();
        RedrawWindow(hwndDraw, nullptr, 0, 6);
    }
    if (AideNum_IsVisible()) AideNum_SetFieldsColors();
}

// Opens the preferences on the given panel and applies them if they were accepted. The records are
// local copies, so a cancel needs no undoing.
void Prefer_Run(int panel) {
    PREFERMEMO p;
    METRICS m;
    Prefer_FillRecords(&p, &m);
    int last = panel;
    const int result = Prefer_DialogMain(&p, &m, panel, &last);
    if (result != 1 && result != 3) return;
    Prefer_ApplyRecords(p, m);
    // The saving is not given the records, so it comes after they have been applied to the
    // globals.
    if (result == 3) Prefs_SavePreferences(hwndMain, kFavouritesDomain);
}
