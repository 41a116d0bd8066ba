/*
 * Runs the sun study's bar: a hit on a control passes through barEvents to Heliodon_OnCommand,
 * which changes the shared record Heliodon, has the sun computed again, writes the record back
 * into the controls and shades the model. The map and the time line are user panes with their own
 * paint and mouse procedures working on the same record. Because the controls are also written by
 * the program, gFilling marks those moments and barEvents drops the hits that come from them.
 * Writing the record back replaces text typed but not yet taken, so handlers read what they need
 * first. Slider limits are set after the sun is computed, since they come from its rise and set.
 */
#include "display/sunstudy/sunbar.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/sunstudy/heliodon.h"
#include "display/sunstudy/movie.h"
#include "display/sunstudy/spa.h"
#include "drawing/drawwin.h"
#include "platform/controlstyle.h"
#include "platform/graphics.h"
#include "platform/images.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "platform/userpanes.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "windowing/colorctl.h"
#include "windowing/dialog.h"
#include "windowing/dialogbar.h"
#include "windowing/editfield.h"
#include "windowing/messages.h"
#include "windowing/sound.h"
#include "windowing/timers.h"

// Null while there is no bar. Code that may run after the bars were taken down asks liveBar()
// instead of reading this directly.
HWND hHeliodonWindow = nullptr;

