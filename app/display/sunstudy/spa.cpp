// The Solar Position Algorithm, step by step as its authors published it (see spa.h). The periodic terms are
// the published tables: the Earth's heliocentric longitude and radius vector (abridged VSOP87) and the 63 terms
// of the nutation in longitude and obliquity.
#include "display/sunstudy/spa.h"

#include <cmath>
#include <cstddef>

// The one shared record. It has static storage and so starts zeroed, and a calculation before the
// inputs are filled stops at validate_inputs with code 2, because year 0 is in range but month 0
// is not.
SPADATA spa;

namespace {

// Full double precision: the heliocentric longitude is converted after some 1500 degrees of accumulated
// angle, where a rounded pi would shift it by 2e-5 degrees, beyond the published reference.
constexpr double kPi = 3.14159265358979323846;
// Degrees. Added to the refraction it gives the depth of the sun's centre when the upper limb
// touches the horizon; the rise and set search and the refraction test in spa_calculate both use
// it and have to agree.
constexpr double kSunRadius = 0.26667;

double rad2deg(double radians) { return (180.0 / kPi) * radians; }
double deg2rad(double degrees) { return (kPi / 180.0) * degrees; }

// Brings an angle into 0 to 360 by keeping only the fraction of a turn. Since floor rounds towards
// minus infinity, negative angles come out right as well: -30 is -0.0833 turns, the fraction is
// 0.9167 and the result 330.
double limit_degrees(double degrees) {
    degrees /= 360.0;
    double limited = 360.0 * (degrees - std::floor(degrees));
    if (limited < 0) limited += 360.0;
    return limited;
}

// Gives a signed angle with 0 in the middle, so that an hour angle just before the meridian is
// small and negative instead of close to 360: 190 becomes -170, and -200 becomes 160.
double limit_degrees180pm(double degrees) {
    degrees /= 360.0;
    double limited = 360.0 * (degrees - std::floor(degrees));
    if (limited < -180.0) limited += 360.0;
    else if (limited > 180.0) limited -= 360.0;
    return limited;
}

// Same method with a period of 180. It is applied to the half arc of the day, which acos already
// delivers between 0 and 180.
double limit_degrees180(double degrees) {
    degrees /= 180.0;
    double limited = 180.0 * (degrees - std::floor(degrees));
    if (limited < 0) limited += 180.0;
    return limited;
}

// Keeps the fraction of a day, or of any count: 1.25 becomes 0.25 and -0.1 becomes 0.9. The date
// is lost on purpose, since the rise, transit and set are reported as clock times only.
double limit_zero2one(double value) {
    double limited = value - std::floor(value);
    if (limited < 0) limited += 1.0;
    return limited;
}

double dayfrac_to_local_hr(double dayfrac, double timezone) {
    return 24.0 * limit_zero2one(dayfrac + timezone / 24.0);
}

// Horner form, with a as the cubic coefficient and d as the constant. The arguments run from the
// highest power down, the reverse of the order in which the series tables are indexed.
double third_order_polynomial(double a, double b, double c, double d, double x) {
    return ((a * x + b) * x + c) * x + d;
}

// One periodic term a * cos(b + c * jme): a is the amplitude in units of 1e-8, b the phase in
// radians and c the frequency in radians per Julian millennium. A row with b and c at 0 is a plain
// constant.
struct Term { double a, b, c; };

const Term L0[] = {
    {175347046.0, 0, 0}, {3341656.0, 4.6692568, 6283.07585}, {34894.0, 4.6261, 12566.1517},
    {3497.0, 2.7441, 5753.3849}, {3418.0, 2.8289, 3.5231}, {3136.0, 3.6277, 77713.7715},
    {2676.0, 4.4181, 7860.4194}, {2343.0, 6.1352, 3930.2097}, {1324.0, 0.7425, 11506.7698},
    {1273.0, 2.0371, 529.691}, {1199.0, 1.1096, 1577.3435}, {990, 5.233, 5884.927}, {902, 2.045, 26.298},
    {857, 3.508, 398.149}, {780, 1.179, 5223.694}, {753, 2.533, 5507.553}, {505, 4.583, 18849.228},
    {492, 4.205, 775.523}, {357, 2.92, 0.067}, {317, 5.849, 11790.629}, {284, 1.899, 796.298},
    {271, 0.315, 10977.079}, {243, 0.345, 5486.778}, {206, 4.806, 2544.314}, {205, 1.869, 5573.143},
    {202, 2.458, 6069.777}, {156, 0.833, 213.299}, {132, 3.411, 2942.463}, {126, 1.083, 20.775},
    {115, 0.645, 0.98}, {103, 0.636, 4694.003}, {102, 0.976, 15720.839}, {102, 4.267, 7.114},
    {99, 6.21, 2146.17}, {98, 0.68, 155.42}, {86, 5.98, 161000.69}, {85, 1.3, 6275.96}, {85, 3.67, 71430.7},
    {80, 1.81, 17260.15}, {79, 3.04, 12036.46}, {75, 1.76, 5088.63}, {74, 3.5, 3154.69}, {74, 4.68, 801.82},
    {70, 0.83, 9437.76}, {62, 3.98, 8827.39}, {61, 1.82, 7084.9}, {57, 2.78, 6286.6}, {56, 4.39, 14143.5},
    {56, 3.47, 6279.55}, {52, 0.19, 12139.55}, {52, 1.33, 1748.02}, {51, 0.28, 5856.48}, {49, 0.49, 1194.45},
    {41, 5.37, 8429.24}, {41, 2.4, 19651.05}, {39, 6.17, 10447.39}, {37, 6.04, 10213.29}, {37, 2.57, 1059.38},
    {36, 1.71, 2352.87}, {36, 1.78, 6812.77}, {33, 0.59, 17789.85}, {30, 0.44, 83996.85}, {30, 2.74, 1349.87},
    {25, 3.16, 4690.48}};
// Multiplied by the first power of jme. Its constant row carries the Earth's mean motion:
// 628331966747 / 1e8 is 6283.32 radians, or about 360007.7 degrees, per millennium, which agrees
// with the linear coefficient in sun_mean_longitude.
const Term L1[] = {
    {628331966747.0, 0, 0}, {206059.0, 2.678235, 6283.07585}, {4303.0, 2.6351, 12566.1517},
    {425.0, 1.59, 3.523}, {119.0, 5.796, 26.298}, {109.0, 2.966, 1577.344}, {93, 2.59, 18849.23},
    {72, 1.14, 529.69}, {68, 1.87, 398.15}, {67, 4.41, 5507.55}, {59, 2.89, 5223.69}, {56, 2.17, 155.42},
    {45, 0.4, 796.3}, {36, 0.47, 775.52}, {29, 2.65, 7.11}, {21, 5.34, 0.98}, {19, 1.85, 5486.78},
    {19, 4.97, 213.3}, {17, 2.99, 6275.96}, {16, 0.03, 2544.31}, {16, 1.43, 2146.17}, {15, 1.21, 10977.08},
    {12, 2.83, 1748.02}, {12, 3.26, 5088.63}, {12, 5.27, 1194.45}, {12, 2.08, 4694}, {11, 0.77, 553.57},
    {10, 1.3, 6286.6}, {10, 4.24, 1349.87}, {9, 2.7, 242.73}, {9, 5.64, 951.72}, {8, 5.3, 2352.87},
    {6, 2.65, 9437.76}, {6, 4.67, 4690.48}};
const Term L2[] = {
    {52919.0, 0, 0}, {8720.0, 1.0721, 6283.0758}, {309.0, 0.867, 12566.152}, {27, 0.05, 3.52},
    {16, 5.19, 26.3}, {16, 3.68, 155.42}, {10, 0.76, 18849.23}, {9, 2.06, 77713.77}, {7, 0.83, 775.52},
    {5, 4.66, 1577.34}, {4, 1.03, 7.11}, {4, 3.44, 5573.14}, {3, 5.14, 796.3}, {3, 6.05, 5507.55},
    {3, 1.19, 242.73}, {3, 6.12, 529.69}, {3, 0.31, 398.15}, {3, 2.28, 553.57}, {2, 4.38, 5223.69},
    {2, 3.75, 0.98}};
const Term L3[] = {{289.0, 5.844, 6283.076}, {35, 0, 0}, {17, 5.49, 12566.15}, {3, 5.2, 155.42},
                   {1, 4.72, 3.52}, {1, 5.3, 18849.23}, {1, 5.97, 242.73}};
const Term L4[] = {{114.0, 3.142, 0}, {8, 4.13, 6283.08}, {1, 3.84, 12566.15}};
const Term L5[] = {{1, 3.14, 0}};

// The distance series have the same layout, but their sums are in 1e-8 astronomical units. The
// first row alone gives 1.00014, and the others swing the distance around it.
const Term R0[] = {
    {100013989.0, 0, 0}, {1670700.0, 3.0984635, 6283.07585}, {13956.0, 3.05525, 12566.1517},
    {3084.0, 5.1985, 77713.7715}, {1628.0, 1.1739, 5753.3849}, {1576.0, 2.8469, 7860.4194},
    {925.0, 5.453, 11506.77}, {542.0, 4.564, 3930.21}, {472.0, 3.661, 5884.927}, {346.0, 0.964, 5507.553},
    {329.0, 5.9, 5223.694}, {307.0, 0.299, 5573.143}, {243.0, 4.273, 11790.629}, {212.0, 5.847, 1577.344},
    {186.0, 5.022, 10977.079}, {175.0, 3.012, 18849.228}, {110.0, 5.055, 5486.778}, {98, 0.89, 6069.78},
    {86, 5.69, 15720.84}, {86, 1.27, 161000.69}, {65, 0.27, 17260.15}, {63, 0.92, 529.69},
    {57, 2.01, 83996.85}, {56, 5.24, 71430.7}, {49, 3.25, 2544.31}, {47, 2.58, 775.52}, {45, 5.54, 9437.76},
    {43, 6.01, 6275.96}, {39, 5.36, 4694}, {38, 2.39, 8827.39}, {37, 0.83, 19651.05}, {37, 4.9, 12139.55},
    {36, 1.67, 12036.46}, {35, 1.84, 2942.46}, {33, 0.24, 7084.9}, {32, 0.18, 5088.63}, {32, 1.78, 398.15},
    {28, 1.21, 6286.6}, {28, 1.9, 6279.55}, {26, 4.59, 10447.39}};
const Term R1[] = {{103019.0, 1.10749, 6283.07585}, {1721.0, 1.0644, 12566.1517}, {702.0, 3.142, 0},
                   {32, 1.02, 18849.23}, {31, 2.84, 5507.55}, {25, 1.32, 5223.69}, {18, 1.42, 1577.34},
                   {10, 5.91, 10977.08}, {9, 1.42, 6275.96}, {9, 0.27, 5486.78}};
const Term R2[] = {{4359.0, 5.7846, 6283.0758}, {124.0, 5.579, 12566.152}, {12, 3.14, 0},
                   {9, 3.63, 77713.77}, {6, 1.87, 5573.14}, {3, 5.47, 18849.23}};
const Term R3[] = {{145.0, 4.273, 6283.076}, {7, 3.92, 12566.15}};
const Term R4[] = {{4, 2.56, 6283.08}};

// A view of one table: it points at the static rows and owns nothing.
struct Series { const Term* rows; size_t count; };
// Takes the row count from the array type, so adding or removing a row can't leave a stale count
// behind.
template <size_t N> constexpr Series series(const Term (&t)[N]) { return {t, N}; }

// The position in this array is the power of jme that the series is multiplied by, so the order is
// part of the formula.
const Series L_TERMS[] = {series(L0), series(L1), series(L2), series(L3), series(L4), series(L5)};
const Series R_TERMS[] = {series(R0), series(R1), series(R2), series(R3), series(R4)};
// A row dropped while editing these larger tables stops the build here; only the counts are
// checked, so a mistyped coefficient would pass.
static_assert(sizeof L0 / sizeof *L0 == 64 && sizeof L1 / sizeof *L1 == 34 && sizeof L2 / sizeof *L2 == 20);
static_assert(sizeof R0 / sizeof *R0 == 40 && sizeof R1 / sizeof *R1 == 10 && sizeof R2 / sizeof *R2 == 6);

// Multipliers of the five nutation arguments, and the coefficients (a + b t) sin, (c + d t) cos of each row.
const int Y_TERMS[][5] = {
    {0, 0, 0, 0, 1}, {-2, 0, 0, 2, 2}, {0, 0, 0, 2, 2}, {0, 0, 0, 0, 2}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0},
    {-2, 1, 0, 2, 2}, {0, 0, 0, 2, 1}, {0, 0, 1, 2, 2}, {-2, -1, 0, 2, 2}, {-2, 0, 1, 0, 0}, {-2, 0, 0, 2, 1},
    {0, 0, -1, 2, 2}, {2, 0, 0, 0, 0}, {0, 0, 1, 0, 1}, {2, 0, -1, 2, 2}, {0, 0, -1, 0, 1}, {0, 0, 1, 2, 1},
    {-2, 0, 2, 0, 0}, {0, 0, -2, 2, 1}, {2, 0, 0, 2, 2}, {0, 0, 2, 2, 2}, {0, 0, 2, 0, 0}, {-2, 0, 1, 2, 2},
    {0, 0, 0, 2, 0}, {-2, 0, 0, 2, 0}, {0, 0, -1, 2, 1}, {0, 2, 0, 0, 0}, {2, 0, -1, 0, 1}, {-2, 2, 0, 2, 2},
    {0, 1, 0, 0, 1}, {-2, 0, 1, 0, 1}, {0, -1, 0, 0, 1}, {0, 0, 2, -2, 0}, {2, 0, -1, 2, 1}, {2, 0, 1, 2, 2},
    {0, 1, 0, 2, 2}, {-2, 1, 1, 0, 0}, {0, -1, 0, 2, 2}, {2, 0, 0, 2, 1}, {2, 0, 1, 0, 0}, {-2, 0, 2, 2, 2},
    {-2, 0, 1, 2, 1}, {2, 0, -2, 0, 1}, {2, 0, 0, 0, 1}, {0, -1, 1, 0, 0}, {-2, -1, 0, 2, 1}, {-2, 0, 0, 0, 1},
    {0, 0, 2, 2, 1}, {-2, 0, 2, 0, 1}, {-2, 1, 0, 2, 1}, {0, 0, 1, -2, 0}, {-1, 0, 1, 0, 0}, {-2, 1, 0, 0, 0},
    {1, 0, 0, 0, 0}, {0, 0, 1, 2, 0}, {0, 0, -2, 2, 2}, {-1, -1, 1, 0, 0}, {0, 1, 1, 0, 0}, {0, -1, 1, 2, 2},
    {2, -1, -1, 2, 2}, {0, 0, 3, 2, 2}, {2, -1, 0, 2, 2}};
