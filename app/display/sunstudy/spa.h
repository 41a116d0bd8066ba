// The sun's position for a place, a date and a local time: the Solar Position Algorithm of the US National
// Renewable Energy Laboratory (I. Reda and A. Andreas, "Solar Position Algorithm for Solar Radiation
// Applications", NREL/TP-560-34302, 2003, revised 2008), valid for the years -2000 to 6000 with an uncertainty of
// about 0.0003 degrees. One record holds the inputs, the intermediate values and the outputs; the sun study fills
// the inputs of the one shared record `spa` and calls spa_calculate. Real inputs are kept in single precision,
// everything computed is double.
#pragma once

#include <cstdint>

struct SPADATA {
    // Inputs.
    int32_t year;          // -2000 to 6000
    int32_t month;         // 1 to 12
    int32_t day;           // 1 to 31
    int32_t hour;          // observer local hour, 0 to 24
    int32_t minute;        // 0 to 59
    int32_t second;        // 0 to 59
    float delta_t;         // terrestrial time minus Earth rotation time, seconds
    float timezone;        // hours, negative west of Greenwich
    float longitude;       // degrees, negative west of Greenwich
    float latitude;        // degrees, negative south of the equator
    float elevation;       // metres
    float pressure;        // annual average, millibars
    float temperature;     // annual average, degrees Celsius
    float slope;           // surface slope from the horizontal, degrees
    float azm_rotation;    // surface azimuth rotation from south, degrees
    float atmos_refract;   // refraction at sunrise and sunset, degrees
    int32_t function;      // SPA_ZA, SPA_ZA_INC, SPA_ZA_RTS or SPA_ALL

    // Intermediate values.
    double jd, jc, jde, jce, jme;
    double l, b, r;            // Earth heliocentric longitude, latitude (degrees), radius vector (AU)
    double theta, beta;        // geocentric longitude and latitude
    double x0, x1, x2, x3, x4; // nutation arguments
    double del_psi, del_epsilon;
    double epsilon0, epsilon;  // mean obliquity (arc seconds), true obliquity (degrees)
    double del_tau;            // aberration correction
    double lamda;              // apparent sun longitude
    double nu0, nu;            // Greenwich mean and apparent sidereal time
    double alpha, delta;       // geocentric right ascension and declination
    double h;                  // observer local hour angle
    double xi;                 // equatorial horizontal parallax
    double del_alpha;          // parallax in right ascension
    double delta_prime;        // topocentric declination
    double alpha_prime;        // topocentric right ascension
    double h_prime;            // topocentric local hour angle
    double e0;                 // topocentric elevation without refraction
    double del_e;              // refraction correction
    double e;                  // topocentric elevation
    double eot;                // equation of time, minutes
    double srha, ssha;         // sunrise and sunset hour angles
    double sta;                // sun transit altitude

    // Outputs.
    double zenith;
    double azimuth_astro;      // westward from south, -180 to 180
    double azimuth;            // eastward from north (azimuth_astro + 180)
    double incidence;
    double suntransit, sunrise, sunset;  // local fractional hours; -99999 on a day without sunrise or sunset
};

enum : int32_t { SPA_ZA = 0, SPA_ZA_INC = 1, SPA_ZA_RTS = 2, SPA_ALL = 3 };

// The marker of the rise, transit and set outputs on a day when the sun does not rise or does not set.
constexpr double kSpaNoRiseSet = -99999;

extern SPADATA spa;

// 0, or the code of the first invalid input: 1 year, 2 month, 3 day, 4 hour, 5 minute, 6 second, 7 delta T,
// 8 time zone, 9 longitude, 10 latitude, 11 elevation, 12 pressure, 13 temperature, 14 slope, 15 azimuth
// rotation, 16 refraction.
int validate_inputs(const SPADATA* s);
// Validates and computes. On a failure nothing is computed: the record keeps its last results.
int spa_calculate(SPADATA* s);
void calculate_geocentric_sun_right_ascension_and_declination(SPADATA* s);
void calculate_eot_and_sun_rise_transit_set(SPADATA* s);
double earth_heliocentric_longitude(double jme);
double earth_radius_vector(double jme);