namespace {

// Ties the creator registered in Heliodon_Install to the bar made on demand; both have to use the
// same number.
constexpr int32_t kBarId = 1703;
constexpr uint32_t kBarFlags = kDbKeepInside | kDbFromInterfaceFile;
// The parameter type admits only literals of exactly four characters plus the terminator, so a
// mistyped signature of another length doesn't compile.
constexpr uint32_t FC(const char (&s)[5]) { return plat::FourCC(s); }

// The bar's window, forgotten once the bars were taken down (another arrangement of the bars was loaded).
HWND liveBar() {
    // Both conditions are needed: a window may still be valid and yet no longer be registered as a
    // dialog bar.
    if (hHeliodonWindow && (!plat::IsValidWindow(hHeliodonWindow) || !XDialog_FindDialogBarInfo(hHeliodonWindow)))
        hHeliodonWindow = nullptr;
    return hHeliodonWindow;
}

// Not null while the timer is installed, including when the bar it serves has been taken down;
// blinkCities checks for that itself.
plat::TimerRef BlinkCitiesTimerRef = nullptr;
bool bCitiesDisplayed = false;
bool gFilling = false;           // the bar is being filled from the record: its own hits are not commands
plat::PixelMap* gMap = nullptr;  // the world map picture

// Null without a bar. The four helpers below test for null, so a missing control is skipped on
// writing and reads as empty text or 0.
ControlRef Ctl(uint32_t sig) { return hHeliodonWindow ? GrabCRef(hHeliodonWindow, sig, 0) : nullptr; }

void setText(uint32_t sig, const std::string& text) {
    if (ControlRef c = Ctl(sig)) plat::SetControlText(c, text);
}
std::string text(uint32_t sig) {
    ControlRef c = Ctl(sig);
    return c ? plat::GetControlText(c) : std::string();
}
void setValue(uint32_t sig, int v) {
    if (ControlRef c = Ctl(sig)) plat::SetControlValue(c, v);
}
int value(uint32_t sig) {
    ControlRef c = Ctl(sig);
    return c ? plat::GetControlValue(c) : 0;
}

std::string hms(int h, int m, int s) {
    char t[32];
    // The marker for a day without rise or set arrives in the hour field; the minute and second
    // are not looked at in that case.
    if (h == int(kSpaNoRiseSet)) return "--:--:--";
    std::snprintf(t, sizeof t, "%02d:%02d:%02d", h, m, s);
    return t;
}
std::string hm(int h, int m) {
    char t[16];
    std::snprintf(t, sizeof t, "%d:%02d", h, m);
    return t;
}
std::string degrees(double v, int decimals) {
    char t[32];
    std::snprintf(t, sizeof t, "%.*f\u00b0", decimals, v);
    return t;
}

// "h:mm" or "h:mm:ss" (a bare number is hours); false for anything else or a time past 24:00.
bool parseTime(const std::string& s, int* h, int* m, int* sec) {
    int a = 0, b = 0, c = 0;
    char tail = 0;
    // sscanf returns how many parts it read: "8" gives 1, "8:30" gives 2, "8:30:15" gives 3. A
    // fourth means that something follows the seconds, so "8:30:15x" is refused.
    const int n = std::sscanf(s.c_str(), " %d:%d:%d %c", &a, &b, &c, &tail);
    if (n < 1 || n > 3) return false;
    if (n < 3) c = 0;
    if (n < 2) b = 0;
    // 24:00 itself is let through and 24:01 is not. Callers that store a time of day change 24:00
    // to 23:59:59, while a period may be a full 24 hours.
    if (a < 0 || a > 24 || b < 0 || b > 59 || c < 0 || c > 59 || (a == 24 && (b || c))) return false;
    *h = a, *m = b, *sec = c;
    return true;
}
// The numbers are written through the pointers before they are checked, so callers pass locals and
// copy them into the record only after true.
bool parseDate(const std::string& s, int* y, int* mo, int* d) {
    char tail = 0;
    if (std::sscanf(s.c_str(), " %d-%d-%d %c", y, mo, d, &tail) != 3) return false;
    // February is listed with 29 days, and the next test removes the 29th in ordinary years:
    // 1900-02-29 is refused, 2000-02-29 accepted.
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (*y < -2000 || *y > 6000 || *mo < 1 || *mo > 12 || *d < 1 || *d > days[*mo - 1]) return false;
    if (*mo == 2 && *d == 29 && !((*y % 4 == 0 && *y % 100 != 0) || *y % 400 == 0)) return false;
    return true;
}

// Leaves the typed text and the record as they are and puts the keyboard focus on the field, so
// the user can correct the entry.
void refuse(uint32_t sig) {
    Sound(1);
    if (ControlRef c = Ctl(sig)) {
        plat::SetKeyboardFocus(hHeliodonWindow, c);
        plat::SetControlSelection(c, -1, -1);
    }
}

void reshade() { Heliodon_ShadeModel(&Heliodon, 0); }
// Computes from the record and shows it, but does not shade the model; callers add reshade() when
// they want that, so several changes can share one shading.
void recompute() {
    Heliodon_ComputeSunFromHeliodon(&Heliodon);
    Heliodon_SetDialogWithHeliodon(hHeliodonWindow, &Heliodon);
}

// The slider counts sixths of an hour, so a whole day is 0 to 144. It has to run after
// recompute(), because the limits come from the rise and set of the current date and place.
void setSliderTimeLimits() {
    ControlRef s = Ctl(FC("DTim"));
    if (!s) return;
    const HELIODON& h = Heliodon;
    // A day without sunrise or sunset gives the whole day.
    if (h.daylightOnly && h.sunriseHour >= 0 && h.sunsetHour >= 0) {
        // A sunrise at 6:30 gives 36 - 1 + 3 = 38, which is 6:20 on the slider, so the range
        // starts a little before the sun is up.
        const int lo = int(int16_t(int(h.sunriseHour * 6 - 1 + h.sunriseMinute * 0.1)));
        const int hi = int(int16_t(int(h.sunsetHour * 6 - 1 + h.sunsetMinute * 0.1)));
        gFilling = true;
        // The lower limit is kept from going below 0 just after midnight, and the upper one is
        // raised to the lower where the local hour of the sunset comes before that of the sunrise,
        // so the minimum never exceeds the maximum.
        plat::SetControlMinMax(s, std::max(lo, 0), std::max(hi, std::max(lo, 0)));
        gFilling = false;
    } else {
        gFilling = true;
        plat::SetControlMinMax(s, 0, 144);
        gFilling = false;
    }
}

// 14:25 gives 84 + 2.5, cut to 86. The slider is coarser than the record, so its value must not be
// read back unless the user moved it.
int sliderValueOf(const HELIODON& h) { return int(h.hour * 6 + h.minute * 0.1); }

// Back and forth plays the images twice, hence the doubled number. The time line is redrawn too,
// because its divisions follow the same period.
void showImageCount() {
    const int n = Heliodon_ImageCount(Heliodon);
    setText(FC("NbIm"), std::to_string(Heliodon.backAndForth ? n << 1 : n));
    if (ControlRef c = Ctl(FC("ABar"))) plat::InvalidateControl(c);
}

void invalidateMap() {
    if (ControlRef c = Ctl(FC("Map_"))) plat::InvalidateControl(c);
}

// ---- The map.

void loadMap() {
    // The picture is kept between bars and decoded once. If it can't be read, gMap stays null, the
    // next bar tries again, and paintMap fills a plain background.
    if (gMap) return;
    const auto bytes = plat::ReadBundleResource("images/WorldMap.png");
    if (!bytes) return;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (plat::DecodeImage(bytes->data(), bytes->size(), rgba, &w, &h)) gMap = plat::PixelMapFromRGBA(rgba.data(), w, h);
}

// Drawing starts at the pane's own corner, while the cities' map positions are in window
// coordinates, so the pane's left and top are subtracted from them.
void paintMap(plat::Control* c, plat::Context* ctx, void*) {
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.right - b.left, h = b.bottom - b.top;
    if (gMap) {
        plat::DrawPixelMap(ctx, gMap, plat::RectF{0, 0, w, h});
    } else {
        plat::SetFillColour(ctx, plat::Colour{0.55, 0.7, 0.85, 1});
        plat::BeginPath(ctx);
        plat::AddRect(ctx, plat::RectF{0, 0, w, h});
        plat::FillPath(ctx);
    }
    const HELIODON& hd = Heliodon;
    const std::vector<CITY>& cities = Heliodon_Cities();
    if (bCitiesDisplayed) {
        plat::SetFillColour(ctx, plat::Colour{0.85, 0, 0, 1});
        for (const CITY& city : cities) {
            plat::BeginPath(ctx);
            plat::AddRect(ctx, plat::RectF{city.mapX - b.left - 1.0, city.mapY - b.top - 1.0, city.mapX - b.left + 1.5, city.mapY - b.top + 1.5});
            plat::FillPath(ctx);
        }
    }
    // The crosshair of the place.
    double x, y;
    // A listed city uses its stored map position, so the crosshair falls on its mark. Any other
    // place is put down at one pixel per degree, as in Heliodon_MapToPlace: on a map 360 wide,
    // longitude 2 is at x = 182.
    if (hd.cityIndex >= 0 && hd.cityIndex < int(cities.size())) {
        x = cities[size_t(hd.cityIndex)].mapX - b.left;
        y = cities[size_t(hd.cityIndex)].mapY - b.top;
    } else {
        x = w / 2 + hd.longitude;
        y = h / 2 - hd.latitude + 2;
    }
    plat::SetStrokeColour(ctx, plat::Colour{1, 0, 0, 1});
    plat::SetLineWidth(ctx, 1);
    plat::SetLineDash(ctx, {4, 2});
    // The half pixel centres a line of width 1 on a row or column of pixels, which keeps it sharp.
    plat::StrokeLine(ctx, 0, y + 0.5, w, y + 0.5);
    plat::StrokeLine(ctx, x + 0.5, 0, x + 0.5, h);
    plat::SetLineDash(ctx, {});
}

// The date and the hour as typed and not taken yet: a place chosen (a city, a point of the map) keeps them, where
// showing the place would write the fields over with the record's.
void takeTypedDateAndTime() {
    // The locals are used only after a successful parse. Text that can't be parsed is passed over
    // without a sound, and the record keeps its own date or time.
    int y, mo, d, hh, mm, ss;
    if (parseDate(text(FC("Date")), &y, &mo, &d)) Heliodon.year = y, Heliodon.month = mo, Heliodon.day = d;
    if (parseTime(text(FC("Heur")), &hh, &mm, &ss)) {
        if (hh == 24) hh = 23, mm = 59, ss = 59;
        Heliodon.hour = hh, Heliodon.minute = mm, Heliodon.second = ss;
    }
}

// Sets the place from a point in the pane's coordinates. It does not shade the model; mapMouse
// does that afterwards.
void placeFromMap(plat::Control* c, plat::PointF p) {
    const plat::Rect b = plat::GetControlBounds(c);
    const int wx = int(p.x) + b.left, wy = int(p.y) + b.top;
    const std::vector<CITY>& cities = Heliodon_Cities();
    HELIODON& h = Heliodon;
    // Has to come before recompute(), which fills the date and time fields from the record.
    takeTypedDateAndTime();
    h.cityIndex = -1;
    // Only a hit on the exact pixel of a city selects it, and the first in the list wins. The
    // pane's corner was added to the point because the list holds window coordinates.
    for (size_t i = 0; i < cities.size(); ++i)
        if (cities[i].mapX == wx && cities[i].mapY == wy) {
            h.cityIndex = int32_t(i);
            break;
        }
    if (h.cityIndex >= 0) {
        const CITY& city = cities[size_t(h.cityIndex)];
        h.latitude = city.latitude;
        h.longitude = city.longitude;
        h.altitude = city.altitude;
        h.timeZone = city.timeZone;
        setText(FC("City"), city.name);
    } else {
        Heliodon_MapToPlace(p.x, p.y, b.right - b.left, b.bottom - b.top, &h.latitude, &h.longitude);
        // Fifteen degrees to the hour: longitude -75 gives zone -5. At 180 degrees it reaches 12,
        // the largest zone validate_inputs accepts.
        h.timeZone = h.longitude / 15.0f;
        setText(FC("City"), "");
    }
    recompute();
    setSliderTimeLimits();
    invalidateMap();
}

// A drag begins with the press and ends at the first move that finds the button up, so no release
// event is needed. Moves outside the pane are ignored without ending the drag, and coming back in
// continues it.
void mapMouse(plat::Control* c, plat::PaneMouse kind, plat::PointF p, uint32_t, uint32_t, void*) {
    static bool dragging = false;
    if (kind == plat::PaneMouse::Down) {
        dragging = true;
        placeFromMap(c, p);
        reshade();
    } else if (kind == plat::PaneMouse::Moved && dragging) {
        if (!plat::MouseButtonDown()) {
            dragging = false;
            return;
        }
        const plat::Rect b = plat::GetControlBounds(c);
        if (p.x < 0 || p.y < 0 || p.x >= b.right - b.left || p.y >= b.bottom - b.top) return;
        placeFromMap(c, p);
        reshade();
    }
}

void blinkCities(plat::TimerRef, void*) {
    // Nothing flips while the application is in the background, so the marks stay as they were
    // until it is active again.
    if (!liveBar() || !plat::IsApplicationActive()) return;
    bCitiesDisplayed = !bCitiesDisplayed;
    invalidateMap();
}

// ---- The time line.

void paintTimeLine(plat::Control* c, plat::Context* ctx, void*) {
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.right - b.left, h = b.bottom - b.top;
    plat::SetFillColour(ctx, plat::Colour{0.75, 0.75, 0.75, 1});
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
    plat::SetLineWidth(ctx, 1);
    plat::BeginPath(ctx);
    plat::AddRect(ctx, plat::RectF{0.5, 0.5, w - 0.5, h - 0.5});
    plat::FillAndStrokePath(ctx);
    const int n = Heliodon_ImageCount(Heliodon);
    const int length = Heliodon.lengthHours * 60 + Heliodon.lengthMinutes;
    const int step = Heliodon.stepHours * 60 + Heliodon.stepMinutes;
    // With fewer than two images there is nothing to divide, and the length is the divisor below.
    if (n < 2 || length <= 0) return;
    // A pane 400 wide with a length of 120 minutes and a step of 30 gives a division every 100
    // pixels.
    const float spacing = float(w) * float(step) / float(length);
    plat::SetStrokeColour(ctx, plat::Colour{1, 0, 0, 1});
    for (int k = 1; k < n; ++k) plat::StrokeLine(ctx, k * spacing + 0.5, 5, k * spacing + 0.5, h);
}

// Previews the image whose division lies within 2 pixels of the pointer; anywhere else nothing
// happens.
void scrubAt(plat::Control* c, plat::PointF p) {
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.right - b.left;
    const int n = Heliodon_ImageCount(Heliodon);
    const float length = float(Heliodon.lengthHours * 60 + Heliodon.lengthMinutes);
    const float step = float(Heliodon.stepHours * 60 + Heliodon.stepMinutes);
    if (length <= 0 || !(p.x > 0) || p.x >= w) return;
    const float spacing = float(w) * step / length;
    for (int k = 0; k <= n; ++k) {
        if (std::fabs(p.x - k * spacing) < 2) {
            // Works on a copy, so the record and the fields keep the user's own time while the
            // model shows the chosen image.
            HELIODON copy = Heliodon;
            // With a begin of 8:00, a step of 30 and k = 3, this is 90 + 480 = 570 minutes, so
            // 9:30.
            const int minutes = int(k * step + float(Heliodon.beginHour * 60 + Heliodon.beginMinute));
            copy.hour = minutes / 60;
            copy.minute = minutes % 60;
            Heliodon_ComputeSunFromHeliodon(&copy);
            Heliodon_ShadeModel(&copy, 1);
            return;
        }
    }
}

void timeLineMouse(plat::Control* c, plat::PaneMouse kind, plat::PointF p, uint32_t, uint32_t, void*) {
    static bool dragging = false;
    if (kind == plat::PaneMouse::Down) {
        dragging = true;
        scrubAt(c, p);
    } else if (kind == plat::PaneMouse::Moved && dragging) {
        if (!plat::MouseButtonDown()) {
            dragging = false;
            return;
        }
        scrubAt(c, p);
    }
}

// ---- Commands.

void liveTime(uint32_t modifiers) {
    // Sixths of an hour again: 87 is 14.5, so 14:30.
    const float h = float(value(FC("DTim"))) / 6.0f;
    HELIODON& hd = Heliodon;
    hd.hour = int(h);
    hd.minute = int((h - std::floor(h)) * 60);
    hd.second = 0;
    gFilling = true;
    setText(FC("Heur"), hms(hd.hour, hd.minute, hd.second));
    gFilling = false;
    // A counter, so it can be nested; the decrement at the end has to be reached on every path.
    ++iInhibitCompositing;
    spa.hour = hd.hour;
    spa.minute = hd.minute;
    spa.second = 0;
    spa_calculate(&spa);
    hd.azimuth = spa.azimuth_astro;
    hd.elevation = spa.e;
    setText(FC("Haut"), degrees(hd.elevation, 3));
    setText(FC("Azim"), degrees(hd.azimuth, 3));
    // With the Control key held only the numbers follow the slider, which skips the shading at
    // each step.
    if (!(modifiers & plat::kModControl)) reshade();
    --iInhibitCompositing;
}

// The fields hold magnitudes and the sign comes from the hemisphere control: 48 and 51 with -1
// give -48.85. The output is written only when both fields are accepted.
bool readDegreesMinutes(uint32_t dSig, uint32_t mSig, int maxDegrees, float sign, float* out) {
    int d = 0, m = 0;
    if (!Edit_GetIntCtrl(hHeliodonWindow, Ctl(dSig), &d, 0, maxDegrees, 1)) return false;
    if (!Edit_GetIntCtrl(hHeliodonWindow, Ctl(mSig), &m, 0, 59, 1)) return false;
    *out = (float(d) + float(m) / 60.0f) * sign;
    return true;
}

void applyCity() {
    HELIODON& h = Heliodon;
    h.cityIndex = Heliodon_FindCity(text(FC("City")));
    // An unknown name leaves the coordinates, date and fields alone; only the city index is now
    // -1.
    if (h.cityIndex < 0) return;
    const CITY& c = Heliodon_Cities()[size_t(h.cityIndex)];
    // Before recompute(), for the same reason as in placeFromMap: a date typed just before
    // choosing a city is kept.
    takeTypedDateAndTime();
    h.latitude = c.latitude;
    h.longitude = c.longitude;
    h.altitude = c.altitude;
    h.timeZone = c.timeZone;
    recompute();
    setSliderTimeLimits();
    invalidateMap();
}

// On refusal the record is untouched. The model is not shaded here, so that applyTypedFields can
// take several fields first.
bool applyTime(const std::string& typed, uint32_t sig) {
    int hh, mm, ss;
    if (!parseTime(typed, &hh, &mm, &ss)) {
        refuse(sig);
        return false;
    }
    if (hh == 24) hh = 23, mm = 59, ss = 59;
    Heliodon.hour = hh;
    Heliodon.minute = mm;
    Heliodon.second = ss;
    recompute();
    return true;
}

bool applyDate(const std::string& typed) {
    int y, mo, d;
    if (!parseDate(typed, &y, &mo, &d)) {
        refuse(FC("Date"));
        return false;
    }
    Heliodon.year = y;
    Heliodon.month = mo;
    Heliodon.day = d;
    recompute();
    // Another date has another rise and set, so the daylight range of the slider moves with it.
    setSliderTimeLimits();
    return true;
}

// kind names the field for Heliodon_SetPeriodField: 2 the begin, 3 the end, 4 the step, 5 the
// length. The value goes over in minutes and seconds are dropped, so 1:30:20 becomes 90.
bool applyPeriod(const std::string& typed, uint32_t sig, int kind) {
    int hh, mm, ss;
    if (!parseTime(typed, &hh, &mm, &ss)) {
        refuse(sig);
        return false;
    }
    Heliodon_SetPeriodField(&Heliodon, kind, hh * 60 + mm);
    Heliodon_SetDialogWithHeliodon(hHeliodonWindow, &Heliodon);
    return true;
}

// The begin, the step and the length as typed, taken in that order (each shows the whole period again).
bool applyTypedPeriod() {
    // All three texts are read first, because applying one rewrites every field. A refusal stops
    // the chain, but fields already applied stay applied.
    const std::string begin = text(FC("ABeg")), step = text(FC("AStp")), length = text(FC("ALen"));
    return applyPeriod(begin, FC("ABeg"), 2) && applyPeriod(step, FC("AStp"), 4) && applyPeriod(length, FC("ALen"), 5);
}

// Every field the user may have typed into, as Return would take it: the date, the hour, the place.
bool applyTypedFields() {
    // Every field is read before the first is applied: applying one shows the whole record again.
    const std::string date = text(FC("Date")), time = text(FC("Heur"));
    // The date goes first; if the time is then refused, the new date is already in the record.
    if (!applyDate(date) || !applyTime(time, FC("Heur"))) return false;
    HELIODON& h = Heliodon;
    const std::string city = text(FC("City"));
    const int found = city.empty() ? -1 : Heliodon_FindCity(city);
    if (found >= 0 && found != h.cityIndex) {
        applyCity();
        return true;
    }
    float lat, lon;
    if (!readDegreesMinutes(FC("LatD"), FC("LatM"), 90, value(FC("LatN")) ? 1.0f : -1.0f, &lat)) return false;
    if (!readDegreesMinutes(FC("LonD"), FC("LonM"), 180, value(FC("LonE")) ? 1.0f : -1.0f, &lon)) return false;
    double alt = 0, zone = 0;
    if (!Edit_GetFloat(Ctl(FC("Alti")), -1, &alt, 0, 1) || !Edit_GetFloat(Ctl(FC("Shif")), -1, &zone, 0, 1))
        return false;
    // The fields show whole minutes: a place given more finely is kept unless the user changed a field.
    auto shownAs = [](float v) { const float a = std::fabs(v); return std::floor(a) + int((a - std::floor(a)) * 60 + 0.5f) / 60.0f; };
    // Latitude 48.8566 is shown as 48 and 51, and shownAs turns it into 48.85 by the same
    // rounding. The field also gives 48.85, so the finer value stays. The sign is compared
    // separately, because the magnitudes alone would miss a change of hemisphere.
    if (std::fabs(shownAs(h.latitude) - std::fabs(lat)) > 1e-4f || (h.latitude > 0) != (lat > 0)) h.latitude = lat, h.cityIndex = -1;
    if (std::fabs(shownAs(h.longitude) - std::fabs(lon)) > 1e-4f || (h.longitude > 0) != (lon > 0)) h.longitude = lon, h.cityIndex = -1;
    h.altitude = float(alt);
    // The zone is shown with one decimal, so a stored 5.53 reads back as 5.5; the difference of
    // 0.03 is taken as rounding, not as an edit.
    if (std::fabs(float(zone) - h.timeZone) > 0.05f) h.timeZone = float(zone);
    if (h.cityIndex < 0) h.cityIndex = Heliodon_MatchCity(h.latitude, h.longitude);
    recompute();
    setSliderTimeLimits();
    invalidateMap();
    return true;
}

plat::OSStatus barEvents(plat::HandlerCall*, plat::Event& e, void*) {
    if (e.eventClass() == plat::kEventClassControl && e.eventKind() == plat::kEventControlHit) {
        // Marked as handled, so a hit caused by filling goes no further.
        if (gFilling) return plat::noErr;
        Heliodon_OnCommand(hHeliodonWindow, e.value<uint32_t>(plat::kParamControlSignature), plat::CurrentModifiers());
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowBoundsChanged) {
        XDialog_KeepBounds(hHeliodonWindow);
        // Reported as not handled although the bounds were kept, so that other handlers still see
        // the change.
        return plat::eventNotHandledErr;
    }
    return XDialog_CommonBarEvent(hHeliodonWindow, e);
}

HWND createBar(const DbInfoBar& stored) {
    // One bar at a time: a second request gets the existing window.
    if (liveBar()) return hHeliodonWindow;
    HWND made = XDialog_CreateFromInterface(hwndMain, stored, "VRKNib_Heliodon", "HeliodonNS", barEvents);
    if (!made) return nullptr;
    // Set before the handler is installed and the controls are filled, since both reach the
    // controls through this variable.
    hHeliodonWindow = made;
    plat::InstallEventHandler(plat::GetWindowEventTarget(made), {{plat::kEventClassControl, plat::kEventControlHit}},
                              barEvents, nullptr);
    Heliodon_OnCreate(made, &Heliodon);
    UTIL_AttachAutoFade(made, 29, 1);
    XDialog_SetVisible(made, XDialog_IsVisible(made) == 1);
    return made;
}

int32_t toggle(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate() | (Heliodon_IsVisible() ? kCmdChecked : 0)))
        return call.state;
    if (!liveBar()) XDialog_CreateUnplaced(createBar, kBarId, kBarFlags, 390, 665, false);
    // A p2 of 8000 only ever turns the bar off; any other call switches between shown and hidden.
    if (Heliodon_IsVisible() || call.p2 == 8000) Heliodon_Off();
    else Heliodon_On();
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

}  // namespace