// Row i belongs to row i of Y_TERMS, so the two tables must be edited together and in the same
// order. The unit is 0.0001 arc second: -171996 in the first row means -17.1996 arc seconds.
const double PE_TERMS[][4] = {
    {-171996, -174.2, 92025, 8.9}, {-13187, -1.6, 5736, -3.1}, {-2274, -0.2, 977, -0.5}, {2062, 0.2, -895, 0.5},
    {1426, -3.4, 54, -0.1}, {712, 0.1, -7, 0}, {-517, 1.2, 224, -0.6}, {-386, -0.4, 200, 0}, {-301, 0, 129, -0.1},
    {217, -0.5, -95, 0.3}, {-158, 0, 0, 0}, {129, 0.1, -70, 0}, {123, 0, -53, 0}, {63, 0, 0, 0},
    {63, 0.1, -33, 0}, {-59, 0, 26, 0}, {-58, -0.1, 32, 0}, {-51, 0, 27, 0}, {48, 0, 0, 0}, {46, 0, -24, 0},
    {-38, 0, 16, 0}, {-31, 0, 13, 0}, {29, 0, 0, 0}, {29, 0, -12, 0}, {26, 0, 0, 0}, {-22, 0, 0, 0},
    {21, 0, -10, 0}, {17, -0.1, 0, 0}, {16, 0, -8, 0}, {-16, 0.1, 7, 0}, {-15, 0, 9, 0}, {-13, 0, 7, 0},
    {-12, 0, 6, 0}, {11, 0, 0, 0}, {-10, 0, 5, 0}, {-8, 0, 3, 0}, {7, 0, -3, 0}, {-7, 0, 0, 0}, {-7, 0, 3, 0},
    {-7, 0, 3, 0}, {6, 0, 0, 0}, {6, 0, -3, 0}, {6, 0, -3, 0}, {-6, 0, 3, 0}, {-6, 0, 3, 0}, {5, 0, 0, 0},
    {-5, 0, 3, 0}, {-5, 0, 3, 0}, {-5, 0, 3, 0}, {4, 0, 0, 0}, {4, 0, 0, 0}, {4, 0, 0, 0}, {-4, 0, 0, 0},
    {-4, 0, 0, 0}, {-4, 0, 0, 0}, {3, 0, 0, 0}, {-3, 0, 0, 0}, {-3, 0, 0, 0}, {-3, 0, 0, 0}, {-3, 0, 0, 0},
    {-3, 0, 0, 0}, {-3, 0, 0, 0}, {-3, 0, 0, 0}};
