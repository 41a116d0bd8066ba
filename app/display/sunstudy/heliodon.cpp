/*
 * Works out the sun's position for a place, date and time, turns it into light or camera angles of
 * the current point of view, and plays a period of the day as an animation or saves it as views.
 * Heliodon_ComputeSunFromHeliodon has to run on a record before the record is turned into angles,
 * since those steps read the azimuth and elevation it leaves there. It works through the one
 * global spa, so two computations must not overlap. Heliodon_SetPeriodField keeps begin, end,
 * length and step in agreement, and loading a record passes through it too. The city table stands
 * apart: the record holds an index into it and its count.
 */
#include "display/sunstudy/heliodon.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "display/lights/sources2.h"
#include "display/scene.h"
#include "display/settings.h"
#include "display/sunstudy/spa.h"
#include "documents/byteorder.h"
#include "model/layer.h"
#include "drawing/axes.h"
#include "drawing/drawwin.h"
#include "drawing/shading.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/system.h"
#include "shell/globals.h"
#include "viewpoints/pov.h"
#include "viewpoints/povarray.h"
#include "windowing/colorctl.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

// Built during static initialisation. Heliodon_Init calls just the C library, so it does not
// depend on globals of other source files being ready.
HELIODON Heliodon = [] {
    HELIODON h;
    Heliodon_Init(&h);
    return h;
}();

namespace {

// The entries must cover the 180 bytes without gap or overlap: each offset is the one before plus
// count times width, as 36 + 15 * 4 = 96, then 96 + 4 * 8 = 128. A field added to HELIODON has to
// be added here as well.
ENDIAN_LAYOUT(kHeliodonLayout, "HELIODON", 180,
              {0, 8, CONV_BE4, 0, nullptr},      // size .. dayOfWeek
              {32, 4, CONV_CLEAR, 0, nullptr},   // the city table slot
              {36, 15, CONV_BE4, 0, nullptr},    // cityCount .. noonSecond
              {96, 4, CONV_BE8, 0, nullptr},     // noonAltitude .. declination
              {128, 4, CONV_RAW, 0, nullptr},    // sunLight, sunCamera, padding
              {132, 9, CONV_BE4, 0, nullptr},    // the period and imageCount
              {168, 4, CONV_RAW, 0, nullptr},    // backAndForth, padding
              {172, 1, CONV_BE4, 0, nullptr},    // frameDelay
              {176, 4, CONV_RAW, 0, nullptr});   // running, disclosed, coupled, daylightOnly

// Heliodon.cityIndex and cityCount refer to this table, so Heliodon_LoadBundleCities updates them
// whenever it replaces it.
std::vector<CITY> gCities;
// Runs on from one set of saved views to the next and is shared by the CAM# and SUN# names, so a
// number is not used again within a session.
int32_t iPOVId = 0;

int minutesOf(int hours, int minutes) { return hours * 60 + minutes; }
// The hour is not wrapped at midnight: 1440 gives 24:00, which is how the end of a period can
// stand at the end of the day.
void splitMinutes(int total, int32_t* hours, int32_t* minutes) {
    *hours = total / 60;
    *minutes = total % 60;
}

float northAngle() { return pNorthDefinition ? pNorthDefinition->flAngle : 0.0f; }

// A fractional hour of the solar position as hour, minute and second; the no-rise marker as -99999:00:00.
void splitHours(double t, int32_t* hour, int32_t* minute, int32_t* second) {
    // The marker is caught first because it is no time of day. Other values are cut down, not
    // rounded: 12.3125 leaves 0.3125 * 60 = 18.75 minutes, so 12:18:45.
    if (t == kSpaNoRiseSet) {
        *hour = int32_t(kSpaNoRiseSet);
        *minute = *second = 0;
        return;
    }
    *hour = int32_t(t);
    const float m = float((t - *hour) * 60.0);
    *minute = int32_t(m);
    *second = int32_t((m - float(*minute)) * 60.0f);
}

}  // namespace

void Heliodon_Init(HELIODON* h) {
    // Clears the padding too, so the bytes Heliodon_Store copies are all defined. Fields not set
    // below, such as sunCamera, the place and the minutes of the period, start at zero.
    std::memset(h, 0, sizeof *h);
    h->size = 180;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    h->year = local.tm_year + 1900;
    h->month = local.tm_mon + 1;
    h->day = local.tm_mday;
    h->hour = local.tm_hour;
    h->minute = local.tm_min;
    // tm_sec may be 60 in a leap second.
    h->second = std::min(local.tm_sec, 59);
    // tm_wday counts from 0 for Sunday; the record counts from 1.
    h->dayOfWeek = local.tm_wday + 1;
    h->cityIndex = -1;
    h->sunLight = 1;
    // These agree with each other as Heliodon_SetPeriodField would leave them: 6:00 to 19:00 is 13
    // hours, and steps of one hour make 13 images.
    h->beginHour = 6;
    h->endHour = 19;
    h->lengthHours = 13;
    h->stepHours = 1;
    h->imageCount = 13;
    h->backAndForth = 1;
    h->frameDelay = 1;
}

