// The preferences store: one key per setting, each holding the stored bytes of one global in a fixed big-endian
// layout. A missing, short, long or malformed value leaves the global at its default.
#pragma once

#include <cstdint>

#include "windowing/window.h"

extern const char* const kFavouritesDomain;  // "com.brindel.user.favourites"
extern const char* const kCompanionDomain;   // "com.Brindel.Quillport"

// Reads every known key of the domain into its global. Always 1.
int Prefs_LoadPreferences(const char* domain);
// Writes every key and synchronises the domain, then the screen calibration into the companion domain.
void Prefs_SavePreferences(HWND mainWindow, const char* domain);
// The byte stored under "Favourites" in the domain, 0 when absent.
uint8_t Prefs_GetSatusOfFavourites(const char* domain);
// True when the favourites domain has been saved.
bool Prefs_FavouritesExist();
// Start-up: the favourites set when the user chose it and it exists, else the main domain szPrefFile;
// then the unit and screen globals are derived (Metrics_CalculGlobales). Answers 1 when the favourites were used.
int Prefs_LoadAtStartUp();
// Quit: the settings into szPrefFile.
void Prefs_SaveAtQuit(HWND mainWindow);
