#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "display/sunstudy/spa.h"

namespace {

// The published reference case of the algorithm (Golden, Colorado).
SPADATA ReferenceCase() {
    SPADATA s{};
    s.year = 2003;
    s.month = 10;
    s.day = 17;
    s.hour = 12;
    s.minute = 30;
    s.second = 30;
    s.timezone = -7.0f;
    s.delta_t = 67;
    s.longitude = -105.1786f;
    s.latitude = 39.742476f;
    s.elevation = 1830.14f;
    s.pressure = 820;
    s.temperature = 11;
    s.slope = 30;
    s.azm_rotation = -10;
    s.atmos_refract = 0.5667f;
    s.function = SPA_ALL;
    return s;
}

double Seconds(double hours) { return hours * 3600.0; }

}  // namespace

TEST(SolarPosition, PublishedReferenceCase) {
    SPADATA s = ReferenceCase();
    ASSERT_EQ(spa_calculate(&s), 0);
    EXPECT_NEAR(s.jd, 2452930.312847, 1e-6);
    EXPECT_NEAR(s.l, 24.0182616917, 1e-6);
    EXPECT_NEAR(s.b, -0.0001011219, 1e-9);
    EXPECT_NEAR(s.r, 0.9965422974, 1e-9);
    EXPECT_NEAR(s.h, 11.105902, 1e-5);
    EXPECT_NEAR(s.delta_prime, -9.316179, 1e-5);
    EXPECT_NEAR(s.zenith, 50.11162, 1e-5);
    EXPECT_NEAR(s.azimuth, 194.34024, 1e-5);
    EXPECT_NEAR(s.incidence, 25.18700, 1e-5);
    EXPECT_NEAR(s.eot, 14.641503, 1e-4);
    // 06:12:43, 11:46:04 and 17:20:19 local time, to the second.
    EXPECT_NEAR(Seconds(s.sunrise), 6 * 3600 + 12 * 60 + 43, 1.0);
    EXPECT_NEAR(Seconds(s.suntransit), 11 * 3600 + 46 * 60 + 4, 1.0);
    EXPECT_NEAR(Seconds(s.sunset), 17 * 3600 + 20 * 60 + 19, 1.0);
}

TEST(SolarPosition, InvalidInputsGiveTheirCodeAndKeepTheLastResults) {
    struct Case {
        const char* what;
        void (*spoil)(SPADATA&);
        int code;
    };
    const Case cases[] = {
        {"year", [](SPADATA& s) { s.year = 6001; }, 1},
        {"month", [](SPADATA& s) { s.month = 13; }, 2},
        {"day", [](SPADATA& s) { s.day = 0; }, 3},
        {"hour", [](SPADATA& s) { s.hour = 25; }, 4},
        {"minute", [](SPADATA& s) { s.minute = 60; }, 5},
        {"second", [](SPADATA& s) { s.second = -1; }, 6},
        {"hour 24 and a minute", [](SPADATA& s) { s.hour = 24; s.minute = 1; }, 5},
        {"hour 24 and a second", [](SPADATA& s) { s.hour = 24; s.minute = 0; s.second = 1; }, 6},
        {"delta T", [](SPADATA& s) { s.delta_t = 8001; }, 7},
        {"time zone", [](SPADATA& s) { s.timezone = 12.5f; }, 8},
        {"longitude", [](SPADATA& s) { s.longitude = -180.5f; }, 9},
        {"latitude", [](SPADATA& s) { s.latitude = 90.5f; }, 10},
        {"elevation", [](SPADATA& s) { s.elevation = -6500001.0f; }, 11},
        {"pressure", [](SPADATA& s) { s.pressure = 5001; }, 12},
        {"temperature", [](SPADATA& s) { s.temperature = -273; }, 13},
        {"pressure before hour 24", [](SPADATA& s) { s.hour = 24; s.minute = 5; s.pressure = -1; }, 12},
        {"slope", [](SPADATA& s) { s.slope = 361; }, 14},
        {"azimuth rotation", [](SPADATA& s) { s.azm_rotation = -361; }, 15},
        {"refraction", [](SPADATA& s) { s.atmos_refract = 11; }, 16},
    };
    SPADATA good = ReferenceCase();
    ASSERT_EQ(spa_calculate(&good), 0);
    for (const Case& c : cases) {
        SPADATA s = good;
        c.spoil(s);
        EXPECT_EQ(spa_calculate(&s), c.code) << c.what;
        EXPECT_EQ(s.zenith, good.zenith) << c.what;
        EXPECT_EQ(s.sunrise, good.sunrise) << c.what;
        EXPECT_EQ(s.jd, good.jd) << c.what;
    }
    // The surface inputs are only checked when the incidence is asked for, the refraction only with the times.
    SPADATA s = good;
    s.function = SPA_ZA_RTS;
    s.slope = 400;
    EXPECT_EQ(spa_calculate(&s), 0);
    s.function = SPA_ZA_INC;
    s.slope = 0;
    s.atmos_refract = 20;
    EXPECT_EQ(spa_calculate(&s), 0);
    s = good;
    s.hour = 24;
    s.minute = s.second = 0;
    EXPECT_EQ(spa_calculate(&s), 0) << "midnight at the end of the day is accepted";
}