constexpr size_t kNutationRows = sizeof Y_TERMS / sizeof *Y_TERMS;
// Both tables are walked with the one count kNutationRows, so equal lengths are what keeps the
// loop inside PE_TERMS.
static_assert(kNutationRows == 63 && sizeof PE_TERMS / sizeof *PE_TERMS == 63);

// Julian day of a local date and time. For 2000-01-01 12:00 in zone 0, the month becomes 13 of
// 1999, the sum is 2452653 + 428 + 1.5 - 1524.5 = 2451558, and the Gregorian step of -13 gives
// 2451545.
double julian_day(int year, int month, int day, int hour, int minute, double second, double tz) {
    // The zone is subtracted here, and the day may run outside the month without harm, because it
    // is simply added to the day count: 22:00 on the 1st in zone -5 gives day 2.125.
    const double day_decimal = day + (hour - tz + (minute + second / 60.0) / 60.0) / 24.0;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year.
    if (month < 3) {
        month += 12;
        --year;
    }
    // The factor is 30.6001 instead of 30.6 so that a product that should be whole, such as 30.6 *
    // 5 = 153, can't land just below it and lose a day in floor.
    double jd = std::floor(365.25 * (year + 4716.0)) + std::floor(30.6001 * (month + 1)) + day_decimal - 1524.5;
    // The sum so far is a Julian calendar count; later days get the Gregorian correction. For 15
    // October 1582 at 0h it is 2299170.5, a is 15, the step is 2 - 15 + 3 = -10 and the result
    // 2299160.5. Negative years never get here, so the truncating division by 100 doesn't matter.
    if (jd > 2299160.0) {
        const int a = year / 100;
        jd += 2 - a + a / 4;
    }
    return jd;
}