// One pixel is one degree and the centre is 0, 0, so results are whole degrees: on a map of 360 by
// 180, the point 182, 41 gives longitude 2 and latitude 49.
void Heliodon_MapToPlace(double x, double y, int width, int height, float* latitude, float* longitude) {
    *longitude = float(int(x) - width / 2);
    *latitude = float(height / 2 - int(y));
}

int Heliodon_OnCreate(HWND window, HELIODON* h) {
    if (DbInfoBar* d = XDialog_FindDialogBarInfo(window)) d->pExtra = nullptr;
    hHeliodonWindow = window;
    if (!Heliodon_LoadBundleCities()) return 1;
    if (ControlRef box = Ctl(FC("City"))) {
        gFilling = true;
        // Emptied first, so the names don't pile up on entries that are already in the list.
        plat::RemovePopupItems(box, 0, -1);
        for (const CITY& c : Heliodon_Cities()) plat::AddPopupItem(box, c.name);
        gFilling = false;
    }
    loadMap();
    if (ControlRef m = Ctl(FC("Map_"))) plat::SetUserPaneProcs(m, paintMap, mapMouse, nullptr);
    if (ControlRef t = Ctl(FC("ABar"))) plat::SetUserPaneProcs(t, paintTimeLine, timeLineMouse, nullptr);
    for (uint32_t sig : {FC("Haut"), FC("Azim")})
        if (ControlRef c = Ctl(sig)) {
            plat::ControlTextStyle dark;
            dark.useColour = true;
            dark.red = 0x9999;  // dark red
            plat::SetControlTextStyle(c, dark);
        }
    gFilling = true;
    setValue(FC("Aspd"), h->frameDelay);
    setValue(FC("ADis"), h->disclosed);
    gFilling = false;
    Heliodon_Disclose(window, h->disclosed);
    // The order matters: the record is computed, then shown, and then the slider gets its limits
    // from the new rise and set.
    Heliodon_ComputeSunFromHeliodon(h);
    Heliodon_SetDialogWithHeliodon(window, h);
    setSliderTimeLimits();
    // A new bar starts with its animation stopped, whatever the record held before.
    h->running = 0;
    showImageCount();
    return 1;
}

