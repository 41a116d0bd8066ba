// The sun study: one record (the heliodon) of the place, the date and hour, the sun computed for them, the two
// switches that let the sun drive the first light or the camera of the current point of view, and the period of
// the day that the animation, the generated points of view and the movie run through. The record is kept whole
// in the preferences under "Heliodon" in a fixed 180-byte big-endian layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "windowing/window.h"

#pragma pack(push, 4)
struct HELIODON {
    int32_t size;                 // 0: 180
    int32_t year, month, day;     // 4
    int32_t hour, minute, second; // 16: local time, hour 0 to 23
    int32_t dayOfWeek;            // 28: not used
    uint32_t citiesSlot;          // 32: stored as 0; the city table is Heliodon_Cities()
    int32_t cityCount;            // 36
    int32_t cityIndex;            // 40: -1 for a place given by its coordinates
    float latitude;               // 44: degrees, north positive
    float longitude;              // 48: degrees, east positive
    float altitude;               // 52: metres
    float timeZone;               // 56: hours from universal time
    int32_t sunriseHour, sunriseMinute, sunriseSecond;  // 60
    int32_t sunsetHour, sunsetMinute, sunsetSecond;     // 72
    int32_t noonHour, noonMinute, noonSecond;           // 84
    double noonAltitude;          // 96
    double azimuth;               // 104: westward from south, -180 to 180
    double elevation;             // 112: above the horizon, with refraction
    double declination;           // 120
    uint8_t sunLight;             // 128: the sun drives the first light
    uint8_t sunCamera;            // 129: the camera looks from the sun
    uint8_t pad130[2];
    int32_t beginHour, beginMinute;     // 132
    int32_t endHour, endMinute;         // 140
    int32_t lengthHours, lengthMinutes; // 148
    int32_t stepHours, stepMinutes;     // 156
    int32_t imageCount;           // 164
    uint8_t backAndForth;         // 168
    uint8_t pad169[3];
    int32_t frameDelay;           // 172: ticks of 1/60 s given to the event loop after each image
    uint8_t running;              // 176
    uint8_t disclosed;            // 177
    uint8_t coupled;              // 178
    uint8_t daylightOnly;         // 179
};
#pragma pack(pop)
static_assert(sizeof(HELIODON) == 180, "the heliodon record is 180 bytes");
static_assert(offsetof(HELIODON, noonAltitude) == 96 && offsetof(HELIODON, sunLight) == 128);
static_assert(offsetof(HELIODON, beginHour) == 132 && offsetof(HELIODON, frameDelay) == 172);

struct CITY {
    char name[32];
    float latitude, longitude, altitude, timeZone;
    int32_t mapX, mapY;  // the city's dot on the map, in the map control's window coordinates
};

extern HELIODON Heliodon;

// Defaults, the date and time from the clock.
void Heliodon_Init(HELIODON* h);
// The stored form (big-endian) and back; loading takes at most 180 bytes over the record and keeps its run-time
// fields (the city table, the animation's running state). 0 for bytes that cannot be a record.
void Heliodon_Store(const HELIODON& h, uint8_t out[180]);
int Heliodon_Load(HELIODON* h, const uint8_t* bytes, size_t size);

// The sun for the record's date, time and place, stored in it (the solar position's verdict is not looked at: a
// rejected input keeps the previous sun).
void Heliodon_ComputeSunFromHeliodon(HELIODON* h);
// The record's sun given to the current point of view (first light, camera) and the view redrawn; quiet skips
// the refresh of the light-sources bar and of the display settings.
void Heliodon_ShadeModel(HELIODON* h, int quiet);
// The sun of the record placed into the first light of a point of view: fractional angles (flag bit 20), the north
// angle taken off the azimuth.
struct POV;
void Heliodon_SunToLight(const HELIODON& h, POV* pov, float northAngle);
void Heliodon_SunToCamera(const HELIODON& h, POV* pov, float northAngle);
// Runs the period: makeViews 0 plays it in the view until stopped (the caller set `running` and raised the
// compositing count); 1 adds one point of view per image to the document.
void Heliodon_AnimateModel(HWND bar, HELIODON* h, int makeViews);

// Minutes of the day of the period fields, and [length / step] (rounded in single precision).
int Heliodon_ImageCount(const HELIODON& h);
// The period kept consistent after one of its fields changed: kind 2 begin, 3 end, 4 step, 5 length; the field's
// new value in minutes.
void Heliodon_SetPeriodField(HELIODON* h, int kind, int minutes);
// The times of image i of the forward run and of the backward run (when backAndForth): minutes of the day.
std::vector<int> Heliodon_ImageTimes(const HELIODON& h);

// The cities of the bundle's "Cities.txt" (loaded when the sun-study bar is made); empty before. Loading from a
// file: 0 with the message shown for an unreadable or corrupted file, else 1.
const std::vector<CITY>& Heliodon_Cities();
int Heliodon_LoadCities(const std::string& path, std::vector<CITY>* out, std::string* error);
int Heliodon_LoadBundleCities();
// The city whose name equals `name` ignoring case, or -1; the city whose coordinates equal these exactly, or -1.
int Heliodon_FindCity(const std::string& name);
int Heliodon_MatchCity(float latitude, float longitude);