double series_sum(const Series& s, double jme) {
    double sum = 0;
    for (size_t i = 0; i < s.count; ++i) sum += s.rows[i].a * std::cos(s.rows[i].b + s.rows[i].c * jme);
    return sum;
}

// Sums series i times jme to the power i, then removes the 1e-8 scale. At jme = 0 only the first
// series counts, since pow(0, 0) is 1. The count has to be the length of the array passed in. The
// result is in radians for longitude and in astronomical units for distance.
double series_polynomial(const Series* terms, size_t count, double jme) {
    double sum = 0;
    for (size_t i = 0; i < count; ++i) sum += series_sum(terms[i], jme) * std::pow(jme, double(i));
    return sum / 1.0e8;
}

// The seven terms of the heliocentric latitude.
double earth_heliocentric_latitude(double jme) {
    const double b0 = 280.0 * std::cos(3.199 + 84334.662 * jme) + 102.0 * std::cos(5.422 + 5507.553 * jme) +
                      80.0 * std::cos(3.88 + 5223.69 * jme) + 44.0 * std::cos(3.7 + 2352.87 * jme) +
                      32.0 * std::cos(4.0 + 1577.34 * jme);
    const double b1 = 9.0 * std::cos(3.9 + 5507.55 * jme) + 6.0 * std::cos(1.73 + 5223.69 * jme);
    return rad2deg((b0 + b1 * jme) / 1.0e8);
}