// The one place where the whole record goes into the controls. A call for any window other than
// the current bar is ignored.
void Heliodon_SetDialogWithHeliodon(HWND window, const HELIODON* h) {
    if (!window || window != hHeliodonWindow) return;
    // Without this the slider's hit would run liveTime, and its coarse value would replace the
    // record's time: 14:25 would be lost.
    gFilling = true;
    const float lat = std::fabs(h->latitude), lon = std::fabs(h->longitude);
    setText(FC("LatD"), std::to_string(int(std::floor(lat))));
    setText(FC("LatM"), std::to_string(int((lat - std::floor(lat)) * 60 + 0.5f)));
    setValue(FC("LatN"), h->latitude > 0);
    setText(FC("LonD"), std::to_string(int(std::floor(lon))));
    setText(FC("LonM"), std::to_string(int((lon - std::floor(lon)) * 60 + 0.5f)));
    setValue(FC("LonE"), h->longitude > 0);
    char t[64];
    std::snprintf(t, sizeof t, "%.0f", double(h->altitude));
    setText(FC("Alti"), t);
    std::snprintf(t, sizeof t, "%.1f", double(h->timeZone));
    setText(FC("Shif"), t);
    const bool city = h->cityIndex >= 0 && h->cityIndex < int(Heliodon_Cities().size());
    // When the place is no city, a listed name left in the field would be wrong and is cleared;
    // other text the user typed stays.
    if (city) setText(FC("City"), Heliodon_Cities()[size_t(h->cityIndex)].name);
    else if (Heliodon_FindCity(text(FC("City"))) >= 0) setText(FC("City"), "");
    setText(FC("Haut"), degrees(h->elevation, 3));
    setText(FC("Azim"), degrees(h->azimuth, 3));
    setText(FC("Auro"), hms(h->sunriseHour, h->sunriseMinute, h->sunriseSecond));
    std::string noon = hms(h->noonHour, h->noonMinute, h->noonSecond);
    // On a day without rise or set the transit is shown as dashes, and no altitude is added to it.
    if (h->noonHour != int(kSpaNoRiseSet)) {
        std::snprintf(t, sizeof t, " (%.2f\u00b0)", h->noonAltitude);
        noon += t;
    }
    setText(FC("PluH"), noon);
    setText(FC("Crep"), hms(h->sunsetHour, h->sunsetMinute, h->sunsetSecond));
    setValue(FC("USun"), h->sunLight);
    setValue(FC("UCam"), h->sunCamera);
    setValue(FC("ALoo"), h->backAndForth);
    setValue(FC("LDay"), h->daylightOnly);
    setValue(FC("Cupl"), h->coupled);
    std::snprintf(t, sizeof t, "%04d-%02d-%02d", h->year, h->month, h->day);
    setText(FC("Date"), t);
    setText(FC("Heur"), hms(h->hour, h->minute, h->second));
    setValue(FC("DTim"), sliderValueOf(*h));
    setText(FC("ABeg"), hm(h->beginHour, h->beginMinute));
    setText(FC("AEnd"), hm(h->endHour, h->endMinute));
    setText(FC("AStp"), hm(h->stepHours, h->stepMinutes));
    setText(FC("ALen"), hm(h->lengthHours, h->lengthMinutes));
    gFilling = false;
    invalidateMap();
}

