// The sun study as a movie: one image per image of the period, forward and then back when the period returns,
// shaded by the sun of that time and written as a QuickTime movie, with a caption track naming each image's place,
// time and sun and a sound track from an AIFF file, as its settings ask. Its settings (images per second, quality) are a
// 332-byte record kept in the preferences under "HelioMovieSetUp".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/movie.h"
#include "windowing/window.h"

struct HELIODON;

#pragma pack(push, 4)
struct HELIOMOVIEINFO {
    uint8_t fileRef[80];          // 0: not used by the sun study
    uint8_t fileSpec[70];         // 80
    uint8_t soundFileRef[80];     // 150
    uint8_t soundFileSpec[70];    // 230
    uint8_t soundFileValid;       // 300
    uint8_t pad301[3];
    int32_t tracks;               // 304: 1 video, 2 captions, 3 both
    uint8_t addSound;             // 308
    uint8_t pad309[3];
    uint32_t codec;               // 312: compressor type
    int32_t quality;              // 316: 0, 256, 512, 768 or 1023
    int32_t framesPerSecond;      // 320
    int32_t imageCount;           // 324
    int32_t duration;             // 328: whole seconds
};
#pragma pack(pop)
static_assert(sizeof(HELIOMOVIEINFO) == 332, "the movie settings are 332 bytes");
static_assert(offsetof(HELIOMOVIEINFO, tracks) == 304 && offsetof(HELIOMOVIEINFO, codec) == 312);

extern HELIOMOVIEINFO HelioMovieInfos;

void Heliodon_MovieInfo_Init(HELIOMOVIEINFO* m);
void Heliodon_MovieInfo_Store(const HELIOMOVIEINFO& m, uint8_t out[332]);
int Heliodon_MovieInfo_Load(HELIOMOVIEINFO* m, const uint8_t* bytes, size_t size);
// The quality slider's position (0 to 4) for a stored quality, and back.
int Heliodon_QualityPosition(int32_t quality);
int32_t Heliodon_QualityOfPosition(int position);

// The sound file of the sun study's movies (a path, UTF-8; kept in the preferences beside the record, whose file
// references are not kept).
std::string& Heliodon_MovieSoundPath();
// The caption of the image of that record's time: the place (its city's name, else its latitude and longitude),
// the date and time, the sun's elevation and azimuth (UTF-8).
std::string Heliodon_MovieCaption(const HELIODON& image);
// How the captions show: bold black text on white in a strip 15 pixels high across the top of the images.
plat::MovieCaptionStyle Heliodon_MovieCaptionStyle();

// The settings sheet: 1 when confirmed (the settings changed), 0 when cancelled (unchanged).
int Heliodon_SetUpMovieDialogMain(HWND parent, const HELIODON* h, HELIOMOVIEINFO* m);
// Writes the movie of the period into path, from the drawing window's 3D picture; false with the reason told.
bool Heliodon_WriteMovie(HWND drawWindow, HELIODON* h, const HELIOMOVIEINFO& m, const std::string& path,
                         std::string* error);
// The whole export from the bar: the sheet, the save panel, the writing, the message at the end.
void Heliodon_MakeMovie(HWND drawWindow, HWND bar, HELIODON* h, HELIOMOVIEINFO* m);