// Needs x0 to x4 (degrees) and jce already set for the same instant, and writes both nutation
// angles in degrees.
void nutation_longitude_and_obliquity(SPADATA* s) {
    const double x[5] = {s->x0, s->x1, s->x2, s->x3, s->x4};
    double sum_psi = 0, sum_epsilon = 0;
    for (size_t i = 0; i < kNutationRows; ++i) {
        double xy = 0;
        for (int j = 0; j < 5; ++j) xy += x[j] * Y_TERMS[i][j];
        // The whole multiples are summed in degrees and converted once, because sin and cos below
        // take radians.
        xy = deg2rad(xy);
        sum_psi += (PE_TERMS[i][0] + s->jce * PE_TERMS[i][1]) * std::sin(xy);
        sum_epsilon += (PE_TERMS[i][2] + s->jce * PE_TERMS[i][3]) * std::cos(xy);
    }
    // 36000000 is 3600 times 10000 and takes the tables' unit to degrees: the first row's -171996
    // contributes at most about 0.00478 degrees.
    s->del_psi = sum_psi / 36000000.0;
    s->del_epsilon = sum_epsilon / 36000000.0;
}

// Returns arc seconds, not degrees; the caller divides by 3600. At jme = 0 it is 84381.448, or
// 23.4393 degrees. u counts units of ten thousand years, hence the division by 10.
double ecliptic_mean_obliquity(double jme) {
    const double u = jme / 10.0;
    return 84381.448 +
           u * (-4680.93 +
                u * (-1.55 +
                     u * (1999.25 +
                          u * (-51.38 + u * (-249.67 + u * (-39.05 + u * (7.12 + u * (27.87 + u * (5.79 + u * 2.45)))))))));
}

double sun_mean_longitude(double jme) {
    return limit_degrees(
        280.4664567 +
        jme * (360007.6982779 + jme * (0.03032028 + jme * (1 / 49931.0 + jme * (-1 / 15300.0 + jme * (-1 / 2000000.0))))));
}

// Sets two time scales. jd and jc follow the Earth's rotation and drive the sidereal time; jde,
// jce and jme have delta_t added and drive the motion of the Earth and the nutation. 2451545 is
// noon on 1 January 2000, where all the century counts are 0.
void julian_times(SPADATA* s) {
    s->jd = julian_day(s->year, s->month, s->day, s->hour, s->minute, s->second, s->timezone);
    s->jc = (s->jd - 2451545.0) / 36525.0;
    s->jde = s->jd + s->delta_t / 86400.0;
    s->jce = (s->jde - 2451545.0) / 36525.0;
    s->jme = s->jce / 10.0;
}

// Second-order interpolation through three daily values, with n in days from the middle one: n = 0
// gives ad[1] and n = 1 gives ad[2]. The steps a and b are the changes before and after the middle
// day.
double rts_alpha_delta_prime(const double* ad, double n) {
    double a = ad[1] - ad[0];
    double b = ad[2] - ad[1];
    // Right ascension falls from 360 to 0 once a year. From 359.5 to 0.4 the difference is -359.1,
    // whose fraction 0.9 is the true daily step; without this the interpolated value would be far
    // off on those days.
    if (std::fabs(a) >= 2.0) a = limit_zero2one(a);
    if (std::fabs(b) >= 2.0) b = limit_zero2one(b);
    return ad[1] + n * (a + b + (b - a) * n) / 2.0;
}