// Picks the action by the control's signature. Most branches end at the image count below; those
// that return early have refused something and leave the display as it is.
int Heliodon_OnCommand(HWND window, uint32_t sig, uint32_t modifiers) {
    HELIODON& h = Heliodon;
    auto is = [sig](const char (&s)[5]) { return sig == FC(s); };
    if (is("Date")) {
        if (applyDate(text(sig))) reshade();
    } else if (is("Heur")) {
        if (applyTime(text(sig), sig)) reshade();
    } else if (is("DTim")) {
        liveTime(modifiers);
    } else if (is("Rise") || is("Noon") || is("SSet")) {
        // t[1] and t[2] read the two fields that follow the hour, so in HELIODON each of these
        // hours must stay directly followed by its minute and second.
        const int32_t* t = is("Rise") ? &h.sunriseHour : is("Noon") ? &h.noonHour : &h.sunsetHour;
        if (t[0] < 0) {
            Sound(1);  // the sun does not rise or does not set that day
            return 0;
        }
        h.hour = t[0];
        h.minute = t[1];
        h.second = t[2];
        recompute();
        reshade();
    } else if (is("LDay")) {
        h.daylightOnly = uint8_t(value(sig));
        setSliderTimeLimits();
        // New limits can push the slider to another value, so the time is taken from it again.
        liveTime(modifiers);
    } else if (is("USun") || is("UCam")) {
        (is("USun") ? h.sunLight : h.sunCamera) = uint8_t(value(sig));
        reshade();
    } else if (is("Voir")) {
        if (applyTypedFields()) reshade();
    } else if (is("ADis")) {
        h.disclosed = uint8_t(value(sig));
        Heliodon_Disclose(window, h.disclosed);
    } else if (is("Anim")) {
        // Text typed into the period fields without Return is taken first; one bad field cancels
        // the command.
        if (!applyTypedPeriod()) return 0;
        if (h.running) {
            h.running = 0;
            setText(FC("Anim"), "Play");
        } else {
            setText(FC("Anim"), "Stop");
            h.running = 1;
            ++iInhibitCompositing;
            Heliodon_AnimateModel(window, &h, 0);
            if (hHeliodonWindow) setText(FC("Anim"), "Play");
        }
    } else if (is("2Sun")) {
        if (!applyTypedPeriod()) return 0;
        Heliodon_AnimateModel(window, &h, 1);
        // The record's own time comes back after the run: the fields are shown from it again and
        // the model is shaded for it.
        Heliodon_SetDialogWithHeliodon(window, &h);
        reshade();
    } else if (is("2Qti")) {
        if (!applyTypedPeriod()) return 0;
        Heliodon_MakeMovie(hwndDraw, window, &h, &HelioMovieInfos);
    } else if (is("Aspd")) {
        h.frameDelay = value(sig);
    } else if (is("Amax") || is("Amin")) {
        int lo = 0, hi = 0;
        if (ControlRef c = Ctl(FC("Aspd"))) plat::GetControlMinMax(c, &lo, &hi);
        gFilling = true;
        // Amax goes to the lower end of the slider, because the value is a delay: the smallest
        // delay is the fastest. The hit is suppressed, so the delay is stored here as well.
        setValue(FC("Aspd"), is("Amax") ? lo : hi);
        gFilling = false;
        h.frameDelay = is("Amax") ? lo : hi;
    } else if (is("Coop")) {
        // Changes the lowest delay allowed, 1 with the box on and 0 with it off, and moves the
        // slider to that end.
        const int lo = value(sig) ? 1 : 0;
        int min = 0, max = 60;
        if (ControlRef c = Ctl(FC("Aspd"))) {
            plat::GetControlMinMax(c, &min, &max);
            gFilling = true;
            plat::SetControlMinMax(c, lo, max);
            plat::SetControlValue(c, lo);
            gFilling = false;
        }
        h.frameDelay = lo;
    } else if (is("Cupl")) {
        h.coupled = uint8_t(value(sig));
    } else if (is("City")) {
        applyCity();
        reshade();
    } else if (is("LatN") || is("LonE")) {
        float& v = is("LatN") ? h.latitude : h.longitude;
        // Only the sign changes; the magnitude is kept at full precision, without a detour through
        // the rounded fields.
        v = std::fabs(v) * (value(sig) ? 1.0f : -1.0f);
        // The mirrored place may or may not be a listed city, so the index is looked up again.
        h.cityIndex = Heliodon_MatchCity(h.latitude, h.longitude);
        recompute();
        setText(FC("City"), h.cityIndex >= 0 ? Heliodon_Cities()[size_t(h.cityIndex)].name : "");
        reshade();
    } else if (is("ABeg") || is("AEnd") || is("AStp") || is("ALen")) {
        applyPeriod(text(sig), sig, is("ABeg") ? 2 : is("AEnd") ? 3 : is("AStp") ? 4 : 5);
    } else if (is("ADeb") || is("AFin")) {
        const bool rise = is("ADeb");
        const int32_t hh = rise ? h.sunriseHour : h.sunsetHour, mm = rise ? h.sunriseMinute : h.sunsetMinute;
        if (hh < 0) {
            Sound(1);
            return 0;
        }
        // A sunrise at 6:42 becomes a begin of 402 minutes, and a sunset sets the end in the same
        // way; the seconds are dropped.
        Heliodon_SetPeriodField(&h, rise ? 2 : 3, hh * 60 + mm);
        Heliodon_SetDialogWithHeliodon(window, &h);
        reshade();
    } else if (is("ALoo")) {
        h.backAndForth = uint8_t(value(sig));
    }
    showImageCount();
    return 0;
}