// Works on a copy so that the live record keeps its running state, while a stored one never claims
// that an animation is under way.
void Heliodon_Store(const HELIODON& h, uint8_t out[180]) {
    HELIODON copy = h;
    copy.running = 0;
    std::memcpy(out, &copy, 180);
    Endian_Convert(out, kHeliodonLayout, kToFile);
}

int Heliodon_Load(HELIODON* h, const uint8_t* bytes, size_t size) {
    if (!bytes || size < 8 || size > 180) return 0;
    uint8_t raw[180];
    // The current record in file order serves as the base. A shorter stored record then replaces
    // just its leading bytes and the fields it lacks keep their present values. The overlay has to
    // come before the conversion, as both sides must be in the same byte order.
    Heliodon_Store(*h, raw);
    std::memcpy(raw, bytes, size);
    HELIODON read;
    std::memcpy(&read, raw, 180);
    Endian_Convert(&read, kHeliodonLayout, kFromFile);
    read.size = 180;
    read.citiesSlot = 0;
    // The count belongs to the city table now in memory, not to the one in use when the record was
    // written.
    read.cityCount = h->cityCount;
    read.running = 0;
    // Values that no control can give are put back within their ranges, so that a damaged record cannot steer the
    // period into an endless or empty animation.
    if (!std::isfinite(read.latitude) || !std::isfinite(read.longitude) || !std::isfinite(read.altitude) ||
        !std::isfinite(read.timeZone))
        return 0;
    auto clamp = [](int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; };
    read.beginHour = clamp(read.beginHour, 0, 23);
    read.beginMinute = clamp(read.beginMinute, 0, 59);
    read.endHour = clamp(read.endHour, 0, 24);
    read.endMinute = clamp(read.endMinute, 0, 59);
    read.stepHours = clamp(read.stepHours, 0, 24);
    read.stepMinutes = clamp(read.stepMinutes, 0, 59);
    read.lengthHours = clamp(read.lengthHours, 0, 24);
    read.lengthMinutes = clamp(read.lengthMinutes, 0, 59);
    read.frameDelay = clamp(read.frameDelay, 0, 600);
    *h = read;
    // The length is passed its own value, so this returns at once when step and length are above
    // zero and the end lies after the beginning. Otherwise it rebuilds the period: a zero step,
    // for instance, becomes 60 minutes before the parts are worked out.
    Heliodon_SetPeriodField(h, 5, minutesOf(h->lengthHours, h->lengthMinutes));
    return 1;
}

void Heliodon_ComputeSunFromHeliodon(HELIODON* h) {
    spa.year = h->year;
    spa.month = h->month;
    spa.day = h->day;
    spa.hour = h->hour;
    spa.minute = h->minute;
    spa.second = h->second;
    spa.delta_t = 0;
    spa.timezone = h->timeZone;
    spa.longitude = h->longitude;
    spa.latitude = h->latitude;
    // Two different heights: the record's altitude is that of the place above sea level, whereas
    // its elevation, set below, is the angle of the sun above the horizon.
    spa.elevation = h->altitude;
    spa.pressure = 1015;
    spa.temperature = 25;
    spa.slope = 0;
    spa.azm_rotation = 0;
    spa.atmos_refract = 0.5667f;
    // The full calculation is needed because sunrise, transit and sunset are read below along with
    // the angles.
    spa.function = SPA_ALL;
    spa_calculate(&spa);
    splitHours(spa.sunrise, &h->sunriseHour, &h->sunriseMinute, &h->sunriseSecond);
    splitHours(spa.sunset, &h->sunsetHour, &h->sunsetMinute, &h->sunsetSecond);
    splitHours(spa.suntransit, &h->noonHour, &h->noonMinute, &h->noonSecond);
    h->noonAltitude = spa.sta;
    // The astronomers' azimuth, counted westward from south, which the offsets in
    // Heliodon_SunToLight and Heliodon_SunToCamera rely on; the azimuth counted from north would
    // turn both by 180 degrees.
    h->azimuth = spa.azimuth_astro;
    h->elevation = spa.e;
    h->declination = spa.delta;
}