// Altitude in degrees of the sun's centre, without refraction, from latitude, declination and hour
// angle in degrees.
double rts_sun_altitude(double latitude, double delta_prime, double h_prime) {
    const double lat = deg2rad(latitude), dp = deg2rad(delta_prime);
    return rad2deg(std::asin(std::sin(lat) * std::sin(dp) + std::cos(lat) * std::cos(dp) * std::cos(deg2rad(h_prime))));
}

}  // namespace

double earth_heliocentric_longitude(double jme) {
    // The sum holds all the turns made since 2000, so it has to be wrapped. The 6 is the length of
    // L_TERMS.
    return limit_degrees(rad2deg(series_polynomial(L_TERMS, 6, jme)));
}

double earth_radius_vector(double jme) { return series_polynomial(R_TERMS, 5, jme); }

// The order of the tests decides which code is returned when several inputs are bad. Pressure and
// temperature come before delta T, so a record wrong in both temperature and longitude gives 13,
// not 9.
int validate_inputs(const SPADATA* s) {
    if (s->year < -2000 || s->year > 6000) return 1;
    if (s->month < 1 || s->month > 12) return 2;
    if (s->day < 1 || s->day > 31) return 3;
    if (s->hour < 0 || s->hour > 24) return 4;
    if (s->minute < 0 || s->minute > 59) return 5;
    if (s->second < 0 || s->second > 59) return 6;
    if (s->pressure < 0 || s->pressure > 5000) return 12;
    // The lower bound is excluded because the refraction formula divides by 273 + temperature.
    if (s->temperature <= -273 || s->temperature > 6000) return 13;
    // Hour 24 is accepted only as the exact end of the day: 24:00:00 passes, 24:30 returns 5.
    if (s->hour == 24 && s->minute > 0) return 5;
    if (s->hour == 24 && s->second > 0) return 6;
    if (std::fabs(s->delta_t) > 8000) return 7;
    if (std::fabs(s->timezone) > 12) return 8;
    if (std::fabs(s->longitude) > 180) return 9;
    if (std::fabs(s->latitude) > 90) return 10;
    if (s->elevation < -6500000) return 11;
    // The surface angles are tested only for the functions that compute the incidence, so a caller
    // asking for SPA_ZA may leave them unset. The refraction below is treated the same way.
    if (s->function == SPA_ZA_INC || s->function == SPA_ALL) {
        if (std::fabs(s->slope) > 360) return 14;
        if (std::fabs(s->azm_rotation) > 360) return 15;
    }
    if (s->function == SPA_ZA_RTS || s->function == SPA_ALL) {
        if (std::fabs(s->atmos_refract) > 10) return 16;
    }
    return 0;
}

// Works from jd and delta_t alone and derives the other times again, because the rise and set
// calculation moves jd by a day and calls this without julian_times. The steps depend on each
// other: the nutation needs x0 to x4, the aberration needs r, and the sidereal time needs the true
// obliquity.
void calculate_geocentric_sun_right_ascension_and_declination(SPADATA* s) {
    s->jc = (s->jd - 2451545.0) / 36525.0;
    s->jde = s->jd + s->delta_t / 86400.0;
    s->jce = (s->jde - 2451545.0) / 36525.0;
    s->jme = s->jce / 10.0;

    s->l = earth_heliocentric_longitude(s->jme);
    s->b = earth_heliocentric_latitude(s->jme);
    s->r = earth_radius_vector(s->jme);

    // Seen from the Earth, the sun stands opposite to the Earth's place as seen from the sun: half
    // a turn on in longitude, with the latitude negated.
    s->theta = limit_degrees(s->l + 180.0);
    s->beta = -s->b;

    const double jce = s->jce;
    s->x0 = third_order_polynomial(1.0 / 189474.0, -0.0019142, 445267.11148, 297.85036, jce);
    s->x1 = third_order_polynomial(-1.0 / 300000.0, -0.0001603, 35999.05034, 357.52772, jce);
    s->x2 = third_order_polynomial(1.0 / 56250.0, 0.0086972, 477198.867398, 134.96298, jce);
    s->x3 = third_order_polynomial(1.0 / 327270.0, -0.0036825, 483202.017538, 93.27191, jce);
    s->x4 = third_order_polynomial(1.0 / 450000.0, 0.0020708, -1934.136261, 125.04452, jce);
    nutation_longitude_and_obliquity(s);

    s->epsilon0 = ecliptic_mean_obliquity(s->jme);
    s->epsilon = s->del_epsilon + s->epsilon0 / 3600.0;

    // Aberration: 20.4898 arc seconds at one astronomical unit, about -0.0057 degrees, and less
    // when the sun is farther away.
    s->del_tau = -20.4898 / (3600.0 * s->r);
    s->lamda = s->theta + s->del_psi + s->del_tau;

    // Uses jd and jc without delta_t, since sidereal time measures the actual rotation of the
    // Earth.
    s->nu0 = limit_degrees(280.46061837 + 360.98564736629 * (s->jd - 2451545.0) + s->jc * s->jc * (0.000387933 - s->jc / 38710000.0));
    s->nu = s->nu0 + s->del_psi * std::cos(deg2rad(s->epsilon));

    const double lamda = deg2rad(s->lamda), epsilon = deg2rad(s->epsilon), beta = deg2rad(s->beta);
    // atan2 keeps the quadrant, which a plain arctangent would lose; its result from -180 to 180
    // is then wrapped to 0 to 360.
    s->alpha = limit_degrees(rad2deg(
        std::atan2(std::sin(lamda) * std::cos(epsilon) - std::tan(beta) * std::sin(epsilon), std::cos(lamda))));
    s->delta = rad2deg(
        std::asin(std::sin(beta) * std::cos(epsilon) + std::cos(beta) * std::sin(epsilon) * std::sin(lamda)));
}