TEST(SolarPosition, PolarDayHasNoRiseNorSetButAPosition) {
    SPADATA s = ReferenceCase();
    s.latitude = 80;
    s.longitude = 15;
    s.timezone = 1;
    s.year = 2012;
    s.month = 6;
    s.day = 21;
    s.hour = 0;
    s.minute = 30;
    s.second = 0;
    ASSERT_EQ(spa_calculate(&s), 0);
    EXPECT_EQ(s.sunrise, kSpaNoRiseSet);
    EXPECT_EQ(s.sunset, kSpaNoRiseSet);
    EXPECT_EQ(s.suntransit, kSpaNoRiseSet);
    EXPECT_EQ(s.sta, kSpaNoRiseSet);
    EXPECT_EQ(s.srha, kSpaNoRiseSet);
    EXPECT_GT(s.e, 10.0) << "the midnight sun";
    EXPECT_LT(s.e, 15.0);
}

TEST(SolarPosition, GregorianCorrectionOnlyAfterTheReform) {
    SPADATA s = ReferenceCase();
    s.timezone = 0;
    s.hour = 12;
    s.minute = s.second = 0;
    // 4 October 1582 (Julian calendar) was followed by 15 October 1582 (Gregorian): one day apart.
    s.year = 1582;
    s.month = 10;
    s.day = 4;
    ASSERT_EQ(spa_calculate(&s), 0);
    EXPECT_DOUBLE_EQ(s.jd, 2299160.0);
    s.day = 15;
    ASSERT_EQ(spa_calculate(&s), 0);
    EXPECT_DOUBLE_EQ(s.jd, 2299161.0);
    // The epoch J2000.0.
    s.year = 2000;
    s.month = 1;
    s.day = 1;
    ASSERT_EQ(spa_calculate(&s), 0);
    EXPECT_DOUBLE_EQ(s.jd, 2451545.0);
}

TEST(SolarPosition, AzimuthFromNorthIsNotFolded) {
    // Near local noon in the northern mid latitudes the sun is due south: from the north the azimuth is near 180;
    // crossing north at polar midnight it goes past 360 rather than back to 0.
    SPADATA s = ReferenceCase();
    s.latitude = 80;
    s.longitude = 0;
    s.timezone = 0;
    s.year = 2012;
    s.month = 6;
    s.day = 21;
    s.function = SPA_ZA;
    double largest = 0;
    for (int minute = 0; minute < 60; ++minute) {
        s.hour = minute < 30 ? 23 : 0;
        s.minute = minute < 30 ? 30 + minute : minute - 30;
        ASSERT_EQ(spa_calculate(&s), 0);
        EXPECT_DOUBLE_EQ(s.azimuth, s.azimuth_astro + 180.0);
        EXPECT_GE(s.azimuth, 0.0);
        EXPECT_LE(s.azimuth, 360.0);
        largest = std::max(largest, s.azimuth);
    }
    EXPECT_GT(largest, 350.0);
}

// An independent astronomy library (astropy, through a small script) over places and dates from the equator to
// both polar circles, polar day and night and dusk included: the topocentric zenith and azimuth agree within 0.001
// degree. In a standard atmosphere the refraction lifts the sun only while its upper limb is above the horizon:
// by night the apparent position is the true one, never lifted nor lowered.
TEST(SolarPosition, AgreesWithAstropyByDayAndByNight) {
    const std::string script = std::string(VORNIK_TEST_DATA) + "/../display/sun_reference.py";
    FILE* p = popen(("/usr/bin/python3 " + script + " 2>/dev/null").c_str(), "r");
    ASSERT_NE(p, nullptr);
    int lines = 0, nights = 0, days = 0;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        int year, month, day, hour, minute, second;
        double tz, lat, lon, elev, deltaT, zenith, azimuth;
        if (std::sscanf(line, "%d %d %d %d %d %d %lf %lf %lf %lf %lf %lf %lf", &year, &month, &day, &hour, &minute,
                        &second, &tz, &lat, &lon, &elev, &deltaT, &zenith, &azimuth) != 13)
            continue;
        SPADATA s{};
        s.year = year;
        s.month = month;
        s.day = day;
        s.hour = hour;
        s.minute = minute;
        s.second = second;
        s.timezone = float(tz);
        s.latitude = float(lat);
        s.longitude = float(lon);
        s.elevation = float(elev);
        s.delta_t = float(deltaT);
        s.pressure = 1010;
        s.temperature = 10;
        s.atmos_refract = 0.5667f;
        s.function = SPA_ZA;
        ASSERT_EQ(spa_calculate(&s), 0) << line;
        EXPECT_NEAR(90.0 - s.e0, zenith, 0.001) << line;
        double dAz = std::fmod(s.azimuth - azimuth + 540.0, 360.0) - 180.0;
        EXPECT_NEAR(dAz, 0.0, 0.001) << line;
        const double trueElevation = 90.0 - zenith, limb = -(0.26667 + 0.5667);
        if (trueElevation < limb - 0.01) {
            EXPECT_EQ(s.e, s.e0) << "no refraction below the horizon: " << line;
            EXPECT_NEAR(s.zenith, zenith, 0.001) << line;
            ++nights;
        } else if (trueElevation > limb + 0.01) {
            EXPECT_GT(s.e - s.e0, 0.0) << line;
            EXPECT_LT(s.e - s.e0, 0.6) << line;
            ++days;
        }
        // Without air, the apparent position is the true one, day and night.
        s.pressure = 0;
        ASSERT_EQ(spa_calculate(&s), 0) << line;
        EXPECT_NEAR(s.zenith, zenith, 0.001) << line;
        ++lines;
    }
    pclose(p);
    EXPECT_GE(lines, 18) << "astropy (python3-astropy) gives the reference table";
    EXPECT_GE(nights, 5);
    EXPECT_GE(days, 10);
}