// A point of view's light angles in their stored sense: the sun at azimuth A west of south and elevation e is the
// light of azimuth A + 90 and elevation 360 - e (due south at 30 degrees: 90 and 330); the 3D view and the 2D
// shading turn them into the direction the light travels.
void Heliodon_SunToLight(const HELIODON& h, POV* pov, float north) {
    pov->dwFlags |= POV_SUNFLOAT;
    pov->flSunAzimuth = UTIL_Modulo360(float(h.azimuth + 90.0)) - north;
    pov->flSunElevation = UTIL_Modulo360(float(360.0 - h.elevation));
}

// Puts the view on the sun's line. With north at 0, a sun due south at 30 degrees gives 270 and
// 60, and one overhead gives an elevation of 0. The results are not wrapped to 0..360 here.
void Heliodon_SunToCamera(const HELIODON& h, POV* pov, float north) {
    pov->flAzimuth = float(270.0 - h.azimuth - north);
    pov->flElevation = float(90.0 - h.elevation);
}

void Heliodon_ShadeModel(HELIODON* h, int quiet) {
    if (!pCurPov) return;
    const float north = northAngle();
    // The camera angles are written before the light branch because its refresh with mask 6 (2 for
    // light, 4 for camera) already shows both.
    if (h->sunCamera) Heliodon_SunToCamera(*h, pCurPov, north);
    if (h->sunLight) {
        Heliodon_SunToLight(*h, pCurPov, north);
        if (!quiet) {
            Tavrel_UpdateFromExternalCommand(h->sunCamera ? 6 : 2);
            Sources2_UpdateFromExternalCommand(2);
        }
        Sources2_ShadeModel(1);
    }
    if (h->sunCamera) {
        Pov_ChangeAndRedrawNoControlRefresh(pCurPov, -1, 1.0f);
        // With the light on as well, the windows were refreshed above, so this serves the case of
        // the camera alone.
        if (!quiet && !h->sunLight) {
            Tavrel_UpdateFromExternalCommand(4);
            Sources2_UpdateFromExternalCommand(2);
        }
    }
}

int Heliodon_ImageCount(const HELIODON& h) {
    const int length = minutesOf(h.lengthHours, h.lengthMinutes), step = minutesOf(h.stepHours, h.stepMinutes);
    if (step <= 0) return 0;
    // Rounds to the nearest count: 100 minutes in steps of 60 is 1.67 and gives 2. The first image
    // stands at the beginning, so 6:00 to 19:00 by the hour ends with the image of 18:00.
    return int(float(length) / float(step) + 0.5f);
}

// Lists minutes since midnight in the order Heliodon_AnimateModel shows them. Going back repeats
// the turning image: three hourly images from 6:00 give 360, 420, 480, 480, 420, 360.
std::vector<int> Heliodon_ImageTimes(const HELIODON& h) {
    const int count = Heliodon_ImageCount(h), begin = minutesOf(h.beginHour, h.beginMinute);
    const int step = minutesOf(h.stepHours, h.stepMinutes);
    std::vector<int> times;
    for (int i = 0; i < count; ++i) times.push_back(begin + i * step);
    if (h.backAndForth)
        for (int i = 0; i < count; ++i) times.push_back(begin + (count - 1 - i) * step);
    return times;
}