// Needs the geocentric results for the record's own instant, as spa_calculate leaves them. It
// finds approximate fractions of the day for transit, rise and set, then corrects each one once
// with the sun's position at that moment.
void calculate_eot_and_sun_rise_transit_set(SPADATA* s) {
    const double m = sun_mean_longitude(s->jme);
    s->eot = 4.0 * (m - 0.0057183 - s->alpha + s->del_psi * std::cos(deg2rad(s->epsilon)));

    // The daily positions are computed in a copy, so the results for the requested time stay in
    // the caller's record.
    SPADATA rts = *s;
    rts.hour = rts.minute = rts.second = 0;
    rts.timezone = 0;
    rts.jd = julian_day(rts.year, rts.month, rts.day, 0, 0, 0, 0);
    calculate_geocentric_sun_right_ascension_and_declination(&rts);
    // The sidereal time is taken at 0h UT of the day, before jd is moved. With delta_t then set to
    // 0, the three positions for the day before, the day and the day after refer to 0h terrestrial
    // time, which is why delta_t is added back to n further down.
    const double nu = rts.nu;
    rts.delta_t = 0;
    rts.jd -= 1;
    double alpha[3], delta[3];
    for (int i = 0; i < 3; ++i) {
        calculate_geocentric_sun_right_ascension_and_declination(&rts);
        alpha[i] = rts.alpha;
        delta[i] = rts.delta;
        rts.jd += 1;
    }

    // Altitude of the sun's centre at rise and set. With a refraction of 0.5667 it is -(0.26667 +
    // 0.5667) = -0.8334 degrees.
    const double h0_prime = -(kSunRadius + s->atmos_refract);
    double m_rts[3];  // transit, rise, set
    // The sun crosses the meridian when the local sidereal time equals its right ascension;
    // dividing by 360 makes that a fraction of the day.
    m_rts[0] = (alpha[1] - s->longitude - nu) / 360.0;
    const double lat = deg2rad(s->latitude), d1 = deg2rad(delta[1]);
    const double arg = (std::sin(deg2rad(h0_prime)) - std::sin(lat) * std::sin(d1)) / (std::cos(lat) * std::cos(d1));
    // Beyond 1 in magnitude there is no hour angle at which the sun reaches that altitude: it
    // stays up or down all day. The negated form also catches a NaN, which compares false. The
    // equation of time is already stored and stays usable.
    if (!(std::fabs(arg) <= 1.0)) {
        s->srha = s->ssha = s->sta = s->suntransit = s->sunrise = s->sunset = kSpaNoRiseSet;
        return;
    }
    const double h0 = limit_degrees180(rad2deg(std::acos(arg)));
    // The half arc h0 lies on both sides of the transit: with transit at 0.5 and h0 = 90 degrees,
    // the rise is 0.25 and the set 0.75.
    m_rts[1] = limit_zero2one(m_rts[0] - h0 / 360.0);
    m_rts[2] = limit_zero2one(m_rts[0] + h0 / 360.0);
    m_rts[0] = limit_zero2one(m_rts[0]);

    double h_prime[3], delta_prime[3], h_rts[3];
    for (int i = 0; i < 3; ++i) {
        // The Earth turns slightly more than 360 degrees against the stars in one day, hence
        // 360.985647.
        const double nu_rts = nu + 360.985647 * m_rts[i];
        const double n = m_rts[i] + s->delta_t / 86400.0;
        const double alpha_prime = rts_alpha_delta_prime(alpha, n);
        delta_prime[i] = rts_alpha_delta_prime(delta, n);
        // Signed, so it is negative before the transit and positive after it; the corrections
        // below depend on that sign.
        h_prime[i] = limit_degrees180pm(nu_rts + s->longitude - alpha_prime);
        h_rts[i] = rts_sun_altitude(s->latitude, delta_prime[i], h_prime[i]);
    }
    s->srha = h_prime[1];
    s->ssha = h_prime[2];
    s->sta = h_rts[0];
    // An hour angle left over at the supposed transit means it was early or late: 1.8 degrees past
    // the meridian moves it back by 0.005 day.
    s->suntransit = dayfrac_to_local_hr(m_rts[0] - h_prime[0] / 360.0, s->timezone);
    // One step of Newton's method: the altitude error divided by the rate at which the altitude
    // changes. At sunrise the sine is negative, so a sun already too high moves the time earlier;
    // at sunset the same error moves it later.
    auto riseSet = [&](int i) {
        return m_rts[i] + (h_rts[i] - h0_prime) / (360.0 * std::cos(deg2rad(delta_prime[i])) * std::cos(lat) *
                                                   std::sin(deg2rad(h_prime[i])));
    };
    s->sunrise = dayfrac_to_local_hr(riseSet(1), s->timezone);
    s->sunset = dayfrac_to_local_hr(riseSet(2), s->timezone);
}