void Heliodon_Disclose(HWND window, int open) {
    if (!window) return;
    // Closed, the bar keeps its disclosure box under the sun's fields.
    ControlRef box = Ctl(FC("ABox")), last = Ctl(FC("ADis"));
    if (!box || !last) return;
    // Only the height changes; the width is read back and passed on as it is.
    const plat::Rect r = plat::GetWindowContentBounds(window);
    const int bottom = open ? plat::GetControlBounds(box).bottom : plat::GetControlBounds(last).bottom;
    plat::SizeWindow(window, r.width(), bottom + 5);
    // Keeps the box in step when the state comes from the record and not from a click.
    if (ControlRef d = Ctl(FC("ADis"))) plat::SetControlValue(d, open ? 1 : 0);
}

void Heliodon_On() {
    if (!liveBar()) XDialog_CreateUnplaced(createBar, kBarId, kBarFlags, 390, 665, false);
    if (!hHeliodonWindow) return;
    // Calling this twice must not leave two timers, which would flip the city marks twice as often
    // with only one of them left to remove.
    if (BlinkCitiesTimerRef) plat::RemoveTimer(BlinkCitiesTimerRef);
    BlinkCitiesTimerRef = plat::InstallTimer(0, 1.0, blinkCities, nullptr);
    XDialog_SetVisible(hHeliodonWindow, 1);
    plat::ReportDialogShown(hHeliodonWindow);
}

// Hides the bar but keeps the window, so the fields and the place are still there when it is shown
// again. The timer stops, since nothing is visible to blink.
void Heliodon_Off() {
    if (!Heliodon_IsVisible()) return;
    if (BlinkCitiesTimerRef) plat::RemoveTimer(BlinkCitiesTimerRef);
    BlinkCitiesTimerRef = nullptr;
    XDialog_SetVisible(hHeliodonWindow, 0);
}

bool Heliodon_IsVisible() { return liveBar() && XDialog_IsVisible(hHeliodonWindow) == 1; }

void Heliodon_Install() {
    // Registers createBar under the same id that toggle and Heliodon_On use, so a bar made from a
    // stored arrangement and one made on demand are built alike.
    XDialog_RegisterCreator(kBarId, createBar);
    Command_SetHandler(720, toggle);
}