// Kind 2 sets the beginning, 3 the end, 4 the step and any other the length, all in minutes. The
// other fields are then adjusted to fit, and the whole period is written back at once.
void Heliodon_SetPeriodField(HELIODON* h, int kind, int value) {
    int begin = minutesOf(h->beginHour, h->beginMinute), end = minutesOf(h->endHour, h->endMinute);
    int length = minutesOf(h->lengthHours, h->lengthMinutes), step = minutesOf(h->stepHours, h->stepMinutes);
    // A field given its own value again (the bar reads every field it shows before it plays or writes the period)
    // leaves the period as it is: applied anew, a step that does not divide the length would round the length up
    // and then split it again, and the step and the number of images would drift each time.
    const int current = kind == 2 ? begin : kind == 3 ? end : kind == 4 ? step : length;
    if (value == current && step > 0 && length > 0 && end > begin) return;
    // Both are divisors or spans below, so a zero from the record must be replaced first.
    if (step <= 0) step = 60;
    if (length <= 0) length = 60;
    if (kind == 2) {
        // Stopping at 23:59 leaves at least one minute before the latest end, 1440, without which
        // the loop below could not finish.
        begin = std::min(std::max(value, 0), 1439);
    } else if (kind == 3) {
        end = std::min(std::max(value, 0), 1440);
    } else {
        if (kind == 4) {
            step = value > 0 ? value : 60;
            // Lengthens the period to whole steps: 780 minutes with a step of 90 become 9 * 90 =
            // 810, so a period from 6:00 ends at 19:30 instead of 19:00.
            if (length % step) length = (length / step + 1) * step;
        } else {
            length = value > 0 ? value : 60;
        }
        end = std::min(begin + length, 1440);
    }
    while (end <= begin) end = std::min(begin + std::max(length, 1), 1440);
    // Taken anew from the ends, since the end may have been typed, moved past the beginning or cut
    // at midnight: 13 hours from 20:00 leave 240 minutes.
    length = end - begin;
    // The number of parts is rounded up, so the step can shrink but not grow: 100 minutes at 60
    // make 2 parts of 50.
    const int parts = (length + step - 1) / step;
    step = length / std::max(parts, 1);
    splitMinutes(begin, &h->beginHour, &h->beginMinute);
    splitMinutes(end, &h->endHour, &h->endMinute);
    splitMinutes(length, &h->lengthHours, &h->lengthMinutes);
    splitMinutes(step, &h->stepHours, &h->stepMinutes);
    h->imageCount = Heliodon_ImageCount(*h);
}

// With makeViews it saves one view per step and returns. Otherwise it plays the period over and
// over until running is cleared or the user stops it; running must be set beforehand, or it ends
// after one image.
void Heliodon_AnimateModel(HWND bar, HELIODON* h, int makeViews) {
    (void)bar;
    if (makeViews) {
        if (!h->sunLight && !h->sunCamera) {
            Sound(1);
            Sound(1);
            return;
        }
        if (!pCurPov) return;
        const int begin = minutesOf(h->beginHour, h->beginMinute), step = minutesOf(h->stepHours, h->stepMinutes);
        const int count = step > 0 ? minutesOf(h->lengthHours, h->lengthMinutes) / step : 0;
        h->imageCount = count;
        // The loop writes each image's angles and name into the current point of view itself, so
        // it is put back whole afterwards. The record is not: its hour, minute and sun stay those
        // of the last view.
        const POV saved = *pCurPov;
        const float north = northAngle();
        for (int i = 0; i < count; ++i) {
            splitMinutes(begin + i * step, &h->hour, &h->minute);
            Heliodon_ComputeSunFromHeliodon(h);
            if (h->sunLight) Heliodon_SunToLight(*h, pCurPov, north);
            if (h->sunCamera) Heliodon_SunToCamera(*h, pCurPov, north);
            // Zeroed because all 40 bytes are copied into the view's name, not just the text.
            char name[40] = {};
            if (h->sunCamera) {
                Pov_Change(pCurPov, -1, 1.0f);
                std::snprintf(name, sizeof name, "CAM#%.3i", iPOVId++);
            } else {
                Light_PersLightSources(pCurPov);
                std::snprintf(name, sizeof name, "SUN#%.3i", iPOVId++);
            }
            Pov_SetNamePrefixWithView(name);
            std::memcpy(pCurPov->szName, name, sizeof name);
            Pov_AddCurrent(false);
        }
        *pCurPov = saved;
        h->running = 0;
        return;
    }
    // The animation moves the clock of this copy, so the time set in the record survives. Date and
    // place are therefore those at the start, while the period and the switches are read from the
    // record as it plays.
    HELIODON image = *h;
    bool stop = false;
    auto show = [&](int minutes) {
        splitMinutes(minutes, &image.hour, &image.minute);
        Heliodon_ComputeSunFromHeliodon(&image);
        image.sunLight = h->sunLight;
        image.sunCamera = h->sunCamera;
        Heliodon_ShadeModel(&image, h->coupled ? 0 : 1);
        // The delay is in sixtieths of a second: 30 waits half a second. When coupled, the loop is
        // run even with no delay, so that the refreshed windows get a turn.
        if (h->frameDelay || h->coupled) plat::RunLoopFor(h->frameDelay / 60.0);
        if (!h->running || UTIL_DidWeStop()) stop = true;
    };
    while (!stop) {
        const int count = Heliodon_ImageCount(*h);
        h->imageCount = count;
        const int begin = minutesOf(h->beginHour, h->beginMinute), step = minutesOf(h->stepHours, h->stepMinutes);
        for (int i = 0; i < count && !stop; ++i) show(begin + i * step);
        if (h->backAndForth)
            for (int i = 0; i < count && !stop; ++i) show(begin + (count - 1 - i) * step);
        if (stop) break;
        // With no delay and not coupled, the images do not run the event loop, so this gives
        // events a turn once per pass.
        plat::RunLoopFor(1 / 60.0);
        if (!h->running || UTIL_DidWeStop()) break;
        // Without images the passes would go on with nothing to show.
        if (count == 0) break;
    }
    h->running = 0;
    // Releases one hold on the shared counter and never takes it below zero.
    if (iInhibitCompositing > 0) --iInhibitCompositing;
}