// Goes from the geocentric position to what an observer on the surface sees: parallax, then
// refraction, then azimuth, and last the optional incidence and rise and set. Outputs that the
// chosen function doesn't ask for keep their previous values.
int spa_calculate(SPADATA* s) {
    const int result = validate_inputs(s);
    if (result) return result;
    julian_times(s);
    calculate_geocentric_sun_right_ascension_and_declination(s);

    s->h = limit_degrees(s->nu + s->longitude - s->alpha);
    s->xi = 8.794 / (3600.0 * s->r);

    const double lat = deg2rad(s->latitude);
    // The Earth is treated as a flattened ball with a polar to equatorial ratio of 0.99664719. x
    // and y are the observer's distances from the axis and from the equatorial plane, in
    // equatorial radii of 6378140 metres.
    const double u = std::atan(0.99664719 * std::tan(lat));
    const double x = std::cos(u) + s->elevation * std::cos(lat) / 6378140.0;
    const double y = 0.99664719 * std::sin(u) + s->elevation * std::sin(lat) / 6378140.0;
    const double xi = deg2rad(s->xi), hr = deg2rad(s->h), dr = deg2rad(s->delta);
    const double del_alpha_rad = std::atan2(-x * std::sin(xi) * std::sin(hr), std::cos(dr) - x * std::sin(xi) * std::cos(hr));
    s->delta_prime = rad2deg(std::atan2((std::sin(dr) - y * std::sin(xi)) * std::cos(del_alpha_rad),
                                        std::cos(dr) - x * std::sin(xi) * std::cos(hr)));
    s->del_alpha = rad2deg(del_alpha_rad);
    s->alpha_prime = s->alpha + s->del_alpha;
    // The hour angle moves opposite to the right ascension, so the same parallax is added to alpha
    // and subtracted here.
    s->h_prime = s->h - s->del_alpha;

    const double dp = deg2rad(s->delta_prime), hp = deg2rad(s->h_prime);
    s->e0 = rad2deg(std::asin(std::sin(lat) * std::sin(dp) + std::cos(lat) * std::cos(dp) * std::cos(hp)));
    // The refraction lifts the sun only while its apparent upper limb is above the horizon; below, the formula
    // means nothing (it diverges near -5 degrees and turns negative further down).
    s->del_e = 0;
    // At e0 = 0, 1010 millibars and 10 degrees Celsius, both scale factors are 1 and the lift is
    // 1.02 / (60 * tan(2.016 degrees)), about 0.483 degrees.
    if (s->e0 >= -(kSunRadius + s->atmos_refract))
        s->del_e = (s->pressure / 1010.0) * (283.0 / (273.0 + s->temperature)) * 1.02 /
                   (60.0 * std::tan(deg2rad(s->e0 + 10.3 / (s->e0 + 5.11))));
    s->e = s->e0 + s->del_e;
    s->zenith = 90.0 - s->e;

    s->azimuth_astro = rad2deg(std::atan2(std::sin(hp), std::cos(hp) * std::sin(lat) - std::tan(dp) * std::cos(lat)));
    s->azimuth = s->azimuth_astro + 180.0;

    if (s->function == SPA_ZA_INC || s->function == SPA_ALL) {
        const double zr = deg2rad(s->zenith), sl = deg2rad(s->slope);
        // Both azimuths are measured from south, so they can be subtracted directly. For a
        // horizontal surface the second product is 0 and the incidence equals the zenith angle.
        s->incidence = rad2deg(std::acos(std::cos(zr) * std::cos(sl) +
                                         std::sin(sl) * std::sin(zr) * std::cos(deg2rad(s->azimuth_astro - s->azm_rotation))));
    }
    if (s->function == SPA_ZA_RTS || s->function == SPA_ALL) calculate_eot_and_sun_rise_transit_set(s);
    return 0;
}
