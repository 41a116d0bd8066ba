/*
 * Checks the sun study from its period fields to the images, lights, points of view and captions
 * made from them, along with the city list and the byte layout of the stored records. The tests of
 * periods and records fill a HELIODON with Heliodon_Init, change some fields, call the function
 * under test and compare the result with fixed numbers. Times of day are compared as minutes since
 * midnight, 1440 being 24:00. The city lookups, the captions and the points of view also rely on
 * tables shared by the whole process, which have to be loaded or set up before the calls that read
 * them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "display/lights/sources2.h"
#include "display/sunstudy/heliodon.h"
#include "display/sunstudy/movie.h"
#include "display/sunstudy/spa.h"
#include "display/sunstudy/sunbar.h"
#include "model/layer.h"
#include "view/projection.h"
#include "viewpoints/povarray.h"
#include "platform/system.h"
#include "viewpoints/pov.h"

namespace {

// Writes the fields directly, without Heliodon_SetPeriodField, so a test can start from a period
// whose length is no multiple of its step. Period(600, 510, 57) gives 10:00 to 18:30 with a length
// of 8:30 and a step of 0:57.
HELIODON Period(int begin, int length, int step, bool backAndForth = false) {
    HELIODON h;
    Heliodon_Init(&h);
    h.beginHour = begin / 60;
    h.beginMinute = begin % 60;
    h.lengthHours = length / 60;
    h.lengthMinutes = length % 60;
    h.stepHours = step / 60;
    h.stepMinutes = step % 60;
    // The end is capped at 24:00 but the length is not, so the two agree only while begin + length
    // stays within 1440.
    h.endHour = std::min(begin + length, 1440) / 60;
    h.endMinute = std::min(begin + length, 1440) % 60;
    h.backAndForth = backAndForth;
    return h;
}

int Minutes(int32_t h, int32_t m) { return h * 60 + m; }

// The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
// before the path is returned. A second call with the same name replaces the earlier text.
std::string TempFile(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path) << text;
    return path;
}

}  // namespace

TEST(SunStudyPeriod, FieldsStayConsistent) {
    struct Case {
        const char* what;
        int begin, length, step;  // the period before the change
        int kind, value;          // the field changed (2 begin, 3 end, 4 step, 5 length) and its new minutes
        int wantBegin, wantEnd, wantLength, wantStep, wantImages;
    };
    // Each row changes one field, and the others follow. Setting a step of 7 on 60 minutes needs
    // nine steps, so the length grows to 9 * 7 = 63 and the end to 423. Setting a length keeps the
    // length and adapts the step instead: 59 minutes at 7 also need nine steps, 59 / 9 is 6 in
    // whole minutes, and steps of 6 then need ten images to cover the 59.
    const Case cases[] = {
        {"a day of thirteen images", 360, 780, 60, 5, 780, 360, 1140, 780, 60, 13},
        {"a length past midnight is cut at 24:00", 1200, 60, 60, 5, 360, 1200, 1440, 240, 60, 4},
        {"a step of 0:00 is an hour", 360, 780, 60, 4, 0, 360, 1140, 780, 60, 13},
        {"a step is rounded up to whole steps", 360, 60, 60, 4, 7, 360, 423, 63, 7, 9},
        {"a length is split as evenly as whole minutes allow", 360, 60, 7, 5, 59, 360, 419, 59, 6, 10},
        {"an end before the begin comes back after it", 600, 120, 30, 3, 300, 600, 720, 120, 30, 4},
        {"a new begin keeps the end", 360, 780, 60, 2, 480, 480, 1140, 660, 60, 11},
    };
    for (const Case& c : cases) {
        // A fresh period for each row keeps one change from leaking into the next.
        HELIODON h = Period(c.begin, c.length, c.step);
        Heliodon_SetPeriodField(&h, c.kind, c.value);
        EXPECT_EQ(Minutes(h.beginHour, h.beginMinute), c.wantBegin) << c.what;
        EXPECT_EQ(Minutes(h.endHour, h.endMinute), c.wantEnd) << c.what;
        EXPECT_EQ(Minutes(h.lengthHours, h.lengthMinutes), c.wantLength) << c.what;
        EXPECT_EQ(Minutes(h.stepHours, h.stepMinutes), c.wantStep) << c.what;
        EXPECT_EQ(Heliodon_ImageCount(h), c.wantImages) << c.what;
    }
}

// 7:40 split into steps of 0:51 (the length is no multiple of it), as the rules leave a length of 7:40 after a step
// of 0:57: each field given its own value again, as the bar does before it plays or writes the period, changes
// nothing, nor the number of images the movie sheet announces and the movie holds.
TEST(SunStudyPeriod, FieldsGivenTheirOwnValuesStay) {
    HELIODON h = Period(600, 510, 57, true);
    // 460 minutes at 0:57 need nine steps, and 460 / 9 in whole minutes is 51. The end moves to
    // 600 + 460 = 1060.
    Heliodon_SetPeriodField(&h, 5, 460);
    // The table below holds the period's own values only if this step came out as 51, so the test
    // stops here otherwise.
    ASSERT_EQ(Minutes(h.stepHours, h.stepMinutes), 51);
    const HELIODON before = h;
    const int images = int(Heliodon_ImageTimes(h).size());
    const struct { const char* what; int kind, value; } fields[] = {
        {"the begin", 2, 600}, {"the end", 3, 1060}, {"the step", 4, 51}, {"the length", 5, 460}};
    // Several passes over the same record, because a field that shifts the others a little each
    // time would drift further with every round.
    for (int pass = 0; pass < 3; ++pass)
        for (const auto& f : fields) {
            Heliodon_SetPeriodField(&h, f.kind, f.value);
            EXPECT_EQ(Minutes(h.beginHour, h.beginMinute), 600) << f.what;
            EXPECT_EQ(Minutes(h.endHour, h.endMinute), 1060) << f.what;
            EXPECT_EQ(Minutes(h.lengthHours, h.lengthMinutes), 460) << f.what;
            EXPECT_EQ(Minutes(h.stepHours, h.stepMinutes), 51) << f.what;
            EXPECT_EQ(int(Heliodon_ImageTimes(h).size()), images) << f.what;
        }
    EXPECT_EQ(h.imageCount, before.imageCount);
    // Heliodon_ImageCount counts a single run, while Heliodon_ImageTimes lists the forward and the
    // return run.
    EXPECT_EQ(images, 2 * Heliodon_ImageCount(h));
}

// 780 minutes by 60 are thirteen images, 06:00 to 18:00, at indices 0 to 12. The return run fills
// indices 13 to 25 in the opposite order, so the list starts and ends at 360.
TEST(SunStudyPeriod, ImagesRunForwardThenBack) {
    HELIODON h = Period(360, 780, 60, true);
    const std::vector<int> times = Heliodon_ImageTimes(h);
    ASSERT_EQ(times.size(), 26u);
    EXPECT_EQ(times.front(), 360);
    EXPECT_EQ(times[12], 18 * 60) << "19:00, the end, is no image";
    EXPECT_EQ(times[13], 18 * 60) << "the last image of the forward run is shown twice";
    EXPECT_EQ(times.back(), 360);
    h.backAndForth = 0;
    EXPECT_EQ(Heliodon_ImageTimes(h).size(), 13u);
}

TEST(SunStudyRecord, StoredFormIsBigEndianAndKeepsNoPointer) {
    HELIODON h;
    Heliodon_Init(&h);
    h.year = 2003;
    // A nonzero value here makes the zero bytes expected at 32 to 35 meaningful: they show that
    // the slot is cleared on storing rather than just being empty.
    h.citiesSlot = 0xDEADBEEF;
    h.cityIndex = 7;
    h.latitude = 39.742476f;
    h.noonAltitude = 54.25;
    h.running = 1;
    h.daylightOnly = 1;
    uint8_t stored[180];
    Heliodon_Store(h, stored);
    // The record opens with its own size as a four-byte number, 180 in the last byte. The year
    // follows in bytes 4 to 7: 2003 is 0x07D3, so byte 6 holds 0x07 and byte 7 holds 0xD3.
    EXPECT_EQ(stored[3], 180);
    EXPECT_EQ(stored[0], 0);
    EXPECT_EQ((stored[6] << 8) | stored[7], 2003) << "the year, big-endian";
    for (int i = 32; i < 36; ++i) EXPECT_EQ(stored[i], 0) << "no address is stored";
    EXPECT_EQ(stored[43], 7);
    EXPECT_EQ(stored[176], 0) << "a running animation is not stored";
    EXPECT_EQ(stored[179], 1);
    HELIODON back;
    Heliodon_Init(&back);
    ASSERT_EQ(Heliodon_Load(&back, stored, sizeof stored), 1);
    EXPECT_EQ(back.year, 2003);
    EXPECT_EQ(back.cityIndex, 7);
    EXPECT_FLOAT_EQ(back.latitude, 39.742476f);
    EXPECT_DOUBLE_EQ(back.noonAltitude, 54.25);
    EXPECT_EQ(back.daylightOnly, 1);
    // A shorter record (an older program's) is copied over the defaults; garbage sizes are refused.
    HELIODON part;
    Heliodon_Init(&part);
    const int32_t day = part.day;
    // Eight bytes reach just past the size and the year, so the year is taken from the record and
    // the day stays as Heliodon_Init set it.
    ASSERT_EQ(Heliodon_Load(&part, stored, 8), 1);
    EXPECT_EQ(part.year, 2003);
    EXPECT_EQ(part.day, day);
    // One byte more than the full record, and then too few bytes even for the leading size: both
    // return 0.
    EXPECT_EQ(Heliodon_Load(&part, stored, 181), 0);
    EXPECT_EQ(Heliodon_Load(&part, stored, 3), 0);
}

TEST(SunStudyRecord, DamagedPeriodIsBroughtBackWithinRange) {
    HELIODON h = Period(360, 780, 60);
    h.stepHours = -5;
    h.lengthHours = 9999;
    h.frameDelay = -3;
    // As a 32-bit product, -921632749 * 60 is about -55 billion, far out of range, so hours have
    // to be checked before they are turned into minutes.
    h.endHour = -921632749;  // found by fuzzing: times 60 overflowed
    h.endMinute = 1 << 30;
    uint8_t stored[180];
    Heliodon_Store(h, stored);
    HELIODON back;
    Heliodon_Init(&back);
    ASSERT_EQ(Heliodon_Load(&back, stored, sizeof stored), 1);
    // Adding up the loaded fields in plain int relies on Heliodon_Load having already brought each
    // of them back to a small value.
    EXPECT_GT(Minutes(back.stepHours, back.stepMinutes), 0);
    EXPECT_LE(Minutes(back.endHour, back.endMinute), 1440);
    EXPECT_GE(back.frameDelay, 0);
    EXPECT_GT(Heliodon_ImageCount(back), 0);
}

TEST(SunStudyRecord, SunOfThePlaceAndPolarDay) {
    HELIODON h;
    Heliodon_Init(&h);
    h.year = 2003, h.month = 10, h.day = 17, h.hour = 12, h.minute = 30, h.second = 30;
    h.latitude = 39.742476f, h.longitude = -105.1786f, h.altitude = 1830.14f, h.timeZone = -7;
    // The place and time are those of the solar position reference case, with sunrise at 06:12,
    // transit at 11:46 and sunset at 17:20. The record measures azimuth from the south, hence
    // 194.34 - 180 = 14.34, a sun slightly west of south.
    Heliodon_ComputeSunFromHeliodon(&h);
    EXPECT_EQ(h.sunriseHour, 6);
    EXPECT_EQ(h.noonHour, 11);
    EXPECT_EQ(h.sunsetHour, 17);
    EXPECT_NEAR(h.elevation, 90 - 50.1, 0.1);
    EXPECT_NEAR(h.azimuth, 194.34 - 180, 0.1);
    // Latitude 80 north in June: no sunrise nor sunset, the sun still placed.
    h.latitude = 80;
    h.month = 6, h.day = 21;
    Heliodon_ComputeSunFromHeliodon(&h);
    // The mark for no sunrise goes into the hour alone and the minute is 0, so a reader has to
    // test the hour before showing a time.
    EXPECT_EQ(h.sunriseHour, -99999);
    EXPECT_EQ(h.sunriseMinute, 0);
    EXPECT_EQ(h.sunsetHour, -99999);
    EXPECT_GT(h.elevation, 0);
    // A latitude beyond the pole is refused by the solar position: the previous sun stays.
    const double kept = h.elevation;
    h.latitude = 90.5f;
    Heliodon_ComputeSunFromHeliodon(&h);
    // Exact equality, since a refused calculation must leave the stored number untouched rather
    // than compute it again.
    EXPECT_EQ(h.elevation, kept);
}

// The first light travels away from the sun: its direction as the renderers compute it from the stored angles
// (-cos e cos a, cos e sin a, sin e) is the opposite of the vector towards the sun (east, north, up). The stored
// angles keep the record's sense: the sun due south at 30 degrees is azimuth 90, elevation 330.
TEST(SunStudyRecord, FirstLightShinesFromTheSun) {
    {
        HELIODON h;
        Heliodon_Init(&h);
        h.azimuth = 0, h.elevation = 30;
        POV pov;
        Pov_Init(&pov);
        Heliodon_SunToLight(h, &pov, 0);
        EXPECT_FLOAT_EQ(pov.flSunAzimuth, 90);
        EXPECT_FLOAT_EQ(pov.flSunElevation, 330);
    }
    // With the north angle n, the stored light azimuth amounts to A - n + 90 and its elevation to
    // -E, up to full turns. For {-120, 20, 30} that is -60 and -20.
    const struct { double azimuth, elevation; float north; } cases[] = {
        {-82.4, 38.2, 0}, {85.5, 35.7, 0}, {0, 64.6, 0}, {170, 5, 0}, {-120, 20, 30}, {45, 50, -15},
    };
    for (const auto& c : cases) {
        HELIODON h;
        Heliodon_Init(&h);
        h.azimuth = c.azimuth;
        h.elevation = c.elevation;
        POV pov;
        Pov_Init(&pov);
        // Cleared first, so that finding the flag set afterwards shows that Heliodon_SunToLight
        // sets it.
        pov.dwFlags &= ~POV_SUNFLOAT;
        Heliodon_SunToLight(h, &pov, c.north);
        EXPECT_TRUE(pov.dwFlags & POV_SUNFLOAT);
        const double a = pov.flSunAzimuth * M_PI / 180, e = pov.flSunElevation * M_PI / 180;
        const double light[3] = {-std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)};
        // Towards the sun in the drawing's axes: a north arrow turned by the north angle (counter-clockwise)
        // turns the geographic frame with it.
        const double A = c.azimuth * M_PI / 180, E = c.elevation * M_PI / 180, n = c.north * M_PI / 180;
        // Azimuth 0 is south and positive angles go west: A = 0 gives north = -cos E, and A = 90
        // gives east = -cos E.
        const double east = -std::sin(A) * std::cos(E), north = -std::cos(A) * std::cos(E);
        const double sun[3] = {east * std::cos(n) - north * std::sin(n), east * std::sin(n) + north * std::cos(n),
                               std::sin(E)};
        // Comparing directions instead of angles makes equivalent values such as 330 and -30
        // degrees count as equal.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(light[i], -sun[i], 1e-4) << c.azimuth << " " << c.north << " " << i;
    }
}

TEST(SunStudyCities, TheBundleListMatchesTheMap) {
    std::vector<CITY> cities;
    std::string error;
    ASSERT_EQ(Heliodon_LoadCities(plat::BundleResourcePath("Cities.txt"), &cities, &error), 1) << error;
    EXPECT_GE(cities.size(), 300u);
    for (const CITY& c : cities) {
        EXPECT_LE(std::fabs(c.latitude), 90.0f) << c.name;
        EXPECT_LE(std::fabs(c.longitude), 180.0f) << c.name;
        EXPECT_LE(std::fabs(c.timeZone), 14.0f) << c.name;
        // One pixel per degree around the map's centre.
        float lat, lon;
        // The offsets turn the city's stored position into a point inside the 360 by 180 map. A
        // city stored at mapX 195 and mapY 212 lands on 180, 90, which is longitude 0 and latitude
        // 0.
        Heliodon_MapToPlace(c.mapX - 15, c.mapY - 122, 360, 180, &lat, &lon);
        EXPECT_NEAR(lat, c.latitude, 1.0) << c.name;
        EXPECT_NEAR(lon, c.longitude, 1.0) << c.name;
    }
}

TEST(SunStudyCities, DamagedFilesAreRefusedOrCut) {
    // The announced count is an upper limit: a file that ends early still succeeds with the cities
    // read so far. A count of zero or less, or a first city that cannot be read, is reported as
    // corrupted, while an empty file gets the same message as one that cannot be opened.
    const struct {
        const char* what;
        const char* text;
        int result;
        size_t count;
        const char* error;
    } cases[] = {
        {"two cities", "2\nA\n1 2 3 4 5 6\nB\n7 8 9 10 11 12\n", 1, 2, ""},
        {"fewer cities than announced", "3\nA\n1 2 3 4 5 6\nB\n7 8 9 10 11 12\n", 1, 2, ""},
        {"no city", "0\n", 0, 0, "The Cities file is corrupted"},
        {"a negative count", "-4\nA\n1 2 3 4 5 6\n", 0, 0, "The Cities file is corrupted"},
        {"a broken first city", "2\nA\nnorth\n", 0, 0, "The Cities file is corrupted"},
        {"an empty file", "", 0, 0, "Cannot get access to the Cities file"},
    };
    for (const auto& c : cases) {
        std::vector<CITY> cities;
        std::string error;
        EXPECT_EQ(Heliodon_LoadCities(TempFile("cities.txt", c.text), &cities, &error), c.result) << c.what;
        EXPECT_EQ(cities.size(), c.count) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
    std::vector<CITY> cities;
    std::string error;
    EXPECT_EQ(Heliodon_LoadCities("/nonexistent/Cities.txt", &cities, &error), 0);
    EXPECT_EQ(error, "Cannot get access to the Cities file");
    // A pipe in the file's place is refused at once, never waited on.
    const std::string pipe = ::testing::TempDir() + "vornik-cities-pipe-" + std::to_string(getpid());
    // A pipe left by an earlier run would make mkfifo fail, and the process number in the name
    // keeps simultaneous runs apart.
    std::remove(pipe.c_str());
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    alarm(20);  // a wait on the pipe ends the test here
    EXPECT_EQ(Heliodon_LoadCities(pipe, &cities, &error), 0);
    // Without this, the pending alarm would kill the process during a later test.
    alarm(0);
    EXPECT_EQ(error, "Cannot get access to the Cities file");
    std::remove(pipe.c_str());
    // A long name is cut to 31 characters.
    EXPECT_EQ(Heliodon_LoadCities(TempFile("long.txt", "1\n" + std::string(60, 'x') + "\n1 2 3 4 5 6\n"), &cities,
                                  &error), 1);
    EXPECT_EQ(std::string(cities[0].name), std::string(31, 'x'));
    // The six numbers on the line are all different, which shows where each one goes: the fifth is
    // mapY and the sixth mapX, the vertical position first.
    EXPECT_EQ(cities[0].mapY, 5);
    EXPECT_EQ(cities[0].mapX, 6);
}

TEST(SunStudyCities, NamesIgnoreCaseAndTheMapGivesPlaces) {
    // Fills the shared table that Heliodon_FindCity, Heliodon_Cities and Heliodon_MatchCity read
    // below.
    ASSERT_EQ(Heliodon_LoadBundleCities(), 1);
    const int paris = Heliodon_FindCity("paris");
    ASSERT_GE(paris, 0);
    EXPECT_EQ(Heliodon_FindCity("PARIS"), paris);
    // The whole name has to match; a prefix finds nothing.
    EXPECT_EQ(Heliodon_FindCity("Pari"), -1);
    const CITY& c = Heliodon_Cities()[size_t(paris)];
    EXPECT_EQ(Heliodon_MatchCity(c.latitude, c.longitude), paris);
    // A hundredth of a degree away is already no match, so coordinates typed near a city do not
    // select it.
    EXPECT_EQ(Heliodon_MatchCity(c.latitude + 0.01f, c.longitude), -1);
    float lat, lon;
    Heliodon_MapToPlace(180, 90, 360, 180, &lat, &lon);
    EXPECT_EQ(lat, 0);
    EXPECT_EQ(lon, 0);
    // 210 is 30 pixels right of the centre, so 30 degrees east. Rows count downwards, so row 45
    // lies 45 degrees north of the equator.
    Heliodon_MapToPlace(210, 45, 360, 180, &lat, &lon);
    EXPECT_EQ(lon, 30);
    EXPECT_EQ(lat, 45);
}

TEST(LightSpots, ColourByIntensityLevel) {
    // Intensities fall into levels: 17472 and 19655 share one colour. Values outside 0 to 32767
    // take the colour of the nearer end, so 40000 shows as white and -5000 as black.
    const struct { int32_t v; int r, g, b; } cases[] = {
        {32767, 255, 255, 255}, {17472, 215, 193, 31}, {19655, 215, 193, 31}, {0, 0, 0, 0}, {2184, 64, 57, 0},
        {40000, 255, 255, 255}, {-5000, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int rgb[3];
        Sources_SpotColour(c.v, rgb);
        EXPECT_EQ(rgb[0], c.r) << c.v;
        EXPECT_EQ(rgb[1], c.g) << c.v;
        EXPECT_EQ(rgb[2], c.b) << c.v;
    }
}

TEST(LightSpots, FractionalSunAnglesShowRounded) {
    POV pov;
    Pov_Init(&pov);
    pov.dwFlags |= POV_SUNFLOAT;
    pov.flSunAzimuth = 12.5f;
    pov.flSunElevation = -12.5f;
    pov.iLightAzimuth[0] = 90;
    pov.iLightElevation[2] = 60;
    // The first four entries are azimuths and the last four elevations, the sun leading each half
    // and the three lights following. The elevation of light 2 is therefore at 4 + 1 + 2 = 7.
    int32_t a[8];
    Sources2_AnglesFromPov(pov, a);
    EXPECT_EQ(a[0], 13) << "halves away from zero";
    EXPECT_EQ(a[4], -13);
    EXPECT_EQ(a[1], 90);
    EXPECT_EQ(a[7], 60);
    pov.dwFlags &= ~POV_SUNFLOAT;
    pov.flSunAzimuth = 12.9f;
    Sources2_AnglesFromPov(pov, a);
    // With the flag cleared the fraction is dropped, so 12.9 gives 12, whereas 12.5 gave 13 with
    // the flag set.
    EXPECT_EQ(a[0], 12) << "whole degrees as stored";
}

// Points of view made from the period: one per whole step, named by what the sun drives, numbered on across runs;
// the current point of view comes back as it was.
TEST(SunStudyViews, OnePointOfViewPerStep) {
    // Heliodon_AnimateModel works on global state: the layer table, the current point of view and
    // the list of saved ones. All of it is put into a known state first, with an empty list so
    // that the counts below start from zero.
    ASSERT_EQ(LAY_InitTable(), 1);
    Pov_Init(&povPers);
    pCurPov = &povPers;
    iLastShow = 4;
    Pov_AllDelete();
    HELIODON h = Period(360, 59, 6);
    h.year = 2010, h.month = 6, h.day = 21;
    h.latitude = 48.86f, h.longitude = 2.35f, h.timeZone = 1;
    h.sunLight = 1;
    h.sunCamera = 0;
    const POV before = povPers;
    // 59 / 6 leaves nine whole steps and the remainder makes no image, unlike Heliodon_ImageCount,
    // which gives ten for the same length and step. The images run from 360 to 360 + 8 * 6 = 408,
    // or 06:48.
    Heliodon_AnimateModel(nullptr, &h, 1);
    ASSERT_EQ(iNbPov(), 9) << "59 minutes by 6: nine whole steps";
    EXPECT_EQ(pTvScene.size(), 9u);
    EXPECT_EQ(h.imageCount, 9);
    EXPECT_EQ(h.hour * 60 + h.minute, 360 + 8 * 6) << "the record keeps the last image's time";
    EXPECT_EQ(std::memcmp(&povPers, &before, sizeof before), 0) << "the current point of view is put back";
    const std::string first = pPov[0].pov.szName, second = pPov[1].pov.szName;
    EXPECT_NE(first.find("SUN#"), std::string::npos) << first;
    EXPECT_NE(first, second);
    EXPECT_TRUE(pPov[0].pov.dwFlags & POV_SUNFLOAT);
    EXPECT_NE(pPov[0].pov.flSunAzimuth, pPov[8].pov.flSunAzimuth) << "the sun moved between the images";
    // With the camera: the names say so and the numbering goes on.
    h.sunCamera = 1;
    // The second run starts again at the period's begin and appends its views, so its first one is
    // at index 9.
    Heliodon_AnimateModel(nullptr, &h, 1);
    ASSERT_EQ(iNbPov(), 18);
    const std::string camera = pPov[9].pov.szName;
    EXPECT_NE(camera.find("CAM#"), std::string::npos) << camera;
    // The numbers are compared with each other, so the test does not depend on where the numbering
    // starts.
    EXPECT_EQ(std::stoi(camera.substr(camera.find('#') + 1)), std::stoi(first.substr(first.find('#') + 1)) + 9);
    // Neither the light nor the camera: nothing is made.
    h.sunLight = h.sunCamera = 0;
    Heliodon_AnimateModel(nullptr, &h, 1);
    EXPECT_EQ(iNbPov(), 18);
    // The list and the layer table outlive this test, so they are emptied for the tests that
    // follow.
    Pov_AllDelete();
    LAY_FreeTable();
}

TEST(SunStudyMovie, SettingsRecordAndQualitySteps) {
    HELIOMOVIEINFO m;
    Heliodon_MovieInfo_Init(&m);
    EXPECT_EQ(m.tracks, 3);
    EXPECT_EQ(m.quality, 768);
    EXPECT_EQ(m.framesPerSecond, 25);
    EXPECT_EQ(m.codec, plat::FourCC("mjpb"));
    m.framesPerSecond = 12;
    m.imageCount = 26;
    uint8_t stored[332];
    Heliodon_MovieInfo_Store(m, stored);
    // The rate takes bytes 320 to 323 with its lowest byte last, and the codec's four characters
    // start at 312.
    EXPECT_EQ(stored[323], 12) << "big-endian";
    EXPECT_EQ(stored[312], 'm');
    HELIOMOVIEINFO back;
    Heliodon_MovieInfo_Init(&back);
    ASSERT_EQ(Heliodon_MovieInfo_Load(&back, stored, sizeof stored), 1);
    EXPECT_EQ(back.framesPerSecond, 12);
    EXPECT_EQ(back.imageCount, 26);
    // Bytes 320 to 323 now read 0x7F00000C, over two billion images a second. The load still
    // succeeds but puts the rate back to 25; since back held 12 before, this is the default and
    // not a leftover.
    stored[320] = 0x7F;  // a rate no sheet gives
    ASSERT_EQ(Heliodon_MovieInfo_Load(&back, stored, sizeof stored), 1);
    EXPECT_EQ(back.framesPerSecond, 25);
    EXPECT_EQ(Heliodon_MovieInfo_Load(&back, stored, 333), 0);
    // 700 lies between two steps and gives position 2, although 768 at position 3 is nearer.
    const struct { int32_t quality; int position; } steps[] = {{0, 0}, {256, 1}, {512, 2}, {768, 3}, {1023, 4}, {700, 2}};
    for (const auto& s : steps) EXPECT_EQ(Heliodon_QualityPosition(s.quality), s.position) << s.quality;
    EXPECT_EQ(Heliodon_QualityOfPosition(4), 1023);
    // A position outside 0 to 4 gives the quality of the middle step.
    EXPECT_EQ(Heliodon_QualityOfPosition(9), 512);
}

TEST(SunStudyMovie, CaptionsNameThePlaceTheTimeAndTheSun) {
    HELIODON h;
    Heliodon_Init(&h);
    h.year = 2010, h.month = 6, h.day = 1, h.hour = 9, h.minute = 5;
    h.elevation = 41.234567, h.azimuth = -75.004999;  // rounded to single precision, then to two decimals
    // A negative index means no city, so the caption falls back to the coordinates.
    h.cityIndex = -1;
    h.latitude = 48.85f, h.longitude = -2.35f;
    EXPECT_EQ(Heliodon_MovieCaption(h), "Lat: 48.85/Long: -2.35 - 2010/06/01@09:05 - Elev: 41.23\u00b0/Azi: -75.00\u00b0");
    ASSERT_EQ(Heliodon_LoadBundleCities(), 1);
    // The index has a meaning only once the table is loaded, since the caption takes the name from
    // that entry.
    h.cityIndex = Heliodon_FindCity("Paris");
    ASSERT_GE(h.cityIndex, 0);
    EXPECT_EQ(Heliodon_MovieCaption(h), "Paris - 2010/06/01@09:05 - Elev: 41.23\u00b0/Azi: -75.00\u00b0");
    h.cityIndex = 100000;  // beyond the table: the coordinates
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // caption begins.
    EXPECT_EQ(Heliodon_MovieCaption(h).rfind("Lat: 48.85/", 0), 0u);
}