// ---- Cities.

const std::vector<CITY>& Heliodon_Cities() { return gCities; }

// Expects a count line, then two lines per city: the name, and six numbers ending with mapY before
// mapX. Returns 0 with a message, and an empty list, if no city can be read.
int Heliodon_LoadCities(const std::string& path, std::vector<CITY>* out, std::string* error) {
    out->clear();
    // Read whole through the plain-file open (a pipe in its place is never waited on), then taken line by line.
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    constexpr uint64_t kCitiesLimit = uint64_t(64) << 20;  // 100,000 cities of two lines each, with room to spare
    FILE* f = nullptr;
    if (!path.empty() && plat::ReadWholeFile(path, bytes, &err, kCitiesLimit) && !bytes.empty())
        f = fmemopen(bytes.data(), bytes.size(), "r");
    char line[256];
    if (!f || !std::fgets(line, 40, f)) {
        if (f) std::fclose(f);
        *error = "Cannot get access to the Cities file";
        return 0;
    }
    const long count = std::strtol(line, nullptr, 10);
    // Text that is not a number reads as 0 and is refused here too.
    if (count <= 0 || count > 100000) {
        std::fclose(f);
        *error = "The Cities file is corrupted";
        return 0;
    }
    // The count is an upper limit. A missing or malformed pair ends the reading, and the cities
    // before it are kept.
    for (long i = 0; i < count; ++i) {
        char name[256];
        if (!std::fgets(name, sizeof name, f)) break;
        if (!std::fgets(line, sizeof line, f)) break;
        CITY c{};
        size_t n = std::strcspn(name, "\r\n");
        // Cuts the line end, of either kind, and keeps at most 31 characters plus the terminator.
        name[std::min<size_t>(n, 31)] = 0;
        std::memcpy(c.name, name, std::strlen(name) + 1);
        if (std::sscanf(line, "%f%f%f%f%i%i", &c.latitude, &c.longitude, &c.altitude, &c.timeZone, &c.mapY, &c.mapX) != 6)
            break;
        out->push_back(c);
    }
    std::fclose(f);
    if (out->empty()) {
        *error = "The Cities file is corrupted";
        return 0;
    }
    return 1;
}

int Heliodon_LoadBundleCities() {
    std::string error;
    std::vector<CITY> cities;
    if (!Heliodon_LoadCities(plat::BundleResourcePath("Cities.txt"), &cities, &error)) {
        GeneralError(error.c_str());
        return 0;
    }
    // Replaced only after a successful read, so a failure leaves the former table in use.
    gCities = std::move(cities);
    Heliodon.cityCount = int32_t(gCities.size());
    // The chosen index may not fit the new table. If it does, the place is taken from the table
    // again; if not, the city is deselected and the coordinates stay.
    if (Heliodon.cityIndex >= 0 && Heliodon.cityIndex < Heliodon.cityCount) {
        const CITY& c = gCities[size_t(Heliodon.cityIndex)];
        Heliodon.latitude = c.latitude;
        Heliodon.longitude = c.longitude;
        Heliodon.altitude = c.altitude;
        Heliodon.timeZone = c.timeZone;
    } else {
        Heliodon.cityIndex = -1;
    }
    return 1;
}

// Ignores case and returns the first match, or -1. Lengths are compared first, which keeps a[k]
// within the name.
int Heliodon_FindCity(const std::string& name) {
    for (size_t i = 0; i < gCities.size(); ++i) {
        const char* a = gCities[i].name;
        if (std::strlen(a) != name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < name.size() && same; ++k)
            same = std::tolower((unsigned char)a[k]) == std::tolower((unsigned char)name[k]);
        if (same) return int(i);
    }
    return -1;
}

// Compares exactly, so it finds coordinates copied from the table but not ones that were rounded
// on the way. Of cities with the same coordinates, the first is returned.
int Heliodon_MatchCity(float latitude, float longitude) {
    for (size_t i = 0; i < gCities.size(); ++i)
        if (gCities[i].latitude == latitude && gCities[i].longitude == longitude) return int(i);
    return -1;
}
